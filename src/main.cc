// ZYTAXA: identifies a yeast isolate to species level. This file only reads
// the command line and starts the dialogue or the command it names.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "commands/command_line.h"
#include "console/fatal.h"
#include "console/standard_streams.h"
#include "dialogue/load_database.h"
#include "dialogue/session.h"
#include "dialogue/run_state.h"

static int runDialogue(const DialogueArguments& arguments) {
  SessionOptions options;
  options.dataDir = arguments.dataDir;
  options.clinicalDir = arguments.clinicalDir;
  options.generalDir = arguments.generalDir;
  if (arguments.printer) options.printer = arguments.printer->c_str();
  if (!options.dataDir.empty()) {
    struct stat status {};
    errno = 0;
    if (stat(options.dataDir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      std::fprintf(stderr, "zytaxa: cannot use the data directory '%s': %s\n", options.dataDir.c_str(),
                   errno != 0 ? std::strerror(errno) : "not a directory");
      return kExitUsage;
    }
  }
  // A matrix of its own size is refused before the terminal is taken when
  // the dialogue cannot hold it.
  const struct {
    const char* option;
    int databaseType;
    const std::string& directory;
  } ownMatrices[] = {{"--clinical", 1, options.clinicalDir}, {"--general", 2, options.generalDir}};
  for (const auto& own : ownMatrices) {
    if (own.directory.empty()) continue;
    std::string fault = ownMatrixFault(own.databaseType, own.directory);
    if (fault.empty()) continue;
    std::fprintf(stderr, "zytaxa: %s %s: %s\n", own.option, own.directory.c_str(), fault.c_str());
    return kExitUsage;
  }
  auto run = std::make_unique<RunState>();
  return runSession(*run, options);
}

int main(int argc, char** argv) {
  openClosedStandardStreams();
  CommandLine line = parseCommandLine(argc, argv);
  if (line.exitStatus) return *line.exitStatus;
  if (line.command) return line.command();
  return runDialogue(line.dialogue);
}

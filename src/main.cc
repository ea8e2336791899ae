// ZYTAXA: identifies a yeast isolate to species level. This file only reads
// the command line and starts the dialogue or the command it names.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

#include "commands/command_error.h"
#include "commands/command_line.h"
#include "console/fatal.h"
#include "console/standard_streams.h"
#include "flow/load_database.h"
#include "flow/session.h"
#include "state/run_state.h"
#include "text/quoted.h"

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
      tell(std::cerr, "cannot use the data directory " + quotedValue(options.dataDir) + ": " +
                          (errno != 0 ? std::strerror(errno) : "not a directory"));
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
    tell(std::cerr, std::string(own.option) + " " + own.directory + ": " + fault);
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

// ZYTAXA: identifies a yeast isolate to species level. This file only reads
// the command line and starts the run.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/fatal.h"
#include "state/run_state.h"
#include "flow/session.h"

static void printUsage(FILE* out) {
  std::fprintf(out,
               "Usage: zytaxa [--data-dir DIR] [--printer TARGET]\n"
               "Identifies a yeast isolate to species level from its test results.\n"
               "\n"
               "  --data-dir DIR     read the databases from DIR (default: the current directory\n"
               "                     when it holds them, else the installed databases)\n"
               "  --printer TARGET   where hardcopy goes: a file or device path, '|COMMAND'\n"
               "                     for a print command, or 'none' (default: ZYTAXA.PRN;\n"
               "                     the environment variable ZYTAXA_PRINTER sets it too)\n"
               "  --help             show this help and exit\n"
               "  --version          show the version and exit\n");
}

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
static bool optionValue(int argc, char** argv, int& i, const char* name, std::string& value) {
  size_t length = std::strlen(name);
  if (std::strncmp(argv[i], name, length) != 0) return false;
  if (argv[i][length] == '=') {
    value = argv[i] + length + 1;
    return true;
  }
  if (argv[i][length] != '\0') return false;
  if (i + 1 >= argc) {
    std::fprintf(stderr, "zytaxa: %s needs a value\n", name);
    std::exit(kExitUsage);
  }
  value = argv[++i];
  return true;
}

int main(int argc, char** argv) {
  SessionOptions options;
  std::string printer;
  bool printerGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string value;
    if (std::strcmp(argv[i], "--help") == 0) {
      printUsage(stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("zytaxa %s\n", ZYTAXA_VERSION);
      return 0;
    } else if (optionValue(argc, argv, i, "--data-dir", value)) {
      options.dataDir = value;
    } else if (optionValue(argc, argv, i, "--printer", value)) {
      printer = value;
      printerGiven = true;
    } else {
      std::fprintf(stderr, "zytaxa: unknown option '%s'\n", argv[i]);
      printUsage(stderr);
      return kExitUsage;
    }
  }
  if (printerGiven) options.printer = printer.c_str();
  if (!options.dataDir.empty()) {
    struct stat status {};
    errno = 0;
    if (stat(options.dataDir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      std::fprintf(stderr, "zytaxa: cannot use the data directory '%s': %s\n", options.dataDir.c_str(),
                   errno != 0 ? std::strerror(errno) : "not a directory");
      return kExitUsage;
    }
  }
  auto run = std::make_unique<RunState>();
  return runSession(*run, options);
}

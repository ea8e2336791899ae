#include "commands/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "commands/identify_command.h"
#include "commands/evaluate.h"
#include "commands/matrix_check_command.h"
#include "commands/matrix_export.h"
#include "commands/matrix_import.h"
#include "commands/matrix_show.h"
#include "commands/serve_command.h"
#include "commands/validate.h"

namespace {

constexpr int kExitCommandLine = 2;

// Each command adds its subcommand to the application and, when it is the
// one named, sets the function that runs it.
using CommandSetUp = void (*)(CLI::App& app, std::function<int()>& command);
const CommandSetUp kCommands[] = {addIdentifyCommand,       addMatrixImportCommand,   addMatrixExportCommand,
                                   addMatrixCheckCommand,    addMatrixEvaluateCommand, addMatrixShowCommand,
                                   addMatrixValidateCommand, addServeCommand};

void addDialogueOptions(CLI::App& app, DialogueArguments& dialogue) {
  app.add_option("--data-dir", dialogue.dataDir, "read the databases from DIR (default: the\ncurrent directory, else the installed ones)")
      ->option_text("DIR");
  app.add_option("--clinical", dialogue.clinicalDir,
                 "read the clinical database from DIR, any size\nup to 434 species and 52 tests")
      ->option_text("DIR");
  app.add_option("--general", dialogue.generalDir, "read the general database from DIR, the same")
      ->option_text("DIR");
  app.add_option_function<std::string>(
         "--printer", [&dialogue](const std::string& target) { dialogue.printer = target; },
         "where hardcopy goes: a file or device path,\n'|COMMAND' for a print command, or 'none'\n"
         "(default: ZYTAXA.PRN; ZYTAXA_PRINTER sets it too)")
      ->option_text("TARGET");
}

// The command the line named, deepest first: the application itself when
// it named none.
const CLI::App* namedCommand(const CLI::App& app) {
  const CLI::App* command = &app;
  while (!command->get_subcommands().empty()) command = command->get_subcommands().front();
  return command;
}

// "zytaxa: what is wrong", then which help to read. An argument the command
// does not know is named first: a missing one is only a consequence of it.
void tellCommandLineError(const CLI::App& app, const CLI::Error& error) {
  const CLI::App* command = namedCommand(app);
  std::string path;
  for (const CLI::App* part = command; part != nullptr; part = part->get_parent()) path = part->get_name() + (path.empty() ? "" : " " + path);
  std::vector<std::string> unknown = command->remaining();
  std::string what = unknown.empty() ? std::string(error.what()) : "'" + unknown.front() + "' is not an option or argument of " + path;
  std::cerr << "zytaxa: " << what << "\nRun '" << path << " --help' for more information.\n";
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  CLI::App app("Identifies a yeast isolate to species level from its test results.\n"
               "With no command, the dialogue runs at the terminal.\n"
               "Databases: clinical, 28 yeasts of clinical laboratories by 28 tests;\n"
               "general, 329 species (mostly ascomycetous yeasts) by 52 growth and\n"
               "fermentation characters of the taxonomic monograph of the yeasts\n"
               "(for Cryptococcus, Trichosporon and Rhodotorula use the clinical one).",
               "zytaxa");
  app.set_version_flag("-V,--version", "zytaxa " ZYTAXA_VERSION, "show the version and exit");
  app.set_help_flag("-h,--help", "show this help and exit");
  app.require_subcommand(0, 1);
  addDialogueOptions(app, line.dialogue);
  for (CommandSetUp setUp : kCommands) setUp(app, line.command);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) {
      line.exitStatus = app.exit(error);  // --help, --version
    } else {
      tellCommandLineError(app, error);
      line.exitStatus = kExitCommandLine;
    }
  }
  return line;
}

// The only file that includes CLI11 (it is slow to compile): every command's
// options are described here, and filled into the plain arguments structs
// the commands run on.
#include "commands/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "commands/command_error.h"
#include "commands/identify.h"
#include "commands/matrix_calibrate.h"
#include "commands/matrix_check.h"
#include "commands/matrix_evaluate.h"
#include "commands/matrix_export.h"
#include "commands/matrix_import.h"
#include "commands/matrix_listing.h"
#include "commands/matrix_show.h"
#include "commands/matrix_validate.h"
#include "commands/output_file.h"
#include "commands/serve.h"
#include "commands/thread_count.h"
#include "server/web_server.h"
#include "service/settings.h"
#include "text/quoted.h"

namespace zytaxa {

namespace {

// The program's own --data-dir (`zytaxa --data-dir DIR command ...`), as
// given above `command`; empty when it is not.
std::string inheritedDataDir(const CLI::App& command) {
  const CLI::App* top = &command;
  while (top->get_parent() != nullptr) top = top->get_parent();
  const CLI::Option* topDataDir = top->get_option_no_throw("--data-dir");
  if (topDataDir == nullptr || topDataDir->count() == 0) return "";
  return topDataDir->as<std::string>();
}

// A command-line fault found after CLI11 has read the words: told as
// CLI11's own faults are, with status 2.
// The set a checked choice names (CLI11 takes only "clinical" or "general").
MatrixSet chosenSet(const std::string& name) { return setNamed(name).value_or(MatrixSet::clinical); }

// A set of words an option takes, given as "a|b|c" in the help.
CLI::Option* addChoice(CLI::App& app, const std::string& name, std::string& target, std::vector<std::string> words,
                       const std::string& help) {
  std::string shown;
  for (const std::string& word : words) shown += (shown.empty() ? "" : "|") + word;
  return app.add_option(name, target, help)->check(CLI::IsMember(words))->option_text(shown);
}

// A number option, read as text and checked by takeNumber so that a value
// out of range is told in words ("--next must be a whole number from 0 to
// 10000"), not as CLI11's full-length double.
CLI::Option* addNumber(CLI::App& app, const std::string& name, std::string& text, const std::string& metavariable,
                       const std::string& help) {
  return app.add_option(name, text, help)->option_text(metavariable);
}

// The setting's value, when the option is given, checked against the
// service's table of settings.
template <typename Number>
void takeNumber(const CLI::Option* option, const std::string& text, Number& target, const Setting& setting) {
  if (option->count() == 0) return;
  std::string fault;
  std::optional<double> value = readSetting(setting, text, fault);
  if (!value) failUsage(option->get_name() + " " + fault);
  target = static_cast<Number>(*value);
}

// --format text|json|csv of the matrix commands, and the format it names.
void addFormat(CLI::App& app, std::string& word) {
  addChoice(app, "--format", word, {"text", "json", "csv"}, "text (the default), json or csv");
}
ReportFormat reportFormat(const std::string& word) {
  return word == "json" ? ReportFormat::json : word == "csv" ? ReportFormat::csv : ReportFormat::text;
}

// --threads N of the matrix commands that work on several threads.
CLI::Option* addThreads(CLI::App& app, std::string& word) {
  return addNumber(app, "--threads", word, "N", "threads (default: one per core)");
}

// A file option's value: an empty one names no file, and is refused
// rather than taken as not given.
const CLI::Validator kFileNamed(
    [](std::string& value) {
      return value.empty() ? std::string("give a file name, not an empty one") : std::string();
    },
    "FILE");

// The command to run: its work for its exit status, run under the one
// writer of messages.
void setCommand(std::function<int()>& command, std::function<int()> work) {
  command = [work = std::move(work)] {
    std::ios::sync_with_stdio(false);
    return runCommand(work, std::cerr);
  };
}

void addDialogueOptions(CLI::App& app, DialogueArguments& dialogue) {
  app.add_option("--data-dir", dialogue.dataDir,
                 "read the databases from DIR (default: the\ncurrent directory, else the installed ones)")
      ->option_text("DIR");
  app.add_option("--clinical", dialogue.clinicalDir,
                 "read the clinical database from DIR, any size\nup to 434 species and 52 tests")
      ->option_text("DIR");
  app.add_option("--general", dialogue.generalDir, "read the general database from DIR, the same")->option_text("DIR");
  app.add_option_function<std::string>(
         "--printer", [&dialogue](const std::string& target) { dialogue.printer = target; },
         "where hardcopy goes: a file or device path,\n'|COMMAND' for a print command, or 'none'\n"
         "(default: ZYTAXA.PRN; ZYTAXA_PRINTER sets it too)")
      ->option_text("TARGET");
}

// ---- identify ------------------------------------------------------------

void addIdentify(CLI::App& app, std::function<int()>& command) {
  struct Words {
    std::string database = "clinical", format = "text", minScore, next, separating, threads, delimiter = ",";
  };
  auto arguments = std::make_shared<IdentifyArguments>();
  auto words = std::make_shared<Words>();
  CLI::App* identify = app.add_subcommand("identify", "identify one isolate, or a CSV table of them");
  addChoice(*identify, "--db", words->database, {"clinical", "general"},
            "the database: clinical (the default) or\ngeneral (329 species from the monograph)");
  CLI::Option* dataDir = identify
                             ->add_option("--data-dir", arguments->dataDir,
                                          "read the databases from DIR (default: as the\ndialogue looks for them)")
                             ->option_text("DIR");
  CLI::Option* matrix = identify->add_option("--matrix", arguments->matrixDir, "identify on the matrix in DIR instead")
                            ->option_text("DIR");
  CLI::Option* strain =
      identify->add_option("--strain", arguments->strain, "the isolate's designation")->option_text("ID");
  CLI::Option* results = identify
                             ->add_option("--results", arguments->results,
                                          "the results, one +, - or 0 per test in test\norder; blanks are ignored")
                             ->option_text("RESULTS");
  CLI::Option* tests =
      identify
          ->add_option("--tests", arguments->tests,
                       "the results of the tests named, by name or\nfirst four characters; the others not done")
          ->option_text("NAME=R[,NAME=R...]");
  CLI::Option* input =
      identify->add_option("--input", arguments->input, "a CSV table, one isolate a row; - for\nstandard input")
          ->option_text("FILE|-");
  results->excludes(tests)->excludes(input);
  tests->excludes(input);
  strain->excludes(input);
  matrix->excludes(dataDir);
  addChoice(*identify, "--format", words->format, {"text", "json", "csv"},
            "text (the default), json (JSON Lines) or csv");
  CLI::Option* minScore = addNumber(*identify, "--min-score", words->minScore, "X",
                                    "a candidate's lowest score, 0.01 to 1\n(default 0.01)");
  CLI::Option* next =
      addNumber(*identify, "--next", words->next, "N", "the most informative tests to give (default 5)");
  CLI::Option* separating =
      addNumber(*identify, "--separating", words->separating, "N",
                "runner-ups given the tests not done that\nseparate them from the best (default: 1 in\n"
                "json, all in text)");
  CLI::Option* threads =
      addNumber(*identify, "--threads", words->threads, "N", "threads for a table (default: one per core)");
  identify
      ->add_option("--strain-column", arguments->strainColumn,
                   "the table's column that holds the strain\n(default: strain)")
      ->option_text("NAME");
  identify->add_option("--keep-columns", arguments->keepColumns, "the table's other columns to copy into\nevery record")
      ->delimiter(',')
      ->option_text("NAME[,NAME...]");
  CLI::Option* delimiter =
      addChoice(*identify, "--delimiter", words->delimiter, {",", ";", "tab"}, "csv output: , (the default), ; or tab");
  identify->add_flag("--bom", arguments->byteOrderMark,
                     "csv output: begin with the UTF-8 byte-order\nmark, for spreadsheets that need it");
  identify->footer(kIdentifyColumnsLegend);
  identify->callback([&command, identify, arguments, words, results, tests, input, matrix, minScore, next, separating,
                      threads, delimiter] {
    if (results->count() + tests->count() + input->count() == 0)
      failUsage("the results are needed: --results, --tests or --input");
    // `zytaxa --data-dir DIR identify ...` reads the databases from DIR too.
    if (arguments->dataDir.empty()) arguments->dataDir = inheritedDataDir(*identify);
    if (matrix->count() > 0 && !arguments->dataDir.empty())
      failUsage("--matrix names the matrix's own directory: give it without --data-dir");
    arguments->databaseNamed = identify->count("--db") > 0;
    arguments->set = chosenSet(words->database);
    arguments->format = reportFormat(words->format);
    arguments->haveResults = results->count() > 0;
    arguments->haveInput = input->count() > 0;
    takeNumber(minScore, words->minScore, arguments->minScore, kMinScoreSetting);
    takeNumber(next, words->next, arguments->nextTests, kNextSetting);
    takeNumber(separating, words->separating, arguments->separating, kSeparatingSetting);
    takeNumber(threads, words->threads, arguments->threads, kThreadsSetting);
    arguments->delimiterGiven = delimiter->count() > 0;
    arguments->csvDelimiter = words->delimiter == "tab" ? '\t' : words->delimiter[0];
    setCommand(command, [arguments] {
      arguments->inputFd = STDIN_FILENO;
      arguments->outputFd = STDOUT_FILENO;
      return runIdentify(*arguments, *std::cin.rdbuf(), std::cout, std::cerr);
    });
  });
}

// ---- the matrix commands -------------------------------------------------

// DIR [--as clinical|general] or --db clinical|general [--data-dir DIR]:
// the function returned fills in `source` and is called first by the
// command's callback.
std::function<void()> addMatrixSource(CLI::App& command, MatrixChoice& source) {
  auto set = std::make_shared<std::string>("clinical");
  auto database = std::make_shared<std::string>("clinical");
  CLI::Option* directory = command.add_option("DIR", source.directory, "the matrix's directory");
  CLI::Option* as = addChoice(command, "--as", *set, {"clinical", "general"},
                              "its set of files, clinical (ZYA...) or general\n(ZYB...); default: the set DIR holds, "
                              "clinical\nwhen it holds both");
  CLI::Option* db = addChoice(command, "--db", *database, {"clinical", "general"},
                              "the catalogue's database instead, found\nas the dialogue finds it");
  CLI::Option* dataDir =
      command.add_option("--data-dir", source.dataDir, "with --db: read it from DIR")->option_text("DIR");
  directory->excludes(db);
  as->needs(directory);
  dataDir->needs(db);
  return [&command, &source, directory, as, db, set, database] {
    if (directory->count() == 0 && db->count() == 0)
      failUsage("a matrix is needed: its directory DIR, or --db clinical|general");
    if (directory->count() > 0)
      source.set = as->count() > 0 ? chosenSet(*set) : setInDirectory(source.directory);
    else
      source.set = chosenSet(*database);
    if (source.dataDir.empty()) source.dataDir = inheritedDataDir(command);
  };
}

void addMatrixImport(CLI::App& matrix, std::function<int()>& command) {
  auto arguments = std::make_shared<MatrixImportArguments>();
  auto set = std::make_shared<std::string>("clinical");
  CLI::App* import = matrix.add_subcommand("import", "write a spreadsheet's CSV table as the data files\nof a matrix");
  import->add_option("FILE", arguments->csvFile, "the CSV table; - for standard input")->required();
  import->add_option("DIR", arguments->directory, "the directory the files go to (made when\nit is not there)")
      ->required();
  addChoice(*import, "--as", *set, {"clinical", "general"},
            "the set of files written: clinical (ZYA...,\nthe default) or general (ZYB...)");
  import->add_flag("--force", arguments->force, "replace the files that are there");
  import->add_flag("--no-wait", arguments->noWait,
                   "refuse at once, instead of waiting, while another\nimport writes DIR");
  import->callback([&command, arguments, set] {
    arguments->set = chosenSet(*set);
  setCommand(command, [arguments] { return runMatrixImport(*arguments, std::cout, std::cerr); });
});
}  // namespace

void addMatrixExport(CLI::App& matrix, std::function<int()>& command) {
  auto arguments = std::make_shared<MatrixExportArguments>();
  CLI::App* exportCommand = matrix.add_subcommand("export", "write a matrix as a CSV table in UTF-8");
  std::function<void()> takeSource = addMatrixSource(*exportCommand, arguments->source);
  exportCommand->add_option("-o,--output", arguments->output, "write the table to FILE (default: standard\noutput)")
      ->check(kFileNamed)
      ->option_text("FILE");
  exportCommand->add_flag("--force", arguments->force, "replace FILE when it is there");
  exportCommand->callback([&command, arguments, takeSource] {
    takeSource();
    setCommand(command, [arguments] { return runMatrixExport(*arguments, std::cout, std::cerr); });
  });
}

void addMatrixCheck(CLI::App& matrix, std::function<int()>& command) {
  auto source = std::make_shared<MatrixChoice>();
  CLI::App* check =
      matrix.add_subcommand("check", "read a matrix as the dialogue does and report\nevery fault and warning");
  std::function<void()> takeSource = addMatrixSource(*check, *source);
  check->callback([&command, source, takeSource] {
    takeSource();
    setCommand(command, [source] { return runMatrixCheck(*source, std::cout, std::cerr); });
  });
}

void addMatrixEvaluate(CLI::App& matrix, std::function<int()>& command) {
  struct Words {
    std::string format = "text", strains, error, seed, threads;
  };
  auto arguments = std::make_shared<EvaluateArguments>();
  auto words = std::make_shared<Words>();
  CLI::App* evaluate = matrix.add_subcommand(
      "evaluate", "how well a matrix identifies its species:\ntypical profiles, overlap, tests, strains");
  std::function<void()> takeSource = addMatrixSource(*evaluate, arguments->matrix);
  CLI::Option* strains =
      addNumber(*evaluate, "--strains", words->strains, "N", "simulated strains per species (default 100)");
  CLI::Option* error =
      addNumber(*evaluate, "--error", words->error, "E",
                "each result's chance of being misread, 0 to 1\n(default 0; 0.02 to 0.05 is realistic)");
  CLI::Option* seed = addNumber(*evaluate, "--seed", words->seed, "S",
                                "the seed of the strains (default 1): the same\nseed, the same report");
  CLI::Option* threads = addThreads(*evaluate, words->threads);
  addFormat(*evaluate, words->format);
  evaluate
      ->add_option("--tests", arguments->panel,
                   "the panel: the simulated strains get only these\ntests (default: every test)")
      ->option_text("CODE,...");
  evaluate->add_option("--svg", arguments->svgFile, "also draw who is taken for whom into FILE")
      ->check(kFileNamed)
      ->option_text("FILE");
  evaluate->callback([&command, arguments, words, takeSource, strains, error, seed, threads] {
    takeSource();
    takeNumber(strains, words->strains, arguments->strains, kStrainsSetting);
    takeNumber(error, words->error, arguments->misread, kMisreadSetting);
    takeNumber(seed, words->seed, arguments->seed, kSeedSetting);
    takeNumber(threads, words->threads, arguments->threads, kThreadsSetting);
    arguments->format = reportFormat(words->format);
    setCommand(command, [arguments] { return runEvaluate(*arguments, std::cout, std::cerr); });
  });
}

void addMatrixShow(CLI::App& matrix, std::function<int()>& command) {
  auto arguments = std::make_shared<ShowArguments>();
  auto width = std::make_shared<std::string>();
  CLI::App* show =
      matrix.add_subcommand("show", "the matrix in percentages and symbols, page\nby page, or as a heat map");
  std::function<void()> takeSource = addMatrixSource(*show, arguments->matrix);
  show->add_option("--svg", arguments->svgFile, "draw it as a heat map into FILE instead")
      ->check(kFileNamed)
      ->option_text("FILE");
  CLI::Option* widthOption =
      addNumber(*show, "--width", *width, "N", "the width of a page, 20 to 10000 (default:\nthe terminal's, or 80)");
  show->callback([&command, arguments, takeSource, width, widthOption] {
    takeSource();
    takeNumber(widthOption, *width, arguments->width, kWidthSetting);
    setCommand(command, [arguments] { return runShow(*arguments, std::cout, isatty(STDOUT_FILENO) != 0, std::cerr); });
  });
}

// The known strains of validate and calibrate: the table, the synonyms and the panel.
void addKnownStrainsOptions(CLI::App& app, std::string& strainsFile, std::string& synonymsFile, std::string& panel) {
  app.add_option("--strains", strainsFile,
                 "the known strains: a CSV table with a species\ncolumn, a strain column if wished, and the tests")
      ->required()
      ->option_text("FILE");
  app.add_option("--synonyms", synonymsFile,
                 "a CSV table of old name, current name, under\na header row: the laboratory's names mapped")
      ->option_text("FILE");
  app.add_option("--tests", panel, "the panel: only these tests of the table are\nread (default: every test it has)")
      ->option_text("CODE,...");
}

void addMatrixValidate(CLI::App& matrix, std::function<int()>& command) {
  struct Words {
    std::string format = "text", threads;
  };
  auto arguments = std::make_shared<ValidateArguments>();
  auto words = std::make_shared<Words>();
  CLI::App* validate =
      matrix.add_subcommand("validate", "how well a matrix identifies a laboratory's\nstrains of known species");
  std::function<void()> takeSource = addMatrixSource(*validate, arguments->matrix);
  addKnownStrainsOptions(*validate, arguments->strainsFile, arguments->synonymsFile, arguments->panel);
  CLI::Option* threads = addThreads(*validate, words->threads);
  addFormat(*validate, words->format);
  validate->add_option("--svg", arguments->svgFile, "also draw the verdicts and confusions into FILE")
      ->check(kFileNamed)
      ->option_text("FILE");
  validate->callback([&command, arguments, words, takeSource, threads] {
    takeSource();
    takeNumber(threads, words->threads, arguments->threads, kThreadsSetting);
    arguments->format = reportFormat(words->format);
    setCommand(command, [arguments] { return runValidate(*arguments, std::cout, std::cerr); });
  });
}

void addMatrixCalibrate(CLI::App& matrix, std::function<int()>& command) {
  struct Words {
    std::string format = "text", threads, folds;
  };
  auto arguments = std::make_shared<CalibrateArguments>();
  auto words = std::make_shared<Words>();
  CLI::App* calibrate = matrix.add_subcommand(
      "calibrate", "fit each test's error to a laboratory's strains\nof known species; write the calibrated matrix");
  std::function<void()> takeSource = addMatrixSource(*calibrate, arguments->matrix);
  addKnownStrainsOptions(*calibrate, arguments->strainsFile, arguments->synonymsFile, arguments->panel);
  CLI::Option* folds = addNumber(*calibrate, "--folds", words->folds, "K",
                                 "folds of species for the figures after, 2 to\n1000 (default 5)");
  calibrate->add_option("-o", arguments->outputDirectory, "write the calibrated matrix into NEW_DIR")
      ->required()
      ->option_text("NEW_DIR");
  calibrate->add_flag("--force", arguments->force, "replace the matrix files that are in NEW_DIR");
  CLI::Option* threads = addThreads(*calibrate, words->threads);
  addFormat(*calibrate, words->format);
  calibrate->add_option("--svg", arguments->svgFile, "also draw the errors and the reliability into FILE")
      ->check(kFileNamed)
      ->option_text("FILE");
  calibrate->callback([&command, arguments, words, takeSource, threads, folds] {
    takeSource();
    takeNumber(threads, words->threads, arguments->threads, kThreadsSetting);
    takeNumber(folds, words->folds, arguments->folds, kFoldsSetting);
    arguments->format = reportFormat(words->format);
    setCommand(command, [arguments] { return runCalibrate(*arguments, std::cout, std::cerr); });
  });
}

void addMatrixListing(CLI::App& matrix, std::function<int()>& command, ListedItems items) {
  auto arguments = std::make_shared<ListingArguments>();
  auto format = std::make_shared<std::string>("text");
  arguments->items = items;
  CLI::App* listing = items == ListedItems::tests
                          ? matrix.add_subcommand("tests", "list a matrix's tests: number, code and name")
                          : matrix.add_subcommand("species", "list a matrix's species: number and name");
  std::function<void()> takeSource = addMatrixSource(*listing, arguments->matrix);
  addFormat(*listing, *format);
  auto search = std::make_shared<std::string>();
  CLI::Option* searchOption =
      items == ListedItems::species
          ? listing
                ->add_option("--search", *search,
                             "only the species any of whose names (shown,\ncurrent, synonyms) hold NAME; case "
                             "and\naccents do not count")
                ->option_text("NAME")
          : nullptr;
  listing->callback([&command, arguments, format, takeSource, search, searchOption] {
    takeSource();
    if (searchOption != nullptr && searchOption->count() > 0) arguments->search = *search;
    arguments->format = reportFormat(*format);
    setCommand(command, [arguments] { return runListing(*arguments, std::cout, std::cerr); });
  });
}

void addMatrixCommands(CLI::App& app, std::function<int()>& command) {
  CLI::App* matrix = app.add_subcommand(
      "matrix",
      "import, export, check, evaluate, validate,\ncalibrate, show and list the tests and species\nof a matrix");
  matrix->require_subcommand(1);
  addMatrixImport(*matrix, command);
  addMatrixExport(*matrix, command);
  addMatrixCheck(*matrix, command);
  addMatrixEvaluate(*matrix, command);
  addMatrixValidate(*matrix, command);
  addMatrixCalibrate(*matrix, command);
  addMatrixShow(*matrix, command);
  addMatrixListing(*matrix, command, ListedItems::tests);
  addMatrixListing(*matrix, command, ListedItems::species);
}

// The help's layout: a positional argument is shown by its name alone, not
// with its type and the options it excludes.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_positional() ? "" : CLI::Formatter::make_option_opts(option);
  }
};

// ---- serve ---------------------------------------------------------------

// A size option's value before it is read as bytes: a negative one would
// wrap round to no limit at all.
const CLI::Validator kPositiveSize(
    [](std::string& value) {
      return value.find('-') == std::string::npos ? std::string() : "'" + value + "' is not a size of 1 byte or more";
    },
    "");
// The largest body a limit may allow: the server holds a body whole.
constexpr std::size_t kLargestBody = std::size_t{4} << 30;

void addServe(CLI::App& app, std::function<int()>& command) {
  auto arguments = std::make_shared<ServeArguments>();
  auto database = std::make_shared<std::string>("clinical");
  auto listen = std::make_shared<std::string>("127.0.0.1:8470");
  CLI::App* serve = app.add_subcommand("serve", "identify in a web browser, and over HTTP for\nlaboratory systems");
  serve->add_option("--db", *database, "the database the page opens on: clinical\n(the default) or general")
      ->check(CLI::IsMember({"clinical", "general"}))
      ->option_text("clinical|general");
  serve
      ->add_option("--data-dir", arguments->sources.dataDir,
                   "read the bundled databases from DIR (default:\nas the dialogue looks for them)")
      ->option_text("DIR");
  serve
      ->add_option("--matrix", arguments->sources.matrixDirs,
                   "serve the matrix in DIR too, named by its\nfolder; may be given again")
      ->option_text("DIR")
      ->allow_extra_args(false);
  serve->add_option("--listen", *listen, "the address and port (default 127.0.0.1:8470);\nport 0 picks a free one")
      ->option_text("ADDRESS:PORT");
  serve
      ->add_option("--allow-origin", arguments->settings.allowedOrigins,
                   "let pages of ORIGIN (http://host:port, or *)\ncall the interface; may be given again")
      ->option_text("ORIGIN")
      ->allow_extra_args(false);
  serve
      ->add_option("--identify-limit", arguments->settings.identifyBodyLimit,
                   "the largest body of /api/identify (default 1MiB)")
      ->check(kPositiveSize)
      ->transform(CLI::AsSizeValue(false))
      ->check(CLI::Range(std::size_t{1}, kLargestBody))
      ->option_text("BYTES");
  serve
      ->add_option("--batch-limit", arguments->settings.batchBodyLimit,
                   "the largest body of /api/batch (default 64MiB)")
      ->check(kPositiveSize)
      ->transform(CLI::AsSizeValue(false))
      ->check(CLI::Range(std::size_t{1}, kLargestBody))
      ->option_text("BYTES");
  serve
      ->add_option("--threads", arguments->settings.threads,
                   "event loops, one a thread (default: one per core\nthe process may use)")
      ->check(CLI::Range(1, 1024))
      ->option_text("N");
  serve->callback([&command, serve, arguments, database, listen] {
    if (arguments->sources.dataDir.empty()) arguments->sources.dataDir = inheritedDataDir(*serve);
    arguments->preferredSet = chosenSet(*database);
    if (!splitListenAddress(*listen, arguments->settings.host, arguments->settings.port))
      throw CLI::ValidationError("--listen", "'" + *listen + "' is not ADDRESS:PORT (for example 127.0.0.1:8470)");
    for (const std::string& origin : arguments->settings.allowedOrigins)
      if (std::string fault = originFault(origin); !fault.empty())
        throw CLI::ValidationError("--allow-origin", quotedValue(origin) + ": " + fault);
    // The server watches its own signals for an orderly end.
    command = [arguments] { return runServe(*arguments, std::cout, std::cerr); };
  });
}

// ---- reading the line ----------------------------------------------------

// The command the line named, deepest first: the application itself when
// it named none.
const CLI::App* namedCommand(const CLI::App& app) {
  const CLI::App* command = &app;
  while (!command->get_subcommands().empty()) command = command->get_subcommands().front();
  return command;
}

// "zytaxa: what is wrong", then which help to read. An argument the command
// does not know is named first: a missing one is only a consequence of it.
void tellCommandLineError(const CLI::App& app, const std::string& fault) {
  const CLI::App* command = namedCommand(app);
  std::string path;
  for (const CLI::App* part = command; part != nullptr; part = part->get_parent())
    path = part->get_name() + (path.empty() ? "" : " " + path);
  std::vector<std::string> unknown = command->remaining();
  tell(std::cerr, unknown.empty() ? fault : quotedValue(unknown.front()) + " is not an option or argument of " + path);
  std::cerr << "Run '" << path << " --help' for more information.\n";
}

}  // namespace zytaxa

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  CLI::App app(
      "Identifies a yeast isolate to species level from its test results.\n"
      "With no command, the dialogue runs at the terminal.\n"
      "Databases: clinical, 28 yeasts of clinical laboratories by 28 tests;\n"
      "general, 329 species (mostly ascomycetous yeasts) by 52 growth and\n"
      "fermentation characters of the taxonomic monograph of the yeasts\n"
      "(for Cryptococcus, Trichosporon and Rhodotorula use the clinical one).",
      "zytaxa");
  bool version = false;
  app.add_flag("-V,--version", version, "show the version and exit");
  app.set_help_flag("-h,--help", "show this help and exit");
  app.formatter(std::make_shared<HelpFormatter>());
  app.require_subcommand(0, 1);
  addDialogueOptions(app, line.dialogue);
  addIdentify(app, line.command);
  addMatrixCommands(app, line.command);
  addServe(app, line.command);
  try {
    app.parse(argc, argv);
    if (version) {
      if (argc != 2) failUsage("--version takes no other option or argument");
      line.command = {};
      line.exitStatus = runCommand(
          [] {
            writeOutput(std::cout, "zytaxa " ZYTAXA_VERSION "\n", "the version");
            return 0;
          },
          std::cerr);
    }
  } catch (const CLI::ParseError& error) {
    line.command = {};
    if (error.get_exit_code() == 0) {
      // --help: written, and checked that it went out.
      line.exitStatus = runCommand([&] { return app.exit(error); }, std::cerr);
    } else {
      tellCommandLineError(app, error.what());
      line.exitStatus = kExitUsage;
    }
  } catch (const Fault& error) {
    if (error.kind != FaultKind::usage) throw;
    line.command = {};
    tellCommandLineError(app, error.detail);
    line.exitStatus = kExitUsage;
  }
  return line;
}

}  // namespace zytaxa

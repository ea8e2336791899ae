#include "text/paths.h"
#include "commands/identify_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <csignal>
#include <cstring>
#include <memory>

#include "commands/identify_batch.h"
#include "commands/interruption.h"
#include "commands/source_matrix.h"
#include "commands/thread_count.h"
#include "database/matrix.h"

const char* const kIdentifyColumnsLegend =
    "The text report's columns: Score, the identification score to three\n"
    "decimals, never rounded up onto a verdict's threshold it does not reach;\n"
    "Modal, the modal likelihood fraction (1 for the species' most typical\n"
    "profile); Dist, the taxonomic distance (0 to 1); SE, the distance's\n"
    "standard error, a normal deviate (above 3.0: atypical profile).";

namespace {

constexpr int kClinical = 1;
constexpr int kGeneral = 2;

// The matrix the command names. --matrix DIR with only the general set of
// files in it takes that set unless --db is given; otherwise --db chooses.
// The catalogue's database is looked for as the dialogue looks for it.
MatrixSource matrixSource(const IdentifyArguments& arguments) {
  MatrixSource source{arguments.matrixDir, arguments.databaseType, arguments.dataDir};
  if (!source.directory.empty() && !arguments.databaseNamed &&
      !pathExists(catalogueFiles(kClinical, source.directory).speciesFile) &&
      pathExists(catalogueFiles(kGeneral, source.directory).speciesFile))
    source.databaseType = kGeneral;
  return source;
}

int finish(std::ostream& out, std::ostream& errors, int status) {
  out.flush();
  if (!out) {
    errors << "zytaxa: the output could not be written\n";
    return kIdentifyRowsRejected;
  }
  return status;
}

IdentificationSettings settingsOf(const IdentifyArguments& arguments) {
  IdentificationSettings settings{arguments.minScore, arguments.nextTests};
  // CSV records carry no separating tests: none are worked out for them.
  settings.separating = arguments.separating >= 0              ? arguments.separating
                        : arguments.format == ReportFormat::text ? -1
                        : arguments.format == ReportFormat::json ? kDefaultSeparatingJson
                                                                 : 0;
  return settings;
}

// The size of the file at the descriptor or path when it is a regular file; 0 otherwise.
long long regularFileSize(int fd, const std::string& path) {
  struct stat status {};
  if ((fd >= 0 ? fstat(fd, &status) : stat(path.c_str(), &status)) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<long long>(status.st_size);
}

// "the records of 1,233 rows, up to row 1,234, were written" and the like.
std::string writtenText(const BatchOutcome& outcome) {
  if (outcome.records == 0) return "no record was written";
  return "the records of " + groupedNumber(outcome.records) + (outcome.records == 1 ? " row" : " rows") +
         ", up to row " + groupedNumber(outcome.lastRowWritten) + ", were written whole";
}

int identifyOne(const IdentifyArguments& arguments, const ReportSource& source, std::ostream& out,
                std::ostream& errors) {
  const Database& database = source.matrix->database;
  Results results;
  InputFault fault;
  bool taken = arguments.haveResults ? resultsFromLine(database, arguments.results, results, fault)
                                     : resultsFromList(database, arguments.tests, results, fault);
  if (!taken) {
    errors << "zytaxa: " << (arguments.haveResults ? "--results" : "--tests") << ": " << fault.message << "\n";
    return kIdentifyUnusable;
  }
  IdentificationBasis basis = identificationBasis(database);
  IdentificationScratch scratch;
  IsolateRecord record;
  record.identification =
      identify(basis, results, arguments.strain, settingsOf(arguments), scratch);
  std::string text;
  appendHeader(text, arguments.format, source);
  appendRecord(text, arguments.format, source, record);
  out << text;
  return finish(out, errors, kIdentifyAllIdentified);
}

int identifyTable(const IdentifyArguments& arguments, const SourceMatrix& read, std::streambuf& standardInput,
                  std::ostream& out, std::ostream& errors) {
  const bool fromStandardInput = arguments.input == "-";
  std::filebuf file;
  if (!fromStandardInput && file.open(arguments.input, std::ios::in | std::ios::binary) == nullptr) {
    errors << "zytaxa: cannot read " << arguments.input << "\n";
    return kIdentifyUnusable;
  }
  BatchSetup setup;
  setup.inputName = fromStandardInput ? "standard input" : arguments.input;
  CsvReader reader = openCsv(fromStandardInput ? standardInput : file);
  CsvRow header;
  if (!readCsvRow(reader, header) || isEmptyRow(header)) {
    errors << "zytaxa: " << setup.inputName << ", row 1: there is no header row\n";
    return kIdentifyUnusable;
  }
  setup.columnNames = header.cells;
  InputFault fault;
  HeaderChoices choices;
  if (!arguments.strainColumn.empty()) {
    choices.strainColumn = arguments.strainColumn;
    choices.strainColumnNamed = true;
  }
  choices.keepColumns = arguments.keepColumns;
  if (!readHeaderRow(read.matrix.database, header, setup.columns, fault, choices)) {
    errors << "zytaxa: " << placedMessage(setup, 1, fault) << "\n";
    return kIdentifyUnusable;
  }
  ReportSource source = reportSource(read.matrix, read.label, setup.columns.keptNames);
  source.csvDelimiter = arguments.csvDelimiter;
  source.byteOrderMark = arguments.byteOrderMark;
  IdentificationBasis basis = identificationBasis(read.matrix.database);
  setup.source = &source;
  setup.basis = &basis;
  setup.settings = settingsOf(arguments);
  setup.format = arguments.format;
  setup.threads = threadCount(arguments.threads);
  setup.inputFd = fromStandardInput ? arguments.inputFd : -1;
  setup.inputBytes = regularFileSize(fromStandardInput ? arguments.inputFd : -1, arguments.input);
  if (fromStandardInput && arguments.inputFd < 0) setup.inputBytes = 0;
  setup.outputFd = arguments.outputFd;

  std::string head;
  appendHeader(head, arguments.format, source);
  out << head;
  out.flush();
  InterruptWatch watch;
  startWatchingInterrupts(watch);
  BatchOutcome outcome = identifyBatch(reader, setup, out);
  stopWatchingInterrupts(watch);
  errors << refusedRowsLine(outcome);
  if (outcome.outputFailed || !out) {
    errors << "zytaxa: the output could not be written";
    if (outcome.outputError != 0) errors << ": " << std::strerror(outcome.outputError);
    errors << "; " << writtenText(outcome) << "\n";
    return kIdentifyRowsRejected;
  }
  if (outcome.signal != 0) {
    errors << "zytaxa: stopped by " << (outcome.signal == SIGINT ? "Ctrl+C" : "SIGTERM") << "; "
           << writtenText(outcome);
    if (outcome.recordCut) errors << "; the output took no more of the next record, which is cut short";
    errors << "\n";
    return 128 + outcome.signal;
  }
  return finish(out, errors, outcome.rejected > 0 ? kIdentifyRowsRejected : kIdentifyAllIdentified);
}

}  // namespace

int runIdentify(const IdentifyArguments& arguments, std::streambuf& standardInput, std::ostream& out,
                std::ostream& errors) {
  SourceMatrix read;
  if (!readSourceMatrix(matrixSource(arguments), read, errors)) return kIdentifyUnusable;
  if (!percentagesUsable(read.matrix, read.files, errors)) return kIdentifyUnusable;
  if (arguments.format != ReportFormat::csv && (arguments.delimiterGiven || arguments.byteOrderMark)) {
    errors << "zytaxa: " << (arguments.byteOrderMark ? "--bom" : "--delimiter") << " is for --format csv\n";
    return kIdentifyUnusable;
  }
  if (!arguments.haveInput && (!arguments.keepColumns.empty() || !arguments.strainColumn.empty())) {
    errors << "zytaxa: " << (arguments.keepColumns.empty() ? "--strain-column" : "--keep-columns")
           << " is for a table given with --input\n";
    return kIdentifyUnusable;
  }
  if (arguments.haveInput) return identifyTable(arguments, read, standardInput, out, errors);
  ReportSource source = reportSource(read.matrix, read.label);
  source.csvDelimiter = arguments.csvDelimiter;
  source.byteOrderMark = arguments.byteOrderMark;
  return identifyOne(arguments, source, out, errors);
}

void addIdentifyCommand(CLI::App& app, std::function<int()>& command) {
  auto arguments = std::make_shared<IdentifyArguments>();
  CLI::App* identify = app.add_subcommand(
      "identify", "identify one isolate, or a CSV table of them");
  auto database = std::make_shared<std::string>("clinical");
  auto format = std::make_shared<std::string>("text");
  identify->add_option("--db", *database, "the database: clinical (the default) or\ngeneral (329 species from the monograph)")
      ->check(CLI::IsMember({"clinical", "general"}))
      ->option_text("clinical|general");
  identify->add_option("--data-dir", arguments->dataDir,
                       "read the databases from DIR (default: as the\ndialogue looks for them)")
      ->option_text("DIR");
  identify->add_option("--matrix", arguments->matrixDir,
                       "identify on the matrix in DIR instead")
      ->option_text("DIR");
  CLI::Option* strain = identify->add_option("--strain", arguments->strain, "the isolate's designation")->option_text("ID");
  CLI::App* isolate = identify->add_option_group("isolate", "the results, exactly one of");
  isolate->add_option("--results", arguments->results,
                      "one +, - or 0 per test in test order;\nblanks are ignored")
      ->option_text("RESULTS");
  isolate->add_option("--tests", arguments->tests,
                      "tests by name or first four characters;\nthe others not done")
      ->option_text("NAME=R[,NAME=R...]");
  CLI::Option* input =
      isolate->add_option("--input", arguments->input, "a CSV table, one isolate a row;\n- for standard input")
          ->option_text("FILE|-");
  isolate->require_option(1);
  strain->excludes(input);
  identify->add_option("--format", *format, "text (the default), json (JSON Lines) or csv")
      ->check(CLI::IsMember({"text", "json", "csv"}))
      ->option_text("text|json|csv");
  identify->add_option("--min-score", arguments->minScore, "a candidate's lowest score (default 0.01)")
      ->check(CLI::Range(0.01f, 1.0f))
      ->option_text("X");
  identify->add_option("--next", arguments->nextTests, "the most informative tests to give (default 5)")
      ->check(CLI::NonNegativeNumber)
      ->option_text("N");
  identify->add_option("--separating", arguments->separating,
                       "runner-ups given the tests not done that\nseparate them from the best (default: 1 in\njson, all in text)")
      ->check(CLI::NonNegativeNumber)
      ->option_text("N");
  identify->add_option("--threads", arguments->threads, "threads for a table (default: one per core)")
      ->check(CLI::Range(1, 1024))
      ->option_text("N");
  identify->add_option("--strain-column", arguments->strainColumn,
                       "the table's column that holds the strain\n(default: strain)")
      ->option_text("NAME");
  identify->add_option("--keep-columns", arguments->keepColumns,
                       "the table's other columns to copy into\nevery record")
      ->delimiter(',')
      ->option_text("NAME[,NAME...]");
  auto delimiter = std::make_shared<std::string>(",");
  identify->add_option("--delimiter", *delimiter, "csv output: , (the default), ; or tab")
      ->check(CLI::IsMember({",", ";", "tab"}))
      ->option_text(",|;|tab");
  identify->add_flag("--bom", arguments->byteOrderMark,
                     "csv output: begin with the UTF-8 byte-order\nmark, for spreadsheets that need it");
  identify->footer(kIdentifyColumnsLegend);
  identify->callback([&command, identify, arguments, database, format, delimiter] {
    arguments->delimiterGiven = identify->count("--delimiter") > 0;
    arguments->csvDelimiter = *delimiter == "tab" ? '\t' : (*delimiter)[0];
    // `zytaxa --data-dir DIR identify ...` reads the databases from DIR too.
    if (arguments->dataDir.empty()) arguments->dataDir = inheritedDataDir(*identify);
    arguments->databaseNamed = identify->count("--db") > 0;
    arguments->databaseType = *database == "general" ? kGeneral : kClinical;
    arguments->format = *format == "json" ? ReportFormat::json : *format == "csv" ? ReportFormat::csv : ReportFormat::text;
    arguments->haveResults = !arguments->results.empty() || identify->get_option_group("isolate")->count("--results") > 0;
    arguments->haveInput = identify->get_option_group("isolate")->count("--input") > 0;
    command = [arguments] {
      std::ios::sync_with_stdio(false);
      arguments->inputFd = STDIN_FILENO;
      arguments->outputFd = STDOUT_FILENO;
      return runIdentify(*arguments, *std::cin.rdbuf(), std::cout, std::cerr);
    };
  });
}

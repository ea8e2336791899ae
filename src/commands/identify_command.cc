#include "text/paths.h"
#include "commands/identify_command.h"

#include <unistd.h>

#include "commands/command_error.h"
#include "commands/identify_batch.h"
#include "commands/interruption.h"
#include "commands/output_file.h"
#include "commands/source_matrix.h"
#include "commands/thread_count.h"
#include "database/matrix.h"
#include "text/file_reader.h"

namespace {

// The matrix the command names. --matrix DIR with only the general set of
// files in it takes that set unless --db is given; otherwise --db chooses.
// The catalogue's database is looked for as the dialogue looks for it.
MatrixSource matrixSource(const IdentifyArguments& arguments) {
  MatrixSource source{arguments.matrixDir, arguments.databaseType, arguments.dataDir};
  if (!source.directory.empty() && !arguments.databaseNamed) source.databaseType = setInDirectory(source.directory);
  return source;
}

int identifyOne(const IdentifyArguments& arguments, const ReportSource& source, std::ostream& out) {
  const Database& database = source.matrix->database;
  Results results;
  InputFault fault;
  bool taken = arguments.haveResults ? resultsFromLine(database, arguments.results, results, fault)
                                     : resultsFromList(database, arguments.tests, results, fault);
  if (!taken) fail(std::string(arguments.haveResults ? "--results" : "--tests") + ": " + fault.message, kExitUsage);
  IdentificationBasis basis = identificationBasis(database);
  IdentificationScratch scratch;
  IsolateRecord record;
  record.identification =
      identify(basis, results, arguments.strain, IdentificationSettings{arguments.minScore, arguments.nextTests}, scratch);
  std::string text;
  appendHeader(text, arguments.format);
  appendRecord(text, arguments.format, source, record);
  writeOutput(out, text, "the output");
  return kExitNormal;
}

int identifyTable(const IdentifyArguments& arguments, const ReportSource& source, std::ostream& out) {
  const bool fromStandardInput = arguments.input == "-";
  FileReader file = fromStandardInput ? FileReader(STDIN_FILENO) : FileReader(arguments.input);
  BatchSetup setup;
  setup.inputName = fromStandardInput ? "standard input" : arguments.input;
  CsvReader reader = openCsv(file);
  CsvRow header;
  const bool headerRead = readCsvRow(reader, header);
  if (file.error() != 0) fail(file.failure(setup.inputName), kExitUsage);
  if (!headerRead || isEmptyRow(header)) fail(setup.inputName + ", row 1: there is no header row", kExitUsage);
  setup.columnNames = header.cells;
  InputFault fault;
  if (!readHeaderRow(source.matrix->database, header, setup.columns, fault))
    fail(placedMessage(setup, 1, fault), kExitUsage);
  IdentificationBasis basis = identificationBasis(source.matrix->database);
  setup.source = &source;
  setup.basis = &basis;
  setup.settings = IdentificationSettings{arguments.minScore, arguments.nextTests};
  setup.format = arguments.format;
  setup.threads = threadCount(arguments.threads);

  std::string head;
  appendHeader(head, arguments.format);
  out << head;
  // Ctrl+C ends the rows read: the records of those are written whole.
  BatchOutcome outcome;
  {
    InterruptsHeld held;
    file.stopWhen(interrupted);
    outcome = identifyBatch(reader, setup, out);
    checkOutput(out, "the output");
  }
  if (file.error() != 0) fail(file.failure(setup.inputName));
  return outcome.rejected > 0 ? kExitFailed : kExitNormal;
}

}  // namespace

int runIdentify(const IdentifyArguments& arguments, std::ostream& out, std::ostream&) {
  SourceMatrix read;
  try {
    read = readSourceMatrix(matrixSource(arguments));
    checkPercentagesUsable(read.matrix, read.files);
  } catch (CommandError& error) {
    error.status = kExitUsage;  // the database: as the command line, nothing can be identified
    throw;
  }
  ReportSource source = reportSource(read.matrix, read.label);
  if (arguments.haveInput) return identifyTable(arguments, source, out);
  return identifyOne(arguments, source, out);
}

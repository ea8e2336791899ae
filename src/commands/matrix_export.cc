#include "commands/matrix_export.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "text/csv_writer.h"
#include "text/whole_file.h"
#include "text/cp437.h"
#include "text/data_error.h"

std::string matrixCsv(const Matrix& matrix) {
  const Database& database = matrix.database;
  std::string out;
  std::vector<std::string> row = {"species"};
  for (int j = 1; j <= database.testCount; ++j) row.push_back(cp437TextToUtf8(database.testNames[j]));
  appendCsvRow(out, row);
  for (int i = 1; i <= database.speciesCount; ++i) {
    row.assign(1, cp437TextToUtf8(matrix.speciesNames[i]));
    for (int j = 1; j <= database.testCount; ++j) row.push_back(std::to_string(database.percentPositive[i][j]));
    appendCsvRow(out, row);
  }
  return out;
}

int runMatrixExport(const MatrixExportArguments& arguments, std::ostream& out, std::ostream& errors) {
  Matrix matrix;
  try {
    matrix = readMatrix(matrixSourceFiles(arguments.source));
  } catch (const DataError& error) {
    errors << "zytaxa: " << error.detail << "\n";
    return kMatrixCommandFailed;
  }
  std::string table = matrixCsv(matrix);
  if (arguments.output.empty()) {
    return writeOutput(out, table, errors, "the table") ? 0 : kMatrixCommandFailed;
  }
  std::string failure;
  if (!writeWholeFile(arguments.output, table, failure)) {
    errors << "zytaxa: " << failure << "\n";
    return kMatrixCommandFailed;
  }
  return 0;
}

void addMatrixExportCommand(CLI::App& app, std::function<int()>& command) {
  auto arguments = std::make_shared<MatrixExportArguments>();
  CLI::App* exportCommand = matrixCommand(app)->add_subcommand("export", "write a matrix as a CSV table in UTF-8");
  std::function<void()> takeSource = addMatrixSourceOptions(*exportCommand, arguments->source);
  exportCommand->add_option("-o,--output", arguments->output, "write the table to FILE (default: standard\noutput)")
      ->option_text("FILE.csv");
  exportCommand->callback([&command, arguments, takeSource] {
    takeSource();
    command = [arguments] { return runMatrixExport(*arguments, std::cout, std::cerr); };
  });
}

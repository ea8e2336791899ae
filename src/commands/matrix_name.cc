/*
 * Turns command-line options into a matrix read from disk. addMatrixNameOptions ties the options
 * to a MatrixName, completeMatrixName settles it after parsing, and readNamedMatrix then finds and
 * reads the files. percentagesUsable is a separate step that the caller must run on the result,
 * since reading here does not test the range.
 */
#include "commands/matrix_name.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>

#include "database/data_error.h"
#include "database/data_location.h"

namespace {

constexpr int kClinical = 1;
constexpr int kGeneral = 2;

// Anything but "general" counts as clinical, the empty text included; the options' IsMember checks
// keep other spellings out.
int typeOf(const std::string& database) { return database == "general" ? kGeneral : kClinical; }

bool exists(const std::string& path) {
  // Any failure of stat counts as absent, so a path that may not be searched looks the same as a
  // missing one.
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// The set of files in the directory: the one --as names, else the only one
// there is.
MatrixFiles directoryFiles(const MatrixName& name) {
  // With --as nothing is looked up here; a missing file comes to light when the matrix is read.
  if (!name.as.empty()) return catalogueFiles(typeOf(name.as), name.directory);
  MatrixFiles clinical = catalogueFiles(kClinical, name.directory);
  MatrixFiles general = catalogueFiles(kGeneral, name.directory);
  // The species file alone stands for its set, so a directory lacking one of the other two files
  // still passes this choice.
  bool hasClinical = exists(clinical.speciesFile), hasGeneral = exists(general.speciesFile);
  if (hasClinical && hasGeneral)
    throw DataError{"Bad file name", name.directory + " holds the files of both databases: say which with --as clinical or --as general"};
  if (!hasClinical && !hasGeneral)
    throw DataError{"File not found", name.directory + " holds neither " + clinical.speciesFile + " nor " + general.speciesFile};
  return hasGeneral ? general : clinical;
}

}  // namespace

void addMatrixNameOptions(CLI::App& command, MatrixName& name) {
  CLI::Option* directory =
      command.add_option("DIR", name.directory, "a directory holding a matrix's three files")->option_text(" ");
  CLI::Option* as = command.add_option("--as", name.as, "which set of DIR's files: clinical or general")
                        ->check(CLI::IsMember({"clinical", "general"}))
                        ->option_text("clinical|general");
  CLI::Option* database = command.add_option("--db", name.database, "one of the catalogue's databases")
                              ->check(CLI::IsMember({"clinical", "general"}))
                              ->option_text("clinical|general");
  CLI::Option* dataDir =
      command.add_option("--data-dir", name.dataDir, "where --db looks first (default: as the\ndialogue looks)")
          ->option_text("DIR");
  // DIR and --db shut each other out. As --as needs DIR and --data-dir needs --db, those two
  // cannot be given together either.
  directory->excludes(database);
  as->needs(directory);
  dataDir->needs(database);
}

void completeMatrixName(const CLI::App& command, MatrixName& name) {
  if (name.directory.empty() && name.database.empty()) throw CLI::RequiredError("DIR or --db");
  // `zytaxa --data-dir DIR matrix ... --db NAME` looks in DIR too.
  const CLI::App* program = &command;
  while (program->get_parent() != nullptr) program = program->get_parent();
  const CLI::Option* programDataDir = program->get_option_no_throw("--data-dir");
  // The command's own --data-dir wins. The program's is taken when it was really given, which
  // count() tells, and the pointer is null when the program has no such option.
  if (name.dataDir.empty() && programDataDir != nullptr && programDataDir->count() > 0)
    name.dataDir = programDataDir->as<std::string>();
}

NamedMatrix readNamedMatrix(const MatrixName& name) {
  NamedMatrix named;
  if (!name.directory.empty()) {
    named.files = directoryFiles(name);
    named.label = name.directory;
  } else {
    // Made with an empty directory to get the names to search for; the paths to read are built
    // again once the directory is found.
    MatrixFiles names = catalogueFiles(typeOf(name.database), "");
    std::string directory = locateData(DataSearch{name.dataDir, "", runningExecutablePath()},
                                       {names.speciesFile, names.testFile, names.percentFile});
    named.files = catalogueFiles(typeOf(name.database), directory);
    named.label = name.database;
  }
  named.matrix = readMatrix(named.files);
  return named;
}

bool percentagesUsable(const Matrix& matrix, const MatrixFiles& files, std::ostream& errors) {
  const Database& database = matrix.database;
  for (int i = 1; i <= database.speciesCount; ++i) {
    for (int j = 1; j <= database.testCount; ++j) {
      int p = database.percentPositive[i][j];
      // Both ends are allowed: 0 and 100 pass, -1 and 101 do not. The first value outside ends the
      // scan, so one message is written at most.
      if (p >= 0 && p <= 100) continue;
      errors << "zytaxa: " << files.percentFile << ": species " << i << " (" << matrix.speciesNames[i]
             << "), test " << j << " (" << database.testNames[j] << "): " << p << " is not a percentage from 0 to 100\n";
      return false;
    }
  }
  return true;
}

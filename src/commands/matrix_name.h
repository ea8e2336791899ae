// How the matrix commands are told which matrix to read: a directory
// holding one, or one of the catalogue's databases, looked up as the
// dialogue looks them up.
#pragma once

#include <ostream>
#include <string>

#include "database/matrix.h"

namespace CLI {
class App;
}

struct MatrixName {
  std::string directory;  // DIR: a directory holding a matrix's three files
  std::string as;         // --as clinical|general: which set of files of DIR; empty: the one there is
  std::string database;   // --db clinical|general
  std::string dataDir;    // --data-dir: where --db looks first
};

// Adds DIR, --as, --db and --data-dir to a command.
void addMatrixNameOptions(CLI::App& command, MatrixName& name);
// For the command's callback: DIR or --db must be given (a CLI11 error
// otherwise), and --db looks in the program's own --data-dir when the
// command has none.
void completeMatrixName(const CLI::App& command, MatrixName& name);

struct NamedMatrix {
  MatrixFiles files;
  Matrix matrix;
  std::string label;  // "clinical", "general" or the directory
};

// Reads the named matrix. Throws DataError, whose detail names the file and
// what is wrong with it.
NamedMatrix readNamedMatrix(const MatrixName& name);

// Every percentage must lie within 0 to 100, as the scoring takes it; false,
// with a message naming the first that does not, otherwise.
bool percentagesUsable(const Matrix& matrix, const MatrixFiles& files, std::ostream& errors);

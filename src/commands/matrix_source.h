// Naming a matrix on the command line of the matrix commands: a directory
// and the set of files in it (DIR [--as clinical|general]), or the
// catalogue's database found where the dialogue finds it (--db clinical|general
// [--data-dir DIR]); and the `matrix` command they all stand under.
#pragma once

#include <functional>
#include <string>

#include "database/matrix.h"

namespace CLI {
class App;
}

// Exit statuses of the matrix commands besides 0, done, and 2, a
// command-line error: the table, the matrix or its files would not do.
constexpr int kMatrixCommandFailed = 1;
// A command-line error found once the matrix is read (a test it lacks).
constexpr int kMatrixCommandLine = 2;

struct MatrixSource {
  std::string directory;  // DIR; empty: the catalogue's database (--db)
  int databaseType = 1;   // the set of files, --as or --db: 1 clinical, 2 general
  std::string dataDir;    // --data-dir, with --db; empty: looked up as the dialogue does
};

// The `matrix` command, added to the program's command line the first time
// a matrix command asks for it.
CLI::App* matrixCommand(CLI::App& app);

// Adds DIR, --as, --db and --data-dir to a matrix command. The function
// returned fills in `source` and is called first by the command's callback;
// it throws a CLI::ParseError when neither DIR nor --db is given. --as goes
// with DIR and --data-dir with --db; `zytaxa --data-dir DIR matrix ...`
// serves too.
std::function<void()> addMatrixSourceOptions(CLI::App& command, MatrixSource& source);

// The program's own --data-dir (`zytaxa --data-dir DIR command ...`), as
// given above `command`; empty when it is not.
std::string inheritedDataDir(const CLI::App& command);

// The three files of the matrix. Throws DataError when --db names a
// database that is found nowhere.
MatrixFiles matrixSourceFiles(const MatrixSource& source);

// "clinical" or "general".
const char* databaseTypeName(int databaseType);

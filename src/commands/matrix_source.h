// Naming a matrix for the matrix commands: a directory and the set of files
// in it (DIR [--as clinical|general]), or the catalogue's database found
// where the dialogue finds it (--db clinical|general [--data-dir DIR]).
#pragma once

#include <string>

#include "database/matrix.h"
#include "text/exit_status.h"

// The matrix commands' statuses besides 0: the table, the matrix or its
// files would not do; a command-line fault found once the matrix is read.
constexpr int kMatrixCommandFailed = kExitFailed;
constexpr int kMatrixCommandLine = kExitUsage;

struct MatrixSource {
  std::string directory;  // DIR; empty: the catalogue's database (--db)
  int databaseType = 1;   // the set of files, --as or --db: 1 clinical, 2 general
  std::string dataDir;    // --data-dir, with --db; empty: looked up as the dialogue does
};

// The set of files a directory named without --as or --db is read as: the
// general one when it holds only the general files, else the clinical one.
int setInDirectory(const std::string& directory);

// The three files of the matrix. Throws DataError when --db names a
// database that is found nowhere.
MatrixFiles matrixSourceFiles(const MatrixSource& source);

// "clinical" or "general".
const char* databaseTypeName(int databaseType);

// A whole matrix read from its three data files, of any size, with its
// species names: what the commands identify against and check.
#pragma once

#include <string>
#include <vector>

#include "database/database.h"

// The paths of a matrix's three files.
struct MatrixFiles {
  std::string speciesFile;
  std::string testFile;
  std::string percentFile;
};

struct Matrix {
  Database database;
  std::vector<std::string> speciesNames;  // 1-based
};

// The files of catalogue entry databaseType (1 clinical, 2 general) in a
// directory (empty: the current directory).
MatrixFiles catalogueFiles(int databaseType, const std::string& directory);

// How many items a data file holds, empty items at its end not counted (a
// blank last line is no name).
int countItems(const std::string& path);

// Reads a matrix, its sizes counted from the species-name and test-name
// files; the percentage file must hold exactly one whole number per species
// and test. Throws DataError.
Matrix readMatrix(const MatrixFiles& files);

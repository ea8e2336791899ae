// The matrix a command names, read: its files, its names in UTF-8 for
// output, the label it goes by; and the check that its percentages suit the
// scoring.
#pragma once

#include <ostream>
#include <string>

#include "commands/matrix_source.h"
#include "database/matrix.h"

struct SourceMatrix {
  MatrixFiles files;
  Matrix matrix;      // names in UTF-8
  std::string label;  // "clinical", "general" or the directory
};

// False, with a message on `errors` naming the file and what is wrong with
// it, when the matrix cannot be read.
bool readSourceMatrix(const MatrixSource& source, SourceMatrix& read, std::ostream& errors);

// "Matrix LABEL: N species, M tests", the first words of a report on it.
std::string matrixHeading(const std::string& label, const Database& database);

// Every percentage must lie within 0 to 100, as the scoring takes it; false,
// with a message naming the first that does not, otherwise.
bool percentagesUsable(const Matrix& matrix, const MatrixFiles& files, std::ostream& errors);

#include "commands/source_matrix.h"

#include "text/data_error.h"
#include "database/matrix_rules.h"

bool readSourceMatrix(const MatrixSource& source, SourceMatrix& read, std::ostream& errors) {
  try {
    read.files = matrixSourceFiles(source);
    read.matrix = readMatrix(read.files);
  } catch (const DataError& error) {
    errors << "zytaxa: " << error.detail << "\n";
    return false;
  }
  namesToUtf8(read.matrix);
  read.label = source.directory.empty() ? databaseTypeName(source.databaseType) : source.directory;
  return true;
}

std::string matrixHeading(const std::string& label, const Database& database) {
  return "Matrix " + label + ": " + std::to_string(database.speciesCount) + " species, " +
         std::to_string(database.testCount) + (database.testCount == 1 ? " test" : " tests");
}

bool percentagesUsable(const Matrix& matrix, const MatrixFiles& files, std::ostream& errors) {
  const Database& database = matrix.database;
  for (int i = 1; i <= database.speciesCount; ++i) {
    for (int j = 1; j <= database.testCount; ++j) {
      int p = database.percentPositive[i][j];
      if (percentStanding(p) != PercentStanding::outside) continue;
      errors << "zytaxa: " << files.percentFile << ": species " << i << " (" << matrix.speciesNames[i]
             << "), test " << j << " (" << database.testNames[j] << "): " << p << " is not a percentage from 0 to 100\n";
      return false;
    }
  }
  return true;
}

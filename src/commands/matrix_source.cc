#include "commands/matrix_source.h"

#include "text/paths.h"

namespace {

constexpr int kClinical = 1;
constexpr int kGeneral = 2;

}  // namespace

const char* databaseTypeName(int databaseType) { return databaseType == kGeneral ? "general" : "clinical"; }

int setInDirectory(const std::string& directory) {
  const bool clinical = pathExists(catalogueFiles(kClinical, directory).speciesFile);
  const bool general = pathExists(catalogueFiles(kGeneral, directory).speciesFile);
  return general && !clinical ? kGeneral : kClinical;
}

MatrixFiles matrixSourceFiles(const MatrixSource& source) {
  if (!source.directory.empty()) return catalogueFiles(source.databaseType, source.directory);
  return catalogueFiles(source.databaseType, catalogueDirectory(source.databaseType, source.dataDir));
}

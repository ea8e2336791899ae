#include "commands/matrix_source.h"

#include <sys/stat.h>

namespace {

constexpr int kClinical = 1;
constexpr int kGeneral = 2;

bool exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

}  // namespace

const char* databaseTypeName(int databaseType) { return databaseType == kGeneral ? "general" : "clinical"; }

int setInDirectory(const std::string& directory) {
  const bool clinical = exists(catalogueFiles(kClinical, directory).speciesFile);
  const bool general = exists(catalogueFiles(kGeneral, directory).speciesFile);
  return general && !clinical ? kGeneral : kClinical;
}

MatrixFiles matrixSourceFiles(const MatrixSource& source) {
  if (!source.directory.empty()) return catalogueFiles(source.databaseType, source.directory);
  return catalogueFiles(source.databaseType, catalogueDirectory(source.databaseType, source.dataDir));
}

#include "server/served_database.h"

#include <sys/stat.h>

#include "base/fault.h"
#include "service/matrix_choice.h"

namespace zytaxa {

namespace {

bool isFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// The last part of a directory's path, trailing slashes ignored.
std::string folderName(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  std::size_t slash = directory.rfind('/');
  std::string name = slash == std::string::npos ? directory : directory.substr(slash + 1);
  return name.empty() || name == "." || name == ".." ? "matrix" : name;
}

std::string unusedId(const ServedCatalogue& catalogue, const std::string& wanted) {
  std::string id = wanted;
  for (int n = 2; catalogue.find(id) != nullptr; ++n) id = wanted + "-" + std::to_string(n);
  return id;
}

}  // namespace

const ServedDatabase* ServedCatalogue::find(const std::string& id) const {
  for (const auto& database : databases)
    if (database->id == id) return database.get();
  return nullptr;
}

std::unique_ptr<ServedDatabase> loadServedDatabase(const std::string& id, const std::string& directory, MatrixSet set) {
  auto served = std::make_unique<ServedDatabase>();
  served->id = id;
  served->source = directory.empty() ? "." : directory;
  served->set = set;
  served->matrix = readSetIn(set, directory, id).matrix;
  served->lookup.emplace(served->matrix);
  served->report = reportSource(served->matrix, id);
  served->basis = identificationBasis(served->matrix.database, &served->matrix.estimated);
  return served;
}

ServedCatalogue loadServedCatalogue(const ServedSources& sources) {
  ServedCatalogue catalogue;
  for (MatrixSet set : {MatrixSet::clinical, MatrixSet::general}) {
    std::string directory;
    try {
      directory = chosenDirectory(MatrixChoice{set, "", sources.dataDir});
    } catch (const Fault&) {
      if (!sources.dataDir.empty() || sources.matrixDirs.empty()) throw;
      continue;  // only the matrices named are served
    }
    catalogue.databases.push_back(loadServedDatabase(setName(set), directory, set));
  }
  for (const std::string& directory : sources.matrixDirs) {
    bool clinical = isFile(catalogueFiles(MatrixSet::clinical, directory).speciesFile);
    bool general = isFile(catalogueFiles(MatrixSet::general, directory).speciesFile);
    std::string name = folderName(directory);
    if (clinical && general) {
      for (MatrixSet set : {MatrixSet::clinical, MatrixSet::general})
        catalogue.databases.push_back(
            loadServedDatabase(unusedId(catalogue, name + "-" + setName(set)), directory, set));
    } else {
      // With neither set, reading the clinical one says which file is missing.
      catalogue.databases.push_back(
          loadServedDatabase(unusedId(catalogue, name), directory, setInDirectory(directory)));
    }
  }
  return catalogue;
}

const std::string& testFullName(const ServedDatabase& database, int test) {
  return testFullName(database.matrix, test);
}

}  // namespace zytaxa

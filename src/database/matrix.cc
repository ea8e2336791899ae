#include "database/matrix.h"

#include "database/built_in_items.h"
#include "database/catalogue.h"
#include "database/data_location.h"
#include "text/cp437.h"
#include "database/item_reader.h"
#include "database/loader.h"
#include "database/test_full_names.h"
#include "text/paths.h"

namespace {

// Channels that are closed however the reading ends.
struct OpenChannels {
  ItemChannels channels;
  OpenChannels() = default;
  OpenChannels(const OpenChannels&) = delete;
  OpenChannels& operator=(const OpenChannels&) = delete;
  ~OpenChannels() { closeAllInputs(channels); }
};

// The items of a file that stands open on a channel, up to its end.
std::vector<PlacedItem> readAllItems(ItemChannels& channels, int channel) {
  std::vector<PlacedItem> items;
  while (moreItems(channels, channel)) {
    PlacedItem& item = items.emplace_back();
    item.line = itemLine(channels, channel);
    readTextInto(channels, channel, item.text);
  }
  while (!items.empty() && items.back().text.empty()) items.pop_back();
  return items;
}

std::vector<PlacedItem> readAllItems(const std::string& path, int channel) {
  OpenChannels open;
  openInput(open.channels, path, channel);
  return readAllItems(open.channels, channel);
}


}  // namespace

MatrixFiles catalogueFiles(int databaseType, const std::string& directory) {
  BuiltInItems builtIn;
  restoreBuiltIn(builtIn, kCatalogueLine);
  CatalogueEntry entry = catalogueEntry(builtIn, databaseType);
  return MatrixFiles{pathIn(directory, entry.speciesFile), pathIn(directory, entry.testFile),
                     pathIn(directory, entry.percentFile)};
}

std::string catalogueDirectory(int databaseType, const std::string& namedDirectory) {
  MatrixFiles names = catalogueFiles(databaseType, "");
  return locateData(DataSearch{namedDirectory, "", runningExecutablePath()},
                    {names.speciesFile, names.testFile, names.percentFile});
}

int countItems(const std::string& path) { return static_cast<int>(readAllItems(path, kSpeciesChannel).size()); }

std::vector<PlacedItem> readPlacedItems(const std::string& path) { return readAllItems(path, kSpeciesChannel); }

std::vector<NumericItem> readNumericItems(const std::string& path) {
  OpenChannels open;
  openInput(open.channels, path, kPercentChannel);
  std::vector<NumericItem> items;
  while (moreItems(open.channels, kPercentChannel)) items.push_back(readNumericItem(open.channels, kPercentChannel));
  return items;
}

Matrix readMatrix(const MatrixFiles& files) {
  Matrix matrix;
  std::vector<PlacedItem> names = readAllItems(files.speciesFile, kSpeciesChannel);
  std::vector<PlacedItem> tests = readAllItems(files.testFile, kTestChannel);
  matrix.speciesNames.reserve(names.size() + 1);
  matrix.speciesNames.emplace_back();
  for (PlacedItem& name : names) matrix.speciesNames.push_back(std::move(name.text));

  OpenChannels open;
  ItemChannels& channels = open.channels;
  openInput(channels, files.percentFile, kPercentChannel);
  Database& database = matrix.database;
  database.speciesFile = files.speciesFile;
  sizeDatabase(database, static_cast<int>(names.size()), static_cast<int>(tests.size()));
  for (int j = 1; j <= database.testCount; ++j) database.testNames[static_cast<size_t>(j)] = std::move(tests[static_cast<size_t>(j) - 1].text);
  std::string needed = std::to_string(database.speciesCount) + " species x " + std::to_string(database.testCount) + " tests";
  try {
    readPercentages(channels, database);
  } catch (DataError& error) {
    error.detail += " (" + files.percentFile + " needs one value for each of " + needed + ")";
    throw;
  }
  if (moreItems(channels, kPercentChannel)) {
    throw DataError{"Type mismatch", files.percentFile + " holds more values than " + needed, FailingStep::tooManyValues};
  }
  std::string sideFile = testFullNamesFile(files.testFile);
  if (!sideFile.empty() && pathExists(sideFile)) {
    matrix.testFullNames = readTestFullNames(sideFile, database.testNames, database.testCount);
  } else {
    matrix.testFullNames.assign(static_cast<size_t>(database.testCount) + 1, "");
  }
  return matrix;
}

void namesToUtf8(Matrix& matrix) {
  for (std::string& name : matrix.speciesNames) name = cp437TextToUtf8(name);
  for (int j = 1; j <= matrix.database.testCount; ++j)
    matrix.database.testNames[j] = cp437TextToUtf8(matrix.database.testNames[j]);
  for (std::string& name : matrix.testFullNames) name = cp437TextToUtf8(name);
}

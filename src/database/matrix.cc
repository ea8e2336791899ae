#include "database/matrix.h"

#include <sys/stat.h>

#include <cstdint>

#include "base/fault.h"
#include "database/built_in_items.h"
#include "database/catalogue.h"
#include "database/data_location.h"
#include "database/item_reader.h"
#include "database/loader.h"
#include "database/manifest.h"
#include "database/opened_set.h"
#include "database/test_full_names.h"
#include "text/cp437.h"
#include "text/paths.h"

namespace zytaxa {

namespace {

// Channels that are closed however the reading ends.
struct OpenChannels {
  ItemChannels channels;
  OpenChannels() = default;
  OpenChannels(const OpenChannels&) = delete;
  OpenChannels& operator=(const OpenChannels&) = delete;
  ~OpenChannels() { closeAllInputs(channels); }
};

// The items of a file that stands open on a channel, up to its end; empty
// items are held only once an item with text follows them, so that a file of
// empty lines takes no memory. More than `limit` items with text is refused
// as soon as the first too many is read, naming `what` the items are.
std::vector<PlacedItem> readAllItems(ItemChannels& channels, int channel, const std::string& path, std::size_t limit,
                                     const char* what) {
  std::vector<PlacedItem> items;
  std::vector<long> emptyLines;  // the empty items since the last one with text
  PlacedItem item;
  while (moreItems(channels, channel)) {
    item.line = itemLine(channels, channel);
    readTextInto(channels, channel, item.text);
    if (item.text.empty()) {
      if (emptyLines.size() < limit) emptyLines.push_back(item.line);
      continue;
    }
    if (items.size() + emptyLines.size() >= limit) {
      throw Fault{"Subscript out of range",
                  path + " holds more than " + std::to_string(limit) + " " + what +
                      ", the most a matrix may have (line " + std::to_string(item.line) + ")",
                  FailingStep::matrixTooLarge};
    }
    for (long line : emptyLines) items.push_back(PlacedItem{"", line});
    emptyLines.clear();
    items.push_back(std::move(item));
    item = PlacedItem{};
  }
  return items;
}

std::vector<PlacedItem> readAllItems(const SetFile& file, int channel, std::size_t limit, const char* what) {
  OpenChannels open;
  openInputFrom(open.channels, file.fd, file.error, file.path, channel);
  return readAllItems(open.channels, channel, file.path, limit, what);
}

// The most values a file of this many bytes can hold: every value but the
// last takes a digit and a separator.
std::uintmax_t valuesRoom(const SetFile& file) {
  struct stat status {};
  if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return UINTMAX_MAX;
  return (static_cast<std::uintmax_t>(status.st_size) + 1) / 2;
}

int countOpenItems(ItemChannels& channels) {
  long count = 0, withText = 0;
  std::string text;
  while (moreItems(channels, kSpeciesChannel)) {
    readTextInto(channels, kSpeciesChannel, text);
    ++count;
    if (!text.empty()) withText = count;
    if (withText > kMatrixMaxSpecies) break;  // past every limit: the exact count does not matter
  }
  return static_cast<int>(withText);
}

}  // namespace

MatrixFiles catalogueFiles(MatrixSet set, const std::string& directory) {
  BuiltInItems builtIn;
  restoreBuiltIn(builtIn, kCatalogueLine);
  CatalogueEntry entry = catalogueEntry(builtIn, set);
  return MatrixFiles{pathIn(directory, entry.speciesFile), pathIn(directory, entry.testFile),
                     pathIn(directory, entry.percentFile)};
}

std::string catalogueDirectory(MatrixSet set, const std::string& namedDirectory) {
  MatrixFiles names = catalogueFiles(set, "");
  return locateData(DataSearch{namedDirectory, "", runningExecutablePath()},
                    {names.speciesFile, names.testFile, names.percentFile});
}

int countItems(const std::string& path) {
  OpenChannels open;
  openInput(open.channels, path, kSpeciesChannel);
  return countOpenItems(open.channels);
}

int countItems(const SetFile& file) {
  OpenChannels open;
  openInputFrom(open.channels, file.fd, file.error, file.path, kSpeciesChannel);
  return countOpenItems(open.channels);
}

std::vector<PlacedItem> readPlacedItems(const std::string& path) {
  OpenChannels open;
  openInput(open.channels, path, kSpeciesChannel);
  return readAllItems(open.channels, kSpeciesChannel, path, kMatrixMaxSpecies, "names");
}

std::vector<PlacedItem> readPlacedItems(const SetFile& file) {
  return readAllItems(file, kSpeciesChannel, kMatrixMaxSpecies, "names");
}

void forEachNumericItem(const SetFile& file, const std::function<void(const NumericItem&)>& each) {
  OpenChannels open;
  openInputFrom(open.channels, file.fd, file.error, file.path, kPercentChannel);
  while (moreItems(open.channels, kPercentChannel)) each(readNumericItem(open.channels, kPercentChannel));
}

Matrix readMatrix(const MatrixFiles& files) {
  // A set with a manifest is read only when it is the set the manifest was
  // written with: never a mix of two versions.
  const OpenedSet set = openOneVersion(files);
  verifyManifest(set);
  return readMatrix(set);
}

Matrix readMatrix(const OpenedSet& set) {
  const MatrixFiles& files = set.files();
  const SetFile &speciesFile = set.dataFile(0), &testFile = set.dataFile(1), &percentFile = set.dataFile(2);
  Matrix matrix;
  std::vector<PlacedItem> names = readAllItems(speciesFile, kSpeciesChannel, kMatrixMaxSpecies, "species");
  std::vector<PlacedItem> tests = readAllItems(testFile, kTestChannel, kMatrixMaxTests, "tests");
  // The cells are allocated only for a claim the values file can fill.
  const std::uintmax_t cells = static_cast<std::uintmax_t>(names.size()) * tests.size();
  if (const std::uintmax_t room = valuesRoom(percentFile); cells > room) {
    throw Fault{"Input past end of file",
                files.speciesFile + " and " + files.testFile + " name " + std::to_string(names.size()) + " species x " +
                    std::to_string(tests.size()) + " tests, " + std::to_string(cells) + " values, but " +
                    files.percentFile + " can hold at most " + std::to_string(room),
                FailingStep::valuesCannotFill};
  }
  matrix.speciesNames.reserve(names.size() + 1);
  matrix.speciesNames.emplace_back();
  for (PlacedItem& name : names) matrix.speciesNames.push_back(std::move(name.text));

  OpenChannels open;
  ItemChannels& channels = open.channels;
  openInputFrom(channels, percentFile.fd, percentFile.error, percentFile.path, kPercentChannel);
  Database& database = matrix.database;
  database.speciesFile = files.speciesFile;
  sizeDatabase(database, static_cast<int>(names.size()), static_cast<int>(tests.size()));
  for (int j = 1; j <= database.testCount; ++j)
    database.testNames[static_cast<size_t>(j)] = std::move(tests[static_cast<size_t>(j) - 1].text);
  std::string needed =
      std::to_string(database.speciesCount) + " species x " + std::to_string(database.testCount) + " tests";
  try {
    readPercentages(channels, database);
  } catch (Fault& error) {
    error.detail += " (" + files.percentFile + " needs one value for each of " + needed + ")";
    throw;
  }
  if (moreItems(channels, kPercentChannel)) {
    throw Fault{"Type mismatch", files.percentFile + " holds more values than " + needed, FailingStep::tooManyValues};
  }
  if (const SetFile& side = set.fullNames(); !side.path.empty() && !side.missing()) {
    matrix.testFullNames = readTestFullNames(side, database.testNames, database.testCount);
  } else {
    matrix.testFullNames.assign(static_cast<size_t>(database.testCount) + 1, "");
  }
  if (const SetFile& namesFile = set.speciesNames(); !namesFile.path.empty() && !namesFile.missing()) {
    matrix.speciesNaming = readSpeciesNames(namesFile.path, matrix.speciesNames, database.speciesCount, namesFile.fd);
  } else {
    matrix.speciesNaming.assign(static_cast<size_t>(database.speciesCount) + 1, SpeciesNaming{});
  }
  if (const SetFile& estimates = set.estimates(); !estimates.path.empty() && !estimates.missing()) {
    matrix.estimated = readEstimatedCells(estimates.path, database, matrix.speciesNames, estimates.fd);
  }
  return matrix;
}

const std::string& testFullName(const Matrix& matrix, int test) {
  const auto at = static_cast<std::size_t>(test);
  if (at < matrix.testFullNames.size() && !matrix.testFullNames[at].empty()) return matrix.testFullNames[at];
  return matrix.database.testNames[at];
}

const std::string& currentSpeciesName(const Matrix& matrix, int species) {
  const std::size_t at = static_cast<std::size_t>(species);
  if (at < matrix.speciesNaming.size() && !matrix.speciesNaming[at].currentName.empty())
    return matrix.speciesNaming[at].currentName;
  return matrix.speciesNames[at];
}

const std::vector<std::string>& speciesNotes(const Matrix& matrix, int species) {
  static const std::vector<std::string> kNone;
  const std::size_t at = static_cast<std::size_t>(species);
  return at < matrix.speciesNaming.size() ? matrix.speciesNaming[at].notes : kNone;
}

void namesToUtf8(Matrix& matrix) {
  for (std::string& name : matrix.speciesNames) name = cp437TextToUtf8(name);
  for (int j = 1; j <= matrix.database.testCount; ++j)
    matrix.database.testNames[j] = cp437TextToUtf8(matrix.database.testNames[j]);
  for (std::string& name : matrix.testFullNames) name = cp437TextToUtf8(name);
}

}  // namespace zytaxa

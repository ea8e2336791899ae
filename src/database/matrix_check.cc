#include "database/matrix_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "base/fault.h"
#include "database/estimated_cells.h"
#include "database/folder_exchange.h"
#include "database/item_reader.h"
#include "database/manifest.h"
#include "database/matrix.h"
#include "database/matrix_rules.h"
#include "database/opened_set.h"
#include "database/species_names.h"
#include "database/test_full_names.h"
#include "text/file_reader.h"
#include "text/number_text.h"
#include "text/paths.h"
#include "text/quoted.h"

namespace zytaxa {

namespace {

struct Checker {
  MatrixCheck& check;
  void add(bool fault, const std::string& file, long line, long item, std::string about, std::string text) {
    if (check.findings.size() >= kMaxCheckFindings) {
      ++(fault ? check.faultsLeftOut : check.warningsLeftOut);
      return;
    }
    check.findings.push_back(CheckFinding{fault, file, line, item, std::move(about), std::move(text)});
  }
};

// What the item reader makes of the bytes themselves, which no item shows:
// byte-order marks, NUL bytes, lines that end with a line feed alone, and
// the end-of-file mark. Lines are counted as the reader counts them, at each
// line feed.
void checkBytes(Checker& checker, const std::string& path, const std::string& bytes) {
  const std::string mark(kByteOrderMark);
  long line = 1, nulCount = 0, nulLine = 0, bareLineFeeds = 0, bareLine = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    char c = bytes[at];
    if (c == kEndOfFileMark) {
      if (at + 1 < bytes.size())
        checker.add(false, path, line, 0, "", "the byte 26 ends the file for the reader: nothing after it is read");
      break;
    }
    if (bytes.compare(at, mark.size(), mark) == 0) {
      if (at == 0) {
        checker.add(false, path, line, 0, "",
                    "a UTF-8 byte-order mark, which the reader skips (the program's own files have none)");
      } else {
        checker.add(true, path, line, 0, "",
                    "a UTF-8 byte-order mark inside the file: its bytes become part of an item");
      }
    }
    if (c == '\0' && nulCount++ == 0) nulLine = line;
    if (c == '\n') {
      if ((at == 0 || bytes[at - 1] != '\r') && bareLineFeeds++ == 0) bareLine = line;
      ++line;
    }
  }
  if (nulCount > 0)
    checker.add(
        false, path, nulLine, 0, "",
        std::to_string(nulCount) + " NUL byte(s) from this line on, which the reader drops (is the file UTF-16?)");
  if (bareLineFeeds > 0)
    checker.add(true, path, bareLine, 0, "",
                "this line and " + std::to_string(bareLineFeeds - 1) +
                    " more end with a line feed alone: the reader runs such lines together; lines end with CR LF");
}

// The number of each item within its line, from 1, as a person finds it
// in an editor.
template <typename Item>
std::vector<long> itemsWithinLines(const std::vector<Item>& items) {
  std::vector<long> within(items.size());
  long line = -1, count = 0;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].line != line) {
      line = items[k].line;
      count = 0;
    }
    within[k] = ++count;
  }
  return within;
}

// The names of one file, read as the dialogue reads them. A file that
// cannot be read, or holds no name, is a fault; `usable` tells whether the
// names can be counted on.
std::vector<PlacedItem> readNames(Checker& checker, const SetFile& file, const char* what, bool& usable) {
  const std::string& path = file.path;
  std::vector<PlacedItem> items;
  try {
    items = readPlacedItems(file);
  } catch (const Fault& error) {
    checker.add(true, path, 0, 0, "", error.detail + " (" + error.message + ")");
    usable = false;
    return {};
  }
  if (items.empty()) {
    checker.add(true, path, 0, 0, "", std::string("the file holds no ") + what + " name");
    usable = false;
  }
  return items;
}

void checkNames(Checker& checker, const std::string& path, const std::vector<PlacedItem>& items, bool species) {
  std::vector<std::string> names;
  for (const PlacedItem& item : items) names.push_back(item.text);
  std::vector<MatrixFinding> findings;
  const std::vector<long> within = itemsWithinLines(items);
  auto place = [&](int k) {
    const std::size_t at = static_cast<std::size_t>(k);
    return "line " + std::to_string(items[at].line) + (within[at] > 1 ? ", item " + std::to_string(within[at]) : "");
  };
  if (species) {
    checkSpeciesNames(names, place, findings);
  } else {
    checkTestNames(names, place, findings);
  }
  for (const MatrixFinding& finding : findings) {
    const std::size_t k = static_cast<std::size_t>(finding.item);
    checker.add(finding.fault, path, items[k].line, within[k], "", finding.text);
  }
}

std::string speciesAbout(const std::vector<PlacedItem>& species, int i) {
  std::string about = "species " + std::to_string(i);
  if (i <= static_cast<int>(species.size())) about += " " + shownName(species[static_cast<std::size_t>(i - 1)].text);
  return about;
}

std::string testAbout(const std::vector<PlacedItem>& tests, int j) {
  std::string about = "test " + std::to_string(j);
  if (j <= static_cast<int>(tests.size())) about += " " + shownName(tests[static_cast<std::size_t>(j - 1)].text);
  return about;
}

// One percentage item: what the dialogue's read of it does, then its range.
// Returns its value when it has one the dialogue takes.
bool checkValue(Checker& checker, const std::string& path, const NumericItem& item, long k, const std::string& about,
                int& value) {
  const std::string shown = quotedValue(item.characters);
  try {
    value = wholeIntegerOf(item, path);
  } catch (const Fault& error) {
    const char* why = error.message == "Overflow" ? " is beyond a 16-bit integer" : " is not wholly a number";
    checker.add(true, path, item.line, k, about, shown + why + ": the dialogue stops with " + error.message);
    return false;
  }
  if (static_cast<long double>(value) != scanNumber(item.characters).value)
    checker.add(false, path, item.line, k, about,
                shown + " is not a whole number: it is read as " + std::to_string(value));
  if (percentStanding(value) == PercentStanding::outside) {
    checker.add(true, path, item.line, k, about,
                std::to_string(value) +
                    " is not a percentage from 0 to 100: the dialogue stops with Illegal function "
                    "call when the test is entered");
    return false;
  }
  return true;
}

// The percentages; their count and lines are checked against the names
// only when both name files could be read.
void checkValues(Checker& checker, const SetFile& file, const std::vector<PlacedItem>& species,
                 const std::vector<PlacedItem>& tests, bool namesUsable) {
  const std::string& path = file.path;
  const long testCount = static_cast<long>(tests.size());
  const long needed = static_cast<long>(species.size()) * testCount;
  std::map<long, long> valuesOnLine;                  // line: values that begin on it
  std::map<int, std::string> extremes;                // species: its 0 and 100 values
  std::map<int, std::pair<long, long>> firstExtreme;  // species: the item within its line, and the line, of its first
  // The values are looked at one by one as they are read, so that the
  // check takes no memory for them.
  long k = 0, lastLine = 1, neededLine = 0, neededWithin = 0;
  auto each = [&](const NumericItem& item) {
    const long within = ++valuesOnLine[item.line];  // the item's number within its line
    lastLine = item.line;
    if (k == needed) neededLine = item.line, neededWithin = within;
    std::string about;
    int i = 0, j = 0;
    if (namesUsable && k < needed) {
      i = static_cast<int>(k / testCount) + 1;
      j = static_cast<int>(k % testCount) + 1;
      about = speciesAbout(species, i) + ", " + testAbout(tests, j);
    }
    int value = 0;
    ++k;
    if (!checkValue(checker, path, item, within, about, value) || i == 0) return;
    if (percentStanding(value) != PercentStanding::extreme) return;
    std::string& list = extremes[i];
    if (list.empty()) firstExtreme[i] = {within, item.line};
    list += (list.empty() ? "" : ", ") + std::to_string(value) + " in " + testAbout(tests, j);
  };
  MatrixCheck& check = checker.check;
  const std::size_t findingsBefore = check.findings.size();
  const int faultsBefore = check.faultsLeftOut, warningsBefore = check.warningsLeftOut;
  try {
    forEachNumericItem(file, each);
  } catch (const Fault& error) {
    // A file the reader cannot read to its end is told by that alone.
    check.findings.resize(findingsBefore);
    check.faultsLeftOut = faultsBefore;
    check.warningsLeftOut = warningsBefore;
    checker.add(true, path, 0, 0, "", error.detail + " (" + error.message + ")");
    return;
  }
  const long valueCount = k;
  check.valueCount = valueCount;
  for (const auto& [i, list] : extremes) {
    checker.add(false, path, firstExtreme[i].second, firstExtreme[i].first, speciesAbout(species, i),
                list + ": " + kExtremePercentWarning);
  }
  if (!namesUsable) return;
  const std::string need = std::to_string(species.size()) + " species x " + std::to_string(tests.size()) +
                           (tests.size() == 1 ? " test needs " : " tests need ") + std::to_string(needed);
  if (valueCount < needed) {
    checker.add(true, path, lastLine, 0, "",
                "the file ends after " + std::to_string(valueCount) + " values; " + need +
                    " (the dialogue stops with Input past end of file)");
  } else if (valueCount > needed) {
    checker.add(true, path, neededLine, neededWithin, "",
                "the file holds " + std::to_string(valueCount) + " values; " + need +
                    " (zytaxa identify --matrix refuses the rest, the dialogue never reads it)");
  }
  // Written one species a line, every line holds one value per test; a line
  // that holds more or fewer shifts the values of the species after it.
  if (testCount > 1 && static_cast<long>(valuesOnLine.size()) == static_cast<long>(species.size())) {
    for (const auto& [line, count] : valuesOnLine) {
      if (count == testCount) continue;
      checker.add(true, path, line, 0, "",
                  "the line holds " + std::to_string(count) + " values, one species' line " +
                      std::to_string(testCount) +
                      ": the values after it belong to other species and tests than their lines suggest");
    }
  }
}

bool byPlace(const CheckFinding& a, const CheckFinding& b) { return a.line < b.line; }

}  // namespace

int MatrixCheck::faults() const {
  return faultsLeftOut + static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                                        [](const CheckFinding& f) { return f.fault; }));
}

int MatrixCheck::warnings() const {
  return static_cast<int>(findings.size()) - (faults() - faultsLeftOut) + warningsLeftOut;
}

MatrixCheck checkMatrixFiles(const MatrixFiles& files) {
  std::optional<OpenedSet> opened;
  try {
    opened.emplace(openOneVersion(files));
  } catch (const Fault& error) {
    MatrixCheck check;
    Checker{check}.add(true, directoryOf(files.speciesFile), 0, 0, "", error.detail);
    return check;
  }
  return checkMatrixFiles(*opened);
}

MatrixCheck checkMatrixFiles(const OpenedSet& set) {
  const MatrixFiles& files = set.files();
  MatrixCheck check;
  Checker checker{check};
  std::vector<PlacedItem> species, tests;
  bool namesUsable = true;
  for (int f = 0; f < 3; ++f) {
    const SetFile& file = set.dataFile(f);
    const std::string& path = file.path;
    std::size_t from = check.findings.size();
    if (file.missing()) {
      checker.add(true, path, 0, 0, "", "the file is missing");
      namesUsable = namesUsable && f == 2;
      continue;
    }
    // A named pipe or a device is not read for its bytes (it could wait, or
    // never end); the item reader below refuses it, naming what it is.
    struct stat status {};
    const bool special =
        file.fd >= 0 && ::fstat(file.fd, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
    std::string bytes;
    if (int error = special ? 0 : file.fd < 0 ? file.error : readFileBytes(file.fd, bytes); error != 0) {
      checker.add(true, path, 0, 0, "", std::string("the file cannot be read: ") + std::strerror(error));
      namesUsable = namesUsable && f == 2;
      continue;
    }
    if (!special) checkBytes(checker, path, bytes);
    if (f == 0) {
      species = readNames(checker, file, "species", namesUsable);
      checkNames(checker, path, species, true);
    } else if (f == 1) {
      tests = readNames(checker, file, "test", namesUsable);
      checkNames(checker, path, tests, false);
    } else {
      checkValues(checker, file, species, tests, namesUsable);
    }
    std::stable_sort(check.findings.begin() + static_cast<long>(from), check.findings.end(), byPlace);
  }
  // The side files beside the set, read as the commands read them.
  auto checkSideFile = [&checker, namesUsable](const SetFile& side, const std::function<void()>& read) {
    const std::string& sideFile = side.path;
    if (!namesUsable || sideFile.empty() || side.missing()) return;
    try {
      read();
    } catch (const Fault& error) {
      std::string text =
          error.detail.rfind(sideFile + ", ", 0) == 0 ? error.detail.substr(sideFile.size() + 2) : error.detail;
      checker.add(true, sideFile, 0, 0, "",
                  text +
                      "; zytaxa identify and the matrix commands refuse the set while it is so (the dialogue does "
                      "not read this file)");
    }
  };
  std::vector<std::string> testNames{""}, speciesNames{""};
  for (const PlacedItem& test : tests) testNames.push_back(test.text);
  for (const PlacedItem& name : species) speciesNames.push_back(name.text);
  checkSideFile(set.fullNames(),
                [&] { readTestFullNames(set.fullNames(), testNames, static_cast<int>(tests.size())); });
  const SetFile& namesFile = set.speciesNames();
  checkSideFile(namesFile, [&] {
    readSpeciesNames(namesFile.path, speciesNames, static_cast<int>(species.size()), namesFile.fd);
  });
  check.speciesCount = static_cast<int>(species.size());
  check.testCount = static_cast<int>(tests.size());
  // The estimated cells name species and tests: read against those just
  // read, once the three files are sound.
  if (check.faults() == 0) {
    const SetFile& estimates = set.estimates();
    checkSideFile(estimates, [&] {
      Database named;
      sizeDatabase(named, check.speciesCount, check.testCount);
      for (int j = 1; j <= check.testCount; ++j) named.testNames[static_cast<std::size_t>(j)] = testNames[j];
      readEstimatedCells(estimates.path, named, speciesNames, estimates.fd);
    });
  }
  if (check.faults() == 0) {
    const int speciesCount = namesUsable ? check.speciesCount : -1, testCount = namesUsable ? check.testCount : -1;
    if (std::string mismatch = manifestMismatch(set, speciesCount, testCount); !mismatch.empty())
      checker.add(true, "", 0, 0, "", mismatch);  // the message names the manifest and its line
  }
  const std::string& species0 = files.speciesFile;
  const std::size_t slash = species0.rfind('/');
  for (const std::string& leftover : leftoverTemporaries(slash == std::string::npos ? "." : species0.substr(0, slash)))
    checker.add(false, leftover, 0, 0, "",
                "left over from a write that was interrupted, by a process that no longer runs; the next write "
                "to the folder removes it");
  return check;
}

std::string findingText(const CheckFinding& finding) {
  if (finding.file.empty()) return finding.text;  // a message that places itself
  std::string text = finding.file;
  if (finding.line > 0) text += ", line " + std::to_string(finding.line);
  if (finding.item > 0) text += ", item " + std::to_string(finding.item);
  if (!finding.about.empty()) text += " (" + finding.about + ")";
  return text + ": " + finding.text;
}

}  // namespace zytaxa

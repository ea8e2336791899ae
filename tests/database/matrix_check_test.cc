// The check of a matrix's files: on a damaged directory, each problem with
// its file, line and item, and whether it makes the matrix unusable.
#include "database/matrix_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "database/opened_set.h"
#include "support/findings.h"
#include "support/temp_dir.h"

using namespace zytaxa;

namespace {

using namespace std::string_literals;

const std::string kSpecies = "Alpha\r\nBeta\r\nGamma\r\n";
const std::string kTests = "GERM\r\nCHLA\r\nHYPH\r\nARTH\r\n";
const std::string kPercent = "90,10,95,80\r\n20,70,5,40\r\n60,30,50,95\r\n";

std::vector<std::string> findingTexts(const MatrixCheck& check, const std::string& directory) {
  std::vector<std::string> texts;
  for (CheckFinding finding : check.findings) {
    finding.file.erase(0, directory.size() + 1);
    texts.push_back(std::string(finding.fault ? "fault " : "warning ") + findingText(finding));
  }
  return texts;
}

TEST(MatrixCheck, EachProblemWithItsFileLineAndItem) {
  struct Case {
    const char* what;
    std::string species = kSpecies, tests = kTests, percent = kPercent;
    // Each finding, in order: its start (kind, file and place), then " | "
    // and a part of the rest.
    std::vector<std::string> findings;
    std::string sideFile = "";   // clinical-tests.csv, written when not empty
    std::string namesFile = "";  // clinical-names.csv, the same
  };
  const Case cases[] = {
      {"a sound matrix", kSpecies, kTests, kPercent, {}},
      {"a percentage above 100",
       kSpecies,
       kTests,
       "90,10,95,80\r\n20,70,101,40\r\n60,30,50,95\r\n",
       {"fault ZYAIDAT.dat, line 2, item 3 (species 2 'Beta', test 3 'HYPH'): | 101 is not a percentage from 0 to "
        "100"}},
      {"a percentage that is not wholly a number",
       kSpecies,
       kTests,
       "90,10,95,80\r\n20,7O,5,40\r\n60,30,50,95\r\n",
       {"fault ZYAIDAT.dat, line 2, item 2 (species 2 'Beta', test 2 'CHLA'): | '7O' is not wholly a number: the "
        "dialogue stops with Type mismatch"}},
      {"a number beyond 16 bits",
       kSpecies,
       kTests,
       "90,10,95,80\r\n20,70,5,40\r\n60,30,50,99999\r\n",
       {"fault ZYAIDAT.dat, line 3, item 4 (species 3 'Gamma', test 4 'ARTH'): | the dialogue stops with Overflow"}},
      {"a decimal percentage",
       kSpecies,
       kTests,
       "90,10,95,80\r\n20,70,5,40\r\n60,30,12.6,95\r\n",
       {"warning ZYAIDAT.dat, line 3, item 3 (species 3 'Gamma', test 3 'HYPH'): | '12.6' is not a whole number: it "
        "is read as 13"}},
      {"0 and 100, once for the species",
       kSpecies,
       kTests,
       "90,10,95,80\r\n0,70,5,100\r\n60,30,50,95\r\n",
       {"warning ZYAIDAT.dat, line 2, item 1 (species 2 'Beta'): | 0 in test 1 'GERM', 100 in test 4 'ARTH'"}},
      {"a value missing",
       kSpecies,
       kTests,
       "90,10,95,80\r\n20,70,40\r\n60,30,50,95\r\n",
       {"fault ZYAIDAT.dat, line 2: | the line holds 3 values, one species' line 4",
        "fault ZYAIDAT.dat, line 3: | the file ends after 11 values; 3 species x 4 tests need 12 (the dialogue stops "
        "with Input past end of file)"}},
      {"a value too many",
       kSpecies,
       kTests,
       kPercent + "7\r\n",
       {"fault ZYAIDAT.dat, line 4, item 1: | the file holds 13 values; 3 species x 4 tests need 12"}},
      {"values moved from one line to the next",
       kSpecies,
       kTests,
       "90,10,95\r\n80,20,70,5,40\r\n60,30,50,95\r\n",
       {"fault ZYAIDAT.dat, line 1: | the line holds 3 values",
        "fault ZYAIDAT.dat, line 2: | the line holds 5 values"}},
      {"one value a line is a layout of its own",
       kSpecies,
       kTests,
       "90\r\n10\r\n95\r\n80\r\n20\r\n70\r\n5\r\n40\r\n60\r\n30\r\n50\r\n95\r\n",
       {}},
      {"a species without a name",
       "Alpha\r\n\r\nGamma\r\n",
       kTests,
       kPercent,
       {"fault ZYAORG.dat, line 2, item 1: | the species has no name"}},
      {"a species twice",
       "Alpha\r\nBeta\r\nAlpha\r\n",
       kTests,
       kPercent,
       {"fault ZYAORG.dat, line 3, item 1: | 'Alpha' is the species name of line 1 already"}},
      {"tests alike in four characters, one long",
       kSpecies,
       "GERM\r\nCHLA\r\nHYPH\r\nGERMTUBE\r\n",
       kPercent,
       {"fault ZYATES.dat, line 4, item 1: | 'GERMTUBE' begins with the same four characters as 'GERM' of line 1",
        "warning ZYATES.dat, line 4, item 1: | the line entry shows its first 5"}},
      {"a species name beyond 48 characters",
       "Alpha\r\n" + std::string(49, 'b') + "\r\nGamma\r\n",
       kTests,
       kPercent,
       {"warning ZYAORG.dat, line 2, item 1: | is 49 characters long"}},
      {"a byte-order mark at the start",
       "\xEF\xBB\xBF" + kSpecies,
       kTests,
       kPercent,
       {"warning ZYAORG.dat, line 1: | a UTF-8 byte-order mark, which the reader skips"}},
      {"a byte-order mark inside",
       kSpecies,
       "GERM\r\n\xEF\xBB\xBF"
       "CHLA\r\nHYPH\r\nARTH\r\n",
       kPercent,
       {"fault ZYATES.dat, line 2: | a UTF-8 byte-order mark inside the file",
        "warning ZYATES.dat, line 2, item 1: | '\xE2\x88\xA9\xE2\x95\x97\xE2\x94\x90"
        "CHLA' is 7 characters long"}},
      {"NUL bytes",
       kSpecies,
       kTests,
       "90,10,95,80\r\n20,7\0\00,5,40\r\n60,30,50,95\r\n"s,
       {"warning ZYAIDAT.dat, line 2: | 2 NUL byte(s) from this line on, which the reader drops"}},
      {"the end-of-file mark with more after it",
       kSpecies,
       kTests,
       kPercent + "\x1A"
                  "junk",
       {"warning ZYAIDAT.dat, line 4: | the byte 26 ends the file for the reader"}},
      {"line feeds alone",
       kSpecies,
       "GERM\nCHLA\nHYPH\nARTH\n",
       kPercent,
       {"fault ZYATES.dat, line 1: | this line and 3 more end with a line feed alone",
        "warning ZYATES.dat, line 1, item 1: | 'GERMCHLAHYPHARTH' is 16 characters long",
        "fault ZYAIDAT.dat, line 1, item 4: | the file holds 12 values; 3 species x 1 test needs 3"}},
      {"no species", "", kTests, kPercent, {"fault ZYAORG.dat: | the file holds no species name"}},
      {"the tests' full names beside the set",
       kSpecies,
       kTests,
       kPercent,
       {},
       "code,name,source\r\nGERM,Germ tube,x\r\nARTH,Arthroconidia,x\r\n"},
      {"a full name for a test the set lacks",
       kSpecies,
       kTests,
       kPercent,
       {"fault clinical-tests.csv: | row 3: 'CAPS' is no test of this set; zytaxa identify and the matrix commands "
        "refuse the set"},
       "code,name,source\r\nGERM,Germ tube,x\r\nCAPS,Capsule,x\r\n"},
      {"the species' names file beside the set",
       kSpecies,
       kTests,
       kPercent,
       {},
       "",
       "number,name,current_name,synonyms,notes,source\n2,Beta,Betamyces,Old beta,A note,x\n"},
      {"a names file whose row names another species",
       kSpecies,
       kTests,
       kPercent,
       {"fault clinical-names.csv: | row 2: species 2 is 'Beta' in the species-name file, not 'Gamma'"},
       "",
       "number,name,current_name,synonyms,notes,source\n2,Gamma,,,,\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("ZYAORG.dat", c.species);
    dir.write("ZYATES.dat", c.tests);
    dir.write("ZYAIDAT.dat", c.percent);
    if (!c.sideFile.empty()) dir.write("clinical-tests.csv", c.sideFile);
    if (!c.namesFile.empty()) dir.write("clinical-names.csv", c.namesFile);
    MatrixCheck check = checkMatrixFiles(catalogueFiles(MatrixSet::clinical, dir.path));
    std::vector<std::string> texts = findingTexts(check, dir.path);
    expectFindings(texts, c.findings);
  }
}

// The general set's estimated cells are checked against its species and tests.
TEST(MatrixCheck, EstimatedCellsThatDoNotFitTheSet) {
  TempDir dir;
  dir.write("ZYBORG.dat", kSpecies);
  dir.write("ZYBTES.dat", kTests);
  dir.write("ZYBIDAT.dat", kPercent);
  dir.write("general-estimated.csv", "species,test,percent,estimated from\nBeta,CHLA,70,x\n");
  expectFindings(findingTexts(checkMatrixFiles(catalogueFiles(MatrixSet::general, dir.path)), dir.path), {});
  dir.write("general-estimated.csv", "species,test,percent,estimated from\nBeta,CHLA,70,x\nBeta,GR37,5,x\n");
  expectFindings(findingTexts(checkMatrixFiles(catalogueFiles(MatrixSet::general, dir.path)), dir.path),
                 {"fault general-estimated.csv: | row 3: 'GR37' is no test of this set; zytaxa identify and the "
                  "matrix commands refuse the set"});
  // One that cannot be read at all (a folder in its place) is a fault too,
  // as identify refuses the set for it. Before, check passed it.
  std::filesystem::remove(dir.file("general-estimated.csv"));
  std::filesystem::create_directory(dir.file("general-estimated.csv"));
  const MatrixCheck unreadable = checkMatrixFiles(catalogueFiles(MatrixSet::general, dir.path));
  EXPECT_EQ(unreadable.faults(), 1) << ::testing::PrintToString(findingTexts(unreadable, dir.path));
}

// The side files are checked as the version of the set that was opened
// holds them, not as the folder at the path holds them by the time they
// are read: a folder switched after the opening changes no finding.
TEST(MatrixCheck, SideFilesComeFromTheOpenedVersion) {
  struct Case {
    std::string sideFile, faulty;
  };
  const std::vector<Case> cases = {
      {"general-tests.csv", "code,name,source\nNOPE,x,y\n"},
      {"general-names.csv", "nonsense\n"},
      {"general-estimated.csv", "species,test,percent,estimated from\nBeta,GR37,5,x\n"},
  };
  for (const Case& c : cases) {
    for (const bool openedIsFaulty : {true, false}) {
      SCOPED_TRACE(c.sideFile + (openedIsFaulty ? ": faulty when opened" : ": faulty after the switch"));
      TempDir dir;
      auto writeSet = [&](bool withSideFile) {
        std::filesystem::create_directory(dir.file("lab"));
        dir.write("lab/ZYBORG.dat", kSpecies);
        dir.write("lab/ZYBTES.dat", kTests);
        dir.write("lab/ZYBIDAT.dat", kPercent);
        if (withSideFile) dir.write("lab/" + c.sideFile, c.faulty);
      };
      writeSet(openedIsFaulty);
      const OpenedSet set(catalogueFiles(MatrixSet::general, dir.file("lab")));
      ASSERT_EQ(std::rename(dir.file("lab").c_str(), dir.file("old").c_str()), 0);
      writeSet(!openedIsFaulty);
      const std::vector<std::string> texts = findingTexts(checkMatrixFiles(set), dir.path);
      if (!openedIsFaulty) {
        expectFindings(texts, {});
        continue;
      }
      ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
      EXPECT_EQ(texts[0].rfind("fault lab/" + c.sideFile + ": ", 0), 0u) << texts[0];
    }
  }
}

// A values file of a million faulty values is checked value by value as it
// is read: every fault is counted, the first findings are kept.
TEST(MatrixCheck, MillionsOfFaultsAreCountedNotHeld) {
  TempDir dir;
  dir.write("ZYAORG.dat", "Genus a\r\n");
  dir.write("ZYATES.dat", "TA\r\n");
  std::string values;
  for (int k = 0; k < 1000000; ++k) values += "101,";
  dir.write("ZYAIDAT.dat", values + "50\r\n");
  MatrixCheck check = checkMatrixFiles(catalogueFiles(MatrixSet::clinical, dir.path));
  EXPECT_EQ(check.findings.size(), kMaxCheckFindings);
  EXPECT_EQ(check.valueCount, 1000001);
  EXPECT_EQ(check.faults(), 1000001);  // each value out of range, and one too many values
  EXPECT_EQ(check.warnings(), 0);
}

TEST(MatrixCheck, AFileThatCannotBeReadIsAFaultAndTheCountsAreLeftAlone) {
  TempDir dir;
  dir.write("ZYAORG.dat", kSpecies);
  dir.write("ZYAIDAT.dat", kPercent);
  MatrixCheck check = checkMatrixFiles(catalogueFiles(MatrixSet::clinical, dir.path));
  std::vector<std::string> texts = findingTexts(check, dir.path);
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_EQ(texts[0], "fault ZYATES.dat: the file is missing");
  EXPECT_EQ(check.speciesCount, 3);
  EXPECT_EQ(check.valueCount, 12);
}

}  // namespace

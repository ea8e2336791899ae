// The tools that write the bundled databases: the committed files must be
// exactly what they write, and the clinical writer must refuse a faulty table
// before it writes anything.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/dat_reader.h"
#include "support/temp_dir.h"

namespace {

const std::string kSourceData = ZYTAXA_SOURCE_DIR "/data";

// A path as one shell word (the paths used here hold no single quote).
std::string shellQuoted(const std::string& path) { return "'" + path + "'"; }

// Runs a command through the shell and returns its exit status.
int run(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void expectSameFiles(const std::string& written, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string committed = readWholeFile(kSourceData + "/" + file);
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(readWholeFile(written + "/" + file) == committed)
        << "data/" << file << " differs from what the tool writes; run the tool to regenerate it";
  }
}

TEST(MakeClinicalData, CommittedFilesAreWhatItWritesFromTheCommittedTable) {
  TempDir out;
  ASSERT_EQ(run(shellQuoted(ZYTAXA_BINARY_DIR "/make_clinical_data") + " " +
                shellQuoted(kSourceData + "/clinical.csv") + " " + shellQuoted(out.path)),
            0);
  expectSameFiles(out.path, {"ZYAORG.dat", "ZYATES.dat", "ZYAIDAT.dat"});
}

TEST(MakeGeneralData, CommittedFilesAreWhatTheSeededGeneratorWrites) {
  TempDir out;
  ASSERT_EQ(run(shellQuoted(ZYTAXA_BINARY_DIR "/make_general_data") + " " + shellQuoted(out.path)), 0);
  expectSameFiles(out.path, {"ZYBORG.dat", "ZYBTES.dat", "ZYBIDAT.dat"});
}

// Runs make_clinical_data on a table given as text; the files go to out.
int makeClinical(const TempDir& dir, const std::string& table, const std::string& out) {
  dir.write("table.csv", table);
  std::filesystem::create_directory(out);
  return run(shellQuoted(ZYTAXA_BINARY_DIR "/make_clinical_data") + " " +
             shellQuoted(dir.file("table.csv")) + " " + shellQuoted(out) + " 2>" +
             shellQuoted(dir.file("stderr.txt")));
}

TEST(MakeClinicalData, QuotesNamesThatAReaderWouldCutAtAComma) {
  TempDir dir;
  const std::string out = dir.file("out");
  ASSERT_EQ(makeClinical(dir,
                         "species, TA ,TB\r\n"
                         "\"Genus species, var. minor\", 5 ,95\r\n"
                         "\r\n"
                         "  Genus other  ,99,1\r\n",
                         out),
            0)
      << readWholeFile(dir.file("stderr.txt"));
  EXPECT_EQ(readWholeFile(out + "/ZYAORG.dat"), "\"Genus species, var. minor\"\r\nGenus other\r\n");
  EXPECT_EQ(readWholeFile(out + "/ZYATES.dat"), "TA\r\nTB\r\n");
  EXPECT_EQ(readWholeFile(out + "/ZYAIDAT.dat"), "5,95\r\n99,1\r\n");

  datcheck::Database db = datcheck::readDatabase(out, "ZYAORG.dat", "ZYATES.dat", "ZYAIDAT.dat");
  ASSERT_EQ(db.error, "");
  EXPECT_EQ(db.species, (std::vector<std::string>{"Genus species, var. minor", "Genus other"}));
}

TEST(MakeClinicalData, RefusesAFaultyTableAndWritesNothing) {
  const std::string name49(49, 'x');
  struct Case {
    const char* fault;
    std::string table;
    const char* message;
  };
  const Case cases[] = {
      {"value 0", "s,TA,TB\nGenus a,0,50\n", "'0' of Genus a for TA"},
      {"value 100", "s,TA,TB\nGenus a,50,100\n", "'100' of Genus a for TB"},
      {"value not an integer", "s,TA,TB\nGenus a,5.5,50\n", "'5.5'"},
      {"value missing", "s,TA,TB\nGenus a,,50\n", "'' of Genus a for TA"},
      {"too few fields", "s,TA,TB\nGenus a,50\n", "2 fields where the header has 3"},
      {"too many fields", "s,TA,TB\nGenus a,50,50,50\n", "4 fields where the header has 3"},
      {"test names alike in four characters", "s,FGLU,FGLUC\nGenus a,50,50\n", "FGLUC"},
      {"test without a name", "s,TA,\nGenus a,50,50\n", "test 2 has no name"},
      {"species name too long", "s,TA\n" + name49 + ",50\n", "longer than 48"},
      {"species twice", "s,TA\nGenus a,50\nGenus a,60\n", "Genus a appears twice"},
      {"quote not closed", "s,TA\n\"Genus a,50\n", "not closed"},
      {"quote inside a name", "s,TA\n\"Genus \"\"a\"\"\",50\n", "contains a double quote"},
      {"no species", "s,TA,TB\n", "no species"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    TempDir dir;
    const std::string out = dir.file("out");
    EXPECT_EQ(makeClinical(dir, c.table, out), 1);
    EXPECT_NE(readWholeFile(dir.file("stderr.txt")).find(c.message), std::string::npos)
        << readWholeFile(dir.file("stderr.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(out));
  }
}

}  // namespace

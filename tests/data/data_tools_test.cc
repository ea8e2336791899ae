// The tools that write the bundled databases: the committed files must be
// exactly what they write (the clinical ones with zytaxa matrix import from
// the committed table, the general ones with tools/make-general-database
// from the monograph's table).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

TEST(ClinicalImport, CommittedFilesAreWhatMatrixImportWritesFromTheCommittedTable) {
  TempDir out;
  ASSERT_EQ(run(shellQuoted(ZYTAXA_PROGRAM) + " matrix import " + shellQuoted(kSourceData + "/clinical.csv") + " " +
                shellQuoted(out.path) + " >/dev/null"),
            0);
  expectSameFiles(out.path, {"ZYAORG.dat", "ZYATES.dat", "ZYAIDAT.dat"});
}

// The general database, its tests' full names and the list of estimated
// cells, from the monograph's table; written twice, for the same bytes.
TEST(MakeGeneralDatabase, CommittedFilesAreWhatTheToolWritesFromTheMonographsTable) {
  ASSERT_STRNE(ZYTAXA_TRAITS_DIR, "") << "the table yeast-traits-2011 was not found when the build was configured";
  const std::vector<std::string> files = {"ZYBORG.dat", "ZYBTES.dat", "ZYBIDAT.dat", "general-tests.csv",
                                          "general-estimated.csv"};
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    TempDir out;
    ASSERT_EQ(run(shellQuoted(ZYTAXA_PYTHON) + " " + shellQuoted(ZYTAXA_SOURCE_DIR "/tools/make-general-database") +
                  " --source " + shellQuoted(ZYTAXA_TRAITS_DIR) + " --zytaxa " + shellQuoted(ZYTAXA_PROGRAM) + " " +
                  shellQuoted(out.path)),
              0);
    expectSameFiles(out.path, files);
  }
}

}  // namespace

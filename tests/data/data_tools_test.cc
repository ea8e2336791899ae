// The tools that write the bundled databases: the committed files must be
// exactly what they write (the clinical ones with zytaxa matrix import from
// the committed table).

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

TEST(MakeGeneralData, CommittedFilesAreWhatTheSeededGeneratorWrites) {
  TempDir out;
  ASSERT_EQ(run(shellQuoted(ZYTAXA_BINARY_DIR "/make_general_data") + " " + shellQuoted(out.path)), 0);
  expectSameFiles(out.path, {"ZYBORG.dat", "ZYBTES.dat", "ZYBIDAT.dat"});
}

}  // namespace

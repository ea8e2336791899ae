// A manifest that is no file (a named pipe in its place) is refused at once
// by every reader, never waited on.
#include "database/manifest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/fault.h"
#include "database/matrix_check.h"
#include "database/matrix_writer.h"
#include "support/temp_dir.h"

using namespace zytaxa;

TEST(Manifest, ANamedPipeInItsPlaceIsRefusedNotWaitedOn) {
  TempDir dir;
  const MatrixFiles files = catalogueFiles(MatrixSet::clinical, dir.file("lab"));
  Matrix matrix;
  sizeDatabase(matrix.database, 1, 1);
  matrix.speciesNames = {"", "Alpha"};
  matrix.database.testNames[1] = "T1";
  matrix.database.percentPositive[1][1] = 50;
  std::string failure;
  ASSERT_TRUE(writeMatrixFiles(matrix, files, false, failure)) << failure;
  const std::string manifest = manifestPath(files);
  ASSERT_EQ(::unlink(manifest.c_str()), 0);
  ASSERT_EQ(::mkfifo(manifest.c_str(), 0600), 0);
  const std::string says = manifest + " is not a regular file";
  try {
    readMatrix(files);
    ADD_FAILURE() << "read with a named pipe for its manifest";
  } catch (const Fault& error) {
    EXPECT_NE(error.detail.find(says), std::string::npos) << error.detail;
  }
  MatrixCheck check = checkMatrixFiles(files);
  ASSERT_EQ(check.faults(), 1);
  // Named once, at the start of the finding.
  EXPECT_EQ(findingText(check.findings.at(0)).rfind(says, 0), 0u) << findingText(check.findings.at(0));
}

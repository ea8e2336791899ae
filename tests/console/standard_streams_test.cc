// Whole runs with standard streams that are closed.
#include <gtest/gtest.h>

#include <string>

#include "support/fixture_database.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

// The title screen, hardcopy on, no instructions, one clinical isolate, and
// the end; cut short, the keys end at the results.
std::string isolateWithHardcopy(bool cutShort) {
  std::string keys = "xy\x10n1nnyA-17\n";
  if (cutShort) return keys;
  return keys + "+-0+-0+-0+-0+-0+-0+-0+-0+-0+\n" + " " + "n" + "n";
}

// With standard output closed, /dev/null takes its place at start-up, so
// that the printer file opened later cannot: the hardcopy does not receive
// the transcript as well, and is the same as with standard output open.
TEST(StandardStreams, ClosedOutputDoesNotCatchTheHardcopyFile) {
  TempDir open, closed;
  writeFixtureDatabases(open.path);
  writeFixtureDatabases(closed.path);
  std::string keys = isolateWithHardcopy(false);
  ProgramResult reference = runProgram(open.path, {}, keys);
  ProgramResult result = runProgram(closed.path, {}, keys, ProgramStreams{true, ""});
  EXPECT_EQ(result.status, 0) << result.errors;
  std::string hardcopy = readWholeFile(open.file("ZYTAXA.PRN"));
  EXPECT_NE(hardcopy.find("A-17"), std::string::npos);
  EXPECT_EQ(maskClock(readWholeFile(closed.file("ZYTAXA.PRN"))), maskClock(hardcopy));
}

}  // namespace

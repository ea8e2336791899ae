// Whole runs with standard streams that are closed or cannot be written.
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

// A transcript that standard output cannot take: the run goes on, says so on
// standard error and does not end as a success, unless another status says more.
TEST(StandardStreams, TranscriptThatCannotBeWrittenIsTold) {
  TempDir work;
  writeFixtureDatabases(work.path);
  const std::string lost = "zytaxa: transcript lost: writing to standard output: No space left on device\n";
  struct Case {
    const char* name;
    bool cutShort;
    int status;
    std::string errors;
  };
  const Case cases[] = {
      {"the normal end", false, 4, lost},
      {"keyboard input ends", true, 3, "zytaxa: the keyboard input ended\n" + lost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramResult result = runProgram(work.path, {"--printer", "none"}, isolateWithHardcopy(c.cutShort),
                                      ProgramStreams{false, "/dev/full"});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.errors, c.errors);
  }
}

}  // namespace

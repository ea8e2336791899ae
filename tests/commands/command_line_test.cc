// The program's command line: the dialogue's options and exit statuses as
// before, and the commands beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

TEST(CommandLine, HelpVersionAndErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output;  // a part of standard output, or of standard error when the status is not 0
  };
  TempDir dir;
  dir.write("file", "");
  const Case cases[] = {
      {{"--version"}, 0, "zytaxa " ZYTAXA_VERSION "\n"},
      {{"-V"}, 0, "zytaxa " ZYTAXA_VERSION "\n"},
      {{"--help"}, 0, "--printer TARGET"},
      {{"-h"}, 0, "--data-dir DIR"},
      {{"identify", "--help"}, 0, "--input FILE|-"},
      {{"--bogus"}, 2, "--bogus"},
      {{"stray"}, 2, "stray"},
      {{"--printer"}, 2, "--printer"},
      {{"--data-dir"}, 2, "--data-dir"},
      {{"--data-dir", dir.file("missing")}, 2, "cannot use the data directory"},
      {{"--data-dir", dir.file("file")}, 2, "not a directory"},
      {{"identify", "--results", "0", "extra"}, 2, "extra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    ProgramResult result = runProgram(dir.path, c.args, "");
    EXPECT_EQ(result.status, c.status);
    const std::string& shown = c.status == 0 ? result.transcript : result.errors;
    EXPECT_NE(shown.find(c.output), std::string::npos) << shown;
  }
}

// The dialogue takes its options in both spellings, and a data directory
// given before the command serves the command too.
TEST(CommandLine, DialogueAndCommandShareTheDataDirectory) {
  TempDir dir;
  copySessionDatabases(dir.path);
  const std::string stop = "xn\x03";  // past the title, no hardcopy, then Ctrl+C
  EXPECT_EQ(runProgram(dir.path, {"--data-dir=" + dir.path, "--printer=none"}, stop).status, 0);
  EXPECT_EQ(runProgram(dir.path, {"--data-dir", dir.path, "--printer", "none"}, stop).status, 0);
  TempDir elsewhere;
  ProgramResult result = runProgram(elsewhere.path, {"--data-dir", dir.path, "identify", "--results", std::string(28, '0')}, "");
  EXPECT_EQ(result.status, 0) << result.errors;
}

}  // namespace

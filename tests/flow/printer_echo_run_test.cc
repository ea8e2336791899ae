// Whole runs of the program with the printer echo switched on and off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/fixture_database.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

const std::string kPressLine = "*SIMULTANEOUSLY DEPRESS Ctrl + PrtSc KEYS*\n";
const std::string kCtrlPrtSc = "\x10";

// One clinical isolate up to the question for another: database type, no
// species list, no evaluation, results as one line, the report's pause, no
// profile.
std::string clinicalIsolate(const std::string& strain) {
  return "1nny" + strain + "\n" + "+-0+-0+-0+-0+-0+-0+-0+-0+-0+\n" + " " + "n";
}

// The echo goes on at the first isolate's hardcopy step and off at the
// second's: the file then holds exactly what the screen showed in between,
// the second hardcopy dialogue included, and nothing from before or after.
TEST(PrinterEchoRun, FileHoldsTheDialogueBetweenTheTwoSwitches) {
  TempDir work;
  writeFixtureDatabases(work.path);
  work.write("ZYTAXA.PRN", "an earlier run\n");
  unsetenv("ZYTAXA_PRINTER");
  std::string keys = "x" + std::string("y") + kCtrlPrtSc + "n" + clinicalIsolate("A-17") + "y" +
                     "y" + kCtrlPrtSc + clinicalIsolate("B-2") + "n";
  ProgramResult result = runProgram(work.path, {}, keys);
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "");

  const std::string& transcript = result.transcript;
  size_t on = transcript.find(kPressLine);
  ASSERT_NE(on, std::string::npos);
  on += kPressLine.size();
  size_t off = transcript.find(kPressLine, on);
  ASSERT_NE(off, std::string::npos);
  off += kPressLine.size();
  std::string echoed = transcript.substr(on, off - on);
  EXPECT_NE(echoed.find("*COMPUTER ANALYSIS COMPLETED FOR STRAIN # A-17"), std::string::npos);
  EXPECT_EQ(echoed.find("B-2"), std::string::npos);
  EXPECT_EQ(readWholeFile(work.file("ZYTAXA.PRN")), "an earlier run\n" + echoed);
}

// Each switch-on starts one print job, which ends when the echo goes off or
// the run ends.
TEST(PrinterEchoRun, PrintCommandGetsOneJobPerSwitchOn) {
  TempDir work;
  writeFixtureDatabases(work.path);
  std::string keys = "x" + std::string("y") + kCtrlPrtSc + "n" + clinicalIsolate("A-17") + "y" +
                     "y" + kCtrlPrtSc + clinicalIsolate("B-2") + "y" + "y" + kCtrlPrtSc +
                     clinicalIsolate("C-3") + "n";
  ProgramResult result = runProgram(work.path, {"--printer", "|cat > job.$$"}, keys);
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  std::vector<std::string> jobs;
  for (const auto& entry : std::filesystem::directory_iterator(work.path)) {
    if (entry.path().filename().string().starts_with("job.")) jobs.push_back(readWholeFile(entry.path().string()));
  }
  ASSERT_EQ(jobs.size(), 2u);
  if (jobs[0].find("A-17") == std::string::npos) std::swap(jobs[0], jobs[1]);
  EXPECT_NE(jobs[0].find("A-17"), std::string::npos);
  EXPECT_EQ(jobs[0].find("B-2"), std::string::npos);
  EXPECT_EQ(jobs[1].find("B-2"), std::string::npos);
  EXPECT_NE(jobs[1].find("C-3"), std::string::npos);
  EXPECT_NE(jobs[1].find("PERFORMED ON"), std::string::npos) << "the end of the run finishes the job";
}

// A print command that fails does not disturb the run; it is told after it.
TEST(PrinterEchoRun, FailedHardcopyIsToldAfterTheRun) {
  TempDir work;
  writeFixtureDatabases(work.path);
  std::string keys = "x" + std::string("y") + kCtrlPrtSc + "n" + clinicalIsolate("A-17") + "n";
  ProgramResult withFailure = runProgram(work.path, {"--printer", "|exit 4"}, keys);
  ProgramResult withoutPrinter = runProgram(work.path, {"--printer", "|cat >/dev/null"}, keys);
  EXPECT_EQ(withFailure.status, 0);
  EXPECT_EQ(maskClock(withFailure.transcript), maskClock(withoutPrinter.transcript));
  EXPECT_EQ(withFailure.errors, "zytaxa: hardcopy failed: print command 'exit 4' exited with status 4\n");
}

}  // namespace

// The batch's ring of rows when its reader is slower than its threads: the
// threads must wait for their slots to be written out, and the records still
// come out whole and in row order. Run under ThreadSanitizer in CI.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRows = 3000;

// A table of the clinical database's tests, results drawn from a fixed
// sequence, about one in three left empty.
std::string clinicalTable(const std::string& dataDir) {
  std::string names = readWholeFile(dataDir + "/ZYATES.dat");
  std::string header = "strain";
  int tests = 0;
  for (size_t start = 0; start < names.size();) {
    size_t end = names.find_first_of("\r\n", start);
    if (end == std::string::npos) end = names.size();
    if (end > start) {
      header += "," + names.substr(start, end - start);
      ++tests;
    }
    start = end + 1;
  }
  std::string table = header + "\n";
  unsigned state = 7;
  for (int k = 0; k < kRows; ++k) {
    table += "S" + std::to_string(k);
    for (int j = 0; j < tests; ++j) {
      state = state * 1103515245u + 12345u;
      unsigned draw = (state >> 16) % 3;
      table += draw == 0 ? "," : draw == 1 ? ",+" : ",-";
    }
    table += "\n";
  }
  return table;
}

// Runs the program with standard output on a pipe that is read a little at
// a time, with a pause between reads; gives its status and output.
ProgramResult runIntoSlowReader(const std::string& directory, const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(125);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<std::string> copies = args;
    std::string program = ZYTAXA_PROGRAM;
    std::vector<char*> argv{program.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  ProgramResult result;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    result.transcript.append(buffer, static_cast<size_t>(got));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TEST(IdentifyBatch, ASlowReaderHoldsTheThreadsAndTheRecordsStayInOrder) {
  TempDir dir;
  const std::string dataDir = std::string(ZYTAXA_SOURCE_DIR) + "/tests/sessions/data";
  dir.write("table.csv", clinicalTable(dataDir));
  const std::vector<std::string> common = {"identify", "--data-dir", dataDir, "--input", "table.csv", "--format", "json"};
  std::vector<std::string> one = common, many = common;
  one.insert(one.end(), {"--threads", "1"});
  many.insert(many.end(), {"--threads", "8"});
  ProgramResult expected = runProgram(dir.path, one, "");
  ASSERT_EQ(expected.status, 0) << expected.errors;
  ProgramResult slow = runIntoSlowReader(dir.path, many);
  ASSERT_EQ(slow.status, 0);
  EXPECT_EQ(slow.transcript, expected.transcript);
}

}  // namespace

// How the commands fail and speak: a read that fails names the file and the
// reason, a report that does not go out is told, Ctrl+C ends every command
// alike, values from input reach the terminal escaped and cut, long runs of
// warnings are summed up, and the command line's faults are told in words.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/fixture_database.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/without_root.h"

using namespace zytaxa;

namespace fs = std::filesystem;

namespace {

const std::string kResults = std::string(28, '0');

struct Case {
  const char* what;
  std::vector<std::string> args;
  int status;
  std::string errors;  // the whole of standard error, or a part of it when `whole` is false
  bool whole = true;
};

void expectRun(const TempDir& dir, const Case& c, const RunOptions& options = {}) {
  SCOPED_TRACE(c.what);
  ProgramResult result = runProgram(dir.path, c.args, "", options);
  EXPECT_EQ(result.status, c.status) << result.errors;
  if (c.whole)
    EXPECT_EQ(result.errors, c.errors);
  else
    EXPECT_NE(result.errors.find(c.errors), std::string::npos) << result.errors;
}

TEST(CommandMessages, AReadThatFailsNamesTheFileAndTheReason) {
  TempDir dir;
  copySessionDatabases(dir.path);
  fs::create_directory(dir.file("samples"));
  fs::create_directory(dir.file("broken"));
  fs::create_directory(dir.file("broken/ZYAORG.dat"));
  dir.write("broken/ZYATES.dat", "TA\r\n");
  dir.write("broken/ZYAIDAT.dat", "50\r\n");
  // /proc/self/mem of the program itself: reading at its start gives EIO.
  const std::string eio = "/proc/self/mem";
  const Case cases[] = {
      {"a directory as the batch",
       {"identify", "--input", "samples"},
       2,
       "zytaxa: cannot read samples: Is a directory\n"},
      {"an I/O error in the batch",
       {"identify", "--input", eio},
       2,
       "zytaxa: cannot read " + eio + ": Input/output error\n"},
      {"a missing batch",
       {"identify", "--input", "nosuch.csv"},
       2,
       "zytaxa: cannot read nosuch.csv: No such file or directory\n"},
      {"a directory as the table",
       {"matrix", "import", "samples", "out"},
       1,
       "zytaxa: cannot read samples: Is a directory\n"},
      {"an I/O error in the table",
       {"matrix", "import", eio, "out"},
       1,
       "zytaxa: cannot read " + eio + ": Input/output error\n"},
      {"a directory as a data file, identified on",
       {"identify", "--matrix", "broken", "--results", "+"},
       2,
       "zytaxa: broken/ZYAORG.dat is a directory, not a data file\n"},
  };
  for (const Case& c : cases) expectRun(dir, c);
  EXPECT_FALSE(fs::exists(dir.file("out")));
  // A named pipe where a data file belongs is named, not waited on.
  fs::create_directory(dir.file("piped"));
  ASSERT_EQ(::mkfifo(dir.file("piped/ZYAORG.dat").c_str(), 0600), 0);
  dir.write("piped/ZYATES.dat", "TA\r\n");
  dir.write("piped/ZYAIDAT.dat", "50\r\n");
  ProgramResult piped = runProgram(dir.path, {"matrix", "check", "piped"}, "");
  EXPECT_EQ(piped.status, 1) << piped.errors;
  EXPECT_NE(piped.transcript.find("piped/ZYAORG.dat is a named pipe, not a data file"), std::string::npos)
      << piped.transcript;
  // The check reports it as a fault of the file.
  ProgramResult check = runProgram(dir.path, {"matrix", "check", "broken"}, "");
  EXPECT_EQ(check.status, 1) << check.errors;
  EXPECT_NE(check.transcript.find("fault: broken/ZYAORG.dat: the file cannot be read: Is a directory\n"),
            std::string::npos)
      << check.transcript;

  dir.write("locked.csv", "strain,GERM\nA,+\n");
  ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.file("locked.csv").c_str(), 0), 0);
  EXPECT_TRUE(holdsWithoutRootRights([&] {
    ProgramResult result = runProgram(dir.path, {"identify", "--input", "locked.csv"}, "");
    return result.status == 2 && result.errors == "zytaxa: cannot read locked.csv: Permission denied\n";
  }));
}

// Every command that writes a report says when it did not go out, and ends
// with status 1; help and version too.
TEST(CommandMessages, AReportThatDoesNotGoOutIsTold) {
  TempDir dir;
  copySessionDatabases(dir.path);
  dir.write("table.csv", "species,TA\nGenus a,50\n");
  RunOptions full;
  full.outputFile = "/dev/full";
  const std::string lost = "to standard output: No space left on device\n";
  const Case cases[] = {
      {"help", {"--help"}, 1, "zytaxa: cannot write " + lost},
      {"a command's help", {"matrix", "check", "--help"}, 1, "zytaxa: cannot write " + lost},
      {"version", {"--version"}, 1, "zytaxa: cannot write the version " + lost},
      {"identify", {"identify", "--results", kResults}, 1, "zytaxa: cannot write the records " + lost},
      {"matrix check", {"matrix", "check", dir.path}, 1, "zytaxa: cannot write the report " + lost},
      {"matrix import", {"matrix", "import", "table.csv", "imported"}, 1, "zytaxa: cannot write the report " + lost},
      {"matrix export", {"matrix", "export", dir.path}, 1, "zytaxa: cannot write the table " + lost},
      {"matrix tests", {"matrix", "tests", dir.path}, 1, "zytaxa: cannot write the tests " + lost},
      {"matrix species", {"matrix", "species", dir.path}, 1, "zytaxa: cannot write the species " + lost},
  };
  for (const Case& c : cases) expectRun(dir, c, full);
}

// Ctrl+C ends a command at once with one line and status 130, and leaves
// no output behind: here while each waits for its input.
TEST(CommandMessages, CtrlCEndsEveryCommandAlike) {
  TempDir dir;
  copySessionDatabases(dir.path);
  const std::string fifo = dir.file("rows");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open for writing, so that the command's open goes through and its
  // read waits.
  int writer = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  RunOptions ctrlC;
  ctrlC.signal = SIGINT;
  const Case cases[] = {
      {"identify", {"identify", "--input", fifo}, 130, "zytaxa: interrupted\n"},
      {"matrix import", {"matrix", "import", fifo, "imported"}, 130, "zytaxa: interrupted\n"},
  };
  for (const Case& c : cases) expectRun(dir, c, ctrlC);
  ::close(writer);
  EXPECT_FALSE(fs::exists(dir.file("imported")));
}

// A signal while the output waits for a reader (a named pipe that nobody
// reads) ends the command as that signal does, not as a failed write.
TEST(CommandMessages, ASignalWhileTheOutputWaitsForAReaderIsTheSignal) {
  TempDir dir;
  copySessionDatabases(dir.path);
  const std::string fifo = dir.file("picture");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Signalled {
    int signal, status;
    std::string message;
  } cases[] = {{SIGINT, 130, "zytaxa: interrupted\n"}, {SIGTERM, 143, "zytaxa: terminated by signal 15\n"}};
  for (const Signalled& c : cases) {
    SCOPED_TRACE(c.message);
    const auto start = std::chrono::steady_clock::now();
    RunOptions options;
    options.signal = c.signal;
    // Long enough for the program to reach the output's open.
    options.signalWhen = [&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(400); };
    ProgramResult result = runProgram(dir.path, {"matrix", "show", dir.path, "--svg", fifo}, "", options);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.errors, c.message);
  }
}

// Ctrl+C while a batch waits for its next row: the rows read are
// identified and their records written whole; the batch says so, with
// status 130.
TEST(CommandMessages, CtrlCInABatchWritesTheRecordsOfTheRowsRead) {
  TempDir dir;
  copySessionDatabases(dir.path);
  const std::string fifo = dir.file("rows");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int writer = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  const std::string rows = "strain,GERM,CHLA\nA,+,-\nB,-,+\nC,+,+\n";
  ASSERT_EQ(::write(writer, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
  // Once the rows are taken from the pipe (and a moment for the header),
  // the program waits in its next read.
  std::chrono::steady_clock::time_point drained{};
  RunOptions ctrlC;
  ctrlC.signal = SIGINT;
  ctrlC.signalWhen = [&] {
    int waiting = 0;
    if (::ioctl(writer, FIONREAD, &waiting) != 0 || waiting > 0) return false;
    if (drained == std::chrono::steady_clock::time_point{}) drained = std::chrono::steady_clock::now();
    return std::chrono::steady_clock::now() - drained > std::chrono::milliseconds(300);
  };
  ProgramResult result =
      runProgram(dir.path, {"identify", "--input", fifo, "--format", "json", "--threads", "2"}, "", ctrlC);
  ::close(writer);
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(result.errors, "zytaxa: stopped by Ctrl+C; the records of 3 rows, up to row 4, were written whole\n");
  std::vector<std::string> strains;
  for (std::size_t at = 0, end; (end = result.transcript.find('\n', at)) != std::string::npos; at = end + 1)
    strains.push_back(nlohmann::json::parse(result.transcript.substr(at, end - at))["strain"]);
  EXPECT_EQ(strains, (std::vector<std::string>{"A", "B", "C"})) << result.transcript;
}

// Text from input reaches standard error with its control characters
// escaped, invalid UTF-8 replaced and a long value cut.
TEST(CommandMessages, ValuesFromInputAreSafeForATerminal) {
  TempDir dir;
  copySessionDatabases(dir.path);
  const Case cases[] = {
      {"an escape sequence",
       {"identify", "--tests", "\x1b[31mRED=+"},
       2,
       "zytaxa: --tests: '\\x1b[31mRED' is not a test of the database; the nearest are",
       false},
      {"invalid UTF-8",
       {"identify", "--tests", "G\xff\xfeRM=+"},
       2,
       "'G\xEF\xBF\xBD\xEF\xBF\xBDRM' is not a test",
       false},
      {"the dialogue's own matrix", {"--clinical", "no\x1b[31mdir"}, 2, "zytaxa: --clinical no\\x1b[31mdir: ", false},
      {"a long name",
       {"identify", "--tests", std::string(100000, 'x') + "=+"},
       2,
       "'" + std::string(60, 'x') + "'... (100000 bytes) is not a test",
       false},
  };
  for (const Case& c : cases) {
    expectRun(dir, c);
    ProgramResult result = runProgram(dir.path, c.args, "");
    EXPECT_EQ(result.errors.find('\x1b'), std::string::npos);
    EXPECT_LT(result.errors.size(), 400u);
  }
}

// Of a run of warnings of one kind, the first twenty are told, then how
// many more there were.
TEST(CommandMessages, ALongRunOfWarningsIsSummedUp) {
  TempDir dir;
  std::string header = "species", row = "Genus a";
  for (int j = 1; j <= 30; ++j) {
    header += std::string(",T") + (j < 10 ? "0" : "") + std::to_string(j) + "LONG";  // first four alike in none
    row += ",50";
  }
  dir.write("wide.csv", header + "\n" + row + "\n");
  ProgramResult result = runProgram(dir.path, {"matrix", "import", "wide.csv", "out"}, "");
  EXPECT_EQ(result.status, 0) << result.errors;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = result.errors.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(result.errors.substr(at, end - at));
  ASSERT_EQ(lines.size(), 21u) << result.errors;
  EXPECT_NE(lines[19].find("'T20LONG' is 7 characters long"), std::string::npos);
  EXPECT_EQ(lines[20], "zytaxa: ... and 10 more warnings");
}

TEST(CommandMessages, CommandLineFaultsInWords) {
  TempDir dir;
  copySessionDatabases(dir.path);
  const std::string help = "Run 'zytaxa identify --help' for more information.\n";
  const Case cases[] = {
      {"a huge --next",
       {"identify", "--results", kResults, "--next", "1e400"},
       2,
       "zytaxa: --next must be a whole number from 0 to 10000, not '1e400'\n" + help},
      {"a score above 1",
       {"identify", "--results", kResults, "--min-score", "5"},
       2,
       "zytaxa: --min-score must be a number from 0.01 to 1, not '5'\n" + help},
      {"no threads",
       {"identify", "--results", kResults, "--threads", "0"},
       2,
       "zytaxa: --threads must be a whole number from 1 to 1024, not '0'\n" + help},
      {"no results", {"identify"}, 2, "zytaxa: the results are needed: --results, --tests or --input\n" + help},
      {"two kinds of results", {"identify", "--results", kResults, "--tests", "GERM=+"}, 2, "excludes", false},
      {"a matrix and a data directory",
       {"identify", "--matrix", dir.path, "--data-dir", dir.path, "--results", "+"},
       2,
       "excludes --matrix",
       false},
      {"a matrix and the program's data directory",
       {"--data-dir", dir.path, "identify", "--matrix", dir.path, "--results", "+"},
       2,
       "zytaxa: --matrix names the matrix's own directory: give it without --data-dir\n" + help},
      {"version and more", {"-V", "extra"}, 2, "'extra' is not an option or argument of zytaxa", false},
      {"version and a command",
       {"-V", "identify", "--results", kResults},
       2,
       "zytaxa: --version takes no other option or argument\n",
       false},
      {"a narrow page",
       {"matrix", "show", dir.path, "--width", "5"},
       2,
       "zytaxa: --width must be a whole number from 20 to 10000, not '5'\n",
       false},
      {"a misread chance above 1",
       {"matrix", "evaluate", dir.path, "--error", "2"},
       2,
       "zytaxa: --error must be a number from 0 to 1, not '2'\n",
       false},
      {"a seed one above its most, which a double rounds into range",
       {"matrix", "evaluate", dir.path, "--seed", "9007199254740993"},
       2,
       "zytaxa: --seed must be a whole number from 0 to 9007199254740992, not '9007199254740993'\n",
       false},
      {"an empty output file",
       {"matrix", "export", dir.path, "-o", ""},
       2,
       "zytaxa: --output: give a file name",
       false},
      {"an empty picture file", {"matrix", "show", dir.path, "--svg", ""}, 2, "zytaxa: --svg: give a file name", false},
      {"an empty picture file of calibrate",
       {"matrix", "calibrate", dir.path, "--strains", "s.csv", "-o", "new", "--svg", ""},
       2,
       "zytaxa: --svg: give a file name",
       false},
  };
  for (const Case& c : cases) expectRun(dir, c);
}

// The help reads cleanly within 80 columns: no notes of CLI11's own, no
// doubled names.
TEST(CommandMessages, HelpTextsReadCleanly) {
  TempDir dir;
  const std::vector<std::vector<std::string>> helps = {{"--help"},
                                                       {"identify", "--help"},
                                                       {"matrix", "--help"},
                                                       {"matrix", "import", "--help"},
                                                       {"matrix", "export", "--help"},
                                                       {"matrix", "check", "--help"},
                                                       {"matrix", "evaluate", "--help"},
                                                       {"matrix", "show", "--help"},
                                                       {"matrix", "tests", "--help"},
                                                       {"matrix", "species", "--help"},
                                                       {"matrix", "validate", "--help"},
                                                       {"matrix", "calibrate", "--help"}};
  for (const auto& args : helps) {
    SCOPED_TRACE(args.size() > 1 ? args[args.size() - 2] : "zytaxa");
    ProgramResult result = runProgram(dir.path, args, "");
    EXPECT_EQ(result.status, 0);
    for (const char* noise : {"[Exactly", "Option Group", "DIR DIR", "FILE FILE", "TEXT", "Excludes", "Needs"})
      EXPECT_EQ(result.transcript.find(noise), std::string::npos) << noise << " in\n" << result.transcript;
    for (std::size_t at = 0, end; (end = result.transcript.find('\n', at)) != std::string::npos; at = end + 1)
      EXPECT_LE(end - at, 80u) << result.transcript.substr(at, end - at);
  }
}

}  // namespace

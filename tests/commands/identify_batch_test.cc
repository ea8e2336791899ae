// zytaxa identify on a table as a laboratory system runs it: each record as
// soon as its row is scored, what it says when it is stopped or its output
// fails, the columns it keeps, and the CSV a spreadsheet reads; and the
// batch's ring of rows when its reader is slower than its threads: the
// threads must wait for their slots to be written out, and the records still
// come out whole and in row order. Run under ThreadSanitizer in CI.
#include "commands/identify_batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/identify.h"
#include "reports/record_text.h"
#include "support/fixture_database.h"
#include "support/heap_sampler.h"
#include "support/piped_program.h"
#include "support/program_run.h"
#include "support/small_matrix.h"
#include "support/temp_dir.h"
#include "support/test_pty.h"

using namespace zytaxa;

namespace {

using Json = nlohmann::json;

std::vector<Json> jsonLines(const std::string& text) {
  std::vector<Json> records;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) records.push_back(Json::parse(line));
  return records;
}

std::string row(int k) { return "S" + std::to_string(k) + ",+,-,,+\n"; }

// A laboratory system writes a row and waits for its record before it
// writes the next: each record must come while the input stays open.
TEST(IdentifyBatch, EachRecordComesAsSoonAsItsRowIsRead) {
  struct Case {
    const char* threads;
    std::string lineEnd;  // a CR alone must not wait for a LF that may follow
  };
  const Case cases[] = {{"1", "\n"}, {"4", "\n"}, {"1", "\r"}, {"4", "\r\n"}};
  SmallMatrix matrix;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.threads) + (c.lineEnd == "\r" ? " CR" : c.lineEnd == "\n" ? " LF" : " CR LF"));
    PipedProgram program;
    ASSERT_TRUE(
        program.start(matrix.dir.path, matrix.args({"--input", "-", "--format", "json", "--threads", c.threads})));
    ASSERT_TRUE(program.write("strain,GERM,CHLA,HYPH,ARTH" + c.lineEnd));
    for (int k = 0; k < 5; ++k) {
      std::string line = row(k);
      line.pop_back();
      ASSERT_TRUE(program.write(line + c.lineEnd));
      ASSERT_TRUE(program.readLine(line)) << "no record for row " << k + 2 << ": " << program.errors();
      Json record = Json::parse(line);
      EXPECT_EQ(record["row"], k + 2);
      EXPECT_EQ(record["strain"], "S" + std::to_string(k));
    }
    program.closeInput();
    EXPECT_EQ(program.wait(), 0) << program.errors();
  }
}

// A write that fails ends the batch at once, though its input is still
// open and rows keep coming; what went out is whole records, and the
// message says why and how many.
TEST(IdentifyBatch, AFailedWriteEndsTheBatch) {
  struct Case {
    const char* name;
    std::string outputFile;  // empty: a pipe whose reader goes away
    const char* reason;
  };
  const Case cases[] = {
      {"the reader has gone, SIGPIPE ignored", "", "Broken pipe"},
      {"a full disk", "/dev/full", "No space left on device"},
  };
  SmallMatrix matrix;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PipedProgram program;
    program.outputFile = c.outputFile;
    program.ignorePipeSignal = true;
    ASSERT_TRUE(program.start(matrix.dir.path, matrix.args({"--input", "-", "--format", "json", "--threads", "3"})));
    ASSERT_TRUE(program.write("strain,GERM,CHLA,HYPH,ARTH\n"));
    ASSERT_TRUE(program.write(row(0)));
    std::string line;
    if (c.outputFile.empty()) {
      ASSERT_TRUE(program.readLine(line)) << program.errors();
      EXPECT_EQ(Json::parse(line)["row"], 2);
      program.closeOutput();
    }
    // Rows go on coming until the program has gone; it must go by itself.
    for (int k = 1; k < 2000 && program.write(row(k)); ++k) {
    }
    EXPECT_EQ(program.wait(10), 1) << program.errors();
    const std::string errors = program.errors();
    EXPECT_NE(errors.find(std::string("cannot write the records to standard output: ") + c.reason), std::string::npos)
        << errors;
    EXPECT_NE(errors.find(c.outputFile.empty() ? "the records of 1 row, up to row 2, were written whole"
                                               : "no record was written"),
              std::string::npos)
        << errors;
  }
}

// Ctrl+C or SIGTERM while the batch waits for rows: the status tells the
// signal, the message how far the records go.
TEST(IdentifyBatch, AStopSaysWhatWasWritten) {
  struct Case {
    int signal;
    const char* said;
  };
  const Case cases[] = {{SIGINT, "stopped by Ctrl+C"}, {SIGTERM, "stopped by SIGTERM"}};
  SmallMatrix matrix;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    PipedProgram program;
    ASSERT_TRUE(program.start(matrix.dir.path, matrix.args({"--input", "-", "--format", "json"})));
    ASSERT_TRUE(program.write("strain,GERM,CHLA,HYPH,ARTH\n" + row(0) + "\n" + row(1) + row(2)));
    std::string line;
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(program.readLine(line)) << program.errors();
    kill(program.pid, c.signal);
    EXPECT_EQ(program.wait(10), 128 + c.signal);
    EXPECT_NE(program.errors().find(std::string(c.said) + "; the records of 3 rows, up to row 5, were written whole"),
              std::string::npos)
        << program.errors();
  }
}

// Ctrl+C while the output's reader takes nothing (a pager that waits for a
// key): the batch still stops; what it wrote is whole records but for the
// one it was amid, which the message names as cut short.
TEST(IdentifyBatch, AStopWhileTheOutputTakesNothing) {
  SmallMatrix matrix;
  PipedProgram program;
  ASSERT_TRUE(program.start(matrix.dir.path, matrix.args({"--input", "-", "--format", "json", "--threads", "2"})));
  std::string table = "strain,GERM,CHLA,HYPH,ARTH\n";
  for (int k = 0; k < 2000; ++k) table += row(k);
  ASSERT_TRUE(program.write(table));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the output pipe fills
  kill(program.pid, SIGINT);
  EXPECT_EQ(program.wait(10), 128 + SIGINT);
  const std::string errors = program.errors();
  std::size_t said = errors.find("stopped by Ctrl+C; the records of ");
  ASSERT_NE(said, std::string::npos) << errors;
  const long records = std::stol(errors.substr(said + 34));
  std::string line;
  for (long k = 0; k < records; ++k) {
    ASSERT_TRUE(program.readLine(line)) << k;
    EXPECT_EQ(Json::parse(line)["row"], k + 2);
  }
  // Nothing more but, when the message says so, the part of one record.
  EXPECT_FALSE(program.readLine(line, 5)) << "more than was said";
  EXPECT_EQ(program.pending.empty(), errors.find("cut short") == std::string::npos) << program.pending;
}

// A batch that runs longer than a second shows its progress on standard
// error when that is a terminal, erased at the end; nothing otherwise.
TEST(IdentifyBatch, ProgressOnATerminalOnly) {
  SmallMatrix matrix;
  for (bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "a terminal" : "a file");
    TestPty pty(25, 80);
    PipedProgram program;
    if (terminal) program.errorsTerminal = pty.terminal;
    ASSERT_TRUE(program.start(matrix.dir.path, matrix.args({"--input", "-", "--format", "json"})));
    ASSERT_TRUE(program.write("strain,GERM,CHLA,HYPH,ARTH\n"));
    auto start = std::chrono::steady_clock::now();
    std::string line;
    for (int k = 0; std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500); ++k) {
      ASSERT_TRUE(program.write(row(k)));
      ASSERT_TRUE(program.readLine(line)) << program.errors();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    program.closeInput();
    EXPECT_EQ(program.wait(), 0) << program.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string shown = takeWritten(pty);
    if (terminal) {
      EXPECT_NE(shown.find("\rrows "), std::string::npos) << shown;
      EXPECT_NE(shown.find(" a second)"), std::string::npos) << shown;
      EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << "erased at the end";
    } else {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(program.errors(), "");
    }
  }
}

TEST(IdentifyBatch, RefusedRowsLine) {
  struct Case {
    long rejected, rows;
    std::vector<int> first;
    std::string line;
  };
  const Case cases[] = {
      {0, 10, {}, ""},
      {1, 1, {2}, "zytaxa: 1 of 1 row refused (row 2); their records say why\n"},
      {3, 1000, {4, 17, 99}, "zytaxa: 3 of 1,000 rows refused (rows 4, 17, 99); their records say why\n"},
      {7,
       12345,
       {2, 3, 4, 5, 1006},
       "zytaxa: 7 of 12,345 rows refused (rows 2, 3, 4, 5, 1,006, ...); their records say why\n"},
  };
  for (const Case& c : cases) {
    BatchOutcome outcome;
    outcome.refused = c.rejected;
    outcome.rows = c.rows;
    outcome.firstRefused = c.first;
    EXPECT_EQ(refusedRowsLine(outcome), c.line);
  }
}

// Columns beside the results: refused with the option that takes them,
// copied unchanged into the records with it; the strain column by another
// name; the empty columns a spreadsheet leaves at the end.
TEST(IdentifyBatch, ColumnsBesideTheResults) {
  struct Case {
    const char* name;
    std::string table;
    std::vector<std::string> options;
    int status;
    std::string message;             // a part of standard error, or of the first record's error; "" for none
    std::string firstRecordColumns;  // the first record's "columns", as JSON; "" for none
  };
  const std::string header = "strain,GERM,Sample no,Date\n";
  const Case cases[] = {
      {"extra columns refused",
       header + "A,+,12,2026-01-02\n",
       {},
       2,
       "row 1, column 3 (Sample no): 'Sample no' is not a test of the database, nor is 'Date' (column 4); to copy "
       "such columns into the records, give --keep-columns 'Sample no,Date'",
       ""},
      {"kept, any case, unchanged",
       header + "A,+, 12 ,2026-01-02\n",
       {"--keep-columns", "sample no,DATE"},
       0,
       "",
       R"({"Sample no":" 12 ","Date":"2026-01-02"})"},
      {"kept on a refused row",
       header + "A,x,12,\n",
       {"--keep-columns", "Sample no,Date"},
       1,
       "'x' is not a result",
       R"({"Sample no":"12","Date":""})"},
      {"one missing",
       header,
       {"--keep-columns", "Sample no,Date,Notes"},
       2,
       "--keep-columns: the header row has no column 'Notes'",
       ""},
      {"empty columns at the end", "strain,GERM,,\nA,+,,\nB,-\n", {}, 0, "", ""},
      {"a cell under no name",
       "strain,GERM,,\nA,+,,x\n",
       {},
       1,
       "row 2, column 4: 'x' stands in a column with no name",
       ""},
      {"a column without a name between", "strain,,GERM\n", {}, 2, "row 1, column 2: the column has no name", ""},
      {"the strain column by another name",
       "Strain ID,GERM\n",
       {},
       2,
       "'Strain ID' is not a test of the database; is this the strain column? use --strain-column 'Strain ID'",
       ""},
      {"a sample column", "Sample,GERM\n", {}, 2, "is this the strain column? use --strain-column Sample", ""},
      {"picked", "Strain ID,GERM\nA,+\n", {"--strain-column", "strain id"}, 0, "", ""},
      {"picked but not there",
       "GERM\n+\n",
       {"--strain-column", "Isolate"},
       2,
       "--strain-column: the header row has no column 'Isolate'",
       ""},
      {"no strain column",
       "GERM\n+\n",
       {},
       2,
       "the header row has no strain column: name it strain, or give --strain-column NAME",
       ""},
  };
  SmallMatrix matrix;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    matrix.dir.write("in.csv", c.table);
    std::vector<std::string> args{"--input", matrix.dir.file("in.csv"), "--format", "json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ProgramResult result = matrix.run(args);
    EXPECT_EQ(result.status, c.status) << result.errors;
    std::vector<Json> records = jsonLines(result.transcript);
    if (c.status == 2) {
      EXPECT_EQ(result.transcript, "");
      EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
      continue;
    }
    ASSERT_FALSE(records.empty());
    const Json& first = records.front();
    EXPECT_EQ(first.value("strain", ""), "A");
    if (!c.message.empty()) {
      EXPECT_NE(first.value("error", "").find(c.message), std::string::npos) << first.dump();
    } else {
      EXPECT_FALSE(first.contains("error")) << first.dump();
    }
    if (c.firstRecordColumns.empty()) {
      EXPECT_FALSE(first.contains("columns"));
    } else {
      EXPECT_EQ(first["columns"], Json::parse(c.firstRecordColumns));
      EXPECT_EQ(first["columns"].dump(), Json::parse(c.firstRecordColumns).dump()) << "in the header's order";
    }
  }

  // In CSV the kept columns follow the record's own, under their names.
  matrix.dir.write("in.csv", header + "\"A, 1\",+,12;5,\n");
  ProgramResult csv =
      matrix.run({"--input", matrix.dir.file("in.csv"), "--format", "csv", "--keep-columns", "Date,Sample no"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  EXPECT_EQ(
      csv.transcript.substr(0, csv.transcript.find('\n') + 1),
      "strain,row,rank,number,name,score,modal_likelihood_fraction,distance,distance_se,against,verdict,error,tied,"
      "current_name,notes,estimated_tests,confirmation,Sample no,Date\r\n");
  EXPECT_NE(csv.transcript.find("\r\n\"A, 1\",2,1,"), std::string::npos) << csv.transcript;
  EXPECT_NE(csv.transcript.find(",\"12;5\",\r\n"), std::string::npos) << csv.transcript;

  // In text they stand under the isolate's title.
  ProgramResult text = matrix.run({"--input", matrix.dir.file("in.csv"), "--keep-columns", "Sample no,Date"});
  ASSERT_EQ(text.status, 0) << text.errors;
  EXPECT_NE(text.transcript.find(" tests done\n Kept columns: Sample no: 12;5; Date: \nVerdict: "), std::string::npos)
      << text.transcript;
}

// CSV for European spreadsheets: another delimiter, the byte-order mark;
// the distance of one test at 95 % is 0.05, free of floating-point noise.
TEST(IdentifyBatch, CsvForSpreadsheets) {
  TempDir dir;
  writeFixtureDatabase(dir.path, FixtureDatabase{kClinical, {"Alpha", "Beta"}, {"T1", "T2"}, {{95, 50}, {5, 50}}});
  auto run = [&](std::vector<std::string> more) {
    more.insert(more.begin(), {"identify", "--matrix", dir.path, "--results", "+0"});
    return runProgram(dir.path, more, "");
  };
  struct Case {
    std::vector<std::string> options;
    std::string start;      // the output's first bytes
    std::string candidate;  // the first candidate's row, up to its score
  };
  const Case cases[] = {
      {{"--format", "csv"}, "strain,row,rank,", "\r\n,,1,1,Alpha,0.95,"},
      {{"--format", "csv", "--delimiter", ";"}, "strain;row;rank;", "\r\n;;1;1;Alpha;0.95;"},
      {{"--format", "csv", "--delimiter", "tab", "--bom"},
       "\xEF\xBB\xBFstrain\trow\trank\t",
       "\r\n\t\t1\t1\tAlpha\t0.95\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.back());
    ProgramResult result = run(c.options);
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.transcript.rfind(c.start, 0), 0u) << result.transcript;
    EXPECT_NE(result.transcript.find(c.candidate + "1" + c.candidate.substr(c.candidate.size() - 1) + "0.05"),
              std::string::npos)
        << result.transcript;
  }
  ProgramResult json = run({"--format", "json"});
  EXPECT_NE(json.transcript.find("\"distance\":0.05,"), std::string::npos) << json.transcript;
  for (const char* option : {"--bom", "--delimiter=;"}) {
    ProgramResult refused = run({"--format", "json", option});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.errors.find("is for --format csv"), std::string::npos) << refused.errors;
  }
}

// A score is never shown on a threshold it does not reach.
TEST(IdentifyBatch, ShownScores) {
  struct Case {
    float score;
    const char* shown;
  };
  const Case cases[] = {
      {0.99857f, "0.998"}, {0.999f, "0.999"},   {0.99951f, "1.000"}, {0.98951f, "0.989"},
      {0.99f, "0.990"},    {0.89951f, "0.899"}, {0.9f, "0.900"},     {0.79961f, "0.799"},
      {0.0096f, "0.009"},  {0.5004f, "0.500"},  {0.50051f, "0.501"},
  };
  for (const Case& c : cases) EXPECT_EQ(shownScore(c.score), c.shown) << c.score;
}

// With so few tests that no species scores 0.01, or none at all, the
// verdict says so instead of "no identification".
TEST(IdentifyBatch, TooFewTests) {
  TempDir dir;
  FixtureDatabase many{kClinical, {}, {"T1", "T2"}, {}};
  for (int i = 1; i <= 150; ++i) {
    many.speciesNames.push_back("Species " + std::to_string(i));
    many.percent.push_back({i <= 120 ? 50 : 1, 50});
  }
  writeFixtureDatabase(dir.path, many);
  struct Case {
    const char* results;
    const char* line;
  };
  const Case cases[] = {
      {"+0", "Verdict: too few tests: 1 done; the profile fits 120 species\n"},
      {"00", "Verdict: too few tests: none done\n"},
  };
  for (const Case& c : cases) {
    ProgramResult text = runProgram(dir.path, {"identify", "--matrix", dir.path, "--results", c.results}, "");
    EXPECT_EQ(text.status, 0) << text.errors;
    EXPECT_NE(text.transcript.find(c.line), std::string::npos) << text.transcript;
    ProgramResult json =
        runProgram(dir.path, {"identify", "--matrix", dir.path, "--results", c.results, "--format", "json"}, "");
    EXPECT_EQ(jsonLines(json.transcript).at(0)["verdict"], "too few tests");
  }
}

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
  // Made before the fork: the child of a process with threads allocates nothing.
  std::vector<std::string> copies = args;
  std::string program = ZYTAXA_PROGRAM;
  std::vector<char*> argv{program.data()};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(125);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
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
  const std::vector<std::string> common = {"identify",  "--data-dir", dataDir, "--input",
                                           "table.csv", "--format",   "json"};
  std::vector<std::string> one = common, many = common;
  one.insert(one.end(), {"--threads", "1"});
  many.insert(many.end(), {"--threads", "8"});
  ProgramResult expected = runProgram(dir.path, one, "");
  ASSERT_EQ(expected.status, 0) << expected.errors;
  ProgramResult slow = runIntoSlowReader(dir.path, many);
  ASSERT_EQ(slow.status, 0);
  EXPECT_EQ(slow.transcript, expected.transcript);
}

// Rows of half a mebibyte on many threads: the rows in flight are bounded
// over all the threads together, and a thread does not keep the room of the
// long rows it identified. Before, each thread kept its last long strain
// twice, and the heap grew by a mebibyte a thread.
TEST(IdentifyBatch, LongRowsOnManyThreadsTakeBoundedMemory) {
  SmallMatrix matrix;
  std::string table = "strain,GERM,CHLA,HYPH,ARTH\n";
  constexpr int kLongRows = 192;
  constexpr std::size_t kStrainBytes = std::size_t{1} << 19;
  for (int k = 0; k < kLongRows; ++k) table += "S" + std::to_string(k) + std::string(kStrainBytes, 'x') + ",+,-,,+\n";
  matrix.dir.write("long.csv", table);
  table = std::string();

  IdentifyArguments arguments;
  arguments.matrixDir = matrix.dir.path;
  arguments.input = matrix.dir.file("long.csv");
  arguments.haveInput = true;
  arguments.format = ReportFormat::json;
  arguments.threads = 64;
  HeapSampler sampler;
  const std::size_t before = sampler.peak;
  std::ostream out(&sampler);
  std::ostringstream errors;
  std::stringbuf noInput;
  ASSERT_EQ(runIdentify(arguments, noInput, out, errors), kIdentifyAllIdentified) << errors.str();
  // 8 MiB of rows in flight, with their records, and a few rows being read
  // and identified: well under the 64 MiB the threads kept before.
  const std::size_t grown = sampler.peak - before;
  EXPECT_LT(grown, std::size_t{36} << 20) << "the heap grew by " << (grown >> 20) << " MiB";
}

}  // namespace

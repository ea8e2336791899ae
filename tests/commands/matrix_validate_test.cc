// zytaxa matrix validate as a program: the figures of small strains tables
// worked out by hand, the synonyms and the panel, the formats and picture,
// and bad input.
#include "commands/matrix_validate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture_database.h"
#include "support/heap_sampler.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/test_pty.h"
#include "support/xml_reading.h"

using namespace zytaxa;

namespace {

using Json = nlohmann::json;

// Alpha is "+-+", Beta "-++", Gamma "---" and Delta "-+-", each result in
// 99 percent of its strains. Beta and Delta agree in tests 1 and 2.
//
// The likelihoods of the strains below (products of 0.99 and 0.01):
//   Alpha "+-+": Alpha 0.970299, Beta and Gamma 0.000099, Delta 0.000001;
//     Alpha's score 0.99979: excellent.
//   Beta "-++": Beta 0.970299, Delta 0.009801, Gamma 0.000099, Alpha
//     0.000001; Beta's score 0.98990: good.
//   Gamma "---": Gamma 0.970299, Delta 0.009801, Alpha and Beta 0.000099:
//     Gamma 0.98981, good.
//   Delta "-+-": Delta 0.970299, Beta and Gamma 0.009801, Alpha 0.000001:
//     Delta 0.98020, good.
//   A Beta that reads "+-+" is taken for Alpha with an excellent verdict,
//     and Beta, at 0.0001, is no candidate.
//   A Beta with tests 1 and 2 only, "-+": Beta and Delta 0.9801 each, Gamma
//     0.0099, Alpha 0.0001: Beta and Delta tie at 0.49, low discrimination.
struct StrainsMatrix {
  TempDir dir;
  StrainsMatrix() {
    writeFixtureDatabase(dir.path, FixtureDatabase{kClinical,
                                                   {"Alpha yeast", "Beta yeast", "Gamma yeast", "Delta yeast"},
                                                   {"T1", "T2", "T3"},
                                                   {{99, 1, 99}, {1, 99, 99}, {1, 1, 1}, {1, 99, 1}}});
  }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(dir.file(name), std::ios::binary) << text;
    return dir.file(name);
  }
  ProgramResult run(const std::string& strains, std::vector<std::string> args = {}) const {
    args.insert(args.begin(), {"matrix", "validate", dir.path, "--strains", write("strains.csv", strains)});
    return runProgram(dir.path, args, "");
  }
};

const std::string kAllRight =
    "species,strain,T1,T2,T3\n"
    "Alpha yeast,A-1,+,-,+\n"
    "Beta yeast,B-1,-,+,+\n"
    "Gamma yeast,G-1,-,-,-\n"
    "Delta yeast,D-1,-,+,-\n";

struct VerdictCount {
  std::string verdict;
  long strains, right, tied;
};

struct Case {
  std::string name;
  std::string table;
  long rows, identified, first, tied, topThree;
  std::vector<VerdictCount> verdicts;        // the others have no strain
  std::vector<std::vector<int>> confusions;  // species, taken for, strains
  std::vector<std::string> nearest;          // of each strain of a species not in the matrix ("" none)
  int status;
};

// The strains are read and identified a block of 16,384 at a time: a table
// of three blocks, its confusion in the second and its tie in the last.
std::string overSeveralBlocks() {
  const std::string body = kAllRight.substr(kAllRight.find('\n') + 1);
  std::string table = kAllRight.substr(0, kAllRight.find('\n') + 1);
  for (int k = 0; k < 8200; ++k) {
    table += body;
    if (k == 5000) table += "Beta yeast,B-2,+,-,+\n";
  }
  return table + "Beta yeast,B-3,-,+,\n";
}

TEST(MatrixValidate, FiguresWorkedOutByHand) {
  const Case cases[] = {
      {"all right", kAllRight, 4, 4, 4, 0, 4, {{"excellent", 1, 1, 0}, {"good", 3, 3, 0}}, {}, {}, 0},
      {"one confusion",
       kAllRight + "Beta yeast,B-2,+,-,+\n",
       5,
       5,
       4,
       0,
       4,
       {{"excellent", 2, 1, 0}, {"good", 3, 3, 0}},
       {{2, 1, 1}},
       {},
       0},
      {"species not in the matrix",
       kAllRight + "Epsilon yeast,E-1,+,+,+\nGama  yeast,G-2,-,-,-\n",
       6,
       4,
       4,
       0,
       4,
       {{"excellent", 1, 1, 0}, {"good", 3, 3, 0}},
       {},
       {"", "Gamma yeast"},
       1},
      {"tied at the top",
       kAllRight + "beta YEAST,B-3,-,+,\n",
       5,
       5,
       4,
       1,
       5,
       {{"excellent", 1, 1, 0}, {"good", 3, 3, 0}, {"low discrimination", 1, 0, 1}},
       {},
       {},
       0},
      {"over several blocks",
       overSeveralBlocks(),
       32802,
       32802,
       32800,
       1,
       32801,
       {{"excellent", 8201, 8200, 0}, {"good", 24600, 24600, 0}, {"low discrimination", 1, 0, 1}},
       {{2, 1, 1}},
       {},
       0},
  };
  StrainsMatrix matrix;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramResult result = matrix.run(c.table, {"--format", "json", "--threads", "3"});
    ASSERT_EQ(result.status, c.status) << result.errors;
    Json report = Json::parse(result.transcript);
    EXPECT_EQ(report["rows"], c.rows);
    EXPECT_EQ(report["identified"], c.identified);
    EXPECT_EQ(report["overall"]["strains"], c.identified);
    EXPECT_EQ(report["overall"]["top_1"], c.first);
    EXPECT_EQ(report["overall"]["tied_first"], c.tied);
    EXPECT_EQ(report["overall"]["top_3"], c.topThree);
    const Json& verdicts = report["verdicts"];
    ASSERT_EQ(verdicts.size(), 7u);
    EXPECT_EQ(verdicts[0]["verdict"], "excellent");  // the most trusted first
    for (const Json& verdict : verdicts) {
      SCOPED_TRACE(verdict["verdict"].get<std::string>());
      auto expected = std::find_if(c.verdicts.begin(), c.verdicts.end(), [&](const VerdictCount& v) {
        return v.verdict == verdict["verdict"].get<std::string>();
      });
      if (expected == c.verdicts.end()) {
        EXPECT_EQ(verdict["strains"], 0);  // an empty bucket has no share
        EXPECT_TRUE(verdict["right_share"].is_null());
        continue;
      }
      EXPECT_EQ(verdict["strains"], expected->strains);
      EXPECT_EQ(verdict["right"], expected->right);
      EXPECT_EQ(verdict["tied_first"], expected->tied);
      EXPECT_DOUBLE_EQ(verdict["right_share"].get<double>(),
                       static_cast<double>(expected->right) / static_cast<double>(expected->strains));
    }
    ASSERT_EQ(report["confusions"].size(), c.confusions.size());
    for (size_t k = 0; k < c.confusions.size(); ++k) {
      EXPECT_EQ(report["confusions"][k]["species"], c.confusions[k][0]);
      EXPECT_EQ(report["confusions"][k]["taken_for"], c.confusions[k][1]);
      EXPECT_EQ(report["confusions"][k]["strains"], c.confusions[k][2]);
    }
    ASSERT_EQ(report["not_in_matrix"].size(), c.nearest.size());
    for (size_t k = 0; k < c.nearest.size(); ++k) {
      const Json& nearest = report["not_in_matrix"][k]["nearest"];
      if (c.nearest[k].empty()) {
        EXPECT_TRUE(nearest.is_null());
      } else {
        EXPECT_EQ(nearest, c.nearest[k]);
      }
    }
  }
}

// Per species, and the tests done, on the tied case: Beta has two strains,
// one first alone and one tied.
TEST(MatrixValidate, SpeciesAndTestsDone) {
  StrainsMatrix matrix;
  ProgramResult result = matrix.run(kAllRight + "Beta yeast,B-3,-,+,\n", {"--format", "json"});
  ASSERT_EQ(result.status, 0) << result.errors;
  Json report = Json::parse(result.transcript);
  EXPECT_DOUBLE_EQ(report["tests_done"]["mean"].get<double>(), 14.0 / 5);
  EXPECT_EQ(report["tests_done"]["fewest"], 2);
  EXPECT_EQ(report["tests_done"]["most"], 3);
  const Json& species = report["species"];
  ASSERT_EQ(species.size(), 4u);
  EXPECT_EQ(species[1]["name"], "Beta yeast");
  EXPECT_EQ(species[1]["strains"], 2);
  EXPECT_EQ(species[1]["top_1"], 1);
  EXPECT_EQ(species[1]["tied_first"], 1);
  EXPECT_EQ(species[1]["top_3"], 2);
  EXPECT_DOUBLE_EQ(species[1]["top_1_share"].get<double>(), 0.5);
}

// A laboratory's own names through --synonyms, and a panel of two tests:
// then Beta and Delta, alike in tests 1 and 2, tie for each other's strains.
TEST(MatrixValidate, SynonymsAndPanel) {
  StrainsMatrix matrix;
  std::string renamed = kAllRight;
  renamed.replace(renamed.find("Gamma yeast"), 11, "Torulopsis old");
  std::string synonyms = matrix.write("synonyms.csv", "old name,current name\nTorulopsis  OLD,gamma yeast\n");
  ProgramResult named = matrix.run(renamed, {"--format", "json", "--synonyms", synonyms});
  ASSERT_EQ(named.status, 0) << named.errors;
  EXPECT_EQ(Json::parse(named.transcript)["overall"]["top_1"], 4);

  // The set's names file matches by default: current names, synonyms, the
  // genus cut to its initial, accents; a laboratory's synonym adds to them.
  matrix.write("clinical-names.csv",
               "number,name,current_name,synonyms,notes,source\n1,Alpha yeast,Alphamyces primus,Old alpha,,\n"
               "4,Delta yeast,,Deltella quarta,,\n");
  std::string current = kAllRight;
  current.replace(current.find("Alpha yeast"), 11, "A. PRIMUS");
  current.replace(current.find("Delta yeast"), 11, "Delt\xC3\xA9lla quarta");
  current.replace(current.find("Gamma yeast"), 11, "Torulopsis old");
  named = matrix.run(current, {"--format", "json", "--synonyms", synonyms});
  ASSERT_EQ(named.status, 0) << named.errors;
  EXPECT_EQ(Json::parse(named.transcript)["overall"]["top_1"], 4);
  // A laboratory's synonym may name a species by its current name.
  std::string byCurrent = matrix.write("by-current.csv", "old name,current name\nTorulopsis old,Alphamyces primus\n");
  named = matrix.run(current, {"--format", "json", "--synonyms", byCurrent});
  EXPECT_EQ(Json::parse(named.transcript)["overall"]["top_1"], 3) << named.errors;  // the Gamma strain taken for Alpha
  std::remove(matrix.dir.file("clinical-names.csv").c_str());

  ProgramResult panel = matrix.run(kAllRight, {"--format", "json", "--tests", "T1,T2"});
  ASSERT_EQ(panel.status, 0) << panel.errors;
  Json report = Json::parse(panel.transcript);
  EXPECT_EQ(report["panel"], Json({"T1", "T2"}));
  EXPECT_EQ(report["overall"]["top_1"], 2);
  EXPECT_EQ(report["overall"]["tied_first"], 2);
  EXPECT_EQ(report["overall"]["top_3"], 4);
  EXPECT_EQ(report["tests_done"]["most"], 2);
}

// The text for a person, the CSV tables and the picture carry the same
// figures.
TEST(MatrixValidate, TextCsvAndPicture) {
  StrainsMatrix matrix;
  const std::string table = kAllRight + "Beta yeast,B-2,+,-,+\n";
  ProgramResult text = matrix.run(table);
  ASSERT_EQ(text.status, 0) << text.errors;
  for (const char* line :
       {"  5 of species the matrix holds, identified\n", "  top 1, its species first alone:  4 (80.0%)\n",
        "  excellent                  2        1        0         50.0%\n",
        "  very good                  0        0        0             -\n",
        "  Beta yeast taken for Alpha yeast: 1 strain\n",
        // Honest figures: Beta's "+-+" is taken for Alpha with an excellent
        // verdict, so one of the five accepted is wrong, and the group of
        // 0.999 and over, at a mean score near 1, is right only half the time.
        "  listed, its species a candidate: 4 (80.0%)\n", "  accepted, acceptable or better:  5 (100.0%)\n",
        "    of them another species first: 1 (20.0%)\n", "  expected calibration error:      0.208\n",
        "  0.9 to 0.99            3        3        100.0%        0.987\n",
        "  0.999 and over         2        1         50.0%        1.000\n"})
    EXPECT_NE(text.transcript.find(line), std::string::npos) << line << text.transcript;

  ProgramResult csv = matrix.run(table, {"--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  EXPECT_EQ(
      csv.transcript.rfind(
          "number,name,strains,top_1,tied_first,top_3,top_1_share,top_3_share,listed,accepted,wrong_accepted\r\n", 0),
      0u);
  EXPECT_NE(csv.transcript.find("\r\n2,Beta yeast,2,1,0,1,0.5,0.5,1,2,1\r\n"), std::string::npos) << csv.transcript;
  EXPECT_NE(csv.transcript.find("\r\n,all,5,4,0,4,0.8,0.8,4,5,1\r\n"), std::string::npos) << csv.transcript;
  EXPECT_NE(csv.transcript.find("\r\nexcellent,2,1,0,0.5\r\n"), std::string::npos) << csv.transcript;
  EXPECT_NE(csv.transcript.find("\r\n2,Beta yeast,1,Alpha yeast,1\r\n"), std::string::npos) << csv.transcript;
  EXPECT_NE(csv.transcript.find("\r\n0.999 and over,2,1,0.5,"), std::string::npos) << csv.transcript;

  ProgramResult svg = matrix.run(table, {"--svg", matrix.dir.file("v.svg")});
  ASSERT_EQ(svg.status, 0) << svg.errors;
  std::ifstream in(matrix.dir.file("v.svg"));
  XmlReading reading = readXml(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(reading.wellFormed) << reading.error;
  EXPECT_TRUE(hasText(reading, "Alpha yeast (1)"));  // what Beta was taken for
  EXPECT_TRUE(hasText(reading, "no strain got this verdict"));
  EXPECT_TRUE(hasText(reading, "50.0%"));
}

// Bad input: each told with its file, row and column; the other rows are
// still counted, and the status is 1 when any row or column was refused.
TEST(MatrixValidate, BadInput) {
  struct BadCase {
    std::string table;
    std::string message;
    long identified;  // -1: no report
  };
  const BadCase cases[] = {
      {"species,strain,T1,T9\nAlpha yeast,A,+,+\n",
       "strains.csv, row 1, column 4 (T9): 'T9' is not a test of the database; the column is left out", 1},
      {kAllRight + "Alpha yeast,A-2,+,-,+,+\n", "strains.csv, row 6, column 6: 6 cells where the header row has 5", 4},
      {kAllRight + ",X,+,-,+\n", "strains.csv, row 6, column 1 (species): no species is given", 4},
      {kAllRight + "Alpha yeast,A-2,+,?,+\n", "strains.csv, row 6, column 4 (T2): '?' is not a result", 4},
      {kAllRight + "Epsilon yeast,E,+,-,+\n",
       "strains.csv, row 6, column 1 (species): 'Epsilon yeast' is not a species of the matrix", 4},
      {"", "strains.csv, row 1: there is no header row", -1},
      {"strain,T1,T2\nA,+,-\n", "strains.csv, row 1: the header row has no species column", -1},
      {"species,species,T1\n", "strains.csv, row 1, column 2 (species): the species column is named twice", -1},
  };
  StrainsMatrix matrix;
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.message);
    ProgramResult result = matrix.run(c.table, {"--format", "json"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    if (c.identified < 0) {
      EXPECT_EQ(result.transcript, "");
      continue;
    }
    EXPECT_NE(result.errors.find("; the report counts the others\n"), std::string::npos) << result.errors;
    EXPECT_EQ(Json::parse(result.transcript)["identified"], c.identified);
  }

  // Of many rows refused, twenty are told and the rest summed up, as import does.
  std::string unknown = kAllRight;
  for (int k = 0; k < 25; ++k) unknown += "Epsilon yeast,E" + std::to_string(k) + ",+,-,+\n";
  ProgramResult many = matrix.run(unknown, {"--format", "json"});
  EXPECT_EQ(many.status, 1);
  std::size_t lines = 0;
  for (char c : many.errors) lines += c == '\n';
  EXPECT_EQ(lines, 22u) << many.errors;  // twenty rows, the rest, and the count refused
  EXPECT_NE(many.errors.find("zytaxa: ... and 5 more rows refused\n"), std::string::npos) << many.errors;

  struct OptionCase {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string synonyms = matrix.write("bad-synonyms.csv", "old,current\nTorulopsis,Gama yeast\n");
  const OptionCase options[] = {
      {{"--strains", matrix.dir.file("nosuch.csv")},
       1,
       "cannot read " + matrix.dir.file("nosuch.csv") + ": No such file or directory"},
      {{"--tests", "T1,T9"}, 2, "--tests: 'T9' is not a test of the database"},
      {{"--synonyms", synonyms},
       1,
       "bad-synonyms.csv, row 2, column 2: 'Gama yeast' is not a species of the matrix; did you mean 'Gamma yeast'?"},
      {{}, 2, "--strains"},
      // What cannot be read as a table is told as such, not as an internal error.
      {{"--strains", matrix.dir.path}, 1, "cannot read " + matrix.dir.path + ": Is a directory"},
      {{"--strains", "/proc/self/mem"}, 1, "cannot read /proc/self/mem: Input/output error"},
      {{"--synonyms", matrix.dir.path}, 1, "cannot read " + matrix.dir.path + ": Is a directory"},
      // An old name means one species, and is none of the matrix's own.
      {{"--synonyms", matrix.write("twice.csv", "old,current\nTorulopsis,Gamma yeast\ntorulopsis,Beta yeast\n")},
       1,
       "twice.csv, row 3, column 1: 'torulopsis' is given already as an old name of Gamma yeast"},
      {{"--synonyms", matrix.write("wide.csv", "old,current\n" + std::string(1100000, 'x') + ",Beta yeast\n")},
       1,
       "wide.csv, row 2: the row is longer than 1 MiB"},
      {{"--synonyms", matrix.write("cycle.csv", "old,current\nAlpha yeast,Beta yeast\nBeta yeast,Alpha yeast\n")},
       1,
       "cycle.csv, row 2, column 1: 'Alpha yeast' is itself a species of the matrix"},
  };
  for (const OptionCase& c : options) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"matrix", "validate", matrix.dir.path};
    if (c.args.empty() || c.args.front() != "--strains") {
      if (!c.args.empty()) args.insert(args.end(), {"--strains", matrix.write("strains.csv", kAllRight)});
    }
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult result = runProgram(matrix.dir.path, args, "");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.transcript, "");
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
  }
}

// On a terminal the progress covers the reading of the strains too, and a
// message told while reading stands on a line of its own, the bar erased.
TEST(MatrixValidate, OnATerminalTheReadingOfTheStrainsShowsProgress) {
  StrainsMatrix m;
  const std::string strains = m.write("strains.csv", kAllRight + "Omega yeast,O-1,+,+,+\n");
  TestPty pty(25, 80);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pty.terminal, 2);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(ZYTAXA_PROGRAM, ZYTAXA_PROGRAM, "matrix", "validate", m.dir.path.c_str(), "--strains", strains.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const std::string written = takeWritten(pty);
  EXPECT_NE(written.find("strains ["), std::string::npos) << written;
  const std::size_t told = written.find("Omega yeast");
  ASSERT_NE(told, std::string::npos) << written;
  // What stands on the message's line: what follows the last return to its start.
  const std::size_t lastReturn = written.rfind('\r', told);
  const std::size_t lineStart = lastReturn == std::string::npos ? 0 : lastReturn + 1;
  const std::string shown = written.substr(lineStart, told - lineStart);
  EXPECT_EQ(shown.find("strains ["), std::string::npos) << shown;
}

// The strains are not held: a table of 200,000 strains (some 19 MB as
// strains held) leaves the heap no bigger than a block of them when the
// report is written. Before, every strain stayed until the end.
TEST(MatrixValidate, TheStrainsAreNotHeld) {
  StrainsMatrix matrix;
  const std::string body = kAllRight.substr(kAllRight.find('\n') + 1);
  std::string table = kAllRight.substr(0, kAllRight.find('\n') + 1);
  for (int k = 0; k < 50000; ++k) table += body;
  ValidateArguments arguments;
  arguments.matrix.directory = matrix.dir.path;
  arguments.strainsFile = matrix.write("many.csv", table);
  arguments.format = ReportFormat::json;
  arguments.threads = 4;
  table = std::string();
  HeapSampler sampler;
  const std::size_t before = sampler.peak;
  std::ostream out(&sampler);
  std::ostringstream errors;
  ASSERT_EQ(runValidate(arguments, out, errors), 0) << errors.str();
  const std::size_t grown = sampler.peak - before;
  EXPECT_LT(grown, std::size_t{6} << 20) << "the heap grew by " << (grown >> 20) << " MiB";
}

}  // namespace

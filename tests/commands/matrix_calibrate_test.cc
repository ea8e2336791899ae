// zytaxa matrix calibrate as a program: a laboratory whose third test is
// read the other way in a third of its strains, the calibrated matrix and
// side file it writes (the matrix named never changed), the report's
// formats, and bad input.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/fixture_database.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/xml_reading.h"

using namespace zytaxa;

namespace {

using Json = nlohmann::json;

// Four species by four tests at 99 and 1; T4 has a stated allowance in the
// side file and no column in the strains table.
struct CalibrationLab {
  TempDir dir;
  CalibrationLab() {
    writeFixtureDatabase(dir.path, FixtureDatabase{kClinical,
                                                   {"Alpha yeast", "Beta yeast", "Gamma yeast", "Delta yeast"},
                                                   {"T1", "T2", "T3", "T4"},
                                                   {{99, 1, 99, 99}, {1, 99, 99, 1}, {1, 1, 1, 99}, {1, 99, 1, 1}}});
    write("clinical-tests.csv",
          "code,name,source,error,error_source\r\nT1,Test one,a,,\r\nT2,Test two,b,,\r\nT3,Test three,c,,\r\n"
          "T4,Test four,d,5.0,stated default\r\n");
  }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(dir.file(name), std::ios::binary) << text;
    return dir.file(name);
  }
  // 12 strains a species, each read as its species has it but in T3, which
  // every third strain reads the other way.
  static std::string strains() {
    const char* profiles[] = {"+-+", "-++", "---", "-+-"};
    const char* names[] = {"Alpha yeast", "Beta yeast", "Gamma yeast", "Delta yeast"};
    std::string table = "species,strain,T1,T2,T3\n";
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 12; ++k) {
        std::string results = profiles[i];
        if (k % 3 == 0) results[2] = results[2] == '+' ? '-' : '+';
        table += std::string(names[i]) + ",S" + std::to_string(i * 12 + k) + "," + results[0] + "," + results[1] + "," +
                 results[2] + "\n";
      }
    return table;
  }
  ProgramResult run(const std::string& table, std::vector<std::string> args = {}) const {
    args.insert(args.begin(),
                {"matrix", "calibrate", dir.path, "--strains", write("strains.csv", table), "-o", dir.file("new")});
    return runProgram(dir.path, args, "");
  }
};

std::vector<int> percentages(const std::string& file) {
  std::vector<int> values;
  std::ifstream in(file);
  for (std::string item; std::getline(in, item, ',');)
    for (std::size_t at = 0; at < item.size();) {
      std::size_t end = item.find_first_not_of("0123456789", at);
      if (end == at) {
        ++at;
        continue;
      }
      values.push_back(std::stoi(item.substr(at, end - at)));
      at = end == std::string::npos ? item.size() : end;
    }
  return values;
}

TEST(MatrixCalibrate, FitsTheMisreadTestAndWritesTheCalibratedMatrix) {
  CalibrationLab lab;
  const std::string before = readWholeFile(lab.dir.file("ZYAIDAT.dat"));
  ProgramResult result = lab.run(CalibrationLab::strains(), {"--format", "json", "--folds", "2"});
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(readWholeFile(lab.dir.file("ZYAIDAT.dat")), before);  // the matrix named is never changed

  Json report = Json::parse(result.transcript);
  const Json& tests = report["tests"];
  ASSERT_EQ(tests.size(), 4u);
  EXPECT_EQ(tests[2]["strains"], 48);
  EXPECT_EQ(tests[2]["disagreeing"], 16);
  // A third read the other way against 99 and 1: an error near 32 % on top.
  EXPECT_NEAR(tests[2]["error"].get<double>(), 0.32, 0.06);
  EXPECT_LE(tests[2]["low"].get<double>(), 0.32);
  EXPECT_GE(tests[2]["high"].get<double>(), 0.32);
  EXPECT_LT(tests[0]["error"].get<double>(), 0.05);
  EXPECT_EQ(tests[3]["strains"], 0);
  EXPECT_TRUE(tests[3]["error"].is_null());
  EXPECT_EQ(report["folds"], 2);
  EXPECT_EQ(report["before"]["strains"], 48);
  EXPECT_EQ(report["after"]["strains"], 48);
  EXPECT_GE(report["after"]["listed"].get<int>(), report["before"]["listed"].get<int>());
  EXPECT_LT(report["after"]["expected_calibration_error"].get<double>(),
            report["before"]["expected_calibration_error"].get<double>());

  // T3's 99 and 1 are drawn toward 50; T4, which no strain reached, keeps
  // its percentages and its allowance.
  std::vector<int> values = percentages(lab.dir.file("new/ZYAIDAT.dat"));
  ASSERT_EQ(values.size(), 16u);
  EXPECT_GT(values[2], 55);
  EXPECT_LT(values[2], 80);
  EXPECT_EQ(values[3], 99);
  EXPECT_EQ(values[7], 1);
  const std::string side = readWholeFile(lab.dir.file("new/clinical-tests.csv"));
  EXPECT_EQ(side.rfind("code,name,source,error,error_source\r\n", 0), 0u) << side;
  EXPECT_NE(side.find("\r\nT3,Test three,c,"), std::string::npos) << side;
  EXPECT_NE(side.find("strains: 48, disagreeing: 16; fitted "), std::string::npos) << side;
  EXPECT_NE(side.find("\r\nT4,Test four,d,5.0,stated default\r\n"), std::string::npos) << side;
  EXPECT_TRUE(std::ifstream(lab.dir.file("new/ZYA.manifest")).good());

  // The calibrated matrix reads back, with its side file, as any other.
  ProgramResult check = runProgram(lab.dir.path, {"matrix", "check", lab.dir.file("new")}, "");
  EXPECT_EQ(check.status, 0) << check.transcript << check.errors;

  // Files there already are replaced only with --force, and are told
  // before the strains are read (the strains file is not even opened).
  ProgramResult again = lab.run(CalibrationLab::strains());
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.errors.find("nothing was written"), std::string::npos) << again.errors;
  ProgramResult early = runProgram(
      lab.dir.path, {"matrix", "calibrate", lab.dir.path, "--strains", "no-such.csv", "-o", lab.dir.file("new")}, "");
  EXPECT_EQ(early.status, 1);
  EXPECT_NE(early.errors.find("exists already: give --force"), std::string::npos) << early.errors;
  EXPECT_EQ(lab.run(CalibrationLab::strains(), {"--force"}).status, 0);
}

TEST(MatrixCalibrate, TextCsvAndPicture) {
  CalibrationLab lab;
  ProgramResult text = lab.run(CalibrationLab::strains(), {"--svg", lab.dir.file("c.svg")});
  ASSERT_EQ(text.status, 0) << text.errors;
  for (const char* line : {"Calibrated matrix written to ", "  T3           48           16",
                           "  T4            0            0        -   kept\n", "after cross-validated over 4 folds",
                           "  listed, its species a candidate"})
    EXPECT_NE(text.transcript.find(line), std::string::npos) << line << text.transcript;
  std::ifstream in(lab.dir.file("c.svg"));
  XmlReading reading = readXml(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(reading.wellFormed) << reading.error;
  EXPECT_TRUE(hasText(reading, "kept"));
  EXPECT_TRUE(hasText(reading, "After, cross-validated over 4 folds of species"));

  ProgramResult csv = lab.run(CalibrationLab::strains(), {"--format", "csv", "--force"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  EXPECT_EQ(csv.transcript.rfind("test,strains,disagreeing,error,low,high\r\n", 0), 0u) << csv.transcript;
  EXPECT_NE(csv.transcript.find("\r\nT4,0,0,,,\r\n"), std::string::npos) << csv.transcript;
  EXPECT_NE(csv.transcript.find("\r\nfigure,before,before_share,after,after_share\r\n"), std::string::npos);
  EXPECT_NE(csv.transcript.find("\r\nlisted,"), std::string::npos);
}

// Bad input as validate tells it: refused rows are named and the others
// fitted (status 1); a folder that is the matrix's own, or a table that
// cannot be read, stops before anything is written.
TEST(MatrixCalibrate, BadInput) {
  CalibrationLab lab;
  ProgramResult refused = lab.run(CalibrationLab::strains() + "Alpha yeast,X,+,?,+\nEpsilon yeast,E,+,+,+\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("strains.csv, row 50, column 4 (T2): '?' is not a result"), std::string::npos)
      << refused.errors;
  EXPECT_NE(refused.errors.find("'Epsilon yeast' is not a species of the matrix"), std::string::npos);
  EXPECT_NE(refused.errors.find("2 of 50 rows refused; the report counts the others"), std::string::npos);

  ProgramResult own = runProgram(lab.dir.path,
                                 {"matrix", "calibrate", lab.dir.path, "--strains",
                                  lab.write("strains.csv", CalibrationLab::strains()), "-o", lab.dir.path + "/."},
                                 "");
  EXPECT_EQ(own.status, 2);
  EXPECT_NE(own.errors.find("is the matrix's own folder"), std::string::npos) << own.errors;

  TempDir other;
  ProgramResult empty = runProgram(
      lab.dir.path,
      {"matrix", "calibrate", lab.dir.path, "--strains", lab.write("empty.csv", ""), "-o", other.file("new")}, "");
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.errors.find("empty.csv, row 1: there is no header row"), std::string::npos) << empty.errors;
  EXPECT_FALSE(std::ifstream(other.file("new/ZYAIDAT.dat")).good());

  ProgramResult folds = lab.run(CalibrationLab::strains(), {"--folds", "1"});
  EXPECT_EQ(folds.status, 2);
  EXPECT_NE(folds.errors.find("--folds must be a whole number from 2 to 1000, not '1'"), std::string::npos)
      << folds.errors;
}

// Ctrl+C stops the work: a line on standard error, no report, and no
// calibrated matrix or picture, whole or in part.
TEST(MatrixCalibrate, InterruptionStopsCleanly) {
  CalibrationLab lab;
  std::string table = "species,strain,T1,T2,T3\n";
  for (int k = 0; k < 200000; ++k) table += k % 2 == 0 ? "Alpha yeast,A,+,-,+\n" : "Beta yeast,B,-,+,-\n";
  TempDir out;
  RunOptions ctrlC;
  ctrlC.signal = SIGINT;
  ProgramResult result = runProgram(lab.dir.path,
                                    {"matrix", "calibrate", lab.dir.path, "--strains", lab.write("many.csv", table),
                                     "-o", out.file("new"), "--svg", out.file("c.svg")},
                                    "", ctrlC);
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(result.errors, "zytaxa: interrupted\n");
  EXPECT_EQ(result.transcript, "");
  EXPECT_TRUE(std::filesystem::is_empty(out.path));
}

}  // namespace

// The HTTP interface's answers called directly: a batch's records given both
// ways in one run, for a page that offers both downloads.
#include "server/api.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "reports/record_text.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

using namespace zytaxa;

namespace {

using Json = nlohmann::json;

const std::string kDataDir = std::string(ZYTAXA_SOURCE_DIR) + "/data";

ApiResponse batch(const ServedCatalogue& catalogue, const std::string& body, const std::string& records,
                  bool csv = false) {
  ApiRequest request{"POST", "/api/batch", {{"database", "general"}, {"name", "lab.csv"}}, body, csv};
  if (!records.empty()) request.query["records"] = records;
  return answerBatch(catalogue, request);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Each JSON record as the plain batch gives it, beside its CSV rows with the
// database in a last column; a refused row and a quoted strain among them.
TEST(Api, BatchRecordsBothWaysInOneRun) {
  ServedCatalogue catalogue = loadServedCatalogue({kDataDir, {}});
  const std::string body = "strain,FGLU,FGAL,FSUC\r\nG-1,+,-,+\r\n\"G-2, \"\"again\"\"\",+,x,+\r\nG-3,-,-,-\r\n";
  ApiResponse both = batch(catalogue, body, "both");
  ASSERT_EQ(both.status, 200) << both.body;
  EXPECT_EQ(both.mediaType, "application/x-ndjson");
  const std::vector<std::string> json = lines(batch(catalogue, body, "").body);
  const std::string csv = batch(catalogue, body, "", true).body;
  const std::vector<std::string> combined = lines(both.body);
  ASSERT_EQ(combined.size(), json.size() + 1);
  std::string csvRows = Json::parse(combined[0])["csv"];
  EXPECT_EQ(csvRows.substr(csvRows.size() - 11), ",database\r\n");
  std::string plainCsv = csvRows.substr(0, csvRows.size() - 11) + "\r\n";
  for (std::size_t k = 0; k < json.size(); ++k) {
    Json line = Json::parse(combined[k + 1]);
    EXPECT_EQ(line["record"], Json::parse(json[k])) << k;
    // The best score as the text report shows it, beside each identified record.
    if (line["record"].contains("error")) {
      EXPECT_FALSE(line.contains("shown_score")) << k;
    } else {
      EXPECT_EQ(line["shown_score"], shownScore(line["record"]["candidates"][0]["score"].get<float>())) << k;
    }
    std::string rows = line["csv"];
    for (std::size_t at; (at = rows.find(",general\r\n")) != std::string::npos;) rows.erase(at, 8);
    plainCsv += rows;
  }
  EXPECT_EQ(plainCsv, csv);
}

}  // namespace

namespace {

// The header's choices a page offers once a header row is refused: the
// records are those of identify --strain-column and --keep-columns.
TEST(Api, BatchTakesTheHeadersChoices) {
  ServedCatalogue catalogue = loadServedCatalogue({kDataDir, {}});
  TempDir dir;
  const std::string body = "Strain ID,GERM,lab,CHLA,site\r\nA,+,L1,-,s\r\nB,-,L2,,t\r\n";
  dir.write("h.csv", body);
  ApiRequest request{"POST", "/api/batch", {{"database", "clinical"}, {"name", "h.csv"}}, body, false};
  ApiResponse refused = answerBatch(catalogue, request);
  EXPECT_EQ(refused.status, 400);
  request.query["strain_column"] = "Strain ID";
  request.query["keep_columns"] = "lab,site";
  for (bool csv : {false, true}) {
    request.wantsCsv = csv;
    ApiResponse answer = answerBatch(catalogue, request);
    ASSERT_EQ(answer.status, 200) << answer.body;
    ProgramResult command = runProgram(dir.path,
                                       {"identify", "--data-dir", kDataDir, "--input", "h.csv", "--strain-column",
                                        "Strain ID", "--keep-columns", "lab,site", "--format", csv ? "csv" : "json"},
                                       "");
    ASSERT_EQ(command.status, 0) << command.errors;
    EXPECT_EQ(answer.body, command.transcript);
  }
  request.query["keep_columns"] = "nonesuch";
  EXPECT_EQ(answerBatch(catalogue, request).status, 400);
}

// A refused header row carries the remedy a client offers as a choice, the
// problem placed as the message is and without the message's advice; a
// refusal with no remedy carries none.
TEST(Api, ARefusedHeaderCarriesItsRemedy) {
  ServedCatalogue catalogue = loadServedCatalogue({kDataDir, {}});
  struct Case {
    std::string header;
    Json remedy;  // null: none
  };
  const Case cases[] = {
      {"Strain ID,GERM,lab",
       {{"problem", "h.csv, row 1, column 1 (Strain ID): 'Strain ID' is not a test of the database"},
        {"strain_column", "Strain ID"}}},
      {"strain,GERM,lab,CHLA,site",
       {{"problem", "h.csv, row 1, column 3 (lab): 'lab' is not a test of the database, nor is 'site' (column 5)"},
        {"keep_columns", {"lab", "site"}}}},
      {"GERM,CHLA", {{"problem", "h.csv, row 1: the header row has no strain column"}, {"name_strain_column", true}}},
      {"strain,GERM,GERM", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    ApiRequest request{"POST", "/api/batch", {{"database", "clinical"}, {"name", "h.csv"}}, c.header + "\r\n", false};
    ApiResponse refused = answerBatch(catalogue, request);
    ASSERT_EQ(refused.status, 400);
    Json answer = Json::parse(refused.body);
    EXPECT_TRUE(answer["error"].is_string());
    if (c.remedy.is_null()) {
      EXPECT_FALSE(answer.contains("remedy")) << refused.body;
    } else {
      EXPECT_EQ(answer["remedy"], c.remedy) << refused.body;
      EXPECT_EQ(answer["error"].get<std::string>().rfind(c.remedy["problem"].get<std::string>(), 0), 0u)
          << "the message begins with the problem";
    }
  }
}

}  // namespace

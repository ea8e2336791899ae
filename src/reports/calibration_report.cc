#include "reports/calibration_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "reports/evaluation_report.h"
#include "text/csv_writer.h"
#include "text/shortest_number.h"
#include "text/text_columns.h"

namespace zytaxa {

namespace {

using Json = nlohmann::ordered_json;

void appendLine(std::string& out, const std::string& line) { out += line + "\n"; }

const std::string& testName(const CalibrationReport& report, int test) {
  return report.strains.matrix->database.testNames[static_cast<std::size_t>(test)];
}

// The figures compared before and after: a label, and a tally's part and whole.
struct Figure {
  const char* label;
  const char* field;
  long SpeciesTally::*part;
  long SpeciesTally::*whole;
};
constexpr Figure kFigures[] = {
    {"top 1, its species first alone", "top_1", &SpeciesTally::first, &SpeciesTally::strains},
    {"its species tied first", "tied_first", &SpeciesTally::tiedFirst, &SpeciesTally::strains},
    {"top 3, its species among them", "top_3", &SpeciesTally::topThree, &SpeciesTally::strains},
    {"listed, its species a candidate", "listed", &SpeciesTally::listed, &SpeciesTally::strains},
    {"accepted, acceptable or better", "accepted", &SpeciesTally::accepted, &SpeciesTally::strains},
    {"  of them another species first", "wrong_accepted", &SpeciesTally::wrongAccepted, &SpeciesTally::accepted},
};

std::string figureText(const SpeciesTally& tally, const Figure& figure) {
  const long part = tally.*figure.part, whole = tally.*figure.whole;
  return std::to_string(part) + (whole > 0 ? " (" + percentText(share(part, whole)) + ")" : "");
}

}  // namespace

std::string percentFigure(double fraction) { return fixed(100 * fraction, 1) + "%"; }

std::string calibrationText(const CalibrationReport& report) {
  std::string out;
  appendStrainsRead(out, report.strains);
  const Database& database = report.strains.matrix->database;
  appendLine(out, "Calibrated matrix written to " + report.outputDirectory);
  appendLine(out, "");
  appendLine(out, "Each test's error, fitted over the strains against their own species'");
  appendLine(out, "percentages (p becomes e + (1 - 2e) p); the prior: " + shortestText(kPriorStrains) +
                      " strains at the error of");
  appendLine(out, "all tests together, " + percentFigure(report.errors.overall) + "; a test no strain reaches is kept");
  appendLine(out, "  Test    Strains  Disagreeing    Error   95% interval");
  for (int j = 1; j <= database.testCount; ++j) {
    const TestErrorFit& fit = report.errors.tests[static_cast<std::size_t>(j)];
    std::string line = "  " + paddedText(testName(report, j), 6) + paddedText(std::to_string(fit.strains), 9, true) +
                       paddedText(std::to_string(fit.disagreeing), 13, true);
    if (fit.strains == 0)
      line += "        -   kept";
    else
      line += paddedText(percentFigure(fit.error), 9, true) + "   " + percentFigure(fit.low) + " to " +
              percentFigure(fit.high);
    appendLine(out, line);
  }
  const SpeciesTally &before = report.strains.tally.overall, &after = report.after.overall;
  appendLine(out, "");
  appendLine(out, "Before and after; after cross-validated over " + std::to_string(report.folds) +
                      " folds of species, each fold's");
  appendLine(out, "strains identified against the matrix fitted on the other folds' strains:");
  appendLine(out, "                                      Before            After");
  for (const Figure& figure : kFigures)
    appendLine(out, "  " + paddedText(figure.label, 34) + paddedText(figureText(before, figure), 16) + " " +
                        figureText(after, figure));
  appendLine(out, "  " + paddedText("expected calibration error", 34) +
                      paddedText(fixed(expectedCalibrationError(report.strains.tally), 3), 16) + " " +
                      fixed(expectedCalibrationError(report.after), 3));
  appendLine(out, "");
  appendLine(out, "Reliability before, the strains by the best candidate's score:");
  appendReliabilityTable(out, report.strains.tally, "  ");
  appendLine(out, "");
  appendLine(out, "Reliability after, cross-validated:");
  appendReliabilityTable(out, report.after, "  ");
  return out;
}

std::string calibrationJson(const CalibrationReport& report) {
  const Database& database = report.strains.matrix->database;
  Json json;
  json["matrix"] = report.strains.label;
  json["strains_file"] = report.strains.strainsFile;
  json["output"] = report.outputDirectory;
  json["rows"] = report.strains.rows;
  json["identified"] = report.strains.tally.overall.strains;
  json["prior_strains"] = kPriorStrains;
  json["overall_error"] = report.errors.overall;
  Json tests = Json::array();
  for (int j = 1; j <= database.testCount; ++j) {
    const TestErrorFit& fit = report.errors.tests[static_cast<std::size_t>(j)];
    const bool reached = fit.strains > 0;
    tests.push_back({{"test", testName(report, j)},
                     {"strains", fit.strains},
                     {"disagreeing", fit.disagreeing},
                     {"error", reached ? Json(fit.error) : Json(nullptr)},
                     {"low", reached ? Json(fit.low) : Json(nullptr)},
                     {"high", reached ? Json(fit.high) : Json(nullptr)}});
  }
  json["tests"] = std::move(tests);
  json["folds"] = report.folds;
  json["before"] = trustFiguresJson(report.strains.tally);
  json["after"] = trustFiguresJson(report.after);
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string calibrationCsv(const CalibrationReport& report) {
  const Database& database = report.strains.matrix->database;
  std::string out;
  appendCsvRow(out, {"test", "strains", "disagreeing", "error", "low", "high"});
  for (int j = 1; j <= database.testCount; ++j) {
    const TestErrorFit& fit = report.errors.tests[static_cast<std::size_t>(j)];
    const bool reached = fit.strains > 0;
    appendCsvRow(out, {testName(report, j), std::to_string(fit.strains), std::to_string(fit.disagreeing),
                       reached ? shortestText(fit.error) : "", reached ? shortestText(fit.low) : "",
                       reached ? shortestText(fit.high) : ""});
  }
  out += "\r\n";
  appendCsvRow(out, {"figure", "before", "before_share", "after", "after_share"});
  const SpeciesTally &before = report.strains.tally.overall, &after = report.after.overall;
  for (const Figure& figure : kFigures) {
    auto shareField = [&](const SpeciesTally& t) {
      return t.*figure.whole > 0 ? shortestText(share(t.*figure.part, t.*figure.whole)) : std::string();
    };
    appendCsvRow(out, {figure.field, std::to_string(before.*figure.part), shareField(before),
                       std::to_string(after.*figure.part), shareField(after)});
  }
  appendCsvRow(out, {"expected_calibration_error", "", shortestText(expectedCalibrationError(report.strains.tally)), "",
                     shortestText(expectedCalibrationError(report.after))});
  return out;
}

}  // namespace zytaxa

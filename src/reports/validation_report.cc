#include "reports/validation_report.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "reports/evaluation_report.h"
#include "reports/report_heading.h"
#include "text/csv_writer.h"
#include "text/quoted.h"
#include "text/shortest_number.h"
#include "text/text_columns.h"

namespace zytaxa {

namespace {

using Json = nlohmann::ordered_json;

const std::string& nameOf(const ValidationReport& report, int species) { return report.matrix->speciesNames[species]; }

const SpeciesTally& tallyOf(const ValidationReport& report, int species) {
  return report.tally.species[static_cast<std::size_t>(species - 1)];
}

void appendLine(std::string& out, const std::string& line) { out += line + "\n"; }

// "7 (70.0%)", or "0" of none.
std::string countAndShare(long part, long whole) {
  return std::to_string(part) + (whole > 0 ? " (" + percentText(share(part, whole)) + ")" : "");
}

std::string strainsText(long count) { return std::to_string(count) + (count == 1 ? " strain" : " strains"); }

std::string rowsText(const std::vector<int>& rows) {
  std::string text;
  for (std::size_t k = 0; k < rows.size(); ++k) text += (k > 0 ? ", " : "") + std::to_string(rows[k]);
  return text;
}

}  // namespace

void appendStrainsRead(std::string& out, const ValidationReport& report) {
  const Database& database = report.matrix->database;
  const ValidationTally& tally = report.tally;
  appendLine(out, matrixHeading(report.label, database));
  appendLine(out, "Known strains: " + terminalSafe(report.strainsFile) + ", " + std::to_string(report.rows) +
                      (report.rows == 1 ? " row" : " rows"));
  if (!report.panel.empty()) {
    std::vector<std::string> tests = panelTests(database, report.panel);
    std::string line =
        "  read for the " + std::to_string(tests.size()) + (tests.size() == 1 ? " test" : " tests") + " of the panel:";
    for (std::size_t k = 0; k < tests.size(); ++k) {
      std::string item = " " + tests[k] + (k + 1 < tests.size() ? "," : "");
      if (textColumns(line) + textColumns(item) > 80) {
        appendLine(out, line);
        line = "   ";
      }
      line += item;
    }
    appendLine(out, line);
  }
  appendLine(out, "  " + std::to_string(tally.overall.strains) + " of species the matrix holds, identified");
  appendLine(out, "  " + std::to_string(report.unmatched.size()) + " of species it does not hold" +
                      (report.unmatched.empty() ? "" : ":"));
  for (const UnmatchedStrain& strain : report.unmatched) {
    appendLine(out, "    row " + std::to_string(strain.row) +
                        (strain.strain.empty() ? "" : " (" + terminalSafe(strain.strain) + ")") + ": " +
                        terminalSafe(strain.species) + (strain.nearest.empty() ? "" : ", nearest " + strain.nearest));
  }
  appendLine(out, "  " + std::to_string(report.refusedRows.size()) + " refused" +
                      (report.refusedRows.empty() ? ""
                                                  : (report.refusedRows.size() == 1 ? ", row " : ", rows ") +
                                                        rowsText(report.refusedRows) + " (see the messages)"));
  if (tally.overall.strains > 0) {
    appendLine(out, "  tests done per strain: mean " +
                        fixed(static_cast<double>(tally.testsDone) / static_cast<double>(tally.overall.strains), 1) +
                        ", from " + std::to_string(tally.fewestTests) + " to " + std::to_string(tally.mostTests));
  }
}

namespace {

void appendOverall(std::string& out, const ValidationReport& report) {
  appendLine(out, "");
  appendLine(out, "Overall, of " + strainsText(report.tally.overall.strains) + ":");
  appendTrustFigures(out, report.tally);
}

void appendVerdicts(std::string& out, const ValidationReport& report) {
  appendLine(out, "");
  appendLine(out, "Verdicts, the most trusted first; right: the strain's species first alone");
  appendLine(out, "  Verdict              Strains    Right     Tied   Share right");
  for (std::size_t v = 0; v < kVerdictOrder.size(); ++v) {
    const VerdictTally& tally = report.tally.verdicts[v];
    std::string shareText = tally.strains > 0 ? percentText(share(tally.first, tally.strains)) : "-";
    appendLine(out, "  " + paddedText(verdictName(kVerdictOrder[v]), 19) +
                        paddedText(std::to_string(tally.strains), 9, true) +
                        paddedText(std::to_string(tally.first), 9, true) +
                        paddedText(std::to_string(tally.tiedFirst), 9, true) + paddedText(shareText, 14, true));
  }
}

// The species column's widest: with the number before it and the four
// figures after it, a line of 80 columns. A longer name stands on a line of
// its own, its figures on the next.
constexpr std::size_t kSpeciesColumn = 41;

void appendSpecies(std::string& out, const ValidationReport& report) {
  std::vector<int> order = validationOrder(report);
  if (order.empty()) return;
  std::size_t nameWidth = 7;
  for (int species : order)
    nameWidth = std::max(nameWidth, std::min(kSpeciesColumn, textColumns(nameOf(report, species))));
  appendLine(out, "");
  appendLine(out, "Species, the worst identified first");
  appendLine(out, "   No. " + paddedText("Species", nameWidth) + " Strains   Top 1    Tied   Top 3");
  for (int species : order) {
    const SpeciesTally& tally = tallyOf(report, species);
    std::string number = paddedText(std::to_string(species), 6, true) + " ";
    const std::string& name = nameOf(report, species);
    if (textColumns(name) > nameWidth) {
      appendLine(out, number + name);
      number = std::string(7, ' ');
    }
    appendLine(out, number + paddedText(textColumns(name) > nameWidth ? "" : name, nameWidth) +
                        paddedText(std::to_string(tally.strains), 8, true) +
                        paddedText(percentText(share(tally.first, tally.strains)), 8, true) +
                        paddedText(percentText(share(tally.tiedFirst, tally.strains)), 8, true) +
                        paddedText(percentText(share(tally.topThree, tally.strains)), 8, true));
  }
}

void appendConfusions(std::string& out, const ValidationReport& report) {
  appendLine(out, "");
  appendLine(out, "Confusions, the most frequent first: the species put first, whatever the");
  appendLine(
      out, "  verdict, when it is not the strain's own" + std::string(report.tally.confusions.empty() ? ": none" : ""));
  for (const Confusion& confusion : report.tally.confusions) {
    // A pair too long for one line has its species on a line of its own.
    const std::string species = "  " + nameOf(report, confusion.species);
    const std::string takenFor =
        "taken for " + nameOf(report, confusion.takenFor) + ": " + strainsText(confusion.strains);
    if (textColumns(species) + 1 + textColumns(takenFor) <= 80) {
      appendLine(out, species + " " + takenFor);
    } else {
      appendLine(out, species);
      appendLine(out, "    " + takenFor);
    }
  }
}

Json shareOrNull(long part, long whole) { return whole > 0 ? Json(share(part, whole)) : Json(nullptr); }

Json speciesJson(const SpeciesTally& tally) {
  return {{"strains", tally.strains},
          {"top_1", tally.first},
          {"tied_first", tally.tiedFirst},
          {"top_3", tally.topThree},
          {"top_1_share", shareOrNull(tally.first, tally.strains)},
          {"top_3_share", shareOrNull(tally.topThree, tally.strains)},
          {"listed", tally.listed},
          {"listed_share", shareOrNull(tally.listed, tally.strains)},
          {"accepted", tally.accepted},
          {"wrong_accepted", tally.wrongAccepted},
          {"wrong_accepted_share", shareOrNull(tally.wrongAccepted, tally.accepted)}};
}

Json reliabilityJson(const ValidationTally& tally) {
  Json groups = Json::array();
  for (std::size_t g = 0; g < tally.reliability.size(); ++g) {
    const ReliabilityGroup& group = tally.reliability[g];
    groups.push_back({{"from", kReliabilityFrom[g]},
                      {"to", g + 1 < kReliabilityFrom.size() ? Json(kReliabilityFrom[g + 1]) : Json(1)},
                      {"strains", group.strains},
                      {"right", group.right},
                      {"right_share", shareOrNull(group.right, group.strains)},
                      {"mean_score",
                       group.strains > 0 ? Json(group.scoreSum / static_cast<double>(group.strains)) : Json(nullptr)}});
  }
  return groups;
}

std::string shareField(long part, long whole) { return whole > 0 ? shortestText(share(part, whole)) : ""; }

}  // namespace

std::string reliabilityGroupName(std::size_t group) {
  auto bound = [](double value) { return shortestText(value); };
  if (group == 0) return "below " + bound(kReliabilityFrom[1]);
  if (group + 1 == kReliabilityFrom.size()) return bound(kReliabilityFrom[group]) + " and over";
  return bound(kReliabilityFrom[group]) + " to " + bound(kReliabilityFrom[group + 1]);
}

void appendTrustFigures(std::string& out, const ValidationTally& tally, const std::string& indent) {
  const SpeciesTally& overall = tally.overall;
  appendLine(out, indent + "top 1, its species first alone:  " + countAndShare(overall.first, overall.strains));
  appendLine(out, indent + "its species tied first:          " + countAndShare(overall.tiedFirst, overall.strains));
  appendLine(out, indent + "top 3, its species among them:   " + countAndShare(overall.topThree, overall.strains));
  appendLine(out, indent + "listed, its species a candidate: " + countAndShare(overall.listed, overall.strains));
  appendLine(out, indent + "accepted, acceptable or better:  " + countAndShare(overall.accepted, overall.strains));
  appendLine(out,
             indent + "  of them another species first: " + countAndShare(overall.wrongAccepted, overall.accepted));
  appendLine(out, indent + "expected calibration error:      " + fixed(expectedCalibrationError(tally), 3));
  appendReliabilityTable(out, tally, indent);
}

void appendReliabilityTable(std::string& out, const ValidationTally& tally, const std::string& indent) {
  appendLine(out, indent + "Best score       Strains    Right   Share right   Mean score");
  for (std::size_t g = 0; g < tally.reliability.size(); ++g) {
    const ReliabilityGroup& group = tally.reliability[g];
    appendLine(
        out, indent + paddedText(reliabilityGroupName(g), 15) + paddedText(std::to_string(group.strains), 9, true) +
                 paddedText(std::to_string(group.right), 9, true) +
                 paddedText(group.strains > 0 ? percentText(share(group.right, group.strains)) : "-", 14, true) +
                 paddedText(group.strains > 0 ? fixed(group.scoreSum / static_cast<double>(group.strains), 3) : "-", 13,
                            true));
  }
}

Json trustFiguresJson(const ValidationTally& tally) {
  Json json = speciesJson(tally.overall);
  json["reliability"] = reliabilityJson(tally);
  json["expected_calibration_error"] = expectedCalibrationError(tally);
  return json;
}

double share(long part, long whole) { return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0; }

std::vector<int> validationOrder(const ValidationReport& report) {
  std::vector<int> order;
  for (int i = 1; i <= report.matrix->database.speciesCount; ++i)
    if (tallyOf(report, i).strains > 0) order.push_back(i);
  // Compared as whole numbers: a/b < c/d as a*d < c*b.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const SpeciesTally &first = tallyOf(report, a), &second = tallyOf(report, b);
    if (first.first * second.strains != second.first * first.strains)
      return first.first * second.strains < second.first * first.strains;
    return first.topThree * second.strains < second.topThree * first.strains;
  });
  return order;
}

std::string validationText(const ValidationReport& report) {
  std::string out;
  appendStrainsRead(out, report);
  appendOverall(out, report);
  appendVerdicts(out, report);
  appendSpecies(out, report);
  appendConfusions(out, report);
  return out;
}

std::string validationJson(const ValidationReport& report) {
  const Database& database = report.matrix->database;
  const ValidationTally& tally = report.tally;
  Json json;
  json["matrix"] = report.label;
  json["strains_file"] = report.strainsFile;
  if (!report.panel.empty()) json["panel"] = panelTests(database, report.panel);
  json["rows"] = report.rows;
  json["identified"] = tally.overall.strains;
  Json unmatched = Json::array();
  for (const UnmatchedStrain& strain : report.unmatched)
    unmatched.push_back({{"row", strain.row},
                         {"strain", strain.strain},
                         {"species", strain.species},
                         {"nearest", strain.nearest.empty() ? Json(nullptr) : Json(strain.nearest)}});
  json["not_in_matrix"] = std::move(unmatched);
  json["refused_rows"] = report.refusedRows;
  if (tally.overall.strains > 0) {
    json["tests_done"] = {{"mean", static_cast<double>(tally.testsDone) / static_cast<double>(tally.overall.strains)},
                          {"fewest", tally.fewestTests},
                          {"most", tally.mostTests}};
  } else {
    json["tests_done"] = nullptr;
  }
  json["overall"] = speciesJson(tally.overall);
  json["reliability"] = reliabilityJson(tally);
  json["expected_calibration_error"] = expectedCalibrationError(tally);
  Json verdicts = Json::array();
  for (std::size_t v = 0; v < kVerdictOrder.size(); ++v) {
    const VerdictTally& verdict = tally.verdicts[v];
    verdicts.push_back(
        {{"verdict", verdictName(kVerdictOrder[v])},
         {"strains", verdict.strains},
         {"right", verdict.first},
         {"tied_first", verdict.tiedFirst},
         {"right_share", verdict.strains > 0 ? Json(share(verdict.first, verdict.strains)) : Json(nullptr)}});
  }
  json["verdicts"] = std::move(verdicts);
  Json species = Json::array();
  for (int i = 1; i <= database.speciesCount; ++i) {
    const SpeciesTally& t = tallyOf(report, i);
    if (t.strains == 0) continue;
    Json entry = {{"number", i}, {"name", nameOf(report, i)}};
    entry.update(speciesJson(t));
    species.push_back(std::move(entry));
  }
  json["species"] = std::move(species);
  Json confusions = Json::array();
  for (const Confusion& confusion : tally.confusions)
    confusions.push_back({{"species", confusion.species},
                          {"name", nameOf(report, confusion.species)},
                          {"taken_for", confusion.takenFor},
                          {"taken_for_name", nameOf(report, confusion.takenFor)},
                          {"strains", confusion.strains}});
  json["confusions"] = std::move(confusions);
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string validationCsv(const ValidationReport& report) {
  const Database& database = report.matrix->database;
  const ValidationTally& tally = report.tally;
  std::string out;
  appendCsvRow(out, {"number", "name", "strains", "top_1", "tied_first", "top_3", "top_1_share", "top_3_share",
                     "listed", "accepted", "wrong_accepted"});
  auto speciesRow = [&](const std::string& number, const std::string& name, const SpeciesTally& t) {
    appendCsvRow(out, {number, name, std::to_string(t.strains), std::to_string(t.first), std::to_string(t.tiedFirst),
                       std::to_string(t.topThree), shareField(t.first, t.strains), shareField(t.topThree, t.strains),
                       std::to_string(t.listed), std::to_string(t.accepted), std::to_string(t.wrongAccepted)});
  };
  for (int i = 1; i <= database.speciesCount; ++i)
    if (tallyOf(report, i).strains > 0) speciesRow(std::to_string(i), nameOf(report, i), tallyOf(report, i));
  speciesRow("", "all", tally.overall);
  out += "\r\n";
  appendCsvRow(out, {"verdict", "strains", "right", "tied_first", "right_share"});
  for (std::size_t v = 0; v < kVerdictOrder.size(); ++v) {
    const VerdictTally& verdict = tally.verdicts[v];
    appendCsvRow(out, {verdictName(kVerdictOrder[v]), std::to_string(verdict.strains), std::to_string(verdict.first),
                       std::to_string(verdict.tiedFirst), shareField(verdict.first, verdict.strains)});
  }
  out += "\r\n";
  appendCsvRow(out, {"species", "name", "taken_for", "taken_for_name", "strains"});
  for (const Confusion& confusion : tally.confusions)
    appendCsvRow(
        out, {std::to_string(confusion.species), nameOf(report, confusion.species), std::to_string(confusion.takenFor),
              nameOf(report, confusion.takenFor), std::to_string(confusion.strains)});
  out += "\r\n";
  appendCsvRow(out, {"row", "strain", "species_given", "nearest"});
  for (const UnmatchedStrain& strain : report.unmatched)
    appendCsvRow(out, {std::to_string(strain.row), strain.strain, strain.species, strain.nearest});
  out += "\r\n";
  appendCsvRow(out, {"best_score", "strains", "right", "right_share", "mean_score", "expected_calibration_error"});
  for (std::size_t g = 0; g < tally.reliability.size(); ++g) {
    const ReliabilityGroup& group = tally.reliability[g];
    appendCsvRow(out, {reliabilityGroupName(g), std::to_string(group.strains), std::to_string(group.right),
                       shareField(group.right, group.strains),
                       group.strains > 0 ? shortestText(group.scoreSum / static_cast<double>(group.strains)) : "",
                       g == 0 ? shortestText(expectedCalibrationError(tally)) : ""});
  }
  return out;
}

}  // namespace zytaxa

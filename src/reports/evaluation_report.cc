#include "reports/evaluation_report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "reports/report_heading.h"
#include "text/csv_writer.h"
#include "text/shortest_number.h"
#include "text/text_columns.h"

namespace zytaxa {

namespace {

using Json = nlohmann::ordered_json;

const SpeciesOutcomes& outcomesOf(const EvaluationReport& report, int species) {
  return report.simulation.species[static_cast<size_t>(species - 1)];
}

const std::string& nameOf(const EvaluationReport& report, int species) { return report.matrix->speciesNames[species]; }

// A float in JSON as its shortest text, not as the longer double it widens to.
Json jsonFloat(float value) { return Json(std::strtod(shortestText(value).c_str(), nullptr)); }

Json speciesOrNull(int species) { return species == 0 ? Json(nullptr) : Json(species); }

void appendLine(std::string& out, const std::string& line) { out += line + "\n"; }

void appendSettings(std::string& out, const EvaluationReport& report) {
  const Database& database = report.matrix->database;
  appendLine(out, matrixHeading(report.label, database));
  const SimulationSettings& settings = report.settings;
  long strains = static_cast<long>(settings.strainsPerSpecies) * database.speciesCount;
  if (settings.panel.empty()) {
    appendLine(out, "Simulated strains: " + std::to_string(settings.strainsPerSpecies) + " per species (" +
                        std::to_string(strains) + " in all), every test done,");
  } else {
    std::vector<std::string> tests = panelTests(database, settings.panel);
    appendLine(out, "Simulated strains: " + std::to_string(settings.strainsPerSpecies) + " per species (" +
                        std::to_string(strains) + " in all),");
    std::string line =
        "  the " + std::to_string(tests.size()) + (tests.size() == 1 ? " test" : " tests") + " of the panel done:";
    for (size_t k = 0; k < tests.size(); ++k) {
      std::string item = " " + tests[k] + (k + 1 < tests.size() ? "," : "");
      if (textColumns(line) + textColumns(item) > 79) {
        appendLine(out, line);
        line = "   ";
      }
      line += item;
    }
    appendLine(out, line + ";");
  }
  appendLine(out, "  each result misread with chance " + shortestText(settings.misreadRate) + ", seed " +
                      std::to_string(settings.seed));
  Shares overall = overallShares(report);
  appendLine(out, "");
  appendLine(out, "Overall: " + percentText(overall.correct) + " correct, " + percentText(overall.wrong) + " wrong, " +
                      percentText(overall.unidentified) + " unidentified");
  appendLine(out, "  correct: its own species best with a verdict of acceptable or better;");
  appendLine(out, "  wrong: another species best with such a verdict;");
  appendLine(out, "  unidentified: low discrimination, atypical profile or no identification");
}

// Each species in a block that fits 80 columns for names of up to 46
// characters: its number, name and the shares of its strains; then its
// typical profile's score and rank with its nearest species; then the
// species its strains are most often wrongly taken for.
void appendSpeciesTable(std::string& out, const EvaluationReport& report) {
  const size_t nameWidth = widestText(report.matrix->speciesNames, report.matrix->database.speciesCount, 7);
  appendLine(out, "");
  appendLine(out, "Species, the worst identified first, with the shares of their simulated strains;");
  appendLine(out, "  typical profile: the score and rank it gives its species; nearest: the other");
  appendLine(out, "  species it scores highest, and the tests that separate the two by more than 60");
  appendLine(out, "  points;");
  appendLine(out, "  taken for: the species its strains are most often wrongly taken for");
  appendLine(out, "");
  appendLine(out, "   No. " + paddedText("Species", nameWidth) + " Correct  Wrong Unident.");
  for (int species : worstFirst(report)) {
    const SelfIdentification& self = report.selves[static_cast<size_t>(species - 1)];
    Shares shares = speciesShares(report, species);
    appendLine(out,
               paddedText(std::to_string(species), 6, true) + " " + paddedText(nameOf(report, species), nameWidth) +
                   paddedText(percentText(shares.correct), 8, true) + paddedText(percentText(shares.wrong), 7, true) +
                   paddedText(percentText(shares.unidentified), 9, true));
    appendLine(out, "         typical profile: " + fixed(self.score, 4) + ", rank " + std::to_string(self.rank));
    if (self.nearest != 0) {
      appendLine(out, "         nearest: " + nameOf(report, self.nearest) + ", " +
                          std::to_string(self.separatingTests) +
                          (self.separatingTests == 1 ? " test apart" : " tests apart"));
    }
    int confusion = topConfusion(outcomesOf(report, species));
    appendLine(out,
               "         taken for: " + (confusion == 0 ? std::string("none")
                                                        : nameOf(report, confusion) + " (" +
                                                              percentText(topConfusionShare(report, species)) + ")"));
  }
}

// One line per entry, or "none" on the heading's line.
void appendList(std::string& out, const std::string& heading, const std::vector<std::string>& entries) {
  appendLine(out, "  " + heading + ":" + (entries.empty() ? " none" : ""));
  for (const std::string& entry : entries) appendLine(out, "    " + entry);
}

std::vector<std::string> pairEntries(const EvaluationReport& report, const std::vector<SpeciesPair>& pairs) {
  std::vector<std::string> entries;
  for (const SpeciesPair& pair : pairs)
    entries.push_back(nameOf(report, pair.first) + " and " + nameOf(report, pair.second));
  return entries;
}

void appendSelfIdentification(std::string& out, const EvaluationReport& report) {
  appendLine(out, "");
  appendLine(out, "Self-identification of the typical profiles");
  appendLine(out, "  (every test done, \"+\" where the species is positive in 50 percent or more)");
  for (float limit : kSelfScoreLimits) {
    std::vector<std::string> entries;
    for (int i = 1; i <= report.matrix->database.speciesCount; ++i) {
      const SelfIdentification& self = report.selves[static_cast<size_t>(i - 1)];
      if (!(self.score < limit)) continue;
      std::string entry = nameOf(report, i) + " " + fixed(self.score, 4);
      if (self.rank > 1) entry += ", beaten by " + nameOf(report, self.nearest);
      entries.push_back(entry);
    }
    appendList(out, std::to_string(entries.size()) + " species below " + shortestText(limit), entries);
  }
  appendList(out, "Species with the same typical profile", pairEntries(report, report.identicalProfiles));
  appendLine(out, "");
  appendLine(out, "Overlap");
  appendList(out, "Pairs that no test separates by more than 60 points",
             pairEntries(report, report.separation.unseparated));
}

// A test's full name from the set's side file; empty when it has none.
const std::string& fullNameOf(const EvaluationReport& report, int test) {
  static const std::string none;
  const std::vector<std::string>& names = report.matrix->testFullNames;
  return static_cast<size_t>(test) < names.size() ? names[static_cast<size_t>(test)] : none;
}

void appendTests(std::string& out, const EvaluationReport& report) {
  const Database& database = report.matrix->database;
  const size_t nameWidth = widestText(database.testNames, database.testCount, 4);
  appendLine(out, "");
  appendLine(out, "Tests: the pairs of species each separates by more than 60 points, and the");
  appendLine(out, "  information its result gives in bits with every species equally likely");
  appendLine(out, "");
  appendLine(out, "  " + paddedText("Test", nameWidth) + "    Pairs   Bits  Name");
  std::vector<std::string> useless;
  for (int j = 1; j <= database.testCount; ++j) {
    long pairs = report.separation.pairsSeparated[static_cast<size_t>(j - 1)];
    std::string line = "  " + paddedText(database.testNames[j], nameWidth) +
                       paddedText(std::to_string(pairs), 9, true) +
                       paddedText(fixed(report.bits[static_cast<size_t>(j - 1)], 3), 7, true);
    if (!fullNameOf(report, j).empty()) line += "  " + fullNameOf(report, j);
    appendLine(out, line);
    if (pairs == 0) useless.push_back(database.testNames[j]);
  }
  appendList(out, "Useless tests, which separate no pair", useless);
}

std::string speciesText(int species) { return species == 0 ? "" : std::to_string(species); }

Json pairsJson(const std::vector<SpeciesPair>& pairs) {
  Json list = Json::array();
  for (const SpeciesPair& pair : pairs) list.push_back({pair.first, pair.second});
  return list;
}

}  // namespace

// A share that one decimal would show as 0.0% or 100.0% without being so
// is written "<0.1%" or ">99.9%".
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string percentText(double share) {
  if (share > 0 && share < 0.0005) return "<0.1%";
  if (share < 1 && share >= 0.9995) return ">99.9%";
  return fixed(100 * share, 1) + "%";
}

std::vector<std::string> panelTests(const Database& database, const std::vector<bool>& panel) {
  std::vector<std::string> tests;
  for (int j = 1; j <= database.testCount && static_cast<size_t>(j) < panel.size(); ++j)
    if (panel[static_cast<size_t>(j)]) tests.push_back(database.testNames[j]);
  return tests;
}

EvaluationReport evaluateWithoutStrains(const Matrix& matrix, const ScoringTable& table, const std::string& label) {
  EvaluationReport report;
  report.matrix = &matrix;
  report.label = label;
  report.selves = selfIdentifications(matrix.database, table);
  report.identicalProfiles = identicalTypicalProfiles(matrix.database);
  report.separation = testSeparation(matrix.database);
  report.bits = testInformation(matrix.database);
  return report;
}

Shares speciesShares(const EvaluationReport& report, int species) {
  const SpeciesOutcomes& outcomes = outcomesOf(report, species);
  double strains = report.settings.strainsPerSpecies;
  return {static_cast<double>(outcomes.correct) / strains, static_cast<double>(outcomes.wrong) / strains,
          static_cast<double>(outcomes.unidentified) / strains};
}

Shares overallShares(const EvaluationReport& report) {
  long correct = 0, wrong = 0, unidentified = 0;
  for (const SpeciesOutcomes& outcomes : report.simulation.species) {
    correct += outcomes.correct;
    wrong += outcomes.wrong;
    unidentified += outcomes.unidentified;
  }
  double strains = static_cast<double>(correct + wrong + unidentified);
  if (strains == 0) return {};
  return {static_cast<double>(correct) / strains, static_cast<double>(wrong) / strains,
          static_cast<double>(unidentified) / strains};
}

std::vector<int> worstFirst(const EvaluationReport& report) {
  std::vector<int> order;
  for (int i = 1; i <= report.matrix->database.speciesCount; ++i) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const SpeciesOutcomes &first = outcomesOf(report, a), &second = outcomesOf(report, b);
    if (first.correct != second.correct) return first.correct < second.correct;
    if (first.wrong != second.wrong) return first.wrong > second.wrong;
    return report.selves[static_cast<size_t>(a - 1)].score < report.selves[static_cast<size_t>(b - 1)].score;
  });
  return order;
}

double topConfusionShare(const EvaluationReport& report, int species) {
  const SpeciesOutcomes& outcomes = outcomesOf(report, species);
  int top = topConfusion(outcomes);
  if (top == 0) return 0;
  return static_cast<double>(outcomes.takenFor.at(top)) / report.settings.strainsPerSpecies;
}

std::string evaluationText(const EvaluationReport& report) {
  std::string out;
  appendSettings(out, report);
  appendSpeciesTable(out, report);
  appendSelfIdentification(out, report);
  appendTests(out, report);
  return out;
}

std::string evaluationJson(const EvaluationReport& report) {
  const Database& database = report.matrix->database;
  Json json;
  json["matrix"] = report.label;
  json["strains_per_species"] = report.settings.strainsPerSpecies;
  json["misread"] = report.settings.misreadRate;
  json["seed"] = report.settings.seed;
  if (!report.settings.panel.empty()) json["panel"] = panelTests(database, report.settings.panel);
  Json species = Json::array();
  for (int i = 1; i <= database.speciesCount; ++i) {
    const SelfIdentification& self = report.selves[static_cast<size_t>(i - 1)];
    Shares shares = speciesShares(report, i);
    species.push_back({{"number", i},
                       {"name", nameOf(report, i)},
                       {"self_score", jsonFloat(self.score)},
                       {"self_rank", self.rank},
                       {"nearest", speciesOrNull(self.nearest)},
                       {"separating_tests", self.separatingTests},
                       {"correct", shares.correct},
                       {"wrong", shares.wrong},
                       {"unidentified", shares.unidentified},
                       {"top_confusion", speciesOrNull(topConfusion(outcomesOf(report, i)))}});
  }
  json["species"] = std::move(species);
  Json tests = Json::array();
  for (int j = 1; j <= database.testCount; ++j) {
    long pairs = report.separation.pairsSeparated[static_cast<size_t>(j - 1)];
    tests.push_back({{"test", database.testNames[j]},
                     {"name", fullNameOf(report, j)},
                     {"pairs_separated", pairs},
                     {"bits", report.bits[static_cast<size_t>(j - 1)]},
                     {"useless", pairs == 0}});
  }
  json["tests"] = std::move(tests);
  Shares overall = overallShares(report);
  json["overall"] = {{"correct", overall.correct}, {"wrong", overall.wrong}, {"unidentified", overall.unidentified}};
  json["identical_typical_profiles"] = pairsJson(report.identicalProfiles);
  json["unseparated_pairs"] = pairsJson(report.separation.unseparated);
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string evaluationCsv(const EvaluationReport& report) {
  const Database& database = report.matrix->database;
  std::string out;
  appendCsvRow(out, {"number", "name", "self_score", "self_rank", "nearest", "separating_tests", "correct", "wrong",
                     "unidentified", "top_confusion"});
  for (int i = 1; i <= database.speciesCount; ++i) {
    const SelfIdentification& self = report.selves[static_cast<size_t>(i - 1)];
    Shares shares = speciesShares(report, i);
    appendCsvRow(out, {std::to_string(i), nameOf(report, i), shortestText(self.score), std::to_string(self.rank),
                       speciesText(self.nearest), std::to_string(self.separatingTests), shortestText(shares.correct),
                       shortestText(shares.wrong), shortestText(shares.unidentified),
                       speciesText(topConfusion(outcomesOf(report, i)))});
  }
  out += "\r\n";
  appendCsvRow(out, {"test", "pairs_separated", "bits", "useless", "name"});
  for (int j = 1; j <= database.testCount; ++j) {
    long pairs = report.separation.pairsSeparated[static_cast<size_t>(j - 1)];
    appendCsvRow(out,
                 {database.testNames[j], std::to_string(pairs), shortestText(report.bits[static_cast<size_t>(j - 1)]),
                  pairs == 0 ? "true" : "false", fullNameOf(report, j)});
  }
  out += "\r\n";
  Shares overall = overallShares(report);
  appendCsvRow(out, {"correct", "wrong", "unidentified"});
  appendCsvRow(out, {shortestText(overall.correct), shortestText(overall.wrong), shortestText(overall.unidentified)});
  return out;
}

}  // namespace zytaxa

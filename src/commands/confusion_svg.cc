#include "commands/confusion_svg.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "text/svg.h"
#include "text/text_columns.h"

namespace {

constexpr double kMargin = 20;
constexpr double kRowHeight = 16;
constexpr double kTableTop = 120;
constexpr double kBarWidth = 300;
constexpr double kCharWidth = 6.6;  // the width of a character at 11 pixels, a little generous
constexpr int kConfusionsShown = 3;
constexpr const char* kCorrectColour = "#2e8b57";
constexpr const char* kWrongColour = "#d62728";
constexpr const char* kUnidentifiedColour = "#b0b0b0";
constexpr const char* kStyle =
    "text{font-family:sans-serif;font-size:11px;fill:#222}.title{font-size:16px;font-weight:bold}"
    ".heading{font-weight:bold}.wrong{fill:#b01c1c}";

// The species a species' strains were wrongly taken for, most often first.
std::vector<std::pair<int, long>> confusionsOf(const EvaluationReport& report, int species) {
  const auto& takenFor = report.simulation.species[static_cast<size_t>(species - 1)].takenFor;
  std::vector<std::pair<int, long>> confusions(takenFor.begin(), takenFor.end());
  std::stable_sort(confusions.begin(), confusions.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return confusions;
}

std::string confusionText(const EvaluationReport& report, int species) {
  std::string text;
  auto confusions = confusionsOf(report, species);
  double strains = report.settings.strainsPerSpecies;
  for (size_t k = 0; k < confusions.size() && k < kConfusionsShown; ++k) {
    if (!text.empty()) text += ", ";
    text += report.matrix->speciesNames[confusions[k].first] + " " + percentText(static_cast<double>(confusions[k].second) / strains);
  }
  if (confusions.size() > kConfusionsShown) text += ", and " + std::to_string(confusions.size() - kConfusionsShown) + " more";
  return text;
}

void drawHeader(std::string& out, const EvaluationReport& report, double barLeft, double confusionLeft) {
  const SimulationSettings& settings = report.settings;
  char misread[32];
  std::snprintf(misread, sizeof misread, "%g", settings.misreadRate);
  svgText(out, kMargin, 30,
          "Simulated strains of " + report.label + ": " + std::to_string(settings.strainsPerSpecies) +
              " per species, each result misread with chance " + misread + ", seed " + std::to_string(settings.seed),
          "class=\"title\"");
  Shares overall = overallShares(report);
  svgText(out, kMargin, 52,
          "Overall: " + percentText(overall.correct) + " correct, " + percentText(overall.wrong) + " wrong, " +
              percentText(overall.unidentified) + " unidentified");
  const std::pair<const char*, const char*> legend[] = {
      {kCorrectColour, "correct: its own species best, verdict acceptable or better"},
      {kWrongColour, "wrong: taken for another species with such a verdict"},
      {kUnidentifiedColour, "unidentified: low discrimination, atypical profile or none"}};
  double y = 70;
  for (const auto& [colour, text] : legend) {
    svgRect(out, kMargin, y - 9, 10, 10, colour);
    svgText(out, kMargin + 15, y, text);
    y += 14;
  }
  svgText(out, barLeft - 8, kTableTop - 8, "Species, the worst identified first", "class=\"heading\" text-anchor=\"end\"");
  svgText(out, barLeft, kTableTop - 8, "Its strains", "class=\"heading\"");
  svgText(out, confusionLeft, kTableTop - 8, "Wrongly taken for (share of its strains)", "class=\"heading\"");
}

void drawRow(std::string& out, const EvaluationReport& report, int species, const std::string& confusions, double y,
             double barLeft, double confusionLeft) {
  const std::string& name = report.matrix->speciesNames[species];
  Shares shares = speciesShares(report, species);
  svgText(out, barLeft - 8, y + 12, name, "text-anchor=\"end\"");
  const std::pair<double, const char*> parts[] = {
      {shares.correct, kCorrectColour}, {shares.wrong, kWrongColour}, {shares.unidentified, kUnidentifiedColour}};
  const char* kinds[] = {"correct", "wrong", "unidentified"};
  double x = barLeft;
  for (size_t k = 0; k < 3; ++k) {
    double share = parts[k].first;
    if (share <= 0) continue;
    svgRect(out, x, y + 2, share * kBarWidth, kRowHeight - 4, parts[k].second, name + ": " + percentText(share) + " " + kinds[k]);
    x += share * kBarWidth;
  }
  if (!confusions.empty()) svgText(out, confusionLeft, y + 12, confusions, "class=\"wrong\"");
}

// Below the species, one row per test in test order: a bar of the pairs of
// species it separates by more than 60 points, against the most any test
// separates, with the figures beside it.
double drawTests(std::string& out, const EvaluationReport& report, double top, double barLeft) {
  const Database& database = report.matrix->database;
  const std::vector<long>& pairs = report.separation.pairsSeparated;
  long most = std::max<long>(1, pairs.empty() ? 1 : *std::max_element(pairs.begin(), pairs.end()));
  svgText(out, barLeft - 8, top + 12, "Tests", "class=\"heading\" text-anchor=\"end\"");
  svgText(out, barLeft, top + 12, "Pairs of species each separates by more than 60 points", "class=\"heading\"");
  double y = top + kRowHeight;
  for (int j = 1; j <= database.testCount; ++j, y += kRowHeight) {
    long separated = pairs[static_cast<size_t>(j - 1)];
    char figures[96];
    std::snprintf(figures, sizeof figures, "%ld pairs, %.3f bits", separated, report.bits[static_cast<size_t>(j - 1)]);
    svgText(out, barLeft - 8, y + 12, database.testNames[j], "text-anchor=\"end\"");
    double length = kBarWidth * static_cast<double>(separated) / static_cast<double>(most);
    if (separated > 0) svgRect(out, barLeft, y + 3, length, kRowHeight - 6, "#4a6fa5");
    svgText(out, barLeft + length + 6, y + 12, separated > 0 ? std::string(figures) : "useless: it separates no pair",
            separated > 0 ? "" : "class=\"wrong\"");
  }
  return y;
}

}  // namespace

// One row per species: its name, a bar of its strains' three outcomes, and
// the species its strains were taken for, every other row shaded; then the
// tests.
std::string confusionSvg(const EvaluationReport& report) {
  const int speciesCount = report.matrix->database.speciesCount;
  std::vector<std::string> confusions(static_cast<size_t>(speciesCount) + 1);  // 1-based, as the species
  for (int i = 1; i <= speciesCount; ++i) confusions[static_cast<size_t>(i)] = confusionText(report, i);
  const size_t longestName = widestText(report.matrix->speciesNames, speciesCount);
  const size_t longestConfusions = widestText(confusions, speciesCount, 40);
  double barLeft = kMargin + std::max(220.0, static_cast<double>(longestName) * kCharWidth) + 8;
  double confusionLeft = barLeft + kBarWidth + 12;
  double width = std::max(confusionLeft + static_cast<double>(longestConfusions) * kCharWidth + kMargin, 760.0);
  std::vector<int> order = worstFirst(report);
  double testsTop = kTableTop + static_cast<double>(order.size()) * kRowHeight + kRowHeight;
  double height = testsTop + static_cast<double>(report.matrix->database.testCount + 1) * kRowHeight + kMargin;

  std::string out;
  svgStart(out, width, height, kStyle);
  drawHeader(out, report, barLeft, confusionLeft);
  for (size_t row = 0; row < order.size(); ++row) {
    double y = kTableTop + static_cast<double>(row) * kRowHeight;
    if (row % 2 == 1) svgRect(out, kMargin, y, width - 2 * kMargin, kRowHeight, "#f3f3f3");
    drawRow(out, report, order[row], confusions[static_cast<size_t>(order[row])], y, barLeft, confusionLeft);
  }
  drawTests(out, report, testsTop, barLeft);
  svgEnd(out);
  return out;
}

#include "commands/heat_map_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "database/matrix_rules.h"
#include "text/svg.h"
#include "text/text_columns.h"

namespace {

constexpr double kMargin = 20;
constexpr double kCellWidth = 24;
constexpr double kCellHeight = 15;
constexpr double kCharWidth = 6.6;  // at 11 pixels, a little generous
constexpr double kTitleHeight = 70;
constexpr double kLegendWidth = 260;
constexpr const char* kStyle =
    "text{font-family:sans-serif;font-size:11px;fill:#222}.title{font-size:16px;font-weight:bold}"
    ".value{font-size:8px;text-anchor:middle}.light{fill:#ffffff}";

// From near white at 0 to deep blue at 100.
std::string shade(int percent) {
  double t = std::clamp(percent, 0, 100) / 100.0;
  auto channel = [t](double from, double to) { return static_cast<int>(std::lround(from + (to - from) * t)); };
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", channel(247, 8), channel(251, 48), channel(255, 107));
  return colour;
}

bool darkAt(int percent) { return percent >= 55; }

void drawLegend(std::string& out, double x, double y) {
  for (int p = 0; p <= 100; p += 5) svgRect(out, x + p * 2.0, y, 10.5, 12, shade(p));
  for (int p : {0, kNegativeTo, 50, kPositiveFrom, 100})
    svgText(out, x + p * 2.0 + 5, y + 26, std::to_string(p), "text-anchor=\"middle\"");
  svgText(out, x, y + 42, "\"+\" 85 and over, \"-\" 15 and under, \"v\" between");
}

}  // namespace

std::string heatMapSvg(const Matrix& matrix, const std::string& label) {
  const Database& database = matrix.database;
  const size_t longestName = widestText(matrix.speciesNames, database.speciesCount, 7);
  const size_t longestTest = widestText(database.testNames, database.testCount, 4);
  const double left = kMargin + static_cast<double>(longestName) * kCharWidth + 8;
  const double top = kTitleHeight + static_cast<double>(longestTest) * kCharWidth + 10;
  const double width = std::max(left + database.testCount * kCellWidth + kMargin, kMargin + kLegendWidth + 240);
  const double height = top + database.speciesCount * kCellHeight + kMargin;

  std::string out;
  svgStart(out, width, height, kStyle);
  svgText(out, kMargin, 30,
          "Matrix " + label + ": percentage of strains positive, " + std::to_string(database.speciesCount) +
              " species by " + std::to_string(database.testCount) + " tests",
          "class=\"title\"");
  drawLegend(out, width - kMargin - kLegendWidth, 10);
  for (int j = 1; j <= database.testCount; ++j) {
    double x = left + (j - 1) * kCellWidth + kCellWidth / 2 + 4;
    double y = top - 6;
    svgText(out, x, y, database.testNames[j],
            "transform=\"rotate(-90 " + svgNumber(x) + " " + svgNumber(y) + ")\"");
  }
  for (int i = 1; i <= database.speciesCount; ++i) {
    double y = top + (i - 1) * kCellHeight;
    const std::string& name = matrix.speciesNames[i];
    svgText(out, left - 6, y + kCellHeight - 4, name, "text-anchor=\"end\"");
    for (int j = 1; j <= database.testCount; ++j) {
      int p = database.percentPositive[i][j];
      double x = left + (j - 1) * kCellWidth;
      svgRect(out, x, y, kCellWidth - 1, kCellHeight - 1, shade(p), name + ", " + database.testNames[j] + ": " + std::to_string(p) + "%");
      svgText(out, x + kCellWidth / 2, y + kCellHeight - 4, std::to_string(p) + percentSymbol(p),
              darkAt(p) ? "class=\"value light\"" : "class=\"value\"");
    }
  }
  svgEnd(out);
  return out;
}

// The picture of zytaxa matrix calibrate: one row per test with its fitted
// error as a bar and its interval as a line across it, the strains and the
// figures beside it; below, the reliability of the best scores before and
// after calibration.
#include <algorithm>
#include <cstdio>

#include "reports/calibration_report.h"
#include "reports/evaluation_report.h"
#include "reports/picture_style.h"
#include "reports/reliability_svg.h"
#include "text/svg.h"

namespace zytaxa {

namespace {

constexpr const char* kStyle =
    "text{font-size:11px;fill:#222}.title{font-size:16px;font-weight:bold}.heading{font-weight:bold}";

}  // namespace

std::string calibrationSvg(const CalibrationReport& report) {
  const Database& database = report.strains.matrix->database;
  const std::string title =
      "Each test's error, fitted on " + report.strains.strainsFile + " for " + report.strains.label;
  const std::string scale = "The bar runs from 0 to " + percentFigure(kMostError) +
                            "; the dark line is the 95% interval. A test no strain reaches is kept as it was.";
  const std::string headings[3] = {"Test", "Strains", "Error (interval)"};
  std::vector<std::string> figures(static_cast<std::size_t>(database.testCount) + 1);
  double names = textWidth(headings[0], kTextSize, true), strains = textWidth(headings[1], kTextSize, true);
  double errors = textWidth(headings[2], kTextSize, true);
  for (int j = 1; j <= database.testCount; ++j) {
    const TestErrorFit& fit = report.errors.tests[static_cast<std::size_t>(j)];
    figures[static_cast<std::size_t>(j)] = fit.strains == 0 ? "kept"
                                                            : percentFigure(fit.error) + " (" + percentFigure(fit.low) +
                                                                  " to " + percentFigure(fit.high) + ")";
    names = std::max(names, textWidth(database.testNames[static_cast<std::size_t>(j)], kTextSize));
    strains = std::max(strains, textWidth(std::to_string(fit.strains), kTextSize));
    errors = std::max(errors, textWidth(figures[static_cast<std::size_t>(j)], kTextSize));
  }
  const double nameRight = kMargin + names, barLeft = nameRight + kGap;
  const double strainsRight = barLeft + kBarWidth + kFigureGap + strains;
  const double errorLeft = strainsRight + kFigureGap;
  const std::string beforeHeading = "Reliability before calibration";
  const std::string afterHeading = "After, cross-validated over " + std::to_string(report.folds) + " folds of species";
  const ReliabilitySize before = reliabilityDiagramSize(beforeHeading), after = reliabilityDiagramSize(afterHeading);
  const double width = std::max({errorLeft + errors, kMargin + textWidth(title, kTitleSize, true),
                                 kMargin + textWidth(scale, kTextSize), kMargin + before.width + 30 + after.width}) +
                       kMargin;
  const double testsTop = 86;
  const double reliabilityTop = testsTop + static_cast<double>(database.testCount) * kRowHeight + 24;
  const double height = reliabilityTop + std::max(before.height, after.height) + kMargin;

  std::string out;
  svgStart(out, width, height, std::string(kStyle) + "text{" + std::string(kPictureFont) + "}");
  svgText(out, kMargin, 30, title, "class=\"title\"");
  svgText(out, kMargin, 52, scale);
  svgText(out, nameRight, testsTop - 8, headings[0], "class=\"heading\" text-anchor=\"end\"");
  svgText(out, strainsRight, testsTop - 8, headings[1], "class=\"heading\" text-anchor=\"end\"");
  svgText(out, errorLeft, testsTop - 8, headings[2], "class=\"heading\"");
  for (int j = 1; j <= database.testCount; ++j) {
    const TestErrorFit& fit = report.errors.tests[static_cast<std::size_t>(j)];
    const double top = testsTop + static_cast<double>(j - 1) * kRowHeight;
    const std::string& name = database.testNames[static_cast<std::size_t>(j)];
    if (j % 2 == 0) svgRect(out, kMargin, top, width - 2 * kMargin, kRowHeight, "#f3f3f3");
    svgText(out, nameRight, top + 12, name, "text-anchor=\"end\"");
    svgRect(out, barLeft, top + 3, kBarWidth, kRowHeight - 6, "#e6e6e6");
    if (fit.strains > 0) {
      const double scaleOf = kBarWidth / kMostError;
      svgRect(out, barLeft, top + 3, fit.error * scaleOf, kRowHeight - 6, "#4682b4",
              name + ": error " + percentFigure(fit.error) + " from " + std::to_string(fit.disagreeing) + " of " +
                  std::to_string(fit.strains) + " strains disagreeing");
      svgRect(out, barLeft + fit.low * scaleOf, top + kRowHeight / 2 - 1, (fit.high - fit.low) * scaleOf, 2, "#222",
              name + ": 95% interval " + percentFigure(fit.low) + " to " + percentFigure(fit.high));
    }
    svgText(out, strainsRight, top + 12, std::to_string(fit.strains), "text-anchor=\"end\"");
    svgText(out, errorLeft, top + 12, figures[static_cast<std::size_t>(j)]);
  }
  drawReliabilityDiagram(out, kMargin, reliabilityTop, report.strains.tally, beforeHeading);
  drawReliabilityDiagram(out, kMargin + before.width + 30, reliabilityTop, report.after, afterHeading);
  svgEnd(out);
  return out;
}

}  // namespace zytaxa

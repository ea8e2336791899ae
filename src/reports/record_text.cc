#include "reports/record_text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "reports/shown_name.h"
#include "text/quoted.h"
#include "text/text_columns.h"

namespace zytaxa {

namespace {

// The species column's width; a longer name stands on a line of its own.
constexpr int kNameWidth = 42;
constexpr std::size_t kLineWidth = 80;

void appendFormatted(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendFormatted(std::string& out, const char* format, ...) {
  char line[256];
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof line) {
    out.append(line, length);
  } else if (length > 0) {
    // Too long for the line buffer (a long species name): format it again
    // straight into the text, whole.
    std::size_t start = out.size();
    out.resize(start + length + 1);
    std::vsnprintf(out.data() + start, length + 1, format, again);
    out.resize(start + length);
  }
  va_end(again);
}

// Appends the heading and the items as lines of at most 80 columns, broken
// only between items; the lines after the first are indented. Each item
// but the last is followed by its separator.
void appendWrapped(std::string& out, const std::string& heading, const std::vector<std::string>& items,
                   std::size_t indent) {
  std::string line = heading;
  bool continuation = false;  // the line holds only the indent
  for (const std::string& item : items) {
    if (!continuation && line.size() > heading.size() && line.size() + 1 + item.size() > kLineWidth) {
      out += line;
      out += '\n';
      line.assign(indent, ' ');
      continuation = true;
    }
    if (!continuation) line += ' ';
    line += item;
    continuation = false;
  }
  out += line;
  out += '\n';
}

// Items with ", " between them, and "and" before the last when asked.
std::vector<std::string> listItems(std::vector<std::string> items, bool andBeforeLast = false) {
  for (std::size_t k = 0; k + 1 < items.size(); ++k) {
    if (andBeforeLast && k + 2 == items.size()) {
      items[k + 1] = "and " + items[k + 1];
    } else {
      items[k] += ',';
    }
  }
  return items;
}

std::string optionalText(const std::optional<double>& value, const char* format) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

// The kept columns (--keep-columns), each with its name.
void appendKept(std::string& out, const ReportSource& source, const IsolateRecord& record) {
  if (source.keptNames.empty()) return;
  std::vector<std::string> items;
  for (std::size_t k = 0; k < source.keptNames.size(); ++k)
    items.push_back(terminalSafe(source.keptNames[k]) + ": " +
                    (k < record.kept.size() ? terminalSafe(record.kept[k]) : std::string()));
  for (std::size_t k = 0; k + 1 < items.size(); ++k) items[k] += ';';
  appendWrapped(out, " Kept columns:", items, 4);
}

void appendTitle(std::string& out, const ReportSource& source, const IsolateRecord& record) {
  const Identification& identification = record.identification;
  out += "Strain " + (identification.strain.empty() ? std::string("(none)") : terminalSafe(identification.strain));
  if (record.row != 0) out += " (row " + std::to_string(record.row) + ")";
  appendFormatted(out, ": %s, %d of %d tests done\n", source.databaseLabel.c_str(), identification.testsDone,
                  source.matrix->database.testCount);
}

// Under low discrimination, the candidates that together reach 0.99.
void appendVerdict(std::string& out, const Matrix& matrix, const Identification& identification) {
  std::string heading = std::string("Verdict: ") + verdictName(identification.verdict);
  if (identification.verdict == Verdict::tooFewTests) {
    if (identification.testsDone == 0) {
      out += heading + ": none done\n";
    } else {
      appendFormatted(out, "%s: %d done; the profile fits %d species\n", heading.c_str(), identification.testsDone,
                      identification.fittingSpecies);
    }
    return;
  }
  if (identification.verdict != Verdict::lowDiscrimination) {
    out += heading + "\n";
    return;
  }
  std::vector<std::string> names;
  double sum = 0;
  for (int k = 0; k < identification.discriminatedCount; ++k) {
    const CandidateReport& candidate = identification.candidates[static_cast<std::size_t>(k)];
    sum += candidate.score;
    names.push_back(matrix.speciesNames[candidate.species]);
  }
  names = listItems(names, true);
  names.push_back("together reach " + shownScore(static_cast<float>(sum)));
  appendWrapped(out, heading + ";", names, 4);
}

void appendAgainst(std::string& out, const Database& database, const CandidateReport& candidate) {
  if (candidate.against.empty()) return;
  std::vector<std::string> items;
  for (const AgainstResult& result : candidate.against)
    items.push_back(database.testNames[result.test] + " " + result.mark + " (" + std::to_string(result.percent) + "%)");
  appendWrapped(out, "      against:", listItems(items), 15);
}

// The words of a text as items of a wrapped line.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

void appendCandidates(std::string& out, const ReportSource& source, const Identification& identification) {
  if (identification.candidates.empty()) return;
  const Matrix& matrix = *source.matrix;
  appendFormatted(out, " Rank %-*s%7s%10s%7s%7s\n", kNameWidth, "Species", "Score", "Modal", "Dist", "SE");
  bool best = true;
  for (const CandidateReport& candidate : identification.candidates) {
    const std::string& name = source.shownNames[static_cast<std::size_t>(candidate.species)];
    // The names are UTF-8: the column is counted in characters, not bytes.
    const int columns = static_cast<int>(textColumns(name));
    // A tied rank is marked with "=" in the rank column's last place.
    const char* rankFormat = candidate.tied ? " %3d=" : " %4d";
    appendFormatted(out, rankFormat, candidate.rank);
    if (columns > kNameWidth) {
      appendFormatted(out, " %s\n      %-*s", name.c_str(), kNameWidth, "");
    } else {
      appendFormatted(out, " %s%*s", name.c_str(), kNameWidth - columns, "");
    }
    appendFormatted(out, "%7s%10.2e%7s%7s\n", shownScore(candidate.score).c_str(),
                    candidate.fit.modalLikelihoodFraction, optionalText(candidate.fit.distance, "%.3f").c_str(),
                    optionalText(candidate.fit.distanceStandardError, "%.1f").c_str());
    appendAgainst(out, matrix.database, candidate);
    if (best && identification.estimatedTests > 0)
      appendFormatted(out, "      (%d of its %d cells here are estimates)\n", identification.estimatedTests,
                      identification.testsDone);
    best = false;
  }
  for (const std::string& note : speciesNotes(matrix, identification.candidates.front().species))
    appendWrapped(out, " Note:", wordsOf(note), 7);
  if (identification.likelihoodRatio)
    appendFormatted(out, " Likelihood ratio of 1 to 2: %.3g\n", *identification.likelihoodRatio);
}

void appendNextTests(std::string& out, const Database& database, const Identification& identification) {
  if (identification.nextTests.empty()) return;
  std::size_t shown = identification.nextTests.front().percent.size();
  out += " Next tests         bits";
  if (shown > 0) {
    out += "   % positive in";
    for (std::size_t k = 1; k <= shown; ++k) appendFormatted(out, "%s %zu", k == 1 ? "" : ",", k);
  }
  out += '\n';
  for (const NextTest& test : identification.nextTests) {
    appendFormatted(out, "   %-15.15s %6.3f", database.testNames[test.test].c_str(), test.bits);
    if (!test.percent.empty()) out += "   ";
    for (int percent : test.percent) appendFormatted(out, " %4d", percent);
    out += '\n';
  }
}

void appendSeparating(std::string& out, const Database& database, const Identification& identification) {
  for (std::size_t k = 0; k < identification.separating.size(); ++k) {
    const RunnerUpTests& runnerUp = identification.separating[k];
    std::vector<std::string> items;
    for (const SeparatingTest& test : runnerUp.tests)
      items.push_back(database.testNames[test.test] + " " + (test.difference > 0 ? "+" : "") +
                      std::to_string(test.difference));
    if (items.empty()) items.push_back("none");
    appendWrapped(out, " Not done, separating 1 from " + std::to_string(k + 2) + ":", listItems(items), 4);
  }
}

}  // namespace

// The thresholds a shown score must not seem to reach when it does not.
constexpr float kShownThresholds[] = {kExcellentScore,  kVeryGoodScore,      kGoodScore,
                                      kAcceptableScore, kDiscriminatedShare, kCandidateScore};

// A score to three decimals, rounded to the nearest unless that would put it
// on a threshold it does not reach (0.99857 is "0.998", not "0.999" beside
// "very good"): then rounded down.
std::string shownScore(float score) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(score));
  const float shown = std::strtof(text, nullptr);
  for (float threshold : kShownThresholds) {
    if (score < threshold && shown >= threshold) {
      std::snprintf(text, sizeof text, "%.3f", std::floor(static_cast<double>(score) * 1000) / 1000);
      break;
    }
  }
  return text;
}

void appendTextRecord(std::string& out, const ReportSource& source, const IsolateRecord& record) {
  if (!record.error.empty()) {
    appendFormatted(out, "Row %d", record.row);
    if (record.strain) out += " (strain " + terminalSafe(*record.strain) + ")";
    out += " rejected: " + terminalSafe(record.error) + "\n\n";
    return;
  }
  const Matrix& matrix = *source.matrix;
  appendTitle(out, source, record);
  appendKept(out, source, record);
  appendVerdict(out, matrix, record.identification);
  appendCandidates(out, source, record.identification);
  appendNextTests(out, matrix.database, record.identification);
  appendSeparating(out, matrix.database, record.identification);
  out += ' ';
  out += kConfirmationText;
  out += "\n\n";
}

}  // namespace zytaxa

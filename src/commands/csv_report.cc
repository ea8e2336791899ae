/*
 * Turns isolate records into CSV rows under one header of twelve columns. A record gives one row
 * per candidate, or a single row when it holds an error or has no candidates. The header and the
 * three row shapes are written out separately, so a column added to one must be added to all four
 * at the same place.
 */
#include "commands/csv_report.h"

#include <charconv>
#include <cstdio>

namespace {

// A field in double quotes when it holds a comma, a quote, a line end or
// blanks at either end.
void appendField(std::string& out, const std::string& text) {
  bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    // A quote inside a quoted field is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// to_chars gives the shortest digits that read back as the same value, with a decimal point
// whatever the locale. The 32 characters hold any double.
std::string numberText(double value) {
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

std::string optionalText(const std::optional<double>& value) { return value ? numberText(*value) : ""; }

std::string floatText(float value) {
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

// Each test's name is followed directly by its mark, with a blank between tests.
std::string againstText(const Database& database, const CandidateReport& candidate) {
  std::string text;
  for (const AgainstResult& result : candidate.against) {
    if (!text.empty()) text += ' ';
    text += database.testNames[result.test] + result.mark;
  }
  return text;
}

void appendRow(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) out += ',';
    appendField(out, fields[k]);
  }
  out += "\r\n";
}

}  // namespace

void appendCsvHeader(std::string& out) {
  appendRow(out, {"strain", "row", "rank", "number", "name", "score", "modal_likelihood_fraction", "distance",
                  "distance_se", "against", "verdict", "error"});
}

void appendCsvRecord(std::string& out, const ReportSource& source, const IsolateRecord& record) {
  // Row 0 stands for no row number and leaves the field empty.
  std::string row = record.row != 0 ? std::to_string(record.row) : "";
  // Tested first, so that a record with an error gives only its strain, its row and the message,
  // and its identification isn't read.
  if (!record.error.empty()) {
    appendRow(out, {record.strain.value_or(""), row, "", "", "", "", "", "", "", "", "", record.error});
    return;
  }
  const Identification& identification = record.identification;
  const Matrix& matrix = *source.matrix;
  const std::string verdict = verdictName(identification.verdict);
  if (identification.candidates.empty()) {
    appendRow(out, {identification.strain, row, "", "", "", "", "", "", "", "", verdict, ""});
    return;
  }
  // The verdict belongs to the whole identification, so it is written only beside rank 1.
  for (const CandidateReport& candidate : identification.candidates) {
    appendRow(out, {identification.strain, row, std::to_string(candidate.rank), std::to_string(candidate.species),
                    matrix.speciesNames[candidate.species], floatText(candidate.score),
                    numberText(candidate.fit.modalLikelihoodFraction), optionalText(candidate.fit.distance),
                    optionalText(candidate.fit.distanceStandardError), againstText(matrix.database, candidate),
                    candidate.rank == 1 ? verdict : "", ""});
  }
}

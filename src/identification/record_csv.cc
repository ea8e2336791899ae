#include "identification/record_csv.h"

#include <cstdio>

#include "text/csv_writer.h"
#include "text/shortest_number.h"

namespace {

std::string optionalText(const std::optional<double>& value) { return value ? shortestText(*value) : ""; }

std::string againstText(const Database& database, const CandidateReport& candidate) {
  std::string text;
  for (const AgainstResult& result : candidate.against) {
    if (!text.empty()) text += ' ';
    text += database.testNames[result.test] + result.mark;
  }
  return text;
}

}  // namespace

void appendCsvHeader(std::string& out) {
  appendCsvRow(out, {"strain", "row", "rank", "number", "name", "score", "modal_likelihood_fraction", "distance",
                  "distance_se", "against", "verdict", "error"});
}

void appendCsvRecord(std::string& out, const ReportSource& source, const IsolateRecord& record) {
  std::string row = record.row != 0 ? std::to_string(record.row) : "";
  if (!record.error.empty()) {
    appendCsvRow(out, {record.strain.value_or(""), row, "", "", "", "", "", "", "", "", "", record.error});
    return;
  }
  const Identification& identification = record.identification;
  const Matrix& matrix = *source.matrix;
  const std::string verdict = verdictName(identification.verdict);
  if (identification.candidates.empty()) {
    appendCsvRow(out, {identification.strain, row, "", "", "", "", "", "", "", "", verdict, ""});
    return;
  }
  for (const CandidateReport& candidate : identification.candidates) {
    appendCsvRow(out, {identification.strain, row, std::to_string(candidate.rank), std::to_string(candidate.species),
                    matrix.speciesNames[candidate.species], shortestText(candidate.score),
                    shortestText(candidate.fit.modalLikelihoodFraction), optionalText(candidate.fit.distance),
                    optionalText(candidate.fit.distanceStandardError), againstText(matrix.database, candidate),
                    candidate.rank == 1 ? verdict : "", ""});
  }
}

#include "reports/record.h"

#include "reports/record_csv.h"
#include "reports/record_json.h"
#include "reports/record_text.h"
#include "reports/shown_name.h"

namespace zytaxa {

ReportSource reportSource(const Matrix& matrix, const std::string& databaseLabel,
                          const std::vector<std::string>& keptNames) {
  ReportSource source;
  source.matrix = &matrix;
  source.databaseLabel = databaseLabel;
  for (const std::string& name : matrix.speciesNames) source.speciesJson.push_back(jsonString(name));
  source.currentJson.emplace_back();
  source.shownNames.emplace_back();
  for (int i = 1; i <= matrix.database.speciesCount; ++i) {
    source.currentJson.push_back(jsonString(currentSpeciesName(matrix, i)));
    source.shownNames.push_back(nameWithCurrent(matrix, i));
  }
  for (const std::string& name : matrix.database.testNames) source.testJson.push_back(jsonString(name));
  source.databaseJson = jsonString(databaseLabel);
  source.confirmationJson = jsonString(kConfirmationText);
  source.keptNames = keptNames;
  for (const std::string& name : keptNames) source.keptJson.push_back(jsonString(name));
  return source;
}

void appendRecord(std::string& out, ReportFormat format, const ReportSource& source, const IsolateRecord& record) {
  switch (format) {
    case ReportFormat::text:
      appendTextRecord(out, source, record);
      break;
    case ReportFormat::json:
      appendJsonRecord(out, source, record);
      break;
    case ReportFormat::csv:
      appendCsvRecord(out, source, record);
      break;
  }
}

void appendHeader(std::string& out, ReportFormat format, const ReportSource& source) {
  if (format != ReportFormat::csv) return;
  if (source.byteOrderMark) out += "\xEF\xBB\xBF";
  appendCsvHeader(out, source);
}

}  // namespace zytaxa

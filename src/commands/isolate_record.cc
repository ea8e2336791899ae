/*
 * Picks the writer of a record by format, each appending to the same string; a header is added for
 * CSV alone, so text and JSON begin with their first record.
 */
#include "commands/isolate_record.h"

#include "commands/csv_report.h"
#include "commands/json_report.h"
#include "commands/text_report.h"

void appendRecord(std::string& out, ReportFormat format, const ReportSource& source, const IsolateRecord& record) {
  switch (format) {
    case ReportFormat::text: appendTextRecord(out, source, record); break;
    case ReportFormat::json: appendJsonRecord(out, source, record); break;
    case ReportFormat::csv: appendCsvRecord(out, source, record); break;
  }
}

void appendHeader(std::string& out, ReportFormat format) {
  if (format == ReportFormat::csv) appendCsvHeader(out);
}

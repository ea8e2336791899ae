// One record of the output: an identified isolate or a refused row, and
// what all records of a run share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "database/matrix.h"
#include "identification/identify.h"

namespace zytaxa {

// The matrix the isolates were identified on, and the name it goes by in
// the output: "clinical", "general" or the matrix directory.
struct ReportSource {
  const Matrix* matrix = nullptr;
  std::string databaseLabel;
  // The names as JSON strings, quoted and escaped once for all records.
  std::vector<std::string> speciesJson;  // 1-based
  std::vector<std::string> currentJson;  // 1-based: the current names
  // The names as the text records show them, the current name beside a
  // former one (see nameWithCurrent), made once for all records.
  std::vector<std::string> shownNames;  // 1-based
  std::string confirmationJson;         // kConfirmationText
  std::vector<std::string> testJson;    // 1-based
  std::string databaseJson;
  // The input's columns copied into every record (--keep-columns), and
  // their names as JSON strings.
  std::vector<std::string> keptNames;
  std::vector<std::string> keptJson;
  // The CSV output's delimiter, and whether it starts with a UTF-8
  // byte-order mark (which spreadsheets need to read accents).
  char csvDelimiter = ',';
  bool byteOrderMark = false;
};

ReportSource reportSource(const Matrix& matrix, const std::string& databaseLabel,
                          const std::vector<std::string>& keptNames = {});

struct IsolateRecord {
  int row = 0;                        // the input row; 0 for an isolate given on the command line
  std::optional<std::string> strain;  // for a refused row: its strain, when it could be read
  std::string error;                  // why the row was refused; empty when it was identified
  std::vector<std::string> kept;      // the cells of the kept columns, as the row gives them
  Identification identification;
};

// What every identification says, in every format: the program's answer is
// a first step, not a result to report.
constexpr const char* kConfirmationText = "Confirm by reference methods (MALDI-TOF MS or sequencing) before reporting.";

// The output formats.
enum class ReportFormat { text, json, csv };

// Appends the record in the format; the CSV format starts with its header row.
void appendRecord(std::string& out, ReportFormat format, const ReportSource& source, const IsolateRecord& record);
// What comes before the first record: for CSV, the byte-order mark when
// asked for and the header row.
void appendHeader(std::string& out, ReportFormat format, const ReportSource& source);

}  // namespace zytaxa

// Identifying the rows of a CSV table on several threads, the records
// written in input order, with memory that does not grow with the table.
#pragma once

#include <ostream>
#include <string>

#include "text/csv_reader.h"
#include "identification/isolate_input.h"
#include "identification/record.h"

struct BatchSetup {
  const ReportSource* source = nullptr;
  const IdentificationBasis* basis = nullptr;
  IsolateColumns columns;
  std::vector<std::string> columnNames;  // the header row's cells, for messages
  std::string inputName;                 // the file, for messages
  IdentificationSettings settings;
  ReportFormat format = ReportFormat::text;
  int threads = 1;
};

struct BatchOutcome {
  long rejected = 0;  // rows that could not be identified
};

// Reads the rows after the header row, one record per row (empty rows have
// none), and writes the records to `out` as they are ready, in row order.
BatchOutcome identifyBatch(CsvReader& reader, const BatchSetup& setup, std::ostream& out);

// "FILE, row R, column C (NAME): message"
std::string placedMessage(const BatchSetup& setup, int row, const InputFault& fault);

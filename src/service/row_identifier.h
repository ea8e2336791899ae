// The one row identifier of every face that takes a table (identify
// --input, POST /api/batch, matrix validate): the header row to columns, a
// row to its record, a fault placed in the table.
#pragma once

#include <string>
#include <vector>

#include "identification/identify.h"
#include "identification/isolate_input.h"
#include "reports/record.h"
#include "text/csv_reader.h"

namespace zytaxa {

// A table as its header row set it out.
struct IsolateTable {
  std::string inputName;                 // the file, for messages ("standard input", "request body")
  std::vector<std::string> columnNames;  // the header row's cells
  IsolateColumns columns;
};

// "FILE, row R, column C (NAME): message", the one wording of a fault in a
// table, every byte from the input escaped.
std::string tableFault(const IsolateTable& table, long row, const Fault& fault);

// The fault of a table without a header row: "FILE, row 1: there is no
// header row", with `expected` (what the header should name) after it in
// parentheses when given.
std::string noHeaderFault(const std::string& inputName, const std::string& expected = "");

// Reads the header row into the table's columns; false with the placed
// fault when it cannot be taken, and the remedy's problem placed too when
// the choices ask for a remedy and the refusal offers one.
bool readTableHeader(const Database& database, const CsvRow& header, IsolateTable& table, std::string& fault,
                     const HeaderChoices& choices = {});

// What an identifying thread keeps from row to row.
struct RowWork {
  Results results;
  IdentificationScratch scratch;
};

// The record of one row: its strain and results read and identified, or the
// placed fault of its refusal, and the cells of the kept columns. True when
// the row was identified.
bool identifyRow(const IdentificationBasis& basis, const Database& database, const IsolateTable& table,
                 const IdentificationSettings& settings, const CsvRow& row, RowWork& work, IsolateRecord& record);

}  // namespace zytaxa

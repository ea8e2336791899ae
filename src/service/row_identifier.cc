#include "service/row_identifier.h"

#include "text/place.h"

namespace zytaxa {

std::string tableFault(const IsolateTable& table, long row, const Fault& fault) {
  Place place{table.inputName, row, fault.place.column, ""};
  if (fault.place.column > 0 && fault.place.column <= static_cast<int>(table.columnNames.size()))
    place.name = table.columnNames[static_cast<std::size_t>(fault.place.column - 1)];
  return placeText(place) + ": " + fault.detail;
}

std::string noHeaderFault(const std::string& inputName, const std::string& expected) {
  return placeText(Place{inputName, 1, 0, ""}) + ": there is no header row" +
         (expected.empty() ? "" : " (" + expected + ")");
}

bool readTableHeader(const Database& database, const CsvRow& header, IsolateTable& table, std::string& fault,
                     const HeaderChoices& choices) {
  table.columnNames = header.cells.strings();
  if (choices.remedy != nullptr) *choices.remedy = HeaderRemedy{};
  Fault inputFault;
  if (readHeaderRow(database, header, table.columns, inputFault, choices)) return true;
  fault = tableFault(table, 1, inputFault);
  // The remedy's problem placed as the message is.
  if (choices.remedy != nullptr && choices.remedy->offered()) {
    inputFault.detail = choices.remedy->problem;
    choices.remedy->problem = tableFault(table, 1, inputFault);
  }
  return false;
}

bool identifyRow(const IdentificationBasis& basis, const Database& database, const IsolateTable& table,
                 const IdentificationSettings& settings, const CsvRow& row, RowWork& work, IsolateRecord& record) {
  record.row = row.row;
  record.error.clear();
  Fault fault;
  const bool identified = readIsolateRow(database, table.columns, row, work.results, record.strain, fault);
  static const std::string kNoStrain;
  if (identified)
    record.identification =
        identify(basis, work.results, record.strain ? *record.strain : kNoStrain, settings, work.scratch);
  else
    record.error = tableFault(table, row.row, fault);
  keptCells(table.columns, row, record.kept);
  return identified;
}

}  // namespace zytaxa

// Fuzzing the CSV reader: any bytes read to their end without a crash, a
// leak, a row over the size limit, or any exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "text/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::stringbuf input(std::string(reinterpret_cast<const char*>(data), size));
  CsvReader reader = openCsv(input);
  CsvRow row;
  int previous = 0;
  while (readCsvRow(reader, row)) {
    std::size_t bytes = 0;
    for (std::string_view cell : row.cells) bytes += cell.size();
    // Every row advances, stays within the limits, and holds at least one
    // cell unless it was refused as too long.
    if (row.row != previous + 1 || (row.cells.empty() && row.fault.empty()) || bytes > kMaxCsvRowBytes ||
        row.cells.size() > kMaxCsvCells)
      std::abort();
    if (!row.fault.empty() && (row.faultColumn < 0 || row.faultColumn > static_cast<int>(row.cells.size())))
      std::abort();
    previous = row.row;
  }
  if (reader.delimiter != ',' && reader.delimiter != ';' && reader.delimiter != '\t') std::abort();
  return 0;
}

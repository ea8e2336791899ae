// Reading a CSV file one row at a time: quoted fields, any line end, the
// delimiter taken from the header row.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

// A row longer than this (the bytes of its cells) is not kept: a reader's
// memory stays bounded whatever the input holds.
constexpr std::size_t kMaxCsvRowBytes = 1 << 20;

// One row as read, with its place in the file.
struct CsvRow {
  int row = 0;                     // as a spreadsheet numbers rows: the header row is row 1
  std::vector<std::string> cells;  // column 1 first
  std::string fault;               // why the row could not be read as it stands; empty when it could
  int faultColumn = 0;             // the column the fault was found in
};

// The reading position in a CSV input. The first row read is the header row:
// its delimiter, the comma, semicolon or tab it holds most often outside
// quotes (the comma when it holds none), holds for every row after it.
struct CsvReader {
  std::streambuf* input = nullptr;
  char delimiter = 0;  // 0 until the header row is read
  int rowsRead = 0;
  std::vector<char> buffer;
  std::size_t position = 0, end = 0;
  bool inputEnded = false;
  bool lineFeedMayFollow = false;  // the last row ended with a CR, and what came after it was not yet there
  long long bytesRead = 0;  // from the input so far
};

// A reader at the start of the input; a UTF-8 byte-order mark there is skipped.
CsvReader openCsv(std::streambuf& input);

// Reads the next row into `row`; false when the input holds no more.
// Fields follow RFC 4180: a field in double quotes may hold the delimiter,
// line ends and doubled quotes; lines end with LF, CR LF or CR. A fault (a
// quote not closed, text after a closing quote, an over-long row) is
// reported in the row, and reading goes on at the next row.
bool readCsvRow(CsvReader& reader, CsvRow& row);

// Whether the reader can go on without waiting for the input: it holds
// unread bytes, the input has more at hand, or it has ended.
bool csvInputAtHand(CsvReader& reader);

// A cell without the blanks and tabs at either end, as the readers of
// tables take every name and value.
inline std::string_view trimmed(std::string_view cell) {
  while (!cell.empty() && (cell.front() == ' ' || cell.front() == '\t')) cell.remove_prefix(1);
  while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t')) cell.remove_suffix(1);
  return cell;
}

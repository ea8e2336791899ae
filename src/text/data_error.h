// The error of a data file that cannot be opened or read, or that holds
// something the program cannot take.
#pragma once

#include <source_location>
#include <string>

// Thrown by the readers of data files and built-in items. The dialogue turns
// it into its fatal report (`message` is one of the report's messages) and
// tells `detail` on standard error once the terminal is given back; the
// commands print `detail` alone.
struct DataError {
  std::string message;  // "File not found", "Type mismatch", ...
  std::string detail;   // for a person: the file, the line, the item, what to do
  std::source_location where = std::source_location::current();
};

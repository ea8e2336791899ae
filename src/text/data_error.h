// The error of a data file that cannot be opened or read, or that holds
// something the program cannot take.
#pragma once

#include <string>

#include "text/failing_step.h"

// Thrown by the readers of data files and built-in items. The dialogue turns
// it into its fatal report (`message` is one of the report's messages) and
// tells `detail` on standard error once the terminal is given back; the
// commands print `detail` alone.
struct DataError {
  std::string message;                         // "File not found", "Type mismatch", ...
  std::string detail;                          // for a person: the file, the line, the item, what to do
  FailingStep step = FailingStep::unexpected;  // the step that failed, as the fatal report names it
};

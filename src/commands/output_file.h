// A command's output: its report on standard output, checked that it went
// out, and files written whole or not at all (the text goes to a file
// beside the target, which takes its name only once all of it is written).
// Every failure throws a Fault naming the file and the reason.
#pragma once

#include <ostream>
#include <string>

#include "database/matrix.h"
#include "database/matrix_set.h"

namespace zytaxa {

void writeOutputFile(const std::string& path, const std::string& text);

// Writes `text` to a command's output stream and flushes it; "WHAT could
// not be written: REASON" when it does not all go out.
void writeOutput(std::ostream& out, const std::string& text, const std::string& what);

// Flushes `out`; the same failure when it did not all go out.
void checkOutput(std::ostream& out, const std::string& what);

// Fails unless `force` or none of the set's three files is in the folder:
// "PATH exists already: give --force to replace the clinical files in DIR",
// then `more`.
void checkSetMayBeWritten(const MatrixFiles& files, MatrixSet set, const std::string& directory, bool force,
                          const std::string& more = "");

// Fails, naming the file and the reason, unless a file of that name could
// be written: its directory exists and may be written to.
void checkWritable(const std::string& path);

}  // namespace zytaxa

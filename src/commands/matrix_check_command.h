// zytaxa matrix check: a matrix's three files read as the dialogue reads
// them, every fault and warning reported with its file, line and item, and
// where the matrix can be used.
#pragma once

#include <functional>
#include <ostream>

#include "commands/matrix_source.h"

namespace CLI {
class App;
}

// Returns 0 when the matrix is usable, kMatrixCommandFailed when it is not.
// The report goes to `out`.
int runMatrixCheck(const MatrixSource& source, std::ostream& out, std::ostream& errors);

void addMatrixCheckCommand(CLI::App& app, std::function<int()>& command);

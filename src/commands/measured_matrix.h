// What the commands that measure a matrix (evaluate, validate, calibrate)
// do before their work: the matrix chosen and read, its --tests panel read
// against it, and the --svg target checked, so that a bad option is told
// before minutes of work and not after.
#pragma once

#include <string>
#include <vector>

#include "database/opened_set.h"
#include "service/matrix_choice.h"

namespace zytaxa {

struct MeasuredMatrix {
  ChosenMatrix source;
  std::vector<bool> panel;  // the tests of --tests; empty: every test
};

// Throws Fault when the matrix cannot be read or names no species, when
// the panel names a test the matrix lacks (a usage fault), or when the
// picture could not be written. `set`, when given, is the version of the
// set the matrix is read from.
MeasuredMatrix measuredMatrix(const MatrixChoice& choice, const std::string& panelList, const std::string& svgFile,
                              const OpenedSet* set = nullptr);

}  // namespace zytaxa

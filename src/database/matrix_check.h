// Checking the three files of a matrix as the dialogue reads them: every
// fault and warning with its file, line and item.
#pragma once

#include <string>
#include <vector>

#include "database/matrix.h"

namespace zytaxa {

// One finding. `line` and `item` are 0 when the finding is about the file
// as a whole or has no item; `item` counts the items of the file from 1.
struct CheckFinding {
  bool fault = false;  // false: a warning
  std::string file;    // empty for a text that names its own place
  long line = 0;
  long item = 0;
  std::string about;  // what the item is, e.g. "species 3, test 2 (CHLA)"; may be empty
  std::string text;
};

// The findings kept for the report: a values file of millions of faulty
// values costs no more memory than this many.
constexpr std::size_t kMaxCheckFindings = 1000;

struct MatrixCheck {
  // In the order of the files, then of their lines; at most kMaxCheckFindings.
  std::vector<CheckFinding> findings;
  int faultsLeftOut = 0;  // beyond those, counted only
  int warningsLeftOut = 0;
  int speciesCount = 0;  // the names read
  int testCount = 0;
  long valueCount = 0;
  int faults() const;
  int warnings() const;
};

MatrixCheck checkMatrixFiles(const MatrixFiles& files);
// The same for a set opened already (see openOneVersion): every file, the
// side files too, is read from the version that was opened.
class OpenedSet;
MatrixCheck checkMatrixFiles(const OpenedSet& set);

// "FILE, line L, item K (ABOUT): TEXT".
std::string findingText(const CheckFinding& finding);

}  // namespace zytaxa

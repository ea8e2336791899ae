#include "commands/measured_matrix.h"

#include "commands/command_error.h"
#include "commands/output_file.h"
#include "identification/isolate_input.h"

namespace zytaxa {

MeasuredMatrix measuredMatrix(const MatrixChoice& choice, const std::string& panelList, const std::string& svgFile,
                              const OpenedSet* set) {
  MeasuredMatrix measured{set != nullptr ? readChosenMatrix(choice, *set) : readChosenMatrix(choice), {}};
  const Database& database = measured.source.matrix.database;
  if (database.speciesCount == 0) fail(measured.source.files.speciesFile + " names no species");
  Fault fault;
  if (!panelList.empty() && !panelFromList(database, panelList, measured.panel, fault))
    fail("--tests: " + fault.detail, kExitUsage);
  if (!svgFile.empty()) checkWritable(svgFile);
  return measured;
}

}  // namespace zytaxa

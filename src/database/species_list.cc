#include "database/species_list.h"

#include "flow/run.h"

namespace {

constexpr int kSpeciesChannel = 1;
constexpr int kPageLength = 20;

void pauseForKey(Console& console) {
  printText(console, "HIT ANY KEY CONTINUE...");
  awaitKey(console);
}

void printSpeciesLine(Console& console, int number, const std::string& name) {
  printNumber(console, number);
  blanks(console, 2);
  printText(console, name);
}

}  // namespace

void listSpecies(RunState& run) {
  openInput(run.console, run.channels, run.database.speciesFile, kSpeciesChannel);
  for (int k = 1; k <= run.database.speciesCount; ++k) {
    readTextInto(run.console, run.channels, kSpeciesChannel, run.nameHolder);
    if (k % kPageLength == 0) pauseForKey(run.console);
    printSpeciesLine(run.console, k, run.nameHolder);
  }
  closeInput(run.channels, kSpeciesChannel);
}

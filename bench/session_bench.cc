// A whole scripted session on the general database, as a user runs it: the
// program started, the species list, 52 results in one line, the report with
// the missing-test evaluation, the numbered list and a profile, the end line.
#include <benchmark/benchmark.h>

#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

static std::string generalSessionKeys() {
  std::string keys = "xnn2";                  // title, no hardcopy, no instructions, general
  keys += "y" + std::string(21, 'x');         // the species list and its 21 pauses
  keys += "yy" "S-1\n";                       // evaluation, line entry, strain number
  keys += std::string(26, '+') + std::string(26, '-') + "\n";
  keys += "x";                                // the report's pause
  keys += "y" + std::string(21, 'x');         // the numbered list and its pauses
  keys += "434\n" "n" "n";                    // a profile, no other, no further isolate
  return keys;
}

static void BM_WholeGeneralSession(benchmark::State& state) {
  TempDir work;
  const std::string keys = generalSessionKeys();
  const std::vector<std::string> args = {"--data-dir", std::string(ZYTAXA_SOURCE_DIR) + "/data"};
  for (auto _ : state) {
    ProgramResult result = runProgram(work.path, args, keys);
    if (result.status != 0) state.SkipWithError(result.errors.c_str());
    benchmark::DoNotOptimize(result.transcript.size());
  }
}
BENCHMARK(BM_WholeGeneralSession)->Unit(benchmark::kMillisecond)->UseRealTime();

// zytaxa matrix validate as a laboratory runs it, process start to exit: a
// table of 100,000 known strains simulated from the general database (every
// test done, each result misread with chance 0.03), on every core and on one,
// and of 1,000,000 on every core; with the program's peak memory, which
// should not grow with the table.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/simulated_strains.h"
#include "support/temp_dir.h"

using namespace zytaxa;

namespace {

constexpr double kMisread = 0.03;

const std::string kDataDir = std::string(ZYTAXA_SOURCE_DIR) + "/data";

// The most memory any program run so far took, in MB.
double peakChildMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ValidateGeneral(benchmark::State& state) {
  const int strainCount = static_cast<int>(state.range(1));
  int threads = state.range(0) > 0 ? static_cast<int>(state.range(0))
                                   : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  TempDir dir;
  const std::string strains = writeSimulatedStrains(dir, kDataDir, strainCount, kMisread);
  std::vector<std::string> args = {"matrix",     "validate", "--db",      "general",
                                   "--data-dir", kDataDir,   "--strains", strains,
                                   "--format",   "json",     "--threads", std::to_string(threads)};
  for (auto _ : state) {
    ProgramResult result = runProgram(dir.path, args, "");
    if (result.status != 0) state.SkipWithError(result.errors.c_str());
  }
  state.counters["threads"] = threads;
  state.counters["strains/s"] = benchmark::Counter(strainCount, benchmark::Counter::kIsIterationInvariantRate);
  // Runs come from the smallest table up, so the peak so far is this one's.
  state.counters["peak_MB"] = peakChildMegabytes();
}
// Threads (0: one per core) and strains.
BENCHMARK(BM_ValidateGeneral)
    ->Args({0, 100000})
    ->Args({1, 100000})
    ->Args({0, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

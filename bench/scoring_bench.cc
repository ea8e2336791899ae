// Identification scoring on a database of the general database's full size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "state/run_state.h"
#include "identification/scoring.h"
#include "reports/diagnosis_report.h"

namespace {

// A small linear congruential generator, so that the matrix is the same on
// every machine and every run.
struct Lcg {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// Like a real matrix: most percentages at either end, some in between.
int16_t percentageLikeAMatrix(Lcg& generator) {
  int kind = generator.below(10);
  if (kind < 4) return static_cast<int16_t>(1 + generator.below(3));
  if (kind < 8) return static_cast<int16_t>(97 + generator.below(3));
  return static_cast<int16_t>(1 + generator.below(99));
}

// 434 species by 52 tests, every test entered as "+" or "-".
std::unique_ptr<RunState> generalSizedRun() {
  auto run = std::make_unique<RunState>();
  Lcg generator{20240531};
  Database& database = run->database;
  database.speciesCount = kMaxSpecies;
  database.testCount = kMaxTests;
  for (int i = 1; i <= kMaxSpecies; ++i)
    for (int j = 1; j <= kMaxTests; ++j) database.percentPositive[i][j] = percentageLikeAMatrix(generator);
  for (int j = 1; j <= kMaxTests; ++j) run->results[j] = generator.below(2) ? "+" : "-";
  return run;
}

void BM_ScoreIsolate(benchmark::State& state) {
  auto run = generalSizedRun();
  for (auto _ : state) {
    int count = scoreIsolate(run->database, run->results, run->candidates);
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScoreIsolate)->Unit(benchmark::kMicrosecond);

// The whole operation, printing into a console with no terminal and no fd.
void BM_ComputeCandidates(benchmark::State& state) {
  auto run = generalSizedRun();
  for (auto _ : state) {
    computeCandidates(*run);
    benchmark::DoNotOptimize(run->candidateCount);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComputeCandidates)->Unit(benchmark::kMicrosecond);

}  // namespace

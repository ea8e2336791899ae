// Loading the general database: 52 test names and 434 x 52 percentages.
#include <benchmark/benchmark.h>

#include <memory>

#include "database/built_in_items.h"
#include "dialogue/load_database.h"
#include "dialogue/run_state.h"
#include "support/fixture_database.h"
#include "support/temp_dir.h"

static void BM_LoadGeneralDatabase(benchmark::State& state) {
  TempDir dir;
  writeFixtureDatabase(dir.path, makeFixtureDatabase(kGeneral));
  auto run = std::make_unique<RunState>();
  run->dataDirectory = dir.path;
  restoreBuiltIn(run->builtIn, kCatalogueLine);
  for (auto _ : state) {
    loadDatabase(*run, kGeneral);
    benchmark::DoNotOptimize(run->database.percentPositive[kMaxSpecies][kMaxTests]);
  }
  state.SetItemsProcessed(state.iterations() * (kMaxTests + kMaxSpecies * kMaxTests));
}
BENCHMARK(BM_LoadGeneralDatabase)->Unit(benchmark::kMicrosecond);

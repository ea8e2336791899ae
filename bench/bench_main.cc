// The entry point of the benchmark program, shared by every bench/*.cc.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();

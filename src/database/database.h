// The loaded identification database: test names and the percent-positive
// matrix, in storage of the general database's size that every load reuses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kMaxSpecies = 434;
constexpr int kMaxTests = 52;

struct Database {
  std::string speciesFile;
  int speciesCount = 0;  // at most kMaxSpecies
  int testCount = 0;     // at most kMaxTests
  std::array<std::string, kMaxTests + 1> testNames;  // 1-based
  // percentPositive[species][test], both 1-based.
  std::array<std::array<int16_t, kMaxTests + 1>, kMaxSpecies + 1> percentPositive{};
};

#include "identification/wide_float.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>

namespace {

std::array<SplitLogarithm, 101> splitLogarithms() {
  std::array<SplitLogarithm, 101> table{};
  table[0] = {-std::numeric_limits<double>::infinity(), 0};
  for (int k = 1; k <= 100; ++k) {
    long double wide = std::log(static_cast<long double>(k));
    double high = static_cast<double>(wide);
    table[k] = {high, static_cast<double>(wide - high)};
  }
  return table;
}

// The 29 low bits of a double's 52-bit fraction are those a float drops.
constexpr int kDroppedBits = 52 - 23;
constexpr uint64_t kDroppedMask = (uint64_t{1} << kDroppedBits) - 1;
constexpr uint64_t kHalfway = uint64_t{1} << (kDroppedBits - 1);
// How close to halfway the dropped bits may come before the double is not
// trusted to round like the wide value: 256 units of the double's last place,
// far more than either exponential can be off.
constexpr uint64_t kGuard = 256;

// Whether a double within a few units of its last place of some value rounds
// to the same float as that value, whatever the error.
bool roundsSafelyToFloat(double value) {
  if (!(value >= 0x1p-126)) return false;  // subnormal floats have fewer bits; NaN
  uint64_t dropped = std::bit_cast<uint64_t>(value) & kDroppedMask;
  uint64_t distance = dropped > kHalfway ? dropped - kHalfway : kHalfway - dropped;
  return distance > kGuard;
}

}  // namespace

const std::array<SplitLogarithm, 101> kSplitLogarithms = splitLogarithms();

// The double exponential is within about one unit of its last place of e^x,
// and so is the wide one of its own; unless e^x lies right next to a point
// halfway between two floats, both round to the same float. Only then is the
// slow wide exponential taken.
float wideExponential(float x) {
  double estimate = std::exp(static_cast<double>(x));
  if (roundsSafelyToFloat(estimate)) return static_cast<float>(estimate);
  return static_cast<float>(std::exp(static_cast<long double>(x)));
}

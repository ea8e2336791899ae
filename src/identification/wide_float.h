// Float results of wide-format (64-bit mantissa) operations, computed fast.
#pragma once

#include <array>

// ln k as two doubles whose sum in the wide format is exactly the wide
// logarithm (the high part holds 53 of its 64 bits, the low part the rest):
// two doubles load far faster than one wide value.
struct SplitLogarithm {
  double high, low;
};
// For k from 0 to 100; ln 0 is minus infinity.
extern const std::array<SplitLogarithm, 101> kSplitLogarithms;

// The float nearest to ln k + score, both taken to the wide format and summed
// there, for a whole number k from 0 to 100. Inline: it runs once for every
// species and test done.
inline float addWideLogarithm(float score, int k) {
  const SplitLogarithm& ln = kSplitLogarithms[k];
  long double term = static_cast<long double>(ln.high) + static_cast<long double>(ln.low);
  return static_cast<float>(term + static_cast<long double>(score));
}

// The float nearest to the wide exponential of x.
float wideExponential(float x);

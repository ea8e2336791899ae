// Float results of wide-format (64-bit mantissa) operations, computed fast.
#pragma once

#include <array>
#include <cstddef>

// ln k as two doubles whose sum in the wide format is exactly the wide
// logarithm (the high part holds 53 of its 64 bits, the low part the rest).
struct SplitLogarithm {
  double high, low;
};
// For k from 0 to 100; ln 0 is minus infinity.
extern const std::array<SplitLogarithm, 101> kSplitLogarithms;

// The float nearest to ln k + score, both taken to the wide format and summed
// there, for a whole number k from 0 to 100 and a score of 0 or more (or
// minus infinity) below 2^45.
//
// The double sum of the score and the high part is that float too, once
// rounded to a float. The double lies within 2^(e-49) of the exact sum, and
// the wide sum within 2^(e-63), where 2^e <= sum < 2^(e+1); both round to the
// same float as the exact sum unless it lies that close to a point halfway
// between two floats. Such a point minus the score is a multiple of h, the
// smaller of half the float spacing at 2^e and the score's own spacing, so
// the exact sum can only come that close when ln k does to a multiple of h:
// within 2^-25 h, or 2^-22 h when the score lies four or fewer binades below
// the sum (a score under 2^(e-1) means ln k > 2^(e-1), so e <= 3, and every
// positive score is at least ln 2). No wide logarithm of 2 to 100 comes
// within 2^-22 h of a multiple of any h from 2^-25 to 2^21 (the tests check
// it), which covers every score below 2^45; ln 1 = 0 adds nothing.
inline float addWideLogarithm(float score, int k) {
  return static_cast<float>(static_cast<double>(score) + kSplitLogarithms[k].high);
}

// The float nearest to the wide exponential of x.
float wideExponential(float x);

// Replaces each of the count values x by wideExponential(x), many at a time.
void wideExponentials(float* values, std::size_t count);

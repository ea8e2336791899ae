// The heap in use while a command writes its output, for the tests that
// hold a command to memory that does not grow with its input.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <streambuf>

namespace zytaxa {

// An output stream's buffer that writes nowhere and notes the most heap in
// use at any write. The allocator of a sanitizer does not say what it
// holds: then inUse() is 0 and the tests are skipped.
class HeapSampler : public std::streambuf {
 public:
  static std::size_t inUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
  }
  std::size_t peak = inUse();

 protected:
  std::streamsize xsputn(const char*, std::streamsize count) override {
    peak = std::max(peak, inUse());
    return count;
  }
  int overflow(int c) override { return xsputn(nullptr, 1) == 1 ? c : traits_type::eof(); }
};

}  // namespace zytaxa

// The heap in use while a command writes its output, for the tests that
// hold a command to memory that does not grow with its input.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <streambuf>

// Under a sanitizer the allocator is the sanitizer's own, which says what it
// holds through its interface.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZYTAXA_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZYTAXA_SANITIZER_ALLOCATOR 1
#endif
#endif
#ifdef ZYTAXA_SANITIZER_ALLOCATOR
// Declared here: GCC ships no header of the allocator's interface, though
// its sanitizers' runtimes give the function as Clang's do.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zytaxa {

// An output stream's buffer that writes nowhere and notes the most heap in
// use at any write.
class HeapSampler : public std::streambuf {
 public:
  static std::size_t inUse() {
#ifdef ZYTAXA_SANITIZER_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
#endif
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

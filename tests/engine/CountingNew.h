#pragma once
// Counts the program's heap allocations while `bCounting` is set, for tests
// that hold a steady frame to allocating nothing. It replaces the global
// operator new and delete, so exactly one source file of a test program
// includes it.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace countingnew {
inline bool bCounting = false;
inline std::size_t Allocations = 0;
}  // namespace countingnew

void* operator new(std::size_t n) {
  if (countingnew::bCounting) ++countingnew::Allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The nothrow form too (temporary buffers use it), so the sanitizers never
// see one allocator's block returned to another.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (countingnew::bCounting) ++countingnew::Allocations;
  return std::malloc(n ? n : 1);
}
// GCC sees free() after an inlined replaced new and warns; both sides here
// are malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

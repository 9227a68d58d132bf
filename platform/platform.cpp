// Stand-ins for the host runtime's stack-heap allocator and bounded copies.
#include "zyge_platform.h"

#include "platform/bounded_copy.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) || defined(__APPLE__)
#include <pthread.h>
#endif

namespace {

// Bounds of the calling thread's stack, looked up once per thread.
struct StackRange {
  uintptr_t lo = 0;
  uintptr_t hi = 0;
  StackRange() {
#if defined(__linux__)
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* base = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &base, &size) == 0) {
        lo = reinterpret_cast<uintptr_t>(base);
        hi = lo + size;
      }
      pthread_attr_destroy(&attr);
    }
#elif defined(__APPLE__)
    pthread_t self = pthread_self();
    hi = reinterpret_cast<uintptr_t>(pthread_get_stackaddr_np(self));
    lo = hi - pthread_get_stacksize_np(self);
#endif
  }
};

}  // namespace

extern "C" {

void* zyStackHeapAlloc(size_t size, const void* /*hint*/) {
  // The host places blocks by their owner; here every block comes from the
  // general heap, which zyStackHeapFree releases alike. malloc's alignment
  // suits every object the library allocates.
  return std::malloc(size == 0 ? 1 : size);
}

void zyStackHeapFree(void* block) { std::free(block); }

bool zyIsStackAddress(const void* address) {
  static thread_local StackRange range;
  const auto a = reinterpret_cast<uintptr_t>(address);
  if (range.hi == 0) {
    // No stack bounds from the system: treat addresses near a local as stack.
    const char here = 0;
    const auto h = reinterpret_cast<uintptr_t>(&here);
    const uintptr_t span = uintptr_t(8) << 20;
    return a + span >= h && a <= h + span;
  }
  return a >= range.lo && a < range.hi;
}

int zyBoundedCopy(void* dest, size_t destSize, const void* src, size_t count) {
  return memcpy_s(dest, destSize, src, count);
}

int zyBoundedMove(void* dest, size_t destSize, const void* src, size_t count) {
  return memmove_s(dest, destSize, src, count);
}

void zySinCos(double angle, double* sine, double* cosine) {
  // One argument reduction serves both values on libms that fuse them.
  *sine = std::sin(angle);
  *cosine = std::cos(angle);
}

}  // extern "C"

// Virtual-table slot probes: classes built against the library (and files
// written by hosts) rely on every virtual operation keeping its slot, so a
// reordered declaration or a drifted signature must fail a test.
#ifndef ZYGE_TESTS_SUPPORT_SLOT_PROBE_H
#define ZYGE_TESTS_SUPPORT_SLOT_PROBE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zyge_test {

// The 0-based vtable slot of a pointer to a virtual member function, -1 for a
// non-virtual one. Under the Itanium C++ ABI the pointer word holds 1 + the
// byte offset of the slot; the ARM variant (AArch64) holds the offset itself
// and flags virtual functions in the low bit of the adjustment word.
template <class F>
long slotOf(F f) {
  struct Rep {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
  };
  static_assert(sizeof(F) == sizeof(Rep), "member pointers are two words");
  Rep r;
  std::memcpy(&r, &f, sizeof r);
#if defined(__aarch64__) || defined(__arm__)
  if ((r.adj & 1) == 0) return -1;
  return static_cast<long>(r.ptr / sizeof(void*));
#else
  if ((r.ptr & 1) == 0) return -1;
  return static_cast<long>((r.ptr - 1) / sizeof(void*));
#endif
}

// Picks one overload of a member by its signature: pick<Sig>(&C::member).
template <class Sig>
constexpr Sig pick(Sig f) {
  return f;
}

}  // namespace zyge_test

#endif

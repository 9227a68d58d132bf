// The byte stream of one fuzz input, read as the values a harness needs.
// A stream that runs out reads as zeros, so every input is a whole case.
//
// A real number takes one tag byte: below 0x80 it picks a value from a
// table of interesting ones (zero, units, tiny and huge magnitudes,
// infinities, NaN), otherwise the next eight bytes are a raw double. Seeds
// can so be written by hand (corpus/make_seeds.py). Harnesses read values
// into locals before a call that takes several: the order in which a
// call's arguments are evaluated is unspecified, and GCC and Clang differ.
#ifndef ZYGE_FUZZ_FUZZ_INPUT_H
#define ZYGE_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "zyge_point3d.h"

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  bool empty() const { return m_pos >= m_size; }

  std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

  // An integer in [lo, hi] (hi - lo below 65536).
  int range(int lo, int hi) {
    if (hi <= lo) return lo;
    const unsigned span = static_cast<unsigned>(hi - lo) + 1u;
    unsigned v = byte();
    if (span > 256u) v = (v << 8) | byte();
    return lo + static_cast<int>(v % span);
  }

  bool flag() { return (byte() & 1u) != 0; }

  double real() {
    const std::uint8_t tag = byte();
    if (tag < 0x80) return kTable[tag % kTableSize];
    std::uint64_t raw = 0;  // little-endian, as struct.pack('<d') writes it
    for (int i = 0; i < 8; ++i) raw |= static_cast<std::uint64_t>(byte()) << (8 * i);
    double d = 0.0;
    std::memcpy(&d, &raw, sizeof d);
    return d;
  }

  // A real number that is finite and at most `cap` in magnitude (NaN and
  // infinities become 0 and +-cap): for sizes a harness must bound to keep
  // one call's work meaningful.
  double bounded(double cap) {
    const double d = real();
    if (d != d) return 0.0;
    if (d > cap) return cap;
    if (d < -cap) return -cap;
    return d;
  }

  ZyGePoint3d point() {
    const double x = real();
    const double y = real();
    const double z = real();
    return ZyGePoint3d(x, y, z);
  }
  ZyGeVector3d vector() {
    const double x = real();
    const double y = real();
    const double z = real();
    return ZyGeVector3d(x, y, z);
  }

  static constexpr int kTableSize = 32;
  static constexpr double kTable[kTableSize] = {
      0.0,
      1.0,
      -1.0,
      0.5,
      2.0,
      3.0,
      -2.0,
      0.25,
      10.0,
      100.0,
      3.141592653589793,
      6.283185307179586,
      1.5707963267948966,
      1e-9,
      1e-6,
      1e-3,
      1e3,
      1e6,
      1e9,
      1e-12,
      1e-300,
      1e300,
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::denorm_min(),
      -0.0,
      7e-7,
      2e5,
      8e6,
      -16.0,
      0.1,
  };

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

#endif  // ZYGE_FUZZ_FUZZ_INPUT_H

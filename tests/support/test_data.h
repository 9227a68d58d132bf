// Small builders of test data: ZyArray from a list, knot vectors, and a
// deterministic random generator, so that randomised tables are the same on
// every run and platform.
#ifndef ZYGE_TESTS_SUPPORT_TEST_DATA_H
#define ZYGE_TESTS_SUPPORT_TEST_DATA_H

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "zyge_array.h"
#include "zyge_knot_vector.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"

namespace zyge_test {

// A 64-bit linear congruential generator (Knuth's MMIX constants); next()
// takes the top 53 bits as a double in [0, 1).
struct Lcg {
  unsigned long long s;
  double next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>((s >> 11) & ((1ULL << 53) - 1)) / 9007199254740992.0;
  }
  double in(double lo, double hi) { return lo + (hi - lo) * next(); }
  int below(int n) { return static_cast<int>(next() * n); }
  ZyGePoint3d point(double r) { return ZyGePoint3d(in(-r, r), in(-r, r), in(-r, r)); }
};

// Deterministic uniform numbers in [-1, 1) (splitmix64), the same on every
// platform and standard library.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : m_state(seed) {}
  double next() {
    std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0;  // 2^52
  }
  ZyGePoint3d point(double r) { return ZyGePoint3d(r * next(), r * next(), r * next()); }

 private:
  std::uint64_t m_state;
};

inline ZyArray<ZyGePoint3d> pts3(std::initializer_list<ZyGePoint3d> list) {
  ZyArray<ZyGePoint3d> a;
  for (const ZyGePoint3d& p : list) a.append(p);
  return a;
}
inline ZyArray<ZyGePoint2d> pts2(std::initializer_list<ZyGePoint2d> list) {
  ZyArray<ZyGePoint2d> a;
  for (const ZyGePoint2d& p : list) a.append(p);
  return a;
}

inline ZyArray<ZyGePoint3d> pts(std::initializer_list<ZyGePoint3d> list) {
  ZyArray<ZyGePoint3d> a;
  for (const ZyGePoint3d& p : list) a.append(p);
  return a;
}
inline ZyArray<ZyGeVector3d> vecs(std::initializer_list<ZyGeVector3d> list) {
  ZyArray<ZyGeVector3d> a;
  for (const ZyGeVector3d& v : list) a.append(v);
  return a;
}
// Indices (kinks and the like).
inline ZyArray<int> ints(std::initializer_list<int> list) {
  ZyArray<int> out;
  for (int v : list) out.append(v);
  return out;
}
// Weights (or any doubles).
inline ZyArray<double> ws(std::initializer_list<double> list) {
  ZyArray<double> a;
  for (double w : list) a.append(w);
  return a;
}

inline ZyArray<ZyGePoint3d> arr(const std::vector<ZyGePoint3d>& v) {
  ZyArray<ZyGePoint3d> a;
  for (const ZyGePoint3d& p : v) a.append(p);
  return a;
}
inline ZyArray<ZyGePoint3d> arr(std::initializer_list<ZyGePoint3d> v) {
  return arr(std::vector<ZyGePoint3d>(v));
}
inline ZyArray<double> arr(const std::vector<double>& v) {
  ZyArray<double> a;
  for (double x : v) a.append(x);
  return a;
}

// A knot vector with the knot tolerance the spline classes use (1e-9).
inline ZyGeKnotVector kv(const std::vector<double>& v) {
  return ZyGeKnotVector(static_cast<int>(v.size()), v.data(), 1e-9);
}
inline ZyGeKnotVector kv(std::initializer_list<double> list) {
  return kv(std::vector<double>(list));
}

}  // namespace zyge_test

#endif

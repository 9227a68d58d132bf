// Point and vector comparisons of the tests, with the values in the failure
// message. Two families, because the tests need both:
//   near(a, b, eps)               every coordinate within eps;
//   by_distance::near(a, b, eps)  the distance (length of the difference)
//                                 within eps, which is the stricter one.
// expectPoint / expectVector / expectNear are the per-coordinate checks as
// EXPECT_NEAR failures, one per coordinate.
#ifndef ZYGE_TESTS_SUPPORT_GEOM_COMPARE_H
#define ZYGE_TESTS_SUPPORT_GEOM_COMPARE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "zyge_matrix3d.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"

namespace zyge_test {

inline ::testing::AssertionResult nearCoords(const double* a, const double* b, int n, double eps,
                                             double off) {
  bool ok = true;
  for (int i = 0; i < n; ++i) ok = ok && std::fabs(a[i] - b[i]) <= eps;
  if (ok) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << "(";
  for (int i = 0; i < n; ++i) failure << (i ? ", " : "") << a[i];
  failure << ") vs (";
  for (int i = 0; i < n; ++i) failure << (i ? ", " : "") << b[i];
  failure << "), off by " << off;
  return failure;
}

inline ::testing::AssertionResult near(const ZyGePoint3d& a, const ZyGePoint3d& b,
                                       double eps = 1e-12) {
  const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  return nearCoords(pa, pb, 3, eps, a.distanceTo(b));
}
inline ::testing::AssertionResult near(const ZyGeVector3d& a, const ZyGeVector3d& b,
                                       double eps = 1e-12) {
  const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  return nearCoords(pa, pb, 3, eps, (a - b).length());
}
inline ::testing::AssertionResult near(const ZyGePoint2d& a, const ZyGePoint2d& b,
                                       double eps = 1e-12) {
  const double pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y};
  return nearCoords(pa, pb, 2, eps, a.distanceTo(b));
}
inline ::testing::AssertionResult near(const ZyGeVector2d& a, const ZyGeVector2d& b,
                                       double eps = 1e-12) {
  const double pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y};
  return nearCoords(pa, pb, 2, eps, (a - b).length());
}

namespace by_distance {

// Fails unless the distance is at most eps (a NaN distance fails).
inline ::testing::AssertionResult withinDistance(const double* a, const double* b, int n,
                                                 double distance, double eps) {
  if (distance <= eps) return ::testing::AssertionSuccess();
  return nearCoords(a, b, n, -1.0, distance);  // -1: always the failure message
}

inline ::testing::AssertionResult near(const ZyGePoint3d& a, const ZyGePoint3d& b,
                                       double eps = 1e-12) {
  const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  return withinDistance(pa, pb, 3, a.distanceTo(b), eps);
}
inline ::testing::AssertionResult near(const ZyGeVector3d& a, const ZyGeVector3d& b,
                                       double eps = 1e-12) {
  const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  return withinDistance(pa, pb, 3, (a - b).length(), eps);
}
inline ::testing::AssertionResult near(const ZyGePoint2d& a, const ZyGePoint2d& b,
                                       double eps = 1e-12) {
  const double pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y};
  return withinDistance(pa, pb, 2, a.distanceTo(b), eps);
}
inline ::testing::AssertionResult near(const ZyGeVector2d& a, const ZyGeVector2d& b,
                                       double eps = 1e-12) {
  const double pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y};
  return withinDistance(pa, pb, 2, (a - b).length(), eps);
}

}  // namespace by_distance

// The product a·b summed entry by entry, independent of the library's.
inline ZyGeMatrix3d naiveProduct(const ZyGeMatrix3d& a, const ZyGeMatrix3d& b) {
  ZyGeMatrix3d r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a.entry[i][k] * b.entry[k][j];
      r.entry[i][j] = s;
    }
  }
  return r;
}

// The largest entry-wise difference of two matrices.
inline double maxDiff(const ZyGeMatrix3d& a, const ZyGeMatrix3d& b) {
  double d = 0.0;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) d = std::max(d, std::fabs(a.entry[i][j] - b.entry[i][j]));
  }
  return d;
}

// Distance from p to the segment a-b (to a when the two coincide).
inline double distanceToSegment(const ZyGePoint3d& p, const ZyGePoint3d& a, const ZyGePoint3d& b) {
  const ZyGeVector3d ab = b - a;
  const double len2 = ab.dotProduct(ab);
  double s = len2 > 0.0 ? (p - a).dotProduct(ab) / len2 : 0.0;
  s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
  return p.distanceTo(a + ab * s);
}

inline void expectPoint(const ZyGePoint3d& p, const ZyGePoint3d& q, double eps = 1e-12,
                        const char* what = "") {
  EXPECT_NEAR(p.x, q.x, eps) << what;
  EXPECT_NEAR(p.y, q.y, eps) << what;
  EXPECT_NEAR(p.z, q.z, eps) << what;
}
inline void expectVector(const ZyGeVector3d& v, const ZyGeVector3d& w, double eps = 1e-12,
                         const char* what = "") {
  EXPECT_NEAR(v.x, w.x, eps) << what;
  EXPECT_NEAR(v.y, w.y, eps) << what;
  EXPECT_NEAR(v.z, w.z, eps) << what;
}
inline void expectNear(const ZyGePoint3d& a, const ZyGePoint3d& b, double tol,
                       const char* what = "") {
  expectPoint(a, b, tol, what);
}
inline void expectNear(const ZyGeVector3d& a, const ZyGeVector3d& b, double tol,
                       const char* what = "") {
  expectVector(a, b, tol, what);
}

}  // namespace zyge_test

#endif

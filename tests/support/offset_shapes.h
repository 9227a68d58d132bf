// Shapes and measures for trimmed-offset and junction tests: polygon and
// polyline composites of segments, a limacon, dense-sampling measures of a
// curve (length, enclosed area, distance to a point set) that do not use the
// curve's own length or area code.
#ifndef ZYGE_TESTS_SUPPORT_OFFSET_SHAPES_H
#define ZYGE_TESTS_SUPPORT_OFFSET_SHAPES_H

#include <cmath>
#include <initializer_list>
#include <vector>

#include "support/test_curves.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_linear.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"

namespace offsetshapes {

constexpr double kPi = 3.14159265358979323846;

// A composite of segments through the points, mapped by m, closed back to
// the first point when asked; the composite owns the segments.
inline ZyGeImpCompositeCurve3d* chain(const std::vector<ZyGePoint3d>& points, bool close,
                                      const ZyGeMatrix3d& m = ZyGeMatrix3d()) {
  std::vector<ZyGePoint3d> p(points);
  for (ZyGePoint3d& q : p) q.transformBy(m);
  ZyArray<void*> segs;
  const int n = static_cast<int>(p.size());
  for (int i = 0; i + 1 < n + (close ? 1 : 0); ++i)
    segs.append(new ZyGeImpLinearEnt3d(p[i], p[(i + 1) % n], true, true));
  auto* c = new ZyGeImpCompositeCurve3d(segs, false);
  for (int i = 0; i < segs.length(); ++i) static_cast<ZyGeImpCurve3d*>(segs[i])->deleteIfNotUsed();
  return c;
}

// n + 1 evenly spaced samples of the curve over its interval.
inline std::vector<ZyGePoint3d> samples(const ZyGeImpCurve3d& c, int n) {
  ZyGeImpInterval iv;
  c.getInterval(iv, false, false);
  std::vector<ZyGePoint3d> out;
  for (int i = 0; i <= n; ++i)
    out.push_back(c.evalPoint(iv.lowerBound() + (iv.upperBound() - iv.lowerBound()) * i / n));
  return out;
}

// Polygon length of the samples, piece by piece on a composite (so that no
// chord cuts a corner): converges to the arc length from below.
inline double sampledLength(const ZyGeImpCurve3d& c, int n = 20000) {
  if (c.isKindOf(ZyGe::kCompositeCurve3d, false)) {
    const auto& comp = static_cast<const ZyGeImpCompositeCurve3d&>(c);
    double sum = 0.0;
    for (int i = 0; i < comp.numCurves(); ++i) sum += sampledLength(*comp.curve(i), n);
    return sum;
  }
  const std::vector<ZyGePoint3d> p = samples(c, n);
  double sum = 0.0;
  for (size_t i = 1; i < p.size(); ++i) sum += p[i].distanceTo(p[i - 1]);
  return sum;
}

// Shoelace area in the plane through the origin with normal z' = m's image
// of z (x and y after mapping the samples back by the inverse frame).
inline double sampledArea(const ZyGeImpCurve3d& c, const ZyGeMatrix3d& inverse = ZyGeMatrix3d(),
                          int n = 20000) {
  std::vector<ZyGePoint3d> p = samples(c, n);
  for (ZyGePoint3d& q : p) q.transformBy(inverse);
  double a = 0.0;
  for (size_t i = 0; i + 1 < p.size(); ++i) a += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
  return 0.5 * a;
}

// Distance from q to the polyline through the points.
inline double distanceToPolyline(const ZyGePoint3d& q, const std::vector<ZyGePoint3d>& p) {
  double best = HUGE_VAL;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const ZyGeVector3d ab = p[i + 1] - p[i];
    const double len2 = ab.dotProduct(ab);
    double t = len2 > 0.0 ? (q - p[i]).dotProduct(ab) / len2 : 0.0;
    t = std::fmin(1.0, std::fmax(0.0, t));
    best = std::fmin(best, q.distanceTo(p[i] + t * ab));
  }
  return best;
}

}  // namespace offsetshapes

// The limacon r = 1 + 2 cos(t): an outer loop over |t| <= 2 pi / 3 and an
// inner loop over [2 pi / 3, 4 pi / 3], crossing at the origin.
class TestLimacon : public TestCurveT<TestLimacon> {
 public:
  static constexpr double kLower = 0.0;
  static constexpr double kUpper = 2.0 * offsetshapes::kPi;
  static constexpr bool kPeriodic = true;
  static void local(double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    const double s = std::sin(t), c = std::cos(t);
    const double r = 1.0 + 2.0 * c, r1 = -2.0 * s, r2 = -2.0 * c, r3 = 2.0 * s;
    p.set(r * c, r * s, 0.0);
    d[1].set(r1 * c - r * s, r1 * s + r * c, 0.0);
    d[2].set(r2 * c - 2.0 * r1 * s - r * c, r2 * s + 2.0 * r1 * c - r * s, 0.0);
    d[3].set(r3 * c - 3.0 * r2 * s - 3.0 * r1 * c + r * s,
             r3 * s + 3.0 * r2 * c - 3.0 * r1 * s - r * c, 0.0);
  }
};

#endif

// Header-only NURBS curves with closed-form shapes, for tests that need a
// spline class on a known carrier:
//   makeNurbCircle  - the full circle of radius r about c in the XY plane,
//                     nine control points, weights 1 and sqrt(1/2), knots
//                     0..4 (a quarter per span, parameter 0 at c + (r, 0, 0));
//   makeNurbQuarter - the rational quadratic quarter of that circle from
//                     c + (r, 0, 0) to c + (0, r, 0) over [0, 1];
//   makeNurbCubic   - a clamped cubic through given control points, uniform
//                     interior knots over [0, n - 3];
//   randomNurbCurve - a clamped or periodic curve of degree p with n random
//                     control points in [-4, 4]^3, jittered knots over
//                     [a, b], random weights in [0.5, 2] when rational;
//   makeNurbKinkedCubic - two cubic spans on seven control points over
//                     [0, 2], knot 1 triple: the spans meet at point 3 with
//                     the tangents of legs 2-3 and 3-4 (a corner unless
//                     they are parallel);
//   BrokenNurb       - a NURBS that reports given parameters as first-
//                     derivative jumps (so cutting at breaks is seen
//                     whatever the class itself reports);
//   makeBrokenPolygon - a degree-1 curve through the vertices, knots 0..n-1,
//                     every inner vertex reported as a break.
#ifndef ZYGE_TESTS_SUPPORT_TEST_NURB_CURVES_H
#define ZYGE_TESTS_SUPPORT_TEST_NURB_CURVES_H

#include <cmath>
#include <utility>
#include <vector>

#include "test_data.h"
#include "zyge_array.h"
#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"
#include "zyge_point3d.h"

namespace nurbcurves {

inline ZyArray<double> doubles(const std::vector<double>& v) {
  ZyArray<double> a;
  for (double x : v) a.append(x);
  return a;
}

inline ZyArray<ZyGePoint3d> placedPoints(const std::vector<ZyGePoint3d>& unit, double r,
                                         const ZyGePoint3d& c) {
  ZyArray<ZyGePoint3d> a;
  for (const ZyGePoint3d& p : unit)
    a.append(ZyGePoint3d(c.x + r * p.x, c.y + r * p.y, c.z + r * p.z));
  return a;
}

}  // namespace nurbcurves

inline ZyGeImpNurbCurve3d makeNurbCircle(double r, const ZyGePoint3d& c = ZyGePoint3d::kOrigin) {
  const double w = std::sqrt(0.5);
  const std::vector<ZyGePoint3d> unit = {{1, 0, 0},  {1, 1, 0},  {0, 1, 0},
                                         {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0},
                                         {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
  const ZyArray<double> weights = nurbcurves::doubles({1, w, 1, w, 1, w, 1, w, 1});
  return ZyGeImpNurbCurve3d(
      2, ZyGeKnotVector(nurbcurves::doubles({0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}), 1e-9),
      nurbcurves::placedPoints(unit, r, c), &weights, false);
}

inline ZyGeImpNurbCurve3d makeNurbQuarter(double r, const ZyGePoint3d& c = ZyGePoint3d::kOrigin) {
  const double w = std::sqrt(0.5);
  const ZyArray<double> weights = nurbcurves::doubles({1, w, 1});
  return ZyGeImpNurbCurve3d(2, ZyGeKnotVector(nurbcurves::doubles({0, 0, 0, 1, 1, 1}), 1e-9),
                            nurbcurves::placedPoints({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, r, c),
                            &weights, false);
}

inline ZyGeImpNurbCurve3d makeNurbCubic(const std::vector<ZyGePoint3d>& points) {
  std::vector<double> knots = {0, 0, 0, 0};
  const int spans = static_cast<int>(points.size()) - 3;
  for (int i = 1; i < spans; ++i) knots.push_back(i);
  for (int i = 0; i < 4; ++i) knots.push_back(spans);
  return ZyGeImpNurbCurve3d(3, ZyGeKnotVector(nurbcurves::doubles(knots), 1e-9),
                            nurbcurves::placedPoints(points, 1.0, ZyGePoint3d::kOrigin), nullptr,
                            false);
}

inline ZyGeImpNurbCurve3d randomNurbCurve(zyge_test::Lcg& g, int p, int n, bool periodic,
                                          bool rational, double a = 0, double b = 1) {
  std::vector<double> k;
  if (periodic) {
    k.push_back(a);
    for (int i = 1; i < n; ++i) k.push_back(a + (b - a) * (i + g.in(-0.3, 0.3)) / n);
    k.push_back(b);
  } else {
    k.assign(p + 1, a);
    const int inner = n - p - 1;
    for (int i = 1; i <= inner; ++i) k.push_back(a + (b - a) * (i + g.in(-0.3, 0.3)) / (inner + 1));
    k.insert(k.end(), p + 1, b);
  }
  ZyArray<ZyGePoint3d> cps;
  ZyArray<double> w;
  for (int i = 0; i < n; ++i) {
    cps.append(ZyGePoint3d(g.in(-4, 4), g.in(-4, 4), g.in(-4, 4)));
    w.append(g.in(0.5, 2.0));
  }
  ZyGeImpNurbCurve3d c;
  const bool defined = c.setDefinitionData(p, zyge_test::kv(k), cps, rational ? &w : nullptr);
  return defined ? c : ZyGeImpNurbCurve3d();
}

inline ZyGeImpNurbCurve3d makeNurbKinkedCubic(const std::vector<ZyGePoint3d>& points) {
  ZyGeImpNurbCurve3d c;
  const bool defined = c.setDefinitionData(
      3, ZyGeKnotVector(nurbcurves::doubles({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}), 1e-9),
      nurbcurves::placedPoints(points, 1.0, ZyGePoint3d::kOrigin), nullptr);
  return defined ? c : ZyGeImpNurbCurve3d();
}

class BrokenNurb : public ZyGeImpNurbCurve3d {
 public:
  BrokenNurb(const ZyGeImpNurbCurve3d& curve, std::vector<double> breaks)
      : ZyGeImpNurbCurve3d(curve), m_breaks(std::move(breaks)) {}
  bool getParamsOfC1Discontinuity(ZyArray<double>& params, const ZyGeTol&) const override {
    for (double t : m_breaks) params.append(t);
    return !m_breaks.empty();
  }

 private:
  std::vector<double> m_breaks;
};

inline BrokenNurb makeBrokenPolygon(const std::vector<ZyGePoint3d>& v) {
  ZyArray<double> knots;
  ZyArray<ZyGePoint3d> cps;
  std::vector<double> breaks;
  const int n = static_cast<int>(v.size());
  knots.append(0.0);
  for (int i = 0; i < n; ++i) {
    knots.append(i);
    cps.append(v[i]);
    if (i > 0 && i + 1 < n) breaks.push_back(i);
  }
  knots.append(n - 1.0);
  return BrokenNurb(ZyGeImpNurbCurve3d(1, ZyGeKnotVector(knots, 1e-9), cps, nullptr, false),
                    breaks);
}

#endif

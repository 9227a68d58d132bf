// Header-only NURBS curves with closed-form shapes, for tests that need a
// spline class on a known carrier:
//   makeNurbCircle  - the full circle of radius r about c in the XY plane,
//                     nine control points, weights 1 and sqrt(1/2), knots
//                     0..4 (a quarter per span, parameter 0 at c + (r, 0, 0));
//   makeNurbQuarter - the rational quadratic quarter of that circle from
//                     c + (r, 0, 0) to c + (0, r, 0) over [0, 1];
//   makeNurbCubic   - a clamped cubic through given control points, uniform
//                     interior knots over [0, n - 3].
#ifndef ZYGE_TESTS_SUPPORT_TEST_NURB_CURVES_H
#define ZYGE_TESTS_SUPPORT_TEST_NURB_CURVES_H

#include <cmath>
#include <vector>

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

#endif

// The discrete-spline handle: it forwards to its grid, leaves the caller's
// curve alone, copies deeply and survives being moved from.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "support/test_data.h"
#include "zyge_discrete_spline_handles.h"
#include "zyge_entity_id.h"
#include "zyge_spline_handles.h"

namespace {

using zyge_test::kv;
using zyge_test::pts;

static_assert(sizeof(ZyGeDiscreteSpline3d) == 16, "a handle holds no data of its own");

// The Bezier (0,0), (1,2), (3,2), (4,0): second-derivative bound 12.
ZyGeNurbCurve3d arch() {
  return ZyGeNurbCurve3d(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                         pts({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}));
}

// The Bernstein form of the arch at t (P0 is the origin).
ZyGePoint3d archAt(double t) {
  const double b = 3 * (1 - t) * (1 - t) * t, c = 3 * (1 - t) * t * t, d = t * t * t;
  return ZyGePoint3d(b * 1 + c * 3 + d * 4, b * 2 + c * 2, 0.0);
}

}  // namespace

// Catches a handle that grids something else than the curve (or with
// another deviation): 11 steps at 0.12, each grid point the Bernstein value.
TEST(DiscreteSplineHandle, GridOfACurve) {
  const ZyGeNurbCurve3d curve = arch();
  const bool modeBefore = curve.evalMode();
  ZyGeDiscreteSpline3d d(curve, 0.12);
  EXPECT_EQ(curve.evalMode(), modeBefore);
  EXPECT_TRUE(d.isKindOf(ZyGe::kDiscreteSpline3d));
  EXPECT_EQ(d.type(), ZyGe::kDiscreteSpline3d);
  EXPECT_EQ(d.deviation(), 0.12);
  EXPECT_EQ(d.numIntervals(), 1);
  EXPECT_EQ(d.numFitPoints(), 2);
  EXPECT_EQ(d.numGridPointsAt(0), 12);
  EXPECT_EQ(d.numGridPointsAt(0, 0), 12);
  ASSERT_EQ(d.numGridPoints(), 12);
  std::vector<ZyGePoint3d> g(12);
  ASSERT_EQ(d.evalPointArray(g.data()), 12);
  for (int k = 0; k < 12; ++k) EXPECT_LE(g[k].distanceTo(archAt(k / 11.0)), 1e-12) << k;
  EXPECT_TRUE(d.fitPointAt(1).isEqualTo(ZyGePoint3d(4, 0, 0)));
  EXPECT_EQ(&d.setDeviation(3.0), &d);
  EXPECT_EQ(d.numGridPoints(), 4);
  ZyGePoint3d two[2];
  EXPECT_EQ(d.evalPointArray(1, 0, two), 1);
  EXPECT_TRUE(two[0].isEqualTo(ZyGePoint3d(4, 0, 0)));
}

// The definition forms: without weights the same grid as from the curve;
// with the weights of a quarter circle every grid point at radius 2.
TEST(DiscreteSplineHandle, FromDefinitions) {
  const ZyGeDiscreteSpline3d plain(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                                   pts({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}), false, 0.12);
  EXPECT_EQ(plain.numGridPoints(), 12);
  const double w = std::sqrt(0.5);
  const ZyGeDiscreteSpline3d quarter(2, kv({0, 0, 0, 1, 1, 1}),
                                     pts({{2, 0, 0}, {2, 2, 0}, {0, 2, 0}}),
                                     zyge_test::ws({1, w, 1}), false, 1e-4);
  EXPECT_TRUE(quarter.isRational());
  const int n = quarter.numGridPoints();
  ASSERT_GT(n, 10);
  std::vector<ZyGePoint3d> g(static_cast<std::size_t>(n));
  ASSERT_EQ(quarter.evalPointArray(g.data()), n);
  for (const ZyGePoint3d& p : g) EXPECT_NEAR(p.distanceTo(ZyGePoint3d::kOrigin), 2.0, 1e-12);
  // A definition no curve accepts: an empty grid, no crash.
  const ZyGeDiscreteSpline3d bad(3, kv({0, 1}), pts({{0, 0, 0}}), false, 0.1);
  EXPECT_EQ(bad.numFitPoints(), 0);
  EXPECT_EQ(bad.numGridPoints(), 0);
}

// Copies own their object; a moved-from handle reads an empty grid and
// ignores setDeviation.
TEST(DiscreteSplineHandle, CopyAndMove) {
  const ZyGeNurbCurve3d curve = arch();
  ZyGeDiscreteSpline3d d(curve, 0.12);
  ZyGeDiscreteSpline3d copy(d);
  d.setDeviation(12.0);
  EXPECT_EQ(d.numGridPoints(), 2);
  EXPECT_EQ(copy.numGridPoints(), 12);
  ZyGeDiscreteSpline3d moved(std::move(copy));
  EXPECT_EQ(moved.numGridPoints(), 12);
  EXPECT_EQ(copy.numGridPoints(), 0);  // NOLINT(bugprone-use-after-move)
  copy.setDeviation(1.0);              // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(copy.numFitPoints(), 0);
  ZyGePoint3d sink;
  EXPECT_EQ(copy.evalPointArray(&sink), 0);
}

// Global interpolation of any degree: the cubic Bezier case, degree 1,
// every point hit at its parameter (open and periodic, several degrees,
// translated and scaled data), the periodic circle, the degree cap and the
// singular fallback.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "support/fit_checks.h"
#include "support/geom_compare.h"
#include "support/test_data.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_polyline.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;
using zyge_test::derivAt;
using zyge_test::expectFitPointsOn;
using zyge_test::kv;
using zyge_test::near;
using zyge_test::pts;

TEST(NurbInterp, CubicThroughFourPointsIsTheBezier) {
  // Catches wrong collocation columns (the Bezier control points follow
  // from the Bernstein values at 1/3 and 2/3).
  ZyGeImpPolyline3d pl(kv({0, 1, 2, 3}), pts({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}));
  ZyGeImpNurbCurve3d c(3, pl, false);
  EXPECT_FALSE(c.hasFitData());
  ASSERT_EQ(c.numControlPoints(), 4);
  ASSERT_EQ(c.knots().length(), 8);
  const P3 want[] = {{0, 0, 0}, {1, 1.5, 0}, {2, 1.5, 0}, {3, 0, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(c.controlPointAt(i), want[i], 1e-12)) << i;
  EXPECT_TRUE(near(c.evalPoint(1.5), P3(1.5, 1.125, 0), 1e-12));
}

TEST(NurbInterp, DegreeOneGivesTheVertices) {
  const ZyArray<P3> p = pts({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
  ZyGeImpPolyline3d pl(p, false);
  ZyGeImpNurbCurve3d c(1, pl, false);
  ASSERT_EQ(c.numControlPoints(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(c.controlPointAt(i), p[i], 1e-12));
  EXPECT_EQ(c.knots()[1], pl.knots()[0]);
  EXPECT_EQ(c.knots()[2], pl.knots()[1]);
}

TEST(NurbInterp, EveryPointAtItsParameter) {
  // Catches a banded or bordered solve that differs from the exact
  // solution: the interpolant on these knots is unique, so hitting every
  // point is the whole answer. Open and periodic, translated and scaled.
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  for (bool periodic : {false, true}) {
    for (int degree : {1, 2, 3, 4, 5, 7}) {
      for (int n : {degree + 2, 12, 40}) {
        for (double scale : {1.0, 1000.0}) {
          const V3 shift(50, -20, 7);
          ZyArray<P3> p;
          for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            const V3 r(std::cos(a) + jitter(gen), std::sin(a) + jitter(gen), jitter(gen));
            p.append(P3(0, 0, 0) + r * scale + shift);
          }
          if (periodic) p.append(p[0]);
          ZyGeImpNurbCurve3d c(degree, p, ZyGeContext::gTol, periodic);
          ASSERT_TRUE(c.hasFitData());
          ASSERT_EQ(c.isPeriodic(), periodic) << degree << " " << n;
          EXPECT_EQ(c.degree(), degree);
          const ZyGeImpFitData3d* fit = c.fitData();
          for (int i = 0; i < p.length(); ++i) {
            EXPECT_TRUE(
                zyge_test::by_distance::near(c.evalPoint(fit->knotAt(i)), p[i], 1e-10 * scale))
                << "periodic " << periodic << " degree " << degree << " n " << n << " i " << i;
          }
          if (periodic) {
            EXPECT_EQ(c.knots().length(), c.numControlPoints() + 1);
          } else {
            EXPECT_EQ(c.knots().length(), c.numControlPoints() + degree + 1);
          }
        }
      }
    }
  }
}

TEST(NurbInterp, PeriodicCircleIsC2AcrossTheSeam) {
  // Catches a periodic form that stores a duplicate control point or is
  // only C0 at the seam.
  ZyArray<P3> p;
  for (int i = 0; i <= 8; ++i) p.append(P3(std::cos(i * M_PI / 4), std::sin(i * M_PI / 4), 0));
  for (bool fromPolyline : {false, true}) {
    ZyGeImpPolyline3d pl(p, false);
    ZyGeImpNurbCurve3d c = fromPolyline ? ZyGeImpNurbCurve3d(3, pl, true)
                                        : ZyGeImpNurbCurve3d(3, p, ZyGeContext::gTol, true);
    ASSERT_TRUE(c.isPeriodic());
    EXPECT_EQ(c.numControlPoints(), 8);
    EXPECT_EQ(c.knots().length(), 9);
    EXPECT_EQ(c.knots()[0], fromPolyline ? pl.knots()[0] : 0.0);
    const double a = c.startParam(), b = c.endParam();
    EXPECT_TRUE(near(c.evalPoint(a), c.evalPoint(b), 1e-12));
    for (int k = 1; k <= 2; ++k) {
      EXPECT_TRUE(near(derivAt(c, a + 1e-9, k), derivAt(c, b - 1e-9, k), 1e-6)) << k;
    }
    // Close to the circle between the points too.
    for (int k = 0; k < 64; ++k) {
      const P3 q = c.evalPoint(a + (b - a) * k / 64.0);
      EXPECT_NEAR(q.distanceTo(P3(0, 0, 0)), 1.0, 2e-3);
    }
    EXPECT_EQ(c.fitData() != nullptr, !fromPolyline);
    if (!fromPolyline) {
      EXPECT_TRUE(c.fitData()->isPeriodic());
    }
  }
}

TEST(NurbInterp, DegreeCapAndSingularFallback) {
  // Catches a degree that overlaps the end-knot runs (empty domain), and
  // non-finite control points from a singular system.
  ZyGeImpNurbCurve3d two(2, pts({{0, 0, 0}, {1, 1, 0}}), ZyGeContext::gTol, false);
  EXPECT_EQ(two.degree(), 1);
  EXPECT_TRUE(near(two.evalPoint(two.endParam()), P3(1, 1, 0), 1e-12));
  ZyGeImpNurbCurve3d high(9, pts({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), ZyGeContext::gTol, false);
  EXPECT_EQ(high.degree(), 2);
  ZyGeImpNurbCurve3d zero(0, pts({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), ZyGeContext::gTol, false);
  EXPECT_EQ(zero.degree(), 1);

  // Coincident parameters: the degree-1 curve through the points.
  ZyGeImpPolyline3d pl(kv({0, 1, 1, 2}), pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}}));
  ZyGeImpNurbCurve3d c(3, pl, false);
  EXPECT_EQ(c.degree(), 1);
  for (int i = 0; i < c.numControlPoints(); ++i) {
    const P3 q = c.controlPointAt(i);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
  }
  EXPECT_TRUE(near(c.evalPoint(2.0), P3(2, 1, 0), 1e-12));

  // Bad input: no definition, no crash.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const ZyArray<P3>& p :
       {ZyArray<P3>(), pts({{1, 1, 1}}), pts({{0, 0, 0}, {nan, 0, 0}, {1, 0, 0}}),
        pts({{1, 1, 1}, {1, 1, 1}})}) {
    ZyGeImpNurbCurve3d bad(3, p, ZyGeContext::gTol, true);
    EXPECT_EQ(bad.numControlPoints(), 0);
    static_cast<void>(bad.evalPoint(0.0));
  }
  // A periodic request through an open list closes it.
  ZyGeImpNurbCurve3d open(3, pts({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}), ZyGeContext::gTol,
                          true);
  ASSERT_TRUE(open.isPeriodic());
  EXPECT_TRUE(near(open.evalPoint(open.startParam()), P3(1, 0, 0), 1e-10));
}

}  // namespace

// Crossings and tangencies at the seam of closed curves: the start and the
// end of a closed range are one point, and the search finds a crossing there
// from the pieces on both sides. Each case is checked against its closed
// form (the meeting points), the configurations against the side of the
// reference on which the subject lies just before and just after the point
// (found by the closest point on the reference), in both argument orders,
// with either curve reversed, moved, rotated and scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "support/int_record_checks.h"
#include "support/test_curves.h"
#include "support/test_curves_int.h"
#include "support/test_curves_more.h"
#include "support/test_nurb_curves.h"
#include "support/test_placements.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

using CurvePtr = std::unique_ptr<ZyGeImpCurve3d>;
using Maker = std::function<CurvePtr()>;
using P = ZyGePoint3d;
using V = ZyGeVector3d;

using Placement = TestPlacement;

std::vector<Placement> placements() { return testPlacements(250.0); }

ZyGeTol scaledTol(double k) { return testScaledTol(k); }

CurvePtr placed(const ZyGeImpCurve3d& curve, const ZyGeMatrix3d& m, bool reversed = false) {
  return testPlaced(curve, m, reversed);
}

void rangeOf(const ZyGeImpCurve3d& c, double& lo, double& hi) {
  ZyGeImpInterval iv;
  c.getInterval(iv, false, false);
  lo = iv.lowerBound();
  hi = iv.upperBound();
}

// The point of the curve a parameter step d past t, wrapping over the seam
// of a closed range (a spline evaluated past its end is not on the curve).
P stepped(const ZyGeImpCurve3d& c, double t, double d) {
  double lo, hi;
  rangeOf(c, lo, hi);
  double u = t + d;
  const bool closed = c.evalPoint(lo).isEqualTo(c.evalPoint(hi));
  if (closed && u < lo) u += hi - lo;
  if (closed && u > hi) u -= hi - lo;
  return c.evalPoint(u);
}

// +1 when the point lies on the reference's left (normal x tangent at its
// nearest point), -1 on its right.
int sideOf(const ZyGeImpCurve3d& reference, const P& p, const V& normal) {
  ZyGeImpPointOnCurve3d foot(reference, true);
  reference.getClosestPointTo(p, foot, ZyGeTol());
  const V left = normal.crossProduct(foot.deriv(1));
  return left.dotProduct(p - foot.point()) > 0.0 ? 1 : -1;
}

// The configuration of the subject at its parameter t against the reference.
int expectedConfig(const ZyGeImpCurve3d& subject, double t, const ZyGeImpCurve3d& reference,
                   const V& normal, double step) {
  const int before = sideOf(reference, stepped(subject, t, -step), normal);
  const int after = sideOf(reference, stepped(subject, t, step), normal);
  if (before != after) return before > 0 ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutLeft;
  return before > 0 ? ZyGe::kXInLeftOutLeft : ZyGe::kXInRightOutRight;
}

struct SeamCase {
  const char* name;
  Maker first, second;
  std::vector<P> points;  // the meeting points
  double step;            // parameter step at which the sides are judged
};

Maker line(const P& base, const V& dir) {
  return [=] { return CurvePtr(new ZyGeImpLinearEnt3d(base, dir, false, false)); };
}
Maker circle(const P& centre, double r) {
  return [=] { return CurvePtr(new ZyGeImpEllipArc3d(centre, V(0, 0, 1), r)); };
}

// Catches a crossing or tangency at a closed curve's seam reported twice (at
// both ends of the range): the line y = 0 through a circle gave 3 points,
// two circles touching at their seam gave 2 tangent points.
TEST(CurveIntersectSeam, SeamMeetingsAreReportedOnce) {
  const SeamCase cases[] = {
      {"line through circle",
       line(P(-5, 0, 0), V(1, 0, 0)),
       circle(P(0, 0, 0), 2.0),
       {P(2, 0, 0), P(-2, 0, 0)},
       1e-3},
      {"circles touching at both seams",
       circle(P(0, 0, 0), 1.0),
       circle(P(2, 0, 0), 1.0),
       {P(1, 0, 0)},
       1e-2},
      {"line tangent at the seam",
       line(P(2, -1, 0), V(0, 1, 0)),
       circle(P(0, 0, 0), 2.0),
       {P(2, 0, 0)},
       1e-2},
      {"line through ellipse",
       line(P(0, 0, 0), V(1, 0, 0)),
       [] { return CurvePtr(new ZyGeImpEllipArc3d(P(0, 0, 0), V(1, 0, 0), V(0, 1, 0), 3.0, 1.0)); },
       {P(3, 0, 0), P(-3, 0, 0)},
       1e-3},
      {"line through NURBS circle",
       line(P(0, 0, 0), V(2, 0, 0)),
       [] { return CurvePtr(new ZyGeImpNurbCurve3d(makeNurbCircle(1.0))); },
       {P(1, 0, 0), P(-1, 0, 0)},
       1e-3},
      {"line through generic periodic circle",
       line(P(0, 0, 0), V(1, 0, 0)),
       [] { return CurvePtr(new TestCircle()); },
       {P(1, 0, 0), P(-1, 0, 0)},
       1e-3},
      {"line through closed non-periodic curve",
       line(P(0, 0, 0), V(1, 0, 0)),
       [] { return CurvePtr(new TestFnCurve(makeTestCircle(P(0, 0, 0), 1.5))); },
       {P(1.5, 0, 0), P(-1.5, 0, 0)},
       1e-3},
      {"NURBS circle touching arc circle",
       circle(P(3, 0, 0), 2.0),
       [] { return CurvePtr(new ZyGeImpNurbCurve3d(makeNurbCircle(1.0))); },
       {P(1, 0, 0)},
       1e-2},
      {"generic circle crossing arc circle at its seam",
       circle(P(1, 0, 0), 1.0),
       [] { return CurvePtr(new TestCircle()); },
       {P(0.5, std::sqrt(0.75), 0), P(0.5, -std::sqrt(0.75), 0)},
       1e-3},
  };
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    const ZyGeTol loose = scaledTol(100.0 * pl.k);
    const V normal = (pl.m * V(0, 0, 1)).normal();
    for (const SeamCase& c : cases) {
      for (int variant = 0; variant < 4; ++variant) {
        const CurvePtr a = placed(*c.first(), pl.m, (variant & 1) != 0);
        const CurvePtr b = placed(*c.second(), pl.m, (variant & 2) != 0);
        for (int order = 0; order < 2; ++order) {
          SCOPED_TRACE(testing::Message() << c.name << ", " << pl.name << ", reversed " << variant
                                          << ", order " << order);
          const ZyGeImpCurve3d& u = order == 0 ? *a : *b;
          const ZyGeImpCurve3d& v = order == 0 ? *b : *a;
          ZyGeCurveIntData rec;
          EXPECT_TRUE(u.intersectWith(v, normal, rec, tol));
          EXPECT_EQ(rec.numOverlap(), 0);
          ASSERT_EQ(rec.numIntPoints(), static_cast<int>(c.points.size()));
          for (const P& expected : c.points) {
            const P x = pl.m * expected;
            const int i = uniqueMeetingAt(rec, u, v, x, loose);
            if (i < 0) continue;
            double tu = 0.0, tv = 0.0;
            rec.getIntParams(i, tu, tv);
            // A meeting at the seam is reported at the lower bound.
            for (const ZyGeImpCurve3d* w : {&u, &v}) {
              double lo, hi;
              rangeOf(*w, lo, hi);
              const double t = w == &u ? tu : tv;
              if (w->isClosed(tol) && x.isEqualTo(w->evalPoint(lo), loose)) {
                EXPECT_NEAR(t, lo, 1e-6 * (hi - lo));
              }
            }
            int cu = 0, cv = 0;
            rec.getIntConfigs(i, cu, cv);
            EXPECT_EQ(
                cu, expectedConfig(u, tu, v, normal,
                                   c.step * (u.isKindOf(ZyGe::kLinearEnt3d, false) ? pl.k : 1.0)));
            EXPECT_EQ(
                cv, expectedConfig(v, tv, u, normal,
                                   c.step * (v.isKindOf(ZyGe::kLinearEnt3d, false) ? pl.k : 1.0)));
          }
        }
      }
    }
  }
}

// Catches a seam rule that folds every meeting at the seam point into one:
// a figure-eight passes through its own start point again at t = pi, and
// the line through it meets it there twice, at t = 0 and at t = pi.
TEST(CurveIntersectSeam, PassingThroughTheStartPointAgainIsKept) {
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    const V normal = (pl.m * V(0, 0, 1)).normal();
    const CurvePtr eight = placed(TestFigureEight(), pl.m, false);
    const CurvePtr line =
        placed(ZyGeImpLinearEnt3d(P(-2, -0.6, 0), V(1, 0.3, 0), false, false), pl.m, false);
    for (int order = 0; order < 2; ++order) {
      SCOPED_TRACE(testing::Message() << pl.name << ", order " << order);
      ZyGeCurveIntData rec;
      const ZyGeImpCurve3d& u = order == 0 ? *eight : *line;
      const ZyGeImpCurve3d& v = order == 0 ? *line : *eight;
      EXPECT_TRUE(u.intersectWith(v, normal, rec, tol));
      ASSERT_EQ(rec.numIntPoints(), 2);
      double t[2];
      for (int i = 0; i < 2; ++i) {
        double a = 0.0, b = 0.0;
        rec.getIntParams(i, a, b);
        t[i] = order == 0 ? a : b;
        EXPECT_TRUE(rec.intPnt(i).isEqualTo(pl.m * P(0, 0, 0), scaledTol(100.0 * pl.k)));
      }
      if (t[0] > t[1]) std::swap(t[0], t[1]);
      EXPECT_NEAR(t[0], 0.0, 1e-6);
      EXPECT_NEAR(t[1], 3.141592653589793, 1e-6);
    }
  }
}

}  // namespace

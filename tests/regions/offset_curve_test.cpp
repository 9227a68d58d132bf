// The procedural offset curve: closed forms of circle offsets, derivatives
// against central differences, cursors against evalPoint under motions,
// reversal, chains, closure, backward runs, collapse and the exact offset
// with its seam bridge.
#include <gtest/gtest.h>

#include <cmath>

#include "support/test_curves_more.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_point.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix3d.h"
#include "zyge_util.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const ZyGeVector3d kZ(0, 0, 1);

// The cubic Bezier through the four points as a clamped NURBS curve on [0, 1].
ZyGeImpNurbCurve3d* makeBezier(const ZyGePoint3d& a, const ZyGePoint3d& b, const ZyGePoint3d& c,
                               const ZyGePoint3d& d) {
  const double k[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  ZyGeKnotVector knots(8, k, 1e-9);
  ZyArray<ZyGePoint3d> pts;
  pts.append(a);
  pts.append(b);
  pts.append(c);
  pts.append(d);
  return new ZyGeImpNurbCurve3d(3, knots, pts, nullptr, false);
}

// A placement used to run geometric tables translated and scaled.
struct Placement {
  ZyGePoint3d origin;
  double scale;
};
const Placement kPlacements[] = {{ZyGePoint3d(0, 0, 0), 1.0},
                                 {ZyGePoint3d(120.5, -37.25, 0), 1.0},
                                 {ZyGePoint3d(-3, 4, 0), 1000.0},
                                 {ZyGePoint3d(0.5, 0.25, 0), 1e-3}};

ZyGeVector3d centralDiff(const ZyGeImpCurve3d& c, double t, double h, int order) {
  if (order == 1) return (c.evalPoint(t + h) - c.evalPoint(t - h)) / (2.0 * h);
  return ((c.evalPoint(t + h) - c.evalPoint(t)) - (c.evalPoint(t) - c.evalPoint(t - h))) / (h * h);
}

// Catches a point offset to the wrong side or by the wrong amount: a
// counter-clockwise circle offset by d towards N x T (inwards) shrinks.
TEST(OffsetCurve, CircleOffsetsAreConcentricCircles) {
  for (const Placement& pl : kPlacements) {
    const double r = 2.0 * pl.scale;
    ZyGeImpEllipArc3d circle(pl.origin, kZ, r);
    for (double d : {0.5 * pl.scale, -0.5 * pl.scale, 1.75 * pl.scale}) {
      ZyGeImpOffsetCurve3d off(circle, kZ, d, true);
      for (int i = 0; i <= 12; ++i) {
        const double t = 2.0 * kPi * i / 12.0;
        const double rad = (off.evalPoint(t) - pl.origin).length();
        EXPECT_NEAR(rad, r - d, 1e-12 * pl.scale + 1e-13) << "d=" << d << " t=" << t;
      }
    }
  }
}

// The parameter of a point on the offset of a circular arc comes from the
// concentric circle's closed form: the nearest point of the offset arc, as
// dense sampling finds it, for arcs of part of a turn, a whole turn and
// three turns, offsets outwards, inwards and past the centre (the circle of
// radius r - d < 0 runs opposite the base's angle), forwards and reversed.
// Catches the opposite angle taken past the centre, an angle left outside
// the interval (a turn away on a partial arc, or past the end where an end
// is nearer) and a reversed offset read in the base's direction.
TEST(OffsetCurve, ParamOfACircleOffsetIsTheNearestPoint) {
  struct Row {
    double a0, a1;
  };
  const Row arcs[] = {{0.3, 2.0}, {0.0, 2.0 * kPi}, {-1.0, 6.0 * kPi - 1.0}};
  for (const Placement& pl : kPlacements) {
    const double k = pl.scale;
    for (const Row& a : arcs) {
      ZyGeImpEllipArc3d arc(pl.origin, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0 * k,
                            2.0 * k, a.a0, a.a1);
      for (const double d : {-0.5, 0.5, 3.0}) {
        for (const bool reversed : {false, true}) {
          ZyGeImpOffsetCurve3d off(arc, kZ, d * k, true);
          if (reversed) off.reverseParam();
          ZyGeImpInterval iv;
          off.getInterval(iv, false, false);
          const double lo = iv.lowerBound(), hi = iv.upperBound();
          const int n = 3000;
          for (int i = 0; i < 5; ++i) {
            const double ang = 1.4 * i - 0.4;
            const double rad = (0.4 + 0.9 * i) * k;
            const ZyGePoint3d P = pl.origin + ZyGeVector3d(rad * std::cos(ang), rad * std::sin(ang),
                                                           0.3 * k * (i % 3));
            SCOPED_TRACE(testing::Message()
                         << "scale " << k << " arc " << a.a0 << ".." << a.a1 << " d " << d
                         << (reversed ? " reversed" : "") << " point " << i);
            double dense = HUGE_VAL;
            for (int j = 0; j <= n; ++j)
              dense = std::fmin(dense, off.evalPoint(lo + (hi - lo) * j / n).distanceTo(P));
            const double t = off.paramOf(P, ZyGeContext::gTol);
            ASSERT_TRUE(t >= lo && t <= hi) << t;
            const double gap = off.evalPoint(t).distanceTo(P);
            EXPECT_LE(gap, dense + 1e-12 * k);
            // Sampling steps of at most 6 pi / n on a circle of radius
            // at most 2.5 miss the nearest point by under 2.5 (6 pi / n)^2 / 8.
            EXPECT_GE(gap, dense - 1e-4 * k);
          }
        }
      }
    }
  }
}

// Catches wrong T' / T'' formulas (curvature and its derivative terms).
TEST(OffsetCurve, DerivativesMatchCentralDifferences) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d(1, 2, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 3.0,
                        3.0, 0.2, 2.5);
  ZyGeImpEllipArc3d ellipse(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 1, 0), ZyGeVector3d(-1, 1, 0),
                            2.0, 1.0);
  ZyGeImpNurbCurve3d* nurb = makeBezier(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 3, 0),
                                        ZyGePoint3d(3, -1, 0), ZyGePoint3d(4, 1, 0));
  struct Row {
    const ZyGeImpCurve3d* base;
    double lo, hi, d;
  };
  const Row rows[] = {{&arc, 0.3, 2.4, 0.7},
                      {&ellipse, 0.1, 6.0, -0.4},
                      {&ellipse, 0.1, 6.0, 0.3},
                      {nurb, 0.05, 0.95, 0.2}};
  for (const Row& row : rows) {
    ZyGeImpOffsetCurve3d off(*row.base, kZ, row.d, true);
    for (int i = 0; i <= 8; ++i) {
      const double t = row.lo + (row.hi - row.lo) * i / 8.0;
      ZyArray<ZyGeVector3d> der;
      off.evalPoint(t, 2, der);
      ASSERT_EQ(der.length(), 2);
      const ZyGeVector3d n1 = centralDiff(off, t, 1e-5, 1);
      const ZyGeVector3d n2 = centralDiff(off, t, 1e-4, 2);
      EXPECT_LT((der[0] - n1).length(), 1e-6 * (1.0 + n1.length())) << t;
      EXPECT_LT((der[1] - n2).length(), 1e-4 * (1.0 + n2.length())) << t;
      // The cursor gives the same values.
      ZyGeImpPointOnCurve3d cursor(off, t, false);
      EXPECT_LT((cursor.point() - off.evalPoint(t)).length(), 1e-12);
      EXPECT_LT((cursor.deriv(1) - der[0]).length(), 1e-10);
      EXPECT_LT((cursor.deriv(2) - der[1]).length(), 1e-9);
    }
  }
  delete nurb;
}

// Catches a cursor that offsets the transformed base by the transformed
// normal: under a mirror it lands on the wrong side, under a non-uniform
// scale at the wrong distance.
TEST(OffsetCurve, CursorAgreesWithEvalPointUnderMotions) {
  ZyGeImpEllipArc3d ellipse(ZyGePoint3d(1, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                            1.0);
  ZyGeMatrix3d rigid = ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(0, 0, 1), ZyGePoint3d(2, 1, 0));
  rigid.preMultBy(ZyGeMatrix3d::translation(ZyGeVector3d(5, -2, 3)));
  ZyGeMatrix3d mirror = ZyGeMatrix3d::mirroring(ZyGePoint3d(0, 0, 0));
  mirror.entry[2][2] = 1.0;  // reflect in x and y only: a planar mirror
  mirror.entry[0][0] = 1.0;
  ZyGeMatrix3d stretch;
  stretch.entry[0][0] = 3.0;
  stretch.entry[1][1] = 0.5;
  for (const ZyGeMatrix3d* M : {&rigid, &mirror, &stretch}) {
    ZyGeImpOffsetCurve3d plain(ellipse, kZ, 0.4, true);
    ZyGeImpOffsetCurve3d moved(ellipse, kZ, 0.4, true);
    moved.transformBy(*M);
    for (int i = 0; i < 10; ++i) {
      const double t = 0.3 + 0.6 * i;
      ZyGePoint3d expect = plain.evalPoint(t);
      expect.transformBy(*M);
      ZyGeImpPointOnCurve3d cursor(moved, t, false);
      EXPECT_LT((moved.evalPoint(t) - expect).length(), 1e-12);
      EXPECT_LT((cursor.point() - expect).length(), 1e-12);
      ZyArray<ZyGeVector3d> der;
      moved.evalPoint(t, 2, der);
      EXPECT_LT((cursor.deriv(1) - der[0]).length(), 1e-10);
      EXPECT_LT((cursor.deriv(2) - der[1]).length(), 1e-9);
      // A cursor carrying the matrix itself (as the intersection engine's
      // working frames do) on the unmoved curve.
      ZyGeImpPointOnCurve3d framed(plain, t, false);
      framed.transformBy(*M);
      EXPECT_LT((framed.point() - expect).length(), 1e-12);
      EXPECT_LT((framed.deriv(1) - der[0]).length(), 1e-10);
    }
  }
}

// Catches a reversal that maps the parameter or the derivative signs wrongly.
TEST(OffsetCurve, ReversedCurveRunsBackwards) {
  for (const Placement& pl : kPlacements) {
    ZyGeImpEllipArc3d ellipse(pl.origin, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                              2.0 * pl.scale, 1.0 * pl.scale, 0.5, 4.0);
    ZyGeImpOffsetCurve3d fwd(ellipse, kZ, 0.3 * pl.scale, true);
    ZyGeImpOffsetCurve3d rev(ellipse, kZ, 0.3 * pl.scale, true);
    ZyGeImpInterval iv;
    fwd.getInterval(iv, false, false);
    // Narrow the interval first so the map uses the base's range, not ours.
    iv.set(1.0, 3.5);
    fwd.setInterval(iv, false);
    rev.setInterval(iv, false);
    rev.reverseParam();
    ZyGeImpInterval riv;
    rev.getInterval(riv, false, false);
    const double l = riv.lowerBound(), u = riv.upperBound();
    for (int i = 0; i <= 6; ++i) {
      const double t = 1.0 + 2.5 * i / 6.0;
      ZyArray<ZyGeVector3d> a, b;
      const ZyGePoint3d p = fwd.evalPoint(t, 2, a);
      const ZyGePoint3d q = rev.evalPoint(l + u - t, 2, b);
      // l + u - t on the reversed curve is base parameter 4.5 - (l + u - t).
      const double s = 4.5 - (l + u - t);
      EXPECT_NEAR(s, t, 1e-12);
      EXPECT_LT((p - q).length(), 1e-12 * pl.scale + 1e-14);
      EXPECT_LT((a[0] + b[0]).length(), 1e-10 * pl.scale);
      EXPECT_LT((a[1] - b[1]).length(), 1e-10 * pl.scale);
      ZyGeImpPointOnCurve3d cursor(rev, l + u - t, false);
      EXPECT_LT((cursor.deriv(1) + a[0]).length(), 1e-10 * pl.scale);
    }
  }
}

// Catches chains that do not add up: the collapsed curve must evaluate like
// the circle of radius r - 3, and an opposite outer normal subtracts.
TEST(OffsetCurve, CollapsedChainsAddDistances) {
  ZyGeImpEllipArc3d circle(ZyGePoint3d(1, 1, 0), kZ, 10.0);
  ZyGeImpOffsetCurve3d inner(circle, kZ, 1.0, true);
  ZyGeImpOffsetCurve3d same(inner, kZ, 2.0, false);
  EXPECT_EQ(same.curve(), &circle);
  EXPECT_DOUBLE_EQ(same.offsetDistance(), 3.0);
  ZyGeImpOffsetCurve3d opposite(inner, -kZ, 2.0, false);
  EXPECT_EQ(opposite.curve(), &circle);
  // The same offset described with the normal turned over.
  const double signedD = opposite.offsetDistance() * opposite.normal().dotProduct(kZ);
  EXPECT_NEAR(signedD, -1.0, 1e-15);
  ZyGeImpOffsetCurve3d nested(inner, kZ, 2.0, true);
  for (int i = 0; i < 8; ++i) {
    const double t = 0.8 * i;
    EXPECT_NEAR((same.evalPoint(t) - ZyGePoint3d(1, 1, 0)).length(), 7.0, 1e-12);
    EXPECT_NEAR((opposite.evalPoint(t) - ZyGePoint3d(1, 1, 0)).length(), 11.0, 1e-12);
    // The uncollapsed chain flattens to the same curve.
    EXPECT_LT((nested.evalPoint(t) - same.evalPoint(t)).length(), 1e-12);
  }
  // A chain that runs backwards subtracts what the outer curve adds along
  // its own direction.
  ZyGeImpOffsetCurve3d back(circle, kZ, 1.0, true);
  back.reverseParam();
  ZyGeImpOffsetCurve3d outer(back, kZ, 2.0, false);
  ZyGeImpOffsetCurve3d outerNested(back, kZ, 2.0, true);
  for (int i = 0; i < 8; ++i) {
    const double t = 0.8 * i;
    EXPECT_LT((outer.evalPoint(t) - outerNested.evalPoint(t)).length(), 1e-12);
    EXPECT_NEAR((outer.evalPoint(t) - ZyGePoint3d(1, 1, 0)).length(), 11.0, 1e-12);
  }
}

// Catches isClosed that compares only points (or only derivatives).
TEST(OffsetCurve, ClosedOnlyAcrossTangentSeams) {
  ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 0, 0), kZ, 2.0);
  ZyGeImpOffsetCurve3d round(circle, kZ, 0.5, true);
  EXPECT_TRUE(round.isClosed(ZyGeContext::gTol));
  ZyGeImpNurbCurve3d* drop = makeBezier(ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 2, 0),
                                        ZyGePoint3d(4, -2, 0), ZyGePoint3d(0, 0, 0));
  ZyGeImpOffsetCurve3d cornered(*drop, kZ, 0.5, true);
  EXPECT_TRUE(drop->isClosed(ZyGeContext::gTol));
  EXPECT_FALSE(cornered.isClosed(ZyGeContext::gTol));
  delete drop;
}

// The offset cusps of an ellipse: orientation L^3 - d a b vanishes where
// L^2 = (d a b)^(2/3), i.e. sin^2 = ((d a b)^(2/3) - b^2) / (a^2 - b^2).
TEST(OffsetCurve, BackwardRunsOfAnEllipse) {
  ZyGeImpEllipArc3d ellipse(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                            1.0);
  ZyGeImpOffsetCurve3d off(ellipse, kZ, 0.75, true);
  ZyArray<double> lo, up;
  ASSERT_TRUE(off.vanishDerivs(lo, up, 21));
  const double th = std::asin(std::sqrt((std::pow(1.5, 2.0 / 3.0) - 1.0) / 3.0));
  ASSERT_EQ(lo.length(), 3);
  ASSERT_EQ(up.length(), 3);
  const double expLo[3] = {0.0, kPi - th, 2 * kPi - th};
  const double expUp[3] = {th, kPi + th, 2 * kPi};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], expLo[k], 1e-9);
    EXPECT_NEAR(up[k], expUp[k], 1e-9);
  }
  // Reversed: the same ranges in the reversed parameter, lower > upper.
  ZyGeImpOffsetCurve3d rev(ellipse, kZ, 0.75, true);
  rev.reverseParam();
  ASSERT_TRUE(rev.vanishDerivs(lo, up, 21));
  ASSERT_EQ(lo.length(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_GT(lo[k], up[k]);
    // Base parameter 2 pi - t of the reversed curve.
    EXPECT_NEAR(2 * kPi - lo[k], expLo[k], 1e-9);
  }
}

TEST(OffsetCurve, BackwardRunsOfCircles) {
  ZyGeImpEllipArc3d circle(ZyGePoint3d(3, 3, 0), kZ, 1.0);
  ZyArray<double> lo, up;
  ZyGeImpOffsetCurve3d past(circle, kZ, 1.5, true);
  ASSERT_TRUE(past.vanishDerivs(lo, up, 21));
  ASSERT_EQ(lo.length(), 1);
  EXPECT_DOUBLE_EQ(lo[0], 0.0);
  EXPECT_DOUBLE_EQ(up[0], 2 * kPi);
  ZyGeImpOffsetCurve3d below(circle, kZ, 0.5, true);
  ASSERT_TRUE(below.vanishDerivs(lo, up, 21));
  EXPECT_EQ(lo.length(), 0);
  ZyGeImpOffsetCurve3d outward(circle, kZ, -4.0, true);
  ASSERT_TRUE(outward.vanishDerivs(lo, up, 21));
  EXPECT_EQ(lo.length(), 0);
}

// The parabola (t, t^2) as a two-span quadratic NURBS, offset towards its
// centre of curvature by more than the radius 1/2 at its vertex: one
// backward run round the vertex, symmetric. Catches a search that stops
// at the knot between the spans or pairs the roots wrongly.
TEST(OffsetCurve, BackwardRunRoundAParabolaVertex) {
  const double k[7] = {-1, -1, -1, 0, 1, 1, 1};
  ZyGeKnotVector knots(7, k, 1e-9);
  ZyArray<ZyGePoint3d> pts;
  // Bernstein form of (t, t^2) on each half.
  pts.append(ZyGePoint3d(-1, 1, 0));
  pts.append(ZyGePoint3d(-0.5, 0, 0));
  pts.append(ZyGePoint3d(0.5, 0, 0));
  pts.append(ZyGePoint3d(1, 1, 0));
  ZyGeImpNurbCurve3d nurb(2, knots, pts, nullptr, false);
  ZyGeImpOffsetCurve3d off(nurb, kZ, 0.6, true);
  ZyArray<double> lo, up;
  ASSERT_TRUE(off.vanishDerivs(lo, up, 21));
  ASSERT_EQ(lo.length(), 1);
  EXPECT_NEAR(lo[0], -up[0], 1e-9);
  // Independent: orientation sign by sampling the offset's tangent against
  // the base's.
  for (double t : {lo[0] - 0.01, up[0] + 0.01}) {
    ZyArray<ZyGeVector3d> a, b;
    off.evalPoint(t, 1, a);
    nurb.evalPoint(t, 1, b);
    EXPECT_GT(a[0].dotProduct(b[0]), 0.0);
  }
  for (double t : {lo[0] + 0.01, 0.0, up[0] - 0.01}) {
    ZyArray<ZyGeVector3d> a, b;
    off.evalPoint(t, 1, a);
    nurb.evalPoint(t, 1, b);
    EXPECT_LT(a[0].dotProduct(b[0]), 0.0);
  }
}

// A quadratic whose first span is straight and whose second is curved, the
// offset past every radius of curvature of the second span: the
// orientation changes sign exactly at the knot, which both spans see.
TEST(OffsetCurve, RootExactlyAtAKnotIsOneBreakpoint) {
  const double k[7] = {0, 0, 0, 1, 2, 2, 2};
  ZyGeKnotVector knots(7, k, 1e-9);
  ZyArray<ZyGePoint3d> pts;
  pts.append(ZyGePoint3d(0, 0, 0));
  pts.append(ZyGePoint3d(1, 0, 0));
  pts.append(ZyGePoint3d(2, 0, 0));
  pts.append(ZyGePoint3d(2.5, 1, 0));
  ZyGeImpNurbCurve3d nurb(2, knots, pts, nullptr, false);
  double maxRadius = 0.0;
  for (int i = 0; i <= 20; ++i) {
    ZyArray<ZyGeVector3d> q;
    nurb.evalPoint(1.0 + 0.05 * i, 2, q);
    const double L = q[0].length();
    const double kappa = q[0].crossProduct(q[1]).z / (L * L * L);
    ASSERT_GT(kappa, 0.0);
    maxRadius = std::fmax(maxRadius, 1.0 / kappa);
  }
  ZyGeImpOffsetCurve3d off(nurb, kZ, 1.5 * maxRadius, true);
  ZyArray<double> lo, up;
  ASSERT_TRUE(off.vanishDerivs(lo, up, 21));
  ASSERT_EQ(lo.length(), 1);
  EXPECT_NEAR(lo[0], 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(up[0], 2.0);
}

bool alwaysBreak() { return true; }

TEST(OffsetCurve, UserBreakStopsTheNurbsSearch) {
  ZyGeImpNurbCurve3d* drop = makeBezier(ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 2, 0),
                                        ZyGePoint3d(4, -2, 0), ZyGePoint3d(0, 0, 0));
  ZyGeImpOffsetCurve3d off(*drop, kZ, 0.5, true);
  ZyArray<double> lo, up;
  lo.append(42.0);
  bool (*saved)() = ZyGeUtil::gBreakFunc;
  ZyGeUtil::gBreakFunc = alwaysBreak;
  EXPECT_FALSE(off.vanishDerivs(lo, up, 21));
  EXPECT_EQ(lo.length(), 1);
  ZyArray<double> l2, u2;
  EXPECT_EQ(drop->exactOffset(0.5, kZ, &l2, &u2, ZyGe::kOffsetJoinArc, ZyGeContext::gTol), nullptr);
  ZyGeUtil::gBreakFunc = saved;
  delete drop;
}

TEST(OffsetCurve, CircleOffsetByItsRadiusIsItsCentre) {
  ZyGeImpEllipArc3d circle(ZyGePoint3d(2, -1, 0), kZ, 1.5);
  ZyGeImpOffsetCurve3d off(circle, kZ, 1.5, true);
  ZyGe::EntityId id = ZyGe::kEntity3d;
  EXPECT_TRUE(off.isDegenerate(id, ZyGeContext::gTol));
  EXPECT_EQ(id, ZyGe::kPosition3d);
  ZyGeImpEntity3d* e = nullptr;
  ASSERT_TRUE(off.isDegenerate(e, ZyGeContext::gTol));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(static_cast<ZyGeImpPointEnt3d*>(e)->point().isEqualTo(ZyGePoint3d(2, -1, 0)));
  delete e;
  ZyGeImpOffsetCurve3d not_(circle, kZ, 1.0, true);
  EXPECT_FALSE(not_.isDegenerate(id, ZyGeContext::gTol));
}

// The teardrop: closed with a corner at its seam. Both offsets get a bridge
// arc of radius |d| about the seam from the offset's end to its start; the
// inward one is also the last backward run.
TEST(OffsetCurve, CorneredSeamIsBridgedByAnArc) {
  ZyGeImpNurbCurve3d* drop = makeBezier(ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 2, 0),
                                        ZyGePoint3d(4, -2, 0), ZyGePoint3d(0, 0, 0));
  for (double d : {0.5, -0.5}) {
    ZyArray<double> lo, up;
    ZyGeImpEntity3d* e =
        drop->exactOffset(d, kZ, &lo, &up, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->isKindOf(ZyGe::kCompositeCurve3d, false)) << d;
    auto* comp = static_cast<ZyGeImpCompositeCurve3d*>(e);
    ASSERT_EQ(comp->numCurves(), 2);
    ZyGeImpCurve3d* off = comp->curve(0);
    ZyGeImpCurve3d* arc = comp->curve(1);
    ASSERT_TRUE(arc->isKindOf(ZyGe::kEllipArc3d, false));
    const auto* ea = static_cast<ZyGeImpEllipArc3d*>(arc);
    EXPECT_NEAR(ea->majorRadius(), 0.5, 1e-12);
    EXPECT_TRUE(ea->center().isEqualTo(ZyGePoint3d(0, 0, 0)));
    ZyGePoint3d os, oe, as, ae;
    ZyGeImpInterval iv;
    off->getInterval(iv, os, oe);
    arc->getInterval(iv, as, ae);
    EXPECT_TRUE(as.isEqualTo(oe)) << d;
    EXPECT_TRUE(ae.isEqualTo(os)) << d;
    // The control polygon runs clockwise: N x T points outwards, so a
    // positive distance leaves a gap and a negative one overlaps.
    ZyGeImpInterval civ;
    comp->getInterval(civ, false, false);
    if (d > 0) {
      for (int k = 0; k < lo.length(); ++k) EXPECT_LT(up[k], civ.upperBound() - 1e-9);
    } else {
      ASSERT_GE(lo.length(), 1);
      EXPECT_NEAR(up[up.length() - 1], civ.upperBound(), 1e-9);
      EXPECT_NEAR(lo[lo.length() - 1], comp->localToGlobalParam(0.0, 1), 1e-9);
    }
    delete e;
  }
  // An open curve gets its offset curve itself.
  ZyGeImpNurbCurve3d* open = makeBezier(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 0),
                                        ZyGePoint3d(2, -1, 0), ZyGePoint3d(3, 0, 0));
  ZyGeImpEntity3d* e =
      open->exactOffset(0.1, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type(true), ZyGe::kOffsetCurve3d);
  EXPECT_EQ(static_cast<ZyGeImpCurve3d*>(e)->offsetBaseCurve(), nullptr);
  delete e;
  delete open;
  delete drop;
}

// Catches flattening that loops over a chain leading back to itself.
TEST(OffsetCurve, SetCurveRefusesLoops) {
  ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 0, 0), kZ, 1.0);
  ZyGeImpOffsetCurve3d a(circle, kZ, 0.1, true);
  ZyGeImpOffsetCurve3d b(a, kZ, 0.1, true);
  EXPECT_FALSE(a.setCurve(b));
  EXPECT_FALSE(a.setCurve(a));
  EXPECT_EQ(a.curve(), &circle);
  EXPECT_NEAR((b.evalPoint(0.0) - ZyGePoint3d(0, 0, 0)).length(), 0.8, 1e-12);
  EXPECT_TRUE(a.setCurve(circle));
}

// A transformation that kills the inner normal contributes no distance
// (instead of an infinite one), and bad input gives finite or NaN values
// without crashing.
TEST(OffsetCurve, DegenerateInputs) {
  ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 0, 0), kZ, 1.0);
  ZyGeImpOffsetCurve3d inner(circle, kZ, 0.25, true);
  ZyGeMatrix3d flatten;
  flatten.entry[2][2] = 0.0;  // projects z away: the image of N is zero
  inner.transformBy(flatten);
  ZyGeImpOffsetCurve3d outer(inner, kZ, 0.5, true);
  const ZyGePoint3d p = outer.evalPoint(0.3);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_NEAR(p.asVector().length(), 0.75, 1e-12);

  ZyGeImpOffsetCurve3d nanOff(circle, kZ, std::nan(""), true);
  ZyArray<double> lo, up;
  EXPECT_TRUE(nanOff.vanishDerivs(lo, up, 21));
  EXPECT_EQ(lo.length(), 0);
  ZyGeImpPointOnCurve3d cursor(nanOff, 1.0, false);
  static_cast<void>(cursor.deriv(2));
  ZyGeImpEntity3d* e = circle.ZyGeImpCurve3d::exactOffset(std::nan(""), kZ, &lo, &up,
                                                          ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  delete e;

  ZyGeImpOffsetCurve3d noNormal(circle, ZyGeVector3d(0, 0, 0), 0.5, true);
  EXPECT_TRUE(noNormal.evalPoint(0.4).isEqualTo(circle.evalPoint(0.4)));

  // A base whose first derivative vanishes: the guard keeps it finite.
  TestFnCurve cusp = makeTestCusp(ZyGePoint3d(0, 0, 0), -1.0, 1.0);
  ZyGeImpOffsetCurve3d cuspOff(cusp, kZ, 0.5, true);
  ZyArray<ZyGeVector3d> der;
  const ZyGePoint3d q = cuspOff.evalPoint(0.0, 2, der);
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(der[0].x) && std::isfinite(der[1].x));
  ZyGeImpPointOnCurve3d cc(cuspOff, 0.0, false);
  EXPECT_TRUE(cc.point().isEqualTo(q));
}

// Catches a zero-distance wrapper that answers with its untransformed base.
TEST(OffsetCurve, ZeroDistanceIntersectionHonoursTheTransformation) {
  ZyGeImpLinearEnt3d line(ZyGePoint3d(-5, 0.5, 0), ZyGePoint3d(5, 0.5, 0), true, true);
  ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 0, 0), kZ, 1.0);
  ZyGeImpOffsetCurve3d wrap(circle, kZ, 0.0, true);
  wrap.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(2, 0, 0)));
  ZyGeCurveIntData rec;
  wrap.intersectWith(line, kZ, rec, ZyGeContext::gTol);
  ASSERT_EQ(rec.numIntPoints(), 2);
  for (int i = 0; i < 2; ++i) {
    const ZyGePoint3d x = rec.intPnt(i);
    EXPECT_NEAR(std::fabs(x.x - 2.0), std::sqrt(0.75), 1e-9);
    EXPECT_NEAR(x.y, 0.5, 1e-9);
    double p1 = 0.0, p2 = 0.0;
    rec.getIntParams(i, p1, p2);
    EXPECT_LT((wrap.evalPoint(p1) - x).length(), 1e-8);
  }
}

}  // namespace

// Closed-form line queries checked against brute-force minimisation over
// sampled parameters, hand-derived answers and invariants. Geometric tables
// also run translated and scaled, so that a formula relying on the origin or
// on unit directions shows up.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "zyge_curve_int_data.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"

namespace {

using P = ZyGePoint3d;
using V = ZyGeVector3d;

const ZyGeTol kTol;  // point 1e-10, vector 1e-12
const double kNaN = std::numeric_limits<double>::quiet_NaN();

enum Kind { kLine, kRay, kSeg };

// A placement of a table: p -> scale·p + shift (directions scale only).
struct Frame {
  double scale;
  V shift;
  P pt(const P& p) const { return P(p.x * scale, p.y * scale, p.z * scale) + shift; }
  V vec(const V& v) const { return scale * v; }
};
const Frame kFrames[] = {{1.0, V(0, 0, 0)}, {1.0, V(37.5, -12.25, 8.0)}, {3.5, V(-4, 6, 2)}};

ZyGeImpLinearEnt3d make(Kind kind, const P& base, const V& dir, const Frame& f = kFrames[0]) {
  return ZyGeImpLinearEnt3d(f.pt(base), f.vec(dir), kind != kLine, kind == kSeg);
}

// Parameter range to sample: open sides reach 60 units of parameter.
void sampleRange(const ZyGeImpLinearEnt3d& l, double& lo, double& hi) {
  ZyGeImpInterval i;
  l.getInterval(i, false, false);
  lo = i.isBoundedBelow() ? i.lowerBound() : -60.0;
  hi = i.isBoundedAbove() ? i.upperBound() : 60.0;
}

// Brute force: dense sampling, then a local golden refinement around the
// best sample (the distance is convex along a line).
double bruteDistToPoint(const ZyGeImpLinearEnt3d& l, const P& p) {
  double lo, hi;
  sampleRange(l, lo, hi);
  const int n = 4000;
  double best = 1e300, bt = lo;
  for (int i = 0; i <= n; ++i) {
    const double t = lo + (hi - lo) * i / n;
    const double d = l.evalPoint(t).distanceTo(p);
    if (d < best) best = d, bt = t;
  }
  double a = std::fmax(lo, bt - (hi - lo) / n), b = std::fmin(hi, bt + (hi - lo) / n);
  for (int k = 0; k < 100; ++k) {
    const double m1 = a + (b - a) * 0.382, m2 = a + (b - a) * 0.618;
    if (l.evalPoint(m1).distanceTo(p) < l.evalPoint(m2).distanceTo(p))
      b = m2;
    else
      a = m1;
  }
  return std::fmin(best, l.evalPoint(0.5 * (a + b)).distanceTo(p));
}

// Brute force over both parameters: for each sample of l1 the exact clamped
// distance to l2 is found by the golden search above, then the best sample
// is refined by a golden search along l1.
double bruteDistLines(const ZyGeImpLinearEnt3d& l1, const ZyGeImpLinearEnt3d& l2) {
  double lo, hi;
  sampleRange(l1, lo, hi);
  const int n = 400;
  double best = 1e300, bt = lo;
  for (int i = 0; i <= n; ++i) {
    const double t = lo + (hi - lo) * i / n;
    const double d = bruteDistToPoint(l2, l1.evalPoint(t));
    if (d < best) best = d, bt = t;
  }
  double a = std::fmax(lo, bt - (hi - lo) / n), b = std::fmin(hi, bt + (hi - lo) / n);
  for (int k = 0; k < 60; ++k) {
    const double m1 = a + (b - a) * 0.382, m2 = a + (b - a) * 0.618;
    if (bruteDistToPoint(l2, l1.evalPoint(m1)) < bruteDistToPoint(l2, l1.evalPoint(m2)))
      b = m2;
    else
      a = m1;
  }
  return std::fmin(best, bruteDistToPoint(l2, l1.evalPoint(0.5 * (a + b))));
}

}  // namespace

// ---------------------------------------------------------------------------
// Closest point to a point

struct PointCase {
  const char* name;
  Kind kind;
  P base;
  V dir;
  P query;
  double expectParam;  // on the untransformed table
};

// Catches a missing clamp (ray/segment ends), a normalised-direction formula
// (|d| = 2 rows) and an origin-dependent projection (shifted frames).
TEST(LinearQueries, ClosestPointToPointMatchesBruteForce) {
  const PointCase cases[] = {
      {"segment interior", kSeg, P(0, 0, 0), V(1, 0, 0), P(0.5, 1, 0), 0.5},
      {"segment past end", kSeg, P(0, 0, 0), V(1, 0, 0), P(3, 1, 0), 1.0},
      {"segment before start", kSeg, P(0, 0, 0), V(1, 0, 0), P(-2, -1, 4), 0.0},
      {"long direction", kSeg, P(1, 1, 1), V(2, 0, 0), P(2, 5, 1), 0.5},
      {"ray behind", kRay, P(0, 0, 0), V(0, 1, 1), P(0, -3, -1), 0.0},
      {"ray ahead", kRay, P(0, 0, 0), V(0, 1, 1), P(1, 4, 2), 3.0},
      {"line far behind", kLine, P(1, 2, 3), V(1, 1, 0), P(-20, -22, 3), -22.5},
      {"on the line", kLine, P(0, 0, 0), V(3, 4, 0), P(6, 8, 0), 2.0},
  };
  for (const Frame& f : kFrames) {
    for (const PointCase& c : cases) {
      SCOPED_TRACE(c.name);
      const ZyGeImpLinearEnt3d l = make(c.kind, c.base, c.dir, f);
      const P q = f.pt(c.query);
      double t = -1;
      const P got = l.closestPointTo(q, t, kTol);
      EXPECT_NEAR(t, c.expectParam, 1e-12);
      EXPECT_TRUE(got.isEqualTo(l.evalPoint(t)));
      EXPECT_LE(got.distanceTo(q), bruteDistToPoint(l, q) + 1e-9);
      EXPECT_TRUE(l.isOn(got, kTol));
      // Cursor form lands on the same point, on this line.
      ZyGeImpPointOnCurve3d cur;
      l.getClosestPointTo(q, cur, kTol);
      EXPECT_NEAR(cur.parameter(), t, 1e-12);
      EXPECT_EQ(cur.curve(), &l);
    }
  }
}

TEST(LinearQueries, NormalPointOnlyInsideTheRange) {
  // A getNormalPoint that ignored the clamp would accept (3, 1, 0).
  const ZyGeImpLinearEnt3d seg(P(0, 0, 0), P(1, 0, 0), true, true);
  ZyGeImpPointOnCurve3d cur(seg, 0.0, true);
  EXPECT_FALSE(seg.getNormalPoint(P(3, 1, 0), cur, kTol));
  ASSERT_TRUE(seg.getNormalPoint(P(0.5, 1, 0), cur, kTol));
  EXPECT_DOUBLE_EQ(cur.parameter(), 0.5);
  // On the line itself the foot is the point.
  ASSERT_TRUE(seg.getNormalPoint(P(0.25, 0, 0), cur, kTol));
  EXPECT_DOUBLE_EQ(cur.parameter(), 0.25);
}

TEST(LinearQueries, ParamOfAndMembership) {
  const ZyGeImpLinearEnt3d seg(P(1, 0, 0), V(2, 0, 0), true, true);  // (1,0,0)-(3,0,0)
  EXPECT_DOUBLE_EQ(seg.paramOf(P(5, 7, 0), kTol), 2.0);              // not clamped
  EXPECT_TRUE(seg.isOn(P(2, 0, 0), kTol));
  EXPECT_FALSE(seg.isOn(P(4, 0, 0), kTol));  // on the carrier, beyond the end
  double t = -1;
  ASSERT_TRUE(seg.isOn(P(3, 0, 0), t, kTol));
  EXPECT_DOUBLE_EQ(t, 1.0);
  const ZyGeImpLinearEnt3d unit(P(0, 0, 0), P(1, 0, 0), true, true);
  EXPECT_TRUE(unit.isOn(1.0 + 1e-12, kTol));  // through the end-point comparison
  EXPECT_FALSE(unit.isOn(1.1, kTol));
  EXPECT_FALSE(unit.isOn(-0.1, kTol));
  EXPECT_TRUE(unit.isWithinBounds(P(0.5, 3, 0), kTol));  // bounds only, not distance
  EXPECT_FALSE(unit.isWithinBounds(P(1.5, 0, 0), kTol));
  EXPECT_TRUE(ZyGeImpLinearEnt3d::kXAxis.isWithinBounds(P(1e9, 0, 0), kTol));
}

// ---------------------------------------------------------------------------
// Closest points between two linear entities

struct PairCase {
  const char* name;
  Kind k1;
  P b1;
  V d1;
  Kind k2;
  P b2;
  V d2;
};

// Both orders of every pair against the brute-force minimum. Catches an
// unclamped skew solution (ends rows), a parallel branch that divides by the
// zero determinant, and a swapped partner point.
TEST(LinearQueries, ClosestPointsBetweenLinesMatchBruteForce) {
  const PairCase cases[] = {
      {"skew lines", kLine, P(0, 0, 0), V(1, 0, 0), kLine, P(0, 0, 2), V(0, 1, 0)},
      {"skew segments, interior", kSeg, P(-1, 0, 0), V(2, 0, 0), kSeg, P(0, -1, 2), V(0, 2, 0)},
      {"skew segments, ends", kSeg, P(1, 0, 0), V(2, 0, 0), kSeg, P(0, 1, 2), V(0, 2, 0)},
      {"crossing segments", kSeg, P(0, 0, 0), V(2, 2, 0), kSeg, P(2, 0, 0), V(-2, 2, 0)},
      {"crossing beyond end", kSeg, P(0, 0, 0), V(1, 1, 0), kSeg, P(4, 0, 0), V(-1, 1, 0)},
      {"parallel segments apart", kSeg, P(0, 0, 0), V(1, 0, 0), kSeg, P(3, 1, 0), V(1, 0, 0)},
      {"parallel, opposite, overlapping", kSeg, P(0, 0, 0), V(2, 0, 0), kSeg, P(1.5, 1, 1),
       V(-3, 0, 0)},
      {"parallel lines", kLine, P(0, 0, 0), V(1, 1, 0), kLine, P(0, 0, 3), V(2, 2, 0)},
      {"ray and segment", kRay, P(0, 0, 0), V(0, 0, 1), kSeg, P(1, -1, -3), V(0, 2, 0)},
      {"ray and ray away", kRay, P(0, 0, 0), V(1, 0, 0), kRay, P(-1, 1, 1), V(-1, 1, 0)},
      {"line and short segment", kLine, P(0, 0, 0), V(1, 2, 3), kSeg, P(5, 0, 0), V(0, 0.5, 0)},
  };
  for (const Frame& f : kFrames) {
    for (const PairCase& c : cases) {
      SCOPED_TRACE(c.name);
      const ZyGeImpLinearEnt3d l1 = make(c.k1, c.b1, c.d1, f);
      const ZyGeImpLinearEnt3d l2 = make(c.k2, c.b2, c.d2, f);
      const double brute = std::fmin(bruteDistLines(l1, l2), bruteDistLines(l2, l1));
      for (int order = 0; order < 2; ++order) {
        const ZyGeImpLinearEnt3d& a = order == 0 ? l1 : l2;
        const ZyGeImpLinearEnt3d& b = order == 0 ? l2 : l1;
        P onB;
        const P onA = a.closestPointTo(b, onB, kTol);
        EXPECT_TRUE(a.isOn(onA, kTol));
        EXPECT_TRUE(b.isOn(onB, kTol));
        EXPECT_LE(onA.distanceTo(onB), brute + 1e-8 * f.scale);
        // Cursor form: each cursor on its own curve, at its point.
        ZyGeImpPointOnCurve3d ca, cb;
        a.getClosestPointTo(b, ca, cb, kTol);
        EXPECT_EQ(ca.curve(), &a);
        EXPECT_EQ(cb.curve(), &b);
        EXPECT_TRUE(a.evalPoint(ca.parameter()).isEqualTo(onA, ZyGeTol()));
        EXPECT_TRUE(b.evalPoint(cb.parameter()).isEqualTo(onB, ZyGeTol()));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Intersections between linear entities

enum Expect { kNone, kPoint, kOverlap };

struct IntCase {
  const char* name;
  Kind k1;
  P b1;
  V d1;
  Kind k2;
  P b2;
  V d2;
  Expect expect;
  P point;   // the meeting point (kPoint) or the overlap start on the first (kOverlap)
  P point2;  // the overlap end on the first
};

// Catches: a crossing reported beyond a segment end, skew 3D lines reported
// as meeting (the solve plane alone cannot tell), parallel lines solved as
// crossing, overlaps lost or ranges on the wrong curve, and end contact
// reported as an overlap.
TEST(LinearQueries, IntersectionsWithLinesBothOrders) {
  const IntCase cases[] = {
      {"2D crossing", kLine, P(0, 1, 0), V(1, 0, 0), kLine, P(1, 0, 0), V(0, 1, 0), kPoint,
       P(1, 1, 0), P()},
      {"2D segments miss", kSeg, P(0, 0, 0), V(1, 1, 0), kSeg, P(4, 0, 0), V(-1, 1, 0), kNone, P(),
       P()},
      {"2D T at end", kSeg, P(0, 0, 0), V(2, 0, 0), kSeg, P(1, 0, 0), V(0, 3, 0), kPoint,
       P(1, 0, 0), P()},
      {"3D crossing", kSeg, P(0, 0, 1), V(2, 2, 2), kSeg, P(2, 0, 1), V(-2, 2, 2), kPoint,
       P(1, 1, 2), P()},
      {"3D skew", kLine, P(0, 0, 0), V(1, 0, 0), kLine, P(0, 0, 2), V(0, 1, 0), kNone, P(), P()},
      {"parallel apart", kLine, P(0, 0, 0), V(1, 0, 0), kLine, P(0, 1, 0), V(2, 0, 0), kNone, P(),
       P()},
      {"colinear overlap", kSeg, P(0, 0, 0), V(2, 0, 0), kSeg, P(1, 0, 0), V(3, 0, 0), kOverlap,
       P(1, 0, 0), P(2, 0, 0)},
      {"colinear opposite overlap", kSeg, P(0, 0, 5), V(0, 2, 0), kSeg, P(0, 3, 5), V(0, -2, 0),
       kOverlap, P(0, 1, 5), P(0, 2, 5)},
      {"colinear ends touch", kSeg, P(0, 0, 0), V(1, 1, 1), kSeg, P(1, 1, 1), V(2, 2, 2), kPoint,
       P(1, 1, 1), P()},
      {"colinear apart", kSeg, P(0, 0, 0), V(1, 0, 0), kSeg, P(2, 0, 0), V(1, 0, 0), kNone, P(),
       P()},
      {"ray over line", kRay, P(1, 0, 0), V(1, 0, 0), kLine, P(0, 0, 0), V(-1, 0, 0), kOverlap,
       P(1, 0, 0), P()},
  };
  for (const Frame& f : kFrames) {
    for (const IntCase& c : cases) {
      SCOPED_TRACE(c.name);
      const ZyGeImpLinearEnt3d l1 = make(c.k1, c.b1, c.d1, f);
      const ZyGeImpLinearEnt3d l2 = make(c.k2, c.b2, c.d2, f);
      const V normal(0, 0, 1);
      for (int order = 0; order < 2; ++order) {
        const ZyGeImpLinearEnt3d& a = order == 0 ? l1 : l2;
        const ZyGeImpLinearEnt3d& b = order == 0 ? l2 : l1;
        ZyGeCurveIntData rec;
        const bool found = a.intersectWith(b, normal, rec, kTol);
        EXPECT_EQ(found, c.expect != kNone);
        if (c.expect == kPoint) {
          ASSERT_EQ(rec.numIntPoints(), 1);
          EXPECT_EQ(rec.numOverlap(), 0);
          const P p = rec.intPnt(0);
          EXPECT_TRUE(p.isEqualTo(f.pt(c.point), ZyGeTol()));
          double ta, tb;
          rec.getIntParams(0, ta, tb);
          EXPECT_TRUE(a.evalPoint(ta).isEqualTo(p, ZyGeTol()));
          EXPECT_TRUE(b.evalPoint(tb).isEqualTo(p, ZyGeTol()));
          P q;
          EXPECT_TRUE(a.intersectWithLine(b, q, kTol));
          EXPECT_TRUE(q.isEqualTo(p, ZyGeTol()));
          // Colinear pieces that only touch have the carrier on both sides
          // of the point; a crossing is transversal on both.
          int ca = 0, cb = 0;
          rec.getIntConfigs(0, ca, cb);
          if (c.d1.isParallelTo(c.d2)) {
            EXPECT_EQ(ca, ZyGe::kXInOverlapOutOverlap);
            EXPECT_EQ(cb, ZyGe::kXInOverlapOutOverlap);
          } else {
            EXPECT_TRUE(ca == ZyGe::kXInLeftOutRight || ca == ZyGe::kXInRightOutLeft) << ca;
            EXPECT_TRUE(cb == ZyGe::kXInLeftOutRight || cb == ZyGe::kXInRightOutLeft) << cb;
          }
        } else if (c.expect == kOverlap) {
          EXPECT_EQ(rec.numIntPoints(), 0);
          ASSERT_EQ(rec.numOverlap(), 1);
          ZyGeImpInterval ra, rb;
          P s, e;
          bool same = false;
          rec.getOverlap(0, ra, rb, s, e, same);
          EXPECT_EQ(same, c.d1.dotProduct(c.d2) > 0);
          // The overlap range of each curve maps to the same point set.
          if (ra.isBounded()) {
            const P a0 = a.evalPoint(ra.lowerBound()), a1 = a.evalPoint(ra.upperBound());
            const P b0 = b.evalPoint(rb.lowerBound()), b1 = b.evalPoint(rb.upperBound());
            EXPECT_TRUE((a0.isEqualTo(b0, ZyGeTol()) && a1.isEqualTo(b1, ZyGeTol())) ||
                        (a0.isEqualTo(b1, ZyGeTol()) && a1.isEqualTo(b0, ZyGeTol())));
            const P x0 = f.pt(c.point), x1 = f.pt(c.point2);
            EXPECT_TRUE((a0.isEqualTo(x0, ZyGeTol()) && a1.isEqualTo(x1, ZyGeTol())) ||
                        (a0.isEqualTo(x1, ZyGeTol()) && a1.isEqualTo(x0, ZyGeTol())));
          } else {
            // A ray over a line: one side of each range stays open.
            EXPECT_NE(ra.isBoundedBelow(), ra.isBoundedAbove());
            EXPECT_NE(rb.isBoundedBelow(), rb.isBoundedAbove());
          }
          ZyGeImpLinearEnt3d* common = nullptr;
          ASSERT_TRUE(a.overlap(b, common, kTol));
          ASSERT_NE(common, nullptr);
          std::unique_ptr<ZyGeImpLinearEnt3d> own(common);
          ZyGeImpInterval ci;
          common->getInterval(ci, false, false);
          EXPECT_EQ(ci.isBoundedBelow(), ra.isBoundedBelow());
          EXPECT_EQ(ci.isBoundedAbove(), ra.isBoundedAbove());
          EXPECT_TRUE(common->isOn(f.pt(c.point), kTol));
          EXPECT_TRUE(b.isOn(
              common->evalPoint(ra.isBoundedBelow() ? ra.lowerBound() : ra.upperBound()), kTol));
        } else {
          EXPECT_EQ(rec.numIntPoints() + rec.numOverlap(), 0);
          P q;
          EXPECT_FALSE(a.intersectWithLine(b, q, kTol));
          ZyGeImpLinearEnt3d* common = nullptr;
          EXPECT_FALSE(a.overlap(b, common, kTol));
          EXPECT_EQ(common, nullptr);
        }
      }
    }
  }
}

TEST(LinearQueries, CrossingConfigurationsFollowTheNormal) {
  // d1 x d2 = +z: this line passes left to right. Reversed normal or order
  // swaps them; a sign slip in either shows up here.
  const ZyGeImpLinearEnt3d l1(P(0, 1, 0), V(1, 0, 0), false, false);
  const ZyGeImpLinearEnt3d l2(P(1, 0, 0), V(0, 1, 0), false, false);
  ZyGeCurveIntData rec;
  ASSERT_TRUE(l1.intersectWith(l2, V(0, 0, 1), rec, kTol));
  int c1, c2;
  double t1, t2;
  rec.getIntConfigs(0, c1, c2);
  rec.getIntParams(0, t1, t2);
  EXPECT_EQ(c1, ZyGe::kXInLeftOutRight);
  EXPECT_EQ(c2, ZyGe::kXInRightOutLeft);
  EXPECT_DOUBLE_EQ(t1, 1.0);
  EXPECT_DOUBLE_EQ(t2, 1.0);
  ASSERT_TRUE(l1.intersectWith(l2, V(0, 0, -1), rec, kTol));
  rec.getIntConfigs(0, c1, c2);
  EXPECT_EQ(c1, ZyGe::kXInRightOutLeft);
  EXPECT_EQ(c2, ZyGe::kXInLeftOutRight);
  // The record's order flag: answering as the partner keeps the caller's order.
  ZyGeCurveIntData rev;
  rev.reverseOrder();
  ASSERT_TRUE(l2.intersectWith(l1, V(0, 0, 1), rev, kTol));
  rev.reverseOrder();
  rev.getIntConfigs(0, c1, c2);
  EXPECT_EQ(c1, ZyGe::kXInLeftOutRight);
  EXPECT_EQ(c2, ZyGe::kXInRightOutLeft);
}

TEST(LinearQueries, SkewLinesDoNotMeet) {
  // The solve-plane answer lies on the other line only; a missing isOn test
  // would report it.
  const ZyGeImpLinearEnt3d l1(P(0, 0, 0), V(1, 0, 0), false, false);
  const ZyGeImpLinearEnt3d l2(P(0, 0, 1), V(0, 1, 0), false, false);
  P p;
  EXPECT_FALSE(l1.intersectNonParallel(l2, p, kTol));
  EXPECT_FALSE(l2.intersectNonParallel(l1, p, kTol));
}

// ---------------------------------------------------------------------------
// Planes

struct PlaneCase {
  const char* name;
  Kind kind;
  P base;
  V dir;
  P planePoint;
  V planeNormal;
  bool meets;
};

TEST(LinearQueries, IntersectionsWithPlanes) {
  const PlaneCase cases[] = {
      {"line through XY", kLine, P(1, 2, 3), V(1, 1, 1), P(0, 0, 0), V(0, 0, 1), true},
      {"segment stops short", kSeg, P(0, 0, 3), V(0, 0, 1), P(0, 0, 0), V(0, 0, 1), false},
      {"segment reaches", kSeg, P(0, 0, 3), V(0, 0, -3), P(0, 0, 0), V(0, 0, 1), true},
      {"ray pointing away", kRay, P(0, 0, 1), V(1, 0, 1), P(0, 0, 0), V(0, 0, 1), false},
      {"oblique plane", kLine, P(0, 0, 0), V(1, 0, 0), P(2, 0, 0), V(1, 1, 1), true},
      {"parallel to plane", kLine, P(0, 0, 1), V(1, 1, 0), P(0, 0, 0), V(0, 0, 1), false},
  };
  for (const Frame& f : kFrames) {
    for (const PlaneCase& c : cases) {
      SCOPED_TRACE(c.name);
      const ZyGeImpLinearEnt3d l = make(c.kind, c.base, c.dir, f);
      const ZyGeImpPlanarEnt plane(f.pt(c.planePoint), c.planeNormal);
      P p;
      ASSERT_EQ(l.intersectWithPlane(plane, p, kTol), c.meets);
      if (!c.meets) continue;
      EXPECT_NEAR(plane.signedDistanceTo(p), 0.0, 1e-9 * f.scale);
      EXPECT_TRUE(l.isOn(p, kTol));
    }
  }
  // In-plane tests and relations.
  const ZyGeImpLinearEnt3d inXY(P(3, 4, 0), V(1, 2, 0), true, false);
  EXPECT_TRUE(inXY.isOn(ZyGeImpPlanarEnt::kXYPlane, kTol));
  EXPECT_TRUE(inXY.isParallelTo(ZyGeImpPlanarEnt::kXYPlane, kTol));
  EXPECT_FALSE(inXY.isOn(ZyGeImpPlanarEnt::kYZPlane, kTol));
  EXPECT_TRUE(ZyGeImpLinearEnt3d::kZAxis.isPerpendicularTo(ZyGeImpPlanarEnt::kXYPlane, kTol));
  const ZyGeImpLinearEnt3d lifted(P(3, 4, 1), V(1, 2, 0), false, false);
  EXPECT_FALSE(lifted.isOn(ZyGeImpPlanarEnt::kXYPlane, kTol));  // parallel, not in it
  // Bounded plane: the unit square misses a point outside it.
  const ZyGeImpPlanarEnt square(true);
  const ZyGeImpLinearEnt3d through(P(0.5, 0.5, 1), V(0, 0, -1), false, false);
  const ZyGeImpLinearEnt3d outside(P(2.5, 0.5, 1), V(0, 0, -1), false, false);
  P p;
  EXPECT_TRUE(through.intersectWithPlane(square, p, kTol));
  EXPECT_FALSE(outside.intersectWithPlane(square, p, kTol));
}

TEST(LinearQueries, RelationsAndDerivedPlanes) {
  const ZyGeImpLinearEnt3d a(P(0, 0, 0), V(1, 1, 0), false, false);
  const ZyGeImpLinearEnt3d b(P(2, 2, 0), V(-3, -3, 0), true, true);
  const ZyGeImpLinearEnt3d c(P(0, 1, 0), V(1, 1, 0), false, false);
  const ZyGeImpLinearEnt3d d(P(0, 1, 0), V(1, -1, 0), false, false);
  EXPECT_TRUE(a.isParallelTo(b, kTol));
  EXPECT_TRUE(a.isColinearTo(b, kTol));
  EXPECT_TRUE(a.isParallelTo(c, kTol));
  EXPECT_FALSE(a.isColinearTo(c, kTol));
  EXPECT_TRUE(a.isPerpendicularTo(d, kTol));
  bool same = true;
  EXPECT_TRUE(a.unboundedOverlap(b, same, kTol));
  EXPECT_FALSE(same);
  EXPECT_FALSE(a.unboundedOverlap(c, same, kTol));
  const ZyGeImpLinearEnt3d seg(P(0, 0, 0), P(4, 0, 0), true, true);
  ZyGeImpPlanarEnt plane;
  seg.getBisector(plane);
  EXPECT_NEAR(plane.signedDistanceTo(P(2, 7, -3)), 0.0, 1e-12);
  EXPECT_TRUE(plane.normal().isParallelTo(V(1, 0, 0)));
  seg.getPerpPlane(P(1, 1, 1), plane);
  EXPECT_NEAR(plane.signedDistanceTo(P(1, 5, 5)), 0.0, 1e-12);
  ASSERT_TRUE(seg.isPlanar(plane, kTol));
  EXPECT_TRUE(seg.isOn(plane, kTol));
}

// ---------------------------------------------------------------------------
// Projection, blocks, measures

TEST(LinearQueries, ProjectionLandsOnThePlane) {
  const ZyGeImpPlanarEnt plane(P(1, 1, 1), V(1, 2, 3));
  const ZyGeImpLinearEnt3d seg(P(4, -1, 2), V(1, 3, -2), true, true);
  const V along(0.2, -0.3, 1.0);  // oblique
  std::unique_ptr<ZyGeImpEntity3d> proj(seg.project(plane, along, kTol));
  ASSERT_NE(proj, nullptr);
  ASSERT_TRUE(proj->isKindOf(ZyGe::kLinearEnt3d, false));
  const auto& line = static_cast<const ZyGeImpLinearEnt3d&>(*proj);
  ZyGeImpInterval range;
  line.getInterval(range, false, false);
  EXPECT_TRUE(range.isBounded());
  // Every projected point is on the plane and differs from the original by
  // a multiple of the projection direction: the parameterisations agree.
  for (double t : {0.0, 0.3, 1.0}) {
    const P q = line.evalPoint(t);
    EXPECT_NEAR(plane.signedDistanceTo(q), 0.0, 1e-12);
    EXPECT_TRUE((q - seg.evalPoint(t)).isParallelTo(along));
  }
  ZyGeImpPointOnCurve3d onProj(line, 0.3, true), back;
  ASSERT_TRUE(seg.reverseProject(onProj, plane, along, back, kTol));
  EXPECT_DOUBLE_EQ(back.parameter(), 0.3);
  // Along its own direction a segment projects to a point.
  std::unique_ptr<ZyGeImpEntity3d> dot(seg.project(plane, V(2, 6, -4), kTol));
  ASSERT_NE(dot, nullptr);
  EXPECT_TRUE(dot->isKindOf(ZyGe::kPosition3d, false));
  // A direction lying in the plane reaches no point of it.
  EXPECT_EQ(seg.project(ZyGeImpPlanarEnt::kXYPlane, V(1, 0, 0), kTol), nullptr);
}

TEST(LinearQueries, ProjIntersectSeenAlongADirection) {
  // Skew lines meet when seen along z; p1 and p2 differ only along z.
  const ZyGeImpLinearEnt3d a(P(0, 0, 0), V(1, 0, 0), false, false);
  const ZyGeImpLinearEnt3d b(P(2, -1, 5), V(0, 1, 1), false, false);
  P p1, p2;
  ASSERT_TRUE(a.projIntersectWith(b, V(0, 0, 1), p1, p2, kTol));
  EXPECT_TRUE(p1.isEqualTo(P(2, 0, 0)));
  EXPECT_TRUE(p2.isEqualTo(P(2, 0, 6)));
  // Seen along its own direction the line is a point, its base: only a
  // partner through the carrier meets it.
  EXPECT_FALSE(a.projIntersectWith(b, V(1, 0, 0), p1, p2, kTol));
  const ZyGeImpLinearEnt3d c(P(2, -1, -1), V(0, 1, 1), false, false);
  ASSERT_TRUE(a.projIntersectWith(c, V(1, 0, 0), p1, p2, kTol));
  EXPECT_TRUE(p1.isEqualTo(P(0, 0, 0)));
  EXPECT_TRUE(p2.isEqualTo(P(2, 0, 0)));
  // Coplanar with the view direction: only end-to-end contact counts.
  const ZyGeImpLinearEnt3d s1(P(0, 0, 0), P(1, 0, 0), true, true);
  const ZyGeImpLinearEnt3d s2(P(1, 0, 3), P(2, 0, 3), true, true);
  ASSERT_TRUE(s2.projIntersectWith(s1, V(0, 0, 1), p1, p2, kTol));
  EXPECT_TRUE(p1.isEqualTo(P(1, 0, 3)));
  EXPECT_TRUE(p2.isEqualTo(P(1, 0, 0)));
  EXPECT_FALSE(a.projIntersectWith(b, V(0, 0, 0), p1, p2, kTol));
}

TEST(LinearQueries, BoundBlocksAndProjectedBlocks) {
  ZyGeImpInterval unbounded;
  const ZyGeImpBoundBlock3d box = ZyGeImpLinearEnt3d::kXAxis.boundBlock(3, unbounded, false);
  P lo, hi;
  box.getMinMaxPoints(lo, hi);
  EXPECT_DOUBLE_EQ(lo.x, -1e12 - 1e-8);
  EXPECT_DOUBLE_EQ(hi.x, 1e12 + 1e-8);
  EXPECT_DOUBLE_EQ(lo.y, -1e-8);
  EXPECT_DOUBLE_EQ(hi.z, 1e-8);
  ZyGeImpInterval range;
  ZyGeImpLinearEnt3d::kXAxis.projectBlockTo(ZyGeImpBoundBlock3d(P(0, 0, 0), P(1, 1, 1)), range);
  EXPECT_DOUBLE_EQ(range.lowerBound(), 0.0);
  EXPECT_DOUBLE_EQ(range.upperBound(), 1.0);
  // A scaled direction halves the parameters.
  const ZyGeImpLinearEnt3d fast(P(0, 0, 0), V(2, 0, 0), false, false);
  fast.projectBlockTo(ZyGeImpBoundBlock3d(P(-4, 3, 3), P(2, 5, 5)), range);
  EXPECT_DOUBLE_EQ(range.lowerBound(), -2.0);
  EXPECT_DOUBLE_EQ(range.upperBound(), 1.0);
}

TEST(LinearQueries, MeasuresAndFarthestPoint) {
  ZyGeImpLinearEnt3d seg(P(1, 1, 1), V(0, 3, 4), true, true);
  EXPECT_DOUBLE_EQ(seg.length(0.0, 1.0, 1e-9), 5.0);
  EXPECT_DOUBLE_EQ(seg.paramAtLength(0.2, 2.5, true, 1e-9), 0.7);
  EXPECT_DOUBLE_EQ(seg.paramAtLength(0.2, 2.5, false, 1e-9), -0.3);
  double area = 1;
  EXPECT_TRUE(seg.area(0, 1, area, kTol));
  EXPECT_EQ(area, 0.0);
  double t = -1;
  ASSERT_TRUE(seg.getFarthestPoint(V(0, -1, 0), t));
  EXPECT_EQ(t, 0.0);
  ASSERT_TRUE(seg.getFarthestPoint(V(1, 0, 0), t));  // tie: the upper end
  EXPECT_EQ(t, 1.0);
  ZyGeImpLinearEnt3d ray(P(0, 0, 0), V(1, 0, 0), true, false);
  EXPECT_FALSE(ray.getFarthestPoint(V(1, 0, 0), t));
}

// ---------------------------------------------------------------------------
// Offsets and joins

TEST(LinearQueries, ExactOffsetIsLinkedToItsBase) {
  const ZyGeImpLinearEnt3d seg(P(0, 0, 0), P(1, 0, 0), true, true);
  ZyArray<double> lowers, uppers;
  lowers.append(1.0);
  std::unique_ptr<ZyGeImpEntity3d> off(seg.exactOffset(
      2.0, V(0, 0, 1), &lowers, &uppers, static_cast<ZyGe::OffsetCrvExtType>(0), kTol));
  ASSERT_NE(off, nullptr);
  const auto& o = static_cast<const ZyGeImpLinearEnt3d&>(*off);
  EXPECT_TRUE(o.startPoint().isEqualTo(P(0, 2, 0)));
  EXPECT_TRUE(o.endPoint().isEqualTo(P(1, 2, 0)));
  EXPECT_EQ(o.offsetBaseCurve(), &seg);
  EXPECT_EQ(lowers.length(), 0);
  ZyArray<void*> list;
  seg.getTrimmedOffset(-1.0, V(0, 0, 1), list, static_cast<ZyGe::OffsetCrvExtType>(0), kTol);
  ASSERT_EQ(list.length(), 1);
  std::unique_ptr<ZyGeImpLinearEnt3d> trimmed(static_cast<ZyGeImpLinearEnt3d*>(list[0]));
  EXPECT_TRUE(trimmed->startPoint().isEqualTo(P(0, -1, 0)));
}

TEST(LinearQueries, JoinColinearSegments) {
  ZyGeImpLinearEnt3d first(P(0, 0, 0), P(1, 0, 0), true, true);
  ZyGeImpLinearEnt3d second(P(2, 0, 0), P(3, 0, 0), true, true);
  ZyGeImpLinearEnt3d reversed(P(3, 0, 0), P(2, 0, 0), true, true);
  ZyGeImpLinearEnt3d offLine(P(2, 1, 0), P(3, 1, 0), true, true);
  EXPECT_FALSE(first.joinWith(&reversed, kTol));
  EXPECT_FALSE(first.joinWith(&offLine, kTol));
  std::unique_ptr<ZyGeImpCurve3d> joined(first.join(&second, kTol));
  ASSERT_NE(joined, nullptr);
  ASSERT_TRUE(first.joinWith(&second, kTol));
  EXPECT_TRUE(first.startPoint().isEqualTo(P(0, 0, 0)));
  EXPECT_TRUE(first.endPoint().isEqualTo(P(3, 0, 0)));
  EXPECT_TRUE(joined->isEqualTo(first, kTol));
  ZyGeImpLinearEnt3d ray(P(0, 0, 0), V(1, 0, 0), true, false);
  EXPECT_EQ(ray.join(&second, kTol), nullptr);  // no end point
}

// Catches a join that takes any colinear segment of the same direction: a
// segment lying before this one, or inside it, would give a segment that
// drops part of this one (or runs backwards).
TEST(LinearQueries, JoinOnlyWithAFollowingSegment) {
  struct Case {
    double a0, a1, b0, b1;
    bool joins;
  };
  const Case cases[] = {
      {0, 1, 2, 3, true},      // gap bridged
      {0, 1, 1, 2, true},      // end to end
      {0, 2, 1, 3, true},      // overlapping, ends beyond
      {0, 1, 0, 2, true},      // same start, ends beyond
      {2, 3, 0, 1, false},     // lies before
      {0, 3, 1, 2, false},     // inside
      {0, 2, -1, 3, false},    // starts before this start
      {0, 2, 1, 2, false},     // ends at this end
      {0, 2, 0.5, 1.5, false}  // inside
  };
  for (const Frame& f : kFrames) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.a0 << ".." << c.a1 << " + " << c.b0 << ".." << c.b1);
      const V d(1, 2, -2);
      ZyGeImpLinearEnt3d first(f.pt(P(0, 0, 0) + c.a0 * d), f.pt(P(0, 0, 0) + c.a1 * d), true,
                               true);
      ZyGeImpLinearEnt3d second(f.pt(P(0, 0, 0) + c.b0 * d), f.pt(P(0, 0, 0) + c.b1 * d), true,
                                true);
      const P start = first.startPoint(), end = first.endPoint();
      std::unique_ptr<ZyGeImpCurve3d> joined(first.join(&second, kTol));
      EXPECT_EQ(first.joinWith(&second, kTol), c.joins);
      if (c.joins) {
        EXPECT_TRUE(first.startPoint().isEqualTo(start, kTol));
        EXPECT_TRUE(first.endPoint().isEqualTo(f.pt(P(0, 0, 0) + c.b1 * d), kTol));
        ASSERT_NE(joined, nullptr);
        EXPECT_TRUE(joined->isEqualTo(first, kTol));
      } else {
        EXPECT_TRUE(first.startPoint().isEqualTo(start, kTol));
        EXPECT_TRUE(first.endPoint().isEqualTo(end, kTol));
        // join then falls back to the generic composite of both pieces.
        if (joined != nullptr) {
          EXPECT_FALSE(joined->isKindOf(ZyGe::kLinearEnt3d, false));
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Degenerate input

// A zero-direction line is a point: every query answers about the base and
// nothing divides by |d|^2 into the results (a NaN here would poison
// callers' cursors).
TEST(LinearQueries, ZeroDirectionAndNaNNeverCrash) {
  const ZyGeImpLinearEnt3d dot(P(1, 2, 3), V(0, 0, 0), true, true);
  const ZyGeImpLinearEnt3d seg(P(0, 2, 3), V(2, 0, 0), true, true);
  double t = -1;
  EXPECT_TRUE(dot.closestPointTo(P(5, 5, 5), t, kTol).isEqualTo(P(1, 2, 3)));
  EXPECT_EQ(t, 0.0);
  P other;
  EXPECT_TRUE(dot.closestPointTo(seg, other, kTol).isEqualTo(P(1, 2, 3)));
  EXPECT_TRUE(other.isEqualTo(P(1, 2, 3)));
  EXPECT_TRUE(seg.closestPointTo(dot, other, kTol).isEqualTo(P(1, 2, 3)));
  ZyGeImpPointOnCurve3d c1, c2;
  seg.getClosestPointTo(dot, c1, c2, kTol);
  EXPECT_TRUE(std::isfinite(c1.parameter()) && std::isfinite(c2.parameter()));
  ZyGeCurveIntData rec;
  EXPECT_TRUE(seg.intersectWith(dot, V(0, 0, 1), rec, kTol));
  EXPECT_EQ(rec.numIntPoints(), 1);
  EXPECT_TRUE(dot.intersectWith(seg, V(0, 0, 1), rec, kTol));
  const ZyGeImpLinearEnt3d away(P(9, 9, 9), V(0, 0, 0), false, false);
  EXPECT_FALSE(seg.intersectWith(away, V(0, 0, 1), rec, kTol));
  P p;
  EXPECT_FALSE(dot.intersectWithPlane(ZyGeImpPlanarEnt::kXYPlane, p, kTol));
  ZyGeImpLinearEnt3d* common = nullptr;
  EXPECT_FALSE(dot.overlap(seg, common, kTol));
  EXPECT_EQ(dot.paramAtLength(0.5, 1.0, true, 1e-9), 0.5);
  std::unique_ptr<ZyGeImpEntity3d> proj(dot.project(ZyGeImpPlanarEnt::kXYPlane, V(0, 0, 1), kTol));
  ASSERT_NE(proj, nullptr);
  EXPECT_TRUE(proj->isKindOf(ZyGe::kPosition3d, false));
  ZyGeImpPlanarEnt zeroPlane(P(0, 0, 0), V(0, 0, 0));
  EXPECT_FALSE(seg.intersectWithPlane(zeroPlane, p, kTol));
  EXPECT_EQ(seg.project(zeroPlane, V(0, 0, 1), kTol), nullptr);

  // NaN points and directions: answers are false or not finite, no crash.
  const P nanP(kNaN, 0, 0);
  EXPECT_FALSE(seg.isOn(nanP, kTol));
  EXPECT_FALSE(seg.isOn(kNaN, kTol));
  (void)seg.closestPointTo(nanP, kTol);
  const ZyGeImpLinearEnt3d nanLine(P(0, 0, 0), V(kNaN, 1, 0), false, false);
  (void)nanLine.intersectWith(seg, V(0, 0, 1), rec, kTol);
  EXPECT_LE(rec.numIntPoints(), 1);
  (void)nanLine.closestPointTo(seg, other, kTol);
  (void)seg.closestPointTo(nanLine, other, kTol);
  (void)nanLine.intersectWithPlane(ZyGeImpPlanarEnt::kXYPlane, p, kTol);
  (void)seg.projIntersectWith(nanLine, V(0, 0, 1), p, other, kTol);
  std::unique_ptr<ZyGeImpEntity3d> nanProj(
      nanLine.project(ZyGeImpPlanarEnt::kXYPlane, V(0, 0, 1), kTol));
}

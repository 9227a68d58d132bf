// Composite curve evaluation: points and derivatives through evalPoint and
// through cursors (the piece's answer at the mapped parameter, derivatives
// scaled by s^k), continuity at the joints, and the nearest and farthest
// points checked against dense sampling.
#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/composite_pieces.h"
#include "support/geom_compare.h"
#include "support/test_curves.h"

namespace {

constexpr double kPi = 3.141592653589793;

using zyge_test::expectNear;

using namespace zyge_test::composite;  // listOf, segParams, Seg, Arc

// Segment (0,0)-(2,0), quarter circle about (2,1) from -pi/2 to 0, segment
// (3,1)-(3,4), all tangent at their joints, then the parabola (u, u^2)
// moved to start at (3,4) (a corner there). Scaled by k and shifted.
struct Chain {
  Chain(double k, const ZyGeVector3d& shift) {
    ZyGeMatrix3d m, scale;
    scale.setToScaling(k);
    m.setToTranslation(shift);
    m = m * scale;
    a = new Seg(m * ZyGePoint3d(0, 0, 0), m * ZyGePoint3d(2, 0, 0));
    arc = new Arc(m * ZyGePoint3d(2, 1, 0), k, -kPi / 2, 0.0);
    b = new Seg(m * ZyGePoint3d(3, 1, 0), m * ZyGePoint3d(3, 4, 0));
    par = new TestParabola();
    ZyGeMatrix3d move;
    move.setToTranslation(ZyGeVector3d(5, 0, 0));
    par->transformBy(m * move);
    c = new ZyGeImpCompositeCurve3d(listOf({a, arc, b, par}), true);
    for (ZyGeImpCurve3d* p : pieces()) static_cast<void>(p->deleteIfNotUsed());
  }
  ~Chain() { delete c; }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  std::vector<ZyGeImpCurve3d*> pieces() const { return {a, arc, b, par}; }

  Seg* a;
  Arc* arc;
  Seg* b;
  TestParabola* par;
  ZyGeImpCompositeCurve3d* c;
};

struct Placement {
  double k;
  ZyGeVector3d shift;
};
const Placement kPlacements[] = {
    {1.0, ZyGeVector3d(0, 0, 0)},
    {1.0, ZyGeVector3d(12.0, -7.0, 2.5)},
    {40.0, ZyGeVector3d(-300.0, 125.0, 0.0)},
    {0.01, ZyGeVector3d(0.3, 0.2, 0.1)},
};

// ---------------------------------------------------------------------------
// Points and derivatives

// Both evaluation roads give the piece's point at the mapped parameter and
// its derivatives times s and s^2. Would catch unscaled derivatives, a
// scale applied to the point, or the cursor road disagreeing with evalPoint.
TEST(CompositeEval, EvaluationIsThePiecesAtTheMappedParameter) {
  for (const Placement& pl : kPlacements) {
    Chain ch(pl.k, pl.shift);
    const std::vector<double> p = segParams(*ch.c);
    const std::vector<ZyGeImpCurve3d*> pieces = ch.pieces();
    ZyGeImpPointOnCurve3d cursor(*ch.c, true);
    const double tol = 1e-12 * (1.0 + pl.k + pl.shift.length());
    for (int m = 0; m <= 300; ++m) {
      const double t = p[4] * m / 300.0;
      int i = 0;
      while (i < 3 && t > p[i + 1]) ++i;
      ZyGeImpInterval own;
      pieces[i]->getInterval(own, false, false);
      const double s = (own.upperBound() - own.lowerBound()) / (p[i + 1] - p[i]);
      const double u = own.lowerBound() + (t - p[i]) * s;
      ZyArray<ZyGeVector3d> expected;
      const ZyGePoint3d q = pieces[i]->evalPoint(u, 2, expected);

      ZyArray<ZyGeVector3d> d;
      expectNear(ch.c->evalPoint(t, 2, d), q, tol, "evalPoint");
      ASSERT_EQ(d.length(), 2);
      expectNear(d[0], expected[0] * s, tol / pl.k, "first derivative");
      expectNear(d[1], expected[1] * (s * s), tol / (pl.k * pl.k), "second derivative");
      expectNear(ch.c->evalPoint(t), q, tol, "evalPoint without derivatives");

      expectNear(cursor.point(t), q, tol, "cursor point");
      expectNear(cursor.deriv(1), expected[0] * s, tol / pl.k, "cursor first derivative");
      expectNear(cursor.deriv(2), expected[1] * (s * s), tol / (pl.k * pl.k), "cursor second");
    }
  }
}

// Global 1 is the segment at 0.5 with its derivative halved to unit length;
// 2 + pi/4 is the arc at the middle of its range.
TEST(CompositeEval, SegmentAndQuarterCircle) {
  Chain ch(1.0, ZyGeVector3d(0, 0, 0));
  ZyArray<ZyGeVector3d> d;
  expectNear(ch.c->evalPoint(1.0, 1, d), ZyGePoint3d(1, 0, 0), 1e-15);
  expectNear(d[0], ZyGeVector3d(1, 0, 0), 1e-15);
  const double h = std::sqrt(0.5);
  expectNear(ch.c->evalPoint(2.0 + kPi / 4, 2, d), ZyGePoint3d(2 + h, 1 - h, 0), 1e-14);
  expectNear(d[0], ZyGeVector3d(h, h, 0), 1e-14);
  expectNear(d[1], ZyGeVector3d(-h, h, 0), 1e-14);  // curvature 1 towards the centre
}

// Along the arc-length parameter a G1 chain is C1: the one-sided points and
// first derivatives agree at each joint, and the joint parameter itself
// gives the end of the lower piece. Would catch a scale taken from the
// wrong piece on either side of a joint.
TEST(CompositeEval, JointsAreContinuous) {
  for (const Placement& pl : kPlacements) {
    Chain ch(pl.k, pl.shift);
    const std::vector<double> p = segParams(*ch.c);
    const double tol = 1e-9 * (1.0 + pl.k + pl.shift.length());
    for (int j = 1; j <= 2; ++j) {
      ZyArray<ZyGeVector3d> left, right;
      const ZyGePoint3d l = ch.c->evalPointOnLeft(p[j], 1, left);
      const ZyGePoint3d r = ch.c->evalPointOnRight(p[j], 1, right);
      expectNear(l, r, tol, "point");
      expectNear(left[0], right[0], 1e-9, "unit tangent");
      EXPECT_NEAR(left[0].length(), 1.0, 1e-12);
      ZyGePoint3d lowerEnd;
      ASSERT_TRUE(ch.pieces()[j - 1]->hasEndPoint(lowerEnd));
      expectNear(ch.c->evalPoint(p[j]), lowerEnd, tol, "joint parameter");
    }
    // The corner before the parabola: points meet, tangents do not.
    ZyArray<ZyGeVector3d> left, right;
    expectNear(ch.c->evalPointOnLeft(p[3], 1, left), ch.c->evalPointOnRight(p[3], 1, right), tol);
    EXPECT_GT((left[0].normal() - right[0].normal()).length(), 0.1);
  }
}

// A point stored from outside at another parameter must not get the
// derivatives of the earlier evaluation; a second derivative after a point
// comes from the same cursor. Would catch a cache that answers derivatives
// for a stale parameter.
TEST(CompositeEval, CursorDerivativesFollowTheRecordsParameter) {
  Chain ch(1.0, ZyGeVector3d(0, 0, 0));
  const std::vector<double> p = segParams(*ch.c);
  ZyGeImpPointOnCurve3d cursor(*ch.c, true);
  static_cast<void>(cursor.point(1.0));  // on the first segment
  expectNear(cursor.deriv(2), ZyGeVector3d(0, 0, 0), 1e-15);
  const double t = 2.0 + kPi / 4;
  cursor.setPoint(t, ch.c->evalPoint(t));  // on the arc, set from outside
  const double h = std::sqrt(0.5);
  expectNear(cursor.deriv(1), ZyGeVector3d(h, h, 0), 1e-14);
  expectNear(cursor.deriv(2), ZyGeVector3d(-h, h, 0), 1e-14);
  expectNear(cursor.point(), ZyGePoint3d(2 + h, 1 - h, 0), 1e-14);
  // A jump to another piece and back reuses the pieces' own cursors.
  expectNear(cursor.point(p[3] + 0.5 * (p[4] - p[3])), ch.c->evalPoint(p[3] + 0.5 * (p[4] - p[3])),
             1e-14);
  expectNear(cursor.point(1.5), ZyGePoint3d(1.5, 0, 0), 1e-15);
}

// A transformed cursor applies its transformation to points and
// derivatives of the pieces.
TEST(CompositeEval, TransformedCursor) {
  Chain ch(1.0, ZyGeVector3d(1, 2, 3));
  ZyGeMatrix3d m;
  m.setToRotation(0.9, ZyGeVector3d(1, 1, 0), ZyGePoint3d(0, 0, 1));
  ZyGeImpPointOnCurve3d cursor(*ch.c, true);
  cursor.transformBy(m);
  for (double t : {0.3, 2.5, 4.0, 6.2, 8.0}) {
    ZyArray<ZyGeVector3d> d;
    const ZyGePoint3d q = ch.c->evalPoint(t, 1, d);
    expectNear(cursor.point(t), m * q, 1e-12);
    expectNear(cursor.deriv(1), m * d[0], 1e-12);
  }
}

// ---------------------------------------------------------------------------
// Nearest points

std::vector<ZyGePoint3d> denseSamples(const ZyGeImpCompositeCurve3d& c, double from, double to) {
  std::vector<ZyGePoint3d> pts;
  const int n = 20000;
  for (int m = 0; m <= n; ++m) pts.push_back(c.evalPoint(from + (to - from) * m / n));
  return pts;
}

double nearestSample(const std::vector<ZyGePoint3d>& pts, const ZyGePoint3d& q) {
  double best = std::numeric_limits<double>::infinity();
  for (const ZyGePoint3d& s : pts) best = std::min(best, s.distanceTo(q));
  return best;
}

// Distance from q to the segment s0-s1, in closed form.
double segmentDistance(const ZyGePoint3d& s0, const ZyGePoint3d& s1, const ZyGePoint3d& q) {
  const ZyGeVector3d d = s1 - s0;
  double t = (q - s0).dotProduct(d) / d.dotProduct(d);
  t = std::max(0.0, std::min(1.0, t));
  return (s0 + d * t).distanceTo(q);
}

// The answer lies on the composite at its parameter and is no farther than
// the nearest of 20001 samples. Would catch a piece skipped, the best piece
// mismatched with its parameter, or a local parameter returned unmapped.
TEST(CompositeEval, ClosestPointAgainstDenseSampling) {
  for (const Placement& pl : {kPlacements[0], kPlacements[2]}) {
    Chain ch(pl.k, pl.shift);
    const std::vector<double> p = segParams(*ch.c);
    const double tol = 1e-9 * (1.0 + pl.k + pl.shift.length());
    const std::vector<ZyGePoint3d> samples = denseSamples(*ch.c, p[0], p[4]);
    for (double x = -1.0; x <= 5.0; x += 0.75) {
      for (double y = -1.0; y <= 9.0; y += 1.25) {
        const ZyGePoint3d q = ZyGePoint3d(x * pl.k, y * pl.k, 0.3 * pl.k) + pl.shift;
        double param = -1.0;
        const ZyGePoint3d c = ch.c->closestPointTo(q, param, ZyGeContext::gTol);
        EXPECT_GE(param, p[0] - 1e-12);
        EXPECT_LE(param, p[4] + 1e-12);
        expectNear(ch.c->evalPoint(param), c, tol, "on the curve at its parameter");
        EXPECT_LE(c.distanceTo(q), nearestSample(samples, q) + tol) << "query " << x << ", " << y;
        // The cursor form gives the same, on the composite.
        ZyGeImpPointOnCurve3d cursor(*ch.a, true);
        ch.c->getClosestPointTo(q, cursor, ZyGeContext::gTol);
        EXPECT_EQ(cursor.curve(), ch.c);
        EXPECT_EQ(cursor.parameter(), param);
        expectNear(cursor.point(), c, 0.0);
        EXPECT_NEAR(ch.c->paramOf(c, ZyGeContext::gTol), param, 1e-9 * pl.k);
      }
    }
  }
}

// Two pieces equally near: the earlier wins.
TEST(CompositeEval, TiesKeepTheEarlierPiece) {
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  Seg b(ZyGePoint3d(0, 2, 0), ZyGePoint3d(1, 2, 0));
  ZyGeImpCompositeCurve3d c(listOf({&a, &b}), true);
  double param = -1.0;
  expectNear(c.closestPointTo(ZyGePoint3d(0.5, 1, 0), param, ZyGeContext::gTol),
             ZyGePoint3d(0.5, 0, 0), 1e-12);
  EXPECT_NEAR(param, 0.5, 1e-12);
}

// A composite narrowed to part of its chain answers from that part only.
// Would catch pieces queried over their whole range.
TEST(CompositeEval, NarrowedCompositeAnswersWithinItsInterval) {
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  Seg b(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 1, 0));
  Seg d(ZyGePoint3d(1, 1, 0), ZyGePoint3d(3, 1, 0));
  ZyGeImpCompositeCurve3d c(listOf({&a, &b, &d}), true);
  c.setInterval(ZyGeImpInterval(0.5, 1.5, 1e-12), false);
  double param = -1.0;
  expectNear(c.closestPointTo(ZyGePoint3d(-1, 0, 0), param, ZyGeContext::gTol),
             ZyGePoint3d(0.5, 0, 0), 1e-12);
  EXPECT_NEAR(param, 0.5, 1e-12);
  expectNear(c.closestPointTo(ZyGePoint3d(2.5, 1.2, 0), param, ZyGeContext::gTol),
             ZyGePoint3d(1, 0.5, 0), 1e-12);
  EXPECT_NEAR(param, 1.5, 1e-12);
  expectNear(c.closestPointTo(ZyGePoint3d(1.2, 0.25, 0), param, ZyGeContext::gTol),
             ZyGePoint3d(1, 0.25, 0), 1e-12);
  EXPECT_NEAR(param, 1.25, 1e-12);
  double far = -1.0;
  EXPECT_TRUE(c.getFarthestPoint(ZyGeVector3d(1, 1, 0), far));
  EXPECT_NEAR(far, 1.5, 1e-9);
  // The whole chain again.
  c.setInterval();
  expectNear(c.closestPointTo(ZyGePoint3d(-1, 0, 0), param, ZyGeContext::gTol),
             ZyGePoint3d(0, 0, 0), 1e-12);
  EXPECT_TRUE(c.getFarthestPoint(ZyGeVector3d(1, 1, 0), far));
  EXPECT_NEAR(far, 4.0, 1e-9);
}

// Nearest points between the composite and a segment in another plane,
// checked against the composite sampled densely (the segment's distance in
// closed form). Would catch the two cursors' roles or parameters swapped.
TEST(CompositeEval, ClosestPointsToAnotherCurve) {
  Chain ch(1.0, ZyGeVector3d(0, 0, 0));
  const std::vector<double> p = segParams(*ch.c);
  struct Case {
    ZyGePoint3d s0, s1;
  };
  const Case cases[] = {
      {ZyGePoint3d(4, 0, 1), ZyGePoint3d(4, 3, 1)},
      {ZyGePoint3d(-1, -2, 0.5), ZyGePoint3d(1.5, -1, 0.5)},
      {ZyGePoint3d(2.2, 0.9, -1), ZyGePoint3d(2.2, 0.9, 1)},  // through the arc's disc
  };
  for (const Case& k : cases) {
    Seg other(k.s0, k.s1);
    ZyGeImpPointOnCurve3d onThis(*ch.a, true), onOther(other, true);
    ch.c->getClosestPointTo(other, onThis, onOther, ZyGeContext::gTol);
    EXPECT_EQ(onThis.curve(), ch.c);
    EXPECT_EQ(onOther.curve(), &other);
    const ZyGePoint3d a = onThis.point(), b = onOther.point();
    expectNear(ch.c->evalPoint(onThis.parameter()), a, 1e-9, "on the composite");
    expectNear(other.evalPoint(onOther.parameter()), b, 1e-9, "on the other");
    double best = std::numeric_limits<double>::infinity();
    for (const ZyGePoint3d& q : denseSamples(*ch.c, p[0], p[4])) {
      best = std::min(best, segmentDistance(k.s0, k.s1, q));
    }
    EXPECT_LE(a.distanceTo(b), best + 1e-7);
    // The handle-side form reads the same pair.
    ZyGePoint3d onOtherPoint;
    expectNear(ch.c->closestPointTo(other, onOtherPoint, ZyGeContext::gTol), a, 1e-9);
  }
}

// The farthest point along a direction, against dense samples. Would catch
// a comparison of local parameters instead of reach, or the wrong piece's map.
TEST(CompositeEval, FarthestPointAgainstDenseSampling) {
  Chain ch(1.0, ZyGeVector3d(3, -2, 0));
  const std::vector<double> p = segParams(*ch.c);
  for (const ZyGeVector3d& dir :
       {ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, -1, 0), ZyGeVector3d(1, 1, 0),
        ZyGeVector3d(-1, 0.2, 0), ZyGeVector3d(0.3, -1, 0)}) {
    double param = -1.0;
    EXPECT_TRUE(ch.c->getFarthestPoint(dir, param));
    const double reach = (ch.c->evalPoint(param) - ZyGePoint3d::kOrigin).dotProduct(dir);
    double best = -std::numeric_limits<double>::infinity();
    for (int m = 0; m <= 20000; ++m) {
      best = std::max(best,
                      (ch.c->evalPoint(p[4] * m / 20000.0) - ZyGePoint3d::kOrigin).dotProduct(dir));
    }
    EXPECT_GE(reach, best - 1e-9) << dir.x << ", " << dir.y;
  }
}

}  // namespace

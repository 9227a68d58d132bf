// Elliptical arcs: plane, line and circle intersections and the records
// with crossing configurations, each case in both argument orders and
// checked by kind of result (point, tangent, none); every point lies on
// both entities. Random pairs are counted against a quadratic solved here.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/geom_compare.h"
#include "support/similarity_frames.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_planar.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// With kNone the expected count is 0, so the per-point loop of checkBothOrders does not run and no
// configuration is tested. kPoints stands for true crossings, even where there is just one.
enum Kind { kNone, kPoints, kTangent };

// Reference normal for the intersectWith and intersectSelf calls. It stays on world z while the
// frames of the table tests move the curves, so checkBothOrders asks which class a configuration
// belongs to and leaves exact values to the tests in the plain frame.
const ZyGeVector3d kUp(0, 0, 1);

// Parameters of one point: equal, or a whole turn apart on a closed arc.
::testing::AssertionResult sameParam(double x, double y) {
  // Values 0 and 2π name the same seam point of a full circle: d is 6.283…, its distance from
  // kTwoPi is 0, and the pair is accepted. Two turns apart (d = 4π) is refused.
  const double d = std::fabs(x - y);
  if (d < 1e-9 || std::fabs(d - kTwoPi) < 1e-9) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << x << " vs " << y;
}

// Tangent means the curve comes in and goes out on the same side of its partner; a crossing
// changes sides. Any other configuration fails both predicates, so an unexpected value shows up as
// a failure for either kind.
bool isTangentConfig(int c) { return c == ZyGe::kXInLeftOutLeft || c == ZyGe::kXInRightOutRight; }
bool isCrossingConfig(int c) { return c == ZyGe::kXInLeftOutRight || c == ZyGe::kXInRightOutLeft; }

// The record of a.intersectWith(b) and of b.intersectWith(a): the same
// points, parameters and configurations with the roles exchanged, each
// point on both curves at its parameters, of the expected kind and count.
void checkBothOrders(const ZyGeImpCurve3d& a, const ZyGeImpCurve3d& b, int count, Kind kind,
                     const char* what, const std::vector<ZyGePoint3d>& expected = {}) {
  // The context tolerance is taken unscaled in each frame, unlike the plane table, which scales
  // its own by f.k.
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeCurveIntData ab, ba;
  const bool fab = a.intersectWith(b, kUp, ab, tol);
  const bool fba = b.intersectWith(a, kUp, ba, tol);
  // The return value has to agree with the count: true exactly when points are expected, in both
  // orders.
  EXPECT_EQ(fab, count > 0) << what;
  EXPECT_EQ(fba, count > 0) << what;
  // ASSERT leaves only this helper, so the loops below do not index past the end of a record, and
  // the calling test goes on with its next pair.
  ASSERT_EQ(ab.numIntPoints(), count) << what;
  ASSERT_EQ(ba.numIntPoints(), count) << what;
  for (int i = 0; i < count; ++i) {
    const ZyGePoint3d p = ab.intPnt(i);
    double s = 0, t = 0;
    int c1 = 0, c2 = 0;
    ab.getIntParams(i, s, t);
    ab.getIntConfigs(i, c1, c2);
    // The first parameter of a record belongs to the curve the call was made on and the second to
    // its argument. In ab that makes s a parameter of a and t one of b.
    EXPECT_TRUE(zyge_test::near(a.evalPoint(s), p, 1e-9)) << what;
    EXPECT_TRUE(zyge_test::near(b.evalPoint(t), p, 1e-9)) << what;
    EXPECT_TRUE(a.isOn(p, tol)) << what;
    EXPECT_TRUE(b.isOn(p, tol)) << what;
    // A lone point may still be a crossing, such as a line piercing the circle's plane on the
    // curve, so the caller states the kind and it is not deduced from the count.
    if (kind == kTangent) {
      EXPECT_TRUE(isTangentConfig(c1) && isTangentConfig(c2)) << what << " " << c1 << " " << c2;
    } else {
      EXPECT_TRUE(isCrossingConfig(c1) && isCrossingConfig(c2)) << what << " " << c1 << " " << c2;
      // At a crossing the two curves see each other from opposite sides: if a passes from left to
      // right of b, then b passes from right to left of a. Equal values would mean that one of
      // them was worked out against the wrong curve.
      EXPECT_NE(c1, c2) << what;
    }
    // The same intersection in the other order, with the roles exchanged.
    bool matched = false;
    // Points are paired by position, not by index, since the two orders may list them differently.
    for (int j = 0; j < count; ++j) {
      if (!ba.intPnt(j).isEqualTo(p, tol)) continue;
      double s2 = 0, t2 = 0;
      int d1 = 0, d2 = 0;
      ba.getIntParams(j, s2, t2);
      ba.getIntConfigs(j, d1, d2);
      // In ba the first parameter belongs to b, hence s2 against t and t2 against s. sameParam is
      // needed because a point at the seam of a closed arc may be given at either end of the
      // range.
      EXPECT_TRUE(sameParam(s2, t)) << what;
      EXPECT_TRUE(sameParam(t2, s)) << what;
      // Exchanged configurations are compared for crossings only; for a tangency the class was
      // tested on ab above.
      if (kind != kTangent) {
        EXPECT_EQ(d1, c2) << what;
        EXPECT_EQ(d2, c1) << what;
      }
      matched = true;
    }
    EXPECT_TRUE(matched) << what;
  }
  // Expected points may come in any order, and an empty list skips this step. Searching ab is
  // enough, because the loop above has already matched its points with those of ba.
  for (const ZyGePoint3d& e : expected) {
    bool found = false;
    for (int i = 0; i < count; ++i) found = found || ab.intPnt(i).isEqualTo(e, ZyGeTol());
    EXPECT_TRUE(found) << what << " misses (" << e.x << ", " << e.y << ", " << e.z << ")";
  }
}

ZyGeImpEllipArc3d circle(const ZyGePoint3d& c, const ZyGeVector3d& n, double r) {
  return ZyGeImpEllipArc3d(c, n, r);
}

// ---------------------------------------------------------------------------
// Planes

TEST(ArcPlaneIntersection, Table) {
  struct Case {
    const char* what;
    ZyGePoint3d o;
    ZyGeVector3d n;
    int count;
    bool tangent;
    // A value of -1 means the number of extra points is left unchecked.
    int extras;
  };
  // The plane lies 1e-12 inside the rim, which is within the tolerance of 1e-10, so the result is
  // one touching point. The real crossings lie at y = ±sqrt(1 - x²), about ±1.4e-6, far enough
  // from it to be returned as two extras.
  const double x = 1.0 - 1e-12;
  const Case cases[] = {
      {"x = 0", {0, 0, 0}, {1, 0, 0}, 2, false, 0},
      // Touching: the crossings a rounding step inside may come as extras.
      {"touching x = 1", {1, 0, 0}, {1, 0, 0}, 1, true, -1},
      {"x = 1 - 1e-12", {x, 0, 0}, {1, 0, 0}, 1, true, 2},
      {"x = 1.5", {1.5, 0, 0}, {1, 0, 0}, 0, true, 0},
      {"coplanar", {0, 0, 0}, {0, 0, 1}, 0, false, 0},
  };
  for (const TestFrame& f : similarityFrames()) {
    for (const Case& c : cases) {
      ZyGeImpEllipArc3d arc;
      arc.transformBy(f.m);
      ZyGeImpPlanarEnt plane(f.map(c.o), f.map(c.n));
      // Outputs start at values the checks would reject: -1 for the counts and, below, the
      // opposite of the expected tangent flag. A call that leaves them unset is then noticed.
      int count = -1, extras = -1;
      ZyGePoint3d p1, p2, e1, e2;
      bool tangent = !c.tangent;
      ZyGeTol tol;
      // Scaling the tolerance with the frame keeps the near-touching row the same case at any
      // size: the depth becomes 1e-12·k against a tolerance of 1e-10·k.
      tol.pointTol = 1e-10 * f.k;
      const bool found = arc.intersectWithPlane(plane, count, p1, p2, extras, e1, e2, tangent, tol);
      EXPECT_EQ(found, c.count > 0) << f.name << " " << c.what;
      EXPECT_EQ(count, c.count) << f.name << " " << c.what;
      // The flag is compared on a hit and also on the clean miss at x = 1.5, where it must be true
      // with no point. The coplanar row is the one left out.
      if (c.count > 0 || c.tangent) {
        EXPECT_EQ(tangent, c.tangent) << f.name << " " << c.what;
      }
      if (c.extras >= 0) {
        EXPECT_EQ(extras, c.extras) << f.name << " " << c.what;
      }
      const ZyGePoint3d pts[2] = {p1, p2};
      for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(arc.isOn(pts[i], tol)) << c.what;
        EXPECT_TRUE(plane.isOn(pts[i], tol)) << c.what;
        // A reported point is at distance 0 from both.
        EXPECT_LE(arc.closestPointTo(pts[i], tol).distanceTo(pts[i]), tol.pointTol) << c.what;
      }
      // The other order: the plane's arc intersection.
      int count2 = -1;
      ZyGePoint3d q1, q2;
      EXPECT_EQ(plane.intersectWith(arc, count2, q1, q2, tol), c.count > 0) << c.what;
      EXPECT_EQ(count2, c.count) << c.what;
      // Comparing first with first also fixes the order. For x = 0 the two points are a diameter
      // apart, so an exchanged pair would fail by far.
      if (c.count >= 1) {
        EXPECT_TRUE(zyge_test::near(q1, p1, 1e-12 * f.k)) << c.what;
      }
    }
  }
  // The exact values of the identity frame.
  ZyGeImpEllipArc3d arc;
  int count = 0, extras = 0;
  ZyGePoint3d p1, p2, e1, e2;
  bool tangent = true;
  ASSERT_TRUE(arc.intersectWithPlane(ZyGeImpPlanarEnt(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0)),
                                     count, p1, p2, extras, e1, e2, tangent, ZyGeContext::gTol));
  // This pins the order as well as the values: the point with negative y comes first here, while
  // the extras below start with positive y.
  EXPECT_TRUE(zyge_test::near(p1, ZyGePoint3d(0, -1, 0), 1e-15));
  EXPECT_TRUE(zyge_test::near(p2, ZyGePoint3d(0, 1, 0), 1e-15));
  ASSERT_TRUE(arc.intersectWithPlane(ZyGeImpPlanarEnt(ZyGePoint3d(x, 0, 0), ZyGeVector3d(1, 0, 0)),
                                     count, p1, p2, extras, e1, e2, tangent, ZyGeContext::gTol));
  // The touching point is the arc's own (1, 0, 0), which is 1e-12 off the plane; a crossing on the
  // plane would miss it by about 1.4e-6 and fail the 1e-15 bound.
  EXPECT_TRUE(zyge_test::near(p1, ZyGePoint3d(1, 0, 0), 1e-15));
  const double y = std::sqrt(1.0 - x * x);
  EXPECT_TRUE(zyge_test::near(e1, ZyGePoint3d(x, y, 0), 1e-15));
  EXPECT_TRUE(zyge_test::near(e2, ZyGePoint3d(x, -y, 0), 1e-15));
}

// ---------------------------------------------------------------------------
// Lines

TEST(ArcLineIntersection, TableBothOrders) {
  // Half the chord that y = 0.5 cuts from the unit circle: sqrt(1 - 0.25), about 0.866.
  const double h = std::sqrt(0.75);
  for (const TestFrame& f : similarityFrames()) {
    ZyGeImpEllipArc3d arc;
    arc.transformBy(f.m);
    // Point and direction go through the same frame as the arc. The two false flags leave the line
    // open at both ends, where the segment below passes true.
    const auto line = [&](const ZyGePoint3d& p, const ZyGeVector3d& d) {
      return ZyGeImpLinearEnt3d(f.map(p), f.map(d), false, false);
    };
    checkBothOrders(arc, line({0, 0.5, 0}, {1, 0, 0}), 2, kPoints, "secant",
                    {f.map(ZyGePoint3d(-h, 0.5, 0)), f.map(ZyGePoint3d(h, 0.5, 0))});
    // The segment covers x from 0 to 2, so the crossing at x = 0.866 stays and the one at -0.866
    // is cut off by its start.
    const ZyGeImpLinearEnt3d segment(f.map(ZyGePoint3d(0, 0.5, 0)), f.map(ZyGePoint3d(2, 0.5, 0)),
                                     true, true);
    checkBothOrders(arc, segment, 1, kPoints, "segment", {f.map(ZyGePoint3d(h, 0.5, 0))});
    // The line meets the plane of the circle at the centre, one radius away from the curve, so
    // hitting the plane alone must not count.
    checkBothOrders(arc, line({0, 0, 0}, {0, 0, 1}), 0, kNone, "axis through the centre");
    // The same direction moved to x = 1 pierces the plane on the curve itself. That is a single
    // point, yet a crossing and not a tangency.
    checkBothOrders(arc, line({1, 0, 0}, {0, 0, 1}), 1, kPoints, "axis direction off the centre",
                    {f.map(ZyGePoint3d(1, 0, 0))});
    checkBothOrders(arc, line({0, 1, 0}, {1, 0, 0}), 1, kTangent, "tangent",
                    {f.map(ZyGePoint3d(0, 1, 0))});
    checkBothOrders(arc, line({0, 1.5, 0}, {1, 0, 0}), 0, kNone, "miss");
    // Seen from above this line runs through the centre, but it stays at z = 1, parallel to the
    // arc's plane.
    checkBothOrders(arc, line({0, 0, 1}, {1, 0, 0}), 0, kNone, "above the plane");
    ZyGeImpEllipArc3d half;
    half.setAngles(0.0, kPi, false);
    half.transformBy(f.m);
    // The full circle would be cut at (±0.866, -0.5); both points lie in the lower half, which the
    // range 0 to π leaves out.
    checkBothOrders(half, line({0, -0.5, 0}, {1, 0, 0}), 0, kNone, "secant beside the arc");
    // Along y = 0 the hits fall exactly on angles 0 and π, so the ends of the arc's range have to
    // count as part of it.
    checkBothOrders(half, line({0, 0, 0}, {1, 0, 0}), 2, kPoints, "through both ends");
  }
}

// The configurations of the closed form, and the caller's order for a line
// first (the line defers to the arc).
TEST(ArcLineIntersection, Configurations) {
  const ZyGeImpEllipArc3d arc;
  const ZyGeTol& tol = ZyGeContext::gTol;
  // One row is a line and one of its meeting points. The point "at" picks the entry to examine,
  // since a line through the centre yields two, and the last two rows use the same line for that
  // reason.
  struct Case {
    ZyGePoint3d p;
    ZyGeVector3d d;
    ZyGePoint3d at;
    int arcConfig, lineConfig;
  };
  // Reversing the line at (0, 1, 0) changes the arc's value from 32 to 16, as the arc is now on
  // the line's other side; the line's value stays 32 because it still runs outside the
  // counterclockwise circle. On the x axis the line leaves the circle at (1, 0, 0) and enters at
  // (-1, 0, 0), so 8 and 4 change places.
  const Case cases[] = {
      {{0, 1, 0}, {1, 0, 0}, {0, 1, 0}, 32, 32},
      {{0, 1, 0}, {-1, 0, 0}, {0, 1, 0}, 16, 32},
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, 8, 4},
      {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, 4, 8},
  };
  for (const Case& c : cases) {
    const ZyGeImpLinearEnt3d line(c.p, c.d, false, false);
    ZyGeCurveIntData r1, r2;
    arc.intersectWith(line, kUp, r1, tol);
    line.intersectWith(arc, kUp, r2, tol);
    bool seen = false;
    for (int i = 0; i < r1.numIntPoints(); ++i) {
      if (!r1.intPnt(i).isEqualTo(c.at, tol)) continue;
      int a = 0, b = 0;
      r1.getIntConfigs(i, a, b);
      EXPECT_EQ(a, c.arcConfig);
      EXPECT_EQ(b, c.lineConfig);
      double s = 0, t = 0;
      r1.getIntParams(i, s, t);
      for (int j = 0; j < r2.numIntPoints(); ++j) {
        if (!r2.intPnt(j).isEqualTo(c.at, tol)) continue;
        int a2 = 0, b2 = 0;
        double s2 = 0, t2 = 0;
        r2.getIntConfigs(j, a2, b2);
        r2.getIntParams(j, s2, t2);
        EXPECT_EQ(a2, c.lineConfig);  // line first
        EXPECT_EQ(b2, c.arcConfig);
        // Exact equality is meant: the line-first call must give the very parameters of the
        // arc-first one, only exchanged.
        EXPECT_EQ(s2, t);
        EXPECT_EQ(t2, s);
        seen = true;
      }
    }
    // Fails when either record lacks the point; without it the loops could pass by comparing
    // nothing.
    EXPECT_TRUE(seen) << c.at.x << " " << c.at.y;
  }
}

// Random circles in a plane against random segments: the count is that of
// the roots of |P0 + s·D - C|² = R² with s in [0, 1].
TEST(ArcLineIntersection, RandomCountsMatchTheQuadratic) {
  // The fixed seed makes a failing index i repeatable with the same standard library.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  int checked = 0;
  for (int i = 0; i < 2000; ++i) {
    const ZyGePoint3d c(u(rng), u(rng), 0.0);
    const double r = 0.3 + std::fabs(u(rng));
    const ZyGePoint3d p0(u(rng), u(rng), 0.0), p1(u(rng), u(rng), 0.0);
    const ZyGeVector3d d = p1 - p0;
    const ZyGeVector3d w = p0 - c;
    // Coefficients of A·s² + B·s + C = 0 from |w + s·d|² = r². With w = (-2, 0), d = (4, 0) and r
    // = 1 they are 16, -16 and 3, disc is 64 and the roots are 0.25 and 0.75: both within the
    // segment, so two points.
    const double A = d.dotProduct(d), B = 2.0 * w.dotProduct(d), C = w.dotProduct(w) - r * r;
    // This equals 4·A·(r² - h²), h being the distance of the centre from the segment's line. The
    // filter below compares it with A·r² so that the margin around tangency is relative and does
    // not depend on segment length or radius.
    const double disc = B * B - 4.0 * A * C;
    // Keep away from tangency and from the segment's ends, where the count
    // depends on the tolerance.
    if (std::fabs(disc) < 1e-6 * A * r * r) continue;
    int expected = 0;
    if (disc > 0.0) {
      const double sq = std::sqrt(disc);
      bool nearEnd = false;
      for (const double s : {(-B - sq) / (2.0 * A), (-B + sq) / (2.0 * A)}) {
        // The parameter s runs from 0 at p0 to 1 at p1. A root within 1e-6 of either end drops the
        // whole sample, even if the other root is clear, because the expected total would be in
        // doubt.
        if (std::fabs(s) < 1e-6 || std::fabs(s - 1.0) < 1e-6) nearEnd = true;
        if (s >= 0.0 && s <= 1.0) ++expected;
      }
      if (nearEnd) continue;
    }
    const ZyGeImpEllipArc3d arc(c, ZyGeVector3d(0, 0, 1), r);
    const ZyGeImpLinearEnt3d seg(p0, p1, true, true);
    ZyGeCurveIntData rec;
    arc.intersectWith(seg, kUp, rec, ZyGeContext::gTol);
    EXPECT_EQ(rec.numIntPoints(), expected) << i;
    ++checked;
  }
  // Guards the filters: if they threw away too many samples, the loop would pass while testing
  // little.
  EXPECT_GT(checked, 1500);
}

// ---------------------------------------------------------------------------
// Circles

TEST(ArcArcIntersection, TableBothOrders) {
  const double h = std::sqrt(0.75);
  for (const TestFrame& f : similarityFrames()) {
    // The circle is built in plain coordinates and then moved, so the expected points can be
    // written in plain coordinates too and sent through f.map.
    const auto circ = [&](const ZyGePoint3d& c, const ZyGeVector3d& n, double r) {
      ZyGeImpEllipArc3d a = circle(c, n, r);
      a.transformBy(f.m);
      return a;
    };
    const ZyGeImpEllipArc3d unit = circ({0, 0, 0}, {0, 0, 1}, 1.0);
    // Equal radii with centres 1 apart meet halfway, at x = 0.5 and y = ±sqrt(1 - 0.25).
    checkBothOrders(unit, circ({1, 0, 0}, {0, 0, 1}, 1.0), 2, kPoints, "crossing",
                    {f.map(ZyGePoint3d(0.5, h, 0)), f.map(ZyGePoint3d(0.5, -h, 0))});
    // The centre distance 2 equals the sum of the radii; in the next pair the distance 0.5 equals
    // their difference, 1 - 0.5, and the small circle touches from within.
    checkBothOrders(unit, circ({2, 0, 0}, {0, 0, 1}, 1.0), 1, kTangent, "tangent outside",
                    {f.map(ZyGePoint3d(1, 0, 0))});
    checkBothOrders(unit, circ({0.5, 0, 0}, {0, 0, 1}, 0.5), 1, kTangent, "tangent inside",
                    {f.map(ZyGePoint3d(1, 0, 0))});
    // The planes z = 0 and y = 0 share the x axis, and both circles reach it at x = ±1.
    checkBothOrders(unit, circ({0, 0, 0}, {0, 1, 0}, 1.0), 2, kPoints, "XY and XZ concentric",
                    {f.map(ZyGePoint3d(1, 0, 0)), f.map(ZyGePoint3d(-1, 0, 0))});
    checkBothOrders(unit, circ({0, 0, 0}, {0, 0, 1}, 2.0), 0, kNone, "radii 1 and 2");
    checkBothOrders(unit, circ({3, 0, 0}, {0, 0, 1}, 1.0), 0, kNone, "apart");
    // The radical plane is the XY plane itself: cut the other circle.
    checkBothOrders(unit, circ({0, 0, 0.5}, {0, 1, 0}, std::sqrt(1.25)), 2, kPoints,
                    "radical-plane pair",
                    {f.map(ZyGePoint3d(1, 0, 0)), f.map(ZyGePoint3d(-1, 0, 0))});
    // This upright circle comes down to z = 0 only at the origin, well inside the unit circle, so
    // touching its plane is not a hit. The pair above, with radius² 1.25, reaches z = 0 at x = ±1,
    // since 1.25 - 0.25 = 1.
    checkBothOrders(unit, circ({0, 0, 0.5}, {0, 1, 0}, 0.5), 0, kNone, "tilted circle above");
  }
}

// Random coplanar circles: the count follows from the centre distance.
TEST(ArcArcIntersection, RandomCountsMatchTheCentreDistance) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int i = 0; i < 2000; ++i) {
    const ZyGePoint3d c1(u(rng), u(rng), 0.0), c2(u(rng), u(rng), 0.0);
    const double r1 = 0.2 + std::fabs(u(rng)), r2 = 0.2 + std::fabs(u(rng));
    const double d = c1.distanceTo(c2);
    // Skips distances near outer tangency, near inner tangency and near a common centre, where the
    // count hangs on the tolerance.
    if (std::fabs(d - r1 - r2) < 1e-6 || std::fabs(d - std::fabs(r1 - r2)) < 1e-6 || d < 1e-6) {
      continue;
    }
    // Two points exactly when the distance lies between the difference and the sum of the radii.
    // For radii 2 and 1, d = 2 gives two, d = 0.5 (one inside the other) and d = 3.5 (apart) give
    // none.
    const int expected = d < r1 + r2 && d > std::fabs(r1 - r2) ? 2 : 0;
    const ZyGeImpEllipArc3d a(c1, ZyGeVector3d(0, 0, 1), r1), b(c2, ZyGeVector3d(0, 0, 1), r2);
    ZyGeCurveIntData rec;
    a.intersectWith(b, kUp, rec, ZyGeContext::gTol);
    EXPECT_EQ(rec.numIntPoints(), expected) << i;
  }
}

// A generic partner (a NURBS parabola) is answered in the caller's order.
TEST(ArcIntersection, NurbsPartnerComesBackArcFirst) {
  // Degree 2 over one knot span with three control points is a single parabola, y = 0.5 - x²/4.
  // Its top (0, 0.5) is inside the unit circle and its ends (±2, -0.5) are outside, which gives
  // one crossing on each side.
  const double knots[] = {0, 0, 0, 1, 1, 1};
  ZyArray<ZyGePoint3d> pts;
  pts.append(ZyGePoint3d(-2, -0.5, 0));
  pts.append(ZyGePoint3d(0, 1.5, 0));
  pts.append(ZyGePoint3d(2, -0.5, 0));
  const ZyGeImpNurbCurve3d nurb(2, ZyGeKnotVector(6, knots, 1e-9), pts, nullptr, false);
  const ZyGeImpEllipArc3d arc;
  ZyGeCurveIntData rec;
  ASSERT_TRUE(arc.intersectWith(nurb, kUp, rec, ZyGeContext::gTol));
  ASSERT_EQ(rec.numIntPoints(), 2);
  for (int i = 0; i < 2; ++i) {
    double s = 0, t = 0;
    rec.getIntParams(i, s, t);
    // Evaluating each curve at its own parameter shows that s really is the arc's; exchanged
    // parameters would land elsewhere.
    EXPECT_TRUE(zyge_test::near(arc.evalPoint(s), rec.intPnt(i), 1e-8));
    EXPECT_TRUE(zyge_test::near(nurb.evalPoint(t), rec.intPnt(i), 1e-8));
    EXPECT_FALSE(rec.orderReversed());
  }
}

// An arc winding 85,000 turns against a line: answered on one turn, in
// bounded time, with the two crossings.
TEST(ArcIntersection, ManyTurnArc) {
  ZyGeImpEllipArc3d arc;
  // The range is 540176 long, about 86,000 turns, and each turn passes both crossings. Listing a
  // point per pass would give some 172,000 entries where two are wanted.
  ASSERT_TRUE(arc.setInterval(ZyGeImpInterval(-16.0, 540160.0, 1e-12), false));
  const ZyGeImpLinearEnt3d line(ZyGePoint3d(0, 0.5, 0), ZyGeVector3d(1, 0, 0), false, false);
  ZyGeCurveIntData rec;
  ASSERT_TRUE(arc.intersectWith(line, kUp, rec, ZyGeContext::gTol));
  EXPECT_EQ(rec.numIntPoints(), 2);
  // Against a generic curve too.
  const double knots[] = {0, 0, 1, 1};
  ZyArray<ZyGePoint3d> pts;
  pts.append(ZyGePoint3d(-2, 0.5, 0));
  pts.append(ZyGePoint3d(2, 0.5, 0));
  const ZyGeImpNurbCurve3d nurb(1, ZyGeKnotVector(4, knots, 1e-9), pts, nullptr, false);
  ZyGeCurveIntData rec2;
  arc.intersectWith(nurb, kUp, rec2, ZyGeContext::gTol);
  EXPECT_EQ(rec2.numIntPoints(), 2);
}

// ---------------------------------------------------------------------------
// Offset self-intersection

// The ellipse R = 2, r = 1: at distance a the offset point of angle α
// (P + a·unit(n × T), towards the centre of curvature) equals the offset
// point of the paired angle β.
TEST(ArcSelfIntersection, InnerOffsetLoops) {
  struct Case {
    double a;
    int count;
    int c1, c2;
    // Expected distance from the centre along the axis that onMajor selects. Signs are dropped in
    // the comparison because the two points of a row mirror each other.
    double coordinate;  // on the major axis (x) or the minor axis (y)
    bool onMajor;
  };
  // With s = sin of the angle and L² = 1 + 3s², the offset point reaches the major axis where L =
  // 2a. For a = 0.75 that gives s² = 0.4167 and x = 1.5·cos = 1.146. It reaches the minor axis
  // where L = a/2: a = 3 gives the same s² and |y| = 3·s = 1.936. At a = 1 both minor vertices
  // land on the centre, a single touching point. At a = 1.5 neither equation has a solution with
  // s² from 0 to 1.
  const Case cases[] = {{0.75, 2, 4, 8, 1.146, true},
                        {3.0, 2, 4, 8, 1.936, false},
                        {1.0, 1, 32, 32, 0.0, true},
                        {1.5, 0, 0, 0, 0.0, true}};
  const ZyGeImpEllipArc3d e(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                            1.0);
  // Independent construction of the offset: d[0] is the first derivative, and kUp × T points left
  // of travel, which on this counterclockwise ellipse is inward for positive a.
  const auto offsetPoint = [&](double t, double a) {
    ZyArray<ZyGeVector3d> d;
    const ZyGePoint3d p = e.evalPoint(t, 1, d);
    return p + kUp.crossProduct(d[0]).normal() * a;
  };
  for (const Case& c : cases) {
    ZyGeCurveIntData rec;
    EXPECT_EQ(e.intersectSelf(rec, kUp, c.a, ZyGeContext::gTol), c.count > 0) << c.a;
    ASSERT_EQ(rec.numIntPoints(), c.count) << c.a;
    for (int i = 0; i < c.count; ++i) {
      double ta = 0, tb = 0;
      int k1 = 0, k2 = 0;
      rec.getIntParams(i, ta, tb);
      rec.getIntConfigs(i, k1, k2);
      EXPECT_EQ(k1, c.c1);
      EXPECT_EQ(k2, c.c2);
      const ZyGePoint3d qa = offsetPoint(ta, c.a), qb = offsetPoint(tb, c.a);
      // The two parameters belong to different places on the ellipse, so agreement of their offset
      // points is what proves the self-intersection.
      EXPECT_TRUE(zyge_test::near(qa, qb, 1e-12)) << c.a;
      EXPECT_TRUE(zyge_test::near(rec.intPnt(i), qa, 1e-12)) << c.a;
      const double coord = c.onMajor ? std::fabs(qa.x) : std::fabs(qa.y);
      EXPECT_NEAR(coord, c.coordinate, 1e-3) << c.a;
    }
  }
  // The convex side and a circle have none.
  ZyGeCurveIntData rec;
  EXPECT_FALSE(e.intersectSelf(rec, kUp, -0.75, ZyGeContext::gTol));
  // The inward offset of the unit circle by 0.5 is a concentric circle of radius 0.5, which does
  // not meet itself.
  EXPECT_FALSE(ZyGeImpEllipArc3d().intersectSelf(rec, kUp, 0.5, ZyGeContext::gTol));
  EXPECT_EQ(rec.numIntPoints(), 0);
}

// Shows that unboundedOverlap compares the full ellipses and the sense of travel, not the ranges,
// whereas intersectWith on arcs of one circle records the shared stretch.
TEST(ArcOverlap, UnboundedOverlap) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeImpEllipArc3d a(ZyGePoint3d(1, 2, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0, 1.0,
                      0.0, 2.0);
  ZyGeImpEllipArc3d b(a);
  b.reverseParam();
  // Starts as true so that the reversed copy has to write false; the next call must then turn it
  // back to true.
  bool same = true;
  EXPECT_TRUE(a.unboundedOverlap(b, same, tol));
  EXPECT_FALSE(same);
  ZyGeImpEllipArc3d c(a);
  // Angles 3 to 5 share nothing with a's 0 to 2, yet the ellipse underneath is the same, so the
  // answer is still true.
  c.setAngles(3.0, 5.0, false);
  EXPECT_TRUE(a.unboundedOverlap(c, same, tol));
  EXPECT_TRUE(same);
  // Centre, plane and major radius agree with a; only the minor radius differs, 2 against 1, and
  // that must be enough to refuse.
  const ZyGeImpEllipArc3d round(ZyGePoint3d(1, 2, 0), ZyGeVector3d(0, 0, 1), 2.0);
  EXPECT_FALSE(a.unboundedOverlap(round, same, tol));
  // Two equal circles about one centre in one plane: the overlap record.
  ZyGeImpEllipArc3d p(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), 1.0);
  p.setAngles(0.0, 2.0, false);
  ZyGeImpEllipArc3d q(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), 1.0);
  // Ranges 0 to 2 and 1 to 3 share the angles 1 to 2, one stretch and therefore one overlap.
  q.setAngles(1.0, 3.0, false);
  ZyGeCurveIntData rec;
  EXPECT_TRUE(p.intersectWith(q, kUp, rec, tol));
  EXPECT_EQ(rec.numOverlap(), 1);
  ZyGeCurveIntData none;
  // With the intervals 0 to 1 and 1 to 2 passed in, the same pair must report nothing, although
  // the full ranges overlap.
  EXPECT_FALSE(p.intersectWith(ZyGeImpInterval(0.0, 1.0, 1e-12), ZyGeImpInterval(1.0, 2.0, 1e-12),
                               kUp, none, tol));
}

}  // namespace

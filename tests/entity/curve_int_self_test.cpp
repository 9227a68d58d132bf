// Self-intersection of one curve range: crossings of looped curves against
// their closed forms (parameters, points, configurations, stored
// tolerance), translated, scaled, rotated and seen from below; the periodic
// seam; curves that never cross themselves (simple, straight, cusped, 3D);
// the user break; NaN curves; a brute-force polyline count of a Lissajous
// figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/test_curves.h"
#include "support/test_curves_int.h"
#include "support/test_curves_more.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_curve_sample_data.h"
#include "zyge_imp_object.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_util.h"

namespace {

using intcurves::kPi;
using intcurves::kTwoPi;

struct Hit {
  double p1, p2;
  int c1, c2;
  double tol;
  ZyGePoint3d point;
};

struct SelfResult {
  bool result = false;
  std::vector<Hit> hits;
};

ZyGeImpInterval intervalOf(const ZyGeImpCurve3d& curve) {
  ZyGeImpInterval iv;
  curve.getInterval(iv, false, false);
  return iv;
}

SelfResult runSelf(const ZyGeImpCurve3d& curve, const ZyGeImpInterval& range,
                   const ZyGeVector3d& normal = ZyGeVector3d::kZAxis,
                   const ZyGeTol& tol = ZyGeTol()) {
  ZyGeCurveIntData data;
  SelfResult run;
  run.result = ZyGeCurveIntersection::intersect3dSelf(curve, range, normal, data, tol);
  for (int i = 0; i < data.numIntPoints(); ++i) {
    Hit h;
    data.getIntParams(i, h.p1, h.p2);
    data.getIntConfigs(i, h.c1, h.c2);
    h.tol = data.intTol(i);
    h.point = data.intPnt(i);
    run.hits.push_back(h);
  }
  return run;
}

SelfResult runSelf(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal = ZyGeVector3d::kZAxis) {
  return runSelf(curve, intervalOf(curve), normal);
}

// Restores the library switches a test changes.
struct SwitchGuard {
  ~SwitchGuard() {
    ZyGeUtil::gBreakFunc = nullptr;
    ZyGeUtil::exactOffset = 0;
  }
};

// ---- Shapes with closed-form crossings ---------------------------------------------
//
// Each shape gives its point and first derivative (the engine also reads
// higher ones through the cursor, so those are given as well).

using Shape = void (*)(double, ZyGePoint3d&, ZyGeVector3d*);

// (t^2 - 1, t^3 - t): one loop, crossing itself at the origin for t = -1, 1.
void loopShape(double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
  p.set(t * t - 1.0, t * t * t - t, 0.0);
  d[1].set(2.0 * t, 3.0 * t * t - 1.0, 0.0);
  d[2].set(2.0, 6.0 * t, 0.0);
  d[3].set(0.0, 6.0, 0.0);
}

// The lemniscate of Gerono (cos t, sin 2t / 2) over [0, 2 pi]: crossing at
// the origin for t = pi/2, 3 pi/2, and closed at (1, 0).
void geronoShape(double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
  const double c = std::cos(t), s = std::sin(t);
  const double c2 = std::cos(2.0 * t), s2 = std::sin(2.0 * t);
  p.set(c, 0.5 * s2, 0.0);
  d[1].set(-s, c2, 0.0);
  d[2].set(-c, -2.0 * s2, 0.0);
  d[3].set(s, -4.0 * c2, 0.0);
}

// The limacon r = 1/2 + cos t: its inner loop passes the origin where
// cos t = -1/2, at t = 2 pi/3 and 4 pi/3.
void limaconShape(double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
  const double c = std::cos(t), s = std::sin(t);
  // x = c/2 + c^2, y = s/2 + s c.
  p.set(0.5 * c + c * c, 0.5 * s + s * c, 0.0);
  d[1].set(-0.5 * s - 2.0 * s * c, 0.5 * c + c * c - s * s, 0.0);
  d[2].set(-0.5 * c - 2.0 * (c * c - s * s), -0.5 * s - 4.0 * s * c, 0.0);
  d[3].set(0.5 * s + 8.0 * s * c, -0.5 * c - 4.0 * (c * c - s * s), 0.0);
}

// (sin 2t, sin t, 0.3 cos 2t): not planar, and crossing itself in space at
// (0, 0, 0.3) for t = 0 and pi.
void spaceEightShape(double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
  const double s = std::sin(t), c = std::cos(t);
  const double s2 = std::sin(2.0 * t), c2 = std::cos(2.0 * t);
  p.set(s2, s, 0.3 * c2);
  d[1].set(2.0 * c2, c, -0.6 * s2);
  d[2].set(-4.0 * s2, -s, -1.2 * c2);
  d[3].set(-8.0 * c2, -c, 2.4 * s2);
}

// The astroid (cos^3 t, sin^3 t): four cusps, no crossing.
void astroidShape(double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
  const double c = std::cos(t), s = std::sin(t);
  p.set(c * c * c, s * s * s, 0.0);
  d[1].set(-3.0 * c * c * s, 3.0 * s * s * c, 0.0);
  d[2].set(6.0 * c * s * s - 3.0 * c * c * c, 6.0 * s * c * c - 3.0 * s * s * s, 0.0);
  d[3].set(21.0 * c * c * s - 6.0 * s * s * s, 6.0 * c * c * c - 21.0 * s * s * c, 0.0);
}

// The Lissajous figure (sin 3t, sin(2t + 0.4)) over [0, 2 pi], closed.
void lissajousShape(double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
  const double s3 = std::sin(3.0 * t), c3 = std::cos(3.0 * t);
  const double s2 = std::sin(2.0 * t + 0.4), c2 = std::cos(2.0 * t + 0.4);
  p.set(s3, s2, 0.0);
  d[1].set(3.0 * c3, 2.0 * c2, 0.0);
  d[2].set(-9.0 * s3, -4.0 * s2, 0.0);
  d[3].set(-27.0 * c3, -8.0 * c2, 0.0);
}

TestFnCurve makeCurve(Shape shape, double lower, double upper) {
  return TestFnCurve(shape, lower, upper);
}

// A periodic astroid (the seam rule applies to it).
class TestAstroid : public TestCurveT<TestAstroid> {
 public:
  static constexpr double kLower = 0.0;
  static constexpr double kUpper = intcurves::kTwoPi;
  static constexpr bool kPeriodic = true;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) { astroidShape(u, p, d); }
};

// The configuration of curve 1 at (p1, p2) from the closed-form tangents:
// seen from the normal, the subject's tangent T1 = C'(p1) crossing the
// reference's T2 = C'(p2) from its right to its left (T2 x T1 along the
// normal) is 8, the other way 4. Curve 2's is the opposite one.
int expectedConfig1(Shape shape, const ZyGeMatrix3d& placement, double p1, double p2, double side) {
  ZyGePoint3d p;
  ZyGeVector3d d1[4], d2[4];
  shape(p1, p, d1);
  shape(p2, p, d2);
  const ZyGeVector3d t1 = placement * d1[1];
  const ZyGeVector3d t2 = placement * d2[1];
  const ZyGeVector3d n = placement * ZyGeVector3d::kZAxis;
  return side * t2.crossProduct(t1).dotProduct(n) > 0.0 ? ZyGe::kXInRightOutLeft
                                                        : ZyGe::kXInLeftOutRight;
}

int opposite(int config) {
  return config == ZyGe::kXInLeftOutRight ? ZyGe::kXInRightOutLeft : ZyGe::kXInLeftOutRight;
}

// The search tolerance from the closed form: pointTol over the longest of
// the nine tangents the engine samples first (at eight equal steps).
double expectedSearchTol(Shape shape, const ZyGeMatrix3d& placement, double lower, double upper,
                         double pointTol) {
  double longest = 0.0;
  for (int k = 0; k <= 8; ++k) {
    ZyGePoint3d p;
    ZyGeVector3d d[4];
    shape(k == 8 ? upper : lower + k * (upper - lower) * 0.125, p, d);
    longest = std::max(longest, (placement * d[1]).length());
  }
  return pointTol / longest;
}

struct Crossing {
  double p1, p2;
  bool closure;  // the meeting of the range's ends (tangents agree: unresolved)
};

struct CrossingCase {
  std::string name;
  Shape shape;
  double lower, upper;
  std::vector<Crossing> crossings;
};

struct Placement {
  std::string name;
  ZyGeMatrix3d matrix;
  double side;  // +1: normal along the placed plane normal, -1: against it
};

std::vector<Placement> placements() {
  const ZyGeMatrix3d shift = ZyGeMatrix3d::translation(ZyGeVector3d(1000.0, -500.0, 3.0));
  return {
      {"identity", ZyGeMatrix3d(), 1.0},
      {"seen from below", ZyGeMatrix3d(), -1.0},
      {"translated", shift, 1.0},
      {"scaled up and translated", shift * ZyGeMatrix3d::scaling(1000.0), 1.0},
      {"scaled down", ZyGeMatrix3d::scaling(1e-3), 1.0},
      {"tilted", ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(1.0, 1.0, 0.0), ZyGePoint3d(2, 0, 1)),
       1.0},
      {"tilted, seen from below",
       ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(1.0, 1.0, 0.0), ZyGePoint3d(2, 0, 1)), -1.0},
  };
}

// Each crossing is found once, at its closed-form parameters with the
// earlier one first, both mapping to the reported point, classified by the
// tangents' sense, with the search tolerance stored. Would catch: a
// crossing reported twice (from neighbouring pieces or through the seam),
// parameters in the wrong order, a sloppy acceptance on slow curves, lost
// crossings where pointTol / L sinks below the coordinates' rounding
// (scaled up), a frame that mixes up the plane's sides, pointTol stored.
TEST(SelfIntersection, CrossingsMatchClosedForms) {
  const double kThird = kTwoPi / 3.0;
  const std::vector<CrossingCase> cases = {
      {"loop", loopShape, -2.0, 2.0, {{-1.0, 1.0, false}}},
      {"Gerono lemniscate",
       geronoShape,
       0.0,
       kTwoPi,
       {{0.5 * kPi, 1.5 * kPi, false}, {0.0, kTwoPi, true}}},
      {"limacon",
       limaconShape,
       0.3,
       0.3 + kTwoPi,
       {{kThird, 2.0 * kThird, false}, {0.3, 0.3 + kTwoPi, true}}},
      {"loop, part", loopShape, -1.5, 1.2, {{-1.0, 1.0, false}}},
  };
  const ZyGeTol tol;
  for (const CrossingCase& c : cases) {
    for (const Placement& pl : placements()) {
      SCOPED_TRACE(c.name + ", " + pl.name);
      TestFnCurve curve = makeCurve(c.shape, c.lower, c.upper);
      curve.transformBy(pl.matrix);
      const ZyGeVector3d normal = (pl.matrix * ZyGeVector3d::kZAxis) * pl.side;
      const SelfResult run = runSelf(curve, normal);
      EXPECT_TRUE(run.result);
      ASSERT_EQ(run.hits.size(), c.crossings.size());
      const double searchTol =
          expectedSearchTol(c.shape, pl.matrix, c.lower, c.upper, tol.pointTol);
      // The parameters are as accurate as the point tolerance allows at the
      // curve's speed there (at least 0.35 for these shapes, times the
      // placement's scale).
      const double scale = (pl.matrix * ZyGeVector3d::kXAxis).length();
      const double paramTol = 1e-9 + 10.0 * tol.pointTol / (0.35 * scale);
      for (const Crossing& want : c.crossings) {
        const auto it = std::find_if(run.hits.begin(), run.hits.end(), [&](const Hit& h) {
          return std::fabs(h.p1 - want.p1) < 1e-5 && std::fabs(h.p2 - want.p2) < 1e-5;
        });
        ASSERT_NE(it, run.hits.end()) << "crossing at " << want.p1 << ", " << want.p2;
        EXPECT_LT(it->p1, it->p2);
        EXPECT_NEAR(it->p1, want.p1, paramTol);
        EXPECT_NEAR(it->p2, want.p2, paramTol);
        // Within the tolerance in every coordinate, so within 2 pointTol.
        const ZyGePoint3d a = curve.evalPoint(it->p1);
        const ZyGePoint3d b = curve.evalPoint(it->p2);
        EXPECT_LE(a.distanceTo(b), 2.0 * tol.pointTol);
        EXPECT_TRUE(it->point.isEqualTo(a, tol));
        EXPECT_NEAR(it->tol, searchTol, 1e-12 * searchTol);
        if (want.closure) {
          EXPECT_EQ(it->c1, ZyGe::kXUnresolved);
          EXPECT_EQ(it->c2, ZyGe::kXUnresolved);
        } else {
          const int c1 = expectedConfig1(c.shape, pl.matrix, it->p1, it->p2, pl.side);
          EXPECT_EQ(it->c1, c1);
          EXPECT_EQ(it->c2, opposite(c1));
        }
      }
    }
  }
}

// The periodic figure-eight of the support curves has its seam at the
// crossing: the origin is C(0) = C(pi) = C(2 pi). The seam pair (0, 2 pi)
// is removed, and (pi, 2 pi) is the crossing (0, pi) again, reported once.
// Would catch: the seam reported as a crossing, one crossing reported twice.
TEST(SelfIntersection, FigureEightThroughItsSeamIsOneCrossing) {
  for (const Placement& pl : placements()) {
    SCOPED_TRACE(pl.name);
    TestFigureEight eight;
    eight.transformBy(pl.matrix);
    const SelfResult run = runSelf(eight, (pl.matrix * ZyGeVector3d::kZAxis) * pl.side);
    EXPECT_TRUE(run.result);
    ASSERT_EQ(run.hits.size(), 1u);
    const Hit& h = run.hits[0];
    EXPECT_NEAR(h.p1, 0.0, 1e-9);
    EXPECT_NEAR(h.p2, kPi, 1e-9);
    // C'(0) = (2, 1), C'(pi) = (2, -1): (2, -1) x (2, 1) = 4 > 0 about +Z.
    const int c1 = pl.side > 0 ? ZyGe::kXInRightOutLeft : ZyGe::kXInLeftOutRight;
    EXPECT_EQ(h.c1, c1);
    EXPECT_EQ(h.c2, opposite(c1));
    EXPECT_LE(h.point.distanceTo(pl.matrix * ZyGePoint3d::kOrigin),
              1e-10 + 64 * 2.2e-16 * h.point.asVector().length());
  }
}

// The seam rule applies to a periodic curve over exactly one period, and
// only then. Would catch: the seam removed over other ranges, or kept over
// one period.
TEST(SelfIntersection, PeriodicSeam) {
  TestCircle circle;
  // One period from 0 and from 1: nothing, and false.
  for (double from : {0.0, 1.0}) {
    const SelfResult run = runSelf(circle, ZyGeImpInterval(from, from + kTwoPi, 1e-12));
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.hits.empty());
  }
  // 4e-15 longer than the period: the ends meet and are reported.
  const SelfResult longer = runSelf(circle, ZyGeImpInterval(0.0, kTwoPi + 4e-15, 1e-12));
  EXPECT_TRUE(longer.result);
  ASSERT_EQ(longer.hits.size(), 1u);
  EXPECT_NEAR(longer.hits[0].p1, 0.0, 1e-9);
  EXPECT_NEAR(longer.hits[0].p2, kTwoPi, 1e-9);
  // Part of a circle: nothing.
  EXPECT_TRUE(runSelf(circle, ZyGeImpInterval(0.0, 3.0, 1e-12)).hits.empty());

  // The figure-eight over one period from 1: the crossing (pi, 2 pi) lies
  // inside, the seam at t = 1 is no crossing.
  TestFigureEight eight;
  const SelfResult shifted = runSelf(eight, ZyGeImpInterval(1.0, 1.0 + kTwoPi, 1e-12));
  ASSERT_EQ(shifted.hits.size(), 1u);
  EXPECT_NEAR(shifted.hits[0].p1, kPi, 1e-9);
  EXPECT_NEAR(shifted.hits[0].p2, kTwoPi, 1e-9);
}

// Curves that do not cross themselves report nothing: simple ones, a
// straight one, cusps (where points on either side of the cusp come within
// the tolerance of each other long before the parameters meet), a helix.
// Would catch: the trivial solutions t1 = t2 of C(t1) = C(t2) reported, or
// a cusp taken for a crossing.
TEST(SelfIntersection, NoCrossings) {
  struct Case {
    std::string name;
    std::function<ZyGeImpCurve3d*()> make;
  };
  const std::vector<Case> cases = {
      {"parabola", [] { return new TestParabola(); }},
      {"circle", [] { return new TestCircle(); }},
      {"helix", [] { return new TestHelix(); }},
      {"wave", [] { return new TestWave<5>(); }},
      {"line",
       [] {
         return new TestFnCurve(
             makeTestLine(ZyGePoint3d(1, 2, 3), ZyGeVector3d(1, -1, 0.5), -3, 7));
       }},
      {"cusp (t^3, t^2)", [] { return new TestCuspCubic(); }},
      {"cusp (t^2, t^3)",
       [] { return new TestFnCurve(makeTestCusp(ZyGePoint3d(1, 2, 0), -1, 1)); }},
      {"cusp far and large",
       [] {
         auto* c = new TestFnCurve(makeTestCusp(ZyGePoint3d(1, 2, 0), -1, 1));
         c->transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(1e3, 1e3, 0)) *
                        ZyGeMatrix3d::scaling(1000.0));
         return c;
       }},
      {"flat cubic", [] { return new TestFlatCubic(); }},
      {"periodic astroid", [] { return new TestAstroid(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZyGeImpCurve3d* curve = c.make();
    const SelfResult run = runSelf(*curve);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.hits.empty());
    delete curve;
  }
}

// A closed curve that is not periodic meets itself at its ends. With a cusp
// there (the astroid's at (1, 0)), pairs on either side of the cusp pass the
// tolerance test well away from the ends; they are the ends' meeting, which
// is reported once. Would catch: each such pair reported as a crossing.
TEST(SelfIntersection, CuspAtTheClosureIsTheEndsMeetingOnce) {
  TestFnCurve astroid = makeCurve(astroidShape, 0.0, kTwoPi);
  const SelfResult run = runSelf(astroid);
  EXPECT_TRUE(run.result);
  ASSERT_EQ(run.hits.size(), 1u);
  EXPECT_EQ(run.hits[0].p1, 0.0);
  EXPECT_EQ(run.hits[0].p2, kTwoPi);
  EXPECT_TRUE(run.hits[0].point.isEqualTo(ZyGePoint3d(1, 0, 0)));
}

// A curve that is not planar is searched in 3D: the crossing is found with
// both configurations not classified, and the stored tolerance comes from
// the 3D tangents. Would catch: a 2D frame forced on a space curve.
TEST(SelfIntersection, SpaceCurveCrossingIsNotClassified) {
  const ZyGeMatrix3d placements3d[] = {ZyGeMatrix3d(),
                                       ZyGeMatrix3d::translation(ZyGeVector3d(50, -20, 7)) *
                                           ZyGeMatrix3d::rotation(1.1, ZyGeVector3d(0.2, 1, 0.5))};
  for (const ZyGeMatrix3d& m : placements3d) {
    TestFnCurve curve = makeCurve(spaceEightShape, -1.0, 4.0);
    curve.transformBy(m);
    const SelfResult run = runSelf(curve);
    EXPECT_TRUE(run.result);
    ASSERT_EQ(run.hits.size(), 1u);
    const Hit& h = run.hits[0];
    EXPECT_NEAR(h.p1, 0.0, 1e-8);
    EXPECT_NEAR(h.p2, kPi, 1e-8);
    EXPECT_EQ(h.c1, ZyGe::kXNotClassified);
    EXPECT_EQ(h.c2, ZyGe::kXNotClassified);
    EXPECT_TRUE(h.point.isEqualTo(m * ZyGePoint3d(0, 0, 0.3)));
    EXPECT_NEAR(h.tol, expectedSearchTol(spaceEightShape, m, -1.0, 4.0, 1e-10), 1e-22);
  }
}

// An independent count: the crossings of a dense polyline of the
// Lissajous figure (segment against segment, no engine involved) are the
// engine's crossings, one to one and at the same parameters. Would catch:
// missed or doubled crossings in a curve with many of them.
TEST(SelfIntersection, LissajousAgreesWithDensePolyline) {
  const int kSegments = 6000;
  std::vector<ZyGePoint3d> pts(kSegments + 1);
  for (int i = 0; i <= kSegments; ++i) {
    ZyGeVector3d d[4];
    lissajousShape(kTwoPi * i / kSegments, pts[i], d);
  }
  struct Param {
    double p1, p2;
  };
  std::vector<Param> polyline;
  const double h = kTwoPi / kSegments;
  for (int i = 0; i < kSegments; ++i) {
    for (int j = i + 2; j < kSegments; ++j) {
      if (i == 0 && j == kSegments - 1) continue;  // the closure
      const ZyGePoint3d& a = pts[i];
      const ZyGeVector3d u = pts[i + 1] - a;
      const ZyGeVector3d v = pts[j + 1] - pts[j];
      const ZyGeVector3d w = pts[j] - a;
      const double den = u.x * v.y - u.y * v.x;
      if (den == 0.0) continue;
      const double s = (w.x * v.y - w.y * v.x) / den;
      const double r = (w.x * u.y - w.y * u.x) / den;
      if (s >= 0.0 && s < 1.0 && r >= 0.0 && r < 1.0)
        polyline.push_back({(i + s) * h, (j + r) * h});
    }
  }
  ASSERT_EQ(polyline.size(), 7u);  // 2ab - a - b for a = 3, b = 2

  TestFnCurve curve = makeCurve(lissajousShape, 0.0, kTwoPi);
  const SelfResult run = runSelf(curve);
  // The crossings and the closure (0, 2 pi).
  ASSERT_EQ(run.hits.size(), polyline.size() + 1);
  int closures = 0;
  for (const Hit& hit : run.hits) {
    if (hit.p1 == 0.0 && hit.p2 == kTwoPi) {
      ++closures;
      continue;
    }
    const auto it = std::find_if(polyline.begin(), polyline.end(), [&](const Param& q) {
      return std::fabs(q.p1 - hit.p1) < 1e-5 && std::fabs(q.p2 - hit.p2) < 1e-5;
    });
    EXPECT_NE(it, polyline.end()) << hit.p1 << ", " << hit.p2;
    EXPECT_LE(curve.evalPoint(hit.p1).distanceTo(curve.evalPoint(hit.p2)), 1e-10);
    EXPECT_TRUE(hit.c1 == ZyGe::kXInLeftOutRight || hit.c1 == ZyGe::kXInRightOutLeft);
    EXPECT_EQ(hit.c2, opposite(hit.c1));
  }
  EXPECT_EQ(closures, 1);
}

// A straight piece ends the search at once (its cone spans less than 0.1):
// with the sample cache kept on the curve, its root was never split. A loop
// is split. Would catch: straight pieces searched down to the tolerance.
TEST(SelfIntersection, StraightPieceIsNotSubdivided) {
  SwitchGuard guard;
  ZyGeUtil::exactOffset = 1;
  TestFnCurve line = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(3, 4, 0), 0.0, 10.0);
  TestFnCurve loop = makeCurve(loopShape, -2.0, 2.0);
  EXPECT_TRUE(runSelf(line).hits.empty());
  EXPECT_EQ(runSelf(loop).hits.size(), 1u);
  const auto rootOf = [](const ZyGeImpCurve3d& c) -> ZyGeObjBinTree<ZyGeBoundData>::Node* {
    const ZyGeLink* link = c.firstLink(kLinkCurveSampleData);
    if (link == nullptr) return nullptr;
    return static_cast<ZyGeCurveSampleData*>(link->member)->tree().root();
  };
  ASSERT_NE(rootOf(line), nullptr);
  EXPECT_EQ(rootOf(line)->left, nullptr);
  ASSERT_NE(rootOf(loop), nullptr);
  EXPECT_NE(rootOf(loop)->left, nullptr);
}

// ---- User break ------------------------------------------------------------------

int gPolls = 0;
int gBreakAt = 0;
const ZyArray<double>* gWatched = nullptr;
int gFirstCandidatePoll = 0;
bool countingBreak() {
  ++gPolls;
  if (gWatched != nullptr && gFirstCandidatePoll == 0 && gWatched->length() > 0) {
    gFirstCandidatePoll = gPolls;
  }
  return gBreakAt > 0 && gPolls >= gBreakAt;
}

// The pair search on sample data of its own over the loop's range.
struct DirectSearch {
  explicit DirectSearch(const ZyGeImpCurve3d& curve, double lower = -2.0, double upper = 2.0,
                        int dim = 2)
      : cursor(curve, true), dim(dim) {
    ZyGeBoundData root;
    root.range.set(lower, upper);
    sample = new ZyGeCurveSampleData(root, dim, cursor, ZyGeMatrix3d(), 0.0);
  }
  ~DirectSearch() { delete sample; }
  bool run(double tol) {
    Node* root = sample->tree().root();
    return ZyGeCurveIntersection::intersectSelf(cursor, dim, sample->list(), sample->tree(), root,
                                                root, params1, params2, tol);
  }
  using Node = ZyGeObjBinTree<ZyGeBoundData>::Node;
  ZyGeImpPointOnCurve3d cursor;
  int dim;
  ZyGeCurveSampleData* sample;
  ZyArray<double> params1, params2;
};

// The search polls the break function at every pair; a break discards the
// candidates found before it and stops the search. Would catch: the break
// polled only at the top, or candidates kept after it.
TEST(SelfIntersection, UserBreakDiscardsEverything) {
  SwitchGuard guard;
  TestFnCurve loop = makeCurve(loopShape, -2.0, 2.0);
  ZyGeUtil::gBreakFunc = countingBreak;

  // Without a break: the number of polls, and the poll by which the first
  // candidate had been found.
  gPolls = 0;
  gBreakAt = 0;
  gFirstCandidatePoll = 0;
  int polls = 0;
  {
    DirectSearch search(loop);
    gWatched = &search.params1;
    EXPECT_TRUE(search.run(1e-11));
    EXPECT_GT(search.params1.length(), 0);
    polls = gPolls;
    gWatched = nullptr;
  }
  ASSERT_GT(gFirstCandidatePoll, 0);
  ASSERT_LE(gFirstCandidatePoll, polls);

  // A break at the last poll, after the candidate was found.
  gPolls = 0;
  gBreakAt = polls;
  {
    DirectSearch search(loop);
    EXPECT_FALSE(search.run(1e-11));
    EXPECT_EQ(search.params1.length(), 0);
    EXPECT_EQ(search.params2.length(), 0);
    EXPECT_EQ(gPolls, polls);  // nothing is asked after the break
  }

  // Through the driver: an empty record and false.
  gPolls = 0;
  gBreakAt = 1;
  const SelfResult run = runSelf(loop);
  EXPECT_FALSE(run.result);
  EXPECT_TRUE(run.hits.empty());
  EXPECT_EQ(gPolls, 1);
}

// ---- Bad input ---------------------------------------------------------------------

// NaN curves, NaN and open ranges, and tolerances that are no number end
// without a result and without hanging. Would catch: a NaN search that
// never narrows, an unbounded box retry loop.
TEST(SelfIntersection, BadInputEndsQuietly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TestFnCurve nanCurve = makeTestNanCurve(-2.0, 2.0);
  TestPartNaN partNaN;
  TestFnCurve loop = makeCurve(loopShape, -2.0, 2.0);
  EXPECT_FALSE(runSelf(nanCurve).result);
  EXPECT_FALSE(runSelf(partNaN).result);
  EXPECT_TRUE(runSelf(partNaN).hits.empty());
  EXPECT_FALSE(runSelf(loop, ZyGeImpInterval(nan, 2.0, 1e-12)).result);
  EXPECT_FALSE(runSelf(loop, ZyGeImpInterval(-2.0, HUGE_VAL, 1e-12)).result);
  EXPECT_FALSE(runSelf(loop, ZyGeImpInterval(1.0, 1.0, 1e-12)).result);
  for (double pointTol : {0.0, -1e-10, nan, HUGE_VAL}) {
    ZyGeTol tol;
    tol.pointTol = pointTol;
    EXPECT_FALSE(runSelf(loop, intervalOf(loop), ZyGeVector3d::kZAxis, tol).result);
  }
  // The pair search itself refuses a tolerance that is no number.
  DirectSearch search(loop);
  EXPECT_FALSE(search.run(nan));
  EXPECT_FALSE(search.run(0.0));
}

// A curve traced twice lies on itself all along: the search reports many
// meetings, each a genuine pair (t, t + 2 pi), and stops. Would catch: a
// search that never ends on an overlap.
TEST(SelfIntersection, CurveTracedTwiceEnds) {
  TestFnCurve twice = makeTestCircle(ZyGePoint3d(0, 0, 0), 1.0, ZyGeVector3d(1, 0, 0),
                                     ZyGeVector3d(0, 1, 0), 0.0, 2.0 * kTwoPi);
  const SelfResult run = runSelf(twice);
  EXPECT_TRUE(run.result);
  EXPECT_FALSE(run.hits.empty());
  for (const Hit& h : run.hits) {
    EXPECT_LT(h.p1, h.p2);
    EXPECT_LE(twice.evalPoint(h.p1).distanceTo(twice.evalPoint(h.p2)), 1e-10);
  }
}

// Sits at the origin, moves to (-1e-12, 1e-12, 1e-12) within 1e-12 of its
// start and stays there until t = 1, then runs along x. Would catch: the
// samples of the stationary stretch given a unit tangent, so that every box
// over it fails its bulge test and the search spends its whole sample
// budget there and ends unresolved.
void stillShape(double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
  const double s = 1e-12;
  for (int k = 1; k < 4; ++k) d[k].set(0.0, 0.0, 0.0);
  if (t < s) {
    p.set(-t, t, t);
    d[1].set(-1.0, 1.0, 1.0);
  } else if (t <= 1.0) {
    p.set(-s, s, s);
  } else {
    p.set(-s + (t - 1.0), s, s);
    d[1].set(1.0, 0.0, 0.0);
  }
}

TEST(SelfIntersection, StationaryStretchIsSearchedWithinBudget) {
  TestFnCurve still = makeCurve(stillShape, 0.0, 2.0);
  ZyGeTol tol;
  tol.pointTol = 1e-12;
  ZyGeCurveIntData data;
  static_cast<void>(ZyGeCurveIntersection::intersect3dSelf(still, intervalOf(still),
                                                           ZyGeVector3d::kZAxis, data, tol));
  EXPECT_FALSE(data.isUnresolved());
  // Only the stretch meets itself, all within the tolerance of one point.
  for (int i = 0; i < data.numIntPoints(); ++i) {
    EXPECT_LE(data.intPnt(i).distanceTo(ZyGePoint3d(-1e-12, 1e-12, 1e-12)), 2e-12);
  }
  // The pair search over the same range samples the stretch a few times,
  // not a thousand samples for every piece that holds its start.
  DirectSearch search(still, 0.0, 2.0, 3);
  EXPECT_TRUE(search.run(1e-12));
  EXPECT_LT(search.sample->list().count(), 100);
}

}  // namespace

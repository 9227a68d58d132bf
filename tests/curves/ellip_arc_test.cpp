// Elliptical arcs: construction (every set form, the three-point circle),
// invariants of the stored description, range and angle bookkeeping,
// reversal, transforms, comparison, degeneracy, the closed-form evaluation
// and ZyGe_isCircularBetween. Geometric tables also run in translated,
// rotated and scaled frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "support/event_recorder.h"
#include "support/geom_compare.h"
#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_object.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using zyge_test::expectPoint;
using zyge_test::expectVector;

ZyGeImpInterval rangeOf(const ZyGeImpEllipArc3d& arc) {
  ZyGeImpInterval iv;
  arc.getInterval(iv, false, false);
  return iv;
}

// The angle of a point of the arc, measured in the arc's own frame and
// brought into [0, 2π): the truth for "the point at t lies at angle t + o".
double measuredAngle(const ZyGeImpEllipArc3d& arc, const ZyGePoint3d& p) {
  const ZyGeVector3d d = p - arc.center();
  double a = std::atan2(d.dotProduct(arc.minorAxis()) / arc.minorRadius(),
                        d.dotProduct(arc.majorAxis()) / arc.majorRadius());
  if (a < 0.0) a += kTwoPi;
  return a;
}

// Difference of two angles modulo 2π, in [0, π].
double angleDiff(double a, double b) {
  double d = std::fmod(std::fabs(a - b), kTwoPi);
  return d > kPi ? kTwoPi - d : d;
}

void expectUnitOrthonormal(const ZyGeImpEllipArc3d& arc, double eps = 1e-12) {
  EXPECT_NEAR(arc.majorAxis().length(), 1.0, eps);
  EXPECT_NEAR(arc.minorAxis().length(), 1.0, eps);
  EXPECT_NEAR(arc.majorAxis().dotProduct(arc.minorAxis()), 0.0, eps);
}

using Observer = zyge_test::EventRecorder;

// Similarity frames in which the geometric tables are repeated: a point p of
// a case becomes m·p, lengths scale by k.
struct Frame {
  const char* name;
  ZyGeMatrix3d m;
  double k;
};

std::vector<Frame> frames() {
  return {
      {"identity", ZyGeMatrix3d(), 1.0},
      {"translated", ZyGeMatrix3d::translation(ZyGeVector3d(3.0, -2.0, 5.0)), 1.0},
      {"rotated", ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(1.0, 2.0, 3.0), ZyGePoint3d(1, 1, 1)),
       1.0},
      {"scaled up",
       ZyGeMatrix3d::translation(ZyGeVector3d(-40.0, 7.0, 12.0)) * ZyGeMatrix3d::scaling(1000.0),
       1000.0},
      {"scaled down", ZyGeMatrix3d::scaling(1e-3, ZyGePoint3d(2, 2, 2)), 1e-3},
  };
}

ZyGePoint3d mapped(const Frame& f, const ZyGePoint3d& p) {
  ZyGePoint3d q(p);
  return q.transformBy(f.m);
}

ZyGeVector3d mapped(const Frame& f, const ZyGeVector3d& v) {
  ZyGeVector3d w(v);
  return w.transformBy(f.m);
}

// ---------------------------------------------------------------------------
// Default arc and the plain set forms

TEST(EllipArcConstruct, DefaultIsTheUnitCircle) {
  const ZyGeImpEllipArc3d arc;
  EXPECT_EQ(arc.entityTag, ZyGe::kEllipArc3d);
  EXPECT_EQ(arc.type(false), ZyGe::kEllipArc3d);
  expectPoint(arc.center(), ZyGePoint3d(0, 0, 0));
  expectVector(arc.majorAxis(), ZyGeVector3d(1, 0, 0));
  expectVector(arc.minorAxis(), ZyGeVector3d(0, 1, 0));
  expectVector(arc.normal(), ZyGeVector3d(0, 0, 1));
  EXPECT_EQ(arc.majorRadius(), 1.0);
  EXPECT_EQ(arc.minorRadius(), 1.0);
  EXPECT_EQ(arc.paramOffset(), 0.0);
  const ZyGeImpInterval iv = rangeOf(arc);
  EXPECT_TRUE(iv.isBounded());
  EXPECT_EQ(iv.lowerBound(), 0.0);
  EXPECT_EQ(iv.upperBound(), kTwoPi);
  expectPoint(arc.startPoint(), ZyGePoint3d(1, 0, 0));
  expectPoint(arc.evalPoint(kHalfPi), ZyGePoint3d(0, 1, 0));
  expectPoint(arc.endPoint(), ZyGePoint3d(1, 0, 0));
  EXPECT_TRUE(arc.isClosed(ZyGeContext::gTol));
  EXPECT_TRUE(arc.isCircular(ZyGeContext::gTol));
}

// set(center, normal, radius) in every frame: a unit right-handed frame
// about the normal, and every point at the radius in the plane. Catches a
// minor axis built as M × normal (clockwise circle) or a radius kept negative.
TEST(EllipArcConstruct, CircleFromCenterNormalRadius) {
  const ZyGeVector3d normals[] = {ZyGeVector3d(0, 0, 1), ZyGeVector3d(0, 0, -3),
                                  ZyGeVector3d(1, 0, 0), ZyGeVector3d(1, 2, 3),
                                  ZyGeVector3d(-1e-3, 2e-3, 0)};
  for (const Frame& f : frames()) {
    for (const ZyGeVector3d& n0 : normals) {
      for (double r0 : {2.5, -2.5}) {
        SCOPED_TRACE(f.name);
        const ZyGePoint3d c = mapped(f, ZyGePoint3d(1, -2, 0.5));
        const ZyGeVector3d n = mapped(f, n0);
        const double r = r0 * f.k;
        ZyGeImpEllipArc3d arc(c, n, r);
        const double eps = 1e-12 * std::fmax(1.0, f.k * 10.0);
        expectUnitOrthonormal(arc);
        expectVector(arc.normal(), n.normal(), 1e-12);
        EXPECT_NEAR(arc.majorRadius(), std::fabs(r), eps);
        EXPECT_NEAR(arc.minorRadius(), std::fabs(r), eps);
        EXPECT_EQ(rangeOf(arc).lowerBound(), 0.0);
        EXPECT_EQ(rangeOf(arc).upperBound(), kTwoPi);
        EXPECT_EQ(arc.paramOffset(), 0.0);
        for (double t = 0.0; t < kTwoPi; t += 0.9) {
          const ZyGePoint3d p = arc.evalPoint(t);
          EXPECT_NEAR(p.distanceTo(c), std::fabs(r), eps);
          EXPECT_NEAR((p - c).dotProduct(n.normal()), 0.0, eps);
          // Counterclockwise about the normal: the tangent turns with it.
          const ZyGeVector3d radial = p - c;
          const ZyGeVector3d ahead = arc.evalPoint(t + 0.1) - c;
          EXPECT_GT(radial.crossProduct(ahead).dotProduct(n), 0.0);
        }
      }
    }
  }
}

// Axes are normalised, never orthogonalised; a negative radius reverses its
// axis and is stored as its absolute value.
TEST(EllipArcConstruct, EllipseFormsNormaliseAxesAndFoldSigns) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d(1, 1, 1), ZyGeVector3d(3, 0, 0), ZyGeVector3d(0, 0.5, 0), -1.0,
                        2.0);
  EXPECT_EQ(arc.majorRadius(), 1.0);
  EXPECT_EQ(arc.minorRadius(), 2.0);
  expectVector(arc.majorAxis(), ZyGeVector3d(-1, 0, 0));
  expectVector(arc.minorAxis(), ZyGeVector3d(0, 1, 0));
  expectPoint(arc.startPoint(), ZyGePoint3d(0, 1, 1));

  arc.set(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(1, 1, 0), 3.0, -4.0);
  expectVector(arc.majorAxis(), ZyGeVector3d(1, 0, 0));
  expectVector(arc.minorAxis(), ZyGeVector3d(-1, -1, 0) / std::sqrt(2.0));
  EXPECT_EQ(arc.minorRadius(), 4.0);

  // setRadii(3, -4) keeps 3 and 4 and reverses the minor axis.
  ZyGeImpEllipArc3d e(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1.0, 1.0);
  e.setRadii(3.0, -4.0);
  EXPECT_EQ(e.majorRadius(), 3.0);
  EXPECT_EQ(e.minorRadius(), 4.0);
  expectVector(e.majorAxis(), ZyGeVector3d(1, 0, 0));
  expectVector(e.minorAxis(), ZyGeVector3d(0, -1, 0));
  expectPoint(e.evalPoint(kHalfPi), ZyGePoint3d(0, -4, 0));
  e.setRadii(-2.0, 1.0);
  expectVector(e.majorAxis(), ZyGeVector3d(-1, 0, 0));
  expectPoint(e.startPoint(), ZyGePoint3d(-2, 0, 0));

  // setAxes normalises each axis as given; a zero axis stays zero.
  e.setAxes(ZyGeVector3d(0, 0, 7), ZyGeVector3d(1, 0, 1));
  expectVector(e.majorAxis(), ZyGeVector3d(0, 0, 1));
  expectVector(e.minorAxis(), ZyGeVector3d(1, 0, 1) / std::sqrt(2.0));
  e.setAxes(ZyGeVector3d(0, 0, 0), ZyGeVector3d(0, 2, 0));
  expectVector(e.majorAxis(), ZyGeVector3d(0, 0, 0));

  e.setCenter(ZyGePoint3d(5, 6, 7));
  expectPoint(e.center(), ZyGePoint3d(5, 6, 7));
}

// The end angle is raised by whole turns until it is not below the start;
// a range longer than a turn is kept.
TEST(EllipArcConstruct, ArcFormRaisesTheEndByWholeTurns) {
  const ZyGePoint3d o(0, 0, 0);
  const ZyGeVector3d x(1, 0, 0);
  const ZyGeVector3d y(0, 1, 0);
  const struct {
    double start, end, expectedEnd;
  } cases[] = {
      {1.0, -1.0, kTwoPi - 1.0},        {0.5, 2.0, 2.0}, {1.0, 1.0, 1.0}, {0.0, 9.0, 9.0},
      {2.0, -20.0, -20.0 + 4 * kTwoPi},
  };
  for (const auto& c : cases) {
    ZyGeImpEllipArc3d arc(o, x, y, 2.0, 1.0, c.start, c.end);
    EXPECT_EQ(rangeOf(arc).lowerBound(), c.start);
    EXPECT_NEAR(rangeOf(arc).upperBound(), c.expectedEnd, 1e-12);
    EXPECT_EQ(arc.paramOffset(), 0.0);
    EXPECT_DOUBLE_EQ(arc.startAngle(), c.start);
    // The end point sits at the end angle as given.
    expectPoint(arc.endPoint(), ZyGePoint3d(2 * std::cos(c.end), std::sin(c.end), 0), 1e-12);
  }
  // Far-away angles terminate and keep the invariant.
  ZyGeImpEllipArc3d far(o, x, y, 1.0, 1.0, 1e6, -1e6);
  EXPECT_GE(rangeOf(far).upperBound(), rangeOf(far).lowerBound());
  EXPECT_LT(rangeOf(far).upperBound() - rangeOf(far).lowerBound(), kTwoPi + 1e-6);
}

// ---------------------------------------------------------------------------
// Three-point circular arcs

TEST(EllipArcThreePoint, HalfCirclesEndExactlyAtPi) {
  {
    ZyGeImpEllipArc3d arc(ZyGePoint3d(1, 0, 0), ZyGePoint3d(0, 1, 0), ZyGePoint3d(-1, 0, 0));
    expectPoint(arc.center(), ZyGePoint3d(0, 0, 0));
    EXPECT_NEAR(arc.majorRadius(), 1.0, 1e-15);
    EXPECT_NEAR(arc.minorRadius(), 1.0, 1e-15);
    expectVector(arc.majorAxis(), ZyGeVector3d(1, 0, 0));
    expectVector(arc.normal(), ZyGeVector3d(0, 0, 1));
    EXPECT_EQ(rangeOf(arc).lowerBound(), 0.0);
    EXPECT_EQ(rangeOf(arc).upperBound(), kPi);  // snapped, not within 1 ulp
  }
  {
    ZyGeImpEllipArc3d arc(ZyGePoint3d(1, 0, 0), ZyGePoint3d(0, -1, 0), ZyGePoint3d(-1, 0, 0));
    expectVector(arc.normal(), ZyGeVector3d(0, 0, -1));
    expectVector(arc.minorAxis(), ZyGeVector3d(0, -1, 0));
    EXPECT_EQ(rangeOf(arc).lowerBound(), 0.0);
    EXPECT_EQ(rangeOf(arc).upperBound(), kPi);
    expectPoint(arc.evalPoint(kHalfPi), ZyGePoint3d(0, -1, 0));
  }
}

// The arc runs from p1 through p2 to p3 in every frame: start and end points
// are the given points, p2 lies on the circle, in its plane and inside the
// range. A centre taken from the wrong chord bisectors, a clockwise minor
// axis or an end angle measured about -n all break one of these.
TEST(EllipArcThreePoint, ArcPassesThroughThePoints) {
  const struct {
    ZyGePoint3d p1, p2, p3;
  } cases[] = {
      {ZyGePoint3d(1, 0, 0), ZyGePoint3d(0, 1, 0), ZyGePoint3d(0, -1, 0)},  // 3/4 turn
      {ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 0), ZyGePoint3d(2, 0, 0)},   // clockwise in XY
      {ZyGePoint3d(1, 2, 3), ZyGePoint3d(-2, 0.5, 1), ZyGePoint3d(4, -1, 2)},
      {ZyGePoint3d(0, 0, 0), ZyGePoint3d(5, 0.01, 0), ZyGePoint3d(10, 0, 0)},        // very flat
      {ZyGePoint3d(1, 0, 0), ZyGePoint3d(0, 0, 1), ZyGePoint3d(0.999, 0, -0.0447)},  // near turn
      // Short chords: |a × b| is below the vector tolerance, but the unit
      // chords are 45° apart, so it is a real circle of radius 1e-7.
      {ZyGePoint3d(0, 0, 0), ZyGePoint3d(1e-7, 1e-7, 0), ZyGePoint3d(2e-7, 0, 0)},
  };
  for (const Frame& f : frames()) {
    int index = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << f.name << " case " << index++);
      const ZyGePoint3d p1 = mapped(f, c.p1);
      const ZyGePoint3d p2 = mapped(f, c.p2);
      const ZyGePoint3d p3 = mapped(f, c.p3);
      ZyGeImpEllipArc3d arc(p1, p2, p3);
      const double eps = 1e-11 * std::fmax(1.0, arc.majorRadius());
      expectUnitOrthonormal(arc, 1e-11);
      EXPECT_NEAR(arc.majorRadius(), arc.minorRadius(), 0.0);
      // Right-handed about (p2 - p1) × (p3 - p1).
      const ZyGeVector3d n = (p2 - p1).crossProduct(p3 - p1);
      EXPECT_GT(arc.normal().dotProduct(n), 0.0);
      expectPoint(arc.startPoint(), p1, eps);
      expectPoint(arc.endPoint(), p3, eps);
      EXPECT_NEAR(p2.distanceTo(arc.center()), arc.majorRadius(), eps);
      EXPECT_NEAR((p2 - arc.center()).dotProduct(arc.normal()), 0.0, eps);
      const double s = rangeOf(arc).lowerBound();
      const double e = rangeOf(arc).upperBound();
      EXPECT_GE(s, 0.0);
      EXPECT_LT(e, kTwoPi);
      const double a2 = measuredAngle(arc, p2);
      EXPECT_GT(a2, s);
      EXPECT_LT(a2, e);
    }
  }
}

// Collinear points give the flat arc over the chord, p3 at 0 and p1 at π.
TEST(EllipArcThreePoint, CollinearPointsGiveTheFlatArc) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0), ZyGePoint3d(4, 0, 0));
  EXPECT_EQ(arc.minorRadius(), 0.0);
  EXPECT_EQ(arc.majorRadius(), 2.0);
  expectPoint(arc.center(), ZyGePoint3d(2, 0, 0));
  expectVector(arc.majorAxis(), ZyGeVector3d(1, 0, 0));
  expectVector(arc.minorAxis(), ZyGeVector3d(0, -1, 0));
  EXPECT_EQ(rangeOf(arc).lowerBound(), 0.0);
  EXPECT_EQ(rangeOf(arc).upperBound(), kPi);
  expectPoint(arc.evalPoint(0.0), ZyGePoint3d(4, 0, 0));
  expectPoint(arc.evalPoint(kPi), ZyGePoint3d(0, 0, 0));

  // p2 outside the chord changes nothing: the flat arc spans p1 p3.
  ZyGeImpEllipArc3d outside(ZyGePoint3d(0, 0, 0), ZyGePoint3d(9, 0, 0), ZyGePoint3d(4, 0, 0));
  EXPECT_EQ(outside.minorRadius(), 0.0);
  EXPECT_EQ(outside.majorRadius(), 2.0);
}

// Coincident points (the cases a checked public form reports as codes 5 to
// 7, and collinear as 8) never raise: the flat arc from p3 to p1.
TEST(EllipArcThreePoint, CoincidentPointsGiveTheFlatArc) {
  for (const Frame& f : frames()) {
    SCOPED_TRACE(f.name);
    const ZyGePoint3d a = mapped(f, ZyGePoint3d(1, 1, 0));
    const ZyGePoint3d b = mapped(f, ZyGePoint3d(3, 2, 1));
    const double eps = 1e-12 * std::fmax(1.0, 100 * f.k);
    const struct { ZyGePoint3d p1, p2, p3; } cases[] = {{a, a, b}, {a, b, b}, {a, b, a}, {a, a, a}};
    for (const auto& c : cases) {
      ZyGeImpEllipArc3d arc(c.p1, c.p2, c.p3);
      EXPECT_EQ(arc.minorRadius(), 0.0);
      EXPECT_NEAR(arc.majorRadius(), c.p1.distanceTo(c.p3) / 2.0, eps);
      EXPECT_EQ(rangeOf(arc).lowerBound(), 0.0);
      EXPECT_EQ(rangeOf(arc).upperBound(), kPi);
      expectPoint(arc.evalPoint(0.0), c.p3, eps);
      expectPoint(arc.evalPoint(kPi), c.p1, eps);
      for (double v : {arc.center().x, arc.center().y, arc.center().z})
        EXPECT_TRUE(std::isfinite(v));
    }
  }
}

// A vertical chord with the first two points equal: the fallback normal
// (0, 0, 1) is along the chord, so M × n vanishes. The minor axis must still
// be a unit vector perpendicular to the major axis (a zero normal would break
// every plane query of the arc).
TEST(EllipArcThreePoint, FlatArcAlongTheZAxisKeepsAFrame) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d(1, 2, 0), ZyGePoint3d(1, 2, 0), ZyGePoint3d(1, 2, 6));
  EXPECT_EQ(arc.minorRadius(), 0.0);
  EXPECT_EQ(arc.majorRadius(), 3.0);
  expectVector(arc.majorAxis(), ZyGeVector3d(0, 0, 1));
  expectUnitOrthonormal(arc);
  EXPECT_NEAR(arc.normal().length(), 1.0, 1e-12);
  expectPoint(arc.evalPoint(0.0), ZyGePoint3d(1, 2, 6));
  expectPoint(arc.evalPoint(kPi), ZyGePoint3d(1, 2, 0));
  // A steep (non-horizontal) collinear chord takes the chord's perpVector.
  ZyGeImpEllipArc3d steep(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 1), ZyGePoint3d(3, 0, 3));
  expectUnitOrthonormal(steep);
}

// ---------------------------------------------------------------------------
// Range and angles

TEST(EllipArcRange, GetIntervalFlags) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                        1.0, 0.5, 2.0);
  const struct {
    bool f1, f2;
    double lo, hi;
  } cases[] = {{false, false, 0.5, 2.0},
               {true, false, 2.0 - kTwoPi, 2.0},
               {true, true, 2.0 - kTwoPi, 2.0},
               {false, true, 0.5, 0.5 + kTwoPi}};
  for (const auto& c : cases) {
    ZyGeImpInterval iv(0.25);
    iv.set();  // unbounded, with a tolerance that must stay
    arc.getInterval(iv, c.f1, c.f2);
    EXPECT_TRUE(iv.isBounded());
    EXPECT_DOUBLE_EQ(iv.lowerBound(), c.lo);
    EXPECT_DOUBLE_EQ(iv.upperBound(), c.hi);
    EXPECT_EQ(iv.tolerance(), 0.25);
  }
  ZyGeImpInterval iv;
  ZyGePoint3d s, e;
  arc.getInterval(iv, s, e);
  expectPoint(s, ZyGePoint3d(2 * std::cos(0.5), std::sin(0.5), 0));
  expectPoint(e, ZyGePoint3d(2 * std::cos(2.0), std::sin(2.0), 0));
  EXPECT_EQ(iv.lowerBound(), 0.5);
}

TEST(EllipArcRange, SetIntervalRaisesEndAndNotifiesWhenAsked) {
  ZyGeImpEllipArc3d arc;
  Observer obs;
  ASSERT_TRUE(obs.createLink(arc, kLinkPointOnCurve));

  EXPECT_TRUE(arc.setInterval(ZyGeImpInterval(1.0, -1.0, 1e-12), false));
  EXPECT_EQ(rangeOf(arc).lowerBound(), 1.0);
  EXPECT_DOUBLE_EQ(rangeOf(arc).upperBound(), kTwoPi - 1.0);
  EXPECT_EQ(obs.total(), 0);

  EXPECT_TRUE(arc.setInterval(ZyGeImpInterval(0.0, 1.0, 1e-12), true));
  EXPECT_EQ(obs.setInterval, 1);

  EXPECT_TRUE(arc.setInterval());
  EXPECT_EQ(rangeOf(arc).lowerBound(), 0.0);
  EXPECT_EQ(rangeOf(arc).upperBound(), kTwoPi);
  EXPECT_EQ(obs.setInterval, 2);

  // An open side stores no meaningful bound; non-finite bounds would poison
  // every later operation. Both are refused without change or announcement.
  ZyGeImpInterval open;
  open.set(true, 0.5);
  EXPECT_FALSE(arc.setInterval(open, true));
  EXPECT_FALSE(arc.setInterval(ZyGeImpInterval(kNaN, 1.0, 1e-12), true));
  EXPECT_FALSE(arc.setInterval(ZyGeImpInterval(0.0, kInf, 1e-12), true));
  EXPECT_EQ(rangeOf(arc).upperBound(), kTwoPi);
  EXPECT_EQ(obs.setInterval, 2);
  EXPECT_EQ(obs.modified, 0);
}

TEST(EllipArcRange, SetAnglesAndParamOffset) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d(1, 0, 0), ZyGeVector3d(0, 1, 0), ZyGeVector3d(0, 0, 1), 3.0,
                        2.0, 0.2, 1.7);
  Observer obs;
  ASSERT_TRUE(obs.createLink(arc, kLinkPointOnCurve));

  // The offset moves the parameters, not the arc: angles and points stay.
  const ZyGePoint3d s0 = arc.startPoint();
  const ZyGePoint3d e0 = arc.endPoint();
  const ZyGePoint3d mid0 = arc.evalPoint(1.0);
  arc.setParamOffset(0.7);
  EXPECT_EQ(arc.paramOffset(), 0.7);
  EXPECT_NEAR(arc.startAngle(), 0.2, 1e-15);
  EXPECT_NEAR(arc.endAngle(), 1.7, 1e-15);
  EXPECT_NEAR(rangeOf(arc).lowerBound(), 0.2 - 0.7, 1e-15);
  expectPoint(arc.startPoint(), s0);
  expectPoint(arc.endPoint(), e0);
  expectPoint(arc.evalPoint(1.0 - 0.7), mid0);
  arc.setParamOffset(-2.0);
  expectPoint(arc.startPoint(), s0);
  EXPECT_NEAR(arc.startAngle(), 0.2, 1e-15);
  EXPECT_EQ(obs.total(), 0);

  // The point at t lies at angle t + offset, measured in the arc's frame.
  for (double t : {-2.0, -1.0, -0.3, 0.4}) {
    EXPECT_LT(angleDiff(measuredAngle(arc, arc.evalPoint(t)), t + arc.paramOffset()), 1e-12);
  }

  // A non-finite offset (a corrupt file) is refused.
  arc.setParamOffset(kNaN);
  arc.setParamOffset(kInf);
  EXPECT_EQ(arc.paramOffset(), -2.0);
  expectPoint(arc.startPoint(), s0);

  arc.setAngles(1.0, -1.0, false);
  EXPECT_NEAR(arc.startAngle(), 1.0, 1e-15);
  EXPECT_NEAR(arc.endAngle(), kTwoPi - 1.0, 1e-14);
  EXPECT_NEAR(rangeOf(arc).lowerBound(), 3.0, 1e-15);
  EXPECT_EQ(obs.total(), 0);
  arc.setAngles(0.0, kPi, true);
  EXPECT_EQ(obs.setInterval, 1);
  EXPECT_LT(angleDiff(measuredAngle(arc, arc.endPoint()), kPi), 1e-12);
}

// The range between two points of the arc, counterclockwise from the first.
TEST(EllipArcRange, SetIntervalFromTwoPoints) {
  for (const Frame& f : frames()) {
    SCOPED_TRACE(f.name);
    ZyGeImpEllipArc3d arc(mapped(f, ZyGePoint3d(0, 0, 0)), mapped(f, ZyGeVector3d(0, 0, 1)),
                          2.0 * f.k);
    arc.setParamOffset(0.4);
    const ZyGeTol tol;
    const double eps = 1e-10 * std::fmax(1.0, f.k);
    const ZyGePoint3d p1 = arc.evalPoint(2.5 - 0.4);  // angle 2.5
    const ZyGePoint3d p2 = arc.evalPoint(1.0 - 0.4);  // angle 1.0
    ASSERT_TRUE(arc.setInterval(p1, p2, true, tol));
    expectPoint(arc.startPoint(), p1, eps);
    expectPoint(arc.endPoint(), p2, eps);
    EXPECT_NEAR(arc.startAngle(), 2.5, 1e-9);
    EXPECT_NEAR(arc.endAngle(), 1.0 + kTwoPi, 1e-9);  // ccw: the long way round

    // Equal points: a whole turn starting there.
    ASSERT_TRUE(arc.setInterval(p2, p2, false, tol));
    EXPECT_NEAR(arc.startAngle(), 1.0, 1e-9);
    EXPECT_NEAR(arc.endAngle() - arc.startAngle(), kTwoPi, 1e-12);

    // A point a rounding step before angle 2π, equal to the point at 0 under
    // a coarse tolerance, starts the range at angle 0 exactly.
    ZyGeTol coarse;
    coarse.pointTol = 1e-5 * f.k;
    const ZyGePoint3d nearTurn = arc.evalPoint(kTwoPi - 1e-7 - 0.4);
    const ZyGePoint3d nearPi = arc.evalPoint(kPi - 1e-7 - 0.4);
    ASSERT_TRUE(arc.setInterval(nearTurn, p1, false, coarse));
    EXPECT_EQ(arc.startAngle(), 0.0);
    EXPECT_NEAR(arc.endAngle(), 2.5, 1e-9);
    ASSERT_TRUE(arc.setInterval(p2, nearPi, false, coarse));
    EXPECT_EQ(arc.endAngle(), kPi);
    // Without the coarse tolerance nothing is snapped.
    ASSERT_TRUE(arc.setInterval(nearTurn, p1, false, tol));
    EXPECT_NEAR(arc.startAngle(), kTwoPi - 1e-7, 1e-9);
  }
}

// reverseParam travels the same arc the other way: the new P(t) is the old
// P(s + e - t). A reversal that only swapped the range or negated both axes
// would fail the point check.
TEST(EllipArcRange, ReverseParam) {
  {
    ZyGeImpEllipArc3d arc;
    arc.reverseParam();
    expectVector(arc.majorAxis(), ZyGeVector3d(-1, 0, 0));
    expectVector(arc.minorAxis(), ZyGeVector3d(0, 1, 0));
    EXPECT_DOUBLE_EQ(arc.paramOffset(), -kPi);
    expectPoint(arc.startPoint(), ZyGePoint3d(1, 0, 0));
    expectPoint(arc.evalPoint(kHalfPi), ZyGePoint3d(0, -1, 0));
    expectVector(arc.normal(), ZyGeVector3d(0, 0, -1));
  }
  for (const Frame& f : frames()) {
    SCOPED_TRACE(f.name);
    ZyGeImpEllipArc3d arc(mapped(f, ZyGePoint3d(1, 2, 3)), mapped(f, ZyGeVector3d(1, 1, 0)) / f.k,
                          mapped(f, ZyGeVector3d(-1, 1, 0)) / f.k, 3.0 * f.k, 1.5 * f.k, 0.3, 2.1);
    arc.setParamOffset(0.4);
    const ZyGeImpEllipArc3d before(arc);
    Observer obs;
    ASSERT_TRUE(obs.createLink(arc, kLinkPointOnCurve));
    arc.reverseParam();
    EXPECT_EQ(obs.modified, 1);
    EXPECT_GE(arc.paramOffset(), -kPi);
    EXPECT_LE(arc.paramOffset(), kPi);
    const double s = rangeOf(arc).lowerBound();
    const double e = rangeOf(arc).upperBound();
    EXPECT_EQ(s, rangeOf(before).lowerBound());
    EXPECT_EQ(e, rangeOf(before).upperBound());
    const double eps = 1e-12 * std::fmax(1.0, 10 * f.k);
    for (double t = s; t <= e; t += 0.25) {
      expectPoint(arc.evalPoint(t), before.evalPoint(s + e - t), eps);
    }
    arc.reverseParam();
    expectVector(arc.majorAxis(), before.majorAxis());
    expectVector(arc.minorAxis(), before.minorAxis());
    for (double t = s; t <= e; t += 0.25) expectPoint(arc.evalPoint(t), before.evalPoint(t), eps);
  }
}

TEST(EllipArcRange, NormalizeAngles) {
  const ZyGePoint3d o(0, 0, 0);
  const ZyGeVector3d x(1, 0, 0), y(0, 1, 0);
  {
    ZyGeImpEllipArc3d arc(o, x, y, 1, 1, 3.0, 3.0 + kTwoPi);
    Observer obs;
    ASSERT_TRUE(obs.createLink(arc, kLinkPointOnCurve));
    EXPECT_TRUE(arc.normalizeAngles());
    EXPECT_DOUBLE_EQ(rangeOf(arc).lowerBound(), 3.0 - kTwoPi);
    EXPECT_DOUBLE_EQ(rangeOf(arc).upperBound(), 3.0);
    EXPECT_EQ(obs.total(), 0);
  }
  {
    ZyGeImpEllipArc3d arc(o, x, y, 1, 1, 5.0, 7.0);
    EXPECT_FALSE(arc.normalizeAngles());
    EXPECT_DOUBLE_EQ(rangeOf(arc).lowerBound(), 5.0 - kTwoPi);
    EXPECT_DOUBLE_EQ(rangeOf(arc).upperBound(), 7.0 - kTwoPi);
  }
  {
    // Far-off open arc: the same points afterwards, start in [-2π, 2π].
    ZyGeImpEllipArc3d arc(o, x, y, 2, 1, -40.0, -39.0);
    const ZyGePoint3d s0 = arc.startPoint(), e0 = arc.endPoint();
    EXPECT_FALSE(arc.normalizeAngles());
    expectPoint(arc.startPoint(), s0, 1e-12);
    expectPoint(arc.endPoint(), e0, 1e-12);
    EXPECT_NEAR(rangeOf(arc).upperBound() - rangeOf(arc).lowerBound(), 1.0, 1e-12);
    EXPECT_GE(rangeOf(arc).lowerBound(), -kTwoPi);
  }
}

TEST(EllipArcRange, AdjustAndNormalizeParam) {
  const ZyGeImpEllipArc3d arc;
  EXPECT_DOUBLE_EQ(arc.adjustParam(6.2), 6.2 - kTwoPi);
  EXPECT_EQ(arc.adjustParam(-0.1), -0.1);
  EXPECT_DOUBLE_EQ(arc.adjustParam(200.0), std::fmod(200.0, kTwoPi));
  EXPECT_DOUBLE_EQ(arc.adjustParam(-0.2), -0.2 + kTwoPi);
  for (double a : {1e300, -1e300, -175.0, 176.5, 1e9}) {
    const double r = arc.adjustParam(a);
    EXPECT_GE(r, -0.1);
    EXPECT_LT(r, kTwoPi - 0.1);
  }
  EXPECT_TRUE(std::isnan(arc.adjustParam(kNaN)));
  EXPECT_FALSE(std::isfinite(arc.adjustParam(kInf)));

  ZyGeImpEllipArc3d part(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1, 1,
                         0.0, 1.0);
  const struct {
    double in, out;
  } cases[] = {{5.0, 5.0 - kTwoPi},    {2.0, 2.0},         {0.5, 0.5}, {0.5 + 3 * kTwoPi, 0.5},
               {-kTwoPi + 0.25, 0.25}, {4.0, 4.0 - kTwoPi}};
  for (const auto& c : cases) {
    double t = c.in;
    part.normalizeParam(t);
    EXPECT_NEAR(t, c.out, 1e-12) << c.in;
  }
  // The tie in the gap goes below the start.
  double tie = 1.0 + (kTwoPi - 1.0) / 2.0;
  part.normalizeParam(tie);
  EXPECT_NEAR(tie, 1.0 + (kTwoPi - 1.0) / 2.0 - kTwoPi, 1e-12);
  for (double v : {kNaN, kInf, -kInf, 1e300}) {
    double t = v;
    part.normalizeParam(t);  // terminates
  }
}

TEST(EllipArcRange, IsCircularBetween) {
  double a = 7.0;
  EXPECT_TRUE(ZyGe_isCircularBetween(0.0, 1.0, a, 0.0));
  EXPECT_DOUBLE_EQ(a, 7.0 - kTwoPi);
  a = 3.0;
  EXPECT_FALSE(ZyGe_isCircularBetween(0.0, 1.0, a, 0.0));
  EXPECT_DOUBLE_EQ(a, 3.0 - kTwoPi);
  a = 0.5;
  EXPECT_TRUE(ZyGe_isCircularBetween(0.0, 1.0, a, 0.0));
  EXPECT_EQ(a, 0.5);
  a = -0.05;  // within the tolerance below the range
  EXPECT_TRUE(ZyGe_isCircularBetween(0.0, 1.0, a, 0.1));
  EXPECT_EQ(a, -0.05);
  a = 1.05 - kTwoPi;  // raised a turn, then just inside high + tol
  EXPECT_TRUE(ZyGe_isCircularBetween(0.0, 1.0, a, 0.1));
  EXPECT_NEAR(a, 1.05, 1e-12);
  a = -20.0;
  EXPECT_TRUE(ZyGe_isCircularBetween(2.0, 2.0 + kTwoPi, a, 0.0));
  EXPECT_NEAR(a, -20.0 + 4 * kTwoPi, 1e-12);
  a = 1e12;
  EXPECT_TRUE(ZyGe_isCircularBetween(0.0, kTwoPi, a, 1e-9));
  EXPECT_GE(a, -1e-9);
  a = kNaN;
  EXPECT_FALSE(ZyGe_isCircularBetween(0.0, 1.0, a, 0.0));
  a = kInf;
  EXPECT_FALSE(ZyGe_isCircularBetween(0.0, 1.0, a, 0.0));
}

// ---------------------------------------------------------------------------
// Entity operations

TEST(EllipArcEntity, KindTypeCopyAssign) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 0, 1), 2.0);
  arc.entityTag = ZyGe::kCircArc3d;
  EXPECT_EQ(arc.type(false), ZyGe::kEllipArc3d);
  EXPECT_EQ(arc.type(true), ZyGe::kCircArc3d);
  EXPECT_TRUE(arc.isKindOf(ZyGe::kCircArc3d, true));
  EXPECT_FALSE(arc.isKindOf(ZyGe::kEllipArc3d, true));
  EXPECT_TRUE(arc.isKindOf(ZyGe::kEllipArc3d, false));
  EXPECT_TRUE(arc.isKindOf(ZyGe::kCurve3d, false));
  arc.entityTag = -ZyGe::kEllipArc2d;
  EXPECT_EQ(arc.type(true), ZyGe::kEllipArc2d);
  EXPECT_TRUE(arc.isKindOf(ZyGe::kEllipArc2d, true));

  Observer obs;
  ASSERT_TRUE(obs.createLink(arc, kLinkPointOnCurve));
  arc.setParamOffset(0.3);
  std::unique_ptr<ZyGeImpEllipArc3d> dup(arc.copy());
  EXPECT_EQ(dup->entityTag, -ZyGe::kEllipArc2d);
  EXPECT_EQ(dup->recordedHandle(), nullptr);
  EXPECT_EQ(dup->paramOffset(), 0.3);
  EXPECT_TRUE(dup->isEqualTo(arc, ZyGeContext::gTol));
  EXPECT_FALSE(obs.linked(*dup, kLinkPointOnCurve)) << "a copy has no links";
  dup->setCenter(ZyGePoint3d(0, 0, 0));
  EXPECT_EQ(obs.modified, 0);

  ZyGeImpEllipArc3d target;
  Observer tobs;
  ASSERT_TRUE(tobs.createLink(target, kLinkPointOnCurve));
  target = arc;
  EXPECT_EQ(tobs.modified, 1);
  EXPECT_EQ(target.entityTag, -ZyGe::kEllipArc2d);
  EXPECT_EQ(target.paramOffset(), 0.3);
  expectPoint(target.startPoint(), arc.startPoint());
  EXPECT_TRUE(tobs.linked(target, kLinkPointOnCurve));
}

// Every definition change is announced once, the range changes as
// intervals, the offset and normalisation not at all.
TEST(EllipArcEntity, Notifications) {
  ZyGeImpEllipArc3d arc;
  Observer obs;
  ASSERT_TRUE(obs.createLink(arc, kLinkPointOnCurve));
  const ZyGePoint3d o(0, 0, 0);
  const ZyGeVector3d x(1, 0, 0), y(0, 1, 0);
  arc.set(o, ZyGeVector3d(0, 0, 1), 1.0);
  EXPECT_EQ(obs.modified, 1);
  arc.set(o, x, y, 2.0, 1.0);
  EXPECT_EQ(obs.modified, 2);
  arc.set(o, x, y, 2.0, 1.0, 0.0, 1.0);
  EXPECT_EQ(obs.modified, 3);
  arc.set(ZyGePoint3d(1, 0, 0), ZyGePoint3d(0, 1, 0), ZyGePoint3d(-1, 0, 0));
  EXPECT_EQ(obs.modified, 4);
  arc.setCenter(o);
  arc.setRadii(1, 1);
  arc.setAxes(x, y);
  arc.reverseParam();
  EXPECT_EQ(obs.modified, 8);
  arc.normalizeAngles();
  arc.setParamOffset(1.0);
  EXPECT_EQ(obs.total(), 8);
}

// transformBy maps every point exactly, whatever the matrix: the new P(t) is
// m·P(t). The radii stay non-negative and the major axis unit. Catches a
// transform that renormalises the minor axis without its radius, or scales
// both radii by their own axis's stretch only.
TEST(EllipArcEntity, TransformMapsEveryPoint) {
  ZyGeMatrix3d stretch;  // doubles x
  stretch.entry[0][0] = 2.0;
  ZyGeMatrix3d shear;
  shear.entry[0][1] = 0.7;
  shear.entry[2][0] = -0.3;
  shear.entry[1][3] = 4.0;
  ZyGeMatrix3d flat;  // collapses z
  flat.entry[2][2] = 0.0;
  const ZyGeMatrix3d matrices[] = {
      ZyGeMatrix3d::rotation(1.1, ZyGeVector3d(0.3, -1, 2), ZyGePoint3d(1, 0, 0)),
      ZyGeMatrix3d::translation(ZyGeVector3d(-3, 4, 5)),
      ZyGeMatrix3d::scaling(-2.5, ZyGePoint3d(1, 1, 1)),
      ZyGeMatrix3d::scaling(1e3),
      stretch,
      shear,
      flat,
  };
  ZyGeImpEllipArc3d base(ZyGePoint3d(1, -1, 2), ZyGeVector3d(1, 1, 0), ZyGeVector3d(0, 0, 1), 3.0,
                         1.25, 0.2, 4.0);
  base.setParamOffset(-0.6);
  for (const ZyGeMatrix3d& m : matrices) {
    const bool similarity = &m - matrices < 4;
    ZyGeImpEllipArc3d arc(base);
    Observer obs;
    ASSERT_TRUE(obs.createLink(arc, kLinkPointOnCurve));
    arc.transformBy(m);
    EXPECT_EQ(obs.transformed, 1);
    EXPECT_TRUE(obs.lastMatrix.isEqualTo(m));
    EXPECT_GE(arc.majorRadius(), 0.0);
    EXPECT_GE(arc.minorRadius(), 0.0);
    EXPECT_NEAR(arc.majorAxis().length(), 1.0, 1e-12);
    EXPECT_EQ(rangeOf(arc).lowerBound(), rangeOf(base).lowerBound());
    EXPECT_EQ(rangeOf(arc).upperBound(), rangeOf(base).upperBound());
    // A similarity keeps the axes' angles; other maps turn the principal
    // axes, and the offset takes up the turn.
    if (similarity) {
      EXPECT_EQ(arc.paramOffset(), base.paramOffset());
    }
    EXPECT_NEAR(arc.majorAxis().dotProduct(arc.minorAxis()), 0.0, 1e-12);
    EXPECT_GE(arc.majorRadius(), arc.minorRadius());
    for (double t = -1.0; t < 6.0; t += 0.37) {
      ZyGePoint3d expected = base.evalPoint(t);
      expected.transformBy(m);
      expectPoint(arc.evalPoint(t), expected, 1e-11 * std::fmax(1.0, expected.asVector().length()));
    }
  }
}

TEST(EllipArcEntity, NonUniformScaleOfACircleIsAnEllipse) {
  ZyGeImpEllipArc3d arc;
  ZyGeMatrix3d stretch;
  stretch.entry[0][0] = 2.0;
  arc.transformBy(stretch);
  // The principal axes of the image: semi-axes 2 along x and 1 along y.
  expectVector(arc.majorAxis(), ZyGeVector3d(1, 0, 0));
  expectVector(arc.minorAxis(), ZyGeVector3d(0, 1, 0));
  EXPECT_EQ(arc.majorRadius(), 2.0);
  EXPECT_EQ(arc.minorRadius(), 1.0);
  expectPoint(arc.evalPoint(kHalfPi), ZyGePoint3d(0, 1, 0));
  expectPoint(arc.startPoint(), ZyGePoint3d(2, 0, 0));
  EXPECT_FALSE(arc.isCircular(ZyGeContext::gTol));
  // A shear keeps equal semi-axis lengths possible but not orthogonality.
  ZyGeImpEllipArc3d sheared;
  ZyGeMatrix3d shear;
  shear.entry[0][1] = 1.0;  // x += y: minor axis (1, 1, 0)
  sheared.transformBy(shear);
  EXPECT_FALSE(sheared.isCircular(ZyGeContext::gTol));
  // Similarities keep a circle circular.
  ZyGeImpEllipArc3d rotated;
  rotated.transformBy(ZyGeMatrix3d::rotation(0.4, ZyGeVector3d(1, 1, 1)) *
                      ZyGeMatrix3d::scaling(3.0));
  EXPECT_TRUE(rotated.isCircular(ZyGeContext::gTol));
  expectUnitOrthonormal(rotated);
}

TEST(EllipArcEntity, ScaleByAndTranslateBy) {
  {
    ZyGeImpEllipArc3d arc;
    Observer obs;
    ASSERT_TRUE(obs.createLink(arc, kLinkPointOnCurve));
    arc.scaleBy(-2.0, ZyGePoint3d(0, 0, 0));
    EXPECT_EQ(arc.majorRadius(), 2.0);
    EXPECT_EQ(arc.minorRadius(), 2.0);
    expectVector(arc.majorAxis(), ZyGeVector3d(-1, 0, 0));
    expectVector(arc.minorAxis(), ZyGeVector3d(0, -1, 0));
    EXPECT_EQ(obs.transformed, 1);
    EXPECT_TRUE(obs.lastMatrix.isEqualTo(ZyGeMatrix3d::scaling(-2.0)));
    for (double t = 0.0; t < kTwoPi; t += 0.5)
      EXPECT_NEAR(arc.evalPoint(t).distanceTo(ZyGePoint3d(0, 0, 0)), 2.0, 1e-12);
  }
  // scaleBy agrees point by point with transformBy of the scaling matrix.
  ZyGeImpEllipArc3d base(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), 2.0,
                         0.5, 1.0, 2.5);
  base.setParamOffset(0.25);
  for (double factor : {3.0, -0.5, 0.0}) {
    const ZyGePoint3d at(-1, 0, 4);
    ZyGeImpEllipArc3d a(base), b(base);
    a.scaleBy(factor, at);
    b.transformBy(ZyGeMatrix3d::scaling(factor, at));
    EXPECT_GE(a.majorRadius(), 0.0);
    for (double t = 0.5; t < 2.5; t += 0.3) expectPoint(a.evalPoint(t), b.evalPoint(t), 1e-12);
  }
  ZyGeImpEllipArc3d moved(base);
  Observer obs;
  ASSERT_TRUE(obs.createLink(moved, kLinkPointOnCurve));
  moved.translateBy(ZyGeVector3d(1, -1, 2));
  expectPoint(moved.center(), ZyGePoint3d(2, 1, 5));
  EXPECT_EQ(obs.transformed, 1);
  EXPECT_TRUE(obs.lastMatrix.isEqualTo(ZyGeMatrix3d::translation(ZyGeVector3d(1, -1, 2))));
  expectVector(moved.majorAxis(), base.majorAxis());
}

TEST(EllipArcEntity, IsEqualTo) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeImpEllipArc3d ell(ZyGePoint3d(1, 1, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 3.0,
                        1.0, 0.5, 2.0);
  // Both axes reversed and the offset moved by π: the same points and range.
  ZyGeImpEllipArc3d flipped(ell);
  flipped.setAxes(-ell.majorAxis(), -ell.minorAxis());
  flipped.setParamOffset(ell.paramOffset() + kPi);
  flipped.setAngles(ell.startAngle() + kPi, ell.endAngle() + kPi, false);
  ASSERT_NEAR(rangeOf(flipped).lowerBound(), rangeOf(ell).lowerBound(), 1e-12);
  expectPoint(flipped.startPoint(), ell.startPoint());
  EXPECT_TRUE(ell.isEqualTo(flipped, tol));
  EXPECT_TRUE(flipped.isEqualTo(ell, tol));

  ZyGeImpEllipArc3d other(ell);
  other.setAngles(0.5, 2.1, false);
  EXPECT_FALSE(ell.isEqualTo(other, tol)) << "different end point";
  other = ell;
  other.setCenter(ZyGePoint3d(1, 1, 1e-6));
  EXPECT_FALSE(ell.isEqualTo(other, tol));
  other = ell;
  other.setRadii(3.0, 1.0 + 1e-6);  // same centre and start point, other minor radius
  other.setAngles(0.0, kTwoPi, false);
  ZyGeImpEllipArc3d full(ell);
  full.setAngles(0.0, kTwoPi, false);
  EXPECT_FALSE(full.isEqualTo(other, tol));

  other = ell;
  other.entityTag = ZyGe::kCircArc3d;
  EXPECT_FALSE(ell.isEqualTo(other, tol)) << "different public kind";
  const ZyGeImpLinearEnt3d line;
  EXPECT_FALSE(ell.isEqualTo(line, tol));

  // Full circles: the same points, opposite normals, are different circles.
  ZyGeImpEllipArc3d up(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), 1.0);
  ZyGeImpEllipArc3d down(up);
  down.reverseParam();
  down.setParamOffset(0.0);  // start parameter back at angle 0
  EXPECT_FALSE(up.isEqualTo(down, tol));
  ZyGeImpEllipArc3d same(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 2), 1.0);
  EXPECT_TRUE(up.isEqualTo(same, tol));
}

TEST(EllipArcEntity, IsCircular) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeImpEllipArc3d ell(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                        1.0);
  EXPECT_FALSE(ell.isCircular(tol));
  for (int tag : {static_cast<int>(ZyGe::kCircArc3d), -static_cast<int>(ZyGe::kCircArc2d)}) {
    ell.entityTag = static_cast<std::int16_t>(tag);
    EXPECT_TRUE(ell.isCircular(tol)) << tag;
  }
  ell.entityTag = ZyGe::kEllipArc3d;
  ell.setRadii(1.0, 1.0 + 5e-11);
  EXPECT_TRUE(ell.isCircular(tol));
  ell.setRadii(1.0, 1.0 + 5e-10);
  EXPECT_FALSE(ell.isCircular(tol));
}

// ---------------------------------------------------------------------------
// Degeneracy

// The extreme values along an axis of a dense sampling of the arc: the
// truth for the segment a flat arc degenerates to.
void sampledExtent(const ZyGeImpEllipArc3d& arc, const ZyGeVector3d& axis, double& lo, double& hi) {
  lo = 1e300;
  hi = -1e300;
  const double s = rangeOf(arc).lowerBound();
  const double e = rangeOf(arc).upperBound();
  for (int i = 0; i <= 20000; ++i) {
    const double v = (arc.evalPoint(s + (e - s) * i / 20000.0) - arc.center()).dotProduct(axis);
    lo = std::fmin(lo, v);
    hi = std::fmax(hi, v);
  }
}

TEST(EllipArcDegenerate, FlatArcsBecomeSegments) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const struct {
    double R, r, start, end, offset;
  } cases[] = {
      {2.0, 0.0, 0.0, kPi, 0.0},      // the whole chord
      {2.0, 0.0, 0.0, kHalfPi, 0.0},  // from the tip to the centre
      {2.0, 0.0, 1.0, 5.0, 0.7},      // passes π only
      {2.0, 0.0, -0.5, 0.5, 0.0},     // around angle 0
      {0.0, 1.5, 0.2, 2.0, 0.0},      // major radius zero: along the minor axis
      {0.0, 1.5, 0.0, kTwoPi, -0.3},  // full turn along the minor axis
  };
  for (const Frame& f : frames()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << f.name << " R " << c.R << " r " << c.r << " [" << c.start
                                      << ", " << c.end << "]");
      ZyGeImpEllipArc3d arc(mapped(f, ZyGePoint3d(1, 2, 0)), mapped(f, ZyGeVector3d(1, 0, 0)),
                            mapped(f, ZyGeVector3d(0, 1, 0)), c.R * f.k, c.r * f.k, c.start, c.end);
      arc.setParamOffset(c.offset);
      ZyGe::EntityId kind = ZyGe::kImpObject;
      ASSERT_TRUE(arc.isDegenerate(kind, tol));
      EXPECT_EQ(kind, ZyGe::kLineSeg3d);
      ZyGeImpEntity3d* raw = nullptr;
      ASSERT_TRUE(arc.isDegenerate(raw, tol));
      std::unique_ptr<ZyGeImpEntity3d> ent(raw);
      auto* seg = dynamic_cast<ZyGeImpLinearEnt3d*>(ent.get());
      ASSERT_NE(seg, nullptr);
      EXPECT_EQ(seg->entityTag, ZyGe::kLineSeg3d);
      const ZyGeVector3d axis = c.R > 0 ? arc.majorAxis() : arc.minorAxis();
      double lo = 0, hi = 0;
      sampledExtent(arc, axis, lo, hi);
      const double eps = 1e-6 * f.k;  // sampling resolution
      expectPoint(seg->startPoint(), arc.center() + axis * lo, eps);
      expectPoint(seg->endPoint(), arc.center() + axis * hi, eps);
    }
  }
}

TEST(EllipArcDegenerate, PointsAndTwoDimensionalTags) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  {
    // Radius 1 over [0, 1e-11]: ends closer than the tolerance.
    ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1.0,
                          1.0, 0.0, 1e-11);
    ZyGeTol t;
    t.pointTol = 1e-10;
    ZyGe::EntityId kind = ZyGe::kImpObject;
    ASSERT_TRUE(arc.isDegenerate(kind, t));
    EXPECT_EQ(kind, ZyGe::kPosition3d);
    ZyGeImpEntity3d* raw = nullptr;
    ASSERT_TRUE(arc.isDegenerate(raw, t));
    std::unique_ptr<ZyGeImpEntity3d> ent(raw);
    auto* pos = dynamic_cast<ZyGeImpPosition3d*>(ent.get());
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->entityTag, ZyGe::kPosition3d);
    expectPoint(pos->point(), ZyGePoint3d(1, 0, 0));
    // A long arc whose ends meet (a full circle) is not degenerate.
    ZyGeImpEllipArc3d circle;
    kind = ZyGe::kImpObject;
    EXPECT_FALSE(circle.isDegenerate(kind, t));
    EXPECT_EQ(kind, ZyGe::kImpObject) << "kind untouched";
    ZyGeImpEntity3d* untouched = reinterpret_cast<ZyGeImpEntity3d*>(&circle);
    EXPECT_FALSE(circle.isDegenerate(untouched, t));
    EXPECT_EQ(untouched, reinterpret_cast<ZyGeImpEntity3d*>(&circle));
  }
  {
    // Both radii zero, under a 2D handle's tag.
    ZyGeImpEllipArc3d arc(ZyGePoint3d(3, 4, 0), ZyGeVector3d(0, 0, 1), 0.0);
    arc.entityTag = -ZyGe::kCircArc2d;
    ZyGe::EntityId kind = ZyGe::kImpObject;
    ASSERT_TRUE(arc.isDegenerate(kind, tol));
    EXPECT_EQ(kind, ZyGe::kPosition2d);
    ZyGeImpEntity3d* raw = nullptr;
    ASSERT_TRUE(arc.isDegenerate(raw, tol));
    std::unique_ptr<ZyGeImpEntity3d> ent(raw);
    EXPECT_EQ(ent->entityTag, -ZyGe::kPosition2d);
    expectPoint(dynamic_cast<ZyGeImpPosition3d&>(*ent).point(), ZyGePoint3d(3, 4, 0));
  }
  {
    ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0), ZyGePoint3d(4, 0, 0));
    arc.entityTag = -ZyGe::kEllipArc2d;
    ZyGe::EntityId kind = ZyGe::kImpObject;
    ASSERT_TRUE(arc.isDegenerate(kind, tol));
    EXPECT_EQ(kind, ZyGe::kLineSeg2d);
    ZyGeImpEntity3d* raw = nullptr;
    ASSERT_TRUE(arc.isDegenerate(raw, tol));
    std::unique_ptr<ZyGeImpEntity3d> ent(raw);
    EXPECT_EQ(ent->entityTag, -ZyGe::kLineSeg2d);
    auto& seg = dynamic_cast<ZyGeImpLinearEnt3d&>(*ent);
    expectPoint(seg.startPoint(), ZyGePoint3d(0, 0, 0));
    expectPoint(seg.endPoint(), ZyGePoint3d(4, 0, 0));
  }
}

// ---------------------------------------------------------------------------
// Evaluation through the cursor and the shape answers the base requires

// Derivatives against central differences of the point: catches a sign
// error in either derivative term or a second derivative taken about the
// origin instead of the centre.
TEST(EllipArcEval, DerivativesMatchDifferences) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d(1, -2, 3), ZyGeVector3d(1, 1, 0), ZyGeVector3d(0, 0, 1), 3.0,
                        1.25, 0.0, 5.0);
  arc.setParamOffset(0.9);
  const double h = 1e-4;
  for (double t : {-0.5, 0.0, 1.3, 3.0, 250.0}) {
    ZyArray<ZyGeVector3d> d;
    const ZyGePoint3d p = arc.evalPoint(t, 3, d);
    ASSERT_EQ(d.logicalLength(), 3);
    expectPoint(p, arc.evalPoint(t));
    const ZyGePoint3d pm = arc.evalPoint(t - h), pp = arc.evalPoint(t + h);
    const ZyGeVector3d d1 = (pp - pm) / (2 * h);
    const ZyGeVector3d d2 = ((pp - p) - (p - pm)) / (h * h);
    expectVector(d[0], d1, 1e-7);
    expectVector(d[1], d2, 1e-4);
    expectVector(d[2], -d[0]);

    ZyGeImpPointOnCurve3d cursor(arc, t, false);
    expectPoint(cursor.point(), p);
    expectVector(cursor.deriv(1), d[0], 1e-12);
    expectVector(cursor.deriv(2), d[1], 1e-12);
    expectVector(cursor.deriv(3), d[2], 1e-12);
  }
  ZyArray<ZyGeVector3d> d;
  arc.evalPoint(0.0, 5, d);
  EXPECT_EQ(d.logicalLength(), 5);
  arc.evalPoint(0.0, -2, d);
  EXPECT_EQ(d.logicalLength(), 0);
  // The angle is reduced first: far parameters give the same point.
  expectPoint(arc.evalPoint(1000.0), arc.evalPoint(std::fmod(1000.0, kTwoPi)), 1e-11);
}

TEST(EllipArcEval, ShapeAnswers) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeImpEllipArc3d circle;
  double period = 0.0;
  EXPECT_TRUE(circle.isPeriodic(period, false));
  EXPECT_EQ(period, kTwoPi);
  ZyGeImpEllipArc3d half(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1, 1,
                         0, kPi);
  EXPECT_FALSE(half.isPeriodic(period, false));
  EXPECT_TRUE(half.isPeriodic(period, true));
  EXPECT_FALSE(half.isClosed(tol));
  // Three quarters of a tiny circle: ends within the tolerance, but too short.
  ZyGeImpEllipArc3d tiny(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1e-12,
                         1e-12, 0, 1.5 * kPi);
  EXPECT_FALSE(tiny.isClosed(tol));

  EXPECT_TRUE(half.isOn(kHalfPi, tol));
  EXPECT_TRUE(half.isOn(kHalfPi + kTwoPi, tol));
  EXPECT_TRUE(half.isOn(-kTwoPi, tol));  // the start, a turn away
  EXPECT_FALSE(half.isOn(-kHalfPi, tol));
  EXPECT_DOUBLE_EQ(half.paramOf(ZyGePoint3d(0, 1, 0), tol), kHalfPi);
  EXPECT_EQ(half.paramOf(ZyGePoint3d(0, 0, 5), tol), 0.0);                 // on the axis
  EXPECT_NEAR(half.paramOf(ZyGePoint3d(0, -1, 0), tol), -kHalfPi, 1e-15);  // tie: below

  ZyGeImpCurve3d* a = nullptr;
  ZyGeImpCurve3d* b = nullptr;
  circle.getSplitCurves(kHalfPi, a, b);
  std::unique_ptr<ZyGeImpCurve3d> first(a), second(b);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ZyGeImpInterval iv;
  a->getInterval(iv, false, false);
  EXPECT_EQ(iv.lowerBound(), 0.0);
  EXPECT_EQ(iv.upperBound(), kHalfPi);
  b->getInterval(iv, false, false);
  EXPECT_EQ(iv.lowerBound(), kHalfPi);
  EXPECT_EQ(iv.upperBound(), kTwoPi);
  circle.getSplitCurves(0.0, a, b);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  half.getSplitCurves(-kHalfPi, a, b);  // in the gap
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
}

// ---------------------------------------------------------------------------
// Non-finite input: every operation returns, nothing hangs or crashes.

TEST(EllipArcRobust, NonFiniteInputNeverHangs) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGePoint3d nanPoint(kNaN, 0, 0);
  const ZyGeVector3d nanVector(0, kNaN, 0);
  const ZyGePoint3d infPoint(kInf, 1, 0);
  std::vector<std::unique_ptr<ZyGeImpEllipArc3d>> arcs;
  arcs.emplace_back(new ZyGeImpEllipArc3d(nanPoint, ZyGeVector3d(0, 0, 1), 1.0));
  arcs.emplace_back(new ZyGeImpEllipArc3d(ZyGePoint3d(0, 0, 0), nanVector, kNaN));
  arcs.emplace_back(new ZyGeImpEllipArc3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 0), 1.0));
  arcs.emplace_back(new ZyGeImpEllipArc3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0),
                                          ZyGeVector3d(0, 1, 0), 1.0, 1.0, kNaN, 1.0));
  arcs.emplace_back(new ZyGeImpEllipArc3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0),
                                          ZyGeVector3d(0, 1, 0), 1.0, 1.0, 0.0, -kInf));
  arcs.emplace_back(new ZyGeImpEllipArc3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0),
                                          ZyGeVector3d(0, 1, 0), kInf, 1.0, 1e300, -1e300));
  arcs.emplace_back(new ZyGeImpEllipArc3d(nanPoint, ZyGePoint3d(1, 0, 0), ZyGePoint3d(0, 1, 0)));
  arcs.emplace_back(new ZyGeImpEllipArc3d(infPoint, ZyGePoint3d(1, 0, 0), ZyGePoint3d(0, 1, 0)));
  arcs.emplace_back(new ZyGeImpEllipArc3d(infPoint, infPoint, infPoint));
  ZyGeMatrix3d nanMatrix;
  nanMatrix.entry[0][0] = kNaN;
  for (auto& arc : arcs) {
    ZyGe::EntityId kind = ZyGe::kImpObject;
    (void)arc->isDegenerate(kind, tol);
    ZyGeImpEntity3d* raw = nullptr;
    (void)arc->isDegenerate(raw, tol);
    delete raw;
    (void)arc->isCircular(tol);
    (void)arc->isClosed(tol);
    (void)arc->normalizeAngles();
    (void)arc->setInterval(ZyGePoint3d(1, 0, 0), nanPoint, true, tol);
    (void)arc->setInterval(ZyGePoint3d(1, 0, 0), ZyGePoint3d(0, 1, 0), true, tol);
    arc->setAngles(kNaN, kInf, true);
    arc->reverseParam();
    (void)arc->paramOf(nanPoint, tol);
    double t = kNaN;
    arc->normalizeParam(t);
    (void)arc->isOn(kInf, tol);
    ZyGeImpCurve3d* a = nullptr;
    ZyGeImpCurve3d* b = nullptr;
    arc->getSplitCurves(kNaN, a, b);
    delete a;
    delete b;
    ZyArray<ZyGeVector3d> d;
    (void)arc->evalPoint(kInf, 3, d);
    arc->transformBy(nanMatrix);
    arc->scaleBy(kNaN, nanPoint);
    std::unique_ptr<ZyGeImpEllipArc3d> dup(arc->copy());
    (void)arc->isEqualTo(*dup, tol);
  }
  // A finite arc is unharmed by refused input.
  ZyGeImpEllipArc3d arc;
  EXPECT_FALSE(arc.setInterval(ZyGeImpInterval(kNaN, kNaN, 1e-12), true));
  arc.setParamOffset(kNaN);
  expectPoint(arc.startPoint(), ZyGePoint3d(1, 0, 0));
}

}  // namespace

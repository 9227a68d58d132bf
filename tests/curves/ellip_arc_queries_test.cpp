// Elliptical arcs: samples, bound blocks, the farthest point, circular
// offsets and tangents, against the parametric form written out here, dense
// sampling and closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "support/geom_compare.h"
#include "support/similarity_frames.h"
#include "zyge_array.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_object.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// P(t) = O + R cos(t + o) M + r sin(t + o) N, independently of the class.
ZyGePoint3d pointAt(const ZyGeImpEllipArc3d& arc, double t) {
  const double a = t + arc.paramOffset();
  return arc.center() + arc.majorAxis() * (arc.majorRadius() * std::cos(a)) +
         arc.minorAxis() * (arc.minorRadius() * std::sin(a));
}

double distanceToSegment(const ZyGePoint3d& p, const ZyGePoint3d& a, const ZyGePoint3d& b) {
  const ZyGeVector3d ab = b - a;
  const double len2 = ab.dotProduct(ab);
  double s = len2 > 0.0 ? (p - a).dotProduct(ab) / len2 : 0.0;
  s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
  return p.distanceTo(a + ab * s);
}

// A tilted ellipse: centre (1, -2, 0.5), axes in a rotated frame.
ZyGeImpEllipArc3d tiltedEllipse(double R, double r, double start, double end) {
  ZyGeVector3d m(1.0, 2.0, 2.0);
  m.normalize();
  ZyGeVector3d n = m.perpVector();
  n.normalize();
  return ZyGeImpEllipArc3d(ZyGePoint3d(1.0, -2.0, 0.5), m, n, R, r, start, end);
}

// ---------------------------------------------------------------------------
// Samples

struct SampleCase {
  double eps;
  double from, to;
  int segments;
};

// Counts follow from the angular step of a circle of radius 1: 2·acos(1 -
// eps) capped at π/16 (a wrong cap or a rounding of the count changes them).
TEST(ArcSamples, CountsAndEnds) {
  const SampleCase cases[] = {
      {1e-3, 0.0, kTwoPi, 71},  // step 2·acos(0.999)
      {1.0, 0.0, kTwoPi, 33},   // π/16: 2π/step is exactly 32, plus one
      {3.0, 0.0, kTwoPi, 33},   // beyond 2R: h = R/2, the cap again
      {0.0, 0.0, kTwoPi, 64},   // a zero step: the fixed count
      {1e-3, kTwoPi, 0.0, 71},  // backwards
      {1.0, 1.0, 1.0, 1},       // an empty range is one segment
  };
  for (const SampleCase& c : cases) {
    const ZyGeImpEllipArc3d circle;
    ZyGeImpPointOnCurve3d cursor;
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params;
    ZyArray<ZyGeVector3d> d1, d2;
    circle.getSamplePoints(c.from, c.to, c.eps, cursor, points, params, &d1, &d2);
    ASSERT_EQ(points.length(), c.segments + 1) << c.eps << " " << c.from;
    ASSERT_EQ(params.length(), c.segments + 1);
    EXPECT_EQ(params[0], c.from);
    EXPECT_EQ(params[c.segments], c.to);
    for (int i = 0; i <= c.segments; ++i) {
      EXPECT_TRUE(zyge_test::near(points[i], pointAt(circle, params[i]), 1e-13));
      // First derivative (-sin, cos), second -(cos, sin).
      EXPECT_TRUE(zyge_test::near(d1[i], ZyGeVector3d(-std::sin(params[i]), std::cos(params[i]), 0),
                                  1e-13));
      EXPECT_TRUE(zyge_test::near(
          d2[i], ZyGeVector3d(-std::cos(params[i]), -std::sin(params[i]), 0), 1e-13));
      if (i > 0) {
        EXPECT_EQ(params[i] > params[i - 1], c.to > c.from);
      }
    }
  }
}

// Every chord stays within eps of the curve it replaces, for ellipses with
// either radius the larger (a step taken from the major radius alone fails
// when the minor one is longer) in every frame.
TEST(ArcSamples, SagittaWithinEps) {
  for (const TestFrame& f : similarityFrames()) {
    for (const double eps : {1e-3, 1e-2, 0.1}) {
      for (const auto& radii : {std::make_pair(2.0, 1.0), std::make_pair(1.0, 3.0)}) {
        ZyGeImpEllipArc3d arc = tiltedEllipse(radii.first, radii.second, 0.3, 5.0);
        arc.transformBy(f.m);
        const double scaledEps = eps * f.k;
        ZyGeImpPointOnCurve3d cursor;
        ZyArray<ZyGePoint3d> points;
        ZyArray<double> params;
        arc.getSamplePoints(0.3, 5.0, scaledEps, cursor, points, params, nullptr, nullptr);
        ASSERT_GE(points.length(), 2);
        double worst = 0.0;
        for (int i = 0; i + 1 < points.length(); ++i) {
          for (int k = 1; k < 8; ++k) {
            const double t = params[i] + (params[i + 1] - params[i]) * k / 8.0;
            worst = std::fmax(worst, distanceToSegment(arc.evalPoint(t), points[i], points[i + 1]));
          }
        }
        EXPECT_LE(worst, scaledEps) << f.name << " eps " << eps << " R " << radii.first;
      }
    }
  }
}

// Bad input never reaches an integer conversion: NaN or infinite ends give
// nothing; a zero radius gives one segment; a huge range is capped.
TEST(ArcSamples, BadInput) {
  const ZyGeImpEllipArc3d circle;
  ZyGeImpPointOnCurve3d cursor;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  for (const double bad : {kNaN, kInf, -kInf}) {
    circle.getSamplePoints(bad, 1.0, 1e-3, cursor, points, params, nullptr, nullptr);
    EXPECT_EQ(points.length(), 0);
    circle.getSamplePoints(0.0, bad, 1e-3, cursor, points, params, nullptr, nullptr);
    EXPECT_EQ(points.length(), 0);
  }
  circle.getSamplePoints(0.0, 1.0, kNaN, cursor, points, params, nullptr, nullptr);
  EXPECT_EQ(points.length(), 7);  // NaN eps: h = R/2, steps of π/16: 5 + 1 segments
  const ZyGeImpEllipArc3d dot(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 0, 1), 0.0);
  dot.getSamplePoints(0.0, kTwoPi, 1e-3, cursor, points, params, nullptr, nullptr);
  ASSERT_EQ(points.length(), 2);
  EXPECT_TRUE(zyge_test::near(points[1], ZyGePoint3d(1, 2, 3), 0.0));
  circle.getSamplePoints(0.0, 1e300, 1e-3, cursor, points, params, nullptr, nullptr);
  EXPECT_EQ(points.length(), 1501);
}

// ---------------------------------------------------------------------------
// Bound blocks

// Records the range the arc has when it announces an interval change.
class RangeObserver : public ZyGeImpObject {
 public:
  ZyGe::EntityId type(bool) const override { return ZyGe::kImpObject; }
  ZyGeImpObject* copy() const override { return new RangeObserver(*this); }
  void eventSetInterval(const ZyGeLink& link) override {
    const auto* arc = static_cast<const ZyGeImpEllipArc3d*>(link.member);
    ZyGeImpInterval iv;
    arc->getInterval(iv, false, false);
    seen[count < 4 ? count : 3][0] = iv.lowerBound();
    seen[count < 4 ? count : 3][1] = iv.upperBound();
    ++count;
  }
  int count = 0;
  double seen[4][2] = {};
};

TEST(ArcBoundBlock, QuarterAndHalfCircle) {
  const ZyGeImpEllipArc3d circle;
  ZyGePoint3d lo, hi;
  circle.boundBlock(3, ZyGeImpInterval(0.0, kPi / 2.0, 1e-12), false).getMinMaxPoints(lo, hi);
  EXPECT_TRUE(zyge_test::near(lo, ZyGePoint3d(-1e-8, -1e-8, -1e-8), 1e-15));
  EXPECT_TRUE(zyge_test::near(hi, ZyGePoint3d(1 + 1e-8, 1 + 1e-8, 1e-8), 1e-15));
  circle.boundBlock(3, ZyGeImpInterval(0.0, kPi, 1e-12), false).getMinMaxPoints(lo, hi);
  EXPECT_TRUE(zyge_test::near(lo, ZyGePoint3d(-1, 0, 0), 2e-8));
  EXPECT_TRUE(zyge_test::near(hi, ZyGePoint3d(1, 1, 0), 2e-8));
  // The oriented quarter: base at the start, along the chord, across to the
  // line through the bulge (√2/2, √2/2) parallel to the chord.
  ZyGePoint3d base;
  ZyGeVector3d d1, d2, d3;
  circle.boundBlock(3, ZyGeImpInterval(0.0, kPi / 2.0, 1e-12), true).get(base, d1, d2, d3);
  const ZyGeVector3d chord(-1, 1, 0);
  EXPECT_NEAR(d1.normal().dotProduct(chord.normal()), 1.0, 1e-12);
  EXPECT_NEAR(d1.length(), std::sqrt(2.0) + 2e-8, 1e-8);
  const double bulge = 1.0 - std::sqrt(0.5);  // distance of the far line from the chord
  EXPECT_NEAR(d2.length(), bulge + 2e-8, 1e-8);
}

// Tilted partial ellipses: the block holds dense samples, and every face of
// the box lies within 1e-8 (plus the swell) of one of them.
TEST(ArcBoundBlock, HoldsDenseSamplesTightly) {
  const double ranges[][2] = {{0.2, 1.3}, {-1.0, 2.5}, {2.0, 6.0}, {0.0, kTwoPi}, {4.0, 4.5}};
  for (const TestFrame& f : similarityFrames()) {
    for (const auto& r : ranges) {
      for (const bool oriented : {false, true}) {
        ZyGeImpEllipArc3d arc = tiltedEllipse(3.0, 1.2, 0.0, kTwoPi);
        arc.transformBy(f.m);
        const ZyGeImpBoundBlock3d block =
            arc.boundBlock(3, ZyGeImpInterval(r[0], r[1], 1e-12), oriented);
        const int n = oriented ? 5000 : 200000;
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (int i = 0; i <= n; ++i) {
          const ZyGePoint3d p = pointAt(arc, r[0] + (r[1] - r[0]) * i / n);
          ASSERT_TRUE(block.contains(p, 1e-12 * f.k)) << f.name << " " << r[0];
          const double c[3] = {p.x, p.y, p.z};
          for (int k = 0; k < 3; ++k) {
            lo[k] = std::fmin(lo[k], c[k]);
            hi[k] = std::fmax(hi[k], c[k]);
          }
        }
        if (oriented) continue;
        ZyGePoint3d bl, bh;
        block.getMinMaxPoints(bl, bh);
        const double blo[3] = {bl.x, bl.y, bl.z}, bhi[3] = {bh.x, bh.y, bh.z};
        // Dense sampling misses an extreme by at most R·h²/2 ≈ 5e-10.
        const double slack = 1e-8 + 1e-9 * f.k + 1e-12 * std::fabs(blo[0]);
        for (int k = 0; k < 3; ++k) {
          EXPECT_NEAR(blo[k], lo[k] - 1e-8, slack) << f.name << " axis " << k;
          EXPECT_NEAR(bhi[k], hi[k] + 1e-8, slack) << f.name << " axis " << k;
        }
      }
    }
  }
}

// The range is set on the arc for the computation: listeners hear the
// requested interval, then the old one again.
TEST(ArcBoundBlock, ListenersSeeTheTemporaryInterval) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                        1.0, 0.5, 2.0);
  RangeObserver obs;
  ASSERT_TRUE(obs.createLink(arc, kLinkPointOnCurve));
  static_cast<void>(arc.boundBlock(3, ZyGeImpInterval(1.0, 1.5, 1e-12), false));
  ASSERT_EQ(obs.count, 2);
  EXPECT_EQ(obs.seen[0][0], 1.0);
  EXPECT_EQ(obs.seen[0][1], 1.5);
  EXPECT_EQ(obs.seen[1][0], 0.5);
  EXPECT_EQ(obs.seen[1][1], 2.0);
  ZyGeImpInterval iv;
  arc.getInterval(iv, false, false);
  EXPECT_EQ(iv.lowerBound(), 0.5);
  EXPECT_EQ(iv.upperBound(), 2.0);
  obs.removeLink(arc, kLinkPointOnCurve);
}

// ---------------------------------------------------------------------------
// Farthest point

TEST(ArcFarthestPoint, AgainstDenseArgmax) {
  const ZyGeVector3d dirs[] = {ZyGeVector3d(1, 0, 0), ZyGeVector3d(0.3, -1, 0.2),
                               ZyGeVector3d(-1, -1, 1), ZyGeVector3d(0, 1, 0)};
  const double ranges[][2] = {{0.0, kTwoPi}, {kPi / 2.0, kPi}, {1.0, 2.0}, {-3.0, 0.5}};
  for (const auto& r : ranges) {
    for (const ZyGeVector3d& d : dirs) {
      ZyGeImpEllipArc3d arc = tiltedEllipse(2.0, 0.7, r[0], r[1]);
      double t = 0.0;
      ASSERT_TRUE(arc.getFarthestPoint(d, t));
      EXPECT_GE(t, r[0] - 1e-12);
      EXPECT_LE(t, r[1] + 1e-12);
      double best = -1e300;
      for (int i = 0; i <= 100000; ++i) {
        best = std::fmax(
            best, d.dotProduct(pointAt(arc, r[0] + (r[1] - r[0]) * i / 100000.0).asVector()));
      }
      EXPECT_NEAR(d.dotProduct(pointAt(arc, t).asVector()), best, 1e-9);
    }
  }
  // The Part's unit circle cases, a direction along the normal, a zero one,
  // and a huge offset (reduced with fmod, not by a loop).
  ZyGeImpEllipArc3d circle;
  double t = -1.0;
  ASSERT_TRUE(circle.getFarthestPoint(ZyGeVector3d(1, 0, 0), t));
  EXPECT_NEAR(t, 0.0, 1e-15);
  circle.setAngles(kPi / 2.0, kPi, false);
  ASSERT_TRUE(circle.getFarthestPoint(ZyGeVector3d(1, 0, 0), t));
  EXPECT_EQ(t, kPi / 2.0);
  ASSERT_TRUE(circle.getFarthestPoint(ZyGeVector3d(0, 0, 1), t));
  EXPECT_EQ(t, kPi / 2.0);
  ASSERT_TRUE(circle.getFarthestPoint(ZyGeVector3d(0, 0, 0), t));
  EXPECT_EQ(t, kPi / 2.0);
  ZyGeImpEllipArc3d far;
  far.setParamOffset(1e6);
  ASSERT_TRUE(far.getFarthestPoint(ZyGeVector3d(0, 1, 0), t));
  EXPECT_NEAR(far.evalPoint(t).y, 1.0, 1e-6);
}

// ---------------------------------------------------------------------------
// Circular offsets

TEST(ArcExactOffset, CircleOfRadiusTwo) {
  struct Case {
    double distance;
    double normalZ;
    double radius;  // -1: a position at the centre
    bool reversed;
  };
  const Case cases[] = {
      {1.0, 1.0, 1.0, false}, {1.0, -1.0, 3.0, false}, {2.0, 1.0, -1.0, false},
      {3.0, 1.0, 1.0, true},  {-1.0, 1.0, 3.0, false}, {3.0, -1.0, 5.0, false},
  };
  for (const TestFrame& f : similarityFrames()) {
    for (const Case& c : cases) {
      ZyGeImpEllipArc3d arc(ZyGePoint3d(1, 1, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                            2.0, 0.5, 4.0);
      arc.transformBy(f.m);
      const ZyGeVector3d n = f.map(ZyGeVector3d(0, 0, c.normalZ));
      ZyArray<double> lowers, uppers;
      lowers.append(9.0);
      std::unique_ptr<ZyGeImpEntity3d> off(arc.exactOffset(c.distance * f.k, n, &lowers, &uppers,
                                                           static_cast<ZyGe::OffsetCrvExtType>(0),
                                                           ZyGeContext::gTol));
      ASSERT_NE(off, nullptr);
      if (c.radius < 0.0) {
        ASSERT_TRUE(off->isKindOf(ZyGe::kPosition3d, false));
        EXPECT_TRUE(zyge_test::near(static_cast<ZyGeImpPosition3d*>(off.get())->point(),
                                    arc.center(), 1e-9 * f.k));
        continue;
      }
      ASSERT_TRUE(off->isKindOf(ZyGe::kEllipArc3d, false)) << f.name;
      const auto* circle = static_cast<const ZyGeImpEllipArc3d*>(off.get());
      EXPECT_NEAR(circle->majorRadius(), c.radius * f.k, 1e-12 * f.k);
      EXPECT_EQ(lowers.length(), c.reversed ? 1 : 0);
      EXPECT_EQ(uppers.length(), c.reversed ? 1 : 0);
      // Every offset point is the base point moved by |d| along the unit
      // normal × unit tangent of the base (signed by the given normal).
      const ZyGeVector3d nu = n.normal();
      for (int i = 0; i <= 16; ++i) {
        const double t = 0.5 + 3.5 * i / 16.0;
        ZyArray<ZyGeVector3d> d;
        const ZyGePoint3d p = arc.evalPoint(t, 1, d);
        const ZyGePoint3d expected = p + nu.crossProduct(d[0].normal()) * (c.distance * f.k);
        EXPECT_TRUE(zyge_test::near(circle->evalPoint(t), expected, 1e-9 * f.k))
            << f.name << " " << t;
        EXPECT_NEAR(circle->evalPoint(t).distanceTo(p), std::fabs(c.distance) * f.k, 1e-9 * f.k);
      }
      EXPECT_EQ(circle->offsetBaseCurve(), &arc);
    }
  }
}

// ---------------------------------------------------------------------------
// Tangents

TEST(ArcTangent, LineThroughAPoint) {
  const ZyGeImpEllipArc3d circle;
  ZyGeImpLinearEnt3d line;
  ASSERT_TRUE(circle.tangent(ZyGePoint3d(1, 0, 0), line, ZyGeContext::gTol));
  EXPECT_TRUE(zyge_test::near(line.pointOnLine(), ZyGePoint3d(1, 0, 0), 1e-15));
  EXPECT_TRUE(zyge_test::near(line.direction(), ZyGeVector3d(0, -1, 0), 1e-15));
  EXPECT_FALSE(circle.tangent(ZyGePoint3d(0, 0, 1), line, ZyGeContext::gTol));
  EXPECT_FALSE(circle.tangent(ZyGePoint3d(1, 0, 0.5), line, ZyGeContext::gTol));
  // On an ellipse the line through a curve point is its tangent there.
  const ZyGeImpEllipArc3d ellipse = tiltedEllipse(3.0, 1.0, 0.0, kTwoPi);
  for (const double t : {0.3, 1.9, 4.0}) {
    ASSERT_TRUE(ellipse.tangent(pointAt(ellipse, t), line, ZyGeContext::gTol));
    ZyArray<ZyGeVector3d> d;
    ellipse.evalPoint(t, 1, d);
    EXPECT_TRUE(line.direction().isParallelTo(d[0])) << t;
  }
}

TEST(ArcTangent, TangentsFromAPoint) {
  const double h = std::sqrt(3.0) / 2.0;
  for (const TestFrame& f : similarityFrames()) {
    ZyGeImpEllipArc3d circle;
    circle.transformBy(f.m);
    ZyGeImpPointOnCurve3d first, second;
    ASSERT_EQ(circle.tangent(f.map(ZyGePoint3d(2, 0, 0)), first, second, ZyGeContext::gTol), 2);
    EXPECT_TRUE(zyge_test::near(first.point(), f.map(ZyGePoint3d(0.5, -h, 0)), 1e-12 * f.k));
    EXPECT_TRUE(zyge_test::near(second.point(), f.map(ZyGePoint3d(0.5, h, 0)), 1e-12 * f.k));
    circle.setAngles(0.0, kPi, false);
    ASSERT_EQ(circle.tangent(f.map(ZyGePoint3d(2, 0, 0)), first, second, ZyGeContext::gTol), 1);
    EXPECT_NEAR(first.parameter(), kPi / 3.0, 1e-12);
    EXPECT_EQ(circle.tangent(f.map(ZyGePoint3d(0, 0, 0)), first, second, ZyGeContext::gTol), 0);
  }
  // An ellipse: each tangency point's tangent runs through the point.
  const ZyGeImpEllipArc3d ellipse = tiltedEllipse(3.0, 1.0, 0.0, kTwoPi);
  const ZyGePoint3d from = ellipse.center() + ellipse.majorAxis() * 2.0 +
                           ellipse.minorAxis() * 4.0 + ellipse.normal() * 0.7;
  ZyGeImpPointOnCurve3d first, second;
  ASSERT_EQ(ellipse.tangent(from, first, second, ZyGeContext::gTol), 2);
  const ZyGePoint3d inPlane = from - ellipse.normal() * 0.7;
  for (ZyGeImpPointOnCurve3d* c : {&first, &second}) {
    const ZyGeVector3d tan = c->deriv(1);
    EXPECT_NEAR((inPlane - c->point()).normal().crossProduct(tan.normal()).length(), 0.0, 1e-12);
  }
}

}  // namespace

// NURBS curves made from other curves, and derivative curves. Every form is
// checked against the source's closed form (circle and ellipse equations,
// the line's points, de Casteljau, central differences) or, for the general
// conversion, against the source curve itself by dense sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "support/geom_compare.h"
#include "support/nurb_form_checks.h"
#include "support/test_data.h"
#include "support/test_nurb_curves.h"
#include "support/test_placements.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_helix.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_interval.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;
using zyge_test::expectNear;
using zyge_test::kv;
using zyge_test::Lcg;
using zyge_test::validForm;

constexpr double kPi = 3.141592653589793;

std::vector<double> knotValues(const ZyGeImpNurbCurve3d& c) {
  std::vector<double> k;
  for (int i = 0; i < c.knots().length(); ++i) k.push_back(c.knots()[i]);
  return k;
}

// ---------------------------------------------------------------------------
// Arcs

// Span counts and the quarter arc's definition; a sweep of exactly pi has
// two spans, one a hair longer three. Catches spans of more than a quarter
// turn being allowed, and weights stored without the middle factor.
TEST(NurbFromArc, UnitArcSpans) {
  ZyGeImpNurbCurve3d c;
  c.setToUnitArc(0.0, kPi / 2);
  const std::vector<double> quarter = {0, 0, 0, kPi / 2, kPi / 2, kPi / 2};
  EXPECT_EQ(knotValues(c), quarter);
  ASSERT_EQ(c.numWeights(), 3);
  EXPECT_EQ(c.weightAt(0), 1.0);
  EXPECT_NEAR(c.weightAt(1), std::cos(kPi / 4), 1e-16);
  EXPECT_EQ(c.weightAt(2), 1.0);
  expectNear(c.controlPointAt(1), P3(1, 1, 0), 1e-15, "corner point");
  const struct {
    double a0, a1;
    int points;
  } rows[] = {{0, 2 * kPi, 9}, {0, kPi, 5}, {0, kPi + 1e-9, 7}, {-1, 0.5, 3}, {0, 3 * kPi, 13}};
  for (const auto& r : rows) {
    ZyGeImpNurbCurve3d arc;
    arc.setToUnitArc(r.a0, r.a1);
    EXPECT_EQ(arc.numControlPoints(), r.points) << r.a1;
    ASSERT_TRUE(arc.setNaturalInterval());
    for (int i = 0; i <= 64; ++i) {
      const double a = r.a0 + (r.a1 - r.a0) * i / 64;
      // Only the ends and knots are at their angles; every point is on the circle.
      EXPECT_NEAR(arc.evalPoint(a).distanceTo(P3::kOrigin), 1.0, 1e-14) << a;
    }
    for (int i = 0; i < arc.knots().length(); ++i) {
      const double a = arc.knots()[i];
      expectNear(arc.evalPoint(a), P3(std::cos(a), std::sin(a), 0), 1e-14, "knot point");
    }
  }
}

// The full circle of an arc: on the circle within 1e-14 everywhere, at its
// angle at the knots, starting and ending at the arc's start point.
TEST(NurbFromArc, FullCircleAndEllipse) {
  const ZyGeImpEllipArc3d circle(P3(0, 0, 0), V3(0, 0, 1), 1.0);
  const ZyGeImpNurbCurve3d c(circle);
  EXPECT_TRUE(validForm(c));
  EXPECT_EQ(c.numControlPoints(), 9);
  for (int i = 0; i <= 1000; ++i) {
    const double a = 2 * kPi * i / 1000;
    EXPECT_NEAR(c.evalPoint(a).distanceTo(P3::kOrigin), 1.0, 1e-14);
  }
  for (int i = 0; i < c.knots().length(); ++i) {
    const double a = c.knots()[i];
    expectNear(c.evalPoint(a), P3(std::cos(a), std::sin(a), 0), 1e-14, "at knot");
  }
  expectNear(c.evalPoint(c.startParam()), circle.startPoint(), 1e-15, "start");
  expectNear(c.evalPoint(c.endParam()), circle.startPoint(), 1e-14, "end");

  // The ellipse R = 3, r = 2 about (1, 1, 0), also turned and moved: its
  // equation in the ellipse's own frame at 1000 parameters, and the arc's
  // point at the same angle at the knots.
  for (const TestPlacement& pl : testPlacements()) {
    SCOPED_TRACE(pl.name);
    ZyGeImpEllipArc3d e(P3(1, 1, 0), V3(1, 0, 0), V3(0, 1, 0), 3.0, 2.0);
    e.transformBy(pl.m);
    const ZyGeImpNurbCurve3d n(e);
    for (int i = 0; i <= 1000; ++i) {
      const double t = 2 * kPi * i / 1000;
      const V3 v = n.evalPoint(t) - e.center();
      const double x = v.dotProduct(e.majorAxis()) / e.majorRadius();
      const double y = v.dotProduct(e.minorAxis()) / e.minorRadius();
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-13);
      EXPECT_NEAR(v.dotProduct(e.normal()), 0.0, 1e-12 * pl.k);
    }
    for (int i = 0; i < n.knots().length(); ++i) {
      const double a = n.knots()[i];
      expectNear(n.evalPoint(a), e.evalPoint(a), 1e-13 * pl.k, "ellipse at knot");
    }
  }
  // An elliptical arc keeps its angles as the parameters of its ends and
  // knots (in between a rational quadratic cannot run by angle); inner
  // points lie on the ellipse.
  const ZyGeImpEllipArc3d part(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 2.0, 1.0, 0.5, 2.5);
  const ZyGeImpNurbCurve3d np(part);
  EXPECT_NEAR(np.startParam(), 0.5, 1e-15);
  EXPECT_NEAR(np.endParam(), 2.5, 1e-15);
  for (int i = 0; i < np.knots().length(); ++i) {
    expectNear(np.evalPoint(np.knots()[i]), part.evalPoint(np.knots()[i]), 1e-14, "knot angle");
  }
  const P3 inner = np.evalPoint(1.7);
  EXPECT_NEAR(inner.x * inner.x / 4 + inner.y * inner.y, 1.0, 1e-14);
}

// ---------------------------------------------------------------------------
// Lines, polylines, points

TEST(NurbFromLine, SegmentRaysAndLines) {
  const ZyGeImpLinearEnt3d seg(P3(0, 0, 0), P3(3, 4, 0), true, true);
  const ZyGeImpNurbCurve3d c(seg);
  EXPECT_EQ(c.degree(), 1);
  EXPECT_EQ(knotValues(c), (std::vector<double>{0, 0, 5, 5}));
  expectNear(c.evalPoint(2.5), P3(1.5, 2, 0), 1e-15, "mid");
  // Through the general constructor: a ray runs one unit of its parameter
  // from its bounded end (a ray bounded above ends at parameter 1), a line
  // over [0, 1].
  const P3 base(1, 2, 3);
  const V3 dir(0, 2, 0);
  const struct {
    bool below, above;
    P3 start, end;
  } rows[] = {{true, false, P3(1, 2, 3), P3(1, 4, 3)},
              {false, true, P3(1, 2, 3), P3(1, 4, 3)},
              {false, false, P3(1, 2, 3), P3(1, 4, 3)}};
  for (const auto& r : rows) {
    ZyGeImpLinearEnt3d line(base, dir, r.below, r.above);
    const ZyGeImpNurbCurve3d n(line, 1e-6);
    EXPECT_EQ(n.degree(), 1);
    expectNear(n.startPoint(), r.start, 1e-15, "start");
    expectNear(n.endPoint(), r.end, 1e-15, "end");
  }
  // A zero-length segment is a point curve with a domain.
  const ZyGeImpLinearEnt3d dot(P3(1, 1, 1), P3(1, 1, 1), true, true);
  const ZyGeImpNurbCurve3d d(dot);
  EXPECT_EQ(d.numControlPoints(), 2);
  expectNear(d.evalPoint(0.5), P3(1, 1, 1), 0.0, "point");
}

TEST(NurbFromPolyline, DoubledEndKnots) {
  ZyArray<P3> v = zyge_test::pts({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {4, 6, 0}});
  const ZyGeImpPolyline3d pl(v, false);
  const ZyGeImpNurbCurve3d c(pl);
  EXPECT_EQ(c.degree(), 1);
  EXPECT_EQ(knotValues(c), (std::vector<double>{0, 0, 1, 3, 8, 8}));
  for (int i = 0; i < 4; ++i) expectNear(c.evalPoint(pl.knots()[i]), v[i], 1e-15, "vertex");
  const ZyGeImpNurbCurve3d g(static_cast<const ZyGeImpCurve3d&>(pl), 1e-6);
  EXPECT_EQ(knotValues(g), knotValues(c));
}

// n points give the Bezier of degree n - 1 over [0, 1] (de Casteljau as
// the truth); 1 point or more than the highest order leave the empty cubic.
TEST(NurbFromPoints, BezierCurves) {
  const std::vector<P3> p = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}, {5, -1, 2}};
  for (int n = 2; n <= 5; ++n) {
    ZyArray<P3> a;
    for (int i = 0; i < n; ++i) a.append(p[i]);
    const ZyGeImpNurbCurve3d c(a);
    EXPECT_EQ(c.degree(), n - 1);
    for (int s = 0; s <= 20; ++s) {
      const double t = s / 20.0;
      std::vector<P3> w(p.begin(), p.begin() + n);
      for (int k = n - 1; k > 0; --k)
        for (int i = 0; i < k; ++i) w[i] = w[i] + (w[i + 1] - w[i]) * t;
      expectNear(c.evalPoint(t), w[0], 1e-14, "de Casteljau");
    }
  }
  ZyArray<P3> one = zyge_test::pts({{1, 1, 1}});
  const ZyGeImpNurbCurve3d single(one);
  EXPECT_EQ(single.degree(), 3);
  EXPECT_EQ(single.numControlPoints(), 0);
  ZyArray<P3> many;
  for (int i = 0; i <= ZyGeImpNurbCurve3d::kMaxDegree + 1; ++i) many.append(P3(i, 0, 0));
  const ZyGeImpNurbCurve3d tooMany(many);
  EXPECT_EQ(tooMany.numControlPoints(), 0);
}

// ---------------------------------------------------------------------------
// Cubics

TEST(NurbConnecting, TangentLengths) {
  const ZyGeImpNurbCurve3d c(P3(0, 0, 0), V3(1, 0, 0), P3(1, 1, 0), V3(0, 1, 0), 0.0, 1.0);
  ASSERT_EQ(c.numControlPoints(), 4);
  expectNear(c.controlPointAt(1), P3(0.64, 0, 0), 1e-15, "C1");
  expectNear(c.controlPointAt(2), P3(1, 0.36, 0), 1e-15, "C2");
  EXPECT_EQ(knotValues(c), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  // Both least-squares coefficients negative: tangent length 4.
  const ZyGeImpNurbCurve3d back(P3(0, 0, 0), V3(-1, 0, 0), P3(1, 1, 0), V3(0, -1, 0), 2.0, 3.0);
  expectNear(back.controlPointAt(1), P3(-4, 0, 0), 1e-15, "C1 back");
  expectNear(back.controlPointAt(2), P3(1, 5, 0), 1e-15, "C2 back");
  // A coefficient in (0, 1) scales: x0 = 0.5 along (2, 0, 0) to (1, 1, 0).
  const ZyGeImpNurbCurve3d half(P3(0, 0, 0), V3(2, 0, 0), P3(1, 1, 0), V3(0, 1, 0), 0.0, 1.0);
  expectNear(half.controlPointAt(1), P3(0.64, 0, 0), 1e-15, "scaled C1");
}

TEST(NurbHermite, EndsAndDerivatives) {
  ZyGeImpNurbCurve3d c;
  const P3 p0(1, 0, 0), p1(2, 3, -1);
  const V3 d0(0, 4, 0), d1(1, 1, 1);
  c.setToHermiteCubic(p0, p1, d0, d1, 2.0, 5.0);
  ASSERT_TRUE(c.setNaturalInterval());
  ZyArray<V3> da, db;
  expectNear(c.evalPoint(2.0, 1, da), p0, 1e-15, "start");
  expectNear(c.evalPoint(5.0, 1, db), p1, 1e-14, "end");
  expectNear(da[0], d0, 1e-14, "start derivative");
  expectNear(db[0], d1, 1e-14, "end derivative");
  const int n = c.numControlPoints();
  c.setToHermiteCubic(p0, p1, d0, d1, 5.0, 2.0);  // reversed range: unchanged
  EXPECT_EQ(c.numControlPoints(), n);
}

// ---------------------------------------------------------------------------
// The general conversion

// Largest distance from dense samples of the source to the conversion,
// measured by closest point (independent of the parameterisation).
double maxGap(const ZyGeImpCurve3d& source, const ZyGeImpCurve3d& conv, int samples) {
  ZyGeImpInterval range;
  source.getInterval(range, false, false);
  double worst = 0.0;
  for (int i = 0; i <= samples; ++i) {
    const double t = range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / samples;
    const P3 p = source.evalPoint(t);
    worst = std::max(worst, p.distanceTo(conv.closestPointTo(p, ZyGeContext::gTol)));
  }
  return worst;
}

TEST(NurbGeneral, CopiesLowDegreesAndRefitsHighOnes) {
  Lcg g{3};
  const ZyGeImpNurbCurve3d cubic = randomNurbCurve(g, 3, 7, false, true);
  const ZyGeImpNurbCurve3d copy(static_cast<const ZyGeImpCurve3d&>(cubic), 1e-3);
  EXPECT_TRUE(copy.isEqualTo(cubic, ZyGeContext::gTol));
  EXPECT_EQ(copy.numWeights(), cubic.numWeights());
  for (double tol : {1e-3, 1e-6}) {
    const ZyGeImpNurbCurve3d quintic = randomNurbCurve(g, 5, 9, false, false);
    const ZyGeImpNurbCurve3d fit(static_cast<const ZyGeImpCurve3d&>(quintic), tol);
    EXPECT_EQ(fit.degree(), 3);
    EXPECT_FALSE(fit.hasFitData());
    EXPECT_TRUE(validForm(fit));
    EXPECT_LE(zyge_test::maxDeviation(fit, quintic, 0.0, 1.0, 4000), tol);
    EXPECT_LE(maxGap(quintic, fit, 400), tol);
  }
}

// A helix (no exact form) within the tolerance, in both senses and a cone.
TEST(NurbGeneral, HelixWithinTolerance) {
  const ZyGeImpHelix helices[] = {
      ZyGeImpHelix(P3(1, 2, 3), V3(0, 0, 1), V3(1, 0, 0), 2.0, 2.0, 3.0, 2.5, true),
      ZyGeImpHelix(P3(0, 0, 0), V3(1, 1, 0), V3(0, 0, 1), 1.0, 3.0, 5.0, 1.25, false)};
  for (const ZyGeImpHelix& h : helices) {
    for (double tol : {1e-4, 1e-6}) {
      const ZyGeImpNurbCurve3d n(h, tol);
      ASSERT_GE(n.numControlPoints(), 4);
      EXPECT_LE(zyge_test::maxDeviation(n, h, n.startParam(), n.endParam(), 3000), tol);
      expectNear(n.startPoint(), h.evalPoint(0.0), 1e-12, "start");
    }
  }
}

// A composite gets the defined empty cubic, and the queries on it neither
// crash nor produce non-finite points.
TEST(NurbGeneral, CompositeGivesTheEmptyCubic) {
  ZyGeImpLinearEnt3d a(P3(0, 0, 0), P3(1, 0, 0), true, true);
  ZyArray<void*> list;
  list.append(&a);
  const ZyGeImpCompositeCurve3d comp(list, false);
  const ZyGeImpNurbCurve3d c(comp, 1e-6);
  EXPECT_EQ(c.degree(), 3);
  EXPECT_EQ(c.numControlPoints(), 0);
  EXPECT_EQ(c.knots().length(), 0);
  const P3 p = c.evalPoint(0.5);
  EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
  EXPECT_TRUE(std::isfinite(c.length(0.0, 1.0, 1e-6)));
  ZyGeImpPointOnCurve3d cursor;
  c.getClosestPointTo(P3(1, 1, 1), cursor, ZyGeContext::gTol);
  ZyGe::EntityId kind = ZyGe::kNurbCurve3d;
  EXPECT_TRUE(c.isDegenerate(kind, ZyGeContext::gTol));
  ZyGeImpCurve3d* x = nullptr;
  ZyGeImpCurve3d* y = nullptr;
  c.getSplitCurves(0.5, x, y);
  EXPECT_EQ(x, nullptr);
  ZyArray<double> breaks;
  EXPECT_FALSE(c.getParamsOfC1Discontinuity(breaks, ZyGeContext::gTol));
  ZyGeImpNurbCurve3d d;
  c.getDerivativeCurve(1, d);
  EXPECT_EQ(d.numControlPoints(), 2);
  // Bad tolerances or non-finite sources leave it empty too.
  const ZyGeImpHelix h;
  EXPECT_EQ(ZyGeImpNurbCurve3d(h, 0.0).numControlPoints(), 0);
  EXPECT_EQ(ZyGeImpNurbCurve3d(h, std::numeric_limits<double>::quiet_NaN()).numControlPoints(), 0);
}

// ---------------------------------------------------------------------------
// Derivative curves

// Random clamped and periodic curves of degrees 1 to 4, derivative orders 1
// to the degree: the derivative curve against central differences of the
// curve's own derivative of one order less. Catches the periodic seam
// pairing, the degree-0 form and the knot trimming of the clamped rule.
TEST(NurbDerivative, AgainstCentralDifferences) {
  Lcg g{11};
  for (int p = 1; p <= 4; ++p) {
    for (int periodic = 0; periodic < 2; ++periodic) {
      const ZyGeImpNurbCurve3d c = randomNurbCurve(g, p, p + 5, periodic == 1, false, 0.0, 2.0);
      ASSERT_EQ(c.isPeriodic(), periodic == 1);
      ZyGeImpNurbCurve3d prev = c;
      for (int n = 1; n <= p; ++n) {
        SCOPED_TRACE(::testing::Message()
                     << "degree " << p << " periodic " << periodic << " n " << n);
        ZyGeImpNurbCurve3d d;
        c.getDerivativeCurve(n, d);
        EXPECT_EQ(d.degree(), std::max(1, p - n));
        EXPECT_TRUE(validForm(d));
        double scale = 1.0;
        for (int i = 0; i < c.numControlPoints(); ++i)
          scale = std::max(scale, c.controlPointAt(i).asVector().length());
        for (int i = 0; i < 200; ++i) {
          const double t = 0.01 + 1.98 * (i + 0.5) / 200;
          if (c.knots().isOn(t)) continue;
          const double h = 1e-5;
          const V3 diff = (prev.evalPoint(t + h) - prev.evalPoint(t - h)) / (2 * h);
          ZyArray<V3> exact;
          c.evalPoint(t, n, exact);
          const V3 got = d.evalPoint(t).asVector();
          // The curve's own n-th derivative is the reference; the central
          // difference of the (n-1)-th derivative curve confirms it
          // (truncation error h^2 |f'''| at the scale of the points).
          expectNear(got, exact[n - 1], 1e-9 * scale * std::pow(40.0, n), "vs evaluation");
          expectNear(got, diff, 1e-6 * scale * std::pow(40.0, n), "vs differences");
        }
        prev = d;
      }
    }
  }
}

// Orders above the degree give the zero curve over the domain; a knot of
// multiplicity d + 1 (a jump) gives a zero point there instead of NaN.
TEST(NurbDerivative, ZeroCurvesAndJumps) {
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(
      2, kv({1, 1, 1, 2, 2, 2, 3, 3, 3}),
      zyge_test::pts({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {5, 5, 5}, {6, 6, 6}, {7, 5, 5}}), nullptr));
  ZyGeImpNurbCurve3d d;
  c.getDerivativeCurve(3, d);
  EXPECT_NEAR(d.startParam(), 1.0, 0.0);
  EXPECT_NEAR(d.endParam(), 3.0, 0.0);
  for (double t : {1.0, 1.7, 3.0}) expectNear(d.evalPoint(t), P3::kOrigin, 0.0, "zero");
  c.getDerivativeCurve(1, d);
  for (int i = 0; i < d.numControlPoints(); ++i) {
    const P3 q = d.controlPointAt(i);
    EXPECT_TRUE(std::isfinite(q.x + q.y + q.z)) << i;
  }
  ZyArray<V3> exact;
  c.evalPoint(2.5, 1, exact);
  expectNear(d.evalPoint(2.5).asVector(), exact[0], 1e-12, "after the jump");
  c.getDerivativeCurve(0, d);
  EXPECT_TRUE(d.isEqualTo(c, ZyGeContext::gTol));
  c.getDerivativeCurve(-1, d);
  expectNear(d.evalPoint(0.5), P3::kOrigin, 0.0, "negative order");
}

}  // namespace

namespace {

// Non-finite or empty input to every conversion leaves a defined curve
// (unchanged, or the empty cubic) and no NaN reaches a control point.
TEST(NurbConvertBadInput, NeverNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ZyGeImpNurbCurve3d c;
  const int n = c.numControlPoints();
  for (const auto& r : {std::make_pair(nan, 1.0), {0.0, inf}, {1.0, 1.0}, {2.0, 1.0}}) {
    c.setToUnitArc(r.first, r.second);
    EXPECT_EQ(c.numControlPoints(), n);
  }
  c.setToUnitArc(0.0, 17 * 2 * kPi);  // more than 16 turns: refused
  EXPECT_EQ(c.numControlPoints(), n);
  const ZyGeImpNurbCurve3d cubic(P3(nan, 0, 0), V3(1, 0, 0), P3(1, 1, 0), V3(0, 1, 0), 0.0, 1.0);
  EXPECT_EQ(cubic.numControlPoints(), 0);
  const ZyGeImpNurbCurve3d parallel(P3(0, 0, 0), V3(1, 0, 0), P3(1, 0, 0), V3(1, 0, 0), 0.0, 1.0);
  for (int i = 0; i < parallel.numControlPoints(); ++i) {
    const P3 q = parallel.controlPointAt(i);
    EXPECT_TRUE(std::isfinite(q.x + q.y + q.z));
  }
  const ZyGeImpLinearEnt3d badLine(P3(inf, 0, 0), P3(1, 0, 0), true, true);
  EXPECT_EQ(ZyGeImpNurbCurve3d(badLine).numControlPoints(), 0);
  const ZyGeImpEllipArc3d zeroSweep(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 1.0, 1.0, 1.0, 1.0);
  const ZyGeImpNurbCurve3d noArc(zeroSweep);
  const P3 p = noArc.evalPoint(1.0);
  EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
  // Split, breaks, explode and join of the empty cubic do nothing.
  ZyGeImpNurbCurve3d empty(noArc.numControlPoints() == 0 ? noArc : ZyGeImpNurbCurve3d(3, false));
  ZyArray<void*> pieces;
  ZyArray<int> flags;
  EXPECT_FALSE(empty.explode(pieces, flags, nullptr));
  empty.joinWith(c, ZyGeContext::gTol);
  EXPECT_EQ(empty.numControlPoints(), 0);
  c.joinWith(empty, ZyGeContext::gTol);
  EXPECT_EQ(c.numControlPoints(), n);
}

}  // namespace

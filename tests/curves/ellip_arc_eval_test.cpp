// Elliptical arcs: evaluation directly and through the cursor's cache,
// membership and the parameter of a point, and the measures (closedness,
// planarity, periodicity, length, parameter at a length, area, splitting),
// against closed forms: the parametric form with its offset, the ellipse
// perimeter series, independent quadrature of the speed, sector and segment
// areas. Geometric tables also run translated, rotated and scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "support/geom_compare.h"
#include "zyge_array.h"
#include "zyge_curve_length.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using zyge_test::near;

// The parametric form written out independently of the arc class:
// P(t) = O + R cos(t + o) M + r sin(t + o) N and its derivatives.
struct Form {
  ZyGePoint3d o;
  ZyGeVector3d m, n;
  double bigR, smallR, offset;

  ZyGePoint3d point(double t) const {
    const double a = t + offset;
    return o + m * (bigR * std::cos(a)) + n * (smallR * std::sin(a));
  }
  ZyGeVector3d deriv(int k, double t) const {
    const double a = t + offset;
    const double c = std::cos(a), s = std::sin(a);
    switch (k) {
      case 1:
        return m * (-bigR * s) + n * (smallR * c);
      case 2:
        return m * (-bigR * c) + n * (-smallR * s);
      default:
        return m * (bigR * s) + n * (-smallR * c);
    }
  }
};

// An elliptical arc in a tilted plane with a parameter offset: angles
// [0.4, 5.2], parameters [0.4 - 1.1, 5.2 - 1.1].
constexpr double kOffset = 1.1;
const ZyGePoint3d kCentre(3.0, -2.0, 7.0);
const ZyGeVector3d kMajor = ZyGeVector3d(2.0, 1.0, 2.0) / 3.0;
const ZyGeVector3d kMinor = ZyGeVector3d(1.0, 2.0, -2.0) / 3.0;  // unit, normal to kMajor

ZyGeImpEllipArc3d tiltedArc() {
  ZyGeImpEllipArc3d arc(kCentre, kMajor, kMinor, 4.0, 1.5, 0.4, 5.2);
  arc.setParamOffset(kOffset);
  return arc;
}
const Form kTiltedForm{kCentre, kMajor, kMinor, 4.0, 1.5, kOffset};

// Placements every geometric table also runs under: lengths scale by the
// factor, areas by its square.
struct Placement {
  const char* name;
  ZyGeMatrix3d matrix;
  double scale;
};
const Placement kPlacements[] = {
    {"identity", ZyGeMatrix3d(), 1.0},
    {"translated", ZyGeMatrix3d::translation(ZyGeVector3d(-400.0, 250.0, 90.0)), 1.0},
    {"scaled", ZyGeMatrix3d::scaling(2.5, ZyGePoint3d(1.0, 1.0, 1.0)), 2.5},
    {"rotated far",
     ZyGeMatrix3d::translation(ZyGeVector3d(1e3, -2e3, 5e2)) *
         ZyGeMatrix3d::rotation(0.8, ZyGeVector3d(1.0, -1.0, 2.0)) * ZyGeMatrix3d::scaling(0.2),
     0.2},
};

// Form of the placed arc: the original form mapped by the matrix.
Form placed(const Form& f, const ZyGeMatrix3d& m) {
  Form g = f;
  g.o = m * f.o;
  g.m = m * f.m;
  g.n = m * f.n;
  return g;
}

// Ellipse perimeter by the Gauss-Kummer series
// pi (a + b) sum binom(1/2, k)^2 h^k, h = ((a - b) / (a + b))^2.
double ellipsePerimeter(double a, double b) {
  const double h = ((a - b) / (a + b)) * ((a - b) / (a + b));
  double c = 1.0, hk = 1.0, sum = 1.0;
  for (int k = 1; k < 400; ++k) {
    c *= (0.5 - (k - 1)) / k;
    hk *= h;
    sum += c * c * hk;
  }
  return kPi * (a + b) * sum;
}

// Arc length of the ellipse between two angles by composite Simpson with
// 20000 panels of its speed sqrt(R^2 sin^2 + r^2 cos^2).
double ellipseArcLength(double bigR, double smallR, double a0, double a1) {
  const int n = 20000;
  const double h = (a1 - a0) / n;
  const auto speed = [&](double a) {
    const double s = std::sin(a), c = std::cos(a);
    return std::sqrt(bigR * bigR * s * s + smallR * smallR * c * c);
  };
  double sum = speed(a0) + speed(a1);
  for (int i = 1; i < n; ++i) sum += speed(a0 + i * h) * (i % 2 == 1 ? 4.0 : 2.0);
  return sum * h / 3.0;
}

// ---- Evaluation ---------------------------------------------------------------------

TEST(EllipArcEvaluation, DefaultArc) {
  const ZyGeImpEllipArc3d arc;
  EXPECT_TRUE(near(arc.evalPoint(kHalfPi), ZyGePoint3d(0.0, 1.0, 0.0), 1e-15));
  ZyArray<ZyGeVector3d> d;
  EXPECT_TRUE(near(arc.evalPoint(kHalfPi, 3, d), ZyGePoint3d(0.0, 1.0, 0.0), 1e-15));
  ASSERT_EQ(d.logicalLength(), 3);
  EXPECT_TRUE(near(d[0], ZyGeVector3d(-1.0, 0.0, 0.0), 1e-15));
  EXPECT_TRUE(near(d[1], ZyGeVector3d(0.0, -1.0, 0.0), 1e-15));
  EXPECT_TRUE(near(d[2], ZyGeVector3d(1.0, 0.0, 0.0), 1e-15));
}

// Point and derivatives, direct and through cursors, against the written-out
// form with its offset. Catches an offset ignored or subtracted, a missing
// radius in a derivative and the second derivative taken about the origin.
TEST(EllipArcEvaluation, PointAndDerivativesAgainstTheForm) {
  const double params[] = {-0.7, 0.0, 0.9, 2.5, 4.1, 2.0 * kPi - 0.05, 1000.0, -333.3};
  for (const Placement& pl : kPlacements) {
    ZyGeImpEllipArc3d arc = tiltedArc();
    arc.transformBy(pl.matrix);
    const Form f = placed(kTiltedForm, pl.matrix);
    const double eps = 1e-12 * (1.0 + f.o.asVector().length());
    for (double t : params) {
      const double epsT = eps * (std::fabs(t) > 100.0 ? 100.0 : 1.0);  // reduction of far angles
      EXPECT_TRUE(near(arc.evalPoint(t), f.point(t), epsT)) << pl.name << " " << t;
      ZyArray<ZyGeVector3d> d;
      EXPECT_TRUE(near(arc.evalPoint(t, 3, d), f.point(t), epsT)) << pl.name;
      ASSERT_EQ(d.logicalLength(), 3);
      for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(near(d[k - 1], f.deriv(k, t), epsT)) << pl.name << " d" << k << " " << t;
      }
      // A cursor: the highest order first, then each order alone.
      ZyGeImpPointOnCurve3d cursor(arc, t, true);
      EXPECT_TRUE(near(cursor.deriv(3), f.deriv(3, t), epsT)) << pl.name;
      EXPECT_TRUE(near(cursor.point(), f.point(t), epsT)) << pl.name;
      for (int k = 1; k <= 3; ++k) {
        ZyGeImpPointOnCurve3d single(arc, t, false);
        EXPECT_TRUE(near(single.deriv(k), f.deriv(k, t), epsT)) << pl.name << " d" << k;
      }
    }
  }
}

// The first derivative agrees with central differences of the point.
TEST(EllipArcEvaluation, DerivativeMatchesDifferences) {
  const ZyGeImpEllipArc3d arc = tiltedArc();
  const double h = 1e-5;
  for (double t : {-0.2, 1.0, 3.3}) {
    const ZyGeVector3d fd = (arc.evalPoint(t + h) - arc.evalPoint(t - h)) / (2.0 * h);
    ZyGeImpPointOnCurve3d cursor(arc, t, true);
    EXPECT_TRUE(near(cursor.deriv(1), fd, 1e-8)) << t;
  }
}

// A cursor with a transform evaluates the mapped arc; one cursor moved along
// many parameters keeps its cache and stays right; a linked cursor sees the
// arc change. Catches a cache built without the record's transform and
// angles kept from an earlier parameter.
TEST(EllipArcEvaluation, CursorCacheFollowsTransformParameterAndChanges) {
  ZyGeImpEllipArc3d arc = tiltedArc();
  const ZyGeMatrix3d m = ZyGeMatrix3d::rotation(0.3, ZyGeVector3d(0.0, 1.0, 1.0)) *
                         ZyGeMatrix3d::translation(ZyGeVector3d(5.0, 5.0, 5.0));
  const Form fm = placed(kTiltedForm, m);
  ZyGeImpPointOnCurve3d cursor(arc, true);
  cursor.transformBy(m);
  for (double t : {0.0, 0.5, 1.7, -3.0, 2.2}) {
    EXPECT_TRUE(near(cursor.point(t), fm.point(t), 1e-11)) << t;
    EXPECT_TRUE(near(cursor.deriv(1), fm.deriv(1, t), 1e-11)) << t;
    EXPECT_TRUE(near(cursor.deriv(2), fm.deriv(2, t), 1e-11)) << t;
    EXPECT_TRUE(near(cursor.deriv(3), fm.deriv(3, t), 1e-11)) << t;
  }

  // A point handed to the cursor without evaluation: the derivative is taken
  // at the new parameter, not at the angles of the last evaluation.
  ZyGeImpPointOnCurve3d plain(arc, true);
  EXPECT_TRUE(near(plain.point(0.3), kTiltedForm.point(0.3), 1e-12));
  plain.setPoint(2.0, kTiltedForm.point(2.0));
  EXPECT_TRUE(near(plain.deriv(1), kTiltedForm.deriv(1, 2.0), 1e-12));
  EXPECT_TRUE(near(plain.deriv(2), kTiltedForm.deriv(2, 2.0), 1e-12));

  // The arc changes: the linked cursor drops its cache.
  EXPECT_TRUE(near(plain.point(1.0), kTiltedForm.point(1.0), 1e-12));
  arc.setCenter(ZyGePoint3d(0.0, 0.0, 0.0));
  Form moved = kTiltedForm;
  moved.o = ZyGePoint3d(0.0, 0.0, 0.0);
  EXPECT_TRUE(near(plain.point(1.0), moved.point(1.0), 1e-12));
  arc.transformBy(ZyGeMatrix3d::scaling(3.0));
  moved.bigR *= 3.0;
  moved.smallR *= 3.0;
  EXPECT_TRUE(near(plain.point(1.0), moved.point(1.0), 1e-11));
}

class ForeignEvalData : public ZyGeEvaluatorDataCurve {};

// The cache itself: its private arc carries R M and r N (radii as copied),
// mapped by the record's transform, and the angle of the last evaluation.
// A cache of another curve class in the record is replaced.
TEST(EllipArcEvaluation, EvalDataRecord) {
  const ZyGeImpEllipArc3d arc = tiltedArc();
  ZyGePointOnCurve3dData data;
  data.setParameter(0.6);
  data.setEvalData(new ForeignEvalData);
  arc.evaluate(2, data, false);
  const auto* cache = dynamic_cast<const ZyGeEllipEvalData*>(data.evalData());
  ASSERT_NE(cache, nullptr);
  EXPECT_TRUE(near(cache->scaledArc.majorAxis(), kMajor * 4.0, 1e-15));
  EXPECT_TRUE(near(cache->scaledArc.minorAxis(), kMinor * 1.5, 1e-15));
  EXPECT_EQ(cache->scaledArc.majorRadius(), 4.0);
  EXPECT_EQ(cache->scaledArc.minorRadius(), 1.5);
  EXPECT_NEAR(cache->cosAngle, std::cos(0.6 + kOffset), 1e-15);
  EXPECT_NEAR(cache->sinAngle, std::sin(0.6 + kOffset), 1e-15);
  EXPECT_TRUE(data.pointIsComputed());
  EXPECT_TRUE(data.derivIsComputed(2));
  EXPECT_FALSE(data.derivIsComputed(3));
  EXPECT_TRUE(near(data.point(), kTiltedForm.point(0.6), 1e-12));
  EXPECT_TRUE(near(data.deriv(2), kTiltedForm.deriv(2, 0.6), 1e-12));
  // Orders above 3 add nothing beyond the third derivative.
  arc.evaluate(7, data, false);
  EXPECT_TRUE(near(data.deriv(3), kTiltedForm.deriv(3, 0.6), 1e-12));
}

// ---- Membership ---------------------------------------------------------------------

TEST(EllipArcMembership, IsOnPointWithParameter) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  for (const Placement& pl : kPlacements) {
    ZyGeImpEllipArc3d arc = tiltedArc();  // parameters [-0.7, 4.1]
    arc.transformBy(pl.matrix);
    const Form f = placed(kTiltedForm, pl.matrix);
    for (double t : {-0.5, 0.0, 2.0, 3.9}) {
      double got = 99.0;
      EXPECT_TRUE(arc.isOn(f.point(t), got, tol)) << pl.name << " " << t;
      EXPECT_NEAR(got, t, 1e-9) << pl.name;
      EXPECT_TRUE(arc.isOn(f.point(t), tol)) << pl.name;
    }
    // The end points are on the arc; an angle that rounds just past an end
    // keeps its gap value, whose point is still the end point.
    for (double t : {-0.7, 4.1}) {
      double got = 99.0;
      EXPECT_TRUE(arc.isOn(f.point(t), got, tol)) << pl.name << " " << t;
      EXPECT_TRUE(near(arc.evalPoint(got), f.point(t), 1e-9)) << pl.name << " " << got;
    }
    // On the full ellipse but in the gap of the arc.
    double got = 0.0;
    EXPECT_FALSE(arc.isOn(f.point(4.9), got, tol)) << pl.name;
    EXPECT_FALSE(arc.isOn(f.point(4.9), tol)) << pl.name;
    // Off the ellipse in its plane, and off the plane above a point of it.
    const ZyGePoint3d p = f.point(1.0);
    const ZyGeVector3d radial = p - f.o;
    EXPECT_FALSE(arc.isOn(p + radial * 1e-6, got, tol)) << pl.name;
    const ZyGeVector3d normal = f.m.crossProduct(f.n);
    EXPECT_FALSE(arc.isOn(p + normal * 1e-6, got, tol)) << pl.name;
  }
  // A point 1e-11 from the start point but just in the gap: on the arc, its
  // parameter the gap value below the start.
  const ZyGeImpEllipArc3d half(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                               1.0, 1.0, 0.0, kPi);
  const ZyGePoint3d nearStart(std::cos(-1e-11), std::sin(-1e-11), 0.0);
  double got = 0.0;
  EXPECT_TRUE(half.isOn(nearStart, got, ZyGeContext::gTol));
  EXPECT_NEAR(got, -1e-11, 1e-15);
  EXPECT_FALSE(
      half.isOn(ZyGePoint3d(std::cos(-1e-3), std::sin(-1e-3), 0.0), got, ZyGeContext::gTol));
}

TEST(EllipArcMembership, IsOnParameter) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpEllipArc3d arc = tiltedArc();  // [-0.7, 4.1]
  EXPECT_TRUE(arc.isOn(-0.7 - kTwoPi, tol));
  EXPECT_TRUE(arc.isOn(4.1 + 3.0 * kTwoPi, tol));
  EXPECT_TRUE(arc.isOn(1.0, tol));
  EXPECT_FALSE(arc.isOn(4.5, tol));
  EXPECT_FALSE(arc.isOn(-1.0, tol));
  EXPECT_FALSE(arc.isOn(kNaN, tol));
}

// paramOf: the centre and the axis give 0; a gap point goes to the nearer
// end's side, a tie below the start.
TEST(EllipArcMembership, ParamOf) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpEllipArc3d half(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                               1.0, 1.0, 0.0, kPi);
  EXPECT_EQ(half.paramOf(ZyGePoint3d::kOrigin, tol), 0.0);
  EXPECT_EQ(half.paramOf(ZyGePoint3d(0.0, 0.0, -3.0), tol), 0.0);
  EXPECT_NEAR(half.paramOf(ZyGePoint3d(0.0, -1.0, 0.0), tol), -kHalfPi, 1e-15);
  const double a1 = 1.5 * kPi + 0.1;  // nearer the start
  EXPECT_NEAR(half.paramOf(ZyGePoint3d(std::cos(a1), std::sin(a1), 0.0), tol), a1 - kTwoPi, 1e-14);
  const double a2 = 1.5 * kPi - 0.1;  // nearer the end
  EXPECT_NEAR(half.paramOf(ZyGePoint3d(std::cos(a2), std::sin(a2), 0.0), tol), a2, 1e-14);

  for (const Placement& pl : kPlacements) {
    ZyGeImpEllipArc3d arc = tiltedArc();
    arc.transformBy(pl.matrix);
    const Form f = placed(kTiltedForm, pl.matrix);
    for (double t : {-0.7, 0.3, 3.9}) {
      EXPECT_NEAR(arc.paramOf(f.point(t), tol), t, 1e-9) << pl.name;
      // Off the arc radially: the parameter of its angle.
      EXPECT_NEAR(arc.paramOf(f.o + (f.point(t) - f.o) * 1.7, tol), t, 1e-9) << pl.name;
    }
  }
}

TEST(EllipArcMembership, IsWithinBounds) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpEllipArc3d half(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                               2.0, 2.0, 0.0, kPi);
  EXPECT_TRUE(half.isWithinBounds(ZyGePoint3d(0.0, 2.0, 0.0), tol));
  EXPECT_TRUE(half.isWithinBounds(ZyGePoint3d(0.3, 5.0, 0.0), tol));  // the angle counts
  EXPECT_FALSE(half.isWithinBounds(ZyGePoint3d(0.3, -5.0, 0.0), tol));
  // Just in the gap but on an end point within the tolerance.
  EXPECT_TRUE(half.isWithinBounds(ZyGePoint3d(2.0, -1e-11, 0.0), tol));
  EXPECT_FALSE(half.isWithinBounds(ZyGePoint3d(2.0, -1e-6, 0.0), tol));
}

// The one-argument closest point is the closest point with a parameter.
TEST(EllipArcMembership, ClosestPointForwards) {
  const ZyGeImpEllipArc3d circle(ZyGePoint3d(1.0, 1.0, 0.0), ZyGeVector3d(0, 0, 1), 2.0);
  EXPECT_TRUE(near(circle.closestPointTo(ZyGePoint3d(4.0, 5.0, 0.0), ZyGeContext::gTol),
                   ZyGePoint3d(2.2, 2.6, 0.0), 1e-9));
}

// ---- Shape --------------------------------------------------------------------------

TEST(EllipArcShape, ClosedPlanarLinearPeriodic) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpEllipArc3d full;
  EXPECT_TRUE(full.isClosed(tol));
  const ZyGeImpEllipArc3d half(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                               1.0, 1.0, 0.0, kPi);
  EXPECT_FALSE(half.isClosed(tol));
  // Ends within the tolerance of each other but only three quarters long.
  const ZyGeImpEllipArc3d tiny(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                               1e-11, 1e-11, 0.0, 1.5 * kPi);
  EXPECT_FALSE(tiny.isClosed(tol));
  const ZyGeImpEllipArc3d tinyLonger(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0),
                                     ZyGeVector3d(0, 1, 0), 1e-11, 1e-11, 0.0, 1.5 * kPi + 0.01);
  EXPECT_TRUE(tinyLonger.isClosed(tol));

  double period = 0.0;
  EXPECT_FALSE(half.isPeriodic(period, false));
  EXPECT_EQ(period, kTwoPi);
  EXPECT_TRUE(half.isPeriodic(period, true));
  EXPECT_TRUE(full.isPeriodic(period, false));

  const ZyGeImpEllipArc3d arc = tiltedArc();
  EXPECT_TRUE(arc.isPlanar(tol));
  ZyGeImpPlanarEnt plane;
  ASSERT_TRUE(arc.isPlanar(plane, tol));
  EXPECT_TRUE(near(plane.pointOnPlane(), kCentre, 1e-15));
  EXPECT_TRUE(near(plane.normal(), kMajor.crossProduct(kMinor), 1e-15));
  for (double t : {0.0, 1.0, 3.0}) {
    EXPECT_NEAR(plane.signedDistanceTo(arc.evalPoint(t)), 0.0, 1e-14);
  }

  ZyGeImpLinearEnt3d line(ZyGePoint3d(1.0, 2.0, 3.0), ZyGeVector3d(0.0, 0.0, 1.0), false, false);
  EXPECT_FALSE(arc.isLinear(line, tol));
  EXPECT_TRUE(near(line.pointOnLine(), ZyGePoint3d(1.0, 2.0, 3.0), 0.0));
}

// ---- Length -------------------------------------------------------------------------

// The circle measures forward from `from` to `to` whatever its own range.
TEST(EllipArcLength, CircleClosedForm) {
  const ZyGeImpEllipArc3d circle(ZyGePoint3d(1.0, 1.0, 0.0), ZyGeVector3d(0, 0, 1), 2.0);
  EXPECT_NEAR(circle.length(0.0, kHalfPi, 1e-10), kPi, 1e-14);
  EXPECT_NEAR(circle.length(kHalfPi, 0.0, 1e-10), 3.0 * kPi, 1e-14);
  EXPECT_NEAR(circle.length(0.0, kTwoPi, 1e-10), 4.0 * kPi, 1e-14);
  EXPECT_NEAR(circle.length(1.0, 1.0, 1e-10), 0.0, 0.0);
  EXPECT_NEAR(circle.length(-1.0, 8.0, 1e-10), 2.0 * (9.0 - kTwoPi), 1e-13);
  // An arc over [0, 1] measures [2, 3] all the same.
  ZyGeImpEllipArc3d piece(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 3.0,
                          3.0, 0.0, 1.0);
  EXPECT_NEAR(piece.length(2.0, 3.0, 1e-10), 3.0, 1e-14);
  for (const Placement& pl : kPlacements) {
    ZyGeImpEllipArc3d c = circle;
    c.transformBy(pl.matrix);
    EXPECT_NEAR(c.length(0.5, 2.0, 1e-10), 3.0 * pl.scale, 1e-13) << pl.name;
  }
  EXPECT_TRUE(std::isnan(circle.length(kNaN, 1.0, 1e-10)));
}

// The whole ellipse against the perimeter series, parts of it against an
// independent quadrature of the speed, in every placement. Catches a
// circular formula applied to an ellipse and a wrong parameter offset.
TEST(EllipArcLength, EllipseAgainstSeriesAndQuadrature) {
  const double shapes[][2] = {{3.0, 2.0}, {5.0, 1.0}, {1.0, 0.3}, {2.0, 1.999}};
  for (const auto& sh : shapes) {
    for (const Placement& pl : kPlacements) {
      ZyGeImpEllipArc3d e(ZyGePoint3d(1.0, 2.0, 3.0), ZyGeVector3d(1, 1, 0),
                          ZyGeVector3d(-1, 1, 0.0), sh[0], sh[1]);
      e.setParamOffset(0.7);  // parameters [-0.7, 2pi - 0.7]
      e.transformBy(pl.matrix);
      const double expected = pl.scale * ellipsePerimeter(sh[0], sh[1]);
      EXPECT_NEAR(e.length(-0.7, kTwoPi - 0.7, 1e-12), expected, 1e-10 * expected)
          << sh[0] << "x" << sh[1] << " " << pl.name;
      const double part = pl.scale * ellipseArcLength(sh[0], sh[1], 0.2 + 0.7, 2.9 + 0.7);
      EXPECT_NEAR(e.length(0.2, 2.9, 1e-12), part, 1e-10 * part) << pl.name;
    }
  }
}

// A circular tag does not make a sheared arc round: its length comes from
// the quadrature of the ellipse it has become.
TEST(EllipArcLength, ShearedCircularArcIsMeasuredAsItsEllipse) {
  ZyGeImpEllipArc3d arc;
  arc.entityTag = ZyGe::kCircArc3d;
  ZyGeMatrix3d stretch;
  stretch.entry[1][1] = 0.5;  // y halved: semi-axes 1 and 0.5
  arc.transformBy(stretch);
  ASSERT_TRUE(arc.isCircular(ZyGeContext::gTol));
  EXPECT_NEAR(arc.length(0.0, kTwoPi, 1e-12), ellipsePerimeter(1.0, 0.5), 1e-10);
}

// ---- Parameter at length ----------------------------------------------------------------

TEST(EllipArcParamAtLength, CircleClosedForm) {
  const ZyGeImpEllipArc3d circle(ZyGePoint3d::kOrigin, ZyGeVector3d(0, 0, 1), 2.0);
  EXPECT_NEAR(circle.paramAtLength(0.0, kPi, true, 1e-10), kHalfPi, 1e-15);
  EXPECT_NEAR(circle.paramAtLength(0.0, kPi, false, 1e-10), 1.5 * kPi, 1e-15);
  EXPECT_NEAR(circle.paramAtLength(1.0, 0.0, true, 1e-10), 1.0, 0.0);
  // Round trip against the closed-form length.
  for (double s : {0.1, 2.0, 7.5, 12.0}) {
    const double t = circle.paramAtLength(0.5, s, true, 1e-10);
    EXPECT_NEAR(circle.length(0.5, t, 1e-10), s, 1e-12) << s;
  }
  // A circle of radius 0 has no parameter at a length: the start stays.
  const ZyGeImpEllipArc3d dot(ZyGePoint3d::kOrigin, ZyGeVector3d(0, 0, 1), 0.0);
  EXPECT_EQ(dot.paramAtLength(0.25, 1.0, true, 1e-10), 0.25);
}

// On an ellipse the generic inversion answers; the length to its answer is
// the length asked for, in every placement, and forward and backward meet.
TEST(EllipArcParamAtLength, EllipseRoundTrips) {
  for (const Placement& pl : kPlacements) {
    ZyGeImpEllipArc3d arc = tiltedArc();  // open, [-0.7, 4.1]
    arc.transformBy(pl.matrix);
    const double tol = 1e-10 * pl.scale;
    const double total = arc.length(-0.7, 4.1, 1e-13);
    for (double fr : {0.05, 0.4, 0.9}) {
      const double s = fr * total;
      const double t = arc.paramAtLength(-0.7, s, true, tol);
      EXPECT_NEAR(arc.length(-0.7, t, 1e-13), s, 3e-10 * pl.scale) << pl.name << " " << fr;
      const double tb = arc.paramAtLength(4.1, total - s, false, tol);
      EXPECT_NEAR(tb, t, 1e-9) << pl.name << " " << fr;
    }
    // More than the arc has: the datum.
    EXPECT_EQ(arc.paramAtLength(1.0, 2.0 * total, true, tol), 1.0) << pl.name;
  }
  // A whole ellipse is periodic: lengths are folded into one perimeter.
  const ZyGeImpEllipArc3d e(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 3.0,
                            2.0);
  const double p = ellipsePerimeter(3.0, 2.0);
  EXPECT_NEAR(e.paramAtLength(0.0, 3.5 * p, true, 1e-10), kPi, 1e-9);
  EXPECT_NEAR(e.paramAtLength(0.0, 0.25 * p, false, 1e-10), -kHalfPi, 1e-9);
}

// ---- Area ---------------------------------------------------------------------------

TEST(EllipArcArea, SegmentsAgainstClosedFormAndQuadrature) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpEllipArc3d unit;
  double a = 0.0;
  ASSERT_TRUE(unit.area(0.0, kPi, a, tol));
  EXPECT_NEAR(a, kHalfPi, 1e-15);
  ASSERT_TRUE(unit.area(kPi, 0.0, a, tol));
  EXPECT_NEAR(a, -kHalfPi, 1e-15);
  ASSERT_TRUE(unit.area(0.0, kTwoPi, a, tol));
  EXPECT_NEAR(a, kPi, 1e-15);
  a = 42.0;
  EXPECT_FALSE(unit.area(0.0, 7.0, a, tol));
  EXPECT_FALSE(unit.area(kNaN, 1.0, a, tol));
  EXPECT_EQ(a, 42.0);
  // A tiny piece keeps its digits: x - sin x = x^3/6 - ...
  ASSERT_TRUE(unit.area(1.0, 1.0 + 1e-4, a, tol));
  EXPECT_NEAR(a, 1e-12 / 12.0, 1e-12 / 12.0 * 1e-9);

  // The ellipse segment R r (x - sin x) / 2, and the generic quadrature of
  // the same arc as a second method, in every placement.
  for (const Placement& pl : kPlacements) {
    ZyGeImpEllipArc3d arc = tiltedArc();  // [-0.7, 4.1]
    arc.transformBy(pl.matrix);
    const double k = pl.scale * pl.scale * 4.0 * 1.5;
    const double ranges[][2] = {{-0.7, 4.1}, {0.0, 1.0}, {3.0, -0.5}, {2.0, 2.0}};
    for (const auto& r : ranges) {
      const double x = r[1] - r[0];
      ASSERT_TRUE(arc.area(r[0], r[1], a, tol)) << pl.name;
      EXPECT_NEAR(a, 0.5 * k * (x - std::sin(x)), 1e-12 * k) << pl.name << " " << r[0];
      double generic = 0.0;
      ASSERT_TRUE(arc.ZyGeImpCurve3d::area(r[0], r[1], generic, tol)) << pl.name;
      EXPECT_NEAR(a, generic, 1e-9 * k) << pl.name << " " << r[0];
    }
  }
}

// Sectors: seen from the centre, the swept area of a piece is the sector
// R r (t1 - t0) / 2 (zyGeComputeCrvArea integrates twice that through the
// arc's cursor evaluation).
TEST(EllipArcArea, SectorsThroughTheCursor) {
  for (const Placement& pl : kPlacements) {
    ZyGeImpEllipArc3d arc = tiltedArc();
    arc.transformBy(pl.matrix);
    const double k = pl.scale * pl.scale * 4.0 * 1.5;
    for (double t1 : {0.0, 1.0, 3.5}) {
      double twice = 0.0;
      ASSERT_TRUE(zyGeComputeCrvArea(&arc, arc.center(), arc.normal(), -0.5, t1, twice));
      EXPECT_NEAR(0.5 * twice, 0.5 * k * (t1 + 0.5), 1e-9 * k) << pl.name << " " << t1;
    }
  }
}

// After a shearing transform the axes are no longer orthonormal; the closed
// form still holds with the area factor of the axes (checked against the
// generic quadrature).
TEST(EllipArcArea, ShearedArc) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d(1.0, 0.0, 0.0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                        2.0, 1.0, 0.0, 3.0);
  ZyGeMatrix3d shear;
  shear.entry[0][1] = 0.8;  // x += 0.8 y
  shear.entry[1][1] = 1.5;
  arc.transformBy(shear);
  double a = 0.0, generic = 0.0;
  ASSERT_TRUE(arc.area(0.5, 2.5, a, ZyGeContext::gTol));
  ASSERT_TRUE(arc.ZyGeImpCurve3d::area(0.5, 2.5, generic, ZyGeContext::gTol));
  EXPECT_NEAR(a, generic, 1e-10);
  // The determinant of the shear (1.5) times the original segment.
  EXPECT_NEAR(a, 1.5 * 2.0 * 1.0 * 0.5 * (2.0 - std::sin(2.0)), 1e-12);
}

// ---- Split --------------------------------------------------------------------------

// The pieces meet at the split point and rejoin to the original: same ends,
// same points at their parameters, lengths adding up.
TEST(EllipArcSplit, PiecesRejoinTheOriginal) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  {
    const ZyGeImpEllipArc3d circle;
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
  }
  for (const Placement& pl : kPlacements) {
    ZyGeImpEllipArc3d arc = tiltedArc();  // [-0.7, 4.1]
    arc.transformBy(pl.matrix);
    for (double t : {0.2, 3.0, 0.2 + kTwoPi}) {
      ZyGeImpCurve3d* a = nullptr;
      ZyGeImpCurve3d* b = nullptr;
      arc.getSplitCurves(t, a, b);
      std::unique_ptr<ZyGeImpCurve3d> first(a), second(b);
      ASSERT_NE(a, nullptr) << pl.name;
      ASSERT_NE(b, nullptr) << pl.name;
      const auto& p1 = static_cast<const ZyGeImpEllipArc3d&>(*a);
      const auto& p2 = static_cast<const ZyGeImpEllipArc3d&>(*b);
      const double eps = 1e-10 * (1.0 + arc.center().asVector().length());
      EXPECT_TRUE(near(p1.startPoint(), arc.startPoint(), eps)) << pl.name;
      EXPECT_TRUE(near(p2.endPoint(), arc.endPoint(), eps)) << pl.name;
      EXPECT_TRUE(near(p1.endPoint(), p2.startPoint(), eps)) << pl.name;
      EXPECT_TRUE(near(p1.endPoint(), arc.evalPoint(t), eps)) << pl.name;
      for (double u : {-0.5, 0.1}) EXPECT_TRUE(near(p1.evalPoint(u), arc.evalPoint(u), eps));
      const double whole = arc.length(-0.7, 4.1, 1e-13);
      const double tt = std::fmod(t, kTwoPi);
      EXPECT_NEAR(p1.length(-0.7, tt, 1e-13) + p2.length(tt, 4.1, 1e-13), whole, 1e-10 * whole)
          << pl.name;
      EXPECT_TRUE(p1.isOn(arc.evalPoint(-0.5), tol)) << pl.name;
      EXPECT_FALSE(p2.isOn(arc.evalPoint(-0.5), tol)) << pl.name;
    }
    // In the gap, at an end, or not a number: no pieces.
    for (double t : {4.5, -0.7, 4.1, kNaN}) {
      ZyGeImpCurve3d* a = reinterpret_cast<ZyGeImpCurve3d*>(&arc);
      ZyGeImpCurve3d* b = a;
      arc.getSplitCurves(t, a, b);
      EXPECT_EQ(a, nullptr) << pl.name << " " << t;
      EXPECT_EQ(b, nullptr) << pl.name << " " << t;
    }
  }
}

// ---- solveTrigEquation ----------------------------------------------------------------

// a cos^2 + b sin cos - a sin^2 = 0 at the returned angle; catches sine and
// cosine exchanged or a root of another equation.
TEST(SolveTrigEquation, FirstRootSatisfiesTheEquation) {
  const double cases[][2] = {{1.0, 0.0}, {0.0, 1.0}, {2.0, -3.0}, {-1.0, 0.5}, {1e-3, 7.0}};
  for (const auto& c : cases) {
    double s = 5.0, co = 5.0;
    ASSERT_TRUE(solveTrigEquation(c[0], c[1], 1e-12, s, co)) << c[0] << " " << c[1];
    EXPECT_NEAR(s * s + co * co, 1.0, 1e-14);
    EXPECT_NEAR(c[0] * co * co + c[1] * s * co - c[0] * s * s, 0.0, 1e-12) << c[0] << " " << c[1];
  }
  // cos^2 - sin^2 = cos 2t: the first root is pi/4.
  double s = 0.0, co = 0.0;
  ASSERT_TRUE(solveTrigEquation(1.0, 0.0, 1e-12, s, co));
  EXPECT_NEAR(s, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(co, std::sqrt(0.5), 1e-15);
  // Outside the domain: nothing written.
  s = co = 3.0;
  EXPECT_FALSE(solveTrigEquation(0.0, 0.0, 1e-12, s, co));
  EXPECT_FALSE(solveTrigEquation(kNaN, 1.0, 1e-12, s, co));
  EXPECT_EQ(s, 3.0);
  EXPECT_EQ(co, 3.0);
}

}  // namespace

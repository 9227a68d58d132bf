// Further header-only generic test curves for the intersection engine, on
// the pattern of test_curves.h (placement matrix, direction flag, closed-form
// evaluation):
//   TestFigureEight - (sin 2t, sin t, 0) over [0, 2 pi];
//   TestHelix       - (cos t, sin t, t / 2 pi) over [-1, 4 pi + 1], one unit
//                     of height per turn;
//   TestWave<N>     - (t, sin N t, 0) over [-pi / 2N, pi - pi / 2N], which
//                     crosses the X axis exactly N times (t = k pi / N);
//   TestCuspCubic   - (t^3, t^2, 0) over [-1, 1], a cusp with a vanishing
//                     first derivative at 0;
//   TestFlatCubic   - (t^3, t^3, 0) over [-1, 1], first and second
//                     derivatives both vanishing at 0;
//   TestNaNCurve    - NaN everywhere;
//   TestPartNaN     - (t, t^2, 0) for t < 0.5, NaN beyond, over [-2, 2].
// WithPlane<C> makes a planar test curve report its plane (the image of the
// XY plane under its placement) through the virtual planarity test, and
// TestLine is a linear entity with closed-form parameter and linearity
// queries. as2d() turns a curve into a curve carried by a 2D handle (negated
// tag), which the engine treats as lying in the XY plane.
#ifndef ZYGE_TESTS_SUPPORT_TEST_CURVES_INT_H
#define ZYGE_TESTS_SUPPORT_TEST_CURVES_INT_H

#include <cmath>
#include <limits>

// Included by path relative to this header, so that the benchmarks can use
// it as well as the tests.
#include "test_curves.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"

namespace intcurves {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// The curve's own interval.
inline ZyGeImpInterval intervalOf(const ZyGeImpCurve3d& curve) {
  ZyGeImpInterval iv;
  curve.getInterval(iv, false, false);
  return iv;
}
}  // namespace intcurves

class TestFigureEight : public TestCurveT<TestFigureEight> {
 public:
  static constexpr double kLower = 0.0;
  static constexpr double kUpper = intcurves::kTwoPi;
  static constexpr bool kPeriodic = true;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    const double s = std::sin(u), c = std::cos(u);
    const double s2 = std::sin(2.0 * u), c2 = std::cos(2.0 * u);
    p.set(s2, s, 0.0);
    d[1].set(2.0 * c2, c, 0.0);
    d[2].set(-4.0 * s2, -s, 0.0);
    d[3].set(-8.0 * c2, -c, 0.0);
  }
};

class TestHelix : public TestCurveT<TestHelix> {
 public:
  static constexpr double kLower = -1.0;
  static constexpr double kUpper = 2.0 * intcurves::kTwoPi + 1.0;
  static constexpr bool kPeriodic = false;
  static constexpr double kRise = 1.0 / intcurves::kTwoPi;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    const double s = std::sin(u), c = std::cos(u);
    p.set(c, s, kRise * u);
    d[1].set(-s, c, kRise);
    d[2].set(-c, -s, 0.0);
    d[3].set(s, -c, 0.0);
  }
};

template <int N>
class TestWave : public TestCurveT<TestWave<N>> {
 public:
  static constexpr double kLower = -intcurves::kPi / (2.0 * N);
  static constexpr double kUpper = intcurves::kPi - intcurves::kPi / (2.0 * N);
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    const double n = N;  // in double: N^3 overflows an int for N above 1290
    const double s = std::sin(n * u), c = std::cos(n * u);
    p.set(u, s, 0.0);
    d[1].set(1.0, n * c, 0.0);
    d[2].set(0.0, -n * n * s, 0.0);
    d[3].set(0.0, -n * n * n * c, 0.0);
  }
};

class TestCuspCubic : public TestCurveT<TestCuspCubic> {
 public:
  static constexpr double kLower = -1.0;
  static constexpr double kUpper = 1.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p.set(u * u * u, u * u, 0.0);
    d[1].set(3.0 * u * u, 2.0 * u, 0.0);
    d[2].set(6.0 * u, 2.0, 0.0);
    d[3].set(6.0, 0.0, 0.0);
  }
};

class TestFlatCubic : public TestCurveT<TestFlatCubic> {
 public:
  static constexpr double kLower = -1.0;
  static constexpr double kUpper = 1.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p.set(u * u * u, u * u * u, 0.0);
    d[1].set(3.0 * u * u, 3.0 * u * u, 0.0);
    d[2].set(6.0 * u, 6.0 * u, 0.0);
    d[3].set(6.0, 6.0, 0.0);
  }
};

class TestNaNCurve : public TestCurveT<TestNaNCurve> {
 public:
  static constexpr double kLower = -2.0;
  static constexpr double kUpper = 2.0;
  static constexpr bool kPeriodic = false;
  static void local(double, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    p.set(nan, nan, nan);
    for (int k = 1; k <= 3; ++k) d[k].set(nan, nan, nan);
  }
};

class TestPartNaN : public TestCurveT<TestPartNaN> {
 public:
  static constexpr double kLower = -2.0;
  static constexpr double kUpper = 2.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    if (u < 0.5) {
      TestParabola::local(u, p, d);
      return;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    p.set(nan, nan, nan);
    for (int k = 1; k <= 3; ++k) d[k].set(nan, nan, nan);
  }
};

// A planar test curve that reports the plane its placement puts the XY
// plane in (normal (M x) x (M y), right for any affine placement).
template <class C>
class WithPlane : public C {
 public:
  bool isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol&) const override {
    const ZyGeMatrix3d& m = this->frame();
    const ZyGeVector3d u = m * ZyGeVector3d::kXAxis;
    const ZyGeVector3d v = m * ZyGeVector3d::kYAxis;
    plane.set(m * ZyGePoint3d::kOrigin, u.crossProduct(v));
    return true;
  }
};

// A straight line with the closed-form parameter of a point (its foot on
// the carrier) and a linearity test that reports itself.
class TestLine : public ZyGeImpLinearEnt3d {
 public:
  TestLine(const ZyGePoint3d& base, const ZyGeVector3d& dir, bool boundedBelow = false,
           bool boundedAbove = false)
      : ZyGeImpLinearEnt3d(base, dir, boundedBelow, boundedAbove) {}
  TestLine(const TestLine& other) = default;

  TestLine* copy() const override { return new TestLine(*this); }
  // The direction as stored (the point at t is base + t * dir), from the
  // derivative: point(1) - base loses a short direction far from the origin.
  ZyGeVector3d rawDirection() const {
    ZyArray<ZyGeVector3d> derivs;
    static_cast<void>(evalPoint(0.0, 1, derivs));
    return derivs[0];
  }
  double paramOf(const ZyGePoint3d& point, const ZyGeTol&) const override {
    const ZyGeVector3d d = rawDirection();
    return (point - pointOnLine()).dotProduct(d) / d.dotProduct(d);
  }
  bool isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol&) const override {
    line.set(pointOnLine(), rawDirection(), false, false);
    return true;
  }
};

// The curve as carried by a 2D handle: the negated 2D kind as its tag.
template <class C>
C& as2d(C& curve) {
  const int tag = curve.entityTag < 0 ? -curve.entityTag : curve.entityTag;
  curve.entityTag = static_cast<std::int16_t>(-(tag - 1));
  return curve;
}

#endif

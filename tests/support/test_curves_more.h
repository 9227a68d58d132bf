// A header-only generic test curve whose shape is any function of the
// parameter, for tests that need many different curves (lines, circles of
// any radius and sense, graphs, cusps, curves that evaluate to NaN). Like the
// curves of test_curves.h it implements only the pure operations of the
// curve base, carries a placement matrix applied by transformBy and counts
// its evaluations.
#ifndef ZYGE_TESTS_SUPPORT_TEST_CURVES_MORE_H
#define ZYGE_TESTS_SUPPORT_TEST_CURVES_MORE_H

#include <cmath>
#include <functional>
#include <limits>

#include "zyge_entity_id.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

// The local shape: point and derivatives 1 to 3 at parameter t.
using TestShapeFn = std::function<void(double t, ZyGePoint3d& p, ZyGeVector3d d[4])>;

class TestFnCurve : public ZyGeImpCurve3d {
 public:
  TestFnCurve(TestShapeFn shape, double lower, double upper)
      : m_shape(std::move(shape)), m_frame(), m_interval(lower, upper, 1e-12) {
    entityTag = ZyGe::kCurve3d;
  }
  TestFnCurve(const TestFnCurve& other)
      : ZyGeImpCurve3d(other),
        m_shape(other.m_shape),
        m_frame(other.m_frame),
        m_interval(other.m_interval) {}
  TestFnCurve& operator=(const TestFnCurve& other) {
    ZyGeImpCurve3d::operator=(other);
    m_shape = other.m_shape;
    m_frame = other.m_frame;
    m_interval = ZyGeImpInterval(other.m_interval);
    notifyModified();
    return *this;
  }

  ZyGe::EntityId type(bool asPublic) const override {
    if (!asPublic) return ZyGe::kCurve3d;
    return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
  }
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override {
    if (id == (asPublic ? type(true) : ZyGe::kCurve3d)) return true;
    return ZyGeImpCurve3d::isKindOf(id, asPublic);
  }
  ZyGeImpEntity3d* copy() const override { return new TestFnCurve(*this); }
  // Only a curve compares equal to itself: shapes are opaque functions.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol&) const override {
    return &other == this;
  }
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& m) override {
    m_frame = m * m_frame;
    notifyTransformed(m);
    return *this;
  }

  void getInterval(ZyGeImpInterval& interval, bool, bool) const override {
    interval.set(m_interval.lowerBound(), m_interval.upperBound());
    interval.setTolerance(m_interval.tolerance());
  }
  using ZyGeImpCurve3d::getInterval;
  bool setInterval(const ZyGeImpInterval& interval, bool notify) override {
    m_interval.set(interval.lowerBound(), interval.upperBound());
    if (notify) notifySetInterval();
    return true;
  }
  bool setInterval() override { return true; }
  // t -> -t over the same points.
  ZyGeImpCurve3d& reverseParam() override {
    TestShapeFn old = m_shape;
    m_shape = [old](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
      old(-t, p, d);
      d[1] = -d[1];
      d[3] = -d[3];
    };
    m_interval.set(-m_interval.upperBound(), -m_interval.lowerBound());
    notifyModified();
    return *this;
  }
  bool isPeriodic(double&, bool) const override { return false; }
  bool isDegenerate(ZyGe::EntityId&, const ZyGeTol&) const override { return false; }
  bool isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol&) const override {
    entity = nullptr;
    return false;
  }
  void getSplitCurves(double, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override {
    first = nullptr;
    second = nullptr;
  }
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool) const override {
    ++evaluations;
    ZyGePoint3d p;
    ZyGeVector3d d[4];
    m_shape(data.parameter(), p, d);
    ZyGeMatrix3d m = m_frame;
    if (data.transform() != nullptr) m = *data.transform() * m;
    data.setPoint(m * p);
    for (int k = 1; k <= n && k <= 3; ++k) data.setDeriv(k, m * d[k]);
  }

  mutable int evaluations = 0;

 private:
  TestShapeFn m_shape;
  ZyGeMatrix3d m_frame;
  ZyGeImpInterval m_interval;
};

// ---- Shapes -------------------------------------------------------------------

// p0 + t dir.
inline TestFnCurve makeTestLine(const ZyGePoint3d& p0, const ZyGeVector3d& dir, double lower,
                                double upper) {
  return TestFnCurve(
      [p0, dir](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        p = p0 + dir * t;
        d[1] = dir;
        d[2] = ZyGeVector3d();
        d[3] = ZyGeVector3d();
      },
      lower, upper);
}

// The line through a and b with parameter 0 at a and 1 at b.
inline TestFnCurve makeTestSegment(const ZyGePoint3d& a, const ZyGePoint3d& b, double lower = 0.0,
                                   double upper = 1.0) {
  return makeTestLine(a, b - a, lower, upper);
}

// centre + r (cos t u + sin t v); counter-clockwise about u x v.
inline TestFnCurve makeTestCircle(const ZyGePoint3d& centre, double r,
                                  const ZyGeVector3d& u = ZyGeVector3d(1, 0, 0),
                                  const ZyGeVector3d& v = ZyGeVector3d(0, 1, 0), double lower = 0.0,
                                  double upper = 6.283185307179586) {
  return TestFnCurve(
      [centre, r, u, v](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        const double c = std::cos(t), s = std::sin(t);
        p = centre + (u * c + v * s) * r;
        d[1] = (u * -s + v * c) * r;
        d[2] = (u * -c + v * -s) * r;
        d[3] = (u * s + v * -c) * r;
      },
      lower, upper);
}

// The graph (t, c3 t^3 + c2 t^2 + c1 t + c0, 0).
inline TestFnCurve makeTestCubicGraph(double c3, double c2, double c1, double c0, double lower,
                                      double upper) {
  return TestFnCurve(
      [=](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        p.set(t, ((c3 * t + c2) * t + c1) * t + c0, 0.0);
        d[1].set(1.0, (3.0 * c3 * t + 2.0 * c2) * t + c1, 0.0);
        d[2].set(0.0, 6.0 * c3 * t + 2.0 * c2, 0.0);
        d[3].set(0.0, 6.0 * c3, 0.0);
      },
      lower, upper);
}

// The graph (t, atan t, 0): Newton from |t| above about 1.39 overshoots
// further and further, alternating sides.
inline TestFnCurve makeTestAtanGraph(double lower, double upper) {
  return TestFnCurve(
      [](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        const double q = 1.0 + t * t;
        p.set(t, std::atan(t), 0.0);
        d[1].set(1.0, 1.0 / q, 0.0);
        d[2].set(0.0, -2.0 * t / (q * q), 0.0);
        d[3].set(0.0, (6.0 * t * t - 2.0) / (q * q * q), 0.0);
      },
      lower, upper);
}

// The semicubical cusp (t^2, t^3, 0) + base: zero first derivative at t = 0,
// second derivative (2, 0, 0) there.
inline TestFnCurve makeTestCusp(const ZyGePoint3d& base, double lower, double upper) {
  return TestFnCurve(
      [base](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        p = base + ZyGeVector3d(t * t, t * t * t, 0.0);
        d[1].set(2.0 * t, 3.0 * t * t, 0.0);
        d[2].set(2.0, 6.0 * t, 0.0);
        d[3].set(0.0, 6.0, 0.0);
      },
      lower, upper);
}

// The constant point: every derivative vanishes.
inline TestFnCurve makeTestStill(const ZyGePoint3d& at, double lower, double upper) {
  return TestFnCurve(
      [at](double, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        p = at;
        d[1] = d[2] = d[3] = ZyGeVector3d();
      },
      lower, upper);
}

// Every evaluation yields NaN (a broken evaluator).
inline TestFnCurve makeTestNanCurve(double lower, double upper) {
  return TestFnCurve(
      [](double, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        p.set(nan, nan, nan);
        for (int k = 1; k <= 3; ++k) d[k].set(nan, nan, nan);
      },
      lower, upper);
}

#endif

// Header-only test entities and curves that supply only the pure operations
// of the entity and curve bases, so that everything else they answer comes
// from the generic bodies:
//   TestEntity   - a point-like entity with its own id, for the entity base;
//   TestParabola - (t, t^2, 0) over [-2, 2];
//   TestCircle   - the unit circle (cos t, sin t, 0) over [0, 2 pi], periodic,
//                  built without the arc classes;
//   TestSegment  - the straight segment (1 + 2t, 3 - t, t / 2) over [0, 1];
//   SampledParabola - TestParabola sampled evenly at nine parameters.
// Each curve carries a placement matrix (applied by transformBy) and a
// direction flag (flipped by reverseParam), so transformed and reversed
// copies can be checked against the same closed forms.
#ifndef ZYGE_TESTS_SUPPORT_TEST_CURVES_H
#define ZYGE_TESTS_SUPPORT_TEST_CURVES_H

#include <cmath>

#include "zyge_entity_id.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_entity.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

// A point entity of a chosen kind; transformBy moves its point and counts
// the calls, so the generic transforms can be observed.
class TestEntity : public ZyGeImpEntity3d {
 public:
  explicit TestEntity(ZyGe::EntityId ownId = ZyGe::kPosition3d,
                      const ZyGePoint3d& p = ZyGePoint3d::kOrigin)
      : m_ownId(ownId), m_point(p) {
    entityTag = static_cast<std::int16_t>(ownId);
  }
  TestEntity(const TestEntity&) = default;
  TestEntity& operator=(const TestEntity& other) {
    ZyGeImpEntity3d::operator=(other);
    m_ownId = other.m_ownId;
    m_point = other.m_point;
    return *this;
  }

  ZyGe::EntityId type(bool asPublic) const override {
    if (!asPublic) return m_ownId;
    return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
  }
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override {
    if (id == (asPublic ? type(true) : m_ownId)) return true;
    return ZyGeImpEntity3d::isKindOf(id, asPublic);
  }
  TestEntity* copy() const override { return new TestEntity(*this); }
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override {
    if (other.type(true) != type(true)) return false;
    const auto* e = dynamic_cast<const TestEntity*>(&other);
    return e != nullptr && e->m_point.isEqualTo(m_point, tol);
  }
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& m) override {
    m_point.transformBy(m);
    ++transformCalls;
    notifyTransformed(m);
    return *this;
  }
  bool isOn(const ZyGePoint3d& p, const ZyGeTol& tol) const override {
    return p.isEqualTo(m_point, tol);
  }

  const ZyGePoint3d& point() const { return m_point; }
  int transformCalls = 0;

 private:
  ZyGe::EntityId m_ownId;
  ZyGePoint3d m_point;
};

// The shared part of the test curves: placement, direction and interval.
// Shape supplies the local point and derivatives at u and its natural range.
template <class Shape>
class TestCurveT : public ZyGeImpCurve3d {
 public:
  TestCurveT() : m_frame(), m_sign(1.0), m_interval(Shape::kLower, Shape::kUpper, 1e-12) {
    entityTag = ZyGe::kCurve3d;
  }
  TestCurveT(const TestCurveT& other)
      : ZyGeImpCurve3d(other),
        m_frame(other.m_frame),
        m_sign(other.m_sign),
        m_interval(other.m_interval),
        degenerate(other.degenerate) {}
  TestCurveT& operator=(const TestCurveT& other) {
    ZyGeImpCurve3d::operator=(other);
    m_frame = other.m_frame;
    m_sign = other.m_sign;
    copyInterval(other.m_interval, m_interval);
    degenerate = other.degenerate;
    notifyModified();
    return *this;
  }

  // Identity: the test curves are generic 3D curves (id 15).
  ZyGe::EntityId type(bool asPublic) const override {
    if (!asPublic) return ZyGe::kCurve3d;
    return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
  }
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override {
    if (id == (asPublic ? type(true) : ZyGe::kCurve3d)) return true;
    return ZyGeImpCurve3d::isKindOf(id, asPublic);
  }
  ZyGeImpEntity3d* copy() const override { return new Shape(static_cast<const Shape&>(*this)); }
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override {
    if (other.type(true) != type(true)) return false;
    const auto* c = dynamic_cast<const TestCurveT*>(&other);
    if (c == nullptr || dynamic_cast<const Shape*>(&other) == nullptr) return false;
    return c->m_sign == m_sign && c->m_frame.isEqualTo(m_frame, tol) && c->m_interval == m_interval;
  }
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& m) override {
    m_frame = m * m_frame;
    notifyTransformed(m);
    return *this;
  }

  void getInterval(ZyGeImpInterval& interval, bool, bool) const override {
    copyInterval(m_interval, interval);
  }
  using ZyGeImpCurve3d::getInterval;
  bool setInterval(const ZyGeImpInterval& interval, bool notify) override {
    copyInterval(interval, m_interval);
    if (notify) notifySetInterval();
    return true;
  }
  // The natural range, in the current direction.
  bool setInterval() override {
    if (m_sign > 0) {
      m_interval.set(Shape::kLower, Shape::kUpper);
    } else {
      m_interval.set(-Shape::kUpper, -Shape::kLower);
    }
    notifySetInterval();
    return true;
  }
  // t -> -t: the interval [lo, hi] becomes [-hi, -lo] over the same points.
  ZyGeImpCurve3d& reverseParam() override {
    m_sign = -m_sign;
    ZyGeImpInterval reversed(m_interval.tolerance());
    if (m_interval.isBounded()) {
      reversed.set(-m_interval.upperBound(), -m_interval.lowerBound());
    } else if (m_interval.isBoundedBelow()) {
      reversed.set(false, -m_interval.lowerBound());
    } else if (m_interval.isBoundedAbove()) {
      reversed.set(true, -m_interval.upperBound());
    }
    copyInterval(reversed, m_interval);
    notifyModified();
    return *this;
  }
  bool isPeriodic(double& period, bool) const override {
    if (!Shape::kPeriodic) return false;
    period = Shape::kUpper - Shape::kLower;
    return true;
  }
  // Degenerate only when a test says so, and then to a point.
  bool isDegenerate(ZyGe::EntityId& kind, const ZyGeTol&) const override {
    if (!degenerate) return false;
    kind = entityTag < 0 ? ZyGe::kPosition2d : ZyGe::kPosition3d;
    return true;
  }
  bool isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol&) const override {
    if (!degenerate) return false;
    entity = nullptr;
    return true;
  }
  void getSplitCurves(double t, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override {
    first = nullptr;
    second = nullptr;
    const double lo = m_interval.lowerBound(), hi = m_interval.upperBound();
    if (t > lo) {
      auto* a = static_cast<TestCurveT*>(copy());
      a->m_interval.setUpper(t < hi ? t : hi);
      first = a;
    }
    if (t < hi) {
      auto* b = static_cast<TestCurveT*>(copy());
      b->m_interval.setLower(t > lo ? t : lo);
      second = b;
    }
  }
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool) const override {
    const double u = m_sign * data.parameter();
    ZyGePoint3d p;
    ZyGeVector3d d[4];
    Shape::local(u, p, d);
    // d/dt = sign * d/du; odd orders change sign under reversal.
    d[1] *= m_sign;
    d[3] *= m_sign;
    ZyGeMatrix3d m = m_frame;
    if (data.transform() != nullptr) m = *data.transform() * m;
    data.setPoint(m * p);
    for (int k = 1; k <= n && k <= 3; ++k) data.setDeriv(k, m * d[k]);
  }

  const ZyGeMatrix3d& frame() const { return m_frame; }

 protected:
  static void copyInterval(const ZyGeImpInterval& from, ZyGeImpInterval& to) {
    if (from.isBounded()) {
      to.set(from.lowerBound(), from.upperBound());
    } else if (from.isBoundedBelow()) {
      to.set(true, from.lowerBound());
    } else if (from.isBoundedAbove()) {
      to.set(false, from.upperBound());
    } else {
      to.set();
    }
    to.setTolerance(from.tolerance());
  }

  ZyGeMatrix3d m_frame;
  double m_sign;
  ZyGeImpInterval m_interval;

 public:
  // Makes isDegenerate answer "a point", for tests of degenerate handling.
  bool degenerate = false;
};

class TestParabola : public TestCurveT<TestParabola> {
 public:
  static constexpr double kLower = -2.0;
  static constexpr double kUpper = 2.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p.set(u, u * u, 0.0);
    d[1].set(1.0, 2.0 * u, 0.0);
    d[2].set(0.0, 2.0, 0.0);
    d[3].set(0.0, 0.0, 0.0);
  }
};

class TestCircle : public TestCurveT<TestCircle> {
 public:
  static constexpr double kLower = 0.0;
  static constexpr double kUpper = 6.283185307179586;
  static constexpr bool kPeriodic = true;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    const double c = std::cos(u), s = std::sin(u);
    p.set(c, s, 0.0);
    d[1].set(-s, c, 0.0);
    d[2].set(-c, -s, 0.0);
    d[3].set(s, -c, 0.0);
  }
};

class TestSegment : public TestCurveT<TestSegment> {
 public:
  static constexpr double kLower = 0.0;
  static constexpr double kUpper = 1.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p.set(1.0 + 2.0 * u, 3.0 - u, 0.5 * u);
    d[1].set(2.0, -1.0, 0.5);
    d[2].set(0.0, 0.0, 0.0);
    d[3].set(0.0, 0.0, 0.0);
  }
};

// The parabola (t, t^2, 0) on [-2, 2] whose adaptive sampling is replaced by
// nine even samples (taken through the cursor, derivatives included), standing
// in for the generic sampling; it counts the samplings, so that tests can see
// whether a cache was rebuilt.
class SampledParabola : public TestParabola {
 public:
  void getSamplePoints(double from, double to, double /*eps*/, ZyGeImpPointOnCurve3d& cursor,
                       ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                       ZyArray<ZyGeVector3d>* d1, ZyArray<ZyGeVector3d>* d2) const override {
    ++samplings;
    points.setLogicalLength(0);
    params.setLogicalLength(0);
    cursor.setCurve(*this, true);
    for (int i = 0; i <= 8; ++i) {
      const double t = from + (to - from) * i / 8.0;
      points.append(cursor.point(t));
      params.append(t);
      if (d1 != nullptr) d1->append(cursor.deriv(1));
      if (d2 != nullptr) d2->append(cursor.deriv(2));
    }
  }
  mutable int samplings = 0;
};

#endif

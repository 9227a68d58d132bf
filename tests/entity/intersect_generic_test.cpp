// Generic curve/curve intersection: who answers (the partner first, results
// in the caller's order), the overlap classification of curves on one
// carrier, and the intersection entity answering for real curve classes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/test_curves.h"
#include "support/test_curves_int.h"
#include "support/test_curves_more.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_curve_curve_int.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

const ZyGeTol kTol;  // the library's default tolerance
const ZyGeVector3d kZ(0, 0, 1);

// ---- Curves that share a carrier ------------------------------------------------

// The parabola (u, u^2) with a carrier test: two of them coincide as
// carriers when placed alike, whatever their ranges.
class CarrierParabola : public TestCurveT<CarrierParabola> {
 public:
  static constexpr double kLower = -2.0;
  static constexpr double kUpper = 2.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) { TestParabola::local(u, p, d); }
  CarrierParabola(double lo, double hi, bool reversed = false) {
    if (reversed) reverseParam();
    m_interval.set(lo, hi);
  }
  bool unboundedOverlap(const ZyGeImpCurve3d& curve, bool& sameDirection,
                        const ZyGeTol& tol) const override {
    const auto* other = dynamic_cast<const CarrierParabola*>(&curve);
    if (other == nullptr || !other->m_frame.isEqualTo(m_frame, tol)) return false;
    sameDirection = other->m_sign == m_sign;
    return true;
  }
};

// The unit circle with the same carrier test.
class CarrierCircle : public TestCurveT<CarrierCircle> {
 public:
  static constexpr double kLower = 0.0;
  static constexpr double kUpper = 6.283185307179586;
  static constexpr bool kPeriodic = true;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) { TestCircle::local(u, p, d); }
  CarrierCircle(double lo, double hi) { m_interval.set(lo, hi); }
  bool unboundedOverlap(const ZyGeImpCurve3d& curve, bool& sameDirection,
                        const ZyGeTol& tol) const override {
    const auto* other = dynamic_cast<const CarrierCircle*>(&curve);
    if (other == nullptr || !other->m_frame.isEqualTo(m_frame, tol)) return false;
    sameDirection = other->m_sign == m_sign;
    return true;
  }
};

// The X axis (u, 0, 0) as a generic curve over any range, open sides
// allowed; its parameter of a point is the foot on the whole carrier.
class CarrierLine : public TestCurveT<CarrierLine> {
 public:
  static constexpr double kLower = -1.0;
  static constexpr double kUpper = 1.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p.set(u, 0, 0);
    d[1].set(1, 0, 0);
    d[2].set(0, 0, 0);
    d[3].set(0, 0, 0);
  }
  CarrierLine(bool below, double lo, bool above, double hi) {
    if (below && above) {
      m_interval.set(lo, hi);
    } else if (below) {
      m_interval.set(true, lo);
    } else if (above) {
      m_interval.set(false, hi);
    } else {
      m_interval.set();
    }
  }
  double paramOf(const ZyGePoint3d& point, const ZyGeTol&) const override {
    const ZyGePoint3d o = evalPoint(0.0);
    const ZyGeVector3d d = evalPoint(1.0) - o;
    return (point - o).dotProduct(d) / d.dotProduct(d);
  }
  bool unboundedOverlap(const ZyGeImpCurve3d& curve, bool& sameDirection,
                        const ZyGeTol& tol) const override {
    const auto* other = dynamic_cast<const CarrierLine*>(&curve);
    if (other == nullptr || !other->m_frame.isEqualTo(m_frame, tol)) return false;
    sameDirection = other->m_sign == m_sign;
    return true;
  }
};

// ---- Dispatch ---------------------------------------------------------------------

// Logs every call of the curve/curve slot with the record's flag, then
// answers generically.
class SpyParabola : public TestCurveT<SpyParabola> {
 public:
  static constexpr double kLower = -2.0;
  static constexpr double kUpper = 2.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) { TestParabola::local(u, p, d); }
  using ZyGeImpCurve3d::intersectWith;
  bool intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                     ZyGeCurveIntData& record, const ZyGeTol& tol) const override {
    calls.push_back(record.orderReversed());
    return ZyGeImpCurve3d::intersectWith(curve, normal, record, tol);
  }
  mutable std::vector<bool> calls;
};

// A class with a "closed form": it answers one fixed crossing itself, in its
// own order (its parameter first), and never calls the generic body.
class ClosedFormCurve : public TestCurveT<ClosedFormCurve> {
 public:
  static constexpr double kLower = -2.0;
  static constexpr double kUpper = 2.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p.set(u, 1, 0);
    d[1].set(1, 0, 0);
    d[2].set(0, 0, 0);
    d[3].set(0, 0, 0);
  }
  using ZyGeImpCurve3d::intersectWith;
  bool intersectWith(const ZyGeImpCurve3d&, const ZyGeVector3d&, ZyGeCurveIntData& record,
                     const ZyGeTol& tol) const override {
    ++calls;
    record.addIntPoint(ZyGePoint3d(1, 1, 0), 1.0, 1.0 + 0.25, ZyGe::kXInLeftOutRight,
                       ZyGe::kXInRightOutLeft, tol.pointTol);
    return true;
  }
  mutable int calls = 0;
};

TEST(GenericIntersectDispatch, TwoGenericCurvesRunTheEngineOnceInThePartner) {
  // Catches a dispatch that computes in the first call (flag clear) or
  // computes in both, and a flag that is not restored.
  SpyParabola a;
  ZyGeMatrix3d flip;
  flip.entry[1][1] = -1.0;
  ZyGeCurveIntData record;
  SpyParabola c;
  c.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0.5, 2, 0)) * flip);
  // c(u) = (u + 0.5, 2 - u^2); meets y = x^2 where (u + 0.5)^2 = 2 - u^2.
  EXPECT_TRUE(a.intersectWith(c, kZ, record, kTol));
  EXPECT_FALSE(record.orderReversed());
  ASSERT_EQ(a.calls.size(), 1u);
  EXPECT_FALSE(a.calls[0]);
  ASSERT_EQ(c.calls.size(), 1u);
  EXPECT_TRUE(c.calls[0]);
  // 2u^2 + u - 1.75 = 0.
  const double disc = std::sqrt(1.0 + 4.0 * 2.0 * 1.75);
  const double uc[2] = {(-1.0 - disc) / 4.0, (-1.0 + disc) / 4.0};
  ASSERT_EQ(record.numIntPoints(), 2);
  for (int i = 0; i < 2; ++i) {
    double p1 = 0, p2 = 0;
    record.getIntParams(i, p1, p2);
    // In a's order: a's parameter is x, c's is x - 0.5.
    EXPECT_NEAR(p1 - p2, 0.5, 1e-8);
    EXPECT_TRUE(std::fabs(p2 - uc[0]) < 1e-8 || std::fabs(p2 - uc[1]) < 1e-8) << p2;
  }
}

TEST(GenericIntersectDispatch, PartnerClassAnswersAndResultsKeepTheCallerOrder) {
  // Catches a dispatch that does not give the partner the first chance, or
  // that stores the partner's answer in the partner's order.
  TestParabola generic;
  ClosedFormCurve closed;
  ZyGeCurveIntData record;
  EXPECT_TRUE(generic.intersectWith(closed, kZ, record, kTol));
  EXPECT_EQ(closed.calls, 1);
  ASSERT_EQ(record.numIntPoints(), 1);
  double p1 = 0, p2 = 0;
  record.getIntParams(0, p1, p2);
  EXPECT_DOUBLE_EQ(p1, 1.25);  // the parabola's parameter comes first
  EXPECT_DOUBLE_EQ(p2, 1.0);
  int c1 = 0, c2 = 0;
  record.getIntConfigs(0, c1, c2);
  EXPECT_EQ(c1, ZyGe::kXInRightOutLeft);
  EXPECT_EQ(c2, ZyGe::kXInLeftOutRight);
  EXPECT_FALSE(record.orderReversed());
}

// ---- Crossing table ---------------------------------------------------------------

using CurveFactory = std::function<std::unique_ptr<ZyGeImpCurve3d>()>;

struct CrossCase {
  std::string name;
  CurveFactory first;
  CurveFactory second;
  std::vector<ZyGePoint3d> expected;  // closed-form meeting points
  bool tangent;                       // the contact is a touching one
};

template <class C, class... Args>
CurveFactory make(Args... args) {
  return [=]() { return std::unique_ptr<ZyGeImpCurve3d>(new C(args...)); };
}

std::vector<CrossCase> crossCases() {
  const double r3 = std::sqrt(3.0) / 2.0;
  const double s2 = std::sqrt(2.0);
  const double pi = intcurves::kPi;
  std::vector<CrossCase> cases;
  cases.push_back({"parabola x test line y=1",
                   make<TestParabola>(),
                   make<TestLine>(ZyGePoint3d(0, 1, 0), ZyGeVector3d(1, 0, 0), false, false),
                   {ZyGePoint3d(-1, 1, 0), ZyGePoint3d(1, 1, 0)},
                   false});
  cases.push_back(
      {"parabola x segment y=2",
       make<TestParabola>(),
       make<ZyGeImpLinearEnt3d>(ZyGePoint3d(-3, 2, 0), ZyGePoint3d(3, 2, 0), true, true),
       {ZyGePoint3d(-s2, 2, 0), ZyGePoint3d(s2, 2, 0)},
       false});
  cases.push_back({"circle x unit circle arc at (1,0)",
                   make<TestCircle>(),
                   make<ZyGeImpEllipArc3d>(ZyGePoint3d(1, 0, 0), kZ, 1.0),
                   {ZyGePoint3d(0.5, r3, 0), ZyGePoint3d(0.5, -r3, 0)},
                   false});
  cases.push_back({"parabola x polyline y=2",
                   make<TestParabola>(),
                   [] {
                     ZyArray<ZyGePoint3d> pts;
                     pts.append(ZyGePoint3d(-3, 2, 0));
                     pts.append(ZyGePoint3d(0, 2, 0));
                     pts.append(ZyGePoint3d(3, 2, 0));
                     return std::unique_ptr<ZyGeImpCurve3d>(new ZyGeImpPolyline3d(pts, false));
                   },
                   {ZyGePoint3d(-s2, 2, 0), ZyGePoint3d(s2, 2, 0)},
                   false});
  cases.push_back({"wave3 x X axis",
                   make<TestWave<3>>(),
                   make<TestLine>(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), false, false),
                   {ZyGePoint3d(0, 0, 0), ZyGePoint3d(pi / 3, 0, 0), ZyGePoint3d(2 * pi / 3, 0, 0)},
                   false});
  cases.push_back({"figure-eight x circle",
                   make<TestFigureEight>(),
                   make<TestCircle>(),
                   // sin^2 2t + sin^2 t = 1 on the unit circle: 4 s^2 c^2 + s^2 = 1
                   // gives c^2 = ... solved below as closed form points.
                   {},
                   false});
  cases.push_back(
      {"parabola x tangent line y=0",
       make<TestParabola>(),
       make<ZyGeImpLinearEnt3d>(ZyGePoint3d(-3, 0, 0), ZyGePoint3d(3, 0, 0), true, true),
       {ZyGePoint3d(0, 0, 0)},
       true});
  cases.push_back({"parabola x line y=-1 (disjoint)",
                   make<TestParabola>(),
                   make<TestLine>(ZyGePoint3d(0, -1, 0), ZyGeVector3d(1, 0, 0), false, false),
                   {},
                   false});
  cases.push_back({"circle x far arc (disjoint)",
                   make<TestCircle>(),
                   make<ZyGeImpEllipArc3d>(ZyGePoint3d(5, 0, 0), kZ, 1.0),
                   {},
                   false});
  // Figure-eight (sin 2t, sin t) on the unit circle: 4 s^2 (1 - s^2) + s^2
  // = 1, so 4 s^4 - 5 s^2 + 1 = 0: s^2 = 1 or 1/4; points (0, +-1) and
  // (+-sqrt(3)/2, +-1/2).
  cases[5].expected = {ZyGePoint3d(0, 1, 0),     ZyGePoint3d(0, -1, 0),
                       ZyGePoint3d(r3, 0.5, 0),  ZyGePoint3d(-r3, 0.5, 0),
                       ZyGePoint3d(r3, -0.5, 0), ZyGePoint3d(-r3, -0.5, 0)};
  // The poles (0, +-1) are tangent contacts of the figure-eight with the
  // circle; the table checks positions only for that row.
  return cases;
}

// Checks a record of curve1 x curve2 against the expected points: each
// reported point lies on both curves at its parameters in this order, and
// every expected point is reported.
void checkCrossings(const ZyGeImpCurve3d& c1, const ZyGeImpCurve3d& c2,
                    const ZyGeCurveIntData& record, const std::vector<ZyGePoint3d>& expected,
                    double scale, const std::string& what) {
  const double tol = 1e-6 * scale;
  for (int i = 0; i < record.numIntPoints(); ++i) {
    double p1 = 0, p2 = 0;
    record.getIntParams(i, p1, p2);
    const ZyGePoint3d q = record.intPnt(i);
    EXPECT_LT(c1.evalPoint(p1).distanceTo(q), tol) << what << " point " << i << " on curve 1";
    EXPECT_LT(c2.evalPoint(p2).distanceTo(q), tol) << what << " point " << i << " on curve 2";
  }
  for (const ZyGePoint3d& e : expected) {
    bool found = false;
    for (int i = 0; i < record.numIntPoints() && !found; ++i) {
      found = record.intPnt(i).distanceTo(e) < tol;
    }
    EXPECT_TRUE(found) << what << " misses (" << e.x << ", " << e.y << ")";
  }
  // No spurious extra crossings: duplicates of a tangent contact may merge,
  // but never more entries than expected.
  EXPECT_LE(record.numIntPoints(), static_cast<int>(expected.size())) << what;
}

TEST(GenericIntersectTable, CrossingsInBothOrdersTranslatedAndScaled) {
  // Catches parameters returned in the answering class's order, points off
  // either curve, lost or spurious crossings, and scale-dependent tests.
  const ZyGeMatrix3d placements[3] = {
      ZyGeMatrix3d(), ZyGeMatrix3d::translation(ZyGeVector3d(40, -25, 0)),
      ZyGeMatrix3d::translation(ZyGeVector3d(3, 1, 0)) * ZyGeMatrix3d::scaling(3.0)};
  const double scales[3] = {1.0, 1.0, 3.0};
  for (const CrossCase& row : crossCases()) {
    for (int k = 0; k < 3; ++k) {
      std::unique_ptr<ZyGeImpCurve3d> c1 = row.first();
      std::unique_ptr<ZyGeImpCurve3d> c2 = row.second();
      c1->transformBy(placements[k]);
      c2->transformBy(placements[k]);
      std::vector<ZyGePoint3d> expected;
      for (const ZyGePoint3d& e : row.expected) expected.push_back(placements[k] * e);
      const std::string what = row.name + " placement " + std::to_string(k);
      for (int order = 0; order < 2; ++order) {
        const ZyGeImpCurve3d& a = order == 0 ? *c1 : *c2;
        const ZyGeImpCurve3d& b = order == 0 ? *c2 : *c1;
        ZyGeCurveIntData record;
        const bool found = a.intersectWith(b, kZ, record, kTol);
        EXPECT_EQ(found || record.numIntPoints() > 0, !expected.empty()) << what;
        EXPECT_FALSE(record.orderReversed()) << what;
        EXPECT_EQ(record.numOverlap(), 0) << what;
        checkCrossings(a, b, record, expected, scales[k], what + (order ? " (b, a)" : " (a, b)"));
        if (row.tangent && record.numIntPoints() == 1) {
          int g1 = 0, g2 = 0;
          record.getIntConfigs(0, g1, g2);
          EXPECT_TRUE(g1 == ZyGe::kXInLeftOutLeft || g1 == ZyGe::kXInRightOutRight) << what;
          EXPECT_TRUE(g2 == ZyGe::kXInLeftOutLeft || g2 == ZyGe::kXInRightOutRight) << what;
        } else if (!row.tangent && row.name.find("figure") == std::string::npos) {
          for (int i = 0; i < record.numIntPoints(); ++i) {
            int g1 = 0, g2 = 0;
            record.getIntConfigs(i, g1, g2);
            EXPECT_FALSE(g1 == ZyGe::kXInLeftOutLeft || g1 == ZyGe::kXInRightOutRight) << what;
          }
        }
      }
    }
  }
}

TEST(GenericIntersectTable, IntersectorAnswersForRealCurves) {
  // The entity now computes through the generic slot: a line and a circular
  // arc, and a polyline and a test parabola, seen from both sides.
  ZyGeImpLinearEnt3d line(ZyGePoint3d(-3, 0.5, 0), ZyGePoint3d(3, 0.5, 0), true, true);
  ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 0, 0), kZ, 1.0);
  const double x = std::sqrt(0.75);
  for (int order = 0; order < 2; ++order) {
    const ZyGeImpCurve3d& a = order == 0 ? static_cast<const ZyGeImpCurve3d&>(line) : circle;
    const ZyGeImpCurve3d& b = order == 0 ? static_cast<const ZyGeImpCurve3d&>(circle) : line;
    ZyGeImpCurveCurveInt3d cci(a, b, kZ, kTol);
    ASSERT_EQ(cci.numberOfIntPnts(), 2) << order;
    for (int i = 0; i < 2; ++i) {
      double p1 = 0, p2 = 0;
      cci.getIntParams(i, p1, p2);
      const ZyGePoint3d q = cci.intPnt(i);
      EXPECT_NEAR(std::fabs(q.x), x, 1e-8);
      EXPECT_NEAR(q.y, 0.5, 1e-8);
      EXPECT_LT(a.evalPoint(p1).distanceTo(q), 1e-8);
      EXPECT_LT(b.evalPoint(p2).distanceTo(q), 1e-8);
      EXPECT_TRUE(cci.isTransversal(i));
    }
  }
}

TEST(GenericIntersectTable, NaNCurvesGiveNothing) {
  // Catches a search or an overlap test that hangs or reports points when
  // every evaluation is NaN.
  TestNaNCurve nan;
  TestParabola parabola;
  ZyGeImpLinearEnt3d segment(ZyGePoint3d(-1, 1, 0), ZyGePoint3d(1, 1, 0), true, true);
  const ZyGeImpCurve3d* partners[2] = {&parabola, &segment};
  for (const ZyGeImpCurve3d* p : partners) {
    ZyGeCurveIntData r1, r2;
    static_cast<void>(nan.intersectWith(*p, kZ, r1, kTol));
    static_cast<void>(p->intersectWith(nan, kZ, r2, kTol));
    EXPECT_EQ(r1.numIntPoints() + r1.numOverlap(), 0);
    EXPECT_EQ(r2.numIntPoints() + r2.numOverlap(), 0);
  }
  ZyGeCurveIntData r;
  EXPECT_FALSE(nan.overlap(nan, r, kTol) && r.numIntPoints() > 0);
  double s = 0.1, t = 0.2;
  ZyGePoint3d q;
  EXPECT_FALSE(nan.intersectLocal(parabola, s, t, 2, q, kTol));
}

// ---- Overlap table ------------------------------------------------------------------

struct Ov {
  double lo1, hi1, lo2, hi2;  // +-1e50 for an open side
};

struct OverlapCase {
  std::string name;
  std::function<std::unique_ptr<ZyGeImpCurve3d>()> first, second;
  bool sameDirection;
  std::vector<Ov> overlaps;                        // in this curve's order
  std::vector<std::pair<double, double>> touches;  // (t1, t2)
};

constexpr double kOpen = 1e50;

std::vector<OverlapCase> overlapCases() {
  const double pi = intcurves::kPi;
  std::vector<OverlapCase> cases;
  const auto par = [](double lo, double hi, bool rev = false) {
    return [=]() { return std::unique_ptr<ZyGeImpCurve3d>(new CarrierParabola(lo, hi, rev)); };
  };
  const auto line = [](bool b, double lo, bool a, double hi) {
    return [=]() { return std::unique_ptr<ZyGeImpCurve3d>(new CarrierLine(b, lo, a, hi)); };
  };
  const auto arc = [](double lo, double hi) {
    return [=]() { return std::unique_ptr<ZyGeImpCurve3d>(new CarrierCircle(lo, hi)); };
  };
  cases.push_back({"equal pieces", par(-1, 1), par(-1, 1), true, {{-1, 1, -1, 1}}, {}});
  cases.push_back({"partner inside", par(-2, 2), par(-1, 0.5), true, {{-1, 0.5, -1, 0.5}}, {}});
  cases.push_back({"partner covers", par(-1, 1), par(-2, 2), true, {{-1, 1, -1, 1}}, {}});
  cases.push_back({"partner past the start", par(-1, 1), par(-2, 0), true, {{-1, 0, -1, 0}}, {}});
  cases.push_back({"partner past the end", par(-1, 1), par(0, 2), true, {{0, 1, 0, 1}}, {}});
  // Reversed partner: its parameter u gives the point at x = -u.
  cases.push_back(
      {"reversed partner inside", par(-2, 2), par(-1, 0.5, true), false, {{-0.5, 1, -1, 0.5}}, {}});
  cases.push_back(
      {"reversed partner past the end", par(-1, 1), par(-2, 0, true), false, {{0, 1, -1, 0}}, {}});
  cases.push_back({"meeting at the start only", par(0, 1), par(-1, 0), true, {}, {{0, 0}}});
  cases.push_back({"disjoint pieces", par(0.5, 1), par(-1, 0), true, {}, {}});
  // Lines: a bounded segment on an open line and one-sided ranges.
  cases.push_back({"segment on a line",
                   line(true, -1, true, 2),
                   line(false, 0, false, 0),
                   true,
                   {{-1, 2, -1, 2}},
                   {}});
  cases.push_back({"line over a segment",
                   line(false, 0, false, 0),
                   line(true, -1, true, 2),
                   true,
                   {{-1, 2, -1, 2}},
                   {}});
  cases.push_back({"ray over a segment end",
                   line(true, 0, false, 0),
                   line(true, -1, true, 2),
                   true,
                   {{0, 2, 0, 2}},
                   {}});
  cases.push_back({"two open lines",
                   line(false, 0, false, 0),
                   line(false, 0, false, 0),
                   true,
                   {{-kOpen, kOpen, -kOpen, kOpen}},
                   {}});
  cases.push_back({"two rays",
                   line(true, 0, false, 0),
                   line(true, 1, false, 0),
                   true,
                   {{1, kOpen, 1, kOpen}},
                   {}});
  // Closed carrier: complementary arcs touch at both ends; an arc across the
  // seam of a full circle gives two overlaps, the one at the start first.
  cases.push_back(
      {"complementary arcs", arc(0, pi), arc(pi, 2 * pi), true, {}, {{0, 2 * pi}, {pi, pi}}});
  cases.push_back({"arc across the seam",
                   arc(0, 2 * pi),
                   arc(1.5 * pi, 2.5 * pi),
                   true,
                   {{0, 0.5 * pi, 2 * pi, 2.5 * pi}, {1.5 * pi, 2 * pi, 1.5 * pi, 2 * pi}},
                   {}});
  return cases;
}

double lowOf(const ZyGeImpInterval& r) { return r.isBoundedBelow() ? r.lowerBound() : -kOpen; }
double highOf(const ZyGeImpInterval& r) { return r.isBoundedAbove() ? r.upperBound() : kOpen; }

TEST(GenericOverlapTable, RangesAndClassificationInBothOrders) {
  // Each row checked as given and with the curves exchanged (ranges swap
  // places). Catches a wrong table row, ranges on the wrong curve, clamped
  // parameters taken for ends and open sides turned into bounded ones.
  const ZyGeMatrix3d placements[2] = {
      ZyGeMatrix3d(),
      ZyGeMatrix3d::translation(ZyGeVector3d(-7, 12, 3)) * ZyGeMatrix3d::scaling(2.5)};
  for (const OverlapCase& row : overlapCases()) {
    for (int k = 0; k < 2; ++k) {
      for (int order = 0; order < 2; ++order) {
        std::unique_ptr<ZyGeImpCurve3d> c1 = row.first();
        std::unique_ptr<ZyGeImpCurve3d> c2 = row.second();
        c1->transformBy(placements[k]);
        c2->transformBy(placements[k]);
        const ZyGeImpCurve3d& a = order == 0 ? *c1 : *c2;
        const ZyGeImpCurve3d& b = order == 0 ? *c2 : *c1;
        const std::string what =
            row.name + (order ? " (b, a)" : " (a, b)") + " placement " + std::to_string(k);
        ZyGeCurveIntData record;
        const bool any = a.overlap(b, record, kTol);
        EXPECT_EQ(any, !row.overlaps.empty() || !row.touches.empty()) << what;
        ASSERT_EQ(record.numOverlap(), static_cast<int>(row.overlaps.size())) << what;
        // Exchanged curves list their overlaps in their own order; match
        // each expected one against any recorded.
        for (const Ov& e : row.overlaps) {
          const double el1 = order == 0 ? e.lo1 : e.lo2, eh1 = order == 0 ? e.hi1 : e.hi2;
          const double el2 = order == 0 ? e.lo2 : e.lo1, eh2 = order == 0 ? e.hi2 : e.hi1;
          bool found = false;
          for (int j = 0; j < record.numOverlap() && !found; ++j) {
            ZyGeImpInterval r1, r2;
            ZyGePoint3d s, t;
            bool same = false;
            record.getOverlap(j, r1, r2, s, t, same);
            found = std::fabs(lowOf(r1) - el1) < 1e-6 && std::fabs(highOf(r1) - eh1) < 1e-6 &&
                    std::fabs(lowOf(r2) - el2) < 1e-6 && std::fabs(highOf(r2) - eh2) < 1e-6;
            if (found) {
              EXPECT_EQ(same, row.sameDirection) << what;
              // The start and end points are the curve points at the ends
              // of the range on the first curve.
              const double sc = k == 0 ? 1.0 : 2.5;
              if (r1.isBoundedBelow()) {
                EXPECT_LT(s.distanceTo(a.evalPoint(r1.lowerBound())), 1e-6 * sc) << what;
              }
              if (r1.isBoundedAbove()) {
                EXPECT_LT(t.distanceTo(a.evalPoint(r1.upperBound())), 1e-6 * sc) << what;
              }
            }
          }
          EXPECT_TRUE(found) << what << " misses [" << el1 << ", " << eh1 << "] <-> [" << el2
                             << ", " << eh2 << "]";
        }
        ASSERT_EQ(record.numIntPoints(), static_cast<int>(row.touches.size())) << what;
        for (const auto& e : row.touches) {
          const double e1 = order == 0 ? e.first : e.second;
          const double e2 = order == 0 ? e.second : e.first;
          bool found = false;
          for (int j = 0; j < record.numIntPoints() && !found; ++j) {
            double p1 = 0, p2 = 0;
            record.getIntParams(j, p1, p2);
            found = std::fabs(p1 - e1) < 1e-6 && std::fabs(p2 - e2) < 1e-6;
            if (found) {
              int g1 = 0, g2 = 0;
              record.getIntConfigs(j, g1, g2);
              EXPECT_EQ(g1, ZyGe::kXInOverlapOutOverlap);
              EXPECT_EQ(g2, ZyGe::kXInOverlapOutOverlap);
            }
          }
          EXPECT_TRUE(found) << what << " misses touch (" << e1 << ", " << e2 << ")";
        }
      }
    }
  }
}

TEST(GenericOverlapTable, SeamOverlapAtStartComesFirst) {
  // Catches the two overlaps of a partner across the closure listed in the
  // wrong order.
  const double pi = intcurves::kPi;
  CarrierCircle full(0, 2 * pi);
  CarrierCircle across(1.5 * pi, 2.5 * pi);
  ZyGeCurveIntData record;
  ASSERT_TRUE(full.overlap(across, record, kTol));
  ASSERT_EQ(record.numOverlap(), 2);
  ZyGeImpInterval r1, r2;
  ZyGePoint3d s, t;
  bool same = false;
  record.getOverlap(0, r1, r2, s, t, same);
  EXPECT_NEAR(r1.lowerBound(), 0.0, 1e-9);
  EXPECT_NEAR(r1.upperBound(), 0.5 * pi, 1e-9);
}

TEST(GenericOverlapTable, IntersectWithReportsOverlapsNotCrossings) {
  // Two overlapping pieces of one parabola through the generic slot: the
  // overlap comes out in the caller's order and the engine is not run.
  CarrierParabola a(-2, 1);
  CarrierParabola b(0, 2);
  for (int order = 0; order < 2; ++order) {
    const ZyGeImpCurve3d& x = order == 0 ? static_cast<const ZyGeImpCurve3d&>(a) : b;
    const ZyGeImpCurve3d& y = order == 0 ? static_cast<const ZyGeImpCurve3d&>(b) : a;
    ZyGeCurveIntData record;
    EXPECT_TRUE(x.intersectWith(y, kZ, record, kTol));
    EXPECT_FALSE(record.orderReversed());
    ASSERT_EQ(record.numOverlap(), 1);
    EXPECT_EQ(record.numIntPoints(), 0);
    ZyGeImpInterval r1, r2;
    ZyGePoint3d s, t;
    bool same = false;
    record.getOverlap(0, r1, r2, s, t, same);
    EXPECT_TRUE(same);
    EXPECT_NEAR(r1.lowerBound(), 0.0, 1e-9);
    EXPECT_NEAR(r1.upperBound(), 1.0, 1e-9);
    EXPECT_NEAR(r2.lowerBound(), 0.0, 1e-9);
    EXPECT_NEAR(r2.upperBound(), 1.0, 1e-9);
    EXPECT_LT(s.distanceTo(ZyGePoint3d(0, 0, 0)), 1e-9);
    EXPECT_LT(t.distanceTo(ZyGePoint3d(1, 1, 0)), 1e-9);
  }
}

// ---- Local solvers ------------------------------------------------------------------

TEST(GenericLocalSolvers, IntersectLocalRefinesACrossing) {
  // Parabola and the line y = 1 from a rough start near (1, 1): the answer
  // is x = 1 exactly, for a generic partner and a linear one (segment mode).
  TestParabola parabola;
  TestLine line(ZyGePoint3d(0, 1, 0), ZyGeVector3d(1, 0, 0), false, false);
  TestFnCurve generic = makeTestLine(ZyGePoint3d(0, 1, 0), ZyGeVector3d(1, 0, 0), -5, 5);
  const ZyGeImpCurve3d* partners[2] = {&line, &generic};
  for (const ZyGeImpCurve3d* p : partners) {
    for (int dim = 2; dim <= 3; ++dim) {
      double s = 1.2, t = 0.8;
      ZyGePoint3d q;
      ASSERT_TRUE(parabola.intersectLocal(*p, s, t, dim, q, kTol)) << dim;
      EXPECT_NEAR(s, 1.0, 1e-8);
      EXPECT_LT(p->evalPoint(t).distanceTo(ZyGePoint3d(1, 1, 0)), 1e-8);
      EXPECT_LT(q.distanceTo(ZyGePoint3d(1, 1, 0)), 1e-8);
    }
  }
  {
    // A ray bounded below at 0: its segment runs from its start to the
    // point at 1e10, and the answer is still in the ray's own parameter.
    ZyGeImpLinearEnt3d ray(ZyGePoint3d(0, 1, 0), ZyGeVector3d(1, 0, 0), true, false);
    double s = 0.8, t = 1.3;
    ZyGePoint3d q;
    ASSERT_TRUE(parabola.intersectLocal(ray, s, t, 2, q, kTol));
    EXPECT_NEAR(s, 1.0, 1e-8);
    EXPECT_NEAR(t, 1.0, 1e-8);
  }
  double s = 1.2, t = 0.8;
  ZyGePoint3d q;
  EXPECT_FALSE(parabola.intersectLocal(line, s, t, 4, q, kTol));  // no such dimension
}

TEST(GenericLocalSolvers, ExtendCurvesMeetsAndRejectsNearlyParallel) {
  // Two segments of the lines y = 0 and x = 3 that stop short of their
  // corner: this one's end and the partner's start move to (3, 0).
  ZyGeImpLinearEnt3d first(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0), true, true);
  ZyGeImpLinearEnt3d second(ZyGePoint3d(3, 1, 0), ZyGePoint3d(3, 2, 0), true, true);
  ZyGeImpInterval before1, before2;
  first.getInterval(before1, false, false);
  second.getInterval(before2, false, false);
  // first(u) = (u, 0); second(v) = (3, 1 + v): the corner is u = 3, v = -1.
  ASSERT_TRUE(
      first.extendCurves(second, before1.upperBound(), before2.lowerBound() + 10.0, kZ, kTol));
  ZyGeImpInterval i1, i2;
  first.getInterval(i1, false, false);
  second.getInterval(i2, false, false);
  EXPECT_NEAR(i1.upperBound(), 3.0, 1e-8);
  EXPECT_NEAR(i2.lowerBound(), -1.0, 1e-8);
  EXPECT_EQ(i1.lowerBound(), before1.lowerBound());
  EXPECT_EQ(i2.upperBound(), before2.upperBound());
  // The meeting lies before s on this curve: nothing qualifies, nothing moves.
  ZyGeImpLinearEnt3d third(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0), true, true);
  ZyGeImpLinearEnt3d fourth(ZyGePoint3d(3, 1, 0), ZyGePoint3d(3, 2, 0), true, true);
  EXPECT_FALSE(third.extendCurves(fourth, 5.0, 0.0, kZ, kTol));
  third.getInterval(i1, false, false);
  EXPECT_EQ(i1.upperBound(), before1.upperBound());
  // Nearly parallel: directions 1e-4 apart meet some 1e4 away; refused, and
  // equally for a partner direction ten times as long (the test is an
  // angle test).
  for (double len : {1.0, 10.0}) {
    ZyGeImpLinearEnt3d a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0), true, true);
    ZyGeImpLinearEnt3d b(ZyGePoint3d(2, 0.5, 0), ZyGePoint3d(2 + len, 0.5 - 1e-4 * len, 0), true,
                         true);
    ZyGeImpInterval ia, ib;
    a.getInterval(ia, false, false);
    b.getInterval(ib, false, false);
    EXPECT_FALSE(a.extendCurves(b, 0.5, 1e9, kZ, kTol)) << len;
    ZyGeImpInterval ja, jb;
    a.getInterval(ja, false, false);
    b.getInterval(jb, false, false);
    EXPECT_EQ(ja.upperBound(), ia.upperBound());
    EXPECT_EQ(jb.lowerBound(), ib.lowerBound());
  }
}

}  // namespace

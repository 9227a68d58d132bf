// The curve/curve search under hostile input: a line's reach and the
// search's boxes and cones do not depend on how fast a curve is
// parametrised or how large it is; a search that cannot be resolved ends on
// its budget with what it found and says so; non-finite curves and failed
// allocations end at once without an exception.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <thread>

#include "support/test_curves.h"
#include "support/test_curves_int.h"
#include "support/test_curves_more.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

#include "entity/search_work.h"

namespace {

using intcurves::intervalOf;
using intcurves::kPi;

// Runs curve a against curve b through the virtual dispatch.
ZyGeCurveIntData meet(const ZyGeImpCurve3d& a, const ZyGeImpCurve3d& b) {
  ZyGeCurveIntData data;
  static_cast<void>(a.intersectWith(b, ZyGeVector3d::kZAxis, data, ZyGeTol()));
  return data;
}

// Every reported point lies on both curves within d.
void expectOnBoth(const ZyGeCurveIntData& data, const ZyGeImpCurve3d& a, const ZyGeImpCurve3d& b,
                  double d) {
  for (int i = 0; i < data.numIntPoints(); ++i) {
    double p1 = 0.0, p2 = 0.0;
    data.getIntParams(i, p1, p2);
    EXPECT_LT(a.evalPoint(p1).distanceTo(data.intPnt(i)), d);
    EXPECT_LT(b.evalPoint(p2).distanceTo(data.intPnt(i)), d);
  }
}

// An unbounded line through (x0, -2) along y with a direction of length
// speed crosses the unit circle at (x0, +-sqrt(1 - x0^2)), also moved to
// (cx, cy) and scaled by k. Catches the line's open sides reaching out a
// fixed parameter (a direction of 1e-9 reached 1e-3 and found nothing, or
// with its samples' tangents below the cone threshold searched until memory
// ran out) and a search tolerance that stays at 1e-10 where the
// coordinates cannot agree to that.
TEST(SearchBudget, SlowLineMeetsCircleInBothOrders) {
  const double x0 = 0.3;
  const double y0 = std::sqrt(1.0 - x0 * x0);
  for (const double speed : {1.0, 1e-9, 1e-4, 1e7}) {
    for (const double k : {1.0, 1e-3, 2e5, 8e6}) {
      for (const double c : {0.0, 1e3}) {
        const ZyGePoint3d centre(c, -c, 0.0);
        ZyGeImpEllipArc3d circle(centre, ZyGeVector3d::kZAxis, k);
        ZyGeImpLinearEnt3d line(centre + k * ZyGeVector3d(x0, -2.0, 0.0),
                                ZyGeVector3d(0.0, speed, 0.0), false, false);
        for (const bool swapped : {false, true}) {
          SCOPED_TRACE(testing::Message() << "speed " << speed << " scale " << k << " at " << c
                                          << (swapped ? " swapped" : ""));
          const ZyGeImpCurve3d& a = swapped ? static_cast<const ZyGeImpCurve3d&>(circle) : line;
          const ZyGeImpCurve3d& b = swapped ? static_cast<const ZyGeImpCurve3d&>(line) : circle;
          const ZyGeCurveIntData data = meet(a, b);
          EXPECT_FALSE(data.isUnresolved());
          ASSERT_EQ(data.numIntPoints(), 2);
          const double d = 1e-9 * (1.0 + k + c);
          expectOnBoth(data, a, b, d);
          bool upper = false, lower = false;
          for (int i = 0; i < 2; ++i) {
            const ZyGeVector3d v = (data.intPnt(i) - centre) / k;
            EXPECT_NEAR(v.x, x0, 1e-9 * (1.0 + c / k));
            upper = upper || std::fabs(v.y - y0) < 1e-7;
            lower = lower || std::fabs(v.y + y0) < 1e-7;
          }
          EXPECT_TRUE(upper && lower);
        }
      }
    }
  }
}

// A circle of radius 7e-7 centred on the end of an arc of radius pi meets
// the arc once (the other crossing lies beyond the arc's end), in either
// order; so do two tiny circles far from the origin, twice, at the closed
// form of two circles of radius r a distance r apart.
TEST(SearchBudget, LargeSizeRatiosResolveAtTheClosedForm) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d::kOrigin, ZyGeVector3d::kXAxis, ZyGeVector3d::kYAxis, kPi, kPi,
                        0.0, 1.0);
  const ZyGePoint3d end = arc.evalPoint(1.0);
  ZyGeImpEllipArc3d tiny(end, ZyGeVector3d::kZAxis, 7e-7);
  for (const bool swapped : {false, true}) {
    const ZyGeImpCurve3d& a = swapped ? static_cast<const ZyGeImpCurve3d&>(arc) : tiny;
    const ZyGeImpCurve3d& b = swapped ? static_cast<const ZyGeImpCurve3d&>(tiny) : arc;
    const ZyGeCurveIntData data = meet(a, b);
    EXPECT_FALSE(data.isUnresolved());
    ASSERT_EQ(data.numIntPoints(), 1);
    EXPECT_NEAR(data.intPnt(0).distanceTo(end), 7e-7, 1e-12);
    EXPECT_NEAR(data.intPnt(0).distanceTo(ZyGePoint3d::kOrigin), kPi, 1e-12);
  }
  const double r = 1e-6;
  for (const double far : {1e3, 1e5, 1e7}) {
    ZyGeImpEllipArc3d c1(ZyGePoint3d(far, far, 0.0), ZyGeVector3d::kZAxis, r);
    ZyGeImpEllipArc3d c2(ZyGePoint3d(far + r, far, 0.0), ZyGeVector3d::kZAxis, r);
    const ZyGeCurveIntData data = meet(c1, c2);
    EXPECT_FALSE(data.isUnresolved());
    ASSERT_EQ(data.numIntPoints(), 2) << far;
    for (int i = 0; i < 2; ++i) {
      // Within the search's gap: pointTol, or the rounding of coordinates
      // of that size where it is larger (some 7e-8 at 1e7).
      const double gap = 2.0 * (1e-10 + 32.0 * std::numeric_limits<double>::epsilon() * far);
      EXPECT_NEAR(data.intPnt(i).x, far + 0.5 * r, gap);
      EXPECT_NEAR(std::fabs(data.intPnt(i).y - far), std::sqrt(0.75) * r, gap);
    }
  }
}

// A wave (u, sin(N u) / N) has slopes of +-1 and crosses the x axis at
// every multiple of pi / N: 99,991 crossings over [0, pi), more than the
// search may resolve within its budget. It ends, with crossings that are
// all genuine, and marks the record unresolved; in either order, against
// the axis and against another such wave. Catches a search without a
// budget (it would run for seconds and grow the samples to hundreds of MB)
// and one that ends silently.
template <int N>
class GentleWave : public TestWave<N> {
 public:
  GentleWave() {
    ZyGeMatrix3d flatten;
    flatten.entry[1][1] = 1.0 / N;
    this->transformBy(flatten);
  }
};

TEST(SearchBudget, SearchBeyondTheBudgetEndsUnresolved) {
  GentleWave<99991> wave;
  TestLine axis(ZyGePoint3d(-1.0, 0.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0), true, true);
  axis.setInterval(ZyGeImpInterval(0.0, 6.0, 1e-12), false);
  GentleWave<99989> wave2;
  // The segment search (the axis first: it is searched the other way
  // round) and the pair search; each spends the whole budget, so the two
  // runs are all this test affords under the sanitizers.
  const ZyGeImpCurve3d* firsts[] = {&axis, &wave};
  const ZyGeImpCurve3d* seconds[] = {&wave, &wave2};
  for (int run = 0; run < 2; ++run) {
    const ZyGeImpCurve3d& a = *firsts[run];
    const ZyGeImpCurve3d& b = *seconds[run];
    ZyGeCurveIntData data;
    static_cast<void>(ZyGeCurveIntersection::intersect3d(a, b, intervalOf(a), intervalOf(b),
                                                         ZyGeVector3d::kZAxis, data, ZyGeTol()));
    EXPECT_TRUE(data.isUnresolved());
    EXPECT_GT(data.numIntPoints(), 25);  // some hundred visits per crossing found
    EXPECT_LT(data.numIntPoints(), 99991);
    expectOnBoth(data, a, b, 1e-9);
    // The record is cleared by the next search, which resolves.
    TestParabola parabola;
    TestLine chord(ZyGePoint3d(0.0, 1.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0));
    static_cast<void>(ZyGeCurveIntersection::intersect3d(parabola, chord, intervalOf(parabola),
                                                         intervalOf(chord), ZyGeVector3d::kZAxis,
                                                         data, ZyGeTol()));
    EXPECT_FALSE(data.isUnresolved());
    EXPECT_EQ(data.numIntPoints(), 2);
  }
}

// A curve with a non-finite point (an arc centred at (inf, -16), a curve
// that is NaN on part of its range) is turned away before any search: no
// crossing and the record marked unresolved, in either order.
TEST(SearchBudget, NonFiniteCurvesAreTurnedAwayAtOnce) {
  const double inf = std::numeric_limits<double>::infinity();
  ZyGeImpEllipArc3d farArc(ZyGePoint3d(0.0, -16.0, 0.0), ZyGeVector3d::kZAxis, 20.0);
  // The constructor may refuse a non-finite centre; move it there instead.
  farArc.transformBy(ZyGeMatrix3d().setToTranslation(ZyGeVector3d(inf, 0.0, 0.0)));
  TestPartNaN part;
  TestCircle circle;
  TestParabola parabola;
  const ZyGeImpCurve3d* bad[] = {&farArc, &part};
  const ZyGeImpCurve3d* good[] = {&circle, &parabola};
  for (const ZyGeImpCurve3d* c : bad) {
    for (const ZyGeImpCurve3d* q : good) {
      for (const bool swapped : {false, true}) {
        const ZyGeImpCurve3d& a = swapped ? *q : *c;
        const ZyGeImpCurve3d& b = swapped ? *c : *q;
        ZyGeCurveIntData data;
        EXPECT_FALSE(ZyGeCurveIntersection::intersect3d(a, b, intervalOf(a), intervalOf(b),
                                                        ZyGeVector3d::kZAxis, data, ZyGeTol()));
        EXPECT_EQ(data.numIntPoints(), 0);
        EXPECT_TRUE(data.isUnresolved());
      }
    }
  }
}

// A curve whose evaluation cannot get memory: the engine lets no exception
// out, reports nothing and marks the record unresolved.
class TestStarvedCurve : public TestCurveT<TestStarvedCurve> {
 public:
  static constexpr double kLower = -1.0;
  static constexpr double kUpper = 1.0;
  static constexpr bool kPeriodic = false;
  static void local(double, ZyGePoint3d&, ZyGeVector3d[4]) { throw std::bad_alloc(); }
};

TEST(SearchBudget, FailedAllocationBecomesAnUnresolvedRecord) {
  TestStarvedCurve starved;
  TestCircle circle;
  TestLine line(ZyGePoint3d(0.0, 0.5, 0.0), ZyGeVector3d(1.0, 0.0, 0.0));
  const ZyGeImpCurve3d* partners[] = {&circle, &line};
  for (const ZyGeImpCurve3d* q : partners) {
    for (const bool swapped : {false, true}) {
      const ZyGeImpCurve3d& a = swapped ? *q : static_cast<const ZyGeImpCurve3d&>(starved);
      const ZyGeImpCurve3d& b = swapped ? static_cast<const ZyGeImpCurve3d&>(starved) : *q;
      ZyGeCurveIntData data;
      bool found = true;
      EXPECT_NO_THROW(found = ZyGeCurveIntersection::intersect3d(a, b, intervalOf(a), intervalOf(b),
                                                                 ZyGeVector3d::kZAxis, data,
                                                                 ZyGeTol()));
      EXPECT_FALSE(found);
      EXPECT_EQ(data.numIntPoints(), 0);
      EXPECT_TRUE(data.isUnresolved());
    }
  }
}

// The self-intersection search under the same conditions: a curve that
// cannot get memory ends it without an exception, nothing reported and the
// record unresolved. Would catch: a self search without the engine's guard.
TEST(SearchBudget, FailedAllocationInTheSelfSearchBecomesAnUnresolvedRecord) {
  TestStarvedCurve starved;
  ZyGeCurveIntData data;
  bool found = true;
  EXPECT_NO_THROW(found = ZyGeCurveIntersection::intersect3dSelf(
                      starved, intervalOf(starved), ZyGeVector3d::kZAxis, data, ZyGeTol()));
  EXPECT_FALSE(found);
  EXPECT_EQ(data.numIntPoints(), 0);
  EXPECT_TRUE(data.isUnresolved());
}

// A rose r = cos(k t) with k = 301 petals crosses itself k(k-1)/2 times
// away from its centre, far more pairs than the search may visit: it ends
// on its budget with genuine crossings only and says it stopped short. A
// rose of 7 petals resolves. Would catch: an exhausted self search that
// reports a complete answer.
TEST(SearchBudget, SelfSearchBeyondTheBudgetEndsUnresolved) {
  const auto rose = [](double k) {
    return TestFnCurve(
        [k](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
          const double r = std::cos(k * t), dr = -k * std::sin(k * t), ddr = -k * k * r;
          const double c = std::cos(t), s = std::sin(t);
          p = ZyGePoint3d(r * c, r * s, 0.0);
          d[1] = ZyGeVector3d(dr * c - r * s, dr * s + r * c, 0.0);
          d[2] = ZyGeVector3d(ddr * c - 2.0 * dr * s - r * c, ddr * s + 2.0 * dr * c - r * s, 0.0);
          d[3] = ZyGeVector3d();
        },
        0.0, kPi);
  };
  struct Row {
    double petals;
    bool unresolved;
  };
  for (const Row row : {Row{301.0, true}, Row{7.0, false}}) {
    const TestFnCurve curve = rose(row.petals);
    ZyGeCurveIntData data;
    static_cast<void>(ZyGeCurveIntersection::intersect3dSelf(
        curve, intervalOf(curve), ZyGeVector3d::kZAxis, data, ZyGeTol()));
    EXPECT_EQ(data.isUnresolved(), row.unresolved) << row.petals;
    EXPECT_GT(data.numIntPoints(), 0) << row.petals;
    for (int i = 0; i < data.numIntPoints(); ++i) {
      double p1 = 0.0, p2 = 0.0;
      data.getIntParams(i, p1, p2);
      EXPECT_LT(curve.evalPoint(p1).distanceTo(curve.evalPoint(p2)), 1e-8) << row.petals;
    }
  }
}

// A rose whose derivatives are a tenth of the true ones: its tangent cones
// are right, but the solvers, stepping by the derivatives, take many steps
// and may not settle. Whatever the solvers spend, one search stays within
// its own work allowance (250,000 evaluations, a visit counting four).
// Would catch: a search bounded only by its visits and samples, whose
// solvers then spend without limit.
long gRoseEvaluations = 0;
TEST(SearchBudget, SolversStayWithinTheSearchsWork) {
  const TestFnCurve rose(
      [](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        ++gRoseEvaluations;
        const double k = 301.0;
        const double r = std::cos(k * t), dr = -k * std::sin(k * t), ddr = -k * k * r;
        const double c = std::cos(t), s = std::sin(t);
        p = ZyGePoint3d(r * c, r * s, 0.0);
        d[1] = 0.1 * ZyGeVector3d(dr * c - r * s, dr * s + r * c, 0.0);
        d[2] =
            0.1 * ZyGeVector3d(ddr * c - 2.0 * dr * s - r * c, ddr * s + 2.0 * dr * c - r * s, 0.0);
        d[3] = ZyGeVector3d();
      },
      0.0, kPi);
  gRoseEvaluations = 0;
  ZyGeCurveIntData data;
  static_cast<void>(ZyGeCurveIntersection::intersect3dSelf(rose, intervalOf(rose),
                                                           ZyGeVector3d::kZAxis, data, ZyGeTol()));
  // Some 1.5 million evaluations before the search had a work allowance;
  // a charge may overshoot it by the work of one solver.
  EXPECT_LT(gRoseEvaluations, 260000);
  EXPECT_TRUE(data.isUnresolved());
  for (int i = 0; i < data.numIntPoints(); ++i) {
    double p1 = 0.0, p2 = 0.0;
    data.getIntParams(i, p1, p2);
    EXPECT_LT(rose.evalPoint(p1).distanceTo(rose.evalPoint(p2)), 1e-8);
  }
}

// The allowance a caller shares between many searches (a junction set-up):
// two unit circles a unit apart, as curves known only by evaluation, meet
// twice within a generous allowance as without one; once an allowance is
// spent every search on the thread ends unresolved (a later one too, and
// inside a generous allowance nested in it), another thread's searches are
// not touched, and after the allowance's scope searches resolve again.
// Catches an allowance that is not shared between searches, one that
// outlives its scope, one that reaches other threads and a nested one that
// lifts the outer limit.
TEST(SearchBudget, SharedAllowanceEndsEverySearchOnceSpent) {
  const auto circle = [](double cx) {
    return TestFnCurve(
        [cx](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
          const double c = std::cos(t), s = std::sin(t);
          p = ZyGePoint3d(cx + c, s, 0.0);
          d[1] = ZyGeVector3d(-s, c, 0.0);
          d[2] = ZyGeVector3d(-c, -s, 0.0);
          d[3] = ZyGeVector3d(s, -c, 0.0);
        },
        0.0, 2.0 * kPi);
  };
  const TestFnCurve a = circle(0.0), b = circle(1.0);
  // Both crossings (x = 1/2, y = +-sqrt(3)/2) on both circles, resolved.
  const auto resolvedTwice = [](const ZyGeCurveIntData& data, const ZyGeImpCurve3d& first,
                                const ZyGeImpCurve3d& second) {
    EXPECT_FALSE(data.isUnresolved());
    ASSERT_EQ(data.numIntPoints(), 2);
    expectOnBoth(data, first, second, 1e-9);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(data.intPnt(i).x, 0.5, 1e-9);
      EXPECT_NEAR(std::fabs(data.intPnt(i).y), std::sqrt(0.75), 1e-9);
    }
  };
  resolvedTwice(meet(a, b), a, b);
  {
    const zyge_search_work::Allowance generous(100000000);
    resolvedTwice(meet(a, b), a, b);
    resolvedTwice(meet(b, a), b, a);
    EXPECT_FALSE(generous.spent());
  }
  {
    const zyge_search_work::Allowance tight(40);
    EXPECT_TRUE(meet(a, b).isUnresolved());
    EXPECT_TRUE(tight.spent());
    EXPECT_TRUE(meet(b, a).isUnresolved());
    {
      const zyge_search_work::Allowance inner(100000000);
      EXPECT_TRUE(meet(a, b).isUnresolved());
    }
    ZyGeCurveIntData other;
    std::thread elsewhere([&] { other = meet(a, b); });
    elsewhere.join();
    resolvedTwice(other, a, b);
  }
  resolvedTwice(meet(a, b), a, b);
}

}  // namespace

// A thin cusp (t^2, h t^3) folds its tangent cone while the span of its
// tangent lines stays narrow (about 3 h); most of a tiny circle sits between
// its branches, reached from the cusp's end by two segments that meet nothing.
// The curve has no self-intersection. Catches a search that splits the
// circle until its pieces' cones are narrower than the folded one (some
// 2 pi / 3h leaves, each solved against the cusp) instead of splitting the
// cusp, whose halves have cones that can be told apart.
long gCuspEvaluations = 0;
TEST(SearchBudget, FoldedConeIsSplitBeforeItsPartner) {
  const double h = 1e-3, r = 1e-4;
  const TestFnCurve curve(
      [h, r](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        ++gCuspEvaluations;
        d[3] = ZyGeVector3d();
        if (t <= 1.0) {  // the cusp, from (1, -h) through (0, 0) to (1, h)
          p = ZyGePoint3d(t * t, h * t * t * t, 0.0);
          d[1] = ZyGeVector3d(2.0 * t, 3.0 * h * t * t, 0.0);
          d[2] = ZyGeVector3d(2.0, 6.0 * h * t, 0.0);
        } else if (t <= 2.0) {  // down to (1, 0)
          p = ZyGePoint3d(1.0, h * (2.0 - t), 0.0);
          d[1] = ZyGeVector3d(0.0, -h, 0.0);
          d[2] = ZyGeVector3d();
        } else if (t <= 3.0) {  // along y = 0 to the circle
          p = ZyGePoint3d(1.0 - (0.5 - r) * (t - 2.0), 0.0, 0.0);
          d[1] = ZyGeVector3d(-(0.5 - r), 0.0, 0.0);
          d[2] = ZyGeVector3d();
        } else {  // most of the circle about (0.5, 0)
          const double w = 0.475 * kPi, c = std::cos(w * (t - 3.0)), s = std::sin(w * (t - 3.0));
          p = ZyGePoint3d(0.5 + r * c, r * s, 0.0);
          d[1] = w * ZyGeVector3d(-r * s, r * c, 0.0);
          d[2] = w * w * ZyGeVector3d(-r * c, -r * s, 0.0);
        }
      },
      // The halvings of [-1, 7] make the cusp one piece.
      -1.0, 7.0);
  for (const ZyGeVector3d shift : {ZyGeVector3d(), ZyGeVector3d(1e3, -2e3, 0.0)}) {
    SCOPED_TRACE(shift.x);
    TestFnCurve moved(curve);
    moved.transformBy(ZyGeMatrix3d::translation(shift));
    gCuspEvaluations = 0;
    ZyGeCurveIntData data;
    static_cast<void>(ZyGeCurveIntersection::intersect3dSelf(
        moved, intervalOf(moved), ZyGeVector3d::kZAxis, data, ZyGeTol()));
    EXPECT_FALSE(data.isUnresolved());
    EXPECT_EQ(data.numIntPoints(), 0);
    // Some 11,600 to 13,800 evaluations when the circle was split instead;
    // 4,000 to 6,200 now.
    EXPECT_LT(gCuspEvaluations, 8000);
  }
}

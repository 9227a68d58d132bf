// Curve/curve intersections from several threads on shared curves. Every
// search refines and keeps the sample trees of both curves on them, so two
// searches touching one curve fight over the same trees and link chains;
// run under ThreadSanitizer, a search that does not hold both curves' cache
// locks shows up as a race, two searches locking one pair in opposite
// orders would deadlock, and a tree dropped while another search walks it
// would be a use after free. The answers are checked against the closed
// forms by the workers, which report counts of failures.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "support/test_curves.h"
#include "support/test_curves_int.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_interval.h"

namespace {

constexpr int kRounds = 40;

struct Report {
  int failures = 0;
  int calls = 0;
};

ZyGeImpInterval rangeOf(const ZyGeImpCurve3d& curve) {
  ZyGeImpInterval range;
  curve.getInterval(range, false, false);
  return range;
}

// The points of the record lie on both curves (closed forms: the parabola
// y = x^2, the unit circle, the line y = 0.5) and there are as many as
// expected.
using OnCurve = bool (*)(const ZyGePoint3d&);
bool onParabola(const ZyGePoint3d& p) { return std::fabs(p.y - p.x * p.x) < 1e-9; }
bool onCircle(const ZyGePoint3d& p) { return std::fabs(std::hypot(p.x, p.y) - 1.0) < 1e-9; }
bool onLine(const ZyGePoint3d& p) { return std::fabs(p.y - 0.5) < 1e-9; }

void intersectAndCheck(const ZyGeImpCurve3d& a, const ZyGeImpInterval& ra, OnCurve onA,
                       const ZyGeImpCurve3d& b, OnCurve onB, int expected, Report& report) {
  ZyGeCurveIntData data;
  static_cast<void>(ZyGeCurveIntersection::intersect3d(a, b, ra, rangeOf(b), ZyGeVector3d::kZAxis,
                                                       data, ZyGeTol()));
  ++report.calls;
  bool ok = data.numIntPoints() == expected && !data.isUnresolved();
  for (int i = 0; ok && i < data.numIntPoints(); ++i) {
    ok = onA(data.intPnt(i)) && onB(data.intPnt(i));
  }
  if (!ok) ++report.failures;
}

// Parabola against the circle in both argument orders, over the whole
// parabola and over a few part ranges (more than a curve keeps, so kept
// ranges are dropped and rebuilt while the other thread searches).
void circleWorker(const TestParabola& parabola, const TestCircle& circle, bool reversed,
                  Report& report) {
  for (int round = 0; round < kRounds; ++round) {
    const ZyGeImpInterval range =
        round % 3 == 0 ? rangeOf(parabola) : ZyGeImpInterval(-1.9 + 0.01 * (round % 7), 1.9, 1e-12);
    if (reversed) {
      intersectAndCheck(circle, rangeOf(circle), onCircle, parabola, onParabola, 2, report);
    } else {
      intersectAndCheck(parabola, range, onParabola, circle, onCircle, 2, report);
    }
  }
}

void lineWorker(const TestParabola& parabola, const TestCircle& circle, const TestLine& line,
                Report& report) {
  for (int round = 0; round < kRounds; ++round) {
    const ZyGeImpInterval range =
        round % 2 == 0 ? rangeOf(parabola) : ZyGeImpInterval(-1.8 + 0.01 * (round % 5), 1.8, 1e-12);
    intersectAndCheck(parabola, range, onParabola, line, onLine, 2, report);
    intersectAndCheck(circle, rangeOf(circle), onCircle, line, onLine, 2, report);
  }
}

TEST(IntersectionConcurrency, OnePairFromBothSides) {
  TestParabola parabola;
  TestCircle circle;
  Report a, b, c;
  std::thread t1([&] { circleWorker(parabola, circle, false, a); });
  std::thread t2([&] { circleWorker(parabola, circle, true, b); });
  std::thread t3([&] { circleWorker(parabola, circle, false, c); });
  t1.join();
  t2.join();
  t3.join();
  for (const Report* r : {&a, &b, &c}) {
    EXPECT_EQ(r->calls, kRounds);
    EXPECT_EQ(r->failures, 0);
  }
}

TEST(IntersectionConcurrency, PairsSharingOneCurve) {
  TestParabola parabola;
  TestCircle circle;
  TestLine line(ZyGePoint3d(0.0, 0.5, 0.0), ZyGeVector3d(1.0, 0.0, 0.0));
  Report a, b;
  std::thread t1([&] { circleWorker(parabola, circle, false, a); });
  std::thread t2([&] { lineWorker(parabola, circle, line, b); });
  t1.join();
  t2.join();
  EXPECT_EQ(a.failures, 0);
  EXPECT_EQ(b.failures, 0);
  EXPECT_EQ(b.calls, 2 * kRounds);
}

}  // namespace

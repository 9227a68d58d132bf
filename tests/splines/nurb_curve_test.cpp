// NURBS curve data model: constructors, the storage forms chosen by
// setDefinitionData, the weighted storage of rational curves, refused input
// that leaves the curve unchanged, copying, notification of cursors, the
// periodic interval rule and the public kind.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "support/test_curves.h"
#include "support/test_data.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;

using zyge_test::kv;
using zyge_test::pts;
using zyge_test::ws;

double dist(const P3& a, const P3& b) { return a.distanceTo(b); }

const ZyArray<P3> kFour = pts({P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 1), P3(4, 0, 0)});

class Listener : public TestEntity {
 public:
  void eventModified(const ZyGeLink&) override { ++modified; }
  int modified = 0;
};

// Everything that describes the definition, for before/after comparisons.
struct Snapshot {
  int degree;
  bool rational, periodic;
  std::vector<double> knots;
  std::vector<P3> points;
  std::vector<double> weights;
  std::uint16_t flags;
  explicit Snapshot(const ZyGeImpNurbCurve3d& c) {
    ZyGeKnotVector k(1e-9);
    ZyArray<P3> p;
    ZyArray<double> w;
    c.getDefinitionData(degree, rational, periodic, k, p, w);
    for (int i = 0; i < k.length(); ++i) knots.push_back(k[i]);
    for (int i = 0; i < p.length(); ++i) points.push_back(p[i]);
    for (int i = 0; i < w.length(); ++i) weights.push_back(w[i]);
    flags = c.flagWord();
  }
  bool operator==(const Snapshot& o) const {
    if (degree != o.degree || rational != o.rational || periodic != o.periodic ||
        knots != o.knots || weights != o.weights || flags != o.flags ||
        points.size() != o.points.size()) {
      return false;
    }
    for (size_t i = 0; i < points.size(); ++i) {
      if (points[i].x != o.points[i].x || points[i].y != o.points[i].y ||
          points[i].z != o.points[i].z) {
        return false;
      }
    }
    return true;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Constructors

TEST(NurbCurve, DefaultCurveIsTheUnitSegment) {
  const ZyGeImpNurbCurve3d c;
  EXPECT_EQ(c.degree(), 1);
  EXPECT_EQ(c.order(), 2);
  EXPECT_EQ(c.flagWord(), 0x600);
  EXPECT_EQ(c.entityTag, ZyGe::kNurbCurve3d);
  EXPECT_EQ(c.type(false), ZyGe::kNurbCurve3d);
  EXPECT_EQ(c.knots().length(), 4);
  EXPECT_EQ(c.startParam(), 0.0);
  EXPECT_EQ(c.endParam(), 1.0);
  EXPECT_EQ(dist(c.evalPoint(0.0), P3(0, 0, 0)), 0.0);
  EXPECT_LT(dist(c.evalPoint(1.0), P3(1, 0, 0)), 1e-15);
  EXPECT_LT(dist(c.evalPoint(0.25), P3(0.25, 0, 0)), 1e-15);
  EXPECT_FALSE(c.evalMode());
  EXPECT_FALSE(c.hasFitData());
  EXPECT_EQ(c.numWeights(), 0);
}

TEST(NurbCurve, DegreeAndRationalityConstructor) {
  const ZyGeImpNurbCurve3d r(3, true);
  EXPECT_EQ(r.degree(), 3);
  EXPECT_TRUE(r.isRational());
  EXPECT_EQ(r.flagWord(), 0x404);
  EXPECT_EQ(r.knots().length(), 0);
  EXPECT_EQ(r.numControlPoints(), 0);
  EXPECT_EQ(r.startParam(), 0.0);
  EXPECT_EQ(r.endParam(), 0.0);
  const ZyGeImpNurbCurve3d n(2, false);
  EXPECT_EQ(n.flagWord(), 0x400);
}

TEST(NurbCurve, FullConstructorGoesThroughTheDefinitionData) {
  const ZyArray<double> w = ws({1, 2, 0.5, 1});
  const ZyGeImpNurbCurve3d c(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, &w, true);
  // The periodic argument has no effect: the counts say clamped.
  EXPECT_FALSE(c.isPeriodic());
  EXPECT_TRUE(c.isRational());
  EXPECT_EQ(c.flagWord(), 0x604);
  // Input that fits no form leaves the empty curve.
  const ZyGeImpNurbCurve3d bad(3, kv({0, 0, 1}), kFour, nullptr, false);
  EXPECT_EQ(bad.numControlPoints(), 0);
  EXPECT_EQ(dist(bad.evalPoint(0.5), P3::kOrigin), 0.0);
}

// ---------------------------------------------------------------------------
// Storage forms

TEST(NurbCurve, ClampedNonRationalCubic) {
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, nullptr));
  EXPECT_EQ(c.degree(), 3);
  EXPECT_EQ(c.flagWord(), 0x600);
  EXPECT_FALSE(c.isPeriodic());
  EXPECT_EQ(c.startParam(), 0.0);
  EXPECT_EQ(c.endParam(), 1.0);
  EXPECT_EQ(c.startDomain(), 0.0);
  EXPECT_EQ(c.endDomain(), 1.0);
  EXPECT_EQ(c.numWeights(), 0);
}

// Rational curves store weighted points and hand out the given ones.
TEST(NurbCurve, RationalStorageIsWeighted) {
  ZyGeImpNurbCurve3d c;
  const ZyArray<double> w = ws({1, 2, 0.5, 4});
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, &w));
  EXPECT_TRUE(c.isRational());
  EXPECT_EQ(c.flagWord(), 0x604);
  for (int i = 0; i < 4; ++i) {
    const P3 stored = c.controlPoints()[i];
    EXPECT_LT(dist(stored, P3(kFour[i].x * w[i], kFour[i].y * w[i], kFour[i].z * w[i])), 1e-15);
    EXPECT_LT(dist(c.controlPointAt(i), kFour[i]), 1e-15);
    EXPECT_EQ(c.weightAt(i), w[i]);
  }
  Snapshot s(c);
  ASSERT_EQ(s.points.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_LT(dist(s.points[i], kFour[i]), 1e-15);
  EXPECT_EQ(s.weights, (std::vector<double>{1, 2, 0.5, 4}));
  // The ends still interpolate the end points.
  EXPECT_LT(dist(c.evalPoint(0.0), kFour[0]), 1e-15);
  EXPECT_LT(dist(c.evalPoint(1.0), kFour[3]), 1e-14);
  EXPECT_EQ(c.weightAt(9), 1.0);
}

// Weights count only when there is one per point: otherwise the curve is
// not rational, even when it was before.
TEST(NurbCurve, MismatchedWeightCountMeansNonRational) {
  ZyGeImpNurbCurve3d c;
  const ZyArray<double> w4 = ws({1, 2, 3, 4});
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, &w4));
  ASSERT_TRUE(c.isRational());
  const ZyArray<P3> five = pts({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0), P3(3, 1, 0), P3(4, 0, 0)});
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 0.5, 1, 1, 1, 1}), five, &w4));
  EXPECT_FALSE(c.isRational());
  EXPECT_EQ(c.numWeights(), 0);
  EXPECT_EQ(c.flagWord(), 0x600);
  EXPECT_LT(dist(c.controlPointAt(1), P3(1, 1, 0)), 0.0 + 1e-15);
}

TEST(NurbCurve, PeriodicForms) {
  ZyGeImpNurbCurve3d c;
  // Five knots and four points: periodic on [first, last].
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 1, 2, 3, 4}), kFour, nullptr));
  EXPECT_TRUE(c.isPeriodic());
  EXPECT_EQ(c.flagWord(), 0x602);
  EXPECT_EQ(c.startParam(), 0.0);
  EXPECT_EQ(c.endParam(), 4.0);
  double period = 0.0;
  EXPECT_TRUE(c.isPeriodic(period, false));
  EXPECT_EQ(period, 4.0);
  EXPECT_TRUE(c.getPeriodicity());
  // Five knots and five points: the closing point and its weight go.
  const ZyArray<P3> closing =
      pts({P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 1), P3(4, 0, 0), P3(0, 0, 0)});
  const ZyArray<double> w = ws({1, 2, 3, 4, 5});
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 1, 2, 3, 4}), closing, &w));
  EXPECT_TRUE(c.isPeriodic());
  EXPECT_EQ(c.flagWord(), 0x606);
  EXPECT_EQ(c.numControlPoints(), 4);
  EXPECT_EQ(c.numWeights(), 4);
  EXPECT_EQ(c.weightAt(3), 4.0);
}

// An unclamped long-form input becomes the clamped curve over its domain
// [K[p], K[m-1-p]] with the same points (Cox-de Boor on the given knots).
TEST(NurbCurve, UnclampedInputBecomesClamped) {
  ZyGeImpNurbCurve3d c;
  const ZyArray<P3> five = pts({P3(0, 0, 0), P3(1, 3, 0), P3(2, -1, 1), P3(4, 2, 0), P3(5, 0, 2)});
  const std::vector<double> U = {0, 1, 2.5, 3, 4, 6, 7, 8, 9};
  ASSERT_TRUE(c.setDefinitionData(3, ZyGeKnotVector(9, U.data(), 1e-9), five, nullptr));
  EXPECT_FALSE(c.isPeriodic());
  EXPECT_TRUE(ZyGeImpNurbCurve3d::isClamped(c.knots(), 3));
  EXPECT_EQ(c.startParam(), 3.0);
  EXPECT_EQ(c.endParam(), 6.0);
  // De Boor on the unclamped data, written out here for two spans.
  const auto ref = [&](double t) {
    int k = 3;
    while (k < 5 && !(t < U[k + 1])) ++k;
    P3 d[4];
    for (int j = 0; j <= 3; ++j) d[j] = five[k - 3 + j];
    for (int r = 1; r <= 3; ++r) {
      for (int j = 3; j >= r; --j) {
        const int i = k - 3 + j;
        const double a = (t - U[i]) / (U[i + 4 - r] - U[i]);
        d[j] = P3::kOrigin + d[j - 1].asVector() * (1 - a) + d[j].asVector() * a;
      }
    }
    return d[3];
  };
  for (int i = 0; i < 60; ++i) {
    const double t = 3.0 + 3.0 * i / 60.0;
    EXPECT_LT(dist(c.evalPoint(t), ref(t)), 1e-12) << t;
  }
}

// ---------------------------------------------------------------------------
// Refused input

// Each bad definition is refused and leaves the curve exactly as it was; a
// curve evaluated with knots that do not fit its degree would read outside
// its arrays.
TEST(NurbCurve, RefusedDefinitionsLeaveTheCurveUnchanged) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const ZyArray<double> w1 = ws({1, 1, 1, 1});
  const ZyArray<double> zeroW = ws({1, 0, 1, 1});
  const ZyArray<double> negW = ws({1, -2, 1, 1});
  const ZyArray<double> nanW = ws({1, nan, 1, 1});
  const ZyArray<double> infW = ws({1, inf, 1, 1});
  struct Bad {
    const char* what;
    int degree;
    ZyGeKnotVector knots;
    ZyArray<P3> points;
    const ZyArray<double>* weights;
  };
  const ZyArray<P3> three = pts({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0)});
  const ZyArray<P3> withNan = pts({P3(0, 0, 0), P3(nan, 1, 0), P3(2, 0, 0), P3(3, 0, 0)});
  const ZyArray<P3> withInf = pts({P3(0, 0, 0), P3(1, inf, 0), P3(2, 0, 0), P3(3, 0, 0)});
  const std::vector<Bad> cases = {
      {"degree 0", 0, kv({0, 0, 0, 0, 1}), kFour, nullptr},
      {"degree above the limit", ZyGeImpNurbCurve3d::kMaxDegree + 1, kv({0, 1, 2, 3, 4}), kFour,
       nullptr},
      {"counts fit no form", 3, kv({0, 0, 0, 1, 1, 1}), kFour, nullptr},
      {"too few points for the degree", 3, kv({0, 1, 2, 3, 4, 5, 6}), three, nullptr},
      {"periodic with fewer points than the degree", 4, kv({0, 1, 2, 3}), three, nullptr},
      {"decreasing knots", 3, kv({0, 0, 0, 0, 1, 0.5, 1, 1}), kFour, nullptr},
      {"NaN knot", 3, kv({0, 0, 0, 0, nan, 1, 1, 1}), kFour, nullptr},
      {"infinite knot", 3, kv({0, 0, 0, 0, 1, 1, 1, inf}), kFour, nullptr},
      {"empty domain", 3, kv({1, 1, 1, 1, 1, 1, 1, 1}), kFour, nullptr},
      {"empty periodic domain", 3, kv({2, 2, 2, 2, 2}), kFour, nullptr},
      {"NaN point", 3, kv({0, 0, 0, 0, 1, 1, 1, 1}), withNan, nullptr},
      {"infinite point", 3, kv({0, 0, 0, 0, 1, 1, 1, 1}), withInf, nullptr},
      {"zero weight", 3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, &zeroW},
      {"negative weight", 3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, &negW},
      {"NaN weight", 3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, &nanW},
      {"infinite weight", 3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, &infW},
  };
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(2, kv({0, 0, 0, 0.5, 1, 1, 1}), kFour, &w1));
  const Snapshot before(c);
  const P3 mid = c.evalPoint(0.3);
  for (const Bad& b : cases) {
    EXPECT_FALSE(c.setDefinitionData(b.degree, b.knots, b.points, b.weights)) << b.what;
    EXPECT_TRUE(Snapshot(c) == before) << b.what;
    EXPECT_EQ(c.degree(), 2) << b.what;
    EXPECT_EQ(dist(c.evalPoint(0.3), mid), 0.0) << b.what;
  }
}

// ---------------------------------------------------------------------------
// Copying and notification

TEST(NurbCurve, CopiesAreIndependentAndStartInModeOff) {
  ZyGeImpNurbCurve3d c;
  const ZyArray<double> w = ws({1, 2, 0.5, 1});
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, &w));
  c.setEvalMode(true);
  ZyGeImpNurbCurve3d copy(c);
  EXPECT_FALSE(copy.evalMode());
  EXPECT_EQ(copy.evalCache(), nullptr);
  EXPECT_TRUE(Snapshot(copy) == Snapshot(c));
  EXPECT_TRUE(copy.isEqualTo(c, ZyGeContext::gTol));
  std::unique_ptr<ZyGeImpNurbCurve3d> viaCopy(c.copy());
  EXPECT_TRUE(Snapshot(*viaCopy) == Snapshot(c));
  EXPECT_FALSE(viaCopy->evalMode());
  c.setControlPointAt(1, P3(9, 9, 9));
  EXPECT_LT(dist(copy.controlPointAt(1), P3(1, 2, 0)), 1e-15);

  ZyGeImpNurbCurve3d assigned;
  assigned.setEvalMode(true);
  Listener listener;
  ASSERT_TRUE(assigned.createLink(listener, kLinkSamplePolyline));
  assigned = c;
  EXPECT_EQ(listener.modified, 1);
  EXPECT_FALSE(assigned.evalMode());
  EXPECT_TRUE(Snapshot(assigned) == Snapshot(c));
  EXPECT_LT(dist(assigned.evalPoint(0.4), c.evalPoint(0.4)), 1e-15);
  assigned.removeAllLinks();
}

// A linked cursor that cached a point must hear of a new definition, or it
// would go on answering points of the old curve.
TEST(NurbCurve, NewDefinitionReachesLinkedCursors) {
  ZyGeImpNurbCurve3d c;
  ZyGeImpPointOnCurve3d cursor(c, true);
  EXPECT_LT(dist(cursor.point(0.5), P3(0.5, 0, 0)), 1e-15);
  ASSERT_TRUE(c.setDefinitionData(1, kv({0, 0, 1, 1}), pts({P3(0, 0, 0), P3(0, 4, 0)}), nullptr));
  EXPECT_LT(dist(cursor.point(), P3(0, 2, 0)), 1e-15);
  // The same for a single control point and for a knot.
  c.setControlPointAt(1, P3(0, 0, 8));
  EXPECT_LT(dist(cursor.point(), P3(0, 0, 4)), 1e-15);
  c.setKnotAt(0, -1.0);
  c.setKnotAt(1, -1.0);
  EXPECT_LT(dist(c.evalPoint(0.0), P3(0, 0, 4)), 1e-15);
  EXPECT_LT(dist(cursor.point(), P3(0, 0, 6)), 1e-15);
}

// setKnotAt drops the curve's own cache: the loaded span's knots are copies.
TEST(NurbCurve, KnotChangeDropsTheCache) {
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(2, kv({0, 0, 0, 1, 2, 2, 2}), kFour, nullptr));
  const P3 before = c.evalPoint(0.9);
  c.setKnotAt(3, 1.5);
  ZyGeImpNurbCurve3d fresh;
  ASSERT_TRUE(fresh.setDefinitionData(2, kv({0, 0, 0, 1.5, 2, 2, 2}), kFour, nullptr));
  EXPECT_GT(dist(before, fresh.evalPoint(0.9)), 1e-3);
  EXPECT_LT(dist(c.evalPoint(0.9), fresh.evalPoint(0.9)), 1e-15);
}

TEST(NurbCurve, RationalControlPointEdit) {
  ZyGeImpNurbCurve3d c;
  const ZyArray<double> w = ws({1, 3, 3, 1});
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, &w));
  c.setControlPointAt(2, P3(-1, -1, -1));
  EXPECT_LT(dist(c.controlPointAt(2), P3(-1, -1, -1)), 1e-15);
  EXPECT_LT(dist(c.controlPoints()[2], P3(-3, -3, -3)), 1e-15);
  ZyGeImpNurbCurve3d fresh;
  ASSERT_TRUE(fresh.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                                      pts({P3(0, 0, 0), P3(1, 2, 0), P3(-1, -1, -1), P3(4, 0, 0)}),
                                      &w));
  EXPECT_LT(dist(c.evalPoint(0.6), fresh.evalPoint(0.6)), 1e-15);
  // Outside the array nothing happens.
  c.setControlPointAt(7, P3(1, 1, 1));
  EXPECT_EQ(c.numControlPoints(), 4);
  EXPECT_EQ(dist(c.controlPointAt(7), P3::kOrigin), 0.0);
}

// ---------------------------------------------------------------------------
// Kind, switch, interval, conversion placeholder

TEST(NurbCurve, KindAndPublicTag) {
  ZyGeImpNurbCurve3d c;
  EXPECT_TRUE(c.isKindOf(ZyGe::kNurbCurve3d, false));
  EXPECT_TRUE(c.isKindOf(ZyGe::kNurbCurve3d, true));
  EXPECT_TRUE(c.isKindOf(ZyGe::kSplineEnt3d, false));
  EXPECT_TRUE(c.isKindOf(ZyGe::kCurve3d, false));
  EXPECT_FALSE(c.isKindOf(ZyGe::kPolyline3d, false));
  // Under a 2D handle the public kind is 36, and a new definition keeps it.
  c.entityTag = -ZyGe::kNurbCurve2d;
  EXPECT_EQ(c.type(true), ZyGe::kNurbCurve2d);
  EXPECT_EQ(c.type(false), ZyGe::kNurbCurve3d);
  EXPECT_TRUE(c.isKindOf(ZyGe::kNurbCurve2d, true));
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 1, 2, 3, 4}), kFour, nullptr));
  EXPECT_EQ(c.entityTag, -ZyGe::kNurbCurve2d);
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, nullptr));
  EXPECT_EQ(c.entityTag, -ZyGe::kNurbCurve2d);
  c.entityTag = ZyGe::kCubicSplineCurve3d;
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, nullptr));
  EXPECT_EQ(c.type(true), ZyGe::kCubicSplineCurve3d);
}

TEST(NurbCurve, PeriodicSplineVersionSwitch) {
  const unsigned char saved = gGeOldPeriodicBehavior;
  zygeiSetPeriodicSplineVersion(0);
  EXPECT_EQ(gGeOldPeriodicBehavior, 1);
  zygeiSetPeriodicSplineVersion(1);
  EXPECT_EQ(gGeOldPeriodicBehavior, 0);
  zygeiSetPeriodicSplineVersion(-7);
  EXPECT_EQ(gGeOldPeriodicBehavior, 0);
  gGeOldPeriodicBehavior = saved;
}

// A periodic curve keeps its form on its whole domain; a shorter range
// turns it into the clamped equivalent first (same points), so its knots
// are never read as those of a clamped curve.
TEST(NurbCurve, IntervalOfAPeriodicCurve) {
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 1, 2, 3, 4}), kFour, nullptr));
  std::vector<P3> before;
  for (int i = 0; i <= 40; ++i) before.push_back(c.evalPoint(4.0 * i / 40.0));
  ASSERT_TRUE(c.setInterval(ZyGeImpInterval(0.0, 4.0, 1e-12), true));
  EXPECT_TRUE(c.isPeriodic());
  ASSERT_TRUE(c.setInterval(ZyGeImpInterval(0.5, 3.0, 1e-12), true));
  EXPECT_FALSE(c.isPeriodic());
  EXPECT_TRUE(ZyGeImpNurbCurve3d::isClamped(c.knots(), 3));
  EXPECT_EQ(c.startParam(), 0.5);
  EXPECT_EQ(c.endParam(), 3.0);
  for (int i = 0; i <= 40; ++i) {
    EXPECT_LT(dist(c.evalPoint(4.0 * i / 40.0), before[i]), 1e-12) << i;
  }
}

// The general conversion copies a cubic and gives a segment its exact
// degree-1 form between its end points.
TEST(NurbCurve, ConversionConstructor) {
  ZyGeImpNurbCurve3d src;
  ASSERT_TRUE(src.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), kFour, nullptr));
  const ZyGeImpNurbCurve3d fromNurb(src, 1e-6);
  EXPECT_TRUE(fromNurb.isEqualTo(src, ZyGeContext::gTol));
  const ZyGeImpLinearEnt3d line(P3(0, 0, 0), P3(1, 1, 1), true, true);
  const ZyGeImpNurbCurve3d fromLine(line, 1e-6);
  ASSERT_EQ(fromLine.numControlPoints(), 2);
  EXPECT_EQ(fromLine.degree(), 1);
  EXPECT_LT(dist(fromLine.startPoint(), P3(0, 0, 0)), 1e-15);
  EXPECT_LT(dist(fromLine.endPoint(), P3(1, 1, 1)), 1e-15);
}

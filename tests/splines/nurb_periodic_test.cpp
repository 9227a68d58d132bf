// Closing, opening and making periodic a NURBS curve under both rule sets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/geom_compare.h"
#include "support/nurb_form_checks.h"
#include "support/test_data.h"
#include "support/test_nurb_curves.h"
#include "support/test_placements.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;
using zyge_test::kv;
using zyge_test::Lcg;
using zyge_test::maxDeviation;
using zyge_test::near;
using zyge_test::sameDefinition;
using zyge_test::validForm;

// Sets the rule switch for one test and puts the old value back.
class RuleSet {
 public:
  explicit RuleSet(bool old) : m_saved(gGeOldPeriodicBehavior) {
    gGeOldPeriodicBehavior = old ? 1 : 0;
  }
  ~RuleSet() { gGeOldPeriodicBehavior = m_saved; }
  RuleSet(const RuleSet&) = delete;
  RuleSet& operator=(const RuleSet&) = delete;

 private:
  unsigned char m_saved;
};

// A clamped curve of the degree on the points, uniform interior knots.
ZyGeImpNurbCurve3d clampedOn(int degree, const std::vector<P3>& pts,
                             const std::vector<double>& weights = {}) {
  std::vector<double> k(degree + 1, 0.0);
  const int spans = static_cast<int>(pts.size()) - degree;
  for (int i = 1; i < spans; ++i) k.push_back(i);
  k.insert(k.end(), degree + 1, spans);
  ZyArray<P3> cps;
  for (const P3& p : pts) cps.append(p);
  ZyArray<double> w;
  for (double x : weights) w.append(x);
  ZyGeImpNurbCurve3d c;
  EXPECT_TRUE(c.setDefinitionData(degree, kv(k), cps, weights.empty() ? nullptr : &w));
  return c;
}

std::vector<P3> moved(const std::vector<P3>& pts, const ZyGeMatrix3d& m) {
  std::vector<P3> out;
  for (const P3& p : pts) out.push_back(m * p);
  return out;
}

// ---------------------------------------------------------------------------
// Closing, current rules

// Open control polygons become uniform periodic polygons through their
// points; repeats of the first point at the front go. Catches a closing that
// keeps the repeat (a zero-length leg), leaves the knots clamped or forgets
// the periodic bit.
TEST(NurbMakeClosed, CurrentRulesCloseOpenPolygons) {
  RuleSet rules(false);
  const P3 p(0, 0, 0), q(2, 0, 0), r(2, 1, 1), s(0, 2, 0);
  struct Row {
    const char* name;
    std::vector<P3> polygon;
    std::vector<P3> closed;
  } rows[] = {
      {"P Q R S", {p, q, r, s}, {p, q, r, s}},
      {"P P Q R", {p, p, q, r}, {p, q, r}},
      {"P P Q R S", {p, p, q, r, s}, {p, q, r, s}},
  };
  for (const TestPlacement& pl : testPlacements()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(::testing::Message() << pl.name << ", " << row.name);
      ZyGeImpNurbCurve3d c = clampedOn(1, moved(row.polygon, pl.m));
      c.makeClosed();
      EXPECT_TRUE(c.isPeriodic());
      EXPECT_TRUE(validForm(c));
      const int n = static_cast<int>(row.closed.size());
      ASSERT_EQ(c.numControlPoints(), n);
      EXPECT_EQ(c.startParam(), 0.0);
      EXPECT_EQ(c.endParam(), n);
      // Degree 1, periodic: knot i carries point i - 1 (the span from knot
      // 0 to 1 is the leg from the last point to the first).
      for (int i = 0; i <= n; ++i)
        EXPECT_TRUE(near(c.evalPoint(i), pl.m * row.closed[(i + n - 1) % n], 1e-12 * pl.k)) << i;
      EXPECT_TRUE(c.isClosed(ZyGeContext::gTol));
    }
  }
}

// A cubic read as a uniform periodic spline: at integer parameters the
// curve is (P[i-1] + 4 P[i] + P[i+1]) / 6 for a fixed shift of the index.
TEST(NurbMakeClosed, CubicBecomesUniformPeriodicSpline) {
  RuleSet rules(false);
  const std::vector<P3> pts = {P3(0, 0, 0), P3(3, 0, 0), P3(4, 2, 1), P3(1, 3, 0), P3(-1, 1, 2)};
  ZyGeImpNurbCurve3d c = clampedOn(3, pts);
  c.makeClosed();
  ASSERT_TRUE(c.isPeriodic());
  ASSERT_TRUE(validForm(c));
  const int n = 5;
  int shift = -1;
  for (int sft = 0; sft < n && shift < 0; ++sft) {
    bool all = true;
    for (int t = 0; t < n && all; ++t) {
      const int i = t + sft;
      const ZyGeVector3d sum = (pts[(i + n - 1) % n] - P3::kOrigin) +
                               (pts[i % n] - P3::kOrigin) * 4.0 + (pts[(i + 1) % n] - P3::kOrigin);
      all = c.evalPoint(t).distanceTo(P3::kOrigin + sum / 6.0) < 1e-12;
    }
    if (all) shift = sft;
  }
  EXPECT_GE(shift, 0) << "no uniform periodic B-spline reading of the points";
  // Closed and C2 across the seam.
  ZyArray<V3> d0, d1;
  EXPECT_TRUE(near(c.evalPoint(0.0, 2, d0), c.evalPoint(5.0, 2, d1), 1e-12));
  EXPECT_TRUE(near(d0[0], d1[0], 1e-11));
  EXPECT_TRUE(near(d0[1], d1[1], 1e-10));
}

// Nothing changes: a polygon that is already closed (P Q P, and P Q R P,
// whose own closedness is met before any point is looked at), and one that
// would keep fewer than 3 points or fewer points than its degree.
TEST(NurbMakeClosed, CurrentRulesLeaveClosedAndTooShortPolygons) {
  RuleSet rules(false);
  const P3 p(0, 0, 0), q(1, 0, 0), r(1, 1, 0);
  struct Row {
    const char* name;
    int degree;
    std::vector<P3> polygon;
  } rows[] = {
      {"P Q P", 1, {p, q, p}},
      {"P Q R P", 1, {p, q, r, p}},
      {"P P Q", 1, {p, p, q}},
      {"degree 4, 3 left", 4, {p, p, p, q, r}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ZyGeImpNurbCurve3d c = clampedOn(row.degree, row.polygon);
    const ZyGeImpNurbCurve3d before(c);
    c.makeClosed();
    EXPECT_TRUE(sameDefinition(c, before));
  }
}

// A rational curve repeats its first point in position: the repeat goes
// with its weight, the rest keep theirs.
TEST(NurbMakeClosed, RationalRepeatFoundByPosition) {
  RuleSet rules(false);
  const P3 p(1, 1, 0), q(3, 1, 0), r(3, 3, 0), s(1, 3, 0);
  ZyGeImpNurbCurve3d c = clampedOn(2, {p, p, q, r, s}, {1.0, 3.0, 0.5, 2.0, 1.0});
  c.makeClosed();
  ASSERT_TRUE(c.isPeriodic());
  ASSERT_EQ(c.numControlPoints(), 4);
  EXPECT_TRUE(near(c.controlPointAt(0), p, 1e-14));
  EXPECT_TRUE(near(c.controlPointAt(1), q, 1e-14));
  EXPECT_EQ(c.weightAt(1), 0.5);
  EXPECT_EQ(c.weightAt(3), 1.0);
  EXPECT_TRUE(validForm(c));
}

// Fit data closes and the curve is regenerated through every fit point and
// back to the first, tangent-continuous at the seam.
TEST(NurbMakeClosed, FitDataIsClosedAndRegenerated) {
  for (bool old : {false, true}) {
    RuleSet rules(old);
    SCOPED_TRACE(old ? "old rules" : "current rules");
    const ZyArray<P3> fit = zyge_test::pts({P3(0, 0, 0), P3(2, 0, 0), P3(3, 2, 0), P3(1, 3, 0)});
    ZyGeImpNurbCurve3d c(fit, ZyGeContext::gTol);
    c.makeClosed();
    ASSERT_NE(c.fitData(), nullptr);
    EXPECT_EQ(c.fitData()->numFitPoints(), 5);
    EXPECT_TRUE(near(c.startPoint(), c.endPoint(), 1e-12));
    for (int i = 0; i < fit.length(); ++i) {
      double t = 0;
      EXPECT_TRUE(c.isOn(fit[i], t, ZyGeContext::gTol)) << i;
    }
    ZyArray<V3> ds, de;
    c.evalPoint(c.startParam(), 1, ds);
    c.evalPoint(c.endParam(), 1, de);
    EXPECT_TRUE(ds[0].isCodirectionalTo(de[0]));
  }
}

// Old rules, kinked fit data: the curve gets its closing span (the fit
// data's new last knot, the first point as last control point) before the
// kinked regeneration, which keeps the corner. Catches a closing span that
// breaks the knot order or the counts.
TEST(NurbMakeClosed, OldRulesKinkedFitDataGetsAClosingSpan) {
  RuleSet rules(true);
  // A cubic with a corner at the triple knot 1 (the two arcs meet at (2, 1)).
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(
      c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}),
                          zyge_test::pts({P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0), P3(2, 1, 0),
                                          P3(2, 2, 0), P3(1, 3, 0), P3(0, 3, 0)}),
                          nullptr));
  ASSERT_TRUE(c.buildFitData(ZyGe::kCustomKnots));
  ZyArray<double> kinks;
  ASSERT_TRUE(c.hasKinks(kinks));
  c.makeClosed();
  EXPECT_TRUE(validForm(c));
  ASSERT_NE(c.fitData(), nullptr);
  EXPECT_TRUE(near(c.startPoint(), c.endPoint(), 1e-12));
  EXPECT_TRUE(c.hasKinks(kinks));
  EXPECT_TRUE(near(c.evalPoint(1.0), P3(2, 1, 0), 1e-12));
}

// ---------------------------------------------------------------------------
// Making periodic

// A degenerate curve is refused unchanged; a periodic one is left alone.
TEST(NurbMakePeriodic, DegenerateAndPeriodicCurvesStay) {
  RuleSet rules(false);
  const P3 p(1, 2, 3);
  ZyGeImpNurbCurve3d point = clampedOn(2, {p, p, p});
  const ZyGeImpNurbCurve3d before(point);
  EXPECT_FALSE(point.makePeriodic());
  EXPECT_TRUE(sameDefinition(point, before));

  Lcg g{5};
  ZyGeImpNurbCurve3d per = randomNurbCurve(g, 3, 7, true, true);
  const ZyGeImpNurbCurve3d perBefore(per);
  EXPECT_TRUE(per.makePeriodic());
  EXPECT_TRUE(sameDefinition(per, perBefore));
}

// The clamped form of a periodic curve becomes periodic again with the same
// shape; an open polygon is closed first (current rules). Under the old
// rules the open polygon is only closed.
TEST(NurbMakePeriodic, ClosesAndConverts) {
  Lcg g{9};
  for (bool rational : {false, true}) {
    RuleSet rules(false);
    ZyGeImpNurbCurve3d c = randomNurbCurve(g, 3, 8, true, rational, 0.0, 2.0);
    const ZyGeImpNurbCurve3d shape(c);
    ASSERT_TRUE(c.setPeriodicity(ZyGeImpNurbCurve3d::kNonPeriodicFormat));
    ASSERT_FALSE(c.isPeriodic());
    EXPECT_TRUE(c.makePeriodic());
    EXPECT_TRUE(c.isPeriodic());
    EXPECT_TRUE(validForm(c));
    EXPECT_LT(maxDeviation(c, shape, 0.0, 2.0), 1e-10);
  }
  const std::vector<P3> square = {P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)};
  {
    RuleSet rules(false);
    ZyGeImpNurbCurve3d c = clampedOn(1, square);
    EXPECT_TRUE(c.makePeriodic());
    EXPECT_TRUE(c.isPeriodic());
    EXPECT_EQ(c.numControlPoints(), 4);
  }
}

// Equal non-zero end derivatives make the curve periodic; different ones,
// or a null curve, change nothing.
TEST(NurbMakePeriodic, SameTangentsOnly) {
  RuleSet rules(false);
  Lcg g{13};
  ZyGeImpNurbCurve3d c = randomNurbCurve(g, 3, 7, true, false);
  ASSERT_TRUE(c.setPeriodicity(ZyGeImpNurbCurve3d::kNonPeriodicFormat));
  makePeriodicWithSameTangents(&c);
  EXPECT_TRUE(c.isPeriodic());

  ZyGeImpNurbCurve3d open = clampedOn(3, {P3(0, 0, 0), P3(1, 1, 0), P3(2, 1, 0), P3(3, 0, 0)});
  const ZyGeImpNurbCurve3d before(open);
  makePeriodicWithSameTangents(&open);
  EXPECT_TRUE(sameDefinition(open, before));
  makePeriodicWithSameTangents(nullptr);
}

// ---------------------------------------------------------------------------
// Opening

// Current rules: a periodic polygon of degree 1 loses its closing segment.
TEST(NurbMakeOpen, PeriodicPolygonLosesClosingSegment) {
  RuleSet rules(false);
  const P3 p(0, 0, 0), q(2, 0, 0), r(1, 2, 0);
  for (const TestPlacement& pl : testPlacements()) {
    SCOPED_TRACE(pl.name);
    ZyGeImpNurbCurve3d c;
    ASSERT_TRUE(c.setDefinitionData(1, kv({0, 1, 2.5, 3}),
                                    zyge_test::pts({pl.m * p, pl.m * q, pl.m * r}), nullptr, true));
    c.makeOpen();
    EXPECT_FALSE(c.isPeriodic());
    EXPECT_TRUE(validForm(c));
    EXPECT_EQ(c.startParam(), 0.0);
    EXPECT_EQ(c.endParam(), 2.5);
    EXPECT_TRUE(near(c.evalPoint(0.0), pl.m * p, 1e-12 * pl.k));
    EXPECT_TRUE(near(c.evalPoint(1.0), pl.m * q, 1e-12 * pl.k));
    EXPECT_TRUE(near(c.evalPoint(2.5), pl.m * r, 1e-12 * pl.k));
    EXPECT_FALSE(c.isClosed(ZyGeContext::gTol));
  }
}

// Current rules, periodic curve of degree 2 or more: the short form would
// get n + 2 knots for n points, too few for any clamped curve; the curve
// takes its clamped form and loses its last control point. Catches the
// knot-count fault (an invalid form that reads past the points).
TEST(NurbMakeOpen, PeriodicCurveOfHigherDegreeOpensAsClampedCurve) {
  RuleSet rules(false);
  Lcg g{21};
  for (int p : {2, 3, 4}) {
    for (bool rational : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "degree " << p << (rational ? " rational" : ""));
      ZyGeImpNurbCurve3d c = randomNurbCurve(g, p, 7, true, rational);
      ZyGeImpNurbCurve3d clamped(c);
      ASSERT_TRUE(clamped.setPeriodicity(ZyGeImpNurbCurve3d::kNonPeriodicFormat));
      c.makeOpen();
      EXPECT_FALSE(c.isPeriodic());
      EXPECT_TRUE(validForm(c));
      EXPECT_EQ(c.numControlPoints(), clamped.numControlPoints() - 1);
      EXPECT_TRUE(near(c.startPoint(), clamped.startPoint(), 1e-12));
      EXPECT_FALSE(c.isClosed(ZyGeContext::gTol));
    }
  }
}

// Current rules with fit data: the last fit point goes (3 or more), else
// nothing changes; an open curve stays as it is under both rule sets.
TEST(NurbMakeOpen, FitDataAndOpenCurves) {
  RuleSet rules(false);
  ZyGeImpNurbCurve3d c(zyge_test::pts({P3(0, 0, 0), P3(2, 0, 0), P3(2, 2, 0), P3(0, 0, 0)}),
                       ZyGeContext::gTol);
  ASSERT_TRUE(c.isClosed(ZyGeContext::gTol));
  c.makeOpen();
  ASSERT_NE(c.fitData(), nullptr);
  EXPECT_EQ(c.fitData()->numFitPoints(), 3);
  EXPECT_TRUE(near(c.endPoint(), P3(2, 2, 0), 1e-12));

  ZyGeImpNurbCurve3d two(zyge_test::pts({P3(0, 0, 0), P3(0, 0, 0)}), ZyGeContext::gTol);
  const ZyGeImpNurbCurve3d twoBefore(two);
  two.makeOpen();
  EXPECT_EQ(two.fitData()->numFitPoints(), twoBefore.fitData()->numFitPoints());
  EXPECT_TRUE(sameDefinition(two, twoBefore));

  for (bool old : {false, true}) {
    RuleSet inner(old);
    ZyGeImpNurbCurve3d open = clampedOn(3, {P3(0, 0, 0), P3(1, 1, 0), P3(2, -1, 0), P3(3, 0, 0)});
    const ZyGeImpNurbCurve3d before(open);
    open.makeOpen();
    EXPECT_TRUE(sameDefinition(open, before));
  }
}

// Old rules: the last span is cut off, the rest of the curve unchanged; a
// closed curve of one span stays.
TEST(NurbMakeOpen, OldRulesCutTheLastSpan) {
  RuleSet rules(true);
  const std::vector<P3> loop = {P3(0, 0, 0), P3(2, -1, 0), P3(3, 1, 0),
                                P3(2, 3, 1), P3(-1, 2, 0), P3(0, 0, 0)};
  ZyGeImpNurbCurve3d c = clampedOn(3, loop);
  const ZyGeImpNurbCurve3d before(c);
  ASSERT_TRUE(c.isClosed(ZyGeContext::gTol));
  c.makeOpen();
  EXPECT_TRUE(validForm(c));
  EXPECT_EQ(c.startParam(), 0.0);
  EXPECT_EQ(c.endParam(), 2.0);
  EXPECT_LT(maxDeviation(c, before, 0.0, 2.0), 1e-12);

  ZyGeImpNurbCurve3d one = clampedOn(3, {P3(0, 0, 0), P3(2, 0, 0), P3(1, 2, 0), P3(0, 0, 0)});
  const ZyGeImpNurbCurve3d oneBefore(one);
  one.makeOpen();
  EXPECT_TRUE(sameDefinition(one, oneBefore));
}

// The switch is read at every call: the same input opens differently after
// it changes. Old rules: the last span goes (the curve ends at the knot
// before the end); current rules: the last control point goes (the domain
// keeps its start and loses one span).
TEST(NurbMakeOpen, SwitchActsOnTheNextCall) {
  const std::vector<P3> loop = {P3(0, 0, 0), P3(2, -1, 0), P3(3, 1, 0),
                                P3(2, 3, 1), P3(-1, 2, 0), P3(0, 0, 0)};
  const ZyGeImpNurbCurve3d original = clampedOn(3, loop);
  ZyGeImpNurbCurve3d a(original);
  ZyGeImpNurbCurve3d b(original);
  {
    RuleSet rules(true);
    a.makeOpen();
  }
  {
    RuleSet rules(false);
    b.makeOpen();
  }
  EXPECT_EQ(a.numControlPoints(), 5);
  EXPECT_TRUE(near(a.endPoint(), original.evalPoint(2.0), 1e-12));
  EXPECT_EQ(b.numControlPoints(), 5);
  EXPECT_TRUE(near(b.endPoint(), loop[4], 1e-12));
  EXPECT_FALSE(near(a.endPoint(), b.endPoint(), 1e-6));
}

// Old rules: makePeriodic only closes; nothing becomes periodic.
TEST(NurbMakePeriodic, OldRulesOnlyClose) {
  RuleSet rules(true);
  ZyGeImpNurbCurve3d c(zyge_test::pts({P3(0, 0, 0), P3(2, 0, 0), P3(3, 2, 0), P3(1, 3, 0)}),
                       ZyGeContext::gTol);
  EXPECT_TRUE(c.makePeriodic());
  EXPECT_FALSE(c.isPeriodic());
  EXPECT_TRUE(c.isClosed(ZyGeContext::gTol));
}

}  // namespace

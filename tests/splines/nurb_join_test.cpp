// NURBS splitting, joining, exploding and the C1 / G1 break queries. Pieces
// are checked against the untouched original at equal parameters, joints by
// the points and derivatives of both sides.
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
#include "zyge_imp_composite.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_interval.h"

namespace {

using P3 = ZyGePoint3d;
using zyge_test::kv;
using zyge_test::Lcg;
using zyge_test::maxDeviation;
using zyge_test::validForm;

ZyArray<P3> points(const std::vector<P3>& v) {
  ZyArray<P3> a;
  for (const P3& p : v) a.append(p);
  return a;
}

ZyGeImpNurbCurve3d curveOf(int degree, const std::vector<double>& knots, const std::vector<P3>& p,
                           const std::vector<double>* weights = nullptr) {
  ZyGeImpNurbCurve3d c;
  ZyArray<double> w;
  if (weights != nullptr)
    for (double x : *weights) w.append(x);
  const bool ok = c.setDefinitionData(degree, kv(knots), points(p), weights ? &w : nullptr);
  EXPECT_TRUE(ok);
  return c;
}

// The cubic of the split cases: knots 0 x4, 1, 2 x4.
ZyGeImpNurbCurve3d splitCubic() {
  return curveOf(3, {0, 0, 0, 0, 1, 2, 2, 2, 2},
                 {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 3, 0}, {5, 0, -1}});
}

struct Pieces {
  std::unique_ptr<ZyGeImpNurbCurve3d> first, second;
};

Pieces split(const ZyGeImpNurbCurve3d& c, double t) {
  ZyGeImpCurve3d* a = nullptr;
  ZyGeImpCurve3d* b = nullptr;
  c.getSplitCurves(t, a, b);
  EXPECT_EQ(a == nullptr, b == nullptr);
  return {std::unique_ptr<ZyGeImpNurbCurve3d>(static_cast<ZyGeImpNurbCurve3d*>(a)),
          std::unique_ptr<ZyGeImpNurbCurve3d>(static_cast<ZyGeImpNurbCurve3d*>(b))};
}

// Both pieces trace the original on their side of t and meet at C(t).
// Catches a de Boor row read the wrong way, a lost point at the joint and
// pieces that keep the whole knot range.
void expectSplitTraces(const ZyGeImpNurbCurve3d& c, double t, double lo, double hi, double eps) {
  Pieces p = split(c, t);
  ASSERT_NE(p.first, nullptr) << t;
  ASSERT_NE(p.second, nullptr) << t;
  EXPECT_NEAR(p.first->startParam(), lo, 1e-12);
  EXPECT_NEAR(p.first->endParam(), t, 1e-9);
  EXPECT_NEAR(p.second->startParam(), t, 1e-9);
  EXPECT_NEAR(p.second->endParam(), hi, 1e-12);
  EXPECT_LT(maxDeviation(*p.first, c, lo, t), eps) << t;
  EXPECT_LT(maxDeviation(*p.second, c, t, hi), eps) << t;
  // A t within the knot tolerance of a knot is cut at the knot.
  const double at = p.first->endParam();
  zyge_test::expectNear(p.first->endPoint(), c.evalPoint(at), eps, "first end");
  zyge_test::expectNear(p.second->startPoint(), c.evalPoint(at), eps, "second start");
  EXPECT_TRUE(validForm(*p.first));
  EXPECT_TRUE(validForm(*p.second));
  EXPECT_FALSE(p.first->isPeriodic());
  EXPECT_FALSE(p.second->isPeriodic());
  EXPECT_EQ(p.first->type(false), ZyGe::kNurbCurve3d);
}

TEST(NurbSplit, CubicAtAParameterAndAtItsKnot) {
  for (const TestPlacement& pl : testPlacements()) {
    SCOPED_TRACE(pl.name);
    ZyGeImpNurbCurve3d c = splitCubic();
    c.transformBy(pl.m);
    for (double t : {1.5, 1.0, 0.25, 1.0 + 1e-11}) expectSplitTraces(c, t, 0.0, 2.0, 1e-12 * pl.k);
  }
  // At the knot the pieces are the two spans: the first keeps one span.
  Pieces p = split(splitCubic(), 1.0);
  ASSERT_NE(p.first, nullptr);
  EXPECT_EQ(p.first->numControlPoints(), 4);
  EXPECT_EQ(p.second->numControlPoints(), 4);
}

// Parameters at the ends (also within the knot tolerance), outside, or not
// finite give two nulls; so does a curve without a definition.
TEST(NurbSplit, EndsAndOutsideGiveNulls) {
  const ZyGeImpNurbCurve3d c = splitCubic();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double t : {0.0, 2.0, 1e-10, 2.0 - 1e-10, -1.0, 3.0, nan}) {
    Pieces p = split(c, t);
    EXPECT_EQ(p.first, nullptr) << t;
    EXPECT_EQ(p.second, nullptr) << t;
  }
  ZyGeImpNurbCurve3d empty(3, false);
  Pieces e = split(empty, 0.5);
  EXPECT_EQ(e.first, nullptr);
}

// A curve owned by a 2D handle hands out pieces of the 2D kind.
TEST(NurbSplit, PiecesOfA2dCurveAre2d) {
  ZyGeImpNurbCurve3d c = splitCubic();
  c.entityTag = -ZyGe::kNurbCurve2d;
  Pieces p = split(c, 1.5);
  ASSERT_NE(p.first, nullptr);
  EXPECT_EQ(p.first->entityTag, -ZyGe::kNurbCurve2d);
  EXPECT_EQ(p.second->entityTag, -ZyGe::kNurbCurve2d);
}

// Random clamped, periodic and rational curves of degrees 1 to 4: the
// pieces trace the curve. A periodic curve's pieces cover its whole domain
// (catches cutting the stored short form, which drops the seam stretches).
TEST(NurbSplit, RandomCurvesKeepTheirPoints) {
  Lcg g{17};
  for (int p = 1; p <= 4; ++p) {
    for (int form = 0; form < 4; ++form) {
      const bool periodic = form >= 2, rational = form % 2 == 1;
      const ZyGeImpNurbCurve3d c = randomNurbCurve(g, p, p + 4, periodic, rational, -1.0, 3.0);
      ASSERT_EQ(c.isPeriodic(), periodic);
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(::testing::Message() << "degree " << p << " form " << form);
        expectSplitTraces(c, g.in(-0.9, 2.9), -1.0, 3.0, 1e-11);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Breaks

// A cubic with a triple knot at 1 (knots 0 x4, 1 x3, 2 x4) whose joint
// points are q2, q3, q4: the left derivative is 3 (q3 - q2), the right one
// 3 (q4 - q3).
ZyGeImpNurbCurve3d joint(const P3& q2, const P3& q3, const P3& q4) {
  return curveOf(3, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2},
                 {{-2, 0, 0}, {-1, 1, 0}, q2, q3, q4, {2, 1, 0}, {3, 0, 0}});
}

struct BreakCase {
  const char* name;
  ZyGeImpNurbCurve3d curve;
  bool c1, g1;
};

// One row per kind of joint. Catches the C1 test confusing direction with
// derivative, the G1 test missing cusps (a vanishing side), and multiple
// knots below the degree taken for breaks.
TEST(NurbBreaks, KindsOfJoints) {
  std::vector<BreakCase> cases;
  cases.push_back({"smooth", splitCubic(), false, false});
  cases.push_back(
      {"full multiplicity, C1", joint({-0.5, 1, 0}, {0, 1, 0}, {0.5, 1, 0}), false, false});
  cases.push_back(
      {"same direction, other length", joint({-0.5, 1, 0}, {0, 1, 0}, {1, 1, 0}), true, false});
  cases.push_back({"kink", joint({-0.5, 1, 0}, {0, 1, 0}, {0.5, 2, 0}), true, true});
  cases.push_back({"cusp", joint({0, 1, 0}, {0, 1, 0}, {0.5, 1, 0}), true, true});
  cases.push_back({"double knot (C1 by construction)",
                   curveOf(3, {0, 0, 0, 0, 1, 1, 2, 2, 2, 2},
                           {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 3, 0}, {4, 0, 0}, {5, 1, 0}}),
                   false, false});
  // Large derivatives (radius 2, scaled) differ by rounding at every knot:
  // catches derivatives compared absolutely.
  cases.push_back({"rational circle (C1 at its double knots)", makeNurbCircle(2.0), false, false});
  cases.push_back({"degree 1 corner",
                   curveOf(1, {0, 0, 1, 2, 2}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), true, true});
  for (const TestPlacement& pl : testPlacements()) {
    for (BreakCase& bc : cases) {
      SCOPED_TRACE(::testing::Message() << pl.name << ": " << bc.name);
      ZyGeImpNurbCurve3d c = bc.curve;
      c.transformBy(pl.m);
      const ZyGeTol tol = testScaledTol(pl.k);
      ZyArray<double> c1, g1;
      c1.append(99.0);  // cleared by the query
      EXPECT_EQ(c.getParamsOfC1Discontinuity(c1, tol), bc.c1);
      EXPECT_EQ(c.getParamsOfG1Discontinuity(g1, tol), bc.g1);
      ASSERT_EQ(c1.length(), bc.c1 ? 1 : 0);
      ASSERT_EQ(g1.length(), bc.g1 ? 1 : 0);
      if (bc.c1) {
        EXPECT_EQ(c1[0], 1.0);
      }
      if (bc.g1) {
        EXPECT_EQ(g1[0], 1.0);
      }
    }
  }
}

// C1 breaks count inside the interval only; G1 breaks ignore it. Two kinks
// come back ascending.
TEST(NurbBreaks, IntervalEndsAndOrder) {
  ZyGeImpNurbCurve3d c =
      curveOf(1, {0, 0, 1, 2, 3, 3}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
  ZyArray<double> b;
  ASSERT_TRUE(c.getParamsOfC1Discontinuity(b, ZyGeContext::gTol));
  ASSERT_EQ(b.length(), 2);
  EXPECT_EQ(b[0], 1.0);
  EXPECT_EQ(b[1], 2.0);
  ASSERT_TRUE(c.setInterval(ZyGeImpInterval(1.0, 3.0, 1e-12), true));
  ASSERT_TRUE(c.getParamsOfC1Discontinuity(b, ZyGeContext::gTol));
  ASSERT_EQ(b.length(), 1);
  EXPECT_EQ(b[0], 2.0);
  ASSERT_TRUE(c.setInterval(ZyGeImpInterval(1.5, 1.8, 1e-12), true));
  EXPECT_FALSE(c.getParamsOfC1Discontinuity(b, ZyGeContext::gTol));
  EXPECT_EQ(b.length(), 0);
  ASSERT_TRUE(c.getParamsOfG1Discontinuity(b, ZyGeContext::gTol));
  EXPECT_EQ(b.length(), 2);
}

// ---------------------------------------------------------------------------
// Explode

void release(ZyArray<void*>& pieces) {
  for (int i = 0; i < pieces.length(); ++i) delete static_cast<ZyGeImpCurve3d*>(pieces[i]);
  pieces.setLogicalLength(0);
}

// An L-shaped polygon of degree 2 with two corners falls into three pieces,
// each new (flag 1), consecutive pieces meeting, together tracing the curve.
TEST(NurbExplode, AtTheCorners) {
  const ZyGeImpNurbCurve3d c =
      curveOf(2, {0, 0, 0, 1, 1, 2, 2, 3, 3, 3},
              {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}});
  ZyArray<void*> pieces;
  ZyArray<int> flags;
  ASSERT_TRUE(c.explode(pieces, flags, nullptr));
  ASSERT_EQ(pieces.length(), 3);
  ASSERT_EQ(flags.length(), 3);
  for (int i = 0; i < 3; ++i) {
    const auto* p = static_cast<const ZyGeImpNurbCurve3d*>(pieces[i]);
    EXPECT_EQ(flags[i], 1);
    EXPECT_NEAR(p->startParam(), i, 1e-12);
    EXPECT_NEAR(p->endParam(), i + 1, 1e-12);
    EXPECT_LT(maxDeviation(*p, c, i, i + 1), 1e-14);
    ZyArray<double> none;
    EXPECT_FALSE(p->getParamsOfG1Discontinuity(none, ZyGeContext::gTol));
  }
  release(pieces);

  // A range from 0.5 to 2.5 (also as the curve's own interval): the end
  // pieces cover only their part of it.
  const ZyGeImpInterval range(0.5, 2.5, 1e-12);
  ZyGeImpNurbCurve3d trimmed = c;
  ASSERT_TRUE(trimmed.setInterval(range, true));
  for (int form = 0; form < 2; ++form) {
    ASSERT_TRUE(form == 0 ? c.explode(pieces, flags, &range)
                          : trimmed.explode(pieces, flags, nullptr));
    ASSERT_EQ(pieces.length(), 3);
    const auto* a = static_cast<const ZyGeImpNurbCurve3d*>(pieces[0]);
    const auto* z = static_cast<const ZyGeImpNurbCurve3d*>(pieces[2]);
    zyge_test::expectNear(a->evalPoint(a->startParam()), c.evalPoint(0.5), 1e-14, "range start");
    zyge_test::expectNear(z->evalPoint(z->endParam()), c.evalPoint(2.5), 1e-14, "range end");
    release(pieces);
  }
}

// Without a G1 break explode answers false and leaves both lists alone;
// a break outside the range gives no piece either.
TEST(NurbExplode, NothingToCut) {
  const ZyGeImpNurbCurve3d smooth = splitCubic();
  ZyArray<void*> pieces;
  ZyArray<int> flags;
  int marker = 0;
  pieces.append(&marker);
  flags.append(7);
  EXPECT_FALSE(smooth.explode(pieces, flags, nullptr));
  EXPECT_EQ(pieces.length(), 1);
  EXPECT_EQ(flags.length(), 1);
  const ZyGeImpNurbCurve3d kinked = joint({-0.5, 1, 0}, {0, 1, 0}, {0.5, 2, 0});
  const ZyGeImpInterval before(0.1, 0.9, 1e-12);
  EXPECT_FALSE(kinked.explode(pieces, flags, &before));
  ZyArray<double> at;
  at.append(1.0);
  ZyArray<void*> parts;
  EXPECT_FALSE(kinked.explodeAtParams(at, parts, &before));
  EXPECT_EQ(parts.length(), 0);
}

// ---------------------------------------------------------------------------
// Join

// A quadratic from (0,0,0) to (2,0,0) joined with a cubic starting there:
// one cubic, the joint knot of multiplicity 3 (one removed), the first part
// the quadratic at its own parameters, the second the cubic shifted by the
// quadratic's end. Run in three placements.
TEST(NurbJoin, QuadraticAndCubicMakeOneCubic) {
  for (const TestPlacement& pl : testPlacements()) {
    SCOPED_TRACE(pl.name);
    ZyGeImpNurbCurve3d q = curveOf(2, {0, 0, 0, 2, 2, 2}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
    ZyGeImpNurbCurve3d c =
        curveOf(3, {5, 5, 5, 5, 6, 6, 6, 6}, {{2, 0, 0}, {3, -1, 1}, {4, 1, 0}, {5, 0, 0}});
    q.transformBy(pl.m);
    c.transformBy(pl.m);
    const ZyGeImpNurbCurve3d q0 = q;
    q.joinWith(c, testScaledTol(pl.k));
    EXPECT_EQ(q.degree(), 3);
    EXPECT_TRUE(validForm(q));
    EXPECT_EQ(q.knots().multiplicityAt(2.0), 3);
    EXPECT_EQ(q.numControlPoints(), 4 + 4 - 1);
    EXPECT_NEAR(q.startParam(), 0.0, 1e-15);
    EXPECT_NEAR(q.endParam(), 3.0, 1e-12);
    EXPECT_LT(maxDeviation(q, q0, 0.0, 2.0), 1e-13 * pl.k);
    EXPECT_LT(maxDeviation(q, c, 2.0, 3.0, 500, 3.0), 1e-13 * pl.k);
  }
}

// A rational quarter circle joined with a polynomial segment: the weights
// are matched at the joint and the joint point is shared.
TEST(NurbJoin, RationalWithPolynomial) {
  ZyGeImpNurbCurve3d arc = makeNurbQuarter(1.0);  // (1,0,0) .. (0,1,0) over [0, 1]
  const ZyGeImpNurbCurve3d arc0 = arc;
  const ZyGeImpNurbCurve3d seg = curveOf(1, {0, 0, 1, 1}, {{0, 1, 0}, {-1, 1, 0}});
  arc.joinWith(seg, ZyGeContext::gTol);
  EXPECT_TRUE(arc.isRational());
  EXPECT_EQ(arc.degree(), 2);
  EXPECT_EQ(arc.knots().multiplicityAt(1.0), 2);
  EXPECT_LT(maxDeviation(arc, arc0, 0.0, 1.0), 1e-14);
  EXPECT_LT(maxDeviation(arc, seg, 1.0, 2.0, 200, -1.0), 1e-14);

  // And the other way round, with a weight at the joint that is not 1.
  ZyGeImpNurbCurve3d lead = curveOf(1, {0, 0, 1, 1}, {{2, 0, 0}, {1, 0, 0}});
  ZyGeImpNurbCurve3d scaled = makeNurbQuarter(1.0);
  scaled.makeRational(3.0);
  lead.joinWith(scaled, ZyGeContext::gTol);
  EXPECT_TRUE(lead.isRational());
  EXPECT_EQ(lead.numControlPoints(), 3 + 3 - 1);
  EXPECT_LT(maxDeviation(lead, scaled, 1.0, 2.0, 200, -1.0), 1e-14);
}

// Periodic curves do not join (either side), nor do curves without a
// definition; a gap keeps the full joint multiplicity (the curve jumps).
TEST(NurbJoin, WhatDoesNotJoin) {
  Lcg g{5};
  const ZyGeImpNurbCurve3d periodic = randomNurbCurve(g, 3, 6, true, false);
  ASSERT_TRUE(periodic.isPeriodic());
  ZyGeImpNurbCurve3d c = splitCubic();
  const int n = c.numControlPoints();
  c.joinWith(periodic, ZyGeContext::gTol);
  EXPECT_EQ(c.numControlPoints(), n);
  ZyGeImpNurbCurve3d p2 = periodic;
  p2.joinWith(splitCubic(), ZyGeContext::gTol);
  EXPECT_EQ(p2.numControlPoints(), periodic.numControlPoints());
  c.joinWith(ZyGeImpNurbCurve3d(3, false), ZyGeContext::gTol);
  EXPECT_EQ(c.numControlPoints(), n);

  ZyGeImpNurbCurve3d a = curveOf(1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 0, 0}});
  a.joinWith(curveOf(1, {0, 0, 1, 1}, {{5, 0, 0}, {6, 0, 0}}), ZyGeContext::gTol);
  EXPECT_EQ(a.numControlPoints(), 4);
  EXPECT_EQ(a.knots().multiplicityAt(1.0), 2);
  ZyArray<double> breaks;
  EXPECT_TRUE(a.getParamsOfC1Discontinuity(breaks, ZyGeContext::gTol));
  EXPECT_TRUE(validForm(a));
}

// Joining a curve to itself works on a copy of it.
TEST(NurbJoin, WithItself) {
  ZyGeImpNurbCurve3d loop = curveOf(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}});
  const ZyGeImpNurbCurve3d once = loop;
  loop.joinWith(loop, ZyGeContext::gTol);
  EXPECT_EQ(loop.numControlPoints(), 5);
  EXPECT_LT(maxDeviation(loop, once, 0.0, 1.0), 1e-15);
  EXPECT_LT(maxDeviation(loop, once, 1.0, 2.0, 100, -1.0), 1e-15);
}

// join: a NURBS partner gives one NURBS curve (neither input changes); a
// line or a periodic partner gives the composite of the two.
TEST(NurbJoin, JoinMakesANewCurve) {
  const ZyGeImpNurbCurve3d q = curveOf(2, {0, 0, 0, 2, 2, 2}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
  ZyGeImpNurbCurve3d c =
      curveOf(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{2, 0, 0}, {3, -1, 1}, {4, 1, 0}, {5, 0, 0}});
  std::unique_ptr<ZyGeImpCurve3d> joined(q.join(&c, ZyGeContext::gTol));
  ASSERT_NE(joined, nullptr);
  ASSERT_TRUE(joined->isKindOf(ZyGe::kNurbCurve3d, false));
  EXPECT_EQ(static_cast<ZyGeImpNurbCurve3d*>(joined.get())->degree(), 3);
  EXPECT_EQ(q.degree(), 2);
  EXPECT_EQ(c.numControlPoints(), 4);

  ZyGeImpLinearEnt3d line(P3(2, 0, 0), P3(3, 0, 0), true, true);
  std::unique_ptr<ZyGeImpCurve3d> mixed(q.join(&line, ZyGeContext::gTol));
  ASSERT_NE(mixed, nullptr);
  EXPECT_TRUE(mixed->isKindOf(ZyGe::kCompositeCurve3d, false));
  Lcg g{6};
  ZyGeImpNurbCurve3d periodic = randomNurbCurve(g, 2, 5, true, true);
  ASSERT_TRUE(periodic.isPeriodic());
  std::unique_ptr<ZyGeImpCurve3d> ring(q.join(&periodic, ZyGeContext::gTol));
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->isKindOf(ZyGe::kCompositeCurve3d, false));
  EXPECT_EQ(q.join(nullptr, ZyGeContext::gTol), nullptr);
}

}  // namespace

// NURBS definition editing. Shape-preserving edits are checked against the
// untouched original evaluated at many parameters; every edit must leave a
// definition that a fresh curve accepts (a valid clamped or periodic form).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/nurb_form_checks.h"
#include "support/test_data.h"
#include "support/test_nurb_curves.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"

namespace {

using P3 = ZyGePoint3d;
using zyge_test::maxDeviation;
using zyge_test::sameDefinition;
using zyge_test::validForm;

using zyge_test::kv;
using zyge_test::Lcg;
using zyge_test::pts;

ZyGeImpNurbCurve3d bezierCubic(const P3& offset, double scale) {
  ZyGeImpNurbCurve3d c;
  ZyArray<P3> cp;
  for (const P3& q : {P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 0), P3(4, 0, 0)})
    cp.append(P3(offset.x + scale * q.x, offset.y + scale * q.y, offset.z + scale * q.z));
  EXPECT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), cp, nullptr));
  return c;
}

struct Kind {
  bool periodic;
  bool rational;
};
const Kind kKinds[] = {{false, false}, {false, true}, {true, false}, {true, true}};

}  // namespace

// ---------------------------------------------------------------------------
// Weights

// Catches a weight change that forgets to rescale the stored (weighted)
// point, which would move the control point's position.
TEST(NurbEdit, SetWeightKeepsControlPointPositions) {
  ZyGeImpNurbCurve3d c = makeNurbCircle(2.0, P3(1, -1, 3));
  std::vector<P3> before;
  for (int i = 0; i < c.numControlPoints(); ++i) before.push_back(c.controlPointAt(i));
  c.setWeightAt(1, 3.0);
  c.setWeightAt(4, 0.25);
  EXPECT_DOUBLE_EQ(c.weightAt(1), 3.0);
  EXPECT_DOUBLE_EQ(c.weightAt(4), 0.25);
  for (int i = 0; i < c.numControlPoints(); ++i)
    EXPECT_LT(c.controlPointAt(i).distanceTo(before[static_cast<size_t>(i)]), 1e-14) << i;
  // A heavier weight pulls the curve towards its control point (1, 1) * 2 + c.
  const P3 corner(3, 1, 3);
  const ZyGeImpNurbCurve3d circle = makeNurbCircle(2.0, P3(1, -1, 3));
  EXPECT_LT(c.evalPoint(0.5).distanceTo(corner), circle.evalPoint(0.5).distanceTo(corner));
  EXPECT_TRUE(validForm(c));
}

// Weights that are not positive and finite, or a curve without weights,
// are refused: a zero or NaN weight would poison every evaluation.
TEST(NurbEdit, SetWeightRefusesBadInput) {
  ZyGeImpNurbCurve3d c = makeNurbCircle(1.0);
  const ZyGeImpNurbCurve3d before(c);
  c.setWeightAt(2, 0.0);
  c.setWeightAt(2, -1.0);
  c.setWeightAt(2, std::numeric_limits<double>::quiet_NaN());
  c.setWeightAt(-1, 2.0);
  c.setWeightAt(9, 2.0);
  EXPECT_TRUE(sameDefinition(c, before));
  ZyGeImpNurbCurve3d plain = makeNurbCubic({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0), P3(3, 1, 0)});
  const ZyGeImpNurbCurve3d plainBefore(plain);
  plain.setWeightAt(0, 2.0);
  EXPECT_TRUE(sameDefinition(plain, plainBefore));
}

// makeRational(1) adds unit weights only; a factor on a rational curve
// scales every homogeneous coordinate and leaves the shape alone.
TEST(NurbEdit, MakeRationalKeepsTheShape) {
  ZyGeImpNurbCurve3d c =
      makeNurbCubic({P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 1), P3(4, 0, 0), P3(5, 1, 2)});
  const ZyGeImpNurbCurve3d before(c);
  c.makeRational(1.0);
  EXPECT_TRUE(c.isRational());
  ASSERT_EQ(c.numWeights(), c.numControlPoints());
  for (int i = 0; i < c.numControlPoints(); ++i) {
    EXPECT_EQ(c.weightAt(i), 1.0);
    EXPECT_TRUE(c.controlPoints()[i] == before.controlPoints()[i]);
  }
  EXPECT_LT(maxDeviation(c, before, 0, 2), 1e-14);

  ZyGeImpNurbCurve3d circle = makeNurbCircle(1.5);
  const ZyGeImpNurbCurve3d original(circle);
  circle.makeRational(2.0);
  for (int i = 0; i < circle.numWeights(); ++i) {
    EXPECT_DOUBLE_EQ(circle.weightAt(i), 2.0 * original.weightAt(i));
    EXPECT_LT(circle.controlPointAt(i).distanceTo(original.controlPointAt(i)), 1e-14);
  }
  EXPECT_LT(maxDeviation(circle, original, 0, 4), 1e-14);
  EXPECT_TRUE(validForm(circle));
}

// ---------------------------------------------------------------------------
// Degree elevation

// Closed form: elevating a Bezier of degree 3 gives Q_i = i/4 P_{i-1} +
// (1 - i/4) P_i. Run translated and scaled too.
TEST(NurbEdit, ElevateBezierCubicClosedForm) {
  const std::vector<P3> expected = {P3(0, 0, 0), P3(0.75, 1.5, 0), P3(2, 2, 0), P3(3.25, 1.5, 0),
                                    P3(4, 0, 0)};
  struct Placement {
    P3 offset;
    double scale;
  };
  for (const Placement& pl : {Placement{P3(0, 0, 0), 1.0}, Placement{P3(100, -7, 3), 1.0},
                              Placement{P3(0, 0, 0), 1e3}, Placement{P3(-2, 5, 1), 1e-3}}) {
    ZyGeImpNurbCurve3d c = bezierCubic(pl.offset, pl.scale);
    const ZyGeImpNurbCurve3d before(c);
    c.elevateDegree(1);
    ASSERT_EQ(c.degree(), 4);
    ASSERT_EQ(c.numControlPoints(), 5);
    EXPECT_EQ(c.knots().length(), 10);
    for (int i = 0; i < 5; ++i) {
      const P3& q = expected[static_cast<size_t>(i)];
      const P3 want(pl.offset.x + pl.scale * q.x, pl.offset.y + pl.scale * q.y,
                    pl.offset.z + pl.scale * q.z);
      EXPECT_LT(c.controlPointAt(i).distanceTo(want), 1e-12 * (1 + pl.scale + 100)) << i;
    }
    EXPECT_LT(maxDeviation(c, before, 0, 1), 1e-12 * (pl.scale + 100));
    EXPECT_TRUE(validForm(c));
  }
}

// A clamped cubic with one interior knot: the quartic has that knot twice
// (continuity C2 kept), so a wrong multiplicity or a span computed from the
// wrong old polynomial shows up in the shape.
TEST(NurbEdit, ElevateRaisesEveryMultiplicity) {
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(
      3, kv({0, 0, 0, 0, 1, 2, 2, 2, 2}),
      pts({P3(0, 0, 0), P3(1, 3, 0), P3(2, -1, 1), P3(4, 2, 0), P3(5, 0, 2)}), nullptr));
  const ZyGeImpNurbCurve3d before(c);
  c.elevateDegree(1);
  EXPECT_EQ(c.degree(), 4);
  EXPECT_EQ(c.knots().multiplicityAt(1.0), 2);
  EXPECT_EQ(c.knots().multiplicityAt(0.0), 5);
  EXPECT_EQ(c.numControlPoints(), 7);
  EXPECT_LT(maxDeviation(c, before, 0, 2), 1e-12);
  // Refusals: nothing below 1, nothing past the highest degree.
  const ZyGeImpNurbCurve3d elevated(c);
  c.elevateDegree(0);
  c.elevateDegree(-3);
  c.elevateDegree(ZyGeImpNurbCurve3d::kMaxDegree);
  EXPECT_TRUE(sameDefinition(c, elevated));
}

// ---------------------------------------------------------------------------
// Shape-preserving edits on random curves of degrees 1 to 4

TEST(NurbEdit, RandomCurvesKeepTheirPoints) {
  Lcg g{20261227};
  for (int p = 1; p <= 4; ++p) {
    for (const Kind& kind : kKinds) {
      for (int trial = 0; trial < 3; ++trial) {
        const int n = p + 3 + trial * 2;
        const ZyGeImpNurbCurve3d original =
            randomNurbCurve(g, p, n, kind.periodic, kind.rational, -1.0, 2.0);
        ASSERT_EQ(original.isPeriodic(), kind.periodic);
        const double a = original.startDomain();
        const double b = original.endDomain();
        SCOPED_TRACE(::testing::Message() << "degree " << p << " periodic " << kind.periodic
                                          << " rational " << kind.rational << " n " << n);
        for (int by = 1; by <= 2; ++by) {
          ZyGeImpNurbCurve3d c(original);
          c.elevateDegree(by);
          EXPECT_EQ(c.degree(), p + by);
          EXPECT_LT(maxDeviation(c, original, a, b), 1e-10);
          EXPECT_TRUE(validForm(c));
        }
        const double t = a + (b - a) * g.in(0.2, 0.8);
        if (!kind.periodic) {
          ZyGeImpNurbCurve3d c(original);
          c.addKnot(t, p);
          EXPECT_EQ(c.knots().multiplicityAt(t), p);
          EXPECT_LT(maxDeviation(c, original, a, b), 1e-11);
          EXPECT_TRUE(validForm(c));
          // Already there: nothing more.
          const ZyGeImpNurbCurve3d once(c);
          c.addKnot(t, 1);
          EXPECT_TRUE(sameDefinition(c, once));
        }
        {
          // Insert to a break, then remove the break again.
          ZyGeImpNurbCurve3d c(original);
          c.insertKnot(t, p + 1);
          ASSERT_FALSE(c.isPeriodic());
          const int points = c.numControlPoints();
          const int knots = c.knots().length();
          EXPECT_EQ(c.knots().multiplicityAt(t), p + 1);
          c.removeKnot(t, ZyGeContext::gTol);
          EXPECT_EQ(c.knots().multiplicityAt(t), p);
          EXPECT_EQ(c.numControlPoints(), points - 1);
          EXPECT_EQ(c.knots().length(), knots - 1);
          EXPECT_LT(maxDeviation(c, original, a, b), 1e-11);
          EXPECT_TRUE(validForm(c));
        }
        {
          const double lo = a + (b - a) * g.in(0.05, 0.45);
          const double hi = a + (b - a) * g.in(0.55, 0.95);
          ZyGeImpNurbCurve3d c(original);
          c.hardTrimByParams(lo, hi);
          EXPECT_NEAR(c.startDomain(), lo, 1e-12);
          EXPECT_NEAR(c.endDomain(), hi, 1e-12);
          EXPECT_NEAR(c.startParam(), lo, 1e-12);
          EXPECT_NEAR(c.endParam(), hi, 1e-12);
          EXPECT_LT(maxDeviation(c, original, lo, hi), 1e-11);
          EXPECT_TRUE(validForm(c));
          // One end at the domain's end: only the other end is cut.
          ZyGeImpNurbCurve3d d(original);
          d.hardTrimByParams(a, hi);
          EXPECT_NEAR(d.startDomain(), a, 1e-12);
          EXPECT_NEAR(d.endDomain(), hi, 1e-12);
          EXPECT_LT(maxDeviation(d, original, a, hi), 1e-11);
          EXPECT_TRUE(validForm(d));
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// removeKnot

// A full-multiplicity joint whose sides meet loses one knot and one point;
// one whose sides part stays (removing it would weld a gap).
TEST(NurbEdit, RemoveKnotAtAJoint) {
  const ZyGeImpNurbCurve3d smooth = makeNurbCubic(
      {P3(0, 0, 0), P3(1, 2, 0), P3(2, -1, 1), P3(4, 2, 0), P3(5, 0, 2), P3(6, 1, 0)});
  ZyGeImpNurbCurve3d c(smooth);
  c.insertKnot(1.5, 4);
  ASSERT_EQ(c.knots().multiplicityAt(1.5), 4);
  ZyGeImpNurbCurve3d broken(c);
  c.removeKnot(1.5, ZyGeContext::gTol);
  EXPECT_EQ(c.knots().multiplicityAt(1.5), 3);
  EXPECT_EQ(c.numControlPoints(), smooth.numControlPoints() + 3);
  EXPECT_LT(maxDeviation(c, smooth, 0, 3), 1e-12);
  EXPECT_TRUE(validForm(c));

  // Part the two sides: move the start point of the right piece.
  int first = 0;
  while (first < broken.knots().length() && broken.knots()[first] < 1.5 - 1e-9) ++first;
  // Knots first .. first + 3 are the joint; point first - 1 ends the left
  // piece and point first starts the right one.
  ASSERT_LT(broken.controlPointAt(first - 1).distanceTo(broken.controlPointAt(first)), 1e-12);
  broken.setControlPointAt(first, broken.controlPointAt(first) + ZyGeVector3d(0, 0, 1));
  const ZyGeImpNurbCurve3d parted(broken);
  broken.removeKnot(1.5, ZyGeContext::gTol);
  EXPECT_TRUE(sameDefinition(broken, parted));

  // Not a knot, an end knot, a periodic curve: unchanged.
  ZyGeImpNurbCurve3d e(smooth);
  e.removeKnot(0.7, ZyGeContext::gTol);
  e.removeKnot(0.0, ZyGeContext::gTol);
  e.removeKnot(3.0, ZyGeContext::gTol);
  EXPECT_TRUE(sameDefinition(e, smooth));
  Lcg g{3};
  ZyGeImpNurbCurve3d per = randomNurbCurve(g, 3, 6, true, false);
  const ZyGeImpNurbCurve3d perBefore(per);
  per.removeKnot(per.knots()[2], ZyGeContext::gTol);
  per.addKnot(0.5 * (per.knots()[2] + per.knots()[3]), 2);
  EXPECT_TRUE(sameDefinition(per, perBefore));
}

// ---------------------------------------------------------------------------
// removeKnotAtValue

// Catches a removal whose point index runs negative or past the array (an
// end knot) and a count mismatch after removing a whole group.
TEST(NurbEdit, RemoveKnotAtValue) {
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3}),
                                  pts({P3(0, 0, 0), P3(1, 2, 0), P3(2, -1, 1), P3(4, 2, 0),
                                       P3(5, 0, 2), P3(6, 1, 0), P3(7, 0, 0)}),
                                  nullptr));
  const ZyGeImpNurbCurve3d before(c);
  EXPECT_FALSE(c.removeKnotAtValue(0.0));
  EXPECT_FALSE(c.removeKnotAtValue(3.0));
  EXPECT_FALSE(c.removeKnotAtValue(1.5));
  EXPECT_FALSE(c.removeKnotAtValue(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(sameDefinition(c, before));

  EXPECT_TRUE(c.removeKnotAtValue(2.0));
  EXPECT_EQ(c.knots().length(), 9);
  EXPECT_EQ(c.numControlPoints(), 5);
  EXPECT_EQ(c.knots().multiplicityAt(2.0), 0);
  EXPECT_TRUE(validForm(c));
  for (int i = 0; i <= 30; ++i) EXPECT_TRUE(std::isfinite(c.evalPoint(3.0 * i / 30).x));

  // Degree 1: the first end knot maps to point 0, yet it is no interior knot.
  ZyGeImpNurbCurve3d line;
  ASSERT_TRUE(line.setDefinitionData(1, kv({0, 0, 1, 2, 2}),
                                     pts({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0)}), nullptr));
  const ZyGeImpNurbCurve3d lineBefore(line);
  EXPECT_FALSE(line.removeKnotAtValue(0.0));
  EXPECT_TRUE(sameDefinition(line, lineBefore));
}

// ---------------------------------------------------------------------------
// Adding and deleting control points

TEST(NurbEdit, AddControlPoint) {
  ZyGeImpNurbCurve3d c = makeNurbCubic(
      {P3(0, 0, 0), P3(1, 2, 0), P3(2, -1, 1), P3(4, 2, 0), P3(5, 0, 2), P3(6, 1, 0)});
  const P3 extra(3, 5, 5);
  ASSERT_TRUE(c.addControlPointAt(1.5, extra, 1.0));
  EXPECT_EQ(c.numControlPoints(), 7);
  EXPECT_EQ(c.knots().multiplicityAt(1.5), 1);
  // Greville abscissae of [0,0,0,0,1,2,3,3,3,3]: 0, 1/3, 1, 2, 8/3, 3: the
  // first above 1.5 belongs to point 3.
  EXPECT_LT(c.controlPointAt(3).distanceTo(extra), 1e-15);
  EXPECT_TRUE(validForm(c));

  // Multiplicity already at the degree, outside the domain, NaN: refused.
  ZyGeImpNurbCurve3d d(c);
  d.insertKnot(0.5, 3);
  const ZyGeImpNurbCurve3d full(d);
  EXPECT_FALSE(d.addControlPointAt(0.5, extra, 1.0));
  EXPECT_FALSE(d.addControlPointAt(-1.0, extra, 1.0));
  EXPECT_FALSE(d.addControlPointAt(std::numeric_limits<double>::quiet_NaN(), extra, 1.0));
  EXPECT_TRUE(sameDefinition(d, full));

  // Rational: stored weighted, handed out at its position.
  ZyGeImpNurbCurve3d r = makeNurbCircle(1.0);
  ASSERT_TRUE(r.addControlPointAt(0.5, extra, 2.0));
  bool found = false;
  for (int i = 0; i < r.numControlPoints(); ++i) {
    if (r.controlPointAt(i).distanceTo(extra) < 1e-14) {
      found = true;
      EXPECT_DOUBLE_EQ(r.weightAt(i), 2.0);
    }
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(validForm(r));
  EXPECT_FALSE(r.addControlPointAt(0.7, extra, 0.0));

  // Periodic, rational or not, anywhere in the period (the index shift
  // wraps below 0 near the start): one knot and one point more, still
  // periodic, the new point stored.
  Lcg g{41};
  for (const bool rational : {false, true}) {
    for (const double f : {0.01, 0.3, 0.77, 0.99}) {
      ZyGeImpNurbCurve3d per = randomNurbCurve(g, 3, 7, true, rational);
      ASSERT_TRUE(per.isPeriodic());
      const double t = per.startDomain() + f * (per.endDomain() - per.startDomain());
      ASSERT_TRUE(per.addControlPointAt(t, extra, 1.5));
      EXPECT_TRUE(per.isPeriodic());
      EXPECT_EQ(per.numControlPoints(), 8);
      EXPECT_TRUE(validForm(per)) << f;
      int hits = 0;
      for (int i = 0; i < per.numControlPoints(); ++i)
        hits += per.controlPointAt(i).distanceTo(extra) < 1e-14 ? 1 : 0;
      EXPECT_EQ(hits, 1);
    }
  }
}

TEST(NurbEdit, DeleteControlPoint) {
  // Clamped with degree + 1 points: the degree drops.
  ZyGeImpNurbCurve3d bez = bezierCubic(P3(0, 0, 0), 1.0);
  ASSERT_TRUE(bez.deleteControlPointAt(1));
  EXPECT_EQ(bez.degree(), 2);
  EXPECT_EQ(bez.numControlPoints(), 3);
  EXPECT_TRUE(validForm(bez));
  EXPECT_LT(bez.evalPoint(1.0).distanceTo(P3(4, 0, 0)), 1e-14);

  // Every index of a longer clamped curve, rational too.
  Lcg g{7};
  for (const bool rational : {false, true}) {
    for (int p = 1; p <= 4; ++p) {
      const ZyGeImpNurbCurve3d original = randomNurbCurve(g, p, p + 4, false, rational);
      for (int i = 0; i < original.numControlPoints(); ++i) {
        ZyGeImpNurbCurve3d c(original);
        ASSERT_TRUE(c.deleteControlPointAt(i));
        EXPECT_EQ(c.numControlPoints(), original.numControlPoints() - 1);
        EXPECT_TRUE(validForm(c)) << p << " " << i;
      }
    }
  }

  // Periodic with as many points as the degree: the degree and a knot go,
  // so the last span still finds its points (a knot left behind would make
  // it read past them).
  ZyGeImpNurbCurve3d per = randomNurbCurve(g, 4, 4, true, false);
  ASSERT_TRUE(per.isPeriodic());
  for (int i = 0; i < 4; ++i) {
    ZyGeImpNurbCurve3d c(per);
    ASSERT_TRUE(c.deleteControlPointAt(i));
    EXPECT_EQ(c.degree(), 3);
    EXPECT_EQ(c.numControlPoints(), 3);
    EXPECT_TRUE(validForm(c));
    for (int k = 0; k <= 40; ++k) {
      const P3 q = c.evalPoint(c.startDomain() + (c.endDomain() - c.startDomain()) * k / 40);
      EXPECT_TRUE(std::isfinite(q.x) && std::fabs(q.x) <= 4 && std::fabs(q.y) <= 4);
    }
  }
  ZyGeImpNurbCurve3d per6 = randomNurbCurve(g, 3, 6, true, true);
  ASSERT_TRUE(per6.deleteControlPointAt(5));
  EXPECT_EQ(per6.degree(), 3);
  EXPECT_TRUE(validForm(per6));

  // Refusals.
  ZyGeImpNurbCurve3d c = makeNurbCubic({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0), P3(3, 1, 0)});
  const ZyGeImpNurbCurve3d before(c);
  EXPECT_FALSE(c.deleteControlPointAt(-1));
  EXPECT_FALSE(c.deleteControlPointAt(4));
  EXPECT_TRUE(sameDefinition(c, before));
  ZyGeImpNurbCurve3d small = randomNurbCurve(g, 3, 3, true, false);
  ASSERT_TRUE(small.isPeriodic());
  EXPECT_FALSE(small.deleteControlPointAt(0));
}

// ---------------------------------------------------------------------------
// Hard trimming

// a >= b, ends outside the domain and NaN are caller input: refused, the
// definition untouched (no knots inserted on the way).
TEST(NurbEdit, HardTrimRefusesBadRanges) {
  const ZyGeImpNurbCurve3d original = makeNurbCubic(
      {P3(0, 0, 0), P3(1, 2, 0), P3(2, -1, 1), P3(4, 2, 0), P3(5, 0, 2), P3(6, 1, 0)});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double bad[][2] = {{2, 1}, {1, 1}, {-1, 2}, {1, 4}, {-2, -1}, {nan, 1}, {1, nan}};
  for (const auto& r : bad) {
    ZyGeImpNurbCurve3d c(original);
    c.hardTrimByParams(r[0], r[1]);
    EXPECT_TRUE(sameDefinition(c, original)) << r[0] << " " << r[1];
    EXPECT_EQ(c.startParam(), 0.0);
    EXPECT_EQ(c.endParam(), 3.0);
  }
  // Both ends on the domain's ends: only the interval.
  ZyGeImpNurbCurve3d c(original);
  c.hardTrimByParams(0.0, 3.0);
  EXPECT_TRUE(sameDefinition(c, original));
}

// hardTrim cuts to the interval set before; a periodic curve becomes clamped.
TEST(NurbEdit, HardTrimToTheInterval) {
  Lcg g{99};
  const ZyGeImpNurbCurve3d original = randomNurbCurve(g, 3, 7, true, true, 0, 1);
  ZyGeImpNurbCurve3d c(original);
  ASSERT_TRUE(c.setInterval(ZyGeImpInterval(0.2, 0.7, 1e-12), true));
  c.hardTrim();
  EXPECT_FALSE(c.isPeriodic());
  EXPECT_NEAR(c.startDomain(), 0.2, 1e-12);
  EXPECT_NEAR(c.endDomain(), 0.7, 1e-12);
  EXPECT_LT(maxDeviation(c, original, 0.2, 0.7), 1e-11);
  EXPECT_TRUE(validForm(c));
  // Already the whole domain: nothing.
  const ZyGeImpNurbCurve3d trimmed(c);
  c.hardTrim();
  EXPECT_TRUE(sameDefinition(c, trimmed));
}

// A knot above the order (here d + 2 at 1): the extra copy and the point
// that no span uses go first, then the joint where the sides meet. A loop
// that lowered the index but not the multiplicity would run past the arrays.
TEST(NurbEdit, RemoveKnotAboveTheOrder) {
  ZyGeImpNurbCurve3d c;
  const ZyArray<P3> cp = pts({P3(0, 0, 0), P3(1, 2, 0), P3(2, 1, 0), P3(3, 0, 0), P3(9, 9, 9),
                              P3(3, 0, 0), P3(4, 1, 1), P3(5, 2, 0), P3(6, 0, 0)});
  if (!c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2}), cp, nullptr)) {
    GTEST_SKIP() << "knots above the order are not stored";
  }
  const ZyGeImpNurbCurve3d before(c);
  c.removeKnot(1.0, ZyGeContext::gTol);
  EXPECT_EQ(c.knots().multiplicityAt(1.0), 3);
  EXPECT_EQ(c.numControlPoints(), 7);
  EXPECT_TRUE(validForm(c));
  EXPECT_LT(maxDeviation(c, before, 0, 0.999), 1e-12);
  EXPECT_LT(maxDeviation(c, before, 1.001, 2), 1e-12);
}

// A hard trim of a fitted curve rebuilds its fit data from the trimmed
// definition: every fit point lies on the trimmed curve. Catches fit data
// left as they were (the first and last fit points lie outside the trim).
TEST(NurbEdit, HardTrimOfAFittedCurveRebuildsItsFitData) {
  ZyArray<ZyGePoint3d> fit;
  for (int i = 0; i < 6; ++i) fit.append(ZyGePoint3d(i, (i % 2) ? 1.0 : 0.0, 0.0));
  ZyGeImpNurbCurve3d c(fit, ZyGeContext::gTol);
  ASSERT_TRUE(c.hasFitData());
  ZyGeImpInterval iv;
  c.getInterval(iv, false, false);
  const double lo = iv.lowerBound(), hi = iv.upperBound();
  c.hardTrimByParams(lo + 0.2 * (hi - lo), lo + 0.7 * (hi - lo));
  ASSERT_NE(c.fitData(), nullptr);
  const ZyGeImpFitData3d& data = *c.fitData();
  ASSERT_GE(data.numFitPoints(), 2);
  const ZyGeTol loose = [] {
    ZyGeTol t;
    t.pointTol = 1e-8;
    return t;
  }();
  for (int i = 0; i < data.numFitPoints(); ++i) {
    EXPECT_TRUE(c.isOn(data.fitPointAt(i), loose)) << i;
  }
}

// Cubic interpolation of fit points: the natural and clamped C2 spline
// against a spline solved independently in the test, the two- and
// three-point cases, the Hermite form, fitting within a tolerance, and the
// fit data carried through copies, transforms, reversal and edits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "support/fit_checks.h"
#include "support/geom_compare.h"
#include "support/test_data.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_matrix3d.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;
using zyge_test::derivAt;
using zyge_test::expectFitPointsOn;
using zyge_test::near;
using zyge_test::pts;

// One coordinate of the C2 cubic spline through (u_i, y_i), solved for its
// second derivatives M_i by dense Gaussian elimination with partial
// pivoting; natural ends (M = 0) or given first derivatives.
struct DenseSpline {
  std::vector<double> u, y, m;
  DenseSpline(const std::vector<double>& uu, const std::vector<double>& yy, const double* d0,
              const double* d1)
      : u(uu), y(yy), m(uu.size()) {
    const int n = static_cast<int>(u.size());
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
    auto h = [&](int i) { return u[i + 1] - u[i]; };
    if (d0 == nullptr) {
      a[0][0] = 1;
    } else {
      a[0][0] = 2 * h(0);
      a[0][1] = h(0);
      a[0][n] = 6 * ((y[1] - y[0]) / h(0) - *d0);
    }
    for (int i = 1; i + 1 < n; ++i) {
      a[i][i - 1] = h(i - 1);
      a[i][i] = 2 * (h(i - 1) + h(i));
      a[i][i + 1] = h(i);
      a[i][n] = 6 * ((y[i + 1] - y[i]) / h(i) - (y[i] - y[i - 1]) / h(i - 1));
    }
    if (d1 == nullptr) {
      a[n - 1][n - 1] = 1;
    } else {
      a[n - 1][n - 2] = h(n - 2);
      a[n - 1][n - 1] = 2 * h(n - 2);
      a[n - 1][n] = 6 * (*d1 - (y[n - 1] - y[n - 2]) / h(n - 2));
    }
    for (int c = 0; c < n; ++c) {
      int piv = c;
      for (int r = c + 1; r < n; ++r) {
        if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
      }
      std::swap(a[c], a[piv]);
      for (int r = c + 1; r < n; ++r) {
        const double f = a[r][c] / a[c][c];
        for (int k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
      }
    }
    for (int r = n - 1; r >= 0; --r) {
      double s = a[r][n];
      for (int k = r + 1; k < n; ++k) s -= a[r][k] * m[k];
      m[r] = s / a[r][r];
    }
  }
  double at(double t) const {
    int i = 0;
    while (i + 2 < static_cast<int>(u.size()) && t > u[i + 1]) ++i;
    const double h = u[i + 1] - u[i], a = u[i + 1] - t, b = t - u[i];
    return m[i] * a * a * a / (6 * h) + m[i + 1] * b * b * b / (6 * h) +
           (y[i] / h - m[i] * h / 6) * a + (y[i + 1] / h - m[i + 1] * h / 6) * b;
  }
};

TEST(NurbFit, NaturalCubicValues) {
  // Catches wrong end conditions or interior rows (values from the natural
  // spline's moments: M1 = -M2 = -2.4 / sqrt 2 per unit chord).
  ZyGeImpNurbCurve3d c(pts({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}), ZyGeContext::gTol);
  ASSERT_TRUE(c.hasFitData());
  EXPECT_EQ(c.degree(), 3);
  EXPECT_EQ(c.knots().length(), 10);
  EXPECT_EQ(c.numControlPoints(), 6);
  const double r = std::sqrt(2.0);
  EXPECT_TRUE(near(c.evalPoint(r / 2), P3(0.5, 0.75, 0), 1e-12));
  EXPECT_TRUE(near(c.evalPoint(1.5 * r), P3(1.5, 0.5, 0), 1e-12));
  EXPECT_TRUE(near(c.evalPoint(2.5 * r), P3(2.5, 0.25, 0), 1e-12));
  EXPECT_TRUE(near(derivAt(c, 0.0, 2), V3(0, 0, 0), 1e-12));
  EXPECT_TRUE(near(derivAt(c, 3 * r, 2), V3(0, 0, 0), 1e-12));
}

TEST(NurbFit, MatchesDenseSplineOnRandomData) {
  // Catches any error in the banded solve: natural and clamped ends, the
  // data translated and scaled.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> coord(-5.0, 5.0);
  for (int ends = 0; ends < 4; ++ends) {
    for (int n : {3, 5, 17}) {
      ZyArray<P3> p;
      for (int i = 0; i < n; ++i) p.append(P3(i * 1.3 + coord(gen) * 0.2, coord(gen), coord(gen)));
      const V3 ts(1.0, -2.0, 0.5), te(-0.5, 1.0, 3.0);
      const bool hs = (ends & 1) != 0, he = (ends & 2) != 0;
      ZyGeImpNurbCurve3d c(p, ts, te, hs, he, ZyGe::kChordKnots, ZyGeContext::gTol);
      const ZyGeImpFitData3d* fit = c.fitData();
      ASSERT_NE(fit, nullptr);
      std::vector<double> u;
      for (int i = 0; i < n; ++i) u.push_back(fit->knotAt(i));
      for (int axis = 0; axis < 3; ++axis) {
        std::vector<double> y;
        for (int i = 0; i < n; ++i) y.push_back(axis == 0 ? p[i].x : axis == 1 ? p[i].y : p[i].z);
        const double d0 = axis == 0 ? ts.x : axis == 1 ? ts.y : ts.z;
        const double d1 = axis == 0 ? te.x : axis == 1 ? te.y : te.z;
        DenseSpline s(u, y, hs ? &d0 : nullptr, he ? &d1 : nullptr);
        for (int k = 0; k <= 100; ++k) {
          const double t = u[0] + (u[n - 1] - u[0]) * k / 100.0;
          const P3 q = c.evalPoint(t);
          const double v = axis == 0 ? q.x : axis == 1 ? q.y : q.z;
          ASSERT_NEAR(v, s.at(t), 1e-9) << "ends " << ends << " n " << n << " t " << t;
        }
      }
    }
  }
}

TEST(NurbFit, TwoAndThreePointCases) {
  // Catches the special start rule for two points with an end tangent only,
  // and a wrong reading of the tangent scale (knot step / 3).
  const P3 q0(0, 0, 0), q1(3, 4, 0);  // chord 5: u = 0, 5
  const V3 ts(0, 1, 0), te(1, 0, 0);
  struct Row {
    bool hs, he;
    P3 p1, p2;
  } rows[] = {
      {false, false, P3(1, 4.0 / 3, 0), P3(2, 8.0 / 3, 0)},
      {true, false, P3(0, 5.0 / 3, 0), P3(1.5, (5.0 / 3 + 4) / 2, 0)},
      {false, true, P3(1, 4.0 / 3, 0), P3(3 - 5.0 / 3, 4, 0)},
      {true, true, P3(0, 5.0 / 3, 0), P3(3 - 5.0 / 3, 4, 0)},
  };
  for (const Row& r : rows) {
    ZyGeImpNurbCurve3d c(pts({q0, q1}), ts, te, r.hs, r.he, ZyGe::kChordKnots, ZyGeContext::gTol);
    ASSERT_EQ(c.numControlPoints(), 4);
    EXPECT_TRUE(near(c.controlPointAt(1), r.p1, 1e-12)) << r.hs << r.he;
    EXPECT_TRUE(near(c.controlPointAt(2), r.p2, 1e-12)) << r.hs << r.he;
    EXPECT_TRUE(near(c.evalPoint(5.0), q1, 1e-12));
  }
  // Three points with both tangents: passes the middle point, ends as given.
  ZyGeImpNurbCurve3d c(pts({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), V3(1, 1, 0), V3(1, -1, 0), true,
                       true, ZyGe::kUniformKnots, ZyGeContext::gTol);
  EXPECT_TRUE(near(c.evalPoint(1.0), P3(1, 1, 0), 1e-12));
  EXPECT_TRUE(near(derivAt(c, 0.0, 1), V3(1, 1, 0), 1e-12));
  EXPECT_TRUE(near(derivAt(c, 2.0, 1), V3(1, -1, 0), 1e-12));
}

TEST(NurbFit, HermiteFitHasTheTangents) {
  // Catches a Hermite fit that interpolates points but not derivatives.
  const ZyArray<P3> p = pts({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}, {6, 1, 0}});
  const ZyArray<V3> t = zyge_test::vecs({{1, 1, 0}, {2, 0, 0}, {0, -1, 1}, {1, -1, 0}, {1, 0, 0}});
  ZyGeImpNurbCurve3d c(p, t, ZyGeContext::gTol, false);
  EXPECT_EQ(c.numControlPoints(), 10);
  EXPECT_EQ(c.knots().length(), 14);
  const ZyGeImpFitData3d* fit = c.fitData();
  ASSERT_NE(fit, nullptr);
  for (int i = 0; i < 5; ++i) {
    const double u = fit->knotAt(i);
    EXPECT_TRUE(near(c.evalPoint(u), p[i], 1e-12)) << i;
    EXPECT_TRUE(near(derivAt(c, u, 1), t[i], 1e-12)) << i;
  }
  // Periodic data one tangent short: the first tangent serves the closing
  // point, nothing is read past the tangents.
  ZyGeImpFitData3d closed(pts({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}}),
                          ZyGe::kUniformKnots, true, ZyArray<int>(), ZyGeContext::gTol);
  ZyGeImpNurbCurve3d fromClosed(
      closed.knots(), pts({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}}),
      zyge_test::vecs({{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}}), ZyGeContext::gTol, true);
  EXPECT_FALSE(fromClosed.isPeriodic());
}

TEST(NurbFit, FitToleranceGivesNearNotThrough) {
  // Catches a tolerance ignored, or the stored fit points overwritten.
  const ZyArray<P3> p = pts({{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 1, 0}, {4, 0, 0}});
  ZyGeTol tol;
  tol.pointTol = 0.1;
  ZyGeImpNurbCurve3d c(p, tol);
  const ZyGeImpFitData3d* fit = c.fitData();
  ASSERT_NE(fit, nullptr);
  double worst = 0.0;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(near(fit->fitPointAt(i), p[i], 0.0));
    P3 probe;
    double best = 1e9;
    for (int k = 0; k <= 4000; ++k) {
      probe = c.evalPoint(c.startParam() + (c.endParam() - c.startParam()) * k / 4000.0);
      best = std::min(best, probe.distanceTo(p[i]));
    }
    EXPECT_LE(best, 0.1 + 1e-3) << i;
    worst = std::max(worst, best);
  }
  EXPECT_GT(worst, 1e-3);
  ZyGeTol kept;
  fit->getFitTolerance(kept);
  EXPECT_EQ(kept.pointTol, 0.1);
}

TEST(NurbFit, BadInputLeavesAUsableCurve) {
  // Catches reads outside the data and non-finite control points.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<ZyArray<P3>> inputs = {ZyArray<P3>(), pts({{1, 2, 3}}),
                                           pts({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}),
                                           pts({{0, 0, 0}, {nan, 0, 0}, {2, 0, 0}})};
  for (const ZyArray<P3>& p : inputs) {
    ZyGeImpNurbCurve3d c(p, ZyGeContext::gTol);
    EXPECT_TRUE(c.hasFitData());
    // Too few distinct points give no definition; a NaN point is compressed
    // away (it equals nothing) and the rest is fitted.
    for (int i = 0; i < c.numControlPoints(); ++i)
      EXPECT_TRUE(std::isfinite(c.controlPointAt(i).x));
    if (&p != &inputs.back()) {
      EXPECT_EQ(c.numControlPoints(), 0);
    }
    static_cast<void>(c.evalPoint(0.5));
    ZyGeImpNurbCurve3d h(p, zyge_test::vecs({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}), ZyGeContext::gTol,
                         false);
    for (int i = 0; i < h.numControlPoints(); ++i) {
      const P3 q = h.controlPointAt(i);
      EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    }
  }
  // Custom knots that do not increase: the definition stays unchanged.
  ZyGeImpNurbCurve3d k(zyge_test::kv({0, 1, 1}), pts({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
                       ZyArray<V3>(), ZyGeContext::gTol, false);
  EXPECT_EQ(k.numControlPoints(), 0);
  // A Hermite point repeating its predecessor is dropped before the form.
  ZyGeImpNurbCurve3d rep(pts({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}}),
                         zyge_test::vecs({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                         ZyGeContext::gTol, false);
  ASSERT_EQ(rep.numControlPoints(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(std::isfinite(rep.controlPointAt(i).x));
  EXPECT_TRUE(near(rep.evalPoint(1.0), P3(1, 0, 0), 1e-12));
}

TEST(NurbFit, DuplicatesLeaveTheStoredData) {
  ZyGeImpNurbCurve3d c(pts({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}}), ZyGeContext::gTol);
  ASSERT_NE(c.fitData(), nullptr);
  EXPECT_EQ(c.fitData()->numFitPoints(), 3);
  EXPECT_EQ(c.numControlPoints(), 5);
  // Custom fit knots drop with their points and the rest is still fitted.
  ZyGeImpNurbCurve3d k(zyge_test::kv({0, 1, 1.5, 3}),
                       pts({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}}), ZyArray<V3>(),
                       ZyGeContext::gTol, false);
  EXPECT_EQ(k.numControlPoints(), 5);
  expectFitPointsOn(k, 1e-12);
}

TEST(NurbFit, FitDataTravelsWithTheCurve) {
  // Catches fit data left behind by copies and transforms, or shared
  // between copies.
  const ZyArray<P3> p = pts({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 3, 0}});
  ZyGeImpNurbCurve3d c(p, V3(1, 0, 0), V3(0, 1, 0), true, true, ZyGe::kChordKnots,
                       ZyGeContext::gTol);
  ZyGeImpNurbCurve3d copy(c);
  ASSERT_NE(copy.fitData(), nullptr);
  EXPECT_NE(copy.fitData(), c.fitData());
  EXPECT_TRUE(copy.fitData()->isEqualTo(*c.fitData(), ZyGeContext::gTol));
  ZyGeImpNurbCurve3d assigned;
  assigned = c;
  ASSERT_NE(assigned.fitData(), nullptr);
  assigned = ZyGeImpNurbCurve3d();
  EXPECT_EQ(assigned.fitData(), nullptr);

  for (double scale : {1.0, 2.5}) {
    ZyGeImpNurbCurve3d moved(c);
    moved.transformBy(ZyGeMatrix3d::rotation(0.7, V3(1, 1, 0).normal(), P3(1, 0, 2)) *
                      ZyGeMatrix3d::scaling(scale, P3(0, 1, 0)));
    expectFitPointsOn(moved, 1e-12 * scale * 10);
    moved.translateBy(V3(5, -3, 2));
    expectFitPointsOn(moved, 1e-12 * scale * 10);
  }
  std::unique_ptr<ZyGeImpNurbCurve3d> dup(c.copy());
  ASSERT_NE(dup->fitData(), nullptr);
}

TEST(NurbFit, ReverseRebuildsFromReversedPoints) {
  // Catches a reversed definition whose fit data still runs forwards.
  const ZyArray<P3> p = pts({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 3, 0}});
  ZyGeImpNurbCurve3d c(p, V3(1, 0, 0), V3(0, 1, 0), true, true, ZyGe::kChordKnots,
                       ZyGeContext::gTol);
  ZyGeImpNurbCurve3d r(c);
  r.reverseParam();
  ASSERT_NE(r.fitData(), nullptr);
  EXPECT_TRUE(near(r.fitData()->fitPointAt(0), P3(4, 3, 0)));
  EXPECT_TRUE(near(r.startPoint(), P3(4, 3, 0), 1e-12));
  EXPECT_TRUE(near(derivAt(r, r.startParam(), 1), V3(0, -1, 0), 1e-12));
  const double len = c.endParam();
  for (int k = 0; k <= 20; ++k) {
    const double t = len * k / 20.0;
    EXPECT_TRUE(near(r.evalPoint(t), c.evalPoint(len - t), 1e-9)) << t;
  }
  expectFitPointsOn(r, 1e-12);
}

TEST(NurbFit, DefinitionEditsRebuildTheFitData) {
  // Catches fit data that no longer lies on the curve after an edit.
  ZyGeImpNurbCurve3d c(pts({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 3, 0}, {6, 0, 0}}),
                       ZyGeContext::gTol);
  c.setControlPointAt(2, P3(2, 5, 0));
  expectFitPointsOn(c, 1e-12);
  c.insertKnot(0.5 * (c.startParam() + c.endParam()), 1);
  expectFitPointsOn(c, 1e-12);
  EXPECT_EQ(c.fitData()->getKnotParameterization(), ZyGe::kCustomKnots);
  ZyArray<double> w;
  ZyGeKnotVector k(1e-9);
  ZyArray<P3> cp;
  int d;
  bool rat, per;
  c.getDefinitionData(d, rat, per, k, cp, w);
  ASSERT_TRUE(c.setDefinitionData(d, k, cp, nullptr));
  EXPECT_EQ(c.fitData(), nullptr);
}

TEST(NurbFit, BuildFitDataFromADefinition) {
  // Catches kinks missed at triple knots and fit data made for non-cubics.
  ZyGeImpNurbCurve3d cubic(
      3, zyge_test::kv({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}),
      pts({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}, {5, 1, 0}, {6, 0, 0}}), nullptr,
      false);
  ASSERT_TRUE(cubic.buildFitData(ZyGe::kUndefinedKnots));
  const ZyGeImpFitData3d* fit = cubic.fitData();
  ASSERT_NE(fit, nullptr);
  ASSERT_EQ(fit->numFitPoints(), 3);
  EXPECT_TRUE(near(fit->fitPointAt(1), P3(3, 0, 0), 1e-12));
  ASSERT_EQ(fit->kinkIndices().length(), 1);
  EXPECT_EQ(fit->kinkIndices()[0], 1);
  EXPECT_TRUE(fit->hasEndTangents());

  ZyGeImpNurbCurve3d quad(2, zyge_test::kv({0, 0, 0, 1, 1, 1}),
                          pts({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), nullptr, false);
  EXPECT_FALSE(quad.buildFitData(ZyGe::kUndefinedKnots));
  EXPECT_EQ(quad.fitData(), nullptr);
}

TEST(NurbFit, KnotParameterizationHints) {
  // Catches the order of the tests: a hint's own test passes first, the
  // general order puts uniform before the chord tests.
  const ZyArray<P3> unit = pts({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  const ZyArray<double> k = zyge_test::ws({0, 1, 2, 3});
  struct Row {
    ZyGe::KnotParameterization hint, expected;
  } rows[] = {{ZyGe::kChordKnots, ZyGe::kChordKnots},
              {ZyGe::kSqrtChordKnots, ZyGe::kSqrtChordKnots},
              {ZyGe::kUniformKnots, ZyGe::kUniformKnots},
              {ZyGe::kUndefinedKnots, ZyGe::kUniformKnots},
              {ZyGe::kCustomKnots, ZyGe::kCustomKnots}};
  for (const Row& r : rows) {
    ZyGe::KnotParameterization out = ZyGe::kUndefinedKnots;
    EXPECT_TRUE(ZyGeImpNurbCurve3d::calculateKnotParamFromFpAndKnots(unit, k, r.hint, out));
    EXPECT_EQ(out, r.expected) << r.hint;
  }
  const ZyArray<P3> spread = pts({{0, 0, 0}, {4, 0, 0}, {13, 0, 0}});
  ZyGe::KnotParameterization out = ZyGe::kUniformKnots;
  EXPECT_TRUE(ZyGeImpNurbCurve3d::calculateKnotParamFromFpAndKnots(spread, zyge_test::ws({0, 2, 5}),
                                                                   ZyGe::kUndefinedKnots, out));
  EXPECT_EQ(out, ZyGe::kSqrtChordKnots);
  EXPECT_TRUE(ZyGeImpNurbCurve3d::calculateKnotParamFromFpAndKnots(
      spread, zyge_test::ws({0, 8, 26}), ZyGe::kUndefinedKnots, out));
  EXPECT_EQ(out, ZyGe::kChordKnots);
  EXPECT_TRUE(ZyGeImpNurbCurve3d::calculateKnotParamFromFpAndKnots(spread, zyge_test::ws({0, 1, 5}),
                                                                   ZyGe::kUndefinedKnots, out));
  EXPECT_EQ(out, ZyGe::kCustomKnots);
  out = ZyGe::kChordKnots;
  EXPECT_FALSE(ZyGeImpNurbCurve3d::calculateKnotParamFromFpAndKnots(spread, zyge_test::ws({0, 1}),
                                                                    ZyGe::kUndefinedKnots, out));
  EXPECT_EQ(out, ZyGe::kChordKnots);
}

}  // namespace

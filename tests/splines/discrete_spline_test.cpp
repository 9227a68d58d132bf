// Discrete splines: step counts, the forward-difference grid against the
// curve, copies, maps and the polylines built from the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "support/similarity_frames.h"
#include "support/slot_probe.h"
#include "support/test_data.h"
#include "support/test_nurb_curves.h"
#include "zyge_imp_discrete_spline.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_polyline.h"
#include "zyge_matrix3d.h"

namespace {

using zyge_test::kv;
using zyge_test::pts;

// The cubic Bezier (0,0), (1,2), (3,2), (4,0) over [0, 1]: x'' = 6 - 12 t,
// y'' = -12, so the bound of |second derivative| is 12.
ZyGeImpNurbCurve3d arch() {
  return ZyGeImpNurbCurve3d(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                            pts({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}), nullptr, false);
}

std::vector<ZyGePoint3d> grid(const ZyGeImpDiscreteSpline3d& d) {
  std::vector<ZyGePoint3d> out(static_cast<std::size_t>(std::max(d.numGridPoints(), 1)));
  const int n = d.evalPointArray(out.data());
  EXPECT_EQ(n, d.numGridPoints());
  out.resize(static_cast<std::size_t>(std::max(n, 0)));
  return out;
}

// Distance from p to the segment a-b.
double toChord(const ZyGePoint3d& p, const ZyGePoint3d& a, const ZyGePoint3d& b) {
  const ZyGeVector3d d = b - a;
  const double len2 = d.dotProduct(d);
  double s = len2 > 0.0 ? (p - a).dotProduct(d) / len2 : 0.0;
  s = std::min(1.0, std::max(0.0, s));
  return p.distanceTo(a + d * s);
}

// Every grid point is the curve point at its parameter (steps equal in
// parameter per span) within eps.
void expectGridOnCurve(const ZyGeImpNurbCurve3d& curve, const ZyGeImpDiscreteSpline3d& d,
                       double eps) {
  const std::vector<ZyGePoint3d> g = grid(d);
  std::size_t at = 0;
  const ZyGeKnotVector& k = d.knots();
  for (int i = 0; i < d.numIntervals(); ++i) {
    const int steps = d.stepsAt(i);
    for (int s = 0; s < steps; ++s, ++at) {
      const double t = k[i] + (k[i + 1] - k[i]) * s / steps;
      ASSERT_LT(at, g.size());
      EXPECT_LE(g[at].distanceTo(curve.evalPoint(t)), eps) << "span " << i << " step " << s;
    }
  }
  ASSERT_EQ(at + 1, g.size());
  EXPECT_LE(g[at].distanceTo(curve.evalPoint(k[k.length() - 1])), eps);
}

}  // namespace

// The step rule on a span of bound 12 and length 1: 12 / 0.12 = 100 gives
// floor(10) + 1; m = 4 dev gives 3; m = dev gives 1. Catches a rule on the
// span length squared, a rounded instead of truncated root, and a
// strict/non-strict mix-up at m = dev.
TEST(DiscreteSpline, StepCountsOfTheArch) {
  struct Row {
    double dev;
    int steps;
  };
  for (const Row& row : {Row{0.12, 11}, Row{3.0, 3}, Row{12.0, 1}, Row{11.9, 2}, Row{1e-9, 1000}}) {
    ZyGeImpNurbCurve3d curve = arch();
    // A translation leaves every second derivative alone.
    curve.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(5, -7, 3)));
    const ZyGeImpDiscreteSpline3d d(curve, row.dev);
    ASSERT_EQ(d.numIntervals(), 1);
    EXPECT_NEAR(d.d2BoundAt(0), 12.0, 1e-12);
    EXPECT_EQ(d.stepsAt(0), row.steps) << row.dev;
    EXPECT_EQ(d.numGridPoints(), row.steps + 1);
    EXPECT_EQ(d.numGridPointsAt(0), row.steps + 1);
    EXPECT_EQ(d.type(false), ZyGe::kDiscreteSpline3d);
  }
}

// Grid point k of the 11-step arch is the curve at k / 11: catches wrong
// difference coefficients or a wrong order of the running additions.
TEST(DiscreteSpline, ArchGridIsTheCurve) {
  for (const TestFrame& frame : similarityFrames()) {
    SCOPED_TRACE(frame.name);
    ZyGeImpNurbCurve3d curve = arch();
    const ZyGeImpDiscreteSpline3d plain(curve, 0.12);
    const std::vector<ZyGePoint3d> g = grid(plain);
    ASSERT_EQ(g.size(), 12u);
    for (int k = 0; k <= 11; ++k) {
      EXPECT_LE(g[k].distanceTo(curve.evalPoint(k / 11.0)), 1e-12) << k;
    }
    // The same in every frame (the step count may differ with the frame).
    curve.transformBy(frame.m);
    const ZyGeImpDiscreteSpline3d d(curve, 0.12 * frame.k);
    expectGridOnCurve(curve, d, 1e-11 * frame.k);
  }
}

// A straight span has bound 0 and one step: only its start.
TEST(DiscreteSpline, StraightSpanTakesOneStep) {
  // Equally spaced control points: a uniform motion along the line, cut
  // in two spans.
  ZyGeImpNurbCurve3d line(3, kv({0, 0, 0, 0, 2, 2, 2, 2}),
                          pts({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}), nullptr, false);
  line.insertKnot(1.0, 1);
  const ZyGeImpDiscreteSpline3d d(line, 1e-3);
  ASSERT_EQ(d.numIntervals(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(d.d2BoundAt(i), 0.0);
    EXPECT_EQ(d.stepsAt(i), 1);
  }
  const std::vector<ZyGePoint3d> g = grid(d);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_TRUE(g[0].isEqualTo(line.evalPoint(0.0)));
  EXPECT_TRUE(g[1].isEqualTo(line.evalPoint(1.0)));
  EXPECT_TRUE(g[2].isEqualTo(line.evalPoint(2.0)));
}

// A rational circle: fit points, ends and every grid point at radius 1
// (the division by the running weight is what keeps them there).
TEST(DiscreteSpline, RationalCircleGridOnTheCircle) {
  for (const TestFrame& frame : similarityFrames()) {
    SCOPED_TRACE(frame.name);
    ZyGeImpNurbCurve3d circle = makeNurbCircle(1.0);
    circle.transformBy(frame.m);
    const ZyGeImpDiscreteSpline3d d(circle, 1e-4 * frame.k);
    const ZyGePoint3d centre = frame.map(ZyGePoint3d::kOrigin);
    ASSERT_EQ(d.numFitPoints(), 5);
    for (int i = 0; i < d.numFitPoints(); ++i) {
      EXPECT_NEAR(d.fitPointAt(i).distanceTo(centre), frame.k, 1e-12 * frame.k);
    }
    EXPECT_TRUE(d.startPoint().isEqualTo(frame.map(ZyGePoint3d(1, 0, 0))));
    EXPECT_TRUE(d.endPoint().isEqualTo(frame.map(ZyGePoint3d(1, 0, 0))));
    const std::vector<ZyGePoint3d> g = grid(d);
    EXPECT_GT(g.size(), 20u);
    for (const ZyGePoint3d& p : g) EXPECT_NEAR(p.distanceTo(centre), frame.k, 1e-11 * frame.k);
    expectGridOnCurve(circle, d, 1e-11 * frame.k);
  }
}

// A degree-5 span: every chord of the grid within the deviation of the
// curve between its ends. Catches a bound of 0 above order 5 (one step).
TEST(DiscreteSpline, QuinticSpanWithinDeviation) {
  zyge_test::Lcg g{17};
  for (int round = 0; round < 5; ++round) {
    ZyArray<ZyGePoint3d> cps;
    for (int i = 0; i < 6; ++i) cps.append(g.point(3.0));
    ZyGeImpNurbCurve3d curve(5, kv({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}), cps, nullptr, false);
    const double dev = 1e-3;
    const ZyGeImpDiscreteSpline3d d(curve, dev);
    ASSERT_EQ(d.numIntervals(), 1);
    const int steps = d.stepsAt(0);
    EXPECT_GT(steps, 1);
    const std::vector<ZyGePoint3d> pts = grid(d);
    ASSERT_EQ(static_cast<int>(pts.size()), steps + 1);
    double worst = 0.0;
    for (int s = 0; s < steps; ++s) {
      for (int k = 1; k < 16; ++k) {
        const double t = (s + k / 16.0) / steps;
        worst = std::max(worst, toChord(curve.evalPoint(t), pts[s], pts[s + 1]));
      }
    }
    EXPECT_LE(worst, dev);
    expectGridOnCurve(curve, d, 1e-10);
  }
}

// Several spans, rational and periodic: the grid follows the curve.
TEST(DiscreteSpline, RandomCurvesGridOnTheCurve) {
  zyge_test::Lcg g{5};
  for (int p : {2, 3, 4}) {
    for (bool periodic : {false, true}) {
      for (bool rational : {false, true}) {
        SCOPED_TRACE(testing::Message() << p << " " << periodic << " " << rational);
        ZyGeImpNurbCurve3d curve = randomNurbCurve(g, p, 9, periodic, rational, 0.0, 3.0);
        const ZyGeImpDiscreteSpline3d d(curve, 1e-2);
        EXPECT_GE(d.numIntervals(), 4);
        for (int i = 0; i < d.numFitPoints(); ++i) {
          EXPECT_TRUE(d.fitPointAt(i).isEqualTo(curve.evalPoint(d.knots()[i])));
        }
        expectGridOnCurve(curve, d, 1e-10);
      }
    }
  }
}

// Sub-ranges of spans: counts and points, including the empty range i > j.
TEST(DiscreteSpline, SpanRanges) {
  ZyGeImpNurbCurve3d circle = makeNurbCircle(2.0);
  const ZyGeImpDiscreteSpline3d d(circle, 1e-3);
  ASSERT_EQ(d.numIntervals(), 4);
  const std::vector<ZyGePoint3d> all = grid(d);
  EXPECT_EQ(d.numGridPointsAt(2, 1), 1);
  ZyGePoint3d one[2] = {ZyGePoint3d(9, 9, 9), ZyGePoint3d(9, 9, 9)};
  EXPECT_EQ(d.evalPointArray(2, 1, one), 1);
  EXPECT_TRUE(one[0].isEqualTo(d.fitPointAt(2)));
  EXPECT_TRUE(one[1].isEqualTo(ZyGePoint3d(9, 9, 9)));
  // Spans 1 .. 2 are the stretch of the whole grid from span 1's start.
  const int n = d.numGridPointsAt(1, 2);
  EXPECT_EQ(n, d.stepsAt(1) + d.stepsAt(2) + 1);
  std::vector<ZyGePoint3d> part(static_cast<std::size_t>(n));
  ASSERT_EQ(d.evalPointArray(1, 2, part.data()), n);
  const std::size_t offset = static_cast<std::size_t>(d.stepsAt(0));
  for (int k = 0; k < n; ++k) EXPECT_TRUE(part[k].isEqualTo(all[offset + k])) << k;
  // Ranges beyond the spans are clamped; j + 1 past the fit points gives nothing.
  EXPECT_EQ(d.numGridPointsAt(-3, 3), d.numGridPoints());
  EXPECT_EQ(d.numGridPointsAt(0, -5), 0);
  // The evaluation of a curve is not offered.
  EXPECT_TRUE(d.evalPoint(1.3).isEqualTo(ZyGePoint3d::kOrigin));
}

// setDeviation regrids only for a deviation below the old one or above
// twice it.
TEST(DiscreteSpline, SetDeviationRegridsOutsideTheBand) {
  ZyGeImpNurbCurve3d curve = arch();
  ZyGeImpDiscreteSpline3d d(curve, 0.12);
  ASSERT_EQ(d.stepsAt(0), 11);
  d.setDeviation(0.2);  // within (0.12, 0.24]: kept
  EXPECT_EQ(d.stepsAt(0), 11);
  EXPECT_EQ(d.deviation(), 0.2);
  d.setDeviation(3.0);  // above twice: regridded
  EXPECT_EQ(d.stepsAt(0), 3);
  d.setDeviation(0.12);  // below: regridded
  EXPECT_EQ(d.stepsAt(0), 11);
  expectGridOnCurve(curve, d, 1e-12);
}

// Copies own their tables: a later change of the source leaves the copy.
TEST(DiscreteSpline, CopiesAreDeep) {
  ZyGeImpNurbCurve3d circle = makeNurbCircle(1.0);
  ZyGeImpDiscreteSpline3d d(circle, 1e-3);
  const ZyGeImpDiscreteSpline3d copy(d);
  std::unique_ptr<ZyGeImpDiscreteSpline3d> cloned(d.copy());
  ZyGeImpNurbCurve3d arc = arch();
  ZyGeImpDiscreteSpline3d assigned(arc, 0.5);
  assigned = d;
  const std::vector<ZyGePoint3d> before = grid(d);
  d.setDeviation(1e-6);
  for (const ZyGeImpDiscreteSpline3d* c :
       std::vector<const ZyGeImpDiscreteSpline3d*>{&copy, cloned.get(), &assigned}) {
    const std::vector<ZyGePoint3d> g = grid(*c);
    ASSERT_EQ(g.size(), before.size());
    for (std::size_t k = 0; k < g.size(); ++k) EXPECT_TRUE(g[k].isEqualTo(before[k]));
    EXPECT_EQ(c->type(false), ZyGe::kDiscreteSpline3d);
  }
}

// Maps move the whole grid: after a similarity, and after a projection,
// the grid is the mapped grid of the original.
TEST(DiscreteSpline, TransformAndProjectMapTheGrid) {
  for (bool rational : {false, true}) {
    ZyGeImpNurbCurve3d curve = rational ? makeNurbCircle(1.5) : arch();
    const ZyGeImpDiscreteSpline3d d(curve, 1e-3);
    const std::vector<ZyGePoint3d> g = grid(d);
    for (const TestFrame& frame : similarityFrames()) {
      SCOPED_TRACE(frame.name);
      ZyGeImpDiscreteSpline3d moved(d);
      moved.transformBy(frame.m);
      const std::vector<ZyGePoint3d> m = grid(moved);
      ASSERT_EQ(m.size(), g.size());
      for (std::size_t k = 0; k < g.size(); ++k) {
        EXPECT_LE(m[k].distanceTo(frame.map(g[k])), 1e-11 * frame.k) << k;
      }
    }
    const ZyGeImpPlanarEnt plane(ZyGePoint3d(0, 0, -2), ZyGeVector3d(0, 1, 1));
    const ZyGeVector3d dir(0.3, 0.2, 1.0);
    std::unique_ptr<ZyGeImpEntity3d> projected(d.project(plane, dir, ZyGeContext::gTol));
    auto* p = dynamic_cast<ZyGeImpDiscreteSpline3d*>(projected.get());
    ASSERT_NE(p, nullptr);
    ZyGeMatrix3d proj;
    proj.setToProjection(plane.pointOnPlane(), plane.normal(), dir);
    const std::vector<ZyGePoint3d> pg = grid(*p);
    ASSERT_EQ(pg.size(), g.size());
    for (std::size_t k = 0; k < g.size(); ++k) {
      ZyGePoint3d q = g[k];
      EXPECT_LE(pg[k].distanceTo(q.transformBy(proj)), 1e-11) << k;
      EXPECT_TRUE(plane.isOn(pg[k], ZyGeContext::gTol));
    }
  }
}

// Bad input builds nothing and never hangs: no definition, more distinct
// knots than the 16-bit count, and deviations that are no positive number.
TEST(DiscreteSpline, BadInput) {
  ZyGeImpNurbCurve3d empty(3, false);
  const ZyGeImpDiscreteSpline3d none(empty, 1e-3);
  EXPECT_EQ(none.numFitPoints(), 0);
  EXPECT_EQ(none.numGridPoints(), 0);
  ZyGePoint3d sink;
  EXPECT_EQ(none.evalPointArray(&sink), 0);

  // Degree 1 through n points: n distinct knots.
  const auto zigzag = [](int n) {
    std::vector<double> knots = {0.0};
    ZyArray<ZyGePoint3d> cps;
    for (int i = 0; i < n; ++i) {
      knots.push_back(i);
      cps.append(ZyGePoint3d(i, (i % 2) * 0.5, 0));
    }
    knots.push_back(n - 1.0);
    return ZyGeImpNurbCurve3d(1, kv(knots), cps, nullptr, false);
  };
  // 32768 distinct knots: the count would wrap to negative in 16 bits.
  ZyGeImpNurbCurve3d many = zigzag(32768);
  ASSERT_EQ(many.numControlPoints(), 32768);
  const ZyGeImpDiscreteSpline3d tooMany(many, 1e-3);
  EXPECT_EQ(tooMany.numFitPoints(), 0);
  EXPECT_EQ(tooMany.numGridPoints(), 0);
  // One fewer is fine.
  ZyGeImpNurbCurve3d most = zigzag(32767);
  const ZyGeImpDiscreteSpline3d fits(most, 1e-3);
  EXPECT_EQ(fits.numFitPoints(), 32767);
  EXPECT_EQ(fits.numGridPoints(), 32767);

  struct Row {
    double dev;
    int steps;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Row& row :
       {Row{std::nan(""), 1}, Row{inf, 1}, Row{0.0, 1000}, Row{-1.0, 1000}, Row{-inf, 1000}}) {
    ZyGeImpNurbCurve3d curve = arch();
    const ZyGeImpDiscreteSpline3d d(curve, row.dev);
    EXPECT_EQ(d.stepsAt(0), row.steps) << row.dev;
    expectGridOnCurve(curve, d, 1e-9);
  }
}

// Polylines through the grid: all of it, or the points of a range of spans,
// with chord-length knots.
TEST(DiscreteSpline, PolylinesFromTheGrid) {
  ZyGeImpNurbCurve3d circle = makeNurbCircle(1.0);
  const ZyGeImpDiscreteSpline3d d(circle, 1e-3);
  const std::vector<ZyGePoint3d> g = grid(d);
  const ZyGeImpPolyline3d whole(d);
  ASSERT_EQ(whole.numControlPoints(), static_cast<int>(g.size()));
  double chord = 0.0;
  for (int k = 0; k < whole.numControlPoints(); ++k) {
    EXPECT_TRUE(whole.controlPointAt(k).isEqualTo(g[k]));
    if (k > 0) chord += g[k].distanceTo(g[k - 1]);
    EXPECT_NEAR(whole.knotAt(k), chord, 1e-12);
  }
  EXPECT_EQ(whole.type(false), ZyGe::kPolyline3d);
  EXPECT_EQ(whole.flagWord(), 0x400);

  const ZyGeImpPolyline3d part(1, 2, d);
  ASSERT_EQ(part.numControlPoints(), d.numGridPointsAt(1, 2));
  const int offset = d.stepsAt(0);
  for (int k = 0; k < part.numControlPoints(); ++k) {
    EXPECT_TRUE(part.controlPointAt(k).isEqualTo(g[offset + k]));
  }
  EXPECT_EQ(part.knotAt(0), 0.0);
  const ZyGeImpPolyline3d single(3, 2, d);
  ASSERT_EQ(single.numControlPoints(), 1);
  EXPECT_TRUE(single.controlPointAt(0).isEqualTo(d.fitPointAt(3)));
}

// The overrides sit in the curve and spline bases' slots (the class adds
// none of its own).
TEST(DiscreteSpline, OverridesKeepTheBaseSlots) {
  using zyge_test::pick;
  using zyge_test::slotOf;
  using D = ZyGeImpDiscreteSpline3d;
  using P3 = ZyGePoint3d;
  EXPECT_EQ(slotOf(pick<ZyGeImpEntity3d* (D::*)(const ZyGeImpPlanarEnt&, const ZyGeVector3d&,
                                                const ZyGeTol&) const>(&D::project)),
            38 - 1);
  EXPECT_EQ(slotOf(pick<void (D::*)(double, ZyGeImpCurve3d*&, ZyGeImpCurve3d*&) const>(
                &D::getSplitCurves)),
            55 - 1);
  EXPECT_EQ(slotOf(pick<P3 (D::*)(double) const>(&D::evalPoint)), 57 - 1);
  EXPECT_EQ(slotOf(pick<void (D::*)(int, ZyGePointOnCurve3dData&, bool) const>(&D::evaluate)),
            77 - 1);
  EXPECT_EQ(slotOf(pick<int (D::*)() const>(&D::degree)), 80 - 1);
  EXPECT_EQ(slotOf(pick<P3 (D::*)() const>(&D::startPoint)), 85 - 1);
  EXPECT_EQ(slotOf(pick<P3 (D::*)() const>(&D::endPoint)), 86 - 1);
  EXPECT_EQ(slotOf(pick<bool (D::*)() const>(&D::hasFitData)), 89 - 1);
}

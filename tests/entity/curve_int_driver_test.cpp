// The curve/curve intersection driver: crossings of pairs of test curves
// against an independent count, in both argument orders, with one curve
// reversed, translated and scaled; tangent contacts; curves in 3D; the
// duplicate rule; the user break; NaN curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/test_curves.h"
#include "support/test_curves_int.h"
#include "support/test_curves_more.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_util.h"

namespace {

using intcurves::kPi;
using intcurves::kTwoPi;
using CurvePtr = std::unique_ptr<ZyGeImpCurve3d>;

ZyGeImpInterval intervalOf(const ZyGeImpCurve3d& curve) {
  ZyGeImpInterval iv;
  curve.getInterval(iv, false, false);
  return iv;
}

struct Hit {
  double p1, p2;
  int c1, c2;
  ZyGePoint3d point;
};

struct SearchResult {
  bool result = false;
  std::vector<Hit> hits;
};

SearchResult intersect(const ZyGeImpCurve3d& a, const ZyGeImpCurve3d& b, const ZyGeVector3d& normal,
                       const ZyGeTol& tol = ZyGeTol()) {
  ZyGeCurveIntData data;
  SearchResult run;
  run.result =
      ZyGeCurveIntersection::intersect3d(a, b, intervalOf(a), intervalOf(b), normal, data, tol);
  for (int i = 0; i < data.numIntPoints(); ++i) {
    Hit h;
    data.getIntParams(i, h.p1, h.p2);
    data.getIntConfigs(i, h.c1, h.c2);
    h.point = data.intPnt(i);
    EXPECT_DOUBLE_EQ(data.intTol(i), tol.pointTol);
    run.hits.push_back(h);
  }
  return run;
}

int flipped(int config) {
  switch (config) {
    case ZyGe::kXInLeftOutRight:
      return ZyGe::kXInRightOutLeft;
    case ZyGe::kXInRightOutLeft:
      return ZyGe::kXInLeftOutRight;
    case ZyGe::kXInLeftOutLeft:
      return ZyGe::kXInRightOutRight;
    case ZyGe::kXInRightOutRight:
      return ZyGe::kXInLeftOutLeft;
    default:
      return config;
  }
}

// ---- Independent expectations -------------------------------------------------
//
// A case is a subject curve A and a reference curve B that has a closed-form
// "left" function F (positive on the left of B seen with normal +Z) and a
// closed-form parameter of its points. The crossings are the sign changes of
// F along A, found by a dense scan and bisection on A's closed form, not by
// the engine; A's configuration follows from the direction of the change
// (+ to - is left to right, 4), B's is the opposite one.

struct Reference {
  std::function<double(const ZyGePoint3d&)> left;
  std::function<double(const ZyGePoint3d&)> param;
};

Reference lineRef(const ZyGePoint3d& base, const ZyGeVector3d& dir) {
  return {[=](const ZyGePoint3d& p) { return dir.x * (p.y - base.y) - dir.y * (p.x - base.x); },
          [=](const ZyGePoint3d& p) { return (p - base).dotProduct(dir) / dir.dotProduct(dir); }};
}

// A counter-clockwise circle of radius r about c whose parameter starts at
// angle 0: the inside is its left.
Reference circleRef(const ZyGePoint3d& c, double r) {
  return {[=](const ZyGePoint3d& p) { return r * r - (p - c).dotProduct(p - c); },
          [=](const ZyGePoint3d& p) {
            double t = std::atan2(p.y - c.y, p.x - c.x);
            return t < 0.0 ? t + kTwoPi : t;
          }};
}

// (t, t^2): above is its left.
Reference parabolaRef() {
  return {[](const ZyGePoint3d& p) { return p.y - p.x * p.x; },
          [](const ZyGePoint3d& p) { return p.x; }};
}

struct Expected {
  double pA, pB;
  int configA;
};

std::vector<Expected> expectedCrossings(const ZyGeImpCurve3d& a, const Reference& ref) {
  std::vector<Expected> out;
  const ZyGeImpInterval iv = intervalOf(a);
  const double lo = iv.lowerBound(), hi = iv.upperBound();
  const int n = 20000;
  auto f = [&](double t) { return ref.left(a.evalPoint(t)); };
  double t0 = lo, f0 = f(lo);
  for (int i = 1; i <= n; ++i) {
    const double t1 = lo + (hi - lo) * i / n;
    const double f1 = f(t1);
    if ((f0 > 0.0) != (f1 > 0.0)) {
      double x0 = t0, x1 = t1, g0 = f0;
      for (int k = 0; k < 200 && x1 - x0 > 1e-15; ++k) {
        const double m = 0.5 * (x0 + x1);
        const double gm = f(m);
        if ((gm > 0.0) == (g0 > 0.0)) {
          x0 = m;
          g0 = gm;
        } else {
          x1 = m;
        }
      }
      const double t = 0.5 * (x0 + x1);
      out.push_back({t, ref.param(a.evalPoint(t)),
                     f0 > 0.0 ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutLeft});
    }
    t0 = t1;
    f0 = f1;
  }
  return out;
}

struct Case {
  const char* name;
  std::function<CurvePtr()> makeA;
  std::function<CurvePtr()> makeB;
  Reference ref;
  int count;  // the number of crossings, known in closed form
};

template <class C>
std::function<CurvePtr()> make2d(std::function<void(C&)> place = nullptr) {
  return [place]() -> CurvePtr {
    auto c = std::make_unique<C>();
    if (place) place(*c);
    as2d(*c);
    return c;
  };
}

std::function<CurvePtr()> line2d(ZyGePoint3d base, ZyGeVector3d dir) {
  return [=]() -> CurvePtr {
    auto l = std::make_unique<TestLine>(base, dir);
    as2d(*l);
    return l;
  };
}

ZyGeMatrix3d circleFrame(const ZyGePoint3d& c, double r) {
  return ZyGeMatrix3d::translation(c.asVector()) * ZyGeMatrix3d::scaling(r);
}

std::vector<Case> planarCases() {
  std::vector<Case> cases;
  cases.push_back({"parabola/line y=1", make2d<TestParabola>(),
                   line2d(ZyGePoint3d(-3, 1, 0), ZyGeVector3d(1, 0, 0)),
                   lineRef(ZyGePoint3d(-3, 1, 0), ZyGeVector3d(1, 0, 0)), 2});
  cases.push_back({"parabola/slanted line", make2d<TestParabola>(),
                   line2d(ZyGePoint3d(0, 0.5, 0), ZyGeVector3d(2, 1, 0)),
                   lineRef(ZyGePoint3d(0, 0.5, 0), ZyGeVector3d(2, 1, 0)), 2});
  cases.push_back({"parabola/unit circle", make2d<TestParabola>(), make2d<TestCircle>(),
                   circleRef(ZyGePoint3d::kOrigin, 1.0), 2});
  cases.push_back({"circle r2/parabola", make2d<TestCircle>([](TestCircle& c) {
                     c.transformBy(circleFrame(ZyGePoint3d::kOrigin, 2.0));
                   }),
                   make2d<TestParabola>(), parabolaRef(), 2});
  cases.push_back({"circle/shifted circle", make2d<TestCircle>(),
                   make2d<TestCircle>([](TestCircle& c) {
                     c.transformBy(circleFrame(ZyGePoint3d(1, 0, 0), 1.0));
                   }),
                   circleRef(ZyGePoint3d(1, 0, 0), 1.0), 2});
  cases.push_back({"figure-eight/line x=0.5", make2d<TestFigureEight>(),
                   line2d(ZyGePoint3d(0.5, -2, 0), ZyGeVector3d(0, 1, 0)),
                   lineRef(ZyGePoint3d(0.5, -2, 0), ZyGeVector3d(0, 1, 0)), 4});
  cases.push_back({"figure-eight/circle r0.5", make2d<TestFigureEight>(),
                   make2d<TestCircle>([](TestCircle& c) {
                     c.transformBy(circleFrame(ZyGePoint3d::kOrigin, 0.5));
                   }),
                   circleRef(ZyGePoint3d::kOrigin, 0.5), 4});
  cases.push_back({"wave4/x axis", make2d<TestWave<4>>(),
                   line2d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0)),
                   lineRef(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0)), 4});
  cases.push_back({"wave4/parabola", make2d<TestWave<4>>([](TestWave<4>& w) {
                     w.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(-1.5, 1.0, 0.0)));
                   }),
                   make2d<TestParabola>(), parabolaRef(), -1});
  return cases;
}

// The transforms every table runs under; both curves are moved together,
// which changes no parameter and no configuration.
struct Placement {
  const char* name;
  ZyGeMatrix3d m;
  double scale;
};

std::vector<Placement> planarPlacements() {
  return {{"as is", ZyGeMatrix3d::kIdentity, 1.0},
          {"translated", ZyGeMatrix3d::translation(ZyGeVector3d(31.0, -17.0, 0.0)), 1.0},
          {"scaled up", ZyGeMatrix3d::scaling(250.0), 250.0},
          {"scaled down", ZyGeMatrix3d::scaling(0.01), 0.01}};
}

// Each expected crossing found exactly once (parameters within 1e-7), each
// reported point curve 1's point at p1 and on curve 2 at p2, with the
// expected configurations.
void checkRun(const SearchResult& run, const std::vector<Expected>& expected,
              const ZyGeImpCurve3d& c1, const ZyGeImpCurve3d& c2, bool aFirst, double scale,
              const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(run.result, !expected.empty());
  ASSERT_EQ(run.hits.size(), expected.size());
  std::vector<bool> used(expected.size(), false);
  for (const Hit& h : run.hits) {
    const double pA = aFirst ? h.p1 : h.p2;
    const double pB = aFirst ? h.p2 : h.p1;
    const int cA = aFirst ? h.c1 : h.c2;
    const int cB = aFirst ? h.c2 : h.c1;
    int match = -1;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (!used[i] && std::fabs(expected[i].pA - pA) < 1e-7 &&
          std::fabs(expected[i].pB - pB) < 1e-7) {
        match = static_cast<int>(i);
      }
    }
    ASSERT_GE(match, 0) << "unexpected crossing at " << pA << ", " << pB;
    used[match] = true;
    EXPECT_EQ(cA, expected[match].configA) << pA;
    EXPECT_EQ(cB, flipped(expected[match].configA)) << pA;
    const ZyGePoint3d q1 = c1.evalPoint(h.p1);
    const ZyGePoint3d q2 = c2.evalPoint(h.p2);
    EXPECT_TRUE(h.point.isEqualTo(q1, ZyGeTol()));
    EXPECT_LT(q1.distanceTo(q2), 4e-10) << "scale " << scale;
  }
}

// ---- Planar tables ---------------------------------------------------------------

TEST(CurveIntDriver, PlanarCrossingsInBothOrdersReversedMovedAndScaled) {
  for (const Case& cs : planarCases()) {
    CurvePtr a = cs.makeA();
    CurvePtr b = cs.makeB();
    const std::vector<Expected> base = expectedCrossings(*a, cs.ref);
    if (cs.count >= 0) {
      ASSERT_EQ(static_cast<int>(base.size()), cs.count) << cs.name;
    }
    ASSERT_FALSE(base.empty()) << cs.name;
    for (const Placement& pl : planarPlacements()) {
      for (bool reversed : {false, true}) {
        CurvePtr ca = cs.makeA();
        CurvePtr cb = cs.makeB();
        ca->transformBy(pl.m);
        cb->transformBy(pl.m);
        std::vector<Expected> want = base;
        if (reversed) {
          // t -> -t on A: its parameters negate and, seen along the other
          // direction, both curves cross the other way.
          ca->reverseParam();
          for (Expected& e : want) {
            e.pA = -e.pA;
            e.configA = flipped(e.configA);
          }
        }
        const std::string what =
            std::string(cs.name) + ", " + pl.name + (reversed ? ", reversed" : "");
        checkRun(intersect(*ca, *cb, ZyGeVector3d::kZAxis), want, *ca, *cb, true, pl.scale,
                 what + ", A first");
        checkRun(intersect(*cb, *ca, ZyGeVector3d::kZAxis), want, *cb, *ca, false, pl.scale,
                 what + ", B first");
      }
    }
  }
}

// Seen from below (normal -Z) every side swaps; the frame stays the
// identity.
TEST(CurveIntDriver, ClassificationFollowsTheCallersNormal) {
  CurvePtr a = make2d<TestParabola>()();
  CurvePtr b = line2d(ZyGePoint3d(-3, 1, 0), ZyGeVector3d(1, 0, 0))();
  const SearchResult up = intersect(*a, *b, ZyGeVector3d::kZAxis);
  const SearchResult down = intersect(*a, *b, -ZyGeVector3d::kZAxis);
  ASSERT_EQ(up.hits.size(), 2u);
  ASSERT_EQ(down.hits.size(), 2u);
  for (const Hit& h : up.hits) {
    // (t, t^2) falls through y = 1 at t = -1 (left to right of +X), rises at +1.
    EXPECT_EQ(h.c1, h.p1 < 0.0 ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutLeft);
    EXPECT_EQ(h.c2, flipped(h.c1));
  }
  for (const Hit& h : down.hits) {
    EXPECT_EQ(h.c1, h.p1 < 0.0 ? ZyGe::kXInRightOutLeft : ZyGe::kXInLeftOutRight);
    EXPECT_EQ(h.c2, flipped(h.c1));
  }
}

// Two closed curves crossing twice: 4 and 8 at one point, 8 and 4 at the
// other.
TEST(CurveIntDriver, TwoClosedCurvesCrossWithOppositeConfigurations) {
  CurvePtr a = make2d<TestCircle>()();
  CurvePtr b = make2d<TestCircle>(
      [](TestCircle& c) { c.transformBy(circleFrame(ZyGePoint3d(1.2, 0.3, 0), 0.8)); })();
  const SearchResult run = intersect(*a, *b, ZyGeVector3d::kZAxis);
  ASSERT_EQ(run.hits.size(), 2u);
  EXPECT_EQ(run.hits[0].c1, flipped(run.hits[1].c1));
  for (const Hit& h : run.hits) {
    EXPECT_TRUE(h.c1 == ZyGe::kXInLeftOutRight || h.c1 == ZyGe::kXInRightOutLeft);
    EXPECT_EQ(h.c2, flipped(h.c1));
  }
}

// ---- Tangent contacts --------------------------------------------------------------

struct TangentCase {
  const char* name;
  std::function<CurvePtr()> makeA;
  std::function<CurvePtr()> makeB;
  double pA, pB;
  int configA, configB;
};

// Each contact found once, close to the closed-form contact: catches a
// search that misses contacts (transversal solver only) or reports one per
// neighbouring piece.
TEST(CurveIntDriver, TangentContactsAreFoundOnceAndClassifiedBySide) {
  std::vector<TangentCase> cases;
  // (t, t^2) stays above the X axis (its left); the axis stays below the
  // parabola (its right).
  cases.push_back({"parabola on x axis", make2d<TestParabola>(),
                   line2d(ZyGePoint3d(-3, 0, 0), ZyGeVector3d(1, 0, 0)), 0.0, 3.0,
                   ZyGe::kXInLeftOutLeft, ZyGe::kXInRightOutRight});
  // The small circle inside the unit circle touches it at (-1, 0).
  cases.push_back({"inner circle", make2d<TestCircle>([](TestCircle& c) {
                     c.transformBy(circleFrame(ZyGePoint3d(-0.5, 0, 0), 0.5));
                   }),
                   make2d<TestCircle>(), kPi, kPi, ZyGe::kXInLeftOutLeft, ZyGe::kXInRightOutRight});
  // The unit circle below y = 1 (to its right), the line outside the circle
  // (to the circle's right).
  cases.push_back({"circle under y=1", make2d<TestCircle>(),
                   line2d(ZyGePoint3d(0, 1, 0), ZyGeVector3d(1, 0, 0)), kPi / 2, 0.0,
                   ZyGe::kXInRightOutRight, ZyGe::kXInRightOutRight});
  // Two parabolas touching at the vertex, the second one flatter.
  cases.push_back({"parabola on flat parabola", make2d<TestParabola>(),
                   make2d<TestParabola>([](TestParabola& p) {
                     ZyGeMatrix3d flat;
                     flat.entry[1][1] = 0.25;
                     p.transformBy(flat);
                   }),
                   0.0, 0.0, ZyGe::kXInLeftOutLeft, ZyGe::kXInRightOutRight});
  for (const TangentCase& tc : cases) {
    for (const Placement& pl : planarPlacements()) {
      for (bool swapped : {false, true}) {
        SCOPED_TRACE(std::string(tc.name) + ", " + pl.name + (swapped ? ", swapped" : ""));
        CurvePtr a = tc.makeA();
        CurvePtr b = tc.makeB();
        a->transformBy(pl.m);
        b->transformBy(pl.m);
        // The side of a contact is decided from tangents taken at the
        // contact found, which lies within about sqrt(tol / size) of the
        // true one in parameter: the tolerance scales with the curves.
        ZyGeTol tol;
        tol.pointTol *= std::fmin(1.0, pl.scale);
        const SearchResult run = swapped ? intersect(*b, *a, ZyGeVector3d::kZAxis, tol)
                                         : intersect(*a, *b, ZyGeVector3d::kZAxis, tol);
        ASSERT_EQ(run.hits.size(), 1u);
        const Hit& h = run.hits[0];
        const double pA = swapped ? h.p2 : h.p1;
        const double pB = swapped ? h.p1 : h.p2;
        EXPECT_NEAR(pA, tc.pA, 1e-4);
        EXPECT_NEAR(pB, tc.pB, 1e-4);
        EXPECT_EQ(swapped ? h.c2 : h.c1, tc.configA);
        EXPECT_EQ(swapped ? h.c1 : h.c2, tc.configB);
        const ZyGeImpCurve3d& c1 = swapped ? *b : *a;
        const ZyGeImpCurve3d& c2 = swapped ? *a : *b;
        EXPECT_LT(c1.evalPoint(h.p1).distanceTo(c2.evalPoint(h.p2)), 1e-9 * pl.scale + 1e-9);
      }
    }
  }
}

// A wave crossing a line a thousand times at a steep angle, under a point
// tolerance of 1e-6: the reach at which two points may be one tangential
// contact (100 sqrt(tol size)) then holds a hundred crossings about each.
// Would catch: the contact test run on every such pair of points (some
// hundred thousand, each evaluating both curves), where no point is
// tangential and a test of each point's own tangents settles it.
long gWaveEvaluations = 0;
void steepWave(double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
  ++gWaveEvaluations;
  const double w = 1000.0 * kPi, a = 1e-3;
  const double s = std::sin(w * t + 0.3), c = std::cos(w * t + 0.3);
  p.set(t, a * s, 0.0);
  d[1].set(1.0, a * w * c, 0.0);
  d[2].set(0.0, -a * w * w * s, 0.0);
  d[3].set(0.0, -a * w * w * w * c, 0.0);
}

TEST(CurveIntDriver, ManyCrossingsWithinContactReachStayLinear) {
  TestFnCurve wave(steepWave, 0.0, 1.0);
  ZyGeImpLinearEnt3d line(ZyGePoint3d(-1, 0, 0), ZyGePoint3d(2, 0, 0), true, true);
  ZyGeTol tol;
  tol.pointTol = 1e-6;
  ZyGeCurveIntData data;
  gWaveEvaluations = 0;
  static_cast<void>(ZyGeCurveIntersection::intersect3d(
      wave, line, intervalOf(wave), intervalOf(line), ZyGeVector3d::kZAxis, data, tol));
  EXPECT_FALSE(data.isUnresolved());
  // Crossings where 1000 pi t + 0.3 = k pi, k = 1 .. 1000, each once.
  ASSERT_EQ(data.numIntPoints(), 1000);
  std::vector<double> at;
  for (int i = 0; i < data.numIntPoints(); ++i) {
    double p1 = 0.0, p2 = 0.0;
    data.getIntParams(i, p1, p2);
    at.push_back(p1);
  }
  std::sort(at.begin(), at.end());
  // Within the point tolerance: the wave crosses at a slope above 3.
  for (int k = 1; k <= 1000; ++k) EXPECT_NEAR(at[k - 1], (k * kPi - 0.3) / (1000.0 * kPi), 1e-6);
  // The search itself evaluates the wave some 25,000 times; testing the
  // pairs took another 190,000.
  EXPECT_LT(gWaveEvaluations, 60000);
}

// Steep waves (0.1 sin(w pi t + phase)) across a line, in both argument
// orders: every crossing, each once, on both curves. With phase 0 every
// sample the engine takes first lies on the line. Would catch: a curve
// taken for straight because its samples are collinear (its tangents are
// not), a box fitted flat to such samples, and a piece whose tangent cone
// folded (tangents nearly opposite) solved from its ends only, as if it
// crossed at most once (half the crossings of the 1000-wave were lost).
TEST(CurveIntDriver, SteepWavesAcrossALineGiveEveryCrossing) {
  struct Case {
    double w, phase;
    int crossings;
  };
  const Case cases[] = {
      {8, 0.0, 9}, {8, 0.3, 8}, {64, 0.0, 65}, {1000, 0.0, 1001}, {1000, 0.3, 1000}};
  for (const Case& c : cases) {
    const double w = c.w * kPi, phase = c.phase;
    TestFnCurve wave(
        [w, phase](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
          const double a = 0.1, s = std::sin(w * t + phase), co = std::cos(w * t + phase);
          p.set(t, a * s, 0.0);
          d[1].set(1.0, a * w * co, 0.0);
          d[2].set(0.0, -a * w * w * s, 0.0);
          d[3].set(0.0, -a * w * w * w * co, 0.0);
        },
        0.0, 1.0);
    ZyGeImpLinearEnt3d line(ZyGePoint3d(-2, 0, 0), ZyGePoint3d(3, 0, 0), true, true);
    for (bool waveFirst : {true, false}) {
      SCOPED_TRACE("w " + std::to_string(c.w) + " phase " + std::to_string(c.phase) +
                   (waveFirst ? ", wave first" : ", line first"));
      const SearchResult run = waveFirst ? intersect(wave, line, ZyGeVector3d::kZAxis)
                                         : intersect(line, wave, ZyGeVector3d::kZAxis);
      ASSERT_EQ(static_cast<int>(run.hits.size()), c.crossings);
      std::vector<int> seen(c.crossings + 1, 0);
      for (const Hit& h : run.hits) {
        const double tw = waveFirst ? h.p1 : h.p2;
        const double tl = waveFirst ? h.p2 : h.p1;
        EXPECT_LT(wave.evalPoint(tw).distanceTo(line.evalPoint(tl)), 1e-9);
        // Crossing k lies where w t + phase = k pi.
        const long k = std::lround((w * tw + phase) / kPi);
        const int slot = static_cast<int>(k) - (c.phase > 0.0 ? 1 : 0);
        if (slot >= 0 && slot <= c.crossings) ++seen[slot];
      }
      for (int k = 0; k < c.crossings; ++k) EXPECT_EQ(seen[k], 1) << k;
    }
  }
}

// ---- Disjoint pairs ----------------------------------------------------------------

TEST(CurveIntDriver, DisjointPairsGiveNothing) {
  struct Pair {
    std::function<CurvePtr()> a, b;
  } pairs[] = {
      {make2d<TestParabola>(), line2d(ZyGePoint3d(0, -1, 0), ZyGeVector3d(1, 0, 0))},
      {make2d<TestParabola>(), make2d<TestCircle>([](TestCircle& c) {
         c.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(10, 10, 0)));
       })},
      // Concentric circles.
      {make2d<TestCircle>(),
       make2d<TestCircle>([](TestCircle& c) { c.transformBy(ZyGeMatrix3d::scaling(0.5)); })},
      // The figure-eight inside a large circle.
      {make2d<TestFigureEight>(),
       make2d<TestCircle>([](TestCircle& c) { c.transformBy(ZyGeMatrix3d::scaling(3.0)); })},
  };
  for (const Pair& p : pairs) {
    CurvePtr a = p.a();
    CurvePtr b = p.b();
    ZyGeCurveIntData data;
    data.addIntPoint(ZyGePoint3d(1, 2, 3), 1.0, 2.0, 4, 8, 1e-10);  // emptied by the run
    EXPECT_FALSE(ZyGeCurveIntersection::intersect3d(*a, *b, intervalOf(*a), intervalOf(*b),
                                                    ZyGeVector3d::kZAxis, data, ZyGeTol()));
    EXPECT_EQ(data.numIntPoints(), 0);
    EXPECT_FALSE(intersect(*b, *a, ZyGeVector3d::kZAxis).result);
  }
}

// ---- Curves in 3D --------------------------------------------------------------------

// A helix against lines and a parabola it pierces: not in one plane, so the
// search runs in 3D and every configuration is "not classified".
TEST(CurveIntDriver, NonCoplanarCrossingsAreFoundInThreeDimensions) {
  struct Case3 {
    const char* name;
    std::function<CurvePtr()> makeB;
    std::vector<double> helixParams;
    std::function<double(double)> paramOnB;  // of the helix parameter
  } cases[] = {
      // The vertical line x = 1, y = 0 meets the helix once per turn.
      {"vertical line",
       [] { return CurvePtr(new TestLine(ZyGePoint3d(1, 0, -5), ZyGeVector3d(0, 0, 1))); },
       {0.0, kTwoPi, 2 * kTwoPi},
       [](double t) { return t / kTwoPi + 5.0; }},
      // The X axis meets it at t = 0 only.
      {"x axis",
       [] { return CurvePtr(new TestLine(ZyGePoint3d(-4, 0, 0), ZyGeVector3d(2, 0, 0))); },
       {0.0},
       [](double) { return 2.5; }},
      // (s, 0, s^2 / 2) meets it at t = pi, s = -1.
      {"parabola in xz",
       [] {
         auto p = std::make_unique<TestParabola>();
         ZyGeMatrix3d m;
         m.entry[1][1] = 0.0;
         m.entry[2][1] = 0.5;
         m.entry[2][2] = 0.0;
         p->transformBy(m);
         return CurvePtr(p.release());
       },
       {kPi},
       [](double) { return -1.0; }},
  };
  const ZyGeMatrix3d tilt = ZyGeMatrix3d::rotation(0.9, ZyGeVector3d(1, -2, 0.5));
  const Placement placements[] = {
      {"as is", ZyGeMatrix3d::kIdentity, 1.0},
      {"moved", ZyGeMatrix3d::translation(ZyGeVector3d(5, -7, 11)) * tilt, 1.0},
      {"scaled", ZyGeMatrix3d::scaling(40.0) * tilt, 40.0}};
  for (const Case3& cs : cases) {
    for (const Placement& pl : placements) {
      for (bool swapped : {false, true}) {
        SCOPED_TRACE(std::string(cs.name) + ", " + pl.name + (swapped ? ", swapped" : ""));
        TestHelix helix;
        CurvePtr b = cs.makeB();
        helix.transformBy(pl.m);
        b->transformBy(pl.m);
        const SearchResult run = swapped ? intersect(*b, helix, ZyGeVector3d::kZAxis)
                                         : intersect(helix, *b, ZyGeVector3d::kZAxis);
        ASSERT_EQ(run.hits.size(), cs.helixParams.size());
        EXPECT_TRUE(run.result);
        for (double t : cs.helixParams) {
          int found = 0;
          for (const Hit& h : run.hits) {
            const double ph = swapped ? h.p2 : h.p1;
            const double pb = swapped ? h.p1 : h.p2;
            if (std::fabs(ph - t) < 1e-7) {
              ++found;
              EXPECT_NEAR(pb, cs.paramOnB(t), 1e-7);
              EXPECT_EQ(h.c1, ZyGe::kXNotClassified);
              EXPECT_EQ(h.c2, ZyGe::kXNotClassified);
              const ZyGeImpCurve3d& c1 = swapped ? *b : static_cast<ZyGeImpCurve3d&>(helix);
              const ZyGeImpCurve3d& c2 = swapped ? static_cast<ZyGeImpCurve3d&>(helix) : *b;
              EXPECT_LT(c1.evalPoint(h.p1).distanceTo(c2.evalPoint(h.p2)), 4e-10 * pl.scale);
            }
          }
          EXPECT_EQ(found, 1) << t;
        }
      }
    }
  }
}

TEST(CurveIntDriver, SkewPairsInThreeDimensionsGiveNothing) {
  TestHelix helix;
  TestLine inside(ZyGePoint3d(0.5, 0, 0), ZyGeVector3d(0, 0, 1));
  TestLine outside(ZyGePoint3d(1.0 + 1e-6, 0, 0), ZyGeVector3d(0, 0, 1));
  EXPECT_TRUE(intersect(helix, inside, ZyGeVector3d::kZAxis).hits.empty());
  EXPECT_TRUE(intersect(helix, outside, ZyGeVector3d::kZAxis).hits.empty());
  EXPECT_FALSE(intersect(outside, helix, ZyGeVector3d::kZAxis).result);
}

// A planar pair in a tilted plane (the curves report their plane) is worked
// in the 2D frame of that plane and classified against the normal carried
// along: the same answers as in the XY plane.
TEST(CurveIntDriver, CoplanarPairInATiltedPlaneIsClassified) {
  const ZyGeMatrix3d tilt = ZyGeMatrix3d::translation(ZyGeVector3d(2, -3, 4)) *
                            ZyGeMatrix3d::rotation(1.1, ZyGeVector3d(0.3, 1, -0.4));
  const ZyGeVector3d up = tilt * ZyGeVector3d::kZAxis;
  WithPlane<TestParabola> parabola;
  WithPlane<TestCircle> circle;
  TestLine line(ZyGePoint3d(-3, 1, 0), ZyGeVector3d(1, 0, 0));
  parabola.transformBy(tilt);
  circle.transformBy(tilt);
  line.transformBy(tilt);
  const std::vector<Expected> withCircle =
      expectedCrossings(*make2d<TestParabola>()(), circleRef(ZyGePoint3d::kOrigin, 1.0));
  const std::vector<Expected> withLine = expectedCrossings(
      *make2d<TestParabola>()(), lineRef(ZyGePoint3d(-3, 1, 0), ZyGeVector3d(1, 0, 0)));
  checkRun(intersect(parabola, circle, up), withCircle, parabola, circle, true, 1.0, "circle");
  checkRun(intersect(circle, parabola, up), withCircle, circle, parabola, false, 1.0,
           "circle swapped");
  checkRun(intersect(parabola, line, up), withLine, parabola, line, true, 1.0, "line");
  checkRun(intersect(line, parabola, up), withLine, line, parabola, false, 1.0, "line swapped");
  // Seen from the other side every side swaps.
  const SearchResult down = intersect(parabola, circle, -up);
  ASSERT_EQ(down.hits.size(), 2u);
  for (const Hit& h : down.hits) {
    const Expected& e = std::fabs(withCircle[0].pA - h.p1) < 1e-7 ? withCircle[0] : withCircle[1];
    EXPECT_EQ(h.c1, flipped(e.configA));
  }
}

// ---- The search's rules ------------------------------------------------------------

// The duplicate rule: an equal point whose two parameters both lie within
// 1e-6 of a stored intersection, in the record's current order.
TEST(CurveIntDriver, DuplicateRuleNeedsEqualPointAndBothParameters) {
  ZyGeCurveIntData data;
  const ZyGePoint3d p(1, 2, 3);
  data.addIntPoint(p, 0.5, 2.0, 4, 8, 1e-10);
  const ZyGeTol tol;
  EXPECT_TRUE(ZyGeCurveIntersection::duplicateIntPoint(p, 0.5 + 9e-7, 2.0 - 9e-7, data, tol));
  EXPECT_FALSE(ZyGeCurveIntersection::duplicateIntPoint(p, 0.5 + 2e-6, 2.0, data, tol));
  EXPECT_FALSE(ZyGeCurveIntersection::duplicateIntPoint(p, 0.5, 2.0 + 2e-6, data, tol));
  EXPECT_FALSE(
      ZyGeCurveIntersection::duplicateIntPoint(ZyGePoint3d(1, 2, 3.001), 0.5, 2.0, data, tol));
  data.reverseOrder();  // now read as (2.0, 0.5)
  EXPECT_FALSE(ZyGeCurveIntersection::duplicateIntPoint(p, 0.5, 2.0, data, tol));
  EXPECT_TRUE(ZyGeCurveIntersection::duplicateIntPoint(p, 2.0, 0.5, data, tol));
}

// The record keeps its order-reversed flag through the run and the results
// come out in the caller's order under it.
TEST(CurveIntDriver, OrderReversedRecordReadsInItsOwnOrder) {
  CurvePtr a = make2d<TestParabola>()();
  CurvePtr b = line2d(ZyGePoint3d(-3, 1, 0), ZyGeVector3d(1, 0, 0))();
  ZyGeCurveIntData data;
  data.reverseOrder();
  ASSERT_TRUE(ZyGeCurveIntersection::intersect3d(*a, *b, intervalOf(*a), intervalOf(*b),
                                                 ZyGeVector3d::kZAxis, data, ZyGeTol()));
  EXPECT_TRUE(data.orderReversed());
  ASSERT_EQ(data.numIntPoints(), 2);
  for (int i = 0; i < 2; ++i) {
    double q1 = 0.0, q2 = 0.0;
    data.getIntParams(i, q1, q2);
    EXPECT_NEAR(std::fabs(q1), 1.0, 1e-9);  // still curve 1's parameter first
    EXPECT_NEAR(q2, q1 + 3.0, 1e-9);
  }
}

// A caller range shorter than 1e-20 yields nothing; sub-ranges restrict the
// crossings to them; so does the range of a straight partner.
TEST(CurveIntDriver, CallerRangesRestrictTheSearch) {
  CurvePtr a = make2d<TestFigureEight>()();
  CurvePtr b = line2d(ZyGePoint3d(0.5, -2, 0), ZyGeVector3d(0, 1, 0))();
  ZyGeCurveIntData data;
  const ZyGeImpInterval tiny(1.0, 1.0 + 1e-21, 1e-30);
  EXPECT_FALSE(ZyGeCurveIntersection::intersect3d(*a, *b, tiny, intervalOf(*b),
                                                  ZyGeVector3d::kZAxis, data, ZyGeTol()));
  EXPECT_EQ(data.numIntPoints(), 0);
  // First half of the figure-eight: the crossings at pi/12 and 5pi/12.
  EXPECT_TRUE(ZyGeCurveIntersection::intersect3d(*a, *b, ZyGeImpInterval(0.0, kPi, 1e-12),
                                                 intervalOf(*b), ZyGeVector3d::kZAxis, data,
                                                 ZyGeTol()));
  ASSERT_EQ(data.numIntPoints(), 2);
  // The line's part y in [-2, 0] (parameters 0..2): the lower lobe only.
  EXPECT_TRUE(ZyGeCurveIntersection::intersect3d(*a, *b, intervalOf(*a),
                                                 ZyGeImpInterval(0.0, 2.0, 1e-12),
                                                 ZyGeVector3d::kZAxis, data, ZyGeTol()));
  ASSERT_EQ(data.numIntPoints(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_LT(data.intPnt(i).y, 0.0);
  // Ranges with non-finite bounds give nothing at once.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(ZyGeCurveIntersection::intersect3d(*a, *b, ZyGeImpInterval(0.0, inf, 1e-12),
                                                  intervalOf(*b), ZyGeVector3d::kZAxis, data,
                                                  ZyGeTol()));
}

// Straight partners of every extent: unbounded, a ray, and a segment whose
// range spans two million parameter units. Searched as the whole segment,
// a unit in the last place of the segment parameter would be worth some
// 1e-10 of distance, and crossings would be accepted or missed at the
// default tolerance by rounding alone.
TEST(CurveIntDriver, LongStraightPartnersKeepFullPrecision) {
  struct Partner {
    const char* name;
    bool below, above;
    double lo, hi;
  } partners[] = {{"line", false, false, 0, 0},
                  {"ray", true, false, -5.0, 0},
                  {"long segment", true, true, -1e6, 1e6}};
  for (bool planar : {true, false}) {
    for (const Partner& pt : partners) {
      SCOPED_TRACE(std::string(pt.name) + (planar ? ", planar" : ", 3D"));
      TestParabola parabola;
      TestLine line(ZyGePoint3d(0.25, 1.0, 0.0), ZyGeVector3d(0.5, 0.0, 0.0));
      if (pt.below && pt.above) {
        ASSERT_TRUE(line.setInterval(ZyGeImpInterval(pt.lo, pt.hi, 1e-12), false));
      } else if (pt.below) {
        ASSERT_TRUE(line.setInterval(ZyGeImpInterval(true, pt.lo, 1e-12), false));
      }
      if (planar) {
        as2d(parabola);
        as2d(line);
      }
      for (bool swapped : {false, true}) {
        const SearchResult run = swapped ? intersect(line, parabola, ZyGeVector3d::kZAxis)
                                         : intersect(parabola, line, ZyGeVector3d::kZAxis);
        ASSERT_EQ(run.hits.size(), 2u) << swapped;
        for (const Hit& h : run.hits) {
          const double t = swapped ? h.p2 : h.p1;
          const double s = swapped ? h.p1 : h.p2;
          EXPECT_NEAR(std::fabs(t), 1.0, 1e-9);
          EXPECT_NEAR(s, (t - 0.25) / 0.5, 1e-9);
        }
      }
    }
  }
}

// Absurd parameter ranges end without a hang or a stack overflow: the
// search stops at its depth cap or where halving no longer moves the
// midpoint (a line spanning 1e50 in both directions), or finds no finite
// box at all (a parabola whose points overflow), and whatever it reports is
// a real crossing.
TEST(CurveIntDriver, AbsurdRangesEndWithoutHang) {
  TestLine line(ZyGePoint3d(-3, 1, 0), ZyGeVector3d(1e-150, 0, 0));
  TestParabola parabola;
  TestCircle circle;
  const ZyGeImpInterval wide(-1e200, 1e200, 1e-12);
  ZyGeCurveIntData data;
  static_cast<void>(ZyGeCurveIntersection::intersect3d(line, parabola, wide, intervalOf(parabola),
                                                       ZyGeVector3d::kZAxis, data, ZyGeTol()));
  for (int i = 0; i < data.numIntPoints(); ++i) {
    double p1 = 0.0, p2 = 0.0;
    data.getIntParams(i, p1, p2);
    EXPECT_LT(line.evalPoint(p1).distanceTo(parabola.evalPoint(p2)), 1e-9);
  }
  EXPECT_FALSE(ZyGeCurveIntersection::intersect3d(parabola, circle, wide, intervalOf(circle),
                                                  ZyGeVector3d::kZAxis, data, ZyGeTol()));
  EXPECT_FALSE(ZyGeCurveIntersection::intersect3d(circle, parabola, intervalOf(circle), wide,
                                                  ZyGeVector3d::kZAxis, data, ZyGeTol()));
}

// ---- User break ----------------------------------------------------------------------

int gBreakCalls = 0;
int gBreakAt = 0;
bool countingBreak() { return ++gBreakCalls >= gBreakAt && gBreakAt > 0; }
bool neverBreak() {
  ++gBreakCalls;
  return false;
}

class BreakScope {
 public:
  explicit BreakScope(bool (*f)()) : m_saved(ZyGeUtil::gBreakFunc) { ZyGeUtil::gBreakFunc = f; }
  ~BreakScope() { ZyGeUtil::gBreakFunc = m_saved; }

 private:
  bool (*m_saved)();
};

// A break late in the search, after crossings were found, still leaves the
// record empty and the result false; both search forms poll it. A break
// function that says "stop" only once must not let later candidates in.
TEST(CurveIntDriver, UserBreakLeavesTheRecordEmpty) {
  struct Pair {
    CurvePtr a, b;
  };
  std::vector<Pair> pairs;
  pairs.push_back({make2d<TestFigureEight>()(), make2d<TestCircle>([](TestCircle& c) {
                     c.transformBy(circleFrame(ZyGePoint3d::kOrigin, 0.5));
                   })()});
  pairs.push_back(
      {make2d<TestFigureEight>()(), line2d(ZyGePoint3d(0.5, -2, 0), ZyGeVector3d(0, 1, 0))()});
  for (Pair& p : pairs) {
    int total = 0;
    {
      BreakScope scope(&neverBreak);
      gBreakCalls = 0;
      ASSERT_EQ(intersect(*p.a, *p.b, ZyGeVector3d::kZAxis).hits.size(), 4u);
      total = gBreakCalls;
    }
    ASSERT_GT(total, 4);
    for (int at : {1, total / 2, total - 1, total}) {
      BreakScope scope(&countingBreak);
      gBreakCalls = 0;
      gBreakAt = at;
      ZyGeCurveIntData data;
      data.addIntPoint(ZyGePoint3d::kOrigin, 0, 0, 1, 1, 1e-10);
      EXPECT_FALSE(ZyGeCurveIntersection::intersect3d(
          *p.a, *p.b, intervalOf(*p.a), intervalOf(*p.b), ZyGeVector3d::kZAxis, data, ZyGeTol()))
          << at;
      EXPECT_EQ(data.numIntPoints(), 0) << at;
      // The search stops at the break: no further poll.
      EXPECT_EQ(gBreakCalls, at);
    }
    gBreakAt = 0;
  }
}

// ---- Degenerate curves -----------------------------------------------------------------

// NaN everywhere or on part of the range: no made-up crossing and no hang;
// whatever is reported lies on both curves.
TEST(CurveIntDriver, NaNCurvesGiveNoCrossingAndNoHang) {
  TestNaNCurve nan;
  TestPartNaN part;
  TestParabola parabola;
  TestLine line(ZyGePoint3d(-3, 1, 0), ZyGeVector3d(1, 0, 0));
  TestCircle circle;
  const ZyGeImpCurve3d* curves[] = {&nan, &part};
  const ZyGeImpCurve3d* partners[] = {&parabola, &line, &circle};
  for (const ZyGeImpCurve3d* c : curves) {
    for (const ZyGeImpCurve3d* q : partners) {
      for (bool swapped : {false, true}) {
        const ZyGeImpCurve3d& c1 = swapped ? *q : *c;
        const ZyGeImpCurve3d& c2 = swapped ? *c : *q;
        const SearchResult run = intersect(c1, c2, ZyGeVector3d::kZAxis);
        for (const Hit& h : run.hits) {
          const ZyGePoint3d q1 = c1.evalPoint(h.p1);
          const ZyGePoint3d q2 = c2.evalPoint(h.p2);
          EXPECT_TRUE(std::isfinite(q1.x) && std::isfinite(q2.x));
          EXPECT_LT(q1.distanceTo(q2), 1e-9);
        }
        if (c == &nan) {
          EXPECT_TRUE(run.hits.empty());
        }
      }
    }
  }
}

// A curve degenerate to a point and a cusp: the point curve is below the
// tolerance and gives nothing; the cusp's crossings with a line are found.
TEST(CurveIntDriver, CuspAndPointCurves) {
  TestCuspCubic cusp;  // (t^3, t^2): meets y = 0.25 at t = +-0.5
  as2d(cusp);
  CurvePtr line = line2d(ZyGePoint3d(-1, 0.25, 0), ZyGeVector3d(1, 0, 0))();
  const SearchResult run = intersect(cusp, *line, ZyGeVector3d::kZAxis);
  ASSERT_EQ(run.hits.size(), 2u);
  for (const Hit& h : run.hits) {
    EXPECT_NEAR(std::fabs(h.p1), 0.5, 1e-9);
    EXPECT_NEAR(h.p2, 1.0 + h.p1 * h.p1 * h.p1, 1e-9);
  }
  TestParabola point;
  ZyGeMatrix3d squash;
  for (int i = 0; i < 3; ++i) squash.entry[i][i] = 0.0;
  point.transformBy(squash);
  EXPECT_TRUE(intersect(point, *line, ZyGeVector3d::kZAxis).hits.empty());
}

}  // namespace

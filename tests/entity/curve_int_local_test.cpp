// Local solvers of the intersection engine: transversal and tangential
// Newton iterations, their stall and fallback rules, segment mode, and the
// distance function of the fallback minimisation. Crossings are checked
// against closed forms and by evaluating both curves at the answer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "nm_vector.h"
#include "support/test_curves.h"
#include "support/test_curves_more.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"

namespace {

constexpr double kPi = 3.141592653589793;
using CI = ZyGeCurveIntersection;

NmVector pair(double a, double b) {
  NmVector x(2);
  x[0] = a;
  x[1] = b;
  return x;
}

NmVector vec(double a, double b, double c = 0.0, int dim = 2) {
  NmVector v(dim);
  v[0] = a;
  v[1] = b;
  if (dim > 2) v[2] = c;
  return v;
}

ZyGePoint3d pointOf(const ZyGeImpCurve3d& c, double t) {
  ZyGeImpPointOnCurve3d cursor(c, t, false);
  return cursor.point();
}

enum class Solver { kTrans, kTan };

// Runs a solver on two curves with unlinked cursors and fresh ranges.
bool run(Solver which, const ZyGeImpCurve3d& c1, const ZyGeImpCurve3d& c2, int dim,
         const ZyGeImpInterval& r1, const ZyGeImpInterval& r2, NmVector& x, double tol) {
  ZyGeImpPointOnCurve3d k1(c1, false), k2(c2, false);
  const NmVector none(dim);
  if (which == Solver::kTrans) return CI::transXing(k1, k2, dim, false, none, none, r1, r2, x, tol);
  return CI::tanXing(k1, k2, dim, false, none, none, r1, r2, x, tol);
}

bool runSegment(Solver which, const ZyGeImpCurve3d& c1, int dim, const NmVector& A,
                const NmVector& B, const ZyGeImpInterval& r1, const ZyGeImpInterval& r2,
                NmVector& x, double tol) {
  ZyGeImpPointOnCurve3d k1(c1, false), placeholder;
  if (which == Solver::kTrans) {
    return CI::transXing(k1, placeholder, dim, true, A, B, r1, r2, x, tol);
  }
  return CI::tanXing(k1, placeholder, dim, true, A, B, r1, r2, x, tol);
}

// Placements of whole tables: the parameters of a crossing do not change,
// its point moves with the curves and the tolerance scales with the size.
struct Placement {
  const char* name;
  ZyGeMatrix3d m;
  double scale;
};

// In-plane placements keep planar curves parallel to XY (for dimension 2);
// the last one tilts the plane and is for dimension 3 only.
std::vector<Placement> placements(bool allowTilt) {
  std::vector<Placement> out;
  out.push_back({"identity", ZyGeMatrix3d(), 1.0});
  out.push_back({"rotated, scaled 1000, translated",
                 ZyGeMatrix3d::translation(ZyGeVector3d(1e3, -2e3, 5e2)) *
                     ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(0, 0, 1)) *
                     ZyGeMatrix3d::scaling(1000.0),
                 1000.0});
  out.push_back({"rotated, scaled 0.01, translated",
                 ZyGeMatrix3d::translation(ZyGeVector3d(0.5, -0.25, 0.125)) *
                     ZyGeMatrix3d::rotation(-0.4, ZyGeVector3d(0, 0, 1)) *
                     ZyGeMatrix3d::scaling(0.01),
                 0.01});
  if (allowTilt) {
    out.push_back({"tilted, scaled 20, translated",
                   ZyGeMatrix3d::translation(ZyGeVector3d(-30, 40, 7)) *
                       ZyGeMatrix3d::rotation(1.1, ZyGeVector3d(1, 2, 3).normal()) *
                       ZyGeMatrix3d::scaling(20.0),
                   20.0});
  }
  return out;
}

// A crossing with its closed form: curve parameters and the common point
// before placement.
struct Crossing {
  const char* name;
  TestFnCurve c1;
  TestFnCurve c2;
  int dim;
  double t1, t2;  // exact parameters
  ZyGePoint3d p;  // exact point
  double s1, s2;  // start
};

std::vector<Crossing> transversalTable() {
  const double r3 = std::sqrt(3.0);
  std::vector<Crossing> t;
  t.push_back({"line x line", makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), -5, 5),
               makeTestLine(ZyGePoint3d(3, -2, 0), ZyGeVector3d(0, 1, 0), -5, 5), 2, 3.0, 2.0,
               ZyGePoint3d(3, 0, 0), 2.5, 1.5});
  t.push_back({"line x circle", makeTestLine(ZyGePoint3d(-2, 0.5, 0), ZyGeVector3d(1, 0, 0), 0, 4),
               makeTestCircle(ZyGePoint3d(0, 0, 0), 1.0), 2, 2.0 + r3 / 2, kPi / 6,
               ZyGePoint3d(r3 / 2, 0.5, 0), 2.7, 0.4});
  t.push_back({"circle x circle", makeTestCircle(ZyGePoint3d(0, 0, 0), 1.0),
               makeTestCircle(ZyGePoint3d(1, 0, 0), 1.0), 2, kPi / 3, 2 * kPi / 3,
               ZyGePoint3d(0.5, r3 / 2, 0), 1.0, 2.0});
  // A line at parameter speed 1e-3 against a circle of radius 50: the line
  // x = 30 meets it at (30, 40), at angle atan2(40, 30).
  t.push_back({"slow line x large circle",
               makeTestLine(ZyGePoint3d(30, 0, 0), ZyGeVector3d(0, 1e-3, 0), 0, 1e5),
               makeTestCircle(ZyGePoint3d(0, 0, 0), 50.0), 2, 40000.0, std::atan2(40.0, 30.0),
               ZyGePoint3d(30, 40, 0), 38000.0, 0.8});
  t.push_back({"3D lines", makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 1, 1), -2, 2),
               makeTestLine(ZyGePoint3d(1, 1, 0), ZyGeVector3d(0, 0, 1), -2, 2), 3, 1.0, 1.0,
               ZyGePoint3d(1, 1, 1), 0.7, 1.4});
  t.push_back({"3D circle x line",
               makeTestCircle(ZyGePoint3d(0, 0, 0), 2.0, ZyGeVector3d(1, 0, 0),
                              ZyGeVector3d(0, 0, 1), -kPi, kPi),
               makeTestLine(ZyGePoint3d(2, -1, 0), ZyGeVector3d(0, 1, 0), -3, 3), 3, 0.0, 1.0,
               ZyGePoint3d(2, 0, 0), 0.2, 0.8});
  return t;
}

// From a start near a transversal crossing both solvers converge to it:
// parameters match the closed form, and the point at the answer lies on
// both curves. Catches a wrong Jacobian sign, a step applied with the wrong
// sign, and acceptance on the parameter step instead of the gap.
TEST(CurveIntLocal, TransversalTable) {
  for (const Crossing& c0 : transversalTable()) {
    for (const Placement& pl : placements(c0.dim == 3)) {
      for (Solver s : {Solver::kTrans, Solver::kTan}) {
        SCOPED_TRACE(std::string(c0.name) + ", " + pl.name +
                     (s == Solver::kTrans ? ", transXing" : ", tanXing"));
        TestFnCurve c1 = c0.c1, c2 = c0.c2;
        c1.transformBy(pl.m);
        c2.transformBy(pl.m);
        ZyGeImpInterval r1, r2;
        c1.getInterval(r1, false, false);
        c2.getInterval(r2, false, false);
        const double tol = 1e-10 * pl.scale;
        NmVector x = pair(c0.s1, c0.s2);
        ASSERT_TRUE(run(s, c1, c2, c0.dim, r1, r2, x, tol));
        EXPECT_NEAR(x[0], c0.t1, 1e-6 * std::fmax(1.0, std::fabs(c0.t1)));
        EXPECT_NEAR(x[1], c0.t2, 1e-6);
        const ZyGePoint3d p1 = pointOf(c1, x[0]), p2 = pointOf(c2, x[1]);
        EXPECT_LT(p1.distanceTo(p2), 2 * tol);
        EXPECT_LT(p1.distanceTo(pl.m * c0.p), 1e-6 * pl.scale);
      }
    }
  }
}

// Two straight pieces: one Newton step lands on the crossing and the next
// evaluation accepts it, so each curve is evaluated exactly twice.
TEST(CurveIntLocal, StraightPiecesTakeOneStep) {
  TestFnCurve a = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(2, 1, 0), -5, 5);
  TestFnCurve b = makeTestLine(ZyGePoint3d(4, 0, 0), ZyGeVector3d(-1, 1, 0), -5, 5);
  // (2t, t) = (4 - s, s): t = s = 4/3.
  ZyGeImpInterval r1(-5.0, 5.0, 1e-12), r2(-5.0, 5.0, 1e-12);
  NmVector x = pair(0.0, 3.0);
  ASSERT_TRUE(run(Solver::kTrans, a, b, 2, r1, r2, x, 1e-10));
  EXPECT_NEAR(x[0], 4.0 / 3.0, 1e-14);
  EXPECT_NEAR(x[1], 4.0 / 3.0, 1e-14);
  EXPECT_EQ(a.evaluations, 2);
  EXPECT_EQ(b.evaluations, 2);
}

// The library's own line entity as curve 2.
TEST(CurveIntLocal, LibraryLineAsPartner) {
  TestFnCurve circle = makeTestCircle(ZyGePoint3d(0, 0, 0), 2.0);
  ZyGeImpLinearEnt3d line(ZyGePoint3d(0, 1, 0), ZyGeVector3d(1, 0, 0), false, false);
  ZyGeImpInterval r1(0.0, 2 * kPi, 1e-12), r2(-10.0, 10.0, 1e-12);
  NmVector x = pair(0.6, 1.5);
  ASSERT_TRUE(run(Solver::kTrans, circle, line, 2, r1, r2, x, 1e-10));
  EXPECT_NEAR(x[0], kPi / 6, 1e-9);  // (2 cos t, 2 sin t) at y = 1
  EXPECT_NEAR(x[1], std::sqrt(3.0), 1e-9);
}

// Tangent contacts: a circle on a line and a circle inside another. Mode 1
// meets them only linearly and stops within 2 tol of both curves; the
// mode-2 refinement of tanXing lands on the contact itself. Catches a
// tangential system without the speed ratio (it would not converge for
// curves of different speeds) and a refinement that replaces the answer
// even when it fails.
TEST(CurveIntLocal, TangentialContacts) {
  struct Contact {
    const char* name;
    TestFnCurve c1, c2;
    double t1, t2, s1, s2;
  };
  std::vector<Contact> table;
  table.push_back({"circle on line", makeTestCircle(ZyGePoint3d(0, 0, 0), 1.0),
                   makeTestLine(ZyGePoint3d(-1, 1, 0), ZyGeVector3d(3, 0, 0), -1, 1), kPi / 2,
                   1.0 / 3.0, kPi / 2 + 0.2, 0.6});
  table.push_back({"circle in circle",
                   makeTestCircle(ZyGePoint3d(0, 0, 0), 2.0, ZyGeVector3d(1, 0, 0),
                                  ZyGeVector3d(0, 1, 0), -kPi, kPi),
                   makeTestCircle(ZyGePoint3d(1, 0, 0), 1.0, ZyGeVector3d(1, 0, 0),
                                  ZyGeVector3d(0, 1, 0), -kPi, kPi),
                   0.0, 0.0, 0.15, -0.2});
  table.push_back({"parabola on tangent", makeTestCubicGraph(0, 1, 0, 0, -2, 2),
                   makeTestLine(ZyGePoint3d(1, 1, 0), ZyGeVector3d(0.5, 1, 0), -2, 2), 1.0, 0.0,
                   1.3, 0.4});
  for (const Contact& c0 : table) {
    for (const Placement& pl : placements(false)) {
      SCOPED_TRACE(std::string(c0.name) + ", " + pl.name);
      TestFnCurve c1 = c0.c1, c2 = c0.c2;
      c1.transformBy(pl.m);
      c2.transformBy(pl.m);
      ZyGeImpInterval r1, r2;
      c1.getInterval(r1, false, false);
      c2.getInterval(r2, false, false);
      const double tol = 1e-10 * pl.scale;

      NmVector xt = pair(c0.s1, c0.s2);
      ASSERT_TRUE(run(Solver::kTrans, c1, c2, 2, r1, r2, xt, tol));
      EXPECT_LT(pointOf(c1, xt[0]).distanceTo(pointOf(c2, xt[1])), 2 * tol);
      EXPECT_LE(c1.evaluations, 66);
      EXPECT_NEAR(xt[0], c0.t1, 1e-4);  // a double root: only sqrt(tol) close

      c1.evaluations = 0;
      NmVector x = pair(c0.s1, c0.s2);
      ASSERT_TRUE(run(Solver::kTan, c1, c2, 2, r1, r2, x, tol));
      EXPECT_LE(c1.evaluations, 2 * 66);
      EXPECT_LT(pointOf(c1, x[0]).distanceTo(pointOf(c2, x[1])), 2 * tol);
      EXPECT_NEAR(x[0], c0.t1, 1e-8);
      EXPECT_NEAR(x[1], c0.t2, 1e-8);
      EXPECT_LE(std::fabs(x[0] - c0.t1), std::fabs(xt[0] - c0.t1));
    }
  }
}

// Curves that pass within 1e-3 of each other without meeting: no solver
// may report a crossing, and each gives up within its step cap.
TEST(CurveIntLocal, NearMissFails) {
  for (const Placement& pl : placements(false)) {
    SCOPED_TRACE(pl.name);
    TestFnCurve circle = makeTestCircle(ZyGePoint3d(0, 0, 0), 1.0);
    TestFnCurve line = makeTestLine(ZyGePoint3d(-1, 1.001, 0), ZyGeVector3d(1, 0, 0), 0, 2);
    circle.transformBy(pl.m);
    line.transformBy(pl.m);
    ZyGeImpInterval r1(0.0, 2 * kPi, 1e-12), r2(0.0, 2.0, 1e-12);
    const double tol = 1e-10 * pl.scale;
    for (Solver s : {Solver::kTrans, Solver::kTan}) {
      circle.evaluations = 0;
      NmVector x = pair(kPi / 2 + 0.1, 1.1);
      EXPECT_FALSE(run(s, circle, line, 2, r1, r2, x, tol));
      EXPECT_LE(circle.evaluations, 2 * 66 + 66);  // iterations plus a fallback descent
    }
  }
}

// A start outside either range fails before anything is evaluated.
TEST(CurveIntLocal, StartOutsideRanges) {
  TestFnCurve a = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), -1, 1);
  TestFnCurve b = makeTestLine(ZyGePoint3d(0, -1, 0), ZyGeVector3d(0, 1, 0), 0, 2);
  const ZyGeImpInterval r1(-1.0, 1.0, 1e-12), r2(0.0, 2.0, 1e-12);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const NmVector& start : {pair(1.5, 1.0), pair(0.0, -0.1), pair(-1.0000001, 2.0000001),
                                pair(nan, 1.0), pair(0.0, nan)}) {
    for (Solver s : {Solver::kTrans, Solver::kTan}) {
      NmVector x = start;
      EXPECT_FALSE(run(s, a, b, 2, r1, r2, x, 1e-10));
    }
  }
  EXPECT_EQ(a.evaluations, 0);
  EXPECT_EQ(b.evaluations, 0);
  // The bounds themselves are inside.
  NmVector x = pair(-1.0, 2.0);
  EXPECT_TRUE(run(Solver::kTrans, a, b, 2, r1, r2, x, 1e-10));
}

// Unusable arguments fail without evaluating: a tol that is not a positive
// number, a dimension other than 2 or 3, a short start vector, a segment
// with a non-finite end.
TEST(CurveIntLocal, BadArgumentsFailAtOnce) {
  TestFnCurve a = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), -1, 1);
  TestFnCurve b = makeTestLine(ZyGePoint3d(0, -1, 0), ZyGeVector3d(0, 1, 0), 0, 2);
  const ZyGeImpInterval r1(-1.0, 1.0, 1e-12), r2(0.0, 2.0, 1e-12);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double tol : {0.0, -1e-10, nan, std::numeric_limits<double>::infinity()}) {
    NmVector x = pair(0.1, 0.9);
    EXPECT_FALSE(run(Solver::kTrans, a, b, 2, r1, r2, x, tol));
  }
  for (int dim : {0, 1, 4}) {
    NmVector x = pair(0.1, 0.9);
    EXPECT_FALSE(run(Solver::kTan, a, b, dim, r1, r2, x, 1e-10));
  }
  NmVector shortX(1);
  EXPECT_FALSE(run(Solver::kTrans, a, b, 2, r1, r2, shortX, 1e-10));
  ZyGeImpPointOnCurve3d k1(a, false), k2(b, false);
  NmVector x = pair(0.1, 0.5);
  EXPECT_FALSE(CI::transTanXing(k1, k2, 2, false, NmVector(2), NmVector(2), r1, r2, 3, x, 1e-10));
  EXPECT_FALSE(runSegment(Solver::kTrans, a, 2, vec(nan, 0), vec(1, 0), r1, r2, x, 1e-10));
  EXPECT_FALSE(runSegment(Solver::kTrans, a, 3, vec(0, 0), vec(1, 0), r1, r2, x, 1e-10));
  EXPECT_EQ(a.evaluations, 0);
  EXPECT_EQ(b.evaluations, 0);
}

// A curve whose evaluator yields NaN ends the iteration at the first
// evaluation; nothing loops on NaN.
TEST(CurveIntLocal, NanCurveFails) {
  TestFnCurve bad = makeTestNanCurve(0, 1);
  TestFnCurve line = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), 0, 1);
  const ZyGeImpInterval r(0.0, 1.0, 1e-12);
  for (Solver s : {Solver::kTrans, Solver::kTan}) {
    bad.evaluations = 0;
    NmVector x = pair(0.5, 0.5);
    EXPECT_FALSE(run(s, bad, line, 2, r, r, x, 1e-10));
    EXPECT_EQ(bad.evaluations, 1);
    x = pair(0.5, 0.5);
    EXPECT_FALSE(run(s, line, bad, 3, r, r, x, 1e-10));
    x = pair(0.5, 0.5);
    EXPECT_FALSE(runSegment(s, bad, 2, vec(0, 0), vec(1, 1), r, r, x, 1e-10));
  }
}

// Stall at the box. (iii) The crossing (t, s) = (0, 1) of x = 1 and the X
// axis lies beyond range2 = [0, 0.9]: after the first step clamps s at 0.9
// the next step pushes s out with t standing still. (i) The crossing lies
// beyond both upper bounds: the step pushes out at the corner. (ii) As
// (iii) with the roles exchanged. Each gives up at its second iteration.
TEST(CurveIntLocal, StallAtTheBox) {
  {
    TestFnCurve up = makeTestLine(ZyGePoint3d(1, 0, 0), ZyGeVector3d(0, 1, 0), -1, 1);
    TestFnCurve axis = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), 0, 0.9);
    NmVector x = pair(0.3, 0.5);
    EXPECT_FALSE(run(Solver::kTrans, up, axis, 2, ZyGeImpInterval(-1.0, 1.0, 1e-12),
                     ZyGeImpInterval(0.0, 0.9, 1e-12), x, 1e-10));
    EXPECT_EQ(up.evaluations, 2);
    EXPECT_EQ(x[1], 0.9);
    // The same pair with room for the crossing succeeds.
    x = pair(0.3, 0.5);
    EXPECT_TRUE(run(Solver::kTrans, up, axis, 2, ZyGeImpInterval(-1.0, 1.0, 1e-12),
                    ZyGeImpInterval(0.0, 1.5, 1e-12), x, 1e-10));
  }
  {
    TestFnCurve a = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 1, 0), 0, 0.5);
    TestFnCurve b = makeTestLine(ZyGePoint3d(2, 0, 0), ZyGeVector3d(-1, 1, 0), 0, 0.5);
    const ZyGeImpInterval r(0.0, 0.5, 1e-12);
    NmVector x = pair(0.4, 0.4);
    EXPECT_FALSE(run(Solver::kTrans, a, b, 2, r, r, x, 1e-10));
    EXPECT_EQ(a.evaluations, 2);
    EXPECT_EQ(x[0], 0.5);
    EXPECT_EQ(x[1], 0.5);
  }
  {
    TestFnCurve axis = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), 0, 0.9);
    TestFnCurve up = makeTestLine(ZyGePoint3d(1, 0, 0), ZyGeVector3d(0, 1, 0), -1, 1);
    NmVector x = pair(0.5, 0.3);
    EXPECT_FALSE(run(Solver::kTrans, axis, up, 2, ZyGeImpInterval(0.0, 0.9, 1e-12),
                     ZyGeImpInterval(-1.0, 1.0, 1e-12), x, 1e-10));
    EXPECT_EQ(axis.evaluations, 2);
  }
}

// Newton on s^3 - 2s + 2 from 0 cycles 0, 1, 0, ... exactly; against the X
// axis the pair (t, s) cycles with it. The iteration must stop at its cap of
// 66 steps, one evaluation per step, and report failure.
TEST(CurveIntLocal, CycleStopsAtTheCap) {
  TestFnCurve axis = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), -5, 5);
  TestFnCurve graph = makeTestCubicGraph(1, 0, -2, 2, -5, 5);
  const ZyGeImpInterval r(-5.0, 5.0, 1e-12);
  NmVector x = pair(0.0, 0.0);
  EXPECT_FALSE(run(Solver::kTrans, axis, graph, 2, r, r, x, 1e-10));
  EXPECT_EQ(graph.evaluations, 66);
  EXPECT_EQ(axis.evaluations, 66);
  // The real root near -1.769 is found from a start beside it.
  x = pair(-1.5, -1.5);
  ASSERT_TRUE(run(Solver::kTrans, axis, graph, 2, r, r, x, 1e-10));
  const double s = x[1];
  EXPECT_NEAR(s * s * s - 2 * s + 2, 0.0, 1e-10);
}

// Newton on atan overshoots further each step, alternately past both ends
// of range2 = [-3, 3]; the solver then minimises the distance, which
// reaches the crossing at the origin. With range2 = [0.1, 0.9] the same
// bouncing happens on s^3 - 2s + 2, whose graph stays 0.911 above the axis
// there: the minimisation ends at the nearest pair (s = sqrt(2/3), t = s)
// and the result is false.
TEST(CurveIntLocal, BouncingEndsInMinimisation) {
  {
    TestFnCurve axis = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), -10, 10);
    TestFnCurve graph = makeTestAtanGraph(-3, 3);
    NmVector x = pair(2.0, 2.0);
    ASSERT_TRUE(run(Solver::kTrans, axis, graph, 2, ZyGeImpInterval(-10.0, 10.0, 1e-12),
                    ZyGeImpInterval(-3.0, 3.0, 1e-12), x, 1e-10));
    EXPECT_NEAR(x[0], 0.0, 1e-5);
    EXPECT_NEAR(x[1], 0.0, 1e-5);
    EXPECT_LT(pointOf(axis, x[0]).distanceTo(pointOf(graph, x[1])), 1e-10);
  }
  {
    TestFnCurve axis = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), -5, 5);
    TestFnCurve graph = makeTestCubicGraph(1, 0, -2, 2, 0.1, 0.9);
    NmVector x = pair(0.1, 0.1);
    EXPECT_FALSE(run(Solver::kTrans, axis, graph, 2, ZyGeImpInterval(-5.0, 5.0, 1e-12),
                     ZyGeImpInterval(0.1, 0.9, 1e-12), x, 1e-10));
    const double sMin = std::sqrt(2.0 / 3.0);
    EXPECT_NEAR(x[1], sMin, 1e-3);
    EXPECT_NEAR(x[0], sMin, 1e-3);
    EXPECT_GE(x[1], 0.1);
    EXPECT_LE(x[1], 0.9);
  }
}

// Segment mode: curve 2 is A + s (B - A) with s confined to [0, 1], however
// range2 reads; the segment's parameter is reported. Catches reading
// range2 or cursor2 in segment mode.
TEST(CurveIntLocal, SegmentMode) {
  const double r3 = std::sqrt(3.0);
  for (const Placement& pl : placements(false)) {
    SCOPED_TRACE(pl.name);
    TestFnCurve circle = makeTestCircle(ZyGePoint3d(0, 0, 0), 1.0);
    circle.transformBy(pl.m);
    const ZyGePoint3d a3 = pl.m * ZyGePoint3d(-2, 0.5, 0), b3 = pl.m * ZyGePoint3d(2, 0.5, 0);
    const NmVector A = vec(a3.x, a3.y), B = vec(b3.x, b3.y);
    const ZyGeImpInterval r1(0.0, 2 * kPi, 1e-12);
    const ZyGeImpInterval nonsense(5.0, 6.0, 1e-12);
    const double tol = 1e-10 * pl.scale;
    for (Solver s : {Solver::kTrans, Solver::kTan}) {
      NmVector x = pair(0.7, 0.7);
      ASSERT_TRUE(runSegment(s, circle, 2, A, B, r1, nonsense, x, tol));
      EXPECT_NEAR(x[0], kPi / 6, 1e-8);
      EXPECT_NEAR(x[1], (2.0 + r3 / 2) / 4.0, 1e-8);
      // Beyond s = 1 is beyond the segment, whatever range2 allows.
      x = pair(0.5, 1.2);
      EXPECT_FALSE(runSegment(s, circle, 2, A, B, r1, ZyGeImpInterval(0.0, 10.0, 1e-12), x, tol));
    }
    // A segment ending short of the circle: the crossing would be at s > 1.
    const ZyGePoint3d c3 = pl.m * ZyGePoint3d(0.5, 0.5, 0);
    NmVector x = pair(0.7, 0.9);
    EXPECT_FALSE(runSegment(Solver::kTrans, circle, 2, A, vec(c3.x, c3.y), r1, nonsense, x, tol));
    // A tangent segment: y = 1 from (-1, 1) to (1, 1) touches at s = 0.5.
    const ZyGePoint3d d3 = pl.m * ZyGePoint3d(-1, 1, 0), e3 = pl.m * ZyGePoint3d(1, 1, 0);
    x = pair(kPi / 2 - 0.15, 0.6);
    ASSERT_TRUE(runSegment(Solver::kTan, circle, 2, vec(d3.x, d3.y), vec(e3.x, e3.y), r1, nonsense,
                           x, tol));
    EXPECT_NEAR(x[0], kPi / 2, 1e-8);
    EXPECT_NEAR(x[1], 0.5, 1e-8);
  }
}

// A segment in 3D that crosses a circle in the XZ plane.
TEST(CurveIntLocal, SegmentMode3d) {
  TestFnCurve circle = makeTestCircle(ZyGePoint3d(0, 0, 0), 2.0, ZyGeVector3d(1, 0, 0),
                                      ZyGeVector3d(0, 0, 1), -kPi, kPi);
  NmVector x = pair(0.3, 0.3);
  ASSERT_TRUE(runSegment(Solver::kTrans, circle, 3, vec(2, -1, 0, 3), vec(2, 3, 0, 3),
                         ZyGeImpInterval(-kPi, kPi, 1e-12), ZyGeImpInterval(), x, 1e-10));
  EXPECT_NEAR(x[0], 0.0, 1e-9);
  EXPECT_NEAR(x[1], 0.25, 1e-9);
}

// Cursors that carry a working frame: the curves lie in a tilted plane and
// the cursors map it onto a plane parallel to XY, so dimension 2 applies.
// The parameters are those of the untilted problem.
TEST(CurveIntLocal, CursorsInAWorkingFrame) {
  const ZyGeMatrix3d tilt = ZyGeMatrix3d::translation(ZyGeVector3d(3, -4, 5)) *
                            ZyGeMatrix3d::rotation(0.9, ZyGeVector3d(1, -1, 2).normal());
  TestFnCurve line = makeTestLine(ZyGePoint3d(-2, 0.5, 0), ZyGeVector3d(1, 0, 0), 0, 4);
  TestFnCurve circle = makeTestCircle(ZyGePoint3d(0, 0, 0), 1.0);
  line.transformBy(tilt);
  circle.transformBy(tilt);
  ZyGeImpPointOnCurve3d k1(line, false), k2(circle, false);
  const ZyGeMatrix3d frame = ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 9)) * tilt.inverse();
  k1.transformBy(frame);
  k2.transformBy(frame);
  NmVector x = pair(2.7, 0.4);
  const NmVector none(2);
  ASSERT_TRUE(CI::transXing(k1, k2, 2, false, none, none, ZyGeImpInterval(0.0, 4.0, 1e-12),
                            ZyGeImpInterval(0.0, 2 * kPi, 1e-12), x, 1e-10));
  EXPECT_NEAR(x[0], 2.0 + std::sqrt(3.0) / 2, 1e-9);
  EXPECT_NEAR(x[1], kPi / 6, 1e-9);
  EXPECT_LT(pointOf(line, x[0]).distanceTo(pointOf(circle, x[1])), 1e-9);
}

// An open side of a range does not confine the iterate (whatever bound
// value the interval stores there); a bounded side still does.
TEST(CurveIntLocal, OpenRangeSides) {
  TestFnCurve a = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), -1e3, 1e3);
  TestFnCurve b = makeTestLine(ZyGePoint3d(250, -1, 0), ZyGeVector3d(0, 1, 0), -1e3, 1e3);
  const ZyGeImpInterval upTo300(false, 300.0, 1e-12);  // (-inf, 300]
  const ZyGeImpInterval from260(true, 260.0, 1e-12);   // [260, +inf)
  NmVector x = pair(-20.0, 0.0);
  ASSERT_TRUE(run(Solver::kTrans, a, b, 2, upTo300, ZyGeImpInterval(), x, 1e-10));
  EXPECT_NEAR(x[0], 250.0, 1e-9);
  EXPECT_NEAR(x[1], 1.0, 1e-9);
  x = pair(3.0, -7.0);
  ASSERT_TRUE(run(Solver::kTrans, b, a, 2, ZyGeImpInterval(), upTo300, x, 1e-10));
  EXPECT_NEAR(x[0], 1.0, 1e-9);
  EXPECT_NEAR(x[1], 250.0, 1e-9);
  // The crossing at t = 250 lies below the bounded side of [260, +inf).
  x = pair(270.0, 0.0);
  EXPECT_FALSE(run(Solver::kTrans, a, b, 2, from260, ZyGeImpInterval(), x, 1e-10));
}

// ---- Newton correction -------------------------------------------------------------

void setLocal(NmVector* c, const NmVector& p, const NmVector& d1, const NmVector& d2) {
  c[0] = p;
  c[1] = d1;
  c[2] = d2;
}

// Mode 1 on straight data is exact; in 3D it is the least-squares step to
// the closest pair of two skew lines.
TEST(CurveIntLocal, ConvergeMode1) {
  NmVector c1[3], c2[3], delta;
  setLocal(c1, vec(1, 1), vec(2, 1), vec(0, 0));
  setLocal(c2, vec(4, 0), vec(-1, 1), vec(0, 0));
  CI::converge(1, c1, c2, delta);
  ASSERT_EQ(delta.dim(), 2);
  // (1, 1) + (2, 1) a = (4, 0) + (-1, 1) b: a = 2/3, b = 5/3.
  EXPECT_NEAR(delta[0], 2.0 / 3.0, 1e-14);
  EXPECT_NEAR(delta[1], 5.0 / 3.0, 1e-14);

  setLocal(c1, vec(2, 0, 0, 3), vec(1, 0, 0, 3), vec(0, 0, 0, 3));
  setLocal(c2, vec(0, 3, 1, 3), vec(0, 1, 0, 3), vec(0, 0, 0, 3));
  CI::converge(1, c1, c2, delta);
  EXPECT_NEAR(delta[0], -2.0, 1e-12);
  EXPECT_NEAR(delta[1], -3.0, 1e-12);
}

// Mode 2 near the contact of the unit circle with y = 1 (line at speed 3):
// one step shrinks the parameter error quadratically. Without a tangent on
// curve 1 there is no step at all.
TEST(CurveIntLocal, ConvergeMode2) {
  const double e = 1e-2;
  const double t = kPi / 2 + e, s = 0.3;
  NmVector c1[3], c2[3], delta;
  setLocal(c1, vec(std::cos(t), std::sin(t)), vec(-std::sin(t), std::cos(t)),
           vec(-std::cos(t), -std::sin(t)));
  setLocal(c2, vec(-1 + 3 * s, 1), vec(3, 0), vec(0, 0));
  CI::converge(2, c1, c2, delta);
  const double t1 = t + delta[0], s1 = s + delta[1];
  EXPECT_LT(std::fabs(t1 - kPi / 2), 10 * e * e);
  EXPECT_LT(std::fabs(s1 - 1.0 / 3.0), 10 * e * e);

  setLocal(c1, vec(0, 0), vec(0, 0), vec(1, 0));
  CI::converge(2, c1, c2, delta);
  EXPECT_EQ(delta[0], 0.0);
  EXPECT_EQ(delta[1], 0.0);
}

// ---- Distance function --------------------------------------------------------------

// distX is the squared distance of the two curve points and gradX its
// gradient: checked against the points themselves and central differences.
TEST(CurveIntLocal, DistanceAndGradient) {
  TestFnCurve circle = makeTestCircle(ZyGePoint3d(0, 0, 0), 2.0);
  TestFnCurve line = makeTestLine(ZyGePoint3d(1, -3, 0.5), ZyGeVector3d(0.5, 2, 0), -5, 5);
  ZyGeImpPointOnCurve3d k1(circle, false), k2(line, false);
  CI::CurveX curves(k1, k2);
  const NmVector x = pair(0.8, 1.3);
  const double want = pointOf(circle, 0.8).distanceTo(pointOf(line, 1.3));
  EXPECT_NEAR(CI::distX(&curves, x), want * want, 1e-12);
  const NmVector g = CI::gradX(&curves, x);
  ASSERT_EQ(g.dim(), 2);
  const double h = 1e-6;
  for (int i = 0; i < 2; ++i) {
    NmVector xp = x, xm = x;
    xp[i] += h;
    xm[i] -= h;
    const double fd = (CI::distX(&curves, xp) - CI::distX(&curves, xm)) / (2 * h);
    EXPECT_NEAR(g[i], fd, 1e-6 * std::fmax(1.0, std::fabs(fd)));
  }

  // Segment mode in 2D: the curve's z (a frame's offset) is no distance.
  TestFnCurve raised = makeTestCircle(ZyGePoint3d(0, 0, 3), 1.0);
  ZyGeImpPointOnCurve3d k3(raised, false), placeholder;
  CI::CurveX withSegment(k3, placeholder);
  withSegment.setSegment(2, vec(-2, 0.5), vec(2, 0.5));
  EXPECT_TRUE(withSegment.segmentMode());
  // Circle point (0, 1) at pi/2, segment point (0, 0.5) at s = 0.5.
  EXPECT_NEAR(CI::distX(&withSegment, pair(kPi / 2, 0.5)), 0.25, 1e-14);
  // At pi/3 the difference (cos, sin - 0.5) against the tangents
  // (-sin, cos) of the circle and (4, 0) of the segment.
  const double c = std::cos(kPi / 3), sn = std::sin(kPi / 3);
  const NmVector gs = CI::gradX(&withSegment, pair(kPi / 3, 0.5));
  EXPECT_NEAR(gs[0], 2 * (c * -sn + (sn - 0.5) * c), 1e-12);
  EXPECT_NEAR(gs[1], -2 * (c * 4.0), 1e-12);
}

}  // namespace

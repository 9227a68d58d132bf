// The intersection result record (storage, order reversal, overlaps, copies)
// and the classification of crossings against hand-built curve pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/test_curves.h"
#include "support/test_curves_more.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

namespace {

constexpr double kPi = 3.141592653589793;

static_assert(ZyGe::kXNotClassified == 1 && ZyGe::kXUnresolved == 2 &&
                  ZyGe::kXInLeftOutRight == 4 && ZyGe::kXInRightOutLeft == 8 &&
                  ZyGe::kXInLeftOutLeft == 16 && ZyGe::kXInRightOutRight == 32 &&
                  ZyGe::kXInPointOutLeft == 64 && ZyGe::kXInPointOutRight == 128 &&
                  ZyGe::kXInLeftOutOverlap == 256 && ZyGe::kXInOverlapOutLeft == 512 &&
                  ZyGe::kXInRightOutOverlap == 1024 && ZyGe::kXInOverlapOutRight == 2048 &&
                  ZyGe::kXOverlapMarkA == 4096 && ZyGe::kXOverlapMarkB == 8192 &&
                  ZyGe::kXInOverlapOutOverlap == 16384,
              "configuration bits are stored in records and compared by value");

void expectPoint(const ZyGePoint3d& got, const ZyGePoint3d& want) {
  EXPECT_DOUBLE_EQ(got.x, want.x);
  EXPECT_DOUBLE_EQ(got.y, want.y);
  EXPECT_DOUBLE_EQ(got.z, want.z);
}

void expectParams(const ZyGeCurveIntData& r, int i, double p1, double p2) {
  double a = -99, b = -99;
  r.getIntParams(i, a, b);
  EXPECT_EQ(a, p1) << "intersection " << i;
  EXPECT_EQ(b, p2) << "intersection " << i;
}

void expectConfigs(const ZyGeCurveIntData& r, int i, int c1, int c2) {
  int a = -99, b = -99;
  r.getIntConfigs(i, a, b);
  EXPECT_EQ(a, c1) << "intersection " << i;
  EXPECT_EQ(b, c2) << "intersection " << i;
}

void expectRange(const ZyGeImpInterval& r, double lo, double hi, double tol) {
  EXPECT_TRUE(r.isBounded());
  EXPECT_EQ(r.lowerBound(), lo);
  EXPECT_EQ(r.upperBound(), hi);
  EXPECT_EQ(r.tolerance(), tol);
}

// ---- Record ---------------------------------------------------------------------

TEST(CurveIntData, EmptyRecord) {
  ZyGeCurveIntData r;
  EXPECT_EQ(r.numIntPoints(), 0);
  EXPECT_EQ(r.numOverlap(), 0);
  EXPECT_FALSE(r.orderReversed());
  r.reverseOrder();
  EXPECT_TRUE(r.orderReversed());
  r.reverseOrder();
  EXPECT_FALSE(r.orderReversed());
}

// Catches params/configs strides other than 3 and 2, and a tolerance that is
// not the third params entry.
TEST(CurveIntData, IntersectionsStoredInOrder) {
  ZyGeCurveIntData r;
  r.addIntPoint(ZyGePoint3d(1, 2, 3), 0.25, 0.75, ZyGe::kXInLeftOutRight, ZyGe::kXInRightOutLeft,
                1e-10);
  r.addIntPoint(ZyGePoint3d(4, 5, 6), 1.5, 2.5, ZyGe::kXInLeftOutLeft, ZyGe::kXInRightOutRight,
                1e-6);
  ASSERT_EQ(r.numIntPoints(), 2);
  expectPoint(r.intPnt(0), ZyGePoint3d(1, 2, 3));
  expectPoint(r.intPnt(1), ZyGePoint3d(4, 5, 6));
  expectParams(r, 0, 0.25, 0.75);
  expectParams(r, 1, 1.5, 2.5);
  expectConfigs(r, 0, 4, 8);
  expectConfigs(r, 1, 16, 32);
  EXPECT_EQ(r.intTol(0), 1e-10);
  EXPECT_EQ(r.intTol(1), 1e-6);

  ZyGe::ZyGeXConfig e1 = ZyGe::kXUnresolved, e2 = ZyGe::kXUnresolved;
  r.getIntConfigs(1, e1, e2);
  EXPECT_EQ(e1, ZyGe::kXInLeftOutLeft);
  EXPECT_EQ(e2, ZyGe::kXInRightOutRight);
}

// Catches a flag that is applied on only one side (store or read), or that
// also swaps the tolerance or the set/swap operations.
TEST(CurveIntData, OrderReversedSwapsAddAndGetOnly) {
  ZyGeCurveIntData r;
  r.reverseOrder();
  r.addIntPoint(ZyGePoint3d(1, 0, 0), 1.0, 2.0, 4, 8, 1e-9);
  expectParams(r, 0, 1.0, 2.0);
  expectConfigs(r, 0, 4, 8);
  EXPECT_EQ(r.intTol(0), 1e-9);
  r.reverseOrder();
  expectParams(r, 0, 2.0, 1.0);
  expectConfigs(r, 0, 8, 4);
  EXPECT_EQ(r.intTol(0), 1e-9);

  // setIntPoint stores as given, whatever the flag.
  r.reverseOrder();
  r.setIntPoint(0, ZyGePoint3d(7, 7, 7), 3.0, 4.0, 16, 32, 1e-5);
  expectPoint(r.intPnt(0), ZyGePoint3d(7, 7, 7));
  expectParams(r, 0, 4.0, 3.0);  // read swapped: stored as (3, 4)
  expectConfigs(r, 0, 32, 16);
  EXPECT_EQ(r.intTol(0), 1e-5);
  r.reverseOrder();
  expectParams(r, 0, 3.0, 4.0);
  expectConfigs(r, 0, 16, 32);
}

// Catches swaps that leave a parameter, the tolerance or a config behind,
// and a self-swap that corrupts.
TEST(CurveIntData, SwapAndRemove) {
  ZyGeCurveIntData r;
  for (int i = 0; i < 3; ++i) {
    r.addIntPoint(ZyGePoint3d(i, 0, 0), 10.0 + i, 20.0 + i, 4 << i, 8 << i, 1e-3 * (i + 1));
  }
  r.swapIntPoint(1, 1);
  expectPoint(r.intPnt(1), ZyGePoint3d(1, 0, 0));
  expectParams(r, 1, 11.0, 21.0);
  expectConfigs(r, 1, 8, 16);

  r.reverseOrder();  // swapIntPoint ignores the flag
  r.swapIntPoint(0, 2);
  r.reverseOrder();
  expectPoint(r.intPnt(0), ZyGePoint3d(2, 0, 0));
  expectPoint(r.intPnt(2), ZyGePoint3d(0, 0, 0));
  expectParams(r, 0, 12.0, 22.0);
  expectParams(r, 2, 10.0, 20.0);
  expectConfigs(r, 0, 16, 32);
  expectConfigs(r, 2, 4, 8);
  EXPECT_EQ(r.intTol(0), 3e-3);
  EXPECT_EQ(r.intTol(2), 1e-3);

  r.removeIntPoint(1);
  ASSERT_EQ(r.numIntPoints(), 2);
  expectPoint(r.intPnt(1), ZyGePoint3d(0, 0, 0));
  expectParams(r, 1, 10.0, 20.0);
  expectConfigs(r, 1, 4, 8);
  EXPECT_EQ(r.intTol(1), 1e-3);
}

// Catches an intersection appended behind the overlap end points, which
// would shift getOverlap's reading of them.
TEST(CurveIntData, IntersectionStaysInFrontOfOverlapPoints) {
  ZyGeCurveIntData r;
  const ZyGeImpInterval r1(0.0, 1.0, 1e-9), r2(2.0, 3.0, 1e-8);
  r.addOverlap(r1, r2, ZyGePoint3d(10, 0, 0), ZyGePoint3d(11, 0, 0), true);
  r.addIntPoint(ZyGePoint3d(5, 5, 5), 0.5, 2.5, 4, 8, 1e-10);
  r.addIntPoint(ZyGePoint3d(6, 6, 6), 0.6, 2.6, 8, 4, 1e-10);
  ASSERT_EQ(r.numIntPoints(), 2);
  ASSERT_EQ(r.numOverlap(), 1);
  expectPoint(r.intPnt(0), ZyGePoint3d(5, 5, 5));
  expectPoint(r.intPnt(1), ZyGePoint3d(6, 6, 6));

  ZyGeImpInterval o1, o2;
  ZyGePoint3d s, e;
  bool same = false;
  r.getOverlap(0, o1, o2, s, e, same);
  expectRange(o1, 0.0, 1.0, 1e-9);
  expectRange(o2, 2.0, 3.0, 1e-8);
  expectPoint(s, ZyGePoint3d(10, 0, 0));
  expectPoint(e, ZyGePoint3d(11, 0, 0));
  EXPECT_TRUE(same);

  // Removing an intersection keeps the overlap readable too.
  r.removeIntPoint(0);
  r.getOverlap(0, o1, o2, s, e, same);
  expectPoint(s, ZyGePoint3d(10, 0, 0));
  expectPoint(e, ZyGePoint3d(11, 0, 0));
}

// Catches storing the caller's interval instead of a copy, and copies that
// lose the bounded flags or the tolerance.
TEST(CurveIntData, OverlapRangesAreOwnCopies) {
  ZyGeCurveIntData r;
  ZyGeImpInterval half(true, 4.0, 1e-7);  // [4, +inf)
  ZyGeImpInterval full(1.0, 2.0, 1e-6);
  r.addOverlap(half, full, ZyGePoint3d(), ZyGePoint3d(1, 1, 1), false);
  half.set(-5.0, -4.0);
  full.set();

  ZyGeImpInterval o1, o2;
  ZyGePoint3d s, e;
  bool same = true;
  r.getOverlap(0, o1, o2, s, e, same);
  EXPECT_TRUE(o1.isBoundedBelow());
  EXPECT_FALSE(o1.isBoundedAbove());
  EXPECT_EQ(o1.lowerBound(), 4.0);
  EXPECT_EQ(o1.tolerance(), 1e-7);
  expectRange(o2, 1.0, 2.0, 1e-6);
  EXPECT_FALSE(same);
}

// Reading into the interval of a handle keeps the handle's record of it.
TEST(CurveIntData, GetOverlapKeepsOutputHandle) {
  ZyGeCurveIntData r;
  r.addOverlap(ZyGeImpInterval(0.0, 1.0, 1e-9), ZyGeImpInterval(2.0, 3.0, 1e-9), ZyGePoint3d(),
               ZyGePoint3d(), true);
  ZyGeInterval h1, h2;
  ZyGePoint3d s, e;
  bool same = false;
  r.getOverlap(0, h1.impInterval(), h2.impInterval(), s, e, same);
  EXPECT_EQ(h1.impInterval().owner(), &h1);
  EXPECT_EQ(h2.impInterval().owner(), &h2);
  EXPECT_EQ(h1.upperBound(), 1.0);
  EXPECT_EQ(h2.lowerBound(), 2.0);
}

// Under the flag the ranges exchange places; for opposite directions the
// ends exchange too, so that each curve's own start stays its start.
// Catches swapping the ends for same-direction overlaps, or never.
TEST(CurveIntData, OverlapUnderOrderReversed) {
  const ZyGeImpInterval ra(0.0, 1.0, 1e-9), rb(5.0, 6.0, 1e-9);
  const ZyGePoint3d p(1, 0, 0), q(2, 0, 0);
  for (bool same : {true, false}) {
    SCOPED_TRACE(same ? "same direction" : "opposite directions");
    ZyGeCurveIntData r;
    r.reverseOrder();
    r.addOverlap(ra, rb, p, q, same);
    ZyGeImpInterval o1, o2;
    ZyGePoint3d s, e;
    bool gotSame = !same;
    r.getOverlap(0, o1, o2, s, e, gotSame);  // same flag: unchanged
    expectRange(o1, 0.0, 1.0, 1e-9);
    expectRange(o2, 5.0, 6.0, 1e-9);
    expectPoint(s, p);
    expectPoint(e, q);
    EXPECT_EQ(gotSame, same);

    r.reverseOrder();  // the other curve's view
    r.getOverlap(0, o1, o2, s, e, gotSame);
    expectRange(o1, 5.0, 6.0, 1e-9);
    expectRange(o2, 0.0, 1.0, 1e-9);
    expectPoint(s, same ? p : q);
    expectPoint(e, same ? q : p);
  }
}

TEST(CurveIntData, ResetKeepsFlag) {
  ZyGeCurveIntData r;
  r.reverseOrder();
  r.addIntPoint(ZyGePoint3d(), 1, 2, 4, 8, 1e-10);
  r.addOverlap(ZyGeImpInterval(0.0, 1.0, 1e-9), ZyGeImpInterval(0.0, 1.0, 1e-9), ZyGePoint3d(),
               ZyGePoint3d(), true);
  r.reset();
  EXPECT_EQ(r.numIntPoints(), 0);
  EXPECT_EQ(r.numOverlap(), 0);
  EXPECT_TRUE(r.orderReversed());
  // Usable again afterwards, with the flag still applied.
  r.addIntPoint(ZyGePoint3d(), 1, 2, 4, 8, 1e-10);
  r.reverseOrder();
  expectParams(r, 0, 2.0, 1.0);
}

// Catches shallow copies of the overlap ranges: resetting or destroying
// the source would leave the target with freed ranges (ASan reports it).
TEST(CurveIntData, AssignmentAndCopyOwnTheirRanges) {
  ZyGeCurveIntData a;
  {
    auto b = std::make_unique<ZyGeCurveIntData>();
    b->addIntPoint(ZyGePoint3d(1, 1, 1), 0.1, 0.2, 4, 8, 1e-10);
    b->addOverlap(ZyGeImpInterval(0.0, 1.0, 1e-9), ZyGeImpInterval(2.0, 3.0, 1e-9),
                  ZyGePoint3d(3, 0, 0), ZyGePoint3d(4, 0, 0), true);
    b->reverseOrder();
    a.addOverlap(ZyGeImpInterval(7.0, 8.0, 1e-9), ZyGeImpInterval(7.0, 8.0, 1e-9), ZyGePoint3d(),
                 ZyGePoint3d(), true);  // replaced (and freed) by the assignment
    a = *b;
    EXPECT_TRUE(a.orderReversed());
    ZyGeCurveIntData c(*b);
    // Shared ranges would be freed here, and their blocks most likely
    // handed straight to the ranges added next.
    b->reset();
    b->addOverlap(ZyGeImpInterval(100.0, 200.0, 1e-3), ZyGeImpInterval(300.0, 400.0, 1e-3),
                  ZyGePoint3d(), ZyGePoint3d(), false);
    b.reset();
    ZyGeImpInterval o1, o2;
    ZyGePoint3d s, e;
    bool same = false;
    c.getOverlap(0, o1, o2, s, e, same);
    expectRange(o1, 2.0, 3.0, 1e-9);  // reversed view, as in b
  }
  ASSERT_EQ(a.numIntPoints(), 1);
  ASSERT_EQ(a.numOverlap(), 1);
  a.reverseOrder();
  expectParams(a, 0, 0.1, 0.2);
  ZyGeImpInterval o1, o2;
  ZyGePoint3d s, e;
  bool same = false;
  a.getOverlap(0, o1, o2, s, e, same);
  expectRange(o1, 0.0, 1.0, 1e-9);
  expectRange(o2, 2.0, 3.0, 1e-9);
  expectPoint(s, ZyGePoint3d(3, 0, 0));
  expectPoint(e, ZyGePoint3d(4, 0, 0));

  // Self-assignment changes nothing.
  a = *&a;
  EXPECT_EQ(a.numIntPoints(), 1);
  EXPECT_EQ(a.numOverlap(), 1);
  a.getOverlap(0, o1, o2, s, e, same);
  expectRange(o1, 0.0, 1.0, 1e-9);
}

// A stale index must neither read nor write outside the record.
TEST(CurveIntData, IndexesOutOfRangeAreIgnored) {
  ZyGeCurveIntData r;
  r.addIntPoint(ZyGePoint3d(1, 2, 3), 1, 2, 4, 8, 1e-10);
  double p1 = 7, p2 = 7;
  int c1 = 7, c2 = 7;
  r.getIntParams(1, p1, p2);
  r.getIntConfigs(-1, c1, c2);
  EXPECT_EQ(p1, 7);
  EXPECT_EQ(c2, 7);
  EXPECT_EQ(r.intTol(5), 0.0);
  expectPoint(r.intPnt(1), ZyGePoint3d::kOrigin);
  r.setIntPoint(1, ZyGePoint3d(), 0, 0, 0, 0, 0);
  r.removeIntPoint(3);
  r.swapIntPoint(0, 4);
  ZyGeImpInterval o1(0.5, 0.5, 1e-3), o2;
  ZyGePoint3d s(9, 9, 9), e;
  bool same = true;
  r.getOverlap(0, o1, o2, s, e, same);
  EXPECT_EQ(o1.lowerBound(), 0.5);
  expectPoint(s, ZyGePoint3d(9, 9, 9));
  ASSERT_EQ(r.numIntPoints(), 1);
  expectParams(r, 0, 1.0, 2.0);
  expectPoint(r.intPnt(0), ZyGePoint3d(1, 2, 3));
}

// ---- Classification ------------------------------------------------------------

using Xc = ZyGe::ZyGeXConfig;

Xc configAt(const ZyGeImpCurve3d& ref, double tRef, const ZyGeImpCurve3d& sub, double tSub,
            const ZyGeVector3d& normal, const ZyGeTol& tol = ZyGeTol()) {
  ZyGeImpPointOnCurve3d r(ref, tRef, false), s(sub, tSub, false);
  return ZyGeCurveIntersection::config(r, s, normal, tol);
}

// Placements under which left and right keep their meaning (the normal is
// carried along): identity, a rotation with scaling and translation, and a
// tilt out of the XY plane.
struct Placement {
  const char* name;
  ZyGeMatrix3d m;
};

std::vector<Placement> placements() {
  std::vector<Placement> out;
  out.push_back({"identity", ZyGeMatrix3d()});
  out.push_back(
      {"rotated, scaled 1000, translated", ZyGeMatrix3d::translation(ZyGeVector3d(1e3, -2e3, 5e2)) *
                                               ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(0, 0, 1)) *
                                               ZyGeMatrix3d::scaling(1000.0)});
  out.push_back(
      {"tilted, scaled 0.01", ZyGeMatrix3d::translation(ZyGeVector3d(0.5, -0.25, 0.125)) *
                                  ZyGeMatrix3d::rotation(1.1, ZyGeVector3d(1, 2, 3).normal()) *
                                  ZyGeMatrix3d::scaling(0.01)});
  return out;
}

// The crossing segments of a plus sign: curve 1 along +X, curve 2 along +Y.
// Catches a swapped sign convention (4 for 8) and a normal that is not used.
TEST(CurveIntConfig, TransversalCrossings) {
  for (const Placement& pl : placements()) {
    SCOPED_TRACE(pl.name);
    TestFnCurve c1 = makeTestLine(ZyGePoint3d(-1, 0, 0), ZyGeVector3d(1, 0, 0), 0, 2);
    TestFnCurve c2 = makeTestLine(ZyGePoint3d(0, -1, 0), ZyGeVector3d(0, 1, 0), 0, 2);
    c1.transformBy(pl.m);
    c2.transformBy(pl.m);
    const ZyGeVector3d n = (pl.m * ZyGeVector3d(0, 0, 1)).normal();
    // Curve 1 against curve 2: (Y x X) . Z < 0.
    EXPECT_EQ(configAt(c2, 1.0, c1, 1.0, n), ZyGe::kXInLeftOutRight);
    EXPECT_EQ(configAt(c1, 1.0, c2, 1.0, n), ZyGe::kXInRightOutLeft);
    // Seen from the other side of the plane left and right exchange.
    EXPECT_EQ(configAt(c2, 1.0, c1, 1.0, -n), ZyGe::kXInRightOutLeft);
    EXPECT_EQ(configAt(c1, 1.0, c2, 1.0, -n), ZyGe::kXInLeftOutRight);
    // The normal need not be a unit vector.
    EXPECT_EQ(configAt(c1, 1.0, c2, 1.0, n * 7.0), ZyGe::kXInRightOutLeft);
    // No normal: every transversal crossing is 4.
    EXPECT_EQ(configAt(c1, 1.0, c2, 1.0, ZyGeVector3d()), ZyGe::kXInLeftOutRight);
    EXPECT_EQ(configAt(c2, 1.0, c1, 1.0, ZyGeVector3d()), ZyGe::kXInLeftOutRight);
  }
}

// Reversing the subject reverses its crossing; reversing the reference
// exchanges left and right. Catches configurations that ignore a direction.
TEST(CurveIntConfig, DirectionsMatter) {
  TestFnCurve c1 = makeTestLine(ZyGePoint3d(-1, 0, 0), ZyGeVector3d(1, 0, 0), 0, 2);
  TestFnCurve c2 = makeTestLine(ZyGePoint3d(0, -1, 0), ZyGeVector3d(0, 1, 0), 0, 2);
  const ZyGeVector3d z(0, 0, 1);
  c1.reverseParam();  // now runs -X over [-2, 0], crossing at t = -1
  EXPECT_EQ(configAt(c2, 1.0, c1, -1.0, z), ZyGe::kXInRightOutLeft);
  EXPECT_EQ(configAt(c1, -1.0, c2, 1.0, z), ZyGe::kXInLeftOutRight);
}

// Circles in the XY plane touching at (2, 0): the large one of radius 2
// about the origin, a small one inside (centre (1, 0)) or outside (centre
// (3, 0)), and a line y = 2 touching the large one at its top. All
// counter-clockwise about +Z unless reversed. Catches unsigned curvature,
// a side normal of the wrong sign and curvatures not divided by the speed.
TEST(CurveIntConfig, TangentContactsByCurvature) {
  for (const Placement& pl : placements()) {
    SCOPED_TRACE(pl.name);
    const ZyGeVector3d n = (pl.m * ZyGeVector3d(0, 0, 1)).normal();
    TestFnCurve big = makeTestCircle(ZyGePoint3d(0, 0, 0), 2.0);
    TestFnCurve inner = makeTestCircle(ZyGePoint3d(1, 0, 0), 1.0);
    TestFnCurve outer = makeTestCircle(ZyGePoint3d(3, 0, 0), 1.0);
    // The line runs at speed 3 so that a missing division by |t|^2 shows.
    TestFnCurve top = makeTestLine(ZyGePoint3d(0, 2, 0), ZyGeVector3d(3, 0, 0), -1, 1);
    for (TestFnCurve* c : {&big, &inner, &outer, &top}) c->transformBy(pl.m);

    EXPECT_EQ(configAt(big, 0.0, inner, 0.0, n), ZyGe::kXInLeftOutLeft);
    EXPECT_EQ(configAt(inner, 0.0, big, 0.0, n), ZyGe::kXInRightOutRight);
    EXPECT_EQ(configAt(big, 0.0, outer, kPi, n), ZyGe::kXInRightOutRight);
    EXPECT_EQ(configAt(outer, kPi, big, 0.0, n), ZyGe::kXInRightOutRight);
    EXPECT_EQ(configAt(big, kPi / 2, top, 0.0, n), ZyGe::kXInRightOutRight);
    // Seen from the line (running +X, left is +Y): the circle lies below.
    EXPECT_EQ(configAt(top, 0.0, big, kPi / 2, n), ZyGe::kXInRightOutRight);
    // The other side of the plane mirrors every side.
    EXPECT_EQ(configAt(big, 0.0, inner, 0.0, -n), ZyGe::kXInRightOutRight);
    EXPECT_EQ(configAt(top, 0.0, big, kPi / 2, -n), ZyGe::kXInLeftOutLeft);
    // Coincident curves (an overlap) cannot be sided.
    EXPECT_EQ(configAt(big, 0.3, big, 0.3, n), ZyGe::kXUnresolved);
    EXPECT_EQ(configAt(top, 0.2, top, 0.2, n), ZyGe::kXUnresolved);
    // No normal: tangent contacts are unresolved.
    EXPECT_EQ(configAt(big, 0.0, inner, 0.0, ZyGeVector3d()), ZyGe::kXUnresolved);
  }
}

TEST(CurveIntConfig, ReversedCurvesInTangentContact) {
  const ZyGeVector3d z(0, 0, 1);
  TestFnCurve big = makeTestCircle(ZyGePoint3d(0, 0, 0), 2.0);
  TestFnCurve inner = makeTestCircle(ZyGePoint3d(1, 0, 0), 1.0);
  // The subject's own direction does not move it to the other side.
  inner.reverseParam();
  EXPECT_EQ(configAt(big, 0.0, inner, 0.0, z), ZyGe::kXInLeftOutLeft);
  // A reversed reference has its left outside.
  big.reverseParam();
  EXPECT_EQ(configAt(big, 0.0, inner, 0.0, z), ZyGe::kXInRightOutRight);
}

// The reusable parabola of the support header touching its tangent line
// y = 2x - 1 at (1, 1): the parabola bends up, to the line's left.
TEST(CurveIntConfig, ParabolaOnItsTangent) {
  TestParabola parabola;
  TestFnCurve tangent = makeTestLine(ZyGePoint3d(1, 1, 0), ZyGeVector3d(1, 2, 0), -1, 1);
  const ZyGeVector3d z(0, 0, 1);
  EXPECT_EQ(configAt(tangent, 0.0, parabola, 1.0, z), ZyGe::kXInLeftOutLeft);
  EXPECT_EQ(configAt(parabola, 1.0, tangent, 0.0, z), ZyGe::kXInRightOutRight);
}

// At the cusp of (t^2, t^3) the first derivative vanishes and the second,
// (2, 0, 0), gives the direction: a crossing line is still sided, a line
// along the cusp's direction is not. A point curve gives no direction.
TEST(CurveIntConfig, VanishingDerivatives) {
  const ZyGeVector3d z(0, 0, 1);
  TestFnCurve cusp = makeTestCusp(ZyGePoint3d(0, 0, 0), -1, 1);
  TestFnCurve alongY = makeTestLine(ZyGePoint3d(0, -1, 0), ZyGeVector3d(0, 1, 0), 0, 2);
  TestFnCurve alongX = makeTestLine(ZyGePoint3d(-1, 0, 0), ZyGeVector3d(1, 0, 0), 0, 2);
  TestFnCurve still = makeTestStill(ZyGePoint3d(0, 0, 0), 0, 1);
  EXPECT_EQ(configAt(alongY, 1.0, cusp, 0.0, z), ZyGe::kXInLeftOutRight);
  EXPECT_EQ(configAt(cusp, 0.0, alongY, 1.0, z), ZyGe::kXInRightOutLeft);
  EXPECT_EQ(configAt(alongX, 1.0, cusp, 0.0, z), ZyGe::kXUnresolved);
  EXPECT_EQ(configAt(cusp, 0.0, alongX, 1.0, z), ZyGe::kXUnresolved);
  // Against a curved reference too: the cusp has no curvature to compare.
  TestFnCurve touching = makeTestCircle(ZyGePoint3d(0, 1, 0), 1.0);  // tangent to X at 0
  EXPECT_EQ(configAt(touching, -kPi / 2, cusp, 0.0, z), ZyGe::kXUnresolved);
  EXPECT_EQ(configAt(cusp, 0.0, touching, -kPi / 2, z), ZyGe::kXUnresolved);
  EXPECT_EQ(configAt(still, 0.5, alongX, 1.0, z), ZyGe::kXUnresolved);
  EXPECT_EQ(configAt(alongX, 1.0, still, 0.5, z), ZyGe::kXUnresolved);
}

// A broken evaluator must not pass for a left-to-right crossing.
TEST(CurveIntConfig, NonFiniteInputIsUnresolved) {
  const ZyGeVector3d z(0, 0, 1);
  TestFnCurve nanCurve = makeTestNanCurve(0, 1);
  TestFnCurve line = makeTestLine(ZyGePoint3d(-1, 0, 0), ZyGeVector3d(1, 0, 0), 0, 2);
  EXPECT_EQ(configAt(nanCurve, 0.5, line, 1.0, z), ZyGe::kXUnresolved);
  EXPECT_EQ(configAt(line, 1.0, nanCurve, 0.5, z), ZyGe::kXUnresolved);
  TestFnCurve cross = makeTestLine(ZyGePoint3d(0, -1, 0), ZyGeVector3d(0, 1, 0), 0, 2);
  const double nan = std::nan("");
  EXPECT_EQ(configAt(line, 1.0, cross, 1.0, ZyGeVector3d(0, 0, nan)), ZyGe::kXUnresolved);
}

// Parallel under the caller's tolerance, not under a fixed one: two lines
// 1e-6 rad apart are a crossing with a tight vector tolerance and a tangent
// contact (unresolved, both straight) with a loose one.
TEST(CurveIntConfig, ParallelTestUsesCallerTolerance) {
  const ZyGeVector3d z(0, 0, 1);
  TestFnCurve a = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), -1, 1);
  TestFnCurve b = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 1e-6, 0), -1, 1);
  ZyGeTol tight;
  tight.vectorTol = 1e-9;
  ZyGeTol loose;
  loose.vectorTol = 1e-3;
  EXPECT_EQ(configAt(a, 0.0, b, 0.0, z, tight), ZyGe::kXInRightOutLeft);
  EXPECT_EQ(configAt(a, 0.0, b, 0.0, z, loose), ZyGe::kXUnresolved);
}

// A line of the library itself as reference, checked against the generic
// test line with the same geometry.
TEST(CurveIntConfig, LibraryLineAsReference) {
  const ZyGeVector3d z(0, 0, 1);
  ZyGeImpLinearEnt3d axis(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), false, false);
  TestFnCurve up = makeTestLine(ZyGePoint3d(2, -1, 0), ZyGeVector3d(0, 1, 0), 0, 2);
  EXPECT_EQ(configAt(axis, 2.0, up, 1.0, z), ZyGe::kXInRightOutLeft);
  EXPECT_EQ(configAt(up, 1.0, axis, 2.0, z), ZyGe::kXInLeftOutRight);
  TestFnCurve arc = makeTestCircle(ZyGePoint3d(0, 1, 0), 1.0);  // touches the axis at (0, 0)
  EXPECT_EQ(configAt(axis, 0.0, arc, -kPi / 2, z), ZyGe::kXInLeftOutLeft);
}

}  // namespace

// The composite curve's model: the piece list and its links (lifetimes and
// notification), the global parameter of cumulative lengths, the maps onto
// the pieces, copies, transforms, reversal and the clean-up of degenerate
// input.
#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <vector>

#include "support/composite_pieces.h"
#include "support/geom_compare.h"
#include "support/test_curves.h"
#include "support/test_curves_more.h"

namespace {

constexpr double kPi = 3.141592653589793;

using zyge_test::expectNear;

using namespace zyge_test::composite;  // listOf, segParams, Seg, Arc

// Where a chain is placed: coordinates scaled by k, then shifted.
struct Placement {
  double k;
  ZyGeVector3d shift;
  ZyGePoint3d at(double x, double y, double z = 0.0) const {
    return ZyGePoint3d(x * k, y * k, z * k) + shift;
  }
};

const Placement kPlacements[] = {
    {1.0, ZyGeVector3d(0, 0, 0)},
    {1.0, ZyGeVector3d(-40.0, 17.0, 3.0)},
    {250.0, ZyGeVector3d(1e3, -2e3, 5.0)},
    {1e-3, ZyGeVector3d(0.5, 0.25, 0.0)},
};

// Segment (0,0)-(2,0) with its own parameter 0..1, the quarter circle of
// radius 1 about (2,1) from angle -pi/2 to 0, segment (3,1)-(3,4): lengths
// 2, pi/2 and 3, tangent at both joints. The pieces are released to the
// composite.
ZyGeImpCompositeCurve3d* makeChain(const Placement& pl) {
  auto* a = new Seg(pl.at(0, 0), pl.at(2, 0));
  auto* arc =
      new Arc(pl.at(2, 1), ZyGeVector3d::kXAxis, ZyGeVector3d::kYAxis, pl.k, pl.k, -kPi / 2, 0.0);
  auto* b = new Seg(pl.at(3, 1), pl.at(3, 4));
  auto* c = new ZyGeImpCompositeCurve3d(listOf({a, arc, b}), true);
  for (ZyGeImpCurve3d* p : {static_cast<ZyGeImpCurve3d*>(a), static_cast<ZyGeImpCurve3d*>(arc),
                            static_cast<ZyGeImpCurve3d*>(b)}) {
    EXPECT_FALSE(p->deleteIfNotUsed());  // the composite's link keeps it
  }
  return c;
}

// A segment that counts its destructions, to watch lifetimes through links.
int gDestroyed = 0;
class CountedSegment : public Seg {
 public:
  CountedSegment(const ZyGePoint3d& a, const ZyGePoint3d& b) : Seg(a, b) {}
  ~CountedSegment() override { ++gDestroyed; }
};

// ---------------------------------------------------------------------------
// The global parameter

// Would catch lengths measured over a wrong range (the segment's [0, 1]
// instead of its length), a running sum that restarts, or a 0-based offset.
TEST(CompositeModel, SegmentParametersAreCumulativeClosedFormLengths) {
  for (const Placement& pl : kPlacements) {
    ZyGeImpCompositeCurve3d* c = makeChain(pl);
    const std::vector<double> p = segParams(*c);
    ASSERT_EQ(p.size(), 4u);
    const double tol = 1e-12 * (1.0 + pl.k);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_NEAR(p[1], 2.0 * pl.k, tol);
    EXPECT_NEAR(p[2], (2.0 + kPi / 2) * pl.k, tol);
    EXPECT_NEAR(p[3], (5.0 + kPi / 2) * pl.k, tol);
    ZyGeImpInterval iv;
    c->getInterval(iv, false, false);
    EXPECT_TRUE(iv.isBounded());
    EXPECT_EQ(iv.lowerBound(), 0.0);
    EXPECT_EQ(iv.upperBound(), p[3]);
    EXPECT_EQ(c->numCurves(), 3);
    delete c;
  }
}

// Would catch a map that forgets the piece's own lower bound (the arc runs
// from -pi/2), a scale inverted, or a search that picks the wrong piece.
TEST(CompositeModel, GlobalAndLocalMapsRoundTrip) {
  for (const Placement& pl : kPlacements) {
    ZyGeImpCompositeCurve3d* c = makeChain(pl);
    const std::vector<double> p = segParams(*c);
    const double tol = 1e-12 * (1.0 + pl.k);
    for (int m = 0; m <= 200; ++m) {
      const double t = p[3] * m / 200.0;
      int i = -1;
      double s = 0.0;
      const double u = c->globalToLocalParam(t, i, s, false);
      ASSERT_GE(i, 0);
      ASSERT_LT(i, 3);
      EXPECT_LE(p[i], t + tol);
      EXPECT_GE(p[i + 1], t - tol);
      ZyGeImpInterval own;
      c->curve(i)->getInterval(own, false, false);
      EXPECT_GE(u, own.lowerBound() - 1e-12);
      EXPECT_LE(u, own.upperBound() + 1e-12);
      EXPECT_NEAR(c->localToGlobalParam(u, i), t, tol);
      double s2 = 0.0, u2 = 0.0;
      c->globalToLocalIParam(t, i, s2, u2);
      EXPECT_EQ(u2, u);
      EXPECT_EQ(s2, s);
      // Scale: local units per global unit.
      EXPECT_NEAR(s, (own.upperBound() - own.lowerBound()) / (p[i + 1] - p[i]), 1e-12 / pl.k);
    }
    // The segment of length 2k over [0, 1]: s = 1 / 2k; the arc over an
    // angle range as long as its length / k: s = 1 / k.
    int i = -1;
    double s = 0.0;
    EXPECT_NEAR(c->globalToLocalParam(pl.k, i, s, false), 0.5, 1e-12);
    EXPECT_EQ(i, 0);
    EXPECT_NEAR(s, 0.5 / pl.k, 1e-12 / pl.k);
    i = -1;
    EXPECT_NEAR(c->globalToLocalParam((2.0 + kPi / 4) * pl.k, i, s, false), -kPi / 4, 1e-12);
    EXPECT_EQ(i, 1);
    EXPECT_NEAR(s, 1.0 / pl.k, 1e-12 / pl.k);
    delete c;
  }
}

// Would catch a search that sends a joint to the upper piece, or one that
// overrides the caller's hint.
TEST(CompositeModel, JointParameterGoesToLowerPieceUnlessHinted) {
  ZyGeImpCompositeCurve3d* c = makeChain(kPlacements[0]);
  const std::vector<double> p = segParams(*c);
  int i = -1;
  double s = 0.0;
  EXPECT_NEAR(c->globalToLocalParam(p[1], i, s, false), 1.0, 1e-15);  // end of the segment
  EXPECT_EQ(i, 0);
  i = 1;
  EXPECT_NEAR(c->globalToLocalParam(p[1], i, s, false), -kPi / 2, 1e-15);  // start of the arc
  EXPECT_EQ(i, 1);
  // A hint that does not hold the parameter is replaced...
  i = 2;
  c->globalToLocalParam(0.5, i, s, false);
  EXPECT_EQ(i, 0);
  // ...unless the caller insists.
  i = 2;
  c->globalToLocalParam(0.5, i, s, true);
  EXPECT_EQ(i, 2);
  // Below p_0 and beyond p_n: the first and the last piece.
  i = -1;
  c->globalToLocalParam(-3.0, i, s, false);
  EXPECT_EQ(i, 0);
  i = -1;
  c->globalToLocalParam(p[3] + 3.0, i, s, false);
  EXPECT_EQ(i, 2);
  delete c;
}

// A piece of length 0 (a curve standing still, not degenerate by its own
// account) maps with scale 1; would catch a division by the zero range.
TEST(CompositeModel, PieceOfLengthZeroMapsWithScaleOne) {
  TestFnCurve still = makeTestStill(ZyGePoint3d(1, 0, 0), 5.0, 7.0);
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  ZyGeImpCompositeCurve3d c(listOf({&a, &still}), true);
  const std::vector<double> p = segParams(c);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_NEAR(p[2], p[1], 1e-15);
  int i = 1;
  double s = 0.0;
  const double u = c.globalToLocalParam(p[1], i, s, true);
  EXPECT_EQ(s, 1.0);
  EXPECT_EQ(u, 5.0);
  EXPECT_EQ(c.localToGlobalParam(6.0, 1), p[1] + 1.0);
}

// ---------------------------------------------------------------------------
// Links and lifetimes

// Would catch a composite that deletes caller pieces, or one whose link
// does not keep released pieces alive (use after free under ASan).
TEST(CompositeModel, ReleasedPiecesLiveExactlyAsLongAsTheComposite) {
  gDestroyed = 0;
  auto* a = new CountedSegment(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  auto* b = new CountedSegment(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 2, 0));
  auto* c = new ZyGeImpCompositeCurve3d(listOf({a, b}), false);
  EXPECT_EQ(a->numOwners(kLinkCompositePiece), 1);
  EXPECT_FALSE(a->deleteIfNotUsed());
  EXPECT_FALSE(b->deleteIfNotUsed());
  EXPECT_EQ(gDestroyed, 0);
  expectNear(c->evalPoint(2.0), ZyGePoint3d(1, 1, 0), 1e-14);
  delete c;
  EXPECT_EQ(gDestroyed, 2);

  // Pieces the caller keeps survive the composite.
  gDestroyed = 0;
  {
    CountedSegment x(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
    {
      ZyGeImpCompositeCurve3d keep(listOf({&x}), true);
      EXPECT_EQ(x.numOwners(kLinkCompositePiece), 1);
    }
    EXPECT_EQ(gDestroyed, 0);
    EXPECT_EQ(x.numOwners(kLinkCompositePiece), 0);
  }
  EXPECT_EQ(gDestroyed, 1);
}

// Would catch set() leaking dropped pieces that it made, or relinking
// (and so double-counting) pieces that stay.
TEST(CompositeModel, SetReplacesPiecesKeepingTheLinksOfThoseThatStay) {
  gDestroyed = 0;
  auto* a = new CountedSegment(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  auto* b = new CountedSegment(ZyGePoint3d(1, 0, 0), ZyGePoint3d(3, 0, 0));
  ZyGeImpCompositeCurve3d c(listOf({a, b}), false);
  static_cast<void>(a->deleteIfNotUsed());
  static_cast<void>(b->deleteIfNotUsed());
  CountedSegment mine(ZyGePoint3d(3, 0, 0), ZyGePoint3d(3, 5, 0));
  c.set(listOf({b, &mine}), true);
  EXPECT_EQ(gDestroyed, 1);  // a went with its link
  EXPECT_EQ(b->numOwners(kLinkCompositePiece), 1);
  EXPECT_EQ(mine.numOwners(kLinkCompositePiece), 1);
  EXPECT_EQ(segParams(c), (std::vector<double>{0.0, 2.0, 7.0}));
  EXPECT_EQ(c.curve(0), b);
  EXPECT_EQ(c.curve(1), &mine);
  EXPECT_EQ(c.curve(2), nullptr);
  EXPECT_EQ(c.curve(-1), nullptr);
  c.set(ZyArray<void*>(), true);
  EXPECT_EQ(gDestroyed, 2);  // b too; mine is the test's
  EXPECT_EQ(c.numCurves(), 0);
  EXPECT_EQ(segParams(c), std::vector<double>{0.0});
}

// The copy owns copies; the assignment shares the source's objects. Would
// catch a shallow copy (double delete under ASan) or a deep assignment.
TEST(CompositeModel, CopyCopiesThePiecesAssignmentSharesThem) {
  ZyGeImpCompositeCurve3d* src = makeChain(kPlacements[1]);
  src->setInterval(ZyGeImpInterval(0.5, 4.0, 1e-12), false);
  ZyGeImpCompositeCurve3d* copy = src->copy();
  ASSERT_EQ(copy->numCurves(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(copy->curve(i), src->curve(i));
    EXPECT_TRUE(copy->curve(i)->isEqualTo(*src->curve(i), ZyGeContext::gTol));
  }
  EXPECT_EQ(segParams(*copy), segParams(*src));
  ZyGeImpInterval iv;
  copy->getInterval(iv, false, false);
  EXPECT_EQ(iv.lowerBound(), 0.5);
  EXPECT_EQ(iv.upperBound(), 4.0);
  EXPECT_TRUE(copy->isEqualTo(*src, ZyGeContext::gTol));

  ZyArray<void*> none;
  ZyGeImpCompositeCurve3d assigned(none, true);
  assigned = *src;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(assigned.curve(i), src->curve(i));
  EXPECT_EQ(src->curve(0)->numOwners(kLinkCompositePiece), 2);
  assigned.getInterval(iv, false, false);
  EXPECT_EQ(iv.lowerBound(), 0.5);
  delete src;  // the shared pieces stay with `assigned`
  expectNear(assigned.evalPoint(1.0), kPlacements[1].at(1, 0), 1e-12);
  delete copy;
}

// A composite never takes itself, or a composite holding it, as a piece:
// every walk of the chain would then run for ever.
TEST(CompositeModel, NoCycleOfComposites) {
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  ZyGeImpCompositeCurve3d inner(listOf({&a}), true);
  ZyGeImpCompositeCurve3d outer(listOf({&inner}), false);
  ASSERT_EQ(outer.numCurves(), 1);
  inner.set(listOf({&a, &outer, &inner}), true);
  EXPECT_EQ(inner.numCurves(), 1);
  EXPECT_EQ(inner.curve(0), &a);
  inner.append(&outer);
  inner.append(&inner);
  EXPECT_EQ(inner.numCurves(), 1);
  EXPECT_NEAR(outer.length(0.0, 1.0, 1e-10), 1.0, 1e-12);
}

// ---------------------------------------------------------------------------
// Notification

// A cursor and a sample cache on the composite hear what happens to its
// pieces. Would catch a composite that swallows piece events, leaving its
// listeners with the old shape.
TEST(CompositeModel, PieceChangesReachTheCompositesListeners) {
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0));
  Seg b(ZyGePoint3d(2, 0, 0), ZyGePoint3d(2, 2, 0));
  ZyGeImpCompositeCurve3d c(listOf({&a, &b}), true);
  ZyGeImpPointOnCurve3d cursor(c, true);
  expectNear(cursor.point(1.0), ZyGePoint3d(1, 0, 0), 1e-15);
  ZyArray<ZyGePoint3d> pts;
  ZyArray<double> prm;
  c.getSamplePoints(0.0, 4.0, 1e-3, pts, prm, nullptr, nullptr, false);
  ASSERT_FALSE(pts.isEmpty());
  expectNear(pts[0], ZyGePoint3d(0, 0, 0), 1e-15);

  // Modified: the segment now starts at (0, 2). The segment parameters stay
  // (a change after set is not remeasured): global 1 is still local 0.5.
  a.set(ZyGePoint3d(0, 2, 0), ZyGePoint3d(2, 0, 0), true, true);
  expectNear(cursor.point(), ZyGePoint3d(1, 1, 0), 1e-15, "after modification");
  c.getSamplePoints(0.0, 4.0, 1e-3, pts, prm, nullptr, nullptr, false);
  expectNear(pts[0], ZyGePoint3d(0, 2, 0), 1e-15, "sample cache after modification");

  // Transformed.
  ZyGeMatrix3d shift;
  shift.setToTranslation(ZyGeVector3d(0, 0, 5));
  a.transformBy(shift);
  expectNear(cursor.point(), ZyGePoint3d(1, 1, 5), 1e-15, "after transform");

  // Interval changed: global 1 now maps onto the new range [0, 0.5].
  a.setInterval(ZyGeImpInterval(0.0, 0.5, 1e-12), true);
  expectNear(cursor.point(), ZyGePoint3d(0.5, 1.5, 5), 1e-15, "after interval change");
}

// Would catch a composite left holding a destroyed piece (use after free
// under ASan) or one whose later parameters do not close the gap.
TEST(CompositeModel, DestroyedPieceLeavesTheChain) {
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  auto* b = new Seg(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 2, 0));
  Seg d(ZyGePoint3d(1, 2, 0), ZyGePoint3d(4, 2, 0));
  ZyGeImpCompositeCurve3d c(listOf({&a, b, &d}), true);
  ZyGeImpPointOnCurve3d cursor(c, true);
  expectNear(cursor.point(4.0), ZyGePoint3d(2, 2, 0), 1e-15);
  delete b;  // the caller's to delete, while still a piece
  ASSERT_EQ(c.numCurves(), 2);
  EXPECT_EQ(c.curve(1), &d);
  EXPECT_EQ(segParams(c), (std::vector<double>{0.0, 1.0, 4.0}));
  ZyGeImpInterval iv;
  c.getInterval(iv, false, false);
  EXPECT_EQ(iv.upperBound(), 4.0);
  // The cursor's parameter 4 now lies at the end of the last piece.
  expectNear(cursor.point(), ZyGePoint3d(4, 2, 0), 1e-15);
  expectNear(c.evalPoint(2.0), ZyGePoint3d(2, 2, 0), 1e-15);
}

// ---------------------------------------------------------------------------
// Transform and reversal

// Would catch parameters left unscaled (no longer lengths), the interval
// reset by a rigid motion, or pieces not transformed.
TEST(CompositeModel, TransformScalesParametersAndTheNarrowedInterval) {
  ZyGeImpCompositeCurve3d* c = makeChain(kPlacements[0]);
  const std::vector<double> p = segParams(*c);
  std::vector<ZyGePoint3d> before;
  for (int m = 0; m <= 20; ++m) before.push_back(c->evalPoint(p[3] * m / 20.0));

  c->setInterval(ZyGeImpInterval(0.5, 4.0, 1e-12), false);
  ZyGeMatrix3d rot;
  rot.setToRotation(0.7, ZyGeVector3d(1, 2, 3), ZyGePoint3d(4, -1, 2));
  c->transformBy(rot);
  ZyGeImpInterval iv;
  c->getInterval(iv, false, false);
  EXPECT_EQ(iv.lowerBound(), 0.5);
  EXPECT_EQ(iv.upperBound(), 4.0);
  const std::vector<double> q = segParams(*c);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], p[i], 1e-12);
  for (int m = 0; m <= 20; ++m) {
    expectNear(c->evalPoint(p[3] * m / 20.0), rot * before[m], 1e-12, "rotated");
  }

  ZyGeMatrix3d twice;
  twice.setToScaling(2.0, ZyGePoint3d(1, 1, 1));
  c->transformBy(twice);
  const std::vector<double> r = segParams(*c);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], 2.0 * p[i], 1e-12);
  // The narrowed interval scales with the parameters: it covers the same
  // stretch of the chain (a reset to [p_0, p_n] widens it).
  c->getInterval(iv, false, false);
  EXPECT_NEAR(iv.lowerBound(), 1.0, 1e-12);
  EXPECT_NEAR(iv.upperBound(), 8.0, 1e-12);
  ZyGePoint3d s0, s1;
  ASSERT_TRUE(c->hasStartPoint(s0));
  ASSERT_TRUE(c->hasEndPoint(s1));
  const ZyGeMatrix3d both = twice * rot;
  {
    ZyGeImpCompositeCurve3d* fresh = makeChain(kPlacements[0]);
    expectNear(s0, both * fresh->evalPoint(0.5), 1e-11, "start");
    expectNear(s1, both * fresh->evalPoint(4.0), 1e-11, "end");
    delete fresh;
  }
  for (int m = 0; m <= 20; ++m) {
    expectNear(c->evalPoint(2.0 * p[3] * m / 20.0), twice * (rot * before[m]), 1e-11, "scaled");
  }
  // The whole chain stays the whole chain, bit for bit.
  c->setInterval();
  c->transformBy(twice);
  c->getInterval(iv, false, false);
  const std::vector<double> r2 = segParams(*c);
  EXPECT_EQ(iv.lowerBound(), r2[0]);
  EXPECT_EQ(iv.upperBound(), r2[3]);
  c->transformBy(twice.inverse());
  // A non-uniform scaling scales the parameters by the factor of the X axis.
  ZyGeMatrix3d stretch;
  stretch.entry[0][0] = 3.0;
  c->transformBy(stretch);
  const std::vector<double> w = segParams(*c);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[i], 6.0 * p[i], 1e-11);
  delete c;
}

// Pieces of lengths 1, 2, 3 give 0, 3, 5, 6; the reversed chain runs
// through the same points backwards. Would catch an unmirrored parameter
// array or pieces left unreversed.
TEST(CompositeModel, ReverseParamMirrorsTheChain) {
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  Seg b(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 2, 0));
  Seg d(ZyGePoint3d(1, 2, 0), ZyGePoint3d(4, 2, 0));
  ZyGeImpCompositeCurve3d c(listOf({&a, &b, &d}), true);
  std::vector<ZyGePoint3d> before;
  for (int m = 0; m <= 24; ++m) before.push_back(c.evalPoint(m * 0.25));
  c.reverseParam();
  EXPECT_EQ(segParams(c), (std::vector<double>{0.0, 3.0, 5.0, 6.0}));
  EXPECT_EQ(c.curve(0), &d);
  for (int m = 0; m <= 24; ++m) expectNear(c.evalPoint(6.0 - m * 0.25), before[m], 1e-14);
  ZyGeImpInterval iv;
  c.getInterval(iv, false, false);
  EXPECT_EQ(iv.lowerBound(), 0.0);
  EXPECT_EQ(iv.upperBound(), 6.0);

  // A narrowed interval keeps covering the same stretch of the chain. Would
  // catch an interval left in place, which would now cover another stretch.
  c.setInterval(ZyGeImpInterval(0.5, 2.0, 1e-12), false);
  const ZyGePoint3d s0 = c.evalPoint(0.5), s1 = c.evalPoint(2.0);
  c.reverseParam();
  c.getInterval(iv, false, false);
  EXPECT_EQ(iv.lowerBound(), 4.0);
  EXPECT_EQ(iv.upperBound(), 5.5);
  expectNear(c.evalPoint(iv.upperBound()), s0, 1e-14);
  expectNear(c.evalPoint(iv.lowerBound()), s1, 1e-14);
}

// ---------------------------------------------------------------------------
// Degenerate input

// All-point input gives the empty composite: [0] and [0, 0].
TEST(CompositeModel, PointDegenerateCurvesAreSkipped) {
  Seg p1(ZyGePoint3d(1, 1, 1), ZyGePoint3d(1, 1, 1));
  TestParabola p2;
  p2.degenerate = true;
  ZyGeImpCompositeCurve3d c(listOf({&p1, &p2, nullptr}), true);
  EXPECT_EQ(c.numCurves(), 0);
  EXPECT_EQ(segParams(c), std::vector<double>{0.0});
  ZyGeImpInterval iv;
  c.getInterval(iv, false, false);
  EXPECT_TRUE(iv.isBounded());
  EXPECT_EQ(iv.lowerBound(), 0.0);
  EXPECT_EQ(iv.upperBound(), 0.0);
  EXPECT_EQ(p1.numOwners(kLinkCompositePiece), 0);

  // append skips them too.
  c.append(&p1);
  EXPECT_EQ(c.numCurves(), 0);
  Seg s(ZyGePoint3d(0, 0, 0), ZyGePoint3d(0, 3, 0));
  c.append(&s);
  EXPECT_EQ(segParams(c), (std::vector<double>{0.0, 3.0}));
  c.getInterval(iv, false, false);
  EXPECT_EQ(iv.upperBound(), 3.0);
}

// Zero-length segments (ends closer than the point tolerance, yet with a
// direction the segment itself does not call degenerate).
TEST(CompositeModel, ZeroLengthSegmentsAreAbsorbedOrDropped) {
  const ZyGePoint3d P(2, 0, 0), Q(2 + 3e-11, 0, 0);
  struct Case {
    const char* what;
    bool arcBefore, arcAfter;  // kinds of the neighbours
    int order;                 // 0: [A, Z, B]; 1: [Z, B]; 2: [A, Z]; 3: [Z]
    int pieces;                // count afterwards
  };
  const Case cases[] = {
      {"line, Z, line: A's end moves to Z's end", false, false, 0, 2},
      {"arc, Z, line: B's start moves to Z's start", true, false, 0, 2},
      {"arc, Z, arc: Z stays", true, true, 0, 3},
      {"Z first in an open chain goes", false, false, 1, 1},
      {"Z last in an open chain goes", false, false, 2, 1},
      {"a lone Z stays", false, false, 3, 1},
  };
  for (const Case& k : cases) {
    Seg z(P, Q);
    Seg lineA(ZyGePoint3d(0, 0, 0), P);
    ZyGeImpEllipArc3d arcA(ZyGePoint3d(2, 1, 0), ZyGeVector3d::kXAxis, ZyGeVector3d::kYAxis, 1, 1,
                           -kPi, -kPi / 2);
    Seg lineB(Q, ZyGePoint3d(4, 0, 0));
    ZyGeImpEllipArc3d arcB(Q + ZyGeVector3d(0, 1, 0), ZyGeVector3d::kXAxis, ZyGeVector3d::kYAxis, 1,
                           1, -kPi / 2, 0.0);
    ZyGeImpCurve3d* a = k.arcBefore ? static_cast<ZyGeImpCurve3d*>(&arcA) : &lineA;
    ZyGeImpCurve3d* b = k.arcAfter ? static_cast<ZyGeImpCurve3d*>(&arcB) : &lineB;
    ZyGe::EntityId kind = ZyGe::kCurve3d;
    ASSERT_FALSE(z.isDegenerate(kind, ZyGeContext::gTol)) << "Z must reach the removal step";
    const ZyGePoint3d aEnd = lineA.endPoint(), bStart = lineB.startPoint();

    ZyArray<void*> list;
    if (k.order == 0) list = listOf({a, &z, b});
    if (k.order == 1) list = listOf({&z, b});
    if (k.order == 2) list = listOf({a, &z});
    if (k.order == 3) list = listOf({&z});
    ZyGeImpCompositeCurve3d c(list, true);
    EXPECT_EQ(c.numCurves(), k.pieces) << k.what;
    const bool zKept = c.numCurves() > 0 &&
                       (c.curve(0) == &z || c.curve(1) == &z || c.curve(c.numCurves() - 1) == &z);
    EXPECT_EQ(zKept, k.order == 3 || (k.arcBefore && k.arcAfter)) << k.what;
    if (k.order == 0 && !k.arcBefore) {
      EXPECT_EQ(lineA.endPoint().x, Q.x) << k.what;  // the tweak reached the caller's segment
    } else {
      expectNear(lineA.endPoint(), aEnd, 0.0, k.what);
    }
    if (k.order == 0 && k.arcBefore && !k.arcAfter) {
      EXPECT_EQ(lineB.startPoint().x, P.x) << k.what;
    } else {
      expectNear(lineB.startPoint(), bStart, 0.0, k.what);
    }
    EXPECT_EQ(z.numOwners(kLinkCompositePiece), zKept ? 1 : 0) << k.what;
  }
}

// ---------------------------------------------------------------------------
// Identity and the empty composite

TEST(CompositeModel, IdentityFollowsTheTag) {
  ZyGeImpCompositeCurve3d c(ZyArray<void*>(), true);
  EXPECT_EQ(c.entityTag, ZyGe::kCompositeCurve3d);
  EXPECT_EQ(c.type(false), ZyGe::kCompositeCurve3d);
  EXPECT_EQ(c.type(true), ZyGe::kCompositeCurve3d);
  EXPECT_TRUE(c.isKindOf(ZyGe::kCompositeCurve3d, false));
  EXPECT_TRUE(c.isKindOf(ZyGe::kCompositeCurve3d, true));
  EXPECT_TRUE(c.isKindOf(ZyGe::kCurve3d, false));
  EXPECT_FALSE(c.isKindOf(ZyGe::kLinearEnt3d, false));
  c.entityTag = -ZyGe::kCompositeCurve2d;  // carried by a 2D handle
  EXPECT_EQ(c.type(false), ZyGe::kCompositeCurve3d);
  EXPECT_EQ(c.type(true), ZyGe::kCompositeCurve2d);
  EXPECT_TRUE(c.isKindOf(ZyGe::kCompositeCurve2d, true));
  EXPECT_FALSE(c.isKindOf(ZyGe::kCompositeCurve3d, true));
  EXPECT_TRUE(c.isKindOf(ZyGe::kCompositeCurve3d, false));
  ZyGeImpCompositeCurve3d* copy = c.copy();
  EXPECT_EQ(copy->entityTag, -ZyGe::kCompositeCurve2d);
  delete copy;
}

// Every operation answers on a composite without pieces.
TEST(CompositeModel, EmptyCompositeAnswersEverything) {
  ZyGeImpCompositeCurve3d c(ZyArray<void*>(), false);
  const ZyGeTol& tol = ZyGeContext::gTol;
  int i = 7;
  double s = 0.0;
  EXPECT_EQ(c.globalToLocalParam(3.0, i, s, false), 0.0);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(s, 1.0);
  double local = 9.0;
  c.globalToLocalIParam(3.0, 0, s, local);
  EXPECT_EQ(local, 0.0);
  EXPECT_EQ(c.localToGlobalParam(3.0, 0), 0.0);
  ZyArray<ZyGeVector3d> d;
  expectNear(c.evalPoint(1.0, 2, d), ZyGePoint3d::kOrigin, 0.0);
  ASSERT_EQ(d.length(), 2);
  EXPECT_TRUE(d[1].isZeroLength());
  ZyGeImpPointOnCurve3d cursor(c, true);
  expectNear(cursor.point(2.0), ZyGePoint3d::kOrigin, 0.0);
  EXPECT_TRUE(cursor.deriv(2).isZeroLength());
  double param = 5.0;
  expectNear(c.closestPointTo(ZyGePoint3d(1, 2, 3), param, tol), ZyGePoint3d::kOrigin, 0.0);
  EXPECT_EQ(param, 0.0);
  EXPECT_TRUE(c.getFarthestPoint(ZyGeVector3d::kXAxis, param));
  EXPECT_EQ(c.length(0.0, 1.0, 1e-8), 0.0);
  EXPECT_EQ(c.paramAtLength(0.25, 2.0, true, 1e-8), 0.25);
  // The interval [0, 0] names one point: closed, as the curve base judges it.
  EXPECT_TRUE(c.isClosed(tol));
  ZyGeImpLinearEnt3d line;
  EXPECT_FALSE(c.isLinear(line, tol));
  ZyGeImpPlanarEnt plane(ZyGePoint3d(0, 0, 7), ZyGeVector3d::kXAxis);
  EXPECT_TRUE(c.isPlanar(plane, tol));
  EXPECT_NEAR(plane.signedDistanceTo(ZyGePoint3d(0, 0, 7)), 0.0, 0.0);  // untouched
  EXPECT_TRUE(plane.normal().isParallelTo(ZyGeVector3d::kXAxis));
  double period = 3.0;
  EXPECT_FALSE(c.isPeriodic(period, true));
  EXPECT_EQ(period, 3.0);
  ZyGe::EntityId kind = ZyGe::kCurve3d;
  EXPECT_TRUE(c.isDegenerate(kind, tol));
  ZyGeImpEntity3d* e = nullptr;
  EXPECT_TRUE(c.isDegenerate(e, tol));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type(false), ZyGe::kPosition3d);
  delete e;
  ZyArray<ZyGePoint3d> pts;
  ZyArray<double> prm;
  c.getSamplePoints(0.0, 0.0, 1e-3, cursor, pts, prm, nullptr, nullptr);
  EXPECT_TRUE(pts.isEmpty());
  c.boundBlock(3, false);
  c.transformBy(ZyGeMatrix3d());
  c.reverseParam();
  EXPECT_EQ(segParams(c), std::vector<double>{0.0});
  ZyGeImpCurve3d *first = nullptr, *second = nullptr;
  c.getSplitCurves(0.0, first, second);
  EXPECT_EQ(first, nullptr);
  ZyGeImpCompositeCurve3d other(ZyArray<void*>(), true);
  EXPECT_TRUE(c.isEqualTo(other, tol));
}

}  // namespace

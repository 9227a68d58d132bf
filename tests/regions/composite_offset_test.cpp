// Composite offsets piece by piece with their junctions, the polyline's
// composite form, and composite smoothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "support/test_curves_more.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_matrix3d.h"
#include "zyge_util.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const ZyGeVector3d kZ(0, 0, 1);

// A composite of segments through the points (closed back to the first
// when asked); the composite owns them.
ZyGeImpCompositeCurve3d* makePolygon(const ZyArray<ZyGePoint3d>& pts, bool close) {
  ZyArray<void*> segs;
  const int n = pts.length();
  for (int i = 0; i + 1 < n + (close ? 1 : 0); ++i) {
    segs.append(new ZyGeImpLinearEnt3d(pts[i], pts[(i + 1) % n], true, true));
  }
  auto* c = new ZyGeImpCompositeCurve3d(segs, false);
  for (int i = 0; i < segs.length(); ++i) static_cast<ZyGeImpCurve3d*>(segs[i])->deleteIfNotUsed();
  return c;
}

ZyGeImpCompositeCurve3d* makeRectangle(const ZyGeMatrix3d& m) {
  ZyArray<ZyGePoint3d> pts;
  for (const ZyGePoint3d& p :
       {ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 0, 0), ZyGePoint3d(4, 2, 0), ZyGePoint3d(0, 2, 0)}) {
    ZyGePoint3d q = p;
    q.transformBy(m);
    pts.append(q);
  }
  return makePolygon(pts, true);
}

double totalLength(const ZyGeImpCompositeCurve3d& c) {
  double sum = 0.0;
  for (int i = 0; i < c.numCurves(); ++i) {
    ZyGeImpInterval iv;
    c.curve(i)->getInterval(iv, false, false);
    sum += c.curve(i)->length(iv.lowerBound(), iv.upperBound(), 1e-10);
  }
  return sum;
}

bool isInvalidArc(const ZyGeImpCompositeCurve3d& c, const ZyGeImpCurve3d* piece) {
  ZyArray<void*> arcs;
  c.getInvalidArcs(arcs);
  for (int i = 0; i < arcs.length(); ++i) {
    if (arcs[i] == piece) return true;
  }
  return false;
}

// Consecutive ends meet (and the last meets the first when closed); every
// valid piece stays at |d| from the source (at least |d| where extensions
// reach past the arc about a corner), by dense sampling against the
// source's closest points.
void expectConnectedAtDistance(const ZyGeImpCompositeCurve3d& off,
                               const ZyGeImpCompositeCurve3d& src, double d, bool closed,
                               double scale, bool exact = true) {
  const ZyGeTol tol = ZyGeContext::gTol;
  const int n = off.numCurves();
  for (int i = 0; i < n; ++i) {
    if (i + 1 == n && !closed) break;
    ZyGePoint3d s0, e0, s1, e1;
    ZyGeImpInterval iv;
    off.curve(i)->getInterval(iv, s0, e0);
    off.curve((i + 1) % n)->getInterval(iv, s1, e1);
    EXPECT_LT((e0 - s1).length(), 1e-9 * scale) << "joint " << i;
  }
  for (int i = 0; i < n; ++i) {
    const ZyGeImpCurve3d* piece = off.curve(i);
    if (isInvalidArc(off, piece)) continue;
    ZyGeImpInterval iv;
    piece->getInterval(iv, false, false);
    for (int k = 0; k <= 10; ++k) {
      const double t = iv.lowerBound() + (iv.upperBound() - iv.lowerBound()) * k / 10.0;
      const ZyGePoint3d p = piece->evalPoint(t);
      const ZyGePoint3d q = src.closestPointTo(p, tol);
      if (exact) {
        EXPECT_NEAR((p - q).length(), std::fabs(d), 1e-9 * scale) << "piece " << i << " t " << t;
      } else {
        EXPECT_GT((p - q).length(), std::fabs(d) - 1e-9 * scale) << "piece " << i << " t " << t;
      }
    }
  }
}

struct JoinRow {
  ZyGe::OffsetCrvExtType ext;
  int pieces;
  double length;
};

// Catches wrong gap filling: arc, chamfer and mitre lengths follow in
// closed form from the corner angle.
TEST(CompositeOffset, OutwardRectangleByJoinKind) {
  const JoinRow rows[] = {{ZyGe::kOffsetJoinArc, 8, 12.0 + 2.0 * kPi},
                          {ZyGe::kOffsetJoinExtend, 4, 20.0},
                          {ZyGe::kOffsetJoinLine, 8, 12.0 + 16.0 * std::tan(kPi / 8.0)}};
  const struct {
    ZyGeMatrix3d m;
    double scale;
  } placements[] = {{ZyGeMatrix3d::kIdentity, 1.0},
                    {ZyGeMatrix3d::translation(ZyGeVector3d(250, -80, 0)), 1.0},
                    {ZyGeMatrix3d::scaling(1000.0, ZyGePoint3d(1, 1, 0)), 1000.0},
                    {ZyGeMatrix3d::scaling(0.01, ZyGePoint3d(0, 0, 0)), 0.01}};
  for (const auto& pl : placements) {
    for (const JoinRow& row : rows) {
      ZyGeImpCompositeCurve3d* rect = makeRectangle(pl.m);
      const double d = -1.0 * pl.scale;
      ZyArray<double> lo, up;
      ZyGeImpEntity3d* e = rect->exactOffset(d, kZ, &lo, &up, row.ext, ZyGeContext::gTol);
      ASSERT_NE(e, nullptr);
      ASSERT_TRUE(e->isKindOf(ZyGe::kCompositeCurve3d, false));
      auto* off = static_cast<ZyGeImpCompositeCurve3d*>(e);
      EXPECT_EQ(off->numCurves(), row.pieces) << row.ext;
      EXPECT_NEAR(totalLength(*off), row.length * pl.scale, 1e-9 * pl.scale) << row.ext;
      EXPECT_EQ(lo.length(), 0);
      EXPECT_EQ(off->offsetBaseCurve(), rect);
      expectConnectedAtDistance(*off, *rect, d, true, pl.scale, row.ext == ZyGe::kOffsetJoinArc);
      if (row.ext == ZyGe::kOffsetJoinArc) {
        // The closing junction's arc comes last.
        EXPECT_TRUE(off->curve(7)->isKindOf(ZyGe::kEllipArc3d, false));
      }
      delete e;
      delete rect;
    }
  }
}

// Inward the corners overlap: four invalid quarter arcs, linked or
// reported as ranges by the method switch.
TEST(CompositeOffset, InwardRectangleMarksTheCorners) {
  const short saved = ZyGeUtil::offsetMethod;
  for (short method : {short(2), short(0)}) {
    ZyGeUtil::offsetMethod = method;
    ZyGeImpCompositeCurve3d* rect = makeRectangle(ZyGeMatrix3d::kIdentity);
    ZyArray<double> lo, up;
    ZyGeImpEntity3d* e =
        rect->exactOffset(0.5, kZ, &lo, &up, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
    ASSERT_NE(e, nullptr);
    auto* off = static_cast<ZyGeImpCompositeCurve3d*>(e);
    ASSERT_EQ(off->numCurves(), 8);
    ZyArray<void*> arcs;
    off->getInvalidArcs(arcs);
    int quarterArcs = 0;
    for (int i = 0; i < 8; ++i) {
      const ZyGeImpCurve3d* piece = off->curve(i);
      if (!piece->isKindOf(ZyGe::kEllipArc3d, false)) continue;
      ZyGeImpInterval iv;
      piece->getInterval(iv, false, false);
      EXPECT_NEAR(iv.upperBound() - iv.lowerBound(), kPi / 2, 1e-12);
      ++quarterArcs;
    }
    EXPECT_EQ(quarterArcs, 4);
    if (method >= 1) {
      EXPECT_EQ(arcs.length(), 4);
      EXPECT_EQ(lo.length(), 0);
    } else {
      EXPECT_EQ(arcs.length(), 0);
      ASSERT_EQ(lo.length(), 4);
      // Each range covers one arc piece exactly.
      for (int k = 0; k < 4; ++k) {
        int i = -1;
        double s = 1.0;
        const double mid = off->globalToLocalParam(0.5 * (lo[k] + up[k]), i, s, false);
        static_cast<void>(mid);
        ASSERT_GE(i, 0);
        EXPECT_TRUE(off->curve(i)->isKindOf(ZyGe::kEllipArc3d, false));
        ZyGeImpInterval iv;
        off->curve(i)->getInterval(iv, false, false);
        EXPECT_NEAR(lo[k], off->localToGlobalParam(iv.lowerBound(), i), 1e-9);
        EXPECT_NEAR(up[k], off->localToGlobalParam(iv.upperBound(), i), 1e-9);
      }
    }
    // The invalid arcs still connect the pieces.
    for (int i = 0; i < 8; ++i) {
      ZyGePoint3d s0, e0, s1, e1;
      ZyGeImpInterval iv;
      off->curve(i)->getInterval(iv, s0, e0);
      off->curve((i + 1) % 8)->getInterval(iv, s1, e1);
      EXPECT_LT((e0 - s1).length(), 1e-9);
    }
    delete e;
    delete rect;
  }
  ZyGeUtil::offsetMethod = saved;
}

// A segment and its tangent arc with a G1 link: no bridge between their
// offsets, which carry the link too.
TEST(CompositeOffset, G1JointGetsNoBridge) {
  auto* seg = new ZyGeImpLinearEnt3d(ZyGePoint3d(0, 0, 0), ZyGePoint3d(3, 0, 0), true, true);
  // Quarter circle from (3, 0) to (4, 1) about (3, 1), tangent to the segment.
  auto* arc = new ZyGeImpEllipArc3d(ZyGePoint3d(3, 1, 0), ZyGeVector3d(0, -1, 0),
                                    ZyGeVector3d(1, 0, 0), 1.0, 1.0, 0.0, kPi / 2);
  seg->createLink(*arc, kLinkG1Continuity);
  ZyArray<void*> list;
  list.append(seg);
  list.append(arc);
  auto* comp = new ZyGeImpCompositeCurve3d(list, false);
  seg->deleteIfNotUsed();
  arc->deleteIfNotUsed();
  ZyGeImpEntity3d* e =
      comp->exactOffset(-0.25, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  auto* off = static_cast<ZyGeImpCompositeCurve3d*>(e);
  ASSERT_EQ(off->numCurves(), 2);
  EXPECT_TRUE(off->curve(0)->linked(*off->curve(1), kLinkG1Continuity));
  expectConnectedAtDistance(*off, *comp, -0.25, false, 1.0);
  delete e;
  delete comp;
}

// A circle of four quarter arcs offset inwards by its radius collapses.
TEST(CompositeOffset, AllCollapsingGivesAPosition) {
  ZyArray<void*> list;
  for (int k = 0; k < 4; ++k) {
    list.append(new ZyGeImpEllipArc3d(ZyGePoint3d(5, 5, 0), ZyGeVector3d(1, 0, 0),
                                      ZyGeVector3d(0, 1, 0), 1.0, 1.0, k * kPi / 2,
                                      (k + 1) * kPi / 2));
  }
  auto* comp = new ZyGeImpCompositeCurve3d(list, false);
  for (int i = 0; i < 4; ++i) static_cast<ZyGeImpCurve3d*>(list[i])->deleteIfNotUsed();
  ZyGeImpEntity3d* e =
      comp->exactOffset(1.0, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->isKindOf(ZyGe::kPosition3d, false));
  EXPECT_TRUE(static_cast<ZyGeImpPointEnt3d*>(e)->point().isEqualTo(ZyGePoint3d(5, 5, 0)));
  delete e;
  delete comp;
  // No pieces at all: the origin.
  ZyArray<void*> none;
  ZyGeImpCompositeCurve3d empty(none, false);
  e = empty.exactOffset(1.0, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(static_cast<ZyGeImpPointEnt3d*>(e)->point().isEqualTo(ZyGePoint3d::kOrigin));
  delete e;
}

// Outward arc-joined offsets of convex polygons: the sides keep their
// lengths and the corner arcs add up to one full circle.
TEST(CompositeOffset, ConvexPolygonsGrowByACircle) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> ang(0.0, 2 * kPi), rad(1.0, 5.0);
  for (int trial = 0; trial < 20; ++trial) {
    const int n = 3 + trial % 9;
    ZyArray<double> angles;
    for (int i = 0; i < n; ++i) angles.append(ang(rng));
    std::sort(angles.asArrayPtr(), angles.asArrayPtr() + n);
    // Points on an ellipse in angle order form a convex polygon, counter-clockwise.
    const double a = rad(rng), b = rad(rng);
    ZyArray<ZyGePoint3d> pts;
    for (int i = 0; i < n; ++i) {
      if (i > 0 && angles[i] - angles[i - 1] < 1e-3) continue;
      pts.append(ZyGePoint3d(a * std::cos(angles[i]), b * std::sin(angles[i]), 0));
    }
    if (pts.length() < 3) continue;
    ZyGeImpCompositeCurve3d* poly = makePolygon(pts, true);
    const double perimeter = totalLength(*poly);
    const double d = -0.3 - 0.1 * (trial % 4);
    ZyGeImpEntity3d* e =
        poly->exactOffset(d, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
    ASSERT_NE(e, nullptr);
    auto* off = static_cast<ZyGeImpCompositeCurve3d*>(e);
    EXPECT_NEAR(totalLength(*off), perimeter + 2 * kPi * std::fabs(d), 1e-8) << trial;
    expectConnectedAtDistance(*off, *poly, d, true, 1.0);
    delete e;
    delete poly;
  }
}

// The polyline reaches the composite offset through its composite form.
TEST(CompositeOffset, PolylineOffsetsThroughItsComposite) {
  ZyArray<ZyGePoint3d> pts;
  for (const ZyGePoint3d& p : {ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 0, 0), ZyGePoint3d(4, 2, 0),
                               ZyGePoint3d(0, 2, 0), ZyGePoint3d(0, 0, 0)}) {
    pts.append(p);
  }
  ZyGeImpPolyline3d poly(pts, false);
  ZyGeImpCompositeCurve3d* comp = poly.compositeCurve();
  ASSERT_NE(comp, nullptr);
  ASSERT_EQ(comp->numCurves(), 4);
  for (int i = 0; i < 4; ++i) {
    ZyGePoint3d s, e;
    ZyGeImpInterval iv;
    comp->curve(i)->getInterval(iv, s, e);
    EXPECT_TRUE(s.isEqualTo(pts[i]));
    EXPECT_TRUE(e.isEqualTo(pts[i + 1]));
    EXPECT_EQ(comp->curve(i)->type(true), ZyGe::kLineSeg3d);
  }
  delete comp;
  ZyGeImpEntity3d* e =
      poly.exactOffset(-1.0, kZ, nullptr, nullptr, ZyGe::kOffsetJoinExtend, ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  auto* off = static_cast<ZyGeImpCompositeCurve3d*>(e);
  EXPECT_EQ(off->numCurves(), 4);
  EXPECT_NEAR(totalLength(*off), 20.0, 1e-9);
  delete e;
  ZyArray<ZyGePoint3d> one;
  one.append(ZyGePoint3d(1, 1, 0));
  ZyGeImpPolyline3d dot(one, false);
  comp = dot.compositeCurve();
  ASSERT_NE(comp, nullptr);
  EXPECT_EQ(comp->numCurves(), 0);
  delete comp;
}

// Bad input: NaN distance, zero normal and zero-length pieces end quietly.
TEST(CompositeOffset, BadInput) {
  ZyGeImpCompositeCurve3d* rect = makeRectangle(ZyGeMatrix3d::kIdentity);
  for (ZyGe::OffsetCrvExtType ext :
       {ZyGe::kOffsetJoinArc, ZyGe::kOffsetJoinLine, ZyGe::kOffsetJoinExtend}) {
    ZyArray<double> lo, up;
    delete rect->exactOffset(std::nan(""), kZ, &lo, &up, ext, ZyGeContext::gTol);
    delete rect->exactOffset(1.0, ZyGeVector3d(0, 0, 0), &lo, &up, ext, ZyGeContext::gTol);
    delete rect->exactOffset(0.0, kZ, &lo, &up, ext, ZyGeContext::gTol);
  }
  delete rect;
  ZyArray<ZyGePoint3d> pts;
  for (const ZyGePoint3d& p :
       {ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0), ZyGePoint3d(2, 0, 0), ZyGePoint3d(2, 2, 0)}) {
    pts.append(p);
  }
  ZyGeImpCompositeCurve3d* chain = makePolygon(pts, false);
  ZyGeImpEntity3d* e =
      chain->exactOffset(-0.5, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->isKindOf(ZyGe::kCompositeCurve3d, false));
  // The zero-length piece leaves no trace: two offset sides and one arc.
  EXPECT_EQ(static_cast<ZyGeImpCompositeCurve3d*>(e)->numCurves(), 3);
  expectConnectedAtDistance(*static_cast<ZyGeImpCompositeCurve3d*>(e), *chain, -0.5, false, 1.0);
  delete e;
  delete chain;
}

// Catches a junction that moves a line end to the origin when the next
// piece starts with a vanishing tangent (the junction points are then not
// defined): nothing is decided and nothing moves.
TEST(CompositeOffset, VanishingTangentAtAJunction) {
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(-1, 0, 0), ZyGePoint3d(0, 0, 0), true, true);
  TestFnCurve cusp = makeTestCusp(ZyGePoint3d(0, 0, 0), 0.0, 1.0);
  ZyArray<void*> list;
  list.append(&seg);
  list.append(&cusp);
  ZyGeImpCompositeCurve3d comp(list, false);
  ZyGeImpPointOnCurve3d prev(seg, 1.0, false), cur(cusp, 0.0, false);
  ZyGeImpLinearEnt3d prevOff(ZyGePoint3d(-1, 0.5, 0), ZyGePoint3d(0, 0.5, 0), true, true);
  ZyGeImpCompositeCurve3d::OffsetExtension ext{7, nullptr, 1.0, 2.0};
  EXPECT_FALSE(comp.extendOffset(0.5, kZ, prev, cur, &prevOff, nullptr, ZyGe::kOffsetJoinArc,
                                 ZyGeContext::gTol, ext));
  EXPECT_EQ(ext.kind, 0);
  EXPECT_EQ(ext.curve, nullptr);
  ZyGePoint3d s, e;
  ZyGeImpInterval iv;
  prevOff.getInterval(iv, s, e);
  EXPECT_TRUE(e.isEqualTo(ZyGePoint3d(0, 0.5, 0)));
  ZyGeImpEntity3d* off =
      comp.exactOffset(0.5, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  ASSERT_NE(off, nullptr);
  delete off;
}

// The closing junction is read at the last piece's end: an open chain whose
// last piece ends at the first one's start is bridged there, with the arc
// about that point.
TEST(CompositeOffset, ClosingJunctionReadsTheLastPieceAtItsEnd) {
  ZyGeImpCompositeCurve3d* rect = makeRectangle(ZyGeMatrix3d::kIdentity);
  ZyGeImpEntity3d* e =
      rect->exactOffset(-1.0, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  auto* off = static_cast<ZyGeImpCompositeCurve3d*>(e);
  ASSERT_EQ(off->numCurves(), 8);
  ASSERT_TRUE(off->curve(7)->isKindOf(ZyGe::kEllipArc3d, false));
  const auto* arc = static_cast<const ZyGeImpEllipArc3d*>(off->curve(7));
  EXPECT_TRUE(arc->center().isEqualTo(ZyGePoint3d(0, 0, 0)));
  delete e;
  delete rect;
}

}  // namespace

namespace {

// A corner too flat for an arc (sagitta below the point tolerance) but
// with ends 2|d| sin(ang/2) apart: the chord from one offset's end to the
// next one's start closes it.
TEST(CompositeOffset, FlatCornerIsBridgedByItsChord) {
  const double ang = 1e-5;
  ZyArray<ZyGePoint3d> pts;
  pts.append(ZyGePoint3d(-3, 0, 0));
  pts.append(ZyGePoint3d(0, 0, 0));
  pts.append(ZyGePoint3d(3 * std::cos(ang), -3 * std::sin(ang), 0));
  ZyGeImpCompositeCurve3d* chain = makePolygon(pts, false);
  ZyGeImpEntity3d* e =
      chain->exactOffset(1.0, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  auto* off = static_cast<ZyGeImpCompositeCurve3d*>(e);
  EXPECT_EQ(off->numCurves(), 3);
  expectConnectedAtDistance(*off, *chain, 1.0, false, 1.0, false);
  delete e;
  delete chain;
}

}  // namespace

namespace {

// A line, a circular arc and a line; the first line meets the arc at its
// start with its direction turned by `kink`, the second leaves its end
// exactly tangent (or at the corner angle given).
struct Chain {
  ZyGeImpLinearEnt3d* line1;
  ZyGeImpEllipArc3d* arc;
  ZyGeImpLinearEnt3d* line2;
  ZyGeImpCompositeCurve3d* comp;
};

Chain makeChain(double kink, double endCorner) {
  Chain c{};
  const ZyGeVector3d d1(std::cos(kink), -std::sin(kink), 0);
  c.line1 =
      new ZyGeImpLinearEnt3d(ZyGePoint3d(0, 0, 0) - d1 * 3.0, ZyGePoint3d(0, 0, 0), true, true);
  // Quarter circle about (0, 1) from (0, 0) to (1, 1).
  c.arc = new ZyGeImpEllipArc3d(ZyGePoint3d(0, 1, 0), ZyGeVector3d(0, -1, 0), ZyGeVector3d(1, 0, 0),
                                1.0, 1.0, 0.0, kPi / 2);
  const ZyGeVector3d d2(std::sin(endCorner), std::cos(endCorner), 0);
  c.line2 =
      new ZyGeImpLinearEnt3d(ZyGePoint3d(1, 1, 0), ZyGePoint3d(1, 1, 0) + d2 * 2.0, true, true);
  ZyArray<void*> list;
  list.append(c.line1);
  list.append(c.arc);
  list.append(c.line2);
  c.comp = new ZyGeImpCompositeCurve3d(list, false);
  return c;
}

void destroy(Chain& c) {
  delete c.comp;
  delete c.line1;
  delete c.arc;
  delete c.line2;
}

double lineDistance(const ZyGeImpLinearEnt3d& line, const ZyGePoint3d& p) {
  const ZyGeVector3d u = line.direction().normal();
  const ZyGeVector3d v = p - line.pointOnLine();
  return (v - u * v.dotProduct(u)).length();
}

TEST(CompositeSmooth, JointTable) {
  const ZyGeTol tol = ZyGeContext::gTol;
  struct Row {
    const char* name;
    double kink, endCorner, radius;
    bool expected;
  };
  const Row rows[] = {{"exactly tangent", 0.0, 0.0, 1.0, false},
                      {"1e-8 rad kink", 1e-8, 0.0, 1.0, true},
                      {"0.1 rad corner", 0.1, 0.0, 1.0, false},
                      // 0.5 acts as 1: R times the kink exceeds pointTol only at R = 1.
                      {"radius 0.5 acts as 1", 1.5e-10, 0.0, 0.5, true},
                      {"radius -0.5 acts as 1", 1.5e-10, 0.0, -0.5, true}};
  for (const Row& row : rows) {
    for (bool apply : {false, true}) {
      Chain c = makeChain(row.kink, row.endCorner);
      ZyGeImpInterval iv1, iv2;
      c.line1->getInterval(iv1, false, false);
      c.line2->getInterval(iv2, false, false);
      const bool result = c.comp->smooth(row.radius, tol, apply);
      EXPECT_EQ(result, row.expected) << row.name << " apply " << apply;
      ASSERT_EQ(c.comp->numCurves(), 3);
      EXPECT_EQ(c.comp->curve(0), c.line1);
      EXPECT_EQ(c.comp->curve(2), c.line2);
      if (!apply || !row.expected) {
        EXPECT_EQ(c.comp->curve(1), c.arc) << row.name;
        ZyGeImpInterval now;
        c.line1->getInterval(now, false, false);
        EXPECT_EQ(now.upperBound(), iv1.upperBound());
      } else {
        ASSERT_NE(c.comp->curve(1), c.arc);
        ASSERT_TRUE(c.comp->curve(1)->isKindOf(ZyGe::kEllipArc3d, false));
        const auto* fit = static_cast<const ZyGeImpEllipArc3d*>(c.comp->curve(1));
        EXPECT_NEAR(fit->majorRadius(), 1.0, 1e-12);
        // Centred at radius 1 from both lines' carriers.
        EXPECT_NEAR(lineDistance(*c.line1, fit->center()), 1.0, 1e-12);
        EXPECT_NEAR(lineDistance(*c.line2, fit->center()), 1.0, 1e-12);
        // Tangent at both joints, the neighbours trimmed to meet it.
        ZyGePoint3d s, e, ls, le, ms, me;
        ZyGeImpInterval iv;
        fit->getInterval(iv, s, e);
        c.line1->getInterval(iv, ls, le);
        c.line2->getInterval(iv, ms, me);
        EXPECT_LT((s - le).length(), 1e-12);
        EXPECT_LT((e - ms).length(), 1e-12);
        ZyArray<ZyGeVector3d> ds, de;
        fit->evalPoint(fit->startAngle() - fit->paramOffset(), 1, ds);
        ZyGeImpInterval fiv;
        fit->getInterval(fiv, false, false);
        fit->evalPoint(fiv.lowerBound(), 1, ds);
        fit->evalPoint(fiv.upperBound(), 1, de);
        EXPECT_LT(ds[0].normal().crossProduct(c.line1->direction().normal()).length(), 1e-12);
        EXPECT_LT(de[0].normal().crossProduct(c.line2->direction().normal()).length(), 1e-12);
      }
      destroy(c);
    }
  }
}

TEST(CompositeSmooth, NothingToRefit) {
  const ZyGeTol tol = ZyGeContext::gTol;
  // One piece.
  ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1.0,
                        1.0, 0.0, 1.0);
  ZyArray<void*> one;
  one.append(&arc);
  ZyGeImpCompositeCurve3d single(one, false);
  EXPECT_FALSE(single.smooth(1.0, tol, true));
  EXPECT_FALSE(single.smooth(1.0, tol, false));
  // A line then a full circle from its end, kinked at the start: the only
  // re-fit is the circle through the two joint points tangent to the line,
  // and those points coincide (d . u = 0). The chain stays as it was.
  const double kink = 1e-8;
  ZyGeImpLinearEnt3d line(ZyGePoint3d(-2, 0, 0), ZyGePoint3d(0, 0, 0), true, true);
  ZyGeImpEllipArc3d circle(ZyGePoint3d(-std::sin(kink), std::cos(kink), 0),
                           ZyGeVector3d(std::sin(kink), -std::cos(kink), 0),
                           ZyGeVector3d(std::cos(kink), std::sin(kink), 0), 1.0, 1.0, 0.0, 2 * kPi);
  ZyArray<void*> list;
  list.append(&line);
  list.append(&circle);
  ZyGeImpCompositeCurve3d comp(list, false);
  EXPECT_TRUE(comp.smooth(1.0, tol, false));
  EXPECT_FALSE(comp.smooth(1.0, tol, true));
  ASSERT_EQ(comp.numCurves(), 2);
  EXPECT_EQ(comp.curve(1), &circle);
  const ZyGePoint3d c = circle.center();
  EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
}

}  // namespace

namespace {

// A half ellipse (2, 1) closed by its major axis, offset inwards by 0.75:
// the pieces' backward runs come back in the result's parameters, from the
// start of the arc's offset to the cusp at angle theta and from the cusp at
// pi - theta to its end (sin^2 theta = (1.5^(2/3) - 1) / 3).
TEST(CompositeOffset, PieceBackwardRunsInResultParameters) {
  auto* half = new ZyGeImpEllipArc3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0),
                                     ZyGeVector3d(0, 1, 0), 2.0, 1.0, 0.0, kPi);
  auto* axis = new ZyGeImpLinearEnt3d(ZyGePoint3d(-2, 0, 0), ZyGePoint3d(2, 0, 0), true, true);
  ZyArray<void*> list;
  list.append(half);
  list.append(axis);
  auto* comp = new ZyGeImpCompositeCurve3d(list, false);
  half->deleteIfNotUsed();
  axis->deleteIfNotUsed();
  ZyArray<double> lo, up;
  ZyGeImpEntity3d* e =
      comp->exactOffset(0.75, kZ, &lo, &up, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  auto* off = static_cast<ZyGeImpCompositeCurve3d*>(e);
  const double th = std::asin(std::sqrt((std::pow(1.5, 2.0 / 3.0) - 1.0) / 3.0));
  // The offset point at angle a: the ellipse point moved 0.75 along the
  // inward unit normal.
  const auto cusp = [](double a) {
    const ZyGeVector3d n(-std::cos(a), -2.0 * std::sin(a), 0);
    return ZyGePoint3d(2 * std::cos(a), std::sin(a), 0) + n.normal() * 0.75;
  };
  ASSERT_EQ(lo.length(), 2);
  EXPECT_LT((off->evalPoint(lo[0]) - cusp(0.0)).length(), 1e-8);
  EXPECT_LT((off->evalPoint(up[0]) - cusp(th)).length(), 1e-8);
  EXPECT_LT((off->evalPoint(lo[1]) - cusp(kPi - th)).length(), 1e-8);
  EXPECT_LT((off->evalPoint(up[1]) - cusp(kPi)).length(), 1e-8);
  delete e;
  delete comp;
}

}  // namespace

// Composite curves taken apart and put together: explode, split, join,
// conversion to NURBS, tangent-continuity links; and the composite's area
// about -z.
#include <gtest/gtest.h>
#include <zyge.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "support/composite_pieces.h"
#include "support/geom_compare.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_polyline.h"

namespace {

using zyge_test::expectNear;
using namespace zyge_test::composite;  // listOf, segParams, Seg, Arc, Frame, kFrames

constexpr double kPi = 3.141592653589793;

ZyGeImpCurve3d* piece(void* p) { return static_cast<ZyGeImpCurve3d*>(p); }

// Deletes the entries the caller owns.
void release(ZyArray<void*>& curves, const ZyArray<int>& isNew) {
  for (int i = 0; i < curves.length(); ++i) {
    if (isNew[i] != 0) delete piece(curves[i]);
  }
}

ZyGePoint3d startOf(const ZyGeImpCurve3d& c) {
  ZyGePoint3d p;
  EXPECT_TRUE(c.hasStartPoint(p));
  return p;
}
ZyGePoint3d endOf(const ZyGeImpCurve3d& c) {
  ZyGePoint3d p;
  EXPECT_TRUE(c.hasEndPoint(p));
  return p;
}

// ---------------------------------------------------------------------------
// Area

// The shoelace area of a polygon in XY (positive counter-clockwise), taken
// about its first vertex so that a far translation costs no digits.
double shoelace(const std::vector<ZyGePoint3d>& v) {
  double s = 0.0;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    const ZyGeVector3d a = v[i] - v[0];
    const ZyGeVector3d b = v[i + 1] - v[0];
    s += a.x * b.y - b.x * a.y;
  }
  return 0.5 * s;
}

// Random star-shaped (hence simple) polygons, both orientations: the area
// about -z is minus the shoelace area. Catches a normal taken from the
// chain's own plane (sign by orientation of that plane, not of -z) and a
// chord term with the wrong sign (the polygons are closed, but a base point
// off the chain would still have to cancel).
TEST(CompositeArea, RandomPolygonsAreMinusShoelace) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Frame& f : kFrames) {
    for (int trial = 0; trial < 20; ++trial) {
      const int n = 3 + trial % 9;
      std::vector<double> angles;
      for (int i = 0; i < n; ++i) angles.push_back(2 * kPi * unit(rng));
      std::sort(angles.begin(), angles.end());
      std::vector<ZyGePoint3d> v;
      for (double a : angles) {
        const double r = 0.5 + unit(rng);
        v.push_back(f.at(r * std::cos(a), r * std::sin(a)));
      }
      if (trial % 2 == 1) std::reverse(v.begin(), v.end());
      std::vector<std::unique_ptr<Seg>> segs;
      ZyArray<void*> list;
      for (int i = 0; i < n; ++i) {
        segs.emplace_back(new Seg(v[i], v[(i + 1) % n]));
        list.append(segs.back().get());
      }
      ZyGeImpCompositeCurve3d c(list, true);
      const std::vector<double> p = segParams(c);
      double area = 0.0;
      ASSERT_TRUE(c.area(p.front(), p.back(), area, ZyGeContext::gTol));
      const double truth = -shoelace(v);
      EXPECT_NEAR(area, truth, 1e-9 * f.k * f.k) << trial;
    }
  }
}

// Closed forms with arcs: a full circle counter-clockwise is -pi r^2 about
// -z, clockwise +pi r^2; the half circle (1, 0) -> (-1, 0) through (0, 1)
// closed by its chord -pi/2. A range leaving the interval is refused and
// leaves the result alone.
TEST(CompositeArea, ArcsAndRanges) {
  for (const Frame& f : kFrames) {
    const double r = 2.0 * f.k;
    Arc ccw(f.at(0, 0), r, 0.0, 2 * kPi);
    Arc cw(f.at(0, 0), r, 0.0, 2 * kPi, ZyGeVector3d::kXAxis, -ZyGeVector3d::kYAxis);
    Arc half(f.at(0, 0), f.k, 0.0, kPi);
    struct Row {
      ZyGeImpCurve3d* arc;
      double truth;
    };
    const Row rows[] = {{&ccw, -kPi * r * r}, {&cw, kPi * r * r}, {&half, -kPi / 2 * f.k * f.k}};
    for (const Row& row : rows) {
      ZyGeImpCompositeCurve3d c(listOf({row.arc}), true);
      const std::vector<double> p = segParams(c);
      double area = 0.0;
      ASSERT_TRUE(c.area(p.front(), p.back(), area, ZyGeContext::gTol));
      EXPECT_NEAR(area, row.truth, 1e-9 * f.k * f.k);
      double untouched = 7.0;
      EXPECT_FALSE(c.area(p.front() - 0.5 * f.k, p.back(), untouched, ZyGeContext::gTol));
      EXPECT_FALSE(c.area(p.front(), p.back() + 0.5 * f.k, untouched, ZyGeContext::gTol));
      EXPECT_EQ(untouched, 7.0);
    }
  }
}

// ---------------------------------------------------------------------------
// Explode

// A staircase of three unit segments.
struct Stairs {
  explicit Stairs(const Frame& f)
      : s0(f.at(0, 0), f.at(1, 0)),
        s1(f.at(1, 0), f.at(1, 1)),
        s2(f.at(1, 1), f.at(2, 1)),
        c(listOf({&s0, &s1, &s2}), true) {}
  Seg s0, s1, s2;
  ZyGeImpCompositeCurve3d c;
};

// Over its own interval the pieces themselves come back, none new. Catches
// needless wrappers (and a caller deleting the composite's own pieces).
TEST(CompositeExplode, WholeIntervalGivesThePieces) {
  Stairs st(kFrames[0]);
  ZyArray<void*> curves;
  ZyArray<int> isNew;
  ASSERT_TRUE(st.c.explode(curves, isNew, nullptr));
  ASSERT_EQ(curves.length(), 3);
  EXPECT_EQ(curves[0], &st.s0);
  EXPECT_EQ(curves[1], &st.s1);
  EXPECT_EQ(curves[2], &st.s2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(isNew[i], 0);
}

// A range cutting both end pieces: new curves over exactly the covered parts
// at the two ends (their end points are the composite's points at the range
// ends, their shape that of the piece), the inner piece itself. A range
// starting at a joint starts with the next piece, itself.
TEST(CompositeExplode, RangeCuttingBothEnds) {
  for (const Frame& f : kFrames) {
    Stairs st(f);
    const std::vector<double> p = segParams(st.c);
    const double lo = p[0] + 0.25 * (p[1] - p[0]);
    const double hi = p[2] + 0.6 * (p[3] - p[2]);
    const ZyGeImpInterval range(lo, hi, 1e-12);
    ZyArray<void*> curves;
    ZyArray<int> isNew;
    ASSERT_TRUE(st.c.explode(curves, isNew, &range));
    ASSERT_EQ(curves.length(), 3);
    EXPECT_EQ(isNew[0], 1);
    EXPECT_EQ(isNew[1], 0);
    EXPECT_EQ(isNew[2], 1);
    EXPECT_EQ(curves[1], &st.s1);
    const double tol = 1e-9 * f.k;
    expectNear(startOf(*piece(curves[0])), st.c.evalPoint(lo), tol, "cut start");
    expectNear(endOf(*piece(curves[0])), st.c.evalPoint(p[1]), tol, "first end");
    expectNear(startOf(*piece(curves[2])), st.c.evalPoint(p[2]), tol, "last start");
    expectNear(endOf(*piece(curves[2])), st.c.evalPoint(hi), tol, "cut end");
    // Interior points of the wrappers lie on their pieces.
    ZyGeImpInterval iv;
    piece(curves[2])->getInterval(iv, false, false);
    const ZyGePoint3d mid = piece(curves[2])->evalPoint(0.5 * (iv.lowerBound() + iv.upperBound()));
    EXPECT_TRUE(st.s2.isOn(mid, ZyGeContext::gTol));
    release(curves, isNew);

    const ZyGeImpInterval fromJoint(p[1], p[3], 1e-12);
    ASSERT_TRUE(st.c.explode(curves, isNew, &fromJoint));
    ASSERT_EQ(curves.length(), 2);
    EXPECT_EQ(curves[0], &st.s1);
    EXPECT_EQ(curves[1], &st.s2);
    EXPECT_EQ(isNew[0], 0);
    EXPECT_EQ(isNew[1], 0);
  }
}

TEST(CompositeExplode, WithoutPiecesIsFalse) {
  ZyGeImpCompositeCurve3d empty(ZyArray<void*>(), true);
  ZyArray<void*> curves;
  ZyArray<int> isNew;
  curves.append(nullptr);
  isNew.append(1);
  EXPECT_FALSE(empty.explode(curves, isNew, nullptr));
  EXPECT_EQ(curves.length(), 0);
  EXPECT_EQ(isNew.length(), 0);
}

// A polyline explodes into its segments over a range, every one the
// caller's: the cut ends are segments between the cut points (not offsets of
// segments that die with a scratch composite).
TEST(CompositeExplode, PolylineSegmentsAreTheCallers) {
  ZyArray<ZyGePoint3d> v;
  for (const auto& q : {std::make_pair(0.0, 0.0), {2.0, 0.0}, {2.0, 2.0}, {4.0, 2.0}})
    v.append(ZyGePoint3d(q.first, q.second, 0));
  ZyGeImpPolyline3d poly(v, false);
  ZyGeImpInterval iv;
  poly.getInterval(iv, false, false);
  ZyArray<void*> curves;
  ZyArray<int> isNew;
  ASSERT_TRUE(poly.explode(curves, isNew, nullptr));
  ASSERT_EQ(curves.length(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(isNew[i], 1);
    EXPECT_TRUE(piece(curves[i])->isKindOf(ZyGe::kLinearEnt3d, false));
    expectNear(startOf(*piece(curves[i])), v[i], 1e-12, "start");
    expectNear(endOf(*piece(curves[i])), v[i + 1], 1e-12, "end");
  }
  release(curves, isNew);
  // Parameters 1 and 5 run over the chain's length: (1, 0) to (3, 2).
  const ZyGeImpInterval range(1.0, 5.0, 1e-12);
  ASSERT_TRUE(poly.explode(curves, isNew, &range));
  ASSERT_EQ(curves.length(), 3);
  expectNear(startOf(*piece(curves[0])), ZyGePoint3d(1, 0, 0), 1e-9, "cut start");
  expectNear(endOf(*piece(curves[2])), ZyGePoint3d(3, 2, 0), 1e-9, "cut end");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(isNew[i], 1);
  release(curves, isNew);
}

// ---------------------------------------------------------------------------
// Split

// Both halves together are the whole chain: lengths add up, they meet at
// C(t), inside a piece and at a joint; outside the interval none.
TEST(CompositeSplit, PartsMeetAndLengthsAdd) {
  for (const Frame& f : kFrames) {
    Seg a(f.at(0, 0), f.at(3, 0));
    Arc arc(f.at(3, 1), f.k, -kPi / 2, kPi / 2);
    Seg b(f.at(3, 2), f.at(0, 2));
    ZyGeImpCompositeCurve3d c(listOf({&a, &arc, &b}), true);
    const std::vector<double> p = segParams(c);
    const double total = c.length(p.front(), p.back(), 1e-12);
    for (double t : {p[0] + 1.3 * f.k, p[1], p[1] + 0.7 * f.k, p[2] + 0.1 * f.k}) {
      ZyGeImpCurve3d* first = nullptr;
      ZyGeImpCurve3d* second = nullptr;
      c.getSplitCurves(t, first, second);
      ASSERT_NE(first, nullptr);
      ASSERT_NE(second, nullptr);
      std::unique_ptr<ZyGeImpCurve3d> hold1(first), hold2(second);
      EXPECT_TRUE(first->isKindOf(ZyGe::kCompositeCurve3d, false));
      ZyGeImpInterval i1, i2;
      first->getInterval(i1, false, false);
      second->getInterval(i2, false, false);
      const double l1 = first->length(i1.lowerBound(), i1.upperBound(), 1e-12);
      const double l2 = second->length(i2.lowerBound(), i2.upperBound(), 1e-12);
      EXPECT_NEAR(l1 + l2, total, 1e-9 * f.k);
      const ZyGePoint3d at = c.evalPoint(t);
      expectNear(endOf(*first), at, 1e-9 * f.k, "first end");
      expectNear(startOf(*second), at, 1e-9 * f.k, "second start");
      expectNear(startOf(*first), a.evalPoint(0.0), 1e-9 * f.k, "first start");
    }
    ZyGeImpCurve3d* first = &a;
    ZyGeImpCurve3d* second = &a;
    c.getSplitCurves(p.back() + f.k, first, second);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
  }
}

// ---------------------------------------------------------------------------
// Join

int pieceCount(const ZyGeImpCurve3d* c) {
  return static_cast<const ZyGeImpCompositeCurve3d*>(c)->numCurves();
}

// A touching colinear segment extends the last piece; an arc adds a piece; a
// composite without pieces gives one of the other curve alone. The result
// ends where the other curve ends and the other curve is unchanged.
TEST(CompositeJoin, Cases) {
  for (const Frame& f : kFrames) {
    Seg a(f.at(0, 0), f.at(1, 0)), b(f.at(1, 0), f.at(2, 0));
    ZyGeImpCompositeCurve3d c(listOf({&a, &b}), true);
    Seg more(f.at(2, 0), f.at(3, 0));
    Arc arc(f.at(2, 1), f.k, -kPi / 2, 0.0);
    struct Row {
      ZyGeImpCurve3d* other;
      int pieces;
    };
    for (const Row& row : {Row{&more, 2}, Row{&arc, 3}}) {
      const ZyGePoint3d otherEnd = endOf(*row.other);
      std::unique_ptr<ZyGeImpCurve3d> joined(c.join(row.other, ZyGeContext::gTol));
      ASSERT_NE(joined, nullptr);
      EXPECT_EQ(pieceCount(joined.get()), row.pieces);
      expectNear(endOf(*joined), otherEnd, 1e-9 * f.k, "joined end");
      expectNear(startOf(*joined), f.at(0, 0), 1e-9 * f.k, "joined start");
      expectNear(endOf(*row.other), otherEnd, 0.0, "other unchanged");
      EXPECT_EQ(c.numCurves(), 2);
    }
    ZyGeImpCompositeCurve3d empty(ZyArray<void*>(), true);
    std::unique_ptr<ZyGeImpCurve3d> alone(empty.join(&arc, ZyGeContext::gTol));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(pieceCount(alone.get()), 1);
    expectNear(endOf(*alone), endOf(arc), 1e-9 * f.k, "alone end");
    EXPECT_EQ(c.join(nullptr, ZyGeContext::gTol), nullptr);
  }
}

// The generic join: a copy of this curve followed by copies of a composite's
// pieces; neither input changes.
TEST(CompositeJoin, GenericCurveWithComposite) {
  Stairs st(kFrames[0]);
  ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 1, 0), ZyGeVector3d::kXAxis, ZyGeVector3d::kYAxis, 1.0, 1.0,
                        -kPi, -kPi / 2);
  std::unique_ptr<ZyGeImpCurve3d> joined(arc.join(&st.c, ZyGeContext::gTol));
  ASSERT_NE(joined, nullptr);
  ASSERT_TRUE(joined->isKindOf(ZyGe::kCompositeCurve3d, false));
  EXPECT_EQ(pieceCount(joined.get()), 4);
  const auto* comp = static_cast<const ZyGeImpCompositeCurve3d*>(joined.get());
  EXPECT_NE(comp->curve(1), &st.s0);
  expectNear(endOf(*joined), ZyGePoint3d(2, 1, 0), 1e-9, "end");
  EXPECT_EQ(st.c.numCurves(), 3);
}

// ---------------------------------------------------------------------------
// Conversion

// Segment + quarter arc + segment (a rounded corner), in every frame: one
// NURBS curve; 50 samples of the composite lie on it within 1e-9 (closest
// point), and the lengths agree. Catches pieces joined with a gap, a
// reversed or shifted piece and an arc whose end point is not the next
// segment's start.
TEST(CompositeConvert, SegmentArcSegment) {
  for (const Frame& f : kFrames) {
    Seg a(f.at(0, 0), f.at(1, 0));
    Arc arc(f.at(1, 1), f.k, -kPi / 2, 0.0);
    Seg b(f.at(2, 1), f.at(2, 3));
    ZyGeImpCompositeCurve3d c(listOf({&a, &arc, &b}), false);
    std::unique_ptr<ZyGeImpNurbCurve3d> spline(c.convertToSpline(ZyGeContext::gTol));
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->degree(), 2);
    EXPECT_TRUE(spline->isRational());
    ZyGeImpInterval range;
    c.getInterval(range, false, false);
    for (int i = 0; i < 50; ++i) {
      const double t = range.lowerBound() + range.length() * (i + 0.5) / 50;
      const ZyGePoint3d p = c.evalPoint(t);
      const ZyGePoint3d q = spline->closestPointTo(p, ZyGeContext::gTol);
      EXPECT_LE(p.distanceTo(q), 1e-9 * std::max(1.0, f.k)) << i;
    }
    expectNear(spline->startPoint(), f.at(0, 0), 1e-12 * std::max(1.0, f.k), "start");
    expectNear(spline->endPoint(), f.at(2, 3), 1e-12 * std::max(1.0, f.k), "end");
    const double expected = (3.0 + kPi / 2) * f.k;
    EXPECT_NEAR(spline->length(spline->startParam(), spline->endParam(), 1e-12), expected,
                1e-9 * expected);
    // Tangent joints stay tangent (directions of a small arc far from the
    // origin carry the rational evaluation's cancellation: 1e-9).
    ZyGeTol dirTol;
    dirTol.vectorTol = 1e-9;
    ZyArray<double> kinks;
    EXPECT_FALSE(spline->getParamsOfG1Discontinuity(kinks, dirTol));
  }
}

// A single NURBS piece gives its copy; a trimmed NURBS piece gives its used
// part only; a 2D composite gives a 2D NURBS curve.
TEST(CompositeConvert, NurbsPieces) {
  ZyArray<ZyGePoint3d> pts;
  for (const auto& q : {std::make_pair(0.0, 0.0), {1.0, 2.0}, {3.0, -1.0}, {4.0, 0.0}})
    pts.append(ZyGePoint3d(q.first, q.second, 0));
  const double kn[] = {0, 0, 0, 0, 1, 1, 1, 1};
  ZyGeImpNurbCurve3d nurb(3, ZyGeKnotVector(8, kn, 1e-9), pts, nullptr, false);
  ZyGeImpCompositeCurve3d one(listOf({&nurb}), true);
  std::unique_ptr<ZyGeImpNurbCurve3d> spline(one.convertToSpline(ZyGeContext::gTol));
  ASSERT_NE(spline, nullptr);
  for (int i = 0; i <= 10; ++i) {
    expectNear(spline->evalPoint(0.1 * i), nurb.evalPoint(0.1 * i), 1e-12, "copy");
  }
  ZyGeImpNurbCurve3d part(nurb);
  ASSERT_TRUE(part.setInterval(ZyGeImpInterval(0.25, 0.75, 1e-12), true));
  Seg tail(part.endPoint(), part.endPoint() + ZyGeVector3d(1, 0, 0));
  ZyGeImpCompositeCurve3d trimmed(listOf({&part, &tail}), false);
  trimmed.entityTag = -ZyGe::kCompositeCurve2d;
  spline.reset(trimmed.convertToSpline(ZyGeContext::gTol));
  ASSERT_NE(spline, nullptr);
  expectNear(spline->startPoint(), nurb.evalPoint(0.25), 1e-12, "trimmed start");
  expectNear(spline->endPoint(), tail.endPoint(), 1e-12, "end");
  EXPECT_EQ(spline->entityTag, -ZyGe::kNurbCurve2d);
}

// An offset-curve piece, an empty composite and a periodic NURBS piece
// followed by another piece (its join cannot take) give null, never a
// curve for part of the chain.
TEST(CompositeConvert, NullUnlessAllOfItConverts) {
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  ZyGeImpOffsetCurve3d off(a, ZyGeVector3d(0, 0, 1), 0.5, true);
  ZyGeImpCompositeCurve3d withOffset(listOf({&a, &off}), false);
  ZyGeImpCompositeCurve3d empty(ZyArray<void*>(), true);
  EXPECT_EQ(withOffset.convertToSpline(ZyGeContext::gTol), nullptr);
  EXPECT_EQ(empty.convertToSpline(ZyGeContext::gTol), nullptr);

  ZyArray<ZyGePoint3d> ring;
  for (int i = 0; i < 5; ++i)
    ring.append(ZyGePoint3d(1 + std::cos(2 * kPi * i / 5), std::sin(2 * kPi * i / 5), 0));
  const double kn[] = {0, 1, 2, 3, 4, 5};
  ZyGeImpNurbCurve3d periodic(2, ZyGeKnotVector(6, kn, 1e-9), ring, nullptr, true);
  ASSERT_TRUE(periodic.isPeriodic());
  Seg after(periodic.endPoint(), periodic.endPoint() + ZyGeVector3d(0, 1, 0));
  ZyGeImpCompositeCurve3d periodicFirst(listOf({&periodic, &after}), false);
  EXPECT_EQ(periodicFirst.convertToSpline(ZyGeContext::gTol), nullptr);
  Seg before(periodic.startPoint() - ZyGeVector3d(0, 1, 0), periodic.startPoint());
  ZyGeImpCompositeCurve3d periodicLast(listOf({&before, &periodic}), false);
  EXPECT_EQ(periodicLast.convertToSpline(ZyGeContext::gTol), nullptr);
}

// ---------------------------------------------------------------------------
// Tangent-continuity links

// A closed stadium (segment, half circle, segment, half circle) meets
// tangentially everywhere: every piece links its successor, the last the
// first; adding again does not stack links; removing takes them all. A
// square has corners only. Catches a ring left open at the closing joint.
TEST(CompositeG1, LinksCloseTheRing) {
  for (const Frame& f : kFrames) {
    Seg bottom(f.at(0, 0), f.at(2, 0));
    Arc right(f.at(2, 1), f.k, -kPi / 2, kPi / 2);
    Seg top(f.at(2, 2), f.at(0, 2));
    Arc left(f.at(0, 1), f.k, kPi / 2, 3 * kPi / 2);
    ZyGeImpCompositeCurve3d stadium(listOf({&bottom, &right, &top, &left}), true);
    ASSERT_TRUE(stadium.isClosed(ZyGeContext::gTol));
    stadium.addLinksG1Continuity(1e-6);
    stadium.addLinksG1Continuity(1e-6);
    const ZyGeImpCurve3d* ring[] = {&bottom, &right, &top, &left};
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(ring[i]->linked(*ring[(i + 1) % 4], kLinkG1Continuity)) << i;
      EXPECT_EQ(ring[i]->numMembers(kLinkG1Continuity), 1) << i;
    }
    stadium.removeLinksG1Continuity();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ring[i]->numMembers(kLinkG1Continuity), 0) << i;

    Seg s0(f.at(0, 0), f.at(1, 0)), s1(f.at(1, 0), f.at(1, 1)), s2(f.at(1, 1), f.at(0, 1)),
        s3(f.at(0, 1), f.at(0, 0));
    ZyGeImpCompositeCurve3d square(listOf({&s0, &s1, &s2, &s3}), true);
    square.addLinksG1Continuity(1e-6);
    for (const ZyGeImpCurve3d* s : {&s0, &s1, &s2, &s3})
      EXPECT_EQ(s->numMembers(kLinkG1Continuity), 0);
  }
}

}  // namespace

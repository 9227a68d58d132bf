// Composite curve queries: closedness, planarity, linearity, length and
// parameter at length, degeneracy, equality, samples, the covering of a range
// by pieces and bound blocks.
#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <vector>

#include "support/composite_pieces.h"
#include "support/geom_compare.h"
#include "support/test_curves.h"

namespace {

constexpr double kPi = 3.141592653589793;

using zyge_test::expectNear;

using namespace zyge_test::composite;  // listOf, segParams, Seg, Arc

// Placements for the tables: a rigid motion and a uniform scale.
struct Placement {
  double k;
  ZyGeMatrix3d m;
};
std::vector<Placement> placements() {
  std::vector<Placement> out;
  out.push_back({1.0, ZyGeMatrix3d()});
  ZyGeMatrix3d moved;
  moved.setToRotation(0.8, ZyGeVector3d(1, -2, 0.5), ZyGePoint3d(3, 1, -2));
  out.push_back({1.0, moved});
  ZyGeMatrix3d scaled, shift;
  scaled.setToScaling(30.0);
  shift.setToTranslation(ZyGeVector3d(-100, 40, 7));
  out.push_back({30.0, shift * scaled});
  return out;
}

// ---------------------------------------------------------------------------
// Closedness, planarity, linearity

// Would catch a closed test that compares the wrong pieces' ends, or one
// that ignores a narrowed interval.
TEST(CompositeQueries, ClosedChainsAndNarrowedIntervals) {
  for (const Placement& pl : placements()) {
    Seg a(pl.m * ZyGePoint3d(0, 0, 0), pl.m * ZyGePoint3d(2, 0, 0));
    Seg b(pl.m * ZyGePoint3d(2, 0, 0), pl.m * ZyGePoint3d(0, 1, 0));
    Seg c(pl.m * ZyGePoint3d(0, 1, 0), pl.m * ZyGePoint3d(0, 0, 0));
    ZyGeImpCompositeCurve3d tri(listOf({&a, &b, &c}), true);
    EXPECT_TRUE(tri.isClosed(ZyGeContext::gTol));
    ZyGeImpCompositeCurve3d open(listOf({&a, &b}), true);
    EXPECT_FALSE(open.isClosed(ZyGeContext::gTol));
    // Narrowed to the first two pieces: judged by the points at its ends.
    const std::vector<double> p = segParams(tri);
    tri.setInterval(ZyGeImpInterval(0.0, p[2], 1e-12), false);
    EXPECT_FALSE(tri.isClosed(ZyGeContext::gTol));
    tri.setInterval();
    EXPECT_TRUE(tri.isClosed(ZyGeContext::gTol));
  }
}

// An L of two segments has the plane with normal d2 x d1; colinear
// segments are planar with the caller's plane untouched; a segment and an
// arc in a tilted plane give that plane; a chain along three axes is not
// planar.
TEST(CompositeQueries, Planarity) {
  for (const Placement& pl : placements()) {
    const ZyGeTol& tol = ZyGeContext::gTol;
    Seg a(pl.m * ZyGePoint3d(0, 0, 0), pl.m * ZyGePoint3d(2, 0, 0));
    Seg b(pl.m * ZyGePoint3d(2, 0, 0), pl.m * ZyGePoint3d(2, 3, 0));
    ZyGeImpCompositeCurve3d ell(listOf({&a, &b}), true);
    ZyGeImpPlanarEnt plane;
    ASSERT_TRUE(ell.isPlanar(plane, tol));
    const ZyGeVector3d expected = b.direction().crossProduct(a.direction());
    EXPECT_TRUE(plane.normal().isParallelTo(expected));
    EXPECT_GT(plane.normal().dotProduct(expected), 0.0) << "the sign of d2 x d1";
    EXPECT_NEAR(plane.signedDistanceTo(pl.m * ZyGePoint3d(7, -3, 0)), 0.0, 1e-9 * pl.k);

    Seg a2(pl.m * ZyGePoint3d(2, 0, 0), pl.m * ZyGePoint3d(5, 0, 0));
    ZyGeImpCompositeCurve3d straight(listOf({&a, &a2}), true);
    ZyGeImpPlanarEnt mine(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 1, 1));
    ASSERT_TRUE(straight.isPlanar(mine, tol));
    EXPECT_TRUE(mine.normal().isParallelTo(ZyGeVector3d(0, 1, 1)));
    EXPECT_NEAR(mine.signedDistanceTo(ZyGePoint3d(1, 2, 3)), 0.0, 1e-12);

    // The arc is tangent to the segment, in the plane of u and v.
    const ZyGeVector3d u = pl.m * ZyGeVector3d(1, 0, 0);
    const ZyGeVector3d v = pl.m * ZyGeVector3d(0, 0.6, 0.8);
    const ZyGePoint3d centre = pl.m * ZyGePoint3d(0, 0, 0);
    Seg s(centre - v - u * 2.0, centre - v);
    Arc arc(centre, pl.k, -kPi / 2, kPi / 3, u.normal(), v.normal());
    ZyGeImpCompositeCurve3d tilted(listOf({&s, &arc}), true);
    ASSERT_TRUE(tilted.isPlanar(plane, tol));
    EXPECT_TRUE(plane.normal().isParallelTo(u.crossProduct(v)));
    ZyGeImpCompositeCurve3d tilted2(listOf({&arc}), true);
    ASSERT_TRUE(tilted2.isPlanar(plane, tol));
    EXPECT_TRUE(plane.normal().isParallelTo(u.crossProduct(v)));

    Seg c(pl.m * ZyGePoint3d(2, 3, 0), pl.m * ZyGePoint3d(2, 3, 4));
    ZyGeImpCompositeCurve3d skew(listOf({&a, &b, &c}), true);
    EXPECT_FALSE(skew.isPlanar(plane, tol));
    ZyGeImpCompositeCurve3d arcOut(listOf({&arc, &c}), true);
    EXPECT_FALSE(arcOut.isPlanar(plane, tol));

    // Two parallel segments apart span a plane. Would catch parallel lines
    // taken for skew.
    Seg p1(pl.m * ZyGePoint3d(0, 0, 0), pl.m * ZyGePoint3d(1, 0, 0));
    Seg p2(pl.m * ZyGePoint3d(1, 0, 2), pl.m * ZyGePoint3d(3, 0, 2));
    ZyGeImpCompositeCurve3d twin(listOf({&p1, &p2}), true);
    ASSERT_TRUE(twin.isPlanar(plane, tol));
    EXPECT_TRUE(plane.normal().isParallelTo(pl.m * ZyGeVector3d(0, 1, 0)));
  }
}

TEST(CompositeQueries, Linearity) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  Seg a(ZyGePoint3d(0, 0, 1), ZyGePoint3d(2, 2, 1));
  Seg b(ZyGePoint3d(2, 2, 1), ZyGePoint3d(3, 3, 1));
  Seg c(ZyGePoint3d(3, 3, 1), ZyGePoint3d(3, 4, 1));
  ZyGeImpCompositeCurve3d straight(listOf({&a, &b}), true);
  ZyGeImpLinearEnt3d line;
  ASSERT_TRUE(straight.isLinear(line, tol));
  EXPECT_TRUE(line.direction().isParallelTo(ZyGeVector3d(1, 1, 0)));
  EXPECT_NEAR((line.pointOnLine() - ZyGePoint3d(0, 0, 1)).crossProduct(line.direction()).length(),
              0.0, 1e-12);
  ZyGeImpCompositeCurve3d bent(listOf({&a, &b, &c}), true);
  EXPECT_FALSE(bent.isLinear(line, tol));
  Arc arc(ZyGePoint3d(0, 0, 0), 1.0, 0.0, 1.0);
  ZyGeImpCompositeCurve3d round(listOf({&arc}), true);
  EXPECT_FALSE(round.isLinear(line, tol));
}

// ---------------------------------------------------------------------------
// Length

// Would catch the wrong ends used on the first or last piece, or pieces
// between them left out.
TEST(CompositeQueries, LengthSumsThePiecesClosedForms) {
  for (const Placement& pl : placements()) {
    Seg a(pl.m * ZyGePoint3d(0, 0, 0), pl.m * ZyGePoint3d(2, 0, 0));
    Arc arc(pl.m * ZyGePoint3d(2, 1, 0), pl.k, -kPi / 2, 0.0, pl.m * ZyGeVector3d(1, 0, 0) / pl.k,
            pl.m * ZyGeVector3d(0, 1, 0) / pl.k);
    Seg b(pl.m * ZyGePoint3d(3, 1, 0), pl.m * ZyGePoint3d(3, 4, 0));
    ZyGeImpCompositeCurve3d c(listOf({&a, &arc, &b}), true);
    const std::vector<double> p = segParams(c);
    const double k = pl.k;
    const double tol = 1e-12 * k;
    EXPECT_NEAR(p[3], (5.0 + kPi / 2) * k, tol);
    EXPECT_NEAR(c.length(p[0], p[3], 1e-10), (5.0 + kPi / 2) * k, tol);
    // Middle of piece 0 to middle of piece 2.
    const double m0 = 0.5 * (p[0] + p[1]), m2 = 0.5 * (p[2] + p[3]);
    EXPECT_NEAR(c.length(m0, m2, 1e-10), (1.0 + kPi / 2 + 1.5) * k, tol);
    // Within one piece, and backwards across pieces.
    EXPECT_NEAR(c.length(p[1] + 0.25 * k, p[1] + 0.75 * k, 1e-10), 0.5 * k, tol);
    EXPECT_EQ(c.length(m2, m0, 1e-10), 0.0);
  }
}

// Round trips length(start, paramAtLength(start, L)) = L, on a chain with a
// generic piece (the parabola, measured by quadrature). Would catch the
// walk losing the remaining length between pieces or mapping the answer
// with the wrong piece.
TEST(CompositeQueries, ParamAtLengthRoundTrips) {
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0));
  Arc arc(ZyGePoint3d(2, 1, 0), 1.0, -kPi / 2, 0.0);
  TestParabola par;  // (u, u^2) over [-2, 2]
  ZyGeMatrix3d move;
  move.setToTranslation(ZyGeVector3d(5, -3, 0));
  par.transformBy(move);
  ZyGeImpCompositeCurve3d c(listOf({&a, &arc, &par}), true);
  const std::vector<double> p = segParams(c);
  const double total = c.length(p[0], p[3], 1e-12);
  for (double start : {0.0, 0.7, p[1], p[1] + 0.3, p[2], p[2] + 1.1}) {
    for (double len : {0.05, 0.5, 1.3, 2.9, 4.7}) {
      const double ahead = c.length(start, p[3], 1e-12);
      const double t = c.paramAtLength(start, len, true, 1e-12);
      if (len < ahead - 1e-9) {
        EXPECT_NEAR(c.length(start, t, 1e-12), len, 1e-8) << start << " + " << len;
      } else {
        EXPECT_EQ(t, p[3]) << "beyond the end";
      }
      const double behind = total - ahead;
      const double back = c.paramAtLength(start, len, false, 1e-12);
      if (len < behind - 1e-9) {
        EXPECT_NEAR(c.length(back, start, 1e-12), len, 1e-8) << start << " - " << len;
      } else {
        EXPECT_EQ(back, start) << "beyond the start";
      }
      EXPECT_EQ(c.paramAtLength(start, -len, true, 1e-12), back) << "negative walks backwards";
    }
  }
  // From p_1 forward by the length of piece 1 lands on p_2.
  EXPECT_NEAR(c.paramAtLength(p[1], kPi / 2, true, 1e-12), p[2], 1e-9);
  EXPECT_EQ(c.paramAtLength(0.4, 0.0, true, 1e-12), 0.4);
}

// Through a NURBS piece (which measures and inverts by its own quadrature):
// a length ending within the point tolerance either side of the end answers
// the end, not the joint a failure value mapped as a parameter gives, and
// inner lengths land on the point at that distance (the straight cubic's
// uneven speed makes parameter and length differ).
TEST(CompositeQueries, ParamAtLengthThroughANurbsPiece) {
  for (const Placement& pl : placements()) {
    Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
    ZyArray<ZyGePoint3d> cps;
    for (double x : {1.0, 1.05, 1.9, 2.0}) cps.append(ZyGePoint3d(x, 0, 0));
    const double kn[] = {0, 0, 0, 0, 1, 1, 1, 1};
    ZyGeImpNurbCurve3d n(3, ZyGeKnotVector(8, kn, 1e-9), cps, nullptr, false);
    a.transformBy(pl.m);
    n.transformBy(pl.m);
    ZyGeImpCompositeCurve3d c(listOf({&a, &n}), true);
    const std::vector<double> p = segParams(c);
    const ZyGePoint3d end = c.evalPoint(p[2]);
    for (double over : {5e-11, 0.0, -5e-11}) {
      const double t = c.paramAtLength(p[0], 2.0 * pl.k + over, true, 1e-12);
      expectNear(c.evalPoint(t), end, 1e-9 * pl.k, "end");
      const double tb = c.paramAtLength(p[2], 2.0 * pl.k + over, false, 1e-12);
      EXPECT_EQ(tb, p[0]) << over;
    }
    for (double len : {0.3, 1.2, 1.5, 1.97}) {
      const double t = c.paramAtLength(p[0], len * pl.k, true, 1e-12);
      ZyGePoint3d expect(len, 0, 0);
      expect.transformBy(pl.m);
      expectNear(c.evalPoint(t), expect, 1e-8 * pl.k, "inner");
    }
  }
}

// ---------------------------------------------------------------------------
// Area

// Areas against closed forms, to the asked tolerance: the slot (two
// segments and a half circle, 8 + pi/2), the unit square closed on itself
// (its first and last segments pass through the base point, so a quadrature
// relative to their zero area never settles) and a chain with a polyline
// and a degree-1 NURBS piece whose kinks lie inside the pieces (one
// quadrature across them misses). The area is measured about -z: that of
// the shape's projection onto XY, so a placement tilting the shape scales it
// by the z part of the shape's normal; exchanging the ends flips it. Placed
// rigidly and scaled.
TEST(CompositeQueries, AreaToTheAskedTolerance) {
  for (const Placement& pl : placements()) {
    const auto place = [&](double x, double y) {
      ZyGePoint3d q(x, y, 0);
      q.transformBy(pl.m);
      return q;
    };
    ZyGeVector3d up = pl.m * ZyGeVector3d(0, 0, 1);
    up.normalize();
    struct Shape {
      std::vector<ZyGeImpCurve3d*> pieces;
      double area;
    };
    ZyArray<ZyGePoint3d> poly;
    for (const auto& v : {std::make_pair(1.0, 0.0), {2.0, 0.0}, {2.0, 1.0}, {1.0, 1.0}}) {
      poly.append(place(v.first, v.second));
    }
    ZyArray<ZyGePoint3d> nurbPts;
    for (const auto& v : {std::make_pair(1.0, 1.0), {0.0, 1.0}, {0.0, 0.0}}) {
      nurbPts.append(place(v.first, v.second));
    }
    const double kn[] = {0, 0, 1, 2, 2};
    ZyGeImpPolyline3d polyline(poly, false);
    ZyGeImpNurbCurve3d nurb(1, ZyGeKnotVector(5, kn, 1e-9), nurbPts, nullptr, false);
    Seg a0(place(0, 0), place(4, 0));
    Arc half(place(4, 1), pl.k, -kPi / 2, kPi / 2, pl.m * ZyGeVector3d::kXAxis / pl.k,
             pl.m * ZyGeVector3d::kYAxis / pl.k);
    Seg a1(place(4, 2), place(0, 2));
    Seg s0(place(0, 0), place(1, 0)), s1(place(1, 0), place(1, 1)), s2(place(1, 1), place(0, 1)),
        s3(place(0, 1), place(0, 0));
    Seg lead(place(0, 0), place(1, 0));
    const Shape shapes[] = {{{&a0, &half, &a1}, 8.0 + kPi / 2},
                            {{&s0, &s1, &s2, &s3}, 1.0},
                            {{&lead, &polyline, &nurb}, 2.0}};
    for (const Shape& shape : shapes) {
      ZyArray<void*> list;
      for (ZyGeImpCurve3d* c : shape.pieces) list.append(c);
      ZyGeImpCompositeCurve3d c(list, true);
      const std::vector<double> p = segParams(c);
      const double size = shape.area * pl.k * pl.k;
      const double expect = -size * up.z;
      for (double rel : {1e-6, 1e-10, 1e-13}) {
        ZyGeTol tol;
        tol.pointTol = rel;
        double area = 0.0;
        ASSERT_TRUE(c.area(p.front(), p.back(), area, tol)) << rel;
        EXPECT_NEAR(area, expect, std::max(1e-14, 10 * rel) * size) << rel;
        ASSERT_TRUE(c.area(p.back(), p.front(), area, tol)) << rel;
        EXPECT_NEAR(area, -expect, std::max(1e-14, 10 * rel) * size) << rel;
      }
      double untouched = 3.0;
      EXPECT_FALSE(c.area(p.front() - 1.0, p.back(), untouched, ZyGeContext::gTol));
      EXPECT_EQ(untouched, 3.0);
    }
  }
}

// ---------------------------------------------------------------------------
// Degeneracy and equality

TEST(CompositeQueries, DegenerateOnlyWhenEveryPieceIs) {
  ZyGeTol coarse;
  coarse.pointTol = 1e-3;
  coarse.vectorTol = 1e-3;
  Seg a(ZyGePoint3d(1, 2, 3), ZyGePoint3d(1, 2, 3.0001));
  Seg b(ZyGePoint3d(1, 2, 3.0001), ZyGePoint3d(1, 2.0001, 3.0001));
  Seg big(ZyGePoint3d(1, 2.0001, 3.0001), ZyGePoint3d(5, 2, 3));
  ZyGeImpCompositeCurve3d tiny(listOf({&a, &b}), true);
  ASSERT_EQ(tiny.numCurves(), 2);  // not degenerate under the default tolerance
  ZyGe::EntityId kind = ZyGe::kCurve3d;
  EXPECT_TRUE(tiny.isDegenerate(kind, coarse));
  EXPECT_EQ(kind, ZyGe::kPosition3d);
  ZyGeImpEntity3d* e = nullptr;
  ASSERT_TRUE(tiny.isDegenerate(e, coarse));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type(false), ZyGe::kPosition3d);
  expectNear(static_cast<ZyGeImpPosition3d*>(e)->point(), ZyGePoint3d(1, 2, 3), 0.0);
  delete e;
  ZyGeImpCompositeCurve3d mixed(listOf({&a, &big}), true);
  EXPECT_FALSE(mixed.isDegenerate(kind, coarse));
  e = nullptr;
  EXPECT_FALSE(mixed.isDegenerate(e, coarse));
  EXPECT_EQ(e, nullptr);
  // A 2D composite answers a 2D position.
  tiny.entityTag = -ZyGe::kCompositeCurve2d;
  ASSERT_TRUE(tiny.isDegenerate(e, coarse));
  EXPECT_EQ(e->entityTag, -ZyGe::kPosition2d);
  delete e;
}

// Would catch equality that ignores piece order, the interval, or the kind.
TEST(CompositeQueries, Equality) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  Seg b(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 1, 0));
  ZyGeImpCompositeCurve3d c1(listOf({&a, &b}), true);
  ZyGeImpCompositeCurve3d* copy = c1.copy();
  EXPECT_TRUE(c1.isEqualTo(*copy, tol));
  EXPECT_TRUE(copy->isEqualTo(c1, tol));
  ZyGeImpCompositeCurve3d swapped(listOf({&b, &a}), true);
  EXPECT_FALSE(c1.isEqualTo(swapped, tol));
  ZyGeImpCompositeCurve3d shorter(listOf({&a}), true);
  EXPECT_FALSE(c1.isEqualTo(shorter, tol));
  copy->setInterval(ZyGeImpInterval(0.0, 1.5, 1e-12), false);
  EXPECT_FALSE(c1.isEqualTo(*copy, tol));
  EXPECT_FALSE(c1.isEqualTo(a, tol));
  EXPECT_FALSE(a.isEqualTo(c1, tol));
  delete copy;
}

// ---------------------------------------------------------------------------
// Samples

// Samples lie on the composite at their parameters, the joint appears once,
// parameters increase, and the derivatives are those of the global
// parameter. Would catch local parameters handed out, a repeated joint, or
// derivative vectors of the pieces' own parameters.
TEST(CompositeQueries, SamplesFollowTheChain) {
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0));
  Seg b(ZyGePoint3d(2, 0, 0), ZyGePoint3d(2, 3, 0));
  Arc arc(ZyGePoint3d(0, 3, 0), 2.0, 0.0, kPi);  // radius 2: s = 1/2 on it
  ZyGeImpCompositeCurve3d c(listOf({&a, &b, &arc}), true);
  const std::vector<double> p = segParams(c);
  for (const std::pair<double, double>& range :
       {std::make_pair(p[0], p[3]), std::make_pair(0.5, 4.0), std::make_pair(p[1], p[2])}) {
    ZyGeImpPointOnCurve3d unused(c, true);
    ZyArray<ZyGePoint3d> pts;
    ZyArray<double> prm;
    ZyArray<ZyGeVector3d> d1, d2;
    c.getSamplePoints(range.first, range.second, 1e-4, unused, pts, prm, &d1, &d2);
    ASSERT_GE(pts.length(), 2);
    ASSERT_EQ(prm.length(), pts.length());
    ASSERT_EQ(d1.length(), pts.length());
    ASSERT_EQ(d2.length(), pts.length());
    EXPECT_NEAR(prm[0], range.first, 1e-12);
    EXPECT_NEAR(prm[prm.length() - 1], range.second, 1e-12);
    for (int i = 0; i < pts.length(); ++i) {
      if (i > 0) {
        EXPECT_GT(prm[i], prm[i - 1]) << i;
      }
      ZyArray<ZyGeVector3d> d, left, right;
      expectNear(c.evalPoint(prm[i], 2, d), pts[i], 1e-12, "on the chain");
      // At a joint the derivatives are those of the piece the sample came
      // from: one of the two sides.
      c.evalPointOnLeft(prm[i], 2, left);
      c.evalPointOnRight(prm[i], 2, right);
      const bool asLeft = (d1[i] - left[0]).length() < 1e-9 && (d2[i] - left[1]).length() < 1e-8;
      const bool asRight = (d1[i] - right[0]).length() < 1e-9 && (d2[i] - right[1]).length() < 1e-8;
      EXPECT_TRUE(asLeft || asRight) << i;
      EXPECT_NEAR(d1[i].length(), 1.0, 1e-12) << "arc-length parameter";
    }
    // The joint point of a and b appears once.
    int atJoint = 0;
    for (int i = 0; i < pts.length(); ++i)
      atJoint += pts[i].isEqualTo(ZyGePoint3d(2, 0, 0)) ? 1 : 0;
    EXPECT_LE(atJoint, 1);
  }
  // The arrays are appended to.
  ZyGeImpPointOnCurve3d unused(c, true);
  ZyArray<ZyGePoint3d> pts;
  ZyArray<double> prm;
  pts.append(ZyGePoint3d(9, 9, 9));
  prm.append(-1.0);
  c.getSamplePoints(0.0, 1.0, 1e-4, unused, pts, prm, nullptr, nullptr);
  ASSERT_GE(pts.length(), 3);
  expectNear(pts[0], ZyGePoint3d(9, 9, 9), 0.0);
  expectNear(pts[1], ZyGePoint3d(0, 0, 0), 1e-15);
}

// Pieces that do not meet keep both ends of the gap. Would catch the first
// sample of every later piece dropped unconditionally.
TEST(CompositeQueries, SamplesKeepBothEndsOfAGap) {
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  Seg b(ZyGePoint3d(1, 1, 0), ZyGePoint3d(2, 1, 0));
  ZyGeImpCompositeCurve3d c(listOf({&a, &b}), true);
  ZyGeImpPointOnCurve3d unused(c, true);
  ZyArray<ZyGePoint3d> pts;
  ZyArray<double> prm;
  c.getSamplePoints(0.0, 2.0, 1e-4, unused, pts, prm, nullptr, nullptr);
  bool end = false, start = false;
  for (int i = 0; i < pts.length(); ++i) {
    end = end || pts[i].isEqualTo(ZyGePoint3d(1, 0, 0));
    start = start || pts[i].isEqualTo(ZyGePoint3d(1, 1, 0));
  }
  EXPECT_TRUE(end);
  EXPECT_TRUE(start);
}

// ---------------------------------------------------------------------------
// Covering and bound blocks

// Would catch a range starting at a joint counted as covering the lower
// piece, or one piece's local ranges not merged.
TEST(CompositeQueries, IntervalCurves) {
  Seg a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0));
  Seg b(ZyGePoint3d(2, 0, 0), ZyGePoint3d(2, 3, 0));
  Seg d(ZyGePoint3d(2, 3, 0), ZyGePoint3d(0, 3, 0));
  ZyGeImpCompositeCurve3d c(listOf({&a, &b, &d}), true);
  int first = -1, last = -1;
  ZyGeImpInterval r0, r1;
  ZyGePoint3d sp, fs, ep, le;
  const ZyGeTol& tol = ZyGeContext::gTol;
  ASSERT_TRUE(c.getIntervalCurves(ZyGeImpInterval(2.0, 5.0, 1e-12), first, last, r0, r1, sp, fs, ep,
                                  le, tol));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(r0.lowerBound(), 0.0);
  EXPECT_EQ(r0.upperBound(), 1.0);
  expectNear(sp, fs, 0.0);
  expectNear(ep, le, 0.0);
  ASSERT_TRUE(c.getIntervalCurves(ZyGeImpInterval(1.0, 6.0, 1e-12), first, last, r0, r1, sp, fs, ep,
                                  le, tol));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  EXPECT_NEAR(r0.lowerBound(), 0.5, 1e-15);
  EXPECT_EQ(r0.upperBound(), 1.0);
  EXPECT_EQ(r1.lowerBound(), 0.0);
  EXPECT_NEAR(r1.upperBound(), 0.5, 1e-15);
  EXPECT_FALSE(sp.isEqualTo(fs));
  EXPECT_FALSE(ep.isEqualTo(le));
  ASSERT_TRUE(c.getIntervalCurves(ZyGeImpInterval(0.5, 1.5, 1e-12), first, last, r0, r1, sp, fs, ep,
                                  le, tol));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  EXPECT_NEAR(r0.lowerBound(), 0.25, 1e-15);
  EXPECT_NEAR(r0.upperBound(), 0.75, 1e-15);
  EXPECT_NEAR(r1.lowerBound(), 0.25, 1e-15);
  // Degenerate ranges, at the chain's ends, at a joint and inside a piece,
  // lie on one piece with a degenerate local range at the right point; the
  // chain's ends do not wrap to the other end (a range at p_n taken to piece
  // 0 covers the whole chain). Checked by the point at the local range.
  struct Degenerate {
    double t;
    int piece;
    ZyGePoint3d at;
  };
  const Degenerate degenerate[] = {{0.0, 0, ZyGePoint3d(0, 0, 0)},
                                   {7.0, 2, ZyGePoint3d(0, 3, 0)},
                                   {2.0, 0, ZyGePoint3d(2, 0, 0)},
                                   {3.5, 1, ZyGePoint3d(2, 1.5, 0)}};
  for (const Degenerate& row : degenerate) {
    ASSERT_TRUE(c.getIntervalCurves(ZyGeImpInterval(row.t, row.t, 1e-12), first, last, r0, r1, sp,
                                    fs, ep, le, tol));
    EXPECT_EQ(first, row.piece) << row.t;
    EXPECT_EQ(last, row.piece) << row.t;
    EXPECT_EQ(r0.lowerBound(), r0.upperBound()) << row.t;
    EXPECT_EQ(r1.lowerBound(), r0.lowerBound()) << row.t;
    EXPECT_EQ(r1.upperBound(), r0.upperBound()) << row.t;
    expectNear(c.curve(row.piece)->evalPoint(r0.lowerBound()), row.at, 1e-15);
    expectNear(sp, row.at, 1e-15);
    expectNear(ep, row.at, 1e-15);
  }
  // Ranges that touch the chain's ends stay on the end pieces.
  ASSERT_TRUE(c.getIntervalCurves(ZyGeImpInterval(7.0, 7.5, 1e-12), first, last, r0, r1, sp, fs, ep,
                                  le, tol));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
  ASSERT_TRUE(c.getIntervalCurves(ZyGeImpInterval(-0.5, 0.0, 1e-12), first, last, r0, r1, sp, fs,
                                  ep, le, tol));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  // The block of a point range of the L is that point, not the whole L.
  Seg l0(ZyGePoint3d(0, 0, 0), ZyGePoint3d(3, 0, 0));
  Seg l1(ZyGePoint3d(3, 0, 0), ZyGePoint3d(3, 4, 0));
  ZyGeImpCompositeCurve3d ell(listOf({&l0, &l1}), true);
  for (const double t : {0.0, 3.0, 7.0}) {
    ZyGePoint3d lo, hi;
    ell.boundBlock(3, ZyGeImpInterval(t, t, 1e-12), false).getMinMaxPoints(lo, hi);
    EXPECT_LT(lo.distanceTo(hi), 1e-7) << t;
    expectNear(lo, ell.evalPoint(t), 1e-7);
  }

  ZyGeImpCompositeCurve3d none(ZyArray<void*>(), true);
  EXPECT_FALSE(none.getIntervalCurves(ZyGeImpInterval(0.0, 1.0, 1e-12), first, last, r0, r1, sp, fs,
                                      ep, le, tol));
}

// The block of one segment is the segment's own box, swollen by 1e-8; the
// oriented block holds the segment's oriented block. Would catch corners
// dropped or the box built from the block's base point alone.
TEST(CompositeQueries, BoundBlockOfOneSegment) {
  Seg a(ZyGePoint3d(1, -2, 3), ZyGePoint3d(4, 2, 5));
  ZyGeImpCompositeCurve3d c(listOf({&a}), true);
  const ZyGeImpBoundBlock3d box = c.boundBlock(3, false);
  EXPECT_TRUE(box.isBox());
  ZyGePoint3d lo, hi, plo, phi;
  box.getMinMaxPoints(lo, hi);
  a.boundBlock(3, false).getMinMaxPoints(plo, phi);
  expectNear(lo, plo - ZyGeVector3d(1e-8, 1e-8, 1e-8), 1e-15);
  expectNear(hi, phi + ZyGeVector3d(1e-8, 1e-8, 1e-8), 1e-15);
  const ZyGeImpBoundBlock3d oriented = c.boundBlock(3, true);
  EXPECT_FALSE(oriented.isBox());
  ZyGePoint3d base;
  ZyGeVector3d d[3];
  a.boundBlock(3, true).get(base, d[0], d[1], d[2]);
  for (int m = 0; m < 8; ++m) {
    ZyGePoint3d corner = base;
    for (int k = 0; k < 3; ++k) {
      if ((m >> k) & 1) corner += d[k];
    }
    EXPECT_TRUE(oriented.contains(corner, 1e-12)) << m;
  }
}

// Dense samples of the chain, and of a part of it, lie in its blocks,
// oriented or not; a part's box does not reach the rest of the chain. A
// closed piece first is covered too. Would catch a covered piece skipped.
TEST(CompositeQueries, BoundBlocksHoldTheSamples) {
  for (const Placement& pl : placements()) {
    Arc circle(pl.m * ZyGePoint3d(-1, 0, 0), pl.k, 0.0, 2 * kPi,
               pl.m * ZyGeVector3d(1, 0, 0) / pl.k, pl.m * ZyGeVector3d(0, 1, 0) / pl.k);
    Seg a(pl.m * ZyGePoint3d(0, 0, 0), pl.m * ZyGePoint3d(2, 0, 0));
    Arc arc(pl.m * ZyGePoint3d(2, 1, 0), pl.k, -kPi / 2, kPi / 2,
            pl.m * ZyGeVector3d(1, 0, 0) / pl.k, pl.m * ZyGeVector3d(0, 1, 0) / pl.k);
    Seg b(pl.m * ZyGePoint3d(2, 2, 0), pl.m * ZyGePoint3d(-1, 2, 2));
    ZyGeImpCompositeCurve3d c(listOf({&circle, &a, &arc, &b}), true);
    const std::vector<double> p = segParams(c);
    const double slack = 1e-9 * pl.k;
    struct Range {
      double lo, hi;
    };
    for (const Range& r :
         {Range{p[0], p[4]}, Range{p[1] + 0.3 * pl.k, p[3] + 0.5 * pl.k}, Range{p[2], p[3]}}) {
      const ZyGeImpInterval range(r.lo, r.hi, 1e-12);
      for (bool oriented : {false, true}) {
        const ZyGeImpBoundBlock3d block = c.boundBlock(3, range, oriented);
        EXPECT_EQ(block.isBox(), !oriented);
        for (int m = 0; m <= 2000; ++m) {
          const ZyGePoint3d q = c.evalPoint(r.lo + (r.hi - r.lo) * m / 2000.0);
          ASSERT_TRUE(block.contains(q, slack)) << "sample " << m << (oriented ? " oriented" : "");
        }
      }
    }
    // The piece a alone: its box stays clear of the circle's far side.
    const ZyGeImpBoundBlock3d part = c.boundBlock(3, ZyGeImpInterval(p[1], p[2], 1e-12), false);
    EXPECT_FALSE(part.contains(pl.m * ZyGePoint3d(-2, 0, 0), slack));
    EXPECT_TRUE(part.contains(pl.m * ZyGePoint3d(1, 0, 0), slack));
  }
  ZyGeImpCompositeCurve3d none(ZyArray<void*>(), true);
  ZyGeImpBoundBlock3d empty = none.boundBlock(3, ZyGeImpInterval(0.0, 1.0, 1e-12), true);
  ZyGePoint3d lo, hi;
  empty.getMinMaxPoints(lo, hi);
  expectNear(lo, ZyGePoint3d::kOrigin, 0.0);
  expectNear(hi, ZyGePoint3d::kOrigin, 0.0);
}

}  // namespace

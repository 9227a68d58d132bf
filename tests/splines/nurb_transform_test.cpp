// NURBS transforms, reversal, shape tests on positions, degeneracy, bound
// blocks, equality and projection. Transforms are checked against
// transforming the evaluated points; rational curves throughout, since they
// store weighted points.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "support/test_data.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix3d.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;

using zyge_test::kv;
using zyge_test::Lcg;
using zyge_test::pts;
using zyge_test::ws;

double dist(const P3& a, const P3& b) { return a.distanceTo(b); }

ZyGeImpNurbCurve3d randomCurve(Lcg& g, int p, int n, bool periodic, bool rational) {
  std::vector<double> k;
  if (periodic) {
    for (int i = 0; i <= n; ++i) k.push_back(i + (i > 0 && i < n ? g.in(-0.3, 0.3) : 0.0));
  } else {
    k.assign(p + 1, 0.0);
    for (int i = 1; i < n - p; ++i) k.push_back(i + g.in(-0.3, 0.3));
    k.insert(k.end(), p + 1, static_cast<double>(n - p));
  }
  ZyArray<P3> cps;
  ZyArray<double> w;
  for (int i = 0; i < n; ++i) {
    cps.append(P3(g.in(-4, 4), g.in(-4, 4), g.in(-4, 4)));
    w.append(g.in(0.5, 2.0));
  }
  ZyGeImpNurbCurve3d c;
  EXPECT_TRUE(c.setDefinitionData(p, ZyGeKnotVector(static_cast<int>(k.size()), k.data(), 1e-9),
                                  cps, rational ? &w : nullptr));
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// Transforms

// A general affine map (rotation, unequal scales, shear, translation): the
// transformed curve's points are the transformed points. Transforming the
// weighted points directly would move a rational curve's points wrongly
// under the translation.
TEST(NurbTransform, TransformEqualsTransformingThePoints) {
  Lcg g{3};
  ZyGeMatrix3d m = ZyGeMatrix3d::rotation(0.9, V3(1, -2, 0.5), P3(3, 1, -2));
  ZyGeMatrix3d shear;
  shear.entry[0][1] = 0.4;
  shear.entry[2][0] = -0.3;
  shear.entry[1][1] = 2.5;
  m = ZyGeMatrix3d::translation(V3(100, -50, 7)) * shear * m;
  for (bool periodic : {false, true}) {
    for (bool rational : {false, true}) {
      ZyGeImpNurbCurve3d c = randomCurve(g, 3, 8, periodic, rational);
      const ZyGeImpNurbCurve3d before(c);
      c.transformBy(m);
      EXPECT_EQ(c.isPeriodic(), periodic);
      for (int i = 0; i < c.numWeights(); ++i) EXPECT_EQ(c.weightAt(i), before.weightAt(i));
      const double hi = c.endParam();
      for (int i = 0; i <= 200; ++i) {
        const double t = hi * i / 200.0;
        EXPECT_LT(dist(c.evalPoint(t), m * before.evalPoint(t)), 1e-11) << t;
        ZyArray<V3> d0, d1;
        before.evalPoint(t, 1, d0);
        c.evalPoint(t, 1, d1);
        V3 expect = d0[0];
        expect.transformBy(m);
        EXPECT_LT((d1[0] - expect).length(), 1e-10 * (1.0 + expect.length()));
      }
    }
  }
}

TEST(NurbTransform, TranslatingARationalCurveMovesItsPointsExactly) {
  ZyGeImpNurbCurve3d c;
  const ZyArray<double> w = ws({1, 0.5, 2, 1});
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                                  pts({P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 1), P3(4, 0, 0)}), &w));
  const ZyGeImpNurbCurve3d before(c);
  c.translateBy(V3(1, 0, 0));
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    const P3 a = before.evalPoint(t), b = c.evalPoint(t);
    EXPECT_NEAR(b.x - a.x, 1.0, 1e-14);
    EXPECT_NEAR(b.y - a.y, 0.0, 1e-14);
    EXPECT_NEAR(b.z - a.z, 0.0, 1e-14);
  }
  EXPECT_LT(dist(c.controlPointAt(1), P3(2, 2, 0)), 1e-15);
}

// A transform must not leave the curve's cached span behind.
TEST(NurbTransform, TransformDropsTheCache) {
  Lcg g{5};
  ZyGeImpNurbCurve3d c = randomCurve(g, 2, 5, false, true);
  const P3 p = c.evalPoint(0.7);
  ASSERT_NE(c.evalCache(), nullptr);
  c.transformBy(ZyGeMatrix3d::scaling(2.0));
  EXPECT_LT(dist(c.evalPoint(0.7), P3(2 * p.x, 2 * p.y, 2 * p.z)), 1e-13);
}

// ---------------------------------------------------------------------------
// Reversal

TEST(NurbTransform, ReversingAClampedCubic) {
  ZyGeImpNurbCurve3d c;
  const ZyArray<double> w = ws({1, 2, 0.5, 1, 3});
  ASSERT_TRUE(c.setDefinitionData(
      3, kv({0, 0, 0, 0, 1, 3, 3, 3, 3}),
      pts({P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 1), P3(4, 0, 0), P3(5, 1, 1)}), &w));
  const ZyGeImpNurbCurve3d before(c);
  c.reverseParam();
  std::vector<double> k;
  for (int i = 0; i < c.knots().length(); ++i) k.push_back(c.knots()[i]);
  EXPECT_EQ(k, (std::vector<double>{0, 0, 0, 0, 2, 3, 3, 3, 3}));
  for (int i = 0; i < 5; ++i) {
    EXPECT_LT(dist(c.controlPointAt(i), before.controlPointAt(4 - i)), 1e-15);
    EXPECT_EQ(c.weightAt(i), before.weightAt(4 - i));
  }
  for (int i = 0; i <= 60; ++i) {
    const double t = 3.0 * i / 60.0;
    EXPECT_LT(dist(c.evalPoint(3.0 - t), before.evalPoint(t)), 1e-13) << t;
  }
}

// A periodic curve stays periodic and traces the same points backwards: its
// points must turn by the degree to stay with their knots.
TEST(NurbTransform, ReversingAPeriodicCurve) {
  Lcg g{7};
  for (int p : {1, 2, 3, 4}) {
    ZyGeImpNurbCurve3d c = randomCurve(g, p, 7, true, true);
    const ZyGeImpNurbCurve3d before(c);
    const double sum = c.startParam() + c.endParam();
    c.reverseParam();
    EXPECT_TRUE(c.isPeriodic());
    for (int i = 0; i <= 70; ++i) {
      const double t = 7.0 * i / 70.0;
      EXPECT_LT(dist(c.evalPoint(sum - t), before.evalPoint(t)), 1e-12) << "p " << p << " t " << t;
    }
  }
}

// A trimmed interval is mapped onto the same piece.
TEST(NurbTransform, ReversingATrimmedCurve) {
  Lcg g{9};
  ZyGeImpNurbCurve3d c = randomCurve(g, 3, 7, false, false);
  ASSERT_TRUE(c.setInterval(ZyGeImpInterval(0.5, 2.0, 1e-12), true));
  const P3 start = c.startPoint(), end = c.endPoint();
  c.reverseParam();
  EXPECT_NEAR(c.startParam(), 2.0, 1e-15);
  EXPECT_NEAR(c.endParam(), 3.5, 1e-15);
  EXPECT_LT(dist(c.startPoint(), end), 1e-13);
  EXPECT_LT(dist(c.endPoint(), start), 1e-13);
}

// ---------------------------------------------------------------------------
// Shape tests on positions

// Positions on the plane z = 1 with unequal weights: the weighted points
// are not coplanar, the curve is.
TEST(NurbTransform, PlanarityAndLinearityUseThePositions) {
  ZyGeImpNurbCurve3d c;
  const ZyArray<double> w = ws({1, 3, 0.5, 2, 1});
  ASSERT_TRUE(c.setDefinitionData(
      2, kv({0, 0, 0, 1, 2, 3, 3, 3}),
      pts({P3(0, 0, 1), P3(2, 1, 1), P3(3, 4, 1), P3(-1, 2, 1), P3(5, 5, 1)}), &w));
  ZyGeImpPlanarEnt plane;
  ASSERT_TRUE(c.isPlanar(plane, ZyGeContext::gTol));
  EXPECT_NEAR(std::fabs(plane.normal().z), 1.0, 1e-12);
  EXPECT_NEAR(plane.signedDistanceTo(P3(7, -3, 1)), 0.0, 1e-12);
  ZyGeImpLinearEnt3d line;
  EXPECT_FALSE(c.isLinear(line, ZyGeContext::gTol));

  ZyGeImpNurbCurve3d straight;
  const ZyArray<double> w3 = ws({1, 4, 0.25});
  ASSERT_TRUE(straight.setDefinitionData(2, kv({0, 0, 0, 1, 1, 1}),
                                         pts({P3(0, 0, 0), P3(1, 1, 1), P3(3, 3, 3)}), &w3));
  EXPECT_TRUE(straight.isLinear(line, ZyGeContext::gTol));
  EXPECT_NEAR(line.direction().normal().dotProduct(V3(1, 1, 1).normal()), 1.0, 1e-12);
}

// ---------------------------------------------------------------------------
// Degeneracy

TEST(NurbTransform, DegenerateCurves) {
  ZyGeImpEntity3d* entity = nullptr;
  ZyGe::EntityId kind = ZyGe::kEntity3d;
  // All four points equal: the first derivative vanishes at every knot.
  ZyGeImpNurbCurve3d same;
  ASSERT_TRUE(same.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                                     pts({P3(1, 1, 1), P3(1, 1, 1), P3(1, 1, 1), P3(1, 1, 1)}),
                                     nullptr));
  ASSERT_TRUE(same.isDegenerate(entity, ZyGeContext::gTol));
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->type(false), ZyGe::kNurbCurve3d);
  delete entity;
  EXPECT_TRUE(same.isDegenerate(kind, ZyGeContext::gTol));
  EXPECT_EQ(kind, ZyGe::kNurbCurve3d);

  // Out and straight back with two coincident middle points.
  ZyGeImpNurbCurve3d fold;
  ASSERT_TRUE(fold.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                                     pts({P3(0, 0, 0), P3(2, 0, 0), P3(2, 0, 0), P3(0, 0, 0)}),
                                     nullptr));
  EXPECT_TRUE(fold.isDegenerate(kind, ZyGeContext::gTol));

  // A proper cubic is not degenerate.
  Lcg g{11};
  const ZyGeImpNurbCurve3d proper = randomCurve(g, 3, 6, false, true);
  EXPECT_FALSE(proper.isDegenerate(entity, ZyGeContext::gTol));
  EXPECT_EQ(entity, nullptr);

  // An interval shrunk to a point: a position at the start point, tagged
  // for a 2D owner when the curve has one.
  ZyGeImpNurbCurve3d shrunk(same);
  ASSERT_TRUE(shrunk.setInterval(ZyGeImpInterval(0.0, 1e-5, 1e-12), true));
  ASSERT_TRUE(shrunk.isDegenerate(entity, ZyGeContext::gTol));
  ASSERT_NE(entity, nullptr);
  EXPECT_TRUE(entity->isKindOf(ZyGe::kPosition3d, false));
  EXPECT_EQ(entity->entityTag, ZyGe::kPosition3d);
  EXPECT_LT(dist(static_cast<ZyGeImpPosition3d*>(entity)->point(), P3(1, 1, 1)), 1e-15);
  delete entity;
  shrunk.entityTag = -ZyGe::kNurbCurve2d;
  ASSERT_TRUE(shrunk.isDegenerate(entity, ZyGeContext::gTol));
  EXPECT_EQ(entity->entityTag, -ZyGe::kPosition2d);
  delete entity;

  // Degree 1: the polygon is the curve, so a bend, a straight segment or a
  // back-and-forth chain is a proper curve (a test that only counts the
  // degree against the longest run calls every one of them degenerate);
  // only a chain shrunk to one point is degenerate.
  struct Linear {
    std::vector<double> knots;
    std::vector<P3> points;
    bool degenerate;
  };
  const Linear linear[] = {
      {{0, 0, 1, 2, 2}, {P3(0, 0, 0), P3(1, 0, 0), P3(2, 1, 0)}, false},
      {{0, 0, 1, 1}, {P3(0, 0, 0), P3(3, 0, 0)}, false},
      {{0, 0, 1, 2, 2}, {P3(0, 0, 0), P3(2, 0, 0), P3(0, 0, 0)}, false},
      {{0, 0, 1, 2, 2}, {P3(1, 2, 3), P3(1, 2, 3), P3(1, 2, 3)}, true},
  };
  for (const Linear& row : linear) {
    for (const double scale : {1.0, 1000.0}) {
      ZyArray<ZyGePoint3d> chain;
      for (const P3& p : row.points) chain.append(P3(5, -7, 2) + (p - P3(0, 0, 0)) * scale);
      ZyGeImpNurbCurve3d c;
      ASSERT_TRUE(c.setDefinitionData(
          1, ZyGeKnotVector(static_cast<int>(row.knots.size()), row.knots.data(), 1e-9), chain,
          nullptr));
      EXPECT_EQ(c.isDegenerate(entity, ZyGeContext::gTol), row.degenerate)
          << row.points.size() << " " << scale;
      delete entity;
    }
  }

  // No definition at all.
  const ZyGeImpNurbCurve3d empty(3, false);
  ASSERT_TRUE(empty.isDegenerate(entity, ZyGeContext::gTol));
  delete entity;
}

// ---------------------------------------------------------------------------
// Bound blocks

// Weights below 1 pull the circle-like curve towards its chord; its block
// holds every evaluated point and lies within the positions' box.
TEST(NurbTransform, BoundBlockHoldsTheRationalCurve) {
  ZyGeImpNurbCurve3d c;
  const ZyArray<double> w = ws({1, 0.3, 1, 0.6, 1});
  ASSERT_TRUE(c.setDefinitionData(
      2, kv({0, 0, 0, 1, 1, 2, 2, 2}),
      pts({P3(1, 0, 0), P3(1, 1, 0.5), P3(0, 1, 0), P3(-1, 1, -0.5), P3(-1, 0, 0)}), &w));
  for (bool oriented : {false, true}) {
    const ZyGeImpBoundBlock3d block = c.boundBlock(3, oriented);
    for (int i = 0; i <= 200; ++i) {
      EXPECT_TRUE(block.contains(c.evalPoint(2.0 * i / 200.0), 1e-9)) << i;
    }
  }
  P3 lo, hi;
  c.boundBlock(3, false).getMinMaxPoints(lo, hi);
  EXPECT_GE(lo.x, -1.0 - 1e-12);
  EXPECT_LE(hi.x, 1.0 + 1e-12);
  EXPECT_LE(hi.y, 1.0 + 1e-12);
  EXPECT_GE(lo.y, -1e-8 - 1e-12);
}

TEST(NurbTransform, BoundBlocksOfDegenerateCurves) {
  ZyGeImpNurbCurve3d same;
  ASSERT_TRUE(same.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                                     pts({P3(1, 2, 3), P3(1, 2, 3), P3(1, 2, 3), P3(1, 2, 3)}),
                                     nullptr));
  ASSERT_TRUE(same.setInterval(ZyGeImpInterval(0.0, 1e-6, 1e-12), true));
  P3 lo, hi;
  same.boundBlock(3, false).getMinMaxPoints(lo, hi);
  EXPECT_LT(dist(lo, P3(1, 2, 3)), 1e-15);
  EXPECT_LT(dist(hi, P3(1, 2, 3)), 1e-15);
  // A rational degree-1 curve is a proper polygon: its block holds the
  // curve and comes from positions; the weighted points would give a box
  // five times too tall.
  ZyGeImpNurbCurve3d polygon;
  const ZyArray<double> w = ws({1, 5, 1});
  ASSERT_TRUE(polygon.setDefinitionData(1, kv({0, 0, 1, 2, 2}),
                                        pts({P3(0, 0, 0), P3(2, 1, 0), P3(4, 0, 1)}), &w));
  ZyGe::EntityId kind = ZyGe::kEntity3d;
  EXPECT_FALSE(polygon.isDegenerate(kind, ZyGeContext::gTol));
  for (bool oriented : {false, true}) {
    const ZyGeImpBoundBlock3d block = polygon.boundBlock(3, oriented);
    for (int i = 0; i <= 40; ++i) {
      EXPECT_TRUE(block.contains(polygon.evalPoint(2.0 * i / 40.0), 1e-9)) << i;
    }
    block.getMinMaxPoints(lo, hi);
    EXPECT_LT(hi.y, 3.0);
  }
}

// ---------------------------------------------------------------------------
// Equality and projection

TEST(NurbTransform, EqualityComparesWeights) {
  const ZyArray<P3> cps = pts({P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 1), P3(4, 0, 0)});
  const ZyArray<double> w1 = ws({1, 2, 0.5, 1});
  const ZyArray<double> w2 = ws({1 + 2e-10, 2, 0.5, 1});
  ZyGeImpNurbCurve3d a, b;
  ASSERT_TRUE(a.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), cps, &w1));
  ASSERT_TRUE(b.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), cps, &w2));
  ZyGeTol loose;
  loose.pointTol = 1e-9;
  // The first point is the origin, so only the weights differ.
  EXPECT_FALSE(a.isEqualTo(b, ZyGeContext::gTol));
  EXPECT_TRUE(a.isEqualTo(b, loose));
  ZyGeImpNurbCurve3d plain;
  ASSERT_TRUE(plain.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), cps, nullptr));
  EXPECT_FALSE(a.isEqualTo(plain, loose));
  const ZyGeImpPolyline3d polyline(cps, false);
  EXPECT_FALSE(plain.isEqualTo(polyline, loose));
}

// A curve and its trimmed copy are different curves (an equality that
// compares only the definition data calls them equal); the same trim is
// equal again.
TEST(NurbTransform, EqualityComparesIntervals) {
  const ZyArray<P3> cps = pts({P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 1), P3(4, 0, 0)});
  ZyGeImpNurbCurve3d a;
  ASSERT_TRUE(a.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}), cps, nullptr));
  ZyGeImpNurbCurve3d b(a);
  EXPECT_TRUE(a.isEqualTo(b, ZyGeContext::gTol));
  ASSERT_TRUE(b.setInterval(ZyGeImpInterval(0.5, 1.0, 1e-12), true));
  EXPECT_FALSE(a.isEqualTo(b, ZyGeContext::gTol));
  EXPECT_FALSE(b.isEqualTo(a, ZyGeContext::gTol));
  ZyGeImpNurbCurve3d c(a);
  ASSERT_TRUE(c.setInterval(ZyGeImpInterval(0.5, 1.0, 1e-12), true));
  EXPECT_TRUE(b.isEqualTo(c, ZyGeContext::gTol));
}

// Projection maps the control points: the projected curve is the
// projection of the curve, for an orthogonal and an oblique direction.
TEST(NurbTransform, ProjectionIsExact) {
  Lcg g{13};
  const ZyGeImpNurbCurve3d c = randomCurve(g, 3, 7, false, true);
  const ZyGeImpPlanarEnt plane(P3(0, 0, 2), V3(0, 0, 1));
  for (const V3& dir : {V3(0, 0, 1), V3(1, 1, 2)}) {
    std::unique_ptr<ZyGeImpEntity3d> projected(c.project(plane, dir, ZyGeContext::gTol));
    ASSERT_NE(projected, nullptr);
    ASSERT_TRUE(projected->isKindOf(ZyGe::kNurbCurve3d, false));
    const auto& pc = static_cast<const ZyGeImpNurbCurve3d&>(*projected);
    for (int i = 0; i <= 40; ++i) {
      const double t = 4.0 * i / 40.0;
      const P3 p = c.evalPoint(t);
      // Along dir onto z = 2.
      const P3 expect = p + dir * ((2.0 - p.z) / dir.z);
      EXPECT_LT(dist(pc.evalPoint(t), expect), 1e-12) << t;
    }
  }
}

// A direction parallel to the plane never reaches it: the projection runs
// along the normal, whatever the tolerance, and is never null or
// non-finite. A fitted curve's fit points are projected with it.
TEST(NurbTransform, ProjectionAlongThePlaneUsesTheNormal) {
  Lcg g{17};
  const ZyGeImpNurbCurve3d c = randomCurve(g, 3, 7, true, true);
  const ZyGeImpPlanarEnt plane(P3(0, 0, 2), V3(0, 0, 1));
  ZyGeTol loose;
  loose.pointTol = 0.5;
  for (const ZyGeTol& tol : {ZyGeContext::gTol, loose}) {
    std::unique_ptr<ZyGeImpEntity3d> projected(c.project(plane, V3(1, 0, 0), tol));
    ASSERT_NE(projected, nullptr);
    const auto& pc = static_cast<const ZyGeImpNurbCurve3d&>(*projected);
    for (int i = 0; i < 100; ++i) {
      const double t = 4.0 * i / 99.0;
      const P3 p = c.evalPoint(t);
      EXPECT_LT(dist(pc.evalPoint(t), P3(p.x, p.y, 2.0)), 1e-12) << t;
    }
  }
  const ZyGeImpNurbCurve3d fitted(zyge_test::pts({{0, 0, 0}, {1, 2, 1}, {3, 1, 4}, {4, 3, 0}}),
                                  ZyGeContext::gTol);
  std::unique_ptr<ZyGeImpEntity3d> flat(fitted.project(plane, V3(1, 1, 1), ZyGeContext::gTol));
  const auto& fc = static_cast<const ZyGeImpNurbCurve3d&>(*flat);
  ASSERT_NE(fc.fitData(), nullptr);
  for (int i = 0; i < fc.fitData()->numFitPoints(); ++i) {
    EXPECT_NEAR(fc.fitData()->fitPointAt(i).z, 2.0, 1e-12);
  }
}

namespace {

TEST(NurbLocallyLinear, SpansOfMixedCurve) {
  // Catches a test on the weighted control points (a rational straight span
  // has non-collinear stored points) and a span whose ends coincide.
  const ZyArray<double> w = zyge_test::ws({1, 3, 1, 1, 1, 1});
  ZyGeImpNurbCurve3d c(
      2, zyge_test::kv({0, 0, 0, 1, 2, 3, 4, 4, 4}),
      zyge_test::pts({{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 0, 0}, {4, 1, 0}, {4, 1, 0}}), &w,
      false);
  ZyGeInterval span;
  ZyGeImpLinearEnt3d line;
  EXPECT_TRUE(c.isLocallyLinear(0.5, span, line, ZyGeContext::gTol));
  EXPECT_DOUBLE_EQ(span.lowerBound(), 0.0);
  EXPECT_DOUBLE_EQ(span.upperBound(), 1.0);
  EXPECT_TRUE(line.isOn(ZyGePoint3d(5, 6, 0), ZyGeContext::gTol));
  EXPECT_FALSE(c.isLocallyLinear(1.5, span, line, ZyGeContext::gTol));
  // Last span: points (3,0), (4,1), (4,1) on a line, ends differ.
  EXPECT_TRUE(c.isLocallyLinear(3.5, span, line, ZyGeContext::gTol));
  ZyGeImpNurbCurve3d flat(1, zyge_test::kv({0, 0, 1, 1}), zyge_test::pts({{1, 1, 1}, {1, 1, 1}}),
                          nullptr, false);
  EXPECT_FALSE(flat.isLocallyLinear(0.5, span, line, ZyGeContext::gTol));
  // Periodic: the span at the seam uses control points 2, 3 and 0.
  ZyGeImpNurbCurve3d ring(2, zyge_test::kv({0, 1, 2, 3, 4}),
                          zyge_test::pts({{2, 0, 0}, {1, 3, 0}, {0, 0, 0}, {1, 0, 0}}), nullptr,
                          false);
  ASSERT_TRUE(ring.isPeriodic());
  EXPECT_TRUE(ring.isLocallyLinear(0.5, span, line, ZyGeContext::gTol));
  EXPECT_FALSE(ring.isLocallyLinear(1.5, span, line, ZyGeContext::gTol));
}

}  // namespace

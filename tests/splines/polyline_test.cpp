// Polylines and the spline base under them: chord-length knots, segment
// evaluation against the closed form, closest and projected closest points
// against dense sampling, membership, bound blocks, reversal, transforms,
// splitting, editing, the cached shape tests, the spline domain rules and
// input that must not crash (empty, one vertex, coincident and NaN points).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "support/geom_compare.h"
#include "support/slot_probe.h"
#include "support/test_curves.h"
#include "support/test_data.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_imp_spline.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix3d.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;

using zyge_test::Lcg;
using zyge_test::pts;

ZyGeKnotVector knots(std::initializer_list<double> list) {
  const std::vector<double> v(list);
  return ZyGeKnotVector(static_cast<int>(v.size()), v.data(), 1e-9);
}

using zyge_test::by_distance::near;

bool finite(const P3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Placements under which the geometric tables run again: the identity, a
// far translation, a large and a small uniform scaling, and a rigid motion.
struct Placement {
  const char* name;
  ZyGeMatrix3d m;
  double scale;  // the uniform scale factor
  double mag;    // the size of the placed coordinates, for rounding bounds
};

std::vector<Placement> placements() {
  std::vector<Placement> out;
  out.push_back({"identity", ZyGeMatrix3d(), 1.0, 10.0});
  out.push_back({"translated", ZyGeMatrix3d::translation(V3(1e4, -2e3, 750.0)), 1.0, 1e4});
  out.push_back({"scaled up", ZyGeMatrix3d::scaling(1000.0), 1000.0, 1e4});
  out.push_back({"scaled down", ZyGeMatrix3d::scaling(1e-3), 1e-3, 1e-2});
  ZyGeMatrix3d rigid = ZyGeMatrix3d::rotation(0.7, V3(1, 2, 3), P3(1, 1, 1));
  rigid = ZyGeMatrix3d::translation(V3(-30, 40, 5)) * rigid;
  out.push_back({"rotated", rigid, 1.0, 100.0});
  return out;
}

ZyArray<P3> placed(const ZyArray<P3>& in, const ZyGeMatrix3d& m) {
  ZyArray<P3> out;
  for (int i = 0; i < in.length(); ++i) out.append(m * in[i]);
  return out;
}

// Counts the events an owner announces to its members.
class Listener : public TestEntity {
 public:
  void eventModified(const ZyGeLink&) override { ++modified; }
  void eventTransformed(const ZyGeLink&, const ZyGeMatrix3d&) override { ++transformed; }
  void eventSetInterval(const ZyGeLink&) override { ++intervals; }
  int modified = 0;
  int transformed = 0;
  int intervals = 0;
};

// ---------------------------------------------------------------------------
// Knots, flags, interval

TEST(Polyline, ChordLengthKnotsFlagsAndInterval) {
  const ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(3, 4, 0), P3(3, 4, 12)}), false);
  ASSERT_EQ(pl.knots().length(), 3);
  EXPECT_EQ(pl.knotAt(0), 0.0);
  EXPECT_EQ(pl.knotAt(1), 5.0);
  EXPECT_EQ(pl.knotAt(2), 17.0);
  EXPECT_EQ(pl.flagWord(), 0x400);
  EXPECT_EQ(pl.entityTag, ZyGe::kPolyline3d);
  EXPECT_EQ(pl.startParam(), 0.0);
  EXPECT_EQ(pl.endParam(), 17.0);
  EXPECT_EQ(pl.startDomain(), 0.0);
  EXPECT_EQ(pl.endDomain(), 17.0);
  EXPECT_EQ(pl.degree(), 1);
  EXPECT_EQ(pl.order(), 1);
  EXPECT_TRUE(pl.hasFitData());
  EXPECT_EQ(pl.numFitPoints(), 3);

  // Closed: periodic flags, no closing vertex, the same knots.
  ZyGeImpPolyline3d closed(pts({P3(0, 0, 0), P3(3, 4, 0), P3(3, 4, 12)}), true);
  EXPECT_EQ(closed.flagWord(), 0x602);
  EXPECT_TRUE(closed.isPeriodic());
  EXPECT_EQ(closed.numControlPoints(), 3);
  EXPECT_EQ(closed.knotAt(2), 17.0);
  double period = 0.0;
  EXPECT_TRUE(closed.isPeriodic(period, false));
  EXPECT_EQ(period, 17.0);
  // Inserting a vertex opens the flags again and recomputes the knots.
  EXPECT_TRUE(closed.addFitPointAt(1, P3(0, 4, 0)));
  EXPECT_EQ(closed.flagWord(), 0x400);
  ASSERT_EQ(closed.knots().length(), 4);
  EXPECT_EQ(closed.knotAt(1), 4.0);
  EXPECT_EQ(closed.knotAt(2), 7.0);
  EXPECT_EQ(closed.endParam(), 19.0);

  // The knot constructor keeps the given knots.
  const ZyGeImpPolyline3d given(knots({2, 3, 7}), pts({P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0)}));
  EXPECT_EQ(given.knotAt(1), 3.0);
  EXPECT_EQ(given.flagWord(), 0x400);
  EXPECT_EQ(given.startParam(), 2.0);
  EXPECT_EQ(given.endParam(), 7.0);
}

// ---------------------------------------------------------------------------
// Evaluation

TEST(Polyline, EvaluationMatchesSegmentClosedForm) {
  // Would catch a wrong segment (off by one at knots), a fraction taken
  // from the wrong knot, or a derivative not divided by the knot span.
  Lcg rng{7};
  for (const Placement& pl : placements()) {
    SCOPED_TRACE(pl.name);
    for (int trial = 0; trial < 10; ++trial) {
      ZyArray<P3> local;
      for (int i = 0; i < 6; ++i) local.append(rng.point(5.0));
      const ZyArray<P3> v = placed(local, pl.m);
      const ZyGeImpPolyline3d poly(v, false);
      for (int s = 0; s + 1 < v.length(); ++s) {
        const double k0 = poly.knotAt(s), k1 = poly.knotAt(s + 1);
        // Chord-length knots: unit speed along each segment.
        const V3 unit = (v[s + 1] - v[s]) / v[s + 1].distanceTo(v[s]);
        for (const double f : {0.0, 0.25, 0.5, 0.9}) {
          ZyArray<V3> d;
          const P3 p = poly.evalPoint(k0 + f * (k1 - k0), 2, d);
          EXPECT_TRUE(near(p, v[s] + (v[s + 1] - v[s]) * f, 1e-14 * pl.mag));
          ASSERT_EQ(d.length(), 2);
          EXPECT_TRUE(near(d[0], unit, 1e-9));
          EXPECT_TRUE(near(d[1], V3(), 0.0));
        }
      }
      // Given knots: the derivative is the chord over the knot span.
      ZyGeKnotVector k(1e-9);
      for (int i = 0; i < v.length(); ++i) k.append(i * 0.5 + (i > 2 ? 3.0 : 0.0));
      const ZyGeImpPolyline3d withKnots(k, v);
      ZyArray<V3> d;
      const P3 p = withKnots.evalPoint(3.0 + 1.5 + 0.2, 1, d);  // segment 3: [4.5, 5.0]
      EXPECT_TRUE(near(p, v[3] + (v[4] - v[3]) * 0.4, 1e-14 * pl.mag));
      EXPECT_TRUE(near(d[0], (v[4] - v[3]) / 0.5, 1e-13 * pl.mag));
    }
  }
}

TEST(Polyline, EvalPointExampleAndDerivativeCount) {
  const ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(3, 4, 0), P3(3, 4, 12)}), false);
  ZyArray<V3> d;
  EXPECT_TRUE(near(pl.evalPoint(11.0, 1, d), P3(3, 4, 6), 1e-14));
  EXPECT_TRUE(near(d[0], V3(0, 0, 1), 1e-14));
  // Beyond the third derivative the answers are zero vectors, one per order.
  pl.evalPoint(2.5, 5, d);
  ASSERT_EQ(d.length(), 5);
  EXPECT_TRUE(near(d[0], V3(0.6, 0.8, 0), 1e-14));
  for (int k = 1; k < 5; ++k) EXPECT_EQ(d[k].length(), 0.0);
  EXPECT_TRUE(near(pl.evalPoint(5.0), P3(3, 4, 0), 0.0));  // the one-argument form
  // The spline start and end are the first and last vertex.
  EXPECT_TRUE(near(pl.startPoint(), P3(0, 0, 0), 0.0));
  EXPECT_TRUE(near(pl.endPoint(), P3(3, 4, 12), 0.0));
  // Outside the knots the end segments extend linearly.
  EXPECT_TRUE(near(pl.evalPoint(-5.0), P3(-3, -4, 0), 1e-12));
}

TEST(Polyline, RepeatedVerticesEvaluateWithoutNaN) {
  // The last span has zero knot length: the end vertex with the tangent of
  // the last proper segment, not 0/0.
  const ZyGeImpPolyline3d tail(pts({P3(0, 0, 0), P3(2, 0, 0), P3(2, 0, 0)}), false);
  ZyArray<V3> d;
  EXPECT_TRUE(near(tail.evalPoint(2.0, 1, d), P3(2, 0, 0), 0.0));
  EXPECT_TRUE(near(d[0], V3(1, 0, 0), 1e-15));
  EXPECT_TRUE(near(tail.endPoint(), P3(2, 0, 0), 0.0));
  EXPECT_TRUE(finite(tail.evalPoint(3.0)));

  // A repeated interior vertex: its knot belongs to the following segment.
  const ZyGeImpPolyline3d mid(pts({P3(0, 0, 0), P3(1, 0, 0), P3(1, 0, 0), P3(1, 2, 0)}), false);
  EXPECT_TRUE(near(mid.evalPoint(1.0, 1, d), P3(1, 0, 0), 0.0));
  EXPECT_TRUE(near(d[0], V3(0, 1, 0), 1e-15));
  EXPECT_TRUE(near(mid.evalPoint(2.0), P3(1, 1, 0), 1e-15));

  // A doubled first knot: before it, the first vertex and the tangent of the
  // first proper segment.
  const ZyGeImpPolyline3d head(knots({0, 0, 4}), pts({P3(5, 0, 0), P3(5, 0, 0), P3(5, 4, 0)}));
  EXPECT_TRUE(near(head.evalPoint(-1.0, 1, d), P3(5, 0, 0), 0.0));
  EXPECT_TRUE(near(d[0], V3(0, 1, 0), 1e-15));

  // All vertices coincide: the point, a zero tangent.
  const ZyGeImpPolyline3d dot(pts({P3(1, 2, 3), P3(1, 2, 3), P3(1, 2, 3)}), false);
  EXPECT_TRUE(near(dot.evalPoint(0.0, 1, d), P3(1, 2, 3), 0.0));
  EXPECT_EQ(d[0].length(), 0.0);

  // One vertex and none.
  const ZyGeImpPolyline3d one(pts({P3(4, 5, 6)}), false);
  EXPECT_TRUE(near(one.evalPoint(9.0, 1, d), P3(4, 5, 6), 0.0));
  EXPECT_EQ(d[0].length(), 0.0);
  const ZyGeImpPolyline3d none;
  EXPECT_TRUE(near(none.evalPoint(1.0, 1, d), P3(0, 0, 0), 0.0));
}

TEST(Polyline, CursorEvaluation) {
  ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(4, 0, 0), P3(4, 3, 0)}), false);
  // A cursor with a transformation reads a transformed copy.
  const ZyGeMatrix3d m =
      ZyGeMatrix3d::translation(V3(1, 2, 3)) * ZyGeMatrix3d::rotation(0.5, V3(0, 0, 1));
  ZyGeImpPointOnCurve3d cursor(pl, true);
  cursor.transformBy(m);
  EXPECT_TRUE(near(cursor.point(5.5), m * P3(4, 1.5, 0), 1e-14));
  EXPECT_TRUE(near(cursor.deriv(1), m * V3(0, 1, 0), 1e-14));
  EXPECT_TRUE(near(cursor.point(2.0), m * P3(2, 0, 0), 1e-14));

  // A linked cursor hears of edits and reads the new vertices.
  ZyGeImpPointOnCurve3d plain(pl, 5.5, true);
  EXPECT_TRUE(near(plain.point(), P3(4, 1.5, 0), 1e-15));
  ASSERT_TRUE(pl.setFitPointAt(2, P3(4, 6, 0)));
  EXPECT_TRUE(near(plain.point(5.5), P3(4, 3, 0), 1e-15));  // knots kept: [0, 4, 7]
}

// ---------------------------------------------------------------------------
// Closest points

P3 closest(const ZyGeImpPolyline3d& pl, const P3& x, double* param = nullptr) {
  ZyGeImpPointOnCurve3d cursor(pl, true);
  pl.getPlineClosestPointTo(x, cursor, ZyGeContext::gTol);
  EXPECT_EQ(cursor.curve(), &pl);
  if (param != nullptr) *param = cursor.parameter();
  return cursor.point();
}

TEST(Polyline, ClosestPointScansEverySegment) {
  // The nearest vertex (10,5,0)... is not on the nearest segment: the foot
  // (0,0,0) on the first segment is nearer than any point near a vertex.
  const ZyGeImpPolyline3d pl(pts({P3(-10, 0, 0), P3(10, 0, 0), P3(10, 5, 0), P3(0, 5, 0)}), false);
  double t = -1.0;
  EXPECT_TRUE(near(closest(pl, P3(0, 1, 0), &t), P3(0, 0, 0), 1e-14));
  EXPECT_DOUBLE_EQ(t, 10.0);
  // Equidistant from both ends of a segment: the foot inside it.
  EXPECT_TRUE(near(closest(pl, P3(0, -3, 0), &t), P3(0, 0, 0), 1e-14));
  // Nearest to an interior vertex: that vertex with its knot.
  EXPECT_TRUE(near(closest(pl, P3(12, -1, 0), &t), P3(10, 0, 0), 0.0));
  EXPECT_EQ(t, 20.0);
}

TEST(Polyline, ClosestPointAgainstDenseSampling) {
  // An independent answer: the best of dense samples along every segment.
  // The exact answer may be nearer by at most the sample spacing, never
  // farther; and its parameter must evaluate back to it.
  Lcg rng{2024};
  for (const Placement& pl : placements()) {
    SCOPED_TRACE(pl.name);
    for (int trial = 0; trial < 8; ++trial) {
      ZyArray<P3> local;
      for (int i = 0; i < 7; ++i) local.append(rng.point(5.0));
      const ZyArray<P3> v = placed(local, pl.m);
      const ZyGeImpPolyline3d poly(v, false);
      for (int q = 0; q < 12; ++q) {
        const P3 x = pl.m * rng.point(8.0);
        double best = std::numeric_limits<double>::max();
        double spacing = 0.0;
        constexpr int kSamples = 2000;
        for (int s = 0; s + 1 < v.length(); ++s) {
          spacing = std::fmax(spacing, v[s].distanceTo(v[s + 1]) / kSamples);
          for (int k = 0; k <= kSamples; ++k) {
            const P3 p = v[s] + (v[s + 1] - v[s]) * (static_cast<double>(k) / kSamples);
            best = std::fmin(best, p.distanceTo(x));
          }
        }
        double t = 0.0;
        const P3 c = closest(poly, x, &t);
        const double got = c.distanceTo(x);
        EXPECT_LE(got, best + 1e-14 * pl.mag);
        EXPECT_GE(got, best - spacing);
        EXPECT_TRUE(near(poly.evalPoint(t), c, 1e-13 * pl.mag));
      }
    }
  }
}

TEST(Polyline, ClosestPointDegenerateInput) {
  // One vertex: that vertex at its knot, not the origin.
  const ZyGeImpPolyline3d one(pts({P3(4, 5, 6)}), false);
  double t = -1.0;
  EXPECT_TRUE(near(closest(one, P3(0, 0, 0), &t), P3(4, 5, 6), 0.0));
  EXPECT_EQ(t, 0.0);
  // No vertex: the origin at parameter 0.
  const ZyGeImpPolyline3d none;
  EXPECT_TRUE(near(closest(none, P3(1, 1, 1), &t), P3(0, 0, 0), 0.0));
  EXPECT_EQ(t, 0.0);
  // Coincident vertices.
  const ZyGeImpPolyline3d dot(pts({P3(1, 1, 1), P3(1, 1, 1), P3(1, 1, 1)}), false);
  EXPECT_TRUE(near(closest(dot, P3(5, 5, 5)), P3(1, 1, 1), 0.0));
  // A NaN point gets a vertex of the polyline, not NaN.
  const ZyGeImpPolyline3d line(pts({P3(0, 0, 0), P3(1, 0, 0)}), false);
  const P3 c = closest(line, P3(std::nan(""), 0, 0), &t);
  EXPECT_TRUE(finite(c));
  EXPECT_TRUE(std::isfinite(t));
}

TEST(Polyline, ProjectedClosestPointAgainstDenseSampling) {
  // Distance measured across the direction: a polyline point nearest to the
  // line through X along the direction. Checked against dense samples.
  Lcg rng{555};
  for (const Placement& pl : placements()) {
    SCOPED_TRACE(pl.name);
    for (int trial = 0; trial < 8; ++trial) {
      ZyArray<P3> local;
      for (int i = 0; i < 6; ++i) local.append(rng.point(5.0));
      const ZyArray<P3> v = placed(local, pl.m);
      const ZyGeImpPolyline3d poly(v, false);
      const V3 dir = (pl.m * V3(rng.in(-1, 1), rng.in(-1, 1), rng.in(-1, 1))).normal();
      const P3 x = pl.m * rng.point(6.0);
      const auto across = [&](const P3& p) {
        const V3 w = p - x;
        return (w - dir * w.dotProduct(dir)).length();
      };
      double best = std::numeric_limits<double>::max();
      double spacing = 0.0;
      constexpr int kSamples = 2000;
      for (int s = 0; s + 1 < v.length(); ++s) {
        spacing = std::fmax(spacing, v[s].distanceTo(v[s + 1]) / kSamples);
        for (int k = 0; k <= kSamples; ++k) {
          best = std::fmin(best, across(v[s] + (v[s + 1] - v[s]) * (k / double(kSamples))));
        }
      }
      ZyGeImpPointOnCurve3d cursor(poly, true);
      poly.getProjClosestPointTo(x, dir * 3.0, cursor, ZyGeContext::gTol);
      const double got = across(cursor.point());
      EXPECT_LE(got, best + 1e-13 * pl.mag);
      EXPECT_GE(got, best - spacing);
      EXPECT_TRUE(near(poly.evalPoint(cursor.parameter()), cursor.point(), 1e-13 * pl.mag));
      EXPECT_TRUE(
          near(poly.projClosestPointTo(x, dir, ZyGeContext::gTol), cursor.point(), 1e-12 * pl.mag));
    }
  }
}

TEST(Polyline, ProjectedClosestPointDegenerateInput) {
  const ZyGeImpPolyline3d one(pts({P3(4, 5, 6)}), false);
  ZyGeImpPointOnCurve3d cursor(one, true);
  one.getProjClosestPointTo(P3(0, 0, 0), V3(0, 0, 1), cursor, ZyGeContext::gTol);
  EXPECT_TRUE(near(cursor.point(), P3(4, 5, 6), 0.0));
  const ZyGeImpPolyline3d none;
  ZyGeImpPointOnCurve3d c2(none, true);
  none.getProjClosestPointTo(P3(1, 0, 0), V3(0, 0, 1), c2, ZyGeContext::gTol);
  EXPECT_TRUE(near(c2.point(), P3(0, 0, 0), 0.0));
  // A zero direction measures plain distance.
  const ZyGeImpPolyline3d seg(pts({P3(0, 0, 0), P3(10, 0, 0)}), false);
  ZyGeImpPointOnCurve3d c3(seg, true);
  seg.getProjClosestPointTo(P3(3, 4, 0), V3(0, 0, 0), c3, ZyGeContext::gTol);
  EXPECT_TRUE(near(c3.point(), P3(3, 0, 0), 1e-14));
  // Viewed along the segment every point is equally far: no NaN.
  seg.getProjClosestPointTo(P3(3, 4, 0), V3(1, 0, 0), c3, ZyGeContext::gTol);
  EXPECT_TRUE(finite(c3.point()));
}

// ---------------------------------------------------------------------------
// Membership

TEST(Polyline, IsOn) {
  ZyGeTol tol;
  tol.pointTol = 1e-6;
  const ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(4, 0, 0), P3(4, 3, 0)}), false);
  int seg = -9;
  double frac = -1.0;
  EXPECT_TRUE(pl.isOn(P3(1, 0, 0), seg, frac, tol));
  EXPECT_EQ(seg, 0);
  EXPECT_DOUBLE_EQ(frac, 0.25);
  double t = 0.0;
  // The fraction is the distance from the segment start over its length.
  EXPECT_TRUE(pl.isOn(P3(4, 1.5, 5e-7), t, tol));
  EXPECT_NEAR(t, 5.5, 1e-12);
  EXPECT_DOUBLE_EQ(pl.paramOf(P3(2, 0, 0), tol), 2.0);
  EXPECT_EQ(pl.paramOf(P3(2, 1, 0), tol), -1.0);
  EXPECT_FALSE(pl.isOn(P3(2, 1e-5, 0), tol));

  // Within tol of the line through the last segment but beyond its end
  // vertex: that segment rejects it, and it is not the end vertex either.
  EXPECT_FALSE(pl.isOn(P3(4, 3 + 1e-3, 0), tol));
  // The last vertex itself is always accepted, as the end of the last segment.
  EXPECT_TRUE(pl.isOn(P3(4, 3, 0), seg, frac, tol));
  EXPECT_EQ(seg, 1);
  EXPECT_EQ(frac, 1.0);
  // A point just beyond an interior vertex lies at the start of the next
  // segment.
  EXPECT_TRUE(pl.isOn(P3(4 + 5e-7, 0, 0), seg, frac, tol));
  EXPECT_EQ(seg, 1);

  // Parameters: pointTol beyond either end is on.
  EXPECT_TRUE(pl.isOn(-5e-7, tol));
  EXPECT_TRUE(pl.isOn(7.0 + 5e-7, tol));
  EXPECT_FALSE(pl.isOn(7.0 + 5e-6, tol));

  // One vertex: on only at the vertex, with the vertex's knot.
  const ZyGeImpPolyline3d one(pts({P3(1, 1, 1)}), false);
  EXPECT_TRUE(one.isOn(P3(1, 1, 1), t, tol));
  EXPECT_EQ(t, 0.0);
  EXPECT_FALSE(one.isOn(P3(1, 1, 2), tol));
  const ZyGeImpPolyline3d none;
  EXPECT_FALSE(none.isOn(P3(0, 0, 0), tol));
  EXPECT_FALSE(none.isOn(0.0, tol));
  EXPECT_FALSE(pl.isOn(P3(std::nan(""), 0, 0), tol));
}

// ---------------------------------------------------------------------------
// Bound block, reversal, transforms

// Areas between the chain and its closing chord across vertices, against
// the closed forms of the rectangle 3 x 4 (a generic quadrature across the
// kinks fails there), moved rigidly and scaled: the sign follows the normal
// of the plane isPlanar reports, exchanging the ends flips it.
TEST(Polyline, AreaAcrossVertices) {
  struct Case {
    double from, to, area;
  };
  // Knots 0, 3, 7, 10 at the corners (0,0), (3,0), (3,4), (0,4).
  const Case cases[] = {{0, 10, 12}, {0, 7, 6}, {1.5, 5, 1.5},
                        {3, 10, 6},  {0, 1, 0}, {1.5, 8.5, 6}};
  ZyGeMatrix3d rot;
  rot.setToRotation(0.9, V3(1, 2, -1), P3(2, -3, 1));
  ZyGeMatrix3d big;
  big.setToScaling(250.0, P3(1, 1, 1));
  for (const double k : {1.0, 250.0}) {
    const ZyGeMatrix3d m = k == 1.0 ? rot : big * rot;
    ZyArray<P3> corners = pts({P3(0, 0, 0), P3(3, 0, 0), P3(3, 4, 0), P3(0, 4, 0)});
    for (int i = 0; i < corners.length(); ++i) corners[i].transformBy(m);
    const ZyGeImpPolyline3d pl(corners, false);
    ZyGeImpPlanarEnt plane;
    ASSERT_TRUE(pl.isPlanar(plane, ZyGeContext::gTol));
    const double sign = plane.normal().dotProduct(m * V3(0, 0, 1)) > 0.0 ? 1.0 : -1.0;
    for (const Case& c : cases) {
      double a = 0.0;
      ASSERT_TRUE(pl.area(c.from * k, c.to * k, a, ZyGeContext::gTol)) << c.from << " " << c.to;
      EXPECT_NEAR(a, sign * c.area * k * k, 1e-11 * k * k) << c.from << " " << c.to;
      ASSERT_TRUE(pl.area(c.to * k, c.from * k, a, ZyGeContext::gTol));
      EXPECT_NEAR(a, -sign * c.area * k * k, 1e-11 * k * k);
    }
    double a = 7.0;
    EXPECT_FALSE(pl.area(-1.0, 5.0 * k, a, ZyGeContext::gTol));
    EXPECT_FALSE(pl.area(0.0, 10.5 * k, a, ZyGeContext::gTol));
    EXPECT_EQ(a, 7.0);
  }
  // Off a plane there is no area.
  const ZyGeImpPolyline3d bent(pts({P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(1, 1, 1)}), false);
  double a = 0.0;
  EXPECT_FALSE(bent.area(0.0, 3.0, a, ZyGeContext::gTol));
}

TEST(Polyline, BoundBlockHoldsAllVertices) {
  for (const Placement& pl : placements()) {
    SCOPED_TRACE(pl.name);
    const ZyArray<P3> v = placed(pts({P3(0, 0, 0), P3(5, 0, 0), P3(5, 2, 0)}), pl.m);
    const ZyGeImpPolyline3d poly(v, false);
    // The range is not read: the block covers every vertex.
    const ZyGeImpInterval part(0.0, 1.0, 1e-12);
    const ZyGeImpBoundBlock3d box = poly.boundBlock(3, part, false);
    EXPECT_TRUE(box.isBox());
    P3 lo, hi;
    box.getMinMaxPoints(lo, hi);
    P3 wantLo = v[0], wantHi = v[0];
    for (int i = 1; i < v.length(); ++i) {
      for (unsigned c = 0; c < 3; ++c) {
        wantLo[c] = std::fmin(wantLo[c], v[i][c]);
        wantHi[c] = std::fmax(wantHi[c], v[i][c]);
      }
    }
    const V3 grow(1e-8, 1e-8, 1e-8);
    const double eps = 1e-15 * pl.mag;
    EXPECT_TRUE(near(lo, wantLo - grow, eps));
    EXPECT_TRUE(near(hi, wantHi + grow, eps));
    // The oriented block holds the vertices too.
    const ZyGeImpBoundBlock3d oriented = poly.boundBlock(3, part, true);
    for (int i = 0; i < v.length(); ++i) EXPECT_TRUE(oriented.contains(v[i], 1e-12 * pl.mag));
  }
  // The L-shaped example of a flat polyline: zero height, grown by 1e-8.
  const ZyGeImpPolyline3d ell(pts({P3(0, 2, 0), P3(0, 0, 0), P3(3, 0, 0)}), false);
  P3 lo, hi;
  ell.boundBlock(3, false).getMinMaxPoints(lo, hi);
  EXPECT_NEAR(hi.z - lo.z, 2e-8, 1e-15);
  EXPECT_NEAR(hi.x - lo.x, 3.0 + 2e-8, 1e-14);
  // No vertex: the point block, no read.
  const ZyGeImpPolyline3d none;
  none.boundBlock(3, ZyGeImpInterval(0.0, 1.0, 1e-12), false).getMinMaxPoints(lo, hi);
  EXPECT_TRUE(near(lo, P3(), 0.0));
}

TEST(Polyline, ReverseParamKeepsTheCurve) {
  // Reversal maps t to first + last - t over the same points.
  ZyGeImpPolyline3d pl(knots({1, 2, 4, 7}),
                       pts({P3(0, 0, 0), P3(1, 0, 0), P3(1, 2, 0), P3(4, 2, 3)}));
  const ZyGeImpPolyline3d before(pl);
  pl.reverseParam();
  EXPECT_EQ(pl.knotAt(0), 1.0);
  EXPECT_EQ(pl.knotAt(1), 4.0);
  EXPECT_EQ(pl.knotAt(2), 6.0);
  EXPECT_EQ(pl.knotAt(3), 7.0);
  EXPECT_TRUE(near(pl.startPoint(), P3(4, 2, 3), 0.0));
  for (double t = 1.0; t <= 7.0; t += 0.37) {
    EXPECT_TRUE(near(pl.evalPoint(8.0 - t), before.evalPoint(t), 1e-14));
  }
  // A trimmed interval is mapped onto the same piece.
  ZyGeImpPolyline3d trimmed(before);
  ASSERT_TRUE(trimmed.setInterval(ZyGeImpInterval(2.0, 3.0, 1e-12), true));
  trimmed.reverseParam();
  EXPECT_EQ(trimmed.startParam(), 5.0);
  EXPECT_EQ(trimmed.endParam(), 6.0);
  EXPECT_TRUE(near(trimmed.evalPoint(5.0), before.evalPoint(3.0), 1e-14));
}

TEST(Polyline, TransformsMoveTheVertices) {
  ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(4, 0, 0), P3(4, 3, 0)}), false);
  const ZyGeImpPolyline3d before(pl);
  Listener listener;
  ASSERT_TRUE(pl.createLink(listener, kLinkSamplePolyline));
  const ZyGeMatrix3d m =
      ZyGeMatrix3d::translation(V3(7, -1, 2)) * ZyGeMatrix3d::rotation(1.1, V3(1, 1, 0));
  pl.transformBy(m);
  EXPECT_EQ(listener.transformed, 1);
  for (double t = 0.0; t <= 7.0; t += 0.5) {
    EXPECT_TRUE(near(pl.evalPoint(t), m * before.evalPoint(t), 1e-13));
  }
  // Knots stay: a rigid motion keeps the chord lengths anyway.
  EXPECT_EQ(pl.knotAt(2), 7.0);
  pl.translateBy(V3(1, 2, 3));
  EXPECT_EQ(listener.transformed, 2);
  EXPECT_TRUE(near(pl.startPoint(), m * P3(0, 0, 0) + V3(1, 2, 3), 1e-13));
}

// ---------------------------------------------------------------------------
// Splitting, compression, editing

TEST(Polyline, SplitCurves) {
  const ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(2, 0, 0), P3(2, 4, 0), P3(5, 4, 0)}), false);
  ZyGeImpCurve3d* a = nullptr;
  ZyGeImpCurve3d* b = nullptr;
  pl.getSplitCurves(3.0, a, b);  // inside segment 1 (knots 0, 2, 6, 9)
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto* first = static_cast<ZyGeImpPolyline3d*>(a);
  auto* second = static_cast<ZyGeImpPolyline3d*>(b);
  ASSERT_EQ(first->numControlPoints(), 3);
  ASSERT_EQ(second->numControlPoints(), 3);
  EXPECT_TRUE(near(first->endPoint(), P3(2, 1, 0), 1e-15));
  EXPECT_TRUE(near(second->startPoint(), P3(2, 1, 0), 1e-15));
  EXPECT_EQ(first->knotAt(0), 0.0);
  EXPECT_EQ(second->knotAt(0), 0.0);
  EXPECT_DOUBLE_EQ(second->knotAt(2), 6.0);
  EXPECT_EQ(first->flagWord(), 0x400);
  EXPECT_EQ(first->entityTag, ZyGe::kPolyline3d);
  delete a;
  delete b;

  // At a vertex the pieces share it without repeating it.
  pl.getSplitCurves(2.0, a, b);
  EXPECT_EQ(static_cast<ZyGeImpPolyline3d*>(a)->numControlPoints(), 2);
  EXPECT_EQ(static_cast<ZyGeImpPolyline3d*>(b)->numControlPoints(), 3);
  delete a;
  delete b;

  // At or beyond an end one side is empty.
  pl.getSplitCurves(0.0, a, b);
  EXPECT_EQ(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(static_cast<ZyGeImpPolyline3d*>(b)->numControlPoints(), 4);
  delete b;
  pl.getSplitCurves(99.0, a, b);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  delete a;
  pl.getSplitCurves(std::nan(""), a, b);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);

  // Pieces of a 2D polyline carry the 2D tag.
  ZyGeImpPolyline3d flat(pts({P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0)}), false);
  flat.entityTag = -ZyGe::kPolyline2d;
  flat.getSplitCurves(0.5, a, b);
  EXPECT_EQ(a->entityTag, -ZyGe::kPolyline2d);
  EXPECT_EQ(b->entityTag, -ZyGe::kPolyline2d);
  delete a;
  delete b;
  // Fewer than two vertices: nothing to split.
  ZyGeImpPolyline3d(pts({P3(1, 1, 1)}), false).getSplitCurves(0.0, a, b);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
}

TEST(Polyline, CompressFitData) {
  ZyGeTol tol;
  tol.pointTol = 0.5;
  ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(0.2, 0, 0), P3(1, 0, 0), P3(1.3, 0, 0)}), false);
  ASSERT_TRUE(pl.compressFitData(tol));
  ASSERT_EQ(pl.numFitPoints(), 2);
  EXPECT_TRUE(near(pl.fitPointAt(0), P3(0, 0, 0), 0.0));
  EXPECT_TRUE(near(pl.fitPointAt(1), P3(1.3, 0, 0), 0.0));
  EXPECT_DOUBLE_EQ(pl.knotAt(1), 1.3);
  EXPECT_EQ(pl.flagWord(), 0x400);
  // Nothing closer than the tolerance: unchanged.
  ZyGeImpPolyline3d keep(pts({P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0)}), false);
  ASSERT_TRUE(keep.compressFitData(tol));
  EXPECT_EQ(keep.numFitPoints(), 3);
  // One vertex and none are left as they are.
  ZyGeImpPolyline3d one(pts({P3(3, 3, 3)}), false);
  ASSERT_TRUE(one.compressFitData(tol));
  EXPECT_EQ(one.numFitPoints(), 1);
  ZyGeImpPolyline3d none;
  ASSERT_TRUE(none.compressFitData(tol));
  EXPECT_EQ(none.numFitPoints(), 0);
}

TEST(Polyline, EditingVertices) {
  ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(3, 0, 0), P3(3, 4, 0)}), false);
  Listener listener;
  ASSERT_TRUE(pl.createLink(listener, kLinkSamplePolyline));
  // setFitPointAt keeps the knots.
  ASSERT_TRUE(pl.setFitPointAt(2, P3(3, 8, 0)));
  EXPECT_EQ(pl.knotAt(2), 7.0);
  EXPECT_GE(listener.modified, 1);
  // setControlPoint recomputes them.
  ASSERT_TRUE(pl.setControlPoint(2, P3(3, 8, 0)));
  EXPECT_EQ(pl.knotAt(2), 11.0);
  EXPECT_EQ(pl.endParam(), 11.0);
  ASSERT_TRUE(pl.deleteFitPointAt(1));
  EXPECT_EQ(pl.numFitPoints(), 2);
  EXPECT_EQ(pl.knotAt(1), std::sqrt(9.0 + 64.0));
  ASSERT_TRUE(pl.addFitPointAt(2, P3(0, 0, 1)));  // append
  EXPECT_TRUE(near(pl.endPoint(), P3(0, 0, 1), 0.0));
  ZyArray<P3> out;
  pl.getFitPoints(out);
  EXPECT_EQ(out.length(), 3);
  P3 p(9, 9, 9);
  pl.getFitPointAt(1, p);
  EXPECT_TRUE(near(p, P3(3, 8, 0), 0.0));
  // Indices outside: nothing changes.
  const int before = listener.modified;
  EXPECT_FALSE(pl.addFitPointAt(5, P3()));
  EXPECT_FALSE(pl.addFitPointAt(-1, P3()));
  EXPECT_FALSE(pl.deleteFitPointAt(3));
  EXPECT_FALSE(pl.setFitPointAt(-1, P3()));
  EXPECT_FALSE(pl.setControlPoint(3, P3()));
  pl.getFitPointAt(7, p);
  EXPECT_TRUE(near(p, P3(3, 8, 0), 0.0));
  EXPECT_TRUE(near(pl.fitPointAt(7), P3(), 0.0));
  EXPECT_EQ(listener.modified, before);
  EXPECT_EQ(pl.numFitPoints(), 3);
  // Deleting the last vertices leaves an empty polyline with no knots.
  ASSERT_TRUE(pl.deleteFitPointAt(0));
  ASSERT_TRUE(pl.deleteFitPointAt(0));
  ASSERT_TRUE(pl.deleteFitPointAt(0));
  EXPECT_EQ(pl.knots().length(), 0);
  EXPECT_EQ(pl.startParam(), 0.0);
  EXPECT_EQ(pl.endParam(), 0.0);
}

// ---------------------------------------------------------------------------
// Identity, equality, degeneracy, shape

TEST(Polyline, IdentityAndEquality) {
  ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(1, 0, 0)}), false);
  EXPECT_EQ(pl.type(false), ZyGe::kPolyline3d);
  EXPECT_EQ(pl.type(true), ZyGe::kPolyline3d);
  EXPECT_TRUE(pl.isKindOf(ZyGe::kPolyline3d, false));
  EXPECT_TRUE(pl.isKindOf(ZyGe::kSplineEnt3d, false));
  EXPECT_TRUE(pl.isKindOf(ZyGe::kCurve3d, false));
  EXPECT_FALSE(pl.isKindOf(ZyGe::kAugPolyline3d, false));
  // Carried by a 2D handle: the 2D kinds answer as public kinds.
  pl.entityTag = -ZyGe::kPolyline2d;
  EXPECT_EQ(pl.type(true), ZyGe::kPolyline2d);
  EXPECT_TRUE(pl.isKindOf(ZyGe::kPolyline2d, true));
  EXPECT_TRUE(pl.isKindOf(ZyGe::kSplineEnt2d, true));
  EXPECT_FALSE(pl.isKindOf(ZyGe::kPolyline3d, true));
  pl.entityTag = ZyGe::kPolyline3d;

  // Equal vertices are equal polylines, whatever the knots.
  const ZyGeImpPolyline3d other(knots({5, 6}), pts({P3(0, 0, 0), P3(1, 0, 0)}));
  EXPECT_TRUE(pl.isEqualTo(other, ZyGeContext::gTol));
  const ZyGeImpPolyline3d moved(pts({P3(0, 0, 0), P3(1, 1e-3, 0)}), false);
  EXPECT_FALSE(pl.isEqualTo(moved, ZyGeContext::gTol));
  const ZyGeImpPolyline3d longer(pts({P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0)}), false);
  EXPECT_FALSE(pl.isEqualTo(longer, ZyGeContext::gTol));
  EXPECT_TRUE(ZyGeImpPolyline3d().isEqualTo(ZyGeImpPolyline3d(), ZyGeContext::gTol));
  // Other kinds are never equal.
  const TestParabola parabola;
  EXPECT_FALSE(pl.isEqualTo(parabola, ZyGeContext::gTol));

  ZyGeImpPolyline3d* c = pl.copy();
  EXPECT_TRUE(c->isEqualTo(pl, ZyGeContext::gTol));
  EXPECT_EQ(c->knotAt(1), 1.0);
  delete c;
  ZyGeImpPolyline3d assigned;
  Listener listener;
  ASSERT_TRUE(assigned.createLink(listener, kLinkSamplePolyline));
  assigned = longer;
  EXPECT_EQ(assigned.numFitPoints(), 3);
  EXPECT_EQ(assigned.endParam(), 2.0);
  EXPECT_EQ(listener.modified, 1);
}

TEST(Polyline, DegeneracyAndClosedness) {
  ZyGe::EntityId kind = ZyGe::kEntity3d;
  const ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(3, 4, 0), P3(3, 4, 12)}), false);
  EXPECT_FALSE(pl.isDegenerate(kind, ZyGeContext::gTol));
  // A repeated end vertex is no degeneracy (its span answers the previous
  // segment's tangent).
  const ZyGeImpPolyline3d repeated(pts({P3(0, 0, 0), P3(1, 0, 0), P3(1, 0, 0)}), false);
  EXPECT_FALSE(repeated.isDegenerate(kind, ZyGeContext::gTol));
  // Coincident vertices: degenerate, as a copy of itself.
  const ZyGeImpPolyline3d dot(pts({P3(1, 1, 1), P3(1, 1, 1)}), false);
  ZyGeImpEntity3d* entity = nullptr;
  EXPECT_TRUE(dot.isDegenerate(entity, ZyGeContext::gTol));
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->type(true), ZyGe::kPolyline3d);
  delete entity;
  // An interval shrunk to a point: a position there (tag -4 under a 2D handle).
  ZyGeImpPolyline3d shrunk(pl);
  ASSERT_TRUE(shrunk.setInterval(ZyGeImpInterval(5.0, 5.0, 1e-12), false));
  EXPECT_TRUE(shrunk.isDegenerate(entity, ZyGeContext::gTol));
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->type(true), ZyGe::kPosition3d);
  EXPECT_TRUE(near(static_cast<ZyGeImpPosition3d*>(entity)->point(), P3(3, 4, 0), 0.0));
  delete entity;
  shrunk.entityTag = -ZyGe::kPolyline2d;
  EXPECT_TRUE(shrunk.isDegenerate(kind, ZyGeContext::gTol));
  EXPECT_EQ(kind, ZyGe::kPosition2d);
  // No vertices: degenerate (a copy).
  EXPECT_TRUE(ZyGeImpPolyline3d().isDegenerate(kind, ZyGeContext::gTol));
  EXPECT_EQ(kind, ZyGe::kPolyline3d);

  EXPECT_FALSE(pl.isClosed(ZyGeContext::gTol));
  EXPECT_TRUE(ZyGeImpPolyline3d(pts({P3(0, 0, 0), P3(1, 0, 0), P3(0, 0, 0)}), false)
                  .isClosed(ZyGeContext::gTol));
  EXPECT_TRUE(ZyGeImpPolyline3d(pts({P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)}), true)
                  .isClosed(ZyGeContext::gTol));  // periodic: closed whatever its points
  EXPECT_TRUE(ZyGeImpPolyline3d().isClosed(ZyGeContext::gTol));
}

TEST(Polyline, ShapeTestsAreCached) {
  constexpr std::uint16_t kLinearKnown = 0x800, kLinearBit = 0x8;
  constexpr std::uint16_t kPlanarKnown = 0x1000, kPlanarBit = 0x10;
  ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(1, 1, 1), P3(3, 3, 3)}), false);
  ZyGeImpLinearEnt3d line;
  ASSERT_TRUE(pl.isLinear(line, ZyGeContext::gTol));
  EXPECT_TRUE(line.direction().isParallelTo(V3(1, 1, 1)));
  EXPECT_NEAR((P3(2, 2, 2) - line.pointOnLine()).crossProduct(line.direction()).length(), 0.0,
              1e-14);
  EXPECT_EQ(line.type(true), ZyGe::kLine3d);
  EXPECT_EQ(pl.flagWord() & (kLinearKnown | kLinearBit), kLinearKnown | kLinearBit);

  // Not linear: the answer is cached until a vertex changes.
  ASSERT_TRUE(pl.setFitPointAt(1, P3(1, 0, 0)));
  EXPECT_FALSE(pl.isLinear(line, ZyGeContext::gTol));
  EXPECT_EQ(pl.flagWord() & (kLinearKnown | kLinearBit), kLinearKnown);
  EXPECT_FALSE(pl.isLinear(line, ZyGeContext::gTol));
  ASSERT_TRUE(pl.setFitPointAt(1, P3(2, 2, 2)));
  EXPECT_EQ(pl.flagWord() & kLinearKnown, 0);
  EXPECT_TRUE(pl.isLinear(line, ZyGeContext::gTol));

  ZyGeImpPolyline3d flat(pts({P3(0, 0, 1), P3(1, 0, 1), P3(1, 1, 1), P3(0, 5, 1)}), false);
  ZyGeImpPlanarEnt plane;
  ASSERT_TRUE(flat.isPlanar(plane, ZyGeContext::gTol));
  EXPECT_TRUE(plane.normal().isParallelTo(V3(0, 0, 1)));
  EXPECT_NEAR(plane.signedDistanceTo(P3(7, -3, 1)), 0.0, 1e-12);
  ASSERT_TRUE(flat.setFitPointAt(3, P3(0, 5, 2)));
  EXPECT_FALSE(flat.isPlanar(plane, ZyGeContext::gTol));
  EXPECT_EQ(flat.flagWord() & (kPlanarKnown | kPlanarBit), kPlanarKnown);
  flat.resetLinFlags();
  EXPECT_EQ(flat.flagWord() & kPlanarKnown, 0);
}

TEST(Polyline, ProjectOntoPlane) {
  const ZyGeImpPolyline3d pl(pts({P3(0, 0, 1), P3(3, 0, 5), P3(3, 4, -2)}), false);
  const ZyGeImpPlanarEnt xy;
  ZyGeImpEntity3d* e = pl.project(xy, V3(0, 0, 1), ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->isKindOf(ZyGe::kPolyline3d, false));
  auto* flat = static_cast<ZyGeImpPolyline3d*>(e);
  EXPECT_TRUE(near(flat->fitPointAt(1), P3(3, 0, 0), 1e-15));
  EXPECT_DOUBLE_EQ(flat->knotAt(2), 7.0);  // chord lengths of the projection
  delete e;
  // Along an oblique direction: p - dir * p.z / dir.z.
  e = pl.project(xy, V3(1, 0, 1), ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(near(static_cast<ZyGeImpPolyline3d*>(e)->fitPointAt(1), P3(-2, 0, 0), 1e-14));
  delete e;
}

// ---------------------------------------------------------------------------
// Sampling and construction from curves

TEST(Polyline, DegreeOneSamplingGivesTheVertices) {
  const ZyGeImpPolyline3d pl(pts({P3(0, 0, 0), P3(1, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(3, 1, 0)}),
                             false);
  ZyGeImpPointOnCurve3d cursor(pl, true);
  ZyArray<P3> points;
  ZyArray<double> params;
  ZyArray<V3> d1, d2;
  pl.getSamplePoints(0.0, 4.0, 0.01, cursor, points, params, &d1, &d2);
  // The repeated vertex appears once.
  ASSERT_EQ(points.length(), 4);
  ASSERT_EQ(params.length(), 4);
  ASSERT_EQ(d1.length(), 4);
  ASSERT_EQ(d2.length(), 4);
  const double want[] = {0.0, 1.0, 2.0, 4.0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(params[i], want[i]);
    EXPECT_TRUE(near(points[i], pl.evalPoint(want[i]), 0.0));
    EXPECT_EQ(d2[i].length(), 0.0);
  }
  EXPECT_TRUE(near(d1[1], V3(0, 1, 0), 1e-15));  // the tangent after the vertex
  // A range inside the polyline: the vertices within it and its end points.
  pl.getSamplePoints(0.5, 2.5, 0.01, cursor, points, params, nullptr, nullptr);
  ASSERT_EQ(points.length(), 4);
  EXPECT_EQ(params[0], 0.5);
  EXPECT_EQ(params[3], 2.5);
  EXPECT_TRUE(near(points[3], P3(1.5, 1, 0), 1e-15));
}

TEST(Polyline, ConstructionFromCurve) {
  const SampledParabola curve;
  const ZyGeImpPolyline3d pl(curve, 0.01);
  ASSERT_EQ(pl.numFitPoints(), 9);
  for (int i = 0; i < 9; ++i) {
    const double t = -2.0 + 0.5 * i;
    EXPECT_EQ(pl.knotAt(i), t);
    EXPECT_TRUE(near(pl.fitPointAt(i), P3(t, t * t, 0), 1e-15));
  }
  EXPECT_EQ(pl.startParam(), -2.0);
  EXPECT_EQ(pl.endParam(), 2.0);
  EXPECT_EQ(pl.entityTag, ZyGe::kPolyline3d);
  EXPECT_EQ(pl.flagWord(), 0x400);
  // Over a given range, and re-set later.
  ZyGeImpPolyline3d part(curve, ZyGeImpInterval(0.0, 1.0, 1e-12), 0.01);
  EXPECT_EQ(part.knotAt(8), 1.0);
  EXPECT_TRUE(near(part.evalPoint(0.5), P3(0.5, 0.25, 0), 1e-15));
  part.set(curve, ZyGeImpInterval(-1.0, 0.0, 1e-12), 0.01);
  EXPECT_EQ(part.knotAt(0), -1.0);
  EXPECT_EQ(part.startParam(), -1.0);
}

// ---------------------------------------------------------------------------
// The spline base's own rules, on a minimal spline of any degree

class TestSpline : public ZyGeImpSplineEnt3d {
 public:
  TestSpline(const ZyGeKnotVector& k, const ZyArray<P3>& p, bool periodic, int degree)
      : ZyGeImpSplineEnt3d(k, p, periodic), m_degree(degree) {}
  ZyGe::EntityId type(bool) const override { return ZyGe::kSplineEnt3d; }
  TestSpline* copy() const override { return new TestSpline(*this); }
  ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt&, const V3&, const ZyGeTol&) const override {
    return nullptr;
  }
  void getSplitCurves(double, ZyGeImpCurve3d*& a, ZyGeImpCurve3d*& b) const override {
    a = b = nullptr;
  }
  void evaluate(int, ZyGePointOnCurve3dData& data, bool) const override {
    data.setPoint(controlPointAt(0));
    data.setDeriv(1, V3(1, 0, 0));
  }
  int degree() const override { return m_degree; }
  bool hasFitData() const override { return false; }

 private:
  int m_degree;
};

ZyArray<P3> somePoints(int n) {
  ZyArray<P3> a;
  for (int i = 0; i < n; ++i) a.append(P3(i, i * i, 0));
  return a;
}

// Intersections run over the chain of segments but are reported on the
// polyline's own knots: each point evaluates on the polyline at its
// parameter (catches parameters left in the chain's arc length, which equal
// the knots only for chord-length knots), in both argument orders; a vertex
// touching a line is one meeting, and the polyline's own joints are none.
TEST(Polyline, IntersectionsReportThePolylineKnots) {
  const ZyGeImpPolyline3d pl(knots({0, 5, 9}), pts({{0, 0, 0}, {3, 4, 0}, {3, 0, 0}}));
  const ZyGeImpLinearEnt3d line(P3(-1, 2, 0), V3(1, 0, 0), false, false);
  const V3 z(0, 0, 1);
  ZyGeCurveIntData rec;
  ASSERT_TRUE(pl.intersectWith(line, z, rec, ZyGeContext::gTol));
  ASSERT_EQ(rec.numIntPoints(), 2);
  ZyGeCurveIntData back;
  ASSERT_TRUE(line.intersectWith(pl, z, back, ZyGeContext::gTol));
  ASSERT_EQ(back.numIntPoints(), 2);
  for (const P3& x : {P3(1.5, 2, 0), P3(3, 2, 0)}) {
    const double expected = x.x == 3 ? 7.0 : 2.5;
    for (int order = 0; order < 2; ++order) {
      const ZyGeCurveIntData& r = order == 0 ? rec : back;
      int hits = 0;
      for (int i = 0; i < r.numIntPoints(); ++i) {
        if (!r.intPnt(i).isEqualTo(x)) continue;
        ++hits;
        double s = 0, t = 0;
        r.getIntParams(i, s, t);
        const double onPl = order == 0 ? s : t;
        const double onLine = order == 0 ? t : s;
        EXPECT_NEAR(onPl, expected, 1e-12);
        EXPECT_TRUE(pl.evalPoint(onPl).isEqualTo(x));
        EXPECT_TRUE(line.evalPoint(onLine).isEqualTo(x));
      }
      EXPECT_EQ(hits, 1);
    }
  }

  // The vertex (3, 4) on the line y = 4: one touching point.
  const ZyGeImpLinearEnt3d top(P3(0, 4, 0), V3(1, 0, 0), false, false);
  ASSERT_TRUE(pl.intersectWith(top, z, rec, ZyGeContext::gTol));
  ASSERT_EQ(rec.numIntPoints(), 1);
  double s = 0, t = 0;
  rec.getIntParams(0, s, t);
  EXPECT_NEAR(s, 5.0, 1e-12);
  int c1 = 0, c2 = 0;
  rec.getIntConfigs(0, c1, c2);
  EXPECT_EQ(c1, ZyGe::kXInRightOutRight);  // below the line, which runs along +x

  // A repeated vertex makes no piece of the chain: the later segments still
  // map onto their own knots.
  const ZyGeImpPolyline3d twice(pts({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}}), false);
  const ZyGeImpLinearEnt3d vertical(P3(1.5, -5, 0), V3(0, 1, 0), false, false);
  ASSERT_TRUE(twice.intersectWith(vertical, z, rec, ZyGeContext::gTol));
  ASSERT_EQ(rec.numIntPoints(), 1);
  rec.getIntParams(0, s, t);
  EXPECT_NEAR(s, 1.0 + std::sqrt(2.0) / 2, 1e-12);
  EXPECT_TRUE(twice.evalPoint(s).isEqualTo(P3(1.5, 0.5, 0)));

  // A bow-tie meets itself once, at (1, 1), on its first and last segment.
  const ZyGeImpPolyline3d bow(pts({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}), false);
  ZyGeCurveIntData self;
  ASSERT_TRUE(bow.intersectSelf(self, z, 0.0, ZyGeContext::gTol));
  ASSERT_EQ(self.numIntPoints(), 1);
  EXPECT_TRUE(self.intPnt(0).isEqualTo(P3(1, 1, 0)));
  self.getIntParams(0, s, t);
  EXPECT_TRUE(bow.evalPoint(s).isEqualTo(P3(1, 1, 0)));
  EXPECT_TRUE(bow.evalPoint(t).isEqualTo(P3(1, 1, 0)));
  EXPECT_GT(std::fabs(s - t), 1.0);
}

TEST(SplineBase, DomainFollowsOrderAndPeriodicity) {
  const ZyGeKnotVector clamped = knots({0, 0, 0, 0, 1, 2, 2, 2, 2});
  TestSpline cubic(clamped, somePoints(5), false, 3);
  EXPECT_EQ(cubic.order(), 4);
  EXPECT_EQ(cubic.startDomain(), 0.0);
  EXPECT_EQ(cubic.endDomain(), 2.0);
  EXPECT_EQ(cubic.flagWord(), 0x200);
  TestSpline periodicCubic(clamped, somePoints(5), true, 3);
  EXPECT_EQ(periodicCubic.startDomain(), 0.0);
  EXPECT_EQ(periodicCubic.endDomain(), 2.0);
  EXPECT_EQ(periodicCubic.flagWord(), 0x202);

  const ZyGeKnotVector plain = knots({-1, 0, 1, 2, 3});
  TestSpline periodic(plain, somePoints(4), true, 3);
  EXPECT_EQ(periodic.startDomain(), -1.0);
  EXPECT_EQ(periodic.endDomain(), 3.0);
  TestSpline linear(plain, somePoints(3), false, 1);
  EXPECT_EQ(linear.startDomain(), 0.0);
  EXPECT_EQ(linear.endDomain(), 2.0);

  // The knot constructor leaves the interval unbounded; the natural one is
  // the domain, and the flags ask for it on the way out.
  ZyGeImpInterval iv;
  linear.getInterval(iv, false, false);
  EXPECT_TRUE(iv.isUnBounded());
  linear.getInterval(iv, true, true);
  EXPECT_TRUE(iv.isBounded());
  EXPECT_EQ(iv.lowerBound(), 0.0);
  EXPECT_EQ(iv.upperBound(), 2.0);
  ASSERT_TRUE(linear.setNaturalInterval());
  EXPECT_EQ(linear.startParam(), 0.0);
  EXPECT_EQ(linear.endParam(), 2.0);

  // No knots: the domain reads none.
  TestSpline empty(ZyGeKnotVector(1e-9), ZyArray<P3>(), false, 3);
  EXPECT_EQ(empty.startDomain(), 0.0);
  EXPECT_EQ(empty.endDomain(), 0.0);
}

TEST(SplineBase, IntervalOfPeriodicCurve) {
  TestSpline s(knots({0, 0, 0, 0, 1, 2, 2, 2, 2}), somePoints(5), true, 3);
  Listener listener;
  ASSERT_TRUE(s.createLink(listener, kLinkSamplePolyline));
  // The whole domain (within the interval's tolerance) keeps it periodic.
  ASSERT_TRUE(s.setInterval(ZyGeImpInterval(0.0, 2.0 + 1e-13, 1e-12), true));
  EXPECT_TRUE(s.isPeriodic());
  EXPECT_EQ(listener.modified, 0);
  EXPECT_EQ(listener.intervals, 1);
  double period = 0.0;
  EXPECT_TRUE(s.isPeriodic(period, true));
  EXPECT_NEAR(period, 2.0, 1e-12);
  // A part of it makes it non-periodic, announced as a modification.
  ASSERT_TRUE(s.setInterval(ZyGeImpInterval(0.0, 1.5, 1e-12), false));
  EXPECT_FALSE(s.isPeriodic());
  EXPECT_EQ(s.flagWord() & 0x202, 0x200);
  EXPECT_EQ(listener.modified, 1);
  EXPECT_EQ(listener.intervals, 1);
  EXPECT_FALSE(s.isPeriodic(period, false));
  s.makePeriodic();
  EXPECT_EQ(s.flagWord() & 0x202, 0x202);
  s.makeNonPeriodic();
  EXPECT_EQ(s.flagWord() & 0x202, 0x200);
  EXPECT_EQ(listener.modified, 3);
}

TEST(SplineBase, ContinuityClosednessAndDegeneracy) {
  const ZyGeKnotVector k = knots({0, 0, 0, 0, 1, 2, 2, 2, 3, 3, 3, 3});
  TestSpline cubic(k, somePoints(8), false, 3);
  EXPECT_EQ(cubic.continuityAtKnot(4, ZyGeContext::gTol), 2);  // simple knot
  EXPECT_EQ(cubic.continuityAtKnot(6, ZyGeContext::gTol), 0);  // multiplicity 3
  EXPECT_EQ(cubic.knots().tolerance(), 1e-9);                  // restored
  // The narrowed tolerance counts: knots 1e-11 apart are one knot at the
  // default point tolerance (1e-10 / 4) and two at a tighter one.
  TestSpline close(knots({0, 0, 0, 0, 1, 1 + 1e-11, 2, 2, 2, 2}), somePoints(6), false, 3);
  EXPECT_EQ(close.continuityAtKnot(4, ZyGeContext::gTol), 1);
  ZyGeTol tight;
  tight.pointTol = 1e-12;
  EXPECT_EQ(close.continuityAtKnot(4, tight), 2);

  // Periodic: closed whatever the points; knots but no control points:
  // degenerate, as a copy.
  TestSpline periodic(k, somePoints(8), true, 3);
  EXPECT_TRUE(periodic.isClosed(ZyGeContext::gTol));
  TestSpline bare(k, ZyArray<P3>(), false, 3);
  ZyGeImpEntity3d* entity = nullptr;
  EXPECT_TRUE(bare.isDegenerate(entity, ZyGeContext::gTol));
  ASSERT_NE(entity, nullptr);
  delete entity;
  EXPECT_TRUE(bare.isClosed(ZyGeContext::gTol));

  // Equality compares knots under the knot tolerance.
  TestSpline a(knots({0, 1}), somePoints(2), false, 1);
  TestSpline b(knots({0, 1 + 1e-10}), somePoints(2), false, 1);
  TestSpline c(knots({0, 1.5}), somePoints(2), false, 1);
  EXPECT_TRUE(a.isEqualTo(b, ZyGeContext::gTol));
  EXPECT_FALSE(a.isEqualTo(c, ZyGeContext::gTol));

  // Index guards of the control-point and knot access.
  EXPECT_TRUE(near(a.controlPointAt(5), P3(), 0.0));
  EXPECT_EQ(a.knotAt(-1), 0.0);
  a.setKnotAt(9, 3.0);
  a.setControlPointAt(9, P3(1, 1, 1));
  EXPECT_EQ(a.numControlPoints(), 2);
  a.setKnotAt(1, 4.0);
  EXPECT_EQ(a.knotAt(1), 4.0);
}

TEST(SplineBase, ConvertArrays) {
  ZyArray<ZyGePoint2d> p2;
  p2.append(ZyGePoint2d(1, 2));
  p2.append(ZyGePoint2d(3, 4));
  ZyArray<P3> p3;
  p3.append(P3(9, 9, 9));
  p3.append(P3(9, 9, 9));
  p3.append(P3(9, 9, 9));
  ZyGeImpSplineEnt3d::convertPntArr(p2, p3);
  ASSERT_EQ(p3.length(), 2);
  EXPECT_TRUE(near(p3[1], P3(3, 4, 0), 0.0));
  ZyArray<ZyGeVector2d> v2;
  v2.append(ZyGeVector2d(-1, 5));
  ZyArray<V3> v3;
  ZyGeImpSplineEnt3d::convertVecArr(v2, v3);
  ASSERT_EQ(v3.length(), 1);
  EXPECT_TRUE(near(v3[0], V3(-1, 5, 0), 0.0));
}

// ---------------------------------------------------------------------------
// Slot order: classes built against the library rely on it.

using zyge_test::pick;
using zyge_test::slotOf;

#define EXPECT_SLOT(number, pmf) EXPECT_EQ(slotOf(pmf), (number)-1) << #pmf

TEST(SplineSlots, SplineBaseAddsThirteenAndPolylineThree) {
  using S = ZyGeImpSplineEnt3d;
  using PL = ZyGeImpPolyline3d;
  using Tol = ZyGeTol;
  EXPECT_SLOT(79, pick<bool (S::*)()>(&S::setNaturalInterval));
  EXPECT_SLOT(80, pick<int (S::*)() const>(&S::degree));
  EXPECT_SLOT(81, pick<int (S::*)() const>(&S::order));
  EXPECT_SLOT(82, pick<int (S::*)(int, const Tol&) const>(&S::continuityAtKnot));
  EXPECT_SLOT(83, pick<double (S::*)() const>(&S::startParam));
  EXPECT_SLOT(84, pick<double (S::*)() const>(&S::endParam));
  EXPECT_SLOT(85, pick<P3 (S::*)() const>(&S::startPoint));
  EXPECT_SLOT(86, pick<P3 (S::*)() const>(&S::endPoint));
  EXPECT_SLOT(87, pick<double (S::*)() const>(&S::startDomain));
  EXPECT_SLOT(88, pick<double (S::*)() const>(&S::endDomain));
  EXPECT_SLOT(89, pick<bool (S::*)() const>(&S::hasFitData));
  EXPECT_SLOT(90, pick<P3 (S::*)(int) const>(&S::controlPointAt));
  EXPECT_SLOT(91, pick<S& (S::*)(int, const P3&)>(&S::setControlPointAt));
  EXPECT_SLOT(92, pick<bool (PL::*)(int, const P3&)>(&PL::addFitPointAt));
  EXPECT_SLOT(93, pick<bool (PL::*)(int)>(&PL::deleteFitPointAt));
  EXPECT_SLOT(94, pick<bool (PL::*)()>(&PL::setKnots));
  // Overrides keep the curve base's slots.
  EXPECT_SLOT(77, pick<void (PL::*)(int, ZyGePointOnCurve3dData&, bool) const>(&PL::evaluate));
  EXPECT_SLOT(58, pick<P3 (PL::*)(double, int, ZyArray<V3>&) const>(&PL::evalPoint));
  EXPECT_SLOT(71, pick<void (S::*)(double, double, double, ZyGeImpPointOnCurve3d&, ZyArray<P3>&,
                                   ZyArray<double>&, ZyArray<V3>*, ZyArray<V3>*) const>(
                      &S::getSamplePoints));
}

// ---------------------------------------------------------------------------
// Input that must not crash or hang

TEST(Polyline, BadInputNeverCrashes) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<ZyGeImpPolyline3d*> cases;
  cases.push_back(new ZyGeImpPolyline3d());
  cases.push_back(new ZyGeImpPolyline3d(pts({P3(1, 2, 3)}), false));
  cases.push_back(new ZyGeImpPolyline3d(pts({P3(1, 2, 3), P3(1, 2, 3)}), true));
  cases.push_back(new ZyGeImpPolyline3d(pts({P3(0, 0, 0), P3(nan, 1, 0), P3(2, 2, 2)}), false));
  cases.push_back(new ZyGeImpPolyline3d(pts({P3(0, 0, 0), P3(inf, 1, 0), P3(2, 2, 2)}), false));
  // Knot and vertex counts that disagree.
  cases.push_back(new ZyGeImpPolyline3d(knots({0, 1, 2, 3, 4}), pts({P3(0, 0, 0), P3(1, 0, 0)})));
  cases.push_back(new ZyGeImpPolyline3d(knots({0}), pts({P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0)})));
  cases.push_back(
      new ZyGeImpPolyline3d(knots({0, nan, 2}), pts({P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0)})));
  for (ZyGeImpPolyline3d* pl : cases) {
    ZyArray<V3> d;
    for (const double t : {0.0, 0.5, -1.0, 10.0, nan, inf}) pl->evalPoint(t, 3, d);
    ZyGeImpPointOnCurve3d cursor(*pl, true);
    for (const P3& x : {P3(0, 0, 0), P3(nan, 0, 0), P3(inf, 1, 1)}) {
      pl->getPlineClosestPointTo(x, cursor, ZyGeContext::gTol);
      pl->getProjClosestPointTo(x, V3(0, 0, 1), cursor, ZyGeContext::gTol);
      pl->getProjClosestPointTo(x, V3(nan, 0, 0), cursor, ZyGeContext::gTol);
      double t = 0.0;
      pl->isOn(x, t, ZyGeContext::gTol);
      pl->paramOf(x, ZyGeContext::gTol);
    }
    pl->isOn(nan, ZyGeContext::gTol);
    pl->boundBlock(3, false);
    pl->boundBlock(3, true);
    pl->startPoint();
    pl->endPoint();
    ZyGe::EntityId kind;
    pl->isDegenerate(kind, ZyGeContext::gTol);
    pl->isClosed(ZyGeContext::gTol);
    ZyGeImpLinearEnt3d line;
    pl->isLinear(line, ZyGeContext::gTol);
    ZyGeImpPlanarEnt plane;
    pl->isPlanar(plane, ZyGeContext::gTol);
    ZyArray<P3> points;
    ZyArray<double> params;
    pl->getSamplePoints(0.0, 2.0, 0.1, cursor, points, params, &d, &d);
    ZyGeImpCurve3d* a = nullptr;
    ZyGeImpCurve3d* b = nullptr;
    for (const double t : {0.5, nan, inf, -inf}) {
      pl->getSplitCurves(t, a, b);
      delete a;
      delete b;
    }
    pl->reverseParam();
    pl->compressFitData(ZyGeContext::gTol);
    pl->setKnots();
    delete pl;
  }
}

}  // namespace

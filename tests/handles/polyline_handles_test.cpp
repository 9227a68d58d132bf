// Polyline handles: chord-length knots in closed form, the augmented
// polyline of a circle against the circle's own derivatives (the first at
// right angles to the radius, the second the negated radius vector).
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "support/geom_compare.h"
#include "zyge_arc_handles.h"
#include "zyge_array.h"
#include "zyge_knot_vector.h"
#include "zyge_polyline_handles.h"

namespace {

using zyge_test::near;

static_assert(sizeof(ZyGePolyline3d) == 16 && sizeof(ZyGePolyline2d) == 16, "");
// The augmented handle is no larger than the plain one, so its derivative vectors and tolerance
// cannot be members of the handle.
static_assert(sizeof(ZyGeAugPolyline3d) == 16, "");

// Moves and scales the test points, so that results depending on the origin or on absolute size
// show up.
struct Placement {
  ZyGePoint3d offset;
  double scale;
};
const Placement kPlacements[] = {{{0, 0, 0}, 1.0}, {{-40, 17.5, 3}, 1.0}, {{2, -3, 0}, 1e3}};

// (0,0), (3,4), (3,0): chords 5 and 4.
std::vector<ZyGePoint3d> threePoints(const Placement& pl) {
  const std::vector<ZyGePoint3d> unit = {{0, 0, 0}, {3, 4, 0}, {3, 0, 0}};
  std::vector<ZyGePoint3d> out;
  // Scaling comes before the offset, so the chords become 5·scale and 4·scale and the offset has
  // no effect on the knots.
  for (const ZyGePoint3d& p : unit) {
    out.emplace_back(pl.offset.x + pl.scale * p.x, pl.offset.y + pl.scale * p.y,
                     pl.offset.z + pl.scale * p.z);
  }
  return out;
}

// Catches knots counted per point (0, 1, 2) or as squared chords, and a
// polyline that misplaces its vertices between the knots.
TEST(PolylineHandles, ChordLengthKnots3d) {
  for (const Placement& pl : kPlacements) {
    const std::vector<ZyGePoint3d> pts = threePoints(pl);
    ZyArray<ZyGePoint3d> a;
    for (const ZyGePoint3d& p : pts) a.append(p);
    const ZyGePolyline3d line(a);
    EXPECT_EQ(line.type(), ZyGe::kPolyline3d);
    EXPECT_EQ(line.degree(), 1);
    EXPECT_EQ(line.numFitPoints(), 3);
    // Asserted, not just expected, because the knot reads below need three knots to exist.
    ASSERT_EQ(line.numKnots(), 3);
    const double s = pl.scale;
    EXPECT_NEAR(line.knotAt(0), 0.0, 1e-12 * s);
    // Knots are running sums of the chord lengths: 0, 5s, 5s + 4s = 9s. At scale 1e3 that is 0,
    // 5000 and 9000.
    EXPECT_NEAR(line.knotAt(1), 5.0 * s, 1e-12 * s);
    EXPECT_NEAR(line.knotAt(2), 9.0 * s, 1e-12 * s);
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(near(line.fitPointAt(i), pts[static_cast<std::size_t>(i)]));
    // Halfway along each chord.
    const ZyGePoint3d mid1(0.5 * (pts[0].x + pts[1].x), 0.5 * (pts[0].y + pts[1].y),
                           0.5 * (pts[0].z + pts[1].z));
    EXPECT_TRUE(near(line.evalPoint(2.5 * s), mid1, 1e-12 * s));
    // Parameter 7s is 2s past the knot at 5s. The second chord runs straight down in y, so the
    // point is the middle vertex lowered by 2s.
    EXPECT_TRUE(near(line.evalPoint(7.0 * s), ZyGePoint3d(pts[1].x, pts[1].y - 2.0 * s, pts[1].z),
                     1e-12 * s));
  }
}

TEST(PolylineHandles, ChordLengthKnots2d) {
  for (const Placement& pl : kPlacements) {
    const std::vector<ZyGePoint3d> pts = threePoints(pl);
    ZyArray<ZyGePoint2d> a;
    // Dropping z leaves the chords as they are, since the three points of a placement share one z;
    // the 3D knot values therefore hold here too.
    for (const ZyGePoint3d& p : pts) a.append(ZyGePoint2d(p.x, p.y));
    ZyGePolyline2d line(a);
    EXPECT_EQ(line.type(), ZyGe::kPolyline2d);
    EXPECT_EQ(line.numFitPoints(), 3);
    const ZyGeKnotVector& knots = line.knots();
    ASSERT_EQ(knots.length(), 3);
    const double s = pl.scale;
    EXPECT_NEAR(knots[0], 0.0, 1e-12 * s);
    EXPECT_NEAR(knots[1], 5.0 * s, 1e-12 * s);
    EXPECT_NEAR(knots[2], 9.0 * s, 1e-12 * s);
    EXPECT_TRUE(near(line.fitPointAt(1), ZyGePoint2d(pts[1].x, pts[1].y)));
    EXPECT_TRUE(near(line.endPoint(), ZyGePoint2d(pts[2].x, pts[2].y)));
    // Moves the last vertex by s in x and reads back the stored point; the knots are not looked at
    // again after the edit.
    line.setFitPointAt(2, ZyGePoint2d(pts[2].x + s, pts[2].y));
    EXPECT_TRUE(near(line.fitPointAt(2), ZyGePoint2d(pts[2].x + s, pts[2].y)));
  }
}

TEST(PolylineHandles, GivenKnots) {
  ZyArray<double> k;
  // Deliberately not the chord lengths 5 and 4, so a polyline that recomputes its knots fails.
  for (double x : {0.0, 1.0, 3.0}) k.append(x);
  ZyArray<ZyGePoint3d> a;
  for (const ZyGePoint3d& p : threePoints(kPlacements[0])) a.append(p);
  const ZyGePolyline3d line(ZyGeKnotVector(k, 1e-9), a);
  EXPECT_DOUBLE_EQ(line.knotAt(2), 3.0);
  EXPECT_TRUE(near(line.evalPoint(0.5), ZyGePoint3d(1.5, 2, 0), 1e-12));
  // Parameter 2 is halfway through the span from 1 to 3, which gives the middle of the second
  // chord, (3, 2, 0).
  EXPECT_TRUE(near(line.evalPoint(2.0), ZyGePoint3d(3, 2, 0), 1e-12));
}

// Samples of a circle: every vertex on it, every chord within the
// tolerance, derivatives those of the angle parameterisation.
TEST(PolylineHandles, AugmentedCircle) {
  const struct {
    ZyGePoint3d center;
    double radius;
  } circles[] = {{{0, 0, 0}, 1.0}, {{5, -2, 1}, 1.0}, {{-1, 3, 0}, 40.0}};
  for (const auto& cc : circles) {
    const ZyGeCircArc3d circle(cc.center, ZyGeVector3d(0, 0, 1), cc.radius);
    // The tolerance is relative to the radius: 0.001 for the unit circles, 0.04 for radius 40.
    const double eps = 1e-3 * cc.radius;
    const ZyGeAugPolyline3d aug(circle, 0.0, 2.0 * M_PI, eps);
    EXPECT_EQ(aug.type(), ZyGe::kAugPolyline3d);
    ZyArray<ZyGePoint3d> pts;
    ZyArray<ZyGeVector3d> d1, d2;
    aug.getPoints(pts);
    aug.getD1Vectors(d1);
    aug.getD2Vectors(d2);
    // A loose floor. The chord check below is stricter: a gap of 0.001·r allows steps of about
    // 0.0894 radians, so a full turn needs at least 71 chords.
    ASSERT_GE(pts.length(), 8);
    ASSERT_EQ(d1.length(), pts.length());
    ASSERT_EQ(d2.length(), pts.length());
    const double r = cc.radius;
    for (int i = 0; i < pts.length(); ++i) {
      const ZyGeVector3d radial = pts[i] - cc.center;
      EXPECT_NEAR(radial.length(), r, 1e-12 * r);
      // Both vectors have length r, so their dot product scales with r² and the tolerance does
      // too.
      EXPECT_NEAR(d1[i].dotProduct(radial), 0.0, 1e-9 * r * r) << i;
      EXPECT_NEAR(d1[i].length(), r, 1e-9 * r) << i;
      EXPECT_TRUE(near(d2[i], -radial, 1e-9 * r)) << i;
      EXPECT_TRUE(near(aug.getVector(i), d1[i]));
      EXPECT_TRUE(near(aug.getD2Vector(i), d2[i]));
      if (i > 0) {
        // The gap between a chord and its arc is widest at the chord's midpoint: r minus the
        // midpoint's distance from the centre. The first vertex has no chord before it and is
        // skipped.
        const ZyGePoint3d mid = pts[i - 1] + 0.5 * (pts[i] - pts[i - 1]);
        EXPECT_LE(r - mid.distanceTo(cc.center), eps * (1 + 1e-9)) << i;
      }
    }
    // A copy is an augmented polyline too, with its own vectors.
    ZyGeAugPolyline3d copy(aug);
    EXPECT_EQ(copy.type(), ZyGe::kAugPolyline3d);
    EXPECT_TRUE(near(copy.getD2Vector(1), d2[1]));
    copy.setD2Vector(1, ZyGeVector3d(0, 0, 7));
    EXPECT_TRUE(near(copy.getD2Vector(1), ZyGeVector3d(0, 0, 7)));
    // The original still returns its own vector after the copy was edited, so the two do not share
    // storage.
    EXPECT_TRUE(near(aug.getD2Vector(1), d2[1]));
  }
}

TEST(PolylineHandles, AugmentedFromPointsAndVectors) {
  ZyArray<ZyGePoint3d> pts;
  ZyArray<ZyGeVector3d> vecs;
  for (const ZyGePoint3d& p : threePoints(kPlacements[0])) pts.append(p);
  vecs.append(ZyGeVector3d(1, 0, 0));
  vecs.append(ZyGeVector3d(0, 1, 0));
  vecs.append(ZyGeVector3d(0, 0, 1));
  ZyGeAugPolyline3d aug(pts, vecs);
  // Vectors given with the points do not affect the knots, which are still the summed chords 5 +
  // 4.
  EXPECT_NEAR(aug.knotAt(2), 9.0, 1e-12);
  EXPECT_TRUE(near(aug.getVector(1), ZyGeVector3d(0, 1, 0)));
  EXPECT_DOUBLE_EQ(aug.approxTol(), 0.0);
  // The setters return the polyline and can be chained; each value is read back separately below.
  aug.setPoint(1, ZyGePoint3d(3, 5, 0)).setVector(2, ZyGeVector3d(2, 0, 0)).setApproxTol(0.5);
  EXPECT_TRUE(near(aug.getPoint(1), ZyGePoint3d(3, 5, 0)));
  EXPECT_TRUE(near(aug.getVector(2), ZyGeVector3d(2, 0, 0)));
  EXPECT_DOUBLE_EQ(aug.approxTol(), 0.5);
  // No second derivatives were given and there is no curve to take them
  // from: none are made up.
  aug.setD2Vector(0, ZyGeVector3d(0, 0, -1));
  // The set above is dropped, so a zero vector comes back and not (0, 0, -1).
  EXPECT_TRUE(near(aug.getD2Vector(0), ZyGeVector3d(0, 0, 0)));

  // A default handle reports the augmented type even though it has no points.
  const ZyGeAugPolyline3d empty;
  EXPECT_EQ(empty.type(), ZyGe::kAugPolyline3d);
  EXPECT_EQ(empty.numFitPoints(), 0);
}

// Moved-from polyline handles answer the empty polyline; setters rebuild.
TEST(PolylineHandles, MovedFromHandles) {
  ZyArray<ZyGePoint3d> pts;
  for (const ZyGePoint3d& p : threePoints(kPlacements[0])) pts.append(p);
  ZyGePolyline3d a(pts);
  ZyGePolyline3d b(std::move(a));
  EXPECT_EQ(b.numFitPoints(), 3);
  // Reading a after the move is the point of the test: it must report no points and no knots, and
  // the two reads that follow just have to return.
  EXPECT_EQ(a.numFitPoints(), 0);
  EXPECT_EQ(a.numKnots(), 0);
  (void)a.fitPointAt(0);
  (void)a.startPoint();

  ZyArray<ZyGeVector3d> vecs;
  for (int i = 0; i < 3; ++i) vecs.append(ZyGeVector3d(1, 0, 0));
  ZyGeAugPolyline3d c(pts, vecs);
  ZyGeAugPolyline3d d(std::move(c));
  EXPECT_EQ(d.numFitPoints(), 3);
  (void)c.getPoint(0);
  (void)c.getVector(0);
  (void)c.getD2Vector(0);
  ZyArray<ZyGeVector3d> none;
  // The array's content is left unchecked; the call has to cope with a polyline whose data has
  // moved away.
  c.getD1Vectors(none);
  // The reads come before this setter on purpose, since it gives c state of its own again; done
  // first, it would hide a read that fails on a moved-from handle.
  c.setApproxTol(0.25);
  EXPECT_DOUBLE_EQ(c.approxTol(), 0.25);
  EXPECT_EQ(c.type(), ZyGe::kAugPolyline3d);

  ZyArray<ZyGePoint2d> pts2;
  pts2.append(ZyGePoint2d(0, 0));
  pts2.append(ZyGePoint2d(1, 1));
  ZyGePolyline2d e(pts2);
  ZyGePolyline2d f(std::move(e));
  EXPECT_EQ(e.numFitPoints(), 0);
  (void)e.fitPointAt(0);
  // Index 0 does not exist in the empty polyline. The check that follows covers the type the
  // handle reports after the call, not the stored point.
  e.setFitPointAt(0, ZyGePoint2d(1, 2));
  EXPECT_EQ(e.type(), ZyGe::kPolyline2d);
}

}  // namespace

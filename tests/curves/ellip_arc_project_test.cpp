// Elliptical arcs: parallel projection pointwise (the image at t is the
// projected point at t, projected here by the formula p - d((p - O)·N)/(d·N)),
// segment and point images, the inverse map and the arc/line meeting seen
// along a direction.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "support/geom_compare.h"
#include "support/similarity_frames.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Solves (p - s·d - o)·n = 0 for s. The lengths of n and d cancel out, so neither has to be a unit
// vector, but d must not be parallel to the plane or the division is by zero. With p = (0, 0, 5),
// o at the origin, n = (0, 0, 1) and d = (0, 1, 1), s is 5 and the image (0, -5, 0).
ZyGePoint3d projected(const ZyGePoint3d& p, const ZyGePoint3d& o, const ZyGeVector3d& n,
                      const ZyGeVector3d& d) {
  return p - d * ((p - o).dotProduct(n) / d.dotProduct(n));
}

// The image arc's point at every parameter is the projection of the
// source's point there, for random planes and oblique directions, with the
// steep case of a direction nearly in the target plane among them.
TEST(ArcProjection, ImageMatchesPointwise) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  struct Case {
    ZyGeVector3d n, d;
  };
  std::vector<Case> cases = {
      {{0, 0, 1}, {0, 0, 1}},
      {{1, 0, 1}, {0, 0, 1}},
      {{1, 0, -0.2}, {1 / std::sqrt(2.0), 0, 1 / std::sqrt(2.0)}},  // steep: runs backwards
  };
  for (int i = 0; i < 60; ++i) {
    cases.push_back({{u(rng), u(rng), u(rng)}, {u(rng), u(rng), u(rng)}});
  }
  // A full circle and a tilted partial ellipse. The second has axes of non-unit length and a range
  // from 0.4 to 4.5, so an image that restarted at 0 or closed itself would be noticed.
  const ZyGeImpEllipArc3d sources[] = {
      ZyGeImpEllipArc3d(),
      ZyGeImpEllipArc3d(ZyGePoint3d(1, -1, 2), ZyGeVector3d(1, 2, 0), ZyGeVector3d(-2, 1, 0.5), 2.0,
                        0.8, 0.4, 4.5),
  };
  for (const ZyGeImpEllipArc3d& src : sources) {
    for (const Case& c : cases) {
      // Has to come before the calls to normal(), which need a direction to work with.
      if (c.n.isZeroLength() || c.d.isZeroLength()) continue;
      const ZyGeVector3d n = c.n.normal();
      // Leaves out directions within about 3 degrees of the target plane, where the divisor in
      // projected() gets small and rounding would exceed the 1e-11 bound.
      if (std::fabs(c.d.normal().dotProduct(n)) < 0.05) continue;
      if (std::fabs(c.d.normal().dotProduct(src.normal())) < 0.05) continue;  // segment images
      const ZyGePoint3d o(0.3, -0.2, 0.7);
      const ZyGeImpPlanarEnt plane(o, n);
      // The caller owns the returned entity, so it goes straight into a unique_ptr.
      std::unique_ptr<ZyGeImpEntity3d> img(src.project(plane, c.d, ZyGeContext::gTol));
      ASSERT_NE(img, nullptr);
      // The result may be an arc, a segment or a point, so its kind is settled before the
      // static_cast.
      ASSERT_TRUE(img->isKindOf(ZyGe::kEllipArc3d, false));
      const auto* arc = static_cast<const ZyGeImpEllipArc3d*>(img.get());
      // Oblique projection generally skews perpendicular axes. The image therefore needs new
      // principal axes, longer one first, and cannot simply reuse the projected ones.
      EXPECT_NEAR(arc->majorAxis().dotProduct(arc->minorAxis()), 0.0, 1e-12);
      EXPECT_GE(arc->majorRadius(), arc->minorRadius() - 1e-12);
      ZyGeImpInterval a, b;
      src.getInterval(a, false, false);
      arc->getInterval(b, false, false);
      // Compared exactly: the image keeps the source's parameter range even though its axes sit at
      // other angles. The pointwise loop and reverseProject both build on this.
      EXPECT_EQ(a.lowerBound(), b.lowerBound());
      EXPECT_EQ(a.upperBound(), b.upperBound());
      for (int k = 0; k <= 24; ++k) {
        // Takes 25 samples, both ends included.
        const double t = a.lowerBound() + (a.upperBound() - a.lowerBound()) * k / 24.0;
        EXPECT_TRUE(
            zyge_test::near(arc->evalPoint(t), projected(src.evalPoint(t), o, n, c.d), 1e-11))
            << t << " n (" << n.x << ", " << n.y << ", " << n.z << ")";
      }
    }
  }
}

// Goes through the kinds of result in turn: circle, ellipse, segment, point, and the replacement
// direction when the given one cannot reach the plane.
TEST(ArcProjection, PartCases) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpEllipArc3d unit;
  std::unique_ptr<ZyGeImpEntity3d> img(unit.project(
      ZyGeImpPlanarEnt(ZyGePoint3d(0, 0, 5), ZyGeVector3d(0, 0, 1)), ZyGeVector3d(0, 0, 1), tol));
  ASSERT_TRUE(img && img->isKindOf(ZyGe::kEllipArc3d, false));
  const auto* circle = static_cast<const ZyGeImpEllipArc3d*>(img.get());
  EXPECT_NEAR(circle->majorRadius(), 1.0, 1e-15);
  for (const double t : {0.0, 1.0, 4.0}) {
    EXPECT_TRUE(
        zyge_test::near(circle->evalPoint(t), ZyGePoint3d(std::cos(t), std::sin(t), 5), 1e-15));
  }
  // The ellipse onto the plane with normal (1, 0, 1) along z.
  const ZyGeImpEllipArc3d e(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                            1.0);
  // The target plane is x + z = 0, so moving along z sends (x, y, 0) to (x, y, -x). The major end
  // (2, 0, 0) goes to (2, 0, -2), of length 2·sqrt(2), while the minor end (0, 1, 0) stays where
  // it is.
  img.reset(e.project(ZyGeImpPlanarEnt(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 1)),
                      ZyGeVector3d(0, 0, 1), tol));
  ASSERT_TRUE(img && img->isKindOf(ZyGe::kEllipArc3d, false));
  const auto* el = static_cast<const ZyGeImpEllipArc3d*>(img.get());
  EXPECT_NEAR(el->majorRadius(), 2.0 * std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(el->minorRadius(), 1.0, 1e-14);
  for (const double t : {0.0, 1.0, 2.5}) {
    EXPECT_TRUE(zyge_test::near(
        el->evalPoint(t), ZyGePoint3d(2 * std::cos(t), std::sin(t), -2 * std::cos(t)), 1e-14));
  }
  // A direction in the arc's plane: segments.
  const ZyGeImpPlanarEnt xz(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 1, 0));
  img.reset(unit.project(xz, ZyGeVector3d(0, 1, 0), tol));
  ASSERT_TRUE(img && img->isKindOf(ZyGe::kLinearEnt3d, false));
  auto* seg = static_cast<ZyGeImpLinearEnt3d*>(img.get());
  ZyGePoint3d s, t;
  ZyGeImpInterval iv;
  seg->getInterval(iv, s, t);
  // Taking the smaller and larger x leaves the direction of the segment open.
  EXPECT_NEAR(std::fmin(s.x, t.x), -1.0, 1e-15);
  EXPECT_NEAR(std::fmax(s.x, t.x), 1.0, 1e-15);
  ZyGeImpEllipArc3d quarter;
  // Over 0 to π/2 the cosine runs from 1 to 0, so the shadow is x from 0 to 1. The segment must
  // follow the arc's range and not the full diameter.
  quarter.setAngles(0.0, kPi / 2.0, false);
  img.reset(quarter.project(xz, ZyGeVector3d(0, 1, 0), tol));
  seg = static_cast<ZyGeImpLinearEnt3d*>(img.get());
  seg->getInterval(iv, s, t);
  EXPECT_NEAR(std::fmin(s.x, t.x), 0.0, 1e-15);
  EXPECT_NEAR(std::fmax(s.x, t.x), 1.0, 1e-15);
  // A point.
  const ZyGeImpEllipArc3d dot(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 0, 1), 0.0);
  // A circle of radius 0 has a single point as its image; (1, 2, 3) drops along z onto z = 0,
  // checked with a tolerance of 0.
  img.reset(dot.project(ZyGeImpPlanarEnt(), ZyGeVector3d(0, 0, 1), tol));
  ASSERT_TRUE(img && img->isKindOf(ZyGe::kPosition3d, false));
  EXPECT_TRUE(zyge_test::near(static_cast<ZyGeImpPosition3d*>(img.get())->point(),
                              ZyGePoint3d(1, 2, 0), 0.0));
  // A direction parallel to the target plane: along its normal instead.
  const ZyGeImpEllipArc3d tilted(ZyGePoint3d(0, 0, 1), ZyGeVector3d(1, 0, 1).normal(),
                                 ZyGeVector3d(0, 1, 0), 1.0, 1.0);
  img.reset(tilted.project(ZyGeImpPlanarEnt(), ZyGeVector3d(1, 0, 0), tol));
  ASSERT_TRUE(img && img->isKindOf(ZyGe::kEllipArc3d, false));
  for (const double a : {0.0, 2.0}) {
    const ZyGePoint3d p = tilted.evalPoint(a);
    EXPECT_TRUE(zyge_test::near(static_cast<ZyGeImpEllipArc3d*>(img.get())->evalPoint(a),
                                ZyGePoint3d(p.x, p.y, 0), 1e-14));
  }
}

TEST(ArcProjection, ReverseMap) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  // The range 0 to 5.5 stops short of a full turn and leaves a gap up to 2π, used below at 6.0,
  // while the four vertex angles, the last being 4.71, remain inside.
  const ZyGeImpEllipArc3d arc(ZyGePoint3d(1, 2, 3), ZyGeVector3d(1, 1, 0).normal(),
                              ZyGeVector3d(-1, 1, 1).normal(), 3.0, 1.0, 0.0, 5.5);
  ZyGeImpPointOnCurve3d cursor;
  // With the identity matrix the point is already on the arc, and the cursor must receive the
  // parameter it was evaluated at. The shift by 0.1 in z below takes the point about 0.08 out of
  // the arc's plane, so it has to be refused.
  EXPECT_TRUE(arc.reverseMap(arc.evalPoint(1.3), ZyGeMatrix3d(), cursor, tol));
  EXPECT_NEAR(cursor.parameter(), 1.3, 1e-12);
  EXPECT_FALSE(
      arc.reverseMap(arc.evalPoint(1.3) + ZyGeVector3d(0, 0, 0.1), ZyGeMatrix3d(), cursor, tol));
  EXPECT_FALSE(arc.reverseMap(arc.evalPoint(6.0), ZyGeMatrix3d(), cursor, tol));  // in the gap
  // The vertices of rotated, scaled ellipses, where the least-squares
  // cosine reaches 1 (acos gave NaN there).
  const ZyGeMatrix3d maps[] = {
      ZyGeMatrix3d::rotation(0.9, ZyGeVector3d(1, -2, 0.5)),
      ZyGeMatrix3d::scaling(7.0) * ZyGeMatrix3d::rotation(2.0, ZyGeVector3d(0, 0, 1))};
  for (const ZyGeMatrix3d& m : maps) {
    for (const double angle : {0.0, kPi / 2.0, kPi, 3.0 * kPi / 2.0}) {
      // evalPoint expects a parameter, so the offset is taken off the angle first. The point is
      // then moved by m, and reverseMap gets the same m to undo it.
      ZyGePoint3d image = arc.evalPoint(angle - arc.paramOffset());
      image.transformBy(m);
      EXPECT_TRUE(arc.reverseMap(image, m, cursor, tol)) << angle;
    }
  }
  // reverseProject through the projection of the same arc.
  const ZyGeImpPlanarEnt plane(ZyGePoint3d(0, 0, -1), ZyGeVector3d(0.2, 0.1, 1));
  std::unique_ptr<ZyGeImpEntity3d> img(arc.project(plane, ZyGeVector3d(0, 0.3, 1), tol));
  ASSERT_TRUE(img && img->isKindOf(ZyGe::kEllipArc3d, false));
  const auto* image = static_cast<const ZyGeImpEllipArc3d*>(img.get());
  ZyGeImpPointOnCurve3d onImage(*image, false);
  // Since project keeps the parametrization, the image at 2.2 comes from the source at 2.2, and
  // going back must return that number.
  onImage.setParameter(2.2);
  EXPECT_TRUE(arc.reverseProject(onImage, plane, ZyGeVector3d(0, 0.3, 1), cursor, tol));
  EXPECT_NEAR(cursor.parameter(), 2.2, 1e-10);
}

TEST(ArcProjection, ProjIntersectWith) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpEllipArc3d unit;
  // The line runs 7 above the circle and does not meet it in space; only along the viewing
  // direction do the two cross.
  const ZyGeImpLinearEnt3d line(ZyGePoint3d(0, 0.5, 7), ZyGeVector3d(1, 0, 0), false, false);
  int count = 0;
  ZyGePoint3d a1, a2, l1, l2;
  ASSERT_TRUE(unit.projIntersectWith(line, ZyGeVector3d(0, 0, 1), count, a1, a2, l1, l2, tol));
  ASSERT_EQ(count, 2);
  const double h = std::sqrt(0.75);
  // Either crossing may come first. The sign of a1.x decides which, and the second must then be
  // the other one.
  const bool firstNeg = a1.x < 0.0;
  EXPECT_TRUE(zyge_test::near(a1, ZyGePoint3d(firstNeg ? -h : h, 0.5, 0), 1e-14));
  EXPECT_TRUE(zyge_test::near(a2, ZyGePoint3d(firstNeg ? h : -h, 0.5, 0), 1e-14));
  // The pairs belong together: seen along z, l1 lies straight above a1 and so has the same x.
  EXPECT_TRUE(zyge_test::near(l1, ZyGePoint3d(a1.x, 0.5, 7), 1e-14));
  EXPECT_TRUE(zyge_test::near(l2, ZyGePoint3d(a2.x, 0.5, 7), 1e-14));
  // Seen obliquely (the line's shadow on z = 0 is y = -0.2): each pair
  // differs by a multiple of the direction.
  const ZyGeVector3d d(0.3, 0.1, 1);
  ASSERT_TRUE(unit.projIntersectWith(line, d, count, a1, a2, l1, l2, tol));
  EXPECT_EQ(count, 2);
  for (int i = 0; i < count; ++i) {
    const ZyGePoint3d& a = i == 0 ? a1 : a2;
    const ZyGePoint3d& l = i == 0 ? l1 : l2;
    EXPECT_TRUE(unit.isOn(a, tol));
    EXPECT_TRUE(line.isOn(l, tol));
    // A zero cross product means that l - a is parallel to d, which is what makes the two points
    // coincide when seen along d.
    EXPECT_NEAR((l - a).crossProduct(d).length(), 0.0, 1e-12);
  }
  // Seen end-on: the arc points on the line's carrier.
  const ZyGeImpLinearEnt3d endOn(ZyGePoint3d(1, 0, 3), ZyGeVector3d(0, 0, 1), false, false);
  // Parallel to the view, the line shrinks to the point (1, 0), which lies on the circle, so
  // exactly one arc point remains.
  ASSERT_TRUE(unit.projIntersectWith(endOn, ZyGeVector3d(0, 0, 1), count, a1, a2, l1, l2, tol));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(zyge_test::near(a1, ZyGePoint3d(1, 0, 0), 1e-15));
}

}  // namespace

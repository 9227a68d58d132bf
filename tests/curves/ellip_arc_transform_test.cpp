// Elliptical arcs under affine maps that are not similarities: the image is
// re-expressed on its principal axes with every parameter keeping its
// image point; the checks are P'(t) = m·P(t), unit orthogonal axes, radii
// equal to the singular values of the map on the arc's plane, membership
// and parameter round trips, and the ellipse perimeter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/geom_compare.h"
#include "support/similarity_frames.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_point.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

ZyGeMatrix3d diag(double a, double b, double c) {
  ZyGeMatrix3d m;
  m.entry[0][0] = a;
  m.entry[1][1] = b;
  m.entry[2][2] = c;
  return m;
}

ZyGePoint3d mapped(const ZyGeMatrix3d& m, const ZyGePoint3d& p) {
  ZyGePoint3d q(p);
  return q.transformBy(m);
}

ZyGeVector3d mapped(const ZyGeMatrix3d& m, const ZyGeVector3d& v) {
  ZyGeVector3d w(v);
  return w.transformBy(m);
}

TEST(ArcTransform, NonUniformMapsKeepEveryPoint) {
  ZyGeMatrix3d shear;
  shear.entry[0][1] = 0.7;
  shear.entry[2][0] = -0.3;
  ZyGeMatrix3d mirror = diag(-1.5, 1, 2.5);
  const ZyGeMatrix3d maps[] = {
      diag(2, 1, 1),
      diag(1, 2, 1),
      diag(3, 0.5, 1) * ZyGeMatrix3d::rotation(0.8, ZyGeVector3d(1, 2, 3)),
      shear,
      mirror * ZyGeMatrix3d::translation(ZyGeVector3d(1, -2, 3)),
  };
  const ZyGeImpEllipArc3d sources[] = {
      ZyGeImpEllipArc3d(),
      ZyGeImpEllipArc3d(ZyGePoint3d(1, 2, -1), ZyGeVector3d(1, 1, 0), ZyGeVector3d(-1, 1, 1), 2.0,
                        0.7, 0.3, 5.0),
  };
  for (const ZyGeImpEllipArc3d& source : sources) {
    for (const ZyGeMatrix3d& m : maps) {
      ZyGeImpEllipArc3d arc(source);
      arc.transformBy(m);
      EXPECT_NEAR(arc.majorAxis().length(), 1.0, 1e-14);
      EXPECT_NEAR(arc.minorAxis().length(), 1.0, 1e-14);
      EXPECT_NEAR(arc.majorAxis().dotProduct(arc.minorAxis()), 0.0, 1e-14);
      // Singular values of the map on the plane, from the Gram matrix of
      // the mapped semi-axis vectors (orthogonal in the source).
      const ZyGeVector3d p = mapped(m, source.majorAxis() * source.majorRadius());
      const ZyGeVector3d q = mapped(m, source.minorAxis() * source.minorRadius());
      const double g11 = p.dotProduct(p), g12 = p.dotProduct(q), g22 = q.dotProduct(q);
      const double tr = g11 + g22, det = g11 * g22 - g12 * g12;
      const double disc = std::sqrt(std::fmax(0.0, tr * tr / 4.0 - det));
      EXPECT_NEAR(arc.majorRadius(), std::sqrt(tr / 2.0 + disc), 1e-12);
      EXPECT_NEAR(arc.minorRadius(), std::sqrt(std::fmax(0.0, tr / 2.0 - disc)), 1e-12);
      // The sense of travel follows the map (mirrors reverse it).
      EXPECT_GT(arc.normal().dotProduct(p.crossProduct(q)), 0.0);
      ZyGeImpPointOnCurve3d cursor(source, false);
      cursor.transformBy(m);
      for (int i = 0; i < 64; ++i) {
        const double t = 0.3 + (5.0 - 0.3) * i / 63.0;
        if (!source.isOn(t, ZyGeContext::gTol)) continue;
        const ZyGePoint3d expected = mapped(m, source.evalPoint(t));
        EXPECT_TRUE(zyge_test::near(arc.evalPoint(t), expected, 1e-12)) << i;
        // A cursor with the transform evaluates through a transformed copy.
        EXPECT_TRUE(zyge_test::near(cursor.point(t), expected, 1e-12)) << i;
        double back = 0.0;
        EXPECT_TRUE(arc.isOn(expected, back, ZyGeContext::gTol)) << i;
        EXPECT_TRUE(zyge_test::near(arc.evalPoint(arc.paramOf(expected, ZyGeContext::gTol)),
                                    expected, 1e-10))
            << i;
      }
    }
  }
}

// The unit circle stretched by 2 along x: the ellipse with semi-axes 2 and
// 1, whose perimeter is 4·E(3/4) (complete elliptic integral, parameter
// m = 1 - (1/2)²).
TEST(ArcTransform, StretchedCircleLength) {
  for (const ZyGeMatrix3d& m : {diag(2, 1, 1), diag(1, 2, 1)}) {
    ZyGeImpEllipArc3d arc;
    arc.transformBy(m);
    EXPECT_NEAR(arc.length(0.0, kTwoPi, 1e-12), 9.688448220547676, 1e-9);
  }
}

TEST(ArcTransform, DegenerateMembership) {
  const ZyGeImpEllipArc3d arc;
  EXPECT_FALSE(arc.isOn(std::numeric_limits<double>::infinity(), ZyGeContext::gTol));
  EXPECT_FALSE(arc.isOn(-std::numeric_limits<double>::infinity(), ZyGeContext::gTol));
  EXPECT_FALSE(arc.isOn(std::numeric_limits<double>::quiet_NaN(), ZyGeContext::gTol));
  const ZyGeImpEllipArc3d dot(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 0, 1), 0.0);
  EXPECT_EQ(dot.paramOf(ZyGePoint3d(1, 2, 3), ZyGeContext::gTol), 0.0);
  EXPECT_EQ(dot.paramOf(ZyGePoint3d(4, 2, 3), ZyGeContext::gTol), 0.0);
  EXPECT_TRUE(dot.isOn(ZyGePoint3d(1, 2, 3), ZyGeContext::gTol));
  EXPECT_FALSE(dot.isOn(ZyGePoint3d(1.5, 2, 3), ZyGeContext::gTol));
}

}  // namespace

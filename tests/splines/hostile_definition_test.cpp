// Spline data that would make later queries run away: a knot tolerance
// that is negative or not finite, a control point or knot edited to a
// value the whole definition would refuse, control points so large that
// lengths overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The straight cubic from (0,0,0) to (3,0,0) over [0, 1] (control points
// evenly spaced, so the parameter is proportional to arc length).
ZyGeImpNurbCurve3d straightCubic(double knotTol, double scale = 1.0) {
  const double k[] = {0, 0, 0, 0, 1, 1, 1, 1};
  ZyArray<ZyGePoint3d> pts;
  for (int i = 0; i < 4; ++i) pts.append(ZyGePoint3d(scale * i, 0.0, 0.0));
  return ZyGeImpNurbCurve3d(3, ZyGeKnotVector(8, k, knotTol), pts, nullptr, false);
}

// Construction and set take a tolerance that is negative or not finite as
// the global one; setTolerance keeps the old one. Catches a vector that
// stores -1 and then finds no knot equal to itself.
TEST(HostileSplineData, KnotToleranceMustBeUsable) {
  const double k[] = {0.0, 0.0, 1.0, 1.0};
  for (const double bad : {-1.0, -1e-12, kNaN, kInf, -kInf}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ZyGeKnotVector(bad).tolerance(), ZyGeKnotVector::globalKnotTolerance);
    EXPECT_EQ(ZyGeKnotVector(4, k, bad).tolerance(), ZyGeKnotVector::globalKnotTolerance);
    ZyGeKnotVector v(4, k, 1e-6);
    v.setTolerance(bad);
    EXPECT_EQ(v.tolerance(), 1e-6);
    v.set(4, k, bad);
    EXPECT_EQ(v.tolerance(), ZyGeKnotVector::globalKnotTolerance);
    EXPECT_EQ(v.multiplicityAt(0.0), 2);
  }
}

// A curve defined with a negative knot tolerance measures its own length:
// 3 for the straight cubic, and paramAtLength(1.5) is the midpoint. Catches
// the integration running past the span (a length of 12,900 for 515,776).
TEST(HostileSplineData, NegativeKnotToleranceKeepsTheLength) {
  for (const double scale : {1.0, 1e-3, 1e5}) {
    const ZyGeImpNurbCurve3d c = straightCubic(-1.0, scale);
    EXPECT_NEAR(c.length(0.0, 1.0, 1e-10), 3.0 * scale, 1e-9 * scale);
    EXPECT_NEAR(c.paramAtLength(0.0, 1.5 * scale, true, 1e-10 * scale), 0.5, 1e-8);
  }
}

// setControlPointAt and setKnotAt refuse what setDefinitionData refuses; the
// curve stays as it was. Catches a point at -inf accepted by the editor
// (the next length then walked for seconds).
TEST(HostileSplineData, EditsApplyTheDefinitionChecks) {
  ZyGeImpNurbCurve3d c = straightCubic(1e-9);
  for (const ZyGePoint3d& bad :
       {ZyGePoint3d(-kInf, 0, 0), ZyGePoint3d(0, kNaN, 0), ZyGePoint3d(0, 0, kInf)}) {
    c.setControlPointAt(1, bad);
    EXPECT_TRUE(c.controlPointAt(1).isEqualTo(ZyGePoint3d(1, 0, 0)));
  }
  struct KnotEdit {
    int i;
    double k;
  };
  // Not finite; below its left neighbour; above its right neighbour; a
  // domain end moved onto the other one.
  for (const KnotEdit e : {KnotEdit{4, kInf}, KnotEdit{4, kNaN}, KnotEdit{4, -0.5},
                           KnotEdit{3, 1.0}, KnotEdit{4, 2.0}}) {
    c.setKnotAt(e.i, e.k);
    EXPECT_EQ(c.knotAt(e.i), e.i < 4 ? 0.0 : 1.0) << e.i << " " << e.k;
  }
  EXPECT_NEAR(c.length(0.0, 1.0, 1e-10), 3.0, 1e-9);
  // A sound edit is taken.
  c.setControlPointAt(3, ZyGePoint3d(3, 4, 0));
  EXPECT_TRUE(c.controlPointAt(3).isEqualTo(ZyGePoint3d(3, 4, 0)));
}

// Control points near 1e300: the length overflows, and paramAtLength
// answers the datum at once instead of integrating inf over hundreds of
// passes; a finite answer is never made up.
TEST(HostileSplineData, OverflowingLengthEndsParamAtLength) {
  const ZyGeImpNurbCurve3d c = straightCubic(1e-9, 1e300);
  EXPECT_FALSE(std::isfinite(c.length(0.0, 1.0, 1e-10)));
  EXPECT_EQ(c.paramAtLength(0.25, 1.0, true, 1e-10), 0.25);
  EXPECT_EQ(c.paramAtLength(0.75, 1e300, false, 1e-10), 0.75);
}

}  // namespace

// Elliptical arcs fed degenerate and hostile input: zero radii, a flat arc,
// NaN and huge parameters and offsets, empty and many-turn ranges, NaN
// points and directions. Every closed-form query must return (no hang, no
// sanitizer report) with an answer of the documented kind: finite where the
// input allows one, a failure or an empty result otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "zyge_array.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 6.283185307179586;

// Builds the arcs by value, so the test owns its copies. The entries differ in what breaks down:
// radii, range, size against position, parameter offset or centre. A new kind of bad arc added
// here passes through every query below.
std::vector<ZyGeImpEllipArc3d> hostileArcs() {
  std::vector<ZyGeImpEllipArc3d> arcs;
  const ZyGeVector3d x(1, 0, 0), y(0, 1, 0);
  arcs.emplace_back(ZyGePoint3d(0, 0, 0), x, y, 0.0, 0.0, 0.0, kTwoPi);  // a point
  arcs.emplace_back(ZyGePoint3d(0, 0, 0), x, y, 2.0, 0.0, 0.0, kTwoPi);  // flat
  arcs.emplace_back(ZyGePoint3d(0, 0, 0), x, y, 0.0, 1.0, 0.0, 3.0);     // flat the other way
  arcs.emplace_back(ZyGePoint3d(0, 0, 0), x, y, 2.0, 1.0, 1.0, 1.0);     // empty range
  // Near 1e8 neighbouring doubles are about 1.5e-8 apart, so adding the radius 1e-9 to a centre
  // coordinate of that size rounds back to the centre.
  arcs.emplace_back(ZyGePoint3d(1e8, -1e8, 3), x, y, 1e-9, 1e-9, 0.0, 1.0);
  ZyGeImpEllipArc3d many(ZyGePoint3d(0, 0, 0), x, y, 1.0, 1.0, 0.0, kTwoPi);
  // The range is 2^31 long, about 3.4e8 turns, and its end is one past the largest 32-bit int.
  // Code that steps turn by turn would appear to hang. The result is dropped, so the arc is used
  // whether or not the range is accepted.
  static_cast<void>(many.setInterval(ZyGeImpInterval(0.0, 2147483648.0, 1e-12), false));
  arcs.push_back(many);
  ZyGeImpEllipArc3d vast(many);
  // Both ends are finite, but their difference, 2e308, exceeds the largest double and becomes
  // infinity.
  static_cast<void>(vast.setInterval(ZyGeImpInterval(-1e308, 1e308, 1e-12), false));
  arcs.push_back(vast);
  ZyGeImpEllipArc3d offset(ZyGePoint3d(0, 0, 0), x, y, 2.0, 1.0, 0.5, 2.5);
  // Doubles near 1e300 are so coarse that adding an angle of 0.5 or 2.5 to the offset changes
  // nothing.
  offset.setParamOffset(1e300);
  arcs.push_back(offset);
  arcs.emplace_back(ZyGePoint3d(kNaN, 0, 0), x, y, 2.0, 1.0, 0.0, 1.0);
  arcs.emplace_back(ZyGePoint3d(kInf, -16, 0), x, y, 1.0, 1.0, 0.0, 1.0);
  return arcs;
}

TEST(ArcBadInput, EveryQueryReturns) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  // The origin is also the centre of most of the arcs, so it gives no direction from centre to
  // point. The coordinates of size 1e300 are finite, but their squares overflow to infinity.
  const ZyGePoint3d points[] = {ZyGePoint3d(3, 1, 0), ZyGePoint3d(kNaN, 0, 0),
                                ZyGePoint3d(0, kInf, 0), ZyGePoint3d(0, 0, 0),
                                ZyGePoint3d(1e300, -1e300, 1e300)};
  // In order: an ordinary line, a zero direction, a NaN origin, and a direction of length 1e-9,
  // which is short yet above the default vectorTol of 1e-12.
  const ZyGeImpLinearEnt3d lines[] = {
      ZyGeImpLinearEnt3d(ZyGePoint3d(0, 0.5, 0), ZyGeVector3d(1, 0, 0), false, false),
      ZyGeImpLinearEnt3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 0), false, false),
      ZyGeImpLinearEnt3d(ZyGePoint3d(kNaN, 0, 0), ZyGeVector3d(1, 0, 0), false, false),
      ZyGeImpLinearEnt3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1e-9, 0, 0), false, false)};
  const ZyGeImpPlanarEnt planes[] = {
      ZyGeImpPlanarEnt(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0)),
      ZyGeImpPlanarEnt(ZyGePoint3d(kNaN, 0, 0), ZyGeVector3d(1, 0, 0)),
      ZyGeImpPlanarEnt(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 0))};
  const ZyGeImpEllipArc3d unit;
  const ZyGeVector3d up(0, 0, 1);
  // The range-for keeps the returned vector alive until the loop ends, so the reference to each
  // arc stays valid.
  for (ZyGeImpEllipArc3d& arc : hostileArcs()) {
    ZyGeImpPointOnCurve3d cursor;
    ZyArray<ZyGePoint3d> samples;
    ZyArray<double> params;
    for (const double from : {0.0, kNaN, -1e300}) {
      arc.getSamplePoints(from, 1.0, 1e-3, cursor, samples, params, nullptr, nullptr);
      // The cap keeps the work bounded even for a start at -1e300. An empty result also passes.
      EXPECT_LE(samples.length(), 1501);
    }
    static_cast<void>(arc.boundBlock(3, ZyGeImpInterval(0.0, 1.0, 1e-12), false));
    static_cast<void>(arc.boundBlock(3, ZyGeImpInterval(kNaN, 1.0, 1e-12), true));
    double t = 0.0;
    EXPECT_TRUE(arc.getFarthestPoint(ZyGeVector3d(1, 2, 0), t));
    EXPECT_TRUE(arc.getFarthestPoint(ZyGeVector3d(kNaN, 0, 0), t));
    // The caller owns the returned entity; the unique_ptr deletes it and also accepts null.
    std::unique_ptr<ZyGeImpEntity3d> off(
        arc.exactOffset(0.5, up, nullptr, nullptr, static_cast<ZyGe::OffsetCrvExtType>(0), tol));
    off.reset(
        arc.exactOffset(kNaN, up, nullptr, nullptr, static_cast<ZyGe::OffsetCrvExtType>(0), tol));
    for (const ZyGePoint3d& p : points) {
      static_cast<void>(arc.closestPointTo(p, t, tol));
      ZyGeImpPointOnCurve3d c1(arc, false), c2(arc, false);
      static_cast<void>(arc.getNormalPoint(p, c1, tol));
      static_cast<void>(arc.tangent(p, c1, c2, tol));
      ZyGeImpLinearEnt3d line;
      static_cast<void>(arc.tangent(p, line, tol));
      static_cast<void>(arc.isInside(p, tol));
      static_cast<void>(arc.isOn(p, tol));
      static_cast<void>(arc.paramOf(p, tol));
    }
    for (const ZyGeImpLinearEnt3d& line : lines) {
      int n = 0;
      ZyGePoint3d p1, p2, p3, p4;
      bool tg = false;
      static_cast<void>(arc.intersectWithLine(line, n, p1, p2, tg, tol));
      // A line meets an ellipse in at most two points, and extra turns of the range must not count
      // the same points again.
      EXPECT_LE(n, 2);
      ZyGeCurveIntData rec;
      static_cast<void>(arc.intersectWith(line, up, rec, tol));
      EXPECT_LE(rec.numIntPoints(), 2);
      // The same pair is asked from the line's side, reusing the record that the previous call
      // filled.
      static_cast<void>(line.intersectWith(arc, up, rec, tol));
      ZyGeImpPointOnCurve3d c1, c2;
      arc.getClosestPointTo(line, c1, c2, tol);
      static_cast<void>(arc.projIntersectWith(line, up, n, p1, p2, p3, p4, tol));
    }
    for (const ZyGeImpPlanarEnt& plane : planes) {
      int n = 0;
      ZyGePoint3d p1, p2;
      bool tg = false;
      static_cast<void>(arc.intersectWithPlane(plane, n, p1, p2, tg, tol));
      EXPECT_LE(n, 2);
      // The direction (0, 0, 1) is perpendicular to the normal (1, 0, 0), so it runs along the
      // plane and never pierces it.
      std::unique_ptr<ZyGeImpEntity3d> img(arc.project(plane, ZyGeVector3d(0, 0, 1), tol));
      ZyGePoint3d q;
      static_cast<void>(plane.closestPointTo(arc, q, tol));
    }
    int n = 0;
    ZyGePoint3d p1, p2;
    bool tg = false;
    // Both orders are run, so the hostile arc is once the object and once the argument.
    static_cast<void>(arc.intersectWithArc(unit, n, p1, p2, tg, tol));
    static_cast<void>(unit.intersectWithArc(arc, n, p1, p2, tg, tol));
    ZyGeCurveIntData rec;
    static_cast<void>(arc.intersectWith(unit, up, rec, tol));
    static_cast<void>(arc.intersectSelf(rec, up, 0.75, tol));
    ZyGeImpPointOnCurve3d c1, c2;
    arc.getClosestPointTo(unit, c1, c2, tol);
  }
}

}  // namespace

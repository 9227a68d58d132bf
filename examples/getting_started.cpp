// Getting started: a circle and a line, where they cross, a closest point and
// a length, all through the public handles.
#include <zyge.h>

#include <cstdio>

int main() {
  // The circle of radius 5 about the origin in the XY plane, and the line y = 3.
  const ZyGeCircArc3d circle(ZyGePoint3d::kOrigin, ZyGeVector3d::kZAxis, 5.0);
  const ZyGeLine3d line(ZyGePoint3d(0.0, 3.0, 0.0), ZyGeVector3d::kXAxis);

  // Intersections, under the default tolerance ZyGeContext::gTol: (4, 3) and (-4, 3).
  const ZyGeCurveCurveInt3d crossing(circle, line);
  for (int i = 0; i < crossing.numIntPoints(); ++i) {
    const ZyGePoint3d p = crossing.intPoint(i);
    std::printf("intersection %d: (%g, %g, %g)\n", i, p.x, p.y, p.z);
  }

  // The point of the circle nearest to (10, 0, 0) is (5, 0, 0).
  const ZyGePoint3d near = circle.closestPointTo(ZyGePoint3d(10.0, 0.0, 0.0));
  std::printf("closest point: (%g, %g, %g)\n", near.x, near.y, near.z);

  // The length of the full circle, 10 pi, between its parameters 0 and 2 pi.
  const double length = circle.length(circle.startAng(), circle.endAng());
  std::printf("circumference: %.12g\n", length);

  const bool ok = crossing.numIntPoints() == 2 && near.isEqualTo(ZyGePoint3d(5.0, 0.0, 0.0)) &&
                  length > 31.4159265358 && length < 31.4159265359;
  return ok ? 0 : 1;
}

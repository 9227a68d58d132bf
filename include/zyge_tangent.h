// Classic 2D tangency constructions.
//
// ZyGeCircles: circles tangent to lines and through points, and the circles
// centred at a point tangent to an ellipse. ZyGeLines: lines tangent to two
// circles, from a point to a circle, and from a point to an ellipse. Both are
// plain value types (public data, copyable as bytes) holding up to four
// solutions in a fixed order: the order of each construction is part of the
// interface. A line is always given by two points on it; two points equal
// under the tolerance stand for one point, and the construction falls back
// to the form with one point more and one line less.
//
// Every set form clears count (and only count) before it starts; status keeps
// its previous value unless the form fails, when it receives the failure code
// listed at the class and count stays 0. The constructors zero every field and
// call the matching set form. pointTol below is the first value of the
// tolerance argument; distances to lines and curves are measured under
// ZyGeContext::gTol. Nothing is thrown; bad input (NaN, coincident points)
// ends in a status code or fewer solutions, never in a read beyond four.
#ifndef ZYGE_TANGENT_H
#define ZYGE_TANGENT_H

#include <type_traits>

#include "zyge_export.h"
#include "zyge_point2d.h"
#include "zyge_tol.h"

class ZyGeEllipArc2d;

// Status codes of ZyGeCircles (numbers are part of the interface):
//  1 line, point, radius: the point farther than 2r + pointTol from the line
//  2 a form with a radius: radius below pointTol
//  3 two parallel lines and a radius: their distance differs from 2r
//  4 undetermined: parallel lines 2r apart, coincident points, colinear
//    lines, a point at the tangency point, coincident parallel lines
//  5 two points farther apart than 2r + pointTol
//  6 tangent at a point of a line, through a point on that line elsewhere
//  7 a line and two points on opposite sides of it
//  8 three distinct parallel lines
//  9 two parallel lines and a point outside their strip
// 10 tangent at a point of a line, the point on the second line
// 11 three lines through one point
// 12 an ellipse and a point on it, or a degenerate ellipse and its centre
// 13 no real solution (lines that do not meet, a quadratic or quartic without
//    real roots)
class ZYGE_API ZyGeCircles {
 public:
  // Radius r, tangent to the lines (p1, p2) and (p3, p4): the centres on the
  // offsets +r·n1 / -r·n1 crossed with +r·n2 / -r·n2 (n the direction turned
  // by +90°), in the order (+,+), (+,-), (-,+), (-,-).
  ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
              const ZyGePoint2d& p4, double r, const ZyGeTol& tol = ZyGeContext::gTol);
  // Radius r, tangent to the line (p1, p2), through p3: up to 2.
  ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3, double r,
              const ZyGeTol& tol = ZyGeContext::gTol);
  // Radius r through p1 and p2: up to 2.
  ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, double r,
              const ZyGeTol& tol = ZyGeContext::gTol);
  // Tangent to the lines (p1, p2), (p3, p4), (p5, p6): for a triangle the
  // incircle first, then the excircles opposite the vertices L1∩L2 … in turn.
  ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
              const ZyGePoint2d& p4, const ZyGePoint2d& p5, const ZyGePoint2d& p6,
              const ZyGeTol& tol = ZyGeContext::gTol);
  // Tangent to the lines (p1, p2), (p3, p4), through p5: up to 2.
  ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
              const ZyGePoint2d& p4, const ZyGePoint2d& p5, const ZyGeTol& tol = ZyGeContext::gTol);
  // Tangent to the line (p1, p2), through p3 and p4: up to 2.
  ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
              const ZyGePoint2d& p4, const ZyGeTol& tol = ZyGeContext::gTol);
  // Centred at p, tangent to the full ellipse: one circle through each foot
  // of a normal from p to the ellipse (each stationary point of the distance).
  ZyGeCircles(const ZyGeEllipArc2d& ellipse, const ZyGePoint2d& p,
              const ZyGeTol& tol = ZyGeContext::gTol);

  ZyGeCircles& set(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                   const ZyGePoint2d& p4, double r, const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCircles& set(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3, double r,
                   const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCircles& set(const ZyGePoint2d& p1, const ZyGePoint2d& p2, double r,
                   const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCircles& set(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                   const ZyGePoint2d& p4, const ZyGePoint2d& p5, const ZyGePoint2d& p6,
                   const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCircles& set(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                   const ZyGePoint2d& p4, const ZyGePoint2d& p5,
                   const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCircles& set(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                   const ZyGePoint2d& p4, const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCircles& set(const ZyGeEllipArc2d& ellipse, const ZyGePoint2d& p,
                   const ZyGeTol& tol = ZyGeContext::gTol);

  // Circles tangent to the parallel lines (p1, p2), (p3, p4) and the crossing
  // line (p5, p6): two of radius half the strip width; status 4 when the
  // parallel lines coincide.
  ZyGeCircles& setParallelAndCrossing(const ZyGePoint2d& p1, const ZyGePoint2d& p2,
                                      const ZyGePoint2d& p3, const ZyGePoint2d& p4,
                                      const ZyGePoint2d& p5, const ZyGePoint2d& p6,
                                      const ZyGeTol& tol = ZyGeContext::gTol);
  // The circle tangent to the line (a, b) at a and through p.
  ZyGeCircles& setWithLinesPoint(const ZyGePoint2d& a, const ZyGePoint2d& b, const ZyGePoint2d& p,
                                 const ZyGeTol& tol = ZyGeContext::gTol);
  // The circles tangent to the line (a, b) at a and to the line (c, d): the
  // smaller (on the side of the tangency point toward the second line) first.
  ZyGeCircles& setWithLinesPoint(const ZyGePoint2d& a, const ZyGePoint2d& b, const ZyGePoint2d& c,
                                 const ZyGePoint2d& d, const ZyGeTol& tol = ZyGeContext::gTol);

  // Entry i, 0 <= i < 4 (only entries below count are meaningful); no check.
  void getCircle(int i, ZyGePoint2d& center, double& radius) const;
  // The entry whose centre is nearest to p (lowest index on a tie); -1 when
  // there is none.
  int selectCircleNearCenter(const ZyGePoint2d& p) const;
  // The entry passing nearest to the points: the sum of |radius - |c - pi||;
  // p2 and p3 are skipped when passed as NULL_POINT itself (by address).
  int selectCircleNear(const ZyGePoint2d& p1, const ZyGePoint2d& p2 = NULL_POINT,
                       const ZyGePoint2d& p3 = NULL_POINT) const;

  static const ZyGePoint2d NULL_POINT;

  ZyGePoint2d centers[4];
  double radii[4];
  int count;
  int status;
};

// Status codes of ZyGeLines:
//  1 the same circle twice
//  2 two circles of zero radius at one point; a zero circle (or degenerate
//    ellipse) with the point at its centre
//  3 one circle inside the other; the point inside the circle or ellipse
//  4 concentric circles of different radii
class ZYGE_API ZyGeLines {
 public:
  // Tangent to two circles: the outer tangents, then the inner ones (one line
  // at the touching point when the circles touch). The point on the first
  // circle is at params1, the one on the second circle is the base point.
  ZyGeLines(const ZyGePoint2d& c1, double r1, const ZyGePoint2d& c2, double r2,
            const ZyGeTol& tol = ZyGeContext::gTol);
  // From p tangent to the circle (c, r): the base point is p, the tangency at
  // params1.
  ZyGeLines(const ZyGePoint2d& c, double r, const ZyGePoint2d& p,
            const ZyGeTol& tol = ZyGeContext::gTol);
  // From p tangent to the full ellipse: base point p, tangency at params2.
  ZyGeLines(const ZyGeEllipArc2d& ellipse, const ZyGePoint2d& p,
            const ZyGeTol& tol = ZyGeContext::gTol);

  ZyGeLines& set(const ZyGePoint2d& c1, double r1, const ZyGePoint2d& c2, double r2,
                 const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeLines& set(const ZyGePoint2d& c, double r, const ZyGePoint2d& p,
                 const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeLines& set(const ZyGeEllipArc2d& ellipse, const ZyGePoint2d& p,
                 const ZyGeTol& tol = ZyGeContext::gTol);

  // Line i, 0 <= i < 4; no check. The second form also gives both tangency
  // points.
  void getLine(int i, ZyGePoint2d& point, ZyGeVector2d& direction) const;
  void getLine(int i, ZyGePoint2d& point, ZyGeVector2d& direction, ZyGePoint2d& p1,
               ZyGePoint2d& p2) const;
  // The line nearest to q1 and q2 (sum of distances; q2 skipped when passed
  // as NULL_POINT itself); lowest index on a tie; -1 when there is none.
  int selectLine(const ZyGePoint2d& q1, const ZyGePoint2d& q2 = NULL_POINT) const;

  static const ZyGePoint2d NULL_POINT;

  ZyGePoint2d points[4];
  ZyGeVector2d directions[4];
  double params1[4];
  double params2[4];
  int count;
  int status;
};

static_assert(std::is_trivially_copyable<ZyGeCircles>::value &&
                  std::is_standard_layout<ZyGeCircles>::value && sizeof(ZyGeCircles) == 104,
              "four centres, four radii, count, status");
static_assert(std::is_trivially_copyable<ZyGeLines>::value &&
                  std::is_standard_layout<ZyGeLines>::value && sizeof(ZyGeLines) == 200,
              "four points, four directions, two parameter rows, count, status");

#endif

// Circles tangent to lines and through points; circles centred at a point
// and tangent to an ellipse. The lines are handle lines so that parallelism,
// colinearity and intersection follow the linear entities' tolerances.
#include <algorithm>
#include <cmath>

#include "zyge_arc_handles.h"
#include "zyge_entity_id.h"
#include "zyge_linear_handles.h"
#include "zyge_tangent.h"

// Stands for "no point given". selectCircleNear recognises it by address, so its coordinates play
// no part and a copy of it would count as a real point.
const ZyGePoint2d ZyGeCircles::NULL_POINT;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Quarter turn counterclockwise that keeps the length: (3, 1) becomes (-1, 3). Applied to a unit
// direction it gives the unit normal on the left of the line.
ZyGeVector2d turnLeft(const ZyGeVector2d& v) { return ZyGeVector2d(-v.y, v.x); }

ZyGeVector2d unitOf(const ZyGeVector2d& v) { return v.normal(ZyGeContext::gTol); }

double cross(const ZyGeVector2d& a, const ZyGeVector2d& b) { return a.x * b.y - a.y * b.x; }

bool samePoint(const ZyGePoint2d& a, const ZyGePoint2d& b, const ZyGeTol& tol) {
  return a.isEqualTo(b, tol);
}

// Real roots of a·x² + b·x + c with x1 <= x2. The root pair is formed from
// q = -(b + sgn(b)·sqrt(D))/2, which adds magnitudes and so never cancels;
// the second root comes from the product c/a. q = 0 only when b = 0 and
// D = 0, i.e. c = 0 too: the double root 0.
bool quadraticSolve(double a, double b, double c, double& x1, double& x2) {
  // Below this absolute threshold the equation is treated as linear. One caller depends on that:
  // its leading coefficient k² - 1 vanishes when the chord is parallel to the line.
  if (std::fabs(a) >= 1e-13) {
    const double D = b * b - 4.0 * a * c;
    if (!(D >= 0.0)) return false;  // also rejects NaN
    // For x² - 5x + 6, D = 1 and q = -(-5 - 1)/2 = 3, so the roots are 3/1 and 6/3, swapped into
    // the order 2, 3.
    const double q = -(b + (b > 0.0 ? 1.0 : -1.0) * std::sqrt(D)) / 2.0;
    if (q == 0.0) {
      x1 = x2 = 0.0;
      return true;
    }
    x1 = q / a;
    x2 = c / q;
    if (x1 > x2) std::swap(x1, x2);
    return true;
  }
  if (std::fabs(b) >= 1e-13) {
    // The single root is returned twice, so a caller that compares the two sees one solution.
    x1 = x2 = -c / b;
    return true;
  }
  return false;
}

// The acute angle between the lines; 0 for parallel lines.
double minAngleBetween(const ZyGeLinearEnt2d& l1, const ZyGeLinearEnt2d& l2) {
  // Returning exactly 0 for lines parallel within tolerance lets setParallelAndCrossing reject
  // them by testing the sine against zero.
  if (l1.isParallelTo(l2, ZyGeContext::gTol)) return 0.0;
  const double c = l1.direction().dotProduct(l2.direction());
  // Taking the larger of c and -c ignores which way the lines point, and the cap at 1 keeps
  // rounding from pushing acos out of its domain. A c of -0.5 gives 60 degrees.
  return std::acos(std::min(1.0, std::max(c, -c)));
}

// Intersection of two unbounded lines given by point and direction; false
// for (near) parallel directions or non-finite input.
bool crossLines(const ZyGePoint2d& p, const ZyGeVector2d& u, const ZyGePoint2d& q,
                const ZyGeVector2d& v, ZyGePoint2d& x) {
  const double den = cross(u, v);
  if (!(std::fabs(den) > 1e-300)) return false;
  // Crossing with v removes the unknown along the second line. For p = (0,0), u = (1,0), q =
  // (3,-2), v = (0,1), den is 1 and s is 3, so the lines meet at (3,0).
  const double s = cross(q - p, v) / den;
  x = p + u * s;
  return std::isfinite(x.x) && std::isfinite(x.y);
}

}  // namespace

// ---- construction ---------------------------------------------------------------

#define ZYGE_CIRCLES_ZERO() centers{}, radii{0.0, 0.0, 0.0, 0.0}, count(0), status(0)

// The fields are zeroed first because set writes status only when it gives up. A construction that
// succeeds therefore reads as status 0, with count telling how many entries are valid.
ZyGeCircles::ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                         const ZyGePoint2d& p4, double r, const ZyGeTol& tol)
    : ZYGE_CIRCLES_ZERO() {
  set(p1, p2, p3, p4, r, tol);
}
ZyGeCircles::ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                         double r, const ZyGeTol& tol)
    : ZYGE_CIRCLES_ZERO() {
  set(p1, p2, p3, r, tol);
}
ZyGeCircles::ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, double r, const ZyGeTol& tol)
    : ZYGE_CIRCLES_ZERO() {
  set(p1, p2, r, tol);
}
ZyGeCircles::ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                         const ZyGePoint2d& p4, const ZyGePoint2d& p5, const ZyGePoint2d& p6,
                         const ZyGeTol& tol)
    : ZYGE_CIRCLES_ZERO() {
  set(p1, p2, p3, p4, p5, p6, tol);
}
ZyGeCircles::ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                         const ZyGePoint2d& p4, const ZyGePoint2d& p5, const ZyGeTol& tol)
    : ZYGE_CIRCLES_ZERO() {
  set(p1, p2, p3, p4, p5, tol);
}
ZyGeCircles::ZyGeCircles(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                         const ZyGePoint2d& p4, const ZyGeTol& tol)
    : ZYGE_CIRCLES_ZERO() {
  set(p1, p2, p3, p4, tol);
}
ZyGeCircles::ZyGeCircles(const ZyGeEllipArc2d& ellipse, const ZyGePoint2d& p, const ZyGeTol& tol)
    : ZYGE_CIRCLES_ZERO() {
  set(ellipse, p, tol);
}

#undef ZYGE_CIRCLES_ZERO

// ---- queries --------------------------------------------------------------------

void ZyGeCircles::getCircle(int i, ZyGePoint2d& center, double& radius) const {
  // The index is used unchecked, and a radius has meaning only for i below count.
  center = centers[i];
  radius = radii[i];
}

// Returns -1 when there are no circles; on equal distances the lower index wins.
int ZyGeCircles::selectCircleNearCenter(const ZyGePoint2d& p) const {
  int best = -1;
  double bestDist = 0.0;
  for (int i = 0; i < std::min(count, 4); ++i) {
    const double d = centers[i].distanceTo(p);
    if (best < 0 || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return best;
}

// Picks the circle whose circumference passes closest to the given points, summing the gaps
// |radius - distance to centre|. For radius 5 about the origin, (3,4) adds 0 and (10,0) adds 5.
// Returns -1 when count is 0.
int ZyGeCircles::selectCircleNear(const ZyGePoint2d& p1, const ZyGePoint2d& p2,
                                  const ZyGePoint2d& p3) const {
  int best = -1;
  double bestScore = 0.0;
  for (int i = 0; i < std::min(count, 4); ++i) {
    double score = std::fabs(radii[i] - centers[i].distanceTo(p1));
    // The addresses are compared, not the coordinates, so a real point that happens to equal
    // NULL_POINT still counts.
    if (&p2 != &NULL_POINT) score += std::fabs(radii[i] - centers[i].distanceTo(p2));
    if (&p3 != &NULL_POINT) score += std::fabs(radii[i] - centers[i].distanceTo(p3));
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

// ---- radius forms -----------------------------------------------------------------

ZyGeCircles& ZyGeCircles::set(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                              const ZyGePoint2d& p4, double r, const ZyGeTol& tol) {
  // A pair of coinciding points stands for a point to pass through instead of a line to touch. If
  // both pairs coincide, the line-and-point form called here reduces once more to the two-point
  // form.
  if (samePoint(p1, p2, tol)) return set(p3, p4, p1, r, tol);
  if (samePoint(p3, p4, tol)) return set(p1, p2, p3, r, tol);
  count = 0;
  const double pointTol = tol.equalPoint();
  // Written as a negation so that a NaN radius is refused along with negative and tiny ones.
  if (!(r >= pointTol)) {
    status = 2;
    return *this;
  }
  const ZyGeLine2d l1(p1, p2), l2(p3, p4);
  if (l1.isParallelTo(l2, tol)) {
    const double w = l1.distanceTo(l2.pointOnLine(), ZyGeContext::gTol);
    // Between parallel lines only a diameter equal to their gap fits. Then the circle can slide
    // along the strip and no single answer exists (4); any other radius gives no circle (3).
    status = std::fabs(w - 2.0 * r) < pointTol ? 4 : 3;
    return *this;
  }
  ZyGePoint2d x;
  if (!l1.intersectWith(l2, x, tol)) {
    status = 13;
    return *this;
  }
  const ZyGeVector2d t1 = l1.direction(), t2 = l2.direction();
  const ZyGeVector2d n1 = turnLeft(t1) * r, n2 = turnLeft(t2) * r;
  // A centre lies at distance r from both lines, so it is where an offset of one meets an offset
  // of the other. Two offsets each give four centres: for the coordinate axes and r = 1 they are
  // (±1, ±1).
  const ZyGePoint2d k1 = p1 + n1, k2 = p1 - n1, k3 = p3 + n2, k4 = p3 - n2;
  ZyGePoint2d c[4];
  // The results go to a local array first, so a failed crossing leaves the stored circles
  // untouched.
  if (!crossLines(k1, t1, k3, t2, c[0]) || !crossLines(k1, t1, k4, t2, c[1]) ||
      !crossLines(k2, t1, k3, t2, c[2]) || !crossLines(k2, t1, k4, t2, c[3])) {
    status = 13;
    return *this;
  }
  for (int i = 0; i < 4; ++i) {
    centers[i] = c[i];
    radii[i] = r;
  }
  count = 4;
  return *this;
}

ZyGeCircles& ZyGeCircles::set(const ZyGePoint2d& a, const ZyGePoint2d& b, const ZyGePoint2d& c,
                              double r, const ZyGeTol& tol) {
  if (samePoint(a, b, tol)) return set(a, c, r, tol);
  count = 0;
  const double pointTol = tol.equalPoint();
  if (!(r >= pointTol)) {
    status = 2;
    return *this;
  }
  const ZyGeLine2d line(a, b);
  const double d = line.distanceTo(c, ZyGeContext::gTol);
  // A circle of radius r touching the line reaches no further than 2r from it, so a point beyond
  // that has no solution.
  if (!(d <= 2.0 * r + pointTol)) {
    status = 1;
    return *this;
  }
  const ZyGeVector2d t = line.direction();
  // Foot of c on the line.
  const ZyGePoint2d f = a + t * t.dotProduct(c - a);
  if (d >= pointTol) {
    const ZyGeVector2d u = unitOf(c - f);
    // With d = 2 and r = 5 the centre is 5 above the line and 3 above c, so s = sqrt(25 - 9) = 4
    // to either side of the foot.
    if (d <= 2.0 * r - pointTol) {
      // Centre at height r over the line and at distance r from c.
      const double s = std::fabs(d - r) < pointTol ? r : std::sqrt(r * r - (d - r) * (d - r));
      centers[0] = f + u * r + t * s;
      centers[1] = f + u * r - t * s;
      radii[0] = radii[1] = r;
      count = 2;
    } else {
      // The point is a full diameter from the line within tolerance, so the two centres merge into
      // one directly over the foot.
      centers[0] = f + u * r;
      radii[0] = r;
      count = 1;
    }
  } else {
    // c lies on the line and is itself the point of contact, which leaves one circle on each side.
    // The direction c - f is too short to use here, so the line's own normal replaces it.
    const ZyGeVector2d m = turnLeft(t);
    centers[0] = f + m * r;
    centers[1] = f - m * r;
    radii[0] = radii[1] = r;
    count = 2;
  }
  return *this;
}

ZyGeCircles& ZyGeCircles::set(const ZyGePoint2d& q1, const ZyGePoint2d& q2, double r,
                              const ZyGeTol& tol) {
  count = 0;
  const double pointTol = tol.equalPoint();
  if (!(r >= pointTol)) {
    status = 2;
    return *this;
  }
  const ZyGeVector2d v = q1 - q2;
  const double d = v.length();
  // Coinciding points fix only one condition, and circles of radius r through them form a whole
  // family.
  if (!(d >= pointTol)) {
    status = 4;
    return *this;
  }
  if (d - 2.0 * r > pointTol) {
    status = 5;
    return *this;
  }
  const ZyGePoint2d m = q1 - v * 0.5;
  // The centres sit on the perpendicular bisector at h from the midpoint: d = 6 and r = 5 give h =
  // sqrt(25 - 9) = 4. The test keeps the root's argument positive; when d is 2r within tolerance,
  // the midpoint is the only centre.
  if (d - 2.0 * r <= -pointTol) {
    const double h = std::sqrt(r * r - 0.25 * d * d);
    const ZyGeVector2d e = unitOf(turnLeft(v));
    centers[0] = m + e * h;
    centers[1] = m - e * h;
    radii[0] = radii[1] = r;
    count = 2;
  } else {
    centers[0] = m;
    radii[0] = r;
    count = 1;
  }
  return *this;
}

// ---- three lines --------------------------------------------------------------------

ZyGeCircles& ZyGeCircles::set(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                              const ZyGePoint2d& p4, const ZyGePoint2d& p5, const ZyGePoint2d& p6,
                              const ZyGeTol& tol) {
  // The coinciding pair is passed on as the trailing point of the form for two lines and a point,
  // which reduces further if another pair coincides.
  if (samePoint(p1, p2, tol)) return set(p3, p4, p5, p6, p1, tol);
  if (samePoint(p3, p4, tol)) return set(p1, p2, p5, p6, p3, tol);
  if (samePoint(p5, p6, tol)) return set(p1, p2, p3, p4, p5, tol);
  count = 0;
  const ZyGeLine2d l1(p1, p2), l2(p3, p4), l3(p5, p6);
  const bool par12 = l1.isParallelTo(l2, tol), par23 = l2.isParallelTo(l3, tol),
             par13 = l1.isParallelTo(l3, tol);
  if (par12 && par23) {
    status = l1.isColinearTo(l2, tol) || l2.isColinearTo(l3, tol) ? 4 : 8;
    return *this;
  }
  // The arguments are reordered so that the parallel pair comes first and the crossing line last,
  // as setParallelAndCrossing expects.
  if (par12) return setParallelAndCrossing(p1, p2, p3, p4, p5, p6, tol);
  if (par23) return setParallelAndCrossing(p3, p4, p5, p6, p1, p2, tol);
  if (par13) return setParallelAndCrossing(p1, p2, p5, p6, p3, p4, tol);

  ZyGePoint2d v1, v2, v3;
  if (!l1.intersectWith(l2, v1, tol) || !l2.intersectWith(l3, v2, tol) ||
      !l3.intersectWith(l1, v3, tol)) {
    status = 13;
    return *this;
  }
  // Two coinciding vertices put all three lines through one point, where no circle of positive
  // radius touches all of them.
  if (samePoint(v1, v2, tol) || samePoint(v2, v3, tol)) {
    status = 11;
    return *this;
  }
  // The unit sides run round the triangle v3, v1, v2, v3. At v1, u2 - u1 adds the directions
  // toward v2 and v3, which is the internal bisector only because both have length 1.
  const ZyGeVector2d u1 = unitOf(v1 - v3), u2 = unitOf(v2 - v1), u3 = unitOf(v3 - v2);
  ZyGeVector2d b1 = unitOf(u2 - u1), b2 = unitOf(u3 - u2), b3 = unitOf(u1 - u3);
  const ZyGeRay2d r1(v1, b1), r2(v2, b2), r3(v3, b3);
  // One work point: a ray pair that misses repeats the previous centre.
  ZyGePoint2d work;
  r1.intersectWith(r2, work, tol);
  centers[0] = work;
  // External bisectors: the internal ones turned toward the outside of the
  // vertex angle, which depends on the triangle's orientation.
  const double turn = cross(u1, u2) > 0.0 ? kPi / 2.0 : -kPi / 2.0;
  b1.rotateBy(turn);
  b2.rotateBy(turn);
  b3.rotateBy(turn);
  const ZyGeRay2d e1(v1, b1), e2(v2, b2), e3(v3, b3);
  // Each excentre lies on the external bisector at one vertex and the internal one at the next.
  // With v1 = (0,0), v2 = (4,0) and v3 = (0,3) the centres are (1,1), (-2,2), (3,-3) and (6,6).
  e1.intersectWith(r2, work, tol);
  centers[1] = work;
  e2.intersectWith(r3, work, tol);
  centers[2] = work;
  e3.intersectWith(r1, work, tol);
  centers[3] = work;
  // A centre is equally far from all three lines, so measuring to l1 is enough. The 3-4-5 triangle
  // above gives radii 1, 2, 3 and 6.
  for (int i = 0; i < 4; ++i) radii[i] = l1.distanceTo(centers[i], ZyGeContext::gTol);
  count = 4;
  return *this;
}

ZyGeCircles& ZyGeCircles::setParallelAndCrossing(const ZyGePoint2d& p1, const ZyGePoint2d& p2,
                                                 const ZyGePoint2d& p3, const ZyGePoint2d& p4,
                                                 const ZyGePoint2d& p5, const ZyGePoint2d& p6,
                                                 const ZyGeTol& tol) {
  count = 0;
  const ZyGeLine2d l1(p1, p2), l2(p3, p4), l3(p5, p6);
  const double w = l1.distanceTo(l2.pointOnLine(), ZyGeContext::gTol);
  const double rho = w / 2.0;
  // Coincident parallel lines leave a one-parameter family: undetermined.
  if (!(rho >= 2.0 * tol.equalPoint())) {
    status = 4;
    return *this;
  }
  const double sinTheta = std::sin(minAngleBetween(l1, l3));
  ZyGePoint2d x1, x2;
  if (!(sinTheta > 0.0) || !l3.intersectWith(l1, x1, tol) || !l3.intersectWith(l2, x2, tol)) {
    // The crossing line is parallel too: three parallel lines.
    status = l1.isColinearTo(l3, tol) || l2.isColinearTo(l3, tol) ? 4 : 8;
    return *this;
  }
  // The midpoint of the two crossings lies on the midline of the strip, and both centres lie on
  // that line too.
  const ZyGePoint2d m = x1 + (x2 - x1) * 0.5;
  // Going rho / sinTheta along the strip moves rho away from the crossing line. With rho = 1 and
  // an angle of 30 degrees the shift is 2, and 2·sin 30° = 1.
  const ZyGeVector2d t = l1.direction() * (rho / sinTheta);
  centers[0] = m + t;
  centers[1] = m - t;
  radii[0] = radii[1] = rho;
  count = 2;
  return *this;
}

// ---- lines and points ------------------------------------------------------------------

ZyGeCircles& ZyGeCircles::set(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& p3,
                              const ZyGePoint2d& p4, const ZyGePoint2d& p5, const ZyGeTol& tol) {
  // Here too a coinciding pair is a point, leaving one line and two points to pass through.
  if (samePoint(p1, p2, ZyGeContext::gTol)) return set(p3, p4, p5, p1, tol);
  if (samePoint(p3, p4, ZyGeContext::gTol)) return set(p1, p2, p3, p5, tol);
  count = 0;
  const double pointTol = tol.equalPoint();
  const ZyGeLine2d l1(p1, p2), l2(p3, p4);
  const ZyGePoint2d& p = p5;
  const double d1 = l1.distanceTo(p, ZyGeContext::gTol), d2 = l2.distanceTo(p, ZyGeContext::gTol);
  const ZyGeVector2d t1 = l1.direction(), t2 = l2.direction();
  // With p on a line the contact can only be at p. The line is rebuilt to start at p because
  // setWithLinesPoint takes its pointOnLine as the point of contact.
  if (d1 < pointTol) return setWithLinesPoint(p, p + t1, p3, p4, tol);
  if (d2 < pointTol) return setWithLinesPoint(p, p + t2, p1, p2, tol);
  if (!l1.isParallelTo(l2, tol)) {
    ZyGePoint2d x;
    if (!l1.intersectWith(l2, x, tol)) {
      status = 13;
      return *this;
    }
    const ZyGeVector2d w = p - x;
    const ZyGeVector2d m1 = turnLeft(t1), m2 = turnLeft(t2);
    // The bisector of the angle sector that holds the point.
    const ZyGeVector2d cands[4] = {t1 + t2, -(t1 + t2), t1 - t2, -(t1 - t2)};
    ZyGeVector2d b = cands[3];
    for (const ZyGeVector2d& c : cands) {
      // A candidate is taken when it lies on the same side of both lines as the point. The circle
      // has to be in that sector, since it cannot cross either line.
      if (c.dotProduct(m1) * w.dotProduct(m1) >= 0.0 &&
          c.dotProduct(m2) * w.dotProduct(m2) >= 0.0) {
        b = c;
        break;
      }
    }
    b = unitOf(b);
    // Both products should equal the cosine of half the sector's angle. The sine s taken from it
    // is the radius gained per unit of distance from the crossing.
    const double cosHalf =
        std::min(1.0, std::max(std::fabs(b.dotProduct(t1)), std::fabs(b.dotProduct(t2))));
    const double s = std::sin(std::acos(cosHalf));
    // Centre x + λb has radius sλ and passes p when
    // (1 - s²)λ² - 2(b·w)λ + |w|² = 0.
    double lam1 = 0.0, lam2 = 0.0;
    // The leading coefficient is cos² of the half angle and so is positive for crossing lines. For
    // the coordinate axes and p = (1,1), s² = 0.5, the roots are 2√2 ∓ 2 and the radii 2 ∓ √2.
    if (!quadraticSolve(1.0 - s * s, -2.0 * b.dotProduct(w), w.lengthSqrd(), lam1, lam2)) {
      status = 13;
      return *this;
    }
    centers[0] = x + b * lam1;
    centers[1] = x + b * lam2;
    radii[0] = s * lam1;
    radii[1] = s * lam2;
    count = samePoint(centers[0], centers[1], tol) ? 1 : 2;
    return *this;
  }
  const double omega = l1.distanceTo(l2.pointOnLine(), ZyGeContext::gTol);
  // A circle touching both parallels fills the strip between them, so a point farther from either
  // line than the gap cannot be reached.
  if (d1 > omega + pointTol || d2 > omega + pointTol) {
    status = 9;
    return *this;
  }
  const bool nearL2 = d2 <= d1;
  const double delta = nearL2 ? d2 : d1;
  const ZyGePoint2d base = nearL2 ? l2.pointOnLine() : l1.pointOnLine();
  ZyGeVector2d m = turnLeft(t2);
  // Makes m point from the nearer line into the strip, on the side where the point is.
  if (m.dotProduct(p - base) < 0.0) m = -m;
  const double rho = omega / 2.0;
  // Within the tolerance the point may sit a hair outside the strip.
  const double h = std::sqrt(std::max(0.0, rho * rho - (rho - delta) * (rho - delta)));
  // The centre is on the midline, rho - delta beyond the point. For lines y = 0 and y = 4 and p =
  // (0,1), rho = 2 and h = sqrt(4 - 1), so the centres are (±√3, 2).
  centers[0] = p + m * (rho - delta) + t2 * h;
  centers[1] = p + m * (rho - delta) - t2 * h;
  radii[0] = radii[1] = rho;
  count = 2;
  return *this;
}

ZyGeCircles& ZyGeCircles::set(const ZyGePoint2d& p1, const ZyGePoint2d& p2, const ZyGePoint2d& a,
                              const ZyGePoint2d& b, const ZyGeTol& tol) {
  // Without a line, three points remain and the circle through them is the only answer.
  if (samePoint(p1, p2, tol)) {
    count = 0;
    const ZyGeCircArc2d arc(p1, a, b);
    centers[0] = arc.center();
    radii[0] = arc.radius();
    count = 1;
    return *this;
  }
  count = 0;
  const double pointTol = tol.equalPoint();
  if (!(a.distanceTo(b) >= pointTol)) {
    status = 4;
    return *this;
  }
  const ZyGeLine2d line(p1, p2);
  const ZyGeVector2d t = line.direction();
  // A point on the line must be the contact, since a circle touching the line meets it nowhere
  // else. The rebuilt line starts there.
  if (line.distanceTo(a, ZyGeContext::gTol) < pointTol) return setWithLinesPoint(a, a + t, b, tol);
  if (line.distanceTo(b, ZyGeContext::gTol) < pointTol) return setWithLinesPoint(b, b + t, a, tol);
  const ZyGePoint2d f = line.pointOnLine();
  const ZyGeVector2d m = turnLeft(t);
  // A circle tangent to the line stays on one side of it, so points on opposite sides have no
  // common circle.
  if (m.dotProduct(a - f) * m.dotProduct(b - f) < 0.0) {
    status = 7;
    return *this;
  }
  const ZyGeVector2d e = unitOf(turnLeft(unitOf(b - a)));
  const ZyGeVector2d mm = m.dotProduct(a - f) >= 0.0 ? m : -m;
  // Both normals are turned toward the points' side, so k lies between 0 and 1 and g is the height
  // of the chord's midpoint.
  const ZyGeVector2d ee = e.dotProduct(mm) >= 0.0 ? e : -e;
  const ZyGePoint2d mid = a + (b - a) * 0.5;
  const double d = a.distanceTo(b), k = ee.dotProduct(mm), g = mm.dotProduct(mid - f);
  // Centre mid + λe' at distance g + kλ from the line and sqrt((d/2)² + λ²)
  // from a.
  double lam1 = 0.0, lam2 = 0.0;
  // Comes from setting (g + kλ)² equal to (d/2)² + λ². For the x axis with a = (-1,1) and b =
  // (1,1), k = 1 and g = 1 leave the linear case 2λ = 0: one circle of radius 1 about (0,1).
  if (!quadraticSolve(k * k - 1.0, 2.0 * g * k, g * g - 0.25 * d * d, lam1, lam2)) {
    status = 13;
    return *this;
  }
  if (std::fabs(lam1 - lam2) < pointTol) {
    centers[0] = mid + ee * ((lam1 + lam2) / 2.0);
    radii[0] = centers[0].distanceTo(a);
    count = 1;
  } else {
    centers[0] = mid + ee * lam1;
    centers[1] = mid + ee * lam2;
    radii[0] = centers[0].distanceTo(a);
    radii[1] = centers[1].distanceTo(a);
    count = 2;
  }
  return *this;
}

// The circle touches the line at its pointOnLine, not just anywhere along it, so callers choose
// the contact by passing it as a.
ZyGeCircles& ZyGeCircles::setWithLinesPoint(const ZyGePoint2d& a, const ZyGePoint2d& b,
                                            const ZyGePoint2d& p, const ZyGeTol& tol) {
  count = 0;
  const double pointTol = tol.equalPoint();
  if (samePoint(a, b, tol)) {
    status = 4;
    return *this;
  }
  const ZyGeLine2d line(a, b);
  const ZyGePoint2d t = line.pointOnLine();
  if (!(p.distanceTo(t) >= pointTol)) {
    status = 4;
    return *this;
  }
  // A point on the line away from the contact cannot lie on a circle tangent there.
  if (!(line.distanceTo(p, ZyGeContext::gTol) >= pointTol)) {
    status = 6;
    return *this;
  }
  // Centre t + λn on the perpendicular at t, equidistant from t and p:
  // λ = |p - t|² / (2 n·(p - t)); the denominator is at least 2·pointTol.
  const ZyGeVector2d n = turnLeft(line.direction());
  const ZyGeVector2d w = p - t;
  // λ is negative when p lies right of the line, hence the absolute value for the radius. Contact
  // (0,0) on the x axis and p = (4,-2) give 20 / -4 = -5: centre (0,-5), radius 5.
  const double lam = w.lengthSqrd() / (2.0 * n.dotProduct(w));
  centers[0] = t + n * lam;
  radii[0] = std::fabs(lam);
  count = 1;
  return *this;
}

ZyGeCircles& ZyGeCircles::setWithLinesPoint(const ZyGePoint2d& a, const ZyGePoint2d& b,
                                            const ZyGePoint2d& c, const ZyGePoint2d& d,
                                            const ZyGeTol& tol) {
  count = 0;
  if (samePoint(a, b, tol)) {
    status = 4;
    return *this;
  }
  // A second line without length is a point to pass through, handled by the three-point form.
  if (samePoint(c, d, tol)) return setWithLinesPoint(a, b, c, tol);
  const ZyGeLine2d l1(a, b), l2(c, d);
  const ZyGePoint2d t = l1.pointOnLine();
  const ZyGeVector2d t1 = l1.direction(), t2 = l2.direction();
  if (l1.isParallelTo(l2, tol)) {
    if (l1.isColinearTo(l2, tol)) {
      status = 4;
      return *this;
    }
    const double w = l1.distanceTo(l2.pointOnLine(), ZyGeContext::gTol);
    ZyGeVector2d m = turnLeft(t1);
    // Turns the normal toward the second line, so the centre lands halfway between the two and the
    // contact at t is kept.
    if (m.dotProduct(l2.pointOnLine() - t) < 0.0) m = -m;
    centers[0] = t + m * (w / 2.0);
    radii[0] = w / 2.0;
    count = 1;
    return *this;
  }
  const double delta = l2.distanceTo(t, ZyGeContext::gTol);
  // If the contact point lies on the second line as well, it is the crossing of both, and no
  // circle of positive radius touches both lines there.
  if (!(delta >= tol.equalPoint())) {
    status = 10;
    return *this;
  }
  // The perpendicular at t runs parallel to the second line, so every centre on it is delta away
  // from that line. The case is split off because the general branch takes the sign of m from
  // m·n2, which is near zero here.
  if (std::fabs(t1.dotProduct(t2)) < 1e-13) {
    centers[0] = t + t2 * delta;
    centers[1] = t - t2 * delta;
    radii[0] = radii[1] = delta;
    count = 2;
    return *this;
  }
  // m points away from the second line in its own normal's sense: moving the
  // centre along -m brings it nearer to l2 at the rate cos θ, so the circle
  // of radius δ/(1 + cos θ) lies toward l2 and δ/(1 - cos θ) away from it.
  // The side is judged by the signed distance of t to l2, which (unlike the
  // direction to any one point of l2) does not depend on where l2's base is.
  const ZyGeVector2d n2 = turnLeft(t2);
  ZyGeVector2d m = turnLeft(t1);
  if (m.dotProduct(n2) * n2.dotProduct(t - l2.pointOnLine()) < 0.0) m = -m;
  const double cosTheta = std::cos(minAngleBetween(l1, l2));
  // With delta = 3 and an angle of 60 degrees the radii are 3/1.5 = 2 and 3/0.5 = 6. The second
  // denominator cannot vanish, as parallel lines returned earlier.
  const double rho1 = delta / (1.0 + cosTheta), rho2 = delta / (1.0 - cosTheta);
  centers[0] = t - m * rho1;
  centers[1] = t + m * rho2;
  radii[0] = rho1;
  radii[1] = rho2;
  count = 2;
  return *this;
}

// ---- ellipse ---------------------------------------------------------------------------

ZyGeCircles& ZyGeCircles::set(const ZyGeEllipArc2d& ellipse, const ZyGePoint2d& p,
                              const ZyGeTol& tol) {
  // The radii are distances from p to the feet of its normals on the ellipse, since a circle about
  // p touches the ellipse where its radius is normal to it. Up to four feet exist.
  count = 0;
  ZyGe::EntityId kind;
  if (ellipse.isDegenerate(kind, tol)) {
    // A degenerate ellipse is reduced to its centre, so the result is the circle about p through
    // that point.
    const ZyGePoint2d o = ellipse.center();
    if (samePoint(p, o, ZyGeContext::gTol)) {
      status = 12;
      return *this;
    }
    centers[0] = p;
    radii[0] = p.distanceTo(o);
    count = 1;
    return *this;
  }
  if (ellipse.isOn(p, tol)) {
    status = 12;
    return *this;
  }
  const double R = ellipse.majorRadius(), r = ellipse.minorRadius();
  const ZyGePoint2d o = ellipse.center();
  const ZyGeVector2d M = ellipse.majorAxis(), N = ellipse.minorAxis();
  const double u = M.dotProduct(p - o), v = N.dotProduct(p - o);
  if (!std::isfinite(u) || !std::isfinite(v) || !std::isfinite(R) || !std::isfinite(r)) {
    status = 13;
    return *this;
  }
  auto footAt = [&](double cosPhi, double sinPhi) {
    return o + M * (R * cosPhi) + N * (r * sinPhi);
  };
  // All solutions share the centre p and differ only in radius, so the centres are filled in
  // advance.
  for (int i = 0; i < 4; ++i) centers[i] = p;

  if (std::fabs(v) < tol.equalPoint()) {
    // On the major axis line: the two vertices, and inside the evolute's
    // cusps (|u| < (R² - r²)/R) the two symmetric feet with
    // cos φ = uR/(R² - r²), where the normal through p leaves the axis.
    radii[0] = std::fabs(u - R);
    radii[1] = std::fabs(u + R);
    count = 2;
    const double c2 = R * R - r * r;
    // For R = 5, r = 3 and u = 1.6, c2 = 16 and cosPhi = 0.5. The vertices give 3.4 and 6.6, the
    // two feet about 2.75 each. Equal radii make c2 zero and skip this step.
    if (c2 > 0.0 && std::fabs(u) < c2 / R) {
      const double cosPhi = u * R / c2;
      const double sinPhi = std::sqrt(std::max(0.0, 1.0 - cosPhi * cosPhi));
      radii[2] = p.distanceTo(footAt(cosPhi, sinPhi));
      radii[3] = p.distanceTo(footAt(cosPhi, -sinPhi));
      count = 4;
    }
    return *this;
  }

  // The feet in the half-angle τ = tan(φ/2): τ⁴ + Aτ³ + Bτ - 1 = 0, solved
  // by Ferrari's method through the depressed quartic z⁴ + pz² + sz + w4.
  const double x = u / R, y = v / R, k = r / R, e = 1.0 - k * k;
  const double A = 2.0 * (e + x) / (k * y), B = 2.0 * (x - e) / (k * y);
  // Substituting τ = z - q removes the cubic term, so each root z found below has q subtracted
  // again.
  const double q = A / 4.0;
  const double pp = -6.0 * q * q, s = B + 8.0 * q * q * q, w4 = -3.0 * q * q * q * q - B * q - 1.0;
  const double c = 4.0 * w4, a = -pp / 3.0;
  // The resolvent cubic y³ - pp·y² - c·y + (pp·c - s²) = 0, shifted by a, becomes Y³ + 3·P3·Y + Q3
  // = 0. The sign of D separates one real root from three.
  const double P3 = -c / 3.0 - a * a, Q3 = (pp * c - s * s) + (2.0 * a * a * a + a * c);
  const double D = 4.0 * P3 * P3 * P3 + Q3 * Q3;
  double roots[3];
  int nRoots = 0;
  if (D >= 0.0) {
    // Adding the magnitudes of Q3 and the root avoids cancellation, and the other cube root
    // follows from the product as P3 / g. The guard on g covers the triple root, where the
    // quotient would be 0/0.
    const double g = std::cbrt((std::fabs(Q3) + std::sqrt(D)) / 2.0);
    roots[nRoots++] = g != 0.0 ? -a + (Q3 > 0.0 ? -1.0 : 1.0) * (g - P3 / g) : -a;
  } else if (D < 0.0) {
    // D < 0 forces P3 below zero, so the square root is real and the cosine form yields three real
    // roots. A NaN in D fails both tests, leaves no root and ends in status 13.
    const double rho = std::sqrt(-P3);
    const double phi = std::acos(std::min(1.0, std::max(-1.0, -Q3 / (2.0 * rho * rho * rho))));
    for (int kk = 0; kk < 3; ++kk)
      roots[nRoots++] = 2.0 * rho * std::cos((phi + 2.0 * kPi * kk) / 3.0) - a;
  }
  double taus[4];
  int nTau = 0;
  // One usable resolvent root already gives all real roots of the quartic. Stopping there also
  // keeps nTau within the four slots of taus and radii.
  for (int i = 0; i < nRoots && nTau == 0; ++i) {
    const double yr = roots[i];
    if (!(yr - pp >= 0.0)) continue;
    const double omega = std::sqrt(yr - pp);
    // ω = 0 leaves s = 0 (the resolvent's root makes the cubic term vanish):
    // a biquadratic in z², solved directly.
    if (omega < 1e-12 * std::max(1.0, std::fabs(pp))) {
      double z2a = 0.0, z2b = 0.0;
      // The roots here are values of z², so negative ones are skipped and the others give a pair
      // ±z.
      if (!quadraticSolve(1.0, pp, w4, z2a, z2b)) continue;
      for (double z2 : {z2a, z2b}) {
        if (z2 < 0.0) continue;
        const double z = std::sqrt(z2);
        taus[nTau++] = -z - q;
        taus[nTau++] = z - q;
      }
      continue;
    }
    // With ω and h the quartic splits into (z² + ωz + yr/2 - h)(z² - ωz + yr/2 + h); D1 and D2 are
    // the discriminants of these factors.
    const double h = s / (2.0 * omega);
    const double D1 = omega * omega - 4.0 * (yr / 2.0 - h);
    const double D2 = omega * omega - 4.0 * (yr / 2.0 + h);
    if (D1 >= 0.0) {
      // The root of larger magnitude is formed first by adding like signs, and its partner comes
      // from the product of the roots. z1 is nonzero because ω is.
      const double z1 = -(omega + std::sqrt(D1)) / 2.0;
      taus[nTau++] = z1 - q;
      taus[nTau++] = (yr / 2.0 - h) / z1 - q;
    }
    if (D2 >= 0.0) {
      const double z3 = (omega + std::sqrt(D2)) / 2.0;
      taus[nTau++] = z3 - q;
      taus[nTau++] = (yr / 2.0 + h) / z3 - q;
    }
  }
  if (nTau == 0) {
    status = 13;
    return *this;
  }
  for (int i = 0; i < nTau; ++i) {
    const double t = taus[i], den = 1.0 + t * t;
    // Turns τ back into cosine and sine without computing φ: τ = 0.5 gives 0.75/1.25 = 0.6 and
    // 1/1.25 = 0.8.
    radii[i] = p.distanceTo(footAt((1.0 - t * t) / den, 2.0 * t / den));
  }
  // Roots enter in pairs, so the count is 2 or 4. A double root appears as two equal radii, and
  // the radii are not sorted.
  count = nTau;
  return *this;
}

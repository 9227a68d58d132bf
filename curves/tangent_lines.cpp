// Lines tangent to two circles, from a point to a circle, and from a point
// to an ellipse.
#include <algorithm>
#include <cmath>

#include "zyge_arc_handles.h"
#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_tangent.h"

// Computes the lines touching two circles, a circle and a point, or an ellipse and a point, and
// holds the result as base points, unit directions and two tangency parameters per line. Each
// constructor zeroes the members and hands over to the matching set, which restarts count, sorts
// the input by tolerance into cases and appends lines through storeThrough or storeTouching. Input
// that has no tangent gets a nonzero status instead. Callers then read lines with getLine, or let
// selectLine pick the one nearest to given points.
const ZyGePoint2d ZyGeLines::NULL_POINT;

namespace {

constexpr double kPi = 3.14159265358979323846;

// p + distance·unit(v turned by angle).
ZyGePoint2d calcExpression(const ZyGePoint2d& p, const ZyGeVector2d& v, double angle,
                           double distance) {
  ZyGeVector2d w = v;
  w.rotateBy(angle);
  return p + w.normal(ZyGeContext::gTol) * distance;
}

}  // namespace

// Status has to start at zero here, because set writes it only for input that it rejects.
#define ZYGE_LINES_ZERO() \
  points{}, directions{}, params1{0, 0, 0, 0}, params2{0, 0, 0, 0}, count(0), status(0)

ZyGeLines::ZyGeLines(const ZyGePoint2d& c1, double r1, const ZyGePoint2d& c2, double r2,
                     const ZyGeTol& tol)
    : ZYGE_LINES_ZERO() {
  set(c1, r1, c2, r2, tol);
}
ZyGeLines::ZyGeLines(const ZyGePoint2d& c, double r, const ZyGePoint2d& p, const ZyGeTol& tol)
    : ZYGE_LINES_ZERO() {
  set(c, r, p, tol);
}
ZyGeLines::ZyGeLines(const ZyGeEllipArc2d& ellipse, const ZyGePoint2d& p, const ZyGeTol& tol)
    : ZYGE_LINES_ZERO() {
  set(ellipse, p, tol);
}

#undef ZYGE_LINES_ZERO

namespace {

// Stores the line from base along unit(to - base) carrying the parameter of
// `to` as its first (or second) tangency parameter.
void storeThrough(ZyGeLines& L, const ZyGePoint2d& base, const ZyGePoint2d& to, bool toFirst) {
  // The slot is count itself and is not range-checked, so set must zero count first and append at
  // most four lines.
  const int i = L.count;
  const ZyGeVector2d e = (to - base).normal(ZyGeContext::gTol);
  L.points[i] = base;
  L.directions[i] = e;
  // Since e is the unit vector of the same difference, t is the distance from base to the tangency
  // point; base itself has parameter 0.
  const double t = (to - base).dotProduct(e);
  L.params1[i] = toFirst ? t : 0.0;
  L.params2[i] = toFirst ? 0.0 : t;
  L.count = i + 1;
}

// For contact at a single point: both parameters are 0, so getLine returns that point as p1 and
// p2.
void storeTouching(ZyGeLines& L, const ZyGePoint2d& at, const ZyGeVector2d& dir) {
  const int i = L.count;
  L.points[i] = at;
  L.directions[i] = dir.normal(ZyGeContext::gTol);
  L.params1[i] = L.params2[i] = 0.0;
  L.count = i + 1;
}

}  // namespace

ZyGeLines& ZyGeLines::set(const ZyGePoint2d& c1, double r1, const ZyGePoint2d& c2, double r2,
                          const ZyGeTol& tol) {
  const double pointTol = tol.equalPoint();
  const ZyGeVector2d v = c2 - c1;
  const double d = v.length();
  count = 0;
  // Radii below the tolerance count as points. The negated comparison sends a NaN radius this way
  // too.
  if (!(r1 >= pointTol)) {
    if (r2 >= pointTol) return set(c2, r2, c1, tol);
    if (!(d >= pointTol)) {
      status = 2;
      return *this;
    }
    storeThrough(*this, c2, c1, true);
    return *this;
  }
  if (!(r2 >= pointTol)) return set(c1, r1, c2, tol);
  // Must precede the concentric test below, which coincident circles would also meet; status 1
  // marks equal circles, 4 concentric circles of different radii.
  if (c1.isEqualTo(c2, tol) && std::fabs(r1 - r2) < pointTol) {
    status = 1;
    return *this;
  }
  if (!(d >= pointTol)) {
    status = 4;
    return *this;
  }
  const double dr = r2 - r1;
  // One circle lies strictly inside the other, so no line touches both.
  if (d < std::fabs(dr) - pointTol) {
    status = 3;
    return *this;
  }
  const ZyGeVector2d vu = v.normal(ZyGeContext::gTol);
  ZyGeVector2d perp = v;
  perp.rotateBy(kPi / 2.0);
  if (d < std::fabs(dr) + pointTol) {
    // Internal contact lies beyond the smaller circle's centre, seen from the larger one's. With
    // c1 = (0, 0), r1 = 1, c2 = (2, 0), r2 = 3 it is (-1, 0).
    const ZyGePoint2d t = r1 >= r2 ? c1 + vu * r1 : c1 - vu * r1;
    storeTouching(*this, t, perp);
    return *this;
  }
  // Outer tangents: the radius difference tilts the common normal by α.
  const double alpha =
      std::fabs(dr) < pointTol ? 0.0 : std::asin(std::max(-1.0, std::min(1.0, dr / d)));
  // With r1 = 1, r2 = 3, d = 4, alpha is 30 degrees and the common normal stands at 120 degrees to
  // v. Both radii are laid off along it with the same sign, which keeps the circles on one side of
  // the line.
  storeThrough(*this, calcExpression(c2, v, alpha + kPi / 2.0, r2),
               calcExpression(c1, v, alpha + kPi / 2.0, r1), true);
  // The mirror image across the centre line: the normal at 60 degrees with negative distances
  // points to -120 degrees.
  storeThrough(*this, calcExpression(c2, v, kPi / 2.0 - alpha, -r2),
               calcExpression(c1, v, kPi / 2.0 - alpha, -r1), true);
  const double sum = r1 + r2;
  // Overlapping circles have only the two outer tangents.
  if (d < sum - pointTol) return *this;
  if (d >= sum + pointTol) {
    const double beta = std::asin(std::min(1.0, sum / d));
    // Opposite signs of r1 and r2 put the circles on different sides of the line, which makes it
    // an inner tangent.
    storeThrough(*this, calcExpression(c2, v, beta + kPi / 2.0, r2),
                 calcExpression(c1, v, beta + kPi / 2.0, -r1), true);
    storeThrough(*this, calcExpression(c2, v, kPi / 2.0 - beta, -r2),
                 calcExpression(c1, v, kPi / 2.0 - beta, r1), true);
    return *this;
  }
  // The circles touch from outside, so both inner tangents merge into this third line.
  storeTouching(*this, c1 + vu * r1, perp);
  return *this;
}

ZyGeLines& ZyGeLines::set(const ZyGePoint2d& c, double r, const ZyGePoint2d& p,
                          const ZyGeTol& tol) {
  const double pointTol = tol.equalPoint();
  const ZyGeVector2d v = c - p;
  const double d = v.length();
  count = 0;
  if (!(r >= pointTol)) {
    if (!(d >= pointTol)) {
      status = 2;
      return *this;
    }
    storeThrough(*this, p, c, true);
    return *this;
  }
  if (!(d >= r - pointTol)) {
    status = 3;
    return *this;
  }
  if (d >= r + pointTol) {
    // The tangent, the radius and the segment from p to c form a right triangle with its right
    // angle at the tangency point. For r = 1, d = 2, alpha is 30 degrees and the tangent length is
    // the square root of 3.
    const double alpha = std::asin(std::min(1.0, r / d));
    storeThrough(*this, p, calcExpression(c, v, alpha + kPi / 2.0, r), true);
    storeThrough(*this, p, calcExpression(c, v, -kPi / 2.0 - alpha, r), true);
    return *this;
  }
  // Within the tolerance of the circle, p serves as the contact point and the line runs
  // perpendicular to the radius.
  ZyGeVector2d dir = (p - c).normal(ZyGeContext::gTol);
  dir.rotateBy(kPi / 2.0);
  storeTouching(*this, p, dir);
  return *this;
}

ZyGeLines& ZyGeLines::set(const ZyGeEllipArc2d& ellipse, const ZyGePoint2d& p, const ZyGeTol& tol) {
  count = 0;
  ZyGe::EntityId kind;
  // A degenerate ellipse is reduced to its centre, whatever kind is reported.
  if (ellipse.isDegenerate(kind, tol)) {
    const ZyGePoint2d o = ellipse.center();
    if (p.isEqualTo(o, tol)) {
      status = 2;
      return *this;
    }
    storeThrough(*this, p, o, true);
    return *this;
  }
  if (ellipse.isInside(p, tol)) {
    status = 3;
    return *this;
  }
  if (ellipse.isOn(p, tol)) {
    const double t = ellipse.paramOf(p, tol);
    ZyArray<ZyGeVector2d> derivs;
    const ZyGePoint2d q = ellipse.evalPoint(t, 1, derivs);
    // The first derivative gives the tangent direction at the evaluated point q, which replaces p
    // as the base.
    storeTouching(*this, q, derivs.length() > 0 ? derivs[0] : ZyGeVector2d());
    return *this;
  }
  const double R = ellipse.majorRadius(), r = ellipse.minorRadius();
  const ZyGePoint2d o = ellipse.center();
  const ZyGeVector2d M = ellipse.majorAxis(), N = ellipse.minorAxis();
  // In the frame where the ellipse is the unit circle the tangency points
  // are at φ ± δ with cos δ = 1/|(x, y)|. A point outside only within
  // rounding may give 1/|(x, y)| a hair above 1: clamped.
  const double x = M.dotProduct(p - o) / R, y = N.dotProduct(p - o) / r;
  const double phi = std::atan2(y, x);
  const double delta = std::acos(std::min(1.0, 1.0 / std::sqrt(x * x + y * y)));
  if (!std::isfinite(phi) || !std::isfinite(delta)) return *this;
  // For R = 2, r = 1 and p at 4 along the major axis, x = 2, phi = 0 and delta = 60 degrees,
  // giving tangency points at (1, 0.866) and (1, -0.866) in the ellipse's axes.
  const ZyGePoint2d t1 = o + M * (R * std::cos(phi + delta)) + N * (r * std::sin(phi + delta));
  const ZyGePoint2d t2 = o + M * (R * std::cos(phi - delta)) + N * (r * std::sin(phi - delta));
  // Unlike in the circle cases, the tangency parameter goes to params2, and params1 = 0 stands for
  // p.
  storeThrough(*this, p, t1, false);
  if (t2.isEqualTo(t1, tol)) return *this;
  storeThrough(*this, p, t2, false);
  return *this;
}

// The index is not checked: i must be at least 0 and below count.
void ZyGeLines::getLine(int i, ZyGePoint2d& point, ZyGeVector2d& direction) const {
  point = points[i];
  direction = directions[i];
}

void ZyGeLines::getLine(int i, ZyGePoint2d& point, ZyGeVector2d& direction, ZyGePoint2d& p1,
                        ZyGePoint2d& p2) const {
  point = points[i];
  direction = directions[i];
  p1 = point + direction * params1[i];
  p2 = point + direction * params2[i];
}

int ZyGeLines::selectLine(const ZyGePoint2d& q1, const ZyGePoint2d& q2) const {
  int best = -1;
  double bestScore = 0.0;
  auto off = [](const ZyGeVector2d& e, const ZyGeVector2d& w) {
    // Directions have unit length, so the cross product's magnitude is the distance from the line:
    // e = (1, 0), w = (3, 2) gives 2.
    return std::fabs(e.x * w.y - e.y * w.x);
  };
  for (int i = 0; i < std::min(count, 4); ++i) {
    double score = off(directions[i], q1 - points[i]);
    // The address is compared, not the coordinates: q2 is skipped only when the caller passes
    // NULL_POINT itself, and a copy of it would be scored as a real point.
    if (&q2 != &NULL_POINT) score += off(directions[i], q2 - points[i]);
    // Strictly less keeps the lowest index on a tie; with no lines stored the result stays -1.
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

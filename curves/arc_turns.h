// Whole-turn arithmetic shared by the elliptical arc's translation units
// (internal, not installed).
//
// The rules are written as "add 2π while below": exact repeated addition
// for an argument a few turns away; one multiple of 2π first for one far
// away (the loop would otherwise run for as many turns, or forever for
// 1e300); every loop capped. NaN compares false and passes through; an
// infinite distance is left alone.
#ifndef ZYGE_CURVES_ARC_TURNS_H
#define ZYGE_CURVES_ARC_TURNS_H

#include <cmath>

#include "zyge_point3d.h"

namespace zyge_arc {

// Full precision: the exported Nm constants carry 12 digits only.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;

constexpr int kDirectTurns = 32;
constexpr int kMaxTurnSteps = 66;

// Adds 2π while v < bound (v <= bound when inclusive).
inline double addTurnsWhileBelow(double v, double bound, bool inclusive = false) {
  const auto below = [&](double x) { return inclusive ? x <= bound : x < bound; };
  if (!below(v)) return v;
  const double gap = bound - v;
  if (!std::isfinite(gap)) return v;
  const double turns = std::floor(gap / kTwoPi);
  if (turns > kDirectTurns) v += (turns - 1.0) * kTwoPi;
  for (int i = 0; i < kMaxTurnSteps && below(v); ++i) v += kTwoPi;
  return v;
}

// Subtracts 2π while v > bound (v >= bound when inclusive).
inline double subtractTurnsWhileAbove(double v, double bound, bool inclusive = false) {
  const auto above = [&](double x) { return inclusive ? x >= bound : x > bound; };
  if (!above(v)) return v;
  const double gap = v - bound;
  if (!std::isfinite(gap)) return v;
  const double turns = std::floor(gap / kTwoPi);
  if (turns > kDirectTurns) v -= (turns - 1.0) * kTwoPi;
  for (int i = 0; i < kMaxTurnSteps && above(v); ++i) v -= kTwoPi;
  return v;
}

// An angle into [0, 2π).
inline double toHalfOpenTurn(double a) {
  return subtractTurnsWhileAbove(addTurnsWhileBelow(a, 0.0), kTwoPi, true);
}

// An angle into [-π, π] (non-finite values pass through).
inline double toSymmetricTurn(double a) {
  return addTurnsWhileBelow(subtractTurnsWhileAbove(a, kPi), -kPi);
}

// The principal semi-axes of the ellipse C + p cos θ + q sin θ given by two
// conjugate semi-diameters p and q: major = p cos θ0 + q sin θ0 and minor =
// q cos θ0 - p sin θ0 with tan 2θ0 = 2 p·q / (|p|² - |q|²), the angle where
// |p cos θ + q sin θ|² = (|p|² + |q|²)/2 + (|p|² - |q|²)/2·cos 2θ + p·q sin 2θ
// is greatest. Then p cos θ + q sin θ = major cos(θ - θ0) + minor sin(θ - θ0),
// so an angle θ of the old pair is the angle θ - θ0 of the new one, and
// major × minor = p × q (same sense). Both are exactly perpendicular up to
// rounding; |major| ≥ |minor|.
inline void principalAxes(const ZyGeVector3d& p, const ZyGeVector3d& q, ZyGeVector3d& major,
                          ZyGeVector3d& minor, double& theta0) {
  const double pq = p.dotProduct(q);
  const double diff = p.dotProduct(p) - q.dotProduct(q);
  // Semi-diameters already orthogonal to rounding (a circle or ellipse
  // under a similarity) keep their directions: θ0 = 0, or a quarter turn
  // when the second is the longer one; an equal pair (a circle) stays.
  const double scale = 1e-12 * (p.dotProduct(p) + q.dotProduct(q));
  if (std::fabs(2.0 * pq) <= scale) {
    theta0 = diff >= -scale ? 0.0 : kHalfPi;
  } else {
    theta0 = 0.5 * std::atan2(2.0 * pq, diff);
  }
  const double c = std::cos(theta0), s = std::sin(theta0);
  major = p * c + q * s;
  minor = q * c - p * s;
}

}  // namespace zyge_arc

#endif

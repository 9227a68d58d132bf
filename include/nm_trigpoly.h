// Trigonometric polynomials of second order:
//   f(t) = c0 cos^2 t + c1 sin t cos t + c2 sin^2 t + c3 cos t + c4 sin t + c5.
//
// The extreme points, projections and intersections of elliptical arcs
// reduce to f(t) = 0. `solve` takes the cheapest exact route by the shape of
// the coefficients: a closed form when there are no second-order terms, a
// double-angle reduction when there are no first-order terms, otherwise the
// half-angle substitution u = tan(t / 2) into a quartic whose roots are
// polished on f. Roots are not reduced to a fixed range.
#ifndef ZYGE_NM_TRIGPOLY_H
#define ZYGE_NM_TRIGPOLY_H

#include "nm_vector.h"
#include "zyge_export.h"

class ZYGE_API NmTrigPoly {
 public:
  NmTrigPoly();  // all zero, tol 1e-12
  // The linear form a cos t + b sin t + c.
  NmTrigPoly(double a, double b, double c, double tol);
  NmTrigPoly(double c0, double c1, double c2, double c3, double c4, double c5, double tol);

  double value(double t) const;
  double operator()(double t) const { return value(t); }
  void value(double t, double& f, double& df) const;
  // d gets the coefficients of f' (its tol is kept).
  void derivative(NmTrigPoly& d) const;

  // Newton refinement of t on f (at most 66 steps); a step across the root
  // is refined inside the bracket it spans. True only when f(t) is at
  // rounding level of its terms; false, t the last iterate, otherwise.
  [[nodiscard]] bool polish(double& t) const;
  // Roots in radians; empty when there is none or when every coefficient
  // vanishes. A root that does not polish to rounding level is left out.
  void solve(NmVector& roots) const;
  // The roots of solve(roots) as their cosines and sines, in the same order.
  void solve(NmVector& cosines, NmVector& sines) const;

  double c0, c1, c2, c3, c4, c5;
  double tol;  // tolerance of the coefficient tests

 private:
  // Sum of the absolute terms at t, and whether f (slope df) at t is at
  // rounding level.
  double termScale(double t) const;
  bool atRoundingLevel(double t, double f, double df) const;
  // Safeguarded Newton on the root between f(neg) < 0 < f(pos).
  bool refineInBracket(double neg, double pos, double& t) const;
};

#endif

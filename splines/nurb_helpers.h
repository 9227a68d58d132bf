// Helpers of the NURBS evaluator and closest-point search. Library-internal:
// not exported.
#ifndef ZYGE_SPLINES_NURB_HELPERS_H
#define ZYGE_SPLINES_NURB_HELPERS_H

#include "zyge_tol.h"

// Squared distance from p to the segment a-b (dim coordinates), t the
// fraction of the nearest position.
double getClosestPointFromLinSegToPoint(int dim, const double* p, const double* a, const double* b,
                                        double& t, const ZyGeTol& tol);
// Not provided: -1.
double getClosestPointsBetweenLinSegs(int dim, double* a0, double* a1, double* b0, double* b1,
                                      double* s, double* t, double tol);

// The largest |q0 + q1 s + q2 s^2| over s in [0, h].
double maxOfPolynomialDeg2(const double* q, double h);

#endif

// The B-spline basis functions of one span, for the interpolation code.
#ifndef ZYGE_SPLINES_NURB_BASIS_H
#define ZYGE_SPLINES_NURB_BASIS_H

namespace zyge_splines {

constexpr int kMaxBasisDegree = 64;

// The p + 1 basis functions of degree p (p <= kMaxBasisDegree) non-zero on span s
// (k[s] <= t < k[s + 1]) at t, by the triangular Cox-de Boor recurrence:
// every term is a convex combination, so the values are non-negative and
// sum to 1. K is anything indexable by int (negative indices included when
// the knots are continued periodically).
template <class K>
void basisFunctions(const K& k, int s, int p, double t, double* n) {
  double left[kMaxBasisDegree + 1], right[kMaxBasisDegree + 1];
  n[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - k[s + 1 - j];
    right[j] = k[s + j] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      const double tmp = den != 0.0 ? n[r] / den : 0.0;
      n[r] = saved + right[r + 1] * tmp;
      saved = left[j - r] * tmp;
    }
    n[j] = saved;
  }
}

}  // namespace zyge_splines

#endif

// Builders of numerical-toolkit test data: vectors and matrices from lists,
// seeded random ones, and the largest entry of a matrix.
#ifndef ZYGE_TESTS_SUPPORT_NM_DATA_H
#define ZYGE_TESTS_SUPPORT_NM_DATA_H

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>

#include "nm_matrix.h"
#include "nm_vector.h"

namespace zyge_test {

inline NmVector vec(std::initializer_list<double> v) {
  NmVector r(static_cast<int>(v.size()));
  int k = 0;
  for (double x : v) r[k++] = x;
  return r;
}

inline NmIntVec ivec(std::initializer_list<int> v) {
  NmIntVec r(static_cast<int>(v.size()));
  int k = 0;
  for (int x : v) r[k++] = x;
  return r;
}

// The entries row by row.
inline NmMatrix fromRows(int rows, int cols, std::initializer_list<double> v) {
  NmMatrix m(rows, cols);
  int k = 0;
  for (double x : v) {
    m(k / cols, k % cols) = x;
    ++k;
  }
  return m;
}

// Entries uniform in [-scale, scale].
inline NmMatrix randomMatrix(std::mt19937& rng, int rows, int cols, double scale = 1.0) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  NmMatrix m(rows, cols);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) m(i, j) = scale * u(rng);
  }
  return m;
}

// Entries uniform in [-1, 1].
inline NmVector randomVector(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  NmVector v(n);
  for (int i = 0; i < n; ++i) v[i] = u(rng);
  return v;
}

inline double maxAbs(const NmMatrix& a) {
  double m = 0.0;
  for (int i = 0; i < a.rowDim(); ++i) {
    for (int j = 0; j < a.colDim(); ++j) m = std::max(m, std::fabs(a(i, j)));
  }
  return m;
}

}  // namespace zyge_test

#endif

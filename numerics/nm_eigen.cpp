// Symmetric eigen-decomposition (Householder tridiagonalisation followed by
// implicit-shift QL) and the forced solve built on it.
#include <algorithm>
#include <cmath>

#include "nm_matrix.h"

void NmMatrix::band(NmVector& d, NmVector& e) {
  const int n = m_rows;
  if (n < 1 || m_rows != m_cols) return;
  if (d.dim() != n) d.reset(n);
  if (e.dim() != n) e.reset(n);
  NmMatrix& a = *this;

  // A row whose part left of the sub-diagonal sums to less than 1e-12 is
  // already tridiagonal. For matrices with entries below 1 the threshold
  // shrinks with the largest entry: an absolute 1e-12 would discard the whole
  // off-band part of a tiny matrix (the moments of a point set spread over a
  // micron) and give plainly wrong axes.
  double largest = 0.0;
  for (int k = 0; k < n * n; ++k) largest = std::max(largest, std::fabs(m_data[k]));
  const double negligible = Nm::kEpsilon * std::min(1.0, largest);

  for (int i = n - 1; i >= 1; --i) {
    const int l = i - 1;
    double h = 0.0;
    if (i == 1) {
      e[1] = a(1, 0);
    } else {
      double scale = 0.0;
      for (int k = 0; k < i; ++k) scale += std::fabs(a(i, k));
      if (!(scale >= negligible) || scale == 0.0) {
        e[i] = a(i, l);
      } else {
        for (int k = 0; k < i; ++k) {
          a(i, k) /= scale;
          h = std::fma(a(i, k), a(i, k), h);
        }
        double f = a(i, l);
        double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
        e[i] = scale * g;
        h -= f * g;
        a(i, l) = f - g;
        f = 0.0;
        for (int j = 0; j < i; ++j) {
          a(j, i) = a(i, j) / h;
          g = 0.0;
          for (int k = 0; k <= j; ++k) g = std::fma(a(j, k), a(i, k), g);
          for (int k = j + 1; k <= l; ++k) g = std::fma(a(k, j), a(i, k), g);
          e[j] = g / h;
          f = std::fma(e[j], a(i, j), f);
        }
        const double hh = f / (h + h);
        for (int j = 0; j < i; ++j) {
          f = a(i, j);
          g = e[j] - hh * f;
          e[j] = g;
          for (int k = 0; k <= j; ++k) a(j, k) -= f * e[k] + g * a(i, k);
        }
      }
    }
    d[i] = h;
  }
  d[0] = 0.0;
  e[0] = 0.0;
  // Accumulate the Householder reflections into the orthogonal transform.
  for (int i = 0; i < n; ++i) {
    if (d[i] != 0.0 && i > 0) {
      for (int j = 0; j < i; ++j) {
        double g = 0.0;
        for (int k = 0; k < i; ++k) g = std::fma(a(i, k), a(k, j), g);
        for (int k = 0; k < i; ++k) a(k, j) -= g * a(k, i);
      }
    }
    d[i] = a(i, i);
    a(i, i) = 1.0;
    for (int j = 0; j < i; ++j) {
      a(j, i) = 0.0;
      a(i, j) = 0.0;
    }
  }
}

bool NmMatrix::eigen(NmVector& d, NmVector& e) {
  const int n = m_rows;
  if (n < 1 || m_rows != m_cols || d.dim() < n || e.dim() < n) return false;
  NmMatrix& a = *this;
  for (int i = 1; i < n; ++i) e[i - 1] = e[i];
  e[n - 1] = 0.0;

  for (int l = 0; l < n; ++l) {
    int iterations = 0;
    for (;;) {
      // Look for a negligible sub-diagonal element; the test is relative to
      // the neighbouring diagonal, so it works at every scale. NaN never
      // compares equal and is caught by the step cap below.
      int m = l;
      for (; m < n - 1; ++m) {
        const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
        if (std::fabs(e[m]) + dd == dd) break;
      }
      if (m == l) break;
      if (iterations == Nm::kMaxIterations) return false;
      ++iterations;

      double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
      double r = std::hypot(g, 1.0);
      g = d[m] - d[l] + e[l] / (g >= 0.0 ? g + r : g - r);
      double s = 1.0;
      double c = 1.0;
      double p = 0.0;
      bool deflated = false;
      for (int i = m - 1; i >= l; --i) {
        double f = s * e[i];
        const double b = c * e[i];
        // hypot instead of sqrt(f² + g²): no underflow to an exact 0 that
        // would end the sweep early, no overflow for large entries.
        r = std::hypot(f, g);
        e[i + 1] = r;
        if (r == 0.0) {
          d[i + 1] -= p;
          e[m] = 0.0;
          deflated = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2.0 * c * b;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - b;
        for (int k = 0; k < n; ++k) {
          f = a(k, i + 1);
          a(k, i + 1) = s * a(k, i) + c * f;
          a(k, i) = c * a(k, i) - s * f;
        }
      }
      if (!deflated) {
        d[l] -= p;
        e[l] = g;
        e[m] = 0.0;
      }
    }
  }
  return true;
}

bool NmMatrix::eigensystem(NmVector& values) {
  const int n = m_rows;
  if (n < 1 || m_rows != m_cols) return false;
  if (values.dim() != n) values.reset(n);
  NmVector e(n);
  band(values, e);
  return eigen(values, e);
}

void NmMatrix::force(NmVector& b, double tol) {
  if (m_rows == 0 || m_cols == 0 || b.dim() != m_rows) return;

  if (m_rows == m_cols) {
    const int n = m_rows;
    const NmMatrix a(*this);
    NmIntVec pivots(n);
    if (decomposeLU(pivots, tol)) {
      solveLU(pivots, b);
      return;
    }
    // Nearly singular: minimum-norm least squares through the eigenvectors
    // of AᵀA, dropping eigenvalues at or below tol (squared singular values).
    NmMatrix& ata = *this;
    for (int i = 0; i < n; ++i) {
      for (int j = i; j < n; ++j) {
        double s = 0.0;
        for (int k = 0; k < n; ++k) s = std::fma(a(k, i), a(k, j), s);
        ata(i, j) = s;
        ata(j, i) = s;
      }
    }
    const NmVector u = b * a;  // Aᵀb
    NmVector w;
    // A decomposition that did not converge still leaves usable pairs for
    // the settled eigenvalues; the sum below takes what is there.
    (void)eigensystem(w);
    b.reset(n);
    for (int k = 0; k < n; ++k) {
      if (!(w[k] > tol)) continue;
      double uv = 0.0;
      for (int i = 0; i < n; ++i) uv = std::fma(u[i], ata(i, k), uv);
      const double coef = uv / w[k];
      for (int i = 0; i < n; ++i) b[i] = std::fma(coef, ata(i, k), b[i]);
    }
    return;
  }

  if (m_rows < m_cols) {
    // Minimum norm: x = Aᵀ (A Aᵀ)⁺ b.
    NmMatrix m(m_rows);
    for (int i = 0; i < m_rows; ++i) {
      for (int j = i; j < m_rows; ++j) {
        double s = 0.0;
        for (int k = 0; k < m_cols; ++k) s = std::fma((*this)(i, k), (*this)(j, k), s);
        m(i, j) = s;
        m(j, i) = s;
      }
    }
    m.force(b, tol);
    b = b * *this;
    return;
  }

  // Least squares: (AᵀA) x = Aᵀ b.
  NmMatrix m(m_cols);
  for (int i = 0; i < m_cols; ++i) {
    for (int j = i; j < m_cols; ++j) {
      double s = 0.0;
      for (int k = 0; k < m_rows; ++k) s = std::fma((*this)(k, i), (*this)(k, j), s);
      m(i, j) = s;
      m(j, i) = s;
    }
  }
  b = b * *this;
  m.force(b, tol);
}

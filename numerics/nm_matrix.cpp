/*
 * Implements a dense matrix of doubles in one owned heap block, with shape changes, arithmetic and
 * several direct solvers. The solvers come in pairs: a decomposition overwrites the matrix with
 * its factors and fills a pivot record, and the matching solve replays those row swaps on a
 * right-hand side. The pairs must not be mixed, because two of them store a unit upper factor and
 * the third a unit lower one. The inverses factor a copy and so keep the matrix when they fail,
 * whereas the determinant and the square case of the general solve leave factors behind.
 */
#include "nm_matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Negative sizes become 0, which keeps the element count used for allocation and filling from
// going negative.
inline int clampDim(int n) { return n < 0 ? 0 : n; }

// A pivot record usable for an order-n solve: long enough and every entry a
// row index. Decompositions that failed leave -1 entries, which must never be
// used as indices.
bool pivotsValid(const NmIntVec& pivots, int n) {
  if (pivots.dim() < n) return false;
  for (int i = 0; i < n; ++i) {
    if (pivots[i] < 0 || pivots[i] >= n) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and shape

NmMatrix::NmMatrix() : m_rows(0), m_cols(0), m_data(nullptr) {}

NmMatrix::NmMatrix(int n) : NmMatrix() { reset(n, n); }

// The type of the second argument picks the constructor: (3, 1) makes a 3 x 1 zero matrix, (3,
// 1.0) the identity of order 3.
NmMatrix::NmMatrix(int rows, int cols) : NmMatrix() { reset(rows, cols); }

NmMatrix::NmMatrix(int n, double d) : NmMatrix() {
  reset(n, n);
  setDiagonal(d);
}

NmMatrix::NmMatrix(const NmVector& diag) : NmMatrix() {
  reset(diag.dim(), diag.dim());
  *this = diag;
}

NmMatrix::NmMatrix(const NmMatrix& other) : NmMatrix() { *this = other; }

NmMatrix::~NmMatrix() { delete[] m_data; }

// Zeroes the contents in every case, and reuses the block when the shape is unchanged. A shape
// with a zero side holds a null pointer, which the loops tolerate because their element count is
// then 0.
NmMatrix& NmMatrix::reset(int rows, int cols) {
  rows = clampDim(rows);
  cols = clampDim(cols);
  if (rows == m_rows && cols == m_cols) {
    std::fill(m_data, m_data + rows * cols, 0.0);
    return *this;
  }
  delete[] m_data;
  m_data = nullptr;
  m_rows = rows;
  m_cols = cols;
  if (rows >= 1 && cols >= 1) m_data = new double[rows * cols]();
  return *this;
}

NmMatrix& NmMatrix::reset(int n) { return reset(n, n); }

NmMatrix& NmMatrix::setDiagonal(double d) {
  std::fill(m_data, m_data + m_rows * m_cols, 0.0);
  const int n = std::min(m_rows, m_cols);
  for (int i = 0; i < n; ++i) (*this)(i, i) = d;
  return *this;
}

// Builds a plane rotation: the identity except for c on the diagonal at i and j, -s at (i, j) and
// s at (j, i). A non-square matrix or an index out of range leaves the contents as they were.
NmMatrix& NmMatrix::reset(int i, int j, double c, double s) {
  if (m_rows != m_cols || i < 0 || j < 0 || i >= m_rows || j >= m_rows) return *this;
  setDiagonal(1.0);
  (*this)(i, i) = c;
  (*this)(j, j) = c;
  (*this)(i, j) = -s;
  (*this)(j, i) = s;
  return *this;
}

// Takes over the other matrix's shape, reallocating only when it differs. The self test comes
// first because the copy must not run from a block onto itself.
NmMatrix& NmMatrix::operator=(const NmMatrix& other) {
  if (&other == this) return *this;
  if (other.m_rows != m_rows || other.m_cols != m_cols) {
    delete[] m_data;
    m_data = nullptr;
    m_rows = other.m_rows;
    m_cols = other.m_cols;
    if (m_rows >= 1 && m_cols >= 1) m_data = new double[m_rows * m_cols];
  }
  std::copy(other.m_data, other.m_data + m_rows * m_cols, m_data);
  return *this;
}

// Fills every entry, unlike the (n, d) constructor, which sets only the diagonal.
NmMatrix& NmMatrix::operator=(double d) {
  std::fill(m_data, m_data + m_rows * m_cols, d);
  return *this;
}

// Keeps the current shape, so surplus vector entries are dropped and uncovered diagonal places
// become 0.
NmMatrix& NmMatrix::operator=(const NmVector& diag) {
  std::fill(m_data, m_data + m_rows * m_cols, 0.0);
  const int n = std::min({m_rows, m_cols, diag.dim()});
  for (int i = 0; i < n; ++i) (*this)(i, i) = diag[i];
  return *this;
}

NmVector NmMatrix::row(int i) const {
  NmVector v(m_cols);
  if (i < 0 || i >= m_rows) return v;
  for (int j = 0; j < m_cols; ++j) v[j] = (*this)(i, j);
  return v;
}

void NmMatrix::setRow(int i, const NmVector& v) {
  if (i < 0 || i >= m_rows || v.dim() != m_cols) return;
  for (int j = 0; j < m_cols; ++j) (*this)(i, j) = v[j];
}

NmVector NmMatrix::column(int j) const {
  NmVector v(m_rows);
  if (j < 0 || j >= m_cols) return v;
  for (int i = 0; i < m_rows; ++i) v[i] = (*this)(i, j);
  return v;
}

void NmMatrix::setColumn(int j, const NmVector& v) {
  if (j < 0 || j >= m_cols || v.dim() != m_rows) return;
  for (int i = 0; i < m_rows; ++i) (*this)(i, j) = v[i];
}

NmVector NmMatrix::diagonal() const {
  const int n = std::min(m_rows, m_cols);
  NmVector v(n);
  for (int i = 0; i < n; ++i) v[i] = (*this)(i, i);
  return v;
}

NmMatrix transpose(const NmMatrix& m) {
  NmMatrix t(m.colDim(), m.rowDim());
  for (int i = 0; i < m.rowDim(); ++i) {
    for (int j = 0; j < m.colDim(); ++j) t(j, i) = m(i, j);
  }
  return t;
}

NmMatrix& NmMatrix::transpose() {
  if (m_rows == m_cols) {
    for (int i = 0; i < m_rows; ++i) {
      // Starting at i + 1 visits each pair once; a full sweep would swap every pair back.
      for (int j = i + 1; j < m_cols; ++j) std::swap((*this)(i, j), (*this)(j, i));
    }
    return *this;
  }
  *this = ::transpose(*this);
  return *this;
}

// Does not check its indices; callers must pass valid rows.
void NmMatrix::swapRows(int a, int b) {
  for (int k = 0; k < m_cols; ++k) std::swap((*this)(a, k), (*this)(b, k));
}

// ---------------------------------------------------------------------------
// Arithmetic

NmMatrix& NmMatrix::operator+=(const NmMatrix& other) {
  // Only the overlapping top-left block takes part; entries outside it keep their value and the
  // shape never changes.
  const int r = std::min(m_rows, other.m_rows);
  const int c = std::min(m_cols, other.m_cols);
  for (int i = 0; i < r; ++i) {
    for (int j = 0; j < c; ++j) (*this)(i, j) += other(i, j);
  }
  return *this;
}

NmMatrix& NmMatrix::operator-=(const NmMatrix& other) {
  const int r = std::min(m_rows, other.m_rows);
  const int c = std::min(m_cols, other.m_cols);
  for (int i = 0; i < r; ++i) {
    for (int j = 0; j < c; ++j) (*this)(i, j) -= other(i, j);
  }
  return *this;
}

NmMatrix& NmMatrix::operator*=(double s) {
  for (int k = 0; k < m_rows * m_cols; ++k) m_data[k] *= s;
  return *this;
}

NmMatrix& NmMatrix::operator/=(double s) {
  for (int k = 0; k < m_rows * m_cols; ++k) m_data[k] /= s;
  return *this;
}

NmMatrix NmMatrix::operator+(const NmMatrix& other) const {
  NmMatrix r(*this);
  r += other;
  return r;
}

NmMatrix NmMatrix::operator-(const NmMatrix& other) const {
  NmMatrix r(*this);
  r -= other;
  return r;
}

NmMatrix operator*(double s, const NmMatrix& m) {
  NmMatrix r(m);
  r *= s;
  return r;
}

NmVector NmMatrix::operator*(const NmVector& v) const {
  NmVector r(m_rows);
  // With mismatched sizes the sum runs over the shared length, as if the shorter side were padded
  // with zeros.
  const int n = std::min(m_cols, v.dim());
  for (int i = 0; i < m_rows; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s = std::fma((*this)(i, j), v[j], s);
    r[i] = s;
  }
  return r;
}

NmVector operator*(const NmVector& v, const NmMatrix& m) {
  NmVector r(m.colDim());
  const int n = std::min(m.rowDim(), v.dim());
  for (int j = 0; j < m.colDim(); ++j) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s = std::fma(v[i], m(i, j), s);
    r[j] = s;
  }
  return r;
}

NmMatrix NmMatrix::operator*(const NmMatrix& other) const {
  NmMatrix r(m_rows, other.m_cols);
  const int n = std::min(m_cols, other.m_rows);
  for (int i = 0; i < m_rows; ++i) {
    for (int j = 0; j < other.m_cols; ++j) {
      double s = 0.0;
      for (int k = 0; k < n; ++k) s = std::fma((*this)(i, k), other(k, j), s);
      r(i, j) = s;
    }
  }
  return r;
}

// The product is formed in a temporary, so m *= m works, and the column count becomes that of the
// other matrix.
NmMatrix& NmMatrix::operator*=(const NmMatrix& other) {
  *this = *this * other;
  return *this;
}

// ---------------------------------------------------------------------------
// Crout LU (unit upper factor)

bool NmMatrix::LUdecompose(NmIntVec& pivots) {
  if (m_rows != m_cols) return false;
  const int n = m_rows;
  if (n < 1) return true;
  // Reject a zero row before touching anything.
  for (int i = 0; i < n; ++i) {
    double big = Nm::kEpsilon;
    bool nonZero = false;
    for (int j = 0; j < n; ++j) {
      if (std::fabs((*this)(i, j)) > big) {
        big = std::fabs((*this)(i, j));
        nonZero = true;
      }
    }
    if (!nonZero) return false;
  }
  if (pivots.dim() < n) pivots.reset(n);
  for (int j = 0; j < n; ++j) {
    // Entries above the diagonal are divided by the pivot of their row, which gives the unit upper
    // factor. The lower factor keeps its diagonal, and the solve divides by it.
    for (int i = 0; i < j; ++i) {
      double s = 0.0;
      for (int k = 0; k < i; ++k) s = std::fma((*this)(i, k), (*this)(k, j), s);
      (*this)(i, j) = ((*this)(i, j) - s) / (*this)(i, i);
    }
    double big = 0.0;
    int imax = j;
    for (int i = j; i < n; ++i) {
      double s = 0.0;
      for (int k = 0; k < j; ++k) s = std::fma((*this)(i, k), (*this)(k, j), s);
      (*this)(i, j) -= s;
      if (std::fabs((*this)(i, j)) > big) {
        big = std::fabs((*this)(i, j));
        imax = i;
      }
    }
    pivots[j] = imax;
    if (imax != j) swapRows(j, imax);
  }
  return true;
}

void NmMatrix::solveAfterLUdecompose(NmVector& b, const NmIntVec& pivots) const {
  const int n = m_rows;
  if (n < 1 || m_rows != m_cols || b.dim() < n || !pivotsValid(pivots, n)) return;
  // Index of the first non-zero right-hand entry. Until it is met the sums would only add zeros,
  // so they are skipped, which pays off for unit vectors.
  int first = -1;
  for (int i = 0; i < n; ++i) {
    const int p = pivots[i];
    double s = b[p];
    b[p] = b[i];
    if (first >= 0) {
      double sum = 0.0;
      for (int k = first; k < i; ++k) sum = std::fma((*this)(i, k), b[k], sum);
      s -= sum;
    } else if (s != 0.0) {
      first = i;
    }
    b[i] = s / (*this)(i, i);
  }
  for (int i = n - 2; i >= 0; --i) {
    double sum = 0.0;
    for (int k = i + 1; k < n; ++k) sum = std::fma((*this)(i, k), b[k], sum);
    b[i] -= sum;
  }
}

// Works column by column, moving the largest remaining entry onto the diagonal. For rows (0, 2)
// and (4, 6) the first column swaps the rows, so pivots[0] = 1; then 6 / 4 = 1.5 goes above the
// diagonal and 2 remains as the second pivot. On failure the matrix is left partly factored.
bool NmMatrix::decomposeLU(NmIntVec& pivots, double tol) {
  if (m_rows == 0 || m_rows != m_cols) return false;
  const int n = m_rows;
  pivots.reset(n);
  // Marks all pivots unusable first, so that after an early return the solve refuses the record
  // instead of indexing with it.
  pivots = -1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < j; ++i) {
      double s = 0.0;
      for (int k = 0; k < i; ++k) s = std::fma((*this)(i, k), (*this)(k, j), s);
      (*this)(i, j) = ((*this)(i, j) - s) / (*this)(i, i);
    }
    double big = 0.0;
    int imax = j;
    for (int i = j; i < n; ++i) {
      double s = 0.0;
      for (int k = 0; k < j; ++k) s = std::fma((*this)(i, k), (*this)(k, j), s);
      (*this)(i, j) -= s;
      if (std::fabs((*this)(i, j)) > big) {
        big = std::fabs((*this)(i, j));
        imax = i;
      }
    }
    if (!(big >= tol)) return false;  // also rejects a NaN threshold
    pivots[j] = imax;
    if (imax != j) swapRows(j, imax);
  }
  return true;
}

// Applies each recorded swap just before that row is eliminated. With the factors of (0, 2), (4,
// 6) and b = (2, 10), the swap gives (10, 2), the forward pass (2.5, 1) and the back pass 2.5 -
// 1.5 * 1 = 1, so x = (1, 1).
void NmMatrix::solveLU(const NmIntVec& pivots, NmVector& b) const {
  const int n = m_rows;
  if (n < 1 || m_rows != m_cols || b.dim() < n || !pivotsValid(pivots, n)) return;
  for (int i = 0; i < n; ++i) {
    const int p = pivots[i];
    double s = b[p];
    b[p] = b[i];
    double sum = 0.0;
    for (int k = 0; k < i; ++k) sum = std::fma((*this)(i, k), b[k], sum);
    b[i] = (s - sum) / (*this)(i, i);
  }
  for (int i = n - 2; i >= 0; --i) {
    double sum = 0.0;
    for (int k = i + 1; k < n; ++k) sum = std::fma((*this)(i, k), b[k], sum);
    b[i] -= sum;
  }
}

// Replaces b by the solution, whose length is the column count, so b changes size when the matrix
// is not square. A square matrix is overwritten by its factors; the other two cases solve a
// separate product matrix and leave this one intact.
bool NmMatrix::solve(NmVector& b, double tol) {
  if (m_rows == 0 || m_cols == 0 || b.dim() != m_rows) return false;
  if (m_rows == m_cols) {
    NmIntVec pivots(m_rows, -1);
    if (!decomposeLU(pivots, tol)) return false;
    solveLU(pivots, b);
    return true;
  }
  if (m_rows < m_cols) {
    // Minimum norm: x = Aᵀ (A Aᵀ)⁻¹ b.
    NmMatrix m(m_rows);
    for (int i = 0; i < m_rows; ++i) {
      for (int j = 0; j <= i; ++j) {
        double s = 0.0;
        for (int k = 0; k < m_cols; ++k) s = std::fma((*this)(i, k), (*this)(j, k), s);
        m(i, j) = s;
        m(j, i) = s;
      }
    }
    NmVector y(b);
    // The tolerance now meets products of entries: a single row (1e-6, 0) gives the pivot 1e-12,
    // which a tol of 1e-10 rejects.
    if (!m.solve(y, tol)) return false;
    b = y * *this;
    return true;
  }
  // Least squares by the normal equations: (AᵀA) x = Aᵀ b.
  NmMatrix m(m_cols);
  for (int i = 0; i < m_cols; ++i) {
    for (int j = 0; j <= i; ++j) {
      double s = 0.0;
      for (int k = 0; k < m_rows; ++k) s = std::fma((*this)(k, i), (*this)(k, j), s);
      m(i, j) = s;
      m(j, i) = s;
    }
  }
  NmVector c = b * *this;
  if (!m.solve(c, tol)) return false;
  b = c;
  return true;
}

// ---------------------------------------------------------------------------
// Row-scaled Doolittle LU (unit lower factor), used for the 4 x 4 inverse of
// the 3D transformation matrix. Written for any order; order 4 is the case
// the library relies on.

bool NmMatrix::decomposeLUScaling(NmIntVec& pivots, double& parity, double tol) {
  // Compares pivot candidates relative to the largest entry of their row. For rows (1, 1000) and
  // (1, 1) the weights are 0.001 and 1, so the second row is chosen although both entries are 1.
  if (m_rows == 0 || m_rows != m_cols) return false;
  const int n = m_rows;
  pivots.reset(n);
  pivots = -1;
  parity = 1.0;
  NmVector scale(n);  // inline for the 4 x 4 case
  for (int i = 0; i < n; ++i) {
    double big = 0.0;
    for (int j = 0; j < n; ++j) big = std::max(big, std::fabs((*this)(i, j)));
    if (!(big >= tol)) return false;
    scale[i] = 1.0 / big;
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < j; ++i) {
      double s = 0.0;
      for (int k = 0; k < i; ++k) s = std::fma((*this)(i, k), (*this)(k, j), s);
      (*this)(i, j) -= s;
    }
    double big = 0.0;
    int imax = j;
    for (int i = j; i < n; ++i) {
      double s = 0.0;
      for (int k = 0; k < j; ++k) s = std::fma((*this)(i, k), (*this)(k, j), s);
      (*this)(i, j) -= s;
      const double w = scale[i] * std::fabs((*this)(i, j));
      if (w >= big) {  // the last of equal weights wins
        big = w;
        imax = i;
      }
    }
    if (imax != j) {
      swapRows(j, imax);
      parity = -parity;
      // The row formerly at j now sits at imax and needs its own scale there. Slot j is not read
      // again, so it is not updated.
      scale[imax] = scale[j];
    }
    pivots[j] = imax;
    if (!(std::fabs((*this)(j, j)) >= tol)) return false;
    // Dividing the entries below the pivot makes the lower factor unit, so its diagonal is not
    // stored.
    if (j != n - 1) {
      const double inv = 1.0 / (*this)(j, j);
      for (int i = j + 1; i < n; ++i) (*this)(i, j) *= inv;
    }
  }
  return true;
}

void NmMatrix::solveLUs(const NmIntVec& pivots, NmVector& b) const {
  const int n = m_rows;
  if (n < 1 || m_rows != m_cols || b.dim() < n || !pivotsValid(pivots, n)) return;
  int first = -1;
  for (int i = 0; i < n; ++i) {
    const int p = pivots[i];
    double s = b[p];
    b[p] = b[i];
    if (first >= 0) {
      double sum = 0.0;
      for (int k = first; k < i; ++k) sum = std::fma((*this)(i, k), b[k], sum);
      s -= sum;
    } else if (s != 0.0) {
      first = i;
    }
    // No division here, since the lower factor has ones on its diagonal; the pivots are divided
    // out in the back pass.
    b[i] = s;
  }
  for (int i = n - 1; i >= 0; --i) {
    double sum = 0.0;
    for (int k = i + 1; k < n; ++k) sum = std::fma((*this)(i, k), b[k], sum);
    b[i] = (b[i] - sum) / (*this)(i, i);
  }
}

// Solves for one unit vector per column and writes the results here while the factors stay in the
// copy. When ok comes back false the matrix is unchanged.
NmMatrix& NmMatrix::invertLUs(double tol, bool& ok) {
  ok = false;
  if (m_rows == 0 || m_rows != m_cols) return *this;
  const int n = m_rows;
  NmMatrix work(*this);
  NmIntVec pivots(n);
  NmVector unit(m_cols);
  if (isUpperTriangular()) {
    // Back substitution alone inverts a triangular matrix, but only when no
    // diagonal entry is (nearly) zero: a singular triangle such as the
    // projection diag(1, 1, 0, 1) must be rejected, not turned into infs.
    for (int i = 0; i < n; ++i) {
      if (!(std::fabs((*this)(i, i)) >= tol)) return *this;
    }
    // With no swaps and zeros below the diagonal, the untouched copy already has the layout
    // solveLUs expects.
    for (int i = 0; i < n; ++i) pivots[i] = i;
    ok = true;
  } else {
    double parity = 1.0;
    ok = work.decomposeLUScaling(pivots, parity, tol);
  }
  if (!ok) return *this;
  for (int j = 0; j < n; ++j) {
    unit[j] = 1.0;
    work.solveLUs(pivots, unit);
    for (int i = 0; i < n; ++i) (*this)(i, j) = unit[i];
    // The solve left a result column in the vector, so it is cleared before the next 1 is set.
    unit = 0.0;
  }
  return *this;
}

// Gives no sign of failure: a singular or non-square matrix simply stays as it is. Callers that
// must know use invertLUs and its flag.
NmMatrix& NmMatrix::invert(double tol) {
  if (m_rows == 0 || m_rows != m_cols) return *this;
  const int n = m_rows;
  NmMatrix work(*this);
  NmIntVec pivots(n, -1);
  if (!work.decomposeLU(pivots, tol)) return *this;
  NmVector unit(n);
  for (int j = 0; j < n; ++j) {
    unit = 0.0;
    unit[j] = 1.0;
    work.solveLU(pivots, unit);
    for (int i = 0; i < n; ++i) (*this)(i, j) = unit[i];
  }
  return *this;
}

// Destroys the contents, which end up as LU factors. Returns 0 for a non-square, empty or
// numerically singular matrix. For rows (0, 2) and (4, 6) the pivots 4 and 2 multiply to 8, and
// the one swap turns that into -8.
double NmMatrix::determinant(double tol) {
  if (m_rows != m_cols) return 0.0;
  NmIntVec pivots;
  if (!decomposeLU(pivots, tol)) return 0.0;
  double d = 1.0;
  for (int i = 0; i < m_rows; ++i) {
    d *= (*this)(i, i);
    if (pivots[i] > i) d = -d;
  }
  return d;
}

// Cholesky solve on the leading block whose order is the length of b. Returns 0 on success, -1
// when the matrix is too small, or the 1-based index of the first pivot not above tol, with b
// untouched in both failures. For rows (4, 2) and (2, 5) the factor is 2, 1, 2, and b = (6, 7)
// becomes (3, 2), then (1, 1).
int NmMatrix::symmetricLU(NmVector& b, double tol) {
  const int n = b.dim();
  if (n < 1) return 0;
  if (m_rows < n || m_cols < n) return -1;
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < n; ++j) {
      double sum = 0.0;
      for (int k = 0; k < i; ++k) sum = std::fma((*this)(j, k), (*this)(i, k), sum);
      // Reads the upper triangle only and writes the factor to the diagonal and below, so the
      // input's lower entries are ignored and its strict upper part survives.
      const double s = (*this)(i, j) - sum;
      if (j == i) {
        if (!(s > tol)) return i + 1;
        (*this)(i, i) = std::sqrt(s);
      } else {
        (*this)(j, i) = s / (*this)(i, i);
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int k = 0; k < i; ++k) sum = std::fma((*this)(i, k), b[k], sum);
    b[i] = (b[i] - sum) / (*this)(i, i);
  }
  for (int i = n - 1; i >= 0; --i) {
    double sum = 0.0;
    // Reads the lower factor with swapped indices, which makes this the solve with its transpose.
    for (int k = i + 1; k < n; ++k) sum = std::fma((*this)(k, i), b[k], sum);
    b[i] = (b[i] - sum) / (*this)(i, i);
  }
  return 0;
}

bool NmMatrix::isUpperTriangular() const {
  if (m_rows < 2) return true;
  for (int i = 1; i < m_rows; ++i) {
    // The bound keeps the scan inside a matrix with more rows than columns.
    const int c = std::min(i, m_cols);
    for (int j = 0; j < c; ++j) {
      // The test is exact, with no tolerance; a NaN below the diagonal also counts as non-zero.
      if ((*this)(i, j) != 0.0) return false;
    }
  }
  return true;
}

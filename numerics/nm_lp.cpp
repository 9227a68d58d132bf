// Linear-programming kernel: exchange steps on a tableau whose rows are
// y_i = b_i - sum_j A(i, j) x_j with every column variable held at 0, so the
// current value of row variable i is b_i. Feasibility is decided by moving
// sign-restricted row variables with negative values into the columns.
#include <cmath>
#include <utility>

#include "nm_matrix.h"

namespace {

// A row of this kind must come out as zero. Once exequal has swapped it into a column, the column
// carries kind 0, which entersBasis refuses, so the searches below pass it over and the variable
// stays at 0.
constexpr int kEquality = 0;
constexpr int kDropped = 2;

// Says whether a variable may leave 0 when it stands in a column. The shorter feasible applies the
// same test to rows, to find those whose b may not drop below -tol. Kinds 0 and 2 both fail it.
inline bool entersBasis(int kind) { return kind == 1 || kind == 3; }

bool anyNaN(const double* p, int n) {
  for (int i = 0; i < n; ++i) {
    if (std::isnan(p[i])) return true;
  }
  return false;
}

bool anyNaN(const NmVector& v, int n) { return anyNaN(v.data(), n); }

}  // namespace

// Vectors longer than the tableau are accepted and their surplus entries ignored; shorter ones are
// refused before anything is indexed.
bool NmMatrix::tableauOk(const NmVector& b, const NmIntVec& rowKind,
                         const NmIntVec& colKind) const {
  return b.dim() >= m_rows && rowKind.dim() >= m_rows && colKind.dim() >= m_cols;
}

// Solves row r for x_s and substitutes the result into the other rows, so y_r and x_s trade places
// along with their kinds. Take y_0 = -4 + 2x and y_1 = 10 - 3x, stored as b = (-4, 10) and A =
// (-2, 3). Exchanging row 0 with the column gives b = (2, 4) and A = (-0.5, 1.5): x = 2 + 0.5 y_0
// and y_1 = 4 - 1.5 y_0.
void NmMatrix::pivot(NmVector& b, NmIntVec& rowKind, NmIntVec& colKind, int r, int s,
                     double /*tol*/) {
  if (r < 0 || s < 0 || r >= m_rows || s >= m_cols || !tableauOk(b, rowKind, colKind)) return;
  NmMatrix& a = *this;
  const double p = a(r, s);
  if (p == 0.0) return;  // no exchange through a zero coefficient
  std::swap(rowKind[r], colKind[s]);
  a(r, s) = 1.0 / p;
  // Row r and the rest of column s must still hold their old values here, so both are rescaled
  // only after this loop.
  for (int i = 0; i < m_rows; ++i) {
    if (i == r) continue;
    for (int j = 0; j < m_cols; ++j) {
      if (j != s) a(i, j) -= a(i, s) * a(r, j) / p;
    }
  }
  for (int i = 0; i < m_rows; ++i) {
    if (i == r) continue;
    a(i, s) = -a(i, s) / p;
    // Uses the new a(i, s) with the undivided b[r]; dividing b[r] before this loop would apply 1/p
    // twice.
    b[i] += a(i, s) * b[r];
  }
  b[r] /= p;
  for (int j = 0; j < m_cols; ++j) {
    if (j != s) a(r, j) /= p;
  }
}

// Turns each equality row into a column through its largest usable coefficient, which keeps the
// division by p well conditioned. A false return can come after several exchanges, so the tableau
// and b may already have changed.
bool NmMatrix::exequal(NmVector& b, NmIntVec& rowKind, NmIntVec& colKind, double tol) {
  if (!tableauOk(b, rowKind, colKind)) return false;
  for (int i = 0; i < m_rows; ++i) {
    if (rowKind[i] != kEquality) continue;
    double big = 0.0;
    int col = -1;
    for (int j = 0; j < m_cols; ++j) {
      if (entersBasis(colKind[j]) && std::fabs((*this)(i, j)) > big) {
        big = std::fabs((*this)(i, j));
        col = j;
      }
    }
    // Written as a negated >= so that a NaN tol counts as no usable column.
    if (col < 0 || !(big >= tol)) {
      if (std::fabs(b[i]) < tol) {
        rowKind[i] = kDropped;  // redundant: 0 = 0 within tol
      } else {
        return false;  // 0 = b_i cannot hold
      }
    } else {
      pivot(b, rowKind, colKind, i, col, tol);
    }
  }
  return true;
}

// Each pass takes the most negative restricted row and the column with the most negative
// coefficient in it. Since y_r = b_r - A(r, s) x_s, raising x_s from 0 lifts y_r, and the exchange
// leaves x_s at b_r / A(r, s), which is positive.
bool NmMatrix::feasible(NmVector& b, NmIntVec& rowKind, NmIntVec& colKind, double tol) {
  if (std::isnan(tol) || !tableauOk(b, rowKind, colKind)) return false;
  // A NaN coefficient would make every comparison below fail and the search
  // report a feasible point that does not exist.
  if (anyNaN(m_data, m_rows * m_cols) || anyNaN(b, m_rows)) return false;
  if (!exequal(b, rowKind, colKind, tol)) return false;
  if (m_rows * m_cols * 2 < 1) return false;
  // Exchanges can cycle without end, so the count is capped; running out is reported as not
  // feasible.
  const int passes = 2 * m_rows * m_cols;
  for (int pass = 0; pass < passes; ++pass) {
    double smallest = 1.0;
    int r = -1;
    for (int i = 0; i < m_rows; ++i) {
      if (entersBasis(rowKind[i]) && b[i] < smallest) {
        smallest = b[i];
        r = i;
      }
    }
    if (r < 0 || smallest > -tol) return true;  // every restricted variable >= 0
    double least = 1.0;
    int s = -1;
    for (int j = 0; j < m_cols; ++j) {
      if (entersBasis(colKind[j]) && (*this)(r, j) < least) {
        least = (*this)(r, j);
        s = j;
      }
    }
    if (s < 0 || least > -tol) return false;  // nothing can raise y_r
    pivot(b, rowKind, colKind, r, s, tol);
  }
  return false;
}

// ---------------------------------------------------------------------------
// Objective-carrying variant

namespace {

bool labelsOk(int rows, int cols, const NmIntVec& rowLabel, const NmVector& c,
              const NmIntVec& colLabel) {
  return rowLabel.dim() >= rows && c.dim() >= cols && colLabel.dim() >= cols;
}

}  // namespace

// Carries the objective z - sum_j c_j x_j through the exchange, with z its value while all columns
// are 0. Labels travel with the variables, so the caller can still tell which one ended up in
// which row or column.
void NmMatrix::pivot(NmVector& b, NmIntVec& rowKind, NmIntVec& rowLabel, NmVector& c,
                     NmIntVec& colKind, NmIntVec& colLabel, double& z, int r, int s, double tol) {
  if (r < 0 || s < 0 || r >= m_rows || s >= m_cols || !tableauOk(b, rowKind, colKind) ||
      !labelsOk(m_rows, m_cols, rowLabel, c, colLabel)) {
    return;
  }
  // Saved now because the inner pivot overwrites this cell with 1/p, while c[s] below needs the
  // original.
  const double p = (*this)(r, s);
  if (p == 0.0) return;
  pivot(b, rowKind, colKind, r, s, tol);
  std::swap(rowLabel[r], colLabel[s]);
  // The objective row is updated as one more tableau row.
  const double cs = c[s];
  for (int j = 0; j < m_cols; ++j) {
    if (j != s) c[j] -= (*this)(r, j) * cs;
  }
  // The inner pivot has already divided b[r] by p, so this is c_s times the new value of x_s.
  z -= cs * b[r];
  c[s] = -cs / p;
}

bool NmMatrix::exequal(NmVector& b, NmIntVec& rowKind, NmIntVec& rowLabel, NmVector& c,
                       NmIntVec& colKind, NmIntVec& colLabel, double& z, double tol) {
  if (!tableauOk(b, rowKind, colKind) || !labelsOk(m_rows, m_cols, rowLabel, c, colLabel)) {
    return false;
  }
  for (int i = 0; i < m_rows; ++i) {
    if (rowKind[i] != kEquality) continue;
    double big = 0.0;
    int col = -1;
    for (int j = 0; j < m_cols; ++j) {
      if (entersBasis(colKind[j]) && std::fabs((*this)(i, j)) > big) {
        big = std::fabs((*this)(i, j));
        col = j;
      }
    }
    if (col < 0 || !(big >= tol)) {
      if (b[i] < tol) {
        rowKind[i] = kDropped;
      } else {
        return false;
      }
    } else {
      pivot(b, rowKind, rowLabel, c, colKind, colLabel, z, i, col, tol);
    }
  }
  return true;
}

bool NmMatrix::feasible(NmVector& b, NmIntVec& rowKind, NmIntVec& rowLabel, NmVector& c,
                        NmIntVec& colKind, NmIntVec& colLabel, double& z, double tol) {
  if (std::isnan(tol) || !tableauOk(b, rowKind, colKind) ||
      !labelsOk(m_rows, m_cols, rowLabel, c, colLabel)) {
    return false;
  }
  if (anyNaN(m_data, m_rows * m_cols) || anyNaN(b, m_rows)) return false;
  for (int pass = 0; pass < Nm::kMaxIterations; ++pass) {
    double smallest = 0.0;
    int r = -1;
    for (int i = 0; i < m_rows; ++i) {
      if (b[i] < smallest) {
        smallest = b[i];
        r = i;
      }
    }
    if (r < 0 || smallest > -tol) return true;
    double least = 1.0;
    int s = -1;
    for (int j = 0; j < m_cols; ++j) {
      if (entersBasis(colKind[j]) && (*this)(r, j) < least) {
        least = (*this)(r, j);
        s = j;
      }
    }
    if (s < 0 || least > -tol) return false;
    pivot(b, rowKind, rowLabel, c, colKind, colLabel, z, r, s, tol);
  }
  return false;
}

// Restores feasibility before each choice of column, since an exchange can push some b below zero.
// A negative c_j means that raising x_j raises the objective, and the most negative one is taken.
// False covers bad input, infeasibility, unboundedness and running out of iterations, and the
// tableau may have been changed by then.
bool NmMatrix::optimal(NmVector& b, NmIntVec& rowKind, NmIntVec& rowLabel, NmVector& c,
                       NmIntVec& colKind, NmIntVec& colLabel, double& z, double tol) {
  if (std::isnan(tol) || !labelsOk(m_rows, m_cols, rowLabel, c, colLabel)) return false;
  if (anyNaN(c, m_cols) || std::isnan(z)) return false;
  for (int exchange = 0; exchange < Nm::kMaxIterations; ++exchange) {
    if (!feasible(b, rowKind, rowLabel, c, colKind, colLabel, z, tol)) return false;
    double most = 0.0;
    int s = -1;
    for (int j = 0; j < m_cols; ++j) {
      if (entersBasis(colKind[j]) && c[j] < most) {
        most = c[j];
        s = j;
      }
    }
    if (s < 0 || most > -tol) return true;  // no improving column
    double largest = 0.0;
    int r = -1;
    for (int i = 0; i < m_rows; ++i) {
      if ((*this)(i, s) > largest) {
        largest = (*this)(i, s);
        r = i;
      }
    }
    if (r < 0 || largest < tol) return false;  // unbounded along column s
    pivot(b, rowKind, rowLabel, c, colKind, colLabel, z, r, s, tol);
  }
  return false;
}

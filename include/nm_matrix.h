// Dense row-major matrices of the numerical toolkit with their direct solvers
// (Crout and scaled Doolittle LU, least-squares and minimum-norm solves,
// Cholesky), the symmetric eigen-decomposition, the always-answering forced
// solve and a small linear-programming kernel on exchange tableaux.
#ifndef ZYGE_NM_MATRIX_H
#define ZYGE_NM_MATRIX_H

#include "nm_vector.h"
#include "zyge_export.h"

// Element (i, j) lives at index i * cols + j; indices are 0-based and element
// access is unchecked. Solvers work in place: they overwrite the matrix with
// their factors and the right-hand side with the solution. Where two operands
// disagree in shape, entries missing from the smaller one read as zero.
class ZYGE_API NmMatrix {
 public:
  NmMatrix();
  explicit NmMatrix(int n);      // n x n zeros
  NmMatrix(int rows, int cols);  // rows x cols zeros
  NmMatrix(int n, double d);     // n x n, d on the diagonal
  explicit NmMatrix(const NmVector& diag);
  NmMatrix(const NmMatrix& other);
  ~NmMatrix();

  int rowDim() const { return m_rows; }
  int colDim() const { return m_cols; }
  void dim(int& rows, int& cols) const {
    rows = m_rows;
    cols = m_cols;
  }
  double& operator()(int i, int j) { return m_data[i * m_cols + j]; }
  double operator()(int i, int j) const { return m_data[i * m_cols + j]; }

  // Re-shape and zero-fill (the array is reused for an unchanged shape).
  NmMatrix& reset(int rows, int cols);
  NmMatrix& reset(int n);
  NmMatrix& setDiagonal(double d);
  // Plane rotation of rows/columns i and j of a square matrix:
  // (i, i) = (j, j) = c, (i, j) = -s, (j, i) = s, identity elsewhere.
  NmMatrix& reset(int i, int j, double c, double s);

  NmMatrix& operator=(const NmMatrix& other);
  NmMatrix& operator=(double d);
  NmMatrix& operator=(const NmVector& diag);  // zero-fill, vector on diagonal

  NmVector row(int i) const;
  void setRow(int i, const NmVector& v);  // ignored for bad i or dimension
  NmVector column(int j) const;
  void setColumn(int j, const NmVector& v);  // ignored for bad j or dimension
  NmVector diagonal() const;
  NmMatrix& transpose();

  NmMatrix& operator+=(const NmMatrix& other);
  NmMatrix& operator-=(const NmMatrix& other);
  NmMatrix& operator*=(double s);
  NmMatrix& operator/=(double s);
  NmMatrix operator+(const NmMatrix& other) const;
  NmMatrix operator-(const NmMatrix& other) const;
  // All products sum in index order from 0.0 by fused multiply-adds.
  NmVector operator*(const NmVector& v) const;
  NmMatrix operator*(const NmMatrix& other) const;
  NmMatrix& operator*=(const NmMatrix& other);

  // ---- LU solvers -------------------------------------------------------
  // Crout decomposition (unit upper factor) with partial pivoting. False for
  // a non-square matrix or a row with no element above 1e-12 (matrix
  // untouched then); pivot sizes are not tested.
  [[nodiscard]] bool LUdecompose(NmIntVec& pivots);
  void solveAfterLUdecompose(NmVector& b, const NmIntVec& pivots) const;
  // Crout decomposition failing when a pivot candidate falls below tol.
  [[nodiscard]] bool decomposeLU(NmIntVec& pivots, double tol);
  void solveLU(const NmIntVec& pivots, NmVector& b) const;
  // Square: LU solve. rows < cols: minimum-norm solution. rows > cols:
  // least squares by the normal equations. b keeps its value on failure.
  [[nodiscard]] bool solve(NmVector& b, double tol);
  // Row-scaled Doolittle decomposition (unit lower factor); parity is the
  // sign of the row permutation.
  [[nodiscard]] bool decomposeLUScaling(NmIntVec& pivots, double& parity, double tol);
  void solveLUs(const NmIntVec& pivots, NmVector& b) const;
  // Inverse through the scaled decomposition; ok reports success, and the
  // matrix is unchanged when ok is false. An upper triangular matrix is
  // inverted directly, provided every diagonal entry reaches tol.
  NmMatrix& invertLUs(double tol, bool& ok);
  // Inverse through decomposeLU; unchanged when the matrix is rejected.
  NmMatrix& invert(double tol);
  // Overwrites the matrix with its LU factors; 0 when rejected.
  double determinant(double tol);
  // Cholesky solve of a symmetric positive definite system of b's order:
  // 0 on success, k + 1 when the pivot of row k is not above tol, -1 when the
  // matrix is smaller than b's order.
  int symmetricLU(NmVector& b, double tol);
  bool isUpperTriangular() const;

  // ---- Symmetric eigen-decomposition ------------------------------------
  // Householder reduction to tridiagonal form (d diagonal, e sub-diagonal);
  // the matrix receives the accumulated orthogonal transformation.
  void band(NmVector& d, NmVector& e);
  // QL iteration with implicit shifts on (d, e), rotating the matrix's
  // columns; false when an eigenvalue needs more than 66 steps.
  [[nodiscard]] bool eigen(NmVector& d, NmVector& e);
  // Eigenvalues into values (unsorted); eigenvector k in column k.
  [[nodiscard]] bool eigensystem(NmVector& values);

  // Solve that always answers: LU when well conditioned, else the
  // pseudo-inverse truncated at eigenvalues of AᵀA up to tol; least squares
  // for rows > cols, minimum norm for rows < cols.
  void force(NmVector& b, double tol);

  // ---- Linear-programming kernel ----------------------------------------
  // Tableau rows are y_i = b_i - sum_j A(i, j) x_j with the column variables
  // at 0. Kinds: 0 equality, 1 inequality slack (>= 0), 2 dropped equation,
  // 3 structural variable (>= 0).
  void pivot(NmVector& b, NmIntVec& rowKind, NmIntVec& colKind, int r, int s, double tol);
  [[nodiscard]] bool exequal(NmVector& b, NmIntVec& rowKind, NmIntVec& colKind, double tol);
  [[nodiscard]] bool feasible(NmVector& b, NmIntVec& rowKind, NmIntVec& colKind, double tol);

  // Objective-carrying variant: objective z - sum_j c_j x_j and a caller's
  // label per row and column, exchanged together with the kinds.
  void pivot(NmVector& b, NmIntVec& rowKind, NmIntVec& rowLabel, NmVector& c, NmIntVec& colKind,
             NmIntVec& colLabel, double& z, int r, int s, double tol);
  [[nodiscard]] bool exequal(NmVector& b, NmIntVec& rowKind, NmIntVec& rowLabel, NmVector& c,
                             NmIntVec& colKind, NmIntVec& colLabel, double& z, double tol);
  [[nodiscard]] bool feasible(NmVector& b, NmIntVec& rowKind, NmIntVec& rowLabel, NmVector& c,
                              NmIntVec& colKind, NmIntVec& colLabel, double& z, double tol);
  [[nodiscard]] bool optimal(NmVector& b, NmIntVec& rowKind, NmIntVec& rowLabel, NmVector& c,
                             NmIntVec& colKind, NmIntVec& colLabel, double& z, double tol);

 private:
  void swapRows(int a, int b);
  bool tableauOk(const NmVector& b, const NmIntVec& rowKind, const NmIntVec& colKind) const;

  int m_rows;
  int m_cols;
  double* m_data;
};

ZYGE_API NmMatrix transpose(const NmMatrix& m);
ZYGE_API NmMatrix operator*(double s, const NmMatrix& m);
// vᵀ·M: element j = sum over i of v_i x (i, j).
ZYGE_API NmVector operator*(const NmVector& v, const NmMatrix& m);

#endif

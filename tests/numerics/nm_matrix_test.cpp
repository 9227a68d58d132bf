#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <limits>
#include <random>

#include "support/nm_data.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

using zyge_test::fromRows;
using zyge_test::maxAbs;
using zyge_test::randomMatrix;
using zyge_test::randomVector;
using zyge_test::vec;

NmMatrix filled(int rows, int cols, double v) {
  NmMatrix m(rows, cols);
  m = v;
  return m;
}

// Diagonally dominated random matrix: well conditioned, so residuals can be
// held to a tight tolerance.
NmMatrix randomRegular(std::mt19937& rng, int n, double scale = 1.0) {
  NmMatrix m = randomMatrix(rng, n, n, scale);
  for (int i = 0; i < n; ++i) m(i, i) += scale * (n + 1.0) * (i % 2 ? -1.0 : 1.0);
  return m;
}

double maxAbsDiff(const NmMatrix& a, const NmMatrix& b) {
  double m = 0.0;
  for (int i = 0; i < a.rowDim(); ++i) {
    for (int j = 0; j < a.colDim(); ++j) m = std::max(m, std::fabs(a(i, j) - b(i, j)));
  }
  return m;
}

void expectSameMatrix(const NmMatrix& a, const NmMatrix& b) {
  ASSERT_EQ(a.rowDim(), b.rowDim());
  ASSERT_EQ(a.colDim(), b.colDim());
  for (int i = 0; i < a.rowDim(); ++i) {
    for (int j = 0; j < a.colDim(); ++j) EXPECT_EQ(a(i, j), b(i, j)) << i << "," << j;
  }
}

double det3(const NmMatrix& m) {
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
         m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

TEST(NmMatrix, ConstructionAndShape) {
  NmMatrix e;
  EXPECT_EQ(e.rowDim(), 0);
  EXPECT_EQ(e.colDim(), 0);
  NmMatrix sq(3);
  NmMatrix rect(2, 5);
  int r = 0, c = 0;
  rect.dim(r, c);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(c, 5);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 5; ++j) EXPECT_EQ(rect(i, j), 0.0);
  }
  const NmMatrix d(3, 2.5);
  const NmMatrix dv(vec({1, 2, 3}));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(d(i, j), i == j ? 2.5 : 0.0);
      EXPECT_EQ(dv(i, j), i == j ? i + 1.0 : 0.0);
      EXPECT_EQ(sq(i, j), 0.0);
    }
  }
  NmMatrix copy(dv);
  copy(0, 0) = 99.0;
  EXPECT_EQ(dv(0, 0), 1.0);

  // reset zero-fills with the same and with a new shape.
  copy.reset(3, 3);
  EXPECT_EQ(copy(0, 0), 0.0);
  copy.reset(4, 0);
  EXPECT_EQ(copy.rowDim(), 4);
  EXPECT_EQ(copy.colDim(), 0);
  copy.reset(2);
  EXPECT_EQ(copy.colDim(), 2);

  NmMatrix tall(3, 2);
  tall = 7.0;
  tall.setDiagonal(-1.0);
  EXPECT_EQ(tall(0, 0), -1.0);
  EXPECT_EQ(tall(1, 1), -1.0);
  EXPECT_EQ(tall(2, 1), 0.0);
  EXPECT_EQ(tall(0, 1), 0.0);
  tall = vec({4, 5, 6});  // only min(rows, cols) coordinates fit
  EXPECT_EQ(tall(1, 1), 5.0);
  EXPECT_EQ(tall(2, 0), 0.0);
}

TEST(NmMatrix, PlaneRotationIsOrthogonalAndRotates) {
  const double t = 0.7;
  NmMatrix rot(4);
  rot(3, 0) = 42.0;  // overwritten by the identity
  rot.reset(1, 3, std::cos(t), std::sin(t));
  EXPECT_EQ(rot(3, 0), 0.0);
  EXPECT_EQ(rot(0, 0), 1.0);
  EXPECT_LT(maxAbsDiff(rot * transpose(rot), NmMatrix(4, 1.0)), 1e-15);
  // Rotating e1 in the (1, 3) plane by t gives (cos t, sin t) there.
  const NmVector r = rot * vec({0, 1, 0, 0});
  EXPECT_NEAR(r[1], std::cos(t), 1e-15);
  EXPECT_NEAR(r[3], std::sin(t), 1e-15);
  NmMatrix rect = filled(2, 3, 1.0);
  rect.reset(0, 1, 0.0, 1.0);  // not square: unchanged
  EXPECT_EQ(rect(0, 0), 1.0);
}

TEST(NmMatrix, RowsColumnsDiagonalAndTranspose) {
  NmMatrix m = fromRows(2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_TRUE(m.row(1) == vec({4, 5, 6}));
  EXPECT_TRUE(m.column(2) == vec({3, 6}));
  EXPECT_EQ(m.row(5).dim(), 3);  // out of range: a zero row
  m.setRow(0, vec({7, 8, 9}));
  m.setRow(0, vec({1, 1}));      // wrong dimension: ignored
  m.setRow(-1, vec({0, 0, 0}));  // bad index: ignored
  EXPECT_TRUE(m.row(0) == vec({7, 8, 9}));
  m.setColumn(1, vec({-1, -2}));
  m.setColumn(1, vec({0, 0, 0}));
  m.setColumn(3, vec({0, 0}));
  EXPECT_TRUE(m.column(1) == vec({-1, -2}));

  const NmMatrix t = transpose(m);
  ASSERT_EQ(t.rowDim(), 3);
  ASSERT_EQ(t.colDim(), 2);
  NmMatrix inPlace(m);
  inPlace.transpose();
  expectSameMatrix(inPlace, t);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(t(j, i), m(i, j));
  }
  NmMatrix sq = fromRows(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_TRUE(sq.diagonal() == vec({1, 5, 9}));
  sq.transpose();
  EXPECT_EQ(sq(0, 2), 7.0);
  EXPECT_EQ(sq(2, 0), 3.0);
  EXPECT_EQ(sq(1, 1), 5.0);

  NmMatrix assigned(5, 5);
  assigned = m;  // other shape: takes it
  expectSameMatrix(assigned, m);
  NmMatrix& alias = assigned;
  assigned = alias;
  expectSameMatrix(assigned, m);
}

TEST(NmMatrix, ElementWiseArithmetic) {
  const NmMatrix a = fromRows(2, 2, {1, 2, 3, 4});
  const NmMatrix b = fromRows(2, 2, {10, 20, 30, 40});
  expectSameMatrix(a + b, fromRows(2, 2, {11, 22, 33, 44}));
  expectSameMatrix(b - a, fromRows(2, 2, {9, 18, 27, 36}));
  expectSameMatrix(2.0 * a, fromRows(2, 2, {2, 4, 6, 8}));
  NmMatrix c(a);
  c += b;
  c -= a;
  expectSameMatrix(c, b);
  c *= 0.5;
  c /= 5.0;
  expectSameMatrix(c, fromRows(2, 2, {1, 2, 3, 4}));
}

TEST(NmMatrix, ProductsSumRowsAgainstColumns) {
  const NmMatrix a = fromRows(2, 3, {1, 2, 3, 4, 5, 6});
  const NmMatrix b = fromRows(3, 2, {7, 8, 9, 10, 11, 12});
  const NmMatrix p = a * b;
  ASSERT_EQ(p.rowDim(), 2);
  ASSERT_EQ(p.colDim(), 2);
  // Element (1, 0) is row 1 of a dotted with column 0 of b (a product that
  // stored at (0, 1) or used b's rows would differ).
  EXPECT_EQ(p(1, 0), a.row(1) * b.column(0));
  EXPECT_EQ(p(1, 0), 4 * 7 + 5 * 9 + 6 * 11.0);
  EXPECT_EQ(p(0, 1), 1 * 8 + 2 * 10 + 3 * 12.0);

  const NmVector v = vec({1, -1, 2});
  const NmVector av = a * v;
  ASSERT_EQ(av.dim(), 2);
  EXPECT_EQ(av[0], 1 - 2 + 6.0);
  EXPECT_EQ(av[1], 4 - 5 + 12.0);
  // vᵀ·M equals Mᵀ·v.
  const NmVector w = vec({2, -3});
  EXPECT_TRUE(w * a == transpose(a) * w);
  EXPECT_EQ((w * a).dim(), 3);

  NmMatrix sq = fromRows(2, 2, {1, 2, 3, 4});
  const NmMatrix other = fromRows(2, 2, {0, 1, 1, 0});
  const NmMatrix expect = sq * other;
  sq *= other;
  expectSameMatrix(sq, expect);
  EXPECT_EQ(sq(0, 0), 2.0);  // columns swapped
}

TEST(NmMatrix, LUdecomposeRejectsAZeroRowUntouched) {
  NmMatrix m = fromRows(3, 3, {1, 2, 3, 0, 1e-13, -1e-12, 4, 5, 6});
  const NmMatrix before(m);
  NmIntVec piv(3);
  EXPECT_FALSE(m.LUdecompose(piv));
  expectSameMatrix(m, before);
  NmMatrix rect = filled(2, 3, 1.0);
  EXPECT_FALSE(rect.LUdecompose(piv));
  // Singular but without a zero row: accepted, pivots are not tested.
  NmMatrix singular = fromRows(2, 2, {1, 2, 2, 4});
  EXPECT_TRUE(singular.LUdecompose(piv));
}

TEST(NmMatrix, LUdecomposeSolvesWithSmallResiduals) {
  std::mt19937 rng(11);
  for (int n = 1; n <= 9; ++n) {
    const NmMatrix a = randomRegular(rng, n);
    const NmVector b = randomVector(rng, n);
    NmMatrix lu(a);
    NmIntVec piv(n);
    ASSERT_TRUE(lu.LUdecompose(piv));
    NmVector x(b);
    lu.solveAfterLUdecompose(x, piv);
    EXPECT_LT((a * x - b).vecAbs(), 1e-13) << n;
  }
  // Leading zeros of b take the skip path of the forward sweep.
  const NmMatrix a = fromRows(3, 3, {2, 1, 0, 1, 3, 1, 0, 1, 4});
  NmMatrix lu(a);
  NmIntVec piv(3);
  ASSERT_TRUE(lu.LUdecompose(piv));
  NmVector x = vec({0, 0, 1});
  lu.solveAfterLUdecompose(x, piv);
  EXPECT_LT((a * x - vec({0, 0, 1})).vecAbs(), 1e-15);
}

TEST(NmMatrix, DecomposeLUSwapsRowsOfTheAntiDiagonal) {
  NmMatrix m = fromRows(2, 2, {0, 1, 1, 0});
  NmIntVec piv;
  ASSERT_TRUE(m.decomposeLU(piv, 1e-12));
  ASSERT_EQ(piv.dim(), 2);
  EXPECT_EQ(piv[0], 1);
  EXPECT_EQ(piv[1], 1);
  NmVector b = vec({2, 3});
  m.solveLU(piv, b);
  EXPECT_TRUE(b == vec({3, 2}));
}

TEST(NmMatrix, DecomposeLUFailsBelowThresholdAndSolveLURefusesItsPivots) {
  NmMatrix m = fromRows(3, 3, {1, 2, 3, 2, 4, 6, 1, 0, 1});
  NmIntVec piv;
  EXPECT_FALSE(m.decomposeLU(piv, 1e-12));
  ASSERT_EQ(piv.dim(), 3);
  EXPECT_EQ(piv[2], -1);  // unfinished entries stay -1
  // Solving with the -1 entries must not index b out of range (ASan).
  NmVector b = vec({1, 2, 3});
  m.solveLU(piv, b);
  EXPECT_TRUE(b == vec({1, 2, 3}));
  NmMatrix empty;
  EXPECT_FALSE(empty.decomposeLU(piv, 1e-12));
  NmMatrix nan = fromRows(2, 2, {kNaN, kNaN, kNaN, kNaN});
  EXPECT_FALSE(nan.decomposeLU(piv, 1e-12));
}

TEST(NmMatrix, SolveSquareSystemsByResidual) {
  std::mt19937 rng(5);
  for (int n = 1; n <= 10; ++n) {
    for (double scale : {1.0, 1e-4, 1e5}) {
      const NmMatrix a = randomRegular(rng, n, scale);
      const NmVector x0 = randomVector(rng, n);
      const NmVector b = a * x0;
      NmMatrix work(a);
      NmVector x(b);
      ASSERT_TRUE(work.solve(x, 1e-12 * scale)) << n;
      EXPECT_LT((a * x - b).vecAbs(), 1e-13 * scale) << n << " " << scale;
      EXPECT_LT((x - x0).vecAbs(), 1e-12) << n << " " << scale;
    }
  }
}

TEST(NmMatrix, SolveFailuresKeepTheRightHandSide) {
  NmMatrix singular = fromRows(2, 2, {1, 2, 2, 4});
  NmVector b = vec({1, 1});
  EXPECT_FALSE(singular.solve(b, 1e-12));
  EXPECT_TRUE(b == vec({1, 1}));
  NmMatrix ok = fromRows(2, 2, {1, 0, 0, 1});
  NmVector wrong = vec({1, 2, 3});
  EXPECT_FALSE(ok.solve(wrong, 1e-12));
  EXPECT_EQ(wrong.dim(), 3);
  NmMatrix empty;
  NmVector none;
  EXPECT_FALSE(empty.solve(none, 1e-12));
  // Minimum-norm with dependent rows: A Aᵀ is singular.
  NmMatrix dep = fromRows(2, 3, {1, 2, 3, 2, 4, 6});
  NmVector c = vec({1, 2});
  EXPECT_FALSE(dep.solve(c, 1e-12));
  EXPECT_EQ(c.dim(), 2);
}

TEST(NmMatrix, SolveGivesTheMinimumNormAnswerOfUnderdeterminedSystems) {
  NmMatrix one = fromRows(1, 2, {1, 1});
  NmVector b = vec({2});
  ASSERT_TRUE(one.solve(b, 1e-12));
  EXPECT_TRUE(b == vec({1, 1}));
  EXPECT_EQ(one(0, 0), 1.0);  // A itself is unchanged

  // 2 x 3: the answer solves A x = b and lies in the row space, i.e. is
  // orthogonal to the null direction r0 x r1 (an arbitrary particular
  // solution would not be).
  std::mt19937 rng(7);
  for (int trial = 0; trial < 20; ++trial) {
    const NmMatrix a = randomMatrix(rng, 2, 3);
    const NmVector rhs = randomVector(rng, 2);
    NmMatrix work(a);
    NmVector x(rhs);
    ASSERT_TRUE(work.solve(x, 1e-12));
    ASSERT_EQ(x.dim(), 3);
    EXPECT_LT((a * x - rhs).vecAbs(), 1e-11);
    const NmVector r0 = a.row(0), r1 = a.row(1);
    const NmVector nul = vec({r0[1] * r1[2] - r0[2] * r1[1], r0[2] * r1[0] - r0[0] * r1[2],
                              r0[0] * r1[1] - r0[1] * r1[0]});
    EXPECT_LT(std::fabs(x * nul), 1e-11 * std::sqrt(nul * nul));
  }
}

TEST(NmMatrix, SolveGivesLeastSquaresOfOverdeterminedSystems) {
  NmMatrix col = fromRows(3, 1, {1, 1, 1});
  NmVector b = vec({1, 2, 3});
  ASSERT_TRUE(col.solve(b, 1e-12));
  ASSERT_EQ(b.dim(), 1);
  EXPECT_NEAR(b[0], 2.0, 1e-15);

  // Least squares: the residual is orthogonal to every column (normal
  // equations), and an exactly consistent system is solved exactly.
  std::mt19937 rng(9);
  for (int trial = 0; trial < 20; ++trial) {
    const NmMatrix a = randomMatrix(rng, 6, 3);
    const NmVector rhs = randomVector(rng, 6);
    NmMatrix work(a);
    NmVector x(rhs);
    ASSERT_TRUE(work.solve(x, 1e-12));
    ASSERT_EQ(x.dim(), 3);
    const NmVector normal = (a * x - rhs) * a;
    EXPECT_LT(normal.vecAbs(), 1e-12);
    const NmVector x0 = randomVector(rng, 3);
    NmVector y = a * x0;
    ASSERT_TRUE(work.solve(y, 1e-12));
    EXPECT_LT((y - x0).vecAbs(), 1e-11);
  }
}

TEST(NmMatrix, DeterminantFromTheFactors) {
  NmMatrix swap = fromRows(2, 2, {0, 1, 1, 0});
  EXPECT_EQ(swap.determinant(1e-12), -1.0);
  NmMatrix singular = fromRows(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(singular.determinant(1e-12), 0.0);
  NmMatrix rect = filled(2, 3, 1.0);
  EXPECT_EQ(rect.determinant(1e-12), 0.0);
  NmMatrix empty;
  EXPECT_EQ(empty.determinant(1e-12), 0.0);
  // Against the cofactor expansion, including odd permutations.
  std::mt19937 rng(3);
  for (int trial = 0; trial < 30; ++trial) {
    const NmMatrix a = randomMatrix(rng, 3, 3);
    NmMatrix work(a);
    EXPECT_NEAR(work.determinant(1e-12), det3(a), 1e-14);
  }
}

TEST(NmMatrix, InvertRoundTrips) {
  std::mt19937 rng(21);
  for (int n = 1; n <= 8; ++n) {
    const NmMatrix a = randomRegular(rng, n);
    NmMatrix inv(a);
    inv.invert(1e-12);
    EXPECT_LT(maxAbsDiff(a * inv, NmMatrix(n, 1.0)), 1e-14) << n;
    EXPECT_LT(maxAbsDiff(inv * a, NmMatrix(n, 1.0)), 1e-14) << n;
  }
  NmMatrix singular = fromRows(2, 2, {1, 2, 2, 4});
  const NmMatrix before(singular);
  singular.invert(1e-12);
  expectSameMatrix(singular, before);
}

NmMatrix affine4(double angle, double sx, double tx, double ty, double tz) {
  // A rotation about z with a scale and a translation in the last column,
  // the shape of a 3D transformation matrix.
  const double c = std::cos(angle), s = std::sin(angle);
  return fromRows(4, 4, {sx * c, -s, 0, tx, sx * s, c, 0, ty, 0, 0, 2, tz, 0, 0, 0, 1});
}

TEST(NmMatrix, InvertLUsRoundTripsGeneralAndTriangularMatrices) {
  std::mt19937 rng(4);
  for (int trial = 0; trial < 20; ++trial) {
    const NmMatrix a = randomRegular(rng, 4);
    NmMatrix inv(a);
    bool ok = false;
    inv.invertLUs(1e-12, ok);
    ASSERT_TRUE(ok);
    EXPECT_LT(maxAbsDiff(a * inv, NmMatrix(4, 1.0)), 1e-14);
  }
  for (double scale : {1.0, 1e-3, 1e4}) {
    const NmMatrix a = affine4(0.3, scale, 10 * scale, -5, 1e3);
    NmMatrix inv(a);
    bool ok = false;
    inv.invertLUs(1e-12, ok);
    ASSERT_TRUE(ok);
    // Rounding grows with |A| |A⁻¹| (the translation column dominates).
    EXPECT_LT(maxAbsDiff(a * inv, NmMatrix(4, 1.0)), 1e-15 * maxAbs(a) * maxAbs(inv)) << scale;
  }
  // Upper triangular (non-diagonal): the direct path.
  const NmMatrix u = fromRows(4, 4, {2, 1, -1, 3, 0, -4, 2, 1, 0, 0, 0.5, 7, 0, 0, 0, 1});
  ASSERT_TRUE(u.isUpperTriangular());
  NmMatrix uinv(u);
  bool ok = false;
  uinv.invertLUs(1e-12, ok);
  ASSERT_TRUE(ok);
  EXPECT_LT(maxAbsDiff(u * uinv, NmMatrix(4, 1.0)), 1e-14);

  NmMatrix diag(vec({2, -4, 0.5, 8}));
  diag.invertLUs(1e-12, ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(diag.diagonal() == vec({0.5, -0.25, 2, 0.125}));
  EXPECT_EQ(diag(0, 1), 0.0);
}

TEST(NmMatrix, InvertLUsRejectsSingularMatricesUnchanged) {
  // Two equal rows: the scaled decomposition fails.
  NmMatrix twin = fromRows(4, 4, {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  // The projection onto XY is upper triangular with a zero on the diagonal;
  // accepting every triangle unchecked gave inf entries reported as success.
  NmMatrix projection(vec({1, 1, 0, 1}));
  // A diagonal below the threshold counts as singular too.
  NmMatrix tiny = fromRows(4, 4, {1, 2, 0, 0, 0, 1e-14, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  NmMatrix nanDiag(vec({1, kNaN, 1, 1}));
  // The same projection seen in a rotated frame is not triangular and goes
  // through the scaled decomposition, which must reject it as well.
  NmMatrix rot(4);
  rot.reset(0, 2, std::cos(0.4), std::sin(0.4));
  NmMatrix rotated = rot * projection * transpose(rot);
  ASSERT_FALSE(rotated.isUpperTriangular());
  for (NmMatrix* m : {&twin, &projection, &tiny, &nanDiag, &rotated}) {
    const NmMatrix before(*m);
    bool ok = true;
    m->invertLUs(1e-12, ok);
    EXPECT_FALSE(ok);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const bool same =
            (std::isnan(before(i, j)) && std::isnan((*m)(i, j))) || before(i, j) == (*m)(i, j);
        EXPECT_TRUE(same) << i << "," << j;
      }
    }
  }
  NmMatrix rect = filled(3, 4, 1.0);
  bool ok = true;
  rect.invertLUs(1e-12, ok);
  EXPECT_FALSE(ok);
  NmMatrix empty;
  empty.invertLUs(1e-12, ok);
  EXPECT_FALSE(ok);
}

TEST(NmMatrix, ScaledDecompositionParityAndSolve) {
  std::mt19937 rng(8);
  for (int trial = 0; trial < 30; ++trial) {
    const NmMatrix a = randomMatrix(rng, 4, 4);
    NmMatrix lu(a);
    NmIntVec piv;
    double parity = 0.0;
    ASSERT_TRUE(lu.decomposeLUScaling(piv, parity, 1e-12));
    // det = parity x product of U's diagonal; compared with the independent
    // Crout determinant of the same matrix.
    double prod = parity;
    for (int i = 0; i < 4; ++i) prod *= lu(i, i);
    NmMatrix crout(a);
    EXPECT_NEAR(prod, crout.determinant(1e-12), 1e-13);
    const NmVector b = randomVector(rng, 4);
    NmVector x(b);
    lu.solveLUs(piv, x);
    EXPECT_LT((a * x - b).vecAbs(), 1e-11);
  }
  NmMatrix zeroRow = fromRows(4, 4, {1, 2, 3, 4, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0});
  NmIntVec piv;
  double parity = 0.0;
  EXPECT_FALSE(zeroRow.decomposeLUScaling(piv, parity, 1e-12));
}

TEST(NmMatrix, CholeskySolve) {
  std::mt19937 rng(12);
  for (int n = 1; n <= 6; ++n) {
    const NmMatrix b = randomMatrix(rng, n, n);
    const NmMatrix spd = transpose(b) * b + NmMatrix(n, 1.0);
    NmMatrix work(spd);
    const NmVector rhs = randomVector(rng, n);
    NmVector x(rhs);
    ASSERT_EQ(work.symmetricLU(x, 1e-12), 0);
    EXPECT_LT((spd * x - rhs).vecAbs(), 1e-13) << n;
  }
  // Indefinite at row 1: reported as 2, b unchanged.
  NmMatrix indef = fromRows(3, 3, {4, 2, 0, 2, 1, 0, 0, 0, 1});
  NmVector rhs = vec({1, 2, 3});
  EXPECT_EQ(indef.symmetricLU(rhs, 1e-12), 2);
  EXPECT_TRUE(rhs == vec({1, 2, 3}));
  NmMatrix small(2, 1.0);
  EXPECT_EQ(small.symmetricLU(rhs, 1e-12), -1);  // b longer than the matrix
  NmVector none;
  EXPECT_EQ(small.symmetricLU(none, 1e-12), 0);
}

TEST(NmMatrix, IsUpperTriangular) {
  EXPECT_TRUE(NmMatrix().isUpperTriangular());
  EXPECT_TRUE(fromRows(1, 3, {1, 2, 3}).isUpperTriangular());
  EXPECT_TRUE(fromRows(2, 2, {1, 2, 0, 3}).isUpperTriangular());
  EXPECT_FALSE(fromRows(2, 2, {1, 2, 1e-300, 3}).isUpperTriangular());  // exact test
  EXPECT_FALSE(fromRows(2, 2, {1, 2, kNaN, 3}).isUpperTriangular());
  EXPECT_TRUE(fromRows(3, 2, {1, 2, 0, 3, 0, 0}).isUpperTriangular());
  EXPECT_FALSE(fromRows(3, 2, {1, 2, 0, 3, 0, 4}).isUpperTriangular());
}

}  // namespace

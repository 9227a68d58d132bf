#include <gtest/gtest.h>
#include <zyge.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/nm_data.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

using zyge_test::fromRows;
using zyge_test::ivec;
using zyge_test::maxAbs;
using zyge_test::randomMatrix;
using zyge_test::randomVector;
using zyge_test::vec;

NmMatrix randomSymmetric(std::mt19937& rng, int n, double scale) {
  const NmMatrix r = randomMatrix(rng, n, n);
  NmMatrix s = r + transpose(r);
  s *= scale;
  return s;
}

NmVector cross(const NmVector& a, const NmVector& b) {
  return vec({a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]});
}

// Checks A v_k = λ_k v_k for every column of vecs and that the columns are
// orthonormal.
void expectEigenPairs(const NmMatrix& a, const NmMatrix& vecs, const NmVector& values,
                      double scale) {
  const int n = a.rowDim();
  ASSERT_EQ(values.dim(), n);
  for (int k = 0; k < n; ++k) {
    const NmVector v = vecs.column(k);
    EXPECT_LT((a * v - values[k] * v).vecAbs(), 1e-13 * n * scale) << "pair " << k;
  }
  const NmMatrix gram = transpose(vecs) * vecs;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) EXPECT_NEAR(gram(i, j), i == j ? 1.0 : 0.0, 1e-13);
  }
}

// ---------------------------------------------------------------------------
// Eigen-decomposition

TEST(NmEigen, OneByOne) {
  NmMatrix m(1, 5.0);
  NmVector values;
  ASSERT_TRUE(m.eigensystem(values));
  ASSERT_EQ(values.dim(), 1);
  EXPECT_EQ(values[0], 5.0);
  EXPECT_EQ(m(0, 0), 1.0);
}

TEST(NmEigen, TwoByTwoPairsValuesWithTheirVectors) {
  NmMatrix m = fromRows(2, 2, {2, 1, 1, 2});
  NmVector values(7);  // re-dimensioned to the order
  ASSERT_TRUE(m.eigensystem(values));
  ASSERT_EQ(values.dim(), 2);
  for (int k = 0; k < 2; ++k) {
    const NmVector v = m.column(k);
    EXPECT_NEAR(v * v, 1.0, 1e-15);
    // λ = 3 along (1, 1), λ = 1 along (1, -1): a swap of columns against
    // values would put 3 on (1, -1).
    const double along = values[k] > 2.0 ? v[0] - v[1] : v[0] + v[1];
    EXPECT_NEAR(along, 0.0, 1e-15) << values[k];
  }
  std::vector<double> sorted = {values[0], values[1]};
  std::sort(sorted.begin(), sorted.end());
  EXPECT_NEAR(sorted[0], 1.0, 1e-15);
  EXPECT_NEAR(sorted[1], 3.0, 1e-15);
}

TEST(NmEigen, RandomSymmetricMatricesAtSeveralScales) {
  // Scale 1e-13 covers the moments of a point set spread over a micron: the
  // Householder step must not treat such rows as already tridiagonal.
  std::mt19937 rng(17);
  for (int n = 2; n <= 8; ++n) {
    for (double scale : {1.0, 1e-13, 1e6}) {
      const NmMatrix a = randomSymmetric(rng, n, scale);
      NmMatrix v(a);
      NmVector values;
      ASSERT_TRUE(v.eigensystem(values)) << n << " " << scale;
      expectEigenPairs(a, v, values, scale);
      double trace = 0.0, sum = 0.0;
      for (int i = 0; i < n; ++i) {
        trace += a(i, i);
        sum += values[i];
      }
      EXPECT_NEAR(sum, trace, 1e-13 * n * scale);
    }
  }
}

TEST(NmEigen, RepeatedAndDiagonalSpectra) {
  // I + u uᵀ has the eigenvalue 1 twice and 1 + |u|² once; diagonal and
  // zero matrices are already decomposed.
  const NmVector u = vec({1, 2, 2});
  NmMatrix a(3, 1.0);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) a(i, j) += u[i] * u[j];
  }
  const NmMatrix diag(vec({3, -1, 2, 0}));
  const NmMatrix zero(4);
  for (const NmMatrix* m : {static_cast<const NmMatrix*>(&a), &diag, &zero}) {
    NmMatrix v(*m);
    NmVector values;
    ASSERT_TRUE(v.eigensystem(values));
    expectEigenPairs(*m, v, values, 10.0);
  }
  NmMatrix v(a);
  NmVector values;
  ASSERT_TRUE(v.eigensystem(values));
  std::vector<double> s = {values[0], values[1], values[2]};
  std::sort(s.begin(), s.end());
  EXPECT_NEAR(s[0], 1.0, 1e-14);
  EXPECT_NEAR(s[1], 1.0, 1e-14);
  EXPECT_NEAR(s[2], 10.0, 1e-14);
}

TEST(NmEigen, BandReducesToTridiagonalByAnOrthogonalTransform) {
  std::mt19937 rng(2);
  const int n = 5;
  const NmMatrix a = randomSymmetric(rng, n, 1.0);
  NmMatrix q(a);
  NmVector d(n), e(n);
  q.band(d, e);
  EXPECT_LT(maxAbs(transpose(q) * q - NmMatrix(n, 1.0)), 1e-14);
  const NmMatrix t = transpose(q) * a * q;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double expect = 0.0;
      if (i == j) expect = d[i];
      if (i == j + 1) expect = e[i];
      if (j == i + 1) expect = e[j];
      EXPECT_NEAR(t(i, j), expect, 1e-14) << i << "," << j;
    }
  }
  EXPECT_EQ(e[0], 0.0);
}

TEST(NmEigen, NonFiniteInputStopsAtTheStepCap) {
  NmMatrix m = fromRows(3, 3, {1, kNaN, 0, kNaN, 2, 1, 0, 1, 3});
  NmVector values;
  EXPECT_FALSE(m.eigensystem(values));  // returns instead of spinning
  NmMatrix rect(2, 3);
  EXPECT_FALSE(rect.eigensystem(values));
  NmMatrix empty;
  EXPECT_FALSE(empty.eigensystem(values));
}

// ---------------------------------------------------------------------------
// Forced solve

TEST(NmForce, AgreesWithSolveOnFullRankSystems) {
  std::mt19937 rng(23);
  const int shapes[][2] = {{1, 1}, {3, 3}, {6, 6}, {3, 2}, {7, 3}, {2, 3}, {2, 6}};
  for (const auto& shape : shapes) {
    NmMatrix a = randomMatrix(rng, shape[0], shape[1]);
    for (int i = 0; i < std::min(shape[0], shape[1]); ++i) a(i, i) += 3.0;
    const NmVector b = randomVector(rng, shape[0]);
    NmMatrix s(a), f(a);
    NmVector xs(b), xf(b);
    ASSERT_TRUE(s.solve(xs, 1e-12));
    f.force(xf, 1e-12);
    ASSERT_EQ(xf.dim(), shape[1]);
    EXPECT_LT((xs - xf).vecAbs(), 1e-13) << shape[0] << "x" << shape[1];
  }
}

TEST(NmForce, SingularSquareGivesTheMinimumNormAnswer) {
  NmMatrix ones = fromRows(2, 2, {1, 1, 1, 1});
  NmVector b = vec({2, 2});
  ones.force(b, 1e-12);
  EXPECT_NEAR(b[0], 1.0, 1e-14);
  EXPECT_NEAR(b[1], 1.0, 1e-14);
  NmMatrix ones2 = fromRows(2, 2, {1, 1, 1, 1});
  NmVector zero = vec({0, 0});
  ones2.force(zero, 1e-12);
  EXPECT_TRUE(zero == 0.0);

  // Rank 2 in 3D: A = u vᵀ + w zᵀ, null direction v x z. The minimum-norm
  // (least-squares) answer is orthogonal to it; any other solution is not.
  std::mt19937 rng(31);
  for (int trial = 0; trial < 20; ++trial) {
    const NmVector u = randomVector(rng, 3), v = randomVector(rng, 3);
    const NmVector w = randomVector(rng, 3), z = randomVector(rng, 3);
    NmMatrix a(3);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) a(i, j) = u[i] * v[j] + w[i] * z[j];
    }
    NmVector nul = cross(v, z);
    nul /= std::sqrt(nul * nul);
    // Consistent right-hand side.
    const NmVector x0 = randomVector(rng, 3);
    const NmVector b1 = a * x0;
    NmMatrix work(a);
    NmVector x(b1);
    work.force(x, 1e-12);
    EXPECT_LT((a * x - b1).vecAbs(), 1e-10);
    EXPECT_LT(std::fabs(x * nul), 1e-10);
    // Inconsistent right-hand side: normal equations hold.
    const NmVector b2 = randomVector(rng, 3);
    NmMatrix work2(a);
    NmVector y(b2);
    work2.force(y, 1e-12);
    EXPECT_LT(((a * y - b2) * a).vecAbs(), 1e-10);
    EXPECT_LT(std::fabs(y * nul), 1e-10);
  }
}

TEST(NmForce, RankDeficientRectangularSystems) {
  // Parallel rows: x = r / |r|² is the shortest solution of r.x = 1.
  const NmMatrix a = fromRows(2, 3, {1, 2, 2, 2, 4, 4});
  NmMatrix work(a);
  NmVector b = vec({1, 2});
  work.force(b, 1e-12);
  ASSERT_EQ(b.dim(), 3);
  EXPECT_NEAR(b[0], 1.0 / 9, 1e-14);
  EXPECT_NEAR(b[1], 2.0 / 9, 1e-14);
  EXPECT_NEAR(b[2], 2.0 / 9, 1e-14);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(work(0, i), a(0, i));  // A unchanged

  // Tall with equal columns: least squares along the column, shared equally.
  NmMatrix tall = fromRows(3, 2, {1, 1, 1, 1, 1, 1});
  NmVector c = vec({1, 2, 3});
  tall.force(c, 1e-12);
  ASSERT_EQ(c.dim(), 2);
  EXPECT_NEAR(c[0], 1.0, 1e-14);
  EXPECT_NEAR(c[1], 1.0, 1e-14);

  NmMatrix zero(3, 2);
  NmVector d = vec({1, 2, 3});
  zero.force(d, 1e-12);
  ASSERT_EQ(d.dim(), 2);
  EXPECT_TRUE(d == 0.0);

  NmMatrix mismatch(2);
  NmVector e = vec({1, 2, 3});
  mismatch.force(e, 1e-12);  // b of the wrong order: left alone
  EXPECT_TRUE(e == vec({1, 2, 3}));
}

// ---------------------------------------------------------------------------
// Linear-programming kernel

struct Tableau {
  NmMatrix a;
  NmVector b;
  NmIntVec rowKind, colKind;
  bool feasible(double tol = 1e-12) { return a.feasible(b, rowKind, colKind, tol); }
};

// Containment of a point in a parallelepiped base + sum t_j edge_j with
// 0 <= t_j <= 1, phrased as bound blocks do it.
Tableau containment(const NmVector& base, const std::vector<NmVector>& edges, const NmVector& p) {
  const int n = base.dim();
  const int k = static_cast<int>(edges.size());
  Tableau t{NmMatrix(n + k, k), NmVector(n + k), NmIntVec(n + k), NmIntVec(k)};
  for (int i = 0; i < n; ++i) {
    t.b[i] = p[i] - base[i];
    for (int j = 0; j < k; ++j) t.a(i, j) = edges[j][i];
    t.rowKind[i] = 0;
  }
  for (int j = 0; j < k; ++j) {
    t.a(n + j, j) = 1.0;
    t.b[n + j] = 1.0;
    t.rowKind[n + j] = 1;
    t.colKind[j] = 3;
  }
  return t;
}

TEST(NmLp, ContainmentOfAParameterInTheUnitInterval) {
  for (double value : {0.5, 0.0, 1.0, 2.0, -0.5}) {
    Tableau t = containment(vec({0}), {vec({1})}, vec({value}));
    EXPECT_EQ(t.feasible(), value >= 0.0 && value <= 1.0) << value;
  }
}

TEST(NmLp, ContainmentAgreesWithSolvingForTheParameters) {
  // Independent truth: solve base + E t = p directly and test 0 <= t <= 1.
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> u(-1.5, 1.5);
  int inside = 0, outside = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 2 + trial % 2;
    const NmVector base = randomVector(rng, n);
    std::vector<NmVector> edges;
    for (int j = 0; j < n; ++j) {
      NmVector e = randomVector(rng, n);
      e[j] += 2.0;
      edges.push_back(e);
    }
    NmVector tTrue(n);
    for (int j = 0; j < n; ++j) tTrue[j] = 0.5 + u(rng);
    NmVector p(base);
    for (int j = 0; j < n; ++j) p += tTrue[j] * edges[j];
    bool margin = true;
    for (int j = 0; j < n; ++j) {
      margin = margin && std::fabs(tTrue[j]) > 1e-6 && std::fabs(tTrue[j] - 1) > 1e-6;
    }
    if (!margin) continue;
    const bool expect = tTrue >= 0.0 && tTrue <= 1.0;
    (expect ? inside : outside)++;
    Tableau t = containment(base, edges, p);
    EXPECT_EQ(t.feasible(), expect) << trial;
    // Translated and scaled copies of the same question.
    NmVector shift(n, 250.0);
    std::vector<NmVector> scaled;
    for (const NmVector& e : edges) scaled.push_back(8.0 * e);
    Tableau t2 = containment(8.0 * base + shift, scaled, 8.0 * p + shift);
    EXPECT_EQ(t2.feasible(1e-9), expect) << trial;
  }
  EXPECT_GT(inside, 20);
  EXPECT_GT(outside, 20);
}

TEST(NmLp, OffPlanePointIsNotInAPlanarParallelogram) {
  const NmVector base = vec({0, 0, 0});
  const std::vector<NmVector> edges = {vec({1, 0, 0}), vec({0, 1, 0})};
  Tableau in = containment(base, edges, vec({0.3, 0.6, 0}));
  EXPECT_TRUE(in.feasible());
  Tableau off = containment(base, edges, vec({0.3, 0.6, 1e-3}));
  EXPECT_FALSE(off.feasible());
  // A point block (no edges) holds no point, not even its own base.
  Tableau point = containment(base, {}, base);
  EXPECT_FALSE(point.feasible());
}

// Brute-force feasibility of {x >= 0, E x = e, G x <= g} in k variables: the
// set is pointed, so it is non-empty exactly when some vertex (k independent
// active constraints, all equalities among them) satisfies everything.
// Returns the smallest largest-violation over all candidate vertices.
double bestVertexViolation(const std::vector<std::vector<double>>& eqIn,
                           const std::vector<std::vector<double>>& le, int k) {
  // An equation without coefficients is no active constraint: it either
  // holds (0 = 0) or makes the set empty.
  std::vector<std::vector<double>> eq;
  double emptyViolation = 0.0;
  for (const auto& r : eqIn) {
    bool zero = true;
    for (int j = 0; j < k; ++j) zero = zero && r[j] == 0.0;
    if (zero) {
      emptyViolation = std::max(emptyViolation, std::fabs(r[k]));
    } else {
      eq.push_back(r);
    }
  }
  if (emptyViolation > 0.0) return emptyViolation;
  std::vector<std::vector<double>> all;  // rows (coefficients..., rhs)
  for (const auto& r : eq) all.push_back(r);
  for (const auto& r : le) all.push_back(r);
  for (int j = 0; j < k; ++j) {
    std::vector<double> r(k + 1, 0.0);
    r[j] = -1.0;  // -x_j <= 0
    all.push_back(r);
  }
  const int total = static_cast<int>(all.size());
  const int neq = static_cast<int>(eq.size());
  double best = std::numeric_limits<double>::infinity();
  std::vector<int> pick(k);
  // Enumerate k-subsets that contain every equality.
  std::vector<bool> mask(total, false);
  std::fill(mask.end() - k, mask.end(), true);
  do {
    bool hasEq = true;
    for (int i = 0; i < neq; ++i) hasEq = hasEq && mask[i];
    if (!hasEq) continue;
    NmMatrix m(k);
    NmVector rhs(k);
    int row = 0;
    for (int i = 0; i < total; ++i) {
      if (!mask[i]) continue;
      for (int j = 0; j < k; ++j) m(row, j) = all[i][j];
      rhs[row] = all[i][k];
      ++row;
    }
    NmMatrix det(m);
    if (std::fabs(det.determinant(1e-14)) < 1e-9) continue;
    if (!m.solve(rhs, 1e-14)) continue;
    double worst = 0.0;
    for (int i = 0; i < total; ++i) {
      double lhs = 0.0;
      for (int j = 0; j < k; ++j) lhs += all[i][j] * rhs[j];
      const double viol = i < neq ? std::fabs(lhs - all[i][k]) : lhs - all[i][k];
      worst = std::max(worst, viol);
    }
    best = std::min(best, worst);
  } while (std::next_permutation(mask.begin(), mask.end()));
  return best;
}

TEST(NmLp, FeasibilityAgreesWithVertexEnumeration) {
  std::mt19937 rng(57);
  std::uniform_int_distribution<int> coef(-3, 3);
  int yes = 0, no = 0, decided = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const int k = 2 + trial % 2;
    const int nle = 2 + trial % 3;
    const int neq = trial % 4 == 0 ? 1 : 0;
    std::vector<std::vector<double>> eq(neq), le(nle);
    for (auto* rows : {&eq, &le}) {
      for (auto& r : *rows) {
        r.resize(k + 1);
        for (double& x : r) x = coef(rng);
      }
    }
    const double viol = bestVertexViolation(eq, le, k);
    if (viol > 1e-9 && viol < 1e-6) continue;  // too close to call
    const bool expect = viol <= 1e-9;
    const int m = neq + nle;
    Tableau t{NmMatrix(m, k), NmVector(m), NmIntVec(m), NmIntVec(k, 3)};
    for (int i = 0; i < m; ++i) {
      const auto& r = i < neq ? eq[i] : le[i - neq];
      for (int j = 0; j < k; ++j) t.a(i, j) = r[j];
      t.b[i] = r[k];
      t.rowKind[i] = i < neq ? 0 : 1;
    }
    EXPECT_EQ(t.feasible(), expect) << "trial " << trial;
    (expect ? yes : no)++;
    ++decided;
  }
  EXPECT_GT(yes, 50);
  EXPECT_GT(no, 50);
  EXPECT_GT(decided, 500);
}

TEST(NmLp, ExequalDropsEmptyEquationsOrFails) {
  // Row 0: coefficients only in a non-entering column (kind 0) and below tol
  // in the entering one. |b| < tol drops it; a real right-hand side fails.
  for (double rhs : {1e-13, 1e-3}) {
    NmMatrix a = fromRows(1, 2, {5.0, 1e-13});
    NmVector b = vec({rhs});
    NmIntVec rowKind = ivec({0});
    NmIntVec colKind = ivec({0, 3});
    const bool ok = a.exequal(b, rowKind, colKind, 1e-12);
    EXPECT_EQ(ok, rhs < 1e-12) << rhs;
    if (ok) {
      EXPECT_EQ(rowKind[0], 2);
    }
  }
  // An equation with a usable column is exchanged: its kind moves to the
  // column and the column's kind to the row.
  NmMatrix a = fromRows(2, 2, {1, 2, 0, 1});
  NmVector b = vec({4, 1});
  NmIntVec rowKind = ivec({0, 1});
  NmIntVec colKind = ivec({3, 1});
  ASSERT_TRUE(a.exequal(b, rowKind, colKind, 1e-12));
  EXPECT_EQ(rowKind[0], 1);  // the largest coefficient's column (kind 1) entered
  EXPECT_EQ(colKind[1], 0);
  EXPECT_NEAR(b[0], 2.0, 1e-15);  // x1 = 4/2 with x0 = y0 = 0
  NmMatrix none;
  NmVector e;
  NmIntVec rk, ck;
  EXPECT_TRUE(none.exequal(e, rk, ck, 1e-12));
  EXPECT_FALSE(none.feasible(e, rk, ck, 1e-12));  // empty tableau
}

TEST(NmLp, NaNTableauIsNotFeasible) {
  Tableau t = containment(vec({0, 0}), {vec({1, 0}), vec({0, 1})}, vec({0.5, kNaN}));
  EXPECT_FALSE(t.feasible());
  Tableau u = containment(vec({0, 0}), {vec({1, 0}), vec({0, kNaN})}, vec({0.5, 0.5}));
  EXPECT_FALSE(u.feasible());
  Tableau v = containment(vec({0}), {vec({1})}, vec({0.5}));
  EXPECT_FALSE(v.feasible(kNaN));
}

TEST(NmLp, ExchangeStepsPreserveTheLinearRelations) {
  // After any sequence of exchanges, the tableau still states the original
  // relations y = b - A x and objective z - c.x among the same variables:
  // assign the current column variables at random, read off the row
  // variables, map both back through the labels and re-check.
  std::mt19937 rng(77);
  const int m = 3, n = 3;
  for (int trial = 0; trial < 20; ++trial) {
    NmMatrix a0 = randomMatrix(rng, m, n);
    for (int i = 0; i < 3; ++i) a0(i, i) += 2.0;
    const NmVector b0 = randomVector(rng, m);
    const NmVector c0 = randomVector(rng, n);
    const double z0 = 0.25;
    NmMatrix a(a0);
    NmVector b(b0), c(c0);
    double z = z0;
    NmIntVec rowKind(m, 1), colKind(n, 3);
    NmIntVec rowLabel = ivec({0, 1, 2});     // ids of y_0..y_2
    NmIntVec colLabel = ivec({10, 11, 12});  // ids of x_0..x_2
    const int steps[][2] = {{0, 0}, {1, 2}, {2, 1}, {0, 2}};
    for (const auto& st : steps) {
      a.pivot(b, rowKind, rowLabel, c, colKind, colLabel, z, st[0], st[1], 1e-12);
    }
    for (int probe = 0; probe < 5; ++probe) {
      const NmVector colVal = randomVector(rng, n);
      double value[13] = {0};
      for (int j = 0; j < n; ++j) value[colLabel[j]] = colVal[j];
      double objective = z;
      for (int j = 0; j < n; ++j) objective -= c[j] * colVal[j];
      for (int i = 0; i < m; ++i) {
        double y = b[i];
        for (int j = 0; j < n; ++j) y -= a(i, j) * colVal[j];
        value[rowLabel[i]] = y;
      }
      for (int i = 0; i < m; ++i) {
        double y = b0[i];
        for (int j = 0; j < n; ++j) y -= a0(i, j) * value[10 + j];
        EXPECT_NEAR(value[i], y, 1e-11) << trial;
      }
      double objective0 = z0;
      for (int j = 0; j < n; ++j) objective0 -= c0[j] * value[10 + j];
      EXPECT_NEAR(objective, objective0, 1e-11) << trial;
    }
  }
}

TEST(NmLp, PlainPivotMatchesTheObjectiveVariantAndIgnoresBadIndices) {
  std::mt19937 rng(5);
  NmMatrix a = randomMatrix(rng, 3, 2);
  a(1, 1) = 1.5;
  NmMatrix a2(a);
  NmVector b = randomVector(rng, 3), b2(b);
  NmIntVec rk(3, 1), ck(2, 3), rk2(rk), ck2(ck), rl(3), cl(2);
  NmVector c(2);
  double z = 0;
  a.pivot(b, rk, ck, 1, 1, 1e-12);
  a2.pivot(b2, rk2, rl, c, ck2, cl, z, 1, 1, 1e-12);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) EXPECT_EQ(a(i, j), a2(i, j));
  }
  EXPECT_TRUE(b == b2);
  EXPECT_EQ(rk[1], 3);
  EXPECT_EQ(ck[1], 1);
  const NmMatrix before(a);
  a.pivot(b, rk, ck, 3, 0, 1e-12);   // row out of range
  a.pivot(b, rk, ck, 0, -1, 1e-12);  // column out of range
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) EXPECT_EQ(a(i, j), before(i, j));
  }
}

TEST(NmLp, ObjectiveVariantFeasibleAndOptimal) {
  // x >= 1 stated as y = -1 + x >= 0: one exchange makes it feasible.
  {
    NmMatrix a = fromRows(1, 1, {-1});
    NmVector b = vec({-1}), c = vec({0});
    NmIntVec rk = ivec({1}), rl = ivec({0}), ck = ivec({3}), cl = ivec({10});
    double z = 0;
    ASSERT_TRUE(a.feasible(b, rk, rl, c, ck, cl, z, 1e-12));
    EXPECT_EQ(rl[0], 10);  // x now sits in the row, at value 1
    EXPECT_NEAR(b[0], 1.0, 1e-15);
  }
  // Maximise x + y subject to x <= 1, y <= 2: optimum 3 at (1, 2).
  {
    NmMatrix a = fromRows(2, 2, {1, 0, 0, 1});
    NmVector b = vec({1, 2}), c = vec({-1, -1});
    NmIntVec rk = ivec({1, 1}), rl = ivec({0, 1}), ck = ivec({3, 3}), cl = ivec({10, 11});
    double z = 0;
    ASSERT_TRUE(a.optimal(b, rk, rl, c, ck, cl, z, 1e-12));
    EXPECT_NEAR(z, 3.0, 1e-15);
    for (int i = 0; i < 2; ++i) {
      const double expect = rl[i] == 10 ? 1.0 : 2.0;
      EXPECT_TRUE(rl[i] == 10 || rl[i] == 11);
      EXPECT_NEAR(b[i], expect, 1e-15);
    }
  }
  // Unbounded: maximise x with only y <= 1.
  {
    NmMatrix a = fromRows(1, 2, {0, 1});
    NmVector b = vec({1}), c = vec({-1, 0});
    NmIntVec rk = ivec({1}), rl = ivec({0}), ck = ivec({3, 3}), cl = ivec({10, 11});
    double z = 0;
    EXPECT_FALSE(a.optimal(b, rk, rl, c, ck, cl, z, 1e-12));
  }
  // Infeasible: x <= -1 with x >= 0.
  {
    NmMatrix a = fromRows(1, 1, {1});
    NmVector b = vec({-1}), c = vec({-1});
    NmIntVec rk = ivec({1}), rl = ivec({0}), ck = ivec({3}), cl = ivec({10});
    double z = 0;
    EXPECT_FALSE(a.feasible(b, rk, rl, c, ck, cl, z, 1e-12));
    EXPECT_FALSE(a.optimal(b, rk, rl, c, ck, cl, z, 1e-12));
  }
  // The objective-carrying equation removal drops an empty equation with a
  // negative right-hand side (signed test) and fails on a positive one.
  for (double rhs : {-5.0, 5.0}) {
    NmMatrix a = fromRows(1, 1, {0});
    NmVector b = vec({rhs}), c = vec({0});
    NmIntVec rk = ivec({0}), rl = ivec({0}), ck = ivec({3}), cl = ivec({10});
    double z = 0;
    EXPECT_EQ(a.exequal(b, rk, rl, c, ck, cl, z, 1e-12), rhs < 0) << rhs;
  }
}

}  // namespace

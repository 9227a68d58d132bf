// 4 by 4 transformations of space: products, the three inversion routes,
// structural tests and the constructions built on them.
#include <cmath>

#include "nm_matrix.h"
#include "zyge_linear_handles.h"
#include "zyge_matrix2d.h"
#include "zyge_matrix3d.h"
#include "zyge_plane_handles.h"
#include "zyge_point3d.h"
#include "zyge_scale.h"

// Builds, multiplies, inverts and tests matrices that act on column vectors, with the axis images
// in columns 0 to 2 and the translation in column 3. Inversion picks its route by the bottom row
// and the requested tolerance; the projective route uses the row-swapping methods pivot,
// pivotIndex and swapRows. The setTo methods construct mirrorings, projections and plane frames in
// place, often by composing setCoordSystem, setToProduct and inverse, and the static functions at
// the end wrap them. Points are mapped with translation and perspective division, vectors with the
// linear part alone. A default-constructed matrix stands for the identity, and several
// constructions start from it.
const ZyGeMatrix3d ZyGeMatrix3d::kIdentity;

static_assert(sizeof(ZyGeMatrix3d) == 16 * sizeof(double), "ZyGeMatrix3d is sixteen doubles");

namespace {

// An entry of the bottom row within this of (0, 0, 0, 1) counts as affine.
constexpr double kAffineTol = 1e-10;
// Determinants and pivots below this are treated as zero by inverse().
constexpr double kSingularTol = 1e-30;
// Gauss-Jordan skips eliminations whose factor is at most this.
constexpr double kEliminationTol = 1e-10;

// Takes the upper three entries, so column 3 yields the translation; the bottom row has to be
// handled separately by whoever needs it.
ZyGeVector3d axisColumn(const ZyGeMatrix3d& M, int c) {
  return ZyGeVector3d(M.entry[0][c], M.entry[1][c], M.entry[2][c]);
}

void setAxisColumn(ZyGeMatrix3d& M, int c, const ZyGeVector3d& v) {
  M.entry[0][c] = v.x;
  M.entry[1][c] = v.y;
  M.entry[2][c] = v.z;
}

// Unit, mutually perpendicular axes written as rows give the inverse of the same axes written as
// columns, which is how the world-to-plane setters avoid an inversion.
void setAxisRow(ZyGeMatrix3d& M, int r, const ZyGeVector3d& v) {
  M.entry[r][0] = v.x;
  M.entry[r][1] = v.y;
  M.entry[r][2] = v.z;
}

// For a unit vector a this is the signed distance of p from the plane through the world origin
// with normal a.
double dot(const ZyGeVector3d& a, const ZyGePoint3d& p) {
  return a.x * p.x + a.y * p.y + a.z * p.z;
}

// M·p with the projective division when the bottom row is not exactly
// (0, 0, 0, 1); kept local so that this file does not depend on the point
// type's own transform.
ZyGePoint3d transformPoint(const ZyGeMatrix3d& M, const ZyGePoint3d& p) {
  const auto& m = M.entry;
  ZyGePoint3d r(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
  // The comparison is exact, unlike the tolerance in inverse(), so even a tiny deviation in the
  // bottom row takes part in the result.
  if (m[3][0] != 0.0 || m[3][1] != 0.0 || m[3][2] != 0.0 || m[3][3] != 1.0) {
    // A point for which this sum is zero has no finite image.
    const double inv = 1.0 / (m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3]);
    r.x *= inv;
    r.y *= inv;
    r.z *= inv;
  }
  return r;
}

// Directions ignore the translation and the bottom row; transformPoint must be used for positions.
ZyGeVector3d transformVector(const ZyGeMatrix3d& M, const ZyGeVector3d& v) {
  const auto& m = M.entry;
  return ZyGeVector3d(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                      m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                      m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

// The perpVector frame (x, y, n) of a normal, n of unit length.
void planeFrame(const ZyGeVector3d& normal, ZyGeVector3d& x, ZyGeVector3d& y, ZyGeVector3d& n) {
  n = normal.normal(ZyGeContext::gTol);
  x = n.perpVector().normal(ZyGeContext::gTol);
  // n and x are perpendicular unit vectors, so y already has unit length, and the order n × x
  // makes (x, y, n) right-handed.
  y = n.crossProduct(x);
}

// Whether a normal gets the world frame: codirectional with Z, or no
// direction at all (a zero normal has no frame of its own).
bool takesWorldFrame(const ZyGeVector3d& normal) {
  // A normal along -Z does not qualify and gets a frame from planeFrame.
  return normal.isZeroLength(ZyGeContext::gTol) ||
         normal.isCodirectionalTo(ZyGeVector3d::kZAxis, ZyGeContext::gTol);
}

}  // namespace

ZyGeMatrix3d& ZyGeMatrix3d::setToIdentity() {
  *this = ZyGeMatrix3d();
  return *this;
}

// ---- Products ---------------------------------------------------------------

ZyGeMatrix3d ZyGeMatrix3d::operator*(const ZyGeMatrix3d& M) const {
  ZyGeMatrix3d r;
  r.setToProduct(*this, M);
  return r;
}

ZyGeMatrix3d& ZyGeMatrix3d::operator*=(const ZyGeMatrix3d& M) { return setToProduct(*this, M); }

ZyGeMatrix3d& ZyGeMatrix3d::postMultBy(const ZyGeMatrix3d& M) { return setToProduct(*this, M); }

// M goes on the left and therefore acts after the existing transformation; postMultBy and
// operator*= make it act before.
ZyGeMatrix3d& ZyGeMatrix3d::preMultBy(const ZyGeMatrix3d& M) { return setToProduct(M, *this); }

ZyGeMatrix3d& ZyGeMatrix3d::setToProduct(const ZyGeMatrix3d& A, const ZyGeMatrix3d& B) {
  // Into a temporary first: A or B may be this.
  double r[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // The bottom rows are multiplied as well, so projective matrices compose correctly with
      // affine ones.
      r[i][j] = A.entry[i][0] * B.entry[0][j] + A.entry[i][1] * B.entry[1][j] +
                A.entry[i][2] * B.entry[2][j] + A.entry[i][3] * B.entry[3][j];
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) entry[i][j] = r[i][j];
  }
  return *this;
}

// ---- Inversion --------------------------------------------------------------

ZyGeMatrix3d ZyGeMatrix3d::inverse() const {
  const auto& m = entry;
  // Deviations up to the tolerance are dropped: the affine branch returns a bottom row taken from
  // a fresh identity. A NaN in the row fails the comparisons and leads to the projective branch.
  if (std::fabs(m[3][0]) <= kAffineTol && std::fabs(m[3][1]) <= kAffineTol &&
      std::fabs(m[3][2]) <= kAffineTol && std::fabs(1.0 - m[3][3]) <= kAffineTol) {
    // Affine: invert the linear part A by cofactors; the translation of the
    // inverse is −A⁻¹·t.
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double d = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    ZyGeMatrix3d r;
    // The bound is absolute and not relative to the entries: uniform scaling by 1e-11 has d =
    // 1e-33 and is answered with the identity. The caller cannot tell this from a real inverse;
    // the overload returning bool reports failure.
    if (std::fabs(d) < kSingularTol) return r;
    const double f = 1.0 / d;
    auto& a = r.entry;
    a[0][0] = c00 * f;
    a[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * f;
    a[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * f;
    a[1][0] = c01 * f;
    a[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * f;
    a[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * f;
    a[2][0] = c02 * f;
    a[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * f;
    a[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * f;
    // Needs the finished linear part in a, so it comes last. Scaling by 2 with translation (6, 0,
    // 0) has a[0][0] = 4 / 8 = 0.5 and a[0][3] = -(0.5 × 6) = -3.
    for (int i = 0; i < 3; ++i) {
      a[i][3] = -(a[i][0] * m[0][3] + a[i][1] * m[1][3] + a[i][2] * m[2][3]);
    }
    return r;
  }

  // Projective: Gauss-Jordan with partial pivoting, E the companion that
  // accumulates the inverse. The column below and above each pivot is never
  // written back: later steps read only columns to the right.
  ZyGeMatrix3d W(*this);
  // E starts as the identity and receives each row operation done on W, so once W is reduced to
  // the identity E holds the inverse.
  ZyGeMatrix3d E;
  for (int k = 0; k < 4; ++k) {
    // Brings the largest remaining entry of column k onto the diagonal, which keeps the division
    // below well conditioned and copes with a zero on the diagonal. The same rows are swapped in
    // E.
    W.pivot(k, E);
    const double p = W.entry[k][k];
    // Returns a fresh identity because E is only partly reduced at this point.
    if (std::fabs(p) < kSingularTol) return ZyGeMatrix3d();
    const double f = 1.0 / p;
    for (int c = k + 1; c < 4; ++c) W.entry[k][c] *= f;
    for (int c = 0; c < 4; ++c) E.entry[k][c] *= f;
    // Rows above the pivot are cleared too, so no back substitution is needed afterwards.
    for (int r = 0; r < 4; ++r) {
      if (r == k) continue;
      const double g = W.entry[r][k];
      // Factors up to the tolerance are taken as zero and their row is left alone; the negated
      // form skips a NaN factor as well.
      if (!(std::fabs(g) > kEliminationTol)) continue;
      for (int c = k + 1; c < 4; ++c) W.entry[r][c] -= g * W.entry[k][c];
      for (int c = 0; c < 4; ++c) E.entry[r][c] -= g * E.entry[k][c];
    }
  }
  return E;
}

ZyGeMatrix3d& ZyGeMatrix3d::invert() {
  *this = inverse();
  return *this;
}

ZyGeMatrix3d ZyGeMatrix3d::inverse(const ZyGeTol& tol) const {
  // A coarse tolerance is content with the route above, which may round the bottom row to affine.
  // A pointTol of 1e-10 or less gets the full expansion, where even tiny bottom-row entries count.
  if (tol.pointTol > 1e-10) return inverse();

  // Full cofactor inverse. The 3 by 3 cofactors are assembled from the 2 by 2
  // minors of rows (0, 1) and rows (2, 3), so every product is formed once.
  const auto& a = entry;
  // s0 to s5 are the minors of rows 0 and 1 for the column pairs 01, 02, 03, 12, 13 and 23; c0 to
  // c5 are those of rows 2 and 3 in the same order.
  const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];

  double b[4][4];  // the adjugate: b[i][j] is the cofactor of entry (j, i)
  // Columns 0 and 1 of b combine rows 1 and 0 with the c minors, columns 2 and 3 combine rows 3
  // and 2 with the s minors. The indices are already transposed, so dividing by the determinant is
  // all that remains.
  b[0][0] = a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3;
  b[0][1] = -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3;
  b[0][2] = a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3;
  b[0][3] = -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3;
  b[1][0] = -a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1;
  b[1][1] = a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1;
  b[1][2] = -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1;
  b[1][3] = a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1;
  b[2][0] = a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0;
  b[2][1] = -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0;
  b[2][2] = a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0;
  b[2][3] = -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0;
  b[3][0] = -a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0;
  b[3][1] = a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0;
  b[3][2] = -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0;
  b[3][3] = a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0;

  // Expansion along row 0.
  const double d = a[0][0] * b[0][0] + a[0][1] * b[1][0] + a[0][2] * b[2][0] + a[0][3] * b[3][0];
  ZyGeMatrix3d r;
  // A vanishing determinant would fill the result with infinities; answer
  // singular matrices with the identity, as inverse() does.
  if (std::fabs(d) < kSingularTol) return r;
  // Scaling by 2 with translation (6, 0, 0) has s4 = -12 and c5 = 2, so b[0][0] = 4, b[0][3] = -24
  // and d = 8; the results are 0.5 and -3, as in the affine branch.
  const double f = 1.0 / d;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r.entry[i][j] = b[i][j] * f;
  }
  return r;
}

// Reports failure instead of answering with the identity. The work is done in a separate matrix
// and result is written only after the last check, so it stays unchanged on failure and may be the
// matrix being inverted.
bool ZyGeMatrix3d::inverse(ZyGeMatrix3d& result, double tol) const {
  NmMatrix a(4, 4);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // A non-finite entry has no inverse, even where scaling would make the
      // decomposition look regular (an infinite m33 "inverts" to 0).
      if (!std::isfinite(entry[i][j])) return false;
      a(i, j) = entry[i][j];
    }
  }
  bool ok = false;
  a.invertLUs(tol, ok);
  if (!ok) return false;
  // A decomposition that let a (near) zero pivot through must not be
  // reported as an inverse.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (!std::isfinite(a(i, j))) return false;
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) result.entry[i][j] = a(i, j);
  }
  return true;
}

ZyGeMatrix3d& ZyGeMatrix3d::pivot(int col, ZyGeMatrix3d& companion) {
  return swapRows(col, pivotIndex(col), companion);
}

int ZyGeMatrix3d::pivotIndex(int col) const {
  // Column 3 has no rows below it to choose from. Returning col unchanged, also for values out of
  // range, makes the swap in pivot do nothing.
  if (col < 0 || col > 2) return col;
  int best = col;
  double largest = std::fabs(entry[col][col]);
  // Rows above col already hold finished pivots and must not be moved. The strict comparison keeps
  // the upper row on a tie: column 0 with entries 1, -4, 4, 0 yields row 1.
  for (int r = col + 1; r < 4; ++r) {
    const double v = std::fabs(entry[r][col]);
    if (v > largest) {
      largest = v;
      best = r;
    }
  }
  return best;
}

ZyGeMatrix3d& ZyGeMatrix3d::swapRows(int i, int j, ZyGeMatrix3d& companion) {
  // Equal or out-of-range indices leave both matrices untouched.
  if (i == j || i < 0 || i > 3 || j < 0 || j > 3) return *this;
  // Both matrices must swap together, or the accumulated operations would belong to the wrong
  // rows. The companion has to be a different object: passing this matrix would swap the rows
  // twice and restore them.
  for (int c = 0; c < 4; ++c) {
    double t = entry[i][c];
    entry[i][c] = entry[j][c];
    entry[j][c] = t;
    t = companion.entry[i][c];
    companion.entry[i][c] = companion.entry[j][c];
    companion.entry[j][c] = t;
  }
  return *this;
}

// The translation moves into the bottom row, so the transpose of a matrix with a translation is
// projective; only a pure rotation is inverted this way.
ZyGeMatrix3d ZyGeMatrix3d::transpose() const {
  ZyGeMatrix3d r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r.entry[i][j] = entry[j][i];
  }
  return r;
}

ZyGeMatrix3d& ZyGeMatrix3d::transposeIt() {
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      const double t = entry[i][j];
      entry[i][j] = entry[j][i];
      entry[j][i] = t;
    }
  }
  return *this;
}

// ---- Measures and structure -------------------------------------------------

double ZyGeMatrix3d::det() const {
  // Determinant of the linear part alone, negative for a transformation that reverses handedness.
  // Translation and bottom row have no influence.
  const auto& m = entry;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) +
         m[0][1] * (m[1][2] * m[2][0] - m[1][0] * m[2][2]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Largest absolute entry of the linear part, so diagonal entries 2, -5 and 3 give 5, and a zero
// linear part gives 0.
double ZyGeMatrix3d::norm() const {
  double n = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double v = std::fabs(entry[i][j]);
      if (v > n) n = v;
    }
  }
  return n;
}

// With unequal scaling the longest axis image decides: factors 2, 3 and 5 along the axes give 5.
double ZyGeMatrix3d::scale() const {
  double s = 0.0;
  for (int c = 0; c < 3; ++c) {
    const double len = axisColumn(*this, c).length();
    if (len > s) s = len;
  }
  return s;
}

bool ZyGeMatrix3d::isEqualTo(const ZyGeMatrix3d& M, const ZyGeTol& tol) const {
  for (int c = 0; c < 4; ++c) {
    // The bottom row is left out of the comparison, and the translation is compared under the same
    // tolerance as the axes.
    if (!axisColumn(*this, c).isEqualTo(axisColumn(M, c), tol)) return false;
  }
  return true;
}

bool ZyGeMatrix3d::isSingular(const ZyGeTol& tol) const {
  const ZyGeVector3d c0 = axisColumn(*this, 0);
  const ZyGeVector3d c1 = axisColumn(*this, 1);
  const ZyGeVector3d c2 = axisColumn(*this, 2);
  if (c0.isZeroLength(tol) || c1.isZeroLength(tol) || c2.isZeroLength(tol)) return true;
  return c0.isParallelTo(c1, tol) || c1.isParallelTo(c2, tol) || c2.isParallelTo(c0, tol);
}

// Only right angles are required, so axes scaled by different factors still pass.
bool ZyGeMatrix3d::isScaledOrtho(const ZyGeTol& tol) const {
  const ZyGeVector3d c[3] = {axisColumn(*this, 0), axisColumn(*this, 1), axisColumn(*this, 2)};
  return c[1].isPerpendicularTo(c[2], tol) && c[0].isPerpendicularTo(c[2], tol) &&
         c[0].isPerpendicularTo(c[1], tol);
}

bool ZyGeMatrix3d::isUniScaledOrtho(const ZyGeTol& tol) const {
  const ZyGeVector3d c[3] = {axisColumn(*this, 0), axisColumn(*this, 1), axisColumn(*this, 2)};
  static const int kPairs[3][2] = {{1, 2}, {0, 2}, {0, 1}};
  // Equality within a tolerance does not carry over from pair to pair: lengths 1, 1 + t and 1 + 2t
  // agree step by step while the ends differ by 2t. Hence all three pairs are tested.
  for (const auto& pair : kPairs) {
    const ZyGeVector3d& a = c[pair[0]];
    const ZyGeVector3d& b = c[pair[1]];
    if (!a.isPerpendicularTo(b, tol)) return false;
    if (!(std::fabs(a.length() - b.length()) <= tol.vectorTol)) return false;
  }
  return true;
}

// ---- Coordinate systems and translation -------------------------------------

ZyGeMatrix3d& ZyGeMatrix3d::setTranslation(const ZyGeVector3d& v) {
  setAxisColumn(*this, 3, v);
  return *this;
}

ZyGeVector3d ZyGeMatrix3d::translation() const { return axisColumn(*this, 3); }

ZyGeMatrix3d& ZyGeMatrix3d::setCoordSystem(const ZyGePoint3d& origin, const ZyGeVector3d& xAxis,
                                           const ZyGeVector3d& yAxis, const ZyGeVector3d& zAxis) {
  // The axes are stored as given: lengths become scale factors, and neither perpendicularity nor
  // handedness is checked.
  setAxisColumn(*this, 0, xAxis);
  setAxisColumn(*this, 1, yAxis);
  setAxisColumn(*this, 2, zAxis);
  setAxisColumn(*this, 3, origin.asVector());
  entry[3][0] = 0.0;
  entry[3][1] = 0.0;
  entry[3][2] = 0.0;
  entry[3][3] = 1.0;
  return *this;
}

const ZyGeMatrix3d& ZyGeMatrix3d::getCoordSystem(ZyGePoint3d& origin, ZyGeVector3d& xAxis,
                                                 ZyGeVector3d& yAxis, ZyGeVector3d& zAxis) const {
  // The axes keep their lengths, so a scaled matrix gives back scaled axes.
  xAxis = axisColumn(*this, 0);
  yAxis = axisColumn(*this, 1);
  zAxis = axisColumn(*this, 2);
  origin.set(entry[0][3], entry[1][3], entry[2][3]);
  return *this;
}

// ---- Constructions ----------------------------------------------------------

ZyGeMatrix3d& ZyGeMatrix3d::setToTranslation(const ZyGeVector3d& v) {
  setToIdentity();
  return setTranslation(v);
}

ZyGeMatrix3d& ZyGeMatrix3d::setToRotation(double angle, const ZyGeVector3d& axis,
                                          const ZyGePoint3d& centre) {
  // Clears the old translation and bottom row before the rotation is filled in.
  setToIdentity();
  ZyGeQuaternion(angle, axis).getMatrix(*this);
  // Tr(centre) × R × Tr(−centre): translation centre − R·centre.
  const ZyGeVector3d c = centre.asVector();
  // Reads the rotation just stored, so it must follow getMatrix. A quarter-turn about Z with
  // centre (1, 0, 0) gives (1, 0, 0) - (0, 1, 0) = (1, -1, 0).
  return setTranslation(c - transformVector(*this, c));
}

ZyGeMatrix3d& ZyGeMatrix3d::setToScaling(double factor, const ZyGePoint3d& centre) {
  setToIdentity();
  entry[0][0] = factor;
  entry[1][1] = factor;
  entry[2][2] = factor;
  const ZyGeVector3d c = centre.asVector();
  // Factor 0.5 about (2, 0, 0) gives translation 2 - 1 = 1, so x = 4 goes to 2 + 1 = 3, half as
  // far from the centre.
  return setTranslation(c - c * factor);
}

ZyGeMatrix3d& ZyGeMatrix3d::setToMirroring(const ZyGePlane& plane) {
  ZyGePoint3d origin;
  ZyGeVector3d xAxis, yAxis;
  plane.getCoordSystem(origin, xAxis, yAxis);
  return setToMirroring(origin, xAxis, yAxis);
}

ZyGeMatrix3d& ZyGeMatrix3d::setToMirroring(const ZyGePoint3d& origin, const ZyGeVector3d& xAxis,
                                           const ZyGeVector3d& yAxis) {
  ZyGeMatrix3d F;
  // The cross product is normal to the plane but not of unit length in general; this does no harm,
  // because the inverse of F cancels it. The two axes must be independent, or F becomes singular.
  F.setCoordSystem(origin, xAxis, yAxis, xAxis.crossProduct(yAxis));
  ZyGeMatrix3d D;
  D.entry[2][2] = -1.0;
  // Goes into plane coordinates, flips the third one and comes back. For the plane z = 5, a point
  // at z = 7 becomes 2, then -2, then 3.
  return setToProduct(F * D, F.inverse());
}

ZyGeMatrix3d& ZyGeMatrix3d::setToMirroring(const ZyGePoint3d& p) {
  setToIdentity();
  entry[0][0] = -1.0;
  entry[1][1] = -1.0;
  entry[2][2] = -1.0;
  // The image is 2p - q for a point q. In space this reverses handedness, so it cannot be built as
  // a rotation the way the 2D version is.
  return setTranslation(p.asVector() * 2.0);
}

ZyGeMatrix3d& ZyGeMatrix3d::setToMirroring(const ZyGeLine3d& line) {
  // The half-turn about the line.
  return setToRotation(3.141592653589793, line.direction(), line.pointOnLine());
}

ZyGeMatrix3d& ZyGeMatrix3d::setToProjection(const ZyGePlane& plane, const ZyGeVector3d& dir) {
  return setToProjection(plane.pointOnPlane(), plane.normal(), dir);
}

ZyGeMatrix3d& ZyGeMatrix3d::setToProjection(const ZyGePoint3d& planePoint,
                                            const ZyGeVector3d& planeNormal,
                                            const ZyGeVector3d& dir) {
  // p' = p − d·(n·p − n·p0)/(d·n): invariant under scaling of n and of d, so
  // neither needs to be of unit length. A direction that never reaches the
  // plane (zero, or parallel to it) would divide by zero; project along the
  // normal instead.
  const ZyGeVector3d& n = planeNormal;
  ZyGeVector3d d = dir;
  // d is a copy so that it can be replaced here. If n is zero as well, s becomes 0 and the next
  // test catches it.
  if (d.isZeroLength(ZyGeContext::gTol) || d.isPerpendicularTo(n, ZyGeContext::gTol)) d = n;
  const double s = d.dotProduct(n);
  if (s == 0.0 || !std::isfinite(s)) {
    // No plane to project onto.
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
    }
    return *this;
  }
  const double f = 1.0 / s;
  const double nd[3] = {n.x, n.y, n.z};
  const double dd[3] = {d.x, d.y, d.z};
  const double np0 = dot(n, planePoint);
  // Fills the upper three rows only; the bottom row keeps what it held. For n = (0, 0, 1),
  // planePoint (0, 0, 2) and d = (1, 0, 1), s = 1 and np0 = 2, so row 0 is (1, 0, -1, 2) and row 2
  // is (0, 0, 0, 2): (5, 0, 6) lands on (1, 0, 2).
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) entry[r][c] = (r == c ? 1.0 : 0.0) - dd[r] * nd[c] * f;
    entry[r][3] = dd[r] * np0 * f;
  }
  return *this;
}

ZyGeMatrix3d& ZyGeMatrix3d::setToAlignCoordSys(
    const ZyGePoint3d& fromOrigin, const ZyGeVector3d& fromXAxis, const ZyGeVector3d& fromYAxis,
    const ZyGeVector3d& fromZAxis, const ZyGePoint3d& toOrigin, const ZyGeVector3d& toXAxis,
    const ZyGeVector3d& toYAxis, const ZyGeVector3d& toZAxis) {
  ZyGeMatrix3d F;
  F.setCoordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
  ZyGeMatrix3d T;
  T.setCoordSystem(toOrigin, toXAxis, toYAxis, toZAxis);
  // Source coordinates are found first and then placed in the target system. The source axes must
  // be independent; otherwise inverse() answers the identity and the result is T.
  return setToProduct(T, F.inverse());
}

ZyGeMatrix3d& ZyGeMatrix3d::setToWorldToPlane(const ZyGeVector3d& normal) {
  setToIdentity();
  if (takesWorldFrame(normal)) return *this;
  ZyGeVector3d x, y, n;
  planeFrame(normal, x, y, n);
  // The coordinates along x, y and n are dot products with those axes, hence the rows.
  setAxisRow(*this, 0, x);
  setAxisRow(*this, 1, y);
  setAxisRow(*this, 2, n);
  return *this;
}

ZyGeMatrix3d& ZyGeMatrix3d::setToWorldToPlane(const ZyGePlane& plane) {
  return setToWorldToPlane(plane.normal(), plane.pointOnPlane());
}

ZyGeMatrix3d& ZyGeMatrix3d::setToWorldToPlane(const ZyGeVector3d& normal,
                                              const ZyGePoint3d& origin) {
  setToIdentity();
  // The axes stay those of the world and only the origin moves.
  if (takesWorldFrame(normal)) return setTranslation(-origin.asVector());
  ZyGeVector3d x, y, n;
  planeFrame(normal, x, y, n);
  setAxisRow(*this, 0, x);
  setAxisRow(*this, 1, y);
  setAxisRow(*this, 2, n);
  // Minus the origin's coordinates in the plane frame, so the origin itself maps to (0, 0, 0).
  return setTranslation(ZyGeVector3d(-dot(x, origin), -dot(y, origin), -dot(n, origin)));
}

ZyGeMatrix3d& ZyGeMatrix3d::setToPlaneToWorld(const ZyGeVector3d& normal) {
  setToIdentity();
  if (takesWorldFrame(normal)) return *this;
  ZyGeVector3d x, y, n;
  planeFrame(normal, x, y, n);
  // As columns, the axes carry plane coordinates back to world positions; this undoes
  // setToWorldToPlane for the same normal.
  setAxisColumn(*this, 0, x);
  setAxisColumn(*this, 1, y);
  setAxisColumn(*this, 2, n);
  return *this;
}

ZyGeMatrix3d& ZyGeMatrix3d::setToPlaneToWorld(const ZyGePlane& plane) {
  return setToPlaneToWorld(plane.normal(), plane.pointOnPlane());
}

ZyGeMatrix3d& ZyGeMatrix3d::setToPlaneToWorld(const ZyGeVector3d& normal,
                                              const ZyGePoint3d& origin) {
  // The reset inside this call also clears the old translation, so the origin is set afterwards;
  // the world-frame case needs no branch of its own.
  setToPlaneToWorld(normal);
  return setTranslation(origin.asVector());
}

// normal and elev are both input and output: they describe the plane normal·p = elev, with normal
// of unit length, and leave as the image plane. The returned matrix maps coordinates in the old
// plane's frame to those in the new one. Moving the plane z = 2 by 3 along Z leaves the normal
// alone and turns elev into 5.
ZyGeMatrix2d ZyGeMatrix3d::convertToLocal(ZyGeVector3d& normal, double& elev) const {
  // The plane's point on its normal line and its perpVector frame, mapped.
  const ZyGePoint3d o(normal.x * elev, normal.y * elev, normal.z * elev);
  const ZyGeVector3d x = normal.perpVector();
  const ZyGeVector3d y = normal.crossProduct(x);
  const ZyGePoint3d o1 = transformPoint(*this, o);
  const ZyGeVector3d x1 = transformVector(*this, x);
  const ZyGeVector3d y1 = transformVector(*this, y);
  // The last use of the original normal; it is overwritten below, so the old frame and its images
  // have to be complete by now.
  const ZyGeVector3d n1 = transformVector(*this, normal);

  // The image plane's normal, on the side of the transformed normal (a
  // mirroring flips x1 × y1).
  const ZyGeVector3d m = x1.crossProduct(y1).normal(ZyGeContext::gTol);
  normal = m.dotProduct(n1) > 0.0 ? m : -m;
  // Must follow the sign choice, since elev is measured along the new normal.
  elev = dot(normal, o1);

  const ZyGeVector3d x2 = normal.perpVector();
  const ZyGeVector3d y2 = normal.crossProduct(x2);
  ZyGeMatrix2d r;
  // Each column holds an image expressed in the new frame: x1, y1 and the mapped plane point o1.
  r.entry[0][0] = x2.dotProduct(x1);
  r.entry[0][1] = x2.dotProduct(y1);
  r.entry[0][2] = dot(x2, o1);
  r.entry[1][0] = y2.dotProduct(x1);
  r.entry[1][1] = y2.dotProduct(y1);
  r.entry[1][2] = dot(y2, o1);
  return r;
}

// ---- New matrices -----------------------------------------------------------

ZyGeMatrix3d ZyGeMatrix3d::translation(const ZyGeVector3d& v) {
  ZyGeMatrix3d r;
  r.setToTranslation(v);
  return r;
}

ZyGeMatrix3d ZyGeMatrix3d::rotation(double angle, const ZyGeVector3d& axis,
                                    const ZyGePoint3d& centre) {
  ZyGeMatrix3d r;
  r.setToRotation(angle, axis, centre);
  return r;
}

ZyGeMatrix3d ZyGeMatrix3d::scaling(double factor, const ZyGePoint3d& centre) {
  ZyGeMatrix3d r;
  r.setToScaling(factor, centre);
  return r;
}

ZyGeMatrix3d ZyGeMatrix3d::mirroring(const ZyGePlane& plane) {
  ZyGeMatrix3d r;
  r.setToMirroring(plane);
  return r;
}

ZyGeMatrix3d ZyGeMatrix3d::mirroring(const ZyGePoint3d& p) {
  ZyGeMatrix3d r;
  r.setToMirroring(p);
  return r;
}

ZyGeMatrix3d ZyGeMatrix3d::mirroring(const ZyGeLine3d& line) {
  ZyGeMatrix3d r;
  r.setToMirroring(line);
  return r;
}

ZyGeMatrix3d ZyGeMatrix3d::projection(const ZyGePlane& plane, const ZyGeVector3d& dir) {
  // The fresh matrix matters here: setToProjection leaves the bottom row alone, so the identity
  // supplies (0, 0, 0, 1).
  ZyGeMatrix3d r;
  r.setToProjection(plane, dir);
  return r;
}

ZyGeMatrix3d ZyGeMatrix3d::alignCoordSys(const ZyGePoint3d& fromOrigin,
                                         const ZyGeVector3d& fromXAxis,
                                         const ZyGeVector3d& fromYAxis,
                                         const ZyGeVector3d& fromZAxis, const ZyGePoint3d& toOrigin,
                                         const ZyGeVector3d& toXAxis, const ZyGeVector3d& toYAxis,
                                         const ZyGeVector3d& toZAxis) {
  ZyGeMatrix3d r;
  r.setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, fromZAxis, toOrigin, toXAxis, toYAxis,
                       toZAxis);
  return r;
}

ZyGeMatrix3d ZyGeMatrix3d::worldToPlane(const ZyGeVector3d& normal) {
  ZyGeMatrix3d r;
  r.setToWorldToPlane(normal);
  return r;
}

ZyGeMatrix3d ZyGeMatrix3d::worldToPlane(const ZyGePlane& plane) {
  ZyGeMatrix3d r;
  r.setToWorldToPlane(plane);
  return r;
}

ZyGeMatrix3d ZyGeMatrix3d::planeToWorld(const ZyGeVector3d& normal) {
  // For the same normal this is the inverse of worldToPlane, both using the frame from planeFrame
  // or the world axes.
  ZyGeMatrix3d r;
  r.setToPlaneToWorld(normal);
  return r;
}

ZyGeMatrix3d ZyGeMatrix3d::planeToWorld(const ZyGePlane& plane) {
  ZyGeMatrix3d r;
  r.setToPlaneToWorld(plane);
  return r;
}

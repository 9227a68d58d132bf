// 3 by 3 transformations of the plane.
#include <cmath>

#include "zyge_linear_handles.h"
#include "zyge_matrix2d.h"
#include "zyge_point2d.h"

// Builds, multiplies, inverts and tests matrices that act on column vectors: columns 0 and 1 hold
// the images of the axes, column 2 the translation. Setters overwrite the object and return it for
// chaining, products run through setToProduct, and the static functions at the end apply a setter
// to a fresh matrix. A default-constructed matrix serves as the identity, so setToIdentity and the
// fallback of inverse depend on what that constructor fills in.
const ZyGeMatrix2d ZyGeMatrix2d::kIdentity;

// Stops the build if a new member, a virtual function or padding changes the size.
static_assert(sizeof(ZyGeMatrix2d) == 9 * sizeof(double), "ZyGeMatrix2d is nine doubles");

namespace {

// Determinants below this are treated as zero by inverse().
constexpr double kSingularTol = 1e-30;
// Relative threshold of the conformal test.
constexpr double kConformalTol = 1e-7;
constexpr double kPi = 3.14159265358979323846;

ZyGeVector2d column(const ZyGeMatrix2d& M, int c) {
  return ZyGeVector2d(M.entry[0][c], M.entry[1][c]);
}

// Leaves the bottom-row entry of the column as it was, so setTranslation keeps that row and
// setCoordSystem has to write it itself.
void setColumn(ZyGeMatrix2d& M, int c, double x, double y) {
  M.entry[0][c] = x;
  M.entry[1][c] = y;
}

}  // namespace

ZyGeMatrix2d& ZyGeMatrix2d::setToIdentity() {
  *this = ZyGeMatrix2d();
  return *this;
}

// ---- Products ---------------------------------------------------------------

ZyGeMatrix2d ZyGeMatrix2d::operator*(const ZyGeMatrix2d& M) const {
  ZyGeMatrix2d r;
  r.setToProduct(*this, M);
  return r;
}

ZyGeMatrix2d& ZyGeMatrix2d::operator*=(const ZyGeMatrix2d& M) { return setToProduct(*this, M); }

ZyGeMatrix2d& ZyGeMatrix2d::postMultBy(const ZyGeMatrix2d& M) { return setToProduct(*this, M); }

ZyGeMatrix2d& ZyGeMatrix2d::preMultBy(const ZyGeMatrix2d& M) { return setToProduct(M, *this); }

// A × B applies B first to a column point. Moving by 5 along X times scaling by 2 takes x = 1 to 2
// and then 7; with the factors exchanged it goes to 6 and then 12.
ZyGeMatrix2d& ZyGeMatrix2d::setToProduct(const ZyGeMatrix2d& A, const ZyGeMatrix2d& B) {
  // Into a temporary first: A or B may be this.
  double r[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = A.entry[i][0] * B.entry[0][j] + A.entry[i][1] * B.entry[1][j] +
                A.entry[i][2] * B.entry[2][j];
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) entry[i][j] = r[i][j];
  }
  return *this;
}

// Adjugate divided by the determinant, bottom row included, so projective matrices work too.
// Scaling by 2 with translation (6, 0) has d = 4, hence a[0][0] = 2 × 0.25 = 0.5 and a[0][2] = -12
// × 0.25 = -3, which takes 8 back to 1.
ZyGeMatrix2d ZyGeMatrix2d::inverse() const {
  const auto& m = entry;
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double d = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  ZyGeMatrix2d r;
  // Dividing by a vanishing determinant would fill the result with
  // infinities; a singular matrix is answered with the identity, as the 3D
  // inverse does.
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
  return r;
}

ZyGeMatrix2d& ZyGeMatrix2d::invert() {
  *this = inverse();
  return *this;
}

ZyGeMatrix2d ZyGeMatrix2d::transpose() const {
  ZyGeMatrix2d r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.entry[i][j] = entry[j][i];
  }
  return r;
}

ZyGeMatrix2d& ZyGeMatrix2d::transposeIt() {
  for (int i = 0; i < 3; ++i) {
    // Starting right of the diagonal swaps each pair once; a full loop would swap it back.
    for (int j = i + 1; j < 3; ++j) {
      const double t = entry[i][j];
      entry[i][j] = entry[j][i];
      entry[j][i] = t;
    }
  }
  return *this;
}

// Determinant of the linear part, negative when the matrix mirrors. It equals the full determinant
// only if the bottom row is (0, 0, 1).
double ZyGeMatrix2d::det() const { return entry[0][0] * entry[1][1] - entry[0][1] * entry[1][0]; }

double ZyGeMatrix2d::scale() const { return std::hypot(entry[0][0], entry[0][1]); }

// ---- Coordinate systems and translation -------------------------------------

ZyGeMatrix2d& ZyGeMatrix2d::setCoordSystem(const ZyGePoint2d& origin, const ZyGeVector2d& xAxis,
                                           const ZyGeVector2d& yAxis) {
  // Maps local (u, v) to origin + u·xAxis + v·yAxis. The axes are stored as given, neither
  // normalised nor tested for independence.
  setColumn(*this, 0, xAxis.x, xAxis.y);
  setColumn(*this, 1, yAxis.x, yAxis.y);
  setColumn(*this, 2, origin.x, origin.y);
  entry[2][0] = 0.0;
  entry[2][1] = 0.0;
  entry[2][2] = 1.0;
  return *this;
}

const ZyGeMatrix2d& ZyGeMatrix2d::getCoordSystem(ZyGePoint2d& origin, ZyGeVector2d& xAxis,
                                                 ZyGeVector2d& yAxis) const {
  origin.set(entry[0][2], entry[1][2]);
  xAxis = column(*this, 0);
  yAxis = column(*this, 1);
  return *this;
}

ZyGeMatrix2d& ZyGeMatrix2d::setTranslation(const ZyGeVector2d& v) {
  setColumn(*this, 2, v.x, v.y);
  return *this;
}

ZyGeVector2d ZyGeMatrix2d::translation() const { return column(*this, 2); }

ZyGeMatrix2d& ZyGeMatrix2d::setToTranslation(const ZyGeVector2d& v) {
  setToIdentity();
  return setTranslation(v);
}

ZyGeMatrix2d& ZyGeMatrix2d::setToAlignCoordSys(
    const ZyGePoint2d& fromOrigin, const ZyGeVector2d& fromXAxis, const ZyGeVector2d& fromYAxis,
    const ZyGePoint2d& toOrigin, const ZyGeVector2d& toXAxis, const ZyGeVector2d& toYAxis) {
  ZyGeMatrix2d F;
  F.setCoordSystem(fromOrigin, fromXAxis, fromYAxis);
  ZyGeMatrix2d T;
  T.setCoordSystem(toOrigin, toXAxis, toYAxis);
  // The inverse of F turns a point into source coordinates and T places those in the target: with
  // unit axes and origins (1, 0) and (5, 0), the point (3, 0) becomes (2, 0) and then (7, 0).
  // Dependent source axes make F singular; inverse() then answers the identity and the result is
  // plain T.
  return setToProduct(T, F.inverse());
}

// ---- Transformations about a point or a line --------------------------------

ZyGeMatrix2d& ZyGeMatrix2d::setToRotation(double angle, const ZyGePoint2d& centre) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  setToIdentity();
  entry[0][0] = c;
  entry[0][1] = -s;
  entry[1][0] = s;
  entry[1][1] = c;
  // Tr(centre) × R × Tr(−centre): translation centre − R·centre.
  entry[0][2] = centre.x - (c * centre.x - s * centre.y);
  // A quarter-turn about (1, 0) has c = 0 and s = 1, so the translation is (1, -1) and (2, 0) goes
  // to (1, 1).
  entry[1][2] = centre.y - (s * centre.x + c * centre.y);
  return *this;
}

ZyGeMatrix2d& ZyGeMatrix2d::setToScaling(double factor, const ZyGePoint2d& centre) {
  setToIdentity();
  entry[0][0] = factor;
  entry[1][1] = factor;
  entry[0][2] = centre.x - factor * centre.x;
  entry[1][2] = centre.y - factor * centre.y;
  return *this;
}

// In the plane a point reflection is a half-turn. kPi is rounded, so the off-diagonal entries come
// out near 1e-16, not exactly zero.
ZyGeMatrix2d& ZyGeMatrix2d::setToMirroring(const ZyGePoint2d& p) { return setToRotation(kPi, p); }

ZyGeMatrix2d& ZyGeMatrix2d::setToMirroring(const ZyGeLine2d& line) {
  return setToMirroring(line.pointOnLine(), line.direction());
}

ZyGeMatrix2d& ZyGeMatrix2d::setToMirroring(const ZyGePoint2d& p, const ZyGeVector2d& dir) {
  const ZyGeVector2d d = dir.normal(ZyGeContext::gTol);
  setToIdentity();
  // L = 2·d·dᵀ − I, the reflection of directions in d.
  entry[0][0] = 2.0 * d.x * d.x - 1.0;
  entry[0][1] = 2.0 * d.x * d.y;
  entry[1][0] = entry[0][1];
  entry[1][1] = 2.0 * d.y * d.y - 1.0;
  // p - L·p keeps p in place. For p = (0, 1) and dir (1, 1), L swaps x and y and the translation
  // is (-1, 1), so (3, 0) goes to (-1, 4).
  entry[0][2] = p.x - (entry[0][0] * p.x + entry[0][1] * p.y);
  entry[1][2] = p.y - (entry[1][0] * p.x + entry[1][1] * p.y);
  return *this;
}

// ---- Tests ------------------------------------------------------------------

bool ZyGeMatrix2d::isEqualTo(const ZyGeMatrix2d& M, const ZyGeTol& tol) const {
  // Matrices that differ only in the bottom row count as equal, since column() drops it.
  for (int c = 0; c < 3; ++c) {
    if (!column(*this, c).isEqualTo(column(M, c), tol)) return false;
  }
  return true;
}

bool ZyGeMatrix2d::isSingular(const ZyGeTol& tol) const {
  const ZyGeVector2d c0 = column(*this, 0);
  const ZyGeVector2d c1 = column(*this, 1);
  return c0.isZeroLength(tol) || c1.isZeroLength(tol) || c0.isParallelTo(c1, tol);
}

bool ZyGeMatrix2d::isScaledOrtho(const ZyGeTol& tol) const {
  return column(*this, 0).isPerpendicularTo(column(*this, 1), tol);
}

bool ZyGeMatrix2d::isUniScaledOrtho(const ZyGeTol& tol) const {
  if (!isScaledOrtho(tol)) return false;
  return std::fabs(column(*this, 0).length() - column(*this, 1).length()) <= tol.vectorTol;
}

// On rejection scale has already been overwritten, while the other outputs keep their old values;
// reflex is set only for a mirroring. Translation and bottom row are not examined.
bool ZyGeMatrix2d::isConformal(double& scale, double& angle, bool& isMirror,
                               ZyGeVector2d& reflex) const {
  const double m00 = entry[0][0];
  const double m01 = entry[0][1];
  const double m10 = entry[1][0];
  const double m11 = entry[1][1];
  scale = std::hypot(m00, m10);
  // Written as a negated comparison so that a NaN scale is rejected too.
  if (!(scale >= kConformalTol)) return false;
  const double e = scale * kConformalTol;
  if (!(std::fabs(m00 * m01 + m10 * m11) <= e)) return false;
  // A scaled rotation has equal diagonal entries and opposite off-diagonal ones; e grows with
  // scale, so large matrices get proportionally more slack. (0, -2; 2, 0) gives scale 2 and angle
  // π/2.
  if (std::fabs(m00 - m11) < e && std::fabs(m01 + m10) < e) {
    isMirror = false;
    angle = std::atan2(m10, m00);
    return true;
  }
  // A scaled mirroring has the signs the other way round. (0, 2; 2, 0) gives reflex (2, 2), the
  // line y = x; (-2, 0; 0, 2) takes the second form and gives (0, 4), the Y axis, where the first
  // would give a zero vector.
  if (std::fabs(m00 + m11) < e && std::fabs(m10 - m01) < e) {
    isMirror = true;
    angle = 0.0;
    // The bisector of the X axis and its image: column 0 is the X axis
    // reflected in the mirror line. The second form avoids the cancellation
    // of m00 + scale when the image points backwards.
    reflex = m00 >= 0.0 ? ZyGeVector2d(m00 + scale, m10) : ZyGeVector2d(m10, scale - m00);
    reflex.normalize(ZyGeContext::gTol);
    return true;
  }
  return false;
}

// ---- New matrices -----------------------------------------------------------

ZyGeMatrix2d ZyGeMatrix2d::translation(const ZyGeVector2d& v) {
  // The start value does not matter here or in the functions below, because their setters write
  // all nine entries.
  ZyGeMatrix2d r;
  r.setToTranslation(v);
  return r;
}

ZyGeMatrix2d ZyGeMatrix2d::rotation(double angle, const ZyGePoint2d& centre) {
  ZyGeMatrix2d r;
  r.setToRotation(angle, centre);
  return r;
}

ZyGeMatrix2d ZyGeMatrix2d::scaling(double factor, const ZyGePoint2d& centre) {
  ZyGeMatrix2d r;
  r.setToScaling(factor, centre);
  return r;
}

ZyGeMatrix2d ZyGeMatrix2d::mirroring(const ZyGePoint2d& p) {
  ZyGeMatrix2d r;
  r.setToMirroring(p);
  return r;
}

ZyGeMatrix2d ZyGeMatrix2d::mirroring(const ZyGeLine2d& line) {
  ZyGeMatrix2d r;
  r.setToMirroring(line);
  return r;
}

ZyGeMatrix2d ZyGeMatrix2d::alignCoordSys(const ZyGePoint2d& fromOrigin,
                                         const ZyGeVector2d& fromXAxis,
                                         const ZyGeVector2d& fromYAxis, const ZyGePoint2d& toOrigin,
                                         const ZyGeVector2d& toXAxis, const ZyGeVector2d& toYAxis) {
  ZyGeMatrix2d r;
  r.setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, toOrigin, toXAxis, toYAxis);
  return r;
}

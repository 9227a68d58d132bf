// Per-axis scale factors and their conversion to and from matrices.
#include <cmath>

#include "zyge_matrix2d.h"
#include "zyge_matrix3d.h"
#include "zyge_scale.h"

// Treats a scale as a diagonal matrix held by its two or three diagonal factors. Products,
// inverses and assignments work factor by factor and mostly end in set, while the tolerance tests
// first expand to a full matrix through getMatrix and use that class's comparison. In the other
// direction, extractScale reads the factors from the column lengths of a matrix, and removeScale
// also divides them out of it. A mirrored matrix shows up as one negative factor, on x in 2D and
// on z in 3D.
const ZyGeScale2d ZyGeScale2d::kIdentity;
const ZyGeScale3d ZyGeScale3d::kIdentity;

// The build stops if a virtual function, an extra member or padding changes this layout.
static_assert(sizeof(ZyGeScale2d) == 2 * sizeof(double), "ZyGeScale2d is two doubles");
static_assert(sizeof(ZyGeScale3d) == 3 * sizeof(double), "ZyGeScale3d is three doubles");

namespace {

// The reciprocal, or 0 for a zero factor: the pseudo-inverse of a diagonal
// scale, which keeps degenerate scales finite.
double reciprocal(double f) { return f == 0.0 ? 0.0 : 1.0 / f; }

}  // namespace

// ---- ZyGeScale2d ------------------------------------------------------------

ZyGeScale2d& ZyGeScale2d::set(double xFactor, double yFactor) {
  sx = xFactor;
  sy = yFactor;
  return *this;
}

ZyGeScale2d ZyGeScale2d::operator*(const ZyGeScale2d& s) const {
  return ZyGeScale2d(sx * s.sx, sy * s.sy);
}

ZyGeScale2d& ZyGeScale2d::setToProduct(const ZyGeScale2d& s1, const ZyGeScale2d& s2) {
  // The products are computed before set stores anything, so s1 or s2 may be this object; the
  // in-place operators rely on that.
  return set(s1.sx * s2.sx, s1.sy * s2.sy);
}

ZyGeScale2d& ZyGeScale2d::operator*=(const ZyGeScale2d& s) { return setToProduct(*this, s); }

// Factor-wise products commute, so this gives the same result as postMultBy.
ZyGeScale2d& ZyGeScale2d::preMultBy(const ZyGeScale2d& s) { return setToProduct(s, *this); }

ZyGeScale2d& ZyGeScale2d::postMultBy(const ZyGeScale2d& s) { return setToProduct(*this, s); }

ZyGeScale2d ZyGeScale2d::operator*(double f) const { return ZyGeScale2d(sx * f, sy * f); }

ZyGeScale2d& ZyGeScale2d::operator*=(double f) { return setToProduct(*this, f); }

ZyGeScale2d& ZyGeScale2d::setToProduct(const ZyGeScale2d& s, double f) {
  return set(s.sx * f, s.sy * f);
}

ZyGeScale2d operator*(double f, const ZyGeScale2d& s) { return s * f; }

// With a zero factor this is no true inverse: (2, 0) gives (0.5, 0), and multiplying the two gives
// (1, 0) instead of the identity.
ZyGeScale2d ZyGeScale2d::inverse() const { return ZyGeScale2d(reciprocal(sx), reciprocal(sy)); }

ZyGeScale2d& ZyGeScale2d::invert() { return set(reciprocal(sx), reciprocal(sy)); }

bool ZyGeScale2d::isProportional(const ZyGeTol& tol) const {
  return static_cast<ZyGeMatrix2d>(*this).isUniScaledOrtho(tol);
}

bool ZyGeScale2d::isEqualTo(const ZyGeScale2d& s, const ZyGeTol& tol) const {
  return static_cast<ZyGeMatrix2d>(*this).isEqualTo(static_cast<ZyGeMatrix2d>(s), tol);
}

ZyGeScale2d::operator ZyGeMatrix2d() const {
  ZyGeMatrix2d M;
  getMatrix(M);
  return M;
}

// Writes all four entries, so whatever M held before does not matter. The return value is this
// scale, not the matrix.
const ZyGeScale2d& ZyGeScale2d::getMatrix(ZyGeMatrix2d& M) const {
  M.entry[0][0] = sx;
  M.entry[0][1] = 0.0;
  M.entry[1][0] = 0.0;
  M.entry[1][1] = sy;
  return *this;
}

// Lengths are taken down the columns because M × diag(sx, sy) stretches columns. They carry no
// sign, so a reflection is always put on x: diag(2, -3) reads back as (-2, 3).
ZyGeScale2d& ZyGeScale2d::extractScale(const ZyGeMatrix2d& M) {
  sx = std::hypot(M.entry[0][0], M.entry[1][0]);
  sy = std::hypot(M.entry[0][1], M.entry[1][1]);
  if (M.det() < 0.0) sx = -sx;
  return *this;
}

// Leaves unit columns in M and keeps the factors here. Columns (3, 4) and (0, -2) have lengths 5
// and 2 and a negative determinant, so the factors become (-5, 2) and the columns (-0.6, -0.8) and
// (0, -1). Skew between the columns stays in M.
ZyGeScale2d& ZyGeScale2d::removeScale(ZyGeMatrix2d& M) {
  double f[2];
  for (int c = 0; c < 2; ++c) {
    f[c] = std::hypot(M.entry[0][c], M.entry[1][c]);
    // A zero column has no direction to keep; it stays zero with factor 0,
    // which still satisfies old M = new M × diag(factors).
    if (f[c] == 0.0) continue;
    M.entry[0][c] /= f[c];
    M.entry[1][c] /= f[c];
  }
  // Dividing by positive lengths keeps the determinant's sign, so testing here is equivalent to
  // testing the input. Factor and column flip together, which leaves their product unchanged.
  if (M.det() < 0.0) {
    f[0] = -f[0];
    M.entry[0][0] = -M.entry[0][0];
    M.entry[1][0] = -M.entry[1][0];
  }
  return set(f[0], f[1]);
}

// ---- ZyGeScale3d ------------------------------------------------------------

ZyGeScale3d& ZyGeScale3d::set(double xFactor, double yFactor, double zFactor) {
  sx = xFactor;
  sy = yFactor;
  sz = zFactor;
  return *this;
}

ZyGeScale3d ZyGeScale3d::operator*(const ZyGeScale3d& s) const {
  return ZyGeScale3d(sx * s.sx, sy * s.sy, sz * s.sz);
}

ZyGeScale3d& ZyGeScale3d::setToProduct(const ZyGeScale3d& s1, const ZyGeScale3d& s2) {
  return set(s1.sx * s2.sx, s1.sy * s2.sy, s1.sz * s2.sz);
}

ZyGeScale3d& ZyGeScale3d::operator*=(const ZyGeScale3d& s) { return setToProduct(*this, s); }

ZyGeScale3d& ZyGeScale3d::preMultBy(const ZyGeScale3d& s) { return setToProduct(s, *this); }

ZyGeScale3d& ZyGeScale3d::postMultBy(const ZyGeScale3d& s) { return setToProduct(*this, s); }

ZyGeScale3d ZyGeScale3d::operator*(double f) const { return ZyGeScale3d(sx * f, sy * f, sz * f); }

ZyGeScale3d& ZyGeScale3d::operator*=(double f) { return setToProduct(*this, f); }

ZyGeScale3d& ZyGeScale3d::setToProduct(const ZyGeScale3d& s, double f) {
  return set(s.sx * f, s.sy * f, s.sz * f);
}

ZyGeScale3d operator*(double f, const ZyGeScale3d& s) { return s * f; }

ZyGeScale3d ZyGeScale3d::inverse() const {
  return ZyGeScale3d(reciprocal(sx), reciprocal(sy), reciprocal(sz));
}

ZyGeScale3d& ZyGeScale3d::invert() { return set(reciprocal(sx), reciprocal(sy), reciprocal(sz)); }

bool ZyGeScale3d::isProportional(const ZyGeTol& tol) const {
  return static_cast<ZyGeMatrix3d>(*this).isUniScaledOrtho(tol);
}

// The tolerance is applied by the matrix comparison, not to the factors directly.
bool ZyGeScale3d::isEqualTo(const ZyGeScale3d& s, const ZyGeTol& tol) const {
  return static_cast<ZyGeMatrix3d>(*this).isEqualTo(static_cast<ZyGeMatrix3d>(s), tol);
}

ZyGeScale3d::operator ZyGeMatrix3d() const {
  ZyGeMatrix3d M;
  getMatrix(M);
  return M;
}

const ZyGeScale3d& ZyGeScale3d::getMatrix(ZyGeMatrix3d& M) const {
  const double f[3] = {sx, sy, sz};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) M.entry[r][c] = r == c ? f[r] : 0.0;
  }
  return *this;
}

namespace {

double columnLength(const ZyGeMatrix3d& M, int c) {
  const double x = M.entry[0][c];
  const double y = M.entry[1][c];
  const double z = M.entry[2][c];
  return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

ZyGeScale3d& ZyGeScale3d::extractScale(const ZyGeMatrix3d& M) {
  set(columnLength(M, 0), columnLength(M, 1), columnLength(M, 2));
  // The mirror sign goes on z here, unlike the 2D case: diag(-2, 3, 4) gives (2, 3, -4).
  if (M.det() < 0.0) sz = -sz;
  return *this;
}

ZyGeScale3d& ZyGeScale3d::removeScale(ZyGeMatrix3d& M) {
  double f[3];
  for (int c = 0; c < 3; ++c) {
    f[c] = columnLength(M, c);
    // A zero column stays zero with factor 0 (no direction to keep).
    if (f[c] == 0.0) continue;
    for (int r = 0; r < 3; ++r) M.entry[r][c] /= f[c];
  }
  // Negates the same axis as extractScale, so both report the same signs for a given matrix. With
  // a zero column the determinant is zero and nothing flips.
  if (M.det() < 0.0) {
    f[2] = -f[2];
    for (int r = 0; r < 3; ++r) M.entry[r][2] = -M.entry[r][2];
  }
  return set(f[0], f[1], f[2]);
}

// Unit quaternions as rotations: construction, Hamilton products and the
// conversions to and from rotation matrices.
#include <algorithm>
#include <cmath>

#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_scale.h"

const ZyGeQuaternion ZyGeQuaternion::kIdentity;

static_assert(sizeof(ZyGeQuaternion) == 4 * sizeof(double), "ZyGeQuaternion is four doubles");

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
// cos(π/2) as a double: the scalar part of every half-turn built from two
// opposite directions, so that it agrees with ZyGeQuaternion(π, axis).
constexpr double kCosHalfPi = 6.123233995736766e-17;
// Rotation angles below this count as no rotation.
constexpr double kAngleTol = 1e-10;

}  // namespace

ZyGeQuaternion::ZyGeQuaternion(double angle, const ZyGeVector3d& axis) {
  setToAngleAndAxis(angle, axis);
}

ZyGeQuaternion::ZyGeQuaternion(const ZyGeVector3d& from, const ZyGeVector3d& to,
                               const ZyGeVector3d& axis)
    : ZyGeQuaternion() {
  const ZyGeTol& tol = ZyGeContext::gTol;
  // A zero vector has no direction to turn from or to: no rotation.
  if (from.isZeroLength(tol) || to.isZeroLength(tol)) return;
  if (!from.isParallelTo(to, tol)) {
    const ZyGeVector3d u = from.normal(tol);
    const ZyGeVector3d v = to.normal(tol);
    const double theta = std::acos(std::max(-1.0, std::min(1.0, u.dotProduct(v))));
    // The axis from the unit vectors: the same direction as from × to, but
    // never too short to normalise.
    const ZyGeVector3d a = u.crossProduct(v).normal(tol);
    const double s = std::sin(0.5 * theta);
    w = std::cos(0.5 * theta);
    x = s * a.x;
    y = s * a.y;
    z = s * a.z;
    return;
  }
  if (from.isCodirectionalTo(to, tol)) return;
  // Opposite directions: a half-turn about the given axis when it is usable,
  // otherwise about a perpendicular of from.
  ZyGeVector3d a =
      (!axis.isZeroLength(tol) && axis.isPerpendicularTo(from, tol)) ? axis : from.perpVector();
  a.normalize(tol);
  w = kCosHalfPi;
  x = a.x;
  y = a.y;
  z = a.z;
}

ZyGeQuaternion& ZyGeQuaternion::setToAngleAndAxis(double angle, const ZyGeVector3d& axis) {
  const ZyGeVector3d a = axis.normal(ZyGeContext::gTol);
  const double s = std::sin(0.5 * angle);
  w = std::cos(0.5 * angle);
  x = s * a.x;
  y = s * a.y;
  z = s * a.z;
  return *this;
}

void ZyGeQuaternion::getValues(double& ww, double& xx, double& yy, double& zz) const {
  ww = w;
  xx = x;
  yy = y;
  zz = z;
}

ZyGeQuaternion ZyGeQuaternion::operator*(const ZyGeQuaternion& q) const {
  ZyGeQuaternion r;
  r.setToProduct(*this, q);
  return r;
}

ZyGeQuaternion& ZyGeQuaternion::setToProduct(const ZyGeQuaternion& a, const ZyGeQuaternion& b) {
  // Locals first: a or b may be this.
  const double rw = a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z);
  const double rx = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
  const double ry = a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z;
  const double rz = a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x;
  w = rw;
  x = rx;
  y = ry;
  z = rz;
  return *this;
}

ZyGeQuaternion& ZyGeQuaternion::operator*=(const ZyGeQuaternion& q) {
  return setToProduct(*this, q);
}

ZyGeQuaternion& ZyGeQuaternion::postMultBy(const ZyGeQuaternion& q) {
  return setToProduct(*this, q);
}

ZyGeQuaternion& ZyGeQuaternion::preMultBy(const ZyGeQuaternion& q) {
  return setToProduct(q, *this);
}

ZyGeQuaternion ZyGeQuaternion::operator-() const { return ZyGeQuaternion(-w, -x, -y, -z); }

ZyGeQuaternion& ZyGeQuaternion::negate() {
  w = -w;
  x = -x;
  y = -y;
  z = -z;
  return *this;
}

ZyGeQuaternion ZyGeQuaternion::conjugate() const { return ZyGeQuaternion(w, -x, -y, -z); }

ZyGeQuaternion& ZyGeQuaternion::conjugateIt() {
  x = -x;
  y = -y;
  z = -z;
  return *this;
}

bool ZyGeQuaternion::operator==(const ZyGeQuaternion& q) const {
  return isEqualTo(q, ZyGeContext::gTol);
}

bool ZyGeQuaternion::operator!=(const ZyGeQuaternion& q) const { return !(*this == q); }

bool ZyGeQuaternion::isEqualTo(const ZyGeQuaternion& q, const ZyGeTol& tol) const {
  const double dw = w - q.w;
  const double dx = x - q.x;
  const double dy = y - q.y;
  const double dz = z - q.z;
  return dw * dw + dx * dx + dy * dy + dz * dz <= tol.pointTol * tol.pointTol;
}

double ZyGeQuaternion::getAngleAndAxis(ZyGeVector3d& axis) const {
  const double theta = 2.0 * std::acos(w);
  // Also rejects NaN (w outside [−1, 1] by rounding, or non-finite input).
  if (!(std::fabs(theta) >= kAngleTol)) return 0.0;
  // The full turn −1 has no vector part to give an axis: it is no rotation.
  if (x == 0.0 && y == 0.0 && z == 0.0) return 0.0;
  const double s = std::sin(0.5 * theta);
  const ZyGeVector3d u(x / s, y / s, z / s);
  if (u.dotProduct(axis) < 0.0) {
    axis = -u;
    return kTwoPi - theta;
  }
  axis = u;
  return theta;
}

ZyGeQuaternion::operator ZyGeMatrix3d() const {
  ZyGeMatrix3d M;
  getMatrix(M);
  return M;
}

const ZyGeQuaternion& ZyGeQuaternion::getMatrix(ZyGeMatrix3d& M) const {
  auto& m = M.entry;
  m[0][0] = 1.0 - 2.0 * (y * y + z * z);
  m[0][1] = 2.0 * (x * y - w * z);
  m[0][2] = 2.0 * (x * z + w * y);
  m[1][0] = 2.0 * (x * y + w * z);
  m[1][1] = 1.0 - 2.0 * (x * x + z * z);
  m[1][2] = 2.0 * (y * z - w * x);
  m[2][0] = 2.0 * (x * z - w * y);
  m[2][1] = 2.0 * (y * z + w * x);
  m[2][2] = 1.0 - 2.0 * (x * x + y * y);
  return *this;
}

ZyGeQuaternion& ZyGeQuaternion::extractRotation(const ZyGeMatrix3d& M) {
  const auto& R = M.entry;
  const double t = R[0][0] + R[1][1] + R[2][2];
  if (t > 0.0) {
    const double s = std::sqrt(t + 1.0);
    const double f = 0.5 / s;
    w = 0.5 * s;
    x = f * (R[2][1] - R[1][2]);
    y = f * (R[0][2] - R[2][0]);
    z = f * (R[1][0] - R[0][1]);
    return *this;
  }
  // Shepperd: build from the largest diagonal entry, so that s stays well
  // away from zero and the divisions are stable.
  int i = R[1][1] > R[0][0] ? 1 : 0;
  if (R[2][2] > R[i][i]) i = 2;
  const int j = (i + 1) % 3;
  const int k = (i + 2) % 3;
  const double s = std::sqrt(R[i][i] - (R[j][j] + R[k][k]) + 1.0);
  const double f = 0.5 / s;
  double v[3];
  v[i] = 0.5 * s;
  v[j] = f * (R[j][i] + R[i][j]);
  v[k] = f * (R[k][i] + R[i][k]);
  w = f * (R[k][j] - R[j][k]);
  x = v[0];
  y = v[1];
  z = v[2];
  return *this;
}

// Out-of-line members of the 3D point and vector.
#include <algorithm>
#include <cmath>

#include "zyge_matrix3d.h"
#include "zyge_plane_handles.h"
#include "zyge_point3d.h"
#include "zyge_scale.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The equality rule shared by points and vectors (see the 2D version).
bool equalWithin(const double* a, const double* b, double t, int relative) {
  if (relative != 0) {
    double m = 1.0;
    for (int i = 0; i < 3; ++i) m = std::max({m, std::fabs(a[i]), std::fabs(b[i])});
    t *= m;
  }
  const double dx = a[0] - b[0];
  const double dy = a[1] - b[1];
  const double dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz <= t * t;
}

// Unit copy when longer than the global vector tolerance, else as it is.
ZyGeVector3d unitForDirectionTest(const ZyGeVector3d& v) {
  const double len = v.length();
  return len > ZyGeContext::gTol.vectorTol ? v / len : v;
}

bool zeroLengthOperand(const ZyGeVector3d& self, const ZyGeVector3d& v, const ZyGeTol& tol,
                       ZyGe::ErrorCondition& err) {
  err = ZyGe::kErrNone;
  if (self.isEqualTo(ZyGeVector3d::kIdentity, tol)) {
    err = ZyGe::kErrThisZeroLength;
    return true;
  }
  if (v.isEqualTo(ZyGeVector3d::kIdentity, tol)) {
    err = ZyGe::kErrArg1ZeroLength;
    return true;
  }
  return false;
}

// The coefficients (x, y) of d = x·u + y·v for a vector d in the plane of the
// axes u and v, which need be neither orthogonal nor of unit length: with
// n = u × v, A = n × u and B = n × v, x = (d·B)/(u·B) and y = (d·A)/(v·A)
// (A is perpendicular to u, B to v). Parallel axes divide by zero.
ZyGeVector2d coordinatesOnAxes(const ZyGeVector3d& d, const ZyGeVector3d& u,
                               const ZyGeVector3d& v) {
  const ZyGeVector3d n = u.crossProduct(v);
  const ZyGeVector3d a = n.crossProduct(u);
  const ZyGeVector3d b = n.crossProduct(v);
  return ZyGeVector2d(d.dotProduct(b) / u.dotProduct(b), d.dotProduct(a) / v.dotProduct(a));
}

}  // namespace

const ZyGeVector3d ZyGeVector3d::kIdentity(0.0, 0.0, 0.0);
const ZyGeVector3d ZyGeVector3d::kXAxis(1.0, 0.0, 0.0);
const ZyGeVector3d ZyGeVector3d::kYAxis(0.0, 1.0, 0.0);
const ZyGeVector3d ZyGeVector3d::kZAxis(0.0, 0.0, 1.0);
const ZyGePoint3d ZyGePoint3d::kOrigin(0.0, 0.0, 0.0);

// ---------------------------------------------------------------------------
// ZyGeVector3d

ZyGeVector3d::ZyGeVector3d(const ZyGePlanarEnt& plane, const ZyGeVector2d& v)
    : x(0.0), y(0.0), z(0.0) {
  set(plane, v);
}

ZyGeVector3d& ZyGeVector3d::set(const ZyGePlanarEnt& plane, const ZyGeVector2d& v) {
  ZyGePoint3d o;
  ZyGeVector3d u, w;
  plane.get(o, u, w);
  *this = u * v.x + w * v.y;
  return *this;
}

ZyGeVector3d& ZyGeVector3d::setToProduct(const ZyGeMatrix3d& M, const ZyGeVector3d& v) {
  const double vx = v.x;  // v may alias this
  const double vy = v.y;
  const double vz = v.z;
  x = M.entry[0][0] * vx + M.entry[0][1] * vy + M.entry[0][2] * vz;
  y = M.entry[1][0] * vx + M.entry[1][1] * vy + M.entry[1][2] * vz;
  z = M.entry[2][0] * vx + M.entry[2][1] * vy + M.entry[2][2] * vz;
  return *this;
}

ZyGeVector3d& ZyGeVector3d::transformBy(const ZyGeMatrix3d& M) { return setToProduct(M, *this); }

ZyGeVector3d operator*(const ZyGeMatrix3d& M, const ZyGeVector3d& v) {
  ZyGeVector3d r;
  return r.setToProduct(M, v);
}

ZyGeVector3d operator*(double s, const ZyGeVector3d& v) {
  return ZyGeVector3d(s * v.x, s * v.y, s * v.z);
}

ZyGeVector3d& ZyGeVector3d::rotateBy(double angle, const ZyGeVector3d& axis) {
  // Rodrigues' form: keep the part along the axis, turn the rest in the plane
  // spanned by it and a × it.
  // An axis too short to normalise defines no rotation. Used as it is, it would
  // scale the vector by cos(angle) instead, so the vector is left alone.
  const double axisLen = axis.length();
  if (!(axisLen > ZyGeContext::gTol.vectorTol)) return *this;
  const ZyGeVector3d a = axis / axisLen;
  const ZyGeVector3d p = a * dotProduct(a);
  const ZyGeVector3d w = *this - p;
  const ZyGeVector3d c = a.crossProduct(w);
  *this = p + w * std::cos(angle) + c * std::sin(angle);
  return *this;
}

ZyGeVector3d& ZyGeVector3d::mirror(const ZyGeVector3d& n) {
  *this -= n * (2.0 * dotProduct(n));
  return *this;
}

ZyGeVector3d ZyGeVector3d::crossProduct(const ZyGeVector3d& v) const {
  return ZyGeVector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

ZyGeVector3d ZyGeVector3d::perpVector() const {
  ZyGeVector3d r;
  // A host that clears the hook gets the default rule rather than a jump to null.
  void (*hook)(const ZyGeVector3d&, ZyGeVector3d&) =
      ZyGeContext::gOrthoVector != nullptr ? ZyGeContext::gOrthoVector : ZyGeArbAxis;
  hook(*this, r);
  // A fixed default tolerance here: frames must not depend on the host's gTol.
  const double len = r.length();
  if (len > ZyGeTol().vectorTol) r /= len;
  return r;
}

ZyGeVector2d ZyGeVector3d::convert2d(const ZyGePlanarEnt& plane) const {
  ZyGePoint3d o;
  ZyGeVector3d u, v;
  plane.get(o, u, v);
  return coordinatesOnAxes(*this, u, v);
}

double ZyGeVector3d::length() const { return std::sqrt(x * x + y * y + z * z); }

ZyGeVector3d ZyGeVector3d::normal(const ZyGeTol& tol) const {
  ZyGeVector3d r(*this);
  return r.normalize(tol);
}

ZyGeVector3d& ZyGeVector3d::normalize(const ZyGeTol& tol) {
  const double len = length();
  if (len > tol.vectorTol) *this /= len;
  return *this;
}

ZyGeVector3d& ZyGeVector3d::normalize(const ZyGeTol& tol, ZyGe::ErrorCondition& err) {
  err = ZyGe::kErrNone;
  if (isZeroLength(tol)) {
    err = ZyGe::kErrThisZeroLength;
    return *this;
  }
  return normalize(tol);
}

bool ZyGeVector3d::isZeroLength(const ZyGeTol& tol) const { return isEqualTo(kIdentity, tol); }

bool ZyGeVector3d::isUnitLength(const ZyGeTol& tol) const {
  const double len = length();
  if (!(len > 0.5)) return false;
  return isEqualTo(*this / len, tol);
}

bool ZyGeVector3d::isEqualTo(const ZyGeVector3d& v, const ZyGeTol& tol) const {
  const double a[3] = {x, y, z};
  const double b[3] = {v.x, v.y, v.z};
  return equalWithin(a, b, tol.vectorTol, tol.relative);
}

bool ZyGeVector3d::isParallelTo(const ZyGeVector3d& v, const ZyGeTol& tol) const {
  const ZyGeVector3d a = unitForDirectionTest(*this);
  ZyGeVector3d b = unitForDirectionTest(v);
  if (a.dotProduct(b) < 0.0) b.negate();
  return (a - b).length() <= tol.vectorTol;
}

bool ZyGeVector3d::isCodirectionalTo(const ZyGeVector3d& v, const ZyGeTol& tol) const {
  const ZyGeVector3d a = unitForDirectionTest(*this);
  const ZyGeVector3d b = unitForDirectionTest(v);
  return (a - b).length() <= tol.vectorTol;
}

bool ZyGeVector3d::isPerpendicularTo(const ZyGeVector3d& v, const ZyGeTol& tol) const {
  const ZyGeVector3d a = unitForDirectionTest(*this);
  const ZyGeVector3d b = unitForDirectionTest(v);
  return std::fabs(a.dotProduct(b)) <= tol.vectorTol;
}

bool ZyGeVector3d::isParallelTo(const ZyGeVector3d& v, const ZyGeTol& tol,
                                ZyGe::ErrorCondition& err) const {
  return !zeroLengthOperand(*this, v, tol, err) && isParallelTo(v, tol);
}

bool ZyGeVector3d::isCodirectionalTo(const ZyGeVector3d& v, const ZyGeTol& tol,
                                     ZyGe::ErrorCondition& err) const {
  return !zeroLengthOperand(*this, v, tol, err) && isCodirectionalTo(v, tol);
}

bool ZyGeVector3d::isPerpendicularTo(const ZyGeVector3d& v, const ZyGeTol& tol,
                                     ZyGe::ErrorCondition& err) const {
  return !zeroLengthOperand(*this, v, tol, err) && isPerpendicularTo(v, tol);
}

double ZyGeVector3d::angleTo(const ZyGeVector3d& v) const {
  // atan2 of |cross| and dot: accurate near 0 and π, where acos of the
  // normalised dot product loses half the digits.
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double ZyGeVector3d::angleTo(const ZyGeVector3d& v, const ZyGeVector3d& reference) const {
  const double a = angleTo(v);
  if (crossProduct(v).dotProduct(reference) >= 0.0) return a;
  const double r = kTwoPi - a;
  // A minute negative turn rounds to 2π; keep the result in [0, 2π).
  return r < kTwoPi ? r : 0.0;
}

double ZyGeVector3d::angleOnPlane(const ZyGePlanarEnt& plane) const {
  ZyGePoint3d o;
  ZyGeVector3d xAxis, yAxis;
  plane.getCoordSystem(o, xAxis, yAxis);
  return ZyGeVector2d(dotProduct(xAxis), dotProduct(yAxis)).angle();
}

ZyGeMatrix3d ZyGeVector3d::rotateTo(const ZyGeVector3d& v, const ZyGeVector3d& axis) const {
  return ZyGeMatrix3d(ZyGeQuaternion(*this, v, axis));
}

ZyGeVector3d ZyGeVector3d::project(const ZyGeVector3d& n, const ZyGeVector3d& dir) const {
  return *this - dir * (dotProduct(n) / dir.dotProduct(n));
}

ZyGeVector3d ZyGeVector3d::project(const ZyGeVector3d& n, const ZyGeVector3d& dir,
                                   const ZyGeTol& tol, ZyGe::ErrorCondition& err) const {
  err = ZyGe::kErrNone;
  if (n.isZeroLength(tol)) {
    err = ZyGe::kErrArg1ZeroLength;
    return *this;
  }
  if (dir.isZeroLength(tol)) {
    err = ZyGe::kErrArg2ZeroLength;
    return *this;
  }
  if (dir.isPerpendicularTo(n, tol)) {
    err = ZyGe::kErrArgsPerpendicular;
    return *this;
  }
  return project(n, dir);
}

ZyGeVector3d ZyGeVector3d::orthoProject(const ZyGeVector3d& n) const {
  return *this - n * (dotProduct(n) / n.dotProduct(n));
}

ZyGeVector3d ZyGeVector3d::orthoProject(const ZyGeVector3d& n, const ZyGeTol& tol,
                                        ZyGe::ErrorCondition& err) const {
  err = ZyGe::kErrNone;
  if (n.isZeroLength(tol)) {
    err = ZyGe::kErrArg1ZeroLength;
    return *this;
  }
  return orthoProject(n);
}

unsigned int ZyGeVector3d::largestElement() const {
  // Strict comparisons keep ties at the lower index.
  unsigned int i = 0;
  double best = std::fabs(x);
  if (std::fabs(y) > best) {
    i = 1;
    best = std::fabs(y);
  }
  if (std::fabs(z) > best) i = 2;
  return i;
}

ZyGeVector3d::operator ZyGeMatrix3d() const {
  ZyGeMatrix3d M;  // identity
  M.entry[0][3] = x;
  M.entry[1][3] = y;
  M.entry[2][3] = z;
  return M;
}

// ---------------------------------------------------------------------------
// ZyGePoint3d

ZyGePoint3d::ZyGePoint3d(const ZyGePlanarEnt& plane, const ZyGePoint2d& p)
    : x(0.0), y(0.0), z(0.0) {
  set(plane, p);
}

ZyGePoint3d& ZyGePoint3d::set(const ZyGePlanarEnt& plane, const ZyGePoint2d& p) {
  ZyGePoint3d o;
  ZyGeVector3d u, v;
  plane.get(o, u, v);
  *this = o + u * p.x + v * p.y;
  return *this;
}

ZyGePoint3d& ZyGePoint3d::setToProduct(const ZyGeMatrix3d& M, const ZyGePoint3d& p) {
  const double px = p.x;  // p may alias this
  const double py = p.y;
  const double pz = p.z;
  const auto& m = M.entry;
  x = m[0][0] * px + m[0][1] * py + m[0][2] * pz + m[0][3];
  y = m[1][0] * px + m[1][1] * py + m[1][2] * pz + m[1][3];
  z = m[2][0] * px + m[2][1] * py + m[2][2] * pz + m[2][3];
  // Exact comparisons: only a matrix that is not affine pays for the division.
  if (m[3][0] != 0.0 || m[3][1] != 0.0 || m[3][2] != 0.0 || m[3][3] != 1.0) {
    const double r = 1.0 / (m[3][0] * px + m[3][1] * py + m[3][2] * pz + m[3][3]);
    x *= r;
    y *= r;
    z *= r;
  }
  return *this;
}

ZyGePoint3d& ZyGePoint3d::transformBy(const ZyGeMatrix3d& M) { return setToProduct(M, *this); }

ZyGePoint3d operator*(const ZyGeMatrix3d& M, const ZyGePoint3d& p) {
  ZyGePoint3d r;
  return r.setToProduct(M, p);
}

ZyGePoint3d& ZyGePoint3d::rotateBy(double angle, const ZyGeVector3d& axis,
                                   const ZyGePoint3d& centre) {
  const ZyGePoint3d c = centre;  // centre may alias this
  *this = c + (*this - c).rotateBy(angle, axis);
  return *this;
}

ZyGePoint3d& ZyGePoint3d::mirror(const ZyGePlane& plane) {
  const ZyGePoint3d p0 = plane.pointOnPlane();
  const ZyGeVector3d n = plane.normal();
  ZyGeVector3d d = *this - p0;
  *this = p0 + d.mirror(n);
  return *this;
}

ZyGePoint3d& ZyGePoint3d::scaleBy(double factor, const ZyGePoint3d& centre) {
  const ZyGePoint3d c = centre;
  *this = c + (*this - c) * factor;
  return *this;
}

ZyGePoint2d ZyGePoint3d::convert2d(const ZyGePlanarEnt& plane) const {
  ZyGePoint3d o;
  ZyGeVector3d u, v;
  plane.get(o, u, v);
  const ZyGeVector2d c = coordinatesOnAxes(*this - o, u, v);
  return ZyGePoint2d(c.x, c.y);
}

ZyGePoint3d& ZyGePoint3d::setToSum(const ZyGePoint3d& p, const ZyGeVector3d& v) {
  x = p.x + v.x;
  y = p.y + v.y;
  z = p.z + v.z;
  return *this;
}

double ZyGePoint3d::distanceTo(const ZyGePoint3d& p) const { return (*this - p).length(); }

ZyGePoint3d ZyGePoint3d::project(const ZyGePlane& plane, const ZyGeVector3d& dir) const {
  const ZyGeVector3d n = plane.normal();
  const ZyGePoint3d p0 = plane.pointOnPlane();
  // A direction that never reaches the plane (zero, or parallel to it) would
  // divide by zero; project along the normal instead, as the projection
  // matrix does.
  ZyGeVector3d d = dir;
  if (d.isZeroLength(ZyGeContext::gTol) || d.isPerpendicularTo(n, ZyGeContext::gTol)) d = n;
  const double s = d.dotProduct(n);
  if (s == 0.0) return *this;  // no plane: a zero normal
  return *this - d * ((*this - p0).dotProduct(n) / s);
}

ZyGePoint3d ZyGePoint3d::orthoProject(const ZyGePlane& plane) const {
  return project(plane, plane.normal());
}

bool ZyGePoint3d::isEqualTo(const ZyGePoint3d& p, const ZyGeTol& tol) const {
  const double a[3] = {x, y, z};
  const double b[3] = {p.x, p.y, p.z};
  return equalWithin(a, b, tol.pointTol, tol.relative);
}

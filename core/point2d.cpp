// Out-of-line members of the 2D point and vector.
#include <algorithm>
#include <cmath>

#include "zyge_linear_handles.h"
#include "zyge_matrix2d.h"
#include "zyge_point2d.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;

// The equality rule shared by points and vectors: squared distance against
// t², t optionally scaled by the largest coordinate magnitude so that
// comparisons far from the origin do not ask for more than double precision.
bool equalWithin(double ax, double ay, double bx, double by, double t, int relative) {
  if (relative != 0) {
    const double m = std::max({1.0, std::fabs(ax), std::fabs(ay), std::fabs(bx), std::fabs(by)});
    t *= m;
  }
  const double dx = ax - bx;
  const double dy = ay - by;
  return dx * dx + dy * dy <= t * t;
}

// Unit copy when longer than the global vector tolerance, else as it is:
// the direction tests compare unit vectors but must not blow up noise.
ZyGeVector2d unitForDirectionTest(const ZyGeVector2d& v) {
  const double len = v.length();
  return len > ZyGeContext::gTol.vectorTol ? v / len : v;
}

}  // namespace

const ZyGeVector2d ZyGeVector2d::kIdentity(0.0, 0.0);
const ZyGeVector2d ZyGeVector2d::kXAxis(1.0, 0.0);
const ZyGeVector2d ZyGeVector2d::kYAxis(0.0, 1.0);
const ZyGePoint2d ZyGePoint2d::kOrigin(0.0, 0.0);

// ---------------------------------------------------------------------------
// ZyGeVector2d

ZyGeVector2d& ZyGeVector2d::setToProduct(const ZyGeMatrix2d& M, const ZyGeVector2d& v) {
  const double vx = v.x;  // v may alias this
  const double vy = v.y;
  x = M.entry[0][0] * vx + M.entry[0][1] * vy;
  y = M.entry[1][0] * vx + M.entry[1][1] * vy;
  return *this;
}

ZyGeVector2d& ZyGeVector2d::transformBy(const ZyGeMatrix2d& M) { return setToProduct(M, *this); }

ZyGeVector2d operator*(const ZyGeMatrix2d& M, const ZyGeVector2d& v) {
  ZyGeVector2d r;
  return r.setToProduct(M, v);
}

ZyGeVector2d operator*(double s, const ZyGeVector2d& v) { return ZyGeVector2d(s * v.x, s * v.y); }

ZyGeVector2d& ZyGeVector2d::rotateBy(double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double nx = c * x - s * y;
  y = s * x + c * y;
  x = nx;
  return *this;
}

ZyGeVector2d& ZyGeVector2d::mirror(const ZyGeVector2d& d) {
  // 2(v·d)d − v written through the components along and across d.
  const double p = x * d.x + y * d.y;
  const double q = d.x * y - d.y * x;
  x = d.x * p + d.y * q;
  y = d.y * p - d.x * q;
  return *this;
}

double ZyGeVector2d::angle() const {
  // The threshold is absolute: a near-vertical vector gets exactly π/2 or 3π/2.
  if (std::fabs(x) <= 1e-10) return y > 0.0 ? kHalfPi : 3.0 * kHalfPi;
  double a = std::atan(y / x);
  if (x < 0.0) a += kPi;
  if (a < 0.0) a += kTwoPi;
  return a;
}

double ZyGeVector2d::angleTo(const ZyGeVector2d& v) const {
  // atan2 of |cross| and dot keeps full accuracy near 0 and π, where acos does not.
  return std::atan2(std::fabs(x * v.y - v.x * y), x * v.x + y * v.y);
}

double ZyGeVector2d::length() const { return std::sqrt(x * x + y * y); }

ZyGeVector2d ZyGeVector2d::normal(const ZyGeTol& tol) const {
  ZyGeVector2d r(*this);
  return r.normalize(tol);
}

ZyGeVector2d& ZyGeVector2d::normalize(const ZyGeTol& tol) {
  const double len = length();
  if (len > tol.vectorTol) {
    x /= len;
    y /= len;
  }
  return *this;
}

ZyGeVector2d& ZyGeVector2d::normalize(const ZyGeTol& tol, ZyGe::ErrorCondition& err) {
  err = ZyGe::kErrNone;
  if (isZeroLength(tol)) {
    err = ZyGe::kErrThisZeroLength;
    return *this;
  }
  return normalize(tol);
}

bool ZyGeVector2d::isZeroLength(const ZyGeTol& tol) const { return isEqualTo(kIdentity, tol); }

bool ZyGeVector2d::isUnitLength(const ZyGeTol& tol) const {
  const double len = length();
  if (!(len > 0.5)) return false;
  return isEqualTo(*this / len, tol);
}

bool ZyGeVector2d::isEqualTo(const ZyGeVector2d& v, const ZyGeTol& tol) const {
  return equalWithin(x, y, v.x, v.y, tol.vectorTol, tol.relative);
}

bool ZyGeVector2d::isParallelTo(const ZyGeVector2d& v, const ZyGeTol& tol) const {
  const ZyGeVector2d a = unitForDirectionTest(*this);
  ZyGeVector2d b = unitForDirectionTest(v);
  if (a.dotProduct(b) < 0.0) b.negate();
  return (a - b).length() <= tol.vectorTol;
}

bool ZyGeVector2d::isCodirectionalTo(const ZyGeVector2d& v, const ZyGeTol& tol) const {
  const ZyGeVector2d a = unitForDirectionTest(*this);
  const ZyGeVector2d b = unitForDirectionTest(v);
  return (a - b).length() <= tol.vectorTol;
}

bool ZyGeVector2d::isPerpendicularTo(const ZyGeVector2d& v, const ZyGeTol& tol) const {
  const ZyGeVector2d a = unitForDirectionTest(*this);
  const ZyGeVector2d b = unitForDirectionTest(v);
  return std::fabs(a.dotProduct(b)) <= tol.vectorTol;
}

namespace {

// The argument checks shared by the three checked direction tests.
bool zeroLengthOperand(const ZyGeVector2d& self, const ZyGeVector2d& v, const ZyGeTol& tol,
                       ZyGe::ErrorCondition& err) {
  err = ZyGe::kErrNone;
  if (self.isEqualTo(ZyGeVector2d::kIdentity, tol)) {
    err = ZyGe::kErrThisZeroLength;
    return true;
  }
  if (v.isEqualTo(ZyGeVector2d::kIdentity, tol)) {
    err = ZyGe::kErrArg1ZeroLength;
    return true;
  }
  return false;
}

}  // namespace

bool ZyGeVector2d::isParallelTo(const ZyGeVector2d& v, const ZyGeTol& tol,
                                ZyGe::ErrorCondition& err) const {
  return !zeroLengthOperand(*this, v, tol, err) && isParallelTo(v, tol);
}

bool ZyGeVector2d::isCodirectionalTo(const ZyGeVector2d& v, const ZyGeTol& tol,
                                     ZyGe::ErrorCondition& err) const {
  return !zeroLengthOperand(*this, v, tol, err) && isCodirectionalTo(v, tol);
}

bool ZyGeVector2d::isPerpendicularTo(const ZyGeVector2d& v, const ZyGeTol& tol,
                                     ZyGe::ErrorCondition& err) const {
  return !zeroLengthOperand(*this, v, tol, err) && isPerpendicularTo(v, tol);
}

ZyGeVector2d::operator ZyGeMatrix2d() const {
  ZyGeMatrix2d M;  // identity
  M.entry[0][2] = x;
  M.entry[1][2] = y;
  return M;
}

// ---------------------------------------------------------------------------
// ZyGePoint2d

ZyGePoint2d& ZyGePoint2d::setToProduct(const ZyGeMatrix2d& M, const ZyGePoint2d& p) {
  const double px = p.x;  // p may alias this
  const double py = p.y;
  x = M.entry[0][0] * px + M.entry[0][1] * py + M.entry[0][2];
  y = M.entry[1][0] * px + M.entry[1][1] * py + M.entry[1][2];
  // Exact comparisons: only a matrix that is not affine pays for the division.
  if (M.entry[2][0] != 0.0 || M.entry[2][1] != 0.0 || M.entry[2][2] != 1.0) {
    const double w = M.entry[2][0] * px + M.entry[2][1] * py + M.entry[2][2];
    const double r = 1.0 / w;
    x *= r;
    y *= r;
  }
  return *this;
}

ZyGePoint2d& ZyGePoint2d::transformBy(const ZyGeMatrix2d& M) { return setToProduct(M, *this); }

ZyGePoint2d operator*(const ZyGeMatrix2d& M, const ZyGePoint2d& p) {
  ZyGePoint2d r;
  return r.setToProduct(M, p);
}

ZyGePoint2d& ZyGePoint2d::rotateBy(double angle, const ZyGePoint2d& centre) {
  const ZyGePoint2d c = centre;  // centre may alias this
  *this = c + (*this - c).rotateBy(angle);
  return *this;
}

ZyGePoint2d& ZyGePoint2d::mirror(const ZyGeLine2d& line) {
  // this = P0 + (this − P0).mirror(d), d the unit direction. A line of zero
  // direction defines no mirror and leaves the point alone (the formula
  // would move every point onto P0).
  const ZyGePoint2d p0 = line.pointOnLine();
  const ZyGeVector2d d = line.direction();
  if (!d.isUnitLength(ZyGeContext::gTol)) return *this;
  ZyGeVector2d v = *this - p0;
  *this = p0 + v.mirror(d);
  return *this;
}

ZyGePoint2d& ZyGePoint2d::scaleBy(double factor, const ZyGePoint2d& centre) {
  const ZyGePoint2d c = centre;
  *this = c + (*this - c) * factor;
  return *this;
}

ZyGePoint2d& ZyGePoint2d::setToSum(const ZyGePoint2d& p, const ZyGeVector2d& v) {
  x = p.x + v.x;
  y = p.y + v.y;
  return *this;
}

double ZyGePoint2d::distanceTo(const ZyGePoint2d& p) const { return (*this - p).length(); }

bool ZyGePoint2d::isEqualTo(const ZyGePoint2d& p, const ZyGeTol& tol) const {
  return equalWithin(x, y, p.x, p.y, tol.pointTol, tol.relative);
}

// The surface base: the normal flag, membership, envelope and closedness
// tests, and the generic closest-point and distance bodies built on the
// getClosestPointTo family and the boundary curves.
#include "zyge_imp_surface.h"

#include "zyge_imp_curve.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

// Tolerance of the envelope intervals fetched by the generic bodies.
constexpr double kEnvelopeTol = 1e-12;

// Stand-ins for an open side when a closedness test needs a finite range of
// the other parameter, and the two fractions of that range at which the
// sides are compared. The fractions are irrational-looking on purpose: a
// surface that happens to meet at a few special parameters only (a half or
// a third of the range) is not taken for closed.
constexpr double kOpenRangeSpan = 100.0;
constexpr double kFirstWeight = 0.37483625142309;
constexpr double kSecondWeight = 0.6251637485769099;

// The finite range [low, high] of an interval: an open side is replaced by
// the other bound -/+ 100, a fully open interval by [-100, 100].
void finiteRange(const ZyGeImpInterval& iv, double& low, double& high) {
  if (iv.isBoundedBelow()) {
    low = iv.lowerBound();
  } else if (iv.isBoundedAbove()) {
    low = iv.upperBound() - kOpenRangeSpan;
  } else {
    low = -kOpenRangeSpan;
  }
  if (iv.isBoundedAbove()) {
    high = iv.upperBound();
  } else if (iv.isBoundedBelow()) {
    high = iv.lowerBound() + kOpenRangeSpan;
  } else {
    high = kOpenRangeSpan;
  }
}

// x clamped into the interval; `clamped` tells whether it moved. The upper
// test is made against the given x and wins when both sides apply (an
// interval whose bounds are out of order).
double clampInto(const ZyGeImpInterval& iv, double x, bool& clamped) {
  double r = x;
  clamped = false;
  if (iv.isBoundedBelow() && iv.lowerBound() > x) {
    r = iv.lowerBound();
    clamped = true;
  }
  if (iv.isBoundedAbove() && iv.upperBound() < x) {
    r = iv.upperBound();
    clamped = true;
  }
  return r;
}

// Releases the curves that a surface's boundary() made for the generic scans.
void deleteSideCurves(ZyGeImpCurve3d** curves) {
  for (int i = 0; i < 4; ++i) {
    delete curves[i];
    curves[i] = nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

ZyGeImpSurface::ZyGeImpSurface(bool reversed) noexcept
    : ZyGeImpEntity3d(), m_surfaceFlags(reversed ? kNormalReversedBit : 0) {
  entityTag = ZyGe::kSurface;
}

ZyGeImpSurface::ZyGeImpSurface(const ZyGeImpSurface& other) noexcept
    : ZyGeImpEntity3d(other), m_surfaceFlags(other.m_surfaceFlags & kNormalReversedBit) {}

ZyGeImpSurface& ZyGeImpSurface::operator=(const ZyGeImpSurface& other) noexcept {
  ZyGeImpEntity3d::operator=(other);
  m_surfaceFlags = static_cast<std::uint8_t>((m_surfaceFlags & ~kNormalReversedBit) |
                                             (other.m_surfaceFlags & kNormalReversedBit));
  return *this;
}

ZyGeImpSurface::~ZyGeImpSurface() = default;

// ---------------------------------------------------------------------------
// Identity

bool ZyGeImpSurface::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (id == ZyGe::kSurface) return true;
  return ZyGeImpEntity3d::isKindOf(id, asPublic);
}

bool ZyGeImpSurface::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  static_cast<void>(tol);  // intervals compare within their own tolerance
  if (&other == this) return true;
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kSurface, false)) return false;
  const auto& o = static_cast<const ZyGeImpSurface&>(other);
  if (o.isNormalReversed() != isNormalReversed()) return false;
  ZyGeImpInterval u1(kEnvelopeTol);
  ZyGeImpInterval v1(kEnvelopeTol);
  ZyGeImpInterval u2(kEnvelopeTol);
  ZyGeImpInterval v2(kEnvelopeTol);
  getEnvelope(u1, v1);
  o.getEnvelope(u2, v2);
  return u1 == u2 && v1 == v2;
}

ZyGeImpEntity3d& ZyGeImpSurface::transformBy(const ZyGeMatrix3d& matrix) {
  // A mirroring matrix turns a right-handed (u, v, normal) frame into a
  // left-handed one; the flag keeps the normal the image of the old normal.
  if (matrix.det() < 0.0) m_surfaceFlags ^= kNormalReversedBit;
  return *this;
}

// ---------------------------------------------------------------------------
// Membership and envelope

bool ZyGeImpSurface::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  ZyGePoint2d uv;
  return isOn(point, uv, tol);
}

ZyGePoint2d ZyGeImpSurface::paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  // Default cursors: a surface without a closest-point algorithm leaves them
  // on the XY plane at (0, 0), so the generic answers are (0, 0) and the
  // origin.
  ZyGeImpPointOnSurface cursor;
  getClosestPointTo(point, cursor, tol);
  return cursor.parameter();
}

bool ZyGeImpSurface::isOn(const ZyGePoint3d& point, ZyGePoint2d& uv, const ZyGeTol& tol) const {
  uv = paramOf(point, tol);
  if (!evalPoint(uv.x, uv.y).isEqualTo(point, tol)) return false;
  return isWithinEnvelope(uv.x, uv.y, tol);
}

bool ZyGeImpSurface::isWithinEnvelope(double u, double v, const ZyGeTol& tol) const {
  ZyGeImpInterval uRange(kEnvelopeTol);
  ZyGeImpInterval vRange(kEnvelopeTol);
  getEnvelope(uRange, vRange);
  bool uClamped = false;
  bool vClamped = false;
  const double u2 = clampInto(uRange, u, uClamped);
  const double v2 = clampInto(vRange, v, vClamped);
  if (!uClamped && !vClamped) return true;
  // Slightly outside still counts as inside when the clamped point is within
  // the point tolerance: the envelope is a set of points, not of parameters.
  return evalPoint(u2, v2).isEqualTo(evalPoint(u, v), tol);
}

bool ZyGeImpSurface::isClosedInU(const ZyGeTol& tol) const {
  ZyGeImpInterval uRange(kEnvelopeTol);
  ZyGeImpInterval vRange(kEnvelopeTol);
  getEnvelope(uRange, vRange);
  if (!uRange.isBounded()) return false;
  double low = 0.0;
  double high = 0.0;
  finiteRange(vRange, low, high);
  const double u0 = uRange.lowerBound();
  const double u1 = uRange.upperBound();
  const double v1 = kFirstWeight * low + kSecondWeight * high;
  if (!evalPoint(u0, v1).isEqualTo(evalPoint(u1, v1), tol)) return false;
  const double v2 = kSecondWeight * low + kFirstWeight * high;
  return evalPoint(u0, v2).isEqualTo(evalPoint(u1, v2), tol);
}

bool ZyGeImpSurface::isClosedInV(const ZyGeTol& tol) const {
  ZyGeImpInterval uRange(kEnvelopeTol);
  ZyGeImpInterval vRange(kEnvelopeTol);
  getEnvelope(uRange, vRange);
  if (!vRange.isBounded()) return false;
  double low = 0.0;
  double high = 0.0;
  finiteRange(uRange, low, high);
  const double v0 = vRange.lowerBound();
  const double v1 = vRange.upperBound();
  const double u1 = kFirstWeight * low + kSecondWeight * high;
  if (!evalPoint(u1, v0).isEqualTo(evalPoint(u1, v1), tol)) return false;
  const double u2 = kSecondWeight * low + kFirstWeight * high;
  return evalPoint(u2, v0).isEqualTo(evalPoint(u2, v1), tol);
}

// ---------------------------------------------------------------------------
// Normal flag

bool ZyGeImpSurface::isNormalReversed() const { return (m_surfaceFlags & kNormalReversedBit) != 0; }

ZyGeImpSurface& ZyGeImpSurface::reverseNormal() {
  m_surfaceFlags ^= kNormalReversedBit;
  notifyModified();
  return *this;
}

// ---------------------------------------------------------------------------
// Boundary scans

ZyGePoint3d ZyGeImpSurface::closestPointToBoundary(const ZyGePoint3d& point,
                                                   const ZyGeTol& tol) const {
  // Null entries, so that a boundary() that leaves an entry alone hands back
  // nothing to delete.
  ZyGeImpCurve3d* curves[4] = {nullptr, nullptr, nullptr, nullptr};
  static_cast<void>(boundary(curves));
  const ZyGePoint3d result = closestPointToBoundary(point, curves, tol);
  deleteSideCurves(curves);
  return result;
}

ZyGePoint3d ZyGeImpSurface::closestCurveToBoundary(const ZyGeImpCurve3d& curve,
                                                   ZyGePoint3d& pointOnCurve,
                                                   const ZyGeTol& tol) const {
  ZyGeImpCurve3d* curves[4] = {nullptr, nullptr, nullptr, nullptr};
  static_cast<void>(boundary(curves));
  const ZyGePoint3d result = closestCurveToBoundary(curve, curves, pointOnCurve, tol);
  deleteSideCurves(curves);
  return result;
}

ZyGePoint3d ZyGeImpSurface::closestPointToBoundary(const ZyGePoint3d& point,
                                                   ZyGeImpCurve3d** curves,
                                                   const ZyGeTol& tol) const {
  ZyGePoint3d result(0.0, 0.0, 0.0);
  if (curves == nullptr) return result;
  bool found = false;
  double best = 0.0;
  for (int i = 0; i < 4; ++i) {
    if (curves[i] == nullptr) continue;
    const ZyGePoint3d q = curves[i]->closestPointTo(point, tol);
    const double d = q.distanceTo(point);
    if (!found || d < best) {
      found = true;
      best = d;
      result = q;
    }
  }
  return result;
}

ZyGePoint3d ZyGeImpSurface::closestCurveToBoundary(const ZyGeImpCurve3d& curve,
                                                   ZyGeImpCurve3d** curves,
                                                   ZyGePoint3d& pointOnCurve,
                                                   const ZyGeTol& tol) const {
  ZyGePoint3d result(0.0, 0.0, 0.0);
  pointOnCurve.set(0.0, 0.0, 0.0);
  if (curves == nullptr) return result;
  bool found = false;
  double best = 0.0;
  for (int i = 0; i < 4; ++i) {
    if (curves[i] == nullptr) continue;
    ZyGePoint3d q(0.0, 0.0, 0.0);
    const ZyGePoint3d p = curve.closestPointTo(*curves[i], q, tol);
    const double d = p.distanceTo(q);
    if (found && !(d < best)) continue;
    found = true;
    best = d;
    pointOnCurve = p;
    result = q;
    if (p.isEqualTo(q, tol)) break;  // the curve meets this side: nothing is nearer
  }
  return result;
}

// ---------------------------------------------------------------------------
// Closest points and distances

ZyGePoint3d ZyGeImpSurface::closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  ZyGeImpPointOnSurface cursor;
  getClosestPointTo(point, cursor, tol);
  return cursor.point();
}

ZyGePoint3d ZyGeImpSurface::closestPointTo(const ZyGeImpCurve3d& curve, ZyGePoint3d& pointOnCurve,
                                           const ZyGeTol& tol) const {
  ZyGeImpPointOnSurface onThis;
  // The temporary lives only for this call, so it need not hear of the curve.
  ZyGeImpPointOnCurve3d onCurve(curve, false);
  getClosestPointTo(curve, onCurve, onThis, tol);
  pointOnCurve = onCurve.point();
  return onThis.point();
}

ZyGePoint3d ZyGeImpSurface::closestPointTo(const ZyGeImpSurface& other, ZyGePoint3d& pointOnOther,
                                           const ZyGeTol& tol) const {
  ZyGeImpPointOnSurface onThis;
  ZyGeImpPointOnSurface onOther;
  getClosestPointTo(other, onThis, onOther, tol);
  pointOnOther = onOther.point();
  return onThis.point();
}

void ZyGeImpSurface::getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnSurface& pointOnThis,
                                       const ZyGeTol& tol) const {
  // No generic algorithm: concrete surfaces override this family or the
  // operations built on it.
  static_cast<void>(point);
  static_cast<void>(pointOnThis);
  static_cast<void>(tol);
}

void ZyGeImpSurface::getClosestPointTo(const ZyGeImpCurve3d& curve,
                                       ZyGeImpPointOnCurve3d& pointOnCurve,
                                       ZyGeImpPointOnSurface& pointOnThis,
                                       const ZyGeTol& tol) const {
  static_cast<void>(curve);
  static_cast<void>(pointOnCurve);
  static_cast<void>(pointOnThis);
  static_cast<void>(tol);
}

void ZyGeImpSurface::getClosestPointTo(const ZyGeImpSurface& other,
                                       ZyGeImpPointOnSurface& pointOnThis,
                                       ZyGeImpPointOnSurface& pointOnOther,
                                       const ZyGeTol& tol) const {
  static_cast<void>(other);
  static_cast<void>(pointOnThis);
  static_cast<void>(pointOnOther);
  static_cast<void>(tol);
}

double ZyGeImpSurface::distanceTo(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return closestPointTo(point, tol).distanceTo(point);
}

double ZyGeImpSurface::distanceTo(const ZyGeImpCurve3d& curve, const ZyGeTol& tol) const {
  ZyGePoint3d q(0.0, 0.0, 0.0);
  const ZyGePoint3d p = closestPointTo(curve, q, tol);
  return p.distanceTo(q);
}

double ZyGeImpSurface::distanceTo(const ZyGeImpSurface& other, const ZyGeTol& tol) const {
  ZyGePoint3d q(0.0, 0.0, 0.0);
  const ZyGePoint3d p = closestPointTo(other, q, tol);
  return p.distanceTo(q);
}

// ---------------------------------------------------------------------------
// Cursors

void ZyGeImpSurface::setPoint(ZyGeImpPointOnSurface& cursor, const ZyGePoint2d& uv,
                              const ZyGePoint3d& point) const {
  cursor.setSurface(*this);
  cursor.setPoint(uv, point);
}

// Planes and bounded planes: construction, frame, envelope, evaluation,
// transforms and comparisons.
#include "zyge_imp_planar.h"

#include <cmath>

#include "zyge_imp_curve.h"
#include "zyge_imp_linear.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

// Beyond this coordinate magnitude the coplanarity test first moves the test
// point next to the other plane's origin: the residual of an on-plane test
// grows with the distance from the origin it is measured from.
constexpr double kFarCoordinate = 10000.0;

// Magnitude of the component that is largest in absolute value, so (3, -7, 2) gives 7. This is
// cheaper than a length and is enough to tell whether a point is far from the world origin.
double largestMagnitude(const ZyGePoint3d& p) {
  const ZyGeVector3d v = p.asVector();
  return std::fabs(v[v.largestElement()]);
}

}  // namespace

// ---------------------------------------------------------------------------
// Statics, built at load in this order. Their construction reads only
// constant-initialised data (ZyGeContext::gTol, the perpendicular-vector hook
// and the vector constants), so it does not depend on the order in which other
// translation units are initialised.

const ZyGeImpPlanarEnt ZyGeImpPlanarEnt::kXYPlane(0.0, 0.0, 1.0, 0.0);
// The arguments are the coefficients of a x + b y + c z + d = 0, so this is the plane x = 0 with
// its normal along +x.
const ZyGeImpPlanarEnt ZyGeImpPlanarEnt::kYZPlane(1.0, 0.0, 0.0, 0.0);
const ZyGeImpPlanarEnt ZyGeImpPlanarEnt::kZXPlane(0.0, 1.0, 0.0, 0.0);

// ---------------------------------------------------------------------------
// ZyGePlaneEvalData

ZyGePlaneEvalData::~ZyGePlaneEvalData() = default;

// ---------------------------------------------------------------------------
// Construction

ZyGeImpPlanarEnt::ZyGeImpPlanarEnt(ZeroFrame) noexcept
    : ZyGeImpSurface(false),
      m_sideBits(0),
      m_uLower(0.0),
      m_uUpper(0.0),
      m_vLower(0.0),
      m_vUpper(0.0),
      m_origin(0.0, 0.0, 0.0),
      m_vAxis(0.0, 0.0, 0.0),
      m_uAxis(0.0, 0.0, 0.0) {
  // The base constructor has already tagged the object as a plain surface, so the tag has to be
  // replaced here, after it has run.
  entityTag = ZyGe::kPlane;
}

// Delegating to the zero-frame constructor clears the side bits and the normal flag first. The
// constructors that go on to call set() rely on this too, because set() reads the flag to choose
// the sign of the v axis.
ZyGeImpPlanarEnt::ZyGeImpPlanarEnt() noexcept : ZyGeImpPlanarEnt(ZeroFrame{}) {
  m_uAxis.set(1.0, 0.0, 0.0);
  m_vAxis.set(0.0, 1.0, 0.0);
}

ZyGeImpPlanarEnt::ZyGeImpPlanarEnt(bool bounded) noexcept : ZyGeImpPlanarEnt() {
  setBoundsAndTag(bounded);
}

ZyGeImpPlanarEnt::ZyGeImpPlanarEnt(const ZyGePoint3d& point, const ZyGeVector3d& normal)
    : ZyGeImpPlanarEnt(ZeroFrame{}) {
  set(point, normal);
}

ZyGeImpPlanarEnt::ZyGeImpPlanarEnt(const ZyGePoint3d& pntU, const ZyGePoint3d& org,
                                   const ZyGePoint3d& pntV, bool bounded)
    : ZyGeImpPlanarEnt(ZeroFrame{}) {
  set(pntU, org, pntV, bounded);
}

ZyGeImpPlanarEnt::ZyGeImpPlanarEnt(const ZyGePoint3d& origin, const ZyGeVector3d& uAxis,
                                   const ZyGeVector3d& vAxis, bool bounded)
    : ZyGeImpPlanarEnt(ZeroFrame{}) {
  set(origin, uAxis, vAxis, bounded);
}

ZyGeImpPlanarEnt::ZyGeImpPlanarEnt(double a, double b, double c, double d)
    : ZyGeImpPlanarEnt(ZeroFrame{}) {
  set(a, b, c, d);
}

ZyGeImpPlanarEnt::ZyGeImpPlanarEnt(const ZyGeImpPlanarEnt& other) noexcept
    : ZyGeImpSurface(other),
      m_sideBits(static_cast<std::uint8_t>(other.m_sideBits & kAllSides)),
      m_uLower(other.m_uLower),
      m_uUpper(other.m_uUpper),
      m_vLower(other.m_vLower),
      m_vUpper(other.m_vUpper),
      m_origin(other.m_origin),
      m_vAxis(other.m_vAxis),
      m_uAxis(other.m_uAxis) {}

ZyGeImpPlanarEnt::~ZyGeImpPlanarEnt() = default;

ZyGeImpPlanarEnt& ZyGeImpPlanarEnt::operator=(const ZyGeImpPlanarEnt& other) {
  ZyGeImpSurface::operator=(other);
  // Only the side bits are taken from the other plane; the remaining bits of this byte keep their
  // current value. The normal flag is copied separately by the base assignment above.
  m_sideBits =
      static_cast<std::uint8_t>((m_sideBits & ~kAllSides) | (other.m_sideBits & kAllSides));
  m_uLower = other.m_uLower;
  m_uUpper = other.m_uUpper;
  m_vLower = other.m_vLower;
  m_vUpper = other.m_vUpper;
  m_origin = other.m_origin;
  m_vAxis = other.m_vAxis;
  m_uAxis = other.m_uAxis;
  notifyModified();
  return *this;
}

// Bounded means the unit square of parameters, [0, 1] in both u and v, which is the parallelogram
// spanned by the two axes from the origin. No notification is sent from here, so each set() calls
// this before its own notifyModified() and observers see the finished state.
void ZyGeImpPlanarEnt::setBoundsAndTag(bool bounded) noexcept {
  if (bounded) {
    m_sideBits |= kAllSides;
    m_uLower = 0.0;
    m_uUpper = 1.0;
    m_vLower = 0.0;
    m_vUpper = 1.0;
    entityTag = ZyGe::kBoundedPlane;
  } else {
    m_sideBits = static_cast<std::uint8_t>(m_sideBits & ~kAllSides);
    entityTag = ZyGe::kPlane;
  }
}

// ---------------------------------------------------------------------------
// Definition

ZyGeImpPlanarEnt& ZyGeImpPlanarEnt::set(const ZyGePoint3d& point, const ZyGeVector3d& normal) {
  m_origin = point;
  // The given normal need not have unit length, since both axes are normalized. Taking v as normal
  // x u makes u x v point along the given normal: for (0, 0, 5), normal() later returns (0, 0, 1).
  m_uAxis = normal.perpVector().normalize(ZyGeContext::gTol);
  m_vAxis = normal.crossProduct(m_uAxis).normalize(ZyGeContext::gTol);
  // Reversed, normal() negates u x v: negating v keeps it the given normal.
  if (isNormalReversed()) m_vAxis.negate();
  setBoundsAndTag(false);
  notifyModified();
  return *this;
}

ZyGeImpPlanarEnt& ZyGeImpPlanarEnt::set(const ZyGePoint3d& pntU, const ZyGePoint3d& org,
                                        const ZyGePoint3d& pntV, bool bounded) {
  m_origin = org;
  m_uAxis = pntU - org;
  m_vAxis = pntV - org;
  // With the flag set, normal() returns -(u x v). Negating v cancels that, so the normal stays on
  // the side of (pntU - org) x (pntV - org) whatever the flag was before.
  if (isNormalReversed()) m_vAxis.negate();
  setBoundsAndTag(bounded);
  notifyModified();
  return *this;
}

// The axes are stored exactly as given, neither normalized nor made orthogonal, and they fix the
// scale of the parameters. The normal flag is not compensated for here, unlike in the other
// definitions: when it is set, normal() points against uAxis x vAxis.
ZyGeImpPlanarEnt& ZyGeImpPlanarEnt::set(const ZyGePoint3d& origin, const ZyGeVector3d& uAxis,
                                        const ZyGeVector3d& vAxis, bool bounded) {
  m_origin = origin;
  m_uAxis = uAxis;
  m_vAxis = vAxis;
  setBoundsAndTag(bounded);
  notifyModified();
  return *this;
}

ZyGeImpPlanarEnt& ZyGeImpPlanarEnt::set(double a, double b, double c, double d) {
  const double len = std::sqrt(a * a + b * b + c * c);
  // The coefficients may have any common scale. For (0, 0, 2, -6) the length is 2, the unit normal
  // is (0, 0, 1) and d / len is -3, so the origin becomes (0, 0, 3), a point of the plane z = 3.
  // The test is also false for a NaN length, which therefore takes the degenerate branch.
  if (len > 0.0) {
    const ZyGeVector3d n(a / len, b / len, c / len);
    // The foot of the world origin: n . p + d / len = 0 at p = -(d / len) n.
    m_origin = ZyGePoint3d(0.0, 0.0, 0.0) - n * (d / len);
    m_uAxis = n.perpVector();
    m_vAxis = n.crossProduct(m_uAxis);
    if (isNormalReversed()) m_vAxis.negate();
  } else {
    // No plane: the degenerate frame of a zero normal rather than the NaNs of
    // 0 / 0, which would poison every later query.
    m_origin.set(0.0, 0.0, 0.0);
    m_uAxis.set(0.0, 0.0, 0.0);
    m_vAxis.set(0.0, 0.0, 0.0);
  }
  setBoundsAndTag(false);
  notifyModified();
  return *this;
}

ZyGeImpPlanarEnt& ZyGeImpPlanarEnt::unbound() {
  // Clearing the bits is enough to open all four sides. The old limits stay in their fields but
  // have no effect, since getEnvelope() uses a limit only when its bit is set.
  m_sideBits = static_cast<std::uint8_t>(m_sideBits & ~kAllSides);
  notifyModified();
  return *this;
}

// ---------------------------------------------------------------------------
// Frame

void ZyGeImpPlanarEnt::get(ZyGePoint3d& origin, ZyGeVector3d& uAxis, ZyGeVector3d& vAxis) const {
  origin = m_origin;
  uAxis = m_uAxis;
  vAxis = m_vAxis;
}

// These are the points at parameters (1, 0), (0, 0) and (0, 1). The axes are added at full length,
// so the distances between the points reflect the parameter scale.
void ZyGeImpPlanarEnt::get(ZyGePoint3d& pntU, ZyGePoint3d& org, ZyGePoint3d& pntV) const {
  pntU = m_origin + m_uAxis;
  org = m_origin;
  pntV = m_origin + m_vAxis;
}

// Derived from the axes and the flag on every call, so it cannot fall out of step with the frame.
// Skew or scaled axes are fine because the cross product is normalized.
ZyGeVector3d ZyGeImpPlanarEnt::normal() const {
  ZyGeVector3d n = m_uAxis.crossProduct(m_vAxis);
  if (isNormalReversed()) n.negate();
  return n.normalize(ZyGeContext::gTol);
}

void ZyGeImpPlanarEnt::getCoefficients(double& a, double& b, double& c, double& d) const {
  const ZyGeVector3d n = normal();
  a = n.x;
  b = n.y;
  c = n.z;
  // Follows from n . p + d = 0 at the origin of the plane. The results are scaled to a unit
  // normal: a plane set from (0, 0, 2, -6) reads back as (0, 0, 1, -3).
  d = -n.dotProduct(m_origin.asVector());
}

void ZyGeImpPlanarEnt::getCoordSystem(ZyGePoint3d& origin, ZyGeVector3d& axis1,
                                      ZyGeVector3d& axis2) const {
  ZyGeVector3d m = normal();
  // Undoing the flag makes axis1 x axis2 follow uAxis x vAxis, whether or not the normal is
  // reversed. The result is orthonormal even for a skew frame: axes (2, 0, 0) and (1, 1, 0) give
  // (1, 0, 0) and (0, 1, 0).
  if (isNormalReversed()) m.negate();  // back to the natural normal
  origin = m_origin;
  axis1 = m_uAxis.normal(ZyGeContext::gTol);
  axis2 = m.crossProduct(m_uAxis).normalize(ZyGeContext::gTol);
}

// Positive on the side the normal points to, so reversing the normal changes the sign. The
// envelope plays no part: the distance is to the infinite plane.
double ZyGeImpPlanarEnt::signedDistanceTo(const ZyGePoint3d& point) const {
  return (point - m_origin).dotProduct(normal());
}

// ---------------------------------------------------------------------------
// Relations

bool ZyGeImpPlanarEnt::isParallelTo(const ZyGeImpPlanarEnt& other, const ZyGeTol& tol) const {
  return normal().isParallelTo(other.normal(), tol);
}

bool ZyGeImpPlanarEnt::isPerpendicularTo(const ZyGeImpPlanarEnt& other, const ZyGeTol& tol) const {
  return normal().isPerpendicularTo(other.normal(), tol);
}

// The tests look swapped because the plane is represented by its normal: a line runs parallel to
// the plane when it is perpendicular to that normal. A line lying in the plane passes as well.
bool ZyGeImpPlanarEnt::isParallelTo(const ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const {
  return normal().isPerpendicularTo(line.direction(), tol);
}

bool ZyGeImpPlanarEnt::isPerpendicularTo(const ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const {
  return normal().isParallelTo(line.direction(), tol);
}

// Works on unbounded copies, so the envelopes do not influence the answer and the moves of an
// origin below never touch the operands.
bool ZyGeImpPlanarEnt::isCoplanarTo(const ZyGeImpPlanarEnt& other, const ZyGeTol& tol) const {
  ZyGeImpPlanarEnt a(*this);
  ZyGeImpPlanarEnt b(other);
  a.unbound();
  b.unbound();
  const double ma = largestMagnitude(a.m_origin);
  const double mb = largestMagnitude(b.m_origin);
  ZyGePoint2d uv;
  // The plane with the farther origin is re-anchored at the projection of the other origin onto
  // it, which shortens the distance the residual is measured over. With origins at x = 20000 and x
  // = 0 in the XY plane, the first moves to (0, 0, 0). Equal magnitudes leave both planes alone.
  // The parameters are usable even when isOn() fails, because it fills them before testing
  // anything.
  if (ma > kFarCoordinate && ma > mb) {
    // The answer of isOn is not wanted here, only its parameters.
    static_cast<void>(a.isOn(b.m_origin, uv, tol));
    a.m_origin = a.evalPoint(uv.x, uv.y);
  } else if (mb > kFarCoordinate && mb > ma) {
    static_cast<void>(b.isOn(a.m_origin, uv, tol));
    b.m_origin = b.evalPoint(uv.x, uv.y);
  }
  // Both tests are needed: a plane that merely crosses this one could still have its origin on it.
  return a.isOn(b.m_origin, tol) && a.isParallelTo(b, tol);
}

// ---------------------------------------------------------------------------
// Identity

bool ZyGeImpPlanarEnt::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  // The internal kind matches whatever asPublic says, which is what lets isEqualTo() ask for it
  // before casting. The tag, plane or bounded plane, matches only for public queries.
  if (id == ZyGe::kPlanarEnt) return true;
  if (asPublic && id == type(true)) return true;
  return ZyGeImpSurface::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpPlanarEnt::type(bool asPublic) const {
  // Planes carry no 2D handles, so the tag is never negative.
  return asPublic ? static_cast<ZyGe::EntityId>(entityTag) : ZyGe::kPlanarEnt;
}

ZyGeImpPlanarEnt* ZyGeImpPlanarEnt::copy() const { return new ZyGeImpPlanarEnt(*this); }

bool ZyGeImpPlanarEnt::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (&other == this) return true;
  // This check must come before the static_cast below. The base comparison then covers the public
  // type, the normal flag and the envelope, leaving only the frame to compare. Two frames
  // describing the same plane with different origins or axes are not equal; isCoplanarTo() answers
  // that question.
  if (!other.isKindOf(ZyGe::kPlanarEnt, false)) return false;
  if (!ZyGeImpSurface::isEqualTo(other, tol)) return false;
  const auto& o = static_cast<const ZyGeImpPlanarEnt&>(other);
  return m_origin.isEqualTo(o.m_origin, tol) && m_uAxis.isEqualTo(o.m_uAxis, tol) &&
         m_vAxis.isEqualTo(o.m_vAxis, tol);
}

// ---------------------------------------------------------------------------
// Transforms

ZyGeImpEntity3d& ZyGeImpPlanarEnt::transformBy(const ZyGeMatrix3d& matrix) {
  // The axes are not normalized again, so a scaling stays in them and the image of the point at
  // (u, v) keeps the parameters (u, v). Observers are told only after the frame and the normal
  // flag have both been updated.
  m_origin.transformBy(matrix);
  m_uAxis.transformBy(matrix);
  m_vAxis.transformBy(matrix);
  ZyGeImpSurface::transformBy(matrix);  // the normal flag under a mirroring
  notifyTransformed(matrix);
  return *this;
}

ZyGeImpEntity3d& ZyGeImpPlanarEnt::translateBy(const ZyGeVector3d& vector) {
  m_origin += vector;
  notifyTransformed(ZyGeMatrix3d::translation(vector));
  return *this;
}

// ---------------------------------------------------------------------------
// Parameters, envelope and boundary

ZyGePoint2d ZyGeImpPlanarEnt::paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  static_cast<void>(tol);  // the projection is exact
  // With n normal to the plane, n x vAxis is the in-plane vector orthogonal to
  // vAxis: dotting with it removes the v component (and the normal part of
  // d), leaving u; likewise n x uAxis gives v. Exact for skew axes.
  const ZyGeVector3d n = m_uAxis.crossProduct(m_vAxis);
  const ZyGeVector3d d = point - m_origin;
  const ZyGeVector3d a = n.crossProduct(m_vAxis);
  const ZyGeVector3d b = n.crossProduct(m_uAxis);
  // Requires axes that are not parallel, otherwise the divisors vanish. For axes (1, 0, 0) and (1,
  // 1, 0) and an offset of (3, 2, 0), u is -1 / -1 = 1 and v is 2 / 1 = 2, and indeed 1 * (1, 0,
  // 0) + 2 * (1, 1, 0) gives the offset back. The result is not clamped to the envelope.
  return ZyGePoint2d(a.dotProduct(d) / a.dotProduct(m_uAxis),
                     b.dotProduct(d) / b.dotProduct(m_vAxis));
}

void ZyGeImpPlanarEnt::getEnvelope(ZyGeImpInterval& u, ZyGeImpInterval& v) const {
  // Each side of a parameter range can be open on its own, which gives four cases. In the
  // one-sided calls the boolean tells which side the value bounds: true for the lower, false for
  // the upper.
  const auto fill = [](ZyGeImpInterval& iv, bool low, bool high, double lower, double upper) {
    if (low && high) {
      iv.set(lower, upper);
    } else if (low) {
      iv.set(true, lower);
    } else if (high) {
      iv.set(false, upper);
    } else {
      iv.set();
    }
  };
  fill(u, (m_sideBits & kULowerBounded) != 0, (m_sideBits & kUUpperBounded) != 0, m_uLower,
       m_uUpper);
  fill(v, (m_sideBits & kVLowerBounded) != 0, (m_sideBits & kVUpperBounded) != 0, m_vLower,
       m_vUpper);
}

ZyGeImpPlanarEnt& ZyGeImpPlanarEnt::setEnvelope(const ZyGeImpInterval& u,
                                                const ZyGeImpInterval& v) {
  // The bits are gathered locally and merged at the end, so sides that were bounded before but are
  // open in the new intervals get cleared. The limit field of an open side keeps its old number,
  // which is ignored while its bit is off.
  std::uint8_t bits = 0;
  if (u.isBoundedBelow()) {
    bits |= kULowerBounded;
    m_uLower = u.lowerBound();
  }
  if (u.isBoundedAbove()) {
    bits |= kUUpperBounded;
    m_uUpper = u.upperBound();
  }
  if (v.isBoundedBelow()) {
    bits |= kVLowerBounded;
    m_vLower = v.lowerBound();
  }
  if (v.isBoundedAbove()) {
    bits |= kVUpperBounded;
    m_vUpper = v.upperBound();
  }
  m_sideBits = static_cast<std::uint8_t>((m_sideBits & ~kAllSides) | bits);
  notifySetInterval();
  return *this;
}

bool ZyGeImpPlanarEnt::isPeriodicInU(double& period) const {
  static_cast<void>(period);
  return false;
}

bool ZyGeImpPlanarEnt::isPeriodicInV(double& period) const {
  static_cast<void>(period);
  return false;
}

// ---------------------------------------------------------------------------
// Evaluation

ZyGePoint3d ZyGeImpPlanarEnt::evalPoint(double u, double v) const {
  // Parameters outside the envelope are accepted; isWithinEnvelope() depends on this when it
  // compares a point with its clamped counterpart.
  return m_origin + m_uAxis * u + m_vAxis * v;
}

void ZyGeImpPlanarEnt::evaluate(int n, ZyGePointOnSurfaceData& data, bool flag) const {
  // The cache holds the frame as seen through the record's transform, so each
  // later evaluation is two multiply-adds, whatever the transform.
  auto* cache = static_cast<ZyGePlaneEvalData*>(data.evalData());
  // Filled once per record: later calls reuse this snapshot and do not look at the plane's frame
  // or the record's transform again.
  if (cache == nullptr) {
    cache = new ZyGePlaneEvalData();
    cache->origin = m_origin;
    cache->uAxis = m_uAxis;
    cache->vAxis = m_vAxis;
    if (const ZyGeMatrix3d* m = data.transform()) {
      cache->origin.transformBy(*m);
      cache->uAxis.transformBy(*m);
      cache->vAxis.transformBy(*m);
    }
    data.setEvalData(cache);
  }
  if (!data.pointIsComputed()) {
    const ZyGePoint2d& uv = data.parameter();
    data.setPoint(cache->origin + cache->uAxis * uv.x + cache->vAxis * uv.y);
  }
  if (n == 0) return;
  // At order 2 the first derivatives are written only when the flag asks for them; otherwise just
  // the second-order values below are set.
  if (n == 1 || flag) {
    data.setUDeriv(1, cache->uAxis);
    data.setVDeriv(1, cache->vAxis);
  }
  if (n == 2) {
    // The point is linear in u and v, so both second derivatives and the mixed partial are zero.
    data.setUDeriv(2, ZyGeVector3d::kIdentity);
    data.setVDeriv(2, ZyGeVector3d::kIdentity);
    data.setMixedPartial(ZyGeVector3d::kIdentity);
  }
}

void ZyGeImpPlanarEnt::evalNormal(ZyGePointOnSurfaceData& data) const {
  // An order-0 evaluation builds the cache, and the point if it is still missing, so the pointer
  // read next is not null. The normal then comes from the axes as seen through the record's
  // transform.
  if (data.evalData() == nullptr) evaluate(0, data, false);
  const auto* cache = static_cast<const ZyGePlaneEvalData*>(data.evalData());
  ZyGeVector3d n = cache->uAxis.crossProduct(cache->vAxis).normalize(ZyGeContext::gTol);
  if (isNormalReversed()) n.negate();
  data.setNormal(n);
}

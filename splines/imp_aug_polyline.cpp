// Augmented polylines: curve samples with the curve's derivative vectors,
// and their life as a curve's linked sample cache.
#include <cmath>

#include "zyge_imp_object.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

// A cached sample set survives a transform of its curve only while the
// transform does not enlarge the curve by more than 10%: the chord error of
// the samples grows with the scale, and beyond that the curve is sampled
// afresh rather than trusted to its old tolerance.
constexpr double kMaxCachedScale = 1.1;

// Tolerance of the temporary knot span of a split.
constexpr double kSpanTol = 1e-12;

}  // namespace

// ---- Construction ---------------------------------------------------------------

ZyGeImpAugPolyline3d::ZyGeImpAugPolyline3d()
    : ZyGeImpPolyline3d(), m_d1(), m_d2(), m_pSourceCurve(nullptr), m_approxTol(0.0) {
  entityTag = ZyGe::kAugPolyline3d;
}

ZyGeImpAugPolyline3d::ZyGeImpAugPolyline3d(const ZyGeImpAugPolyline3d& other)
    : ZyGeImpPolyline3d(other),
      m_d1(other.m_d1),
      m_d2(other.m_d2),
      m_pSourceCurve(other.m_pSourceCurve),
      m_approxTol(other.m_approxTol) {}

ZyGeImpAugPolyline3d::ZyGeImpAugPolyline3d(const ZyGeKnotVector& knots,
                                           const ZyArray<ZyGePoint3d>& points,
                                           const ZyArray<ZyGeVector3d>& d1)
    : ZyGeImpPolyline3d(knots, points),
      m_d1(d1),
      m_d2(),
      m_pSourceCurve(nullptr),
      m_approxTol(0.0) {
  entityTag = ZyGe::kAugPolyline3d;
}

ZyGeImpAugPolyline3d::ZyGeImpAugPolyline3d(const ZyArray<ZyGePoint3d>& points,
                                           const ZyArray<ZyGeVector3d>& d1)
    : ZyGeImpPolyline3d(points, false),
      m_d1(d1),
      m_d2(),
      m_pSourceCurve(nullptr),
      m_approxTol(0.0) {
  entityTag = ZyGe::kAugPolyline3d;
}

ZyGeImpAugPolyline3d::ZyGeImpAugPolyline3d(const ZyGeImpCurve3d& curve, double from, double to,
                                           double approxTol, int numDerivs)
    : ZyGeImpPolyline3d(), m_d1(), m_d2(), m_pSourceCurve(&curve), m_approxTol(approxTol) {
  // The polyline's tag (40) stays: the curve core keeps the object as a
  // cache, and a public handle that adopts it marks it 41 itself.
  ZyGeImpPointOnCurve3d cursor(curve, true);
  ZyArray<double> params;
  curve.getSamplePoints(from, to, approxTol, cursor, m_controlPoints, params,
                        numDerivs > 0 ? &m_d1 : nullptr, numDerivs > 1 ? &m_d2 : nullptr);
  m_knots = params;
  resetIntervalToKnots();
}

ZyGeImpAugPolyline3d::~ZyGeImpAugPolyline3d() = default;

ZyGeImpAugPolyline3d& ZyGeImpAugPolyline3d::operator=(const ZyGeImpAugPolyline3d& other) {
  if (this == &other) return *this;
  ZyGeImpSplineEnt3d::operator=(other);
  m_d1 = other.m_d1;
  m_d2 = other.m_d2;
  m_pSourceCurve = other.m_pSourceCurve;
  m_approxTol = other.m_approxTol;
  notifyModified();
  return *this;
}

// ---- Vertices and derivative vectors ----------------------------------------------

ZyGeVector3d ZyGeImpAugPolyline3d::entryAt(const ZyArray<ZyGeVector3d>& vectors, int i) {
  if (i < 0 || i >= vectors.length()) return ZyGeVector3d::kIdentity;
  return vectors[i];
}

ZyGePoint3d ZyGeImpAugPolyline3d::getPoint(int i) const { return controlPointAt(i); }

void ZyGeImpAugPolyline3d::getPoints(ZyArray<ZyGePoint3d>& points) const {
  points = m_controlPoints;
}

ZyGeImpAugPolyline3d& ZyGeImpAugPolyline3d::setPoint(int i, const ZyGePoint3d& point) {
  if (i < 0 || i >= m_controlPoints.length()) return *this;
  m_controlPoints[i] = point;
  resetLinFlags();
  notifyModified();
  return *this;
}

ZyGeVector3d ZyGeImpAugPolyline3d::getVector(int i) const {
  computeD1Vectors();
  return entryAt(m_d1, i);
}

void ZyGeImpAugPolyline3d::getD1Vectors(ZyArray<ZyGeVector3d>& vectors) const {
  computeD1Vectors();
  vectors = m_d1;
}

ZyGeImpAugPolyline3d& ZyGeImpAugPolyline3d::setVector(int i, const ZyGeVector3d& vector) {
  computeD1Vectors();
  if (i < 0 || i >= m_d1.length()) return *this;
  m_d1[i] = vector;
  notifyModified();
  return *this;
}

ZyGeVector3d ZyGeImpAugPolyline3d::getD2Vector(int i) const {
  computeD2Vectors();
  return entryAt(m_d2, i);
}

void ZyGeImpAugPolyline3d::getD2Vectors(ZyArray<ZyGeVector3d>& vectors) const {
  computeD2Vectors();
  vectors = m_d2;
}

ZyGeImpAugPolyline3d& ZyGeImpAugPolyline3d::setD2Vector(int i, const ZyGeVector3d& vector) {
  computeD2Vectors();
  if (i < 0 || i >= m_d2.length()) return *this;
  m_d2[i] = vector;
  notifyModified();
  return *this;
}

ZyGeImpAugPolyline3d& ZyGeImpAugPolyline3d::setApproxTol(double tol) {
  m_approxTol = tol;
  notifyModified();
  return *this;
}

void ZyGeImpAugPolyline3d::computeD1Vectors() const {
  if (m_pSourceCurve == nullptr || !m_d1.isEmpty()) return;
  ZyGeImpPointOnCurve3d cursor(*m_pSourceCurve, true);
  for (int i = 0; i < m_knots.length(); ++i) m_d1.append(cursor.deriv(1, m_knots[i]));
}

void ZyGeImpAugPolyline3d::computeD2Vectors() const {
  if (m_pSourceCurve == nullptr || !m_d2.isEmpty()) return;
  const bool fillD1 = m_d1.isEmpty();
  ZyGeImpPointOnCurve3d cursor(*m_pSourceCurve, true);
  for (int i = 0; i < m_knots.length(); ++i) {
    cursor.setParameter(m_knots[i]);
    if (fillD1) m_d1.append(cursor.deriv(1));
    m_d2.append(cursor.deriv(2));
  }
}

bool ZyGeImpAugPolyline3d::setKnots() { return ZyGeImpPolyline3d::setKnots(); }

// ---- Identity -------------------------------------------------------------------

bool ZyGeImpAugPolyline3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (asPublic ? id == type(true) : id == ZyGe::kAugPolyline3d) return true;
  return ZyGeImpPolyline3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpAugPolyline3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kAugPolyline3d;
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

ZyGeImpAugPolyline3d* ZyGeImpAugPolyline3d::copy() const { return new ZyGeImpAugPolyline3d(*this); }

bool ZyGeImpAugPolyline3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kAugPolyline3d, false)) {
    return false;
  }
  const auto& o = static_cast<const ZyGeImpAugPolyline3d&>(other);
  const int n = m_controlPoints.length();
  const int nd = m_d1.length();
  if (n != o.m_controlPoints.length() || nd != o.m_d1.length()) return false;
  for (int i = 0; i < n; ++i) {
    if (!m_controlPoints[i].isEqualTo(o.m_controlPoints[i], tol)) return false;
  }
  for (int i = 0; i < nd; ++i) {
    if (!m_d1[i].isEqualTo(o.m_d1[i], tol)) return false;
  }
  return true;
}

// ---- Transforms and the cache events ----------------------------------------------

void ZyGeImpAugPolyline3d::transformSamples(const ZyGeMatrix3d& matrix) {
  for (int i = 0; i < m_controlPoints.length(); ++i) m_controlPoints[i].transformBy(matrix);
  for (int i = 0; i < m_d1.length(); ++i) m_d1[i].transformBy(matrix);
  for (int i = 0; i < m_d2.length(); ++i) m_d2[i].transformBy(matrix);
}

ZyGeImpEntity3d& ZyGeImpAugPolyline3d::transformBy(const ZyGeMatrix3d& matrix) {
  transformSamples(matrix);
  resetLinFlags();
  notifyTransformed(matrix);
  return *this;
}

void ZyGeImpAugPolyline3d::eventModified(const ZyGeLink& link) {
  // Only as the cache (the member end): a sampled augmented polyline may own
  // a cache of its own, whose events must not delete it.
  if (link.name() != kLinkSamplePolyline || link.member != this) return;
  delete this;
}

void ZyGeImpAugPolyline3d::eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& matrix) {
  if (link.name() != kLinkSamplePolyline || link.member != this) return;
  if (matrix.scale() > kMaxCachedScale) {
    delete this;
    return;
  }
  transformSamples(matrix);
}

// ---- Derived curves ---------------------------------------------------------------

ZyGeImpEntity3d* ZyGeImpAugPolyline3d::project(const ZyGeImpPlanarEnt& plane,
                                               const ZyGeVector3d& direction,
                                               const ZyGeTol& /*tol*/) const {
  // The first derivatives are taken before the projection; the projected
  // samples no longer belong to the source curve, so the copy forgets it.
  computeD1Vectors();
  ZyGeMatrix3d projection;
  projection.setToProjection(plane.pointOnPlane(), plane.normal(), direction);
  ZyGeImpAugPolyline3d* projected = copy();
  projected->m_pSourceCurve = nullptr;
  projected->transformSamples(projection);
  projected->setKnots();
  return projected;
}

ZyGeImpAugPolyline3d* ZyGeImpAugPolyline3d::makePiece(const ZyArray<ZyGePoint3d>& points,
                                                      const ZyArray<ZyGeVector3d>& d1) const {
  auto* piece = new ZyGeImpAugPolyline3d(points, d1);
  piece->entityTag = entityTag < 0 ? -ZyGe::kAugPolyline2d : ZyGe::kAugPolyline3d;
  return piece;
}

void ZyGeImpAugPolyline3d::getSplitCurves(double param, ZyGeImpCurve3d*& first,
                                          ZyGeImpCurve3d*& second) const {
  first = nullptr;
  second = nullptr;
  computeD1Vectors();
  const int nv = m_controlPoints.length();
  const int nk = m_knots.length();
  if (nv < 2 || nk < 2 || std::isnan(param)) return;
  // Derivatives travel with the pieces only when there is one per vertex.
  const bool withD1 = m_d1.length() >= nv;
  const ZyArray<ZyGeVector3d> none;
  if (param <= m_knots[0]) {
    second = makePiece(m_controlPoints, withD1 ? m_d1 : none);
    return;
  }
  if (param >= m_knots[nk - 1]) {
    first = makePiece(m_controlPoints, withD1 ? m_d1 : none);
    return;
  }
  double f = 0.0;
  ZyGeInterval span(kSpanTol);
  const int s = segmentOf(param, span, f);
  if (!(f >= 0.0 && f <= 1.0)) f = 0.0;  // a segment of zero knot length
  const ZyGePoint3d split = m_controlPoints[s] + (m_controlPoints[s + 1] - m_controlPoints[s]) * f;
  const ZyGeVector3d d0 = entryAt(m_d1, s);
  const ZyGeVector3d splitD1 = d0 + (entryAt(m_d1, s + 1) - d0) * f;
  ZyArray<ZyGePoint3d> headPts, tailPts;
  ZyArray<ZyGeVector3d> headD1, tailD1;
  for (int i = 0; i <= s; ++i) {
    headPts.append(m_controlPoints[i]);
    if (withD1) headD1.append(m_d1[i]);
  }
  // At a vertex (f = 0) the split point is that vertex: not repeated.
  if (f > 0.0) {
    headPts.append(split);
    if (withD1) headD1.append(splitD1);
  }
  tailPts.append(split);
  if (withD1) tailD1.append(splitD1);
  for (int i = s + 1; i < nv; ++i) {
    tailPts.append(m_controlPoints[i]);
    if (withD1) tailD1.append(m_d1[i]);
  }
  first = makePiece(headPts, headD1);
  second = makePiece(tailPts, tailD1);
}

// The procedural offset curve: fields, flattening, evaluation and the
// queries that reduce to the base curve.
#include <cmath>

#include "zyge_curve_int_data.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_planar.h"

#include "curves/arc_turns.h"

namespace {

// Below this |Q'| the unit tangent is not formed (T = Q' itself): the offset
// then moves the point by |d N x Q'| <= |d| 1e-10 instead of blowing up.
constexpr double kTinyDeriv = 1e-10;

bool isOffset(const ZyGeImpCurve3d* c) {
  return c != nullptr && c->isKindOf(ZyGe::kOffsetCurve3d, false);
}

// Offset point and derivatives (up to order n <= 2) of the base jet
// Q, Q', Q'', Q''' by the vector dN, in the base's own space.
void offsetJet(const ZyGePoint3d& Q, const ZyGeVector3d* q, int n, const ZyGeVector3d& dN,
               ZyGePoint3d& P, ZyGeVector3d& D1, ZyGeVector3d& D2) {
  const double L = q[1].length();
  const bool ok = L > kTinyDeriv;
  const ZyGeVector3d T = ok ? q[1] / L : q[1];
  P = Q + dN.crossProduct(T);
  if (n < 1) return;
  const ZyGeVector3d a = ok ? q[2] / L : q[2];
  const double k = T.dotProduct(a);
  const ZyGeVector3d Tp = a - T * k;
  D1 = q[1] + dN.crossProduct(Tp);
  if (n < 2) return;
  const ZyGeVector3d b = ok ? q[3] / L : q[3];
  const double c = a.dotProduct(a) + T.dotProduct(b) - 2.0 * k * k;
  const ZyGeVector3d Tpp = b - (a + Tp) * k - T * c;
  D2 = q[2] + dN.crossProduct(Tpp);
}

void transformVector(ZyGeVector3d& v, const ZyGeMatrix3d& M) { v.transformBy(M); }

}  // namespace

// ---------------------------------------------------------------------------
// Evaluation cache

ZyGeOffsetCurve3dEvalData::ZyGeOffsetCurve3dEvalData() noexcept
    : cursor(nullptr),
      distance(0.0),
      baseParam(0.0),
      baseLower(0.0),
      baseUpper(0.0),
      L(0.0),
      k(0.0),
      c(0.0),
      direction(true),
      baseBounded(false),
      hasMatrix(false) {}

ZyGeOffsetCurve3dEvalData::~ZyGeOffsetCurve3dEvalData() { delete cursor; }

// ---------------------------------------------------------------------------
// Construction

ZyGeImpOffsetCurve3d::ZyGeImpOffsetCurve3d(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                                           double distance, bool noCollapse)
    : m_normal(normal),
      m_distance(distance),
      m_interval(1e-12),
      m_curve(&curve),
      m_transformation(nullptr),
      m_paramDirection(true) {
  if (noCollapse || !isOffset(&curve)) {
    if (!m_normal.isZeroLength(ZyGeContext::gTol)) m_normal.normalize(ZyGeContext::gTol);
  } else {
    double d = 0.0;
    ZyGeVector3d N;
    ZyGeMatrix3d M;
    bool dir = true;
    const ZyGeImpCurve3d* base =
        static_cast<const ZyGeImpOffsetCurve3d&>(curve).curve(d, N, M, dir);
    m_curve = base != nullptr ? base : &curve;
    if (N.isZeroLength(ZyGeContext::gTol)) N = normal;
    if (!normal.isZeroLength(ZyGeContext::gTol) && N.dotProduct(normal) < 0.0) {
      N = -N;
      d = -d;
    }
    if (!N.isZeroLength(ZyGeContext::gTol)) N.normalize(ZyGeContext::gTol);
    // The added offset is measured in the space the chain's matrix maps the
    // base into, and against the base's direction when the chain runs
    // backwards: the same step the flattening takes for an outer curve.
    ZyGeVector3d W = N;
    W.transformBy(M);
    const double w = W.length();
    double e = w > 0.0 ? distance / w : (N.isZeroLength(ZyGeContext::gTol) ? distance : 0.0);
    if (!dir) e = -e;
    m_normal = N;
    m_distance = d + e;
    if (!M.isEqualTo(ZyGeMatrix3d::kIdentity, ZyGeContext::gTol)) {
      m_transformation = new ZyGeMatrix3d(M);
    }
    m_paramDirection = dir;
  }
  m_curve->getInterval(m_interval, false, false);
  m_interval.setTolerance(1e-12);
  createLink(*m_curve, kLinkOffsetBase);
  entityTag = ZyGe::kOffsetCurve3d;
}

ZyGeImpOffsetCurve3d::ZyGeImpOffsetCurve3d(const ZyGeImpOffsetCurve3d& other)
    : ZyGeImpCurve3d(other),
      m_normal(other.m_normal),
      m_distance(other.m_distance),
      m_interval(other.m_interval),
      m_curve(other.m_curve),
      m_transformation(other.m_transformation != nullptr ? new ZyGeMatrix3d(*other.m_transformation)
                                                         : nullptr),
      m_paramDirection(other.m_paramDirection) {
  if (m_curve != nullptr) createLink(*m_curve, kLinkOffsetBase);
}

ZyGeImpOffsetCurve3d& ZyGeImpOffsetCurve3d::operator=(const ZyGeImpOffsetCurve3d& other) {
  if (this == &other) return *this;
  ZyGeImpCurve3d::operator=(other);
  if (other.m_curve != nullptr && other.m_curve != m_curve) {
    // A base that would close a loop through this curve is not taken.
    if (!setCurve(*other.m_curve)) return *this;
  }
  m_normal = other.m_normal;
  m_distance = other.m_distance;
  delete m_transformation;
  m_transformation =
      other.m_transformation != nullptr ? new ZyGeMatrix3d(*other.m_transformation) : nullptr;
  m_interval = other.m_interval;
  m_paramDirection = other.m_paramDirection;
  notifyModified();
  return *this;
}

ZyGeImpOffsetCurve3d::~ZyGeImpOffsetCurve3d() {
  delete m_transformation;
  m_transformation = nullptr;
}

// ---------------------------------------------------------------------------
// Fields

const ZyGeImpCurve3d* ZyGeImpOffsetCurve3d::curve(double& d, ZyGeVector3d& N, ZyGeMatrix3d& M,
                                                  bool& dir) const {
  // Collect the chain from this curve inwards. setCurve refuses loops, and
  // the depth cap bounds the walk whatever the objects hold.
  const ZyGeImpOffsetCurve3d* chain[64];
  ZyArray<const ZyGeImpOffsetCurve3d*> more;
  int count = 0;
  const ZyGeImpCurve3d* c = this;
  while (isOffset(c) && count < kMaxChainDepth) {
    const auto* o = static_cast<const ZyGeImpOffsetCurve3d*>(c);
    if (count < 64) {
      chain[count] = o;
    } else {
      more.append(o);
    }
    ++count;
    c = o->m_curve;
  }
  const auto at = [&](int i) { return i < 64 ? chain[i] : more[i - 64]; };
  const ZyGeImpOffsetCurve3d* inner = at(count - 1);
  d = inner->m_distance;
  N = inner->m_normal;
  M = inner->m_transformation != nullptr ? *inner->m_transformation : ZyGeMatrix3d::kIdentity;
  dir = inner->m_paramDirection;
  ZyGeVector3d prevNormal = inner->m_normal;
  for (int i = count - 2; i >= 0; --i) {
    const ZyGeImpOffsetCurve3d* o = at(i);
    ZyGeVector3d W = prevNormal;
    W.transformBy(M);
    const double w = W.length();
    // A zero image of the inner normal carries no side: no distance.
    if (w > 0.0) {
      double e = o->m_distance / w;
      if (W.dotProduct(o->m_normal) < 0.0) e = -e;
      if (!dir) e = -e;
      d += e;
    }
    if (o->m_transformation != nullptr) M = *o->m_transformation * M;
    if (!o->m_paramDirection) dir = !dir;
    prevNormal = o->m_normal;
  }
  if (isOffset(c)) {
    // Cut at the depth cap: the last collected curve stands in as base.
    return inner;
  }
  return c;
}

ZyGeMatrix3d ZyGeImpOffsetCurve3d::transformation() const {
  return m_transformation != nullptr ? *m_transformation : ZyGeMatrix3d::kIdentity;
}

bool ZyGeImpOffsetCurve3d::setCurve(const ZyGeImpCurve3d& curve) {
  // Refuse a base whose offset chain leads back here: flattening would
  // never end.
  const ZyGeImpCurve3d* c = &curve;
  for (int depth = 0; c != nullptr && depth <= kMaxChainDepth; ++depth) {
    if (c == this) return false;
    if (!isOffset(c)) break;
    c = static_cast<const ZyGeImpOffsetCurve3d*>(c)->m_curve;
  }
  if (m_curve != nullptr) removeLink(*m_curve, kLinkOffsetBase);
  m_curve = &curve;
  createLink(curve, kLinkOffsetBase);
  curve.getInterval(m_interval, false, false);
  m_interval.setTolerance(1e-12);
  if (!m_normal.isZeroLength(ZyGeContext::gTol)) {
    ZyGeImpPlanarEnt plane;
    if (curve.isPlanar(plane, ZyGeContext::gTol)) {
      const ZyGeVector3d pn = plane.normal();
      if (!pn.isParallelTo(m_normal, ZyGeContext::gTol)) m_normal = pn.normal(ZyGeContext::gTol);
    } else {
      m_normal = ZyGeVector3d::kIdentity;
    }
  }
  m_paramDirection = true;
  delete m_transformation;
  m_transformation = nullptr;
  notifyModified();
  return true;
}

ZyGeImpOffsetCurve3d& ZyGeImpOffsetCurve3d::setNormal(const ZyGeVector3d& normal) {
  m_normal = normal;
  if (!m_normal.isZeroLength(ZyGeContext::gTol)) m_normal.normalize(ZyGeContext::gTol);
  // Cursors cache the offset vector: they must hear of the change.
  notifyModified();
  return *this;
}

ZyGeImpOffsetCurve3d& ZyGeImpOffsetCurve3d::setOffsetDistance(double distance) {
  m_distance = distance;
  notifyModified();
  return *this;
}

double ZyGeImpOffsetCurve3d::mapToBase(double t, bool dir, const ZyGeImpCurve3d& base) {
  if (dir) return t;
  ZyGeImpInterval iv;
  base.getInterval(iv, false, false);
  if (iv.isBounded()) return iv.lowerBound() + iv.upperBound() - t;
  return -t;
}

// ---------------------------------------------------------------------------
// Identity, events, transformation

bool ZyGeImpOffsetCurve3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (asPublic ? id == type(true) : id == ZyGe::kOffsetCurve3d) return true;
  return ZyGeImpCurve3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpOffsetCurve3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kOffsetCurve3d;
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

ZyGeImpOffsetCurve3d* ZyGeImpOffsetCurve3d::copy() const { return new ZyGeImpOffsetCurve3d(*this); }

void ZyGeImpOffsetCurve3d::eventModified(const ZyGeLink& /*link*/) { notifyModified(); }

void ZyGeImpOffsetCurve3d::eventDeleted(const ZyGeLink& link) {
  // A base destroyed under the offset leaves it without geometry rather
  // than with a dangling pointer.
  if (link.name() == kLinkOffsetBase && link.member == m_curve && link.owner == this) {
    m_curve = nullptr;
  }
}

void ZyGeImpOffsetCurve3d::eventTransformed(const ZyGeLink& /*link*/,
                                            const ZyGeMatrix3d& /*matrix*/) {
  notifyModified();
}

bool ZyGeImpOffsetCurve3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kOffsetCurve3d, false)) return false;
  const auto& o = static_cast<const ZyGeImpOffsetCurve3d&>(other);
  double d1 = 0.0, d2 = 0.0;
  ZyGeVector3d n1, n2;
  ZyGeMatrix3d m1, m2;
  bool dir1 = true, dir2 = true;
  const ZyGeImpCurve3d* b1 = curve(d1, n1, m1, dir1);
  const ZyGeImpCurve3d* b2 = o.curve(d2, n2, m2, dir2);
  if (b1 == nullptr || b2 == nullptr) return false;
  if (b1 != b2 && !b1->isEqualTo(*b2, tol)) return false;
  if (!(std::fabs(d1 - d2) < tol.pointTol)) return false;
  if (!(n1.dotProduct(n2) > 0.0) && !(n1.isZeroLength() && n2.isZeroLength())) return false;
  return m1.isEqualTo(m2, tol) && dir1 == dir2;
}

ZyGeImpEntity3d& ZyGeImpOffsetCurve3d::transformBy(const ZyGeMatrix3d& matrix) {
  if (m_transformation == nullptr) {
    m_transformation = new ZyGeMatrix3d(matrix);
  } else {
    *m_transformation = matrix * *m_transformation;
  }
  notifyTransformed(matrix);
  return *this;
}

// ---------------------------------------------------------------------------
// Intervals

void ZyGeImpOffsetCurve3d::getInterval(ZyGeImpInterval& interval, bool naturalLower,
                                       bool naturalUpper) const {
  if (!naturalLower && !naturalUpper) {
    interval = m_interval;
    return;
  }
  double d = 0.0;
  ZyGeVector3d N;
  ZyGeMatrix3d M;
  bool dir = true;
  const ZyGeImpCurve3d* B = curve(d, N, M, dir);
  ZyGeImpInterval G;
  if (B != nullptr) {
    B->getInterval(G, naturalLower, naturalUpper);
  } else {
    G = m_interval;
  }
  if (naturalLower && naturalUpper) {
    interval = G;
    return;
  }
  interval.setTolerance(m_interval.tolerance());
  const bool lowFromG = naturalLower;
  const bool hasLow = lowFromG ? G.isBoundedBelow() : m_interval.isBoundedBelow();
  const bool hasUp = lowFromG ? m_interval.isBoundedAbove() : G.isBoundedAbove();
  const double lo = lowFromG ? G.lowerBound() : m_interval.lowerBound();
  const double up = lowFromG ? m_interval.upperBound() : G.upperBound();
  if (hasLow && hasUp) {
    interval.set(lo, up);
  } else if (hasLow) {
    interval.set(true, lo);
  } else if (hasUp) {
    interval.set(false, up);
  } else {
    interval.set();
  }
}

bool ZyGeImpOffsetCurve3d::setInterval(const ZyGeImpInterval& interval, bool notify) {
  m_interval = interval;
  if (notify) notifySetInterval();
  return true;
}

bool ZyGeImpOffsetCurve3d::setInterval() {
  if (m_curve != nullptr) {
    auto* base = const_cast<ZyGeImpCurve3d*>(m_curve);
    ZyGeImpInterval saved;
    base->getInterval(saved, false, false);
    base->setInterval();
    base->getInterval(m_interval, false, false);
    m_interval.setTolerance(1e-12);
    base->setInterval(saved, true);
  }
  notifySetInterval();
  return true;
}

ZyGeImpCurve3d& ZyGeImpOffsetCurve3d::reverseParam() {
  ZyGeImpInterval iv;
  if (m_curve != nullptr) m_curve->getInterval(iv, false, false);
  const double s = iv.lowerBound() + iv.upperBound();
  const double lo = m_interval.lowerBound();
  const double up = m_interval.upperBound();
  m_interval.set(s - up, s - lo);
  m_paramDirection = !m_paramDirection;
  notifyModified();
  return *this;
}

// ---------------------------------------------------------------------------
// Offsets of offsets

ZyGeImpEntity3d* ZyGeImpOffsetCurve3d::exactOffset(double distance, const ZyGeVector3d& normal,
                                                   ZyArray<double>* lowers, ZyArray<double>* uppers,
                                                   ZyGe::OffsetCrvExtType /*extType*/,
                                                   const ZyGeTol& tol) const {
  ZyGeImpOffsetCurve3d* c = copy();
  if (m_normal.isZeroLength(ZyGeContext::gTol)) c->m_normal = normal.normal(ZyGeContext::gTol);
  const double add = normal.dotProduct(c->m_normal) < 0.0 ? -distance : distance;
  c->m_distance += add;
  return closeOffset(c, lowers, uppers, tol);
}

ZyGeImpCurve3d* ZyGeImpOffsetCurve3d::offsetBaseCurve() const {
  double d = 0.0;
  ZyGeVector3d N;
  ZyGeMatrix3d M;
  bool dir = true;
  const ZyGeImpCurve3d* B = curve(d, N, M, dir);
  return B != nullptr ? B->offsetBaseCurve() : nullptr;
}

// ---------------------------------------------------------------------------
// Queries

double ZyGeImpOffsetCurve3d::paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  double d = 0.0;
  ZyGeVector3d N;
  ZyGeMatrix3d M;
  bool dir = true;
  const ZyGeImpCurve3d* B = curve(d, N, M, dir);
  if (B != nullptr && M.isEqualTo(ZyGeMatrix3d::kIdentity, ZyGeContext::gTol) &&
      (B->isKindOf(ZyGe::kLinearEnt2d, true) || B->isKindOf(ZyGe::kLinearEnt3d, true))) {
    // The offset of a line is a parallel line with the same parameter.
    const double s = B->paramOf(B->closestPointTo(point, tol), tol);
    return mapToBase(s, dir, *B);
  }
  if (B != nullptr && M.isEqualTo(ZyGeMatrix3d::kIdentity, ZyGeContext::gTol) &&
      B->isKindOf(ZyGe::kEllipArc3d, false) && m_interval.isBounded() && std::isfinite(point.x) &&
      std::isfinite(point.y) && std::isfinite(point.z)) {
    const auto& arc = static_cast<const ZyGeImpEllipArc3d&>(*B);
    const ZyGeVector3d n = arc.normal();
    if (arc.isCircular(ZyGeContext::gTol) &&
        N.crossProduct(n).length() <= ZyGeContext::gTol.vectorTol) {
      // The offset of a circle in its own plane is the concentric circle of
      // radius r +- d, met at the base's angle, or at the opposite one where
      // r +- d < 0 (the offset passed through the centre). The nearest
      // point of the offset arc is one of those two angles, brought into
      // the interval a whole number of turns, or else an end (the distance
      // grows monotonically away from the nearest angle): four closed-form
      // candidates instead of the generic closest-point search.
      const double lo = m_interval.lowerBound(), hi = m_interval.upperBound();
      const ZyGePoint3d opposite = arc.center() + (arc.center() - point);
      double best = lo;
      double bestGap = evalPoint(lo).distanceTo(point);
      const auto consider = [&](double t) {
        if (!(t >= lo && t <= hi)) return;
        const double gap = evalPoint(t).distanceTo(point);
        if (gap < bestGap) {
          best = t;
          bestGap = gap;
        }
      };
      consider(hi);
      for (const ZyGePoint3d& toward : {point, opposite}) {
        const double t = mapToBase(B->paramOf(toward, tol), dir, *B);
        // The first turn of t at or above lo.
        consider(zyge_arc::addTurnsWhileBelow(zyge_arc::subtractTurnsWhileAbove(t, lo), lo));
      }
      return best;
    }
  }
  return ZyGeImpCurve3d::paramOf(point, tol);
}

bool ZyGeImpOffsetCurve3d::isClosed(const ZyGeTol& tol) const {
  if (!m_interval.isBounded()) return false;
  const double lo = m_interval.lowerBound();
  const double up = m_interval.upperBound();
  if (evalPoint(lo).isEqualTo(evalPoint(up), tol)) return true;
  double d = 0.0;
  ZyGeVector3d N;
  ZyGeMatrix3d M;
  bool dir = true;
  const ZyGeImpCurve3d* B = curve(d, N, M, dir);
  if (B == nullptr) return false;
  const double s0 = mapToBase(lo, dir, *B);
  const double s1 = mapToBase(up, dir, *B);
  ZyArray<ZyGeVector3d> d0, d1;
  const ZyGePoint3d p0 = B->evalPoint(s0, 1, d0);
  const ZyGePoint3d p1 = B->evalPoint(s1, 1, d1);
  return p0.isEqualTo(p1, tol) && d0.length() > 0 && d1.length() > 0 && d0[0].isEqualTo(d1[0], tol);
}

bool ZyGeImpOffsetCurve3d::isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const {
  if (m_curve == nullptr || !m_curve->isPlanar(plane, tol)) return false;
  if (m_transformation != nullptr) plane.transformBy(*m_transformation);
  return true;
}

bool ZyGeImpOffsetCurve3d::isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const {
  double d = 0.0;
  ZyGeVector3d N;
  ZyGeMatrix3d M;
  bool dir = true;
  const ZyGeImpCurve3d* B = curve(d, N, M, dir);
  if (B == nullptr || !B->isLinear(line, tol)) return false;
  if (std::fabs(d) > tol.pointTol) {
    const ZyGeVector3d u = line.direction();
    line.set(line.pointOnLine() + d * N.crossProduct(u).normal(ZyGeContext::gTol), u, false, false);
  }
  line.transformBy(M);
  return true;
}

bool ZyGeImpOffsetCurve3d::isPeriodic(double& period, bool flag) const {
  if (m_curve == nullptr) return false;
  if (!flag && !isClosed(ZyGeContext::gTol)) return false;
  if (!m_curve->isPeriodic(period, false)) return false;
  if (flag) return true;
  ZyGeImpInterval iv;
  m_curve->getInterval(iv, false, false);
  return iv == m_interval;
}

double ZyGeImpOffsetCurve3d::length(double from, double to, double tol) const {
  // The base's own measure holds only where the offset is the base itself.
  if (m_distance == 0.0 && m_paramDirection && m_transformation == nullptr && m_curve != nullptr &&
      !isOffset(m_curve)) {
    return m_curve->length(from, to, tol);
  }
  return ZyGeImpCurve3d::length(from, to, tol);
}

double ZyGeImpOffsetCurve3d::paramAtLength(double datum, double length, bool forward,
                                           double tol) const {
  if (m_distance == 0.0 && m_paramDirection && m_transformation == nullptr && m_curve != nullptr &&
      !isOffset(m_curve)) {
    return m_curve->paramAtLength(datum, length, forward, tol);
  }
  return ZyGeImpCurve3d::paramAtLength(datum, length, forward, tol);
}

void ZyGeImpOffsetCurve3d::getSplitCurves(double param, ZyGeImpCurve3d*& first,
                                          ZyGeImpCurve3d*& second) const {
  first = nullptr;
  second = nullptr;
  if (!m_interval.contains(param)) return;
  ZyGeImpOffsetCurve3d* a = copy();
  ZyGeImpOffsetCurve3d* b = copy();
  const std::int16_t tag = entityTag < 0 ? -ZyGe::kOffsetCurve2d : ZyGe::kOffsetCurve3d;
  a->entityTag = tag;
  b->entityTag = tag;
  a->m_interval.set(m_interval.lowerBound(), param);
  b->m_interval.set(param, m_interval.upperBound());
  first = a;
  second = b;
}

bool ZyGeImpOffsetCurve3d::explode(ZyArray<void*>& pieces, ZyArray<int>& newFlags,
                                   const ZyGeImpInterval* interval) const {
  double d = 0.0;
  ZyGeVector3d N;
  ZyGeMatrix3d M;
  bool dir = true;
  const ZyGeImpCurve3d* B = curve(d, N, M, dir);
  if (B == nullptr) {
    pieces.setLogicalLength(0);
    newFlags.setLogicalLength(0);
    return false;
  }
  ZyGeImpInterval range = interval != nullptr ? *interval : m_interval;
  const bool identity = M.isEqualTo(ZyGeMatrix3d::kIdentity, ZyGeContext::gTol);
  if (d == 0.0 && dir && identity) return B->explode(pieces, newFlags, &range);
  if (!dir) {
    ZyGeImpInterval biv;
    B->getInterval(biv, false, false);
    const double s = biv.lowerBound() + biv.upperBound();
    const double lo = range.lowerBound();
    range.set(s - range.upperBound(), s - lo);
  }
  ZyArray<void*> parts;
  ZyArray<int> flags;
  const bool result = B->explode(parts, flags, &range);
  if (!result) return false;
  pieces.setLogicalLength(0);
  newFlags.setLogicalLength(0);
  for (int i = 0; i < parts.length(); ++i) {
    auto* p = static_cast<ZyGeImpCurve3d*>(parts[i]);
    auto* c = new ZyGeImpOffsetCurve3d(*p, N, d, false);
    c->entityTag = entityTag < 0 ? -ZyGe::kOffsetCurve2d : ZyGe::kOffsetCurve3d;
    ZyGeImpInterval piv;
    p->getInterval(piv, false, false);
    c->setInterval(piv, true);
    if (!dir) c->reverseParam();
    if (!identity) c->transformBy(M);
    if (i < flags.length() && flags[i] != 0) p->deleteIfNotUsed();
    if (dir || pieces.length() == 0) {
      pieces.append(c);
    } else {
      pieces.insertAt(0, c);
    }
    newFlags.append(1);
  }
  return result;
}

ZyGeImpBoundBlock3d ZyGeImpOffsetCurve3d::boundBlock(int dim, const ZyGeImpInterval& range,
                                                     bool keepOriented) const {
  return ZyGeImpCurve3d::boundBlock(dim, range, keepOriented);
}

bool ZyGeImpOffsetCurve3d::intersectWith(const ZyGeImpCurve3d& other, const ZyGeVector3d& normal,
                                         ZyGeCurveIntData& record, const ZyGeTol& tol) const {
  double d = 0.0;
  ZyGeVector3d N;
  ZyGeMatrix3d M;
  bool dir = true;
  const ZyGeImpCurve3d* B = curve(d, N, M, dir);
  // The base answers only for a wrapper that is the base itself over a
  // range: a moved or reversed one reports other points and parameters.
  if (B == nullptr || d != 0.0 || !dir ||
      !M.isEqualTo(ZyGeMatrix3d::kIdentity, ZyGeContext::gTol)) {
    return ZyGeImpCurve3d::intersectWith(other, normal, record, tol);
  }
  auto* base = const_cast<ZyGeImpCurve3d*>(B);
  ZyGeImpInterval saved;
  base->getInterval(saved, false, false);
  ZyGeImpInterval mine = m_interval;
  base->setInterval(mine, true);
  const bool result = base->intersectWith(other, normal, record, tol);
  base->setInterval(saved, true);
  return result;
}

// ---------------------------------------------------------------------------
// Evaluation

ZyGePoint3d ZyGeImpOffsetCurve3d::evalPoint(double param) const {
  ZyArray<ZyGeVector3d> scratch;
  return evalPoint(param, 0, scratch);
}

ZyGePoint3d ZyGeImpOffsetCurve3d::evalPoint(double param, int n,
                                            ZyArray<ZyGeVector3d>& derivs) const {
  double d = 0.0;
  ZyGeVector3d N;
  ZyGeMatrix3d M;
  bool dir = true;
  const ZyGeImpCurve3d* B = curve(d, N, M, dir);
  derivs.setLogicalLength(0);
  if (n < 0) n = 0;
  if (B == nullptr) {
    for (int k = 0; k < n; ++k) derivs.append(ZyGeVector3d::kIdentity);
    return ZyGePoint3d::kOrigin;
  }
  const double s = mapToBase(param, dir, *B);
  const int order = n < 2 ? n : 2;
  ZyArray<ZyGeVector3d> q;
  const ZyGePoint3d Q = B->evalPoint(s, d != 0.0 ? n + 1 : n, q);
  ZyGeVector3d jet[4];
  for (int k = 1; k <= 3 && k - 1 < q.length(); ++k) jet[k] = q[k - 1];
  ZyGePoint3d P = Q;
  ZyGeVector3d D1 = jet[1], D2 = jet[2];
  if (d != 0.0) offsetJet(Q, jet, order, N * d, P, D1, D2);
  if (!dir) D1 = -D1;
  const bool moved = !M.isEqualTo(ZyGeMatrix3d::kIdentity, ZyGeContext::gTol);
  if (moved) {
    P.transformBy(M);
    transformVector(D1, M);
    transformVector(D2, M);
  }
  for (int k = 1; k <= n; ++k) {
    if (k == 1) {
      derivs.append(D1);
    } else if (k == 2) {
      derivs.append(D2);
    } else {
      ZyGeVector3d v = k - 1 < q.length() ? q[k - 1] : ZyGeVector3d::kIdentity;
      if (moved) transformVector(v, M);
      derivs.append(v);
    }
  }
  return P;
}

void ZyGeImpOffsetCurve3d::evaluate(int n, ZyGePointOnCurve3dData& data, bool /*flag*/) const {
  auto* cache = dynamic_cast<ZyGeOffsetCurve3dEvalData*>(data.evalData());
  if (cache == nullptr) {
    cache = new ZyGeOffsetCurve3dEvalData();
    double d = 0.0;
    ZyGeVector3d N;
    ZyGeMatrix3d M;
    bool dir = true;
    const ZyGeImpCurve3d* B = curve(d, N, M, dir);
    if (B != nullptr) {
      cache->cursor = new ZyGeImpPointOnCurve3d(*B, true);
      ZyGeImpInterval iv;
      B->getInterval(iv, false, false);
      cache->baseBounded = iv.isBounded();
      cache->baseLower = iv.lowerBound();
      cache->baseUpper = iv.upperBound();
    }
    if (data.transform() != nullptr) M = *data.transform() * M;
    cache->hasMatrix = !M.isEqualTo(ZyGeMatrix3d::kIdentity, ZyGeContext::gTol);
    cache->matrix = M;
    cache->distance = d;
    cache->scaledNormal = N * d;
    cache->direction = dir;
    data.setEvalData(cache);
  }
  const int order = n < 0 ? 0 : (n > 2 ? 2 : n);
  if (cache->cursor == nullptr || cache->cursor->curve() == nullptr) {
    if (!data.pointIsComputed()) data.setPoint(ZyGePoint3d::kOrigin);
    for (int k = 1; k <= (n > 3 ? 3 : n); ++k) data.setDeriv(k, ZyGeVector3d::kIdentity);
    return;
  }
  const double t = data.parameter();
  double s = t;
  if (!cache->direction) s = cache->baseBounded ? cache->baseLower + cache->baseUpper - t : -t;
  ZyGeImpPointOnCurve3d& cur = *cache->cursor;
  cur.setParameter(s);
  cache->baseParam = s;

  // Built on the untransformed base and then carried by the matrix, like
  // evalPoint, so that both agree under any affine matrix.
  const bool offset = cache->distance != 0.0;
  ZyGeVector3d jet[4];
  const int need = offset ? order + 1 : order;
  if (need > 0) cur.deriv(need);
  for (int k = 1; k <= need; ++k) jet[k] = cur.deriv(k);
  const ZyGePoint3d Q = cur.point();
  ZyGePoint3d P = Q;
  ZyGeVector3d D1 = jet[1], D2 = jet[2];
  if (offset) offsetJet(Q, jet, order, cache->scaledNormal, P, D1, D2);
  if (!cache->direction) D1 = -D1;
  if (cache->hasMatrix) {
    P.transformBy(cache->matrix);
    transformVector(D1, cache->matrix);
    transformVector(D2, cache->matrix);
  }
  cache->point = P;
  cache->firstDeriv = D1;
  cache->secondDeriv = D2;
  if (!data.pointIsComputed()) data.setPoint(P);
  if (order >= 1 && !data.derivIsComputed(1)) data.setDeriv(1, D1);
  if (order >= 2 && !data.derivIsComputed(2)) data.setDeriv(2, D2);
  // The record asks for up to three orders; the offset produces two.
  if (n >= 3 && !data.derivIsComputed(3)) data.setDeriv(3, ZyGeVector3d::kIdentity);
}

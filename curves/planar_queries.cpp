// Planes and bounded planes measured against other geometry: the bounds
// test, the side lines, closest points to points, curves and planes, and the
// intersections with lines, planes and arcs.
//
// A bounded entity is one with any side bit set; its sides are the lines of
// the bounded sides of its parameter rectangle. Closest pairs with a bounded
// entity are taken over candidates whose foot lies within the bounds and the
// nearest pair of the curve and the sides: the least distance between a
// curve and a bounded plane is reached either where the foot of a curve
// point lies inside (the point is then a crossing, a local minimum of the
// height or an end of the curve) or on a side.
#include <algorithm>
#include <cmath>
#include <memory>

#include "zyge_array.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_tol.h"

namespace {

constexpr double kTempIntervalTol = 1e-12;
// Samples of a general curve for its height candidates: chords within this
// fraction of the curve's extent, and a golden-section refinement of each
// sampled height minimum to a parameter step of 1e-13 of its bracket.
constexpr double kSampleFraction = 1e-3;
constexpr int kRefineSteps = 80;

// Four side lines on the stack and the pointer array boundary() fills.
struct Sides {
  ZyGeImpLinearEnt3d lines[4];
  ZyGeImpCurve3d* ptrs[4];
  Sides() : ptrs{&lines[0], &lines[1], &lines[2], &lines[3]} {}
};

bool finitePoint(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The best pair so far: the point on the plane, on the curve, and their
// distance.
struct Best {
  bool found = false;
  double dist = 0.0;
  ZyGePoint3d onPlane;
  ZyGePoint3d onCurve;
  void offer(const ZyGePoint3d& p, const ZyGePoint3d& q) {
    const double d = p.distanceTo(q);
    if (!std::isfinite(d)) return;
    if (!found || d < dist) {
      found = true;
      dist = d;
      onPlane = p;
      onCurve = q;
    }
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Bounds and sides

bool ZyGeImpPlanarEnt::isWithinBounds(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  if ((m_sideBits & kAllSides) == 0) return true;
  const ZyGePoint2d uv = paramOf(point, tol);
  const double u = uv.x, v = uv.y;
  if (!std::isfinite(u) || !std::isfinite(v)) return false;
  if ((m_sideBits & kULowerBounded) && u < m_uLower &&
      !point.isEqualTo(evalPoint(m_uLower, v), tol)) {
    return false;
  }
  if ((m_sideBits & kUUpperBounded) && u > m_uUpper &&
      !point.isEqualTo(evalPoint(m_uUpper, v), tol)) {
    return false;
  }
  if ((m_sideBits & kVLowerBounded) && v < m_vLower &&
      !point.isEqualTo(evalPoint(u, m_vLower), tol)) {
    return false;
  }
  if ((m_sideBits & kVUpperBounded) && v > m_vUpper &&
      !point.isEqualTo(evalPoint(u, m_vUpper), tol)) {
    return false;
  }
  return true;
}

bool ZyGeImpPlanarEnt::boundary(ZyGeImpCurve3d** curves) const {
  if (curves == nullptr) return false;
  ZyGeImpInterval u(kTempIntervalTol), v(kTempIntervalTol);
  getEnvelope(u, v);
  const bool uLo = (m_sideBits & kULowerBounded) != 0, uHi = (m_sideBits & kUUpperBounded) != 0;
  const bool vLo = (m_sideBits & kVLowerBounded) != 0, vHi = (m_sideBits & kVUpperBounded) != 0;
  const auto side = [&](int i, bool bounded, const ZyGePoint3d& base, const ZyGeVector3d& axis,
                        bool lo, bool hi, const ZyGeImpInterval& range, bool reversed) {
    auto* line = dynamic_cast<ZyGeImpLinearEnt3d*>(curves[i]);
    if (!bounded || line == nullptr) {
      curves[i] = nullptr;
      return;
    }
    line->set(base, axis, lo, hi);
    static_cast<void>(line->setInterval(range, true));
    if (reversed) line->reverseParam();
  };
  side(0, vLo, evalPoint(0.0, m_vLower), m_uAxis, uLo, uHi, u, false);
  side(1, uHi, evalPoint(m_uUpper, 0.0), m_vAxis, vLo, vHi, v, false);
  side(2, vHi, evalPoint(0.0, m_vUpper), m_uAxis, uLo, uHi, u, true);
  side(3, uLo, evalPoint(m_uLower, 0.0), m_vAxis, vLo, vHi, v, true);
  return uLo || uHi || vLo || vHi;
}

ZyGePoint3d ZyGeImpPlanarEnt::closestPointToBoundary(const ZyGePoint3d& point,
                                                     const ZyGeTol& tol) const {
  Sides sides;
  static_cast<void>(boundary(sides.ptrs));
  return ZyGeImpSurface::closestPointToBoundary(point, sides.ptrs, tol);
}

ZyGePoint3d ZyGeImpPlanarEnt::closestCurveToBoundary(const ZyGeImpCurve3d& curve,
                                                     ZyGePoint3d& pointOnCurve,
                                                     const ZyGeTol& tol) const {
  Sides sides;
  static_cast<void>(boundary(sides.ptrs));
  return ZyGeImpSurface::closestCurveToBoundary(curve, sides.ptrs, pointOnCurve, tol);
}

// ---------------------------------------------------------------------------
// Closest points to a point

ZyGePoint3d ZyGeImpPlanarEnt::closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  const ZyGePoint3d foot = point - normal() * signedDistanceTo(point);
  if (isWithinBounds(foot, tol)) return foot;
  return closestPointToBoundary(point, tol);
}

void ZyGeImpPlanarEnt::getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnSurface& cursor,
                                         const ZyGeTol& tol) const {
  const ZyGePoint3d p = closestPointTo(point, tol);
  setPoint(cursor, paramOf(p, tol), p);
}

// ---------------------------------------------------------------------------
// Closest points to a curve

ZyGePoint3d ZyGeImpPlanarEnt::closestPointTo(const ZyGeImpCurve3d& curve, ZyGePoint3d& pointOnCurve,
                                             const ZyGeTol& tol) const {
  const bool bounded = (m_sideBits & kAllSides) != 0;
  const ZyGeVector3d n = normal();
  Best best;
  // A curve point whose foot lies within the bounds.
  const auto footCandidate = [&](const ZyGePoint3d& q) {
    if (!finitePoint(q)) return;
    const ZyGePoint3d foot = q - n * signedDistanceTo(q);
    if (isWithinBounds(foot, tol)) best.offer(foot, q);
  };
  const auto withBoundary = [&]() {
    if (!bounded) return;
    ZyGePoint3d q;
    const ZyGePoint3d p = closestCurveToBoundary(curve, q, tol);
    best.offer(p, q);
  };

  if (curve.isKindOf(ZyGe::kLinearEnt3d, false)) {
    const auto& line = static_cast<const ZyGeImpLinearEnt3d&>(curve);
    ZyGePoint3d crossing;
    if (intersectWith(line, crossing, tol)) {
      pointOnCurve = crossing;
      return crossing;
    }
    ZyGeImpInterval range(kTempIntervalTol);
    line.getInterval(range, false, false);
    // Not crossing within bounds: the nearest pair involves a side of this
    // entity or an end of the line, or (unbounded line parallel to the
    // plane) any point of the line.
    footCandidate(line.pointOnLine());
    if (range.isBoundedBelow()) footCandidate(line.startPoint());
    if (range.isBoundedAbove()) footCandidate(line.endPoint());
    withBoundary();
  } else if (curve.isKindOf(ZyGe::kEllipArc3d, false)) {
    const auto& arc = static_cast<const ZyGeImpEllipArc3d&>(curve);
    // Height h(φ) = c + a cos φ + b sin φ: the crossings, the two extremes
    // of the height on the arc, and the arc's ends.
    ZyGeImpPlanarEnt unbounded(*this);
    unbounded.m_sideBits = static_cast<std::uint8_t>(unbounded.m_sideBits & ~kAllSides);
    int k = 0, ke = 0;
    bool tangentFlag = false;
    ZyGePoint3d q[2], e[2];
    static_cast<void>(
        arc.intersectWithPlane(unbounded, k, q[0], q[1], ke, e[0], e[1], tangentFlag, tol));
    for (int i = 0; i < k; ++i) footCandidate(q[i]);
    for (int i = 0; i < ke; ++i) footCandidate(e[i]);
    const ZyGeVector3d M = arc.majorAxis() * arc.majorRadius();
    const ZyGeVector3d m = arc.minorAxis() * arc.minorRadius();
    const double a = M.dotProduct(n), b = m.dotProduct(n);
    const double rho = std::hypot(a, b);
    if (rho > 0.0) {
      const ZyGeVector3d v = M * (a / rho) + m * (b / rho);
      for (const ZyGePoint3d& x : {arc.center() + v, arc.center() - v}) {
        if (arc.isWithinBounds(x, ZyGeContext::gTol)) footCandidate(x);
      }
    }
    footCandidate(arc.startPoint());
    footCandidate(arc.endPoint());
    withBoundary();
  } else {
    // Any other curve: crossings and height minima from its samples, each
    // refined, and its ends.
    ZyGeImpInterval range(kTempIntervalTol);
    curve.getInterval(range, false, false);
    if (range.isBounded() && std::isfinite(range.lowerBound()) &&
        std::isfinite(range.upperBound())) {
      const double t0 = range.lowerBound(), t1 = range.upperBound();
      ZyGePoint3d pa, pb;
      ZyGeImpInterval whole(kTempIntervalTol);
      curve.getInterval(whole, pa, pb);
      const double extent = std::fmax(pa.distanceTo(pb), 1e-300);
      const double extentEps = kSampleFraction * std::fmax(extent, tol.pointTol);
      ZyArray<ZyGePoint3d> points;
      ZyArray<double> params;
      ZyGeImpPointOnCurve3d cursor(curve, false);
      curve.getSamplePoints(t0, t1, extentEps, cursor, points, params, nullptr, nullptr);
      const int count = std::min(points.length(), params.length());
      const auto height = [&](double t) { return signedDistanceTo(curve.evalPoint(t)); };
      for (int i = 0; i < count; ++i) {
        footCandidate(points[i]);
        const double hi = signedDistanceTo(points[i]);
        if (i + 1 < count) {
          const double hn = signedDistanceTo(points[i + 1]);
          if ((hi < 0.0) != (hn < 0.0)) {
            // A crossing: bisection on the height's sign.
            double lo = params[i], up = params[i + 1];
            const bool loNeg = hi < 0.0;
            for (int it = 0; it < kRefineSteps && lo != up; ++it) {
              const double mid = 0.5 * (lo + up);
              if ((height(mid) < 0.0) == loNeg) {
                lo = mid;
              } else {
                up = mid;
              }
            }
            footCandidate(curve.evalPoint(0.5 * (lo + up)));
          }
        }
        if (i > 0 && i + 1 < count) {
          const double hp = std::fabs(signedDistanceTo(points[i - 1]));
          const double hn = std::fabs(signedDistanceTo(points[i + 1]));
          if (std::fabs(hi) <= hp && std::fabs(hi) <= hn) {
            // A sampled minimum of |h|: golden section on its bracket.
            const double g = 0.6180339887498949;
            double a0 = params[i - 1], b0 = params[i + 1];
            double x1 = b0 - g * (b0 - a0), x2 = a0 + g * (b0 - a0);
            double f1 = std::fabs(height(x1)), f2 = std::fabs(height(x2));
            for (int it = 0; it < kRefineSteps; ++it) {
              if (f1 < f2) {
                b0 = x2;
                x2 = x1;
                f2 = f1;
                x1 = b0 - g * (b0 - a0);
                f1 = std::fabs(height(x1));
              } else {
                a0 = x1;
                x1 = x2;
                f1 = f2;
                x2 = a0 + g * (b0 - a0);
                f2 = std::fabs(height(x2));
              }
            }
            footCandidate(curve.evalPoint(0.5 * (a0 + b0)));
          }
        }
      }
    }
    ZyGePoint3d end;
    if (curve.hasStartPoint(end)) footCandidate(end);
    if (curve.hasEndPoint(end)) footCandidate(end);
    withBoundary();
  }
  if (!best.found) {
    // Nothing measurable (a curve without finite points): its start, or the
    // origin.
    ZyGePoint3d start(0.0, 0.0, 0.0);
    static_cast<void>(curve.hasStartPoint(start));
    pointOnCurve = start;
    return closestPointTo(start, tol);
  }
  pointOnCurve = best.onCurve;
  return best.onPlane;
}

void ZyGeImpPlanarEnt::getClosestPointTo(const ZyGeImpCurve3d& curve,
                                         ZyGeImpPointOnCurve3d& onCurve,
                                         ZyGeImpPointOnSurface& onThis, const ZyGeTol& tol) const {
  ZyGePoint3d q(0.0, 0.0, 0.0);
  const ZyGePoint3d p = closestPointTo(curve, q, tol);
  setPoint(onThis, paramOf(p, tol), p);
  onCurve.setCurve(curve, true);
  onCurve.setParameter(curve.paramOf(q, ZyGeContext::gTol));
}

// ---------------------------------------------------------------------------
// Closest points to a plane

ZyGePoint3d ZyGeImpPlanarEnt::closestPointTo(const ZyGeImpSurface& other, ZyGePoint3d& pointOnOther,
                                             const ZyGeTol& tol) const {
  if (other.isKindOf(ZyGe::kPlanarEnt, true)) {
    const auto* plane = dynamic_cast<const ZyGeImpPlanarEnt*>(&other);
    if (plane != nullptr) return closestPntPlanarEnt(*plane, pointOnOther, tol);
  }
  return ZyGeImpSurface::closestPointTo(other, pointOnOther, tol);
}

ZyGePoint3d ZyGeImpPlanarEnt::closestPntPlanarEnt(const ZyGeImpPlanarEnt& other,
                                                  ZyGePoint3d& pointOnOther,
                                                  const ZyGeTol& tol) const {
  const bool aBounded = (m_sideBits & kAllSides) != 0;
  const bool bBounded = (other.m_sideBits & kAllSides) != 0;
  const bool parallel = isParallelTo(other, tol);
  // The origin brought into the ranges of the bounded sides (a bounded
  // entity's origin may lie outside them).
  const auto clampedOrigin = [](const ZyGeImpPlanarEnt& p) {
    double u = 0.0, v = 0.0;
    if (p.m_sideBits & kULowerBounded) u = std::fmax(u, p.m_uLower);
    if (p.m_sideBits & kUUpperBounded) u = std::fmin(u, p.m_uUpper);
    if (p.m_sideBits & kVLowerBounded) v = std::fmax(v, p.m_vLower);
    if (p.m_sideBits & kVUpperBounded) v = std::fmin(v, p.m_vUpper);
    return p.evalPoint(u, v);
  };
  if (!aBounded) {
    if (parallel) {
      pointOnOther = clampedOrigin(other);
      return closestPointTo(pointOnOther, tol);
    }
    if (!bBounded) {
      ZyGeImpLinearEnt3d line;
      if (intersectWith(other, line, tol)) {
        pointOnOther = line.pointOnLine();
        return pointOnOther;
      }
      pointOnOther = other.m_origin;
      return closestPointTo(pointOnOther, tol);
    }
    ZyGePoint3d onThis;
    pointOnOther = other.closestPntPlanarEnt(*this, onThis, tol);
    return onThis;
  }
  if (!bBounded && parallel) {
    const ZyGePoint3d p = clampedOrigin(*this);
    pointOnOther = other.closestPointTo(p, tol);
    return p;
  }
  // Edge scan: A's sides against B, then B's sides against A.
  Best best;
  Sides sides;
  static_cast<void>(boundary(sides.ptrs));
  for (ZyGeImpCurve3d* side : sides.ptrs) {
    if (side == nullptr) continue;
    ZyGePoint3d onSide;
    const ZyGePoint3d onB = other.closestPointTo(*side, onSide, tol);
    best.offer(onSide, onB);
  }
  if (bBounded) {
    Sides others;
    static_cast<void>(other.boundary(others.ptrs));
    for (ZyGeImpCurve3d* side : others.ptrs) {
      if (side == nullptr) continue;
      ZyGePoint3d onSide;
      const ZyGePoint3d onA = closestPointTo(*side, onSide, tol);
      best.offer(onA, onSide);
    }
  }
  if (!best.found) {
    const ZyGePoint3d p = clampedOrigin(*this);
    pointOnOther = other.closestPointTo(p, tol);
    return p;
  }
  // best.onPlane is the point on A, best.onCurve the point on B.
  pointOnOther = best.onCurve;
  return best.onPlane;
}

void ZyGeImpPlanarEnt::getClosestPointTo(const ZyGeImpSurface& other, ZyGeImpPointOnSurface& onThis,
                                         ZyGeImpPointOnSurface& onOther, const ZyGeTol& tol) const {
  ZyGePoint3d q(0.0, 0.0, 0.0);
  const ZyGePoint3d p = closestPointTo(other, q, tol);
  setPoint(onThis, paramOf(p, tol), p);
  other.setPoint(onOther, other.paramOf(q, tol), q);
}

// ---------------------------------------------------------------------------
// Intersections

bool ZyGeImpPlanarEnt::intersectWith(const ZyGeImpLinearEnt3d& line, ZyGePoint3d& point,
                                     const ZyGeTol& tol) const {
  if (isParallelTo(line, tol)) return false;
  const ZyGeVector3d n = m_uAxis.crossProduct(m_vAxis);
  const ZyGeVector3d d = line.direction();
  const ZyGePoint3d p0 = line.pointOnLine();
  const double den = n.dotProduct(d);
  if (!(std::fabs(den) > 0.0) || !std::isfinite(den)) return false;
  const double t = n.dotProduct(m_origin - p0) / den;
  if (!std::isfinite(t)) return false;
  point = p0 + d * t;
  if (!line.isOn(line.paramOf(point, tol), tol)) return false;
  return isWithinBounds(point, tol);
}

bool ZyGeImpPlanarEnt::intersectWith(const ZyGeImpPlanarEnt& other, ZyGeImpLinearEnt3d& line,
                                     const ZyGeTol& tol) const {
  if (isParallelTo(other, tol)) return false;
  const bool aBounded = (m_sideBits & kAllSides) != 0;
  const bool bBounded = (other.m_sideBits & kAllSides) != 0;
  if (!aBounded && !bBounded) {
    const ZyGeVector3d dir = normal().crossProduct(other.normal());
    const ZyGeVector3d w = normal().crossProduct(dir);
    // Along w, in this plane and across the other: it meets the other plane.
    const ZyGeVector3d n2 = other.normal();
    const double den = w.dotProduct(n2);
    if (!(std::fabs(den) > 0.0) || !std::isfinite(den)) return false;
    const double t = -other.signedDistanceTo(m_origin) / den;
    line.set(m_origin + w * t, dir, false, false);
    return true;
  }
  if (aBounded != bBounded) {
    return aBounded ? intersectWithBoundedPlane(other, line, tol)
                    : other.intersectWithBoundedPlane(*this, line, tol);
  }
  ZyGeImpPlanarEnt thisOpen(*this), otherOpen(other);
  thisOpen.m_sideBits = static_cast<std::uint8_t>(thisOpen.m_sideBits & ~kAllSides);
  otherOpen.m_sideBits = static_cast<std::uint8_t>(otherOpen.m_sideBits & ~kAllSides);
  ZyGeImpLinearEnt3d l1(true, true), l2(true, true);
  if (!other.intersectWith(thisOpen, l1, tol)) return false;
  if (!intersectWith(otherOpen, l2, tol)) return false;
  ZyGeImpLinearEnt3d* piece = nullptr;
  if (!l1.overlap(l2, piece, tol) || piece == nullptr) return false;
  const std::unique_ptr<ZyGeImpLinearEnt3d> holder(piece);
  line = *piece;
  return true;
}

bool ZyGeImpPlanarEnt::intersectWithBoundedPlane(const ZyGeImpPlanarEnt& other,
                                                 ZyGeImpLinearEnt3d& line,
                                                 const ZyGeTol& tol) const {
  ZyGeImpPlanarEnt open(*this), otherOpen(other);
  open.m_sideBits = static_cast<std::uint8_t>(open.m_sideBits & ~kAllSides);
  otherOpen.m_sideBits = static_cast<std::uint8_t>(otherOpen.m_sideBits & ~kAllSides);
  ZyGeImpLinearEnt3d cut;
  if (!open.intersectWith(otherOpen, cut, tol)) return false;
  ZyGeVector3d d = cut.direction();
  const ZyGeVector3d n = m_uAxis.crossProduct(m_vAxis);
  ZyGePoint3d points[4];
  int flags[4];
  int count = 0;
  Sides sides;
  static_cast<void>(boundary(sides.ptrs));
  for (ZyGeImpCurve3d* c : sides.ptrs) {
    if (c == nullptr) continue;
    const auto* side = static_cast<const ZyGeImpLinearEnt3d*>(c);
    ZyGePoint3d p;
    if (!cut.intersectWithLine(*side, p, tol)) continue;
    points[count] = p;
    flags[count] = side->direction().crossProduct(d).dotProduct(n) > 0.0 ? 1 : 0;
    ++count;
  }
  // Corners: a crossing met by two sides counts once, unless the line only
  // touches the corner (one side entered, the other left).
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (!points[i].isEqualTo(points[j], tol)) continue;
      if (flags[i] != flags[j]) return false;
      for (int k = j; k + 1 < count; ++k) {
        points[k] = points[k + 1];
        flags[k] = flags[k + 1];
      }
      --count;
      break;
    }
  }
  if (count == 1) {
    if (flags[0] == 0) d.negate();
    line.set(points[0], d, true, false);
    return true;
  }
  if (count == 2) {
    line.set(points[0], points[1], true, true);
    return true;
  }
  if (count == 0 && isWithinBounds(cut.pointOnLine(), tol)) {
    // Inside a strip or a half-plane without meeting a side: all of it.
    line = cut;
    return true;
  }
  return false;
}

bool ZyGeImpPlanarEnt::intersectWith(const ZyGeImpEllipArc3d& arc, int& count, ZyGePoint3d& p1,
                                     ZyGePoint3d& p2, const ZyGeTol& tol) const {
  count = 0;
  bool tangentFlag = false;
  // The arc's cut keeps the crossings within both bounds, each on its own:
  // the first crossing may lie outside this entity and the second inside.
  return arc.intersectWithPlane(*this, count, p1, p2, tangentFlag, tol);
}

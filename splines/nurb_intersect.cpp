// NURBS curve/curve intersection: the curve is cut at its breaks (first
// derivative jumps) and cusps (first derivative vanishing at a knot) before
// the generic machinery sees it. The engine's bounding cones and Newton
// steps assume a tangent that turns smoothly and does not vanish; each
// piece between breaks has one.
//
// A piece stops a small share of its length short of a cusp, so that its
// end tangent is defined; a crossing exactly at the cusp is then found by
// testing the cusp point on the other curve.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_nurb_eval.h"

namespace {

// The share of a piece's parameter length left out next to a cusp. Small
// enough that the cut-off tip lies within the point tolerance of the cusp
// for curves of ordinary size (a tangent that vanishes linearly moves the
// point by about |C''| (1e-5 L)^2 / 2), large enough that the first
// derivative at the new end is well away from zero.
constexpr double kCuspCut = 1e-5;
// Parameter distance, as a share of the piece, within which a meeting of
// two neighbouring pieces counts as their shared end (the cut at a cusp,
// doubled, and rounding).
constexpr double kSharedEndShare = 4.0 * kCuspCut;

struct Piece {
  double a = 0.0;  // the piece's range after the cuts
  double b = 0.0;
  double lo = 0.0;  // the range between breaks, before the cuts
  double hi = 0.0;
  std::unique_ptr<ZyGeImpNurbCurve3d> curve;  // made when first needed
  bool failed = false;                        // no memory for the curve
  ZyGePoint3d boxLo, boxHi;
};

// Whether the first derivative from either side of knot value t vanishes:
// zero-length under tol, or so short that over its whole knot span the
// linear term moves the point less than pointTol. The second form is the
// one that holds at any scale: the rounding left in the derivative at a
// true cusp grows with the size of the coordinates.
bool vanishingTangentAt(const ZyGeImpNurbCurve3d& c, double t, const ZyGeTol& tol) {
  ZyGeEvalDataNurbCrv e(c.isRational() ? 4 : 3, c.order(), c.isPeriodic(), c.isRational());
  if (!e.isUsable()) return false;
  double point[3], deriv[3], w = 1.0;
  const int p = c.order() - 1;
  const auto vanishes = [&]() {
    e.evalPntDerivByDeBoor(t, 1, point, deriv, &w);
    const ZyGeVector3d d(deriv[0], deriv[1], deriv[2]);
    const double span = std::fabs(e.spanKnot(p + 1) - e.spanKnot(p));
    return d.isZeroLength(tol) || d.length() * span <= tol.pointTol;
  };
  if (c.setCurrentData(t, e) && vanishes()) return true;
  return c.setCurrentDataLeft(t, e) && vanishes();
}

bool containsExact(const std::vector<double>& list, double t) {
  return std::find(list.begin(), list.end(), t) != list.end();
}

// The configurations of both curves at a meeting found outside the engine:
// classified against each other in a common plane (its normal turned
// towards the caller's), not classified otherwise.
void classify(const ZyGeImpCurve3d& c1, double t1, const ZyGeImpCurve3d& c2, double t2,
              const ZyGeVector3d& normal, const ZyGeTol& tol, int& config1, int& config2) {
  config1 = ZyGe::kXNotClassified;
  config2 = ZyGe::kXNotClassified;
  ZyGeImpPlanarEnt plane;
  if (!c1.isCoplanarWith(c2, plane, tol)) return;
  ZyGeVector3d n = plane.normal();
  if (n.dotProduct(normal) < 0.0) n = -n;
  const ZyGeImpPointOnCurve3d on1(c1, t1, false);
  const ZyGeImpPointOnCurve3d on2(c2, t2, false);
  config1 = ZyGeCurveIntersection::config(on2, on1, n, tol);
  config2 = ZyGeCurveIntersection::config(on1, on2, n, tol);
}

// Adds every intersection and overlap of `from` to `to`, the intersections
// unless `to` already holds them; both records share the order of curves.
// keep(point, param1, param2) may refuse an intersection, and
// keep(start, end) an overlap.
template <class Keep, class KeepOverlap>
void mergeRecord(const ZyGeCurveIntData& from, ZyGeCurveIntData& to, const ZyGeTol& tol, Keep keep,
                 KeepOverlap keepOverlap) {
  for (int i = 0; i < from.numIntPoints(); ++i) {
    const ZyGePoint3d p = from.intPnt(i);
    double p1 = 0.0, p2 = 0.0;
    int c1 = 0, c2 = 0;
    from.getIntParams(i, p1, p2);
    from.getIntConfigs(i, c1, c2);
    if (!keep(p, p1, p2)) continue;
    if (ZyGeCurveIntersection::duplicateIntPoint(p, p1, p2, to, tol)) continue;
    to.addIntPoint(p, p1, p2, c1, c2, tol.pointTol);
  }
  for (int k = 0; k < from.numOverlap(); ++k) {
    ZyGeImpInterval r1, r2;
    ZyGePoint3d s, e;
    bool same = true;
    from.getOverlap(k, r1, r2, s, e, same);
    if (keepOverlap(s, e)) to.addOverlap(r1, r2, s, e, same);
  }
  if (from.isUnresolved()) to.setUnresolved(true);
}

bool isFinite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Pieces of a curve as curves of their own: the control points, weights
// and knots that the spans of [lo, hi] use (the unclamped long form, which
// the definition clamps), so that a curve of many breaks does not hand out
// that many copies of its whole definition. Parameters stay the curve's.
class Slicer {
 public:
  explicit Slicer(const ZyGeImpNurbCurve3d& curve) : m_curve(curve) {
    ZyGeImpNurbCurve3d clamped(curve);
    if (clamped.isPeriodic()) {
      static_cast<void>(clamped.setPeriodicity(ZyGeImpNurbCurve3d::kNonPeriodicFormat));
    }
    if (clamped.isPeriodic()) return;
    bool rational = false, periodic = false;
    clamped.getDefinitionData(m_degree, rational, periodic, m_knots, m_points, m_weights);
    m_rational = rational && m_weights.length() == m_points.length();
    m_usable = m_knots.length() == m_points.length() + m_degree + 1 && m_degree >= 1;
  }

  // A new curve over at least [lo, hi]; a copy of the whole curve when the
  // definition cannot be cut. Null when memory cannot be had.
  ZyGeImpNurbCurve3d* piece(double lo, double hi) const {
    if (m_usable) {
      const int d = m_degree;
      const double* k = &const_cast<ZyGeKnotVector&>(m_knots)[0];
      int i0 = 0, i1 = 0;
      spans(lo, hi, i0, i1);
      ZyGeKnotVector knots(m_knots.tolerance());
      ZyArray<ZyGePoint3d> points;
      ZyArray<double> weights;
      for (int i = i0 - d; i <= i1 + d; ++i) static_cast<void>(knots.append(k[i]));
      for (int i = i0 - d; i < i1; ++i) {
        points.append(m_points[i]);
        if (m_rational) weights.append(m_weights[i]);
      }
      auto* cut = new (std::nothrow) ZyGeImpNurbCurve3d();
      if (cut == nullptr) return nullptr;
      if (cut->setDefinitionData(d, knots, points, m_rational ? &weights : nullptr)) return cut;
      delete cut;
    }
    return new (std::nothrow) ZyGeImpNurbCurve3d(m_curve);
  }

  // Whether [lo, hi] is one span of degree 1 (a straight stretch; positive
  // weights keep it one).
  bool straight(double lo, double hi) const {
    if (!m_usable || m_degree != 1) return false;
    int i0 = 0, i1 = 0;
    spans(lo, hi, i0, i1);
    if (i1 - i0 != 1) return false;
    return !m_rational || (m_weights[i0 - 1] > 0.0 && m_weights[i0] > 0.0);
  }

  // The box of the control points [lo, hi] uses: it holds the curve there
  // (convex hull) when every weight is positive. False when it cannot be
  // had that way.
  bool hullBox(double lo, double hi, ZyGePoint3d& boxLo, ZyGePoint3d& boxHi) const {
    if (!m_usable) return false;
    int i0 = 0, i1 = 0;
    spans(lo, hi, i0, i1);
    for (int i = i0 - m_degree; i < i1; ++i) {
      if (m_rational && !(m_weights[i] > 0.0)) return false;
      const ZyGePoint3d& p = m_points[i];
      if (!isFinite(p)) return false;
      if (i == i0 - m_degree) {
        boxLo = boxHi = p;
        continue;
      }
      boxLo.set(std::min(boxLo.x, p.x), std::min(boxLo.y, p.y), std::min(boxLo.z, p.z));
      boxHi.set(std::max(boxHi.x, p.x), std::max(boxHi.y, p.y), std::max(boxHi.z, p.z));
    }
    return true;
  }

 private:
  // The span holding lo (the last with K[i] <= lo) and the first knot at or
  // after hi, inside the domain [K[d], K[n]]: [lo, hi] uses the control
  // points i0 - d .. i1 - 1.
  void spans(double lo, double hi, int& i0, int& i1) const {
    const int d = m_degree;
    const int n = m_points.length();
    const double* k = &const_cast<ZyGeKnotVector&>(m_knots)[0];
    i0 = static_cast<int>(std::upper_bound(k, k + n, lo) - k) - 1;
    i0 = std::min(std::max(i0, d), n - 1);
    i1 = static_cast<int>(std::lower_bound(k + i0 + 1, k + n + 1, hi) - k);
    i1 = std::min(std::max(i1, i0 + 1), n);
  }

  const ZyGeImpNurbCurve3d& m_curve;
  int m_degree = 0;
  bool m_rational = false;
  bool m_usable = false;
  ZyGeKnotVector m_knots{1e-9};
  ZyArray<ZyGePoint3d> m_points;
  ZyArray<double> m_weights;
};

// Parameter distance within which a point counts as on an overlap range
// (as duplicateIntPoint compares parameters).
constexpr double kOnRange = 1e-6;

// A stretch shared with the other curve is one overlap and none of its
// points (its ends included) is an intersection of its own; a piece that
// only touches a neighbour's overlap at the break reports the touch as a
// point, which goes here.
void dropPointsOnOverlaps(ZyGeCurveIntData& record, const ZyGeTol& tol) {
  const int m = record.numOverlap();
  if (m == 0) return;
  for (int i = record.numIntPoints() - 1; i >= 0; --i) {
    double p1 = 0.0, p2 = 0.0;
    record.getIntParams(i, p1, p2);
    for (int k = 0; k < m; ++k) {
      ZyGeImpInterval r1, r2;
      ZyGePoint3d s, e;
      bool same = true;
      record.getOverlap(k, r1, r2, s, e, same);
      const auto on = [](const ZyGeImpInterval& r, double p) {
        return (!r.isBoundedBelow() || p >= r.lowerBound() - kOnRange) &&
               (!r.isBoundedAbove() || p <= r.upperBound() + kOnRange);
      };
      // By parameters, or by point at the overlap's ends: on a closed curve
      // the end of the overlap may be met at the other end of the period.
      const ZyGePoint3d q = record.intPnt(i);
      if ((on(r1, p1) && on(r2, p2)) || q.isEqualTo(s, tol) || q.isEqualTo(e, tol)) {
        record.removeIntPoint(i);
        break;
      }
    }
  }
}

bool outside(const ZyGePoint3d& p, const ZyGePoint3d& lo, const ZyGePoint3d& hi, double gap) {
  return p.x < lo.x - gap || p.x > hi.x + gap || p.y < lo.y - gap || p.y > hi.y + gap ||
         p.z < lo.z - gap || p.z > hi.z + gap;
}

bool boxesApart(const Piece& p, const Piece& q, double gap) {
  return p.boxLo.x > q.boxHi.x + gap || q.boxLo.x > p.boxHi.x + gap ||
         p.boxLo.y > q.boxHi.y + gap || q.boxLo.y > p.boxHi.y + gap ||
         p.boxLo.z > q.boxHi.z + gap || q.boxLo.z > p.boxHi.z + gap;
}

// Whether the segment from u to v passes within gap of the box [lo, hi]:
// the segment clipped against the swollen box's slabs (Liang-Barsky), so a
// long line is tested against each piece exactly, not by its own box.
bool segmentNearBox(const ZyGePoint3d& u, const ZyGePoint3d& v, const ZyGePoint3d& lo,
                    const ZyGePoint3d& hi, double gap) {
  double t0 = 0.0, t1 = 1.0;
  for (unsigned c = 0; c < 3; ++c) {
    const double d = v[c] - u[c];
    const double a = lo[c] - gap - u[c];
    const double b = hi[c] + gap - u[c];
    if (d == 0.0) {
      if (a > 0.0 || b < 0.0) return false;
      continue;
    }
    double s0 = a / d, s1 = b / d;
    if (s0 > s1) std::swap(s0, s1);
    t0 = std::max(t0, s0);
    t1 = std::min(t1, s1);
    // Not a NaN test: a NaN bound leaves the piece in (it is not pruned).
    if (t0 > t1) return false;
  }
  return true;
}

// Where the other curve may be, as a filter for the pieces: the segment of
// a line (an unbounded side cut at this curve's box), or the boxes of a few
// stretches of any other bounded curve. A piece none of them comes within
// gap of cannot meet the other curve; a curve that cannot be boxed lets
// every piece through.
class OtherReach {
 public:
  OtherReach(const ZyGeImpCurve3d& other, const ZyGePoint3d& boxLo, const ZyGePoint3d& boxHi,
             int stretches, double gap)
      : m_gap(gap) {
    if (!isFinite(boxLo) || !isFinite(boxHi)) return;
    ZyGeImpInterval iv;
    other.getInterval(iv, false, false);
    if (other.isKindOf(ZyGe::kLinearEnt3d, false)) {
      const auto& line = static_cast<const ZyGeImpLinearEnt3d&>(other);
      ZyGeImpLinearEnt3d cut;
      if (iv.isBounded()) {
        m_u = line.evalPoint(iv.lowerBound());
        m_v = line.evalPoint(iv.upperBound());
      } else {
        // Every point within gap of a piece lies inside the box swollen by
        // gap; the margin beyond that keeps a touch of the swollen box in
        // one point (which trimLine refuses) clear of every piece.
        const double margin = 2.0 * gap + 1e-9 * boxLo.distanceTo(boxHi);
        if (!(margin > 0.0) || !std::isfinite(margin)) return;
        ZyGeImpBoundBlock3d box;
        box.set(boxLo, boxHi);
        box.swell(margin);
        if (!box.trimLine(line, cut, gap)) {
          // The line misses the swollen box: no piece can meet it.
          m_usable = true;
          m_none = true;
          return;
        }
        ZyGeImpInterval civ;
        cut.getInterval(civ, false, false);
        m_u = cut.evalPoint(civ.lowerBound());
        m_v = cut.evalPoint(civ.upperBound());
      }
      m_usable = isFinite(m_u) && isFinite(m_v);
      m_linear = true;
      return;
    }
    if (!iv.isBounded() || !std::isfinite(iv.lowerBound()) || !std::isfinite(iv.upperBound()))
      return;
    const double a = iv.lowerBound(), b = iv.upperBound();
    const int m = std::max(1, stretches);
    for (int k = 0; k < m; ++k) {
      const double s = a + (b - a) * k / m;
      const double t = k + 1 == m ? b : a + (b - a) * (k + 1) / m;
      ZyGePoint3d lo, hi;
      other.boundBlock(3, ZyGeImpInterval(s, t, iv.tolerance()), false).getMinMaxPoints(lo, hi);
      if (!isFinite(lo) || !isFinite(hi)) return;  // unusable: no filtering
      m_boxes.emplace_back(lo, hi);
    }
    m_usable = true;
  }

  bool mayMeet(const Piece& piece) const {
    if (!m_usable) return true;
    if (m_none) return false;
    if (!isFinite(piece.boxLo) || !isFinite(piece.boxHi)) return true;
    if (m_linear) return segmentNearBox(m_u, m_v, piece.boxLo, piece.boxHi, m_gap);
    for (const auto& box : m_boxes)
      if (!outsideBox(box.first, box.second, piece.boxLo, piece.boxHi)) return true;
    return false;
  }

 private:
  bool outsideBox(const ZyGePoint3d& lo, const ZyGePoint3d& hi, const ZyGePoint3d& plo,
                  const ZyGePoint3d& phi) const {
    return lo.x > phi.x + m_gap || plo.x > hi.x + m_gap || lo.y > phi.y + m_gap ||
           plo.y > hi.y + m_gap || lo.z > phi.z + m_gap || plo.z > hi.z + m_gap;
  }

  double m_gap;
  bool m_usable = false;
  bool m_none = false;
  bool m_linear = false;
  ZyGePoint3d m_u, m_v;
  std::vector<std::pair<ZyGePoint3d, ZyGePoint3d>> m_boxes;
};

}  // namespace

bool ZyGeImpNurbCurve3d::intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                                       ZyGeCurveIntData& record, const ZyGeTol& tol) const {
  ZyGeImpInterval interval;
  getInterval(interval, false, false);
  const bool usable =
      isEvaluable() && interval.isBounded() && std::isfinite(interval.lowerBound()) &&
      std::isfinite(interval.upperBound()) && interval.lowerBound() < interval.upperBound();
  const double lo = interval.lowerBound();
  const double hi = interval.upperBound();

  // Breaks: the first-derivative jumps the curve reports, then the knots
  // where the first derivative vanishes (cusps). Only interior values cut;
  // a cusp at an end of the interval only shortens the piece there.
  std::vector<double> breaks;
  std::vector<double> cusps;
  if (usable) {
    ZyArray<double> jumps;
    if (getParamsOfC1Discontinuity(jumps, tol)) {
      for (int i = 0; i < jumps.length(); ++i) {
        const double t = jumps[i];
        if (std::isfinite(t) && t > lo && t < hi && !interval.isEqualAtLower(t) &&
            !interval.isEqualAtUpper(t)) {
          breaks.push_back(t);
        }
      }
    }
    const int m = m_knots.length();
    for (int i = 0; i < m; ++i) {
      const double t = m_knots[i];
      if (i > 0 && t == m_knots[i - 1]) continue;
      if (!interval.contains(t) || !vanishingTangentAt(*this, t, tol)) continue;
      cusps.push_back(t);
      if (!interval.isEqualAtLower(t) && !interval.isEqualAtUpper(t)) breaks.push_back(t);
    }
  }
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  const bool cuspAtEnd = std::any_of(cusps.begin(), cusps.end(), [&](double t) {
    return interval.isEqualAtLower(t) || interval.isEqualAtUpper(t);
  });
  if (breaks.empty() && !cuspAtEnd) {
    return ZyGeImpCurve3d::intersectWith(curve, normal, record, tol);
  }

  // The pieces: [lo, B0], [B0, B1], ..., [Blast, hi], each cut short at a
  // cusp by a share of its own length.
  const bool self = &curve == this;
  record.reset();
  std::vector<Piece> pieces;
  std::vector<double> ends;
  ends.push_back(lo);
  ends.insert(ends.end(), breaks.begin(), breaks.end());
  ends.push_back(hi);
  const auto isCusp = [&](double t) {
    if (containsExact(cusps, t)) return true;
    if (t == lo)
      return std::any_of(cusps.begin(), cusps.end(),
                         [&](double c) { return interval.isEqualAtLower(c); });
    if (t == hi)
      return std::any_of(cusps.begin(), cusps.end(),
                         [&](double c) { return interval.isEqualAtUpper(c); });
    return false;
  };
  const Slicer slicer(*this);
  // The piece's own curve over [a, b]; false (the record unresolved) when
  // memory cannot be had.
  const auto makeCurve = [&](Piece& piece) {
    if (piece.curve != nullptr) return true;
    if (piece.failed) return false;
    piece.curve.reset(slicer.piece(piece.lo, piece.hi));
    if (piece.curve == nullptr) {
      piece.failed = true;
      record.setUnresolved(true);
      return false;
    }
    static_cast<void>(
        piece.curve->setInterval(ZyGeImpInterval(piece.a, piece.b, interval.tolerance()), true));
    return true;
  };
  for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
    Piece piece;
    piece.lo = ends[k];
    piece.hi = ends[k + 1];
    const double len = piece.hi - piece.lo;
    piece.a = isCusp(piece.lo) ? piece.lo + len * kCuspCut : piece.lo;
    piece.b = isCusp(piece.hi) ? piece.hi - len * kCuspCut : piece.hi;
    if (!(piece.a < piece.b)) continue;
    // The piece's box from its own control points, or else from the piece
    // itself; the whole curve's box over a range would walk all its control
    // points and its cache of ranges for every piece (quadratic in the
    // breaks). The piece's curve is made only when a piece needs one (most
    // are boxed away from the other curve).
    if (!slicer.hullBox(piece.lo, piece.hi, piece.boxLo, piece.boxHi)) {
      if (!makeCurve(piece)) continue;
      piece.curve->boundBlock(3, ZyGeImpInterval(piece.a, piece.b, interval.tolerance()), false)
          .getMinMaxPoints(piece.boxLo, piece.boxHi);
    }
    pieces.push_back(std::move(piece));
  }

  ZyGeCurveIntData part;
  if (record.orderReversed()) part.reverseOrder();
  bool found = false;
  const auto keepAll = [](const ZyGePoint3d&, double, double) { return true; };
  const auto keepOverlaps = [](const ZyGePoint3d&, const ZyGePoint3d&) { return true; };
  // Two branches leaving a break stay within the point tolerance s of each
  // other (and of another curve passing the break) up to a distance from
  // the break of about s / sin(angle) at a corner and (L s^2)^(1/3) at a
  // cusp of a curve of size L; sqrt(L s) exceeds both for every angle above
  // sqrt(s / L) and every L above s. Meetings that close to a break are the
  // break itself.
  ZyGePoint3d boxLo, boxHi;
  boundBlock(3, interval, false).getMinMaxPoints(boxLo, boxHi);
  const double size = boxLo.distanceTo(boxHi);
  const double nearBreak =
      std::sqrt(tol.pointTol * (std::isfinite(size) ? std::max(size, tol.pointTol) : 0.0));

  if (!self) {
    // Pieces the other curve cannot reach are not handed to the engine. The
    // union of the piece boxes bounds the whole curve. A curved other is
    // boxed in 32 stretches once there are pieces enough to sort out (box
    // tests are cheap; a stretch's box costs a fit on the other curve, which
    // caches it, so the split is one of two fixed ones and the cache stays
    // small however often the other curve is met).
    ZyGePoint3d allLo = pieces.empty() ? ZyGePoint3d() : pieces.front().boxLo;
    ZyGePoint3d allHi = pieces.empty() ? ZyGePoint3d() : pieces.front().boxHi;
    for (const Piece& piece : pieces) {
      for (unsigned c = 0; c < 3; ++c) {
        allLo[c] = std::min(allLo[c], piece.boxLo[c]);
        allHi[c] = std::max(allHi[c], piece.boxHi[c]);
      }
    }
    const OtherReach reach(curve, allLo, allHi, pieces.size() < 8 ? 1 : 32, tol.pointTol);
    for (Piece& piece : pieces) {
      if (!reach.mayMeet(piece) || !makeCurve(piece)) continue;
      part.reset();
      if (piece.curve->ZyGeImpCurve3d::intersectWith(curve, normal, part, tol)) {
        found = true;
        mergeRecord(part, record, tol, keepAll, keepOverlaps);
      }
    }
    // The cusps themselves, which no piece reaches.
    // The other curve's box first: isOn on a long curve costs a pass over it.
    ZyGePoint3d otherLo, otherHi;
    curve.boundBlock(3, false).getMinMaxPoints(otherLo, otherHi);
    const bool boxed = isFinite(otherLo) && isFinite(otherHi);
    for (double z : cusps) {
      const ZyGePoint3d p = evalPoint(z);
      if (boxed && outside(p, otherLo, otherHi, tol.pointTol)) continue;
      double s = 0.0;
      if (!curve.isOn(p, s, tol)) continue;
      // The pieces next to the cusp may have met the other curve near their
      // cut ends, which lie within tolerance of it (a curve tangent to the
      // other at the cusp stays within it for a while): the cusp replaces
      // every meeting of those two pieces that close to it.
      const auto after = std::upper_bound(ends.begin(), ends.end(), z);
      const double from = after == ends.begin() ? lo : *std::prev(after);
      const double to = after == ends.end() ? hi : *after;
      const double before = from < z ? from : (after - ends.begin() >= 2 ? *(after - 2) : lo);
      for (int i = record.numIntPoints() - 1; i >= 0; --i) {
        double q1 = 0.0, q2 = 0.0;
        record.getIntParams(i, q1, q2);
        if (q1 >= before && q1 <= to && record.intPnt(i).distanceTo(p) <= nearBreak) {
          record.removeIntPoint(i);
        }
      }
      // This curve first: under orderReversed the record exchanges the
      // entries on the way in and out.
      if (ZyGeCurveIntersection::duplicateIntPoint(p, z, s, record, tol)) continue;
      int c1 = 0, c2 = 0;
      classify(*this, z, curve, s, normal, tol, c1, c2);
      record.addIntPoint(p, z, s, c1, c2, tol.pointTol);
      found = true;
    }
    dropPointsOnOverlaps(record, tol);
    return found;
  }

  // Against itself: the pieces against each other and each against itself.
  // The piece copies share the whole curve's carrier, so the generic
  // dispatch would take any two for an overlap; the engine is called
  // directly instead.
  for (Piece& piece : pieces) {
    // One span of degree 1 is a straight stretch: it does not meet itself.
    if (slicer.straight(piece.lo, piece.hi) || !makeCurve(piece)) continue;
    part.reset();
    if (piece.curve->intersectSelf(part, normal, 0.0, tol)) {
      found = true;
      mergeRecord(part, record, tol, keepAll, keepOverlaps);
    }
  }
  const double gap = tol.pointTol;
  const bool closed = evalPoint(lo).isEqualTo(evalPoint(hi), tol);
  // The pairs whose boxes meet, by a sweep along x: pieces in the order of
  // their boxes' low x, each against those that start before it ends.
  std::vector<std::size_t> byX(pieces.size());
  for (std::size_t k = 0; k < byX.size(); ++k) byX[k] = k;
  std::sort(byX.begin(), byX.end(), [&](std::size_t u, std::size_t v) {
    return pieces[u].boxLo.x < pieces[v].boxLo.x ||
           (pieces[u].boxLo.x == pieces[v].boxLo.x && u < v);
  });
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t u = 0; u < byX.size(); ++u) {
    for (std::size_t v = u + 1; v < byX.size(); ++v) {
      const Piece& A = pieces[byX[u]];
      const Piece& B = pieces[byX[v]];
      if (B.boxLo.x > A.boxHi.x + gap) break;
      if (boxesApart(A, B, gap)) continue;
      pairs.emplace_back(std::min(byX[u], byX[v]), std::max(byX[u], byX[v]));
    }
  }
  // In the curve's order, so that the record does not depend on the sweep.
  std::sort(pairs.begin(), pairs.end());
  for (const auto& pair : pairs) {
    {
      Piece& P = pieces[pair.first];
      Piece& Q = pieces[pair.second];
      if (P.hi == Q.lo && slicer.straight(P.lo, P.hi) && slicer.straight(Q.lo, Q.hi)) {
        // Two straight neighbours from their shared break B along u and v
        // come within s of each other only within s of B when they open by
        // 90 degrees or more, and within s / sin(angle) of B otherwise.
        // Inside nearBreak of B every meeting is the break, dropped below;
        // so the pair is skipped when s / sin(angle) stays well inside it.
        const ZyGePoint3d B = evalPoint(P.hi);
        const ZyGeVector3d u = evalPoint(P.a) - B;
        const ZyGeVector3d v = evalPoint(Q.b) - B;
        const double lu = u.length(), lv = v.length();
        const double sine = u.crossProduct(v).length() / (lu * lv);
        if (lu > 0.0 && lv > 0.0 &&
            (u.dotProduct(v) <= 0.0 || sine * nearBreak >= 4.0 * tol.pointTol)) {
          continue;
        }
      }
      if (!makeCurve(P) || !makeCurve(Q)) continue;
      ZyGeImpInterval rangeP(P.a, P.b, interval.tolerance());
      ZyGeImpInterval rangeQ(Q.a, Q.b, interval.tolerance());
      part.reset();
      if (!ZyGeCurveIntersection::intersect3d(*P.curve, *Q.curve, rangeP, rangeQ, normal, part,
                                              tol)) {
        if (part.isUnresolved()) record.setUnresolved(true);
        continue;
      }
      found = true;
      // Neighbours meet at their shared break, and so do the first and the
      // last piece of a closed curve at its seam: that is no intersection.
      const bool neighbours = P.hi == Q.lo;
      const bool acrossSeam = closed && P.lo == lo && Q.hi == hi;
      const double nearP = kSharedEndShare * (P.hi - P.lo);
      const double nearQ = kSharedEndShare * (Q.hi - Q.lo);
      const ZyGePoint3d sharedBreak = evalPoint(P.hi);
      const ZyGePoint3d seam = evalPoint(lo);
      const auto atEnds = [&](const ZyGePoint3d& p, double s1, double s2, double endP, double endQ,
                              const ZyGePoint3d& end) {
        return p.distanceTo(end) <= nearBreak ||
               (std::fabs(s1 - endP) <= nearP && std::fabs(s2 - endQ) <= nearQ);
      };
      const auto nearEnd = [&](const ZyGePoint3d& p) {
        return (neighbours && p.distanceTo(sharedBreak) <= nearBreak) ||
               (acrossSeam && p.distanceTo(seam) <= nearBreak);
      };
      mergeRecord(
          part, record, tol,
          [&](const ZyGePoint3d& p, double p1, double p2) {
            const double s1 = std::min(p1, p2), s2 = std::max(p1, p2);
            if (neighbours && atEnds(p, s1, s2, P.hi, Q.lo, sharedBreak)) return false;
            return !(acrossSeam && atEnds(p, s1, s2, P.lo, Q.hi, seam));
          },
          [&](const ZyGePoint3d& start, const ZyGePoint3d& end) {
            return !(nearEnd(start) && nearEnd(end));
          });
    }
  }
  // A cusp lying on another piece: the pieces that end at it stop short.
  for (double z : cusps) {
    const ZyGePoint3d p = evalPoint(z);
    for (Piece& piece : pieces) {
      if (piece.lo == z || piece.hi == z) continue;
      if (outside(p, piece.boxLo, piece.boxHi, gap) || !makeCurve(piece)) continue;
      double s = 0.0;
      if (!piece.curve->isOn(p, s, tol) || !(s >= piece.a && s <= piece.b)) continue;
      const double p1 = std::min(z, s), p2 = std::max(z, s);
      if (ZyGeCurveIntersection::duplicateIntPoint(p, p1, p2, record, tol)) continue;
      int c1 = 0, c2 = 0;
      classify(*this, p1, *this, p2, normal, tol, c1, c2);
      record.addIntPoint(p, p1, p2, c1, c2, tol.pointTol);
      found = true;
    }
  }
  dropPointsOnOverlaps(record, tol);
  return found;
}

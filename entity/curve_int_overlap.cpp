// Coincident stretches of two curves of any classes. Curves of one class on
// one carrier are settled by the overlap test before the search runs; two
// different classes on one carrier (a spline arc on a circle, two splines
// with a common piece) reach the search, which finds a point wherever it
// narrows a pair of pieces down on the common stretch. Each such point is a
// seed: where both curves have the same tangent and curvature there, the
// stretch is grown in both directions along curve 1 by projecting its
// points onto curve 2, and its ends are located by halving the step where
// the curves part.
#include "curve_int_overlap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zyge_imp_point.h"
#include "zyge_point3d.h"

#include "search_work.h"

namespace zyge_curve_int_detail {

namespace {

// The first step of a walk is this fraction of curve 1's range: fine
// enough that a walk over a coincident stretch does not jump over a place
// where the curves part and meet again between two checked points (each
// step is also checked at its midpoint).
constexpr int kWalkPieces = 64;
// Steps of one walk, halvings included: a walk over a whole range takes
// some 64 steps, the location of an end some 60 halvings.
constexpr int kMaxWalkSteps = 2048;
// Newton steps of the projection of a point onto the other curve from a
// predicted parameter one walk step away: it converges in two or three.
constexpr int kProjectSteps = 12;
// A seed starts a walk only where the tangents agree to this sine and the
// curvature vectors to this fraction: at a crossing or a tangential contact
// (different curvatures) the curves part at once, and walking there would
// only cost evaluations.
constexpr double kParallelSine = 1e-6;
constexpr double kCurvatureAgreement = 1e-6;
// Along a coincident stretch the curves agree to rounding; at a tangential
// contact the gap grows quadratically from the contact and reaches a
// quarter of the tolerance halfway to the ends of the stretch within the
// tolerance. A stretch is kept when its quarter points agree to well within
// that.
constexpr double kInteriorGapShare = 1.0 / 16.0;
// Two meeting points can only be one contact where the tangents are this
// close to parallel: a crossing at a larger angle leaves the tolerance
// within a few tolerances of the point.
constexpr double kContactSine = 1e-3;
// Seeds and stretches are compared in parameters with this share of the
// range width as slack.
constexpr double kCoverShare = 1e-7;

struct Local {
  ZyGePoint3d p;
  ZyGeVector3d d1, d2;
};

bool finite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// One curve over its searched range (open sides unclamped).
class Side {
 public:
  Side(const ZyGeImpCurve3d& curve, const ZyGeImpInterval& range)
      : m_curve(curve), m_cursor(curve, true) {
    m_below = range.isBoundedBelow();
    m_above = range.isBoundedAbove();
    m_lo = m_below ? range.lowerBound() : -std::numeric_limits<double>::infinity();
    m_hi = m_above ? range.upperBound() : std::numeric_limits<double>::infinity();
  }

  Local at(double t) {
    Local l;
    l.d2 = m_cursor.deriv(2, t);  // one evaluation gives the point and both derivatives
    l.p = m_cursor.point();
    l.d1 = m_cursor.deriv(1);
    return l;
  }
  ZyGePoint3d point(double t) { return m_cursor.point(t); }
  double clamp(double t) const { return std::min(std::max(t, m_lo), m_hi); }
  bool bounded() const { return m_below && m_above; }
  double lo() const { return m_lo; }
  double hi() const { return m_hi; }
  double width() const { return bounded() ? m_hi - m_lo : 1.0; }
  const ZyGeImpCurve3d& curve() const { return m_curve; }

  // The parameter near t whose point is nearest to P (Newton on the
  // squared distance, a Gauss-Newton step where the curve bends away), and
  // the distance reached. An infinite gap when nothing finite comes out.
  double project(const ZyGePoint3d& P, double t, double tol, double& gap) {
    for (int k = 0; k < kProjectSteps; ++k) {
      const Local l = at(t);
      const ZyGeVector3d w = l.p - P;
      const double speed2 = l.d1.lengthSqrd();
      double curvature = speed2 + w.dotProduct(l.d2);
      if (!(curvature > 0.0)) curvature = speed2;
      if (!(curvature > 0.0)) break;
      const double next = clamp(t - w.dotProduct(l.d1) / curvature);
      if (!std::isfinite(next) || next == t) break;
      const double moved = std::fabs(next - t) * std::sqrt(speed2);
      t = next;
      if (moved < 1e-3 * tol) break;
    }
    const ZyGePoint3d q = point(t);
    gap = finite(q) && finite(P) ? q.distanceTo(P) : std::numeric_limits<double>::infinity();
    return t;
  }

  // A bound whose point equals the point at t under tol, the nearer in
  // parameter when both do (a closed range); t itself otherwise.
  double snapped(double t, const ZyGeTol& tol) {
    const ZyGePoint3d p = point(t);
    const bool nearLo = m_below && p.isEqualTo(point(m_lo), tol);
    const bool nearHi = m_above && p.isEqualTo(point(m_hi), tol);
    if (nearLo && (!nearHi || t - m_lo <= m_hi - t)) return m_lo;
    if (nearHi) return m_hi;
    return t;
  }

 private:
  const ZyGeImpCurve3d& m_curve;
  ZyGeImpPointOnCurve3d m_cursor;
  bool m_below = false, m_above = false;
  double m_lo = 0.0, m_hi = 0.0;
};

// The curvature vector: the second derivative's part across the tangent,
// divided by the squared speed.
ZyGeVector3d curvatureOf(const Local& l, const ZyGeVector3d& unitTangent) {
  const ZyGeVector3d across = l.d2 - unitTangent * l.d2.dotProduct(unitTangent);
  return across / l.d1.lengthSqrd();
}

// Whether the curves agree to second order at the pair: one point, one
// tangent line, one curvature vector. size is the extent of the search.
bool agreeAt(const Local& a, const Local& b, double size, const ZyGeTol& tol) {
  if (!(a.p.distanceTo(b.p) <= tol.pointTol)) return false;
  const double la = a.d1.length(), lb = b.d1.length();
  if (!(la > 0.0) || !(lb > 0.0) || !std::isfinite(la) || !std::isfinite(lb)) return false;
  const ZyGeVector3d ua = a.d1 / la, ub = b.d1 / lb;
  if (!(ua.crossProduct(ub).length() <= kParallelSine)) return false;
  const ZyGeVector3d ka = curvatureOf(a, ua), kb = curvatureOf(b, ub);
  const double scale = std::max(std::max(ka.length(), kb.length()), 1.0 / size);
  return (ka - kb).length() <= kCurvatureAgreement * scale;
}

// The walk from the pair (p, q) along curve 1 in direction dir (+1 or -1)
// while curve 1's points stay on curve 2. Returns the last pair on it.
void walk(Side& c1, Side& c2, double dir, double& p, double& q, double tol, int& budget) {
  const double first = c1.width() / kWalkPieces;
  double h = first;
  // Each step is charged to a caller's shared allowance too; once that is
  // spent the walk ends here and the search reports itself unresolved.
  while (budget-- > 0 && zyge_search_work::charge(zyge_search_work::kWalkStepUnits)) {
    const double pn = c1.clamp(p + dir * h);
    if (pn == p) return;  // the end of curve 1's range
    const Local a = c1.at(p);
    const Local b = c2.at(q);
    const double speed2 = b.d1.lengthSqrd();
    const double ratio = speed2 > 0.0 ? a.d1.dotProduct(b.d1) / speed2 : 0.0;
    double gapEnd = 0.0, gapMid = 0.0;
    const double qn = c2.project(c1.point(pn), q + (pn - p) * ratio, tol, gapEnd);
    const double pm = 0.5 * (p + pn);
    static_cast<void>(c2.project(c1.point(pm), 0.5 * (q + qn), tol, gapMid));
    if (gapEnd <= tol && gapMid <= tol) {
      p = pn;
      q = qn;
      h = std::min(2.0 * h, first);
      continue;
    }
    h *= 0.5;
    // The end is located once a step moves curve 1's point by a small part
    // of the tolerance, or no longer moves the parameter.
    const double speed = a.d1.length();
    if (!(h * speed > 1e-3 * tol) || p + dir * h == p) return;
  }
}

struct Seed {
  double p, q;
};

bool covers(const CoincidentStretch& s, double p, double q, double slack1, double slack2) {
  return p >= s.lo1 - slack1 && p <= s.hi1 + slack1 && q >= s.lo2 - slack2 && q <= s.hi2 + slack2;
}

}  // namespace

std::vector<CoincidentStretch> coincidentStretches(
    const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2, const ZyGeImpInterval& range1,
    const ZyGeImpInterval& range2, const ZyArray<double>& params1, const ZyArray<double>& params2,
    const std::vector<double> guesses2[2], const std::vector<double> guesses1[2],
    const ZyGeTol& tol) {
  std::vector<CoincidentStretch> found;
  const double pointTol = tol.pointTol;
  if (!range1.isBounded() || !(pointTol > 0.0)) return found;
  Side c1(curve1, range1);
  Side c2(curve2, range2);
  if (!(c1.hi() > c1.lo())) return found;

  // The extent of the search: curvatures are compared relative to it where
  // both curves are nearly straight.
  const ZyGePoint3d e0 = c1.point(c1.lo()), e1 = c1.point(c1.hi());
  const ZyGePoint3d em = c1.point(0.5 * (c1.lo() + c1.hi()));
  const double size = std::max(std::max(e0.distanceTo(e1), e0.distanceTo(em)),
                               std::max(em.distanceTo(e1), 1e3 * pointTol));
  if (!std::isfinite(size)) return found;

  // Only candidates where the curves agree to second order can lie on a
  // common stretch; without one there is nothing to walk (the usual case,
  // which so costs one evaluation of each curve per candidate).
  std::vector<Seed> seeds;
  const int n = std::min(params1.length(), params2.length());
  for (int i = 0; i < n; ++i) {
    if (std::isfinite(params1[i]) && std::isfinite(params2[i]) &&
        agreeAt(c1.at(params1[i]), c2.at(params2[i]), size, tol)) {
      seeds.push_back(Seed{params1[i], params2[i]});
    }
  }
  if (seeds.empty()) return found;
  // The ends of either range that lie on the other curve, projected from
  // the caller's start parameters (Newton steps on the cursor: a global
  // closest-point search per end would cost more than the whole walk on
  // curves built on others, such as offsets of ellipses).
  const auto onOther = [&](Side& other, const ZyGePoint3d& P, const std::vector<double>& guesses,
                           double& t) {
    for (const double guess : guesses) {
      if (!std::isfinite(guess)) continue;
      double gap = 0.0;
      t = other.project(P, other.clamp(guess), pointTol, gap);
      if (gap <= pointTol) return true;
    }
    return false;
  };
  for (int k = 0; k < 2; ++k) {
    const double end = k == 0 ? c1.lo() : c1.hi();
    double q = 0.0;
    if (onOther(c2, c1.point(end), guesses2[k], q)) seeds.push_back(Seed{end, q});
  }
  if (c2.bounded()) {
    for (int k = 0; k < 2; ++k) {
      const double end = k == 0 ? c2.lo() : c2.hi();
      double p = 0.0;
      if (onOther(c1, c2.point(end), guesses1[k], p)) seeds.push_back(Seed{p, end});
    }
  }
  std::sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.p < b.p; });

  const double slack1 = kCoverShare * c1.width();
  const double slack2 = kCoverShare * c2.width();
  const bool closed2 = c2.bounded() && c2.point(c2.lo()).isEqualTo(c2.point(c2.hi()), tol);
  int budget = kMaxWalkSteps * 8;
  for (size_t k = 0; k < seeds.size() && budget > 0; ++k) {
    const Seed seed = seeds[k];
    if (!std::isfinite(seed.p) || !std::isfinite(seed.q)) continue;
    bool covered = false;
    for (const CoincidentStretch& s : found)
      covered = covered || covers(s, seed.p, seed.q, slack1, slack2);
    if (covered) continue;
    if (!agreeAt(c1.at(seed.p), c2.at(seed.q), size, tol)) continue;

    double pa = seed.p, qa = seed.q, pb = seed.p, qb = seed.q;
    int back = kMaxWalkSteps, ahead = kMaxWalkSteps;
    walk(c1, c2, -1.0, pa, qa, pointTol, back);
    walk(c1, c2, 1.0, pb, qb, pointTol, ahead);
    budget -= (kMaxWalkSteps - back) + (kMaxWalkSteps - ahead);
    pa = pa == c1.lo() ? pa : (c1.snapped(pa, tol) == c1.lo() ? c1.lo() : pa);
    pb = pb == c1.hi() ? pb : (c1.snapped(pb, tol) == c1.hi() ? c1.hi() : pb);
    qa = c2.snapped(qa, tol);
    qb = c2.snapped(qb, tol);

    // Longer than the tolerance, and agreeing well within it inside.
    const ZyGePoint3d A = c1.point(pa), B = c1.point(pb), M = c1.point(0.5 * (pa + pb));
    const double extent = std::max(std::max(A.distanceTo(B), A.distanceTo(M)), M.distanceTo(B));
    if (!(extent > 2.0 * pointTol)) continue;
    bool tight = true;
    for (double f : {0.25, 0.5, 0.75}) {
      double gap = 0.0;
      static_cast<void>(
          c2.project(c1.point(pa + f * (pb - pa)), qa + f * (qb - qa), pointTol, gap));
      tight = tight && gap <= kInteriorGapShare * pointTol;
    }
    if (!tight) continue;

    CoincidentStretch s;
    s.lo1 = pa;
    s.hi1 = pb;
    s.lo2 = std::min(qa, qb);
    s.hi2 = std::max(qa, qb);
    s.sameDirection = qb > qa;
    s.start = A;
    s.end = B;
    found.push_back(s);

    // A stretch that runs into curve 2's seam goes on from its other end.
    if (closed2) {
      for (const double q : {qa, qb}) {
        const double p = q == qa ? pa : pb;
        if (p == c1.lo() || p == c1.hi()) continue;
        if (q == c2.lo()) seeds.push_back(Seed{p, c2.hi()});
        if (q == c2.hi()) seeds.push_back(Seed{p, c2.lo()});
      }
    }
  }
  std::sort(found.begin(), found.end(),
            [](const CoincidentStretch& a, const CoincidentStretch& b) { return a.lo1 < b.lo1; });
  return found;
}

bool inStretch(const std::vector<CoincidentStretch>& stretches, double p1, const ZyGePoint3d& point,
               const ZyGeTol& tol) {
  for (const CoincidentStretch& s : stretches) {
    if (p1 >= s.lo1 && p1 <= s.hi1) return true;
    if (point.isEqualTo(s.start, tol) || point.isEqualTo(s.end, tol)) return true;
  }
  return false;
}

std::vector<CarrierTouch> carrierTouches(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                                         const ZyGeImpInterval& range1,
                                         const ZyGeImpInterval& range2,
                                         const std::vector<double> guesses2[2],
                                         const std::vector<double> guesses1[2],
                                         const std::vector<CoincidentStretch>& stretches,
                                         const ZyGeTol& tol) {
  std::vector<CarrierTouch> touches;
  const double pointTol = tol.pointTol;
  if (!(pointTol > 0.0)) return touches;
  Side c1(curve1, range1);
  Side c2(curve2, range2);
  const auto add = [&](double p, double q, const ZyGePoint3d& point) {
    if (inStretch(stretches, p, point, tol)) return;
    for (const CarrierTouch& t : touches) {
      if (t.point.isEqualTo(point, tol)) return;
    }
    touches.push_back(CarrierTouch{p, q, point});
  };
  // Curvatures of nearly straight curves are compared relative to the
  // extent of the ranges.
  double size = 1e3 * pointTol;
  for (Side* c : {&c1, &c2}) {
    if (!c->bounded()) continue;
    const ZyGePoint3d e0 = c->point(c->lo()), e1 = c->point(c->hi());
    const ZyGePoint3d em = c->point(0.5 * (c->lo() + c->hi()));
    const double extent =
        std::max(std::max(e0.distanceTo(e1), e0.distanceTo(em)), em.distanceTo(e1));
    if (std::isfinite(extent)) size = std::max(size, extent);
  }
  // Each end of one range, projected onto the other curve from each guess.
  const auto probeEnds = [&](Side& own, Side& other, const ZyGeImpInterval& range,
                             const std::vector<double> guesses[2], bool ownIsFirst) {
    for (int k = 0; k < 2; ++k) {
      if (!(k == 0 ? range.isBoundedBelow() : range.isBoundedAbove())) continue;
      const double end = k == 0 ? own.lo() : own.hi();
      const ZyGePoint3d P = own.point(end);
      for (double guess : guesses[k]) {
        double gap = 0.0;
        const double t = other.project(P, other.clamp(guess), pointTol, gap);
        if (!(gap <= pointTol)) continue;
        const Local onOwn = own.at(end), onOther = other.at(t);
        if (ownIsFirst ? agreeAt(onOwn, onOther, size, tol) : agreeAt(onOther, onOwn, size, tol)) {
          if (ownIsFirst) {
            add(end, t, P);
          } else {
            add(t, end, other.point(t));
          }
        }
      }
    }
  };
  probeEnds(c1, c2, range1, guesses2, true);
  probeEnds(c2, c1, range2, guesses1, false);
  return touches;
}

bool tangentialAt(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                  const ZyGeImpInterval& range1, const ZyGeImpInterval& range2, double t1,
                  double t2) {
  Side c1(curve1, range1);
  Side c2(curve2, range2);
  const Local a = c1.at(t1);
  const Local qa = c2.at(t2);
  const double l = a.d1.length() * qa.d1.length();
  const double sine = l > 0.0 ? a.d1.crossProduct(qa.d1).length() / l : 1.0;
  return sine <= kContactSine;
}

bool oneContact(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                const ZyGeImpInterval& range1, const ZyGeImpInterval& range2, double a1, double a2,
                double b1, double b2, double& m1, double& m2, const ZyGeTol& tol) {
  const double pointTol = tol.pointTol;
  Side c1(curve1, range1);
  Side c2(curve2, range2);
  const Local a = c1.at(a1), b = c1.at(b1);
  const Local qa = c2.at(a2), qb = c2.at(b2);
  // Nearly parallel tangents at both points, and the points close compared
  // with how fast the tangents turn (else the curves part between them).
  const auto sine = [](const ZyGeVector3d& x, const ZyGeVector3d& y) {
    const double l = x.length() * y.length();
    return l > 0.0 ? x.crossProduct(y).length() / l : 1.0;
  };
  if (!(sine(a.d1, qa.d1) <= kContactSine) || !(sine(b.d1, qb.d1) <= kContactSine)) return false;
  if (!(a.p.distanceTo(b.p) > pointTol)) return false;
  for (double f : {0.25, 0.5, 0.75}) {
    double gap = 0.0;
    const double t = a1 + f * (b1 - a1);
    const double q = c2.project(c1.point(t), a2 + f * (b2 - a2), pointTol, gap);
    if (!(gap <= pointTol)) return false;
    if (f == 0.5) {
      m1 = t;
      m2 = q;
    }
  }
  return true;
}

}  // namespace zyge_curve_int_detail

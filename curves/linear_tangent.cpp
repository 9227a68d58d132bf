// Segments tangent to curves: the common tangent of two planar curves and the
// tangent from a point to a planar curve.
#include <algorithm>
#include <cmath>

#include "nm_matrix.h"
#include "nm_vector.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_interval.h"
#include "zyge_tesselate.h"

namespace {

// Caps the Newton steps in both set methods. Running out is not in itself a failure for two
// curves, which are then judged by the angle test, but for a point and a curve it leaves success
// false.
constexpr int kMaxTangentIterations = 44;
// Open-ended curves are searched over this much parameter on each open side
// (as curve sampling bounds them).
constexpr double kOpenRange = 1000.0;

// Reads only x and y, so the two-curve solve judges tangency in the XY plane and z has no say in
// it.
double planarCross(const ZyGeVector3d& a, const ZyGeVector3d& b) { return a.x * b.y - a.y * b.x; }

}  // namespace

// Measures f = (T x D)·N at t, where D runs from the curve point Q to P. With P in the curve's
// plane, f changes sign as D swings across the tangent line, so a root marks a tangency. It is
// also zero where T or D vanishes, which the caller has to sort out. The cursor stays at t, and
// the later cursor.deriv(2) relies on that.
void outOfParallel(const ZyGePoint3d& P, const ZyGeVector3d& N, ZyGeImpPointOnCurve3d& cursor,
                   double t, ZyGePoint3d& Q, ZyGeVector3d& T, ZyGeVector3d& D, double& f) {
  cursor.setParameter(t);
  Q = cursor.point();
  T = cursor.deriv(1);
  D = P - Q;
  f = T.crossProduct(D).dotProduct(N);
}

// The success flag stays local here, so a caller that must know whether a tangent was found uses
// set instead.
ZyGeImpLinearEnt3d::ZyGeImpLinearEnt3d(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                                       double& param1, double& param2)
    : m_base(0.0, 0.0, 0.0), m_direction(0.0, 0.0, 0.0), m_interval(1e-12) {
  bool success = false;
  set(curve1, curve2, param1, param2, success);
}

ZyGeImpLinearEnt3d::ZyGeImpLinearEnt3d(const ZyGeImpCurve3d& curve, const ZyGePoint3d& point,
                                       double& param, bool& success)
    : m_base(0.0, 0.0, 0.0), m_direction(0.0, 0.0, 0.0), m_interval(1e-12) {
  set(curve, point, param, success);
}

// Newton's method on two residuals, T1 x D = 0 and T2 x D = 0, with D = P2 - P1. t1 and t2 carry
// the starting guess in and the last iterate out, also on failure, and the guess decides which of
// several common tangents is reached.
ZyGeImpLinearEnt3d& ZyGeImpLinearEnt3d::set(const ZyGeImpCurve3d& curve1,
                                            const ZyGeImpCurve3d& curve2, double& t1, double& t2,
                                            bool& success) {
  success = false;
  // The segment is base + s·direction for s from 0 to 1, so the direction has to remain the full
  // vector between its ends, not a unit vector.
  m_interval.set(0.0, 1.0);
  entityTag = ZyGe::kLineSeg3d;
  notifyModified();
  try {
    ZyGeImpPointOnCurve3d k1(curve1, true), k2(curve2, true);
    NmMatrix J(2);
    NmVector x(2);
    double lastStep = HUGE_VAL;
    // Base and direction are rewritten at each evaluation, so the stored segment matches the
    // parameters last placed.
    auto place = [&](ZyGeVector3d& T1, ZyGeVector3d& T2, ZyGeVector3d& D) {
      k1.setParameter(t1);
      k2.setParameter(t2);
      const ZyGePoint3d P1 = k1.point(), P2 = k2.point();
      D = P2 - P1;
      T1 = k1.deriv(1);
      T2 = k2.deriv(1);
      m_base = P1;
      m_direction = D;
    };
    for (int it = 0; it < kMaxTangentIterations; ++it) {
      ZyGeVector3d T1, T2, D;
      place(T1, T2, D);
      const ZyGeVector3d A1 = k1.deriv(2), A2 = k2.deriv(2);
      // Since D moves by -T1 with t1 and by T2 with t2, the terms T1 x T1 and T2 x T2 drop out.
      // That leaves Ai x D on the diagonal and T1 x T2 in both other cells.
      J(0, 0) = planarCross(A1, D);
      J(0, 1) = J(1, 0) = planarCross(T1, T2);
      J(1, 1) = planarCross(A2, D);
      x[0] = planarCross(T1, D);
      x[1] = planarCross(T2, D);
      if (x.vecAbs() < 1e-14) {
        success = true;
        break;
      }
      // Solves in place: x enters as the residuals and leaves as the step that is subtracted from
      // the parameters.
      J.force(x, 1e-14);
      t1 -= x[0];
      t2 -= x[1];
      lastStep = x.vecAbs();
    }
    if (!success) {
      // A stalled iteration can take tiny steps away from any tangency: the
      // settled step alone proves nothing. Re-evaluate at the returned
      // parameters and require the angle between the segment and both
      // tangents (the residual scaled by |Ti|·|D|) to vanish as well.
      ZyGeVector3d T1, T2, D;
      // The loop moved t1 and t2 after its last placement, so without this call the segment would
      // lag one step behind them.
      place(T1, T2, D);
      const double dLen = std::sqrt(D.x * D.x + D.y * D.y);
      const double l1 = std::sqrt(T1.x * T1.x + T1.y * T1.y),
                   l2 = std::sqrt(T2.x * T2.x + T2.y * T2.y);
      const double angTol = ZyGeContext::gTol.equalVector();
      const bool settled = lastStep < ZyGeContext::gTol.equalPoint();
      const bool tangent = dLen > 0.0 && l1 > 0.0 && l2 > 0.0 &&
                           std::fabs(planarCross(T1, D)) <= angTol * l1 * dLen &&
                           std::fabs(planarCross(T2, D)) <= angTol * l2 * dLen;
      success = settled && tangent;
    }
    notifyModified();
  } catch (...) {
    success = false;
  }
  return *this;
}

// Walks the curve for sign changes of f, keeps the candidate nearest in parameter to the incoming
// t, and refines it by Newton steps held inside a bracket. A tangency that f touches without
// changing sign is found only where a walk point or t itself falls on it.
ZyGeImpLinearEnt3d& ZyGeImpLinearEnt3d::set(const ZyGeImpCurve3d& curve, const ZyGePoint3d& P,
                                            double& t, bool& success) {
  success = false;
  m_interval.set(0.0, 1.0);
  entityTag = ZyGe::kLineSeg3d;
  notifyModified();
  try {
    const ZyGeTol& gTol = ZyGeContext::gTol;
    const double pointTol = gTol.equalPoint();
    ZyGeImpPlanarEnt plane;
    // The negated comparison also turns away a NaN distance. On this return t is unchanged and
    // success is false.
    if (!curve.isPlanar(plane, gTol) || !(std::fabs(plane.signedDistanceTo(P)) <= pointTol)) {
      return *this;
    }
    const ZyGeVector3d N = plane.normal();
    ZyGeImpInterval range(1e-12);
    curve.getInterval(range, false, false);
    // An open side would send the walk to infinity: bound it.
    const double lower = range.isBoundedBelow() ? range.lowerBound() : -kOpenRange;
    const double upper = range.isBoundedAbove() ? range.upperBound() : kOpenRange;
    if (!(lower <= upper)) return *this;
    const ZyGeImpInterval walkRange(lower, upper, 1e-12);
    ZyGePoint3d bmin, bmax;
    curve.boundBlock(3, walkRange, true).getMinMaxPoints(bmin, bmax);
    // Chord tolerance of the walk: for a box diagonal of 500 and a point tolerance of 1e-10 it is
    // max(0.5, 1e-4) = 0.5.
    double eps = std::max(0.001 * (bmax - bmin).length(), 1e6 * pointTol);
    if (!std::isfinite(eps)) eps = 1e6 * pointTol;
    ZyArray<double> breaks;
    curve.getParamsOfC1Discontinuity(breaks, gTol);

    ZyGeImpPointOnCurve3d cursor(curve, true);
    ZyGePoint3d Q;
    ZyGeVector3d T, D;
    double f = 0.0;
    auto derivZero = [&](double at) { return cursor.deriv(1, at).isZeroLength(gTol); };

    ZyGeTesselate walk(cursor, lower, upper, breaks, eps);
    bool closed = false, havePrev = false, haveFirst = false;
    double prevT = 0.0;
    int prevFlag = 0;
    // Exceeds the distance of any candidate from a t inside the range, so the first candidate is
    // then accepted.
    double bestDist = (upper - lower) + 1.0;
    bool found = false;
    double win = t, brLo = t, brHi = t, brVal = 0.0;
    auto distanceOf = [&](double tc) {
      double dist = std::fabs(tc - t);
      if (closed) {
        // On a closed curve the way across the seam may be shorter. For the range 0 to 10 with t =
        // 9 and tc = 1, the direct distance is 8 and the one across is (1 - 0 + 10) - 9 = 2.
        const double across = tc < t ? (tc - lower + upper) - t : t + (upper - tc) - lower;
        dist = std::min(dist, across);
      }
      return dist;
    };
    double tc = 0.0;
    int flag = 0;
    // The walk is bounded by the tesselator's stack cap; this count guards a
    // walk over a range too wide for its resolution.
    for (int guard = 0; guard < 1000000 && walk.next(tc, flag); ++guard) {
      if (!haveFirst) {
        haveFirst = true;
        closed = cursor.point(tc).isEqualTo(curve.evalPoint(upper), gTol);
      }
      if (havePrev) {
        // A flagged parameter is stepped 1e-10 into the interval from either side, so f is sampled
        // on this piece and not at the flagged parameter itself.
        const double a = prevFlag ? prevT + 1e-10 : prevT;
        const double b = flag ? tc - 1e-10 : tc;
        double f0 = 0.0, f1 = 0.0;
        outOfParallel(P, N, cursor, a, Q, T, D, f0);
        outOfParallel(P, N, cursor, b, Q, T, D, f1);
        bool cand = false, exact = false;
        double c = 0.0;
        // A vanishing derivative makes f zero whatever the direction to P, so such a zero is no
        // candidate.
        if (f0 == 0.0 && !derivZero(a)) {
          c = a, cand = exact = true;
        } else if (f1 == 0.0 && !derivZero(b)) {
          c = b, cand = exact = true;
        } else if ((f0 < 0.0 && f1 > 0.0) || (f0 > 0.0 && f1 < 0.0)) {
          // Root of the chord through both samples: a = 2, b = 3, f0 = -1 and f1 = 3 give (6 + 3)
          // / 4 = 2.25.
          c = (f1 * a - f0 * b) / (f1 - f0);
          cand = true;
        }
        if (cand) {
          const double dist = distanceOf(c);
          if (dist < bestDist) {
            bestDist = dist;
            found = true;
            win = c;
            if (exact) {
              // An empty bracket marks an exact hit, which skips the refinement and goes straight
              // to the final check.
              brLo = brHi = c;
            } else {
              brLo = a;
              brHi = b;
              brVal = f0;
            }
          }
        }
      }
      havePrev = true;
      prevT = tc;
      prevFlag = flag;
    }

    // Uses the Q of the latest outOfParallel call, so that call must have been made at the same
    // parameter.
    auto finish = [&](double at) {
      // The segment from P to the tangency point.
      t = at;
      m_base = P;
      m_direction = Q - P;
      success = true;
    };
    if (found && brLo != brHi) {
      t = win;
      for (int it = 0; it < kMaxTangentIterations; ++it) {
        outOfParallel(P, N, cursor, t, Q, T, D, f);
        m_base = Q;
        m_direction = D;
        const ZyGeVector3d A = cursor.deriv(2);
        if (D.length() < pointTol) {
          m_direction = ZyGeVector3d(0.0, 0.0, 0.0);
          finish(t);
          break;
        }
        // D = x0·T + x1·A: x1/x0 is the Newton step of f, whose derivative
        // is (A x D)·N.
        NmMatrix M(2);
        NmVector x(2);
        M(0, 0) = T.dotProduct(T);
        M(0, 1) = M(1, 0) = T.dotProduct(A);
        M(1, 1) = A.dotProduct(A);
        x[0] = D.dotProduct(T);
        x[1] = D.dotProduct(A);
        M.force(x, 1e-12);
        // x0 is proportional to the slope of f; at zero, or NaN, there is no usable step and the
        // search ends without success.
        if (!(std::fabs(x[0]) >= 1e-12)) break;
        if (D.isParallelTo(T, gTol)) {
          finish(t);
          break;
        }
        // Keeps the root between brLo and brHi: brVal holds the sign at brLo, and a sample of the
        // same sign replaces that end.
        if ((f < 0.0 && brVal < 0.0) || (f >= 0.0 && brVal > 0.0)) {
          brLo = t;
          brVal = f;
        } else {
          brHi = t;
        }
        // The plus sign is right because f/f' = -x1/x0. With T = (1,0), A = (0,2) and D = (4,1),
        // x0 = 4 and x1 = 0.5, so t grows by 0.125.
        double tn = t + x[1] / x[0];
        const double lo = std::min(brLo, brHi), hi = std::max(brLo, brHi);
        // A step that leaves the bracket, or is NaN, is replaced by bisection.
        if (!(tn >= lo && tn <= hi)) tn = 0.5 * (brLo + brHi);
        t = tn;
      }
    } else {
      // Reached with an exact hit, or with no candidate at all; then the caller's t is tested as
      // it stands.
      const double at = found ? win : t;
      outOfParallel(P, N, cursor, at, Q, T, D, f);
      if (D.length() < pointTol) {
        finish(at);
      } else if (!T.isZeroLength(gTol) && D.isParallelTo(T, gTol)) {
        finish(at);
      }
    }
    notifyModified();
  } catch (...) {
    success = false;
  }
  return *this;
}

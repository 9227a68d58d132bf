// Composite smoothing: circular-arc pieces that meet their neighbours
// almost (but not exactly) tangentially are re-fitted to be tangent.
#include <cmath>

#include "zyge_imp_composite.h"
#include "zyge_imp_curve_curve_int.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"

namespace {

// Replaces circular arcs in a planar chain of curves by refitted copies when a joint is minutely
// off tangent. The smoothing method measures both joints of an arc against the neighbouring lines
// or arcs, then builds a fillet when both ends must be tangent, or a circle through two points
// when one must. Replacements go into a working list of piece pointers, so a later arc is measured
// against neighbours already refitted. The list goes back to the composite after the walk, before
// unused copies are released.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// Joints turning less than this are taken for lost tangency, larger ones
// for real corners.
constexpr double kKinkAngle = 1e-6;

bool isCircularArc(const ZyGeImpCurve3d* c, const ZyGeTol& tol) {
  return c != nullptr && c->isKindOf(ZyGe::kEllipArc3d, false) &&
         static_cast<const ZyGeImpEllipArc3d*>(c)->isCircular(tol);
}

bool qualifiesAsNeighbour(const ZyGeImpCurve3d* c, const ZyGeTol& tol) {
  return c == nullptr || c->isKindOf(ZyGe::kLinearEnt3d, false) || isCircularArc(c, tol);
}

// Brings the angle into the range -pi to pi. If angleTo reports a tiny clockwise turn as
// 6.2831852, the subtraction gives about -1e-7, which the kKinkAngle test can recognise as small.
double signedAngle(const ZyGeVector3d& from, const ZyGeVector3d& to, const ZyGeVector3d& N) {
  double a = from.angleTo(to, N);
  if (a > kPi) a -= kTwoPi;
  if (a < -kPi) a += kTwoPi;
  return a;
}

void bounds(const ZyGeImpCurve3d& c, double& a, double& b) {
  ZyGeImpInterval iv;
  c.getInterval(iv, false, false);
  a = iv.lowerBound();
  b = iv.upperBound();
}

void setBounds(ZyGeImpCurve3d& c, double a, double b) {
  ZyGeImpInterval iv;
  c.getInterval(iv, false, false);
  iv.set(a, b);
  c.setInterval(iv, true);
}

// The point of an offset that collapsed to one, or false.
bool asPoint(const ZyGeImpEntity3d* e, ZyGePoint3d& p) {
  if (e == nullptr || !e->isKindOf(ZyGe::kPosition3d, false)) return false;
  p = static_cast<const ZyGeImpPointEnt3d*>(e)->point();
  return true;
}

// The fillet of the arc's own radius between prev and next (both joints to
// become tangent). Sets the copy's centre (and maybe radius) and A, B;
// false to give up.
bool filletBetween(ZyGeImpEllipArc3d& copy, ZyGeImpCurve3d& prev, ZyGeImpCurve3d& next,
                   const ZyGePoint3d& Qe, const ZyGeVector3d& Tq, const ZyGePoint3d& Rs,
                   const ZyGeVector3d& Tr, double rho, const ZyGeTol& tol, ZyGePoint3d& A,
                   ZyGePoint3d& B) {
  const ZyGePoint3d c = copy.center();
  const double r = copy.majorRadius();
  double a1 = 0.0, b1 = 0.0, a2 = 0.0, b2 = 0.0;
  bounds(prev, a1, b1);
  bounds(next, a2, b2);
  // The wanted centre lies at distance r from both neighbours, so it is sought where their offsets
  // by r meet. Each normal is the tangent crossed with the direction to the old centre: it flips
  // when the neighbour runs the other way, so the side chosen does not depend on that direction.
  ZyGeImpEntity3d* off1 = prev.exactOffset(r, Tq.crossProduct(c - Qe), nullptr, nullptr,
                                           ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  ZyGeImpEntity3d* off2 = next.exactOffset(r, Tr.crossProduct(c - Rs), nullptr, nullptr,
                                           ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
  ZyGePoint3d p1, p2;
  const bool point1 = asPoint(off1, p1);
  const bool point2 = asPoint(off2, p2);
  bool ok = false;
  const auto* c1 = dynamic_cast<const ZyGeImpCurve3d*>(off1);
  const auto* c2 = dynamic_cast<const ZyGeImpCurve3d*>(off2);
  // Both neighbours collapsed, as an arc of radius r does when offset onto its own centre. The
  // midpoint becomes the new centre, so (0,0) and (0,0.002) give (0,0.001); the radius is measured
  // anew from Qe and may differ from r.
  if (point1 && point2) {
    const ZyGePoint3d centre = p1 + 0.5 * (p2 - p1);
    copy.setCenter(centre);
    const double rr = (Qe - centre).length();
    copy.setRadii(rr, rr);
    A = Qe;
    B = Rs;
    ok = true;
  } else if ((point1 && c2 != nullptr) || (point2 && c1 != nullptr)) {
    const ZyGePoint3d p = point1 ? p1 : p2;
    const ZyGePoint3d q = point1 ? c2->closestPointTo(p, tol) : c1->closestPointTo(p, tol);
    const ZyGePoint3d centre = q + 0.5 * (p - q);
    copy.setCenter(centre);
    const double rr = (Qe - centre).length();
    copy.setRadii(rr, rr);
    A = Qe;
    B = Rs;
    ok = true;
  } else if (c1 != nullptr && c2 != nullptr) {
    auto* o1 = const_cast<ZyGeImpCurve3d*>(c1);
    auto* o2 = const_cast<ZyGeImpCurve3d*>(c2);
    // The offsets are opened to their full extent because the tangent point may lie beyond a
    // neighbour's present end.
    for (ZyGeImpCurve3d* o : {o1, o2}) {
      if (o->isKindOf(ZyGe::kEllipArc3d, false)) {
        o->setInterval();
      } else {
        o->setInterval(ZyGeImpInterval(1e-12), true);
      }
    }
    ZyGeImpCurveCurveInt3d cci(*o1, *o2, ZyGeVector3d::kIdentity, tol);
    const int n = cci.numberOfIntPnts();
    if (n > 0) {
      int pick = 0;
      // A line and a circle, or two circles, can cross twice; of the first two crossings the one
      // nearer the old centre keeps the arc close to where it was.
      if (n >= 2 && (cci.intPnt(1) - c).length() < (cci.intPnt(0) - c).length()) pick = 1;
      double q1 = 0.0, q2 = 0.0;
      cci.getIntParams(pick, q1, q2);
      copy.setCenter(cci.intPnt(pick));
      // The offsets keep their bases' parameters.
      if (q1 > a1 && q2 < b2) {
        A = prev.evalPoint(q1);
        B = next.evalPoint(q2);
        // The test above guards the far ends: q1 must pass prev's start and q2 must precede next's
        // end, or nothing would be left of them. q1 may exceed b1, and prev is then lengthened.
        setBounds(prev, a1, q1);
        setBounds(next, q2, b2);
        ok = true;
      }
    } else {
      if (prev.isKindOf(ZyGe::kLinearEnt3d, false) && next.isKindOf(ZyGe::kLinearEnt3d, false)) {
        A = Qe;
        B = next.closestPointTo(Qe, tol);
      } else {
        A = prev.closestPointTo(next, B, tol);
      }
      const ZyGePoint3d centre = A + 0.5 * (B - A);
      const double rr = (B - A).length() / 2.0;
      const double pa = prev.paramOf(A, ZyGeContext::gTol);
      const double pb = next.paramOf(B, ZyGeContext::gTol);
      if (std::fabs(rr - rho) < tol.pointTol && pa > a1 && pb < b2) {
        copy.setCenter(centre);
        copy.setRadii(rr, rr);
        setBounds(prev, a1, pa);
        setBounds(next, pb, b2);
        ok = true;
      }
    }
  }
  delete off1;
  delete off2;
  return ok;
}

}  // namespace

// Without apply, the result tells whether some joint needs work; with apply, whether the piece
// list was changed. A chain of fewer than two pieces, or one that is not planar, gives false.
bool ZyGeImpCompositeCurve3d::smooth(double radius, const ZyGeTol& tol, bool apply) {
  const bool closed = isClosed(tol);
  const int n = numCurves();
  ZyGeImpPlanarEnt plane;
  if (n < 2 || !isPlanar(plane, tol)) return false;
  const ZyGeVector3d N = plane.normal().normal(ZyGeContext::gTol);
  ZyArray<void*> W;
  getCurveList(W);
  ZyArray<void*> created;
  if (apply) {
    for (int i = 0; i < n; ++i) {
      adjustSeam(static_cast<ZyGeImpCurve3d*>(W[i]), kSeamOppositeMiddle, tol);
    }
  }
  const double rho = std::fabs(radius) >= 1.0 ? radius : 1.0;
  const double R = std::fabs(rho);
  const auto at = [&](int i) { return static_cast<ZyGeImpCurve3d*>(W[i]); };

  for (int i = 0; i < n; ++i) {
    ZyGeImpCurve3d* prev = i > 0 ? at(i - 1) : (closed ? at(n - 1) : nullptr);
    ZyGeImpCurve3d* next = i + 1 < n ? at(i + 1) : (closed ? at(0) : nullptr);
    ZyGeImpCurve3d* cur = at(i);
    if (!isCircularArc(cur, tol) || !qualifiesAsNeighbour(prev, tol) ||
        !qualifiesAsNeighbour(next, tol)) {
      continue;
    }
    auto* arc = static_cast<ZyGeImpEllipArc3d*>(cur);
    double a0 = 0.0, b0 = 0.0;
    bounds(*arc, a0, b0);
    ZyArray<ZyGeVector3d> ds, de;
    const ZyGePoint3d Ps = arc->evalPoint(a0, 1, ds);
    const ZyGePoint3d Pe = arc->evalPoint(b0, 1, de);
    const ZyGeVector3d Ts = ds[0], Te = de[0];
    const double vt2 = tol.vectorTol * tol.vectorTol;
    if (Ts.lengthSqrd() < vt2 || Te.lengthSqrd() < vt2) continue;

    // With no neighbour both flags stay false and the arc's own end stands in for the joint, so a
    // refit still passes through that free end.
    bool startTangent = false, startKinked = false;
    ZyGePoint3d Qe = Ps;
    ZyGeVector3d Tq = Ts;
    if (prev != nullptr) {
      double a1 = 0.0, b1 = 0.0;
      bounds(*prev, a1, b1);
      ZyArray<ZyGeVector3d> dq;
      Qe = prev->evalPoint(b1, 1, dq);
      Tq = dq[0];
      const ZyGeVector3d k1 = N.crossProduct(Tq).normal(ZyGeContext::gTol);
      const ZyGeVector3d k2 = N.crossProduct(Ts).normal(ZyGeContext::gTol);
      const double alpha = signedAngle(k1, k2, N);
      // Tangency is judged by the gap the turn opens at distance R, about R times the angle. A
      // turn of 5e-7 opens 5e-4 at R = 1000 but 5e-7 at R = 1, so with a tolerance of 1e-6 the
      // first is kinked and the second tangent.
      startTangent = (Ps + k1 * R).isEqualTo(Ps + k2 * R, tol);
      startKinked = std::fabs(alpha) < kKinkAngle && !startTangent;
    }
    bool endTangent = false, endKinked = false;
    ZyGePoint3d Rs = Pe;
    ZyGeVector3d Tr = Te;
    if (next != nullptr) {
      double a2 = 0.0, b2 = 0.0;
      bounds(*next, a2, b2);
      ZyArray<ZyGeVector3d> dr;
      Rs = next->evalPoint(a2, 1, dr);
      Tr = dr[0];
      const ZyGeVector3d m1 = N.crossProduct(Tr).normal(ZyGeContext::gTol);
      const ZyGeVector3d m2 = N.crossProduct(Te).normal(ZyGeContext::gTol);
      const double beta = signedAngle(m1, m2, N);
      endTangent = (Pe + m1 * R).isEqualTo(Pe + m2 * R, tol);
      endKinked = std::fabs(beta) < kKinkAngle && !endTangent;
    }
    if (!startKinked && !endKinked) continue;
    if (!apply) return true;

    auto* copy = new ZyGeImpEllipArc3d(*arc);
    W[i] = copy;
    created.append(copy);
    const bool S = startKinked || startTangent;
    const bool E = endKinked || endTangent;
    bool ok = false;
    ZyGePoint3d A = Qe, B = Rs;
    if (S && E && prev != nullptr && next != nullptr) {
      ok = filletBetween(*copy, *prev, *next, Qe, Tq, Rs, Tr, rho, tol, A, B);
    } else if (S || E) {
      // The circle through Qe and Rs tangent to the neighbour at the tangent
      // end. d . u = |T x d|^2 |T|^2 vanishes when the other point lies on
      // that tangent line (or the points coincide): no circle then.
      const ZyGePoint3d from = S ? Qe : Rs;
      const ZyGePoint3d to = S ? Rs : Qe;
      const ZyGeVector3d T = S ? Tq : Tr;
      const ZyGeVector3d dv = to - from;
      const ZyGeVector3d u = T.crossProduct(dv).crossProduct(T);
      const double du = dv.dotProduct(u);
      const double scale = dv.lengthSqrd() * T.lengthSqrd();
      // du / scale is the squared sine of the angle between T and dv, so the limit refuses sines
      // below 1e-12 whatever the length of T.
      if (std::isfinite(du) && std::fabs(du) > 1e-24 * scale && scale > 0.0) {
        // With from = (0,0), T = (1,0) and to = (2,2), u is (0,2), du is 4 and the factor is 4 / 4
        // = 1, so the centre is (0,2) and the radius 2.
        const ZyGePoint3d centre = from + u * ((dv.dotProduct(dv) / 2.0) / du);
        const double rr = (centre - from).length();
        copy->setCenter(centre);
        copy->setRadii(rr, rr);
        A = Qe;
        B = Rs;
        ok = true;
      }
    }
    if (ok) {
      copy->setInterval(A, B, true, tol);
    } else {
      // The original arc goes back into the list; the rejected copy stays in created and is
      // released after the loop.
      W[i] = arc;
    }
  }

  bool same = W.length() == numCurves();
  for (int i = 0; same && i < W.length(); ++i) same = W[i] == curve(i);
  // This must precede the release below: the composite has to hold the accepted copies by then, or
  // they would count as unused.
  if (!same) set(W, false);
  for (int i = 0; i < created.length(); ++i) {
    static_cast<ZyGeImpEllipArc3d*>(created[i])->deleteIfNotUsed();
  }
  return !same;
}

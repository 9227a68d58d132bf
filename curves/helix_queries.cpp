// Helices: arc length in closed form, sampling by rotation, bound blocks,
// the closest point searched turn by turn, projection and offsets.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "curves/arc_turns.h"
#include "curves/helix_frame.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_helix.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_platform.h"

namespace {

using zyge_arc::kHalfPi;
using zyge_arc::kPi;
using zyge_arc::kTwoPi;
using zyge_helix::Frame;
using zyge_helix::readFrame;

// The most samples one sampling call hands out: 2^24 points (400 MB with
// both derivative arrays) is far beyond any drawing's need and keeps a
// hostile range or rate from exhausting memory.
constexpr double kMaxSamples = 16777216.0;
// The tolerance form never samples finer than this per turn (the arc's cap).
constexpr double kMaxRatePerTurn = 1500.0;
// Samples between exact re-evaluations of the rotated directions: the
// rotation's rounding grows by about one ulp per step, so a fresh start
// every 64 steps keeps the directions within ~1e-14 of the exact ones.
constexpr int kResyncSteps = 64;
// Up to this many turns the closest-point search visits the turns nearest
// first (a bound per turn is kept); longer helices are walked in order.
constexpr double kMaxSortedTurns = 1048576.0;

// asinh(x) / x, 1 at 0; std::asinh is accurate for small x, so only x = 0
// needs the limit.
double asinhOverX(double x) { return x == 0.0 ? 1.0 : std::asinh(x) / x; }

// The length of the curve whose speed is sqrt(r(t)^2 + c0) with r linear,
// r(t0) = r0, r(t1) = r1 (r0 != r1 or c0 > 0), i.e. (G(r1) - G(r0)) / k with
// G(r) = (r s + c0 asinh(r / sqrt c0)) / 2, s = sqrt(r^2 + c0).
//
// Taken directly, G(r1) - G(r0) cancels when the radii are nearly equal
// (and k then divides a difference of rounding errors). For radii of one
// sign both differences are rewritten without subtraction:
//   r1 s1 - r0 s0 = (r1 - r0) (s1 + r0 (r1 + r0) / (s1 + s0)),
//   asinh x1 - asinh x0 = asinh((r1^2 - r0^2) / (r1 s0 + r0 s1))
// (the subtraction formula of sinh), and the factor r1 - r0 = k (t1 - t0)
// cancels against k analytically. For radii of opposite signs the two G
// have opposite signs and the direct difference is stable.
double speedIntegral(double t0, double t1, double r0, double r1, double c0) {
  const double s0 = std::sqrt(r0 * r0 + c0);
  const double s1 = std::sqrt(r1 * r1 + c0);
  if (r0 * r1 > 0.0) {
    const double den = r1 * s0 + r0 * s1;  // same sign as the radii, never 0
    const double arg = (r1 - r0) * (r1 + r0) / den;
    const double bracket = s1 + r0 * (r1 + r0) / (s1 + s0) + c0 * (r1 + r0) / den * asinhOverX(arg);
    return 0.5 * (t1 - t0) * bracket;
  }
  const double k = (r1 - r0) / (t1 - t0);
  const double rc = std::sqrt(c0);
  const auto G = [&](double r, double s) { return 0.5 * (r * s + c0 * std::asinh(r / rc)); };
  return (G(r1, s1) - G(r0, s0)) / k;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pieces and the axis

ZyGeImpHelix ZyGeImpHelix::piece(double lower, double upper) const {
  ZyGeImpHelix h(*this);
  h.m_interval = ZyGeImpInterval(lower, upper, m_interval.tolerance());
  h.notifySetInterval();
  return h;
}

// ---------------------------------------------------------------------------
// Length

double ZyGeImpHelix::lengthIntegral(double t, double c, double b, double a, double /*unused*/,
                                    double w) {
  const double q = std::sqrt(a * t * t + b * t + c);
  const double sa = std::sqrt(a);
  return (2.0 * a * t + b) * q / (4.0 * a) +
         0.5 * std::log(2.0 * sa * q + 2.0 * a * t + b) / (sa * w);
}

double ZyGeImpHelix::length(double from, double to, double /*tol*/) const {
  if (!std::isfinite(from) || !std::isfinite(to)) return std::nan("");
  const ZyGeTol& gTol = ZyGeContext::gTol;
  const ZyGeImpHelix h = piece(from, to);
  ZyGeImpEntity3d* entity = nullptr;
  if (h.isDegenerate(entity, gTol)) {
    double d = 0.0;
    if (entity != nullptr && entity->isKindOf(ZyGe::kLinearEnt3d, false)) {
      const auto* seg = static_cast<const ZyGeImpLinearEnt3d*>(entity);
      d = seg->startPoint().distanceTo(seg->endPoint());
    }
    delete entity;
    return d;
  }
  const Frame f = readFrame(m_frame);
  const double T = period();
  const double w = m_height / T;
  if ((f.o + f.x * m_startRadius).isEqualTo(f.o + f.x * m_endRadius, gTol))
    return (to - from) * std::sqrt(m_startRadius * m_startRadius + w * w);
  const double k = (m_endRadius - m_startRadius) / T;
  // |P'(t)|^2 = r(t)^2 + k^2 + w^2: the radial, tangential and axial parts
  // are orthogonal.
  return speedIntegral(from, to, m_startRadius + k * from, m_startRadius + k * to, k * k + w * w);
}

// ---------------------------------------------------------------------------
// Sampling

void ZyGeImpHelix::getSamplePoints(double rate, double from, double to,
                                   ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                                   ZyArray<ZyGeVector3d>* d1, ZyArray<ZyGeVector3d>* d2) const {
  points.setLogicalLength(0);
  params.setLogicalLength(0);
  if (d1 != nullptr) d1->setLogicalLength(0);
  if (d2 != nullptr) d2->setLogicalLength(0);
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  {
    const ZyGeImpHelix h = piece(from, to);
    ZyGe::EntityId kind = ZyGe::kHelix;
    if (h.isDegenerate(kind, ZyGeContext::gTol) && kind == ZyGe::kPosition3d) {
      points.append(evalPoint(from));
      params.append(from);
      if (d1 != nullptr) d1->append(ZyGeVector3d(0.0, 0.0, 0.0));
      if (d2 != nullptr) d2->append(ZyGeVector3d(0.0, 0.0, 0.0));
      return;
    }
  }
  if (!(rate > 0.0) || !std::isfinite(rate)) return;
  // Counted in floating point first: a huge range or rate (or a reversed
  // one) must not reach the arrays.
  const double h = kTwoPi / rate;
  double count = std::floor((to - from) * rate / kTwoPi);
  if (!(count >= 0.0) || count > kMaxSamples) return;
  if (std::fabs(from + count * h - to) > 1e-7) count += 1.0;
  if (count < 1.0) count = 1.0;
  if (count + 1.0 > kMaxSamples) return;
  const int n = static_cast<int>(count);

  points.setLogicalLength(n + 1);
  params.setLogicalLength(n + 1);
  if (d1 != nullptr) d1->setLogicalLength(n + 1);
  if (d2 != nullptr) d2->setLogicalLength(n + 1);

  const Frame f = readFrame(m_frame);
  const double T = period();
  const double k = (m_endRadius - m_startRadius) / T;
  const ZyGeVector3d w = f.z * (m_height / T);
  double ch = 1.0, sh = 0.0;
  zySinCos(h, &sh, &ch);
  ZyGeVector3d u, v;
  const auto exactDirections = [&](double t) {
    double s = 0.0, c = 1.0;
    zySinCos(t, &s, &c);
    u = f.x * c + f.y * s;
    v = f.y * c - f.x * s;
  };
  const auto store = [&](int i, double t) {
    // Radius and rise from the parameter itself: no accumulated steps.
    const double r = m_startRadius + k * t;
    points[i] = f.o + u * r + w * t;
    params[i] = t;
    if (d1 != nullptr) (*d1)[i] = v * r + u * k + w;
    if (d2 != nullptr) (*d2)[i] = v * (2.0 * k) - u * r;
  };
  exactDirections(from);
  store(0, from);
  for (int i = 1; i < n; ++i) {
    const double t = from + i * h;
    if (i % kResyncSteps == 0) {
      exactDirections(t);
    } else {
      const ZyGeVector3d nu = u * ch + v * sh;
      v = v * ch - u * sh;
      u = nu;
    }
    store(i, t);
  }
  // The last step ends exactly at `to`.
  const double last = n > 1 ? from + (n - 1) * h : from;
  double cl = 1.0, sl = 0.0;
  zySinCos(to - last, &sl, &cl);
  const ZyGeVector3d nu = u * cl + v * sl;
  v = v * cl - u * sl;
  u = nu;
  store(n, to);
}

void ZyGeImpHelix::getSamplePoints(double from, double to, double approxEps,
                                   ZyGeImpPointOnCurve3d& /*cursor*/, ZyArray<ZyGePoint3d>& points,
                                   ZyArray<double>& params, ZyArray<ZyGeVector3d>* d1,
                                   ZyArray<ZyGeVector3d>* d2) const {
  if (!(approxEps >= 0.0) || !std::isfinite(approxEps)) {
    points.setLogicalLength(0);
    params.setLogicalLength(0);
    if (d1 != nullptr) d1->setLogicalLength(0);
    if (d2 != nullptr) d2->setLogicalLength(0);
    return;
  }
  double rate = 64.0;
  if (approxEps >= 1e-10) {
    const double R = std::max(std::fabs(m_startRadius), std::fabs(m_endRadius));
    rate = 8.0;
    if (R >= approxEps) {
      // Half angle of a chord whose sagitta on the circle of radius R is
      // approxEps; a vanishing angle (eps far below R's ulp) runs into the
      // cap instead of an infinite rate.
      const double theta = std::acos(std::min(1.0, std::max(-1.0, (R - approxEps) / R)));
      rate = std::ceil(kPi / theta);
      if (!(rate <= kMaxRatePerTurn)) rate = kMaxRatePerTurn;
      if (rate < 8.0) rate = 8.0;
    }
  }
  getSamplePoints(rate, from, to, points, params, d1, d2);
}

void ZyGeImpHelix::getSamplePoints(int n, ZyArray<ZyGePoint3d>& points) const {
  points.setLogicalLength(0);
  ZyGeImpEntity3d* entity = nullptr;
  if (isDegenerate(entity, ZyGeContext::gTol) && entity != nullptr &&
      entity->isKindOf(ZyGe::kPosition3d, false)) {
    points.append(static_cast<const ZyGeImpPosition3d*>(entity)->point());
    delete entity;
    return;
  }
  delete entity;
  if (n < 2) return;
  const double lo = m_interval.lowerBound(), hi = m_interval.upperBound();
  if (!(hi > lo)) return;
  ZyArray<double> params;
  getSamplePoints((n - 1) * kTwoPi / (hi - lo), lo, hi, points, params, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Bound block

ZyGeImpBoundBlock3d ZyGeImpHelix::boundBlock(int dim, const ZyGeImpInterval& range,
                                             bool keepOriented) const {
  ZyGeImpBoundBlock3d block;
  const double lo = range.lowerBound(), hi = range.upperBound();
  const ZyGeImpHelix h = piece(lo, hi);
  ZyGeImpEntity3d* entity = nullptr;
  if (h.isDegenerate(entity, ZyGeContext::gTol)) {
    if (entity != nullptr && entity->isKindOf(ZyGe::kLinearEnt3d, false)) {
      block = static_cast<const ZyGeImpLinearEnt3d*>(entity)->boundBlock(dim, range, keepOriented);
    } else if (entity != nullptr) {
      const ZyGePoint3d p = static_cast<const ZyGeImpPosition3d*>(entity)->point();
      block.set(p, p);
    }
    delete entity;
  } else {
    const Frame f = readFrame(m_frame);
    const ZyGePoint3d a = evalPoint(lo), b = evalPoint(hi);
    const ZyGePoint3d fa = footOnAxis(a), fb = footOnAxis(b);
    // The radius law is linear, so |r| is largest at an end of the piece.
    const double R = std::max(a.distanceTo(fa), b.distanceTo(fb));
    block.set(fa - (f.x + f.y) * R, f.x * (2.0 * R), f.y * (2.0 * R), f.z * fb.distanceTo(fa));
    if (!keepOriented) {
      ZyGePoint3d mn, mx;
      block.getMinMaxPoints(mn, mx);
      block.set(mn, mx);
    }
  }
  block.swell(1e-8);
  return block;
}

// ---------------------------------------------------------------------------
// Closest point

void ZyGeImpHelix::getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                                     const ZyGeTol& tol) const {
  cursor.setCurve(*this, true);
  ZyGeImpInterval interval;
  ZyGePoint3d s, e;
  getInterval(interval, s, e);
  const double lo = interval.lowerBound(), hi = interval.upperBound();
  const ZyGeTol& gTol = ZyGeContext::gTol;
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) ||
      !std::isfinite(lo) || !std::isfinite(hi) || !(hi >= lo)) {
    cursor.setParameter(lo);
    return;
  }
  ZyGeImpEntity3d* entity = nullptr;
  if (isDegenerate(entity, gTol)) {
    double best = lo;
    if (entity != nullptr && entity->isKindOf(ZyGe::kLinearEnt3d, false) && m_height > 0.0) {
      const ZyGeImpLinearEnt3d seg(s, e, true, true);
      const ZyGePoint3d q = seg.closestPointTo(point, gTol);
      best = lo + q.distanceTo(s) * period() / m_height;
    }
    delete entity;
    cursor.setParameter(best);
    return;
  }

  // Bounds for skipping whole turns: the piece [t0, t1] lies in the solid
  // cylinder of radius max |r| at its ends between the axial heights of its
  // ends, so a turn whose cylinder is no nearer than the best point found
  // cannot hold a strictly nearer one. Valid only for an orthonormal frame
  // (the axes setters store vectors as given).
  const Frame f = readFrame(m_frame);
  const double T = period();
  const double k = (m_endRadius - m_startRadius) / T;
  const double rise = m_height / T;
  const bool orthonormal =
      std::fabs(f.x.length() - 1.0) < 1e-12 && std::fabs(f.y.length() - 1.0) < 1e-12 &&
      std::fabs(f.z.length() - 1.0) < 1e-12 && std::fabs(f.x.dotProduct(f.y)) < 1e-12 &&
      std::fabs(f.x.dotProduct(f.z)) < 1e-12 && std::fabs(f.y.dotProduct(f.z)) < 1e-12;
  const ZyGeVector3d d = point - f.o;
  const double axial = d.dotProduct(f.z);
  const double radial = (d - f.z * axial).length();
  const auto lowerBound = [&](double t0, double t1) {
    const double R = std::max(std::fabs(m_startRadius + k * t0), std::fabs(m_startRadius + k * t1));
    const double z0 = std::min(rise * t0, rise * t1), z1 = std::max(rise * t0, rise * t1);
    const double dr = std::max(0.0, radial - R);
    const double dz = std::max(0.0, std::max(z0 - axial, axial - z1));
    return std::sqrt(dr * dr + dz * dz);
  };

  ZyGeImpHelix work(*this);
  ZyGeImpPointOnCurve3d local(work, false);
  double bestParam = lo;
  double bestDist = 0.0;
  bool haveBest = false;
  const auto search = [&](double t0, double t1) {
    work.setInterval(ZyGeImpInterval(t0, t1, m_interval.tolerance()), true);
    work.ZyGeImpCurve3d::getClosestPointTo(point, local, tol);
    const double dist = local.point().distanceTo(point);
    if (!haveBest || dist < bestDist) {
      bestDist = dist;
      bestParam = local.parameter();
      haveBest = true;
    }
  };
  // The pieces: one turn each from lo; a remainder under a quarter turn
  // joins the last.
  struct Piece {
    double bound, t0, t1;
  };
  std::vector<Piece> pieces;
  const double turns = std::ceil((hi - lo) / kTwoPi) + 1.0;
  const bool sorted = orthonormal && turns <= kMaxSortedTurns;
  if (sorted) pieces.reserve(static_cast<std::size_t>(turns));
  double t = lo;
  for (double i = 0.0; i < turns; i += 1.0) {
    const bool lastPiece = t + kTwoPi > hi || hi - (t + kTwoPi) < kHalfPi;
    const double end = lastPiece ? hi : t + kTwoPi;
    if (sorted)
      pieces.push_back({lowerBound(t, end), t, end});
    else if (!haveBest || !orthonormal || lowerBound(t, end) < bestDist)
      search(t, end);
    if (lastPiece) break;
    t = end;
  }
  if (sorted) {
    // Nearest cylinder first: the first search usually finds the answer,
    // and every later piece whose bound is no nearer is skipped (so the
    // cost does not grow with turns that cannot hold it). Ties keep the
    // lower parameter.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.bound < b.bound; });
    for (const Piece& pc : pieces) {
      if (haveBest && !(pc.bound < bestDist)) break;
      search(pc.t0, pc.t1);
    }
  }
  cursor.setParameter(bestParam);
}

// ---------------------------------------------------------------------------
// Projection

ZyGeImpEntity3d* ZyGeImpHelix::project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                                       const ZyGeTol& tol) const {
  const ZyGeVector3d n = plane.normal();
  const ZyGePoint3d origin = plane.pointOnPlane();
  // Along a direction parallel to the plane (or none) the image is taken
  // along the normal.
  ZyGeVector3d dir = direction;
  if (dir.isZeroLength(tol) || std::fabs(dir.normal(tol).dotProduct(n)) <= tol.vectorTol) dir = n;
  const auto projectPoint = [&](const ZyGePoint3d& p) {
    return p + dir * ((origin - p).dotProduct(n) / dir.dotProduct(n));
  };
  ZyGeImpEntity3d* entity = nullptr;
  if (isDegenerate(entity, tol)) {
    ZyGeImpEntity3d* result = nullptr;
    if (entity != nullptr && entity->isKindOf(ZyGe::kCurve3d, true)) {
      result = static_cast<const ZyGeImpCurve3d*>(entity)->project(plane, direction, tol);
    } else if (entity != nullptr && entity->isKindOf(ZyGe::kPosition3d, false)) {
      result = new ZyGeImpPosition3d(
          projectPoint(static_cast<const ZyGeImpPosition3d*>(entity)->point()));
    }
    delete entity;
    return result;
  }
  const Frame f = readFrame(m_frame);
  if (dir.isParallelTo(n, tol) && f.z.isParallelTo(n, tol)) {
    const ZyGePoint3d centre = f.o - n * (f.o - origin).dotProduct(n);
    const double lo = m_interval.lowerBound(), hi = m_interval.upperBound();
    if (!(f.o + f.x * m_startRadius).isEqualTo(f.o + f.x * m_endRadius, ZyGeContext::gTol)) {
      ZyGeImpHelix* spiral = copy();
      spiral->setAxisPoint(centre);
      spiral->m_height = 0.0;
      return spiral;
    }
    return new ZyGeImpEllipArc3d(centre, f.x, f.y, m_startRadius, m_startRadius, lo,
                                 hi - lo > kTwoPi ? lo + kTwoPi : hi);
  }
  // Oblique: the exact projection of a NURBS approximation. The projector
  // along dir onto the plane stretches an error by up to 1 / cos of the
  // angle between dir and the normal, so the approximation is taken within
  // pointTol times that cosine and the image stays within pointTol. An
  // approximation without a span (the conversion could not follow the
  // helix) has no projection.
  const double cosine = std::fabs(dir.normal(tol).dotProduct(n.normal(tol)));
  const ZyGeImpNurbCurve3d approx(*this, tol.pointTol * std::min(1.0, cosine));
  if (approx.numControlPoints() < 2) return ZyGeImpCurve3d::project(plane, dir, tol);
  ZyGeImpEntity3d* result = approx.project(plane, dir, tol);
  return result != nullptr ? result : ZyGeImpCurve3d::project(plane, dir, tol);
}

// ---------------------------------------------------------------------------
// Offsets

ZyGeImpEntity3d* ZyGeImpHelix::exactOffset(double distance, const ZyGeVector3d& normal,
                                           ZyArray<double>* lowers, ZyArray<double>* uppers,
                                           ZyGe::OffsetCrvExtType extType,
                                           const ZyGeTol& tol) const {
  const bool bothArrays = lowers != nullptr && uppers != nullptr;
  if (bothArrays) {
    lowers->setLogicalLength(0);
    uppers->setLogicalLength(0);
  }
  ZyGe::EntityId kind = ZyGe::kHelix;
  if (isDegenerate(kind, tol)) return nullptr;
  ZyGeImpPlanarEnt plane;
  if (!isPlanar(plane, tol))
    return ZyGeImpCurve3d::exactOffset(distance, normal, lowers, uppers, extType, tol);
  if (!std::isfinite(distance)) return nullptr;
  const Frame f = readFrame(m_frame);
  const double s = normal.dotProduct(f.z) < 0.0 ? -distance : distance;
  const double delta = m_frame.det() > 0.0 ? s : -s;
  // Both radii move by the distance: exact for a circle, the radius-law
  // approximation otherwise.
  std::unique_ptr<ZyGeImpHelix> h(copy());
  h->m_startRadius -= delta;
  h->m_endRadius -= delta;
  ZyGe::EntityId hKind = ZyGe::kHelix;
  if (h->isDegenerate(hKind, tol) && hKind == ZyGe::kPosition3d) return new ZyGeImpPosition3d(f.o);
  if (bothArrays) {
    const double lo = h->m_interval.lowerBound(), hi = h->m_interval.upperBound();
    const ZyGePoint3d a = h->evalPoint(lo), b = h->evalPoint(hi);
    const double r0 = h->m_startRadius, r1 = h->m_endRadius;
    const ZyGePoint3d ps = f.o + f.x * r0, pe = f.o + f.x * r1;
    const auto record = [&](double x, double y) {
      lowers->append(x);
      uppers->append(y);
    };
    if (ps.isEqualTo(pe, tol)) {
      if (r0 < 0.0) record(lo, hi);
    } else if (a.isEqualTo(f.o, tol)) {
      if (r1 < 0.0) record(lo, hi);
    } else if (b.isEqualTo(f.o, tol)) {
      if (r0 < 0.0) record(lo, hi);
    } else {
      const double T = h->period();
      const double k = (r1 - r0) / T;
      const double t0 = -r0 * T / (r1 - r0);
      const double rLo = r0 + k * lo, rHi = r0 + k * hi;
      if (lo < t0 && t0 < hi) {
        if (rLo < 0.0)
          record(lo, t0);
        else if (rHi < 0.0)
          record(t0, hi);
      } else if (rLo < 0.0) {
        record(lo, hi);
      }
    }
  }
  return h.release();
}

void ZyGeImpHelix::getTrimmedOffset(double distance, const ZyGeVector3d& normal,
                                    ZyArray<void*>& curves, ZyGe::OffsetCrvExtType extType,
                                    const ZyGeTol& tol) const {
  curves.setLogicalLength(0);
  ZyArray<double> starts, ends;
  ZyGeImpEntity3d* result = exactOffset(distance, normal, &starts, &ends, extType, tol);
  if (result == nullptr) return;
  if (!result->isKindOf(ZyGe::kCurve3d, false)) {
    delete result;
    return;
  }
  if (result->isKindOf(ZyGe::kHelix, false) && starts.length() > 0) {
    auto* h = static_cast<ZyGeImpHelix*>(result);
    // The negative range lies within the offset's own interval, which is
    // this helix's: its ends, not 0 and T, decide what is cut.
    const double lo = h->m_interval.lowerBound(), hi = h->m_interval.upperBound();
    const double a = starts[0], b = ends[0];
    const ZyGePoint3d S = h->evalPoint(lo), E = h->evalPoint(hi);
    const bool atStart = h->evalPoint(a).isEqualTo(S, tol) && std::fabs(a - lo) < kPi;
    const bool atEnd = h->evalPoint(b).isEqualTo(E, tol) && std::fabs(hi - b) < kPi;
    if (atStart && atEnd) {
      delete h;
      return;
    }
    if (atStart) {
      h->setInterval(ZyGeImpInterval(b, hi, h->m_interval.tolerance()), false);
      h->normalize();
      h->m_startRadius = 0.0;
    } else {
      h->setInterval(ZyGeImpInterval(lo, a, h->m_interval.tolerance()), false);
      h->normalize();
      h->m_endRadius = 0.0;
    }
    h->m_height = 0.0;
  }
  curves.append(result);
}

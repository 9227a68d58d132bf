// The curve base's self-intersection: the engine's self-intersection points
// (of the curve or of an offset of it), and the planar test of whether a
// curve crosses itself, on a simplified polyline of samples with exact
// intersections between its pieces.
#include <cmath>
#include <mutex>
#include <utility>

#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kCosOneDegree = 0.9998476951563913;
// The planar test recurses through a projection or a re-oriented copy,
// each of which lands in the XY plane: two levels suffice, more is a fault.
constexpr int kMaxPlanarDepth = 3;

struct P2 {
  double x, y;
};

P2 sub(const P2& a, const P2& b) { return {a.x - b.x, a.y - b.y}; }
double len(const P2& v) { return std::hypot(v.x, v.y); }
P2 unit(const P2& v) {
  const double l = len(v);
  return l > 0.0 ? P2{v.x / l, v.y / l} : v;
}
double dot(const P2& a, const P2& b) { return a.x * b.x + a.y * b.y; }
double cross(const P2& a, const P2& b) { return a.x * b.y - a.y * b.x; }

// Two values equal or relatively close.
bool sameValue(double a, double b) {
  if (a == b) return true;
  const double m = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) < std::fmax(ZyGeContext::gTol.pointTol * m, 1e-12);
}

// Distance of p from the line through a and b (the length of a - b when
// they coincide).
double lineDistance(const P2& p, const P2& a, const P2& b) {
  const P2 d = sub(b, a);
  const double l = len(d);
  if (!(l > 0.0)) return len(sub(p, a));
  return std::fabs(cross(d, sub(p, a))) / l;
}

// Distance of p from the segment ab.
double segmentPointDistance(const P2& p, const P2& a, const P2& b) {
  const P2 d = sub(b, a);
  const double dd = dot(d, d);
  const double t = dd > 0.0 ? std::fmax(0.0, std::fmin(1.0, dot(sub(p, a), d) / dd)) : 0.0;
  return len(sub(p, P2{a.x + t * d.x, a.y + t * d.y}));
}

// Distance between the segments ab and cd (0 when they cross).
double segmentDistance(const P2& a, const P2& b, const P2& c, const P2& d) {
  const double s1 = cross(sub(b, a), sub(c, a)), s2 = cross(sub(b, a), sub(d, a));
  const double s3 = cross(sub(d, c), sub(a, c)), s4 = cross(sub(d, c), sub(b, c));
  if (((s1 < 0.0) != (s2 < 0.0)) && ((s3 < 0.0) != (s4 < 0.0))) return 0.0;
  return std::fmin(std::fmin(segmentPointDistance(a, c, d), segmentPointDistance(b, c, d)),
                   std::fmin(segmentPointDistance(c, a, b), segmentPointDistance(d, a, b)));
}

// Whether the two branches through a common point X (at parameters pa and
// pb) cross there: the branch through pa separates the two ends of the
// branch through pb. Judged on points a parameter step h before and after
// each, so it holds at polyline vertices where tangents are undefined.
bool branchesCross(const ZyGeImpCurve3d& c, double pa, double pb, double lo, double hi, bool closed,
                   double h) {
  const auto at = [&](double t) {
    if (closed) {
      const double span = hi - lo;
      if (t < lo) t += span;
      if (t > hi) t -= span;
    }
    if (t < lo) t = lo;
    if (t > hi) t = hi;
    const ZyGePoint3d p = c.evalPoint(t);
    return P2{p.x, p.y};
  };
  const ZyGePoint3d x3 = c.evalPoint(pa);
  const P2 X{x3.x, x3.y};
  const double aIn = std::atan2(sub(at(pa - h), X).y, sub(at(pa - h), X).x);
  const double aOut = std::atan2(sub(at(pa + h), X).y, sub(at(pa + h), X).x);
  const double bIn = std::atan2(sub(at(pb - h), X).y, sub(at(pb - h), X).x);
  const double bOut = std::atan2(sub(at(pb + h), X).y, sub(at(pb + h), X).x);
  // Angle of v measured counter-clockwise from the start angle, in [0, 2 pi).
  const auto from = [](double start, double v) {
    double d = v - start;
    while (d < 0.0) d += kTwoPi;
    while (d >= kTwoPi) d -= kTwoPi;
    return d;
  };
  const double sector = from(aIn, aOut);
  const double b1 = from(aIn, bIn);
  const double b2 = from(aIn, bOut);
  // Directions that coincide with the branch through pa give no side.
  const double eps = 1e-9;
  if (b1 < eps || b2 < eps || std::fabs(b1 - sector) < eps || std::fabs(b2 - sector) < eps ||
      sector < eps) {
    return false;
  }
  return (b1 < sector) != (b2 < sector);
}

bool planarSelfIntersecting(const ZyGeImpCurve3d& curve, const ZyGeTol& tol, int depth);

// Steps 3 to 9 for a curve lying in the XY plane.
constexpr int kMaxPairSearches = 128;
constexpr double kSinOneDegree = 0.0174524064372835;

bool xySelfIntersecting(const ZyGeImpCurve3d& curve, const ZyGeTol& tol) {
  ZyGeImpInterval iv;
  curve.getInterval(iv, false, false);
  if (!iv.isBounded()) return false;
  const double lo = iv.lowerBound();
  const double hi = iv.upperBound();
  ZyGePoint3d bmin, bmax;
  curve.boundBlock(2, true).getMinMaxPoints(bmin, bmax);
  const double eps = (bmax - bmin).length() / 10000.0;
  // A curve without extent has nothing to cross, and eps 0 gives no samples.
  if (!(eps > 0.0) || !std::isfinite(eps)) return false;
  ZyGeImpPointOnCurve3d cursor(curve, lo, false);
  ZyArray<ZyGePoint3d> samples;
  ZyArray<double> sampleParams;
  curve.getSamplePoints(lo, hi, eps, cursor, samples, sampleParams, nullptr, nullptr);
  const int n = samples.length() < sampleParams.length() ? samples.length() : sampleParams.length();
  if (n < 4) return false;

  // Simplify: straight runs and repeated points go.
  ZyArray<P2> pts;
  ZyArray<double> params;
  const auto p2 = [&](int i) { return P2{samples[i].x, samples[i].y}; };
  pts.append(p2(0));
  params.append(sampleParams[0]);
  P2 prev = unit(sub(p2(1), p2(0)));
  for (int i = 1; i + 1 < n; ++i) {
    const P2 A = p2(i - 1), B = p2(i), C = p2(i + 1);
    if (len(sub(B, A)) < tol.vectorTol) continue;
    const P2 u = unit(sub(B, A));
    const P2 w = len(sub(C, B)) <= tol.vectorTol ? u : unit(sub(C, B));
    const double c = dot(u, w);
    if (dot(prev, u) > kCosOneDegree && c > kCosOneDegree && dot(prev, w) > kCosOneDegree) continue;
    const double t = std::fmax(std::fmax(std::fabs(c), 1.0) * ZyGeContext::gTol.pointTol, 1e-12);
    if (std::fabs(c - 1.0) <= t || std::fabs(c + 1.0) <= t) continue;
    pts.append(B);
    params.append(sampleParams[i]);
    prev = u;
  }
  pts.append(p2(n - 1));
  params.append(sampleParams[n - 1]);
  if (pts.length() < 4) return false;

  const bool closed = curve.isClosed(tol);
  const double gp = ZyGeContext::gTol.pointTol;
  if (closed) {
    const int m = pts.length();
    const P2 Q0 = pts[0], Q1 = pts[1], Qa = pts[m - 2], Qb = pts[m - 1];
    if (len(sub(Q1, Qa)) <= gp) {
      pts.removeAt(m - 1);
      params.removeAt(m - 1);
      pts.removeAt(0);
      params.removeAt(0);
    } else if (lineDistance(Qa, Q0, Q1) <= gp) {
      pts[0] = Qa;
      pts.removeAt(m - 1);
      params.removeAt(m - 1);
    } else if (lineDistance(Q1, Qa, Qb) <= gp) {
      pts[m - 1] = Q1;
      pts.removeAt(0);
      params.removeAt(0);
    }
    if (pts.length() < 4) return false;
  }

  // Turning and segment directions; direction k belongs to the segment
  // ending at point k.
  ZyArray<P2> dirs;
  double total = 0.0;
  int m = pts.length();
  for (int i = 1; i <= m - 1 && m >= 2;) {
    const P2 A = pts[i - 1], B = pts[i];
    const P2 C = i + 1 < m ? pts[i + 1] : pts[1];
    if (len(sub(C, B)) <= gp && i + 1 < m) {
      pts.removeAt(i);
      params.removeAt(i);
      --m;
      continue;
    }
    const P2 u = unit(sub(B, A));
    const P2 w = unit(sub(C, B));
    double turn = std::atan2(w.y, w.x) - std::atan2(u.y, u.x);
    if (turn > kPi) turn -= kTwoPi;
    if (turn < -kPi) turn += kTwoPi;
    if (i == 1) dirs.append(u);
    dirs.append(u);
    total += turn;
    ++i;
  }
  if (closed) {
    const double at = std::fabs(total);
    const double t = std::fmax(std::fmax(at, kTwoPi) * gp, 1e-12);
    if (!(at == kTwoPi || std::fabs(at - kTwoPi) <= t)) return true;
  }

  // Segment pairs.
  const int segs = m - 1;
  if (segs < 2) return false;
  struct Box {
    double x0, x1, y0, y1;
  };
  const auto box = [&](int k) {
    const P2 a = pts[k - 1], b = pts[k];
    return Box{std::fmin(a.x, b.x), std::fmax(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.y, b.y)};
  };
  const auto meet = [](const Box& a, const Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
  };
  // Vertex meetings already judged, so that a crossing through a kept
  // vertex, found from both segments there, is judged once.
  ZyArray<double> seenA, seenB;
  const double h = 1e-4 * (hi - lo);
  const double ptol = std::fmax(1e-9 * (hi - lo), 1e-12);
  const auto near = [&](double a, double b) { return std::fabs(a - b) <= ptol; };
  ZyGeCurveIntData record;
  // Segment pairs handed to the intersection engine (some 0.6 ms each): a
  // simple curve needs few (only chords that come within the sampling
  // allowances of each other get there, and a crossing ends the scan); a
  // curve folded on itself at every sample would need them all, seconds of
  // work. Past the budget no further crossing is looked for.
  int searches = 0;
  for (int i = 1; i <= segs && searches < kMaxPairSearches; ++i) {
    const Box bi = box(i);
    int j0 = m;
    for (int k = i + 1; k <= segs; ++k) {
      if (dot(dirs[k], dirs[i]) < 0.0) {
        j0 = k;
        break;
      }
    }
    const ZyGeImpInterval ri(params[i - 1], params[i], 1e-12);
    for (int j = j0 == i + 1 ? j0 + 1 : j0; j <= segs; ++j) {
      if (!meet(bi, box(j))) continue;
      // A chord stays within eps of its piece of curve, and a run of chords
      // merged above (each turning below 1 degree) within sin(1°) of its
      // length: pieces whose chords are farther apart than both allowances
      // cannot meet.
      const double li = len(sub(pts[i], pts[i - 1])), lj = len(sub(pts[j], pts[j - 1]));
      const double reach = 2.0 * eps + kSinOneDegree * (li + lj) + tol.pointTol;
      if (segmentDistance(pts[i - 1], pts[i], pts[j - 1], pts[j]) > reach) continue;
      const ZyGeImpInterval rj(params[j - 1], params[j], 1e-12);
      if (!curve.boundariesOverlap(ri, rj, 3)) continue;
      if (++searches > kMaxPairSearches) break;
      record.reset();
      curve.intersectWith(ri, rj, ZyGeVector3d::kZAxis, record, tol);
      for (int k = 0; k < record.numIntPoints(); ++k) {
        double pa = 0.0, pb = 0.0;
        record.getIntParams(k, pa, pb);
        if (pa > pb) std::swap(pa, pb);
        if (sameValue(pa, pb)) continue;
        // The closure of a closed curve is no crossing.
        if (near(pa, lo) && near(pb, hi)) continue;
        const bool atVertex = near(pa, params[i - 1]) || near(pa, params[i]) ||
                              near(pb, params[j - 1]) || near(pb, params[j]);
        if (!atVertex) {
          int c1 = 0, c2 = 0;
          record.getIntConfigs(k, c1, c2);
          if (c1 == ZyGe::kXInLeftOutRight || c1 == ZyGe::kXInRightOutLeft) return true;
          continue;
        }
        bool seen = false;
        for (int r = 0; r < seenA.length() && !seen; ++r) {
          seen = near(seenA[r], pa) && near(seenB[r], pb);
        }
        if (seen) continue;
        if (branchesCross(curve, pa, pb, lo, hi, closed, h)) return true;
        seenA.append(pa);
        seenB.append(pb);
      }
    }
  }
  return false;
}

bool planarSelfIntersecting(const ZyGeImpCurve3d& curve, const ZyGeTol& tol, int depth) {
  if (depth >= kMaxPlanarDepth) return false;
  ZyGeImpPlanarEnt plane;
  if (!curve.isPlanar(plane, ZyGeContext::gTol)) {
    ZyGeImpEntity3d* projection = curve.orthoProject(ZyGeImpPlanarEnt(), tol);
    if (projection == nullptr) return false;
    bool result = false;
    auto* pc = dynamic_cast<ZyGeImpCurve3d*>(projection);
    ZyGeImpPlanarEnt pp;
    if (pc != nullptr && pc->isPlanar(pp, ZyGeContext::gTol)) {
      result = planarSelfIntersecting(*pc, tol, depth + 1);
    }
    delete projection;
    return result;
  }
  const ZyGeVector3d normal = plane.normal();
  if (!normal.isParallelTo(ZyGeVector3d::kZAxis, tol)) {
    ZyGeImpEntity3d* copy = curve.copy();
    auto* cc = dynamic_cast<ZyGeImpCurve3d*>(copy);
    bool result = false;
    if (cc != nullptr) {
      ZyGeMatrix3d toPlane;
      toPlane.setToWorldToPlane(normal.normal(ZyGeContext::gTol));
      cc->transformBy(toPlane);
      ZyGeImpPlanarEnt cp;
      if (cc->isPlanar(cp, ZyGeContext::gTol) &&
          cp.normal().isParallelTo(ZyGeVector3d::kZAxis, tol)) {
        result = planarSelfIntersecting(*cc, tol, depth + 1);
      }
    }
    delete copy;
    return result;
  }
  return xySelfIntersecting(curve, tol);
}

}  // namespace

bool ZyGeImpCurve3d::intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& normal,
                                   double distance, const ZyGeTol& tol) const {
  ZyGeImpInterval interval;
  ZyGePoint3d start, end;
  getInterval(interval, start, end);
  ZyGeImpOffsetCurve3d* offset =
      distance != 0.0 ? new ZyGeImpOffsetCurve3d(*this, normal, distance, true) : nullptr;
  const ZyGeImpCurve3d& examined = offset != nullptr ? *offset : *this;
  bool result = false;
  {
    // The search may refine sample data kept on the curve by earlier
    // searches; other threads' searches of this curve wait meanwhile.
    const std::lock_guard<std::recursive_mutex> lock(examined.cacheMutex());
    result = ZyGeCurveIntersection::intersect3dSelf(examined, interval, normal, record, tol);
  }
  if (interval.isBounded() && start.isEqualTo(end, tol) && record.numIntPoints() > 0) {
    // The closure of a closed curve is no self-intersection.
    const double lo = interval.lowerBound();
    const double up = interval.upperBound();
    const ZyGePoint3d seam = examined.evalPoint(lo);
    for (int i = 0; i < record.numIntPoints(); ++i) {
      double p1 = 0.0, p2 = 0.0;
      record.getIntParams(i, p1, p2);
      if (record.intPnt(i).isEqualTo(seam, tol) && std::fabs(p1 - lo) <= 0.001 &&
          std::fabs(p2 - up) <= 0.001) {
        record.removeIntPoint(i);
        break;
      }
    }
  }
  delete offset;
  return result;
}

bool ZyGeImpCurve3d::isSelfIntersecting(const ZyGeTol& tol) const {
  return planarSelfIntersecting(*this, tol, 0);
}

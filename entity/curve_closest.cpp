// The curve base's closest-point family: the global searches for the point
// of a curve nearest to a point and the nearest pair of two curves, the same
// measured across a direction, the foot of a perpendicular, and the local
// searches that refine a seed. Everything works through point-on-curve
// cursors, and so through the curve's virtual evaluate; answers are left in
// the caller's cursors.
#include <algorithm>
#include <cmath>
#include <limits>

#include "nm_func.h"
#include "nm_matrix.h"
#include "nm_vector.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_imp_surface.h"
#include "zyge_interval.h"
#include "zyge_tesselate.h"
#include "zyge_tol.h"

#include "search_work.h"

namespace {

bool isFinitePoint(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

namespace {

// An open side of the interval stands for this parameter in the closest-point
// searches: far enough out for any practical parameterisation, and still
// small enough that a cubic of it stays finite.
constexpr double kOpenParam = 1e21;
// The body of a curve with an open side is taken to lie within this reach
// of its bounded end (or of 0), as far as sampling goes. Equal pieces over
// [-1e21, 1e21] would each be some 1e20 wide: one piece would hold every
// feature of the curve and the searches would see only one of them. So the
// searches divide this core range evenly and add one piece for the rest of
// each open side. The foot-of-perpendicular walk covers only the core: its
// chords could never reach 1e21, and its tolerance comes from a bound block
// sampled over the same reach.
constexpr double kOpenReach = 1000.0;

// Equal pieces in which the stationary points of the squared distance are
// searched.
constexpr int kRootPieces = 18;
constexpr double kDblEpsilon = 2.220446049250313e-16;

// The pair search lays a grid of (21 + 1)^2 parameter pairs.
constexpr int kGridCells = 21;
constexpr double kGridStart = 1e66;
// Two-parameter Newton: the step counter starts at 43 and is tested before
// it is decreased (44 steps); more than 4 clampings end the walk.
constexpr int kPairNewtonCounter = 43;
constexpr int kPairMaxClamps = 4;
// A Hessian eigenvalue below -1e-10 of the Hessian's size is negative
// curvature (rounding stays far below); the shift that makes the Hessian
// positive definite adds 1e-3 of its size beyond the lowest eigenvalue.
constexpr double kNegativeCurvature = 1e-10;
constexpr double kShift = 1e-3;
// Halvings of a step that does not lower the distance: 2^-40 of a step is
// below the parameter resolution of any useful one.
constexpr int kMaxStepHalvings = 40;
// Departures from pairs that are stationary but not nearest.
constexpr int kMaxEscapes = 4;
// Pivot threshold of the forced 2x2 solve: five units in the last place of 1.
constexpr double kForcePivot = 1.1102230246251565e-15;
// A line is replaced by a slower substitute when it runs this many times
// faster than its partner at the grid minimum: the Newton steps would
// otherwise be dominated by the fast parameter.
constexpr double kSpeedRatio = 1e6;
// Composite partners answer the pair search with the roles exchanged. Two
// classes that both send the question back would bounce it forever; the
// depth bounds that (real nesting of composites is far shallower).
constexpr int kMaxRoleExchanges = 16;

// Span search across a direction: 21 equal spans.
constexpr int kProjSpans = 21;
constexpr double kProjStart = 1e21;
// minimalPoint: Newton with a step counter of 20 (21 steps) and at most two
// clampings, then a golden bracketing search of at most 66 steps.
constexpr int kMinPointNewtonCounter = 20;
constexpr int kMinPointMaxClamps = 2;
constexpr int kMinPointBracketSteps = 66;
constexpr double kFirstPrevDeriv = 1e21;
constexpr double kGoldNear = 0.618034;
constexpr double kGoldFar = 0.381966;

// Normal point: spans shorter than this end the walk, break parameters are
// stepped off by kBreakStep, Newton takes at most 44 steps and gives up on a
// curvature term below 1e-16.
constexpr double kMinSpan = 2e-10;
constexpr double kBreakStep = 1e-10;
constexpr int kNormalNewtonSteps = 44;
constexpr double kMinNormalSlope = 1e-16;
// Where the curve has no tangent the cursor is parked this far through the
// interval, from its lower bound, so that it stays on the curve whatever the
// bounds.
constexpr double kSingularPark = 0.77;
// The walk's tolerance: a millionfold the point tolerance, or a thousandth
// of the curve's size when that is larger.
constexpr double kWalkTolFactor = 1e6;
constexpr double kWalkSizeFactor = 0.001;
// Chords handed out by one walk. A curve that the walk's tolerance resolves
// needs a few hundred; the cap only stops walks over curves that no chord
// follows.
constexpr int kMaxWalkChords = 100000;

// Depth of role exchanges with composite partners on this thread.
thread_local int tRoleExchanges = 0;

// ---- Helpers ------------------------------------------------------------------------

// Bounds of the curve's interval with open sides replaced by +-reach.
void boundsOf(const ZyGeImpInterval& interval, double reach, double& lo, double& hi) {
  lo = interval.isBoundedBelow() ? interval.lowerBound() : -reach;
  hi = interval.isBoundedAbove() ? interval.upperBound() : reach;
}

void curveBounds(const ZyGeImpCurve3d& curve, double reach, double& lo, double& hi) {
  ZyGeImpInterval interval;
  curve.getInterval(interval, false, false);
  boundsOf(interval, reach, lo, hi);
}

// The interval itself when bounded; else [lower, lower + 1000],
// [upper - 1000, upper] or [-1000, 1000].
void coreRange(const ZyGeImpInterval& interval, double& c0, double& c1) {
  if (interval.isBounded()) {
    c0 = interval.lowerBound();
    c1 = interval.upperBound();
  } else if (interval.isBoundedBelow()) {
    c0 = interval.lowerBound();
    c1 = c0 + kOpenReach;
  } else if (interval.isBoundedAbove()) {
    c1 = interval.upperBound();
    c0 = c1 - kOpenReach;
  } else {
    c0 = -kOpenReach;
    c1 = kOpenReach;
  }
}

void coreRange(const ZyGeImpCurve3d& curve, double& c0, double& c1) {
  ZyGeImpInterval interval;
  curve.getInterval(interval, false, false);
  coreRange(interval, c0, c1);
}

// The piece ends of a search over the interval: n equal pieces of the core
// range, preceded and followed by one piece out to -1e21 / 1e21 on each open
// side. Returns the number of ends (n + 1 to n + 3).
int searchPieces(const ZyGeImpInterval& interval, int n, double* ends) {
  double c0 = 0.0, c1 = 0.0;
  coreRange(interval, c0, c1);
  int count = 0;
  if (!interval.isBoundedBelow()) ends[count++] = -kOpenParam;
  const double h = (c1 - c0) / n;
  for (int i = 0; i < n; ++i) ends[count++] = c0 + i * h;
  ends[count++] = c1;
  if (!interval.isBoundedAbove()) ends[count++] = kOpenParam;
  return count;
}

// The point and its first two derivatives at t; the cursor moves to t.
struct CurveSample {
  ZyGePoint3d p;
  ZyGeVector3d d1;
  ZyGeVector3d d2;
};

void sampleAt(ZyGeImpPointOnCurve3d& cursor, double t, CurveSample& s) {
  s.d2 = cursor.deriv(2, t);  // evaluates the point and both derivatives at once
  s.p = cursor.point();
  s.d1 = cursor.deriv(1);
}

// The client record of the scalar searches: the point and a private cursor
// on the curve.
struct CurveAndPoint3d {
  // The copy takes the cursor's curve (linked), parameter, cached values and
  // transform, as an assignment would, without first building a default
  // cursor.
  CurveAndPoint3d(const ZyGePoint3d& point, const ZyGeImpPointOnCurve3d& from)
      : P(point), cursor(from) {}
  ZyGePoint3d P;
  ZyGeImpPointOnCurve3d cursor;
};

double distanceToPointSq(void* record, double t) {
  auto* r = static_cast<CurveAndPoint3d*>(record);
  return (r->cursor.point(t) - r->P).lengthSqrd();
}

// Under a spent work allowance (a set-up that will end unresolved and
// drop what it found) the slope reads NaN, which ends the root search at
// once: the generic search on a hard curve (an offset of a NURBS) takes
// up to 2^16 subdivisions per piece.
double d1DistanceToPointSq(void* record, double t) {
  if (zyge_search_work::Allowance::anySpent()) return std::numeric_limits<double>::quiet_NaN();
  auto* r = static_cast<CurveAndPoint3d*>(record);
  const ZyGeVector3d d1 = r->cursor.deriv(1, t);
  return 2.0 * (r->cursor.point() - r->P).dotProduct(d1);
}

double d2DistanceToPointSq(void* record, double t) {
  auto* r = static_cast<CurveAndPoint3d*>(record);
  CurveSample s;
  sampleAt(r->cursor, t, s);
  return 2.0 * ((s.p - r->P).dotProduct(s.d2) + s.d1.dotProduct(s.d1));
}

// Moves the cursor to t: point = C(t), d1 = C'(t), w = C(t) - P and
// dot = w . d1.
void derivDotFromPt(const ZyGePoint3d& P, ZyGeImpPointOnCurve3d& cursor, double t,
                    ZyGePoint3d& point, ZyGeVector3d& d1, ZyGeVector3d& w, double& dot) {
  d1 = cursor.deriv(1, t);
  point = cursor.point();
  w = point - P;
  dot = w.dotProduct(d1);
}

// v minus its component along the unit vector d (v itself for a zero d).
ZyGeVector3d across(const ZyGeVector3d& v, const ZyGeVector3d& d) {
  return v - d * v.dotProduct(d);
}

// The unit direction, or the zero vector for a direction too short to give
// one: a zero direction measures plain distances.
ZyGeVector3d unitDirection(const ZyGeVector3d& direction) {
  if (direction.isZeroLength(ZyGeContext::gTol)) return ZyGeVector3d::kIdentity;
  return direction.normal(ZyGeContext::gTol);
}

// The parameter range [r0, r1] of the unbounded carrier of a linear curve
// that covers the block: the orthogonal projections of its eight corners.
// False when the line has no direction.
bool lineRangeOverBlock(const ZyGeImpCurve3d& line, const ZyGeImpBoundBlock3d& block, double& r0,
                        double& r1) {
  ZyGeImpPointOnCurve3d cursor(line, false);
  const ZyGeVector3d dir = cursor.deriv(1, 0.0);
  const ZyGePoint3d base = cursor.point();
  const double dd = dir.lengthSqrd();
  if (!(dd > 0.0) || !std::isfinite(dd)) return false;
  ZyGePoint3d corner0;
  ZyGeVector3d e[3];
  if (block.isBox()) {
    ZyGePoint3d mn, mx;
    block.getMinMaxPoints(mn, mx);
    corner0 = mn;
    e[0].set(mx.x - mn.x, 0.0, 0.0);
    e[1].set(0.0, mx.y - mn.y, 0.0);
    e[2].set(0.0, 0.0, mx.z - mn.z);
  } else {
    block.get(corner0, e[0], e[1], e[2]);
  }
  bool first = true;
  for (int k = 0; k < 8; ++k) {
    ZyGePoint3d c = corner0;
    for (int i = 0; i < 3; ++i) {
      if ((k >> i) & 1) c += e[i];
    }
    const double t = (c - base).dotProduct(dir) / dd;
    if (first) {
      r0 = r1 = t;
      first = false;
    } else {
      r0 = std::min(r0, t);
      r1 = std::max(r1, t);
    }
  }
  return std::isfinite(r0) && std::isfinite(r1);
}

// The window of the pair search around a grid minimum m: [u - 2h, u + h]
// with u the first value of the grid (from start in steps h) at or above m.
// A periodic curve whose interval covers its period keeps the window's lower
// end (the minimum may lie across the seam) and caps its upper end a period
// above the lower bound. Any other curve's window is clipped to [lo, hi]:
// on an arc of a periodic curve the lower end would reach off the arc.
ZyGeImpInterval pairWindow(const ZyGeImpCurve3d& curve, double start, double lo, double hi,
                           double h, double m, bool& periodicWindow, double& period) {
  double u = start;
  for (int i = 0; i <= kGridCells + 1 && u < m; ++i) u += h;
  double w0 = u - 2.0 * h;
  double w1 = u + h;
  period = 0.0;
  periodicWindow =
      curve.isPeriodic(period, false) && period > 0.0 && hi - lo >= period * (1.0 - 1e-12);
  if (periodicWindow) {
    w1 = std::min(w1, lo + period);
  } else {
    w0 = std::max(w0, lo);
    w1 = std::min(w1, hi);
  }
  if (!(w0 <= w1)) w0 = w1 = m;  // NaN bounds: the grid minimum alone
  return ZyGeImpInterval(w0, w1, 1e-12);
}

// A parameter that a periodic window let run past the interval, brought back
// by whole periods.
double intoPeriod(double t, double lo, double hi, double period) {
  if (!(period > 0.0) || !std::isfinite(t)) return t;
  if (t < lo) t += period * std::ceil((lo - t) / period);
  if (t > hi) t -= period * std::ceil((t - hi) / period);
  return t;
}

// A curve seen projected along a unit direction onto a plane through the
// origin: same interval and parameterisation as its source, with points and
// derivatives stripped of their component along the direction. It stands in
// for a projection that the curve's class does not supply, and lives only
// for the duration of one search.
class ProjectedCurveView final : public ZyGeImpCurve3d {
 public:
  ProjectedCurveView(const ZyGeImpCurve3d& source, const ZyGeVector3d& unitDir)
      : m_source(source), m_dir(unitDir), m_cursor(source, false) {
    entityTag = ZyGe::kCurve3d;
  }
  ProjectedCurveView(const ProjectedCurveView& other)
      : ZyGeImpCurve3d(other),
        m_source(other.m_source),
        m_dir(other.m_dir),
        m_cursor(other.m_source, false) {}
  ProjectedCurveView& operator=(const ProjectedCurveView&) = delete;
  ~ProjectedCurveView() override = default;

  ZyGe::EntityId type(bool) const override { return ZyGe::kCurve3d; }
  ZyGeImpEntity3d* copy() const override { return new ProjectedCurveView(*this); }
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol&) const override {
    return &other == this;
  }
  // A view follows its source; it has no placement of its own.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d&) override { return *this; }
  void getInterval(ZyGeImpInterval& interval, bool, bool) const override {
    m_source.getInterval(interval, false, false);
  }
  using ZyGeImpCurve3d::getInterval;
  bool setInterval(const ZyGeImpInterval&, bool) override { return false; }
  bool setInterval() override { return false; }
  ZyGeImpCurve3d& reverseParam() override { return *this; }
  bool isPeriodic(double& period, bool flag) const override {
    return m_source.isPeriodic(period, flag);
  }
  bool isDegenerate(ZyGe::EntityId&, const ZyGeTol&) const override { return false; }
  bool isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol&) const override {
    entity = nullptr;
    return false;
  }
  void getSplitCurves(double, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override {
    first = nullptr;
    second = nullptr;
  }
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool) const override {
    const int order = std::min(std::max(n, 0), 3);
    m_cursor.setParameter(data.parameter());
    ZyGePoint3d p = m_cursor.point();
    p -= m_dir * p.asVector().dotProduct(m_dir);
    const ZyGeMatrix3d* m = data.transform();
    if (m != nullptr) p.transformBy(*m);
    data.setPoint(p);
    for (int k = 1; k <= order; ++k) {
      ZyGeVector3d d = across(m_cursor.deriv(k), m_dir);
      if (m != nullptr) d.transformBy(*m);
      data.setDeriv(k, d);
    }
  }

 private:
  const ZyGeImpCurve3d& m_source;
  ZyGeVector3d m_dir;
  mutable ZyGeImpPointOnCurve3d m_cursor;
};

// Closest points of two curves measured across the unit direction d, from
// views of both curves projected along it.
void projectedPairByViews(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                          const ZyGeVector3d& d, ZyGeImpPointOnCurve3d& c1,
                          ZyGeImpPointOnCurve3d& c2, const ZyGeTol& tol) {
  const ProjectedCurveView v1(curve1, d);
  const ProjectedCurveView v2(curve2, d);
  ZyGeImpPointOnCurve3d k1(v1, false);
  ZyGeImpPointOnCurve3d k2(v2, false);
  v1.getClosestPointTo(v2, k1, k2, tol);
  c1.setParameter(k1.parameter());
  c2.setParameter(k2.parameter());
}

// The Newton walk of the pair search clamps a parameter that wants to leave
// its range, but keeps computing the other parameter's step as if both
// moved, and gives up after a few clampings: where the nearest pair holds
// an end of either curve it stops short of it. A pair whose chord is not
// perpendicular to both tangents (where they have one) is therefore
// compared with the nearest pair that involves an end point, and the nearer
// one is kept.
constexpr double kSettledCos = 1e-8;

void settleAtEnds(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                  ZyGeImpPointOnCurve3d& c1, ZyGeImpPointOnCurve3d& c2, const ZyGeTol& tol) {
  const ZyGeVector3d w = c1.point() - c2.point();
  const double wl = w.length();
  if (!(wl >= tol.pointTol)) return;  // the curves meet (or nothing is finite)
  const auto settled = [&](const ZyGeVector3d& d1) {
    const double dl = d1.length();
    return !(dl > 0.0) || std::fabs(w.dotProduct(d1)) <= kSettledCos * wl * dl;
  };
  if (settled(c1.deriv(1)) && settled(c2.deriv(1))) return;
  ZyGePoint3d p1, p2;
  double t1 = 0.0, t2 = 0.0;
  if (curve1.boundaryClosestPoints(curve2, p1, p2, t1, t2, tol) && p1.distanceTo(p2) < wl) {
    c1.setParameter(t1);
    c2.setParameter(t2);
  }
}

// The pair search's Newton walk stops once both points move less than the
// point tolerance in a step, which leaves the parameters short of the
// stationary pair by up to that step (some 1e-8 along a curve where the walk
// converges slowly or was clamped). The polish converges the parameters
// themselves: Newton on the gradient of F(s, t) = |C1(s) - C2(t)|^2 / 2 over
// the variables that are free, a parameter at a bound whose gradient points
// out of the range being held there. Where the Hessian of the free
// variables is not positive definite the Gauss-Newton matrix (J^T J, never
// indefinite) stands in, so every step points downhill and the polish cannot
// climb to a maximum; a step that raises F beyond rounding is halved. The
// parameters stop when a step no longer moves either point by more than a
// few units in the last place of the coordinates.
constexpr int kPolishSteps = 32;
constexpr int kPolishHalvings = 8;

struct PairRange {
  double lo, hi;
  bool wraps;  // a periodic curve over a whole period: no bound holds
  double period;
};

void polishPair(ZyGeImpPointOnCurve3d& c1, ZyGeImpPointOnCurve3d& c2, const PairRange& r1,
                const PairRange& r2) {
  double s = c1.parameter(), t = c2.parameter();
  if (!std::isfinite(s) || !std::isfinite(t)) return;
  CurveSample a, b;
  sampleAt(c1, s, a);
  sampleAt(c2, t, b);
  const auto halfSq = [](const CurveSample& x, const CurveSample& y) {
    return 0.5 * (x.p - y.p).lengthSqrd();
  };
  double f = halfSq(a, b);
  if (!std::isfinite(f)) return;
  const auto clampTo = [](double v, const PairRange& r) {
    return r.wraps ? v : std::min(std::max(v, r.lo), r.hi);
  };
  for (int step = 0; step < kPolishSteps; ++step) {
    const ZyGeVector3d d = a.p - b.p;
    const double gs = a.d1.dotProduct(d);
    const double gt = -b.d1.dotProduct(d);
    // A parameter at a bound with the descent pointing out stays there.
    const bool holdS = !r1.wraps && ((s <= r1.lo && gs > 0.0) || (s >= r1.hi && gs < 0.0));
    const bool holdT = !r2.wraps && ((t <= r2.lo && gt > 0.0) || (t >= r2.hi && gt < 0.0));
    if (holdS && holdT) break;
    const double j11 = a.d1.lengthSqrd(), j22 = b.d1.lengthSqrd();
    const double j12 = -a.d1.dotProduct(b.d1);
    double h11 = j11 + a.d2.dotProduct(d), h22 = j22 - b.d2.dotProduct(d), h12 = j12;
    double ds = 0.0, dt = 0.0;
    if (!holdS && !holdT) {
      double det = h11 * h22 - h12 * h12;
      if (!(h11 > 0.0) || !(det > 1e-14 * h11 * h22)) {
        h11 = j11, h22 = j22, h12 = j12;
        det = h11 * h22 - h12 * h12;
      }
      if (det > 1e-14 * h11 * h22 && det > 0.0) {
        ds = -(h22 * gs - h12 * gt) / det;
        dt = -(h11 * gt - h12 * gs) / det;
      } else if (j11 > 0.0 || j22 > 0.0) {
        // Parallel tangents: move the faster curve only.
        if (j11 >= j22) {
          ds = -gs / j11;
        } else {
          dt = -gt / j22;
        }
      }
    } else if (!holdS) {
      const double h = h11 > 0.0 ? h11 : j11;
      if (h > 0.0) ds = -gs / h;
    } else {
      const double h = h22 > 0.0 ? h22 : j22;
      if (h > 0.0) dt = -gt / h;
    }
    if (!std::isfinite(ds) || !std::isfinite(dt)) break;
    bool moved = false;
    for (int k = 0; k <= kPolishHalvings; ++k, ds *= 0.5, dt *= 0.5) {
      const double s1 = clampTo(s + ds, r1), t1 = clampTo(t + dt, r2);
      if (s1 == s && t1 == t) break;
      CurveSample a1, b1;
      sampleAt(c1, s1, a1);
      sampleAt(c2, t1, b1);
      const double f1 = halfSq(a1, b1);
      // Rounding of F near its minimum: a few units in the last place of
      // the squared coordinates involved.
      const double noise =
          4e-16 * (a.p.asVector().lengthSqrd() + b.p.asVector().lengthSqrd() + 2.0 * f) + 1e-300;
      if (!(f1 <= f + noise)) continue;
      const double moveSq = std::max((a1.p - a.p).lengthSqrd(), (b1.p - b.p).lengthSqrd());
      s = s1, t = t1, a = a1, b = b1, f = std::min(f, f1);
      moved = moveSq > 1e-30 * (a.p.asVector().lengthSqrd() + b.p.asVector().lengthSqrd());
      break;
    }
    if (!moved) break;
  }
  if (r1.wraps) s = intoPeriod(s, r1.lo, r1.hi, r1.period);
  if (r2.wraps) t = intoPeriod(t, r2.lo, r2.hi, r2.period);
  c1.setParameter(s);
  c2.setParameter(t);
}

// Deletes an entity that an operation returned for the caller to own.
struct OwnedEntity {
  explicit OwnedEntity(ZyGeImpEntity3d* e) : entity(e) {}
  ~OwnedEntity() { delete entity; }
  OwnedEntity(const OwnedEntity&) = delete;
  OwnedEntity& operator=(const OwnedEntity&) = delete;
  ZyGeImpEntity3d* entity;
};

}  // namespace

// ---- Closest point to a point ---------------------------------------------------------

void ZyGeImpCurve3d::getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                                       const ZyGeTol& tol) const {
  // No point of the curve is nearest to a point that is not finite: the
  // answer is the non-finite parameter, so that the cursor's point (and an
  // isOn test on it) says so instead of naming some point of the curve.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
    cursor.setCurve(*this, true);
    cursor.setParameter(std::numeric_limits<double>::quiet_NaN());
    return;
  }
  // Polylines answer segment by segment.
  if (isKindOf(ZyGe::kPolyline2d, true) || isKindOf(ZyGe::kPolyline3d, true) ||
      isKindOf(ZyGe::kAugPolyline2d, true) || isKindOf(ZyGe::kAugPolyline3d, true)) {
    if (const auto* pline = dynamic_cast<const ZyGeImpPolyline3d*>(this)) {
      pline->getPlineClosestPointTo(point, cursor, tol);
      return;
    }
  }

  cursor.setCurve(*this, true);
  ZyGeImpInterval interval;
  getInterval(interval, false, false);
  double lo = 0.0, hi = 0.0;
  boundsOf(interval, kOpenParam, lo, hi);

  // Every stationary point of the squared distance, then both ends.
  CurveAndPoint3d record(point, cursor);
  NmFuncC1 slope(&record, d1DistanceToPointSq, d2DistanceToPointSq, lo, hi);
  NmVector roots;
  if (interval.isBounded()) {
    slope.solve(kRootPieces, roots, tol.pointTol);
  } else {
    // The same search piece by piece over the core and the open sides, with
    // the tolerance that the equal-piece search uses (relative to the
    // double resolution).
    double ends[kRootPieces + 3];
    const int count = searchPieces(interval, kRootPieces, ends);
    NmVector found;
    int n = 0;
    bool aDone = false;
    for (int i = 0; i + 1 < count; ++i) {
      bool bDone = false;
      slope.solve(ends[i], ends[i + 1], found, n, aDone, bDone, tol.pointTol * kDblEpsilon);
      aDone = bDone;
    }
    std::sort(found.data(), found.data() + n);
    roots.reset(n);
    for (int i = 0; i < n; ++i) roots[i] = found[i];
  }

  const int n = roots.dim();
  double best = lo;
  double bestDist = 0.0;
  bool first = true;
  for (int i = 0; i < n + 2; ++i) {
    const double t = i < n ? roots[i] : (i == n ? lo : hi);
    const double d = (cursor.point(t) - point).lengthSqrd();
    // Strictly less replaces: the earliest of equally near candidates stays.
    if (first || d < bestDist) {
      best = t;
      bestDist = d;
      first = false;
    }
  }
  cursor.setParameter(best);
}

void ZyGeImpCurve3d::getLocalClosestPoints(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                                           const ZyGeImpInterval* interval,
                                           const ZyGeTol& tol) const {
  cursor.setCurve(*this, true);
  double lo = 0.0, hi = 0.0;
  if (interval != nullptr) {
    boundsOf(*interval, kOpenParam, lo, hi);
  } else {
    curveBounds(*this, kOpenParam, lo, hi);
  }
  CurveAndPoint3d record(point, cursor);
  NmFuncC1 distance(&record, distanceToPointSq, d1DistanceToPointSq, lo, hi);
  double x = cursor.parameter();
  double f = 0.0;
  const double ftol = std::max(tol.pointTol * tol.pointTol, 1e-16);
  // The minimiser's verdict does not matter: its last point is the answer.
  static_cast<void>(distance.minimum(x, f, ftol));
  // Over a whole period of a periodic curve the two ends are one point: a
  // walk that ends at one of them still falling goes on from the other.
  double period = 0.0;
  if ((x == lo || x == hi) && isPeriodic(period, false) && period > 0.0 &&
      std::fabs((hi - lo) - period) <= kDblEpsilon * 16.0 * std::max(1.0, std::fabs(period))) {
    double y = x == lo ? hi : lo;
    double fy = 0.0;
    static_cast<void>(distance.minimum(y, fy, ftol));
    if (fy < f) x = y;
  }
  cursor.setParameter(x);
}

// ---- Closest points of two curves ---------------------------------------------------

void ZyGeImpCurve3d::getLocalClosestPoints(
    const ZyGeImpCurve3d& curve, ZyGeImpPointOnCurve3d& onThis, ZyGeImpPointOnCurve3d& onOther,
    const ZyGeImpInterval* interval1, const ZyGeImpInterval* interval2, const ZyGeTol& tol) const {
  onThis.setCurve(*this, true);
  onOther.setCurve(curve, true);
  double lo1 = 0.0, hi1 = 0.0, lo2 = 0.0, hi2 = 0.0;
  if (interval1 != nullptr) {
    boundsOf(*interval1, kOpenParam, lo1, hi1);
  } else {
    curveBounds(*this, kOpenParam, lo1, hi1);
  }
  if (interval2 != nullptr) {
    boundsOf(*interval2, kOpenParam, lo2, hi2);
  } else {
    curveBounds(curve, kOpenParam, lo2, hi2);
  }

  double s = onThis.parameter();
  double t = onOther.parameter();
  const double tol2 = tol.pointTol * tol.pointTol;
  NmMatrix H(2);
  NmVector g(2);
  // Newton on F(s, t) = |C1(s) - C2(t)|^2 / 2, made a descent: where the
  // Hessian is not positive definite (near a pair where the distance is
  // largest along one curve) it is shifted by its lowest eigenvalue, and
  // every step is shortened until F falls. A pair where F is stationary but
  // falls along the Hessian's negative direction is left that way.
  const auto value = [](const CurveSample& p, const CurveSample& q) {
    return 0.5 * (p.p - q.p).lengthSqrd();
  };
  const auto clampInto = [](double v, double lo, double hi) {
    return std::min(std::max(v, lo), hi);
  };
  const auto descend = [&](double& s, double& t) {
    CurveSample a, b;
    sampleAt(onThis, s, a);
    sampleAt(onOther, t, b);
    int clamps = 0;
    int counter = kPairNewtonCounter;
    int escapes = 0;
    for (;;) {
      const ZyGeVector3d d = a.p - b.p;
      const double F = 0.5 * d.lengthSqrd();
      const double h00 = a.d1.lengthSqrd() + a.d2.dotProduct(d);
      const double h11 = b.d1.lengthSqrd() - b.d2.dotProduct(d);
      const double h01 = -a.d1.dotProduct(b.d1);
      const double g0 = a.d1.dotProduct(d), g1 = -b.d1.dotProduct(d);  // the gradient
      // Lowest eigenvalue of the symmetric 2 x 2 Hessian, and its size.
      const double half = 0.5 * (h00 - h11);
      const double root = std::sqrt(half * half + h01 * h01);
      const double lmin = 0.5 * (h00 + h11) - root;
      const double size = std::fabs(h00) + std::fabs(h11) + 2.0 * std::fabs(h01);
      double ds, dt;
      if (lmin >= -kNegativeCurvature * size) {
        H.reset(2);
        H(0, 0) = h00;
        H(0, 1) = h01;
        H(1, 0) = h01;
        H(1, 1) = h11;
        g.reset(2);
        g[0] = -g0;
        g[1] = -g1;
        H.force(g, kForcePivot);
        ds = g[0];
        dt = g[1];
      } else {
        // (H + mu I) dx = -grad with H + mu I positive definite.
        const double mu = -lmin + kShift * size;
        const double p00 = h00 + mu, p11 = h11 + mu;
        const double det = p00 * p11 - h01 * h01;
        ds = -(p11 * g0 - h01 * g1) / det;
        dt = -(p00 * g1 - h01 * g0) / det;
      }
      if (s + ds <= lo1) {
        ds = lo1 - s;
        ++clamps;
      }
      if (s + ds >= hi1) {
        ds = hi1 - s;
        ++clamps;
      }
      if (t + dt <= lo2) {
        dt = lo2 - t;
        ++clamps;
      }
      if (t + dt >= hi2) {
        dt = hi2 - t;
        ++clamps;
      }
      if (clamps > kPairMaxClamps) break;
      // The step, shortened until F falls.
      const ZyGePoint3d prevA = a.p, prevB = b.p;
      CurveSample na, nb;
      double alpha = 1.0;
      bool moved = false;
      for (int k = 0; k < kMaxStepHalvings; ++k, alpha *= 0.5) {
        sampleAt(onThis, s + alpha * ds, na);
        sampleAt(onOther, t + alpha * dt, nb);
        if (value(na, nb) < F) {
          moved = true;
          break;
        }
        // A step that moves neither point by the tolerance cannot lower F
        // any further: converged.
        if ((na.p - a.p).lengthSqrd() < tol2 && (nb.p - b.p).lengthSqrd() < tol2) break;
      }
      bool stationary = !moved;
      if (moved) {
        s += alpha * ds;
        t += alpha * dt;
        a = na;
        b = nb;
        if ((a.p - b.p).lengthSqrd() < tol2) break;  // the curves meet
        stationary = (a.p - prevA).lengthSqrd() < tol2 && (b.p - prevB).lengthSqrd() < tol2;
      }
      if (stationary) {
        // No step lowers F any more. A minimum, unless F falls along the
        // direction of negative curvature (a saddle, or the far side of a
        // curve): then a step that way, as long as it lowers F, and on.
        if (!(lmin < -kNegativeCurvature * size) || escapes >= kMaxEscapes) break;
        ++escapes;
        double vs = h01, vt = lmin - h00;  // eigenvector of lmin
        if (h01 == 0.0) {
          vs = h00 <= h11 ? 1.0 : 0.0;
          vt = h00 <= h11 ? 0.0 : 1.0;
        }
        const double vn = std::sqrt(vs * vs + vt * vt);
        vs /= vn;
        vt /= vn;
        // Along the direction F drops by about -lmin tau^2 / 2: a first step
        // that would halve it.
        double tau = std::sqrt(F / -lmin);
        bool escaped = false;
        for (int k = 0; k < kMaxStepHalvings && !escaped; ++k, tau *= 0.5) {
          for (int sign = -1; sign <= 1 && !escaped; sign += 2) {
            const double s1 = clampInto(s + sign * tau * vs, lo1, hi1);
            const double t1 = clampInto(t + sign * tau * vt, lo2, hi2);
            sampleAt(onThis, s1, na);
            sampleAt(onOther, t1, nb);
            if (value(na, nb) < value(a, b)) {
              s = s1;
              t = t1;
              a = na;
              b = nb;
              escaped = true;
            }
          }
        }
        if (!escaped) break;
        counter = kPairNewtonCounter;
        continue;
      }
      if (counter == 0) break;
      --counter;
    }
    return value(a, b);
  };
  double best = descend(s, t);
  // Over a whole period of a periodic curve the ends are one point: a
  // descent that stopped against one of them goes on from the other.
  const auto fullPeriod = [](const ZyGeImpCurve3d& c, double lo, double hi) {
    double period = 0.0;
    return c.isPeriodic(period, false) && period > 0.0 &&
           std::fabs((hi - lo) - period) <= 16.0 * kDblEpsilon * std::max(1.0, std::fabs(period));
  };
  for (int side = 0; side < 2; ++side) {
    double& u = side == 0 ? s : t;
    const double lo = side == 0 ? lo1 : lo2, hi = side == 0 ? hi1 : hi2;
    if ((u != lo && u != hi) || !fullPeriod(side == 0 ? *this : curve, lo, hi)) continue;
    double s1 = s, t1 = t;
    (side == 0 ? s1 : t1) = u == lo ? hi : lo;
    const double other = descend(s1, t1);
    if (other < best) {
      best = other;
      s = s1;
      t = t1;
    }
  }
  onThis.setParameter(s);
  onOther.setParameter(t);
}

void ZyGeImpCurve3d::getClosestPointTo(const ZyGeImpCurve3d& curve, ZyGeImpPointOnCurve3d& onThis,
                                       ZyGeImpPointOnCurve3d& onOther, const ZyGeTol& tol) const {
  // A composite partner knows its pieces: it answers with the roles
  // exchanged.
  if ((curve.isKindOf(ZyGe::kCompositeCurve2d, true) ||
       curve.isKindOf(ZyGe::kCompositeCurve3d, true)) &&
      tRoleExchanges < kMaxRoleExchanges) {
    ++tRoleExchanges;
    curve.getClosestPointTo(*this, onOther, onThis, tol);
    --tRoleExchanges;
    return;
  }

  onThis.setCurve(*this, true);
  onOther.setCurve(curve, true);
  ZyGeImpInterval iv1, iv2;
  getInterval(iv1, false, false);
  curve.getInterval(iv2, false, false);

  // A line is clipped to the stretch that faces the other curve's block; a
  // line wholly beside that stretch answers at its nearer end. This holds
  // for a line of any entity tag: unclipped, an open line's grid spans
  // +-1e21 in steps of some 1e20, and the search would only see the grid
  // point nearest the other curve, a local minimum at best.
  ZyGeImpInterval range1(iv1), range2(iv2);
  for (int side = 0; side < 2; ++side) {
    const ZyGeImpCurve3d& line = side == 0 ? *this : curve;
    const ZyGeImpCurve3d& other = side == 0 ? curve : *this;
    if (!line.isKindOf(ZyGe::kLinearEnt3d, false)) continue;
    ZyGeImpPointOnCurve3d& lineCursor = side == 0 ? onThis : onOther;
    ZyGeImpPointOnCurve3d& otherCursor = side == 0 ? onOther : onThis;
    ZyGeImpInterval& range = side == 0 ? range1 : range2;
    double r0 = 0.0, r1 = 0.0;
    if (!lineRangeOverBlock(line, other.boundBlock(3, true), r0, r1)) continue;
    const bool below = range.isBoundedAbove() && range.upperBound() < r0;
    const bool above = range.isBoundedBelow() && range.lowerBound() > r1;
    if (below || above) {
      const double end = above ? range.lowerBound() : range.upperBound();
      other.getClosestPointTo(lineCursor.point(end), otherCursor, tol);
      return;
    }
    const ZyGeImpInterval R(r0, r1, 1e-12);
    ZyGeImpInterval clipped(range);
    if (range.intersectWith(R, clipped)) range = clipped;
  }
  double lo1 = 0.0, hi1 = 0.0, lo2 = 0.0, hi2 = 0.0;
  boundsOf(range1, kOpenParam, lo1, hi1);
  boundsOf(range2, kOpenParam, lo2, hi2);

  // Grid of 22 x 22 parameter pairs over the ranges (their cores when open).
  double g1 = 0.0, e1 = 0.0, g2 = 0.0, e2 = 0.0;
  coreRange(range1, g1, e1);
  coreRange(range2, g2, e2);
  const double h1 = (e1 - g1) / kGridCells;
  const double h2 = (e2 - g2) / kGridCells;
  ZyGePoint3d grid2[kGridCells + 1];
  double params2[kGridCells + 1];
  double t = g2;
  bool finite = true;
  for (int j = 0; j <= kGridCells; ++j) {
    params2[j] = t;
    grid2[j] = onOther.point(t);
    finite = finite && isFinitePoint(grid2[j]);
    t = std::min(t + h2, e2);
  }
  double bestS = g1, bestT = g2;
  double best = kGridStart * kGridStart;
  double s = g1;
  for (int i = 0; i <= kGridCells && finite; ++i) {
    const ZyGePoint3d p = onThis.point(s);
    finite = isFinitePoint(p);
    for (int j = 0; j <= kGridCells; ++j) {
      const double d = (p - grid2[j]).lengthSqrd();
      if (d < best) {
        best = d;
        bestS = s;
        bestT = params2[j];
      }
    }
    s = std::min(s + h1, e1);
  }
  // A curve with a point at infinity (or NaN) somewhere on its range has
  // no distance to minimise: the search ends at once, at the start of both
  // ranges.
  if (!finite) {
    onThis.setParameter(g1);
    onOther.setParameter(g2);
    return;
  }

  bool periodic1 = false, periodic2 = false;
  double period1 = 0.0, period2 = 0.0;
  const ZyGeImpInterval window1 = pairWindow(*this, g1, lo1, hi1, h1, bestS, periodic1, period1);
  const ZyGeImpInterval window2 = pairWindow(curve, g2, lo2, hi2, h2, bestT, periodic2, period2);
  onThis.setParameter(bestS);
  onOther.setParameter(bestT);
  const PairRange pairRange1{lo1, hi1, periodic1, period1};
  const PairRange pairRange2{lo2, hi2, periodic2, period2};

  // A line much faster than its partner is searched through a slow
  // substitute over the same points.
  const double speed1 = onThis.deriv(1).length();
  const double speed2 = onOther.deriv(1).length();
  const double floorSpeed = ZyGeContext::gTol.pointTol;
  const bool slow1 =
      speed2 > floorSpeed && speed1 / speed2 > kSpeedRatio && isKindOf(ZyGe::kLinearEnt3d, false);
  const bool slow2 = !slow1 && speed1 > floorSpeed && speed2 / speed1 > kSpeedRatio &&
                     curve.isKindOf(ZyGe::kLinearEnt3d, false);
  if (slow1 || slow2) {
    ZyGeImpPointOnCurve3d& fast = slow1 ? onThis : onOther;
    const ZyGeImpInterval& window = slow1 ? window1 : window2;
    const double ratio = slow1 ? speed2 / speed1 : speed1 / speed2;
    const double w0 = window.lowerBound();
    const double start = fast.parameter();
    const ZyGeVector3d dir = fast.deriv(1) * ratio;
    ZyGeImpLinearEnt3d bounded(fast.point(w0), dir, true, true);
    const ZyGeImpInterval range(0.0, window.length() / ratio, 1e-12);
    bounded.setInterval(range, false);
    ZyGeImpPointOnCurve3d onSubstitute(bounded, (start - w0) / ratio, true);
    if (slow1) {
      bounded.getLocalClosestPoints(curve, onSubstitute, onOther, &range, &window2, tol);
      onThis.setParameter(w0 + ratio * onSubstitute.parameter());
    } else {
      getLocalClosestPoints(bounded, onThis, onSubstitute, &window1, &range, tol);
      onOther.setParameter(w0 + ratio * onSubstitute.parameter());
    }
    settleAtEnds(*this, curve, onThis, onOther, tol);
    polishPair(onThis, onOther, pairRange1, pairRange2);
    return;
  }

  // The Newton walk from a seed in its windows; a parameter that ran off to
  // an open end (or was lost to NaN) falls back to the seed. Returns the
  // squared distance reached.
  const auto walk = [&](double s0, double t0, const ZyGeImpInterval& w1,
                        const ZyGeImpInterval& w2) {
    onThis.setParameter(s0);
    onOther.setParameter(t0);
    getLocalClosestPoints(curve, onThis, onOther, &w1, &w2, tol);
    double s1 = onThis.parameter(), t1 = onOther.parameter();
    if (!(std::fabs(s1) < kOpenParam)) s1 = s0;
    if (!(std::fabs(t1) < kOpenParam)) t1 = t0;
    if (periodic1) s1 = intoPeriod(s1, lo1, hi1, period1);
    if (periodic2) t1 = intoPeriod(t1, lo2, hi2, period2);
    onThis.setParameter(s1);
    onOther.setParameter(t1);
    return (onThis.point() - onOther.point()).lengthSqrd();
  };
  double reached = walk(bestS, bestT, window1, window2);

  // On a closed curve that is not periodic the grid minimum may sit at the
  // seam while the nearest point lies just before it on the other side,
  // which the window cannot reach: the window at the other end is walked as
  // well.
  const auto atSeam = [&tol](const ZyGeImpCurve3d& c, bool periodic, const ZyGeImpInterval& range,
                             double start, double end, double m, double& other) {
    if (periodic || !range.isBounded() || (m != start && m != end) || !c.isClosed(tol)) {
      return false;
    }
    other = m == start ? end : start;
    return true;
  };
  double seamS = bestS, seamT = bestT;
  const bool seam1 = atSeam(*this, periodic1, range1, g1, e1, bestS, seamS);
  const bool seam2 = atSeam(curve, periodic2, range2, g2, e2, bestT, seamT);
  if (seam1 || seam2) {
    bool p = false;
    double q = 0.0;
    const ZyGeImpInterval other1 = pairWindow(*this, g1, lo1, hi1, h1, seamS, p, q);
    const ZyGeImpInterval other2 = pairWindow(curve, g2, lo2, hi2, h2, seamT, p, q);
    double bestPair[2] = {onThis.parameter(), onOther.parameter()};
    for (int k = 1; k < 4; ++k) {
      const bool alt1 = (k & 1) != 0, alt2 = (k & 2) != 0;
      if ((alt1 && !seam1) || (alt2 && !seam2)) continue;
      const double d = walk(alt1 ? seamS : bestS, alt2 ? seamT : bestT, alt1 ? other1 : window1,
                            alt2 ? other2 : window2);
      if (d < reached) {
        reached = d;
        bestPair[0] = onThis.parameter();
        bestPair[1] = onOther.parameter();
      }
    }
    onThis.setParameter(bestPair[0]);
    onOther.setParameter(bestPair[1]);
  }
  settleAtEnds(*this, curve, onThis, onOther, tol);
  polishPair(onThis, onOther, pairRange1, pairRange2);
}

bool ZyGeImpCurve3d::boundaryClosestPoints(const ZyGeImpCurve3d& curve, ZyGePoint3d& pointOnThis,
                                           ZyGePoint3d& pointOnOther, double& paramOnThis,
                                           double& paramOnOther, const ZyGeTol& tol) const {
  bool found = false;
  double best = 0.0;
  for (int side = 0; side < 2; ++side) {
    const ZyGeImpCurve3d& owner = side == 0 ? *this : curve;
    const ZyGeImpCurve3d& partner = side == 0 ? curve : *this;
    ZyGeImpInterval interval;
    owner.getInterval(interval, false, false);
    double ends[2];
    int count = 0;
    if (interval.isBoundedBelow()) ends[count++] = interval.lowerBound();
    if (interval.isBoundedAbove()) ends[count++] = interval.upperBound();
    ZyGeImpPointOnCurve3d onOwner(owner, false);
    ZyGeImpPointOnCurve3d onPartner(partner, false);
    for (int k = 0; k < count; ++k) {
      const ZyGePoint3d end = onOwner.point(ends[k]);
      partner.getClosestPointTo(end, onPartner, tol);
      const ZyGePoint3d q = onPartner.point();
      const double d = end.distanceTo(q);
      if (!found || d < best) {
        found = true;
        best = d;
        pointOnThis = side == 0 ? end : q;
        pointOnOther = side == 0 ? q : end;
        paramOnThis = side == 0 ? ends[k] : onPartner.parameter();
        paramOnOther = side == 0 ? onPartner.parameter() : ends[k];
      }
    }
  }
  return found;
}

// ---- Surfaces -------------------------------------------------------------------------

ZyGePoint3d ZyGeImpCurve3d::closestPointTo(const ZyGeImpSurface& surface,
                                           ZyGePoint3d& pointOnSurface, const ZyGeTol& tol) const {
  // The surface knows how to meet a curve; its answer comes with the roles
  // exchanged.
  ZyGePoint3d onThis;
  pointOnSurface = surface.closestPointTo(*this, onThis, tol);
  return onThis;
}

void ZyGeImpCurve3d::getClosestPointTo(const ZyGeImpSurface& surface, ZyGeImpPointOnCurve3d& onThis,
                                       ZyGeImpPointOnSurface& onSurface, const ZyGeTol& tol) const {
  surface.getClosestPointTo(*this, onThis, onSurface, tol);
}

// ---- Across a direction -------------------------------------------------------------

double ZyGeImpCurve3d::minimalPoint(const ZyGePoint3d& point, double from, double to,
                                    const ZyGeVector3d& direction, double tol) const {
  const ZyGeVector3d d = unitDirection(direction);
  ZyGeImpPointOnCurve3d cursor(*this, false);
  // w(t) = C(t) - P across d; g = |w|^2 / 2, g' = w . w', g'' = |w'|^2 + w . w''.
  struct Across {
    ZyGeVector3d w, w1, w2;
  };
  const auto at = [&](double t, Across& r) {
    CurveSample s;
    sampleAt(cursor, t, s);
    r.w = across(s.p - point, d);
    r.w1 = across(s.d1, d);
    r.w2 = across(s.d2, d);
  };
  double a = from, b = to;
  Across ra, rb;
  at(a, ra);
  at(b, rb);
  double ga = ra.w.dotProduct(ra.w1);
  double gb = rb.w.dotProduct(rb.w1);
  if ((b - a) * ga > -tol || (b - a) * gb < tol) {
    // No interior minimum is bracketed: the nearer end.
    return ra.w.length() <= rb.w.length() ? a : b;
  }

  // Newton from the middle, clamped to [a, b].
  double t = 0.5 * (a + b);
  double prevSlope = kFirstPrevDeriv;
  int clamps = 0;
  for (int counter = kMinPointNewtonCounter; counter > 0; --counter) {
    Across r;
    at(t, r);
    const double g1 = r.w.dotProduct(r.w1);
    const double H = r.w1.lengthSqrd() + r.w.dotProduct(r.w2);
    if (!(std::fabs(H) >= tol)) break;  // flat (or NaN): bracket from here
    double next = t - g1 / H;
    if (next < a) {
      next = a;
      ++clamps;
    } else if (next > b) {
      next = b;
      ++clamps;
    }
    if (prevSlope < tol) return next;
    prevSlope = std::fabs(g1);
    if (std::isnan(next)) break;
    t = next;
    if (clamps > kMinPointMaxClamps) break;
  }

  // Golden bracketing on the sign of g'.
  const double tolg = std::sqrt(tol) * tol;
  at(a, ra);
  at(b, rb);
  ga = ra.w.dotProduct(ra.w1);
  gb = rb.w.dotProduct(rb.w1);
  if (!(t >= a && t <= b)) t = 0.5 * (a + b);
  for (int step = 0; step < kMinPointBracketSteps; ++step) {
    Across r;
    at(t, r);
    if (r.w.length() < tol) return t;
    if (ga > -tolg && gb < tolg) return t;
    const double gt = r.w.dotProduct(r.w1);
    if (gt < 0.0) {
      a = t;
      ga = gt;
    } else {
      b = t;
      gb = gt;
    }
    t = gb > -ga ? kGoldNear * a + kGoldFar * b : kGoldFar * a + kGoldNear * b;
  }
  return t;
}

void ZyGeImpCurve3d::getProjClosestPointTo(const ZyGePoint3d& point, const ZyGeVector3d& direction,
                                           ZyGeImpPointOnCurve3d& cursor,
                                           const ZyGeTol& tol) const {
  cursor.setCurve(*this, true);
  const ZyGeVector3d d = unitDirection(direction);
  const auto acrossLength = [&](double t) { return across(cursor.point(t) - point, d).length(); };
  ZyGeImpInterval interval;
  getInterval(interval, false, false);
  double lo = 0.0, hi = 0.0;
  boundsOf(interval, kOpenParam, lo, hi);
  double ends[kProjSpans + 3];
  const int count = searchPieces(interval, kProjSpans, ends);

  double best = lo;
  double bestDist = kProjStart;
  for (int i = 0; i + 1 < count; ++i) {
    const double t = minimalPoint(point, ends[i], ends[i + 1], d, tol.pointTol);
    const double dist = acrossLength(t);
    if (dist < bestDist) {
      best = t;
      bestDist = dist;
    }
  }
  const double atLo = acrossLength(lo);
  if (atLo < bestDist) {
    best = lo;
    bestDist = atLo;
  }
  if (acrossLength(hi) < bestDist) best = hi;
  cursor.setParameter(best);
}

void ZyGeImpCurve3d::getProjClosestPointTo(const ZyGeImpCurve3d& curve,
                                           const ZyGeVector3d& direction,
                                           ZyGeImpPointOnCurve3d& onThis,
                                           ZyGeImpPointOnCurve3d& onOther,
                                           const ZyGeTol& tol) const {
  onThis.setCurve(*this, true);
  onOther.setCurve(curve, true);
  const ZyGeVector3d d = unitDirection(direction);
  if (d.isZeroLength(ZyGeContext::gTol)) {
    // No direction to look along: plain closest points.
    getClosestPointTo(curve, onThis, onOther, tol);
    return;
  }

  const ZyGeImpPlanarEnt plane(ZyGePoint3d::kOrigin, d);
  const OwnedEntity p1(project(plane, d, tol));
  const OwnedEntity p2(curve.project(plane, d, tol));
  const bool point1 = p1.entity != nullptr && p1.entity->isKindOf(ZyGe::kPointEnt3d, false);
  const bool point2 = p2.entity != nullptr && p2.entity->isKindOf(ZyGe::kPointEnt3d, false);
  const bool curve1 = p1.entity != nullptr && p1.entity->isKindOf(ZyGe::kCurve3d, false);
  const bool curve2 = p2.entity != nullptr && p2.entity->isKindOf(ZyGe::kCurve3d, false);

  if (point1) {
    // This curve runs along the direction: one parameter serves for all.
    ZyGeImpInterval interval;
    getInterval(interval, false, false);
    onThis.setParameter(interval.element());
    if (point2) {
      curve.getInterval(interval, false, false);
      onOther.setParameter(interval.element());
    } else {
      const ZyGeImpLinearEnt3d sight(onThis.point(), d, false, false);
      ZyGeImpPointOnCurve3d onSight(sight, true);
      curve.getClosestPointTo(sight, onOther, onSight, tol);
    }
    return;
  }
  if (point2) {
    ZyGeImpInterval interval;
    curve.getInterval(interval, false, false);
    onOther.setParameter(interval.element());
    const ZyGeImpLinearEnt3d sight(onOther.point(), d, false, false);
    ZyGeImpPointOnCurve3d onSight(sight, true);
    getClosestPointTo(sight, onThis, onSight, tol);
    return;
  }
  if (curve1 && curve2) {
    const auto& proj1 = static_cast<const ZyGeImpCurve3d&>(*p1.entity);
    const auto& proj2 = static_cast<const ZyGeImpCurve3d&>(*p2.entity);
    ZyGeImpPointOnCurve3d q1(proj1, true);
    ZyGeImpPointOnCurve3d q2(proj2, true);
    proj1.getClosestPointTo(proj2, q1, q2, ZyGeContext::gTol);
    if (reverseProject(q1, plane, d, onThis, tol) &&
        curve.reverseProject(q2, plane, d, onOther, tol)) {
      return;
    }
  }
  // A curve whose class has no projection (or no way back from it) is seen
  // along the direction through a view with the same parameterisation.
  onThis.setCurve(*this, true);
  onOther.setCurve(curve, true);
  projectedPairByViews(*this, curve, d, onThis, onOther, tol);
}

ZyGeImpEntity3d* ZyGeImpCurve3d::orthoProject(const ZyGeImpPlanarEnt& plane,
                                              const ZyGeTol& tol) const {
  return project(plane, plane.normal(), tol);
}

// ---- Normal point ---------------------------------------------------------------------

bool ZyGeImpCurve3d::getNormalPoint(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                                    const ZyGeTol& tol) const {
  const double t0 = cursor.parameter();
  cursor.setCurve(*this, true);

  // The foot condition (C - Q) . C' = 0 does not change when Q moves along
  // the normal of a plane that holds the curve, so a point off the plane of
  // a planar curve is dropped onto it first. A curve that is not planar is
  // measured from the point as given.
  ZyGePoint3d Q = point;
  ZyGeImpPlanarEnt plane;
  if (isPlanar(plane, ZyGeContext::gTol)) {
    const double off = plane.signedDistanceTo(point);
    if (std::fabs(off) > tol.pointTol && std::isfinite(off)) Q = point - plane.normal() * off;
  }

  double lo = 0.0, hi = 0.0;
  coreRange(*this, lo, hi);
  // A singular point parks the cursor inside the interval.
  const double park = lo + kSingularPark * (hi - lo);

  ZyGePoint3d bmin, bmax;
  boundBlock(3, true).getMinMaxPoints(bmin, bmax);
  const double diag = bmin.distanceTo(bmax);
  ZyArray<double> breaks;
  static_cast<void>(getParamsOfC1Discontinuity(breaks, tol));
  // The walk takes its forced chord ends in ascending order.
  std::sort(breaks.asArrayPtr(), breaks.asArrayPtr() + breaks.length());
  const double walkTol = std::fmax(tol.pointTol * kWalkTolFactor, diag * kWalkSizeFactor);
  ZyGeTesselate walk(cursor, lo, hi, breaks, walkTol);

  ZyGePoint3d p;
  ZyGeVector3d d1, w;
  const auto f = [&](double t) {
    double dot = 0.0;
    derivDotFromPt(Q, cursor, t, p, d1, w, dot);
    return dot;
  };

  double bestDist = (hi - lo) + 1.0;
  double bestParam = t0;
  double bracketLo = t0, bracketHi = t0;
  double fLower = 0.0;

  double s = 0.0;
  int flag = 0;
  if (walk.next(s, flag)) {
    double fS = f(s);
    const ZyGePoint3d firstPoint = p;
    const bool closed = firstPoint.isEqualTo(cursor.point(hi), tol);
    const auto distanceTo0 = [&](double t) {
      double dist = std::fabs(t - t0);
      if (closed) {
        const double wrap = t >= t0 ? t0 + (hi - t) - lo : (t - lo) + hi - t0;
        dist = std::min(dist, wrap);
      }
      return dist;
    };
    double s2 = 0.0;
    int flag2 = 0;
    for (int chord = 0; chord < kMaxWalkChords && walk.next(s2, flag2); ++chord) {
      if (!(s2 - s > kMinSpan)) break;
      double sA = s, fA = fS;
      if (flag == 1) {
        sA = s + kBreakStep;
        fA = f(sA);
      }
      const bool zeroA = fA == 0.0 && !d1.isZeroLength(tol);
      double sB = s2;
      if (flag2 == 1) sB = s2 - kBreakStep;
      const double fB = f(sB);
      const bool zeroB = fB == 0.0 && !d1.isZeroLength(tol);
      // The next span starts where this one ends.
      fS = flag2 == 1 ? f(s2) : fB;

      bool candidate = false;
      double t = 0.0;
      if (zeroA) {
        t = sA;
        candidate = true;
      } else if (zeroB) {
        t = sB;
        candidate = true;
      } else if ((fA < 0.0 && fB > 0.0) || (fA > 0.0 && fB < 0.0)) {
        t = sA + (sB - sA) * fA / (fA - fB);
        candidate = true;
      }
      if (candidate) {
        const double dist = distanceTo0(t);
        if (dist < bestDist) {
          bestDist = dist;
          bestParam = t;
          if (fA != 0.0 && fB != 0.0) {
            bracketLo = sA;
            bracketHi = sB;
            fLower = fA;
          } else {
            bracketLo = bracketHi = t;
            fLower = 0.0;
          }
        }
      }
      s = s2;
      flag = flag2;
    }
  }

  if (bracketLo == bracketHi) {
    f(bestParam);
    if (d1.isZeroLength(tol)) {
      cursor.setParameter(park);
      return false;
    }
    return w.isZeroLength(tol) || w.isPerpendicularTo(d1, tol);
  }

  // Safeguarded Newton inside the bracket.
  double t = bestParam;
  for (int step = 0; step < kNormalNewtonSteps; ++step) {
    const double ft = f(t);
    if (d1.isZeroLength(tol)) {
      cursor.setParameter(park);
      return false;
    }
    if (w.isZeroLength(tol) || w.isPerpendicularTo(d1, tol)) return true;
    const ZyGeVector3d d2 = cursor.deriv(2);
    const double H = w.dotProduct(d2) + d1.lengthSqrd();
    if (!(std::fabs(H) >= kMinNormalSlope)) return false;
    if ((ft < 0.0) == (fLower < 0.0)) {
      bracketLo = t;
      fLower = ft;
    } else {
      bracketHi = t;
    }
    const double next = t - ft / H;
    const double a = std::min(bracketLo, bracketHi), b = std::max(bracketLo, bracketHi);
    t = (next >= a && next <= b) ? next : 0.5 * (bracketLo + bracketHi);
  }
  return false;
}

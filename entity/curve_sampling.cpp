// The curve base's sampling and bound blocks: equal-parameter and adaptive
// samples, the sample polyline kept linked to the curve (kind 7), and the
// bound blocks of parameter ranges fitted to samples and kept linked to the
// curve (kind 8).
//
// Every entry point holds the curve's recursive cache lock while it walks
// or changes the curve's links: a linked cursor, a cache lookup and a cache
// insertion all touch the curve's link chain, which another thread may be
// walking. Filling a cache samples the curve again, hence the recursion.
#include <cmath>
#include <limits>
#include <mutex>
#include <new>

#include "nm_bound.h"
#include "nm_list.h"
#include "nm_vector.h"
#include "zyge_curve_intersection.h"
#include "zyge_curve_sample_data.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_interval.h"
#include "zyge_interval_bound_block.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix3d.h"
#include "zyge_platform.h"
#include "zyge_tol.h"

namespace {

using CacheLock = std::lock_guard<std::recursive_mutex>;

// An open side of the interval is sampled this far from the other bound (or
// from 0 to both sides of an interval open on both).
constexpr double kOpenReach = 1000.0;

// Adaptive sampling subdivides a span at most this deep: 2^20 + 1 samples
// at the very most, however small the tolerance.
constexpr int kMaxSampleDepth = 20;
// The depth cap alone still allows 2^20 spans per call. However fine the
// tolerance, one call keeps at most this many samples (some 5 MB with two
// derivatives); the spans still open then stay as they are.
constexpr int kMaxSamples = 1 << 16;
// A chord test cannot be finer than the rounding of the points it
// compares: on coordinates of 2e9 one unit in the last place is 5e-7, so
// an eps of 1e-9 could never be met and every span would refine to the
// depth cap. The tolerance is floored at this many units in the last place
// of the largest coordinate seen.
constexpr double kEpsUlps = 16.0;
// Off-centre chord test weights. With the midpoint they probe a span at
// three spread points that none of the halved spans shares; 1 - ratio is
// kept as the stored double so that the two probes mirror each other.
constexpr double kRatio = 0.6897362819287;
constexpr double kOneMinusRatio = 0.31026371807130004;

// A cached sample polyline serves a range whose ends it matches this
// closely, for tolerances from its own up to a hundred times it.
constexpr double kRangeMatch = 1e-10;
constexpr double kReuseTolFactor = 100.0;

// Faces of a returned range block are moved out by this much.
constexpr double kBlockSwell = 1e-8;
// Every refinement doubles the samples of the range (9, 17, 33, ...). Past
// 1000 samples the oriented fit no longer rejects bulges, so a curve that
// evaluates to finite values is fitted within seven refinements; the cap
// only ends the loop for curves whose evaluation gives NaN or infinity.
constexpr int kMaxBlockRefinements = 10;

bool isFinite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The part of the interval that sampling covers.
void samplingRange(const ZyGeImpInterval& interval, double& t0, double& t1) {
  if (interval.isBounded()) {
    t0 = interval.lowerBound();
    t1 = interval.upperBound();
  } else if (interval.isBoundedBelow()) {
    t0 = interval.lowerBound();
    t1 = t0 + kOpenReach;
  } else if (interval.isBoundedAbove()) {
    t1 = interval.upperBound();
    t0 = t1 - kOpenReach;
  } else {
    t0 = -kOpenReach;
    t1 = kOpenReach;
  }
}

// ---- Adaptive sampling ---------------------------------------------------------

// Records of the working list: parameter, point, then the first derivative
// when wanted, then the second when wanted (4, 7 or 10 values).
class AdaptiveSampler {
 public:
  AdaptiveSampler(ZyGeImpPointOnCurve3d& cursor, int numDerivs, double eps)
      : m_cursor(cursor),
        m_numDerivs(numDerivs),
        m_eps(eps),
        m_list(dimOf(numDerivs)),
        m_read(dimOf(numDerivs)),
        m_write(dimOf(numDerivs)),
        m_depth(0) {}

  static int dimOf(int numDerivs) { return numDerivs >= 2 ? 10 : (numDerivs == 1 ? 7 : 4); }

  void run(double from, double to) {
    sample(from, m_write);
    m_list.append(m_write);
    const int a = m_list.locus();
    sample(to, m_write);
    m_list.append(m_write);
    const int b = m_list.locus();
    approximate(a, b);
  }

  void copyOut(ZyArray<ZyGePoint3d>& points, ZyArray<double>& params, ZyArray<ZyGeVector3d>* d1,
               ZyArray<ZyGeVector3d>* d2) {
    const int n = m_list.count();
    points.setLogicalLength(0);
    params.setLogicalLength(0);
    points.setLogicalLength(n);
    params.setLogicalLength(n);
    if (d1 != nullptr) {
      d1->setLogicalLength(0);
      d1->setLogicalLength(n);
    }
    if (d2 != nullptr) {
      d2->setLogicalLength(0);
      d2->setLogicalLength(n);
    }
    // The first seed is pool index 0 and so the head of the list order.
    int i = 0;
    for (m_list.atLocus(0); m_list.locus() >= 0 && i < n; ++m_list, ++i) {
      m_list.object(m_read);
      params[i] = m_read[0];
      points[i].set(m_read[1], m_read[2], m_read[3]);
      if (d1 != nullptr) (*d1)[i].set(m_read[4], m_read[5], m_read[6]);
      if (d2 != nullptr) (*d2)[i].set(m_read[7], m_read[8], m_read[9]);
    }
  }

 private:
  // The record of parameter t; the point is evaluated unless given.
  void sample(double t, NmVector& record) {
    ZyGePoint3d p;
    ZyGeVector3d v1, v2;
    if (m_numDerivs >= 2) {
      v2 = m_cursor.deriv(2, t);
      v1 = m_cursor.deriv(1);
      p = m_cursor.point();
    } else if (m_numDerivs == 1) {
      v1 = m_cursor.deriv(1, t);
      p = m_cursor.point();
    } else {
      p = m_cursor.point(t);
    }
    record[0] = t;
    record[1] = p.x;
    record[2] = p.y;
    record[3] = p.z;
    if (m_numDerivs >= 1) {
      record[4] = v1.x;
      record[5] = v1.y;
      record[6] = v1.z;
    }
    if (m_numDerivs >= 2) {
      record[7] = v2.x;
      record[8] = v2.y;
      record[9] = v2.z;
    }
  }

  bool withinEps(double t, const ZyGePoint3d& chordPoint, ZyGePoint3d* onCurve) {
    const ZyGePoint3d c = m_cursor.point(t);
    if (onCurve != nullptr) *onCurve = c;
    const double size = std::fmax(std::fabs(c.x), std::fmax(std::fabs(c.y), std::fabs(c.z)));
    if (size > m_extent && std::isfinite(size)) m_extent = size;
    const double floor = kEpsUlps * std::numeric_limits<double>::epsilon() * m_extent;
    // Written so that a NaN distance fails.
    return c.distanceTo(chordPoint) < std::fmax(m_eps, floor);
  }

  // Refines the span between the records at loci a and b.
  void approximate(int a, int b) {
    const int previous = m_depth++;
    if (previous >= kMaxSampleDepth || m_list.count() >= kMaxSamples) {
      m_depth = previous;
      return;
    }
    m_list.object(a, m_read);
    const double ta = m_read[0];
    const ZyGePoint3d pa(m_read[1], m_read[2], m_read[3]);
    m_list.object(b, m_read);
    const double tb = m_read[0];
    const ZyGePoint3d pb(m_read[1], m_read[2], m_read[3]);

    const double tm = 0.5 * (ta + tb);
    ZyGePoint3d pm;
    const bool midOk = withinEps(tm, pa + 0.5 * (pb - pa), &pm);
    if (!isFinite(pm)) {
      // Splitting at a parameter where the curve has no finite point cannot
      // bring its chords closer; the span stays as it is.
      m_depth = previous;
      return;
    }
    const bool accepted =
        midOk &&
        withinEps(kRatio * ta + kOneMinusRatio * tb, pa + kOneMinusRatio * (pb - pa), nullptr) &&
        withinEps(kOneMinusRatio * ta + kRatio * tb, pa + kRatio * (pb - pa), nullptr);
    if (!accepted) {
      if (m_numDerivs > 0) {
        sample(tm, m_write);
      } else {
        m_write[0] = tm;
        m_write[1] = pm.x;
        m_write[2] = pm.y;
        m_write[3] = pm.z;
      }
      m_list.atLocus(a);
      m_list.insert(m_write);
      const int m = m_list.locus();
      approximate(a, m);
      approximate(m, b);
    }
    m_depth = previous;
  }

  ZyGeImpPointOnCurve3d& m_cursor;
  int m_numDerivs;
  double m_eps;
  NmList m_list;
  NmVector m_read;
  NmVector m_write;
  int m_depth;
  double m_extent = 0.0;  // largest coordinate magnitude evaluated so far
};

void clearSamples(ZyArray<ZyGePoint3d>& points, ZyArray<double>& params, ZyArray<ZyGeVector3d>* d1,
                  ZyArray<ZyGeVector3d>* d2) {
  points.setLogicalLength(0);
  params.setLogicalLength(0);
  if (d1 != nullptr) d1->setLogicalLength(0);
  if (d2 != nullptr) d2->setLogicalLength(0);
}

// ---- Range bound blocks ----------------------------------------------------------

bool isFinite(const NmVector& v) {
  for (int i = 0; i < v.dim(); ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

bool isFinite(const NmBoundBlock& block) {
  if (!isFinite(block.base()) || !isFinite(block.corner())) return false;
  for (int j = 0; j < block.numEdges(); ++j) {
    if (!isFinite(block.edge(j))) return false;
  }
  return true;
}

// The stand-in for a failed fit: the axis box of the finite sample points of
// the range, grown by half the longest chord between neighbouring finite
// samples, which covers what the curve can bulge out between them. The
// default block when no sample is finite.
ZyGeImpBoundBlock3d sampleBox(NmList& list, int dim, int first, int last) {
  NmVector rec(list.dim());
  ZyGePoint3d lo, hi, previous;
  bool any = false, hasPrevious = false;
  double longestChord = 0.0;
  list.atLocus(first);
  while (list.locus() >= 0) {
    list.object(rec);
    const ZyGePoint3d p(rec[0], rec[1], dim == 3 ? rec[2] : 0.0);
    if (isFinite(p)) {
      if (!any) {
        lo = hi = p;
        any = true;
      }
      for (unsigned i = 0; i < 3; ++i) {
        if (p[i] < lo[i]) lo[i] = p[i];
        if (p[i] > hi[i]) hi[i] = p[i];
      }
      if (hasPrevious) {
        const double chord = p.distanceTo(previous);
        if (chord > longestChord) longestChord = chord;
      }
      previous = p;
      hasPrevious = true;
    } else {
      hasPrevious = false;
    }
    if (list.locus() == last) break;
    ++list;
  }
  if (!any) return ZyGeImpBoundBlock3d();
  const double g = 0.5 * longestChord;
  const ZyGeVector3d grow(g, g, dim == 3 ? g : 0.0);
  return ZyGeImpBoundBlock3d(lo - grow, hi + grow);
}

// The block of the range, fitted to the intersection engine's samples and
// refined until the fit holds. False when nothing could be sampled.
bool fitRangeBlock(const ZyGeImpCurve3d& curve, int dim, const ZyGeImpInterval& range,
                   ZyGeImpBoundBlock3d& result) {
  ZyGeImpPointOnCurve3d cursor(curve, true);
  const ZyGeMatrix3d identity;
  ZyGeCurveSampleData* data = nullptr;
  ZyGeCurveIntersection::getSampleData(cursor, range, dim, data, identity, 0.0);
  if (data == nullptr) return false;
  ZyGeObjBinTree<ZyGeBoundData>::Node* root = data->tree().root();
  if (root == nullptr) {
    static_cast<void>(data->deleteIfNotUsed());
    return false;
  }
  const double lower = root->data.range.lowerBound();
  const double upper = root->data.range.upperBound();
  int first = root->data.first;
  int last = root->data.last;
  int middle = root->data.middle;
  NmList& list = data->list();
  const int count = list.count(first, last);
  double step = count > 1 ? (upper - lower) / (count - 1) : 0.0;

  NmBoundBlock fitted;
  bool ok = false;
  for (int refinement = 0;; ++refinement) {
    if (getBoundBlock(list, dim, first, last, step, fitted, 0.0) && isFinite(fitted)) {
      ok = true;
      break;
    }
    if (refinement == kMaxBlockRefinements) break;
    ZyGeCurveIntersection::getSampleList(cursor, lower, upper, dim, list, first, last, middle);
    step *= 0.5;
  }
  root->data.middle = middle;
  if (ok) {
    result.set(fitted);
  } else {
    result = sampleBox(list, dim, first, last);
  }
  // Kept only when the engine linked it to the curve. Otherwise it goes now;
  // its tree is released first through a pointer of our own, since the
  // tree's own removal of its root, handed its root field by reference,
  // clears that field before freeing the node.
  if (data->firstLink() == nullptr) {
    ZyGeObjBinTree<ZyGeBoundData>::Node* rootNode = data->tree().root();
    data->tree().remove(rootNode);
  }
  static_cast<void>(data->deleteIfNotUsed());
  return true;
}

}  // namespace

// ---- Equal-parameter samples -------------------------------------------------------

void ZyGeImpCurve3d::getSamplePoints(int n, ZyArray<ZyGePoint3d>& points,
                                     ZyArray<double>* params) const {
  points.setLogicalLength(0);
  if (params != nullptr) params->setLogicalLength(0);
  // n - 1 steps span the range: a single sample is the start sample, and
  // no count below one asks for any.
  if (n <= 0) return;
  points.setPhysicalLength(n);
  if (params != nullptr) params->setPhysicalLength(n);

  const CacheLock lock(m_cacheMutex);
  ZyGeImpInterval interval;
  getInterval(interval, false, false);
  double t0 = 0.0, t1 = 0.0;
  samplingRange(interval, t0, t1);

  ZyGeImpPointOnCurve3d cursor(*this, false);
  const double step = n > 1 ? (t1 - t0) / (n - 1) : 0.0;
  double t = t0;
  for (int i = 0; i < n; ++i) {
    points.append(cursor.point(t));
    if (params != nullptr) params->append(t);
    t += step;
  }
  if (n < 2 || !isClosed(ZyGeContext::gTol)) return;

  // The last sample repeats the first on a closed curve; it is dropped
  // unless the curve turns a corner at its closure.
  double period = 0.0;
  bool smooth = isPeriodic(period, false);
  if (!smooth) {
    const ZyGeVector3d startTangent = cursor.deriv(1, t0);
    const ZyGeVector3d endTangent = cursor.deriv(1, t1);
    smooth = startTangent.isEqualTo(endTangent, ZyGeContext::gTol);
  }
  if (smooth) {
    points.setLogicalLength(n - 1);
    if (params != nullptr) params->setLogicalLength(n - 1);
  }
}

// ---- Adaptive samples ----------------------------------------------------------------

void ZyGeImpCurve3d::getSamplePoints(double from, double to, double approxEps,
                                     ZyGeImpPointOnCurve3d& cursor, ZyArray<ZyGePoint3d>& points,
                                     ZyArray<double>& params, ZyArray<ZyGeVector3d>* d1,
                                     ZyArray<ZyGeVector3d>* d2) const {
  const CacheLock lock(m_cacheMutex);
  cursor.setCurve(*this, true);
  // No chord can meet a tolerance that is not positive, and a range with a
  // non-finite end has no samples: both give none.
  if (!(approxEps > 0.0) || !std::isfinite(from) || !std::isfinite(to)) {
    clearSamples(points, params, d1, d2);
    return;
  }
  const int numDerivs = d2 != nullptr ? 2 : (d1 != nullptr ? 1 : 0);
  AdaptiveSampler sampler(cursor, numDerivs, approxEps);
  sampler.run(from, to);
  sampler.copyOut(points, params, d1, d2);
}

// ---- Cached samples --------------------------------------------------------------------

void ZyGeImpCurve3d::getSamplePoints(double from, double to, double eps,
                                     ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                                     ZyArray<ZyGeVector3d>* d1, ZyArray<ZyGeVector3d>* d2,
                                     bool force) const {
  if (!(eps > 0.0) || !std::isfinite(from) || !std::isfinite(to)) {
    clearSamples(points, params, d1, d2);
    return;
  }
  const CacheLock lock(m_cacheMutex);

  ZyGeImpAugPolyline3d* polyline = nullptr;
  for (ZyGeLink* link = firstLink(kLinkSamplePolyline); link != nullptr;
       link = nextLink(link, kLinkSamplePolyline)) {
    if (link->owner != this || link->member == nullptr ||
        !link->member->isKindOf(ZyGe::kAugPolyline3d, false)) {
      continue;
    }
    auto* cached = static_cast<ZyGeImpAugPolyline3d*>(link->member);
    ZyGeImpInterval range;
    cached->getInterval(range, false, false);
    if (!(std::fabs(range.lowerBound() - from) <= kRangeMatch &&
          std::fabs(range.upperBound() - to) <= kRangeMatch)) {
      continue;
    }
    const double t = cached->approxTol();
    if (!force && t <= eps && eps <= kReuseTolFactor * t) {
      polyline = cached;
    } else {
      // Its destructor takes the link out of this curve's chain.
      delete cached;
    }
    break;
  }

  if (polyline == nullptr) {
    const int numDerivs = d2 != nullptr ? 2 : (d1 != nullptr ? 1 : 0);
    void* block = zyStackHeapAlloc(sizeof(ZyGeImpAugPolyline3d), this);
    if (block == nullptr) {
      clearSamples(points, params, d1, d2);
      return;
    }
    polyline = new (block) ZyGeImpAugPolyline3d(*this, from, to, eps, numDerivs);
    static_cast<void>(polyline->setInterval(ZyGeImpInterval(from, to, 1e-12), true));
    if (createLink(*polyline, kLinkSamplePolyline)) {
      // The link keeps it: it lives until this curve changes or dies.
      static_cast<void>(polyline->deleteIfNotUsed());
    } else {
      // Not cached: copy the samples out, then let it go.
      polyline->getPoints(points);
      const ZyGeKnotVector& knots = polyline->knots();
      params.setLogicalLength(0);
      for (int i = 0; i < knots.length(); ++i) params.append(knots[i]);
      if (d2 != nullptr) polyline->getD2Vectors(*d2);
      if (d1 != nullptr) polyline->getD1Vectors(*d1);
      delete polyline;
      return;
    }
  }

  polyline->getPoints(points);
  const ZyGeKnotVector& knots = polyline->knots();
  params.setLogicalLength(0);
  params.setLogicalLength(knots.length());
  for (int i = 0; i < knots.length(); ++i) params[i] = knots[i];
  // Second derivatives first: filling them fills missing first ones in the
  // same pass.
  if (d2 != nullptr) polyline->getD2Vectors(*d2);
  if (d1 != nullptr) polyline->getD1Vectors(*d1);
}

// ---- Bound blocks ------------------------------------------------------------------------

bool ZyGeImpCurve3d::linkedBoundBlock(const ZyGeImpInterval& interval,
                                      ZyGeImpBoundBlock3d& block) const {
  const CacheLock lock(m_cacheMutex);
  for (const ZyGeLink* link = firstLink(kLinkIntervalBoundBlock); link != nullptr;
       link = nextLink(link, kLinkIntervalBoundBlock)) {
    if (link->owner != this || link->member == nullptr ||
        !link->member->isKindOf(ZyGe::kIntervalBoundBlock, false)) {
      continue;
    }
    const auto* cached = static_cast<const ZyGeIntervalBoundBlock*>(link->member);
    // Compared on the cached range, so within its tolerance.
    if (cached->interval() == interval) {
      block = cached->boundBlock();
      return true;
    }
  }
  return false;
}

bool ZyGeImpCurve3d::linkBoundBlock(const ZyGeImpBoundBlock3d& block,
                                    const ZyGeImpInterval& interval) const {
  const CacheLock lock(m_cacheMutex);
  auto* cached = new (std::nothrow) ZyGeIntervalBoundBlock(block, interval);
  if (cached == nullptr) return true;  // nothing is cached
  static_cast<void>(createLink(*cached, kLinkIntervalBoundBlock));
  return cached->deleteIfNotUsed();
}

ZyGeImpBoundBlock3d ZyGeImpCurve3d::boundBlock(int dim, const ZyGeImpInterval& range,
                                               bool keepOriented) const {
  const int n = dim == 2 ? 2 : 3;
  const CacheLock lock(m_cacheMutex);
  ZyGeImpBoundBlock3d result;
  if (!linkedBoundBlock(range, result)) {
    // An open side of a linear entity is clipped by the engine itself; any
    // other curve is sampled as far as its samples reach.
    ZyGeImpInterval sampled(range);
    if (!range.isBounded() && !isKindOf(ZyGe::kLinearEnt3d, false)) {
      double t0 = 0.0, t1 = 0.0;
      samplingRange(range, t0, t1);
      sampled.set(t0, t1);
    }
    if (!std::isfinite(sampled.lowerBound()) || !std::isfinite(sampled.upperBound()) ||
        !fitRangeBlock(*this, n, sampled, result)) {
      // Nothing to fit: the default block, not cached.
      return ZyGeImpBoundBlock3d();
    }
    static_cast<void>(linkBoundBlock(result, range));
  }
  if (!keepOriented) {
    ZyGePoint3d lo, hi;
    result.getMinMaxPoints(lo, hi);
    result.set(lo, hi);
  }
  result.swell(kBlockSwell);
  return result;
}

ZyGeImpBoundBlock3d ZyGeImpCurve3d::boundBlock(int dim, bool keepOriented) const {
  const CacheLock lock(m_cacheMutex);
  ZyGeImpInterval interval;
  getInterval(interval, false, false);
  ZyGe::EntityId kind = ZyGe::kEntity3d;
  if (isDegenerate(kind, ZyGeContext::gTol)) {
    // A degenerate curve is boxed by its end points; a missing end is
    // replaced by the other one.
    ZyGePoint3d start, end;
    const bool hasStart = hasStartPoint(start);
    const bool hasEnd = hasEndPoint(end);
    if (!hasStart && !hasEnd) return ZyGeImpBoundBlock3d();
    if (!hasStart) start = end;
    if (!hasEnd) end = start;
    return ZyGeImpBoundBlock3d(start, end);
  }
  return boundBlock(dim, interval, keepOriented);
}

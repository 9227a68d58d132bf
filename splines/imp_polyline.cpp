// Polylines: construction, vertices as fit points, chord-length knots,
// segment evaluation, membership, closest points, bound blocks and splitting.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "zyge_imp_bound_block.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_discrete_spline.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_matrix3d.h"

namespace {

// Used for the polyline's own parameter interval and for the working intervals of evaluation and
// splitting.
constexpr double kIntervalTol = 1e-12;
// A flat chain gives a min/max block of zero thickness in one direction; this margin keeps such a
// block from being degenerate.
constexpr double kBlockSwell = 1e-8;
// Segments whose squared length is below this carry no point in isOn: the
// squared distance to their line would divide by (almost) nothing.
constexpr double kTinySegmentSqrd = 1e-199;

constexpr std::uint16_t kFlagsOpen = 0x400;    // rationality settled, not rational
// Contains the 0x400 of the open flags, so a closed polyline has its rationality settled as well.
constexpr std::uint16_t kFlagsClosed = 0x602;  // periodicity settled and periodic

// Catches a derivative whose division by a minute knot step ran over to infinity or NaN.
bool isFinite(const ZyGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// ---- Construction ---------------------------------------------------------------

ZyGeImpPolyline3d::ZyGeImpPolyline3d() : ZyGeImpSplineEnt3d() {
  // The constructors that sample a curve or a discrete spline delegate here, so flags and tag are
  // in place before they fill in the vertices.
  m_flags = kFlagsOpen;
  entityTag = ZyGe::kPolyline3d;
}

ZyGeImpPolyline3d::ZyGeImpPolyline3d(const ZyGeImpPolyline3d& other) : ZyGeImpSplineEnt3d(other) {}

// The knots are taken as given, not derived from the chords. Their number may differ from that of
// the vertices, so segmentOf and evaluate go by the shorter of the two arrays.
ZyGeImpPolyline3d::ZyGeImpPolyline3d(const ZyGeKnotVector& knots,
                                     const ZyArray<ZyGePoint3d>& points)
    : ZyGeImpSplineEnt3d(knots, points, false) {
  m_flags = kFlagsOpen;
  resetIntervalToKnots();
  entityTag = ZyGe::kPolyline3d;
}

// isClosed selects the flags and nothing else in this body: no closing vertex is appended here,
// and the chord knots end at the last vertex of points.
ZyGeImpPolyline3d::ZyGeImpPolyline3d(const ZyArray<ZyGePoint3d>& points, bool isClosed)
    : ZyGeImpSplineEnt3d(points) {
  m_flags = isClosed ? kFlagsClosed : kFlagsOpen;
  // The knots must come before the interval, which is read off the first and the last knot.
  computeChordKnots();
  resetIntervalToKnots();
  entityTag = ZyGe::kPolyline3d;
}

// The array is first sized to the spline's grid count, because evalPointArray writes straight into
// its storage, then cut to the number really written. Two spans of 3 and 2 steps give 3 + 2 + 1 =
// 6 vertices. A spline without a grid gives 0 points, hence no knots and the interval [0, 0].
ZyGeImpPolyline3d::ZyGeImpPolyline3d(const ZyGeImpDiscreteSpline3d& spline) : ZyGeImpPolyline3d() {
  m_controlPoints.setLogicalLength(spline.numGridPoints());
  const int written = spline.evalPointArray(m_controlPoints.asArrayPtr());
  m_controlPoints.setLogicalLength(written);
  computeChordKnots();
  resetIntervalToKnots();
}

// first and last are span indices, both included, and the spline clamps them to its own spans. One
// span of 4 steps gives 5 vertices. The knots are chord lengths that start again at 0, so they are
// not the spline's parameters.
ZyGeImpPolyline3d::ZyGeImpPolyline3d(int first, int last, const ZyGeImpDiscreteSpline3d& spline)
    : ZyGeImpPolyline3d() {
  m_controlPoints.setLogicalLength(spline.numGridPointsAt(first, last));
  const int written = spline.evalPointArray(first, last, m_controlPoints.asArrayPtr());
  m_controlPoints.setLogicalLength(written);
  computeChordKnots();
  resetIntervalToKnots();
}

ZyGeImpPolyline3d::ZyGeImpPolyline3d(const ZyGeImpCurve3d& curve, double approxTol)
    : ZyGeImpPolyline3d() {
  ZyGeImpInterval interval(kIntervalTol);
  // Without a given interval the curve is sampled over its own.
  curve.getInterval(interval, false, false);
  set(curve, interval, approxTol);
}

ZyGeImpPolyline3d::ZyGeImpPolyline3d(const ZyGeImpCurve3d& curve, const ZyGeImpInterval& interval,
                                     double approxTol)
    : ZyGeImpPolyline3d() {
  set(curve, interval, approxTol);
}

ZyGeImpPolyline3d::~ZyGeImpPolyline3d() = default;

ZyGeImpPolyline3d& ZyGeImpPolyline3d::operator=(const ZyGeImpPolyline3d& other) {
  if (this == &other) return *this;
  ZyGeImpSplineEnt3d::operator=(other);
  notifyModified();
  return *this;
}

ZyGeImpPolyline3d& ZyGeImpPolyline3d::set(const ZyGeImpCurve3d& curve,
                                          const ZyGeImpInterval& interval, double approxTol) {
  // TODO(sampling): go through the curve core's cached sampling (the
  // non-virtual getSamplePoints with the sample-polyline cache) once it
  // exists; the curve's own adaptive sampling gives the same samples.
  ZyGeImpPointOnCurve3d cursor(curve, true);
  // Filled side by side by the sampling: params[i] is the curve parameter of points[i].
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  curve.getSamplePoints(interval.lowerBound(), interval.upperBound(), approxTol, cursor, points,
                        params, nullptr, nullptr);
  m_controlPoints = points;
  // The knots are the curve's own parameters, not chord lengths, so the polyline at t lies near
  // the curve at t. A later setKnots would replace them by chord lengths and break that match.
  m_knots = params;
  m_flags = kFlagsOpen;
  resetIntervalToKnots();
  notifyModified();
  return *this;
}

// ---- Knots and interval -----------------------------------------------------------

void ZyGeImpPolyline3d::computeChordKnots() {
  const int n = m_controlPoints.length();
  ZyArray<double> knots;
  knots.setLogicalLength(n);
  for (int i = 0; i < n; ++i) {
    // Each knot is the length of the chain up to its vertex. The vertices (0,0,0), (3,4,0),
    // (3,4,0), (3,4,2) give 0, 5, 5, 7: a repeated vertex repeats its knot, and the segment
    // between them has zero knot length, which evaluation and splitting treat apart.
    knots[i] = i == 0 ? 0.0 : knots[i - 1] + m_controlPoints[i].distanceTo(m_controlPoints[i - 1]);
  }
  m_knots = knots;
}

// The interval is a copy of the knot range and does not follow it by itself, so code that replaces
// m_knots has to call this afterwards.
void ZyGeImpPolyline3d::resetIntervalToKnots() noexcept {
  const int n = m_knots.length();
  if (n == 0) {
    // An empty polyline gets the single parameter 0 instead of a read past the end of the knots.
    m_interval.set(0.0, 0.0);
  } else {
    m_interval.set(m_knots[0], m_knots[n - 1]);
  }
  m_interval.setTolerance(kIntervalTol);
}

// Discards the present knots, including those given by a caller or taken from a sampled curve, and
// derives chord lengths from the vertices. The vertex edits below use it because one moved, added
// or removed vertex shifts the knots after it.
bool ZyGeImpPolyline3d::setKnots() {
  computeChordKnots();
  resetIntervalToKnots();
  notifyModified();
  return true;
}

// Needs at least two vertices and two knots; evaluate and getSplitCurves check this before they
// call. On return span is the knot range of the segment and fraction the place of t in it.
int ZyGeImpPolyline3d::segmentOf(double t, ZyGeInterval& span, double& fraction) const {
  int s = m_knots.getInterval(order(), t, span);
  // Segment s needs both vertex s + 1 and knot s + 1. With 4 vertices and 5 knots the last usable
  // segment is 4 - 2 = 2.
  const int last = std::min(m_controlPoints.length(), m_knots.length()) - 2;
  if (s > last) s = last;
  if (s < 0) s = 0;
  // The search may have clamped s to fewer vertices than knots.
  span.set(m_knots[s], m_knots[s + 1]);
  // For knots 5 and 9, t = 6 gives 0.25. The result is not clamped: t outside the span gives a
  // value below 0 or above 1, and equal knots give an infinity or NaN, which the callers have to
  // catch.
  fraction = (t - m_knots[s]) / (m_knots[s + 1] - m_knots[s]);
  return s;
}

// ---- Vertices as fit points ---------------------------------------------------------

void ZyGeImpPolyline3d::getFitPoints(ZyArray<ZyGePoint3d>& points) const {
  points = m_controlPoints;
}

void ZyGeImpPolyline3d::getFitPointAt(int i, ZyGePoint3d& point) const {
  // An index out of range leaves the caller's point as it was.
  if (i < 0 || i >= m_controlPoints.length()) return;
  point = m_controlPoints[i];
}

bool ZyGeImpPolyline3d::setFitPointAt(int i, const ZyGePoint3d& point) {
  // A bad index is refused before anything of the polyline is touched.
  if (i < 0 || i >= m_controlPoints.length()) return false;
  resetLinFlags();
  setControlPointAt(i, point);
  notifyModified();
  return true;
}

bool ZyGeImpPolyline3d::setControlPoint(int i, const ZyGePoint3d& point) {
  if (i < 0 || i >= m_controlPoints.length()) return false;
  ZyGeImpSplineEnt3d::setControlPointAt(i, point);
  // Moving a vertex changes the length of the segments that meet in it, and so the knots from
  // there on.
  setKnots();
  notifyModified();
  return true;
}

bool ZyGeImpPolyline3d::addFitPointAt(int i, const ZyGePoint3d& point) {
  // i equal to the number of vertices is allowed and appends, unlike in the methods that address
  // an existing vertex.
  if (i < 0 || i > m_controlPoints.length()) return false;
  m_controlPoints.insertAt(i, point);
  setKnots();
  // An edited polyline counts as open, even if it was built as closed.
  m_flags = kFlagsOpen;
  notifyModified();
  return true;
}

bool ZyGeImpPolyline3d::deleteFitPointAt(int i) {
  if (i < 0 || i >= m_controlPoints.length()) return false;
  // Removing the last remaining vertex is allowed; setKnots then leaves no knots and the interval
  // [0, 0].
  m_controlPoints.removeAt(i);
  setKnots();
  m_flags = kFlagsOpen;
  notifyModified();
  return true;
}

// Thins the vertices in place. With a tolerance of 1 and vertices at x = 0, 0.4, 0.8, 1.2, 1.5 the
// inner loop keeps 0 and 1.2; the end 1.5 lies within 1 of 1.2 and replaces it, which leaves 0 and
// 1.5.
bool ZyGeImpPolyline3d::compressFitData(const ZyGeTol& tol) {
  const int n = m_controlPoints.length();
  if (n == 0) return true;
  const double d = tol.pointTol;
  int kept = 1;  // vertex 0 always stays
  for (int i = 1; i + 1 < n; ++i) {
    // The distance is taken to the last kept vertex, not to the preceding one, so a run of tiny
    // steps is not dropped whole: once they add up to more than d, a vertex is kept.
    if (m_controlPoints[i].distanceTo(m_controlPoints[kept - 1]) > d) {
      // kept is at most i here, so the write does not overtake the vertices still to be read.
      m_controlPoints[kept++] = m_controlPoints[i];
    }
  }
  // The end vertex stays an end: it takes the place of a kept vertex it lies
  // within the tolerance of.
  const ZyGePoint3d end = m_controlPoints[n - 1];
  if (end.distanceTo(m_controlPoints[kept - 1]) > d) {
    m_controlPoints[kept++] = end;
  } else {
    m_controlPoints[kept - 1] = end;
  }
  m_controlPoints.setLogicalLength(kept);
  setKnots();
  m_flags = kFlagsOpen;
  notifyModified();
  return true;
}

// ---- Identity -----------------------------------------------------------------------

bool ZyGeImpPolyline3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (asPublic) {
    // A negative tag marks a polyline that appears publicly as 2D. It answers to the 2D id, any
    // other to the 3D id.
    if (id == type(true) || id == (entityTag < 0 ? ZyGe::kPolyline2d : ZyGe::kPolyline3d)) {
      return true;
    }
  } else if (id == ZyGe::kPolyline3d) {
    return true;
  }
  return ZyGeImpSplineEnt3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpPolyline3d::type(bool asPublic) const {
  // 2D and 3D polylines share this class, so the internal id is the same for both; the sign of the
  // tag matters for the public one alone.
  if (!asPublic) return ZyGe::kPolyline3d;
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

// The caller owns the new object.
ZyGeImpPolyline3d* ZyGeImpPolyline3d::copy() const { return new ZyGeImpPolyline3d(*this); }

bool ZyGeImpPolyline3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  // The public type keeps a 2D polyline from equalling a 3D one, and the internal kind check is
  // what makes the cast below valid.
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kPolyline3d, false)) return false;
  const auto& o = static_cast<const ZyGeImpPolyline3d&>(other);
  // Vertices are compared in order and knots not at all: the same chain with another
  // parametrization is equal, the same chain run backwards in general is not. Two empty polylines
  // are equal.
  const int n = m_controlPoints.length();
  if (n != o.m_controlPoints.length()) return false;
  for (int i = 0; i < n; ++i) {
    if (!m_controlPoints[i].isEqualTo(o.m_controlPoints[i], tol)) return false;
  }
  return true;
}

int ZyGeImpPolyline3d::degree() const { return 1; }

// segmentOf hands this to the knot search. The chord knots stand one to a vertex, without the
// repeated end knots of a spline.
int ZyGeImpPolyline3d::order() const { return 1; }

bool ZyGeImpPolyline3d::hasFitData() const { return true; }

ZyGePoint3d ZyGeImpPolyline3d::startPoint() const {
  return m_controlPoints.isEmpty() ? ZyGePoint3d::kOrigin : m_controlPoints[0];
}

ZyGePoint3d ZyGeImpPolyline3d::endPoint() const {
  const int n = m_controlPoints.length();
  return n == 0 ? ZyGePoint3d::kOrigin : m_controlPoints[n - 1];
}

// ---- Membership -----------------------------------------------------------------------

bool ZyGeImpPolyline3d::isOn(const ZyGePoint3d& point, int& segment, double& fraction,
                             const ZyGeTol& tol) const {
  // Goes through the segments and keeps the one whose line is nearest among those that carry the
  // point. segment and fraction are written on success alone.
  const int n = m_controlPoints.length();
  const double s = tol.pointTol;
  bool found = false;
  double best = 0.0;
  for (int k = 0; k + 1 < n; ++k) {
    const ZyGePoint3d& a = m_controlPoints[k];
    const ZyGePoint3d& b = m_controlPoints[k + 1];
    bool inBox = true;
    // A cheap test first: a point outside the segment's box, widened by the tolerance, cannot lie
    // on it.
    for (unsigned c = 0; c < 3 && inBox; ++c) {
      const double lo = std::min(a[c], b[c]) - s;
      const double hi = std::max(a[c], b[c]) + s;
      inBox = point[c] >= lo && point[c] <= hi;
    }
    if (!inBox) continue;
    const ZyGeVector3d v = point - a;
    const ZyGeVector3d d = b - a;
    const double dd = d.lengthSqrd();
    if (dd < kTinySegmentSqrd) continue;
    const double vd = v.dotProduct(d);
    // Squared distance to the segment's line by Pythagoras. For a = (0,0,0), b = (4,0,0) and the
    // point (1, 0.1, 0): vd = 4, dd = 16, so 1.01 - 16 / 16 = 0.01.
    const double dist2 = v.lengthSqrd() - vd * vd / dd;
    // Written as positive conditions, so that NaN carries nothing.
    if (!(dist2 <= s * s) || !(vd <= dd)) continue;
    // A foot before the start counts if the point is within the tolerance of the start itself.
    // Feet beyond the end are refused above; such a point is left to the start of the next
    // segment, or to the end vertex test after the loop.
    if (vd < 0.0 && !(v.length() <= s)) continue;
    // The strict comparison leaves a tie with the earlier segment, so a point exactly on a joint
    // is normally reported as the end of the segment before it.
    if (!found || dist2 < best) {
      found = true;
      best = dist2;
      segment = k;
      const double len = std::sqrt(dd);
      // The fraction uses the distance from the start, not the foot on the line. A point slightly
      // off the line can be farther away than the segment is long, hence the cap at 1. A segment
      // shorter than the tolerance reports its start.
      fraction = len < s ? 0.0 : std::min(1.0, v.length() / len);
    }
  }
  if (found) return true;
  // Catches a point just past the last vertex, and a polyline of one vertex or of coincident ones,
  // whose segments were all skipped. With one vertex segment becomes -1.
  if (n >= 1 && point.isEqualTo(m_controlPoints[n - 1], tol)) {
    segment = n - 2;
    fraction = 1.0;
    return true;
  }
  return false;
}

bool ZyGeImpPolyline3d::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  int segment = 0;
  double fraction = 0.0;
  return isOn(point, segment, fraction, tol);
}

bool ZyGeImpPolyline3d::isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const {
  int segment = 0;
  double fraction = 0.0;
  // Otherwise the parameter is blended from the segment's two knots: knots 5 and 9 with fraction
  // 0.25 give 0.75 * 5 + 0.25 * 9 = 6. On failure param keeps its value.
  if (!isOn(point, segment, fraction, tol)) return false;
  // A single vertex is "segment -1 at its end": its parameter is its knot.
  param =
      segment < 0 ? knotAt(0) : (1.0 - fraction) * knotAt(segment) + fraction * knotAt(segment + 1);
  return true;
}

// The point tolerance is applied to the parameter directly, which fits chord-length knots since
// they are lengths. NaN fails both comparisons and is not on the polyline.
bool ZyGeImpPolyline3d::isOn(double param, const ZyGeTol& tol) const {
  const int n = m_knots.length();
  if (n == 0) return false;
  return m_knots[0] - tol.pointTol <= param && param <= m_knots[n - 1] + tol.pointTol;
}

double ZyGeImpPolyline3d::paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  double param = 0.0;
  // -1 means not on the polyline; it lies outside the range of chord-length knots, which begin at
  // 0.
  return isOn(point, param, tol) ? param : -1.0;
}

// ---- Closest points -------------------------------------------------------------------

void ZyGeImpPolyline3d::getPlineClosestPointTo(const ZyGePoint3d& point,
                                               ZyGeImpPointOnCurve3d& cursor,
                                               const ZyGeTol& tol) const {
  cursor.setCurve(*this, true);
  const int n = m_controlPoints.length();
  if (n == 0) {
    // An empty polyline has no closest point; the cursor still gets a defined place.
    cursor.setPoint(0.0, ZyGePoint3d::kOrigin);
    return;
  }
  // The first vertex stands until a candidate is strictly nearer, which
  // also answers a NaN point.
  double bestParam = knotAt(0);
  ZyGePoint3d bestPoint = m_controlPoints[0];
  double best = DBL_MAX;
  const auto consider = [&](const ZyGePoint3d& p, double t) {
    const double d2 = (p - point).lengthSqrd();
    if (d2 < best) {
      best = d2;
      bestParam = t;
      bestPoint = p;
    }
  };
  // Every segment is examined: the segment nearest to the point need not
  // touch the vertex nearest to it.
  for (int s = 1; s < n; ++s) {
    const ZyGePoint3d& a = m_controlPoints[s - 1];
    const ZyGePoint3d& b = m_controlPoints[s];
    const double ta = knotAt(s - 1);
    const double tb = knotAt(s);
    // The end goes first, so when both ends of the first segment are equally near, the strict
    // comparison settles on the end.
    consider(b, tb);
    consider(a, ta);
    const ZyGeVector3d ab = b - a;
    // Skipped before the division by the squared length below; both its ends have been considered
    // already.
    if (ab.isZeroLength(tol)) continue;
    // Foot of the perpendicular as a fraction of the segment. For a = (0,0,0), b = (4,0,0) and the
    // point (1,2,0) it is 4 / 16 = 0.25; with knots 5 and 9 the candidate is (1,0,0) at parameter
    // 6. Outside [0, 1] the nearest point of the segment is one of its ends.
    const double lambda = ab.dotProduct(point - a) / ab.lengthSqrd();
    if (lambda >= 0.0 && lambda <= 1.0) consider(a + ab * lambda, ta + lambda * (tb - ta));
  }
  cursor.setPoint(bestParam, bestPoint);
}

void ZyGeImpPolyline3d::getProjClosestPointTo(const ZyGePoint3d& point,
                                              const ZyGeVector3d& direction,
                                              ZyGeImpPointOnCurve3d& cursor,
                                              const ZyGeTol& tol) const {
  cursor.setCurve(*this, true);
  const int n = m_controlPoints.length();
  if (n == 0) {
    cursor.setPoint(0.0, ZyGePoint3d::kOrigin);
    return;
  }
  // The squared distance e below is right for a direction of unit length, so direction is
  // normalized first.
  const ZyGeVector3d u = direction.normal(ZyGeContext::gTol);
  // For vertex V: w = V - X, a = w.u, e = |w|^2 - a^2 (squared distance of V
  // from the line through X along u).
  const auto along = [&](int i) { return (m_controlPoints[i] - point).dotProduct(u); };
  const auto across = [&](int i, double a) {
    return (m_controlPoints[i] - point).lengthSqrd() - a * a;
  };
  // The first vertex is the starting answer, so a polyline of one vertex passes the loop
  // untouched.
  double a0 = along(0);
  double e0 = across(0, a0);
  double bestValue = e0;
  double bestParam = knotAt(0);
  ZyGePoint3d bestPoint = m_controlPoints[0];
  for (int s = 0; s + 1 < n; ++s) {
    const double a1 = along(s + 1);
    const double e1 = across(s + 1, a1);
    const ZyGeVector3d w0 = m_controlPoints[s] - point;
    const ZyGeVector3d w1 = m_controlPoints[s + 1] - point;
    // Dot product of w0 and w1 after their parts along u are taken out. With e0 and e1 it fixes
    // the squared distance over the whole segment: e0 (1-q)^2 + 2 c q (1-q) + e1 q^2 at fraction
    // q.
    const double c = w0.dotProduct(w1) - a0 * a1;
    // The two factors are half the slope of that quadratic at the start and at the end. Opposite
    // signs, or a zero, put its minimum within the segment.
    if ((c - e0) * (e1 - c) <= 0.0) {
      // The squared distance across u is a convex quadratic in the segment
      // fraction, smallest inside the segment here.
      const double dq = e0 - 2.0 * c + e1;
      double lambda = 0.0;
      double value = e0;
      // dq is the squared length of the segment seen along u. Near zero the segment runs along u
      // and all its points are about equally far from the line, so its start is used and the
      // division avoided.
      if (std::fabs(dq) >= tol.pointTol) {
        // With parts across u of (-1,1) and (3,1): e0 = 2, e1 = 10, c = -2, dq = 16. Then lambda =
        // 4 / 16 = 0.25 and value = (20 - 4) / 16 = 1, the squared distance of the point (0,1).
        lambda = (e0 - c) / dq;
        value = (e0 * e1 - c * c) / dq;
      }
      if (value < bestValue) {
        bestValue = value;
        bestParam = (1.0 - lambda) * knotAt(s) + lambda * knotAt(s + 1);
        bestPoint = m_controlPoints[s] + (m_controlPoints[s + 1] - m_controlPoints[s]) * lambda;
      }
    } else if (e1 < bestValue) {
      // The minimum is at an end. The start was weighed as the end of the segment before, or as
      // the initial answer, so the end alone is left to test.
      bestValue = e1;
      bestParam = knotAt(s + 1);
      bestPoint = m_controlPoints[s + 1];
    }
    // The end of this segment is the start of the next, so each vertex is measured once.
    a0 = a1;
    e0 = e1;
  }
  cursor.setPoint(bestParam, bestPoint);
}

ZyGePoint3d ZyGeImpPolyline3d::projClosestPointTo(const ZyGePoint3d& point,
                                                  const ZyGeVector3d& direction,
                                                  const ZyGeTol& tol) const {
  ZyGeImpPointOnCurve3d cursor(*this, true);
  getProjClosestPointTo(point, direction, cursor, tol);
  return cursor.point();
}

// ---- Evaluation -----------------------------------------------------------------------

void ZyGeImpPolyline3d::evaluate(int /*n*/, ZyGePointOnCurve3dData& data, bool /*flag*/) const {
  // The record may carry evaluator data of another kind of curve; the cast then gives null and a
  // new cache is made below.
  auto* cache = dynamic_cast<ZyGePolylineEvalData*>(data.evalData());
  // A cache that reads another polyline's vertices is not this one's.
  if (cache != nullptr && cache->polyline != this && cache->polyline != &cache->transformed) {
    cache = nullptr;
  }
  if (cache == nullptr) {
    // With a transform in the record the cache holds a transformed copy of the vertices, otherwise
    // it refers to this polyline itself.
    cache = data.transform() != nullptr ? new ZyGePolylineEvalData(*this, *data.transform())
                                        : new ZyGePolylineEvalData(*this);
    // The record hands the cache back through evalData() on the next call, so a transformed copy
    // is not rebuilt for each parameter.
    data.setEvalData(cache);
  }
  // The vertices come from the cache but the knots from this polyline, so a parameter keeps its
  // meaning under a transform that changes lengths.
  const ZyArray<ZyGePoint3d>& v = cache->polyline->m_controlPoints;
  const double t = data.parameter();
  const int nv = v.length();
  const int nk = m_knots.length();
  const int segments = std::min(nv, nk) - 1;

  // Derivative of segment j; false for a segment without positive knot
  // length (or one so short that the quotient overflows).
  const auto segmentDerivative = [&](int j, ZyGeVector3d& d) {
    const double dk = m_knots[j + 1] - m_knots[j];
    // Written so that a NaN step is refused along with zero and negative ones.
    if (!(dk > 0.0)) return false;
    // Constant along the segment. With chord-length knots it is a unit vector: (3,4,0) over a step
    // of 5 gives (0.6, 0.8, 0).
    d = (v[j + 1] - v[j]) / dk;
    return isFinite(d);
  };

  ZyGePoint3d p = ZyGePoint3d::kOrigin;
  ZyGeVector3d d1;
  // One vertex or too few knots make no segment: the first vertex answers for every parameter.
  // Without vertices the point stays at the origin.
  if (nv >= 1 && segments < 1) {
    p = v[0];
  } else if (segments >= 1) {
    double f = 0.0;
    const int s = segmentOf(t, cache->interval, f);
    if (segmentDerivative(s, d1)) {
      // f is not clamped here, so a parameter outside the segment's knots continues along its
      // straight line.
      p = v[s] + (v[s + 1] - v[s]) * f;
    } else {
      // A segment of zero knot length (a repeated vertex at the end): its
      // vertex, with the tangent of the nearest proper segment before it, or
      // after it when there is none.
      p = t < m_knots[s] ? v[s] : v[s + 1];
      d1 = ZyGeVector3d::kIdentity;
      bool found = false;
      // For knots 0, 5, 5 the segment from 5 to 5 has no direction of its own and takes that of
      // the segment from 0 to 5.
      for (int j = s - 1; j >= 0 && !found; --j) found = segmentDerivative(j, d1);
      for (int j = s + 1; j < segments && !found; ++j) found = segmentDerivative(j, d1);
      if (!found) d1 = ZyGeVector3d::kIdentity;
    }
  }
  data.setPoint(p);
  // The three derivatives are written whatever order was asked for, so nothing of an earlier
  // evaluation stays in the record.
  data.setDeriv(1, d1);
  data.setDeriv(2, ZyGeVector3d::kIdentity);
  data.setDeriv(3, ZyGeVector3d::kIdentity);
}

ZyGePoint3d ZyGeImpPolyline3d::evalPoint(double param, int n, ZyArray<ZyGeVector3d>& derivs) const {
  ZyGePointOnCurve3dData data;
  data.setParameter(param);
  evaluate(0, data, false);
  derivs.setLogicalLength(0);
  // The record holds derivatives 1 to 3; the further ones of a polyline vanish.
  for (int k = 1; k <= n; ++k) derivs.append(k <= 3 ? data.deriv(k) : ZyGeVector3d::kIdentity);
  return data.point();
}

// ---- Area ------------------------------------------------------------------------------

bool ZyGeImpPolyline3d::area(double from, double to, double& result, const ZyGeTol& tol) const {
  if (!std::isfinite(from) || !std::isfinite(to)) return false;
  const int nv = std::min(m_controlPoints.length(), m_knots.length());
  if (nv < 1) return false;
  ZyGeImpPlanarEnt plane;
  // The plane's normal decides which sense of turning counts as positive, so a chain that is not
  // planar has no answer.
  if (!isPlanar(plane, tol)) return false;
  const auto inRange = [this](double t) {
    return (!m_interval.isBoundedBelow() || t >= m_interval.lowerBound()) &&
           (!m_interval.isBoundedAbove() || t <= m_interval.upperBound());
  };
  // Parameters outside the interval are refused here, since evaluation would extend the end
  // segments beyond the chain.
  if (!inRange(from) || !inRange(to)) return false;
  const double lo = std::min(from, to);
  const double hi = std::max(from, to);
  const ZyGePoint3d p0 = evalPoint(lo);
  const ZyGePoint3d p1 = evalPoint(hi);
  // Measured from the chord's midpoint the closing chord adds nothing, and
  // the terms stay of the size of the chain rather than of its distance
  // from the origin.
  const ZyGePoint3d mid = p0 + (p1 - p0) * 0.5;
  const ZyGeVector3d normal = plane.normal();
  double twice = 0.0;
  ZyGeVector3d prev = p0 - mid;
  for (int i = 0; i < nv; ++i) {
    // Strictly between the two parameters, because p0 and p1 already stand for the ends.
    if (!(m_knots[i] > lo && m_knots[i] < hi)) continue;
    const ZyGeVector3d v = m_controlPoints[i] - mid;
    // Twice the signed area of the triangle from mid over one edge. The chain (0,0), (2,0), (2,2)
    // has mid (1,1); its two edges give 2 + 2 = 4, so the area is 2 for a normal along +z.
    twice += prev.crossProduct(v).dotProduct(normal);
    prev = v;
  }
  twice += prev.crossProduct(p1 - mid).dotProduct(normal);
  // The sum was formed from the lower to the higher parameter; swapping from and to turns the
  // sign.
  result = from > to ? -0.5 * twice : 0.5 * twice;
  return true;
}

// ---- Bound block ----------------------------------------------------------------------

ZyGeImpBoundBlock3d ZyGeImpPolyline3d::boundBlock(int /*dim*/, const ZyGeImpInterval& /*range*/,
                                                  bool keepOriented) const {
  // A segment lies between its vertices, so bounding the vertices bounds the chain. The block
  // covers the whole polyline whatever range is asked for, which makes it a loose but valid bound
  // for a part.
  const int n = m_controlPoints.length();
  if (n == 0) return ZyGeImpBoundBlock3d();
  ZyGeImpBoundBlock3d block;
  if (keepOriented) {
    block.set(m_controlPoints, ZyGeContext::gTol.pointTol);
  } else {
    ZyGePoint3d lo = m_controlPoints[0], hi = m_controlPoints[0];
    for (int i = 1; i < n; ++i) {
      const ZyGePoint3d& p = m_controlPoints[i];
      lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    block.set(lo, hi);
  }
  block.swell(kBlockSwell);
  return block;
}

// ---- Splitting ------------------------------------------------------------------------

void ZyGeImpPolyline3d::getSplitCurves(double param, ZyGeImpCurve3d*& first,
                                       ZyGeImpCurve3d*& second) const {
  first = nullptr;
  second = nullptr;
  const int nv = m_controlPoints.length();
  const int nk = m_knots.length();
  // Without a segment to cut, or with a NaN parameter, both results stay null.
  if (nv < 2 || nk < 2 || std::isnan(param)) return;
  // The constructor used for the pieces gives them the 3D tag, so a 2D polyline has to pass its
  // own on.
  const std::int16_t tag = entityTag < 0 ? -ZyGe::kPolyline2d : ZyGe::kPolyline3d;
  const auto makePiece = [tag](const ZyArray<ZyGePoint3d>& points) {
    // Pieces are open and get fresh chord knots from 0, so the second one does not continue the
    // parameters of this polyline. The caller owns them.
    auto* piece = new ZyGeImpPolyline3d(points, false);
    piece->entityTag = tag;
    return piece;
  };
  // At or beyond an end one side is empty and the other is all of it.
  if (param <= m_knots[0]) {
    second = makePiece(m_controlPoints);
    return;
  }
  if (param >= m_knots[nk - 1]) {
    first = makePiece(m_controlPoints);
    return;
  }
  double f = 0.0;
  ZyGeInterval span(kIntervalTol);
  const int s = segmentOf(param, span, f);
  // The negated form also catches the NaN that segmentOf returns for 0 / 0; the cut then falls on
  // the segment's first vertex.
  if (!(f >= 0.0 && f <= 1.0)) f = 0.0;  // a segment of zero knot length
  const ZyGePoint3d split = m_controlPoints[s] + (m_controlPoints[s + 1] - m_controlPoints[s]) * f;
  ZyArray<ZyGePoint3d> head, tail;
  // Vertices A, B, C with knots 0, 5, 9 cut at 6 give s = 1 and f = 0.25: the head is A, B, P and
  // the tail P, C, with P a quarter of the way from B to C.
  for (int i = 0; i <= s; ++i) head.append(m_controlPoints[i]);
  // At a vertex (f = 0) the split point is that vertex: not repeated.
  if (f > 0.0) head.append(split);
  tail.append(split);
  for (int i = s + 1; i < nv; ++i) tail.append(m_controlPoints[i]);
  first = makePiece(head);
  second = makePiece(tail);
}

// ---- Operations of composite curves ---------------------------------------------------

ZyGeImpCompositeCurve3d* ZyGeImpPolyline3d::compositeCurve() const {
  // Builds a new composite with one line segment for each pair of neighbouring vertices, tagged 2D
  // or 3D like this polyline. The caller must delete it, as the methods below do.
  const bool is2d = entityTag < 0;
  ZyArray<void*> segments;
  const int nv = m_controlPoints.length();
  for (int i = 0; i + 1 < nv; ++i) {
    auto* seg = new ZyGeImpLinearEnt3d(m_controlPoints[i], m_controlPoints[i + 1], true, true);
    seg->entityTag = is2d ? -ZyGe::kLineSeg2d : ZyGe::kLineSeg3d;
    segments.append(seg);
  }
  auto* composite = new ZyGeImpCompositeCurve3d(segments, true);
  composite->entityTag = is2d ? -ZyGe::kCompositeCurve2d : ZyGe::kCompositeCurve3d;
  // The composite's links keep the segments it took; the others go.
  for (int i = 0; i < segments.length(); ++i) {
    static_cast<ZyGeImpLinearEnt3d*>(segments[i])->deleteIfNotUsed();
  }
  return composite;
}

ZyGeImpEntity3d* ZyGeImpPolyline3d::exactOffset(double distance, const ZyGeVector3d& normal,
                                                ZyArray<double>* lowers, ZyArray<double>* uppers,
                                                ZyGe::OffsetCrvExtType extType,
                                                const ZyGeTol& tol) const {
  ZyGeImpCompositeCurve3d* composite = compositeCurve();
  ZyGeImpEntity3d* result = composite->exactOffset(distance, normal, lowers, uppers, extType, tol);
  // The composite was built for this one call and goes once the result exists.
  delete composite;
  return result;
}

bool ZyGeImpPolyline3d::explode(ZyArray<void*>& pieces, ZyArray<int>& newFlags,
                                const ZyGeImpInterval* interval) const {
  ZyGeImpCompositeCurve3d* composite = compositeCurve();
  ZyGeImpInterval own;
  // Used when the caller names no interval: the whole of this polyline.
  getInterval(own, false, false);
  const bool done = composite->explode(pieces, newFlags, interval != nullptr ? interval : &own);
  for (int i = 0; i < pieces.length(); ++i) {
    auto* part = static_cast<ZyGeImpCurve3d*>(pieces[i]);
    if (newFlags[i] == 0) {
      // One of the composite's segments: taken back, it outlives the
      // composite.
      part->undoDelete();
    } else {
      // A cut end segment comes as an offset of a segment that dies with the
      // composite: handed over as a segment between its own ends instead.
      ZyGePoint3d a, b;
      // The ends are read while the cut part and the segment it rests on still exist; the new
      // segment holds its own ends and needs neither.
      if (part->hasStartPoint(a) && part->hasEndPoint(b)) {
        auto* seg = new ZyGeImpLinearEnt3d(a, b, true, true);
        seg->entityTag = entityTag < 0 ? -ZyGe::kLineSeg2d : ZyGe::kLineSeg3d;
        pieces[i] = seg;
      } else {
        pieces[i] = nullptr;
      }
      delete part;
    }
    // After this loop each piece belongs to the caller, whether it was taken back from the
    // composite or newly made, so each is flagged as new.
    newFlags[i] = 1;
  }
  // Null entries (none in practice: every cut part has both ends) leave the list.
  int kept = 0;
  for (int i = 0; i < pieces.length(); ++i) {
    // Only the pointers are moved up: the flags are all 1 by now, so cutting both arrays to the
    // same length keeps them matched.
    if (pieces[i] != nullptr) pieces[kept++] = pieces[i];
  }
  pieces.setLogicalLength(kept);
  newFlags.setLogicalLength(kept);
  // Must come after the loop above, which takes the segments handed to the caller out of the
  // composite's hands.
  delete composite;
  return done;
}

bool ZyGeImpPolyline3d::intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                                      ZyGeCurveIntData& record, const ZyGeTol& tol) const {
  ZyGeImpCompositeCurve3d* composite = compositeCurve();
  // With itself the chain of segments meets itself: its joints are no
  // meetings.
  const ZyGeImpCurve3d& other = &curve == this ? *composite : curve;
  const bool found = composite->intersectWith(other, normal, record, tol);

  // The composite's pieces are the segments in order (a zero-length one
  // dropped): piece k runs over [0, 1] from vertex seg[k] to seg[k] + 1.
  const int nv = m_controlPoints.length();
  ZyArray<int> seg(composite->numCurves());
  int s = 0;
  for (int k = 0; k < composite->numCurves(); ++k) {
    ZyGePoint3d a, b;
    const ZyGeImpCurve3d* piece = composite->curve(k);
    static_cast<void>(piece->hasStartPoint(a));
    static_cast<void>(piece->hasEndPoint(b));
    // The search starts behind the previous match, so pieces that repeat the same geometry are
    // matched in order. For vertices A, B, B, C the pieces AB and BC give seg = 0, 2.
    int at = s;
    while (at + 1 < nv && !(m_controlPoints[at].isEqualTo(a, ZyGeContext::gTol) &&
                            m_controlPoints[at + 1].isEqualTo(b, ZyGeContext::gTol))) {
      ++at;
    }
    // Without a match the expected segment is used, limited to the last one so that seg[k] + 1
    // remains a vertex.
    if (at + 1 >= nv) at = std::min(s, std::max(nv - 2, 0));
    seg.append(at);
    s = at + 1;
  }
  // The composite's global parameters back onto this polyline's knots, so
  // that each point evaluates on the polyline at its parameter.
  const auto toKnots = [&](double t) {
    if (seg.isEmpty() || nv < 2 || m_knots.length() < nv) return t;
    int i = -1;
    double scale = 1.0;
    // Splits the global parameter into the piece i and the place u within it. For a segment with
    // knots 5 and 9, u = 0.25 becomes 6.
    const double u = composite->globalToLocalParam(t, i, scale, false);
    if (i < 0 || i >= seg.length()) return t;
    const double k0 = m_knots[seg[i]], k1 = m_knots[seg[i] + 1];
    return k0 + u * (k1 - k0);
  };
  const bool self = &curve == this;
  const bool reversed = record.orderReversed();
  const int mine = reversed ? 1 : 0;  // which stored parameter is this polyline's
  // The reversed order is undone while the results are read and rebuilt, and restored by the
  // second call at the end.
  if (reversed) record.reverseOrder();
  // The mapped results are gathered apart, then the caller's record is emptied and refilled from
  // them.
  ZyGeCurveIntData mapped;
  for (int i = 0; i < record.numIntPoints(); ++i) {
    double t[2];
    int c1 = 0, c2 = 0;
    record.getIntParams(i, t[0], t[1]);
    record.getIntConfigs(i, c1, c2);
    t[mine] = toKnots(t[mine]);
    // When the polyline meets itself, both parameters are the composite's and both need mapping;
    // otherwise the other curve's parameter is left alone.
    if (self) t[1 - mine] = toKnots(t[1 - mine]);
    mapped.addIntPoint(record.intPnt(i), t[0], t[1], c1, c2, record.intTol(i));
  }
  for (int k = 0; k < record.numOverlap(); ++k) {
    ZyGeImpInterval r[2];
    ZyGePoint3d start, end;
    bool same = true;
    record.getOverlap(k, r[0], r[1], start, end, same);
    for (int side = 0; side < 2; ++side) {
      // An unbounded range has no ends to map and is passed on as it is.
      if ((side != mine && !self) || !r[side].isBounded()) continue;
      r[side].set(toKnots(r[side].lowerBound()), toKnots(r[side].upperBound()));
    }
    mapped.addOverlap(r[0], r[1], start, end, same);
  }
  // Read before the reset and put back once the record is refilled.
  const bool unresolved = record.isUnresolved();
  record.reset();
  for (int i = 0; i < mapped.numIntPoints(); ++i) {
    double t1 = 0.0, t2 = 0.0;
    int c1 = 0, c2 = 0;
    mapped.getIntParams(i, t1, t2);
    mapped.getIntConfigs(i, c1, c2);
    record.addIntPoint(mapped.intPnt(i), t1, t2, c1, c2, mapped.intTol(i));
  }
  for (int k = 0; k < mapped.numOverlap(); ++k) {
    ZyGeImpInterval r1, r2;
    ZyGePoint3d start, end;
    bool same = true;
    mapped.getOverlap(k, r1, r2, start, end, same);
    record.addOverlap(r1, r2, start, end, same);
  }
  record.setUnresolved(unresolved);
  if (reversed) record.reverseOrder();
  // Not earlier: toKnots asks the composite for each parameter it maps.
  delete composite;
  return found;
}

bool ZyGeImpPolyline3d::intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& normal,
                                      double distance, const ZyGeTol& tol) const {
  // Without an offset this is the polyline met with itself, which intersectWith handles through
  // its segments; any other distance goes to the general curve method.
  if (distance == 0.0) return intersectWith(*this, normal, record, tol);
  return ZyGeImpCurve3d::intersectSelf(record, normal, distance, tol);
}

ZyGeImpEntity3d* ZyGeImpPolyline3d::project(const ZyGeImpPlanarEnt& plane,
                                            const ZyGeVector3d& direction,
                                            const ZyGeTol& /*tol*/) const {
  ZyGeMatrix3d projection;
  projection.setToProjection(plane.pointOnPlane(), plane.normal(), direction);
  ZyGeImpPolyline3d* projected = copy();
  projected->transformBy(projection);
  // Projection changes the chord lengths: a segment (3,0,4) of length 5 projected along z becomes
  // (3,0,0) of length 3. The knots are rebuilt to match, so parameters of the projection differ
  // from those of this polyline. The caller owns the result.
  projected->setKnots();
  return projected;
}

// ---------------------------------------------------------------------------
// ZyGePolylineEvalData

ZyGePolylineEvalData::ZyGePolylineEvalData(const ZyGeImpPolyline3d& source)
    : ZyGeEvaluatorDataCurve(), polyline(&source), transformed(), interval(kIntervalTol) {}

// polyline points at this object's own transformed member, which is how evaluate recognizes a
// cache with a transform. The address is taken before the copy below fills the member, and nothing
// reads through it until then.
ZyGePolylineEvalData::ZyGePolylineEvalData(const ZyGeImpPolyline3d& source,
                                           const ZyGeMatrix3d& transform)
    : ZyGeEvaluatorDataCurve(), polyline(&transformed), transformed(), interval(kIntervalTol) {
  // A full copy is transformed, so the source polyline stays as it is.
  transformed = source;
  transformed.transformBy(transform);
}

ZyGePolylineEvalData::~ZyGePolylineEvalData() = default;

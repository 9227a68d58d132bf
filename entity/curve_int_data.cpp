// The intersection result record and the classification of crossings.
#include <cmath>

#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_tol.h"

namespace {

// The array holds untyped pointers, and copyFrom and addOverlap fill it with heap-made
// ZyGeImpInterval objects only, which is what makes this unchecked cast valid. The index is not
// tested here; callers keep it in range.
ZyGeImpInterval* rangeAt(const ZyArray<void*>& ranges, int i) {
  return static_cast<ZyGeImpInterval*>(ranges[i]);
}

// Bounds, bounded flags and tolerance of src into dst. Member-wise assignment
// would also overwrite dst's record of the handle it belongs to, which an
// output parameter must keep.
void assignRange(ZyGeImpInterval& dst, const ZyGeImpInterval& src) {
  // Cleared first, so that a side left open in src does not keep a bound dst had before.
  dst.set();
  if (src.isBoundedBelow()) dst.setLower(src.lowerBound());
  if (src.isBoundedAbove()) dst.setUpper(src.upperBound());
  dst.setTolerance(src.tolerance());
}

bool isFinite(const ZyGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// ---- Record -------------------------------------------------------------------

ZyGeCurveIntData::ZyGeCurveIntData()
    : m_points(0, 8),
      m_params(0, 8),
      m_configs(0, 8),
      m_ranges(0, 8),
      m_directions(0, 8),
      m_orderReversed(false),
      m_unresolved(false) {}

// The delegated constructor leaves the arrays empty, so copyFrom finds no ranges to delete. The
// order flag is copied here because copyFrom leaves it out.
ZyGeCurveIntData::ZyGeCurveIntData(const ZyGeCurveIntData& other) : ZyGeCurveIntData() {
  copyFrom(other);
  m_orderReversed = other.m_orderReversed;
}

// The ranges are owned through raw pointers, which the array would not delete by itself.
ZyGeCurveIntData::~ZyGeCurveIntData() { reset(); }

// The guard matters: copyFrom deletes this record's ranges first, so on self-assignment it would
// destroy the very ranges it is about to copy.
ZyGeCurveIntData& ZyGeCurveIntData::operator=(const ZyGeCurveIntData& other) {
  if (this != &other) copyFrom(other);
  m_orderReversed = other.m_orderReversed;
  return *this;
}

// Copies the entries in their stored order. That order means something only together with
// m_orderReversed, so both callers copy the flag as well.
void ZyGeCurveIntData::copyFrom(const ZyGeCurveIntData& other) {
  destroyRanges();
  m_points = other.m_points;
  m_params = other.m_params;
  m_configs = other.m_configs;
  m_directions = other.m_directions;
  m_unresolved = other.m_unresolved;
  // Fresh copies, so that resetting or destroying either record leaves the
  // other's ranges alone.
  m_ranges.setLogicalLength(other.m_ranges.length());
  // Nulls first: if an allocation below throws, the slots not yet filled can still be passed to
  // delete by destroyRanges.
  for (int i = 0; i < m_ranges.length(); ++i) m_ranges[i] = nullptr;
  for (int i = 0; i < other.m_ranges.length(); ++i) {
    m_ranges[i] = new ZyGeImpInterval(*rangeAt(other.m_ranges, i));
  }
}

void ZyGeCurveIntData::destroyRanges() {
  for (int i = 0; i < m_ranges.length(); ++i) {
    delete rangeAt(m_ranges, i);
    m_ranges[i] = nullptr;
  }
  m_ranges.setLogicalLength(0);
}

// Leaves m_orderReversed alone: intersect3d turns the order round before its nested search, and
// that search resets the record before filling it.
void ZyGeCurveIntData::reset() {
  destroyRanges();
  m_points.setLogicalLength(0);
  m_params.setLogicalLength(0);
  m_configs.setLogicalLength(0);
  m_directions.setLogicalLength(0);
  m_unresolved = false;
}

// Takes its arguments in the caller's curve order and stores them in the record's. Each point owns
// one entry in m_points, three in m_params (two parameters, then the tolerance) and two in
// m_configs. With 2 points and 1 overlap, m_points has 4 entries: the new point goes in at index 2
// and the overlap's ends move to 3 and 4.
void ZyGeCurveIntData::addIntPoint(const ZyGePoint3d& point, double param1, double param2,
                                   int config1, int config2, double tol) {
  const int n = numIntPoints();
  // Intersection points stay in front of the overlap end points.
  if (numOverlap() > 0) {
    m_points.insertAt(n, point);
  } else {
    m_points.append(point);
  }
  // Overlaps put nothing into m_params or m_configs, so appending keeps these in step with the
  // points even when overlaps exist.
  if (m_orderReversed) {
    m_params.append(param2);
    m_params.append(param1);
  } else {
    m_params.append(param1);
    m_params.append(param2);
  }
  m_params.append(tol);
  m_configs.append(m_orderReversed ? config2 : config1);
  m_configs.append(m_orderReversed ? config1 : config2);
}

// Unlike addIntPoint, this writes the pairs as they come, without looking at m_orderReversed: a
// caller working under the flag has to swap them itself. An index out of range changes nothing.
void ZyGeCurveIntData::setIntPoint(int i, const ZyGePoint3d& point, double param1, double param2,
                                   int config1, int config2, double tol) {
  if (i < 0 || i >= numIntPoints()) return;
  m_points[i] = point;
  m_params[3 * i] = param1;
  m_params[3 * i + 1] = param2;
  m_params[3 * i + 2] = tol;
  m_configs[2 * i] = config1;
  m_configs[2 * i + 1] = config2;
}

// Removes the point's entries from all three arrays together, or later points would read their
// neighbours' values. For i = 1 these are parameters 3 to 5 and configurations 2 and 3.
void ZyGeCurveIntData::removeIntPoint(int i) {
  if (i < 0 || i >= numIntPoints()) return;
  m_points.removeAt(i);
  m_params.removeSubArray(3 * i, 3 * i + 2);
  m_configs.removeSubArray(2 * i, 2 * i + 1);
}

void ZyGeCurveIntData::swapIntPoint(int i, int j) {
  const int n = numIntPoints();
  // The limit is the number of intersection points, not the length of m_points, so overlap ends
  // cannot be swapped in.
  if (i == j || i < 0 || j < 0 || i >= n || j >= n) return;
  const ZyGePoint3d p = m_points[i];
  m_points[i] = m_points[j];
  m_points[j] = p;
  for (int k = 0; k < 3; ++k) {
    const double t = m_params[3 * i + k];
    m_params[3 * i + k] = m_params[3 * j + k];
    m_params[3 * j + k] = t;
  }
  for (int k = 0; k < 2; ++k) {
    const int c = m_configs[2 * i + k];
    m_configs[2 * i + k] = m_configs[2 * j + k];
    m_configs[2 * j + k] = c;
  }
}

ZyGePoint3d ZyGeCurveIntData::intPnt(int i) const {
  if (i < 0 || i >= numIntPoints()) return ZyGePoint3d::kOrigin;
  return m_points[i];
}

// A stored pair (0.2, 0.7) comes back as param1 = 0.7, param2 = 0.2 under the flag. A bad index
// leaves both outputs untouched, so callers set them beforehand.
void ZyGeCurveIntData::getIntParams(int i, double& param1, double& param2) const {
  if (i < 0 || i >= numIntPoints()) return;
  param1 = m_params[3 * i + (m_orderReversed ? 1 : 0)];
  param2 = m_params[3 * i + (m_orderReversed ? 0 : 1)];
}

void ZyGeCurveIntData::getIntConfigs(int i, int& config1, int& config2) const {
  if (i < 0 || i >= numIntPoints()) return;
  config1 = m_configs[2 * i + (m_orderReversed ? 1 : 0)];
  config2 = m_configs[2 * i + (m_orderReversed ? 0 : 1)];
}

void ZyGeCurveIntData::getIntConfigs(int i, ZyGe::ZyGeXConfig& config1,
                                     ZyGe::ZyGeXConfig& config2) const {
  // Seeded with the caller's values, so that a bad index hands them back unchanged.
  int c1 = config1, c2 = config2;
  getIntConfigs(i, c1, c2);
  config1 = static_cast<ZyGe::ZyGeXConfig>(c1);
  config2 = static_cast<ZyGe::ZyGeXConfig>(c2);
}

double ZyGeCurveIntData::intTol(int i) const {
  if (i < 0 || i >= numIntPoints()) return 0.0;
  return m_params[3 * i + 2];
}

// The record owns the copies made here until destroyRanges deletes them. Each overlap adds two
// ranges, two end points and one direction, always at the tail.
void ZyGeCurveIntData::addOverlap(const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                                  const ZyGePoint3d& start, const ZyGePoint3d& end,
                                  bool sameDirection) {
  ZyGeImpInterval* r1 = new ZyGeImpInterval(range1);
  ZyGeImpInterval* r2 = new ZyGeImpInterval(range2);
  m_ranges.append(m_orderReversed ? r2 : r1);
  m_ranges.append(m_orderReversed ? r1 : r2);
  // Opposite directions under the flag: the caller's curve 1 starts where
  // the stored curve 1 ends.
  const bool swapEnds = m_orderReversed && !sameDirection;
  // Example: the caller's curve 1 runs from P to Q over the stretch and curve 2 from Q to P. The
  // stored curve 1 is then the caller's curve 2, so Q is stored first.
  m_points.append(swapEnds ? end : start);
  m_points.append(swapEnds ? start : end);
  m_directions.append(sameDirection ? 1 : 0);
}

void ZyGeCurveIntData::getOverlap(int k, ZyGeImpInterval& range1, ZyGeImpInterval& range2,
                                  ZyGePoint3d& start, ZyGePoint3d& end, bool& sameDirection) const {
  if (k < 0 || k >= numOverlap()) return;
  assignRange(range1, *rangeAt(m_ranges, 2 * k + (m_orderReversed ? 1 : 0)));
  assignRange(range2, *rangeAt(m_ranges, 2 * k + (m_orderReversed ? 0 : 1)));
  sameDirection = m_directions[k] != 0;
  const int m = numIntPoints();
  const bool swapEnds = m_orderReversed && !sameDirection;
  // Overlap ends follow the intersection points: with m = 3, overlap k = 1 has its ends at 5 and
  // 6.
  start = m_points[m + 2 * k + (swapEnds ? 1 : 0)];
  end = m_points[m + 2 * k + (swapEnds ? 0 : 1)];
}

// ---- Classification --------------------------------------------------------------

namespace {

// The direction of a cursor's curve at its parameter: the first derivative,
// or the second where the first vanishes (a cusp). False when both vanish.
bool tangentOf(const ZyGeImpPointOnCurve3d& cursor, ZyGeVector3d& tangent, bool& fromSecond) {
  // Order 2 first: one evaluation fills both derivatives.
  const ZyGeVector3d d2 = cursor.deriv(2);
  const ZyGeVector3d d1 = cursor.deriv(1);
  fromSecond = false;
  // Zero length is judged by the library-wide tolerance, not by the one the caller gave to config.
  if (!d1.isZeroLength(ZyGeContext::gTol)) {
    tangent = d1;
    return true;
  }
  if (d2.isZeroLength(ZyGeContext::gTol)) return false;
  tangent = d2;
  fromSecond = true;
  return true;
}

}  // namespace

// Tells on which side of the reference the subject comes in and goes out, with left being normal x
// reference tangent. Swapping the two cursors asks a different question, so the driver calls it
// once each way.
ZyGe::ZyGeXConfig ZyGeCurveIntersection::config(const ZyGeImpPointOnCurve3d& reference,
                                                const ZyGeImpPointOnCurve3d& subject,
                                                const ZyGeVector3d& normal, const ZyGeTol& tol) {
  ZyGeVector3d tR, tS;
  bool secondR = false, secondS = false;
  if (!tangentOf(reference, tR, secondR)) return ZyGe::kXUnresolved;
  if (!tangentOf(subject, tS, secondS)) return ZyGe::kXUnresolved;
  // A NaN derivative would otherwise fail every comparison below and pass
  // for a left-to-right crossing.
  if (!isFinite(tR) || !isFinite(tS) || !isFinite(normal)) return ZyGe::kXUnresolved;

  if (!tR.isParallelTo(tS, tol)) {
    // With the reference along x, the subject along y and the normal along z, the triple product
    // is 1: the subject comes from y < 0, the right, and leaves to the left.
    return tR.crossProduct(tS).dotProduct(normal) > 0.0 ? ZyGe::kXInRightOutLeft
                                                        : ZyGe::kXInLeftOutRight;
  }
  // A second derivative gives a direction but no curvature to compare.
  if (secondR || secondS) return ZyGe::kXUnresolved;

  // Tangent contact: the side is that of the more strongly curved curve.
  // Curvatures are signed towards w, the reference's left.
  const double lenR2 = tR.lengthSqrd();
  const ZyGeVector3d u = tR / std::sqrt(lenR2);
  const ZyGeVector3d w = normal.normal(ZyGeContext::gTol).crossProduct(u);
  // Dividing by the squared speed makes the value independent of the parametrization, and the part
  // of the second derivative along the tangent drops out because w is perpendicular to it. A
  // circle of radius 2 run at speed 3 gives 4.5 / 9 = 0.5. A subject running the opposite way
  // keeps its sign, so the two values stay comparable.
  const double kR = reference.deriv(2).dotProduct(w) / lenR2;
  const double kS = subject.deriv(2).dotProduct(w) / tS.lengthSqrd();
  // A reference bending left with kR = 1 against a straight subject with kS = 0 curves away from
  // it, so the subject stays on the right.
  if (kR - kS > 1e-10) return ZyGe::kXInRightOutRight;
  if (kS - kR > 1e-10) return ZyGe::kXInLeftOutLeft;
  // Curvatures within 1e-10 of each other, as for two coincident lines, show no side; a NaN
  // curvature fails both tests and ends here too.
  return ZyGe::kXUnresolved;
}

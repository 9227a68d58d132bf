// Fit data: the fit points, knots, tangents, tolerance and kinks a fitted
// spline is derived from; knot spacing, compression, closing, fairing
// towards a cubic, and Hermite sampling of a curve.
#include <algorithm>
#include <cmath>

#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

// Both values are assigned whole to m_flags, so they replace whatever bits were there; makeClosed,
// by contrast, ors a single bit into the flags it finds.
constexpr std::uint16_t kFlagsOpen = 0x400;
constexpr std::uint16_t kFlagsClosed = 0x602;
constexpr double kIntervalTol = 1e-12;
// Shrinking a sample step by the fourth root of eps / (2 r) converges in a
// handful of rounds on smooth curves; more only happens at jumps.
constexpr int kMaxShrinks = 200;

// Judges by the global tolerance rather than m_fitTol, so loosening the fit tolerance, or zeroing
// it as adjustFitPoints does, leaves unchanged which tangents count as absent.
bool isZero(const ZyGeVector3d& v) { return v.isZeroLength(ZyGeContext::gTol); }

}  // namespace

// ---- Construction -----------------------------------------------------------------

ZyGeImpFitData3d::ZyGeImpFitData3d()
    : ZyGeImpPolyline3d(),
      m_fitTol(ZyGeContext::gTol),
      m_tangents(0, 8),
      m_hasStart(false),
      m_hasEnd(false),
      m_knotParam(ZyGe::kChordKnots),
      m_kinks(0, 8) {}

// m_tangents ends up with zero, one or two entries. If the start is dropped as zero, the end
// tangent sits at index 0, which is why getTangentAtEnd reads the last entry rather than index 1.
ZyGeImpFitData3d::ZyGeImpFitData3d(const ZyArray<ZyGePoint3d>& points,
                                   const ZyGeVector3d& startTangent, const ZyGeVector3d& endTangent,
                                   bool hasStart, bool hasEnd, ZyGe::KnotParameterization param,
                                   const ZyArray<int>& kinks, const ZyGeTol& fitTol)
    : ZyGeImpFitData3d() {
  m_controlPoints = points;
  m_fitTol = fitTol;
  m_knotParam = param;
  m_kinks = kinks;
  m_hasStart = hasStart && !isZero(startTangent);
  if (m_hasStart) m_tangents.append(startTangent);
  m_hasEnd = hasEnd && !isZero(endTangent);
  if (m_hasEnd) m_tangents.append(endTangent);
  setKnots();
}

ZyGeImpFitData3d::ZyGeImpFitData3d(const ZyArray<ZyGePoint3d>& points,
                                   ZyGe::KnotParameterization param, bool isClosed,
                                   const ZyArray<int>& kinks, const ZyGeTol& fitTol)
    : ZyGeImpFitData3d() {
  set(points, param, isClosed, kinks, fitTol);
}

ZyGeImpFitData3d::ZyGeImpFitData3d(const ZyArray<ZyGePoint3d>& points,
                                   const ZyArray<ZyGeVector3d>& tangents,
                                   ZyGe::KnotParameterization param, const ZyArray<int>& kinks,
                                   const ZyGeTol& fitTol)
    : ZyGeImpFitData3d() {
  set(points, tangents, param, kinks, fitTol);
}

// The knots are the caller's own, so the parameterization becomes custom and the parameterless
// setKnots will leave them as they are from then on.
ZyGeImpFitData3d::ZyGeImpFitData3d(const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points,
                                   const ZyArray<ZyGeVector3d>& tangents, const ZyArray<int>& kinks,
                                   const ZyGeTol& fitTol)
    : ZyGeImpFitData3d() {
  m_knots = knots;
  m_controlPoints = points;
  resetIntervalToKnots();
  m_fitTol = fitTol;
  m_knotParam = ZyGe::kCustomKnots;
  m_tangents = tangents;
  m_hasStart = tangents.length() > 0 && !isZero(tangents[0]);
  m_hasEnd = tangents.length() > 1 && !isZero(tangents[1]);
  m_kinks = kinks;
}

// Walks the curve from its lower to its upper bound with an adaptive step and stores the
// parameter, point and first derivative of each accepted sample. A step is judged at its midpoint,
// and its deviation r also sizes the next step.
ZyGeImpFitData3d::ZyGeImpFitData3d(const ZyGeImpCurve3d& curve, double eps) : ZyGeImpFitData3d() {
  m_knotParam = ZyGe::kCustomKnots;
  ZyGeImpInterval range(kIntervalTol);
  curve.getInterval(range, false, false);
  const double a = range.lowerBound(), b = range.upperBound();
  // An unbounded or non-finite range, or an eps that is not positive, yields fit data without
  // points. A range with a == b passes: the walk below does not run and the single sample at a
  // remains.
  if (!range.isBounded() || !std::isfinite(a) || !std::isfinite(b) || !(b >= a) ||
      !std::isfinite(eps) || !(eps > 0.0)) {
    resetIntervalToKnots();
    return;
  }
  ZyArray<ZyGeVector3d> d;
  // The array d is shared by all calls, so the derivative is copied out at once; an evaluator that
  // returns none gives the zero vector.
  auto eval = [&](double t, ZyGeVector3d& deriv) {
    const ZyGePoint3d p = curve.evalPoint(t, 1, d);
    deriv = d.length() > 0 ? d[0] : ZyGeVector3d::kIdentity;
    return p;
  };
  ZyGeVector3d dPrev;
  ZyGePoint3d pPrev = eval(a, dPrev);
  ZyArray<double> knots;
  knots.append(a);
  m_controlPoints.append(pPrev);
  m_tangents.append(dPrev);

  // Initial step from the second difference of the derivative: the Hermite
  // midpoint of a cubic-like piece deviates by about |X''''| h^4 / 384, and
  // W / h0^2 estimates X''' (the chord error is of the same order), giving
  // h = (24 h0^2 eps / |W|)^(1/4) up to the constants this walk corrects.
  const double h0 = (b - a) / 100.0;
  ZyGeVector3d d1, d2;
  eval(a + h0, d1);
  eval(a + 2.0 * h0, d2);
  const double w = (d2 - 2.0 * d1 + dPrev).length();
  // The comparison bounds the quotient by 24, so a nearly constant derivative cannot blow the step
  // up; it takes the rest of the range instead. For a range 0 to 10 with eps 0.01 and w 0.002, h0
  // is 0.1 and the step is 1.2^(1/4), about 1.05.
  double step = h0 * h0 * eps <= w ? std::pow(24.0 * h0 * h0 * eps / w, 0.25) : b - (a + h0);
  // Catches the 0 / 0 that arises when both h0 and w are zero.
  if (!std::isfinite(step) || !(step > 0.0)) step = b - a;
  double period = 0.0;
  const bool periodic = curve.isPeriodic(period, false);

  double t = a, r = 1.0;
  bool first = true;
  while (t < b && m_controlPoints.length() < kMaxSamples) {
    // The deviation grows with the fourth power of the step, so r = eps / 10 allows a factor of
    // 20^(1/4), about 2.1. Below eps / 50 a plain doubling is used, which also avoids dividing by
    // r = 0. Between eps / 6 and eps the step is kept.
    if (r < eps / 50.0) {
      step *= 2.0;
    } else if (r < eps / 6.0) {
      step *= std::pow(2.0 * eps / r, 0.25);
    }
    bool overshoot = false;
    // Clips the step so that the walk lands on b; the overshoot flag remembers that this step was
    // meant to be the last.
    if (!(t + step < b)) {
      step = b - t;
      overshoot = true;
    }
    ZyGeVector3d dNew;
    ZyGePoint3d p;
    double c = 0.0;
    for (int round = 0;; ++round) {
      p = eval(t + step, dNew);
      const ZyGePoint3d chord = pPrev + (p - pPrev) * 0.5;
      // Midpoint of the cubic Hermite piece: the mean of the ends plus h (d0 - d1) / 8. For x^2
      // over [0, 2] the mean is 2, the derivatives are 0 and 4, and 2 - 4 * 2 / 8 = 1, the exact
      // value at 1.
      const ZyGePoint3d hermite = chord + (dPrev - dNew) * (step / 8.0);
      const ZyGePoint3d mid = curve.evalPoint(t + step / 2.0);
      // Taking the smaller deviation accepts a step as soon as either the chord or the Hermite
      // piece matches the curve.
      r = std::min(mid.distanceTo(chord), mid.distanceTo(hermite));
      c = p.distanceTo(pPrev);
      // Ends closer than eps are normally accepted whatever the midpoint says. The exception is a
      // first step over a whole periodic curve: its ends coincide although the curve runs far from
      // them, so it must still be shrunk.
      if (!(r > eps) || !(c > eps || (first && overshoot && periodic)) || round >= kMaxShrinks) {
        break;
      }
      // Aims at a deviation of eps / 2 rather than eps, which leaves a margin. With r = 8 eps the
      // factor is (1/16)^(1/4), so the step is halved.
      const double shrunk = step * std::pow(eps / (2.0 * r), 0.25);
      // At a positional jump the deviation never falls: once a shorter step
      // would no longer move t, the current one is taken as it is.
      if (!(t + shrunk > t)) break;
      step = shrunk;
    }
    // An unshortened last step assigns b itself, since rounding in t + step could stop just short
    // of b and add a tiny extra sample. A step shrunk in the loop no longer equals b - t and
    // advances normally.
    t = overshoot && step == b - t ? b : t + step;
    knots.append(t);
    m_controlPoints.append(p);
    m_tangents.append(dNew);
    pPrev = p;
    dPrev = dNew;
    first = false;
  }
  m_hasStart = m_hasEnd = true;
  if (periodic) {
    const int n = m_controlPoints.length();
    // Two samples of a periodic curve are the same point twice and carry no shape, so the middle
    // of the range is sampled and inserted in points, tangents and knots alike.
    if (n == 2) {
      ZyGeVector3d dm;
      const ZyGePoint3d pm = eval((a + b) / 2.0, dm);
      m_controlPoints.insertAt(1, pm);
      m_tangents.insertAt(1, dm);
      knots.insertAt(1, (a + b) / 2.0);
    }
    const int last = m_controlPoints.length() - 1;
    if (last > 0) {
      // The evaluated end may differ from the start by rounding; copying the first sample makes
      // point and tangent match exactly at the seam.
      m_controlPoints[last] = m_controlPoints[0];
      m_tangents[last] = m_tangents[0];
    }
  }
  m_knots = knots;
  resetIntervalToKnots();
}

ZyGeImpFitData3d::ZyGeImpFitData3d(const ZyGeImpFitData3d& other)
    : ZyGeImpPolyline3d(other),
      m_fitTol(other.m_fitTol),
      m_tangents(other.m_tangents),
      m_hasStart(other.m_hasStart),
      m_hasEnd(other.m_hasEnd),
      m_knotParam(other.m_knotParam),
      m_kinks(other.m_kinks) {}

ZyGeImpFitData3d::~ZyGeImpFitData3d() = default;

ZyGeImpFitData3d& ZyGeImpFitData3d::operator=(const ZyGeImpFitData3d& other) {
  if (this != &other) {
    ZyGeImpSplineEnt3d::operator=(other);
    m_fitTol = other.m_fitTol;
    m_tangents = other.m_tangents;
    m_hasStart = other.m_hasStart;
    m_hasEnd = other.m_hasEnd;
    m_knotParam = other.m_knotParam;
    m_kinks = other.m_kinks;
  }
  // Runs for self-assignment too, so listeners are notified either way.
  notifyModified();
  return *this;
}

// ---- Setting ----------------------------------------------------------------------

ZyGeImpFitData3d& ZyGeImpFitData3d::set(const ZyArray<ZyGePoint3d>& points,
                                        ZyGe::KnotParameterization param, bool isClosed,
                                        const ZyArray<int>& kinks, const ZyGeTol& fitTol) {
  m_fitTol = fitTol;
  m_tangents.setLogicalLength(0);
  m_hasStart = m_hasEnd = false;
  m_knotParam = param;
  m_kinks = kinks;
  m_flags = isClosed ? kFlagsClosed : kFlagsOpen;
  entityTag = ZyGe::kPolyline3d;
  m_controlPoints = points;
  // setKnots reads both m_knotParam and m_controlPoints, so it has to follow their assignment.
  // With custom knots it leaves m_knots as they were.
  setKnots();
  resetIntervalToKnots();
  notifyModified();
  return *this;
}

ZyGeImpFitData3d& ZyGeImpFitData3d::set(const ZyArray<ZyGePoint3d>& points,
                                        const ZyArray<ZyGeVector3d>& tangents,
                                        ZyGe::KnotParameterization param, const ZyArray<int>& kinks,
                                        const ZyGeTol& fitTol) {
  set(points, param, false, kinks, fitTol);
  // Must come after the call above, which empties m_tangents and clears both flags. The flags are
  // then raised for a list of exactly two, read as start and end; a zero vector in that pair
  // leaves its flag off.
  m_tangents = tangents;
  if (tangents.length() == 2) {
    m_hasStart = !isZero(tangents[0]);
    m_hasEnd = !isZero(tangents[1]);
  }
  return *this;
}

ZyGeImpFitData3d& ZyGeImpFitData3d::set(const ZyGeKnotVector& knots,
                                        const ZyArray<ZyGePoint3d>& points,
                                        const ZyArray<int>& kinks, const ZyGeTol& fitTol) {
  // Tangents and their two flags are left untouched by this overload and carry over from before.
  m_knots = knots;
  m_controlPoints = points;
  m_fitTol = fitTol;
  m_kinks = kinks;
  m_knotParam = ZyGe::kCustomKnots;
  m_flags = kFlagsOpen;
  entityTag = ZyGe::kPolyline3d;
  resetIntervalToKnots();
  notifyModified();
  return *this;
}

// Rebuilds one knot per point as a running sum from 0. For points (0,0,0), (3,4,0), (3,4,9) the
// chord knots are 0, 5, 14, the square root knots 0, 2.24, 5.24 and the uniform ones 0, 1, 2.
// Coincident neighbours get equal knots except in the uniform case. Custom knots are kept, and
// listeners are notified in both cases.
bool ZyGeImpFitData3d::setKnots() {
  if (m_knotParam != ZyGe::kCustomKnots) {
    const int n = m_controlPoints.length();
    ZyArray<double> knots(n, 8);
    for (int i = 0; i < n; ++i) {
      double stepLen = 0.0;
      if (i > 0) {
        const double chord = m_controlPoints[i].distanceTo(m_controlPoints[i - 1]);
        switch (m_knotParam) {
          case ZyGe::kChordKnots:
            stepLen = chord;
            break;
          case ZyGe::kSqrtChordKnots:
            stepLen = std::sqrt(chord);
            break;
          case ZyGe::kUniformKnots:
            stepLen = 1.0;
            break;
          default:
            stepLen = 0.0;
            break;
        }
      }
      knots.append(i == 0 ? 0.0 : knots[i - 1] + stepLen);
    }
    m_knots = knots;
    resetIntervalToKnots();
  }
  notifyModified();
  return true;
}

// Refuses a count other than one knot per point and then changes nothing. m_knotParam stays as it
// is, so unless it is custom, the next parameterless setKnots replaces these values by computed
// ones.
bool ZyGeImpFitData3d::setKnots(const ZyGeKnotVector& knots) {
  if (knots.length() != m_controlPoints.length()) return false;
  m_knots = knots;
  resetIntervalToKnots();
  return true;
}

bool ZyGeImpFitData3d::setKnots(const ZyArray<double>& knots) {
  if (knots.length() != m_controlPoints.length()) return false;
  m_knots = knots;  // keeps the knot vector's tolerance
  resetIntervalToKnots();
  return true;
}

// Switching to custom keeps the current knots, because setKnots then recomputes nothing.
void ZyGeImpFitData3d::setKnotParameterization(ZyGe::KnotParameterization param) {
  m_knotParam = param;
  setKnots();
}

// ---- Tolerance ----------------------------------------------------------------------

ZyGeTol ZyGeImpFitData3d::adjustFitTolerance() const { return adjustFitTolerance(m_fitTol); }

// Used for coincidence tests, which must not loosen along with the fit: with a fit tolerance of
// 0.5 and a global one of 1e-6, points 0.3 apart still count as different. A fit tolerance below
// the global one is kept.
ZyGeTol ZyGeImpFitData3d::adjustFitTolerance(const ZyGeTol& tol) const {
  ZyGeTol out;
  out.pointTol = std::min(ZyGeContext::gTol.pointTol, tol.pointTol);
  out.vectorTol = std::min(ZyGeContext::gTol.vectorTol, tol.vectorTol);
  return out;
}

// Needs a fit tolerance looser than the global one and at least one interior point, since the ends
// are not moved by the fairing in adjustFitPoints.
bool ZyGeImpFitData3d::hasApproximationData() const {
  return m_fitTol.pointTol > ZyGeContext::gTol.pointTol && m_controlPoints.length() > 2;
}

// ---- Tangents -----------------------------------------------------------------------

bool ZyGeImpFitData3d::getTangentAtStart(ZyGeVector3d& t) const {
  if (!m_hasStart || m_tangents.length() == 0) return false;
  t = m_tangents[0];
  return true;
}

bool ZyGeImpFitData3d::getTangentAtEnd(ZyGeVector3d& t) const {
  if (!m_hasEnd || m_tangents.length() == 0) return false;
  // The last entry is the end tangent whether the array holds an end tangent alone, a start and
  // end pair, or one tangent per point.
  t = m_tangents[m_tangents.length() - 1];
  return true;
}

// Overwrites an existing start tangent, inserts a new one, or ignores a zero vector when there is
// none. Inserting at 0 shifts a stored end tangent up by one, but it stays last, where
// getTangentAtEnd looks for it.
void ZyGeImpFitData3d::setTangentAtStart(const ZyGeVector3d& t) {
  if (m_hasStart && m_tangents.length() > 0) {
    m_tangents[0] = t;
    if (isZero(t)) m_hasStart = false;
  } else if (!isZero(t)) {
    m_tangents.insertAt(0, t);
    m_hasStart = true;
  }
}

void ZyGeImpFitData3d::setTangentAtEnd(const ZyGeVector3d& t) {
  if (m_hasEnd && m_tangents.length() > 0) {
    m_tangents[m_tangents.length() - 1] = t;
    if (isZero(t)) m_hasEnd = false;
  } else if (!isZero(t)) {
    // Appending keeps a start tangent at index 0.
    m_tangents.append(t);
    m_hasEnd = true;
  }
}

// Taking the entry out moves the rest down, so an end tangent remains the last entry. Without the
// flag the array is not touched, as entry 0 may then be the end tangent.
void ZyGeImpFitData3d::removeTangentAtStart() {
  if (!m_hasStart) return;
  m_hasStart = false;
  if (m_tangents.length() > 0) m_tangents.removeAt(0);
}

void ZyGeImpFitData3d::removeTangentAtEnd() {
  if (!m_hasEnd) return;
  m_hasEnd = false;
  if (m_tangents.length() > 0) m_tangents.setLogicalLength(m_tangents.length() - 1);
}

bool ZyGeImpFitData3d::hasFitTangents() const {
  const int nt = m_tangents.length(), n = m_controlPoints.length();
  // Fewer than three tangents are read as end tangents, so two points with two tangents do not
  // count as a per-point set.
  if (nt < 3) return false;
  if (nt == n) return true;
  double period = 0.0;
  // Periodic data may be one tangent short, because its last point repeats the first: 5 points
  // with 4 tangents qualify if periodic, and otherwise do not.
  return nt + 1 == n && isPeriodic(period, false);
}

// An index outside the array reads as the zero vector; the setter below ignores such an index.
ZyGeVector3d ZyGeImpFitData3d::fitTangentAt(int i) const {
  if (i < 0 || i >= m_tangents.length()) return ZyGeVector3d::kIdentity;
  return m_tangents[i];
}

void ZyGeImpFitData3d::setFitTangentAt(int i, const ZyGeVector3d& t) {
  if (i >= 0 && i < m_tangents.length()) m_tangents[i] = t;
}

bool ZyGeImpFitData3d::setKinkIndices(const ZyArray<int>& kinks) {
  m_kinks = kinks;
  return true;
}

// ---- Editing ------------------------------------------------------------------------

bool ZyGeImpFitData3d::addFitPointAt(int i, const ZyGePoint3d& point) {
  if (i < 0 || i > m_controlPoints.length()) return false;
  // Kinks refer to points by index and have to follow them: with kinks 2 and 5, inserting at 3
  // gives 2 and 6, inserting at 2 gives 3 and 6.
  for (int k = 0; k < m_kinks.length(); ++k) {
    if (m_kinks[k] >= i) ++m_kinks[k];
  }
  return ZyGeImpPolyline3d::addFitPointAt(i, point);
}

bool ZyGeImpFitData3d::deleteFitPointAt(int i) {
  if (i < 0 || i >= m_controlPoints.length()) return false;
  // Runs backwards because removeAt shifts the later entries, which have been handled by then.
  // With kinks 2 and 5, deleting point 2 leaves the single kink 4.
  for (int k = m_kinks.length() - 1; k >= 0; --k) {
    if (m_kinks[k] == i) {
      m_kinks.removeAt(k);
    } else if (m_kinks[k] > i) {
      --m_kinks[k];
    }
  }
  return ZyGeImpPolyline3d::deleteFitPointAt(i);
}

// Drops consecutive repeated points in place and keeps the parallel arrays in step. A, A, B, B
// becomes A, B, and data whose points all coincide shrinks to one point.
bool ZyGeImpFitData3d::compressFitData() {
  const int n = m_controlPoints.length();
  if (n == 0) return true;
  const ZyGeTol saved = m_fitTol;
  // The member itself is narrowed for the duration of the work and restored at the end; a return
  // added in between would leave the narrowed value behind.
  m_fitTol = adjustFitTolerance();
  const ZyGeTol tol = m_fitTol;
  // With a tangent per point a repeated point stays when its tangent
  // differs. Custom knots are compacted with their points, so that they
  // stay one per point (spaced knots are recomputed anyway).
  const bool perPoint = hasFitTangents() && m_tangents.length() == n;
  const bool custom = m_knotParam == ZyGe::kCustomKnots && m_knots.length() == n;
  auto same = [&](int i, int k) {
    return m_controlPoints[i].isEqualTo(m_controlPoints[k], tol) &&
           (!perPoint || m_tangents[i].isEqualTo(m_tangents[k], tol));
  };
  // The target index is at most the source index, so no entry is overwritten before it has been
  // read.
  auto move = [&](int from, int to) {
    m_controlPoints[to] = m_controlPoints[from];
    if (perPoint) m_tangents[to] = m_tangents[from];
    if (custom) m_knots[to] = m_knots[from];
  };
  int kept = 1;
  // Each point is compared with the last kept one, not with its direct neighbour, so a slow drift
  // is not swallowed: of interior points 0.6 and 1.2 tolerances from the start, the first goes and
  // the second stays.
  for (int i = 1; i + 1 < n; ++i) {
    if (!same(i, kept - 1)) move(i, kept++);
  }
  // The end point stays an end: it takes the place of a kept point it
  // repeats.
  if (n > 1) {
    if (!same(n - 1, kept - 1)) ++kept;
    move(n - 1, kept - 1);
  }
  m_controlPoints.setLogicalLength(kept);
  if (perPoint) m_tangents.setLogicalLength(kept);
  if (custom) m_knots.setLogicalLength(kept);
  setKnots();
  resetIntervalToKnots();
  m_flags = kFlagsOpen;
  notifyModified();
  m_fitTol = saved;
  return true;
}

// Closes the data in point, tangent and flag: repeats the first point at the end unless the ends
// already coincide, gives both ends the same tangent, sets the periodic bit and respaces the
// knots.
void ZyGeImpFitData3d::makeClosed() {
  if (m_controlPoints.length() == 0) return;
  const ZyGeTol saved = m_fitTol;
  m_fitTol = adjustFitTolerance();
  const int n0 = m_controlPoints.length();
  const ZyGePoint3d first = m_controlPoints[0];
  if (!first.isEqualTo(m_controlPoints[n0 - 1], m_fitTol)) {
    // setKnots will not supply a knot for the added point when knots are custom, so the range is
    // extended in proportion to the closing chord. For three sides of a unit square over knots 0
    // to 6, total is 3 and c is 1, giving 6 + 6 / 3 = 8.
    if (m_knotParam == ZyGe::kCustomKnots && m_knots.length() == n0) {
      double total = 0.0;
      for (int i = 1; i < n0; ++i) total += m_controlPoints[i].distanceTo(m_controlPoints[i - 1]);
      const double c = m_controlPoints[n0 - 1].distanceTo(first);
      const double lo = m_knots[0], hi = m_knots[n0 - 1];
      // total > 0 here: the end points differ.
      m_knots.append(hi + (c / total) * (hi - lo));
    }
    m_controlPoints.append(first);
  }
  const int n = m_controlPoints.length();
  ZyGeVector3d t;
  if (!getTangentAtStart(t) || t.isEqualTo(ZyGeVector3d::kIdentity, ZyGeContext::gTol)) {
    // The last point now repeats the first, so n - 2 is the neighbour before the seam and 1 the
    // one after. For the unit square this is (1,0) - (0,1), normalized to about (0.71, -0.71).
    // With fewer than three points there is no direction to take.
    t = n >= 3 ? m_controlPoints[1] - m_controlPoints[n - 2] : ZyGeVector3d::kIdentity;
    if (!isZero(t)) t.normalize(ZyGeContext::gTol);
    setTangentAtStart(t);
  }
  // The same vector at both ends keeps the direction continuous across the seam; a different end
  // tangent is overwritten.
  setTangentAtEnd(t);
  m_flags = static_cast<std::uint16_t>(m_flags | kPeriodicBit);
  setKnots();
  m_fitTol = saved;
}

// Pulls the interior points towards one cubic that spans the whole knot range, each by at most the
// fit tolerance. The end points stay in place.
void ZyGeImpFitData3d::adjustFitPoints() {
  const int n = m_controlPoints.length();
  if (!(m_fitTol.pointTol > ZyGeContext::gTol.pointTol) || n < 3 || m_knots.length() != n) return;
  // The tolerance is consumed: it moves into d and the member stays zero after return, so a second
  // call stops at the test above. The helper spline below is therefore also built with zero
  // tolerance.
  double d = m_fitTol.pointTol;
  m_fitTol.pointTol = 0.0;
  m_fitTol.vectorTol = 0.0;
  if (isClosed(ZyGeContext::gTol)) {
    double far = 0.0;
    for (int i = 1; i < n; ++i)
      far = std::max(far, m_controlPoints[0].distanceTo(m_controlPoints[i]));
    // On a closed curve a large tolerance could pull the loop onto its start point. With a
    // farthest distance of 2 and a tolerance of 5, moves are limited to 1.8, so that point cannot
    // reach the start.
    d = std::min(d, 0.9 * far);
  }
  if (!hasEndTangents()) {
    ZyGeVector3d ts, te;
    getTangentAtStart(ts);
    getTangentAtEnd(te);
    // Takes the end derivatives from a spline built on the same points, knot rule and known
    // tangents. They are read just inside its parameter range and replace the stored tangents.
    ZyGeImpNurbCurve3d fitted(m_controlPoints, ts, te, m_hasStart, m_hasEnd, m_knotParam, m_fitTol);
    ZyArray<ZyGeVector3d> derivs;
    fitted.evalPoint(fitted.startParam() + 1e-10, 1, derivs);
    if (derivs.length() > 0) setTangentAtStart(derivs[0]);
    fitted.evalPoint(fitted.endParam() - 1e-10, 1, derivs);
    if (derivs.length() > 0) setTangentAtEnd(derivs[0]);
  }
  ZyGeVector3d ts = ZyGeVector3d::kIdentity, te = ZyGeVector3d::kIdentity;
  getTangentAtStart(ts);
  getTangentAtEnd(te);
  const double u0 = m_knots[0], u1 = m_knots[n - 1];
  // A Bezier cubic starts with derivative 3 (b1 - s) / (u1 - u0), so its inner control points lie
  // a third of the range along the end tangents. For knots 0 to 6, h is 2 and a tangent (1,0,0)
  // puts b1 at s + (2,0,0).
  const double h = (u1 - u0) / 3.0;
  // Keeps the division by u1 - u0 below from meeting zero when all knots coincide.
  if (!(u1 > u0)) return;
  const ZyGePoint3d s = m_controlPoints[0], e = m_controlPoints[n - 1];
  // The cubic Bezier over [u0, u1] with those end derivatives, in Bernstein
  // form (its parameter runs with the fit knots).
  const ZyGePoint3d b1 = s + ts * h, b2 = e - te * h;
  for (int i = 1; i + 1 < n; ++i) {
    const double x = (m_knots[i] - u0) / (u1 - u0), y = 1.0 - x;
    const ZyGePoint3d bt(
        y * y * y * s.x + 3 * y * y * x * b1.x + 3 * y * x * x * b2.x + x * x * x * e.x,
        y * y * y * s.y + 3 * y * y * x * b1.y + 3 * y * x * x * b2.y + x * x * x * e.y,
        y * y * y * s.z + 3 * y * y * x * b1.z + 3 * y * x * x * b2.z + x * x * x * e.z);
    const ZyGeVector3d dv = bt - m_controlPoints[i];
    const double len = dv.length();
    // A target within reach is taken exactly, which also covers len = 0; otherwise the point moves
    // d towards it. With d = 0.5 and a target 2 away it covers a quarter of the way.
    m_controlPoints[i] = len <= d ? bt : m_controlPoints[i] + dv * (d / len);
  }
  // The points have moved, so chord-based knots must be spaced again; custom ones stay.
  setKnots();
}

// ---- Queries ------------------------------------------------------------------------

bool ZyGeImpFitData3d::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  int index = -1;
  return isOn(point, index, tol);
}

// Tests the fit points themselves and not the curve between them. The index check covers knots
// that are fewer than the points; param is written on success alone.
bool ZyGeImpFitData3d::isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const {
  int index = -1;
  if (!isOn(point, index, tol) || index >= m_knots.length()) return false;
  param = m_knots[index];
  return true;
}

// The first match wins, so the seam point of closed data reports index 0 and, through the overload
// above, the first knot.
bool ZyGeImpFitData3d::isOn(const ZyGePoint3d& point, int& index, const ZyGeTol& tol) const {
  for (int i = 0; i < m_controlPoints.length(); ++i) {
    if (point.isEqualTo(m_controlPoints[i], tol)) {
      index = i;
      return true;
    }
  }
  index = -1;
  return false;
}

bool ZyGeImpFitData3d::isKindOf(ZyGe::EntityId id) const {
  // A negative tag marks the 2d variant: the magnitude is the id to compare, and the sign selects
  // which polyline id is answered as well.
  const int own = entityTag < 0 ? -entityTag : entityTag;
  if (id == own || id == (entityTag < 0 ? ZyGe::kPolyline2d : ZyGe::kPolyline3d)) return true;
  return ZyGeImpSplineEnt3d::isKindOf(id, true);
}

bool ZyGeImpFitData3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  // Points and whatever else the base compares are held to the global tolerance, while tol applies
  // to the tangents below. The fit tolerances have to match exactly.
  if (other.type(true) != type(true) || !ZyGeImpPolyline3d::isEqualTo(other, ZyGeContext::gTol)) {
    return false;
  }
  // Equal types do not prove the class: set gives fit data the plain polyline tag, so another kind
  // of polyline can get this far.
  const auto* o = dynamic_cast<const ZyGeImpFitData3d*>(&other);
  if (o == nullptr) return false;
  if (m_fitTol.pointTol != o->m_fitTol.pointTol || m_fitTol.vectorTol != o->m_fitTol.vectorTol) {
    return false;
  }
  const int nt = m_tangents.length();
  if (nt != o->m_tangents.length()) return false;
  for (int i = 0; i < nt; ++i) {
    if (!m_tangents[i].isEqualTo(o->m_tangents[i], tol)) return false;
  }
  return m_hasStart == o->m_hasStart && m_hasEnd == o->m_hasEnd && m_knotParam == o->m_knotParam;
}

// The caller owns the returned object.
ZyGeImpFitData3d* ZyGeImpFitData3d::copy() const { return new ZyGeImpFitData3d(*this); }

// Tangents are derivatives with respect to the knots, so how their length changes under the map
// depends on how the knots are spaced.
ZyGeImpEntity3d& ZyGeImpFitData3d::transformBy(const ZyGeMatrix3d& matrix) {
  for (int i = 0; i < m_controlPoints.length(); ++i) m_controlPoints[i].transformBy(matrix);
  for (int i = 0; i < m_tangents.length(); ++i) {
    ZyGeVector3d& t = m_tangents[i];
    const double oldLen = t.length();
    ZyGeVector3d moved = t;
    moved.transformBy(matrix);
    const double newLen = moved.length();
    switch (m_knotParam) {
      case ZyGe::kChordKnots:
        // Chord knots scale with the map, so the derivative with respect to
        // them keeps its length; its direction follows the map.
        if (!isZero(t) && !isZero(moved)) t = moved.normal(ZyGeContext::gTol) * oldLen;
        break;
      case ZyGe::kSqrtChordKnots:
        // These knots grow with the square root of the scale, and so does the derivative. At scale
        // 4 a tangent of length 3 maps to 12, the factor is sqrt(3 / 12) = 0.5, and the result is
        // 6, twice the old length.
        if (newLen > 0.0) t = moved * std::sqrt(oldLen / newLen);
        break;
      case ZyGe::kUniformKnots:
      case ZyGe::kCustomKnots:
        // These knots do not depend on distances, so the derivative simply follows the map, length
        // included.
        t = moved;
        break;
      default:
        break;
    }
  }
  notifyTransformed(matrix);
  return *this;
}

// Tangents are left alone, since a translation does not change direction vectors.
ZyGeImpEntity3d& ZyGeImpFitData3d::translateBy(const ZyGeVector3d& vector) {
  for (int i = 0; i < m_controlPoints.length(); ++i) m_controlPoints[i] += vector;
  notifyTransformed(ZyGeMatrix3d::translation(vector));
  return *this;
}

// Kinked fitted cubics: inner knots of full multiplicity mark corners at fit
// points; regeneration works segment by segment between them, keeping the
// corners and every segment that still passes its fit points.
#include <algorithm>
#include <cmath>

#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"

// Cuts a clamped cubic at its corner knots, turns each piece into a standalone clamped curve and
// gathers kept or refitted control points. Equal knots are first grouped into runs: a run as long
// as the degree reports a corner, and the same runs carry the fit knots into the knot vector.
// Three cursors, for knot, control point and fit point, then pass by reference from segment to
// segment, so segments must be handled from left to right. The gathered points replace the stored
// ones only if their count matches; otherwise the earlier knots return.
void getDistinctKnotsAndMultiplicity(const ZyGeKnotVector& knots, double tol,
                                     ZyArray<double>& distinct, ZyArray<int>& mults) {
  distinct.setLogicalLength(0);
  mults.setLogicalLength(0);
  const int m = knots.length();
  if (m == 0) return;
  int run = 1;
  for (int i = 0; i + 1 < m; ++i) {
    if (std::fabs(knots[i + 1] - knots[i]) > tol) {
      distinct.append(knots[i]);
      mults.append(run);
      run = 1;
    } else {
      ++run;
    }
  }
  distinct.append(knots[m - 1]);
  mults.append(run);
}

// Appends to kinks without clearing it, so earlier entries stay in the list.
bool ZyGeImpNurbCurve3d::hasKinks(ZyArray<double>& kinks) const {
  if (m_knots.length() == 0) return false;
  // Runs counted in one pass: a count per value walks the vector from its
  // start each time, quadratic on a long fitted curve.
  ZyArray<double> distinct;
  ZyArray<int> mults;
  getDistinctKnotsAndMultiplicity(m_knots, m_knots.tolerance(), distinct, mults);
  bool found = false;
  // The last run is the curve's end, not a corner. A clamped cubic start has four copies, so it
  // never equals the degree of 3.
  for (int i = 0; i + 1 < distinct.length(); ++i) {
    if (mults[i] == m_degree) {
      kinks.append(distinct[i]);
      found = true;
    }
  }
  return found;
}

void ZyGeImpNurbCurve3d::regenerateWithKinks(const ZyArray<double>& kinkParams) {
  // Cubic, non-rational, clamped: the segments are rebuilt as cubics.
  if (m_pFitData == nullptr || m_degree != 3 || isRational() || !isEvaluable()) return;
  if (isPeriodic()) static_cast<void>(setPeriodicity(kNonPeriodicFormat));
  const ZyGeImpFitData3d& fit = *m_pFitData;
  ZyArray<ZyGePoint3d> fitPoints;
  fit.getFitPoints(fitPoints);
  ZyArray<int> kinkIndices;
  fit.getKinkIndices(kinkIndices);
  ZyArray<double> kinks(kinkParams);
  const ZyGeKnotVector saved = m_knots;
  const ZyGe::KnotParameterization param = fit.getKnotParameterization();
  if (param == ZyGe::kChordKnots || param == ZyGe::kSqrtChordKnots ||
      param == ZyGe::kUniformKnots) {
    // The knot values follow the fit knots, run g taking fit knot g.
    ZyArray<double> distinct;
    ZyArray<int> mults;
    getDistinctKnotsAndMultiplicity(m_knots, m_knots.tolerance(), distinct, mults);
    // Each run needs a fit knot of its own, or knotAt(g) below would run past the fit data.
    if (distinct.length() > fit.knots().length()) return;
    ZyGeKnotVector k = m_knots;
    int at = 0;
    for (int g = 0; g < mults.length(); ++g) {
      for (int r = 0; r < mults[g]; ++r) k[at++] = fit.knotAt(g);
    }
    for (int i = 1; i < k.length(); ++i) {
      if (!(k[i] >= k[i - 1])) return;  // fit knots out of order: keep all
    }
    m_knots = k;
    dropCache();
    // The passed parameters belong to the old knot values, so the corners are looked up again from
    // the fit knots.
    kinks.setLogicalLength(0);
    for (int i = 0; i < kinkIndices.length(); ++i) {
      const int idx = kinkIndices[i];
      if (idx >= 0 && idx < fit.knots().length()) kinks.append(fit.knotAt(idx));
    }
  }
  // Knot index 1 leaves out one of the four start copies; the segment routine adds it back.
  int a = 1, c = 0, f = 0;
  ZyArray<ZyGePoint3d> out;
  const double tol = m_knots.tolerance();
  for (int i = 0; i < kinks.length(); ++i) {
    int j = a;
    while (j < m_knots.length() && !(std::fabs(m_knots[j] - kinks[i]) < tol)) ++j;
    // A corner without a matching knot is skipped, and its span joins the next segment.
    if (j >= m_knots.length()) continue;
    computeKinkedCurveSegment(a, j, c, f, fitPoints, kinkIndices, out);
  }
  computeKinkedCurveSegment(a, m_knots.length() - m_degree - 1, c, f, fitPoints, kinkIndices, out);
  if (out.length() != m_controlPoints.length()) {
    // Kinks and fit data out of step: nothing is changed.
    m_knots = saved;
    dropCache();
    return;
  }
  m_controlPoints = out;
  dropCache();
  setNaturalInterval();
}

void ZyGeImpNurbCurve3d::computeKinkedCurveSegment(int& a, int b, int& c, int& f,
                                                   const ZyArray<ZyGePoint3d>& fitPoints,
                                                   const ZyArray<int>& /*kinkIndices*/,
                                                   ZyArray<ZyGePoint3d>& out) {
  const int d = m_degree, m = m_knots.length();
  if (a < 0 || b < a || b >= m || c < 0 || b > m_controlPoints.length()) return;
  ZyGeKnotVector s(ZyGeKnotVector::globalKnotTolerance);
  // Doubling the first knot and adding d copies of the last gives both ends d + 1 copies. With
  // knots 0,0,0,0,1,2,2,2,3,3,3,3, a = 1 and b = 5 give 0,0,0,0,1,2,2,2,2 and points 0 to 4.
  s.append(m_knots[a]);
  for (int i = a; i <= b; ++i) s.append(m_knots[i]);
  for (int i = 0; i < d; ++i) s.append(m_knots[b]);
  ZyArray<ZyGePoint3d> cps;
  for (int i = c; i < b; ++i) cps.append(m_controlPoints[i]);
  // Later segments start on the corner point the previous one already wrote, so it is skipped.
  const int first = a >= 2 ? 1 : 0;
  auto append = [&](const ZyGeImpNurbCurve3d& g) {
    for (int i = first; i < g.numControlPoints(); ++i) out.append(g.controlPointAt(i));
  };
  auto advance = [&](int distinctCount) {
    // Neighbours share their corner's control point and fit point, hence the minus one: five
    // points move c from 0 to 4.
    c += cps.length() - 1;
    f += distinctCount - 1;
    a = b;
  };
  ZyArray<double> dk;
  s.getDistinctKnots(dk);
  const ZyGeImpNurbCurve3d g(3, s, cps, nullptr, false);
  if (g.numControlPoints() != cps.length() || f + dk.length() > fitPoints.length()) {
    // Not a segment of this curve, or fit points that would run past the
    // data: the segment stays as it is.
    for (int i = first; i < cps.length(); ++i) out.append(cps[i]);
    advance(dk.length());
    return;
  }
  const ZyGeImpFitData3d& fit = *m_pFitData;
  const bool lastSeg = b == m - d - 1;
  bool keep = true;
  for (int j = 0; j < dk.length() && keep; ++j) {
    keep = g.evalPoint(dk[j]).isEqualTo(fitPoints[f + j], ZyGeContext::gTol);
  }
  const ZyGe::KnotParameterization param = fit.getKnotParameterization();
  if (keep && (param == ZyGe::kChordKnots || param == ZyGe::kSqrtChordKnots ||
               param == ZyGe::kUniformKnots)) {
    ZyArray<ZyGeVector3d> der;
    ZyGeVector3d t;
    // The whole vector is compared, so a tangent of different length also forces a refit.
    if (a == 1 && fit.getTangentAtStart(t)) {
      g.evalPoint(dk[0], 1, der);
      keep = der.length() > 0 && t.isEqualTo(der[0], ZyGeContext::gTol);
    }
    if (keep && lastSeg && fit.getTangentAtEnd(t)) {
      g.evalPoint(dk[dk.length() - 1], 1, der);
      keep = der.length() > 0 && t.isEqualTo(der[0], ZyGeContext::gTol);
    }
  }
  if (keep) {
    append(g);
    advance(dk.length());
    return;
  }
  ZyGeVector3d ts = ZyGeVector3d::kIdentity, te = ZyGeVector3d::kIdentity;
  if (a < d) fit.getTangentAtStart(ts);
  if (b >= m - d - 1) fit.getTangentAtEnd(te);
  ZyArray<ZyGePoint3d> segPoints;
  for (int j = 0; j < dk.length(); ++j) segPoints.append(fitPoints[f + j]);
  ZyArray<ZyGeVector3d> tangents;
  tangents.append(ts);
  tangents.append(te);
  ZyGeImpNurbCurve3d n(ZyGeKnotVector(dk, ZyGeKnotVector::globalKnotTolerance), segPoints, tangents,
                       ZyGeContext::gTol, false);
  // The refit starts from single inner knots; a double knot gets one more copy so the point count
  // can match the old segment.
  for (int j = 1; j + 1 < dk.length(); ++j) {
    const int mult = s.multiplicityAt(dk[j]);
    if (mult >= 2 && mult < d) n.insertKnot(dk[j], mult - 1);
  }
  // A refit with another count would no longer fit the knot vector, so the old points stay.
  if (n.numControlPoints() != cps.length()) {
    for (int i = first; i < cps.length(); ++i) out.append(cps[i]);
  } else {
    append(n);
  }
  advance(dk.length());
}

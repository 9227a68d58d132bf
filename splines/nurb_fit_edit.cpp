// Reading and editing a fitted NURBS curve through its fit data. Every edit
// ends the same way: the cache goes, the definition is regenerated from the
// fit data and the change is announced.
#include <cmath>

#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"
#include "zyge_util.h"

namespace {

bool finite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
bool finite(const ZyGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool knownParameterization(ZyGe::KnotParameterization p) {
  return p == ZyGe::kChordKnots || p == ZyGe::kSqrtChordKnots || p == ZyGe::kUniformKnots ||
         p == ZyGe::kCustomKnots;
}

// Whether a distinct knot of the curve carries exactly the degree: a corner
// that regeneration keeps.
bool curveHasKinks(const ZyGeImpNurbCurve3d& c) {
  ZyArray<double> distinct;
  ZyArray<int> mults;
  getDistinctKnotsAndMultiplicity(c.knots(), c.knots().tolerance(), distinct, mults);
  for (int i = 0; i < mults.length(); ++i) {
    if (mults[i] == c.degree()) return true;
  }
  return false;
}

}  // namespace

// ---- Queries ---------------------------------------------------------------------------------

int ZyGeImpNurbCurve3d::numFitPoints() const {
  return m_pFitData != nullptr ? m_pFitData->numFitPoints() : 0;
}

bool ZyGeImpNurbCurve3d::getFitPointAt(int i, ZyGePoint3d& point) const {
  if (m_pFitData == nullptr || i < 0 || i >= m_pFitData->numFitPoints()) return false;
  point = m_pFitData->fitPointAt(i);
  return true;
}

bool ZyGeImpNurbCurve3d::getFitTangentAt(int i, ZyGeVector3d& tangent) const {
  if (m_pFitData == nullptr || i < 0 || i >= m_pFitData->numFitTangents()) return false;
  tangent = m_pFitData->fitTangentAt(i);
  return true;
}

bool ZyGeImpNurbCurve3d::getFitTolerance(ZyGeTol& tol) const {
  if (m_pFitData == nullptr) return false;
  m_pFitData->getFitTolerance(tol);
  return true;
}

bool ZyGeImpNurbCurve3d::getFitTangents(ZyGeVector3d& start, ZyGeVector3d& end) const {
  if (m_pFitData == nullptr) return false;
  static_cast<void>(m_pFitData->getTangentAtStart(start));
  static_cast<void>(m_pFitData->getTangentAtEnd(end));
  return true;
}

bool ZyGeImpNurbCurve3d::getFitTangents(ZyGeVector3d& start, ZyGeVector3d& end, bool& hasStart,
                                        bool& hasEnd) const {
  if (m_pFitData == nullptr) return false;
  hasStart = m_pFitData->getTangentAtStart(start);
  hasEnd = m_pFitData->getTangentAtEnd(end);
  return true;
}

bool ZyGeImpNurbCurve3d::getFitKnotParameterization(ZyGe::KnotParameterization& param) const {
  if (m_pFitData == nullptr) return false;
  param = m_pFitData->getKnotParameterization();
  return true;
}

bool ZyGeImpNurbCurve3d::getFitData(ZyArray<ZyGePoint3d>& points, ZyGeTol& tol,
                                    bool& isTangentsExist, ZyGeVector3d& start, ZyGeVector3d& end,
                                    ZyGe::KnotParameterization& param) const {
  if (m_pFitData == nullptr) return false;
  m_pFitData->getFitPoints(points);
  m_pFitData->getFitTolerance(tol);
  isTangentsExist = true;
  if (!m_pFitData->getTangentAtStart(start)) start = ZyGeVector3d::kIdentity;
  if (!m_pFitData->getTangentAtEnd(end)) end = ZyGeVector3d::kIdentity;
  param = m_pFitData->getKnotParameterization();
  return true;
}

bool ZyGeImpNurbCurve3d::isInterpolating() const {
  if (!hasFitData()) return false;
  const ZyGeImpFitData3d& fit = *m_pFitData;
  const int n = fit.numFitPoints();
  if (n == 0 || fit.knots().length() != n) return false;
  const ZyGeTol& tol = ZyGeContext::gTol;
  for (int i = 0; i < n; ++i) {
    if (!fit.fitPointAt(i).isEqualTo(evalPoint(fit.knotAt(i)), tol)) return false;
  }
  // A given end tangent is the first derivative there; a free end is a
  // natural one, with no curvature.
  const auto endHolds = [&](double t, bool has, const ZyGeVector3d& tangent) {
    ZyArray<ZyGeVector3d> d;
    evalPoint(t, 2, d);
    if (d.length() < 2) return false;
    return has ? d[0].isEqualTo(tangent, tol) : d[1].isZeroLength(tol);
  };
  ZyGeVector3d ts, te;
  const bool hasStart = fit.getTangentAtStart(ts);
  const bool hasEnd = fit.getTangentAtEnd(te);
  return endHolds(fit.knotAt(0), hasStart, ts) && endHolds(fit.knotAt(n - 1), hasEnd, te);
}

// ---- Edits -----------------------------------------------------------------------------------

void ZyGeImpNurbCurve3d::finishFitEdit() {
  dropCache();
  regenerate();
  dropCache();
  notifyModified();
}

bool ZyGeImpNurbCurve3d::setFitPointAt(int i, const ZyGePoint3d& point) {
  if (m_pFitData == nullptr || !finite(point)) return false;
  if (!m_pFitData->setFitPointAt(i, point)) return false;
  finishFitEdit();
  return true;
}

bool ZyGeImpNurbCurve3d::setFitTangentAt(int i, const ZyGeVector3d& tangent) {
  if (m_pFitData == nullptr || i < 0 || i >= m_pFitData->numFitTangents() || !finite(tangent)) {
    return false;
  }
  m_pFitData->setFitTangentAt(i, tangent);
  finishFitEdit();
  return true;
}

bool ZyGeImpNurbCurve3d::setFitTolerance(const ZyGeTol& tol) {
  if (m_pFitData == nullptr) return false;
  m_pFitData->setFitTolerance(tol);
  finishFitEdit();
  return true;
}

bool ZyGeImpNurbCurve3d::setFitTangents(const ZyGeVector3d& start, const ZyGeVector3d& end) {
  if (m_pFitData == nullptr || !finite(start) || !finite(end)) return false;
  m_pFitData->setTangentAtStart(start);
  m_pFitData->setTangentAtEnd(end);
  finishFitEdit();
  return true;
}

bool ZyGeImpNurbCurve3d::setFitTangents(const ZyGeVector3d& start, const ZyGeVector3d& end,
                                        bool useStart, bool useEnd) {
  if (m_pFitData == nullptr || (useStart && !finite(start)) || (useEnd && !finite(end))) {
    return false;
  }
  if (useStart) {
    m_pFitData->setTangentAtStart(start);
  } else {
    m_pFitData->removeTangentAtStart();
  }
  if (useEnd) {
    m_pFitData->setTangentAtEnd(end);
  } else {
    m_pFitData->removeTangentAtEnd();
  }
  finishFitEdit();
  return true;
}

bool ZyGeImpNurbCurve3d::setFitKnotParameterization(ZyGe::KnotParameterization param) {
  if (m_pFitData == nullptr || !knownParameterization(param)) return false;
  const ZyGe::KnotParameterization current = m_pFitData->getKnotParameterization();
  if (param == current) return true;
  // End tangents are derivatives with respect to the fit knots: given for
  // custom knots they do not fit spaced ones. A tangent per point stays.
  if (current == ZyGe::kCustomKnots && m_pFitData->numFitTangents() < 3) {
    m_pFitData->removeTangentAtStart();
    m_pFitData->removeTangentAtEnd();
  }
  m_pFitData->setKnotParameterization(param);
  finishFitEdit();
  return true;
}

bool ZyGeImpNurbCurve3d::addFitPointAt(int i, const ZyGePoint3d& point) {
  if (m_pFitData == nullptr || !finite(point)) return false;
  const int count = m_pFitData->numFitPoints();
  if (i < 0 || i > count) return false;
  const bool kinked = curveHasKinks(*this);
  if (m_pFitData->getKnotParameterization() != ZyGe::kCustomKnots && !kinked) {
    static_cast<void>(m_pFitData->addFitPointAt(i, point));
    finishFitEdit();
    return true;
  }

  // Custom knots or kinks: the new point needs a knot of its own in the
  // curve, halfway between the distinct knots either side of it; at an end
  // the end keeps its knot and the old end point takes the halfway one.
  ZyArray<double> distinct;
  m_knots.getDistinctKnots(distinct);
  const int m = distinct.length();
  // Fit data is rebuilt from cubic definitions only.
  if (m < 2 || i > m || m_degree != 3 || !isEvaluable()) return false;
  const int j = i == 0 ? 1 : (i == m ? m - 1 : i);
  const double value = 0.5 * (distinct[j - 1] + distinct[j]);
  distinct.insertAt(j, value);

  const ZyGeImpNurbCurve3d saved(*this);
  ZyArray<ZyGePoint3d> oldPoints;
  m_pFitData->getFitPoints(oldPoints);
  ZyGeTol fitTol;
  m_pFitData->getFitTolerance(fitTol);
  // Rebuilds the fit data from the curve (points at every distinct knot).
  insertKnot(value, 1);

  ZyArray<ZyGePoint3d> points;
  if (oldPoints.length() == m) {
    // One fit point per distinct knot: the caller's own points, with the
    // new one in place. The rebuilt points are curve points, which for a
    // fit within a tolerance are not the fit points.
    points = oldPoints;
    points.insertAt(i, point);
  } else if (m_pFitData != nullptr) {
    m_pFitData->getFitPoints(points);
    if (points.length() == m + 1) {
      if (i == m) points[m - 1] = points[m];
      if (i == 0) points[1] = points[0];
      points[i] = point;
    }
  }
  if (m_pFitData == nullptr || points.length() != distinct.length()) {
    restoreFrom(saved);
    return false;
  }
  const ZyArray<int> kinks = m_pFitData->kinkIndices();
  m_pFitData->set(ZyGeKnotVector(distinct, ZyGeKnotVector::globalKnotTolerance), points, kinks,
                  fitTol);
  m_pFitData->setTangentAtEnd(ZyGeVector3d::kIdentity);
  m_pFitData->setTangentAtStart(ZyGeVector3d::kIdentity);
  finishFitEdit();
  return true;
}

bool ZyGeImpNurbCurve3d::deleteFitPointAt(int i) {
  if (m_pFitData == nullptr) return false;
  const int count = m_pFitData->numFitPoints();
  // Fewer than two fit points define no curve.
  if (i < 0 || i >= count || count <= 2) return false;
  const bool custom = m_pFitData->getKnotParameterization() == ZyGe::kCustomKnots;
  if (!custom && m_pFitData->kinkIndices().isEmpty()) {
    static_cast<void>(m_pFitData->deleteFitPointAt(i));
    finishFitEdit();
    return true;
  }

  // The distinct knot that goes with the point: never a domain end, so the
  // last point's deletion takes the second-to-last knot and the curve keeps
  // its parameter range.
  const auto pick = [](int index, int size) {
    return index < 1 ? 1 : (index < size - 1 ? index : size - 2);
  };
  ZyArray<double> distinct;
  m_knots.getDistinctKnots(distinct);
  const int m = distinct.length();
  if (m < 3) return false;
  const bool removed = removeKnotAtValue(distinct[pick(i, m)]);
  // Kinked regeneration reads the curve's knots: they must follow the points.
  if (!removed && !m_pFitData->kinkIndices().isEmpty()) return false;
  ZyGeKnotVector fitKnots = m_pFitData->knots();
  static_cast<void>(m_pFitData->deleteFitPointAt(i));
  if (custom) {
    if (fitKnots.length() == count) {
      fitKnots.removeAt(pick(i, count));
      static_cast<void>(m_pFitData->setKnots(fitKnots));
    }
    m_pFitData->setTangentAtStart(ZyGeVector3d::kIdentity);
    m_pFitData->setTangentAtEnd(ZyGeVector3d::kIdentity);
  }
  finishFitEdit();
  return true;
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::setFitData(const ZyArray<ZyGePoint3d>& points,
                                                   const ZyGeVector3d& start,
                                                   const ZyGeVector3d& end,
                                                   ZyGe::KnotParameterization param,
                                                   const ZyGeTol& fitTol) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const int n = points.length();
  bool closes = false;
  if (n > 0 && points[0].isEqualTo(points[n - 1], tol) && !start.isZeroLength(tol) &&
      start.isEqualTo(end, tol)) {
    // Points all in one place close nothing.
    const ZyGePoint3d c = ZyGeUtil::centroidOf(points);
    for (int i = 0; i < n && !closes; ++i) closes = !points[i].isEqualTo(c, tol);
  }
  if (m_pFitData != nullptr) {
    ZyArray<int> kinks;
    if (m_pFitData->numFitPoints() == n) kinks = m_pFitData->kinkIndices();
    m_pFitData->set(points, param, false, kinks, fitTol);
  } else {
    m_pFitData = new ZyGeImpFitData3d(points, param, false, ZyArray<int>(), fitTol);
  }
  m_pFitData->setTangentAtStart(start);
  m_pFitData->setTangentAtEnd(end);
  dropCache();
  regenerate();
  if (closes) static_cast<void>(makePeriodic());
  dropCache();
  notifyModified();
  return *this;
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::setFitData(const ZyGeKnotVector& fitKnots,
                                                   const ZyArray<ZyGePoint3d>& points,
                                                   const ZyGeVector3d& start,
                                                   const ZyGeVector3d& end, const ZyGeTol& fitTol,
                                                   bool isPeriodic) {
  if (m_pFitData != nullptr) {
    ZyArray<int> kinks;
    if (m_pFitData->numFitPoints() == points.length()) kinks = m_pFitData->kinkIndices();
    m_pFitData->set(fitKnots, points, kinks, fitTol);
    m_pFitData->setTangentAtStart(start);
    m_pFitData->setTangentAtEnd(end);
  } else {
    m_pFitData = new ZyGeImpFitData3d(points, ZyGe::kChordKnots, false, ZyArray<int>(), fitTol);
    m_pFitData->setTangentAtStart(start);
    m_pFitData->setTangentAtEnd(end);
    m_pFitData->set(fitKnots, points, ZyArray<int>(), fitTol);
  }
  m_pFitData->setKnotParameterization(ZyGe::kCustomKnots);
  dropCache();
  regenerate();
  if (isPeriodic) static_cast<void>(makePeriodic());
  dropCache();
  notifyModified();
  return *this;
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::setFitData(int degree, const ZyArray<ZyGePoint3d>& points,
                                                   const ZyGeTol& fitTol) {
  const int oldDegree = m_degree;
  const bool wasEvaluable = isEvaluable();
  if (degree >= 1 && degree <= kMaxDegree) m_degree = degree;
  if (m_pFitData != nullptr) {
    ZyArray<int> kinks;
    if (m_pFitData->numFitPoints() == points.length()) kinks = m_pFitData->kinkIndices();
    const bool closed = m_pFitData->isPeriodic();
    m_pFitData->set(points, ZyGe::kChordKnots, closed, kinks, fitTol);
  } else {
    m_pFitData = new ZyGeImpFitData3d(points, ZyGe::kChordKnots, false, ZyArray<int>(), fitTol);
  }
  dropCache();
  regenerate();
  // A regeneration that refused the data (or a kinked one that kept the old
  // definition) must not leave the old knots and points under a new degree.
  if (wasEvaluable && !isEvaluable()) m_degree = oldDegree;
  dropCache();
  notifyModified();
  return *this;
}

bool ZyGeImpNurbCurve3d::compressFitData() {
  if (m_pFitData == nullptr) return false;
  static_cast<void>(m_pFitData->compressFitData());
  return true;
}

// ---- Restoring -------------------------------------------------------------------------------

void ZyGeImpNurbCurve3d::restoreFrom(const ZyGeImpNurbCurve3d& saved) {
  m_degree = saved.m_degree;
  m_knots = saved.m_knots;
  m_controlPoints = saved.m_controlPoints;
  m_weights = saved.m_weights;
  m_flags = saved.m_flags;
  copyIntervalValues(saved.m_interval, m_interval);
  delete m_pFitData;
  m_pFitData = saved.m_pFitData != nullptr ? saved.m_pFitData->copy() : nullptr;
  dropCache();
}

// Chord-by-chord walk of a curve range on an explicit stack.
#include "zyge_tesselate.h"

namespace {

// 1 - ZyGeTesselate::gdRatio as the stored double: the two off-centre test
// parameters then mirror each other exactly.
constexpr double kOneMinusRatio = 0.31026371807130004;

}  // namespace

// The off-centre weight is that of the chord test of the adaptive sampling;
// together with the midpoint it probes a span at three points that are
// spread over it without sharing any parameter with the halved spans below.
const int ZyGeTesselate::gnMaxStack = 1000;
const double ZyGeTesselate::gdRatio = 0.6897362819287;

ZyGeTesselate::ZyGeTesselate(const ZyGeImpPointOnCurve3d& cursor, double t0, double t1, double tol)
    : m_cursor(cursor), m_tol(tol), m_params(0, 8), m_flags(0, 8), m_points(0, 8) {
  push(t1, 0);
  push(t0, 0);
}

ZyGeTesselate::ZyGeTesselate(const ZyGeImpPointOnCurve3d& cursor, double t0, double t1,
                             const ZyArray<double>& breaks, double tol)
    : m_cursor(cursor), m_tol(tol), m_params(0, 8), m_flags(0, 8), m_points(0, 8) {
  const double lo = t0 < t1 ? t0 : t1;
  const double hi = t0 < t1 ? t1 : t0;
  push(t1, 0);
  for (int i = breaks.length() - 1; i >= 0; --i) {
    const double b = breaks[i];
    if (lo < b && b < hi) push(b, 1);
  }
  push(t0, 0);
}

ZyGeTesselate::~ZyGeTesselate() = default;

void ZyGeTesselate::push(double t, int flag) { push(t, flag, m_cursor.point(t)); }

void ZyGeTesselate::push(double t, int flag, const ZyGePoint3d& point) {
  m_params.append(t);
  m_flags.append(flag);
  m_points.append(point);
}

bool ZyGeTesselate::top(double& t, int& flag, ZyGePoint3d& point) const {
  const int n = m_params.length();
  if (n == 0) return false;
  t = m_params[n - 1];
  flag = m_flags[n - 1];
  point = m_points[n - 1];
  return true;
}

bool ZyGeTesselate::pop(double& t, int& flag, ZyGePoint3d& point) {
  if (!top(t, flag, point)) return false;
  const int n = m_params.length() - 1;
  m_params.setLogicalLength(n);
  m_flags.setLogicalLength(n);
  m_points.setLogicalLength(n);
  return true;
}

void ZyGeTesselate::insert() {
  const int n = m_params.length();
  if (n < 2) return;
  double ta = 0.0;
  int flag = 0;
  ZyGePoint3d pa;
  static_cast<void>(pop(ta, flag, pa));
  const double tb = m_params[n - 2];
  push(0.5 * (ta + tb), 0);
  push(ta, flag, pa);
}

bool ZyGeTesselate::closeEnough() {
  const int n = m_params.length();
  if (n < 2) return true;
  const double ta = m_params[n - 1];
  const double tb = m_params[n - 2];
  m_top = m_points[n - 1];
  m_below = m_points[n - 2];
  const ZyGeVector3d ab = m_below - m_top;

  // Every comparison is written so that a NaN distance fails it.
  m_chord = m_top + 0.5 * ab;
  m_onCurve = m_cursor.point(0.5 * (ta + tb));
  if (!(m_chord.distanceTo(m_onCurve) < m_tol)) return false;

  m_chord = m_top + gdRatio * ab;
  m_onCurve = m_cursor.point(gdRatio * tb + kOneMinusRatio * ta);
  if (!(m_chord.distanceTo(m_onCurve) < m_tol)) return false;

  m_chord = m_below - gdRatio * ab;
  m_onCurve = m_cursor.point(kOneMinusRatio * tb + gdRatio * ta);
  return m_chord.distanceTo(m_onCurve) < m_tol;
}

bool ZyGeTesselate::next(double& t, int& flag) {
  if (m_params.length() == 0 || m_params.length() > gnMaxStack) return false;
  while (m_params.length() > 1 && !closeEnough()) {
    if (m_params.length() > gnMaxStack) return false;
    insert();
  }
  ZyGePoint3d point;
  return pop(t, flag, point);
}

// Discrete splines: the forward-difference grid of a NURBS curve.
//
// Span i is the polynomial f(s) = sum_m a_m s^m, s = t - K[i], of the
// span's power basis (homogeneous for a rational curve). Its k-th forward
// difference of step h at s = 0 is sum_{m=k..d} c(k, m) h^m, with the
// coefficients c from the span evaluator; the grid then walks the span by
// f(s + h) = f(s) + D1, D_k += D_{k+1}: d additions per point. The
// rounding of each addition is carried along, so the error at step n grows
// like n^d times the coordinates' rounding (below 1e-12 relative for the
// cubic spans of ordinary drawings even at the cap of 1000 steps).
#include "zyge_imp_discrete_spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "zyge_imp_nurb.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_matrix3d.h"
#include "zyge_nurb_eval.h"

namespace {

// Deviation factor beyond which a span gets the cap of steps: sqrt(10^6)
// steps would exceed the cap anyway.
constexpr double kCapRatio = 1e6;
constexpr double kIntervalTol = 1e-12;

template <class T>
T* zeroedArray(long n) {
  if (n <= 0) return nullptr;
  T* p = new (std::nothrow) T[static_cast<std::size_t>(n)];
  if (p != nullptr) std::fill(p, p + n, T());
  return p;
}

template <class T>
T* copiedArray(const T* from, long n) {
  if (from == nullptr || n <= 0) return nullptr;
  T* p = new (std::nothrow) T[static_cast<std::size_t>(n)];
  if (p != nullptr) std::copy(from, from + n, p);
  return p;
}

bool isAffine(const ZyGeMatrix3d& m) {
  return m.entry[3][0] == 0.0 && m.entry[3][1] == 0.0 && m.entry[3][2] == 0.0 &&
         m.entry[3][3] == 1.0;
}

// The linear part of m applied to (x, y, z), plus the translation times w.
void mapDifference(const ZyGeMatrix3d& m, double& x, double& y, double& z, double w) {
  const double v[3] = {x, y, z};
  double r[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = m.entry[i][0] * v[0] + m.entry[i][1] * v[1] + m.entry[i][2] * v[2] + m.entry[i][3] * w;
  }
  x = r[0];
  y = r[1];
  z = r[2];
}

}  // namespace

// ---- Construction -------------------------------------------------------------------------

ZyGeImpDiscreteSpline3d::ZyGeImpDiscreteSpline3d(ZyGeImpNurbCurve3d& curve, double deviation)
    : ZyGeImpSplineEnt3d(),
      m_degree(0),
      m_fitPointCount(0),
      m_dimension(3),
      m_deviation(deviation),
      m_steps(nullptr),
      m_fitWeights(nullptr),
      m_d2Bounds(nullptr),
      m_pointDiffs(nullptr),
      m_weightDiffs(nullptr),
      m_diffBases(nullptr),
      m_runPointDiffs(nullptr),
      m_runWeightDiffs(nullptr) {
  entityTag = ZyGe::kDiscreteSpline3d;
  set(curve, deviation);
}

ZyGeImpDiscreteSpline3d::ZyGeImpDiscreteSpline3d(int degree, const ZyGeKnotVector& knots,
                                                 const ZyArray<ZyGePoint3d>& points,
                                                 bool isPeriodic, double deviation)
    : ZyGeImpSplineEnt3d(),
      m_degree(0),
      m_fitPointCount(0),
      m_dimension(3),
      m_deviation(deviation),
      m_steps(nullptr),
      m_fitWeights(nullptr),
      m_d2Bounds(nullptr),
      m_pointDiffs(nullptr),
      m_weightDiffs(nullptr),
      m_diffBases(nullptr),
      m_runPointDiffs(nullptr),
      m_runWeightDiffs(nullptr) {
  entityTag = ZyGe::kDiscreteSpline3d;
  ZyGeImpNurbCurve3d curve(degree, knots, points, nullptr, isPeriodic);
  set(curve, deviation);
}

ZyGeImpDiscreteSpline3d::ZyGeImpDiscreteSpline3d(int degree, const ZyGeKnotVector& knots,
                                                 const ZyArray<ZyGePoint3d>& points,
                                                 const ZyArray<double>& weights, bool isPeriodic,
                                                 double deviation)
    : ZyGeImpSplineEnt3d(),
      m_degree(0),
      m_fitPointCount(0),
      m_dimension(3),
      m_deviation(deviation),
      m_steps(nullptr),
      m_fitWeights(nullptr),
      m_d2Bounds(nullptr),
      m_pointDiffs(nullptr),
      m_weightDiffs(nullptr),
      m_diffBases(nullptr),
      m_runPointDiffs(nullptr),
      m_runWeightDiffs(nullptr) {
  entityTag = ZyGe::kDiscreteSpline3d;
  ZyGeImpNurbCurve3d curve(degree, knots, points, &weights, isPeriodic);
  set(curve, deviation);
}

ZyGeImpDiscreteSpline3d::ZyGeImpDiscreteSpline3d(const ZyGeImpDiscreteSpline3d& other)
    : ZyGeImpSplineEnt3d(other),
      m_degree(0),
      m_fitPointCount(0),
      m_dimension(3),
      m_deviation(0.0),
      m_steps(nullptr),
      m_fitWeights(nullptr),
      m_d2Bounds(nullptr),
      m_pointDiffs(nullptr),
      m_weightDiffs(nullptr),
      m_diffBases(nullptr),
      m_runPointDiffs(nullptr),
      m_runWeightDiffs(nullptr) {
  initCopy(other);
}

ZyGeImpDiscreteSpline3d::~ZyGeImpDiscreteSpline3d() { releaseTables(); }

ZyGeImpDiscreteSpline3d& ZyGeImpDiscreteSpline3d::operator=(const ZyGeImpDiscreteSpline3d& other) {
  if (this == &other) return *this;
  ZyGeImpSplineEnt3d::operator=(other);
  releaseTables();
  initCopy(other);
  notifyModified();
  return *this;
}

void ZyGeImpDiscreteSpline3d::releaseTables() noexcept {
  delete[] m_steps;
  delete[] m_fitWeights;
  delete[] m_d2Bounds;
  delete[] m_pointDiffs;
  delete[] m_weightDiffs;
  delete[] m_diffBases;
  delete[] m_runPointDiffs;
  delete[] m_runWeightDiffs;
  m_steps = nullptr;
  m_fitWeights = nullptr;
  m_d2Bounds = nullptr;
  m_pointDiffs = nullptr;
  m_weightDiffs = nullptr;
  m_diffBases = nullptr;
  m_runPointDiffs = nullptr;
  m_runWeightDiffs = nullptr;
}

bool ZyGeImpDiscreteSpline3d::allocateTables(int n) {
  releaseTables();
  const long spans = n > 1 ? n - 1 : 0;
  const long d = m_degree;
  m_steps = zeroedArray<std::int16_t>(spans);
  m_d2Bounds = zeroedArray<double>(spans);
  m_pointDiffs = zeroedArray<ZyGePoint3d>(spans * d);
  m_diffBases = zeroedArray<double>(spans * basisSize());
  m_runPointDiffs = zeroedArray<ZyGePoint3d>(d);
  bool ok = (spans == 0 || (m_steps != nullptr && m_d2Bounds != nullptr)) &&
            (spans * d == 0 || m_pointDiffs != nullptr) &&
            (spans * basisSize() == 0 || m_diffBases != nullptr) &&
            (d == 0 || m_runPointDiffs != nullptr);
  if (rational()) {
    m_fitWeights = zeroedArray<double>(n);
    m_weightDiffs = zeroedArray<double>(spans * d);
    m_runWeightDiffs = zeroedArray<double>(d);
    ok = ok && (n == 0 || m_fitWeights != nullptr) &&
         (spans * d == 0 || m_weightDiffs != nullptr) && (d == 0 || m_runWeightDiffs != nullptr);
  }
  if (!ok) releaseTables();
  return ok;
}

void ZyGeImpDiscreteSpline3d::initCopy(const ZyGeImpDiscreteSpline3d& other) {
  m_degree = other.m_degree;
  m_fitPointCount = other.m_fitPointCount;
  m_dimension = other.m_dimension;
  m_deviation = other.m_deviation;
  entityTag = other.entityTag;
  const int n = other.m_fitPointCount;
  const long spans = other.numIntervals();
  const long d = m_degree;
  // Fresh zeroed working arrays, then every table copied.
  if (!allocateTables(n)) {
    m_fitPointCount = 0;
    return;
  }
  const auto copyInto = [](auto* to, const auto* from, long count) {
    if (to != nullptr && from != nullptr && count > 0) std::copy(from, from + count, to);
  };
  copyInto(m_steps, other.m_steps, spans);
  copyInto(m_d2Bounds, other.m_d2Bounds, spans);
  copyInto(m_pointDiffs, other.m_pointDiffs, spans * d);
  copyInto(m_diffBases, other.m_diffBases, spans * basisSize());
  if (rational() && other.m_fitWeights != nullptr) {
    copyInto(m_fitWeights, other.m_fitWeights, n);
    copyInto(m_weightDiffs, other.m_weightDiffs, spans * d);
  }
}

ZyGeImpDiscreteSpline3d& ZyGeImpDiscreteSpline3d::set(ZyGeImpNurbCurve3d& curve, double deviation) {
  m_deviation = deviation;
  m_degree = static_cast<std::int16_t>(std::max(curve.degree(), 0));
  m_dimension = static_cast<std::int16_t>(curve.isRational() ? 4 : 3);
  m_fitPointCount = 0;
  m_controlPoints.setLogicalLength(0);
  releaseTables();

  ZyArray<double> distinct;
  curve.knots().getDistinctKnots(distinct);
  const int n = distinct.length();
  // A curve without a definition has nothing to grid, and more distinct
  // knots than the 16-bit count holds would wrap it.
  const bool defined =
      n >= 2 && m_degree >= 1 && m_degree <= ZyGeImpNurbCurve3d::kMaxDegree && n <= kMaxFitPoints;
  ZyGeEvalDataNurbCrv e(m_dimension, m_degree + 1, curve.isPeriodic(), rational());
  const auto fail = [&]() -> ZyGeImpDiscreteSpline3d& {
    releaseTables();
    m_controlPoints.setLogicalLength(0);
    m_knots = ZyGeKnotVector(curve.knots().tolerance());
    m_fitPointCount = 0;
    m_degree = 0;
    m_dimension = 3;
    m_flags = 0;
    notifyModified();
    return *this;
  };
  if (!defined || !e.isUsable() || !allocateTables(n)) return fail();
  m_knots = ZyGeKnotVector(distinct, curve.knots().tolerance());
  // Rationality settled as the curve's; nothing else is known of the grid.
  m_flags = static_cast<std::uint16_t>((kRationalBit << kKnownShift) |
                                       (rational() ? kRationalBit : 0));
  m_controlPoints.setLogicalLength(n);
  m_fitPointCount = static_cast<std::int16_t>(n);
  curve.setEvalMode(true);

  for (int i = 0; i + 1 < n; ++i) {
    const double t0 = distinct[i];
    const double t1 = distinct[i + 1];
    // The span is loaded at its middle: knots closer than the knot
    // tolerance still give their own span, and the power basis about t0 is
    // that span's polynomial.
    if (!curve.setCurrentData(0.5 * (t0 + t1), e)) return fail();
    // The span's start by de Boor on its control points, which the
    // forward-difference basis below leaves in place.
    double point[3] = {0.0, 0.0, 0.0};
    double derivs[3];
    double w = 1.0;
    e.evalPntDerivByDeBoor(t0, 0, point, derivs, &w);
    e.evalForwardDiffBasis(t0, m_diffBases + static_cast<long>(i) * basisSize());
    m_d2Bounds[i] = e.d2UpperBound(t1 - t0);
    m_controlPoints[i] = ZyGePoint3d(point[0], point[1], point[2]);
    if (rational()) m_fitWeights[i] = w;
    setGridOnInterval(i, deviation);
    evalForwardDiffValues(i);
  }
  double w = 1.0;
  m_controlPoints[n - 1] = curve.evalPoint(distinct[n - 1], &w);
  if (rational()) m_fitWeights[n - 1] = w;
  copyIntervalValues(ZyGeImpInterval(distinct[0], distinct[n - 1], kIntervalTol), m_interval);
  notifyModified();
  return *this;
}

ZyGeImpDiscreteSpline3d& ZyGeImpDiscreteSpline3d::setDeviation(double dev) {
  const double old = m_deviation;
  if (m_fitPointCount >= 2 && (2.0 * old < dev || old > dev)) {
    for (int i = 0; i < numIntervals(); ++i) {
      setGridOnInterval(i, dev);
      evalForwardDiffValues(i);
    }
  }
  m_deviation = dev;
  notifyModified();
  return *this;
}

void ZyGeImpDiscreteSpline3d::setGridOnInterval(int i, double dev) {
  if (i < 0 || i >= numIntervals()) return;
  const double m = (m_knots[i + 1] - m_knots[i]) * m_d2Bounds[i];
  int steps = kMaxSteps;
  // Comparisons written so that NaN in m or dev lands on a fixed count and
  // never reaches the integer conversion: a straight span (m = 0) and a
  // deviation that is not a number take one step; a deviation that is not
  // positive (any curved span exceeds it) the cap.
  if (!(m > 0.0) || std::isnan(dev) || !(m > dev)) {
    steps = 1;
  } else if (m <= dev * kCapRatio) {
    // m / dev lies in (1, 10^6]: its root in (1, 1000].
    steps = std::min(static_cast<int>(std::sqrt(m / dev)) + 1, kMaxSteps);
  }
  m_steps[i] = static_cast<std::int16_t>(steps);
  notifyModified();
}

void ZyGeImpDiscreteSpline3d::evalForwardDiffValues(int i) {
  if (i < 0 || i >= numIntervals()) return;
  const int d = m_degree;
  const double h = (m_knots[i + 1] - m_knots[i]) / std::max<int>(m_steps[i], 1);
  const int perCoord = d * (d + 1) / 2;
  const double* basis = m_diffBases + static_cast<long>(i) * basisSize();
  // Row k of a coordinate's block holds c(k, k) .. c(k, d).
  const auto rowStart = [d](int k) { return (k - 1) * (d + 1) - (k - 1) * k / 2; };
  for (int k = 1; k <= d; ++k) {
    const double hk = std::pow(h, k);
    double diff[4] = {0.0, 0.0, 0.0, 0.0};
    for (int c = 0; c < m_dimension; ++c) {
      const double* row = basis + c * perCoord + rowStart(k);
      double v = 0.0;
      for (int j = d - k; j >= 0; --j) v = v * h + row[j];
      diff[c] = hk * v;
    }
    m_pointDiffs[static_cast<long>(i) * d + (k - 1)] = ZyGePoint3d(diff[0], diff[1], diff[2]);
    if (rational()) m_weightDiffs[static_cast<long>(i) * d + (k - 1)] = diff[3];
  }
  notifyModified();
}

// ---- Grid ---------------------------------------------------------------------------------

int ZyGeImpDiscreteSpline3d::numGridPointsAt(int i) const {
  if (i < 0 || i >= numIntervals()) return 0;
  return m_steps[i] + 1;
}

int ZyGeImpDiscreteSpline3d::numGridPointsAt(int i, int j) const {
  const int spans = numIntervals();
  if (m_fitPointCount < 1) return 0;
  i = std::max(i, 0);
  j = std::min(j, spans - 1);
  if (j + 1 < 0 || j + 1 >= m_fitPointCount) return 0;
  int count = 1;
  for (int k = i; k <= j; ++k) count += m_steps[k];
  return count;
}

int ZyGeImpDiscreteSpline3d::numGridPoints() const {
  if (m_fitPointCount < 1) return 0;
  return numGridPointsAt(0, numIntervals() - 1);
}

int ZyGeImpDiscreteSpline3d::spanPoints(int i, ZyGePoint3d* out) const {
  const int d = m_degree;
  const int steps = m_steps[i];
  // Working differences on the stack: evaluation leaves the object as it
  // is, so two threads may draw one spline.
  double run[ZyGeImpNurbCurve3d::kMaxDegree][4];
  for (int k = 0; k < d; ++k) {
    const ZyGePoint3d& p = m_pointDiffs[static_cast<long>(i) * d + k];
    run[k][0] = p.x;
    run[k][1] = p.y;
    run[k][2] = p.z;
    run[k][3] = rational() ? m_weightDiffs[static_cast<long>(i) * d + k] : 0.0;
  }
  const ZyGePoint3d start = m_controlPoints[i];
  const double w0 = rational() ? m_fitWeights[i] : 1.0;
  double cur[4] = {start.x * w0, start.y * w0, start.z * w0, w0};
  const int dims = m_dimension;
  out[0] = start;
  for (int s = 1; s < steps; ++s) {
    for (int c = 0; c < dims; ++c) cur[c] += run[0][c];
    for (int k = 0; k + 1 < d; ++k) {
      for (int c = 0; c < dims; ++c) run[k][c] += run[k + 1][c];
    }
    if (rational()) {
      out[s] = ZyGePoint3d(cur[0] / cur[3], cur[1] / cur[3], cur[2] / cur[3]);
    } else {
      out[s] = ZyGePoint3d(cur[0], cur[1], cur[2]);
    }
  }
  return steps;
}

int ZyGeImpDiscreteSpline3d::evalPointArray(ZyGePoint3d* out) const {
  if (out == nullptr || m_fitPointCount < 1) return 0;
  return evalPointArray(0, numIntervals() - 1, out);
}

int ZyGeImpDiscreteSpline3d::evalPointArray(int i, int j, ZyGePoint3d* out) const {
  if (out == nullptr || numGridPointsAt(i, j) == 0) return 0;
  i = std::max(i, 0);
  j = std::min(j, numIntervals() - 1);
  int count = 0;
  for (int k = i; k <= j; ++k) count += spanPoints(k, out + count);
  out[count++] = m_controlPoints[j + 1];
  return count;
}

bool ZyGeImpDiscreteSpline3d::setKnots() {
  notifyModified();
  return true;
}

// ---- Overrides ----------------------------------------------------------------------------

bool ZyGeImpDiscreteSpline3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (asPublic ? id == type(true) : id == ZyGe::kDiscreteSpline3d) return true;
  return ZyGeImpSplineEnt3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpDiscreteSpline3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kDiscreteSpline3d;
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

ZyGeImpDiscreteSpline3d* ZyGeImpDiscreteSpline3d::copy() const {
  return new ZyGeImpDiscreteSpline3d(*this);
}

ZyGeImpEntity3d& ZyGeImpDiscreteSpline3d::transformBy(const ZyGeMatrix3d& matrix) {
  if (isAffine(matrix)) {
    // Differences move by the linear part only; the homogeneous ones of a
    // rational curve also carry the translation times their weight part.
    const long spans = numIntervals();
    const long d = m_degree;
    for (long k = 0; k < spans * d; ++k) {
      ZyGePoint3d& p = m_pointDiffs[k];
      mapDifference(matrix, p.x, p.y, p.z, rational() ? m_weightDiffs[k] : 0.0);
    }
    const int perCoord = m_degree * (m_degree + 1) / 2;
    for (long s = 0; s < spans; ++s) {
      double* basis = m_diffBases + s * basisSize();
      for (int r = 0; r < perCoord; ++r) {
        mapDifference(matrix, basis[r], basis[perCoord + r], basis[2 * perCoord + r],
                      rational() ? basis[3 * perCoord + r] : 0.0);
      }
    }
  }
  return ZyGeImpSplineEnt3d::transformBy(matrix);
}

ZyGeImpEntity3d& ZyGeImpDiscreteSpline3d::translateBy(const ZyGeVector3d& vector) {
  return transformBy(ZyGeMatrix3d::translation(vector));
}

ZyGeImpEntity3d* ZyGeImpDiscreteSpline3d::project(const ZyGeImpPlanarEnt& plane,
                                                  const ZyGeVector3d& direction,
                                                  const ZyGeTol& /*tol*/) const {
  ZyGeMatrix3d projection;
  projection.setToProjection(plane.pointOnPlane(), plane.normal(), direction);
  ZyGeImpDiscreteSpline3d* projected = copy();
  if (projected != nullptr) projected->transformBy(projection);
  return projected;
}

void ZyGeImpDiscreteSpline3d::getSplitCurves(double /*param*/, ZyGeImpCurve3d*& first,
                                             ZyGeImpCurve3d*& second) const {
  first = nullptr;
  second = nullptr;
}

ZyGePoint3d ZyGeImpDiscreteSpline3d::evalPoint(double /*param*/) const {
  return ZyGePoint3d::kOrigin;
}

void ZyGeImpDiscreteSpline3d::evaluate(int /*n*/, ZyGePointOnCurve3dData& /*data*/,
                                       bool /*flag*/) const {}

ZyGePoint3d ZyGeImpDiscreteSpline3d::startPoint() const { return controlPointAt(0); }

ZyGePoint3d ZyGeImpDiscreteSpline3d::endPoint() const {
  return controlPointAt(m_controlPoints.length() - 1);
}

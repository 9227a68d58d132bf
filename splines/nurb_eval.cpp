// The NURBS span evaluator: loading a span into the triangular work area,
// de Boor's algorithm, basis functions, the power basis with Horner
// evaluation, forward differences, knot insertion and removal, and access to
// the cells.
#include "zyge_nurb_eval.h"

#include "splines/nurb_helpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr double kSpanIntervalTol = 1e-12;
// Knots closer than this count as one in the divided differences of the
// power-basis conversion: the difference quotient across them is taken as 0.
constexpr double kDividedDifferenceGap = 1e-8;
// Below this |q2| a quadratic counts as linear in maxOfPolynomialDeg2.
constexpr double kQuadraticTiny = 1e-14;

double binomial(int n, int k) {
  if (k < 0 || k > n) return 0.0;
  k = std::min(k, n - k);
  double b = 1.0;
  for (int i = 1; i <= k; ++i) b = b * static_cast<double>(n - k + i) / static_cast<double>(i);
  return b;
}

// The power basis of a loaded non-rational span of degree P about t0, for
// the span table: out[c * (P + 1) + j] = a_j of coordinate c. The same
// operations as ZyGeEvalDataNurbCrv::evalPowerBasis in the same order (so
// bit for bit the same coefficients), with the degree known to the compiler
// and the work on the stack: the evaluator's cells, power basis and Horner
// state stay as they are. points: the span's control points, coordinate c
// of point k at points[k * pointStride + c * coordStride] (column 0 of the
// evaluator, or the curve's packed points); u: the span's knot window.
template <int P>
void tablePowerBasis(const double* points, int pointStride, int coordStride, const double* u,
                     double t0, double* out) {
  constexpr int kOrder = P + 1;
  // binomial(P, r), exact small integers either way.
  static constexpr double kBinomial[6][6] = {{1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0},
                                             {1, 2, 1, 0, 0, 0}, {1, 3, 3, 1, 0, 0},
                                             {1, 4, 6, 4, 1, 0}, {1, 5, 10, 10, 5, 1}};
  static_assert(P >= 1 && P <= 5, "the unrolled conversion serves degrees 1 to 5");
  // col[r][k][c]: the cell (column r, row k) of coordinate c.
  double col[kOrder][kOrder][3];
  for (int k = 0; k <= P; ++k) {
    for (int c = 0; c < 3; ++c) col[0][k][c] = points[k * pointStride + c * coordStride];
  }
  for (int r = 1; r <= P; ++r) {
    for (int i = 0; i <= P - r; ++i) {
      const double dk = u[P + 1 + i] - u[r + i];
      const double inv = std::fabs(dk) < kDividedDifferenceGap ? 0.0 : 1.0 / dk;
      for (int c = 0; c < 3; ++c) {
        col[r][r + i][c] = (col[r - 1][r + i][c] - col[r - 1][r - 1 + i][c]) * inv;
      }
    }
  }
  const auto deBoorIn = [&](double(*cells)[3], int r) {
    const int q = P - r;
    for (int s = 1; s <= q; ++s) {
      for (int j = q; j >= s; --j) {
        const double v0 = u[r + j];
        const double denom = u[r + j + q + 1 - s] - v0;
        const double a = denom > 0.0 ? (t0 - v0) / denom : 0.0;
        for (int c = 0; c < 3; ++c) {
          cells[r + j][c] = (1.0 - a) * cells[r + j - 1][c] + a * cells[r + j][c];
        }
      }
    }
  };
  for (int c = 0; c < 3; ++c) out[c * kOrder + P] = col[P][P][c];
  for (int r = P - 1; r >= 1; --r) {
    deBoorIn(col[r], r);
    const double b = kBinomial[P][r];
    for (int c = 0; c < 3; ++c) out[c * kOrder + r] = b * col[r][P][c];
  }
  deBoorIn(col[0], 0);
  for (int c = 0; c < 3; ++c) out[c * kOrder] = col[0][P][c];
}

// The cubic case written out, in registers: the steps of tablePowerBasis<3>
// in the same order on the same values, with each de Boor weight
// (t0 - u[j]) / (u[k] - u[j]) computed once for the levels that share it
// (the same division of the same operands, so the same value).
void tablePowerBasisCubic(const double* points, int pointStride, int coordStride, const double* u,
                          double t0, double* out) {
  const auto inverse = [u](int hi, int lo) {
    const double dk = u[hi] - u[lo];
    return std::fabs(dk) < kDividedDifferenceGap ? 0.0 : 1.0 / dk;
  };
  const auto weight = [u, t0](int lo, int hi) {
    const double denom = u[hi] - u[lo];
    return denom > 0.0 ? (t0 - u[lo]) / denom : 0.0;
  };
  const auto lerp = [](double a, double x0, double x1) { return (1.0 - a) * x0 + a * x1; };
  const double i14 = inverse(4, 1), i25 = inverse(5, 2), i36 = inverse(6, 3);
  const double i24 = inverse(4, 2), i35 = inverse(5, 3), i34 = inverse(4, 3);
  const double a34 = weight(3, 4), a35 = weight(3, 5), a36 = weight(3, 6);
  const double a24 = weight(2, 4), a25 = weight(2, 5), a14 = weight(1, 4);
  for (int c = 0; c < 3; ++c) {
    const double* pc = points + c * coordStride;
    double p0 = pc[0], p1 = pc[pointStride], p2 = pc[2 * pointStride], p3 = pc[3 * pointStride];
    // Columns 1 to 3 of the divided differences (rows 1..3, 2..3, 3).
    double d11 = (p1 - p0) * i14, d12 = (p2 - p1) * i25, d13 = (p3 - p2) * i36;
    double d22 = (d12 - d11) * i24, d23 = (d13 - d12) * i35;
    out[c * 4 + 3] = (d23 - d22) * i34;
    // de Boor at t0 in each column, the binomial factors 3, 3.
    d23 = lerp(a34, d22, d23);
    out[c * 4 + 2] = 3.0 * d23;
    d13 = lerp(a35, d12, d13);
    d12 = lerp(a24, d11, d12);
    d13 = lerp(a34, d12, d13);
    out[c * 4 + 1] = 3.0 * d13;
    p3 = lerp(a36, p2, p3);
    p2 = lerp(a25, p1, p2);
    p1 = lerp(a14, p0, p1);
    p3 = lerp(a35, p2, p3);
    p2 = lerp(a24, p1, p2);
    p3 = lerp(a34, p2, p3);
    out[c * 4] = p3;
  }
}

double intPower(double x, int n) {
  double r = 1.0;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

// Knot of index idx, unwrapped with the period for a periodic vector (knot
// L + j = knot j + P for j >= 1, knot -j = knot L - j - P), clamped to the
// array otherwise.
double unwrappedKnot(const double* knots, int lastKnot, int idx, bool periodic) {
  if (lastKnot <= 0) return knots[0];
  if (!periodic) return knots[std::clamp(idx, 0, lastKnot)];
  const double period = knots[lastKnot] - knots[0];
  double shift = 0.0;
  if (idx < 0) {
    const int q = (-idx + lastKnot - 1) / lastKnot;
    idx += q * lastKnot;
    shift = -q * period;
  } else if (idx > lastKnot) {
    const int q = (idx - 1) / lastKnot;
    idx -= q * lastKnot;
    shift = q * period;
  }
  return knots[idx] + shift;
}

// de Boor on the span for the point and its derivatives, DIM coordinates per
// point (the weight last when rational). pts holds the p + 1 control points
// of coordinate c at pts[c * stride + i]; u is the span's knot window. hom
// receives the homogeneous derivatives 0 .. K, K = min(n, p).
//
// In blossom terms a net of points with m free knot slots has the rows
// j = p - m .. p, row j = b(fixed, u[j + 1] .. u[j + m]); the control points
// are the net with m = p. Rows j - 1 and j differ in one slot, u[j] against
// u[j + m], so one step with d = u[j + m] - u[j] either puts t into it (de
// Boor: (1 - a) row j-1 + a row j, a = (t - u[j]) / d) or the derivative
// direction (row j - row j-1) / d. C^(k)(t) = p! / (p - k)! b(t^(p-k), dir^k),
// and the blossom is symmetric, so the p - K de Boor steps common to every
// derivative run once; then derivative k takes k difference steps and
// K - k de Boor steps. Convex combinations and differences of neighbours
// only: stable at every degree, unlike the power basis. Every d spans the
// loaded span [u[p], u[p + 1]], so it is positive on a proper span.
//
template <int DIM, int P, int N>
int deBoorDerivatives(const double* pts, int stride, const double* u, int pRuntime, double t, int n,
                      double (*hom)[4]) {
  constexpr int kPoints = P > 0 ? P + 1 : ZyGeEvalDataNurbCrv::kMaxOrder;
  const int p = P > 0 ? P : pRuntime;
  const int top = N >= 0 ? std::min(N, p) : std::min(std::max(n, 0), p);
  // net[i] is row p - m + i of the current net.
  double net[kPoints * DIM];
  double work[kPoints * DIM];
  for (int i = 0; i <= p; ++i) {
    for (int c = 0; c < DIM; ++c) net[i * DIM + c] = pts[c * stride + i];
  }
  // 1 / (u[j + m] - u[j]) for the step of row j (local index i) of the net
  // with m free slots: every step and difference of one evaluation uses
  // each of these p (p + 1) / 2 values, most of them more than once.
  constexpr int kInv = P > 0 ? P + 1 : 1;
  double invTable[kInv][kInv];
  if constexpr (P > 0) {
    for (int mm = 1; mm <= P; ++mm) {
      for (int i = 1; i <= mm; ++i) {
        const int j = P - mm + i;
        const double d = u[j + mm] - u[j];
        invTable[mm][i] = d > 0.0 ? 1.0 / d : 0.0;
      }
    }
  }
  const auto inv = [&](int m, int i) {
    if constexpr (P > 0) {
      return invTable[m][i];
    } else {
      const int j = p - m + i;
      const double d = u[j + m] - u[j];
      return d > 0.0 ? 1.0 / d : 0.0;
    }
  };
  const auto deBoorStep = [&](const double* from, double* to, int m) {
    // Rows j = p - m + 1 .. p, local index i = j - (p - m); row j of the new
    // net lands at i - 1, so ascending i also serves in place.
    for (int i = 1; i <= m; ++i) {
      const int j = p - m + i;
      const double a = (t - u[j]) * inv(m, i);
      for (int c = 0; c < DIM; ++c) {
        to[(i - 1) * DIM + c] = (1.0 - a) * from[(i - 1) * DIM + c] + a * from[i * DIM + c];
      }
    }
  };
  int m = p;
  for (; m > top; --m) deBoorStep(net, net, m);
  double falling = 1.0;  // p! / (p - k)!
  for (int k = 0; k <= top; ++k) {
    // K - k de Boor steps on a copy of the net.
    const double* from = net;
    for (int mm = m; mm >= 1; --mm) {
      deBoorStep(from, work, mm);
      from = work;
    }
    for (int c = 0; c < DIM; ++c) hom[k][c] = falling * from[c];
    if (k == top) break;
    falling *= static_cast<double>(p - k);
    // One difference step.
    for (int i = 0; i < m; ++i) {
      const double f = inv(m, i + 1);
      for (int c = 0; c < DIM; ++c) {
        net[i * DIM + c] = f * (net[(i + 1) * DIM + c] - net[i * DIM + c]);
      }
    }
    --m;
  }
  return top;
}

// P > 0 and N >= 0 fix the degree and the derivative count at compile time
// (every loop unrolls); 0 and -1 take them at run time.
template <int DIM, int P>
int deBoorDerivativesOfDegree(const double* pts, int stride, const double* u, int p, double t,
                              int n, double (*hom)[4]) {
  switch (n) {
    case 0:
      return deBoorDerivatives<DIM, P, 0>(pts, stride, u, p, t, n, hom);
    case 1:
      return deBoorDerivatives<DIM, P, 1>(pts, stride, u, p, t, n, hom);
    case 2:
      return deBoorDerivatives<DIM, P, 2>(pts, stride, u, p, t, n, hom);
    default:
      return deBoorDerivatives<DIM, P, -1>(pts, stride, u, p, t, n, hom);
  }
}

template <int DIM>
int deBoorDerivatives(const double* pts, int stride, const double* u, int p, double t, int n,
                      double (*hom)[4]) {
  switch (p) {
    case 1:
      return deBoorDerivativesOfDegree<DIM, 1>(pts, stride, u, p, t, n, hom);
    case 2:
      return deBoorDerivativesOfDegree<DIM, 2>(pts, stride, u, p, t, n, hom);
    case 3:
      return deBoorDerivativesOfDegree<DIM, 3>(pts, stride, u, p, t, n, hom);
    case 4:
      return deBoorDerivativesOfDegree<DIM, 4>(pts, stride, u, p, t, n, hom);
    case 5:
      return deBoorDerivativesOfDegree<DIM, 5>(pts, stride, u, p, t, n, hom);
    default:
      return deBoorDerivatives<DIM, 0, -1>(pts, stride, u, p, t, n, hom);
  }
}

// One Horner pass for the value and up to three derivatives (top) of the
// polynomials a[c][0] + a[c][1] s + ... + a[c][p] s^p: b_k accumulates the
// k-th derivative divided by k!.
void hornerPass(const double* const a[3], int p, double s, int top, double* point,
                double* derivs) noexcept {
  for (int c = 0; c < 3; ++c) {
    const double* ac = a[c];
    double b0 = ac[p], b1 = 0.0, b2 = 0.0, b3 = 0.0;
    switch (top) {
      case 0:
        for (int j = p - 1; j >= 0; --j) b0 = b0 * s + ac[j];
        break;
      case 1:
        for (int j = p - 1; j >= 0; --j) {
          b1 = b1 * s + b0;
          b0 = b0 * s + ac[j];
        }
        break;
      case 2:
        for (int j = p - 1; j >= 0; --j) {
          b2 = b2 * s + b1;
          b1 = b1 * s + b0;
          b0 = b0 * s + ac[j];
        }
        break;
      default:
        for (int j = p - 1; j >= 0; --j) {
          b3 = b3 * s + b2;
          b2 = b2 * s + b1;
          b1 = b1 * s + b0;
          b0 = b0 * s + ac[j];
        }
        break;
    }
    point[c] = b0;
    if (top >= 1) derivs[c] = b1;
    if (top >= 2) derivs[3 + c] = 2.0 * b2;
    if (top >= 3) derivs[6 + c] = 6.0 * b3;
  }
}

}  // namespace

// ---- Construction ----------------------------------------------------------------------

ZyGeEvalDataNurbCrv::ZyGeEvalDataNurbCrv(int dimension, int order, bool periodic, bool rational)
    : ZyGeEvaluatorDataCurve(),
      m_dimension(dimension),
      m_order(order),
      m_spanIndex(-1),
      m_spanInterval(-1.0, -1.0, kSpanIntervalTol),
      m_powerBasisValid(false),
      m_forwardDiffValid(false),
      m_periodic(periodic),
      m_rational(rational && dimension == 4),
      m_powerBasisOrigin(0.0),
      m_triangle(nullptr),
      m_derivTables{nullptr, nullptr, nullptr, nullptr},
      m_derivValues{},
      m_hornerParam(kNoHornerParam),
      m_hornerCount(-1),
      m_spanKnots(nullptr),
      m_knotWindow(nullptr),
      m_spanTable(nullptr),
      m_tableSpans(0) {
  if (dimension < 3 || dimension > 4 || order < 1 || order > kMaxOrder) return;
  const int triangle = dimension * order * order;
  int tables = 0;
  for (int k = 0; k < 4 && k < order; ++k) tables += (order - k) * dimension;
  const int window = 2 * order - 1;
  // One zero-filled block: triangle, derivative tables, knot window.
  m_triangle = new (std::nothrow) double[static_cast<size_t>(triangle + tables + window)]();
  if (m_triangle == nullptr) return;
  double* next = m_triangle + triangle;
  for (int k = 0; k < 4 && k < order; ++k) {
    m_derivTables[k] = next;
    next += (order - k) * dimension;
  }
  m_knotWindow = next;
  m_spanKnots = m_knotWindow;
}

ZyGeEvalDataNurbCrv::~ZyGeEvalDataNurbCrv() {
  delete[] m_triangle;
  clearSpanTable();
}

// ---- State -------------------------------------------------------------------------------

bool ZyGeEvalDataNurbCrv::isValidFor(double t) const noexcept {
  return m_spanIndex >= 0 && t >= m_spanInterval.lowerBound() && t < m_spanInterval.upperBound();
}

double ZyGeEvalDataNurbCrv::spanKnot(int j) const noexcept {
  if (m_knotWindow == nullptr || j < 0 || j >= 2 * m_order - 1) return 0.0;
  return m_knotWindow[j];
}

void ZyGeEvalDataNurbCrv::invalidate() noexcept {
  m_spanIndex = -1;
  m_powerBasisValid = false;
  m_forwardDiffValid = false;
  m_hornerParam = kNoHornerParam;
  m_hornerCount = -1;
}

const double* ZyGeEvalDataNurbCrv::derivValue(int k) const noexcept {
  return m_derivValues[std::clamp(k, 0, 3)];
}

bool ZyGeEvalDataNurbCrv::coordRange(int& first, int& last) const noexcept {
  first = std::max(first, 0);
  last = std::min(last, m_dimension - 1);
  return m_triangle != nullptr && first <= last;
}

int ZyGeEvalDataNurbCrv::wrapIndex(int i, int wrapCount) const noexcept {
  if (!m_periodic || wrapCount <= 0) return i;
  i %= wrapCount;
  return i < 0 ? i + wrapCount : i;
}

// ---- Loading -------------------------------------------------------------------------------

void ZyGeEvalDataNurbCrv::loadSpanKnots(const double* knots, int start, int lastKnot) {
  const int window = 2 * m_order - 1;
  for (int j = 0; j < window; ++j) {
    m_knotWindow[j] = (knots == nullptr || lastKnot < 0)
                          ? 0.0
                          : unwrappedKnot(knots, lastKnot, start + j, m_periodic);
  }
  const int p = m_order - 1;
  const double lo = m_knotWindow[p];
  const double hi = p + 1 < window ? m_knotWindow[p + 1] : lo;
  m_spanInterval.set(lo, hi);
}

void ZyGeEvalDataNurbCrv::setNurbCurrentData(const double* knots, const double* points,
                                             const double* weights, int start, int lastKnot,
                                             double unused) {
  const int p = m_order - 1;
  if (m_periodic || m_triangle == nullptr || knots == nullptr || points == nullptr || start < 0 ||
      start + 2 * p > lastKnot) {
    setInputNurbsData(m_order, nullptr, knots, lastKnot, points, weights, lastKnot, start, unused);
    return;
  }
  // A span inside the arrays (every span of a clamped curve): plain copies.
  invalidate();
  for (int j = 0; j <= 2 * p; ++j) m_knotWindow[j] = knots[start + j];
  m_spanInterval.set(m_knotWindow[p], p + 1 <= 2 * p ? m_knotWindow[p + 1] : m_knotWindow[p]);
  m_spanIndex = start + p;
  const int square = m_order * m_order;
  const double* src = points + 3 * start;
  for (int i = 0; i <= p; ++i) {
    for (int c = 0; c < 3; ++c) m_triangle[c * square + i] = src[3 * i + c];
  }
  if (m_rational) {
    for (int i = 0; i <= p; ++i)
      m_triangle[3 * square + i] = weights != nullptr ? weights[start + i] : 1.0;
  }
}

void ZyGeEvalDataNurbCrv::setInputNurbsData(int count, const int* cells, const double* knots,
                                            int lastKnot, const double* points,
                                            const double* weights, int wrapCount, int start,
                                            double /*unused*/) {
  if (m_triangle == nullptr) return;
  invalidate();
  loadSpanKnots(knots, start, lastKnot);
  m_spanIndex = start + m_order - 1;
  if (points == nullptr) return;
  const int square = m_order * m_order;
  const int n = std::clamp(count, 0, cells != nullptr ? square : m_order);
  for (int i = 0; i < n; ++i) {
    const int src = wrapIndex(start + i, wrapCount);
    const int flat = cells != nullptr ? cells[i] : i;
    if (src < 0 || flat < 0 || flat >= square) continue;
    for (int c = 0; c < 3; ++c) m_triangle[c * square + flat] = points[3 * src + c];
    if (m_rational) m_triangle[3 * square + flat] = weights != nullptr ? weights[src] : 1.0;
  }
}

void ZyGeEvalDataNurbCrv::getOutputNurbsData(int count, const int* cells, double* points,
                                             double* weights, int wrapCount, int start) const {
  if (m_triangle == nullptr || points == nullptr) return;
  const int square = m_order * m_order;
  const int n = std::clamp(count, 0, cells != nullptr ? square : m_order);
  for (int i = 0; i < n; ++i) {
    const int dst = wrapIndex(start + i, wrapCount);
    const int flat = cells != nullptr ? cells[i] : i;
    if (dst < 0 || flat < 0 || flat >= square) continue;
    for (int c = 0; c < 3; ++c) points[3 * dst + c] = m_triangle[c * square + flat];
    if (m_rational && weights != nullptr) weights[dst] = m_triangle[3 * square + flat];
  }
}

// ---- de Boor and basis functions -----------------------------------------------------------

void ZyGeEvalDataNurbCrv::deBoorEvalPointFromColumn(int j, double t) {
  if (m_triangle == nullptr) return;
  const int p = m_order - 1;
  const double* u = m_spanKnots;
  for (int r = std::max(j, 0) + 1; r <= p; ++r) {
    for (int i = 0; i <= p - r; ++i) {
      const double denom = u[p + 1 + i] - u[r + i];
      const double a = denom > 0.0 ? (t - u[r + i]) / denom : 0.0;
      for (int c = 0; c < m_dimension; ++c) {
        at(c, r, r + i) = (1.0 - a) * at(c, r - 1, r - 1 + i) + a * at(c, r - 1, r + i);
      }
    }
  }
  m_powerBasisValid = false;
  m_forwardDiffValid = false;
}

void ZyGeEvalDataNurbCrv::deBoorEvalDerivFromColumn(int j) {
  if (m_triangle == nullptr || j < 0 || j >= m_order - 1) return;
  const int p = m_order - 1;
  const double* u = m_spanKnots;
  for (int i = 0; i <= p - 1 - j; ++i) {
    const double denom = u[p + 1 + i] - u[j + 1 + i];
    const double f = denom > 0.0 ? static_cast<double>(p - j) / denom : 0.0;
    for (int c = 0; c < m_dimension; ++c) {
      at(c, j + 1, j + 1 + i) = f * (at(c, j, j + 1 + i) - at(c, j, j + i));
    }
  }
  m_powerBasisValid = false;
  m_forwardDiffValid = false;
}

double ZyGeEvalDataNurbCrv::getDeBoorPoint(double* out, double* w) const {
  if (m_triangle == nullptr) {
    for (int c = 0; c < 3; ++c) out[c] = 0.0;
    if (w != nullptr) *w = 1.0;
    return 1.0;
  }
  const int p = m_order - 1;
  const double weight = m_rational ? cell(3, p, p) : 1.0;
  for (int c = 0; c < 3; ++c) out[c] = m_rational ? cell(c, p, p) / weight : cell(c, p, p);
  if (w != nullptr) *w = weight;
  return weight;
}

void ZyGeEvalDataNurbCrv::basisFunctions(double t) {
  // Cox-de Boor, degree by degree: the j + 1 non-zero functions of degree j
  // go to column j rows 0 .. j of the first coordinate's square (degree 0 is
  // the constant 1 and is not stored, since column 0 holds the points).
  const int p = m_order - 1;
  const double* u = m_spanKnots;
  for (int j = 1; j <= p; ++j) {
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double prev = j == 1 ? 1.0 : at(0, j - 1, r);
      const double left = t - u[p + 1 - j + r];
      const double right = u[p + r + 1] - t;
      const double denom = right + left;
      const double temp = denom != 0.0 ? prev / denom : 0.0;
      at(0, j, r) = saved + right * temp;
      saved = left * temp;
    }
    at(0, j, j) = saved;
  }
  m_powerBasisValid = false;
  m_forwardDiffValid = false;
}

double ZyGeEvalDataNurbCrv::evalBasicFunction(int i, double t) {
  if (m_triangle == nullptr || i < 0 || i >= m_order) return 0.0;
  if (m_order == 1) return 1.0;
  basisFunctions(t);
  return at(0, m_order - 1, i);
}

void ZyGeEvalDataNurbCrv::getCannonEvaledPoint(double t, double* out, double* w) {
  for (int c = 0; c < 3; ++c) out[c] = 0.0;
  if (m_triangle == nullptr) {
    if (w != nullptr) *w = 0.0;
    return;
  }
  const int p = m_order - 1;
  if (p >= 1) basisFunctions(t);
  double weight = 0.0;
  for (int i = 0; i <= p; ++i) {
    const double n = p >= 1 ? at(0, p, i) : 1.0;
    for (int c = 0; c < 3; ++c) out[c] += n * at(c, 0, i);
    if (m_rational) weight += n * at(3, 0, i);
  }
  if (m_rational) {
    for (int c = 0; c < 3; ++c) out[c] /= weight;
  }
  if (w != nullptr) *w = m_rational ? weight : 0.0;
}

void ZyGeEvalDataNurbCrv::evalPntDerivByDeBoor(double t, int n, double* point, double* derivs,
                                               double* w) const {
  n = std::max(n, 0);
  for (int c = 0; c < 3; ++c) point[c] = 0.0;
  if (derivs != nullptr) {
    for (int i = 0; i < 3 * n; ++i) derivs[i] = 0.0;
  }
  if (w != nullptr) *w = 1.0;
  if (m_triangle == nullptr) return;
  const int p = m_order - 1;
  const int stride = m_order * m_order;
  const int wanted = derivs != nullptr ? n : 0;
  double hom[kMaxOrder][4];
  hom[0][0] = hom[0][1] = hom[0][2] = 0.0;
  hom[0][3] = 1.0;
  if (!m_rational) {
    const int top = deBoorDerivatives<3>(m_triangle, stride, m_spanKnots, p, t, wanted, hom);
    for (int c = 0; c < 3; ++c) point[c] = hom[0][c];
    for (int k = 1; k <= top; ++k) {
      for (int c = 0; c < 3; ++c) derivs[3 * (k - 1) + c] = hom[k][c];
    }
    return;
  }
  const int top = deBoorDerivatives<4>(m_triangle, stride, m_spanKnots, p, t, wanted, hom);
  const double w0 = hom[0][3];
  for (int c = 0; c < 3; ++c) point[c] = hom[0][c] / w0;
  if (w != nullptr) *w = w0;
  // X^(k) = (A_k - sum_{j=1..k} binom(k, j) w_j X^(k-j)) / w_0, where the
  // homogeneous derivatives vanish beyond the degree.
  for (int k = 1; k <= wanted; ++k) {
    for (int c = 0; c < 3; ++c) {
      double v = k <= top ? hom[k][c] : 0.0;
      for (int j = 1; j <= k && j <= top; ++j) {
        const double lower = k == j ? point[c] : derivs[3 * (k - j - 1) + c];
        v -= binomial(k, j) * hom[j][3] * lower;
      }
      derivs[3 * (k - 1) + c] = v / w0;
    }
  }
}

// ---- Power basis ----------------------------------------------------------------------------

void ZyGeEvalDataNurbCrv::evalPowerBasis(double t0) {
  if (m_triangle == nullptr) return;
  const int p = m_order - 1;
  const int dim = m_dimension;
  const double* u = m_spanKnots;
  double* table0 = m_derivTables[0];

  // 1. Divided differences: column r holds the control points of the r-th
  //    derivative up to the factor p! / (p - r)!.
  for (int r = 1; r <= p; ++r) {
    for (int i = 0; i <= p - r; ++i) {
      const double dk = u[p + 1 + i] - u[r + i];
      const double inv = std::fabs(dk) < kDividedDifferenceGap ? 0.0 : 1.0 / dk;
      for (int c = 0; c < dim; ++c) {
        at(c, r, r + i) = (at(c, r - 1, r + i) - at(c, r - 1, r - 1 + i)) * inv;
      }
    }
  }
  // 2. a_r = C^(r)(t0) / r! = binom(p, r) times the degree p - r spline of
  //    column r at t0 (knots u[r ..]). de Boor runs in place in column r,
  //    whose derivative net is no longer needed; a_0 runs on a copy of the
  //    control points in column 1, so that column 0 keeps them.
  const auto deBoorInColumn = [&](int col, int r, double t) {
    const int q = p - r;
    for (int s = 1; s <= q; ++s) {
      for (int j = q; j >= s; --j) {
        const double v0 = u[r + j];
        const double denom = u[r + j + q + 1 - s] - v0;
        const double a = denom > 0.0 ? (t - v0) / denom : 0.0;
        for (int c = 0; c < dim; ++c) {
          at(c, col, r + j) = (1.0 - a) * at(c, col, r + j - 1) + a * at(c, col, r + j);
        }
      }
    }
  };
  for (int c = 0; c < dim; ++c) table0[p * dim + c] = at(c, p, p);
  for (int r = p - 1; r >= 1; --r) {
    deBoorInColumn(r, r, t0);
    const double b = binomial(p, r);
    for (int c = 0; c < dim; ++c) table0[r * dim + c] = b * at(c, r, p);
  }
  if (p >= 1) {
    for (int c = 0; c < dim; ++c) {
      for (int k = 0; k <= p; ++k) at(c, 1, k) = at(c, 0, k);
    }
    // Column 1 now holds the points at rows 0 .. p: run the degree-p steps
    // with the row offset 0 (r = 0).
    deBoorInColumn(1, 0, t0);
    for (int c = 0; c < dim; ++c) table0[c] = at(c, 1, p);
  } else {
    for (int c = 0; c < dim; ++c) table0[c] = at(c, 0, 0);
  }
  // 3. Column p and the derivative tables.
  for (int j = 0; j <= p; ++j) {
    for (int c = 0; c < dim; ++c) at(c, p, j) = table0[j * dim + c];
  }
  for (int k = 1; k < 4 && k < m_order; ++k) {
    const double* prev = m_derivTables[k - 1];
    double* table = m_derivTables[k];
    for (int j = 0; j <= p - k; ++j) {
      for (int c = 0; c < dim; ++c) table[j * dim + c] = (j + 1) * prev[(j + 1) * dim + c];
    }
  }
  m_powerBasisOrigin = t0;
  m_powerBasisValid = true;
  m_forwardDiffValid = false;
  m_hornerParam = kNoHornerParam;
  m_hornerCount = -1;
}

void ZyGeEvalDataNurbCrv::powerBasisToControlPoints(double t0) {
  if (m_triangle == nullptr) return;
  const int p = m_order - 1;
  const double* u = m_spanKnots;
  // Control point i is the blossom of the span polynomial at u[i + 1 .. i + p];
  // the blossom of (t - t0)^j is e_j(y) / binom(p, j) with y_k = u[i + k] - t0
  // and e_j the elementary symmetric polynomials.
  double e[kMaxOrder + 1];
  double coef[kMaxOrder][4];
  for (int j = 0; j <= p; ++j) {
    for (int c = 0; c < m_dimension; ++c) coef[j][c] = at(c, p, j) / binomial(p, j);
  }
  for (int i = 0; i <= p; ++i) {
    e[0] = 1.0;
    for (int j = 1; j <= p; ++j) e[j] = 0.0;
    for (int k = 1; k <= p; ++k) {
      const double y = u[i + k] - t0;
      for (int j = k; j >= 1; --j) e[j] += y * e[j - 1];
    }
    for (int c = 0; c < m_dimension; ++c) {
      double v = 0.0;
      for (int j = 0; j <= p; ++j) v += coef[j][c] * e[j];
      at(c, 0, i) = v;
    }
  }
  m_powerBasisOrigin = t0;
  m_forwardDiffValid = false;
}

void ZyGeEvalDataNurbCrv::getCoordPolynomial(int c, int& degree, double*& coefficients) const {
  degree = m_order - 1;
  if (m_triangle == nullptr || c < 0 || c >= m_dimension) {
    coefficients = nullptr;
    return;
  }
  coefficients = m_triangle + index(c, m_order - 1, 0);
}

void ZyGeEvalDataNurbCrv::evalHornerInPowerBasis(double t, int k, double* out) const {
  const int p = m_order - 1;
  for (int c = 0; c < m_dimension; ++c) out[c] = 0.0;
  if (m_triangle == nullptr || k < 0 || k > p) return;
  const double s = t - m_powerBasisOrigin;
  for (int j = p; j >= k; --j) {
    // j! / (j - k)!
    double falling = 1.0;
    for (int i = 0; i < k; ++i) falling *= static_cast<double>(j - i);
    for (int c = 0; c < m_dimension; ++c) out[c] = out[c] * s + cell(c, p, j) * falling;
  }
}

void ZyGeEvalDataNurbCrv::hornerEvaluator(double t, int k) {
  if (m_triangle == nullptr || k < 0 || k > 3) return;
  const int dim = m_dimension;
  const double s = t - m_powerBasisOrigin;
  const auto compute = [&](int kk) {
    double* out = m_derivValues[kk];
    for (int c = 0; c < dim; ++c) out[c] = 0.0;
    if (kk >= m_order) return;
    const double* table = m_derivTables[kk];
    const int top = m_order - 1 - kk;
    for (int c = 0; c < dim; ++c) {
      double v = table[top * dim + c];
      for (int j = top - 1; j >= 0; --j) v = v * s + table[j * dim + c];
      out[c] = v;
    }
  };
  if (!m_rational) {
    compute(k);
    return;
  }
  // The rational quotient rule needs every lower derivative at the same t.
  if (!(t == m_hornerParam)) {
    m_hornerParam = t;
    m_hornerCount = -1;
  }
  for (int kk = m_hornerCount + 1; kk <= k; ++kk) compute(kk);
  m_hornerCount = std::max(m_hornerCount, k);
}

void ZyGeEvalDataNurbCrv::powerBasisEvaluator(int k, double t, double* out) {
  if (m_triangle == nullptr) {
    for (int c = 0; c < 3; ++c) out[c] = 0.0;
    return;
  }
  k = std::max(k, 0);
  if (!m_rational) {
    if (k <= 3) {
      hornerEvaluator(t, k);
      for (int c = 0; c < 3; ++c) out[c] = m_derivValues[k][c];
    } else {
      double h[4] = {0.0, 0.0, 0.0, 0.0};
      evalHornerInPowerBasis(t, k, h);
      for (int c = 0; c < 3; ++c) out[c] = h[c];
    }
    return;
  }
  if (k > 3) return;
  hornerEvaluator(t, k);
  // X^(m) = (A_m - sum_{j=1..m} binom(m, j) w_j X^(m-j)) / w_0.
  double x[4][3];
  const double w0 = m_derivValues[0][3];
  for (int c = 0; c < 3; ++c) x[0][c] = m_derivValues[0][c] / w0;
  for (int m = 1; m <= k; ++m) {
    for (int c = 0; c < 3; ++c) {
      double v = m_derivValues[m][c];
      for (int j = 1; j <= m; ++j) v -= binomial(m, j) * m_derivValues[j][3] * x[m - j][c];
      x[m][c] = v / w0;
    }
  }
  for (int c = 0; c < 3; ++c) out[c] = x[k][c];
}

void ZyGeEvalDataNurbCrv::evalPntDerivInPowerBasis(double t, int n, double* point, double* derivs,
                                                   bool rational, double* w) const {
  n = std::max(n, 0);
  for (int c = 0; c < 3; ++c) point[c] = 0.0;
  if (derivs != nullptr) {
    for (int i = 0; i < 3 * n; ++i) derivs[i] = 0.0;
  }
  if (w != nullptr) *w = 1.0;
  if (m_triangle == nullptr) return;
  const int p = m_order - 1;
  const bool rat = rational && m_dimension == 4;
  if (!rat && n <= 3) {
    const double* a[3];
    const int square = m_order * m_order;
    for (int c = 0; c < 3; ++c) a[c] = m_triangle + c * square + p * m_order;  // column p
    hornerPass(a, p, t - m_powerBasisOrigin, derivs != nullptr ? n : 0, point, derivs);
    return;
  }
  double h[4] = {0.0, 0.0, 0.0, 0.0};
  evalHornerInPowerBasis(t, 0, h);
  if (!rat) {
    for (int c = 0; c < 3; ++c) point[c] = h[c];
    if (derivs == nullptr) return;
    for (int k = 1; k <= n && k <= p; ++k) {
      evalHornerInPowerBasis(t, k, h);
      for (int c = 0; c < 3; ++c) derivs[3 * (k - 1) + c] = h[c];
    }
    return;
  }
  const double w0 = h[3];
  for (int c = 0; c < 3; ++c) point[c] = h[c] / w0;
  if (w != nullptr) *w = w0;
  if (derivs == nullptr) return;
  // Weight derivatives w_j; they vanish beyond the degree.
  double wd[kMaxOrder];
  wd[0] = w0;
  for (int j = 1; j <= p; ++j) {
    evalHornerInPowerBasis(t, j, h);
    wd[j] = h[3];
  }
  for (int k = 1; k <= n; ++k) {
    evalHornerInPowerBasis(t, k, h);
    for (int c = 0; c < 3; ++c) {
      double v = h[c];
      for (int j = 1; j <= k && j <= p; ++j) {
        const double lower = k == j ? point[c] : derivs[3 * (k - j - 1) + c];
        v -= binomial(k, j) * wd[j] * lower;
      }
      derivs[3 * (k - 1) + c] = v / w0;
    }
  }
}

// ---- Per-span coefficient table ------------------------------------------------------------

const double* ZyGeEvalDataNurbCrv::tabledSpan(int span, double& origin) const noexcept {
  if (m_spanTable == nullptr || span < 0 || span >= m_tableSpans) return nullptr;
  const double* chunk = m_spanTable[span / kTableChunk];
  if (chunk == nullptr) return nullptr;
  const double* entry = chunk + static_cast<size_t>(span % kTableChunk) * (1 + 3 * m_order);
  if (std::isnan(entry[0])) return nullptr;
  origin = entry[0];
  return entry + 1;
}

double* ZyGeEvalDataNurbCrv::tableEntry(int span, int spanCount) {
  if (m_triangle == nullptr || m_rational || !isPowerBasisExact() || span < 0 ||
      span >= spanCount || spanCount > kMaxTableSpans) {
    return nullptr;
  }
  if (m_spanTable == nullptr || m_tableSpans != spanCount) {
    clearSpanTable();
    const int chunks = (spanCount + kTableChunk - 1) / kTableChunk;
    m_spanTable = new (std::nothrow) double*[static_cast<size_t>(chunks)]();
    if (m_spanTable == nullptr) return nullptr;
    m_tableSpans = spanCount;
  }
  // A chunk is allocated at its first store: a long curve evaluated at a
  // few parameters does not pay for a table of all its spans.
  const size_t stride = 1 + 3 * static_cast<size_t>(m_order);
  double*& chunk = m_spanTable[span / kTableChunk];
  if (chunk == nullptr) {
    chunk = new (std::nothrow) double[stride * kTableChunk];
    if (chunk == nullptr) return nullptr;
    for (int i = 0; i < kTableChunk; ++i) chunk[stride * i] = std::nan("");
  }
  return chunk + stride * static_cast<size_t>(span % kTableChunk);
}

const double* ZyGeEvalDataNurbCrv::tableLoadedSpan(int spanCount, double& origin) {
  if (m_spanIndex < 0) return nullptr;
  double* entry = tableEntry(m_spanIndex, spanCount);
  if (entry == nullptr) return nullptr;
  // About the midpoint the powers of s stay below (h / 2)^p over the span,
  // the best conditioned origin; any parameter of the span gets the same
  // coefficients whichever visited it first.
  const double mid = 0.5 * m_spanInterval.lowerBound() + 0.5 * m_spanInterval.upperBound();
  // The common low degrees convert on the stack, unrolled; the others
  // through the work area (same coefficients either way).
  const int square = m_order * m_order;
  switch (m_order) {
    case 2:
      tablePowerBasis<1>(m_triangle, 1, square, m_spanKnots, mid, entry + 1);
      break;
    case 3:
      tablePowerBasis<2>(m_triangle, 1, square, m_spanKnots, mid, entry + 1);
      break;
    case 4:
      tablePowerBasisCubic(m_triangle, 1, square, m_spanKnots, mid, entry + 1);
      break;
    case 5:
      tablePowerBasis<4>(m_triangle, 1, square, m_spanKnots, mid, entry + 1);
      break;
    case 6:
      tablePowerBasis<5>(m_triangle, 1, square, m_spanKnots, mid, entry + 1);
      break;
    default: {
      evalPowerBasis(mid);
      const int p = m_order - 1;
      for (int c = 0; c < 3; ++c) {
        for (int j = 0; j <= p; ++j) {
          entry[1 + c * m_order + j] = m_triangle[c * square + p * m_order + j];
        }
      }
    }
  }
  entry[0] = mid;
  origin = mid;
  return entry + 1;
}

const double* ZyGeEvalDataNurbCrv::tableSpan(const double* knots, const double* points, int span,
                                             int spanCount, double& origin) {
  const int p = m_order - 1;
  if (m_periodic || p < 1 || p > 5 || knots == nullptr || points == nullptr || span < p) {
    return nullptr;
  }
  double* entry = tableEntry(span, spanCount);
  if (entry == nullptr) return nullptr;
  // The values loading the span would put in the window and column 0 (the
  // knots from index span - p, the points from span - p), read in place.
  const double* u = knots + (span - p);
  const double* cp = points + 3 * static_cast<size_t>(span - p);
  const double mid = 0.5 * knots[span] + 0.5 * knots[span + 1];
  switch (p) {
    case 1:
      tablePowerBasis<1>(cp, 3, 1, u, mid, entry + 1);
      break;
    case 2:
      tablePowerBasis<2>(cp, 3, 1, u, mid, entry + 1);
      break;
    case 3:
      tablePowerBasisCubic(cp, 3, 1, u, mid, entry + 1);
      break;
    case 4:
      tablePowerBasis<4>(cp, 3, 1, u, mid, entry + 1);
      break;
    default:
      tablePowerBasis<5>(cp, 3, 1, u, mid, entry + 1);
      break;
  }
  entry[0] = mid;
  origin = mid;
  return entry + 1;
}

void ZyGeEvalDataNurbCrv::clearSpanTable() noexcept {
  if (m_spanTable != nullptr) {
    const int chunks = (m_tableSpans + kTableChunk - 1) / kTableChunk;
    for (int i = 0; i < chunks; ++i) delete[] m_spanTable[i];
    delete[] m_spanTable;
  }
  m_spanTable = nullptr;
  m_tableSpans = 0;
}

void ZyGeEvalDataNurbCrv::evalTabled(const double* coefficients, int order, double s, int n,
                                     double* point, double* derivs) noexcept {
  const double* a[3] = {coefficients, coefficients + order, coefficients + 2 * order};
  hornerPass(a, order - 1, s, derivs != nullptr ? std::clamp(n, 0, 3) : 0, point, derivs);
}

// ---- Forward differences -------------------------------------------------------------------

void ZyGeEvalDataNurbCrv::evalForwardDiffBasis(double t0) {
  if (m_triangle == nullptr) return;
  if (!m_powerBasisValid || !(m_powerBasisOrigin == t0)) evalPowerBasis(t0);
  const int p = m_order - 1;
  // c(j, m) = a_m j^m - sum_{i=1..j-1} binom(j, i) c(i, m), kept at cell(j - 1, m).
  for (int c = 0; c < m_dimension; ++c) {
    for (int j = 1; j <= p; ++j) {
      for (int m = j; m <= p; ++m) {
        double v = at(c, p, m) * intPower(static_cast<double>(j), m);
        for (int i = 1; i < j; ++i) v -= binomial(j, i) * at(c, i - 1, m);
        at(c, j - 1, m) = v;
      }
    }
  }
  m_forwardDiffValid = true;
  // Columns 0 .. p - 1 no longer hold the control points.
  m_spanIndex = -1;
}

void ZyGeEvalDataNurbCrv::evalForwardDiffBasis(double t0, double* out) {
  if (m_triangle == nullptr || out == nullptr) return;
  if (!m_powerBasisValid || !(m_powerBasisOrigin == t0)) evalPowerBasis(t0);
  const int p = m_order - 1;
  const int perCoord = p * (p + 1) / 2;
  // Start of row j (j = 1 .. p) within one coordinate's block.
  const auto rowStart = [p](int j) { return (j - 1) * (p + 1) - (j - 1) * j / 2; };
  for (int c = 0; c < m_dimension; ++c) {
    double* block = out + c * perCoord;
    for (int j = 1; j <= p; ++j) {
      for (int m = j; m <= p; ++m) {
        double v = at(c, p, m) * intPower(static_cast<double>(j), m);
        for (int i = 1; i < j; ++i) v -= binomial(j, i) * block[rowStart(i) + (m - i)];
        block[rowStart(j) + (m - j)] = v;
      }
    }
  }
}

void ZyGeEvalDataNurbCrv::evalForwardDiffsAtOrigin(double h) {
  if (m_triangle == nullptr || !m_forwardDiffValid) return;
  const int p = m_order - 1;
  for (int c = 0; c < m_dimension; ++c) {
    for (int j = 1; j <= p; ++j) {
      double v = 0.0;
      for (int m = p; m >= j; --m) v = v * h + at(c, j - 1, m);
      at(c, j - 1, 0) = v * intPower(h, j);
    }
  }
}

void ZyGeEvalDataNurbCrv::evalPntInForwardDiffBasis(int n, double* out, bool rational) const {
  for (int c = 0; c < 3; ++c) out[c] = 0.0;
  if (m_triangle == nullptr) return;
  const int p = m_order - 1;
  const int top = std::min(std::max(n, 0), p);
  double v[4] = {0.0, 0.0, 0.0, 0.0};
  for (int c = 0; c < m_dimension; ++c) {
    v[c] = cell(c, p, 0);
    for (int j = 1; j <= top; ++j) v[c] += binomial(n, j) * cell(c, j - 1, 0);
  }
  const bool rat = rational && m_dimension == 4;
  for (int c = 0; c < 3; ++c) out[c] = rat ? v[c] / v[3] : v[c];
}

double ZyGeEvalDataNurbCrv::d2UpperBound(double h) const {
  // Up to degree 2 the second derivative is constant zero.
  if (m_triangle == nullptr || m_order < 3) return 0.0;
  const int p = m_order - 1;
  const double hh = std::fabs(h);
  double bound = 0.0;
  for (int c = 0; c < m_dimension; ++c) {
    const double a2 = cell(c, p, 2);
    if (m_order > 5) {
      // C''(t0 + s) = sum_j j (j - 1) a_j s^(j - 2); the triangle inequality
      // bounds it over |s| <= h by the same sum of magnitudes. Coarser than
      // the exact low-order forms but a true bound at every degree.
      double sum = 0.0;
      for (int j = p; j >= 2; --j) sum = sum * hh + j * (j - 1.0) * std::fabs(cell(c, p, j));
      bound = std::max(bound, sum);
    } else if (m_order == 3) {
      bound = std::max(bound, std::fabs(2.0 * a2));
    } else if (m_order == 4) {
      const double a3 = cell(c, p, 3);
      bound = std::max({bound, std::fabs(2.0 * a2), std::fabs(2.0 * a2 + 6.0 * a3 * h)});
    } else {
      const double q[3] = {2.0 * a2, 6.0 * cell(c, p, 3), 12.0 * cell(c, p, 4)};
      bound = std::max(bound, maxOfPolynomialDeg2(q, h));
    }
  }
  return bound;
}

double maxOfPolynomialDeg2(const double* q, double h) {
  double m = std::max(std::fabs(q[0]), std::fabs(q[0] + q[1] * h + q[2] * h * h));
  // The vertex counts when the slope changes sign inside [0, h].
  if (std::fabs(q[2]) > kQuadraticTiny && q[1] * (q[1] + 2.0 * q[2] * h) < 0.0) {
    m = std::max(m, std::fabs(q[0] - q[1] * q[1] / (4.0 * q[2])));
  }
  return m;
}

// ---- Knot editing -----------------------------------------------------------------------------

int ZyGeEvalDataNurbCrv::insertKnot(const double* knots, double* points, double* weights, int start,
                                    int r, int lastKnot, double t) {
  clearSpanTable();
  if (m_triangle == nullptr || knots == nullptr || points == nullptr || r < 1) return 0;
  const int p = m_order - 1;
  // The triangle holds r <= p levels; a knot of full multiplicity needs the
  // caller's extra point (a break), not another level.
  r = std::min(r, p);
  if (r < 1) return 0;
  const int wrapCount = lastKnot + r;
  setInputNurbsData(m_order, nullptr, knots, lastKnot, points, weights, wrapCount, start);
  const double* u = m_spanKnots;
  for (int j = 1; j <= r; ++j) {
    for (int i = 0; i <= p - j; ++i) {
      const double denom = u[p + 1 + i] - u[j + i];
      const double a = denom > 0.0 ? (t - u[j + i]) / denom : 0.0;
      for (int c = 0; c < m_dimension; ++c) {
        at(c, j, j + i) = (1.0 - a) * at(c, j - 1, j - 1 + i) + a * at(c, j - 1, j + i);
      }
    }
  }
  // The new points: the diagonal before t, column r in the middle, the last
  // row after t.
  int q = 0;
  const auto put = [&](int col, int row) {
    const int dst = wrapIndex(start + q, wrapCount);
    ++q;
    if (dst < 0) return;
    for (int c = 0; c < 3; ++c) points[3 * dst + c] = at(c, col, row);
    if (m_rational && weights != nullptr) weights[dst] = at(3, col, row);
  };
  for (int j = 0; j < r; ++j) put(j, j);
  for (int k = r; k <= p - 1; ++k) put(r, k);
  for (int col = r; col >= 0; --col) put(col, p);
  invalidate();
  return r;
}

int ZyGeEvalDataNurbCrv::removeKnot(const double* knots, double* points, double* weights, int start,
                                    int r, int lastKnot, double t, double knotTol, double tol) {
  clearSpanTable();
  if (m_triangle == nullptr || knots == nullptr || points == nullptr || r < 1 || lastKnot < 1) {
    return 0;
  }
  invalidate();
  const int p = m_order - 1;
  const int dim = m_dimension;
  const int wrapCount = lastKnot;
  // Local copies: the p + 1 + r points of the window and the knots from
  // index start (the span's knots with the r copies of t after u[p]).
  int nq = p + 1 + r;
  const int nv = 2 * p + 1 + r;
  std::unique_ptr<double[]> q(new (std::nothrow) double[static_cast<size_t>(3 * nq * dim + nv)]);
  if (q == nullptr) return 0;
  double* tmp = q.get() + nq * dim;
  double* saved = tmp + nq * dim;
  double* v = saved + nq * dim;
  for (int i = 0; i < nq; ++i) {
    const int src = wrapIndex(start + i, wrapCount);
    for (int c = 0; c < 3; ++c) q[i * dim + c] = src >= 0 ? points[3 * src + c] : 0.0;
    if (dim == 4)
      q[i * dim + 3] = (m_rational && weights != nullptr && src >= 0) ? weights[src] : 1.0;
  }
  int nvCur = nv;
  for (int j = 0; j < nv; ++j) v[j] = unwrappedKnot(knots, lastKnot, start + j, m_periodic);

  int removed = 0;
  int savedCount = nq;
  for (int attempt = 0; attempt < r; ++attempt) {
    // The run of t that holds the inserted copies (after u[p]).
    int last = p + 1;
    if (last >= nvCur || std::fabs(v[last] - t) > knotTol) break;
    while (last + 1 < nvCur && std::fabs(v[last + 1] - t) <= knotTol) ++last;
    int firstOfRun = last;
    while (firstOfRun - 1 >= 0 && std::fabs(v[firstOfRun - 1] - t) <= knotTol) --firstOfRun;
    const int mult = last - firstOfRun + 1;
    const int first = last - p;      // first affected point
    const int lastPt = last - mult;  // last affected point
    if (first < 1 || lastPt < first || lastPt + 1 >= nq || lastPt + p + 1 >= nvCur) break;
    // Invert the insertion from the left: P_i = (Q_i - (1 - a_i) P_{i-1}) / a_i.
    for (int c = 0; c < dim; ++c) tmp[(first - 1) * dim + c] = q[(first - 1) * dim + c];
    bool ok = true;
    for (int i = first; i < lastPt && ok; ++i) {
      const double a = (t - v[i]) / (v[i + p + 1] - v[i]);
      if (!(a > 0.0)) {
        ok = false;
        break;
      }
      for (int c = 0; c < dim; ++c) {
        tmp[i * dim + c] = (q[i * dim + c] - (1.0 - a) * tmp[(i - 1) * dim + c]) / a;
      }
    }
    if (!ok) break;
    // The equation of the last affected point must hold with what came out.
    const double a = (t - v[lastPt]) / (v[lastPt + p + 1] - v[lastPt]);
    double e2 = 0.0;
    for (int c = 0; c < dim; ++c) {
      const double pred = a * q[(lastPt + 1) * dim + c] + (1.0 - a) * tmp[(lastPt - 1) * dim + c];
      const double d = q[lastPt * dim + c] - pred;
      e2 += d * d;
    }
    if (!(std::sqrt(e2) <= tol)) break;
    // Accept: keep the state before it (a periodic seam may take one back).
    std::copy(q.get(), q.get() + nq * dim, saved);
    savedCount = nq;
    for (int i = first; i < lastPt; ++i) {
      for (int c = 0; c < dim; ++c) q[i * dim + c] = tmp[i * dim + c];
    }
    for (int i = lastPt; i + 1 < nq; ++i) {
      for (int c = 0; c < dim; ++c) q[i * dim + c] = q[(i + 1) * dim + c];
    }
    --nq;
    for (int i = last; i + 1 < nvCur; ++i) v[i] = v[i + 1];
    --nvCur;
    ++removed;
  }
  if (m_periodic && removed == r && std::fabs(t - knots[0]) <= knotTol) {
    // At the seam of a periodic curve one copy stays.
    --removed;
    std::copy(saved, saved + savedCount * dim, q.get());
    nq = savedCount;
  }
  if (removed >= 1) {
    for (int i = 0; i < nq; ++i) {
      const int dst = wrapIndex(start + i, wrapCount);
      if (dst < 0) continue;
      for (int c = 0; c < 3; ++c) points[3 * dst + c] = q[i * dim + c];
      if (m_rational && weights != nullptr) weights[dst] = q[i * dim + 3];
    }
  }
  return removed;
}

// ---- Rows, columns, diagonals ------------------------------------------------------------

void ZyGeEvalDataNurbCrv::getColumn(int r, int fromRow, int firstCoord, int lastCoord,
                                    double* out) const {
  if (!coordRange(firstCoord, lastCoord) || r < 0 || r >= m_order) return;
  int n = 0;
  for (int k = std::max(fromRow, 0); k < m_order; ++k) {
    for (int c = firstCoord; c <= lastCoord; ++c) out[n++] = cell(c, r, k);
  }
}

void ZyGeEvalDataNurbCrv::setColumn(int r, int fromRow, int firstCoord, int lastCoord,
                                    const double* in) {
  if (!coordRange(firstCoord, lastCoord) || r < 0 || r >= m_order) return;
  int n = 0;
  for (int k = std::max(fromRow, 0); k < m_order; ++k) {
    for (int c = firstCoord; c <= lastCoord; ++c) at(c, r, k) = in[n++];
  }
  if (r == 0 || r == m_order - 1) m_powerBasisValid = false;
  m_forwardDiffValid = false;
}

void ZyGeEvalDataNurbCrv::setColumn(int r, int sourceColumn, const ZyGeEvalDataNurbCrv& other,
                                    int firstCoord, int lastCoord) {
  lastCoord = std::min(lastCoord, other.m_dimension - 1);
  if (!coordRange(firstCoord, lastCoord) || other.m_triangle == nullptr || r < 0 || r >= m_order ||
      sourceColumn < 0 || sourceColumn >= other.m_order) {
    return;
  }
  const int m = std::min(m_order, other.m_order);
  for (int c = firstCoord; c <= lastCoord; ++c) {
    for (int k = 0; k < m_order; ++k) at(c, r, k) = k < m ? other.cell(c, sourceColumn, k) : 0.0;
  }
  if (r == 0 || r == m_order - 1) m_powerBasisValid = false;
  m_forwardDiffValid = false;
}

void ZyGeEvalDataNurbCrv::getRow(int k, int firstCoord, int lastCoord, double* out) const {
  if (!coordRange(firstCoord, lastCoord) || k < 0 || k >= m_order) return;
  int n = 0;
  for (int r = 0; r < m_order; ++r) {
    for (int c = firstCoord; c <= lastCoord; ++c) out[n++] = cell(c, r, k);
  }
}

void ZyGeEvalDataNurbCrv::getRowReverse(int k, int firstCoord, int lastCoord, double* out) const {
  if (!coordRange(firstCoord, lastCoord) || k < 0 || k >= m_order) return;
  int n = 0;
  for (int r = m_order - 1; r >= 0; --r) {
    for (int c = firstCoord; c <= lastCoord; ++c) out[n++] = cell(c, r, k);
  }
}

void ZyGeEvalDataNurbCrv::getDiagonal(int firstCoord, int lastCoord, double* out) const {
  if (!coordRange(firstCoord, lastCoord)) return;
  int n = 0;
  for (int r = 0; r < m_order; ++r) {
    for (int c = firstCoord; c <= lastCoord; ++c) out[n++] = cell(c, r, r);
  }
}

void ZyGeEvalDataNurbCrv::getDiagonalReverse(int firstCoord, int lastCoord, double* out) const {
  if (!coordRange(firstCoord, lastCoord)) return;
  int n = 0;
  for (int r = m_order - 1; r >= 0; --r) {
    for (int c = firstCoord; c <= lastCoord; ++c) out[n++] = cell(c, r, r);
  }
}

// Closest point and on-curve test of NURBS curves: a coarse pass over the
// sample polyline of each knot span (no node straddles a knot, where the
// curve may kink), refined by the local minimisation of the curve core only
// in the few segments that come close enough; and the polyline view that the
// coarse pass runs on.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "zyge_array.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_interval_bound_block.h"
#include "zyge_knot_vector.h"
#include "zyge_nurb_eval.h"
#include "zyge_tol.h"

#include "splines/nurb_helpers.h"

namespace {

double sqDist(int dim, const double* a, const double* b) {
  double s = 0.0;
  for (int i = 0; i < dim; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return s;
}

double dot(int dim, const double* p, const double* a, const double* b) {
  // (p - a) . (b - a)
  double s = 0.0;
  for (int i = 0; i < dim; ++i) s += (p[i] - a[i]) * (b[i] - a[i]);
  return s;
}

// The next knot index after i whose knot lies more than a quarter of the
// point tolerance above K[i] (closer knots count as one); -1 when none up to
// last.
int nextSpanEnd(const ZyGeKnotVector& k, int i, int last, double s) {
  for (int j = i + 1; j <= last; ++j) {
    if (k[j] - k[i] > 0.25 * s) return j;
  }
  return -1;
}

}  // namespace

// ---- Polyline view -------------------------------------------------------------

ZyGeEvalDataPolyline::ZyGeEvalDataPolyline() noexcept
    : m_dim(0), m_count(0), m_coords(nullptr), m_owns(false) {}

ZyGeEvalDataPolyline::ZyGeEvalDataPolyline(int dimension, int count, double* coords,
                                           bool owns) noexcept
    : m_dim(dimension), m_count(count), m_coords(coords), m_owns(owns) {}

ZyGeEvalDataPolyline::~ZyGeEvalDataPolyline() {
  if (m_owns) ::operator delete(m_coords);
}

bool ZyGeEvalDataPolyline::isEqualTo(const ZyGeEvalDataPolyline& other, const ZyGeTol& tol) const {
  if (m_dim != other.m_dim || m_count != other.m_count) return false;
  if (m_count < 1) return true;
  if (m_coords == nullptr || other.m_coords == nullptr) return m_coords == other.m_coords;
  const double r2 = tol.pointTol * tol.pointTol;
  for (int k = 0; k < m_count; ++k) {
    if (!(sqDist(m_dim, pt(k), other.pt(k)) <= r2)) return false;
  }
  return true;
}

bool ZyGeEvalDataPolyline::isOn(const double* p, int& seg, double& t, const ZyGeTol& tol) const {
  if (seg < -1) seg = -1;
  if (m_coords == nullptr || m_dim < 1 || seg >= m_count - 2) return false;
  const double r = tol.pointTol;
  const double r2 = r * r;
  for (int k = seg + 1; k <= m_count - 2; ++k) {
    const double* a = pt(k);
    const double* b = pt(k + 1);
    bool outside = false;
    for (int c = 0; c < m_dim && !outside; ++c) {
      outside = p[c] < std::min(a[c], b[c]) - r || p[c] > std::max(a[c], b[c]) + r;
    }
    if (outside) continue;
    const double A = sqDist(m_dim, p, a);
    const double L = sqDist(m_dim, a, b);
    const double D = dot(m_dim, p, a, b);
    if (A * L - D * D > r2 * L || D > L) continue;
    if (D < 0.0 && A > r2) continue;
    // NaN coordinates fail every test above except the last two, so reject
    // them explicitly rather than report a position.
    if (!(A == A) || !(L == L)) continue;
    seg = k;
    const double sl = std::sqrt(L);
    t = sl < r ? 0.0 : std::min(std::sqrt(A) / sl, 1.0);
    return true;
  }
  if (sqDist(m_dim, p, pt(m_count - 1)) < r2) {
    seg = m_count - 2;
    t = 1.0;
    return true;
  }
  return false;
}

double ZyGeEvalDataPolyline::getClosestPointTo(const double* p, int& seg, double& t,
                                               const ZyGeTol& tol) const {
  seg = 0;
  t = 0.0;
  if (m_coords == nullptr || m_count < 1 || m_dim < 1) return 0.0;
  const double r2 = tol.pointTol * tol.pointTol;
  double best = sqDist(m_dim, p, pt(0));
  for (int k = 0; k + 1 < m_count; ++k) {
    const double* a = pt(k);
    const double* b = pt(k + 1);
    const double A = sqDist(m_dim, p, a);
    const double L = sqDist(m_dim, a, b);
    const double D = dot(m_dim, p, a, b);
    double cand;
    double ct;
    if (L <= r2) {
      cand = sqDist(m_dim, p, b);
      ct = 1.0;
    } else if (D > L) {
      continue;
    } else if (D < 0.0) {
      cand = A;
      ct = 0.0;
    } else {
      cand = A - D * D / L;
      ct = D / L;
    }
    if (cand < best) {
      best = cand;
      seg = k;
      t = ct;
    }
  }
  if (m_count >= 2 && sqDist(m_dim, p, pt(m_count - 1)) < best) {
    best = sqDist(m_dim, p, pt(m_count - 1));
    seg = m_count - 2;
    t = 1.0;
  }
  return std::sqrt(std::max(best, 0.0));
}

double ZyGeEvalDataPolyline::getClosestPointTo(int, const double*, int&, double&, int&, double&,
                                               const ZyGeTol&) const {
  return -1.0;
}

double ZyGeEvalDataPolyline::getClosestVertices(int n, const double* pts, int& vertex,
                                                int& query) const {
  vertex = 0;
  query = 0;
  if (m_coords == nullptr || m_count < 1 || m_dim < 1 || pts == nullptr) return 0.0;
  const int queries = std::max(n, 1);
  double best = sqDist(m_dim, pts, pt(0));
  for (int q = 0; q < queries; ++q) {
    const double* qp = pts + static_cast<long>(q) * m_dim;
    for (int k = 0; k < m_count; ++k) {
      const double d = sqDist(m_dim, qp, pt(k));
      if (d < best) {
        best = d;
        vertex = k;
        query = q;
      }
    }
  }
  return std::sqrt(best);
}

double ZyGeEvalDataPolyline::getClosestVertexTo(const double* p, int& vertex) const {
  vertex = 0;
  if (m_coords == nullptr || m_count < 1 || m_dim < 1) return 0.0;
  double best = sqDist(m_dim, p, pt(0));
  for (int k = 1; k < m_count; ++k) {
    const double d = sqDist(m_dim, p, pt(k));
    if (d < best) {
      best = d;
      vertex = k;
    }
  }
  return std::sqrt(best);
}

double ZyGeEvalDataPolyline::getClosestVertexToHyperPlane(const double* origin,
                                                          const double* normal, int& vertex) const {
  vertex = 0;
  if (m_coords == nullptr || m_count < 1 || m_dim < 1) return 0.0;
  auto signedDist = [&](int k) {
    double s = 0.0;
    for (int c = 0; c < m_dim; ++c) s += (pt(k)[c] - origin[c]) * normal[c];
    return s;
  };
  double best = signedDist(0);
  for (int k = 1; k < m_count; ++k) {
    const double d = signedDist(k);
    if (std::fabs(d) < std::fabs(best)) {
      best = d;
      vertex = k;
    }
  }
  return best;
}

bool ZyGeEvalDataPolyline::getFirstXingWithHyperPlane(const double* origin, const double* normal,
                                                      int& seg, double& t,
                                                      const ZyGeTol& tol) const {
  if (m_coords == nullptr || m_count < 2 || m_dim < 1) return false;
  auto signedDist = [&](int k) {
    double s = 0.0;
    for (int c = 0; c < m_dim; ++c) s += (pt(k)[c] - origin[c]) * normal[c];
    return s;
  };
  double dk = signedDist(0);
  for (int k = 0; k + 1 < m_count; ++k) {
    const double dn = signedDist(k + 1);
    if (std::fabs(dk) < tol.pointTol) {
      seg = k;
      t = 0.0;
      return true;
    }
    if (dk * dn < 0.0) {
      seg = k;
      t = std::fabs(dk / (dn - dk));
      return true;
    }
    dk = dn;
  }
  return false;
}

double getClosestPointFromLinSegToPoint(int dim, const double* p, const double* a, const double* b,
                                        double& t, const ZyGeTol& tol) {
  t = 1.0;
  if (dim < 1) return 0.0;
  const double L = sqDist(dim, a, b);
  const double D = dot(dim, p, a, b);
  if (D > L || L <= tol.pointTol * tol.pointTol) return sqDist(dim, p, b);
  if (D < 0.0) {
    t = 0.0;
    return sqDist(dim, p, a);
  }
  t = D / L;
  return sqDist(dim, p, a) - D * D / L;
}

double getClosestPointsBetweenLinSegs(int, double*, double*, double*, double*, double*, double*,
                                      double) {
  return -1.0;
}

// ---- NURBS operations -------------------------------------------------------------

namespace {

// The knot span walk's domain: the last knot index, and the first for the
// closest-point search.
int lastDomainIndex(const ZyGeKnotVector& k, int degree, bool periodic) {
  return periodic ? k.length() - 1 : k.length() - 1 - degree;
}

// The curve's stored interval as [lo, hi]; unbounded sides stay infinite.
void trimOf(const ZyGeImpNurbCurve3d& c, double& lo, double& hi) {
  ZyGeImpInterval range;
  c.getInterval(range, false, false);
  lo = range.isBoundedBelow() ? range.lowerBound() : -HUGE_VAL;
  hi = range.isBoundedAbove() ? range.upperBound() : HUGE_VAL;
}

}  // namespace

// ---- Closest point ------------------------------------------------------------------

namespace {

// Sampling of a span: chords within hull size / 91 of the curve (the
// fraction the parameter step of the span walk uses), tested at the
// midpoint and at two off-centre points; at most 2^kSpanSampleDepth chords
// per quarter of the span.
constexpr double kSampleFraction = 91.0;
constexpr int kSpanSampleDepth = 12;
constexpr double kProbeRatio = 0.6897362819287;
// Equal-step sampling beyond this many chords per span falls back to the
// adaptive one (a span far more curved than its length suggests).
constexpr double kMaxUniformChords = 4096.0;
// Newton on the distance's derivative, safeguarded by bisection: each step
// at least halves the bracket, so 64 steps reach the resolution of a double.
constexpr int kMaxLocalSteps = 64;
// Unguarded Newton steps tried first; a start this close to a simple
// minimum converges in four or five.
constexpr int kNewtonSteps = 12;

// One knot span of the walk: its (trimmed) parameter range, the axis box of
// the control points that govern it (the curve lies in their convex hull,
// since the weights are positive), its chord tolerance and, once sampled,
// where its samples lie in the index's arrays.
//
// The index makes the entries of a block of spans when a query first
// reaches the block: without any fill (the constructor does nothing),
// then initEntry and the box set every field read before sampling; the
// tube is left to mayComeNearer.
struct SpanEntry {
  SpanEntry() noexcept {}  // NOLINT: deliberately leaves the fields unset

  double a;
  double b;
  double lo[3];
  double hi[3];
  double eps;  // set when sampled
  int first;   // -1 until sampled
  int count;
  bool single;  // one knot span (no knots within it closer than the grouping)
  // The tube of this radius about the segment s0-s1 holds the span's curve:
  // the one of its Bezier points where it has them, else the one about its
  // first and last control points, which holds every control point. Made
  // when a query first needs it (radius < 0 until then; s0, s1 unset).
  double s0[3];
  double s1[3];
  double radius;
  int pointFirst;  // the governing control points (indices wrap when periodic)
  int pointLast;
};

// A run of up to kBlockSpans consecutive spans of the walk: the axis box of
// the control points that govern any of them (it holds every span's box,
// so a query that its box keeps away skips the whole run without looking
// at the spans) and, once a query first reaches into it, its span entries.
constexpr int kBlockSpans = 8;

// Made without any fill, as its entries: buildSpans sets the fields.
struct SpanBlock {
  SpanBlock() noexcept {}  // NOLINT: deliberately leaves the fields unset

  double lo[3];
  double hi[3];
  int knotFirst;  // the walk's knot indices knotFirst .. knotEnd
  int knotEnd;
  int slot;   // the walk's index of its first span: kBlockSpans x its own
  int count;  // -1 until the entries are made
  SpanEntry entries[kBlockSpans];
};

// The closest-point index of a NURBS curve: the boxes of runs of spans
// and, made when a query first reaches a run, the boxes of its spans and,
// sampled when a query first needs it, a span's sample polyline, so that a
// query reaches a span's samples in O(1), skips whole runs and spans by
// their boxes, and a first query pays only for the runs it reaches.
//
// It is kept under the curve's bound-block cache link, so that it lives as
// long as the curve's definition: a change of the curve deletes it, a
// transformation empties it (rebuilt at the next query). Its range is left
// unset (NaN bounds) so that no lookup of a range's bound block takes it.
class SpanIndex final : public ZyGeIntervalBoundBlock {
 public:
  SpanIndex()
      : ZyGeIntervalBoundBlock(ZyGeImpBoundBlock3d(),
                               ZyGeImpInterval(std::nan(""), std::nan(""), 0.0)) {}

  void eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& /*matrix*/) override {
    if (link.name() == kLinkIntervalBoundBlock) clear();
  }

  void clear() {
    built = false;
    blocks.clear();
    samples.setLogicalLength(0);
  }

  bool built = false;
  double trimLo = 0.0;
  double trimHi = 0.0;
  double spanTol = 0.0;           // the point tolerance the spans were grouped with
  bool distinctKnots = false;     // every span of the walk is one knot span
  std::vector<SpanBlock> blocks;  // with their entries: one allocation
  // Samples, four doubles each: the parameter, then the point. A library
  // array, not std::vector<double>: no instantiation of a std template
  // leaks out of the library's exports.
  ZyArray<double> samples;
};

// The control point i as a position (periodic indices wrap).
ZyGePoint3d positionAt(const ZyGeImpNurbCurve3d& c, int i) {
  const int n = c.numControlPoints();
  if (n <= 0) return ZyGePoint3d::kOrigin;
  i %= n;
  if (i < 0) i += n;
  const ZyGePoint3d q = c.controlPoints()[i];
  if (!c.isRational()) return q;
  const double w = c.weightAt(i);
  return ZyGePoint3d(q.x / w, q.y / w, q.z / w);
}

// Squared distance from p to the segment a-b; t = position on it.
double segmentDistance2(const double* p, const double* a, const double* b, double& t) {
  const double L = sqDist(3, a, b);
  const double D = dot(3, p, a, b);
  if (!(L > 0.0) || D <= 0.0) {
    t = 0.0;
    return sqDist(3, p, a);
  }
  if (D >= L) {
    t = 1.0;
    return sqDist(3, p, b);
  }
  t = D / L;
  return std::max(sqDist(3, p, a) - D * D / L, 0.0);
}

// Squared distance from p to the box lo-hi (0 inside).
double boxDistance2(const double* lo, const double* hi, const double* p) {
  double box2 = 0.0;
  for (int c = 0; c < 3; ++c) {
    const double d = std::max({lo[c] - p[c], 0.0, p[c] - hi[c]});
    box2 += d * d;
  }
  return box2;
}

double boxDistance2(const SpanEntry& e, const double* p) { return boxDistance2(e.lo, e.hi, p); }

double boxDistance2(const SpanBlock& b, const double* p) { return boxDistance2(b.lo, b.hi, p); }

// The radius of the tube about b0-bp holding the Bezier points b (p + 1 of
// them, big their largest coordinate), widened for the rounding of their
// steps; stored with its axis into e. False when a point is not finite.
bool storeBezierTube(const double (*b)[3], int p, double big, SpanEntry& e) {
  if (!std::isfinite(big)) return false;
  double r2 = 0.0;
  for (int k = 1; k < p; ++k) {
    double t = 0.0;
    r2 = std::max(r2, segmentDistance2(b[k], b[0], b[p], t));
  }
  for (int d = 0; d < 3; ++d) {
    e.s0[d] = b[0][d];
    e.s1[d] = b[p][d];
  }
  e.radius = std::sqrt(r2) + 64.0 * std::numeric_limits<double>::epsilon() * big;
  return true;
}

// The cubic case of makeBezierTube written out, in registers: w is the
// span's knot window (w[3], w[4] bound it), net its four control points.
// The blossom is symmetric: b0 = f(a, a, a) and b1 = f(a, a, b) share their
// first two steps, b2 = f(b, b, a) and b3 = f(b, b, b) theirs: 14 steps
// instead of 24, each weight and its complement computed once for the
// three coordinates.
bool cubicBezierTube(const double* w, const ZyGePoint3d* net, SpanEntry& e) {
  // 1 / (w[m + 4 - r] - w[m]) for step r at point m.
  const double d11 = w[4] - w[1], d12 = w[5] - w[2], d13 = w[6] - w[3];
  const double d22 = w[4] - w[2], d23 = w[5] - w[3], d33 = w[4] - w[3];
  if (!(d11 > 0.0) || !(d12 > 0.0) || !(d13 > 0.0) || !(d22 > 0.0) || !(d23 > 0.0) ||
      !(d33 > 0.0)) {
    return false;
  }
  const double i11 = 1.0 / d11, i12 = 1.0 / d12, i13 = 1.0 / d13;
  const double i22 = 1.0 / d22, i23 = 1.0 / d23, i33 = 1.0 / d33;
  const double a = e.a, b = e.b;
  // The weights (x - w[m]) / (w[m + 4 - r] - w[m]) at x = a and x = b.
  const double a11 = (a - w[1]) * i11, a12 = (a - w[2]) * i12, a13 = (a - w[3]) * i13;
  const double b11 = (b - w[1]) * i11, b12 = (b - w[2]) * i12, b13 = (b - w[3]) * i13;
  const double a22 = (a - w[2]) * i22, a23 = (a - w[3]) * i23;
  const double b22 = (b - w[2]) * i22, b23 = (b - w[3]) * i23;
  const double a33 = (a - w[3]) * i33, b33 = (b - w[3]) * i33;
  const double ca11 = 1.0 - a11, ca12 = 1.0 - a12, ca13 = 1.0 - a13;
  const double cb11 = 1.0 - b11, cb12 = 1.0 - b12, cb13 = 1.0 - b13;
  const double ca22 = 1.0 - a22, ca23 = 1.0 - a23, cb22 = 1.0 - b22, cb23 = 1.0 - b23;
  const double ca33 = 1.0 - a33, cb33 = 1.0 - b33;
  double bz[4][3];
  double big = 0.0;
  for (int d = 0; d < 3; ++d) {
    const double p0 = net[0][d], p1 = net[1][d], p2 = net[2][d], p3 = net[3][d];
    const double qa1 = ca11 * p0 + a11 * p1, qa2 = ca12 * p1 + a12 * p2, qa3 = ca13 * p2 + a13 * p3;
    const double qb1 = cb11 * p0 + b11 * p1, qb2 = cb12 * p1 + b12 * p2, qb3 = cb13 * p2 + b13 * p3;
    const double qaa2 = ca22 * qa1 + a22 * qa2, qaa3 = ca23 * qa2 + a23 * qa3;
    const double qbb2 = cb22 * qb1 + b22 * qb2, qbb3 = cb23 * qb2 + b23 * qb3;
    bz[0][d] = ca33 * qaa2 + a33 * qaa3;
    bz[1][d] = cb33 * qaa2 + b33 * qaa3;
    bz[2][d] = ca33 * qbb2 + a33 * qbb3;
    bz[3][d] = cb33 * qbb2 + b33 * qbb3;
  }
  for (int k = 0; k < 4; ++k) {
    for (int d = 0; d < 3; ++d) big = std::max(big, std::fabs(bz[k][d]));
  }
  return storeBezierTube(bz, 3, big, e);
}

// The tube of one polynomial knot span from its Bezier points over [e.a,
// e.b] (the blossoms f(a, .., a, b, .., b) of the span's polynomial, by de
// Boor steps on its control points): b0 and bp are the ends, the others lie
// in the hull of the governing control points and hug the curve far more
// closely, so the tube is much thinner than the control points' own. The
// curve, a convex combination of its Bezier points, stays inside it. The
// radius is widened by a few ulps of the largest coordinate for the rounding
// of the steps: the bound may be loose, never short. False where the span
// is not one polynomial piece of a plain curve of degree 1 to 5.
bool makeBezierTube(const ZyGeImpNurbCurve3d& c, SpanEntry& e) {
  constexpr int kMaxDegree = 5;
  const int p = c.degree();
  const int i = e.pointLast;  // the span's knot index
  const ZyGeKnotVector& u = c.knots();
  if (!e.single || c.isRational() || c.isPeriodic() || p < 1 || p > kMaxDegree ||
      e.pointFirst != i - p || i - p < 0 || i >= c.numControlPoints() || i + p >= u.length()) {
    return false;
  }
  const ZyGePoint3d* cp = c.controlPoints().asArrayPtr();
  if (p == 3) return cubicBezierTube(&const_cast<ZyGeKnotVector&>(u)[i - 3], cp + (i - 3), e);
  // 1 / (u[j + p + 1 - r] - u[j]) for step r at point j = i - p + m: each
  // of the p + 1 blossoms uses the same ones. Positive on a proper span.
  double inv[kMaxDegree + 1][kMaxDegree + 1];
  for (int r = 1; r <= p; ++r) {
    for (int m = r; m <= p; ++m) {
      const int j = i - p + m;
      const double d = u[j + p + 1 - r] - u[j];
      if (!(d > 0.0)) return false;
      inv[r][m] = 1.0 / d;
    }
  }
  double b[kMaxDegree + 1][3];
  double big = 0.0;
  // One de Boor step of level r at x on the points m = r .. p of `from`.
  const auto step = [&](const double(*from)[3], double(*to)[3], int r, double x) {
    for (int m = p; m >= r; --m) {
      const double alpha = (x - u[i - p + m]) * inv[r][m];
      const double beta = 1.0 - alpha;
      to[m][0] = beta * from[m - 1][0] + alpha * from[m][0];
      to[m][1] = beta * from[m - 1][1] + alpha * from[m][1];
      to[m][2] = beta * from[m - 1][2] + alpha * from[m][2];
    }
  };
  double net[kMaxDegree + 1][3];
  for (int m = 0; m <= p; ++m) {
    net[m][0] = cp[i - p + m].x;
    net[m][1] = cp[i - p + m].y;
    net[m][2] = cp[i - p + m].z;
  }
  const auto keep = [&](int k, const double* point) {
    for (int d = 0; d < 3; ++d) {
      b[k][d] = point[d];
      big = std::max(big, std::fabs(point[d]));
    }
  };
  for (int k = 0; k <= p; ++k) {
    // p - k arguments a, then k arguments b; each step in place (it runs
    // down the points, reading only ones it has not yet replaced).
    double q[kMaxDegree + 1][3];
    for (int m = 0; m <= p; ++m) {
      for (int d = 0; d < 3; ++d) q[m][d] = net[m][d];
    }
    for (int r = 1; r <= p; ++r) step(q, q, r, r <= p - k ? e.a : e.b);
    keep(k, q[p]);
  }
  return storeBezierTube(b, p, big, e);
}

void makeTube(const ZyGeImpNurbCurve3d& c, SpanEntry& e) {
  const ZyGePoint3d a = positionAt(c, e.pointFirst);
  const ZyGePoint3d b = positionAt(c, e.pointLast);
  for (int d = 0; d < 3; ++d) {
    e.s0[d] = a[d];
    e.s1[d] = b[d];
  }
  double r2 = 0.0;
  for (int m = e.pointFirst + 1; m < e.pointLast; ++m) {
    const ZyGePoint3d q = positionAt(c, m);
    const double xyz[3] = {q.x, q.y, q.z};
    double t = 0.0;
    r2 = std::max(r2, segmentDistance2(xyz, e.s0, e.s1, t));
  }
  e.radius = std::sqrt(r2);
}

// Whether the span's curve may come nearer to p than d: its box and its
// tube both bound it from below.
bool mayComeNearer(const ZyGeImpNurbCurve3d& c, SpanEntry& e, const double* p, double d) {
  if (!(boxDistance2(e, p) < d * d)) return false;
  // The thin tube of the Bezier points where the span has them, else that
  // of its control points; made once a query's box test lets it through.
  if (e.radius < 0.0 && !makeBezierTube(c, e)) makeTube(c, e);
  double t = 0.0;
  const double reach = d + e.radius;
  return segmentDistance2(p, e.s0, e.s1, t) < reach * reach;
}

// The box of the plain control points m0 .. m1 (inside the array) into lo,
// hi: in scalar locals, which stay in registers (kept in arrays as it grew,
// every step would wait for the store of the last one). kNewFirst takes the
// minima and maxima with the new value first, which keeps the accumulator
// in place (cheaper); it differs from the other form only in the sign of a
// zero and where a NaN comes in. Returns the sum of all coordinates under
// kNewFirst (a NaN when one of them is), else 0.
template <bool kNewFirst>
double plainBox(const ZyGePoint3d* cp, int m0, int m1, double* lo, double* hi) {
  const auto lower = [](double acc, double v) {
    return kNewFirst ? std::min(v, acc) : std::min(acc, v);
  };
  const auto upper = [](double acc, double v) {
    return kNewFirst ? std::max(v, acc) : std::max(acc, v);
  };
  double lx = cp[m0].x, ly = cp[m0].y, lz = cp[m0].z;
  double hx = lx, hy = ly, hz = lz;
  double sum = 0.0;
  for (int m = m0; m <= m1; ++m) {
    const double x = cp[m].x, y = cp[m].y, z = cp[m].z;
    lx = lower(lx, x);
    hx = upper(hx, x);
    ly = lower(ly, y);
    hy = upper(hy, y);
    lz = lower(lz, z);
    hz = upper(hz, z);
    if constexpr (kNewFirst) sum += (x + y) + z;
  }
  lo[0] = lx;
  lo[1] = ly;
  lo[2] = lz;
  hi[0] = hx;
  hi[1] = hy;
  hi[2] = hz;
  return sum;
}

// The box of the control points m0 .. m1 (positions; indices wrap when
// periodic) into lo, hi.
void pointBox(const ZyGeImpNurbCurve3d& c, int m0, int m1, double* lo, double* hi) {
  if (!c.isRational() && m0 >= 0 && m1 < c.numControlPoints()) {
    plainBox<false>(c.controlPoints().asArrayPtr(), m0, m1, lo, hi);
    return;
  }
  const ZyGePoint3d start = positionAt(c, m0);
  for (int d = 0; d < 3; ++d) lo[d] = hi[d] = start[d];
  for (int m = m0 + 1; m <= m1; ++m) {
    const ZyGePoint3d q = positionAt(c, m);
    for (int d = 0; d < 3; ++d) {
      lo[d] = std::min(lo[d], q[d]);
      hi[d] = std::max(hi[d], q[d]);
    }
  }
}

// A box holding the control points m0 .. m1 for a block: pointBox's box
// (plain points in the cheaper form) where every coordinate is a number,
// else the whole space.
void blockBox(const ZyGeImpNurbCurve3d& c, int m0, int m1, double* lo, double* hi) {
  bool finite = true;
  if (!c.isRational() && m0 >= 0 && m1 < c.numControlPoints()) {
    const double sum = plainBox<true>(c.controlPoints().asArrayPtr(), m0, m1, lo, hi);
    finite = sum == sum;
  } else {
    pointBox(c, m0, m1, lo, hi);
    for (int d = 0; d < 3; ++d) finite = finite && lo[d] == lo[d] && hi[d] == hi[d];
  }
  if (!finite) {
    for (int d = 0; d < 3; ++d) {
      lo[d] = -HUGE_VAL;
      hi[d] = HUGE_VAL;
    }
  }
}

// The walk's runs of spans with their boxes; no span entry is made and
// nothing is evaluated. A run's box is that of the control points of all
// its spans, so it holds each of their boxes (the same points' minima and
// maxima, and rounding is monotone: a run kept away keeps each of its
// spans away). A box that is not a number in some coordinate (a NaN
// control point) is made the whole space, so that it never keeps a span
// away that its own box would not.
[[gnu::noinline]] void buildSpans(const ZyGeImpNurbCurve3d& c, SpanIndex& idx, int first, int last,
                                  double s) {
  const ZyGeKnotVector& k = c.knots();
  const int p = c.degree();
  idx.clear();
  // Room for the samples of the two or three spans a first query usually
  // visits (about eight samples each), so that they do not grow from the
  // array's default; a small block, quick to allocate and to free.
  constexpr int kFirstSamples = 24;
  if (idx.samples.physicalLength() < 4 * kFirstSamples) {
    idx.samples.setPhysicalLength(4 * kFirstSamples);
  }
  // At most one span per knot index: room for every block at once, each
  // made in place without a fill.
  idx.blocks.reserve(static_cast<size_t>(std::max(last - first, 0) / kBlockSpans + 1));
  // Knots all more than a quarter of the tolerance apart (the usual case)
  // make every knot span a span of the walk: nextSpanEnd(i) is i + 1.
  const double* kn = &const_cast<ZyGeKnotVector&>(k)[0];
  const double quarter = 0.25 * s;
  bool distinct = first < last;
  for (int i = first; i < last; ++i) distinct &= kn[i + 1] - kn[i] > quarter;
  idx.distinctKnots = distinct;
  int groups = 0;
  SpanBlock* b = nullptr;
  if (distinct) {
    for (int g = 0; g < last - first; g += kBlockSpans) {
      b = &idx.blocks.emplace_back();
      b->knotFirst = first + g;
      b->knotEnd = first + std::min(g + kBlockSpans, last - first);
      b->slot = g;
      b->count = -1;
    }
  }
  for (int i = first; i < last && !distinct;) {
    const int j = nextSpanEnd(k, i, last, s);
    if (j < 0) break;
    if (groups % kBlockSpans == 0) {
      b = &idx.blocks.emplace_back();
      b->knotFirst = i;
      b->slot = groups;
      b->count = -1;
    }
    b->knotEnd = j;
    ++groups;
    i = j;
  }
  for (SpanBlock& b : idx.blocks) {
    // Knots i .. j - 1 of a span count as one: it is governed by the
    // control points i - p .. j - 1.
    blockBox(c, b.knotFirst - p, b.knotEnd - 1, b.lo, b.hi);
  }
  idx.built = true;
}

// Every field of a new entry that is read before sampling but its box; the
// tube is left unset (radius < 0).
void initEntry(SpanEntry& e, double a, double b, bool single, int pointFirst, int pointLast) {
  e.a = a;
  e.b = b;
  e.eps = 0.0;
  e.first = -1;
  e.count = 0;
  e.single = single;
  e.radius = -1.0;
  e.pointFirst = pointFirst;
  e.pointLast = pointLast;
}

// The entries of the block's spans with their boxes, walking its knots as
// buildSpans did; spans that the trim leaves shorter than a quarter of the
// point tolerance get none. Kept out of line: inlined into the query, its
// box accumulators were spilled to the stack by the query's register
// pressure.
[[gnu::noinline]] void expandBlock(const ZyGeImpNurbCurve3d& c, SpanIndex& idx, SpanBlock& blk) {
  const ZyGeKnotVector& k = c.knots();
  const int p = c.degree();
  const bool rational = c.isRational();
  const int points = c.numControlPoints();
  const ZyGePoint3d* cp = c.controlPoints().asArrayPtr();
  const double s = idx.spanTol;
  int made = 0;
  if (idx.distinctKnots && !rational && p == 3 && blk.knotFirst >= 3 && blk.knotEnd <= points) {
    // The plain cubic walk of one knot span each, straight: the entries and
    // boxes as below, the pair boxes of the block's points first.
    const double* kn = &const_cast<ZyGeKnotVector&>(k)[0];
    const int m0 = blk.knotFirst - 3;
    const int pairs = blk.knotEnd - 1 - m0;  // pairs m0 .. knotEnd - 2
    double plo[kBlockSpans + 2][3];
    double phi[kBlockSpans + 2][3];
    for (int q = 0; q < pairs; ++q) {
      const ZyGePoint3d& u = cp[m0 + q];
      const ZyGePoint3d& v = cp[m0 + q + 1];
      plo[q][0] = std::min(u.x, v.x);
      phi[q][0] = std::max(u.x, v.x);
      plo[q][1] = std::min(u.y, v.y);
      phi[q][1] = std::max(u.y, v.y);
      plo[q][2] = std::min(u.z, v.z);
      phi[q][2] = std::max(u.z, v.z);
    }
    const double quarter = 0.25 * s;
    for (int i = blk.knotFirst; i < blk.knotEnd; ++i) {
      const double a = std::max(kn[i], idx.trimLo);
      const double b = std::min(kn[i + 1], idx.trimHi);
      if (!(b - a > quarter)) continue;
      SpanEntry& e = blk.entries[made++];
      initEntry(e, a, b, true, i - 3, i);
      const int q0 = i - 3 - m0, q1 = i - 1 - m0;  // the pairs (i - 3, i - 2), (i - 1, i)
      for (int d = 0; d < 3; ++d) {
        e.lo[d] = std::min(plo[q0][d], plo[q1][d]);
        e.hi[d] = std::max(phi[q0][d], phi[q1][d]);
      }
    }
    blk.count = made;
    return;
  }
  // Cubic spans one knot apart share three of their four control points:
  // the box of span i (points i - 3 .. i) is the union of the boxes of the
  // pairs (i - 3, i - 2) and (i - 1, i), and every pair box serves two
  // spans, so each span costs one pair box and one union instead of four
  // points. The ring holds the pair boxes of the last four pair indices.
  struct PairBox {
    int at = -1;
    double lo[3];
    double hi[3];
  };
  PairBox ring[4];
  const auto pairBox = [&](int m) -> const PairBox& {
    PairBox& q = ring[m & 3];
    if (q.at != m) {
      q.at = m;
      const ZyGePoint3d& u = cp[m];
      const ZyGePoint3d& v = cp[m + 1];
      q.lo[0] = std::min(u.x, v.x);
      q.hi[0] = std::max(u.x, v.x);
      q.lo[1] = std::min(u.y, v.y);
      q.hi[1] = std::max(u.y, v.y);
      q.lo[2] = std::min(u.z, v.z);
      q.hi[2] = std::max(u.z, v.z);
    }
    return q;
  };
  for (int i = blk.knotFirst; i < blk.knotEnd;) {
    const int j = idx.distinctKnots ? i + 1 : nextSpanEnd(k, i, blk.knotEnd, s);
    if (j < 0) break;
    const double a = std::max(k[i], idx.trimLo);
    const double b = std::min(k[j], idx.trimHi);
    if (b - a > 0.25 * s) {
      // Knots i .. j - 1 count as one: the spans i .. j - 1 are governed by
      // the control points i - p .. j - 1.
      SpanEntry& e = blk.entries[made++];
      initEntry(e, a, b, j == i + 1, i - p, j - 1);
      if (!rational && p == 3 && j == i + 1 && i - p >= 0 && i < points) {
        const PairBox& q0 = pairBox(i - 3);
        const PairBox& q1 = pairBox(i - 1);
        for (int d = 0; d < 3; ++d) {
          e.lo[d] = std::min(q0.lo[d], q1.lo[d]);
          e.hi[d] = std::max(q0.hi[d], q1.hi[d]);
        }
      } else {
        pointBox(c, i - p, j - 1, e.lo, e.hi);
      }
    }
    i = j;
  }
  blk.count = made;
}

bool withinChord(const ZyGeImpNurbCurve3d& c, double t, const ZyGePoint3d& chordPoint, double eps,
                 ZyGePoint3d* onCurve) {
  const ZyGePoint3d q = c.evalPoint(t);
  if (onCurve != nullptr) *onCurve = q;
  const double dx = q.x - chordPoint.x, dy = q.y - chordPoint.y, dz = q.z - chordPoint.z;
  return dx * dx + dy * dy + dz * dz < eps * eps;  // a NaN distance fails
}

void pushSample(SpanIndex& idx, double t, const ZyGePoint3d& q) {
  const int n = idx.samples.length();
  idx.samples.setLogicalLength(n + 4);
  double* slot = idx.samples.asArrayPtr() + n;
  slot[0] = t;
  slot[1] = q.x;
  slot[2] = q.y;
  slot[3] = q.z;
}

// The number of samples the index holds.
int sampleCount(const SpanIndex& idx) { return idx.samples.length() / 4; }

// Adaptive samples strictly inside (ta, tb), in order.
void refineChord(const ZyGeImpNurbCurve3d& c, SpanIndex& idx, double eps, double ta,
                 const ZyGePoint3d& pa, double tb, const ZyGePoint3d& pb, int depth) {
  if (depth >= kSpanSampleDepth) return;
  const double tm = 0.5 * (ta + tb);
  ZyGePoint3d pm;
  const bool midOk = withinChord(c, tm, pa + 0.5 * (pb - pa), eps, &pm);
  if (!std::isfinite(pm.x) || !std::isfinite(pm.y) || !std::isfinite(pm.z)) return;
  const double r = kProbeRatio;
  const bool ok =
      midOk && withinChord(c, r * ta + (1.0 - r) * tb, pa + (1.0 - r) * (pb - pa), eps, nullptr) &&
      withinChord(c, (1.0 - r) * ta + r * tb, pa + r * (pb - pa), eps, nullptr);
  if (ok) return;
  refineChord(c, idx, eps, ta, pa, tm, pm, depth + 1);
  pushSample(idx, tm, pm);
  refineChord(c, idx, eps, tm, pm, tb, pb, depth + 1);
}

// A bound of |C''| over a span from its second-derivative net (the curve's
// second derivative lies in the convex hull of that net): first net
// Q_i = p (P_{i+1} - P_i) / (u[i+p+1] - u[i+1]), second net
// R_i = (p - 1) (Q_{i+1} - Q_i) / (u[i+p+1] - u[i+2]); every denominator
// spans the span, so it is positive. knot(j) is the span's knot window
// (u[p], u[p + 1] bound it), point(i, d) coordinate d of its control point
// i.
template <class Knot, class Point>
double netBound(int p, const Knot& knot, const Point& point) {
  if (p < 2) return 0.0;
  constexpr int kMax = ZyGeEvalDataNurbCrv::kMaxOrder;
  double q[kMax][3];
  for (int i = 0; i < p; ++i) {
    const double f = p / (knot(i + p + 1) - knot(i + 1));
    for (int d = 0; d < 3; ++d) q[i][d] = f * (point(i + 1, d) - point(i, d));
  }
  double bound = 0.0;
  for (int i = 0; i + 1 < p; ++i) {
    const double f = (p - 1) / (knot(i + p + 1) - knot(i + 2));
    double r2 = 0.0;
    for (int d = 0; d < 3; ++d) {
      const double r = f * (q[i + 1][d] - q[i][d]);
      r2 += r * r;
    }
    bound = std::max(bound, std::sqrt(r2));
  }
  return std::isfinite(bound) ? bound : -1.0;
}

// The knot index of e's span when it is a single knot span of a clamped
// curve holding t, whose knots and points can be read in place (the values
// loading the span would give); else -1.
int inPlaceSpan(const ZyGeImpNurbCurve3d& c, const SpanEntry& e, double t) {
  const int p = c.degree();
  const ZyGeKnotVector& k = c.knots();
  const int i = e.pointLast;  // the knot index of a single span
  const bool inPlace = !c.isPeriodic() && e.single && i - p >= 0 && i + p < k.length() &&
                       i < c.numControlPoints() && k[i] <= t && t < k[i + 1];
  return inPlace ? i : -1;
}

// The |C''| bound of the span holding t: read in place for a span index
// i >= 0 (inPlaceSpan), else loaded into the curve's own evaluator (the
// caller holds the cache lock). Negative when the span cannot be loaded
// or the curve is rational (its projection has no such net).
double secondDerivativeBound(const ZyGeImpNurbCurve3d& c, int i, double t) {
  if (c.isRational()) return -1.0;
  const int p = c.degree();
  if (i >= 0) {
    const double* u = &const_cast<ZyGeKnotVector&>(c.knots())[i - p];
    const ZyGePoint3d* cp = c.controlPoints().asArrayPtr() + (i - p);
    return netBound(
        p, [u](int j) { return u[j]; }, [cp](int m, int d) { return cp[m][d]; });
  }
  if (!c.setCurrentData(t) || c.evalCache() == nullptr) return -1.0;
  const ZyGeEvalDataNurbCrv& loaded = *c.evalCache();
  return netBound(
      p, [&loaded](int j) { return loaded.spanKnot(j); },
      [&loaded](int m, int d) { return loaded.cell(d, 0, m); });
}

void sampleSpan(const ZyGeImpNurbCurve3d& c, SpanIndex& idx, SpanEntry& e) {
  // The chord tolerance from the size of the span's hull: geometric,
  // whatever the parametrisation.
  double diag2 = 0.0;
  for (int d = 0; d < 3; ++d) diag2 += (e.hi[d] - e.lo[d]) * (e.hi[d] - e.lo[d]);
  e.eps = std::max(std::sqrt(diag2) / kSampleFraction, idx.spanTol);
  e.first = sampleCount(idx);
  // Equal steps where |C''| has a bound M: a chord of parameter length h
  // stays within h^2 M / 8 of the curve, so ceil((b - a) sqrt(M / 8 eps))
  // chords meet the tolerance without testing any of them.
  const double mid = 0.5 * (e.a + e.b);
  const int span = inPlaceSpan(c, e, mid);
  const double m2 = e.single ? secondDerivativeBound(c, span, mid) : -1.0;
  if (m2 >= 0.0) {
    const double chords = std::ceil((e.b - e.a) * std::sqrt(m2 / (8.0 * e.eps)));
    if (chords <= kMaxUniformChords) {
      // Horner on the span's power basis as the curve's span table keeps it
      // (built here when missing): the local searches on this span evaluate
      // the same coefficients, so the span is converted once per curve, and
      // one conversion costs about four de Boor points. Where the curve
      // keeps no table, de Boor on the span loaded.
      const int n = std::max(static_cast<int>(chords), 1);
      double origin = 0.0;
      const double* coefficients =
          span >= 0 ? c.tabledSpanAt(span, origin) : c.tabledSpanAt(mid, origin);
      const ZyGeEvalDataNurbCrv* loaded = nullptr;
      if (coefficients == nullptr && c.setCurrentData(mid)) loaded = c.evalCache();
      if (coefficients != nullptr || loaded != nullptr) {
        const int order = c.order();
        const int start = idx.samples.length();
        idx.samples.setLogicalLength(start + 4 * (n + 1));
        double* slot = idx.samples.asArrayPtr() + start;
        for (int q = 0; q <= n; ++q, slot += 4) {
          const double t = q == n ? e.b : e.a + (e.b - e.a) * q / n;
          slot[0] = t;
          if (coefficients != nullptr && order == 4) {
            // The evaluator's Horner steps for the point alone, inline: the
            // same operations in the same order, so the same samples (the
            // cubic written out).
            const double u = t - origin;
            for (int d = 0; d < 3; ++d) {
              const double* ad = coefficients + d * 4;
              slot[1 + d] = ((ad[3] * u + ad[2]) * u + ad[1]) * u + ad[0];
            }
          } else if (coefficients != nullptr) {
            const double u = t - origin;
            for (int d = 0; d < 3; ++d) {
              const double* ad = coefficients + d * order;
              double v = ad[order - 1];
              for (int j = order - 2; j >= 0; --j) v = v * u + ad[j];
              slot[1 + d] = v;
            }
          } else {
            loaded->evalPntDerivByDeBoor(t, 0, slot + 1, nullptr, nullptr);
          }
        }
        e.count = sampleCount(idx) - e.first;
        return;
      }
    }
  }
  // Four seeds chords first: a span that happens to pass through its own
  // chord's probe points is still seen.
  constexpr int kSeeds = 4;
  double ta = e.a;
  ZyGePoint3d pa = c.evalPoint(ta);
  pushSample(idx, ta, pa);
  for (int q = 1; q <= kSeeds; ++q) {
    const double tb = q == kSeeds ? e.b : e.a + (e.b - e.a) * q / kSeeds;
    const ZyGePoint3d pb = c.evalPoint(tb);
    refineChord(c, idx, e.eps, ta, pa, tb, pb, 0);
    pushSample(idx, tb, pb);
    ta = tb;
    pa = pb;
  }
  e.count = sampleCount(idx) - e.first;
}

// f = |C(t) - P|^2 and its derivatives g = f' / 2, h = f'' / 2.
struct DistanceSample {
  double t;
  double f;
  double g;
  double h;
};

class LocalSearch {
 public:
  LocalSearch(const ZyGeImpNurbCurve3d& c, const ZyGePoint3d& p) : m_curve(c), m_p(p) {}

  DistanceSample at(double t) {
    ZyGeVector3d d[2];
    const ZyGePoint3d q = m_curve.evalPntDerivInPowerBasis(t, 2, d, nullptr);
    const ZyGeVector3d r = q - m_p;
    DistanceSample s{t, r.dotProduct(r), d[0].dotProduct(r),
                     d[1].dotProduct(r) + d[0].dotProduct(d[0])};
    note(s);
    return s;
  }

  // A minimum of f in [lo, hi] from the start t0: every place where f' turns
  // from negative to positive between the evaluated points is solved, and
  // ends where f rises into the window count as well. The best point seen
  // is kept, so the answer is never worse than any evaluated point.
  void run(double lo, double hi, double t0) {
    t0 = std::min(std::max(t0, lo), hi);
    if (newtonFrom(lo, hi, t0)) return;
    const DistanceSample a = at(lo);
    const DistanceSample m = at(t0);
    const DistanceSample b = at(hi);
    if (a.g < 0.0 && m.g > 0.0) solve(a, m);
    if (m.g < 0.0 && b.g > 0.0) solve(m, b);
  }

  // Plain Newton from t0 while f is convex and the steps stay in the
  // window (the usual case: a few evaluations). A step out of the window
  // looks at that end: where f rises into the window the end is the
  // window's minimum, else the sign change between it and the last point
  // is solved. False when neither settles it.
  bool newtonFrom(double lo, double hi, double t0) {
    DistanceSample cur = at(t0);
    for (int step = 0; step < kNewtonSteps; ++step) {
      if (!(cur.h > 0.0)) return false;
      const double tn = cur.t - cur.g / cur.h;
      if (!(tn >= lo)) {
        const DistanceSample e = at(lo);
        if (e.g >= 0.0) return true;
        if (cur.g > 0.0) {
          solve(e, cur);
          return true;
        }
        return false;
      }
      if (!(tn <= hi)) {
        const DistanceSample e = at(hi);
        if (e.g <= 0.0) return true;
        if (cur.g < 0.0) {
          solve(cur, e);
          return true;
        }
        return false;
      }
      const double moved = std::fabs(tn - cur.t);
      cur = at(tn);
      if (moved <= 4.0 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(tn), 1.0)) {
        return cur.h > 0.0;
      }
    }
    return false;
  }

  double bestT() const { return m_best.t; }
  double bestF() const { return m_best.f; }
  bool any() const { return m_any; }

 private:
  void note(const DistanceSample& s) {
    if (!m_any || s.f < m_best.f) {
      m_best = s;
      m_any = true;
    }
  }

  // g(A.t) < 0 < g(B.t): Newton where it stays inside the bracket and f is
  // convex there, bisection otherwise; the bracket keeps the sign change,
  // so the limit is a minimum of f.
  void solve(DistanceSample A, DistanceSample B) {
    DistanceSample cur = A.f <= B.f ? A : B;
    for (int step = 0; step < kMaxLocalSteps; ++step) {
      double tn = 0.5 * (A.t + B.t);
      if (cur.h > 0.0) {
        const double newton = cur.t - cur.g / cur.h;
        if (newton > A.t && newton < B.t) tn = newton;
      }
      if (!(tn > A.t && tn < B.t)) break;  // the bracket is down to adjacent doubles
      const DistanceSample s = at(tn);
      const double moved = std::fabs(tn - cur.t);
      cur = s;
      if (s.g < 0.0) {
        A = s;
      } else if (s.g > 0.0) {
        B = s;
      } else {
        break;
      }
      if (moved <= 4.0 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(tn), 1.0)) {
        break;
      }
    }
  }

  const ZyGeImpNurbCurve3d& m_curve;
  ZyGePoint3d m_p;
  DistanceSample m_best{0.0, 0.0, 0.0, 0.0};
  bool m_any = false;
};

// The point at the start t of the search by de Boor on the span loaded
// into the curve's evaluator (the caller holds the cache lock): exact at a
// clamped end, and no span table entry is built for a span the query may
// never search.
ZyGePoint3d searchStartPoint(const ZyGeImpNurbCurve3d& c, double t) {
  const double t1 = c.bringParamToBounds(t);
  if (!c.setCurrentData(c.intervalParam(t1)) || c.evalCache() == nullptr) return c.evalPoint(t);
  double xyz[3];
  c.evalCache()->evalPntDerivByDeBoor(t1, 0, xyz, nullptr, nullptr);
  return ZyGePoint3d(xyz[0], xyz[1], xyz[2]);
}

SpanIndex* findIndex(const ZyGeImpNurbCurve3d& c) {
  for (ZyGeLink* link = c.firstLink(kLinkIntervalBoundBlock); link != nullptr;
       link = c.nextLink(link, kLinkIntervalBoundBlock)) {
    if (link->owner != &c || link->member == nullptr) continue;
    if (auto* idx = dynamic_cast<SpanIndex*>(link->member)) return idx;
  }
  return nullptr;
}

// The curve's index for the trim interval and the point tolerance s,
// (re)built when either differs; kept on the curve's link, or, when it
// cannot be linked, held by unlinked for one query. Null without memory.
// The caller holds the curve's cache lock.
SpanIndex* indexFor(const ZyGeImpNurbCurve3d& c, int first, int last, double s, double trimLo,
                    double trimHi, std::unique_ptr<SpanIndex>& unlinked) {
  SpanIndex* idx = findIndex(c);
  if (idx == nullptr) {
    auto* made = new (std::nothrow) SpanIndex();
    if (made != nullptr) {
      if (c.createLink(*made, kLinkIntervalBoundBlock)) {
        // The link keeps it: it lives until the curve changes or dies (it
        // is the curve's only index, none was found above).
        if (!made->deleteIfNotUsed()) idx = made;
      } else {
        delete made;
      }
    }
    if (idx == nullptr) {
      unlinked.reset(new (std::nothrow) SpanIndex());
      idx = unlinked.get();
      if (idx == nullptr) return nullptr;
    }
  }
  if (!idx->built || !(idx->trimLo == trimLo) || !(idx->trimHi == trimHi) || !(idx->spanTol == s)) {
    idx->trimLo = trimLo;
    idx->trimHi = trimHi;
    idx->spanTol = s;
    buildSpans(c, *idx, first, last, s);
  }
  return idx;
}

}  // namespace

void ZyGeImpNurbCurve3d::getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                                           const ZyGeTol& tol) const {
  // Everything below reads or changes the curve's caches (the evaluator,
  // its span table, the span index, the cursor's link): under the curve's
  // cache lock from the start, so that a first query in one thread cannot
  // drop the evaluator that another thread's query is using.
  const std::lock_guard<std::recursive_mutex> lock(cacheMutex());
  if (!m_evalMode) {
    dropCache();
    m_evalMode = true;
  }
  cursor.setCurve(*this, true);
  // A point that is not finite has no nearest point: the answer is the
  // non-finite parameter (whose point is not finite either).
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
    cursor.setParameter(std::numeric_limits<double>::quiet_NaN());
    return;
  }
  const ZyGeKnotVector& k = knots();
  const bool periodic = isPeriodic();
  const int first = periodic ? 0 : m_degree;
  const int last = lastDomainIndex(k, m_degree, periodic);
  if (!isEvaluable() || first < 0 || first >= k.length() || last < first) {
    // Nothing to search: the start of the interval.
    ZyGeImpInterval range;
    getInterval(range, false, false);
    cursor.setParameter(range.isBoundedBelow() ? range.lowerBound() : 0.0);
    return;
  }
  const double s = tol.pointTol;
  // A trimmed curve is searched inside its interval only.
  double trimLo = 0.0;
  double trimHi = 0.0;
  trimOf(*this, trimLo, trimHi);

  std::unique_ptr<SpanIndex> unlinked;
  SpanIndex* idx = indexFor(*this, first, last, s, trimLo, trimHi, unlinked);
  if (idx == nullptr) {
    cursor.setParameter(std::min(std::max(k[first], trimLo), trimHi));
    return;
  }

  double bestParam = std::min(std::max(k[first], trimLo), trimHi);
  double best = (point - searchStartPoint(*this, bestParam)).length();
  const double p[3] = {point.x, point.y, point.z};
  const auto consider = [&](double t, double f) {
    const double d = std::sqrt(std::max(f, 0.0));
    // Ties go to the earlier parameter: the start point, then the spans in
    // order, whatever order they were searched in.
    if (d < best || (d == best && t < bestParam)) {
      best = d;
      bestParam = t;
    }
  };
  // Every local minimum of the polyline distance that may hide a closer
  // curve point (the curve stays within the chord tolerance of its
  // polyline) is refined by a local search in its neighbourhood.
  const auto searchSpan = [&](SpanEntry& e) {
    if (e.first < 0) sampleSpan(*this, *idx, e);
    const int m = e.count;
    if (m < 2) return;
    // Sample q: parameter at smp[4 q], point from smp[4 q + 1].
    const double* smp = idx->samples.asArrayPtr() + 4 * static_cast<size_t>(e.first);
    const auto pt = [smp](int q) { return smp + 4 * q + 1; };
    const auto u = [smp](int q) { return smp[4 * q]; };
    const double margin = 2.0 * e.eps + 4.0 * s;
    double tPrev = 0.0, tCur = 0.0, tNext = 0.0;
    double dPrev = HUGE_VAL;
    double dCur = segmentDistance2(p, pt(0), pt(1), tCur);
    for (int seg = 0; seg + 1 < m; ++seg) {
      const bool hasNext = seg + 2 < m;
      const double dNext =
          hasNext ? segmentDistance2(p, pt(seg + 1), pt(seg + 2), tNext) : HUGE_VAL;
      const bool localMin = dCur <= dPrev && dCur < dNext;
      if (localMin && std::sqrt(dCur) < best + margin) {
        // The window: the segment and one on each side, widened while the
        // minimum sits on a window end that is not the span's.
        int wlo = std::max(seg - 1, 0);
        int whi = std::min(seg + 2, m - 1);
        double t0 = u(seg) + tCur * (u(seg + 1) - u(seg));
        for (int widen = 0; widen < m; ++widen) {
          LocalSearch search(*this, point);
          search.run(u(wlo), u(whi), t0);
          if (!search.any()) break;
          consider(search.bestT(), search.bestF());
          t0 = search.bestT();
          const bool atLo = wlo > 0 && t0 <= u(wlo);
          const bool atHi = whi < m - 1 && t0 >= u(whi);
          if (!atLo && !atHi) break;
          if (atLo) wlo = std::max(wlo - 2, 0);
          if (atHi) whi = std::min(whi + 2, m - 1);
        }
      }
      tPrev = tCur;
      dPrev = dCur;
      tCur = tNext;
      dCur = dNext;
    }
    static_cast<void>(tPrev);
  };

  // The span whose box is nearest first, for a small best distance early;
  // then every span whose box may hold a closer point. A block's box holds
  // its spans' boxes, so its distance bounds theirs from below: a block
  // that cannot hold a nearer box (or an equally near one earlier in the
  // walk: the first of equally near spans is taken) is not looked into,
  // and its entries are made only when one is.
  std::vector<SpanBlock>& blocks = idx->blocks;
  const int blockCount = static_cast<int>(blocks.size());
  const auto entries = [&](SpanBlock& b) {
    if (b.count < 0) expandBlock(*this, *idx, b);
    return b.entries;
  };
  SpanEntry* nearest = nullptr;
  double nearestD2 = HUGE_VAL;
  int nearestSlot = 0;
  const auto scanBlock = [&](SpanBlock& b) {
    SpanEntry* e = entries(b);
    for (int q = 0; q < b.count; ++q) {
      const double d2 = boxDistance2(e[q], p);
      if (d2 < nearestD2 || (d2 == nearestD2 && nearest != nullptr && b.slot + q < nearestSlot)) {
        nearestD2 = d2;
        nearest = e + q;
        nearestSlot = b.slot + q;
      }
    }
  };
  int firstBlock = -1;
  double firstD2 = HUGE_VAL;
  for (int i = 0; i < blockCount; ++i) {
    const double d2 = boxDistance2(blocks[i], p);
    if (d2 < firstD2) {
      firstD2 = d2;
      firstBlock = i;
    }
  }
  if (firstBlock >= 0) {
    scanBlock(blocks[firstBlock]);
    for (int i = 0; i < blockCount; ++i) {
      if (i == firstBlock) continue;
      const double d2 = boxDistance2(blocks[i], p);
      if (d2 < nearestD2 ||
          (d2 == nearestD2 && nearest != nullptr && blocks[i].slot < nearestSlot)) {
        scanBlock(blocks[i]);
      }
    }
  }
  if (nearest != nullptr) searchSpan(*nearest);
  for (int i = 0; i < blockCount; ++i) {
    // A span whose lower bound is not below the best distance cannot hold
    // a nearer point; nor can any span of a block whose box is that far.
    if (!(boxDistance2(blocks[i], p) < best * best)) continue;
    SpanEntry* e = entries(blocks[i]);
    for (int q = 0; q < blocks[i].count; ++q) {
      if (e + q == nearest) continue;
      if (!mayComeNearer(*this, e[q], p, best)) continue;
      searchSpan(e[q]);
    }
  }
  cursor.setParameter(bestParam);
}

bool ZyGeImpNurbCurve3d::isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const {
  const int last = lastDomainIndex(knots(), m_degree, isPeriodic());
  if (last < 1 || !isEvaluable()) return false;
  // A point lies on the curve exactly when the curve's nearest point to it
  // is within tol. The nearest point comes through the per-span index of
  // the closest-point search, which looks at the spans near the point
  // only; sampling every span in turn made one query cost the whole curve
  // (quadratic in the spans of a long fitted curve). A curve passing the
  // point twice answers its nearer passage, ties the earlier one.
  ZyGeImpPointOnCurve3d cursor;
  getClosestPointTo(point, cursor, tol);
  const double t = cursor.parameter();
  if (!std::isfinite(t) || !point.isEqualTo(evalPoint(t), tol)) return false;
  param = t;
  return true;
}

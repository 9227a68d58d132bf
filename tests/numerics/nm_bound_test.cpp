#include <gtest/gtest.h>
#include <zyge.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "support/nm_data.h"

namespace {

constexpr double kPi = 3.141592653589793;
using Pt = std::vector<double>;

using zyge_test::vec;

NmVector vec(const Pt& v) { return NmVector(static_cast<int>(v.size()), v.data()); }

NmBoundBlock box(const Pt& p, const Pt& q) {
  NmBoundBlock b;
  b.set(static_cast<int>(p.size()), p.data(), q.data());
  return b;
}

NmBoundBlock para(const Pt& base, const std::vector<Pt>& edges) {
  std::vector<const double*> e;
  for (const Pt& x : edges) e.push_back(x.data());
  return NmBoundBlock(static_cast<int>(base.size()), base.data(), static_cast<int>(e.size()),
                      e.data());
}

// ---------------------------------------------------------------------------
// Independent geometry for the checks: vertices, a separating-axis test and
// a direct solve of the edge weights.

std::vector<Pt> vertices(const NmBoundBlock& b) {
  const int n = b.dim();
  std::vector<Pt> out;
  if (b.isBox()) {
    for (int mask = 0; mask < (1 << n); ++mask) {
      Pt v(n);
      for (int i = 0; i < n; ++i) v[i] = (mask >> i & 1) ? b.corner()[i] : b.base()[i];
      out.push_back(v);
    }
    return out;
  }
  const int k = b.numEdges();
  for (int mask = 0; mask < (1 << k); ++mask) {
    Pt v(n);
    for (int i = 0; i < n; ++i) v[i] = b.base()[i];
    for (int j = 0; j < k; ++j) {
      if (mask >> j & 1) {
        for (int i = 0; i < n; ++i) v[i] += b.edge(j)[i];
      }
    }
    out.push_back(v);
  }
  return out;
}

std::vector<Pt> edgeDirs(const NmBoundBlock& b) {
  const int n = b.dim();
  std::vector<Pt> out;
  if (b.isBox()) {
    for (int i = 0; i < n; ++i) {
      Pt e(n, 0.0);
      e[i] = 1;
      out.push_back(e);
    }
  } else {
    for (int j = 0; j < b.numEdges(); ++j)
      out.push_back(Pt(b.edge(j).data(), b.edge(j).data() + n));
  }
  return out;
}

Pt crossP(const Pt& a, const Pt& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dot(const Pt& a, const Pt& b) {
  double s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

// Largest separation of two convex polytopes over the candidate axes of the
// separating-axis theorem (2D: edge normals; 3D: face normals and edge
// cross products). Positive: disjoint; negative: overlapping.
double separation(const NmBoundBlock& a, const NmBoundBlock& b) {
  const int n = a.dim();
  std::vector<Pt> axes;
  const std::vector<Pt> ea = edgeDirs(a), eb = edgeDirs(b);
  std::vector<Pt> all = ea;
  all.insert(all.end(), eb.begin(), eb.end());
  if (n == 2) {
    for (const Pt& e : all) axes.push_back({-e[1], e[0]});
  } else {
    for (size_t i = 0; i < all.size(); ++i) {
      for (size_t j = i + 1; j < all.size(); ++j) axes.push_back(crossP(all[i], all[j]));
    }
  }
  const std::vector<Pt> va = vertices(a), vb = vertices(b);
  double best = -std::numeric_limits<double>::infinity();
  for (const Pt& ax : axes) {
    const double len = std::sqrt(dot(ax, ax));
    if (len < 1e-9) continue;
    double aLo = 1e300, aHi = -1e300, bLo = 1e300, bHi = -1e300;
    for (const Pt& v : va) {
      aLo = std::min(aLo, dot(v, ax));
      aHi = std::max(aHi, dot(v, ax));
    }
    for (const Pt& v : vb) {
      bLo = std::min(bLo, dot(v, ax));
      bHi = std::max(bHi, dot(v, ax));
    }
    best = std::max(best, std::max(bLo - aHi, aLo - bHi) / len);
  }
  return best;
}

// Edge weights t with base + E t = x for a full-rank square E (Gaussian
// elimination with partial pivoting, written out here independently of
// NmMatrix).
Pt weights(const NmBoundBlock& b, const Pt& x) {
  const int n = b.dim();
  std::vector<Pt> m(n, Pt(n + 1));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) m[i][j] = b.edge(j)[i];
    m[i][n] = x[i] - b.base()[i];
  }
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r) {
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    }
    std::swap(m[p], m[c]);
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = m[r][c] / m[c][c];
      for (int j = c; j <= n; ++j) m[r][j] -= f * m[c][j];
    }
  }
  Pt t(n);
  for (int i = 0; i < n; ++i) t[i] = m[i][n] / m[i][i];
  return t;
}

struct Rand {
  std::mt19937 rng;
  explicit Rand(unsigned seed) : rng(seed) {}
  double operator()(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  }
  Pt point(int n, double lo, double hi) {
    Pt p(n);
    for (double& c : p) c = (*this)(lo, hi);
    return p;
  }
};

// A random full-rank parallelepiped (edges far from degenerate).
NmBoundBlock randomPara(Rand& r, int n, double scale, const Pt& offset) {
  for (;;) {
    Pt base = r.point(n, -scale, scale);
    for (int i = 0; i < n; ++i) base[i] += offset[i];
    std::vector<Pt> edges;
    for (int j = 0; j < n; ++j) edges.push_back(r.point(n, -scale, scale));
    NmBoundBlock b = para(base, edges);
    // Reject nearly flat ones: |det| against the product of edge lengths.
    double det;
    if (n == 2) {
      det = edges[0][0] * edges[1][1] - edges[0][1] * edges[1][0];
    } else {
      det = dot(edges[0], crossP(edges[1], edges[2]));
    }
    double lens = 1;
    for (const Pt& e : edges) lens *= std::sqrt(dot(e, e));
    if (std::fabs(det) > 0.2 * lens) return b;
  }
}

NmBoundBlock randomBox(Rand& r, int n, double scale, const Pt& offset) {
  Pt p = r.point(n, -scale, scale), q = r.point(n, -scale, scale);
  for (int i = 0; i < n; ++i) {
    p[i] += offset[i];
    q[i] += offset[i];
  }
  return box(p, q);
}

// ---------------------------------------------------------------------------
// Bound blocks

TEST(NmBoundBlock, FormsAndSpans) {
  NmBoundBlock empty;
  EXPECT_EQ(empty.dim(), 0);
  EXPECT_TRUE(empty.isPoint());
  NmBoundBlock origin(3);
  EXPECT_EQ(origin.dim(), 3);
  EXPECT_TRUE(origin.isPoint());
  EXPECT_EQ(origin.span(), 0.0);

  NmBoundBlock b = box({3, 0, 1}, {1, 4, 1});  // corners sorted per coordinate
  ASSERT_TRUE(b.isBox());
  EXPECT_EQ(b.base(), vec({1, 0, 1}));
  EXPECT_EQ(b.corner(), vec({3, 4, 1}));
  EXPECT_EQ(b.span(), 4.0);
  EXPECT_EQ(b.spanSquared(), 16.0);

  NmBoundBlock p = para({0, 0, 0}, {{3, 4, 0}, {1, 0, 0}});
  ASSERT_TRUE(p.isParallelepiped());
  EXPECT_EQ(p.numEdges(), 2);
  EXPECT_EQ(p.span(), 5.0);

  const double pt[3] = {7, 8, 9};
  b.set(3, pt);  // a box becomes a point block: no corner left
  EXPECT_TRUE(b.isPoint());
  EXPECT_FALSE(b.isBox());
  EXPECT_EQ(b.corner().dim(), 0);
  EXPECT_EQ(b.base(), vec({7, 8, 9}));

  // Copies are deep.
  NmBoundBlock c(p);
  p += vec({1, 1, 1});
  EXPECT_EQ(c.base(), vec({0, 0, 0}));
  EXPECT_EQ(p.base(), vec({1, 1, 1}));
  c = p;
  EXPECT_EQ(c.edge(0), vec({3, 4, 0}));
  NmBoundBlock& alias = c;
  c = alias;  // self-assignment keeps the block
  EXPECT_EQ(c.numEdges(), 2);
  EXPECT_EQ(c.edge(1), vec({1, 0, 0}));
}

TEST(NmBoundBlock, BoxMembershipHasNoTolerance) {
  NmBoundBlock b = box({0, 0}, {1, 1});
  const double in[2] = {1, 1}, out[2] = {1 + 1e-15, 0.5};
  EXPECT_TRUE(b.contains(in, 0.1));
  EXPECT_FALSE(b.contains(out, 0.1));
}

TEST(NmBoundBlock, ParallelepipedMembership) {
  NmBoundBlock p = para({0, 0}, {{1, 0}, {0, 1}});
  EXPECT_TRUE(p.contains(vec({0.5, 0.5}), 1e-12));
  EXPECT_FALSE(p.contains(vec({1.5, 0.5}), 1e-12));
  EXPECT_TRUE(p.contains(vec({1, 1}), 1e-12));  // a corner
  // A point block contains nothing, not even its own point.
  NmBoundBlock pt(2);
  EXPECT_FALSE(pt.contains(vec({0, 0}), 1e-12));
  // A parallelogram in 3D: in its plane inside, off the plane outside.
  NmBoundBlock flat = para({0, 0, 0}, {{2, 0, 0}, {1, 1, 0}});
  EXPECT_TRUE(flat.contains(vec({1.5, 0.5, 0}), 1e-12));
  EXPECT_FALSE(flat.contains(vec({1.5, 0.5, 1e-3}), 1e-12));
  EXPECT_FALSE(flat.contains(vec({0.2, 0.5, 0}), 1e-12));  // left of the slanted edge
}

TEST(NmBoundBlock, ContainsAgreesWithADirectSolve) {
  // Random full-rank parallelepipeds in 2D and 3D, also far from the origin
  // and scaled; truth is the edge weights from an independent solve.
  Rand r(11);
  int checked = 0;
  for (int n : {2, 3}) {
    for (const auto& [scale, off] : {std::pair<double, double>{1, 0}, {1e3, 5e4}, {1e-3, -2}}) {
      const Pt offset(n, off);
      for (int trial = 0; trial < 40; ++trial) {
        NmBoundBlock b = randomPara(r, n, scale, offset);
        for (int s = 0; s < 20; ++s) {
          Pt x = r.point(n, -3 * scale, 3 * scale);
          for (int i = 0; i < n; ++i) x[i] += offset[i];
          const Pt t = weights(b, x);
          double margin = 1;
          for (double tj : t) margin = std::min({margin, std::fabs(tj), std::fabs(1 - tj)});
          if (margin < 1e-6) continue;
          bool inside = true;
          for (double tj : t) inside = inside && tj > 0 && tj < 1;
          ASSERT_EQ(b.contains(vec(x), 1e-12 * std::max(1.0, std::fabs(off))), inside)
              << "n " << n << " scale " << scale << " trial " << trial;
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 3000);
}

TEST(NmBoundBlock, TouchingBoxesAreNotDisjoint) {
  EXPECT_FALSE(box({0, 0}, {1, 1}).isDisjoint(box({1, 0}, {2, 1}), 0));
  EXPECT_TRUE(box({0, 0}, {1, 1}).isDisjoint(box({1 + 1e-12, 0}, {2, 1}), 0));
  EXPECT_FALSE(box({0, 0, 0}, {1, 1, 1}).isDisjoint(box({0.5, 0.5, 0.5}, {3, 3, 3}), 0));
}

TEST(NmBoundBlock, PointsAgainstPointsAndBlocks) {
  const double a[2] = {0, 0}, b[2] = {1e-9, 0}, c[2] = {0.5, 0.25};
  NmBoundBlock pa(2, a), pb(2, b), pc(2, c);
  EXPECT_FALSE(pa.isDisjoint(pb, 1e-8));
  EXPECT_TRUE(pa.isDisjoint(pb, 1e-10));
  NmBoundBlock sq = para({0, 0}, {{1, 0}, {0, 1}});
  EXPECT_FALSE(pc.isDisjoint(sq, 1e-12));
  EXPECT_FALSE(sq.isDisjoint(pc, 1e-12));
  EXPECT_TRUE(sq.isDisjoint(NmBoundBlock(2, std::data({2.0, 0.5})), 1e-12));
  // A box and a point go through the parallelepiped form of the box.
  EXPECT_FALSE(box({0, 0}, {1, 1}).isDisjoint(pc, 1e-12));
  EXPECT_TRUE(box({1, 1}, {2, 2}).isDisjoint(pc, 1e-12));
}

TEST(NmBoundBlock, DisjointAgreesWithTheSeparatingAxisTest) {
  // Pairs of random boxes and parallelepipeds, in 2D and 3D, near the origin
  // and translated / scaled; pairs too close to touching are skipped.
  Rand r(5);
  int disjoint = 0, overlapping = 0;
  for (int n : {2, 3}) {
    for (const auto& [scale, off] : {std::pair<double, double>{1, 0}, {1e2, 1e4}}) {
      const Pt offset(n, off);
      for (int trial = 0; trial < 300; ++trial) {
        const int kind = trial % 3;  // para-para, box-para, para-box
        NmBoundBlock a =
            kind == 1 ? randomBox(r, n, scale, offset) : randomPara(r, n, scale, offset);
        Pt shifted = offset;
        for (double& c : shifted) c += r(-1.5, 1.5) * scale;
        NmBoundBlock b =
            kind == 2 ? randomBox(r, n, scale, shifted) : randomPara(r, n, scale, shifted);
        const double sep = separation(a, b);
        if (std::fabs(sep) < 1e-6 * scale) continue;
        const double tol = 1e-12 * std::max(1.0, off);
        ASSERT_EQ(a.isDisjoint(b, tol), sep > 0) << "n " << n << " trial " << trial;
        ASSERT_EQ(b.isDisjoint(a, tol), sep > 0) << "n " << n << " trial " << trial;
        ++(sep > 0 ? disjoint : overlapping);
      }
    }
  }
  // Both answers were exercised in quantity.
  EXPECT_GT(disjoint, 200);
  EXPECT_GT(overlapping, 200);
}

TEST(NmBoundBlock, UndecidableTestsNeverClaimSeparation) {
  // NaN coordinates leave every tableau undecided: disjointness must then
  // answer "not disjoint" (the safe side for pruning) and membership "not
  // contained"; both must return.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  NmBoundBlock bad = para({nan, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  NmBoundBlock good = para({5, 5, 5}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  EXPECT_FALSE(bad.isDisjoint(good, 1e-12));
  EXPECT_FALSE(good.isDisjoint(bad, 1e-12));
  EXPECT_FALSE(box({0, 0, 0}, {1, 1, 1}).isDisjoint(bad, 1e-12));
  EXPECT_FALSE(bad.contains(vec({0, 0, 0}), 1e-12));
  EXPECT_FALSE(good.contains(vec({nan, 5.5, 5.5}), 1e-12));
  NmBoundBlock nanPoint(3, std::data({nan, 0.0, 0.0}));
  EXPECT_FALSE(nanPoint.isDisjoint(good, 1e-12));
  EXPECT_FALSE(good.isDisjoint(nanPoint, 1e-12));
}

TEST(NmBoundBlock, ExtendCases) {
  NmBoundBlock p = para({0, 0}, {{1, 0}});
  p.extend(std::data({2.0, 0.0}));  // beyond the edge: the edge doubles
  EXPECT_EQ(p.numEdges(), 1);
  EXPECT_EQ(p.base(), vec({0, 0}));
  EXPECT_EQ(p.edge(0), vec({2, 0}));

  NmBoundBlock q = para({0, 0}, {{1, 0}});
  q.extend(std::data({-1.0, 0.0}));  // behind the base: base moves, edge doubles
  EXPECT_EQ(q.base(), vec({-1, 0}));
  EXPECT_EQ(q.edge(0), vec({2, 0}));

  NmBoundBlock s = para({0, 0}, {{1, 0}});
  s.extend(std::data({0.0, 1.0}));  // off the span: a new edge
  ASSERT_EQ(s.numEdges(), 2);
  EXPECT_EQ(s.edge(1), vec({0, 1}));
  EXPECT_TRUE(s.contains(vec({0.5, 0.5}), 1e-12));

  NmBoundBlock inside = para({0, 0}, {{1, 0}, {0, 1}});
  inside.extend(std::data({0.5, 0.5}));  // already held: unchanged
  EXPECT_EQ(inside.numEdges(), 2);
  EXPECT_EQ(inside.edge(0), vec({1, 0}));

  NmBoundBlock b = box({0, 0}, {1, 1});
  b.extend(std::data({-1.0, 3.0}));
  EXPECT_EQ(b.base(), vec({-1, 0}));
  EXPECT_EQ(b.corner(), vec({1, 3}));

  // Every extension holds the point and what the block held before.
  Rand r(2);
  NmBoundBlock grow(3, std::data({0.0, 0.0, 0.0}));
  std::vector<Pt> pts;
  for (int i = 0; i < 3; ++i) {
    Pt x = r.point(3, -1, 1);
    grow.extend(x.data());
    pts.push_back(x);
  }
  for (const Pt& x : pts) EXPECT_TRUE(grow.contains(vec(x), 1e-9));
}

TEST(NmBoundBlock, Transforms) {
  // Scaling and axis permutation keep a box a box, with sorted corners.
  NmBoundBlock b = box({1, 2, 3}, {2, 4, 7});
  NmMatrix perm(3);
  perm(0, 1) = -1;  // x' = -y, y' = 2 z, z' = x
  perm(1, 2) = 2;
  perm(2, 0) = 1;
  b *= perm;
  ASSERT_TRUE(b.isBox());
  EXPECT_EQ(b.base(), vec({-4, 6, 1}));
  EXPECT_EQ(b.corner(), vec({-2, 14, 2}));

  // A rotation turns a box into the parallelepiped of its rotated edges: it
  // holds exactly the rotated points of the box.
  const double c = std::cos(0.7), s = std::sin(0.7);
  NmMatrix rot(2);
  rot(0, 0) = c;
  rot(0, 1) = -s;
  rot(1, 0) = s;
  rot(1, 1) = c;
  NmBoundBlock sq = box({0, 0}, {2, 1});
  sq *= rot;
  ASSERT_TRUE(sq.isParallelepiped());
  Rand r(9);
  for (int i = 0; i < 50; ++i) {
    const Pt p = {r(0.01, 1.99), r(0.01, 0.99)};
    EXPECT_TRUE(sq.contains(rot * vec(p), 1e-12));
    const Pt q = {r(2.05, 3), r(0, 1)};  // outside the box before rotation
    EXPECT_FALSE(sq.contains(rot * vec(q), 1e-12));
  }

  // A parallelepiped maps its base and edges; a projection lowers the
  // dimension.
  NmBoundBlock p = para({1, 1, 1}, {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
  NmMatrix proj(2, 3);
  proj(0, 0) = 1;
  proj(1, 1) = 1;
  proj(1, 2) = 1;
  p *= proj;
  EXPECT_EQ(p.dim(), 2);
  EXPECT_EQ(p.base(), vec({1, 2}));
  EXPECT_EQ(p.edge(2), vec({0, 3}));
  p += vec({-1, -2});
  EXPECT_EQ(p.base(), vec({0, 0}));
}

TEST(NmBoundBlock, TraceXRayCases) {
  NmBoundBlock b = box({0, 0}, {1, 1});
  EXPECT_TRUE(b.traceXRay(vec({-5, 0.5}), 1e-12));
  EXPECT_FALSE(b.traceXRay(vec({2, 0.5}), 1e-12));
  EXPECT_TRUE(b.traceXRay(vec({0.5, 0.5}), 1e-12));  // starting inside
  EXPECT_FALSE(b.traceXRay(vec({-5, 1.5}), 1e-12));  // passing above

  // A diamond (square rotated by 45 degrees) around (0, 0).
  NmBoundBlock d = para({0, -1}, {{1, 1}, {-1, 1}});
  EXPECT_TRUE(d.traceXRay(vec({-3, 0.5}), 1e-12));
  EXPECT_TRUE(d.traceXRay(vec({0.4, 0.5}), 1e-12));
  EXPECT_FALSE(d.traceXRay(vec({0.6, 0.5}), 1e-12));  // right of the upper-right edge
  EXPECT_FALSE(d.traceXRay(vec({-3, 1.2}), 1e-12));

  // 3D: a slab tilted in x-z; the ray along x meets it from either side of
  // its projection only when y and z fit.
  NmBoundBlock t = para({0, 0, 0}, {{1, 0, 1}, {0, 1, 0}, {0.2, 0, 0}});
  EXPECT_TRUE(t.traceXRay(vec({-4, 0.5, 0.5}), 1e-12));
  EXPECT_FALSE(t.traceXRay(vec({-4, 1.5, 0.5}), 1e-12));
  EXPECT_FALSE(t.traceXRay(vec({-4, 0.5, 1.5}), 1e-12));
  EXPECT_FALSE(t.traceXRay(vec({0.9, 0.5, 0.5}), 1e-12));

  // Random 2D parallelograms against the horizontal line through x cut
  // with the polygon.
  Rand r(4);
  int checked = 0;
  for (int trial = 0; trial < 200; ++trial) {
    NmBoundBlock p = randomPara(r, 2, 1, {0, 0});
    const std::vector<Pt> v = vertices(p);  // order 0, e0, e1, e0 + e1
    const Pt poly[4] = {v[0], v[1], v[3], v[2]};
    for (int s = 0; s < 10; ++s) {
      const Pt x = r.point(2, -2.5, 2.5);
      double lo = 1e300, hi = -1e300;
      bool nearVertex = false;
      for (int e = 0; e < 4; ++e) {
        const Pt& a = poly[e];
        const Pt& bq = poly[(e + 1) % 4];
        nearVertex = nearVertex || std::fabs(a[1] - x[1]) < 1e-7;
        if ((a[1] - x[1]) * (bq[1] - x[1]) < 0) {
          const double xc = a[0] + (x[1] - a[1]) * (bq[0] - a[0]) / (bq[1] - a[1]);
          lo = std::min(lo, xc);
          hi = std::max(hi, xc);
        }
      }
      if (nearVertex || (lo <= hi && std::fabs(hi - x[0]) < 1e-7)) continue;
      const bool meets = lo <= hi && hi > x[0];
      ASSERT_EQ(p.traceXRay(vec(x), 1e-12), meets) << trial;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1500);
}

// Curve samples: point and derivative (2n doubles) at parameters spread
// evenly over [t0, t1].
using Curve = std::function<void(double, double*, double*)>;

void sample(NmList& list, int n, const Curve& c, double t0, double t1, int count) {
  list.reset(2 * n);
  NmVector rec(2 * n);
  for (int i = 0; i < count; ++i) {
    const double t = t0 + (t1 - t0) * i / (count - 1);
    c(t, rec.data(), rec.data() + n);
    list.append(rec);
  }
}

// The caller's loop of the curve code: fit, and on rejection sample twice as
// densely and fit again.
bool fitCurve(const Curve& c, int n, double t0, double t1, double swell, NmBoundBlock& block,
              int& samples) {
  NmList list;
  for (samples = 9; samples <= 9 * 1024; samples = 2 * samples - 1) {
    sample(list, n, c, t0, t1, samples);
    if (getBoundBlock(list, n, 0, list.last(), (t1 - t0) / (samples - 1), block, swell)) {
      return true;
    }
  }
  return false;
}

TEST(GetBoundBlock, FittedBlocksHoldTheWholeCurve) {
  // The block is fitted to samples only; every point of the curve between
  // them must still lie inside (the bulge probe and widening cover it).
  const Curve helix = [](double t, double* p, double* d) {
    p[0] = 3 * std::cos(t), p[1] = 3 * std::sin(t), p[2] = 0.5 * t;
    d[0] = -3 * std::sin(t), d[1] = 3 * std::cos(t), d[2] = 0.5;
  };
  const Curve parabola = [](double t, double* p, double* d) {
    p[0] = t, p[1] = t * t;
    d[0] = 1, d[1] = 2 * t;
  };
  const Curve farParabola = [](double t, double* p, double* d) {  // translated and scaled
    p[0] = 1e4 + 50 * t, p[1] = -3e4 + 50 * t * t;
    d[0] = 50, d[1] = 100 * t;
  };
  // Scaled far beyond the squares' range both ways: a fit that squares raw
  // coordinates overflows at 1e200 (no block at any density) and underflows
  // at 1e-200 (every axis vanishes and the curve collapses to a point).
  const Curve hugeParabola = [](double t, double* p, double* d) {
    p[0] = 1e200 * (3 + t), p[1] = 1e200 * t * t;
    d[0] = 1e200, d[1] = 2e200 * t;
  };
  const Curve tinyParabola = [](double t, double* p, double* d) {
    p[0] = 1e-200 * (3 + t), p[1] = 1e-200 * t * t;
    d[0] = 1e-200, d[1] = 2e-200 * t;
  };
  struct Case {
    const Curve* c;
    int n;
    double t0, t1;
  };
  const Case cases[] = {
      {&helix, 3, 0, 1},         {&helix, 3, 0.3, 2.5},     {&helix, 3, -1, 5.5},
      {&parabola, 2, -1, 1},     {&parabola, 2, 0.2, 3},    {&farParabola, 2, -1, 1.3},
      {&hugeParabola, 2, -1, 1}, {&tinyParabola, 2, -1, 1},
  };
  for (const Case& cs : cases) {
    NmBoundBlock block;
    int samples = 0;
    ASSERT_TRUE(fitCurve(*cs.c, cs.n, cs.t0, cs.t1, 0.0, block, samples)) << cs.t1;
    ASSERT_TRUE(block.isParallelepiped());
    double p[3], d[3];
    for (int i = 0; i <= 4000; ++i) {
      (*cs.c)(cs.t0 + (cs.t1 - cs.t0) * i / 4000.0, p, d);
      const double scale = std::max(std::fabs(p[0]), std::fabs(p[1]));
      ASSERT_TRUE(block.contains(p, 1e-9 * (scale < 1e-100 ? scale : 1 + scale)))
          << "t range " << cs.t0 << ".." << cs.t1 << " sample " << i << " of fit with " << samples;
    }
  }
}

TEST(GetBoundBlock, SwellLengthensEveryEdgeAtBothEnds) {
  NmList list(4);
  for (double t : {0.0, 1.0, 2.0, 3.0}) list.append(vec({t, 0, 1, 0}));
  NmBoundBlock plain, swollen;
  ASSERT_TRUE(getBoundBlock(list, 2, 0, 3, 1.0, plain, 0.0));
  ASSERT_TRUE(getBoundBlock(list, 2, 0, 3, 1.0, swollen, 0.1));
  ASSERT_EQ(plain.numEdges(), 1);
  ASSERT_EQ(swollen.numEdges(), 1);
  const double len = plain.edge(0) * plain.edge(0);
  EXPECT_NEAR(std::sqrt(swollen.edge(0) * swollen.edge(0)), 1.2 * std::sqrt(len), 1e-12);
  // The range plus 1% per end, along x.
  EXPECT_NEAR(std::sqrt(len), 3.06, 1e-12);
}

TEST(GetBoundBlock, DegenerateSampleSets) {
  // On the first coordinate axis: one edge along it.
  NmList line(6);
  for (double t : {-2.0, 0.5, 1.0, 4.0}) line.append(vec({t, 0, 0, 1, 0, 0}));
  NmBoundBlock b;
  ASSERT_TRUE(getBoundBlock(line, 3, 0, 3, 0.1, b, 0.0));
  ASSERT_EQ(b.numEdges(), 1);
  EXPECT_NEAR(std::fabs(b.edge(0)[0]), 6.12, 1e-12);
  EXPECT_EQ(b.edge(0)[1], 0.0);
  EXPECT_EQ(b.edge(0)[2], 0.0);
  EXPECT_TRUE(b.contains(vec({-2.05, 0, 0}), 1e-12));

  // One repeated point of a curve standing still there: the point block.
  NmList same(4);
  for (int i = 0; i < 5; ++i) same.append(vec({1.5, -2, 0, 0}));
  ASSERT_TRUE(getBoundBlock(same, 2, 0, 4, 0.1, b, 0.0));
  EXPECT_TRUE(b.isPoint());
  EXPECT_EQ(b.base(), vec({1.5, -2}));

  // Samples that do not spread in some direction while their tangents leave
  // it (a loop met once per turn, a wave sampled at its zeros): the curve
  // runs off between them, so no block. Would catch: a flat block taken
  // for the curve's extent.
  NmList moving(4);
  for (int i = 0; i < 5; ++i) moving.append(vec({1.5, -2, 1, 1}));
  EXPECT_FALSE(getBoundBlock(moving, 2, 0, 4, 0.1, b, 0.0));
  NmList zeros(4);
  for (int i = 0; i < 5; ++i) zeros.append(vec({0.25 * i, 0, 1, i % 2 == 0 ? 300.0 : -300.0}));
  EXPECT_FALSE(getBoundBlock(zeros, 2, 0, 4, 0.25, b, 0.0));
}

TEST(GetBoundBlock, CoarseSamplesOfABulgingCurveAreRejected) {
  // (t, sin 3t) sampled at t = 0, 1, 2: the interior sample's tangent says
  // the curve swings far past it. The fit fails and leaves the result alone.
  NmList list(4);
  for (double t : {0.0, 1.0, 2.0}) list.append(vec({t, std::sin(3 * t), 1, 3 * std::cos(3 * t)}));
  NmBoundBlock result = box({7, 7}, {8, 8});
  EXPECT_FALSE(getBoundBlock(list, 2, 0, 2, 1.0, result, 0.0));
  EXPECT_TRUE(result.isBox());
  EXPECT_EQ(result.base(), vec({7, 7}));
}

TEST(GetBoundBlock, FitsASubRangeOfTheList) {
  // Samples of two distant pieces in one list; the fit of the second range
  // must not see the first.
  NmList list(4);
  for (int i = 0; i < 5; ++i) list.append(vec({double(i), 0, 1, 0}));
  for (int i = 0; i < 5; ++i) list.append(vec({100.0 + i, 50, 1, 0}));
  NmBoundBlock b;
  ASSERT_TRUE(getBoundBlock(list, 2, 5, 9, 1.0, b, 0.0));
  EXPECT_TRUE(b.contains(vec({102, 50}), 1e-12));
  EXPECT_FALSE(b.contains(vec({2, 0}), 1e-12));
  // Out-of-range arguments are refused.
  EXPECT_FALSE(getBoundBlock(list, 2, 0, 42, 1.0, b, 0.0));
  EXPECT_FALSE(getBoundBlock(list, 3, 0, 4, 1.0, b, 0.0));  // records too short for n = 3
}

// ---------------------------------------------------------------------------
// Direction cones

// Fits a cone; the list lives only for the call.
bool fit(int n, const std::vector<Pt>& dirs, NmBoundCone& cone) {
  NmList list(2 * n);
  NmVector rec(2 * n);
  for (const Pt& d : dirs) {
    for (int i = 0; i < n; ++i) rec[n + i] = d[i];
    list.append(rec);
  }
  return getBoundCone(list, n, 0, list.last(), cone);
}

NmBoundCone single(const Pt& c) { return NmBoundCone(static_cast<int>(c.size()), c.data()); }

TEST(NmBoundCone, TwoDirectionsInThePlane) {
  NmBoundCone cone;
  ASSERT_TRUE(fit(2, {{1, 0.1}, {1, -0.1}}, cone));
  ASSERT_EQ(cone.dim(), 2);
  ASSERT_EQ(cone.numGenerators(), 1);
  EXPECT_NEAR(cone.centre()[0], 1, 1e-15);
  EXPECT_NEAR(cone.centre()[1], 0, 1e-15);
  EXPECT_NEAR(cone.generator(0)[0], 0, 1e-15);
  EXPECT_NEAR(std::fabs(cone.generator(0)[1]), 0.1, 1e-14);
  EXPECT_NEAR(cone.span(), 2 * std::atan(0.1), 1e-14);

  EXPECT_TRUE(cone.isSeparable(single({0, 1}), 1e-12));
  // (-1, 0.05) reversed is (1, -0.05), inside the cone.
  EXPECT_FALSE(cone.isSeparable(single({-1, 0.05}), 1e-12));
  EXPECT_TRUE(cone.isDisjoint(single({-1, 0.05}), 1e-12));
  EXPECT_FALSE(cone.isDisjoint(single({1, -0.05}), 1e-12));
  EXPECT_FALSE(single({1, 0.05}).isDisjoint(cone, 1e-12));
}

TEST(NmBoundCone, DirectionsOnBothSidesAreFolded) {
  NmBoundCone cone;
  EXPECT_FALSE(fit(2, {{1, 0}, {-1, 0.01}}, cone));
  ASSERT_EQ(cone.numGenerators(), 1);  // built, with the second folded onto the axis side
  EXPECT_TRUE(cone.containDir(std::data({-1.0, 0.01}), 1e-9));
  EXPECT_FALSE(cone.containVec(std::data({-1.0, 0.01}), 1e-9));
}

TEST(NmBoundCone, ContainDirAcceptsBothSenses) {
  NmBoundCone cone;
  ASSERT_TRUE(fit(2, {{1, 0.2}, {1, -0.2}}, cone));
  EXPECT_TRUE(cone.containDir(std::data({2.0, 0.1}), 1e-12));
  EXPECT_TRUE(cone.containDir(std::data({-2.0, -0.1}), 1e-12));
  EXPECT_TRUE(cone.containVec(std::data({2.0, 0.1}), 1e-12));
  EXPECT_FALSE(cone.containVec(std::data({-2.0, -0.1}), 1e-12));
  EXPECT_FALSE(cone.containDir(std::data({0.0, 1.0}), 1e-12));
  EXPECT_TRUE(cone.containVec(std::data({0.0, 0.0}), 1e-12));  // the zero vector
}

TEST(NmBoundCone, CentreInsideTheCrossSectionGivesTheEmptyCone) {
  const double c[2] = {0.5, 0}, g[2] = {1, 0};
  const double* gs[1] = {g};
  NmBoundCone cone(2, c, 1, gs);
  EXPECT_TRUE(cone.isEmpty());
  EXPECT_EQ(cone.dim(), 0);
  NmBoundCone zero(3, std::data({0.0, 0.0, 0.0}));
  EXPECT_TRUE(zero.isEmpty());
  // A proper centre stays.
  const double c2[2] = {1, 0}, g2[2] = {0, 0.3};
  const double* gs2[1] = {g2};
  EXPECT_FALSE(NmBoundCone(2, c2, 1, gs2).isEmpty());
}

TEST(NmBoundCone, ThreeDimensionalConeContainsItsOwnInputs) {
  // Directions off both side axes: half-widths taken from the sines of each
  // side component would be 0.287 < 0.3 and leave these outside.
  NmBoundCone cone;
  const std::vector<Pt> dirs = {{1, 0.3, 0.3}, {1, -0.3, 0.3}, {1, 0.3, -0.3}, {1, -0.3, -0.3}};
  ASSERT_TRUE(fit(3, dirs, cone));
  ASSERT_EQ(cone.numGenerators(), 2);
  for (const Pt& d : dirs) EXPECT_TRUE(cone.containVec(d.data(), 1e-9)) << d[1] << " " << d[2];
  // The fit is tight: a little further out is not contained.
  EXPECT_FALSE(cone.containVec(std::data({1.0, 0.33, 0.33}), 1e-9));
}

TEST(NmBoundCone, DirectionsOfAnyMagnitudeGiveTheSameCone) {
  // The tangents of a curve over a parameter span of 1e-200 or 1e200: plain
  // squared lengths overflow or underflow and no direction would be used.
  const std::vector<Pt> dirs = {{1, 0.3, 0.3}, {1, -0.3, 0.3}, {1, 0.3, -0.3}, {1, -0.3, -0.3}};
  for (double k : {1e-200, 1e-5, 1e5, 1e200}) {
    std::vector<Pt> scaled = dirs;
    for (Pt& d : scaled) {
      for (double& c : d) c *= k;
    }
    NmBoundCone cone;
    ASSERT_TRUE(fit(3, scaled, cone)) << k;
    ASSERT_EQ(cone.numGenerators(), 2) << k;
    for (const Pt& d : dirs) EXPECT_TRUE(cone.containVec(d.data(), 1e-9)) << k;
    EXPECT_FALSE(cone.containVec(std::data({1.0, 0.33, 0.33}), 1e-9)) << k;
  }
}

TEST(NmBoundCone, RandomDirectionsNearAnAxisAreAllContained) {
  Rand r(8);
  for (int n : {2, 3}) {
    for (int trial = 0; trial < 60; ++trial) {
      // A random unit axis and directions within angle theta of it.
      Pt axis = r.point(n, -1, 1);
      const double al = std::sqrt(dot(axis, axis));
      for (double& c : axis) c /= al;
      const double theta = r(0.01, 1.2);
      std::vector<Pt> dirs;
      for (int i = 0; i < 40; ++i) {
        Pt d;
        do {
          d = r.point(n, -1, 1);
          const double dl = std::sqrt(dot(d, d));
          for (double& c : d) c /= dl;
        } while (std::acos(std::min(1.0, dot(d, axis))) > theta);
        const double len = r(0.1, 10);  // lengths do not matter
        for (double& c : d) c *= len;
        dirs.push_back(d);
      }
      NmBoundCone cone;
      ASSERT_TRUE(fit(n, dirs, cone)) << "n " << n << " trial " << trial;
      for (const Pt& d : dirs) ASSERT_TRUE(cone.containVec(d.data(), 1e-9)) << trial;
      EXPECT_LE(cone.span(), kPi);
      // The opposite cone holds none of them.
      const NmBoundCone opp = cone.opposite();
      for (const Pt& d : dirs) ASSERT_FALSE(opp.containVec(d.data(), 1e-9)) << trial;
    }
  }
}

TEST(NmBoundCone, SeparabilityCases) {
  Rand r(12);
  auto around = [&](const Pt& axis, double theta, int count) {
    std::vector<Pt> dirs;
    const int n = static_cast<int>(axis.size());
    while (static_cast<int>(dirs.size()) < count) {
      Pt d = r.point(n, -1, 1);
      const double dl = std::sqrt(dot(d, d));
      for (double& c : d) c /= dl;
      if (std::acos(std::min(1.0, dot(d, axis))) <= theta) dirs.push_back(d);
    }
    return dirs;
  };
  // 3D: narrow cones around x and y are separable; around x and -x + small
  // tilt they are not (the opposite overlaps); around x and a direction 10
  // degrees away with 8-degree cones they overlap.
  NmBoundCone a, b, c, d;
  std::vector<Pt> da = around({1, 0, 0}, 0.1, 30);
  ASSERT_TRUE(fit(3, da, a));
  ASSERT_TRUE(fit(3, around({0, 1, 0}, 0.1, 30), b));
  EXPECT_TRUE(a.isSeparable(b, 1e-12));
  EXPECT_TRUE(b.isSeparable(a, 1e-12));
  std::vector<Pt> dc = around({-1, 0.02, 0}, 0.1, 30);
  dc.push_back({-da[0][0], -da[0][1], -da[0][2]});  // shares a reversed direction with a
  ASSERT_TRUE(fit(3, dc, c));
  EXPECT_FALSE(a.isSeparable(c, 1e-12));
  EXPECT_TRUE(a.isDisjoint(c, 1e-12));
  const double t = 10 * kPi / 180;
  std::vector<Pt> dd = around({std::cos(t), std::sin(t), 0}, 8 * kPi / 180, 30);
  dd.push_back(da[1]);  // a common direction
  ASSERT_TRUE(fit(3, dd, d));
  EXPECT_FALSE(a.isDisjoint(d, 1e-12));
  EXPECT_FALSE(a.isSeparable(d, 1e-12));

  // A single direction against a cone.
  EXPECT_TRUE(a.isSeparable(single({0, 0, 1}), 1e-12));
  EXPECT_FALSE(a.isSeparable(single({-1, 0, 0}), 1e-12));
  EXPECT_FALSE(single({-1, 0, 0}).isSeparable(a, 1e-12));

  // Undecidable (NaN) cones never claim separation.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(a.isDisjoint(single({nan, 0, 1}), 1e-12));
  const double gn[3] = {0, nan, 0}, gn2[3] = {0, 0, 0.1};
  const double* gs[2] = {gn, gn2};
  NmBoundCone bad(3, std::data({0.0, 0.0, 1.0}), 2, gs);
  EXPECT_FALSE(a.isSeparable(bad, 1e-12));
  EXPECT_FALSE(bad.isSeparable(a, 1e-12));
}

TEST(NmBoundCone, OpeningNearARightAngleGivesTheEmptyCone) {
  NmBoundCone cone;
  std::vector<Pt> dirs(5, Pt{1, 0});
  dirs.push_back({1e-9, 1});  // at right angles to the axis
  EXPECT_FALSE(fit(2, dirs, cone));
  EXPECT_TRUE(cone.isEmpty());

  // 3D: the axis is x by symmetry and the side axes near y and z; the last
  // direction stands square to the axis between both side axes, so neither
  // side component comes near 1, yet no finite cross-section holds it.
  std::vector<Pt> d3(100, Pt{1, 0, 0});
  for (int i = 0; i < 10; ++i) {
    d3.push_back({1, 0.5, 0});
    d3.push_back({1, -0.5, 0});
  }
  for (int i = 0; i < 5; ++i) {
    d3.push_back({1, 0, 0.2});
    d3.push_back({1, 0, -0.2});
  }
  d3.push_back({1e-6, 1, 1});
  EXPECT_FALSE(fit(3, d3, cone));
  EXPECT_TRUE(cone.isEmpty());
  d3.back() = {0.1, 1, 1};  // 86 degrees off the axis: a wide but finite cone
  ASSERT_TRUE(fit(3, d3, cone));
  EXPECT_TRUE(cone.containVec(d3.back().data(), 1e-9));
}

TEST(NmBoundCone, DualConesHoldTheDirectionsWithNonNegativeProducts) {
  // The dual of C is {v : v . w >= 0 for every w in C}: check against C's
  // edges for random directions the dual contains.
  Rand r(21);
  NmBoundCone c2, c3;
  ASSERT_TRUE(fit(2, {{1, 0.3}, {1, -0.1}, {1, 0.2}}, c2));
  ASSERT_TRUE(fit(3, {{1, 0.3, 0.1}, {1, -0.2, 0.2}, {1, 0.1, -0.3}, {0.9, 0, 0}}, c3));
  for (NmBoundCone* c : {&c2, &c3}) {
    const NmBoundCone d = c->dual();
    const int n = c->dim();
    ASSERT_EQ(d.dim(), n);
    ASSERT_EQ(d.numGenerators(), c->numGenerators());
    std::vector<Pt> edges;
    for (int j = 0; j < c->numGenerators(); ++j) {
      Pt e1(n), e2(n);
      for (int i = 0; i < n; ++i) {
        e1[i] = c->centre()[i] - c->generator(j)[i];
        e2[i] = c->centre()[i] + c->generator(j)[i];
      }
      edges.push_back(e1);
      edges.push_back(e2);
    }
    int inside = 0;
    for (int s = 0; s < 400; ++s) {
      const Pt v = r.point(n, -1, 1);
      if (!d.containVec(v.data(), 1e-12)) continue;
      ++inside;
      for (const Pt& e : edges) EXPECT_GE(dot(v, e), -1e-9);
    }
    EXPECT_GT(inside, 20);
  }
  // No dual for a cone that is not full (n - k >= 2).
  EXPECT_TRUE(single({1, 0, 0}).dual().isEmpty());
}

TEST(NmBoundCone, TransformsCarryTheDirections) {
  Rand r(31);
  std::vector<Pt> dirs;
  for (int i = 0; i < 30; ++i) {
    Pt d = {1, r(-0.3, 0.3), r(-0.3, 0.3)};
    dirs.push_back(d);
  }
  NmBoundCone cone;
  ASSERT_TRUE(fit(3, dirs, cone));
  // A rotation (with a scale): the mapped cone holds the mapped directions.
  NmMatrix m(3);
  const double c = std::cos(1.1), s = std::sin(1.1);
  m(0, 0) = 2 * c;
  m(0, 1) = -2 * s;
  m(1, 0) = 2 * s;
  m(1, 1) = 2 * c;
  m(2, 2) = 2;
  NmBoundCone rotated = cone;
  rotated *= m;
  for (const Pt& d : dirs) {
    const NmVector md = m * vec(d);
    EXPECT_TRUE(rotated.containVec(md.data(), 1e-9));
  }
  // A projection into the plane of a tilted frame: the 2D cone refitted to
  // the projected edges must hold every projected direction.
  NmMatrix proj(2, 3);
  proj(0, 0) = 0.8;
  proj(0, 2) = 0.6;
  proj(1, 1) = 1;
  NmBoundCone flat = cone;
  flat *= proj;
  ASSERT_EQ(flat.dim(), 2);
  ASSERT_EQ(flat.numGenerators(), 1);
  for (const Pt& d : dirs) {
    const NmVector pd = proj * vec(d);
    EXPECT_TRUE(flat.containVec(pd.data(), 1e-9)) << d[1] << " " << d[2];
  }
  // And it stays tight: no wider than the projected edges of the 3D cone
  // reach from the x axis on both sides. Fitting to the offsets g_j as if
  // they were directions would open it to nearly a half-plane.
  double widest = 0;
  for (int j = 0; j < 2; ++j) {
    for (double sgn : {-1.0, 1.0}) {
      const NmVector pe = proj * (cone.centre() + sgn * cone.generator(j));
      widest = std::max(widest, std::fabs(std::atan2(pe[1], pe[0])));
    }
  }
  EXPECT_LT(flat.span(), 2 * widest + 0.05);
  EXPECT_FALSE(flat.containDir(std::data({0.0, 1.0}), 1e-9));
}

}  // namespace

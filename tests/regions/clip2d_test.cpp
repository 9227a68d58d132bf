// Polygon and polyline clipping against rectangles and convex polygons.
#include <gtest/gtest.h>
#include <zyge.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using Pts = std::vector<ZyGePoint2d>;

ZyArray<ZyGePoint2d> arr(const Pts& p) {
  ZyArray<ZyGePoint2d> a;
  for (const auto& q : p) a.append(q);
  return a;
}

Pts vec(const ZyArray<ZyGePoint2d>& a) { return Pts(a.asArrayPtr(), a.asArrayPtr() + a.length()); }
std::vector<int> vec(const ZyArray<int>& a) {
  return std::vector<int>(a.asArrayPtr(), a.asArrayPtr() + a.length());
}

// Shoelace area of a ring (closing edge implied, a repeated closing point
// adds nothing), taken about the first point so that a far translation does
// not cancel digits away.
double area(const Pts& p) {
  if (p.empty()) return 0.0;
  const ZyGePoint2d o = p.front();
  double s = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % p.size()];
    s += (a.x - o.x) * (b.y - o.y) - (b.x - o.x) * (a.y - o.y);
  }
  return 0.5 * s;
}

double cross(const ZyGePoint2d& o, const ZyGePoint2d& a, const ZyGePoint2d& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull, counter-clockwise, open (monotone chain).
Pts hull(Pts p) {
  std::sort(p.begin(), p.end(), [](const ZyGePoint2d& a, const ZyGePoint2d& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  Pts h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  return h;
}

// Inside a ccw open convex ring, within eps.
bool insideConvex(const Pts& ring, const ZyGePoint2d& q, double eps) {
  for (size_t i = 0; i < ring.size(); ++i) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % ring.size()];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (cross(a, b, q) / len < -eps) return false;
  }
  return true;
}

// Area of the intersection of two ccw convex rings computed without
// clipping: hull of the vertices of each inside the other plus all edge/edge
// crossings.
double convexIntersectionArea(const Pts& A, const Pts& B) {
  Pts cand;
  for (const auto& a : A)
    if (insideConvex(B, a, 1e-12)) cand.push_back(a);
  for (const auto& b : B)
    if (insideConvex(A, b, 1e-12)) cand.push_back(b);
  for (size_t i = 0; i < A.size(); ++i) {
    const auto& p = A[i];
    const auto& p2 = A[(i + 1) % A.size()];
    for (size_t j = 0; j < B.size(); ++j) {
      const auto& q = B[j];
      const auto& q2 = B[(j + 1) % B.size()];
      const double rx = p2.x - p.x, ry = p2.y - p.y, sx = q2.x - q.x, sy = q2.y - q.y;
      const double den = rx * sy - ry * sx;
      if (std::fabs(den) < 1e-300) continue;
      const double t = ((q.x - p.x) * sy - (q.y - p.y) * sx) / den;
      const double u = ((q.x - p.x) * ry - (q.y - p.y) * rx) / den;
      if (t >= 0 && t <= 1 && u >= 0 && u <= 1) cand.emplace_back(p.x + t * rx, p.y + t * ry);
    }
  }
  if (cand.size() < 3) return 0.0;
  return area(hull(cand));
}

Pts closed(Pts p) {
  p.push_back(p.front());
  return p;
}

// Distance from q to the polyline.
double distToPolyline(const Pts& pl, const ZyGePoint2d& q) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < pl.size(); ++i) {
    const auto& a = pl[i];
    const auto& b = pl[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(a.x + t * dx - q.x, a.y + t * dy - q.y));
  }
  return best;
}

struct Frame {
  double s;
  double tx, ty;
  ZyGePoint2d operator()(double x, double y) const { return ZyGePoint2d(s * x + tx, s * y + ty); }
  ZyGePoint2d operator()(const ZyGePoint2d& p) const { return (*this)(p.x, p.y); }
  Pts operator()(const Pts& p) const {
    Pts r;
    for (const auto& q : p) r.push_back((*this)(q));
    return r;
  }
};
const Frame kFrames[] = {{1, 0, 0}, {1, 1000, -250}, {0.001, 3, 4}, {250, -1e4, 7e3}};

struct ClipOut {
  int rc;
  ZyGe::ClipCondition cond;
  Pts pts;
  std::vector<int> codes;
};

ClipOut clipPoly(ZyGeImpClipBoundary2d& c, const Pts& in, bool polygon = true) {
  ZyArray<ZyGePoint2d> out;
  ZyArray<int> codes;
  ClipOut r;
  r.cond = ZyGe::kClipNoOverlap;
  r.rc = polygon ? c.clipPolygon(arr(in), out, r.cond, &codes)
                 : c.clipPolyline(arr(in), out, r.cond, &codes);
  r.pts = vec(out);
  r.codes = vec(codes);
  return r;
}

void expectPts(const Pts& got, const Pts& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, tol) << i;
    EXPECT_NEAR(got[i].y, want[i].y, tol) << i;
  }
}

// ---- Classification by hand-built cases ------------------------------------------------

// Inside: the output is the input itself, codes are the vertex indices.
// Catches a stage that drops or reorders inside vertices.
TEST(Clip2d, TriangleInsideRectangleIsCopied) {
  for (const Frame& f : kFrames) {
    ZyGeImpRectClipper2d c;
    ASSERT_EQ(c.set(f(0, 0), f(10, 10)), 0);
    const Pts tri = f(Pts{{2, 2}, {8, 2}, {5, 8}, {2, 2}});
    const ClipOut r = clipPoly(c, tri);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.cond, ZyGe::kClipInputInside);
    expectPts(r.pts, tri, 1e-12 * f.s);
    EXPECT_EQ(r.codes, (std::vector<int>{0, 1, 2, 3}));
  }
}

// Crossing the bottom edge only: the entering crossing carries the edge code
// -1, the leaving one the code of the outside vertex. Crossing points are
// checked against the line intersections by hand: (7.5,0) and (2.5,0).
TEST(Clip2d, CrossingPolygonCodesPerEdge) {
  struct Case {
    Pts poly;
    int enterCode;
    ZyGePoint2d enter;
  };
  const Case cases[] = {
      {{{5, -5}, {8, 5}, {2, 5}, {5, -5}}, -1, {6.5, 0}},   // bottom
      {{{15, 5}, {5, 8}, {5, 2}, {15, 5}}, -2, {10, 6.5}},  // right
      {{{5, 15}, {2, 5}, {8, 5}, {5, 15}}, -3, {3.5, 10}},  // top
      {{{-5, 5}, {5, 2}, {5, 8}, {-5, 5}}, -4, {0, 3.5}},   // left
  };
  for (const Frame& f : kFrames) {
    for (const Case& cs : cases) {
      ZyGeImpRectClipper2d c;
      ASSERT_EQ(c.set(f(10, 10), f(0, 0)), 0);
      const ClipOut r = clipPoly(c, f(cs.poly));
      EXPECT_EQ(r.cond, ZyGe::kClipInputCrossing);
      ASSERT_GE(r.pts.size(), 4u);
      bool found = false;
      for (size_t i = 0; i < r.pts.size(); ++i) {
        if (r.codes[i] == cs.enterCode) {
          found = true;
          EXPECT_NEAR(r.pts[i].x, f(cs.enter).x, 1e-9 * f.s);
          EXPECT_NEAR(r.pts[i].y, f(cs.enter).y, 1e-9 * f.s);
        }
        // No other boundary code may appear: only one edge is crossed.
        if (r.codes[i] < 0) {
          EXPECT_EQ(r.codes[i], cs.enterCode);
        }
      }
      EXPECT_TRUE(found);
      // A closed ring comes out closed.
      EXPECT_EQ(r.pts.front().x, r.pts.back().x);
      EXPECT_EQ(r.pts.front().y, r.pts.back().y);
      // Triangle with apex cut: area of the whole triangle less the cut tip.
      // Tip: apex at distance 5 of the edge, triangle height 10, base 6:
      // tip area = 30 * (5/10)^2 = 7.5, so 30 - 7.5 = 22.5.
      EXPECT_NEAR(std::fabs(area(r.pts)), 22.5 * f.s * f.s, 1e-9 * f.s * f.s);
    }
  }
}

// The rectangle inside the polygon: every point appears only when the
// pipeline is closed, the corner -1 -> -2 is passed once.
TEST(Clip2d, RectangleInsideSquareGivesBoundaryRing) {
  for (const Frame& f : kFrames) {
    ZyGeImpRectClipper2d c;
    ASSERT_EQ(c.set(f(0, 0), f(10, 10)), 0);
    const ClipOut r = clipPoly(c, f(Pts{{-5, -5}, {15, -5}, {15, 15}, {-5, 15}, {-5, -5}}));
    EXPECT_EQ(r.cond, ZyGe::kClipBoundaryInsideOdd);
    expectPts(r.pts, f(Pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), 1e-12 * f.s);
    EXPECT_EQ(r.codes, (std::vector<int>{-4, -1, -2, -3, -4}));
    EXPECT_EQ(c.windCount, 1);
  }
}

// Walking round the rectangle twice gives winding 2 (even), clockwise once
// gives -1 (odd too). Catches a parity test written as `count % 2 == 1`.
TEST(Clip2d, WindingParity) {
  ZyGeImpRectClipper2d c;
  ASSERT_EQ(c.set(ZyGePoint2d(0, 0), ZyGePoint2d(10, 10)), 0);
  const Pts sq{{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
  Pts twice = sq;
  twice.insert(twice.end(), sq.begin(), sq.end());
  twice.push_back(sq.front());
  ClipOut r = clipPoly(c, twice);
  EXPECT_EQ(c.windCount, 2);
  EXPECT_EQ(r.cond, ZyGe::kClipBoundaryInsideEven);
  Pts cw{{-5, -5}, {-5, 15}, {15, 15}, {15, -5}, {-5, -5}};
  r = clipPoly(c, cw);
  EXPECT_EQ(c.windCount, -1);
  EXPECT_EQ(r.cond, ZyGe::kClipBoundaryInsideOdd);
  EXPECT_NEAR(area(r.pts), -100.0, 1e-9);
}

// Only boundary points, winding 0: the output of a polygon that touches the
// rectangle only along its corner region collapses onto boundary points.
TEST(Clip2d, BoundaryPointsWithoutWindingIsNoOverlap) {
  ZyGeImpRectClipper2d c;
  ASSERT_EQ(c.set(ZyGePoint2d(0, 0), ZyGePoint2d(10, 10)), 0);
  c.inputSeen = 0;
  c.boundarySeen = 1;
  ZyArray<ZyGePoint2d> out;
  out.append(ZyGePoint2d(0, 0));
  c.output = &out;
  c.windCount = 0;
  EXPECT_EQ(c.clipCondition(), ZyGe::kClipNoOverlap);
  c.windCount = 3;
  EXPECT_EQ(c.clipCondition(), ZyGe::kClipBoundaryInsideOdd);
  c.windCount = -2;
  EXPECT_EQ(c.clipCondition(), ZyGe::kClipBoundaryInsideEven);
  c.boundarySeen = 0;  // neither kind: counts as inside
  EXPECT_EQ(c.clipCondition(), ZyGe::kClipInputInside);
  c.output = nullptr;
  // The winding step alone.
  c.lastCode = 0;
  c.windCount = 0;
  for (int k : {-1, -2, -3, -2, -1, -2}) c.updateWindCount(k);
  EXPECT_EQ(c.windCount, 1);  // +1 -1 +1
  // Once round counter-clockwise and back clockwise: winding 0 everywhere.
  // The half-plane stages reduce the ring to there-and-back lines outside
  // the rectangle, which the last stage removes.
  const ClipOut r = clipPoly(c, Pts{{-5, -5},
                                    {15, -5},
                                    {15, 15},
                                    {-5, 15},
                                    {-5, -5},
                                    {-5, 15},
                                    {15, 15},
                                    {15, -5},
                                    {-5, -5}});
  EXPECT_EQ(r.cond, ZyGe::kClipNoOverlap);
  EXPECT_EQ(c.windCount, 0);
}

TEST(Clip2d, PolygonOutsideIsNoOverlap) {
  for (const Frame& f : kFrames) {
    ZyGeImpRectClipper2d c;
    ASSERT_EQ(c.set(f(0, 0), f(10, 10)), 0);
    const ClipOut r = clipPoly(c, f(Pts{{20, 20}, {30, 20}, {25, 30}, {20, 20}}));
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.cond, ZyGe::kClipNoOverlap);
    EXPECT_TRUE(r.pts.empty());
    EXPECT_TRUE(r.codes.empty());
  }
}

// ---- Set, failure paths, degenerate input ----------------------------------------------

TEST(Clip2d, SetRejectsThinOrNonFiniteRectangle) {
  ZyGeImpRectClipper2d c;
  EXPECT_EQ(c.set(ZyGePoint2d(0, 0), ZyGePoint2d(1e-11, 5)), 1);
  EXPECT_FALSE(c.hasBoundary());
  EXPECT_EQ(c.set(ZyGePoint2d(0, 0), ZyGePoint2d(5, 0)), 1);
  const double nan = std::nan("");
  // A NaN corner fails every comparison; it must not pass as a box.
  EXPECT_EQ(c.set(ZyGePoint2d(nan, 0), ZyGePoint2d(5, 5)), 1);
  EXPECT_EQ(c.set(ZyGePoint2d(0, 0), ZyGePoint2d(INFINITY, 5)), 1);
  EXPECT_FALSE(c.hasBoundary());
  // A failed set after a good one drops the boundary.
  ASSERT_EQ(c.set(ZyGePoint2d(0, 0), ZyGePoint2d(5, 5)), 0);
  EXPECT_EQ(c.set(ZyGePoint2d(0, 0), ZyGePoint2d(0, 5)), 1);
  EXPECT_FALSE(c.hasBoundary());
}

// Each boundary edge clips by its half plane, so only a convex ring clips to
// its interior: the L (clip of the square [0.1, 1.9]^2 would be 0.81, not
// 2.43), the L listed from its reflex corner, a ring turning straight back,
// and a pentagram (every turn one sign, two revolutions) are refused with
// no boundary left. Convex rings in both orientations, with collinear and
// repeated points, clip the square to the closed-form area.
TEST(Clip2d, PolygonBoundaryMustBeConvex) {
  const Pts ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}};
  const Pts fromReflex{{2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 1}};
  const Pts spike{{0, 0}, {2, 0}, {2, 2}, {2, 3}, {2, 2}, {0, 2}, {0, 0}};
  Pts star;
  for (int k = 0; k <= 5; ++k) {
    const double a = 3.141592653589793 * (0.5 + 0.8 * k);
    star.push_back({1 + std::cos(a), 1 + std::sin(a)});
  }
  struct Good {
    Pts ring;
    double area;
  };
  const Good good[] = {
      {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 1.8 * 1.8},
      {{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}}, 1.8 * 1.8},
      {{{0, 0}, {2, 0}, {0, 2}, {0, 0}}, 0.5 * 1.8 * 1.8},
      {{{1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}}, 0.9 * 0.9},
  };
  for (const Frame& f : kFrames) {
    const Pts square = f(Pts{{0.1, 0.1}, {1.9, 0.1}, {1.9, 1.9}, {0.1, 1.9}, {0.1, 0.1}});
    for (const Pts* bad : {&ell, &fromReflex, &spike, static_cast<const Pts*>(&star)}) {
      for (bool reversed : {false, true}) {
        Pts ring = f(*bad);
        if (reversed) std::reverse(ring.begin(), ring.end());
        ZyGeImpPolyClipper2d p;
        EXPECT_EQ(p.set(arr(ring)), 1) << ring.size() << reversed;
        EXPECT_FALSE(p.hasBoundary());
      }
    }
    for (const Good& g : good) {
      for (bool reversed : {false, true}) {
        Pts ring = f(g.ring);
        if (reversed) std::reverse(ring.begin(), ring.end());
        ZyGeImpPolyClipper2d p;
        ASSERT_EQ(p.set(arr(ring)), 0) << g.area;
        const ClipOut r = clipPoly(p, square);
        EXPECT_NEAR(std::fabs(area(r.pts)), g.area * f.s * f.s, 1e-9 * f.s * f.s) << g.area;
      }
    }
  }
}

// Without boundary: status 2, condition 0, the caller's arrays untouched.
TEST(Clip2d, ClipWithoutBoundaryAnswers2) {
  ZyGeImpRectClipper2d r;
  ZyGeImpPolyClipper2d p;
  for (ZyGeImpClipBoundary2d* c :
       {static_cast<ZyGeImpClipBoundary2d*>(&r), static_cast<ZyGeImpClipBoundary2d*>(&p)}) {
    ZyArray<ZyGePoint2d> out;
    out.append(ZyGePoint2d(7, 7));
    ZyArray<int> codes;
    codes.append(42);
    ZyGe::ClipCondition cond = ZyGe::kClipInputCrossing;
    EXPECT_EQ(c->clipPolygon(arr(Pts{{1, 1}, {2, 1}, {1, 2}, {1, 1}}), out, cond, &codes), 2);
    EXPECT_EQ(static_cast<int>(cond), 0);
    cond = ZyGe::kClipInputCrossing;
    EXPECT_EQ(c->clipPolyline(arr(Pts{{1, 1}, {2, 1}}), out, cond, &codes), 2);
    EXPECT_EQ(static_cast<int>(cond), 0);
    EXPECT_EQ(out.length(), 1);
    EXPECT_EQ(codes.length(), 1);
    EXPECT_EQ(codes[0], 42);
    ZyArray<ZyGePoint2d> ring;
    c->getClipBoundary(ring);
    EXPECT_TRUE(ring.isEmpty());
    ZyGePoint2d lo(1, 2), hi(3, 4);
    EXPECT_FALSE(c->getMinMaxPoints(lo, hi));
    EXPECT_EQ(lo.x, 1.0);
  }
  ZyArray<ZyGePoint2d> pts;
  EXPECT_EQ(p.set(pts), 1);
  pts.append(ZyGePoint2d(1, 1));
  EXPECT_EQ(p.set(pts), 1);
  pts.append(ZyGePoint2d(1 + 1e-11, 1));
  pts.append(ZyGePoint2d(1, 1));
  EXPECT_EQ(p.set(pts), 1);  // all coincide
  pts.append(ZyGePoint2d(std::nan(""), 3));
  pts.append(ZyGePoint2d(5, 3));
  EXPECT_EQ(p.set(pts), 1);  // NaN vertex
  EXPECT_FALSE(p.hasBoundary());
}

// Degenerate input never crashes and gives sound output.
TEST(Clip2d, DegenerateInput) {
  ZyGeImpRectClipper2d c;
  ASSERT_EQ(c.set(ZyGePoint2d(0, 0), ZyGePoint2d(10, 10)), 0);
  ClipOut r = clipPoly(c, Pts{});
  EXPECT_EQ(r.cond, ZyGe::kClipNoOverlap);
  EXPECT_TRUE(r.pts.empty());
  r = clipPoly(c, Pts{{5, 5}});
  EXPECT_EQ(r.cond, ZyGe::kClipInputInside);  // vertex 0 has code 0: neither kind
  EXPECT_EQ(r.pts.size(), 1u);
  r = clipPoly(c, Pts{{50, 5}}, false);
  EXPECT_EQ(r.cond, ZyGe::kClipNoOverlap);
  r = clipPoly(c, Pts{{5, 5}}, false);
  expectPts(r.pts, Pts{{5, 5}}, 0.0);
  r = clipPoly(c, Pts{{5, 5}, {5, 5}, {std::nan(""), 1}}, false);
  expectPts(r.pts, Pts{{5, 5}}, 0.0);
  // Repeated vertices collapse to one in the output.
  r = clipPoly(c, Pts{{2, 2}, {2, 2}, {8, 2}, {8, 2 + 1e-12}, {5, 8}, {2, 2}});
  EXPECT_EQ(r.cond, ZyGe::kClipInputInside);
  expectPts(r.pts, Pts{{2, 2}, {8, 2}, {5, 8}, {2, 2}}, 1e-11);
  EXPECT_EQ(r.codes, (std::vector<int>{0, 2, 4, 5}));
  // NaN and infinite vertices are left out; the rest is clipped as if they
  // were not there.
  const double nan = std::nan("");
  r = clipPoly(c, Pts{{2, 2}, {nan, 3}, {8, 2}, {INFINITY, 1}, {5, 8}, {2, 2}});
  EXPECT_EQ(r.cond, ZyGe::kClipInputInside);
  expectPts(r.pts, Pts{{2, 2}, {8, 2}, {5, 8}, {2, 2}}, 1e-12);
  for (const auto& q : r.pts) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
  // Zero-area clip region: a polygon boundary along one line.
  ZyGeImpPolyClipper2d line;
  ASSERT_EQ(line.set(arr(Pts{{0, 0}, {10, 0}, {0, 0}})), 0);
  r = clipPoly(line, Pts{{2, -2}, {8, -2}, {8, 2}, {2, 2}, {2, -2}});
  for (const auto& q : r.pts) EXPECT_NEAR(q.y, 0.0, 1e-12);
  EXPECT_NEAR(area(r.pts), 0.0, 1e-12);
  r = clipPoly(line, Pts{{2, 1}, {8, 1}, {5, 3}, {2, 1}});
  EXPECT_EQ(r.cond, ZyGe::kClipNoOverlap);
}

// An open ring is clipped as closed: the closing edge is not lost and no real
// vertex is overwritten by the closing point.
TEST(Clip2d, OpenPolygonIsClosed) {
  ZyGeImpRectClipper2d c;
  ASSERT_EQ(c.set(ZyGePoint2d(0, 0), ZyGePoint2d(10, 10)), 0);
  const Pts open{{5, -5}, {8, 5}, {2, 5}};
  const ClipOut a = clipPoly(c, open);
  const ClipOut b = clipPoly(c, closed(open));
  EXPECT_EQ(a.cond, b.cond);
  expectPts(a.pts, b.pts, 0.0);
  const Pts tri{{2, 2}, {8, 2}, {5, 8}};
  const ClipOut t = clipPoly(c, tri);
  expectPts(t.pts, closed(tri), 0.0);
}

// ---- Polygon boundary ----------------------------------------------------------------

// A clockwise boundary is walked backwards; the ring comes back ccw. A
// repeated vertex must not decide the orientation.
TEST(Clip2d, PolygonBoundaryOrientation) {
  for (const Frame& f : kFrames) {
    const Pts cw = f(Pts{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
    ZyGeImpPolyClipper2d p;
    ASSERT_EQ(p.set(arr(cw)), 0);
    ZyArray<ZyGePoint2d> ring;
    p.getClipBoundary(ring);
    Pts rev(cw.rbegin(), cw.rend());
    expectPts(vec(ring), rev, 0.0);
    EXPECT_GT(area(vec(ring)), 0.0);
    EXPECT_EQ(p.stages[0].edge->code, -4);
    EXPECT_EQ(p.stages[3].edge->code, -1);

    const Pts rep = f(Pts{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    bool ccw = false;
    ASSERT_EQ(p.checkBoundary(arr(rep), ccw), 0);
    EXPECT_TRUE(ccw);
    ASSERT_EQ(p.set(arr(rep)), 0);
    EXPECT_EQ(p.edgeCount, 4);  // the zero-length edge is skipped
    const ClipOut r = clipPoly(p, f(Pts{{2, 2}, {8, 2}, {5, 8}, {2, 2}}));
    EXPECT_EQ(r.cond, ZyGe::kClipInputInside);
    EXPECT_NEAR(area(r.pts), 18.0 * f.s * f.s, 1e-9 * f.s * f.s);
  }
}

// Polygon clipper on the square ring gives the same results as the
// rectangle clipper (two independent edge kinds).
TEST(Clip2d, PolygonClipperAgreesWithRectangle) {
  ZyGeImpRectClipper2d rc;
  ASSERT_EQ(rc.set(ZyGePoint2d(0, 0), ZyGePoint2d(10, 10)), 0);
  ZyGeImpPolyClipper2d pc;
  ASSERT_EQ(pc.set(arr(Pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})), 0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-5, 15);
  for (int t = 0; t < 50; ++t) {
    Pts pts;
    for (int i = 0; i < 8; ++i) pts.emplace_back(u(rng), u(rng));
    const Pts poly = closed(hull(pts));
    const ClipOut a = clipPoly(rc, poly);
    const ClipOut b = clipPoly(pc, poly);
    EXPECT_EQ(a.cond, b.cond);
    EXPECT_NEAR(area(a.pts), area(b.pts), 1e-9);
  }
}

// ---- Independent checks of the geometry -----------------------------------------------

// Random convex polygons against rectangles and convex polygons: the
// shoelace area of the output equals the intersection area computed by the
// hull-of-candidates method, and every output vertex is inside both.
TEST(Clip2d, ConvexClipAreaMatchesIndependentIntersection) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> u(-10, 10);
  for (const Frame& f : kFrames) {
    for (int t = 0; t < 60; ++t) {
      Pts sp, cp;
      for (int i = 0; i < 9; ++i) sp.emplace_back(u(rng), u(rng));
      for (int i = 0; i < 7; ++i) cp.emplace_back(u(rng) * 0.7, u(rng) * 0.7);
      const Pts subject = f(hull(sp));
      const Pts clipRing = f(hull(cp));
      const double scale2 = f.s * f.s;

      ZyGeImpPolyClipper2d pc;
      // Alternate orientations of the clip ring.
      Pts ring = closed(clipRing);
      if (t % 2) std::reverse(ring.begin(), ring.end());
      ASSERT_EQ(pc.set(arr(ring)), 0);
      ClipOut r = clipPoly(pc, closed(subject));
      const double want = convexIntersectionArea(subject, clipRing);
      EXPECT_NEAR(std::fabs(area(r.pts)), want, 1e-9 * scale2) << t;
      for (const auto& q : r.pts) EXPECT_TRUE(insideConvex(clipRing, q, 1e-9 * f.s));
      if (want < 1e-9 * scale2) {
        EXPECT_TRUE(r.cond == ZyGe::kClipNoOverlap || r.pts.size() < 4);
      }

      // Axis-aligned rectangle from two random corners.
      const ZyGePoint2d a = f(u(rng), u(rng)), b = f(u(rng), u(rng));
      ZyGeImpRectClipper2d rc;
      if (rc.set(a, b) != 0) continue;
      const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
      const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
      const Pts box{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      r = clipPoly(rc, closed(subject));
      EXPECT_NEAR(std::fabs(area(r.pts)), convexIntersectionArea(subject, box), 1e-9 * scale2);
      for (const auto& q : r.pts) {
        EXPECT_GE(q.x, x0 - 1e-9 * f.s);
        EXPECT_LE(q.x, x1 + 1e-9 * f.s);
        EXPECT_GE(q.y, y0 - 1e-9 * f.s);
        EXPECT_LE(q.y, y1 + 1e-9 * f.s);
      }
    }
  }
}

// Rectangle against rectangle: the overlap area is (overlap in x) times
// (overlap in y).
TEST(Clip2d, RectangleOverlapAreaClosedForm) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> u(-10, 10);
  ZyGeImpRectClipper2d rc;
  ASSERT_EQ(rc.set(ZyGePoint2d(-3, -2), ZyGePoint2d(4, 5)), 0);
  for (int t = 0; t < 100; ++t) {
    double x0 = u(rng), x1 = u(rng), y0 = u(rng), y1 = u(rng);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const ClipOut r = clipPoly(rc, Pts{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
    const double ox = std::max(0.0, std::min(x1, 4.0) - std::max(x0, -3.0));
    const double oy = std::max(0.0, std::min(y1, 5.0) - std::max(y0, -2.0));
    EXPECT_NEAR(area(r.pts), ox * oy, 1e-9);
    if (ox * oy == 0.0) {
      EXPECT_NE(r.cond, ZyGe::kClipInputCrossing);
    }
  }
}

// Polyline: an open chain leaving and re-entering gives the inside pieces
// back to back; every output point lies inside and on the original chain.
TEST(Clip2d, PolylineLeavingAndReentering) {
  for (const Frame& f : kFrames) {
    ZyGeImpRectClipper2d c;
    ASSERT_EQ(c.set(f(0, 0), f(10, 10)), 0);
    const Pts chain = f(Pts{{1, 5}, {5, 5}, {5, 15}, {8, 15}, {8, 5}, {9, 5}});
    const ClipOut r = clipPoly(c, chain, false);
    EXPECT_EQ(r.cond, ZyGe::kClipInputCrossing);
    // Piece 1: (1,5), (5,5), exit (5,10); piece 2: entry (8,10), (8,5), (9,5).
    expectPts(r.pts, f(Pts{{1, 5}, {5, 5}, {5, 10}, {8, 10}, {8, 5}, {9, 5}}), 1e-9 * f.s);
    // The exit crossing keeps the code of the vertex outside, the entry the
    // top edge's code.
    EXPECT_EQ(r.codes, (std::vector<int>{0, 1, 2, -3, 4, 5}));
    for (const auto& q : r.pts) EXPECT_LE(distToPolyline(chain, q), 1e-9 * f.s);
  }
  // Out through the bottom, back in through the bottom beyond the right
  // edge: streamed, the connector along y = 0 would be cut at (10, 0), a
  // point on no segment of the chain.
  {
    ZyGeImpRectClipper2d c;
    ASSERT_EQ(c.set(ZyGePoint2d(0, 0), ZyGePoint2d(10, 10)), 0);
    const Pts chain{{5, 5}, {5, -5}, {15, -5}, {15, 5}, {5, 8}};
    const ClipOut r = clipPoly(c, chain, false);
    // (5,5), exit (5,0); then the last segment enters at x = 10:
    // y = 5 + 3 * (15 - 10) / 10 = 6.5.
    expectPts(r.pts, Pts{{5, 5}, {5, 0}, {10, 6.5}, {5, 8}}, 1e-12);
    EXPECT_EQ(r.codes, (std::vector<int>{0, 1, -2, 4}));
    EXPECT_EQ(r.cond, ZyGe::kClipInputCrossing);
  }
  // Random polylines against a convex polygon.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-10, 10);
  ZyGeImpPolyClipper2d pc;
  const Pts hexRing = hull(Pts{{6, 0}, {3, 5}, {-3, 5}, {-6, 0}, {-3, -5}, {3, -5}});
  ASSERT_EQ(pc.set(arr(closed(hexRing))), 0);
  for (int t = 0; t < 40; ++t) {
    Pts chain;
    for (int i = 0; i < 12; ++i) chain.emplace_back(u(rng), u(rng));
    const ClipOut r = clipPoly(pc, chain, false);
    for (const auto& q : r.pts) {
      EXPECT_TRUE(insideConvex(hexRing, q, 1e-9));
      EXPECT_LE(distToPolyline(chain, q), 1e-9);
    }
    for (size_t i = 1; i < r.pts.size(); ++i) EXPECT_FALSE(r.pts[i].isEqualTo(r.pts[i - 1]));
  }
}

// ---- Entity operations -------------------------------------------------------------------

TEST(Clip2d, EntityOperations) {
  ZyGeImpRectClipper2d r;
  ASSERT_EQ(r.set(ZyGePoint2d(4, 5), ZyGePoint2d(1, 2)), 0);
  EXPECT_EQ(r.type(true), ZyGe::kClipBoundary2d);
  EXPECT_TRUE(r.isKindOf(ZyGe::kClipBoundary2d, true));
  EXPECT_EQ(r.clipperType(), 0);
  ZyGePoint2d lo, hi;
  ASSERT_TRUE(r.getMinMaxPoints(lo, hi));
  EXPECT_EQ(lo.x, 1.0);
  EXPECT_EQ(lo.y, 2.0);
  EXPECT_EQ(hi.x, 4.0);
  EXPECT_EQ(hi.y, 5.0);
  EXPECT_TRUE(r.isOn(ZyGePoint3d(2.5, 2, 0), ZyGeContext::gTol));
  EXPECT_TRUE(r.isOn(ZyGePoint3d(1, 4, 0), ZyGeContext::gTol));
  EXPECT_FALSE(r.isOn(ZyGePoint3d(2.5, 3, 0), ZyGeContext::gTol));

  ZyGeImpRectClipper2d* rc = r.copy();
  ASSERT_NE(rc, nullptr);
  EXPECT_TRUE(rc->isEqualTo(r, ZyGeContext::gTol));
  delete rc;

  // The same square as rectangle and polygon: different kinds are unequal.
  ZyGeImpPolyClipper2d p;
  ASSERT_EQ(p.set(arr(Pts{{1, 2}, {4, 2}, {4, 5}, {1, 5}, {1, 2}})), 0);
  EXPECT_FALSE(p.isEqualTo(r, ZyGeContext::gTol));
  ZyGeImpPolyClipper2d* pcopy = p.copy();
  EXPECT_TRUE(pcopy->isEqualTo(p, ZyGeContext::gTol));
  delete pcopy;
  // A pipeline stage reports the same type but is no clip boundary.
  EXPECT_FALSE(r.isEqualTo(r.stages[0], ZyGeContext::gTol));
  EXPECT_EQ(r.stages[0].copy(), nullptr);

  // Translation moves the boundary; a mirror turns the polygon's ring, which
  // set walks back to counter-clockwise.
  ZyGeMatrix3d m = ZyGeMatrix3d::translation(ZyGeVector3d(10, -1, 0));
  r.transformBy(m);
  ASSERT_TRUE(r.getMinMaxPoints(lo, hi));
  EXPECT_NEAR(lo.x, 11, 1e-12);
  EXPECT_NEAR(hi.y, 4, 1e-12);
  ZyGeMatrix3d mx;
  mx.entry[0][0] = -1.0;  // x -> -x
  p.transformBy(mx);
  ZyArray<ZyGePoint2d> ring;
  p.getClipBoundary(ring);
  EXPECT_GT(area(vec(ring)), 0.0);
  ASSERT_TRUE(p.getMinMaxPoints(lo, hi));
  EXPECT_NEAR(lo.x, -4, 1e-12);
  EXPECT_NEAR(hi.x, -1, 1e-12);
  const ClipOut out = clipPoly(p, Pts{{-3, 3}, {-2, 3}, {-2, 4}, {-3, 3}});
  EXPECT_EQ(out.cond, ZyGe::kClipInputInside);
}

}  // namespace

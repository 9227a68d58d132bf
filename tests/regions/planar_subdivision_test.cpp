#include <gtest/gtest.h>
#include <zyge.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using P = ZyGePoint3d;
struct Seg {
  P a, b;
};

constexpr double kPi = 3.14159265358979323846;

double cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Splits every segment at every point where another one crosses, touches or
// overlaps it, as the caller of the subdivision must. Each meeting point is
// computed once and handed to both segments, so both see the same vertex.
std::vector<Seg> splitSegments(const std::vector<Seg>& in) {
  const size_t n = in.size();
  std::vector<std::vector<std::pair<double, P>>> cuts(n);
  auto paramOn = [](const Seg& s, const P& p) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    return ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / (dx * dx + dy * dy);
  };
  auto onSeg = [&](const Seg& s, const P& p) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double len = std::hypot(dx, dy);
    const double dist = std::fabs(cross2(dx, dy, p.x - s.a.x, p.y - s.a.y)) / len;
    const double t = paramOn(s, p);
    return dist <= 1e-12 * std::max(1.0, len) && t > 1e-12 && t < 1.0 - 1e-12;
  };
  for (size_t i = 0; i < n; ++i) {
    cuts[i].push_back({0.0, in[i].a});
    cuts[i].push_back({1.0, in[i].b});
    for (size_t j = 0; j < n; ++j) {
      if (i == j) continue;
      // End points of j on i (T-junctions and collinear overlaps).
      for (const P& e : {in[j].a, in[j].b}) {
        if (onSeg(in[i], e)) cuts[i].push_back({paramOn(in[i], e), e});
      }
      if (j < i) continue;
      const Seg& s = in[i];
      const Seg& r = in[j];
      const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
      const double ex = r.b.x - r.a.x, ey = r.b.y - r.a.y;
      const double den = cross2(dx, dy, ex, ey);
      if (std::fabs(den) < 1e-14) continue;
      const double t = cross2(r.a.x - s.a.x, r.a.y - s.a.y, ex, ey) / den;
      const double u = cross2(r.a.x - s.a.x, r.a.y - s.a.y, dx, dy) / den;
      if (t > 1e-12 && t < 1 - 1e-12 && u > 1e-12 && u < 1 - 1e-12) {
        const P x(s.a.x + t * dx, s.a.y + t * dy, 0.0);
        cuts[i].push_back({t, x});
        cuts[j].push_back({u, x});
      }
    }
  }
  std::vector<Seg> out;
  for (size_t i = 0; i < n; ++i) {
    auto& c = cuts[i];
    std::sort(c.begin(), c.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (size_t k = 0; k + 1 < c.size(); ++k) {
      if (c[k + 1].first - c[k].first > 1e-12) out.push_back({c[k].second, c[k + 1].second});
    }
  }
  return out;
}

// Feeds the pieces in repeated passes: a piece touching nothing yet is
// refused and tried again once its neighbours are in.
int addAll(ZyGeImpPlanarSubd& subd, const std::vector<Seg>& pieces) {
  std::vector<bool> done(pieces.size(), false);
  int added = 0;
  for (size_t pass = 0; pass <= pieces.size(); ++pass) {
    bool progress = false;
    for (size_t k = 0; k < pieces.size(); ++k) {
      if (!done[k] && subd.addEdge(pieces[k].a, pieces[k].b)) {
        done[k] = true;
        progress = true;
        ++added;
      }
    }
    if (!progress) break;
  }
  return added;
}

double shoelace(const ZyArray<P>& loop) {
  double s = 0.0;
  for (int i = 0; i < loop.length(); ++i) {
    const P& a = loop[i];
    const P& b = loop[(i + 1) % loop.length()];
    s += a.x * b.y - b.x * a.y;
  }
  return 0.5 * s;
}

double distToSeg(const P& p, const P& a, const P& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Inside (crossing parity) or within tol of the closed polygon.
bool insideOrOn(const ZyArray<P>& poly, const P& p, double tol) {
  bool in = false;
  for (int i = 0; i < poly.length(); ++i) {
    const P& a = poly[i];
    const P& b = poly[(i + 1) % poly.length()];
    if (distToSeg(p, a, b) <= tol) return true;
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x > p.x) in = !in;
    }
  }
  return in;
}

// Structural invariants of the half-edge graph; returns the sum of the
// bounded faces' areas.
double checkStructure(const ZyGeImpPlanarSubd& s) {
  const int nh = s.halfEdges.length();
  for (int i = 0; i < nh; ++i) {
    const HE_HalfEdge* h = s.halfEdges[i];
    EXPECT_EQ(h->twin->twin, h);
    EXPECT_NE(h->twin, h);
    // next starts where h ends.
    EXPECT_EQ(h->next->twin->vertex, h->vertex);
    const HE_HalfEdge* x = h->next;
    int steps = 0;
    while (x != h && steps <= nh) x = x->next, ++steps;
    EXPECT_EQ(x, h) << "next-loop does not close";
    EXPECT_EQ(h->next->face, h->face);
  }
  for (int i = 0; i < s.vertices.length(); ++i)
    EXPECT_EQ(s.vertices[i]->halfEdge->vertex, s.vertices[i]);
  double sum = 0.0;
  for (int f = 0; f < s.faces.length(); ++f) {
    const HE_Face* face = s.faces[f];
    if (face == s.outerFace) {
      EXPECT_EQ(face->edge, nullptr);
      continue;
    }
    double a2 = 0.0;
    const HE_HalfEdge* h = face->edge;
    int steps = 0;
    do {
      EXPECT_EQ(h->face, face);
      const P& p = h->vertex->point;
      const P& q = h->next->vertex->point;
      a2 += p.x * q.y - q.x * p.y;
      h = h->next;
    } while (h != face->edge && ++steps <= nh);
    EXPECT_GT(a2, 0.0) << "bounded faces run counter-clockwise";
    sum += 0.5 * a2;
  }
  return sum;
}

struct Case {
  const char* name;
  std::vector<Seg> segs;
  double unionArea;           // by hand
  int faces;                  // bounded faces expected
  std::vector<P> notCorners;  // points that must not appear in the boundary
};

std::vector<Case> cases() {
  std::vector<Case> cs;
  auto sq = [](double x0, double y0, double x1, double y1) {
    return std::vector<Seg>{{P(x0, y0, 0), P(x1, y0, 0)},
                            {P(x1, y0, 0), P(x1, y1, 0)},
                            {P(x1, y1, 0), P(x0, y1, 0)},
                            {P(x0, y1, 0), P(x0, y0, 0)}};
  };
  cs.push_back({"square", sq(0, 0, 1, 1), 1.0, 1, {}});
  {
    auto s = sq(0, 0, 2, 2);
    auto t = sq(1, 1, 3, 3);
    s.insert(s.end(), t.begin(), t.end());
    // 4 + 4 - 1; faces: the two L-shapes and the shared unit square.
    cs.push_back({"overlapping squares", s, 7.0, 3, {}});
  }
  {
    // Pentagram {5/2}: outer radius R, inner radius r = R cos72 / cos36;
    // the star is 10 triangles (centre, outer tip, inner corner).
    std::vector<Seg> s;
    std::vector<P> tips;
    for (int k = 0; k < 5; ++k) {
      const double a = kPi / 2 + 2 * kPi * k / 5;
      tips.push_back(P(std::cos(a), std::sin(a), 0));
    }
    for (int k = 0; k < 5; ++k) s.push_back({tips[k], tips[(k + 2) % 5]});
    const double r = std::cos(2 * kPi / 5) / std::cos(kPi / 5);
    cs.push_back({"pentagram", s, 10 * 0.5 * 1.0 * r * std::sin(kPi / 5), 6, {}});
  }
  // Bow tie: two triangles of area 1 meeting at (1, 1).
  cs.push_back({"figure eight",
                {{P(0, 0, 0), P(2, 2, 0)},
                 {P(2, 2, 0), P(2, 0, 0)},
                 {P(2, 0, 0), P(0, 2, 0)},
                 {P(0, 2, 0), P(0, 0, 0)}},
                2.0,
                2,
                {}});
  {
    auto s = sq(0, 0, 1, 1);
    s.push_back({P(0, 0.5, 0), P(1, 0.5, 0)});  // T at both ends: splits the square
    cs.push_back({"T-junction chord", s, 1.0, 2, {}});
  }
  {
    auto s = sq(0, 0, 1, 1);
    s.push_back({P(0.5, 0, 0), P(0.5, -1, 0)});  // T hanging out of the bottom
    cs.push_back({"T-junction outside", s, 1.0, 1, {P(0.5, -1, 0)}});
  }
  // Triangle whose base is given as two overlapping pieces and once more.
  cs.push_back({"collinear overlaps",
                {{P(0, 0, 0), P(2, 0, 0)},
                 {P(1, 0, 0), P(3, 0, 0)},
                 {P(3, 0, 0), P(0, 0, 0)},
                 {P(3, 0, 0), P(1.5, 2, 0)},
                 {P(1.5, 2, 0), P(0, 0, 0)}},
                3.0,
                1,
                {}});
  {
    auto s = sq(0, 0, 1, 1);
    s.push_back({P(1, 1, 0), P(2, 2, 0)});
    s.push_back({P(2, 2, 0), P(2, 3, 0)});  // a two-edge dangling chain
    cs.push_back({"dangling chain", s, 1.0, 1, {P(2, 3, 0)}});
  }
  return cs;
}

// Wrong slot choice around a vertex, a wrong ccw decision (the outer face
// handed to a new bounded face) or a dangling tip listed as a corner each
// change the boundary's area or the face count.
TEST(PlanarSubdivision, OuterBoundaryMatchesUnionAreaTranslatedAndScaled) {
  const double scales[] = {1.0, 1e-3, 250.0};
  const ZyGeVector3d shifts[] = {ZyGeVector3d(0, 0, 0), ZyGeVector3d(-37.5, 1200.25, 3.0)};
  for (const Case& c : cases()) {
    for (double sc : scales) {
      for (const ZyGeVector3d& sh : shifts) {
        SCOPED_TRACE(std::string(c.name) + " scale " + std::to_string(sc) + " shift " +
                     std::to_string(sh.x));
        auto map = [&](const P& p) { return P(p.x * sc + sh.x, p.y * sc + sh.y, p.z * sc + sh.z); };
        std::vector<Seg> segs;
        for (const Seg& s : c.segs) segs.push_back({map(s.a), map(s.b)});
        std::vector<Seg> pieces = splitSegments(segs);
        ZyGeImpPlanarSubd subd;
        addAll(subd, pieces);
        const int V = subd.vertices.length();
        const int E = subd.halfEdges.length() / 2;
        const int F = subd.faces.length();
        EXPECT_EQ(V - E + F, 2) << "Euler, one component";
        EXPECT_EQ(F - 1, c.faces);
        const double faceSum = checkStructure(subd);
        const double relTol = 1e-9 * std::max(1.0, std::fabs(sh.x) + std::fabs(sh.y)) / sc;
        EXPECT_NEAR(faceSum / (sc * sc), c.unionArea, relTol);

        // Start from the topmost input point, which is on the outer face.
        // (Dangling tips are no corners: skip them.)
        auto isTip = [&](const P& p) {
          for (const P& bad : c.notCorners) {
            if (p.isEqualTo(map(bad))) return true;
          }
          return false;
        };
        P top = segs[0].a;
        for (const Seg& s : segs) {
          for (const P& p : {s.a, s.b}) {
            if (p.y > top.y && !isTip(p)) top = p;
          }
        }
        ZyArray<P> loop;
        subd.getOutBoundary(top, loop);
        ASSERT_GE(loop.length(), 3);
        EXPECT_TRUE(loop[0].isEqualTo(top));
        EXPECT_NEAR(std::fabs(shoelace(loop)) / (sc * sc), c.unionArea, relTol);
        EXPECT_LT(shoelace(loop), 0.0) << "the outer face runs clockwise";
        for (const P& bad : c.notCorners) {
          for (int i = 0; i < loop.length(); ++i) EXPECT_FALSE(loop[i].isEqualTo(map(bad)));
        }
        for (const Seg& s : segs) {
          for (const P& p : {s.a, s.b}) {
            bool excluded = false;
            for (const P& bad : c.notCorners) excluded = excluded || p.isEqualTo(map(bad));
            if (!excluded) {
              EXPECT_TRUE(insideOrOn(loop, p, 1e-9 * sc)) << p.x << "," << p.y;
            }
          }
        }
      }
    }
  }
}

// A triangle closed by its third edge: one new face; the boundary from each
// corner lists the three corners once.
TEST(PlanarSubdivision, TriangleClosesOneFace) {
  const P a(0, 0, 0), b(4, 0, 0), c(1, 3, 0);
  ZyGeImpPlanarSubd s;
  EXPECT_TRUE(s.addEdge(a, b));
  EXPECT_TRUE(s.addEdge(b, c));
  EXPECT_EQ(s.faces.length(), 1);
  EXPECT_TRUE(s.addEdge(c, a));
  EXPECT_EQ(s.faces.length(), 2);
  for (const P& start : {a, b, c}) {
    ZyArray<P> loop;
    s.getOutBoundary(start, loop);
    ASSERT_EQ(loop.length(), 3);
    for (const P& corner : {a, b, c}) {
      int hits = 0;
      for (int i = 0; i < 3; ++i) hits += loop[i].isEqualTo(corner) ? 1 : 0;
      EXPECT_EQ(hits, 1);
    }
    EXPECT_NEAR(shoelace(loop), -6.0, 1e-12);
  }
}

TEST(PlanarSubdivision, RefusedEdgesLeaveGraphUnchanged) {
  ZyGeImpPlanarSubd s;
  EXPECT_EQ(s.faces.length(), 1);
  EXPECT_EQ(s.outerFace, s.faces[0]);
  EXPECT_TRUE(s.refNormal.isEqualTo(ZyGeVector3d(0, 0, -1)));
  // Zero length, in 3D and on an empty graph.
  EXPECT_FALSE(s.addEdge(P(1, 1, 1), P(1, 1, 1)));
  EXPECT_TRUE(s.vertices.isEmpty());
  // Equal in x and y only: accepted, nothing added.
  EXPECT_TRUE(s.addEdge(P(1, 1, 0), P(1, 1, 5)));
  EXPECT_TRUE(s.vertices.isEmpty());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(s.addEdge(P(nan, 0, 0), P(1, 0, 0)));
  EXPECT_FALSE(s.addEdge(P(0, 0, 0), P(inf, 0, 0)));
  EXPECT_TRUE(s.vertices.isEmpty());

  EXPECT_TRUE(s.addEdge(P(0, 0, 0), P(1, 0, 0)));
  EXPECT_TRUE(s.addEdge(P(1, 0, 0), P(1, 1, 0)));
  const int nv = s.vertices.length(), nh = s.halfEdges.length(), nf = s.faces.length();
  EXPECT_FALSE(s.addEdge(P(5, 5, 0), P(6, 5, 0)));  // touches the graph nowhere
  EXPECT_FALSE(s.addEdge(P(1, 0, 0), P(0, 0, 0)));  // already there, reversed
  EXPECT_FALSE(s.addEdge(P(0, 0, 0), P(0, 0, 0)));
  EXPECT_FALSE(s.addEdge(P(nan, nan, nan), P(0, 0, 0)));
  EXPECT_EQ(s.vertices.length(), nv);
  EXPECT_EQ(s.halfEdges.length(), nh);
  EXPECT_EQ(s.faces.length(), nf);
  checkStructure(s);
}

// An edge whose ends lie on different faces crosses an existing edge; taking
// it would splice two face loops into one and break the face records.
TEST(PlanarSubdivision, CrossingEdgeRefused) {
  ZyGeImpPlanarSubd s;
  const P q[] = {P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0)};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(s.addEdge(q[i], q[(i + 1) % 4]));
  ASSERT_TRUE(s.addEdge(P(0, 0, 0), P(1, 1, 0)));
  ASSERT_TRUE(s.addEdge(P(1, 0, 0), P(2, 0, 0)));
  const int nh = s.halfEdges.length(), nf = s.faces.length();
  // From (0, 1) into the upper triangle, to (2, 0) on the outer face only.
  EXPECT_FALSE(s.addEdge(P(0, 1, 0), P(2, 0, 0)));
  EXPECT_EQ(s.halfEdges.length(), nh);
  EXPECT_EQ(s.faces.length(), nf);
  EXPECT_NEAR(checkStructure(s), 1.0, 1e-12);
  // A valid edge along the outside still goes in: (2, 0) to (1, 1).
  EXPECT_TRUE(s.addEdge(P(2, 0, 0), P(1, 1, 0)));
  EXPECT_NEAR(checkStructure(s), 1.5, 1e-12);
}

TEST(PlanarSubdivision, DegenerateBoundaries) {
  ZyGeImpPlanarSubd empty;
  ZyArray<P> out;
  empty.getOutBoundary(P(0, 0, 0), out);
  EXPECT_TRUE(out.isEmpty());
  empty.getOutBoundary(P(std::nan(""), 0, 0), out);
  EXPECT_TRUE(out.isEmpty());

  // One segment: both ends are dangling tips, so no corner remains.
  ZyGeImpPlanarSubd one;
  EXPECT_TRUE(one.addEdge(P(2, 0, 0), P(0, 0, 0)));
  EXPECT_EQ(one.vertices.length(), 2);
  EXPECT_EQ(one.halfEdges.length(), 2);
  one.getOutBoundary(P(0, 0, 0), out);
  EXPECT_TRUE(out.isEmpty());
  one.getOutBoundary(P(7, 7, 0), out);  // no vertex there
  EXPECT_TRUE(out.isEmpty());
  // Appends: existing content is kept.
  ZyGeImpPlanarSubd tri;
  ASSERT_TRUE(tri.addEdge(P(0, 0, 0), P(1, 0, 0)));
  ASSERT_TRUE(tri.addEdge(P(1, 0, 0), P(0, 1, 0)));
  ASSERT_TRUE(tri.addEdge(P(0, 1, 0), P(0, 0, 0)));
  ZyArray<P> acc;
  acc.append(P(9, 9, 9));
  tri.getOutBoundary(P(0, 0, 0), acc);
  EXPECT_EQ(acc.length(), 4);
  EXPECT_TRUE(acc[0].isEqualTo(P(9, 9, 9)));
}

// z rides along with the points but never decides anything.
TEST(PlanarSubdivision, ZIsCarriedNotCompared) {
  ZyGeImpPlanarSubd s;
  EXPECT_TRUE(s.addEdge(P(0, 0, 1), P(1, 0, 2)));
  EXPECT_TRUE(s.addEdge(P(1, 0, 7), P(0, 1, 3)));  // meets (1, 0) despite z
  EXPECT_TRUE(s.addEdge(P(0, 1, 0), P(0, 0, 0)));
  EXPECT_EQ(s.vertices.length(), 3);
  EXPECT_EQ(s.faces.length(), 2);
  ZyArray<P> loop;
  s.getOutBoundary(P(0, 0, 0), loop);
  ASSERT_EQ(loop.length(), 3);
  EXPECT_DOUBLE_EQ(loop[0].z, 1.0);  // the first point stored for the vertex
}

TEST(PlanarSubdivision, Predicates) {
  EXPECT_EQ(ZyGeImpPlanarSubd::compare(2, 1), 0);
  EXPECT_EQ(ZyGeImpPlanarSubd::compare(1, 2), 1);
  EXPECT_EQ(ZyGeImpPlanarSubd::compare(1, 1 + 1e-12), 2);
  EXPECT_EQ(ZyGeImpPlanarSubd::comparePoint(P(0, 5, 0), P(1, 0, 0)), 1);
  EXPECT_EQ(ZyGeImpPlanarSubd::comparePoint(P(1, 0, 0), P(1, 2, 0)), 1);
  EXPECT_EQ(ZyGeImpPlanarSubd::comparePoint(P(1, 2, 0), P(1, 2, 9)), 2);

  ZyGeImpPlanarSubd s;
  ASSERT_TRUE(s.addEdge(P(0, 0, 0), P(1, 0, 0)));
  HE_HalfEdge* h = s.halfEdges[0];  // ends at the smaller point (0, 0)
  EXPECT_TRUE(s.isLeftDirection(h));
  EXPECT_FALSE(s.isLeftDirection(h->twin));
  EXPECT_TRUE(s.isConnectedBetweenHalfEdge(h, h->twin));
  EXPECT_FALSE(s.isConnectedBetweenHalfEdge(h, h));
  // Three edges at the origin towards +x, +y and -x: a direction towards -y
  // lies clockwise between -x and +y? No: clockwise from -x comes +y.
  ASSERT_TRUE(s.addEdge(P(0, 0, 0), P(0, 1, 0)));
  ASSERT_TRUE(s.addEdge(P(0, 0, 0), P(-1, 0, 0)));
  HE_HalfEdge* toX = s.halfEdges[0];   // from (1,0) to origin
  HE_HalfEdge* toY = s.halfEdges[2];   // from (0,1) to origin
  HE_HalfEdge* toMX = s.halfEdges[5];  // from (-1,0) to origin
  ASSERT_TRUE(toY->vertex->point.isEqualTo(P(0, 0, 0)));
  ASSERT_TRUE(toMX->vertex->point.isEqualTo(P(0, 0, 0)));
  const P o(0, 0, 0);
  // Clockwise from +y: +x, then -y, then -x.
  EXPECT_TRUE(s.isBetweenCW(o, ZyGeVector3d(1, 1, 0).normal(), toY, toX));
  EXPECT_FALSE(s.isBetweenCW(o, ZyGeVector3d(-1, 1, 0).normal(), toY, toX));
  EXPECT_TRUE(s.isBetweenCW(o, ZyGeVector3d(0, -1, 0), toX, toMX));
  EXPECT_FALSE(s.isBetweenCW(P(5, 5, 0), ZyGeVector3d(0, -1, 0), toX, toMX));
  // The slot for a new edge towards -y follows the edge from +x.
  EXPECT_EQ(s.getPrevHalfEdge(o, P(0, -1, 0)), toX);
  EXPECT_EQ(s.getPrevHalfEdge(P(3, 3, 0), o), nullptr);
  checkStructure(s);
}

// A comb of many teeth: each tooth adds a face; catches walks that lose
// their way on long loops and vertices of high degree.
TEST(PlanarSubdivision, FanOfTrianglesAroundHub) {
  ZyGeImpPlanarSubd s;
  const int n = 40;
  const P hub(0, 0, 0);
  std::vector<P> rim;
  for (int k = 0; k < n; ++k)
    rim.push_back(P(std::cos(2 * kPi * k / n), std::sin(2 * kPi * k / n), 0));
  for (int k = 0; k < n; ++k) ASSERT_TRUE(s.addEdge(hub, rim[k]));
  for (int k = 0; k < n; ++k) ASSERT_TRUE(s.addEdge(rim[k], rim[(k + 1) % n]));
  EXPECT_EQ(s.faces.length(), n + 1);
  const double polyArea = 0.5 * n * std::sin(2 * kPi / n);
  EXPECT_NEAR(checkStructure(s), polyArea, 1e-12);
  ZyArray<P> loop;
  s.getOutBoundary(rim[n / 4], loop);
  EXPECT_EQ(loop.length(), n);
  EXPECT_NEAR(-shoelace(loop), polyArea, 1e-12);
  // From the hub, which is not on the outer face, its own face loop.
  ZyArray<P> inner;
  s.getOutBoundary(hub, inner);
  EXPECT_EQ(inner.length(), 3);
}

}  // namespace

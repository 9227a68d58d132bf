// Hatch crossings against closed forms, direct solves and polygon invariants.
#include <gtest/gtest.h>
#include <zyge.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "support/composite_pieces.h"
#include "support/geom_compare.h"
#include "support/test_curves_more.h"
#include "support/test_nurb_curves.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_hatch.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_polyline.h"

using zyge_test::distanceToSegment;
using zyge_test::expectPoint;
using zyge_test::expectVector;
using zyge_test::near;

namespace {

const double kPi = 3.14159265358979323846;

struct Crossing {
  int k;
  double u;
  int config;
  int curve;
};

std::vector<Crossing> crossingsOf(const ZyGeImpHatch& h) {
  std::vector<Crossing> out;
  for (int i = 0; i < h.numCrossings(); ++i)
    out.push_back({h.lineIndexAt(i), h.positionAt(i), h.configAt(i), h.curveIndexAt(i)});
  return out;
}

ZyArray<void*> listOf(std::initializer_list<const ZyGeImpCurve3d*> curves) {
  ZyArray<void*> list;
  for (const ZyGeImpCurve3d* c : curves) list.append(const_cast<ZyGeImpCurve3d*>(c));
  return list;
}

// A hatch of one curve over [t0, t1].
std::vector<Crossing> hatchOne(ZyGeImpHatch& h, const ZyGeImpCurve3d& c, double t0, double t1) {
  ZyArray<double> s, e;
  s.append(t0);
  e.append(t1);
  h.set(listOf({&c}), s, e);
  return crossingsOf(h);
}

void expectSorted(const ZyGeImpHatch& h) {
  for (int i = 1; i < h.numCrossings(); ++i) {
    const bool ordered =
        h.lineIndexAt(i - 1) < h.lineIndexAt(i) ||
        (h.lineIndexAt(i - 1) == h.lineIndexAt(i) && h.positionAt(i - 1) <= h.positionAt(i));
    EXPECT_TRUE(ordered) << "crossing " << i;
  }
}

// A placement of a whole hatch case in the plane: the curves and the base
// point are moved by (tx, ty) and scaled by k about the origin, the spacing
// is scaled by k. Line indices stay, positions scale by k and shift by the
// translation along D.
struct Placement {
  double tx, ty, k;
  ZyGePoint3d map(double x, double y) const { return ZyGePoint3d(k * x + tx, k * y + ty, 0); }
};
const Placement kPlacements[] = {
    {0, 0, 1}, {3.5, -2.25, 1}, {-1000.5, 700.25, 1e3}, {0.2, 0.1, 1e-3}};

}  // namespace

TEST(Hatch, EntityBasics) {
  ZyGeImpHatch h;
  EXPECT_EQ(h.type(false), ZyGe::kHatch);
  EXPECT_TRUE(h.isKindOf(ZyGe::kHatch, false));
  EXPECT_TRUE(h.isKindOf(ZyGe::kHatch, true));
  EXPECT_FALSE(h.isKindOf(ZyGe::kLineSeg3d, false));
  expectPoint(h.point(), ZyGePoint3d::kOrigin);
  expectVector(h.direction(), ZyGeVector3d(0, 1, 0));
  expectVector(h.front(), ZyGeVector3d(1, 0, 0));
  EXPECT_EQ(h.space(), 1.0);
  int a = 0, b = 0;
  EXPECT_FALSE(h.getIndexRange(a, b));
  ZyArray<void*> none;
  h.setCurves(none);
  EXPECT_FALSE(h.getIndexRange(a, b));
  // A reader on an empty hatch ends at once instead of reading past the end.
  int k = -5;
  ZyArray<ZyGePoint2d> pts;
  ZyArray<int> cfg, idx;
  h.getNextLine(k, pts, cfg, idx);
  EXPECT_EQ(pts.length(), 0);
  EXPECT_GT(k, 1000);
}

// A segment form that walks lines off by one, swaps end configurations or
// misses the overlap marks fails here.
TEST(Hatch, SegmentForm) {
  struct Row {
    double x0, x1, y0, y1;
    std::vector<std::tuple<int, int>> lines;  // (k, config) in order along the segment
  } rows[] = {
      {2.0, 4.5, 0.0, 1.0, {{2, 128}, {3, 4}, {4, 4}}},
      {4.5, 2.0, 0.0, 1.0, {{4, 8}, {3, 8}, {2, 128}}},
      {1.0, 3.0, 0.0, 2.0, {{1, 128}, {2, 4}, {3, 64}}},
      {3.0, 1.0, 0.0, 2.0, {{3, 64}, {2, 8}, {1, 128}}},
      {3.0, 3.0, -1.0, 2.0, {{3, 4096}, {3, 8192}}},
      {2.5, 2.5, -1.0, 2.0, {}},
      {0.2, 0.8, 0.0, 5.0, {}},
  };
  for (const Placement& pl : kPlacements) {
    for (const Row& r : rows) {
      const ZyGePoint3d a = pl.map(r.x0, r.y0), b = pl.map(r.x1, r.y1);
      ZyGeImpLinearEnt3d seg(a, b, true, true);
      ZyGeImpHatch h(pl.map(0, 0), ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), pl.k);
      hatchOne(h, seg, 0.0, 1.0);
      ASSERT_EQ(h.numCrossings(), int(r.lines.size())) << r.x0 << " " << r.x1 << " k " << pl.k;
      // Sorted by position within a line and by index across lines: compare
      // as sets of (k, config) and check every point on the segment.
      std::vector<std::tuple<int, int>> got, want = r.lines;
      for (int i = 0; i < h.numCrossings(); ++i) {
        got.emplace_back(h.lineIndexAt(i), h.configAt(i));
        EXPECT_LT(distanceToSegment(h.pointAt(i), a, b), 1e-9 * pl.k);
        EXPECT_NEAR(h.pointAt(i).x, pl.map(h.lineIndexAt(i), 0).x, 1e-9 * pl.k);
      }
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want) << r.x0 << " " << r.x1 << " k " << pl.k;
    }
  }
}

// Circle of radius 2 about P0, starting at its point of largest f: an arc
// form that mixes up the lower and upper chord points, their configurations
// or reports the touching lines fails here.
TEST(Hatch, CircleClosedForm) {
  for (const Placement& pl : kPlacements) {
    const ZyGePoint3d c = pl.map(0, 0);
    ZyGeImpEllipArc3d circle(c, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2 * pl.k, 2 * pl.k);
    ZyGeImpHatch h(c, ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), pl.k);
    const std::vector<Crossing> got = hatchOne(h, circle, 0.0, 2 * kPi);
    ASSERT_EQ(got.size(), 6u) << pl.k;
    for (int i = 0; i < 6; ++i) {
      const int k = i / 2 - 1;
      const double u = (i % 2 == 0 ? -1 : 1) * std::sqrt(4.0 - k * k) * pl.k;
      EXPECT_EQ(got[i].k, k);
      EXPECT_NEAR(got[i].u, u, 1e-9 * pl.k);
      EXPECT_EQ(got[i].config, i % 2 == 0 ? 4 : 8);
      EXPECT_EQ(got[i].curve, 0);
    }
  }
}

// The chords of a rotated, offset ellipse in a turned frame against the
// angles solved directly from A cos t + B sin t = C; full ellipse and arcs.
TEST(Hatch, RotatedEllipseAgainstDirectSolve) {
  const double a = 3.0, b = 1.25, rot = 0.6, phi = 0.35, s = 0.37;
  const ZyGeVector3d U(std::cos(rot), std::sin(rot), 0), V(-std::sin(rot), std::cos(rot), 0);
  const ZyGeVector3d D(std::cos(phi), std::sin(phi), 0), F(D.y, -D.x, 0);
  struct Range {
    double t0, t1;
  } ranges[] = {{0.0, 2 * kPi}, {0.5, 4.0}, {1.3, 2.2}, {-2.0, 3.5}};
  for (const Placement& pl : kPlacements) {
    const ZyGePoint3d c = pl.map(1.1, -0.7), p0 = pl.map(-0.05, 0.3);
    for (const Range& rg : ranges) {
      ZyGeImpEllipArc3d arc(c, U, V, a * pl.k, b * pl.k, rg.t0, rg.t1);
      ZyGeImpHatch h(p0, D, F, s * pl.k);
      ZyGeImpInterval iv;
      arc.getInterval(iv, false, false);
      double t0, t1;
      iv.getBounds(t0, t1);
      const std::vector<Crossing> got = hatchOne(h, arc, t0, t1);
      expectSorted(h);
      // (X(t) - P0).F = w0 + A cos t + B sin t with A = a U.F, B = b V.F.
      const double w0 = (c - p0).dotProduct(F) / pl.k;
      const double A = a * U.dotProduct(F), B = b * V.dotProduct(F);
      const double R = std::hypot(A, B), base = std::atan2(B, A);
      std::vector<std::pair<int, double>> want;
      for (int k = -40; k <= 40; ++k) {
        const double q = (k * s - w0) / R;
        if (std::fabs(q) >= 1) continue;
        for (double sign : {-1.0, 1.0}) {
          double t = base + sign * std::acos(q);
          while (t < rg.t0) t += 2 * kPi;
          while (t > rg.t0 + 2 * kPi) t -= 2 * kPi;
          if (t > rg.t1) continue;
          const ZyGePoint3d x = c + (U * (a * std::cos(t)) + V * (b * std::sin(t))) * pl.k;
          want.emplace_back(k, (x - p0).dotProduct(D));
        }
      }
      std::sort(want.begin(), want.end());
      ASSERT_EQ(got.size(), want.size()) << rg.t0 << " " << rg.t1;
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].k, want[i].first);
        EXPECT_NEAR(got[i].u, want[i].second, 1e-9 * pl.k);
        // Every rebuilt point lies on the ellipse.
        const ZyGeVector3d d = h.pointAt(int(i)) - c;
        const double e =
            std::pow(d.dotProduct(U) / (a * pl.k), 2) + std::pow(d.dotProduct(V) / (b * pl.k), 2);
        EXPECT_NEAR(e, 1.0, 1e-9);
      }
    }
  }
}

// The general path on a rational NURBS circle and on a function-defined
// circle gives the chords of the arc form.
TEST(Hatch, GeneralPathMatchesArcForm) {
  const double r = 2.0, s = 0.3;
  const ZyGePoint3d c(0.45, -0.2, 0), p0(0.013, 0.0, 0);
  ZyGeImpEllipArc3d arc(c, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), r, r);
  ZyGeImpHatch ha(p0, ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), s);
  const std::vector<Crossing> want = hatchOne(ha, arc, 0, 2 * kPi);
  // x from -1.55 to 2.45 meets lines -5 .. 8, twice each.
  ASSERT_EQ(want.size(), 28u);

  ZyGeImpNurbCurve3d nurb = makeNurbCircle(r, c);
  TestFnCurve fn = makeTestCircle(c, r);
  const std::pair<const ZyGeImpCurve3d*, double> curves[] = {{&nurb, 4.0}, {&fn, 2 * kPi}};
  for (const auto& cv : curves) {
    ZyGeImpHatch h(p0, ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), s);
    const std::vector<Crossing> got = hatchOne(h, *cv.first, 0, cv.second);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].k, want[i].k);
      EXPECT_NEAR(got[i].u, want[i].u, 1e-6);
      EXPECT_EQ(got[i].config, want[i].config);
      EXPECT_NEAR(h.pointAt(int(i)).distanceTo(c), r, 1e-6);
    }
  }
}

// y = x² as a quadratic Bézier: the vertex touches line 0 (no crossing), the
// ends lie on line 4 with the curve below them.
TEST(Hatch, ParabolaBezier) {
  ZyArray<ZyGePoint3d> pts;
  pts.append(ZyGePoint3d(-2, 4, 0));
  pts.append(ZyGePoint3d(0, -4, 0));
  pts.append(ZyGePoint3d(2, 4, 0));
  ZyGeImpNurbCurve3d bez(2, ZyGeKnotVector(nurbcurves::doubles({0, 0, 0, 1, 1, 1}), 1e-9), pts,
                         nullptr, false);
  ZyGeImpHatch h(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1.0);
  const std::vector<Crossing> got = hatchOne(h, bez, 0, 1);
  ASSERT_EQ(got.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    const int k = i / 2 + 1;
    const double x = (i % 2 == 0 ? -1 : 1) * std::sqrt(double(k));
    EXPECT_EQ(got[i].k, k);
    EXPECT_NEAR(got[i].u, x, 1e-9);
    if (k == 4)
      EXPECT_EQ(got[i].config, 64);
    else
      EXPECT_EQ(got[i].config, i % 2 == 0 ? 8 : 4);
    const ZyGePoint3d p = h.pointAt(i);
    EXPECT_NEAR(p.y, p.x * p.x, 1e-9);
  }
}

namespace {

// Ray casting, independent of the hatch.
bool insidePolygon(const std::vector<ZyGePoint3d>& poly, double x, double y) {
  bool in = false;
  const size_t n = poly.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const ZyGePoint3d &a = poly[i], &b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

double shoelace(const std::vector<ZyGePoint3d>& poly) {
  double s = 0;
  for (size_t i = 0, n = poly.size(); i < n; ++i) {
    const ZyGePoint3d &a = poly[i], &b = poly[(i + 1) % n];
    s += a.x * b.y - b.x * a.y;
  }
  return s / 2;
}

bool segmentsCross(const ZyGePoint3d& a, const ZyGePoint3d& b, const ZyGePoint3d& c,
                   const ZyGePoint3d& d) {
  auto orient = [](const ZyGePoint3d& p, const ZyGePoint3d& q, const ZyGePoint3d& r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  const double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a),
               o4 = orient(c, d, b);
  return ((o1 > 0) != (o2 > 0)) && ((o3 > 0) != (o4 > 0));
}

bool isSimple(const std::vector<ZyGePoint3d>& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
    }
  return true;
}

// A star-shaped polygon whose vertices all lie on lines x = k s, no edge
// along a line, simple.
std::vector<ZyGePoint3d> polygonOnLines(std::mt19937& rng, double s, int n) {
  std::uniform_real_distribution<double> radius(1.0, 4.0);
  for (;;) {
    std::vector<ZyGePoint3d> p;
    for (int i = 0; i < n; ++i) {
      const double t = 2 * kPi * (i + 0.3 * radius(rng) / 4.0) / n;
      const double r = radius(rng);
      p.emplace_back(std::round(r * std::cos(t) / s) * s, r * std::sin(t), 0.0);
    }
    bool ok = isSimple(p);
    for (int i = 0; i < n && ok; ++i) ok = p[i].x != p[(i + 1) % n].x;
    if (ok) return p;
  }
}

}  // namespace

// Inside chords from the half-open rule (a crossing counts when the curve
// runs on into the upper side: 4, 8 and 128; 64 does not). A hatch that
// loses or doubles a vertex crossing, or marks a vertex end wrongly, breaks
// parity on some scanline and the area or the midpoint test fails.
TEST(Hatch, PolygonInvariants) {
  std::mt19937 rng(19);
  for (int trial = 0; trial < 40; ++trial) {
    const double s = trial % 2 == 0 ? 0.25 : 0.1;
    const std::vector<ZyGePoint3d> poly = polygonOnLines(rng, s, 7 + trial % 9);
    std::vector<ZyGeImpLinearEnt3d> segs;
    for (size_t i = 0; i < poly.size(); ++i)
      segs.emplace_back(poly[i], poly[(i + 1) % poly.size()], true, true);
    ZyArray<void*> list;
    for (auto& sg : segs) list.append(&sg);
    ZyGeImpHatch h(ZyGePoint3d::kOrigin, ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), s);
    h.setCurves(list);
    expectSorted(h);
    for (int i = 0; i < h.numCrossings(); ++i) {
      const int ci = h.curveIndexAt(i);
      EXPECT_LT(distanceToSegment(h.pointAt(i), poly[ci], poly[(ci + 1) % poly.size()]), 1e-9);
    }
    double sum = 0;
    int first, last;
    ASSERT_TRUE(h.getIndexRange(first, last));
    int k = first - 1;
    ZyArray<ZyGePoint2d> pts;
    ZyArray<int> cfg, idx;
    int lines = 0;
    for (h.getNextLine(k, pts, cfg, idx); k <= last; h.getNextLine(k, pts, cfg, idx)) {
      ASSERT_LT(++lines, 10000);
      bool in = false;
      double from = 0;
      for (int j = 0; j < pts.length(); ++j) {
        if (cfg[j] == 64) continue;
        const double y = pts[j].y;
        if (in) {
          sum += y - from;
          if (y - from > 1e-7) {
            EXPECT_TRUE(insidePolygon(poly, k * s, (y + from) / 2)) << "line " << k;
          }
        } else if (j > 0 && y - from > 1e-7) {
          EXPECT_FALSE(insidePolygon(poly, k * s, (y + from) / 2)) << "line " << k;
        }
        in = !in;
        from = y;
      }
      EXPECT_FALSE(in) << "line " << k;
    }
    EXPECT_NEAR(s * sum, std::fabs(shoelace(poly)), 1e-9) << "trial " << trial;

    // A negative spacing gives the same points, line indices negated.
    ZyGeImpHatch hn(ZyGePoint3d::kOrigin, ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), -s);
    hn.setCurves(list);
    ASSERT_EQ(hn.numCrossings(), h.numCrossings());
    std::vector<std::tuple<double, double>> pp, pn;
    for (int i = 0; i < h.numCrossings(); ++i) {
      pp.emplace_back(h.pointAt(i).x, h.pointAt(i).y);
      pn.emplace_back(hn.pointAt(i).x, hn.pointAt(i).y);
    }
    std::sort(pp.begin(), pp.end());
    std::sort(pn.begin(), pn.end());
    for (size_t i = 0; i < pp.size(); ++i) {
      EXPECT_NEAR(std::get<0>(pp[i]), std::get<0>(pn[i]), 1e-12);
      EXPECT_NEAR(std::get<1>(pp[i]), std::get<1>(pn[i]), 1e-9);
    }
  }
}

TEST(Hatch, ReadingCopyAndComposite) {
  zyge_test::composite::ExactSeg e0(ZyGePoint3d(0, 0, 0), ZyGePoint3d(3, 0, 0));
  zyge_test::composite::ExactSeg e1(ZyGePoint3d(3, 0, 0), ZyGePoint3d(3, 2, 0));
  zyge_test::composite::ExactSeg e2(ZyGePoint3d(3, 2, 0), ZyGePoint3d(0, 2, 0));
  zyge_test::composite::ExactSeg e3(ZyGePoint3d(0, 2, 0), ZyGePoint3d(0, 0, 0));
  ZyGeImpCompositeCurve3d square(zyge_test::composite::listOf({&e0, &e1, &e2, &e3}), false);
  ZyGeImpLinearEnt3d extra(ZyGePoint3d(1.5, 5, 0), ZyGePoint3d(1.5, 6, 0), true, true);
  ZyGeImpHatch h(ZyGePoint3d(0.5, 0, 0), ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), 1.0);
  ZyArray<double> s, e;
  s.append(99);  // ignored for a composite
  e.append(-99);
  s.append(0);
  e.append(1);
  h.set(listOf({&square, &extra}), s, e);
  // Lines x = 0.5, 1.5, 2.5 cross the bottom and the top; line 1 also holds
  // the overlap marks of the extra segment.
  ASSERT_EQ(h.numCrossings(), 8);
  EXPECT_EQ(h.numCurves(), 2);
  for (int i = 0; i < h.numCrossings(); ++i)
    EXPECT_EQ(h.curveIndexAt(i), h.configAt(i) >= 4096 ? 1 : 0);

  ZyGeImpHatch copy(h);
  int first, last;
  ASSERT_TRUE(h.getIndexRange(first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  int k1 = first - 1, k2 = first - 1, calls = 0;
  ZyArray<ZyGePoint2d> p1, p2;
  ZyArray<int> c1, c2, i1, i2;
  std::vector<int> visited;
  for (;;) {
    h.getNextLine(k1, p1, c1, i1);
    copy.getNextLine(k2, p2, c2, i2);
    ASSERT_EQ(k1, k2);
    if (k1 > last) break;
    ASSERT_LT(++calls, 10);
    visited.push_back(k1);
    ASSERT_EQ(p1.length(), p2.length());
    for (int j = 0; j < p1.length(); ++j) {
      EXPECT_TRUE(near(p1[j], p2[j], 0.0));
      EXPECT_EQ(c1[j], c2[j]);
      EXPECT_NEAR(p1[j].x, 0.5 + k1, 1e-12);
      if (j > 0) {
        EXPECT_LE(p1[j - 1].y, p1[j].y);
      }
    }
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));

  int k = first - 1, n = 0;
  ZyGePoint3d p;
  ZyGe::ZyGeXConfig cfg;
  int ci;
  for (h.getNextPoint(k, p, cfg, ci); k <= last; h.getNextPoint(k, p, cfg, ci)) {
    ASSERT_LT(n, h.numCrossings());
    EXPECT_TRUE(near(p, h.pointAt(n), 0.0));
    ++n;
  }
  EXPECT_EQ(n, 8);
  EXPECT_EQ(k, last + 1);

  // transformBy changes nothing; a frame setter empties the hatch, and a new
  // computation keeps no curve index of the old one.
  h.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(5, 5, 0)));
  EXPECT_EQ(h.numCrossings(), 8);
  expectPoint(h.point(), ZyGePoint3d(0.5, 0, 0));
  h.setSpace(0.5);
  EXPECT_FALSE(h.getIndexRange(first, last));
  EXPECT_EQ(h.numCurves(), 0);
  h.setCurves(listOf({&extra, &e0}));
  ASSERT_GT(h.numCrossings(), 0);
  for (int i = 0; i < h.numCrossings(); ++i) {
    EXPECT_LT(h.curveIndexAt(i), 2);
    EXPECT_EQ(h.curveIndexAt(i), h.configAt(i) >= 4096 ? 0 : 1);
  }
}

namespace {

// The rational quadratic quarter of the circle of radius r about c from
// angle q to q + pi/2, over [0, length] (a parameter range far larger than
// the curve).
ZyGeImpNurbCurve3d longQuarter(double r, const ZyGePoint3d& c, double q, double length) {
  const double w = std::sqrt(0.5);
  const double cq = std::cos(q), sq = std::sin(q);
  ZyArray<ZyGePoint3d> pts;
  pts.append(c + r * ZyGeVector3d(cq, sq, 0));
  pts.append(c + r * ZyGeVector3d(cq - sq, sq + cq, 0));
  pts.append(c + r * ZyGeVector3d(-sq, cq, 0));
  const ZyArray<double> weights = nurbcurves::doubles({1, w, 1});
  return ZyGeImpNurbCurve3d(
      2, ZyGeKnotVector(nurbcurves::doubles({0, 0, 0, length, length, length}), 1e-9), pts,
      &weights, false);
}

}  // namespace

// Circles of radius 1e-7 whose parameter runs over 1e6 or more, against
// lines spaced 3e-8 to 1e-6 apart: a composite of four NURBS quarters and a
// function circle. Each line x = k s meeting the circle inside is crossed
// twice, at y = cy -+ sqrt(r^2 - (k s - cx)^2); a circle between two lines
// gives none. No line passes through a joint of the quarters (each piece
// would mark its end there). Catches a box test that drops a curve whose box holds a line
// (the rows just inside the box's edge), and a search whose work follows
// the parameter range rather than the lines (a scan of one step per
// spacing in parameter is 65536 evaluations and more here).
TEST(Hatch, TinyCurvesWithLongParametersAgainstClosedForm) {
  const double r0 = 1e-7;
  struct Row {
    const char* name;
    double s, cx, cy;
  } rows[] = {
      {"between two lines", 1e-6, 0.5e-6, 0.2e-7},
      {"beside a line, outside", 1e-6, -1.05e-7, 0},
      {"a line just inside the edge", 1e-6, -0.99e-7, 0.3e-7},
      {"a line beside the centre", 1e-6, 0.1e-7, 0},
      {"six lines", 3e-8, 0.37 * 3e-8, -0.4e-7},
  };
  for (const Placement& pl : kPlacements) {
    for (const Row& row : rows) {
      const double s = row.s * pl.k, r = r0 * pl.k;
      const ZyGePoint3d c = pl.map(row.cx, row.cy), p0 = pl.map(0, 0);
      // The searches' 1e-6 on f, and the rounding of coordinates where the
      // placement moves the circle far from the origin against its size.
      const double tol = 1e-6 * r + 1e-14 * std::max(std::fabs(c.x), std::fabs(c.y));
      std::vector<double> want;  // y of the crossings, line by line
      std::vector<int> wantK;
      for (int k = int(std::floor((row.cx - r0) / row.s));
           k <= int(std::ceil((row.cx + r0) / row.s)); ++k) {
        const double dx = k * row.s - row.cx;
        if (std::fabs(dx) >= r0) continue;
        const double h = std::sqrt(r0 * r0 - dx * dx);
        for (double y : {row.cy - h, row.cy + h}) {
          want.push_back(pl.map(0, y).y);
          wantK.push_back(k);
        }
      }
      ZyGeImpNurbCurve3d q0 = longQuarter(r, c, 0, 1e6), q1 = longQuarter(r, c, kPi / 2, 1e6);
      ZyGeImpNurbCurve3d q2 = longQuarter(r, c, kPi, 1e6), q3 = longQuarter(r, c, 1.5 * kPi, 1e6);
      ZyGeImpCompositeCurve3d composite(listOf({&q0, &q1, &q2, &q3}), false);
      const double omega = 2 * kPi / 1e7;
      TestFnCurve fn(
          [c, r, omega](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
            const double co = std::cos(omega * t), si = std::sin(omega * t);
            p = c + r * ZyGeVector3d(co, si, 0);
            d[1] = r * omega * ZyGeVector3d(-si, co, 0);
            d[2] = r * omega * omega * ZyGeVector3d(-co, -si, 0);
            d[3] = r * omega * omega * omega * ZyGeVector3d(si, -co, 0);
          },
          0, 1e7);
      for (const ZyGeImpCurve3d* curve : {static_cast<const ZyGeImpCurve3d*>(&composite),
                                          static_cast<const ZyGeImpCurve3d*>(&fn)}) {
        const bool isFn = curve == &fn;
        SCOPED_TRACE(std::string(row.name) + (isFn ? ", function circle" : ", composite") +
                     ", placement scale " + std::to_string(pl.k));
        ZyGeImpHatch h(p0, ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), s);
        fn.evaluations = 0;
        h.setCurves(listOf({curve}));
        ASSERT_EQ(h.numCrossings(), int(want.size()));
        // Sorted by line and position: the closed form's order.
        for (int i = 0; i < h.numCrossings(); ++i) {
          EXPECT_EQ(h.lineIndexAt(i), wantK[i]);
          const ZyGePoint3d x = h.pointAt(i);
          EXPECT_NEAR(x.distanceTo(c), r, tol) << i;
          EXPECT_NEAR(x.y, want[i], tol) << i;
          EXPECT_EQ(h.configAt(i), i % 2 == 0 ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutLeft)
              << i;
        }
        if (isFn) {
          EXPECT_LT(fn.evaluations, 20000);
        }
      }
    }
  }
}

namespace {

// Lines crossed by f over [t0, t1], counted by the changes of floor(f)
// between dense samples (exact for a polyline sampled at its vertices).
int denseCount(const std::function<double(double)>& f, const std::vector<double>& ts) {
  int n = 0;
  for (size_t i = 1; i < ts.size(); ++i)
    n += int(std::fabs(std::floor(f(ts[i])) - std::floor(f(ts[i - 1]))));
  return n;
}

std::vector<double> evenParams(double t0, double t1, int n) {
  std::vector<double> ts;
  for (int i = 0; i <= n; ++i) ts.push_back(t0 + (t1 - t0) * i / n);
  return ts;
}

}  // namespace

// Random cubic and quadratic NURBS (rational or not) over [0, 1], the
// polylines through their control points, and sine waves, each crossed by
// 20 to 150 lines in a random direction: the crossing count equals that of
// dense sampling (exact at a polyline's vertices), and every crossing lies
// on its curve. Catches a scan and grid sized by one step per spacing in
// parameter (no inner step for a parameter range below the spacing, so a
// span holding dozens of lines and a turn gives one crossing), a
// refinement that starts from the whole range (its five samples take a
// wave for monotone) or ignores a polyline's vertices, and a duplicate test
// that leaves a crossing found at an interval joint twice.
TEST(Hatch, GeneralPathCountsAgainstDenseSampling) {
  zyge_test::Lcg g{20261228};
  for (int rep = 0; rep < 12; ++rep) {
    const double angle = g.in(0, kPi);
    const ZyGeVector3d F(std::cos(angle), std::sin(angle), 0), D(-F.y, F.x, 0);
    const ZyGePoint3d p0(g.in(-1, 1), g.in(-1, 1), 0);
    const double s = g.in(0.06, 0.4);
    const auto f = [&](const ZyGePoint3d& x) { return (x - p0).dotProduct(F) / s; };
    const int degree = 2 + rep % 2;
    // Flattened onto the hatch plane, where the crossings are rebuilt.
    ZyGeImpNurbCurve3d nurb = randomNurbCurve(g, degree, 6 + rep % 5, false, rep % 3 == 0);
    ZyArray<ZyGePoint3d> vertices;
    for (int i = 0; i < nurb.numControlPoints(); ++i) {
      const ZyGePoint3d p = nurb.controlPointAt(i);
      nurb.setControlPointAt(i, ZyGePoint3d(p.x, p.y, 0));
      vertices.append(ZyGePoint3d(p.x, p.y, 0));
    }
    ZyGeImpPolyline3d polyline(vertices, false);
    const double a = g.in(0.5, 3), w = g.in(6, 15);
    TestFnCurve wave(
        [a, w](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
          p = ZyGePoint3d(t, a * std::sin(w * t), 0);
          d[1] = ZyGeVector3d(1, a * w * std::cos(w * t), 0);
          d[2] = ZyGeVector3d(0, -a * w * w * std::sin(w * t), 0);
          d[3] = ZyGeVector3d(0, -a * w * w * w * std::cos(w * t), 0);
        },
        0, 3);
    for (int kind = 0; kind < 3; ++kind) {
      const ZyGeImpCurve3d* curve = kind == 0   ? static_cast<const ZyGeImpCurve3d*>(&nurb)
                                    : kind == 1 ? static_cast<const ZyGeImpCurve3d*>(&polyline)
                                                : static_cast<const ZyGeImpCurve3d*>(&wave);
      SCOPED_TRACE("case " + std::to_string(rep) +
                   (kind == 0   ? " NURBS"
                    : kind == 1 ? " polyline"
                                : " wave"));
      ZyGeImpInterval iv;
      curve->getInterval(iv, false, false);
      ZyGeImpPointOnCurve3d cursor(*curve, false);
      std::vector<double> ts;
      if (kind == 1) {
        for (int i = 0; i < polyline.knots().length(); ++i)
          if (ts.empty() || polyline.knotAt(i) > ts.back()) ts.push_back(polyline.knotAt(i));
      } else {
        ts = evenParams(iv.lowerBound(), iv.upperBound(), 20000);
      }
      const int want = denseCount([&](double t) { return f(cursor.point(t)); }, ts);
      ZyGeImpHatch h(p0, D, F, s);
      h.setCurves(listOf({curve}));
      EXPECT_EQ(h.numCrossings(), want);
      expectSorted(h);
      for (int i = 0; i < h.numCrossings(); ++i) {
        const ZyGePoint3d x = h.pointAt(i);
        if (kind == 2) {
          EXPECT_NEAR(x.y, a * std::sin(w * x.x), 1e-9) << i;
        } else {
          double t = 0;
          const ZyGePoint3d on = curve->closestPointTo(x, t, ZyGeContext::gTol);
          EXPECT_LT(on.distanceTo(x), 1e-9) << i;
        }
      }
    }
  }
}

// Curves that cannot be crossed soundly add nothing, and the others still
// do: a healthy unit segment across line 0 is listed after each of them.
TEST(Hatch, FaultsGiveNoCrossingsFromThatCurve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ZyGeImpLinearEnt3d healthy(ZyGePoint3d(-0.5, 0.3, 0), ZyGePoint3d(0.5, 0.3, 0), true, true);
  // Under a spacing of 1e-9 a healthy curve must be of that size too: a
  // circle of radius 3e-10 about P0 crosses line 0 twice.
  ZyGeImpEllipArc3d tinyHealthy(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                                3e-10, 3e-10);
  ZyGeImpLinearEnt3d farSeg(ZyGePoint3d(3e9, 0, 0), ZyGePoint3d(3e9 + 2.5, 0, 0), true, true);
  ZyGeImpLinearEnt3d longSeg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2e6, 0.5, 0), true, true);
  ZyGeImpEllipArc3d farArc(ZyGePoint3d(5e9, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1,
                           1);
  ZyGeImpEllipArc3d bigArc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1e6,
                           1e6);
  ZyGeImpEllipArc3d pointArc(ZyGePoint3d(0.5, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                             0, 0);
  TestFnCurve nanCurve(
      [nan](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        p = ZyGePoint3d(t > 0.5 ? nan : 3 * t, t, 0);
        d[1] = ZyGeVector3d(3, 1, 0);
        d[2] = d[3] = ZyGeVector3d(0, 0, 0);
      },
      0, 1);
  // f jumps by 5 lines at t = 0.5: refinement must stop and the search end.
  TestFnCurve jumpCurve(
      [](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        p = ZyGePoint3d(t < 0.5 ? t : t + 5, t, 0);
        d[1] = ZyGeVector3d(1, 1, 0);
        d[2] = d[3] = ZyGeVector3d(0, 0, 0);
      },
      0, 1);
  ZyGeImpNurbCurve3d manyNurb = makeNurbCircle(4e5);
  ZyGeImpNurbCurve3d fineNurb = makeNurbCircle(0.5);
  struct Row {
    const char* name;
    const ZyGeImpCurve3d* c;
    double t0, t1, s;
  } rows[] = {
      {"far segment", &farSeg, 0, 1, 1},
      {"segment over 1e6 lines", &longSeg, 0, 1, 1},
      {"far arc", &farArc, 0, 2 * kPi, 1},
      {"arc over 1e6 lines", &bigArc, 0, 2 * kPi, 1},
      {"zero-radius arc", &pointArc, 0, 2 * kPi, 1},
      {"NaN curve", &nanCurve, 0, 1, 1},
      {"NURBS over 1e6 lines", &manyNurb, 0, 4, 1},
      {"NURBS, spacing tiny against its parameter", &fineNurb, 0, 4, 1e-9},
  };
  for (const Row& r : rows) {
    ZyGeImpHatch h(ZyGePoint3d::kOrigin, ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), r.s);
    ZyArray<double> s, e;
    s.append(r.t0);
    e.append(r.t1);
    const bool tiny = r.s < 1;
    s.append(0);
    e.append(tiny ? 2 * kPi : 1);
    h.set(listOf({r.c, tiny ? static_cast<const ZyGeImpCurve3d*>(&tinyHealthy) : &healthy}), s, e);
    ASSERT_EQ(h.numCrossings(), tiny ? 2 : 1) << r.name;
    for (int i = 0; i < h.numCrossings(); ++i) {
      EXPECT_EQ(h.curveIndexAt(i), 1) << r.name;
      EXPECT_EQ(h.lineIndexAt(i), 0) << r.name;
    }
  }
  {
    // The jump is searched and ends; the crossings found lie on lines.
    ZyGeImpHatch h;
    hatchOne(h, jumpCurve, 0, 1);
    for (int i = 0; i < h.numCrossings(); ++i)
      EXPECT_NEAR(h.pointAt(i).x, std::round(h.pointAt(i).x), 1e-6);
  }
  // Spacing 0 or NaN: no crossings at all, and the computation ends.
  for (double s : {0.0, nan, std::numeric_limits<double>::infinity()}) {
    ZyGeImpHatch h(ZyGePoint3d::kOrigin, ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), s);
    ZyGeImpNurbCurve3d circle = makeNurbCircle(1);
    ZyGeImpEllipArc3d arc;
    ZyArray<double> st, en;
    for (int i = 0; i < 3; ++i) st.append(0);
    en.append(1);
    en.append(4);
    en.append(2 * kPi);
    h.set(listOf({&healthy, &circle, &arc}), st, en);
    EXPECT_EQ(h.numCrossings(), 0) << s;
  }
}

TEST(Hatch, CapacityEstimate) {
  ZyGeImpHatch h(ZyGePoint3d::kOrigin, ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0), 0.5);
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(0.2, 0, 0), ZyGePoint3d(3.1, 1, 0), true, true);
  ZyGeImpLinearEnt3d longSeg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2e6, 0, 0), true, true);
  ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1.3,
                           1.3);
  const ZyGeImpCurve3d* c = &seg;
  // f runs from 0.4 to 6.2: at most 7 lines.
  EXPECT_EQ(h.calculateArraySize(c, 0, 1), 7u);
  c = &longSeg;
  EXPECT_EQ(h.calculateArraySize(c, 0, 1), 0u);
  c = &circle;
  // Lines -2 .. 2 twice each at most.
  const std::uint32_t n = h.calculateArraySize(c, 0, 2 * kPi);
  EXPECT_GE(n, 10u);
  EXPECT_LE(n, 14u);
}

// The general path's end and overlap records on curves that are not
// segments: a path that forgets to mark the ends (128 / 64) or drops the
// overlap marks of a stretch along a line fails here.
TEST(Hatch, GeneralPathEndsAndOverlaps) {
  auto lineCurve = [](double x0, double x1, double y0, double y1) {
    return TestFnCurve(
        [=](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
          p = ZyGePoint3d(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 0);
          d[1] = ZyGeVector3d(x1 - x0, y1 - y0, 0);
          d[2] = d[3] = ZyGeVector3d(0, 0, 0);
        },
        0, 1);
  };
  struct Row {
    double x0, x1, y0, y1;
    std::vector<std::tuple<int, int>> lines;  // (k, config), sorted
  } rows[] = {
      {1.0, 3.0, 0.0, 2.0, {{1, 128}, {2, 4}, {3, 64}}},
      {3.0, 1.0, 0.0, 2.0, {{1, 128}, {2, 8}, {3, 64}}},
      {0.5, 2.5, 0.0, 2.0, {{1, 4}, {2, 4}}},
      {3.0, 3.0, 0.0, 2.0, {{3, 4096}, {3, 8192}}},
      {2.5, 2.5, 0.0, 2.0, {}},
  };
  for (const Row& r : rows) {
    TestFnCurve c = lineCurve(r.x0, r.x1, r.y0, r.y1);
    ZyGeImpHatch h;
    hatchOne(h, c, 0, 1);
    std::vector<std::tuple<int, int>> got;
    for (int i = 0; i < h.numCrossings(); ++i) {
      got.emplace_back(h.lineIndexAt(i), h.configAt(i));
      EXPECT_LT(
          distanceToSegment(h.pointAt(i), ZyGePoint3d(r.x0, r.y0, 0), ZyGePoint3d(r.x1, r.y1, 0)),
          1e-9);
    }
    EXPECT_EQ(got, r.lines) << r.x0 << " " << r.x1;
  }
}

// A segment that runs along hatch line 3 at many angles, as a curve known
// only by evaluation: f is 3 up to rounding, a few ulps on either side.
// The crossings are the two overlap marks at the segment's ends. Catches a
// refinement that takes the rounding for f winding between strips 2 and 3:
// it split every interval until its budget ran out, and the curve gave no
// crossings at about one angle in seven.
TEST(Hatch, GeneralPathAlongALineAtAnyAngle) {
  for (const Placement& pl : kPlacements) {
    for (int step = 0; step < 40; ++step) {
      const double a = 0.157 * step, c = std::cos(a), s = std::sin(a);
      const ZyGeVector3d F(c, s, 0), D(-s, c, 0);
      const ZyGePoint3d base = pl.map(0, 0);
      const ZyGePoint3d p0 = base + pl.k * (3.0 * F + 2.0 * D);
      const ZyGePoint3d p1 = base + pl.k * (3.0 * F - 5.0 * D);
      TestFnCurve seg(
          [=](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
            p = p0 + t * (p1 - p0);
            d[1] = p1 - p0;
            d[2] = d[3] = ZyGeVector3d(0, 0, 0);
          },
          0, 1);
      ZyGeImpHatch h(base, D, F, pl.k);
      hatchOne(h, seg, 0, 1);
      SCOPED_TRACE(testing::Message() << "angle " << a << " k " << pl.k);
      ASSERT_EQ(h.numCrossings(), 2);
      int marks = 0;
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(h.lineIndexAt(i), 3);
        marks |= h.configAt(i);
        EXPECT_LT(std::min(h.pointAt(i).distanceTo(p0), h.pointAt(i).distanceTo(p1)), 1e-9 * pl.k);
      }
      EXPECT_EQ(marks, ZyGe::kXOverlapMarkA | ZyGe::kXOverlapMarkB);
      EXPECT_GT(h.pointAt(0).distanceTo(h.pointAt(1)), 6.0 * pl.k);
    }
  }
}

// A path that crosses lines 1 and 2, runs along line 3 and leaves across
// lines 4 and 5, at many angles and placements, as a polyline and as a
// curve known only by evaluation. Along line 3, f is 3 up to rounding.
// Expected: the four crossings, and one overlap marked at the run's two
// corners. Catches the run vanishing (the crossing at its start cancelled
// against its first mark as if it were a touch, at nearly every angle), a
// mark placed at the end of the last interval found flat rather than at
// the corner, and a polish step sliding the arrival along the run.
TEST(Hatch, GeneralPathRunAlongALine) {
  for (const Placement& pl : kPlacements) {
    for (int step = 0; step < 40; ++step) {
      const double a = 0.157 * step, c = std::cos(a), s = std::sin(a);
      const ZyGeVector3d F(c, s, 0), D(-s, c, 0);
      const ZyGePoint3d base = pl.map(0, 0);
      auto at = [&](double f, double u) { return base + pl.k * (f * F + u * D); };
      const ZyGePoint3d P[4] = {at(0.5, 0), at(3, 1), at(3, 4), at(5.5, 5)};
      const TestFnCurve fn(
          [=](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
            const int i = std::min(2, std::max(0, int(std::floor(t))));
            p = P[i] + (t - i) * (P[i + 1] - P[i]);
            d[1] = P[i + 1] - P[i];
            d[2] = d[3] = ZyGeVector3d(0, 0, 0);
          },
          0, 3);
      ZyArray<ZyGePoint3d> vertices;
      for (const ZyGePoint3d& q : P) vertices.append(q);
      const ZyGeImpPolyline3d poly(vertices, false);
      // (line, configuration, where): f runs 0.5 -> 3 over the first leg,
      // 3 -> 5.5 over the last.
      const std::tuple<int, int, ZyGePoint3d> expected[] = {
          {1, ZyGe::kXInLeftOutRight, P[0] + 0.2 * (P[1] - P[0])},
          {2, ZyGe::kXInLeftOutRight, P[0] + 0.6 * (P[1] - P[0])},
          {3, ZyGe::kXOverlapMarkA, P[1]},
          {3, ZyGe::kXOverlapMarkB, P[2]},
          {4, ZyGe::kXInLeftOutRight, P[2] + 0.4 * (P[3] - P[2])},
          {5, ZyGe::kXInLeftOutRight, P[2] + 0.8 * (P[3] - P[2])},
      };
      for (const ZyGeImpCurve3d* curve :
           {static_cast<const ZyGeImpCurve3d*>(&fn), static_cast<const ZyGeImpCurve3d*>(&poly)}) {
        SCOPED_TRACE(testing::Message()
                     << "angle " << a << " k " << pl.k << " polyline " << (curve == &poly));
        ZyGeImpHatch h(base, D, F, pl.k);
        h.setCurves(listOf({curve}));
        ASSERT_EQ(h.numCrossings(), 6);
        for (int i = 0; i < 6; ++i) {
          EXPECT_EQ(h.lineIndexAt(i), std::get<0>(expected[i])) << i;
          EXPECT_EQ(h.configAt(i), std::get<1>(expected[i])) << i;
          EXPECT_LT(h.pointAt(i).distanceTo(std::get<2>(expected[i])), 1e-9 * pl.k) << i;
        }
      }
    }
  }
}

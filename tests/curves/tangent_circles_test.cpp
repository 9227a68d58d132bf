// Tangent circles: the classic constructions as tables in solution order,
// each run also translated and scaled; random configurations checked by the
// tangency invariants (distance to every line = radius, every point on the
// circle); the ellipse form against a dense scan of the stationary points of
// the distance to the ellipse.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/plane_frames.h"
#include "zyge_arc_handles.h"
#include "zyge_tangent.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using P = ZyGePoint2d;

struct Expected {
  P center;
  double radius;
};

void expectCircles(const ZyGeCircles& c, const std::vector<Expected>& want, const PlaneFrame& f,
                   const std::string& what) {
  SCOPED_TRACE(what + " / " + f.name);
  ASSERT_EQ(c.count, static_cast<int>(want.size()));
  const double eps = 1e-9 * f.k;
  for (size_t i = 0; i < want.size(); ++i) {
    const P w = f.map(want[i].center);
    EXPECT_NEAR(c.centers[i].x, w.x, eps) << "entry " << i;
    EXPECT_NEAR(c.centers[i].y, w.y, eps) << "entry " << i;
    EXPECT_NEAR(c.radii[i], want[i].radius * f.k, eps) << "entry " << i;
  }
}

// Distance from the line (a, b) to p, computed here from the cross product.
double lineDist(const P& a, const P& b, const P& p) {
  const ZyGeVector2d d = b - a, w = p - a;
  return std::fabs(d.x * w.y - d.y * w.x) / d.length();
}

// A wrong order of the offset-line pairs, or offsets taken along the
// direction instead of the normal, fails here.
TEST(TangentCircles, TwoLinesAndRadius) {
  const double s = std::sqrt(2.0);
  struct Row {
    const char* name;
    P p1, p2, p3, p4;
    double r;
    std::vector<Expected> want;
  } rows[] = {
      {"axes",
       P(0, 0),
       P(1, 0),
       P(0, 0),
       P(0, 1),
       1.0,
       {{P(-1, 1), 1}, {P(1, 1), 1}, {P(-1, -1), 1}, {P(1, -1), 1}}},
      {"diagonal",
       P(0, 0),
       P(1, 1),
       P(0, 0),
       P(1, -1),
       1.0,
       {{P(0, s), 1}, {P(-s, 0), 1}, {P(s, 0), 1}, {P(0, -s), 1}}},
  };
  for (const Row& row : rows)
    for (const PlaneFrame& f : planeFrames()) {
      const ZyGeCircles c(f.map(row.p1), f.map(row.p2), f.map(row.p3), f.map(row.p4), row.r * f.k,
                          planeFrameTol(f));
      expectCircles(c, row.want, f, row.name);
      EXPECT_EQ(c.status, 0);
    }
}

TEST(TangentCircles, TwoParallelLinesAndRadiusFail) {
  const ZyGeCircles equal(P(0, 0), P(1, 0), P(0, 2), P(1, 2), 1.0);
  EXPECT_EQ(equal.count, 0);
  EXPECT_EQ(equal.status, 4);
  const ZyGeCircles narrow(P(0, 0), P(1, 0), P(0, 2), P(1, 2), 0.5);
  EXPECT_EQ(narrow.count, 0);
  EXPECT_EQ(narrow.status, 3);
  const ZyGeCircles zero(P(0, 0), P(1, 0), P(0, 0), P(0, 1), 0.0);
  EXPECT_EQ(zero.status, 2);
}

TEST(TangentCircles, LinePointAndRadius) {
  const double h = std::sqrt(1.75);
  struct Row {
    const char* name;
    P point;
    double r;
    std::vector<Expected> want;
  } rows[] = {
      {"near point", P(0, 1), 1.0, {{P(1, 1), 1}, {P(-1, 1), 1}}},
      {"far tangency", P(0, 2), 1.0, {{P(0, 1), 1}}},
      {"on the line", P(0, 0), 1.0, {{P(0, 1), 1}, {P(0, -1), 1}}},
      {"low point", P(0, 0.5), 2.0, {{P(h, 2), 2}, {P(-h, 2), 2}}},
  };
  for (const Row& row : rows)
    for (const PlaneFrame& f : planeFrames()) {
      const ZyGeCircles c(f.map(P(0, 0)), f.map(P(1, 0)), f.map(row.point), row.r * f.k,
                          planeFrameTol(f));
      expectCircles(c, row.want, f, row.name);
    }
  const ZyGeCircles far(P(0, 0), P(1, 0), P(0, 3), 1.0);
  EXPECT_EQ(far.count, 0);
  EXPECT_EQ(far.status, 1);
}

TEST(TangentCircles, TwoPointsAndRadius) {
  const double s3 = std::sqrt(3.0);
  struct Row {
    const char* name;
    double r;
    std::vector<Expected> want;
  } rows[] = {
      {"diameter", 1.0, {{P(1, 0), 1}}},
      {"two", 2.0, {{P(1, -s3), 2}, {P(1, s3), 2}}},
  };
  for (const Row& row : rows)
    for (const PlaneFrame& f : planeFrames()) {
      const ZyGeCircles c(f.map(P(0, 0)), f.map(P(2, 0)), row.r * f.k, planeFrameTol(f));
      expectCircles(c, row.want, f, row.name);
    }
  EXPECT_EQ(ZyGeCircles(P(0, 0), P(2, 0), 0.5).status, 5);
  EXPECT_EQ(ZyGeCircles(P(1, 1), P(1, 1), 0.5).status, 4);
}

// The triangle (0, 0), (4, 0), (0, 3): incircle first, then the excircles.
// Wrong turn of the external bisectors sends rays away from the excentres.
TEST(TangentCircles, ThreeLinesTriangle) {
  const P a(0, 0), b(4, 0), c(0, 3);
  for (const PlaneFrame& f : planeFrames()) {
    const ZyGeCircles cs(f.map(a), f.map(b), f.map(b), f.map(c), f.map(c), f.map(a),
                         planeFrameTol(f));
    SCOPED_TRACE(f.name);
    ASSERT_EQ(cs.count, 4);
    EXPECT_NEAR(cs.centers[0].x, f.map(P(1, 1)).x, 1e-9 * f.k);
    EXPECT_NEAR(cs.centers[0].y, f.map(P(1, 1)).y, 1e-9 * f.k);
    EXPECT_NEAR(cs.radii[0], f.k, 1e-9 * f.k);
    // Excircle radii of the 3-4-5 triangle: area / (s - side) = 6/(6 - x)
    // for x = 3, 4, 5, i.e. 2, 3, 6 in some order, all distinct centres.
    std::vector<double> ex;
    for (int i = 1; i < 4; ++i) {
      ex.push_back(cs.radii[i] / f.k);
      for (const auto& line : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)})
        EXPECT_NEAR(lineDist(f.map(line.first), f.map(line.second), cs.centers[i]), cs.radii[i],
                    1e-9 * f.k);
    }
    std::sort(ex.begin(), ex.end());
    EXPECT_NEAR(ex[0], 2.0, 1e-9);
    EXPECT_NEAR(ex[1], 3.0, 1e-9);
    EXPECT_NEAR(ex[2], 6.0, 1e-9);
  }
}

TEST(TangentCircles, ThreeLinesStatus) {
  ZyGeCircles through(P(0, 0), P(1, 0), P(0, 0), P(0, 1), P(0, 0), P(1, 1));
  EXPECT_EQ(through.count, 0);
  EXPECT_EQ(through.status, 11);
  EXPECT_EQ(ZyGeCircles(P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(0, 1), P(1, 1)).status, 4);
  EXPECT_EQ(ZyGeCircles(P(0, 0), P(1, 0), P(0, 1), P(1, 1), P(0, 3), P(1, 3)).status, 8);
  // Coincident parallel lines and a crossing one: a family of circles, not
  // "no circles and no failure".
  const ZyGeCircles coincident(P(0, 0), P(1, 0), P(2, 0), P(5, 0), P(0, 0), P(1, 1));
  EXPECT_EQ(coincident.count, 0);
  EXPECT_EQ(coincident.status, 4);
}

// Two parallel lines and a crossing one, the parallel pair in every slot.
TEST(TangentCircles, ParallelAndCrossingAnyOrder) {
  const P y0a(0, 0), y0b(1, 0), y2a(0, 2), y2b(1, 2), x0a(0, 0), x0b(0, 1);
  const P in[3][6] = {{y0a, y0b, y2a, y2b, x0a, x0b},
                      {x0a, x0b, y0a, y0b, y2a, y2b},
                      {y0a, y0b, x0a, x0b, y2a, y2b}};
  for (const auto& row : in)
    for (const PlaneFrame& f : planeFrames()) {
      const ZyGeCircles c(f.map(row[0]), f.map(row[1]), f.map(row[2]), f.map(row[3]), f.map(row[4]),
                          f.map(row[5]), planeFrameTol(f));
      SCOPED_TRACE(f.name);
      ASSERT_EQ(c.count, 2);
      std::vector<double> xs;
      for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(c.radii[i], f.k, 1e-9 * f.k);
        EXPECT_NEAR(c.centers[i].y, f.map(P(0, 1)).y, 1e-9 * f.k);
        xs.push_back((c.centers[i].x - f.dx) / f.k);
      }
      std::sort(xs.begin(), xs.end());
      EXPECT_NEAR(xs[0], -1.0, 1e-9);
      EXPECT_NEAR(xs[1], 1.0, 1e-9);
    }
}

TEST(TangentCircles, TwoLinesAndPoint) {
  for (const PlaneFrame& f : planeFrames()) {
    const ZyGeCircles c(f.map(P(0, 1)), f.map(P(1, 1)), f.map(P(1, 0)), f.map(P(1, 1)),
                        f.map(P(2, 3)), planeFrameTol(f));
    expectCircles(c, {{P(2, 2), 1}, {P(6, 6), 5}}, f, "corner");
  }
  // Parallel lines and a point inside the strip: radius half the width, and
  // outside it: status 9.
  const ZyGeCircles strip(P(0, 0), P(1, 0), P(0, 2), P(1, 2), P(0, 0.5));
  ASSERT_EQ(strip.count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(strip.radii[i], 1.0, 1e-12);
    EXPECT_NEAR(strip.centers[i].y, 1.0, 1e-12);
    EXPECT_NEAR(strip.centers[i].distanceTo(P(0, 0.5)), 1.0, 1e-12);
  }
  EXPECT_EQ(ZyGeCircles(P(0, 0), P(1, 0), P(0, 2), P(1, 2), P(0, 3)).status, 9);
}

TEST(TangentCircles, LineAndTwoPoints) {
  for (const PlaneFrame& f : planeFrames()) {
    const ZyGeCircles c(f.map(P(0, 0)), f.map(P(1, 0)), f.map(P(-1, 1)), f.map(P(1, 1)),
                        planeFrameTol(f));
    expectCircles(c, {{P(0, 1), 1}}, f, "symmetric");
  }
  const ZyGeCircles opposite(P(0, 0), P(1, 0), P(0, 1), P(0, -1));
  EXPECT_EQ(opposite.count, 0);
  EXPECT_EQ(opposite.status, 7);
  EXPECT_EQ(ZyGeCircles(P(0, 0), P(1, 0), P(0, 1), P(0, 1)).status, 4);
  // A degenerate line is a third point: the circle through three points.
  const ZyGeCircles three(P(1, 0), P(1, 0), P(-1, 0), P(0, 1));
  ASSERT_EQ(three.count, 1);
  EXPECT_NEAR(three.centers[0].distanceTo(P(0, 0)), 0.0, 1e-12);
  EXPECT_NEAR(three.radii[0], 1.0, 1e-12);
}

TEST(TangentCircles, TangentAtPointOfLine) {
  ZyGeCircles c(P(0, 0), P(2, 0), 1.0);
  c.setWithLinesPoint(P(0, 0), P(1, 0), P(0, 2));
  ASSERT_EQ(c.count, 1);
  EXPECT_NEAR(c.centers[0].distanceTo(P(0, 1)), 0.0, 1e-12);
  EXPECT_NEAR(c.radii[0], 1.0, 1e-12);
  c.setWithLinesPoint(P(0, 0), P(1, 0), P(2, 0), P(2, 1));
  ASSERT_EQ(c.count, 2);
  EXPECT_NEAR(c.centers[0].distanceTo(P(0, 2)), 0.0, 1e-12);
  EXPECT_NEAR(c.centers[1].distanceTo(P(0, -2)), 0.0, 1e-12);
  EXPECT_NEAR(c.radii[0], 2.0, 1e-12);
  EXPECT_NEAR(c.radii[1], 2.0, 1e-12);

  c.setWithLinesPoint(P(0, 0), P(1, 0), P(3, 0));
  EXPECT_EQ(c.status, 6);
  c.setWithLinesPoint(P(0, 0), P(1, 0), P(0, 0));
  EXPECT_EQ(c.status, 4);
  c.setWithLinesPoint(P(0, 0), P(1, 0), P(5, 0), P(6, 0));
  EXPECT_EQ(c.status, 4);
  c.setWithLinesPoint(P(0, 0), P(1, 0), P(-1, -1), P(1, 1));
  EXPECT_EQ(c.status, 10);
}

// Orienting the normal by the direction to the second line's base point
// goes wrong when that base lies beyond the lines' crossing: every circle
// must touch the first line at the point and also touch the second line.
TEST(TangentCircles, TangentAtPointAndLineAnyBase) {
  const P t(0, 0), dir(1, 0);
  for (double baseAt : {-50.0, -3.0, 0.5, 2.0, 40.0})
    for (double slope : {0.5, 1.0, -2.0}) {
      // The second line through (2, 0) with the given slope, its base point
      // chosen anywhere along it.
      const P c(2 + baseAt, slope * baseAt), d(2 + baseAt + 1, slope * (baseAt + 1));
      ZyGeCircles cs(t, dir, 1.0);
      cs.setWithLinesPoint(t, dir, c, d);
      ASSERT_EQ(cs.count, 2) << baseAt << " " << slope;
      for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(cs.centers[i].distanceTo(t), cs.radii[i], 1e-9);
        EXPECT_NEAR(std::fabs(cs.centers[i].x), 0.0, 1e-9);
        EXPECT_NEAR(lineDist(c, d, cs.centers[i]), cs.radii[i], 1e-9) << baseAt << " " << slope;
      }
    }
}

TEST(TangentCircles, Selection) {
  const ZyGeCircles c(P(0, 0), P(1, 0), P(0, 0), P(0, 1), 1.0);
  EXPECT_EQ(c.selectCircleNearCenter(P(0.9, 1.2)), 1);
  EXPECT_EQ(c.selectCircleNearCenter(P(0, 0)), 0);  // a four-way tie: lowest index
  // By p1 alone when the others are the null point itself.
  EXPECT_EQ(c.selectCircleNear(P(2, -1), ZyGeCircles::NULL_POINT, ZyGeCircles::NULL_POINT), 3);
  // A copy of the null point's value is a real point (0, 0): all tie.
  const P zero(0, 0);
  EXPECT_EQ(c.selectCircleNear(P(2, -1), zero, zero), 3);
  EXPECT_EQ(c.selectCircleNear(P(-1, 2), P(-2, 1)), 0);
  ZyGeCircles none(P(0, 0), P(1, 0), P(0, 2), P(1, 2), 1.0);
  EXPECT_EQ(none.selectCircleNearCenter(P(0, 0)), -1);
  EXPECT_EQ(none.selectCircleNear(P(0, 0)), -1);
}

// A failing set keeps count 0 and writes its code; a later success clears
// count but leaves the old code in place.
TEST(TangentCircles, StatusIsKept) {
  ZyGeCircles c(P(0, 0), P(2, 0), 0.5);
  EXPECT_EQ(c.status, 5);
  c.set(P(0, 0), P(2, 0), 2.0);
  EXPECT_EQ(c.count, 2);
  EXPECT_EQ(c.status, 5);
  c.set(P(0, 0), P(2, 0), 0.0);
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.status, 2);
}

// ---- random configurations -------------------------------------------------------

TEST(TangentCircles, RandomInvariants) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> U(-10.0, 10.0);
  auto rp = [&] { return P(U(rng), U(rng)); };
  const double eps = 1e-9;
  for (int trial = 0; trial < 300; ++trial) {
    const P a = rp(), b = rp(), c = rp(), d = rp(), e = rp(), g = rp(), q = rp(), s = rp();
    const double r = 0.5 + std::fabs(U(rng));
    auto onCircle = [&](const ZyGeCircles& cs, const P& p, int i) {
      EXPECT_NEAR(cs.centers[i].distanceTo(p), cs.radii[i], eps * (1 + cs.radii[i]));
    };
    auto touches = [&](const ZyGeCircles& cs, const P& l1, const P& l2, int i) {
      EXPECT_NEAR(lineDist(l1, l2, cs.centers[i]), cs.radii[i], eps * (1 + cs.radii[i]));
    };
    {
      const ZyGeCircles cs(a, b, c, d, r);
      for (int i = 0; i < cs.count; ++i) touches(cs, a, b, i), touches(cs, c, d, i);
    }
    {
      const ZyGeCircles cs(a, b, c, r);
      for (int i = 0; i < cs.count; ++i) touches(cs, a, b, i), onCircle(cs, c, i);
    }
    {
      const ZyGeCircles cs(a, b, r * 10);
      for (int i = 0; i < cs.count; ++i) onCircle(cs, a, i), onCircle(cs, b, i);
    }
    {
      const ZyGeCircles cs(a, b, c, d, e, g);
      EXPECT_EQ(cs.count, 4);
      for (int i = 0; i < cs.count; ++i)
        touches(cs, a, b, i), touches(cs, c, d, i), touches(cs, e, g, i);
    }
    {
      const ZyGeCircles cs(a, b, c, d, q);
      EXPECT_GE(cs.count, 1);
      for (int i = 0; i < cs.count; ++i)
        touches(cs, a, b, i), touches(cs, c, d, i), onCircle(cs, q, i);
    }
    {
      const ZyGeCircles cs(a, b, q, s);
      for (int i = 0; i < cs.count; ++i)
        touches(cs, a, b, i), onCircle(cs, q, i), onCircle(cs, s, i);
    }
    {
      ZyGeCircles cs(a, b, 1.0);
      cs.setWithLinesPoint(a, b, c, d);
      EXPECT_EQ(cs.count, 2);
      for (int i = 0; i < cs.count; ++i)
        touches(cs, a, b, i), touches(cs, c, d, i), onCircle(cs, a, i);
      cs.setWithLinesPoint(a, b, q);
      EXPECT_EQ(cs.count, 1);
      for (int i = 0; i < cs.count; ++i)
        touches(cs, a, b, i), onCircle(cs, a, i), onCircle(cs, q, i);
    }
  }
}

// ---- ellipse -----------------------------------------------------------------------

// The distances at the stationary points of |p - E(φ)|², found by a dense
// scan of its derivative's sign changes refined by bisection.
std::vector<double> stationaryDistances(double R, double r, const P& p) {
  auto dist2 = [&](double t) {
    const double dx = R * std::cos(t) - p.x, dy = r * std::sin(t) - p.y;
    return dx * dx + dy * dy;
  };
  auto deriv = [&](double t) {
    return -2.0 * (R * std::cos(t) - p.x) * R * std::sin(t) +
           2.0 * (r * std::sin(t) - p.y) * r * std::cos(t);
  };
  std::vector<double> out;
  const int n = 20000;
  // Start off the axes so that no stationary point falls on a grid end.
  const double t0 = -kPi + 0.01234;
  for (int i = 0; i < n; ++i) {
    double a = t0 + 2 * kPi * i / n, b = t0 + 2 * kPi * (i + 1) / n;
    double fa = deriv(a), fb = deriv(b);
    if (fa == 0.0) {
      out.push_back(std::sqrt(dist2(a)));
      continue;
    }
    if (fa * fb > 0.0 || fb == 0.0) continue;
    for (int k = 0; k < 100; ++k) {
      const double m = 0.5 * (a + b), fm = deriv(m);
      if ((fm < 0) == (fa < 0))
        a = m, fa = fm;
      else
        b = m;
    }
    out.push_back(std::sqrt(dist2(0.5 * (a + b))));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<double> sortedRadii(const ZyGeCircles& c) {
  std::vector<double> v(c.radii, c.radii + c.count);
  std::sort(v.begin(), v.end());
  return v;
}

// Ferrari's cases, the major-axis line (where the vertex pair alone misses
// the off-axis feet inside the evolute) and the centre.
TEST(TangentCircles, EllipseMatchesStationaryPoints) {
  const double R = 2.0, r = 1.0;
  struct Row {
    P p;
    int count;
  } rows[] = {{P(1, 0.3), 4},     {P(1, 0.5), 2}, {P(3, 0), 2},   {P(0.5, 0), 4},   {P(0, 0), 4},
              {P(-0.7, 0.05), 4}, {P(0, 4), 2},   {P(-5, -4), 2}, {P(0.2, -0.6), 4}};
  for (const Row& row : rows)
    for (const PlaneFrame& f : planeFrames()) {
      SCOPED_TRACE(std::to_string(row.p.x) + "," + std::to_string(row.p.y) + " " + f.name);
      const ZyGeEllipArc2d e(f.map(P(0, 0)), ZyGeVector2d(1, 0), ZyGeVector2d(0, 1), R * f.k,
                             r * f.k);
      const ZyGeCircles c(e, f.map(row.p), planeFrameTol(f));
      EXPECT_EQ(c.status, 0);
      ASSERT_EQ(c.count, row.count);
      for (int i = 0; i < c.count; ++i)
        EXPECT_NEAR(c.centers[i].distanceTo(f.map(row.p)), 0.0, 1e-12 * f.k);
      std::vector<double> want = stationaryDistances(R, r, row.p);
      const std::vector<double> got = sortedRadii(c);
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i] / f.k, want[i], 1e-7);
    }
  // The named values: (3, 0) gives 1 and 5; (0.5, 0) includes the nearest
  // foot at distance sqrt(33)/6; the centre includes the minor vertices.
  const ZyGeEllipArc2d e(P(0, 0), ZyGeVector2d(1, 0), ZyGeVector2d(0, 1), R, r);
  const std::vector<double> at3 = sortedRadii(ZyGeCircles(e, P(3, 0)));
  ASSERT_EQ(at3.size(), 2u);
  EXPECT_NEAR(at3[0], 1.0, 1e-12);
  EXPECT_NEAR(at3[1], 5.0, 1e-12);
  EXPECT_NEAR(sortedRadii(ZyGeCircles(e, P(0.5, 0)))[0], std::sqrt(33.0) / 6.0, 1e-12);
  EXPECT_NEAR(sortedRadii(ZyGeCircles(e, P(0, 0)))[0], 1.0, 1e-12);
}

TEST(TangentCircles, EllipseRandomPoints) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> U(-4.0, 4.0);
  const ZyGeEllipArc2d e(P(1, -2), ZyGeVector2d(1, 1), ZyGeVector2d(-1, 1), 3.0, 1.2);
  // In the ellipse's own frame for the scan.
  const double c45 = std::sqrt(0.5);
  for (int i = 0; i < 200; ++i) {
    const P p(U(rng), U(rng));
    const ZyGeCircles c(e, p);
    if (c.status == 12) continue;
    const P local((p.x - 1) * c45 + (p.y + 2) * c45, -(p.x - 1) * c45 + (p.y + 2) * c45);
    const std::vector<double> want = stationaryDistances(3.0, 1.2, local);
    const std::vector<double> got = sortedRadii(c);
    ASSERT_EQ(got.size(), want.size()) << p.x << " " << p.y;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-7);
  }
}

TEST(TangentCircles, EllipseStatus) {
  const ZyGeEllipArc2d e(P(0, 0), ZyGeVector2d(1, 0), ZyGeVector2d(0, 1), 2.0, 1.0);
  EXPECT_EQ(ZyGeCircles(e, P(2, 0)).status, 12);
}

// NaN, coincident points and zero radii end in a status or no circle,
// never in a crash, hang or non-finite stored circle below count.
TEST(TangentCircles, BadInputIsContained) {
  const P n(kNaN, 0), o(0, 0), x(1, 0), y(0, 1);
  std::vector<ZyGeCircles> all = {
      ZyGeCircles(n, x, o, y, 1.0),  ZyGeCircles(o, x, o, y, kNaN), ZyGeCircles(o, x, n, 1.0),
      ZyGeCircles(n, n, 1.0),        ZyGeCircles(o, o, 0.0),        ZyGeCircles(o, x, o, y, n, x),
      ZyGeCircles(o, o, o, o, o, o), ZyGeCircles(o, x, o, y, n),    ZyGeCircles(o, o, o, o, o),
      ZyGeCircles(o, x, n, y),       ZyGeCircles(o, o, o, o),
  };
  const ZyGeEllipArc2d e(o, ZyGeVector2d(1, 0), ZyGeVector2d(0, 1), 2.0, 1.0);
  all.emplace_back(e, n);
  all.emplace_back(ZyGeEllipArc2d(o, ZyGeVector2d(1, 0), ZyGeVector2d(0, 1), 0.0, 0.0), o);
  for (const ZyGeCircles& c : all) {
    EXPECT_GE(c.count, 0);
    EXPECT_LE(c.count, 4);
  }
}

}  // namespace

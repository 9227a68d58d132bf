// NURBS closest point and on-curve test against independent truth: the
// rational quadratic circle (distance |p| - r in closed form), dense
// sampling of curves with several local minima (never farther than any
// sample), the generic closest-point body of the curve core; and the
// polyline view that the coarse pass runs on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/test_data.h"
#include "support/test_nurb_curves.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix3d.h"
#include "zyge_tol.h"

#include "splines/nurb_helpers.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;

using zyge_test::arr;

// Full circle of radius r about c in the xy-plane: nine control points,
// weights 1 and sqrt(2)/2, parameter 0..4 (a quarter per span).
ZyGeImpNurbCurve3d circle(double r, const V3& c) {
  const double w = std::sqrt(0.5);
  const std::vector<P3> unit = {{1, 0, 0},   {1, 1, 0},  {0, 1, 0},  {-1, 1, 0}, {-1, 0, 0},
                                {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
  std::vector<P3> pts;
  for (const P3& p : unit) pts.push_back(P3(p.x * r, p.y * r, p.z * r) + c);
  const std::vector<double> kv = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  const ZyArray<double> ws = arr(std::vector<double>{1, w, 1, w, 1, w, 1, w, 1});
  return ZyGeImpNurbCurve3d(2, ZyGeKnotVector(arr(kv), 1e-9), arr(pts), &ws, false);
}

// A wavy clamped cubic: several local minima of the distance to most points.
ZyGeImpNurbCurve3d wavy(double s, const V3& c) {
  const std::vector<P3> base = {{0, 0, 0},  {1, 2, 0},    {2, -2, 0.5}, {3, 2, 0},
                                {4, -2, 0}, {5, 2, -0.5}, {6, 0, 0}};
  std::vector<P3> pts;
  for (const P3& p : base) pts.push_back(P3(p.x * s, p.y * s, p.z * s) + c);
  const std::vector<double> kv = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
  return ZyGeImpNurbCurve3d(3, ZyGeKnotVector(arr(kv), 1e-9), arr(pts), nullptr, false);
}

double nearestSample(const ZyGeImpNurbCurve3d& c, const P3& p, double a, double b, int n) {
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= n; ++i) {
    best = std::min(best, (p - c.evalPoint(a + (b - a) * i / n)).length());
  }
  return best;
}

struct Frame {
  double scale;
  V3 shift;
};
const Frame kFrames[] = {{1.0, V3(0, 0, 0)}, {1000.0, V3(250, -75, 30)}, {1e-3, V3(5, 5, 5)}};

// A closest point that is only a local minimum (a wrong span chosen, or the
// start candidate never replaced) lies on the circle at a distance above
// |p| - r.
TEST(NurbClosest, CircleDistanceIsRadialGap) {
  for (const Frame& f : kFrames) {
    const double r = 2.0 * f.scale;
    const ZyGeImpNurbCurve3d c = circle(r, f.shift);
    ZyGeTol tol;
    tol.pointTol = 1e-10 * f.scale;
    for (double ang : {0.1, 1.0, 2.5, 3.3, 4.9, 6.0}) {
      for (double rad : {0.3, 1.0, 1.7, 3.0, 10.0}) {
        const P3 p =
            P3(rad * f.scale * std::cos(ang), rad * f.scale * std::sin(ang), 0.4 * f.scale) +
            f.shift;
        ZyGeImpPointOnCurve3d cur;
        c.getClosestPointTo(p, cur, tol);
        const V3 rel = p - (P3(0, 0, 0) + f.shift);
        const double planar = std::hypot(rel.x, rel.y);
        const double truth = std::hypot(planar - r, rel.z);
        EXPECT_NEAR((p - cur.point()).length(), truth, 1e-8 * f.scale)
            << f.scale << " " << ang << " " << rad;
        EXPECT_GE(cur.parameter(), 0.0);
        EXPECT_LE(cur.parameter(), 4.0);
        EXPECT_EQ(cur.curve(), &c);
      }
    }
  }
}

// Never farther than any of 4000 samples, and no farther than the generic
// body's answer: a coarse pass that skipped a span would lose to both.
TEST(NurbClosest, WavyCubicBeatsSamplingAndGeneric) {
  for (const Frame& f : kFrames) {
    const ZyGeImpNurbCurve3d c = wavy(f.scale, f.shift);
    ZyGeTol tol;
    tol.pointTol = 1e-10 * f.scale;
    for (double x = -1.0; x <= 7.0; x += 0.7) {
      for (double y : {-3.0, -0.4, 0.0, 0.9, 3.5}) {
        const P3 p = P3(x * f.scale, y * f.scale, 0.2 * f.scale) + f.shift;
        ZyGeImpPointOnCurve3d cur;
        c.getClosestPointTo(p, cur, tol);
        const double d = (p - cur.point()).length();
        EXPECT_LE(d, nearestSample(c, p, 0.0, 4.0, 4000) + 1e-9 * f.scale) << x << " " << y;
        ZyGeImpPointOnCurve3d gen(c, true);
        c.ZyGeImpCurve3d::getClosestPointTo(p, gen, tol);
        EXPECT_LE(d, (p - gen.point()).length() + 1e-8 * f.scale) << x << " " << y;
        // The public query routes through the override.
        EXPECT_NEAR(c.distanceTo(p, tol), d, 1e-9 * f.scale);
      }
    }
  }
}

// The start point wins over later equal candidates; the evaluation mode
// stays on afterwards.
TEST(NurbClosest, StartPointAndEvalMode) {
  ZyGeImpNurbCurve3d c = wavy(1.0, V3(0, 0, 0));
  c.setEvalMode(false);
  ZyGeImpPointOnCurve3d cur;
  c.getClosestPointTo(P3(-1, -1, 0), cur, ZyGeTol());
  EXPECT_EQ(cur.parameter(), 0.0);
  EXPECT_TRUE(c.evalMode());
  // A point exactly on an interior knot is found at that knot.
  const P3 onKnot = c.evalPoint(2.0);
  c.getClosestPointTo(onKnot, cur, ZyGeTol());
  EXPECT_NEAR(cur.parameter(), 2.0, 1e-7);
}

// NaN input terminates and reports a parameter inside the domain.
TEST(NurbClosest, NanPointTerminates) {
  const ZyGeImpNurbCurve3d c = wavy(1.0, V3(0, 0, 0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ZyGeImpPointOnCurve3d cur;
  c.getClosestPointTo(P3(nan, 0, 0), cur, ZyGeTol());
  // No point of the curve is nearest to it: the answer is not finite rather
  // than a confident point of the curve.
  EXPECT_FALSE(std::isfinite(cur.parameter()));
  EXPECT_FALSE(std::isfinite(cur.point().x));
  double t = 17.0;
  EXPECT_FALSE(c.isOn(P3(nan, nan, nan), t, ZyGeTol()));
}

// Points on the curve are found at their parameter; points a little off
// are refused (a tolerance taken from the sampling step would accept them).
TEST(NurbClosest, IsOnAndOff) {
  for (const Frame& f : kFrames) {
    const ZyGeImpNurbCurve3d c = wavy(f.scale, f.shift);
    const ZyGeImpNurbCurve3d circ = circle(f.scale, f.shift);
    ZyGeTol tol;
    tol.pointTol = 1e-9 * f.scale;
    for (double u : {0.0, 0.37, 1.0, 1.5, 2.0, 2.999, 3.6, 4.0}) {
      double t = -1.0;
      EXPECT_TRUE(c.isOn(c.evalPoint(u), t, tol)) << u;
      EXPECT_LT((c.evalPoint(t) - c.evalPoint(u)).length(), tol.pointTol) << u;
      EXPECT_NEAR(t, u, 1e-6) << u;
      EXPECT_TRUE(circ.isOn(circ.evalPoint(u), t, tol)) << u;
      EXPECT_LT((circ.evalPoint(t) - circ.evalPoint(u)).length(), tol.pointTol) << u;
      const P3 off = c.evalPoint(u) + V3(0, 0, 1e-5 * f.scale);
      EXPECT_FALSE(c.isOn(off, t, tol)) << u;
      EXPECT_FALSE(c.ZyGeImpCurve3d::isOn(off, tol)) << u;
      EXPECT_TRUE(c.ZyGeImpCurve3d::isOn(c.evalPoint(u), tol)) << u;
    }
    double t = 5.0;
    EXPECT_FALSE(circ.isOn(P3(0, 0, 0) + f.shift, t, tol));
  }
}

// A long fitted-like curve: points on any of its 3,000 spans are on it at
// their parameter, points a little off are not. Would catch: an answer
// taken from the wrong span, or the on-test giving up on a long curve.
TEST(NurbClosest, IsOnAlongManySpans) {
  constexpr int kSpans = 3000;
  std::vector<P3> pts;
  std::vector<double> kv = {0, 0, 0};
  for (int i = 0; i < kSpans + 3; ++i) pts.push_back(P3(i, (i % 2 == 0 ? 1.0 : -1.0), 0.1 * i));
  for (int i = 0; i <= kSpans; ++i) kv.push_back(i);
  kv.insert(kv.end(), {double(kSpans), double(kSpans), double(kSpans)});
  const ZyGeImpNurbCurve3d c(3, ZyGeKnotVector(arr(kv), 1e-9), arr(pts), nullptr, false);
  const ZyGeTol tol;
  for (double u : {0.0, 0.5, 17.25, 1499.9, 2999.5, double(kSpans)}) {
    double t = -1.0;
    EXPECT_TRUE(c.isOn(c.evalPoint(u), t, tol)) << u;
    EXPECT_LT(c.evalPoint(t).distanceTo(c.evalPoint(u)), tol.pointTol) << u;
    EXPECT_NEAR(t, u, 1e-6) << u;
    t = -1.0;
    EXPECT_FALSE(c.isOn(c.evalPoint(u) + V3(0, 0, 1e-6), t, tol)) << u;
    EXPECT_EQ(t, -1.0) << u;  // a refusal leaves the parameter alone
  }
}

// ---- Polyline view -------------------------------------------------------------

TEST(EvalDataPolyline, ClosestAndIsOn) {
  double xy[] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  const ZyGeEvalDataPolyline v(3, 3, xy, false);
  ZyGeTol tol;
  int seg = 0;
  double t = 0.0;
  const double p[3] = {0.5, -2.0, 0.0};
  EXPECT_DOUBLE_EQ(v.getClosestPointTo(p, seg, t, tol), 2.0);
  EXPECT_EQ(seg, 0);
  EXPECT_DOUBLE_EQ(t, 0.5);
  const double q[3] = {3.0, 2.0, 0.0};  // nearest the last vertex
  EXPECT_NEAR(v.getClosestPointTo(q, seg, t, tol), std::sqrt(5.0), 1e-15);
  EXPECT_EQ(seg, 1);
  EXPECT_EQ(t, 1.0);

  // isOn walks segments after the given one; the last vertex is taken as
  // (count - 2, 1) and a second call from there answers false at once.
  const double on[3] = {1.0, 0.25, 0.0};
  seg = -5;
  EXPECT_TRUE(v.isOn(on, seg, t, tol));
  EXPECT_EQ(seg, 1);
  EXPECT_FALSE(v.isOn(on, seg, t, tol));
  const double end[3] = {1.0, 1.0, 0.0};
  seg = 1;
  EXPECT_FALSE(v.isOn(end, seg, t, tol));
  const double off[3] = {0.5, 0.1, 0.0};
  seg = -1;
  EXPECT_FALSE(v.isOn(off, seg, t, tol));

  // One point: its distance, position (0, 0).
  const ZyGeEvalDataPolyline one(3, 1, xy + 3, false);
  EXPECT_DOUBLE_EQ(one.getClosestPointTo(p, seg, t, tol), std::sqrt(0.25 + 4.0));
  EXPECT_EQ(seg, 0);
  EXPECT_EQ(t, 0.0);
}

TEST(EvalDataPolyline, VerticesHyperplanesEquality) {
  double a[] = {0, 0, 2, 0, 2, 2, 0, 2};  // 2D square path
  const ZyGeEvalDataPolyline v(2, 4, a, false);
  ZyGeTol tol;
  int k = -1;
  const double p[2] = {1.9, 2.3};
  EXPECT_NEAR(v.getClosestVertexTo(p, k), std::hypot(0.1, 0.3), 1e-15);
  EXPECT_EQ(k, 2);
  const double origin[2] = {0.0, 1.0};
  const double normal[2] = {0.0, 1.0};
  EXPECT_DOUBLE_EQ(v.getClosestVertexToHyperPlane(origin, normal, k), -1.0);
  EXPECT_EQ(k, 0);  // lowest index among |d| = 1
  int seg = -1;
  double t = -1.0;
  EXPECT_TRUE(v.getFirstXingWithHyperPlane(origin, normal, seg, t, tol));
  EXPECT_EQ(seg, 1);
  EXPECT_DOUBLE_EQ(t, 0.5);
  const double far[2] = {0.0, 5.0};
  EXPECT_FALSE(v.getFirstXingWithHyperPlane(far, normal, seg, t, tol));

  const double qs[4] = {5, 5, 2.1, 0.1};
  int vert = -1;
  int query = -1;
  EXPECT_NEAR(v.getClosestVertices(2, qs, vert, query), std::hypot(0.1, 0.1), 1e-15);
  EXPECT_EQ(vert, 1);
  EXPECT_EQ(query, 1);

  double b[] = {0, 0, 2, 0, 2, 2, 0, 2 + 1e-12};
  EXPECT_TRUE(v.isEqualTo(ZyGeEvalDataPolyline(2, 4, b, false), tol));
  b[7] = 2.1;
  EXPECT_FALSE(v.isEqualTo(ZyGeEvalDataPolyline(2, 4, b, false), tol));
  EXPECT_FALSE(v.isEqualTo(ZyGeEvalDataPolyline(2, 3, b, false), tol));
  EXPECT_TRUE(ZyGeEvalDataPolyline().isEqualTo(ZyGeEvalDataPolyline(), tol));

  // An owning view frees its block (ASan would report a leak otherwise).
  auto* block = static_cast<double*>(::operator new(4 * sizeof(double)));
  { const ZyGeEvalDataPolyline owner(2, 2, block, true); }
}

TEST(EvalDataPolyline, SegmentDistance) {
  const double a[3] = {0, 0, 0};
  const double b[3] = {2, 0, 0};
  ZyGeTol tol;
  double t = -1;
  const double mid[3] = {1, 3, 0};
  EXPECT_DOUBLE_EQ(getClosestPointFromLinSegToPoint(3, mid, a, b, t, tol), 9.0);
  EXPECT_DOUBLE_EQ(t, 0.5);
  const double before[3] = {-1, 1, 0};
  EXPECT_DOUBLE_EQ(getClosestPointFromLinSegToPoint(3, before, a, b, t, tol), 2.0);
  EXPECT_EQ(t, 0.0);
  const double after[3] = {3, 1, 0};
  EXPECT_DOUBLE_EQ(getClosestPointFromLinSegToPoint(3, after, a, b, t, tol), 2.0);
  EXPECT_EQ(t, 1.0);
  // A degenerate segment measures to b.
  EXPECT_DOUBLE_EQ(getClosestPointFromLinSegToPoint(3, mid, b, b, t, tol), 10.0);
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(getClosestPointFromLinSegToPoint(0, mid, a, b, t, tol), 0.0);
  EXPECT_EQ(
      getClosestPointsBetweenLinSegs(3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0),
      -1.0);
}

}  // namespace

namespace {

// A trimmed curve answers within its interval: a walk over all knots would
// return the untrimmed start for a point beside it.
TEST(NurbClosest, TrimmedCurveStaysInInterval) {
  ZyGeImpNurbCurve3d c = wavy(1.0, V3(0, 0, 0));
  ASSERT_TRUE(c.setInterval(ZyGeImpInterval(1.0, 3.0, 1e-12), false));
  ZyGeImpPointOnCurve3d cur;
  c.getClosestPointTo(P3(-1, -1, 0), cur, ZyGeTol());
  EXPECT_GE(cur.parameter(), 1.0);
  EXPECT_LE(cur.parameter(), 3.0);
  const P3 p(2.2, 0.7, 0.1);
  c.getClosestPointTo(p, cur, ZyGeTol());
  double best = 1e300;
  for (int i = 0; i <= 4000; ++i)
    best = std::min(best, (p - c.evalPoint(1.0 + i / 2000.0)).length());
  EXPECT_LE((p - cur.point()).length(), best + 1e-9);
  double t = 0.0;
  EXPECT_FALSE(c.isOn(c.evalPoint(0.5), t, ZyGeTol()));
  EXPECT_TRUE(c.isOn(c.evalPoint(2.5), t, ZyGeTol()));
  EXPECT_NEAR(t, 2.5, 1e-6);
}

}  // namespace

namespace {

// The degree-6 Bezier (0,3), (1,-3), (2,2), (3,2.5), (4,-4), (5,1), (6,3):
// seen from below it has two valleys of nearly equal depth. Over [0, span].
ZyGeImpNurbCurve3d twoValleys(double span, const Frame& f) {
  const std::vector<P3> base = {{0, 3, 0},  {1, -3, 0}, {2, 2, 0}, {3, 2.5, 0},
                                {4, -4, 0}, {5, 1, 0},  {6, 3, 0}};
  std::vector<P3> pts;
  for (const P3& p : base) pts.push_back(P3(p.x * f.scale, p.y * f.scale, 0.0) + f.shift);
  std::vector<double> kv(7, 0.0);
  kv.insert(kv.end(), 7, span);
  return ZyGeImpNurbCurve3d(6, ZyGeKnotVector(arr(kv), 1e-9), arr(pts), nullptr, false);
}

// f'(t) / (|C'| |C - P|): the cosine between the tangent and the offset, 0
// at an interior minimum of the distance.
double slopeCosine(const ZyGeImpNurbCurve3d& c, const P3& p, double t) {
  ZyArray<V3> d;
  const P3 q = c.evalPoint(t, 1, d);
  const V3 r = q - p;
  return d[0].dotProduct(r) / (d[0].length() * r.length());
}

struct Lcg {
  unsigned long long s;
  double next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>((s >> 11) & ((1ULL << 53) - 1)) / 9007199254740992.0;
  }
};

}  // namespace

// Near ties between two valleys, at span lengths 1 and 100, translated and
// scaled: query points scanned across the tie and random points are never
// farther than dense sampling, and the answer is a true minimum (one local
// search per span lands on the wrong valley, on a slope, or on the ridge
// between the valleys).
TEST(NurbClosest, NearTiesNeverLoseToBruteForce) {
  for (double span : {1.0, 100.0}) {
    for (const Frame& f : kFrames) {
      const ZyGeImpNurbCurve3d c = twoValleys(span, f);
      ZyGeTol tol;
      tol.pointTol = 1e-10 * f.scale;
      std::vector<P3> queries;
      for (int i = 0; i <= 60; ++i) queries.push_back(P3(1.12 + 0.001 * i, -10.0, 0.0));
      queries.push_back(P3(1.1556, -10.0, 0.0));
      queries.push_back(P3(1.92, -3.859, 0.0));
      queries.push_back(P3(2.3002, -3.0, 0.0));
      for (double x = 1.8; x <= 2.6; x += 0.01) queries.push_back(P3(x, -3.2, 0.0));
      Lcg g{7};
      for (int i = 0; i < 150; ++i) {
        queries.push_back(P3(-1.0 + 8.0 * g.next(), -12.0 + 18.0 * g.next(), g.next() - 0.5));
      }
      for (const P3& q : queries) {
        const P3 p = P3(q.x * f.scale, q.y * f.scale, q.z * f.scale) + f.shift;
        ZyGeImpPointOnCurve3d cur;
        c.getClosestPointTo(p, cur, tol);
        const double d = (p - cur.point()).length();
        EXPECT_LE(d, nearestSample(c, p, 0.0, span, 20000) + 1e-9 * f.scale)
            << span << " " << f.scale << " (" << q.x << ", " << q.y << ")";
        const double t = cur.parameter();
        if (t > 1e-9 * span && t < span * (1.0 - 1e-9) && d > 1e-6 * f.scale) {
          EXPECT_LT(std::fabs(slopeCosine(c, p, t)), 1e-6)
              << span << " " << f.scale << " (" << q.x << ", " << q.y << ")";
        }
      }
    }
  }
  // The case that lost to a second valley: 10.2402358 against 10.2395197.
  const ZyGeImpNurbCurve3d c = twoValleys(1.0, kFrames[0]);
  ZyGeImpPointOnCurve3d cur;
  c.getClosestPointTo(P3(1.1556, -10, 0), cur, ZyGeTol());
  EXPECT_LT((P3(1.1556, -10, 0) - cur.point()).length(), 10.23952);
}

// A 2000-span curve (the per-span lookup was quadratic in the spans there)
// agrees with dense sampling.
TEST(NurbClosest, TwoThousandSpansAgreeWithSampling) {
  constexpr int kSpans = 2000;
  std::vector<double> kv(4, 0.0);
  for (int i = 1; i < kSpans; ++i) kv.push_back(i);
  kv.insert(kv.end(), 4, static_cast<double>(kSpans));
  std::vector<P3> pts;
  for (int i = 0; i < kSpans + 3; ++i) {
    pts.push_back(P3(i, 2.0 * std::sin(0.7 * i), 0.5 * std::cos(0.3 * i)));
  }
  const ZyGeImpNurbCurve3d c(3, ZyGeKnotVector(arr(kv), 1e-9), arr(pts), nullptr, false);
  Lcg g{11};
  for (int i = 0; i < 40; ++i) {
    const P3 p(-2.0 + (kSpans + 6.0) * g.next(), -4.0 + 8.0 * g.next(), -2.0 + 4.0 * g.next());
    ZyGeImpPointOnCurve3d cur;
    c.getClosestPointTo(p, cur, ZyGeTol());
    const double d = (p - cur.point()).length();
    // Sampling near the answer and everywhere within reach of it.
    const double lo = std::max(0.0, std::floor(p.x) - 8.0);
    const double hi = std::min(static_cast<double>(kSpans), std::floor(p.x) + 8.0);
    EXPECT_LE(d, nearestSample(c, p, lo, hi, 40000) + 1e-9) << p.x << " " << p.y;
    EXPECT_LE(d, nearestSample(c, p, 0.0, kSpans, 200000) + 1e-9) << p.x << " " << p.y;
  }
}

// The kept per-span index follows the curve: after a move, a changed
// control point and a new interval the answers match sampling again (a
// stale index would answer for the old curve).
TEST(NurbClosest, IndexFollowsChangesOfTheCurve) {
  ZyGeImpNurbCurve3d c = wavy(1.0, V3(0, 0, 0));
  const P3 p(2.2, 0.7, 0.1);
  const auto check = [&](double a, double b) {
    ZyGeImpPointOnCurve3d cur;
    c.getClosestPointTo(p, cur, ZyGeTol());
    EXPECT_GE(cur.parameter(), a);
    EXPECT_LE(cur.parameter(), b);
    EXPECT_LE((p - cur.point()).length(), nearestSample(c, p, a, b, 8000) + 1e-9);
  };
  check(0.0, 4.0);
  c.translateBy(V3(0.3, -0.5, 0.2));
  check(0.0, 4.0);
  ZyGeMatrix3d m;
  m.entry[0][0] = 2.0;
  c.transformBy(m);
  check(0.0, 4.0);
  c.setControlPointAt(3, P3(2.5, 0.7, 0.1));
  check(0.0, 4.0);
  ASSERT_TRUE(c.setInterval(ZyGeImpInterval(1.5, 2.5, 1e-12), false));
  check(1.5, 2.5);
}

// Spans of every tabled kind are sampled from the curve's span table:
// degrees 1 to 5, clamped and periodic, jittered knots, one with a double
// knot (two spans grouped, sampled adaptively). A table entry taken for
// the wrong span, or coefficients about the wrong origin, would sample a
// polyline off the curve and miss the nearest valley. Each curve answers
// first queries (a fresh copy per point) and queries on an index kept
// across points; both are checked against dense sampling, in three frames.
TEST(NurbClosest, FirstAndKeptQueriesAcrossDegreesMatchSampling) {
  struct Case {
    int p;
    bool periodic;
    bool doubleKnot;
  };
  const Case cases[] = {{1, false, false}, {2, false, false}, {3, false, true}, {4, false, false},
                        {5, false, false}, {2, true, false},  {3, true, false}};
  zyge_test::Lcg g{29};
  for (const Case& cs : cases) {
    ZyGeImpNurbCurve3d base = randomNurbCurve(g, cs.p, 9, cs.periodic, false, 0.0, 4.0);
    ASSERT_TRUE(base.isPeriodic() == cs.periodic) << cs.p;
    if (cs.doubleKnot) base.insertKnot(base.knots()[5], 1);
    for (const Frame& f : kFrames) {
      ZyGeImpNurbCurve3d kept = base;
      ZyGeMatrix3d m = ZyGeMatrix3d::scaling(f.scale);
      m.preMultBy(ZyGeMatrix3d::translation(f.shift));
      kept.transformBy(m);
      ZyGeTol tol;
      tol.pointTol = 1e-10 * f.scale;
      const double lo = kept.startDomain();
      const double hi = kept.endDomain();
      ZyGeImpPointOnCurve3d keptCursor;
      for (int i = 0; i < 25; ++i) {
        const P3 p = P3::kOrigin + (g.point(6.0) - P3::kOrigin) * f.scale + f.shift;
        const double truth = nearestSample(kept, p, lo, hi, 20000);
        const ZyGeImpNurbCurve3d fresh = kept;
        ZyGeImpPointOnCurve3d cur;
        fresh.getClosestPointTo(p, cur, tol);
        EXPECT_LE((p - cur.point()).length(), truth + 1e-9 * f.scale)
            << "first query, p " << cs.p << " periodic " << cs.periodic << " scale " << f.scale;
        kept.getClosestPointTo(p, keptCursor, tol);
        EXPECT_LE((p - keptCursor.point()).length(), truth + 1e-9 * f.scale)
            << "kept index, p " << cs.p << " periodic " << cs.periodic << " scale " << f.scale;
      }
    }
  }
}

namespace {

// A hairpin of n control points: out along x, then back 0.6 above the way
// out, with a little wiggle, so that the first and the last spans of the
// curve run side by side. Degree p, uniform clamped knots over [0, n - p];
// weights (when given) between 0.5 and 2.
ZyGeImpNurbCurve3d hairpin(int p, int n, bool rational, const Frame& f) {
  std::vector<P3> pts;
  std::vector<double> ws;
  const int half = n / 2;
  for (int i = 0; i < n; ++i) {
    const double x = i < half ? i : 2 * half - 1 - i;
    const double y = (i < half ? 0.0 : 0.6) + 0.1 * std::sin(1.3 * i);
    pts.push_back(P3(x * f.scale, y * f.scale, 0.05 * std::cos(0.7 * i) * f.scale) + f.shift);
    ws.push_back(1.25 + 0.75 * std::sin(0.9 * i));
  }
  std::vector<double> kv(static_cast<size_t>(p + 1), 0.0);
  for (int i = 1; i < n - p; ++i) kv.push_back(i);
  kv.insert(kv.end(), static_cast<size_t>(p + 1), static_cast<double>(n - p));
  const ZyArray<double> w = arr(ws);
  return ZyGeImpNurbCurve3d(p, ZyGeKnotVector(arr(kv), 1e-9), arr(pts), rational ? &w : nullptr,
                            false);
}

}  // namespace

// The index of a long curve makes the boxes of its spans run by run (a few
// dozen spans each) as queries first reach them, and skips runs by their
// own boxes. On hairpins of 40 spans, whose first and last runs lie side
// by side, first queries (a fresh copy each) near either end, at the bend
// and in the middle, and one kept index asked in an order that reaches a
// new run with each later query, all match dense sampling: a run box that
// missed control points of its spans, a run skipped though its box came
// near, or the nearest-first search kept inside one run would answer the
// farther leg. Degrees 2, 3 and 5, a rational cubic, a cubic with double
// knots at run ends (spans grouped across them) and a trimmed cubic (the
// trim cutting inside the end runs), in three frames.
TEST(NurbClosest, QueriesReachSpanRunsInAnyOrder) {
  struct Case {
    int p;
    bool rational;
    bool doubleKnots;
    bool trimmed;
  };
  const Case cases[] = {{2, false, false, false}, {3, false, false, false},
                        {5, false, false, false}, {3, true, false, false},
                        {3, false, true, false},  {3, false, false, true}};
  for (const Case& cs : cases) {
    for (const Frame& f : kFrames) {
      const int n = 40 + cs.p;  // 40 spans
      ZyGeImpNurbCurve3d c = hairpin(cs.p, n, cs.rational, f);
      if (cs.doubleKnots) {
        for (const double t : {7.0, 8.0, 16.0, 23.0, 24.0, 33.0}) c.insertKnot(t, 1);
      }
      if (cs.trimmed) {
        ASSERT_TRUE(c.setInterval(ZyGeImpInterval(2.5, 37.3, 1e-12), false));
      }
      const double lo = cs.trimmed ? 2.5 : 0.0;
      const double hi = cs.trimmed ? 37.3 : 40.0;
      ZyGeTol tol;
      tol.pointTol = 1e-10 * f.scale;
      // Model-space points (before the frame): between the legs near the
      // start, the end of the way back and the bend, above and below both,
      // and off the middle; in the order a kept index meets them.
      const std::vector<P3> queries = {{10.2, 0.31, 0.1},  {0.4, 0.28, -0.2}, {19.6, 0.3, 0.0},
                                       {1.1, 0.9, 0.3},    {5.5, -0.4, 0.0},  {21.5, 0.25, 0.2},
                                       {14.2, 0.33, -0.1}, {2.0, 0.3, 1.5},   {-1.0, 0.3, 0.0},
                                       {9.7, 2.0, 0.0},    {18.3, -1.0, 0.4}, {6.6, 0.29, 0.0}};
      ZyGeImpNurbCurve3d kept = c;
      ZyGeImpPointOnCurve3d keptCursor;
      for (const P3& q : queries) {
        const P3 p = P3(q.x * f.scale, q.y * f.scale, q.z * f.scale) + f.shift;
        const double truth = nearestSample(c, p, lo, hi, 40000);
        const ZyGeImpNurbCurve3d fresh = c;
        ZyGeImpPointOnCurve3d cur;
        fresh.getClosestPointTo(p, cur, tol);
        EXPECT_GE(cur.parameter(), lo);
        EXPECT_LE(cur.parameter(), hi);
        EXPECT_LE((p - cur.point()).length(), truth + 1e-9 * f.scale)
            << "first query, p " << cs.p << " case " << (&cs - cases) << " scale " << f.scale
            << " at (" << q.x << ", " << q.y << ", " << q.z << ")";
        kept.getClosestPointTo(p, keptCursor, tol);
        EXPECT_LE((p - keptCursor.point()).length(), truth + 1e-9 * f.scale)
            << "kept index, p " << cs.p << " case " << (&cs - cases) << " scale " << f.scale
            << " at (" << q.x << ", " << q.y << ", " << q.z << ")";
      }
    }
  }
}

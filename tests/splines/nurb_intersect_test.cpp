// NURBS curve/curve intersection cut at breaks and cusps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/int_record_checks.h"
#include "support/similarity_frames.h"
#include "support/slot_probe.h"
#include "support/test_data.h"
#include "support/test_nurb_curves.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_curve_curve_int.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"

namespace {

using zyge_test::kv;

double binom(int n, int k) {
  double r = 1.0;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// The Bezier curve of degree n over [t0, t1] equal to the polynomial curve
// (sum x[k] t^k, sum y[k] t^k, 0): the power coefficients in u = (t - t0) /
// (t1 - t0), then b_i = sum_j C(i, j) / C(n, j) c_j.
ZyGeImpNurbCurve3d polynomialBezier(const std::vector<double>& x, const std::vector<double>& y,
                                    double t0, double t1) {
  const int n = static_cast<int>(std::max(x.size(), y.size())) - 1;
  const double h = t1 - t0;
  const auto uCoeffs = [&](const std::vector<double>& a) {
    std::vector<double> c(n + 1, 0.0);
    for (int k = 0; k < static_cast<int>(a.size()); ++k) {
      for (int j = 0; j <= k; ++j)
        c[j] += a[k] * binom(k, j) * std::pow(t0, k - j) * std::pow(h, j);
    }
    return c;
  };
  const std::vector<double> cx = uCoeffs(x), cy = uCoeffs(y);
  ZyArray<ZyGePoint3d> cps;
  for (int i = 0; i <= n; ++i) {
    double bx = 0.0, by = 0.0;
    for (int j = 0; j <= i; ++j) {
      bx += binom(i, j) / binom(n, j) * cx[j];
      by += binom(i, j) / binom(n, j) * cy[j];
    }
    cps.append(ZyGePoint3d(bx, by, 0.0));
  }
  std::vector<double> knots(n + 1, t0);
  knots.insert(knots.end(), n + 1, t1);
  return ZyGeImpNurbCurve3d(n, kv(knots), cps, nullptr, false);
}

// (t^2, t^3) over [-1, 1] with a knot at its cusp t = 0.
ZyGeImpNurbCurve3d cuspCurve() {
  ZyGeImpNurbCurve3d c = polynomialBezier({0, 0, 1, 0}, {0, 0, 0, 1}, -1.0, 1.0);
  c.insertKnot(0.0, 1);
  return c;
}

// (t^2, t^3) over [0, 1]: the cusp at the start.
ZyGeImpNurbCurve3d cuspAtStart() { return polynomialBezier({0, 0, 1, 0}, {0, 0, 0, 1}, 0.0, 1.0); }

// (t^2, t^3 - t^5) over [-1.2, 1.2], knot at the cusp t = 0; the branches
// cross at (1, 0) for t = -1 and t = 1.
ZyGeImpNurbCurve3d loopedCusp() {
  ZyGeImpNurbCurve3d c = polynomialBezier({0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, -1}, -1.2, 1.2);
  c.insertKnot(0.0, 1);
  return c;
}

// Degree 1 through (0,0), (2,2), (2,0), (0,2): its first and last legs
// cross at (1, 1) (parameters 0.5 and 2.5).
ZyGeImpNurbCurve3d zigzag() {
  return ZyGeImpNurbCurve3d(1, kv({0, 0, 1, 2, 3, 3}),
                            zyge_test::pts({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}), nullptr,
                            false);
}

ZyGeImpLinearEnt3d segment(const ZyGePoint3d& a, const ZyGePoint3d& b) {
  return ZyGeImpLinearEnt3d(a, b, true, true);
}

ZyGeTol within(double d) {
  ZyGeTol t;
  t.pointTol = d;
  return t;
}

bool transversal(int config) {
  return config == ZyGe::kXInLeftOutRight || config == ZyGe::kXInRightOutLeft;
}

enum class Kind { kTransversal, kAny };

struct Expected {
  ZyGePoint3d point;
  double param;  // on the NURBS curve (NaN: not checked)
  Kind kind;
};

struct Row {
  const char* name;
  std::function<ZyGeImpNurbCurve3d*()> nurb;
  ZyGePoint3d a, b;  // the segment
  std::vector<Expected> expected;
};

// Runs one row in a frame and in one argument order: every expected point
// once, nothing else.
void checkRow(const Row& row, const TestFrame& frame, bool nurbFirst) {
  SCOPED_TRACE(std::string(row.name) + " / " + frame.name +
               (nurbFirst ? " / nurbs first" : " / segment first"));
  ZyGeImpNurbCurve3d* nurb = row.nurb();
  nurb->transformBy(frame.m);
  ZyGeImpLinearEnt3d line = segment(frame.map(row.a), frame.map(row.b));
  const ZyGeVector3d normal = frame.map(ZyGeVector3d(0, 0, 1)).normal();
  ZyGeTol tol;
  tol.pointTol = 1e-10 * frame.k;
  ZyGeCurveIntData rec;
  const ZyGeImpCurve3d& u = nurbFirst ? static_cast<const ZyGeImpCurve3d&>(*nurb) : line;
  const ZyGeImpCurve3d& v = nurbFirst ? static_cast<const ZyGeImpCurve3d&>(line) : *nurb;
  EXPECT_EQ(u.intersectWith(v, normal, rec, tol), !row.expected.empty());
  ASSERT_EQ(rec.numIntPoints(), static_cast<int>(row.expected.size()));
  ZyGeTol check;
  check.pointTol = 1e-7 * frame.k;
  for (const Expected& e : row.expected) {
    const int i = uniqueMeetingAt(rec, u, v, frame.map(e.point), check);
    if (i < 0) continue;
    double p1 = 0.0, p2 = 0.0;
    int c1 = 0, c2 = 0;
    rec.getIntParams(i, p1, p2);
    rec.getIntConfigs(i, c1, c2);
    if (!std::isnan(e.param)) {
      EXPECT_NEAR(nurbFirst ? p1 : p2, e.param, 1e-6);
    }
    if (e.kind == Kind::kTransversal) {
      EXPECT_TRUE(transversal(c1)) << c1;
      EXPECT_TRUE(transversal(c2)) << c2;
    }
  }
  delete nurb;
}

std::vector<Row> rows() {
  const double r = std::sqrt(0.75);
  const auto made = [](ZyGeImpNurbCurve3d c) {
    return [c]() { return new ZyGeImpNurbCurve3d(c); };
  };
  const auto broken = [](ZyGeImpNurbCurve3d c, std::vector<double> b) {
    return [c, b]() -> ZyGeImpNurbCurve3d* { return new BrokenNurb(c, b); };
  };
  return {
      // A curve without breaks or cusps: the generic intersection.
      {"circle",
       made(makeNurbCircle(1.0)),
       {-2, 0.5, 0},
       {2, 0.5, 0},
       {{{r, 0.5, 0}, NAN, Kind::kTransversal}, {{-r, 0.5, 0}, NAN, Kind::kTransversal}}},
      // Cut in two at the cusp, each piece crossed once.
      {"cusp, crossed off it",
       made(cuspCurve()),
       {0.25, -1, 0},
       {0.25, 1, 0},
       {{{0.25, 0.125, 0}, 0.5, Kind::kTransversal},
        {{0.25, -0.125, 0}, -0.5, Kind::kTransversal}}},
      // The segment meets the curve only at the cusp, which neither piece
      // reaches: found by testing the cusp point, once.
      {"cusp, crossed at it",
       made(cuspCurve()),
       {-1, 0, 0},
       {2, 0, 0},
       {{{0, 0, 0}, 0.0, Kind::kAny}}},
      {"cusp, touched at it",
       made(cuspCurve()),
       {0, -1, 0},
       {0, 1, 0},
       {{{0, 0, 0}, 0.0, Kind::kAny}}},
      {"cusp at the start",
       made(cuspAtStart()),
       {-1, 0, 0},
       {1, 0, 0},
       {{{0, 0, 0}, 0.0, Kind::kAny}}},
      {"cusp at the start, crossed off it",
       made(cuspAtStart()),
       {0.25, -1, 0},
       {0.25, 1, 0},
       {{{0.25, 0.125, 0}, 0.5, Kind::kTransversal}}},
      // A crossing at a break, found by both pieces, reported once.
      {"break on a circle",
       broken(makeNurbCircle(1.0), {1, 2, 3}),
       {0, 0, 0},
       {0, 2, 0},
       {{{0, 1, 0}, 1.0, Kind::kTransversal}}},
      {"corner", broken(zigzag(), {1, 2}), {1, 3, 0}, {3, 1, 0}, {{{2, 2, 0}, 1.0, Kind::kAny}}},
      {"corner, legs crossed",
       broken(zigzag(), {1, 2}),
       {0, 1.5, 0},
       {3, 1.5, 0},
       {{{1.5, 1.5, 0}, 0.75, Kind::kTransversal},
        {{2, 1.5, 0}, 1.25, Kind::kTransversal},
        {{0.5, 1.5, 0}, 2.75, Kind::kTransversal}}},
  };
}

}  // namespace

TEST(NurbIntersect, TableOfCasesInEveryFrameAndOrder) {
  const std::vector<Row> table = rows();
  for (const Row& row : table) {
    for (const TestFrame& frame : similarityFrames()) {
      for (bool nurbFirst : {true, false}) {
        checkRow(row, frame, nurbFirst);
      }
    }
  }
}

// Catches pieces that are cut at the cusp but keep its full length: the
// cusp tip lies on the segment for both pieces, each would add a point.
TEST(NurbIntersect, CuspReportedOnceWhenBothCutEndsTouch) {
  const ZyGeImpNurbCurve3d c = cuspCurve();
  const ZyGeImpLinearEnt3d line = segment({-1, 0, 0}, {2, 0, 0});
  ZyGeCurveIntData rec;
  ASSERT_TRUE(c.intersectWith(line, ZyGeVector3d(0, 0, 1), rec, ZyGeContext::gTol));
  ASSERT_EQ(rec.numIntPoints(), 1);
  double p1 = 1.0, p2 = 1.0;
  rec.getIntParams(0, p1, p2);
  EXPECT_EQ(p1, 0.0);
  EXPECT_NEAR(p2, 1.0 / 3.0, 1e-9);
}

// A smooth curve goes to the generic intersection unchanged: the same
// record as the generic body gives.
TEST(NurbIntersect, SmoothCurveAsGeneric) {
  const ZyGeImpNurbCurve3d c =
      makeNurbCubic({{0, 0, 0}, {1, 3, 0}, {2, -3, 0}, {3, 3, 0}, {4, -3, 0}, {5, 0, 0}});
  const ZyGeImpLinearEnt3d line = segment({-1, 0.1, 0}, {6, 0.1, 0});
  ZyGeCurveIntData own, generic;
  const bool a = c.intersectWith(line, ZyGeVector3d(0, 0, 1), own, ZyGeContext::gTol);
  const bool b =
      c.ZyGeImpCurve3d::intersectWith(line, ZyGeVector3d(0, 0, 1), generic, ZyGeContext::gTol);
  EXPECT_EQ(a, b);
  ASSERT_EQ(own.numIntPoints(), generic.numIntPoints());
  EXPECT_GE(own.numIntPoints(), 3);
  for (int i = 0; i < own.numIntPoints(); ++i) {
    EXPECT_TRUE(own.intPnt(i).isEqualTo(generic.intPnt(i)));
    // Every point lies on both curves.
    double p1 = 0.0, p2 = 0.0;
    own.getIntParams(i, p1, p2);
    EXPECT_TRUE(c.evalPoint(p1).isEqualTo(own.intPnt(i), within(1e-8)));
    EXPECT_NEAR(own.intPnt(i).y, 0.1, 1e-9);
  }
}

// Against itself: a kinked curve finds the crossing of two of its pieces
// and not the corners where neighbours meet. Catches piece copies handed to
// the generic dispatch, whose overlap test takes the copies of one carrier
// for an overlap and loses the crossing.
TEST(NurbIntersect, KinkedCurveAgainstItself) {
  for (const TestFrame& frame : similarityFrames()) {
    SCOPED_TRACE(frame.name);
    BrokenNurb c(zigzag(), {1, 2});
    c.transformBy(frame.m);
    ZyGeTol tol;
    tol.pointTol = 1e-10 * frame.k;
    ZyGeCurveIntData rec;
    const ZyGeVector3d normal = frame.map(ZyGeVector3d(0, 0, 1)).normal();
    EXPECT_TRUE(c.intersectWith(c, normal, rec, tol));
    ASSERT_EQ(rec.numIntPoints(), 1);
    EXPECT_EQ(rec.numOverlap(), 0);
    EXPECT_TRUE(rec.intPnt(0).isEqualTo(frame.map(ZyGePoint3d(1, 1, 0)), within(1e-8 * frame.k)));
    double p1 = 0.0, p2 = 0.0;
    rec.getIntParams(0, p1, p2);
    EXPECT_NEAR(p1, 0.5, 1e-8);
    EXPECT_NEAR(p2, 2.5, 1e-8);
    int c1 = 0, c2 = 0;
    rec.getIntConfigs(0, c1, c2);
    EXPECT_TRUE(transversal(c1)) << c1;

    // The curve/curve entity sends a kinked NURBS curve over one range here.
    ZyGeImpCurveCurveInt3d both(c, c, normal, tol);
    ASSERT_EQ(both.numberOfIntPnts(), 1);
    EXPECT_TRUE(both.intPnt(0).isEqualTo(frame.map(ZyGePoint3d(1, 1, 0)), within(1e-8 * frame.k)));
  }
}

// A closed curve cut at breaks: neighbours meet at every break and the
// first and last piece at the seam; none of that is a self-intersection.
TEST(NurbIntersect, ClosedCurveWithBreaksDoesNotMeetItself) {
  const BrokenNurb c(makeNurbCircle(2.0), {1, 2, 3});
  ZyGeCurveIntData rec;
  static_cast<void>(c.intersectWith(c, ZyGeVector3d(0, 0, 1), rec, ZyGeContext::gTol));
  EXPECT_EQ(rec.numIntPoints(), 0);
  EXPECT_EQ(rec.numOverlap(), 0);
}

// A cusped curve against itself: the branches' crossing away from the
// cusp, and not the cusp where the two pieces run together.
TEST(NurbIntersect, CuspedCurveAgainstItself) {
  for (const TestFrame& frame : similarityFrames()) {
    SCOPED_TRACE(frame.name);
    ZyGeImpNurbCurve3d c = loopedCusp();
    c.transformBy(frame.m);
    ZyGeTol tol;
    tol.pointTol = 1e-10 * frame.k;
    ZyGeCurveIntData rec;
    EXPECT_TRUE(c.intersectWith(c, frame.map(ZyGeVector3d(0, 0, 1)).normal(), rec, tol));
    ASSERT_EQ(rec.numIntPoints(), 1);
    EXPECT_TRUE(rec.intPnt(0).isEqualTo(frame.map(ZyGePoint3d(1, 0, 0)), within(1e-8 * frame.k)));
    double p1 = 0.0, p2 = 0.0;
    rec.getIntParams(0, p1, p2);
    EXPECT_NEAR(p1, -1.0, 1e-7);
    EXPECT_NEAR(p2, 1.0, 1e-7);
  }
}

// Two equal cusped curves coincide piece by piece: the pieces' records
// hold overlaps, and those are kept (catches a merge of points only).
TEST(NurbIntersect, PieceOverlapsAreKept) {
  const ZyGeImpNurbCurve3d c = cuspCurve();
  const ZyGeImpNurbCurve3d d = cuspCurve();
  ZyGeCurveIntData rec;
  EXPECT_TRUE(c.intersectWith(d, ZyGeVector3d(0, 0, 1), rec, ZyGeContext::gTol));
  ASSERT_GE(rec.numOverlap(), 2);
  // Every overlap runs along both curves over the same parameters, and
  // together they cover both pieces.
  double covered = 0.0;
  for (int k = 0; k < rec.numOverlap(); ++k) {
    ZyGeImpInterval r1, r2;
    ZyGePoint3d s, e;
    bool same = false;
    rec.getOverlap(k, r1, r2, s, e, same);
    EXPECT_TRUE(same);
    EXPECT_NEAR(r1.lowerBound(), r2.lowerBound(), 1e-9);
    EXPECT_NEAR(r1.upperBound(), r2.upperBound(), 1e-9);
    EXPECT_TRUE(c.evalPoint(r1.lowerBound()).isEqualTo(s));
    EXPECT_TRUE(c.evalPoint(r1.upperBound()).isEqualTo(e));
    covered += r1.upperBound() - r1.lowerBound();
  }
  EXPECT_NEAR(covered, 2.0, 1e-4);
}

// Cutting a smooth curve at its knots changes no answer: the pieces of a
// curve that reports every inner knot as a break find the same crossings
// with a line as the uncut curve (periodic and rational curves included,
// whose pieces are cut from their clamped form). Catches pieces whose
// parameters are not the curve's.
TEST(NurbIntersect, CutAtEveryKnotAsUncut) {
  zyge_test::Lcg g{23};
  int compared = 0;
  for (int round = 0; round < 12; ++round) {
    const bool periodic = round % 2 == 1;
    const bool rational = round % 4 >= 2;
    ZyGeImpNurbCurve3d c = randomNurbCurve(g, 3, 9, periodic, rational, 0.0, 2.0);
    // Flattened into the XY plane.
    for (int i = 0; i < c.numControlPoints(); ++i) {
      ZyGePoint3d p = c.controlPointAt(i);
      p.z = 0.0;
      c.setControlPointAt(i, p);
    }
    std::vector<double> inner;
    ZyArray<double> distinct;
    c.knots().getDistinctKnots(distinct);
    for (int i = 1; i + 1 < distinct.length(); ++i) inner.push_back(distinct[i]);
    const BrokenNurb cut(c, inner);
    const ZyGeImpLinearEnt3d line = segment({-5, g.in(-1, 1), 0}, {5, g.in(-1, 1), 0});
    ZyGeCurveIntData whole, pieces;
    static_cast<void>(c.intersectWith(line, ZyGeVector3d(0, 0, 1), whole, ZyGeContext::gTol));
    static_cast<void>(cut.intersectWith(line, ZyGeVector3d(0, 0, 1), pieces, ZyGeContext::gTol));
    ASSERT_EQ(pieces.numIntPoints(), whole.numIntPoints()) << round;
    for (int i = 0; i < whole.numIntPoints(); ++i) {
      double t = 0.0, s = 0.0;
      whole.getIntParams(i, t, s);
      bool matched = false;
      for (int j = 0; j < pieces.numIntPoints() && !matched; ++j) {
        double u = 0.0, v = 0.0;
        pieces.getIntParams(j, u, v);
        matched = pieces.intPnt(j).isEqualTo(whole.intPnt(i), within(1e-8)) &&
                  std::fabs(u - t) < 1e-7 && std::fabs(v - s) < 1e-7;
      }
      EXPECT_TRUE(matched) << round << " " << i;
      ++compared;
    }
  }
  EXPECT_GT(compared, 6);
}

// The override sits in the curve base's intersection slot (65).
TEST(NurbIntersect, OverrideKeepsItsSlot) {
  using zyge_test::pick;
  using N = ZyGeImpNurbCurve3d;
  EXPECT_EQ(zyge_test::slotOf(
                pick<bool (N::*)(const ZyGeImpCurve3d&, const ZyGeVector3d&, ZyGeCurveIntData&,
                                 const ZyGeTol&) const>(&N::intersectWith)),
            65 - 1);
}

// A circle cut at its quarter knots against its first quarter: the first
// piece overlaps it, its neighbours only touch the overlap's ends. The
// overlap is the whole answer; catches the neighbours' touches reported as
// points of their own.
TEST(NurbIntersect, TouchAtANeighboursOverlapIsNoPoint) {
  for (const TestFrame& frame : similarityFrames()) {
    SCOPED_TRACE(frame.name);
    BrokenNurb circle(makeNurbCircle(2.0), {1, 2, 3});
    ZyGeImpNurbCurve3d quarter = makeNurbQuarter(2.0);
    circle.transformBy(frame.m);
    quarter.transformBy(frame.m);
    ZyGeTol tol;
    tol.pointTol = 1e-10 * frame.k;
    const ZyGeVector3d normal = frame.map(ZyGeVector3d(0, 0, 1)).normal();
    for (bool circleFirst : {true, false}) {
      ZyGeCurveIntData rec;
      const ZyGeImpCurve3d& u = circleFirst ? static_cast<const ZyGeImpCurve3d&>(circle) : quarter;
      const ZyGeImpCurve3d& v = circleFirst ? static_cast<const ZyGeImpCurve3d&>(quarter) : circle;
      EXPECT_TRUE(u.intersectWith(v, normal, rec, tol));
      EXPECT_EQ(rec.numIntPoints(), 0) << circleFirst;
      ASSERT_EQ(rec.numOverlap(), 1) << circleFirst;
      ZyGeImpInterval r1, r2;
      ZyGePoint3d s, e;
      bool same = false;
      rec.getOverlap(0, r1, r2, s, e, same);
      EXPECT_TRUE(same);
      EXPECT_NEAR(r1.lowerBound(), 0.0, 1e-9);
      EXPECT_NEAR(r1.upperBound(), 1.0, 1e-9);
      EXPECT_NEAR(r2.lowerBound(), 0.0, 1e-9);
      EXPECT_NEAR(r2.upperBound(), 1.0, 1e-9);
    }
  }
}

// ---------------------------------------------------------------------------
// Many breaks: the pieces are boxed against each other and against the
// other curve before the engine sees them. Checked against closed-form
// crossings of the legs of a degree-1 curve (brute force over every leg and
// every pair of legs), so a box test that drops a piece which does meet
// (a line cut too short, a box too small, a neighbour pair skipped that
// folds back) loses an expected point.

namespace {

struct Leg {
  double x0, y0, x1, y1;
};

// The open Lissajous figure x = sin 3t, y = sin 2t through n vertices, as
// a degree-1 curve with knots 0 .. n-1 (every inner knot a break).
std::vector<ZyGePoint3d> lissajousVertices(int n) {
  std::vector<ZyGePoint3d> v;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * 3.141592653589793 * 0.99 * i / (n - 1);
    v.emplace_back(std::sin(3.0 * t), std::sin(2.0 * t), 0.0);
  }
  return v;
}

// Where the segments p0p1 and q0q1 cross (parameters inside both, strict
// away from ends by eps): s on the first.
bool crossing(const ZyGePoint3d& p0, const ZyGePoint3d& p1, const ZyGePoint3d& q0,
              const ZyGePoint3d& q1, double qLo, double qHi, double& s, double& u) {
  const double dx = p1.x - p0.x, dy = p1.y - p0.y, ex = q1.x - q0.x, ey = q1.y - q0.y;
  const double det = dx * ey - dy * ex;
  if (std::fabs(det) < 1e-14) return false;
  const double rx = q0.x - p0.x, ry = q0.y - p0.y;
  s = (rx * ey - ry * ex) / det;
  u = (rx * dy - ry * dx) / det;
  return s >= 0.0 && s <= 1.0 && u >= qLo && u <= qHi;
}

void addOnce(std::vector<ZyGePoint3d>& pts, const ZyGePoint3d& p) {
  for (const ZyGePoint3d& q : pts)
    if (q.distanceTo(p) < 1e-9) return;
  pts.push_back(p);
}

// Every expected point reported once, nothing else, each at parameters
// that evaluate to it.
void expectPoints(const ZyGeCurveIntData& rec, const std::vector<ZyGePoint3d>& expected,
                  const ZyGeImpCurve3d& a, const ZyGeImpCurve3d& b, const TestFrame& frame) {
  const ZyGeTol near = within(1e-8 * frame.k);
  EXPECT_EQ(rec.numOverlap(), 0);
  ASSERT_EQ(rec.numIntPoints(), static_cast<int>(expected.size()));
  for (const ZyGePoint3d& e : expected) {
    int hits = 0;
    for (int i = 0; i < rec.numIntPoints(); ++i)
      if (rec.intPnt(i).isEqualTo(frame.map(e), near)) ++hits;
    EXPECT_EQ(hits, 1) << e.x << ", " << e.y;
  }
  for (int i = 0; i < rec.numIntPoints(); ++i) {
    double p1 = 0.0, p2 = 0.0;
    rec.getIntParams(i, p1, p2);
    EXPECT_TRUE(a.evalPoint(p1).isEqualTo(rec.intPnt(i), near));
    EXPECT_TRUE(b.evalPoint(p2).isEqualTo(rec.intPnt(i), near));
  }
}

}  // namespace

TEST(NurbIntersect, ManyBreaksAgainstLinesAsBruteForce) {
  const std::vector<ZyGePoint3d> v = lissajousVertices(121);
  struct LineRow {
    const char* name;
    ZyGePoint3d a, b;
    bool belowBounded, aboveBounded;
  };
  const LineRow rows[] = {
      {"segment across", {-2, -0.5, 0}, {2, 0.7, 0}, true, true},
      {"short segment inside", {-0.31, -0.2, 0}, {0.27, 0.13, 0}, true, true},
      {"unbounded line", {-0.4, -0.05, 0}, {0.3, 0.11, 0}, false, false},
      {"ray", {0.05, 0.02, 0}, {0.6, 0.9, 0}, true, false},
      {"line missing the curve", {-5, 1.5, 0}, {5, 1.6, 0}, false, false},
      {"segment beside the curve", {1.2, -1, 0}, {1.3, 1, 0}, true, true},
  };
  for (const TestFrame& frame : similarityFrames()) {
    BrokenNurb c = makeBrokenPolygon(v);
    c.transformBy(frame.m);
    const ZyGeVector3d normal = frame.map(ZyGeVector3d(0, 0, 1)).normal();
    ZyGeTol tol;
    tol.pointTol = 1e-10 * frame.k;
    for (const LineRow& row : rows) {
      SCOPED_TRACE(std::string(row.name) + " / " + frame.name);
      // Closed form on the untransformed legs; the line's parameter u runs
      // from a (0) to b (1) and beyond on its open sides.
      std::vector<ZyGePoint3d> expected;
      const double uLo = row.belowBounded ? 0.0 : -HUGE_VAL;
      const double uHi = row.aboveBounded ? 1.0 : HUGE_VAL;
      for (size_t i = 0; i + 1 < v.size(); ++i) {
        double s = 0.0, u = 0.0;
        if (crossing(v[i], v[i + 1], row.a, row.b, uLo, uHi, s, u))
          addOnce(expected, v[i] + (v[i + 1] - v[i]) * s);
      }
      const ZyGePoint3d a = frame.map(row.a), b = frame.map(row.b);
      const ZyGeImpLinearEnt3d line(a, b - a, row.belowBounded, row.aboveBounded);
      for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "nurbs first" : "line first");
        ZyGeCurveIntData rec;
        if (order == 0) {
          static_cast<void>(c.intersectWith(line, normal, rec, tol));
          expectPoints(rec, expected, c, line, frame);
        } else {
          static_cast<void>(line.intersectWith(c, normal, rec, tol));
          expectPoints(rec, expected, line, c, frame);
        }
      }
    }
  }
}

TEST(NurbIntersect, ManyBreaksAgainstItselfAsBruteForce) {
  // The Lissajous figure crosses itself; a fold-back (a leg running back
  // along its neighbour) and a needle (neighbours at a small angle) are
  // spliced in: the first overlaps, the second meets only at its break.
  std::vector<ZyGePoint3d> v = lissajousVertices(121);
  for (const TestFrame& frame : similarityFrames()) {
    SCOPED_TRACE(frame.name);
    BrokenNurb c = makeBrokenPolygon(v);
    c.transformBy(frame.m);
    const ZyGeVector3d normal = frame.map(ZyGeVector3d(0, 0, 1)).normal();
    ZyGeTol tol;
    tol.pointTol = 1e-10 * frame.k;
    std::vector<ZyGePoint3d> expected;
    const int n = static_cast<int>(v.size()) - 1;
    for (int i = 0; i < n; ++i) {
      for (int j = i + 2; j < n; ++j) {
        double s = 0.0, u = 0.0;
        if (crossing(v[i], v[i + 1], v[j], v[j + 1], 0.0, 1.0, s, u))
          addOnce(expected, v[i] + (v[i + 1] - v[i]) * s);
      }
    }
    ASSERT_GE(expected.size(), 3u);
    ZyGeCurveIntData rec;
    EXPECT_TRUE(c.intersectWith(c, normal, rec, tol));
    expectPoints(rec, expected, c, c, frame);
  }
  for (const TestFrame& frame : similarityFrames()) {
    SCOPED_TRACE(std::string("fold-back and needle / ") + frame.name);
    // (0,0) -> (2,0) -> (1,0) folds back over [1, 2] x 0; then up to
    // (1, 1), a needle to (3, 1.001) and back to (1, 1.002).
    const std::vector<ZyGePoint3d> w = {{0, 0, 0}, {2, 0, 0},     {1, 0, 0},
                                        {1, 1, 0}, {3, 1.001, 0}, {1, 1.002, 0}};
    BrokenNurb c = makeBrokenPolygon(w);
    c.transformBy(frame.m);
    ZyGeTol tol;
    tol.pointTol = 1e-10 * frame.k;
    ZyGeCurveIntData rec;
    static_cast<void>(c.intersectWith(c, frame.map(ZyGeVector3d(0, 0, 1)).normal(), rec, tol));
    EXPECT_EQ(rec.numIntPoints(), 0);
    ASSERT_EQ(rec.numOverlap(), 1);
    ZyGeImpInterval r1, r2;
    ZyGePoint3d s, e;
    bool same = true;
    rec.getOverlap(0, r1, r2, s, e, same);
    const ZyGeTol near = within(1e-8 * frame.k);
    const bool ends = (s.isEqualTo(frame.map(ZyGePoint3d(1, 0, 0)), near) &&
                       e.isEqualTo(frame.map(ZyGePoint3d(2, 0, 0)), near)) ||
                      (e.isEqualTo(frame.map(ZyGePoint3d(1, 0, 0)), near) &&
                       s.isEqualTo(frame.map(ZyGePoint3d(2, 0, 0)), near));
    EXPECT_TRUE(ends);
  }
}

// A curved partner is boxed stretch by stretch: the 121-vertex figure
// against circles (one through the middle, one off to the side, one small
// about a crossing) gives every closed-form leg/circle crossing once.
TEST(NurbIntersect, ManyBreaksAgainstCirclesAsBruteForce) {
  const std::vector<ZyGePoint3d> v = lissajousVertices(121);
  struct CircleRow {
    double cx, cy, r;
  };
  const CircleRow rows[] = {{0.03, 0.02, 0.5}, {0.9, 0.6, 0.35}, {0.0, 0.0, 0.07}};
  for (const TestFrame& frame : similarityFrames()) {
    BrokenNurb c = makeBrokenPolygon(v);
    c.transformBy(frame.m);
    const ZyGeVector3d normal = frame.map(ZyGeVector3d(0, 0, 1)).normal();
    ZyGeTol tol;
    tol.pointTol = 1e-10 * frame.k;
    for (const CircleRow& row : rows) {
      SCOPED_TRACE(std::string(frame.name) + " / r " + std::to_string(row.r));
      // |p + s d - m|^2 = r^2 per leg, roots inside the leg.
      std::vector<ZyGePoint3d> expected;
      for (size_t i = 0; i + 1 < v.size(); ++i) {
        const ZyGeVector3d d = v[i + 1] - v[i];
        const ZyGeVector3d f = v[i] - ZyGePoint3d(row.cx, row.cy, 0);
        const double a = d.dotProduct(d), b = 2.0 * f.dotProduct(d);
        const double cc = f.dotProduct(f) - row.r * row.r;
        const double disc = b * b - 4.0 * a * cc;
        if (disc < 0.0) continue;
        for (double sg : {-1.0, 1.0}) {
          const double s = (-b + sg * std::sqrt(disc)) / (2.0 * a);
          if (s >= 0.0 && s <= 1.0) addOnce(expected, v[i] + d * s);
        }
      }
      const ZyGeImpEllipArc3d circle(frame.map(ZyGePoint3d(row.cx, row.cy, 0)), normal,
                                     row.r * frame.k);
      for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "nurbs first" : "circle first");
        ZyGeCurveIntData rec;
        if (order == 0) {
          static_cast<void>(c.intersectWith(circle, normal, rec, tol));
          expectPoints(rec, expected, c, circle, frame);
        } else {
          static_cast<void>(circle.intersectWith(c, normal, rec, tol));
          expectPoints(rec, expected, circle, c, frame);
        }
      }
    }
  }
}

// Trimmed offsets: closed forms (Steiner's formula for convex shapes, the
// offset polyline with each join), loop removal checked by distance to the
// input, the exact-offset switch protocol and the ownership of the results.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/offset_shapes.h"
#include "support/similarity_frames.h"
#include "support/test_nurb_curves.h"
#include "zyge_arc_handles.h"
#include "zyge_curve_handles.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_interval.h"
#include "zyge_trimmed_offset.h"
#include "zyge_util.h"

#include "regions/trimmed_offset.h"

namespace {

using offsetshapes::chain;
using offsetshapes::kPi;
using offsetshapes::sampledArea;
using offsetshapes::sampledLength;
const ZyGeVector3d kZ(0, 0, 1);
const ZyGeTol& gTol = ZyGeContext::gTol;

// Owns the curves of a result list.
struct Results {
  ZyArray<void*> list;
  ~Results() { clear(); }
  void clear() {
    for (int i = 0; i < list.length(); ++i) delete static_cast<ZyGeImpCurve3d*>(list[i]);
    list.setLogicalLength(0);
  }
  int size() const { return list.length(); }
  ZyGeImpCurve3d& operator[](int i) const { return *static_cast<ZyGeImpCurve3d*>(list[i]); }
};

void trimmed(const ZyGeImpCurve3d& c, double d, const ZyGeVector3d& n, Results& out,
             ZyGe::OffsetCrvExtType ext = ZyGe::kOffsetJoinArc) {
  out.clear();
  c.getTrimmedOffset(d, n, out.list, ext, gTol);
}

// Restores the global switches a test changes.
struct SwitchGuard {
  short exact = ZyGeUtil::exactOffset;
  bool oneSide = zygeiGetEnableTrimmedOffsetOneSide();
  bool (*brk)() = ZyGeUtil::gBreakFunc;
  ~SwitchGuard() {
    ZyGeUtil::exactOffset = exact;
    zygeiSetEnableTrimmedOffsetOneSide(oneSide);
    ZyGeUtil::gBreakFunc = brk;
  }
};

ZyGeMatrix3d inverseOf(const ZyGeMatrix3d& m) {
  ZyGeMatrix3d inv(m);
  inv.invert();
  return inv;
}

ZyGeVector3d normalIn(const TestFrame& f) { return f.map(kZ).normal(); }

// Closed convex shapes: inwards the square loses its corners' loops and
// keeps a square of side 2; outwards every convex polygon follows Steiner's
// formula, length P + 2 pi |d| and area A + P |d| + pi d^2. An offset that
// kept the inner loops, lost the corner arcs or trimmed at the wrong
// crossing changes length or area.
TEST(TrimmedOffset, ConvexPolygonsFollowSteiner) {
  struct Shape {
    const char* name;
    std::vector<ZyGePoint3d> points;  // counter-clockwise
    double perimeter, area;
  };
  const double s3 = std::sqrt(3.0);
  const Shape shapes[] = {
      {"square", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 16.0, 16.0},
      {"triangle", {{0, 0, 0}, {6, 0, 0}, {3, 3 * s3, 0}}, 18.0, 9.0 * s3},
      {"rectangle", {{0, 0, 0}, {5, 0, 0}, {5, 2, 0}, {0, 2, 0}}, 14.0, 10.0},
  };
  for (const TestFrame& f : similarityFrames()) {
    const ZyGeMatrix3d inv = inverseOf(f.m);
    for (const Shape& s : shapes) {
      std::unique_ptr<ZyGeImpCompositeCurve3d> c(chain(s.points, true, f.m));
      Results r;
      for (double d : {0.5, 1.0}) {
        trimmed(*c, -d * f.k, normalIn(f), r);
        ASSERT_EQ(r.size(), 1) << s.name << " " << f.name;
        EXPECT_TRUE(r[0].isClosed(gTol));
        EXPECT_NEAR(sampledLength(r[0]) / f.k, s.perimeter + 2 * kPi * d, 1e-6)
            << s.name << " " << f.name;
        EXPECT_NEAR(sampledArea(r[0], inv), s.area + s.perimeter * d + kPi * d * d, 1e-4)
            << s.name << " " << f.name;
      }
    }
    // The square inwards by 1: the square of side 2, counter-clockwise.
    std::unique_ptr<ZyGeImpCompositeCurve3d> sq(chain(shapes[0].points, true, f.m));
    Results r;
    trimmed(*sq, f.k, normalIn(f), r);
    ASSERT_EQ(r.size(), 1) << f.name;
    EXPECT_TRUE(r[0].isClosed(gTol));
    EXPECT_NEAR(sampledLength(r[0]) / f.k, 8.0, 1e-7) << f.name;
    EXPECT_NEAR(sampledArea(r[0], inv), 4.0, 1e-6) << f.name;
  }
}

// A full circle towards its centre: the concentric circle, and nothing at
// the radius (the exact offset is a point).
TEST(TrimmedOffset, FullCircleInwards) {
  for (const TestFrame& f : similarityFrames()) {
    const double r0 = 3.0 * f.k;
    ZyGeImpEllipArc3d circle(f.map(ZyGePoint3d(1, 2, 0)), normalIn(f), r0);
    Results r;
    trimmed(circle, 1.0 * f.k, normalIn(f), r);
    ASSERT_EQ(r.size(), 1) << f.name;
    for (const ZyGePoint3d& p : offsetshapes::samples(r[0], 64))
      EXPECT_NEAR(p.distanceTo(f.map(ZyGePoint3d(1, 2, 0))), 2.0 * f.k, 1e-9 * f.k) << f.name;
    EXPECT_NEAR(sampledLength(r[0]) / f.k, 4 * kPi, 1e-6);
    trimmed(circle, r0, normalIn(f), r);
    EXPECT_EQ(r.size(), 0) << f.name;
  }
}

// The open polyline (0,0)-(10,0)-(10,10): inside the corner the two
// offsets meet at (9, 1); outside each join closes the gap its own way.
// An open curve is trimmed to the offset side only, from its start to its
// end, whatever the loop the caps and the opposite side make.
TEST(TrimmedOffset, OpenPolylineWithEachJoin) {
  struct Row {
    double d;
    ZyGe::OffsetCrvExtType ext;
    double length;
    ZyGePoint3d start, end;
  };
  const Row rows[] = {
      {1.0, ZyGe::kOffsetJoinArc, 18.0, {0, 1, 0}, {9, 10, 0}},
      {-1.0, ZyGe::kOffsetJoinArc, 20.0 + kPi / 2, {0, -1, 0}, {11, 10, 0}},
      {-1.0, ZyGe::kOffsetJoinExtend, 22.0, {0, -1, 0}, {11, 10, 0}},
      {-1.0, ZyGe::kOffsetJoinLine, 20.0 + 4.0 * std::tan(kPi / 8), {0, -1, 0}, {11, 10, 0}},
  };
  for (const TestFrame& f : similarityFrames()) {
    std::unique_ptr<ZyGeImpCompositeCurve3d> c(
        chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false, f.m));
    for (const Row& row : rows) {
      Results r;
      trimmed(*c, row.d * f.k, normalIn(f), r, row.ext);
      ASSERT_EQ(r.size(), 1) << f.name << " " << row.d << " " << int(row.ext);
      EXPECT_NEAR(sampledLength(r[0], 40000) / f.k, row.length, 1e-6)
          << f.name << " " << row.d << " " << int(row.ext);
      ZyGeImpInterval iv;
      ZyGePoint3d s, e;
      r[0].getInterval(iv, s, e);
      EXPECT_LT(s.distanceTo(f.map(row.start)), 1e-9 * f.k) << f.name;
      EXPECT_LT(e.distanceTo(f.map(row.end)), 1e-9 * f.k) << f.name;
    }
  }
}

// Every point of a trimmed offset lies at the distance from the input and
// none nearer; the input's distance is measured on its own vertices
// (polylines), independent of the curve code. Hairpins and zigzags whose
// inner offsets cross themselves catch an offset that keeps loops; a spiral
// of segments catches one that trims at the wrong crossings.
TEST(TrimmedOffset, LoopsRemovedKeepTheDistance) {
  struct Case {
    const char* name;
    std::vector<ZyGePoint3d> points;
    bool closed;
    double d;
  };
  std::vector<ZyGePoint3d> zigzag, spiral;
  for (int i = 0; i < 12; ++i) zigzag.push_back(ZyGePoint3d(i, (i % 2) * 1.5, 0));
  {
    // A square spiral winding inwards with gaps of 2.
    double x = 0, y = 0, len = 20;
    const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
    spiral.push_back(ZyGePoint3d(x, y, 0));
    for (int k = 0; k < 9; ++k) {
      x += dx[k % 4] * len;
      y += dy[k % 4] * len;
      spiral.push_back(ZyGePoint3d(x, y, 0));
      if (k % 2 == 0 && k > 0) len -= 4;
    }
  }
  const Case cases[] = {
      {"hairpin", {{0, 0, 0}, {10, 1, 0}, {0, 2, 0}}, false, 0.5},
      {"hairpin out", {{0, 0, 0}, {10, 1, 0}, {0, 2, 0}}, false, -0.5},
      {"U", {{0, 0, 0}, {10, 0, 0}, {10, 3, 0}, {0, 3, 0}}, false, 1.0},
      {"zigzag", zigzag, false, 0.8},
      {"zigzag other side", zigzag, false, -0.8},
      {"spiral", spiral, false, 1.5},
      {"spiral out", spiral, false, -1.5},
      {"L-shape", {{0, 0, 0}, {6, 0, 0}, {6, 2, 0}, {2, 2, 0}, {2, 6, 0}, {0, 6, 0}}, true, 0.75},
      {"L-shape out",
       {{0, 0, 0}, {6, 0, 0}, {6, 2, 0}, {2, 2, 0}, {2, 6, 0}, {0, 6, 0}},
       true,
       -0.75},
  };
  for (const Case& cs : cases) {
    std::unique_ptr<ZyGeImpCompositeCurve3d> c(chain(cs.points, cs.closed));
    std::vector<ZyGePoint3d> ref(cs.points);
    if (cs.closed) ref.push_back(cs.points[0]);
    Results r;
    trimmed(*c, cs.d, kZ, r);
    ASSERT_GE(r.size(), 1) << cs.name;
    for (int i = 0; i < r.size(); ++i) {
      for (const ZyGePoint3d& p : offsetshapes::samples(r[i], 400)) {
        EXPECT_NEAR(offsetshapes::distanceToPolyline(p, ref), std::fabs(cs.d), 1e-6)
            << cs.name << " curve " << i;
      }
    }
  }
}

// Two squares joined by a corridor of width 1: inwards by 0.75 the corridor
// closes and the offset falls apart into two loops that do not meet, each
// at the distance from the outline and mirror images of each other. An
// offset that kept the corridor's crossed pieces joins them; one that stops
// tracing after the first loop gives one.
TEST(TrimmedOffset, DumbbellSplitsIntoTwoLoops) {
  const std::vector<ZyGePoint3d> outline = {{0, 0, 0},   {4, 0, 0},   {4, 1.5, 0}, {6, 1.5, 0},
                                            {6, 0, 0},   {10, 0, 0},  {10, 4, 0},  {6, 4, 0},
                                            {6, 2.5, 0}, {4, 2.5, 0}, {4, 4, 0},   {0, 4, 0}};
  std::unique_ptr<ZyGeImpCompositeCurve3d> c(chain(outline, true));
  std::vector<ZyGePoint3d> ref(outline);
  ref.push_back(outline[0]);
  Results r;
  trimmed(*c, 0.75, kZ, r);
  ASSERT_EQ(r.size(), 2);
  std::vector<ZyGePoint3d> s[2];
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(r[i].isClosed(gTol));
    s[i] = offsetshapes::samples(r[i], 800);
    for (const ZyGePoint3d& p : s[i])
      EXPECT_NEAR(offsetshapes::distanceToPolyline(p, ref), 0.75, 1e-6) << i;
  }
  EXPECT_NEAR(sampledLength(r[0]), sampledLength(r[1]), 1e-6);
  EXPECT_NEAR(sampledArea(r[0]), sampledArea(r[1]), 1e-4);
  // Apart: each loop turns round the corridor's corners at 0.75, reaching
  // x = 4 - sqrt(0.3125) (and its mirror image); samples 1/800 of a loop
  // apart resolve that to some 1e-2.
  double gap = HUGE_VAL;
  for (const ZyGePoint3d& p : s[0])
    for (const ZyGePoint3d& q : s[1]) gap = std::fmin(gap, p.distanceTo(q));
  EXPECT_NEAR(gap, 2.0 * (1.0 + std::sqrt(0.3125)), 1e-2);
}

// An arc of the circle about c of radius r from angle a0 to a1 (a1 > a0,
// counter-clockwise in the xy plane).
struct ArcPiece {
  ZyGePoint3d c;
  double r, a0, a1;
};

// The exact distance from p to a chain of such arcs: to the circle where
// p's angle lies on an arc, else to the arc's ends.
double distanceToArcs(const std::vector<ArcPiece>& arcs, const ZyGePoint3d& p) {
  double best = HUGE_VAL;
  for (const ArcPiece& a : arcs) {
    const ZyGeVector3d v = p - a.c;
    double ang = std::atan2(v.y, v.x);
    if (ang < a.a0 - 1e-12) ang += 2 * kPi;
    if (ang >= a.a0 && ang <= a.a1) best = std::fmin(best, std::fabs(v.length() - a.r));
    for (double e : {a.a0, a.a1}) {
      best = std::fmin(best, p.distanceTo(a.c + a.r * ZyGeVector3d(std::cos(e), std::sin(e), 0)));
    }
  }
  return best;
}

// A spiral of half circles (turns 1 apart, alternately about (0,0) and
// (0.5,0)): offset towards its centre by more than half the gap, the
// offset of each turn comes too close to the turn inside it and crosses
// the other offsets; what is kept lies at the distance from the spiral and
// no nearer. The distance to the input is measured exactly on each arc.
TEST(TrimmedOffset, SpiralOfArcsKeepsTheDistance) {
  std::vector<ArcPiece> arcs;
  double r = 1.5;
  for (int k = 0; k < 8; ++k) {
    if (k % 2 == 0) {
      arcs.push_back({ZyGePoint3d(0, 0, 0), r, 0.0, kPi});
    } else {
      arcs.push_back({ZyGePoint3d(0.5, 0, 0), r + 0.5, kPi, 2 * kPi});
      r += 1.0;
    }
  }
  ZyArray<void*> pieces;
  for (const ArcPiece& a : arcs) {
    pieces.append(new ZyGeImpEllipArc3d(a.c, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), a.r, a.r,
                                        a.a0, a.a1));
  }
  ZyGeImpCompositeCurve3d spiral(pieces, false);
  for (int i = 0; i < pieces.length(); ++i)
    static_cast<ZyGeImpCurve3d*>(pieces[i])->deleteIfNotUsed();
  for (double d : {0.7, -0.7, 0.3}) {
    Results res;
    trimmed(spiral, d, kZ, res);
    ASSERT_GE(res.size(), 1) << d;
    for (int i = 0; i < res.size(); ++i) {
      for (const ZyGePoint3d& p : offsetshapes::samples(res[i], 400))
        EXPECT_NEAR(distanceToArcs(arcs, p), std::fabs(d), 1e-6) << d << " curve " << i;
    }
  }
}

// A wave of half circles of radius 0.25, alternately above and below the
// x axis: offset by 0.6 to either side, every other half circle turns back
// on itself (radius below the distance), so the working curve has one
// backward run per two arcs and the set-up some (runs + 1)^2 / 2 pairs to
// intersect. Short waves must come out whole; a long one (hundreds of runs,
// a hundred thousand pairs) must end within the set-up's fixed allowance,
// with either no curves or curves at the distance from the wave and no
// nearer, never pieces traced from part of the crossings. Catches a set-up
// whose work grows with the square of the runs (some 90,000 pairs here, each
// walking the composite's links) and one that traces from the crossings
// found before it stopped.
TEST(TrimmedOffset, ManyBackwardRunsEmptyOrAtTheDistance) {
  const double r = 0.25;
  for (const int n : {4, 10, 600}) {
    std::vector<ArcPiece> arcs;
    ZyArray<void*> pieces;
    for (int k = 0; k < n; ++k) {
      const ZyGePoint3d c(2.0 * r * k + r, 0, 0);
      // Above: from pi down to 0 (clockwise about -z); below: pi to 2 pi.
      const bool above = k % 2 == 0;
      arcs.push_back({c, r, above ? 0.0 : kPi, above ? kPi : 2 * kPi});
      auto* arc = new ZyGeImpEllipArc3d(c, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), r, r,
                                        above ? 0.0 : kPi, above ? kPi : 2 * kPi);
      // The wave runs left to right: the half circles above run backwards.
      if (above) arc->reverseParam();
      pieces.append(arc);
    }
    ZyGeImpCompositeCurve3d wave(pieces, false);
    for (int i = 0; i < pieces.length(); ++i)
      static_cast<ZyGeImpCurve3d*>(pieces[i])->deleteIfNotUsed();
    for (const double d : {0.6, -0.6}) {
      SCOPED_TRACE(testing::Message() << n << " half circles, d " << d);
      Results res;
      trimmed(wave, d, kZ, res);
      if (n <= 10) {
        EXPECT_GE(res.size(), 1);
      }
      for (int i = 0; i < res.size(); ++i) {
        for (const ZyGePoint3d& p : offsetshapes::samples(res[i], 200))
          EXPECT_NEAR(distanceToArcs(arcs, p), std::fabs(d), 1e-6) << "curve " << i;
      }
    }
  }
}

// The switch protocol. Entry 1: the untrimmed loop round an open curve
// (offset, cap, reversed opposite offset, cap), the switch left at 1.
// Above 1: one curve (the loop, untouched), the switch 0 after. 0: the
// trimmed offset, the switch 0 after.
TEST(TrimmedOffset, ExactOffsetSwitchProtocol) {
  SwitchGuard guard;
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 0, 0), true, true);
  Results r;
  // The segment's own class answers trimmed offsets itself; the generic
  // body is the one under test.
  ZyGeUtil::exactOffset = 1;
  seg.ZyGeImpCurve3d::getTrimmedOffset(1.0, kZ, r.list, ZyGe::kOffsetJoinArc, gTol);
  EXPECT_EQ(ZyGeUtil::exactOffset, 1);
  ASSERT_EQ(r.size(), 1);
  ASSERT_TRUE(r[0].isKindOf(ZyGe::kCompositeCurve3d, false));
  const auto& loop = static_cast<const ZyGeImpCompositeCurve3d&>(r[0]);
  ASSERT_EQ(loop.numCurves(), 4);
  EXPECT_TRUE(loop.isClosed(gTol));
  EXPECT_TRUE(loop.curve(0)->isKindOf(ZyGe::kLinearEnt3d, false));
  EXPECT_TRUE(loop.curve(1)->isKindOf(ZyGe::kEllipArc3d, false));
  EXPECT_TRUE(loop.curve(2)->isKindOf(ZyGe::kLinearEnt3d, false));
  EXPECT_TRUE(loop.curve(3)->isKindOf(ZyGe::kEllipArc3d, false));
  EXPECT_NEAR(sampledLength(loop), 8.0 + 2 * kPi, 1e-6);
  // The opposite side runs backwards along y = -1.
  EXPECT_TRUE(loop.curve(2)->evalPoint(0.0).isEqualTo(ZyGePoint3d(4, -1, 0), gTol) ||
              loop.evalPoint(4.0 + kPi).isEqualTo(ZyGePoint3d(4, -1, 0), ZyGeTol()));

  r.clear();
  ZyGeUtil::exactOffset = 2;
  seg.ZyGeImpCurve3d::getTrimmedOffset(1.0, kZ, r.list, ZyGe::kOffsetJoinArc, gTol);
  EXPECT_EQ(ZyGeUtil::exactOffset, 0);
  ASSERT_EQ(r.size(), 1);
  ASSERT_TRUE(r[0].isKindOf(ZyGe::kCompositeCurve3d, false));
  EXPECT_EQ(static_cast<const ZyGeImpCompositeCurve3d&>(r[0]).numCurves(), 4);
  EXPECT_NEAR(sampledLength(r[0]), 8.0 + 2 * kPi, 1e-6);  // not trimmed by the tracing
  r.clear();

  ZyGeUtil::exactOffset = 0;
  seg.ZyGeImpCurve3d::getTrimmedOffset(1.0, kZ, r.list, ZyGe::kOffsetJoinArc, gTol);
  EXPECT_EQ(ZyGeUtil::exactOffset, 0);
  ASSERT_EQ(r.size(), 1);
  EXPECT_NEAR(sampledLength(r[0]), 4.0, 1e-9);
  EXPECT_TRUE(r[0].evalPoint(0.0).isEqualTo(ZyGePoint3d(0, 1, 0), gTol) ||
              r[0].isOn(ZyGePoint3d(0, 1, 0), gTol));
}

// One-side mode: the loop is the offset and the curve itself, joined by
// half-circles of half the distance beside the ends, and it closes.
TEST(TrimmedOffset, OneSideLoopCloses) {
  SwitchGuard guard;
  zygeiSetEnableTrimmedOffsetOneSide(true);
  EXPECT_TRUE(zygeiGetEnableTrimmedOffsetOneSide());
  std::unique_ptr<ZyGeImpCompositeCurve3d> c(chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false));
  Results r;
  ZyGeUtil::exactOffset = 1;
  trimmed(*c, 2.0, kZ, r);
  ASSERT_EQ(r.size(), 1);
  EXPECT_TRUE(r[0].isClosed(gTol));
  // The untrimmed offset (two sides of 10 and the quarter circle of radius
  // 2 over the inner corner), the curve (10 + 10) and two half-circles of
  // radius 1.
  EXPECT_NEAR(sampledLength(r[0], 40000), 40.0 + 3 * kPi, 1e-5);
  // The caps stand beside the ends: the loop passes through the curve's
  // start and end.
  EXPECT_TRUE(r[0].isOn(ZyGePoint3d(0, 0, 0), gTol));
  EXPECT_TRUE(r[0].isOn(ZyGePoint3d(10, 10, 0), gTol));
  ZyGeUtil::exactOffset = 0;
  trimmed(*c, 2.0, kZ, r);
  ASSERT_EQ(r.size(), 1);
  EXPECT_NEAR(sampledLength(r[0], 40000), 16.0, 1e-6);
  zygeiSetEnableTrimmedOffsetOneSide(false);
  EXPECT_FALSE(zygeiGetEnableTrimmedOffsetOneSide());
}

// Degenerate requests: a distance within pointTol gives a copy; NaN and
// infinite distances give nothing; a composite without pieces nothing.
TEST(TrimmedOffset, DegenerateRequests) {
  std::unique_ptr<ZyGeImpCompositeCurve3d> c(chain({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}, false));
  Results r;
  trimmed(*c, 0.5 * gTol.pointTol, kZ, r);
  ASSERT_EQ(r.size(), 1);
  EXPECT_NE(&r[0], c.get());
  EXPECT_TRUE(r[0].isEqualTo(*c, gTol));
  for (double d : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    trimmed(*c, d, kZ, r);
    EXPECT_EQ(r.size(), 0) << d;
  }
  ZyArray<void*> none;
  ZyGeImpCompositeCurve3d empty(none, false);
  trimmed(empty, 1.0, kZ, r);
  EXPECT_EQ(r.size(), 0);
  // A zero-length piece inside the chain changes nothing.
  std::unique_ptr<ZyGeImpCompositeCurve3d> z(
      chain({{0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 3, 0}}, false));
  trimmed(*z, 1.0, kZ, r);
  ASSERT_EQ(r.size(), 1);
  EXPECT_NEAR(sampledLength(r[0]), 4.0, 1e-6);
}

// A zero distance under a tolerance that is no positive number: the answer
// is a copy the caller owns, as under a proper tolerance. Would catch: the
// exact offset's zero-distance wrappers giving way to the caller's own
// pieces, so that the caller received (and deleted) curves of its composite
// while the composite still used them, with their intervals changed.
TEST(TrimmedOffset, ZeroDistanceNeverHandsOutTheCallersCurves) {
  ZyGeImpNurbCurve3d first = makeNurbCubic({{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}});
  ZyGeImpNurbCurve3d second = makeNurbCubic({{3, 0, 0}, {4, 1, 0}, {5, 1, 0}, {6, 0, 0}});
  ZyArray<void*> pieces;
  pieces.append(&first);
  pieces.append(&second);
  ZyGeImpCompositeCurve3d composite(pieces, false);
  const ZyGeImpCurve3d* curves[] = {&composite, &first};
  for (const ZyGeImpCurve3d* c : curves) {
    ZyGeImpInterval before;
    c->getInterval(before, false, false);
    for (double pointTol : {-1.0, std::nan("")}) {
      ZyGeTol tol;
      tol.pointTol = pointTol;
      Results r;
      c->getTrimmedOffset(0.0, kZ, r.list, ZyGe::kOffsetJoinArc, tol);
      ASSERT_EQ(r.size(), 1) << pointTol;
      EXPECT_NE(&r[0], c);
      EXPECT_NE(&r[0], &first);
      EXPECT_NE(&r[0], &second);
      EXPECT_TRUE(r[0].isEqualTo(*c, gTol));
    }
    ZyGeImpInterval after;
    c->getInterval(after, false, false);
    EXPECT_EQ(after.lowerBound(), before.lowerBound());
    EXPECT_EQ(after.upperBound(), before.upperBound());
  }
}

// A user break at every poll in turn: an empty list (or, past the last
// poll, the full answer) and every temporary released (ASan sees leaks).
int gPolls = 0;
int gBreakAt = 0;
bool breakFromPoll() { return ++gPolls >= gBreakAt; }

TEST(TrimmedOffset, UserBreakAtEachPoll) {
  SwitchGuard guard;
  std::unique_ptr<ZyGeImpCompositeCurve3d> c(
      chain({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}}, false));
  Results full;
  trimmed(*c, 0.4, kZ, full);
  ASSERT_GE(full.size(), 1);
  ZyGeUtil::gBreakFunc = breakFromPoll;
  for (gBreakAt = 1; gBreakAt < 2000; ++gBreakAt) {
    gPolls = 0;
    Results r;
    trimmed(*c, 0.4, kZ, r);
    if (gPolls < gBreakAt) {
      EXPECT_EQ(r.size(), full.size());  // ran to the end without a break
      break;
    }
    EXPECT_EQ(r.size(), 0) << gBreakAt;
  }
  EXPECT_LT(gBreakAt, 2000);
}

// A periodic NURBS curve is offset through a clamped copy that a result
// referring to it keeps alive (evaluating it after the call reads live
// memory; ASan checks).
TEST(TrimmedOffset, PeriodicNurbsThroughAClampedCopy) {
  // A periodic uniform cubic on the hexagon of radius 3: smooth and convex.
  ZyArray<ZyGePoint3d> cps;
  for (int i = 0; i < 6; ++i) {
    const double a = 2 * kPi * i / 6;
    cps.append(ZyGePoint3d(3 * std::cos(a), 3 * std::sin(a), 0));
  }
  ZyGeImpNurbCurve3d nurb;
  ASSERT_TRUE(nurb.setDefinitionData(3, zyge_test::kv({0, 1, 2, 3, 4, 5, 6}), cps, nullptr));
  ASSERT_TRUE(nurb.isPeriodic());
  for (double d : {0.25, -0.25}) {
    Results r;
    trimmed(nurb, d, kZ, r);
    ASSERT_EQ(r.size(), 1) << d;
    EXPECT_TRUE(r[0].isClosed(gTol));
    // What the result refers to, through a composite's first piece and
    // zero-distance views: an offset of a clamped NURBS copy, not of the
    // periodic curve.
    const ZyGeImpCurve3d* c = &r[0];
    if (c->isKindOf(ZyGe::kCompositeCurve3d, false))
      c = static_cast<const ZyGeImpCompositeCurve3d*>(c)->curve(0);
    ASSERT_NE(c, nullptr);
    const ZyGeImpCurve3d* base = c->offsetBaseCurve();
    if (c->isKindOf(ZyGe::kOffsetCurve3d, false))
      base = static_cast<const ZyGeImpOffsetCurve3d*>(c)->curve();
    ASSERT_NE(base, nullptr);
    EXPECT_NE(base, &nurb);
    ASSERT_TRUE(base->isKindOf(ZyGe::kNurbCurve3d, false));
    EXPECT_FALSE(static_cast<const ZyGeImpNurbCurve3d*>(base)->isPeriodic());
    // Alive after the call and at the distance all round.
    for (const ZyGePoint3d& p : offsetshapes::samples(r[0], 200))
      EXPECT_NEAR(nurb.distanceTo(p, gTol), 0.25, 1e-6) << d;
  }
}

// A result that is one zero-distance view round an arc comes back as the
// arc itself over the view's interval: the open quarter circle offset
// outwards is a circular arc of the larger radius over the same angles.
TEST(TrimmedOffset, ViewRoundAnArcComesBackAsTheArc) {
  ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                        2.0, 0.0, kPi / 2);
  Results r;
  trimmed(arc, -1.0, kZ, r);
  ASSERT_EQ(r.size(), 1);
  ASSERT_TRUE(r[0].isKindOf(ZyGe::kEllipArc3d, false));
  const auto& out = static_cast<const ZyGeImpEllipArc3d&>(r[0]);
  EXPECT_TRUE(out.isCircular(gTol));
  ZyGeImpInterval iv;
  ZyGePoint3d s, e;
  out.getInterval(iv, s, e);
  EXPECT_TRUE(s.isEqualTo(ZyGePoint3d(3, 0, 0), ZyGeTol()));
  EXPECT_TRUE(e.isEqualTo(ZyGePoint3d(0, 3, 0), ZyGeTol()));
  EXPECT_NEAR(sampledLength(out), 1.5 * kPi, 1e-6);
  // Inwards by less than the radius: the arc of radius 1.
  trimmed(arc, 1.0, kZ, r);
  ASSERT_EQ(r.size(), 1);
  EXPECT_NEAR(sampledLength(r[0]), 0.5 * kPi, 1e-6);
}

TEST(TrimmedOffset, IsLinearOrCircular) {
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0), true, true);
  ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 0, 0), kZ, 2.0);
  ZyGeImpEllipArc3d ellipse(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                            1.0);
  ZyGeImpOffsetCurve3d aroundCircle(circle, kZ, 0.5, true);
  ZyGeImpOffsetCurve3d aroundEllipse(ellipse, kZ, 0.5, true);
  ZyGeImpNurbCurve3d nurb = makeNurbCubic({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  EXPECT_TRUE(isLinearOrCircular(&seg, gTol));
  EXPECT_TRUE(isLinearOrCircular(&circle, gTol));
  EXPECT_FALSE(isLinearOrCircular(&ellipse, gTol));
  EXPECT_TRUE(isLinearOrCircular(&aroundCircle, gTol));
  EXPECT_FALSE(isLinearOrCircular(&aroundEllipse, gTol));
  EXPECT_FALSE(isLinearOrCircular(&nurb, gTol));
  EXPECT_FALSE(isLinearOrCircular(nullptr, gTol));
}

// The public path: handles of the right kinds that own their pieces;
// deleting them releases everything (ASan).
TEST(TrimmedOffset, HandlesOwnTheirResults) {
  ZyGeCircArc3d arc(ZyGePoint3d(0, 0, 0), kZ, 2.0);
  ZyArray<void*> list;
  arc.getTrimmedOffset(0.5, kZ, list, ZyGe::kOffsetJoinArc);
  ASSERT_EQ(list.length(), 1);
  std::unique_ptr<ZyGeCurve3d> c3(static_cast<ZyGeCurve3d*>(list[0]));
  EXPECT_EQ(c3->type(), ZyGe::kCircArc3d);
  EXPECT_NEAR(c3->evalPoint(0.0).distanceTo(ZyGePoint3d(0, 0, 0)), 1.5, 1e-9);

  ZyGeCircArc2d arc2(ZyGePoint2d(0, 0), 2.0);
  ZyArray<void*> list2;
  arc2.getTrimmedOffset(-0.5, list2, ZyGe::kOffsetJoinArc);
  ASSERT_EQ(list2.length(), 1);
  std::unique_ptr<ZyGeCurve2d> c2(static_cast<ZyGeCurve2d*>(list2[0]));
  EXPECT_EQ(c2->type(), ZyGe::kCircArc2d);
  EXPECT_NEAR(c2->evalPoint(0.0).distanceTo(ZyGePoint2d(0, 0)), 2.5, 1e-9);
}

}  // namespace

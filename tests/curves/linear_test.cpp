// Lines, rays and segments: construction, kind and tag rules, intervals,
// reversal, evaluation, splitting, degeneracy and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "support/event_recorder.h"
#include "support/geom_compare.h"
#include "zyge_array.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_object.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

// Bounds the cross products in the split test. The other point and vector checks use the helpers'
// default tolerance or pass their own.
constexpr double kEps = 1e-12;

using zyge_test::expectPoint;
using zyge_test::expectVector;

// The stored direction, read through the derivative array of evalPoint.
ZyGeVector3d dirOf(const ZyGeImpLinearEnt3d& line) {
  // The derivative of p + t·d is d at any t, so 0.0 works even for intervals that exclude it.
  // Unlike direction(), this gives the vector with its stored length, which tests on speed and
  // normalisation need.
  ZyArray<ZyGeVector3d> d;
  line.evalPoint(0.0, 1, d);
  return d[0];
}

ZyGeImpInterval intervalOf(const ZyGeImpLinearEnt3d& line) {
  ZyGeImpInterval iv;
  // With both flags false no bound is dropped, so the caller sees the interval as the line holds
  // it.
  line.getInterval(iv, false, false);
  return iv;
}

// Names the sides that carry a bound: kBelow is a ray starting at a lower bound and kAbove one
// ending at an upper bound.
enum Sides { kNone, kBelow, kAbove, kBoth };

Sides sidesOf(const ZyGeImpInterval& iv) {
  // The two-sided test has to come first. An interval bounded on both sides also answers true to
  // isBoundedBelow and isBoundedAbove, so a segment would otherwise be reported as kBelow.
  if (iv.isBounded()) return kBoth;
  if (iv.isBoundedBelow()) return kBelow;
  if (iv.isBoundedAbove()) return kAbove;
  return kNone;
}

// Expects the interval's bounded sides and the values on them.
void expectInterval(const ZyGeImpInterval& iv, Sides sides, double lo, double hi) {
  // A mismatch returns from this helper before a bound that may not exist is read, but the calling
  // test goes on. A value given for an unbounded side is not looked at, so tables can hold any
  // filler there.
  ASSERT_EQ(sidesOf(iv), sides);
  if (sides == kBelow || sides == kBoth) {
    EXPECT_DOUBLE_EQ(iv.lowerBound(), lo);
  }
  if (sides == kAbove || sides == kBoth) {
    EXPECT_DOUBLE_EQ(iv.upperBound(), hi);
  }
}

using Observer = zyge_test::EventRecorder;

// A general affine map: rotation, non-uniform scale and translation.
ZyGeMatrix3d generalMatrix() {
  ZyGeMatrix3d s;
  s.entry[0][0] = 2.0;
  s.entry[1][1] = 0.5;
  s.entry[2][2] = 3.0;
  s.entry[0][1] = 0.25;  // a shear, so that directions really turn
  // Matrices act on points from the left, as in m * p, so s is applied first, then the rotation,
  // then the translation. The scale and shear come before the rotation, so a moved direction
  // changes in length as well as in heading.
  return ZyGeMatrix3d::translation(ZyGeVector3d(4, -1, 2)) *
         ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(1, 2, 2), ZyGePoint3d(1, 0, 1)) * s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

struct CtorCase {
  const char* name;
  bool below, above;
  Sides sides;
  double lo, hi;
  // Written as plain numbers: 19 is the 3D line, 23 the 3D segment and 27 the 3D ray in either
  // direction. Renumbering those ids makes the construction tests fail even though the enum still
  // compiles.
  int tag;
};

TEST(LinearConstruct, FlagConstructorBoundsAtZero) {
  const CtorCase cases[] = {
      {"line", false, false, kNone, 0, 0, 19},
      {"segment", true, true, kBoth, 0, 1, 23},
      {"ray up", true, false, kBelow, 0, 0, 27},
      {"ray down", false, true, kAbove, 0, 0, 27},
  };
  for (const CtorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ZyGeImpLinearEnt3d line(c.below, c.above);
    expectPoint(line.pointOnLine(), ZyGePoint3d(0, 0, 0));
    expectVector(dirOf(line), ZyGeVector3d(1, 0, 0));
    expectInterval(intervalOf(line), c.sides, c.lo, c.hi);
    EXPECT_EQ(line.entityTag, c.tag);
    // type(false) names the class whatever the tag says, so line, segment and ray give the same
    // answer here. type(true) follows the tag.
    EXPECT_EQ(line.type(false), ZyGe::kLinearEnt3d);
    EXPECT_DOUBLE_EQ(intervalOf(line).tolerance(), 1e-12);
  }
  const ZyGeImpLinearEnt3d byDefault;
  expectInterval(intervalOf(byDefault), kNone, 0, 0);
  EXPECT_EQ(byDefault.entityTag, ZyGe::kLine3d);
  expectVector(dirOf(byDefault), ZyGeVector3d(1, 0, 0));
}

TEST(LinearConstruct, PointFormsBoundAtZeroBelowAndOneAbove) {
  // Unlike the flag constructor, a one-sided form bounded above ends at 1.
  const CtorCase cases[] = {
      {"line", false, false, kNone, 0, 0, 19},
      {"segment", true, true, kBoth, 0, 1, 23},
      {"ray up", true, false, kBelow, 0, 0, 27},
      {"ray down", false, true, kAbove, 0, 1, 27},
  };
  const ZyGePoint3d base(1, 2, 3);
  const ZyGeVector3d dir(3, 4, 0);  // not unit: kept as given
  for (const CtorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ZyGeImpLinearEnt3d byVector(base, dir, c.below, c.above);
    // The second point is base + dir, so the direction derived from the two points is again (3, 4,
    // 0) and both forms can share one set of expectations.
    const ZyGeImpLinearEnt3d byPoints(base, base + dir, c.below, c.above);
    for (const ZyGeImpLinearEnt3d* line : {&byVector, &byPoints}) {
      expectPoint(line->pointOnLine(), base);
      expectVector(dirOf(*line), dir);
      expectInterval(intervalOf(*line), c.sides, c.lo, c.hi);
      EXPECT_EQ(line->entityTag, c.tag);
      EXPECT_EQ(line->type(true), c.tag);
    }
  }
}

TEST(LinearConstruct, SegmentThroughTwoPoints) {
  const ZyGeImpLinearEnt3d seg(ZyGePoint3d(1, 2, 3), ZyGePoint3d(4, 6, 3), true, true);
  // (4, 6, 3) - (1, 2, 3) = (3, 4, 0) is stored unnormalised, so t = 1 lands on the second point.
  // Its length is 5, which gives the unit vector (0.6, 0.8, 0) expected from direction().
  expectVector(dirOf(seg), ZyGeVector3d(3, 4, 0));
  expectInterval(intervalOf(seg), kBoth, 0, 1);
  EXPECT_EQ(seg.entityTag, ZyGe::kLineSeg3d);
  expectPoint(seg.evalPoint(0.5), ZyGePoint3d(2.5, 4, 3));
  expectVector(seg.direction(), ZyGeVector3d(0.6, 0.8, 0));
  expectPoint(seg.startPoint(), ZyGePoint3d(1, 2, 3));
  expectPoint(seg.endPoint(), ZyGePoint3d(4, 6, 3));
  expectPoint(seg.midPoint(), ZyGePoint3d(2.5, 4, 3));
  // A quarter of the way along: 1 + 0.25·3 = 1.75 and 2 + 0.25·4 = 3.
  expectPoint(seg.baryComb(0.25), ZyGePoint3d(1.75, 3, 3));
}

TEST(LinearConstruct, CopyAndAssignment) {
  ZyGeImpLinearEnt3d src(ZyGePoint3d(1, 0, 0), ZyGeVector3d(0, 2, 0), true, false);
  // A negative tag marks a line carried as a 2D kind. Sign, one-sided interval and tolerance are
  // all set away from their defaults, so a copy that rebuilt any of them instead of taking it over
  // would show.
  src.entityTag = -ZyGe::kRay2d;
  src.setInterval(ZyGeImpInterval(true, -3.0, 1e-9), false);
  // Linking a cursor gives src an owner, without which the check that a copy has no owners would
  // prove nothing.
  ZyGeImpPointOnCurve3d cursor(src, true);

  const ZyGeImpLinearEnt3d copy(src);
  EXPECT_EQ(copy.entityTag, -ZyGe::kRay2d);
  EXPECT_TRUE(copy.isEqualTo(src, ZyGeContext::gTol));
  EXPECT_DOUBLE_EQ(intervalOf(copy).tolerance(), 1e-9);
  EXPECT_EQ(copy.numOwners(kLinkPointOnCurve), 0) << "a copy carries no links";

  std::unique_ptr<ZyGeImpLinearEnt3d> dup(src.copy());
  EXPECT_TRUE(dup->isEqualTo(src, ZyGeContext::gTol));
  EXPECT_EQ(dup->entityTag, -ZyGe::kRay2d);

  // The target differs from src in kind, base, direction and interval, so equality after the
  // assignment means that all of them were replaced, while the observer linked beforehand has to
  // survive and hear of one change.
  ZyGeImpLinearEnt3d target(ZyGePoint3d(5, 5, 5), ZyGePoint3d(6, 6, 6), true, true);
  Observer observer;
  ASSERT_TRUE(observer.createLink(target, kLinkPointOnCurve));
  target = src;
  EXPECT_EQ(observer.modified, 1);
  EXPECT_TRUE(target.isEqualTo(src, ZyGeContext::gTol));
  EXPECT_TRUE(observer.linked(target, kLinkPointOnCurve)) << "assignment keeps the target's links";
  // self is target under another name, so the next line assigns the line to itself and must leave
  // its definition intact.
  const ZyGeImpLinearEnt3d& self = target;
  target = self;
  EXPECT_TRUE(target.isEqualTo(src, ZyGeContext::gTol));
}

TEST(LinearConstruct, StaticAxes) {
  const struct {
    const ZyGeImpLinearEnt3d* axis;
    ZyGeVector3d dir;
  } axes[] = {{&ZyGeImpLinearEnt3d::kXAxis, ZyGeVector3d(1, 0, 0)},
              {&ZyGeImpLinearEnt3d::kYAxis, ZyGeVector3d(0, 1, 0)},
              {&ZyGeImpLinearEnt3d::kZAxis, ZyGeVector3d(0, 0, 1)}};
  for (const auto& a : axes) {
    expectPoint(a.axis->pointOnLine(), ZyGePoint3d(0, 0, 0));
    expectVector(dirOf(*a.axis), a.dir);
    expectInterval(intervalOf(*a.axis), kNone, 0, 0);
    EXPECT_EQ(a.axis->entityTag, ZyGe::kLine3d);
    // A negative parameter is fine on an axis because neither side is bounded.
    expectPoint(a.axis->evalPoint(-2.5), ZyGePoint3d(0, 0, 0) + a.dir * -2.5);
  }
  // The default line has the same base, direction, interval and tag as the X axis, all of which
  // isEqualTo compares.
  EXPECT_TRUE(ZyGeImpLinearEnt3d::kXAxis.isEqualTo(ZyGeImpLinearEnt3d(), ZyGeContext::gTol));
}

// ---------------------------------------------------------------------------
// set and the kind rule

TEST(LinearSet, TagChangesOnlyWithTheKind) {
  // If the flags ask for the kind the tag already names, the tag stays, sign included; otherwise
  // it becomes the 3D id of the new kind. Thus -26 stays for a ray in either direction, while -18
  // made a segment becomes 23 and not -22.
  const struct {
    int before;
    bool below, above;
    int after;
  } cases[] = {
      {-22, true, true, -22},  // 2D segment stays a 2D segment
      {-18, true, true, 23},   // 2D line made a segment: the 3D segment id
      {-18, false, false, -18}, {-26, false, true, -26}, {-26, true, false, -26},
      {27, false, false, 19},   {19, true, false, 27},   {23, false, true, 27},
      {23, true, true, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    ZyGeImpLinearEnt3d line;
    // Only the tag is overwritten; the interval is still that of an unbounded line. The -22 and
    // -26 rows therefore show that set reads the old kind from the tag: judged by the interval,
    // they would count as a change of kind and turn into 23 and 27.
    line.entityTag = static_cast<std::int16_t>(c.before);
    line.set(ZyGePoint3d(1, 1, 1), ZyGeVector3d(0, 0, 2), c.below, c.above);
    EXPECT_EQ(line.entityTag, c.after);
  }
}

TEST(LinearSet, ResetsTheIntervalAndNotifies) {
  ZyGeImpLinearEnt3d line(true, true);
  // Bounds and tolerance both differ from what the constructor gives, so the checks below can tell
  // what set replaces (the bounds) from what it keeps (the tolerance).
  line.setInterval(ZyGeImpInterval(3.0, 5.0, 1e-6), false);
  Observer observer;
  ASSERT_TRUE(observer.createLink(line, kLinkPointOnCurve));

  line.set(ZyGePoint3d(0, 1, 0), ZyGePoint3d(2, 1, 0), false, true);
  EXPECT_EQ(observer.modified, 1);
  expectInterval(intervalOf(line), kAbove, 0, 1);
  EXPECT_DOUBLE_EQ(intervalOf(line).tolerance(), 1e-6) << "set keeps the tolerance";
  expectVector(dirOf(line), ZyGeVector3d(2, 0, 0));

  line.set(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 1, 1), false, false);
  EXPECT_EQ(observer.modified, 2);
  expectInterval(intervalOf(line), kNone, 0, 0);

  // The target starts as a segment, so getLine has to replace its tag and remove its bounds as
  // well as copy base and direction.
  ZyGeImpLinearEnt3d target(true, true);
  line.getLine(target);
  EXPECT_EQ(target.entityTag, ZyGe::kLine3d);
  expectInterval(intervalOf(target), kNone, 0, 0);
  expectVector(dirOf(target), ZyGeVector3d(1, 1, 1));
}

TEST(LinearSet, TweakMakesASegment) {
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 0, 0), true, true);
  seg.setInterval(ZyGeImpInterval(0.25, 0.75, 1e-12), false);  // runs (1,0,0)..(3,0,0)
  // tweak moves one end and holds the other at its current point, not at the point the line was
  // built from. The end at t = 0.75 is (3, 0, 0), so the result runs from (0, 1, 0) to (3, 0, 0)
  // and is parametrised afresh over [0, 1].
  EXPECT_TRUE(seg.tweak(true, ZyGePoint3d(0, 1, 0)));
  expectPoint(seg.startPoint(), ZyGePoint3d(0, 1, 0));
  expectPoint(seg.endPoint(), ZyGePoint3d(3, 0, 0));
  expectInterval(intervalOf(seg), kBoth, 0, 1);
  EXPECT_TRUE(seg.tweak(false, ZyGePoint3d(5, 5, 5)));
  expectPoint(seg.startPoint(), ZyGePoint3d(0, 1, 0));
  expectPoint(seg.endPoint(), ZyGePoint3d(5, 5, 5));
  EXPECT_EQ(seg.entityTag, ZyGe::kLineSeg3d);

  ZyGeImpLinearEnt3d ray(ZyGePoint3d(1, 0, 0), ZyGeVector3d(1, 0, 0), true, false);
  // The ray has no upper end to hold or replace; giving it one turns it into a segment from its
  // start at (1, 0, 0).
  EXPECT_TRUE(ray.tweak(false, ZyGePoint3d(4, 0, 0)));
  EXPECT_EQ(ray.entityTag, ZyGe::kLineSeg3d);
  expectPoint(ray.startPoint(), ZyGePoint3d(1, 0, 0));
  expectPoint(ray.endPoint(), ZyGePoint3d(4, 0, 0));
}

// ---------------------------------------------------------------------------
// Intervals

TEST(LinearInterval, GetIntervalDropsTheSidesAsked) {
  // For each stored interval: the result of (false, false), (false, true),
  // (true, false) and (true, true).
  const struct {
    // In the one-sided constructor the first argument tells which side is bounded: true puts the
    // value below, false above. The four columns follow the rows of flags, where the first flag
    // drops the lower bound and the second the upper. Dropping a side that is already open changes
    // nothing.
    ZyGeImpInterval stored;
    Sides expect[4];
  } cases[] = {
      {ZyGeImpInterval(2.0, 5.0, 1e-9), {kBoth, kBelow, kAbove, kNone}},
      {ZyGeImpInterval(true, 2.0, 1e-9), {kBelow, kBelow, kNone, kNone}},
      {ZyGeImpInterval(false, 5.0, 1e-9), {kAbove, kNone, kAbove, kNone}},
      {ZyGeImpInterval(1e-9), {kNone, kNone, kNone, kNone}},
  };
  const bool flags[4][2] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    ZyGeImpLinearEnt3d line;
    line.setInterval(c.stored, false);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      // Filled with bounds and a tolerance that no case stores, so anything left over from before
      // the call would be noticed.
      ZyGeImpInterval out(3.0, 4.0, 0.5);
      line.getInterval(out, flags[i][0], flags[i][1]);
      expectInterval(out, c.expect[i], 2.0, 5.0);
    }
  }
}

TEST(LinearInterval, GetIntervalWithEndPoints) {
  // A marker that cannot be mistaken for a result, since each point of the line below has x = 1.
  // An unbounded side has no end point, and its argument must come back unchanged.
  const ZyGePoint3d untouched(-7, -7, -7);
  const ZyGeImpLinearEnt3d line(ZyGePoint3d(1, 0, 0), ZyGeVector3d(0, 2, 0), false, false);
  const struct {
    ZyGeImpInterval iv;
    bool hasStart, hasEnd;
  } cases[] = {{ZyGeImpInterval(-1.0, 3.0, 1e-12), true, true},
               {ZyGeImpInterval(true, -1.0, 1e-12), true, false},
               {ZyGeImpInterval(false, 3.0, 1e-12), false, true},
               {ZyGeImpInterval(1e-12), false, false}};
  for (const auto& c : cases) {
    ZyGeImpLinearEnt3d l(line);
    l.setInterval(c.iv, false);
    ZyGeImpInterval out;
    ZyGePoint3d start = untouched;
    ZyGePoint3d end = untouched;
    l.getInterval(out, start, end);
    EXPECT_EQ(sidesOf(out), sidesOf(c.iv));
    // The end points are evaluated at the bounds: t = -1 gives y = 2·(-1) = -2, and t = 3 gives y
    // = 6.
    expectPoint(start, c.hasStart ? ZyGePoint3d(1, -2, 0) : untouched);
    expectPoint(end, c.hasEnd ? ZyGePoint3d(1, 6, 0) : untouched);
  }
}

TEST(LinearInterval, SetIntervalCopiesAndNotifiesWhenAsked) {
  ZyGeImpLinearEnt3d line(true, true);
  Observer observer;
  ASSERT_TRUE(observer.createLink(line, kLinkPointOnCurve));
  // The source's owner record is not copied: the line's interval has none.
  ZyGeInterval handle(-2.0, 7.0, 1e-6);
  EXPECT_TRUE(line.setInterval(handle.impInterval(), false));
  // The second argument of setInterval decides whether linked observers hear of the change; with
  // false the interval is replaced silently.
  EXPECT_EQ(observer.setInterval, 0);
  const ZyGeImpInterval iv = intervalOf(line);
  expectInterval(iv, kBoth, -2, 7);
  EXPECT_DOUBLE_EQ(iv.tolerance(), 1e-6);
  EXPECT_TRUE(line.setInterval(ZyGeImpInterval(false, 4.0, 1e-12), true));
  EXPECT_EQ(observer.setInterval, 1);
  EXPECT_EQ(observer.modified, 0) << "an interval change is its own event";
  expectInterval(intervalOf(line), kAbove, 0, 4);

  // getInterval into an interval that a handle owns leaves its owner record.
  ZyGeInterval out;
  line.getInterval(out.impInterval(), false, false);
  // Only bounds and tolerance are written into the target. Were the owner record overwritten too,
  // the handle's interval would no longer point back at its handle.
  EXPECT_EQ(out.impInterval().owner(), &out);
  EXPECT_TRUE(out.isBoundedAbove());
  EXPECT_FALSE(out.isBoundedBelow());
}

TEST(LinearInterval, NaturalIntervalOfEachKind) {
  // The form without arguments keeps which sides are bounded and resets their values: two bounds
  // become [0, 1], a single one becomes 0 on either side. A ray ending at -4 thus ends at 0, not
  // at 1 as the point constructor has it. The points covered change with it, and observers are
  // told without being asked.
  const struct {
    ZyGeImpInterval set;
    Sides sides;
    double lo, hi;
  } cases[] = {{ZyGeImpInterval(3.0, 5.0, 1e-12), kBoth, 0, 1},
               {ZyGeImpInterval(true, 4.0, 1e-12), kBelow, 0, 0},
               {ZyGeImpInterval(false, -4.0, 1e-12), kAbove, 0, 0},
               {ZyGeImpInterval(1e-12), kNone, 0, 0}};
  for (const auto& c : cases) {
    ZyGeImpLinearEnt3d line(true, true);
    line.setInterval(c.set, false);
    Observer observer;
    ASSERT_TRUE(observer.createLink(line, kLinkPointOnCurve));
    EXPECT_TRUE(line.setInterval());
    expectInterval(intervalOf(line), c.sides, c.lo, c.hi);
    EXPECT_EQ(observer.setInterval, 1);
  }
}

TEST(LinearInterval, ReverseParamRunsTheSamePointsBackwards) {
  // Segment (0,0,0)-(1,0,0): base (1,0,0), direction (-1,0,0), [0, 1].
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0), true, true);
  Observer observer;
  ASSERT_TRUE(observer.createLink(seg, kLinkPointOnCurve));
  seg.reverseParam();
  EXPECT_EQ(observer.modified, 1);
  expectPoint(seg.pointOnLine(), ZyGePoint3d(1, 0, 0));
  expectVector(dirOf(seg), ZyGeVector3d(-1, 0, 0));
  expectInterval(intervalOf(seg), kBoth, 0, 1);

  // A general interval: the new point at t is the old one at lo + hi - t.
  const ZyGeImpLinearEnt3d before(ZyGePoint3d(2, -1, 3), ZyGeVector3d(0.5, 1, -2), false, false);
  // With two bounds the parameter range stays and the base moves to the old point at lo + hi, so
  // [-1, 3] maps t to 2 - t. With fewer bounds there is no such sum: the base stays, t maps to -t
  // and the bound changes side and sign, so a ray from 2 upward becomes one bounded above at -2.
  const struct {
    ZyGeImpInterval iv;
    Sides sides;
    double lo, hi;      // the reversed interval
    double mapA, mapB;  // new point at t = old point at mapA + mapB * t
  } cases[] = {
      {ZyGeImpInterval(-1.0, 3.0, 1e-12), kBoth, -1, 3, 2.0, -1.0},
      {ZyGeImpInterval(true, 2.0, 1e-12), kAbove, 0, -2, 0.0, -1.0},
      {ZyGeImpInterval(false, 5.0, 1e-12), kBelow, -5, 0, 0.0, -1.0},
      {ZyGeImpInterval(1e-12), kNone, 0, 0, 0.0, -1.0},
  };
  for (const auto& c : cases) {
    ZyGeImpLinearEnt3d old(before);
    old.setInterval(c.iv, false);
    ZyGeImpLinearEnt3d rev(old);
    rev.reverseParam();
    expectInterval(intervalOf(rev), c.sides, c.lo, c.hi);
    expectVector(dirOf(rev), -dirOf(old));
    // Some samples lie outside the intervals on purpose: evaluation does not clamp to the bounds,
    // so the mapping has to hold along the whole carrier line. For [-1, 3] the new point at 6 is
    // the old one at 2 - 6 = -4.
    for (double t : {-4.0, -1.0, 0.0, 0.5, 2.0, 6.0}) {
      expectPoint(rev.evalPoint(t), old.evalPoint(c.mapA + c.mapB * t));
    }
    // Twice is the identity.
    rev.reverseParam();
    // isEqualTo compares definition and ends, so both reversals together must restore base,
    // direction and interval, not just the set of points.
    EXPECT_TRUE(rev.isEqualTo(old, ZyGeContext::gTol));
  }
}

// ---------------------------------------------------------------------------
// Evaluation

TEST(LinearEval, ClosedFormWithDerivatives) {
  // p + t·d, also translated and scaled, where rounding grows with the size.
  for (double scale : {1.0, 1e-3, 1e4}) {
    const ZyGePoint3d p(1e3 * scale - 7, -3 * scale, 2 * scale);
    const ZyGeVector3d d(0.3 * scale, -1.7 * scale, 2.2 * scale);
    const ZyGeImpLinearEnt3d line(p, d, true, true);
    // Follows the largest coordinate, about 1e3·scale: roughly 1e-9 at scale 1 and 1e-5 at scale
    // 1e4. The added 10 keeps a floor for the smallest scale, where the constant offset of -7 in
    // p.x dominates.
    const double eps = 1e-12 * (1e3 * scale + 10);
    for (double t : {-2.0, 0.0, 0.125, 1.0, 3.5}) {
      const ZyGePoint3d expect(p.x + t * d.x, p.y + t * d.y, p.z + t * d.z);
      expectPoint(line.evalPoint(t), expect, eps);
      for (int n = 0; n <= 3; ++n) {
        ZyArray<ZyGeVector3d> derivs;
        expectPoint(line.evalPoint(t, n, derivs), expect, eps);
        // Asking for n orders yields exactly n vectors, first derivative at index 0, so n = 0 must
        // leave the array empty.
        ASSERT_EQ(derivs.length(), n);
        if (n > 0) {
          // Zero tolerance is right here: the first derivative is the stored direction itself,
          // with no arithmetic to round it.
          expectVector(derivs[0], d, 0.0);
        }
        for (int k = 1; k < n; ++k) expectVector(derivs[k], ZyGeVector3d(0, 0, 0), 0.0);
      }
      // Through a cursor: every order comes from one evaluation.
      ZyGeImpPointOnCurve3d cursor(line, t, false);
      expectPoint(cursor.point(), expect, eps);
      expectVector(cursor.deriv(1), d, 0.0);
      expectVector(cursor.deriv(2), ZyGeVector3d(0, 0, 0), 0.0);
      expectVector(cursor.deriv(3), ZyGeVector3d(0, 0, 0), 0.0);
    }
  }
}

TEST(LinearEval, CursorWithATransformAndTheLineCache) {
  // kXAxis at t = 2, seen through a translation by (0, 0, 1).
  ZyGeImpPointOnCurve3d cursor(ZyGeImpLinearEnt3d::kXAxis, 2.0, false);
  // The cursor transforms what it reports and leaves the shared static axis alone. A translation
  // shifts the point but not the derivative.
  cursor.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 1)));
  expectPoint(cursor.point(), ZyGePoint3d(2, 0, 1));
  expectVector(cursor.deriv(1), ZyGeVector3d(1, 0, 0));

  // The cache keeps the line as first evaluated: an unlinked cursor does not
  // see a later change, a linked one does.
  ZyGeImpLinearEnt3d line(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), false, false);
  ZyGeImpPointOnCurve3d loose(line, 1.0, false);
  ZyGeImpPointOnCurve3d tied(line, 1.0, true);
  // These two calls fill the caches before the line changes. Without them the loose cursor would
  // first evaluate after the change and see the new line as well.
  loose.point();
  tied.point();
  line.set(ZyGePoint3d(0, 5, 0), ZyGeVector3d(0, 0, 2), false, false);
  expectPoint(loose.point(3.0), ZyGePoint3d(3, 0, 0));
  // The linked cursor picks up the new definition: (0, 5, 0) + 3·(0, 0, 2) = (0, 5, 6). The loose
  // one still gives 3·(1, 0, 0).
  expectPoint(tied.point(3.0), ZyGePoint3d(0, 5, 6));
  expectVector(tied.deriv(1), ZyGeVector3d(0, 0, 2));
}

TEST(LinearEval, DirectionAndNormalisation) {
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(1, 1, 1), ZyGeVector3d(0, 3, 4), true, true);
  seg.setInterval(ZyGeImpInterval(-1.0, 2.0, 1e-12), false);
  expectVector(seg.direction(), ZyGeVector3d(0, 0.6, 0.8));
  const ZyGePoint3d start = seg.startPoint();
  const ZyGePoint3d end = seg.endPoint();
  seg.normalizeDirection();
  expectVector(dirOf(seg), ZyGeVector3d(0, 0.6, 0.8));
  // The length 5 moves from the direction into the parameters, [-1, 2]·5 = [-5, 10], so the end
  // points stay where they were. Normalising the vector without scaling the bounds would shorten
  // the segment.
  expectInterval(intervalOf(seg), kBoth, -5, 10);
  expectPoint(seg.startPoint(), start);
  expectPoint(seg.endPoint(), end);

  // A zero direction stays zero and keeps its bounds.
  ZyGeImpLinearEnt3d dot(ZyGePoint3d(2, 2, 2), ZyGePoint3d(2, 2, 2), true, true);
  expectVector(dot.direction(), ZyGeVector3d(0, 0, 0));
  // A length of zero offers nothing to divide by or to scale the bounds with, so both have to be
  // left as they are.
  dot.normalizeDirection();
  expectVector(dirOf(dot), ZyGeVector3d(0, 0, 0));
  expectInterval(intervalOf(dot), kBoth, 0, 1);
}

// ---------------------------------------------------------------------------
// Identity and equality

TEST(LinearIdentity, KindsOfALineCarriedByA2dHandle) {
  ZyGeImpLinearEnt3d line;
  line.entityTag = -ZyGe::kLine2d;
  EXPECT_EQ(line.type(true), ZyGe::kLine2d);
  EXPECT_EQ(line.type(false), ZyGe::kLinearEnt3d);
  // With true, kinship is judged by the kind in the tag, here the 2D family up to kEntity2d; with
  // false, by the class, which is 3D. The same object therefore gives opposite answers for kLine2d
  // depending on the flag.
  for (ZyGe::EntityId id : {ZyGe::kLine2d, ZyGe::kLinearEnt2d, ZyGe::kCurve2d, ZyGe::kEntity2d}) {
    EXPECT_TRUE(line.isKindOf(id, true)) << id;
  }
  for (ZyGe::EntityId id : {ZyGe::kLinearEnt3d, ZyGe::kEntity3d, ZyGe::kCurve3d}) {
    EXPECT_FALSE(line.isKindOf(id, true)) << id;
  }
  for (ZyGe::EntityId id :
       {ZyGe::kLinearEnt3d, ZyGe::kCurve3d, ZyGe::kEntity3d, ZyGe::kImpObject}) {
    EXPECT_TRUE(line.isKindOf(id, false)) << id;
  }
  EXPECT_FALSE(line.isKindOf(ZyGe::kLine2d, false));

  const ZyGeImpLinearEnt3d ray(true, false);
  EXPECT_TRUE(ray.isKindOf(ZyGe::kRay3d, true));
  EXPECT_TRUE(ray.isKindOf(ZyGe::kLinearEnt3d, true));
  EXPECT_FALSE(ray.isKindOf(ZyGe::kLine3d, true));
  double period = 7.0;
  EXPECT_FALSE(ray.isPeriodic(period, false));
}

TEST(LinearIdentity, EqualityComparesDefinitionAndEnds) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpLinearEnt3d a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0), true, true);
  EXPECT_TRUE(a.isEqualTo(ZyGeImpLinearEnt3d(a), tol));
  // The same point set with another speed or orientation is not equal.
  ZyGeImpLinearEnt3d slow(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), true, true);
  // Direction (1, 0, 0) over [0, 2] covers the same points in the same order as a, which runs (2,
  // 0, 0) over [0, 1]. isGeometricallyEqual accepts another speed but not the opposite
  // orientation, while isEqualTo rejects both.
  slow.setInterval(ZyGeImpInterval(0.0, 2.0, 1e-12), false);
  EXPECT_FALSE(a.isEqualTo(slow, tol));
  EXPECT_TRUE(a.isGeometricallyEqual(slow, tol));
  ZyGeImpLinearEnt3d backwards(a);
  backwards.reverseParam();
  EXPECT_FALSE(a.isGeometricallyEqual(backwards, tol));
  // Other kind, other class, other ends.
  EXPECT_FALSE(a.isEqualTo(
      ZyGeImpLinearEnt3d(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0), true, false), tol));
  EXPECT_FALSE(a.isEqualTo(ZyGeImpPosition3d(0, 0, 0), tol));
  ZyGeImpLinearEnt3d shorter(a);
  shorter.setInterval(ZyGeImpInterval(0.0, 0.5, 1e-12), false);
  EXPECT_FALSE(a.isEqualTo(shorter, tol));
  ZyGeImpLinearEnt3d flat(a);
  flat.entityTag = -ZyGe::kLineSeg2d;
  EXPECT_FALSE(a.isEqualTo(flat, tol)) << "another public kind";
  // Within the tolerance.
  const ZyGeImpLinearEnt3d close(ZyGePoint3d(0, 1e-11, 0), ZyGePoint3d(2, 1e-11, 0), true, true);
  EXPECT_TRUE(a.isEqualTo(close, tol));
  EXPECT_TRUE(a == close);
}

TEST(LinearIdentity, DegenerateSegmentIsAPosition) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeImpLinearEnt3d dot(ZyGePoint3d(1, 2, 3), ZyGePoint3d(1, 2, 3), true, true);
  // Set to an unrelated kind so that the check below proves the call wrote its answer.
  ZyGe::EntityId kind = ZyGe::kEntity2d;
  EXPECT_TRUE(dot.isDegenerate(kind, tol));
  EXPECT_EQ(kind, ZyGe::kPosition3d);
  ZyGeImpEntity3d* entity = nullptr;
  ASSERT_TRUE(dot.isDegenerate(entity, tol));
  // The call hands over a newly made entity that the caller must delete.
  std::unique_ptr<ZyGeImpEntity3d> owned(entity);
  ASSERT_TRUE(entity->isKindOf(ZyGe::kPosition3d, false));
  EXPECT_EQ(entity->entityTag, ZyGe::kPosition3d);
  EXPECT_TRUE(static_cast<ZyGeImpPosition3d*>(entity)->point().isEqualTo(ZyGePoint3d(1, 2, 3)));

  dot.entityTag = -ZyGe::kLineSeg2d;
  EXPECT_TRUE(dot.isDegenerate(kind, tol));
  // The reported kind is the plain positive id, whereas the entity made further down carries the
  // same id negated in its tag, keeping the 2D character of the segment.
  EXPECT_EQ(kind, ZyGe::kPosition2d);
  ZyGeImpEntity3d* flat = nullptr;
  ASSERT_TRUE(dot.isDegenerate(flat, tol));
  std::unique_ptr<ZyGeImpEntity3d> ownedFlat(flat);
  EXPECT_EQ(flat->entityTag, -ZyGe::kPosition2d);

  // A short direction within a coarse tolerance is degenerate too.
  const ZyGeImpLinearEnt3d tiny(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1e-6, 0, 0), false, false);
  ZyGeTol coarse;
  coarse.vectorTol = 1e-3;
  EXPECT_FALSE(tiny.isDegenerate(kind, tol));
  EXPECT_TRUE(tiny.isDegenerate(kind, coarse));
  // Starts out non-null to show that a negative answer clears the pointer, so a caller cannot
  // mistake an old value for a new entity.
  ZyGeImpEntity3d* none = &dot;
  EXPECT_FALSE(tiny.isDegenerate(none, tol));
  EXPECT_EQ(none, nullptr);
}

// ---------------------------------------------------------------------------
// Splitting

TEST(LinearSplit, SegmentSplitsIntoTwoSegments) {
  const ZyGeImpLinearEnt3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0), true, true);
  ZyGeImpCurve3d* c1 = nullptr;
  ZyGeImpCurve3d* c2 = nullptr;
  seg.getSplitCurves(0.5, c1, c2);
  std::unique_ptr<ZyGeImpCurve3d> o1(c1), o2(c2);
  ASSERT_NE(c1, nullptr);
  ASSERT_NE(c2, nullptr);
  const ZyGeTol& tol = ZyGeContext::gTol;
  // Each piece equals a segment freshly built through its two points, so it has its own base and
  // runs over [0, 1]. A piece that kept this line's definition and just narrowed the interval to
  // [0, 0.5] would fail, because isEqualTo compares definitions.
  EXPECT_TRUE(c1->isEqualTo(
      ZyGeImpLinearEnt3d(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0), true, true), tol));
  EXPECT_TRUE(c2->isEqualTo(
      ZyGeImpLinearEnt3d(ZyGePoint3d(1, 0, 0), ZyGePoint3d(2, 0, 0), true, true), tol));
  EXPECT_EQ(c1->entityTag, ZyGe::kLineSeg3d);
}

TEST(LinearSplit, NothingAtAnEndOrOutside) {
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0), true, true);
  ZyGeImpLinearEnt3d ray(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), true, false);
  ZyGeImpLinearEnt3d dot(ZyGePoint3d(1, 1, 1), ZyGePoint3d(1, 1, 1), true, true);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const ZyGeImpLinearEnt3d* line;
    // Besides the ends and points outside, there is no split at 1e-12 from an end, which counts as
    // the end itself, nor on a segment of zero length even at its middle, nor at a parameter that
    // is not finite.
    double t;
  } cases[] = {{&seg, 0.0},   {&seg, 1.0},
               {&seg, -0.1},  {&seg, 1.5},
               {&seg, 1e-12}, {&ray, 0.0},
               {&ray, -3.0},  {&dot, 0.5},
               {&seg, nan},   {&ray, std::numeric_limits<double>::infinity()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    // Both start non-null so that the checks prove they were cleared. They point at a local object
    // and must not be deleted.
    ZyGeImpCurve3d* c1 = &seg;
    ZyGeImpCurve3d* c2 = &seg;
    c.line->getSplitCurves(c.t, c1, c2);
    EXPECT_EQ(c1, nullptr);
    EXPECT_EQ(c2, nullptr);
  }
}

TEST(LinearSplit, UnboundedSidesGiveRays) {
  const ZyGePoint3d base(1, 2, 0);
  const ZyGeVector3d dir(0, 2, 1);
  const struct {
    const char* name;
    ZyGeImpInterval iv;
    bool lowerIsSegment, upperIsSegment;
  } cases[] = {{"line", ZyGeImpInterval(1e-12), false, false},
               {"ray up", ZyGeImpInterval(true, -1.0, 1e-12), true, false},
               {"ray down", ZyGeImpInterval(false, 4.0, 1e-12), false, true}};
  for (bool flat : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ZyGeImpLinearEnt3d line(base, dir, false, false);
      line.setInterval(c.iv, false);
      if (flat) line.entityTag = -ZyGe::kLine2d;
      // Lies inside all three intervals, so two pieces are due in each case. The split point is
      // (1, 2, 0) + 1.5·(0, 2, 1) = (1, 5, 1.5).
      const double t = 1.5;
      const ZyGePoint3d split = line.evalPoint(t);
      ZyGeImpCurve3d* c1 = nullptr;
      ZyGeImpCurve3d* c2 = nullptr;
      line.getSplitCurves(t, c1, c2);
      std::unique_ptr<ZyGeImpCurve3d> o1(c1), o2(c2);
      ASSERT_NE(c1, nullptr);
      ASSERT_NE(c2, nullptr);
      const auto* lower = static_cast<const ZyGeImpLinearEnt3d*>(c1);
      const auto* upper = static_cast<const ZyGeImpLinearEnt3d*>(c2);
      // Here a piece of another kind keeps the 2D side: a flat line splits into 2D rays or
      // segments. That differs from set, which falls back to the 3D id when the kind changes.
      const int segTag = flat ? -ZyGe::kLineSeg2d : ZyGe::kLineSeg3d;
      const int rayTag = flat ? -ZyGe::kRay2d : ZyGe::kRay3d;
      EXPECT_EQ(lower->entityTag, c.lowerIsSegment ? segTag : rayTag);
      EXPECT_EQ(upper->entityTag, c.upperIsSegment ? segTag : rayTag);

      // The lower piece ends at the split point, the upper one starts there,
      // and both run the way this line runs.
      const ZyGeImpInterval lo = intervalOf(*lower);
      const ZyGeImpInterval hi = intervalOf(*upper);
      ASSERT_TRUE(lo.isBoundedAbove());
      ASSERT_TRUE(hi.isBoundedBelow());
      EXPECT_EQ(lo.isBoundedBelow(), c.lowerIsSegment);
      EXPECT_EQ(hi.isBoundedAbove(), c.upperIsSegment);
      expectPoint(lower->endPoint(), split);
      expectPoint(upper->startPoint(), split);
      EXPECT_GT(dirOf(*lower).dotProduct(dir), 0.0);
      EXPECT_GT(dirOf(*upper).dotProduct(dir), 0.0);
      // -1 and 4 are the bounds in the table: the outer end of a bounded piece must stay at the
      // line's own end.
      if (c.lowerIsSegment) expectPoint(lower->startPoint(), line.evalPoint(-1.0));
      if (c.upperIsSegment) expectPoint(upper->endPoint(), line.evalPoint(4.0));
      // A step off the split point along each piece goes the right way along
      // this line: back on the lower piece, forward on the upper one.
      const ZyGeVector3d back = lower->evalPoint(lo.upperBound() - 1.0) - split;
      const ZyGeVector3d ahead = upper->evalPoint(hi.lowerBound() + 1.0) - split;
      EXPECT_NEAR(back.crossProduct(dir).length(), 0.0, kEps);
      EXPECT_NEAR(ahead.crossProduct(dir).length(), 0.0, kEps);
      EXPECT_LT(back.dotProduct(dir), 0.0);
      EXPECT_GT(ahead.dotProduct(dir), 0.0);
    }
  }
}

// ---------------------------------------------------------------------------
// Transforms

TEST(LinearTransform, MovedLineIsTheLineThroughTheMovedPoints) {
  const ZyGeMatrix3d m = generalMatrix();
  const ZyGePoint3d p1(1, -2, 0.5);
  const ZyGePoint3d p2(3, 1, -1);
  for (Sides kind : {kNone, kBelow, kBoth}) {
    const bool below = kind != kNone;
    const bool above = kind == kBoth;
    ZyGeImpLinearEnt3d line(p1, p2, below, above);
    Observer observer;
    ASSERT_TRUE(observer.createLink(line, kLinkPointOnCurve));
    line.transformBy(m);
    EXPECT_EQ(observer.transformed, 1);
    EXPECT_TRUE(observer.lastMatrix.isEqualTo(m, ZyGeContext::gTol));
    // An affine map takes p1 + t·(p2 - p1) to the same combination of the moved points, so the
    // parameters and bounds carry over unchanged. The direction must not be normalised on the way,
    // or t = 1 would miss the moved p2.
    const ZyGeImpLinearEnt3d expect(m * p1, m * p2, below, above);
    EXPECT_TRUE(line.isEqualTo(expect, ZyGeContext::gTol));
    for (double t : {-1.0, 0.3, 2.0}) {
      expectPoint(line.evalPoint(t), m * (p1 + (p2 - p1) * t), 1e-12 * 10);
    }
  }
}

TEST(LinearTransform, TranslateAndTheGenericTransforms) {
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 2, 0), true, true);
  Observer observer;
  ASSERT_TRUE(observer.createLink(seg, kLinkPointOnCurve));
  const ZyGeVector3d v(1, 2, 3);
  seg.translateBy(v);
  // A translation is announced as a transform carrying its matrix, so linked observers need no
  // separate case for it.
  EXPECT_EQ(observer.transformed, 1);
  EXPECT_TRUE(observer.lastMatrix.isEqualTo(ZyGeMatrix3d::translation(v), ZyGeContext::gTol));
  expectPoint(seg.startPoint(), ZyGePoint3d(2, 2, 3));
  expectVector(dirOf(seg), ZyGeVector3d(0, 2, 0));

  seg.scaleBy(2.0, ZyGePoint3d(2, 2, 3));
  expectPoint(seg.startPoint(), ZyGePoint3d(2, 2, 3));
  // Scaling by 2 about the start doubles the offset of the end from (0, 2, 0) to (0, 4, 0). The
  // quarter turn about z then takes that offset to (-4, 0, 0), hence the end at (-2, 2, 3).
  expectPoint(seg.endPoint(), ZyGePoint3d(2, 6, 3));
  seg.rotateBy(1.5707963267948966, ZyGeVector3d(0, 0, 1), ZyGePoint3d(2, 2, 3));
  expectPoint(seg.endPoint(), ZyGePoint3d(-2, 2, 3));
  // One event for each of the translation, the scaling and the rotation, and none reported as a
  // modification.
  EXPECT_EQ(observer.transformed, 3);
  EXPECT_EQ(observer.modified, 0);
}

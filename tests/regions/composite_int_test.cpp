// Composite curve intersection: every meeting reported once, in global
// parameters, classified for the whole chains (also at joints), coinciding
// line pieces as one overlap; self-intersection; the joint-repair helpers.
#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/composite_pieces.h"
#include "support/int_record_checks.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_util.h"

namespace {

using namespace zyge_test::composite;  // listOf, Seg, Arc, Frame, kFrames

constexpr double kPi = 3.141592653589793;
const ZyGeVector3d kZ(0, 0, 1);

struct XY {
  double x, y;
};

// A chain of segments through the vertices (a closed one returns to the
// first); the pieces are the chain's and outlive its composite.
struct Chain {
  std::vector<std::unique_ptr<Seg>> segs;
  std::unique_ptr<ZyGeImpCompositeCurve3d> comp;
  Chain(const Frame& f, std::vector<XY> v, bool closed = false, bool reversed = false) {
    if (closed) v.push_back(v.front());
    if (reversed) v = std::vector<XY>(v.rbegin(), v.rend());
    ZyArray<void*> list;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      segs.emplace_back(new Seg(f.at(v[i].x, v[i].y), f.at(v[i + 1].x, v[i + 1].y)));
      list.append(segs.back().get());
    }
    comp.reset(new ZyGeImpCompositeCurve3d(list, false));
  }
};

ZyGeTol tolFor(const Frame& f) {
  ZyGeTol t;
  t.pointTol = 1e-9 * std::fmax(1.0, f.k);
  t.vectorTol = 1e-9;
  return t;
}

// Which side of curve c (at its parameter t through X) the point q lies on,
// by the angle it makes with c's two branches there: left is the sector
// swept counter-clockwise from the outgoing to the incoming branch. Taken
// from points at +-h along c, so a corner of c is handled like a straight
// stretch.
bool leftOf(const ZyGeImpCurve3d& c, double t, double h, const ZyGePoint3d& X,
            const ZyGePoint3d& q) {
  const auto angle = [](const ZyGeVector3d& v) { return std::atan2(v.y, v.x); };
  const double out = angle(c.evalPoint(t + h) - X);
  const auto rel = [&](double a) {
    double r = a - out;
    while (r < 0) r += 2 * kPi;
    while (r >= 2 * kPi) r -= 2 * kPi;
    return r;
  };
  return rel(angle(q - X)) < rel(angle(c.evalPoint(t - h) - X));
}

// The configuration of a against b at a meeting, by side tests at +-h.
// hb is the step on b's parameter, ha (h when not given) on a's.
int sideConfig(const ZyGeImpCurve3d& a, double s, const ZyGeImpCurve3d& b, double t, double h,
               const ZyGePoint3d& X, double ha = -1) {
  if (ha < 0) ha = h;
  const bool in = leftOf(b, t, h, X, a.evalPoint(s - ha));
  const bool out = leftOf(b, t, h, X, a.evalPoint(s + ha));
  if (in && out) return ZyGe::kXInLeftOutLeft;
  if (in) return ZyGe::kXInLeftOutRight;
  if (out) return ZyGe::kXInRightOutLeft;
  return ZyGe::kXInRightOutRight;
}

// Every point of the record lies on both curves at its parameters; every
// overlap's ranges reach its end points on both curves.
void expectOnBoth(const ZyGeCurveIntData& rec, const ZyGeImpCurve3d& a, const ZyGeImpCurve3d& b,
                  const ZyGeTol& tol) {
  for (int i = 0; i < rec.numIntPoints(); ++i) {
    double s = 0, t = 0;
    rec.getIntParams(i, s, t);
    EXPECT_TRUE(a.evalPoint(s).isEqualTo(rec.intPnt(i), tol)) << "point " << i << " s " << s;
    EXPECT_TRUE(b.evalPoint(t).isEqualTo(rec.intPnt(i), tol)) << "point " << i << " t " << t;
  }
  for (int k = 0; k < rec.numOverlap(); ++k) {
    ZyGeImpInterval r1, r2;
    ZyGePoint3d s, e;
    bool same = true;
    rec.getOverlap(k, r1, r2, s, e, same);
    EXPECT_TRUE(a.evalPoint(r1.lowerBound()).isEqualTo(s, tol));
    EXPECT_TRUE(a.evalPoint(r1.upperBound()).isEqualTo(e, tol));
    const ZyGePoint3d b0 = b.evalPoint(r2.lowerBound()), b1 = b.evalPoint(r2.upperBound());
    EXPECT_TRUE(same ? b0.isEqualTo(s, tol) && b1.isEqualTo(e, tol)
                     : b1.isEqualTo(s, tol) && b0.isEqualTo(e, tol));
  }
}

// The distinct meeting points (intersections and overlap ends) of a record.
std::vector<ZyGePoint3d> meetingPoints(const ZyGeCurveIntData& rec, const ZyGeTol& tol) {
  std::vector<ZyGePoint3d> pts;
  const auto add = [&](const ZyGePoint3d& p) {
    for (const ZyGePoint3d& q : pts)
      if (q.isEqualTo(p, tol)) return;
    pts.push_back(p);
  };
  for (int i = 0; i < rec.numIntPoints(); ++i) add(rec.intPnt(i));
  for (int k = 0; k < rec.numOverlap(); ++k) {
    ZyGeImpInterval r1, r2;
    ZyGePoint3d s, e;
    bool same = true;
    rec.getOverlap(k, r1, r2, s, e, same);
    add(s);
    add(e);
  }
  return pts;
}

// Brute force: every piece of a against every piece of b (or the curve b),
// the meeting points merged under tol.
std::vector<ZyGePoint3d> bruteMeetings(const ZyGeImpCompositeCurve3d& a, const ZyGeImpCurve3d& b,
                                       const ZyGeTol& tol) {
  std::vector<const ZyGeImpCurve3d*> bs;
  if (b.isKindOf(ZyGe::kCompositeCurve3d, false)) {
    const auto& cb = static_cast<const ZyGeImpCompositeCurve3d&>(b);
    for (int j = 0; j < cb.numCurves(); ++j) bs.push_back(cb.curve(j));
  } else {
    bs.push_back(&b);
  }
  ZyGeCurveIntData all;
  for (int i = 0; i < a.numCurves(); ++i) {
    for (const ZyGeImpCurve3d* q : bs) {
      ZyGeCurveIntData r;
      static_cast<void>(a.curve(i)->intersectWith(*q, kZ, r, tol));
      for (int m = 0; m < r.numIntPoints(); ++m) all.addIntPoint(r.intPnt(m), 0, 0, 0, 0, 0);
      for (int m = 0; m < r.numOverlap(); ++m) {
        ZyGeImpInterval r1, r2;
        ZyGePoint3d s, e;
        bool same = true;
        r.getOverlap(m, r1, r2, s, e, same);
        all.addIntPoint(s, 0, 0, 0, 0, 0);
        all.addIntPoint(e, 0, 0, 0, 0, 0);
      }
    }
  }
  return meetingPoints(all, tol);
}

void expectSamePoints(const std::vector<ZyGePoint3d>& got, const std::vector<ZyGePoint3d>& want,
                      const ZyGeTol& tol) {
  ASSERT_EQ(got.size(), want.size());
  for (const ZyGePoint3d& p : want) {
    bool found = false;
    for (const ZyGePoint3d& q : got) found = found || q.isEqualTo(p, tol);
    EXPECT_TRUE(found) << p.x << " " << p.y;
  }
}

bool isTransversal(int c) { return c == ZyGe::kXInLeftOutRight || c == ZyGe::kXInRightOutLeft; }
bool isTangent(int c) { return c == ZyGe::kXInLeftOutLeft || c == ZyGe::kXInRightOutRight; }

// Both argument orders: the record of b against a holds the same points with
// the parameters and configurations exchanged.
void expectMirrored(const ZyGeImpCurve3d& a, const ZyGeImpCurve3d& b, const ZyGeCurveIntData& ab,
                    const ZyGeTol& tol) {
  ZyGeCurveIntData ba;
  static_cast<void>(b.intersectWith(a, kZ, ba, tol));
  ASSERT_EQ(ba.numIntPoints(), ab.numIntPoints());
  ASSERT_EQ(ba.numOverlap(), ab.numOverlap());
  for (int i = 0; i < ab.numIntPoints(); ++i) {
    int found = -1;
    for (int j = 0; j < ba.numIntPoints(); ++j)
      if (ba.intPnt(j).isEqualTo(ab.intPnt(i), tol)) found = j;
    ASSERT_GE(found, 0);
    double s1, t1, s2, t2;
    int c1, d1, c2, d2;
    ab.getIntParams(i, s1, t1);
    ba.getIntParams(found, t2, s2);
    ab.getIntConfigs(i, c1, d1);
    ba.getIntConfigs(found, d2, c2);
    EXPECT_NEAR(s1, s2, 1e-9 * (1 + std::fabs(s1)));
    EXPECT_NEAR(t1, t2, 1e-9 * (1 + std::fabs(t1)));
    EXPECT_EQ(c1, c2);
    EXPECT_EQ(d1, d2);
  }
}

// ---------------------------------------------------------------------------
// Crossings and touchings at joints

struct JointCase {
  const char* name;
  std::vector<XY> a, b;
  XY at;
  bool tangent;  // touching (16/32) rather than crossing (4/8)
};

const JointCase kJointCases[] = {
    // Both chains have a joint at the origin; they cross there.
    {"joints of both cross",
     {{-1, -0.2}, {0, 0}, {1, -0.3}},
     {{-0.2, -1}, {0, 0}, {0.3, 1}},
     {0, 0},
     false},
    // A joint of a meets the inside of b's piece and crosses it.
    {"joint crosses a piece", {{-1, 1}, {0, 0}, {2, -1}}, {{-2, 0}, {3, 0}}, {0, 0}, false},
    // A V touching a line at its vertex.
    {"V touches a line", {{-1, 1}, {0, 0}, {1, 1}}, {{-2, 0}, {2, 0}}, {0, 0}, true},
    // Two V's touching at both vertices, one inside the other's sector.
    {"V inside a V", {{-1, 1}, {0, 0}, {1, 1}}, {{-1, 3}, {0, 0}, {1, 3}}, {0, 0}, true},
    // Two V's touching at both vertices back to back.
    {"V against a V", {{-1, 1}, {0, 0}, {1, 1}}, {{-1, -1}, {0, 0}, {1, -1}}, {0, 0}, true},
};

TEST(CompositeIntersect, JointMeetingsAreOnePointClassifiedForTheWholeChains) {
  for (const JointCase& row : kJointCases) {
    for (const Frame& f : kFrames) {
      for (int rev = 0; rev < 2; ++rev) {
        SCOPED_TRACE(std::string(row.name) + (rev ? " reversed" : "") + " k " +
                     std::to_string(f.k));
        const ZyGeTol tol = tolFor(f);
        Chain A(f, row.a, false, rev != 0);
        Chain B(f, row.b);
        ZyGeCurveIntData rec;
        ASSERT_TRUE(A.comp->intersectWith(*B.comp, kZ, rec, tol));
        ASSERT_EQ(rec.numIntPoints(), 1);
        EXPECT_EQ(rec.numOverlap(), 0);
        EXPECT_TRUE(rec.intPnt(0).isEqualTo(f.at(row.at.x, row.at.y), tol));
        expectOnBoth(rec, *A.comp, *B.comp, tol);
        double s = 0, t = 0;
        int c1 = 0, c2 = 0;
        rec.getIntParams(0, s, t);
        rec.getIntConfigs(0, c1, c2);
        const double h = 1e-3 * f.k;
        const ZyGePoint3d X = rec.intPnt(0);
        EXPECT_EQ(c1, sideConfig(*A.comp, s, *B.comp, t, h, X));
        EXPECT_EQ(c2, sideConfig(*B.comp, t, *A.comp, s, h, X));
        EXPECT_EQ(row.tangent, isTangent(c1));
        EXPECT_EQ(row.tangent, isTangent(c2));
        if (!row.tangent) {
          // A crossing reads mirrored on the two curves.
          EXPECT_TRUE(isTransversal(c1));
          EXPECT_EQ(c2,
                    c1 == ZyGe::kXInLeftOutRight ? ZyGe::kXInRightOutLeft : ZyGe::kXInLeftOutRight);
        }
        expectSamePoints(meetingPoints(rec, tol), bruteMeetings(*A.comp, *B.comp, tol), tol);
        expectMirrored(*A.comp, *B.comp, rec, tol);
      }
    }
  }
}

// The same V against the line as a plain curve, bounded and unbounded, and
// from the line's side (whose class hands the work to the composite).
TEST(CompositeIntersect, VTouchingAPlainLineAtItsVertex) {
  for (const Frame& f : kFrames) {
    const ZyGeTol tol = tolFor(f);
    Chain V(f, {{-1, 1}, {0, 0}, {1, 1}});
    ZyGeImpLinearEnt3d seg(f.at(-2, 0), f.at(2, 0), true, true);
    ZyGeImpLinearEnt3d line(f.at(-2, 0), f.at(2, 0), false, false);
    for (const ZyGeImpLinearEnt3d* l : {&seg, &line}) {
      ZyGeCurveIntData rec;
      ASSERT_TRUE(V.comp->intersectWith(*l, kZ, rec, tol));
      ASSERT_EQ(rec.numIntPoints(), 1);
      expectOnBoth(rec, *V.comp, *l, tol);
      int c1 = 0, c2 = 0;
      rec.getIntConfigs(0, c1, c2);
      EXPECT_EQ(c1, ZyGe::kXInLeftOutLeft);    // the V lies above the line
      EXPECT_EQ(c2, ZyGe::kXInRightOutRight);  // the line passes below the V
      expectMirrored(*V.comp, *l, rec, tol);
    }
  }
}

// Two half circles joined tangentially at the top, touched there by the
// line y = r: one tangent meeting, the circle below the line and the line
// outside the circle (both on the other's right).
TEST(CompositeIntersect, TangentJointTouchingALine) {
  for (const Frame& f : kFrames) {
    const ZyGeTol tol = tolFor(f);
    Arc right(f.at(0, 0), f.k, -kPi / 2, kPi / 2);
    Arc left(f.at(0, 0), f.k, kPi / 2, 3 * kPi / 2);
    ZyGeImpCompositeCurve3d circle(listOf({&right, &left}), false);
    ZyGeImpLinearEnt3d line(f.at(-3, 1), f.at(3, 1), false, false);
    ZyGeCurveIntData rec;
    ASSERT_TRUE(circle.intersectWith(line, kZ, rec, tol));
    ASSERT_EQ(rec.numIntPoints(), 1);
    EXPECT_TRUE(rec.intPnt(0).isEqualTo(f.at(0, 1), tol));
    expectOnBoth(rec, circle, line, tol);
    int c1 = 0, c2 = 0;
    rec.getIntConfigs(0, c1, c2);
    EXPECT_EQ(c1, ZyGe::kXInRightOutRight);
    EXPECT_EQ(c2, ZyGe::kXInRightOutRight);
    expectMirrored(circle, line, rec, tol);
  }
}

// ---------------------------------------------------------------------------
// Overlaps

TEST(CompositeIntersect, ColinearLinePiecesGiveOneOverlapWithOverlapEnds) {
  for (const Frame& f : kFrames) {
    for (int rev = 0; rev < 2; ++rev) {
      SCOPED_TRACE(std::to_string(f.k) + (rev ? " reversed" : ""));
      const ZyGeTol tol = tolFor(f);
      Chain A(f, {{-1, 1}, {0, 0}, {2, 0}, {3, 1}});
      Chain B(f, {{-1, -1}, {0, 0}, {2, 0}, {3, -1}}, false, rev != 0);
      ZyGeCurveIntData rec;
      ASSERT_TRUE(A.comp->intersectWith(*B.comp, kZ, rec, tol));
      ASSERT_EQ(rec.numOverlap(), 1);
      ZyGeImpInterval r1, r2;
      ZyGePoint3d s, e;
      bool same = true;
      rec.getOverlap(0, r1, r2, s, e, same);
      EXPECT_EQ(same, rev == 0);
      EXPECT_TRUE(s.isEqualTo(f.at(0, 0), tol));
      EXPECT_TRUE(e.isEqualTo(f.at(2, 0), tol));
      // The two ends, nothing inside.
      ASSERT_EQ(rec.numIntPoints(), 2);
      expectOnBoth(rec, *A.comp, *B.comp, tol);
      const double h = 1e-3 * f.k;
      for (int i = 0; i < 2; ++i) {
        double pa = 0, pb = 0;
        int c1 = 0, c2 = 0;
        rec.getIntParams(i, pa, pb);
        rec.getIntConfigs(i, c1, c2);
        const ZyGePoint3d X = rec.intPnt(i);
        const bool atStart = X.isEqualTo(s, tol);
        EXPECT_TRUE(atStart || X.isEqualTo(e, tol));
        // a comes from above b (its left when b runs along +x) and leaves
        // above it.
        const bool aLeft = leftOf(*B.comp, pb, h, X, A.comp->evalPoint(atStart ? pa - h : pa + h));
        if (atStart) {
          EXPECT_EQ(c1, aLeft ? ZyGe::kXInLeftOutOverlap : ZyGe::kXInRightOutOverlap);
        } else {
          EXPECT_EQ(c1, aLeft ? ZyGe::kXInOverlapOutLeft : ZyGe::kXInOverlapOutRight);
        }
        // On b: the overlap lies before or after the point by b's direction.
        const bool overlapAfterOnB = rev == 0 ? atStart : !atStart;
        const bool bLeft =
            leftOf(*A.comp, pa, h, X, B.comp->evalPoint(overlapAfterOnB ? pb - h : pb + h));
        if (overlapAfterOnB) {
          EXPECT_EQ(c2, bLeft ? ZyGe::kXInLeftOutOverlap : ZyGe::kXInRightOutOverlap);
        } else {
          EXPECT_EQ(c2, bLeft ? ZyGe::kXInOverlapOutLeft : ZyGe::kXInOverlapOutRight);
        }
      }
      expectMirrored(*A.comp, *B.comp, rec, tol);
    }
  }
}

TEST(CompositeIntersect, SetConfigOverlapTable) {
  struct Row {
    int config;
    bool before;
    int expected;
  };
  using namespace ZyGe;
  const Row rows[] = {
      {kXInRightOutLeft, true, kXInOverlapOutLeft},
      {kXInLeftOutLeft, true, kXInOverlapOutLeft},
      {kXInPointOutLeft, true, kXInOverlapOutLeft},
      {kXInLeftOutRight, true, kXInOverlapOutRight},
      {kXInRightOutRight, true, kXInOverlapOutRight},
      {kXInPointOutRight, true, kXInOverlapOutRight},
      {kXInLeftOutOverlap, true, kXInOverlapOutOverlap},
      {kXInRightOutOverlap, true, kXInOverlapOutOverlap},
      {kXInLeftOutRight, false, kXInLeftOutOverlap},
      {kXInLeftOutLeft, false, kXInLeftOutOverlap},
      {kXInRightOutLeft, false, kXInRightOutOverlap},
      {kXInRightOutRight, false, kXInRightOutOverlap},
      {kXInOverlapOutLeft, false, kXInOverlapOutOverlap},
      {kXInOverlapOutRight, false, kXInOverlapOutOverlap},
      {kXOverlapMarkA, false, kXInOverlapOutOverlap},
      {kXOverlapMarkB, false, kXInOverlapOutOverlap},
      // Nothing to rewrite.
      {kXNotClassified, true, kXNotClassified},
      {kXNotClassified, false, kXNotClassified},
      {kXUnresolved, true, kXUnresolved},
      {kXUnresolved, false, kXUnresolved},
      {kXInOverlapOutLeft, true, kXInOverlapOutLeft},
      {kXInLeftOutOverlap, false, kXInLeftOutOverlap},
      {kXInOverlapOutOverlap, true, kXInOverlapOutOverlap},
  };
  for (const Row& r : rows) {
    ZyGe::ZyGeXConfig c = static_cast<ZyGe::ZyGeXConfig>(r.config);
    ZyGeImpCompositeCurve3d::setConfigOverlap(c, r.before);
    EXPECT_EQ(c, r.expected) << r.config << " " << r.before;
  }
}

// ---------------------------------------------------------------------------
// Self-intersection

TEST(CompositeIntersect, SelfIntersectionIgnoresItsOwnJoints) {
  for (const Frame& f : kFrames) {
    const ZyGeTol tol = tolFor(f);
    Chain square(f, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true);
    ZyGeCurveIntData rec;
    EXPECT_FALSE(square.comp->intersectSelf(rec, kZ, 0.0, tol));
    EXPECT_EQ(rec.numIntPoints(), 0);
    EXPECT_EQ(rec.numOverlap(), 0);

    for (int rev = 0; rev < 2; ++rev) {
      Chain bow(f, {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, true, rev != 0);
      ZyGeCurveIntData self;
      ASSERT_TRUE(bow.comp->intersectSelf(self, kZ, 0.0, tol));
      ASSERT_EQ(self.numIntPoints(), 1);
      EXPECT_TRUE(self.intPnt(0).isEqualTo(f.at(1, 1), tol));
      expectOnBoth(self, *bow.comp, *bow.comp, tol);
      double s = 0, t = 0;
      self.getIntParams(0, s, t);
      EXPECT_GT(std::fabs(s - t), 1.0 * f.k);  // two different passes
    }
  }
}

// Untrimmed arc-joined offsets of a triangle, both orientations. Outwards
// the chain is convex (segments joined tangentially by arcs) and meets
// itself nowhere; inwards the three offset lines cross at the corners of
// the inner triangle (incentre (3, sqrt 3), circumradius 2 (sqrt 3 - 1))
// and the arcs join them tangentially. Catches a tangent arc/segment joint
// reported as a meeting (the arc's end angle a turn away from its range),
// and any reported pair that does not evaluate to its point.
TEST(CompositeIntersect, TriangleOffsetsMeetThemselvesOnlyAtCrossings) {
  const double r3 = std::sqrt(3.0);
  const double h = 3.0 * r3;
  const double rin = 2.0 * (r3 - 1.0);
  const XY inner[] = {{3.0, r3 + rin},
                      {3.0 - rin * 0.5 * r3, r3 - 0.5 * rin},
                      {3.0 + rin * 0.5 * r3, r3 - 0.5 * rin}};
  for (const Frame& f : kFrames) {
    const ZyGeTol tol = tolFor(f);
    for (int rev = 0; rev < 2; ++rev) {
      Chain tri(f, {{0, 0}, {6, 0}, {3, h}}, true, rev != 0);
      for (double d : {-1.0, 1.0}) {
        std::unique_ptr<ZyGeImpEntity3d> e(
            tri.comp->exactOffset(d * f.k, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, tol));
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->isKindOf(ZyGe::kCompositeCurve3d, false));
        const auto& off = static_cast<const ZyGeImpCompositeCurve3d&>(*e);
        ASSERT_EQ(off.numCurves(), 6);
        // Inwards when the first offset segment's middle is nearer the
        // incentre than the triangle's sides are.
        ZyGeImpInterval iv;
        off.curve(0)->getInterval(iv, false, false);
        const ZyGePoint3d mid = off.curve(0)->evalPoint(0.5 * (iv.lowerBound() + iv.upperBound()));
        const bool inwards = mid.distanceTo(f.at(3.0, r3)) < r3 * f.k;
        ZyGeCurveIntData rec;
        const bool any = off.intersectSelf(rec, kZ, 0.0, tol);
        const std::string what =
            "k " + std::to_string(f.k) + " rev " + std::to_string(rev) + " d " + std::to_string(d);
        EXPECT_EQ(rec.numOverlap(), 0) << what;
        expectOnBoth(rec, off, off, tol);
        if (!inwards) {
          EXPECT_FALSE(any) << what;
          EXPECT_EQ(rec.numIntPoints(), 0) << what;
          continue;
        }
        EXPECT_TRUE(any) << what;
        ASSERT_EQ(rec.numIntPoints(), 3) << what;
        for (const XY& v : inner) {
          int hits = 0;
          for (int m = 0; m < rec.numIntPoints(); ++m)
            if (rec.intPnt(m).isEqualTo(f.at(v.x, v.y), tol)) ++hits;
          EXPECT_EQ(hits, 1) << what << " at " << v.x << ", " << v.y;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Other curves

TEST(CompositeIntersect, UnboundedLineReportsItsOwnParameters) {
  for (const Frame& f : kFrames) {
    const ZyGeTol tol = tolFor(f);
    Chain square(f, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true);
    ZyGeImpLinearEnt3d line(f.at(-5, 1), f.at(7, 1), false, false);
    ZyGeImpLinearEnt3d ray(f.at(-5, 1), f.at(7, 1), true, false);
    for (const ZyGeImpLinearEnt3d* l : {&line, &ray}) {
      ZyGeCurveIntData rec;
      ASSERT_TRUE(square.comp->intersectWith(*l, kZ, rec, tol));
      ASSERT_EQ(rec.numIntPoints(), 2);
      expectOnBoth(rec, *square.comp, *l, tol);
      for (const XY& x : {XY{0, 1}, XY{2, 1}}) {
        int hits = 0;
        for (int i = 0; i < 2; ++i) {
          if (!rec.intPnt(i).isEqualTo(f.at(x.x, x.y), tol)) continue;
          ++hits;
          double s = 0, t = 0;
          rec.getIntParams(i, s, t);
          // The line's own parameter: base (-5, 1), direction 12 per unit.
          EXPECT_NEAR(t, (x.x + 5) / 12.0, 1e-9);
          int c1 = 0, c2 = 0;
          rec.getIntConfigs(i, c1, c2);
          EXPECT_TRUE(isTransversal(c1));
          EXPECT_TRUE(isTransversal(c2));
          // Steps of 1e-3 in each curve's own parameter (the line's runs 12 k
          // per unit, the square's one per unit of length).
          const ZyGePoint3d X = rec.intPnt(i);
          EXPECT_EQ(c1, sideConfig(*square.comp, s, *l, t, 1e-3, X, 1e-3 * f.k));
          EXPECT_EQ(c2, sideConfig(*l, t, *square.comp, s, 1e-3 * f.k, X, 1e-3));
        }
        EXPECT_EQ(hits, 1);
      }
      expectMirrored(*square.comp, *l, rec, tol);
    }
    // A line that misses the chain's box.
    ZyGeImpLinearEnt3d far(f.at(-5, 9), f.at(7, 9), false, false);
    ZyGeCurveIntData rec;
    EXPECT_FALSE(square.comp->intersectWith(far, kZ, rec, tol));
    EXPECT_EQ(rec.numIntPoints(), 0);
  }
}

TEST(CompositeIntersect, ArcPartnerReportsItsAngles) {
  for (const Frame& f : kFrames) {
    const ZyGeTol tol = tolFor(f);
    Chain A(f, {{-2, 0.5}, {0.3, 0.5}, {2, -0.2}});
    ZyGeImpEllipArc3d arc(f.at(0, 0), ZyGeVector3d::kXAxis, ZyGeVector3d::kYAxis, f.k, f.k, 0.0,
                          kPi);
    ZyGeCurveIntData rec;
    ASSERT_TRUE(A.comp->intersectWith(arc, kZ, rec, tol));
    ASSERT_EQ(rec.numIntPoints(), 2);
    expectOnBoth(rec, *A.comp, arc, tol);
    expectSamePoints(meetingPoints(rec, tol), bruteMeetings(*A.comp, arc, tol), tol);
    const int i = uniqueMeetingAt(rec, *A.comp, arc, f.at(-std::sqrt(0.75), 0.5), tol);
    ASSERT_GE(i, 0);
    double s = 0, t = 0;
    rec.getIntParams(i, s, t);
    EXPECT_NEAR(t, 5 * kPi / 6, 1e-9);
    expectMirrored(*A.comp, arc, rec, tol);
  }
}

// Random zigzags crossing each other: as many meetings as the pieces find
// pair by pair, each on both chains.
TEST(CompositeIntersect, RandomZigzagsMatchBruteForce) {
  std::mt19937 gen(19);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int trial = 0; trial < 20; ++trial) {
    const Frame& f = kFrames[trial % 3];
    const ZyGeTol tol = tolFor(f);
    std::vector<XY> va, vb;
    for (int i = 0; i < 12; ++i) {
      va.push_back({i + 0.3 * u(gen), 2.0 * u(gen)});
      vb.push_back({2.0 * u(gen) + 5, i * 0.8 + 0.3 * u(gen) - 4});
    }
    Chain A(f, va), B(f, vb);
    ZyGeCurveIntData rec;
    static_cast<void>(A.comp->intersectWith(*B.comp, kZ, rec, tol));
    expectOnBoth(rec, *A.comp, *B.comp, tol);
    expectSamePoints(meetingPoints(rec, tol), bruteMeetings(*A.comp, *B.comp, tol), tol);
    EXPECT_EQ(static_cast<size_t>(rec.numIntPoints()), meetingPoints(rec, tol).size());
    for (int i = 0; i < rec.numIntPoints(); ++i) {
      double s = 0, t = 0;
      int c1 = 0, c2 = 0;
      rec.getIntParams(i, s, t);
      rec.getIntConfigs(i, c1, c2);
      const double h = 1e-6 * f.k;
      EXPECT_EQ(c1, sideConfig(*A.comp, s, *B.comp, t, h, rec.intPnt(i)));
      EXPECT_EQ(c2, sideConfig(*B.comp, t, *A.comp, s, h, rec.intPnt(i)));
    }
    expectMirrored(*A.comp, *B.comp, rec, tol);
  }
}

// A circle of two half arcs crossed by a line through both joints, one of
// them where the closed chain ends and begins again: two crossings, each
// once, classified for the whole circle.
TEST(CompositeIntersect, ArcChainCrossedAtItsJoints) {
  for (const Frame& f : kFrames) {
    for (int rev = 0; rev < 2; ++rev) {
      const ZyGeTol tol = tolFor(f);
      // Reversed: the minor axis -y makes the circle run clockwise.
      Arc upper(f.at(0, 0), f.k, 0.0, kPi, ZyGeVector3d::kXAxis,
                rev ? -ZyGeVector3d::kYAxis : ZyGeVector3d::kYAxis);
      Arc lower(f.at(0, 0), f.k, kPi, 2 * kPi, ZyGeVector3d::kXAxis,
                rev ? -ZyGeVector3d::kYAxis : ZyGeVector3d::kYAxis);
      ZyGeImpCompositeCurve3d circle(listOf({&upper, &lower}), false);
      ZyGeImpLinearEnt3d line(f.at(-3, 0), f.at(3, 0), false, false);
      ZyGeCurveIntData rec;
      ASSERT_TRUE(circle.intersectWith(line, kZ, rec, tol));
      ASSERT_EQ(rec.numIntPoints(), 2);
      expectOnBoth(rec, circle, line, tol);
      for (const XY& x : {XY{1, 0}, XY{-1, 0}}) {
        const int i = uniqueMeetingAt(rec, circle, line, f.at(x.x, x.y), tol);
        ASSERT_GE(i, 0);
        double s = 0, t = 0;
        int c1 = 0, c2 = 0;
        rec.getIntParams(i, s, t);
        rec.getIntConfigs(i, c1, c2);
        EXPECT_TRUE(isTransversal(c1));
        EXPECT_TRUE(isTransversal(c2));
        // The circle's side of the line just before and after the joint,
        // taken along its own pieces (the chain's ends wrap round).
        const ZyGeImpCurve3d& before = x.x > 0 ? lower : upper;
        const ZyGeImpCurve3d& after = x.x > 0 ? upper : lower;
        ZyGeImpInterval ib, ia;
        before.getInterval(ib, false, false);
        after.getInterval(ia, false, false);
        const ZyGePoint3d pin = before.evalPoint(ib.upperBound() - 1e-3);
        const ZyGePoint3d pout = after.evalPoint(ia.lowerBound() + 1e-3);
        const bool inLeft = (pin - line.pointOnLine()).y > 0;
        const bool outLeft = (pout - line.pointOnLine()).y > 0;
        ASSERT_NE(inLeft, outLeft);
        EXPECT_EQ(c1, inLeft ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutLeft);
      }
      expectMirrored(circle, line, rec, tol);
    }
  }
}

// ---------------------------------------------------------------------------
// Failures

bool alwaysBreak() { return true; }

struct BreakScope {
  explicit BreakScope(bool (*fn)()) : saved(ZyGeUtil::gBreakFunc) { ZyGeUtil::gBreakFunc = fn; }
  ~BreakScope() { ZyGeUtil::gBreakFunc = saved; }
  bool (*saved)();
};

// A user break ends with an empty record and every piece's own interval,
// also for pieces the call had narrowed (the range cuts both end pieces).
TEST(CompositeIntersect, UserBreakEmptiesTheRecordAndRestoresThePieces) {
  Chain A(kFrames[0], {{-1, -0.2}, {0, 0}, {1, -0.3}});
  Chain B(kFrames[0], {{-0.2, -1}, {0, 0}, {0.3, 1}});
  ZyGeImpInterval narrowed(1e-12);
  ZyGeImpInterval full;
  A.comp->getInterval(full, false, false);
  narrowed.set(full.lowerBound() + 0.1, full.upperBound() - 0.1);
  static_cast<void>(A.comp->setInterval(narrowed, false));
  std::vector<ZyGeImpInterval> before;
  for (auto* c : {A.comp.get(), B.comp.get()}) {
    for (int i = 0; i < c->numCurves(); ++i) {
      ZyGeImpInterval r;
      c->curve(i)->getInterval(r, false, false);
      before.push_back(r);
    }
  }
  ZyGeCurveIntData rec;
  rec.addIntPoint(ZyGePoint3d(9, 9, 9), 1, 2, 4, 8, 0);
  {
    const BreakScope scope(alwaysBreak);
    EXPECT_FALSE(A.comp->intersectWith(*B.comp, kZ, rec, ZyGeContext::gTol));
  }
  EXPECT_EQ(rec.numIntPoints(), 0);
  EXPECT_EQ(rec.numOverlap(), 0);
  size_t k = 0;
  for (auto* c : {A.comp.get(), B.comp.get()}) {
    for (int i = 0; i < c->numCurves(); ++i) {
      ZyGeImpInterval r;
      c->curve(i)->getInterval(r, false, false);
      EXPECT_EQ(r.lowerBound(), before[k].lowerBound());
      EXPECT_EQ(r.upperBound(), before[k].upperBound());
      ++k;
    }
  }
  // Without the break the same call finds the crossing.
  EXPECT_TRUE(A.comp->intersectWith(*B.comp, kZ, rec, ZyGeContext::gTol));
  EXPECT_EQ(rec.numIntPoints(), 1);
}

// A curve degenerate to a point (even one on the chain) gives no pieces to
// pair with: false, not a wrapper read beyond its pieces.
TEST(CompositeIntersect, PointDegenerateOtherGivesFalse) {
  Chain A(kFrames[0], {{-1, 0}, {0, 0}, {1, 1}});
  ZyGeImpLinearEnt3d dot(ZyGePoint3d(0, 0, 0), ZyGePoint3d(0, 0, 0), true, true);
  ZyGeImpEllipArc3d zero(ZyGePoint3d(0, 0, 0), ZyGeVector3d::kXAxis, ZyGeVector3d::kYAxis, 0.0, 0.0,
                         0.0, kPi);
  for (const ZyGeImpCurve3d* c :
       {static_cast<const ZyGeImpCurve3d*>(&dot), static_cast<const ZyGeImpCurve3d*>(&zero)}) {
    ZyGeCurveIntData rec;
    EXPECT_FALSE(A.comp->intersectWith(*c, kZ, rec, ZyGeContext::gTol));
    EXPECT_EQ(rec.numIntPoints(), 0);
  }
  // A composite without pieces.
  ZyGeImpCompositeCurve3d empty(ZyArray<void*>(), false);
  ZyGeCurveIntData rec;
  EXPECT_FALSE(empty.intersectWith(*A.comp, kZ, rec, ZyGeContext::gTol));
  EXPECT_FALSE(A.comp->intersectWith(empty, kZ, rec, ZyGeContext::gTol));
}

TEST(CompositeIntersect, LowerAndUpperPiecesAtJointsAndEnds) {
  Chain open(kFrames[0], {{0, 0}, {1, 0}, {1, 1}});
  Chain closed(kFrames[0], {{0, 0}, {1, 0}, {1, 1}}, true);
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeImpCurve3d* lower = nullptr;
  ZyGeImpCurve3d* upper = nullptr;
  double tl = -7, tu = -7;
  // Piece n does not exist: nothing is written (also for n + 1 and -1).
  for (int i : {open.comp->numCurves(), open.comp->numCurves() + 1, -1}) {
    open.comp->getLowerAndUpperPoints(i, ZyGePoint3d(1, 1, 0), 1.0, tl, lower, tu, upper, tol);
    EXPECT_EQ(lower, nullptr);
    EXPECT_EQ(upper, nullptr);
    EXPECT_EQ(tl, -7);
  }
  // At the joint (1, 0): piece 0 ends, piece 1 starts.
  open.comp->getLowerAndUpperPoints(0, ZyGePoint3d(1, 0, 0), 1.0, tl, lower, tu, upper, tol);
  EXPECT_EQ(lower, open.comp->curve(0));
  EXPECT_EQ(upper, open.comp->curve(1));
  EXPECT_EQ(tu, 0.0);
  // Inside a piece: the piece itself.
  open.comp->getLowerAndUpperPoints(0, ZyGePoint3d(0.5, 0, 0), 0.5, tl, lower, tu, upper, tol);
  EXPECT_EQ(lower, open.comp->curve(0));
  EXPECT_EQ(upper, open.comp->curve(0));
  // The start of an open chain has no piece before it; a closed one wraps.
  open.comp->getLowerAndUpperPoints(0, ZyGePoint3d(0, 0, 0), 0.0, tl, lower, tu, upper, tol);
  EXPECT_EQ(lower, open.comp->curve(0));
  EXPECT_EQ(tl, 0.0);
  closed.comp->getLowerAndUpperPoints(0, ZyGePoint3d(0, 0, 0), 0.0, tl, lower, tu, upper, tol);
  EXPECT_EQ(lower, closed.comp->curve(2));
  EXPECT_EQ(tl, 1.0);
  closed.comp->getLowerAndUpperPoints(2, ZyGePoint3d(0, 0, 0), 1.0, tl, lower, tu, upper, tol);
  EXPECT_EQ(upper, closed.comp->curve(0));
  EXPECT_EQ(tu, 0.0);
}

}  // namespace

#include <gtest/gtest.h>
#include <zyge.h>

#include <cstddef>
#include <type_traits>
#include <vector>

namespace {

using ZyGe::ZyGeXConfig;
using P = ZyGePoint3d;

// The tracer walks these records by field; keep the order.
static_assert(std::is_standard_layout<ZyGeJunction>::value, "plain record");
static_assert(offsetof(ZyGeJunction, param) == 0, "param first");
static_assert(offsetof(ZyGeJunction, point) == sizeof(double), "point");
static_assert(offsetof(ZyGeJunction, forwardOpen) < offsetof(ZyGeJunction, curveFlag), "order");
static_assert(offsetof(ZyGeJunction, curve) < offsetof(ZyGeJunction, prev), "order");
static_assert(offsetof(ZyGeJunction, coincident) < offsetof(ZyGeJunction, partner), "order");
static_assert(offsetof(ZyGeJunction, overlapConfigs) < offsetof(ZyGeJunction, partnerForward),
              "order");
static_assert(offsetof(ZyGeJunction, winding) < offsetof(ZyGeJunction, operand), "order");
static_assert(sizeof(ZyGe::BooleanType) == sizeof(int), "int-sized selector");
static_assert(ZyGe::kBoolIntersect == 0 && ZyGe::kBoolSubtract == 1 && ZyGe::kBoolUnite == 2,
              "values");

const ZyGeImpCurve3d* fakeCurve(int k) {
  return reinterpret_cast<const ZyGeImpCurve3d*>(0x1000 + 0x100 * k);
}

TEST(Junction, ConstructionDefaults) {
  ZyGeJunction j(0.25, P(1, 2, 3), true, fakeCurve(1), 1);
  EXPECT_EQ(j.param, 0.25);
  EXPECT_TRUE(j.point.isEqualTo(P(1, 2, 3)));
  EXPECT_TRUE(j.forwardOpen);
  EXPECT_TRUE(j.backwardOpen);
  EXPECT_FALSE(j.atTrimEnd);
  EXPECT_FALSE(j.closeForward);
  EXPECT_FALSE(j.closeBackward);
  EXPECT_TRUE(j.curveFlag);
  EXPECT_EQ(j.curve, fakeCurve(1));
  EXPECT_EQ(j.prev, &j);
  EXPECT_EQ(j.next, &j);
  EXPECT_EQ(j.coincident, &j);
  EXPECT_EQ(j.partner, nullptr);
  EXPECT_EQ(j.overlapPartners[0], nullptr);
  EXPECT_EQ(j.overlapPartners[1], nullptr);
  EXPECT_EQ(j.overlapConfigs[0], ZyGe::kXUnresolved);
  EXPECT_EQ(j.overlapConfigs[1], ZyGe::kXUnresolved);
  EXPECT_FALSE(j.partnerForward);
  EXPECT_FALSE(j.partnerBackward);
  EXPECT_FALSE(j.invalidRangeEnd);
  EXPECT_EQ(j.winding, 0);
  EXPECT_EQ(j.operand, 1);
  EXPECT_TRUE(j.isSolitaryJunction());
  EXPECT_TRUE(j.isJunctionAtPoint(&j));
  EXPECT_FALSE(j.isJunctionAtPoint(nullptr));
}

// One row per configuration and side: which paths survive and how the
// winding moves. A swapped side flag or a swapped forward/backward rule
// fails a row.
TEST(Junction, ClassifyTable) {
  struct Row {
    int config;
    bool side;
    bool fwd, bwd;
    int winding;
  };
  const Row rows[] = {
      {4, true, false, true, -1},   {4, false, true, false, +1},  {8, true, true, false, +1},
      {8, false, false, true, -1},  {16, true, true, true, 0},    {16, false, false, false, 0},
      {32, true, false, false, 0},  {32, false, true, true, 0},   {256, true, true, true, 0},
      {256, false, true, false, 0}, {512, true, true, true, 0},   {512, false, false, true, 0},
      {1024, true, true, false, 0}, {1024, false, true, true, 0}, {2048, true, false, true, 0},
      {2048, false, true, true, 0}, {16384, true, true, true, 0}, {16384, false, true, true, 0},
      {2, true, false, false, 0},   {2, false, false, false, 0},  {1, true, false, false, 0},
      {64, false, false, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "config " << r.config << " side " << r.side);
    ZyGeJunction j(0, P(), false, fakeCurve(0), 0);
    ZyGeJunction other(0, P(), false, fakeCurve(1), 1);
    j.classify(ZyGeXConfig(r.config), r.side, &other);
    EXPECT_EQ(j.forwardOpen, r.fwd);
    EXPECT_EQ(j.backwardOpen, r.bwd);
    EXPECT_EQ(j.winding, r.winding);
    const bool stored = r.config == 256 || r.config == 512 || r.config == 1024 || r.config == 2048;
    EXPECT_EQ(j.overlapPartners[0], stored ? &other : nullptr);
    EXPECT_EQ(j.overlapConfig(&other), stored ? ZyGeXConfig(r.config) : ZyGe::kXUnresolved);
  }
}

TEST(Junction, ClassifyNeverReopensAndAccumulates) {
  ZyGeJunction j(0, P(), false, fakeCurve(0), 0);
  j.forwardOpen = false;
  j.classify(ZyGe::kXInOverlapOutOverlap, true, nullptr);  // would keep both open
  EXPECT_FALSE(j.forwardOpen);
  EXPECT_TRUE(j.backwardOpen);
  // Two crossings the same way add up; the opposite one cancels.
  ZyGeJunction w(0, P(), false, fakeCurve(0), 0);
  w.classify(ZyGe::kXInRightOutLeft, true, nullptr);
  w.classify(ZyGe::kXInLeftOutRight, false, nullptr);
  EXPECT_EQ(w.winding, 2);
  w.classify(ZyGe::kXInLeftOutRight, true, nullptr);
  EXPECT_EQ(w.winding, 1);
}

// Two overlap slots; the third is dropped and answers unresolved.
TEST(Junction, OverlapSlotsHoldTwo) {
  ZyGeJunction j(0, P(), false, fakeCurve(0), 0);
  ZyGeJunction a(0, P(), false, fakeCurve(1), 1), b(0, P(), false, fakeCurve(2), 1),
      c(0, P(), false, fakeCurve(3), 1);
  j.classify(ZyGe::kXInLeftOutOverlap, true, &a);
  j.classify(ZyGe::kXInOverlapOutRight, true, &b);
  j.classify(ZyGe::kXInOverlapOutLeft, true, &c);
  EXPECT_EQ(j.overlapConfig(&a), ZyGe::kXInLeftOutOverlap);
  EXPECT_EQ(j.overlapConfig(&b), ZyGe::kXInOverlapOutRight);
  EXPECT_EQ(j.overlapConfig(&c), ZyGe::kXUnresolved);
  EXPECT_EQ(j.overlapConfig(nullptr), ZyGe::kXUnresolved);
}

std::vector<const ZyGeJunction*> ring(const ZyGeJunction* start) {
  std::vector<const ZyGeJunction*> out;
  const ZyGeJunction* j = start;
  do {
    out.push_back(j);
    j = j->coincident;
  } while (j != start && out.size() < 100);
  return out;
}

TEST(Junction, LinkJunctionsSplicesRings) {
  ZyGeJunction a(0, P(), false, fakeCurve(0), 0), b(0, P(), false, fakeCurve(1), 1),
      c(0, P(), false, fakeCurve(2), 1), d(0, P(), false, fakeCurve(3), 0);
  b.linkJunctions(&c);  // ring b c
  EXPECT_EQ(ring(&b), (std::vector<const ZyGeJunction*>{&b, &c}));
  a.linkJunctions(&d);  // ring a d
  a.linkJunctions(&b);  // b's ring goes in right after a: a b c d
  EXPECT_EQ(ring(&a), (std::vector<const ZyGeJunction*>{&a, &b, &c, &d}));
  // Already one ring: nothing changes, from either side.
  c.linkJunctions(&a);
  a.linkJunctions(&d);
  a.linkJunctions(&a);
  EXPECT_EQ(ring(&a), (std::vector<const ZyGeJunction*>{&a, &b, &c, &d}));
  for (const ZyGeJunction* j : {&a, &b, &c, &d}) {
    EXPECT_TRUE(a.isJunctionAtPoint(j));
    EXPECT_TRUE(j->isJunctionAtPoint(&a));
  }
  ZyGeJunction e(0, P(), false, fakeCurve(4), 0);
  EXPECT_FALSE(a.isJunctionAtPoint(&e));
  a.linkJunctions(nullptr);
  EXPECT_EQ(ring(&a).size(), 4u);
}

TEST(Junction, SolitaryCases) {
  // Start and end of one closed curve at its seam: no crossing.
  ZyGeJunction s(0.0, P(), false, fakeCurve(0), 0), e(1.0, P(), false, fakeCurve(0), 0);
  s.next = s.prev = &e;
  e.next = e.prev = &s;
  s.linkJunctions(&e);
  EXPECT_TRUE(s.isSolitaryJunction());
  EXPECT_TRUE(e.isSolitaryJunction());
  // Two junctions on different curves at one point: a crossing.
  ZyGeJunction x(0.5, P(), false, fakeCurve(1), 0), y(0.5, P(), false, fakeCurve(2), 1);
  x.linkJunctions(&y);
  EXPECT_FALSE(x.isSolitaryJunction());
  EXPECT_FALSE(y.isSolitaryJunction());
  // The seam pair with a third curve through the point: a crossing.
  ZyGeJunction t(0.3, P(), false, fakeCurve(3), 1);
  s.linkJunctions(&t);
  EXPECT_FALSE(s.isSolitaryJunction());
  // A curve carrying only two junctions has next == prev, so the pair
  // always reads as a seam pair from both sides.
  ZyGeJunction u(0.2, P(), false, fakeCurve(4), 0), v(0.7, P(), false, fakeCurve(4), 0);
  u.next = u.prev = &v;
  v.next = v.prev = &u;
  u.linkJunctions(&v);
  EXPECT_TRUE(u.isSolitaryJunction());
  EXPECT_TRUE(v.isSolitaryJunction());
}

struct OverlapCase {
  const char* name;
  P at;
  bool reversed;
  bool jOpenF, jOpenB, kOpenF, kOpenB;  // before
  bool jF, jB, kF, kB;                  // open after
  bool jPF, jPB, kPF, kPB;              // partner directions after
};

// The overlap runs from (0,0) to (2,0) on the first curve.
TEST(Junction, SetCoincidentJunctionsTable) {
  const OverlapCase cases[] = {
      // Same direction: the first curve's stretch is closed, the second's kept.
      {"start", P(0, 0, 0), false, true, true, true, true, false, true, true, false, true, false,
       false, true},
      {"inside", P(1, 0, 0), false, true, true, true, true, false, false, false, false, true, true,
       true, true},
      {"end", P(2, 0, 0), false, true, true, true, true, true, false, false, true, false, true,
       true, false},
      // Opposite directions: open only where both were open.
      {"start reversed", P(0, 0, 0), true, true, true, false, true, false, true, false, true, true,
       false, true, false},
      {"end reversed", P(2, 0, 0), true, true, true, true, false, true, false, true, false, false,
       true, false, true},
      {"inside reversed", P(1, 0, 0), true, true, true, true, true, true, true, true, true, true,
       true, true, true},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZyGeJunction j(0, c.at, false, fakeCurve(0), 0), k(0, c.at, false, fakeCurve(1), 1);
    j.forwardOpen = c.jOpenF;
    j.backwardOpen = c.jOpenB;
    k.forwardOpen = c.kOpenF;
    k.backwardOpen = c.kOpenB;
    j.setCoincidentJunctions(&k, P(0, 0, 0), P(2, 0, 0), c.reversed, ZyGeContext::gTol);
    EXPECT_EQ(j.partner, &k);
    EXPECT_EQ(k.partner, &j);
    EXPECT_EQ(j.forwardOpen, c.jF);
    EXPECT_EQ(j.backwardOpen, c.jB);
    EXPECT_EQ(k.forwardOpen, c.kF);
    EXPECT_EQ(k.backwardOpen, c.kB);
    EXPECT_EQ(j.partnerForward, c.jPF);
    EXPECT_EQ(j.partnerBackward, c.jPB);
    EXPECT_EQ(k.partnerForward, c.kPF);
    EXPECT_EQ(k.partnerBackward, c.kPB);
  }
}

TEST(Junction, ZeroLengthOverlapOnlyPairs) {
  ZyGeJunction j(0, P(1, 1, 0), false, fakeCurve(0), 0), k(0, P(1, 1, 0), false, fakeCurve(1), 1);
  j.setCoincidentJunctions(&k, P(1, 1, 0), P(1, 1, 0), false, ZyGeContext::gTol);
  EXPECT_EQ(j.partner, &k);
  EXPECT_EQ(k.partner, &j);
  EXPECT_TRUE(j.forwardOpen && j.backwardOpen && k.forwardOpen && k.backwardOpen);
  EXPECT_FALSE(j.partnerForward || j.partnerBackward || k.partnerForward || k.partnerBackward);
  j.setCoincidentJunctions(nullptr, P(), P(1, 0, 0), false, ZyGeContext::gTol);  // ignored
  EXPECT_EQ(j.partner, &k);
}

// The destructor deletes every junction of every curve ring exactly once
// (ASan reports a leak or a double delete otherwise).
TEST(JunctionList, OwnsJunctionsOfEveryRing) {
  auto* list = new ZyGeJunctionList;
  EXPECT_TRUE(list->curves.isEmpty());
  EXPECT_TRUE(list->rangeStarts.isEmpty());
  EXPECT_EQ(list->trimInterval, nullptr);
  EXPECT_EQ(list->cacheCurve, nullptr);
  EXPECT_EQ(list->cacheJunction, nullptr);
  EXPECT_EQ(list->cacheIndex, -1);
  EXPECT_TRUE(list->trimStart.isEqualTo(P(0, 0, 0)));
  for (int c = 0; c < 3; ++c) {
    const int n = c + 1;  // rings of one, two and three junctions
    std::vector<ZyGeJunction*> js;
    for (int i = 0; i < n; ++i)
      js.push_back(new ZyGeJunction(i, P(i, c, 0), false, fakeCurve(c), 0));
    for (int i = 0; i < n; ++i) {
      js[i]->next = js[(i + 1) % n];
      js[i]->prev = js[(i + n - 1) % n];
    }
    list->curves.append(const_cast<ZyGeImpCurve3d*>(fakeCurve(c)));
    list->firstJunctions.append(js[0]);
  }
  delete list;
}

TEST(JunctionRegion, EmptyRecord) {
  ZyGeJunctionRegion r;
  EXPECT_TRUE(r.curves.isEmpty());
  EXPECT_TRUE(r.orientations.isEmpty());
  EXPECT_TRUE(r.flags.isEmpty());
  EXPECT_TRUE(r.normal.isEqualTo(ZyGeVector3d(0, 0, 0)));
  r.curves.append(const_cast<ZyGeImpCurve3d*>(fakeCurve(0)));
  r.orientations.append(1);
  r.flags.append(0);
}

}  // namespace

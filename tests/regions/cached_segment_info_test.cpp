#include <gtest/gtest.h>
#include <zyge.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

using SegmentArray =
    ZyArray<ZyGeCachedSegmentInfo, ZyArrayObjectCopyReallocator<ZyGeCachedSegmentInfo>>;

// Field order and sizes are part of the record (3 points, 2 doubles, pointer).
static_assert(std::is_standard_layout<ZyGeCachedSegmentInfo>::value, "plain record");
static_assert(std::is_trivially_copyable<ZyGeCachedSegmentInfo>::value, "memberwise copy");
static_assert(std::is_trivially_destructible<ZyGeCachedSegmentInfo>::value, "no destruction work");
static_assert(offsetof(ZyGeCachedSegmentInfo, start) == 0, "start");
static_assert(offsetof(ZyGeCachedSegmentInfo, end) == 24, "end");
static_assert(offsetof(ZyGeCachedSegmentInfo, mid) == 48, "mid");
static_assert(offsetof(ZyGeCachedSegmentInfo, startParam) == 72, "startParam");
static_assert(offsetof(ZyGeCachedSegmentInfo, endParam) == 80, "endParam");
static_assert(offsetof(ZyGeCachedSegmentInfo, curve) == 88, "curve");
static_assert(sizeof(ZyGeCachedSegmentInfo) == 96 || sizeof(void*) != 8, "96 bytes on LP64");

ZyGeCachedSegmentInfo segment(const ZyGePoint3d& s, const ZyGePoint3d& e, const ZyGePoint3d& m,
                              double t0 = 0, double t1 = 1, ZyGeImpCurve3d* c = nullptr) {
  ZyGeCachedSegmentInfo r;
  r.start = s;
  r.end = e;
  r.mid = m;
  r.startParam = t0;
  r.endParam = t1;
  r.curve = c;
  return r;
}

// Default construction zeroes the three points (the parameters and the
// curve pointer stay unset until the record is assigned). The storage is
// dirtied first so that a constructor that skipped a point shows it.
TEST(ZyGeCachedSegmentInfo, DefaultConstructionZeroesThePoints) {
  void* storage = ::operator new(sizeof(ZyGeCachedSegmentInfo));
  std::memset(storage, 0x5A, sizeof(ZyGeCachedSegmentInfo));
  auto* r = ::new (storage) ZyGeCachedSegmentInfo();
  const ZyGePoint3d* pts[3] = {&r->start, &r->end, &r->mid};
  for (const ZyGePoint3d* p : pts) {
    EXPECT_EQ(p->x, 0.0);
    EXPECT_EQ(p->y, 0.0);
    EXPECT_EQ(p->z, 0.0);
  }
  r->~ZyGeCachedSegmentInfo();
  ::operator delete(storage);
}

struct EqualityCase {
  const char* what;
  ZyGePoint3d s1, e1, m1, s2, e2, m2;
  bool equal;
};

// Would catch: ignoring the mid point, accepting only one order of the ends,
// or accepting any mix of the four end comparisons (the "half crossed" rows).
const EqualityCase kEqualityCases[] = {
    {"same", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, true},
    {"crossed", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0, 0}, {1, 1, 0}, true},
    {"within tol",
     {0, 0, 0},
     {2, 0, 0},
     {1, 1, 0},
     {0, 5e-11, 0},
     {2, 0, 5e-11},
     {1, 1, 5e-11},
     true},
    {"crossed within tol",
     {0, 0, 0},
     {2, 0, 0},
     {1, 1, 0},
     {2, 5e-11, 0},
     {0, 0, 5e-11},
     {1, 1 - 5e-11, 0},
     true},
    {"mid differs", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, false},
    {"mid just outside tol",
     {0, 0, 0},
     {2, 0, 0},
     {1, 1, 0},
     {0, 0, 0},
     {2, 0, 0},
     {1, 1, 2e-10},
     false},
    {"end differs", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}, {3, 0, 0}, {1, 1, 0}, false},
    {"start differs", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 1e-9, 0}, {2, 0, 0}, {1, 1, 0}, false},
    // start matches other's start and other's end, end matches neither
    {"half crossed 1", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, false},
    // this end matches other's start, this start matches neither of other's ends
    {"half crossed 2", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 0, 0}, {1, 1, 0}, false},
};

TEST(ZyGeCachedSegmentInfo, EqualityTableAlsoMovedAndScaled) {
  struct Frame {
    double scale;
    ZyGeVector3d shift;
  };
  // The tolerance is absolute: scale only by factors that keep the
  // in-tolerance offsets inside and the outside ones outside.
  const Frame frames[] = {{1, {0, 0, 0}}, {1, {1e3, -2e3, 5e2}}, {0.9, {-7, 3, 11}}};
  for (const Frame& f : frames) {
    auto map = [&](const ZyGePoint3d& p) {
      return ZyGePoint3d(p.x * f.scale, p.y * f.scale, p.z * f.scale) + f.shift;
    };
    for (const EqualityCase& c : kEqualityCases) {
      const auto a = segment(map(c.s1), map(c.e1), map(c.m1));
      const auto b = segment(map(c.s2), map(c.e2), map(c.m2));
      EXPECT_EQ(a == b, c.equal) << c.what << " shift " << f.shift.x;
      EXPECT_EQ(b == a, c.equal) << c.what << " (swapped)";
      EXPECT_EQ(a != b, !c.equal) << c.what;
    }
  }
}

// Parameters and curve pointer do not take part: the same piece found
// through another junction with other parameters is still the same piece.
TEST(ZyGeCachedSegmentInfo, ParametersAndCurveAreNotCompared) {
  auto* curveA = reinterpret_cast<ZyGeImpCurve3d*>(std::uintptr_t(0x1000));
  const auto a = segment({0, 0, 0}, {1, 0, 0}, {0.5, 0.2, 0}, 0.0, 1.0, nullptr);
  const auto b = segment({0, 0, 0}, {1, 0, 0}, {0.5, 0.2, 0}, 3.0, 7.0, curveA);
  EXPECT_TRUE(a == b);
}

TEST(ZyGeCachedSegmentInfo, EqualityFollowsTheGlobalTolerance) {
  const ZyGeTol saved = ZyGeContext::gTol;
  const auto a = segment({0, 0, 0}, {1, 0, 0}, {0.5, 0.5, 0});
  const auto b = segment({0, 0, 0}, {1, 0, 0}, {0.5, 0.5, 1e-6});
  EXPECT_FALSE(a == b);
  ZyGeContext::gTol.pointTol = 1e-5;
  EXPECT_TRUE(a == b);
  ZyGeContext::gTol = saved;
}

// The object-copy array default-constructs every slot (zero points) and
// find() uses the record's equality, ends in either order.
TEST(ZyGeCachedSegmentInfo, ArrayOfRecords) {
  SegmentArray segs;
  EXPECT_EQ(segs.find(segment({0, 0, 0}, {0, 0, 0}, {0, 0, 0})), -1);  // empty
  // Leave a dirty freed block where the array's buffer will come from.
  void* junk = ::operator new(8 * sizeof(ZyGeCachedSegmentInfo));
  std::memset(junk, 0xFF, 8 * sizeof(ZyGeCachedSegmentInfo));
  ::operator delete(junk);
  segs.setLogicalLength(3);
  for (int i = 0; i < 3; ++i) {
    for (const ZyGePoint3d& p : {segs[i].start, segs[i].end, segs[i].mid}) {
      EXPECT_TRUE(p.x == 0.0 && p.y == 0.0 && p.z == 0.0) << i;
    }
  }
  segs.setLogicalLength(0);
  int dummy = 0;
  auto* curve = reinterpret_cast<ZyGeImpCurve3d*>(&dummy);
  for (int i = 0; i < 10; ++i) {
    segs.append(
        segment({double(i), 0, 0}, {double(i + 1), 0, 0}, {i + 0.5, 1, 0}, i, i + 1, curve));
  }
  const auto backwards = segment({5, 0, 0}, {4, 0, 0}, {4.5, 1, 0});
  EXPECT_EQ(segs.find(backwards), 4);
  EXPECT_EQ(segs[4].curve, curve);
  EXPECT_EQ(segs[4].startParam, 4.0);
  segs.insertAt(1, backwards);  // an earlier equal record wins
  EXPECT_EQ(segs.find(segs[5]), 1);
  EXPECT_EQ(segs.find(segment({0, 0, 0}, {1, 0, 0}, {0.5, -1, 0})), -1);
  segs.removeAt(1);
  EXPECT_EQ(segs.find(backwards), 4);
}

}  // namespace

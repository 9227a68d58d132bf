#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// The field order is part of the binary interface the host compiles against.
static_assert(std::is_standard_layout<ZyGeTol>::value, "ZyGeTol is plain data");
static_assert(offsetof(ZyGeTol, pointTol) == 0, "pointTol first");
static_assert(offsetof(ZyGeTol, vectorTol) == 8, "vectorTol second");
static_assert(offsetof(ZyGeTol, auxTol1) == 16, "auxTol1 third");
static_assert(offsetof(ZyGeTol, auxTol2) == 24, "auxTol2 fourth");
static_assert(offsetof(ZyGeTol, auxTol3) == 32, "auxTol3 fifth");
static_assert(offsetof(ZyGeTol, relative) == 40, "relative flag last");
static_assert(sizeof(ZyGeTol::relative) == 4, "the flag is a 32-bit int");
static_assert(sizeof(ZyPemvoVersion) == 10, "version record is ten bytes");
static_assert(sizeof(ZyGeUtil::offsetMethod) == 2 && sizeof(ZyGeUtil::exactOffset) == 2,
              "the switches are 16-bit");
static_assert(std::is_signed<decltype(ZyGeUtil::offsetMethod)>::value, "offsetMethod is signed");
static_assert(sizeof(ZyGe::ErrorCondition) == sizeof(int), "error codes are an int enumeration");

// A constexpr default constructor is what makes ZyGeContext::gTol constant-
// initialised, so static initialisers elsewhere may read it at load.
constexpr ZyGeTol kConstTol;
static_assert(kConstTol.pointTol == 1e-10 && kConstTol.vectorTol == 1e-12, "defaults");
constexpr ZyPemvoVersion kConstVersion(1, 2, 3, 4);
static_assert(kConstVersion.majorVersion() == 1, "constant-initialisable version record");

// Read by this executable's own dynamic initialisation, after the library's
// load-time globals are in place.
const ZyGeTol gTolSeenAtStartup = ZyGeContext::gTol;
const ZyPemvoVersion gVersionSeenAtStartup = ZyGe::gLibVersion;

TEST(Tol, DefaultsAndLoadTimeGlobal) {
  const ZyGeTol t;
  EXPECT_EQ(t.pointTol, 1e-10);
  EXPECT_EQ(t.vectorTol, 1e-12);
  EXPECT_EQ(t.auxTol1, 1e-10);
  EXPECT_EQ(t.auxTol2, 1e-10);
  EXPECT_EQ(t.auxTol3, 1e-10);
  EXPECT_EQ(t.relative, 0);
  EXPECT_EQ(t.equalPoint(), 1e-10);
  EXPECT_EQ(t.equalVector(), 1e-12);
  EXPECT_FALSE(t.isRelative());
  for (const ZyGeTol* g : {&gTolSeenAtStartup, static_cast<const ZyGeTol*>(&ZyGeContext::gTol)}) {
    EXPECT_EQ(std::memcmp(g, &t, offsetof(ZyGeTol, relative) + sizeof(int)), 0);
  }
}

TEST(Tol, AccessorsWriteTheFields) {
  ZyGeTol t;
  t.setEqualPoint(1e-6);
  t.setEqualVector(1e-8);
  t.setRelative(true);
  EXPECT_EQ(t.pointTol, 1e-6);
  EXPECT_EQ(t.vectorTol, 1e-8);
  EXPECT_NE(t.relative, 0);
  t.setRelative(false);
  EXPECT_EQ(t.relative, 0);
}

// Relative equality: t grows with the largest coordinate. A rule that scaled by
// only one operand, or took max without 1, fails one of these rows.
TEST(Tol, RelativeFlagScalesThePointAndVectorTolerance) {
  ZyGeTol rel;
  rel.relative = 1;
  const ZyGeTol abs;
  struct Row {
    double a, b;
    bool relEqual, absEqual;
  } rows[] = {
      {1e6, 1e6 + 5e-5, true, false},   // t = 1e-4
      {1e6, 1e6 + 2e-4, false, false},  // beyond 1e-4
      {1e6 + 5e-5, 1e6, true, false},   // either operand may carry the size
      {0.5, 0.5 + 5e-11, true, true},   // m = max(1, ...) never shrinks t
      {0.5, 0.5 + 2e-10, false, false},
  };
  for (const Row& r : rows) {
    for (double shift : {0.0, -0.75}) {  // a small y changes nothing; m counts all coordinates
      const ZyGePoint3d p(r.a, shift, 0), q(r.b, shift, 0);
      EXPECT_EQ(p.isEqualTo(q, rel), r.relEqual) << r.a << " " << r.b;
      EXPECT_EQ(p.isEqualTo(q, abs), r.absEqual) << r.a << " " << r.b;
      EXPECT_EQ(ZyGePoint2d(r.a, shift).isEqualTo(ZyGePoint2d(r.b, shift), rel), r.relEqual);
    }
  }
  // Vectors use vectorTol: at 1e6, 1e-12 becomes 1e-6.
  EXPECT_TRUE(ZyGeVector3d(1e6, 0, 0).isEqualTo(ZyGeVector3d(1e6 + 5e-7, 0, 0), rel));
  EXPECT_FALSE(ZyGeVector3d(1e6, 0, 0).isEqualTo(ZyGeVector3d(1e6 + 5e-7, 0, 0), abs));
  EXPECT_TRUE(ZyGeVector2d(0, 1e6).isEqualTo(ZyGeVector2d(0, 1e6 + 5e-7), rel));
}

// Inclusive comparison of squared distances: a distance of exactly t is equal.
TEST(Tol, EqualityIsInclusive) {
  ZyGeTol t;
  t.pointTol = 0.625;  // dyadic values: every square and sum below is exact
  t.vectorTol = 0.25;
  EXPECT_TRUE(ZyGePoint3d(0, 0, 0).isEqualTo(ZyGePoint3d(0.375, 0.5, 0), t));  // 0.625 exactly
  EXPECT_FALSE(ZyGePoint3d(0, 0, 0).isEqualTo(ZyGePoint3d(0.375, 0.5000001, 0), t));
  EXPECT_TRUE(ZyGeVector2d(0, 0).isEqualTo(ZyGeVector2d(0.25, 0), t));
  EXPECT_FALSE(ZyGeVector2d(0, 0).isEqualTo(ZyGeVector2d(0.2500001, 0), t));
}

TEST(Version, LoadTimeValueAndConstants) {
  for (const ZyPemvoVersion* v :
       {static_cast<const ZyPemvoVersion*>(&ZyGe::gLibVersion), &gVersionSeenAtStartup}) {
    EXPECT_EQ(v->majorVersion(), 2);
    EXPECT_EQ(v->minorVersion(), 0);
    EXPECT_EQ(v->correctiveVersion(), 0);
    EXPECT_EQ(v->schemaVersion(), 0);
    EXPECT_TRUE(*v == ZyPemvoVersion::kReleaseWex);
  }
  const ZyPemvoVersion def;
  EXPECT_TRUE(def == ZyPemvoVersion(2, 0, 0, 0));
  // All ten bytes of the constants are given: the six further bytes are zero.
  const unsigned char wex[10] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const unsigned char qam[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const unsigned char r095[10] = {};
  EXPECT_EQ(std::memcmp(&ZyPemvoVersion::kReleaseWex, wex, 10), 0);
  EXPECT_EQ(std::memcmp(&ZyPemvoVersion::kReleaseQam, qam, 10), 0);
  EXPECT_EQ(std::memcmp(&ZyPemvoVersion::kRelease0_95, r095, 10), 0);
  EXPECT_EQ(std::memcmp(&ZyGe::gLibVersion, wex, 10), 0);
  EXPECT_TRUE(ZyPemvoVersion::kRelease0_95 < ZyPemvoVersion::kReleaseQam);
  EXPECT_TRUE(ZyPemvoVersion::kReleaseQam < ZyPemvoVersion::kReleaseWex);
}

TEST(Version, AccessorsAndByteOrder) {
  ZyPemvoVersion v(9, 8, 7, 6);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&v);
  EXPECT_EQ(b[0], 9);
  EXPECT_EQ(b[1], 8);
  EXPECT_EQ(b[2], 7);
  EXPECT_EQ(b[3], 6);
  v.setMajorVersion(1);
  v.setMinorVersion(2);
  v.setCorrectiveVersion(3);
  v.setSchemaVersion(4);
  EXPECT_EQ(v.majorVersion(), 1);
  EXPECT_EQ(v.minorVersion(), 2);
  EXPECT_EQ(v.correctiveVersion(), 3);
  EXPECT_EQ(v.schemaVersion(), 4);
}

// The six further bytes ride along with copies but never take part in a
// comparison. A comparison over all ten bytes (memcmp) fails here.
TEST(Version, FurtherBytesAreCopiedButIgnored) {
  ZyPemvoVersion a(1, 2, 3, 4);
  ZyPemvoVersion b(1, 2, 3, 4);
  unsigned char* ab = reinterpret_cast<unsigned char*>(&a);
  for (int i = 4; i < 10; ++i) ab[i] = static_cast<unsigned char>(0xA0 + i);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(a > b);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(a >= b);
  const ZyPemvoVersion copy(a);
  EXPECT_EQ(std::memcmp(&copy, &a, 10), 0);
  b = a;
  EXPECT_EQ(std::memcmp(&b, &a, 10), 0);
  const ZyPemvoVersion& alias = b;
  b = alias;  // self-assignment keeps the record
  EXPECT_EQ(std::memcmp(&b, &a, 10), 0);
}

// All six relations against lexicographic tuple order on a grid of records.
TEST(Version, OrderIsLexicographic) {
  std::vector<std::tuple<int, int, int, int>> vals;
  for (int ma : {0, 1, 255})
    for (int mi : {0, 2})
      for (int co : {0, 3})
        for (int sc : {0, 4, 200}) vals.emplace_back(ma, mi, co, sc);
  auto make = [](const std::tuple<int, int, int, int>& t) {
    return ZyPemvoVersion(
        static_cast<unsigned char>(std::get<0>(t)), static_cast<unsigned char>(std::get<1>(t)),
        static_cast<unsigned char>(std::get<2>(t)), static_cast<unsigned char>(std::get<3>(t)));
  };
  for (const auto& s : vals) {
    for (const auto& t : vals) {
      const ZyPemvoVersion a = make(s), b = make(t);
      EXPECT_EQ(a == b, s == t);
      EXPECT_EQ(a != b, s != t);
      EXPECT_EQ(a < b, s < t);
      EXPECT_EQ(a <= b, s <= t);
      EXPECT_EQ(a > b, s > t);
      EXPECT_EQ(a >= b, s >= t);
    }
  }
  EXPECT_TRUE(ZyPemvoVersion(1, 2, 3, 4) < ZyPemvoVersion(1, 2, 4, 0));
}

TEST(Context, DefaultHooks) {
  EXPECT_EQ(ZyGeContext::gOrthoVector, &ZyGeArbAxis);
  EXPECT_EQ(ZyGeContext::gErrorFunc, &ZyGeErrorFunc);
  EXPECT_EQ(ZyGeContext::gAllocMem, &ZyGeAllocMem);
  EXPECT_EQ(ZyGeContext::gFreeMem, &ZyGeFreeMem);
  EXPECT_EQ(ZyGeUtil::gBreakFunc, &ZyGeBreakFunc);
  EXPECT_FALSE(ZyGeBreakFunc());
  EXPECT_FALSE(ZyGeUtil::gBreakFunc());
  EXPECT_EQ(ZyGeUtil::offsetMethod, 2);
  EXPECT_EQ(ZyGeUtil::exactOffset, 0);
  ZyGeContext::gErrorFunc();  // does nothing
  // The allocation pair is malloc/free: ASan would flag a mismatch or a short block.
  void* p = ZyGeContext::gAllocMem(64);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5a, 64);
  ZyGeContext::gFreeMem(p);
  ZyGeFreeMem(nullptr);
}

TEST(Context, ErrorConditionValues) {
  EXPECT_EQ(ZyGe::kErrNone, 0);
  EXPECT_EQ(ZyGe::kErrThisZeroLength, 1);
  EXPECT_EQ(ZyGe::kErrArg1ZeroLength, 2);
  EXPECT_EQ(ZyGe::kErrArg2ZeroLength, 3);
  EXPECT_EQ(ZyGe::kErrArgsPerpendicular, 4);
  EXPECT_EQ(ZyGe::kErrPoints12Equal, 5);
  EXPECT_EQ(ZyGe::kErrPoints13Equal, 6);
  EXPECT_EQ(ZyGe::kErrPoints23Equal, 7);
  EXPECT_EQ(ZyGe::kErrPointsColinear, 8);
  EXPECT_EQ(ZyGe::kErrPointAtInfinity, 9);
  EXPECT_EQ(ZyGe::kErrPointOnCurve, 10);
  EXPECT_EQ(ZyGe::kErrPointInsideCircle, 11);
}

ZyGeVector3d arbAxis(double x, double y, double z) {
  ZyGeVector3d r(7, 7, 7);  // overwritten completely
  ZyGeArbAxis(ZyGeVector3d(x, y, z), r);
  return r;
}

TEST(ArbAxis, TableOfTheRule) {
  struct Row {
    ZyGeVector3d n, expected;
  } rows[] = {
      {{0, 0, 1}, {1, 0, 0}},
      {{0, 0, -1}, {-1, 0, 0}},
      {{0, 0, 5}, {5, 0, 0}},  // not normalised
      {{1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {-1, 0, 0}},
      {{0.01, 0, 1}, {1, 0, -0.01}},         // both below 1/64: Y × n
      {{0, 0.01, 1}, {1, 0, 0}},             // Y × n drops the y part
      {{1.0 / 64, 0, 1}, {0, 1.0 / 64, 0}},  // |nx| = 1/64 is not below: Z × n
      {{0, 1e-3, 0}, {-1e-3, 0, 0}},         // Y × n vanishes: falls back to Z × n
      {{0, 0, 0}, {0, 0, 0}},                // zero stays zero
  };
  for (const Row& r : rows) {
    const ZyGeVector3d a = arbAxis(r.n.x, r.n.y, r.n.z);
    EXPECT_EQ(a.x, r.expected.x) << r.n.x << " " << r.n.y << " " << r.n.z;
    EXPECT_EQ(a.y, r.expected.y);
    EXPECT_EQ(a.z, r.expected.z);
  }
}

// Over random normals the axis is perpendicular (to rounding) and equals the
// cross product the rule names; far from Z it is horizontal.
TEST(ArbAxis, PerpendicularOverRandomNormals) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    const double s = (i % 3 == 0) ? 0.02 : 1.0;  // a third of them near the Z axis
    const ZyGeVector3d n(s * u(rng), s * u(rng), u(rng) * 10);
    const ZyGeVector3d a = arbAxis(n.x, n.y, n.z);
    const ZyGeVector3d expected = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
                                      ? ZyGeVector3d::kYAxis.crossProduct(n)
                                      : ZyGeVector3d::kZAxis.crossProduct(n);
    EXPECT_NEAR(a.dotProduct(n), 0.0, 1e-14 * n.lengthSqrd());
    EXPECT_TRUE(a.isEqualTo(expected, ZyGeTol())) << i;
    EXPECT_GT(a.length(), 0.0);
  }
}

void swapAxes(const ZyGeVector3d& n, ZyGeVector3d& x) { x.set(n.y, -n.x, 0); }

// A replaced hook changes perpVector from then on; restoring brings the rule back.
TEST(Context, ReplacedOrthoVectorHookIsUsed) {
  const ZyGeVector3d n(0, 0, 1);
  ZyGeContext::gOrthoVector = swapAxes;
  const ZyGeVector3d replaced = ZyGeVector3d(3, 4, 0).perpVector();
  const ZyGeVector3d nz = n.perpVector();
  ZyGeContext::gOrthoVector = nullptr;  // a cleared hook falls back to the default rule
  const ZyGeVector3d cleared = n.perpVector();
  ZyGeContext::gOrthoVector = ZyGeArbAxis;
  EXPECT_TRUE(replaced.isEqualTo(ZyGeVector3d(0.8, -0.6, 0)));
  EXPECT_TRUE(nz.isEqualTo(ZyGeVector3d(0, 0, 0)));  // the hook's zero is kept
  EXPECT_TRUE(cleared.isEqualTo(ZyGeVector3d(1, 0, 0)));
  EXPECT_TRUE(n.perpVector().isEqualTo(ZyGeVector3d(1, 0, 0)));
}

bool alwaysBreak() { return true; }

TEST(Context, SwitchesAreAssignable) {
  ZyGeUtil::gBreakFunc = alwaysBreak;
  EXPECT_TRUE(ZyGeUtil::gBreakFunc());
  ZyGeUtil::gBreakFunc = ZyGeBreakFunc;
  EXPECT_FALSE(ZyGeUtil::gBreakFunc());
  ZyGeUtil::exactOffset = 1;
  EXPECT_EQ(ZyGeUtil::exactOffset, 1);
  ZyGeUtil::exactOffset = 0;
  // A changed gTol takes effect for the next operation without a tolerance.
  const ZyGeTol saved = ZyGeContext::gTol;
  ZyGeContext::gTol.pointTol = 1e-3;
  EXPECT_TRUE(ZyGePoint3d(0, 0, 0) == ZyGePoint3d(5e-4, 0, 0));
  ZyGeContext::gTol = saved;
  EXPECT_FALSE(ZyGePoint3d(0, 0, 0) == ZyGePoint3d(5e-4, 0, 0));
}

}  // namespace

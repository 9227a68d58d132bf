// Records read from streams that no writer produced: negative and huge
// counts, impossible buffer sizes, cut streams, fields of the wrong kind.
// Each must end in a non-zero status without overrunning anything (the
// sanitizer build checks) and without reserving storage out of proportion to
// what the stream delivers (the allocation probe below checks).
#include <gtest/gtest.h>
#include <zyge.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

#include "support/memory_filers.h"

// ---- Allocation probe ---------------------------------------------------------------
// Replaces the global allocation functions of this test program (the library
// allocates through them as well) to record the largest single request made
// while a probe is armed.
namespace {
std::atomic<bool> gProbeArmed{false};
std::atomic<std::size_t> gLargestRequest{0};

void* probedAlloc(std::size_t n) {
  if (gProbeArmed.load(std::memory_order_relaxed)) {
    std::size_t seen = gLargestRequest.load(std::memory_order_relaxed);
    while (n > seen && !gLargestRequest.compare_exchange_weak(seen, n)) {
    }
  }
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return probedAlloc(n); }
void* operator new[](std::size_t n) { return probedAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return probedAlloc(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return probedAlloc(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using zyge_test::FilerTape;
using zyge_test::Kind;
using zyge_test::MemoryDwgFiler;
using zyge_test::MemoryDxfFiler;
using zyge_test::MemoryFiler;

class Probe {
 public:
  Probe() {
    gLargestRequest = 0;
    gProbeArmed = true;
  }
  ~Probe() { gProbeArmed = false; }
  std::size_t largest() const { return gLargestRequest.load(); }
};

constexpr std::size_t kMiB = std::size_t(1) << 20;
const ZyPemvoVersion kGeneric(2, 0, 0, 0);
constexpr int kBad = ZyGeFileIO::kStatusBadRecord;

// The probe must see the library's allocations, or every bound below would
// pass vacuously.
TEST(AllocationProbe, SeesTheLibrarysAllocations) {
  MemoryFiler f;
  f.tape.push(Kind::kLong, 1000).push(Kind::kLong, 1000).push(Kind::kLong, 8);
  for (int i = 0; i < 1000; ++i) f.tape.push(Kind::kDouble, double(i));
  ZyArray<double> a;
  Probe probe;
  ASSERT_EQ(ZyGeFileIO::inFields(&f, a, kGeneric), 0);
  EXPECT_GE(probe.largest(), 1000 * sizeof(double));
}

// A header followed by the given number of elements of the element's kind.
template <class E>
void pushHeader(FilerTape& t, int n, int physical, int grow) {
  t.push(Kind::kLong, n).push(Kind::kLong, physical).push(Kind::kLong, grow);
}

template <class E>
Kind kindOf();
template <>
Kind kindOf<ZyGePoint2d>() {
  return Kind::kPoint2d;
}
template <>
Kind kindOf<ZyGeVector2d>() {
  return Kind::kVector2d;
}
template <>
Kind kindOf<ZyGePoint3d>() {
  return Kind::kPoint3d;
}
template <>
Kind kindOf<ZyGeVector3d>() {
  return Kind::kVector3d;
}
template <>
Kind kindOf<double>() {
  return Kind::kDouble;
}
template <>
Kind kindOf<int>() {
  return Kind::kLong;
}

template <class E>
E valueAt(int i) {
  if constexpr (std::is_same<E, int>::value) {
    return 3 * i - 7;
  } else if constexpr (std::is_same<E, double>::value) {
    return i * 0.125 - 1.0;
  } else if constexpr (std::is_same<E, ZyGePoint2d>::value ||
                       std::is_same<E, ZyGeVector2d>::value) {
    return E(i, -0.5 * i);
  } else {
    return E(i, -0.5 * i, i + 0.25);
  }
}

template <class E>
void pushElements(FilerTape& t, int count) {
  for (int i = 0; i < count; ++i) {
    if (kindOf<E>() == Kind::kLong) {
      t.push(Kind::kLong, i);
    } else {
      t.push(kindOf<E>(), ZyGePoint3d(i, i + 0.5, -i));
    }
  }
}

struct HeaderCase {
  const char* what;
  int n;
  int physical;
  int grow;
  int delivered;  // elements on the tape after the header
  int status;     // expected
};

template <class E>
class HostileArray : public ::testing::Test {};
using ElementTypes =
    ::testing::Types<ZyGePoint2d, ZyGeVector2d, ZyGePoint3d, ZyGeVector3d, double, int>;
TYPED_TEST_SUITE(HostileArray, ElementTypes);

// Forged headers: a record the reader cannot take ends with kStatusBadRecord
// before anything is reserved for it; a huge count that the stream does not
// back ends with the filer's end-of-data status after storage for about what
// arrived. A reader that trusted the count would reserve gigabytes (or fail
// to, and throw); one that trusted a physical length below the count would
// leave elements behind and read the next record out of step.
TYPED_TEST(HostileArray, ForgedHeaders) {
  using E = TypeParam;
  const HeaderCase cases[] = {
      {"negative count", -1, 8, 8, 0, kBad},
      {"most negative count", INT_MIN, 8, 8, 0, kBad},
      {"negative physical length", 3, -1, 8, 3, kBad},
      {"physical below count", 5, 3, 8, 5, kBad},
      {"huge reserve for few elements", 4, INT_MAX, 8, 4, kBad},
      {"huge count, physical to match, few elements", INT_MAX, INT_MAX, 8, 3,
       zyge_test::kEndOfData},
      {"huge count, nothing delivered", INT_MAX - 7, INT_MAX, INT_MAX, 0, zyge_test::kEndOfData},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFiler f;
    pushHeader<E>(f.tape, c.n, c.physical, c.grow);
    pushElements<E>(f.tape, c.delivered);
    ZyArray<E> a;
    a.append(E());
    a.append(E());
    int status = 0;
    std::size_t largest = 0;
    {
      Probe probe;
      status = ZyGeFileIO::inFields(&f, a, kGeneric);
      largest = probe.largest();
    }
    EXPECT_EQ(status, c.status);
    EXPECT_LE(largest, 2 * kMiB);
    if (c.status == kBad && c.n < 0) {
      EXPECT_EQ(a.length(), 2);  // refused before anything was applied
    }
    EXPECT_LE(a.physicalLength(), static_cast<int>(2 * kMiB / sizeof(E)));
  }
}

// A grow length is stored as filed, but no later growth step may follow it
// out of proportion: one append after reading a one-element record with a
// forged grow length stays a small request (a step of INT_MAX elements asks
// for tens of gigabytes).
TYPED_TEST(HostileArray, FiledGrowLengthDoesNotSteerHugeSteps) {
  using E = TypeParam;
  for (const int grow : {INT_MAX, 100000000, 1 << 20}) {
    SCOPED_TRACE(grow);
    MemoryFiler f;
    pushHeader<E>(f.tape, 1, 1, grow);
    pushElements<E>(f.tape, 1);
    ZyArray<E> a;
    ASSERT_EQ(ZyGeFileIO::inFields(&f, a, kGeneric), 0);
    EXPECT_EQ(a.growLength(), grow);
    std::size_t largest = 0;
    {
      Probe probe;
      a.append(E());
      largest = probe.largest();
    }
    EXPECT_LT(largest, 2 * kMiB);
    EXPECT_EQ(a.length(), 2);
  }
}

TEST(HostileKnotVector, FiledGrowLengthDoesNotSteerHugeSteps) {
  MemoryDwgFiler f;
  f.tape.push(Kind::kDouble, 1e-9)
      .push(Kind::kLong, 1)
      .push(Kind::kLong, 1)
      .push(Kind::kLong, INT_MAX)
      .push(Kind::kDouble, 0.0);
  ZyGeKnotVector k(0.5);
  ASSERT_EQ(ZyGeDwgIO::inFields(&f, k), 0);
  std::size_t largest = 0;
  {
    Probe probe;
    k.append(1.0);
    largest = probe.largest();
  }
  EXPECT_LT(largest, 2 * kMiB);
  EXPECT_EQ(k.length(), 2);
}

// A large honest record (beyond the count that is reserved up front) is read
// in steps that follow the data and ends exactly as the writer's array was.
TYPED_TEST(HostileArray, LargeHonestRecordReadsExactly) {
  using E = TypeParam;
  const int n = static_cast<int>(3 * kMiB / sizeof(E)) + 17;
  ZyArray<E> value;
  value.setPhysicalLength(n + 100);
  value.setLogicalLength(n);
  for (int i = 0; i < n; ++i) value[i] = valueAt<E>(i);
  value.setGrowLength(12);
  MemoryFiler f;
  ASSERT_EQ(ZyGeFileIO::outFields(&f, value, kGeneric), 0);
  f.tape.rewind();
  ZyArray<E> got;
  ASSERT_EQ(ZyGeFileIO::inFields(&f, got, kGeneric), 0);
  EXPECT_EQ(got.logicalLength(), n);
  EXPECT_EQ(got.physicalLength(), n + 100);
  EXPECT_EQ(got.growLength(), 12);
  EXPECT_EQ(f.tape.cursor, f.tape.fields.size());
  // Elements on both sides of every storage step, and the last one.
  for (int i : {0, 1, n / 3, n / 2, n - 2, n - 1}) EXPECT_TRUE(got[i] == valueAt<E>(i)) << i;
}

// A large count cut short: storage stays within about twice what arrived.
TEST(HostileArrayBounds, CutLargeRecordReservesAboutWhatArrived) {
  const int delivered = 400000;  // 3.2 MB of doubles
  MemoryFiler f;
  f.tape.push(Kind::kLong, INT_MAX).push(Kind::kLong, INT_MAX).push(Kind::kLong, 8);
  for (int i = 0; i < delivered; ++i) f.tape.push(Kind::kDouble, i * 0.25);
  ZyArray<double> a;
  std::size_t largest = 0;
  int status = 0;
  {
    Probe probe;
    status = ZyGeFileIO::inFields(&f, a, kGeneric);
    largest = probe.largest();
  }
  EXPECT_EQ(status, zyge_test::kEndOfData);
  EXPECT_LE(largest, 2 * delivered * sizeof(double) + 2 * kMiB);
  // What arrived is stored.
  ASSERT_GE(a.length(), delivered);
  EXPECT_EQ(a[delivered - 1], (delivered - 1) * 0.25);
}

TEST(HostileKnotVector, ForgedCountsAndCutStreams) {
  struct Case {
    const char* what;
    int n;
    int physical;
    int delivered;
    int status;
  };
  const Case cases[] = {
      {"negative count", -4, 0, 0, kBad},
      {"physical below count", 6, 2, 6, kBad},
      {"huge reserve", 2, INT_MAX, 2, kBad},
      {"huge count", INT_MAX, INT_MAX, 5, zyge_test::kEndOfData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryDwgFiler f;
    f.tape.push(Kind::kDouble, 1e-9)
        .push(Kind::kLong, c.n)
        .push(Kind::kLong, c.physical)
        .push(Kind::kLong, 8);
    for (int i = 0; i < c.delivered; ++i) f.tape.push(Kind::kDouble, double(i));
    ZyGeKnotVector k(0.5);
    int status = 0;
    std::size_t largest = 0;
    {
      Probe probe;
      status = ZyGeDwgIO::inFields(&f, k);
      largest = probe.largest();
    }
    EXPECT_EQ(status, c.status);
    EXPECT_LE(largest, 2 * kMiB);
  }
}

// In DXF mode the counts arrive as items like any other; the same checks
// apply, and an item of another kind than expected is read as the record's
// field would be (the item record is fixed-size, so nothing overruns).
TEST(HostileDxf, ForgedCountsAndMismatchedItems) {
  {
    MemoryDxfFiler f;
    f.tape.push(Kind::kLong, -9, 90).push(Kind::kLong, 0, 90).push(Kind::kLong, 8, 90);
    ZyArray<ZyGePoint3d> a;
    EXPECT_EQ(ZyGeDxfIO::inFields(&f, a), kBad);
  }
  {
    MemoryDxfFiler f;
    f.tape.push(Kind::kLong, INT_MAX, 90).push(Kind::kLong, INT_MAX, 90).push(Kind::kLong, 8, 90);
    f.tape.push(Kind::kPoint3d, ZyGePoint3d(1, 2, 3), 10);
    ZyArray<ZyGePoint3d> a;
    Probe probe;
    EXPECT_EQ(ZyGeDxfIO::inFields(&f, a), zyge_test::kEndOfData);
    EXPECT_LE(probe.largest(), 2 * kMiB);
  }
  {
    // A 3D point item where a 2D point is expected: two doubles are taken.
    MemoryDxfFiler f;
    f.tape.push(Kind::kPoint3d, ZyGePoint3d(4, 5, 6), 10);
    ZyGePoint2d p;
    ASSERT_EQ(ZyGeDxfIO::inFields(&f, p), 0);
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(p.y, 5);
  }
}

// A field of another kind where the record expects a count: the filer's
// status comes back unchanged and nothing is applied.
TEST(HostileGeneric, WrongKindForACount) {
  MemoryFiler f;
  f.tape.push(Kind::kDouble, 1e300);
  ZyArray<int> a;
  a.append(5);
  EXPECT_EQ(ZyGeFileIO::inFields(&f, a, kGeneric), zyge_test::kKindMismatch);
  ASSERT_EQ(a.length(), 1);
  EXPECT_EQ(a[0], 5);
}

// Entity records with forged counts: a composite claiming 2^31 - 1 pieces,
// a NURBS curve claiming that many knots, each followed by one honest
// element. The reads end at the end of the data and allocate about what
// arrived, not what was claimed.
TEST(HostileEntity, ForgedCountsAllocateWhatArrives) {
  {
    MemoryFiler f;
    f.tape.push(Kind::kLong, 0x7fffffff).push(Kind::kLong, static_cast<int>(ZyGe::kLineSeg3d));
    f.tape.push(Kind::kPoint3d, ZyGePoint3d(0, 0, 0)).push(Kind::kVector3d, ZyGeVector3d(1, 0, 0));
    ZyGeCompositeCurve3d c;
    Probe probe;
    EXPECT_EQ(ZyGeFileIO::inFields(&f, c, kGeneric), zyge_test::kEndOfData);
    EXPECT_LE(probe.largest(), kMiB);
  }
  {
    MemoryFiler f;
    f.tape.push(Kind::kBoolean, false).push(Kind::kBoolean, false).push(Kind::kLong, 3);
    f.tape.push(Kind::kDouble, 1e-9);
    pushHeader<double>(f.tape, 0x7fffffff, 0x7fffffff, 8);
    f.tape.push(Kind::kDouble, 0.0);
    ZyGeNurbCurve3d c;
    Probe probe;
    EXPECT_EQ(ZyGeFileIO::inFields(&f, c, kGeneric), zyge_test::kEndOfData);
    EXPECT_LE(probe.largest(), 2 * kMiB);
  }
  {
    // A cubic spline's fit points: the count promises 2^31 - 1, one arrives.
    MemoryFiler f;
    f.tape.push(Kind::kBoolean, false).push(Kind::kDouble, 1e-9);
    pushHeader<double>(f.tape, 0, 0, 8);
    pushHeader<ZyGePoint3d>(f.tape, 0x7fffffff, 0x7fffffff, 8);
    f.tape.push(Kind::kPoint3d, ZyGePoint3d(0, 0, 0));
    ZyGeCubicSplineCurve3d c;
    Probe probe;
    EXPECT_EQ(ZyGeFileIO::inFields(&f, c, kGeneric), zyge_test::kEndOfData);
    EXPECT_LE(probe.largest(), 2 * kMiB);
  }
}

}  // namespace

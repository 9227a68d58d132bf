#include <gtest/gtest.h>
#include <zyge.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Test element types.

// An element with a constructor, a destructor and a heap payload. `live`
// counts constructed instances and `payloads` the heap blocks they hold, so a
// policy that forgets a destructor or keeps removed values alive shows up as
// a count mismatch (and as a leak under LeakSanitizer).
struct Counted {
  static int live;
  static int payloads;
  static int failConstructAfter;  // throw on the n-th construction from now; < 0: never
  static int failAssignAfter;     // throw on the n-th assignment from now; < 0: never

  int* payload = nullptr;  // null: the default value

  Counted() {
    maybeFail(failConstructAfter);
    ++live;
  }
  explicit Counted(int v) : payload(new int(v)) {
    ++live;
    ++payloads;
  }
  Counted(const Counted& o) {
    maybeFail(failConstructAfter);
    if (o.payload != nullptr) {
      payload = new int(*o.payload);
      ++payloads;
    }
    ++live;
  }
  Counted& operator=(const Counted& o) {
    if (this == &o) return *this;
    maybeFail(failAssignAfter);
    int* fresh = o.payload != nullptr ? new int(*o.payload) : nullptr;
    if (payload != nullptr) --payloads;
    if (fresh != nullptr) ++payloads;
    delete payload;
    payload = fresh;
    return *this;
  }
  ~Counted() {
    if (payload != nullptr) --payloads;
    delete payload;
    --live;
  }
  bool isDefault() const { return payload == nullptr; }
  int value() const { return payload != nullptr ? *payload : INT_MIN; }
  bool operator==(const Counted& o) const { return value() == o.value(); }

  static void maybeFail(int& countdown) {
    if (countdown < 0) return;
    if (countdown-- == 0) throw std::runtime_error("injected");
  }
};
int Counted::live = 0;
int Counted::payloads = 0;
int Counted::failConstructAfter = -1;
int Counted::failAssignAfter = -1;

using ObjArray = ZyArray<Counted, ZyArrayObjectCopyReallocator<Counted>>;

// Resets the counters' failure switches and checks that a test left no
// instance behind.
class ObjectCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Counted::failConstructAfter = -1;
    Counted::failAssignAfter = -1;
    baseLive = Counted::live;
    basePayloads = Counted::payloads;
  }
  void TearDown() override {
    Counted::failConstructAfter = -1;
    Counted::failAssignAfter = -1;
    EXPECT_EQ(Counted::live, baseLive);
    EXPECT_EQ(Counted::payloads, basePayloads);
  }
  int baseLive = 0;
  int basePayloads = 0;
};

// The mem-copy policy with a bounded copy that can be told to fail: it then
// clobbers the whole destination (as a host copy may) and reports ERANGE.
struct FailSwitch {
  static int copiesUntilFailure;  // < 0: never fail
  static bool fire() {
    if (copiesUntilFailure < 0) return false;
    return copiesUntilFailure-- == 0;
  }
};
int FailSwitch::copiesUntilFailure = -1;

struct FailingMemCopy : ZyArrayMemCopyReallocator<int> {
  static int copy(int* dst, int dstSlots, const int* src, int count) {
    if (count > 0 && FailSwitch::fire()) {
      std::memset(dst, 0xA5, size_t(dstSlots) * sizeof(int));
      return ERANGE;
    }
    return ZyArrayMemCopyReallocator<int>::copy(dst, dstSlots, src, count);
  }
  static int move(int* dst, int dstSlots, const int* src, int count) {
    if (count > 0 && FailSwitch::fire()) {
      std::memset(dst, 0xA5, size_t(dstSlots) * sizeof(int));
      return ERANGE;
    }
    return ZyArrayMemCopyReallocator<int>::move(dst, dstSlots, src, count);
  }
};
using FailArray = ZyArray<int, FailingMemCopy>;

template <class A>
std::vector<int> valuesOf(const A& a) {
  std::vector<int> out;
  for (int i = 0; i < a.length(); ++i) out.push_back(a[i]);
  return out;
}

std::vector<int> valuesOf(const ObjArray& a) {
  std::vector<int> out;
  for (int i = 0; i < a.length(); ++i) out.push_back(a[i].value());
  return out;
}

ZyArray<int> intArray(std::initializer_list<int> values) {
  ZyArray<int> a;
  for (int v : values) a.append(v);
  return a;
}

ObjArray objArray(std::initializer_list<int> values) {
  ObjArray a;
  for (int v : values) a.append(Counted(v));
  return a;
}

using V = std::vector<int>;

// ---------------------------------------------------------------------------
// Layout and construction.

// Callers and filers rely on the field order: pointer, physical, logical and
// grow length.
TEST(ZyArrayLayout, FieldsInDeclarationOrder) {
  static_assert(
      sizeof(ZyArray<double>) == sizeof(void*) + 3 * sizeof(int) + (sizeof(void*) == 8 ? 4 : 0),
      "pointer followed by three ints");
  ZyArray<double> a(5, 7);
  a.setLogicalLength(3);
  unsigned char raw[sizeof a];
  std::memcpy(raw, static_cast<const void*>(&a), sizeof a);
  double* p = nullptr;
  int f[3] = {};
  std::memcpy(&p, raw, sizeof p);
  std::memcpy(f, raw + sizeof p, sizeof f);
  EXPECT_EQ(p, a.asArrayPtr());
  EXPECT_EQ(f[0], 5);  // physical
  EXPECT_EQ(f[1], 3);  // logical
  EXPECT_EQ(f[2], 7);  // grow
}

TEST(ZyArrayConstruction, DefaultAndWithPhysicalLength) {
  ZyArray<double> empty;
  EXPECT_EQ(empty.asArrayPtr(), nullptr);
  EXPECT_EQ(empty.physicalLength(), 0);
  EXPECT_EQ(empty.logicalLength(), 0);
  EXPECT_EQ(empty.growLength(), 8);
  EXPECT_TRUE(empty.isEmpty());

  ZyArray<double> sized(20, 3);
  EXPECT_NE(sized.asArrayPtr(), nullptr);
  EXPECT_EQ(sized.physicalLength(), 20);
  EXPECT_EQ(sized.length(), 0);
  EXPECT_EQ(sized.growLength(), 3);

  ZyArray<double> negative(-4);  // ignored like setPhysicalLength(-4)
  EXPECT_EQ(negative.physicalLength(), 0);
  EXPECT_EQ(negative.asArrayPtr(), nullptr);
}

// ---------------------------------------------------------------------------
// Growth.

// Would catch growth by a fixed step, by growLength only, or without the
// "never less than n" clause.
TEST(ZyArrayGrowth, DoublesFromGrowLengthAndJumpsToLargeRequests) {
  ZyArray<double> a;
  a.setLogicalLength(1);
  EXPECT_EQ(a.physicalLength(), 8);
  a.setLogicalLength(9);
  EXPECT_EQ(a.physicalLength(), 16);
  a.setLogicalLength(100);
  EXPECT_EQ(a.physicalLength(), 100);
  a.setLogicalLength(101);
  EXPECT_EQ(a.physicalLength(), 200);
  EXPECT_EQ(a.length(), 101);
}

TEST(ZyArrayGrowth, GrowLengthIsTheSmallestStep) {
  ZyArray<int> a(0, 100);
  a.setLogicalLength(1);
  EXPECT_EQ(a.physicalLength(), 100);
  ZyArray<int> b(2, 3);
  b.setLogicalLength(3);  // step max(2, 3)
  EXPECT_EQ(b.physicalLength(), 5);
  // A grow length below 1 (filers store what they read) still grows to n.
  ZyArray<int> c;
  c.setGrowLength(-5);
  EXPECT_EQ(c.growLength(), -5);
  c.setLogicalLength(1);
  EXPECT_EQ(c.physicalLength(), 1);
  for (int i = 0; i < 40; ++i) c.append(i);
  EXPECT_EQ(c.length(), 41);
  EXPECT_EQ(c[40], 39);
}

template <size_t N>
struct Blob {
  unsigned char bytes[N];
};

// The 1 MiB step cap per element size: int 262144, double and pointers
// 131072, 2D points 65536, 3D points 43690, implementation intervals (48
// bytes) 21845, segment records (96 bytes) 10922. A cap computed with the
// wrong size or applied from the wrong side of 1 MiB changes the result.
template <class T>
void expectCappedStep(int capElements) {
  const long long mib = 1 << 20;
  const long long size = sizeof(T);
  // Just below 1 MiB the buffer doubles.
  const int below = int((mib - 1) / size);
  ZyArray<T> a(below);
  a.setLogicalLength(below + 1);
  EXPECT_EQ(a.physicalLength(), 2 * below) << sizeof(T);
  // At 1 MiB or more it grows by the cap.
  const int at = int((mib + size - 1) / size);
  ZyArray<T> b(at);
  b.setLogicalLength(at + 1);
  EXPECT_EQ(b.physicalLength(), at + capElements) << sizeof(T);
}

TEST(ZyArrayGrowth, StepIsCappedAtOneMebibyte) {
  expectCappedStep<int>(262144);
  expectCappedStep<double>(131072);
  expectCappedStep<void*>(131072);
  expectCappedStep<Blob<16>>(65536);
  expectCappedStep<Blob<24>>(43690);
  expectCappedStep<Blob<48>>(21845);
  expectCappedStep<Blob<96>>(10922);
  static_assert(sizeof(ZyGePoint3d) == 24 && sizeof(ZyGePoint2d) == 16, "point layouts");
  expectCappedStep<ZyGePoint3d>(43690);
}

TEST(ZyArrayGrowth, LargeDoubleArrayGrowsByOneMebibyte) {
  ZyArray<double> a(200000);
  a.setLogicalLength(200000);
  a.append(1.0);
  EXPECT_EQ(a.physicalLength(), 331072);
  EXPECT_EQ(a.length(), 200001);
}

// 2^33-byte elements: n * sizeof(T) wraps a 64-bit size_t for n near INT_MAX.
// A length check done in int or after the multiplication would allocate a
// tiny buffer and then write past it.
using Huge = Blob<(size_t(1) << 33)>;
TEST(ZyArrayGrowth, OversizedRequestsThrowInsteadOfWrapping) {
  ZyArray<Huge> a;
  EXPECT_THROW(a.setPhysicalLength(INT_MAX), std::bad_array_new_length);
  EXPECT_THROW(a.setPhysicalLength(1 << 30), std::bad_alloc);
  EXPECT_THROW(a.setLogicalLength(INT_MAX), std::bad_array_new_length);
  EXPECT_EQ(a.physicalLength(), 0);
  EXPECT_EQ(a.length(), 0);
  EXPECT_EQ(a.asArrayPtr(), nullptr);
}

// ---------------------------------------------------------------------------
// Physical and logical length.

TEST(ZyArrayLengths, SetPhysicalLengthReallocatesExactly) {
  ZyArray<int> a = intArray({1, 2, 3, 4, 5});
  a.setPhysicalLength(12);
  EXPECT_EQ(a.physicalLength(), 12);
  EXPECT_EQ(valuesOf(a), (V{1, 2, 3, 4, 5}));
  const int* before = a.asArrayPtr();
  a.setPhysicalLength(12);  // same length: the buffer stays
  EXPECT_EQ(a.asArrayPtr(), before);
  a.setPhysicalLength(-1);  // ignored
  EXPECT_EQ(a.physicalLength(), 12);
  a.setPhysicalLength(3);  // below the logical length: truncates
  EXPECT_EQ(a.physicalLength(), 3);
  EXPECT_EQ(valuesOf(a), (V{1, 2, 3}));
  a.setPhysicalLength(0);  // releases the buffer and empties the array
  EXPECT_EQ(a.asArrayPtr(), nullptr);
  EXPECT_EQ(a.length(), 0);
  a.append(9);
  EXPECT_EQ(a.physicalLength(), 8);
  EXPECT_EQ(valuesOf(a), (V{9}));
}

TEST(ZyArrayLengths, SetLogicalLengthNeverShrinksTheBuffer) {
  ZyArray<int> a = intArray({1, 2, 3, 4, 5, 6, 7, 8, 9});
  const int phys = a.physicalLength();
  a.setLogicalLength(2);
  EXPECT_EQ(a.physicalLength(), phys);
  EXPECT_EQ(valuesOf(a), (V{1, 2}));
  a.setLogicalLength(-3);  // counts as 0
  EXPECT_EQ(a.length(), 0);
  EXPECT_EQ(a.physicalLength(), phys);
  a.setLogicalLength(phys);  // fits: no reallocation
  EXPECT_EQ(a.physicalLength(), phys);
}

// Leaves a freed block of `bytes` full of 0xFF where the allocator hands out
// the next block of that size, so that a buffer that is not zero-filled shows
// non-zero slots.
void dirtyNextBlock(size_t bytes) {
  void* junk = ::operator new(bytes);
  std::memset(junk, 0xFF, bytes);
  ::operator delete(junk);
}

// Fresh point and vector buffers read as zero points: a policy that copied
// only the used elements into an uninitialised buffer would show the dirt in
// the new slots.
TEST(ZyArrayLengths, PointAndVectorBuffersAreZeroFilled) {
  ZyArray<ZyGePoint3d> p3;
  p3.append(ZyGePoint3d(1, 2, 3));
  dirtyNextBlock(30 * sizeof(ZyGePoint3d));
  p3.setLogicalLength(30);
  EXPECT_EQ(p3[0].x, 1);
  for (int i = 1; i < 30; ++i) {
    EXPECT_EQ(p3[i].x, 0.0);
    EXPECT_EQ(p3[i].y, 0.0);
    EXPECT_EQ(p3[i].z, 0.0);
  }
  // Spare slots of a directly sized buffer are zero as well.
  dirtyNextBlock(5 * sizeof(ZyGeVector3d));
  ZyArray<ZyGeVector3d> v3(5);
  v3.setLogicalLength(5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v3[i].lengthSqrd(), 0.0);
  ZyArray<ZyGePoint2d> p2;
  p2.append(ZyGePoint2d(4, 5));
  dirtyNextBlock(17 * sizeof(ZyGePoint2d));
  p2.setLogicalLength(17);
  for (int i = 1; i < 17; ++i) EXPECT_TRUE(p2[i].x == 0.0 && p2[i].y == 0.0);
  dirtyNextBlock(3 * sizeof(ZyGeVector2d));
  ZyArray<ZyGeVector2d> v2(3);
  v2.setLogicalLength(3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(v2[i].x == 0.0 && v2[i].y == 0.0);
}

// ---------------------------------------------------------------------------
// Insertion.

TEST(ZyArrayInsert, BothEndsMiddleAndIgnoredIndices) {
  ZyArray<int> a = intArray({1, 2, 3});
  a.insertAt(0, 10);
  a.insertAt(2, 20);
  a.insertAt(a.length(), 30);
  EXPECT_EQ(valuesOf(a), (V{10, 1, 20, 2, 3, 30}));
  a.insertAt(-1, 99);
  a.insertAt(a.length() + 1, 99);
  EXPECT_EQ(valuesOf(a), (V{10, 1, 20, 2, 3, 30}));
  int v = 40;
  a.insertAtMove(1, v);
  EXPECT_EQ(v, 40);  // copied, not taken
  EXPECT_EQ(valuesOf(a), (V{10, 40, 1, 20, 2, 3, 30}));
}

// The value may live in the buffer that insertion moves; an implementation
// that read it after insertSpace would insert the shifted or freed value.
TEST(ZyArrayInsert, ElementOfTheSameArray) {
  ZyArray<int> full = intArray({0, 1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(full.physicalLength(), full.length());  // the buffer must move
  full.insertAt(0, full[2]);
  EXPECT_EQ(valuesOf(full), (V{2, 0, 1, 2, 3, 4, 5, 6, 7}));

  ZyArray<int> roomy = intArray({0, 1, 2, 3});
  roomy.insertAt(0, roomy[2]);  // shifting moves a[2] to a[3]
  EXPECT_EQ(valuesOf(roomy), (V{2, 0, 1, 2, 3}));

  ZyArray<int> tail = intArray({0, 1, 2, 3, 4, 5, 6, 7});
  tail.append(tail[7]);  // append of an element while the buffer moves
  tail.append(tail[0]);
  EXPECT_EQ(valuesOf(tail), (V{0, 1, 2, 3, 4, 5, 6, 7, 7, 0}));
}

TEST(ZyArrayInsert, InsertSpaceKeepsTheOldValueAtIndex) {
  ZyArray<int> a = intArray({1, 2, 3});
  a.insertSpace(1);
  EXPECT_EQ(valuesOf(a), (V{1, 2, 2, 3}));
  a.insertSpace(a.length());  // the new last slot is unspecified; length grows
  EXPECT_EQ(a.length(), 5);
  a.insertSpace(-1);
  a.insertSpace(a.length() + 1);
  EXPECT_EQ(a.length(), 5);
}

TEST(ZyArrayInsert, AppendReturnsTheIndexAndGrowsAcrossGrowLength) {
  ZyArray<int> a;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a.append(i * i), i);
  EXPECT_EQ(a.physicalLength(), 32);  // 8, 16, 32
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a[i], i * i);
}

// ---------------------------------------------------------------------------
// Removal.

TEST(ZyArrayRemove, RemoveAtEndsMiddleAndIgnoredIndices) {
  ZyArray<int> a = intArray({1, 2, 3, 4, 5});
  const int phys = a.physicalLength();
  a.removeAt(0);
  EXPECT_EQ(valuesOf(a), (V{2, 3, 4, 5}));
  a.removeAt(1);
  EXPECT_EQ(valuesOf(a), (V{2, 4, 5}));
  a.removeAt(2);
  EXPECT_EQ(valuesOf(a), (V{2, 4}));
  a.removeAt(a.length());
  a.removeAt(-1);
  EXPECT_EQ(valuesOf(a), (V{2, 4}));
  EXPECT_EQ(a.physicalLength(), phys);  // never shrinks
  a.removeAt(0);
  a.removeAt(0);
  a.removeAt(0);  // empty: nothing
  EXPECT_TRUE(a.isEmpty());
}

TEST(ZyArrayRemove, RemoveSubArray) {
  ZyArray<int> a = intArray({1, 2, 3, 4, 5});
  a.removeSubArray(1, 2);
  EXPECT_EQ(valuesOf(a), (V{1, 4, 5}));
  ZyArray<int> b = intArray({1, 2, 3, 4, 5});
  b.removeSubArray(2, b.length() - 1);
  EXPECT_EQ(valuesOf(b), (V{1, 2}));
  ZyArray<int> c = intArray({1, 2, 3, 4, 5});
  c.removeSubArray(3, 100);  // beyond the end truncates
  EXPECT_EQ(valuesOf(c), (V{1, 2, 3}));
  c.removeSubArray(0, 0);
  EXPECT_EQ(valuesOf(c), (V{2, 3}));
  c.removeSubArray(c.length(), c.length() + 3);  // start == length: nothing to remove
  EXPECT_EQ(valuesOf(c), (V{2, 3}));
  // Outside 0 <= start <= end, start <= length: ignored, nothing touched.
  c.removeSubArray(-1, 1);
  c.removeSubArray(1, 0);
  c.removeSubArray(3, 5);
  EXPECT_EQ(valuesOf(c), (V{2, 3}));
}

// ---------------------------------------------------------------------------
// Order, search and access.

TEST(ZyArrayOrder, ReverseAndSwap) {
  ZyArray<int> odd = intArray({1, 2, 3});
  odd.reverse();
  EXPECT_EQ(valuesOf(odd), (V{3, 2, 1}));
  ZyArray<int> even = intArray({1, 2, 3, 4});
  even.reverse();
  EXPECT_EQ(valuesOf(even), (V{4, 3, 2, 1}));
  ZyArray<int> one = intArray({7});
  one.reverse();
  EXPECT_EQ(valuesOf(one), (V{7}));
  ZyArray<int> none;
  none.reverse();
  EXPECT_TRUE(none.isEmpty());

  even.swap(0, 3);
  EXPECT_EQ(valuesOf(even), (V{1, 3, 2, 4}));
  even.swap(2, 2);
  even.swap(-1, 2);
  even.swap(1, 4);
  EXPECT_EQ(valuesOf(even), (V{1, 3, 2, 4}));
}

TEST(ZyArrayOrder, FindReturnsFirstMatch) {
  ZyArray<int> a = intArray({5, 7, 5, 9});
  EXPECT_EQ(a.find(5), 0);
  EXPECT_EQ(a.find(9), 3);
  EXPECT_EQ(a.find(4), -1);
  ZyArray<int> empty(10);  // spare slots are not searched
  EXPECT_EQ(empty.find(0), -1);
  // Points compare within the global tolerance.
  ZyArray<ZyGePoint3d> pts;
  pts.append(ZyGePoint3d(1, 0, 0));
  pts.append(ZyGePoint3d(0, 1, 0));
  EXPECT_EQ(pts.find(ZyGePoint3d(0, 1 + 1e-12, 0)), 1);
  EXPECT_EQ(pts.find(ZyGePoint3d(0, 1 + 1e-6, 0)), -1);
}

// ---------------------------------------------------------------------------
// Copying and appending arrays.

TEST(ZyArrayCopy, CopyConstructionStartsFreshWithGrowLength8) {
  ZyArray<int> src(0, 50);
  for (int i = 0; i < 3; ++i) src.append(i);
  ZyArray<int> copy(src);
  EXPECT_EQ(valuesOf(copy), (V{0, 1, 2}));
  EXPECT_EQ(copy.physicalLength(), 8);  // max(n, 8)
  EXPECT_EQ(copy.growLength(), 8);      // the source's is not copied
  EXPECT_NE(copy.asArrayPtr(), src.asArrayPtr());
  copy[0] = 42;
  EXPECT_EQ(src[0], 0);  // independent buffers

  ZyArray<int> big;
  for (int i = 0; i < 11; ++i) big.append(i);
  EXPECT_EQ(ZyArray<int>(big).physicalLength(), 11);
  ZyArray<int> empty;
  ZyArray<int> emptyCopy(empty);
  EXPECT_EQ(emptyCopy.asArrayPtr(), nullptr);
}

TEST(ZyArrayCopy, AssignmentKeepsGrowLengthAndNeverShrinks) {
  ZyArray<int> dst(40, 5);
  for (int i = 0; i < 30; ++i) dst.append(-i);
  ZyArray<int> src = intArray({1, 2, 3});
  dst = src;
  EXPECT_EQ(valuesOf(dst), (V{1, 2, 3}));
  EXPECT_EQ(dst.physicalLength(), 40);
  EXPECT_EQ(dst.growLength(), 5);

  ZyArray<int> small;
  ZyArray<int> many;
  for (int i = 0; i < 20; ++i) many.append(i);
  small = many;
  EXPECT_EQ(small.length(), 20);
  EXPECT_EQ(small.physicalLength(), 20);

  const int* before = src.asArrayPtr();
  ZyArray<int>& alias = src;
  src = alias;
  EXPECT_EQ(src.asArrayPtr(), before);
  EXPECT_EQ(valuesOf(src), (V{1, 2, 3}));

  ZyArray<int> emptySrc;
  dst = emptySrc;
  EXPECT_TRUE(dst.isEmpty());
  EXPECT_EQ(dst.physicalLength(), 40);
}

// The source length is read before the growth and the source buffer after
// it: reading the pointer first would copy from a freed buffer.
TEST(ZyArrayCopy, AppendArrayIncludingItself) {
  ZyArray<int> a = intArray({1, 2, 3});
  a.append(intArray({4, 5}));
  EXPECT_EQ(valuesOf(a), (V{1, 2, 3, 4, 5}));
  a.append(ZyArray<int>());
  EXPECT_EQ(valuesOf(a), (V{1, 2, 3, 4, 5}));
  ZyArray<int> self = intArray({1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(self.physicalLength(), 8);
  self.append(self);
  EXPECT_EQ(valuesOf(self), (V{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8}));
  ZyArray<int> empty;
  empty.append(empty);
  EXPECT_TRUE(empty.isEmpty());
}

TEST(ZyArrayCopy, PointerElementsAreNotOwned) {
  int targets[3] = {1, 2, 3};
  {
    ZyArray<void*> ptrs;
    for (int& t : targets) ptrs.append(&t);
    ptrs.removeAt(1);
    EXPECT_EQ(ptrs[1], &targets[2]);
  }  // destroying the array must not touch the pointees (ASan: no bad free)
  EXPECT_EQ(targets[1], 2);
}

// ---------------------------------------------------------------------------
// Failed bounded copies: never silent, never a corrupted array.

class BoundedCopyFailure : public ::testing::Test {
 protected:
  void TearDown() override { FailSwitch::copiesUntilFailure = -1; }
};

TEST_F(BoundedCopyFailure, ReallocationKeepsTheOldBuffer) {
  FailArray a;
  for (int i = 0; i < 8; ++i) a.append(i);
  const int* before = a.asArrayPtr();
  FailSwitch::copiesUntilFailure = 0;
  EXPECT_THROW(a.append(8), std::system_error);  // growth copy fails
  EXPECT_EQ(a.asArrayPtr(), before);
  EXPECT_EQ(a.physicalLength(), 8);
  EXPECT_EQ(valuesOf(a), (V{0, 1, 2, 3, 4, 5, 6, 7}));
  FailSwitch::copiesUntilFailure = 0;
  EXPECT_THROW(a.setPhysicalLength(4), std::system_error);
  EXPECT_EQ(valuesOf(a), (V{0, 1, 2, 3, 4, 5, 6, 7}));
  // With the copies working again the array carries on.
  a.append(8);
  EXPECT_EQ(a.length(), 9);
  EXPECT_EQ(a[8], 8);
}

TEST_F(BoundedCopyFailure, AppendDropsOnlyTheNewTail) {
  FailArray a(16);
  for (int i = 0; i < 3; ++i) a.append(i);
  FailArray b;
  for (int i = 10; i < 13; ++i) b.append(i);
  FailSwitch::copiesUntilFailure = 0;
  EXPECT_THROW(a.append(b), std::system_error);
  EXPECT_EQ(valuesOf(a), (V{0, 1, 2}));
}

TEST_F(BoundedCopyFailure, RemovalKeepsTheElementsInFront) {
  FailArray a;
  for (int i = 0; i < 6; ++i) a.append(i);
  FailSwitch::copiesUntilFailure = 0;
  EXPECT_THROW(a.removeAt(2), std::system_error);
  EXPECT_EQ(valuesOf(a), (V{0, 1}));
  FailArray b;
  for (int i = 0; i < 6; ++i) b.append(i);
  FailSwitch::copiesUntilFailure = 0;
  EXPECT_THROW(b.removeSubArray(1, 2), std::system_error);
  EXPECT_EQ(valuesOf(b), (V{0}));
}

TEST_F(BoundedCopyFailure, CopyAndAssignmentReport) {
  FailArray src;
  for (int i = 0; i < 5; ++i) src.append(i);
  FailSwitch::copiesUntilFailure = 0;
  EXPECT_THROW(FailArray copy(src), std::system_error);  // no leak under ASan
  FailArray dst;
  dst.append(7);
  FailSwitch::copiesUntilFailure = 0;
  EXPECT_THROW(dst = src, std::system_error);
  EXPECT_TRUE(dst.isEmpty());  // empty, not the clobbered bytes
}

// ---------------------------------------------------------------------------
// Object-copy policy: construction, assignment and destruction of elements.

TEST_F(ObjectCopyTest, EverySlotHoldsAConstructedElement) {
  {
    ObjArray a(10);
    EXPECT_EQ(Counted::live, baseLive + 10);
    a.setLogicalLength(3);
    EXPECT_TRUE(a[0].isDefault());
  }
  EXPECT_EQ(Counted::live, baseLive);  // the destructor destroys every slot
}

// The old buffer is destroyed slot by slot on reallocation; without that the
// payloads of the old copies would leak.
TEST_F(ObjectCopyTest, ReallocationDestroysTheOldBuffer) {
  ObjArray a;
  for (int i = 0; i < 8; ++i) a.append(Counted(i));
  EXPECT_EQ(Counted::live, baseLive + 8);
  a.append(Counted(8));  // 8 -> 16 slots
  EXPECT_EQ(a.physicalLength(), 16);
  EXPECT_EQ(Counted::live, baseLive + 16);
  EXPECT_EQ(Counted::payloads, basePayloads + 9);
  EXPECT_EQ(valuesOf(a), (V{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  a.setPhysicalLength(4);
  EXPECT_EQ(Counted::live, baseLive + 4);
  EXPECT_EQ(Counted::payloads, basePayloads + 4);
  a.setPhysicalLength(0);
  EXPECT_EQ(Counted::live, baseLive);
  EXPECT_EQ(Counted::payloads, basePayloads);
}

// Removed elements give up their payloads: spare slots hold the default value.
TEST_F(ObjectCopyTest, RemovalReleasesRemovedValues) {
  ObjArray a = objArray({1, 2, 3, 4, 5, 6});
  a.removeAt(0);
  EXPECT_EQ(valuesOf(a), (V{2, 3, 4, 5, 6}));
  EXPECT_EQ(Counted::payloads, basePayloads + 5);
  a.removeAt(4);
  EXPECT_EQ(valuesOf(a), (V{2, 3, 4, 5}));
  EXPECT_EQ(Counted::payloads, basePayloads + 4);
  a.removeSubArray(1, 2);
  EXPECT_EQ(valuesOf(a), (V{2, 5}));
  EXPECT_EQ(Counted::payloads, basePayloads + 2);
  a.append(Counted(7));
  a.removeSubArray(1, 50);
  EXPECT_EQ(valuesOf(a), (V{2}));
  EXPECT_EQ(Counted::payloads, basePayloads + 1);
  a.append(Counted(8));
  a.setLogicalLength(0);
  EXPECT_EQ(Counted::payloads, basePayloads);
  // The slots that come back into use hold the default value.
  a.setLogicalLength(3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(a[i].isDefault());
  const Counted* slots = a.asArrayPtr();
  for (int i = 0; i < a.physicalLength(); ++i) EXPECT_TRUE(slots[i].isDefault());
}

TEST_F(ObjectCopyTest, InsertAppendCopyAndAssign) {
  ObjArray a = objArray({0, 1, 2, 3, 4, 5, 6, 7});
  a.insertAt(0, a[2]);  // buffer moves; the temporary copy is destroyed
  EXPECT_EQ(valuesOf(a), (V{2, 0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Counted::live, baseLive + a.physicalLength());
  a.insertAt(4, Counted(40));
  a.insertAt(a.length(), Counted(50));
  EXPECT_EQ(valuesOf(a), (V{2, 0, 1, 2, 40, 3, 4, 5, 6, 7, 50}));
  EXPECT_EQ(Counted::live, baseLive + a.physicalLength());

  ObjArray copy(a);
  EXPECT_EQ(valuesOf(copy), valuesOf(a));
  EXPECT_NE(copy[0].payload, a[0].payload);  // deep copies
  ObjArray other = objArray({9});
  other = a;
  EXPECT_EQ(valuesOf(other), valuesOf(a));
  ObjArray& alias = other;
  other = alias;
  EXPECT_EQ(valuesOf(other), valuesOf(a));
  other.append(other);
  EXPECT_EQ(other.length(), 2 * a.length());
  for (int i = 0; i < a.length(); ++i) {
    EXPECT_EQ(other[i].value(), a[i].value());
    EXPECT_EQ(other[i + a.length()].value(), a[i].value());
  }
  other.reverse();
  EXPECT_EQ(other[0].value(), 50);
  other.swap(0, 1);
  EXPECT_EQ(other[1].value(), 50);
  EXPECT_EQ(other.find(Counted(40)), 6);
  EXPECT_EQ(other.find(Counted(99)), -1);
}

// A throwing element constructor or assignment during reallocation leaves
// the array as it was and leaks nothing (the counters and LeakSanitizer).
TEST_F(ObjectCopyTest, ThrowingElementsLeaveTheArrayIntact) {
  ObjArray a = objArray({1, 2, 3, 4, 5, 6, 7, 8});
  const Counted* before = a.asArrayPtr();
  Counted::failConstructAfter = 5;  // the sixth of the 16 fresh slots
  EXPECT_THROW(a.setPhysicalLength(16), std::runtime_error);
  Counted::failConstructAfter = -1;
  EXPECT_EQ(a.asArrayPtr(), before);
  EXPECT_EQ(valuesOf(a), (V{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Counted::live, baseLive + 8);

  Counted::failAssignAfter = 3;  // copying the fourth element over
  EXPECT_THROW(a.setPhysicalLength(16), std::runtime_error);
  Counted::failAssignAfter = -1;
  EXPECT_EQ(a.asArrayPtr(), before);
  EXPECT_EQ(valuesOf(a), (V{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Counted::live, baseLive + 8);
  EXPECT_EQ(Counted::payloads, basePayloads + 8);
}

// ---------------------------------------------------------------------------
// Randomised operation sequences against a std::vector model.

// The array under test, the model, and how elements are made and read.
struct IntTraits {
  using Array = ZyArray<int>;
  static int make(int v) { return v; }
  static int read(const int& e) { return e; }
  static void checkSpare(const Array&) {}
};
struct ObjTraits {
  using Array = ObjArray;
  static Counted make(int v) { return Counted(v); }
  static int read(const Counted& e) { return e.value(); }
  // Under the object-copy policy every spare slot holds the default value.
  static void checkSpare(const Array& a) {
    for (int i = a.length(); i < a.physicalLength(); ++i) {
      ASSERT_TRUE(a.asArrayPtr()[i].isDefault()) << i;
    }
  }
};

template <class Tr>
void runModel(unsigned seed) {
  using Array = typename Tr::Array;
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Array a;
  std::vector<int> m;
  int next = 1;
  auto check = [&](int step, int op) {
    ASSERT_EQ(a.length(), int(m.size())) << "step " << step << " op " << op;
    ASSERT_LE(a.length(), a.physicalLength());
    ASSERT_EQ(a.physicalLength() == 0, a.asArrayPtr() == nullptr);
    for (int i = 0; i < a.length(); ++i) {
      ASSERT_EQ(Tr::read(a[i]), m[i]) << "step " << step << " op " << op << " i " << i;
    }
    Tr::checkSpare(a);
  };
  for (int step = 0; step < 4000; ++step) {
    const int n = int(m.size());
    const int op = pick(0, 13);
    switch (op) {
      case 0:
      case 1: {  // insertAt, sometimes with an index outside 0..n
        const int index = pick(-1, n + 1);
        const int v = next++;
        a.insertAt(index, Tr::make(v));
        if (index >= 0 && index <= n) m.insert(m.begin() + index, v);
        break;
      }
      case 2: {  // insertAt of an element of the array itself
        if (n == 0) break;
        const int from = pick(0, n - 1);
        const int index = pick(0, n);
        const int v = m[from];
        a.insertAt(index, a[from]);
        m.insert(m.begin() + index, v);
        break;
      }
      case 3: {
        const int v = next++;
        EXPECT_EQ(a.append(Tr::make(v)), n);
        m.push_back(v);
        break;
      }
      case 4: {  // removeAt, sometimes outside 0..n-1
        const int index = pick(-1, n);
        a.removeAt(index);
        if (index >= 0 && index < n) m.erase(m.begin() + index);
        break;
      }
      case 5: {  // removeSubArray over a valid range, end sometimes beyond
        const int start = pick(0, n);
        const int end = pick(start, n + 2);
        a.removeSubArray(start, end);
        if (end >= n - 1) {
          m.resize(size_t(start));
        } else {
          m.erase(m.begin() + start, m.begin() + end + 1);
        }
        break;
      }
      case 6: {  // setLogicalLength; grown slots are then written
        const int len = pick(-2, n + 20);
        a.setLogicalLength(len);
        const int newLen = len < 0 ? 0 : len;
        const int old = n;
        m.resize(size_t(newLen));
        for (int i = old; i < newLen; ++i) {
          m[i] = next++;
          a[i] = Tr::make(m[i]);
        }
        break;
      }
      case 7: {  // setPhysicalLength, also below the logical length
        const int len = pick(-1, n + 10);
        a.setPhysicalLength(len);
        if (len >= 0) {
          if (len < n) m.resize(size_t(len));
          ASSERT_EQ(a.physicalLength(), len);
        }
        break;
      }
      case 8: {
        Array other;
        const int k = pick(0, 12);
        for (int i = 0; i < k; ++i) {
          const int v = next++;
          other.append(Tr::make(v));
          m.push_back(v);
        }
        a.append(other);
        break;
      }
      case 9: {
        if (n > 300) break;  // keep self-appends from doubling without end
        a.append(a);
        std::vector<int> twice = m;
        m.insert(m.end(), twice.begin(), twice.end());
        break;
      }
      case 10:
        a.reverse();
        std::reverse(m.begin(), m.end());
        break;
      case 11: {
        if (n == 0) break;
        const int i = pick(0, n - 1);
        const int j = pick(0, n - 1);
        a.swap(i, j);
        std::swap(m[i], m[j]);
        break;
      }
      case 12: {  // find against the model's first match
        const int v = n > 0 && pick(0, 1) ? m[pick(0, n - 1)] : -7;
        const auto it = std::find(m.begin(), m.end(), v);
        const int expected = it == m.end() ? -1 : int(it - m.begin());
        EXPECT_EQ(a.find(Tr::make(v)), expected);
        break;
      }
      case 13: {  // copy construction, assignment and self-assignment
        Array copy(a);
        Array assigned;
        assigned.append(Tr::make(-1));
        assigned = copy;
        Array& alias = assigned;
        assigned = alias;
        a = assigned;
        break;
      }
    }
    check(step, op);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(ZyArrayModel, MemCopyPolicyMatchesVector) {
  for (unsigned seed : {1u, 2u, 3u}) {
    runModel<IntTraits>(seed);
    if (HasFatalFailure()) return;
  }
}

TEST_F(ObjectCopyTest, ModelObjectCopyPolicyMatchesVector) {
  for (unsigned seed : {1u, 2u, 3u}) {
    runModel<ObjTraits>(seed);
    if (HasFatalFailure()) return;
  }
}

}  // namespace

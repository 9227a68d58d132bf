#include <gtest/gtest.h>
#include <zyge.h>

#include "platform/bounded_copy.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

TEST(StackHeap, AllocReturnsUsableAlignedBlocksAndFreeAcceptsMalloc) {
  for (size_t size : {size_t(0), size_t(1), size_t(24), size_t(4096)}) {
    int hint = 0;
    void* block = zyStackHeapAlloc(size, &hint);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    std::memset(block, 0xab, size);  // ASan catches a block shorter than asked
    zyStackHeapFree(block);
  }
  zyStackHeapFree(std::malloc(32));  // blocks from malloc are released too
  zyStackHeapFree(nullptr);
}

TEST(StackHeap, StackAddressesAreToldFromHeapAddresses) {
  int local = 0;
  auto heap = std::make_unique<int>(0);
  static int global = 0;
  EXPECT_TRUE(zyIsStackAddress(&local));
  EXPECT_FALSE(zyIsStackAddress(heap.get()));
  EXPECT_FALSE(zyIsStackAddress(&global));
  // Stable answers for one address.
  EXPECT_EQ(zyIsStackAddress(&local), zyIsStackAddress(&local));
  // Another thread's locals are stack for that thread.
  bool other = false;
  std::thread([&] {
    int theirs = 0;
    other = zyIsStackAddress(&theirs);
  }).join();
  EXPECT_TRUE(other);
}

TEST(BoundedCopy, CopiesWithinBounds) {
  char src[8] = "abcdefg";
  char dst[8] = {};
  EXPECT_EQ(memcpy_s(dst, sizeof dst, src, sizeof src), 0);
  EXPECT_STREQ(dst, "abcdefg");
  EXPECT_EQ(memcpy_s(dst, sizeof dst, src, 0), 0);  // zero count is a no-op
  EXPECT_STREQ(dst, "abcdefg");
}

// A copy that trusted `count` over `destSize` would write past dst; ASan
// would report the overrun into the guard bytes.
TEST(BoundedCopy, BadArgumentsReportAndStayInsideDestination) {
  struct {
    char dst[4];
    char guard[4];
  } box;
  std::memset(&box, 'g', sizeof box);
  const char src[8] = "1234567";
  EXPECT_EQ(memcpy_s(box.dst, sizeof box.dst, src, sizeof src), ERANGE);
  EXPECT_EQ(std::string(box.guard, 4), "gggg");
  EXPECT_EQ(box.dst[0], 0);  // destination cleared, not partly written
  EXPECT_EQ(memmove_s(box.dst, sizeof box.dst, src, sizeof src), ERANGE);
  EXPECT_EQ(std::string(box.guard, 4), "gggg");
  EXPECT_EQ(memcpy_s(nullptr, 4, src, 1), EINVAL);
  EXPECT_EQ(memcpy_s(box.dst, sizeof box.dst, nullptr, 1), EINVAL);
  EXPECT_EQ(memmove_s(box.dst, sizeof box.dst, nullptr, 1), EINVAL);
  EXPECT_EQ(memcpy_s(box.dst, SIZE_MAX, src, 1), EINVAL);
}

// A plain memcpy on overlapping ranges would smear the first bytes forward.
TEST(BoundedCopy, OverlappingRangesKeepTheirBytes) {
  char buf[8] = "abcdef";
  EXPECT_EQ(memmove_s(buf + 1, sizeof buf - 1, buf, 6), 0);
  EXPECT_STREQ(buf, "aabcdef");
  char buf2[8] = "abcdef";
  EXPECT_EQ(memcpy_s(buf2 + 1, sizeof buf2 - 1, buf2, 6), 0);
  EXPECT_STREQ(buf2, "aabcdef");
  EXPECT_EQ(memcpy_s(buf2, sizeof buf2, buf2, sizeof buf2), 0);  // self-copy is a no-op
  EXPECT_STREQ(buf2, "aabcdef");
}

// The exported copies that inline code outside the library (ZyArray in a
// host) goes through: a shim that dropped the bound check or swapped copy and
// move would differ from the library's own here.
TEST(BoundedCopy, ExportedCopiesAnswerAsTheLibrarysOwn) {
  struct {
    char dst[4];
    char guard[4];
  } box;
  const char src[8] = "1234567";
  std::memset(&box, 'g', sizeof box);
  EXPECT_EQ(zyBoundedCopy(box.dst, sizeof box.dst, src, sizeof src), ERANGE);
  EXPECT_EQ(zyBoundedMove(box.dst, sizeof box.dst, src, sizeof src), ERANGE);
  EXPECT_EQ(std::string(box.guard, 4), "gggg");
  EXPECT_EQ(box.dst[0], 0);
  EXPECT_EQ(zyBoundedCopy(nullptr, 4, src, 1), EINVAL);
  EXPECT_EQ(zyBoundedMove(box.dst, sizeof box.dst, nullptr, 1), EINVAL);
  char buf[8] = "abcdef";
  EXPECT_EQ(zyBoundedMove(buf + 1, sizeof buf - 1, buf, 6), 0);
  EXPECT_STREQ(buf, "aabcdef");
  char buf2[8] = "abcdef";
  EXPECT_EQ(zyBoundedCopy(buf2 + 1, sizeof buf2 - 1, buf2, 6), 0);
  EXPECT_STREQ(buf2, "aabcdef");
}

TEST(SinCos, AgreesWithSeparateCalls) {
  for (double a : {0.0, 0.5, -2.0, 3.141592653589793, 1e6}) {
    double s = 0, c = 0;
    zySinCos(a, &s, &c);
    EXPECT_DOUBLE_EQ(s, std::sin(a));
    EXPECT_DOUBLE_EQ(c, std::cos(a));
  }
}

}  // namespace

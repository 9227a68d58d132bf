// ZyArray: the library's growable array, a plain value class over an element
// type and a growth policy that decides how elements travel when the buffer
// is reallocated.
#ifndef ZYGE_ARRAY_H
#define ZYGE_ARRAY_H

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <utility>

#include "zyge_fwd.h"
#include "zyge_platform.h"

// Element types whose fresh buffers are zero-filled under the memory-copy
// policy, so that every spare slot reads as the origin or the zero vector.
template <class T>
struct ZyArrayZeroFill : std::false_type {};
template <>
struct ZyArrayZeroFill<ZyGePoint2d> : std::true_type {};
template <>
struct ZyArrayZeroFill<ZyGePoint3d> : std::true_type {};
template <>
struct ZyArrayZeroFill<ZyGeVector2d> : std::true_type {};
template <>
struct ZyArrayZeroFill<ZyGeVector3d> : std::true_type {};

namespace zyge_array_detail {

// Growth doubles the buffer until a step would exceed this many bytes and
// then grows linearly by it, so a huge array never doubles its footprint.
constexpr size_t kMaxStepBytes = size_t(1) << 20;

// Largest slot count: it fits in an int and its byte size stays within the
// bounded copies' limit (SIZE_MAX / 2), so n * sizeof(T) never wraps.
template <class T>
constexpr int maxSlots() {
  constexpr size_t byBytes = (SIZE_MAX >> 1) / sizeof(T);
  return byBytes < size_t(INT_MAX) ? int(byBytes) : INT_MAX;
}

[[noreturn]] inline void throwCopyFailed(int code, const char* what) {
  throw std::system_error(code, std::generic_category(), what);
}

}  // namespace zyge_array_detail

// Growth policy for plain elements: buffers hold raw, trivially copyable
// elements that move as single block copies through the host's bounded copies.
template <class T>
struct ZyArrayMemCopyReallocator {
  // A buffer of n > 0 slots; point and vector buffers come zero-filled.
  static T* allocate(int n) {
    static_assert(std::is_trivially_copyable<T>::value,
                  "the memory-copy policy moves elements as raw bytes");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "over-aligned elements need an aligned buffer");
    const size_t bytes = size_t(n) * sizeof(T);
    void* block = ::operator new(bytes);
    if (ZyArrayZeroFill<T>::value) std::memset(block, 0, bytes);
    return static_cast<T*>(block);
  }

  // Releases a buffer of n slots from allocate().
  static void release(T* block, int /*n*/) noexcept { ::operator delete(block); }

  // Copies count elements into dst, which has room for dstSlots; the ranges
  // do not overlap. 0 on success, else the bounded copy's error code.
  [[nodiscard]] static int copy(T* dst, int dstSlots, const T* src, int count) {
    if (count <= 0) return 0;
    return zyBoundedCopy(dst, size_t(dstSlots) * sizeof(T), src, size_t(count) * sizeof(T));
  }

  // As copy(), for ranges within one buffer that may overlap.
  [[nodiscard]] static int move(T* dst, int dstSlots, const T* src, int count) {
    if (count <= 0) return 0;
    return zyBoundedMove(dst, size_t(dstSlots) * sizeof(T), src, size_t(count) * sizeof(T));
  }

  // Slots that stopped holding elements; plain elements need nothing.
  static void vacate(T* /*first*/, int /*count*/) noexcept {}
};

// Growth policy for elements with constructors and destructors: every slot of
// every buffer holds a constructed element; elements are assigned, never
// copied as bytes, and each slot is destroyed with its buffer.
template <class T>
struct ZyArrayObjectCopyReallocator {
  // A buffer of n > 0 default-constructed slots. A throwing constructor
  // destroys the slots built so far and frees the buffer.
  static T* allocate(int n) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "over-aligned elements need an aligned buffer");
    T* block = static_cast<T*>(::operator new(size_t(n) * sizeof(T)));
    int built = 0;
    try {
      for (; built < n; ++built) ::new (static_cast<void*>(block + built)) T();
    } catch (...) {
      destroy(block, built);
      ::operator delete(block);
      throw;
    }
    return block;
  }

  // Destroys every one of the n slots, then frees the buffer.
  static void release(T* block, int n) noexcept {
    destroy(block, n);
    ::operator delete(block);
  }

  [[nodiscard]] static int copy(T* dst, int dstSlots, const T* src, int count) {
    if (count <= 0) return 0;
    if (count > dstSlots) return ERANGE;
    for (int i = 0; i < count; ++i) dst[i] = src[i];
    return 0;
  }

  // Assigns in the direction that reads every source slot before it is
  // overwritten.
  [[nodiscard]] static int move(T* dst, int dstSlots, const T* src, int count) {
    if (count <= 0) return 0;
    if (count > dstSlots) return ERANGE;
    if (dst < src) {
      for (int i = 0; i < count; ++i) dst[i] = src[i];
    } else if (dst > src) {
      for (int i = count - 1; i >= 0; --i) dst[i] = src[i];
    }
    return 0;
  }

  // Removed elements give up what they hold: their slots return to the
  // default value that fresh slots have.
  static void vacate(T* first, int count) {
    for (int i = 0; i < count; ++i) first[i] = T();
  }

 private:
  static void destroy(T* block, int n) noexcept {
    for (int i = n - 1; i >= 0; --i) block[i].~T();
  }
};

// Layout: element pointer, physical length, logical length, grow length.
// The array owns its buffer, never what pointer elements point to.
template <class T, class R = ZyArrayMemCopyReallocator<T>>
class ZyArray {
 public:
  // Empty, or with a buffer of physicalLength slots and no elements in use.
  explicit ZyArray(int physicalLength = 0, int growLength = 8) : mGrowLen(growLength) {
    if (physicalLength > 0) setPhysicalLength(physicalLength);
  }

  // Starts empty with grow length 8 and takes other's elements; the source's
  // grow length is not copied.
  ZyArray(const ZyArray& other) : ZyArray() {
    setLogicalLength(other.mLogicalLen);
    const int rc = R::copy(mpArray, mPhysicalLen, other.mpArray, other.mLogicalLen);
    if (rc != 0) zyge_array_detail::throwCopyFailed(rc, "ZyArray copy");
  }

  // Keeps this grow length and buffer (grown when needed, never shrunk).
  ZyArray& operator=(const ZyArray& other) {
    if (this == &other) return *this;
    setLogicalLength(other.mLogicalLen);
    const int rc = R::copy(mpArray, mPhysicalLen, other.mpArray, other.mLogicalLen);
    if (rc != 0) {
      // The destination holds no trustworthy elements after a failed copy.
      truncate(0);
      zyge_array_detail::throwCopyFailed(rc, "ZyArray assignment");
    }
    return *this;
  }

  ~ZyArray() {
    if (mpArray != nullptr) R::release(mpArray, mPhysicalLen);
  }

  // --- lengths -----------------------------------------------------------

  [[nodiscard]] int length() const noexcept { return mLogicalLen; }
  [[nodiscard]] int logicalLength() const noexcept { return mLogicalLen; }
  [[nodiscard]] int physicalLength() const noexcept { return mPhysicalLen; }
  [[nodiscard]] int growLength() const noexcept { return mGrowLen; }
  [[nodiscard]] bool isEmpty() const noexcept { return mLogicalLen == 0; }

  // Stored as given; a grow length below 1 only means that the doubling
  // step alone sets the growth, and one above 1 MiB worth of elements steps
  // by 1 MiB worth.
  ZyArray& setGrowLength(int n) noexcept {
    mGrowLen = n;
    return *this;
  }

  // Reallocates to exactly n slots (n < 0 or n equal to the physical length:
  // nothing). Elements beyond n are dropped; n = 0 releases the buffer. The
  // array is unchanged when allocation or copying fails.
  ZyArray& setPhysicalLength(int n) {
    if (n < 0 || n == mPhysicalLen) return *this;
    if (n > maxSlots()) throw std::bad_array_new_length();
    const int keep = mLogicalLen < n ? mLogicalLen : n;
    T* fresh = nullptr;
    if (n > 0) {
      fresh = R::allocate(n);
      int rc = 0;
      try {
        rc = R::copy(fresh, n, mpArray, keep);
      } catch (...) {
        R::release(fresh, n);
        throw;
      }
      if (rc != 0) {
        R::release(fresh, n);
        zyge_array_detail::throwCopyFailed(rc, "ZyArray reallocation");
      }
    }
    T* old = mpArray;
    const int oldSlots = mPhysicalLen;
    mpArray = fresh;
    mPhysicalLen = n;
    mLogicalLen = keep;
    if (old != nullptr) R::release(old, oldSlots);
    return *this;
  }

  // Number of elements in use (negative counts as 0), growing the buffer
  // when needed. Slots that come into use are not written.
  ZyArray& setLogicalLength(int n) {
    if (n < 0) n = 0;
    if (n > mPhysicalLen) {
      setPhysicalLength(grownLength(n));
    } else if (n < mLogicalLen) {
      truncate(n);
      return *this;
    }
    mLogicalLen = n;
    return *this;
  }

  // --- element access ------------------------------------------------------

  // Valid indices are 0 .. length() - 1. Unchecked in release builds: the
  // element access sits on every hot loop of the library.
  T& operator[](int i) {
    assert(isIndex(i));
    return mpArray[i];
  }
  const T& operator[](int i) const {
    assert(isIndex(i));
    return mpArray[i];
  }

  // The buffer (null when there is none) for bulk reads and writes of the
  // first length() elements.
  T* asArrayPtr() noexcept { return mpArray; }
  const T* asArrayPtr() const noexcept { return mpArray; }

  // --- insertion -------------------------------------------------------------

  // Inserts value before the element at index; index == length() appends,
  // other indices outside 0 .. length() are ignored. value may be an element
  // of this array: it is copied before the buffer can move.
  ZyArray& insertAt(int index, const T& value) {
    if (index < 0 || index > mLogicalLen) return *this;
    if (index == mLogicalLen && mLogicalLen < mPhysicalLen) {
      mpArray[index] = value;
      ++mLogicalLen;
      return *this;
    }
    const T held(value);
    insertSpace(index);
    mpArray[index] = held;
    return *this;
  }

  // As insertAt; the value is copied, not taken.
  ZyArray& insertAtMove(int index, T& value) { return insertAt(index, value); }

  // One more element: those from index to the end move up one slot (top
  // first), the slot at index keeps its old value. index outside
  // 0 .. length(): nothing.
  ZyArray& insertSpace(int index) {
    if (index < 0 || index > mLogicalLen) return *this;
    const int old = mLogicalLen;
    if (old >= maxSlots()) throw std::bad_array_new_length();
    setLogicalLength(old + 1);
    for (int k = old; k > index; --k) mpArray[k] = mpArray[k - 1];
    return *this;
  }

  // Appends one element (may be an element of this array); returns its index.
  int append(const T& value) {
    insertAt(mLogicalLen, value);
    return mLogicalLen - 1;
  }

  // Appends every element of other; appending the array to itself doubles it.
  ZyArray& append(const ZyArray& other) {
    const int k = mLogicalLen;
    const int m = other.mLogicalLen;
    if (static_cast<long long>(k) + m > maxSlots()) throw std::bad_array_new_length();
    setLogicalLength(k + m);
    if (m < 1) return *this;
    // Read the source only now: for a self-append the buffer may have moved.
    const int rc = R::copy(mpArray + k, m, other.mpArray, m);
    if (rc != 0) {
      truncate(k);
      zyge_array_detail::throwCopyFailed(rc, "ZyArray append");
    }
    return *this;
  }

  // --- removal ---------------------------------------------------------------

  // Removes the element at index; indices outside 0 .. length() - 1 are
  // ignored. The buffer never shrinks.
  ZyArray& removeAt(int index) {
    if (index < 0 || index >= mLogicalLen) return *this;
    const int tail = mLogicalLen - 1 - index;
    const int rc = R::move(mpArray + index, mPhysicalLen - index, mpArray + index + 1, tail);
    if (rc != 0) {
      // The moved range is lost; keep only the elements in front of it.
      truncate(index);
      zyge_array_detail::throwCopyFailed(rc, "ZyArray removeAt");
    }
    truncate(mLogicalLen - 1);
    return *this;
  }

  // Removes the elements start .. end inclusive; an end at or beyond the last
  // element truncates to start elements. Needs 0 <= start <= end and
  // start <= length(); other ranges are ignored.
  ZyArray& removeSubArray(int start, int end) {
    if (start < 0 || end < start || start > mLogicalLen) return *this;
    if (end < mLogicalLen - 1) {
      const int tail = mLogicalLen - 1 - end;
      const int rc = R::move(mpArray + start, mPhysicalLen - start, mpArray + end + 1, tail);
      if (rc != 0) {
        truncate(start);
        zyge_array_detail::throwCopyFailed(rc, "ZyArray removeSubArray");
      }
      truncate(mLogicalLen - (end - start + 1));
    } else {
      truncate(start);
    }
    return *this;
  }

  // --- order and search --------------------------------------------------------

  ZyArray& reverse() {
    const int n = mLogicalLen;
    for (int i = 0; i < n / 2; ++i) exchange(i, n - 1 - i);
    return *this;
  }

  // Exchanges elements i and j; indices outside 0 .. length() - 1 are ignored.
  ZyArray& swap(int i, int j) {
    if (i == j || !isIndex(i) || !isIndex(j)) return *this;
    exchange(i, j);
    return *this;
  }

  // Index of the first element e with e == value, -1 when there is none.
  [[nodiscard]] int find(const T& value) const {
    for (int i = 0; i < mLogicalLen; ++i) {
      if (mpArray[i] == value) return i;
    }
    return -1;
  }

 private:
  static constexpr int maxSlots() { return zyge_array_detail::maxSlots<T>(); }

  bool isIndex(int i) const noexcept {
    return static_cast<unsigned>(i) < static_cast<unsigned>(mLogicalLen);
  }

  void exchange(int i, int j) {
    using std::swap;
    swap(mpArray[i], mpArray[j]);
  }

  // Lowers the logical length to n <= length(); the dropped slots give up
  // their elements under the object-copy policy.
  void truncate(int n) {
    const int old = mLogicalLen;
    mLogicalLen = n;
    if (old > n) R::vacate(mpArray + n, old - n);
  }

  // Capacity for n > physicalLength elements: the step is the current
  // capacity while that is below 1 MiB, else 1 MiB worth of elements, and
  // never below the grow length up to that same 1 MiB worth: a grow length
  // read from a file (or set carelessly) cannot make one step reserve
  // gigabytes for a single element.
  int grownLength(int n) const {
    if (n > maxSlots()) throw std::bad_array_new_length();
    constexpr long long kCapStep =
        static_cast<long long>(zyge_array_detail::kMaxStepBytes / sizeof(T));
    // phys * sizeof(T) < 1 MiB, written so that the product cannot wrap.
    const bool belowCap =
        static_cast<size_t>(mPhysicalLen) <= (zyge_array_detail::kMaxStepBytes - 1) / sizeof(T);
    long long step = belowCap ? mPhysicalLen : kCapStep;
    const long long growStep = mGrowLen < kCapStep ? mGrowLen : kCapStep;
    if (step < growStep) step = growStep;
    long long want = static_cast<long long>(mPhysicalLen) + step;
    if (want < n) want = n;
    if (want > maxSlots()) want = maxSlots();
    return static_cast<int>(want);
  }

  T* mpArray = nullptr;
  int mPhysicalLen = 0;
  int mLogicalLen = 0;
  int mGrowLen = 8;
};

#endif

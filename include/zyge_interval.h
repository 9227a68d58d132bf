// Parameter intervals: bounded on both sides, on one side or on neither, each
// with its own tolerance that every test at a bound honours. ZyGeImpInterval
// is the value used inside the library; ZyGeInterval is the exported handle
// that owns one or views one living inside another object.
#ifndef ZYGE_INTERVAL_H
#define ZYGE_INTERVAL_H

#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_object.h"

class ZyGeInterval;

// Nothing orders the bounds: an interval with lower > upper stays so. The
// value stored on an open side is not meaningful but is returned as stored.
class ZYGE_API ZyGeImpInterval : public ZyStackAllocator {
 public:
  // Unbounded, bounds 0, tolerance 1e-12 (or tol), no owner.
  ZyGeImpInterval() noexcept : ZyGeImpInterval(1e-12) {}
  explicit ZyGeImpInterval(double tol) noexcept
      : mLower(0.0), mUpper(0.0), mTol(tol), mFlags(0), mpOwner(nullptr) {}
  // [lower, upper].
  ZyGeImpInterval(double lower, double upper, double tol) noexcept
      : mLower(lower),
        mUpper(upper),
        mTol(tol),
        mFlags(kBoundedAbove | kBoundedBelow),
        mpOwner(nullptr) {}
  // [bound, +inf) when boundedBelow, else (-inf, bound].
  ZyGeImpInterval(bool boundedBelow, double bound, double tol) noexcept;
  // Bounds, tolerance and flags; the copy has no owner.
  ZyGeImpInterval(const ZyGeImpInterval& other) noexcept
      : mLower(other.mLower),
        mUpper(other.mUpper),
        mTol(other.mTol),
        mFlags(other.mFlags),
        mpOwner(nullptr) {}
  // Memberwise, the owner field included.
  ZyGeImpInterval& operator=(const ZyGeImpInterval& other) noexcept = default;
  virtual ~ZyGeImpInterval();

  // --- setting ---------------------------------------------------------
  ZyGeImpInterval& set(double lower, double upper) noexcept;
  // U = bound; boundedBelow: L = bound, bounded below only; else bounded above only.
  ZyGeImpInterval& set(bool boundedBelow, double bound) noexcept;
  // Unbounded, bounds 0; the tolerance stays.
  ZyGeImpInterval& set() noexcept;
  ZyGeImpInterval& setLower(double x) noexcept;
  ZyGeImpInterval& setUpper(double x) noexcept;
  ZyGeImpInterval& setTolerance(double tol) noexcept;

  // --- reading ---------------------------------------------------------
  void getBounds(double& lower, double& upper) const noexcept;
  double lowerBound() const noexcept { return mLower; }
  double upperBound() const noexcept { return mUpper; }
  double tolerance() const noexcept { return mTol; }
  // U when bounded above, else L when bounded below, else 0.
  double element() const noexcept;
  // -1 unless bounded on both sides; 0 for a singleton; else U - L.
  double length() const noexcept;
  bool isBounded() const noexcept { return mFlags == (kBoundedAbove | kBoundedBelow); }
  bool isBoundedAbove() const noexcept { return (mFlags & kBoundedAbove) != 0; }
  bool isBoundedBelow() const noexcept { return (mFlags & kBoundedBelow) != 0; }
  bool isUnBounded() const noexcept { return (mFlags & (kBoundedAbove | kBoundedBelow)) == 0; }
  bool isSingleton() const noexcept;
  ZyGeInterval* owner() const noexcept { return mpOwner; }

  // --- combining -------------------------------------------------------
  // Moves a bounded side outwards to x; open sides stay open.
  void extend(double x) noexcept;
  // The hull; a side stays bounded only when both are.
  void merge(const ZyGeImpInterval& other) noexcept;
  void getMerge(const ZyGeImpInterval& other, ZyGeImpInterval& result) const noexcept;
  // Writes the bounds and flags of the intersection into result (its
  // tolerance and owner stay); true when it is not empty.
  bool intersectWith(const ZyGeImpInterval& other, ZyGeImpInterval& result) const noexcept;
  bool intersectWith(const ZyGeImpInterval& other) const noexcept;
  // The part of this interval outside other: 0, 1 or 2 pieces.
  int subtract(const ZyGeImpInterval& other, ZyGeImpInterval& first,
               ZyGeImpInterval& second) const noexcept;
  // [L, x] and [x, U]; false (outputs untouched) when x lies outside.
  bool split(double x, ZyGeImpInterval& below, ZyGeImpInterval& above) const noexcept;
  // True when other begins strictly inside this interval and runs past its
  // end; overlap then becomes [other.L, U].
  bool isOverlapAtUpper(const ZyGeImpInterval& other, ZyGeImpInterval& overlap) const noexcept;
  // Maps x by whole periods into this interval; true when it lands inside.
  // An interval open on a side takes every x as it is.
  bool isPeriodicallyOn(double period, double& x) const noexcept;

  // --- predicates ------------------------------------------------------
  bool contains(double x) const noexcept;
  bool contains(const ZyGeImpInterval& other) const noexcept;
  bool isDisjoint(const ZyGeImpInterval& other) const noexcept;
  bool isContinuousAtUpper(const ZyGeImpInterval& other) const noexcept;
  bool isEqualAtLower(double x) const noexcept;
  bool isEqualAtUpper(double x) const noexcept;
  bool isEqualAtLower(const ZyGeImpInterval& other) const noexcept;
  bool isEqualAtUpper(const ZyGeImpInterval& other) const noexcept;

  bool operator==(const ZyGeImpInterval& other) const noexcept;
  bool operator!=(const ZyGeImpInterval& other) const noexcept { return !(*this == other); }
  bool operator<(const ZyGeImpInterval& other) const noexcept;
  bool operator>(const ZyGeImpInterval& other) const noexcept;
  bool operator<=(const ZyGeImpInterval& other) const noexcept;
  bool operator>=(const ZyGeImpInterval& other) const noexcept { return other <= *this; }
  bool operator<(double x) const noexcept;
  bool operator>(double x) const noexcept;
  bool operator<=(double x) const noexcept;
  bool operator>=(double x) const noexcept;

  // A viewing handle on this interval, which records it as its owner.
  operator ZyGeInterval() const;

 private:
  friend class ZyGeInterval;
  enum : unsigned char { kBoundedAbove = 1, kBoundedBelow = 2 };

  double mLower;
  double mUpper;
  double mTol;
  unsigned char mFlags;  // bit 0: bounded above; bit 1: bounded below
  ZyGeInterval* mpOwner;
};

ZYGE_API bool operator>(double x, const ZyGeImpInterval& interval) noexcept;
ZYGE_API bool operator<(double x, const ZyGeImpInterval& interval) noexcept;
ZYGE_API bool operator>=(double x, const ZyGeImpInterval& interval) noexcept;
ZYGE_API bool operator<=(double x, const ZyGeImpInterval& interval) noexcept;

// The exported interval handle. Owning (tag 37): the implementation is its
// own, from zyStackHeapAlloc placed by the handle's address. Viewing (tag
// -37): the implementation belongs to another object. Destroyed: tag 0.
class ZYGE_API ZyGeInterval {
 public:
  ZyGeInterval();
  explicit ZyGeInterval(double tol);
  ZyGeInterval(double lower, double upper, double tol);
  ZyGeInterval(bool boundedBelow, double bound, double tol);
  ZyGeInterval(const ZyGeInterval& other);
  // A view of impl; the int is not used.
  ZyGeInterval(ZyGeImpInterval& impl, int);
  ~ZyGeInterval();
  // Makes this handle own a copy of other's interval.
  ZyGeInterval& operator=(const ZyGeInterval& other);

  // The implementation, for the library's own forwarding.
  ZyGeImpInterval& impInterval() noexcept { return *mpImp; }
  const ZyGeImpInterval& impInterval() const noexcept { return *mpImp; }
  bool isOwning() const noexcept { return mTag >= 1; }

  double lowerBound() const noexcept { return mpImp->lowerBound(); }
  double upperBound() const noexcept { return mpImp->upperBound(); }
  void getBounds(double& lower, double& upper) const noexcept { mpImp->getBounds(lower, upper); }
  double element() const noexcept { return mpImp->element(); }
  double length() const noexcept { return mpImp->length(); }
  double tolerance() const noexcept { return mpImp->tolerance(); }

  ZyGeInterval& set(double lower, double upper) noexcept;
  ZyGeInterval& set(bool boundedBelow, double bound) noexcept;
  ZyGeInterval& set() noexcept;
  ZyGeInterval& setLower(double x) noexcept;
  ZyGeInterval& setUpper(double x) noexcept;
  ZyGeInterval& setTolerance(double tol) noexcept;

  bool isBounded() const noexcept { return mpImp->isBounded(); }
  bool isBoundedAbove() const noexcept { return mpImp->isBoundedAbove(); }
  bool isBoundedBelow() const noexcept { return mpImp->isBoundedBelow(); }
  bool isUnBounded() const noexcept { return mpImp->isUnBounded(); }
  bool isSingleton() const noexcept { return mpImp->isSingleton(); }

  void getMerge(const ZyGeInterval& other, ZyGeInterval& result) const noexcept;
  int subtract(const ZyGeInterval& other, ZyGeInterval& first, ZyGeInterval& second) const noexcept;
  bool intersectWith(const ZyGeInterval& other, ZyGeInterval& result) const noexcept;
  bool isOverlapAtUpper(const ZyGeInterval& other, ZyGeInterval& overlap) const noexcept;
  bool isPeriodicallyOn(double period, double& x) const noexcept {
    return mpImp->isPeriodicallyOn(period, x);
  }

  bool isDisjoint(const ZyGeInterval& other) const noexcept {
    return mpImp->isDisjoint(*other.mpImp);
  }
  bool contains(const ZyGeInterval& other) const noexcept { return mpImp->contains(*other.mpImp); }
  bool contains(double x) const noexcept { return mpImp->contains(x); }
  bool isContinuousAtUpper(const ZyGeInterval& other) const noexcept {
    return mpImp->isContinuousAtUpper(*other.mpImp);
  }
  bool isEqualAtUpper(const ZyGeInterval& other) const noexcept {
    return mpImp->isEqualAtUpper(*other.mpImp);
  }
  bool isEqualAtUpper(double x) const noexcept { return mpImp->isEqualAtUpper(x); }
  bool isEqualAtLower(const ZyGeInterval& other) const noexcept {
    return mpImp->isEqualAtLower(*other.mpImp);
  }
  bool isEqualAtLower(double x) const noexcept { return mpImp->isEqualAtLower(x); }

  bool operator==(const ZyGeInterval& other) const noexcept { return *mpImp == *other.mpImp; }
  bool operator!=(const ZyGeInterval& other) const noexcept { return *mpImp != *other.mpImp; }
  bool operator<(const ZyGeInterval& other) const noexcept { return *mpImp < *other.mpImp; }
  bool operator>(const ZyGeInterval& other) const noexcept { return *mpImp > *other.mpImp; }
  bool operator<=(const ZyGeInterval& other) const noexcept { return *mpImp <= *other.mpImp; }
  bool operator>=(const ZyGeInterval& other) const noexcept { return *mpImp >= *other.mpImp; }
  bool operator<(double x) const noexcept { return *mpImp < x; }
  bool operator>(double x) const noexcept { return *mpImp > x; }
  bool operator<=(double x) const noexcept { return *mpImp <= x; }
  bool operator>=(double x) const noexcept { return *mpImp >= x; }

 private:
  static ZyGeImpInterval* allocate(const ZyGeImpInterval& value, ZyGeInterval* handle);

  ZyGeImpInterval* mpImp;
  int mTag;  // 37 owning, -37 viewing, 0 destroyed
};

inline bool operator>(double x, const ZyGeInterval& interval) noexcept { return interval < x; }
inline bool operator<(double x, const ZyGeInterval& interval) noexcept { return interval > x; }
inline bool operator>=(double x, const ZyGeInterval& interval) noexcept { return interval <= x; }
inline bool operator<=(double x, const ZyGeInterval& interval) noexcept { return interval >= x; }

#endif

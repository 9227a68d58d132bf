// Parameter intervals and their handle.
#include <cmath>
#include <new>

#include "zyge_interval.h"
#include "zyge_platform.h"

// ---------------------------------------------------------------------------
// ZyGeImpInterval

ZyGeImpInterval::ZyGeImpInterval(bool boundedBelow, double bound, double tol) noexcept
    : mLower(boundedBelow ? bound : 0.0),
      mUpper(bound),
      mTol(tol),
      mFlags(boundedBelow ? kBoundedBelow : kBoundedAbove),
      mpOwner(nullptr) {}

ZyGeImpInterval::~ZyGeImpInterval() {}

// The bounds are stored as given, with no check that lower <= upper; mTol and mpOwner stay as they
// were.
ZyGeImpInterval& ZyGeImpInterval::set(double lower, double upper) noexcept {
  mLower = lower;
  mUpper = upper;
  mFlags = kBoundedAbove | kBoundedBelow;
  return *this;
}

// bound lands in mUpper either way. When bounded below, both stored values become bound and the
// flag tells which one counts.
ZyGeImpInterval& ZyGeImpInterval::set(bool boundedBelow, double bound) noexcept {
  // The open side keeps whatever value it stored.
  mUpper = bound;
  if (boundedBelow) {
    mLower = bound;
    mFlags = kBoundedBelow;
  } else {
    mFlags = kBoundedAbove;
  }
  return *this;
}

// Clearing both flags opens the interval at both ends; a stored value counts as a bound only while
// its flag is set.
ZyGeImpInterval& ZyGeImpInterval::set() noexcept {
  mLower = mUpper = 0.0;
  mFlags = 0;
  return *this;
}

// The upper side is not touched, so set() followed by setLower(2) gives [2, +inf).
ZyGeImpInterval& ZyGeImpInterval::setLower(double x) noexcept {
  mLower = x;
  mFlags |= kBoundedBelow;
  return *this;
}

ZyGeImpInterval& ZyGeImpInterval::setUpper(double x) noexcept {
  mUpper = x;
  mFlags |= kBoundedAbove;
  return *this;
}

ZyGeImpInterval& ZyGeImpInterval::setTolerance(double tol) noexcept {
  mTol = tol;
  return *this;
}

// Hands out the stored values even for an open side, so the caller has to check the flags before
// using them as bounds.
void ZyGeImpInterval::getBounds(double& lower, double& upper) const noexcept {
  lower = mLower;
  upper = mUpper;
}

// Prefers the upper bound: [2, 5] yields 5, [2, +inf) yields 2.
double ZyGeImpInterval::element() const noexcept {
  if (isBoundedAbove()) return mUpper;
  if (isBoundedBelow()) return mLower;
  return 0.0;
}

// -1 marks an interval with an open side. Bounds closer than mTol give exactly 0 rather than a
// tiny difference of either sign.
double ZyGeImpInterval::length() const noexcept {
  if (!isBounded()) return -1.0;
  if (mUpper - mTol < mLower && mLower < mUpper + mTol) return 0.0;
  return mUpper - mLower;
}

bool ZyGeImpInterval::isSingleton() const noexcept {
  return isBounded() && mUpper - mTol < mLower && mLower < mUpper + mTol;
}

// An open side already covers x and stays open. [0, 5] extended by 7 becomes [0, 7].
void ZyGeImpInterval::extend(double x) noexcept {
  if (isBoundedBelow() && mLower > x) mLower = x;
  if (isBoundedAbove() && mUpper < x) mUpper = x;
}

// Forms the hull, including a gap between the two: [0, 1] and [3, 4] give [0, 4]. A side stays
// bounded only if it is bounded in both.
void ZyGeImpInterval::merge(const ZyGeImpInterval& o) noexcept {
  const bool below = isBoundedBelow() && o.isBoundedBelow();
  const bool above = isBoundedAbove() && o.isBoundedAbove();
  if (below) mLower = std::fmin(mLower, o.mLower);
  if (above) mUpper = std::fmax(mUpper, o.mUpper);
  mFlags = static_cast<unsigned char>((below ? kBoundedBelow : 0) | (above ? kBoundedAbove : 0));
}

void ZyGeImpInterval::getMerge(const ZyGeImpInterval& o, ZyGeImpInterval& result) const noexcept {
  // Built aside: result may be this interval or o.
  ZyGeImpInterval merged;
  // The whole object is copied, so result ends up with this interval's tolerance too, not only the
  // merged bounds.
  merged = *this;
  merged.merge(o);
  result = merged;
}

// Each side takes the tighter of the available bounds. result is written even when the answer is
// false: [0, 1] with [1.5, 2] stores 1.5 and 1, which are reversed bounds. Its tolerance is kept.
bool ZyGeImpInterval::intersectWith(const ZyGeImpInterval& o,
                                    ZyGeImpInterval& result) const noexcept {
  const bool bb = isBoundedBelow(), ba = isBoundedAbove();
  const bool obb = o.isBoundedBelow(), oba = o.isBoundedAbove();

  double lower = o.mLower;  // o's stored value when neither side is bounded
  if (bb && obb)
    lower = std::fmax(mLower, o.mLower);
  else if (bb)
    lower = mLower;
  double upper = o.mUpper;
  if (ba && oba)
    upper = std::fmin(mUpper, o.mUpper);
  else if (ba)
    upper = mUpper;

  const bool below = bb || obb;
  const bool above = ba || oba;
  // Only bounds and flags are written: result may be this interval or o.
  const double tol = mTol;
  result.mLower = lower;
  result.mUpper = upper;
  result.mFlags =
      static_cast<unsigned char>((below ? kBoundedBelow : 0) | (above ? kBoundedAbove : 0));
  // With a side still open the intersection cannot be empty; otherwise the bounds may be reversed
  // by up to tol, so touching intervals count.
  return !(below && above) || lower <= upper + tol;
}

bool ZyGeImpInterval::intersectWith(const ZyGeImpInterval& o) const noexcept {
  return !isDisjoint(o);
}

// Returns how many pieces remain, filled from first onward: [0, 10] minus [3, 5] gives [0, 3] and
// [5, 10], while [0, 10] minus [-1, 5] gives [5, 10] in first. Outputs beyond the count are not
// written.
int ZyGeImpInterval::subtract(const ZyGeImpInterval& o, ZyGeImpInterval& first,
                              ZyGeImpInterval& second) const noexcept {
  const bool bb = isBoundedBelow(), ba = isBoundedAbove();
  const bool obb = o.isBoundedBelow(), oba = o.isBoundedAbove();
  const double L = mLower, U = mUpper, t = mTol;
  const double oL = o.mLower, oU = o.mUpper, ot = o.mTol;

  // Apart, or touching at one end only: this interval stays whole.
  if (isDisjoint(o) || (ba && obb && U - t < oL && oL < U + t) ||
      (oba && bb && L - ot < oU && oU < L + ot)) {
    // This copies the tolerance and owner as well, unlike the piece path below, which writes
    // bounds and flags only.
    first = *this;
    return 1;
  }
  if (*this == o) return 0;

  // Pieces are computed first and written last: first or second may alias
  // this interval or o.
  struct Piece {
    double lower, upper;
    unsigned char flags;
  } pieces[2];
  int n = 0;

  // Left piece: the part of this below o's lower bound.
  if (obb && !((bb && L - t > oL) || (ba && U + t < oL))) {
    // An open lower side always leaves a piece here. A bounded one leaves none if both lower
    // bounds agree within t, which avoids a sliver.
    if (!bb)
      pieces[n++] = {L, oL, kBoundedAbove};  // (-inf, oL]
    else if (!(std::fabs(L - oL) <= t))
      pieces[n++] = {L, oL, kBoundedAbove | kBoundedBelow};
  }
  // Right piece: the part of this above o's upper bound.
  if (oba && !(bb && L - t > oU)) {
    if (!ba)
      pieces[n++] = {oU, oU, kBoundedBelow};  // [oU, +inf)
    else if (!(U + t < oU || std::fabs(U - oU) <= t))
      pieces[n++] = {oU, U, kBoundedAbove | kBoundedBelow};
  }

  // A lone right piece has index 0 and therefore goes to first, not second.
  ZyGeImpInterval* out[2] = {&first, &second};
  for (int i = 0; i < n; ++i) {
    out[i]->mLower = pieces[i].lower;
    out[i]->mUpper = pieces[i].upper;
    out[i]->mFlags = pieces[i].flags;
  }
  return n;
}

// Cuts at x, which becomes a bound of both halves: [0, 10] at 4 gives [0, 4] and [4, 10]. Open
// sides stay open, and on failure the outputs are untouched.
bool ZyGeImpInterval::split(double x, ZyGeImpInterval& below,
                            ZyGeImpInterval& above) const noexcept {
  if (std::isnan(x)) return false;  // lies nowhere
  if ((isBoundedBelow() && x < mLower - mTol) || (isBoundedAbove() && x > mUpper + mTol))
    return false;
  // Both halves are finished before either output is written, since below or above may be this
  // interval.
  ZyGeImpInterval lo, hi;
  lo = *this;
  hi = *this;
  lo.mUpper = x;
  lo.mFlags |= kBoundedAbove;
  hi.mLower = x;
  hi.mFlags |= kBoundedBelow;
  below = lo;
  above = hi;
  return true;
}

// Succeeds only if o starts inside this interval and runs past its upper end: [0, 5] with [3, 8]
// gives [3, 5]. overlap is written only on success.
bool ZyGeImpInterval::isOverlapAtUpper(const ZyGeImpInterval& o,
                                       ZyGeImpInterval& overlap) const noexcept {
  const double L = mLower, U = mUpper, t = mTol;
  const double oL = o.mLower, oU = o.mUpper;
  if (isDisjoint(o)) return false;
  if (isSingleton() || o.isSingleton()) return false;
  if (!isBoundedAbove() || !o.isBoundedBelow()) return false;
  if (isBoundedBelow()) {
    // o must start clearly after the lower bound; a shared start within t is refused.
    if (oL < L - t || oL > U + t || std::fabs(L - oL) <= t) return false;
  } else if (oL > U + t) {
    return false;
  }
  if (U - t < oL && oL < U + t) return false;           // o only touches the end
  if (o.isBoundedAbove() && U + t >= oU) return false;  // o ends inside
  overlap.mLower = oL;
  overlap.mUpper = U;
  overlap.mFlags = kBoundedAbove | kBoundedBelow;
  return true;
}

// Shifts x by whole periods into the interval, in place. x can be changed even if the result is
// false, so keep a copy if the original matters.
bool ZyGeImpInterval::isPeriodicallyOn(double period, double& x) const noexcept {
  if (!isBounded()) return true;
  // A period that is not a positive finite number maps nothing, and neither
  // can a value that is not finite.
  if (!(period > 0.0) || !std::isfinite(period) || !std::isfinite(x)) return false;
  const double lo = mLower - mTol;
  const double hi = mUpper + mTol;

  // The whole number of periods is found in one step: adding the period once
  // per step would take |x| / period steps and never end once x + period
  // rounds back to x. For one period the single addition is exactly the
  // stepwise result; more periods differ from it by rounding only.
  if (x < lo) {
    // For bounds [10, 20], period 10 and x = -25, the distance 35 needs ceil(3.5) = 4 periods,
    // giving 15. fmax keeps at least one step should the quotient underflow to zero.
    const double k = std::fmax(1.0, std::ceil((lo - x) / period));
    // Rejects a shift that overflows, before it can turn x into an infinity.
    if (!std::isfinite(k * period)) return false;
    x += k * period;
    if (x < lo)
      x += period;  // k came out one short by rounding
    else if (k > 1.0 && x - period >= lo)
      x -= period;             // one too many
    if (x < lo) return false;  // x too large for its residue to be resolved
  }
  // Also reached after the shift up, which can jump over an interval shorter than the period. With
  // [0, 1], period 10 and x = -5, x goes to 5, back to -5, and the result is false.
  if (x > hi) {
    const double k = std::fmax(1.0, std::ceil((x - hi) / period));
    if (!std::isfinite(k * period)) return false;
    x -= k * period;
    if (x > hi)
      x -= period;
    else if (k > 1.0 && x + period <= hi)
      x += period;
    if (x > hi) return false;
    return x >= lo;  // false when x falls into the gap of a short interval
  }
  return true;
}

// Both ends are closed and widened by mTol; an open side accepts any x.
bool ZyGeImpInterval::contains(double x) const noexcept {
  return (!isBoundedBelow() || mLower - mTol <= x) && (!isBoundedAbove() || x <= mUpper + mTol);
}

bool ZyGeImpInterval::contains(const ZyGeImpInterval& o) const noexcept {
  if (isUnBounded()) return true;
  const bool bb = isBoundedBelow(), ba = isBoundedAbove();
  const double lo = mLower - mTol, hi = mUpper + mTol;
  if (o.isBounded()) {
    // Both bounds of o are checked against each end, so an o with reversed bounds is still tested
    // correctly as a pair of points.
    if (bb && !(lo <= o.mLower && lo <= o.mUpper)) return false;
    if (ba && !(o.mLower <= hi && o.mUpper <= hi)) return false;
    return true;
  }
  // A half-open o fits only an interval open on the same side alone: (-inf, 5] contains (-inf, 3],
  // but [0, 5] does not.
  if (o.isBoundedAbove()) return ba && !bb && o.mUpper <= hi;
  if (o.isBoundedBelow()) return bb && !ba && lo <= o.mLower;
  return false;  // an unbounded o fits only an unbounded interval
}

// The tolerance used belongs to the interval whose lower bound is tested, so a.isDisjoint(b) and
// b.isDisjoint(a) agree. An open side facing the other interval rules out a gap there.
bool ZyGeImpInterval::isDisjoint(const ZyGeImpInterval& o) const noexcept {
  return (isBoundedBelow() && o.isBoundedAbove() && mLower - mTol > o.mUpper) ||
         (isBoundedAbove() && o.isBoundedBelow() && o.mLower - o.mTol > mUpper);
}

// Direction matters: [0, 1] is continuous with a following [1, 2], but not the other way round.
bool ZyGeImpInterval::isContinuousAtUpper(const ZyGeImpInterval& o) const noexcept {
  return isBoundedAbove() && o.isBoundedBelow() && mUpper - mTol < o.mLower &&
         o.mLower < mUpper + mTol;
}

// An open side equals no number, whatever value it stores.
bool ZyGeImpInterval::isEqualAtLower(double x) const noexcept {
  return isBoundedBelow() && std::fabs(mLower - x) <= mTol;
}

bool ZyGeImpInterval::isEqualAtUpper(double x) const noexcept {
  return isBoundedAbove() && std::fabs(mUpper - x) <= mTol;
}

// Two open sides are equal regardless of their stored values. Only this interval's mTol is used.
bool ZyGeImpInterval::isEqualAtLower(const ZyGeImpInterval& o) const noexcept {
  if (isBoundedBelow() != o.isBoundedBelow()) return false;
  return !isBoundedBelow() || std::fabs(mLower - o.mLower) <= mTol;
}

bool ZyGeImpInterval::isEqualAtUpper(const ZyGeImpInterval& o) const noexcept {
  if (isBoundedAbove() != o.isBoundedAbove()) return false;
  return !isBoundedAbove() || std::fabs(mUpper - o.mUpper) <= mTol;
}

// Equality is within the left operand's tolerance, so it is not transitive: small differences can
// add up over a chain of equal intervals.
bool ZyGeImpInterval::operator==(const ZyGeImpInterval& o) const noexcept {
  return isEqualAtUpper(o) && isEqualAtLower(o);
}

// True when this interval lies wholly before o with a gap. Overlapping intervals are neither less
// nor greater, so this is no ordering to sort by.
bool ZyGeImpInterval::operator<(const ZyGeImpInterval& o) const noexcept {
  return isBoundedAbove() && o.isBoundedBelow() && o.mLower - o.mTol > mUpper;
}

bool ZyGeImpInterval::operator>(const ZyGeImpInterval& o) const noexcept {
  return isBoundedBelow() && o.isBoundedAbove() && mLower - mTol > o.mUpper;
}

// Means before o or touching its lower end, not "less or equal": [0, 1] <= [1, 2] holds, while [0,
// 1] <= [0, 1] does not.
bool ZyGeImpInterval::operator<=(const ZyGeImpInterval& o) const noexcept {
  return isBoundedAbove() && o.isBoundedBelow() &&
         (o.mLower - o.mTol > mUpper || (mUpper - mTol < o.mLower && o.mLower < mUpper + mTol));
}

bool ZyGeImpInterval::operator<(double x) const noexcept {
  return isBoundedAbove() && mUpper + mTol < x;
}

bool ZyGeImpInterval::operator>(double x) const noexcept {
  return isBoundedBelow() && mLower - mTol > x;
}

// Compares the upper end only: [0, 1] <= 1 holds, [0, 1] <= 0.5 does not.
bool ZyGeImpInterval::operator<=(double x) const noexcept {
  return isBoundedAbove() && (mUpper + mTol < x || std::fabs(mUpper - x) <= mTol);
}

bool ZyGeImpInterval::operator>=(double x) const noexcept {
  return isBoundedBelow() && (mLower - mTol > x || std::fabs(mLower - x) <= mTol);
}

// The returned handle is a view: its setters change this object, which must outlive it. The
// const_cast is needed because the viewing constructor records the handle in mpOwner.
ZyGeImpInterval::operator ZyGeInterval() const {
  // Built in the caller's storage, so the recorded owner is the caller's handle.
  return ZyGeInterval(const_cast<ZyGeImpInterval&>(*this), 0);
}

// With the number on the left the comparison is mirrored: x > interval asks whether the interval
// ends before x.
bool operator>(double x, const ZyGeImpInterval& interval) noexcept { return interval < x; }
bool operator<(double x, const ZyGeImpInterval& interval) noexcept { return interval > x; }
bool operator>=(double x, const ZyGeImpInterval& interval) noexcept { return interval <= x; }
bool operator<=(double x, const ZyGeImpInterval& interval) noexcept { return interval >= x; }

// ---------------------------------------------------------------------------
// ZyGeInterval

namespace {
// Only the sign matters when releasing: a positive tag means the handle deletes its
// implementation, a negative one that it merely refers to it.
constexpr int kOwning = 37;
constexpr int kViewing = -37;
}  // namespace

// The owner is set after the copy, so the new implementation names its own handle and not that of
// value. Throws std::bad_alloc when no block is obtained.
ZyGeImpInterval* ZyGeInterval::allocate(const ZyGeImpInterval& value, ZyGeInterval* handle) {
  void* block = zyStackHeapAlloc(sizeof(ZyGeImpInterval), handle);
  if (block == nullptr) throw std::bad_alloc();
  ZyGeImpInterval* imp = new (block) ZyGeImpInterval(value);
  imp->mpOwner = handle;
  return imp;
}

ZyGeInterval::ZyGeInterval() : ZyGeInterval(1e-12) {}

ZyGeInterval::ZyGeInterval(double tol)
    : mpImp(allocate(ZyGeImpInterval(tol), this)), mTag(kOwning) {}

ZyGeInterval::ZyGeInterval(double lower, double upper, double tol)
    : mpImp(allocate(ZyGeImpInterval(lower, upper, tol), this)), mTag(kOwning) {}

ZyGeInterval::ZyGeInterval(bool boundedBelow, double bound, double tol)
    : mpImp(allocate(ZyGeImpInterval(boundedBelow, bound, tol), this)), mTag(kOwning) {}

// Copying a viewing handle still makes an independent, owned implementation; a source without one
// yields a default interval.
ZyGeInterval::ZyGeInterval(const ZyGeInterval& other)
    : mpImp(allocate(other.mpImp != nullptr ? *other.mpImp : ZyGeImpInterval(), this)),
      mTag(kOwning) {}

// The int is not read and just selects this overload. Any owner recorded earlier in impl is
// replaced.
ZyGeInterval::ZyGeInterval(ZyGeImpInterval& impl, int) : mpImp(&impl), mTag(kViewing) {
  impl.mpOwner = this;
}

ZyGeInterval::~ZyGeInterval() {
  if (mTag >= 1 && mpImp != nullptr) delete mpImp;
  mpImp = nullptr;
  mTag = 0;
}

// Rebinds instead of writing through: a viewing handle drops its view, leaves the viewed object
// unchanged and becomes an owner. If allocate throws, the handle is still as it was.
ZyGeInterval& ZyGeInterval::operator=(const ZyGeInterval& other) {
  if (this == &other) return *this;
  // Copy before releasing: other may view the very implementation this
  // handle owns.
  ZyGeImpInterval* fresh =
      allocate(other.mpImp != nullptr ? *other.mpImp : ZyGeImpInterval(), this);
  if (mTag >= 1 && mpImp != nullptr) delete mpImp;
  mpImp = fresh;
  mTag = kOwning;
  return *this;
}

// The setters forward to mpImp without a null check, so one must be present. On a viewing handle
// they change the viewed interval.
ZyGeInterval& ZyGeInterval::set(double lower, double upper) noexcept {
  mpImp->set(lower, upper);
  return *this;
}

ZyGeInterval& ZyGeInterval::set(bool boundedBelow, double bound) noexcept {
  mpImp->set(boundedBelow, bound);
  return *this;
}

ZyGeInterval& ZyGeInterval::set() noexcept {
  mpImp->set();
  return *this;
}

ZyGeInterval& ZyGeInterval::setLower(double x) noexcept {
  mpImp->setLower(x);
  return *this;
}

ZyGeInterval& ZyGeInterval::setUpper(double x) noexcept {
  mpImp->setUpper(x);
  return *this;
}

ZyGeInterval& ZyGeInterval::setTolerance(double tol) noexcept {
  mpImp->setTolerance(tol);
  return *this;
}

void ZyGeInterval::getMerge(const ZyGeInterval& other, ZyGeInterval& result) const noexcept {
  // The memberwise copy would give result's implementation this handle as
  // its owner; it keeps its own.
  ZyGeInterval* owner = result.mpImp->mpOwner;
  mpImp->getMerge(*other.mpImp, *result.mpImp);
  result.mpImp->mpOwner = owner;
}

// Only first can receive a complete copy, when nothing is cut away, so only its owner has to be
// saved and restored; second gets just bounds and flags.
int ZyGeInterval::subtract(const ZyGeInterval& other, ZyGeInterval& first,
                           ZyGeInterval& second) const noexcept {
  ZyGeInterval* owner = first.mpImp->mpOwner;
  const int n = mpImp->subtract(*other.mpImp, *first.mpImp, *second.mpImp);
  first.mpImp->mpOwner = owner;
  return n;
}

// No owner to restore here: the implementation writes only bounds and flags into result.
bool ZyGeInterval::intersectWith(const ZyGeInterval& other, ZyGeInterval& result) const noexcept {
  return mpImp->intersectWith(*other.mpImp, *result.mpImp);
}

bool ZyGeInterval::isOverlapAtUpper(const ZyGeInterval& other,
                                    ZyGeInterval& overlap) const noexcept {
  return mpImp->isOverlapAtUpper(*other.mpImp, *overlap.mpImp);
}

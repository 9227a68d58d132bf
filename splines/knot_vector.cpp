// Knot vectors: multiplicities, span search, splitting, joining and
// reparameterisation of a non-decreasing knot sequence.
#include "zyge_knot_vector.h"

#include <cmath>

#include "zyge_interval.h"

double ZyGeKnotVector::globalKnotTolerance = 1e-9;

double ZyGeKnotVector::usableTolerance(double tol) noexcept {
  if (isUsableTolerance(tol)) return tol;
  return isUsableTolerance(globalKnotTolerance) ? globalKnotTolerance : 0.0;
}

namespace {

// A binary search over a sorted vector halves [lo, hi] every step, so 64
// steps cover any int range; the cap only guards against a search that a
// broken (unsorted or NaN) vector could keep from narrowing.
constexpr int kMaxSearchSteps = 64;

// Index mid with knot[mid] <= t < knot[mid + 1], searched in [lo, hi] from
// the start guess (n - 1) / 2, all comparisons exact; clamped to [0, n - 2].
// Needs n >= 2. lo and hi are clamped so that every read stays inside.
int spanIndex(const ZyArray<double>& k, int lo, int hi, double t) {
  const int n = k.length();
  if (lo < 0) lo = 0;
  if (hi > n - 1) hi = n - 1;
  int mid = (n - 1) / 2;
  for (int step = 0; lo < hi && step < kMaxSearchSteps; ++step) {
    if (k[mid] > t) {
      hi = mid - 1;
    } else if (k[mid + 1] > t) {
      break;
    } else {
      lo = mid + 1;
    }
    mid = (lo + hi) / 2;
  }
  if (mid < 0) mid = 0;
  if (mid > n - 2) mid = n - 2;
  return mid;
}

}  // namespace

// ---- Construction -------------------------------------------------------------

ZyGeKnotVector::ZyGeKnotVector(double tol) : mKnots(), mTolerance(usableTolerance(tol)) {}

ZyGeKnotVector::ZyGeKnotVector(int size, int /*growSize*/, double tol)
    : mKnots(size >= 1 ? size : 0, 8), mTolerance(usableTolerance(tol)) {}

ZyGeKnotVector::ZyGeKnotVector(int n, const double* knots, double tol)
    : mKnots(), mTolerance(usableTolerance(tol)) {
  set(n, knots, tol);
}

ZyGeKnotVector::ZyGeKnotVector(const ZyArray<double>& knots, double tol)
    : mKnots(knots), mTolerance(usableTolerance(tol)) {}

ZyGeKnotVector::ZyGeKnotVector(const ZyGeKnotVector& other)
    : mKnots(other.mKnots), mTolerance(other.mTolerance) {}

ZyGeKnotVector::ZyGeKnotVector(int plusMult, const ZyGeKnotVector& src)
    : mKnots(), mTolerance(src.mTolerance) {
  const int n = src.length();
  const int runs = n >= 2 ? src.numIntervals() + 1 : 1;
  const long long room = static_cast<long long>(n) + static_cast<long long>(runs) * plusMult;
  if (room > 0 && room <= 0x7fffffff) mKnots.setPhysicalLength(static_cast<int>(room));
  int i = 0;
  while (i < n) {
    int m = src.multiplicityAt(i);
    // With a tolerance of zero or less no knot is within it of itself; each
    // knot then stands alone, and the walk must still move on.
    if (m < 1) m = 1;
    const int copies = m + plusMult;
    for (int c = 0; c < copies; ++c) mKnots.append(src.mKnots[i]);
    i += m;
  }
}

ZyGeKnotVector::~ZyGeKnotVector() = default;

ZyGeKnotVector& ZyGeKnotVector::operator=(const ZyGeKnotVector& other) {
  if (this != &other) mKnots = other.mKnots;
  mTolerance = other.mTolerance;
  return *this;
}

ZyGeKnotVector& ZyGeKnotVector::operator=(const ZyArray<double>& knots) {
  mKnots = knots;
  return *this;
}

ZyGeKnotVector& ZyGeKnotVector::set(int n, const double* knots, double tol) {
  mTolerance = usableTolerance(tol);
  if (n < 1 || knots == nullptr) {
    mKnots.setLogicalLength(0);
    return *this;
  }
  mKnots.setLogicalLength(n);
  for (int i = 0; i < n; ++i) mKnots[i] = knots[i];
  return *this;
}

// ---- Queries ------------------------------------------------------------------

double ZyGeKnotVector::startParam() const noexcept {
  return mKnots.isEmpty() ? 0.0 : mKnots.asArrayPtr()[0];
}

double ZyGeKnotVector::endParam() const noexcept {
  const int n = mKnots.length();
  return n == 0 ? 0.0 : mKnots.asArrayPtr()[n - 1];
}

bool ZyGeKnotVector::isEqualTo(const ZyGeKnotVector& other) const {
  const int n = length();
  if (n != other.length()) return false;
  for (int i = 0; i < n; ++i) {
    if (!(std::fabs(mKnots[i] - other.mKnots[i]) <= mTolerance)) return false;
  }
  return true;
}

bool ZyGeKnotVector::contains(double t) const {
  if (isEmpty()) return false;
  return startParam() - mTolerance <= t && t <= endParam() + mTolerance;
}

bool ZyGeKnotVector::isOn(double t) const {
  for (int i = 0; i < length(); ++i) {
    if (std::fabs(t - mKnots[i]) < mTolerance) return true;
  }
  return false;
}

int ZyGeKnotVector::multiplicityAt(int i) const {
  const int n = length();
  if (i < 0 || i >= n) return 0;
  const double t = mKnots[i];
  int count = 0;
  // |t - t| < tol holds exactly when the tolerance is positive.
  if (std::fabs(t - t) < mTolerance) {
    for (int j = i; j < n && std::fabs(t - mKnots[j]) < mTolerance; ++j) ++count;
  }
  for (int j = i - 1; j >= 0 && std::fabs(t - mKnots[j]) < mTolerance; --j) ++count;
  return count;
}

int ZyGeKnotVector::multiplicityAt(double t) const {
  int count = 0;
  for (int i = 0; i < length(); ++i) {
    const double k = mKnots[i];
    if (std::fabs(k - t) < mTolerance) {
      ++count;
    } else if (k > t) {
      break;
    }
  }
  return count;
}

int ZyGeKnotVector::numIntervals() const {
  int count = 0;
  for (int i = 1; i < length(); ++i) {
    if (mKnots[i] - mKnots[i - 1] > mTolerance) ++count;
  }
  return count;
}

ZyArray<double>& ZyGeKnotVector::getDistinctKnots(ZyArray<double>& distinct) const {
  distinct.setLogicalLength(0);
  const int n = length();
  if (n == 0) return distinct;
  distinct.append(mKnots[0]);
  for (int i = 1; i < n; ++i) {
    if (std::fabs(mKnots[i] - mKnots[i - 1]) > mTolerance) distinct.append(mKnots[i]);
  }
  return distinct;
}

int ZyGeKnotVector::getInterval(int order, double t, ZyGeInterval& span) const {
  const int n = length();
  if (n == 0) return 0;
  if (n == 1) {
    span.set(mKnots[0], mKnots[0]);
    return 0;
  }
  const int i = spanIndex(mKnots, order - 1, n - order, t);
  span.set(mKnots[i], mKnots[i + 1]);
  return i;
}

int ZyGeKnotVector::split(double t, ZyGeKnotVector* head, int headMult, ZyGeKnotVector* tail,
                          int tailMult) const {
  const int n = length();
  if (head == nullptr || tail == nullptr) return n >= 2 ? spanIndex(mKnots, 0, n - 1, t) : 0;
  if (n == 0) {
    head->setLogicalLength(0);
    tail->setLogicalLength(0);
    return 0;
  }
  const int i = n >= 2 ? spanIndex(mKnots, 0, n - 1, t) : 0;

  // Knots of the head that lie within the tolerance at or below t are
  // replaced by the headMult copies of t: the run of knot i counted from i
  // downwards. Likewise the run of knot i + 1 counted upwards for the tail.
  // (For exactly repeated knots these are the full multiplicities; counting
  // one side only keeps a run of nearly equal knots from removing a
  // neighbouring knot of the other side.)
  int headKeep = i + 1;
  if (t - mKnots[i] <= mTolerance) {
    int run = 0;
    for (int j = i; j >= 0 && std::fabs(mKnots[i] - mKnots[j]) < mTolerance; --j) ++run;
    headKeep -= run;
  }
  int tailKeep = n - i - 1;
  if (i + 1 < n && mKnots[i + 1] - t <= mTolerance) {
    int run = 0;
    for (int j = i + 1; j < n && std::fabs(mKnots[i + 1] - mKnots[j]) < mTolerance; ++j) ++run;
    tailKeep -= run;
  }
  if (headKeep < 0) headKeep = 0;
  if (tailKeep < 0) tailKeep = 0;
  if (headMult < 0) headMult = 0;
  if (tailMult < 0) tailMult = 0;

  // Built aside, so that head or tail may be this vector itself.
  ZyArray<double> h;
  ZyArray<double> tl;
  h.setPhysicalLength(headKeep + headMult);
  tl.setPhysicalLength(tailKeep + tailMult);
  for (int j = 0; j < headKeep; ++j) h.append(mKnots[j]);
  for (int j = 0; j < headMult; ++j) h.append(t);
  for (int j = 0; j < tailMult; ++j) tl.append(t);
  for (int j = n - tailKeep; j < n; ++j) tl.append(mKnots[j]);
  *head = h;
  *tail = tl;
  return i;
}

// ---- Editing ------------------------------------------------------------------

ZyGeKnotVector& ZyGeKnotVector::setLogicalLength(int n) {
  mKnots.setLogicalLength(n);
  return *this;
}

ZyGeKnotVector& ZyGeKnotVector::setPhysicalLength(int n) {
  mKnots.setPhysicalLength(n);
  return *this;
}

ZyGeKnotVector& ZyGeKnotVector::setGrowLength(int n) {
  mKnots.setGrowLength(n);
  return *this;
}

ZyGeKnotVector& ZyGeKnotVector::insertAt(int i, double t, int count) {
  if (i < 0 || i > length()) return *this;
  for (int c = 0; c < count; ++c) mKnots.insertAt(i, t);
  return *this;
}

ZyGeKnotVector& ZyGeKnotVector::insert(double t) {
  // A NaN knot would break every later search.
  if (std::isnan(t)) return *this;
  const int n = length();
  if (n == 0 || t >= mKnots[n - 1]) {
    mKnots.append(t);
  } else if (t < mKnots[0]) {
    mKnots.insertAt(0, t);
  } else {
    mKnots.insertAt(spanIndex(mKnots, 0, n - 1, t) + 1, t);
  }
  return *this;
}

int ZyGeKnotVector::append(double t) { return mKnots.append(t); }

ZyGeKnotVector& ZyGeKnotVector::append(ZyGeKnotVector& tail, double ratio) {
  if (&tail == this) {
    ZyGeKnotVector copy(tail);
    return append(copy, ratio);
  }
  if (tail.isEmpty()) return *this;
  if (isEmpty()) {
    mKnots.append(tail.mKnots);
    return *this;
  }
  const double a = startParam(), b = endParam();
  const double c = tail.startParam(), d = tail.endParam();
  const double total = (b - a) + (d - c);
  const double share = ratio != 0.0 ? total / (ratio + 1.0) : 0.0;
  if (ratio != 0.0 && std::isfinite(share)) {
    setRange(a, a + share * ratio);
    const double joint = endParam();
    tail.setRange(joint, joint + share);
  } else {
    tail.setRange(b, b + (d - c));
  }
  mKnots.removeAt(length() - 1);
  mKnots.append(tail.mKnots);
  return *this;
}

ZyGeKnotVector& ZyGeKnotVector::removeAt(int i) {
  mKnots.removeAt(i);
  return *this;
}

ZyGeKnotVector& ZyGeKnotVector::removeSubVector(int first, int last) {
  mKnots.removeSubArray(first, last);
  return *this;
}

ZyGeKnotVector& ZyGeKnotVector::reverse() {
  const int n = length();
  if (n == 0) return *this;
  const double sum = mKnots[0] + mKnots[n - 1];
  mKnots.reverse();
  for (int i = 0; i < n; ++i) mKnots[i] = sum - mKnots[i];
  return *this;
}

ZyGeKnotVector& ZyGeKnotVector::setRange(double lo, double hi) {
  const int n = length();
  if (n == 0) return *this;
  const double first = mKnots[0];
  const double range = mKnots[n - 1] - first;
  if (range == 0.0) {
    for (int i = 0; i < n; ++i) mKnots[i] = lo;
    return *this;
  }
  const double s = (hi - lo) / range;
  mKnots[0] = lo;
  if (std::isfinite(s)) {
    for (int i = 1; i < n; ++i) mKnots[i] = lo + (mKnots[i] - first) * s;
  } else {
    // A range so small that its reciprocal overflows: map by fractions.
    for (int i = 1; i < n; ++i) mKnots[i] = lo + (mKnots[i] - first) / range * (hi - lo);
  }
  return *this;
}

/*
 * Supplies the dense double vector NmVector and its int counterpart NmIntVec, plus numeric
 * constants shared through namespace Nm. NmVector keeps short contents in the inline array m_buf
 * and longer ones on the heap; m_dim alone tells which, so m_dim and m_data must change together.
 * Its constructors start from the empty state and go through the reset overloads, which replace
 * the contents, while resize keeps the leading elements. Arithmetic and comparisons between two
 * vectors work on the leading elements both have, so unequal dimensions are accepted. NmIntVec
 * follows the same rules but has no inline buffer.
 */
#include "nm_vector.h"

#include <algorithm>
#include <cmath>

namespace Nm {
// Absolute tolerance of the double equality tests, applied through near(); the ordering operators
// compare exactly.
const double kEpsilon = 1e-12;
// Caps both the Newton loop of NmTrigPoly::polish and its walk back over a run of zeros.
const int kMaxIterations = 66;
// Twelve significant digits, about 2e-13 above pi. NmTrigPoly::solve reduces angle differences
// with its own longer two-pi constant, not with kTwoPi.
const double kPi = 3.14159265359;
const double kTwoPi = 6.28318530718;
const double kHalfPi = 1.57079632679;
}  // namespace Nm

namespace {

// Negative sizes count as empty, which keeps m_dim at or above 0 in both classes.
inline int clampDim(int n) { return n < 0 ? 0 : n; }

// Running extreme that sticks to NaN once one is seen, so a norm of a vector
// holding NaN never passes a convergence threshold.
template <typename Better>
double extreme(const double* p, int n, Better better) {
  // An empty vector has no extreme; vecMax and vecMin report 0 for it.
  if (n < 1) return 0.0;
  double m = p[0];
  for (int i = 1; i < n && !std::isnan(m); ++i) {
    // Comparisons with NaN are false, so better() alone would skip one. The explicit test takes it
    // into m, and the loop condition then ends the scan.
    if (std::isnan(p[i]) || better(p[i], m)) m = p[i];
  }
  return m;
}

}  // namespace

// ---------------------------------------------------------------------------
// NmVector

NmVector::NmVector() : m_dim(0), m_data(nullptr), m_buf{0.0, 0.0, 0.0, 0.0} {}

// Delegating first gives reset valid members to read: m_dim is 0, so nothing is freed.
NmVector::NmVector(int n) : NmVector() { reset(n); }

NmVector::NmVector(const NmVector& other) : NmVector() { reset(other); }

NmVector::NmVector(int n, const double* values) : NmVector() { reset(n, values); }

NmVector::NmVector(int n, double value) : NmVector() { reset(n, value); }

// Only a dimension above kInline owns heap memory; otherwise m_data is null or points at m_buf,
// which must not be deleted.
NmVector::~NmVector() {
  if (m_dim > kInline) delete[] m_data;
}

NmVector& NmVector::reset(int n) {
  n = clampDim(n);
  std::fill(m_buf, m_buf + kInline, 0.0);
  if (n == m_dim) return *this;
  if (m_dim > kInline) delete[] m_data;
  // The empty state is set before new can throw, so the destructor cannot free the old block a
  // second time.
  m_dim = 0;
  m_data = nullptr;
  if (n > kInline) {
    m_data = new double[n]();
  } else if (n >= 1) {
    m_data = m_buf;
  }
  m_dim = n;
  return *this;
}

NmVector& NmVector::reset(const NmVector& other) {
  // Without this exit, reset(int) would clear an inline source before it is copied.
  if (&other == this) return *this;
  reset(other.m_dim);
  std::copy(other.m_data, other.m_data + other.m_dim, m_data);
  return *this;
}

NmVector& NmVector::reset(int n, const double* values) {
  n = clampDim(n);
  // Copies at most what lies between values and the end of the old contents. With 6 elements,
  // reset(4, m_data + 3) saves min(4, 3) = 3 values, and the fourth element of the result is 0.
  if (values != nullptr && m_dim > 0 && values >= m_data && values < m_data + m_dim) {
    // The source lies in our own storage, which reset clears: copy it out.
    NmVector tmp(std::min(n, static_cast<int>(m_data + m_dim - values)), values);
    reset(n);
    std::copy(tmp.m_data, tmp.m_data + tmp.m_dim, m_data);
    return *this;
  }
  reset(n);
  // A non-null source must hold n readable doubles.
  if (values != nullptr) std::copy(values, values + n, m_data);
  return *this;
}

NmVector& NmVector::reset(int n, double value) {
  reset(n);
  std::fill(m_data, m_data + m_dim, value);
  return *this;
}

NmVector& NmVector::reset(double value) {
  std::fill(m_data, m_data + m_dim, value);
  return *this;
}

NmVector& NmVector::operator=(const NmVector& other) { return reset(other); }

NmVector& NmVector::operator=(double value) { return reset(value); }

// The new block is obtained before any member changes, so a failed allocation leaves the vector as
// it was.
void NmVector::resize(int n) {
  n = clampDim(n);
  if (n == m_dim) return;
  double* storage = nullptr;
  if (n > kInline) {
    storage = new double[n]();
  } else if (n >= 1) {
    storage = m_buf;
  }
  const int keep = std::min(m_dim, n);
  // Inline to inline keeps the same storage and needs no copy.
  if (storage != m_data && keep > 0) std::copy(m_data, m_data + keep, storage);
  // Clears dropped and newly exposed slots alike: {1, 2, 3} resized to 2 and then back to 3 reads
  // {1, 2, 0}.
  if (storage == m_buf) std::fill(m_buf + keep, m_buf + kInline, 0.0);
  // m_dim still holds the old dimension here, which tells whether m_data was a heap block. The
  // copy above must come first.
  if (m_dim > kInline) delete[] m_data;
  m_data = storage;
  m_dim = n;
}

// The result takes the dimension of the left operand: {1, 2, 3} + {10} gives {11, 2, 3}, while
// {10} + {1, 2, 3} gives {11}.
NmVector NmVector::operator+(const NmVector& other) const {
  NmVector r(*this);
  r += other;
  return r;
}

NmVector NmVector::operator-(const NmVector& other) const {
  NmVector r(*this);
  r -= other;
  return r;
}

NmVector& NmVector::operator+=(const NmVector& other) {
  const int n = std::min(m_dim, other.m_dim);
  for (int i = 0; i < n; ++i) m_data[i] += other.m_data[i];
  return *this;
}

NmVector& NmVector::operator-=(const NmVector& other) {
  const int n = std::min(m_dim, other.m_dim);
  for (int i = 0; i < n; ++i) m_data[i] -= other.m_data[i];
  return *this;
}

NmVector& NmVector::operator*=(double s) {
  for (int i = 0; i < m_dim; ++i) m_data[i] *= s;
  return *this;
}

// A zero divisor is not intercepted; elements become infinities or NaN by floating-point rules,
// unlike the integer division of NmIntVec.
NmVector& NmVector::operator/=(double s) {
  for (int i = 0; i < m_dim; ++i) m_data[i] /= s;
  return *this;
}

NmVector NmVector::operator/(double s) const {
  NmVector r(*this);
  r /= s;
  return r;
}

void NmVector::negate() {
  for (int i = 0; i < m_dim; ++i) m_data[i] = -m_data[i];
}

// Dot product over the shared elements, 0 if there are none. Each fma rounds once per term instead
// of after both the product and the sum.
double NmVector::operator*(const NmVector& other) const {
  const int n = std::min(m_dim, other.m_dim);
  double s = 0.0;
  for (int i = 0; i < n; ++i) s = std::fma(m_data[i], other.m_data[i], s);
  return s;
}

NmVector NmVector::coord(double (*f)(double)) const {
  NmVector r(*this);
  r.coordSet(f);
  return r;
}

// A null f leaves the elements unchanged, so coord(nullptr) is a plain copy.
NmVector& NmVector::coordSet(double (*f)(double)) {
  if (f == nullptr) return *this;
  for (int i = 0; i < m_dim; ++i) m_data[i] = f(m_data[i]);
  return *this;
}

double NmVector::vecMax() const {
  return extreme(m_data, m_dim, [](double a, double m) { return a > m; });
}

double NmVector::vecMin() const {
  return extreme(m_data, m_dim, [](double a, double m) { return a < m; });
}

// Largest magnitude, so {-5, 2} gives 5 where vecMax gives 2. A NaN element is returned as the
// result.
double NmVector::vecAbs() const {
  if (m_dim < 1) return 0.0;
  double m = std::fabs(m_data[0]);
  for (int i = 1; i < m_dim && !std::isnan(m); ++i) {
    const double a = std::fabs(m_data[i]);
    if (std::isnan(a) || a > m) m = a;
  }
  return m;
}

namespace {

// Shared loops of the comparisons: every coordinate pair must satisfy rel;
// NaN fails every relation.
template <typename Rel>
bool allPairs(const double* a, int na, const double* b, int nb, Rel rel) {
  // Surplus elements of the longer vector are ignored, and with no shared element the answer is
  // true. Hence {1, 2} == {1} holds, and an empty vector satisfies ==, < and > against any other.
  const int n = std::min(na, nb);
  for (int i = 0; i < n; ++i) {
    if (!rel(a[i], b[i])) return false;
  }
  return true;
}

template <typename Rel>
bool allAgainst(const double* a, int n, double v, Rel rel) {
  for (int i = 0; i < n; ++i) {
    if (!rel(a[i], v)) return false;
  }
  return true;
}

// The tolerance does not grow with the operands: above 8192 neighbouring doubles lie more than
// 1e-12 apart, so only identical values pass.
inline bool near(double a, double b) { return std::fabs(a - b) <= Nm::kEpsilon; }

}  // namespace

bool NmVector::operator==(const NmVector& o) const {
  return allPairs(m_data, m_dim, o.m_data, o.m_dim, near);
}
// True once a single shared coordinate differs by more than the tolerance or is NaN.
bool NmVector::operator!=(const NmVector& o) const { return !(*this == o); }
// Coordinatewise, not lexicographic, so two vectors may be unordered: for {1, 5} and {2, 4} each
// of <, <=, > and >= is false.
bool NmVector::operator<(const NmVector& o) const {
  return allPairs(m_data, m_dim, o.m_data, o.m_dim, [](double a, double b) { return a < b; });
}
bool NmVector::operator<=(const NmVector& o) const {
  // No tolerance here, so a pair that == accepts, such as 1 + 5e-13 against 1, can still fail <=.
  return allPairs(m_data, m_dim, o.m_data, o.m_dim, [](double a, double b) { return a <= b; });
}
bool NmVector::operator>(const NmVector& o) const {
  return allPairs(m_data, m_dim, o.m_data, o.m_dim, [](double a, double b) { return a > b; });
}
bool NmVector::operator>=(const NmVector& o) const {
  return allPairs(m_data, m_dim, o.m_data, o.m_dim, [](double a, double b) { return a >= b; });
}
bool NmVector::operator==(double v) const { return allAgainst(m_data, m_dim, v, near); }
bool NmVector::operator!=(double v) const { return !(*this == v); }
bool NmVector::operator<(double v) const {
  return allAgainst(m_data, m_dim, v, [](double a, double b) { return a < b; });
}
bool NmVector::operator<=(double v) const {
  return allAgainst(m_data, m_dim, v, [](double a, double b) { return a <= b; });
}
bool NmVector::operator>(double v) const {
  return allAgainst(m_data, m_dim, v, [](double a, double b) { return a > b; });
}
bool NmVector::operator>=(double v) const {
  return allAgainst(m_data, m_dim, v, [](double a, double b) { return a >= b; });
}

NmVector operator-(const NmVector& v) {
  NmVector r(v);
  r.negate();
  return r;
}

NmVector operator*(double s, const NmVector& v) {
  NmVector r(v);
  r *= s;
  return r;
}

// ---------------------------------------------------------------------------
// NmIntVec

NmIntVec::NmIntVec() : m_dim(0), m_data(nullptr) {}

// A size of 0 still allocates a zero-length array, whereas the default constructor and reset(0)
// leave null; delete[] accepts both.
NmIntVec::NmIntVec(int n) : m_dim(clampDim(n)), m_data(new int[clampDim(n)]()) {}

NmIntVec::NmIntVec(const NmIntVec& other) : m_dim(other.m_dim), m_data(new int[other.m_dim]) {
  std::copy(other.m_data, other.m_data + m_dim, m_data);
}

NmIntVec::NmIntVec(int n, const int* values) : NmIntVec(n) {
  // Bounded by m_dim, not n, because n may be negative and m_dim is already clamped.
  if (values != nullptr) std::copy(values, values + m_dim, m_data);
}

NmIntVec::NmIntVec(int n, int value) : NmIntVec(n) { std::fill(m_data, m_data + m_dim, value); }

NmIntVec::~NmIntVec() { delete[] m_data; }

NmIntVec& NmIntVec::operator=(const NmIntVec& other) {
  if (&other == this) return *this;
  if (other.m_dim != m_dim) {
    delete[] m_data;
    // Emptied before new, so that an exception leaves a valid empty vector rather than a dangling
    // pointer.
    m_data = nullptr;
    m_dim = 0;
    m_data = new int[other.m_dim];
    m_dim = other.m_dim;
  }
  std::copy(other.m_data, other.m_data + m_dim, m_data);
  return *this;
}

NmIntVec& NmIntVec::operator=(int value) {
  std::fill(m_data, m_data + m_dim, value);
  return *this;
}

NmIntVec& NmIntVec::reset(int n) {
  n = clampDim(n);
  if (n != m_dim) {
    delete[] m_data;
    m_data = nullptr;
    m_dim = n;
    if (n >= 1) m_data = new int[n];
  }
  // Runs for an unchanged dimension too, so old values do not survive a reset.
  std::fill(m_data, m_data + m_dim, 0);
  return *this;
}

void NmIntVec::negate() {
  for (int i = 0; i < m_dim; ++i) m_data[i] = -m_data[i];
}

NmIntVec NmIntVec::operator+(const NmIntVec& other) const {
  NmIntVec r(*this);
  r += other;
  return r;
}

NmIntVec NmIntVec::operator-(const NmIntVec& other) const {
  NmIntVec r(*this);
  r -= other;
  return r;
}

NmIntVec& NmIntVec::operator+=(const NmIntVec& other) {
  const int n = std::min(m_dim, other.m_dim);
  for (int i = 0; i < n; ++i) m_data[i] += other.m_data[i];
  return *this;
}

NmIntVec& NmIntVec::operator-=(const NmIntVec& other) {
  const int n = std::min(m_dim, other.m_dim);
  for (int i = 0; i < n; ++i) m_data[i] -= other.m_data[i];
  return *this;
}

NmIntVec& NmIntVec::operator*=(int s) {
  for (int i = 0; i < m_dim; ++i) m_data[i] *= s;
  return *this;
}

NmIntVec NmIntVec::operator/(int s) const {
  NmIntVec r(*this);
  // Dividing by zero returns an unchanged copy, since integer division by zero is undefined.
  if (s == 0) return r;
  // For example, -7 / 2 gives -3.
  for (int i = 0; i < m_dim; ++i) r.m_data[i] /= s;  // C++ truncates toward zero
  return r;
}

namespace {

template <typename Rel>
bool allPairsInt(const int* a, int na, const int* b, int nb, Rel rel) {
  // Same shared-prefix rule as allPairs, with exact integer relations.
  const int n = std::min(na, nb);
  for (int i = 0; i < n; ++i) {
    if (!rel(a[i], b[i])) return false;
  }
  return true;
}

template <typename Rel>
bool allAgainstInt(const int* a, int n, int v, Rel rel) {
  for (int i = 0; i < n; ++i) {
    if (!rel(a[i], v)) return false;
  }
  return true;
}

}  // namespace

bool NmIntVec::operator==(const NmIntVec& o) const {
  return allPairsInt(m_data, m_dim, o.m_data, o.m_dim, [](int a, int b) { return a == b; });
}
// Negates the whole test, so one differing shared element is enough; the element relations are not
// inverted one by one.
bool NmIntVec::operator!=(const NmIntVec& o) const { return !(*this == o); }
bool NmIntVec::operator<(const NmIntVec& o) const {
  return allPairsInt(m_data, m_dim, o.m_data, o.m_dim, [](int a, int b) { return a < b; });
}
bool NmIntVec::operator<=(const NmIntVec& o) const {
  return allPairsInt(m_data, m_dim, o.m_data, o.m_dim, [](int a, int b) { return a <= b; });
}
bool NmIntVec::operator>(const NmIntVec& o) const {
  return allPairsInt(m_data, m_dim, o.m_data, o.m_dim, [](int a, int b) { return a > b; });
}
bool NmIntVec::operator>=(const NmIntVec& o) const {
  return allPairsInt(m_data, m_dim, o.m_data, o.m_dim, [](int a, int b) { return a >= b; });
}
bool NmIntVec::operator==(int v) const {
  return allAgainstInt(m_data, m_dim, v, [](int a, int b) { return a == b; });
}
bool NmIntVec::operator!=(int v) const { return !(*this == v); }
bool NmIntVec::operator<(int v) const {
  return allAgainstInt(m_data, m_dim, v, [](int a, int b) { return a < b; });
}
bool NmIntVec::operator<=(int v) const {
  return allAgainstInt(m_data, m_dim, v, [](int a, int b) { return a <= b; });
}
bool NmIntVec::operator>(int v) const {
  return allAgainstInt(m_data, m_dim, v, [](int a, int b) { return a > b; });
}
bool NmIntVec::operator>=(int v) const {
  return allAgainstInt(m_data, m_dim, v, [](int a, int b) { return a >= b; });
}

NmIntVec operator-(const NmIntVec& v) {
  NmIntVec r(v);
  r.negate();
  return r;
}

NmIntVec operator*(int s, const NmIntVec& v) {
  NmIntVec r(v);
  r *= s;
  return r;
}

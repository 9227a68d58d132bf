/*
 * Keeps points of one dimension as a singly linked list held in two parallel arrays, where a slot
 * number indexes both a link and a block of m_dim coordinates. New points take the next free slot
 * and are linked in after a cursor, so slots follow the order of insertion while the links give
 * the order of the list. Slot 0 stays the head, and -1 ends the chain or marks a missing cursor.
 * Inserting moves the cursor onto the new point, which lets appending and splicing reuse the same
 * step.
 */
#include "nm_list.h"

#include <algorithm>
#include <cstring>

#include "zyge_platform.h"

namespace {

// Growth step: a new list reserves this many points, a small one grows by it,
// and from there on the capacity doubles.
constexpr int kBufferSize = 256;

}  // namespace

NmList::NmList()
    : m_dim(0),
      m_next(nullptr),
      m_pool(nullptr),
      m_last(-1),
      m_locus(-1),
      m_count(0),
      m_capacity(0) {}

NmList::NmList(int n) : NmList() { reset(n); }

NmList::NmList(const NmVector& v) : NmList() {
  m_dim = v.dim();
  m_capacity = kBufferSize;
  m_next = new int[m_capacity];
  m_pool = new double[static_cast<size_t>(m_capacity) * m_dim];
  m_next[0] = -1;
  copyIn(0, v);
  m_last = 0;
  m_locus = 0;
  m_count = 1;
}

NmList::~NmList() {
  delete[] m_next;
  delete[] m_pool;
}

// Stepping past the last point leaves the cursor at -1, and a plain insert would then restart the
// list; append avoids this by going back to m_last first.
NmList& NmList::operator++() {
  if (valid(m_locus)) m_locus = m_next[m_locus];
  return *this;
}

bool NmList::isNext(int i) const { return valid(i) && m_locus == m_next[i]; }

bool NmList::isPrev(int i) const { return valid(m_locus) && m_next[m_locus] == i; }

// Counts points from i to j with both ends included: with links 0, 1, 2, count(0, 2) gives 3. If j
// is not reached, the result is the number of points from i to the end.
int NmList::count(int i, int j) const {
  if (!valid(i)) return 0;
  int c = 1;
  // The links never cycle, so the walk ends at j or at the end of the list;
  // count bounds it in any case.
  for (int p = i; p != j && c <= m_count; ++c) {
    p = m_next[p];
    if (p < 0) return c;
  }
  return c;
}

int NmList::middle(int i, int j) const {
  if (i == j) return i;
  const int c = count(i, j);
  if (c < 3) return i;
  int p = i;
  // For 5 points this takes 2 steps to the third; for 4 it takes 1 step, so an even count yields
  // the earlier of the two middle points.
  for (int step = 0; step < (c + 1) / 2 - 1 && valid(p); ++step) p = m_next[p];
  return p;
}

void NmList::object(NmVector& v) const { object(m_locus, v); }

void NmList::object(int i, NmVector& v) const {
  if (!valid(i)) return;
  if (v.dim() != m_dim) v.reset(m_dim);
  const double* src = m_pool + static_cast<size_t>(i) * m_dim;
  for (int c = 0; c < m_dim; ++c) v[c] = src[c];
}

void NmList::copyIn(int slot, const NmVector& v) {
  double* dst = m_pool + static_cast<size_t>(slot) * m_dim;
  const int n = std::min(m_dim, v.dim());
  for (int c = 0; c < n; ++c) dst[c] = v[c];
  for (int c = n; c < m_dim; ++c) dst[c] = 0.0;  // a short vector pads with zeros
}

void NmList::set(const NmVector& v) {
  if (m_capacity == 0) {
    reset(v.dim());
    insert(v);
    return;
  }
  if (valid(m_locus)) copyIn(m_locus, v);
}

// Slots keep their numbers in the larger arrays, so the copied links, m_last and the cursor stay
// valid.
void NmList::grow() {
  const int g = m_capacity < kBufferSize ? kBufferSize : m_capacity;
  const int capacity = m_capacity + g;
  int* next = new int[capacity]();
  double* pool = new double[static_cast<size_t>(capacity) * m_dim]();
  if (m_count > 0) {
    memcpy_s(next, sizeof(int) * capacity, m_next, sizeof(int) * m_count);
    memcpy_s(pool, sizeof(double) * capacity * m_dim, m_pool,
             sizeof(double) * static_cast<size_t>(m_count) * m_dim);
  }
  delete[] m_next;
  delete[] m_pool;
  m_next = next;
  m_pool = pool;
  m_capacity = capacity;
}

void NmList::insert(const NmVector& v) {
  if (m_capacity == 0) {
    m_capacity = kBufferSize;
    m_dim = 0;
    reset(v.dim());
  }
  if (valid(m_locus)) {
    if (m_count == m_capacity) grow();
    copyIn(m_count, v);
    // The new point must take over the cursor's successor before the cursor's link is overwritten,
    // or the tail would be lost. With 0 -> 1 and the cursor at 0, slot 2 gives 0 -> 2 -> 1.
    m_next[m_count] = m_next[m_locus];
    m_next[m_locus] = m_count;
    if (m_locus == m_last) m_last = m_count;
    m_locus = m_count;
    ++m_count;
    return;
  }
  // No cursor: the list (re)starts with v as its only point.
  copyIn(0, v);
  m_next[0] = -1;
  m_last = 0;
  m_locus = 0;
  m_count = 1;
}

void NmList::append(const NmVector& v) {
  m_locus = m_last;
  insert(v);
}

void NmList::insert(const NmList& other) {
  if (&other == this || other.m_count == 0) return;  // a list cannot be spliced into itself
  NmVector v(other.m_dim);
  // other's links never cycle; its count bounds the walk regardless.
  int p = 0;
  for (int step = 0; step < other.m_count && p >= 0; ++step) {
    other.object(p, v);
    insert(v);
    p = other.m_next[p];
  }
}

void NmList::append(const NmList& other) {
  m_locus = m_last;
  insert(other);
}

void NmList::reset() {
  if (m_capacity > 0) {
    std::memset(m_next, 0, sizeof(int) * m_capacity);
    std::memset(m_pool, 0, sizeof(double) * static_cast<size_t>(m_capacity) * m_dim);
  }
  m_count = 0;
  m_last = -1;
  m_locus = -1;
}

// An unchanged dimension reuses the buffers at their grown capacity.
void NmList::reset(int n) {
  if (n < 0) n = 0;
  if (n != m_dim || m_next == nullptr) {
    delete[] m_next;
    delete[] m_pool;
    m_dim = n;
    m_capacity = kBufferSize;
    m_next = new int[m_capacity];
    m_pool = new double[static_cast<size_t>(m_capacity) * m_dim];
  }
  reset();
}

NmList& NmList::operator+=(const NmVector& t) {
  const int n = std::min(m_dim, t.dim());
  // Order is irrelevant here, so the loop runs over slots instead of links.
  for (int i = 0; i < m_count; ++i) {
    double* p = m_pool + static_cast<size_t>(i) * m_dim;
    for (int c = 0; c < n; ++c) p[c] += t[c];
  }
  return *this;
}

NmList& NmList::operator*=(const NmMatrix& m) {
  const int rows = m.rowDim();
  if (m_capacity == 0 || m.colDim() != m_dim || rows < 0) return *this;
  NmVector p(m_dim);
  if (rows == m_dim) {
    for (int i = 0; i < m_count; ++i) {
      double* q = m_pool + static_cast<size_t>(i) * m_dim;
      for (int c = 0; c < m_dim; ++c) p[c] = q[c];
      const NmVector r = m * p;
      for (int c = 0; c < rows; ++c) q[c] = r[c];
    }
    return *this;
  }
  // The new pool spans the full m_capacity, not just m_count, because m_next keeps its size and
  // both arrays share that capacity.
  double* pool = new double[static_cast<size_t>(m_capacity) * rows]();
  for (int i = 0; i < m_count; ++i) {
    const double* q = m_pool + static_cast<size_t>(i) * m_dim;
    for (int c = 0; c < m_dim; ++c) p[c] = q[c];
    const NmVector r = m * p;
    double* dst = pool + static_cast<size_t>(i) * rows;
    for (int c = 0; c < rows; ++c) dst[c] = r[c];
  }
  delete[] m_pool;
  m_pool = pool;
  m_dim = rows;
  return *this;
}

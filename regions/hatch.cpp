// Hatch crossings: the frame, the crossing arrays, the sort and the readers.
#include "zyge_imp_hatch.h"

#include <climits>
#include <cmath>

#include "zyge_imp_composite.h"
#include "zyge_imp_curve.h"
#include "zyge_interval.h"
#include "zyge_tol.h"

namespace {

const ZyGeImpCurve3d* asCurve(void* p) { return static_cast<const ZyGeImpCurve3d*>(p); }

bool isComposite(const ZyGeImpCurve3d* c) {
  return c->isKindOf(ZyGe::kCompositeCurve2d, true) || c->isKindOf(ZyGe::kCompositeCurve3d, true);
}

void ownBounds(const ZyGeImpCurve3d* c, double& a, double& b) {
  ZyGeImpInterval iv(1e-12);
  c->getInterval(iv, false, false);
  iv.getBounds(a, b);
}

// Calls fn(curve, t0, t1) for the curve, or for each piece of a composite
// over the piece's own interval.
template <class Fn>
void forEachPiece(void* curve, double t0, double t1, Fn fn) {
  const ZyGeImpCurve3d* c = asCurve(curve);
  // A null entry gives no pieces, yet the calling set has already stored it in m_curves, so later
  // curve indices still match the caller's array.
  if (c == nullptr) return;
  if (!isComposite(c)) {
    fn(c, t0, t1);
    return;
  }
  ZyArray<void*> pieces;
  static_cast<const ZyGeImpCompositeCurve3d*>(c)->getCurveList(pieces);
  for (int j = 0; j < pieces.length(); ++j) {
    const ZyGeImpCurve3d* p = asCurve(pieces[j]);
    if (p == nullptr) continue;
    double a, b;
    // The caller's t0 and t1 do not reach a composite's pieces, so a composite is hatched over its
    // whole length whatever range was passed.
    ownBounds(p, a, b);
    fn(p, a, b);
  }
}

ZyGeVector3d unit(const ZyGeVector3d& v) { return v.normal(ZyGeContext::gTol); }

}  // namespace

ZyGeImpHatch::ZyGeImpHatch()
    : m_point(ZyGePoint3d::kOrigin),
      m_direction(ZyGeVector3d::kYAxis),
      m_front(ZyGeVector3d::kXAxis),
      m_space(1.0),
      m_scaledFront(0, 0, 0),
      m_frontOffset(0),
      m_start(0),
      m_end(0),
      m_target(0),
      m_lower(0),
      m_upper(0),
      m_step(0),
      m_iter(0),
      m_fault(false),
      m_budget(0) {
  entityTag = ZyGe::kHatch;
}

ZyGeImpHatch::ZyGeImpHatch(const ZyGePoint3d& point, const ZyGeVector3d& direction,
                           const ZyGeVector3d& front, double space)
    : ZyGeImpHatch() {
  set(point, direction, front, space);
}

ZyGeImpHatch::ZyGeImpHatch(const ZyGePoint3d& point, const ZyGeVector3d& direction,
                           const ZyGeVector3d& front, double space, const ZyArray<void*>& curves,
                           const ZyArray<double>& starts, const ZyArray<double>& ends)
    : ZyGeImpHatch(point, direction, front, space) {
  set(curves, starts, ends);
}

// The scaled front, offsets and search state are left at their defaults because prepare refills
// them for each curve. m_iter stays 0, so reading a copy starts from its first crossing. The
// curves are copied as pointers, so both objects refer to the same curves.
ZyGeImpHatch::ZyGeImpHatch(const ZyGeImpHatch& other) : ZyGeImpHatch() {
  m_point = other.m_point;
  m_direction = other.m_direction;
  m_front = other.m_front;
  m_space = other.m_space;
  m_indices = other.m_indices;
  m_positions = other.m_positions;
  m_configs = other.m_configs;
  m_curveIndices = other.m_curveIndices;
  m_curves = other.m_curves;
}

ZyGeImpHatch& ZyGeImpHatch::operator=(const ZyGeImpHatch& other) {
  m_point = other.m_point;
  m_direction = other.m_direction;
  m_front = other.m_front;
  m_space = other.m_space;
  if (this != &other) {
    m_indices = other.m_indices;
    m_positions = other.m_positions;
    m_configs = other.m_configs;
    m_curveIndices = other.m_curveIndices;
    m_curves = other.m_curves;
  }
  notifyModified();
  return *this;
}

ZyGeImpHatch::~ZyGeImpHatch() = default;

bool ZyGeImpHatch::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (asPublic) {
    if (id == type(true)) return true;
  } else if (id == ZyGe::kHatch) {
    return true;
  }
  return ZyGeImpEntity3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpHatch::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kHatch;
  // The tag may be stored negated, so the public type is its absolute value.
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

ZyGeImpHatch* ZyGeImpHatch::copy() const { return new ZyGeImpHatch(*this); }

bool ZyGeImpHatch::isEqualTo(const ZyGeImpEntity3d&, const ZyGeTol&) const { return false; }

ZyGeImpEntity3d& ZyGeImpHatch::transformBy(const ZyGeMatrix3d& matrix) {
  notifyTransformed(matrix);
  return *this;
}

bool ZyGeImpHatch::isOn(const ZyGePoint3d&, const ZyGeTol&) const { return false; }

void* ZyGeImpHatch::curve(int i) const {
  // Null stands both for an index out of range and for a null curve that was stored in that slot.
  return (i >= 0 && i < m_curves.length()) ? m_curves[i] : nullptr;
}

void ZyGeImpHatch::getCurves(ZyArray<void*>& curves) const {
  if (&curves == &m_curves) return;
  curves = m_curves;
}

bool ZyGeImpHatch::getIndexRange(int& first, int& last) const {
  const int n = m_indices.length();
  // The ends of the array are the lowest and highest line only because sort has run. With no
  // crossings the outputs keep the caller's values.
  if (n == 0) return false;
  first = m_indices[0];
  last = m_indices[n - 1];
  return true;
}

void ZyGeImpHatch::clearCrossings() {
  // Only the logical lengths drop, so the capacity is reused by the next set. The first four
  // arrays are parallel and must always have the same length.
  m_indices.setLogicalLength(0);
  m_positions.setLogicalLength(0);
  m_configs.setLogicalLength(0);
  m_curveIndices.setLogicalLength(0);
  m_curves.setLogicalLength(0);
  m_iter = 0;
}

void ZyGeImpHatch::releaseAll() {
  clearCrossings();
  m_indices.setPhysicalLength(0);
  m_positions.setPhysicalLength(0);
  m_configs.setPhysicalLength(0);
  m_curveIndices.setPhysicalLength(0);
  m_curves.setPhysicalLength(0);
}

ZyGeImpHatch& ZyGeImpHatch::setPoint(const ZyGePoint3d& point) {
  m_point = point;
  // Stored indices and positions are measured in the old frame and pointAt would place them
  // wrongly in the new one, so they are dropped. The curves go too and must be set again.
  clearCrossings();
  notifyModified();
  return *this;
}

ZyGeImpHatch& ZyGeImpHatch::setDirection(const ZyGeVector3d& direction) {
  // With a unit direction, the stored positions are plain distances along the hatch line.
  m_direction = unit(direction);
  clearCrossings();
  notifyModified();
  return *this;
}

ZyGeImpHatch& ZyGeImpHatch::setFront(const ZyGeVector3d& front) {
  m_front = unit(front);
  clearCrossings();
  notifyModified();
  return *this;
}

ZyGeImpHatch& ZyGeImpHatch::setSpace(double space) {
  m_space = space;
  clearCrossings();
  notifyModified();
  return *this;
}

ZyGeImpHatch& ZyGeImpHatch::set(const ZyGePoint3d& point, const ZyGeVector3d& direction,
                                const ZyGeVector3d& front, double space) {
  m_point = point;
  m_direction = unit(direction);
  m_front = unit(front);
  m_space = space;
  clearCrossings();
  m_frontOffset = 0;
  m_start = 0;
  m_end = 0;
  m_target = 0;
  notifyModified();
  return *this;
}

ZyGeImpHatch& ZyGeImpHatch::set(const ZyArray<void*>& curves, const ZyArray<double>& starts,
                                const ZyArray<double>& ends) {
  clearCrossings();
  // The shortest of the three arrays decides how many curves are used; extra entries in the others
  // are ignored.
  int n = curves.length();
  if (starts.length() < n) n = starts.length();
  if (ends.length() < n) n = ends.length();
  if (n < 1) {
    releaseAll();
    notifyModified();
    return *this;
  }
  // Capacity pass; the estimate saturates at the crossing cap, beyond which
  // no curve is accepted anyway.
  std::uint64_t total = 0;
  for (int i = 0; i < n && total < std::uint64_t(kMaxCrossings); ++i)
    forEachPiece(curves[i], starts[i], ends[i], [&](const ZyGeImpCurve3d* p, double a, double b) {
      // General curves count as 0 here, so the total is a capacity hint and not a limit; the
      // arrays may still grow while crossings are appended.
      total += calculateArraySize(p, a, b);
    });
  const int reserve = total > std::uint64_t(kMaxCrossings) ? kMaxCrossings : int(total);
  // The four parallel arrays are sized together, so testing one is enough, and capacity is only
  // ever raised here.
  if (reserve > m_indices.physicalLength()) {
    m_indices.setPhysicalLength(reserve);
    m_positions.setPhysicalLength(reserve);
    m_configs.setPhysicalLength(reserve);
    m_curveIndices.setPhysicalLength(reserve);
  }
  if (n > m_curves.physicalLength()) m_curves.setPhysicalLength(n);

  for (int i = 0; i < n; ++i) {
    // The curve must be stored before its crossings are found, because appendDirect records the
    // last slot of m_curves as the curve index. With curves A, null, B, the crossings of B carry
    // index 2. All pieces of a composite share the composite's index.
    m_curves.append(curves[i]);
    forEachPiece(curves[i], starts[i], ends[i],
                 [&](const ZyGeImpCurve3d* p, double a, double b) { set(p, a, b); });
  }
  // One sort after the last curve puts crossings of different curves on the same line next to each
  // other, which both readers and getIndexRange depend on.
  sort();
  notifyModified();
  return *this;
}

ZyGeImpHatch& ZyGeImpHatch::setCurves(const ZyArray<void*>& curves) {
  ZyArray<double> starts, ends;
  for (int i = 0; i < curves.length(); ++i) {
    double a = 0, b = 0;
    // A null curve gets the range 0 to 0, which keeps the three arrays equally long so that set
    // does not cut off the curves after it.
    if (curves[i] != nullptr) ownBounds(asCurve(curves[i]), a, b);
    starts.append(a);
    ends.append(b);
  }
  set(curves, starts, ends);
  notifyModified();
  return *this;
}

void ZyGeImpHatch::setFunction(const ZyGeImpCurve3d*& curve, double t0, double t1) {
  m_curves.append(const_cast<ZyGeImpCurve3d*>(curve));
  prepare(curve, t0, t1);
}

bool ZyGeImpHatch::spacingUsable() const {
  // Zero would divide by zero in prepare, while a negative spacing is accepted. The front is
  // normalised when set, so a length of 0.5 or less means it has no usable direction.
  return std::isfinite(m_space) && m_space != 0.0 && m_front.length() > 0.5;
}

void ZyGeImpHatch::prepare(const ZyGeImpCurve3d* curve, double t0, double t1) {
  m_cursor.setCurve(*curve, false);
  // F / s equals F sign(s) / |s|: the same hatch function for either sign.
  m_scaledFront = m_front / m_space;
  m_frontOffset = m_scaledFront.dotProduct(m_point.asVector());
  m_start = t0;
  m_end = t1;
  m_fault = false;
  // The refinement budget starts afresh for each curve or composite piece, so a costly one cannot
  // starve the next.
  m_budget = kMaxRefinements;
}

double ZyGeImpHatch::hatchFunc(double t) {
  return m_cursor.point(t).asVector().dotProduct(m_scaledFront) - m_frontOffset;
}

// The offset is constant and drops out of the derivative.
double ZyGeImpHatch::hatchDeriv(double t) { return m_cursor.deriv(1, t).dotProduct(m_scaledFront); }

double ZyGeImpHatch::secondDeriv(double t) {
  return m_cursor.deriv(2, t).dotProduct(m_scaledFront);
}

void ZyGeImpHatch::append(double t, int config) {
  // Adding half away from zero before truncating rounds to the nearest line for both signs:
  // 2.9999999 becomes 3, and -3 becomes -3.5 and then -3.
  int k = 0;
  if (m_target > 0)
    k = int(std::trunc(m_target + 0.5));
  else if (m_target < 0)
    k = int(std::trunc(m_target - 0.5));
  const double u = (m_cursor.point(t) - m_point).dotProduct(m_direction);
  appendDirect(k, u, config);
}

void ZyGeImpHatch::appendDirect(int k, double u, int config) {
  m_indices.append(k);
  m_positions.append(u);
  m_configs.append(config);
  m_curveIndices.append(m_curves.length() - 1);
}

ZyGePoint3d ZyGeImpHatch::pointAt(int i) const {
  // This rebuilds the point from line index and position, so it lies exactly on the hatch line up
  // to rounding. With the default frame but spacing 2, index 3 and position 5 give (6, 5, 0).
  return m_point + (double(m_indices[i]) * m_space) * m_front + m_positions[i] * m_direction;
}

// ---- Sort: heap sort by (line index, position) --------------------------------

int ZyGeImpHatch::compare(int i, int j) const {
  if (m_indices[i] < m_indices[j]) return -1;
  if (m_indices[i] > m_indices[j]) return 1;
  // Ties return -1 in either order and never 0, so crossings with equal index and position end up
  // in no particular order.
  return m_positions[i] <= m_positions[j] ? -1 : 1;
}

void ZyGeImpHatch::exchange(int i, int j) {
  // All four arrays must be swapped together, or a crossing would take on another's position,
  // configuration or curve.
  m_indices.swap(i, j);
  m_positions.swap(i, j);
  m_configs.swap(i, j);
  m_curveIndices.swap(i, j);
}

void ZyGeImpHatch::bubble(int i, int last) {
  for (;;) {
    int c = 2 * i + 1;
    if (c > last) return;
    // Pick the larger child; the test against last keeps the second child inside the heap.
    if (c < last && compare(c, c + 1) < 0) ++c;
    if (compare(i, c) > 0) return;
    exchange(i, c);
    i = c;
  }
}

void ZyGeImpHatch::sort() {
  const int n = m_indices.length();
  if (n < 2) return;
  // Build the heap from the last possible parent upwards. For n = 5 this starts at entry 2, which
  // has no child and returns at once.
  for (int i = (n - 1) / 2; i >= 0; --i) bubble(i, n - 1);
  for (int e = n - 1; e >= 1; --e) {
    // The root is the largest remaining entry, so it moves to the end and the heap shrinks by one.
    exchange(0, e);
    bubble(0, e - 1);
  }
}

// ---- Reading -------------------------------------------------------------------

void ZyGeImpHatch::getNextPoint(int& k, ZyGePoint3d& point, ZyGe::ZyGeXConfig& config,
                                int& curveIndex) {
  const int n = m_indices.length();
  if (n == 0) {
    k = INT_MAX;
    return;
  }
  // A k below the first line restarts the walk; any other k steps on by one crossing, so a walk
  // must start that way or entry 0 is skipped. With indices 0, 0, 2 and k = -1 at first, the calls
  // return k = 0, 0, 2 and then 3, which marks the end.
  if (k < m_indices[0])
    m_iter = 0;
  else
    ++m_iter;
  if (m_iter < 0 || m_iter >= n) {
    // Pinning m_iter at n keeps repeated calls past the end from counting it up further.
    m_iter = n;
    k = m_indices[n - 1] + 1;
    return;
  }
  k = m_indices[m_iter];
  point = pointAt(m_iter);
  config = static_cast<ZyGe::ZyGeXConfig>(m_configs[m_iter]);
  curveIndex = m_curveIndices[m_iter];
}

void ZyGeImpHatch::getNextLine(int& k, ZyArray<ZyGePoint2d>& points, ZyArray<int>& configs,
                               ZyArray<int>& curveIndices) {
  points.setLogicalLength(0);
  configs.setLogicalLength(0);
  curveIndices.setLogicalLength(0);
  const int n = m_indices.length();
  if (n == 0) {
    k = INT_MAX;
    return;
  }
  // Here m_iter is the first unread crossing, whereas getNextPoint leaves it on the one just read.
  // Switching between the two readers therefore needs a restart with a low k.
  if (k < m_indices[0]) m_iter = 0;
  if (k > m_indices[n - 1] || m_iter < 0 || m_iter >= n) {
    k = m_indices[n - 1] + 1;
    return;
  }
  k = m_indices[m_iter];
  int m = 0;
  while (m_iter + m < n && m_indices[m_iter + m] == k) ++m;
  points.setLogicalLength(m);
  configs.setLogicalLength(m);
  curveIndices.setLogicalLength(m);
  for (int j = 0; j < m; ++j) {
    const ZyGePoint3d p = pointAt(m_iter + j);
    // Only x and y are returned; z is dropped.
    points[j] = ZyGePoint2d(p.x, p.y);
    configs[j] = m_configs[m_iter + j];
    curveIndices[j] = m_curveIndices[m_iter + j];
  }
  // Step over the whole group, so the next call starts at the next line that has crossings; lines
  // without any are skipped.
  m_iter += m;
}

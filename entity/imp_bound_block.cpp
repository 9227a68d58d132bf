// Bound block entity: boxes and parallelepipeds, their oriented fit to point
// sets, containment, disjointness, growth, transforms and line trimming.
#include "zyge_imp_bound_block.h"

#include <algorithm>
#include <cmath>

#include "nm_matrix.h"
#include "nm_vector.h"
#include "zyge_imp_linear.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_tol.h"
#include "zyge_util.h"

namespace {

ZyGePoint3d minPoint(const ZyGePoint3d& a, const ZyGePoint3d& b) {
  return ZyGePoint3d(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

ZyGePoint3d maxPoint(const ZyGePoint3d& a, const ZyGePoint3d& b) {
  return ZyGePoint3d(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// Corner i of the parallelepiped: bit j of i adds direction j.
ZyGePoint3d cornerOf(const ZyGePoint3d& base, const ZyGeVector3d* dir, int i) {
  ZyGePoint3d p = base;
  for (int j = 0; j < 3; ++j) {
    if (i & (1 << j)) p += dir[j];
  }
  return p;
}

bool isFinite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// ---- Construction ------------------------------------------------------------------

ZyGeImpBoundBlock3d::ZyGeImpBoundBlock3d() noexcept : m_box(false), m_base(), m_dir{} {
  entityTag = ZyGe::kBoundBlock3d;
}

ZyGeImpBoundBlock3d::ZyGeImpBoundBlock3d(const ZyGePoint3d& a, const ZyGePoint3d& b) noexcept
    : ZyGeImpBoundBlock3d() {
  assignBox(a, b);
}

ZyGeImpBoundBlock3d::ZyGeImpBoundBlock3d(const ZyGePoint3d& basePoint, const ZyGeVector3d& d1,
                                         const ZyGeVector3d& d2, const ZyGeVector3d& d3) noexcept
    : ZyGeImpBoundBlock3d() {
  assignParallelepiped(basePoint, d1, d2, d3);
}

ZyGeImpBoundBlock3d::ZyGeImpBoundBlock3d(const ZyArray<ZyGePoint3d>& points, double tol)
    : ZyGeImpBoundBlock3d() {
  set(points, tol);
}

ZyGeImpBoundBlock3d::ZyGeImpBoundBlock3d(const NmBoundBlock& block) : ZyGeImpBoundBlock3d() {
  assignNm(block);
}

ZyGeImpBoundBlock3d::ZyGeImpBoundBlock3d(const ZyGeImpBoundBlock3d& other) noexcept
    : ZyGeImpEntity3d(other),
      m_box(other.m_box),
      m_base(other.m_base),
      m_dir{other.m_dir[0], other.m_dir[1], other.m_dir[2]} {}

ZyGeImpBoundBlock3d& ZyGeImpBoundBlock3d::operator=(const ZyGeImpBoundBlock3d& other) noexcept {
  if (this != &other) {
    ZyGeImpEntity3d::operator=(other);
    m_box = other.m_box;
    m_base = other.m_base;
    for (int i = 0; i < 3; ++i) m_dir[i] = other.m_dir[i];
  }
  notifyModified();
  return *this;
}

ZyGeImpBoundBlock3d::~ZyGeImpBoundBlock3d() = default;

// ---- Virtual operations --------------------------------------------------------------

ZyGe::EntityId ZyGeImpBoundBlock3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kBoundBlock3d;
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

bool ZyGeImpBoundBlock3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (id == (asPublic ? type(true) : ZyGe::kBoundBlock3d)) return true;
  return ZyGeImpEntity3d::isKindOf(id, asPublic);
}

ZyGeImpBoundBlock3d* ZyGeImpBoundBlock3d::copy() const { return new ZyGeImpBoundBlock3d(*this); }

bool ZyGeImpBoundBlock3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kBoundBlock3d, false)) return false;
  const auto& b = static_cast<const ZyGeImpBoundBlock3d&>(other);
  if (m_box != b.m_box || !m_base.isEqualTo(b.m_base, tol)) return false;
  for (int i = 0; i < 3; ++i) {
    if (!m_dir[i].isEqualTo(b.m_dir[i], tol)) return false;
  }
  return true;
}

ZyGeImpEntity3d& ZyGeImpBoundBlock3d::transformBy(const ZyGeMatrix3d& m) {
  // Only affine maps keep a parallelepiped one.
  const auto& e = m.entry;
  if (std::fabs(e[3][3]) < 1e-12 || std::fabs(e[3][0]) > 1e-12 || std::fabs(e[3][1]) > 1e-12 ||
      std::fabs(e[3][2]) > 1e-12) {
    return *this;
  }
  if (m_box) {
    // Mapping only the two extreme corners loses the box's content under a
    // rotation or a shear (the image of the diagonal is not the image's
    // diagonal); the box of all eight mapped corners holds the image.
    ZyGePoint3d lo, hi;
    getMinMaxPoints(lo, hi);
    const ZyGeVector3d ext = hi - lo;
    const ZyGeVector3d axes[3] = {ZyGeVector3d(ext.x, 0.0, 0.0), ZyGeVector3d(0.0, ext.y, 0.0),
                                  ZyGeVector3d(0.0, 0.0, ext.z)};
    ZyGePoint3d newLo = m * lo;
    ZyGePoint3d newHi = newLo;
    for (int i = 1; i < 8; ++i) {
      const ZyGePoint3d p = m * cornerOf(lo, axes, i);
      newLo = minPoint(newLo, p);
      newHi = maxPoint(newHi, p);
    }
    assignBox(newLo, newHi);
  } else {
    // The base as a point, the directions as vectors. A point is divided by
    // the homogeneous weight e[3][3]; the directions follow it, so that the
    // block stays the image of the old one when that weight is not 1.
    const double w = e[3][3];
    m_base.transformBy(m);
    for (auto& d : m_dir) {
      d.transformBy(m);
      if (w != 1.0) d /= w;
    }
  }
  notifyTransformed(m);
  return *this;
}

bool ZyGeImpBoundBlock3d::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return contains(point, tol.pointTol);
}

// ---- Definition ----------------------------------------------------------------------

void ZyGeImpBoundBlock3d::assignBox(const ZyGePoint3d& a, const ZyGePoint3d& b) noexcept {
  m_box = true;
  m_base = minPoint(a, b);
  const ZyGePoint3d hi = maxPoint(a, b);
  m_dir[0].set(hi.x - m_base.x, 0.0, 0.0);
  m_dir[1].set(0.0, hi.y - m_base.y, 0.0);
  m_dir[2].set(0.0, 0.0, hi.z - m_base.z);
}

void ZyGeImpBoundBlock3d::assignParallelepiped(const ZyGePoint3d& basePoint, const ZyGeVector3d& d1,
                                               const ZyGeVector3d& d2,
                                               const ZyGeVector3d& d3) noexcept {
  m_box = false;
  m_base = basePoint;
  m_dir[0] = d1;
  m_dir[1] = d2;
  m_dir[2] = d3;
}

void ZyGeImpBoundBlock3d::assignNm(const NmBoundBlock& block) {
  const int n = std::min(block.dim(), 3);
  const NmVector& b = block.base();
  m_box = false;
  m_base = ZyGePoint3d::kOrigin;
  for (int i = 0; i < n; ++i) m_base[static_cast<unsigned>(i)] = b[i];
  for (auto& d : m_dir) d = ZyGeVector3d::kIdentity;
  if (block.isBox()) {
    m_box = true;
    const NmVector& c = block.corner();
    for (int i = 0; i < n; ++i) {
      const auto u = static_cast<unsigned>(i);
      m_dir[i][u] = c[i] - b[i];
    }
    return;
  }
  const int k = std::min(block.numEdges(), 3);
  for (int j = 0; j < k; ++j) {
    const NmVector& e = block.edge(j);
    for (int i = 0; i < n; ++i) m_dir[j][static_cast<unsigned>(i)] = e[i];
  }
}

ZyGeImpBoundBlock3d& ZyGeImpBoundBlock3d::set(const ZyGePoint3d& a, const ZyGePoint3d& b) noexcept {
  assignBox(a, b);
  notifyModified();
  return *this;
}

ZyGeImpBoundBlock3d& ZyGeImpBoundBlock3d::set(const ZyGePoint3d& basePoint, const ZyGeVector3d& d1,
                                              const ZyGeVector3d& d2,
                                              const ZyGeVector3d& d3) noexcept {
  assignParallelepiped(basePoint, d1, d2, d3);
  notifyModified();
  return *this;
}

ZyGeImpBoundBlock3d& ZyGeImpBoundBlock3d::set(const ZyArray<ZyGePoint3d>& points, double tol) {
  const int n = points.length();
  if (n == 0) return *this;
  for (int i = 0; i < n; ++i) {
    if (!isFinite(points[i])) return *this;
  }
  // The axes from the points divided by their largest coordinate: the same
  // eigenvectors, and no squares that overflow (coordinates past 1e154) or
  // vanish (below 1e-162) on the way.
  double scale = 0.0;
  for (int i = 0; i < n; ++i) {
    scale =
        std::max({scale, std::fabs(points[i].x), std::fabs(points[i].y), std::fabs(points[i].z)});
  }
  if (!(scale > 0.0)) scale = 1.0;
  ZyArray<ZyGePoint3d> unit;
  unit.setPhysicalLength(n);
  for (int i = 0; i < n; ++i)
    unit.append(ZyGePoint3d(points[i].x / scale, points[i].y / scale, points[i].z / scale));
  const ZyGePoint3d unitCentre = ZyGeUtil::centroidOf(unit);
  const ZyGePoint3d c(unitCentre.x * scale, unitCentre.y * scale, unitCentre.z * scale);
  double mm[3][3];
  ZyGeUtil::getMomentsOfInertiaOf(unit, mm);
  NmMatrix m(3);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!std::isfinite(mm[i][j])) return *this;  // squares overflowed
      m(i, j) = mm[i][j];
    }
  }
  NmVector lambda;
  if (!m.eigensystem(lambda)) return *this;

  ZyGeVector3d axis[3];
  double lo[3] = {0.0, 0.0, 0.0};
  double hi[3] = {0.0, 0.0, 0.0};
  for (int j = 0; j < 3; ++j) axis[j].set(m(0, j), m(1, j), m(2, j));
  for (int i = 0; i < n; ++i) {
    const ZyGeVector3d v = unit[i] - unitCentre;
    for (int j = 0; j < 3; ++j) {
      const double s = axis[j].dotProduct(v) * scale;
      lo[j] = std::min(lo[j], s);
      hi[j] = std::max(hi[j], s);
    }
  }

  // One edge per axis of extent above tol, in the eigensystem's order; a
  // flat axis keeps the block at the centroid's level.
  ZyGePoint3d base = c;
  ZyGeVector3d dir[3];
  int k = 0;
  for (int j = 0; j < 3; ++j) {
    if (hi[j] - lo[j] > tol) {
      base += axis[j] * lo[j];
      dir[k++] = axis[j] * (hi[j] - lo[j]);
    }
  }
  assignParallelepiped(base, dir[0], dir[1], dir[2]);
  notifyModified();
  return *this;
}

ZyGeImpBoundBlock3d& ZyGeImpBoundBlock3d::set(const NmBoundBlock& block) {
  assignNm(block);
  notifyModified();
  return *this;
}

ZyGeImpBoundBlock3d& ZyGeImpBoundBlock3d::setToBox(bool isBox) {
  m_box = isBox;
  notifyModified();
  return *this;
}

void ZyGeImpBoundBlock3d::get(ZyGePoint3d& basePoint, ZyGeVector3d& d1, ZyGeVector3d& d2,
                              ZyGeVector3d& d3) const {
  basePoint = m_base;
  d1 = m_dir[0];
  d2 = m_dir[1];
  d3 = m_dir[2];
}

void ZyGeImpBoundBlock3d::getMinMaxPoints(ZyGePoint3d& lo, ZyGePoint3d& hi) const {
  lo = m_base;
  hi = m_base;
  for (int i = 1; i < 8; ++i) {
    const ZyGePoint3d p = cornerOf(m_base, m_dir, i);
    lo = minPoint(lo, p);
    hi = maxPoint(hi, p);
  }
}

// ---- n-dimensional form ----------------------------------------------------------------

int ZyGeImpBoundBlock3d::nmDim() const { return type(true) == ZyGe::kBoundBlock2d ? 2 : 3; }

NmBoundBlock ZyGeImpBoundBlock3d::nmBlock() const { return nmBlockOfDim(nmDim()); }

void ZyGeImpBoundBlock3d::boxCorners(ZyGePoint3d& lo, ZyGePoint3d& hi) const {
  const ZyGePoint3d far(m_base.x + m_dir[0].x, m_base.y + m_dir[1].y, m_base.z + m_dir[2].z);
  lo = minPoint(m_base, far);
  hi = maxPoint(m_base, far);
}

NmBoundBlock ZyGeImpBoundBlock3d::nmBlockOfDim(int n) const {
  NmBoundBlock block;
  const double base[3] = {m_base.x, m_base.y, m_base.z};
  if (m_box) {
    const double far[3] = {m_base.x + m_dir[0].x, m_base.y + m_dir[1].y, m_base.z + m_dir[2].z};
    block.set(n, base, far);
    return block;
  }
  double edges[3][3];
  const double* rows[3];
  int k = 0;
  for (int j = n - 1; j >= 0; --j) {
    const ZyGeVector3d& d = m_dir[j];
    if (d.isZeroLength(ZyGeContext::gTol)) continue;
    edges[k][0] = d.x;
    edges[k][1] = d.y;
    edges[k][2] = d.z;
    rows[k] = edges[k];
    ++k;
  }
  if (k == 0) {
    block.set(n, base);
  } else {
    block.set(n, base, k, rows);
  }
  return block;
}

// ---- Queries ---------------------------------------------------------------------------

bool ZyGeImpBoundBlock3d::contains(const ZyGePoint3d& point, double tol) const {
  const int n = nmDim();
  const double x[3] = {point.x, point.y, point.z};
  if (m_box) {
    // The n-dimensional box test takes no tolerance; the entity's does, so
    // that a point computed on a face (a line meeting a face plane) counts.
    ZyGePoint3d lo, hi;
    boxCorners(lo, hi);
    for (int i = 0; i < n; ++i) {
      const auto u = static_cast<unsigned>(i);
      if (!(lo[u] - tol <= x[i] && x[i] <= hi[u] + tol)) return false;
    }
    return true;
  }
  const NmBoundBlock block = nmBlockOfDim(n);
  if (block.isPoint()) {
    // The feasibility tableau of a point block has no column and finds no
    // point; the block of one point still holds that point.
    double dist = 0.0;
    for (int i = 0; i < n; ++i) dist = std::max(dist, std::fabs(x[i] - block.base()[i]));
    return dist <= tol;
  }
  return block.contains(x, tol);
}

bool ZyGeImpBoundBlock3d::isDisjoint(const ZyGeImpBoundBlock3d& other, double tol) const {
  // A 2D block meets a 3D one in the plane z = 0 of the 2D block.
  const int n = std::max(nmDim(), other.nmDim());
  if (m_box && other.m_box) {
    // As the n-dimensional test, but separated by more than tol.
    ZyGePoint3d lo, hi, otherLo, otherHi;
    boxCorners(lo, hi);
    other.boxCorners(otherLo, otherHi);
    for (int i = 0; i < n; ++i) {
      const auto u = static_cast<unsigned>(i);
      if (hi[u] + tol < otherLo[u] || lo[u] - tol > otherHi[u]) return true;
    }
    return false;
  }
  return nmBlockOfDim(n).isDisjoint(other.nmBlockOfDim(n), tol);
}

void ZyGeImpBoundBlock3d::getDirections(ZyGeVector3d* unit, double* length) const {
  if (unit == nullptr || length == nullptr) return;
  const double tol = ZyGeContext::gTol.pointTol;
  for (int i = 0; i < 3; ++i) length[i] = m_dir[i].length();
  // A NaN or infinite edge counts as missing (ordered as length 0), so that
  // every entry of unit is still written below.
  double key[3];
  for (int i = 0; i < 3; ++i) key[i] = std::isfinite(length[i]) ? length[i] : 0.0;
  int smallest = 2;
  for (int i = 1; i >= 0; --i) {
    if (key[i] < key[smallest]) smallest = i;
  }
  int largest = 0;
  for (int i = 1; i < 3; ++i) {
    if (key[i] > key[largest]) largest = i;
  }
  auto present = [&](int i) { return key[i] >= tol; };
  for (int i = 0; i < 3; ++i) {
    if (present(i)) unit[i] = m_dir[i] / length[i];
  }
  if (present(smallest)) return;
  if (!present(largest)) {
    unit[0] = ZyGeVector3d::kXAxis;
    unit[1] = ZyGeVector3d::kYAxis;
    unit[2] = ZyGeVector3d::kZAxis;
    return;
  }
  const int k = 3 - smallest - largest;
  if (!present(k)) unit[k] = unit[largest].perpVector().normal();
  ZyGeVector3d cross = unit[largest].crossProduct(unit[k]);
  // Parallel edges span no plane: any perpendicular completes the frame.
  if (cross.isZeroLength()) cross = unit[largest].perpVector();
  unit[smallest] = cross.normal();
}

bool ZyGeImpBoundBlock3d::trimLine(const ZyGeImpLinearEnt3d& line, ZyGeImpLinearEnt3d& out,
                                   double tol) const {
  // Two bounded ends and two hits on each of three face pairs.
  double candidates[8];
  int count = 0;

  ZyGeImpInterval interval;
  line.getInterval(interval, false, false);
  if (interval.isBoundedBelow() && contains(line.evalPoint(interval.lowerBound()), tol)) {
    candidates[count++] = interval.lowerBound();
  }
  if (interval.isBoundedAbove() && contains(line.evalPoint(interval.upperBound()), tol)) {
    candidates[count++] = interval.upperBound();
  }

  // The line's own parameterisation: base + t·v with v as stored.
  ZyArray<ZyGeVector3d> derivs;
  const ZyGePoint3d origin = line.evalPoint(0.0, 1, derivs);
  const ZyGeVector3d v = derivs.length() > 0 ? derivs[0] : ZyGeVector3d::kIdentity;
  const double speed = v.length();
  const ZyGeTol& g = ZyGeContext::gTol;

  // The faces of the block: for each edge i, the planes through base and
  // through base + Li ui spanned by the other two unit directions. Taking ui
  // itself as the normal (the faces of a box or an oriented block) would cut
  // a skew parallelepiped with planes that are not its faces.
  ZyGeVector3d unit[3];
  double len[3];
  getDirections(unit, len);
  for (int i = 0; i < 3; ++i) {
    const ZyGeVector3d normal = unit[(i + 1) % 3].crossProduct(unit[(i + 2) % 3]).normal(g);
    const double rate = v.dotProduct(normal);
    // A line parallel to the face planes meets neither (within the angle
    // that gTol's vector tolerance allows); so does every line when parallel
    // edges leave the face without a normal.
    if (!(std::fabs(rate) > g.vectorTol * speed)) continue;
    for (int side = 0; side < 2; ++side) {
      const ZyGePoint3d onFace = side == 0 ? m_base : m_base + unit[i] * len[i];
      const double t = (onFace - origin).dotProduct(normal) / rate;
      if (!interval.contains(t)) continue;  // beyond an end of a ray or segment
      if (contains(origin + v * t, tol)) candidates[count++] = t;
    }
  }

  if (count < 2) return false;
  const double tMin = *std::min_element(candidates, candidates + count);
  const double tMax = *std::max_element(candidates, candidates + count);
  const ZyGePoint3d first = line.evalPoint(tMin);
  const ZyGePoint3d second = line.evalPoint(tMax);
  if (first.isEqualTo(second, g)) return false;
  out.set(first, second, true, true);
  return true;
}

// ---- Growth ----------------------------------------------------------------------------

ZyGeImpBoundBlock3d& ZyGeImpBoundBlock3d::extend(const ZyGePoint3d& point) {
  NmBoundBlock block = nmBlock();
  if (block.span() == 0.0) {
    assignBox(m_base, point);
    notifyModified();
    return *this;
  }
  const double p[3] = {point.x, point.y, point.z};
  block.extend(p);
  if (block.numEdges() > block.dim()) {
    // Dependent edges (or rounding in the span test) appended one edge too
    // many; dropping it would lose the point. The box around the block and
    // the point holds both.
    ZyGePoint3d lo, hi;
    getMinMaxPoints(lo, hi);
    ZyGePoint3d q = point;
    if (block.dim() == 2) q.z = 0.0;
    assignBox(minPoint(lo, q), maxPoint(hi, q));
  } else {
    assignNm(block);
  }
  notifyModified();
  return *this;
}

ZyGeImpBoundBlock3d& ZyGeImpBoundBlock3d::swell(double d) {
  if (m_box) {
    // The frame of getDirections may complete a flat box with a negative
    // axis, which would leave the base off the minimum corner; a box swells
    // along the positive axes.
    ZyGePoint3d lo, hi;
    boxCorners(lo, hi);
    const ZyGeVector3d grow(d, d, d);
    assignBox(lo - grow, hi + grow);
  } else {
    ZyGeVector3d unit[3];
    double len[3];
    getDirections(unit, len);
    m_base -= (unit[0] + unit[1] + unit[2]) * d;
    for (int i = 0; i < 3; ++i) m_dir[i] = unit[i] * (len[i] + 2.0 * d);
  }
  notifyModified();
  return *this;
}

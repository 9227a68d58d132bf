// Composite curves: the piece list and its links, the global parameter of
// cumulative lengths and its maps onto the pieces, and the operations that
// touch only the composite's own data (interval, identity, copy, transform,
// reversal).
#include <algorithm>
#include <cassert>
#include <cmath>

#include "zyge_imp_composite.h"
#include "zyge_imp_spline.h"
#include "zyge_matrix3d.h"

namespace {

// Lengths that fix the global parameter are measured to this tolerance: the
// segment parameters only need to be proportional to arc length, not exact.
constexpr double kSegLengthTol = 0.1;
constexpr double kIntervalTol = 1e-12;
// Composites inside composites pass piece events on; a chain deeper than
// this (or a cycle, which no sound use builds) stops passing them.
constexpr int kMaxForwardDepth = 64;

// The composite whose own edit is in progress on this thread: the events its
// pieces send meanwhile are not passed on, since the edit announces itself
// once at its end.
thread_local const ZyGeImpCompositeCurve3d* tEditing = nullptr;
thread_local int tForwardDepth = 0;

class EditGuard {
 public:
  explicit EditGuard(const ZyGeImpCompositeCurve3d* c) : m_prev(tEditing) { tEditing = c; }
  ~EditGuard() { tEditing = m_prev; }
  EditGuard(const EditGuard&) = delete;
  EditGuard& operator=(const EditGuard&) = delete;

 private:
  const ZyGeImpCompositeCurve3d* m_prev;
};

ZyGeImpCurve3d* asCurve(void* p) { return static_cast<ZyGeImpCurve3d*>(p); }

// Degenerate to a point under the default tolerance.
bool isPointDegenerate(const ZyGeImpCurve3d& c) {
  ZyGe::EntityId kind = ZyGe::kCurve3d;
  return c.isDegenerate(kind, ZyGeContext::gTol) &&
         (kind == ZyGe::kPosition2d || kind == ZyGe::kPosition3d);
}

// A NURBS part whose control points all coincide: a point in disguise.
bool isCollapsedNurbs(const ZyGeImpCurve3d& c) {
  if (!c.isKindOf(ZyGe::kNurbCurve3d, false)) return false;
  const auto* spline = dynamic_cast<const ZyGeImpSplineEnt3d*>(&c);
  if (spline == nullptr) return false;
  const int n = spline->numControlPoints();
  const ZyGePoint3d first = spline->controlPointAt(0);
  for (int i = 1; i < n; ++i)
    if (!spline->controlPointAt(i).isEqualTo(first, ZyGeContext::gTol)) return false;
  return true;
}

// A bounded line segment whose ends coincide under the point tolerance. The
// implementation class decides, so that segments of 2D handles count too.
bool isZeroLengthSegment(const ZyGeImpCurve3d& c) {
  if (!c.isKindOf(ZyGe::kLinearEnt3d, false)) return false;
  ZyGePoint3d start, end;
  if (!c.hasStartPoint(start) || !c.hasEndPoint(end)) return false;
  const double tol = ZyGeContext::gTol.pointTol;
  return (end - start).lengthSqrd() < tol * tol;
}

// The piece's length over its own interval, the step of the global parameter.
double measuredLength(const ZyGeImpCurve3d& c) {
  ZyGeImpInterval interval;
  c.getInterval(interval, false, false);
  const double len = c.length(interval.lowerBound(), interval.upperBound(), kSegLengthTol);
  // A length that cannot be measured would poison every later parameter.
  return std::isfinite(len) ? std::fabs(len) : 0.0;
}

// Whether the chain of c reaches `target` through pieces that are
// composites themselves. Taking such a curve as a piece of `target` would
// close a cycle that every traversal of the chain would follow for ever.
bool reaches(const ZyGeImpCurve3d& c, const ZyGeImpCompositeCurve3d* target, int depth) {
  if (&c == target) return true;
  if (depth >= kMaxForwardDepth || !c.isKindOf(ZyGe::kCompositeCurve3d, false)) return false;
  const auto& composite = static_cast<const ZyGeImpCompositeCurve3d&>(c);
  for (int i = 0; i < composite.numCurves(); ++i)
    if (reaches(*composite.curve(i), target, depth + 1)) return true;
  return false;
}

// The distinct pieces, each once: a piece listed twice must be transformed
// or reversed only once.
ZyArray<void*> distinctPieces(const ZyArray<void*>& pieces) {
  ZyArray<void*> distinct(pieces);
  void** p = distinct.asArrayPtr();
  std::sort(p, p + distinct.length());
  const int n = static_cast<int>(std::unique(p, p + distinct.length()) - p);
  distinct.setLogicalLength(n);
  return distinct;
}

// Drops zero-length segments from a new piece list. A segment between two
// neighbours is absorbed by a linear neighbour (its end or start moved onto
// the segment); one with a single neighbour goes; a lone one stays.
void removeZeroLengthSegments(ZyArray<void*>& pieces, ZyArray<int>& own, bool closed) {
  int i = 0;
  while (i < pieces.length()) {
    ZyGeImpCurve3d* c = asCurve(pieces[i]);
    if (!isZeroLengthSegment(*c)) {
      ++i;
      continue;
    }
    const int n = pieces.length();
    int pred = i > 0 ? i - 1 : (closed ? n - 1 : -1);
    int succ = i < n - 1 ? i + 1 : (closed ? 0 : -1);
    // On a closed chain of one piece the segment is its own neighbour.
    if (pred == i) pred = -1;
    if (succ == i) succ = -1;
    bool remove = false;
    if (pred < 0 && succ < 0) {
      remove = false;
    } else if (pred < 0 || succ < 0) {
      remove = true;
    } else {
      ZyGePoint3d start, end;
      static_cast<void>(c->hasStartPoint(start));
      static_cast<void>(c->hasEndPoint(end));
      ZyGeImpCurve3d* before = asCurve(pieces[pred]);
      ZyGeImpCurve3d* after = asCurve(pieces[succ]);
      if (before->isKindOf(ZyGe::kLinearEnt3d, false)) {
        remove = before->tweak(false, end);
      } else if (after->isKindOf(ZyGe::kLinearEnt3d, false)) {
        remove = after->tweak(true, start);
      }
    }
    if (!remove) {
      ++i;
      continue;
    }
    const bool created = own[i] != 0;
    pieces.removeAt(i);
    own.removeAt(i);
    if (created) static_cast<void>(c->deleteIfNotUsed());
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and assignment

ZyGeImpCompositeCurve3d::ZyGeImpCompositeCurve3d(const ZyArray<void*>& curves, bool explode)
    : ZyGeImpCurve3d(), m_curves(0, 8), m_segParams(0, 8), m_interval(kIntervalTol) {
  m_curves.setPhysicalLength(curves.length());
  m_segParams.setPhysicalLength(curves.length() + 1);
  m_segParams.append(0.0);
  set(curves, explode);
  entityTag = ZyGe::kCompositeCurve3d;
}

ZyGeImpCompositeCurve3d::ZyGeImpCompositeCurve3d(const ZyGeImpCompositeCurve3d& other)
    : ZyGeImpCurve3d(other), m_curves(0, 8), m_segParams(0, 8), m_interval(kIntervalTol) {
  m_segParams.append(0.0);
  ZyArray<void*> copies(other.numCurves());
  for (int i = 0; i < other.numCurves(); ++i) {
    ZyGeImpEntity3d* e = asCurve(other.m_curves[i])->copy();
    auto* c = dynamic_cast<ZyGeImpCurve3d*>(e);
    if (c != nullptr) {
      copies.append(c);
    } else {
      delete e;
    }
  }
  set(copies, true);
  // The links keep the copies that became pieces; the rest go now.
  for (int i = 0; i < copies.length(); ++i)
    static_cast<void>(asCurve(copies[i])->deleteIfNotUsed());

  copyIntervalValues(other.m_interval, m_interval);
  // A transformed or reversed source keeps its parameters in the copy.
  if (m_segParams.length() == other.m_segParams.length()) {
    for (int i = 0; i < m_segParams.length(); ++i) m_segParams[i] = other.m_segParams[i];
  }
}

ZyGeImpCompositeCurve3d& ZyGeImpCompositeCurve3d::operator=(const ZyGeImpCompositeCurve3d& other) {
  if (this == &other) return *this;
  ZyGeImpCurve3d::operator=(other);
  set(other.m_curves, true);
  copyIntervalValues(other.m_interval, m_interval);
  notifyModified();
  return *this;
}

ZyGeImpCompositeCurve3d::~ZyGeImpCompositeCurve3d() = default;

// ---------------------------------------------------------------------------
// Editing the piece list

ZyGeImpCompositeCurve3d& ZyGeImpCompositeCurve3d::set(const ZyArray<void*>& curves, bool explode) {
  // Copies first: the input may be this composite's own list.
  const ZyArray<void*> input(curves);
  const ZyArray<void*> oldPieces(m_curves);
  // Closedness of the chain as it stands: a composite under construction
  // has no bounded interval and counts as open.
  const bool wasClosed = isClosed(ZyGeContext::gTol);
  const EditGuard guard(this);

  ZyArray<void*> pieces(input.length());
  ZyArray<int> own(input.length());
  ZyArray<void*> inheritedArcs;
  for (int k = 0; k < input.length(); ++k) {
    ZyGeImpCurve3d* c = asCurve(input[k]);
    if (c == nullptr || reaches(*c, this, 0)) continue;
    if (isPointDegenerate(*c)) continue;
    if (explode) {
      ZyArray<void*> parts;
      ZyArray<int> flags;
      if (c->explode(parts, flags, nullptr)) {
        for (int j = 0; j < parts.length(); ++j) {
          ZyGeImpCurve3d* part = asCurve(parts[j]);
          if (part == nullptr) continue;
          const bool created = j < flags.length() && flags[j] != 0;
          if (isCollapsedNurbs(*part)) {
            if (created) static_cast<void>(part->deleteIfNotUsed());
            continue;
          }
          pieces.append(part);
          own.append(created ? 1 : 0);
        }
        if (c->isKindOf(ZyGe::kCompositeCurve3d, false)) {
          ZyArray<void*> arcs;
          static_cast<const ZyGeImpCompositeCurve3d*>(c)->getInvalidArcs(arcs);
          inheritedArcs.append(arcs);
        }
        continue;
      }
    }
    pieces.append(c);
    own.append(0);
  }

  removeZeroLengthSegments(pieces, own, wasClosed);

  // Pieces that leave lose their link (and die with it when made here).
  for (int k = 0; k < oldPieces.length(); ++k) {
    if (pieces.find(oldPieces[k]) < 0) {
      static_cast<void>(removeLink(*asCurve(oldPieces[k]), kLinkCompositePiece));
    }
  }

  const int n = pieces.length();
  m_curves = pieces;
  m_segParams.setLogicalLength(n + 1);
  m_segParams[0] = 0.0;
  for (int i = 0; i < n; ++i) {
    ZyGeImpCurve3d* c = asCurve(m_curves[i]);
    m_segParams[i + 1] = m_segParams[i] + measuredLength(*c);
    if (oldPieces.find(c) < 0) static_cast<void>(createLink(*c, kLinkCompositePiece));
    // Made here: from now on the link alone keeps it.
    if (own[i] != 0) static_cast<void>(c->deleteIfNotUsed());
  }

  for (int k = 0; k < inheritedArcs.length(); ++k) {
    const auto* arc = static_cast<const ZyGeImpObject*>(inheritedArcs[k]);
    if (arc == nullptr || oldPieces.find(inheritedArcs[k]) >= 0) continue;
    if (linked(*arc, kLinkInvalidArc)) continue;
    static_cast<void>(createLink(*arc, kLinkInvalidArc));
  }

  m_interval.set(m_segParams[0], m_segParams[n]);
  m_interval.setTolerance(kIntervalTol);
  // Cursors and caches on this composite describe the old chain.
  notifyModified();
  return *this;
}

void ZyGeImpCompositeCurve3d::append(ZyGeImpCurve3d* curve) {
  if (curve == nullptr || reaches(*curve, this, 0) || isPointDegenerate(*curve)) return;
  assert(m_segParams.length() == m_curves.length() + 1);
  const double last = m_segParams[m_segParams.length() - 1];
  m_curves.append(curve);
  m_segParams.append(last + measuredLength(*curve));
  static_cast<void>(createLink(*curve, kLinkCompositePiece));
  m_interval.set(m_segParams[0], m_segParams[m_segParams.length() - 1]);
  // An evaluator cache made before holds no slot for the new piece.
  notifyModified();
}

// ---------------------------------------------------------------------------
// Reading the piece list

void ZyGeImpCompositeCurve3d::getCurveList(ZyArray<void*>& list) const {
  if (&list == &m_curves) return;
  list.setLogicalLength(m_curves.length());
  for (int i = 0; i < m_curves.length(); ++i) list[i] = m_curves[i];
}

void ZyGeImpCompositeCurve3d::getSegParams(ZyArray<double>& params) const {
  if (&params == &m_segParams) return;
  params.setLogicalLength(m_segParams.length());
  for (int i = 0; i < m_segParams.length(); ++i) params[i] = m_segParams[i];
}

ZyGeImpCurve3d* ZyGeImpCompositeCurve3d::curve(int i) const {
  if (i < 0 || i >= m_curves.length()) return nullptr;
  return asCurve(m_curves[i]);
}

void ZyGeImpCompositeCurve3d::getInvalidArcs(ZyArray<void*>& arcs) const {
  arcs.setPhysicalLength(std::max(arcs.length(), m_curves.length()));
  arcs.setLogicalLength(0);
  for (const ZyGeLink* l = firstLink(kLinkInvalidArc); l != nullptr;
       l = nextLink(l, kLinkInvalidArc)) {
    if (l->owner == this) arcs.append(l->member);
  }
}

// ---------------------------------------------------------------------------
// Parameter maps

void ZyGeImpCompositeCurve3d::pieceBounds(int i, double& a, double& b) const {
  ZyGeImpInterval interval;
  asCurve(m_curves[i])->getInterval(interval, false, false);
  a = interval.lowerBound();
  b = interval.upperBound();
}

double ZyGeImpCompositeCurve3d::pieceScale(int i, double a, double b) const {
  const double d = m_segParams[i + 1] - m_segParams[i];
  return d == 0.0 ? 1.0 : (b - a) / d;
}

int ZyGeImpCompositeCurve3d::findPiece(double t) const {
  const int n = m_curves.length();
  assert(n > 0 && m_segParams.length() == n + 1);
  // The segment parameters are nondecreasing: the first p_(i+1) >= t.
  const double* p = m_segParams.asArrayPtr();
  const int i = static_cast<int>(std::lower_bound(p + 1, p + n + 1, t) - (p + 1));
  return i < n ? i : n - 1;
}

double ZyGeImpCompositeCurve3d::globalToLocalParam(double t, int& i, double& s,
                                                   bool keepIndex) const {
  const int n = m_curves.length();
  if (n == 0) {
    s = 1.0;
    return 0.0;
  }
  const bool inRange = i >= 0 && i < n;
  const bool keep = inRange && (keepIndex || (m_segParams[i] <= t && t <= m_segParams[i + 1]));
  if (!keep) i = findPiece(t);
  double a = 0.0, b = 0.0;
  pieceBounds(i, a, b);
  s = pieceScale(i, a, b);
  return a + (t - m_segParams[i]) * s;
}

void ZyGeImpCompositeCurve3d::globalToLocalIParam(double t, int i, double& s, double& local) const {
  if (i < 0 || i >= m_curves.length()) {
    s = 1.0;
    local = 0.0;
    return;
  }
  double a = 0.0, b = 0.0;
  pieceBounds(i, a, b);
  s = pieceScale(i, a, b);
  local = a + (t - m_segParams[i]) * s;
}

double ZyGeImpCompositeCurve3d::localToGlobalParam(double local, int i) const {
  if (i < 0 || i >= m_curves.length()) return 0.0;
  double a = 0.0, b = 0.0;
  pieceBounds(i, a, b);
  const double s = pieceScale(i, a, b);
  // A piece whose own range was shrunk to a point after it was measured.
  if (s == 0.0) return m_segParams[i];
  return m_segParams[i] + (local - a) / s;
}

// ---------------------------------------------------------------------------
// Interval and identity

void ZyGeImpCompositeCurve3d::copyIntervalValues(const ZyGeImpInterval& from,
                                                 ZyGeImpInterval& to) noexcept {
  if (from.isBounded()) {
    to.set(from.lowerBound(), from.upperBound());
  } else if (from.isBoundedBelow()) {
    to.set(true, from.lowerBound());
  } else if (from.isBoundedAbove()) {
    to.set(false, from.upperBound());
  } else {
    to.set();
  }
  to.setTolerance(from.tolerance());
}

void ZyGeImpCompositeCurve3d::getInterval(ZyGeImpInterval& interval, bool /*flag1*/,
                                          bool /*flag2*/) const {
  copyIntervalValues(m_interval, interval);
}

bool ZyGeImpCompositeCurve3d::setInterval(const ZyGeImpInterval& interval, bool notify) {
  copyIntervalValues(interval, m_interval);
  if (notify) notifySetInterval();
  return true;
}

bool ZyGeImpCompositeCurve3d::setInterval() {
  m_interval.set(m_segParams[0], m_segParams[m_segParams.length() - 1]);
  notifySetInterval();
  return true;
}

bool ZyGeImpCompositeCurve3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (asPublic ? id == type(true) : id == ZyGe::kCompositeCurve3d) return true;
  return ZyGeImpCurve3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpCompositeCurve3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kCompositeCurve3d;
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

ZyGeImpCompositeCurve3d* ZyGeImpCompositeCurve3d::copy() const {
  return new ZyGeImpCompositeCurve3d(*this);
}

// ---------------------------------------------------------------------------
// Events from the pieces

void ZyGeImpCompositeCurve3d::eventModified(const ZyGeLink& link) {
  if (link.owner != this || link.name() != kLinkCompositePiece) return;
  if (tEditing == this || tForwardDepth >= kMaxForwardDepth) return;
  ++tForwardDepth;
  // A listener may release this composite for good: nothing of it is
  // touched after the announcement.
  notifyModified();
  --tForwardDepth;
}

void ZyGeImpCompositeCurve3d::eventSetInterval(const ZyGeLink& link) {
  // A piece's new range is a new shape of the chain.
  eventModified(link);
}

void ZyGeImpCompositeCurve3d::eventDeleted(const ZyGeLink& link) {
  if (link.owner != this || link.name() != kLinkCompositePiece) return;
  // The piece is half destroyed: only its address is used. Its range
  // leaves the global parameter and later pieces move down.
  const void* dying = link.member;
  bool removed = false;
  for (int i = m_curves.length() - 1; i >= 0; --i) {
    if (m_curves[i] != dying) continue;
    const double d = m_segParams[i + 1] - m_segParams[i];
    m_curves.removeAt(i);
    m_segParams.removeAt(i + 1);
    for (int j = i + 1; j < m_segParams.length(); ++j) m_segParams[j] -= d;
    removed = true;
  }
  if (!removed) return;
  m_interval.set(m_segParams[0], m_segParams[m_segParams.length() - 1]);
  if (tForwardDepth >= kMaxForwardDepth) return;
  ++tForwardDepth;
  notifyModified();
  --tForwardDepth;
}

// ---------------------------------------------------------------------------
// Transform and reversal

ZyGeImpEntity3d& ZyGeImpCompositeCurve3d::transformBy(const ZyGeMatrix3d& matrix) {
  const double s = (matrix * ZyGeVector3d::kXAxis).length();
  {
    const EditGuard guard(this);
    const ZyArray<void*> distinct = distinctPieces(m_curves);
    for (int i = 0; i < distinct.length(); ++i) asCurve(distinct[i])->transformBy(matrix);
  }
  const ZyArray<double> old(m_segParams);
  for (int i = 1; i < m_segParams.length(); ++i) m_segParams[i] *= s;
  const ZyGeTol& tol = ZyGeContext::gTol;
  const bool rigid =
      matrix.isUniScaledOrtho(tol) && std::fabs(matrix.scale() - 1.0) <= tol.pointTol;
  if (!rigid) {
    // A narrowed interval keeps the same stretch of the chain: each bound
    // moves with the segment parameters around it (affine on its segment,
    // the end segments extended beyond the chain).
    const int n = old.length() - 1;
    const auto moved = [&](double t) {
      if (n < 1) return t;
      int i = 0;
      while (i + 1 < n && t > old[i + 1]) ++i;
      // Joints map exactly, so the full chain stays [p_0, p_n] bit for bit.
      if (t == old[i]) return m_segParams[i];
      if (t == old[i + 1]) return m_segParams[i + 1];
      const double len = old[i + 1] - old[i];
      if (!(len > 0.0)) return m_segParams[i] + (t - old[i]) * s;
      return m_segParams[i] + (t - old[i]) * ((m_segParams[i + 1] - m_segParams[i]) / len);
    };
    ZyGeImpInterval mapped(m_interval.tolerance());
    if (m_interval.isBounded()) {
      mapped.set(moved(m_interval.lowerBound()), moved(m_interval.upperBound()));
    } else if (m_interval.isBoundedBelow()) {
      mapped.set(true, moved(m_interval.lowerBound()));
    } else if (m_interval.isBoundedAbove()) {
      mapped.set(false, moved(m_interval.upperBound()));
    }
    copyIntervalValues(mapped, m_interval);
    notifySetInterval();
    // The parameters moved: caches that hold samples by parameter are stale
    // and cannot be carried along by the matrix.
    notifyModified();
  }
  notifyTransformed(matrix);
  return *this;
}

ZyGeImpCurve3d& ZyGeImpCompositeCurve3d::reverseParam() {
  m_curves.reverse();
  const int n = m_segParams.length() - 1;
  const double span = m_segParams[0] + m_segParams[n];
  const ZyArray<double> old(m_segParams);
  for (int i = 0; i <= n; ++i) m_segParams[i] = span - old[n - i];
  {
    const EditGuard guard(this);
    const ZyArray<void*> distinct = distinctPieces(m_curves);
    for (int i = 0; i < distinct.length(); ++i) asCurve(distinct[i])->reverseParam();
  }
  // The interval covers the same stretch of the chain, seen from the other end.
  ZyGeImpInterval mirrored(m_interval.tolerance());
  if (m_interval.isBounded()) {
    mirrored.set(span - m_interval.upperBound(), span - m_interval.lowerBound());
  } else if (m_interval.isBoundedBelow()) {
    mirrored.set(false, span - m_interval.lowerBound());
  } else if (m_interval.isBoundedAbove()) {
    mirrored.set(true, span - m_interval.upperBound());
  }
  copyIntervalValues(mirrored, m_interval);
  notifyModified();
  return *this;
}

// ---------------------------------------------------------------------------
// Later operations


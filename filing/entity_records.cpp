// The entity records: each entity kind the library files as a fixed
// sequence of primitives and value records, written from the public
// handle's getters and read back through its setters and constructors.
//
// A read takes the stream as outside input: every value is checked before a
// setter sees it (non-finite numbers, nested ids of the wrong family, NURBS
// counts that fit no curve) and every nested handle a failed read made is
// deleted before the status is returned.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "filing/filing_detail.h"
#include "zyge_arc_handles.h"
#include "zyge_bound_handles.h"
#include "zyge_composite_handles.h"
#include "zyge_filer.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_linear_handles.h"
#include "zyge_matrix2d.h"
#include "zyge_matrix3d.h"
#include "zyge_plane_handles.h"
#include "zyge_point_handles.h"
#include "zyge_polyline_handles.h"
#include "zyge_spline_handles.h"
#include "zyge_surface_point_handles.h"

namespace {

using IO = ZyGeFileIO;
constexpr int kBad = ZyGeFileIO::kStatusBadRecord;
constexpr int kNotFiled = ZyGeFileIO::kStatusNotFiled;

// ---- Checks on values read -------------------------------------------------------

bool finite(double x) { return std::isfinite(x); }
bool finite(const ZyGePoint2d& p) { return finite(p.x) && finite(p.y); }
bool finite(const ZyGeVector2d& p) { return finite(p.x) && finite(p.y); }
bool finite(const ZyGePoint3d& p) { return finite(p.x) && finite(p.y) && finite(p.z); }
bool finite(const ZyGeVector3d& p) { return finite(p.x) && finite(p.y) && finite(p.z); }
template <class T, class... Rest>
bool finite(const T& first, const Rest&... rest) {
  return finite(first) && finite(rest...);
}
template <class E>
bool allFinite(const ZyArray<E>& a) {
  for (int i = 0; i < a.length(); ++i) {
    if (!finite(a[i])) return false;
  }
  return true;
}
bool allFinite(const ZyGeKnotVector& k) {
  for (int i = 0; i < k.length(); ++i) {
    if (!finite(k[i])) return false;
  }
  return true;
}
bool finite(const ZyGeInterval& x) {
  double lower = 0.0;
  double upper = 0.0;
  x.getBounds(lower, upper);
  return finite(x.tolerance(), lower, upper);
}
bool finite(const ZyGeTol& t) { return finite(t.pointTol, t.vectorTol); }

// ---- Primitives by dimension ---------------------------------------------------

int put(ZyGeFiler* f, const ZyGePoint2d& x, const ZyPemvoVersion& v) {
  return IO::writePoint2d(f, x, v);
}
int put(ZyGeFiler* f, const ZyGePoint3d& x, const ZyPemvoVersion& v) {
  return IO::writePoint3d(f, x, v);
}
int put(ZyGeFiler* f, const ZyGeVector2d& x, const ZyPemvoVersion& v) {
  return IO::writeVector2d(f, x, v);
}
int put(ZyGeFiler* f, const ZyGeVector3d& x, const ZyPemvoVersion& v) {
  return IO::writeVector3d(f, x, v);
}
int put(ZyGeFiler* f, double x, const ZyPemvoVersion& v) { return IO::writeDouble(f, x, v); }
int put(ZyGeFiler* f, bool x, const ZyPemvoVersion& v) { return IO::writeBoolean(f, x, v); }
int put(ZyGeFiler* f, int x, const ZyPemvoVersion& v) { return IO::writeLong(f, x, v); }
template <class T>
int put(ZyGeFiler* f, const T& x, const ZyPemvoVersion& v) {
  return IO::outFields(f, x, v);
}

int get(ZyGeFiler* f, ZyGePoint2d& x, const ZyPemvoVersion& v) { return IO::readPoint2d(f, &x, v); }
int get(ZyGeFiler* f, ZyGePoint3d& x, const ZyPemvoVersion& v) { return IO::readPoint3d(f, &x, v); }
int get(ZyGeFiler* f, ZyGeVector2d& x, const ZyPemvoVersion& v) {
  return IO::readVector2d(f, &x, v);
}
int get(ZyGeFiler* f, ZyGeVector3d& x, const ZyPemvoVersion& v) {
  return IO::readVector3d(f, &x, v);
}
int get(ZyGeFiler* f, double& x, const ZyPemvoVersion& v) { return IO::readDouble(f, &x, v); }
int get(ZyGeFiler* f, bool& x, const ZyPemvoVersion& v) { return IO::readBoolean(f, &x, v); }
int get(ZyGeFiler* f, int& x, const ZyPemvoVersion& v) { return IO::readLong(f, &x, v); }
template <class T>
int get(ZyGeFiler* f, T& x, const ZyPemvoVersion& v) {
  return IO::inFields(f, x, v);
}

// The fields in order; the first non-zero status ends the sequence.
inline int putAll(ZyGeFiler*, const ZyPemvoVersion&) { return 0; }
template <class T, class... Rest>
int putAll(ZyGeFiler* f, const ZyPemvoVersion& v, const T& first, const Rest&... rest) {
  if (const int s = put(f, first, v)) return s;
  return putAll(f, v, rest...);
}
inline int getAll(ZyGeFiler*, const ZyPemvoVersion&) { return 0; }
template <class T, class... Rest>
int getAll(ZyGeFiler* f, const ZyPemvoVersion& v, T& first, Rest&... rest) {
  if (const int s = get(f, first, v)) return s;
  return getAll(f, v, rest...);
}

// ---- Nested entities -------------------------------------------------------------

enum class Family { kCurve, kSurface };

// The kinds that exist as enumerators; any other id is a kind of the host's
// own, which only its service can judge.
bool isKnownKind(int id) {
  switch (id) {
    case ZyGe::kEntity2d:
    case ZyGe::kEntity3d:
    case ZyGe::kPointEnt2d:
    case ZyGe::kPointEnt3d:
    case ZyGe::kPosition2d:
    case ZyGe::kPosition3d:
    case ZyGe::kPointOnCurve2d:
    case ZyGe::kPointOnCurve3d:
    case ZyGe::kPointOnSurface:
    case ZyGe::kBoundedPlane:
    case ZyGe::kCircArc2d:
    case ZyGe::kCircArc3d:
    case ZyGe::kCurve2d:
    case ZyGe::kCurve3d:
    case ZyGe::kEllipArc2d:
    case ZyGe::kEllipArc3d:
    case ZyGe::kLine2d:
    case ZyGe::kLine3d:
    case ZyGe::kLinearEnt2d:
    case ZyGe::kLinearEnt3d:
    case ZyGe::kLineSeg2d:
    case ZyGe::kLineSeg3d:
    case ZyGe::kPlanarEnt:
    case ZyGe::kPlane:
    case ZyGe::kRay2d:
    case ZyGe::kRay3d:
    case ZyGe::kSurface:
    case ZyGe::kSplineEnt2d:
    case ZyGe::kPolyline2d:
    case ZyGe::kAugPolyline2d:
    case ZyGe::kNurbCurve2d:
    case ZyGe::kCubicSplineCurve2d:
    case ZyGe::kSplineEnt3d:
    case ZyGe::kPolyline3d:
    case ZyGe::kAugPolyline3d:
    case ZyGe::kNurbCurve3d:
    case ZyGe::kDiscreteSpline3d:
    case ZyGe::kCubicSplineCurve3d:
    case ZyGe::kCompositeCurve2d:
    case ZyGe::kCompositeCurve3d:
    case ZyGe::kCurveCurveInt2d:
    case ZyGe::kCurveCurveInt3d:
    case ZyGe::kBoundBlock2d:
    case ZyGe::kBoundBlock3d:
    case ZyGe::kOffsetCurve2d:
    case ZyGe::kOffsetCurve3d:
    case ZyGe::kImpObject:
    case ZyGe::kHatch:
    case ZyGe::kCurveSampleData:
    case ZyGe::kIntervalBoundBlock:
    case ZyGe::kClipBoundary2d:
    case ZyGe::kHelix:
      return true;
    default:
      return false;
  }
}

// Concrete kinds that may stand where a curve or surface of the dimension
// goes: the library's own and the host-filed 3D curves (discrete spline,
// helix).
bool fitsSlot(int id, Family family, bool is2d) {
  if (family == Family::kSurface) return id == ZyGe::kPlane || id == ZyGe::kBoundedPlane;
  if (is2d) {
    switch (id) {
      case ZyGe::kCircArc2d:
      case ZyGe::kEllipArc2d:
      case ZyGe::kLine2d:
      case ZyGe::kLineSeg2d:
      case ZyGe::kRay2d:
      case ZyGe::kPolyline2d:
      case ZyGe::kNurbCurve2d:
      case ZyGe::kCubicSplineCurve2d:
      case ZyGe::kCompositeCurve2d:
      case ZyGe::kOffsetCurve2d:
        return true;
      default:
        return false;
    }
  }
  switch (id) {
    case ZyGe::kCircArc3d:
    case ZyGe::kEllipArc3d:
    case ZyGe::kLine3d:
    case ZyGe::kLineSeg3d:
    case ZyGe::kRay3d:
    case ZyGe::kPolyline3d:
    case ZyGe::kAugPolyline3d:
    case ZyGe::kNurbCurve3d:
    case ZyGe::kCubicSplineCurve3d:
    case ZyGe::kCompositeCurve3d:
    case ZyGe::kOffsetCurve3d:
    case ZyGe::kDiscreteSpline3d:
    case ZyGe::kHelix:
      return true;
    default:
      return false;
  }
}

int readEntity(ZyGeFiler* f, ZyGeEntity2d*& out, int id, const ZyPemvoVersion& v) {
  return IO::readZyGeEntity2d(f, out, static_cast<ZyGe::EntityId>(id), v);
}
int readEntity(ZyGeFiler* f, ZyGeEntity3d*& out, int id, const ZyPemvoVersion& v) {
  return IO::readZyGeEntity3d(f, out, static_cast<ZyGe::EntityId>(id), v);
}
int writeEntity(ZyGeFiler* f, const ZyGeEntity2d& e, const ZyPemvoVersion& v) {
  return IO::writeZyGeEntity2d(f, e, v);
}
int writeEntity(ZyGeFiler* f, const ZyGeEntity3d& e, const ZyPemvoVersion& v) {
  return IO::writeZyGeEntity3d(f, e, v);
}

// L id, E entity. A gone entity (null) files nothing.
template <class E>
int writeNested(ZyGeFiler* f, const E* e, const ZyPemvoVersion& v) {
  if (e == nullptr) return kNotFiled;
  if (const int s = IO::writeLong(f, static_cast<int>(e->type()), v)) return s;
  return writeEntity(f, *e, v);
}

// The handles a handle just read refers to that its read made for it: a
// cursor's curve or surface, an offset's base, an intersector's curves, and
// those of a composite's pieces (the composite deletes the pieces, not what
// their reads nested). Read from the handle itself, never from the table of
// earlier reads below, whose addresses may be stale.
void nestedOfRead(ZyGeEntity2d* h, std::vector<ZyGeEntity2d*>& out) {
  switch (h->type()) {
    case ZyGe::kPointOnCurve2d:
      out.push_back(const_cast<ZyGeCurve2d*>(static_cast<ZyGePointOnCurve2d*>(h)->curve()));
      return;
    case ZyGe::kOffsetCurve2d:
      out.push_back(const_cast<ZyGeCurve2d*>(static_cast<ZyGeOffsetCurve2d*>(h)->curve()));
      return;
    case ZyGe::kCurveCurveInt2d: {
      auto* x = static_cast<ZyGeCurveCurveInt2d*>(h);
      out.push_back(const_cast<ZyGeCurve2d*>(x->curve1()));
      out.push_back(const_cast<ZyGeCurve2d*>(x->curve2()));
      return;
    }
    case ZyGe::kCompositeCurve2d: {
      ZyArray<void*> pieces;
      static_cast<ZyGeCompositeCurve2d*>(h)->getCurveList(pieces);
      for (int i = 0; i < pieces.length(); ++i) {
        if (pieces[i] != nullptr) nestedOfRead(static_cast<ZyGeCurve2d*>(pieces[i]), out);
      }
      return;
    }
    default:
      return;
  }
}

void nestedOfRead(ZyGeEntity3d* h, std::vector<ZyGeEntity3d*>& out) {
  switch (h->type()) {
    case ZyGe::kPointOnCurve3d:
      out.push_back(const_cast<ZyGeCurve3d*>(static_cast<ZyGePointOnCurve3d*>(h)->curve()));
      return;
    case ZyGe::kPointOnSurface:
      out.push_back(const_cast<ZyGeSurface*>(static_cast<ZyGePointOnSurface*>(h)->surface()));
      return;
    case ZyGe::kOffsetCurve3d:
      out.push_back(const_cast<ZyGeCurve3d*>(static_cast<ZyGeOffsetCurve3d*>(h)->curve()));
      return;
    case ZyGe::kCurveCurveInt3d: {
      auto* x = static_cast<ZyGeCurveCurveInt3d*>(h);
      out.push_back(const_cast<ZyGeCurve3d*>(x->curve1()));
      out.push_back(const_cast<ZyGeCurve3d*>(x->curve2()));
      return;
    }
    case ZyGe::kCompositeCurve3d: {
      ZyArray<void*> pieces;
      static_cast<ZyGeCompositeCurve3d*>(h)->getCurveList(pieces);
      for (int i = 0; i < pieces.length(); ++i) {
        if (pieces[i] != nullptr) nestedOfRead(static_cast<ZyGeCurve3d*>(pieces[i]), out);
      }
      return;
    }
    default:
      return;
  }
}

// Deletes a handle that a read made and that was never handed on (the
// read failed), with every handle its own read nested in it, at any depth
// (a base read as an offset has a base of its own): the handle first, as
// its caller would delete it, then those. Without memory for the list, the
// handle alone.
template <class E>
void destroyRead(E* h) noexcept {
  if (h == nullptr) return;
  try {
    std::vector<E*> todo{h}, all;
    while (!todo.empty()) {
      E* x = todo.back();
      todo.pop_back();
      if (x == nullptr || std::find(all.begin(), all.end(), x) != all.end()) continue;
      all.push_back(x);
      nestedOfRead(x, todo);
    }
    for (E* x : all) zyge_filing::destroyHandle(x);
  } catch (...) {
    zyge_filing::destroyHandle(h);
  }
}

// Owns the handles a record reads until it hands them on; a read that fails
// later deletes them, a whole one with what its own read nested in it. A
// handle whose own read failed holds only what it was made with (its
// readers delete what they nested when they fail) and goes alone.
template <class E>
class Made {
 public:
  Made() = default;
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  ~Made() {
    if (m_whole)
      destroyRead(m_p);
    else
      zyge_filing::destroyHandle(m_p);
  }
  E* get() const { return m_p; }
  E* release() {
    E* p = m_p;
    m_p = nullptr;
    return p;
  }
  E*& slot() { return m_p; }
  // The handle's own read succeeded.
  void setWhole() { m_whole = true; }

 private:
  E* m_p = nullptr;
  bool m_whole = false;
};

// L id, then the entity as a new handle. The id must name a kind of the
// family and the dimension (or a kind of the host's own); what the reader
// makes must be of the family, else it is deleted and the record refused.
template <class E>
int readNested(ZyGeFiler* f, Made<E>& made, Family family, const ZyPemvoVersion& v) {
  constexpr bool is2d = std::is_same<E, ZyGeEntity2d>::value;
  int id = 0;
  if (const int s = IO::readLong(f, &id, v)) return s;
  if (isKnownKind(id) && !fitsSlot(id, family, is2d)) return kBad;
  if (const int s = readEntity(f, made.slot(), id, v)) return s;
  if (made.get() != nullptr) made.setWhole();
  const ZyGe::EntityId base = family == Family::kSurface ? ZyGe::kSurface
                              : is2d                     ? ZyGe::kCurve2d
                                                         : ZyGe::kCurve3d;
  if (made.get() == nullptr || !made.get()->isKindOf(base)) return kBad;
  return 0;
}

// ---- Nested handles of an earlier read -------------------------------------------

// What identifies a nested handle a read made: its address, its object, its
// kind and where its curve (surface) lies at three parameters. Addresses
// alone are no proof: once the caller has deleted an entity and its nested
// handles, the allocator may hand the same addresses to a new entity and to
// a curve of the caller's, which must never be deleted here. Ownership tag,
// recorded handle, kind and geometry must all still match as well.
struct Stamp {
  const void* handle = nullptr;
  const ZyGeImpEntity3d* imp = nullptr;
  int type = 0;
  double where[9] = {};
};

void fingerprint(const ZyGeEntity3d& e, double (&where)[9]) {
  if (e.isKindOf(ZyGe::kSurface)) {
    const auto& s = static_cast<const ZyGeSurface&>(e);
    const ZyGePoint2d uv[3] = {{0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
      const ZyGePoint3d p = s.evalPoint(uv[i]);
      where[3 * i] = p.x;
      where[3 * i + 1] = p.y;
      where[3 * i + 2] = p.z;
    }
    return;
  }
  if (!e.isKindOf(ZyGe::kCurve3d)) return;
  const auto& c = static_cast<const ZyGeCurve3d&>(e);
  ZyGeInterval range;
  c.getInterval(range);
  const double lo = range.isBoundedBelow() ? range.lowerBound() : -1.0;
  const double hi = range.isBoundedAbove() ? range.upperBound() : 1.0;
  const double t[3] = {lo, 0.5 * (lo + hi), hi};
  for (int i = 0; i < 3; ++i) {
    const ZyGePoint3d p = c.evalPoint(t[i]);
    where[3 * i] = p.x;
    where[3 * i + 1] = p.y;
    where[3 * i + 2] = p.z;
  }
}

void fingerprint(const ZyGeEntity2d& e, double (&where)[9]) {
  if (!e.isKindOf(ZyGe::kCurve2d)) return;
  const auto& c = static_cast<const ZyGeCurve2d&>(e);
  ZyGeInterval range;
  c.getInterval(range);
  const double lo = range.isBoundedBelow() ? range.lowerBound() : -1.0;
  const double hi = range.isBoundedAbove() ? range.upperBound() : 1.0;
  const double t[3] = {lo, 0.5 * (lo + hi), hi};
  for (int i = 0; i < 3; ++i) {
    const ZyGePoint2d p = c.evalPoint(t[i]);
    where[3 * i] = p.x;
    where[3 * i + 1] = p.y;
  }
}

template <class E>
Stamp stampOf(const E* h) {
  Stamp st;
  if (h == nullptr) return st;
  st.handle = h;
  st.imp = h->imp;
  st.type = static_cast<int>(h->type());
  fingerprint(*h, st.where);
  return st;
}

// Whether `st` still describes the handle the read made: the same owning
// handle on the same object, recorded by it, of the same kind and place.
template <class E>
bool stillOurs(const Stamp& st) {
  if (st.handle == nullptr) return true;
  const E* h = static_cast<const E*>(st.handle);
  if (h->ownershipTag != 37 || h->imp != st.imp || st.imp->recordedHandle() != h) return false;
  if (static_cast<int>(h->type()) != st.type) return false;
  double where[9] = {};
  fingerprint(*h, where);
  return std::memcmp(where, st.where, sizeof where) == 0;
}

// The handles a successful read left with an entity, so that the next read
// into the same entity can delete them. An entry is trusted only while the
// entity still carries the implementation object it was read into, still
// refers to exactly those handles and each still matches its stamp;
// anything else (the caller changed, moved or deleted them, or the address
// is another entity's now) drops it unused. Entries of entities deleted
// since stay behind until their address is read into again or the table is
// trimmed; trimming only forgets (a later read then leaves the old handles
// to the caller, as the record's contract says).
class NestedRegistry {
 public:
  struct Entry {
    const ZyGeImpEntity3d* imp = nullptr;
    Stamp handles[2];
    bool is2d = false;
  };

  static NestedRegistry& instance() {
    static NestedRegistry r;
    return r;
  }

  // Removes and returns the entry of `target` when it holds `imp`.
  bool take(const void* target, const ZyGeImpEntity3d* imp, Entry& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(target);
    if (it == m_entries.end()) return false;
    const bool same = it->second.imp == imp;
    if (same) out = it->second;
    m_entries.erase(it);
    return same;
  }

  void put(const void* target, const Entry& e) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_entries.size() >= kMaxEntries) m_entries.clear();
    m_entries[target] = e;
  }

 private:
  // A few MiB of bookkeeping at most.
  static constexpr std::size_t kMaxEntries = std::size_t(1) << 15;
  std::mutex m_mutex;
  std::unordered_map<const void*, Entry> m_entries;
};

// Before a successful read hands its new handles to `target`: the handles
// of the earlier read that `target` still refers to (`current`), to delete
// once the new ones are in place; none when anything has changed.
template <class Target>
NestedRegistry::Entry earlierHandles(const Target& target, const void* current0,
                                     const void* current1) {
  NestedRegistry::Entry e;
  if (!NestedRegistry::instance().take(&target, target.imp, e)) return {};
  if (e.handles[0].handle != current0 || e.handles[1].handle != current1) return {};
  for (const Stamp& st : e.handles) {
    const bool ours = e.is2d ? stillOurs<ZyGeEntity2d>(st) : stillOurs<ZyGeEntity3d>(st);
    if (!ours) return {};
  }
  return e;
}

void releaseEarlier(const NestedRegistry::Entry& e) {
  for (const Stamp& st : e.handles) {
    if (st.handle == nullptr) continue;
    if (e.is2d) {
      zyge_filing::destroyHandle(static_cast<ZyGeEntity2d*>(const_cast<void*>(st.handle)));
    } else {
      zyge_filing::destroyHandle(static_cast<ZyGeEntity3d*>(const_cast<void*>(st.handle)));
    }
  }
}

template <class Target, class E>
void remember(const Target& target, const E* h0, const E* h1) {
  NestedRegistry::Entry e;
  e.imp = target.imp;
  e.handles[0] = stampOf(h0);
  e.handles[1] = stampOf(h1);
  e.is2d = std::is_same<E, ZyGeEntity2d>::value;
  NestedRegistry::instance().put(&target, e);
}

// ---- Lines, rays and segments ------------------------------------------------------

// P point on the line, V the step to parameter 1 (it carries the line's
// parameter scale).
template <class L, class P, class V>
int writeLinear(ZyGeFiler* f, const L& x, const ZyPemvoVersion& v) {
  const P p = x.pointOnLine();
  const V d = x.evalPoint(1.0) - p;
  return putAll(f, v, p, d);
}

template <class L, class P, class V>
int readLinear(ZyGeFiler* f, L& x, const ZyPemvoVersion& v) {
  P p;
  V d;
  if (const int s = getAll(f, v, p, d)) return s;
  if (!finite(p, d)) return kBad;
  x.set(p, d);
  return 0;
}

}  // namespace

// ---- Positions ----------------------------------------------------------------------

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGePosition2d& x, const ZyPemvoVersion& v) {
  return writePoint2d(f, x.point2d(), v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGePosition2d& x, const ZyPemvoVersion& v) {
  ZyGePoint2d p;
  if (const int s = readPoint2d(f, &p, v)) return s;
  if (!finite(p)) return kBad;
  x.set(p);
  return 0;
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGePosition3d& x, const ZyPemvoVersion& v) {
  return writePoint3d(f, x.point3d(), v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGePosition3d& x, const ZyPemvoVersion& v) {
  ZyGePoint3d p;
  if (const int s = readPoint3d(f, &p, v)) return s;
  if (!finite(p)) return kBad;
  x.set(p);
  return 0;
}

// ---- Linear entities ------------------------------------------------------------------

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeLine2d& x, const ZyPemvoVersion& v) {
  return writeLinear<ZyGeLine2d, ZyGePoint2d, ZyGeVector2d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeLine2d& x, const ZyPemvoVersion& v) {
  return readLinear<ZyGeLine2d, ZyGePoint2d, ZyGeVector2d>(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeLine3d& x, const ZyPemvoVersion& v) {
  return writeLinear<ZyGeLine3d, ZyGePoint3d, ZyGeVector3d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeLine3d& x, const ZyPemvoVersion& v) {
  return readLinear<ZyGeLine3d, ZyGePoint3d, ZyGeVector3d>(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeRay2d& x, const ZyPemvoVersion& v) {
  return writeLinear<ZyGeRay2d, ZyGePoint2d, ZyGeVector2d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeRay2d& x, const ZyPemvoVersion& v) {
  return readLinear<ZyGeRay2d, ZyGePoint2d, ZyGeVector2d>(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeRay3d& x, const ZyPemvoVersion& v) {
  return writeLinear<ZyGeRay3d, ZyGePoint3d, ZyGeVector3d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeRay3d& x, const ZyPemvoVersion& v) {
  return readLinear<ZyGeRay3d, ZyGePoint3d, ZyGeVector3d>(f, x, v);
}

// A segment is its start and the step to its end.
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeLineSeg2d& x, const ZyPemvoVersion& v) {
  const ZyGePoint2d p = x.startPoint();
  return putAll(f, v, p, x.endPoint() - p);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeLineSeg2d& x, const ZyPemvoVersion& v) {
  return readLinear<ZyGeLineSeg2d, ZyGePoint2d, ZyGeVector2d>(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeLineSeg3d& x, const ZyPemvoVersion& v) {
  const ZyGePoint3d p = x.startPoint();
  return putAll(f, v, p, x.endPoint() - p);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeLineSeg3d& x, const ZyPemvoVersion& v) {
  return readLinear<ZyGeLineSeg3d, ZyGePoint3d, ZyGeVector3d>(f, x, v);
}

// ---- Arcs -------------------------------------------------------------------------------

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeCircArc2d& x, const ZyPemvoVersion& v) {
  if (const int s = putAll(f, v, x.center(), x.refVec(), x.radius(), x.startAng(), x.endAng(),
                           x.isClockWise())) {
    return s;
  }
  return ZyGeEllipArcParamOffset::writeParamOffset(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeCircArc2d& x, const ZyPemvoVersion& v) {
  ZyGePoint2d c;
  ZyGeVector2d ref;
  double r = 0.0, a0 = 0.0, a1 = 0.0;
  bool cw = false;
  if (const int s = getAll(f, v, c, ref, r, a0, a1, cw)) return s;
  if (!finite(c, ref, r, a0, a1)) return kBad;
  x.set(c, r, a0, a1, ref, cw);
  return ZyGeEllipArcParamOffset::readParamOffset(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeCircArc3d& x, const ZyPemvoVersion& v) {
  if (const int s =
          putAll(f, v, x.center(), x.normal(), x.refVec(), x.radius(), x.startAng(), x.endAng())) {
    return s;
  }
  return ZyGeEllipArcParamOffset::writeParamOffset(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeCircArc3d& x, const ZyPemvoVersion& v) {
  ZyGePoint3d c;
  ZyGeVector3d n, ref;
  double r = 0.0, a0 = 0.0, a1 = 0.0;
  if (const int s = getAll(f, v, c, n, ref, r, a0, a1)) return s;
  if (!finite(c, n, ref, r, a0, a1)) return kBad;
  x.set(c, n, ref, r, a0, a1);
  return ZyGeEllipArcParamOffset::readParamOffset(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeEllipArc2d& x, const ZyPemvoVersion& v) {
  if (const int s = putAll(f, v, x.center(), x.majorAxis(), x.minorAxis(), x.majorRadius(),
                           x.minorRadius(), x.startAng(), x.endAng())) {
    return s;
  }
  return ZyGeEllipArcParamOffset::writeParamOffset(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeEllipArc2d& x, const ZyPemvoVersion& v) {
  ZyGePoint2d c;
  ZyGeVector2d ma, mi;
  double rMa = 0.0, rMi = 0.0, a0 = 0.0, a1 = 0.0;
  if (const int s = getAll(f, v, c, ma, mi, rMa, rMi, a0, a1)) return s;
  if (!finite(c, ma, mi, rMa, rMi, a0, a1)) return kBad;
  x.set(c, ma, mi, rMa, rMi, a0, a1);
  return ZyGeEllipArcParamOffset::readParamOffset(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeEllipArc3d& x, const ZyPemvoVersion& v) {
  if (const int s = putAll(f, v, x.center(), x.majorAxis(), x.minorAxis(), x.majorRadius(),
                           x.minorRadius(), x.startAng(), x.endAng())) {
    return s;
  }
  return ZyGeEllipArcParamOffset::writeParamOffset(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeEllipArc3d& x, const ZyPemvoVersion& v) {
  ZyGePoint3d c;
  ZyGeVector3d ma, mi;
  double rMa = 0.0, rMi = 0.0, a0 = 0.0, a1 = 0.0;
  if (const int s = getAll(f, v, c, ma, mi, rMa, rMi, a0, a1)) return s;
  if (!finite(c, ma, mi, rMa, rMi, a0, a1)) return kBad;
  x.set(c, ma, mi, rMa, rMi, a0, a1);
  return ZyGeEllipArcParamOffset::readParamOffset(f, x, v);
}

// ---- Surfaces and planes -------------------------------------------------------------

int ZyGeFileIO::writeZyGeSurface(ZyGeFiler* f, const ZyGeSurface& x, const ZyPemvoVersion& v) {
  return writeBoolean(f, x.isNormalReversed(), v);
}
int ZyGeFileIO::readZyGeSurface(ZyGeFiler* f, ZyGeSurface& x, const ZyPemvoVersion& v) {
  bool reversed = false;
  if (const int s = readBoolean(f, &reversed, v)) return s;
  if (reversed) x.reverseNormal();
  return 0;
}

namespace {

template <class P>
int writePlanar(ZyGeFiler* f, const P& x, const ZyPemvoVersion& v) {
  ZyGePoint3d origin;
  ZyGeVector3d u, w;
  x.get(origin, u, w);
  return putAll(f, v, x.isNormalReversed(), origin, u, w);
}

// The plane starts again from the default one, whose normal the flag may
// reverse; the frame follows.
template <class P>
int readPlanar(ZyGeFiler* f, P& x, const ZyPemvoVersion& v) {
  // Built aside and handed over whole: a failed read leaves the plane as it
  // was rather than reset.
  P fresh;
  if (const int s = IO::readZyGeSurface(f, fresh, v)) return s;
  ZyGePoint3d origin;
  ZyGeVector3d u, w;
  if (const int s = getAll(f, v, origin, u, w)) return s;
  if (!finite(origin, u, w)) return kBad;
  fresh.set(origin, u, w);
  x = fresh;
  return 0;
}

}  // namespace

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGePlane& x, const ZyPemvoVersion& v) {
  return writePlanar(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGePlane& x, const ZyPemvoVersion& v) {
  return readPlanar(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeBoundedPlane& x, const ZyPemvoVersion& v) {
  return writePlanar(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeBoundedPlane& x, const ZyPemvoVersion& v) {
  return readPlanar(f, x, v);
}

// ---- Bound blocks --------------------------------------------------------------------------

// The block is set from its base and directions first and then marked a box
// or not: set() clears the box flag, so marking first would read every box
// back as a parallelepiped.
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeBoundBlock2d& x, const ZyPemvoVersion& v) {
  ZyGePoint2d base;
  ZyGeVector2d d1, d2;
  x.get(base, d1, d2);
  return putAll(f, v, x.isBox(), base, d1, d2);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeBoundBlock2d& x, const ZyPemvoVersion& v) {
  bool box = false;
  ZyGePoint2d base;
  ZyGeVector2d d1, d2;
  if (const int s = getAll(f, v, box, base, d1, d2)) return s;
  if (!finite(base, d1, d2)) return kBad;
  x.set(base, d1, d2);
  x.setToBox(box);
  return 0;
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeBoundBlock3d& x, const ZyPemvoVersion& v) {
  ZyGePoint3d base;
  ZyGeVector3d d1, d2, d3;
  x.get(base, d1, d2, d3);
  return putAll(f, v, x.isBox(), base, d1, d2, d3);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeBoundBlock3d& x, const ZyPemvoVersion& v) {
  bool box = false;
  ZyGePoint3d base;
  ZyGeVector3d d1, d2, d3;
  if (const int s = getAll(f, v, box, base, d1, d2, d3)) return s;
  if (!finite(base, d1, d2, d3)) return kBad;
  x.set(base, d1, d2, d3);
  x.setToBox(box);
  return 0;
}

// ---- NURBS curves ---------------------------------------------------------------------------

namespace {

// An array built fresh for the write: grow length 8, logical length n.
template <class E, class Get>
ZyArray<E> freshArray(int n, Get get) {
  ZyArray<E> a;
  a.setLogicalLength(n);
  for (int i = 0; i < n; ++i) a[i] = get(i);
  return a;
}

// The periodic flag goes out false: a periodic curve is filed as its
// clamped equivalent, which the reader rebuilds exactly.
template <class N, class P>
int writeNurb(ZyGeFiler* f, const N& curve, const ZyPemvoVersion& v) {
  if (const int s = putAll(f, v, curve.evalMode(), false, curve.degree())) return s;
  double period = 0.0;
  N open(curve);
  const bool periodic = curve.isPeriodic(period);
  if (periodic) open.makeNonPeriodic();
  const N& c = periodic ? open : curve;
  const ZyArray<double> weights =
      freshArray<double>(c.numWeights(), [&](int i) { return c.weightAt(i); });
  const ZyArray<P> points =
      freshArray<P>(c.numControlPoints(), [&](int i) { return c.controlPointAt(i); });
  return putAll(f, v, c.knots(), weights, points);
}

// Degree, knots, weights and control points are checked as a whole before
// any curve is built: a degree outside what the evaluator serves, counts
// that fit neither the clamped (knots = points + degree + 1) nor the
// periodic (knots = points + 1) form, weights that are not one per point,
// finite and positive, knots out of order or an empty domain, non-finite
// points. The empty curve (no knots, no points) is a curve a writer files.
template <class P>
bool fitsNurb(int degree, const ZyGeKnotVector& knots, const ZyArray<P>& points,
              const ZyArray<double>& weights) {
  const int m = knots.length();
  const int n = points.length();
  if (m == 0 && n == 0) return weights.length() == 0;
  const bool clamped = m == n + degree + 1 && n >= degree + 1;
  const bool periodic = m == n + 1 && n >= degree && n >= 2;
  if (!clamped && !periodic) return false;
  if (weights.length() != 0 && weights.length() != n) return false;
  for (int i = 0; i < weights.length(); ++i) {
    if (!(finite(weights[i]) && weights[i] > 0.0)) return false;
  }
  if (!allFinite(knots) || !allFinite(points)) return false;
  for (int i = 1; i < m; ++i) {
    if (knots[i] < knots[i - 1]) return false;
  }
  return knots[m - 1] > knots[0];
}

template <class N, class P>
int readNurb(ZyGeFiler* f, N& x, const ZyPemvoVersion& v) {
  bool evalMode = false;
  bool periodic = false;
  int degree = 0;
  if (const int s = getAll(f, v, evalMode, periodic, degree)) return s;
  // The degree drives the knot completion below and the evaluator's
  // storage: refused before anything else is read.
  if (degree < 1 || degree > ZyGeImpNurbCurve3d::kMaxDegree) return kBad;
  ZyGeKnotVector knots(ZyGeKnotVector::globalKnotTolerance);
  ZyArray<double> weights;
  ZyArray<P> points;
  if (const int s = getAll(f, v, knots, weights, points)) return s;
  // One knot per control point: the first knot is doubled and the last
  // repeated degree more times, giving points + degree + 1 knots.
  if (knots.length() == points.length() && knots.length() != 0) {
    const double first = knots[0];
    knots.insertAt(0, first, 1);
    const double last = knots.endParam();
    for (int i = 0; i < degree; ++i) knots.append(last);
  }
  if (!fitsNurb(degree, knots, points, weights)) return kBad;
  x = weights.length() != 0 ? N(degree, knots, points, weights, periodic)
                            : N(degree, knots, points, periodic);
  x.setEvalMode(evalMode);
  return 0;
}

}  // namespace

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeNurbCurve2d& x, const ZyPemvoVersion& v) {
  return writeNurb<ZyGeNurbCurve2d, ZyGePoint2d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeNurbCurve2d& x, const ZyPemvoVersion& v) {
  return readNurb<ZyGeNurbCurve2d, ZyGePoint2d>(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeNurbCurve3d& x, const ZyPemvoVersion& v) {
  return writeNurb<ZyGeNurbCurve3d, ZyGePoint3d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeNurbCurve3d& x, const ZyPemvoVersion& v) {
  return readNurb<ZyGeNurbCurve3d, ZyGePoint3d>(f, x, v);
}

// ---- Cubic splines --------------------------------------------------------------------------

namespace {

// The fit data behind a cubic spline handle; null without.
const ZyGeImpFitData3d* fitDataOf(const ZyGeImpEntity3d* imp) {
  if (imp == nullptr || isInPreInitState(const_cast<ZyGeImpEntity3d*>(imp)) ||
      !imp->isKindOf(ZyGe::kNurbCurve3d, false)) {
    return nullptr;
  }
  return static_cast<const ZyGeImpNurbCurve3d*>(imp)->fitData();
}

template <class V, class C>
V firstDerivOf(const C& curve, double t) {
  ZyArray<V> d;
  static_cast<void>(curve.evalPoint(t, 1, d));
  return d.length() > 0 ? d[0] : V();
}

// Knots, then one fit point and one first derivative per fit knot. The
// derivative is the fit tangent where the curve has one per point; without
// (a C2 fit, or end tangents only) it is the curve's own derivative at the
// fit knot, so that the reader's C1 Hermite cubic through the same points
// with the same derivatives is the curve again. A cubic without fit data is
// filed the same way at its distinct knots (exact for a non-rational cubic
// that is C1 at its knots); one with no domain files no points.
template <class C, class P, class V>
int writeCubic(ZyGeFiler* f, const C& x, const ZyPemvoVersion& v) {
  double period = 0.0;
  const bool periodic = x.isPeriodic(period);
  const ZyGeKnotVector& knots = x.knots();
  const ZyGeImpFitData3d* fit = fitDataOf(x.imp);
  const int n = fit != nullptr ? x.numFitPoints() : 0;
  ZyArray<P> points;
  ZyArray<V> derivs;
  if (n > 0) {
    const bool perPoint = fit->hasFitTangents() && fit->numFitTangents() == n;
    const bool knotPerPoint = fit->knots().length() == n;
    points = freshArray<P>(n, [&](int i) { return x.fitPointAt(i); });
    derivs = freshArray<V>(n, [&](int i) {
      if (perPoint) return x.firstDerivAt(i);
      return knotPerPoint ? firstDerivOf<V>(x, fit->knotAt(i)) : V();
    });
  } else {
    ZyArray<double> at;
    knots.getDistinctKnots(at);
    const int m = at.length() >= 2 ? at.length() : 0;
    points = freshArray<P>(m, [&](int i) { return x.evalPoint(at[i]); });
    derivs = freshArray<V>(m, [&](int i) { return firstDerivOf<V>(x, at[i]); });
  }
  return putAll(f, v, periodic, knots, points, derivs);
}

// The fit knots of a record: the knots themselves when there is one per fit
// point, else the distinct knots of the spline's knot vector (each fit knot
// appears there once with its multiplicity), which must then be one per fit
// point. Reading the spline's knots as fit knots directly would give
// coincident fit knots and non-finite control points.
bool fitKnotsOf(const ZyGeKnotVector& knots, int n, ZyGeKnotVector& fitKnots) {
  if (knots.length() == n) {
    fitKnots = knots;
  } else {
    ZyArray<double> distinct;
    knots.getDistinctKnots(distinct);
    if (distinct.length() != n) return false;
    fitKnots = ZyGeKnotVector(distinct, knots.tolerance());
  }
  for (int i = 1; i < n; ++i) {
    if (!(fitKnots[i] > fitKnots[i - 1])) return false;
  }
  return true;
}

// Fit points, derivatives and knots are checked before any curve is built:
// one derivative per point, all finite, fit knots strictly increasing. A
// record without fit points reads as the cubic without fit data. Finite
// data far out can still overflow the control points (a point plus a third
// of the knot step times the derivative): a curve the interpolation refuses
// or whose control points are not finite is refused too.
template <class C, class P, class V>
int readCubic(ZyGeFiler* f, C& x, const ZyPemvoVersion& v) {
  bool periodic = false;
  ZyGeKnotVector knots(ZyGeKnotVector::globalKnotTolerance);
  ZyArray<P> points;
  ZyArray<V> derivs;
  if (const int s = getAll(f, v, periodic, knots, points, derivs)) return s;
  const int n = points.length();
  if (derivs.length() != n || n == 1) return kBad;
  if (!allFinite(knots) || !allFinite(points) || !allFinite(derivs)) return kBad;
  ZyGeKnotVector fitKnots(knots.tolerance());
  if (n > 0 && !fitKnotsOf(knots, n, fitKnots)) return kBad;
  C read(fitKnots, points, derivs, periodic);
  // Data the interpolation refuses leaves it without control points.
  if (n > 0 && read.numControlPoints() == 0) return kBad;
  for (int i = 0; i < read.numControlPoints(); ++i) {
    if (!finite(read.controlPointAt(i))) return kBad;
  }
  x = read;
  return 0;
}

}  // namespace

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeCubicSplineCurve2d& x, const ZyPemvoVersion& v) {
  return writeCubic<ZyGeCubicSplineCurve2d, ZyGePoint2d, ZyGeVector2d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeCubicSplineCurve2d& x, const ZyPemvoVersion& v) {
  return readCubic<ZyGeCubicSplineCurve2d, ZyGePoint2d, ZyGeVector2d>(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeCubicSplineCurve3d& x, const ZyPemvoVersion& v) {
  return writeCubic<ZyGeCubicSplineCurve3d, ZyGePoint3d, ZyGeVector3d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeCubicSplineCurve3d& x, const ZyPemvoVersion& v) {
  return readCubic<ZyGeCubicSplineCurve3d, ZyGePoint3d, ZyGeVector3d>(f, x, v);
}

// ---- Polylines ------------------------------------------------------------------------------

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGePolyline2d& x, const ZyPemvoVersion& v) {
  return outFields(
      f, freshArray<ZyGePoint2d>(x.numFitPoints(), [&](int i) { return x.fitPointAt(i); }), v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGePolyline2d& x, const ZyPemvoVersion& v) {
  ZyArray<ZyGePoint2d> points;
  if (const int s = inFields(f, points, v)) return s;
  if (!allFinite(points)) return kBad;
  x = ZyGePolyline2d(points);
  return 0;
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGePolyline3d& x, const ZyPemvoVersion& v) {
  return outFields(
      f, freshArray<ZyGePoint3d>(x.numFitPoints(), [&](int i) { return x.fitPointAt(i); }), v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGePolyline3d& x, const ZyPemvoVersion& v) {
  ZyArray<ZyGePoint3d> points;
  if (const int s = inFields(f, points, v)) return s;
  if (!allFinite(points)) return kBad;
  x = ZyGePolyline3d(points);
  return 0;
}

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeAugPolyline3d& x, const ZyPemvoVersion& v) {
  const int n = x.numFitPoints();
  return putAll(f, v, x.knots(), freshArray<ZyGePoint3d>(n, [&](int i) { return x.fitPointAt(i); }),
                freshArray<ZyGeVector3d>(n, [&](int i) { return x.getVector(i); }));
}
// One knot and one vector per point, the knots finite and in order.
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeAugPolyline3d& x, const ZyPemvoVersion& v) {
  ZyGeKnotVector knots(ZyGeKnotVector::globalKnotTolerance);
  ZyArray<ZyGePoint3d> points;
  ZyArray<ZyGeVector3d> vectors;
  if (const int s = getAll(f, v, knots, points, vectors)) return s;
  const int n = points.length();
  if (knots.length() != n || vectors.length() != n) return kBad;
  if (!allFinite(knots) || !allFinite(points) || !allFinite(vectors)) return kBad;
  for (int i = 1; i < n; ++i) {
    if (knots[i] < knots[i - 1]) return kBad;
  }
  x = ZyGeAugPolyline3d(knots, points, vectors);
  return 0;
}

// ---- Points on curves and surfaces -----------------------------------------------------------

namespace {

template <class E, class Param>
int writeCursor(ZyGeFiler* f, const E* target, const Param& param, const ZyPemvoVersion& v) {
  if (target == nullptr) return kNotFiled;
  if (const int s = put(f, param, v)) return s;
  return writeNested(f, target, v);
}

// The parameter applies at once; the curve (surface) read is linked only
// when it is whole, and the one an earlier read left goes then.
template <class E, class C, class Param, class Link>
int readCursor(ZyGeFiler* f, C& x, Family family, const void* current, Link link,
               const ZyPemvoVersion& v) {
  const zyge_filing::NestingGuard depth;
  if (depth.tooDeep()) return kBad;
  Param param;
  if (const int s = get(f, param, v)) return s;
  if (!finite(param)) return kBad;
  x.setParameter(param);
  Made<E> made;
  if (const int s = readNested(f, made, family, v)) return s;
  const NestedRegistry::Entry earlier = earlierHandles(x, current, nullptr);
  link(*made.get());
  const E* kept = made.release();
  releaseEarlier(earlier);
  remember(x, kept, static_cast<const E*>(nullptr));
  return 0;
}

}  // namespace

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGePointOnCurve2d& x, const ZyPemvoVersion& v) {
  return writeCursor(f, x.curve(), x.parameter(), v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGePointOnCurve2d& x, const ZyPemvoVersion& v) {
  return readCursor<ZyGeEntity2d, ZyGePointOnCurve2d, double>(
      f, x, Family::kCurve, x.curve(),
      [&](ZyGeEntity2d& c) { x.setCurve(static_cast<ZyGeCurve2d&>(c)); }, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGePointOnCurve3d& x, const ZyPemvoVersion& v) {
  return writeCursor(f, x.curve(), x.parameter(), v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGePointOnCurve3d& x, const ZyPemvoVersion& v) {
  return readCursor<ZyGeEntity3d, ZyGePointOnCurve3d, double>(
      f, x, Family::kCurve, x.curve(),
      [&](ZyGeEntity3d& c) { x.setCurve(static_cast<ZyGeCurve3d&>(c)); }, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGePointOnSurface& x, const ZyPemvoVersion& v) {
  return writeCursor(f, x.surface(), x.parameter(), v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGePointOnSurface& x, const ZyPemvoVersion& v) {
  return readCursor<ZyGeEntity3d, ZyGePointOnSurface, ZyGePoint2d>(
      f, x, Family::kSurface, x.surface(),
      [&](ZyGeEntity3d& s) { x.setSurface(static_cast<ZyGeSurface&>(s)); }, v);
}

// ---- Curve/curve intersectors -------------------------------------------------------------------

namespace {

ZyGeVector3d planeNormalOf(const ZyGeCurveCurveInt2d&) { return ZyGeVector3d::kZAxis; }
ZyGeVector3d planeNormalOf(const ZyGeCurveCurveInt3d& x) { return x.planeNormal(); }

template <class I, class E>
int writeIntersector(ZyGeFiler* f, const I& x, const ZyPemvoVersion& v) {
  const E* c1 = x.curve1();
  const E* c2 = x.curve2();
  if (c1 == nullptr || c2 == nullptr) return kNotFiled;
  if (const int s = writeNested(f, c1, v)) return s;
  if (const int s = writeNested(f, c2, v)) return s;
  ZyGeInterval r1(1e-12), r2(1e-12);
  x.getIntRanges(r1, r2);
  if (const int s = putAll(f, v, r1, r2)) return s;
  if (std::is_same<I, ZyGeCurveCurveInt3d>::value) {
    if (const int s = IO::writeVector3d(f, planeNormalOf(x), v)) return s;
  }
  return IO::outFields(f, x.tolerance(), v);
}

void setIntersector(ZyGeCurveCurveInt2d& x, ZyGeEntity2d& c1, ZyGeEntity2d& c2,
                    const ZyGeInterval& r1, const ZyGeInterval& r2, const ZyGeVector3d&,
                    const ZyGeTol& tol) {
  x.set(static_cast<ZyGeCurve2d&>(c1), static_cast<ZyGeCurve2d&>(c2), r1, r2, tol);
}
void setIntersector(ZyGeCurveCurveInt3d& x, ZyGeEntity3d& c1, ZyGeEntity3d& c2,
                    const ZyGeInterval& r1, const ZyGeInterval& r2, const ZyGeVector3d& normal,
                    const ZyGeTol& tol) {
  x.set(static_cast<ZyGeCurve3d&>(c1), static_cast<ZyGeCurve3d&>(c2), r1, r2, normal, tol);
}

template <class I, class E>
int readIntersector(ZyGeFiler* f, I& x, const ZyPemvoVersion& v) {
  const zyge_filing::NestingGuard depth;
  if (depth.tooDeep()) return kBad;
  Made<E> c1, c2;
  if (const int s = readNested(f, c1, Family::kCurve, v)) return s;
  if (const int s = readNested(f, c2, Family::kCurve, v)) return s;
  ZyGeInterval r1(1e-12), r2(1e-12);
  if (const int s = getAll(f, v, r1, r2)) return s;
  ZyGeVector3d normal = ZyGeVector3d::kZAxis;
  if (std::is_same<I, ZyGeCurveCurveInt3d>::value) {
    if (const int s = IO::readVector3d(f, &normal, v)) return s;
  }
  ZyGeTol tol;
  if (const int s = IO::inFields(f, tol, v)) return s;
  if (!finite(r1) || !finite(r2) || !finite(normal) || !finite(tol)) return kBad;
  const NestedRegistry::Entry earlier = earlierHandles(x, x.curve1(), x.curve2());
  setIntersector(x, *c1.get(), *c2.get(), r1, r2, normal, tol);
  const E* k1 = c1.release();
  const E* k2 = c2.release();
  releaseEarlier(earlier);
  remember(x, k1, k2);
  return 0;
}

}  // namespace

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeCurveCurveInt2d& x, const ZyPemvoVersion& v) {
  return writeIntersector<ZyGeCurveCurveInt2d, ZyGeCurve2d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeCurveCurveInt2d& x, const ZyPemvoVersion& v) {
  return readIntersector<ZyGeCurveCurveInt2d, ZyGeEntity2d>(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeCurveCurveInt3d& x, const ZyPemvoVersion& v) {
  return writeIntersector<ZyGeCurveCurveInt3d, ZyGeCurve3d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeCurveCurveInt3d& x, const ZyPemvoVersion& v) {
  return readIntersector<ZyGeCurveCurveInt3d, ZyGeEntity3d>(f, x, v);
}

// ---- Composite curves ---------------------------------------------------------------------------

namespace {

template <class C, class E>
int writeComposite(ZyGeFiler* f, const C& x, const ZyPemvoVersion& v) {
  ZyArray<void*> pieces;
  x.getCurveList(pieces);
  if (const int s = IO::writeLong(f, pieces.length(), v)) return s;
  for (int i = 0; i < pieces.length(); ++i) {
    if (const int s = writeNested(f, static_cast<const E*>(pieces[i]), v)) return s;
  }
  return 0;
}

// The pieces are read one after the other, the list growing only with the
// pieces that arrive (the filed count is a claim of the stream, never
// reserved); each piece is handed over to the new composite. A count of 0
// gives the empty composite, a negative one is refused. A failure deletes
// every piece read so far.
template <class C, class E>
int readComposite(ZyGeFiler* f, C& x, const ZyPemvoVersion& v) {
  const zyge_filing::NestingGuard depth;
  if (depth.tooDeep()) return kBad;
  int n = 0;
  if (const int s = IO::readLong(f, &n, v)) return s;
  // A writer files the length of a list: never below 0.
  if (n < 0) return kBad;
  std::vector<E*> made;
  struct Release {
    std::vector<E*>& pieces;
    ~Release() {
      for (E* p : pieces) destroyRead(p);
    }
  } release{made};
  for (int i = 0; i < n; ++i) {
    Made<E> piece;
    if (const int s = readNested(f, piece, Family::kCurve, v)) return s;
    made.push_back(piece.release());
  }
  ZyArray<void*> pieces;
  ZyArray<int> owned;
  for (E* p : made) {
    pieces.append(p);
    owned.append(1);
  }
  made.clear();  // handed over: the composite deletes them with their pieces
  x = C(pieces, owned);
  return 0;
}

}  // namespace

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeCompositeCurve2d& x, const ZyPemvoVersion& v) {
  return writeComposite<ZyGeCompositeCurve2d, ZyGeEntity2d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeCompositeCurve2d& x, const ZyPemvoVersion& v) {
  return readComposite<ZyGeCompositeCurve2d, ZyGeEntity2d>(f, x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeCompositeCurve3d& x, const ZyPemvoVersion& v) {
  return writeComposite<ZyGeCompositeCurve3d, ZyGeEntity3d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeCompositeCurve3d& x, const ZyPemvoVersion& v) {
  return readComposite<ZyGeCompositeCurve3d, ZyGeEntity3d>(f, x, v);
}

// ---- Offset curves ------------------------------------------------------------------------

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeOffsetCurve2d& x, const ZyPemvoVersion& v) {
  if (const int s = writeNested(f, x.curve(), v)) return s;
  return putAll(f, v, x.offsetDistance(), x.transformation(), x.paramDirection());
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeOffsetCurve3d& x, const ZyPemvoVersion& v) {
  if (const int s = writeNested(f, x.curve(), v)) return s;
  return putAll(f, v, x.normal(), x.offsetDistance(), x.transformation(), x.paramDirection());
}

namespace {

void setOffset(ZyGeOffsetCurve2d& x, ZyGeEntity2d& base, const ZyGeVector3d&, double distance) {
  x.setCurve(static_cast<ZyGeCurve2d&>(base));
  x.setOffsetDistance(distance);
}
void setOffset(ZyGeOffsetCurve3d& x, ZyGeEntity3d& base, const ZyGeVector3d& normal,
               double distance) {
  x.setCurve(static_cast<ZyGeCurve3d&>(base));
  x.setNormal(normal);
  x.setOffsetDistance(distance);
}

template <class M>
bool finiteMatrix(const M& m) {
  for (const auto& row : m.entry) {
    for (double e : row) {
      if (!finite(e)) return false;
    }
  }
  return true;
}

// Every field is read and checked before the offset changes: a failed read
// leaves the offset as it was and deletes the base curve it read. Then the
// base, (the normal,) the distance, the transformation when it is not the
// identity, and the parameter direction when it is reversed.
template <class O, class E, class M>
int readOffset(ZyGeFiler* f, O& x, const ZyPemvoVersion& v) {
  const zyge_filing::NestingGuard depth;
  if (depth.tooDeep()) return kBad;
  Made<E> base;
  if (const int s = readNested(f, base, Family::kCurve, v)) return s;
  constexpr bool is3d = std::is_same<O, ZyGeOffsetCurve3d>::value;
  ZyGeVector3d normal = ZyGeVector3d::kZAxis;
  if (is3d) {
    if (const int s = IO::readVector3d(f, &normal, v)) return s;
  }
  double distance = 0.0;
  M matrix;
  bool direction = true;
  if (const int s = getAll(f, v, distance, matrix, direction)) return s;
  if (!finite(normal, distance) || !finiteMatrix(matrix)) return kBad;
  const NestedRegistry::Entry earlier = earlierHandles(x, x.curve(), nullptr);
  setOffset(x, *base.get(), normal, distance);
  if (!matrix.isEqualTo(M::kIdentity, ZyGeContext::gTol)) x.transformBy(matrix);
  if (!direction) x.reverseParam();
  const E* kept = base.release();
  releaseEarlier(earlier);
  remember(x, kept, static_cast<const E*>(nullptr));
  return 0;
}

}  // namespace

int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeOffsetCurve2d& x, const ZyPemvoVersion& v) {
  return readOffset<ZyGeOffsetCurve2d, ZyGeEntity2d, ZyGeMatrix2d>(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeOffsetCurve3d& x, const ZyPemvoVersion& v) {
  return readOffset<ZyGeOffsetCurve3d, ZyGeEntity3d, ZyGeMatrix3d>(f, x, v);
}

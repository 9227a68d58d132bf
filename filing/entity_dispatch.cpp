// Entity dispatch by type identifier, the hand-over to the host's filing
// service, the arc parameter offset and the DWG and DXF entry points of the
// entity records.
#include <cmath>
#include <new>

#include "filing/filing_detail.h"
#include "zyge_arc_handles.h"
#include "zyge_bound_handles.h"
#include "zyge_composite_handles.h"
#include "zyge_filer.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_linear_handles.h"
#include "zyge_plane_handles.h"
#include "zyge_point_handles.h"
#include "zyge_polyline_handles.h"
#include "zyge_spline_handles.h"
#include "zyge_surface_point_handles.h"

// Maps a kind id to a concrete handle class, so that a caller holding a base handle, or an id from
// a stream, reaches the right record. The write dispatchers cast the entity to the class its
// type() names and call the outFields overload for it; the read dispatchers make a new handle and
// pass it to inFields. Records with nested entities call back into these dispatchers, and
// NestingGuard counts that recursion. Kinds without a case go to the service in m_pHost, or give
// kStatusNotFiled while it is null. The arc parameter offset is the last field of the arc records
// and depends on the drawing version.
ZyGeFileIOService* ZyGeFileIOService::m_pHost = nullptr;

namespace zyge_filing {

namespace {
// The number of NestingGuard objects alive on this thread. The cursor, intersector, composite and
// offset reads hold one while they read what is nested in them, so an offset of an offset of a
// line counts 2. Being per thread, it needs no lock, and a deep read on one thread takes no levels
// from another.
thread_local int tNestingDepth = 0;
}  // namespace

// Counts first and compares after, so a guard that finds itself too deep has still taken a level.
// With a cap of N, the guard that brings the count to N passes and the next one, at N + 1, is too
// deep; its reader then returns kStatusBadRecord before it reads a field.
NestingGuard::NestingGuard() noexcept : m_tooDeep(++tNestingDepth > ZyGeFileIO::kMaxNestingDepth) {}
// Gives the level back unconditionally, to match the constructor. Skipping this for a refused
// level would leave the count one too high for all later reads on the thread.
NestingGuard::~NestingGuard() { --tNestingDepth; }

// The kinds the library has a record for.
bool isLibraryKind2d(ZyGe::EntityId id) noexcept {
  // The same kinds have a case in the 2D destroyHandle, writeZyGeEntity2d and readZyGeEntity2d. A
  // new kind belongs in all four switches: without its read or write case it would go to the host,
  // without its delete case it would be deleted as the base handle.
  switch (id) {
    case ZyGe::kPosition2d:
    case ZyGe::kPointOnCurve2d:
    case ZyGe::kCircArc2d:
    case ZyGe::kEllipArc2d:
    case ZyGe::kLine2d:
    case ZyGe::kLineSeg2d:
    case ZyGe::kRay2d:
    case ZyGe::kPolyline2d:
    case ZyGe::kNurbCurve2d:
    case ZyGe::kCubicSplineCurve2d:
    case ZyGe::kCurveCurveInt2d:
    case ZyGe::kBoundBlock2d:
    case ZyGe::kCompositeCurve2d:
    case ZyGe::kOffsetCurve2d:
      return true;
    // False also for ids that are enumerators but have no record here, such as kAugPolyline2d.
    default:
      return false;
  }
}

// The 3D list, to be kept in step with the 3D destroyHandle, writeZyGeEntity3d and
// readZyGeEntity3d in the same way.
bool isLibraryKind3d(ZyGe::EntityId id) noexcept {
  switch (id) {
    case ZyGe::kPosition3d:
    case ZyGe::kPointOnCurve3d:
    case ZyGe::kPointOnSurface:
    case ZyGe::kBoundedPlane:
    case ZyGe::kCircArc3d:
    case ZyGe::kEllipArc3d:
    case ZyGe::kLine3d:
    case ZyGe::kLineSeg3d:
    case ZyGe::kPlane:
    case ZyGe::kRay3d:
    case ZyGe::kPolyline3d:
    case ZyGe::kAugPolyline3d:
    case ZyGe::kNurbCurve3d:
    case ZyGe::kCubicSplineCurve3d:
    case ZyGe::kCurveCurveInt3d:
    case ZyGe::kBoundBlock3d:
    case ZyGe::kCompositeCurve3d:
    case ZyGe::kOffsetCurve3d:
      return true;
    // kDiscreteSpline3d and kHelix end here: they may be nested as curves, but the host files
    // them.
    default:
      return false;
  }
}

// Relies on type() naming the class the handle was made as, since the cast is not checked. It
// deletes this one handle; the handles that a read nested in it are gathered beforehand by
// destroyRead in entity_records.cpp, which calls here once for each.
void destroyHandle(ZyGeEntity2d* h) noexcept {
  if (h == nullptr) return;
  switch (h->type()) {
    case ZyGe::kPosition2d:
      delete static_cast<ZyGePosition2d*>(h);
      return;
    case ZyGe::kPointOnCurve2d:
      delete static_cast<ZyGePointOnCurve2d*>(h);
      return;
    case ZyGe::kCircArc2d:
      delete static_cast<ZyGeCircArc2d*>(h);
      return;
    case ZyGe::kEllipArc2d:
      delete static_cast<ZyGeEllipArc2d*>(h);
      return;
    case ZyGe::kLine2d:
      delete static_cast<ZyGeLine2d*>(h);
      return;
    case ZyGe::kLineSeg2d:
      delete static_cast<ZyGeLineSeg2d*>(h);
      return;
    case ZyGe::kRay2d:
      delete static_cast<ZyGeRay2d*>(h);
      return;
    case ZyGe::kPolyline2d:
      delete static_cast<ZyGePolyline2d*>(h);
      return;
    case ZyGe::kNurbCurve2d:
      delete static_cast<ZyGeNurbCurve2d*>(h);
      return;
    case ZyGe::kCubicSplineCurve2d:
      delete static_cast<ZyGeCubicSplineCurve2d*>(h);
      return;
    case ZyGe::kCurveCurveInt2d:
      delete static_cast<ZyGeCurveCurveInt2d*>(h);
      return;
    case ZyGe::kBoundBlock2d:
      delete static_cast<ZyGeBoundBlock2d*>(h);
      return;
    case ZyGe::kCompositeCurve2d:
      delete static_cast<ZyGeCompositeCurve2d*>(h);
      return;
    case ZyGe::kOffsetCurve2d:
      delete static_cast<ZyGeOffsetCurve2d*>(h);
      return;
    default:
      delete h;
      return;
  }
}

// Same contract as the 2D overload. The case must name the very class that readZyGeEntity3d makes
// for the id, or the delete would run the wrong destructor.
void destroyHandle(ZyGeEntity3d* h) noexcept {
  if (h == nullptr) return;
  switch (h->type()) {
    case ZyGe::kPosition3d:
      delete static_cast<ZyGePosition3d*>(h);
      return;
    case ZyGe::kPointOnCurve3d:
      delete static_cast<ZyGePointOnCurve3d*>(h);
      return;
    case ZyGe::kPointOnSurface:
      delete static_cast<ZyGePointOnSurface*>(h);
      return;
    case ZyGe::kBoundedPlane:
      delete static_cast<ZyGeBoundedPlane*>(h);
      return;
    case ZyGe::kCircArc3d:
      delete static_cast<ZyGeCircArc3d*>(h);
      return;
    case ZyGe::kEllipArc3d:
      delete static_cast<ZyGeEllipArc3d*>(h);
      return;
    case ZyGe::kLine3d:
      delete static_cast<ZyGeLine3d*>(h);
      return;
    case ZyGe::kLineSeg3d:
      delete static_cast<ZyGeLineSeg3d*>(h);
      return;
    case ZyGe::kPlane:
      delete static_cast<ZyGePlane*>(h);
      return;
    case ZyGe::kRay3d:
      delete static_cast<ZyGeRay3d*>(h);
      return;
    case ZyGe::kPolyline3d:
      delete static_cast<ZyGePolyline3d*>(h);
      return;
    case ZyGe::kAugPolyline3d:
      delete static_cast<ZyGeAugPolyline3d*>(h);
      return;
    case ZyGe::kNurbCurve3d:
      delete static_cast<ZyGeNurbCurve3d*>(h);
      return;
    case ZyGe::kCubicSplineCurve3d:
      delete static_cast<ZyGeCubicSplineCurve3d*>(h);
      return;
    case ZyGe::kCurveCurveInt3d:
      delete static_cast<ZyGeCurveCurveInt3d*>(h);
      return;
    case ZyGe::kBoundBlock3d:
      delete static_cast<ZyGeBoundBlock3d*>(h);
      return;
    case ZyGe::kCompositeCurve3d:
      delete static_cast<ZyGeCompositeCurve3d*>(h);
      return;
    case ZyGe::kOffsetCurve3d:
      delete static_cast<ZyGeOffsetCurve3d*>(h);
      return;
    // Reached by kinds that the host's service made, whose classes are not known here.
    default:
      delete h;
      return;
  }
}

}  // namespace zyge_filing

namespace {

using IO = ZyGeFileIO;

// A new handle of class H in `out`, then its record. Storage that cannot be
// had is a bad record: nothing was read.
template <class H, class Base, class... Args>
int readNew(ZyGeFiler* f, Base*& out, const ZyPemvoVersion& v, const Args&... args) {
  // The nothrow form turns a failed allocation into a null pointer, which becomes a status. An
  // exception thrown by the constructor of H itself would still pass through.
  H* h = new (std::nothrow) H(args...);
  if (h == nullptr) return IO::kStatusBadRecord;
  // Handed out before the record is read: when inFields fails, the caller still receives the
  // handle and has to delete it. Made in entity_records.cpp passes its slot() as `out` and does
  // this in its destructor. Assigning only after success would leak the handle on a failed read.
  out = h;
  return IO::inFields(f, *h, v);
}

}  // namespace

// ---- Dispatchers --------------------------------------------------------------------------

int ZyGeFileIO::writeZyGeEntity2d(ZyGeFiler* f, const ZyGeEntity2d& e, const ZyPemvoVersion& v) {
  // Writes the record alone, not the id. A caller whose reader must find out the kind files the id
  // first, as writeNested does, because readZyGeEntity2d takes the id as an argument.
  const ZyGe::EntityId id = e.type();
  // The casts choose the outFields overload at compile time, so each case has to cast to the class
  // that belongs to its id.
  switch (id) {
    case ZyGe::kPosition2d:
      return outFields(f, static_cast<const ZyGePosition2d&>(e), v);
    case ZyGe::kPointOnCurve2d:
      return outFields(f, static_cast<const ZyGePointOnCurve2d&>(e), v);
    case ZyGe::kCircArc2d:
      return outFields(f, static_cast<const ZyGeCircArc2d&>(e), v);
    case ZyGe::kEllipArc2d:
      return outFields(f, static_cast<const ZyGeEllipArc2d&>(e), v);
    case ZyGe::kLine2d:
      return outFields(f, static_cast<const ZyGeLine2d&>(e), v);
    case ZyGe::kLineSeg2d:
      return outFields(f, static_cast<const ZyGeLineSeg2d&>(e), v);
    case ZyGe::kRay2d:
      return outFields(f, static_cast<const ZyGeRay2d&>(e), v);
    case ZyGe::kPolyline2d:
      return outFields(f, static_cast<const ZyGePolyline2d&>(e), v);
    case ZyGe::kNurbCurve2d:
      return outFields(f, static_cast<const ZyGeNurbCurve2d&>(e), v);
    case ZyGe::kCubicSplineCurve2d:
      return outFields(f, static_cast<const ZyGeCubicSplineCurve2d&>(e), v);
    case ZyGe::kCurveCurveInt2d:
      return outFields(f, static_cast<const ZyGeCurveCurveInt2d&>(e), v);
    case ZyGe::kBoundBlock2d:
      return outFields(f, static_cast<const ZyGeBoundBlock2d&>(e), v);
    case ZyGe::kCompositeCurve2d:
      return outFields(f, static_cast<const ZyGeCompositeCurve2d&>(e), v);
    case ZyGe::kOffsetCurve2d:
      return outFields(f, static_cast<const ZyGeOffsetCurve2d&>(e), v);
    default:
      break;
  }
  // Nothing has been written at this point. An entity of kind kAugPolyline2d, for example, gives
  // kStatusNotFiled unless a host is installed.
  if (ZyGeFileIOService::m_pHost == nullptr) {
    return kStatusNotFiled;
  }
  return ZyGeFileIOService::m_pHost->writeZyGeEntity2d(f, e, v);
}

// The 3D counterpart, again without the id. A helix or discrete spline, on its own or as a piece
// of a composite, has no case and is left to the host.
int ZyGeFileIO::writeZyGeEntity3d(ZyGeFiler* f, const ZyGeEntity3d& e, const ZyPemvoVersion& v) {
  const ZyGe::EntityId id = e.type();
  switch (id) {
    case ZyGe::kPosition3d:
      return outFields(f, static_cast<const ZyGePosition3d&>(e), v);
    case ZyGe::kPointOnCurve3d:
      return outFields(f, static_cast<const ZyGePointOnCurve3d&>(e), v);
    case ZyGe::kPointOnSurface:
      return outFields(f, static_cast<const ZyGePointOnSurface&>(e), v);
    case ZyGe::kBoundedPlane:
      return outFields(f, static_cast<const ZyGeBoundedPlane&>(e), v);
    case ZyGe::kCircArc3d:
      return outFields(f, static_cast<const ZyGeCircArc3d&>(e), v);
    case ZyGe::kEllipArc3d:
      return outFields(f, static_cast<const ZyGeEllipArc3d&>(e), v);
    case ZyGe::kLine3d:
      return outFields(f, static_cast<const ZyGeLine3d&>(e), v);
    case ZyGe::kLineSeg3d:
      return outFields(f, static_cast<const ZyGeLineSeg3d&>(e), v);
    case ZyGe::kPlane:
      return outFields(f, static_cast<const ZyGePlane&>(e), v);
    case ZyGe::kRay3d:
      return outFields(f, static_cast<const ZyGeRay3d&>(e), v);
    case ZyGe::kPolyline3d:
      return outFields(f, static_cast<const ZyGePolyline3d&>(e), v);
    case ZyGe::kAugPolyline3d:
      return outFields(f, static_cast<const ZyGeAugPolyline3d&>(e), v);
    case ZyGe::kNurbCurve3d:
      return outFields(f, static_cast<const ZyGeNurbCurve3d&>(e), v);
    case ZyGe::kCubicSplineCurve3d:
      return outFields(f, static_cast<const ZyGeCubicSplineCurve3d&>(e), v);
    case ZyGe::kCurveCurveInt3d:
      return outFields(f, static_cast<const ZyGeCurveCurveInt3d&>(e), v);
    case ZyGe::kBoundBlock3d:
      return outFields(f, static_cast<const ZyGeBoundBlock3d&>(e), v);
    case ZyGe::kCompositeCurve3d:
      return outFields(f, static_cast<const ZyGeCompositeCurve3d&>(e), v);
    case ZyGe::kOffsetCurve3d:
      return outFields(f, static_cast<const ZyGeOffsetCurve3d&>(e), v);
    default:
      break;
  }
  if (ZyGeFileIOService::m_pHost == nullptr) {
    return kStatusNotFiled;
  }
  return ZyGeFileIOService::m_pHost->writeZyGeEntity3d(f, e, v);
}

// On success `out` holds a new handle that the caller owns. On failure it may hold one too, if the
// handle was made and its record then failed; if no handle was made here, `out` is left untouched.
// Callers therefore start it at null and delete whatever it holds after an error.
int ZyGeFileIO::readZyGeEntity2d(ZyGeFiler* f, ZyGeEntity2d*& out, ZyGe::EntityId id,
                                 const ZyPemvoVersion& v) {
  switch (id) {
    case ZyGe::kPosition2d:
      return readNew<ZyGePosition2d>(f, out, v);
    case ZyGe::kPointOnCurve2d:
      return readNew<ZyGePointOnCurve2d>(f, out, v);
    case ZyGe::kCircArc2d:
      return readNew<ZyGeCircArc2d>(f, out, v);
    case ZyGe::kEllipArc2d:
      return readNew<ZyGeEllipArc2d>(f, out, v);
    case ZyGe::kLine2d:
      return readNew<ZyGeLine2d>(f, out, v);
    case ZyGe::kLineSeg2d:
      return readNew<ZyGeLineSeg2d>(f, out, v);
    case ZyGe::kRay2d:
      return readNew<ZyGeRay2d>(f, out, v);
    case ZyGe::kPolyline2d:
      return readNew<ZyGePolyline2d>(f, out, v);
    case ZyGe::kNurbCurve2d:
      return readNew<ZyGeNurbCurve2d>(f, out, v);
    case ZyGe::kCubicSplineCurve2d:
      return readNew<ZyGeCubicSplineCurve2d>(f, out, v);
    case ZyGe::kCurveCurveInt2d:
      return readNew<ZyGeCurveCurveInt2d>(f, out, v);
    case ZyGe::kBoundBlock2d:
      return readNew<ZyGeBoundBlock2d>(f, out, v);
    // The composite starts as its own one-segment default (the segment is
    // the composite's, so nothing read refers to a destroyed placeholder),
    // the offset on the static X axis.
    case ZyGe::kCompositeCurve2d:
      return readNew<ZyGeCompositeCurve2d>(f, out, v);
    case ZyGe::kOffsetCurve2d:
      // An offset needs a base curve to be constructed. readOffset replaces the line and the
      // distance 0 once the whole record has passed its checks; if the read fails, the handle
      // still refers to the line, which is static and so outlives it.
      return readNew<ZyGeOffsetCurve2d>(f, out, v, ZyGeLine2d::kXAxis, 0.0);
    default:
      break;
  }
  if (ZyGeFileIOService::m_pHost == nullptr) {
    return kStatusNotFiled;
  }
  // What the host makes is not checked here. For a nested entity, readNested refuses a null handle
  // or one that is not of the wanted curve or surface family.
  return ZyGeFileIOService::m_pHost->readZyGeEntity2d(f, out, id, v);
}

// Follows the same rules for `out` as the 2D read.
int ZyGeFileIO::readZyGeEntity3d(ZyGeFiler* f, ZyGeEntity3d*& out, ZyGe::EntityId id,
                                 const ZyPemvoVersion& v) {
  switch (id) {
    case ZyGe::kPosition3d:
      return readNew<ZyGePosition3d>(f, out, v);
    case ZyGe::kPointOnCurve3d:
      return readNew<ZyGePointOnCurve3d>(f, out, v);
    case ZyGe::kPointOnSurface:
      return readNew<ZyGePointOnSurface>(f, out, v);
    case ZyGe::kBoundedPlane:
      return readNew<ZyGeBoundedPlane>(f, out, v);
    case ZyGe::kCircArc3d:
      return readNew<ZyGeCircArc3d>(f, out, v);
    case ZyGe::kEllipArc3d:
      return readNew<ZyGeEllipArc3d>(f, out, v);
    case ZyGe::kLine3d:
      return readNew<ZyGeLine3d>(f, out, v);
    case ZyGe::kLineSeg3d:
      return readNew<ZyGeLineSeg3d>(f, out, v);
    case ZyGe::kPlane:
      return readNew<ZyGePlane>(f, out, v);
    case ZyGe::kRay3d:
      return readNew<ZyGeRay3d>(f, out, v);
    case ZyGe::kPolyline3d:
      return readNew<ZyGePolyline3d>(f, out, v);
    case ZyGe::kAugPolyline3d:
      return readNew<ZyGeAugPolyline3d>(f, out, v);
    case ZyGe::kNurbCurve3d:
      return readNew<ZyGeNurbCurve3d>(f, out, v);
    case ZyGe::kCubicSplineCurve3d:
      return readNew<ZyGeCubicSplineCurve3d>(f, out, v);
    case ZyGe::kCurveCurveInt3d:
      return readNew<ZyGeCurveCurveInt3d>(f, out, v);
    case ZyGe::kBoundBlock3d:
      return readNew<ZyGeBoundBlock3d>(f, out, v);
    case ZyGe::kCompositeCurve3d:
      return readNew<ZyGeCompositeCurve3d>(f, out, v);
    case ZyGe::kOffsetCurve3d:
      // Starts on the X axis line with the Z axis as normal, which is perpendicular to it, at
      // distance 0. readOffset sets the base curve, the normal and the distance in that order
      // after its checks.
      return readNew<ZyGeOffsetCurve3d>(f, out, v, ZyGeLine3d::kXAxis, ZyGeVector3d::kZAxis, 0.0);
    default:
      break;
  }
  if (ZyGeFileIOService::m_pHost == nullptr) {
    return kStatusNotFiled;
  }
  return ZyGeFileIOService::m_pHost->readZyGeEntity3d(f, out, id, v);
}

// ---- Parameter offset of arcs ------------------------------------------------------------

namespace {

// Drawing versions from this one on carry the offset.
constexpr int kParamOffsetVersion = 30;

// An unchecked reinterpretation of the filer. It holds only when the version tag says the filer is
// of this sort, so fileParamOffset compares `v` before it calls dwgOf or dxfOf.
ZyDbDwgFiler* dwgOf(ZyGeFiler* f) { return reinterpret_cast<ZyDbDwgFiler*>(f); }
ZyDbDxfFiler* dxfOf(ZyGeFiler* f) { return reinterpret_cast<ZyDbDxfFiler*>(f); }

}  // namespace

// One function serves both directions, so that writer and reader decide by the same tests whether
// the field is there. If they disagreed, the reader would take the next value on the stream for
// the offset, or leave the offset to be read as the next value.
int ZyGeEllipArcParamOffset::fileParamOffset(ZyGeFiler* f, ZyGeImpEntity3d* imp,
                                             const ZyPemvoVersion& v, bool write) {
  // The order of the tests matters: in the pre-init state there is no object yet on which isKindOf
  // could be called. Circular arcs pass through here as well, since their records end with the
  // same field.
  if (imp == nullptr || isInPreInitState(imp) || !imp->isKindOf(ZyGe::kEllipArc3d, false)) {
    return ZyGeFileIO::kStatusNotEllipArc;
  }
  if (f == nullptr) return ZyGeFileIO::kStatusNotFiled;
  int version = 0;
  int maintenance = 0;
  // The version tag decides which filer is asked for its drawing version. A non-zero status from
  // that query is returned as it is, before the offset is touched.
  if (v == ZyGeDwgIO::ZyGeDwgIOVersion) {
    if (const int s = dwgOf(f)->dwgVersion(&version, &maintenance)) return s;
  } else if (v == ZyGeDxfIO::ZyGeDxfIOVersion) {
    if (const int s = dxfOf(f)->dxfVersion(&version, &maintenance)) return s;
  } else {
    // Any other tag means a stream without this field. That counts as success, and a read leaves
    // the offset of the arc alone.
    return 0;
  }
  // Drawing version 29 returns 0 with nothing read or written, version 30 files one double. The
  // maintenance number is fetched with the version but plays no part.
  if (version < kParamOffsetVersion) return 0;
  auto* arc = static_cast<ZyGeImpEllipArc3d*>(imp);
  if (write) return ZyGeFileIO::writeDouble(f, arc->paramOffset(), v);
  double offset = 0.0;
  if (const int s = ZyGeFileIO::readDouble(f, &offset, v)) return s;
  // NaN and infinities are refused before the setter, so the arc keeps the offset it had.
  if (!std::isfinite(offset)) return ZyGeFileIO::kStatusBadRecord;
  arc->setParamOffset(offset);
  return 0;
}

// Unlike the 2D overload, this does not construct the arc first: a 3D arc still in its pre-init
// state is reported as kStatusNotEllipArc.
int ZyGeEllipArcParamOffset::writeParamOffset(ZyGeFiler* f, const ZyGeEntity3d& arc,
                                              const ZyPemvoVersion& v) {
  return fileParamOffset(f, arc.imp, v, true);
}
// The handle is const, yet the read changes the arc: the offset is set on the object behind
// arc.imp.
int ZyGeEllipArcParamOffset::readParamOffset(ZyGeFiler* f, const ZyGeEntity3d& arc,
                                             const ZyPemvoVersion& v) {
  return fileParamOffset(f, arc.imp, v, false);
}
// A default 2D arc holds only its pre-init code until first used: the arc
// is built before its object is asked for.
int ZyGeEllipArcParamOffset::writeParamOffset(ZyGeFiler* f, const ZyGeEntity2d& arc,
                                              const ZyPemvoVersion& v) {
  // Has to come before the call below, which would otherwise see the pre-init state and fail with
  // kStatusNotEllipArc. Arguments are evaluated after this statement, so arc.imp is read again
  // once the arc is built.
  ensureConstructed(arc.imp, &arc);
  return fileParamOffset(f, arc.imp, v, true);
}
int ZyGeEllipArcParamOffset::readParamOffset(ZyGeFiler* f, const ZyGeEntity2d& arc,
                                             const ZyPemvoVersion& v) {
  // Needed for a read too, since the offset is stored in the object and a default arc has none
  // yet.
  ensureConstructed(arc.imp, &arc);
  return fileParamOffset(f, arc.imp, v, false);
}

// ---- DWG and DXF entry points ------------------------------------------------------------

ZYGE_DRAWING_RECORDS(ZyGePosition2d)
ZYGE_DRAWING_RECORDS(ZyGeLine2d)
ZYGE_DRAWING_RECORDS(ZyGeLineSeg2d)
ZYGE_DRAWING_RECORDS(ZyGeRay2d)
ZYGE_DRAWING_RECORDS(ZyGeCircArc2d)
ZYGE_DRAWING_RECORDS(ZyGeEllipArc2d)
ZYGE_DRAWING_RECORDS(ZyGeNurbCurve2d)
ZYGE_DRAWING_RECORDS(ZyGeCubicSplineCurve2d)
ZYGE_DRAWING_RECORDS(ZyGePolyline2d)
ZYGE_DRAWING_RECORDS(ZyGeBoundBlock2d)
ZYGE_DRAWING_RECORDS(ZyGePointOnCurve2d)
ZYGE_DRAWING_RECORDS(ZyGeCurveCurveInt2d)
ZYGE_DRAWING_RECORDS(ZyGePosition3d)
ZYGE_DRAWING_RECORDS(ZyGeLine3d)
ZYGE_DRAWING_RECORDS(ZyGeRay3d)
ZYGE_DRAWING_RECORDS(ZyGeLineSeg3d)
ZYGE_DRAWING_RECORDS(ZyGeCircArc3d)
ZYGE_DRAWING_RECORDS(ZyGeEllipArc3d)
ZYGE_DRAWING_RECORDS(ZyGeNurbCurve3d)
ZYGE_DRAWING_RECORDS(ZyGeCubicSplineCurve3d)
ZYGE_DRAWING_RECORDS(ZyGePolyline3d)
ZYGE_DRAWING_RECORDS(ZyGeAugPolyline3d)
ZYGE_DRAWING_RECORDS(ZyGePlane)
ZYGE_DRAWING_RECORDS(ZyGeBoundedPlane)
ZYGE_DRAWING_RECORDS(ZyGeBoundBlock3d)
ZYGE_DRAWING_RECORDS(ZyGePointOnCurve3d)
ZYGE_DRAWING_RECORDS(ZyGePointOnSurface)
ZYGE_DRAWING_RECORDS(ZyGeCurveCurveInt3d)
ZYGE_DRAWING_RECORDS(ZyGeCompositeCurve2d)
ZYGE_DRAWING_RECORDS(ZyGeOffsetCurve2d)
ZYGE_DRAWING_RECORDS(ZyGeCompositeCurve3d)
ZYGE_DRAWING_RECORDS(ZyGeOffsetCurve3d)

#undef ZYGE_DRAWING_RECORDS
#undef ZYGE_DRAWING_RECORD

// The surface base and the point-on-surface cursor.
//
// A surface is parameterised by (u, v), carried as a ZyGePoint2d whose x is u
// and whose y is v; its envelope is the pair of parameter intervals that
// bounds u and v. ZyGeImpSurface fixes the order of the surface's virtual
// operations and builds membership, closest points, distances and closedness
// from a few primitive ones (evalPoint, paramOf, getEnvelope, boundary).
//
// ZyGeImpPointOnSurface is the evaluation cursor of surfaces: it holds a
// surface and (u, v) and caches the point, the first and second partials in
// u and in v, the mixed partial and the normal, each computed on demand
// through the surface's evaluate / evalNormal.
#ifndef ZYGE_IMP_SURFACE_H
#define ZYGE_IMP_SURFACE_H

#include <cstdint>

#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_entity.h"
#include "zyge_imp_point.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGeImpCurve3d;
class ZyGeImpInterval;
class ZyGeImpPointOnCurve3d;
class ZyGeImpPointOnSurface;
class ZyGeImpSurface;

// ---------------------------------------------------------------------------
// Base of the per-surface-class evaluator caches that a surface's evaluate()
// hangs on a cursor's record. The mask mirrors the record's computed-mask.
class ZYGE_API ZyGeEvaluatorDataSurface {
 public:
  virtual ~ZyGeEvaluatorDataSurface() = 0;

  std::uint16_t mask() const noexcept { return m_mask; }
  void setMask(std::uint16_t mask) noexcept { m_mask = mask; }

 protected:
  ZyGeEvaluatorDataSurface() noexcept : m_mask(0) {}
  ZyGeEvaluatorDataSurface(const ZyGeEvaluatorDataSurface&) noexcept = default;
  ZyGeEvaluatorDataSurface& operator=(const ZyGeEvaluatorDataSurface&) noexcept = default;

 private:
  std::uint16_t m_mask;
};

// ---------------------------------------------------------------------------
// The evaluation record of a point-on-surface cursor: (u, v), an optional
// transform applied to every evaluated result, the surface class's evaluator
// cache, the cached values and the mask of what is cached.
//
// The record owns the transform and the evaluator data. A copy takes (u, v),
// the cached values, the mask and a copy of the transform, but no evaluator
// data (that belongs to the surface class that made it).
class ZYGE_API ZyGePointOnSurfaceData {
 public:
  // Computed-mask bits. The partial of order k in u is bit k - 1, in v bit
  // k + 1, so entry i of the partials array belongs to bit i.
  enum : std::uint16_t {
    kUDeriv1Bit = 1,
    kUDeriv2Bit = 2,
    kVDeriv1Bit = 4,
    kVDeriv2Bit = 8,
    kMixedPartialBit = 16,
    kPointBit = 32,
    kNormalBit = 64
  };

  ZyGePointOnSurfaceData() noexcept;  // every field zero
  ZyGePointOnSurfaceData(const ZyGePointOnSurfaceData& other);
  ZyGePointOnSurfaceData& operator=(const ZyGePointOnSurfaceData& other);
  ~ZyGePointOnSurfaceData();

  const ZyGePoint2d& parameter() const noexcept { return m_param; }
  void setParameter(const ZyGePoint2d& uv) noexcept { m_param = uv; }

  // The matrix applied to evaluated results; null for none.
  const ZyGeMatrix3d* transform() const noexcept { return m_pTransform; }

  // The surface class's cache; null until the surface's evaluate() makes one.
  ZyGeEvaluatorDataSurface* evalData() const noexcept { return m_pEvalData; }
  // Attaches a cache (the record takes ownership, deleting any previous one).
  void setEvalData(ZyGeEvaluatorDataSurface* data) noexcept;

  // The cached values; nothing is evaluated. Orders outside 1..2 give zero.
  const ZyGePoint3d& point() const noexcept { return m_point; }
  const ZyGeVector3d& uDeriv(int order) const noexcept;
  const ZyGeVector3d& vDeriv(int order) const noexcept;
  const ZyGeVector3d& mixedPartial() const noexcept { return m_mixedPartial; }
  const ZyGeVector3d& normal() const noexcept { return m_normal; }

  // Store a value and mark it computed, in the evaluator data's mask too.
  // Partials of orders other than 1 and 2 are ignored.
  void setPoint(const ZyGePoint3d& point) noexcept;
  void setUDeriv(int order, const ZyGeVector3d& deriv) noexcept;
  void setVDeriv(int order, const ZyGeVector3d& deriv) noexcept;
  void setMixedPartial(const ZyGeVector3d& deriv) noexcept;
  void setNormal(const ZyGeVector3d& normal) noexcept;

  bool pointIsComputed() const noexcept { return (m_computedMask & kPointBit) != 0; }
  bool uDerivIsComputed(int order) const noexcept;
  bool vDerivIsComputed(int order) const noexcept;
  bool mixedPartialIsComputed() const noexcept { return (m_computedMask & kMixedPartialBit) != 0; }
  bool normalIsComputed() const noexcept { return (m_computedMask & kNormalBit) != 0; }
  std::uint16_t computedMask() const noexcept { return m_computedMask; }

 private:
  friend class ZyGeImpPointOnSurface;
  void markComputed(std::uint16_t bits) noexcept;

  ZyGePoint2d m_param;
  ZyGeMatrix3d* m_pTransform;
  ZyGeEvaluatorDataSurface* m_pEvalData;
  ZyGePoint3d m_point;
  ZyGeVector3d m_partials[4];  // u first, u second, v first, v second
  ZyGeVector3d m_mixedPartial;
  ZyGeVector3d m_normal;
  std::uint16_t m_computedMask;
};

static_assert(sizeof(ZyGePointOnSurfaceData) == sizeof(ZyGePoint2d) + 2 * sizeof(void*) +
                                                    7 * sizeof(ZyGeVector3d) + sizeof(double),
              "(u, v), transform, evaluator data, point, four partials, mixed partial, normal, "
              "mask (padded)");

// ---------------------------------------------------------------------------
// Abstract base of every implementation surface (entity tag 28 until the
// concrete class writes its own). One bit of state: the normal-reversed flag.
class ZYGE_API ZyGeImpSurface : public ZyGeImpEntity3d {
 public:
  ~ZyGeImpSurface() override;

  // ---- Virtual operations in slot order -------------------------------------
  // 3: true for 28, then the entity base.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // 4 type: pure (inherited). 5 copy: pure.
  ZyGeImpSurface* copy() const override = 0;
  // 6-9 events: those of the object base.
  // 10: the same object; or the same public type, the same normal flag and
  // equal envelopes. The geometry is left to the concrete surfaces.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // 11 isGeometricallyEqual: the entity base's.
  // 12 (pure): applies the matrix and notifies. The body of this class is the
  // part every concrete surface shares, for it to call explicitly
  // (ZyGeImpSurface::transformBy): it toggles the normal flag under a
  // mirroring matrix (negative determinant), notifies nothing and returns the
  // surface.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override = 0;
  // 13-16 translateBy, rotateBy, mirror, scaleBy: the entity base's.
  // 17: isOn(point, scratch (u, v), tol).
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  // 18: the (u, v) of getClosestPointTo(point) on a temporary cursor.
  virtual ZyGePoint2d paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const;
  // 19: uv = paramOf(point) (written whatever the answer); true when the
  // point at uv equals the point within tol and uv is within the envelope.
  virtual bool isOn(const ZyGePoint3d& point, ZyGePoint2d& uv, const ZyGeTol& tol) const;
  // 20 (pure): for each of the four sides of the parameter rectangle, a curve
  // along that side or null where the side is unbounded. The generic bodies
  // below expect every entry to be filled with a new curve (theirs to
  // delete) or null; true when any side is bounded.
  virtual bool boundary(ZyGeImpCurve3d** curves) const = 0;
  // 21, 22: the non-virtual scans over the curves of boundary(), which are
  // deleted afterwards.
  virtual ZyGePoint3d closestPointToBoundary(const ZyGePoint3d& point, const ZyGeTol& tol) const;
  virtual ZyGePoint3d closestCurveToBoundary(const ZyGeImpCurve3d& curve, ZyGePoint3d& pointOnCurve,
                                             const ZyGeTol& tol) const;
  // 23-25: through getClosestPointTo on temporary cursors. The point on this
  // surface is returned, the point on the other object written out.
  virtual ZyGePoint3d closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const;
  virtual ZyGePoint3d closestPointTo(const ZyGeImpCurve3d& curve, ZyGePoint3d& pointOnCurve,
                                     const ZyGeTol& tol) const;
  virtual ZyGePoint3d closestPointTo(const ZyGeImpSurface& other, ZyGePoint3d& pointOnOther,
                                     const ZyGeTol& tol) const;
  // 26-28: the base has no closest-point algorithm and leaves the cursors as
  // they are. The curve's cursor comes before this surface's; between two
  // surfaces this surface's cursor comes first.
  virtual void getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnSurface& pointOnThis,
                                 const ZyGeTol& tol) const;
  virtual void getClosestPointTo(const ZyGeImpCurve3d& curve, ZyGeImpPointOnCurve3d& pointOnCurve,
                                 ZyGeImpPointOnSurface& pointOnThis, const ZyGeTol& tol) const;
  virtual void getClosestPointTo(const ZyGeImpSurface& other, ZyGeImpPointOnSurface& pointOnThis,
                                 ZyGeImpPointOnSurface& pointOnOther, const ZyGeTol& tol) const;
  // 29-31: the distances between the closest-point pairs.
  virtual double distanceTo(const ZyGePoint3d& point, const ZyGeTol& tol) const;
  virtual double distanceTo(const ZyGeImpCurve3d& curve, const ZyGeTol& tol) const;
  virtual double distanceTo(const ZyGeImpSurface& other, const ZyGeTol& tol) const;
  // 32, 33: the flag; reverseNormal toggles it and notifies the modification.
  virtual bool isNormalReversed() const;
  virtual ZyGeImpSurface& reverseNormal();
  // 34, 35 (pure): the u and v parameter ranges. setEnvelope notifies
  // notifySetInterval.
  virtual void getEnvelope(ZyGeImpInterval& u, ZyGeImpInterval& v) const = 0;
  virtual ZyGeImpSurface& setEnvelope(const ZyGeImpInterval& u, const ZyGeImpInterval& v) = 0;
  // 36, 37 (pure).
  virtual bool isPeriodicInU(double& period) const = 0;
  virtual bool isPeriodicInV(double& period) const = 0;
  // 38 (pure): the point at (u, v).
  virtual ZyGePoint3d evalPoint(double u, double v) const = 0;
  // 39 (pure): stores, through the record's set operations, the values of
  // order n at the record's (u, v) (the point for 0, the partials of that
  // order and the mixed partial for 2), transformed by the record's matrix.
  virtual void evaluate(int n, ZyGePointOnSurfaceData& data, bool flag) const = 0;
  // 40 (pure): stores the normal at the record's (u, v).
  virtual void evalNormal(ZyGePointOnSurfaceData& data) const = 0;

  // ---- Non-virtual -----------------------------------------------------------
  // (u, v) clamped into the envelope; true when nothing was clamped (without
  // evaluating) or when the clamped point lies within tol of the point at
  // (u, v).
  bool isWithinEnvelope(double u, double v, const ZyGeTol& tol) const;
  // The nearest of the curves' closest points to the point; null entries are
  // skipped, the first of equally near ones wins; (0, 0, 0) with no curve.
  ZyGePoint3d closestPointToBoundary(const ZyGePoint3d& point, ZyGeImpCurve3d** curves,
                                     const ZyGeTol& tol) const;
  // The pair (point on curve, point on a side curve) of least distance over
  // the four entries; stops at the first pair that meets within tol. Returns
  // the point on the side curve.
  ZyGePoint3d closestCurveToBoundary(const ZyGeImpCurve3d& curve, ZyGeImpCurve3d** curves,
                                     ZyGePoint3d& pointOnCurve, const ZyGeTol& tol) const;
  // Binds the cursor to this surface and stores uv and the point in it as
  // computed, without evaluating.
  void setPoint(ZyGeImpPointOnSurface& cursor, const ZyGePoint2d& uv,
                const ZyGePoint3d& point) const;
  // The u (v) interval is bounded on both sides and the two sides meet at two
  // test values of the other parameter.
  bool isClosedInU(const ZyGeTol& tol) const;
  bool isClosedInV(const ZyGeTol& tol) const;

 protected:
  enum : std::uint8_t { kNormalReversedBit = 1 };

  explicit ZyGeImpSurface(bool reversed) noexcept;
  // The entity part and the normal flag; neither notifies.
  ZyGeImpSurface(const ZyGeImpSurface& other) noexcept;
  ZyGeImpSurface& operator=(const ZyGeImpSurface& other) noexcept;

  // Bit 0: the normal is the negation of the natural normal. The other bits
  // are not used by the base.
  std::uint8_t m_surfaceFlags;
};

// ---------------------------------------------------------------------------
// The point-on-surface cursor (entity tag 8).
//
// Always linked to its surface (link kind kLinkPointOnSurface): a change of
// the surface drops the cache, its destruction leaves the cursor without a
// surface. Without a surface nothing is evaluated: the queries answer the last
// cached values until setSurface gives the cursor another.
class ZYGE_API ZyGeImpPointOnSurface : public ZyGeImpPointEnt3d {
 public:
  // On the static plane ZyGeImpPlanarEnt::kXYPlane at (0, 0). Not for the
  // static initialisers of other translation units, which may run before the
  // plane is built.
  ZyGeImpPointOnSurface();
  explicit ZyGeImpPointOnSurface(const ZyGeImpSurface& surface);
  ZyGeImpPointOnSurface(const ZyGeImpSurface& surface, const ZyGePoint2d& uv);
  // The source's tag, surface (linked), (u, v), cached values, mask and
  // transform; no evaluator data. A source without a surface gives a copy
  // without a surface.
  ZyGeImpPointOnSurface(const ZyGeImpPointOnSurface& other);
  ~ZyGeImpPointOnSurface() override;
  // As the copy constructor, then notifies the modification.
  ZyGeImpPointOnSurface& operator=(const ZyGeImpPointOnSurface& other);

  // Moves to another surface (linked), dropping the transform, the evaluator
  // data and the cache. Nothing happens when it is already the cursor's.
  ZyGeImpPointOnSurface& setSurface(const ZyGeImpSurface& surface);
  // Stores (u, v) and resets the cache; evaluates nothing.
  ZyGeImpPointOnSurface& setParameter(const ZyGePoint2d& uv);

  const ZyGeImpSurface* surface() const noexcept { return m_pSurface; }
  ZyGePoint2d parameter() const noexcept { return m_data.m_param; }

  // Each value is evaluated only when not cached. The forms with (u, v) (and
  // a surface) move the cursor first. Partials exist for orders 1 and 2; other
  // orders give the zero vector.
  ZyGePoint3d point() const override;
  ZyGePoint3d point(const ZyGePoint2d& uv);
  ZyGePoint3d point(const ZyGeImpSurface& surface, const ZyGePoint2d& uv);
  ZyGeVector3d normal() const;
  ZyGeVector3d normal(const ZyGePoint2d& uv);
  ZyGeVector3d normal(const ZyGeImpSurface& surface, const ZyGePoint2d& uv);
  ZyGeVector3d uDeriv(int order) const;
  ZyGeVector3d uDeriv(int order, const ZyGePoint2d& uv);
  ZyGeVector3d uDeriv(int order, const ZyGeImpSurface& surface, const ZyGePoint2d& uv);
  ZyGeVector3d vDeriv(int order) const;
  ZyGeVector3d vDeriv(int order, const ZyGePoint2d& uv);
  ZyGeVector3d vDeriv(int order, const ZyGeImpSurface& surface, const ZyGePoint2d& uv);
  ZyGeVector3d mixedPartial() const;
  ZyGeVector3d mixedPartial(const ZyGePoint2d& uv);
  ZyGeVector3d mixedPartial(const ZyGeImpSurface& surface, const ZyGePoint2d& uv);

  // du * Su + dv * Sv, with Su and Sv the first partials.
  ZyGeVector3d tangentVector(const ZyGeVector2d& duv) const;
  ZyGeVector3d tangentVector(const ZyGeVector2d& duv, const ZyGePoint2d& uv);
  ZyGeVector3d tangentVector(const ZyGeVector2d& duv, const ZyGeImpSurface& surface,
                             const ZyGePoint2d& uv);
  // The (du, dv) of least squares for du * Su + dv * Sv = w (the part of w
  // normal to the surface is dropped). Not finite where Su and Sv are
  // parallel or zero.
  ZyGeVector2d inverseTangentVector(const ZyGeVector3d& w) const;
  ZyGeVector2d inverseTangentVector(const ZyGeVector3d& w, const ZyGePoint2d& uv);
  ZyGeVector2d inverseTangentVector(const ZyGeVector3d& w, const ZyGeImpSurface& surface,
                                    const ZyGePoint2d& uv);

  // Sets (u, v) and stores the point as cached, without evaluating.
  ZyGeImpPointOnSurface& setPoint(const ZyGePoint2d& uv, const ZyGePoint3d& point);

  // Clears the cache (the evaluator data stays); no notification.
  void resetComputedData() noexcept;
  // Drops the transform with the evaluator data and the cache; nothing when
  // there is no transform.
  void deleteTransform() noexcept;
  void deleteEvalData() noexcept;

  // 8 whatever the flag, then the point-entity base.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpPointOnSurface* copy() const override;
  // Same public kind, same or equal surfaces, same or equal transforms (or
  // none) and equal points within tol.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // Composes m after the current transform; the surface is not changed.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& m) override;

  // The surface changed: the evaluator data and the cache go.
  void eventModified(const ZyGeLink& link) override;
  // The surface is being destroyed: the cursor lets go of it.
  void eventDeleted(const ZyGeLink& link) override;

 private:
  // setSurface on a possibly null surface (copies of a cursor whose surface
  // was destroyed).
  void attach(const ZyGeImpSurface* surface);
  void evaluateOrder(int order) const;

  const ZyGeImpSurface* m_pSurface;
  mutable ZyGePointOnSurfaceData m_data;
};

static_assert(sizeof(ZyGeImpPointOnSurface) ==
                  sizeof(ZyGeImpEntity3d) + sizeof(void*) + sizeof(ZyGePointOnSurfaceData),
              "surface and record after the point-entity base");

#endif

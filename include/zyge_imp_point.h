// Point entities: the abstract point-entity base, the plain position and the
// point-on-curve cursor with its evaluation record.
//
// The cursor is the one way the library evaluates a curve: it holds a curve
// and a parameter and caches the point and the first three derivatives there,
// asking the curve's evaluate() only for what is not cached yet.
#ifndef ZYGE_IMP_POINT_H
#define ZYGE_IMP_POINT_H

#include <cstdint>

#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_entity.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGeImpCurve3d;

// ---------------------------------------------------------------------------
// Base of every point entity: one more virtual operation, the point itself.
class ZYGE_API ZyGeImpPointEnt3d : public ZyGeImpEntity3d {
 public:
  // 3 (2 for the public kind under a 2D handle), then the entity base.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // point() equals the given point within tol.
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;

  // Slot 18: the point the entity stands for.
  virtual ZyGePoint3d point() const = 0;

 protected:
  ZyGeImpPointEnt3d() noexcept = default;
  ZyGeImpPointEnt3d(const ZyGeImpPointEnt3d& other) noexcept = default;
  ZyGeImpPointEnt3d& operator=(const ZyGeImpPointEnt3d& other) noexcept = default;
};

// ---------------------------------------------------------------------------
// A plain point (entity tag 5).
class ZYGE_API ZyGeImpPosition3d : public ZyGeImpPointEnt3d {
 public:
  ZyGeImpPosition3d() noexcept;  // the origin
  explicit ZyGeImpPosition3d(const ZyGePoint3d& point) noexcept;
  ZyGeImpPosition3d(double x, double y, double z) noexcept;
  // The source's tag and point; no links.
  ZyGeImpPosition3d(const ZyGeImpPosition3d& other) noexcept;
  ~ZyGeImpPosition3d() override;
  // Entity part and point; notifies the modification.
  ZyGeImpPosition3d& operator=(const ZyGeImpPosition3d& other);

  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // 5, or the absolute entity tag for the public kind.
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpPosition3d* copy() const override;
  // Same public kind and equal points within tol.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  ZyGeImpEntity3d& translateBy(const ZyGeVector3d& vector) override;
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  ZyGePoint3d point() const override;

  ZyGeImpPosition3d& set(const ZyGePoint3d& point);
  ZyGeImpPosition3d& set(double x, double y, double z);

 private:
  ZyGePoint3d m_point;
};

// ---------------------------------------------------------------------------
// Base of the per-curve-class evaluator caches that a curve's evaluate()
// attaches to a cursor's record. The mask mirrors the record's computed-mask,
// so that an evaluator can tell which of its results are still current.
class ZYGE_API ZyGeEvaluatorDataCurve {
 public:
  virtual ~ZyGeEvaluatorDataCurve() = 0;

  std::uint16_t mask() const noexcept { return m_mask; }
  void setMask(std::uint16_t mask) noexcept { m_mask = mask; }

 protected:
  ZyGeEvaluatorDataCurve() noexcept : m_mask(0) {}
  ZyGeEvaluatorDataCurve(const ZyGeEvaluatorDataCurve&) noexcept = default;
  ZyGeEvaluatorDataCurve& operator=(const ZyGeEvaluatorDataCurve&) noexcept = default;

 private:
  std::uint16_t m_mask;
};

// ---------------------------------------------------------------------------
// The evaluation record of a cursor: parameter, optional transform, the
// curve's evaluator cache, the point and derivatives 1 to 3, and the mask of
// what is cached (bit 0 the point, bit k derivative k).
//
// The record owns the transform and the evaluator data. A copy takes the
// parameter, the cached values, the mask and a copy of the transform, but no
// evaluator data (that belongs to the curve class that made it).
class ZYGE_API ZyGePointOnCurve3dData {
 public:
  ZyGePointOnCurve3dData() noexcept;  // every field zero
  ZyGePointOnCurve3dData(const ZyGePointOnCurve3dData& other);
  ZyGePointOnCurve3dData& operator=(const ZyGePointOnCurve3dData& other);
  ~ZyGePointOnCurve3dData();

  double parameter() const noexcept { return m_param; }
  void setParameter(double param) noexcept { m_param = param; }

  // The matrix applied to evaluated results; null for none.
  const ZyGeMatrix3d* transform() const noexcept { return m_pTransform; }

  // The curve class's cache; null until the curve's evaluate() makes one.
  ZyGeEvaluatorDataCurve* evalData() const noexcept { return m_pEvalData; }
  // Attaches a cache (the record takes ownership, deleting any previous one).
  void setEvalData(ZyGeEvaluatorDataCurve* data) noexcept;

  // The cached values; nothing is evaluated. Orders outside 1..3 give zero.
  const ZyGePoint3d& point() const noexcept { return m_point; }
  const ZyGeVector3d& deriv(int order) const noexcept;

  // Store a value and mark it computed, in the evaluator data's mask too.
  void setPoint(const ZyGePoint3d& point) noexcept;
  void setDeriv(int order, const ZyGeVector3d& deriv) noexcept;  // orders 1..3

  bool pointIsComputed() const noexcept { return (m_computedMask & 1u) != 0; }
  bool derivIsComputed(int order) const noexcept;
  std::uint16_t computedMask() const noexcept { return m_computedMask; }

 private:
  friend class ZyGeImpPointOnCurve3d;

  double m_param;
  ZyGeMatrix3d* m_pTransform;
  ZyGeEvaluatorDataCurve* m_pEvalData;
  ZyGePoint3d m_point;
  ZyGeVector3d m_deriv[4];  // entries 1..3; entry 0 unused
  std::uint16_t m_computedMask;
};

static_assert(sizeof(ZyGePointOnCurve3dData) ==
                  sizeof(double) + 2 * sizeof(void*) + 5 * sizeof(ZyGePoint3d) + sizeof(double),
              "parameter, transform, evaluator data, point, four derivatives, mask (padded)");

// ---------------------------------------------------------------------------
// The point-on-curve cursor (entity tag 7).
//
// A linked cursor (link kind kLinkPointOnCurve) hears of its curve's changes
// (the cache is dropped) and of its destruction (the cursor is left without a
// curve; evaluation then answers the last cached values until setCurve gives
// it another). An unlinked cursor must not outlive its curve.
class ZYGE_API ZyGeImpPointOnCurve3d : public ZyGeImpPointEnt3d {
 public:
  // On a private copy of ZyGeImpLinearEnt3d::kXAxis, owned and linked.
  ZyGeImpPointOnCurve3d();
  ZyGeImpPointOnCurve3d(const ZyGeImpCurve3d& curve, bool link);
  ZyGeImpPointOnCurve3d(const ZyGeImpCurve3d& curve, double param, bool link);
  // The source's tag, curve (linked, whatever the source), parameter, cached
  // values and transform; no evaluator data, no owned curve. A source without
  // a curve gives a copy without a curve.
  ZyGeImpPointOnCurve3d(const ZyGeImpPointOnCurve3d& other);
  ~ZyGeImpPointOnCurve3d() override;
  // As the copy constructor, then notifies the modification.
  ZyGeImpPointOnCurve3d& operator=(const ZyGeImpPointOnCurve3d& other);

  // Moves to another curve (linked when asked), dropping the transform, the
  // evaluator data and the cache. Nothing happens when it is already the
  // cursor's curve.
  ZyGeImpPointOnCurve3d& setCurve(const ZyGeImpCurve3d& curve, bool link);
  // Stores the parameter and resets the cache; evaluates nothing.
  ZyGeImpPointOnCurve3d& setParameter(double param);

  const ZyGeImpCurve3d* curve() const noexcept { return m_pCurve; }
  double parameter() const noexcept { return m_data.m_param; }

  // The point at the current parameter, evaluated only when not cached.
  ZyGePoint3d point() const override;
  ZyGePoint3d point(double param);
  ZyGePoint3d point(const ZyGeImpCurve3d& curve, double param);
  // Derivative of order 1..3, evaluated only when not cached (other orders
  // give the zero vector).
  ZyGeVector3d deriv(int order) const;
  ZyGeVector3d deriv(int order, double param);
  ZyGeVector3d deriv(int order, const ZyGeImpCurve3d& curve, double param);
  // Sets the parameter and stores the point as cached, without evaluating.
  ZyGeImpPointOnCurve3d& setPoint(double param, const ZyGePoint3d& point);

  // The first derivative is the zero vector within tol.
  bool isSingular(const ZyGeTol& tol) const;
  // k = |d1 x d2| / |d1|^3 and n the part of d2 normal to d1; false (outputs
  // untouched) at a singular point under ZyGeContext::gTol.
  [[nodiscard]] bool curvature(double& k);
  [[nodiscard]] bool curvature(double& k, ZyGeVector3d& n);
  [[nodiscard]] bool curvature(double param, double& k);
  [[nodiscard]] bool curvature(double param, double& k, ZyGeVector3d& n);

  // Clears the cache (the evaluator data stays); no notification.
  void resetComputedData() noexcept;
  // Drops the transform with the evaluator data and the cache; nothing when
  // there is no transform.
  void deleteTransform() noexcept;
  void deleteEvalData() noexcept;

  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // 7, or the absolute entity tag for the public kind.
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpPointOnCurve3d* copy() const override;
  // Same public kind, same or equal curves, same or equal transforms (or
  // none) and equal points within tol.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // Composes m after the current transform; the curve is not changed.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& m) override;

  // The curve changed: the evaluator data and the cache go.
  void eventModified(const ZyGeLink& link) override;
  // The curve is being destroyed: the cursor lets go of it.
  void eventDeleted(const ZyGeLink& link) override;

 private:
  // setCurve on a possibly null curve (copies of a cursor without a curve).
  void attach(const ZyGeImpCurve3d* curve, bool link);
  // Takes parameter, cached values and a copy of the transform from other.
  void copyDataFrom(const ZyGeImpPointOnCurve3d& other);
  void evaluateOrder(int order) const;

  const ZyGeImpCurve3d* m_pCurve;
  mutable ZyGePointOnCurve3dData m_data;
  ZyGeImpCurve3d* m_pOwnedCurve;
  bool m_linked;
};

static_assert(sizeof(ZyGeImpPointEnt3d) == sizeof(ZyGeImpEntity3d), "no fields of its own");
static_assert(sizeof(ZyGeImpPointOnCurve3d) ==
                  sizeof(ZyGeImpEntity3d) + 3 * sizeof(void*) + sizeof(ZyGePointOnCurve3dData),
              "curve, record, owned curve, linked flag (padded)");

#endif

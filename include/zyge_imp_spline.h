// ZyGeImpSplineEnt3d: abstract implementation base of every spline curve
// (NURBS curves, polylines, augmented polylines, fit data, discrete splines).
// It holds a knot vector, the control points, a flag word and the parameter
// interval, and adds thirteen virtual operations after the curve base's 78.
//
// Flag word: a property byte (low) and a known byte (high) with the same bit
// values. The property byte holds the facts; the known byte says which are
// settled. Only the linear and planar bits of the known byte are read (by the
// cached isLinear / isPlanar).
#ifndef ZYGE_IMP_SPLINE_H
#define ZYGE_IMP_SPLINE_H

#include <cstdint>

#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_curve.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZYGE_API ZyGeImpSplineEnt3d : public ZyGeImpCurve3d {
 public:
  // Property bits; the same bit shifted by 8 is its "settled" bit.
  enum : std::uint16_t {
    kPeriodicBit = 2,
    kRationalBit = 4,
    kLinearBit = 8,
    kPlanarBit = 16,
    kKnownShift = 8
  };

  // No knots (global knot tolerance), no control points, interval [0, 0]
  // bounded (tolerance 1e-12), flags 0, tag 39.
  ZyGeImpSplineEnt3d();
  ZyGeImpSplineEnt3d(const ZyGeImpSplineEnt3d& other);
  // The control points (keeping their grow length), otherwise as the default.
  explicit ZyGeImpSplineEnt3d(const ZyArray<ZyGePoint3d>& points);
  // The knots with their tolerance and the control points; interval 0, 0
  // unbounded (tolerance 1e-12); periodicity settled, periodic as given.
  ZyGeImpSplineEnt3d(const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points,
                     bool periodic);
  ~ZyGeImpSplineEnt3d() override;
  // Curve base, knots with tolerance, control points, flags, interval values.
  ZyGeImpSplineEnt3d& operator=(const ZyGeImpSplineEnt3d& other);

  // ---- Overrides of the curve base ---------------------------------------------
  // 39, or 33 asked as a public kind by a curve of a 2D handle.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // Same public kind, equal control points under tol, knot vectors and
  // intervals equal under this curve's knot tolerance.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // Control points transformed (or moved); then notifyTransformed.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  ZyGeImpEntity3d& translateBy(const ZyGeVector3d& vector) override;
  // The stored interval; the flags replace the lower / upper bound by the
  // start / end of the domain.
  void getInterval(ZyGeImpInterval& interval, bool lowerToDomain,
                   bool upperToDomain) const override;
  void getInterval(ZyGeImpInterval& interval, ZyGePoint3d& start, ZyGePoint3d& end) const override;
  // Any range other than the domain makes a periodic curve non-periodic.
  bool setInterval(const ZyGeImpInterval& interval, bool notify) override;
  // The domain [startDomain, endDomain] through setInterval(interval, true).
  bool setInterval() override;
  // Knots reversed (k -> first + last - k), control points reversed, the
  // interval mapped onto the same piece; notifies.
  ZyGeImpCurve3d& reverseParam() override;
  bool isClosed(const ZyGeTol& tol) const override;
  bool isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const override;
  // Cached: a curve known not to be linear answers at once.
  bool isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const override;
  // The periodic bit; period = endParam() - startParam() when set.
  bool isPeriodic(double& period, bool flag) const override;
  bool isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const override;
  // A new entity owned by the caller when degenerate: a copy for a curve
  // without knots or control points or with a vanishing derivative at a
  // knot, a position for a curve whose interval has shrunk to a point.
  bool isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const override;
  // The axis-aligned block is tightened by the box of the control points.
  ZyGeImpBoundBlock3d boundBlock(int dim, const ZyGeImpInterval& range,
                                 bool keepOriented) const override;
  using ZyGeImpCurve3d::boundBlock;
  // Degree 1: the control points themselves; other degrees: the curve base.
  void getSamplePoints(double from, double to, double approxEps, ZyGeImpPointOnCurve3d& cursor,
                       ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                       ZyArray<ZyGeVector3d>* d1, ZyArray<ZyGeVector3d>* d2) const override;
  using ZyGeImpCurve3d::getSamplePoints;
  // Pure again here.
  ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                           const ZyGeTol& tol) const override = 0;

  // ---- Slots 79 to 91 ------------------------------------------------------------
  virtual bool setNaturalInterval();
  virtual int degree() const = 0;
  virtual int order() const;
  // order() - 1 - multiplicity of knot i, with the knot tolerance narrowed to
  // tol.pointTol / order() for the count.
  virtual int continuityAtKnot(int i, const ZyGeTol& tol) const;
  virtual double startParam() const;
  virtual double endParam() const;
  virtual ZyGePoint3d startPoint() const;
  virtual ZyGePoint3d endPoint() const;
  // knot[order - 1] (knot[0] when periodic or order < 1); 0 without knots.
  virtual double startDomain() const;
  // knot[n - order] (knot[n - 1] when periodic or order < 1); 0 without knots.
  virtual double endDomain() const;
  virtual bool hasFitData() const = 0;
  // Control point i; the origin for an index outside the array.
  virtual ZyGePoint3d controlPointAt(int i) const;
  // Stores p (nothing for an index outside the array or a point that is
  // not finite), forgets the cached shape tests, notifies.
  virtual ZyGeImpSplineEnt3d& setControlPointAt(int i, const ZyGePoint3d& p);

  // ---- Non-virtual ---------------------------------------------------------------
  int numControlPoints() const noexcept { return m_controlPoints.length(); }
  // Knot i; 0 for an index outside the vector.
  double knotAt(int i) const;
  // Sets knot i (nothing for an index outside the vector, a knot that is
  // not finite or one that would break the knots' order) and notifies.
  ZyGeImpSplineEnt3d& setKnotAt(int i, double k);
  const ZyGeKnotVector& knots() const noexcept { return m_knots; }
  const ZyArray<ZyGePoint3d>& controlPoints() const noexcept { return m_controlPoints; }
  std::uint16_t flagWord() const noexcept { return m_flags; }

  bool isPeriodic() const noexcept { return (m_flags & kPeriodicBit) != 0; }
  bool isRational() const noexcept { return (m_flags & kRationalBit) != 0; }
  ZyGeImpSplineEnt3d& makePeriodic();
  ZyGeImpSplineEnt3d& makeNonPeriodic();
  // Makes the next isLinear / isPlanar compute again.
  void resetLinFlags() noexcept;

  // Copy x and y with z = 0 into an output of the input's length.
  static void convertPntArr(const ZyArray<ZyGePoint2d>& in, ZyArray<ZyGePoint3d>& out);
  static void convertVecArr(const ZyArray<ZyGeVector2d>& in, ZyArray<ZyGeVector3d>& out);

 protected:
  // Stores the bounds, tolerance and bounded sides of `from` (not its owner).
  static void copyIntervalValues(const ZyGeImpInterval& from, ZyGeImpInterval& to) noexcept;
  // Both intervals bounded on the same sides, bounds within the knot tolerance.
  bool sameInterval(const ZyGeImpSplineEnt3d& other) const;

  ZyGeKnotVector m_knots;
  ZyArray<ZyGePoint3d> m_controlPoints;
  mutable std::uint16_t m_flags;
  ZyGeImpInterval m_interval;
};

static_assert(sizeof(ZyGeImpSplineEnt3d) == sizeof(ZyGeImpCurve3d) + sizeof(ZyGeKnotVector) +
                                                sizeof(ZyArray<ZyGePoint3d>) + 8 +
                                                sizeof(ZyGeImpInterval),
              "knots, control points, flag word (padded), interval after the curve base");

#endif

// ZyGeImpPlanarEnt: planes (tag 25) and bounded planes (tag 9), the one
// concrete surface of the library. A plane is an origin and two direction
// vectors, stored as given (neither normalised nor made orthogonal), so that
// the point at (u, v) is origin + u * uAxis + v * vAxis. Each of the four
// sides of the parameter rectangle is bounded or not on its own; the queries
// go by these side bits, not by the tag.
//
// Besides the public plane handles, planes serve the whole library as tools
// (mirroring, planarity, projection, intersections), mostly as temporaries.
#ifndef ZYGE_IMP_PLANAR_H
#define ZYGE_IMP_PLANAR_H

#include <cstdint>

#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_surface.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGeImpLinearEnt3d;
class ZyGeImpEllipArc3d;

class ZYGE_API ZyGeImpPlanarEnt : public ZyGeImpSurface {
 public:
  // Side bits.
  enum : std::uint8_t {
    kULowerBounded = 1,
    kUUpperBounded = 2,
    kVLowerBounded = 4,
    kVUpperBounded = 8,
    kAllSides = 15
  };

  // The XY plane: origin, u (1, 0, 0), v (0, 1, 0), unbounded (tag 25).
  ZyGeImpPlanarEnt() noexcept;
  // The same frame; bounded: the unit square [0, 1] x [0, 1] (tag 9).
  explicit ZyGeImpPlanarEnt(bool bounded) noexcept;
  // Each of these zeroes the frame and then runs the matching set().
  ZyGeImpPlanarEnt(const ZyGePoint3d& point, const ZyGeVector3d& normal);
  ZyGeImpPlanarEnt(const ZyGePoint3d& pntU, const ZyGePoint3d& org, const ZyGePoint3d& pntV,
                   bool bounded);
  ZyGeImpPlanarEnt(const ZyGePoint3d& origin, const ZyGeVector3d& uAxis, const ZyGeVector3d& vAxis,
                   bool bounded);
  ZyGeImpPlanarEnt(double a, double b, double c, double d);
  // The surface part, the frame, the side bits and the ranges; no links.
  ZyGeImpPlanarEnt(const ZyGeImpPlanarEnt& other) noexcept;
  ~ZyGeImpPlanarEnt() override;
  // The surface part, the frame, the side bits and the ranges; notifies.
  ZyGeImpPlanarEnt& operator=(const ZyGeImpPlanarEnt& other);

  // The coordinate planes a x + b y + c z + d = 0 with (a, b, c, d) =
  // (0, 0, 1, 0), (1, 0, 0, 0) and (0, 1, 0, 0), built at load.
  static const ZyGeImpPlanarEnt kXYPlane;
  static const ZyGeImpPlanarEnt kYZPlane;
  static const ZyGeImpPlanarEnt kZXPlane;

  // ---- Definition (each notifies the modification) ----------------------------
  // Through point with a unit frame made from normal (perpVector), so that
  // normal() is the unit of the given normal whatever the normal flag; a zero
  // normal gives zero axes. Unbounded, tag 25.
  ZyGeImpPlanarEnt& set(const ZyGePoint3d& point, const ZyGeVector3d& normal);
  // uAxis = pntU - org, vAxis = pntV - org (negated when the normal is
  // reversed). Bounded: the unit square, tag 9; else unbounded, tag 25 (the
  // range values stay).
  ZyGeImpPlanarEnt& set(const ZyGePoint3d& pntU, const ZyGePoint3d& org, const ZyGePoint3d& pntV,
                        bool bounded);
  // The three stored as given; bounds and tag as in the three-point form.
  ZyGeImpPlanarEnt& set(const ZyGePoint3d& origin, const ZyGeVector3d& uAxis,
                        const ZyGeVector3d& vAxis, bool bounded);
  // The plane a x + b y + c z + d = 0: origin at the foot of the world origin,
  // a perpVector frame about the unit normal (v negated when the normal is
  // reversed). Unbounded, tag 25. Zero (a, b, c) describes no plane and gives
  // zero axes at the world origin.
  ZyGeImpPlanarEnt& set(double a, double b, double c, double d);
  // Clears the four side bits; the tag stays.
  ZyGeImpPlanarEnt& unbound();

  // ---- Frame -----------------------------------------------------------------
  void get(ZyGePoint3d& origin, ZyGeVector3d& uAxis, ZyGeVector3d& vAxis) const;
  // origin + uAxis, origin, origin + vAxis.
  void get(ZyGePoint3d& pntU, ZyGePoint3d& org, ZyGePoint3d& pntV) const;
  ZyGePoint3d pointOnPlane() const { return m_origin; }
  // The unit of uAxis x vAxis, negated when the normal is reversed.
  ZyGeVector3d normal() const;
  // (a, b, c) = normal(), d = -(normal . origin).
  void getCoefficients(double& a, double& b, double& c, double& d) const;
  // origin, the unit u axis and the unit in-plane vector perpendicular to it
  // about the natural normal; independent of the normal flag.
  void getCoordSystem(ZyGePoint3d& origin, ZyGeVector3d& axis1, ZyGeVector3d& axis2) const;
  // (p - origin) . normal().
  double signedDistanceTo(const ZyGePoint3d& point) const;

  // ---- Relations (through normal(), so the normal flag counts) ---------------
  bool isParallelTo(const ZyGeImpPlanarEnt& other, const ZyGeTol& tol) const;
  bool isPerpendicularTo(const ZyGeImpPlanarEnt& other, const ZyGeTol& tol) const;
  bool isParallelTo(const ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const;
  bool isPerpendicularTo(const ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const;
  // A point of each unbounded plane lies on the other and the normals are
  // parallel. Far from the world origin the test point is first projected
  // next to the other plane's origin, so that the distances compared stay
  // small.
  bool isCoplanarTo(const ZyGeImpPlanarEnt& other, const ZyGeTol& tol) const;

  // ---- Virtual operations ------------------------------------------------------
  // 24 with either flag; with the flag, also the stored tag; then the surface.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // 24, or the stored tag for the public kind.
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpPlanarEnt* copy() const override;
  // The surface base's test, then origin and both axes equal within tol: two
  // parameterisations of one plane are not equal.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // Origin as a point, axes as vectors; the normal flag toggles under a
  // mirroring matrix, so normal() is the image of the old normal.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  ZyGeImpEntity3d& translateBy(const ZyGeVector3d& vector) override;
  // The exact parameters of the point's orthogonal projection (tol unused).
  // Parallel or zero axes divide by zero.
  ZyGePoint2d paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  void getEnvelope(ZyGeImpInterval& u, ZyGeImpInterval& v) const override;
  // Side bits from the intervals' bounded flags; the values of bounded ends
  // are stored, those of open ends kept. The tag stays; notifySetInterval.
  ZyGeImpPlanarEnt& setEnvelope(const ZyGeImpInterval& u, const ZyGeImpInterval& v) override;
  bool isPeriodicInU(double& period) const override;  // false
  bool isPeriodicInV(double& period) const override;  // false
  ZyGePoint3d evalPoint(double u, double v) const override;
  // The point, and the first partials for order 1 (or with the flag set),
  // zero second and mixed partials for order 2, from the frame cached in the
  // record (the record's transform applied).
  void evaluate(int n, ZyGePointOnSurfaceData& data, bool flag) const override;
  void evalNormal(ZyGePointOnSurfaceData& data) const override;

  // ---- Bounds, closest points and intersections (planar_queries.cpp) ---------
  using ZyGeImpSurface::closestCurveToBoundary;
  using ZyGeImpSurface::closestPointTo;
  using ZyGeImpSurface::closestPointToBoundary;
  using ZyGeImpSurface::getClosestPointTo;
  using ZyGeImpSurface::isOn;
  // The point's parameters within the ranges of the bounded sides, or the
  // point equal within tol to its parameter clamped onto a side (one
  // coordinate at a time); the height over the plane does not count.
  bool isWithinBounds(const ZyGePoint3d& point, const ZyGeTol& tol) const;
  // The entries point at four linear entities owned by the caller; each
  // bounded side is set on its entry (v lower, u upper, v upper reversed, u
  // lower reversed: once round the rectangle), an unbounded side's entry
  // becomes null. A null or non-linear entry is left null.
  bool boundary(ZyGeImpCurve3d** curves) const override;
  ZyGePoint3d closestPointToBoundary(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  ZyGePoint3d closestCurveToBoundary(const ZyGeImpCurve3d& curve, ZyGePoint3d& pointOnCurve,
                                     const ZyGeTol& tol) const override;
  // The foot on the plane when within bounds, else the nearest point of
  // the nearest side (measured from the point itself).
  ZyGePoint3d closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  void getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnSurface& cursor,
                         const ZyGeTol& tol) const override;
  // The pair of least distance between this entity (bounds respected) and
  // the curve: closed forms for lines and arcs; for other curves the
  // crossings of the plane, the local height minima, the ends and the
  // boundary's nearest pair. The point on this entity is returned.
  ZyGePoint3d closestPointTo(const ZyGeImpCurve3d& curve, ZyGePoint3d& pointOnCurve,
                             const ZyGeTol& tol) const override;
  void getClosestPointTo(const ZyGeImpCurve3d& curve, ZyGeImpPointOnCurve3d& onCurve,
                         ZyGeImpPointOnSurface& onThis, const ZyGeTol& tol) const override;
  ZyGePoint3d closestPointTo(const ZyGeImpSurface& other, ZyGePoint3d& pointOnOther,
                             const ZyGeTol& tol) const override;
  ZyGePoint3d closestPntPlanarEnt(const ZyGeImpPlanarEnt& other, ZyGePoint3d& pointOnOther,
                                  const ZyGeTol& tol) const;
  void getClosestPointTo(const ZyGeImpSurface& other, ZyGeImpPointOnSurface& onThis,
                         ZyGeImpPointOnSurface& onOther, const ZyGeTol& tol) const override;
  // Where the linear entity crosses this entity, within both bounds; false
  // for a parallel line (point untouched).
  [[nodiscard]] bool intersectWith(const ZyGeImpLinearEnt3d& line, ZyGePoint3d& point,
                                   const ZyGeTol& tol) const;
  // The common line of two planes (a segment or ray where bounded); false
  // for parallel planes (line untouched).
  [[nodiscard]] bool intersectWith(const ZyGeImpPlanarEnt& other, ZyGeImpLinearEnt3d& line,
                                   const ZyGeTol& tol) const;
  // This entity bounded, the other not: the part of the common line inside
  // this entity (the whole line where it crosses no side but lies inside).
  [[nodiscard]] bool intersectWithBoundedPlane(const ZyGeImpPlanarEnt& other,
                                               ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const;
  // Where the arc meets this entity within both bounds: count 0 to 2.
  [[nodiscard]] bool intersectWith(const ZyGeImpEllipArc3d& arc, int& count, ZyGePoint3d& p1,
                                   ZyGePoint3d& p2, const ZyGeTol& tol) const;

 private:
  // Zero frame, no side bits, for the constructors that run a set().
  struct ZeroFrame {};
  explicit ZyGeImpPlanarEnt(ZeroFrame) noexcept;
  void setBoundsAndTag(bool bounded) noexcept;

  // Low four bits: the side bits; no operation changes the other four.
  std::uint8_t m_sideBits;
  double m_uLower;
  double m_uUpper;
  double m_vLower;
  double m_vUpper;
  ZyGePoint3d m_origin;
  ZyGeVector3d m_vAxis;
  ZyGeVector3d m_uAxis;
};

// The evaluator cache of planes: the plane's frame with the record's
// transform applied.
class ZYGE_API ZyGePlaneEvalData final : public ZyGeEvaluatorDataSurface {
 public:
  ZyGePlaneEvalData() noexcept = default;
  ~ZyGePlaneEvalData() override;

  ZyGePoint3d origin;
  ZyGeVector3d uAxis;
  ZyGeVector3d vAxis;
};

static_assert(sizeof(ZyGeImpPlanarEnt) ==
                  sizeof(ZyGeImpEntity3d) + 4 * sizeof(double) + 3 * sizeof(ZyGePoint3d),
              "flag bytes in the entity's tail padding, then four ranges and the frame");

#endif

// Surface and plane handles: the construction forms against closed forms,
// the planar queries, surface evaluation with derivatives, moves across
// storage kinds, and the static coordinate planes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "support/geom_compare.h"
#include "zyge_imp_planar.h"
#include "zyge_interval.h"
#include "zyge_linear_handles.h"
#include "zyge_plane_handles.h"
#include "zyge_platform.h"

namespace {

using zyge_test::by_distance::near;

// Checks the frame a plane reports: two unit axes at right angles to each other and to normal(),
// with an origin that must equal pointOnPlane() at zero tolerance. The sense of x × y against the
// normal is not compared, so a caller that cares about orientation has to check the normal itself.
void expectOrthonormalFrameOf(const ZyGePlanarEnt& plane, double eps = 1e-12) {
  ZyGePoint3d o;
  ZyGeVector3d x, y;
  plane.getCoordSystem(o, x, y);
  EXPECT_NEAR(x.length(), 1.0, eps);
  EXPECT_NEAR(y.length(), 1.0, eps);
  EXPECT_NEAR(x.dotProduct(y), 0.0, eps);
  const ZyGeVector3d n = plane.normal();
  EXPECT_NEAR(x.dotProduct(n), 0.0, eps);
  EXPECT_NEAR(y.dotProduct(n), 0.0, eps);
  EXPECT_TRUE(near(o, plane.pointOnPlane(), 0.0));
}

// ---- Construction --------------------------------------------------------------------

TEST(PlaneHandleConstruction, CoefficientForm) {
  // The coefficients read 0·x + 0·y + 1·z - 5 = 0, which is the plane z = 5.
  const ZyGePlane plane(0.0, 0.0, 1.0, -5.0);
  EXPECT_TRUE(plane.isOn(ZyGePoint3d(0.0, 0.0, 5.0)));
  EXPECT_TRUE(plane.isOn(ZyGePoint3d(3.0, -4.0, 5.0)));
  // The point at z = 7 lies 2 away from z = 5. The absolute value leaves open which side counts as
  // positive, since this form is tested up to sign.
  EXPECT_NEAR(std::fabs(plane.signedDistanceTo(ZyGePoint3d(0.0, 0.0, 7.0))), 2.0, 1e-15);
  double a, b, c, d;
  plane.getCoefficients(a, b, c, d);
  // The same plane up to sign: a·x + b·y + c·z + d vanishes at z = 5.
  EXPECT_NEAR(a * 1.0 + b * 2.0 + c * 5.0 + d, 0.0, 1e-14);
  EXPECT_NEAR(std::fabs(c), 1.0, 1e-15);
  EXPECT_EQ(plane.type(), ZyGe::kPlane);
  // The tag in the implementation object has to agree with type(), and that object has to point
  // back at the handle that owns it.
  EXPECT_EQ(plane.imp->entityTag, ZyGe::kPlane);
  EXPECT_EQ(plane.imp->recordedHandle(), &plane);
}

// signedDistanceTo against (p - o)·n / |n| for the point-and-normal form,
// translated and scaled; the normal comes back as the unit of the given one.
TEST(PlaneHandleConstruction, PointAndNormalAgainstClosedForm) {
  // The scale multiplies the origin, the given normal and the test points together, so the given
  // normal has length 3s while the expected unit normal stays n / 3.
  for (double s : {1.0, 1e-3, 1e3}) {
    const ZyGePoint3d o(10.0 * s, -3.0 * s, 2.0 * s);
    const ZyGeVector3d n(1.0, -2.0, 2.0);  // length 3
    const ZyGePlane plane(o, n * s);
    EXPECT_TRUE(near(plane.normal(), n / 3.0, 1e-15));
    EXPECT_TRUE(near(plane.pointOnPlane(), o, 0.0));
    for (const ZyGeVector3d& q : {ZyGeVector3d(1.0, 1.0, 1.0), ZyGeVector3d(-4.0, 0.5, 9.0)}) {
      const ZyGePoint3d p = o + q * s;
      // For q = (1, 1, 1), q·n = 1 - 2 + 2 = 1 and the distance is s/3; for (-4, 0.5, 9) it is
      // 13s/3. The sign is checked here, and the tolerance grows with s because the distances do.
      EXPECT_NEAR(plane.signedDistanceTo(p), (p - o).dotProduct(n) / 3.0, 1e-12 * s);
    }
    expectOrthonormalFrameOf(plane);
  }
}

// Non-orthogonal stored axes: get returns them as stored, getCoordSystem an
// orthonormal pair spanning the same plane with the first along u.
TEST(PlaneHandleConstruction, AxisFormsAndCoordinateSystem) {
  const ZyGePoint3d o(1.0, 2.0, 3.0);
  // u·v = 2, so the axes are skew, and u × v = (0, 0, 6) gives the normal +z.
  const ZyGeVector3d u(2.0, 0.0, 0.0), v(1.0, 3.0, 0.0);
  const ZyGePlane byAxes(o, u, v);
  // The origin is the middle argument of the three-point form; swapping the order would change
  // both axes.
  const ZyGePlane byPoints(o + u, o, o + v);
  for (const ZyGePlane* p : {&byAxes, &byPoints}) {
    ZyGePoint3d origin;
    ZyGeVector3d uu, vv;
    p->get(origin, uu, vv);
    EXPECT_TRUE(near(origin, o, 0.0));
    EXPECT_TRUE(near(uu, u, 1e-15));
    EXPECT_TRUE(near(vv, v, 1e-15));
    // The three-point get answers in the same order as the constructor: the end of u, the origin,
    // the end of v. Here pu is (3, 2, 3) and pv is (2, 5, 3).
    ZyGePoint3d pu, po, pv;
    p->get(pu, po, pv);
    EXPECT_TRUE(near(pu, o + u, 1e-15));
    EXPECT_TRUE(near(pv, o + v, 1e-15));
    EXPECT_TRUE(near(p->normal(), ZyGeVector3d(0.0, 0.0, 1.0), 1e-15));
    expectOrthonormalFrameOf(*p);
    ZyGePoint3d c;
    ZyGeVector3d x, y;
    p->getCoordSystem(c, x, y);
    // u has length 2 and comes back as the unit x axis, unlike get(), which keeps the stored
    // length.
    EXPECT_TRUE(near(x, ZyGeVector3d(1.0, 0.0, 0.0), 1e-15));
    EXPECT_EQ(p->type(), ZyGe::kPlane);
  }
}

TEST(PlaneHandleConstruction, DefaultsAndSetters) {
  const ZyGePlane xy;
  EXPECT_TRUE(near(xy.normal(), ZyGeVector3d(0.0, 0.0, 1.0)));
  ZyGePoint3d o;
  ZyGeVector3d u, v;
  xy.get(o, u, v);
  EXPECT_TRUE(near(u, ZyGeVector3d(1.0, 0.0, 0.0)));
  EXPECT_TRUE(near(v, ZyGeVector3d(0.0, 1.0, 0.0)));

  const ZyGeBoundedPlane bounded;
  EXPECT_EQ(bounded.type(), ZyGe::kBoundedPlane);
  EXPECT_EQ(bounded.imp->entityTag, ZyGe::kBoundedPlane);
  const ZyGeBoundedPlane boundedByAxes(ZyGePoint3d(0.0, 0.0, 1.0), ZyGeVector3d(1.0, 0.0, 0.0),
                                       ZyGeVector3d(0.0, 0.0, 1.0));
  EXPECT_EQ(boundedByAxes.type(), ZyGe::kBoundedPlane);
  // The normal follows the order of the axes: (1, 0, 0) × (0, 0, 1) = (0, -1, 0).
  EXPECT_TRUE(near(boundedByAxes.normal(), ZyGeVector3d(0.0, -1.0, 0.0)));

  ZyGePlane plane;
  // Remembered so that the check after set() can tell an edit of the existing implementation
  // object from a replacement of it.
  const ZyGeImpEntity3d* const object = plane.imp;
  EXPECT_EQ(&plane.set(ZyGePoint3d(0.0, 0.0, 2.0), ZyGeVector3d(0.0, 0.0, -4.0)), &plane);
  EXPECT_EQ(plane.imp, object);
  EXPECT_TRUE(near(plane.normal(), ZyGeVector3d(0.0, 0.0, -1.0)));
  // This is the plane x = 3, so a point at x = 5 is 2 away whatever its y and z.
  plane.set(1.0, 0.0, 0.0, -3.0);
  EXPECT_NEAR(std::fabs(plane.signedDistanceTo(ZyGePoint3d(5.0, 1.0, 1.0))), 2.0, 1e-15);
  // With the origin in the middle, the axes are (0, 1, 0) and (0, 0, 1), whose cross product is
  // +x.
  plane.set(ZyGePoint3d(0.0, 1.0, 0.0), ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(0.0, 0.0, 1.0));
  EXPECT_TRUE(near(plane.normal(), ZyGeVector3d(1.0, 0.0, 0.0)));
  EXPECT_EQ(plane.imp->entityTag, ZyGe::kPlane);
}

// ---- Relations and surface members ----------------------------------------------------

TEST(PlaneHandleQueries, RelationsForwardToTheImplementation) {
  // Plane a is z = 0. Plane b is z = 3 with an opposed normal, c stands upright along x, and d is
  // z = 0 again, given by another point and a longer normal.
  const ZyGePlane a(ZyGePoint3d(0.0, 0.0, 0.0), ZyGeVector3d(0.0, 0.0, 1.0));
  const ZyGePlane b(ZyGePoint3d(0.0, 0.0, 3.0), ZyGeVector3d(0.0, 0.0, -2.0));
  const ZyGePlane c(ZyGePoint3d(1.0, 1.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0));
  const ZyGePlane d(ZyGePoint3d(5.0, 5.0, 0.0), ZyGeVector3d(0.0, 0.0, 7.0));
  // Opposed normals of different length still count as parallel; the offset of 3 is what keeps b
  // from being coplanar with a.
  EXPECT_TRUE(a.isParallelTo(b));
  EXPECT_FALSE(a.isParallelTo(c));
  EXPECT_TRUE(a.isPerpendicularTo(c));
  EXPECT_FALSE(a.isCoplanarTo(b));
  EXPECT_TRUE(a.isCoplanarTo(d));
  // Both lines pass through z = 4, so the parallel one does not lie in plane a and the answer
  // rests on direction alone.
  const ZyGeLine3d alongX(ZyGePoint3d(0.0, 0.0, 4.0), ZyGeVector3d(1.0, 0.0, 0.0));
  const ZyGeLine3d alongZ(ZyGePoint3d(0.0, 0.0, 4.0), ZyGeVector3d(0.0, 0.0, 1.0));
  EXPECT_TRUE(a.isParallelTo(alongX));
  EXPECT_TRUE(a.isPerpendicularTo(alongZ));
  EXPECT_FALSE(a.isPerpendicularTo(alongX));
}

TEST(PlaneHandleQueries, SurfaceMembers) {
  // The plane x = 1 with a v axis of length 2, so that parameters and distances along v differ.
  const ZyGePlane plane(ZyGePoint3d(1.0, 0.0, 0.0), ZyGeVector3d(0.0, 1.0, 0.0),
                        ZyGeVector3d(0.0, 0.0, 2.0));
  const ZyGePoint3d p(5.0, 3.0, 4.0);
  // The closest point is the implementation's answer (the planes' own
  // closed form is not in yet, the surface base answers until then).
  const auto& imp = *static_cast<const ZyGeImpSurface*>(plane.imp);
  EXPECT_TRUE(near(plane.closestPointTo(p), imp.closestPointTo(p, ZyGeContext::gTol), 0.0));
  EXPECT_EQ(plane.distanceTo(p), imp.distanceTo(p, ZyGeContext::gTol));
  // Parameters count multiples of the stored axes: y = 3 over length 1 gives 3, z = 4 over length
  // 2 gives 2. The offset of p from the plane in x does not enter.
  const ZyGePoint2d uv = plane.paramOf(p);
  EXPECT_NEAR(uv.x, 3.0, 1e-12);
  EXPECT_NEAR(uv.y, 2.0, 1e-12);
  ZyGePoint2d onUv;
  EXPECT_TRUE(plane.isOn(ZyGePoint3d(1.0, 3.0, 4.0), onUv));
  EXPECT_NEAR(onUv.y, 2.0, 1e-12);
  EXPECT_TRUE(near(plane.evalPoint(ZyGePoint2d(3.0, 2.0)), ZyGePoint3d(1.0, 3.0, 4.0), 1e-12));
  EXPECT_FALSE(plane.isClosedInU());

  // The reversal is made on a copy, so the original's normal remains available as the reference
  // for the sign change.
  ZyGePlane flipped(plane);
  EXPECT_FALSE(flipped.isNormalReversed());
  EXPECT_EQ(&flipped.reverseNormal(), &flipped);
  EXPECT_TRUE(flipped.isNormalReversed());
  EXPECT_TRUE(near(flipped.normal(), -plane.normal()));

  ZyGeInterval u, v;
  plane.getEnvelope(u, v);
  // A plain plane has no parameter limits, while a bounded plane ends where its stored axis ends,
  // at exactly 1 in v.
  EXPECT_TRUE(u.isUnBounded());
  const ZyGeBoundedPlane bounded(ZyGePoint3d(0.0, 0.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0),
                                 ZyGeVector3d(0.0, 1.0, 0.0));
  bounded.getEnvelope(u, v);
  EXPECT_TRUE(u.isBounded());
  EXPECT_NEAR(v.upperBound(), 1.0, 0.0);
}

// One derivative: the two first partials; two: first and second in u, then
// in v, then the mixed partial. A plane's partials are its axes and zeros.
TEST(PlaneHandleQueries, EvaluationWithDerivatives) {
  const ZyGeVector3d u(1.0, 2.0, 0.0), v(0.0, 1.0, 3.0);
  const ZyGePlane plane(ZyGePoint3d(1.0, 1.0, 1.0), u, v);
  ZyArray<ZyGeVector3d> derivs;
  ZyGePoint3d p = plane.evalPoint(ZyGePoint2d(2.0, -1.0), 1, derivs);
  // (1, 1, 1) + 2·(1, 2, 0) - (0, 1, 3) = (3, 4, -2).
  EXPECT_TRUE(near(p, ZyGePoint3d(3.0, 4.0, -2.0), 1e-12));
  ASSERT_EQ(derivs.length(), 2);
  EXPECT_TRUE(near(derivs[0], u, 1e-15));
  EXPECT_TRUE(near(derivs[1], v, 1e-15));

  ZyGeVector3d normal;
  p = plane.evalPoint(ZyGePoint2d(0.0, 0.0), 2, derivs, normal);
  EXPECT_TRUE(near(p, ZyGePoint3d(1.0, 1.0, 1.0), 1e-15));
  // The same array held two vectors from the call before; a length of exactly 5 shows that it is
  // refilled and not appended to.
  ASSERT_EQ(derivs.length(), 5);
  EXPECT_TRUE(near(derivs[0], u, 1e-15));
  EXPECT_TRUE(near(derivs[1], ZyGeVector3d(0.0, 0.0, 0.0), 1e-15));
  EXPECT_TRUE(near(derivs[2], v, 1e-15));
  EXPECT_TRUE(near(derivs[3], ZyGeVector3d(0.0, 0.0, 0.0), 1e-15));
  EXPECT_TRUE(near(derivs[4], ZyGeVector3d(0.0, 0.0, 0.0), 1e-15));
  const ZyGeVector3d n = u.crossProduct(v);
  // Both vectors are normalized first because the length of the returned normal is not part of the
  // check. A dot product of 1 still demands the same sense as u × v = (6, -3, 1), so a flipped
  // normal fails.
  EXPECT_NEAR(normal.normal().dotProduct(n.normal()), 1.0, 1e-12);
}

// ---- Storage kinds ----------------------------------------------------------------------

TEST(PlaneHandleMove, StackPlaneIntoHeapPlaneCopies) {
  ZyGePlane stackPlane(ZyGePoint3d(0.0, 0.0, 1.0), ZyGeVector3d(0.0, 1.0, 1.0));
  auto heapPlane = std::make_unique<ZyGePlane>(std::move(stackPlane));
  // The rest of the test rests on the two handles being of different storage kinds, hence the
  // assertion before anything else is compared.
  ASSERT_FALSE(zyIsStackAddress(heapPlane.get()));
  ASSERT_NE(stackPlane.imp, nullptr);
  EXPECT_NE(stackPlane.imp, heapPlane->imp);
  // Equality has to be checked before the source is changed below; afterwards the two planes are
  // meant to differ.
  EXPECT_TRUE(*heapPlane == stackPlane);
  stackPlane.set(ZyGePoint3d(0.0, 0.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0));  // still usable
  EXPECT_TRUE(near(stackPlane.normal(), ZyGeVector3d(1.0, 0.0, 0.0)));
  // The heap plane keeps the normal it was built with, which shows that the edit of the source did
  // not reach it through a shared object.
  EXPECT_TRUE(near(heapPlane->normal(), ZyGeVector3d(0.0, 1.0, 1.0) / std::sqrt(2.0), 1e-15));

  // Within the stack the object is handed over.
  const ZyGeImpEntity3d* const object = stackPlane.imp;
  ZyGePlane moved(std::move(stackPlane));
  // Here the pointer itself changes hands: the new handle holds the same object, the object
  // records the new handle as its owner, and the source is left with null.
  EXPECT_EQ(moved.imp, object);
  EXPECT_EQ(object->recordedHandle(), &moved);
  EXPECT_EQ(stackPlane.imp, nullptr);
}

// ---- Static planes ------------------------------------------------------------------------

TEST(StaticHandles, CoordinatePlanes) {
  struct Row {
    const ZyGePlane* plane;
    ZyGeVector3d normal;
    ZyGePoint3d onPlane;
  } rows[] = {{&ZyGePlane::kXYPlane, ZyGeVector3d(0.0, 0.0, 1.0), ZyGePoint3d(3.0, 4.0, 0.0)},
              {&ZyGePlane::kYZPlane, ZyGeVector3d(1.0, 0.0, 0.0), ZyGePoint3d(0.0, 4.0, 5.0)},
              {&ZyGePlane::kZXPlane, ZyGeVector3d(0.0, 1.0, 0.0), ZyGePoint3d(3.0, 0.0, 5.0)}};
  for (const Row& r : rows) {
    EXPECT_TRUE(near(r.plane->normal(), r.normal));
    EXPECT_TRUE(r.plane->isOn(ZyGePoint3d(0.0, 0.0, 0.0)));
    EXPECT_TRUE(r.plane->isOn(r.onPlane));
    // Stepping 2.5 along the expected normal must give +2.5 and not -2.5, so this pins the
    // orientation of the plane as well as its position.
    EXPECT_NEAR(r.plane->signedDistanceTo(ZyGePoint3d(0.0, 0.0, 0.0) + r.normal * 2.5), 2.5, 1e-15);
    EXPECT_EQ(r.plane->imp->entityTag, ZyGe::kPlane);
    EXPECT_EQ(r.plane->imp->recordedHandle(), r.plane);
    EXPECT_EQ(r.plane->ownershipTag, 37);
    expectOrthonormalFrameOf(*r.plane);
  }
}

// A further data member in either handle would break the build here; state belongs in the
// implementation object.
static_assert(sizeof(ZyGePlane) == 16 && sizeof(ZyGeBoundedPlane) == 16, "two words");

}  // namespace

// Planes and bounded planes (construction, frame, evaluation, parameters,
// envelope, transforms, comparisons, the static planes) and the generic bodies
// of the surface base, with the slot order of the surface's virtual table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "support/event_recorder.h"
#include "support/geom_compare.h"
#include "support/slot_probe.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_object.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_surface.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kEps = 1e-12;
constexpr double kTwoPi = 6.283185307179586;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using zyge_test::expectPoint;
using zyge_test::expectVector;

struct Frame {
  ZyGePoint3d origin;
  ZyGeVector3d u;
  ZyGeVector3d v;
};

Frame frameOf(const ZyGeImpPlanarEnt& p) {
  Frame f;
  p.get(f.origin, f.u, f.v);
  return f;
}

void expectFrame(const ZyGeImpPlanarEnt& p, const ZyGePoint3d& o, const ZyGeVector3d& u,
                 const ZyGeVector3d& v, double eps = kEps) {
  const Frame f = frameOf(p);
  expectPoint(f.origin, o, eps);
  expectVector(f.u, u, eps);
  expectVector(f.v, v, eps);
}

struct Envelope {
  ZyGeImpInterval u{1e-12};
  ZyGeImpInterval v{1e-12};
};

Envelope envelopeOf(const ZyGeImpSurface& s) {
  Envelope e;
  s.getEnvelope(e.u, e.v);
  return e;
}

// Hears the events of the object it links as owner (kind 2 notifies owners).
using Listener = zyge_test::EventRecorder;

// The placements every geometric table runs under: as given, translated far
// from the origin, and scaled down and up (with the tolerance of the check
// scaled alike).
struct Placement {
  const char* name;
  ZyGeMatrix3d m;
  double scale;
};

std::vector<Placement> placements() {
  return {
      {"identity", ZyGeMatrix3d::kIdentity, 1.0},
      {"translated", ZyGeMatrix3d::translation(ZyGeVector3d(1e3, -2e3, 5e2)), 1e3},
      {"scaled down", ZyGeMatrix3d::scaling(1e-3, ZyGePoint3d(1, 2, 3)), 1.0},
      {"scaled up", ZyGeMatrix3d::scaling(1e3, ZyGePoint3d(-1, 0, 2)), 1e3},
  };
}

// Planes of various shapes: unit, skew, long and short axes, tilted.
std::vector<Frame> frames() {
  return {
      {ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0)},
      {ZyGePoint3d(1, -2, 3), ZyGeVector3d(2, 0.5, -1), ZyGeVector3d(-0.5, 1.5, 0.25)},
      {ZyGePoint3d(-7, 4, 0.5), ZyGeVector3d(10, 0, 0), ZyGeVector3d(9.9, 0.1, 0)},
      {ZyGePoint3d(3, 3, 3), ZyGeVector3d(0, 0, 1e-2), ZyGeVector3d(0, 50, 1)},
  };
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TEST(PlanarConstruct, DefaultAndBoundedForms) {
  ZyGeImpPlanarEnt plain;
  expectFrame(plain, ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 0.0);
  EXPECT_EQ(plain.type(true), ZyGe::kPlane);
  EXPECT_TRUE(envelopeOf(plain).u.isUnBounded());
  EXPECT_TRUE(envelopeOf(plain).v.isUnBounded());
  EXPECT_FALSE(plain.isNormalReversed());

  ZyGeImpPlanarEnt unbounded(false);
  EXPECT_EQ(unbounded.type(true), ZyGe::kPlane);
  EXPECT_TRUE(envelopeOf(unbounded).u.isUnBounded());

  ZyGeImpPlanarEnt square(true);
  expectFrame(square, ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 0.0);
  EXPECT_EQ(square.type(true), ZyGe::kBoundedPlane);
  const Envelope e = envelopeOf(square);
  ASSERT_TRUE(e.u.isBounded());
  ASSERT_TRUE(e.v.isBounded());
  EXPECT_EQ(e.u.lowerBound(), 0.0);
  EXPECT_EQ(e.u.upperBound(), 1.0);
  EXPECT_EQ(e.v.lowerBound(), 0.0);
  EXPECT_EQ(e.v.upperBound(), 1.0);
}

TEST(PlanarConstruct, PointAndNormal) {
  const ZyGeVector3d normals[] = {ZyGeVector3d(0, 0, 1), ZyGeVector3d(0, 0, -3),
                                  ZyGeVector3d(1, 2, 3), ZyGeVector3d(-1e-3, 0, 0),
                                  ZyGeVector3d(0.01, 0.01, 5)};
  for (const ZyGeVector3d& n : normals) {
    SCOPED_TRACE(::testing::Message() << n.x << " " << n.y << " " << n.z);
    const ZyGePoint3d p(4, -5, 6);
    ZyGeImpPlanarEnt plane(p, n);
    const Frame f = frameOf(plane);
    expectPoint(f.origin, p, 0.0);
    // An orthonormal frame whose normal is the unit of the given one.
    EXPECT_NEAR(f.u.length(), 1.0, kEps);
    EXPECT_NEAR(f.v.length(), 1.0, kEps);
    EXPECT_NEAR(f.u.dotProduct(f.v), 0.0, kEps);
    expectVector(plane.normal(), n.normal());
    EXPECT_EQ(plane.type(true), ZyGe::kPlane);
    EXPECT_TRUE(envelopeOf(plane).u.isUnBounded());
  }
}

TEST(PlanarConstruct, ThreePoints) {
  const ZyGePoint3d pu(3, 1, 0), org(1, 1, 1), pv(1, 4, 2);
  ZyGeImpPlanarEnt open(pu, org, pv, false);
  expectFrame(open, org, pu - org, pv - org, 0.0);  // stored as given, not normalised
  EXPECT_EQ(open.type(true), ZyGe::kPlane);
  EXPECT_TRUE(envelopeOf(open).u.isUnBounded());

  ZyGeImpPlanarEnt bounded(pu, org, pv, true);
  EXPECT_EQ(bounded.type(true), ZyGe::kBoundedPlane);
  EXPECT_TRUE(envelopeOf(bounded).u.isBounded());
  ZyGePoint3d a, b, c;
  bounded.get(a, b, c);
  expectPoint(a, pu);
  expectPoint(b, org);
  expectPoint(c, pv);
  // Corners of the bounded parallelogram.
  expectPoint(bounded.evalPoint(1, 1), pu + (pv - org));
}

TEST(PlanarConstruct, OriginAndAxes) {
  const ZyGePoint3d o(2, 0, -1);
  const ZyGeVector3d u(0, 3, 0), v(1, 1, 1);
  ZyGeImpPlanarEnt plane(o, u, v, true);
  expectFrame(plane, o, u, v, 0.0);
  EXPECT_EQ(plane.type(true), ZyGe::kBoundedPlane);
  // normal() is the unit of u x v, not an axis of the skew frame.
  expectVector(plane.normal(), u.crossProduct(v).normal());
}

// The coefficient form gives the plane a x + b y + c z + d = 0 with the foot
// of the world origin as origin; getCoefficients returns the normalised
// coefficients.
TEST(PlanarConstruct, Coefficients) {
  const double rows[][4] = {{0, 0, 2, -4}, {1, 0, 0, 0}, {1, 2, 2, 6}, {-3, 0, 4, 10}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r[0] << " " << r[1] << " " << r[2] << " " << r[3]);
    ZyGeImpPlanarEnt plane(r[0], r[1], r[2], r[3]);
    const double len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const ZyGeVector3d n(r[0] / len, r[1] / len, r[2] / len);
    const Frame f = frameOf(plane);
    // The origin satisfies the equation and is the foot of the world origin.
    EXPECT_NEAR(r[0] * f.origin.x + r[1] * f.origin.y + r[2] * f.origin.z + r[3], 0.0, 1e-12);
    EXPECT_NEAR(f.origin.asVector().crossProduct(n).length(), 0.0, 1e-12);
    expectVector(plane.normal(), n);
    double a, b, c, d;
    plane.getCoefficients(a, b, c, d);
    EXPECT_NEAR(a, r[0] / len, kEps);
    EXPECT_NEAR(b, r[1] / len, kEps);
    EXPECT_NEAR(c, r[2] / len, kEps);
    EXPECT_NEAR(d, r[3] / len, kEps);
  }
  ZyGeImpPlanarEnt z2(0, 0, 2, -4);
  expectPoint(z2.pointOnPlane(), ZyGePoint3d(0, 0, 2));
  expectVector(z2.normal(), ZyGeVector3d(0, 0, 1));
}

TEST(PlanarConstruct, CopyCopyAndAssignment) {
  ZyGeImpPlanarEnt src(ZyGePoint3d(1, 2, 3), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 0, 2), false);
  Listener listener;
  ASSERT_TRUE(listener.createLink(src, kLinkPointOnSurface));
  src.setEnvelope(ZyGeImpInterval(true, -1.0, 1e-12), ZyGeImpInterval(0.5, 4.0, 1e-12));
  src.reverseNormal();

  ZyGeImpPlanarEnt copied(src);
  EXPECT_TRUE(copied.isEqualTo(src, ZyGeContext::gTol));
  EXPECT_TRUE(copied.isNormalReversed());
  EXPECT_EQ(copied.firstLink(), nullptr);  // links are not copied

  std::unique_ptr<ZyGeImpPlanarEnt> viaCopy(src.copy());
  EXPECT_TRUE(viaCopy->isEqualTo(src, ZyGeContext::gTol));
  EXPECT_EQ(viaCopy->type(true), src.type(true));

  ZyGeImpPlanarEnt assigned(true);
  Listener other;
  ASSERT_TRUE(other.createLink(assigned, kLinkPointOnSurface));
  assigned = src;
  EXPECT_TRUE(assigned.isEqualTo(src, ZyGeContext::gTol));
  EXPECT_EQ(other.modified, 1);
  EXPECT_EQ(listener.modified, 1);  // the reverseNormal above; copies leave the source alone
  EXPECT_EQ(listener.setInterval, 1);
  listener.removeAllLinks();
  other.removeAllLinks();
}

// ---------------------------------------------------------------------------
// The static planes

TEST(PlanarStatics, CoordinatePlanes) {
  struct Row {
    const ZyGeImpPlanarEnt* plane;
    ZyGeVector3d u, v, n;
  };
  const Row rows[] = {
      {&ZyGeImpPlanarEnt::kXYPlane, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {&ZyGeImpPlanarEnt::kYZPlane, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {&ZyGeImpPlanarEnt::kZXPlane, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
  };
  for (const Row& r : rows) {
    expectFrame(*r.plane, ZyGePoint3d(0, 0, 0), r.u, r.v);
    expectVector(r.plane->normal(), r.n);
    EXPECT_EQ(r.plane->type(true), ZyGe::kPlane);
    EXPECT_FALSE(r.plane->isNormalReversed());
    EXPECT_TRUE(envelopeOf(*r.plane).u.isUnBounded());
    EXPECT_TRUE(envelopeOf(*r.plane).v.isUnBounded());
  }
}

// ---------------------------------------------------------------------------
// Frame queries

TEST(PlanarFrame, CoordSystemIsOrthonormalAndIgnoresTheNormalFlag) {
  for (const Frame& f : frames()) {
    ZyGeImpPlanarEnt plane(f.origin, f.u, f.v, false);
    ZyGePoint3d o;
    ZyGeVector3d x, y;
    plane.getCoordSystem(o, x, y);
    expectPoint(o, f.origin, 0.0);
    expectVector(x, f.u.normal());
    EXPECT_NEAR(y.length(), 1.0, kEps);
    EXPECT_NEAR(x.dotProduct(y), 0.0, 1e-12);
    EXPECT_GT(y.dotProduct(f.v), 0.0);  // on v's side of u
    expectVector(x.crossProduct(y), f.u.crossProduct(f.v).normal(), 1e-12);

    plane.reverseNormal();
    ZyGePoint3d o2;
    ZyGeVector3d x2, y2;
    plane.getCoordSystem(o2, x2, y2);
    expectVector(x2, x, 0.0);
    expectVector(y2, y, 0.0);
  }
}

TEST(PlanarFrame, SignedDistance) {
  ZyGeImpPlanarEnt plane(ZyGePoint3d(0, 0, 2), ZyGeVector3d(0, 0, 1));
  EXPECT_NEAR(plane.signedDistanceTo(ZyGePoint3d(5, -3, 7)), 5.0, kEps);
  EXPECT_NEAR(plane.signedDistanceTo(ZyGePoint3d(5, -3, -1)), -3.0, kEps);
  plane.reverseNormal();
  EXPECT_NEAR(plane.signedDistanceTo(ZyGePoint3d(5, -3, 7)), -5.0, kEps);
}

// ---------------------------------------------------------------------------
// Evaluation and parameters

// evalPoint, the cursor's values and paramOf against the closed form
// origin + u U + v V, for every frame and placement. paramOf must give the
// parameters of the orthogonal projection, so points lifted off the plane
// along its normal map back to the same (u, v); a paramOf that used plain
// dot products with the axes would fail on the skew frames.
TEST(PlanarEval, PointsPartialsAndParametersMatchTheClosedForm) {
  const double params[][2] = {{0, 0}, {1, 0}, {0, 1}, {0.25, -0.5}, {-3, 7}, {120, -45}};
  for (const Placement& pl : placements()) {
    for (const Frame& f0 : frames()) {
      const Frame f{pl.m * f0.origin, pl.m * f0.u, pl.m * f0.v};
      ZyGeImpPlanarEnt plane(f.origin, f.u, f.v, false);
      const ZyGeVector3d n = plane.normal();
      const double reach = pl.scale * 1e3;  // largest |point| of the table, roughly
      for (const auto& uv : params) {
        SCOPED_TRACE(::testing::Message()
                     << pl.name << " origin " << f0.origin.x << " uv " << uv[0] << "," << uv[1]);
        const ZyGePoint3d expected = f.origin + f.u * uv[0] + f.v * uv[1];
        expectPoint(plane.evalPoint(uv[0], uv[1]), expected, 1e-14 * reach);

        ZyGeImpPointOnSurface c(plane, ZyGePoint2d(uv[0], uv[1]));
        expectPoint(c.point(), expected, 1e-14 * reach);
        expectVector(c.uDeriv(1), f.u, 0.0);
        expectVector(c.vDeriv(1), f.v, 0.0);
        expectVector(c.uDeriv(2), ZyGeVector3d(0, 0, 0), 0.0);
        expectVector(c.mixedPartial(), ZyGeVector3d(0, 0, 0), 0.0);
        expectVector(c.normal(), n, 0.0);

        const ZyGePoint3d lifted = expected + n * (3.5 * pl.scale);
        const ZyGePoint2d back = plane.paramOf(lifted, ZyGeContext::gTol);
        const double pe = 1e-9 * (1.0 + std::fabs(uv[0]) + std::fabs(uv[1]));
        EXPECT_NEAR(back.x, uv[0], pe);
        EXPECT_NEAR(back.y, uv[1], pe);
      }
    }
  }
}

// The plane's evaluator fills exactly what its order asks: the point always,
// the first partials for order 1 or with the flag, zero second and mixed
// partials for order 2. A cursor relies on these bits to know what is cached.
TEST(PlanarEval, EvaluateFillsWhatItsOrderAndFlagAsk) {
  ZyGeImpPlanarEnt plane(ZyGePoint3d(1, 2, 3), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 2, 0), false);
  struct Case {
    int n;
    bool flag;
    std::uint16_t mask;
  };
  const Case cases[] = {{0, false, 32},
                        {0, true, 32},
                        {1, false, 32 | 1 | 4},
                        {1, true, 32 | 1 | 4},
                        {2, false, 32 | 2 | 8 | 16},
                        {2, true, 32 | 1 | 2 | 4 | 8 | 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << " flag " << c.flag);
    ZyGePointOnSurfaceData d;
    d.setParameter(ZyGePoint2d(2, 3));
    plane.evaluate(c.n, d, c.flag);
    EXPECT_EQ(d.computedMask(), c.mask);
    ASSERT_NE(d.evalData(), nullptr);
    EXPECT_EQ(d.evalData()->mask(), c.mask);
    expectPoint(d.point(), ZyGePoint3d(3, 8, 3), 0.0);
  }
  // The normal, made from the frame in the cache (made first when missing).
  ZyGePointOnSurfaceData d;
  plane.evalNormal(d);
  EXPECT_TRUE(d.normalIsComputed());
  EXPECT_TRUE(d.pointIsComputed());
  expectVector(d.normal(), ZyGeVector3d(0, 0, 1));
}

TEST(PlanarEval, PeriodicityAndEnvelopeQueries) {
  ZyGeImpPlanarEnt plane(true);
  double period = 42.0;
  EXPECT_FALSE(plane.isPeriodicInU(period));
  EXPECT_FALSE(plane.isPeriodicInV(period));
  EXPECT_EQ(period, 42.0);
  // A parallelogram's opposite sides never meet.
  EXPECT_FALSE(plane.isClosedInU(ZyGeContext::gTol));
  EXPECT_FALSE(plane.isClosedInV(ZyGeContext::gTol));
}

// ---------------------------------------------------------------------------
// Transforms

// A transformed plane is the plane through the transformed points, for
// rotations, scalings, shears and translations.
TEST(PlanarTransform, TransformedPlaneIsThePlaneThroughTransformedPoints) {
  ZyGeMatrix3d shear;
  shear.entry[0][1] = 0.75;
  shear.entry[2][0] = -0.5;
  shear.entry[1][3] = 4.0;
  const ZyGeMatrix3d matrices[] = {
      ZyGeMatrix3d::rotation(1.1, ZyGeVector3d(1, -2, 0.5), ZyGePoint3d(3, 0, 1)),
      ZyGeMatrix3d::scaling(2.5, ZyGePoint3d(1, 1, 1)),
      ZyGeMatrix3d::translation(ZyGeVector3d(-1e3, 2e3, 7)), shear};
  for (const ZyGeMatrix3d& m : matrices) {
    for (bool bounded : {false, true}) {
      const ZyGePoint3d pu(3, 1, 0), org(1, 1, 1), pv(1, 4, 2);
      ZyGeImpPlanarEnt plane(pu, org, pv, bounded);
      Listener listener;
      ASSERT_TRUE(listener.createLink(plane, kLinkPointOnSurface));
      plane.transformBy(m);
      EXPECT_EQ(listener.transformed, 1);
      EXPECT_TRUE(listener.lastMatrix.isEqualTo(m));
      ZyGeImpPlanarEnt through(m * pu, m * org, m * pv, bounded);
      ZyGeTol tol;
      tol.pointTol = 1e-9;
      tol.vectorTol = 1e-9;
      EXPECT_TRUE(plane.isEqualTo(through, tol));
      EXPECT_FALSE(plane.isNormalReversed());
      listener.removeAllLinks();
    }
  }
}

// A mirroring toggles the normal flag so that the normal is the mirror image
// of the old one (the image frame alone would give its negation).
TEST(PlanarTransform, MirroringTogglesTheNormalFlag) {
  ZyGeImpPlanarEnt plane(ZyGePoint3d(1, 2, 3), ZyGeVector3d(1, 2, 2));
  const ZyGeVector3d n = plane.normal();
  const ZyGeMatrix3d mirror = ZyGeMatrix3d().setToMirroring(
      ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0));  // z -> -z
  plane.transformBy(mirror);
  EXPECT_TRUE(plane.isNormalReversed());
  expectVector(plane.normal(), ZyGeVector3d(n.x, n.y, -n.z));
  expectPoint(plane.pointOnPlane(), ZyGePoint3d(1, 2, -3));
  plane.transformBy(mirror);
  EXPECT_FALSE(plane.isNormalReversed());
  expectVector(plane.normal(), n);

  // The generic scaleBy of the entity base goes through transformBy as well.
  ZyGeImpPlanarEnt reflected(ZyGePoint3d(0, 0, 5), ZyGeVector3d(0, 0, 1));
  reflected.scaleBy(2.0, ZyGePoint3d(0, 0, 0));
  expectPoint(reflected.pointOnPlane(), ZyGePoint3d(0, 0, 10));
  EXPECT_FALSE(reflected.isNormalReversed());
}

TEST(PlanarTransform, TranslateByMovesTheOriginOnly) {
  ZyGeImpPlanarEnt plane(ZyGePoint3d(1, 1, 1), ZyGeVector3d(2, 0, 0), ZyGeVector3d(0, 3, 0), true);
  Listener listener;
  ASSERT_TRUE(listener.createLink(plane, kLinkPointOnSurface));
  plane.translateBy(ZyGeVector3d(0, 0, -4));
  expectFrame(plane, ZyGePoint3d(1, 1, -3), ZyGeVector3d(2, 0, 0), ZyGeVector3d(0, 3, 0), 0.0);
  EXPECT_EQ(listener.transformed, 1);
  EXPECT_TRUE(listener.lastMatrix.isEqualTo(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, -4))));
  EXPECT_EQ(plane.type(true), ZyGe::kBoundedPlane);
  listener.removeAllLinks();
}

// ---------------------------------------------------------------------------
// Reversed normals

TEST(PlanarReverse, ReverseNormalTogglesAndNotifiesEachTime) {
  ZyGeImpPlanarEnt plane(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1));
  Listener listener;
  ASSERT_TRUE(listener.createLink(plane, kLinkPointOnSurface));
  plane.reverseNormal();
  EXPECT_TRUE(plane.isNormalReversed());
  expectVector(plane.normal(), ZyGeVector3d(0, 0, -1));
  plane.reverseNormal();
  EXPECT_FALSE(plane.isNormalReversed());
  expectVector(plane.normal(), ZyGeVector3d(0, 0, 1));
  EXPECT_EQ(listener.modified, 2);
  listener.removeAllLinks();
}

// The set forms on a reversed plane: point-and-normal and the coefficients
// keep the given normal; three points negate v; origin and axes store as
// given.
TEST(PlanarReverse, SetFormsOnAReversedPlane) {
  ZyGeImpPlanarEnt plane;
  plane.reverseNormal();

  plane.set(ZyGePoint3d(1, 1, 1), ZyGeVector3d(1, 2, 3));
  expectVector(plane.normal(), ZyGeVector3d(1, 2, 3).normal());

  plane.set(0, 0, 2, -4);
  expectVector(plane.normal(), ZyGeVector3d(0, 0, 1));
  expectPoint(plane.pointOnPlane(), ZyGePoint3d(0, 0, 2));

  const ZyGePoint3d pu(3, 1, 0), org(1, 1, 1), pv(1, 4, 2);
  plane.set(pu, org, pv, false);
  ZyGePoint3d a, b, c;
  plane.get(a, b, c);
  expectPoint(a, pu);
  expectPoint(b, org);
  expectPoint(c, ZyGePoint3d(2 * org.x - pv.x, 2 * org.y - pv.y, 2 * org.z - pv.z));
  // Negated v and the reversed flag: the normal is that of the points as given.
  expectVector(plane.normal(), (pu - org).crossProduct(pv - org).normal());

  plane.set(org, pu - org, pv - org, false);
  expectFrame(plane, org, pu - org, pv - org, 0.0);
  expectVector(plane.normal(), -(pu - org).crossProduct(pv - org).normal());
}

// ---------------------------------------------------------------------------
// Set forms: notifications and tags

TEST(PlanarConstruct, SetFormsNotifyAndRetag) {
  ZyGeImpPlanarEnt plane(true);
  Listener listener;
  ASSERT_TRUE(listener.createLink(plane, kLinkPointOnSurface));
  plane.set(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 1, 0));
  EXPECT_EQ(plane.type(true), ZyGe::kPlane);
  EXPECT_TRUE(envelopeOf(plane).u.isUnBounded());
  plane.set(ZyGePoint3d(1, 0, 0), ZyGePoint3d(0, 0, 0), ZyGePoint3d(0, 1, 0), true);
  EXPECT_EQ(plane.type(true), ZyGe::kBoundedPlane);
  plane.set(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), false);
  EXPECT_EQ(plane.type(true), ZyGe::kPlane);
  plane.set(1, 1, 1, 1);
  plane.unbound();
  EXPECT_EQ(listener.modified, 5);
  EXPECT_EQ(listener.setInterval, 0);
  listener.removeAllLinks();
}

// ---------------------------------------------------------------------------
// Identity

TEST(PlanarIdentity, TypeAndKind) {
  ZyGeImpPlanarEnt plane;
  ZyGeImpPlanarEnt bounded(true);
  EXPECT_EQ(plane.type(false), ZyGe::kPlanarEnt);
  EXPECT_EQ(bounded.type(false), ZyGe::kPlanarEnt);
  EXPECT_EQ(bounded.type(true), ZyGe::kBoundedPlane);
  for (bool pub : {false, true}) {
    EXPECT_TRUE(plane.isKindOf(ZyGe::kPlanarEnt, pub));
    EXPECT_TRUE(plane.isKindOf(ZyGe::kSurface, pub));
    EXPECT_TRUE(plane.isKindOf(ZyGe::kEntity3d, pub));
    EXPECT_TRUE(plane.isKindOf(ZyGe::kImpObject, pub));
    EXPECT_FALSE(plane.isKindOf(ZyGe::kCurve3d, pub));
  }
  EXPECT_TRUE(plane.isKindOf(ZyGe::kPlane, true));
  EXPECT_FALSE(plane.isKindOf(ZyGe::kPlane, false));
  EXPECT_FALSE(plane.isKindOf(ZyGe::kBoundedPlane, true));
  EXPECT_TRUE(bounded.isKindOf(ZyGe::kBoundedPlane, true));
}

// ---------------------------------------------------------------------------
// Comparison

TEST(PlanarCompare, IsEqualTo) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGePoint3d o(1, 2, 3);
  const ZyGeVector3d u(1, 0, 0), v(0, 1, 1);
  ZyGeImpPlanarEnt a(o, u, v, false);
  EXPECT_TRUE(a.isEqualTo(a, tol));
  EXPECT_TRUE(a.isEqualTo(ZyGeImpPlanarEnt(o, u, v, false), tol));
  EXPECT_TRUE(a.isEqualTo(ZyGeImpPlanarEnt(o + ZyGeVector3d(1e-11, 0, 0), u, v, false), tol));
  EXPECT_FALSE(a.isEqualTo(ZyGeImpPlanarEnt(o + ZyGeVector3d(1e-9, 0, 0), u, v, false), tol));
  // The same plane with another parameterisation is not equal.
  EXPECT_FALSE(a.isEqualTo(ZyGeImpPlanarEnt(o, u * 2.0, v, false), tol));
  EXPECT_FALSE(a.isEqualTo(ZyGeImpPlanarEnt(o + u, u, v, false), tol));
  // Bounded versus unbounded: another public kind.
  EXPECT_FALSE(a.isEqualTo(ZyGeImpPlanarEnt(o, u, v, true), tol));
  // The normal flag only.
  ZyGeImpPlanarEnt flipped(o, u, v, false);
  flipped.reverseNormal();
  EXPECT_FALSE(a.isEqualTo(flipped, tol));
  // Same tag and frame, different envelope.
  ZyGeImpPlanarEnt halfPlane(o, u, v, false);
  halfPlane.setEnvelope(ZyGeImpInterval(true, 0.0, 1e-12), ZyGeImpInterval());
  EXPECT_EQ(halfPlane.type(true), ZyGe::kPlane);
  EXPECT_FALSE(a.isEqualTo(halfPlane, tol));
  // Not a plane at all.
  EXPECT_FALSE(a.isEqualTo(ZyGeImpLinearEnt3d(), tol));
  EXPECT_TRUE(a == ZyGeImpPlanarEnt(o, u, v, false));
}

TEST(PlanarCompare, ParallelAndPerpendicular) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeImpPlanarEnt xy(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1));
  ZyGeImpPlanarEnt lifted(ZyGePoint3d(0, 0, 9), ZyGeVector3d(0, 0, -2));
  ZyGeImpPlanarEnt xz(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 1, 0));
  ZyGeImpPlanarEnt tilted(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 1, 1));
  EXPECT_TRUE(xy.isParallelTo(lifted, tol));
  EXPECT_FALSE(xy.isParallelTo(xz, tol));
  EXPECT_TRUE(xy.isPerpendicularTo(xz, tol));
  EXPECT_FALSE(xy.isPerpendicularTo(tilted, tol));
  EXPECT_FALSE(xy.isParallelTo(tilted, tol));

  ZyGeImpLinearEnt3d alongX(ZyGePoint3d(0, 0, 5), ZyGeVector3d(3, 0, 0), false, false);
  ZyGeImpLinearEnt3d alongZ(ZyGePoint3d(1, 1, 1), ZyGeVector3d(0, 0, -2), false, false);
  EXPECT_TRUE(xy.isParallelTo(alongX, tol));
  EXPECT_FALSE(xy.isPerpendicularTo(alongX, tol));
  EXPECT_TRUE(xy.isPerpendicularTo(alongZ, tol));
  EXPECT_FALSE(xy.isParallelTo(alongZ, tol));
}

TEST(PlanarCompare, IsCoplanarTo) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGePoint3d o(1, -2, 0.5);
  const ZyGeVector3d u(2, 0.5, -1), v(-0.5, 1.5, 0.25);
  const ZyGeVector3d n = u.crossProduct(v).normal();
  ZyGeImpPlanarEnt a(o, u, v, true);

  // Another frame of the same plane, bounded elsewhere: coplanar.
  ZyGeImpPlanarEnt b(o + u * 5.0 - v * 3.0, v * 2.0, u + v, true);
  EXPECT_TRUE(a.isCoplanarTo(b, tol));
  EXPECT_TRUE(b.isCoplanarTo(a, tol));
  // The opposite normal still spans the same plane.
  ZyGeImpPlanarEnt reversed(o, v, u, false);
  EXPECT_TRUE(a.isCoplanarTo(reversed, tol));
  // Parallel but apart.
  EXPECT_FALSE(a.isCoplanarTo(ZyGeImpPlanarEnt(o + n * 1e-6, u, v, false), tol));
  EXPECT_TRUE(a.isCoplanarTo(ZyGeImpPlanarEnt(o + n * 1e-11, u, v, false), tol));
  // Through a common point but crossing.
  EXPECT_FALSE(a.isCoplanarTo(ZyGeImpPlanarEnt(o, u, n, false), tol));
  // Neither entity changed.
  EXPECT_EQ(a.type(true), ZyGe::kBoundedPlane);
  EXPECT_TRUE(envelopeOf(a).u.isBounded());
}

// Two coplanar planes whose origins lie 1e6 apart: measured from the far
// origin the on-plane residual exceeds the point tolerance, so the test must
// measure next to one origin. Both orders, both far sides.
TEST(PlanarCompare, IsCoplanarToWithFarApartOrigins) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeVector3d u = ZyGeVector3d(1, 1, 0.3).normal();
  const ZyGeVector3d v = ZyGeVector3d(-1, 1, 0.7).normal();
  const ZyGePoint3d near(0.3, -0.2, 0.1);
  const ZyGeVector3d far = u * 7.3e5 - v * 6.9e5;  // about 1e6 along the plane
  ZyGeImpPlanarEnt a(near, u, v, false);
  ZyGeImpPlanarEnt b(near + far, v, u, false);
  EXPECT_TRUE(a.isCoplanarTo(b, tol));
  EXPECT_TRUE(b.isCoplanarTo(a, tol));
  // Still sensitive to a real offset of the far plane.
  const ZyGeVector3d n = u.crossProduct(v).normal();
  ZyGeImpPlanarEnt off(near + far + n * 1e-6, v, u, false);
  EXPECT_FALSE(a.isCoplanarTo(off, tol));
  EXPECT_FALSE(off.isCoplanarTo(a, tol));
}

// ---------------------------------------------------------------------------
// Envelope

// Every combination of side bits survives setEnvelope / getEnvelope with its
// values, the tag stays, and setEnvelope notifies as an interval change.
TEST(PlanarEnvelope, EverySideCombinationRoundTrips) {
  for (int bits = 0; bits < 16; ++bits) {
    SCOPED_TRACE(bits);
    auto make = [](bool low, bool high, double lo, double hi) {
      ZyGeImpInterval iv(1e-12);
      if (low && high) {
        iv.set(lo, hi);
      } else if (low) {
        iv.set(true, lo);
      } else if (high) {
        iv.set(false, hi);
      }
      return iv;
    };
    const ZyGeImpInterval u = make(bits & 1, bits & 2, -1.5, 2.5);
    const ZyGeImpInterval v = make(bits & 4, bits & 8, 0.25, 3.0);
    ZyGeImpPlanarEnt plane(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                           false);
    Listener listener;
    ASSERT_TRUE(listener.createLink(plane, kLinkPointOnSurface));
    plane.setEnvelope(u, v);
    EXPECT_EQ(listener.setInterval, 1);
    EXPECT_EQ(listener.modified, 0);
    EXPECT_EQ(plane.type(true), ZyGe::kPlane);
    const Envelope e = envelopeOf(plane);
    EXPECT_EQ(e.u.isBoundedBelow(), (bits & 1) != 0);
    EXPECT_EQ(e.u.isBoundedAbove(), (bits & 2) != 0);
    EXPECT_EQ(e.v.isBoundedBelow(), (bits & 4) != 0);
    EXPECT_EQ(e.v.isBoundedAbove(), (bits & 8) != 0);
    if (bits & 1) {
      EXPECT_EQ(e.u.lowerBound(), -1.5);
    }
    if (bits & 2) {
      EXPECT_EQ(e.u.upperBound(), 2.5);
    }
    if (bits & 4) {
      EXPECT_EQ(e.v.lowerBound(), 0.25);
    }
    if (bits & 8) {
      EXPECT_EQ(e.v.upperBound(), 3.0);
    }
    EXPECT_EQ(e.u.tolerance(), 1e-12);  // the caller's interval keeps its tolerance
    listener.removeAllLinks();
  }
}

TEST(PlanarEnvelope, OnlyVUpperBounded) {
  ZyGeImpPlanarEnt plane;
  ZyGeImpInterval v(1e-12);
  v.set(false, 4.0);
  plane.setEnvelope(ZyGeImpInterval(), v);
  const Envelope e = envelopeOf(plane);
  EXPECT_TRUE(e.u.isUnBounded());
  EXPECT_FALSE(e.v.isBoundedBelow());
  ASSERT_TRUE(e.v.isBoundedAbove());
  EXPECT_EQ(e.v.upperBound(), 4.0);
}

TEST(PlanarEnvelope, UnboundKeepsTheTagAndMembershipFollowsTheBits) {
  ZyGeImpPlanarEnt square(true);
  const ZyGeTol& tol = ZyGeContext::gTol;
  EXPECT_TRUE(square.isOn(ZyGePoint3d(0.5, 0.5, 0), tol));
  EXPECT_FALSE(square.isOn(ZyGePoint3d(1.5, 0.5, 0), tol));
  // Just outside, but within the point tolerance of the side: on.
  EXPECT_TRUE(square.isOn(ZyGePoint3d(1.0 + 1e-11, 0.5, 0), tol));
  EXPECT_FALSE(square.isOn(ZyGePoint3d(0.5, 0.5, 1e-6), tol));
  ZyGePoint2d uv;
  EXPECT_FALSE(square.isOn(ZyGePoint3d(3, -2, 0), uv, tol));
  EXPECT_EQ(uv.x, 3.0);  // written even when the answer is false
  EXPECT_EQ(uv.y, -2.0);

  square.unbound();
  EXPECT_EQ(square.type(true), ZyGe::kBoundedPlane);
  EXPECT_TRUE(square.isOn(ZyGePoint3d(1.5, 0.5, 0), tol));
}

// ---------------------------------------------------------------------------
// Bad input: nothing crashes or hangs, degenerate planes stay degenerate.

TEST(PlanarBadInput, DegenerateDefinitions) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeImpPlanarEnt zeroNormal(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 0, 0));
  expectFrame(zeroNormal, ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 0, 0), ZyGeVector3d(0, 0, 0), 0.0);
  expectVector(zeroNormal.normal(), ZyGeVector3d(0, 0, 0), 0.0);

  const ZyGePoint3d p(1, 1, 1);
  ZyGeImpPlanarEnt coincident(p, p, p, true);
  expectVector(coincident.normal(), ZyGeVector3d(0, 0, 0), 0.0);
  ZyGeImpPlanarEnt colinear(ZyGePoint3d(2, 2, 2), p, ZyGePoint3d(3, 3, 3), false);
  expectVector(colinear.normal(), ZyGeVector3d(0, 0, 0), 0.0);

  // Zero coefficients describe no plane: a zero frame rather than NaNs.
  ZyGeImpPlanarEnt noPlane(0, 0, 0, 5);
  expectFrame(noPlane, ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 0), ZyGeVector3d(0, 0, 0), 0.0);

  for (const ZyGeImpPlanarEnt* bad : {&zeroNormal, &coincident, &colinear, &noPlane}) {
    const ZyGePoint2d uv = bad->paramOf(ZyGePoint3d(4, 5, 6), tol);  // divides by zero
    static_cast<void>(uv);
    ZyGeImpPointOnSurface c(*bad, ZyGePoint2d(1, 1));
    c.point();
    c.normal();
    c.inverseTangentVector(ZyGeVector3d(1, 0, 0));
    EXPECT_FALSE(bad->isOn(ZyGePoint3d(4, 5, 6), tol));
    bad->isCoplanarTo(ZyGeImpPlanarEnt::kXYPlane, tol);
    EXPECT_FALSE(bad->isParallelTo(ZyGeImpPlanarEnt::kXYPlane, tol));
    double a, b, cc, d;
    bad->getCoefficients(a, b, cc, d);
    ZyGePoint3d o;
    ZyGeVector3d x, y;
    bad->getCoordSystem(o, x, y);
  }
}

TEST(PlanarBadInput, NonFiniteInput) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeImpPlanarEnt nanPoint(ZyGePoint3d(kNaN, 0, 0), ZyGeVector3d(0, 0, 1));
  ZyGeImpPlanarEnt nanNormal(ZyGePoint3d(0, 0, 0), ZyGeVector3d(kNaN, 0, 1));
  ZyGeImpPlanarEnt nanCoeff(kNaN, 0, 1, 0);
  ZyGeImpPlanarEnt infCoeff(std::numeric_limits<double>::infinity(), 0, 1, 0);
  ZyGeImpPlanarEnt good;
  for (const ZyGeImpPlanarEnt* bad : {&nanPoint, &nanNormal, &nanCoeff, &infCoeff}) {
    EXPECT_FALSE(bad->isEqualTo(good, tol));
    EXPECT_FALSE(good.isEqualTo(*bad, tol));
    bad->isCoplanarTo(good, tol);
    good.isCoplanarTo(*bad, tol);
    bad->isOn(ZyGePoint3d(0, 0, 0), tol);
    bad->paramOf(ZyGePoint3d(1, 2, 3), tol);
    ZyGeImpPlanarEnt copy(*bad);
    copy.transformBy(ZyGeMatrix3d::rotation(0.5, ZyGeVector3d(0, 0, 1)));
  }
  EXPECT_FALSE(good.isOn(ZyGePoint3d(kNaN, 0, 0), tol));
  const ZyGePoint2d uv = good.paramOf(ZyGePoint3d(kNaN, 1, 0), tol);
  EXPECT_TRUE(std::isnan(uv.x));
}

// ===========================================================================
// The surface base

namespace {

// A straight side curve for the boundary tests: the segment base + t dir, t in
// [0, 1], with an exact closest point (the line class's own search lives
// elsewhere). Counts the live instances so leaks and double deletes show.
class SideSegment : public ZyGeImpLinearEnt3d {
 public:
  SideSegment(const ZyGePoint3d& a, const ZyGePoint3d& b) : ZyGeImpLinearEnt3d(a, b, true, true) {
    ++alive;
  }
  SideSegment(const SideSegment& other) : ZyGeImpLinearEnt3d(other) { ++alive; }
  ~SideSegment() override { --alive; }

  using ZyGeImpLinearEnt3d::closestPointTo;
  ZyGePoint3d closestPointTo(const ZyGePoint3d& p, const ZyGeTol&) const override {
    const ZyGePoint3d a = startPoint();
    const ZyGeVector3d d = endPoint() - a;
    double t = (p - a).dotProduct(d) / d.lengthSqrd();
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return a + d * t;
  }
  static int alive;
};
int SideSegment::alive = 0;

// A cylinder sector of radius 1 about Z: (cos u, sin u, v). Its envelope is
// set freely; evalPoint logs its arguments; boundary makes new side segments
// for bounded u sides (entries 1 and 3, heights over a finite v range), as the
// generic scans expect.
class TestCylinder : public ZyGeImpSurface {
 public:
  TestCylinder() : ZyGeImpSurface(false), u(kEnvTol), v(kEnvTol) {}
  TestCylinder(const TestCylinder& other) : ZyGeImpSurface(other), u(other.u), v(other.v) {}

  ZyGe::EntityId type(bool) const override { return ZyGe::kSurface; }
  TestCylinder* copy() const override { return new TestCylinder(*this); }
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& m) override {
    ZyGeImpSurface::transformBy(m);
    notifyTransformed(m);
    return *this;
  }
  bool boundary(ZyGeImpCurve3d** curves) const override {
    ++boundaryCalls;
    for (int i = 0; i < 4; ++i) curves[i] = nullptr;
    const double z0 = v.isBoundedBelow() ? v.lowerBound() : -10.0;
    const double z1 = v.isBoundedAbove() ? v.upperBound() : 10.0;
    const auto side = [&](double a) {
      const ZyGePoint3d base(std::cos(a), std::sin(a), 0.0);
      return new SideSegment(base + ZyGeVector3d(0, 0, z0), base + ZyGeVector3d(0, 0, z1));
    };
    if (u.isBoundedAbove()) curves[1] = side(u.upperBound());
    if (u.isBoundedBelow()) curves[3] = side(u.lowerBound());
    return curves[1] != nullptr || curves[3] != nullptr;
  }
  void getEnvelope(ZyGeImpInterval& uu, ZyGeImpInterval& vv) const override {
    copyInto(u, uu);
    copyInto(v, vv);
  }
  TestCylinder& setEnvelope(const ZyGeImpInterval& uu, const ZyGeImpInterval& vv) override {
    copyInto(uu, u);
    copyInto(vv, v);
    notifySetInterval();
    return *this;
  }
  bool isPeriodicInU(double&) const override { return false; }
  bool isPeriodicInV(double&) const override { return false; }
  ZyGePoint3d evalPoint(double uu, double vv) const override {
    evalLog.push_back(ZyGePoint2d(uu, vv));
    return ZyGePoint3d(std::cos(uu), std::sin(uu), vv);
  }
  // The foot on the cylinder; angles in [0, 2 pi).
  ZyGePoint2d paramOf(const ZyGePoint3d& p, const ZyGeTol&) const override {
    double a = std::atan2(p.y, p.x);
    if (a < 0.0) a += kTwoPi;
    return ZyGePoint2d(a, p.z);
  }
  void evaluate(int, ZyGePointOnSurfaceData& data, bool) const override {
    data.setPoint(evalPoint(data.parameter().x, data.parameter().y));
  }
  void evalNormal(ZyGePointOnSurfaceData& data) const override {
    const double a = data.parameter().x;
    data.setNormal(ZyGeVector3d(std::cos(a), std::sin(a), 0.0));
  }

  static void copyInto(const ZyGeImpInterval& from, ZyGeImpInterval& to) {
    if (from.isBounded()) {
      to.set(from.lowerBound(), from.upperBound());
    } else if (from.isBoundedBelow()) {
      to.set(true, from.lowerBound());
    } else if (from.isBoundedAbove()) {
      to.set(false, from.upperBound());
    } else {
      to.set();
    }
  }
  static constexpr double kEnvTol = 1e-12;

  ZyGeImpInterval u;
  ZyGeImpInterval v;
  mutable std::vector<ZyGePoint2d> evalLog;
  mutable int boundaryCalls = 0;
};

TestCylinder cylinder(bool uLow, double u0, bool uHigh, double u1, bool vLow, double v0, bool vHigh,
                      double v1) {
  TestCylinder c;
  ZyGeImpInterval uu(1e-12), vv(1e-12);
  if (uLow && uHigh) {
    uu.set(u0, u1);
  } else if (uLow) {
    uu.set(true, u0);
  } else if (uHigh) {
    uu.set(false, u1);
  }
  if (vLow && vHigh) {
    vv.set(v0, v1);
  } else if (vLow) {
    vv.set(true, v0);
  } else if (vHigh) {
    vv.set(false, v1);
  }
  c.setEnvelope(uu, vv);
  return c;
}

// A curve whose curve-to-curve closest point is scripted per side curve, so
// the boundary scan's choice and its early stop can be observed.
class ScriptedCurve : public SideSegment {
 public:
  ScriptedCurve() : SideSegment(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0)) {}
  struct Answer {
    const ZyGeImpCurve3d* side;
    ZyGePoint3d onThis;
    ZyGePoint3d onSide;
  };
  using SideSegment::closestPointTo;
  ZyGePoint3d closestPointTo(const ZyGeImpCurve3d& other, ZyGePoint3d& onOther,
                             const ZyGeTol&) const override {
    asked.push_back(&other);
    for (const Answer& a : answers) {
      if (a.side == &other) {
        onOther = a.onSide;
        return a.onThis;
      }
    }
    return ZyGePoint3d(0, 0, 0);
  }
  std::vector<Answer> answers;
  mutable std::vector<const ZyGeImpCurve3d*> asked;
};

}  // namespace

TEST(SurfaceBase, ConstructionKindAndFlag) {
  TestCylinder c;
  EXPECT_EQ(c.entityTag, ZyGe::kSurface);
  EXPECT_FALSE(c.isNormalReversed());
  EXPECT_TRUE(c.isKindOf(ZyGe::kSurface, false));
  EXPECT_TRUE(c.isKindOf(ZyGe::kSurface, true));
  EXPECT_TRUE(c.isKindOf(ZyGe::kEntity3d, false));
  EXPECT_FALSE(c.isKindOf(ZyGe::kPlanarEnt, false));

  Listener listener;
  ASSERT_TRUE(listener.createLink(c, kLinkPointOnSurface));
  c.reverseNormal();
  TestCylinder copied(c);  // copies the flag, notifies nothing
  EXPECT_TRUE(copied.isNormalReversed());
  c.reverseNormal();
  EXPECT_FALSE(c.isNormalReversed());
  EXPECT_EQ(listener.modified, 2);

  // The shared transformBy part: the flag under a mirroring only.
  c.transformBy(ZyGeMatrix3d::rotation(0.3, ZyGeVector3d(0, 1, 0)));
  EXPECT_FALSE(c.isNormalReversed());
  c.transformBy(ZyGeMatrix3d::scaling(-1.0));
  EXPECT_TRUE(c.isNormalReversed());
  EXPECT_EQ(listener.modified, 2);
  EXPECT_EQ(listener.transformed, 2);
  listener.removeAllLinks();
}

TEST(SurfaceBase, IsEqualToComparesKindFlagAndEnvelope) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  TestCylinder a = cylinder(true, 0, true, 1, false, 0, false, 0);
  TestCylinder same = cylinder(true, 0, true, 1, false, 0, false, 0);
  EXPECT_TRUE(a.isEqualTo(a, tol));
  EXPECT_TRUE(a.isEqualTo(same, tol));
  EXPECT_FALSE(a.isEqualTo(cylinder(true, 0, true, 2, false, 0, false, 0), tol));
  EXPECT_FALSE(a.isEqualTo(cylinder(true, 0, true, 1, true, 0, false, 0), tol));
  same.reverseNormal();
  EXPECT_FALSE(a.isEqualTo(same, tol));
  EXPECT_FALSE(a.isEqualTo(ZyGeImpPlanarEnt(), tol));  // another public kind
}

TEST(SurfaceBase, IsWithinEnvelope) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  TestCylinder c = cylinder(true, 0.0, true, 1.0, true, -2.0, false, 0);
  c.evalLog.clear();
  EXPECT_TRUE(c.isWithinEnvelope(0.5, 100.0, tol));
  EXPECT_TRUE(c.isWithinEnvelope(1.0, -2.0, tol));
  EXPECT_TRUE(c.evalLog.empty());  // inside: decided without evaluating

  // Outside by a parameter step whose points differ by less than the point
  // tolerance: inside. Outside by more: not.
  EXPECT_TRUE(c.isWithinEnvelope(1.0 + 1e-11, 0.0, tol));
  EXPECT_TRUE(c.isWithinEnvelope(0.5, -2.0 - 1e-11, tol));
  EXPECT_FALSE(c.isWithinEnvelope(1.001, 0.0, tol));
  EXPECT_FALSE(c.isWithinEnvelope(-0.5, -3.0, tol));
  EXPECT_FALSE(c.evalLog.empty());
}

TEST(SurfaceBase, IsOnWritesTheParametersWhateverTheAnswer) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  TestCylinder c = cylinder(true, 0.0, true, 1.5707963267948966, false, 0, false, 0);
  ZyGePoint2d uv(-1, -1);
  EXPECT_TRUE(c.isOn(ZyGePoint3d(0.6, 0.8, 3.0), uv, tol));
  EXPECT_NEAR(uv.x, std::atan2(0.8, 0.6), kEps);
  EXPECT_EQ(uv.y, 3.0);
  // Off the surface (radius 2): false, parameters written.
  EXPECT_FALSE(c.isOn(ZyGePoint3d(0, 2, 1), uv, tol));
  EXPECT_NEAR(uv.x, 1.5707963267948966, kEps);
  // On the full cylinder but outside the sector.
  EXPECT_FALSE(c.isOn(ZyGePoint3d(-1, 0, 0), uv, tol));
  EXPECT_NEAR(uv.x, 3.141592653589793, kEps);
  EXPECT_TRUE(c.isOn(ZyGePoint3d(1, 0, -4), tol));
}

TEST(SurfaceBase, IsClosedInU) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  // Unbounded on one side: false without any evaluation.
  TestCylinder halfOpen = cylinder(true, 0.0, false, 0, true, 0, true, 1);
  halfOpen.evalLog.clear();
  EXPECT_FALSE(halfOpen.isClosedInU(tol));
  EXPECT_TRUE(halfOpen.evalLog.empty());

  // The full turn closes; with v open on both sides the test values are
  // -100 + 200 * 0.6251637485769099 and -100 + 200 * 0.37483625142309.
  TestCylinder full = cylinder(true, 0.0, true, kTwoPi, false, 0, false, 0);
  full.evalLog.clear();
  EXPECT_TRUE(full.isClosedInU(tol));
  ASSERT_EQ(full.evalLog.size(), 4u);
  EXPECT_DOUBLE_EQ(full.evalLog[0].y, -100.0 + 200.0 * 0.6251637485769099);
  EXPECT_DOUBLE_EQ(full.evalLog[2].y, -100.0 + 200.0 * 0.37483625142309);
  EXPECT_EQ(full.evalLog[0].x, 0.0);
  EXPECT_EQ(full.evalLog[1].x, kTwoPi);

  // v bounded below only: the range [v0, v0 + 100].
  TestCylinder lower = cylinder(true, 0.0, true, kTwoPi, true, 5.0, false, 0);
  lower.evalLog.clear();
  EXPECT_TRUE(lower.isClosedInU(tol));
  EXPECT_DOUBLE_EQ(lower.evalLog[0].y, 0.37483625142309 * 5.0 + 0.6251637485769099 * 105.0);

  // A sector does not close: one comparison decides.
  TestCylinder sector = cylinder(true, 0.0, true, 3.0, false, 0, true, 1.0);
  sector.evalLog.clear();
  EXPECT_FALSE(sector.isClosedInU(tol));
  EXPECT_EQ(sector.evalLog.size(), 2u);
  EXPECT_DOUBLE_EQ(sector.evalLog[0].y, 0.37483625142309 * -99.0 + 0.6251637485769099 * 1.0);
}

TEST(SurfaceBase, IsClosedInV) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  // v runs along the straight rulings: the sides v0 and v1 never meet.
  TestCylinder c = cylinder(true, 0.0, true, 1.0, true, 0.0, true, 2.0);
  c.evalLog.clear();
  EXPECT_FALSE(c.isClosedInV(tol));
  ASSERT_EQ(c.evalLog.size(), 2u);
  EXPECT_DOUBLE_EQ(c.evalLog[0].x, 0.6251637485769099);  // u range [0, 1]
  EXPECT_EQ(c.evalLog[0].y, 0.0);
  EXPECT_EQ(c.evalLog[1].y, 2.0);
  // A zero-length v range closes trivially.
  TestCylinder flat = cylinder(false, 0, false, 0, true, 1.0, true, 1.0);
  flat.evalLog.clear();
  EXPECT_TRUE(flat.isClosedInV(tol));
  EXPECT_DOUBLE_EQ(flat.evalLog[0].x, -100.0 + 200.0 * 0.6251637485769099);
  TestCylinder open = cylinder(true, 0.0, true, 1.0, true, 0.0, false, 0);
  open.evalLog.clear();
  EXPECT_FALSE(open.isClosedInV(tol));
  EXPECT_TRUE(open.evalLog.empty());
}

TEST(SurfaceBase, ClosestPointToBoundaryThroughNewSideCurves) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const int before = SideSegment::alive;
  // Sector [0, pi/2]: sides along (1, 0, z) and (0, 1, z).
  TestCylinder sector = cylinder(true, 0.0, true, 1.5707963267948966, true, 0.0, true, 5.0);
  expectPoint(sector.closestPointToBoundary(ZyGePoint3d(0.1, 2, 3), tol), ZyGePoint3d(0, 1, 3));
  expectPoint(sector.closestPointToBoundary(ZyGePoint3d(3, 0.2, 9), tol), ZyGePoint3d(1, 0, 5));
  EXPECT_EQ(SideSegment::alive, before);  // the scan's curves were deleted

  // Only the last entry bounded: its point, not the origin.
  TestCylinder lowOnly = cylinder(true, 1.5707963267948966, false, 0, false, 0, false, 0);
  expectPoint(lowOnly.closestPointToBoundary(ZyGePoint3d(0, 3, 2), tol), ZyGePoint3d(0, 1, 2),
              1e-12);
  // Nothing bounded: the origin.
  TestCylinder open = cylinder(false, 0, false, 0, false, 0, false, 0);
  expectPoint(open.closestPointToBoundary(ZyGePoint3d(4, 4, 4), tol), ZyGePoint3d(0, 0, 0), 0.0);
  EXPECT_EQ(SideSegment::alive, before);
}

TEST(SurfaceBase, BoundaryScanTakesTheFirstOfTheNearest) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  TestCylinder s;
  SideSegment a(ZyGePoint3d(0, 1, 0), ZyGePoint3d(1, 1, 0));    // distance 1 from origin
  SideSegment b(ZyGePoint3d(0, -1, 0), ZyGePoint3d(1, -1, 0));  // distance 1 as well
  SideSegment c(ZyGePoint3d(0, 0, 3), ZyGePoint3d(1, 0, 3));    // distance 3
  ZyGeImpCurve3d* sides[4] = {&c, &a, nullptr, &b};
  expectPoint(s.closestPointToBoundary(ZyGePoint3d(0, 0, 0), sides, tol), ZyGePoint3d(0, 1, 0));
  ZyGeImpCurve3d* none[4] = {nullptr, nullptr, nullptr, nullptr};
  expectPoint(s.closestPointToBoundary(ZyGePoint3d(5, 5, 5), none, tol), ZyGePoint3d(0, 0, 0));
}

TEST(SurfaceBase, CurveToBoundaryScanStopsWhereTheCurveMeetsASide) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  TestCylinder s;
  SideSegment e0(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  SideSegment e1(ZyGePoint3d(0, 1, 0), ZyGePoint3d(1, 1, 0));
  SideSegment e2(ZyGePoint3d(0, 2, 0), ZyGePoint3d(1, 2, 0));
  SideSegment e3(ZyGePoint3d(0, 3, 0), ZyGePoint3d(1, 3, 0));
  ScriptedCurve curve;
  curve.answers = {{&e0, ZyGePoint3d(0, 0, 5), ZyGePoint3d(0, 0, 0)},   // 5 apart
                   {&e1, ZyGePoint3d(0, 1, 7), ZyGePoint3d(0, 1, 0)},   // 7: not better
                   {&e2, ZyGePoint3d(0, 2, 0), ZyGePoint3d(0, 2, 0)},   // meet: stop
                   {&e3, ZyGePoint3d(9, 9, 9), ZyGePoint3d(9, 9, 9)}};  // never asked
  ZyGeImpCurve3d* sides[4] = {&e0, &e1, &e2, &e3};
  ZyGePoint3d onCurve(-1, -1, -1);
  expectPoint(s.closestCurveToBoundary(curve, sides, onCurve, tol), ZyGePoint3d(0, 2, 0));
  expectPoint(onCurve, ZyGePoint3d(0, 2, 0));
  ASSERT_EQ(curve.asked.size(), 3u);
  EXPECT_EQ(curve.asked[2], &e2);

  // Without a meeting the nearest pair wins; null entries are skipped.
  curve.asked.clear();
  curve.answers[2].onThis = ZyGePoint3d(0, 2, 6);
  ZyGeImpCurve3d* someSides[4] = {&e0, nullptr, &e2, &e1};
  expectPoint(s.closestCurveToBoundary(curve, someSides, onCurve, tol), ZyGePoint3d(0, 0, 0));
  expectPoint(onCurve, ZyGePoint3d(0, 0, 5));
  EXPECT_EQ(curve.asked.size(), 3u);

  // No side at all: both points at the origin.
  ZyGeImpCurve3d* none[4] = {nullptr, nullptr, nullptr, nullptr};
  onCurve.set(4, 4, 4);
  expectPoint(s.closestCurveToBoundary(curve, none, onCurve, tol), ZyGePoint3d(0, 0, 0));
  expectPoint(onCurve, ZyGePoint3d(0, 0, 0));

  // The virtual form asks boundary() for new curves and deletes them.
  const int before = SideSegment::alive;
  TestCylinder sector = cylinder(true, 0.0, true, 1.0, true, 0.0, true, 1.0);
  sector.closestCurveToBoundary(curve, onCurve, tol);
  EXPECT_EQ(sector.boundaryCalls, 1);
  EXPECT_EQ(SideSegment::alive, before);
}

// Without a closest-point algorithm of its own a surface leaves the generic
// cursors where they start, on the XY plane at (0, 0).
TEST(SurfaceBase, GenericClosestPointsWithoutAnAlgorithm) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  TestCylinder c = cylinder(false, 0, false, 0, false, 0, false, 0);
  expectPoint(c.closestPointTo(ZyGePoint3d(3, 4, 0), tol), ZyGePoint3d(0, 0, 0), 0.0);
  EXPECT_NEAR(c.distanceTo(ZyGePoint3d(3, 4, 0), tol), 5.0, kEps);
  ZyGeImpPointOnSurface cursor(c, ZyGePoint2d(0.5, 0.5));
  const ZyGePoint3d before = cursor.point();
  c.getClosestPointTo(ZyGePoint3d(9, 9, 9), cursor, tol);
  expectPoint(cursor.point(), before, 0.0);
  EXPECT_EQ(cursor.parameter().x, 0.5);
  ZyGePoint3d onOther(7, 7, 7);
  expectPoint(c.closestPointTo(ZyGeImpPlanarEnt(), onOther, tol), ZyGePoint3d(0, 0, 0), 0.0);
  expectPoint(onOther, ZyGePoint3d(0, 0, 0), 0.0);
  EXPECT_EQ(c.distanceTo(ZyGeImpPlanarEnt(), tol), 0.0);
}

TEST(SurfaceBase, SetPointBindsAndStoresWithoutEvaluating) {
  TestCylinder c = cylinder(false, 0, false, 0, false, 0, false, 0);
  ZyGeImpPlanarEnt plane;
  ZyGeImpPointOnSurface cursor(plane);
  c.evalLog.clear();
  c.setPoint(cursor, ZyGePoint2d(1, 2), ZyGePoint3d(5, 6, 7));
  EXPECT_EQ(cursor.surface(), &c);
  EXPECT_TRUE(cursor.linked(c, kLinkPointOnSurface));
  EXPECT_EQ(plane.numOwners(kLinkPointOnSurface), 0);
  expectPoint(cursor.point(), ZyGePoint3d(5, 6, 7), 0.0);
  EXPECT_TRUE(c.evalLog.empty());
  EXPECT_EQ(cursor.parameter().y, 2.0);
}

// ===========================================================================
// Slot order of the surface's virtual table: concrete surfaces, the public
// handles and files built against the library rely on every slot keeping its
// place, so a reordered declaration or a drifted signature must fail here.

namespace {

using zyge_test::pick;
using zyge_test::slotOf;

// 1-based as the slots are counted (1 and 2: the destructors).
#define EXPECT_SURFACE_SLOT(number, pmf) EXPECT_EQ(slotOf(pmf), (number)-1) << #pmf

struct SurfaceProbe : TestCylinder {
  virtual int probe() const { return 1; }
};

}  // namespace

TEST(SurfaceSlots, SurfaceBaseOrder) {
  using S = ZyGeImpSurface;
  using E = ZyGeImpEntity3d;
  using P3 = ZyGePoint3d;
  using P2 = ZyGePoint2d;
  using C = ZyGeImpCurve3d;
  using PS = ZyGeImpPointOnSurface;
  using PC = ZyGeImpPointOnCurve3d;
  using IV = ZyGeImpInterval;
  using Tol = ZyGeTol;
  EXPECT_SURFACE_SLOT(3, pick<bool (S::*)(ZyGe::EntityId, bool) const>(&S::isKindOf));
  EXPECT_SURFACE_SLOT(5, pick<S* (S::*)() const>(&S::copy));
  EXPECT_SURFACE_SLOT(10, pick<bool (S::*)(const E&, const Tol&) const>(&S::isEqualTo));
  EXPECT_SURFACE_SLOT(12, pick<E& (S::*)(const ZyGeMatrix3d&)>(&S::transformBy));
  EXPECT_SURFACE_SLOT(17, pick<bool (S::*)(const P3&, const Tol&) const>(&S::isOn));
  EXPECT_SURFACE_SLOT(18, pick<P2 (S::*)(const P3&, const Tol&) const>(&S::paramOf));
  EXPECT_SURFACE_SLOT(19, pick<bool (S::*)(const P3&, P2&, const Tol&) const>(&S::isOn));
  EXPECT_SURFACE_SLOT(20, pick<bool (S::*)(C**) const>(&S::boundary));
  EXPECT_SURFACE_SLOT(21, pick<P3 (S::*)(const P3&, const Tol&) const>(&S::closestPointToBoundary));
  EXPECT_SURFACE_SLOT(22,
                      pick<P3 (S::*)(const C&, P3&, const Tol&) const>(&S::closestCurveToBoundary));
  EXPECT_SURFACE_SLOT(23, pick<P3 (S::*)(const P3&, const Tol&) const>(&S::closestPointTo));
  EXPECT_SURFACE_SLOT(24, pick<P3 (S::*)(const C&, P3&, const Tol&) const>(&S::closestPointTo));
  EXPECT_SURFACE_SLOT(25, pick<P3 (S::*)(const S&, P3&, const Tol&) const>(&S::closestPointTo));
  EXPECT_SURFACE_SLOT(26,
                      pick<void (S::*)(const P3&, PS&, const Tol&) const>(&S::getClosestPointTo));
  EXPECT_SURFACE_SLOT(
      27, pick<void (S::*)(const C&, PC&, PS&, const Tol&) const>(&S::getClosestPointTo));
  EXPECT_SURFACE_SLOT(
      28, pick<void (S::*)(const S&, PS&, PS&, const Tol&) const>(&S::getClosestPointTo));
  EXPECT_SURFACE_SLOT(29, pick<double (S::*)(const P3&, const Tol&) const>(&S::distanceTo));
  EXPECT_SURFACE_SLOT(30, pick<double (S::*)(const C&, const Tol&) const>(&S::distanceTo));
  EXPECT_SURFACE_SLOT(31, pick<double (S::*)(const S&, const Tol&) const>(&S::distanceTo));
  EXPECT_SURFACE_SLOT(32, pick<bool (S::*)() const>(&S::isNormalReversed));
  EXPECT_SURFACE_SLOT(33, pick<S& (S::*)()>(&S::reverseNormal));
  EXPECT_SURFACE_SLOT(34, pick<void (S::*)(IV&, IV&) const>(&S::getEnvelope));
  EXPECT_SURFACE_SLOT(35, pick<S& (S::*)(const IV&, const IV&)>(&S::setEnvelope));
  EXPECT_SURFACE_SLOT(36, pick<bool (S::*)(double&) const>(&S::isPeriodicInU));
  EXPECT_SURFACE_SLOT(37, pick<bool (S::*)(double&) const>(&S::isPeriodicInV));
  EXPECT_SURFACE_SLOT(38, pick<P3 (S::*)(double, double) const>(&S::evalPoint));
  EXPECT_SURFACE_SLOT(39,
                      pick<void (S::*)(int, ZyGePointOnSurfaceData&, bool) const>(&S::evaluate));
  EXPECT_SURFACE_SLOT(40, pick<void (S::*)(ZyGePointOnSurfaceData&) const>(&S::evalNormal));
  // Exactly 40: a class adding one virtual lands in 41.
  EXPECT_SURFACE_SLOT(41, &SurfaceProbe::probe);
}

TEST(SurfaceSlots, PlanarOverridesKeepTheirSlots) {
  using P = ZyGeImpPlanarEnt;
  using E = ZyGeImpEntity3d;
  using P3 = ZyGePoint3d;
  using IV = ZyGeImpInterval;
  using Tol = ZyGeTol;
  EXPECT_SURFACE_SLOT(5, pick<P* (P::*)() const>(&P::copy));
  EXPECT_SURFACE_SLOT(13, pick<E& (P::*)(const ZyGeVector3d&)>(&P::translateBy));
  EXPECT_SURFACE_SLOT(18, pick<ZyGePoint2d (P::*)(const P3&, const Tol&) const>(&P::paramOf));
  EXPECT_SURFACE_SLOT(35, pick<P& (P::*)(const IV&, const IV&)>(&P::setEnvelope));
  EXPECT_SURFACE_SLOT(38, pick<P3 (P::*)(double, double) const>(&P::evalPoint));
  EXPECT_SURFACE_SLOT(40, pick<void (P::*)(ZyGePointOnSurfaceData&) const>(&P::evalNormal));
}

// The entity records and the entity dispatch: round trips of every filed
// kind in every mode (compared by evaluating both entities), the field
// order of the records the format fixes, the abort at every field, hostile
// records, the arc parameter offset and the host filing service.
#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "support/entity_samples.h"
#include "support/memory_filers.h"
#include "support/slot_probe.h"
#include "support/text_dxf_filer.h"
#include "zyge_imp_helix.h"

namespace {

using zyge_test::deleteRead;
using zyge_test::FailMode;
using zyge_test::FilerSet;
using zyge_test::FilerTape;
using zyge_test::FilingMode;
using zyge_test::Kind;
using zyge_test::Sample2d;
using zyge_test::Sample3d;

const FilingMode kModes[] = {FilingMode::kGeneric, FilingMode::kDwg, FilingMode::kDxf};
const char* name(FilingMode m) {
  return m == FilingMode::kGeneric ? "generic" : m == FilingMode::kDwg ? "dwg" : "dxf";
}
constexpr int kBad = ZyGeFileIO::kStatusBadRecord;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- Geometry by evaluation -----------------------------------------------------------

::testing::AssertionResult close(const ZyGePoint3d& a, const ZyGePoint3d& b, double tol,
                                 const std::string& what) {
  if (a.distanceTo(b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                       << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}
::testing::AssertionResult close(const ZyGeVector3d& a, const ZyGeVector3d& b, double tol,
                                 const std::string& what) {
  return close(ZyGePoint3d::kOrigin + a, ZyGePoint3d::kOrigin + b, tol, what);
}
ZyGePoint3d lift(const ZyGePoint2d& p) { return ZyGePoint3d(p.x, p.y, 0.0); }
ZyGeVector3d lift(const ZyGeVector2d& p) { return ZyGeVector3d(p.x, p.y, 0.0); }
const ZyGePoint3d& lift(const ZyGePoint3d& p) { return p; }

// Parameters spread over the curve's interval (over [-2, 2] where it is
// unbounded).
std::vector<double> paramsOf(const ZyGeInterval& i, int n) {
  double lo = -2.0, hi = 2.0;
  if (i.isBoundedBelow()) lo = i.lowerBound();
  if (i.isBoundedAbove()) hi = i.upperBound();
  if (!i.isBoundedBelow() && i.isBoundedAbove()) lo = hi - 4.0;
  if (i.isBoundedBelow() && !i.isBoundedAbove()) hi = lo + 4.0;
  std::vector<double> t;
  for (int k = 0; k < n; ++k) t.push_back(lo + (hi - lo) * k / (n - 1));
  return t;
}

template <class C>
::testing::AssertionResult sameCurve(const C& a, const C& b, double tol) {
  ZyGeInterval ia, ib;
  a.getInterval(ia);
  b.getInterval(ib);
  if (ia.isBoundedBelow() != ib.isBoundedBelow() || ia.isBoundedAbove() != ib.isBoundedAbove()) {
    return ::testing::AssertionFailure() << "intervals bounded differently";
  }
  for (double t : paramsOf(ia, 50)) {
    const auto r =
        close(lift(a.evalPoint(t)), lift(b.evalPoint(t)), tol, "point at " + std::to_string(t));
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameSurface(const ZyGeSurface& a, const ZyGeSurface& b, double tol) {
  for (double u = -1; u <= 1; u += 0.5) {
    for (double v = -1; v <= 1; v += 0.5) {
      const auto r = close(a.evalPoint(ZyGePoint2d(u, v)), b.evalPoint(ZyGePoint2d(u, v)), tol,
                           "surface point");
      if (!r) return r;
    }
  }
  if (a.isNormalReversed() != b.isNormalReversed()) {
    return ::testing::AssertionFailure() << "normal reversed differs";
  }
  return close(static_cast<const ZyGePlanarEnt&>(a).normal(),
               static_cast<const ZyGePlanarEnt&>(b).normal(), tol, "normal");
}

::testing::AssertionResult sameEntity(const ZyGeEntity2d& a, const ZyGeEntity2d& b, double tol);

::testing::AssertionResult sameEntity(const ZyGeEntity3d& a, const ZyGeEntity3d& b, double tol) {
  if (a.type() != b.type()) {
    return ::testing::AssertionFailure() << "types " << a.type() << " and " << b.type();
  }
  switch (a.type()) {
    case ZyGe::kPosition3d:
      return close(static_cast<const ZyGePosition3d&>(a).point3d(),
                   static_cast<const ZyGePosition3d&>(b).point3d(), tol, "position");
    case ZyGe::kPlane:
    case ZyGe::kBoundedPlane:
      return sameSurface(static_cast<const ZyGeSurface&>(a), static_cast<const ZyGeSurface&>(b),
                         tol);
    case ZyGe::kBoundBlock3d: {
      const auto& x = static_cast<const ZyGeBoundBlock3d&>(a);
      const auto& y = static_cast<const ZyGeBoundBlock3d&>(b);
      if (x.isBox() != y.isBox()) return ::testing::AssertionFailure() << "box flag differs";
      ZyGePoint3d p, q;
      ZyGeVector3d d[3], e[3];
      x.get(p, d[0], d[1], d[2]);
      y.get(q, e[0], e[1], e[2]);
      if (auto r = close(p, q, tol, "base"); !r) return r;
      for (int i = 0; i < 3; ++i) {
        if (auto r = close(d[i], e[i], tol, "direction"); !r) return r;
      }
      return ::testing::AssertionSuccess();
    }
    case ZyGe::kPointOnCurve3d: {
      const auto& x = static_cast<const ZyGePointOnCurve3d&>(a);
      const auto& y = static_cast<const ZyGePointOnCurve3d&>(b);
      if (std::fabs(x.parameter() - y.parameter()) > tol) {
        return ::testing::AssertionFailure() << "parameters differ";
      }
      if (auto r = close(x.point(), y.point(), tol, "cursor point"); !r) return r;
      return sameEntity(*x.curve(), *y.curve(), tol);
    }
    case ZyGe::kPointOnSurface: {
      const auto& x = static_cast<const ZyGePointOnSurface&>(a);
      const auto& y = static_cast<const ZyGePointOnSurface&>(b);
      if (auto r = close(x.point(), y.point(), tol, "cursor point"); !r) return r;
      if (auto r = close(x.normal(), y.normal(), tol, "cursor normal"); !r) return r;
      return sameEntity(*x.surface(), *y.surface(), tol);
    }
    case ZyGe::kCurveCurveInt3d: {
      const auto& x = static_cast<const ZyGeCurveCurveInt3d&>(a);
      const auto& y = static_cast<const ZyGeCurveCurveInt3d&>(b);
      if (x.numIntPoints() != y.numIntPoints() || x.numIntPoints() == 0) {
        return ::testing::AssertionFailure()
               << "intersection counts " << x.numIntPoints() << " and " << y.numIntPoints();
      }
      for (int i = 0; i < x.numIntPoints(); ++i) {
        if (auto r = close(x.intPoint(i), y.intPoint(i), 1e-9, "intersection"); !r) return r;
      }
      if (auto r = close(x.planeNormal(), y.planeNormal(), tol, "plane normal"); !r) return r;
      if (auto r = sameEntity(*x.curve1(), *y.curve1(), tol); !r) return r;
      return sameEntity(*x.curve2(), *y.curve2(), tol);
    }
    default:
      if (!a.isKindOf(ZyGe::kCurve3d)) return ::testing::AssertionFailure() << "unexpected kind";
      return sameCurve(static_cast<const ZyGeCurve3d&>(a), static_cast<const ZyGeCurve3d&>(b), tol);
  }
}

::testing::AssertionResult sameEntity(const ZyGeEntity2d& a, const ZyGeEntity2d& b, double tol) {
  if (a.type() != b.type()) {
    return ::testing::AssertionFailure() << "types " << a.type() << " and " << b.type();
  }
  switch (a.type()) {
    case ZyGe::kPosition2d:
      return close(lift(static_cast<const ZyGePosition2d&>(a).point2d()),
                   lift(static_cast<const ZyGePosition2d&>(b).point2d()), tol, "position");
    case ZyGe::kBoundBlock2d: {
      const auto& x = static_cast<const ZyGeBoundBlock2d&>(a);
      const auto& y = static_cast<const ZyGeBoundBlock2d&>(b);
      if (x.isBox() != y.isBox()) return ::testing::AssertionFailure() << "box flag differs";
      ZyGePoint2d p, q;
      ZyGeVector2d d1, d2, e1, e2;
      x.get(p, d1, d2);
      y.get(q, e1, e2);
      if (auto r = close(lift(p), lift(q), tol, "base"); !r) return r;
      if (auto r = close(lift(d1), lift(e1), tol, "direction 1"); !r) return r;
      return close(lift(d2), lift(e2), tol, "direction 2");
    }
    case ZyGe::kPointOnCurve2d: {
      const auto& x = static_cast<const ZyGePointOnCurve2d&>(a);
      const auto& y = static_cast<const ZyGePointOnCurve2d&>(b);
      if (std::fabs(x.parameter() - y.parameter()) > tol) {
        return ::testing::AssertionFailure() << "parameters differ";
      }
      if (auto r = close(lift(x.point()), lift(y.point()), tol, "cursor point"); !r) return r;
      return sameEntity(*x.curve(), *y.curve(), tol);
    }
    case ZyGe::kCurveCurveInt2d: {
      const auto& x = static_cast<const ZyGeCurveCurveInt2d&>(a);
      const auto& y = static_cast<const ZyGeCurveCurveInt2d&>(b);
      if (x.numIntPoints() != y.numIntPoints() || x.numIntPoints() == 0) {
        return ::testing::AssertionFailure() << "intersection counts differ";
      }
      for (int i = 0; i < x.numIntPoints(); ++i) {
        if (auto r = close(lift(x.intPoint(i)), lift(y.intPoint(i)), 1e-9, "intersection"); !r) {
          return r;
        }
      }
      if (auto r = sameEntity(*x.curve1(), *y.curve1(), tol); !r) return r;
      return sameEntity(*x.curve2(), *y.curve2(), tol);
    }
    default:
      if (!a.isKindOf(ZyGe::kCurve2d)) return ::testing::AssertionFailure() << "unexpected kind";
      return sameCurve(static_cast<const ZyGeCurve2d&>(a), static_cast<const ZyGeCurve2d&>(b), tol);
  }
}

// ---- Round trips --------------------------------------------------------------------------

int write(FilerSet& f, FilingMode m, const ZyGeEntity2d& e) {
  return ZyGeFileIO::writeZyGeEntity2d(f.filer(m), e, FilerSet::version(m));
}
int write(FilerSet& f, FilingMode m, const ZyGeEntity3d& e) {
  return ZyGeFileIO::writeZyGeEntity3d(f.filer(m), e, FilerSet::version(m));
}
int read(FilerSet& f, FilingMode m, ZyGeEntity2d*& out, ZyGe::EntityId id) {
  return ZyGeFileIO::readZyGeEntity2d(f.filer(m), out, id, FilerSet::version(m));
}
int read(FilerSet& f, FilingMode m, ZyGeEntity3d*& out, ZyGe::EntityId id) {
  return ZyGeFileIO::readZyGeEntity3d(f.filer(m), out, id, FilerSet::version(m));
}

// Samples whose record rebuilds the same curve from another definition.
bool readsBackAsAnotherDefinition(const std::string& sample) {
  for (const char* n : {"periodic nurbs", "c2 cubic", "cubic with end derivatives",
                        "cubic without fit data", "default cubic"}) {
    if (sample == n) return true;
  }
  return false;
}

// Every filed kind, in every mode and at drawing versions with and without
// the arc parameter offset: the read entity is of the same kind and
// evaluates as the written one (catches a field dropped, swapped or read
// into the wrong setter argument), and every field was consumed.
template <class Sample>
void roundTripAll(const std::vector<Sample>& samples) {
  for (FilingMode m : kModes) {
    for (int version : {29, 30}) {
      for (const Sample& s : samples) {
        SCOPED_TRACE(std::string(name(m)) + " v" + std::to_string(version) + " " + s.name);
        FilerSet f;
        f.setDrawingVersion(version);
        ASSERT_EQ(write(f, m, *s.entity), 0);
        f.tape(m).rewind();
        decltype(s.entity) out = nullptr;
        EXPECT_EQ(read(f, m, out, s.entity->type()), 0);
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(sameEntity(*s.entity, *out, 1e-12));
        // A periodic curve comes back in its clamped form, a cubic that was
        // not filed with a tangent per fit point as the C1 Hermite form of
        // the same curve: the same curve, another definition.
        if (!readsBackAsAnotherDefinition(s.name)) {
          EXPECT_TRUE(out->isEqualTo(*s.entity)) << "isEqualTo";
        }
        EXPECT_EQ(f.tape(m).cursor, f.tape(m).fields.size()) << "fields left unread";
        zyge_test::deleteReadWithNested(out);
      }
    }
  }
}

TEST(EntityRecords, RoundTripEveryKind2d) { roundTripAll(zyge_test::samples2d()); }
TEST(EntityRecords, RoundTripEveryKind3d) { roundTripAll(zyge_test::samples3d()); }

// The drawing entry points file the same records as ZyGeFileIO with their
// sentinels.
TEST(EntityRecords, DrawingEntryPointsRoundTrip) {
  ZyGeNurbCurve3d c = zyge_test::sampleNurb3d(true);
  zyge_test::MemoryDwgFiler dwg;
  ASSERT_EQ(ZyGeDwgIO::outFields(&dwg, c), 0);
  dwg.tape.rewind();
  ZyGeNurbCurve3d back;
  ASSERT_EQ(ZyGeDwgIO::inFields(&dwg, back), 0);
  EXPECT_TRUE(sameEntity(c, back, 1e-12));

  ZyGeCircArc2d arc(ZyGePoint2d(1, 2), 3.0, 0.5, 2.5);
  zyge_test::MemoryDxfFiler dxf;
  ASSERT_EQ(ZyGeDxfIO::outFields(&dxf, arc), 0);
  dxf.tape.rewind();
  ZyGeCircArc2d arcBack;
  ASSERT_EQ(ZyGeDxfIO::inFields(&dxf, arcBack), 0);
  EXPECT_TRUE(sameEntity(arc, arcBack, 1e-12));
}

// ---- Field order ----------------------------------------------------------------------------

// A segment is its start and the step to its end; a line's vector is the
// step to parameter 1, so it keeps the line's parameter scale.
TEST(EntityRecords, LinearFields) {
  FilerSet f;
  ZyGeLineSeg2d seg(ZyGePoint2d(1, 2), ZyGePoint2d(4, 6));
  ASSERT_EQ(ZyGeFileIO::outFields(&f.ge, seg, FilerSet::version(FilingMode::kGeneric)), 0);
  ASSERT_EQ(f.ge.tape.fields.size(), 2u);
  EXPECT_EQ(f.ge.tape.fields[0].kind, Kind::kPoint2d);
  EXPECT_EQ(f.ge.tape.fields[0].d[0], 1.0);
  EXPECT_EQ(f.ge.tape.fields[0].d[1], 2.0);
  EXPECT_EQ(f.ge.tape.fields[1].kind, Kind::kVector2d);
  EXPECT_EQ(f.ge.tape.fields[1].d[0], 3.0);
  EXPECT_EQ(f.ge.tape.fields[1].d[1], 4.0);

  FilerSet g;
  ZyGeLine3d line(ZyGePoint3d(1, 1, 1), ZyGeVector3d(0, 0, 5));
  ASSERT_EQ(ZyGeFileIO::outFields(&g.ge, line, FilerSet::version(FilingMode::kGeneric)), 0);
  ASSERT_EQ(g.ge.tape.fields.size(), 2u);
  const ZyGeVector3d step = line.evalPoint(1.0) - line.pointOnLine();
  EXPECT_EQ(g.ge.tape.fields[1].d[2], step.z);
}

// The arrays of a spline record are built fresh: headers n, max(n, 8), 8.
TEST(EntityRecords, NurbsFieldsAndFreshArrayHeaders) {
  FilerSet f;
  const ZyGeNurbCurve3d c = zyge_test::sampleNurb3d(true);
  ASSERT_EQ(ZyGeFileIO::outFields(&f.ge, c, FilerSet::version(FilingMode::kGeneric)), 0);
  const auto& t = f.ge.tape.fields;
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t[0].kind, Kind::kBoolean);
  EXPECT_EQ(t[1].kind, Kind::kBoolean);
  EXPECT_EQ(t[1].i, 0);  // the periodic flag goes out false
  EXPECT_EQ(t[2].i, 3);  // degree
  // Knot vector: tolerance, 9, physical, grow, 9 knots.
  std::size_t at = 3;
  EXPECT_EQ(t[at].kind, Kind::kDouble);
  EXPECT_EQ(t[at + 1].i, 9);
  at += 4 + 9;
  // Weights: 5, 8, 8; then the points: 5, 8, 8.
  EXPECT_EQ(t[at].i, 5);
  EXPECT_EQ(t[at + 1].i, 8);
  EXPECT_EQ(t[at + 2].i, 8);
  at += 3 + 5;
  EXPECT_EQ(t[at].i, 5);
  EXPECT_EQ(t[at + 1].i, 8);
  EXPECT_EQ(t[at + 2].i, 8);
  EXPECT_EQ(t.size(), at + 3 + 5);
}

// A periodic curve is filed as its clamped form and reads back
// non-periodic, evaluating the same.
TEST(EntityRecords, PeriodicNurbsReadsBackClamped) {
  const ZyGeNurbCurve3d c = zyge_test::samplePeriodicNurb3d();
  double period = 0.0;
  ASSERT_TRUE(c.isPeriodic(period));
  for (FilingMode m : kModes) {
    SCOPED_TRACE(name(m));
    FilerSet f;
    ASSERT_EQ(ZyGeFileIO::outFields(f.filer(m), c, FilerSet::version(m)), 0);
    f.tape(m).rewind();
    ZyGeNurbCurve3d back;
    ASSERT_EQ(ZyGeFileIO::inFields(f.filer(m), back, FilerSet::version(m)), 0);
    EXPECT_FALSE(back.isPeriodic(period));
    EXPECT_TRUE(sameCurve(c, back, 1e-12));
  }
}

// Hand-made NURBS records: header, then the fields.
void pushNurb(FilerTape& t, int degree, const std::vector<double>& knots,
              const std::vector<double>& weights, const std::vector<ZyGePoint2d>& points) {
  t.push(Kind::kBoolean, false).push(Kind::kBoolean, false).push(Kind::kLong, degree);
  t.push(Kind::kDouble, 1e-9).push(Kind::kLong, static_cast<int>(knots.size()));
  t.push(Kind::kLong, static_cast<int>(knots.size())).push(Kind::kLong, 8);
  for (double k : knots) t.push(Kind::kDouble, k);
  t.push(Kind::kLong, static_cast<int>(weights.size()));
  t.push(Kind::kLong, static_cast<int>(weights.size())).push(Kind::kLong, 8);
  for (double w : weights) t.push(Kind::kDouble, w);
  t.push(Kind::kLong, static_cast<int>(points.size()));
  t.push(Kind::kLong, static_cast<int>(points.size())).push(Kind::kLong, 8);
  for (const auto& p : points) t.push(Kind::kPoint2d, p);
}

// The point at t of the B-spline of the degree over the knots, by the
// Cox-de Boor recursion on the basis functions (no library code).
ZyGePoint2d coxDeBoor(int degree, const std::vector<double>& u, const std::vector<ZyGePoint2d>& p,
                      double t) {
  const int n = static_cast<int>(p.size());
  std::vector<double> basis(u.size() - 1, 0.0);
  for (std::size_t i = 0; i + 1 < u.size(); ++i) {
    const bool last = u[i + 1] == u.back() && t == u.back() && u[i] < u[i + 1];
    basis[i] = (u[i] <= t && t < u[i + 1]) || last ? 1.0 : 0.0;
  }
  for (int k = 1; k <= degree; ++k) {
    for (std::size_t i = 0; i + k + 1 < u.size(); ++i) {
      double b = 0.0;
      if (u[i + k] > u[i]) b += (t - u[i]) / (u[i + k] - u[i]) * basis[i];
      if (u[i + k + 1] > u[i + 1])
        b += (u[i + k + 1] - t) / (u[i + k + 1] - u[i + 1]) * basis[i + 1];
      basis[i] = b;
    }
  }
  ZyGePoint2d q(0, 0);
  for (int i = 0; i < n; ++i) {
    q.x += basis[i] * p[i].x;
    q.y += basis[i] * p[i].y;
  }
  return q;
}

// One knot per control point completes to points + 1 + degree knots: the
// first doubled, the last repeated degree more times (catches a completion
// that pads the wrong end or by the wrong count). No weights: not
// rational. The curve read is the B-spline over the completed knots,
// evaluated here by Cox-de Boor over its domain [u(d), u(m-d-1)].
TEST(EntityRecords, KnotPerPointCompletesAndNoWeightsIsPolynomial) {
  FilerSet f;
  const std::vector<ZyGePoint2d> pts = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  pushNurb(f.ge.tape, 2, {0, 1, 2, 3}, {}, pts);
  ZyGeNurbCurve2d c;
  ASSERT_EQ(ZyGeFileIO::inFields(&f.ge, c, FilerSet::version(FilingMode::kGeneric)), 0);
  EXPECT_EQ(c.numKnots(), 4 + 1 + 2);
  EXPECT_FALSE(c.isRational());
  const std::vector<double> completed = {0, 0, 1, 2, 3, 3, 3};
  EXPECT_DOUBLE_EQ(c.startParam(), 1.0);
  EXPECT_DOUBLE_EQ(c.endParam(), 3.0);
  for (double t = 1.0; t <= 3.0; t += 0.125) {
    const ZyGePoint2d want = coxDeBoor(2, completed, pts, t);
    EXPECT_TRUE(close(lift(c.evalPoint(t)), lift(want), 1e-12, "t " + std::to_string(t)));
  }
}

// ---- Cubic splines ------------------------------------------------------------------------

void pushCubic(FilerTape& t, const std::vector<double>& knots,
               const std::vector<ZyGePoint2d>& points, const std::vector<ZyGeVector2d>& derivs) {
  t.push(Kind::kBoolean, false);
  t.push(Kind::kDouble, 1e-9).push(Kind::kLong, static_cast<int>(knots.size()));
  t.push(Kind::kLong, static_cast<int>(knots.size())).push(Kind::kLong, 8);
  for (double k : knots) t.push(Kind::kDouble, k);
  t.push(Kind::kLong, static_cast<int>(points.size()));
  t.push(Kind::kLong, static_cast<int>(points.size())).push(Kind::kLong, 8);
  for (const auto& p : points) t.push(Kind::kPoint2d, p);
  t.push(Kind::kLong, static_cast<int>(derivs.size()));
  t.push(Kind::kLong, static_cast<int>(derivs.size())).push(Kind::kLong, 8);
  for (const auto& d : derivs) t.push(Kind::kVector2d, d);
}

// A C2 cubic through (0,0), (1,0), (2,0) at chord knots 0, 1, 2 with
// natural ends is the line x = t: the record carries the periodic flag, the
// curve's knots, fresh arrays (headers 3, 8, 8) of the fit points and of
// the derivative (1, 0) at each fit knot. Catches derivatives read from
// fit tangents the curve does not have (zero or past the end).
TEST(EntityRecords, CubicFieldsCarryTheCurvesDerivatives) {
  ZyArray<ZyGePoint2d> p;
  for (double x : {0.0, 1.0, 2.0}) p.append(ZyGePoint2d(x, 0));
  const ZyGeCubicSplineCurve2d c(p);
  ASSERT_EQ(c.numFitPoints(), 3);
  FilerSet f;
  ASSERT_EQ(ZyGeFileIO::outFields(&f.ge, c, FilerSet::version(FilingMode::kGeneric)), 0);
  const auto& t = f.ge.tape.fields;
  ASSERT_GE(t.size(), 5u);
  EXPECT_EQ(t[0].kind, Kind::kBoolean);
  EXPECT_EQ(t[0].i, 0);
  const int m = c.numKnots();
  ASSERT_EQ(t[2].i, m);
  for (int k = 0; k < m; ++k) EXPECT_EQ(t[5 + k].d[0], c.knots()[k]) << k;
  std::size_t at = 5 + static_cast<std::size_t>(m);
  ASSERT_EQ(t.size(), at + 3 + 3 + 3 + 3);
  for (int block = 0; block < 2; ++block, at += 6) {
    EXPECT_EQ(t[at].i, 3);
    EXPECT_EQ(t[at + 1].i, 8);
    EXPECT_EQ(t[at + 2].i, 8);
    for (int i = 0; i < 3; ++i) {
      const auto& v = t[at + 3 + static_cast<std::size_t>(i)];
      const double wantX = block == 0 ? i : 1.0;
      EXPECT_NEAR(v.d[0], wantX, 1e-12) << block << " " << i;
      EXPECT_NEAR(v.d[1], 0.0, 1e-12) << block << " " << i;
    }
  }
}

// The knots of a record are the spline's knots (each fit knot with its
// multiplicity) or, from writers that file the fit knots, one per point.
// Every form reads as the cubic through the fit points at the fit knots
// 0, 1, 2.5, 4 with the given first derivatives (checked against the
// record's data). Catches the spline's knots taken as fit knots: they
// coincide, and the curve would not be finite.
TEST(EntityRecords, CubicReadsFitKnotsFromEitherKnotForm) {
  const std::vector<double> fitKnots = {0, 1, 2.5, 4};
  const std::vector<ZyGePoint2d> pts = {{0, 0}, {1, 2}, {3, 1}, {4, -1}};
  const std::vector<ZyGeVector2d> ds = {{1, 2}, {2, 0}, {1, -2}, {0.5, -1}};
  const std::vector<std::vector<double>> forms = {
      fitKnots,                                  // one per fit point
      {0, 0, 0, 0, 1, 1, 2.5, 2.5, 4, 4, 4, 4},  // C1 Hermite knots
      {0, 0, 0, 0, 1, 2.5, 4, 4, 4, 4},          // C2 knots
  };
  for (const auto& knots : forms) {
    SCOPED_TRACE(knots.size());
    for (double scale : {1.0, 1000.0}) {
      FilerSet f;
      std::vector<ZyGePoint2d> moved;
      for (const auto& q : pts) moved.push_back(ZyGePoint2d(q.x * scale + 7, q.y * scale - 3));
      std::vector<ZyGeVector2d> scaled;
      for (const auto& d : ds) scaled.push_back(d * scale);
      pushCubic(f.ge.tape, knots, moved, scaled);
      ZyGeCubicSplineCurve2d c;
      ASSERT_EQ(ZyGeFileIO::inFields(&f.ge, c, FilerSet::version(FilingMode::kGeneric)), 0);
      EXPECT_EQ(f.ge.tape.cursor, f.ge.tape.fields.size());
      for (int i = 0; i < 4; ++i) {
        ZyArray<ZyGeVector2d> d;
        const ZyGePoint2d at = c.evalPoint(fitKnots[i], 1, d);
        EXPECT_TRUE(close(lift(at), lift(moved[i]), 1e-12 * scale, "fit point"));
        ASSERT_EQ(d.length(), 1);
        EXPECT_TRUE(close(lift(d[0]), lift(scaled[i]), 1e-10 * scale, "derivative"));
      }
    }
  }
}

// Cubic records no writer makes: each is refused with the bad-record status
// and leaves the target as it was.
TEST(EntityRecords, HostileCubics) {
  const std::vector<ZyGePoint2d> four = {{0, 0}, {1, 2}, {3, 1}, {4, -1}};
  const std::vector<ZyGeVector2d> d4 = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<double> knots;
    std::vector<ZyGePoint2d> points;
    std::vector<ZyGeVector2d> derivs;
  };
  const Case cases[] = {
      {"a derivative short", {0, 1, 2, 3}, four, {{1, 0}, {1, 0}, {1, 0}}},
      {"derivatives without points", {0, 1}, {}, {{1, 0}}},
      {"one fit point", {0}, {{1, 1}}, {{1, 0}}},
      {"knots fit no point count", {0, 0, 1, 2, 2}, four, d4},
      {"coincident fit knots", {0, 1, 1, 2}, four, d4},
      {"decreasing fit knots", {0, 2, 1, 3}, four, d4},
      {"NaN knot", {0, 1, kNaN, 3}, four, d4},
      {"NaN point", {0, 1, 2, 3}, {{0, 0}, {kNaN, 1}, {2, 0}, {3, 1}}, d4},
      {"infinite derivative", {0, 1, 2, 3}, four, {{1, 0}, {inf, 0}, {1, 0}, {1, 0}}},
      {"control points overflow",
       {0, 1e10, 2e10, 3e10},
       four,
       {{1e300, 0}, {1e300, 0}, {-1e300, 0}, {1e300, 0}}},
  };
  const ZyGeCubicSplineCurve2d before = zyge_test::sampleCubic2d(zyge_test::CubicForm::kHermite);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilerSet f;
    pushCubic(f.ge.tape, c.knots, c.points, c.derivs);
    ZyGeCubicSplineCurve2d target = before;
    EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, target, FilerSet::version(FilingMode::kGeneric)), kBad);
    EXPECT_TRUE(target.isEqualTo(before));
    EXPECT_TRUE(sameCurve(target, before, 0.0));
  }
}

// A box keeps its flag: the block is set before it is marked (marking
// first lets the setter clear the flag again).
TEST(EntityRecords, BoxStaysABox) {
  for (FilingMode m : kModes) {
    FilerSet f;
    ZyGeBoundBlock3d box;
    box.set(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 2, 3));
    ASSERT_TRUE(box.isBox());
    ASSERT_EQ(ZyGeFileIO::outFields(f.filer(m), box, FilerSet::version(m)), 0);
    f.tape(m).rewind();
    ZyGeBoundBlock3d back(ZyGePoint3d(5, 5, 5), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                          ZyGeVector3d(0, 0, 1));
    ASSERT_EQ(ZyGeFileIO::inFields(f.filer(m), back, FilerSet::version(m)), 0);
    EXPECT_TRUE(back.isBox()) << name(m);
    EXPECT_TRUE(back.contains(ZyGePoint3d(1, 2, 3)));
    EXPECT_FALSE(back.contains(ZyGePoint3d(5.5, 5.5, 5.5)));
  }
}

// ---- Arc parameter offset ---------------------------------------------------------------------

// Generic mode and drawings before version 30 end the arc record at its
// last angle; from 30 on one more double carries the offset, which reads
// back into the arc's object.
TEST(EntityRecords, ArcParameterOffsetByDrawingVersion) {
  ZyGeCircArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 2.0, 0.5,
                    2.0);
  static_cast<ZyGeImpEllipArc3d*>(arc.imp)->setParamOffset(0.125);
  struct Case {
    FilingMode mode;
    int version;
    std::size_t fields;  // 3 points/vectors, 3 doubles, maybe the offset
  };
  const Case cases[] = {{FilingMode::kGeneric, 30, 6},
                        {FilingMode::kDwg, 29, 6},
                        {FilingMode::kDwg, 30, 7},
                        {FilingMode::kDxf, 29, 6},
                        {FilingMode::kDxf, 30, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name(c.mode)) + " v" + std::to_string(c.version));
    FilerSet f;
    f.setDrawingVersion(c.version);
    ASSERT_EQ(ZyGeFileIO::outFields(f.filer(c.mode), arc, FilerSet::version(c.mode)), 0);
    ASSERT_EQ(f.tape(c.mode).fields.size(), c.fields);
    if (c.fields == 7) {
      EXPECT_EQ(f.tape(c.mode).fields[6].d[0], 0.125);
    }
    f.tape(c.mode).rewind();
    ZyGeCircArc3d back;
    ASSERT_EQ(ZyGeFileIO::inFields(f.filer(c.mode), back, FilerSet::version(c.mode)), 0);
    EXPECT_EQ(static_cast<ZyGeImpEllipArc3d*>(back.imp)->paramOffset(),
              c.fields == 7 ? 0.125 : 0.0);
  }
}

// A never-used 2D arc holds a pre-init code, not an object: the offset
// must build the arc first rather than take the code for one.
TEST(EntityRecords, ParamOffsetOfADefault2dArc) {
  FilerSet f;
  const ZyGeCircArc2d fresh;
  EXPECT_EQ(ZyGeEllipArcParamOffset::writeParamOffset(f.dwg.asGeFiler(), fresh,
                                                      ZyGeDwgIO::ZyGeDwgIOVersion),
            0);
  EXPECT_FALSE(isInPreInitState(fresh.imp));
  EXPECT_EQ(f.dwg.tape.fields.size(), 1u);
  f.dwg.tape.rewind();
  ZyGeCircArc2d other;
  EXPECT_EQ(ZyGeEllipArcParamOffset::readParamOffset(f.dwg.asGeFiler(), other,
                                                     ZyGeDwgIO::ZyGeDwgIOVersion),
            0);
  // Something that is no elliptical arc.
  ZyGeLineSeg2d seg;
  EXPECT_EQ(ZyGeEllipArcParamOffset::writeParamOffset(f.dwg.asGeFiler(), seg,
                                                      ZyGeDwgIO::ZyGeDwgIOVersion),
            ZyGeFileIO::kStatusNotEllipArc);
  EXPECT_EQ(ZyGeEllipArcParamOffset::fileParamOffset(f.dwg.asGeFiler(), nullptr,
                                                     ZyGeDwgIO::ZyGeDwgIOVersion, true),
            ZyGeFileIO::kStatusNotEllipArc);
}

// ---- A failure at every field -----------------------------------------------------------------

// For every call k of a record's write and read, a filer failing at k: the
// record returns that status, makes no call after k, and frees every handle
// it made (LeakSanitizer checks the last part).
template <class Sample>
void failEverywhere(const std::vector<Sample>& samples) {
  constexpr int kInjected = 77;
  for (FilingMode m : kModes) {
    for (const Sample& s : samples) {
      SCOPED_TRACE(std::string(name(m)) + " " + s.name);
      FilerSet full;
      ASSERT_EQ(write(full, m, *s.entity), 0);
      const int calls = static_cast<int>(full.tape(m).calls.size());
      for (int k = 0; k < calls; ++k) {
        FilerSet f;
        f.tape(m).failAtCall(k, kInjected);
        EXPECT_EQ(write(f, m, *s.entity), kInjected) << "write, call " << k;
        EXPECT_EQ(static_cast<int>(f.tape(m).calls.size()), k + 1) << "write, call " << k;
      }
      full.tape(m).rewind();
      decltype(s.entity) whole = nullptr;
      ASSERT_EQ(read(full, m, whole, s.entity->type()), 0);
      zyge_test::deleteReadWithNested(whole);
      const int readCalls = static_cast<int>(full.tape(m).calls.size());
      for (int k = 0; k < readCalls; ++k) {
        full.tape(m).rewind();
        full.tape(m).failAtCall(k, kInjected);
        decltype(s.entity) out = nullptr;
        EXPECT_EQ(read(full, m, out, s.entity->type()), kInjected) << "read, call " << k;
        EXPECT_EQ(static_cast<int>(full.tape(m).calls.size()), k + 1) << "read, call " << k;
        deleteRead(out);
      }
    }
  }
}

TEST(EntityRecords, FailureAtEveryField2d) { failEverywhere(zyge_test::samples2d()); }
TEST(EntityRecords, FailureAtEveryField3d) { failEverywhere(zyge_test::samples3d()); }

// A one-setter record that fails leaves the handle as it was.
TEST(EntityRecords, FailedReadLeavesTheHandle) {
  FilerSet f;
  ZyGeCircArc3d arc(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 0, 1), 4.0);
  ASSERT_EQ(ZyGeFileIO::outFields(&f.ge, ZyGeCircArc3d(), FilerSet::version(FilingMode::kGeneric)),
            0);
  f.ge.tape.rewind();
  f.ge.tape.failAtCall(5, 9);
  EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, arc, FilerSet::version(FilingMode::kGeneric)), 9);
  EXPECT_EQ(arc.radius(), 4.0);
  EXPECT_TRUE(arc.center().isEqualTo(ZyGePoint3d(1, 2, 3)));
}

// A plane record cut short leaves the plane as it was, not reset to the
// default plane (the reader builds the plane aside).
TEST(EntityRecords, FailedPlaneReadLeavesThePlane) {
  const ZyPemvoVersion v = FilerSet::version(FilingMode::kGeneric);
  FilerSet f;
  const ZyGePlane written(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1));
  ASSERT_EQ(ZyGeFileIO::outFields(&f.ge, written, v), 0);
  for (int k = 0; k < 4; ++k) {
    f.ge.tape.rewind();
    f.ge.tape.failAtCall(k, 5);
    ZyGePlane plane(ZyGePoint3d(1, 2, 3), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 0, 1));
    plane.reverseNormal();
    EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, plane, v), 5);
    EXPECT_TRUE(plane.isNormalReversed()) << k;
    EXPECT_TRUE(plane.pointOnPlane().isEqualTo(ZyGePoint3d(1, 2, 3))) << k;
  }
}

// ---- Hostile records ----------------------------------------------------------------------------

// NURBS records no writer makes: each is refused with the bad-record status
// and leaves the target as it was.
TEST(EntityRecords, HostileNurbs) {
  const std::vector<ZyGePoint2d> four = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  struct Case {
    const char* what;
    int degree;
    std::vector<double> knots, weights;
    std::vector<ZyGePoint2d> points;
  };
  const Case cases[] = {
      {"degree 0", 0, {0, 0, 1, 1}, {}, {{0, 0}, {1, 1}}},
      {"negative degree", -3, {0, 0, 1, 1}, {}, {{0, 0}, {1, 1}}},
      {"absurd degree", 1 << 30, {0, 1, 2, 3}, {}, four},
      {"degree above the maximum", 65, {0, 1, 2, 3}, {}, four},
      {"counts fit no form", 2, {0, 0, 0, 1, 1, 1}, {}, four},
      {"weights not one per point", 1, {0, 0, 1, 2, 3, 3}, {1, 1}, four},
      {"NaN weight", 1, {0, 0, 1, 2, 3, 3}, {1, kNaN, 1, 1}, four},
      {"zero weight", 1, {0, 0, 1, 2, 3, 3}, {1, 0, 1, 1}, four},
      {"NaN knot", 1, {0, 0, kNaN, 2, 3, 3}, {}, four},
      {"decreasing knots", 1, {0, 0, 2, 1, 3, 3}, {}, four},
      {"empty domain", 1, {1, 1, 1, 1, 1, 1}, {}, four},
      {"NaN point", 1, {0, 0, 1, 2, 3, 3}, {}, {{0, 0}, {kNaN, 1}, {2, 0}, {3, 1}}},
      {"infinite point",
       1,
       {0, 0, 1, 2, 3, 3},
       {},
       {{0, 0}, {std::numeric_limits<double>::infinity(), 1}, {2, 0}, {3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilerSet f;
    pushNurb(f.ge.tape, c.degree, c.knots, c.weights, c.points);
    ZyGeNurbCurve2d target = zyge_test::sampleNurb2d(false);
    EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, target, FilerSet::version(FilingMode::kGeneric)), kBad);
    EXPECT_TRUE(sameCurve(target, zyge_test::sampleNurb2d(false), 0.0));
  }
}

// Non-finite values in the simple records are refused before any setter.
TEST(EntityRecords, NonFiniteValuesRefused) {
  {
    FilerSet f;
    f.ge.tape.push(Kind::kPoint3d, ZyGePoint3d(0, kNaN, 0))
        .push(Kind::kVector3d, ZyGeVector3d(1, 0, 0));
    ZyGeLineSeg3d seg(ZyGePoint3d(1, 1, 1), ZyGePoint3d(2, 2, 2));
    EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, seg, FilerSet::version(FilingMode::kGeneric)), kBad);
    EXPECT_TRUE(seg.startPoint().isEqualTo(ZyGePoint3d(1, 1, 1)));
  }
  {
    FilerSet f;
    f.ge.tape.push(Kind::kPoint2d, ZyGePoint2d(0, 0))
        .push(Kind::kVector2d, ZyGeVector2d(1, 0))
        .push(Kind::kDouble, std::numeric_limits<double>::infinity())
        .push(Kind::kDouble, 0.0)
        .push(Kind::kDouble, 1.0)
        .push(Kind::kBoolean, false);
    ZyGeCircArc2d arc(ZyGePoint2d(0, 0), 2.0);
    EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, arc, FilerSet::version(FilingMode::kGeneric)), kBad);
    EXPECT_EQ(arc.radius(), 2.0);
  }
  {
    // A NaN parameter offset read in a drawing mode.
    FilerSet f;
    f.dwg.tape.push(Kind::kDouble, kNaN);
    ZyGeCircArc3d arc;
    EXPECT_EQ(ZyGeEllipArcParamOffset::readParamOffset(f.dwg.asGeFiler(), arc,
                                                       ZyGeDwgIO::ZyGeDwgIOVersion),
              kBad);
    EXPECT_EQ(static_cast<ZyGeImpEllipArc3d*>(arc.imp)->paramOffset(), 0.0);
  }
}

// A nested id of the wrong family never reaches a setter as a curve or a
// surface: a plane or a position where a curve goes, a curve where a
// surface goes, a 3D kind in a 2D record, the other dimension's kind.
TEST(EntityRecords, NestedIdOfTheWrongFamily) {
  const ZyGePoint3d origin(0, 0, 0);
  struct Case {
    const char* what;
    bool is2d;
    bool surface;
    int id;
  };
  const Case cases[] = {
      {"plane as a curve", false, false, ZyGe::kPlane},
      {"position as a curve", false, false, ZyGe::kPosition3d},
      {"bound block as a curve", false, false, ZyGe::kBoundBlock3d},
      {"intersector as a curve", false, false, ZyGe::kCurveCurveInt3d},
      {"2D arc in a 3D record", false, false, ZyGe::kCircArc2d},
      {"3D segment in a 2D record", true, false, ZyGe::kLineSeg3d},
      {"hatch as a curve", false, false, ZyGe::kHatch},
      {"clip boundary as a 2D curve", true, false, ZyGe::kClipBoundary2d},
      {"curve as a surface", false, true, ZyGe::kLineSeg3d},
      {"abstract curve kind", false, false, ZyGe::kCurve3d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilerSet f;
    if (c.surface) {
      f.ge.tape.push(Kind::kPoint2d, ZyGePoint2d(0.5, 0.5));
    } else {
      f.ge.tape.push(Kind::kDouble, 0.5);
    }
    f.ge.tape.push(Kind::kLong, c.id);
    // What the wrong kind's record would hold: a point and two vectors.
    f.ge.tape.push(Kind::kPoint3d, origin)
        .push(Kind::kVector3d, ZyGeVector3d(1, 0, 0))
        .push(Kind::kVector3d, ZyGeVector3d(0, 1, 0));
    const ZyPemvoVersion v = FilerSet::version(FilingMode::kGeneric);
    if (c.surface) {
      ZyGePointOnSurface cursor;
      EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, cursor, v), kBad);
      EXPECT_EQ(cursor.surface(), &ZyGePlane::kXYPlane);
    } else if (c.is2d) {
      ZyGePointOnCurve2d cursor;
      EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, cursor, v), kBad);
      EXPECT_EQ(cursor.curve(), &ZyGeLine2d::kXAxis);
    } else {
      ZyGePointOnCurve3d cursor;
      const ZyGeCurve3d* before = cursor.curve();
      EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, cursor, v), kBad);
      EXPECT_EQ(cursor.curve(), before);
    }
  }
}

// Nesting without end (an offset whose base is an offset whose base is ...,
// a composite whose piece is a composite ...) stops at the depth cap with
// the bad-record status, every level read so far deleted.
TEST(EntityRecords, NestingDepthIsCapped) {
  const ZyPemvoVersion v = FilerSet::version(FilingMode::kGeneric);
  {
    FilerSet f;
    for (int i = 0; i < 200; ++i)
      f.ge.tape.push(Kind::kLong, static_cast<int>(ZyGe::kOffsetCurve3d));
    ZyGeEntity3d* out = nullptr;
    EXPECT_EQ(ZyGeFileIO::readZyGeEntity3d(&f.ge, out, ZyGe::kOffsetCurve3d, v), kBad);
    EXPECT_LE(f.ge.tape.cursor, static_cast<std::size_t>(ZyGeFileIO::kMaxNestingDepth + 1));
    deleteRead(out);
  }
  {
    FilerSet f;
    for (int i = 0; i < 200; ++i) {
      f.ge.tape.push(Kind::kLong, 1).push(Kind::kLong, static_cast<int>(ZyGe::kCompositeCurve2d));
    }
    ZyGeEntity2d* out = nullptr;
    EXPECT_EQ(ZyGeFileIO::readZyGeEntity2d(&f.ge, out, ZyGe::kCompositeCurve2d, v), kBad);
    deleteRead(out);
  }
  {
    // Just within the cap: an offset of an offset ... of a line reads.
    ZyGeLine3d line(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0));
    std::vector<ZyGeOffsetCurve3d*> chain;
    const ZyGeCurve3d* base = &line;
    for (int i = 0; i + 1 < ZyGeFileIO::kMaxNestingDepth; ++i) {
      chain.push_back(new ZyGeOffsetCurve3d(*base, ZyGeVector3d(0, 0, 1), 0.125));
      base = chain.back();
    }
    FilerSet f;
    ASSERT_EQ(ZyGeFileIO::writeZyGeEntity3d(&f.ge, *chain.back(), v), 0);
    f.ge.tape.rewind();
    ZyGeEntity3d* out = nullptr;
    ASSERT_EQ(ZyGeFileIO::readZyGeEntity3d(&f.ge, out, ZyGe::kOffsetCurve3d, v), 0);
    EXPECT_TRUE(sameEntity(*chain.back(), *out, 1e-12));
    // Each level's base belongs with its offset.
    std::vector<ZyGeEntity3d*> levels;
    for (ZyGeEntity3d* e = out; e != nullptr && e->type() == ZyGe::kOffsetCurve3d;) {
      levels.push_back(e);
      e = const_cast<ZyGeCurve3d*>(static_cast<ZyGeOffsetCurve3d*>(e)->curve());
      if (e != nullptr && e->type() != ZyGe::kOffsetCurve3d) levels.push_back(e);
    }
    for (ZyGeEntity3d* e : levels) deleteRead(e);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) delete *it;
  }
}

// Composite counts: none gives the empty composite, a negative one (no
// writer files it) is refused with the composite unchanged; a count the
// stream does not hold fails at the end of the data with the pieces read so
// far deleted and nothing reserved for the claim; a failing count leaves a
// whole composite (its own default) in `out`.
TEST(EntityRecords, CompositeCounts) {
  const ZyPemvoVersion v = FilerSet::version(FilingMode::kGeneric);
  for (int n : {0, -5}) {
    FilerSet f;
    f.ge.tape.push(Kind::kLong, n);
    ZyGeCompositeCurve3d c;
    EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, c, v), n == 0 ? 0 : kBad);
    ZyArray<void*> list;
    c.getCurveList(list);
    EXPECT_EQ(list.length(), n == 0 ? 0 : 1) << n;
  }
  {
    FilerSet f;
    const ZyGeLineSeg3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
    f.ge.tape.push(Kind::kLong, 0x7fffffff).push(Kind::kLong, static_cast<int>(ZyGe::kLineSeg3d));
    ASSERT_EQ(ZyGeFileIO::outFields(&f.ge, seg, v), 0);
    f.ge.tape.rewind();
    ZyGeCompositeCurve3d c;
    EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, c, v), zyge_test::kEndOfData);
  }
  {
    FilerSet f;
    f.ge.tape.failAtCall(0, 12);
    ZyGeEntity2d* out = nullptr;
    EXPECT_EQ(ZyGeFileIO::readZyGeEntity2d(&f.ge, out, ZyGe::kCompositeCurve2d, v), 12);
    ASSERT_NE(out, nullptr);
    auto* c = static_cast<ZyGeCompositeCurve2d*>(out);
    ZyArray<void*> list;
    c->getCurveList(list);
    ASSERT_EQ(list.length(), 1);
    ZyGeInterval range;
    ZyGePoint2d start, end;
    c->getInterval(range, start, end);
    EXPECT_TRUE(start.isEqualTo(ZyGePoint2d(0, 0)));
    EXPECT_TRUE(end.isEqualTo(ZyGePoint2d(1, 0)));
    deleteRead(out);
  }
}

// Reading into a cursor or an intersector that already holds the handles
// of an earlier read deletes those once the new ones are in (LeakSanitizer
// would report them otherwise), and leaves alone a curve the caller linked
// since.
TEST(EntityRecords, RereadReleasesTheEarlierNestedHandles) {
  const ZyPemvoVersion v = FilerSet::version(FilingMode::kGeneric);
  ZyGeLineSeg3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 0, 0));
  ZyGePointOnCurve3d source(seg, 0.25);
  FilerSet f;
  ASSERT_EQ(ZyGeFileIO::outFields(&f.ge, source, v), 0);

  ZyGePointOnCurve3d cursor;
  for (int pass = 0; pass < 3; ++pass) {
    f.ge.tape.rewind();
    ASSERT_EQ(ZyGeFileIO::inFields(&f.ge, cursor, v), 0);
    ASSERT_NE(cursor.curve(), nullptr);
    EXPECT_TRUE(cursor.point().isEqualTo(ZyGePoint3d(1, 0, 0)));
  }
  // The caller's own curve now; a later read must not delete it.
  ZyGeLine3d mine(ZyGePoint3d(0, 0, 1), ZyGeVector3d(1, 0, 0));
  const ZyGeCurve3d* last = cursor.curve();
  cursor.setCurve(mine);
  deleteRead(const_cast<ZyGeCurve3d*>(last));
  f.ge.tape.rewind();
  ASSERT_EQ(ZyGeFileIO::inFields(&f.ge, cursor, v), 0);
  EXPECT_TRUE(mine.evalPoint(1.0).isEqualTo(ZyGePoint3d(1, 0, 1)));
  // The cursor's last curve is the caller's to delete with the cursor.
  const ZyGeCurve3d* kept = cursor.curve();
  cursor.setCurve(mine);
  deleteRead(const_cast<ZyGeCurve3d*>(kept));

  ZyGeCircArc2d a(ZyGePoint2d(0, 0), 2.0);
  ZyGeLineSeg2d b(ZyGePoint2d(-3, 0), ZyGePoint2d(3, 0));
  ZyGeCurveCurveInt2d source2(a, b);
  FilerSet g;
  ASSERT_EQ(ZyGeFileIO::outFields(&g.ge, source2, v), 0);
  ZyGeCurveCurveInt2d inter;
  for (int pass = 0; pass < 3; ++pass) {
    g.ge.tape.rewind();
    ASSERT_EQ(ZyGeFileIO::inFields(&g.ge, inter, v), 0);
    EXPECT_EQ(inter.numIntPoints(), 2);
  }
  const ZyGeCurve2d* c1 = inter.curve1();
  const ZyGeCurve2d* c2 = inter.curve2();
  inter.set(a, b);
  deleteRead(const_cast<ZyGeCurve2d*>(c1));
  deleteRead(const_cast<ZyGeCurve2d*>(c2));
}

// The natural loop of a caller: read a cursor, delete it and its curve,
// build the next cursor (on its own default curve, or on a curve of the
// caller's, which the allocator may place where the deleted ones were) and
// read into it. The earlier read's bookkeeping must never take the new
// curves for its own (AddressSanitizer reports a wrong delete as a double
// free or a use after free).
TEST(EntityRecords, RereadAfterTheCallerDeletedEverything) {
  const ZyPemvoVersion v = FilerSet::version(FilingMode::kGeneric);
  ZyGeLine3d source(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0));
  ZyGePointOnCurve3d written(source, 0.5);
  FilerSet f;
  ASSERT_EQ(ZyGeFileIO::outFields(&f.ge, written, v), 0);
  for (int pass = 0; pass < 8; ++pass) {
    const bool callersCurve = pass % 2 == 1;
    ZyGeLine3d* mine =
        callersCurve ? new ZyGeLine3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0)) : nullptr;
    auto* cursor = mine != nullptr ? new ZyGePointOnCurve3d(*mine) : new ZyGePointOnCurve3d();
    f.ge.tape.rewind();
    ASSERT_EQ(ZyGeFileIO::inFields(&f.ge, *cursor, v), 0);
    f.ge.tape.rewind();
    ASSERT_EQ(ZyGeFileIO::inFields(&f.ge, *cursor, v), 0);
    EXPECT_TRUE(cursor->point().isEqualTo(ZyGePoint3d(0.5, 0, 0)));
    if (mine != nullptr) {
      EXPECT_TRUE(mine->evalPoint(2.0).isEqualTo(ZyGePoint3d(2, 0, 0)));
    }
    zyge_test::deleteReadWithNested(cursor);
    delete mine;
  }
}

// ---- Host filing service ----------------------------------------------------------------------

struct Recorded {
  int slot = -1;
  ZyGeFiler* filer = nullptr;
  const void* entity = nullptr;
  int id = -1;
  const ZyPemvoVersion* version = nullptr;
};

class RecordingService final : public ZyGeFileIOService {
 public:
  std::vector<Recorded> calls;
  int status = 0;
  int writeZyGeEntity2d(ZyGeFiler* f, const ZyGeEntity2d& e, const ZyPemvoVersion& v) override {
    calls.push_back({0, f, &e, -1, &v});
    return status;
  }
  int writeZyGeEntity3d(ZyGeFiler* f, const ZyGeEntity3d& e, const ZyPemvoVersion& v) override {
    calls.push_back({1, f, &e, -1, &v});
    return status;
  }
  int readZyGeEntity2d(ZyGeFiler* f, ZyGeEntity2d*& out, ZyGe::EntityId id,
                       const ZyPemvoVersion& v) override {
    calls.push_back({2, f, &out, id, &v});
    return status;
  }
  int readZyGeEntity3d(ZyGeFiler* f, ZyGeEntity3d*& out, ZyGe::EntityId id,
                       const ZyPemvoVersion& v) override {
    calls.push_back({3, f, &out, id, &v});
    return status;
  }
};

struct HostInstalled {
  explicit HostInstalled(ZyGeFileIOService* s) { ZyGeFileIOService::m_pHost = s; }
  ~HostInstalled() { ZyGeFileIOService::m_pHost = nullptr; }
};

TEST(HostFilingService, SlotOrder) {
  using zyge_test::slotOf;
  EXPECT_EQ(slotOf(&ZyGeFileIOService::writeZyGeEntity2d), 0);
  EXPECT_EQ(slotOf(&ZyGeFileIOService::writeZyGeEntity3d), 1);
  EXPECT_EQ(slotOf(&ZyGeFileIOService::readZyGeEntity2d), 2);
  EXPECT_EQ(slotOf(&ZyGeFileIOService::readZyGeEntity3d), 3);
  EXPECT_EQ(ZyGeFileIOService::m_pHost, nullptr);
}

// Kinds the library does not file: 1 without a service, nothing written;
// with one, exactly its slot with the caller's arguments.
TEST(HostFilingService, KindsTheLibraryDoesNotFile) {
  FilerSet f;
  const ZyPemvoVersion v = FilerSet::version(FilingMode::kGeneric);
  ZyGeEntity3d helix(new ZyGeImpHelix());
  ASSERT_EQ(helix.type(), ZyGe::kHelix);
  EXPECT_EQ(ZyGeFileIO::writeZyGeEntity3d(&f.ge, helix, v), ZyGeFileIO::kStatusNotFiled);
  EXPECT_TRUE(f.ge.tape.calls.empty());
  for (ZyGe::EntityId id :
       {ZyGe::kHatch, ZyGe::kClipBoundary2d, ZyGe::kHelix, ZyGe::kDiscreteSpline3d}) {
    ZyGeEntity3d* out3 = nullptr;
    ZyGeEntity2d* out2 = nullptr;
    EXPECT_EQ(ZyGeFileIO::readZyGeEntity3d(&f.ge, out3, id, v), ZyGeFileIO::kStatusNotFiled);
    EXPECT_EQ(ZyGeFileIO::readZyGeEntity2d(&f.ge, out2, id, v), ZyGeFileIO::kStatusNotFiled);
    EXPECT_EQ(out3, nullptr);
    EXPECT_EQ(out2, nullptr);
  }

  RecordingService service;
  service.status = 41;
  const HostInstalled installed(&service);
  EXPECT_EQ(ZyGeFileIO::writeZyGeEntity3d(&f.ge, helix, v), 41);
  ASSERT_EQ(service.calls.size(), 1u);
  EXPECT_EQ(service.calls[0].slot, 1);
  EXPECT_EQ(service.calls[0].filer, &f.ge);
  EXPECT_EQ(service.calls[0].entity, &helix);
  EXPECT_EQ(service.calls[0].version, &v);
  ZyGeEntity3d* out = nullptr;
  EXPECT_EQ(ZyGeFileIO::readZyGeEntity3d(&f.ge, out, ZyGe::kHelix, v), 41);
  ASSERT_EQ(service.calls.size(), 2u);
  EXPECT_EQ(service.calls[1].slot, 3);
  EXPECT_EQ(service.calls[1].entity, &out);
  EXPECT_EQ(service.calls[1].id, ZyGe::kHelix);
  ZyGeEntity2d* out2 = nullptr;
  EXPECT_EQ(ZyGeFileIO::readZyGeEntity2d(&f.ge, out2, ZyGe::kClipBoundary2d, v), 41);
  EXPECT_EQ(service.calls.back().slot, 2);
  // Library kinds never reach the service.
  ZyGeLineSeg3d seg;
  EXPECT_EQ(ZyGeFileIO::writeZyGeEntity3d(&f.ge, seg, v), 0);
  EXPECT_EQ(service.calls.size(), 3u);
  EXPECT_TRUE(f.ge.tape.calls.size() == 2u);
}

// A host that hands back something that is no curve for a nested curve:
// the record deletes it and refuses.
class WrongKindService final : public ZyGeFileIOService {
 public:
  int readZyGeEntity3d(ZyGeFiler*, ZyGeEntity3d*& out, ZyGe::EntityId,
                       const ZyPemvoVersion&) override {
    out = new ZyGePosition3d(1, 2, 3);
    return 0;
  }
};

TEST(HostFilingService, NestedHostEntityMustBeACurve) {
  WrongKindService service;
  const HostInstalled installed(&service);
  FilerSet f;
  f.ge.tape.push(Kind::kDouble, 0.5).push(Kind::kLong, 5000);  // a kind of the host's own
  ZyGePointOnCurve3d cursor;
  const ZyGeCurve3d* before = cursor.curve();
  EXPECT_EQ(ZyGeFileIO::inFields(&f.ge, cursor, FilerSet::version(FilingMode::kGeneric)), kBad);
  EXPECT_EQ(cursor.curve(), before);
}

// ---- Slots reached in the drawing modes ---------------------------------------------------------

// Logs the slot of every operation the records reach.
class SlotLogDwg final : public ZyDbDwgFiler {
 public:
  std::vector<long> slots;
  int writePoint3d(const ZyGePoint3d&) override { return log(&ZyDbDwgFiler::writePoint3d); }
  int writeVector3d(const ZyGeVector3d&) override { return log(&ZyDbDwgFiler::writeVector3d); }

 private:
  template <class F>
  int log(F f) {
    slots.push_back(zyge_test::slotOf(f));
    return 0;
  }
};

class SlotLogDxf final : public ZyDbDxfFiler {
 public:
  mutable std::vector<long> slots;
  std::vector<int> codes, precisions;
  int status = 0;
  int readStatus = 0;  // of readItem
  int writeStatus = 0;
  int filerStatus() const override {
    slots.push_back(zyge_test::slotOf(&ZyDbDxfFiler::filerStatus));
    return status;
  }
  int writePoint3d(int gc, const ZyGePoint3d&, int p) override {
    return log(&ZyDbDxfFiler::writePoint3d, gc, p);
  }
  int writeVector3d(int gc, const ZyGeVector3d&, int p) override {
    return log(&ZyDbDxfFiler::writeVector3d, gc, p);
  }
  int readItem(ZyDbDxfItem* item) override {
    slots.push_back(zyge_test::slotOf(&ZyDbDxfFiler::readItem));
    item->value.real = 0.0;
    item->value.int16 = 1;
    return readStatus;
  }

 private:
  template <class F>
  int log(F f, int gc, int p) {
    slots.push_back(zyge_test::slotOf(f));
    codes.push_back(gc);
    precisions.push_back(p);
    return writeStatus;
  }
};

TEST(DrawingSlots, SegmentInDwgAndDxf) {
  ZyGeLineSeg3d seg(ZyGePoint3d(1, 2, 3), ZyGePoint3d(4, 5, 6));
  SlotLogDwg dwg;
  ASSERT_EQ(ZyGeDwgIO::outFields(&dwg, seg), 0);
  EXPECT_EQ(dwg.slots, (std::vector<long>{55, 59}));

  SlotLogDxf dxf;
  ASSERT_EQ(ZyGeDxfIO::outFields(&dxf, seg), 0);
  EXPECT_EQ(dxf.slots, (std::vector<long>{39, 9, 41, 9}));
  EXPECT_EQ(dxf.codes, (std::vector<int>{10, 10}));
  EXPECT_EQ(dxf.precisions, (std::vector<int>{-1, -1}));

  // An interval read: five items, each followed by the status.
  SlotLogDxf in;
  ZyGeInterval interval;
  ASSERT_EQ(ZyGeDxfIO::inFields(&in, interval), 0);
  std::vector<long> want;
  for (int i = 0; i < 5; ++i) {
    want.push_back(20);
    want.push_back(9);
  }
  EXPECT_EQ(in.slots, want);
}

// ---- DXF text ---------------------------------------------------------------------------------

namespace dxf_text {

using zyge_test::TextDxfFiler;

// The records of the DXF stream that a DXF reader of its own checks
// (dxf_by_ezdxf.py holds what each record must be): a 3D segment, 2D and 3D
// arcs at drawing versions 29 and 30, a reversed plane, a parallelepiped
// bound block, a cubic NURBS, a two-segment composite and an offset of a
// segment. Default members read into; fill() gives the values written.
struct Stream {
  ZyGeLineSeg3d seg;
  ZyGeCircArc2d arc2;
  ZyGeCircArc3d arc3;
  ZyGePlane plane;
  ZyGeBoundBlock3d block;
  ZyGeNurbCurve3d nurb;
  ZyGeCompositeCurve3d composite;
  ZyGeOffsetCurve3d offset{ZyGeLine3d::kXAxis, ZyGeVector3d::kZAxis, 0.0};
  // What the written composite and offset refer to.
  ZyGeLineSeg3d piece1, piece2, base;

  void fill() {
    piece1.set(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
    piece2.set(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 2, 0));
    ZyArray<void*> list;
    list.append(&piece1);
    list.append(&piece2);
    composite.setCurveList(list);
    base.set(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0));
    offset.setCurve(base);
    offset.setNormal(ZyGeVector3d::kZAxis);
    offset.setOffsetDistance(0.5);
    seg.set(ZyGePoint3d(1, 2, 3), ZyGePoint3d(4, 6, 8));
    arc2.set(ZyGePoint2d(1, 2), 3.0, 0.5, 2.5);
    arc3.set(ZyGePoint3d(0, 0, 1), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 2.0, 0.25, 3.0);
    static_cast<ZyGeImpEllipArc3d*>(arc2.imp)->setParamOffset(0.5);
    static_cast<ZyGeImpEllipArc3d*>(arc3.imp)->setParamOffset(0.25);
    plane.set(ZyGePoint3d(1, 2, 3), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0));
    plane.reverseNormal();
    block.set(ZyGePoint3d(-1, 0, 2), ZyGeVector3d(2, 0, 0), ZyGeVector3d(0, 3, 0),
              ZyGeVector3d(1, 1, 4));
    const double k[] = {0, 0, 0, 0, 1, 1, 1, 1};
    ZyArray<ZyGePoint3d> p;
    p.append(ZyGePoint3d(0, 0, 0));
    p.append(ZyGePoint3d(1, 2, 0));
    p.append(ZyGePoint3d(3, 2, 1));
    p.append(ZyGePoint3d(4, 0, 1));
    nurb = ZyGeNurbCurve3d(3, ZyGeKnotVector(8, k, 1e-9), p);
  }

  // The records in stream order, each through op.
  template <class Op>
  int each(TextDxfFiler& f, Op op) {
    if (const int s = op(seg)) return s;
    for (int version : {29, 30}) {
      f.drawingVersion = version;
      if (const int s = op(arc2)) return s;
      if (const int s = op(arc3)) return s;
    }
    if (const int s = op(plane)) return s;
    if (const int s = op(block)) return s;
    if (const int s = op(nurb)) return s;
    if (const int s = op(composite)) return s;
    return op(offset);
  }
};

double offsetOf(const ZyGeEntity2d& arc) {
  return static_cast<ZyGeImpEllipArc3d*>(arc.imp)->paramOffset();
}
double offsetOf(const ZyGeEntity3d& arc) {
  return static_cast<ZyGeImpEllipArc3d*>(arc.imp)->paramOffset();
}

// Written as code and value lines; with ZYGE_DXF_STREAM set the text also
// goes to that file for the outside reader. Read back through the filer's
// item reader the text rebuilds equal entities, offsets included.
TEST(DxfText, StreamReadsBack) {
  Stream s;
  s.fill();
  TextDxfFiler out;
  ASSERT_EQ(s.each(out, [&](const auto& e) { return ZyGeDxfIO::outFields(&out, e); }), 0);
  out.finish();
  const std::string text = out.text();
  if (const char* path = std::getenv("ZYGE_DXF_STREAM")) {
    FILE* file = std::fopen(path, "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }

  TextDxfFiler in;
  in.load(text);
  Stream back;
  ASSERT_EQ(back.each(in, [&](auto& e) { return ZyGeDxfIO::inFields(&in, e); }), 0);
  EXPECT_TRUE(sameEntity(s.seg, back.seg, 0.0));
  EXPECT_TRUE(sameEntity(s.arc2, back.arc2, 0.0));
  EXPECT_TRUE(sameEntity(s.arc3, back.arc3, 0.0));
  EXPECT_TRUE(sameEntity(s.plane, back.plane, 0.0));
  EXPECT_TRUE(sameEntity(s.block, back.block, 0.0));
  EXPECT_TRUE(sameEntity(s.nurb, back.nurb, 0.0));
  EXPECT_TRUE(sameEntity(s.composite, back.composite, 0.0));
  EXPECT_TRUE(sameEntity(s.offset, back.offset, 0.0));
  // The offset's base read is the caller's, to go with the offset.
  const ZyGeCurve3d* readBase = back.offset.curve();
  back.offset.setCurve(ZyGeLine3d::kXAxis);
  zyge_test::deleteRead(const_cast<ZyGeCurve3d*>(readBase));
  EXPECT_EQ(offsetOf(back.arc2), 0.5);
  EXPECT_EQ(offsetOf(back.arc3), 0.25);
  // Nothing but the end marker is left.
  ZyDbDxfItem item{};
  EXPECT_EQ(in.readItem(&item), TextDxfFiler::kEnd);
}

// A reader takes the value of an item, not its group code: a boolean filed
// under 71 reads as under 70, and any non-zero value is true.
TEST(DxfText, BooleanCodeAndValue) {
  const char* text =
      "71\n2\n10\n1\n20\n2\n30\n3\n10\n1\n20\n0\n30\n0\n10\n0\n20\n1\n30\n0\n0\nEOF\n";
  TextDxfFiler in;
  in.load(text);
  ZyGePlane plane;
  ASSERT_EQ(ZyGeDxfIO::inFields(&in, plane), 0);
  EXPECT_TRUE(plane.isNormalReversed());
  EXPECT_TRUE(plane.normal().isEqualTo(ZyGeVector3d(0, 0, -1)));
  EXPECT_TRUE(plane.pointOnPlane().isEqualTo(ZyGePoint3d(1, 2, 3)));
}

}  // namespace dxf_text

}  // namespace

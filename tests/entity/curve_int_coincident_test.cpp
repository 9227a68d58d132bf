// Coincident stretches of curves of different classes (or of one class with
// different definitions), which the overlap test of equal carriers does not
// see: they must come back from the search as overlaps, not as a run of
// isolated points. Each case is checked against the closed form of the
// common stretch: the points at the ends of each overlap's range on either
// curve, the direction flag, and that the middle of the range on one curve
// lies on the other. Both argument orders, moved, turned and scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "support/int_record_checks.h"
#include "support/test_nurb_curves.h"
#include "support/test_placements.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

using CurvePtr = std::unique_ptr<ZyGeImpCurve3d>;
using Maker = std::function<CurvePtr()>;
using P = ZyGePoint3d;
using V = ZyGeVector3d;

constexpr double kPi = 3.141592653589793;

using Placement = TestPlacement;

std::vector<Placement> placements() { return testPlacements(300.0); }

ZyGeTol scaledTol(double k) { return testScaledTol(k); }

CurvePtr placed(const ZyGeImpCurve3d& curve, const ZyGeMatrix3d& m, bool reversed = false) {
  return testPlaced(curve, m, reversed);
}

Maker nurbs(std::function<ZyGeImpNurbCurve3d()> f) {
  return [f] { return CurvePtr(new ZyGeImpNurbCurve3d(f())); };
}
Maker arc(double r, double a0, double a1) {
  return [=] {
    return CurvePtr(new ZyGeImpEllipArc3d(P(0, 0, 0), V(1, 0, 0), V(0, 1, 0), r, r, a0, a1));
  };
}
Maker reversed(Maker m) {
  return [m] {
    CurvePtr c = m();
    c->reverseParam();
    return c;
  };
}

// The wavy cubic and the same curve with two more knots: one point set,
// different definitions.
ZyGeImpNurbCurve3d wave() {
  return makeNurbCubic({P(0, 0, 0), P(1, 2, 0), P(2, -2, 0), P(3, 2, 0), P(4, -2, 0), P(5, 0, 0)});
}
ZyGeImpNurbCurve3d waveRefined() {
  ZyGeImpNurbCurve3d c = wave();
  c.insertKnot(0.7, 1);
  c.insertKnot(2.2, 1);
  return c;
}
// The quarter of the radius-2 circle turned by -45 degrees: it runs across
// the circle's seam at (2, 0, 0).
ZyGeImpNurbCurve3d quarterAcrossSeam() {
  ZyGeImpNurbCurve3d c = makeNurbQuarter(2.0);
  c.transformBy(ZyGeMatrix3d::rotation(-kPi / 4, V(0, 0, 1), P::kOrigin));
  return c;
}

struct Piece {
  P from, to;  // the ends of the common stretch
};

struct CoincidentCase {
  const char* name;
  Maker first, second;
  bool sameDirection;
  std::vector<Piece> pieces;  // the expected union, as pieces between points
  int overlaps;               // in the first curve's order, then the second's
  int overlapsReversed;
};

// Catches coincident pieces of different classes reported as isolated
// points (the rational quarter circle against the circle of radius 2 gave
// 17) and overlaps whose ranges or direction do not match the curves.
TEST(CurveIntersectCoincident, CommonStretchesAreOverlaps) {
  const double h = std::sqrt(2.0);
  const CoincidentCase cases[] = {
      {"NURBS quarter on arc circle",
       nurbs([] { return makeNurbQuarter(2.0); }),
       arc(2.0, 0.0, 2.0 * kPi),
       true,
       {{P(2, 0, 0), P(0, 2, 0)}},
       1,
       1},
      {"NURBS quarter on reversed arc circle",
       nurbs([] { return makeNurbQuarter(2.0); }),
       reversed(arc(2.0, 0.0, 2.0 * kPi)),
       false,
       {{P(2, 0, 0), P(0, 2, 0)}},
       1,
       1},
      {"arc inside NURBS circle",
       arc(2.0, kPi / 4, 3 * kPi / 4),
       nurbs([] { return makeNurbCircle(2.0); }),
       true,
       {{P(h, h, 0), P(-h, h, 0)}},
       1,
       1},
      {"NURBS quarter on NURBS circle",
       nurbs([] { return makeNurbQuarter(2.0); }),
       nurbs([] { return makeNurbCircle(2.0); }),
       true,
       {{P(2, 0, 0), P(0, 2, 0)}},
       1,
       1},
      {"NURBS arcs overlapping in part",
       nurbs([] { return makeNurbQuarter(2.0); }),
       arc(2.0, kPi / 4, kPi),
       true,
       {{P(h, h, 0), P(0, 2, 0)}},
       1,
       1},
      {"refined spline", nurbs(wave), nurbs(waveRefined), true, {{P(0, 0, 0), P(5, 0, 0)}}, 1, 1},
      {"reversed refined spline",
       nurbs(wave),
       reversed(nurbs(waveRefined)),
       false,
       {{P(0, 0, 0), P(5, 0, 0)}},
       1,
       1},
      // Across the circle's seam the range on the circle is two ranges.
      {"quarter across the seam",
       nurbs(quarterAcrossSeam),
       arc(2.0, 0.0, 2.0 * kPi),
       true,
       {{P(h, -h, 0), P(2, 0, 0)}, {P(2, 0, 0), P(h, h, 0)}},
       2,
       2},
  };
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    const ZyGeTol loose = scaledTol(1e3 * pl.k);
    const V normal = (pl.m * V(0, 0, 1)).normal();
    for (const CoincidentCase& c : cases) {
      const CurvePtr a = placed(*c.first(), pl.m);
      const CurvePtr b = placed(*c.second(), pl.m);
      for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << pl.name << ", order " << order);
        const ZyGeImpCurve3d& u = order == 0 ? *a : *b;
        const ZyGeImpCurve3d& v = order == 0 ? *b : *a;
        ZyGeCurveIntData rec;
        EXPECT_TRUE(u.intersectWith(v, normal, rec, tol));
        EXPECT_EQ(rec.numIntPoints(), 0);
        ASSERT_EQ(rec.numOverlap(), order == 0 ? c.overlaps : c.overlapsReversed);
        std::vector<bool> seen(c.pieces.size(), false);
        for (int k = 0; k < rec.numOverlap(); ++k) {
          ZyGeImpInterval ru, rv;
          P start, end;
          bool same = false;
          rec.getOverlap(k, ru, rv, start, end, same);
          EXPECT_EQ(same, c.sameDirection);
          ASSERT_TRUE(ru.isBounded());
          ASSERT_TRUE(rv.isBounded());
          const P u0 = u.evalPoint(ru.lowerBound()), u1 = u.evalPoint(ru.upperBound());
          const P v0 = v.evalPoint(same ? rv.lowerBound() : rv.upperBound());
          const P v1 = v.evalPoint(same ? rv.upperBound() : rv.lowerBound());
          // Both ranges run between the same two points, in the stated way.
          EXPECT_TRUE(u0.isEqualTo(v0, loose));
          EXPECT_TRUE(u1.isEqualTo(v1, loose));
          EXPECT_TRUE(start.isEqualTo(u0, loose));
          EXPECT_TRUE(end.isEqualTo(u1, loose));
          // The middle of either range lies on the other curve.
          EXPECT_TRUE(v.isOn(u.evalPoint(0.5 * (ru.lowerBound() + ru.upperBound())), tol));
          EXPECT_TRUE(u.isOn(v.evalPoint(0.5 * (rv.lowerBound() + rv.upperBound())), tol));
          for (size_t i = 0; i < c.pieces.size(); ++i) {
            const P x0 = pl.m * c.pieces[i].from, x1 = pl.m * c.pieces[i].to;
            if ((u0.isEqualTo(x0, loose) && u1.isEqualTo(x1, loose)) ||
                (u0.isEqualTo(x1, loose) && u1.isEqualTo(x0, loose))) {
              seen[i] = true;
            }
          }
        }
        for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_TRUE(seen[i]) << "piece " << i;
      }
    }
  }
}

// Catches a coincidence test so loose that a tangential contact, where two
// curves stay within the tolerance over a short stretch, comes back as an
// overlap: touching circles of different radii, the nearly equal radii of
// an internal contact included, meet at one tangent point.
TEST(CurveIntersectCoincident, TangentContactsStayPoints) {
  struct Case {
    const char* name;
    Maker first, second;
    P point;
  };
  const Case cases[] = {
      {"outside", nurbs([] { return makeNurbCircle(1.0); }),
       [] { return CurvePtr(new ZyGeImpEllipArc3d(P(3, 0, 0), V(0, 0, 1), 2.0)); }, P(1, 0, 0)},
      {"inside, radii 1 and 1.001", nurbs([] { return makeNurbCircle(1.0); }),
       [] { return CurvePtr(new ZyGeImpEllipArc3d(P(0.001, 0, 0), V(0, 0, 1), 1.001)); },
       P(-1, 0, 0)},
  };
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    const V normal = (pl.m * V(0, 0, 1)).normal();
    for (const Case& c : cases) {
      const CurvePtr a = placed(*c.first(), pl.m);
      const CurvePtr b = placed(*c.second(), pl.m);
      for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << pl.name << ", order " << order);
        const ZyGeImpCurve3d& u = order == 0 ? *a : *b;
        const ZyGeImpCurve3d& v = order == 0 ? *b : *a;
        ZyGeCurveIntData rec;
        EXPECT_TRUE(u.intersectWith(v, normal, rec, tol));
        EXPECT_EQ(rec.numOverlap(), 0);
        ASSERT_EQ(rec.numIntPoints(), 1);
        // The contact point itself is ill-conditioned along the curves: the
        // gap grows as (dk/2) s^2 with the curvature difference dk (1e-3 of
        // the curvature inside), so rounding in the distance moves it by
        // sqrt(2 eps / dk). It must lie on both curves and near the truth.
        EXPECT_TRUE(u.isOn(rec.intPnt(0), scaledTol(100.0 * pl.k)));
        EXPECT_TRUE(v.isOn(rec.intPnt(0), scaledTol(100.0 * pl.k)));
        EXPECT_TRUE(rec.intPnt(0).isEqualTo(pl.m * c.point, scaledTol(1e5 * pl.k)));
        int cu = 0, cv = 0;
        rec.getIntConfigs(0, cu, cv);
        EXPECT_TRUE(cu == ZyGe::kXInLeftOutLeft || cu == ZyGe::kXInRightOutRight) << cu;
        EXPECT_TRUE(cv == ZyGe::kXInLeftOutLeft || cv == ZyGe::kXInRightOutRight) << cv;
      }
    }
  }
}

// Catches pieces of one carrier that meet end to end reported as nothing
// (the search's pieces only touch there: the quarter circle and the arc
// after it gave no point) or as an unresolved contact: the point has the
// carrier on both sides, configuration 16384 on both curves, as the overlap
// test of equal carriers records it.
TEST(CurveIntersectCoincident, EndToEndOnOneCarrierIsATouchingPoint) {
  struct Case {
    const char* name;
    Maker first, second;
    std::vector<P> points;
  };
  const Case cases[] = {
      {"NURBS quarter then arc",
       nurbs([] { return makeNurbQuarter(2.0); }),
       arc(2.0, kPi / 2, kPi),
       {P(0, 2, 0)}},
      {"NURBS quarter then reversed arc",
       nurbs([] { return makeNurbQuarter(2.0); }),
       reversed(arc(2.0, kPi / 2, kPi)),
       {P(0, 2, 0)}},
      {"complementary arcs", arc(2.0, 0.0, kPi), arc(2.0, kPi, 2 * kPi), {P(2, 0, 0), P(-2, 0, 0)}},
      {"segment then straight spline",
       [] { return CurvePtr(new ZyGeImpLinearEnt3d(P(0, 0, 0), P(1, 0, 0), true, true)); },
       nurbs([] {
         return makeNurbCubic({P(1, 0, 0), P(2, 0, 0), P(3, 0, 0), P(4, 0, 0)});
       }),
       {P(1, 0, 0)}},
  };
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    const V normal = (pl.m * V(0, 0, 1)).normal();
    for (const Case& c : cases) {
      const CurvePtr a = placed(*c.first(), pl.m);
      const CurvePtr b = placed(*c.second(), pl.m);
      for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << pl.name << ", order " << order);
        const ZyGeImpCurve3d& u = order == 0 ? *a : *b;
        const ZyGeImpCurve3d& v = order == 0 ? *b : *a;
        ZyGeCurveIntData rec;
        EXPECT_TRUE(u.intersectWith(v, normal, rec, tol));
        EXPECT_EQ(rec.numOverlap(), 0);
        ASSERT_EQ(rec.numIntPoints(), static_cast<int>(c.points.size()));
        for (const P& x : c.points) {
          const int i = uniqueMeetingAt(rec, u, v, pl.m * x, scaledTol(100.0 * pl.k));
          if (i < 0) continue;
          int cu = 0, cv = 0;
          rec.getIntConfigs(i, cu, cv);
          EXPECT_EQ(cu, ZyGe::kXInOverlapOutOverlap);
          EXPECT_EQ(cv, ZyGe::kXInOverlapOutOverlap);
        }
      }
    }
  }
}

}  // namespace

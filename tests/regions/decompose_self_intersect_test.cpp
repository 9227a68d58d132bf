// Self-intersection decomposition: the outer boundary of planar curves as
// parameter intervals, checked against the known loops of each shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "support/offset_shapes.h"
#include "support/test_curves_int.h"
#include "zyge_decompose_self_intersect.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_interval.h"
#include "zyge_planar_subdivision.h"

namespace {

using offsetshapes::chain;
using offsetshapes::kPi;
using Intervals = ZyArray<ZyGeInterval, ZyArrayObjectCopyReallocator<ZyGeInterval>>;
const ZyGeVector3d kZ(0, 0, 1);

// The union of the intervals as sorted, merged [lo, hi] pairs.
std::vector<std::pair<double, double>> unionOf(const Intervals& iv) {
  std::vector<std::pair<double, double>> v;
  for (int i = 0; i < iv.length(); ++i) v.emplace_back(iv[i].lowerBound(), iv[i].upperBound());
  std::sort(v.begin(), v.end());
  std::vector<std::pair<double, double>> out;
  for (const auto& p : v) {
    if (!out.empty() && p.first <= out.back().second + 1e-9) {
      out.back().second = std::max(out.back().second, p.second);
    } else {
      out.push_back(p);
    }
  }
  return out;
}

double totalOf(const Intervals& iv) {
  double sum = 0.0;
  for (int i = 0; i < iv.length(); ++i) sum += iv[i].upperBound() - iv[i].lowerBound();
  return sum;
}

// A simple closed curve: its boundary pieces cover it once, all with one
// flag, and the flag turns with the orientation (the outer face is walked
// clockwise, so a counter-clockwise curve is run against its direction).
TEST(DecomposeSelfIntersect, SimpleClosedCurveCoveredOnce) {
  ZyGeImpEllipArc3d ccw(ZyGePoint3d(5, 7, 0), kZ, 2.0);
  ZyGeImpEllipArc3d cw(ZyGePoint3d(5, 7, 0), -kZ, 2.0);
  std::unique_ptr<ZyGeImpCompositeCurve3d> square(
      chain({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true));
  struct Case {
    ZyGeImpCurve3d* curve;
    int flag;
  };
  for (const Case& c : {Case{&ccw, 1}, Case{&cw, 0}, Case{square.get(), 1}}) {
    Intervals iv;
    ZyArray<int> flags;
    c.curve->getOutBoundaryFromSelfIntersectingCurve(iv, flags);
    ASSERT_GE(iv.length(), 1);
    ASSERT_EQ(flags.length(), iv.length());
    ZyGeImpInterval whole;
    c.curve->getInterval(whole, false, false);
    const auto u = unionOf(iv);
    ASSERT_EQ(u.size(), 1u);
    EXPECT_NEAR(u[0].first, whole.lowerBound(), 1e-9);
    EXPECT_NEAR(u[0].second, whole.upperBound(), 1e-9);
    EXPECT_NEAR(totalOf(iv), whole.upperBound() - whole.lowerBound(), 1e-9);  // once
    for (int i = 0; i < flags.length(); ++i) EXPECT_EQ(flags[i], c.flag);
  }
}

// A figure-eight: both lobes are outside, so the whole curve is reported,
// and the crossing at the origin is a junction of the decomposition.
TEST(DecomposeSelfIntersect, FigureEightGivesBothLobes) {
  TestFigureEight eight;
  ZyGeImpDecomposeSelfIntersectCurve dec(eight);
  EXPECT_TRUE(dec.isRealJunctionPnt(dec.workCurve->evalPoint(kPi)));
  EXPECT_FALSE(dec.isRealJunctionPnt(ZyGePoint3d(5, 5, 0)));
  Intervals iv;
  ZyArray<int> flags;
  eight.getOutBoundaryFromSelfIntersectingCurve(iv, flags);
  const auto u = unionOf(iv);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_NEAR(u[0].first, 0.0, 1e-9);
  EXPECT_NEAR(u[0].second, 2 * kPi, 1e-9);
  EXPECT_NEAR(totalOf(iv), 2 * kPi, 1e-9);
  // The two lobes turn opposite ways, so the boundary runs along one and
  // against the other.
  bool with = false, against = false;
  for (int i = 0; i < flags.length(); ++i) (flags[i] != 0 ? against : with) = true;
  EXPECT_TRUE(with && against);
}

// The limacon r = 1 + 2 cos t: only the outer loop, exactly the parameters
// outside the inner loop [2 pi / 3, 4 pi / 3]; its length by quadrature
// over the reported intervals is the outer loop's.
TEST(DecomposeSelfIntersect, LimaconOuterLoopOnly) {
  TestLimacon limacon;
  Intervals iv;
  ZyArray<int> flags;
  limacon.getOutBoundaryFromSelfIntersectingCurve(iv, flags);
  const auto u = unionOf(iv);
  ASSERT_EQ(u.size(), 2u);
  EXPECT_NEAR(u[0].first, 0.0, 1e-9);
  EXPECT_NEAR(u[0].second, 2 * kPi / 3, 1e-7);
  EXPECT_NEAR(u[1].first, 4 * kPi / 3, 1e-7);
  EXPECT_NEAR(u[1].second, 2 * kPi, 1e-9);
  // Speed |C'| = sqrt(r^2 + r'^2) = sqrt(5 + 4 cos t); Simpson's rule.
  auto quad = [](double a, double b) {
    const int n = 2000;
    const double h = (b - a) / n;
    double s = 0.0;
    for (int i = 0; i <= n; ++i) {
      const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
      s += w * std::sqrt(5.0 + 4.0 * std::cos(a + i * h));
    }
    return s * h / 3.0;
  };
  double reported = 0.0;
  for (int i = 0; i < iv.length(); ++i) reported += quad(iv[i].lowerBound(), iv[i].upperBound());
  EXPECT_NEAR(reported, 2.0 * quad(0.0, 2 * kPi / 3), 1e-6);
}

// The joints of a composite are cuts only for a moderate number of pieces:
// a 50-gon gets a junction at every vertex, a 120-gon none beyond its start
// pair and the top point. Both still report their whole boundary.
TEST(DecomposeSelfIntersect, LongCompositesGetNoJointJunctions) {
  for (int n : {50, 120}) {
    std::vector<ZyGePoint3d> pts;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * kPi * (i + 0.3) / n;
      pts.push_back(ZyGePoint3d(10 * std::cos(a), 10 * std::sin(a), 0));
    }
    std::unique_ptr<ZyGeImpCompositeCurve3d> poly(chain(pts, true));
    ZyGeImpDecomposeSelfIntersectCurve dec(*poly);
    ASSERT_EQ(dec.firstJunctions.length(), 1);
    int junctions = 0;
    const auto* first = static_cast<const ZyGeJunction*>(dec.firstJunctions[0]);
    const ZyGeJunction* j = first;
    do {
      ++junctions;
      j = j->next;
    } while (j != first && junctions < 10000);
    if (n == 50) {
      EXPECT_GE(junctions, n + 1);
    } else {
      EXPECT_LE(junctions, 3);  // the start pair and the top point
    }
    Intervals iv;
    ZyArray<int> flags;
    dec.getOuterBoundary(iv, flags);
    ZyGeImpInterval whole;
    poly->getInterval(whole, false, false);
    EXPECT_NEAR(totalOf(iv), whole.upperBound() - whole.lowerBound(), 1e-9) << n;
  }
}

// A boundary of fewer than three corners has no piece to match: a
// subdivision that is a bare path gives its middle point twice and appends
// nothing (reading the corners before it would run off the array).
TEST(DecomposeSelfIntersect, ShortBoundaryAppendsNothing) {
  ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 0, 0), kZ, 1.0);
  ZyGeImpDecomposeSelfIntersectCurve dec(circle);
  delete dec.subdivision;
  dec.subdivision = new ZyGeImpPlanarSubd();
  const ZyGePoint3d a(-1, 0, 0), b(0, 1, 0), c(1, 0, 0);
  ASSERT_TRUE(dec.subdivision->addEdge(a, b));
  ASSERT_TRUE(dec.subdivision->addEdge(b, c));
  dec.topPoint = b;
  ZyArray<ZyGePoint3d> boundary;
  dec.subdivision->getOutBoundary(b, boundary);
  ASSERT_LT(boundary.length(), 3);
  // A record that the corners would match.
  dec.segments.setLogicalLength(0);
  dec.segments.append(ZyGeCachedSegmentInfo(b, b, 0.0, 1.0, dec.workCurve));
  Intervals iv;
  ZyArray<int> flags;
  dec.getOuterBoundary(iv, flags);
  EXPECT_EQ(iv.length(), 0);
  EXPECT_EQ(flags.length(), 0);
}

// A curve that is not planar leaves the arrays untouched.
TEST(DecomposeSelfIntersect, NonPlanarCurveUntouched) {
  TestHelix helix;
  Intervals iv;
  iv.append(ZyGeInterval(1.0, 2.0, 1e-12));
  ZyArray<int> flags;
  flags.append(7);
  helix.getOutBoundaryFromSelfIntersectingCurve(iv, flags);
  ASSERT_EQ(iv.length(), 1);
  EXPECT_EQ(iv[0].lowerBound(), 1.0);
  ASSERT_EQ(flags.length(), 1);
  EXPECT_EQ(flags[0], 7);
}

// The piece record: equal when the middle points and the ends agree, the
// ends in either order.
TEST(DecomposeSelfIntersect, SegmentRecords) {
  ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 0, 0), kZ, 1.0);
  const ZyGeCachedSegmentInfo a(circle.evalPoint(0), circle.evalPoint(1), 0.0, 1.0, &circle);
  EXPECT_TRUE(a.mid.isEqualTo(circle.evalPoint(0.5), ZyGeTol()));
  const ZyGeCachedSegmentInfo reversed(a.end, a.start, 1.0, 0.0, &circle);
  EXPECT_TRUE(a == reversed);
  const ZyGeCachedSegmentInfo other(a.start, a.end, 0.0, 1.2, &circle);
  EXPECT_FALSE(a == other);
  ZyGeCachedPointKey p(ZyGePoint3d(1, 2, 5)), q(ZyGePoint3d(1, 3, 0)), r(ZyGePoint3d(1, 2, 0));
  EXPECT_TRUE(p < q);
  EXPECT_FALSE(q < p);
  EXPECT_FALSE(p < r);  // z is ignored
  EXPECT_FALSE(r < p);
}

}  // namespace

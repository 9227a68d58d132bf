// Composite and offset curve handles: the default composite, the hand-over
// of piece handles (and what dies with the composite), parameter maps, the
// 2D offset's matrix and plane, the factory's handle classes for composite
// and offset results, and the exported composite area.
#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <random>
#include <vector>

#include "zyge_imp_composite.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_point.h"

namespace {

constexpr double kPi = 3.141592653589793;

ZyArray<void*> handleList(std::initializer_list<void*> items) {
  ZyArray<void*> list;
  for (void* p : items) list.append(p);
  return list;
}

ZyArray<int> flagList(std::initializer_list<int> items) {
  ZyArray<int> list;
  for (int f : items) list.append(f);
  return list;
}

TEST(CompositeHandles, DefaultCompositeIsTheUnitSegment) {
  ZyGeCompositeCurve3d c3;
  EXPECT_EQ(c3.type(), ZyGe::kCompositeCurve3d);
  ZyArray<void*> list;
  c3.getCurveList(list);
  ASSERT_EQ(list.length(), 1);
  const auto* seg3 = static_cast<ZyGeCurve3d*>(list[0]);
  EXPECT_EQ(seg3->type(), ZyGe::kLineSeg3d);
  ZyGeInterval i3;
  ZyGePoint3d s3, e3;
  seg3->getInterval(i3, s3, e3);
  EXPECT_TRUE(s3.isEqualTo(ZyGePoint3d(0, 0, 0)));
  EXPECT_TRUE(e3.isEqualTo(ZyGePoint3d(1, 0, 0)));
  // The same handle each time: a view the piece owns.
  ZyArray<void*> again;
  c3.getCurveList(again);
  EXPECT_EQ(again[0], list[0]);

  ZyGeCompositeCurve2d c2;
  EXPECT_EQ(c2.type(), ZyGe::kCompositeCurve2d);
  c2.getCurveList(list);
  ASSERT_EQ(list.length(), 1);
  const auto* seg2 = static_cast<ZyGeCurve2d*>(list[0]);
  EXPECT_EQ(seg2->type(), ZyGe::kLineSeg2d);
  ZyGeInterval i2;
  ZyGePoint2d s2, e2;
  seg2->getInterval(i2, s2, e2);
  EXPECT_TRUE(s2.isEqualTo(ZyGePoint2d(0, 0)));
  EXPECT_TRUE(e2.isEqualTo(ZyGePoint2d(1, 0)));

  // A copy is a composite of its own pieces.
  const ZyGeCompositeCurve3d copy(c3);
  copy.getCurveList(again);
  ASSERT_EQ(again.length(), 1);
  EXPECT_NE(again[0], list[0]);
}

// A segment that counts the live objects of its class, so that a test sees
// which pieces were destroyed (a watching cursor would keep them alive).
class CountedSeg : public ZyGeImpLinearEnt3d {
 public:
  CountedSeg(const ZyGePoint3d& a, const ZyGePoint3d& b) : ZyGeImpLinearEnt3d(a, b, true, true) {
    ++alive;
  }
  CountedSeg(const CountedSeg& o) : ZyGeImpLinearEnt3d(o) { ++alive; }
  ~CountedSeg() override { --alive; }
  CountedSeg* copy() const override { return new CountedSeg(*this); }
  static int alive;
};
int CountedSeg::alive = 0;

// A heap handle owning a counted segment.
ZyGeCurve3d* countedHandle(const ZyGePoint3d& a, const ZyGePoint3d& b) {
  return new ZyGeCurve3d(new CountedSeg(a, b));
}

// Catches a composite that leaves handed-over handles behind (the pieces
// stay alive, and the leak checker finds the handles) or deletes handles
// the caller kept.
TEST(CompositeHandles, HandedOverPiecesDieWithTheCompositeKeptOnesStay) {
  ASSERT_EQ(CountedSeg::alive, 0);
  ZyGeCurve3d* a = countedHandle(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  ZyGeCurve3d* b = countedHandle(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 2, 0));
  {
    ZyGeCompositeCurve3d c(handleList({a, b}), flagList({1, 1}));
    EXPECT_NEAR(c.evalPoint(2.0).y, 1.0, 1e-12);
    ZyArray<void*> list;
    c.getCurveList(list);
    ASSERT_EQ(list.length(), 2);
    EXPECT_EQ(list[0], a);  // the caller's own handle, now the composite's
    EXPECT_EQ(CountedSeg::alive, 2);
  }
  EXPECT_EQ(CountedSeg::alive, 0);

  ZyGeCurve3d* keep1 = countedHandle(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  ZyGeCurve3d* keep2 = countedHandle(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 2, 0));
  {
    ZyGeCompositeCurve3d c(handleList({keep1, keep2}), flagList({0, 0}));
    EXPECT_NEAR(c.length(0.0, 3.0), 3.0, 1e-9);
  }
  // Still valid and owning.
  EXPECT_EQ(CountedSeg::alive, 2);
  EXPECT_TRUE(keep2->evalPoint(1.0).isEqualTo(ZyGePoint3d(1, 2, 0)));
  EXPECT_EQ(keep1->ownershipTag, zyge_handle_detail::kOwns);
  delete keep1;
  delete keep2;
  EXPECT_EQ(CountedSeg::alive, 0);

  // setCurveList hands over the same way; the old pieces leave.
  ZyGeCurve3d* d = countedHandle(ZyGePoint3d(0, 0, 0), ZyGePoint3d(0, 1, 0));
  {
    ZyGeCompositeCurve3d c;
    c.setCurveList(handleList({d}), flagList({1}));
    ZyArray<void*> list;
    c.getCurveList(list);
    ASSERT_EQ(list.length(), 1);
    EXPECT_EQ(list[0], d);
    ZyGeCurve3d* e = countedHandle(ZyGePoint3d(0, 1, 0), ZyGePoint3d(0, 3, 0));
    c.setCurveList(handleList({e}), flagList({1}));
    EXPECT_EQ(CountedSeg::alive, 1);
  }
  EXPECT_EQ(CountedSeg::alive, 0);
}

// A flagged zero-length segment is no piece: it goes at once, and its
// handle with it (no leak, no handle left on a freed object).
TEST(CompositeHandles, FlaggedPieceTheCompositeDropsLeavesNothing) {
  ASSERT_EQ(CountedSeg::alive, 0);
  ZyGeCurve3d* a = countedHandle(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  ZyGeCurve3d* zero = countedHandle(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 0, 0));
  ZyGeCurve3d* b = countedHandle(ZyGePoint3d(1, 0, 0), ZyGePoint3d(2, 1, 0));
  {
    ZyGeCompositeCurve3d c(handleList({a, zero, b}), flagList({1, 1, 1}));
    EXPECT_EQ(CountedSeg::alive, 2);
    ZyArray<void*> list;
    c.getCurveList(list);
    EXPECT_EQ(list.length(), 2);
  }
  EXPECT_EQ(CountedSeg::alive, 0);

  // The same in 2D.
  auto* p = new ZyGeLineSeg2d(ZyGePoint2d(0, 0), ZyGePoint2d(1, 0));
  auto* q = new ZyGeLineSeg2d(ZyGePoint2d(1, 0), ZyGePoint2d(1, 0));
  ZyGeCompositeCurve2d c2(handleList({p, q}), flagList({1, 1}));
  ZyArray<void*> list;
  c2.getCurveList(list);
  EXPECT_EQ(list.length(), 1);
}

TEST(CompositeHandles, ParameterMaps) {
  ZyGeLineSeg3d a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0));
  ZyGeLineSeg3d b(ZyGePoint3d(2, 0, 0), ZyGePoint3d(2, 3, 0));
  ZyGeCompositeCurve3d c(handleList({&a, &b}));
  int seg = 7;
  // Lengths 2 and 3; segments run over [0, 1] each.
  EXPECT_NEAR(c.globalToLocalParam(3.5, seg), 0.5, 1e-12);
  EXPECT_EQ(seg, 1);
  EXPECT_NEAR(c.localToGlobalParam(0.5, 0), 1.0, 1e-12);
  EXPECT_EQ(c.localToGlobalParam(0.5, 5), 0.0);

  // Without pieces nothing is mapped.
  ZyGeLineSeg3d dot(ZyGePoint3d(1, 1, 0), ZyGePoint3d(1, 1, 0));
  ZyGeCompositeCurve3d empty(handleList({&dot}));
  seg = 7;
  static_cast<void>(empty.globalToLocalParam(0.0, seg));
  EXPECT_EQ(seg, -1);
}

TEST(OffsetHandles, TwoDimensionalOffsets) {
  // The default arc is the unit circle: its offset is a circle of radius
  // 1 + d or 1 - d.
  const ZyGeCircArc2d circle;
  const ZyGeOffsetCurve2d off(circle, 0.25);
  EXPECT_EQ(off.type(), ZyGe::kOffsetCurve2d);
  EXPECT_EQ(off.offsetDistance(), 0.25);
  for (double t : {0.0, 1.0, 2.5, 4.0}) {
    const double r = off.evalPoint(t).asVector().length();
    EXPECT_TRUE(std::fabs(r - 1.25) < 1e-9 || std::fabs(r - 0.75) < 1e-9) << r;
  }
  EXPECT_EQ(off.curve(), &circle);

  // A translated offset has (tx, ty) over 1 in its last column.
  ZyGeLineSeg2d base(ZyGePoint2d(0, 0), ZyGePoint2d(1, 0));
  ZyGeOffsetCurve2d moved(base, 1.0);
  moved.translateBy(ZyGeVector2d(3, -4));
  const ZyGeMatrix2d m = moved.transformation();
  EXPECT_NEAR(m.entry[0][2], 3, 1e-12);
  EXPECT_NEAR(m.entry[1][2], -4, 1e-12);
  EXPECT_NEAR(m.entry[2][2], 1, 1e-12);
  EXPECT_NEAR(m.entry[0][0], 1, 1e-12);
  EXPECT_NEAR(m.entry[2][0], 0, 1e-12);

  // A positive distance lies on the left (towards z x tangent); after a new
  // straight base it stays there, in the plane z = 0.
  ZyGeOffsetCurve2d side(base, 1.0);
  EXPECT_TRUE(side.evalPoint(0.5).isEqualTo(ZyGePoint2d(0.5, 1.0)));
  ZyGeLineSeg2d other(ZyGePoint2d(0, 0), ZyGePoint2d(4, 0));
  side.setCurve(other);
  EXPECT_EQ(side.curve(), &other);
  EXPECT_TRUE(side.evalPoint(0.5).isEqualTo(ZyGePoint2d(2.0, 1.0)));
  ZyGePoint3d p = static_cast<ZyGeImpCurve3d*>(side.imp)->evalPoint(0.5);
  EXPECT_NEAR(p.z, 0.0, 1e-12);
}

TEST(OffsetHandles, ThreeDimensionalOffsetMembers) {
  ZyGeLineSeg3d base(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0));
  ZyGeOffsetCurve3d off(base, ZyGeVector3d(0, 0, 2), 0.5);
  EXPECT_EQ(off.type(), ZyGe::kOffsetCurve3d);
  EXPECT_TRUE(off.normal().isEqualTo(ZyGeVector3d(0, 0, 1)));
  EXPECT_TRUE(off.paramDirection());
  EXPECT_EQ(off.curve(), &base);
  EXPECT_TRUE(off.evalPoint(1.0).isEqualTo(ZyGePoint3d(2, 0.5, 0)));
  off.setOffsetDistance(-1.0).setNormal(ZyGeVector3d(0, 0, -1));
  EXPECT_EQ(off.offsetDistance(), -1.0);
  // (-z) x (+x) = -y, at distance -1: +y.
  EXPECT_TRUE(off.evalPoint(0.0).isEqualTo(ZyGePoint3d(0, 1.0, 0)));
}

// Curve operations on composites return composite handles.
TEST(CompositeHandles, FactoryMakesCompositeHandles) {
  ZyGeLineSeg3d a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  ZyGeLineSeg3d b(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 1, 0));
  ZyGeCompositeCurve3d c(handleList({&a, &b}));
  ZyGeCurve3d* first = nullptr;
  ZyGeCurve3d* second = nullptr;
  c.getSplitCurves(1.5, first, second);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->type(), ZyGe::kCompositeCurve3d);
  auto* part = static_cast<ZyGeCompositeCurve3d*>(first);
  ZyArray<void*> list;
  part->getCurveList(list);
  EXPECT_EQ(list.length(), 2);
  int seg = -1;
  EXPECT_NEAR(part->globalToLocalParam(1.25, seg), 0.25, 1e-12);
  delete first;
  delete second;

  ZyGeCompositeCurve2d c2;
  ZyGeCurve2d* f2 = nullptr;
  ZyGeCurve2d* s2 = nullptr;
  c2.getSplitCurves(0.5, f2, s2);
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->type(), ZyGe::kCompositeCurve2d);
  delete f2;
  delete s2;
}

// ---------------------------------------------------------------------------
// Area

// Twice the shoelace area about +z, taken about the first vertex.
double shoelace(const std::vector<ZyGePoint3d>& v) {
  double s = 0;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    const ZyGeVector3d a = v[i] - v[0], b = v[i + 1] - v[0];
    s += a.x * b.y - a.y * b.x;
  }
  return 0.5 * s;
}

// The area about the normal the composite reports for its plane.
TEST(CompositeHandles, ExportedAreaIsTheShoelaceAboutThePlaneNormal) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> radius(0.5, 2.0);
  for (int trial = 0; trial < 20; ++trial) {
    const int n = 3 + trial % 9;
    const double k = trial % 2 ? 1e-3 : 300.0;
    const ZyGeVector3d shift(trial * 10.0, -5.0, 0.0);
    std::vector<ZyGePoint3d> v;
    for (int i = 0; i < n; ++i) {
      const double a = (trial % 3 == 0 ? -1 : 1) * 2 * kPi * i / n;
      const double r = radius(gen) * k;
      v.push_back(ZyGePoint3d(r * std::cos(a), r * std::sin(a), 0) + shift);
    }
    std::vector<ZyGeLineSeg3d> segs;
    segs.reserve(n);
    ZyArray<void*> list;
    for (int i = 0; i < n; ++i) segs.emplace_back(v[i], v[(i + 1) % n]);
    for (auto& s : segs) list.append(&s);
    ZyGeCompositeCurve3d c(list);
    ZyGeImpPlanarEnt plane;
    ASSERT_TRUE(static_cast<ZyGeImpCurve3d*>(c.imp)->isPlanar(plane, ZyGeContext::gTol));
    const double sign = plane.normal().z > 0 ? 1.0 : -1.0;
    double area = 0;
    ASSERT_TRUE(zygeGetCompositeCrvArea(&c, area));
    const double want = sign * shoelace(v);
    EXPECT_NEAR(area, want, 1e-9 * std::fabs(want));
  }

  // A circle of two half arcs: +-pi r^2.
  ZyGeCircArc3d upper(ZyGePoint3d(1, 2, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 3.0, 0,
                      kPi);
  ZyGeCircArc3d lower(ZyGePoint3d(1, 2, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 3.0, kPi,
                      2 * kPi);
  ZyGeCompositeCurve3d circle(handleList({&upper, &lower}));
  ZyGeImpPlanarEnt plane;
  ASSERT_TRUE(static_cast<ZyGeImpCurve3d*>(circle.imp)->isPlanar(plane, ZyGeContext::gTol));
  double area = 0;
  ASSERT_TRUE(zygeGetCompositeCrvArea(&circle, area));
  EXPECT_NEAR(area, (plane.normal().z > 0 ? 1 : -1) * kPi * 9, 1e-9);

  // What has no area.
  EXPECT_FALSE(zygeGetCompositeCrvArea(nullptr, area));
  ZyGeLineSeg3d up(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  ZyGeLineSeg3d skew(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 1, 1));
  ZyGeLineSeg3d back(ZyGePoint3d(1, 1, 1), ZyGePoint3d(0, 2, -1));
  ZyGeCompositeCurve3d twisted(handleList({&up, &skew, &back}));
  area = 42;
  EXPECT_FALSE(zygeGetCompositeCrvArea(&twisted, area));
  EXPECT_EQ(area, 42);
}

}  // namespace

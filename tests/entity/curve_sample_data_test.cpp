// The intersection engine's sample cache: sampling and refinement, the range
// tree, frame changes of cached samples and the life of the cache on its
// curve.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entity/link_test_objects.h"
#include "nm_bound.h"
#include "nm_list.h"
#include "nm_matrix.h"
#include "nm_vector.h"
#include "support/test_curves.h"
#include "support/test_curves_int.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_curve_sample_data.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_util.h"

namespace {

using Tree = ZyGeObjBinTree<ZyGeBoundData>;

// Sets ZyGeUtil::exactOffset for one test and restores it.
class ExactOffsetScope {
 public:
  explicit ExactOffsetScope(short value) : m_saved(ZyGeUtil::exactOffset) {
    ZyGeUtil::exactOffset = value;
  }
  ~ExactOffsetScope() { ZyGeUtil::exactOffset = m_saved; }

 private:
  short m_saved;
};

// The records of a list in list order.
std::vector<NmVector> inOrder(const NmList& list, int first, int last) {
  std::vector<NmVector> out;
  NmList& l = const_cast<NmList&>(list);
  l.atLocus(first);
  for (int guard = 0; guard < 100000 && l.locus() >= 0; ++guard) {
    NmVector v;
    l.object(v);
    out.push_back(v);
    if (l.locus() == last) break;
    ++l;
  }
  return out;
}

ZyGeCurveSampleData* cacheOf(const ZyGeImpCurve3d& curve) {
  const ZyGeLink* link = curve.firstLink(kLinkCurveSampleData);
  return link != nullptr ? static_cast<ZyGeCurveSampleData*>(link->member) : nullptr;
}

ZyGeImpInterval intervalOf(const ZyGeImpCurve3d& curve) {
  ZyGeImpInterval iv;
  curve.getInterval(iv, false, false);
  return iv;
}

// ---- Sampling --------------------------------------------------------------------

// Nine records at equal steps, middle the fifth: catches off-by-one steps, a
// wrong record layout (tangent before point) and a middle taken as count/2
// of a refined list.
TEST(CurveSampleList, InitialSamplingMakesNineRecordsOfPointAndTangent) {
  TestParabola parabola;
  ZyGeImpPointOnCurve3d cursor(parabola, true);
  NmList list(6);
  int first = -1, last = -1, middle = -1;
  ZyGeCurveIntersection::getSampleList(cursor, -2.0, 2.0, 3, list, first, last, middle);
  EXPECT_EQ(list.count(), 9);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 8);
  EXPECT_EQ(middle, 4);
  const std::vector<NmVector> recs = inOrder(list, first, last);
  ASSERT_EQ(recs.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const double t = -2.0 + 0.5 * i;
    ASSERT_EQ(recs[i].dim(), 6);
    EXPECT_DOUBLE_EQ(recs[i][0], t);
    EXPECT_DOUBLE_EQ(recs[i][1], t * t);
    EXPECT_DOUBLE_EQ(recs[i][2], 0.0);
    EXPECT_DOUBLE_EQ(recs[i][3], 1.0);
    EXPECT_DOUBLE_EQ(recs[i][4], 2.0 * t);
    EXPECT_DOUBLE_EQ(recs[i][5], 0.0);
  }
}

// 2D records keep x, y of the point and of the tangent only, taken through
// the cursor's frame: catches samples that ignore the working frame.
TEST(CurveSampleList, TwoDimensionalRecordsAreInTheCursorFrame) {
  TestCircle circle;
  ZyGeImpPointOnCurve3d cursor(circle, true);
  ZyGeMatrix3d frame = ZyGeMatrix3d::translation(ZyGeVector3d(3.0, -1.0, 7.0));
  cursor.transformBy(frame);
  NmList list(4);
  int first = -1, last = -1, middle = -1;
  ZyGeCurveIntersection::getSampleList(cursor, 0.0, intcurves::kPi, 2, list, first, last, middle);
  const std::vector<NmVector> recs = inOrder(list, first, last);
  ASSERT_EQ(recs.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const double t = intcurves::kPi * i / 8.0;
    ASSERT_EQ(recs[i].dim(), 4);
    EXPECT_NEAR(recs[i][0], std::cos(t) + 3.0, 1e-15);
    EXPECT_NEAR(recs[i][1], std::sin(t) - 1.0, 1e-15);
    EXPECT_NEAR(recs[i][2], -std::sin(t), 1e-15);
    EXPECT_NEAR(recs[i][3], std::cos(t), 1e-15);
  }
}

// A refinement puts one record halfway between every two neighbours and
// moves middle to the old fifth record: catches inserts at the wrong place
// (list order no longer increasing in t) or a stale middle.
TEST(CurveSampleList, RefinementHalvesEveryStepAndKeepsTheMiddleSample) {
  TestParabola parabola;
  ZyGeImpPointOnCurve3d cursor(parabola, true);
  NmList list(6);
  int first = -1, last = -1, middle = -1;
  ZyGeCurveIntersection::getSampleList(cursor, -2.0, 2.0, 3, list, first, last, middle);
  const int oldFifth = middle;
  ZyGeCurveIntersection::getSampleList(cursor, -2.0, 2.0, 3, list, first, last, middle);
  EXPECT_EQ(list.count(), 17);
  EXPECT_EQ(list.count(first, last), 17);
  EXPECT_EQ(middle, oldFifth);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 8);  // positions stay valid
  const std::vector<NmVector> recs = inOrder(list, first, last);
  ASSERT_EQ(recs.size(), 17u);
  for (int i = 0; i < 17; ++i) EXPECT_NEAR(recs[i][0], -2.0 + 0.25 * i, 1e-15) << i;
  EXPECT_EQ(list.middle(first, last), middle);
}

// Refining a sub-range touches only that range: the parent's other samples
// keep their spacing.
TEST(CurveSampleList, RefinementOfASubRangeStaysInside) {
  TestParabola parabola;
  ZyGeImpPointOnCurve3d cursor(parabola, true);
  NmList list(6);
  int first = -1, last = -1, middle = -1;
  ZyGeCurveIntersection::getSampleList(cursor, -2.0, 2.0, 3, list, first, last, middle);
  // The right half, samples 4..8 over [0, 2].
  int f = middle, l = last, m = -1;
  ZyGeCurveIntersection::getSampleList(cursor, 0.0, 2.0, 3, list, f, l, m);
  EXPECT_EQ(list.count(f, l), 9);
  EXPECT_EQ(list.count(first, last), 13);
  const std::vector<NmVector> all = inOrder(list, first, last);
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1][0], all[i][0]);
  // A range of two samples gains one and keeps its middle.
  int f2 = 0, l2 = -1, m2 = 123;
  list.atLocus(0);
  ++list;
  l2 = list.locus();
  ZyGeCurveIntersection::getSampleList(cursor, -2.0, -1.5, 3, list, f2, l2, m2);
  EXPECT_EQ(list.count(f2, l2), 3);
  EXPECT_EQ(m2, 123);
  NmVector inserted;
  list.atLocus(0);
  ++list;
  list.object(inserted);
  EXPECT_DOUBLE_EQ(inserted[0], -1.75);
}

// Cusp: the vanishing first derivative is replaced by the second; where
// both vanish the X axis stands in, no longer than the vanishing speed.
// Catches zero tangents reaching the cone, and a stand-in of unit length,
// which box fits read as a speed the curve does not have.
TEST(CurveSampleList, VanishingTangentsAreReplaced) {
  TestCuspCubic cusp;
  ZyGeImpPointOnCurve3d cursor(cusp, true);
  NmList list(6);
  int first = -1, last = -1, middle = -1;
  ZyGeCurveIntersection::getSampleList(cursor, -1.0, 1.0, 3, list, first, last, middle);
  NmVector rec;
  list.object(middle, rec);  // t = 0
  EXPECT_DOUBLE_EQ(rec[3], 0.0);
  EXPECT_DOUBLE_EQ(rec[4], 2.0);
  EXPECT_DOUBLE_EQ(rec[5], 0.0);

  TestFlatCubic flat;
  ZyGeImpPointOnCurve3d cursor2(flat, true);
  NmList list2(4);
  ZyGeCurveIntersection::getSampleList(cursor2, -1.0, 1.0, 2, list2, first, last, middle);
  list2.object(middle, rec);
  EXPECT_GT(rec[2], 0.0);
  EXPECT_LE(rec[2], Nm::kEpsilon);
  EXPECT_DOUBLE_EQ(rec[3], 0.0);
}

// ---- The range tree --------------------------------------------------------------

TEST(CurveSampleTree, ChildrenCursorAndRemoval) {
  Tree tree;
  ZyGeBoundData d;
  EXPECT_EQ(d.range.tolerance(), 1e-12);
  EXPECT_FALSE(d.boxValid);
  EXPECT_FALSE(d.coneValid);
  EXPECT_EQ(d.first, -1);
  EXPECT_EQ(d.last, -1);
  EXPECT_EQ(d.middle, -1);

  tree.atLeft(d);  // no current node: nothing happens
  EXPECT_EQ(tree.root(), nullptr);

  d.first = 0;
  tree.setRoot(d);
  Tree::Node* root = tree.root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(tree.current(), root);
  d.first = 1;
  tree.atLeft(d);
  Tree::Node* left = tree.current();
  EXPECT_EQ(root->left, left);
  EXPECT_EQ(left->data.first, 1);
  tree.toRoot();
  d.first = 2;
  tree.atRight(d);
  Tree::Node* right = tree.current();
  EXPECT_EQ(root->right, right);
  d.first = 3;
  tree.atLeft(d);  // grandchild under the right child
  EXPECT_EQ(right->left, tree.current());
  d.first = 9;
  tree = d;  // overwrites the current node only
  EXPECT_EQ(right->left->data.first, 9);
  EXPECT_EQ(right->data.first, 2);

  // Removing the subtree that holds the current node leaves no current node.
  tree.remove(root->right);
  EXPECT_EQ(root->right, nullptr);
  EXPECT_EQ(tree.current(), nullptr);
  EXPECT_EQ(root->left, left);
  // Removing the root empties the tree (ASan checks that every node went).
  Tree::Node* doomed = tree.root();
  tree.remove(doomed);
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(tree.root(), nullptr);
}

// ---- Frames ----------------------------------------------------------------------

// Samples moved into a new frame equal samples taken in that frame: catches
// R = T^-1 M instead of M T^-1, a translation applied to tangents, and a
// dropped z offset of 2D samples.
TEST(CurveSampleData, TransformSampleDataMatchesSamplingInTheNewFrame) {
  ExactOffsetScope off(0);
  TestCircle circle;
  // The circle in the plane z = 2.5.
  circle.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0.5, -1.0, 2.5)));
  const ZyGeImpInterval range = intervalOf(circle);

  ZyGeMatrix3d M = ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(1.0, 2.0, 3.0)) *
                   ZyGeMatrix3d::translation(ZyGeVector3d(4.0, 5.0, -6.0));
  struct Step {
    int fromDim;
    bool fromTilted;
    int toDim;
    bool toTilted;
  } steps[] = {{3, false, 3, true},
               {3, false, 2, false},
               {2, false, 3, false},
               {2, false, 3, true},
               {3, true, 3, false}};
  for (const Step& s : steps) {
    const ZyGeMatrix3d from = s.fromTilted ? M : ZyGeMatrix3d::kIdentity;
    const ZyGeMatrix3d to = s.toTilted ? M : ZyGeMatrix3d::kIdentity;
    const double zFrom = s.fromDim == 2 ? 2.5 : 0.0;
    const double zTo = s.toDim == 2 ? 2.5 : 0.0;

    ZyGeImpPointOnCurve3d c1(circle, true);
    c1.transformBy(from);
    ZyGeCurveSampleData* moved = nullptr;
    ZyGeCurveIntersection::getSampleData(c1, range, s.fromDim, moved, from, zFrom);
    ASSERT_NE(moved, nullptr);
    // Refine once so that moved lists carry more than the first nine records.
    ZyGeBoundData& rootData = moved->tree().data();
    ZyGeCurveIntersection::getSampleList(c1, range.lowerBound(), range.upperBound(), s.fromDim,
                                         moved->list(), rootData.first, rootData.last,
                                         rootData.middle);
    ZyGeCurveIntersection::transformSampleData(moved, to, zTo, s.toDim);
    EXPECT_EQ(moved->dim(), s.toDim);
    EXPECT_DOUBLE_EQ(moved->zOffset(), zTo);
    EXPECT_TRUE(moved->transform().isEqualTo(to));

    ZyGeImpPointOnCurve3d c2(circle, true);
    c2.transformBy(to);
    ZyGeCurveSampleData* fresh = nullptr;
    ZyGeCurveIntersection::getSampleData(c2, range, s.toDim, fresh, to, zTo);
    ASSERT_NE(fresh, nullptr);
    ZyGeBoundData& freshRoot = fresh->tree().data();
    ZyGeCurveIntersection::getSampleList(c2, range.lowerBound(), range.upperBound(), s.toDim,
                                         fresh->list(), freshRoot.first, freshRoot.last,
                                         freshRoot.middle);
    const std::vector<NmVector> a = inOrder(moved->list(), 0, moved->list().last());
    const std::vector<NmVector> b = inOrder(fresh->list(), 0, fresh->list().last());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].dim(), 2 * s.toDim);
      for (int k = 0; k < 2 * s.toDim; ++k) EXPECT_NEAR(a[i][k], b[i][k], 1e-12) << i << "," << k;
    }
    moved->deleteIfNotUsed();
    fresh->deleteIfNotUsed();
  }
}

// Boxes and cones of every node move with the samples: catches a walk that
// visits the root only or leaves the current node off the root.
TEST(CurveSampleData, TransformTreeMovesEveryValidBoxAndCone) {
  TestParabola parabola;
  ZyGeImpPointOnCurve3d cursor(parabola, true);
  ZyGeCurveSampleData* sd = nullptr;
  ZyGeCurveIntersection::getSampleData(cursor, intervalOf(parabola), 3, sd, ZyGeMatrix3d::kIdentity,
                                       0.0);
  ASSERT_NE(sd, nullptr);
  Tree& tree = sd->tree();
  // Root and two children with boxes and cones fitted to their samples.
  auto fit = [&](ZyGeBoundData& d) {
    ASSERT_TRUE(getBoundBlock(sd->list(), 3, d.first, d.last, 0.125, d.box, 1e-7));
    d.boxValid = true;
    d.coneValid = getBoundCone(sd->list(), 3, d.first, d.last, d.cone);
  };
  ZyGeBoundData root = tree.data();
  fit(root);
  tree = root;
  ZyGeBoundData left;
  left.range.set(0.0, 0.5);
  left.first = root.first;
  left.last = root.middle;
  fit(left);
  tree.atLeft(left);
  tree.toRoot();
  ZyGeBoundData right;
  right.range.set(0.5, 1.0);
  right.first = root.middle;
  right.last = root.last;
  fit(right);
  tree.atRight(right);
  tree.toRoot();

  NmMatrix A(3, 3);
  A(0, 1) = -1.0;  // quarter turn about z
  A(1, 0) = 1.0;
  A(2, 2) = 1.0;
  NmVector b(3);
  b[0] = 10.0;
  b[1] = 20.0;
  b[2] = 30.0;
  ZyGeCurveIntersection::transformTree(tree, A, b);
  EXPECT_EQ(tree.current(), tree.root());
  // The moved sample points (A p + b) lie in the moved boxes, the old ones
  // do not.
  for (Tree::Node* node : {tree.root(), tree.root()->left, tree.root()->right}) {
    ASSERT_TRUE(node->data.boxValid);
    EXPECT_EQ(node->data.box.dim(), 3);
    NmVector p;
    sd->list().object(node->data.first, p);
    NmVector q(3);
    q[0] = -p[1] + 10.0;
    q[1] = p[0] + 20.0;
    q[2] = p[2] + 30.0;
    EXPECT_TRUE(node->data.box.contains(q, 1e-9));
    NmVector old(3, p.data());
    EXPECT_FALSE(node->data.box.contains(old, 1e-9));
    // The cone's centre turned with the tangents.
    if (node->data.coneValid) {
      NmVector t(3);
      t[0] = -p[4];
      t[1] = p[3];
      t[2] = p[5];
      EXPECT_TRUE(node->data.cone.containVec(t.data(), 1e-9));
    }
  }
  sd->deleteIfNotUsed();
}

// The block-diagonal map: points affinely, tangents linearly, and a change
// of dimension (3 -> 2) reshapes every record.
TEST(CurveSampleData, TransformListMapsPointsAffinelyAndTangentsLinearly) {
  NmList list(6);
  double r0[6] = {1, 2, 3, 4, 5, 6};
  double r1[6] = {-1, 0, 1, 0, 1, 0};
  list.append(NmVector(6, r0));
  list.append(NmVector(6, r1));
  NmMatrix A(2, 3);
  A(0, 0) = 2.0;
  A(1, 2) = 1.0;
  NmVector b(2);
  b[0] = 0.5;
  b[1] = -0.5;
  ZyGeCurveIntersection::transformList(list, A, b);
  ASSERT_EQ(list.dim(), 4);
  NmVector v;
  list.object(0, v);
  EXPECT_DOUBLE_EQ(v[0], 2.5);  // 2 x + 0.5
  EXPECT_DOUBLE_EQ(v[1], 2.5);  // z - 0.5
  EXPECT_DOUBLE_EQ(v[2], 8.0);  // 2 tx
  EXPECT_DOUBLE_EQ(v[3], 6.0);  // tz
  list.object(1, v);
  EXPECT_DOUBLE_EQ(v[0], -1.5);
  EXPECT_DOUBLE_EQ(v[1], 0.5);
  EXPECT_DOUBLE_EQ(v[2], 0.0);
  EXPECT_DOUBLE_EQ(v[3], 0.0);
}

// ---- The cache on its curve ------------------------------------------------------

TEST(CurveSampleData, IdentityAndNoCopy) {
  TestParabola parabola;
  ZyGeImpPointOnCurve3d cursor(parabola, true);
  ZyGeCurveSampleData* sd = nullptr;
  ZyGeCurveIntersection::getSampleData(cursor, intervalOf(parabola), 3, sd, ZyGeMatrix3d::kIdentity,
                                       0.0);
  ASSERT_NE(sd, nullptr);
  EXPECT_EQ(sd->type(false), ZyGe::kCurveSampleData);
  EXPECT_EQ(sd->type(true), ZyGe::kCurveSampleData);
  EXPECT_TRUE(sd->isKindOf(ZyGe::kCurveSampleData, false));
  EXPECT_TRUE(sd->isKindOf(ZyGe::kCurveSampleData, true));
  EXPECT_TRUE(sd->isKindOf(ZyGe::kImpObject, false));
  EXPECT_FALSE(sd->isKindOf(ZyGe::kCurve3d, false));
  EXPECT_EQ(sd->copy(), nullptr);
  EXPECT_EQ(sd->dim(), 3);
  EXPECT_EQ(sd->list().count(), 9);
  ASSERT_NE(sd->tree().root(), nullptr);
  EXPECT_TRUE(sd->tree().root()->data.range == intervalOf(parabola));
  EXPECT_EQ(sd->tree().root()->data.middle, 4);
  // Not cached: nothing links it, so deleteIfNotUsed deletes it.
  EXPECT_EQ(parabola.numMembers(kLinkCurveSampleData), 0);
  EXPECT_TRUE(sd->deleteIfNotUsed());
}

// A pair search leaves both curves' sample data behind, with the switch
// set or not, and a second search over the same range finds the first one's
// data, grown by the first search. Catches a cache never linked, linked but
// not found again, or a new one linked per search.
TEST(CurveSampleData, KeptBetweenSearchesAndReused) {
  for (const short flag : {0, 1}) {
    SCOPED_TRACE(flag);
    ExactOffsetScope off(flag);
    TestParabola parabola;
    TestCircle circle;
    ZyGeCurveIntData data;
    const ZyGeVector3d n = ZyGeVector3d::kZAxis;
    EXPECT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, circle, intervalOf(parabola),
                                                   intervalOf(circle), n, data, ZyGeTol()));
    EXPECT_EQ(data.numIntPoints(), 2);
    ASSERT_EQ(parabola.numMembers(kLinkCurveSampleData), 1);
    ASSERT_EQ(circle.numMembers(kLinkCurveSampleData), 1);
    ZyGeCurveSampleData* cached = cacheOf(parabola);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(cached->tree().root(), nullptr);
    EXPECT_NE(cached->tree().root()->left, nullptr);  // grown by the search
    EXPECT_TRUE(cached->tree().root()->data.boxValid);
    const int samples = cached->list().count();

    ZyGeCurveIntData again;
    EXPECT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, circle, intervalOf(parabola),
                                                   intervalOf(circle), n, again, ZyGeTol()));
    EXPECT_EQ(parabola.numMembers(kLinkCurveSampleData), 1);
    EXPECT_EQ(cacheOf(parabola), cached);
    // Everything was already refined: the reused list did not grow.
    EXPECT_EQ(cached->list().count(), samples);
    ASSERT_EQ(again.numIntPoints(), data.numIntPoints());
    for (int i = 0; i < again.numIntPoints(); ++i) {
      EXPECT_TRUE(again.intPnt(i).isEqualTo(data.intPnt(i)));
    }

    // Another range of the same curve gets its own cache.
    ZyGeImpInterval half(-2.0, 0.0, 1e-12);
    EXPECT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, circle, half, intervalOf(circle), n,
                                                   again, ZyGeTol()));
    EXPECT_EQ(again.numIntPoints(), 1);
    EXPECT_EQ(parabola.numMembers(kLinkCurveSampleData), 2);
  }
}

// A curve keeps the samples of a few ranges only, the newest, and the
// answers do not depend on which were kept: each range's crossings with a
// line checked against the closed form. Also one curve over one range
// against itself (both trees would be the same kept data). Catches a cache
// growing with every new range, a dropped range still in use, and a search
// walking one tree as both of its sides.
TEST(CurveSampleData, KeepsTheNewestRangesOnly) {
  TestParabola parabola;  // (t, t^2, 0) on [-2, 2]
  TestLine line(ZyGePoint3d(0.0, 1.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0));
  const ZyGeVector3d n = ZyGeVector3d::kZAxis;
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 8; ++k) {
      // Ranges [-1.5 + k / 64, 1.5]: both crossings t = -1 and t = 1 inside.
      const ZyGeImpInterval range(-1.5 + k / 64.0, 1.5, 1e-12);
      ZyGeCurveIntData data;
      EXPECT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, line, range, intervalOf(line), n,
                                                     data, ZyGeTol()));
      ASSERT_EQ(data.numIntPoints(), 2) << k;
      for (int i = 0; i < 2; ++i) {
        double p1 = 0.0, p2 = 0.0;
        data.getIntParams(i, p1, p2);
        EXPECT_NEAR(std::fabs(p1), 1.0, 1e-9);
      }
      EXPECT_LE(parabola.numMembers(kLinkCurveSampleData), 4);
    }
  }
  ZyGeCurveIntData self;
  static_cast<void>(ZyGeCurveIntersection::intersect3d(parabola, parabola, intervalOf(parabola),
                                                       intervalOf(parabola), n, self, ZyGeTol()));
  EXPECT_EQ(self.numIntPoints(), 0);
  EXPECT_EQ(self.numOverlap(), 1);
  EXPECT_LE(parabola.numMembers(kLinkCurveSampleData), 4);
  // The kept data still answers right after the search against itself.
  ZyGeCurveIntData data;
  EXPECT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, line, intervalOf(parabola),
                                                 intervalOf(line), n, data, ZyGeTol()));
  ASSERT_EQ(data.numIntPoints(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(data.intPnt(i).y, 1.0, 1e-9);
}

// An open side of a line is sampled out to 1e6 units of length, whatever
// the length of its direction, and the cache of an unbounded line is found
// again for the unbounded range rather than duplicated on every lookup.
// Catches a reach taken in parameter units (a direction of length 1e-3
// would reach 1e3 only) and a lookup that compares the unclipped range.
TEST(CurveSampleData, UnboundedLineCacheIsFoundAgain) {
  ExactOffsetScope off(1);
  for (const double speed : {1.0, 1e-3, 4.0}) {
    TestLine line(ZyGePoint3d(0.0, 1.0, 0.0), ZyGeVector3d(speed, 0.0, 0.0));
    ZyGeCurveSampleData* first = nullptr;
    for (int run = 0; run < 3; ++run) {
      ZyGeImpPointOnCurve3d cursor(line, true);
      ZyGeCurveSampleData* sd = nullptr;
      ZyGeCurveIntersection::getSampleData(cursor, intervalOf(line), 3, sd, ZyGeMatrix3d::kIdentity,
                                           0.0);
      ASSERT_NE(sd, nullptr);
      if (run == 0) first = sd;
      EXPECT_EQ(sd, first);
      EXPECT_EQ(line.numMembers(kLinkCurveSampleData), 1);
    }
    const ZyGeImpInterval& r = first->tree().root()->data.range;
    EXPECT_TRUE(r.isBounded());
    EXPECT_DOUBLE_EQ(r.lowerBound() * speed, -1e6);
    EXPECT_DOUBLE_EQ(r.upperBound() * speed, 1e6);
  }
}

// A line as curve 1 is searched as a segment against the other curve's
// tree: the line keeps no samples, the curve one cache however often the
// search runs, and both crossings come in the caller's order.
TEST(CurveSampleData, LineFirstSearchesTheSegmentAgainstTheCurve) {
  ExactOffsetScope off(1);
  TestLine line(ZyGePoint3d(0.0, 1.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0));
  TestParabola parabola;
  ZyGeCurveIntData data;
  for (int run = 0; run < 3; ++run) {
    EXPECT_TRUE(ZyGeCurveIntersection::intersect3d(line, parabola, intervalOf(line),
                                                   intervalOf(parabola), ZyGeVector3d::kZAxis, data,
                                                   ZyGeTol()));
    ASSERT_EQ(data.numIntPoints(), 2);
    for (int i = 0; i < 2; ++i) {
      double s = 0.0, t = 0.0;
      data.getIntParams(i, s, t);
      EXPECT_NEAR(s, t, 1e-9);  // (s, 1) on the line is (t, t^2) at t = s = +-1
      EXPECT_NEAR(std::fabs(s), 1.0, 1e-9);
    }
    EXPECT_EQ(line.numMembers(kLinkCurveSampleData), 0);
    EXPECT_EQ(parabola.numMembers(kLinkCurveSampleData), 1);
  }
}

// A change of the curve deletes its cache; a link of kind 14 from an
// observer (which keeps nothing alive) goes with the cache and shows that it
// was destroyed, not only unlinked.
TEST(CurveSampleData, ModificationDeletesTheCache) {
  ExactOffsetScope off(1);
  TestParabola parabola;
  TestCircle circle;
  ZyGeCurveIntData data;
  ASSERT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, circle, intervalOf(parabola),
                                                 intervalOf(circle), ZyGeVector3d::kZAxis, data,
                                                 ZyGeTol()));
  ZyGeCurveSampleData* cached = cacheOf(parabola);
  ASSERT_NE(cached, nullptr);
  linktest::Recorder observer;
  ASSERT_TRUE(observer.createLink(*cached, kLinkG1Continuity));
  parabola.reverseParam();  // notifyModified
  EXPECT_EQ(parabola.numMembers(kLinkCurveSampleData), 0);
  EXPECT_EQ(observer.firstLink(), nullptr);
  // An interval change leaves it alone.
  ASSERT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, circle, intervalOf(parabola),
                                                 intervalOf(circle), ZyGeVector3d::kZAxis, data,
                                                 ZyGeTol()));
  ASSERT_EQ(parabola.numMembers(kLinkCurveSampleData), 1);
  ZyGeImpInterval iv = intervalOf(parabola);
  EXPECT_TRUE(parabola.setInterval(iv, true));
  EXPECT_EQ(parabola.numMembers(kLinkCurveSampleData), 1);
}

// The cache dies with its curve: the pending-delete mark of the cache link
// deletes it when the curve's destructor removes the link.
TEST(CurveSampleData, CacheDiesWithItsCurve) {
  ExactOffsetScope off(1);
  auto parabola = std::make_unique<TestParabola>();
  TestCircle circle;
  ZyGeCurveIntData data;
  ASSERT_TRUE(ZyGeCurveIntersection::intersect3d(*parabola, circle, intervalOf(*parabola),
                                                 intervalOf(circle), ZyGeVector3d::kZAxis, data,
                                                 ZyGeTol()));
  ZyGeCurveSampleData* cached = cacheOf(*parabola);
  ASSERT_NE(cached, nullptr);
  linktest::Recorder observer;
  ASSERT_TRUE(observer.createLink(*cached, kLinkG1Continuity));
  parabola.reset();
  EXPECT_EQ(observer.firstLink(), nullptr);
  // The circle's cache is still there.
  EXPECT_EQ(circle.numMembers(kLinkCurveSampleData), 1);
}

// A cached curve that is then transformed is intersected where it now is.
// Samples carried by the matrix into the old frame (M T^-1 with M stored as
// the frame) would describe the curve at its old place.
TEST(CurveSampleData, TransformedCurveIsIntersectedAtItsNewPlace) {
  ExactOffsetScope off(1);
  TestParabola parabola;
  TestLine line(ZyGePoint3d(0.0, 1.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0));
  TestCircle circle;
  ZyGeCurveIntData data;
  ASSERT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, line, intervalOf(parabola),
                                                 intervalOf(line), ZyGeVector3d::kZAxis, data,
                                                 ZyGeTol()));
  ASSERT_EQ(data.numIntPoints(), 2);
  ASSERT_EQ(parabola.numMembers(kLinkCurveSampleData), 1);

  // (t + 20, t^2 + 0.5): meets y = 1 at t = +-sqrt(0.5).
  parabola.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(20.0, 0.5, 0.0)));
  EXPECT_EQ(parabola.numMembers(kLinkCurveSampleData), 0);
  ASSERT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, line, intervalOf(parabola),
                                                 intervalOf(line), ZyGeVector3d::kZAxis, data,
                                                 ZyGeTol()));
  ASSERT_EQ(data.numIntPoints(), 2);
  const double r = std::sqrt(0.5);
  for (int i = 0; i < 2; ++i) {
    double p1 = 0.0, p2 = 0.0;
    data.getIntParams(i, p1, p2);
    EXPECT_NEAR(std::fabs(p1), r, 1e-9);
    const ZyGePoint3d expected(20.0 + p1, 1.0, 0.0);
    EXPECT_TRUE(data.intPnt(i).isEqualTo(expected, ZyGeTol())) << i;
    EXPECT_NEAR(p2, 20.0 + p1, 1e-9);
  }
  // Both curves cached, then moved together: the same parameters, the
  // points moved along.
  parabola.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(-20.0, -0.5, 0.0)));
  ZyGeCurveIntData before2;
  ASSERT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, circle, intervalOf(parabola),
                                                 intervalOf(circle), ZyGeVector3d::kZAxis, before2,
                                                 ZyGeTol()));
  ASSERT_EQ(before2.numIntPoints(), 2);
  ASSERT_EQ(circle.numMembers(kLinkCurveSampleData), 1);
  const ZyGeVector3d shift(7.0, 3.0, 0.0);
  circle.transformBy(ZyGeMatrix3d::translation(shift));
  parabola.transformBy(ZyGeMatrix3d::translation(shift));
  ASSERT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, circle, intervalOf(parabola),
                                                 intervalOf(circle), ZyGeVector3d::kZAxis, data,
                                                 ZyGeTol()));
  ASSERT_EQ(data.numIntPoints(), 2);
  for (int i = 0; i < 2; ++i) {
    double a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
    before2.getIntParams(i, a1, a2);
    data.getIntParams(i, b1, b2);
    EXPECT_NEAR(a1, b1, 1e-9);
    EXPECT_NEAR(a2, b2, 1e-9);
    EXPECT_TRUE(data.intPnt(i).isEqualTo(before2.intPnt(i) + shift, ZyGeTol()));
  }
}

// Cached 3D samples serve a later 2D search of the same curve after the
// frame change, with the same crossings as a fresh run.
TEST(CurveSampleData, CachedThreeDimensionalSamplesServeAPlanarSearch) {
  ExactOffsetScope off(1);
  WithPlane<TestParabola> parabola;
  TestHelix helix;
  TestLine line(ZyGePoint3d(-3.0, 1.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0));
  ZyGeCurveIntData data;
  static_cast<void>(ZyGeCurveIntersection::intersect3d(parabola, helix, intervalOf(parabola),
                                                       intervalOf(helix), ZyGeVector3d::kZAxis,
                                                       data, ZyGeTol()));
  ZyGeCurveSampleData* cached = cacheOf(parabola);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->dim(), 3);
  ASSERT_TRUE(ZyGeCurveIntersection::intersect3d(parabola, line, intervalOf(parabola),
                                                 intervalOf(line), ZyGeVector3d::kZAxis, data,
                                                 ZyGeTol()));
  EXPECT_EQ(cacheOf(parabola), cached);
  EXPECT_EQ(cached->dim(), 2);
  ASSERT_EQ(data.numIntPoints(), 2);
  for (int i = 0; i < 2; ++i) {
    double p1 = 0.0, p2 = 0.0;
    data.getIntParams(i, p1, p2);
    EXPECT_NEAR(std::fabs(p1), 1.0, 1e-9);
    EXPECT_NEAR(p2, p1 + 3.0, 1e-9);
  }
}

}  // namespace

// Bound block entity: box and parallelepiped construction, the oriented block
// of a point set, containment and disjointness against independent tests,
// extension, swelling, the unit frame, transforms (a rotated box still holds
// what it held), line trimming, the 2D form, and non-finite input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "link_test_objects.h"
#include "nm_bound.h"
#include "support/geom_compare.h"
#include "support/test_data.h"
#include "zyge_array.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_linear.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;

using zyge_test::near;

using zyge_test::Noise;
using zyge_test::pts3;

struct Frame {
  ZyGePoint3d base;
  ZyGeVector3d d[3];
};
Frame frameOf(const ZyGeImpBoundBlock3d& b) {
  Frame f;
  b.get(f.base, f.d[0], f.d[1], f.d[2]);
  return f;
}

double det(const ZyGeVector3d& a, const ZyGeVector3d& b, const ZyGeVector3d& c) {
  return a.dotProduct(b.crossProduct(c));
}

// The weights of p, for classifying test points as clearly in or out.
void weightsOf(const Frame& f, const ZyGePoint3d& p, double w[3]) {
  const ZyGeVector3d v = p - f.base;
  const double d = det(f.d[0], f.d[1], f.d[2]);
  w[0] = det(v, f.d[1], f.d[2]) / d;
  w[1] = det(f.d[0], v, f.d[2]) / d;
  w[2] = det(f.d[0], f.d[1], v) / d;
}

std::vector<ZyGePoint3d> cornersOf(const Frame& f) {
  std::vector<ZyGePoint3d> c;
  for (int i = 0; i < 8; ++i) {
    ZyGePoint3d p = f.base;
    for (int j = 0; j < 3; ++j)
      if (i & (1 << j)) p += f.d[j];
    c.push_back(p);
  }
  return c;
}

// ---- Construction ------------------------------------------------------------------

TEST(BoundBlockConstruction, BoxFromTwoPoints) {
  const ZyGeImpBoundBlock3d b(ZyGePoint3d(1, 2, 3), ZyGePoint3d(0, 5, -1));
  const Frame f = frameOf(b);
  EXPECT_TRUE(b.isBox());
  EXPECT_TRUE(near(f.base, ZyGePoint3d(0, 2, -1), 0.0));
  EXPECT_TRUE(near(f.d[0], ZyGeVector3d(1, 0, 0), 0.0));
  EXPECT_TRUE(near(f.d[1], ZyGeVector3d(0, 3, 0), 0.0));
  EXPECT_TRUE(near(f.d[2], ZyGeVector3d(0, 0, 4), 0.0));
  EXPECT_EQ(b.entityTag, 62);
  EXPECT_EQ(b.type(false), ZyGe::kBoundBlock3d);
  EXPECT_EQ(b.type(true), ZyGe::kBoundBlock3d);
  EXPECT_TRUE(b.isKindOf(ZyGe::kBoundBlock3d, false));
  EXPECT_TRUE(b.isKindOf(ZyGe::kEntity3d, true));
  EXPECT_FALSE(b.isKindOf(ZyGe::kBoundBlock2d, true));
}

TEST(BoundBlockConstruction, ParallelepipedStoredUnchangedAndDefault) {
  const ZyGeVector3d d1(1, 1, 0), d2(-1, 1, 0), d3(0, 0, 1);
  const ZyGeImpBoundBlock3d p(ZyGePoint3d(4, 5, 6), d1, d2, d3);
  const Frame f = frameOf(p);
  EXPECT_FALSE(p.isBox());
  EXPECT_TRUE(near(f.base, ZyGePoint3d(4, 5, 6), 0.0));
  EXPECT_TRUE(near(f.d[0], d1, 0.0));
  EXPECT_TRUE(near(f.d[1], d2, 0.0));
  EXPECT_TRUE(near(f.d[2], d3, 0.0));
  EXPECT_EQ(p.entityTag, 62);

  const ZyGeImpBoundBlock3d none;
  const Frame z = frameOf(none);
  EXPECT_FALSE(none.isBox());
  EXPECT_TRUE(near(z.base, ZyGePoint3d::kOrigin, 0.0));
  for (const auto& d : z.d) EXPECT_TRUE(near(d, ZyGeVector3d::kIdentity, 0.0));
  EXPECT_EQ(none.entityTag, 62);
}

TEST(BoundBlockConstruction, CopiesAndEquality) {
  const ZyGeImpBoundBlock3d p(ZyGePoint3d(4, 5, 6), ZyGeVector3d(1, 1, 0), ZyGeVector3d(-1, 1, 0),
                              ZyGeVector3d(0, 0, 1));
  const ZyGeImpBoundBlock3d copy(p);
  EXPECT_TRUE(copy.isEqualTo(p, ZyGeContext::gTol));
  std::unique_ptr<ZyGeImpBoundBlock3d> heap(p.copy());
  EXPECT_TRUE(heap->isEqualTo(p, ZyGeContext::gTol));
  EXPECT_EQ(heap->entityTag, 62);

  ZyGeImpBoundBlock3d assigned;
  assigned = p;
  EXPECT_TRUE(assigned.isEqualTo(p, ZyGeContext::gTol));

  // The box flag, a moved base and a changed direction each break equality.
  ZyGeImpBoundBlock3d flagged(p);
  flagged.setToBox(true);
  EXPECT_FALSE(flagged.isEqualTo(p, ZyGeContext::gTol));
  const ZyGeImpBoundBlock3d moved(ZyGePoint3d(4, 5, 6 + 1e-6), ZyGeVector3d(1, 1, 0),
                                  ZyGeVector3d(-1, 1, 0), ZyGeVector3d(0, 0, 1));
  EXPECT_FALSE(moved.isEqualTo(p, ZyGeContext::gTol));
  ZyGeTol loose;
  loose.pointTol = 1e-5;
  EXPECT_TRUE(moved.isEqualTo(p, loose));
  const ZyGeImpBoundBlock3d turned(ZyGePoint3d(4, 5, 6), ZyGeVector3d(1, 1, 0),
                                   ZyGeVector3d(-1, 1, 1e-6), ZyGeVector3d(0, 0, 1));
  EXPECT_FALSE(turned.isEqualTo(p, ZyGeContext::gTol));
  // A box is no parallelepiped of the same numbers.
  const ZyGeImpBoundBlock3d box(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  const ZyGeImpBoundBlock3d para(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                                 ZyGeVector3d(0, 0, 1));
  EXPECT_FALSE(box.isEqualTo(para, ZyGeContext::gTol));
}

TEST(BoundBlockConstruction, FromNmBlocks) {
  const double lo[3] = {1, 2, 3}, hi[3] = {4, 3, 5};
  NmBoundBlock box;
  box.set(3, lo, hi);
  const ZyGeImpBoundBlock3d b(box);
  EXPECT_TRUE(b.isBox());
  ZyGePoint3d mn, mx;
  b.getMinMaxPoints(mn, mx);
  EXPECT_TRUE(near(mn, ZyGePoint3d(1, 2, 3), 0.0));
  EXPECT_TRUE(near(mx, ZyGePoint3d(4, 3, 5), 0.0));

  // A 2D parallelepiped lands at z = 0.
  const double base2[2] = {1, -1};
  const double e1[2] = {2, 1}, e2[2] = {-1, 3};
  const double* edges[2] = {e1, e2};
  const ZyGeImpBoundBlock3d p(NmBoundBlock(2, base2, 2, edges));
  const Frame f = frameOf(p);
  EXPECT_FALSE(p.isBox());
  EXPECT_TRUE(near(f.base, ZyGePoint3d(1, -1, 0), 0.0));
  EXPECT_TRUE(near(f.d[0], ZyGeVector3d(2, 1, 0), 0.0));
  EXPECT_TRUE(near(f.d[1], ZyGeVector3d(-1, 3, 0), 0.0));
  EXPECT_TRUE(near(f.d[2], ZyGeVector3d::kIdentity, 0.0));

  const double pt[3] = {7, 8, 9};
  const ZyGeImpBoundBlock3d point{NmBoundBlock(3, pt)};
  const Frame q = frameOf(point);
  EXPECT_TRUE(near(q.base, ZyGePoint3d(7, 8, 9), 0.0));
  for (const auto& d : q.d) EXPECT_TRUE(near(d, ZyGeVector3d::kIdentity, 0.0));
}

// The n-dimensional form: box to box, directions from the last to the first,
// zero directions dropped.
TEST(BoundBlockConstruction, NmBlockForms) {
  const NmBoundBlock box =
      ZyGeImpBoundBlock3d(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 2, 3)).nmBlock();
  ASSERT_TRUE(box.isBox());
  EXPECT_EQ(box.corner()[1], 2.0);
  const NmBoundBlock flat = ZyGeImpBoundBlock3d(ZyGePoint3d(1, 1, 1), ZyGeVector3d(1, 0, 0),
                                                ZyGeVector3d::kIdentity, ZyGeVector3d(0, 0, 2))
                                .nmBlock();
  ASSERT_EQ(flat.numEdges(), 2);
  EXPECT_EQ(flat.edge(0)[2], 2.0);  // d3 first
  EXPECT_EQ(flat.edge(1)[0], 1.0);
  EXPECT_TRUE(ZyGeImpBoundBlock3d().nmBlock().isPoint());
}

// ---- Corners -----------------------------------------------------------------------

TEST(BoundBlockCorners, MinMaxOverEightCorners) {
  const ZyGeImpBoundBlock3d p(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 1, 0), ZyGeVector3d(-1, 1, 0),
                              ZyGeVector3d(0, 0, 1));
  ZyGePoint3d lo, hi;
  p.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(near(lo, ZyGePoint3d(-1, 0, 0), 0.0));
  EXPECT_TRUE(near(hi, ZyGePoint3d(1, 2, 1), 0.0));

  // A skew block far away: brute force over the corners.
  const ZyGeImpBoundBlock3d s(ZyGePoint3d(1e4, -3e4, 2e4), ZyGeVector3d(2, -1, 0.5),
                              ZyGeVector3d(0.3, 1, -2), ZyGeVector3d(-1, -1, -1));
  s.getMinMaxPoints(lo, hi);
  ZyGePoint3d blo(1e300, 1e300, 1e300), bhi(-1e300, -1e300, -1e300);
  for (const auto& c : cornersOf(frameOf(s))) {
    for (unsigned i = 0; i < 3; ++i) {
      blo[i] = std::fmin(blo[i], c[i]);
      bhi[i] = std::fmax(bhi[i], c[i]);
    }
  }
  EXPECT_TRUE(near(lo, blo, 0.0));
  EXPECT_TRUE(near(hi, bhi, 0.0));
}

// ---- Oriented block of a point set ---------------------------------------------------

// A cloud in a rotated, stretched frame: the block holds every point, its
// edges are orthogonal, and it is tight (each face touches a point).
TEST(BoundBlockOriented, HoldsTheCloudTightly) {
  const ZyGeMatrix3d place = ZyGeMatrix3d::translation(ZyGeVector3d(300, -200, 50)) *
                             ZyGeMatrix3d::rotation(0.9, ZyGeVector3d(1, 2, 2) / 3.0);
  Noise noise(3);
  ZyArray<ZyGePoint3d> pts;
  for (int i = 0; i < 200; ++i) {
    const ZyGePoint3d q = noise.point(1.0);
    pts.append(place * ZyGePoint3d(5 * q.x, 2 * q.y, 0.5 * q.z));
  }
  const ZyGeImpBoundBlock3d b(pts, 1e-9);
  const Frame f = frameOf(b);
  EXPECT_FALSE(b.isBox());
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j)
      EXPECT_NEAR(f.d[i].dotProduct(f.d[j]), 0.0, 1e-9 * f.d[i].length() * f.d[j].length());
  }
  double lo[3] = {1, 1, 1}, hi[3] = {0, 0, 0};
  for (int i = 0; i < pts.length(); ++i) {
    double w[3];
    weightsOf(f, pts[i], w);
    for (int j = 0; j < 3; ++j) {
      lo[j] = std::fmin(lo[j], w[j]);
      hi[j] = std::fmax(hi[j], w[j]);
    }
    EXPECT_TRUE(b.contains(pts[i], 1e-9)) << i;
  }
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(lo[j], 0.0, 1e-9);
    EXPECT_NEAR(hi[j], 1.0, 1e-9);
  }
}

TEST(BoundBlockOriented, DegenerateSets) {
  // Points on one line: one edge along it, the others zero.
  const ZyGeVector3d dir = ZyGeVector3d(1, -2, 2) / 3.0;
  ZyArray<ZyGePoint3d> line;
  for (double t : {-2.0, 0.5, 3.0, 1.0}) line.append(ZyGePoint3d(1, 2, 3) + dir * t);
  const ZyGeImpBoundBlock3d l(line, 1e-9);
  const Frame fl = frameOf(l);
  int nonZero = 0;
  for (const auto& d : fl.d) {
    if (d.length() > 1e-9) {
      ++nonZero;
      EXPECT_NEAR(std::fabs(d.dotProduct(dir)), 5.0, 1e-12);
    } else {
      EXPECT_TRUE(near(d, ZyGeVector3d::kIdentity, 0.0));
    }
  }
  EXPECT_EQ(nonZero, 1);
  for (int i = 0; i < line.length(); ++i) EXPECT_TRUE(l.contains(line[i], 1e-9));

  // Points in one plane: two edges, flat at the plane's level.
  const auto plane = pts3({{0, 0, 4}, {3, 0, 4}, {0, 2, 4}, {3, 2, 4}, {1, 1, 4}});
  const ZyGeImpBoundBlock3d p(plane, 1e-9);
  const Frame fp = frameOf(p);
  EXPECT_NEAR(fp.base.z, 4.0, 1e-14);
  EXPECT_TRUE(near(fp.d[2], ZyGeVector3d::kIdentity, 0.0));
  for (int i = 0; i < plane.length(); ++i) EXPECT_TRUE(p.contains(plane[i], 1e-9));

  // Coincident points: the point block, which still holds its point.
  const ZyGeImpBoundBlock3d c(pts3({{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}), 1e-9);
  EXPECT_TRUE(near(frameOf(c).base, ZyGePoint3d(2, 2, 2), 0.0));
  EXPECT_TRUE(c.contains(ZyGePoint3d(2, 2, 2), 1e-9));
  EXPECT_TRUE(c.isOn(ZyGePoint3d(2, 2, 2 + 5e-11), ZyGeContext::gTol));
  EXPECT_FALSE(c.contains(ZyGePoint3d(2, 2, 2.1), 1e-9));

  // No point, or a non-finite one: the block stays as it was.
  ZyGeImpBoundBlock3d kept(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  const ZyGeImpBoundBlock3d before(kept);
  kept.set(ZyArray<ZyGePoint3d>(), 1e-9);
  EXPECT_TRUE(kept.isEqualTo(before, ZyGeContext::gTol));
  kept.set(pts3({{0, 0, 0}, {kNaN, 1, 1}, {2, 2, 2}}), 1e-9);
  EXPECT_TRUE(kept.isEqualTo(before, ZyGeContext::gTol));
}

TEST(BoundBlockOriented, CoordinatesNearTheDoubleRange) {
  // Squaring raw coordinates overflows past 1e154: a fit that does so finds
  // no axes and leaves the default block, which holds none of the points.
  const auto huge = pts3(
      {{0, 0, 0}, {1e300, 1, 1}, {-1e300, 2e299, 2}, {3e299, -4e299, 1e299}, {0, 5e299, -6e299}});
  const ZyGeImpBoundBlock3d b(huge, 1e-9);
  // Classified by edge weights in the frame divided by 1e300 (the
  // determinants of the raw frame overflow too).
  Frame f = frameOf(b);
  const double k = 1e-300;
  f.base.set(f.base.x * k, f.base.y * k, f.base.z * k);
  for (auto& d : f.d) d *= k;
  ASSERT_GT(std::fabs(det(f.d[0], f.d[1], f.d[2])), 0.0);
  for (int i = 0; i < huge.length(); ++i) {
    double w[3];
    weightsOf(f, ZyGePoint3d(huge[i].x * k, huge[i].y * k, huge[i].z * k), w);
    for (double wj : w) {
      EXPECT_GE(wj, -1e-9) << i;
      EXPECT_LE(wj, 1 + 1e-9) << i;
    }
  }
}

// ---- Containment ---------------------------------------------------------------------

// Points classified by their edge weights (an independent solve) as clearly
// inside or clearly outside a skew parallelepiped, moved far away.
TEST(BoundBlockContains, ParallelepipedAgainstEdgeWeights) {
  const Frame f{ZyGePoint3d(2e3, -1e3, 5e2),
                {ZyGeVector3d(3, 1, 0), ZyGeVector3d(-1, 2, 0.5), ZyGeVector3d(0.5, -0.5, 2)}};
  const ZyGeImpBoundBlock3d b(f.base, f.d[0], f.d[1], f.d[2]);
  Noise noise(11);
  int in = 0, out = 0;
  for (int i = 0; i < 400; ++i) {
    // Weights in [-0.5, 1.5].
    const double w[3] = {0.5 + noise.next(), 0.5 + noise.next(), 0.5 + noise.next()};
    const ZyGePoint3d p = f.base + f.d[0] * w[0] + f.d[1] * w[1] + f.d[2] * w[2];
    // Recomputed from the point, as a caller would have it.
    double v[3];
    weightsOf(f, p, v);
    bool clearlyIn = true, clearlyOut = false;
    for (double x : v) {
      if (x < -0.01 || x > 1.01) clearlyOut = true;
      if (x < 0.01 || x > 0.99) clearlyIn = false;
    }
    if (clearlyIn) {
      ++in;
      EXPECT_TRUE(b.contains(p, 1e-10)) << i;
      EXPECT_TRUE(b.isOn(p, ZyGeContext::gTol)) << i;
    } else if (clearlyOut) {
      ++out;
      EXPECT_FALSE(b.contains(p, 1e-10)) << i;
      EXPECT_FALSE(b.isOn(p, ZyGeContext::gTol)) << i;
    }
  }
  EXPECT_GT(in, 20);
  EXPECT_GT(out, 100);
}

// A box admits tol on every coordinate; the n-dimensional box test alone
// would reject points computed a rounding error outside a face.
TEST(BoundBlockContains, BoxWithTolerance) {
  const ZyGeImpBoundBlock3d b(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 2, 3));
  const double tol = 1e-6;
  EXPECT_TRUE(b.contains(ZyGePoint3d(0.5, 1, 1.5), tol));
  EXPECT_TRUE(b.contains(ZyGePoint3d(1, 2, 3), 0.0));
  for (unsigned axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      ZyGePoint3d p(0.5, 1, 1.5);
      const double face = side == 0 ? 0.0 : static_cast<double>(axis + 1);
      const double outward = side == 0 ? -1.0 : 1.0;
      p[axis] = face + outward * 0.5 * tol;
      EXPECT_TRUE(b.contains(p, tol)) << axis << side;
      EXPECT_FALSE(b.contains(p, 0.0)) << axis << side;
      p[axis] = face + outward * 2.0 * tol;
      EXPECT_FALSE(b.contains(p, tol)) << axis << side;
    }
  }
  // isOn uses the point tolerance.
  EXPECT_TRUE(b.isOn(ZyGePoint3d(1 + 5e-11, 1, 1), ZyGeContext::gTol));
  EXPECT_FALSE(b.isOn(ZyGePoint3d(1 + 5e-10, 1, 1), ZyGeContext::gTol));
}

// A flat block (two edges) holds the points of its rectangle only.
TEST(BoundBlockContains, FlatBlock) {
  const ZyGeImpBoundBlock3d f(ZyGePoint3d(0, 0, 1), ZyGeVector3d(2, 0, 0), ZyGeVector3d(0, 3, 0),
                              ZyGeVector3d::kIdentity);
  EXPECT_TRUE(f.contains(ZyGePoint3d(1, 1, 1), 1e-9));
  EXPECT_FALSE(f.contains(ZyGePoint3d(1, 1, 1.1), 1e-9));
  EXPECT_FALSE(f.contains(ZyGePoint3d(2.5, 1, 1), 1e-9));
}

// ---- Disjointness ----------------------------------------------------------------------

TEST(BoundBlockDisjoint, Boxes) {
  const ZyGeImpBoundBlock3d a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  EXPECT_FALSE(a.isDisjoint(ZyGeImpBoundBlock3d(ZyGePoint3d(1, 0, 0), ZyGePoint3d(2, 1, 1)), 0.0));
  EXPECT_FALSE(
      a.isDisjoint(ZyGeImpBoundBlock3d(ZyGePoint3d(0.5, 0.5, 0.5), ZyGePoint3d(3, 3, 3)), 0.0));
  // A gap of 1e-3 along z: separated beyond tol 1e-4, not beyond tol 1e-2.
  const ZyGeImpBoundBlock3d above(ZyGePoint3d(0, 0, 1.001), ZyGePoint3d(1, 1, 2));
  EXPECT_TRUE(a.isDisjoint(above, 1e-4));
  EXPECT_TRUE(above.isDisjoint(a, 1e-4));
  EXPECT_FALSE(a.isDisjoint(above, 1e-2));
  EXPECT_FALSE(above.isDisjoint(a, 1e-2));
}

// A diamond (a square turned 45°, prism in z) near the box corner (1, 1): its
// axis-aligned box overlaps the unit box whenever r > s, but the diamond
// itself reaches the corner only when r >= 2s. A test on enclosing boxes
// alone would call both cases overlapping.
TEST(BoundBlockDisjoint, BoxAgainstDiamond) {
  const ZyGeImpBoundBlock3d box(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  const double s = 0.3;
  auto diamond = [&](double r) {
    return ZyGeImpBoundBlock3d(ZyGePoint3d(1 + s - r, 1 + s, 0), ZyGeVector3d(r, -r, 0),
                               ZyGeVector3d(r, r, 0), ZyGeVector3d(0, 0, 1));
  };
  EXPECT_TRUE(box.isDisjoint(diamond(0.5), 1e-9));
  EXPECT_TRUE(diamond(0.5).isDisjoint(box, 1e-9));
  EXPECT_FALSE(box.isDisjoint(diamond(0.7), 1e-9));
  EXPECT_FALSE(diamond(0.7).isDisjoint(box, 1e-9));
}

TEST(BoundBlockDisjoint, PointBlocks) {
  const ZyGeImpBoundBlock3d p(ZyGePoint3d(1, 1, 1), ZyGeVector3d::kIdentity,
                              ZyGeVector3d::kIdentity, ZyGeVector3d::kIdentity);
  const ZyGeImpBoundBlock3d q(ZyGePoint3d(1, 1, 1 + 1e-3), ZyGeVector3d::kIdentity,
                              ZyGeVector3d::kIdentity, ZyGeVector3d::kIdentity);
  EXPECT_FALSE(p.isDisjoint(q, 1e-2));
  EXPECT_TRUE(p.isDisjoint(q, 1e-4));
  const ZyGeImpBoundBlock3d box(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 2, 2));
  EXPECT_FALSE(p.isDisjoint(box, 1e-9));
  EXPECT_TRUE(ZyGeImpBoundBlock3d(ZyGePoint3d(5, 5, 5), ZyGeVector3d::kIdentity,
                                  ZyGeVector3d::kIdentity, ZyGeVector3d::kIdentity)
                  .isDisjoint(box, 1e-9));
}

// ---- Extension ---------------------------------------------------------------------------

TEST(BoundBlockExtend, PointBlockBecomesABox) {
  ZyGeImpBoundBlock3d b;
  b.extend(ZyGePoint3d(1, 1, 1));
  EXPECT_TRUE(b.isBox());
  ZyGePoint3d lo, hi;
  b.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(near(lo, ZyGePoint3d(0, 0, 0), 0.0));
  EXPECT_TRUE(near(hi, ZyGePoint3d(1, 1, 1), 0.0));

  b.extend(ZyGePoint3d(-1, 0.5, 3));
  b.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(near(lo, ZyGePoint3d(-1, 0, 0), 0.0));
  EXPECT_TRUE(near(hi, ZyGePoint3d(1, 1, 3), 0.0));
  b.extend(ZyGePoint3d(0, 0.5, 1));  // inside: unchanged
  b.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(near(lo, ZyGePoint3d(-1, 0, 0), 0.0));
  EXPECT_TRUE(near(hi, ZyGePoint3d(1, 1, 3), 0.0));
}

TEST(BoundBlockExtend, ParallelepipedGrowsToHoldThePoint) {
  // One edge: along the line the edge lengthens; off it a second edge comes.
  ZyGeImpBoundBlock3d seg(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 1, 0), ZyGeVector3d::kIdentity,
                          ZyGeVector3d::kIdentity);
  seg.extend(ZyGePoint3d(2, 2, 0));
  EXPECT_TRUE(near(frameOf(seg).d[0], ZyGeVector3d(2, 2, 0), 1e-15));
  seg.extend(ZyGePoint3d(-1, -1, 0));
  EXPECT_TRUE(near(frameOf(seg).base, ZyGePoint3d(-1, -1, 0), 1e-15));
  EXPECT_TRUE(seg.contains(ZyGePoint3d(2, 2, 0), 1e-9));
  seg.extend(ZyGePoint3d(0, 0, 1));
  EXPECT_TRUE(seg.contains(ZyGePoint3d(0, 0, 1), 1e-9));
  EXPECT_TRUE(seg.contains(ZyGePoint3d(2, 2, 0), 1e-9));
  EXPECT_TRUE(seg.contains(ZyGePoint3d(-1, -1, 0), 1e-9));

  // A full skew block: the point and all old corners are held afterwards.
  const Frame f{ZyGePoint3d(1, 2, 3),
                {ZyGeVector3d(2, 0.5, 0), ZyGeVector3d(-0.5, 1, 0.3), ZyGeVector3d(0, 0.2, 1)}};
  ZyGeImpBoundBlock3d full(f.base, f.d[0], f.d[1], f.d[2]);
  const ZyGePoint3d far(6, -2, 7);
  full.extend(far);
  EXPECT_TRUE(full.contains(far, 1e-9));
  for (const auto& c : cornersOf(f)) EXPECT_TRUE(full.contains(c, 1e-9));
}

// Dependent edges leave the point outside their span: the n-dimensional
// extension appends a fourth edge, which a 3D block cannot keep. The block
// falls back to a box that holds the old block and the point.
TEST(BoundBlockExtend, DependentEdgesStillHoldThePoint) {
  const Frame f{ZyGePoint3d(0, 0, 0),
                {ZyGeVector3d(1, 0, 0), ZyGeVector3d(2, 0, 0), ZyGeVector3d(0, 1, 0)}};
  ZyGeImpBoundBlock3d b(f.base, f.d[0], f.d[1], f.d[2]);
  b.extend(ZyGePoint3d(0, 0, 1));
  EXPECT_TRUE(b.contains(ZyGePoint3d(0, 0, 1), 1e-9));
  for (const auto& c : cornersOf(f)) EXPECT_TRUE(b.contains(c, 1e-9));
}

// ---- Swelling ------------------------------------------------------------------------------

TEST(BoundBlockSwell, BoxAndPointBlock) {
  ZyGeImpBoundBlock3d b(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  b.swell(1.0);
  EXPECT_TRUE(b.isBox());
  ZyGePoint3d lo, hi;
  b.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(near(lo, ZyGePoint3d(-1, -1, -1), 0.0));
  EXPECT_TRUE(near(hi, ZyGePoint3d(2, 2, 2), 0.0));

  ZyGeImpBoundBlock3d p;
  p.translateBy(ZyGeVector3d(3, 4, 5));
  p.swell(0.5);
  const Frame f = frameOf(p);
  EXPECT_TRUE(near(f.base, ZyGePoint3d(2.5, 3.5, 4.5), 1e-15));
  EXPECT_TRUE(near(f.d[0], ZyGeVector3d(1, 0, 0), 1e-15));
  EXPECT_TRUE(near(f.d[1], ZyGeVector3d(0, 1, 0), 1e-15));
  EXPECT_TRUE(near(f.d[2], ZyGeVector3d(0, 0, 1), 1e-15));
}

// A box flat in z: the unit frame would complete it with -Z (Y × X), leaving
// the base on top of the box. A box keeps its minimum corner as base.
TEST(BoundBlockSwell, FlatBoxStaysABoxWithMinimumBase) {
  for (unsigned flatAxis = 0; flatAxis < 3; ++flatAxis) {
    SCOPED_TRACE(flatAxis);
    ZyGePoint3d hi(2, 3, 4);
    hi[flatAxis] = 0.0;
    ZyGeImpBoundBlock3d b(ZyGePoint3d(0, 0, 0), hi);
    b.swell(0.25);
    const Frame f = frameOf(b);
    EXPECT_TRUE(b.isBox());
    EXPECT_TRUE(near(f.base, ZyGePoint3d(-0.25, -0.25, -0.25), 1e-15));
    ZyGePoint3d expect(2.5, 3.5, 4.5);
    expect[flatAxis] = 0.5;
    EXPECT_TRUE(near(ZyGePoint3d(f.d[0].x, f.d[1].y, f.d[2].z), expect, 1e-15));
  }
}

// An orthogonal block turned about a skew axis: each face moves out by d, so
// it is the turned block of sides L + 2d about the same centre.
TEST(BoundBlockSwell, RotatedOrthogonalBlock) {
  const ZyGeMatrix3d r = ZyGeMatrix3d::rotation(0.6, ZyGeVector3d(2, -1, 2) / 3.0);
  const ZyGeVector3d e[3] = {r * ZyGeVector3d(2, 0, 0), r * ZyGeVector3d(0, 1, 0),
                             r * ZyGeVector3d(0, 0, 3)};
  const ZyGePoint3d base(10, 20, 30);
  ZyGeImpBoundBlock3d b(base, e[0], e[1], e[2]);
  const double d = 0.1;
  b.swell(d);
  const Frame f = frameOf(b);
  const double sides[3] = {2, 1, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(f.d[i].length(), sides[i] + 2 * d, 1e-13);
    EXPECT_NEAR(f.d[i].normal().dotProduct(e[i].normal()), 1.0, 1e-14);
  }
  const ZyGePoint3d centre = base + (e[0] + e[1] + e[2]) * 0.5;
  const ZyGePoint3d newCentre = f.base + (f.d[0] + f.d[1] + f.d[2]) * 0.5;
  EXPECT_TRUE(near(newCentre, centre, 1e-12));

  // A one-edge block gains thickness 2d across it, in a full frame.
  ZyGeImpBoundBlock3d seg(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 4), ZyGeVector3d::kIdentity,
                          ZyGeVector3d::kIdentity);
  seg.swell(d);
  const Frame g = frameOf(seg);
  EXPECT_NEAR(g.d[0].length(), 4 + 2 * d, 1e-14);
  EXPECT_NEAR(g.d[1].length(), 2 * d, 1e-14);
  EXPECT_NEAR(g.d[2].length(), 2 * d, 1e-14);
  EXPECT_NEAR(std::fabs(det(g.d[0], g.d[1], g.d[2])), (4 + 2 * d) * 4 * d * d, 1e-13);
  EXPECT_TRUE(seg.contains(ZyGePoint3d(0.09, 0.09, -0.09), 1e-12));
  EXPECT_FALSE(seg.contains(ZyGePoint3d(0.2, 0, 2), 1e-12));
}

// ---- Unit frame ---------------------------------------------------------------------------

TEST(BoundBlockDirections, AlwaysAFullUnitFrame) {
  struct Case {
    const char* name;
    ZyGeVector3d d[3];
  };
  const Case cases[] = {
      {"full", {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}},
      {"flat", {{1, 1, 0}, {0, 0, 0}, {-1, 1, 0}}},
      {"line", {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}}},
      {"point", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      // Parallel edges span no plane; the frame still has three unit vectors.
      {"parallel", {{1, 0, 0}, {2, 0, 0}, {0, 0, 0}}},
      {"nan", {{kNaN, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZyGeImpBoundBlock3d b(ZyGePoint3d(1, 2, 3), c.d[0], c.d[1], c.d[2]);
    ZyGeVector3d unit[3] = {{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}};
    double len[3];
    b.getDirections(unit, len);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(unit[i].length(), 1.0, 1e-14) << i;
      if (std::isfinite(len[i]) && len[i] > 1e-10) {
        EXPECT_NEAR(len[i], c.d[i].length(), 1e-15);
        EXPECT_TRUE(near(unit[i], c.d[i] / len[i], 1e-15));
      }
    }
  }
  // A flat or line block gets an orthonormal completion.
  for (int which : {1, 2}) {
    const Case& c = cases[which];
    const ZyGeImpBoundBlock3d b(ZyGePoint3d(), c.d[0], c.d[1], c.d[2]);
    ZyGeVector3d u[3];
    double len[3];
    b.getDirections(u, len);
    EXPECT_NEAR(std::fabs(det(u[0], u[1], u[2])), 1.0, 1e-14);
  }
  ZyGeVector3d u[3];
  double len[3];
  ZyGeImpBoundBlock3d().getDirections(u, len);
  EXPECT_TRUE(near(u[0], ZyGeVector3d::kXAxis, 0.0));
  EXPECT_TRUE(near(u[1], ZyGeVector3d::kYAxis, 0.0));
  EXPECT_TRUE(near(u[2], ZyGeVector3d::kZAxis, 0.0));
}

// ---- Transforms -----------------------------------------------------------------------------

// Sample points of a box: its corners, its centre and points spread inside.
std::vector<ZyGePoint3d> samplesOf(const ZyGePoint3d& lo, const ZyGePoint3d& hi) {
  std::vector<ZyGePoint3d> s;
  for (int i = 0; i < 27; ++i) {
    const double f[3] = {(i % 3) / 2.0, ((i / 3) % 3) / 2.0, (i / 9) / 2.0};
    s.emplace_back(lo.x + f[0] * (hi.x - lo.x), lo.y + f[1] * (hi.y - lo.y),
                   lo.z + f[2] * (hi.z - lo.z));
  }
  return s;
}

// Turned by 45° the box must still hold the image of every point it held;
// mapping only the two extreme corners gives a box that misses most of the
// turned box.
TEST(BoundBlockTransform, RotatedBoxHoldsTheRotatedPoints) {
  const ZyGePoint3d lo(1, 2, 3), hi(2, 5, 4);
  for (double angle : {kPi / 4, kPi / 2, 1.0, -2.5}) {
    SCOPED_TRACE(angle);
    for (const ZyGeVector3d& axis :
         {ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 1, 1).normal(), ZyGeVector3d(0, 1, 0)}) {
      const ZyGeMatrix3d m = ZyGeMatrix3d::rotation(angle, axis, ZyGePoint3d(-3, 1, 7));
      ZyGeImpBoundBlock3d b(lo, hi);
      b.transformBy(m);
      EXPECT_TRUE(b.isBox());
      for (const auto& p : samplesOf(lo, hi)) EXPECT_TRUE(b.contains(m * p, 1e-12));
      // And it is the tightest box: every face touches a mapped corner.
      ZyGePoint3d blo, bhi;
      b.getMinMaxPoints(blo, bhi);
      ZyGePoint3d tlo(1e300, 1e300, 1e300), thi(-1e300, -1e300, -1e300);
      for (const auto& p : samplesOf(lo, hi)) {
        const ZyGePoint3d q = m * p;
        for (unsigned i = 0; i < 3; ++i) {
          tlo[i] = std::fmin(tlo[i], q[i]);
          thi[i] = std::fmax(thi[i], q[i]);
        }
      }
      EXPECT_TRUE(near(blo, tlo, 1e-12));
      EXPECT_TRUE(near(bhi, thi, 1e-12));
    }
  }
}

// 90° about Z: the box of (1..2, 2..5, 3..4) about the origin is
// (-5..-2, 1..2, 3..4), and 45° gives the closed-form extent (a + b)/√2.
TEST(BoundBlockTransform, QuarterAndEighthTurnsClosedForm) {
  ZyGeImpBoundBlock3d b(ZyGePoint3d(1, 2, 3), ZyGePoint3d(2, 5, 4));
  b.transformBy(ZyGeMatrix3d::rotation(kPi / 2, ZyGeVector3d::kZAxis));
  ZyGePoint3d lo, hi;
  b.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(b.isBox());
  EXPECT_TRUE(near(lo, ZyGePoint3d(-5, 1, 3), 1e-14));
  EXPECT_TRUE(near(hi, ZyGePoint3d(-2, 2, 4), 1e-14));

  ZyGeImpBoundBlock3d c(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 3, 1));
  c.transformBy(ZyGeMatrix3d::rotation(kPi / 4, ZyGeVector3d::kZAxis));
  c.getMinMaxPoints(lo, hi);
  EXPECT_NEAR(hi.x - lo.x, 4 / std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(hi.y - lo.y, 4 / std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(hi.z - lo.z, 1.0, 1e-14);
}

// Base as a point, directions as vectors: every corner lands on the image of
// the old corner. The second matrix carries the homogeneous weight 2, which
// divides points; directions mapped as plain vectors would not follow.
TEST(BoundBlockTransform, ParallelepipedMapsItsCorners) {
  const Frame f{ZyGePoint3d(1, 2, 3),
                {ZyGeVector3d(2, 0.5, 0), ZyGeVector3d(-0.5, 1, 0.3), ZyGeVector3d(0, 0.2, 1)}};
  const ZyGeMatrix3d m = ZyGeMatrix3d::translation(ZyGeVector3d(5, -5, 2)) *
                         ZyGeMatrix3d::scaling(2.0, ZyGePoint3d(1, 1, 1)) *
                         ZyGeMatrix3d::rotation(0.4, ZyGeVector3d(0, 0.6, 0.8));
  ZyGeMatrix3d weighted = m;
  weighted.entry[3][3] = 2.0;
  for (const ZyGeMatrix3d& t : {m, weighted}) {
    ZyGeImpBoundBlock3d b(f.base, f.d[0], f.d[1], f.d[2]);
    b.transformBy(t);
    const Frame g = frameOf(b);
    EXPECT_FALSE(b.isBox());
    EXPECT_TRUE(near(g.base, t * f.base, 1e-13));
    const auto before = cornersOf(f);
    const auto after = cornersOf(g);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(near(after[i], t * before[i], 1e-12));
  }
  // With weight 1 the directions are the mapped vectors themselves.
  ZyGeImpBoundBlock3d b(f.base, f.d[0], f.d[1], f.d[2]);
  b.transformBy(m);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(near(frameOf(b).d[i], m * f.d[i], 1e-15));
}

TEST(BoundBlockTransform, ProjectiveMatricesLeaveTheBlock) {
  const ZyGeImpBoundBlock3d original(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 2, 3));
  ZyGeMatrix3d perspective;
  perspective.entry[3][2] = 0.5;
  ZyGeMatrix3d collapsed;
  collapsed.entry[3][3] = 0.0;
  for (const ZyGeMatrix3d& m : {perspective, collapsed}) {
    ZyGeImpBoundBlock3d b(original);
    b.transformBy(m);
    EXPECT_TRUE(b.isEqualTo(original, ZyGeContext::gTol));
  }
}

// A transform is announced to the linked objects that hear the block.
TEST(BoundBlockTransform, NotifiesLinkedObjects) {
  ZyGeImpBoundBlock3d b(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  linktest::Recorder listener(static_cast<ZyGe::EntityId>(77));
  ASSERT_TRUE(b.createLink(listener, 11));
  const ZyGeMatrix3d m = ZyGeMatrix3d::translation(ZyGeVector3d(1, 2, 3));
  b.transformBy(m);
  EXPECT_EQ(listener.count(linktest::Ev::kTransformed), 1);
  b.swell(0.1);
  b.extend(ZyGePoint3d(9, 9, 9));
  EXPECT_EQ(listener.count(linktest::Ev::kModified), 2);
  b.removeAllLinks(11);
}

// ---- Line trimming ---------------------------------------------------------------------------

TEST(BoundBlockTrimLine, AxisThroughBox) {
  const ZyGeImpBoundBlock3d b(ZyGePoint3d(0, -1, -1), ZyGePoint3d(2, 1, 1));
  ZyGeImpLinearEnt3d seg;
  ASSERT_TRUE(b.trimLine(ZyGeImpLinearEnt3d::kXAxis, seg, 1e-10));
  EXPECT_TRUE(near(seg.startPoint(), ZyGePoint3d(0, 0, 0), 0.0));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint3d(2, 0, 0), 0.0));
  EXPECT_EQ(seg.type(true), ZyGe::kLineSeg3d);
}

// Oblique lines through a box and through a skew block, far from the origin:
// the segment's ends lie on the block's boundary (inside within tol, and a
// step beyond each end along the line is outside) and run in the line's
// direction. Face hits computed in floating point land a rounding error off
// the faces; the box test must admit them.
TEST(BoundBlockTrimLine, ObliqueLinesEndOnTheBoundary) {
  const ZyGeVector3d shift(3e3, -1e3, 2e3);
  const ZyGeImpBoundBlock3d box(ZyGePoint3d(0, 0, 0) + shift, ZyGePoint3d(1, 2, 3) + shift);
  const ZyGeImpBoundBlock3d skew(ZyGePoint3d(0, 0, 0) + shift, ZyGeVector3d(2, 0.5, 0),
                                 ZyGeVector3d(-0.5, 1, 0.3), ZyGeVector3d(0, 0.2, 1));
  Noise noise(5);
  for (const ZyGeImpBoundBlock3d* b : {&box, &skew}) {
    ZyGePoint3d lo, hi;
    b->getMinMaxPoints(lo, hi);
    const ZyGePoint3d centre = lo + (hi - lo) * 0.5;
    for (int i = 0; i < 40; ++i) {
      const ZyGeVector3d dir = noise.point(1.0).asVector() + ZyGeVector3d(0.05, 0.05, 0.05);
      const ZyGePoint3d through = centre + noise.point(0.2).asVector();
      const ZyGeImpLinearEnt3d line(through, dir, false, false);
      ZyGeImpLinearEnt3d seg;
      ASSERT_TRUE(b->trimLine(line, seg, 1e-9)) << i;
      const ZyGePoint3d s = seg.startPoint(), e = seg.endPoint();
      const ZyGeVector3d step = dir.normal() * 1e-4;
      EXPECT_TRUE(b->contains(s, 1e-9));
      EXPECT_TRUE(b->contains(e, 1e-9));
      EXPECT_FALSE(b->contains(s - step, 1e-9));
      EXPECT_FALSE(b->contains(e + step, 1e-9));
      EXPECT_GT((e - s).dotProduct(dir), 0.0);
    }
  }
}

TEST(BoundBlockTrimLine, BoundedLinesAndMisses) {
  const ZyGeImpBoundBlock3d b(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 2, 2));
  ZyGeImpLinearEnt3d seg;

  // A segment inside keeps its ends; a ray from inside runs to the exit.
  const ZyGeImpLinearEnt3d inner(ZyGePoint3d(0.5, 0.5, 0.5), ZyGePoint3d(1.5, 1, 1), true, true);
  ASSERT_TRUE(b.trimLine(inner, seg, 1e-10));
  EXPECT_TRUE(near(seg.startPoint(), ZyGePoint3d(0.5, 0.5, 0.5), 1e-15));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint3d(1.5, 1, 1), 1e-15));
  const ZyGeImpLinearEnt3d ray(ZyGePoint3d(1, 1, 1), ZyGeVector3d(1, 0, 0), true, false);
  ASSERT_TRUE(b.trimLine(ray, seg, 1e-10));
  EXPECT_TRUE(near(seg.startPoint(), ZyGePoint3d(1, 1, 1), 1e-15));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint3d(2, 1, 1), 1e-15));
  // A ray pointing away from the block, outside it, misses.
  const ZyGeImpLinearEnt3d away(ZyGePoint3d(3, 1, 1), ZyGeVector3d(1, 0, 0), true, false);
  const ZyGeImpLinearEnt3d sentinel(ZyGePoint3d(7, 7, 7), ZyGePoint3d(8, 8, 8), true, true);
  seg = sentinel;
  EXPECT_FALSE(b.trimLine(away, seg, 1e-10));
  // A line passing by, and one touching a corner only.
  EXPECT_FALSE(b.trimLine(
      ZyGeImpLinearEnt3d(ZyGePoint3d(0, 3, 0), ZyGeVector3d(1, 0, 0.1), false, false), seg, 1e-10));
  EXPECT_FALSE(b.trimLine(
      ZyGeImpLinearEnt3d(ZyGePoint3d(2, 2, 2), ZyGeVector3d(1, -1, 0), false, false), seg, 1e-10));
  EXPECT_TRUE(near(seg.startPoint(), ZyGePoint3d(7, 7, 7), 0.0));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint3d(8, 8, 8), 0.0));
  // A point block holds one point at most.
  EXPECT_FALSE(ZyGeImpBoundBlock3d().trimLine(ZyGeImpLinearEnt3d::kXAxis, seg, 1e-10));
}

// ---- 2D blocks --------------------------------------------------------------------------------

TEST(BoundBlock2d, ContainedAndExtendedInTwoDimensions) {
  ZyGeImpBoundBlock3d b(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 0));
  b.entityTag = -ZyGe::kBoundBlock2d;
  EXPECT_EQ(b.type(true), ZyGe::kBoundBlock2d);
  EXPECT_EQ(b.type(false), ZyGe::kBoundBlock3d);
  EXPECT_TRUE(b.isKindOf(ZyGe::kBoundBlock2d, true));
  EXPECT_EQ(b.nmBlock().dim(), 2);
  // z plays no part.
  EXPECT_TRUE(b.contains(ZyGePoint3d(0.5, 0.5, 7), 0.0));
  EXPECT_FALSE(b.contains(ZyGePoint3d(1.5, 0.5, 0), 0.0));

  b.extend(ZyGePoint3d(3, -1, 9));
  ZyGePoint3d lo, hi;
  b.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(near(lo, ZyGePoint3d(0, -1, 0), 0.0));
  EXPECT_TRUE(near(hi, ZyGePoint3d(3, 1, 0), 0.0));
  EXPECT_EQ(b.entityTag, -ZyGe::kBoundBlock2d);

  // A 2D parallelepiped: a diamond in the plane.
  ZyGeImpBoundBlock3d d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 1, 0), ZyGeVector3d(-1, 1, 0),
                        ZyGeVector3d::kIdentity);
  d.entityTag = -ZyGe::kBoundBlock2d;
  EXPECT_TRUE(d.contains(ZyGePoint3d(0, 1, 4), 1e-12));
  EXPECT_FALSE(d.contains(ZyGePoint3d(0.9, 0.2, 0), 1e-12));
}

// ---- Non-finite input -------------------------------------------------------------------------

// Every operation returns on NaN input; none may loop on it.
TEST(BoundBlockNonFinite, NothingHangs) {
  const ZyGePoint3d bad(kNaN, 0, 0);
  ZyGeImpBoundBlock3d box(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  ZyGeImpBoundBlock3d para(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 1, 0), ZyGeVector3d(-1, 1, 0),
                           ZyGeVector3d(0, 0, 1));
  EXPECT_FALSE(box.contains(bad, 1e-9));
  EXPECT_FALSE(para.contains(bad, 1e-9));
  EXPECT_FALSE(box.contains(ZyGePoint3d(0.5, 0.5, 0.5), kNaN));
  EXPECT_FALSE(para.contains(ZyGePoint3d(0.5, 0.5, 0.5), kNaN));

  ZyGeImpBoundBlock3d nanPara(bad, ZyGeVector3d(kNaN, 1, 0), ZyGeVector3d(-1, 1, 0),
                              ZyGeVector3d(0, 0, 1));
  static_cast<void>(nanPara.isDisjoint(para, 1e-9));
  static_cast<void>(para.isDisjoint(nanPara, 1e-9));
  EXPECT_FALSE(nanPara.contains(ZyGePoint3d(0, 0, 0), 1e-9));

  ZyGeImpLinearEnt3d seg;
  EXPECT_FALSE(
      box.trimLine(ZyGeImpLinearEnt3d(bad, ZyGeVector3d(1, 0, 0), false, false), seg, 1e-9));
  EXPECT_FALSE(para.trimLine(
      ZyGeImpLinearEnt3d(ZyGePoint3d(), ZyGeVector3d(kNaN, 0, 0), false, false), seg, 1e-9));

  ZyGeMatrix3d nanMatrix;
  nanMatrix.entry[0][0] = kNaN;
  ZyGeImpBoundBlock3d a(box), c(para);
  a.transformBy(nanMatrix);
  c.transformBy(nanMatrix);
  a.extend(bad);
  c.extend(bad);
  a.swell(kNaN);
  c.swell(kNaN);
  ZyGeVector3d u[3];
  double len[3];
  c.getDirections(u, len);
  for (const auto& v : u) EXPECT_NEAR(v.length(), 1.0, 1e-14);
}

}  // namespace

// The helix handle against the closed form P(t) = O + r(t)(cos t X +
// sin t Y) + t W and its arc length.
#include <gtest/gtest.h>

#include <cmath>

#include "zyge_helix_handles.h"
#include "zyge_imp_entity.h"

namespace {

TEST(HelixHandles, DefaultHelix) {
  const ZyGeHelix helix;
  EXPECT_EQ(helix.type(), ZyGe::kHelix);
  EXPECT_EQ(helix.imp->entityTag, ZyGe::kHelix);
  EXPECT_NEAR(helix.evalPoint(2 * M_PI).distanceTo(ZyGePoint3d(1, 0, 1)), 0.0, 1e-14);
  EXPECT_NEAR(helix.evalPoint(M_PI / 2).distanceTo(ZyGePoint3d(0, 1, 0.25)), 0.0, 1e-14);
  EXPECT_NEAR(helix.length(0, 2 * M_PI), std::sqrt(4 * M_PI * M_PI + 1), 1e-12);
  EXPECT_TRUE(helix.isCounterClockwise());
  EXPECT_EQ(helix.startRadius(), 1.0);
  EXPECT_EQ(helix.endRadius(), 1.0);
  EXPECT_EQ(helix.height(), 1.0);
  EXPECT_EQ(helix.turns(), 1.0);
  EXPECT_EQ(helix.turnHeight(), 1.0);
}

// A clockwise cone about a moved axis: a wrong winding, radius law or rise
// shows at every parameter.
TEST(HelixHandles, ConeAgainstClosedForm) {
  const ZyGePoint3d o(3, -2, 5);
  ZyGeHelix helix(o, ZyGeVector3d(0, 0, 2), ZyGeVector3d(1, 0, 0), 1.0, 2.0, 3.0, 2.0, false);
  const double T = 4 * M_PI;
  for (double t = 0; t <= T; t += 0.37) {
    const double r = 1.0 + t / T;
    const ZyGePoint3d want(o.x + r * std::cos(t), o.y - r * std::sin(t), o.z + t * 3.0 / T);
    EXPECT_NEAR(helix.evalPoint(t).distanceTo(want), 0.0, 1e-13) << t;
  }
  EXPECT_FALSE(helix.isCounterClockwise());
  EXPECT_NEAR(helix.turnHeight(), 1.5, 1e-15);
  // Setters return the handle and read back; set() replaces all.
  helix.setTurns(3.0).setHeight(6.0).setStartRadius(2.0).setEndRadius(2.0);
  EXPECT_EQ(helix.turns(), 3.0);
  EXPECT_EQ(helix.height(), 6.0);
  EXPECT_NEAR(helix.length(0, 6 * M_PI), std::sqrt(36 * M_PI * M_PI * 4 + 36), 1e-11);
  helix.setIsCounterClockwise(true).setAxisPoint(ZyGePoint3d(0, 0, 0));
  EXPECT_NEAR(helix.evalPoint(M_PI / 2).distanceTo(ZyGePoint3d(0, 2, 0.5)), 0.0, 1e-13);
  helix.set(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1, 1, 1, 1, true);
  EXPECT_NEAR(helix.evalPoint(2 * M_PI).distanceTo(ZyGePoint3d(1, 1, 0)), 0.0, 1e-14);
}

// The helix's own tolerance sampler and the curve base's cached form give
// the same samples, with chords within the tolerance. A sampler that took
// the tolerance for a rate (samples per turn) would give 2 samples here.
TEST(HelixHandles, SamplingForms) {
  const ZyGeHelix helix(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 2.0,
                        2.0, 5.0, 2.5, true);
  const double eps = 1e-3;
  ZyArray<ZyGePoint3d> own, cached;
  ZyArray<double> ownParams, cachedParams;
  helix.getSamplePoints(0.5, 12.0, own, ownParams, eps);
  helix.getSamplePoints(0.5, 12.0, eps, cached, cachedParams);
  ASSERT_GT(own.length(), 20);
  ASSERT_EQ(own.length(), cached.length());
  for (int i = 0; i < own.length(); ++i) {
    EXPECT_NEAR(own[i].distanceTo(cached[i]), 0.0, 1e-12);
    EXPECT_NEAR(ownParams[i], cachedParams[i], 1e-12);
  }
  EXPECT_EQ(ownParams[0], 0.5);
  EXPECT_EQ(ownParams[ownParams.length() - 1], 12.0);
  for (int i = 0; i + 1 < own.length(); ++i) {
    const ZyGePoint3d mid = helix.evalPoint(0.5 * (ownParams[i] + ownParams[i + 1]));
    const ZyGePoint3d chordMid = own[i] + 0.5 * (own[i + 1] - own[i]);
    EXPECT_LE(mid.distanceTo(chordMid), eps * (1 + 1e-9)) << i;
  }
  ZyArray<ZyGePoint3d> even;
  helix.getSamplePoints(5, even);
  ASSERT_EQ(even.length(), 5);
  EXPECT_NEAR(even[4].distanceTo(helix.evalPoint(5 * M_PI)), 0.0, 1e-13);
}

// A setter must reach the curve's caches: samples taken after a radius
// change lie on the new helix.
TEST(HelixHandles, EditsReachTheSampleCache) {
  ZyGeHelix helix;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  helix.getSamplePoints(0.0, 2 * M_PI, 1e-3, points, params);
  ASSERT_GT(points.length(), 2);
  helix.setStartRadius(3.0).setEndRadius(3.0);
  helix.getSamplePoints(0.0, 2 * M_PI, 1e-3, points, params);
  for (int i = 0; i < points.length(); ++i) {
    EXPECT_NEAR(std::hypot(points[i].x, points[i].y), 3.0, 1e-12);
  }
}

}  // namespace

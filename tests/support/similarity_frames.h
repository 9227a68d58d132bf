// Point and vector comparisons for geometric tests, with the values in the
// failure message.
#ifndef ZYGE_TESTS_SUPPORT_POINT_CHECKS_H
#define ZYGE_TESTS_SUPPORT_POINT_CHECKS_H

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "support/geom_compare.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"

// Pairs each similarity transform with its length factor, so a test can map points and vectors
// through m and scale expected lengths by k.
struct TestFrame {
  const char* name;
  ZyGeMatrix3d m;
  // Entered by hand beside m, not derived from it, so the two must change together.
  double k;
  ZyGePoint3d map(const ZyGePoint3d& p) const {
    ZyGePoint3d q(p);
    return q.transformBy(m);
  }
  ZyGeVector3d map(const ZyGeVector3d& v) const {
    ZyGeVector3d w(v);
    return w.transformBy(m);
  }
};

inline std::vector<TestFrame> similarityFrames() {
  // The scaled up product scales first, then translates: (1, 0, 0) goes to (960, 7, 12).
  return {
      {"identity", ZyGeMatrix3d(), 1.0},
      {"translated", ZyGeMatrix3d::translation(ZyGeVector3d(3.0, -2.0, 5.0)), 1.0},
      {"rotated", ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(1.0, 2.0, 3.0), ZyGePoint3d(1, 1, 1)),
       1.0},
      {"scaled up",
       ZyGeMatrix3d::translation(ZyGeVector3d(-40.0, 7.0, 12.0)) * ZyGeMatrix3d::scaling(1000.0),
       1000.0},
      {"scaled down", ZyGeMatrix3d::scaling(1e-3, ZyGePoint3d(2, 2, 2)), 1e-3},
  };
}

#endif

// Placements for geometric test tables that run every case in the curves'
// own frame, moved and turned, and far out and scaled: the moved copy of a
// curve and the point tolerance scaled with the placement.
#ifndef ZYGE_TESTS_SUPPORT_TEST_PLACEMENTS_H
#define ZYGE_TESTS_SUPPORT_TEST_PLACEMENTS_H

#include <memory>
#include <vector>

#include "zyge_imp_curve.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

struct TestPlacement {
  const char* name;
  ZyGeMatrix3d m;
  double k;  // the scale: distances grow by k, tolerances are scaled with it
};

// The own frame, a rigid move off the origin about a skew axis, and a move
// with a uniform scale of `scale` (turned about Z, so that a plane's normal
// keeps its sense).
inline std::vector<TestPlacement> testPlacements(double scale = 250.0) {
  const ZyGeVector3d axis = ZyGeVector3d(1.0, 2.0, 2.0) / 3.0;
  return {
      {"own frame", ZyGeMatrix3d(), 1.0},
      {"moved and turned",
       ZyGeMatrix3d::translation(ZyGeVector3d(7.0, -3.0, 5.0)) *
           ZyGeMatrix3d::rotation(1.1, axis, ZyGePoint3d::kOrigin),
       1.0},
      {"scaled",
       ZyGeMatrix3d::translation(ZyGeVector3d(40.0, 25.0, -8.0)) *
           ZyGeMatrix3d::scaling(scale, ZyGePoint3d::kOrigin) *
           ZyGeMatrix3d::rotation(0.4, ZyGeVector3d(0, 0, 1), ZyGePoint3d::kOrigin),
       scale},
  };
}

// The default tolerance with its point tolerance grown by k.
inline ZyGeTol testScaledTol(double k) {
  ZyGeTol tol;
  tol.pointTol = 1e-10 * k;
  return tol;
}

// A copy of the curve moved by m (and reversed when asked).
inline std::unique_ptr<ZyGeImpCurve3d> testPlaced(const ZyGeImpCurve3d& curve,
                                                  const ZyGeMatrix3d& m, bool reversed = false) {
  std::unique_ptr<ZyGeImpCurve3d> c(static_cast<ZyGeImpCurve3d*>(curve.copy()));
  c->transformBy(m);
  if (reversed) c->reverseParam();
  return c;
}

#endif

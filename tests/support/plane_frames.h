// Translated and scaled copies of a plane figure (z = 0), for tables that
// must hold in every placement: map the input, map the expected values,
// scale the lengths by k. frameTol keeps pointTol in proportion when the
// figure shrinks.
#ifndef ZYGE_TESTS_SUPPORT_PLANE_FRAMES_H
#define ZYGE_TESTS_SUPPORT_PLANE_FRAMES_H

#include <vector>

#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

struct PlaneFrame {
  const char* name;
  double k;
  double dx, dy;
  ZyGePoint2d map(const ZyGePoint2d& p) const { return ZyGePoint2d(p.x * k + dx, p.y * k + dy); }
  ZyGePoint3d map(const ZyGePoint3d& p) const {
    return ZyGePoint3d(p.x * k + dx, p.y * k + dy, 0.0);
  }
};

inline const std::vector<PlaneFrame>& planeFrames() {
  static const std::vector<PlaneFrame> frames = {
      {"identity", 1.0, 0.0, 0.0},
      {"translated", 1.0, 37.0, -12.5},
      {"scaled up", 500.0, -400.0, 70.0},
      {"scaled down", 1e-2, 0.25, 0.5},
  };
  return frames;
}

inline ZyGeTol planeFrameTol(const PlaneFrame& f) {
  ZyGeTol t = ZyGeContext::gTol;
  if (f.k < 1.0) t.setEqualPoint(t.equalPoint() * f.k);
  return t;
}

#endif

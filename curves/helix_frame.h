// The helix frame read out as origin and axes, shared by the helix sources.
#ifndef ZYGE_CURVES_HELIX_FRAME_H
#define ZYGE_CURVES_HELIX_FRAME_H

#include "zyge_matrix3d.h"
#include "zyge_point3d.h"

namespace zyge_helix {

struct Frame {
  ZyGePoint3d o;
  ZyGeVector3d x, y, z;
};

inline Frame readFrame(const ZyGeMatrix3d& m) {
  Frame f;
  m.getCoordSystem(f.o, f.x, f.y, f.z);
  return f;
}

}  // namespace zyge_helix

#endif

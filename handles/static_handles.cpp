// The exported constant handles: the 2D and 3D axis lines and the three
// coordinate planes. They are ordinary owning handles whose implementation
// objects are built at load and deleted at unload.
//
// All eight live in this one translation unit, so they are built in the
// order written here (the 2D lines, then the 3D lines, then the planes) and
// destroyed in the reverse order. Their construction reads only constant-
// initialised data (ZyGeContext::gTol, the perpendicular-vector hook, the
// vector constants) and the host allocator, and no other dynamic
// initialiser reads them, so the order among translation units does not
// matter.
#include "zyge_linear_handles.h"
#include "zyge_plane_handles.h"

const ZyGeLine2d ZyGeLine2d::kXAxis;
const ZyGeLine2d ZyGeLine2d::kYAxis(ZyGePoint2d(0.0, 0.0), ZyGeVector2d(0.0, 1.0));

const ZyGeLine3d ZyGeLine3d::kXAxis;
const ZyGeLine3d ZyGeLine3d::kYAxis(ZyGePoint3d(0.0, 0.0, 0.0), ZyGeVector3d(0.0, 1.0, 0.0));
const ZyGeLine3d ZyGeLine3d::kZAxis(ZyGePoint3d(0.0, 0.0, 0.0), ZyGeVector3d(0.0, 0.0, 1.0));

const ZyGePlane ZyGePlane::kXYPlane(0.0, 0.0, 1.0, 0.0);
const ZyGePlane ZyGePlane::kYZPlane(1.0, 0.0, 0.0, 0.0);
const ZyGePlane ZyGePlane::kZXPlane(0.0, 1.0, 0.0, 0.0);

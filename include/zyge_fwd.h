// Forward declarations of the value types and public entity handles that
// appear in the signatures of the value-type headers. Including this header
// is enough to declare members that take or return these types by reference.
#ifndef ZYGE_FWD_H
#define ZYGE_FWD_H

// Value types.
class ZyGeTol;
class ZyPemvoVersion;
class ZyGePoint2d;
class ZyGePoint3d;
class ZyGeVector2d;
class ZyGeVector3d;
class ZyGeMatrix2d;
class ZyGeMatrix3d;
class ZyGeScale2d;
class ZyGeScale3d;
class ZyGeQuaternion;
class ZyGeInterval;

// Public entity handles.
class ZyGeEntity2d;
class ZyGeEntity3d;
class ZyGeCurve2d;
class ZyGeCurve3d;
class ZyGeLinearEnt2d;
class ZyGeLinearEnt3d;
class ZyGeLine2d;
class ZyGeLine3d;
class ZyGeRay2d;
class ZyGeRay3d;
class ZyGeLineSeg2d;
class ZyGeLineSeg3d;
class ZyGeCircArc2d;
class ZyGeCircArc3d;
class ZyGeEllipArc2d;
class ZyGeEllipArc3d;
class ZyGeSurface;
class ZyGePlanarEnt;
class ZyGePlane;
class ZyGeBoundedPlane;
class ZyGeBoundBlock2d;
class ZyGeBoundBlock3d;

#endif

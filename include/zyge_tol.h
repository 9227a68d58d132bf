// The tolerance record, the status codes of checked operations and the
// library context: the default tolerance and the host-replaceable hooks.
#ifndef ZYGE_TOL_H
#define ZYGE_TOL_H

#include <cstddef>

#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_version.h"

namespace ZyGe {

// Reported through an out-parameter that the reporting operation first sets
// to kErrNone.
enum ErrorCondition : int {
  kErrNone = 0,
  kErrThisZeroLength = 1,
  kErrArg1ZeroLength = 2,
  kErrArg2ZeroLength = 3,
  kErrArgsPerpendicular = 4,
  kErrPoints12Equal = 5,
  kErrPoints13Equal = 6,
  kErrPoints23Equal = 7,
  kErrPointsColinear = 8,
  kErrPointAtInfinity = 9,
  kErrPointOnCurve = 10,
  kErrPointInsideCircle = 11
};

}  // namespace ZyGe

// The tolerance of every geometric comparison. Plain data; the fields may be
// read and written directly or through the accessors.
class ZYGE_API ZyGeTol {
 public:
  // constexpr so that ZyGeContext::gTol is constant-initialised and readable
  // from any other static initialiser.
  constexpr ZyGeTol()
      : pointTol(1e-10),
        vectorTol(1e-12),
        auxTol1(1e-10),
        auxTol2(1e-10),
        auxTol3(1e-10),
        relative(0) {}

  double equalPoint() const { return pointTol; }
  double equalVector() const { return vectorTol; }
  bool isRelative() const { return relative != 0; }
  void setEqualPoint(double t) { pointTol = t; }
  void setEqualVector(double t) { vectorTol = t; }
  void setRelative(bool on) { relative = on ? 1 : 0; }

  double pointTol;   // points closer than this are equal
  double vectorTol;  // vectors differing by less are equal; shorter ones are not normalised
  double auxTol1;    // carried along, read by no operation
  double auxTol2;
  double auxTol3;
  int relative;  // non-zero: equality tolerances scale with max(1, |coordinates|)
};

// The library context: static data only, all of it host-assignable.
class ZYGE_API ZyGeContext {
 public:
  static ZyGeTol gTol;  // the tolerance of every operation that takes none
  static void (*gErrorFunc)();
  static void* (*gAllocMem)(size_t);
  static void (*gFreeMem)(void*);
  // Writes a vector perpendicular to normal (not necessarily unit length);
  // ZyGeVector3d::perpVector and so every frame built from a normal use it.
  static void (*gOrthoVector)(const ZyGeVector3d& normal, ZyGeVector3d& xAxis);
};

// Default hooks.
ZYGE_API void ZyGeErrorFunc();
ZYGE_API void* ZyGeAllocMem(size_t size);
ZYGE_API void ZyGeFreeMem(void* p);
// The arbitrary-axis rule: Y × n for a normal within 1/64 of the Z axis in x
// and y, Z × n otherwise. Not normalised.
ZYGE_API void ZyGeArbAxis(const ZyGeVector3d& normal, ZyGeVector3d& xAxis);

#endif

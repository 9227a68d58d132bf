// Library context: the load-time globals, the default hooks and the version
// record's out-of-line members.
#include <cmath>
#include <cstdlib>

#include "zyge_platform.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"
#include "zyge_util.h"
#include "zyge_version.h"

// Every global here is constant-initialised (constexpr constructors, addresses
// of functions), so it holds its value before any dynamic initialiser of any
// translation unit runs: static lines and planes built at load may read gTol.
const ZyPemvoVersion ZyPemvoVersion::kRelease0_95(0, 0, 0, 0);
const ZyPemvoVersion ZyPemvoVersion::kReleaseQam(1, 0, 0, 0);
const ZyPemvoVersion ZyPemvoVersion::kReleaseWex(2, 0, 0, 0);

// The value of kReleaseWex, built directly rather than copied: the copy goes
// through memcpy_s and would make this a dynamic initialiser.
ZyPemvoVersion ZyGe::gLibVersion(2, 0, 0, 0);

ZyGeTol ZyGeContext::gTol;
void (*ZyGeContext::gErrorFunc)() = ZyGeErrorFunc;
void* (*ZyGeContext::gAllocMem)(size_t) = ZyGeAllocMem;
void (*ZyGeContext::gFreeMem)(void*) = ZyGeFreeMem;
void (*ZyGeContext::gOrthoVector)(const ZyGeVector3d&, ZyGeVector3d&) = ZyGeArbAxis;

short ZyGeUtil::offsetMethod = 2;
short ZyGeUtil::exactOffset = 0;
bool (*ZyGeUtil::gBreakFunc)() = ZyGeBreakFunc;

ZyPemvoVersion::ZyPemvoVersion(const ZyPemvoVersion& other) {
  memcpy_s(this, sizeof(ZyPemvoVersion), &other, sizeof(ZyPemvoVersion));
}

ZyPemvoVersion& ZyPemvoVersion::operator=(const ZyPemvoVersion& other) {
  if (this != &other) memcpy_s(this, sizeof(ZyPemvoVersion), &other, sizeof(ZyPemvoVersion));
  return *this;
}

void ZyGeErrorFunc() {}

void* ZyGeAllocMem(size_t size) { return std::malloc(size); }

void ZyGeFreeMem(void* p) { std::free(p); }

bool ZyGeBreakFunc() { return false; }

void ZyGeArbAxis(const ZyGeVector3d& normal, ZyGeVector3d& xAxis) {
  // 1/64 is exact in binary, so the test is free of rounding.
  constexpr double kNearZ = 1.0 / 64.0;
  if (std::fabs(normal.x) < kNearZ && std::fabs(normal.y) < kNearZ) {
    // Y × n: well conditioned for a normal near Z.
    xAxis.set(normal.z, 0.0, -normal.x);
    // A tiny normal along Y can still fall through: fall back to Z × n.
    if (xAxis.isZeroLength(ZyGeTol())) xAxis.set(-normal.y, normal.x, 0.0);
  } else {
    xAxis.set(-normal.y, normal.x, 0.0);  // Z × n
  }
}

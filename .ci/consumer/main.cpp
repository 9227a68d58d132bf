// Builds against an installed zyge through find_package and <zyge.h>.
#include <zyge.h>

#include <cmath>
#include <cstdio>

int main() {
  const double d = ZyGePoint3d(0, 0, 0).distanceTo(ZyGePoint3d(3, 4, 0));
  if (std::fabs(d - 5.0) > 1e-12) return 1;
  void* block = zyStackHeapAlloc(16, nullptr);
  if (block == nullptr) return 1;
  zyStackHeapFree(block);
  std::puts("zyge consumer ok");
  return 0;
}

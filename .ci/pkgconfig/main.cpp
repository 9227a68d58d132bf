// Builds against an installed zyge with nothing but the flags of
// pkg-config --cflags --libs zyge; prints the package version it was built with.
#include <zyge.h>

#include <cmath>
#include <cstdio>

int main() {
  const ZyGeLineSeg3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(3, 4, 0));
  if (std::fabs(seg.length() - 5.0) > 1e-12) return 1;
  std::printf("%s\n", ZYGE_VERSION_STRING);
  return 0;
}

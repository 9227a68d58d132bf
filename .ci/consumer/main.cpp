// Builds against an installed zyge through find_package and <zyge.h>.
#include <zyge.h>

#include <cstdio>

int main() {
  void* block = zyStackHeapAlloc(16, nullptr);
  if (block == nullptr) return 1;
  zyStackHeapFree(block);
  std::puts("zyge consumer ok");
  return 0;
}

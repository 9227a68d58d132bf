/*
 * Times one 64-byte allocate and free pair on the zyStackHeap functions per iteration.
 */
#include <benchmark/benchmark.h>
#include <zyge.h>

static void BM_StackHeapAllocFree(benchmark::State& state) {
  int hint = 0;
  for (auto _ : state) {
    void* p = zyStackHeapAlloc(64, &hint);
    benchmark::DoNotOptimize(p);
    zyStackHeapFree(p);
  }
}
BENCHMARK(BM_StackHeapAllocFree);

#include <benchmark/benchmark.h>
#include <zyge.h>

#include <cmath>

namespace {

// 32 samples (point and tangent) of a helix piece, as the curve sampler
// records them.
void helixSamples(NmList& list, int count) {
  list.reset(6);
  NmVector rec(6);
  for (int i = 0; i < count; ++i) {
    const double t = 1.5 * i / (count - 1);
    rec[0] = 3 * std::cos(t);
    rec[1] = 3 * std::sin(t);
    rec[2] = 0.5 * t;
    rec[3] = -3 * std::sin(t);
    rec[4] = 3 * std::cos(t);
    rec[5] = 0.5;
    list.append(rec);
  }
}

void BM_GetBoundBlock32(benchmark::State& state) {
  NmList list;
  helixSamples(list, 32);
  NmBoundBlock block;
  for (auto _ : state) {
    const bool ok = getBoundBlock(list, 3, 0, list.last(), 1.5 / 31, block, 1e-7);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_GetBoundBlock32);

NmBoundBlock slab(double shift) {
  const double base[3] = {shift, 0.1 * shift, 0};
  const double e0[3] = {1, 0.2, 0}, e1[3] = {-0.3, 1, 0.1}, e2[3] = {0.1, 0, 0.8};
  const double* edges[3] = {e0, e1, e2};
  return NmBoundBlock(3, base, 3, edges);
}

// Overlapping blocks: the tableau must find a common point.
void BM_IsDisjointOverlapping(benchmark::State& state) {
  const NmBoundBlock a = slab(0), b = slab(0.6);
  for (auto _ : state) benchmark::DoNotOptimize(a.isDisjoint(b, 1e-10));
}
BENCHMARK(BM_IsDisjointOverlapping);

// Separated blocks: the tableau must prove infeasibility.
void BM_IsDisjointSeparated(benchmark::State& state) {
  const NmBoundBlock a = slab(0), b = slab(2.5);
  for (auto _ : state) benchmark::DoNotOptimize(a.isDisjoint(b, 1e-10));
}
BENCHMARK(BM_IsDisjointSeparated);

}  // namespace

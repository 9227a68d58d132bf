// The curve/curve intersection engine on pairs of generic test curves with
// 1, 4 and 16 crossings: a wave (t, sin N t) against its mirror image (the
// subdivision of two sample trees) and against the X axis (one tree against
// a segment). Each iteration is one full search: sampling, subdivision,
// solving and reporting, with nothing cached between iterations.
#include <benchmark/benchmark.h>

#include "../tests/support/test_curves_int.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

ZyGeImpInterval intervalOf(const ZyGeImpCurve3d& curve) {
  ZyGeImpInterval iv;
  curve.getInterval(iv, false, false);
  return iv;
}

// The wave's range, its upper end pulled in by 0.13 of a half period (all N
// crossings stay inside). Over the natural range the nine first samples of
// a wave with 8 or 16 periods fall exactly on its troughs, where they look
// like a straight line and no bound can see the wave between them; the
// benchmark measures the search, not that blind spot.
template <int N>
void setWaveRange(TestWave<N>& wave) {
  const double halfPeriod = intcurves::kPi / N;
  ZyGeImpInterval iv(TestWave<N>::kLower, TestWave<N>::kUpper + 0.37 * halfPeriod, 1e-12);
  static_cast<void>(wave.setInterval(iv, false));
}

template <int N>
void BM_WaveAgainstMirroredWave(benchmark::State& state) {
  TestWave<N> wave;
  TestWave<N> mirrored;
  ZyGeMatrix3d flip;
  flip.entry[1][1] = -1.0;
  mirrored.transformBy(flip);
  setWaveRange(wave);
  setWaveRange(mirrored);
  as2d(wave);
  as2d(mirrored);
  const ZyGeImpInterval r1 = intervalOf(wave);
  const ZyGeImpInterval r2 = intervalOf(mirrored);
  ZyGeCurveIntData data;
  for (auto _ : state) {
    const bool found = ZyGeCurveIntersection::intersect3d(wave, mirrored, r1, r2,
                                                          ZyGeVector3d::kZAxis, data, ZyGeTol());
    benchmark::DoNotOptimize(found);
  }
  if (data.numIntPoints() != N) state.SkipWithError("wrong number of crossings");
}

template <int N>
void BM_WaveAgainstLine(benchmark::State& state) {
  TestWave<N> wave;
  TestLine axis(ZyGePoint3d::kOrigin, ZyGeVector3d::kXAxis);
  setWaveRange(wave);
  as2d(wave);
  as2d(axis);
  const ZyGeImpInterval r1 = intervalOf(wave);
  const ZyGeImpInterval r2 = intervalOf(axis);
  ZyGeCurveIntData data;
  for (auto _ : state) {
    const bool found = ZyGeCurveIntersection::intersect3d(wave, axis, r1, r2, ZyGeVector3d::kZAxis,
                                                          data, ZyGeTol());
    benchmark::DoNotOptimize(found);
  }
  if (data.numIntPoints() != N) state.SkipWithError("wrong number of crossings");
}

BENCHMARK_TEMPLATE(BM_WaveAgainstMirroredWave, 1);
BENCHMARK_TEMPLATE(BM_WaveAgainstMirroredWave, 4);
BENCHMARK_TEMPLATE(BM_WaveAgainstMirroredWave, 16);
BENCHMARK_TEMPLATE(BM_WaveAgainstLine, 1);
BENCHMARK_TEMPLATE(BM_WaveAgainstLine, 4);
BENCHMARK_TEMPLATE(BM_WaveAgainstLine, 16);

}  // namespace

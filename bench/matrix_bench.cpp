// 4 by 4 inversion by each route, matrix products, and transforming a
// million points: the inverse and the point transform sit on the path of
// every transformed evaluation.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "zyge.h"

namespace {

ZyGeMatrix3d affineMatrix() {
  ZyGeMatrix3d m = ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(1, 2, 3), ZyGePoint3d(4, 5, 6));
  // Rotation and scaling both leave the bottom row at 0 0 0 1, and the shear below touches only
  // the top row, so the matrix stays affine.
  m.preMultBy(ZyGeMatrix3d::scaling(2.5, ZyGePoint3d(-1, 0, 1)));
  m.entry[0][1] += 0.3;  // a shear, so nothing is orthogonal
  return m;
}

ZyGeMatrix3d projectiveMatrix() {
  ZyGeMatrix3d m = affineMatrix();
  // A bottom row other than 0 0 0 1 makes w depend on the point: w = 0.01x - 0.02z + 1.5, so x =
  // 100, z = 0 gives 2.5.
  m.entry[3][0] = 0.01;
  m.entry[3][2] = -0.02;
  m.entry[3][3] = 1.5;
  return m;
}

void BM_Inverse_Affine(benchmark::State& state) {
  const ZyGeMatrix3d m = affineMatrix();
  for (auto _ : state) benchmark::DoNotOptimize(m.inverse());
}
BENCHMARK(BM_Inverse_Affine);

void BM_Inverse_GaussJordan(benchmark::State& state) {
  const ZyGeMatrix3d m = projectiveMatrix();
  // The call is the same as in BM_Inverse_Affine; only the matrix differs.
  for (auto _ : state) benchmark::DoNotOptimize(m.inverse());
}
BENCHMARK(BM_Inverse_GaussJordan);

void BM_Inverse_Cofactor(benchmark::State& state) {
  const ZyGeMatrix3d m = projectiveMatrix();
  const ZyGeTol tol;  // pointTol 1e-10 takes the cofactor route
  for (auto _ : state) benchmark::DoNotOptimize(m.inverse(tol));
}
BENCHMARK(BM_Inverse_Cofactor);

void BM_Inverse_LU(benchmark::State& state) {
  const ZyGeMatrix3d m = projectiveMatrix();
  ZyGeMatrix3d r;
  for (auto _ : state) {
    // This overload writes the inverse to r and returns a flag, so both are kept from being
    // optimized away.
    const bool ok = m.inverse(r, 1e-12);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Inverse_LU);

void BM_Product(benchmark::State& state) {
  const ZyGeMatrix3d a = affineMatrix();
  const ZyGeMatrix3d b = projectiveMatrix();
  for (auto _ : state) benchmark::DoNotOptimize(a * b);
}
BENCHMARK(BM_Product);

void BM_RotationMatrix(benchmark::State& state) {
  const ZyGeVector3d axis(1, 2, 3);
  const ZyGePoint3d centre(4, 5, 6);
  double angle = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ZyGeMatrix3d::rotation(angle, axis, centre));
    // A changing angle keeps the rotation from being computed once and reused for all iterations.
    angle += 1e-6;
  }
}
BENCHMARK(BM_RotationMatrix);

// 10^6 points through an affine matrix and through a projective one (which
// pays for the homogeneous division).
void transformPoints(benchmark::State& state, const ZyGeMatrix3d& m) {
  constexpr int kCount = 1000000;
  // The fixed seed repeats the same points on every run of a build.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-100.0, 100.0);
  std::vector<ZyGePoint3d> source(kCount);
  for (ZyGePoint3d& p : source) p.set(u(gen), u(gen), u(gen));
  std::vector<ZyGePoint3d> pts(kCount);
  for (auto _ : state) {
    state.PauseTiming();
    // transformBy works in place, so each pass must start from fresh points. Otherwise the affine
    // matrix, which scales by 2.5, would compound from pass to pass and eventually overflow. The
    // copy is made with the timer paused and reuses the storage of pts, whose size already
    // matches.
    pts = source;
    state.ResumeTiming();
    for (ZyGePoint3d& p : pts) p.transformBy(m);
    benchmark::DoNotOptimize(pts.data());
    // Together with the escaped data pointer, this forces the transformed points to be written to
    // memory.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_TransformMillionPoints_Affine(benchmark::State& state) {
  transformPoints(state, affineMatrix());
}
BENCHMARK(BM_TransformMillionPoints_Affine)->Unit(benchmark::kMillisecond);

void BM_TransformMillionPoints_Projective(benchmark::State& state) {
  transformPoints(state, projectiveMatrix());
}
BENCHMARK(BM_TransformMillionPoints_Projective)->Unit(benchmark::kMillisecond);

}  // namespace

#include <benchmark/benchmark.h>
#include <zyge.h>

#include <random>

namespace {

// Diagonally dominated system of order n with a fixed seed, so every run
// solves the same matrix.
void makeSystem(int n, NmMatrix& a, NmVector& b) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  a.reset(n, n);
  b.reset(n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) a(i, j) = u(rng);
    a(i, i) += n + 1.0;
    b[i] = u(rng);
  }
}

// Full solve: copy of the matrix, Crout LU with pivoting, substitution.
void BM_NmSolveLU(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  NmMatrix a;
  NmVector b;
  makeSystem(n, a, b);
  for (auto _ : state) {
    NmMatrix work(a);
    NmVector x(b);
    const bool ok = work.solve(x, 1e-12);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_NmSolveLU)->Arg(4)->Arg(10);

// The 4 x 4 inverse on the path of every transformed evaluation.
void BM_NmInvertLUs4(benchmark::State& state) {
  NmMatrix a;
  NmVector b;
  makeSystem(4, a, b);
  for (auto _ : state) {
    NmMatrix inv(a);
    bool ok = false;
    inv.invertLUs(1e-12, ok);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(inv(0, 0));
  }
}
BENCHMARK(BM_NmInvertLUs4);

}  // namespace

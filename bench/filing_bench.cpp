// Filing large entities through the memory filers of the tests: a NURBS
// curve of 1000 control points and a composite of 1000 segments, written
// and read back in the generic and the DXF mode (the DXF mode adds the
// status query after every field).
#include <benchmark/benchmark.h>
#include <zyge.h>

#include <vector>

#include "support/memory_filers.h"

namespace {

using zyge_test::FilerSet;
using zyge_test::FilingMode;

constexpr int kCount = 1000;

ZyGeNurbCurve3d bigNurb() {
  std::vector<double> k(4, 0.0);
  for (int i = 1; i < kCount - 3; ++i) k.push_back(i);
  k.insert(k.end(), 4, static_cast<double>(kCount - 3));
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> weights;
  for (int i = 0; i < kCount; ++i) {
    points.append(ZyGePoint3d(i, (i % 3) - 1.0, (i % 5) * 0.25));
    weights.append(1.0 + 0.5 * (i % 2));
  }
  return ZyGeNurbCurve3d(3, ZyGeKnotVector(static_cast<int>(k.size()), k.data(), 1e-9), points,
                         weights);
}

FilingMode modeOf(const benchmark::State& state) {
  return state.range(0) == 0 ? FilingMode::kGeneric : FilingMode::kDxf;
}

// Arg: 0 generic, 1 DXF.
void BM_FileNurb(benchmark::State& state) {
  const ZyGeNurbCurve3d curve = bigNurb();
  const FilingMode m = modeOf(state);
  for (auto _ : state) {
    FilerSet f;
    benchmark::DoNotOptimize(ZyGeFileIO::outFields(f.filer(m), curve, FilerSet::version(m)));
    f.tape(m).rewind();
    ZyGeNurbCurve3d back;
    benchmark::DoNotOptimize(ZyGeFileIO::inFields(f.filer(m), back, FilerSet::version(m)));
  }
}
BENCHMARK(BM_FileNurb)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FileComposite(benchmark::State& state) {
  std::vector<ZyGeLineSeg3d> pieces;
  pieces.reserve(kCount);
  for (int i = 0; i < kCount; ++i) {
    pieces.emplace_back(ZyGePoint3d(i, (i % 2) * 0.5, 0),
                        ZyGePoint3d(i + 1, ((i + 1) % 2) * 0.5, 0));
  }
  ZyArray<void*> list;
  for (auto& p : pieces) list.append(&p);
  const ZyGeCompositeCurve3d composite(list);
  const FilingMode m = modeOf(state);
  for (auto _ : state) {
    FilerSet f;
    benchmark::DoNotOptimize(ZyGeFileIO::outFields(f.filer(m), composite, FilerSet::version(m)));
    f.tape(m).rewind();
    ZyGeCompositeCurve3d back;
    benchmark::DoNotOptimize(ZyGeFileIO::inFields(f.filer(m), back, FilerSet::version(m)));
  }
}
BENCHMARK(BM_FileComposite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

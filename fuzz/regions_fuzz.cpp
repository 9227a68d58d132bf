// Clipping of raw polygons and polylines against raw rectangles and
// polygons, and planar subdivisions built from raw edges with their outer
// boundaries queried.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "zyge_array.h"
#include "zyge_clip.h"
#include "zyge_planar_subdivision.h"
#include "zyge_point2d.h"

namespace {

ZyGePoint2d point2d(FuzzInput& in) {
  const double x = in.real();
  return ZyGePoint2d(x, in.real());
}

void clip(FuzzInput& in) {
  // Both clippers live for the whole function, so clipper can point at either through all passes.
  ZyGeImpRectClipper2d rect;
  ZyGeImpPolyClipper2d poly;
  ZyGeImpClipBoundary2d* clipper = &rect;
  if (in.flag()) {
    ZyArray<ZyGePoint2d> ring;
    const int n = in.range(0, 12);
    for (int i = 0; i < n; ++i) ring.append(point2d(in));
    // Closes the ring by repeating its first point: 3 points become 4. With n at 0 there is no
    // first point, and no flag is read.
    if (n > 0 && in.flag()) ring.append(ring[0]);
    static_cast<void>(poly.set(ring));
    clipper = &poly;
  } else {
    const ZyGePoint2d a = point2d(in);
    static_cast<void>(rect.set(a, point2d(in)));
  }
  // The same clipper serves each pass, so any state left by one polygon or polyline is met by the
  // next.
  const int passes = in.range(1, 3);
  for (int pass = 0; pass < passes; ++pass) {
    ZyArray<ZyGePoint2d> input;
    const int n = in.range(0, 24);
    for (int i = 0; i < n; ++i) input.append(point2d(in));
    if (n > 0 && in.flag()) input.append(input[0]);
    ZyArray<ZyGePoint2d> output;
    ZyArray<int> codes;
    // Zero-initialized so that it holds a defined value even if the call leaves it unset.
    ZyGe::ClipCondition condition{};
    if (in.flag()) {
      static_cast<void>(
          clipper->clipPolygon(input, output, condition, in.flag() ? &codes : nullptr));
    } else {
      static_cast<void>(
          clipper->clipPolyline(input, output, condition, in.flag() ? &codes : nullptr));
    }
  }
}

void subdivide(FuzzInput& in) {
  ZyGeImpPlanarSubd subd;
  const int n = in.range(0, 24);
  ZyGePoint3d last = in.point();
  for (int i = 0; i < n; ++i) {
    // Mostly chained edges (sharing vertices), sometimes loose ones.
    const ZyGePoint3d from = in.flag() ? last : in.point();
    // from is a copy, so it keeps the old end while last moves on: points A, B, C drawn in a chain
    // give edges A-B and B-C.
    last = in.point();
    static_cast<void>(subd.addEdge(from, last));
  }
  ZyArray<ZyGePoint3d> boundary;
  // Runs even with no edges added, as when the input is empty.
  subd.getOutBoundary(in.point(), boundary);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  if (in.flag()) {
    clip(in);
  } else {
    subdivide(in);
  }
  return 0;
}

// Elliptical arcs from raw centre, axes, radii and angles (circles, arcs
// through three points, general ellipses), then queried like any curve.
#include <cstddef>
#include <cstdint>

#include "fuzz_curves.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  fuzzcurves::CurvePtr arc = fuzzcurves::makeArc(in);
  fuzzcurves::exerciseCurve(in, *arc);
  return 0;
}

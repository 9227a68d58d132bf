// Composite curves of raw pieces (lines, arcs, NURBS, polylines), chained
// or not, exploded or not, then queried like any curve.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_curves.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  std::vector<fuzzcurves::CurvePtr> pieces;  // outlive the composite
  fuzzcurves::CurvePtr composite = fuzzcurves::makeComposite(in, pieces);
  fuzzcurves::exerciseCurve(in, *composite);
  return 0;
}

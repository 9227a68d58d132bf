// Composite curves of raw pieces (lines, arcs, NURBS, polylines), chained
// or not, exploded or not, then queried like any curve and intersected
// with another raw curve (in both argument orders, over raw ranges) and
// with themselves.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_curves.h"
#include "fuzz_input.h"
#include "zyge_curve_int_data.h"
#include "zyge_interval.h"

namespace {

// A range of the composite's own parameter, raw or from its interval.
ZyGeImpInterval makeRange(FuzzInput& in, const ZyGeImpCurve3d& curve) {
  ZyGeImpInterval range(1e-12);
  if (in.flag()) {
    curve.getInterval(range, false, false);
    return range;
  }
  const double a = fuzzcurves::makeParam(in, curve);
  const double b = fuzzcurves::makeParam(in, curve);
  range.set(a, b);
  return range;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  std::vector<fuzzcurves::CurvePtr> pieces;  // outlive the composites
  fuzzcurves::CurvePtr composite = fuzzcurves::makeComposite(in, pieces);
  fuzzcurves::exerciseCurve(in, *composite);
  if (in.empty()) return 0;

  fuzzcurves::CurvePtr other = fuzzcurves::makeCurve(in, pieces);
  const ZyGeTol tol = fuzzcurves::makeTol(in);
  const ZyGeVector3d normal = in.flag() ? in.vector() : ZyGeVector3d::kZAxis;
  const auto& c = static_cast<const ZyGeImpCompositeCurve3d&>(*composite);
  const int ops = in.range(1, 4);
  for (int op = 0; op < ops && !in.empty(); ++op) {
    ZyGeCurveIntData record;
    switch (in.range(0, 3)) {
      case 0:
        static_cast<void>(composite->intersectWith(*other, normal, record, tol));
        break;
      case 1:
        static_cast<void>(other->intersectWith(*composite, normal, record, tol));
        break;
      case 2: {
        const ZyGeImpInterval r1 = makeRange(in, *composite);
        const ZyGeImpInterval r2 = makeRange(in, *other);
        static_cast<void>(c.intersectWith(*other, r1, r2, normal, record, tol));
        break;
      }
      default: {
        const ZyGeImpInterval r1 = makeRange(in, *composite);
        const ZyGeImpInterval r2 = in.flag() ? r1 : makeRange(in, *composite);
        static_cast<void>(c.intersectWith(r1, r2, normal, record, tol));
        break;
      }
    }
  }
  return 0;
}

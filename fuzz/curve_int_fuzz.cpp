// Curve/curve intersection and closest points between two raw curves of
// any kind (lines, arcs, NURBS, polylines, composites), in one plane or
// with the second one lifted off it, in both argument orders.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_curves.h"
#include "fuzz_input.h"
#include "zyge_curve_int_data.h"
#include "zyge_matrix3d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  std::vector<fuzzcurves::CurvePtr> pieces;  // outlive the composites
  fuzzcurves::CurvePtr a = fuzzcurves::makeCurve(in, pieces);
  fuzzcurves::CurvePtr b = fuzzcurves::makeCurve(in, pieces);
  if (in.flag()) {
    // Off the common plane: a tilt and a lift of the second curve.
    ZyGeMatrix3d m;
    const double angle = in.real();
    const ZyGeVector3d axis = in.vector();
    m.setToRotation(angle, axis, in.point());
    b->transformBy(m);
  }
  const ZyGeTol tol = fuzzcurves::makeTol(in);
  const ZyGeVector3d normal = in.flag() ? in.vector() : ZyGeVector3d::kZAxis;
  const int ops = in.range(1, 4);
  for (int op = 0; op < ops; ++op) {
    const bool swapped = in.flag();
    const ZyGeImpCurve3d& c1 = swapped ? *b : *a;
    const ZyGeImpCurve3d& c2 = swapped ? *a : *b;
    switch (in.range(0, 2)) {
      case 0: {
        ZyGeCurveIntData record;
        static_cast<void>(c1.intersectWith(c2, normal, record, tol));
        break;
      }
      case 1: {
        ZyGePoint3d onOther;
        static_cast<void>(c1.closestPointTo(c2, onOther, tol));
        break;
      }
      default: {
        ZyGeCurveIntData record;
        static_cast<void>(c1.intersectSelf(record, normal, in.real(), tol));
        break;
      }
    }
  }
  return 0;
}

// Pieces and small helpers of the composite curve tests.
//
// ExactSeg and ExactArc answer their lengths in closed form (the distance
// between the points at the two parameters; the radius times the swept
// angle). The composite measures each piece with the piece's own length over
// the piece's own interval, so its segment parameters are then exact sums;
// the generic quadrature at the composite's loose length tolerance is good to
// a fraction of a percent only.
#ifndef ZYGE_TESTS_SUPPORT_COMPOSITE_PIECES_H
#define ZYGE_TESTS_SUPPORT_COMPOSITE_PIECES_H

#include <cmath>
#include <initializer_list>
#include <vector>

#include "zyge_array.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_point3d.h"

namespace zyge_test {
namespace composite {

// The piece list a composite is built from.
inline ZyArray<void*> listOf(std::initializer_list<ZyGeImpCurve3d*> curves) {
  ZyArray<void*> list;
  for (ZyGeImpCurve3d* c : curves) list.append(c);
  return list;
}

// The composite's segment parameters (the global parameter at each joint).
inline std::vector<double> segParams(const ZyGeImpCompositeCurve3d& c) {
  ZyArray<double> p;
  c.getSegParams(p);
  return std::vector<double>(p.asArrayPtr(), p.asArrayPtr() + p.length());
}

// The bounded segment a-b with its closed-form length.
class ExactSeg : public ZyGeImpLinearEnt3d {
 public:
  ExactSeg(const ZyGePoint3d& a, const ZyGePoint3d& b) : ZyGeImpLinearEnt3d(a, b, true, true) {}
  ExactSeg(const ExactSeg&) = default;
  ExactSeg* copy() const override { return new ExactSeg(*this); }
  double length(double from, double to, double) const override {
    return evalPoint(from).distanceTo(evalPoint(to));
  }
};

// An arc with its closed-form length (circular: radius times the angle).
class ExactArc : public ZyGeImpEllipArc3d {
 public:
  ExactArc(const ZyGePoint3d& c, const ZyGeVector3d& u, const ZyGeVector3d& v, double r, double r2,
           double a0, double a1)
      : ZyGeImpEllipArc3d(c, u, v, r, r2, a0, a1) {}
  // A circular arc of radius r in the plane of u and v.
  ExactArc(const ZyGePoint3d& c, double r, double a0, double a1,
           const ZyGeVector3d& u = ZyGeVector3d::kXAxis,
           const ZyGeVector3d& v = ZyGeVector3d::kYAxis)
      : ZyGeImpEllipArc3d(c, u, v, r, r, a0, a1) {}
  ExactArc(const ExactArc&) = default;
  ExactArc* copy() const override { return new ExactArc(*this); }
  double length(double from, double to, double) const override {
    return majorRadius() * std::fabs(to - from);
  }
};

// Translations and scales (in XY, with a lift in z for the last) that the
// composite tables run under.
struct Frame {
  double k;
  ZyGeVector3d shift;
  ZyGePoint3d at(double x, double y) const { return ZyGePoint3d(x * k, y * k, 0) + shift; }
};
const Frame kFrames[] = {{1.0, ZyGeVector3d(0, 0, 0)},
                         {1e-3, ZyGeVector3d(5, -7, 0)},
                         {250.0, ZyGeVector3d(-1e4, 3e3, 2)}};

// The short names the composite tests use.
using Seg = ExactSeg;
using Arc = ExactArc;

}  // namespace composite
}  // namespace zyge_test

#endif

// The generic exact offset of a curve: an offset curve over it, closed by a
// circular bridge when the curve is closed with a corner at its seam.
#include <cmath>

#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_offset_curve.h"

// Offsets a curve exactly and, if the curve is closed but its offset is not, joins the offset's
// two ends with a circular arc about the seam point. exactOffset builds the offset and hands it to
// closeOffset, which returns it as it is, returns a composite of offset and arc, or deletes it and
// returns null when vanishDerivs fails. The parameter lists are used only when both are given.
ZyGeImpEntity3d* ZyGeImpCurve3d::exactOffset(double distance, const ZyGeVector3d& normal,
                                             ZyArray<double>* lowers, ZyArray<double>* uppers,
                                             ZyGe::OffsetCrvExtType /*extType*/,
                                             const ZyGeTol& tol) const {
  auto* offset = new ZyGeImpOffsetCurve3d(*this, normal, distance, true);
  offset->entityTag = entityTag < 0 ? -ZyGe::kOffsetCurve2d : ZyGe::kOffsetCurve3d;
  return closeOffset(offset, lowers, uppers, tol);
}

ZyGeImpCurve3d* ZyGeImpCurve3d::closeOffset(ZyGeImpOffsetCurve3d* offset, ZyArray<double>* lowers,
                                            ZyArray<double>* uppers, const ZyGeTol& tol) const {
  if (offset == nullptr) return nullptr;
  const bool ranges = lowers != nullptr && uppers != nullptr;
  if (ranges && !offset->vanishDerivs(*lowers, *uppers, 21)) {
    delete offset;
    return nullptr;
  }
  if (!isClosed(tol) || offset->isClosed(tol)) return offset;

  ZyGeImpInterval iv;
  getInterval(iv, false, false);
  const double l = iv.lowerBound();
  const double u = iv.upperBound();
  ZyGeImpPointOnCurve3d onThis(*this, u, false);
  ZyGeImpPointOnCurve3d onOffset(*offset, u, false);
  const ZyGePoint3d Pb = onThis.point();
  const ZyGeVector3d V1 = onOffset.point() - Pb;
  ZyGeVector3d Te = onThis.deriv(1);
  const ZyGeVector3d Ts = onThis.deriv(1, l);
  // Ends that overlap (the offset moves into the corner) are bridged
  // backwards, over the overlap: that arc is a backward run too.
  const double s = V1.dotProduct(Ts);
  // Take an end tangent (1,0), a start tangent (0,1) and an offset end at (0,r) from the seam: s
  // is positive, Te becomes (-1,0) and the arc sweeps a quarter turn to (-r,0). Unflipped, the
  // angle would come out as three quarters of a turn.
  if (s > 0.0) Te = -Te;
  const double r = V1.length();
  const ZyGeVector3d V2 = onOffset.point(l) - Pb;
  const ZyGeVector3d W = V1.crossProduct(Te);
  double ang = V1.angleTo(V2, W);
  // Ends too close for angleTo to tell apart still need a nonzero sweep, taken as chord over
  // radius: 2e-9 at r = 2 gives 1e-9.
  if (ang == 0.0 && r > 0.0) ang = (V1 - V2).length() / r;
  auto* arc = new ZyGeImpEllipArc3d(Pb, V1, Te, r, r, 0.0, ang);
  arc->entityTag = entityTag < 0 ? -ZyGe::kCircArc2d : ZyGe::kCircArc3d;

  ZyArray<void*> list;
  list.append(offset);
  list.append(arc);
  auto* composite = new ZyGeImpCompositeCurve3d(list, false);
  composite->entityTag = entityTag < 0 ? -ZyGe::kCompositeCurve2d : ZyGe::kCompositeCurve3d;
  offset->deleteIfNotUsed();
  arc->deleteIfNotUsed();

  if (ranges) {
    for (int i = 0; i < lowers->length(); ++i) {
      (*lowers)[i] = composite->localToGlobalParam((*lowers)[i], 0);
    }
    for (int i = 0; i < uppers->length(); ++i) {
      (*uppers)[i] = composite->localToGlobalParam((*uppers)[i], 0);
    }
    // Piece 1 is the bridge only while the composite holds both pieces, hence the count before its
    // range is added.
    if (s > 0.0 && composite->numCurves() == 2) {
      lowers->append(composite->localToGlobalParam(0.0, 1));
      uppers->append(composite->localToGlobalParam(ang, 1));
    }
  }
  return composite;
}

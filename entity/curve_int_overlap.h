// Coincident stretches of two curves of any classes, found from the meeting
// points of the subdivision search: the search returns a stretch where two
// curves coincide as a run of isolated points (one per pair of pieces that
// it narrows down there), which the driver reports as overlaps instead.
#ifndef ZYGE_ENTITY_CURVE_INT_OVERLAP_H
#define ZYGE_ENTITY_CURVE_INT_OVERLAP_H

#include <vector>

#include "zyge_array.h"
#include "zyge_imp_curve.h"
#include "zyge_interval.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

namespace zyge_curve_int_detail {

// One coincident stretch: [lo1, hi1] on curve 1 runs over [lo2, hi2] on
// curve 2, the same way when sameDirection. start and end are curve 1's
// points at lo1 and hi1.
struct CoincidentStretch {
  double lo1, hi1, lo2, hi2;
  bool sameDirection;
  ZyGePoint3d start, end;
};

// The stretches of range1 of curve1 that lie on range2 of curve2 within
// tol.pointTol, grown from the candidates (params1[i], params2[i]) and from
// the ends of either range that lie on the other curve (each end projected
// from the start parameters guesses2[k] on curve 2, or guesses1[k] on
// curve 1, k = 0 for the lower end, 1 for the upper). Only stretches that
// are longer than the point tolerance and along which the curves agree to
// well within it are kept: a tangential contact, where the curves stay
// within the tolerance over a short stretch but part quadratically, is
// not one. range1 must be bounded; every walk is capped.
std::vector<CoincidentStretch> coincidentStretches(
    const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2, const ZyGeImpInterval& range1,
    const ZyGeImpInterval& range2, const ZyArray<double>& params1, const ZyArray<double>& params2,
    const std::vector<double> guesses2[2], const std::vector<double> guesses1[2],
    const ZyGeTol& tol);

// Whether the meeting point at p1 on curve 1 belongs to one of the
// stretches: within its range on curve 1, or at one of its end points.
bool inStretch(const std::vector<CoincidentStretch>& stretches, double p1, const ZyGePoint3d& point,
               const ZyGeTol& tol);

// A point where the two curves meet end to end on one carrier: an end of
// either range that lies on the other curve, where both agree to second
// order and that is not part of a stretch. Such a contact has the carrier
// on both sides; the search, whose pieces only touch there, may miss it.
// guesses2[0] / [1] hold start parameters on curve 2 for the projection of
// curve 1's lower / upper end (none: that end is not looked at), guesses1
// those on curve 1 for curve 2's ends.
struct CarrierTouch {
  double p1, p2;
  ZyGePoint3d point;
};
std::vector<CarrierTouch> carrierTouches(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                                         const ZyGeImpInterval& range1,
                                         const ZyGeImpInterval& range2,
                                         const std::vector<double> guesses2[2],
                                         const std::vector<double> guesses1[2],
                                         const std::vector<CoincidentStretch>& stretches,
                                         const ZyGeTol& tol);

// Whether two meeting points (a1, a2) and (b1, b2) are one contact: with
// nearly parallel tangents the search accepts every pair of the stretch
// where the curves stay within the tolerance, a tangential contact comes
// back as two crossings a little apart. They are one when the curves stay
// within tol.pointTol of each other all along between them; the contact is
// then the pair in the middle, written to (m1, m2).
// Whether the curves' tangents at (t1, t2) are parallel enough for the pair
// to be one end of a tangential contact: the test oneContact makes of both
// of its pairs, so that a caller can make it once per pair.
bool tangentialAt(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                  const ZyGeImpInterval& range1, const ZyGeImpInterval& range2, double t1,
                  double t2);

bool oneContact(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                const ZyGeImpInterval& range1, const ZyGeImpInterval& range2, double a1, double a2,
                double b1, double b2, double& m1, double& m2, const ZyGeTol& tol);

}  // namespace zyge_curve_int_detail

#endif  // ZYGE_ENTITY_CURVE_INT_OVERLAP_H

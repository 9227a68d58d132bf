// Machinery shared by the curve/curve and the self-intersection searches:
// the constants both searches agree on, the box fit of one piece of a
// sample tree, and the working frame of a common plane.
#ifndef ZYGE_ENTITY_CURVE_INT_COMMON_H
#define ZYGE_ENTITY_CURVE_INT_COMMON_H

#include <cmath>
#include <limits>

#include "nm_bound.h"
#include "nm_list.h"
#include "zyge_array.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_curve_sample_data.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_matrix3d.h"
#include "zyge_util.h"

#include "search_work.h"

namespace zyge_curve_int_detail {

constexpr double kPi = 3.141592653589793;
// Bound blocks are lengthened by this fraction of each edge at both ends.
constexpr double kBoxSwell = 1e-7;
// Tangent cones narrower than this are handed to the tangential solver
// (when they are not separable).
constexpr double kTangentSpan = 0.2;
// A cone that folded (tangents nearly opposite) says only that the tangent
// lines of its piece lie close to one line, not which way the curve runs
// along it: such a piece may turn back and forth across its partner any
// number of times (a steep wave crosses a line once per half wave), so it
// is split down to this share of its curve's range. Below it the piece is
// small enough (a cusp's neighbourhood) for a few starts to find its
// crossings.
constexpr double kFoldedShare = 1e-6;
// Every recursion level halves one of the ranges, so a genuine search stops
// well before this (about 70 levels per curve from a unit range down to
// 1e-20, some 45 halvings per piece of a self search from a range of 2 pi
// down to a parameter tolerance of 1e-11, fewer where the midpoint stops
// moving); only absurdly wide parameter ranges could reach it. A level
// takes about 1 KB of stack.
constexpr int kMaxSearchDepth = 256;
// A box fit that fails is retried on denser samples. Beyond 1000 samples
// getBoundBlock accepts every fit it can compute, so a piece still failing
// then (non-finite samples, a failed eigen-decomposition) cannot be bounded
// at all; the retry cap bounds the work on the way there.
constexpr int kMaxBoxRetries = 12;
constexpr int kAcceptAllSamples = 1000;
// The work budget of one search, after which it stops with what it found
// and reports itself unresolved. A genuine search visits some 40 piece
// pairs per crossing (one per halving down to the tolerance) and a few
// hundred more where boxes overlap without meeting, so 10,000 visits cover
// a couple of hundred crossings; a visit fits at most two boxes and two
// cones and runs at most a few solvers of 66 steps, some 10 to 20
// microseconds, so a search ends within about a fifth of a second. Samples: every refinement adds
// to the lists of the curves' sample data (2 x dim doubles and the list's
// links, about 80 bytes each). A sample costs one evaluation with its first
// derivative, up to some 4 microseconds for a curve built on others (an
// offset of a composite of NURBS pieces): 50,000 new samples, some 4 MB,
// keep such a search within that fifth of a second too; a genuine search
// needs some hundred samples per crossing.
constexpr long kMaxSearchVisits = 10000;
constexpr int kMaxSearchSamples = 50000;
// Visits and samples do not bound what the solvers of the visits spend: on
// a curve built on others a solver that does not settle can take hundreds
// of evaluations, and 10,000 such visits were seconds of work. A search
// therefore also runs under a work allowance of its own (search_work.h:
// one unit per evaluation, four per visit), which ends it as its other
// budgets do. A genuine search takes some hundred units per crossing (a
// wave crossing a line 1,000 times takes some 26,000).
constexpr long kMaxSearchWork = 250000;

// Charges one visit to the allowance a caller may share between many
// searches (search_work.h; the visit's evaluations are charged as they are
// made). False once that allowance is spent: the search then ends as on
// its own budget.
inline bool chargeVisit() noexcept {
  return zyge_search_work::charge(zyge_search_work::kVisitUnits);
}

// An open side of a line is searched out to this distance from the line's
// base point (in model units, whatever the length of its direction).
constexpr double kLinearReachLength = 1e6;

// The parameter reach of an open side of a straight curve: the parameter
// step that covers kLinearReachLength. A line with a direction of 1e-9 is
// the same line as one with a unit direction and must meet the same curves.
// A zero or non-finite direction keeps the reach of a unit one.
inline double linearReach(const ZyGeImpCurve3d& line) {
  // The derivative, not point(1) - point(0): far from the origin a short
  // direction is lost in the points' rounding.
  ZyArray<ZyGeVector3d> derivs;
  static_cast<void>(line.evalPoint(0.0, 1, derivs));
  const double speed = derivs.length() > 0 ? derivs[0].length() : 0.0;
  if (!(speed > 0.0) || !std::isfinite(speed)) return kLinearReachLength;
  const double reach = kLinearReachLength / speed;
  return std::isfinite(reach) ? reach : kLinearReachLength;
}

// The gap a search may accept is the caller's point tolerance, but never
// below what two evaluated points can agree to: the rounding of the
// coordinates grows with their size, and on a curve a million units from
// the origin no gap of 1e-10 could pass. A few dozen units in the last
// place of the largest coordinate are the floor.
constexpr double kRoundingUlps = 32.0;
inline double roundingFloor(double coord) {
  const double floor = kRoundingUlps * std::numeric_limits<double>::epsilon() * coord;
  return std::isfinite(floor) ? floor : 0.0;
}

inline bool userBreak() { return ZyGeUtil::gBreakFunc != nullptr && ZyGeUtil::gBreakFunc(); }

// Cone span as the searches read it: a cone that could not be built at all
// (dimension 0) counts as open to every direction.
inline double spanOf(const NmBoundCone& cone) { return cone.dim() == 0 ? kPi : cone.span(); }

// A piece whose cone folded and that is still wider than kFoldedShare of
// its curve's root range (root): the searches split it first.
inline bool splitsAsFolded(const ZyGeBoundData& d, double root) {
  return !d.coneValid && d.range.upperBound() - d.range.lowerBound() > kFoldedShare * root;
}

// The parameter width of a tree's root range (0 without a root).
inline double rootWidth(const ZyGeObjBinTree<ZyGeBoundData>& tree) {
  const auto* root = tree.root();
  if (root == nullptr) return 0.0;
  return root->data.range.upperBound() - root->data.range.lowerBound();
}

enum class PieceState {
  kReady,      // box (and cone) available
  kTiny,       // the piece is below the search's minimum size
  kUnbounded,  // no box can be fitted to the samples
};

// Fits the box of one piece (d, a local copy of a tree node's data) if it
// has none yet, refining the samples as needed. False when no box can be
// fitted; computed tells whether a new box was fitted here.
inline bool fitPieceBox(ZyGeImpPointOnCurve3d& cursor, int dim, NmList& list, ZyGeBoundData& d,
                        bool& computed) {
  const double a = d.range.lowerBound();
  const double b = d.range.upperBound();
  computed = false;
  if (d.first < 0 || d.last < 0) return false;
  if (!d.boxValid) {
    for (int retry = 0;; ++retry) {
      int n = list.count(d.first, d.last);
      double step = (b - a) / (n - 1);
      if (n < 5) {
        ZyGeCurveIntersection::getSampleList(cursor, a, b, dim, list, d.first, d.last, d.middle);
        step *= 0.5;
      }
      if (getBoundBlock(list, dim, d.first, d.last, step, d.box, kBoxSwell)) break;
      n = list.count(d.first, d.last);
      if (retry >= kMaxBoxRetries || n > kAcceptAllSamples) return false;
      ZyGeCurveIntersection::getSampleList(cursor, a, b, dim, list, d.first, d.last, d.middle);
    }
    d.boxValid = true;
    computed = true;
  }
  return true;
}

// The axis extent [lo, hi] of a box or parallelepiped in coordinate i.
inline void axisExtent(const NmBoundBlock& box, int i, double& lo, double& hi) {
  if (box.isBox()) {
    lo = box.base()[i];
    hi = box.corner()[i];
    return;
  }
  lo = hi = box.base()[i];
  for (int j = 0; j < box.numEdges(); ++j) {
    const double e = box.edge(j)[i];
    if (e < 0.0) {
      lo += e;
    } else {
      hi += e;
    }
  }
}

// Whether the axis boxes of two blocks lie apart by more than a margin of
// 4 tol plus 1e-9 of their size: then the blocks are disjoint under any
// reading of tol, and the exact test (a small linear programme for two
// parallelepipeds) is not needed. Anything closer goes to the exact test.
inline bool clearlyApart(const NmBoundBlock& a, const NmBoundBlock& b, double tol) {
  const int n = a.dim();
  if (n < 1 || b.dim() != n) return false;
  for (int i = 0; i < n; ++i) {
    double alo = 0.0, ahi = 0.0, blo = 0.0, bhi = 0.0;
    axisExtent(a, i, alo, ahi);
    axisExtent(b, i, blo, bhi);
    const double size = std::fmax(std::fmax(std::fabs(alo), std::fabs(ahi)),
                                  std::fmax(std::fabs(blo), std::fabs(bhi)));
    const double margin = 4.0 * tol + 1e-9 * size;
    if (blo - ahi > margin || alo - bhi > margin) return true;
  }
  return false;
}

// Cone and middle sample of a piece whose box was just fitted.
inline void fitPieceCone(int dim, NmList& list, ZyGeBoundData& d) {
  d.coneValid = getBoundCone(list, dim, d.first, d.last, d.cone);
  if (d.middle == -1) d.middle = list.middle(d.first, d.last);
}

// The 2D working frame of a plane, its normal turned towards the caller's
// normal: the z axis plane only needs the offset; any other plane is mapped
// onto z = 0, and the cursors and frameNormal are moved into the frame.
inline void enterPlaneFrame(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& normal,
                            const ZyGeTol& tol, ZyGeMatrix3d& frame, double& zOffset,
                            ZyGeImpPointOnCurve3d& cursor1, ZyGeImpPointOnCurve3d& cursor2,
                            ZyGeVector3d& frameNormal) {
  ZyGeVector3d m = plane.normal();
  if (m.dotProduct(normal) < 0.0) m.negate();
  const ZyGePoint3d p0 = plane.pointOnPlane();
  if (m.isEqualTo(ZyGeVector3d::kZAxis, tol) || m.isEqualTo(-ZyGeVector3d::kZAxis, tol)) {
    zOffset = p0.z;
  } else {
    const ZyGeVector3d x = m.perpVector().normalize(ZyGeContext::gTol);
    const ZyGeVector3d y = m.crossProduct(x);
    const ZyGeVector3d* rows[3] = {&x, &y, &m};
    const double shift[3] = {-p0.x, -p0.y, -p0.z};
    for (int r = 0; r < 3; ++r) {
      frame.entry[r][0] = rows[r]->x;
      frame.entry[r][1] = rows[r]->y;
      frame.entry[r][2] = rows[r]->z;
      frame.entry[r][3] = shift[r];
    }
    zOffset = m.dotProduct(p0.asVector()) - p0.z;
    cursor1.transformBy(frame);
    cursor2.transformBy(frame);
    frameNormal.transformBy(frame);
  }
}

}  // namespace zyge_curve_int_detail

#endif  // ZYGE_ENTITY_CURVE_INT_COMMON_H

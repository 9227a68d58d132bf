// Self-intersection of one curve range: the same working frame, sample data
// and local solvers as the curve/curve driver, but one subdivision tree and
// a search over pairs of its pieces (a piece with itself, two adjacent
// pieces, or a piece with a later one).
//
// Every pair (t, t) is a trivial solution of C(t1) = C(t2), so the search
// only hands a pair to the solvers when the tangent cones say the pieces can
// really come back onto each other.
#include <cmath>
#include <limits>

#include "nm_bound.h"
#include "nm_list.h"
#include "nm_vector.h"
#include "zyge_array.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_curve_sample_data.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_util.h"

#include "curve_int_common.h"

namespace {

using Tree = ZyGeObjBinTree<ZyGeBoundData>;
using Node = Tree::Node;

// A piece whose tangents turn less than this (radians) cannot cross itself;
// with a cone that could not be fitted, only a nearly straight one is safe.
constexpr double kNoLoopSpan = 1.0;
constexpr double kStraightSpan = 0.1;
// The minimum piece length grows tenfold for every this many samples in the
// curve's list, so that a search that keeps refining coarsens itself.
constexpr int kSamplesPerCoarsening = 10000;
// The periodic seam: a search range this close to one period, and
// candidates this close to both of its ends.
constexpr double kSeamPeriodTol = 1.1102230246251565e-15;
constexpr double kSeamParamTol = 1e-7;
using zyge_curve_int_detail::clearlyApart;
using zyge_curve_int_detail::enterPlaneFrame;
using zyge_curve_int_detail::fitPieceBox;
using zyge_curve_int_detail::fitPieceCone;
using zyge_curve_int_detail::kMaxSearchDepth;
using zyge_curve_int_detail::kMaxSearchSamples;
using zyge_curve_int_detail::kMaxSearchVisits;
using zyge_curve_int_detail::kTangentSpan;
using zyge_curve_int_detail::PieceState;
using zyge_curve_int_detail::rootWidth;
using zyge_curve_int_detail::roundingFloor;
using zyge_curve_int_detail::spanOf;
using zyge_curve_int_detail::splitsAsFolded;
using zyge_curve_int_detail::userBreak;

// Box and cone of one piece (d, a copy of node's data), refining the samples
// as needed. Newly computed bounds are written back into the node.
PieceState boundPiece(ZyGeImpPointOnCurve3d& cursor, int dim, NmList& list, Tree& tree, Node* node,
                      ZyGeBoundData& d, double minLen) {
  bool computed = false;
  if (!fitPieceBox(cursor, dim, list, d, computed)) return PieceState::kUnbounded;
  // A NaN span fails the test and is not taken as small.
  if (d.box.spanSquared() < minLen * minLen) return PieceState::kTiny;
  if (computed) {
    fitPieceCone(dim, list, d);
    tree.setCurrent(node);
    tree = d;
  }
  return PieceState::kReady;
}

// Makes the missing children of node (range [a, b] split at its midpoint m,
// samples first..middle and middle..last). False when the range can no
// longer be halved.
bool makeChildren(Tree& tree, NmList& list, Node* node) {
  ZyGeBoundData& d = node->data;
  const double a = d.range.lowerBound();
  const double b = d.range.upperBound();
  const double m = 0.5 * a + 0.5 * b;
  if (d.middle < 0) d.middle = list.middle(d.first, d.last);
  if (node->left == nullptr) {
    if (m == b) return false;
    ZyGeBoundData child;
    child.range.set(a, m);
    child.first = d.first;
    child.last = d.middle;
    tree.setCurrent(node);
    tree.atLeft(child);
  }
  if (node->right == nullptr) {
    if (m == a) return false;
    ZyGeBoundData child;
    child.range.set(m, b);
    child.first = d.middle;
    child.last = d.last;
    tree.setCurrent(node);
    tree.atRight(child);
  }
  tree.setCurrent(node);
  return true;
}

// The search over pairs of pieces of the one tree.
class SelfSearch {
 public:
  SelfSearch(ZyGeImpPointOnCurve3d& cursor, int dim, NmList& list, Tree& tree,
             ZyArray<double>& params1, ZyArray<double>& params2, double tol, double solveTol)
      : m_cursor(cursor),
        m_dim(dim),
        m_list(list),
        m_tree(tree),
        m_p1(params1),
        m_p2(params2),
        m_tol(tol),
        m_solveTol(solveTol),
        m_noSegment(dim),
        m_root(rootWidth(tree)),
        m_sampleCap(static_cast<long>(list.count()) + kMaxSearchSamples) {}

  // The search stopped on its budget (visits, samples or depth) before
  // every pair of pieces was resolved.
  bool exhausted() const { return m_exhausted; }

  bool run(Node* nodeA, Node* nodeB, int depth) {
    if (userBreak()) {
      m_p1.setLogicalLength(0);
      m_p2.setLogicalLength(0);
      return false;
    }
    if (nodeA == nullptr || nodeB == nullptr) return false;
    // The budget of the curve/curve search: the search ends with the
    // candidates found so far and says it stopped short.
    if (depth > kMaxSearchDepth || ++m_visits > kMaxSearchVisits || m_list.count() > m_sampleCap ||
        !zyge_curve_int_detail::chargeVisit()) {
      m_exhausted = true;
      return false;
    }

    const double minLen = minimumLength();
    ZyGeBoundData dA = nodeA->data;
    ZyGeBoundData dB = nodeB->data;
    const double a1 = dA.range.lowerBound(), b1 = dA.range.upperBound();
    const double a2 = dB.range.lowerBound(), b2 = dB.range.upperBound();
    // Also true for NaN ranges: nothing to search.
    if (!(b1 - a1 >= minLen) || !(b2 - a2 >= minLen)) return true;

    if (boundPiece(m_cursor, m_dim, m_list, m_tree, nodeA, dA, minLen) != PieceState::kReady) {
      return true;
    }
    const bool same = nodeA == nodeB;
    if (same) {
      dB = dA;
    } else if (boundPiece(m_cursor, m_dim, m_list, m_tree, nodeB, dB, minLen) !=
               PieceState::kReady) {
      return true;
    }

    // Pieces that share a parameter always share its point, so only
    // separate pieces can be told apart by their boxes.
    const bool before = b1 < a2;
    // Boxes clearly apart are decided without the exact test (a small
    // linear programme), as in the pair search.
    if (before && (clearlyApart(dA.box, dB.box, m_tol) || dA.box.isDisjoint(dB.box, m_tol))) {
      return true;
    }

    const double sA = spanOf(dA.cone);
    const double sB = spanOf(dB.cone);

    if (same) {
      if ((sA < kNoLoopSpan && dA.coneValid) || sA < kStraightSpan) return true;
      if (!makeChildren(m_tree, m_list, nodeA)) return false;
      Node* left = nodeA->left;
      Node* right = nodeA->right;
      if (!run(left, left, depth + 1)) return false;
      if (!run(left, right, depth + 1)) return false;
      return run(right, right, depth + 1);
    }

    if (!before) {
      // Adjacent pieces: B can only come back onto A when its tangents turn
      // back against A's.
      if (sA < kStraightSpan && sB < kStraightSpan) return true;
      if (dA.coneValid && dB.coneValid && dA.cone.opposite().isDisjoint(dB.cone, m_tol)) {
        return true;
      }
    }

    if (dA.coneValid && dB.coneValid) {
      const ZyGeImpInterval rangeA(a1, b1, 1e-12);
      const ZyGeImpInterval rangeB(a2, b2, 1e-12);
      NmVector x(2);
      x[0] = 0.5 * a1 + 0.5 * b1;
      x[1] = 0.5 * a2 + 0.5 * b2;
      bool found = false;
      if (dA.cone.isSeparable(dB.cone, m_tol)) {
        found = ZyGeCurveIntersection::transXing(m_cursor, m_cursor, m_dim, false, m_noSegment,
                                                 m_noSegment, rangeA, rangeB, x, m_solveTol);
      } else if (sA >= kTangentSpan || sB >= kTangentSpan) {
        return subdivide(nodeA, nodeB, sA, sB, depth);
      } else {
        found = ZyGeCurveIntersection::tanXing(m_cursor, m_cursor, m_dim, false, m_noSegment,
                                               m_noSegment, rangeA, rangeB, x, m_solveTol);
      }
      if (found) {
        m_p1.append(x[0]);
        m_p2.append(x[1]);
      }
      return true;
    }
    // A cone that could not be fitted (it folded) bounds nothing, however
    // narrow its span: the piece is split first, as in the pair search.
    // Halving the other piece until its cone is narrower than the folded
    // one would instead split it into as many leaves as its turning over
    // that span, each solved against the same folded piece.
    const bool foldedA = splitsAsFolded(dA, m_root);
    const bool foldedB = splitsAsFolded(dB, m_root);
    return subdivide(nodeA, nodeB, foldedA ? zyge_curve_int_detail::kPi : sA,
                     foldedB ? zyge_curve_int_detail::kPi : sB, depth);
  }

 private:
  double minimumLength() const {
    const int steps = m_list.count() / kSamplesPerCoarsening;
    return steps > 0 ? m_tol * std::pow(10.0, steps) : m_tol;
  }

  // Splits the piece with the wider cone and searches both halves against
  // the other piece.
  bool subdivide(Node* nodeA, Node* nodeB, double sA, double sB, int depth) {
    const bool splitA = sA >= sB;
    Node* split = splitA ? nodeA : nodeB;
    if (!makeChildren(m_tree, m_list, split)) return false;
    Node* left = split->left;
    Node* right = split->right;
    if (splitA) {
      if (!run(left, nodeB, depth + 1)) return false;
      return run(right, nodeB, depth + 1);
    }
    if (!run(nodeA, left, depth + 1)) return false;
    return run(nodeA, right, depth + 1);
  }

  ZyGeImpPointOnCurve3d& m_cursor;
  int m_dim;
  NmList& m_list;
  Tree& m_tree;
  ZyArray<double>& m_p1;
  ZyArray<double>& m_p2;
  double m_tol;          // parameter tolerance: minimum piece length, box separation
  double m_solveTol;     // gap the solvers accept
  NmVector m_noSegment;  // segment ends, not read outside segment mode
  double m_root;         // parameter width of the tree's root range
  long m_visits = 0;
  long m_sampleCap;  // list size at which the sample budget is spent
  bool m_exhausted = false;
};

bool isFiniteRange(const ZyGeImpInterval& range) {
  return (!range.isBoundedBelow() || std::isfinite(range.lowerBound())) &&
         (!range.isBoundedAbove() || std::isfinite(range.upperBound()));
}

// Over the samples first..last: the largest Euclidean tangent length and
// the largest absolute point coordinate. NaN entries are skipped (fmax
// keeps the other argument).
void sampleExtent(NmList& list, int dim, int first, int last, double& tangent, double& coord) {
  tangent = 0.0;
  coord = 0.0;
  if (first < 0 || last < 0) return;
  NmVector record(2 * dim);
  const int n = list.count(first, last);
  list.atLocus(first);
  for (int i = 0; i < n && list.locus() >= 0; ++i, ++list) {
    list.object(record);
    double s = 0.0;
    for (int k = 0; k < dim; ++k) coord = std::fmax(coord, std::fabs(record[k]));
    for (int k = dim; k < 2 * dim; ++k) s += record[k] * record[k];
    tangent = std::fmax(tangent, std::sqrt(s));
  }
}

// The gap the solvers may accept is the search tolerance, but never below
// what two evaluated points can agree to (roundingFloor): pointTol / L
// shrinks with the curve's speed while the rounding of the coordinates
// grows with their size.

bool searchPairs(ZyGeImpPointOnCurve3d& cursor, int dim, NmList& list, Tree& tree, Node* nodeA,
                 Node* nodeB, ZyArray<double>& params1, ZyArray<double>& params2, double tol,
                 double solveTol, bool* exhausted = nullptr) {
  if (dim != 2 && dim != 3) return false;
  if (!(tol > 0.0) || !std::isfinite(tol)) return false;
  SelfSearch search(cursor, dim, list, tree, params1, params2, tol, solveTol);
  bool done = false;
  {
    const zyge_search_work::Allowance work(zyge_curve_int_detail::kMaxSearchWork);
    done = search.run(nodeA, nodeB, 0);
  }
  if (exhausted != nullptr) *exhausted = search.exhausted();
  return done;
}

// ---- Trivial meetings ------------------------------------------------------------
//
// Every pair (t, t) solves C(t1) = C(t2), and so does (lower, upper) of a
// range whose ends meet. Where the curve is singular (a cusp) the points on
// either side approach each other faster than the parameters do: at
// (t^3, t^2) the pair (-s, s) is only 2 s^3 apart, within the tolerance for
// s up to some 4e-4, and the solvers accept such pairs though the curve
// merely turns back. Newton iteration from a genuine crossing stays put
// (it has converged); from such a pair it slides on towards the trivial
// meeting, shrinking the parameter distance to it geometrically (by 2/3 a
// step at a cusp of that kind). A few steps tell the two apart.

enum class Meeting { kCrossing, kDiagonal, kClosure };

// Newton steps of the transversal system; with eight steps a pair sliding
// at 2/3 a step has halved its distance three times over.
constexpr int kPolishSteps = 8;

Meeting classifyMeeting(ZyGeImpPointOnCurve3d& cursor, int dim, double p1, double p2, double lower,
                        double upper, bool closed, double tolSelf) {
  // Parameters closer than the search tolerance are one curve point.
  if (!(p2 - p1 >= tolSelf)) return Meeting::kDiagonal;
  if (closed && (p1 - lower) + (upper - p2) < tolSelf) return Meeting::kClosure;

  const double corner0 = closed ? (p1 - lower) + (upper - p2) : HUGE_VAL;
  const double diagonal0 = p2 - p1;
  NmVector c1[2] = {NmVector(dim), NmVector(dim)};
  NmVector c2[2] = {NmVector(dim), NmVector(dim)};
  NmVector delta(2);
  double x0 = p1, x1 = p2;
  for (int step = 0; step < kPolishSteps; ++step) {
    const double t[2] = {x0, x1};
    NmVector* local[2] = {c1, c2};
    for (int k = 0; k < 2; ++k) {
      cursor.setParameter(t[k]);
      const ZyGeVector3d d1 = cursor.deriv(1);
      const ZyGePoint3d p = cursor.point();
      for (int i = 0; i < dim; ++i) {
        local[k][0][i] = p[static_cast<unsigned>(i)];
        local[k][1][i] = d1[static_cast<unsigned>(i)];
      }
    }
    ZyGeCurveIntersection::converge(1, c1, c2, delta);
    if (!std::isfinite(delta[0]) || !std::isfinite(delta[1])) break;
    // Converged: the step is lost in the parameters' rounding.
    const double eps = 4.0 * std::numeric_limits<double>::epsilon();
    if (std::fabs(delta[0]) <= eps * std::fmax(1.0, std::fabs(x0)) &&
        std::fabs(delta[1]) <= eps * std::fmax(1.0, std::fabs(x1))) {
      break;
    }
    x0 = std::fmin(std::fmax(x0 + delta[0], lower), upper);
    x1 = std::fmin(std::fmax(x1 + delta[1], lower), upper);
    if (x1 - x0 < 0.5 * diagonal0) return Meeting::kDiagonal;
    if (closed && (x0 - lower) + (upper - x1) < 0.5 * corner0) return Meeting::kClosure;
  }
  return Meeting::kCrossing;
}

}  // namespace

bool ZyGeCurveIntersection::intersectSelf(ZyGeImpPointOnCurve3d& cursor, int dim, NmList& list,
                                          ZyGeObjBinTree<ZyGeBoundData>& tree, void* nodeA,
                                          void* nodeB, ZyArray<double>& params1,
                                          ZyArray<double>& params2, double tol) {
  if (dim != 2 && dim != 3) return false;
  Node* a = static_cast<Node*>(nodeA);
  double tangent = 0.0, coord = 0.0;
  if (a != nullptr) sampleExtent(list, dim, a->data.first, a->data.last, tangent, coord);
  return searchPairs(cursor, dim, list, tree, a, static_cast<Node*>(nodeB), params1, params2, tol,
                     std::fmax(tol, roundingFloor(coord)));
}

namespace {

bool intersectSelfWithSamples(const ZyGeImpCurve3d& curve, const ZyGeImpInterval& range,
                              const ZyGeVector3d& normal, ZyGeCurveIntData& data,
                              const ZyGeTol& tol, ZyGeCurveSampleData*& sample) {
  ZyGeImpPointOnCurve3d cursor1(curve, true);
  ZyGeImpPointOnCurve3d cursor2(curve, true);
  data.reset();
  const double pointTol = tol.pointTol;
  if (!(pointTol > 0.0) || !std::isfinite(pointTol) || !isFiniteRange(range)) return false;

  // The working frame, as for two curves: the 2D frame of the curve's plane
  // with its normal turned towards the caller's, or 3D.
  int dim = 3;
  ZyGeMatrix3d frame;
  double zOffset = 0.0;
  ZyGeVector3d frameNormal = normal;
  ZyGeImpPlanarEnt plane;
  if (curve.isPlanar(plane, tol)) {
    dim = 2;
    enterPlaneFrame(plane, normal, tol, frame, zOffset, cursor1, cursor2, frameNormal);
  }

  ZyGeCurveIntersection::getSampleData(cursor1, range, dim, sample, frame, zOffset);
  if (sample == nullptr) return false;
  sample->tree().toRoot();
  Node* root = sample->tree().root();
  if (root == nullptr) {
    sample->deleteIfNotUsed();
    sample = nullptr;
    return false;
  }

  // The search works in parameter space: a parameter step of pointTol / L
  // moves no point by more than pointTol. The solvers' gap is that too, but
  // no looser than pointTol (a slow curve has L < 1) and not below the
  // coordinates' rounding.
  double L = 0.0, coord = 0.0;
  sampleExtent(sample->list(), dim, root->data.first, root->data.last, L, coord);
  const double tolSelf = L > 0.0 && std::isfinite(L) ? pointTol / L : pointTol;
  const double solveTol = std::fmax(std::fmin(tolSelf, pointTol), roundingFloor(coord));

  ZyArray<double> params1;
  ZyArray<double> params2;
  bool exhausted = false;
  static_cast<void>(searchPairs(cursor1, dim, sample->list(), sample->tree(), root, root, params1,
                                params2, tolSelf, solveTol, &exhausted));
  int n = params1.length() < params2.length() ? params1.length() : params2.length();

  // Pairs that only slide onto a trivial meeting are dropped; those that
  // slide onto the meeting of the range's ends become that meeting.
  const double lower = root->data.range.lowerBound();
  const double upper = root->data.range.upperBound();
  const bool closed = n > 0 && curve.evalPoint(lower).isEqualTo(curve.evalPoint(upper), tol);
  for (int i = n - 1; i >= 0; --i) {
    const Meeting meeting =
        classifyMeeting(cursor1, dim, params1[i], params2[i], lower, upper, closed, tolSelf);
    if (meeting == Meeting::kDiagonal) {
      params1.removeAt(i);
      params2.removeAt(i);
      --n;
    } else if (meeting == Meeting::kClosure) {
      params1[i] = lower;
      params2[i] = upper;
    }
  }

  // The meeting of a closed periodic curve with itself at its seam is no
  // self-intersection.
  double period = 0.0;
  const bool onePeriod =
      curve.isPeriodic(period, false) && std::fabs((upper - lower) - period) < kSeamPeriodTol;
  if (onePeriod) {
    for (int i = n - 1; i >= 0; --i) {
      if (std::fabs(params1[i] - lower) < kSeamParamTol &&
          std::fabs(params2[i] - upper) < kSeamParamTol) {
        params1.removeAt(i);
        params2.removeAt(i);
        --n;
      }
    }
  }

  for (int i = 0; i < n; ++i) {
    const double p1 = params1[i];
    const double p2 = params2[i];
    const ZyGePoint3d point = curve.evalPoint(p1);
    if (ZyGeCurveIntersection::duplicateIntPoint(point, p1, p2, data, tol)) continue;
    // When the range's ends meet they are one curve point, so a crossing
    // through it is found twice, as (lower, t) and (t, upper): one crossing,
    // reported once.
    if (closed && ((std::fabs(p2 - upper) < kSeamParamTol &&
                    ZyGeCurveIntersection::duplicateIntPoint(point, lower, p1, data, tol)) ||
                   (std::fabs(p1 - lower) < kSeamParamTol &&
                    ZyGeCurveIntersection::duplicateIntPoint(point, p2, upper, data, tol)))) {
      continue;
    }
    cursor1.setParameter(p1);
    cursor2.setParameter(p2);
    int config1 = ZyGe::kXNotClassified;
    int config2 = ZyGe::kXNotClassified;
    if (dim == 2) {
      config1 = ZyGeCurveIntersection::config(cursor2, cursor1, frameNormal, tol);
      config2 = ZyGeCurveIntersection::config(cursor1, cursor2, frameNormal, tol);
    }
    data.addIntPoint(point, p1, p2, config1, config2, tolSelf);
  }

  // Uncached sample data ends with this run; cached data stays on its link.
  sample->deleteIfNotUsed();
  sample = nullptr;
  if (exhausted) data.setUnresolved(true);
  return data.numIntPoints() > 0;
}

}  // namespace

bool ZyGeCurveIntersection::intersect3dSelf(const ZyGeImpCurve3d& curve,
                                            const ZyGeImpInterval& range,
                                            const ZyGeVector3d& normal, ZyGeCurveIntData& data,
                                            const ZyGeTol& tol) {
  // Past a caller's shared allowance the curve is not searched at all.
  if (!zyge_search_work::charge(zyge_search_work::kPairUnits)) {
    data.reset();
    data.setUnresolved(true);
    return false;
  }
  // No exception leaves the engine: memory that cannot be had ends the
  // search with nothing reported and the record marked unresolved.
  ZyGeCurveSampleData* sample = nullptr;
  try {
    return intersectSelfWithSamples(curve, range, normal, data, tol, sample);
  } catch (...) {
    // A half-refined tree is not kept for later searches.
    delete sample;
    data.reset();
    data.setUnresolved(true);
    return false;
  }
}

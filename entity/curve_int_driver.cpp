// The curve/curve intersection driver: the working frame, the subdivision
// search over the two curves' sample trees (or one tree against a straight
// segment), and the reporting of the solver's candidates into the record.
#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

#include "nm_bound.h"
#include "nm_list.h"
#include "nm_vector.h"
#include "zyge_array.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_curve_sample_data.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_util.h"

#include "curve_int_common.h"
#include "curve_int_overlap.h"

namespace {

using Tree = ZyGeObjBinTree<ZyGeBoundData>;
using Node = Tree::Node;

// A piece range narrower than this ends the search: nothing meaningful can
// be resolved below it.
constexpr double kMinPieceRange = 1e-20;
// Below this range width a piece is split by range length, not cone width.
constexpr double kNarrowPieceRange = 1e-8;
// A piece pair with an unbounded (invalid) cone needs a narrower threshold
// than kTangentSpan to go to the tangential solver.
constexpr double kInvalidConeSpan = 0.1;
// The parameter rule of duplicate crossings.
constexpr double kDuplicateParam = 1e-6;
using zyge_curve_int_detail::clearlyApart;
using zyge_curve_int_detail::enterPlaneFrame;
using zyge_curve_int_detail::fitPieceBox;
using zyge_curve_int_detail::fitPieceCone;
using zyge_curve_int_detail::kMaxSearchDepth;
using zyge_curve_int_detail::kMaxSearchSamples;
using zyge_curve_int_detail::kMaxSearchVisits;
using zyge_curve_int_detail::kMaxSearchWork;
using zyge_curve_int_detail::kTangentSpan;
using zyge_curve_int_detail::PieceState;
using zyge_curve_int_detail::rootWidth;
using zyge_curve_int_detail::roundingFloor;
using zyge_curve_int_detail::spanOf;
using zyge_curve_int_detail::splitsAsFolded;
using zyge_curve_int_detail::userBreak;

// Box and cone of one piece (a local copy d of the tree's current node),
// refining the samples as needed. A newly computed box and cone are written
// back into the node.
PieceState boundPiece(ZyGeImpPointOnCurve3d& cursor, int dim, NmList& list, Tree& tree,
                      ZyGeBoundData& d, double tol) {
  bool computed = false;
  if (!fitPieceBox(cursor, dim, list, d, computed)) return PieceState::kUnbounded;
  // A NaN span (NaN samples) fails the test and is not taken as small.
  const double span2 = d.box.spanSquared();
  if (span2 < tol * tol) return PieceState::kTiny;
  if (computed) {
    fitPieceCone(dim, list, d);
    tree = d;
  }
  return PieceState::kReady;
}

// The same for the tree's current node itself (d is that node's data): a
// box fitted for a piece found tiny is not kept, as above, so that only
// nodes with both box and cone carry a valid box.
PieceState boundNode(ZyGeImpPointOnCurve3d& cursor, int dim, NmList& list, ZyGeBoundData& d,
                     double tol) {
  bool computed = false;
  if (!fitPieceBox(cursor, dim, list, d, computed)) return PieceState::kUnbounded;
  const double span2 = d.box.spanSquared();
  if (span2 < tol * tol) {
    if (computed) d.boxValid = false;
    return PieceState::kTiny;
  }
  if (computed) fitPieceCone(dim, list, d);
  return PieceState::kReady;
}

// Makes the missing children of the current node N (range [a, b] split at
// m, samples first..middle and middle..last). False when the range can no
// longer be halved.
bool makeChildren(Tree& tree, NmList& list, ZyGeBoundData& d) {
  Node* node = tree.current();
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
    tree.atLeft(child);
    tree.setCurrent(node);
  }
  if (node->right == nullptr) {
    if (m == a) return false;
    ZyGeBoundData child;
    child.range.set(m, b);
    child.first = d.middle;
    child.last = d.last;
    tree.atRight(child);
    tree.setCurrent(node);
  }
  return true;
}

// The search of one pair of pieces, the current nodes of both trees.
class PairSearch {
 public:
  PairSearch(ZyGeImpPointOnCurve3d& cursor1, ZyGeImpPointOnCurve3d& cursor2, int dim, NmList& list1,
             NmList& list2, Tree& tree1, Tree& tree2, ZyArray<double>& params1,
             ZyArray<double>& params2, double tol)
      : m_c1(cursor1),
        m_c2(cursor2),
        m_dim(dim),
        m_l1(list1),
        m_l2(list2),
        m_t1(tree1),
        m_t2(tree2),
        m_p1(params1),
        m_p2(params2),
        m_tol(tol),
        m_noSegment(dim),
        m_sampleCap(static_cast<long>(list1.count()) + list2.count() + kMaxSearchSamples),
        m_root1(rootWidth(tree1)),
        m_root2(rootWidth(tree2)) {}

  // The search stopped on its budget (visits, samples or depth), or gave
  // up a piece it could not bound, before every piece pair was resolved.
  bool exhausted() const { return m_exhausted; }

  bool run(int depth) {
    if (userBreak()) {
      m_p1.setLogicalLength(0);
      m_p2.setLogicalLength(0);
      return false;
    }
    if (m_t1.current() == nullptr || m_t2.current() == nullptr) return false;
    const long samples = static_cast<long>(m_l1.count()) + m_l2.count();
    if (depth > kMaxSearchDepth || ++m_visits > kMaxSearchVisits || samples > m_sampleCap ||
        !zyge_curve_int_detail::chargeVisit()) {
      m_exhausted = true;
      return false;
    }
    // The nodes' own data: nodes stay where they are while children are
    // added, and what is fitted here is kept in them.
    ZyGeBoundData& d1 = m_t1.data();
    ZyGeBoundData& d2 = m_t2.data();
    const double a1 = d1.range.lowerBound(), b1 = d1.range.upperBound();
    const double a2 = d2.range.lowerBound(), b2 = d2.range.upperBound();
    if (!(b1 - a1 >= kMinPieceRange) || !(b2 - a2 >= kMinPieceRange)) return false;

    // A piece no box can be fitted to is given up: the search goes on
    // elsewhere but can no longer claim to have resolved every piece.
    PieceState state = boundNode(m_c1, m_dim, m_l1, d1, m_tol);
    if (state == PieceState::kUnbounded) m_exhausted = true;
    if (state != PieceState::kReady) return true;
    state = boundNode(m_c2, m_dim, m_l2, d2, m_tol);
    if (state == PieceState::kUnbounded) m_exhausted = true;
    if (state != PieceState::kReady) return true;

    if (clearlyApart(d1.box, d2.box, m_tol) || d1.box.isDisjoint(d2.box, m_tol)) return true;

    const double s1 = spanOf(d1.cone);
    const double s2 = spanOf(d2.cone);
    const ZyGeImpInterval range1(a1, b1, 1e-12);
    const ZyGeImpInterval range2(a2, b2, 1e-12);
    const double mid1 = 0.5 * a1 + 0.5 * b1;
    const double mid2 = 0.5 * a2 + 0.5 * b2;

    if (d1.coneValid && d2.coneValid) {
      NmVector x(2);
      x[0] = mid1;
      x[1] = mid2;
      bool found = false;
      if (d1.cone.isSeparable(d2.cone, m_tol)) {
        found = ZyGeCurveIntersection::transXing(m_c1, m_c2, m_dim, false, m_noSegment, m_noSegment,
                                                 range1, range2, x, m_tol);
      } else if (s1 >= kTangentSpan || s2 >= kTangentSpan) {
        return subdivide(depth, d1, d2, s1, s2);
      } else {
        found = ZyGeCurveIntersection::tanXing(m_c1, m_c2, m_dim, false, m_noSegment, m_noSegment,
                                               range1, range2, x, m_tol);
      }
      if (found) add(x);
      return true;
    }

    if (s1 >= kInvalidConeSpan || s2 >= kInvalidConeSpan) return subdivide(depth, d1, d2, s1, s2);
    const bool folded1 = splitsAsFolded(d1, m_root1);
    const bool folded2 = splitsAsFolded(d2, m_root2);
    if (folded1 || folded2)
      return subdivide(depth, d1, d2, folded1 ? zyge_curve_int_detail::kPi : s1,
                       folded2 ? zyge_curve_int_detail::kPi : s2);
    const bool separable = d1.cone.isSeparable(d2.cone, m_tol);
    double starts[4][2];
    int count = 0;
    if (d1.coneValid) {
      starts[count][0] = mid1, starts[count++][1] = a2;
      starts[count][0] = mid1, starts[count++][1] = b2;
    } else if (d2.coneValid) {
      starts[count][0] = a1, starts[count++][1] = mid2;
      starts[count][0] = b1, starts[count++][1] = mid2;
    } else {
      starts[count][0] = a1, starts[count++][1] = a2;
      starts[count][0] = b1, starts[count++][1] = a2;
      starts[count][0] = a1, starts[count++][1] = b2;
      starts[count][0] = b1, starts[count++][1] = b2;
    }
    for (int i = 0; i < count; ++i) {
      NmVector x(2);
      x[0] = starts[i][0];
      x[1] = starts[i][1];
      const bool found =
          separable ? ZyGeCurveIntersection::transXing(m_c1, m_c2, m_dim, false, m_noSegment,
                                                       m_noSegment, range1, range2, x, m_tol)
                    : ZyGeCurveIntersection::tanXing(m_c1, m_c2, m_dim, false, m_noSegment,
                                                     m_noSegment, range1, range2, x, m_tol);
      if (found) add(x);
    }
    return true;
  }

 private:
  void add(const NmVector& x) {
    m_p1.append(x[0]);
    m_p2.append(x[1]);
  }

  bool subdivide(int depth, ZyGeBoundData& d1, ZyGeBoundData& d2, double s1, double s2) {
    const double w1 = d1.range.upperBound() - d1.range.lowerBound();
    const double w2 = d2.range.upperBound() - d2.range.lowerBound();
    bool splitFirst;
    if (w1 < kNarrowPieceRange || w2 < kNarrowPieceRange) {
      splitFirst = !(w1 <= w2);
    } else {
      splitFirst = s1 >= s2;
    }
    Tree& tree = splitFirst ? m_t1 : m_t2;
    Node* node = tree.current();
    if (!makeChildren(tree, splitFirst ? m_l1 : m_l2, splitFirst ? d1 : d2)) return false;
    tree.setCurrent(node->left);
    bool ok = run(depth + 1);
    tree.setCurrent(node);
    if (!ok) return false;
    tree.setCurrent(node->right);
    ok = run(depth + 1);
    tree.setCurrent(node);
    return ok;
  }

  ZyGeImpPointOnCurve3d& m_c1;
  ZyGeImpPointOnCurve3d& m_c2;
  int m_dim;
  NmList& m_l1;
  NmList& m_l2;
  Tree& m_t1;
  Tree& m_t2;
  ZyArray<double>& m_p1;
  ZyArray<double>& m_p2;
  double m_tol;
  NmVector m_noSegment;  // segment ends, not read outside segment mode
  long m_visits = 0;
  long m_sampleCap;  // list sizes at which the sample budget is spent
  double m_root1;    // the root ranges' widths, for the split of folded pieces
  double m_root2;
  bool m_exhausted = false;
};

// The search of one piece of curve 1, the current node of its tree, against
// the straight segment A to B (parameter 0 at A, 1 at B).
class SegmentSearch {
 public:
  SegmentSearch(ZyGeImpPointOnCurve3d& cursor1, int dim, const NmVector& A, const NmVector& B,
                NmList& list1, Tree& tree1, ZyArray<double>& params1, double tol)
      : m_c1(cursor1),
        m_dim(dim),
        m_A(A),
        m_B(B),
        m_dir(),
        m_l1(list1),
        m_t1(tree1),
        m_p1(params1),
        m_tol(tol),
        m_placeholder(),
        m_openRange(1e-12),
        m_sampleCap(static_cast<long>(list1.count()) + kMaxSearchSamples),
        m_root(rootWidth(tree1)) {
    m_A.resize(dim);
    m_B.resize(dim);
    m_dir = m_B - m_A;
    m_segBox.set(m_A, 1, &m_dir);
  }

  bool exhausted() const { return m_exhausted; }

  bool run(int depth) {
    if (userBreak()) {
      m_p1.setLogicalLength(0);
      return false;
    }
    if (m_t1.current() == nullptr) return false;
    if (depth > kMaxSearchDepth || ++m_visits > kMaxSearchVisits || m_l1.count() > m_sampleCap ||
        !zyge_curve_int_detail::chargeVisit()) {
      m_exhausted = true;
      return false;
    }
    ZyGeBoundData d = m_t1.data();
    const double a = d.range.lowerBound(), b = d.range.upperBound();
    const PieceState state = boundPiece(m_c1, m_dim, m_l1, m_t1, d, m_tol);
    if (state == PieceState::kUnbounded) m_exhausted = true;  // given up, as in the pair search
    if (state != PieceState::kReady) return true;
    if (d.box.isDisjoint(m_segBox, m_tol)) return true;

    const double s = spanOf(d.cone);
    const ZyGeImpInterval range(a, b, 1e-12);
    if (d.coneValid) {
      const bool along = d.cone.containDir(m_dir.data(), m_tol);
      if (!along || s < kTangentSpan) {
        NmVector x(2);
        x[0] = 0.5 * a + 0.5 * b;
        x[1] = 0.5;
        if (solve(along, range, x)) m_p1.append(x[0]);
        return true;
      }
    }
    if (s >= kTangentSpan) return subdivide(depth, d);
    if (splitsAsFolded(d, m_root)) return subdivide(depth, d);
    const bool along = d.cone.dim() != 0 && d.cone.containDir(m_dir.data(), m_tol);
    const double ends[2] = {a, b};
    for (double t : ends) {
      NmVector x(2);
      x[0] = t;
      x[1] = 0.5;
      if (solve(along, range, x)) m_p1.append(x[0]);
    }
    return true;
  }

 private:
  bool solve(bool tangential, const ZyGeImpInterval& range, NmVector& x) {
    return tangential ? ZyGeCurveIntersection::tanXing(m_c1, m_placeholder, m_dim, true, m_A, m_B,
                                                       range, m_openRange, x, m_tol)
                      : ZyGeCurveIntersection::transXing(m_c1, m_placeholder, m_dim, true, m_A, m_B,
                                                         range, m_openRange, x, m_tol);
  }

  // A piece whose midpoint equals an end is not split; its search ends.
  bool subdivide(int depth, ZyGeBoundData& d) {
    Node* node = m_t1.current();
    if (!makeChildren(m_t1, m_l1, d)) return true;
    m_t1.setCurrent(node->left);
    bool ok = run(depth + 1);
    m_t1.setCurrent(node);
    if (!ok) return false;
    m_t1.setCurrent(node->right);
    ok = run(depth + 1);
    m_t1.setCurrent(node);
    return ok;
  }

  ZyGeImpPointOnCurve3d& m_c1;
  int m_dim;
  NmVector m_A;  // the segment's ends in the working dimension
  NmVector m_B;
  NmVector m_dir;
  NmList& m_l1;
  Tree& m_t1;
  ZyArray<double>& m_p1;
  double m_tol;
  NmBoundBlock m_segBox;
  // Curve 2's cursor and range are not read in segment mode.
  ZyGeImpPointOnCurve3d m_placeholder;
  ZyGeImpInterval m_openRange;
  long m_visits = 0;
  long m_sampleCap;
  double m_root;  // the root range's width, for the split of folded pieces
  bool m_exhausted = false;
};

// Narrows [lo, hi] of a straight curve (the cursor's, in the working frame)
// to the parameters whose points project into the extent of the box along
// the line, with a margin. The segment solver measures positions on the
// segment A + s (B - A); over the full ±1e6 of an open line, one unit in the
// last place of s is some 1e-10 of distance, no finer than the point
// tolerance, so crossings would be accepted or missed by rounding. Cut to
// the box, the segment is as short as the curve piece it can meet, and no
// crossing is lost: a line point in the box has its parameter in the cut
// range. False when no part of [lo, hi] reaches the box.
bool clipToBox(ZyGeImpPointOnCurve3d& line, int dim, const NmBoundBlock& box, double tol,
               double& lo, double& hi) {
  if (box.dim() != dim) return true;
  // The direction from the derivative, not as point(1) - point(0): far
  // from the origin a short direction is lost in the points' rounding.
  const ZyGeVector3d dir = line.deriv(1, 0.0);
  const ZyGePoint3d q0 = line.point();
  double p0u = 0.0, dd = 0.0;
  NmVector u(dim);
  for (int i = 0; i < dim; ++i) {
    const unsigned k = static_cast<unsigned>(i);
    u[i] = dir[k];
    dd += u[i] * u[i];
    p0u += q0[k] * u[i];
  }
  if (!(dd > 0.0) || !std::isfinite(dd) || !std::isfinite(p0u)) return true;
  // The box's extent along u: its vertices project into [pmin, pmax].
  double pmin = 0.0, pmax = 0.0;
  if (box.isBox()) {
    for (int i = 0; i < dim; ++i) {
      const double a = box.base()[i] * u[i];
      const double b = box.corner()[i] * u[i];
      pmin += std::fmin(a, b);
      pmax += std::fmax(a, b);
    }
  } else {
    pmin = pmax = box.base() * u;
    for (int j = 0; j < box.numEdges(); ++j) {
      const double e = box.edge(j) * u;
      if (e < 0.0) {
        pmin += e;
      } else {
        pmax += e;
      }
    }
  }
  if (!std::isfinite(pmin) || !std::isfinite(pmax)) return true;
  double tmin = (pmin - p0u) / dd;
  double tmax = (pmax - p0u) / dd;
  const double margin = 0.01 * (tmax - tmin) + 2.0 * tol / std::sqrt(dd);
  tmin -= margin;
  tmax += margin;
  if (tmin > hi || tmax < lo) return false;
  lo = std::fmax(lo, tmin);
  hi = std::fmin(hi, tmax);
  return true;
}

// The seam of a closed parameter range: both bounds give one point, so a
// crossing there is found at either end (or at both, from the pieces on each
// side). Reported once, it is reported at the lower bound.
struct Seam {
  bool closed = false;
  double lo = 0.0, hi = 0.0;
  ZyGePoint3d point;

  Seam(const ZyGeImpCurve3d& curve, const ZyGeImpInterval& range, const ZyGeTol& tol) {
    if (!range.isBounded()) return;
    lo = range.lowerBound();
    hi = range.upperBound();
    if (!(hi > lo)) return;
    point = curve.evalPoint(lo);
    closed = point.isEqualTo(curve.evalPoint(hi), tol);
  }
  // A parameter in the upper half of the range whose point is the seam
  // point moves to the lower bound, when the curve stays at the seam point
  // from it to the upper bound (a curve may also pass through its own start
  // point inside the range: such a crossing stays where it is).
  double atLowerEnd(const ZyGeImpCurve3d& curve, double t, const ZyGePoint3d& at,
                    const ZyGeTol& tol) const {
    if (!closed || !(t - lo > hi - t) || !at.isEqualTo(point, tol)) return t;
    if (!curve.evalPoint(0.5 * (t + hi)).isEqualTo(point, tol)) return t;
    return lo;
  }
};

// The configuration of the subject against the reference at a point the
// search found. A tangential contact comes out of the solver with its
// parameters good to some 1e-12 or worse (the curves stay within the
// tolerance over a stretch about the contact), where the tangents already
// differ by more than the vector tolerance, and the plain classification
// calls it a crossing. Near a contact the subject's offset from the
// reference runs as theta s + (kS - kR) s^2 / 2: a crossing at angle theta
// comes with a second one 2 theta / |kS - kR| along, and between the two the
// curves part by at most theta^2 / (2 |kS - kR|). When that is within the
// point tolerance the two crossings are one tangential contact (the subject
// stays on one side under the tolerance); the side is that of the more
// strongly curved curve, as for parallel tangents.
int classify(const ZyGeImpPointOnCurve3d& reference, const ZyGeImpPointOnCurve3d& subject,
             const ZyGeVector3d& normal, const ZyGeTol& tol) {
  const int plain = ZyGeCurveIntersection::config(reference, subject, normal, tol);
  if (plain != ZyGe::kXInLeftOutRight && plain != ZyGe::kXInRightOutLeft) return plain;
  const ZyGeVector3d tR = reference.deriv(1);
  const ZyGeVector3d tS = subject.deriv(1);
  const double lenR2 = tR.lengthSqrd(), lenS2 = tS.lengthSqrd();
  const double nn = normal.lengthSqrd();
  if (!(lenR2 > 0.0) || !(lenS2 > 0.0) || !(nn > 0.0)) return plain;
  const ZyGeVector3d n = normal / std::sqrt(nn);
  const ZyGeVector3d u = tR / std::sqrt(lenR2);
  const double sinTheta = std::fabs(u.crossProduct(tS).dotProduct(n)) / std::sqrt(lenS2);
  const ZyGeVector3d w = n.crossProduct(u);
  const double kR = reference.deriv(2).dotProduct(w) / lenR2;
  const double kS = subject.deriv(2).dotProduct(w) / lenS2;
  const double dk = kR - kS;
  if (!(sinTheta * sinTheta <= 2.0 * tol.pointTol * std::fabs(dk))) return plain;
  return dk > 0.0 ? ZyGe::kXInRightOutRight : ZyGe::kXInLeftOutLeft;
}

// Start parameters, on the curve of a sample tree, for the projection of
// the point of the cursor at t (in the working frame): the middles of the
// smallest pieces whose boxes (grown by tol) hold that point, at most
// kMaxGuesses of them. Only the boxes the search fitted are read, so a
// point far from the other curve costs one evaluation.
constexpr size_t kMaxGuesses = 4;

void collectGuesses(const Node* node, const NmVector& x, double tol, std::vector<double>& out) {
  if (node == nullptr || out.size() >= kMaxGuesses) return;
  const ZyGeBoundData& d = node->data;
  const double mid = 0.5 * d.range.lowerBound() + 0.5 * d.range.upperBound();
  if (!d.boxValid) {
    out.push_back(mid);
    return;
  }
  if (d.box.dim() != x.dim() || !d.box.contains(x, tol)) return;
  if (node->left == nullptr && node->right == nullptr) {
    out.push_back(mid);
    return;
  }
  collectGuesses(node->left, x, tol, out);
  collectGuesses(node->right, x, tol, out);
}

std::vector<double> guessesOn(ZyGeCurveSampleData* data, ZyGeImpPointOnCurve3d& cursor, double t,
                              int dim, double tol) {
  std::vector<double> out;
  if (data == nullptr || !std::isfinite(t)) return out;
  const ZyGePoint3d p = cursor.point(t);
  NmVector x(dim);
  for (int i = 0; i < dim; ++i) x[i] = p[static_cast<unsigned>(i)];
  collectGuesses(data->tree().root(), x, tol, out);
  return out;
}

bool isFiniteRange(const ZyGeImpInterval& range) {
  return (!range.isBoundedBelow() || std::isfinite(range.lowerBound())) &&
         (!range.isBoundedAbove() || std::isfinite(range.upperBound()));
}

}  // namespace

bool ZyGeCurveIntersection::duplicateIntPoint(const ZyGePoint3d& point, double param1,
                                              double param2, const ZyGeCurveIntData& data,
                                              const ZyGeTol& tol) {
  const int n = data.numIntPoints();
  for (int i = 0; i < n; ++i) {
    if (!data.intPnt(i).isEqualTo(point, tol)) continue;
    double q1 = 0.0, q2 = 0.0;
    data.getIntParams(i, q1, q2);
    if (std::fabs(q1 - param1) < kDuplicateParam && std::fabs(q2 - param2) < kDuplicateParam) {
      return true;
    }
  }
  return false;
}

bool ZyGeCurveIntersection::intersectPoncs(ZyGeImpPointOnCurve3d& cursor1,
                                           ZyGeImpPointOnCurve3d& cursor2, int dim, NmList& list1,
                                           NmList& list2, ZyGeObjBinTree<ZyGeBoundData>& tree1,
                                           ZyGeObjBinTree<ZyGeBoundData>& tree2,
                                           ZyArray<double>& params1, ZyArray<double>& params2,
                                           double tol) {
  if (dim != 2 && dim != 3) return false;
  PairSearch search(cursor1, cursor2, dim, list1, list2, tree1, tree2, params1, params2, tol);
  const zyge_search_work::Allowance work(kMaxSearchWork);
  return search.run(0);
}

bool ZyGeCurveIntersection::intersectSegment(ZyGeImpPointOnCurve3d& cursor1, int dim,
                                             const NmVector& A, const NmVector& B, NmList& list1,
                                             ZyGeObjBinTree<ZyGeBoundData>& tree1,
                                             ZyArray<double>& params1, double tol) {
  if ((dim != 2 && dim != 3) || A.dim() < dim || B.dim() < dim) return false;
  SegmentSearch search(cursor1, dim, A, B, list1, tree1, params1, tol);
  const zyge_search_work::Allowance work(kMaxSearchWork);
  return search.run(0);
}

namespace {

// True when every sample record of the list is finite: a curve with a point
// or tangent at infinity (or NaN) somewhere on its range has no box to
// search, and refining it would only spend the budget. coord grows to the
// largest magnitude of the sampled coordinates (dim of them per record).
bool finiteSamples(NmList& list, int dim, double& coord) {
  NmVector rec(list.dim());
  for (int i = 0; i < list.count(); ++i) {
    list.object(i, rec);
    for (int j = 0; j < rec.dim(); ++j) {
      if (!std::isfinite(rec[j])) return false;
      if (j < dim) coord = std::fmax(coord, std::fabs(rec[j]));
    }
  }
  return true;
}

// Hands the sample data of a search back: an uncached one ends here, a
// cached one stays on its link. After a failed allocation the samples may
// be half refined, so even a cached one is dropped (the destructor takes it
// off the curve).
void releaseSamples(ZyGeCurveSampleData*& sample, bool intact) {
  if (sample == nullptr) return;
  if (intact) {
    sample->deleteIfNotUsed();
  } else {
    delete sample;
  }
  sample = nullptr;
}

// Sample data kept on a curve between searches: the boxes and cones of a
// range depend only on the curve and the range (a node's box is fitted once,
// from the samples its ancestors left), so a later search over the same range,
// against any partner, walks the tree already built and fits only what it
// reaches for the first time. A curve keeps a few ranges (the newest), and
// no tree that grew past kMaxKeptSamples records (about 80 bytes each): a
// host intersecting one curve with thousands of others holds some 1.6 MB
// per curve at most.
constexpr int kMaxKeptRanges = 4;
constexpr int kMaxKeptSamples = 20000;
// Contact tests (pairs of tangential points near each other) per call: a
// tangential contact gives two points, so a few hundred contacts within one
// reach stay below it; a run of thousands of tangential crossings (curves
// that nearly coincide without being found to) would make it quadratic.
constexpr long kMaxContactTests = 16384;

// Links sample data the search made to its curve (the link then owns it),
// dropping the oldest kept range beyond kMaxKeptRanges (never inUse, the
// other side's data of a search of a curve against itself). Data already
// linked stays as it is. The caller holds the curve's cache lock.
void keepSamples(const ZyGeImpCurve3d& curve, ZyGeCurveSampleData* sample,
                 const ZyGeCurveSampleData* inUse) {
  if (sample == nullptr) return;
  int kept = 0;
  ZyGeCurveSampleData* oldest = nullptr;
  // Links are put at the head of the chain: the last one met is the oldest.
  for (const ZyGeLink* link = curve.firstLink(kLinkCurveSampleData); link != nullptr;
       link = curve.nextLink(link, kLinkCurveSampleData)) {
    if (link->owner != &curve || link->member == nullptr) continue;
    if (link->member == sample) return;
    if (!link->member->isKindOf(ZyGe::kCurveSampleData, false)) continue;
    ++kept;
    if (link->member != inUse) oldest = static_cast<ZyGeCurveSampleData*>(link->member);
  }
  // The destructor takes the link out of the chain.
  if (kept >= kMaxKeptRanges && oldest != nullptr) delete oldest;
  if (curve.createLink(*sample, kLinkCurveSampleData)) static_cast<void>(sample->deleteIfNotUsed());
}

}  // namespace

namespace {

bool intersectWithSamples(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                          const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                          const ZyGeVector3d& normal, ZyGeCurveIntData& data, const ZyGeTol& tol,
                          ZyGeCurveSampleData*& sample1, ZyGeCurveSampleData*& sample2) {
  using C = ZyGeCurveIntersection;
  ZyGeImpPointOnCurve3d cursor1(curve1, true);
  ZyGeImpPointOnCurve3d cursor2(curve2, true);
  data.reset();
  const double pointTol = tol.pointTol;
  // Nothing can be accepted within a tolerance that is not positive.
  if (!(pointTol > 0.0) || !std::isfinite(pointTol) || !isFiniteRange(range1) ||
      !isFiniteRange(range2)) {
    return false;
  }

  // The working frame: 3D, or the 2D frame of the curves' common plane with
  // its normal turned towards the caller's.
  int dim = 3;
  ZyGeMatrix3d frame;
  double zOffset = 0.0;
  ZyGeVector3d frameNormal = normal;
  ZyGeImpPlanarEnt plane;
  if (curve1.isCoplanarWith(curve2, plane, tol)) {
    dim = 2;
    enterPlaneFrame(plane, normal, tol, frame, zOffset, cursor1, cursor2, frameNormal);
  }

  ZyArray<double> params1;
  ZyArray<double> params2;
  bool exhausted = false;
  const bool segment = curve2.isKindOf(ZyGe::kLinearEnt3d, false);

  // False when the search stopped early (a user break among the reasons).
  bool searched = false;
  // The search's gap: pointTol, floored at the rounding of the coordinates
  // of both curves (a line's open sides count only where they come near
  // curve 1: its clipped segment ends join the measure).
  double coord = 0.0;
  double searchTol = pointTol;
  C::getSampleData(cursor1, range1, dim, sample1, frame, zOffset);
  keepSamples(curve1, sample1, nullptr);
  if (sample1 != nullptr && !finiteSamples(sample1->list(), dim, coord)) {
    exhausted = true;
  } else if (sample1 != nullptr) {
    searchTol = std::fmax(pointTol, roundingFloor(coord));
    if (segment) {
      // The straight partner over the caller's range, cut down to the part
      // whose points can lie in curve 1's box (an open side reaches as far
      // as the box needs, whatever the length of the line's direction).
      const double inf = std::numeric_limits<double>::infinity();
      double lo = range2.isBoundedBelow() ? range2.lowerBound() : -inf;
      double hi = range2.isBoundedAbove() ? range2.upperBound() : inf;
      sample1->tree().toRoot();
      ZyGeBoundData root = sample1->tree().data();
      if (boundPiece(cursor1, dim, sample1->list(), sample1->tree(), root, searchTol) ==
              PieceState::kReady &&
          clipToBox(cursor2, dim, root.box, searchTol, lo, hi)) {
        // A box that could not cut an open side leaves it at the reach.
        const double reach = zyge_curve_int_detail::linearReach(curve2);
        if (!std::isfinite(lo)) lo = -reach;
        if (!std::isfinite(hi)) hi = reach;
        const ZyGePoint3d pa = cursor2.point(lo);
        const ZyGePoint3d pb = cursor2.point(hi);
        NmVector A(dim), B(dim);
        for (int i = 0; i < dim; ++i) {
          A[i] = pa[static_cast<unsigned>(i)];
          B[i] = pb[static_cast<unsigned>(i)];
          coord = std::fmax(coord, std::fmax(std::fabs(A[i]), std::fabs(B[i])));
        }
        searchTol = std::fmax(pointTol, roundingFloor(coord));
        sample1->tree().toRoot();
        SegmentSearch search(cursor1, dim, A, B, sample1->list(), sample1->tree(), params1,
                             searchTol);
        {
          const zyge_search_work::Allowance work(kMaxSearchWork);
          searched = search.run(0);
        }
        exhausted = search.exhausted();
        for (int i = 0; i < params1.length(); ++i) {
          params2.append(curve2.paramOf(curve1.evalPoint(params1[i]), tol));
        }
      }
    } else {
      C::getSampleData(cursor2, range2, dim, sample2, frame, zOffset);
      if (sample2 == sample1 && sample2 != nullptr) {
        // One curve over one range against itself: the search walks both
        // trees at once, so the second one is a private copy.
        ZyGeBoundData root;
        root.range = sample1->tree().root()->data.range;
        sample2 = new ZyGeCurveSampleData(root, dim, cursor2, frame, zOffset);
      } else {
        keepSamples(curve2, sample2, sample1);
      }
      if (sample2 != nullptr && !finiteSamples(sample2->list(), dim, coord)) {
        exhausted = true;
      } else if (sample2 != nullptr) {
        searchTol = std::fmax(pointTol, roundingFloor(coord));
        sample1->tree().toRoot();
        sample2->tree().toRoot();
        PairSearch search(cursor1, cursor2, dim, sample1->list(), sample2->list(), sample1->tree(),
                          sample2->tree(), params1, params2, searchTol);
        {
          const zyge_search_work::Allowance work(kMaxSearchWork);
          searched = search.run(0);
        }
        exhausted = search.exhausted();
      }
    }
  }

  const int n = params1.length() < params2.length() ? params1.length() : params2.length();
  // Start parameters for projecting the ends of either range onto the
  // other curve, read from the search's trees (a line's closed form for a
  // straight partner): the stretches grown from the ends and the contacts
  // of curves meeting end to end start from them.
  std::vector<double> guesses2[2], guesses1[2];
  if (sample1 != nullptr) {
    for (int k = 0; k < 2; ++k) {
      const bool bounded1 = k == 0 ? range1.isBoundedBelow() : range1.isBoundedAbove();
      const bool bounded2 = k == 0 ? range2.isBoundedBelow() : range2.isBoundedAbove();
      const double end1 = k == 0 ? range1.lowerBound() : range1.upperBound();
      const double end2 = k == 0 ? range2.lowerBound() : range2.upperBound();
      if (bounded1 && segment) {
        guesses2[k].push_back(curve2.paramOf(curve1.evalPoint(end1), tol));
      } else if (bounded1) {
        guesses2[k] = guessesOn(sample2, cursor1, end1, dim, pointTol);
      }
      if (bounded2) guesses1[k] = guessesOn(sample1, cursor2, end2, dim, pointTol);
    }
  }
  // Where the curves coincide the search returns a run of points along the
  // common stretch: each such stretch is one overlap, and no point of it
  // (its ends included) is reported on its own.
  std::vector<zyge_curve_int_detail::CoincidentStretch> stretches;
  if (n > 0) {
    stretches = zyge_curve_int_detail::coincidentStretches(curve1, curve2, range1, range2, params1,
                                                           params2, guesses2, guesses1, tol);
  }
  // Two points of one tangential contact lie a few times sqrt(tol / dk)
  // apart, dk the difference of the curvatures; with dk no smaller than
  // about 1 / size that is within this reach, and only points that close
  // are compared (each comparison costs evaluations).
  double contactReach = 0.0;
  if (sample1 != nullptr) {
    sample1->tree().toRoot();
    const ZyGeBoundData& root = sample1->tree().data();
    const double span2 = root.boxValid ? root.box.spanSquared() : 0.0;
    if (std::isfinite(span2)) contactReach = 100.0 * std::sqrt(pointTol * std::sqrt(span2));
  }
  const Seam seam1(curve1, range1, tol);
  const Seam seam2(curve2, range2, tol);
  // Only two points whose tangents are both parallel can be one contact:
  // each point's tangents are tested once (tangential[j] for the point j of
  // the record: -1 untested, 0 or 1), not once per pair, so a run of
  // crossings costs its pairs' distances only. The contact tests themselves
  // are capped, and end with a spent shared allowance: past either the
  // points stay as they are and the record says it stopped short.
  std::vector<signed char> tangential;
  long contactTests = 0;
  bool contactsCut = false;
  for (int i = 0; i < n; ++i) {
    double p1 = params1[i];
    double p2 = params2[i];
    ZyGePoint3d point = curve1.evalPoint(p1);
    // On a closed range the crossing at the seam goes in once, at the
    // lower bound, whichever end the search found it at.
    const double q1 = seam1.atLowerEnd(curve1, p1, point, tol);
    p2 = seam2.atLowerEnd(curve2, p2, curve2.evalPoint(p2), tol);
    if (q1 != p1) {
      p1 = q1;
      point = curve1.evalPoint(p1);
    }
    if (C::duplicateIntPoint(point, p1, p2, data, tol)) continue;
    if (zyge_curve_int_detail::inStretch(stretches, p1, point, tol)) continue;
    // Both configurations at (t1, t2): against each other in the plane,
    // not classified in 3D.
    const auto classifyAt = [&](double t1, double t2, int& config1, int& config2) {
      config1 = ZyGe::kXNotClassified;
      config2 = ZyGe::kXNotClassified;
      if (dim != 2) return;
      cursor1.setParameter(t1);
      cursor2.setParameter(t2);
      config1 = classify(cursor2, cursor1, frameNormal, tol);
      config2 = classify(cursor1, cursor2, frameNormal, tol);
    };
    // Two points of one tangential contact become the one in the middle.
    bool merged = false;
    int candidateTangential = -1;
    for (int j = 0; j < data.numIntPoints() && !merged && !contactsCut; ++j) {
      double r1 = 0.0, r2 = 0.0, m1 = 0.0, m2 = 0.0;
      if (!(data.intPnt(j).distanceTo(point) <= contactReach)) continue;
      data.getIntParams(j, r1, r2);
      if (candidateTangential < 0) {
        candidateTangential =
            zyge_curve_int_detail::tangentialAt(curve1, curve2, range1, range2, p1, p2) ? 1 : 0;
      }
      if (candidateTangential == 0) break;
      if (static_cast<int>(tangential.size()) <= j) tangential.resize(j + 1, -1);
      if (tangential[j] < 0) {
        tangential[j] =
            zyge_curve_int_detail::tangentialAt(curve1, curve2, range1, range2, r1, r2) ? 1 : 0;
      }
      if (tangential[j] == 0) continue;
      if (++contactTests > kMaxContactTests || zyge_search_work::Allowance::anySpent()) {
        contactsCut = true;
        break;
      }
      if (!zyge_curve_int_detail::oneContact(curve1, curve2, range1, range2, r1, r2, p1, p2, m1, m2,
                                             tol)) {
        continue;
      }
      tangential[j] = -1;  // the point moves to the contact's middle
      int config1 = 0, config2 = 0;
      classifyAt(m1, m2, config1, config2);
      // setIntPoint stores in the record's own order.
      if (data.orderReversed()) {
        data.setIntPoint(j, curve1.evalPoint(m1), m2, m1, config2, config1, searchTol);
      } else {
        data.setIntPoint(j, curve1.evalPoint(m1), m1, m2, config1, config2, searchTol);
      }
      merged = true;
    }
    if (merged) continue;
    int config1 = 0, config2 = 0;
    classifyAt(p1, p2, config1, config2);
    data.addIntPoint(point, p1, p2, config1, config2, searchTol);
  }
  // Curves meeting end to end on one carrier: the contact has the carrier
  // on both sides. The search, whose pieces only touch there, may miss it;
  // ends are looked at where they lie in the other curve's box (every end
  // against a straight partner, whose range has no box). After an early
  // stop without candidates (a user break empties them) nothing is added.
  if (sample1 != nullptr && (searched || n > 0)) {
    const std::vector<zyge_curve_int_detail::CarrierTouch> touches =
        zyge_curve_int_detail::carrierTouches(curve1, curve2, range1, range2, guesses2, guesses1,
                                              stretches, tol);
    for (const zyge_curve_int_detail::CarrierTouch& touch : touches) {
      int at = -1;
      for (int j = 0; j < data.numIntPoints() && at < 0; ++j) {
        if (data.intPnt(j).isEqualTo(touch.point, tol)) at = j;
      }
      const int both = ZyGe::kXInOverlapOutOverlap;
      if (at < 0) {
        data.addIntPoint(touch.point, touch.p1, touch.p2, both, both, pointTol);
      } else {
        double r1 = 0.0, r2 = 0.0;
        data.getIntParams(at, r1, r2);
        // setIntPoint stores in the record's own order.
        const bool reversed = data.orderReversed();
        data.setIntPoint(at, data.intPnt(at), reversed ? r2 : r1, reversed ? r1 : r2, both, both,
                         data.intTol(at));
      }
    }
  }
  for (const zyge_curve_int_detail::CoincidentStretch& st : stretches) {
    data.addOverlap(ZyGeImpInterval(st.lo1, st.hi1, range1.tolerance()),
                    ZyGeImpInterval(st.lo2, st.hi2, range2.tolerance()), st.start, st.end,
                    st.sameDirection);
  }

  // Uncached sample data ends with this run; kept data stays on its link,
  // unless the search spent its budget on it or grew it past the cap.
  const auto keepable = [&](const ZyGeCurveSampleData* s) {
    return s != nullptr && !exhausted && s->list().count() <= kMaxKeptSamples;
  };
  // A shared allowance spent during this search cut it short somewhere
  // (a walk along a stretch among the places).
  if (zyge_search_work::Allowance::anySpent()) exhausted = true;
  releaseSamples(sample1, keepable(sample1));
  releaseSamples(sample2, keepable(sample2));
  if (exhausted || contactsCut) data.setUnresolved(true);
  return n > 0 || data.numIntPoints() > 0 || data.numOverlap() > 0;
}

}  // namespace

bool ZyGeCurveIntersection::intersect3d(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                                        const ZyGeImpInterval& range1,
                                        const ZyGeImpInterval& range2, const ZyGeVector3d& normal,
                                        ZyGeCurveIntData& data, const ZyGeTol& tol) {
  // A straight curve 1 against a curve is searched the other way round, as
  // a segment against the curve's tree: the segment is then cut to where
  // the curve is, and its open sides reach as far as the curve needs.
  if (curve1.isKindOf(ZyGe::kLinearEnt3d, false) && !curve2.isKindOf(ZyGe::kLinearEnt3d, false)) {
    data.reverseOrder();
    const bool found = intersect3d(curve2, curve1, range2, range1, normal, data, tol);
    data.reverseOrder();
    return found;
  }
  // A pair handed to the search costs its set-up in any case; past a
  // shared allowance it is not searched at all.
  if (!zyge_search_work::charge(zyge_search_work::kPairUnits)) {
    data.reset();
    data.setUnresolved(true);
    return false;
  }
  ZyGeCurveSampleData* sample1 = nullptr;
  ZyGeCurveSampleData* sample2 = nullptr;
  // Both curves' sample trees are refined by the search and kept on the
  // curves, and the cursors are linked into the curves' chains: the whole
  // search holds both cache locks (taken together, so that two searches
  // locking the same curves in the other order cannot deadlock; the locks
  // are recursive, so one curve against itself locks twice).
  const std::scoped_lock lock(curve1.cacheMutex(), curve2.cacheMutex());
  // No exception leaves the engine: memory that cannot be had (the samples
  // and trees of a search) ends it with nothing reported and the record
  // marked unresolved.
  try {
    return intersectWithSamples(curve1, curve2, range1, range2, normal, data, tol, sample1,
                                sample2);
  } catch (...) {
    releaseSamples(sample1, false);
    releaseSamples(sample2, false);
    data.reset();
    data.setUnresolved(true);
    return false;
  }
}

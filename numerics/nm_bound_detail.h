// Shared internals of the bound blocks and direction cones: the range walk
// over list records and the feasibility of their small exchange tableaux,
// with the undecided outcome kept apart.
//
// NmMatrix::feasible folds "the pass cap ran out" into "not feasible". That
// is the safe reading for a membership test, but a disjointness test built
// on it would then claim a separation it never proved, and a subdivision
// search would prune a real crossing. The disjointness tests use this
// three-way form instead.
#ifndef ZYGE_NUMERICS_NM_BOUND_DETAIL_H
#define ZYGE_NUMERICS_NM_BOUND_DETAIL_H

#include "nm_list.h"
#include "nm_matrix.h"
#include "nm_vector.h"

namespace nm_bound_detail {

// Row and column kinds of a tableau.
constexpr int kEquation = 0;
constexpr int kSlack = 1;
constexpr int kStructural = 3;

enum class Feasibility { kFeasible, kInfeasible, kUndecided };

// The search of NmMatrix::feasible: equations removed by exequal, then at
// most 2 m n exchange steps. NaN anywhere in the tableau is undecided.
Feasibility feasibility(NmMatrix& a, NmVector& b, NmIntVec& rowKind, NmIntVec& colKind, double tol);

// Visits the records first..last of list in list order: rec receives each
// record and visit(locus) is called. The list's links never cycle; its count
// bounds the walk all the same, and a last that is not reached ends it at
// the end of the list. The cursor is left past last, as by a range walk.
template <typename Visit>
void walkRange(NmList& list, int first, int last, NmVector& rec, Visit&& visit) {
  list.atLocus(first);
  for (int step = 0; step < list.count() && list.locus() >= 0; ++step) {
    list.object(rec);
    visit(list.locus());
    ++list;
    if (list.isNext(last)) break;
  }
}

}  // namespace nm_bound_detail

#endif

// A work allowance shared by a run of intersection searches on one thread.
// Each search has its own budget (visits, samples, walk steps), which bounds
// one call; a caller that makes many calls (the junction set-up of a trimmed
// offset intersects the pieces of its working curve in pairs, some
// (runs + 1)^2 / 2 of them) installs an allowance for all of them together.
// The searches charge their work to it as they go; once it is spent every
// search still running, and every one started after, ends at its next
// charge and reports itself unresolved, as it does on its own budget.
//
// The allowance is per thread (the library is called synchronously; two
// threads each run their own set-up) and scoped: a nested allowance charges
// the outer ones too, so the tightest one decides. Without an allowance a
// charge always succeeds.
#ifndef ZYGE_ENTITY_SEARCH_WORK_H
#define ZYGE_ENTITY_SEARCH_WORK_H

namespace zyge_search_work {

// Units: one unit is one curve evaluation through a cursor (charged where
// the cursor evaluates, so the solvers, samples, projections and walks of a
// search all count what they cost, nested evaluations of curves built on
// others included). Searches add the bookkeeping of a visit or a walk step,
// and a pair of curves handed to a search, or of composite pieces whose
// boxes meet, costs its set-up even where a closed form answers. Only the
// searches stop on a spent allowance (at their next visit or step), so a
// charge may overshoot it by the work of one solver.
constexpr long kEvaluationUnits = 1;
constexpr long kVisitUnits = 4;
constexpr long kWalkStepUnits = 1;
constexpr long kPairUnits = 16;
constexpr long kCandidateUnits = 2;

class Allowance {
 public:
  explicit Allowance(long units) noexcept : m_left(units), m_outer(current()) { current() = this; }
  ~Allowance() { current() = m_outer; }
  Allowance(const Allowance&) = delete;
  Allowance& operator=(const Allowance&) = delete;

  bool spent() const noexcept { return m_left < 0; }

  // Charges units to this allowance and the ones it is nested in. False
  // once any of them is spent.
  static bool charge(long units) noexcept {
    bool ok = true;
    // The chain is as deep as the callers' nesting (one or two in practice).
    for (Allowance* a = current(); a != nullptr; a = a->m_outer) {
      a->m_left -= units;
      ok = ok && !a->spent();
    }
    return ok;
  }

  // Whether an installed allowance is spent (false with none installed).
  static bool anySpent() noexcept {
    for (const Allowance* a = current(); a != nullptr; a = a->m_outer)
      if (a->spent()) return true;
    return false;
  }

 private:
  static Allowance*& current() noexcept {
    static thread_local Allowance* top = nullptr;
    return top;
  }

  long m_left;
  Allowance* m_outer;
};

inline bool charge(long units) noexcept { return Allowance::charge(units); }

}  // namespace zyge_search_work

#endif  // ZYGE_ENTITY_SEARCH_WORK_H

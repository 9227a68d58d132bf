// Scalar function objects of one variable: roots and minima.
//
// NmFunc wraps a caller's callback f(handle, x) and a bracket [lo, hi];
// NmFuncC1 adds the derivative df(handle, x). The objects own nothing; the
// handle is passed back unchanged as the first argument of every callback.
// Every root and minimum operation leaves its answer in its reference
// arguments and returns whether it succeeded.
#ifndef ZYGE_NM_FUNC_H
#define ZYGE_NM_FUNC_H

#include "nm_vector.h"
#include "zyge_export.h"

class ZYGE_API NmFunc {
 public:
  typedef double (*Computer)(void*, double);

  NmFunc();
  NmFunc(void* handle, Computer f);                      // bracket [0, 0]
  NmFunc(void* handle, Computer f, double a, double b);  // bracket [min, max]
  NmFunc(const NmFunc& other);
  NmFunc& operator=(const NmFunc& other);
  virtual ~NmFunc();

  void bracket(double& lo, double& hi) const {
    lo = m_lo;
    hi = m_hi;
  }
  void setBracket(double a, double b) {  // stored as given, not sorted
    m_lo = a;
    m_hi = b;
  }
  void* handle() const { return m_handle; }
  void setHandle(void* handle) { m_handle = handle; }
  Computer computer() const { return m_f; }
  void setComputer(Computer f) { m_f = f; }

  double compute(double x) const { return m_f(m_handle, x); }
  double operator()(double x) const { return m_f(m_handle, x); }

  // Root in the object's bracket.
  [[nodiscard]] virtual bool root(double& x, double tol);
  // Root in [a, b] by golden-section steps toward the end with the smaller
  // |f|, bisecting once the search stalls. False, x untouched, when f has the
  // same strict sign at a and b.
  [[nodiscard]] virtual bool root(double& x, double a, double b, double tol);
  // Minimum in [x0, x2] with x1 a guess (chosen when not strictly inside).
  // A monotone function answers with its lower end.
  [[nodiscard]] virtual bool minimum(double& x0, double& x1, double& x2, double& f, double tol);
  // Parabolic search inside a proper bracket f(x1) < f(x0), f(x2); false
  // when 44 steps do not settle it (x1, f then hold the best point).
  [[nodiscard]] virtual bool minInBracket(double& x0, double& x1, double& x2, double& f,
                                          double tol);

  // Minimum in the object's bracket starting from the guess x.
  [[nodiscard]] bool minimum(double& x, double& f, double tol);

 private:
  double m_lo;
  double m_hi;
  void* m_handle;
  Computer m_f;
};

class ZYGE_API NmFuncC1 : public NmFunc {
 public:
  NmFuncC1();
  NmFuncC1(void* handle, Computer f, Computer df);
  NmFuncC1(void* handle, Computer f, Computer df, double a, double b);
  NmFuncC1(const NmFuncC1& other);
  NmFuncC1& operator=(const NmFuncC1& other);
  ~NmFuncC1() override;

  Computer dcomputer() const { return m_df; }
  void setDComputer(Computer df) { m_df = df; }
  double dCompute(double x) const { return m_df(handle(), x); }

  [[nodiscard]] bool root(double& x, double tol) override;
  // Newton from a first; bracketing when Newton leaves [a, b] or stalls. A
  // root where f touches zero without changing sign gives false with x at
  // Newton's point. Expects a <= b.
  [[nodiscard]] bool root(double& x, double a, double b, double tol) override;
  [[nodiscard]] bool minimum(double& x0, double& x1, double& x2, double& f, double tol) override;
  // Bisection on the derivative between a falling x0 and a rising x2.
  [[nodiscard]] bool minInBracket(double& x0, double& x1, double& x2, double& f,
                                  double tol) override;
  [[nodiscard]] virtual bool minimum(double& x, double& f, double tol);

  // Newton iteration from x clamped to [a, b]: true when |f(x)| < tol.
  [[nodiscard]] bool newton(double& x, double a, double b, double tol) const;

  // All roots in [a, b] by recursive subdivision. Roots are appended at index
  // count of roots (grown by 10 entries when full) and count is advanced.
  // aDone / bDone say whether a / b are already recorded and are set when
  // an end is recorded here, so adjacent pieces share an end root once.
  void solve(double a, double b, NmVector& roots, int& count, bool& aDone, bool& bDone,
             double tol) const;
  // All roots in the bracket, searched in n equal pieces with tolerance
  // tol x DBL_EPSILON, sorted ascending; roots gets their number as dimension.
  void solve(int n, NmVector& roots, double tol) const;

 private:
  Computer m_df;
};

#endif

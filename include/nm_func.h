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

// Work record of NmFunc::quadra / NmFunc::gauss: recursion state, effort
// limits and the accumulated Richardson corrections.
struct ZyGeGaussData {
  ZyGeGaussData() = default;
  // Start values for integrating over [a, b] to relative accuracy tol.
  ZyGeGaussData(double a, double b, double tolerance)
      : tol(tolerance), troublePoint(a), width(b - a) {}

  int depth = 0;                // current recursion depth
  int maxDepth = 31;            // depth at which refinement fails
  int count = 0;                // integrand evaluations so far (8 per interval)
  int maxCount = 500000;        // evaluation budget
  int divisions = 1;            // 2^depth, saturated at INT_MAX at depth 31
  double tol = 0.0;             // relative accuracy wanted
  double error = 0.0;           // accumulated absolute corrections
  double lastError = 0.0;       // |last correction|
  double troublePoint = 0.0;    // left end of the interval where a limit was met
  double width = 0.0;           // length of the whole interval
  double correctionSum = 0.0;   // accumulated corrections, added to the result
  double differenceSum = 0.0;   // sum of (fine - coarse) over every interval
  double lastCorrection = 0.0;  // (fine - coarse) / 256 of the last interval
  bool failed = false;          // a depth limit was met
};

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
  // Local minimum in [x0, x2] reached downhill from the guess x1 (chosen by
  // golden weights toward the lower end when outside the range): x1 dipping
  // tol below both ends is a bracket searched at once; otherwise a walk in
  // doubling steps goes downhill until f rises, and that bracket is
  // searched. An end is the answer only where f still falls toward it. x1
  // and f receive the minimum and its value, never above the guess's.
  [[nodiscard]] virtual bool minimum(double& x0, double& x1, double& x2, double& f, double tol);
  // Brent's search (parabolic and golden steps) inside a bracket f(x1) <=
  // f(x0), f(x2), to about sqrt(eps) of the parameter; without a bracket,
  // the downhill walk from x1 inside [x0, x2] first. False when the steps do
  // not settle (x1, f then hold the best point).
  [[nodiscard]] virtual bool minInBracket(double& x0, double& x1, double& x2, double& f,
                                          double tol);

  // Minimum in the object's bracket starting from the guess x.
  [[nodiscard]] bool minimum(double& x, double& f, double tol);

  // Quadrature of f.
  //
  // n-th refinement of the trapezoid sum over [a, b]: n = 1 sets s, each
  // later n (called in turn with the same s) adds 2^(n-2) midpoints. s is
  // left as it is once the new spacing is below 1e-12 or n exceeds 25.
  double trapezoid(double a, double b, double& s, int n) const;
  // Simpson's rule from successive trapezoid sums until two estimates agree
  // to the relative eps (from level 5 on). Returns the level reached, or
  // jmax + 1 with s untouched when jmax levels (25 at most) do not settle it
  // or a sum is not finite.
  [[nodiscard]] int simpson(double a, double b, double& s, int jmax, double eps) const;
  // Simpson over the bracket / over [a, b] with at most 21 levels.
  [[nodiscard]] bool simpson(double& s, double eps) const;
  [[nodiscard]] bool simpson(double a, double b, double& s, double eps) const;
  // Walks from a (backward 0) or from b (backward non-zero) in pieces of an
  // adapted length, doubling the step after a piece that Simpson settles
  // within jmax levels and halving it otherwise; s gets the integral over
  // [a, b]. Returns the level count of the last Simpson call, jmax + 1 when
  // the walk did not reach the far end: a step lost in rounding, a
  // non-finite sum, 1000 pieces, or 500,000 evaluations spent (each piece
  // runs only the levels the rest of that budget pays for).
  int simpsonAdapt(double a, double b, double step, int backward, double& s, int jmax,
                   double eps) const;
  // Romberg: trapezoid levels extrapolated to zero step by Neville's scheme
  // until the last correction and the change from the level before are both
  // below tol (absolute); false after 20 levels, s then holds the last
  // trapezoid sum.
  [[nodiscard]] bool romberg(double a, double b, double tol, double& s) const;
  // The same with at most maxLevels levels (clamped to 3..20): at most
  // 2^(maxLevels-1) + 1 evaluations, for callers that split an interval
  // Romberg cannot settle rather than refine it further.
  [[nodiscard]] bool romberg(double a, double b, double tol, double& s, int maxLevels) const;
  // Adaptive 4-point Gauss-Legendre over [a, b] (m the midpoint, coarse the
  // caller's estimate of the integral), refining against rec.
  double gauss(double a, double m, double b, double coarse, ZyGeGaussData& rec) const;
  // Adaptive Gauss quadrature over [a, b] to the relative tolerance tol: on
  // success the estimated error, which bounds the true error wherever the
  // integrand is resolved by the sampling, is at most tol |integral|, or,
  // for an integral that cancels to (nearly) 0, some 64 units of roundoff of
  // the integral of |f|. Intervals that still need refining at the depth
  // limit (31, or 7 once the budget of 500000 evaluations is spent) are kept
  // with their estimates; false when those leave the total error above the
  // tolerance, or f was not finite at a node. integral and trouble are
  // always written, error (at least |integral| x DBL_EPSILON) only on
  // success; trouble is the left end of the first interval where a limit
  // was met (a when none was).
  [[nodiscard]] bool quadra(double a, double b, double& integral, double tol, double& error,
                            double& trouble) const;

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
  // Inside a bracket f(x1) <= f(x0), f(x2): secant steps on the slope toward
  // the side where it falls, golden and bisection steps as safeguards, only
  // points that lower f kept; ends at a zero slope (below tol relative to
  // the slopes at the ends) that nothing close by undercuts, or at the
  // parameter resolution. Without a bracket, the downhill walk first.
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

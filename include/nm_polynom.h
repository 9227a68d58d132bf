// Real polynomials of one variable: arithmetic, evaluation, division and real
// roots.
//
// Coefficients are kept in ascending powers (coefficient i multiplies x^i).
// The vector may hold more entries than degree + 1 (normalize only lowers the
// degree); entries beyond the degree are ignored. A polynomial without
// coefficients has degree -1 and reads as the zero polynomial.
//
// Two root families: `root` runs Newton from both ends of the Cauchy root
// bound with deflation and final polishing on the original polynomial;
// `sturm`, `rootCount` and `bracket` count and isolate the distinct real roots
// with a Sturm chain, reporting counts as unreliable (-1) where a chain member
// nearly vanishes and its Horner evaluation has lost 15 or more digits.
#ifndef ZYGE_NM_POLYNOM_H
#define ZYGE_NM_POLYNOM_H

#include "nm_vector.h"
#include "zyge_export.h"

class NmPolynom;

// One node of a Sturm chain. The node owns its polynomial (a copy without a
// chain of its own); the owning polynomial frees the nodes. Not exported:
// only the library builds and frees chains.
class Sturm {
 public:
  explicit Sturm(const NmPolynom& p);
  ~Sturm();
  Sturm(const Sturm&) = delete;
  Sturm& operator=(const Sturm&) = delete;

  NmPolynom* poly;
  Sturm* next;
};

class ZYGE_API NmPolynom {
 public:
  NmPolynom();                            // the constant 1
  explicit NmPolynom(int n);              // degree n, zero coefficients (n below -1 reads as -1)
  explicit NmPolynom(double c);           // the constant c
  explicit NmPolynom(const NmVector& c);  // degree c.dim() - 1
  NmPolynom(const NmPolynom& other);      // no chain
  ~NmPolynom();

  NmPolynom& operator=(const NmPolynom& other);  // no chain
  NmPolynom& operator=(double c);

  int degree() const { return m_degree; }
  NmVector coeff() const { return m_coef; }
  // Writable access drops the chain: the caller may change the coefficient.
  double& operator[](int i) {
    releaseSturm();
    return m_coef[i];
  }
  double operator[](int i) const { return m_coef[i]; }
  // The Sturm chain, null when none is built.
  const Sturm* chain() const { return m_chain; }

  // Degree n with n + 1 coefficients re-dimensioned by NmVector::reset.
  void reset(int n);
  // Degree lowered to the last coefficient above tol in absolute value (0
  // when none is); the coefficients stay as they are.
  void normalize(double tol);
  void releaseSturm();

  // Horner evaluation from the leading coefficient by fused multiply-adds.
  double operator()(double x) const { return value(x); }
  double value(double x) const;
  void d1value(double x, double& f, double& df) const;
  void d2value(double x, double* out) const;  // p, p', p''
  // Term by term in long double with positive and negative terms summed apart.
  double longValue(double x) const;
  double norm() const;    // largest absolute coefficient
  double height() const;  // largest |a_i| below the leading one over |a_n|
  // lo and hi bound p over [a, b]: extreme Bernstein coefficients.
  void estimate(double a, double b, double& lo, double& hi) const;

  NmPolynom operator+(const NmPolynom& other) const;
  NmPolynom operator-(const NmPolynom& other) const;
  NmPolynom operator*(const NmPolynom& other) const;
  NmPolynom operator/(const NmPolynom& other) const;  // quotient of euclid
  NmPolynom& operator+=(const NmPolynom& other);
  NmPolynom& operator-=(const NmPolynom& other);
  NmPolynom& operator*=(const NmPolynom& other);
  NmPolynom& operator/=(const NmPolynom& other);
  NmPolynom& operator*=(double s);
  NmPolynom& operator/=(double s);
  NmPolynom operator/(double s) const;
  void negate();

  // Quotient by (x - r) by synthetic division; rem = p(r).
  NmPolynom euclid(double r, double& rem) const;
  // Long division by d: quotient of degree n - m, rem of degree m - 1. When
  // n < m, or d is the zero polynomial, the quotient has no coefficients and
  // rem is this polynomial. Exact zero leading coefficients of d are skipped.
  NmPolynom euclid(const NmPolynom& d, NmPolynom& rem) const;
  NmPolynom derivative() const;  // zero constant for degree below 1
  void reverse();                // x^n p(1/x)

  // Newton from x with step enlargement (at most 66 steps); once two
  // iterates straddle a sign change the root between them is refined inside
  // that bracket. True only when |p(x)| is at rounding level of
  // sum |a_i| |x|^i; false, x the last iterate, otherwise.
  [[nodiscard]] bool root(double& x) const;
  // Newton refinement of x on this polynomial, values in long double, with
  // the same bracketing and the same test of success.
  [[nodiscard]] bool polish(double& x) const;
  // Newton runs from -B into x and from +B into y (B the root bound): bit 1
  // set when the first succeeded, bit 2 when the second did. Degree 1 runs
  // from -B only; degree 0 gives 0.
  int root(double& x, double& y) const;
  // Real roots: Newton from both ends with deflation, each root polished on
  // this polynomial; distinct real roots that the Sturm count knows of and
  // Newton missed (tangencies, double roots split by rounding) are isolated
  // and appended. A multiple root may show once per multiplicity. Every value
  // reported is a root to rounding-level backward error.
  void root(NmVector& roots) const;

  // Builds the chain; returns gcd(p, p') when the chain ends in a vanishing
  // remainder, else the last remainder appended (the constant 1 when none was).
  NmPolynom sturm(double tol);
  // Distinct real roots: all (side 0), at or below x (side < 0), above x
  // (side > 0); -1 when the count at x is unreliable.
  int rootCount(int side, double x);
  // Sign changes of the chain at x, -1 when unreliable.
  int sturmCount(double x, double tol) const;
  // Decimal digits lost to cancellation by the Horner evaluation at x.
  int degradation(double x) const;
  // Distinct real roots in (a, b], -1 when unreliable.
  int rootCount(double a, double b, double tol);
  // Isolates the n roots in (a, b] into n intervals written from index count.
  void dichotomy(double a, double b, int n, int& count, NmVector& lo, NmVector& hi, double tol);
  // Number of distinct real roots, one isolating interval (lo, hi] each.
  int bracket(NmVector& lo, NmVector& hi, double tol);

 private:
  // Degree without exact zero leading coefficients (-1 for the zero
  // polynomial).
  int trueDegree() const;
  // |p(x)| within working accuracy of zero (small backward error).
  bool isRoot(double x) const;
  // sum |a_i| |x|^i, and whether the value f at x is at rounding level of it.
  double backwardScale(double x) const;
  bool atRoundingLevel(double x, double f) const;
  // Safeguarded Newton on the root between p(neg) < 0 < p(pos), in long
  // double values when wide; true at a rounding-level root or adjacent
  // doubles, x the root.
  bool refineInBracket(double neg, double pos, double& x, bool wide) const;
  // Appends to found (count entries) the distinct real roots that the Sturm
  // chain counts and found misses; returns the new count.
  int recoverLostRoots(NmVector& found, int count) const;
  // Cauchy bound 1 + max |a_i / a_n| over the true degree.
  double rootBound() const;

  int m_degree;
  NmVector m_coef;
  Sturm* m_chain;
};

ZYGE_API NmPolynom operator-(const NmPolynom& p);
ZYGE_API NmPolynom operator*(double s, const NmPolynom& p);

#endif

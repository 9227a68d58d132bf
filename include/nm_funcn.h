// Scalar functions of several variables: line searches and conjugate-gradient
// minimisation inside a box.
//
// NmFuncN wraps a callback f(handle, x) of an n-dimensional argument and a
// box [lo, hi] that bounds the argument; NmFuncNC1 adds the gradient. Line
// searches reuse the one-dimensional minimisers of NmFunc / NmFuncC1 through
// the adapter records Handle1 / HandleD1 and the callbacks compute1 /
// computeD1.
#ifndef ZYGE_NM_FUNCN_H
#define ZYGE_NM_FUNCN_H

#include "nm_func.h"
#include "nm_vector.h"
#include "zyge_export.h"

class ZYGE_API NmFuncN {
 public:
  typedef double (*Computer)(void*, const NmVector&);

  // Result codes of minOnRay.
  enum {
    kRayFailed = 4,       // the one-dimensional minimisation failed; x unchanged
    kRayInterior = 5,     // x moved to the minimum found inside the ray segment
    kRayNoDecrease = 6,   // no decrease along the ray; x unchanged, f = f(x)
    kRayNoDirection = 7,  // every remaining component of d is at most 2 tol
    kRayBoundary = 8      // the box boundary was lower than the start; x moved there
  };

  NmFuncN();
  NmFuncN(void* handle, int n, Computer f, const NmVector& lo, const NmVector& hi);
  NmFuncN(const NmFuncN& other);
  NmFuncN& operator=(const NmFuncN& other);
  virtual ~NmFuncN();

  int dim() const { return m_dim; }
  void* handle() const { return m_handle; }
  Computer computer() const { return m_f; }
  void bracket(NmVector& lo, NmVector& hi) const;
  void setBracket(const NmVector& lo, const NmVector& hi);

  double operator()(const NmVector& x) const { return m_f(m_handle, x); }

  // Line search from x along d inside the box. Components of d that point
  // out of the box where x lies on its boundary are zeroed (in the caller's
  // d). Returns one of the codes above; f is always set. A tol that is not a
  // positive number gives kRayFailed.
  virtual int minOnRay(NmVector& x, NmVector& d, double& f, double tol) const;

 protected:
  const NmVector& lo() const { return m_lo; }
  const NmVector& hi() const { return m_hi; }

 private:
  int m_dim;
  void* m_handle;
  Computer m_f;
  NmVector m_lo;
  NmVector m_hi;
};

class ZYGE_API NmFuncNC1 : public NmFuncN {
 public:
  typedef NmVector (*Gradient)(void*, const NmVector&);

  NmFuncNC1();
  NmFuncNC1(void* handle, int n, Computer f, Gradient grad, const NmVector& lo, const NmVector& hi);
  NmFuncNC1(const NmFuncNC1& other);
  NmFuncNC1& operator=(const NmFuncNC1& other);
  ~NmFuncNC1() override;

  Gradient dComputer() const { return m_grad; }
  NmVector gradient(const NmVector& x) const { return m_grad(handle(), x); }

  // Line search using the derivative along the ray; x is clamped into the
  // box first (the caller's x changes).
  int minOnRay(NmVector& x, NmVector& d, double& f, double tol) const override;

  // Conjugate gradients (Polak-Ribiere) with box-bounded line searches from
  // x, clamped into the box first; at most 66 iterations. x and f receive
  // the last point either way.
  [[nodiscard]] bool minimum(NmVector& x, double& f, double tol) const;

 private:
  Gradient m_grad;
};

#endif

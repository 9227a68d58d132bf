// Polynomial and trigonometric root finders and the quadratures on raw
// coefficients, intervals and tolerances.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "nm_func.h"
#include "nm_polynom.h"
#include "nm_trigpoly.h"
#include "nm_vector.h"

namespace {

// Integrands: a raw polynomial, or shapes the rules find hard (a pole,
// a square-root end, fast oscillation, a jump), each scaled by a raw k.
struct Integrand {
  int shape = 0;
  double k = 1.0;
  // Borrowed, not owned. It is dereferenced only for shape 0, so it must be set before the
  // integrand runs with that shape.
  const NmPolynom* poly = nullptr;
};

// Callback for NmFunc: handle is the address of an Integrand given to the NmFunc constructor, so
// that object must stay alive for as long as the rules evaluate.
double integrand(void* handle, double x) {
  const Integrand& f = *static_cast<const Integrand*>(handle);
  switch (f.shape) {
    case 0:
      return f.poly->value(x);
    case 1:
      return f.k / x;
    case 2:
      // fabs keeps the radicand from going negative, so a negative k or x still has a real root.
      return std::sqrt(std::fabs(f.k * x));
    case 3:
      return std::sin(f.k * x);
    default:
      // A NaN k makes the comparison false everywhere, which gives the constant 1.
      return x < f.k ? 0.0 : 1.0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const int degree = in.range(0, 10);
  // A polynomial of degree n has n + 1 coefficients, so 0 to 10 becomes 1 to 11. An exhausted
  // stream gives the single coefficient 0.0.
  NmVector c(degree + 1);
  for (int i = 0; i <= degree; ++i) c[i] = in.real();
  NmPolynom p(c);
  const double tol = in.real();
  switch (in.range(0, 5)) {
    case 0: {
      NmVector roots;
      p.root(roots);
      break;
    }
    case 1: {
      NmVector lo, hi;
      static_cast<void>(p.bracket(lo, hi, tol));
      break;
    }
    case 2: {
      const double a = in.real();
      static_cast<void>(p.rootCount(a, in.real(), tol));
      break;
    }
    case 3: {
      double k[6];
      for (double& x : k) x = in.real();
      NmTrigPoly t(k[0], k[1], k[2], k[3], k[4], k[5], tol);
      NmVector roots;
      t.solve(roots);
      break;
    }
    default: {
      Integrand f;
      f.shape = in.range(0, 4);
      f.k = in.real();
      f.poly = &p;
      const double a = in.real();
      const double b = in.real();
      const NmFunc func(&f, integrand, a, b);
      double s = 0.0, error = 0.0, trouble = 0.0;
      switch (in.range(0, 2)) {
        case 0:
          static_cast<void>(func.quadra(a, b, s, tol, error, trouble));
          break;
        case 1:
          static_cast<void>(func.romberg(a, b, tol, s));
          break;
        default: {
          const double step = in.real();
          const int backward = in.range(0, 1);
          // in.range is the one read inside this call, so step and backward come before it in the
          // stream.
          static_cast<void>(func.simpsonAdapt(a, b, step, backward, s, in.range(0, 30), tol));
        } break;
      }
      break;
    }
  }
  return 0;
}

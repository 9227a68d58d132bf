// Reference values for quadrature tests, computed independently of the
// library's integrators: a composite 10-point Gauss-Legendre rule in long
// double (for an analytic integrand on 2000 panels its error is far below
// 1e-16 relative), and the complete elliptic integral of the second kind by
// its series.
#ifndef ZYGE_TESTS_SUPPORT_REFERENCE_INTEGRALS_H
#define ZYGE_TESTS_SUPPORT_REFERENCE_INTEGRALS_H

#include <cmath>
#include <functional>

// Integral of f over [a, b] on `panels` equal panels, 10 Gauss nodes each.
inline long double referenceIntegral(const std::function<long double(long double)>& f,
                                     long double a, long double b, int panels = 2000) {
  static const long double x[5] = {
      0.1488743389816312108848260011297L, 0.4333953941292471907992659431657L,
      0.6794095682990244062343273651149L, 0.8650633666889845107320966884234L,
      0.9739065285171717200779640120845L};
  static const long double w[5] = {
      0.2955242247147528701738929946513L, 0.2692667193099963550912269215695L,
      0.2190863625159820439955349342282L, 0.1494513491505805931457763396577L,
      0.0666713443086881375935688098933L};
  const long double h = (b - a) / panels;
  long double sum = 0.0L;
  for (int i = 0; i < panels; ++i) {
    const long double c = a + (i + 0.5L) * h, r = 0.5L * h;
    long double s = 0.0L;
    for (int k = 0; k < 5; ++k) s += w[k] * (f(c + r * x[k]) + f(c - r * x[k]));
    sum += s * r;
  }
  return sum;
}

// A quarter of the perimeter of the ellipse with semi-axes R >= r:
// R E(k), k^2 = 1 - r^2 / R^2, E by its series.
inline double ellipseQuarterPerimeter(double R, double r) {
  const long double k2 = 1.0L - static_cast<long double>(r) * r / (static_cast<long double>(R) * R);
  long double coef = 1.0L, power = 1.0L, sum = 1.0L;
  for (int n = 1; n < 1000000; ++n) {
    coef *= (2.0L * n - 1) / (2.0L * n);
    power *= k2;
    const long double term = coef * coef * power / (2.0L * n - 1);
    sum -= term;
    if (term < 1e-30L) break;
  }
  return static_cast<double>(static_cast<long double>(R) * 1.5707963267948966192L * sum);
}

#endif

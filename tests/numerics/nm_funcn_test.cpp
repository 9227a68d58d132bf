#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <limits>
#include <random>

#include "numerics/nm_line_adapters.h"
#include "support/nm_data.h"

namespace {

// f(x) = sum w_i (x_i - c_i)^2, an anisotropic bowl with its vertex at c.
struct Bowl {
  NmVector c;
  NmVector w;
  int calls = 0;
};

double bowlF(void* h, const NmVector& x) {
  Bowl* b = static_cast<Bowl*>(h);
  ++b->calls;
  double s = 0;
  for (int i = 0; i < b->c.dim(); ++i) s += b->w[i] * (x[i] - b->c[i]) * (x[i] - b->c[i]);
  return s;
}

NmVector bowlGrad(void* h, const NmVector& x) {
  Bowl* b = static_cast<Bowl*>(h);
  NmVector g(b->c.dim());
  for (int i = 0; i < b->c.dim(); ++i) g[i] = 2.0 * b->w[i] * (x[i] - b->c[i]);
  return g;
}

double nanF(void*, const NmVector&) { return std::numeric_limits<double>::quiet_NaN(); }
NmVector nanGrad(void*, const NmVector& x) {
  return NmVector(x.dim(), std::numeric_limits<double>::quiet_NaN());
}

using zyge_test::vec;

TEST(NmFuncN, AccessorsAndTheBox) {
  Bowl b{vec({1, 2}), vec({1, 1})};
  NmFuncNC1 f(&b, 2, bowlF, bowlGrad, vec({0, 0}), vec({3, 3}));
  EXPECT_EQ(f.dim(), 2);
  EXPECT_EQ(f.handle(), &b);
  EXPECT_EQ(f.computer(), bowlF);
  EXPECT_EQ(f.dComputer(), bowlGrad);
  EXPECT_EQ(f(vec({1, 2})), 0.0);
  NmVector lo, hi;
  f.bracket(lo, hi);
  EXPECT_EQ(hi, vec({3, 3}));
  f.setBracket(vec({-1, -1}), vec({1, 1}));
  f.bracket(lo, hi);
  EXPECT_EQ(lo, vec({-1, -1}));
  EXPECT_EQ(hi, vec({1, 1}));
}

TEST(NmFuncN, LineAdaptersEvaluateAlongTheRay) {
  Bowl b{vec({1, -1}), vec({2, 3})};
  HandleD1 line;
  line.p = vec({0.5, 0.25});
  line.d = vec({1, 2});
  line.fn = NmFuncNC1(&b, 2, bowlF, bowlGrad, vec({-5, -5}), vec({5, 5}));
  line.grad = bowlGrad;
  Handle1* h = &line;
  const double t = 0.4;
  const NmVector x = vec({0.5 + t, 0.25 + 2 * t});
  EXPECT_DOUBLE_EQ(compute1(h, t), bowlF(&b, x));
  // Directional derivative against a central difference.
  const double e = 1e-6;
  EXPECT_NEAR(computeD1(h, t), (compute1(h, t + e) - compute1(h, t - e)) / (2 * e), 1e-6);
}

TEST(NmFuncN, LineSearchCodes) {
  Bowl b{vec({0.5, 0.5}), vec({1, 1})};
  NmFuncN f(&b, 2, bowlF, vec({0, 0}), vec({1, 1}));
  const double tol = 1e-10;

  // Interior minimum along the ray.
  NmVector x = vec({0.1, 0.5}), d = vec({1, 0});
  double fv = 0;
  EXPECT_EQ(f.minOnRay(x, d, fv, tol), NmFuncN::kRayInterior);
  EXPECT_NEAR(x[0], 0.5, 1e-5);
  EXPECT_EQ(x[1], 0.5);
  EXPECT_NEAR(fv, bowlF(&b, x), 1e-15);

  // Uphill: no decrease, x stays, f is the start value.
  x = vec({0.5, 0.5});
  d = vec({0, 1});
  EXPECT_EQ(f.minOnRay(x, d, fv, tol), NmFuncN::kRayNoDecrease);
  EXPECT_EQ(x, vec({0.5, 0.5}));
  EXPECT_EQ(fv, 0.0);

  // The ray's lowest point is beyond the box: x moves to the boundary.
  Bowl far{vec({3, 0.5}), vec({1, 1})};
  NmFuncN g(&far, 2, bowlF, vec({0, 0}), vec({1, 1}));
  x = vec({0.2, 0.5});
  d = vec({1, 0});
  EXPECT_EQ(g.minOnRay(x, d, fv, tol), NmFuncN::kRayBoundary);
  EXPECT_NEAR(x[0], 1.0, 1e-8);  // the box widened by 10 tol
  EXPECT_EQ(fv, bowlF(&far, x));

  // On the boundary, pointing out: the component is zeroed in the caller's
  // d, and with nothing left the code is 7.
  x = vec({1, 0});
  d = vec({1, -1});
  EXPECT_EQ(f.minOnRay(x, d, fv, tol), NmFuncN::kRayNoDirection);
  EXPECT_EQ(d, vec({0, 0}));

  // A tolerance that is not positive gives a failure, not a hang.
  x = vec({0.1, 0.5});
  d = vec({1, 0});
  EXPECT_EQ(f.minOnRay(x, d, fv, 0.0), NmFuncN::kRayFailed);
}

TEST(NmFuncNC1, GradientLineSearchCodes) {
  Bowl b{vec({0.5, 0.5}), vec({1, 4})};
  NmFuncNC1 f(&b, 2, bowlF, bowlGrad, vec({0, 0}), vec({1, 1}));
  NmVector x = vec({0.5, 0.1}), d = vec({0, 1});
  double fv = 0;
  EXPECT_EQ(f.minOnRay(x, d, fv, 1e-12), NmFuncN::kRayInterior);
  EXPECT_NEAR(x[1], 0.5, 1e-9);
  // x outside the box is clamped first (the caller's x changes).
  x = vec({2, 0.5});
  d = vec({1, 0});
  EXPECT_EQ(f.minOnRay(x, d, fv, 1e-12), NmFuncN::kRayNoDirection);
  EXPECT_EQ(x, vec({1, 0.5}));
  EXPECT_EQ(d, vec({0, 0}));
  // Not a descent direction.
  x = vec({0.5, 0.5});
  d = vec({1, 0});
  EXPECT_EQ(f.minOnRay(x, d, fv, 1e-12), NmFuncN::kRayNoDecrease);
}

TEST(NmFuncNC1, InteriorMinimumIsReachedFromAnyStart) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int trial = 0; trial < 20; ++trial) {
    // Vertex inside the box [-2, 3] x [1, 4] x [0, 10], weights up to 100.
    Bowl b{vec({-2 + 5 * u(rng), 1 + 3 * u(rng), 10 * u(rng)}),
           vec({1 + 99 * u(rng), 1 + 99 * u(rng), 1 + 99 * u(rng)})};
    NmFuncNC1 f(&b, 3, bowlF, bowlGrad, vec({-2, 1, 0}), vec({3, 4, 10}));
    NmVector x = vec({-2 + 5 * u(rng), 1 + 3 * u(rng), 10 * u(rng)});
    double fv = -1;
    EXPECT_TRUE(f.minimum(x, fv, 1e-12)) << trial;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], b.c[i], 1e-6) << trial;
    EXPECT_NEAR(fv, 0.0, 1e-10);
    EXPECT_DOUBLE_EQ(fv, bowlF(&b, x));
  }
}

TEST(NmFuncNC1, ExteriorMinimumIsClampedToTheBox) {
  // The vertex lies outside the box: the minimum over the box is its
  // clamped image (exact for a separable bowl), reached on the boundary.
  struct Case {
    NmVector c;
    NmVector expect;
  };
  const Case cases[] = {
      {vec({2, 0.5}), vec({1, 0.5})},
      {vec({-3, 7}), vec({0, 1})},
      {vec({0.25, -1}), vec({0.25, 0})},
  };
  for (const Case& cs : cases) {
    Bowl b{cs.c, vec({1, 3})};
    NmFuncNC1 f(&b, 2, bowlF, bowlGrad, vec({0, 0}), vec({1, 1}));
    NmVector x = vec({0.6, 0.4});
    double fv = 0;
    EXPECT_TRUE(f.minimum(x, fv, 1e-12));
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(x[i], cs.expect[i], 1e-6);
      EXPECT_GE(x[i], 0.0);  // never leaves the box
      EXPECT_LE(x[i], 1.0);
    }
  }
}

TEST(NmFuncNC1, ZeroGradientStartStaysPut) {
  Bowl b{vec({0.3, 0.7}), vec({1, 1})};
  NmFuncNC1 f(&b, 2, bowlF, bowlGrad, vec({0, 0}), vec({1, 1}));
  NmVector x = vec({0.3, 0.7});
  double fv = -1;
  EXPECT_TRUE(f.minimum(x, fv, 1e-12));
  EXPECT_EQ(x, vec({0.3, 0.7}));
  EXPECT_EQ(fv, 0.0);
}

TEST(NmFuncNC1, NaNFunctionEndsWithinTheIterationCap) {
  NmFuncNC1 f(nullptr, 2, nanF, nanGrad, vec({0, 0}), vec({1, 1}));
  NmVector x = vec({0.5, 0.5});
  double fv = 0;
  (void)f.minimum(x, fv, 1e-12);  // must return; the answer is meaningless
  NmVector d = vec({1, 1});
  EXPECT_NE(f.minOnRay(x, d, fv, 1e-12), NmFuncN::kRayInterior);
}

}  // namespace

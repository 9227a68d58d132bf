#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Callback handles: a counter of evaluations plus parameters, so the tests
// can also check that searches stay bounded.
struct Quad {
  double a, c, d;  // a (x - c)^2 + d
  int calls = 0;
};
double quadF(void* h, double x) {
  Quad* q = static_cast<Quad*>(h);
  ++q->calls;
  return q->a * (x - q->c) * (x - q->c) + q->d;
}
double quadDF(void* h, double x) {
  Quad* q = static_cast<Quad*>(h);
  return 2.0 * q->a * (x - q->c);
}

double sqMinus2(void*, double x) { return x * x - 2.0; }
double twoX(void*, double x) { return 2.0 * x; }
double sinF(void*, double x) { return std::sin(x); }
double cosF(void*, double x) { return std::cos(x); }
double identity(void*, double x) { return x; }
double one(void*, double) { return 1.0; }
double square(void*, double x) { return x * x; }
double nanF(void*, double) { return std::numeric_limits<double>::quiet_NaN(); }
double plusOne(void*, double x) { return x * x + 1.0; }
// x (x - 1)(x - 2)(x - 3): exact zeros on the integers.
double quartic(void*, double x) { return x * (x - 1) * (x - 2) * (x - 3); }
double quarticD(void*, double x) {
  return ((4 * x - 18) * x + 22) * x - 6;  // d/dx of x^4 - 6x^3 + 11x^2 - 6x
}
// Two close simple roots at 0.49 and 0.51; positive at both ends of [0, 1].
double closePair(void*, double x) { return (x - 0.5) * (x - 0.5) - 1e-4; }
double closePairD(void*, double x) { return 2.0 * (x - 0.5); }

TEST(NmFunc, BracketsAndAccessors) {
  NmFunc f(nullptr, identity, 3, 1);
  double lo, hi;
  f.bracket(lo, hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);
  f.setBracket(3, 1);  // stored as given
  f.bracket(lo, hi);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 1);
  int tag = 0;
  f.setHandle(&tag);
  EXPECT_EQ(f.handle(), &tag);
  f.setComputer(square);
  EXPECT_EQ(f.computer(), square);
  EXPECT_EQ(f(3.0), 9.0);
  EXPECT_EQ(f.compute(-2.0), 4.0);

  NmFuncC1 g(nullptr, square, twoX, 2, -2);
  g.bracket(lo, hi);
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 2);
  EXPECT_EQ(g.dCompute(1.5), 3.0);
  NmFuncC1 copy(g);
  EXPECT_EQ(copy.dcomputer(), twoX);
  copy.bracket(lo, hi);
  EXPECT_EQ(hi, 2);
}

TEST(NmFunc, BracketedRootOfXSquaredMinus2) {
  NmFunc f(nullptr, sqMinus2, 0, 2);
  double x = -7;
  ASSERT_TRUE(f.root(x, 1e-12));
  EXPECT_NEAR(x, std::sqrt(2.0), 1e-12);
  // No sign change on [2, 3]: false and x untouched.
  x = -7;
  EXPECT_FALSE(f.root(x, 2, 3, 1e-12));
  EXPECT_EQ(x, -7);
  // Wide and shifted brackets still converge.
  x = 0;
  ASSERT_TRUE(f.root(x, -1e-3, 1e6, 1e-12));
  EXPECT_NEAR(x, std::sqrt(2.0), 1e-12);
}

TEST(NmFunc, RootOnABracketEndIsKept) {
  // f(a) = 0 exactly: a search that steps away from a and keeps only strict
  // sign changes would drift to the far end and still report success.
  NmFunc f(nullptr, sinF);
  double x = 5;
  ASSERT_TRUE(f.root(x, 0, 2, 1e-14));
  EXPECT_EQ(x, 0.0);
  NmFunc g(nullptr, identity);
  ASSERT_TRUE(g.root(x, -3, 0, 1e-14));
  EXPECT_EQ(x, 0.0);
}

TEST(NmFunc, RootWithoutASignChangeOrWithNaNFails) {
  NmFunc f(nullptr, plusOne);
  double x = 0.25;
  EXPECT_FALSE(f.root(x, -1, 1, 1e-12));  // a bracket without a root
  EXPECT_EQ(x, 0.25);
  NmFunc n(nullptr, nanF);
  EXPECT_FALSE(n.root(x, -1, 1, 1e-12));
  EXPECT_EQ(x, 0.25);
}

TEST(NmFunc, MinimumOfQuadraticsAgainstTheVertex) {
  // a (x - c)^2 + d with the vertex anywhere in the bracket, translated and
  // scaled; the guess x1 is inside, outside or on an end.
  struct Case {
    double a, c, d, x0, x1, x2;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 5, 4},           // x1 outside: chosen by the golden weights
      {1, 0.3, 2, 0, 0.5, 1},       // guess inside, vertex off centre
      {3, -7.25, -1, -10, -10, 0},  // guess on an end
      {1e-3, 1250, 5, 1000, 1100, 2000},
      {50, 0.5, 0, 0, 0.5, 1},  // guess exactly on the vertex
  };
  for (const Case& cs : cases) {
    Quad q{cs.a, cs.c, cs.d};
    NmFunc f(&q, quadF);
    double x0 = cs.x0, x1 = cs.x1, x2 = cs.x2, fmin = 0;
    EXPECT_TRUE(f.minimum(x0, x1, x2, fmin, 1e-12)) << cs.c;
    // f is accurate to tol; x to about sqrt(tol / a).
    EXPECT_NEAR(fmin, cs.d, 1e-10) << cs.c;
    EXPECT_NEAR(x1, cs.c, 1e-5 * std::max(1.0, std::fabs(cs.c)) / std::sqrt(cs.a)) << cs.c;
    EXPECT_NEAR(fmin, quadF(&q, x1), 0.0) << "f must be the value at the returned point";
    EXPECT_LT(q.calls, 200);
  }
}

TEST(NmFunc, MonotoneFunctionAnswersWithTheLowerEnd) {
  NmFunc f(nullptr, identity, 0, 1);
  double x = 0.4, fmin = -1;
  ASSERT_TRUE(f.minimum(x, fmin, 1e-12));
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(fmin, 0.0);
  // Decreasing: the upper end.
  Quad q{1, 5, 0};
  NmFunc g(&q, quadF, 0, 1);
  x = 0.5;
  ASSERT_TRUE(g.minimum(x, fmin, 1e-12));
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(fmin, 16.0);
}

TEST(NmFunc, AGuessAboveAnEndWalksDownhill) {
  // A guess that does not dip below both ends is no bracket, but the
  // answer is still the minimum downhill from it, not the lower end
  // (returning the end would give 0 here, a point of no minimum).
  Quad q{1, 0.3, 2};
  NmFunc f(&q, quadF);
  double x0 = 0, x1 = 0.9, x2 = 1, fmin = 0;
  ASSERT_TRUE(f.minimum(x0, x1, x2, fmin, 1e-12));
  EXPECT_NEAR(x1, 0.3, 1e-5);
  EXPECT_NEAR(fmin, 2.0, 1e-10);
  // Inside [0.5, 1] f rises from 0.5 on: that end is the minimum.
  x0 = 0.5, x1 = 0.7, x2 = 1.0;
  ASSERT_TRUE(f.minInBracket(x0, x1, x2, fmin, 1e-12));
  EXPECT_EQ(x1, 0.5);
  EXPECT_DOUBLE_EQ(fmin, 2.04);
}

TEST(NmFuncC1, NewtonRootAndTouchingRoot) {
  NmFuncC1 f(nullptr, sqMinus2, twoX, 0, 2);
  double x = 0;
  ASSERT_TRUE(f.root(x, 1, 2, 1e-12));
  EXPECT_NEAR(x, std::sqrt(2.0), 1e-12);
  ASSERT_TRUE(f.root(x, 1e-14));  // over the bracket [0, 2]; Newton from 0 is abandoned
  EXPECT_NEAR(x, std::sqrt(2.0), 1e-12);

  // x^2 touches zero without a sign change: Newton converges within tol
  // but no crossing is confirmed.
  NmFuncC1 t(nullptr, square, twoX, -1, 1);
  x = 5;
  EXPECT_FALSE(t.root(x, -1, 1, 1e-12));
  EXPECT_LT(x * x, 1e-12);  // left at Newton's point
}

TEST(NmFuncC1, ClampedNewton) {
  NmFuncC1 f(nullptr, sqMinus2, twoX);
  double x = 1;
  ASSERT_TRUE(f.newton(x, 0, 3, 1e-13));
  EXPECT_NEAR(x, std::sqrt(2.0), 1e-13);
  // Root outside [0, 1]: the step pushes against the clamped end.
  x = 0.5;
  EXPECT_FALSE(f.newton(x, 0, 1, 1e-13));
  EXPECT_EQ(x, 1.0);
  // A flat function gives up at once.
  NmFuncC1 flat(nullptr, one, [](void*, double) { return 0.0; });
  x = 0.5;
  EXPECT_FALSE(flat.newton(x, 0, 1, 1e-13));
}

TEST(NmFuncC1, MinimaOfQuadraticsAgainstTheVertex) {
  struct Case {
    double a, c, d, x0, x1, x2;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 5, 4},     {2, 0.2, 1, 0, 0.95, 1}, {1, -3, 0, -4, -3.9, -1},
      {4, 7.5, -2, 0, 9, 10}, {1, 0.75, 0, 0, 0.5, 1},
  };
  for (const Case& cs : cases) {
    Quad q{cs.a, cs.c, cs.d};
    NmFuncC1 f(&q, quadF, quadDF);
    double x0 = cs.x0, x1 = cs.x1, x2 = cs.x2, fmin = 0;
    EXPECT_TRUE(f.minimum(x0, x1, x2, fmin, 1e-12)) << cs.c;
    // Derivative bisection locates x itself to about tol x slope.
    EXPECT_NEAR(x1, cs.c, 1e-9) << cs.c;
    EXPECT_NEAR(fmin, quadF(&q, x1), 0.0);
  }
  // The bracket form, through the virtual last slot.
  Quad q{1, 0.3, 0};
  NmFuncC1 f(&q, quadF, quadDF, 0, 1);
  double x = 0.9, fmin = 1;
  ASSERT_TRUE(f.minimum(x, fmin, 1e-12));
  EXPECT_NEAR(x, 0.3, 1e-9);
  NmFunc& base = f;  // the base's bracket form reaches the derivative search too
  x = 0.9;
  ASSERT_TRUE(base.minimum(x, fmin, 1e-12));
  EXPECT_NEAR(x, 0.3, 1e-9);
}

TEST(NmFuncC1, MonotoneOnTheBracketGivesTheEnd) {
  Quad q{1, -2, 0};  // increasing on [0, 1]
  NmFuncC1 f(&q, quadF, quadDF, 0, 1);
  double x = 0.5, fmin = 0;
  ASSERT_TRUE(f.minimum(x, fmin, 1e-12));
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(fmin, 4.0);
}

// Functions with several wells and flat stretches, with slopes.
double negSin(void*, double x) { return -std::sin(x); }
double negCos(void*, double x) { return -std::cos(x); }
double doubleWell(void*, double x) { return (x * x - 1) * (x * x - 1); }
double doubleWellD(void*, double x) { return 4 * x * (x * x - 1); }
double cubic(void*, double x) { return x * x * x - x; }
double cubicD(void*, double x) { return 3 * x * x - 1; }
// A distance-squared-like bowl far out on a wide range.
double farBowl(void*, double x) { return 4 + (x - 12345.5) * (x - 12345.5); }
double farBowlD(void*, double x) { return 2 * (x - 12345.5); }

// The minimisers walk downhill from the guess: the answer is a local
// minimum (zero slope with f no lower on either side, or an end whose slope
// points out of the range), and no higher than the guess. Returning an end
// whenever the guess is not below both ends, or stopping at a maximum,
// fails here.
TEST(NmFuncC1, MinimaAreLocalMinimaReachedDownhill) {
  struct Case {
    const char* what;
    NmFunc::Computer f, df;
    double lo, hi;
  };
  const Case cases[] = {
      {"-sin", negSin, negCos, 0, 2 * kPi},
      {"-sin long", negSin, negCos, -1, 4 * kPi + 1},
      {"double well", doubleWell, doubleWellD, -2, 2},
      {"cubic", cubic, cubicD, -2, 2},
      {"far bowl", farBowl, farBowlD, -1e6, 1e6},
  };
  for (const Case& c : cases) {
    for (int i = 0; i <= 40; ++i) {
      const double start = c.lo + (c.hi - c.lo) * i / 40.0;
      const double fStart = c.f(nullptr, start);
      for (int form = 0; form < 4; ++form) {
        double x = start, fmin = 0;
        bool ok;
        if (form == 0) {
          NmFuncC1 g(nullptr, c.f, c.df, c.lo, c.hi);
          ok = g.minimum(x, fmin, 1e-16);
        } else if (form == 1) {
          NmFunc g(nullptr, c.f, c.lo, c.hi);
          ok = g.minimum(x, fmin, 1e-16);
        } else {
          // The three-point forms with the guess as the middle point.
          double x0 = c.lo, x2 = c.hi;
          if (form == 2) {
            NmFuncC1 g(nullptr, c.f, c.df);
            ok = g.minInBracket(x0, x, x2, fmin, 1e-16);
          } else {
            NmFunc g(nullptr, c.f);
            ok = g.minInBracket(x0, x, x2, fmin, 1e-16);
          }
        }
        const std::string where = std::string(c.what) + " form " + std::to_string(form) + " from " +
                                  std::to_string(start) + " at " + std::to_string(x);
        EXPECT_TRUE(ok) << where;
        ASSERT_GE(x, c.lo) << where;
        ASSERT_LE(x, c.hi) << where;
        EXPECT_EQ(fmin, c.f(nullptr, x)) << where;
        EXPECT_LE(fmin, fStart + 1e-15 * (1 + std::fabs(fStart))) << where;
        const double d = c.df(nullptr, x);
        const double scale = 1 + std::fabs(x);
        if (x == c.lo) {
          EXPECT_GE(d, -1e-6) << where << " end with the slope pointing in";
        } else if (x == c.hi) {
          EXPECT_LE(d, 1e-6) << where << " end with the slope pointing in";
        } else {
          // Zero slope, and no lower value on either side: a minimum, not
          // a maximum or an inflection.
          EXPECT_LT(std::fabs(d), 1e-6 * scale) << where;
          const double h = 1e-3 * scale;
          EXPECT_GE(c.f(nullptr, std::max(c.lo, x - h)), fmin) << where;
          EXPECT_GE(c.f(nullptr, std::min(c.hi, x + h)), fmin) << where;
        }
      }
    }
  }
  // -sin on [0, 2 pi] from pi: pi / 2, where the lower end 0 is no minimum.
  NmFuncC1 g(nullptr, negSin, negCos, 0, 2 * kPi);
  double x = kPi, fmin = 0;
  ASSERT_TRUE(g.minimum(x, fmin, 1e-16));
  EXPECT_NEAR(x, kPi / 2, 1e-9);
  EXPECT_DOUBLE_EQ(fmin, -1.0);
}

std::vector<double> allRoots(const NmFuncC1& f, int pieces, double tol) {
  NmVector roots(3, 99.0);  // prior contents must be replaced
  f.solve(pieces, roots, tol);
  return std::vector<double>(roots.data(), roots.data() + roots.dim());
}

TEST(NmFuncC1, RootsOfSinOnZeroToTenEachOnceAscending) {
  NmFuncC1 f(nullptr, sinF, cosF, 0, 10);
  const std::vector<double> r = allRoots(f, 4, 1.0);
  ASSERT_EQ(r.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(r[k], k * kPi, 1e-12) << k;
  // Finer pieces find the same roots, still once each.
  const std::vector<double> r18 = allRoots(f, 18, 1e-10);
  ASSERT_EQ(r18.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(r18[k], k * kPi, 1e-12) << k;
}

TEST(NmFuncC1, RootsOnPieceCutsAreRecordedOnce) {
  // Pieces [0, 1], [1, 2], [2, 3]: every root is a cut or an end.
  NmFuncC1 f(nullptr, quartic, quarticD, 0, 3);
  const std::vector<double> r = allRoots(f, 3, 1.0);
  EXPECT_EQ(r, (std::vector<double>{0, 1, 2, 3}));
}

TEST(NmFuncC1, CloseRootPairWithSameSignEnds) {
  // Both ends positive: the pair is only found through the extrapolation
  // test and the split.
  NmFuncC1 f(nullptr, closePair, closePairD, 0, 1);
  const std::vector<double> r = allRoots(f, 1, 1.0);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[0], 0.49, 1e-12);
  EXPECT_NEAR(r[1], 0.51, 1e-12);
}

TEST(NmFuncC1, NoRootsAndDegenerateBrackets) {
  NmFuncC1 f(nullptr, plusOne, twoX, -3, 5);
  EXPECT_TRUE(allRoots(f, 6, 1.0).empty());
  NmFuncC1 empty(nullptr, sinF, cosF, 2, 2);
  EXPECT_TRUE(allRoots(empty, 4, 1.0).empty());
  NmFuncC1 none(nullptr, sinF, cosF, 0, 10);
  EXPECT_TRUE(allRoots(none, 0, 1.0).empty());
  NmFuncC1 nan(nullptr, nanF, nanF, 0, 10);
  EXPECT_TRUE(allRoots(nan, 8, 1.0).empty());
}

TEST(NmFuncC1, PieceSolveAppendsAndSharesEnds) {
  NmFuncC1 f(nullptr, quartic, quarticD);
  NmVector roots;
  int count = 0;
  bool aDone = false, bDone = false;
  f.solve(0.5, 1.0, roots, count, aDone, bDone, 1e-15);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(bDone);
  EXPECT_FALSE(aDone);
  EXPECT_EQ(roots[0], 1.0);
  // The next piece starts where the root was recorded.
  bool cDone = false;
  f.solve(1.0, 2.5, roots, count, bDone, cDone, 1e-15);
  ASSERT_EQ(count, 2);
  EXPECT_NEAR(roots[1], 2.0, 1e-12);
  EXPECT_GE(roots.dim(), 10);  // grown in steps of 10
}

// sin(1 / x) has infinitely many roots near 0: the search must stay bounded
// and whatever it records must be a genuine root.
double wild(void*, double x) { return std::sin(1.0 / x); }
double wildD(void*, double x) { return -std::cos(1.0 / x) / (x * x); }

TEST(NmFuncC1, WildlyOscillatingFunctionStaysBounded) {
  // One root per sign change of a piece is looked for; whatever is found
  // must be a genuine root, sorted, and the search must end.
  NmFuncC1 f(nullptr, wild, wildD, 1e-3, 1);
  const std::vector<double> r = allRoots(f, 50, 1.0);
  EXPECT_GT(r.size(), 10u);
  for (double x : r) EXPECT_LT(std::fabs(std::sin(1.0 / x)), 1e-9) << x;
  for (size_t i = 1; i < r.size(); ++i) EXPECT_LT(r[i - 1], r[i]);
}

}  // namespace

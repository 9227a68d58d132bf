// Threads asking one NURBS curve for closest points, each through cursors
// of its own made and dropped per query. A query builds the curve's span
// index and evaluator under the curve's cache lock; a cursor links itself
// into the curve's chain when it is bound and takes the link out when it
// dies. Run under ThreadSanitizer, a link made or removed outside the lock
// (or a query that drops the evaluator another thread is using) shows up as
// a race; the answers must still be right.
//
// The workers keep their answers for the main thread to check (no gtest
// assertions off the main thread).
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "support/test_nurb_curves.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_tol.h"

namespace {

constexpr int kQueries = 300;

// Points around the circle of radius 2 about (1, -1, 0).
ZyGePoint3d queryPoint(int seed, int i) {
  const double a = 0.37 * (i + 7 * seed), rho = 0.5 + 0.01 * (i % 300);
  return ZyGePoint3d(1 + rho * std::cos(a), -1 + rho * std::sin(a), 0.25);
}

// The answers are evaluated afterwards on the main thread: plain evaluation
// keeps the curve's evaluator without a lock (one thread per curve).
void querier(const ZyGeImpNurbCurve3d& circle, int seed, std::vector<double>& params) {
  const ZyGeTol tol;
  for (int i = 0; i < kQueries; ++i) {
    ZyGeImpPointOnCurve3d cursor(circle, true);  // linked while it lives
    circle.getClosestPointTo(queryPoint(seed, i), cursor, tol);
    params.push_back(cursor.parameter());
  }
}

TEST(ClosestThreads, CursorsOfManyThreadsOnOneCurve) {
  const ZyGePoint3d centre(1, -1, 0);
  const ZyGeImpNurbCurve3d circle = makeNurbCircle(2.0, centre);
  std::vector<double> params[3];
  std::thread a(querier, std::cref(circle), 0, std::ref(params[0]));
  std::thread b(querier, std::cref(circle), 1, std::ref(params[1]));
  std::thread c(querier, std::cref(circle), 2, std::ref(params[2]));
  a.join();
  b.join();
  c.join();
  // The nearest point lies on the ray from the centre: at distance
  // sqrt((|q - c|xy - r)^2 + z^2).
  for (int seed = 0; seed < 3; ++seed) {
    ASSERT_EQ(params[seed].size(), static_cast<size_t>(kQueries));
    for (int i = 0; i < kQueries; ++i) {
      const ZyGePoint3d q = queryPoint(seed, i);
      const double want = std::hypot(std::hypot(q.x - centre.x, q.y - centre.y) - 2.0, q.z);
      EXPECT_NEAR(q.distanceTo(circle.evalPoint(params[seed][i])), want, 1e-9) << seed << " " << i;
    }
  }
}

}  // namespace

// Knot vectors: multiplicities under the knot tolerance, distinct knots, the
// span search, insertion, splitting, joining and reparameterisation, and the
// empty vector, which must answer without reading a knot.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "support/test_data.h"
#include "zyge_array.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"

namespace {

constexpr double kTol = 1e-9;

ZyGeKnotVector kv(std::initializer_list<double> knots, double tol = kTol) {
  const std::vector<double> v(knots);
  return ZyGeKnotVector(static_cast<int>(v.size()), v.data(), tol);
}

std::vector<double> values(const ZyGeKnotVector& k) {
  std::vector<double> out;
  for (int i = 0; i < k.length(); ++i) out.push_back(k[i]);
  return out;
}

std::vector<double> values(const ZyArray<double>& a) {
  std::vector<double> out;
  for (int i = 0; i < a.length(); ++i) out.push_back(a[i]);
  return out;
}

using V = std::vector<double>;

using zyge_test::Lcg;

TEST(KnotVector, Construction) {
  // The size form reserves room but keeps grow length 8, whatever growSize.
  const ZyGeKnotVector sized(5, 20, kTol);
  EXPECT_EQ(sized.length(), 0);
  EXPECT_EQ(sized.physicalLength(), 5);
  EXPECT_EQ(sized.growLength(), 8);
  EXPECT_TRUE(sized.isEmpty());

  const ZyGeKnotVector k = kv({0, 1, 2}, 0.5);
  EXPECT_EQ(values(k), (V{0, 1, 2}));
  EXPECT_EQ(k.tolerance(), 0.5);
  EXPECT_EQ(k.logicalLength(), 3);

  ZyArray<double> arr;
  arr.append(3.0);
  arr.append(4.0);
  const ZyGeKnotVector fromArray(arr, 0.25);
  EXPECT_EQ(values(fromArray), (V{3, 4}));
  EXPECT_EQ(fromArray.tolerance(), 0.25);

  // Null or negative input gives an empty vector, never a read.
  EXPECT_TRUE(ZyGeKnotVector(3, nullptr, kTol).isEmpty());
  EXPECT_TRUE(ZyGeKnotVector(-2, arr.asArrayPtr(), kTol).isEmpty());
}

TEST(KnotVector, AssignmentAndTolerance) {
  ZyGeKnotVector a = kv({0, 1}, 0.1);
  const ZyGeKnotVector b = kv({5, 6, 7}, 0.2);
  // Vector assignment copies the tolerance; array assignment keeps it.
  a = b;
  EXPECT_EQ(values(a), (V{5, 6, 7}));
  EXPECT_EQ(a.tolerance(), 0.2);
  ZyArray<double> arr;
  arr.append(9.0);
  a.setTolerance(0.3);
  a = arr;
  EXPECT_EQ(values(a), (V{9}));
  EXPECT_EQ(a.tolerance(), 0.3);
  const ZyGeKnotVector& alias = a;
  a = alias;  // self-assignment keeps the knots
  EXPECT_EQ(values(a), (V{9}));
  const double two[] = {1.0, 2.0};
  a.set(2, two, 0.4);
  EXPECT_EQ(values(a), (V{1, 2}));
  EXPECT_EQ(a.tolerance(), 0.4);
  const ZyGeKnotVector copy(a);
  EXPECT_EQ(values(copy), (V{1, 2}));
  EXPECT_EQ(copy.tolerance(), 0.4);
  EXPECT_EQ(ZyGeKnotVector::globalKnotTolerance, 1e-9);
}

TEST(KnotVector, Multiplicities) {
  const ZyGeKnotVector k = kv({0, 0, 0, 1, 1});
  // Position counts: the whole run around the position, both directions.
  EXPECT_EQ(k.multiplicityAt(0), 3);
  EXPECT_EQ(k.multiplicityAt(1), 3);
  EXPECT_EQ(k.multiplicityAt(2), 3);
  EXPECT_EQ(k.multiplicityAt(3), 2);
  EXPECT_EQ(k.multiplicityAt(4), 2);
  EXPECT_EQ(k.multiplicityAt(-1), 0);
  EXPECT_EQ(k.multiplicityAt(5), 0);
  // Value counts.
  EXPECT_EQ(k.multiplicityAt(0.5), 0);
  EXPECT_EQ(k.multiplicityAt(0.0), 3);
  EXPECT_EQ(k.multiplicityAt(1.0), 2);
  EXPECT_EQ(k.multiplicityAt(1.0 + 0.5 * kTol), 2);
  EXPECT_EQ(k.numIntervals(), 1);
}

TEST(KnotVector, ToleranceMakesOneKnot) {
  // Half the tolerance apart: one knot of multiplicity 2; twice: distinct.
  const ZyGeKnotVector close = kv({1.0, 1.0 + 0.5 * kTol, 2.0});
  EXPECT_EQ(close.multiplicityAt(0), 2);
  EXPECT_EQ(close.multiplicityAt(1), 2);
  EXPECT_EQ(close.numIntervals(), 1);
  ZyArray<double> distinct;
  EXPECT_EQ(values(close.getDistinctKnots(distinct)), (V{1.0, 2.0}));
  EXPECT_TRUE(close.isOn(1.0 + 0.9 * kTol));

  const ZyGeKnotVector apart = kv({1.0, 1.0 + 2.0 * kTol, 2.0});
  EXPECT_EQ(apart.multiplicityAt(0), 1);
  EXPECT_EQ(apart.numIntervals(), 2);
  EXPECT_EQ(apart.getDistinctKnots(distinct).length(), 3);

  // A tolerance of zero makes every knot its own (no knot is strictly within
  // zero of anything), and the walks still end.
  const ZyGeKnotVector zeroTol = kv({0, 0, 1}, 0.0);
  EXPECT_EQ(zeroTol.multiplicityAt(0), 0);
  EXPECT_EQ(zeroTol.numIntervals(), 1);
  const ZyGeKnotVector raised(1, zeroTol);
  EXPECT_EQ(values(raised), (V{0, 0, 0, 0, 1, 1}));
}

TEST(KnotVector, EqualityContainsAndIsOnUseTheTolerance) {
  // Dyadic values so that the differences are exact.
  const ZyGeKnotVector a = kv({0, 1, 2}, 0.25);
  EXPECT_TRUE(a.isEqualTo(kv({0.25, 1, 2})));  // difference equal to tol: equal
  EXPECT_FALSE(a.isEqualTo(kv({0.5, 1, 2})));  // greater: not
  EXPECT_FALSE(a.isEqualTo(kv({0, 1})));       // lengths differ
  EXPECT_TRUE(kv({}).isEqualTo(kv({})));       // two empty vectors
  EXPECT_TRUE(a.contains(-0.25));
  EXPECT_TRUE(a.contains(2.25));
  EXPECT_FALSE(a.contains(2.5));
  EXPECT_TRUE(a.isOn(1.125));
  EXPECT_FALSE(a.isOn(1.25));  // strictly within only
}

TEST(KnotVector, DistinctKnots) {
  ZyArray<double> out;
  EXPECT_EQ(values(kv({0, 0, 0, 1, 2, 2, 2}).getDistinctKnots(out)), (V{0, 1, 2}));
  EXPECT_EQ(values(kv({3.5}).getDistinctKnots(out)), (V{3.5}));
  // Compared with the preceding knot of the vector, not the last one kept:
  // a creeping run of steps below the tolerance stays one knot.
  const ZyGeKnotVector creep = kv({0.0, 0.6, 1.2, 1.8}, 1.0);
  EXPECT_EQ(values(creep.getDistinctKnots(out)), (V{0.0}));
}

TEST(KnotVector, SpanSearchExamples) {
  const ZyGeKnotVector k = kv({0, 0, 0, 0, 1, 1, 1, 1});
  ZyGeInterval span;
  EXPECT_EQ(k.getInterval(4, 0.5, span), 3);
  EXPECT_EQ(span.lowerBound(), 0.0);
  EXPECT_EQ(span.upperBound(), 1.0);
  // The end of a clamped vector gives the degenerate span at n - order.
  EXPECT_EQ(k.getInterval(4, 1.0, span), 4);
  EXPECT_EQ(span.lowerBound(), 1.0);
  EXPECT_EQ(span.upperBound(), 1.0);
  // An interior knot belongs to the span starting at the last of its run.
  const ZyGeKnotVector c = kv({0, 0, 0, 0, 1, 1, 2, 2, 2, 2});
  EXPECT_EQ(c.getInterval(4, 1.0, span), 5);
  EXPECT_EQ(span.lowerBound(), 1.0);
  EXPECT_EQ(span.upperBound(), 2.0);
}

TEST(KnotVector, SpanSearchAgreesWithLinearScan) {
  // Would catch an off-by-one in the bisection or a wrong start guess:
  // every parameter of the domain must land in the span that holds it.
  Lcg rng{12345};
  for (int trial = 0; trial < 300; ++trial) {
    const int order = 1 + rng.below(4);
    const int interior = rng.below(8);
    std::vector<double> knots(static_cast<size_t>(order), 0.0);
    double t = 0.0;
    for (int i = 0; i < interior; ++i) {
      if (rng.below(3) != 0) t += 0.1 + rng.next();
      knots.push_back(t);  // repeats stay in the table
    }
    t += 0.5 + rng.next();
    for (int i = 0; i < order; ++i) knots.push_back(t);
    const ZyGeKnotVector k(static_cast<int>(knots.size()), knots.data(), kTol);
    const int n = k.length();
    const double lo = knots[static_cast<size_t>(order - 1)];
    const double hi = knots[static_cast<size_t>(n - order)];
    for (int s = 0; s < 25; ++s) {
      const double u = lo + (hi - lo) * rng.next();
      if (!(u < hi)) continue;
      ZyGeInterval span;
      const int i = k.getInterval(order, u, span);
      ASSERT_GE(i, order - 1);
      ASSERT_LE(i, n - order - 1);
      EXPECT_LE(knots[static_cast<size_t>(i)], u);
      EXPECT_LT(u, knots[static_cast<size_t>(i + 1)]);
      EXPECT_EQ(span.lowerBound(), knots[static_cast<size_t>(i)]);
      EXPECT_EQ(span.upperBound(), knots[static_cast<size_t>(i + 1)]);
    }
  }
}

TEST(KnotVector, SpanSearchOutsideAndBadInput) {
  const ZyGeKnotVector k = kv({0, 1, 2, 3});
  ZyGeInterval span;
  // Outside the knots the search clamps to the first or last span.
  EXPECT_EQ(k.getInterval(1, -5.0, span), 0);
  EXPECT_EQ(k.getInterval(1, 50.0, span), 2);
  // NaN and orders outside 1 .. n still give a span of the vector.
  for (const int order : {-3, 0, 1, 4, 9}) {
    for (const double t : {std::nan(""), 1.5, -1.0, 7.0}) {
      const int i = k.getInterval(order, t, span);
      EXPECT_GE(i, 0);
      EXPECT_LE(i, 2);
    }
  }
  // One knot: span [k, k] at index 0.
  EXPECT_EQ(kv({2.5}).getInterval(2, 1.0, span), 0);
  EXPECT_EQ(span.lowerBound(), 2.5);
  EXPECT_EQ(span.upperBound(), 2.5);
}

TEST(KnotVector, Insertion) {
  ZyGeKnotVector k = kv({0, 1, 2});
  k.insert(1.0);
  EXPECT_EQ(values(k), (V{0, 1, 1, 2}));
  k.insert(1.5);
  EXPECT_EQ(values(k), (V{0, 1, 1, 1.5, 2}));
  // Outside the range the order is kept: in front or at the end.
  k.insert(-1.0);
  k.insert(3.0);
  EXPECT_EQ(values(k), (V{-1, 0, 1, 1, 1.5, 2, 3}));
  k.insert(std::nan(""));  // ignored: a NaN knot breaks every search
  EXPECT_EQ(k.length(), 7);

  ZyGeKnotVector empty = kv({});
  empty.insert(4.0);
  EXPECT_EQ(values(empty), (V{4}));
  empty.insert(3.0);
  EXPECT_EQ(values(empty), (V{3, 4}));

  // Random insertions keep the vector sorted (catches a search that puts a
  // knot before an equal or smaller one).
  Lcg rng{99};
  ZyGeKnotVector r = kv({0, 10});
  for (int i = 0; i < 200; ++i) r.insert(std::floor(rng.next() * 40.0) / 4.0);
  for (int i = 1; i < r.length(); ++i) EXPECT_LE(r[i - 1], r[i]);

  ZyGeKnotVector m = kv({0, 1});
  m.insertAt(1, 0.5, 3);
  EXPECT_EQ(values(m), (V{0, 0.5, 0.5, 0.5, 1}));
  m.insertAt(9, 0.7, 2);  // outside: ignored
  m.insertAt(1, 0.7, 0);  // no copies
  EXPECT_EQ(m.length(), 5);
  EXPECT_EQ(m.append(2.0), 5);
  m.removeAt(0);
  EXPECT_EQ(values(m), (V{0.5, 0.5, 0.5, 1, 2}));
  m.removeSubVector(0, 1);
  EXPECT_EQ(values(m), (V{0.5, 1, 2}));
}

TEST(KnotVector, ReverseAndSetRange) {
  ZyGeKnotVector k = kv({0, 1, 3});
  k.reverse();
  EXPECT_EQ(values(k), (V{0, 2, 3}));
  k.reverse();
  EXPECT_EQ(values(k), (V{0, 1, 3}));  // an involution

  ZyGeKnotVector r = kv({0, 1, 4});
  r.setRange(10, 20);
  EXPECT_EQ(values(r), (V{10, 12.5, 20}));
  // setRange is affine: the ratios of the gaps survive a second mapping.
  r.setRange(-1, 1);
  EXPECT_DOUBLE_EQ(r[1], -0.5);
  EXPECT_DOUBLE_EQ(r[2], 1.0);

  // Knots spanning no range cannot be stretched: they move to lo.
  ZyGeKnotVector flat = kv({2, 2, 2});
  flat.setRange(5, 6);
  EXPECT_EQ(values(flat), (V{5, 5, 5}));
}

TEST(KnotVector, AppendJoinsAndRescales) {
  // ratio 0: the tail keeps its length and starts at the head's end; the
  // joint keeps the head's end run less one plus the tail's start run.
  ZyGeKnotVector head = kv({0, 0, 1, 1});
  ZyGeKnotVector tail = kv({0, 0, 2, 2});
  head.append(tail, 0.0);
  EXPECT_EQ(values(head), (V{0, 0, 1, 1, 1, 3, 3}));
  EXPECT_EQ(values(tail), (V{1, 1, 3, 3}));

  // ratio 3: the total range 2 is shared 3 : 1 (1.5 and 0.5).
  ZyGeKnotVector a = kv({0, 1});
  ZyGeKnotVector b = kv({5, 6});
  a.append(b, 3.0);
  EXPECT_EQ(values(a), (V{0, 1.5, 2}));
  EXPECT_EQ(values(b), (V{1.5, 2}));

  // ratio -1 would divide by zero: the tail is joined as for ratio 0.
  ZyGeKnotVector c = kv({0, 1});
  ZyGeKnotVector d = kv({0, 2});
  c.append(d, -1.0);
  EXPECT_EQ(values(c), (V{0, 1, 3}));

  ZyGeKnotVector e = kv({});
  ZyGeKnotVector f = kv({1, 2});
  e.append(f);
  EXPECT_EQ(values(e), (V{1, 2}));
  ZyGeKnotVector none = kv({});
  f.append(none);
  EXPECT_EQ(values(f), (V{1, 2}));
}

TEST(KnotVector, Split) {
  const ZyGeKnotVector k = kv({0, 0, 1, 1});
  ZyGeKnotVector head(kTol), tail(kTol);
  EXPECT_EQ(k.split(0.5, &head, 2, &tail, 2), 1);
  EXPECT_EQ(values(head), (V{0, 0, 0.5, 0.5}));
  EXPECT_EQ(values(tail), (V{0.5, 0.5, 1, 1}));

  // At a knot the knot's own run is replaced by the requested copies.
  const ZyGeKnotVector c = kv({0, 0, 1, 2, 2});
  EXPECT_EQ(c.split(1.0, &head, 2, &tail, 2), 2);
  EXPECT_EQ(values(head), (V{0, 0, 1, 1}));
  EXPECT_EQ(values(tail), (V{1, 1, 2, 2}));

  // A run of nearly equal knots after t removes only itself, not the knot
  // behind it.
  const ZyGeKnotVector near = kv({0, 1, 1.0 + 0.5 * kTol, 2});
  near.split(1.0, &head, 1, &tail, 1);
  EXPECT_EQ(values(tail), (V{1.0, 2.0}));

  // The tolerances of head and tail stay theirs; head may be the vector itself.
  ZyGeKnotVector self = kv({0, 0, 1, 1}, 0.25);
  ZyGeKnotVector other(0.5);
  self.split(0.5, &self, 1, &other, 1);
  EXPECT_EQ(values(self), (V{0, 0, 0.5}));
  EXPECT_EQ(values(other), (V{0.5, 1, 1}));
  EXPECT_EQ(self.tolerance(), 0.25);
  EXPECT_EQ(other.tolerance(), 0.5);
}

TEST(KnotVector, RaisedMultiplicity) {
  const ZyGeKnotVector src = kv({0, 0, 1, 2, 2});
  const ZyGeKnotVector raised(1, src);
  EXPECT_EQ(values(raised), (V{0, 0, 0, 1, 1, 2, 2, 2}));
  EXPECT_EQ(raised.tolerance(), src.tolerance());
  const ZyGeKnotVector twice(2, kv({0, 1}));
  EXPECT_EQ(values(twice), (V{0, 0, 0, 1, 1, 1}));
  // A negative raise never writes a run below zero copies.
  const ZyGeKnotVector lowered(-1, src);
  EXPECT_EQ(values(lowered), (V{0, 2}));
}

TEST(KnotVector, EmptyVectorAnswersAsEmpty) {
  // Under ASan any read of a first knot that is not there fails the test.
  const ZyGeKnotVector e(kTol);
  EXPECT_EQ(e.startParam(), 0.0);
  EXPECT_EQ(e.endParam(), 0.0);
  EXPECT_FALSE(e.contains(0.0));
  EXPECT_FALSE(e.isOn(0.0));
  EXPECT_EQ(e.multiplicityAt(0), 0);
  EXPECT_EQ(e.multiplicityAt(0.0), 0);
  EXPECT_EQ(e.numIntervals(), 0);
  ZyArray<double> out;
  out.append(7.0);
  EXPECT_TRUE(e.getDistinctKnots(out).isEmpty());
  ZyGeInterval span(1.0, 2.0, 1e-12);
  EXPECT_EQ(e.getInterval(4, 0.5, span), 0);
  EXPECT_EQ(span.lowerBound(), 1.0);  // untouched
  ZyGeKnotVector head = kv({5}), tail = kv({6});
  EXPECT_EQ(e.split(0.5, &head, 2, &tail, 2), 0);
  EXPECT_TRUE(head.isEmpty());
  EXPECT_TRUE(tail.isEmpty());
  EXPECT_TRUE(ZyGeKnotVector(2, e).isEmpty());
  ZyGeKnotVector m(kTol);
  m.reverse();
  m.setRange(0, 1);
  EXPECT_TRUE(m.isEmpty());
  EXPECT_TRUE(m.isEqualTo(e));
}

TEST(KnotVector, SingleKnot) {
  const ZyGeKnotVector one = kv({1.5});
  EXPECT_EQ(one.startParam(), 1.5);
  EXPECT_EQ(one.endParam(), 1.5);
  EXPECT_EQ(one.numIntervals(), 0);
  ZyGeKnotVector head(kTol), tail(kTol);
  EXPECT_EQ(one.split(2.0, &head, 1, &tail, 1), 0);
  EXPECT_EQ(values(head), (V{1.5, 2.0}));
  EXPECT_EQ(values(tail), (V{2.0}));
  ZyGeKnotVector r = kv({4});
  r.reverse();
  EXPECT_EQ(values(r), (V{4}));
}

}  // namespace

#include <gtest/gtest.h>
#include <zyge.h>

#include <iterator>
#include <list>
#include <random>
#include <vector>

#include "support/nm_data.h"

namespace {

using zyge_test::vec;

// The pool indices of the list in link order, by a range walk from point 0
// to the last point.
std::vector<int> order(NmList& list) {
  std::vector<int> out;
  if (list.count() == 0) return out;
  list.atLocus(0);
  for (int guard = 0; guard <= list.count(); ++guard) {
    out.push_back(list.locus());
    ++list;
    if (list.isNext(list.last())) break;
  }
  return out;
}

std::vector<double> coords(const NmList& list, int i) {
  NmVector v;
  list.object(i, v);
  return std::vector<double>(v.data(), v.data() + v.dim());
}

TEST(NmList, InsertAfterCursorKeepsPoolIndicesAndLinksTheOrder) {
  NmList list(3);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.last(), -1);
  EXPECT_EQ(list.locus(), -1);
  list.append(vec({1, 2, 3}));
  list.append(vec({4, 5, 6}));
  list.append(vec({7, 8, 9}));
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.last(), 2);
  EXPECT_EQ(order(list), (std::vector<int>{0, 1, 2}));

  list.atLocus(0);
  list.insert(vec({-1, -2, -3}));
  EXPECT_EQ(list.locus(), 3);  // the new point takes the next pool index
  EXPECT_EQ(list.last(), 2);   // inserted in the middle: the last point stays
  EXPECT_EQ(order(list), (std::vector<int>{0, 3, 1, 2}));
  // No coordinates moved: a pool that shifted on insert would fail here.
  EXPECT_EQ(coords(list, 1), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(coords(list, 3), (std::vector<double>{-1, -2, -3}));

  // Inserting after the last point moves last.
  list.atLocus(2);
  list.insert(vec({0, 0, 1}));
  EXPECT_EQ(list.last(), 4);
  EXPECT_EQ(order(list), (std::vector<int>{0, 3, 1, 2, 4}));
}

TEST(NmList, RandomInsertionsMatchALinkedListModel) {
  // Catches wrong successor bookkeeping (next[locus] / last updates) that a
  // few hand cases miss.
  std::mt19937 rng(7);
  NmList list(2);
  std::list<int> model;  // pool indices in list order
  std::vector<std::list<int>::iterator> where;
  for (int i = 0; i < 900; ++i) {
    const double tag = i;
    if (i == 0) {
      list.append(vec({tag, -tag}));
      model.push_back(0);
      where.push_back(model.begin());
      continue;
    }
    const int after = std::uniform_int_distribution<int>(0, i - 1)(rng);
    list.atLocus(after);
    list.insert(vec({tag, -tag}));
    ASSERT_EQ(list.locus(), i);
    where.push_back(model.insert(std::next(where[after]), i));
  }
  ASSERT_EQ(list.count(), 900);
  EXPECT_EQ(order(list), std::vector<int>(model.begin(), model.end()));
  EXPECT_EQ(list.last(), model.back());
  for (int i = 0; i < 900; ++i) {
    ASSERT_EQ(coords(list, i), (std::vector<double>{double(i), -double(i)}));
  }
}

TEST(NmList, GrowthAcrossEveryCapacityStepKeepsAllPoints) {
  // 256 -> 512 -> 1024 -> 2048: a growth that copied too little, or wrote
  // past the old arrays, shows up as lost values or under ASan.
  for (int dim : {1, 3, 7}) {
    NmList list(dim);
    NmVector p(dim);
    for (int i = 0; i < 1500; ++i) {
      for (int c = 0; c < dim; ++c) p[c] = i * 10 + c;
      list.append(p);
    }
    ASSERT_EQ(list.count(), 1500);
    ASSERT_EQ(list.last(), 1499);
    NmVector q;
    for (int i : {0, 255, 256, 257, 511, 512, 513, 1023, 1024, 1499}) {
      list.object(i, q);
      ASSERT_EQ(q.dim(), dim);
      for (int c = 0; c < dim; ++c) EXPECT_EQ(q[c], i * 10 + c) << "point " << i;
    }
    EXPECT_EQ(list.count(0, 1499), 1500);
  }
}

TEST(NmList, UnallocatedListsAllocateOnFirstUse) {
  NmList a;
  EXPECT_EQ(a.dim(), 0);
  EXPECT_EQ(a.count(), 0);
  a.insert(vec({1, 2}));
  EXPECT_EQ(a.dim(), 2);
  EXPECT_EQ(a.count(), 1);
  EXPECT_EQ(a.last(), 0);
  EXPECT_EQ(a.locus(), 0);

  NmList b;
  b.set(vec({5, 6, 7}));  // set on an unallocated list makes a one-point list
  EXPECT_EQ(b.dim(), 3);
  EXPECT_EQ(b.count(), 1);
  EXPECT_EQ(coords(b, 0), (std::vector<double>{5, 6, 7}));
  b.set(vec({8, 9, 10}));  // now overwrites the point at the cursor
  EXPECT_EQ(b.count(), 1);
  EXPECT_EQ(coords(b, 0), (std::vector<double>{8, 9, 10}));

  NmList c(vec({1, 1, 1, 1, 1, 1}));  // one-point state; heap-sized record
  EXPECT_EQ(c.count(), 1);
  EXPECT_EQ(c.last(), 0);
  c.append(vec({2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(order(c), (std::vector<int>{0, 1}));
}

TEST(NmList, ResetEmptiesAndTheStorageIsReused) {
  NmList list(2);
  for (int i = 0; i < 300; ++i) list.append(vec({double(i), 0}));
  list.reset();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.last(), -1);
  EXPECT_EQ(list.locus(), -1);
  EXPECT_EQ(list.dim(), 2);
  list.append(vec({3, 4}));
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.last(), 0);
  EXPECT_EQ(coords(list, 0), (std::vector<double>{3, 4}));

  list.reset(5);  // a new dimension re-creates the storage
  EXPECT_EQ(list.dim(), 5);
  EXPECT_EQ(list.count(), 0);
  for (int i = 0; i < 600; ++i) list.append(NmVector(5, double(i)));
  EXPECT_EQ(coords(list, 599), std::vector<double>(5, 599.0));
}

TEST(NmList, CursorWithoutAPointRestartsTheList) {
  NmList list(1);
  list.append(vec({1}));
  list.append(vec({2}));
  list.atLocus(-1);
  list.insert(vec({9}));
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.last(), 0);
  EXPECT_EQ(coords(list, 0), (std::vector<double>{9}));
}

TEST(NmList, CursorStepsAndNeighbourTests) {
  NmList list(1);
  for (double v : {10, 20, 30}) list.append(vec({v}));
  list.atLocus(0);
  EXPECT_TRUE(list.isPrev(1));  // point 1 follows the cursor
  EXPECT_FALSE(list.isNext(0));
  ++list;
  EXPECT_EQ(list.locus(), 1);
  EXPECT_TRUE(list.isNext(0));  // the walk has just passed point 0
  ++list;
  ++list;
  EXPECT_EQ(list.locus(), -1);
  EXPECT_TRUE(list.isNext(2));
  ++list;  // stays past the end
  EXPECT_EQ(list.locus(), -1);

  NmVector v(4, 1.0);
  list.atLocus(2);
  list.object(v);  // re-dimensioned to the list's dimension
  ASSERT_EQ(v.dim(), 1);
  EXPECT_EQ(v[0], 30);
}

TEST(NmList, CountAndMiddleFollowTheLinks) {
  // Pool order 0..5, list order 0, 5, 4, 3, 2, 1 (each point inserted right
  // after point 0): count and middle must walk links, not pool indices.
  NmList list(1);
  list.append(vec({0}));
  for (int i = 1; i <= 5; ++i) {
    list.atLocus(0);
    list.insert(vec({double(i)}));
  }
  ASSERT_EQ(order(list), (std::vector<int>{0, 5, 4, 3, 2, 1}));
  EXPECT_EQ(list.count(3, 3), 1);
  EXPECT_EQ(list.middle(3, 3), 3);
  EXPECT_EQ(list.count(0, 1), 6);
  EXPECT_EQ(list.count(5, 1), 5);
  EXPECT_EQ(list.middle(5, 1), 3);  // 5 points: the third
  EXPECT_EQ(list.middle(0, 3), 5);  // 4 points: the second
  EXPECT_EQ(list.middle(4, 3), 4);  // 2 points: the first
  EXPECT_EQ(list.middle(0, 2), 4);  // 5 points 0, 5, 4, 3, 2: the third

  // A range walk ending on isNext(last) visits count(first, last) points.
  int visited = 0;
  list.atLocus(5);
  for (int guard = 0; guard < 10; ++guard) {
    ++visited;
    ++list;
    if (list.isNext(2)) break;
  }
  EXPECT_EQ(visited, list.count(5, 2));
}

TEST(NmList, InsertingAListFollowsItsLinkOrder) {
  NmList other(1);
  other.append(vec({1}));
  other.append(vec({3}));
  other.atLocus(0);
  other.insert(vec({2}));  // other's list order: 1, 2, 3 (pool 0, 2, 1)

  NmList list(1);
  list.append(vec({0}));
  list.append(vec({9}));
  list.atLocus(0);
  list.insert(other);
  EXPECT_EQ(list.locus(), 4);  // the cursor ends on the last one inserted
  std::vector<double> values;
  for (int i : order(list)) values.push_back(coords(list, i)[0]);
  EXPECT_EQ(values, (std::vector<double>{0, 1, 2, 3, 9}));

  list.append(other);
  EXPECT_EQ(list.last(), list.locus());  // appended after the last point
  values.clear();
  for (int i : order(list)) values.push_back(coords(list, i)[0]);
  EXPECT_EQ(values, (std::vector<double>{0, 1, 2, 3, 9, 1, 2, 3}));
}

TEST(NmList, WholeListTransforms) {
  NmList list(3);
  list.append(vec({1, 2, 3}));
  list.append(vec({4, 5, 6}));
  list.atLocus(0);
  list.insert(vec({7, 8, 9}));  // order 0, 2, 1
  list += vec({1, 1, 1});
  EXPECT_EQ(coords(list, 2), (std::vector<double>{8, 9, 10}));

  NmMatrix m(2, 3);  // (x + y, z)
  m(0, 0) = 1;
  m(0, 1) = 1;
  m(1, 2) = 1;
  list *= m;
  EXPECT_EQ(list.dim(), 2);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(order(list), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(coords(list, 0), (std::vector<double>{5, 4}));
  EXPECT_EQ(coords(list, 1), (std::vector<double>{11, 7}));
  EXPECT_EQ(coords(list, 2), (std::vector<double>{17, 10}));
  // The re-shaped pool keeps the capacity: further inserts still work.
  for (int i = 0; i < 300; ++i) list.append(vec({double(i), 1}));
  EXPECT_EQ(coords(list, 302), (std::vector<double>{299, 1}));

  NmMatrix wrong(2, 5);  // column count differs from the dimension: ignored
  list *= wrong;
  EXPECT_EQ(list.dim(), 2);
  EXPECT_EQ(coords(list, 0), (std::vector<double>{5, 4}));
}

}  // namespace

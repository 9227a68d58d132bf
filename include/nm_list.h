// Pooled list of n-dimensional points.
//
// Points live in one pool array in the order they were inserted; a parallel
// array of successor indices gives the list order. Adaptive sampling inserts
// points between existing ones without moving any coordinates, and ranges of
// the list are addressed by the pool indices ("loci") of their first and last
// points, which stay valid for the life of the list. The first point in list
// order is always pool index 0.
//
// A range walk visits first..last: atLocus(first), then operator++() after
// each point, ending when isNext(last) holds.
#ifndef ZYGE_NM_LIST_H
#define ZYGE_NM_LIST_H

#include "nm_matrix.h"
#include "nm_vector.h"
#include "zyge_export.h"

class ZYGE_API NmList {
 public:
  NmList();                            // unallocated: no storage at all
  explicit NmList(int n);              // empty, room for 256 points of dimension n
  explicit NmList(const NmVector& v);  // one point
  ~NmList();

  // A list is never copied: loci of one list mean nothing in another.
  NmList(const NmList&) = delete;
  NmList& operator=(const NmList&) = delete;

  int dim() const { return m_dim; }
  int count() const { return m_count; }
  int last() const { return m_last; }
  int locus() const { return m_locus; }

  // Cursor movement. operator++ moves to the successor (-1 after the last
  // point) and stays at -1 once there.
  void atLocus(int i) { m_locus = i; }
  NmList& operator++();
  // True when the cursor equals the successor of point i (the walk has just
  // passed i); isPrev(i) is true when point i follows the cursor.
  bool isNext(int i) const;
  bool isPrev(int i) const;

  // Number of points from i to j along the links, both included (1 when
  // i == j). j is expected at or after i; when the walk from i runs off the
  // end without meeting j the points up to the end are counted.
  int count(int i, int j) const;
  // The point halfway from i to j: the middle one of an odd count, the lower
  // of the two middle ones of an even count; i for fewer than 3 points.
  int middle(int i, int j) const;

  // Copy the point at the cursor, or point i, into v (re-dimensioned to the
  // list's dimension first when needed). v is left alone for an invalid locus.
  void object(NmVector& v) const;
  void object(int i, NmVector& v) const;

  // Overwrite the point at the cursor; an unallocated list becomes the
  // one-point list holding v.
  void set(const NmVector& v);
  // Insert after the cursor and move the cursor onto the new point. With the
  // cursor at -1 the list restarts with v as its only point.
  void insert(const NmVector& v);
  void append(const NmVector& v);  // after the last point
  // Insert the points of other in its list order, one after another after
  // the cursor; the cursor ends on the last one inserted.
  void insert(const NmList& other);
  void append(const NmList& other);

  // Empty the list, keeping (reset()) or re-creating (reset(n) with a new
  // dimension) the storage.
  void reset();
  void reset(int n);

  // Whole-list transforms, run over the pool without following links.
  NmList& operator+=(const NmVector& t);  // every point += t
  // Every point p becomes m·p; the dimension becomes m's row count. Ignored
  // when m's column count differs from the dimension.
  NmList& operator*=(const NmMatrix& m);

 private:
  void grow();
  void copyIn(int slot, const NmVector& v);
  bool valid(int i) const { return i >= 0 && i < m_count; }

  int m_dim;
  int* m_next;
  double* m_pool;
  int m_last;
  int m_locus;
  int m_count;
  int m_capacity;
};

#endif

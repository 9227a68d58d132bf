// n-dimensional bound blocks and direction cones for subdivision tests.
//
// NmBoundBlock is a point, an axis-aligned box or a parallelepiped (a base
// point plus k edge vectors, each edge weight in [0, 1]). NmBoundCone bounds a
// set of directions in 1 to 3 dimensions by a centre direction and up to two
// generators. Tests on parallelepipeds and cones are feasibility problems of
// small exchange tableaux (NmMatrix::feasible).
#ifndef ZYGE_NM_BOUND_H
#define ZYGE_NM_BOUND_H

#include "nm_list.h"
#include "nm_matrix.h"
#include "nm_vector.h"
#include "zyge_export.h"

class ZYGE_API NmBoundBlock {
 public:
  NmBoundBlock();                        // empty point block (dimension 0)
  explicit NmBoundBlock(int n);          // point block at the origin
  NmBoundBlock(int n, const double* p);  // point block at p
  NmBoundBlock(int n, const double* base, int k, const double* const* edges);
  NmBoundBlock(const NmBoundBlock& other);
  NmBoundBlock& operator=(const NmBoundBlock& other);
  ~NmBoundBlock();

  int dim() const { return m_base.dim(); }

  // Forms.
  bool isBox() const { return m_corner.dim() > 0; }
  bool isPoint() const { return m_corner.dim() == 0 && m_k == 0; }
  bool isParallelepiped() const { return m_corner.dim() == 0 && m_k > 0; }
  const NmVector& base() const { return m_base; }      // minimum corner of a box
  const NmVector& corner() const { return m_corner; }  // maximum corner of a box; else empty
  int numEdges() const { return m_k; }
  const NmVector& edge(int j) const { return m_edges[j]; }  // 0 <= j < numEdges()

  NmBoundBlock& set(int n, const double* p);                   // point block
  NmBoundBlock& set(int n, const double* p, const double* q);  // box spanned by p, q
  NmBoundBlock& set(int n, const double* base, int k, const double* const* edges);
  NmBoundBlock& set(const NmVector& base, int k, const NmVector* edges);

  // Box: longest side; parallelepiped: longest edge; point: 0.
  double span() const;
  double spanSquared() const;

  NmBoundBlock& operator+=(const NmVector& t);  // translate
  // Linear map. A box maps its two corners and re-sorts them, which is exact
  // for scalings, permutations and their compositions; any other matrix
  // turns the box into the parallelepiped of its mapped axis edges.
  NmBoundBlock& operator*=(const NmMatrix& m);

  // Grow to hold p (dimension dim()).
  void extend(const double* p);

  // Membership. A box has no tolerance; a parallelepiped admits tol; a point
  // block contains nothing.
  bool contains(const double* x, double tol) const;
  bool contains(const NmVector& x, double tol) const;
  // True only when the blocks are proven separated: a test the tableau
  // cannot settle within its pass cap answers "not disjoint".
  bool isDisjoint(const NmBoundBlock& other, double tol) const;
  // True when the ray from x along the positive first axis meets the block.
  bool traceXRay(const NmVector& x, double tol) const;

 private:
  void clearEdges();
  void boxAsParallelepiped(NmBoundBlock& out) const;

  NmVector m_base;
  NmVector m_corner;
  int m_k;
  NmVector* m_edges;
};

// Oriented block of the list records first..last, each holding a point of
// dimension n and its derivative with respect to the curve parameter (2n
// doubles); h is the parameter step between samples. The block spans the
// principal axes of the points, probed for bulges between samples, widened
// by 1% per side and finally lengthened by swell x each edge at both ends.
// False (result untouched) when the eigen-decomposition fails or the curve
// may bulge too far between samples: the caller samples more densely.
[[nodiscard]] ZYGE_API bool getBoundBlock(NmList& list, int n, int first, int last, double h,
                                          NmBoundBlock& result, double swell);

class ZYGE_API NmBoundCone {
 public:
  NmBoundCone();                        // the empty cone
  NmBoundCone(int n, const double* c);  // the single direction c
  NmBoundCone(int n, const double* c, int k, const double* const* g);
  NmBoundCone(const NmBoundCone& other) = default;
  NmBoundCone& operator=(const NmBoundCone& other) = default;
  ~NmBoundCone();

  // Dimension of the centre; 0 for the empty cone.
  int dim() const { return m_centre.dim(); }
  bool isEmpty() const { return m_centre.dim() == 0; }
  const NmVector& centre() const { return m_centre; }
  int numGenerators() const { return m_k; }
  const NmVector& generator(int j) const { return j == 0 ? m_g1 : m_g2; }  // j < 2

  NmBoundCone& set();                        // the empty cone
  NmBoundCone& set(int n, const double* c);  // empty when every c_i is 0
  // Centre c and k (0 to 2) generators; empty when c lies in the convex hull
  // of the points +-g_j (the cone would hold the zero direction).
  NmBoundCone& set(int n, const double* c, int k, const double* const* g);

  // Opening angle in radians; 0 for a single direction.
  double span() const;
  bool containVec(const double* v, double tol) const;  // v in the cone
  bool containDir(const double* v, double tol) const;  // v or -v in the cone
  NmBoundCone opposite() const;
  // The dual cone of a full cone (n - k = 1); otherwise the empty cone.
  NmBoundCone dual() const;
  // True only when proven: the cones share no direction. A test the tableau
  // cannot settle within its pass cap answers "not disjoint".
  bool isDisjoint(const NmBoundCone& other, double tol) const;
  // Disjoint from other and from other's opposite.
  bool isSeparable(const NmBoundCone& other, double tol) const;

  // Linear map of the directions. A map to fewer dimensions refits the cone
  // to the mapped edge directions.
  NmBoundCone& operator*=(const NmMatrix& m);

 private:
  NmVector m_centre;
  int m_k;
  NmVector m_g1;
  NmVector m_g2;
};

// Cone of the directions held in the second halves of the list records
// first..last (2n doubles each, n from 1 to 3); directions shorter than
// 1e-6 of the longest one in the range (and zero or non-finite ones) are
// skipped, so a curve's cone does not depend on its parametrisation speed. False with the empty
// cone when the eigen-decomposition fails or some direction lies nearly at right angles to the
// axis; false with a built cone when the directions did not all lie on one side of the axis (they
// were folded onto it).
[[nodiscard]] ZYGE_API bool getBoundCone(NmList& list, int n, int first, int last,
                                         NmBoundCone& cone);

#endif

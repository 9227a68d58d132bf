// ZyGeKnotVector: the non-decreasing knot sequence of a spline with its own
// knot tolerance. Every comparison between knots uses that tolerance, so knots
// closer than it count as one knot of higher multiplicity.
//
// Nothing here sorts: the knots are assumed non-decreasing, and the editing
// operations keep the order as long as their arguments do.
#ifndef ZYGE_KNOT_VECTOR_H
#define ZYGE_KNOT_VECTOR_H

#include "zyge_array.h"
#include "zyge_export.h"
#include "zyge_fwd.h"

class ZYGE_API ZyGeKnotVector {
 public:
  // The tolerance the spline classes give to the knot vectors they create
  // (1e-9 at load; the host may change it).
  static double globalKnotTolerance;

  // ---- Construction ----------------------------------------------------------
  // Every constructor and set take a tolerance that is negative or not
  // finite as globalKnotTolerance (see setTolerance).
  // Empty, grow length 8.
  explicit ZyGeKnotVector(double tol);
  // Empty with room for size knots (size >= 1); the grow length stays 8 and
  // growSize is not kept.
  ZyGeKnotVector(int size, int growSize, double tol);
  // The n given knots (none for n < 1 or a null array).
  ZyGeKnotVector(int n, const double* knots, double tol);
  ZyGeKnotVector(const ZyArray<double>& knots, double tol);
  ZyGeKnotVector(const ZyGeKnotVector& other);
  // src's knots with the multiplicity of every distinct knot raised by
  // plusMult (a run never drops below zero copies); src's tolerance.
  ZyGeKnotVector(int plusMult, const ZyGeKnotVector& src);
  ~ZyGeKnotVector();

  // Knots (unless self) and always the tolerance.
  ZyGeKnotVector& operator=(const ZyGeKnotVector& other);
  // Knots only; the own tolerance stays.
  ZyGeKnotVector& operator=(const ZyArray<double>& knots);
  // Replaces the content by the n given knots and the tolerance.
  ZyGeKnotVector& set(int n, const double* knots, double tol);

  // ---- Element access (unchecked, as ZyArray) ---------------------------------
  double& operator[](int i) { return mKnots[i]; }
  double operator[](int i) const { return mKnots[i]; }

  double tolerance() const noexcept { return mTolerance; }
  // A tolerance that is negative or not finite is refused: the vector keeps
  // its own (constructors and set take globalKnotTolerance instead, or 0
  // when that is not usable either). Knots closer than a negative
  // tolerance would never be one knot, and span searches would run past
  // their ends.
  ZyGeKnotVector& setTolerance(double tol) noexcept {
    if (isUsableTolerance(tol)) mTolerance = tol;
    return *this;
  }
  static bool isUsableTolerance(double tol) noexcept {
    return tol >= 0.0 && tol <= 1.7976931348623157e308;
  }

  // ---- Queries -----------------------------------------------------------------
  int length() const noexcept { return mKnots.length(); }
  int logicalLength() const noexcept { return mKnots.length(); }
  int physicalLength() const noexcept { return mKnots.physicalLength(); }
  int growLength() const noexcept { return mKnots.growLength(); }
  bool isEmpty() const noexcept { return mKnots.isEmpty(); }
  // First and last knot; 0 for an empty vector.
  double startParam() const noexcept;
  double endParam() const noexcept;

  // Same length and every pair within this tolerance (inclusive).
  bool isEqualTo(const ZyGeKnotVector& other) const;
  // first - tol <= t <= last + tol; false when empty.
  bool contains(double t) const;
  // Some knot lies strictly within the tolerance of t.
  bool isOn(double t) const;
  // The size of the run of knots strictly within the tolerance of knot i
  // that holds position i; 0 for an index outside the vector.
  int multiplicityAt(int i) const;
  // Knots strictly within the tolerance of t, counted from the start up to
  // the first knot above t that is not within it.
  int multiplicityAt(double t) const;
  // Neighbouring pairs further apart than the tolerance.
  int numIntervals() const;
  // The first knot, then each knot further than the tolerance from the one
  // before it in the vector; empty for an empty vector.
  ZyArray<double>& getDistinctKnots(ZyArray<double>& distinct) const;
  // Index i of the span [knot i, knot i+1] holding t (exact comparisons;
  // an interior knot belongs to the span starting at it), and span set to
  // that span. One knot gives 0 and [k, k]; an empty vector gives 0 and
  // leaves span alone.
  int getInterval(int order, double t, ZyGeInterval& span) const;
  // Fills head with the knots up to t followed by headMult copies of t, and
  // tail with tailMult copies of t followed by the knots after t; returns the
  // index of the span holding t. Knots within the tolerance of t on either
  // side are dropped. An empty vector gives two empty vectors and 0.
  int split(double t, ZyGeKnotVector* head, int headMult, ZyGeKnotVector* tail, int tailMult) const;

  // ---- Editing -------------------------------------------------------------------
  ZyGeKnotVector& setLogicalLength(int n);
  ZyGeKnotVector& setPhysicalLength(int n);
  ZyGeKnotVector& setGrowLength(int n);
  // t at position i, count times (nothing for count < 1 or i outside
  // 0 .. length()).
  ZyGeKnotVector& insertAt(int i, double t, int count = 1);
  // t after every knot <= t; t should lie within [first, last].
  ZyGeKnotVector& insert(double t);
  // Returns the new knot's index.
  int append(double t);
  // Joins tail behind this vector. ratio != 0: the total range is shared
  // between this vector and tail in the proportion ratio : 1; ratio == 0:
  // tail is moved to start at this vector's end. This vector's last knot is
  // dropped before tail's knots are appended. tail is rescaled in place.
  ZyGeKnotVector& append(ZyGeKnotVector& tail, double ratio = 0.0);
  ZyGeKnotVector& removeAt(int i);
  ZyGeKnotVector& removeSubVector(int first, int last);
  // Reverses the order and maps each knot k to first + last - k.
  ZyGeKnotVector& reverse();
  // Maps the knots linearly onto [lo, hi]. Knots that span no range all
  // move to lo.
  ZyGeKnotVector& setRange(double lo, double hi);

 private:
  static double usableTolerance(double tol) noexcept;
  ZyArray<double> mKnots;
  double mTolerance;
};

#endif

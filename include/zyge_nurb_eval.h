// ZyGeEvalDataNurbCrv: evaluates one knot span of a NURBS curve at a time.
//
// The span's p + 1 control points (homogeneous, with the weight as the last
// coordinate, for a rational curve) and its 2p + 1 knots are loaded into a
// triangular work area. On that span it offers de Boor evaluation of points
// and derivatives, the B-spline basis functions, the power basis about an
// origin t0 with Horner evaluation, forward differencing, knot insertion and
// removal on the curve's arrays, a bound of the second derivative and access
// to rows, columns and diagonals of the work area.
//
// Work area: for each coordinate a square of cells (column r, row k),
// r, k = 0 .. p, stored at index r * (p + 1) + k of that coordinate's square.
// Column 0 holds the control points; the cells k >= r of column r form de
// Boor's triangle, so cell(p, p) is the point after a de Boor run. The power
// basis occupies column p: cell(p, j) = a_j of sum a_j (t - t0)^j.
//
// The knots of the loaded span are always copied into the evaluator's own
// window (u[0] = knot of index start = span - p, up to u[2p]), unwrapped
// with the period for a periodic curve, so the evaluator never points into
// an array that its curve may reallocate.
//
// Orders from 1 to kMaxOrder are served; any other order, a dimension other
// than 3 or 4, or a failed allocation give an inert evaluator whose results
// are zero.
#ifndef ZYGE_NURB_EVAL_H
#define ZYGE_NURB_EVAL_H

#include "zyge_export.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"

class ZYGE_API ZyGeEvalDataNurbCrv : public ZyGeEvaluatorDataCurve {
 public:
  // Highest order served: degree 64. Beyond it the dense triangle grows with
  // the square of the order and the binomial factors of the power basis
  // (binom(64, 32) ~ 1.8e18) have already eaten every significant digit.
  static constexpr int kMaxOrder = 65;
  // Highest degree whose power basis stays exact to the point tolerance.
  // The conversion multiplies the de Boor differences by up to binom(p, j)
  // and Horner's rule then cancels terms of that size: the rounding grows
  // roughly like 2^p times the coordinates, which passes 1e-12 relative
  // near degree 20 (a unit Bezier of degree 20 is off by 9e-9). Above this
  // degree points and derivatives come from de Boor's algorithm.
  static constexpr int kMaxPowerBasisDegree = 12;
  // The Horner parameter while no derivative value is current.
  static constexpr double kNoHornerParam = 1.23456789e51;

  // dimension 3, or 4 for a rational curve (last coordinate the weight).
  ZyGeEvalDataNurbCrv(int dimension, int order, bool periodic, bool rational);
  ZyGeEvalDataNurbCrv(const ZyGeEvalDataNurbCrv&) = delete;
  ZyGeEvalDataNurbCrv& operator=(const ZyGeEvalDataNurbCrv&) = delete;
  ~ZyGeEvalDataNurbCrv() override;

  // ---- State ------------------------------------------------------------------------
  bool isUsable() const noexcept { return m_triangle != nullptr; }
  int dimension() const noexcept { return m_dimension; }
  int order() const noexcept { return m_order; }
  bool isPeriodic() const noexcept { return m_periodic; }
  bool isRational() const noexcept { return m_rational; }
  // Index of the loaded span, -1 when nothing is loaded.
  int spanIndex() const noexcept { return m_spanIndex; }
  void setSpanIndex(int span) noexcept { m_spanIndex = span; }
  // [knot span, knot span + 1] of the loaded span ([-1, -1] before any).
  ZyGeInterval& spanInterval() noexcept { return m_spanInterval; }
  const ZyGeInterval& spanInterval() const noexcept { return m_spanInterval; }
  // A span is loaded and t lies in it, lower end included, upper excluded.
  bool isValidFor(double t) const noexcept;
  bool isPowerBasisValid() const noexcept { return m_powerBasisValid; }
  bool isForwardDiffValid() const noexcept { return m_forwardDiffValid; }
  double powerBasisOrigin() const noexcept { return m_powerBasisOrigin; }
  // Knot u[j] of the loaded span, j = 0 .. 2p (u[p], u[p + 1] bound it).
  double spanKnot(int j) const noexcept;
  // Forgets the loaded span and everything derived from it.
  void invalidate() noexcept;

  // ---- Loading -------------------------------------------------------------------------
  // The p + 1 control points of the span from index start = span - p (3
  // doubles each, weights beside them for a rational evaluator) and the knots
  // from index start; lastKnot is the index of the curve's last knot and, for
  // a periodic curve, also the number of control points (wrap count).
  void setNurbCurrentData(const double* knots, const double* points, const double* weights,
                          int start, int lastKnot, double unused = 0.0);
  // count points from index start into column-0 rows 0 .. count - 1, or into
  // the flat cells listed in `cells`; periodic: a negative index takes the
  // point from index + wrapCount. Sets the span knots (and the span index to
  // start + p), clears both validity flags.
  void setInputNurbsData(int count, const int* cells, const double* knots, int lastKnot,
                         const double* points, const double* weights, int wrapCount, int start,
                         double unused = 0.0);
  // The reverse: count points (and weights) from the given cells, or from
  // column-0 rows 0 .. count - 1, to the arrays from index start.
  void getOutputNurbsData(int count, const int* cells, double* points, double* weights,
                          int wrapCount, int start) const;

  // ---- de Boor and basis functions --------------------------------------------------
  // de Boor's steps for columns j + 1 .. p from column j; the point is cell(p, p).
  void deBoorEvalPointFromColumn(int j, double t);
  // Column j + 1 := derivative differences of column j.
  void deBoorEvalDerivFromColumn(int j);
  // out (3 doubles) = cell(p, p) divided by its weight; returns the weight
  // (1 for a non-rational evaluator), also written to *w when given.
  double getDeBoorPoint(double* out, double* w) const;
  // Value at t of the degree-p basis function of the span's control point i.
  double evalBasicFunction(int i, double t);
  // out = sum N_i(t) P_i over the span; rational: divided by W = sum N_i w_i
  // with *w = W; non-rational: *w = 0.
  void getCannonEvaledPoint(double t, double* out, double* w);

  // ---- Power basis and Horner ----------------------------------------------------------
  // Column p := coefficients about t0, derivative tables 0 .. 3 filled, the
  // Horner values forgotten.
  void evalPowerBasis(double t0);
  // Column 0 := the control points of the polynomial in column p (about t0)
  // for the span knots.
  void powerBasisToControlPoints(double t0);
  // degree = p; coefficients = column p of coordinate c (a_0 .. a_p).
  void getCoordPolynomial(int c, int& degree, double*& coefficients) const;
  // k-th derivative (dimension doubles) of the homogeneous span polynomial at
  // t; zero for k > p.
  void evalHornerInPowerBasis(double t, int k, double* out) const;
  // Makes the derivative value k (0 .. 3) at t current from the tables; a
  // rational evaluator keeps all values up to k for reuse at the same t.
  void hornerEvaluator(double t, int k);
  // The k-th derivative of the curve point (3 doubles), divided out for a
  // rational evaluator (which writes nothing for k > 3).
  void powerBasisEvaluator(int k, double t, double* out);
  // Point (3 doubles) and its first n derivatives (3 doubles each) at t from
  // the power basis, the rational ones divided out; *w = weight (1 when not
  // rational). Any n >= 0 is served.
  void evalPntDerivInPowerBasis(double t, int n, double* point, double* derivs, bool rational,
                                double* w) const;
  // Point (3 doubles) and its first n derivatives (3 doubles each) at t by
  // de Boor's algorithm on the loaded control points and their derivative
  // nets, the rational ones divided out; *w = weight (1 when not rational).
  // Reads the loaded span only: the triangle, the power basis and the Horner
  // values stay as they are, and nothing is allocated. Any n >= 0 is served.
  void evalPntDerivByDeBoor(double t, int n, double* point, double* derivs, double* w) const;
  // Whether the power basis of this order reproduces the span within the
  // point tolerance (see kMaxPowerBasisDegree); de Boor serves above it.
  bool isPowerBasisExact() const noexcept { return m_order - 1 <= kMaxPowerBasisDegree; }
  // Values of derivatives 0 .. 3 at the Horner parameter (dimension doubles).
  const double* derivValue(int k) const noexcept;
  double hornerParam() const noexcept { return m_hornerParam; }
  int hornerCount() const noexcept { return m_hornerCount; }

  // ---- Per-span coefficient table --------------------------------------------------------
  // The curve's own evaluator keeps the power basis of every span it has
  // visited, so that random access costs a span lookup and a Horner pass.
  // Non-rational, at most kMaxPowerBasisDegree, at most kMaxTableSpans
  // spans. The table goes with the evaluator and is cleared by insertKnot
  // and removeKnot (span indices shift).
  static constexpr int kMaxTableSpans = 1 << 15;
  static constexpr int kTableChunk = 64;
  // Coefficients of span index `span` (order doubles per coordinate, a_0 ..
  // a_p of coordinate c from c x order) and their origin, or null.
  const double* tabledSpan(int span, double& origin) const noexcept;
  // Builds the power basis of the loaded span about its midpoint and keeps
  // it under its span index among spanCount; null when it cannot be kept.
  const double* tableLoadedSpan(int spanCount, double& origin);
  // The same for span index `span` of a non-rational, non-periodic curve of
  // degree 1 to 5 straight from the curve's arrays (knots; points, 3
  // doubles each), without loading it: the caller vouches that its 2p + 1
  // knots from span - p and its p + 1 points from span - p lie inside
  // them. The loaded span stays as it is. Null for other curves or when
  // the entry cannot be kept.
  const double* tableSpan(const double* knots, const double* points, int span, int spanCount,
                          double& origin);
  void clearSpanTable() noexcept;
  // Point and n <= 3 derivatives (3 doubles each) at origin + s from tabled
  // coefficients of this order.
  static void evalTabled(const double* coefficients, int order, double s, int n, double* point,
                         double* derivs) noexcept;

  // ---- Forward differences -------------------------------------------------------------
  // Coefficients c(j, m) of the j-th forward difference of step h at t0,
  // sum_{m=j..p} c(j, m) h^m; kept in columns 0 .. p - 1 (the control points
  // are overwritten, so the span counts as unloaded afterwards).
  void evalForwardDiffBasis(double t0);
  // The same coefficients written to out (per coordinate, for j = 1 .. p the
  // values c(j, j) .. c(j, p)); the control points stay.
  void evalForwardDiffBasis(double t0, double* out);
  // Forward differences of step h at the origin.
  void evalForwardDiffsAtOrigin(double h);
  // The point (3 doubles) at t0 + n h by Newton's forward formula.
  void evalPntInForwardDiffBasis(int n, double* out, bool rational) const;
  // An upper bound of |second derivative| over [t0, t0 + h], every coordinate
  // (the weight included), from the power basis about t0 (which must be
  // current). Exact maxima for orders 3 to 5; above, the sum of the
  // magnitudes of the terms at s = h. Orders 1 and 2 give 0.
  double d2UpperBound(double h) const;

  // ---- Knot editing on the curve's arrays -------------------------------------------
  // Inserts t r times into the span whose first control point is start; the
  // r new points follow the span's p + 1 points in the (already grown)
  // arrays. Returns r (0 when nothing could be done). Leaves nothing loaded.
  int insertKnot(const double* knots, double* points, double* weights, int start, int r,
                 int lastKnot, double t);
  // Removes up to r copies of t from the span whose points start at start:
  // the arrays hold the p + 1 + r points and the knots that inserting t r
  // times produced. Each removal must reproduce the points within tol.
  // Writes the reduced points back and returns the number removed; the
  // caller drops that many points (after the written ones) and knots.
  int removeKnot(const double* knots, double* points, double* weights, int start, int r,
                 int lastKnot, double t, double knotTol, double tol);

  // ---- Rows, columns, diagonals (coordinates firstCoord .. lastCoord) ---------------
  void getColumn(int r, int fromRow, int firstCoord, int lastCoord, double* out) const;
  void setColumn(int r, int fromRow, int firstCoord, int lastCoord, const double* in);
  // Column r rows 0 .. m - 1 := other's column sourceColumn (m the smaller
  // order); rows m .. p := 0.
  void setColumn(int r, int sourceColumn, const ZyGeEvalDataNurbCrv& other, int firstCoord,
                 int lastCoord);
  void getRow(int k, int firstCoord, int lastCoord, double* out) const;
  void getRowReverse(int k, int firstCoord, int lastCoord, double* out) const;
  void getDiagonal(int firstCoord, int lastCoord, double* out) const;
  void getDiagonalReverse(int firstCoord, int lastCoord, double* out) const;

  // Cell (column r, row k) of coordinate c; no bounds check.
  double cell(int c, int r, int k) const noexcept { return m_triangle[index(c, r, k)]; }

 private:
  int index(int c, int r, int k) const noexcept { return (c * m_order + r) * m_order + k; }
  double& at(int c, int r, int k) noexcept { return m_triangle[index(c, r, k)]; }
  // Copies the 2p + 1 knots of the span from index start into the window.
  void loadSpanKnots(const double* knots, int start, int lastKnot);
  // The index of point `i` in arrays of wrapCount points (periodic wrap).
  int wrapIndex(int i, int wrapCount) const noexcept;
  // The table entry of span (the origin slot, then the coefficients), the
  // table and the span's chunk made when missing; null when not kept.
  double* tableEntry(int span, int spanCount);
  // Basis values N_0 .. N_p at t into column p of coordinate 0.
  void basisFunctions(double t);
  // Clamps a coordinate range to [0, dimension - 1]; false when empty.
  bool coordRange(int& first, int& last) const noexcept;

  int m_dimension;
  int m_order;
  int m_spanIndex;
  ZyGeInterval m_spanInterval;
  bool m_powerBasisValid;
  bool m_forwardDiffValid;
  bool m_periodic;
  bool m_rational;
  double m_powerBasisOrigin;
  double* m_triangle;          // dimension x order x order cells; owns the whole block
  double* m_derivTables[4];    // table k: (order - k) x dimension doubles, k < order
  double m_derivValues[4][4];  // derivatives 0 .. 3 at the Horner parameter
  double m_hornerParam;
  int m_hornerCount;
  const double* m_spanKnots;  // the window below
  double* m_knotWindow;       // 2 x order - 1 unwrapped knots
  // Chunks of kTableChunk spans, each allocated at its first store: per
  // span 1 + 3 x order doubles, the origin (NaN: none) and the coefficients.
  double** m_spanTable;
  int m_tableSpans;
};

#endif

// ZyGeImpNurbCurve3d: non-uniform rational B-spline curves of any degree up
// to kMaxDegree, clamped or periodic, rational or not.
//
// Storage forms:
// - clamped: knots = control points + degree + 1, the end knots repeated
//   more than degree times; domain [knot[degree], knot[m - 1 - degree]];
// - periodic: knots = control points + 1; control point i + N is control
//   point i, knot[N + j] = knot[j] + P and knot[-j] = knot[N - j] - P with
//   the period P = last knot - first knot; domain [first knot, last knot];
// - unclamped long form (knots = points + degree + 1, ends not repeated):
//   only inside the conversions between the two forms.
// A rational curve stores each control point multiplied by its weight;
// everything that hands points out divides by the weight again.
//
// Evaluation goes through a span evaluator (ZyGeEvalDataNurbCrv) that the
// curve keeps as its cache; every change of the definition drops it. The
// const evaluation operations change that cache, so one curve object is
// evaluated by one thread at a time.
#ifndef ZYGE_IMP_NURB_H
#define ZYGE_IMP_NURB_H

#include <cstdint>

#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_point.h"
#include "zyge_imp_spline.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_nurb_eval.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGeImpEllipArc3d;

class ZYGE_API ZyGeImpNurbCurve3d : public ZyGeImpSplineEnt3d {
 public:
  // The highest degree a curve may have (the span evaluator's limit).
  static constexpr int kMaxDegree = ZyGeEvalDataNurbCrv::kMaxOrder - 1;

  // The storage form that setPeriodicity converts to.
  enum PeriodicFormat : int { kNonPeriodicFormat = 0, kPeriodicFormat = 1 };

  // ---- Construction (none of these notifies) -------------------------------------------
  // Degree 1 from (0,0,0) to (1,0,0) over knots [0, 0, 1, 1]; flag word 0x600.
  ZyGeImpNurbCurve3d();
  // The degree and rationality only: no knots, no control points, interval
  // [0, 0]. Such a curve evaluates to the origin until it gets a definition.
  ZyGeImpNurbCurve3d(int degree, bool rational);
  // Spline base, degree and weights; evaluation mode off, no cache.
  ZyGeImpNurbCurve3d(const ZyGeImpNurbCurve3d& other);
  // An empty curve completed by setDefinitionData; the periodic flag has no
  // effect (the counts decide). Input that fits no form leaves the empty curve.
  ZyGeImpNurbCurve3d(int degree, const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points,
                     const ZyArray<double>* weights, bool periodic);
  // A NURBS curve that follows another curve within tol (see the
  // conversions below).
  ZyGeImpNurbCurve3d(const ZyGeImpCurve3d& curve, double tol);
  // Cubic interpolation of fit points (kept as the curve's fit data): a C2
  // cubic with natural or tangent end conditions, or a C1 Hermite cubic
  // when there is a tangent per fit point (see regenerate). Evaluation
  // mode on for the first form. The periodic flag of the tangent forms is
  // not honoured: the result is open.
  ZyGeImpNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints, const ZyGeVector3d& startTangent,
                     const ZyGeVector3d& endTangent, bool startTangentDefined,
                     bool endTangentDefined, ZyGe::KnotParameterization param,
                     const ZyGeTol& fitTol);
  ZyGeImpNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints, const ZyGeTol& fitTol);
  ZyGeImpNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                     const ZyArray<ZyGeVector3d>& fitTangents, const ZyGeTol& fitTol,
                     bool isPeriodic);
  ZyGeImpNurbCurve3d(const ZyGeKnotVector& fitKnots, const ZyArray<ZyGePoint3d>& fitPoints,
                     const ZyArray<ZyGeVector3d>& fitTangents, const ZyGeTol& fitTol,
                     bool isPeriodic);
  // Global interpolation of any degree: the curve passes every point at its
  // parameter (the polyline's knots, or chord lengths from 0), knots placed
  // by averaging degree consecutive parameters, one banded system for all
  // control points. The degree is capped to 1 .. points - 1 (and
  // kMaxDegree). Periodic: the points are taken as closed (a closing copy of
  // the first is added when the last differs) and the result is the
  // periodic form, C(degree - 1) across the seam. A singular system
  // (coincident parameters) gives the degree-1 curve through the points;
  // fewer than 2 points or non-finite input the empty curve. The polyline
  // form keeps no fit data, the point form keeps chord-length fit data.
  ZyGeImpNurbCurve3d(int degree, const ZyGeImpPolyline3d& polyline, bool isPeriodic);
  ZyGeImpNurbCurve3d(int degree, const ZyArray<ZyGePoint3d>& points, const ZyGeTol& fitTol,
                     bool isPeriodic);
  ~ZyGeImpNurbCurve3d() override;
  // Spline base, degree, weights; evaluation mode off, cache dropped, fit
  // data replaced by a copy of the source's; notifies.
  ZyGeImpNurbCurve3d& operator=(const ZyGeImpNurbCurve3d& other);

  // ---- Definition data ------------------------------------------------------------------
  // Degree, the rational and periodic bits, the knots (with their
  // tolerance), the control points divided by their weights, the weights.
  void getDefinitionData(int& degree, bool& rational, bool& periodic, ZyGeKnotVector& knots,
                         ZyArray<ZyGePoint3d>& points, ZyArray<double>& weights) const;
  // Replaces the whole definition; the form follows from the counts (n
  // points, m knots): n = m - 1 periodic; n = m periodic with a closing point
  // (the last point and weight are dropped); m = n + degree + 1 clamped, or
  // unclamped and then converted to the clamped equivalent. Rational exactly
  // when weights holds n weights. The flag word becomes 0x600 (with the
  // periodic and rational bits), the fit data and the cache go, the
  // evaluation mode goes off, the natural interval is set; notifies.
  // Refused (false, the curve unchanged) for a degree outside 1..kMaxDegree,
  // counts that fit no form, fewer than degree + 1 points (degree and at
  // least 2 for the periodic form), decreasing or non-finite knots, an empty
  // domain, non-finite points, weights that are not finite and positive, or
  // a knot tolerance that is negative or not finite.
  [[nodiscard]] bool setDefinitionData(int degree, ZyGeKnotVector knots,
                                       ZyArray<ZyGePoint3d> points, const ZyArray<double>* weights,
                                       bool periodic = false);
  // The periodic bit.
  bool getPeriodicity() const noexcept { return isPeriodic(); }
  int numWeights() const noexcept { return m_weights.length(); }
  // Weight i; 1 for an index without a stored weight.
  double weightAt(int i) const;
  const ZyArray<double>& weights() const noexcept { return m_weights; }

  // false: points by de Boor on the cached span where possible; true: always
  // through the span's power basis. A change rebuilds the cache first.
  bool evalMode() const noexcept { return m_evalMode; }
  ZyGeImpNurbCurve3d& setEvalMode(bool mode);

  // Drops the fit data (the cache with it) and notifies; false when there
  // was none.
  bool purgeFitData();

  // ---- Fit data ----------------------------------------------------------------------
  // The owned fit data, null when there is none.
  const ZyGeImpFitData3d* fitData() const noexcept { return m_pFitData; }
  // The same for editing; edits take effect at the next regenerate.
  ZyGeImpFitData3d* fitData() noexcept { return m_pFitData; }
  // Rebuilds degree (3), knots and control points from the fit data; does
  // not notify. n fit points (after dropping repeats) at fit knots u:
  // - no tangent per point: the C2 cubic with knots u(0) x4, u(1 .. n-2),
  //   u(n-1) x4 through every fit point, with the end tangents as first
  //   derivatives or a vanishing second derivative at a free end;
  // - a tangent per point: the C1 Hermite cubic with every interior knot
  //   doubled, passing each fit point with its tangent as derivative (a
  //   periodic set one tangent short uses the first for the last point).
  // A fit tolerance above gTol (3 or more points) fits points first moved
  // towards a fair cubic by at most that tolerance; the stored points stay.
  // Fewer than 2 points, fit knots that are not finite and increasing, or
  // non-finite data leave the definition unchanged.
  void regenerate();
  // For a cubic: new fit data at the distinct knots (end tangents from the
  // derivatives there, triple inner knots as kinks; closed when periodic).
  // false, nothing changed, for any other degree.
  bool buildFitData(ZyGe::KnotParameterization hint);
  // The distinct inner knots (first to second-to-last) whose multiplicity
  // equals the degree; false when there are none or no knots.
  bool hasKinks(ZyArray<double>& kinks) const;
  // Regeneration of a cubic with kinks: segment by segment between the
  // kinks, keeping knots and corners; a segment still passing its fit
  // points (and end tangents) keeps its control points bit for bit, any
  // other is re-interpolated with natural ends at the kinks. With spaced
  // fit knots the knot values follow the fit knots first. A rational curve,
  // or fit data whose points or knots do not cover the segments, leaves
  // the definition as it is (or the segment concerned, respectively).
  void regenerateWithKinks(const ZyArray<double>& kinks);
  // One segment from knot index a to b, control points from c, fit points
  // from f; appends its control points to out and advances a, c and f.
  void computeKinkedCurveSegment(int& a, int b, int& c, int& f,
                                 const ZyArray<ZyGePoint3d>& fitPoints,
                                 const ZyArray<int>& kinkIndices, ZyArray<ZyGePoint3d>& out);
  // Which parameterization spaces the knots over the points (tolerance
  // 1e-10); false, result untouched, for fewer than 2 points or counts
  // that differ.
  static bool calculateKnotParamFromFpAndKnots(const ZyArray<ZyGePoint3d>& points,
                                               const ZyArray<double>& knots,
                                               ZyGe::KnotParameterization hint,
                                               ZyGe::KnotParameterization& result);

  // ---- Knots and storage forms -----------------------------------------------------------
  // Inserts t count times without changing the shape; the multiplicity never
  // exceeds the order (reaching it splits the curve with a doubled point), a
  // knot already above the degree is left alone, and so is a t outside the
  // domain of a non-periodic curve. A periodic curve whose knot would exceed
  // the degree in multiplicity is made non-periodic first. Does not notify.
  ZyGeImpNurbCurve3d& insertKnot(double t, int count);
  // Fills the curve, whose knots, points and weights are empty, with the
  // clamped equivalent of the unclamped long-form data (points in stored
  // form); rational when weights is given. Counts that do not match, a
  // non-finite point or a weight that is not finite and positive leave the
  // curve unchanged.
  void setFromUnclampedLongFormat(int degree, const ZyGeKnotVector& knots,
                                  const ZyArray<ZyGePoint3d>& points,
                                  const ZyArray<double>* weights);
  // Unclamps both ends of a clamped curve in place (same curve over the
  // domain); false, unchanged, for a curve too short to unclamp.
  bool unclampedCurveToLongFormat();
  // Long form whose first degree points repeat at its end -> periodic short
  // form (the caller sets the periodic bit); false, unchanged, when the
  // counts do not allow it.
  bool convertUnclampedLongToShort();
  // kPeriodicFormat: makes a curve whose long form closes on itself periodic
  // (false, unchanged, otherwise); kNonPeriodicFormat: the clamped
  // equivalent of a periodic curve. Any other value only drops the cache and
  // notifies.
  bool setPeriodicity(PeriodicFormat format);
  // setPeriodicity(kNonPeriodicFormat).
  ZyGeImpNurbCurve3d& makeNonPeriodic();
  // At least 2 * degree + 2 knots, both end knots of multiplicity > degree.
  static bool isClamped(const ZyGeKnotVector& knots, int degree);
  // Sets knot i (nothing for an index outside), drops the cache, notifies.
  // Refused (the curve unchanged) for a knot that is not finite, that would
  // break the knots' order, or that would leave an empty domain.
  ZyGeImpNurbCurve3d& setKnotAt(int i, double k);

  // ---- Knot, weight and control-point editing --------------------------------------------
  // Sets weight i of a rational curve and rescales stored point i with it,
  // so the point's position stays; drops the cache, notifies. Nothing for
  // an index without a weight or a weight that is not finite and positive.
  ZyGeImpNurbCurve3d& setWeightAt(int i, double w);
  // Non-rational: unit weights, then every weight and stored point times w
  // (the shape stays); rational: every weight and stored point times w.
  // Sets the rational bit, drops the cache, notifies. Nothing for a w that
  // is not finite and positive.
  ZyGeImpNurbCurve3d& makeRational(double w);
  // Raises the multiplicity of the knot at t to m (at most the order) by
  // knot insertion; the shape stays. Nothing for a periodic curve.
  ZyGeImpNurbCurve3d& addKnot(double t, int m);
  // At an interior knot: a multiplicity above the order is lowered to the
  // order; at exactly the order, when the two sides meet within tol, one
  // knot and one control point go, making the curve continuous there.
  // Nothing for a periodic curve, a t that is no interior knot or sides
  // that do not meet. Does not notify (callers finish the curve).
  ZyGeImpNurbCurve3d& removeKnot(double t, const ZyGeTol& tol);
  // Removes every knot at the interior knot t with one control point each
  // (the shape changes; fit-point deletion regenerates the curve). false,
  // unchanged, for a periodic or empty curve or a t that is no interior knot.
  [[nodiscard]] bool removeKnotAtValue(double t);
  // Raises the degree by n, the shape unchanged: every knot's multiplicity
  // grows by n. A periodic curve is made clamped first. Nothing for n < 1,
  // a resulting degree above kMaxDegree or a curve without a definition.
  // Degrees above the span evaluator's power-basis limit lose digits.
  ZyGeImpNurbCurve3d& elevateDegree(int n);
  // Inserts the knot t and the control point p (weight w when rational) at
  // the control point whose Greville abscissa follows t. false, unchanged,
  // when t already has multiplicity >= degree, lies outside a clamped
  // domain, or p, t or w is not finite (w must be positive).
  [[nodiscard]] bool addControlPointAt(double t, const ZyGePoint3d& p, double w);
  // Removes control point i and one knot (a clamped curve of degree + 1
  // points, or a periodic one of degree points, also loses a degree).
  // false, unchanged, for an index outside, fewer than 3 points, or a
  // periodic curve of fewer than 4.
  [[nodiscard]] bool deleteControlPointAt(int i);
  // Cuts the definition to the current interval (nothing when it is the
  // whole domain).
  ZyGeImpNurbCurve3d& hardTrim();
  // Cuts the definition to [a, b] (a periodic curve becomes clamped), the
  // shape over [a, b] unchanged, and sets the natural interval. Ends at the
  // domain's ends (within the knot tolerance) only set the interval.
  // Nothing for a >= b, non-finite ends or ends outside the domain.
  ZyGeImpNurbCurve3d& hardTrimByParams(double a, double b);

  // ---- Splitting, joining and discontinuities ---------------------------------------------
  // Two new clamped curves (malloc'd, owned by the caller), the part before
  // t and the part after t, together the whole definition (a periodic curve
  // is cut in its clamped form); the first ends where the second starts.
  // A t within the knot tolerance of a knot is split at that knot. Fit data
  // and a trimmed interval are not carried over; tag 42, or -36 for a curve
  // of a 2D handle. Both null when t is not strictly inside the domain (by
  // the knot tolerance), is not finite, or the curve has no definition.
  void getSplitCurves(double param, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override;
  // The interior knots inside the interval (its ends excluded) of
  // multiplicity >= degree where the sides' points differ under tol or
  // their first derivatives by more than vectorTol relative to their size
  // (at least 1), ascending; true when there is any. Clears params.
  bool getParamsOfC1Discontinuity(ZyArray<double>& params, const ZyGeTol& tol) const override;
  // The interior knots of multiplicity >= degree where the sides' points
  // differ, a side's derivative vanishes (gTol) or the directions differ
  // under tol, whatever the interval; true when there is any.
  bool getParamsOfG1Discontinuity(ZyArray<double>& params, const ZyGeTol& tol) const;
  // Cuts the curve (hard-trimmed to range first when one is given and
  // differs from the interval) at the ascending parameters inside it; the
  // pieces (new curves, owned by the caller) go to pieces. true when at least
  // one cut was made; false with pieces empty otherwise.
  [[nodiscard]] bool explodeAtParams(const ZyArray<double>& params, ZyArray<void*>& pieces,
                                     const ZyGeImpInterval* range) const;
  // explodeAtParams at the G1 discontinuities (gTol), flag 1 for every
  // piece. false, both lists untouched, when there is none or no cut.
  bool explode(ZyArray<void*>& pieces, ZyArray<int>& newFlags,
               const ZyGeImpInterval* range) const override;
  // Appends other after this curve: both cut to their intervals at the
  // joint, weights matched at the joint, the lower degree raised, the
  // knots of other shifted to follow; a joint where the curves meet (tol)
  // keeps multiplicity degree. A gap is not closed: the curve jumps there.
  // Nothing happens when either curve is periodic or lacks a definition.
  // other may be this curve (it is copied first). The fit data is dropped,
  // the natural interval set; notifies. Returns this curve.
  ZyGeImpNurbCurve3d& joinWith(const ZyGeImpNurbCurve3d& other, const ZyGeTol& tol);
  // A new curve: a copy of this joined with a NURBS curve, or, when the
  // other is no NURBS curve or the NURBS join cannot take (a periodic or
  // undefined curve), the curve base's composite of the two. Null for null.
  ZyGeImpCurve3d* join(ZyGeImpCurve3d* curve, const ZyGeTol& tol) const override;

  // ---- From other curves --------------------------------------------------------------------
  // The exact forms below replace the definition; input that has none
  // (non-finite data, an empty sweep, too many points for kMaxDegree)
  // leaves the empty cubic: degree 3, no knots, no points, which evaluates
  // to the origin and reports itself degenerate.
  // The unit circle arc from angle a0 to a1 > a0 in the XY plane by angle,
  // rational quadratic in 1 to 4 spans of at most a quarter turn (sweeps
  // beyond a full turn get a span per quarter turn, up to 16 turns; longer
  // ones, empty or non-finite sweeps change nothing). Drops fit data and
  // cache; the interval is left as it is and nothing is notified.
  ZyGeImpNurbCurve3d& setToUnitArc(double a0, double a1);
  // The exact rational quadratic of an elliptical or circular arc; the
  // parameter is the arc's angle.
  explicit ZyGeImpNurbCurve3d(const ZyGeImpEllipArc3d& arc);
  // Degree 1 from the start to the end point of the stored bounds over
  // [0, length] ([0, 1] for a zero-length entity).
  explicit ZyGeImpNurbCurve3d(const ZyGeImpLinearEnt3d& line);
  // Degree 1 through the fit points at the polyline's knots.
  explicit ZyGeImpNurbCurve3d(const ZyGeImpPolyline3d& polyline);
  // The Bezier curve of degree n - 1 on the n points over [0, 1] (2 to
  // kMaxDegree + 1 points).
  explicit ZyGeImpNurbCurve3d(ZyArray<ZyGePoint3d> points);
  // The general constructor (curve, tol) takes, in this order: a composite
  // -> the empty cubic; a polyline, a linear entity (a free end put one unit
  // from the bounded one, [0, 1] when both are free) or an elliptical arc ->
  // the exact forms above; a NURBS curve of degree below 4 -> a copy; any
  // other curve over a bounded interval -> a C1 cubic through Hermite
  // samples of the curve at its own parameters, within tol of the curve at
  // equal parameters (checked at the quarter points of every span; the
  // samples are refined while it is not, at most 4 times).
  // The cubic from p0 (direction t0) to p1 (direction t1) over [a, b], its
  // inner points along the directions at a length chosen from the
  // least-squares solution of t0 x0 + t1 x1 = p1 - p0.
  ZyGeImpNurbCurve3d(ZyGePoint3d p0, ZyGeVector3d t0, ZyGePoint3d p1, ZyGeVector3d t1, double a,
                     double b);
  // The cubic Hermite segment over [a, b] with the end points and end
  // derivatives; drops weights, fit data and cache; notifies; the interval
  // is left as it is. Nothing for non-finite data or a >= b.
  ZyGeImpNurbCurve3d& setToHermiteCubic(const ZyGePoint3d& p0, const ZyGePoint3d& p1,
                                        const ZyGeVector3d& d0, const ZyGeVector3d& d1, double a,
                                        double b);
  // The n-th derivative curve of the (polynomial) definition into out: the
  // curve itself for n = 0, degree - n for n < degree; the piecewise
  // constant n = degree is given in degree-1 form (each value twice, the
  // knots doubled); n > degree gives the zero curve over the domain. A
  // zero knot difference gives a zero point. For a rational curve the
  // weighted points are differentiated as they are (the derivative of the
  // numerator). A negative n or a curve without a definition gives the
  // zero curve [0, 1].
  void getDerivativeCurve(int n, ZyGeImpNurbCurve3d& out) const;

  // ---- Periodicity, closing and opening -----------------------------------------------
  // Two rule sets, chosen by gGeOldPeriodicBehavior at every call (0: the
  // current rules, else the old ones).
  // Closes the curve when needed, then makes it periodic (current rules;
  // a closed curve whose long form does not close on itself stays closed
  // and clamped) or only closes it (old rules). false, unchanged, for a
  // degenerate curve; true at once for a periodic one.
  bool makePeriodic();
  // An open curve becomes closed (a closed one stays as it is):
  // current rules: fit data is closed and regenerated; without fit data the
  //   control points repeating the first point at either end go and the
  //   rest is read as a uniform periodic polygon (the shape changes; fewer
  //   than 3 points or than the degree left: nothing changes);
  // old rules: fit data is closed and regenerated (a kinked curve gets its
  //   closing span first); without fit data a cubic connector from the end
  //   back to the start is joined on (a quadratic is raised to a cubic).
  ZyGeImpNurbCurve3d& makeClosed();
  // A closed curve becomes open (an open one stays as it is), after the
  // definition is cut to the interval:
  // current rules: fit data loses its last fit point (3 or more), a
  //   periodic polygon of degree 1 loses its closing segment, any other
  //   curve (a periodic one first in its clamped form) its last control
  //   point;
  // old rules: the last span is cut off (a one-span curve stays).
  ZyGeImpNurbCurve3d& makeOpen();

  // ---- Fit-data editing ----------------------------------------------------------------
  // Without fit data every member below returns false and changes nothing,
  // except setFitData (which creates it) and numFitPoints (0). Indices
  // outside the fit data give false too. Every edit that changes the fit
  // data drops the cache, regenerates the curve from it and notifies.
  int numFitPoints() const;
  bool getFitPointAt(int i, ZyGePoint3d& point) const;
  bool getFitTangentAt(int i, ZyGeVector3d& tangent) const;
  bool getFitTolerance(ZyGeTol& tol) const;
  // Each end tangent is written only when present.
  bool getFitTangents(ZyGeVector3d& start, ZyGeVector3d& end) const;
  bool getFitTangents(ZyGeVector3d& start, ZyGeVector3d& end, bool& hasStart, bool& hasEnd) const;
  bool getFitKnotParameterization(ZyGe::KnotParameterization& param) const;
  // The fit points, tolerance, isTangentsExist = true, the end tangents
  // (zero when missing) and the parameterization.
  bool getFitData(ZyArray<ZyGePoint3d>& points, ZyGeTol& tol, bool& isTangentsExist,
                  ZyGeVector3d& start, ZyGeVector3d& end, ZyGe::KnotParameterization& param) const;
  // Every fit point on the curve at its fit knot (gTol), and at each end the
  // first derivative equal to the end tangent, or a zero second derivative
  // where there is none.
  bool isInterpolating() const;
  // Fit point i replaced (the fit knots are not recomputed).
  bool setFitPointAt(int i, const ZyGePoint3d& point);
  bool setFitTangentAt(int i, const ZyGeVector3d& tangent);
  bool setFitTolerance(const ZyGeTol& tol);
  // A zero vector drops that end's tangent.
  bool setFitTangents(const ZyGeVector3d& start, const ZyGeVector3d& end);
  // Each end: true sets the tangent, false removes it.
  bool setFitTangents(const ZyGeVector3d& start, const ZyGeVector3d& end, bool useStart,
                      bool useEnd);
  // The same value again: true, nothing regenerated. Leaving custom knots
  // with only end tangents drops them (they were derivatives for the old
  // knots).
  bool setFitKnotParameterization(ZyGe::KnotParameterization param);
  // Inserts a fit point before index i (i = count appends). With spaced
  // knots the fit knots are recomputed; with custom knots or kinks the new
  // point gets a knot of its own halfway between its neighbours' (at an
  // end: the end keeps its knot and the old end point moves halfway in),
  // the end tangents are dropped and the fit tolerance stays. false, the
  // curve unchanged, when that cannot be done.
  bool addFitPointAt(int i, const ZyGePoint3d& point);
  // Removes fit point i; with custom knots or kinks one distinct knot of
  // the curve goes with it (never a domain end) and the end tangents are
  // dropped.
  bool deleteFitPointAt(int i);
  // New fit data (or the existing one reset) from points, end tangents and
  // a parameterization; the curve is made periodic when the points close,
  // the tangents are equal and not zero and the points are not all in one
  // place.
  ZyGeImpNurbCurve3d& setFitData(const ZyArray<ZyGePoint3d>& points, const ZyGeVector3d& start,
                                 const ZyGeVector3d& end, ZyGe::KnotParameterization param,
                                 const ZyGeTol& fitTol);
  // Custom fit knots (one per point); made periodic when asked.
  ZyGeImpNurbCurve3d& setFitData(const ZyGeKnotVector& fitKnots, const ZyArray<ZyGePoint3d>& points,
                                 const ZyGeVector3d& start, const ZyGeVector3d& end,
                                 const ZyGeTol& fitTol, bool isPeriodic);
  // Chord knots, no tangents; the degree is stored first (regeneration
  // keeps it only for a kinked curve of degree 2 or more, else makes it 3).
  ZyGeImpNurbCurve3d& setFitData(int degree, const ZyArray<ZyGePoint3d>& points,
                                 const ZyGeTol& fitTol);
  // The fit data's compression; the curve is not regenerated.
  bool compressFitData();

  // ---- Offset support --------------------------------------------------------------------
  // Control points that repeat the start (true) or end point make the end
  // derivative vanish. When the first derivative at the first (last) knot
  // is zero under tol, the points after (before) the end point that equal
  // it are pulled apart along the way to the first point that differs,
  // V = that point - end point: the k-th repeat moves by k V / 1000.
  // Positions are compared and moved (a rational curve keeps its weights).
  // false, nothing moved, when the derivative is not zero, there is no
  // repeat or every point coincides. Not notified: callers repair copies.
  bool removeDuplicateControlPoints(bool atStart, const ZyGeTol& tol);
  // For a degenerate curve only: a repaired copy (both ends), owned by the
  // caller, when points moved and the copy is no longer degenerate; else null.
  ZyGeImpNurbCurve3d* removeDuplicateControlPoints(const ZyGeTol& tol) const;
  // The exact offset (a new entity owned by the caller, or null): a curve
  // with tangent breaks is offset as the composite of its smooth pieces (gap
  // filling by extType); a degenerate one has none; a closed one whose
  // offset misses closing by a hair (above tol, at most 1e-6) is offset
  // after smoothForOffset; any other is the generic offset curve. The
  // arrays, when both given, receive the offset's backward runs.
  ZyGeImpEntity3d* exactOffset(double distance, const ZyGeVector3d& normal, ZyArray<double>* lowers,
                               ZyArray<double>* uppers, ZyGe::OffsetCrvExtType extType,
                               const ZyGeTol& tol) const override;
  // For a closed, non-periodic curve with at least 4 control points whose
  // end points coincide, whose offset by distance leaves a seam gap above
  // tol and at most 1e-6, and whose second-to-last point lies within 1e-6
  // of the line through the first two: a copy (owned by the caller) with
  // that point moved onto the line and the last point set to the first, so
  // the seam tangents are collinear (positions, for a rational curve too).
  // Null otherwise.
  ZyGeImpNurbCurve3d* smoothForOffset(double distance, const ZyGeVector3d& normal,
                                      const ZyGeTol& tol) const;

  // ---- Evaluation ---------------------------------------------------------------------------
  // The cache: delete and make a new one / rebuild / delete.
  void setCurrentStorage() const;
  void resetCurrentStorage();
  void freeCurrentStorage();
  const ZyGeEvalDataNurbCrv* evalCache() const noexcept { return m_pCache; }
  // Loads the span holding t into the cache (made when missing) or into e;
  // false, nothing loaded, when the definition cannot be evaluated.
  [[nodiscard]] bool setCurrentData(double t) const;
  [[nodiscard]] bool setCurrentData(double t, ZyGeEvalDataNurbCrv& e) const;
  // As setCurrentData, but a t on a knot loads the span ending there.
  [[nodiscard]] bool setCurrentDataLeft(double t, ZyGeEvalDataNurbCrv& e) const;
  // A periodic curve moves t into its domain by whole periods.
  double bringParamToBounds(double t) const;
  // The parameter at which the span is chosen: t inside the domain (start
  // included), else a point just inside the domain.
  double intervalParam(double t) const;
  // The curve point; *w receives the homogeneous weight (1 when not
  // rational). Outside a non-periodic domain the end span is extrapolated.
  ZyGePoint3d evalPoint(double t) const override;
  ZyGePoint3d evalPoint(double t, double* w) const;
  // The point and derivatives 1 .. n (any n >= 0).
  ZyGePoint3d evalPoint(double t, int n, ZyArray<ZyGeVector3d>& derivs) const override;
  using ZyGeImpCurve3d::evalPointOnLeft;
  using ZyGeImpCurve3d::evalPointOnRight;
  // The point from the power basis; derivs (room for n) gets derivatives 1..n.
  ZyGePoint3d evalPntDerivInPowerBasis(double t, int n, ZyGeVector3d* derivs, double* w) const;
  // The power basis of the span holding t as the cache's span table keeps it
  // (order coefficients a_0 .. a_p per coordinate, about origin), built and
  // kept on the first request, so that whoever samples a span and the point
  // evaluations after it share one conversion. Null when the curve keeps no
  // table (rational, degree above ZyGeEvalDataNurbCrv::kMaxPowerBasisDegree,
  // more than kMaxTableSpans spans), cannot be evaluated or has no memory.
  // Changes the cache: callers sharing the curve hold its cache lock.
  const double* tabledSpanAt(double t, double& origin) const;
  // The same for the knot span of index span (knots span, span + 1) of a
  // clamped curve, p <= span < number of control points; a span outside,
  // or of a periodic curve, is taken at its midpoint as above.
  const double* tabledSpanAt(int span, double& origin) const;
  // The point by forward differencing from the power-basis origin.
  ZyGePoint3d evalPntInForwardDiffBasis(double t) const;
  // The point as the sum of basis functions times control points.
  ZyGePoint3d evalCannonPoint(double t) const;
  // Derivative k (0 = point, up to 3) at the record's parameter, through the
  // record's own evaluator and transformation.
  void evaluate(int k, ZyGePointOnCurve3dData& data, bool flag) const override;

  // ---- Overrides ------------------------------------------------------------------------------
  // 42 (not asPublic) or the public kind (asPublic), else the spline base.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // 42, or the absolute tag for the public kind (36 under a 2D handle).
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpNurbCurve3d* copy() const override;
  // The spline base's equality, equal degrees and weights within pointTol.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // Positions transformed (weights kept); cache dropped; notifyTransformed.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  ZyGeImpEntity3d& translateBy(const ZyGeVector3d& vector) override;
  // Knots reflected, points (and weights) reversed; a periodic curve rotates
  // its points so that point i goes with knot i again; a trimmed interval is
  // mapped onto the same piece. Notifies.
  ZyGeImpCurve3d& reverseParam() override;
  // The cached spline tests on the positions (points divided by weights).
  bool isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const override;
  bool isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const override;
  // A copy when the curve has no definition, a vanishing first derivative
  // at a knot, or a control polygon too short or folded for its degree; a
  // position when its interval has shrunk to a point.
  bool isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const override;
  // The kind form is the spline base's, which asks the entity form above.
  using ZyGeImpSplineEnt3d::isDegenerate;
  // The axis-aligned block tightened by the box of the positions.
  ZyGeImpBoundBlock3d boundBlock(int dim, const ZyGeImpInterval& range,
                                 bool keepOriented) const override;
  // A degenerate curve: the block of its control points (or its point).
  ZyGeImpBoundBlock3d boundBlock(int dim, bool keepOriented) const override;
  // A periodic curve given a range other than its domain is made clamped
  // first; then the range is stored (notifying the change when asked).
  bool setInterval(const ZyGeImpInterval& interval, bool notify) override;
  using ZyGeImpSplineEnt3d::setInterval;
  // A copy transformed by the parallel projection onto the plane along the
  // direction: exact, since a NURBS curve maps through its control points.
  ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                           const ZyGeTol& tol) const override;
  // Curve/curve intersection, the curve cut first at its breaks (the
  // parameters getParamsOfC1Discontinuity reports) and at its cusps (knots
  // where the first derivative from either side vanishes under tol); a
  // curve with neither is the generic intersection. Each piece goes to the
  // generic intersection, a piece ending at a cusp stopping 1e-5 of its
  // length short; the cusp points themselves are tested on the other
  // curve. Intersections found twice (at a break) are kept once; the
  // pieces' overlaps are kept. Against itself (the same object) the result
  // is the self-intersection: each piece's own and those of every two
  // pieces, without the meeting of neighbours at their shared break (or of
  // the ends of a closed curve). Parameters are this curve's. True when any
  // piece gave a candidate or a cusp lay on the other curve.
  bool intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                     ZyGeCurveIntData& record, const ZyGeTol& tol) const override;
  using ZyGeImpCurve3d::intersectWith;
  // The generic adaptive sampling, with the evaluation mode switched to the
  // power basis for good (the spline base's degree-1 shortcut would hand out
  // the weighted points of a rational curve).
  void getSamplePoints(double from, double to, double approxEps, ZyGeImpPointOnCurve3d& cursor,
                       ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                       ZyArray<ZyGeVector3d>* d1, ZyArray<ZyGeVector3d>* d2) const override;
  using ZyGeImpCurve3d::getSamplePoints;
  // Nearest point: a coarse pass over sample polylines span by span, then
  // the local minimisation inside the polyline segments that come close.
  // Switches the evaluation mode on for good.
  void getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                         const ZyGeTol& tol) const override;
  using ZyGeImpCurve3d::getClosestPointTo;
  // true with the parameter when the point lies on the curve within tol.
  bool isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const override;
  using ZyGeImpCurve3d::isOn;
  // Arc length span by span (negative when to < from), to tol relative to
  // the whole length.
  double length(double from, double to, double tol) const override;
  // Newton on the arc length inside a bracket with halving as fallback; the
  // answer's arc length from the datum is the length within tol. A periodic
  // curve folds the length into one period. A length beyond reach (by tol or
  // more), a user break or unusable input answers the datum itself.
  double paramAtLength(double datum, double length, bool forward, double tol) const override;
  // Whether the knot span holding t is a straight segment: span receives
  // the span, line the unbounded line through its first and last control
  // points (positions, i.e. divided by the weights), and every control
  // point between lies on it within tol. false when the end points
  // coincide (no direction) or the span has no control points.
  bool isLocallyLinear(double t, ZyGeInterval& span, ZyGeImpLinearEnt3d& line,
                       const ZyGeTol& tol) const;

  int degree() const override;
  int order() const override;
  ZyGePoint3d startPoint() const override;
  ZyGePoint3d endPoint() const override;
  bool hasFitData() const override;
  // Control point i divided by its weight; the origin for an index outside.
  ZyGePoint3d controlPointAt(int i) const override;
  // Stores p (times weight i when rational), drops the cache, notifies;
  // nothing for an index outside or a point that is not finite.
  ZyGeImpNurbCurve3d& setControlPointAt(int i, const ZyGePoint3d& p) override;

 private:
  // Whether knots, points and weights form a clamped or periodic definition
  // of the degree that the span evaluator can load without reading outside
  // the arrays.
  bool isEvaluable() const noexcept;
  // The positions (stored points divided by their weights).
  void positions(ZyArray<ZyGePoint3d>& out) const;
  // Deletes the cache (const: the cache is not part of the value).
  void dropCache() const;
  // tabledSpanAt for t2 = intervalParam(t); sameSpan: the cache holds t2's
  // span (set when this loads it).
  const double* tabledSpanFor(double t2, bool& sameSpan, double& origin) const;
  // The table entry of span p <= span < n of a clamped (evaluable,
  // non-periodic) curve, converted in place when missing; null where the
  // in-place conversion does not serve (no cache yet, rational, degree
  // above 5, too many spans) or the entry cannot be kept.
  const double* tabledClampedSpan(int span, double& origin) const;
  // Takes ownership of the fit data, regenerates, leaves no cache.
  void adoptFitData(ZyGeImpFitData3d* data);
  // The global interpolation through q at parameters u; polylineKnots picks
  // the periodic knot rule of the polyline form.
  void interpolate(int degree, ZyArray<ZyGePoint3d> q, ZyArray<double> u, bool periodic,
                   bool polylineKnots);

  // Fit-data edits end here: cache dropped, regenerated, notified.
  void finishFitEdit();
  // Definition, flags, interval and fit data back to those of saved.
  void restoreFrom(const ZyGeImpNurbCurve3d& saved);

  int m_degree;
  ZyArray<double> m_weights;
  ZyGeImpFitData3d* m_pFitData;
  mutable bool m_evalMode;  // sampling switches it on
  mutable ZyGeEvalDataNurbCrv* m_pCache;
};

static_assert(sizeof(ZyGeImpNurbCurve3d) == sizeof(ZyGeImpSplineEnt3d) + sizeof(void*) +
                                                sizeof(ZyArray<double>) + 2 * sizeof(void*) +
                                                sizeof(void*),
              "degree (padded), weights, fit data, evaluation mode (padded), cache");

// An n-dimensional polyline view over a block of coordinates (dimension
// doubles per point). Segment k runs from point k to point k + 1; a position
// is (segment, fraction in [0, 1]). Only pointTol of a tolerance is read.
class ZYGE_API ZyGeEvalDataPolyline : public ZyGeEvaluatorDataCurve {
 public:
  ZyGeEvalDataPolyline() noexcept;
  // No copy: the view must not outlive the block unless it owns it.
  ZyGeEvalDataPolyline(int dimension, int count, double* coords, bool owns) noexcept;
  ZyGeEvalDataPolyline(const ZyGeEvalDataPolyline&) = delete;
  ZyGeEvalDataPolyline& operator=(const ZyGeEvalDataPolyline&) = delete;
  ~ZyGeEvalDataPolyline() override;

  int dimension() const noexcept { return m_dim; }
  int count() const noexcept { return m_count; }
  const double* coords() const noexcept { return m_coords; }

  bool isEqualTo(const ZyGeEvalDataPolyline& other, const ZyGeTol& tol) const;
  // The next segment after seg that carries the point within pointTol.
  bool isOn(const double* p, int& seg, double& t, const ZyGeTol& tol) const;
  // Distance to the polyline and the nearest position.
  double getClosestPointTo(const double* p, int& seg, double& t, const ZyGeTol& tol) const;
  // Not provided: -1.
  double getClosestPointTo(int n, const double* pts, int& seg, double& t, int& idx, double& d,
                           const ZyGeTol& tol) const;
  double getClosestVertices(int n, const double* pts, int& vertex, int& query) const;
  double getClosestVertexTo(const double* p, int& vertex) const;
  double getClosestVertexToHyperPlane(const double* origin, const double* normal,
                                      int& vertex) const;
  bool getFirstXingWithHyperPlane(const double* origin, const double* normal, int& seg, double& t,
                                  const ZyGeTol& tol) const;

 private:
  const double* pt(int k) const noexcept { return m_coords + static_cast<long>(k) * m_dim; }

  std::int32_t m_dim;
  std::int32_t m_count;
  double* m_coords;
  bool m_owns;
};

// Selects the older rules for making curves periodic, closed and open (0 at
// load); set through zygeiSetPeriodicSplineVersion: version 0 -> 1, else 0.
ZYGE_API extern unsigned char gGeOldPeriodicBehavior;
ZYGE_API void zygeiSetPeriodicSplineVersion(int version);
// Makes the curve periodic (makePeriodic) when its first derivatives at the
// start and end are equal and not zero (gTol). Nothing for a null curve.
void makePeriodicWithSameTangents(ZyGeImpNurbCurve3d* curve);

// out = the averages of degree consecutive knots, K[i] .. K[i + d - 1] for
// i = 1 .. m - 1 - d (the Greville abscissae); out keeps its tolerance.
// Nothing for a degree below 1.
// The distinct knots (the last of each run of knots within tol of the next)
// and their run lengths; both empty for no knots.
void getDistinctKnotsAndMultiplicity(const ZyGeKnotVector& knots, double tol,
                                     ZyArray<double>& distinct, ZyArray<int>& mults);
ZYGE_API void zygeiGetBlossomAverage(const ZyGeKnotVector& knots, int degree, ZyGeKnotVector& out);
// The indices of the knots enclosing t (exact comparisons): lo = hi = 0 at or
// before the first knot, m - 1 at or after the last, lo = hi = i on knot i,
// else lo = i - 1 and hi = i for the first knot i above t.
ZYGE_API void zygeiGetContainingIntervalIndices(const ZyGeKnotVector& knots, double t, int& lo,
                                                int& hi);

#endif

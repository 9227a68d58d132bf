// ZyGeImpHatch: the crossings of a family of parallel, equally spaced lines
// with a boundary made of curves.
//
// Line k of the family is the set of points X with (X - P0).F = k s (P0 the
// base point, F the unit front vector, s the spacing); the hatch function
// f(X) = ((X - P0).F) / s counts lines. A crossing is stored as its line
// index k and its position u = (X - P0).D along the line (D the unit
// direction), and rebuilt as P0 + k s F + u D, which is exact when D is
// perpendicular to F. After a computation the crossings are sorted by line
// index and, within a line, by position.
//
// Line segments and circular or elliptical arcs are crossed in closed form;
// every other curve is split into intervals on which f is monotone or stays
// between two neighbouring lines, and searched by Newton steps with a
// bisection fallback. Composite curves are crossed piece by piece.
//
// Failures are not reported; a curve that cannot be crossed soundly adds no
// crossings and the other curves are processed as usual:
//   - a spacing that is 0 or not finite (a negative spacing works: the
//     tolerances and parameter steps use |s|, the indices change sign);
//   - a curve whose hatch function is NaN or infinite at a visited point;
//   - an arc of zero or non-finite radius;
//   - line indices at or beyond -2^30 or 2^30 - 1;
//   - crossings that would bring the total above 1,000,000.
// The curves are not owned; the caller keeps them alive while it uses the
// curve pointers or recomputes.
#ifndef ZYGE_IMP_HATCH_H
#define ZYGE_IMP_HATCH_H

#include <cstdint>

#include "zyge_array.h"
#include "zyge_curve_int_data.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_entity.h"
#include "zyge_imp_point.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"

class ZyGeImpCurve3d;

class ZYGE_API ZyGeImpHatch : public ZyGeImpEntity3d {
 public:
  // Most crossings a hatch holds; a curve that would exceed it adds none.
  static constexpr int kMaxCrossings = 1000000;
  // Most intervals the refinement of one curve tests.
  static constexpr int kMaxRefinements = 100000;

  // P0 the origin, D = (0, 1, 0), F = (1, 0, 0), s = 1; no crossings.
  ZyGeImpHatch();
  ZyGeImpHatch(const ZyGePoint3d& point, const ZyGeVector3d& direction, const ZyGeVector3d& front,
               double space);
  // As the previous one, then set(curves, starts, ends).
  ZyGeImpHatch(const ZyGePoint3d& point, const ZyGeVector3d& direction, const ZyGeVector3d& front,
               double space, const ZyArray<void*>& curves, const ZyArray<double>& starts,
               const ZyArray<double>& ends);
  // Frame, crossings and curve list (the curves are shared); no working state.
  ZyGeImpHatch(const ZyGeImpHatch& other);
  ZyGeImpHatch& operator=(const ZyGeImpHatch& other);
  ~ZyGeImpHatch() override;

  // ---- Entity operations -------------------------------------------------------
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpHatch* copy() const override;
  // A hatch equals nothing, lies on nothing, and transforms to itself (the
  // transformation is announced, no field changes).
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;

  // ---- Frame ---------------------------------------------------------------------
  const ZyGePoint3d& point() const noexcept { return m_point; }
  const ZyGeVector3d& direction() const noexcept { return m_direction; }
  const ZyGeVector3d& front() const noexcept { return m_front; }
  double space() const noexcept { return m_space; }
  // Curve i of the curve list (0 <= i < number of curves), else null.
  void* curve(int i) const;
  int numCurves() const noexcept { return m_curves.length(); }
  void getCurves(ZyArray<void*>& curves) const;
  int numCrossings() const noexcept { return m_indices.length(); }
  // False without crossings; else the line indices of the first and last.
  bool getIndexRange(int& first, int& last) const;

  // Each setter stores its value (vectors normalised), empties the crossings
  // and the curve list and announces a modification; nothing is recomputed.
  ZyGeImpHatch& setPoint(const ZyGePoint3d& point);
  ZyGeImpHatch& setDirection(const ZyGeVector3d& direction);
  ZyGeImpHatch& setFront(const ZyGeVector3d& front);
  ZyGeImpHatch& setSpace(double space);
  ZyGeImpHatch& set(const ZyGePoint3d& point, const ZyGeVector3d& direction,
                    const ZyGeVector3d& front, double space);

  // ---- Computation -----------------------------------------------------------------
  // All crossings of the boundary: curves[i] (ZyGeImpCurve3d pointers) over
  // [starts[i], ends[i]]; a composite is crossed piece by piece over the
  // pieces' own intervals and its range is ignored. Arrays of different
  // lengths use the shortest.
  ZyGeImpHatch& set(const ZyArray<void*>& curves, const ZyArray<double>& starts,
                    const ZyArray<double>& ends);
  // As set(curves, starts, ends) with each curve's own interval.
  ZyGeImpHatch& setCurves(const ZyArray<void*>& curves);
  // Appends the crossings of one curve over [t0, t1], recording the last
  // entry of the curve list as its curve index (the caller appends first).
  ZyGeImpHatch& set(const ZyGeImpCurve3d*& curve, double t0, double t1);
  // Estimate of the number of crossings of one curve (segments and arcs;
  // 0 for other curves and above kMaxCrossings), for reserving capacity.
  std::uint32_t calculateArraySize(const ZyGeImpCurve3d*& curve, double t0, double t1);
  // Appends the curve to the list and prepares the working state for it.
  void setFunction(const ZyGeImpCurve3d*& curve, double t0, double t1);
  // f at the bound curve's point B(t), and B'(t).F / s.
  double hatchFunc(double t);
  double hatchDeriv(double t);

  // ---- Reading ------------------------------------------------------------------------
  // Callers ask getIndexRange first, start with k below the first index and
  // stop when k comes back above the last one. Without crossings both set k
  // to 1 and return with nothing.
  void getNextPoint(int& k, ZyGePoint3d& point, ZyGe::ZyGeXConfig& config, int& curveIndex);
  void getNextLine(int& k, ZyArray<ZyGePoint2d>& points, ZyArray<int>& configs,
                   ZyArray<int>& curveIndices);
  // Crossing i (0 <= i < numCrossings()), unchecked.
  int lineIndexAt(int i) const { return m_indices[i]; }
  double positionAt(int i) const { return m_positions[i]; }
  int configAt(int i) const { return m_configs[i]; }
  int curveIndexAt(int i) const { return m_curveIndices[i]; }
  ZyGePoint3d pointAt(int i) const;

  // ---- Search steps of the general path (on the bound curve) -----------------
  // Increasing parameters from t0 to t1 splitting the curve into intervals
  // searched one by one. The work follows the number of lines the curve
  // spans, not its parameter range: a NURBS or polyline whose control hull
  // lies between two lines gets t0 and t1 alone (no crossings follow).
  void approximate(ZyArray<double>& params);
  // Refines between (ta, fa) and (tb, fb), appending the accepted inner
  // parameters to params in increasing order.
  void approx(ZyArray<double>& params, double ta, double fa, double tb, double fb, int depth);
  // Appends the crossings between parameters a < b (none, and the curve
  // faulted, when they would bring the total above kMaxCrossings).
  void segment(double a, double b);
  // Moves t to where f equals the target (Newton, bisection fallback).
  void solve(double& t);
  // A parameter in [a, b] where f equals the target.
  double bisect(double a, double b);
  // Newton steps past the search tolerance while they reduce the residual.
  void polish(double& t);
  // Between a parameter where f is off the line and one where it lies
  // within 1e-6 of it (f monotone between), the last parameter within.
  double bandEdge(double off, double on, double line);
  // One Newton step from t towards the line, kept between t and limit.
  double towardLine(double t, double limit, double line);

 private:
  void clearCrossings();
  void releaseAll();
  void append(double t, int config);
  void appendDirect(int k, double u, int config);
  void dropDuplicates(int n0);
  void prepare(const ZyGeImpCurve3d* curve, double t0, double t1);
  bool spacingUsable() const;
  double secondDeriv(double t);
  // What segment(a, b) does with `held` crossings stored, from f and f' at
  // a and b, without solving; false when it faults the curve.
  struct SegmentPlan {
    double fa, fb, da, db;  // f snapped to lines, f' zeroed below the tolerance
    bool onA, onB;          // the ends lie on lines
    bool flat;              // f does not change: overlap marks or nothing
    bool monotone;          // one crossing per line between the ends
    double count;           // crossings it appends
  };
  bool planSegment(double fa, double fb, double da, double db, double held, SegmentPlan& plan);
  void runSegment(double a, double b, const SegmentPlan& plan);
  bool hullRange(double& low, double& high);
  bool sampleLines(double& travel);
  double seedAt(int i) const;
  void segmentForm(int n0);
  void arcForm(int n0, bool countOnly, std::uint32_t* count);
  void generalPath(int n0);
  void sort();
  int compare(int i, int j) const;
  void bubble(int i, int last);
  void exchange(int i, int j);

  ZyGePoint3d m_point;
  ZyGeVector3d m_direction;
  ZyGeVector3d m_front;
  double m_space;
  ZyArray<int> m_indices;
  ZyArray<double> m_positions;
  ZyArray<int> m_configs;
  ZyArray<int> m_curveIndices;
  ZyArray<void*> m_curves;
  ZyGeImpPointOnCurve3d m_cursor;
  // Working state of one curve's computation: F·sign(s) / |s|, its dot
  // product with P0, the parameter range, the search target and bracket.
  ZyGeVector3d m_scaledFront;
  double m_frontOffset;
  double m_start;
  double m_end;
  double m_target;
  double m_lower;
  double m_upper;
  double m_step;
  int m_iter;
  // Set when the current curve gives a non-finite f or leaves the index or
  // count limits: its crossings are dropped.
  bool m_fault;
  int m_budget;
};

#endif

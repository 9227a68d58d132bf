// ZyGeImpDiscreteSpline3d: a NURBS curve turned into a grid of points for
// drawing. Each knot span gets a number of equal parameter steps chosen
// from a bound M of the span's second derivative and a chord deviation,
// and its grid points come from forward differences: additions only per
// point (and one division for a rational curve). It is no full curve: it
// evaluates nowhere (evalPoint gives the origin, evaluate does nothing);
// its grid is read through evalPointArray.
//
// The spline base's knot vector holds the curve's distinct knots K and its
// control points the fit points, the curve points at those knots.
//
// Steps of span i of length L = K[i+1] - K[i], with m = L M and the
// deviation dev: 1 when m <= dev, 1000 when m > 10^6 dev, else
// floor(sqrt(m / dev)) + 1 (a unit-speed span of curvature M deviates from
// its chords by about M h^2 / 8 at step h).
#ifndef ZYGE_IMP_DISCRETE_SPLINE_H
#define ZYGE_IMP_DISCRETE_SPLINE_H

#include <cstdint>

#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_spline.h"
#include "zyge_knot_vector.h"
#include "zyge_point3d.h"

class ZyGeImpNurbCurve3d;

class ZYGE_API ZyGeImpDiscreteSpline3d : public ZyGeImpSplineEnt3d {
 public:
  // The most steps a span gets.
  static constexpr int kMaxSteps = 1000;
  // The most distinct knots (the count is kept in 16 bits).
  static constexpr int kMaxFitPoints = 32767;

  // The grid of the curve for the deviation (set); tag 43. The curve is
  // switched to power-basis evaluation.
  ZyGeImpDiscreteSpline3d(ZyGeImpNurbCurve3d& curve, double deviation);
  // The grid of the NURBS curve of that definition (no weights / weights);
  // a definition the curve refuses gives the empty grid.
  ZyGeImpDiscreteSpline3d(int degree, const ZyGeKnotVector& knots,
                          const ZyArray<ZyGePoint3d>& points, bool isPeriodic, double deviation);
  ZyGeImpDiscreteSpline3d(int degree, const ZyGeKnotVector& knots,
                          const ZyArray<ZyGePoint3d>& points, const ZyArray<double>& weights,
                          bool isPeriodic, double deviation);
  ZyGeImpDiscreteSpline3d(const ZyGeImpDiscreteSpline3d& other);
  ~ZyGeImpDiscreteSpline3d() override;
  // Spline base, then every table copied; notifies.
  ZyGeImpDiscreteSpline3d& operator=(const ZyGeImpDiscreteSpline3d& other);

  // Builds every table from the curve: distinct knots, fit points (and
  // weights), per span the forward-difference basis of the span's power
  // basis, the second-derivative bound, the step count and the first to
  // degree-th forward differences. Notifies. A curve without a definition,
  // or with more than kMaxFitPoints distinct knots, gives the empty grid
  // (no fit points).
  ZyGeImpDiscreteSpline3d& set(ZyGeImpNurbCurve3d& curve, double deviation);
  // Regrids every span when dev is more than twice the stored deviation or
  // below it; stores dev in any case; notifies.
  ZyGeImpDiscreteSpline3d& setDeviation(double dev);
  double deviation() const noexcept { return m_deviation; }

  int numFitPoints() const noexcept { return m_fitPointCount; }
  // Fit point i as stored (the origin for an index outside).
  ZyGePoint3d fitPointAt(int i) const { return controlPointAt(i); }
  // Spans: fit points - 1 (0 without fit points).
  int numIntervals() const noexcept { return m_fitPointCount > 1 ? m_fitPointCount - 1 : 0; }
  // Steps of span i plus 1; 0 for an index outside.
  int numGridPointsAt(int i) const;
  // Points written by evalPointArray(i, j, out): the steps of spans i .. j
  // (clamped to the spans) plus 1, so 1 when i > j; 0 when j + 1 is no fit
  // point index.
  int numGridPointsAt(int i, int j) const;
  // All steps plus 1; 1 with a single fit point, 0 with none.
  int numGridPoints() const;
  // Writes numGridPoints() points (the caller's buffer holds that many) and
  // returns the count: per span its start and the following grid points,
  // then the last fit point.
  int evalPointArray(ZyGePoint3d* out) const;
  // The points of spans i .. j (clamped to the spans) and fit point j + 1,
  // numGridPointsAt(i, j) of them; returns the count.
  int evalPointArray(int i, int j, ZyGePoint3d* out) const;
  // Notifies only.
  bool setKnots();
  // The step count of span i for the deviation; notifies.
  void setGridOnInterval(int i, double dev);
  // The forward differences of span i for its step count; notifies.
  void evalForwardDiffValues(int i);

  int stepsAt(int i) const { return i >= 0 && i < numIntervals() ? m_steps[i] : 0; }
  double d2BoundAt(int i) const { return i >= 0 && i < numIntervals() ? m_d2Bounds[i] : 0.0; }

  // ---- Overrides ------------------------------------------------------------------------------
  // 43; asPublic: the own type(true); else the spline base.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpDiscreteSpline3d* copy() const override;
  // The fit points and, for an affine map, the difference tables (so the
  // grid is the mapped grid); step counts stay. A projective map moves the
  // fit points only. notifyTransformed.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  ZyGeImpEntity3d& translateBy(const ZyGeVector3d& vector) override;
  // A copy mapped by the parallel projection onto the plane along the
  // direction (grid included); owned by the caller.
  ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                           const ZyGeTol& tol) const override;
  // No pieces: both null.
  void getSplitCurves(double param, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override;
  // The origin: a discrete spline does not evaluate.
  ZyGePoint3d evalPoint(double param) const override;
  using ZyGeImpCurve3d::evalPoint;
  // Does nothing.
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool flag) const override;
  int degree() const override { return m_degree; }
  // The first and the last fit point.
  ZyGePoint3d startPoint() const override;
  ZyGePoint3d endPoint() const override;
  bool hasFitData() const override { return true; }

 private:
  bool rational() const noexcept { return m_dimension == 4; }
  int basisSize() const noexcept { return m_degree * (m_degree + 1) / 2 * m_dimension; }
  void releaseTables() noexcept;
  // Allocates the tables for n fit points (zeroed); false when memory
  // cannot be had (the tables are then released).
  bool allocateTables(int n);
  void initCopy(const ZyGeImpDiscreteSpline3d& other);
  // The grid points of span i after its start, into out; returns the count.
  int spanPoints(int i, ZyGePoint3d* out) const;

  std::int16_t m_degree;
  std::int16_t m_fitPointCount;
  std::int16_t m_dimension;
  double m_deviation;
  std::int16_t* m_steps;
  double* m_fitWeights;
  double* m_d2Bounds;
  ZyGePoint3d* m_pointDiffs;
  double* m_weightDiffs;
  double* m_diffBases;
  ZyGePoint3d* m_runPointDiffs;
  double* m_runWeightDiffs;
};

static_assert(sizeof(ZyGeImpDiscreteSpline3d) ==
                  sizeof(ZyGeImpSplineEnt3d) + 8 + sizeof(double) + 8 * sizeof(void*),
              "three 16-bit counts (padded), deviation, eight tables");

#endif

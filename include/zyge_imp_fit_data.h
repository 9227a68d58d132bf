// ZyGeImpFitData3d: what a fitted spline was made from. The fit points are
// the vertices of a polyline whose knot vector holds the fit knots (one per
// fit point), so polyline evaluation, projection and sampling work on fit
// data unchanged. Added: the fit tolerance, either the end tangents (0 to 2
// entries, start first) or one tangent per fit point, the knot
// parameterization and the fit-point indices of kinks (ascending).
//
// Tangents are first derivatives with respect to the fit-knot parameter, so
// their length matters; the setters drop zero-length end tangents.
#ifndef ZYGE_IMP_FIT_DATA_H
#define ZYGE_IMP_FIT_DATA_H

#include <cstdint>

#include "zyge_array.h"
#include "zyge_export.h"
#include "zyge_imp_polyline.h"
#include "zyge_knot_vector.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

namespace ZyGe {
// How the fit knots are spaced: the step from fit point i to i + 1.
enum KnotParameterization : std::int32_t {
  kChordKnots = 0,       // the chord length
  kSqrtChordKnots = 1,   // its square root
  kUniformKnots = 2,     // 1
  kCustomKnots = 15,     // given by the caller and kept
  kUndefinedKnots = 16,  // not known
};
}  // namespace ZyGe

class ZYGE_API ZyGeImpFitData3d : public ZyGeImpPolyline3d {
 public:
  // Empty; fit tolerance gTol, no tangents, chord knots, no kinks.
  ZyGeImpFitData3d();
  // Points with optional end tangents; a requested tangent of zero length
  // (under gTol) is dropped and its flag cleared. Knots by setKnots.
  ZyGeImpFitData3d(const ZyArray<ZyGePoint3d>& points, const ZyGeVector3d& startTangent,
                   const ZyGeVector3d& endTangent, bool hasStart, bool hasEnd,
                   ZyGe::KnotParameterization param, const ZyArray<int>& kinks,
                   const ZyGeTol& fitTol);
  ZyGeImpFitData3d(const ZyArray<ZyGePoint3d>& points, ZyGe::KnotParameterization param,
                   bool isClosed, const ZyArray<int>& kinks, const ZyGeTol& fitTol);
  ZyGeImpFitData3d(const ZyArray<ZyGePoint3d>& points, const ZyArray<ZyGeVector3d>& tangents,
                   ZyGe::KnotParameterization param, const ZyArray<int>& kinks,
                   const ZyGeTol& fitTol);
  // Given knots (custom parameterization) and points; tangents copied, the
  // end flags set for non-zero first and second entries.
  ZyGeImpFitData3d(const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points,
                   const ZyArray<ZyGeVector3d>& tangents, const ZyArray<int>& kinks,
                   const ZyGeTol& fitTol);
  // Hermite samples of the curve over its interval: for each consecutive
  // pair, the nearer of the chord midpoint and the Hermite midpoint lies
  // within tol of the curve's midpoint. Knots are the curve's parameters
  // (custom), both end tangents set; a periodic curve gives closed data
  // whose last point and tangent repeat the first. An unbounded or
  // non-finite interval, or a tolerance that is not finite and positive,
  // gives empty data; the walk is capped (kMaxSamples points).
  ZyGeImpFitData3d(const ZyGeImpCurve3d& curve, double tol);
  ZyGeImpFitData3d(const ZyGeImpFitData3d& other);
  ~ZyGeImpFitData3d() override;
  ZyGeImpFitData3d& operator=(const ZyGeImpFitData3d& other);

  // As many points as the adaptive sampler of a curve takes at most: fit
  // data is interpolated again as a whole, so its size is work for later.
  static constexpr int kMaxSamples = 1 << 16;

  // ---- Setting -----------------------------------------------------------------------
  // Points, parameterization, kinks and tolerance; no tangents; a closed
  // set is periodic (flag word 0x602). Knots and interval recomputed.
  ZyGeImpFitData3d& set(const ZyArray<ZyGePoint3d>& points, ZyGe::KnotParameterization param,
                        bool isClosed, const ZyArray<int>& kinks, const ZyGeTol& fitTol);
  // As above (open), then the tangents; two of them are end tangents,
  // flagged when non-zero.
  ZyGeImpFitData3d& set(const ZyArray<ZyGePoint3d>& points, const ZyArray<ZyGeVector3d>& tangents,
                        ZyGe::KnotParameterization param, const ZyArray<int>& kinks,
                        const ZyGeTol& fitTol);
  // Knots and points as given (custom parameterization); tangents stay.
  ZyGeImpFitData3d& set(const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points,
                        const ZyArray<int>& kinks, const ZyGeTol& fitTol);

  // One knot per fit point from 0 by the parameterization's steps; custom
  // knots stay. An unknown parameterization steps by 0 (regeneration then
  // refuses the data).
  bool setKnots() override;
  // false, unchanged, unless there is one knot per fit point.
  bool setKnots(const ZyGeKnotVector& knots);
  bool setKnots(const ZyArray<double>& knots);
  double knotAt(int i) const { return m_knots[i]; }
  ZyGe::KnotParameterization getKnotParameterization() const noexcept { return m_knotParam; }
  void setKnotParameterization(ZyGe::KnotParameterization param);

  // ---- Tolerance ---------------------------------------------------------------------
  void getFitTolerance(ZyGeTol& tol) const { tol = m_fitTol; }
  void setFitTolerance(const ZyGeTol& tol) { m_fitTol = tol; }
  // Default tolerance with the smaller point and vector tolerances of gTol
  // and the fit tolerance (or the argument).
  ZyGeTol adjustFitTolerance() const;
  ZyGeTol adjustFitTolerance(const ZyGeTol& tol) const;
  // The fit tolerance exceeds gTol and there are more than 2 fit points.
  bool hasApproximationData() const;

  // ---- Tangents ----------------------------------------------------------------------
  bool hasTangentAtStart() const noexcept { return m_hasStart; }
  bool hasTangentAtEnd() const noexcept { return m_hasEnd; }
  bool hasEndTangents() const noexcept { return m_hasStart && m_hasEnd; }
  bool getTangentAtStart(ZyGeVector3d& t) const;
  bool getTangentAtEnd(ZyGeVector3d& t) const;
  // A zero vector clears the flag (the entry stays); a non-zero one
  // overwrites the flagged entry or is inserted and flagged.
  void setTangentAtStart(const ZyGeVector3d& t);
  void setTangentAtEnd(const ZyGeVector3d& t);
  void removeTangentAtStart();
  void removeTangentAtEnd();
  // At least 3 tangents and one per fit point (one fewer when periodic:
  // the first tangent then serves the closing point too).
  bool hasFitTangents() const;
  int numFitTangents() const noexcept { return m_tangents.length(); }
  // Entry i; the zero vector for an index outside.
  ZyGeVector3d fitTangentAt(int i) const;
  void getFitTangentAt(int i, ZyGeVector3d& t) const { t = fitTangentAt(i); }
  void getFitTangents(ZyArray<ZyGeVector3d>& out) const { out = m_tangents; }
  // Overwrites entry i (nothing for an index outside); no notification.
  void setFitTangentAt(int i, const ZyGeVector3d& t);

  // ---- Kinks -------------------------------------------------------------------------
  void getKinkIndices(ZyArray<int>& out) const { out = m_kinks; }
  bool setKinkIndices(const ZyArray<int>& kinks);
  const ZyArray<int>& kinkIndices() const noexcept { return m_kinks; }

  // ---- Editing -----------------------------------------------------------------------
  // Kinks at or after i move up by one, then the polyline's insertion.
  bool addFitPointAt(int i, const ZyGePoint3d& point) override;
  // A kink at i goes, those after move down, then the polyline's removal.
  bool deleteFitPointAt(int i) override;
  // Removes fit points (with their tangents when there is one per point)
  // that repeat their predecessor under the adjusted fit tolerance.
  bool compressFitData();
  // Appends a closing point when the ends differ, sets equal end tangents
  // and the periodic bit. Nothing on empty data.
  void makeClosed();
  // With a fit tolerance d above gTol and at least 3 points: moves every
  // interior point by at most d towards the cubic Bezier spanned by the end
  // points and end tangents; the fit tolerance becomes 0.
  void adjustFitPoints();

  // ---- Queries and overrides ---------------------------------------------------------
  // Equal to one of the fit points (its fit knot, its index).
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  bool isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const override;
  bool isOn(const ZyGePoint3d& point, int& index, const ZyGeTol& tol) const;
  using ZyGeImpPolyline3d::isOn;
  // Its own tag's kind or the polyline's; the inherited two-argument form
  // stays visible.
  bool isKindOf(ZyGe::EntityId id) const;
  using ZyGeImpPolyline3d::isKindOf;
  // Same kind, fit points equal under gTol, identical fit tolerances,
  // tangents equal under tol, same flags and parameterization (kinks are
  // not compared).
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  ZyGeImpFitData3d* copy() const override;
  // Points transformed; tangents as the parameterization needs (chord:
  // length kept; square-root chord: scaled by sqrt(old / new length);
  // uniform and custom: as vectors); knots stay.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  ZyGeImpEntity3d& translateBy(const ZyGeVector3d& vector) override;

 private:
  ZyGeTol m_fitTol;
  ZyArray<ZyGeVector3d> m_tangents;
  bool m_hasStart;
  bool m_hasEnd;
  ZyGe::KnotParameterization m_knotParam;
  ZyArray<int> m_kinks;
};

static_assert(sizeof(ZyGe::KnotParameterization) == 4, "stored as int32");
static_assert(sizeof(ZyGeImpFitData3d) == sizeof(ZyGeImpPolyline3d) + sizeof(ZyGeTol) +
                                              sizeof(ZyArray<ZyGeVector3d>) + 2 * sizeof(bool) + 2 +
                                              sizeof(std::int32_t) + sizeof(ZyArray<int>),
              "tolerance, tangents, two flags (padded), parameterization, kinks");

#endif

// Polylines: splines of degree 1 whose control points are the vertices, with
// one knot per vertex (ZyGeImpPolyline3d); their evaluation cache
// (ZyGePolylineEvalData); and augmented polylines, whose vertices are samples
// of a curve carried with the curve's derivative vectors there
// (ZyGeImpAugPolyline3d). An augmented polyline is also the sample cache that
// the curve core links to a curve (link kind kLinkSamplePolyline).
//
// Segment s runs from vertex s to vertex s + 1 over [knot s, knot s + 1]; the
// point at t in it is vertex s + ((t - knot s) / (knot s+1 - knot s)) times
// (vertex s+1 - vertex s).
#ifndef ZYGE_IMP_POLYLINE_H
#define ZYGE_IMP_POLYLINE_H

#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_point.h"
#include "zyge_imp_spline.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGeImpCompositeCurve3d;
class ZyGeImpDiscreteSpline3d;

class ZYGE_API ZyGeImpPolyline3d : public ZyGeImpSplineEnt3d {
 public:
  // Flag word 0x400; tag 40 (-34 when a 2D handle owns the polyline).
  ZyGeImpPolyline3d();
  ZyGeImpPolyline3d(const ZyGeImpPolyline3d& other);
  // The given knots and vertices (kept even when their counts differ).
  ZyGeImpPolyline3d(const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points);
  // Chord-length knots; a closed polyline is periodic (flag word 0x602)
  // without an added closing vertex.
  ZyGeImpPolyline3d(const ZyArray<ZyGePoint3d>& points, bool isClosed);
  // The grid points of a discrete spline (all of them, or those between two
  // grid indices), chord-length knots.
  explicit ZyGeImpPolyline3d(const ZyGeImpDiscreteSpline3d& spline);
  ZyGeImpPolyline3d(int first, int last, const ZyGeImpDiscreteSpline3d& spline);
  // The curve's samples over its interval (or the given one) within approxTol.
  ZyGeImpPolyline3d(const ZyGeImpCurve3d& curve, double approxTol);
  ZyGeImpPolyline3d(const ZyGeImpCurve3d& curve, const ZyGeImpInterval& interval, double approxTol);
  ~ZyGeImpPolyline3d() override;
  // Spline-base assignment (tag included); notifies.
  ZyGeImpPolyline3d& operator=(const ZyGeImpPolyline3d& other);

  // Vertices = the curve's samples between the interval's bounds within
  // approxTol, knots = their parameters; flag word 0x400; notifies.
  ZyGeImpPolyline3d& set(const ZyGeImpCurve3d& curve, const ZyGeImpInterval& interval,
                         double approxTol);

  // ---- Vertices as fit points ------------------------------------------------------
  int numFitPoints() const noexcept { return m_controlPoints.length(); }
  ZyGePoint3d fitPointAt(int i) const { return controlPointAt(i); }
  void getFitPoints(ZyArray<ZyGePoint3d>& points) const;
  // Vertex i into point; point is left alone for an index outside.
  void getFitPointAt(int i, ZyGePoint3d& point) const;
  // Replaces vertex i, keeping the knots; false for an index outside.
  bool setFitPointAt(int i, const ZyGePoint3d& point);
  // Replaces vertex i and recomputes the knots; false for an index outside.
  bool setControlPoint(int i, const ZyGePoint3d& point);
  // Drops interior vertices within tol.pointTol of the last kept one and
  // lets the last vertex replace a kept one it lies that close to.
  bool compressFitData(const ZyGeTol& tol);

  // ---- Queries ----------------------------------------------------------------------
  // On segment `segment` at `fraction` of its length (the smallest distance
  // wins among the segments carrying the point); the last vertex is
  // segment n - 2 at fraction 1.
  bool isOn(const ZyGePoint3d& point, int& segment, double& fraction, const ZyGeTol& tol) const;
  // The polyline point nearest to the point, over every segment, into the
  // cursor (bound to this polyline). One vertex: that vertex; none: the
  // origin at parameter 0.
  void getPlineClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                              const ZyGeTol& tol) const;
  // A new composite curve of one line segment per polyline segment, owned
  // by the caller.
  ZyGeImpCompositeCurve3d* compositeCurve() const;

  // ---- Overrides ----------------------------------------------------------------------
  // 40 (34 for the public kind under a 2D handle), or the spline base.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpPolyline3d* copy() const override;
  // Same public kind and equal vertices; knots are not compared.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  bool isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const override;
  // first knot - pointTol <= param <= last knot + pointTol.
  bool isOn(double param, const ZyGeTol& tol) const override;
  // The parameter of a point on the polyline, -1 for a point off it.
  double paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  ZyGePoint3d projClosestPointTo(const ZyGePoint3d& point, const ZyGeVector3d& direction,
                                 const ZyGeTol& tol) const override;
  using ZyGeImpCurve3d::projClosestPointTo;
  // The point nearest to the line through the point along the direction.
  void getProjClosestPointTo(const ZyGePoint3d& point, const ZyGeVector3d& direction,
                             ZyGeImpPointOnCurve3d& cursor, const ZyGeTol& tol) const override;
  using ZyGeImpCurve3d::getProjClosestPointTo;
  ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                           const ZyGeTol& tol) const override;
  ZyGeImpEntity3d* exactOffset(double distance, const ZyGeVector3d& normal, ZyArray<double>* lowers,
                               ZyArray<double>* uppers, ZyGe::OffsetCrvExtType extType,
                               const ZyGeTol& tol) const override;
  // Two new polylines owned by the caller; a parameter at or beyond an end
  // gives null for the empty side and the whole polyline for the other.
  void getSplitCurves(double param, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override;
  bool explode(ZyArray<void*>& pieces, ZyArray<int>& newFlags,
               const ZyGeImpInterval* interval) const override;
  // The signed area between the chain from `from` to `to` (its end points
  // and the vertices between) and the chord closing it, by the shoelace sum
  // about the normal of isPlanar's plane (exact, so tol only decides
  // planarity); negated when from > to. False for a polyline that is not
  // planar or an end outside the interval (result untouched).
  bool area(double from, double to, double& result, const ZyGeTol& tol) const override;
  // Derivatives beyond the third are zero vectors.
  ZyGePoint3d evalPoint(double param, int n, ZyArray<ZyGeVector3d>& derivs) const override;
  using ZyGeImpCurve3d::evalPoint;
  // The box (keepOriented false) or block around all vertices, whatever the
  // range, grown by 1e-8.
  ZyGeImpBoundBlock3d boundBlock(int dim, const ZyGeImpInterval& range,
                                 bool keepOriented) const override;
  using ZyGeImpSplineEnt3d::boundBlock;
  bool intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                     ZyGeCurveIntData& record, const ZyGeTol& tol) const override;
  using ZyGeImpCurve3d::intersectWith;
  // Distance 0: the polyline's intersectWith with itself.
  bool intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& normal, double distance,
                     const ZyGeTol& tol) const override;
  // Point and first derivative of the segment; second and third derivative
  // zero; all four are stored whatever n asks. On a segment of zero knot
  // length: its vertex with the first derivative of the nearest preceding
  // segment of positive length (the following one when there is none).
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool flag) const override;
  // 1 and 1: with one knot per vertex the domain runs from the first to the
  // last knot.
  int degree() const override;
  int order() const override;
  // The first and last vertex (the origin for an empty polyline).
  ZyGePoint3d startPoint() const override;
  ZyGePoint3d endPoint() const override;
  bool hasFitData() const override;

  // ---- Slots 92 to 94 -----------------------------------------------------------------
  // Inserts a vertex before index i (i = count appends); knots recomputed,
  // flag word 0x400; false for an index outside 0 .. count.
  virtual bool addFitPointAt(int i, const ZyGePoint3d& point);
  // Removes vertex i; knots recomputed, flag word 0x400; false for an index
  // outside.
  virtual bool deleteFitPointAt(int i);
  // Chord-length knots from 0 (none for no vertices); the interval becomes
  // [first knot, last knot]; notifies.
  virtual bool setKnots();

 protected:
  // The interval [first knot, last knot] (tolerance 1e-12), or [0, 0] without
  // knots; no notification.
  void resetIntervalToKnots() noexcept;
  // The chord-length knots of the vertices.
  void computeChordKnots();
  // Segment s of parameter t (clamped to the vertices), its knot span and
  // its fraction. Needs at least two vertices and two knots.
  int segmentOf(double t, ZyGeInterval& span, double& fraction) const;
};

// The evaluation cache that evaluate() hangs on a cursor's record: the
// polyline whose vertices are read (the evaluated one, or the embedded copy
// that holds it transformed when the record carries a transformation) and the
// knot interval of the current segment.
class ZYGE_API ZyGePolylineEvalData : public ZyGeEvaluatorDataCurve {
 public:
  explicit ZyGePolylineEvalData(const ZyGeImpPolyline3d& polyline);
  ZyGePolylineEvalData(const ZyGeImpPolyline3d& polyline, const ZyGeMatrix3d& transform);
  ZyGePolylineEvalData(const ZyGePolylineEvalData&) = delete;
  ZyGePolylineEvalData& operator=(const ZyGePolylineEvalData&) = delete;
  ~ZyGePolylineEvalData() override;

  const ZyGeImpPolyline3d* polyline;
  ZyGeImpPolyline3d transformed;
  ZyGeInterval interval;
};

class ZYGE_API ZyGeImpAugPolyline3d : public ZyGeImpPolyline3d {
 public:
  // Tag 41 (-35 under a 2D owner), no source curve, approximation
  // tolerance 0 (the data is exact).
  ZyGeImpAugPolyline3d();
  ZyGeImpAugPolyline3d(const ZyGeImpAugPolyline3d& other);
  // Given knots, vertices and first derivatives.
  ZyGeImpAugPolyline3d(const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points,
                       const ZyArray<ZyGeVector3d>& d1);
  // Chord-length knots through the points, with first derivatives.
  ZyGeImpAugPolyline3d(const ZyArray<ZyGePoint3d>& points, const ZyArray<ZyGeVector3d>& d1);
  // The curve's samples over [from, to] within approxTol (its virtual
  // getSamplePoints), with first derivatives when numDerivs > 0 and second
  // ones when numDerivs > 1; knots = the sample parameters; the curve is
  // remembered (not linked) for derivatives asked later. Tag 40: a handle
  // that adopts the object sets 41.
  ZyGeImpAugPolyline3d(const ZyGeImpCurve3d& curve, double from, double to, double approxTol,
                       int numDerivs);
  ~ZyGeImpAugPolyline3d() override;
  ZyGeImpAugPolyline3d& operator=(const ZyGeImpAugPolyline3d& other);

  // ---- Vertices and derivative vectors ------------------------------------------------
  // Vertex i (the origin for an index outside); all vertices.
  ZyGePoint3d getPoint(int i) const;
  void getPoints(ZyArray<ZyGePoint3d>& points) const;
  ZyGeImpAugPolyline3d& setPoint(int i, const ZyGePoint3d& point);
  // First derivatives, computed from the source curve when missing. Entry i
  // is the zero vector for an index outside.
  ZyGeVector3d getVector(int i) const;
  void getD1Vectors(ZyArray<ZyGeVector3d>& vectors) const;
  ZyGeImpAugPolyline3d& setVector(int i, const ZyGeVector3d& vector);
  // The same for the second derivatives.
  ZyGeVector3d getD2Vector(int i) const;
  void getD2Vectors(ZyArray<ZyGeVector3d>& vectors) const;
  ZyGeImpAugPolyline3d& setD2Vector(int i, const ZyGeVector3d& vector);
  double approxTol() const noexcept { return m_approxTol; }
  // Stores the value (no resampling); notifies.
  ZyGeImpAugPolyline3d& setApproxTol(double tol);
  // Fill a missing derivative array from the source curve, one entry per knot.
  void computeD1Vectors() const;
  void computeD2Vectors() const;

  // ---- Overrides ------------------------------------------------------------------------
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpAugPolyline3d* copy() const override;
  // As the sample cache of a curve (the member of a kind-7 link): deleted
  // when the curve changes.
  void eventModified(const ZyGeLink& link) override;
  // As the sample cache: deleted when the curve is transformed by a matrix
  // whose scale exceeds 1.1, otherwise transformed along (no notification).
  void eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& matrix) override;
  // Same public kind, equal vertices and first derivatives.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // Vertices as points, derivatives as vectors; knots stay.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                           const ZyGeTol& tol) const override;
  // Two new augmented polylines with interpolated first derivatives at the
  // split point and no second derivatives.
  void getSplitCurves(double param, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override;
  bool setKnots() override;

 private:
  // Vertices, first and second derivatives transformed in place.
  void transformSamples(const ZyGeMatrix3d& matrix);
  // Entry i of a derivative array, zero for an index outside.
  static ZyGeVector3d entryAt(const ZyArray<ZyGeVector3d>& vectors, int i);
  // A new piece with the given samples (tag 41 or -35 after this object).
  ZyGeImpAugPolyline3d* makePiece(const ZyArray<ZyGePoint3d>& points,
                                  const ZyArray<ZyGeVector3d>& d1) const;

  mutable ZyArray<ZyGeVector3d> m_d1;
  mutable ZyArray<ZyGeVector3d> m_d2;
  const ZyGeImpCurve3d* m_pSourceCurve;
  double m_approxTol;
};

static_assert(sizeof(ZyGeImpPolyline3d) == sizeof(ZyGeImpSplineEnt3d), "no fields of its own");
static_assert(sizeof(ZyGeImpAugPolyline3d) == sizeof(ZyGeImpPolyline3d) +
                                                  2 * sizeof(ZyArray<ZyGeVector3d>) +
                                                  sizeof(void*) + sizeof(double),
              "two derivative arrays, the source curve and the tolerance");

#endif

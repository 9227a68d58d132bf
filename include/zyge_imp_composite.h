// ZyGeImpCompositeCurve3d: a chain of implementation curves (its pieces) that
// behaves as one curve.
//
// The global parameter runs over cumulative piece length: piece i occupies
// [p_i, p_(i+1)], p_0 = 0, each range as long as the piece was when it was
// added (measured with length tolerance 0.1). A global parameter t maps into
// piece i with its own interval [a, b] as
//     local = a + (t - p_i) * s,   s = (b - a) / (p_(i+1) - p_i)   (s = 1 for a
// range of length 0), and the k-th derivative with respect to t is the piece's
// k-th derivative times s^k.
//
// The composite refers to its pieces through links of kind kLinkCompositePiece.
// Pieces it made itself (by exploding input curves, or by copy construction)
// live exactly as long as that link; pieces a caller supplies stay the
// caller's. A piece's change, transformation or interval change is passed on
// to whatever listens to the composite (cursors, sample caches); a piece that
// is destroyed while linked leaves the chain.
//
// 2D composites are the same class under a 2D handle (tag -46).
#ifndef ZYGE_IMP_COMPOSITE_H
#define ZYGE_IMP_COMPOSITE_H

#include "zyge_array.h"
#include "zyge_curve_int_data.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGeImpCompositeCurve3d;
class ZyGeImpNurbCurve3d;

// ---------------------------------------------------------------------------
// The evaluator cache a composite hangs on a cursor's record: one cursor per
// piece (null until that piece is first evaluated), each keeping the piece's
// own evaluator cache, and the cursor and scale of the latest evaluation.
class ZYGE_API ZyGeCompCrvEvalData : public ZyGeEvaluatorDataCurve {
 public:
  ZyGeCompCrvEvalData() noexcept;
  ZyGeCompCrvEvalData(const ZyGeCompCrvEvalData&) = delete;
  ZyGeCompCrvEvalData& operator=(const ZyGeCompCrvEvalData&) = delete;
  // Deletes every cursor it holds.
  ~ZyGeCompCrvEvalData() override;

  // ZyGeImpPointOnCurve3d*, one slot per piece.
  ZyArray<void*> cursors;
  // The cursor of the latest point evaluation, and its piece's scale.
  ZyGeImpPointOnCurve3d* currentCursor;
  double currentScale;
  // The global parameter the current cursor was placed for: derivatives of a
  // point evaluated before are taken from that cursor only at that parameter.
  double currentParam;
};

// ---------------------------------------------------------------------------
class ZYGE_API ZyGeImpCompositeCurve3d : public ZyGeImpCurve3d {
 public:
  // The pieces from a list of ZyGeImpCurve3d pointers (see set); tag 47.
  ZyGeImpCompositeCurve3d(const ZyArray<void*>& curves, bool explode);
  // Copies of the source's pieces (owned through their links), the source's
  // interval and, when the piece count came out the same, its segment
  // parameters.
  ZyGeImpCompositeCurve3d(const ZyGeImpCompositeCurve3d& other);
  // The curve base's assignment, then the source's piece objects themselves
  // (shared, not copied) with freshly measured segment parameters and the
  // source's interval; notifies.
  ZyGeImpCompositeCurve3d& operator=(const ZyGeImpCompositeCurve3d& other);
  // The base teardown removes the links, which deletes the pieces the
  // composite made.
  ~ZyGeImpCompositeCurve3d() override;

  // ---- Editing the piece list ----------------------------------------------------
  // Replaces the pieces: curves degenerate to a point are skipped, with
  // `explode` each curve that explodes is replaced by its parts, zero-length
  // segments are dropped (or absorbed by a neighbouring segment), pieces that
  // leave are unlinked (and deleted when the composite made them), lengths
  // are measured afresh and the interval becomes [p_0, p_n]. Null entries,
  // the composite itself and composites that contain it are ignored.
  // Notifies.
  ZyGeImpCompositeCurve3d& set(const ZyArray<void*>& curves, bool explode);
  // Adds a curve at the end (nothing for a null curve, one degenerate to a
  // point, or one that contains this composite): linked, measured, interval
  // [p_0, p_(n+1)]. Notifies.
  void append(ZyGeImpCurve3d* curve);

  // ---- Reading the piece list ----------------------------------------------------
  int numCurves() const noexcept { return m_curves.length(); }
  // The piece pointers (not copies); the composite's own array is left alone.
  void getCurveList(ZyArray<void*>& list) const;
  // p_0 ... p_n.
  void getSegParams(ZyArray<double>& params) const;
  // Piece i, null out of range.
  ZyGeImpCurve3d* curve(int i) const;
  // The members of the composite's kind-10 links, in link-chain order.
  void getInvalidArcs(ZyArray<void*>& arcs) const;

  // ---- Parameter maps ------------------------------------------------------------
  // The local parameter of global t; sets the piece i and the scale s. An
  // index in range is kept when keepIndex is set, or when t lies on its
  // range [p_i, p_(i+1)]; otherwise i becomes the first piece with
  // t <= p_(i+1) (a joint goes to the lower piece), the last beyond p_n. Pass
  // i = -1 for a fresh search. Without pieces: 0 and s = 1, i unchanged.
  double globalToLocalParam(double t, int& i, double& s, bool keepIndex) const;
  // The same map onto the given piece, without search; s = 1 and local = 0
  // without pieces or for an index out of range.
  void globalToLocalIParam(double t, int i, double& s, double& local) const;
  // The global parameter of piece i's local parameter; 0 without pieces or
  // for an index out of range.
  double localToGlobalParam(double local, int i) const;

  // Which pieces a global range covers and how far: false when the
  // composite has no pieces. first and last index the covered pieces (first
  // may exceed last: nothing covered), firstRange and lastRange are the
  // local ranges on them; the first piece is covered whole when startPoint
  // equals firstStart, the last when endPoint equals lastEnd. A range that
  // begins at a joint begins on the next piece, one that ends at a joint ends
  // on the piece before, except at the chain's ends (parameters do not
  // wrap); a degenerate range lies on the single piece its parameter finds.
  bool getIntervalCurves(const ZyGeImpInterval& range, int& first, int& last,
                         ZyGeImpInterval& firstRange, ZyGeImpInterval& lastRange,
                         ZyGePoint3d& startPoint, ZyGePoint3d& firstStart, ZyGePoint3d& endPoint,
                         ZyGePoint3d& lastEnd, const ZyGeTol& tol) const;

  // The cursor of piece i in an evaluator cache, creating the cache (one
  // slot per piece) and the cursor (linked to the piece, with the given
  // transformation applied) on first use; null without such a piece.
  ZyGeImpPointOnCurve3d* compPointOnCurve(ZyGeCompCrvEvalData*& cache, int i,
                                          const ZyGeMatrix3d* transform) const;

  // ---- Virtual operations -----------------------------------------------------------
  // With asPublic: type(true) == id; else id == 47; else the curve base.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // 47, or the absolute entity tag for the public kind.
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpCompositeCurve3d* copy() const override;

  // Events from the pieces (kind-5 links): passed on as a modification of the
  // composite; a destroyed piece leaves the chain. Segment parameters are
  // measured only by set and append.
  void eventModified(const ZyGeLink& link) override;
  void eventDeleted(const ZyGeLink& link) override;
  void eventSetInterval(const ZyGeLink& link) override;

  // Same public kind, equal intervals and pairwise equal pieces.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // Transforms the pieces and scales the segment parameters by the length of
  // the image of the X axis; unless the matrix is a rigid motion, the
  // interval's bounds move with the segment parameters, so a narrowed
  // composite covers the same stretch of the chain.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;

  // The stored interval (both flags ignored).
  void getInterval(ZyGeImpInterval& interval, bool flag1, bool flag2) const override;
  using ZyGeImpCurve3d::getInterval;
  bool setInterval(const ZyGeImpInterval& interval, bool notify) override;
  // [p_0, p_n]; notifies the interval change.
  bool setInterval() override;
  // Reverses the chain and every piece; the segment parameters and the
  // interval are mirrored within [p_0, p_n]. Notifies.
  ZyGeImpCurve3d& reverseParam() override;

  // Nearest points over the pieces within the composite's interval; ties
  // keep the earlier piece. Without pieces: the origin, parameter 0.
  using ZyGeImpCurve3d::closestPointTo;
  ZyGePoint3d closestPointTo(const ZyGePoint3d& point, double& param,
                             const ZyGeTol& tol) const override;
  using ZyGeImpCurve3d::getClosestPointTo;
  void getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                         const ZyGeTol& tol) const override;
  void getClosestPointTo(const ZyGeImpCurve3d& curve, ZyGeImpPointOnCurve3d& onThis,
                         ZyGeImpPointOnCurve3d& onOther, const ZyGeTol& tol) const override;

  // The first piece's start equals the last piece's end; a composite whose
  // interval was narrowed compares the points at its interval's ends.
  bool isClosed(const ZyGeTol& tol) const override;
  bool isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const override;
  bool isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const override;
  // Never periodic; nothing is written.
  bool isPeriodic(double& period, bool flag) const override;
  // The sum of the pieces' lengths between two global parameters (0 when
  // `from` lies in a later piece than `to`, or without pieces).
  double length(double from, double to, double tol) const override;
  // The signed area between the chain from `from` to `to` and the chord
  // closing it, about the fixed direction (0, 0, -1) (negated when
  // from > to): the swept area from the chord's midpoint, piece by piece
  // (a line piece's triangle in closed form) and, on spline pieces, knot span
  // by knot span, so that no
  // quadrature crosses a kink; each to tol's point tolerance relative to the
  // span's size. A chain outside the XY plane gives the area of its
  // projection onto it. False (result untouched) without pieces, for an end
  // outside the interval or a quadrature that fails.
  bool area(double from, double to, double& result, const ZyGeTol& tol) const override;
  // The same about the given direction (area's is (0, 0, -1)).
  bool area(double from, double to, const ZyGeVector3d& normal, double& result,
            const ZyGeTol& tol) const;
  // Walks the pieces from `start`; p_n beyond the end, `start` before the
  // beginning or without pieces. A length that ends within the point
  // tolerance of gTol of a piece's end answers that end; a piece that fails
  // makes the answer `start`.
  double paramAtLength(double start, double length, bool forward, double tol) const override;
  // Degenerate when every piece is (and without pieces); as an entity, a
  // position at the start point.
  bool isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const override;
  bool isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const override;
  // Two new composites (tag 47, -46 for a 2D composite), full copies of this
  // one whose intervals end / begin at param; both null when the interval
  // does not contain param.
  void getSplitCurves(double param, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override;
  // The curves making up the composite within range (its own interval when
  // null): inner pieces themselves (flag 0), a piece that explodes
  // replaced by its parts and flags, and an end piece the range cuts by a
  // new zero-distance offset curve over the covered part (flag 1, tag 64 or
  // -63; the caller deletes it). A range that begins at a joint begins on
  // the next piece. False (lists empty) without pieces.
  bool explode(ZyArray<void*>& curves, ZyArray<int>& isNew,
               const ZyGeImpInterval* range) const override;
  // A new composite of copies of the pieces followed by a copy of other (one
  // piece, also for a composite); a last segment that other extends
  // colinearly (joinWith) is replaced by the joined segment. Without pieces
  // a composite of a copy of other alone. Null for a null other. other is
  // not changed.
  ZyGeImpCurve3d* join(ZyGeImpCurve3d* other, const ZyGeTol& tol) const override;
  // One new NURBS curve equal to the whole chain: lines and arcs in their
  // exact forms, NURBS pieces cut to their intervals, joined in order
  // (joinWith under gTol; the degree is the highest piece degree, the
  // parameter runs on from piece to piece). Null without pieces, for a
  // piece that is no line, arc or NURBS curve or has no definition, and
  // when a join cannot take (a periodic piece in a chain of several): never
  // a curve covering part of the chain. Tag -36 for a 2D composite. tol is
  // not used.
  ZyGeImpNurbCurve3d* convertToSpline(const ZyGeTol& tol) const;
  // Links (kind kLinkG1Continuity, owner piece i, member its successor)
  // every pair of consecutive distinct pieces whose end and start tangents
  // are non-zero under gTol and differ by at most angleTol; for a closed
  // chain the last piece's successor is the first.
  void addLinksG1Continuity(double angleTol) const;
  // Removes every piece's links of that kind.
  void removeLinksG1Continuity() const;

  // The piece's point and derivatives times s^k; without pieces the origin
  // and zero vectors.
  ZyGePoint3d evalPoint(double param) const override;
  ZyGePoint3d evalPoint(double param, int n, ZyArray<ZyGeVector3d>& derivs) const override;

  // The pieces' blocks over the range, merged (oriented, or the axis-aligned
  // box of their corners), swollen by 1e-8.
  using ZyGeImpCurve3d::boundBlock;
  ZyGeImpBoundBlock3d boundBlock(int dim, const ZyGeImpInterval& range,
                                 bool keepOriented) const override;
  // Appends the pieces' adaptive samples of [from, to]; a joint point shared
  // by two pieces appears once. Derivatives are with respect to the global
  // parameter. The cursor is not used.
  using ZyGeImpCurve3d::getSamplePoints;
  void getSamplePoints(double from, double to, double approxEps, ZyGeImpPointOnCurve3d& cursor,
                       ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                       ZyArray<ZyGeVector3d>* d1, ZyArray<ZyGeVector3d>* d2) const override;
  // The farthest point over the pieces' own answers; true only when every
  // piece answered. Without pieces true, param unchanged.
  bool getFarthestPoint(const ZyGeVector3d& direction, double& param) override;
  // Through the record's evaluator cache (ZyGeCompCrvEvalData); without a
  // piece the origin and zero derivatives.
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool flag) const override;

  // ---- Intersection (composite_int.cpp) ---------------------------------------------
  // The meetings of this composite (over its interval) with another curve
  // (over the other's interval), piece against piece, reported once per
  // meeting in global parameters: a meeting at a joint of either curve is one
  // point whose configurations describe the two whole curves, and two line
  // pieces lying on each other between two reported points become one
  // overlap. Parameters on a curve that is not a composite are its own (for
  // an unbounded line or ray, those of the line itself). Honours the
  // record's order-reversed flag. False, the record empty, for an empty
  // range, a composite without pieces, an other curve degenerate to a point,
  // a line that misses this composite's box, or a user break; pieces narrowed
  // for the call always get their own intervals back.
  bool intersectWith(const ZyGeImpCurve3d& other, const ZyGeVector3d& normal,
                     ZyGeCurveIntData& data, const ZyGeTol& tol) const override;
  // This composite over range1 against itself over range2; equal ranges make
  // it the self-intersection.
  bool intersectWith(const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                     const ZyGeVector3d& normal, ZyGeCurveIntData& data,
                     const ZyGeTol& tol) const override;
  // Distance 0: where the chain meets itself away from its own joints (the
  // meeting of a closed chain's ends is a joint). Otherwise the curve core's.
  bool intersectSelf(ZyGeCurveIntData& data, const ZyGeVector3d& normal, double distance,
                     const ZyGeTol& tol) const override;
  // The worker of the three above over the given ranges (range2 is read only
  // for a composite other curve); true when the record ends with at least
  // one point or overlap.
  bool intersectWith(const ZyGeImpCurve3d& other, const ZyGeImpInterval& range1,
                     const ZyGeImpInterval& range2, const ZyGeVector3d& normal,
                     ZyGeCurveIntData& data, const ZyGeTol& tol) const;
  // For a point p found on piece i at local parameter t: the piece ending
  // there (lower, at tLower) and the one starting there (upper, at tUpper);
  // both piece i, at t, inside the piece. At the chain's own ends only a
  // closed chain wraps round. Nothing is written for i outside 0..n-1.
  void getLowerAndUpperPoints(int i, const ZyGePoint3d& p, double t, double& tLower,
                              ZyGeImpCurve3d*& lower, double& tUpper, ZyGeImpCurve3d*& upper,
                              const ZyGeTol& tol) const;
  // Whether the curve of `piece` lies on the left of the other curve (its
  // branches otherA ending and otherB starting at the point) just before
  // (incoming) or just after the point. The branch nearer in direction to
  // the piece is tested: by the first listed record (data index in
  // `duplicates`) of exactly that pair of pieces, else by the side test of
  // the intersection engine; a branch pair that turns back on itself is
  // decided by curvatures. pieceIndices / otherPieceIndices give each
  // record's piece on this composite and on `other`.
  bool configLeft(const ZyGeImpCompositeCurve3d& other, const ZyGeCurveIntData& data,
                  const ZyArray<int>& duplicates, const ZyArray<int>& pieceIndices,
                  const ZyArray<int>& otherPieceIndices, double t, ZyGeImpCurve3d* piece,
                  bool incoming, double tA, ZyGeImpCurve3d* otherA, double tB,
                  ZyGeImpCurve3d* otherB, const ZyGeVector3d& normal, const ZyGeTol& tol) const;
  // Pairs of points (global parameters) where the same two line pieces
  // leave and reach each other become one overlap: the ends get overlap
  // configurations, points strictly inside go. lower / upper (and the
  // other's) are each point's pieces ending and starting there.
  void findOverlapFromIntersections(ZyGeImpCompositeCurve3d& other, ZyGeCurveIntData& data,
                                    ZyArray<void*>& lower, ZyArray<void*>& upper,
                                    ZyArray<void*>& otherLower, ZyArray<void*>& otherUpper,
                                    const ZyGeTol& tol) const;
  // The configuration of a point at which an overlap ends (overlapBefore)
  // or begins; configurations without an overlap counterpart stay.
  static void setConfigOverlap(ZyGe::ZyGeXConfig& config, bool overlapBefore);

  // ---- Offsets, projection, smoothing (composite_offset.cpp, composite_smooth.cpp) --
  // What one junction of a piece-by-piece offset adds: kind 0 nothing, 1 an
  // invalid arc over the overlap of the two offsets (linked with kind 10),
  // 2 such an arc reported as the invalid range [lower, upper] of its own
  // parameter, 3 a valid bridging curve.
  struct OffsetExtension {
    int kind;
    ZyGeImpCurve3d* curve;
    double lower;
    double upper;
  };
  // Every piece offset on its own, the junctions bridged by extType (arc
  // about the corner, chamfer line, or both pieces extended; arc when the
  // extension fails) or marked invalid where the offsets overlap. A new
  // composite linked to this one with kind 3, a position when every piece
  // collapses (the origin without pieces), or null after a user break or a
  // failed piece offset. With both arrays given they are emptied and
  // receive the invalid ranges in the result's parameters.
  ZyGeImpEntity3d* exactOffset(double distance, const ZyGeVector3d& normal, ZyArray<double>* lowers,
                               ZyArray<double>* uppers, ZyGe::OffsetCrvExtType extType,
                               const ZyGeTol& tol) const override;
  // One junction: prev stands at the end of the previous source piece, cur
  // at the start of the next; either offset may be null. True when ext
  // holds the decision, false when nothing is to be added (the offsets were
  // made to meet, or a tangent there vanishes).
  bool extendOffset(double distance, const ZyGeVector3d& normal, ZyGeImpPointOnCurve3d& prev,
                    ZyGeImpPointOnCurve3d& cur, ZyGeImpCurve3d* prevOffset,
                    ZyGeImpCurve3d* curOffset, ZyGe::OffsetCrvExtType extType, const ZyGeTol& tol,
                    OffsetExtension& ext) const;
  // A new composite of the pieces' projections that are curves (possibly
  // without pieces).
  ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                           const ZyGeTol& tol) const override;
  // Makes circular-arc pieces that meet their line or arc neighbours with a
  // kink below 1e-6 rad exactly tangent (radius: the length scale of the
  // tangency test, at least 1). With apply false only answers whether a
  // joint would be repaired; with apply true whether the pieces changed.
  bool smooth(double radius, const ZyGeTol& tol, bool apply);

 private:
  // The piece's own interval bounds, as its getInterval(interval, false, false) gives them.
  void pieceBounds(int i, double& a, double& b) const;
  // Local units per global unit on piece i (1 on a range of length 0).
  double pieceScale(int i, double a, double b) const;
  // The first piece with t <= p_(i+1), the last beyond p_n; needs a piece.
  int findPiece(double t) const;
  // What the composite's interval covers of piece i: false for nothing;
  // otherwise the local range and whether it is the whole piece.
  bool coveredRange(int i, double& lo, double& hi, bool& whole) const;
  // Bounds, tolerance and bounded sides of `from` (not its owner).
  static void copyIntervalValues(const ZyGeImpInterval& from, ZyGeImpInterval& to) noexcept;

  ZyArray<void*> m_curves;      // ZyGeImpCurve3d*, in chain order
  ZyArray<double> m_segParams;  // p_0 ... p_n
  ZyGeImpInterval m_interval;
};

// Where adjustSeam puts angle 0 of a circular arc.
enum SeamPosition : int { kSeamAtStart = 0, kSeamAtEnd = 1, kSeamOppositeMiddle = 2 };
// Re-bases a circular arc's angles (radius at least vectorTol) so that its
// seam lies as asked, without changing its geometry; any other curve is
// left alone.
void adjustSeam(ZyGeImpCurve3d* curve, SeamPosition position, const ZyGeTol& tol);

#endif

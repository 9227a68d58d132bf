// 2D polygon and polyline clipping against an axis-aligned rectangle
// (ZyGeImpRectClipper2d) or a polygon (ZyGeImpPolyClipper2d), by a streaming
// Sutherland-Hodgman pipeline: one half-plane stage per boundary edge, each
// passing the vertices inside its half plane plus the crossing points on to
// the next stage; the clip boundary object is the last stage, collects the
// output and classifies it as a ZyGe::ClipCondition.
//
// Point codes: input vertex i enters with code i; boundary edge k (1-based,
// pipeline order) has code -k. Positive codes count as input points,
// negative ones as boundary points, 0 as neither.
//
// The polygon clipper clips against the intersection of the left half planes
// of its edges, which is the boundary's interior when the boundary is convex.
#ifndef ZYGE_CLIP_H
#define ZYGE_CLIP_H

#include <cstdint>

#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_entity.h"
#include "zyge_point2d.h"
#include "zyge_tol.h"

namespace ZyGe {

// How a clip result lies against the clip boundary (0: not classified).
enum ClipCondition : int {
  kClipInputInside = 1,        // input points only (or nothing of either kind)
  kClipInputCrossing = 2,      // input points and boundary points
  kClipNoOverlap = 3,          // empty, or boundary points with winding count 0
  kClipBoundaryInsideOdd = 4,  // boundary points only, odd winding count
  kClipBoundaryInsideEven = 5  // boundary points only, even non-zero winding count
};

}  // namespace ZyGe

// A pipeline stage: takes vertices one at a time.
class VertexTaker2d : public ZyGeImpEntity3d {
 public:
  VertexTaker2d() noexcept = default;
  VertexTaker2d(const VertexTaker2d& other) noexcept = default;
  virtual void takeVertex(const ZyGePoint2d& point, int code) = 0;
  virtual void closePolygon() = 0;
  virtual void reset() = 0;
};

// The line of one boundary edge and its inside half plane.
class ClipEdge2d {
 public:
  ClipEdge2d() noexcept : code(0) {}
  virtual ~ClipEdge2d();
  virtual bool isInside(const ZyGePoint2d& p) const = 0;
  // Where segment a-b meets the edge line; a and b lie on opposite sides.
  virtual ZyGePoint2d intersect(const ZyGePoint2d& a, const ZyGePoint2d& b) const = 0;

  int code;  // -k for edge k
};

// An edge x = value or y = value.
class OrthoEdge2d : public ClipEdge2d {
 public:
  OrthoEdge2d() noexcept : value(0.0), insideIfGreaterEqual(true) {}
  void init(double value_, bool insideIfGreaterEqual_, int k) noexcept {
    value = value_;
    insideIfGreaterEqual = insideIfGreaterEqual_;
    code = -k;
  }

  double value;
  bool insideIfGreaterEqual;
};

class LimitXEdge2d : public OrthoEdge2d {
 public:
  bool isInside(const ZyGePoint2d& p) const override;
  ZyGePoint2d intersect(const ZyGePoint2d& a, const ZyGePoint2d& b) const override;
};

class LimitYEdge2d : public OrthoEdge2d {
 public:
  bool isInside(const ZyGePoint2d& p) const override;
  ZyGePoint2d intersect(const ZyGePoint2d& a, const ZyGePoint2d& b) const override;
};

// A general edge line: inside is the left side of p -> q, boundary included.
class NonorthoEdge2d : public ClipEdge2d {
 public:
  NonorthoEdge2d() noexcept : basePoint(), normalX(0.0), normalY(0.0) {}
  // 1 (edge unchanged) when q - p is of zero length under ZyGeContext::gTol,
  // else 0.
  int init(ZyGePoint2d& p, ZyGePoint2d& q, int k);
  bool isInside(const ZyGePoint2d& p) const override;
  ZyGePoint2d intersect(const ZyGePoint2d& a, const ZyGePoint2d& b) const override;

  ZyGePoint2d basePoint;
  double normalX;  // unit left normal of the edge direction
  double normalY;
};

// One stage of the pipeline: clips against one edge's half plane.
class HalfPlaneClipper2d : public VertexTaker2d {
 public:
  // State bits.
  enum : std::uint8_t {
    kPrevInside = 0x01,
    kFresh = 0x04,  // no vertex taken since reset
    kHasFirstCrossing = 0x10,
    kNoFirstCrossing = 0x20,  // cleared when the first crossing is stored
    kFirstInside = 0x40
  };

  HalfPlaneClipper2d() noexcept;
  HalfPlaneClipper2d(const HalfPlaneClipper2d& other) noexcept = default;
  ~HalfPlaneClipper2d() override;

  void init(VertexTaker2d& next_, ClipEdge2d& edge_) noexcept {
    next = &next_;
    edge = &edge_;
  }

  ZyGe::EntityId type(bool asPublic) const override;
  // A stage is no entity of its own: no copy, equal to nothing, not moved by
  // a transform, carries no point.
  HalfPlaneClipper2d* copy() const override;
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  HalfPlaneClipper2d& transformBy(const ZyGeMatrix3d& matrix) override;
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;

  void takeVertex(const ZyGePoint2d& point, int code) override;
  void closePolygon() override;
  void reset() override;

  std::uint8_t state;
  ZyGePoint2d previousVertex;
  ZyGePoint2d firstCrossing;
  ClipEdge2d* edge;     // not owned
  VertexTaker2d* next;  // not owned
};

// The clip boundary: the last stage of its own pipeline.
class ZYGE_API ZyGeImpClipBoundary2d : public VertexTaker2d {
 public:
  ZyGeImpClipBoundary2d() noexcept;
  ~ZyGeImpClipBoundary2d() override;

  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpClipBoundary2d* copy() const override = 0;
  // Same clipper kind and the same boundary ring point by point under tol.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  ZyGeImpClipBoundary2d& transformBy(const ZyGeMatrix3d& matrix) override = 0;
  // On the boundary ring (at z = 0) under tol.
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  void takeVertex(const ZyGePoint2d& point, int code) override;
  void closePolygon() override;
  void reset() override;

  // 0 rectangle, 1 polygon.
  virtual int clipperType() const = 0;
  // 0 on success, 2 when no boundary is set (condition 0, arrays untouched).
  // The polygon is expected closed (last point equal to the first); an open
  // one is closed by the clip.
  virtual int clipPolygon(const ZyArray<ZyGePoint2d>& input, ZyArray<ZyGePoint2d>& output,
                          ZyGe::ClipCondition& condition, ZyArray<int>* codes);
  virtual int clipPolyline(const ZyArray<ZyGePoint2d>& input, ZyArray<ZyGePoint2d>& output,
                           ZyGe::ClipCondition& condition, ZyArray<int>* codes);
  // The boundary as a closed counter-clockwise ring, replacing the content;
  // empty while no boundary is set.
  virtual void getClipBoundary(ZyArray<ZyGePoint2d>& points) const = 0;

  // Feeds the input through the pipeline: 0, or 2 without a boundary.
  int runClipPipeline(const ZyArray<ZyGePoint2d>& input, ZyArray<ZyGePoint2d>& output,
                      ZyArray<int>* codes);
  ZyGe::ClipCondition clipCondition() const;
  void updateWindCount(int code);
  // Component-wise bounds of the boundary ring; false (arguments untouched)
  // while no boundary is set.
  bool getMinMaxPoints(ZyGePoint2d& min, ZyGePoint2d& max) const;
  bool hasBoundary() const noexcept { return firstStage != nullptr; }

  ZyArray<ZyGePoint2d>* output;
  ZyArray<int>* codes;
  VertexTaker2d* firstStage;
  std::uint8_t inputSeen;
  std::uint8_t boundarySeen;
  int lastCode;
  int windCount;

 protected:
  // The stages point into the object: a member-wise copy would share them.
  ZyGeImpClipBoundary2d(const ZyGeImpClipBoundary2d&) = delete;

 private:
  // Points the collector at the caller's arrays and clears the flags.
  void beginCollecting(int inputCount, ZyArray<ZyGePoint2d>& out, ZyArray<int>* codeArray);
  // Clips segment a-b against every edge of the pipeline and hands the
  // surviving part to takeVertex.
  void clipSegment(const ZyGePoint2d& a, int codeA, const ZyGePoint2d& b, int codeB);
};

class ZYGE_API ZyGeImpRectClipper2d : public ZyGeImpClipBoundary2d {
 public:
  // Edges and stages with zeroed state; no boundary yet.
  ZyGeImpRectClipper2d() noexcept;
  ~ZyGeImpRectClipper2d() override;

  ZyGeImpRectClipper2d* copy() const override;
  // The axis-aligned box of the two transformed corners.
  ZyGeImpRectClipper2d& transformBy(const ZyGeMatrix3d& matrix) override;
  int clipperType() const override;
  void getClipBoundary(ZyArray<ZyGePoint2d>& points) const override;

  // The box spanned by the two corners: 0, or 1 (no boundary) when it is
  // narrower or lower than the point tolerance or not finite.
  [[nodiscard]] int set(const ZyGePoint2d& a, const ZyGePoint2d& b);

  LimitXEdge2d leftEdge;         // x >= xmin, code -4
  LimitXEdge2d rightEdge;        // x <= xmax, code -2
  LimitYEdge2d bottomEdge;       // y >= ymin, code -1
  LimitYEdge2d topEdge;          // y <= ymax, code -3
  HalfPlaneClipper2d stages[4];  // bottom, right, top, left
};

class ZYGE_API ZyGeImpPolyClipper2d : public ZyGeImpClipBoundary2d {
 public:
  ZyGeImpPolyClipper2d() noexcept;
  ~ZyGeImpPolyClipper2d() override;

  ZyGeImpPolyClipper2d* copy() const override;
  ZyGeImpPolyClipper2d& transformBy(const ZyGeMatrix3d& matrix) override;
  int clipperType() const override;
  void getClipBoundary(ZyArray<ZyGePoint2d>& points) const override;

  // The boundary ring (expected closed): 0, or 1 (no boundary) for fewer
  // than 2 points, all points coinciding, a point that is not finite, or a
  // ring that is not convex (turns of both signs under gTol, a straight turn
  // back, or more than one revolution); collinear points are allowed.
  [[nodiscard]] int set(const ZyArray<ZyGePoint2d>& points);
  // 1 for fewer than 2 points or all coinciding, else 0 with the orientation.
  [[nodiscard]] int checkBoundary(const ZyArray<ZyGePoint2d>& points, bool& counterClockwise) const;
  void initEdgeList(const ZyArray<ZyGePoint2d>& points, bool counterClockwise);

  NonorthoEdge2d* edges;       // owned, one slot per boundary point less one
  HalfPlaneClipper2d* stages;  // owned, one per edge
  int edgeCount;
  ZyGePoint2d endPoint;  // end of the last edge

 private:
  void freeArrays() noexcept;
};

#endif

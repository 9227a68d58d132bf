// 2D region handles: the hatch line family across a boundary of 2D curves
// and the clip boundary that clips polygons and polylines against a
// rectangle or a convex polygon.
//
// ZyGeHatch: lines through P + k·space·F along D (k any integer), F the
// direction turned clockwise by a right angle, F = (D.y, -D.x). The handle
// keeps F that way whenever it sets the direction, so that a crossing,
// stored as its line index and its position along D, rebuilds onto its
// boundary curve. The boundary curves are the caller's: they must outlive
// the hatch while it uses them (curve handles handed out are the curves' own
// handles or views, never to be deleted). A hatch is computed when its
// curves are given; setting the point, direction or space empties it until
// the curves are set again. Curves that cannot be crossed soundly (a
// non-finite curve, more than a million crossings, line indices beyond
// ±2^30) add no crossings; a spacing that is 0 or not finite gives none.
//
// ZyGeClipBoundary2d: a rectangle clipper or a convex polygon clipper,
// switched by the set form used; both report type() 76 and are 2D
// entities. The clip results are those of the implementation clippers.
#ifndef ZYGE_HATCH_HANDLES_H
#define ZYGE_HATCH_HANDLES_H

#include "zyge_array.h"
#include "zyge_entity.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"

namespace ZyGe {
enum ZyGeXConfig : int;
enum ClipCondition : int;
}  // namespace ZyGe

class ZYGE_API ZyGeHatch : public ZyGeEntity2d {
 public:
  // No crossings yet.
  ZyGeHatch(const ZyGePoint2d& point, const ZyGeVector2d& direction, double space);
  // The crossings of the lines with the curves (ZyGeCurve2d* entries, each
  // over its own interval), sorted by line index and along each line by
  // the position along D.
  ZyGeHatch(const ZyGePoint2d& point, const ZyGeVector2d& direction, double space,
            const ZyArray<void*>& curves);
  ZyGeHatch(const ZyGeHatch&) = default;
  ZyGeHatch(ZyGeHatch&&) noexcept = default;
  ZyGeHatch& operator=(const ZyGeHatch&) = default;
  ZyGeHatch& operator=(ZyGeHatch&&) noexcept = default;

  ZyGePoint2d point() const;
  // D, normalised.
  ZyGeVector2d direction() const;
  double space() const;

  // Each stores its value (the direction normalised, F turned from it) and
  // empties the hatch: the crossings and the curve list.
  ZyGeHatch& setPoint(const ZyGePoint2d& point);
  ZyGeHatch& setDirection(const ZyGeVector2d& direction);
  ZyGeHatch& setSpace(double space);
  ZyGeHatch& set(const ZyGePoint2d& point, const ZyGeVector2d& direction, double space);
  // The frame, then the crossings of the curves.
  ZyGeHatch& set(const ZyGePoint2d& point, const ZyGeVector2d& direction, double space,
                 const ZyArray<void*>& curves);

  // The boundary curves as ZyGeCurve2d* (their own handles or views).
  void getCurves(ZyArray<void*>& curves) const;
  // Replaces the curves and computes their crossings.
  ZyGeHatch& setCurves(const ZyArray<void*>& curves);
  // False without crossings; else the line indices of the first and last.
  bool getIndexRange(int& first, int& last) const;

  // Reading one crossing at a time: start with index below the first line
  // index (getIndexRange); each call gives the next crossing and its line
  // index, until index comes back above the last one. Without crossings
  // index becomes INT_MAX. A call that reads no crossing gives the point
  // (0,0), the curve null and leaves config and curveIndex as they were.
  ZyGeCurve2d* getNextPoint(int& index, ZyGePoint2d& point, ZyGe::ZyGeXConfig& config,
                            ZyGeCurve2d*& curve);
  void getNextPoint(int& index, ZyGePoint2d& point, ZyGe::ZyGeXConfig& config, int& curveIndex);
  // Reading a line at a time, from index below the first line index: the
  // crossings of the next line that has any, in order along D. The arrays
  // are emptied first; one curve (or curve index) per point.
  void getNextLine(int& index, ZyArray<ZyGePoint2d>& points, ZyArray<int>& configs,
                   ZyArray<void*>& curves);
  void getNextLine(int& index, ZyArray<ZyGePoint2d>& points, ZyArray<int>& configs,
                   ZyArray<int>& curveIndices);
};

class ZYGE_API ZyGeClipBoundary2d : public ZyGeEntity2d {
 public:
  // The unit square (0,0)-(1,1).
  ZyGeClipBoundary2d();
  // The axis-aligned rectangle with the two corners.
  ZyGeClipBoundary2d(const ZyGePoint2d& point1, const ZyGePoint2d& point2);
  // The convex polygon through the points (closed: last point equal to the
  // first).
  explicit ZyGeClipBoundary2d(const ZyArray<ZyGePoint2d>& points);
  ZyGeClipBoundary2d(const ZyGeClipBoundary2d&) = default;
  ZyGeClipBoundary2d(ZyGeClipBoundary2d&&) noexcept = default;
  ZyGeClipBoundary2d& operator=(const ZyGeClipBoundary2d&) = default;
  ZyGeClipBoundary2d& operator=(ZyGeClipBoundary2d&&) noexcept = default;

  // A rectangle clipper on the corners: 0, or 1 when the rectangle is
  // narrower or lower than the point tolerance or not finite (then no
  // boundary is set and the clips answer 2).
  int set(const ZyGePoint2d& point1, const ZyGePoint2d& point2);
  // A convex polygon clipper: 0, or 1 (no boundary) for fewer than 2 points,
  // coinciding or non-finite points, or a ring that is not convex.
  int set(const ZyArray<ZyGePoint2d>& points);

  // The part of the polygon (closed by the clip when open) inside the
  // boundary, and how it lies against the boundary. labels, when given,
  // gets one code per output point: the index of the input vertex it came
  // from, or -k for a point made on boundary edge k. 0, or 2 without a
  // boundary (condition 0, arrays untouched).
  int clipPolygon(const ZyArray<ZyGePoint2d>& vertices, ZyArray<ZyGePoint2d>& clipped,
                  ZyGe::ClipCondition& condition, ZyArray<int>* labels = nullptr);
  // The same for an open polyline.
  int clipPolyline(const ZyArray<ZyGePoint2d>& vertices, ZyArray<ZyGePoint2d>& clipped,
                   ZyGe::ClipCondition& condition, ZyArray<int>* labels = nullptr);
};

static_assert(sizeof(ZyGeHatch) == 16 && sizeof(ZyGeClipBoundary2d) == 16,
              "a handle is the frame's two fields");

#endif

// A half-edge subdivision of the xy plane, built edge by edge from straight
// segments that meet only at their end points, and walked for the loop that
// bounds its unbounded face. Only x and y take part in its decisions; z is
// carried along with each point.
//
// Orientation: a half-edge's `next` is the first edge clockwise (seen from
// +z) from the half-edge's own direction back, so every face lies to the left
// of its half-edges: bounded faces run counter-clockwise, the outer face
// clockwise.
#ifndef ZYGE_PLANAR_SUBDIVISION_H
#define ZYGE_PLANAR_SUBDIVISION_H

#include "zyge_array.h"
#include "zyge_export.h"
#include "zyge_point3d.h"

struct HE_HalfEdge;

struct HE_Vertex {
  ZyGePoint3d point;
  HE_HalfEdge* halfEdge;  // one half-edge that ends at this vertex
};

struct HE_Face;

struct HE_HalfEdge {
  HE_Vertex* vertex;  // the vertex this half-edge points to
  HE_HalfEdge* twin;  // the opposite half-edge of the same edge
  HE_Face* face;      // the face on its (left) side
  HE_HalfEdge* next;  // the following half-edge around that face
};

struct HE_Face {
  HE_HalfEdge* edge;  // one half-edge of its boundary; null for the outer face
};

class ZYGE_API ZyGeImpPlanarSubd {
 public:
  ZyGeImpPlanarSubd();
  ~ZyGeImpPlanarSubd();
  ZyGeImpPlanarSubd(const ZyGeImpPlanarSubd&) = delete;
  ZyGeImpPlanarSubd& operator=(const ZyGeImpPlanarSubd&) = delete;

  // Inserts the segment p1-p2; the caller splits segments where they cross
  // or touch. Returns whether the graph took it. Refused (graph unchanged):
  // equal or non-finite points, a segment touching the graph nowhere, an
  // edge that is already there, and one whose ends lie on different faces
  // (it would cross an existing edge). Points equal in x and y but not in z
  // are accepted without change.
  bool addEdge(ZyGePoint3d p1, ZyGePoint3d p2);
  // Appends the loop through the vertex at p that bounds the outer face
  // (the vertex's own face loop when it is not on the outer face). The free
  // end of a dangling edge is no corner and is left out.
  void getOutBoundary(const ZyGePoint3d& p, ZyArray<ZyGePoint3d>& out);

  HE_Vertex* newVertex();
  HE_HalfEdge* newEdge();  // a twin pair, each the other's twin and next
  HE_Face* newFace();

  // At the vertex at p, the half-edge ending there after which an edge
  // towards q belongs; null without a vertex at p or without such a slot.
  HE_HalfEdge* getPrevHalfEdge(const ZyGePoint3d& p, const ZyGePoint3d& q);
  // Both a and b end at p and d lies strictly between the directions back
  // along a and back along b, turning clockwise.
  bool isBetweenCW(const ZyGePoint3d& p, const ZyGeVector3d& d, const HE_HalfEdge* a,
                   const HE_HalfEdge* b) const;
  // Whether the loop b.next .. a closed by the segment pa-pb runs counter-
  // clockwise (true as well when a is b or b is not on a's loop).
  bool isCounterClockWiseLoop(HE_HalfEdge* a, HE_HalfEdge* b, ZyGePoint3d pa, ZyGePoint3d pb);
  bool isConnectedBetweenHalfEdge(const HE_HalfEdge* a, const HE_HalfEdge* b) const;
  bool isLeftDirection(HE_HalfEdge* h) const;
  // 0 when a > b, 1 when a < b, 2 when equal under the point tolerance.
  static int compare(double a, double b);
  // compare of x, then of y when the x are equal; z ignored.
  static int comparePoint(const ZyGePoint3d& p, const ZyGePoint3d& q);

  ZyArray<HE_Vertex*> vertices;
  ZyArray<HE_HalfEdge*> halfEdges;
  ZyArray<HE_Face*> faces;
  HE_Face* outerFace;      // the unbounded face
  ZyGeVector3d refNormal;  // (0, 0, -1): reference axis of the clockwise angles

 private:
  HE_Vertex* findVertex(const ZyGePoint3d& p) const;
  // Step cap of every walk: no loop or vertex star holds more half-edges
  // than the graph has.
  int walkCap() const { return halfEdges.length() + 1; }
};

#endif

// Half-edge planar subdivision; see zyge_planar_subdivision.h.
#include "zyge_planar_subdivision.h"

#include <cmath>
#include <utility>

namespace {

bool isFinitePoint(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Vertex identity is decided in the plane: the distance of the xy
// projections against the default point tolerance.
bool sameXY(const ZyGePoint3d& p, const ZyGePoint3d& q) {
  const double t = ZyGeContext::gTol.equalPoint();
  const double dx = p.x - q.x;
  const double dy = p.y - q.y;
  return dx * dx + dy * dy <= t * t;
}

ZyGeVector3d planarDelta(const ZyGePoint3d& to, const ZyGePoint3d& from) {
  return ZyGeVector3d(to.x - from.x, to.y - from.y, 0.0);
}

}  // namespace

ZyGeImpPlanarSubd::ZyGeImpPlanarSubd()
    : vertices(0, 8), halfEdges(0, 8), faces(0, 8), outerFace(nullptr), refNormal(0.0, 0.0, -1.0) {
  outerFace = newFace();
}

ZyGeImpPlanarSubd::~ZyGeImpPlanarSubd() {
  for (int i = 0; i < vertices.length(); ++i) delete vertices[i];
  for (int i = 0; i < halfEdges.length(); ++i) delete halfEdges[i];
  for (int i = 0; i < faces.length(); ++i) delete faces[i];
}

HE_Vertex* ZyGeImpPlanarSubd::newVertex() {
  HE_Vertex* v = new HE_Vertex{ZyGePoint3d(), nullptr};
  vertices.append(v);
  return v;
}

HE_HalfEdge* ZyGeImpPlanarSubd::newEdge() {
  HE_HalfEdge* a = new HE_HalfEdge{nullptr, nullptr, nullptr, nullptr};
  HE_HalfEdge* b = new HE_HalfEdge{nullptr, a, nullptr, a};
  a->twin = b;
  a->next = b;
  halfEdges.append(a);
  halfEdges.append(b);
  return a;
}

HE_Face* ZyGeImpPlanarSubd::newFace() {
  HE_Face* f = new HE_Face{nullptr};
  faces.append(f);
  return f;
}

int ZyGeImpPlanarSubd::compare(double a, double b) {
  if (std::fabs(a - b) <= ZyGeContext::gTol.equalPoint()) return 2;
  if (a > b) return 0;
  if (a < b) return 1;
  return 2;
}

int ZyGeImpPlanarSubd::comparePoint(const ZyGePoint3d& p, const ZyGePoint3d& q) {
  const int cx = compare(p.x, q.x);
  return cx != 2 ? cx : compare(p.y, q.y);
}

bool ZyGeImpPlanarSubd::isLeftDirection(HE_HalfEdge* h) const {
  if (h == nullptr || h->twin == nullptr) return false;
  return comparePoint(h->vertex->point, h->twin->vertex->point) == 1;
}

bool ZyGeImpPlanarSubd::isConnectedBetweenHalfEdge(const HE_HalfEdge* a,
                                                   const HE_HalfEdge* b) const {
  if (a == nullptr || b == nullptr || a == b) return false;
  const HE_HalfEdge* h = a->next;
  for (int step = 0; h != nullptr && h != a && step < walkCap(); ++step, h = h->next) {
    if (h == b) return true;
  }
  return false;
}

bool ZyGeImpPlanarSubd::isBetweenCW(const ZyGePoint3d& p, const ZyGeVector3d& d,
                                    const HE_HalfEdge* a, const HE_HalfEdge* b) const {
  if (a == nullptr || b == nullptr) return false;
  if (!sameXY(a->vertex->point, p) || !sameXY(b->vertex->point, p)) return false;
  const ZyGeVector3d u = planarDelta(a->twin->vertex->point, p);
  const ZyGeVector3d w = planarDelta(b->twin->vertex->point, p);
  return u.angleTo(d, refNormal) < u.angleTo(w, refNormal);
}

HE_Vertex* ZyGeImpPlanarSubd::findVertex(const ZyGePoint3d& p) const {
  for (int i = 0; i < vertices.length(); ++i) {
    if (sameXY(vertices[i]->point, p)) return vertices[i];
  }
  return nullptr;
}

HE_HalfEdge* ZyGeImpPlanarSubd::getPrevHalfEdge(const ZyGePoint3d& p, const ZyGePoint3d& q) {
  const HE_Vertex* v = findVertex(p);
  if (v == nullptr || v->halfEdge == nullptr) return nullptr;
  HE_HalfEdge* const h = v->halfEdge;
  if (h->next->twin == h) return h;  // a single edge: any direction fits after it
  const ZyGeVector3d d = planarDelta(q, p).normal();
  HE_HalfEdge* cur = h;
  for (int step = 0; step < walkCap(); ++step) {
    HE_HalfEdge* following = cur->next->twin;
    if (isBetweenCW(p, d, cur, following)) return cur;
    cur = following;
    if (cur == h) break;
  }
  return nullptr;
}

// The signed area of the closed loop decides the turn. A test at the
// loop's extreme vertex alone fails when that vertex is the tip of a
// dangling edge (the turn there is a reversal); in the area sum the two
// sides of a dangling edge cancel.
bool ZyGeImpPlanarSubd::isCounterClockWiseLoop(HE_HalfEdge* a, HE_HalfEdge* b, ZyGePoint3d pa,
                                               ZyGePoint3d pb) {
  if (a == b || !isConnectedBetweenHalfEdge(a, b)) return true;
  // Loop pb -> b.next.vertex -> ... -> a.vertex (= pa) -> pb, summed about
  // pa to keep the products small.
  double twiceArea = 0.0;
  ZyGePoint3d prev = pb;
  const HE_HalfEdge* h = b->next;
  for (int step = 0; step < walkCap(); ++step) {
    const ZyGePoint3d& cur = h->vertex->point;
    twiceArea += (prev.x - pa.x) * (cur.y - pa.y) - (cur.x - pa.x) * (prev.y - pa.y);
    prev = cur;
    if (h == a) break;
    h = h->next;
  }
  twiceArea += (prev.x - pa.x) * (pb.y - pa.y) - (pb.x - pa.x) * (prev.y - pa.y);
  return twiceArea > ZyGeContext::gTol.equalPoint();
}

bool ZyGeImpPlanarSubd::addEdge(ZyGePoint3d p1, ZyGePoint3d p2) {
  if (!isFinitePoint(p1) || !isFinitePoint(p2)) return false;
  if (p1.isEqualTo(p2, ZyGeContext::gTol)) return false;
  if (comparePoint(p2, p1) == 1) std::swap(p1, p2);
  if (sameXY(p1, p2)) return true;  // differs only in z: nothing to add in the plane

  if (vertices.isEmpty()) {
    HE_Vertex* v1 = newVertex();
    HE_Vertex* v2 = newVertex();
    v1->point = p1;
    v2->point = p2;
    HE_HalfEdge* e = newEdge();
    e->vertex = v1;
    e->twin->vertex = v2;
    e->face = e->twin->face = outerFace;
    v1->halfEdge = e;
    v2->halfEdge = e->twin;
    return true;
  }

  HE_Vertex* v1 = findVertex(p1);
  HE_Vertex* v2 = findVertex(p2);
  if (v1 != nullptr && v2 != nullptr) {
    // An edge already joining the two vertices would become a second,
    // area-less face.
    HE_HalfEdge* h = v1->halfEdge;
    for (int step = 0; step < walkCap(); ++step) {
      if (h->twin->vertex == v2) return false;
      h = h->next->twin;
      if (h == v1->halfEdge) break;
    }
  }
  HE_HalfEdge* h1 = getPrevHalfEdge(p1, p2);
  HE_HalfEdge* h2 = getPrevHalfEdge(p2, p1);
  // A vertex that exists but offers no slot must not be duplicated.
  if ((v1 != nullptr && h1 == nullptr) || (v2 != nullptr && h2 == nullptr)) return false;
  if (h1 == nullptr && h2 == nullptr) return false;
  if (h1 == h2) return false;

  if (h1 != nullptr && h2 != nullptr) {
    // In a connected graph both ends of a non-crossing edge lie on one face.
    if (h1->face != h2->face) return false;
    const bool ccw = isCounterClockWiseLoop(h1, h2, p1, p2);
    HE_HalfEdge* a = ccw ? h2 : h1;
    HE_HalfEdge* b = ccw ? h1 : h2;
    HE_Face* oldFace = b->face;
    HE_HalfEdge* e = newEdge();
    HE_HalfEdge* et = e->twin;
    e->vertex = b->vertex;
    et->vertex = a->vertex;
    e->next = b->next;
    et->next = a->next;
    b->next = et;
    a->next = e;
    e->face = oldFace;
    if (oldFace != outerFace) oldFace->edge = e;
    HE_Face* f = newFace();
    f->edge = et;
    HE_HalfEdge* h = et;
    for (int step = 0; step < walkCap(); ++step) {
      h->face = f;
      h = h->next;
      if (h == et) break;
    }
    return true;
  }

  HE_Vertex* v = newVertex();
  HE_HalfEdge* e = newEdge();
  HE_HalfEdge* et = e->twin;
  if (h1 == nullptr) {  // p1 is new
    v->point = p1;
    e->vertex = v;
    et->vertex = h2->vertex;
    et->next = h2->next;
    h2->next = e;
    v->halfEdge = e;
    e->face = et->face = h2->face;
  } else {  // p2 is new
    v->point = p2;
    e->vertex = h1->vertex;
    et->vertex = v;
    e->next = h1->next;
    h1->next = et;
    v->halfEdge = et;
    e->face = et->face = h1->face;
  }
  return true;
}

void ZyGeImpPlanarSubd::getOutBoundary(const ZyGePoint3d& p, ZyArray<ZyGePoint3d>& out) {
  const HE_Vertex* v = findVertex(p);
  if (v == nullptr || v->halfEdge == nullptr) return;
  HE_HalfEdge* const h = v->halfEdge;
  HE_HalfEdge* start = h;
  HE_HalfEdge* cur = h->next->twin;
  for (int step = 0; step < walkCap(); ++step) {
    if (cur->face == outerFace) {
      start = cur;
      break;
    }
    if (cur == h) break;
    cur = cur->next->twin;
  }
  HE_HalfEdge* x = start;
  for (int step = 0; step < walkCap(); ++step) {
    if (x->next != x->twin) out.append(x->vertex->point);
    x = x->next;
    if (x == start) break;
  }
}

// Streaming Sutherland-Hodgman clipping of 2D polygons and polylines against
// a rectangle or the half planes of a polygon's edges.
#include <cmath>
#include <new>

#include "zyge_clip.h"
#include "zyge_imp_polyline.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"

namespace {

bool isFinite(const ZyGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The first and last finite points of a vertex list (indices, -1 when none).
void finiteEnds(const ZyArray<ZyGePoint2d>& pts, int& first, int& last) {
  first = -1;
  last = -1;
  for (int i = 0; i < pts.length(); ++i) {
    if (!isFinite(pts[i])) continue;
    if (first < 0) first = i;
    last = i;
  }
}

// Whether the ring (closing edge implied) bounds a convex region: every
// proper turn has one sign and the turns add up to one revolution. Turns
// between parallel edges (collinear points) are allowed; a straight turn
// back is not, once the ring turns at all. Each edge clips by its own half
// plane, so a ring that fails here would be clipped to the intersection of
// those half planes rather than to its interior.
bool isConvexRing(const ZyArray<ZyGePoint2d>& points) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyArray<ZyGePoint2d> ring;
  for (int i = 0; i < points.length(); ++i) {
    if (ring.isEmpty() || !points[i].isEqualTo(ring[ring.length() - 1], tol)) {
      ring.append(points[i]);
    }
  }
  if (ring.length() > 1 && ring[ring.length() - 1].isEqualTo(ring[0], tol)) {
    ring.setLogicalLength(ring.length() - 1);
  }
  const int m = ring.length();
  if (m < 3) return true;
  int sign = 0;
  bool turnsBack = false;
  double turning = 0.0;
  for (int i = 0; i < m; ++i) {
    const ZyGeVector2d d0 = ring[i] - ring[(i + m - 1) % m];
    const ZyGeVector2d d1 = ring[(i + 1) % m] - ring[i];
    const double dot = d0.x * d1.x + d0.y * d1.y;
    if (d0.isParallelTo(d1, tol)) {
      if (dot < 0.0) turnsBack = true;
      continue;
    }
    const double c = d0.x * d1.y - d0.y * d1.x;
    const int s = c > 0.0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
    turning += std::atan2(c, dot);
  }
  // No proper turn: points on one line, which the half planes handle.
  if (sign == 0) return true;
  // A convex ring turns once (2 pi); a star that winds twice turns 4 pi
  // with every turn of one sign.
  constexpr double kOneAndAHalfTurns = 3.0 * 3.141592653589793;
  return !turnsBack && std::fabs(turning) < kOneAndAHalfTurns;
}

}  // namespace

// ---- Edges ----------------------------------------------------------------------

ClipEdge2d::~ClipEdge2d() = default;

bool LimitXEdge2d::isInside(const ZyGePoint2d& p) const {
  return insideIfGreaterEqual ? p.x >= value : p.x <= value;
}

ZyGePoint2d LimitXEdge2d::intersect(const ZyGePoint2d& a, const ZyGePoint2d& b) const {
  // a and b lie on opposite sides of x = value, so b.x - a.x is not zero.
  return ZyGePoint2d(value, a.y + (b.y - a.y) * (value - a.x) / (b.x - a.x));
}

bool LimitYEdge2d::isInside(const ZyGePoint2d& p) const {
  return insideIfGreaterEqual ? p.y >= value : p.y <= value;
}

ZyGePoint2d LimitYEdge2d::intersect(const ZyGePoint2d& a, const ZyGePoint2d& b) const {
  return ZyGePoint2d(a.x + (b.x - a.x) * (value - a.y) / (b.y - a.y), value);
}

int NonorthoEdge2d::init(ZyGePoint2d& p, ZyGePoint2d& q, int k) {
  ZyGeVector2d d = q - p;
  if (d.isZeroLength(ZyGeContext::gTol)) return 1;
  const double len = d.length();
  if (!(len > 0.0) || !std::isfinite(len)) return 1;
  d /= len;
  normalX = -d.y;
  normalY = d.x;
  basePoint = p;
  code = -k;
  return 0;
}

bool NonorthoEdge2d::isInside(const ZyGePoint2d& p) const {
  return normalX * (p.x - basePoint.x) + normalY * (p.y - basePoint.y) >= 0.0;
}

ZyGePoint2d NonorthoEdge2d::intersect(const ZyGePoint2d& a, const ZyGePoint2d& b) const {
  const double da = normalX * (a.x - basePoint.x) + normalY * (a.y - basePoint.y);
  const double db = normalX * (b.x - basePoint.x) + normalY * (b.y - basePoint.y);
  // Opposite sides: da - db is at least |the negative one| > 0.
  const double t = da / (da - db);
  return ZyGePoint2d(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
}

// ---- Half-plane stage --------------------------------------------------------------

HalfPlaneClipper2d::HalfPlaneClipper2d() noexcept
    : state(0), previousVertex(), firstCrossing(), edge(nullptr), next(nullptr) {
  entityTag = ZyGe::kClipBoundary2d;
}

HalfPlaneClipper2d::~HalfPlaneClipper2d() = default;

ZyGe::EntityId HalfPlaneClipper2d::type(bool) const { return ZyGe::kClipBoundary2d; }
HalfPlaneClipper2d* HalfPlaneClipper2d::copy() const { return nullptr; }
bool HalfPlaneClipper2d::isEqualTo(const ZyGeImpEntity3d&, const ZyGeTol&) const { return false; }
HalfPlaneClipper2d& HalfPlaneClipper2d::transformBy(const ZyGeMatrix3d&) { return *this; }
bool HalfPlaneClipper2d::isOn(const ZyGePoint3d&, const ZyGeTol&) const { return false; }

void HalfPlaneClipper2d::reset() {
  state = static_cast<std::uint8_t>((state & ~0x38) | kFresh);
  if (next != nullptr) next->reset();
}

void HalfPlaneClipper2d::takeVertex(const ZyGePoint2d& p, int code) {
  if (edge == nullptr || next == nullptr) return;
  const bool in = edge->isInside(p);
  if (state & kFresh) {
    state = static_cast<std::uint8_t>(state & 0x33);
    if (in) state |= kFirstInside;
  } else if (in != ((state & kPrevInside) != 0)) {
    // The segment from the previous vertex crosses the edge line. A point
    // leaving the half plane keeps the vertex's code; one entering takes the
    // edge's code.
    const ZyGePoint2d x = edge->intersect(p, previousVertex);
    next->takeVertex(x, (state & kPrevInside) ? code : edge->code);
    if ((state & (kHasFirstCrossing | kFirstInside)) == 0) {
      firstCrossing = x;
      state = static_cast<std::uint8_t>((state | kHasFirstCrossing) & ~kNoFirstCrossing);
    }
  }
  if (in) next->takeVertex(p, code);
  previousVertex = p;
  state = static_cast<std::uint8_t>((state & ~0x03) | (in ? kPrevInside : 0));
}

void HalfPlaneClipper2d::closePolygon() {
  if (next == nullptr) return;
  // The first vertex was outside: the ring of this stage starts at its first
  // crossing, so that crossing closes it.
  if ((state & kHasFirstCrossing) && !(state & kFirstInside) && edge != nullptr)
    next->takeVertex(firstCrossing, edge->code);
  next->closePolygon();
}

// ---- Clip boundary -------------------------------------------------------------------

ZyGeImpClipBoundary2d::ZyGeImpClipBoundary2d() noexcept
    : output(nullptr),
      codes(nullptr),
      firstStage(nullptr),
      inputSeen(0),
      boundarySeen(0),
      lastCode(0),
      windCount(0) {
  entityTag = ZyGe::kClipBoundary2d;
}

ZyGeImpClipBoundary2d::~ZyGeImpClipBoundary2d() = default;

bool ZyGeImpClipBoundary2d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (id == ZyGe::kClipBoundary2d) return true;
  return ZyGeImpEntity3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpClipBoundary2d::type(bool) const { return ZyGe::kClipBoundary2d; }

bool ZyGeImpClipBoundary2d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (other.type(true) != ZyGe::kClipBoundary2d) return false;
  // A pipeline stage reports the same type; only clip boundaries compare.
  const auto* o = dynamic_cast<const ZyGeImpClipBoundary2d*>(&other);
  if (o == nullptr || o->clipperType() != clipperType()) return false;
  ZyArray<ZyGePoint2d> a, b;
  getClipBoundary(a);
  o->getClipBoundary(b);
  if (a.length() != b.length()) return false;
  for (int i = 0; i < a.length(); ++i) {
    if (!a[i].isEqualTo(b[i], tol)) return false;
  }
  return true;
}

bool ZyGeImpClipBoundary2d::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  ZyArray<ZyGePoint2d> ring;
  getClipBoundary(ring);
  if (ring.isEmpty()) return false;
  ZyArray<ZyGePoint3d> pts(ring.length());
  for (int i = 0; i < ring.length(); ++i) pts.append(ZyGePoint3d(ring[i].x, ring[i].y, 0.0));
  const ZyGeImpPolyline3d pline(pts, false);
  return pline.isOn(point, tol);
}

void ZyGeImpClipBoundary2d::updateWindCount(int code) {
  if (code == -2 && lastCode == -1) ++windCount;
  if (code == -1 && lastCode == -2) --windCount;
  lastCode = code;
}

void ZyGeImpClipBoundary2d::takeVertex(const ZyGePoint2d& p, int code) {
  if (output == nullptr) return;
  const int n = output->length();
  if (n > 0 && p.isEqualTo((*output)[n - 1], ZyGeContext::gTol)) return;
  output->append(p);
  if (codes != nullptr) codes->append(code);
  if (code > 0) inputSeen = 1;
  if (code < 0) boundarySeen = 1;
  if (inputSeen) return;
  updateWindCount(code);
}

void ZyGeImpClipBoundary2d::closePolygon() {
  if (output == nullptr) return;
  const int n = output->length();
  if (n >= 3) (*output)[n - 1] = (*output)[0];
}

void ZyGeImpClipBoundary2d::reset() {}

ZyGe::ClipCondition ZyGeImpClipBoundary2d::clipCondition() const {
  if (output == nullptr || output->isEmpty()) return ZyGe::kClipNoOverlap;
  if (inputSeen) return boundarySeen ? ZyGe::kClipInputCrossing : ZyGe::kClipInputInside;
  if (!boundarySeen) return ZyGe::kClipInputInside;
  if (windCount % 2 != 0) return ZyGe::kClipBoundaryInsideOdd;
  if (windCount != 0) return ZyGe::kClipBoundaryInsideEven;
  return ZyGe::kClipNoOverlap;
}

void ZyGeImpClipBoundary2d::beginCollecting(int inputCount, ZyArray<ZyGePoint2d>& out,
                                            ZyArray<int>* codeArray) {
  output = &out;
  codes = codeArray;
  const int grow = inputCount / 4 > 8 ? inputCount / 4 : 8;
  out.setLogicalLength(0);
  out.setGrowLength(grow);
  if (codes != nullptr) {
    codes->setLogicalLength(0);
    codes->setGrowLength(grow);
  }
  firstStage->reset();
  inputSeen = 0;
  boundarySeen = 0;
  lastCode = 0;
  windCount = 0;
}

int ZyGeImpClipBoundary2d::runClipPipeline(const ZyArray<ZyGePoint2d>& input,
                                           ZyArray<ZyGePoint2d>& out, ZyArray<int>* codeArray) {
  if (firstStage == nullptr) return 2;
  beginCollecting(input.length(), out, codeArray);
  // A vertex that is not finite has no place in the plane: it is left out,
  // joining its neighbours, rather than spreading NaN through the crossings.
  for (int i = 0; i < input.length(); ++i) {
    if (isFinite(input[i])) firstStage->takeVertex(input[i], i);
  }
  if (codes != nullptr && !codes->isEmpty()) (*codes)[0] = 0;
  return 0;
}

int ZyGeImpClipBoundary2d::clipPolygon(const ZyArray<ZyGePoint2d>& input, ZyArray<ZyGePoint2d>& out,
                                       ZyGe::ClipCondition& condition, ZyArray<int>* codeArray) {
  condition = static_cast<ZyGe::ClipCondition>(0);
  const int rc = runClipPipeline(input, out, codeArray);
  if (rc != 0) return rc;
  // An open ring would lose its closing edge (and closePolygon would then
  // overwrite a real vertex): feed the first vertex again.
  int first = -1, last = -1;
  finiteEnds(input, first, last);
  if (first >= 0 && last > first && !input[last].isEqualTo(input[first], ZyGeContext::gTol))
    firstStage->takeVertex(input[first], first);
  firstStage->closePolygon();
  condition = clipCondition();
  output = nullptr;
  codes = nullptr;
  return 0;
}

int ZyGeImpClipBoundary2d::clipPolyline(const ZyArray<ZyGePoint2d>& input,
                                        ZyArray<ZyGePoint2d>& out, ZyGe::ClipCondition& condition,
                                        ZyArray<int>* codeArray) {
  condition = static_cast<ZyGe::ClipCondition>(0);
  if (firstStage == nullptr) return 2;
  beginCollecting(input.length(), out, codeArray);
  // A chain is clipped segment by segment through the stages' edges, not as
  // one stream: streamed, the connector that one stage puts along its edge
  // line between a leaving and a re-entering crossing would be cut by the
  // later stages into points that lie on no segment of the chain. Per
  // segment the codes follow the stream's rule: an entering end takes the
  // code of the edge that moved it last, a leaving end the code of the
  // segment's end vertex.
  int prev = -1;
  for (int i = 0; i < input.length(); ++i) {
    if (!isFinite(input[i])) continue;
    if (prev < 0) {
      // A chain of one vertex is that vertex when inside.
      prev = i;
      continue;
    }
    clipSegment(input[prev], prev, input[i], i);
    prev = i;
  }
  if (prev >= 0 && out.isEmpty()) {
    int count = 0;
    for (int i = 0; i < input.length(); ++i) {
      if (isFinite(input[i])) ++count;
    }
    if (count == 1) clipSegment(input[prev], prev, input[prev], prev);
  }
  if (codes != nullptr && !codes->isEmpty()) (*codes)[0] = 0;
  condition = clipCondition();
  output = nullptr;
  codes = nullptr;
  return 0;
}

void ZyGeImpClipBoundary2d::clipSegment(const ZyGePoint2d& a, int codeA, const ZyGePoint2d& b,
                                        int codeB) {
  ZyGePoint2d p = a, q = b;
  int cp = codeA, cq = codeB;
  // The stages form a chain ending in this object; the cap only guards
  // against a corrupted chain.
  VertexTaker2d* t = firstStage;
  for (int guard = 0; t != nullptr && t != this && guard < (1 << 30); ++guard) {
    const auto* stage = static_cast<const HalfPlaneClipper2d*>(t);
    const ClipEdge2d* e = stage->edge;
    if (e == nullptr) return;
    const bool inP = e->isInside(p), inQ = e->isInside(q);
    if (!inP && !inQ) return;
    if (inP && !inQ) {
      q = e->intersect(q, p);
      cq = codeB;
    } else if (!inP && inQ) {
      p = e->intersect(q, p);
      cp = e->code;
    }
    t = stage->next;
  }
  takeVertex(p, cp);
  takeVertex(q, cq);
}

bool ZyGeImpClipBoundary2d::getMinMaxPoints(ZyGePoint2d& min, ZyGePoint2d& max) const {
  ZyArray<ZyGePoint2d> ring;
  getClipBoundary(ring);
  if (ring.isEmpty()) return false;
  min = ring[0];
  max = ring[0];
  for (int i = 1; i < ring.length(); ++i) {
    if (ring[i].x < min.x) min.x = ring[i].x;
    if (ring[i].y < min.y) min.y = ring[i].y;
    if (ring[i].x > max.x) max.x = ring[i].x;
    if (ring[i].y > max.y) max.y = ring[i].y;
  }
  return true;
}

// ---- Rectangle clipper -----------------------------------------------------------------

ZyGeImpRectClipper2d::ZyGeImpRectClipper2d() noexcept = default;
ZyGeImpRectClipper2d::~ZyGeImpRectClipper2d() = default;

int ZyGeImpRectClipper2d::clipperType() const { return 0; }

int ZyGeImpRectClipper2d::set(const ZyGePoint2d& a, const ZyGePoint2d& b) {
  const double xmin = a.x < b.x ? a.x : b.x;
  const double xmax = a.x < b.x ? b.x : a.x;
  const double ymin = a.y < b.y ? a.y : b.y;
  const double ymax = a.y < b.y ? b.y : a.y;
  firstStage = nullptr;
  const double tol = ZyGeContext::gTol.equalPoint();
  // Written so that NaN fails the test as well.
  if (!isFinite(a) || !isFinite(b) || !(xmin + tol <= xmax) || !(ymin + tol <= ymax)) return 1;
  bottomEdge.init(ymin, true, 1);
  rightEdge.init(xmax, false, 2);
  topEdge.init(ymax, false, 3);
  leftEdge.init(xmin, true, 4);
  stages[0].init(stages[1], bottomEdge);
  stages[1].init(stages[2], rightEdge);
  stages[2].init(stages[3], topEdge);
  stages[3].init(*this, leftEdge);
  firstStage = &stages[0];
  return 0;
}

void ZyGeImpRectClipper2d::getClipBoundary(ZyArray<ZyGePoint2d>& points) const {
  points.setLogicalLength(0);
  if (firstStage == nullptr) return;
  const double xmin = leftEdge.value, xmax = rightEdge.value;
  const double ymin = bottomEdge.value, ymax = topEdge.value;
  points.append(ZyGePoint2d(xmin, ymin));
  points.append(ZyGePoint2d(xmax, ymin));
  points.append(ZyGePoint2d(xmax, ymax));
  points.append(ZyGePoint2d(xmin, ymax));
  points.append(ZyGePoint2d(xmin, ymin));
}

ZyGeImpRectClipper2d* ZyGeImpRectClipper2d::copy() const {
  auto* c = new ZyGeImpRectClipper2d();
  ZyGePoint2d lo, hi;
  if (getMinMaxPoints(lo, hi)) (void)c->set(lo, hi);
  return c;
}

ZyGeImpRectClipper2d& ZyGeImpRectClipper2d::transformBy(const ZyGeMatrix3d& matrix) {
  ZyGePoint2d lo, hi;
  if (!getMinMaxPoints(lo, hi)) return *this;
  ZyGePoint3d a(lo.x, lo.y, 0.0), b(hi.x, hi.y, 0.0);
  a.transformBy(matrix);
  b.transformBy(matrix);
  (void)set(ZyGePoint2d(a.x, a.y), ZyGePoint2d(b.x, b.y));
  notifyTransformed(matrix);
  return *this;
}

// ---- Polygon clipper ---------------------------------------------------------------------

ZyGeImpPolyClipper2d::ZyGeImpPolyClipper2d() noexcept
    : edges(nullptr), stages(nullptr), edgeCount(0), endPoint() {}

ZyGeImpPolyClipper2d::~ZyGeImpPolyClipper2d() { freeArrays(); }

void ZyGeImpPolyClipper2d::freeArrays() noexcept {
  delete[] stages;
  delete[] edges;
  stages = nullptr;
  edges = nullptr;
  edgeCount = 0;
}

int ZyGeImpPolyClipper2d::clipperType() const { return 1; }

int ZyGeImpPolyClipper2d::checkBoundary(const ZyArray<ZyGePoint2d>& points,
                                        bool& counterClockwise) const {
  const int n = points.length();
  if (n < 2) return 1;
  const ZyGeTol& tol = ZyGeContext::gTol;
  int fixed = -1;
  for (int i = 1; i < n; ++i) {
    if (!points[i].isEqualTo(points[0], tol)) {
      fixed = i;
      break;
    }
  }
  if (fixed < 0) return 1;
  const ZyGeVector2d d0 = points[fixed] - points[0];
  for (int i = fixed + 1; i < n; ++i) {
    const ZyGeVector2d d1 = points[i] - points[fixed];
    // A repeat of the fixed point gives no direction: it says nothing about
    // the turn (taking it as one would read every such ring as clockwise).
    if (d1.isZeroLength(tol)) continue;
    if (!d1.isParallelTo(d0, tol)) {
      counterClockwise = d0.x * d1.y - d0.y * d1.x > 0.0;
      return 0;
    }
  }
  counterClockwise = true;
  return 0;
}

void ZyGeImpPolyClipper2d::initEdgeList(const ZyArray<ZyGePoint2d>& points, bool counterClockwise) {
  const int n = points.length();
  edgeCount = 0;
  if (n < 2 || edges == nullptr) return;
  if (counterClockwise) {
    ZyGePoint2d kept = points[0];
    for (int i = 1; i < n; ++i) {
      ZyGePoint2d q = points[i];
      if (edges[edgeCount].init(kept, q, i) == 0) {
        ++edgeCount;
        kept = q;
      }
    }
    endPoint = kept;
  } else {
    ZyGePoint2d kept = points[n - 1];
    for (int i = n - 2; i >= 0; --i) {
      ZyGePoint2d q = points[i];
      if (edges[edgeCount].init(kept, q, i + 1) == 0) {
        ++edgeCount;
        kept = q;
      }
    }
    endPoint = kept;
  }
}

int ZyGeImpPolyClipper2d::set(const ZyArray<ZyGePoint2d>& points) {
  firstStage = nullptr;
  freeArrays();
  for (int i = 0; i < points.length(); ++i) {
    if (!isFinite(points[i])) return 1;
  }
  bool ccw = true;
  if (checkBoundary(points, ccw) != 0) return 1;
  if (!isConvexRing(points)) return 1;
  const int n = points.length();
  edges = new NonorthoEdge2d[n - 1];
  initEdgeList(points, ccw);
  if (edgeCount < 1) {
    freeArrays();
    return 1;
  }
  stages = new HalfPlaneClipper2d[edgeCount];
  for (int k = 0; k < edgeCount; ++k) {
    VertexTaker2d& nextStage = k + 1 < edgeCount ? static_cast<VertexTaker2d&>(stages[k + 1])
                                                 : static_cast<VertexTaker2d&>(*this);
    stages[k].init(nextStage, edges[k]);
  }
  firstStage = &stages[0];
  return 0;
}

void ZyGeImpPolyClipper2d::getClipBoundary(ZyArray<ZyGePoint2d>& points) const {
  points.setLogicalLength(0);
  if (firstStage == nullptr) return;
  for (int k = 0; k < edgeCount; ++k) points.append(edges[k].basePoint);
  points.append(endPoint);
}

ZyGeImpPolyClipper2d* ZyGeImpPolyClipper2d::copy() const {
  auto* c = new ZyGeImpPolyClipper2d();
  ZyArray<ZyGePoint2d> ring;
  getClipBoundary(ring);
  if (!ring.isEmpty()) (void)c->set(ring);
  return c;
}

ZyGeImpPolyClipper2d& ZyGeImpPolyClipper2d::transformBy(const ZyGeMatrix3d& matrix) {
  ZyArray<ZyGePoint2d> ring;
  getClipBoundary(ring);
  if (ring.isEmpty()) return *this;
  for (int i = 0; i < ring.length(); ++i) {
    ZyGePoint3d p(ring[i].x, ring[i].y, 0.0);
    p.transformBy(matrix);
    ring[i] = ZyGePoint2d(p.x, p.y);
  }
  (void)set(ring);
  notifyTransformed(matrix);
  return *this;
}

// Point-set utilities: centroid, second moments, principal-axis and
// extreme-point fits of lines and planes, polygon normal.
#include <algorithm>
#include <cmath>

#include "nm_matrix.h"
#include "nm_vector.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_linear_handles.h"
#include "zyge_plane_handles.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"
#include "zyge_util.h"

namespace {

bool isFinite(const ZyGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool isFinite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// NaN compares false with everything, so a NaN point would slip through every
// distance test below and a fit would report success on garbage.
template <class P>
bool allFinite(const ZyArray<P>& pts) {
  for (int i = 0; i < pts.length(); ++i) {
    if (!isFinite(pts[i])) return false;
  }
  return true;
}

bool allFinite(const NmMatrix& m) {
  for (int i = 0; i < m.rowDim(); ++i) {
    for (int j = 0; j < m.colDim(); ++j) {
      if (!std::isfinite(m(i, j))) return false;
    }
  }
  return true;
}

// The 3D moment matrix as an NmMatrix for the eigen-decomposition.
NmMatrix momentsOfInertiaOf(const ZyArray<ZyGePoint3d>& pts) {
  double m[3][3];
  ZyGeUtil::getMomentsOfInertiaOf(pts, m);
  NmMatrix r(3);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r(i, j) = m[i][j];
  }
  return r;
}

ZyGeVector3d column(const NmMatrix& m, int k) { return ZyGeVector3d(m(0, k), m(1, k), m(2, k)); }

// The axis (X, Y, Z in this order) of largest coordinate spread and the
// points of its minimum (index[0]) and maximum (index[1]). The first of equal
// coordinates wins, and a later axis only with a strictly larger spread.
// True when that spread is at least tol.
bool getExtremePoints(const ZyArray<ZyGePoint3d>& pts, double tol, int index[2]) {
  const int n = pts.length();
  if (n < 2) return false;
  double best = -1.0;
  index[0] = 0;
  index[1] = 0;
  for (unsigned axis = 0; axis < 3; ++axis) {
    int lo = 0;
    int hi = 0;
    double vmin = pts[0][axis];
    double vmax = vmin;
    for (int i = 1; i < n; ++i) {
      const double v = pts[i][axis];
      if (v < vmin) {
        vmin = v;
        lo = i;
      } else if (v > vmax) {
        vmax = v;
        hi = i;
      }
    }
    const double spread = vmax - vmin;
    if (spread > best) {
      best = spread;
      index[0] = lo;
      index[1] = hi;
    }
  }
  return best >= tol;
}

// The plane of a collinear set: through a, its normal chosen by the
// perpVector rule about the line direction u (unit).
void setCollinearPlane(ZyGeImpPlanarEnt& plane, const ZyGePoint3d& a, const ZyGeVector3d& u) {
  plane.set(a, u.crossProduct(u.perpVector()));
}

}  // namespace

// ---- Centroid and moments --------------------------------------------------------

ZyGePoint2d ZyGeUtil::centroidOf(const ZyArray<ZyGePoint2d>& pts) {
  const int n = pts.length();
  if (n == 0) return ZyGePoint2d::kOrigin;
  double sx = 0.0;
  double sy = 0.0;
  for (int i = 0; i < n; ++i) {
    sx += pts[i].x;
    sy += pts[i].y;
  }
  return ZyGePoint2d(sx / n, sy / n);
}

ZyGePoint3d ZyGeUtil::centroidOf(const ZyArray<ZyGePoint3d>& pts) {
  const int n = pts.length();
  if (n == 0) return ZyGePoint3d::kOrigin;
  double sx = 0.0;
  double sy = 0.0;
  double sz = 0.0;
  for (int i = 0; i < n; ++i) {
    sx += pts[i].x;
    sy += pts[i].y;
    sz += pts[i].z;
  }
  return ZyGePoint3d(sx / n, sy / n, sz / n);
}

// Two passes (centroid first, then the deviations) rather than Σp² - n·c²:
// the one-pass form cancels catastrophically for sets far from the origin.
void ZyGeUtil::getMomentsOfInertiaOf(const ZyArray<ZyGePoint2d>& pts, double m[2][2]) {
  if (m == nullptr) return;
  double xx = 0.0, xy = 0.0, yy = 0.0;
  const ZyGePoint2d c = centroidOf(pts);
  for (int i = 0; i < pts.length(); ++i) {
    const double dx = pts[i].x - c.x;
    const double dy = pts[i].y - c.y;
    xx += dx * dx;
    xy += dx * dy;
    yy += dy * dy;
  }
  m[0][0] = xx;
  m[0][1] = xy;
  m[1][0] = xy;
  m[1][1] = yy;
}

void ZyGeUtil::getMomentsOfInertiaOf(const ZyArray<ZyGePoint3d>& pts, double m[3][3]) {
  if (m == nullptr) return;
  double xx = 0.0, yy = 0.0, zz = 0.0, xy = 0.0, xz = 0.0, yz = 0.0;
  const ZyGePoint3d c = centroidOf(pts);
  for (int i = 0; i < pts.length(); ++i) {
    const double dx = pts[i].x - c.x;
    const double dy = pts[i].y - c.y;
    const double dz = pts[i].z - c.z;
    xx += dx * dx;
    yy += dy * dy;
    zz += dz * dz;
    xy += dx * dy;
    xz += dx * dz;
    yz += dy * dz;
  }
  m[0][0] = xx;
  m[0][1] = xy;
  m[0][2] = xz;
  m[1][0] = xy;
  m[1][1] = yy;
  m[1][2] = yz;
  m[2][0] = xz;
  m[2][1] = yz;
  m[2][2] = zz;
}

// ---- Principal-axis fits -----------------------------------------------------------

bool ZyGeUtil::getLineDefinedBy(const ZyArray<ZyGePoint3d>& pts, ZyGeImpLinearEnt3d& line,
                                double tol) {
  if (pts.isEmpty() || !allFinite(pts)) return false;
  const ZyGePoint3d c = centroidOf(pts);
  NmMatrix m = momentsOfInertiaOf(pts);
  // Coordinates near the double range overflow the squares.
  if (!allFinite(m)) return false;
  NmVector lambda;
  if (!m.eigensystem(lambda)) return false;

  // Largest moment; ties go to the lower index.
  const int k = lambda[2] > std::max(lambda[0], lambda[1]) ? 2 : (lambda[1] > lambda[0] ? 1 : 0);
  const ZyGeVector3d d = column(m, k);
  line.set(c, d, false, false);

  for (int i = 0; i < pts.length(); ++i) {
    const ZyGePoint3d& p = pts[i];
    const ZyGePoint3d foot = c + d * (p - c).dotProduct(d);
    if (p.distanceTo(foot) > tol) return false;
  }
  return true;
}

bool ZyGeUtil::getLineDefinedBy(const ZyArray<ZyGePoint2d>& pts, ZyGeImpLinearEnt3d& line,
                                double tol) {
  if (pts.isEmpty() || !allFinite(pts)) return false;
  const ZyGePoint2d c = centroidOf(pts);
  double mm[2][2];
  getMomentsOfInertiaOf(pts, mm);
  NmMatrix m(2);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) m(i, j) = mm[i][j];
  }
  if (!allFinite(m)) return false;
  NmVector lambda;
  if (!m.eigensystem(lambda)) return false;

  // Larger moment; a tie takes column 1.
  const int k = lambda[0] > lambda[1] ? 0 : 1;
  const ZyGeVector2d d(m(0, k), m(1, k));
  const ZyGeVector2d n(-d.y, d.x);

  // The band of signed offsets across the line, which always holds 0.
  double hi = 0.0;
  double lo = 0.0;
  for (int i = 0; i < pts.length(); ++i) {
    const double s = n.dotProduct(pts[i] - c);
    hi = std::max(hi, s);
    lo = std::min(lo, s);
  }
  if (hi - lo > 2.0 * tol) return false;

  const ZyGePoint2d mid = c + n * ((hi + lo) / 2.0);
  line.set(ZyGePoint3d(mid.x, mid.y, 0.0), ZyGeVector3d(d.x, d.y, 0.0), false, false);
  return true;
}

bool ZyGeUtil::getPlaneDefinedBy(const ZyArray<ZyGePoint3d>& pts, ZyGeImpPlanarEnt& plane,
                                 double tol) {
  if (pts.isEmpty() || !allFinite(pts)) return false;
  const ZyGePoint3d c = centroidOf(pts);
  NmMatrix m = momentsOfInertiaOf(pts);
  if (!allFinite(m)) return false;
  NmVector lambda;
  if (!m.eigensystem(lambda)) return false;

  // Smallest moment; ties go to the lower index.
  const int k = lambda[2] < std::min(lambda[0], lambda[1]) ? 2 : (lambda[1] < lambda[0] ? 1 : 0);
  const ZyGeVector3d normal = column(m, k);
  plane.set(c, normal);

  // The eigenvector is of unit length, so this is the plane's signed distance.
  for (int i = 0; i < pts.length(); ++i) {
    if (std::fabs((pts[i] - c).dotProduct(normal)) > tol) return false;
  }
  return true;
}

// ---- Extreme-point fits ------------------------------------------------------------

bool ZyGeUtil::getLineFromPoints(const ZyArray<ZyGePoint3d>& pts, ZyGeImpLinearEnt3d& line,
                                 double tol) {
  const int n = pts.length();
  if (n == 0 || !allFinite(pts)) return false;
  if (n == 1) {
    line.set(pts[0], ZyGeVector3d::kXAxis, false, false);
    return true;
  }
  int index[2];
  if (!getExtremePoints(pts, tol, index)) return false;

  const ZyGeTol& g = ZyGeContext::gTol;
  const ZyGePoint3d& a = pts[index[0]];
  const ZyGePoint3d& b = pts[index[1]];
  ZyGeVector3d u = (b - a).normal(g);
  if (!u.isUnitLength(g)) return false;
  if (u.isEqualTo(-ZyGeVector3d::kXAxis, g) || u.isEqualTo(-ZyGeVector3d::kYAxis, g)) u.negate();

  const double tol2 = tol * tol;
  for (int i = 0; i < n; ++i) {
    if (i == index[0] || i == index[1]) continue;
    if (u.crossProduct(pts[i] - a).lengthSqrd() > tol2) return false;
  }
  const ZyGePoint3d mid((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
  line.set(mid, u, false, false);
  return true;
}

bool ZyGeUtil::getPlaneFromPoints(const ZyArray<ZyGePoint3d>& pts, ZyGeImpPlanarEnt& plane,
                                  double tol, bool checkAll) {
  const int n = pts.length();
  if (n == 0 || !allFinite(pts)) return false;
  const ZyGeTol& g = ZyGeContext::gTol;
  if (n == 1) {
    plane.set(pts[0], ZyGeVector3d::kZAxis);
    return true;
  }
  if (n == 2) {
    if (pts[0].isEqualTo(pts[1], g)) {
      plane.set(pts[0], ZyGeVector3d::kZAxis);
    } else {
      setCollinearPlane(plane, pts[0], (pts[1] - pts[0]).normal(g));
    }
    return true;
  }

  int index[2];
  if (!getExtremePoints(pts, tol, index)) return false;
  const ZyGePoint3d& a = pts[index[0]];
  const ZyGePoint3d& b = pts[index[1]];
  if (a.isEqualTo(b, g)) {
    plane.set(a, ZyGeVector3d::kZAxis);
    return true;
  }
  const ZyGeVector3d u = (b - a).normal(g);

  // Coordinate sums for the centroid, and the point farthest from line ab.
  double sx = 0.0, sy = 0.0, sz = 0.0;
  double farthest = 0.0;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    sx += pts[i].x;
    sy += pts[i].y;
    sz += pts[i].z;
    if (i == index[0] || i == index[1]) continue;
    const double d2 = u.crossProduct(pts[i] - a).lengthSqrd();
    if (d2 > farthest) {
      farthest = d2;
      k = i;
    }
  }
  if (farthest < tol * tol) {
    setCollinearPlane(plane, a, u);
    return true;
  }

  const ZyGePoint3d& c3 = pts[k];
  const ZyGeVector3d e1 = (a - c3).normal(g);
  const ZyGeVector3d e2 = (b - c3).normal(g);
  ZyGeVector3d normal = e1.crossProduct(e2).normal(g);
  if (!normal.isUnitLength(g)) {
    setCollinearPlane(plane, a, u);
    return true;
  }
  // The sign of a coordinate-plane normal is canonical: always positive.
  if (normal.isEqualTo(-ZyGeVector3d::kXAxis, g) || normal.isEqualTo(-ZyGeVector3d::kYAxis, g) ||
      normal.isEqualTo(-ZyGeVector3d::kZAxis, g)) {
    normal.negate();
  }

  const ZyGePoint3d centroid(sx / n, sy / n, sz / n);
  if (checkAll) {
    const double level = normal.dotProduct(centroid.asVector());
    for (int i = 0; i < n; ++i) {
      if (i == index[0] || i == index[1] || i == k) continue;
      if (std::fabs(normal.dotProduct(pts[i].asVector()) - level) > tol) return false;
    }
  }
  plane.set(centroid, normal);
  return true;
}

// ---- Polygon normal ----------------------------------------------------------------

bool ZyGeUtil::computePolygonNormal(const ZyArray<ZyGePoint3d>& pts, ZyGeVector3d& normal) {
  const int n = pts.length();
  if (n < 3 || !allFinite(pts)) return false;
  ZyGeVector3d v;
  if (n == 4) {
    v = (pts[2] - pts[0]).crossProduct(pts[3] - pts[1]);
  } else {
    // Newell's sum is invariant under translation; taking the coordinates
    // relative to the first vertex keeps its products small for polygons far
    // from the origin.
    const ZyGePoint3d& o = pts[0];
    for (int j = 0; j < n; ++j) {
      const ZyGeVector3d cur = pts[j] - o;
      const ZyGeVector3d next = pts[(j + 1) % n] - o;
      const ZyGeVector3d prev = pts[(j + n - 1) % n] - o;
      v.x += cur.y * (next.z - prev.z);
      v.y += cur.z * (next.x - prev.x);
      v.z += cur.x * (next.y - prev.y);
    }
  }
  normal = v;
  const ZyGeTol& g = ZyGeContext::gTol;
  if (v.isZeroLength(g)) return false;
  normal.normalize(g);
  return true;
}

// ---- Handle forms ------------------------------------------------------------------

// The implementation forms above, run on the handle's implementation object:
// the line or plane handle keeps its identity and kind, only its geometry
// changes.
bool ZyGeUtil::getLineDefinedBy(const ZyArray<ZyGePoint2d>& pts, ZyGeLine2d& line, double tol) {
  ensureConstructed(line.imp, &line);
  return getLineDefinedBy(pts, *static_cast<ZyGeImpLinearEnt3d*>(line.imp), tol);
}

bool ZyGeUtil::getLineDefinedBy(const ZyArray<ZyGePoint3d>& pts, ZyGeLine3d& line, double tol) {
  return getLineDefinedBy(pts, *static_cast<ZyGeImpLinearEnt3d*>(line.imp), tol);
}

bool ZyGeUtil::getLineFromPoints(const ZyArray<ZyGePoint3d>& pts, ZyGeLine3d& line, double tol) {
  return getLineFromPoints(pts, *static_cast<ZyGeImpLinearEnt3d*>(line.imp), tol);
}

bool ZyGeUtil::getPlaneDefinedBy(const ZyArray<ZyGePoint3d>& pts, ZyGePlane& plane, double tol) {
  return getPlaneDefinedBy(pts, *static_cast<ZyGeImpPlanarEnt*>(plane.imp), tol);
}

bool ZyGeUtil::getPlaneFromPoints(const ZyArray<ZyGePoint3d>& pts, ZyGePlane& plane, double tol,
                                  bool checkAll) {
  return getPlaneFromPoints(pts, *static_cast<ZyGeImpPlanarEnt*>(plane.imp), tol, checkAll);
}

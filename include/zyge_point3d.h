// 3D points and vectors: plain triples of doubles.
#ifndef ZYGE_POINT3D_H
#define ZYGE_POINT3D_H

#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"
#include "zyge_tol.h"

class ZYGE_API ZyGeVector3d {
 public:
  constexpr ZyGeVector3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr ZyGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // v.x·u + v.y·w with the plane's stored axes u and w.
  ZyGeVector3d(const ZyGePlanarEnt& plane, const ZyGeVector2d& v);

  static const ZyGeVector3d kIdentity;  // the zero vector: also "no direction given"
  static const ZyGeVector3d kXAxis;
  static const ZyGeVector3d kYAxis;
  static const ZyGeVector3d kZAxis;

  ZyGeVector3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  ZyGeVector3d& set(const ZyGePlanarEnt& plane, const ZyGeVector2d& v);
  double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }

  ZyGeVector3d operator+(const ZyGeVector3d& v) const {
    return ZyGeVector3d(x + v.x, y + v.y, z + v.z);
  }
  ZyGeVector3d operator-(const ZyGeVector3d& v) const {
    return ZyGeVector3d(x - v.x, y - v.y, z - v.z);
  }
  ZyGeVector3d operator-() const { return ZyGeVector3d(-x, -y, -z); }
  ZyGeVector3d operator*(double s) const { return ZyGeVector3d(x * s, y * s, z * s); }
  ZyGeVector3d operator/(double s) const { return ZyGeVector3d(x / s, y / s, z / s); }
  ZyGeVector3d& operator+=(const ZyGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  ZyGeVector3d& operator-=(const ZyGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  ZyGeVector3d& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  ZyGeVector3d& operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  ZyGeVector3d& negate() {
    x = -x;
    y = -y;
    z = -z;
    return *this;
  }
  double dotProduct(const ZyGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  double lengthSqrd() const { return x * x + y * y + z * z; }
  bool operator==(const ZyGeVector3d& v) const { return isEqualTo(v); }
  bool operator!=(const ZyGeVector3d& v) const { return !isEqualTo(v); }

  // this = the upper-left 3 by 3 part of M times v; v may be this.
  ZyGeVector3d& setToProduct(const ZyGeMatrix3d& M, const ZyGeVector3d& v);
  ZyGeVector3d& transformBy(const ZyGeMatrix3d& M);
  // Right-handed rotation about axis (normalised with ZyGeContext::gTol); an
  // axis too short to normalise defines no rotation and leaves the vector as it is.
  ZyGeVector3d& rotateBy(double angle, const ZyGeVector3d& axis);
  // Reflection in the plane through the origin with normal n; n must be unit length.
  ZyGeVector3d& mirror(const ZyGeVector3d& n);

  ZyGeVector3d crossProduct(const ZyGeVector3d& v) const;
  // A unit vector perpendicular to this, from ZyGeContext::gOrthoVector.
  ZyGeVector3d perpVector() const;
  ZyGeVector2d convert2d(const ZyGePlanarEnt& plane) const;
  double length() const;

  ZyGeVector3d normal(const ZyGeTol& tol = ZyGeContext::gTol) const;
  ZyGeVector3d& normalize(const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeVector3d& normalize(const ZyGeTol& tol, ZyGe::ErrorCondition& err);

  bool isZeroLength(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isUnitLength(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isEqualTo(const ZyGeVector3d& v, const ZyGeTol& tol = ZyGeContext::gTol) const;

  bool isParallelTo(const ZyGeVector3d& v, const ZyGeTol& tol = ZyGeContext::gTol) const;
  [[nodiscard]] bool isParallelTo(const ZyGeVector3d& v, const ZyGeTol& tol,
                                  ZyGe::ErrorCondition& err) const;
  bool isCodirectionalTo(const ZyGeVector3d& v, const ZyGeTol& tol = ZyGeContext::gTol) const;
  [[nodiscard]] bool isCodirectionalTo(const ZyGeVector3d& v, const ZyGeTol& tol,
                                       ZyGe::ErrorCondition& err) const;
  bool isPerpendicularTo(const ZyGeVector3d& v, const ZyGeTol& tol = ZyGeContext::gTol) const;
  [[nodiscard]] bool isPerpendicularTo(const ZyGeVector3d& v, const ZyGeTol& tol,
                                       ZyGe::ErrorCondition& err) const;

  // Unsigned angle in [0, π].
  double angleTo(const ZyGeVector3d& v) const;
  // Angle in [0, 2π), counter-clockwise seen from the tip of reference.
  double angleTo(const ZyGeVector3d& v, const ZyGeVector3d& reference) const;
  double angleOnPlane(const ZyGePlanarEnt& plane) const;
  // The rotation turning this direction into v; axis serves opposite directions.
  ZyGeMatrix3d rotateTo(const ZyGeVector3d& v,
                        const ZyGeVector3d& axis = ZyGeVector3d::kIdentity) const;

  // Projection along dir onto the plane through the origin with normal n.
  ZyGeVector3d project(const ZyGeVector3d& n, const ZyGeVector3d& dir) const;
  [[nodiscard]] ZyGeVector3d project(const ZyGeVector3d& n, const ZyGeVector3d& dir,
                                     const ZyGeTol& tol, ZyGe::ErrorCondition& err) const;
  ZyGeVector3d orthoProject(const ZyGeVector3d& n) const;
  [[nodiscard]] ZyGeVector3d orthoProject(const ZyGeVector3d& n, const ZyGeTol& tol,
                                          ZyGe::ErrorCondition& err) const;

  // Index of the coordinate of largest magnitude; ties go to the lower index.
  unsigned int largestElement() const;

  // The translation by this vector.
  operator ZyGeMatrix3d() const;

  double x;
  double y;
  double z;
};

ZYGE_API ZyGeVector3d operator*(const ZyGeMatrix3d& M, const ZyGeVector3d& v);
ZYGE_API ZyGeVector3d operator*(double s, const ZyGeVector3d& v);

class ZYGE_API ZyGePoint3d {
 public:
  constexpr ZyGePoint3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr ZyGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // o + p.x·u + p.y·v with the plane's origin and stored axes.
  ZyGePoint3d(const ZyGePlanarEnt& plane, const ZyGePoint2d& p);

  static const ZyGePoint3d kOrigin;

  ZyGePoint3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  ZyGePoint3d& set(const ZyGePlanarEnt& plane, const ZyGePoint2d& p);
  double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }

  ZyGePoint3d operator+(const ZyGeVector3d& v) const {
    return ZyGePoint3d(x + v.x, y + v.y, z + v.z);
  }
  ZyGePoint3d operator-(const ZyGeVector3d& v) const {
    return ZyGePoint3d(x - v.x, y - v.y, z - v.z);
  }
  ZyGeVector3d operator-(const ZyGePoint3d& p) const {
    return ZyGeVector3d(x - p.x, y - p.y, z - p.z);
  }
  ZyGePoint3d& operator+=(const ZyGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  ZyGePoint3d& operator-=(const ZyGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  ZyGeVector3d asVector() const { return ZyGeVector3d(x, y, z); }
  bool operator==(const ZyGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const ZyGePoint3d& p) const { return !isEqualTo(p); }

  // this = M·p, with the projective division when M's bottom row is not
  // exactly (0, 0, 0, 1); p may be this.
  ZyGePoint3d& setToProduct(const ZyGeMatrix3d& M, const ZyGePoint3d& p);
  ZyGePoint3d& transformBy(const ZyGeMatrix3d& M);
  ZyGePoint3d& rotateBy(double angle, const ZyGeVector3d& axis,
                        const ZyGePoint3d& centre = kOrigin);
  ZyGePoint3d& mirror(const ZyGePlane& plane);
  ZyGePoint3d& scaleBy(double factor, const ZyGePoint3d& centre = kOrigin);
  ZyGePoint2d convert2d(const ZyGePlanarEnt& plane) const;
  ZyGePoint3d& setToSum(const ZyGePoint3d& p, const ZyGeVector3d& v);

  double distanceTo(const ZyGePoint3d& p) const;
  // The point moved along dir onto the plane.
  ZyGePoint3d project(const ZyGePlane& plane, const ZyGeVector3d& dir) const;
  ZyGePoint3d orthoProject(const ZyGePlane& plane) const;
  bool isEqualTo(const ZyGePoint3d& p, const ZyGeTol& tol = ZyGeContext::gTol) const;

  double x;
  double y;
  double z;
};

ZYGE_API ZyGePoint3d operator*(const ZyGeMatrix3d& M, const ZyGePoint3d& p);

#endif

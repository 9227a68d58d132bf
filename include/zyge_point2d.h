// 2D points and vectors: plain pairs of doubles.
#ifndef ZYGE_POINT2D_H
#define ZYGE_POINT2D_H

#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_tol.h"

// Supplies the 2D arithmetic: ZyGeVector2d is a displacement and ZyGePoint2d a position, and the
// operators keep the two apart. Subtracting two points gives a vector, and adding a vector to a
// point gives a point. The inline operators work coordinate by coordinate with no tolerance,
// whereas == and != go through isEqualTo and so depend on ZyGeContext::gTol. Compound assignments
// and set change the object and return it, so calls can be chained.
class ZYGE_API ZyGeVector2d {
 public:
  constexpr ZyGeVector2d() : x(0.0), y(0.0) {}
  constexpr ZyGeVector2d(double xx, double yy) : x(xx), y(yy) {}

  static const ZyGeVector2d kIdentity;  // the zero vector
  static const ZyGeVector2d kXAxis;
  static const ZyGeVector2d kYAxis;

  ZyGeVector2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  // There is no range check: index 0 gives x and every other index gives y, so v[2] reads y.
  double operator[](unsigned int i) const { return i == 0 ? x : y; }
  // The reference points into this object, so it must not outlive it; a write through any nonzero
  // index lands in y.
  double& operator[](unsigned int i) { return i == 0 ? x : y; }

  ZyGeVector2d operator+(const ZyGeVector2d& v) const { return ZyGeVector2d(x + v.x, y + v.y); }
  ZyGeVector2d operator-(const ZyGeVector2d& v) const { return ZyGeVector2d(x - v.x, y - v.y); }
  ZyGeVector2d operator-() const { return ZyGeVector2d(-x, -y); }
  ZyGeVector2d operator*(double s) const { return ZyGeVector2d(x * s, y * s); }
  // A zero divisor is not tested: in IEEE arithmetic (1, 0) / 0 gives (infinity, NaN).
  ZyGeVector2d operator/(double s) const { return ZyGeVector2d(x / s, y / s); }
  ZyGeVector2d& operator+=(const ZyGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  ZyGeVector2d& operator-=(const ZyGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  // The factor is taken by value, so it may come from this vector: with v = (2, 3), v *= v.x gives
  // (4, 6), although x changes before y is computed.
  ZyGeVector2d& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  ZyGeVector2d& operator/=(double s) {
    x /= s;
    y /= s;
    return *this;
  }
  ZyGeVector2d& negate() {
    x = -x;
    y = -y;
    return *this;
  }
  double dotProduct(const ZyGeVector2d& v) const { return x * v.x + y * v.y; }
  // Needs no square root, which suits comparing lengths: (3, 4) gives 25. The squares overflow to
  // infinity for coordinates beyond about 1e154.
  double lengthSqrd() const { return x * x + y * y; }
  // The default tolerance is read at each call, so the answer follows the current value of
  // ZyGeContext::gTol.
  bool operator==(const ZyGeVector2d& v) const { return isEqualTo(v); }
  bool operator!=(const ZyGeVector2d& v) const { return !isEqualTo(v); }

  // this = the linear part of M times v (translation ignored); v may be this.
  ZyGeVector2d& setToProduct(const ZyGeMatrix2d& M, const ZyGeVector2d& v);
  ZyGeVector2d& transformBy(const ZyGeMatrix2d& M);
  ZyGeVector2d& rotateBy(double angle);
  // Reflection in the line through the origin along d; d must be unit length.
  ZyGeVector2d& mirror(const ZyGeVector2d& d);

  // Direction angle in [0, 2π).
  double angle() const;
  // Unsigned angle in [0, π].
  double angleTo(const ZyGeVector2d& v) const;
  double length() const;

  ZyGeVector2d normal(const ZyGeTol& tol = ZyGeContext::gTol) const;
  ZyGeVector2d& normalize(const ZyGeTol& tol = ZyGeContext::gTol);
  // The tolerance has no default here, so a call without an error argument can only reach the
  // overload above.
  ZyGeVector2d& normalize(const ZyGeTol& tol, ZyGe::ErrorCondition& err);

  bool isZeroLength(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isUnitLength(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isEqualTo(const ZyGeVector2d& v, const ZyGeTol& tol = ZyGeContext::gTol) const;

  bool isParallelTo(const ZyGeVector2d& v, const ZyGeTol& tol = ZyGeContext::gTol) const;
  [[nodiscard]] bool isParallelTo(const ZyGeVector2d& v, const ZyGeTol& tol,
                                  ZyGe::ErrorCondition& err) const;
  bool isCodirectionalTo(const ZyGeVector2d& v, const ZyGeTol& tol = ZyGeContext::gTol) const;
  [[nodiscard]] bool isCodirectionalTo(const ZyGeVector2d& v, const ZyGeTol& tol,
                                       ZyGe::ErrorCondition& err) const;
  bool isPerpendicularTo(const ZyGeVector2d& v, const ZyGeTol& tol = ZyGeContext::gTol) const;
  [[nodiscard]] bool isPerpendicularTo(const ZyGeVector2d& v, const ZyGeTol& tol,
                                       ZyGe::ErrorCondition& err) const;

  // The translation by this vector.
  operator ZyGeMatrix2d() const;

  double x;
  double y;
};

ZYGE_API ZyGeVector2d operator*(const ZyGeMatrix2d& M, const ZyGeVector2d& v);
// Allows the scalar on the left; the member operator covers v * s.
ZYGE_API ZyGeVector2d operator*(double s, const ZyGeVector2d& v);

// No operator adds two points. A midpoint is written a + (b - a) * 0.5: for (2, 2) and (4, 6) that
// is (2, 2) + (1, 2) = (3, 4).
class ZYGE_API ZyGePoint2d {
 public:
  constexpr ZyGePoint2d() : x(0.0), y(0.0) {}
  constexpr ZyGePoint2d(double xx, double yy) : x(xx), y(yy) {}

  static const ZyGePoint2d kOrigin;

  ZyGePoint2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  double operator[](unsigned int i) const { return i == 0 ? x : y; }
  // As for vectors, any nonzero index refers to y.
  double& operator[](unsigned int i) { return i == 0 ? x : y; }

  ZyGePoint2d operator+(const ZyGeVector2d& v) const { return ZyGePoint2d(x + v.x, y + v.y); }
  ZyGePoint2d operator-(const ZyGeVector2d& v) const { return ZyGePoint2d(x - v.x, y - v.y); }
  // The vector runs from p to this point: (5, 7) - (2, 3) gives (3, 4).
  ZyGeVector2d operator-(const ZyGePoint2d& p) const { return ZyGeVector2d(x - p.x, y - p.y); }
  ZyGePoint2d& operator+=(const ZyGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  ZyGePoint2d& operator-=(const ZyGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  ZyGeVector2d asVector() const { return ZyGeVector2d(x, y); }
  bool operator==(const ZyGePoint2d& p) const { return isEqualTo(p); }
  bool operator!=(const ZyGePoint2d& p) const { return !isEqualTo(p); }

  // this = M·p, with the projective division when M's bottom row is not
  // exactly (0, 0, 1); p may be this.
  ZyGePoint2d& setToProduct(const ZyGeMatrix2d& M, const ZyGePoint2d& p);
  ZyGePoint2d& transformBy(const ZyGeMatrix2d& M);
  ZyGePoint2d& rotateBy(double angle, const ZyGePoint2d& centre = kOrigin);
  ZyGePoint2d& mirror(const ZyGeLine2d& line);
  ZyGePoint2d& scaleBy(double factor, const ZyGePoint2d& centre = kOrigin);
  ZyGePoint2d& setToSum(const ZyGePoint2d& p, const ZyGeVector2d& v);

  double distanceTo(const ZyGePoint2d& p) const;
  bool isEqualTo(const ZyGePoint2d& p, const ZyGeTol& tol = ZyGeContext::gTol) const;

  double x;
  double y;
};

ZYGE_API ZyGePoint2d operator*(const ZyGeMatrix2d& M, const ZyGePoint2d& p);

#endif

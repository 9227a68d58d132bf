// Per-axis scale factors and the rotation quaternion.
#ifndef ZYGE_SCALE_H
#define ZYGE_SCALE_H

#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_matrix2d.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

// Scale factors along X and Y.
class ZYGE_API ZyGeScale2d {
 public:
  constexpr ZyGeScale2d() : sx(1.0), sy(1.0) {}
  constexpr explicit ZyGeScale2d(double s) : sx(s), sy(s) {}
  constexpr ZyGeScale2d(double xFactor, double yFactor) : sx(xFactor), sy(yFactor) {}

  static const ZyGeScale2d kIdentity;

  ZyGeScale2d& set(double xFactor, double yFactor);

  // Factor-wise products; the order does not matter.
  ZyGeScale2d operator*(const ZyGeScale2d& s) const;
  ZyGeScale2d& setToProduct(const ZyGeScale2d& s1, const ZyGeScale2d& s2);
  ZyGeScale2d& operator*=(const ZyGeScale2d& s);
  ZyGeScale2d& preMultBy(const ZyGeScale2d& s);
  ZyGeScale2d& postMultBy(const ZyGeScale2d& s);
  ZyGeScale2d operator*(double f) const;
  ZyGeScale2d& operator*=(double f);
  ZyGeScale2d& setToProduct(const ZyGeScale2d& s, double f);

  // Reciprocal factors; a zero factor stays zero (the pseudo-inverse), so a
  // degenerate scale never yields infinities.
  ZyGeScale2d inverse() const;
  ZyGeScale2d& invert();

  // |sx| and |sy| differ by at most tol.vectorTol.
  bool isProportional(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isEqualTo(const ZyGeScale2d& s, const ZyGeTol& tol = ZyGeContext::gTol) const;

  operator ZyGeMatrix2d() const;
  // Writes the linear part of M only (factors on the diagonal).
  const ZyGeScale2d& getMatrix(ZyGeMatrix2d& M) const;
  // The lengths of M's axis columns; X negated for a mirroring matrix.
  ZyGeScale2d& extractScale(const ZyGeMatrix2d& M);
  // As extractScale, and M's axis columns become unit length (column 0 also
  // negated for a mirroring matrix), so that old M = new M × diag(factors).
  // A zero column stays as it is, with factor 0.
  ZyGeScale2d& removeScale(ZyGeMatrix2d& M);

  double sx;
  double sy;
};

ZYGE_API ZyGeScale2d operator*(double f, const ZyGeScale2d& s);

// Scale factors along X, Y and Z.
class ZYGE_API ZyGeScale3d {
 public:
  constexpr ZyGeScale3d() : sx(1.0), sy(1.0), sz(1.0) {}
  constexpr explicit ZyGeScale3d(double s) : sx(s), sy(s), sz(s) {}
  constexpr ZyGeScale3d(double xFactor, double yFactor, double zFactor)
      : sx(xFactor), sy(yFactor), sz(zFactor) {}

  static const ZyGeScale3d kIdentity;

  ZyGeScale3d& set(double xFactor, double yFactor, double zFactor);

  ZyGeScale3d operator*(const ZyGeScale3d& s) const;
  ZyGeScale3d& setToProduct(const ZyGeScale3d& s1, const ZyGeScale3d& s2);
  ZyGeScale3d& operator*=(const ZyGeScale3d& s);
  ZyGeScale3d& preMultBy(const ZyGeScale3d& s);
  ZyGeScale3d& postMultBy(const ZyGeScale3d& s);
  ZyGeScale3d operator*(double f) const;
  ZyGeScale3d& operator*=(double f);
  ZyGeScale3d& setToProduct(const ZyGeScale3d& s, double f);

  // Reciprocal factors; a zero factor stays zero (the pseudo-inverse).
  ZyGeScale3d inverse() const;
  ZyGeScale3d& invert();

  // Each pair of |factors| differs by at most tol.vectorTol.
  bool isProportional(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isEqualTo(const ZyGeScale3d& s, const ZyGeTol& tol = ZyGeContext::gTol) const;

  operator ZyGeMatrix3d() const;
  const ZyGeScale3d& getMatrix(ZyGeMatrix3d& M) const;
  // The lengths of M's axis columns; Z negated for a mirroring matrix.
  ZyGeScale3d& extractScale(const ZyGeMatrix3d& M);
  // As extractScale, and M's axis columns become unit length (column 2 also
  // negated for a mirroring matrix). A zero column stays, with factor 0.
  ZyGeScale3d& removeScale(ZyGeMatrix3d& M);

  double sx;
  double sy;
  double sz;
};

ZYGE_API ZyGeScale3d operator*(double f, const ZyGeScale3d& s);

// w + x·i + y·j + z·k. A rotation by θ about the unit axis a is
// (cos θ/2, sin θ/2·a); the operations assume unit quaternions and never
// normalise.
class ZYGE_API ZyGeQuaternion {
 public:
  constexpr ZyGeQuaternion() : w(1.0), x(0.0), y(0.0), z(0.0) {}
  constexpr ZyGeQuaternion(double ww, double xx, double yy, double zz)
      : w(ww), x(xx), y(yy), z(zz) {}
  ZyGeQuaternion(double angle, const ZyGeVector3d& axis);
  // The rotation turning the direction of from into that of to; axis chooses
  // the half-turn of opposite directions (when perpendicular to from).
  ZyGeQuaternion(const ZyGeVector3d& from, const ZyGeVector3d& to,
                 const ZyGeVector3d& axis = ZyGeVector3d::kIdentity);

  static const ZyGeQuaternion kIdentity;

  ZyGeQuaternion& setToAngleAndAxis(double angle, const ZyGeVector3d& axis);
  void getValues(double& ww, double& xx, double& yy, double& zz) const;

  // Hamilton products.
  ZyGeQuaternion operator*(const ZyGeQuaternion& q) const;  // this × q
  ZyGeQuaternion& setToProduct(const ZyGeQuaternion& a, const ZyGeQuaternion& b);
  ZyGeQuaternion& operator*=(const ZyGeQuaternion& q);  // this × q
  ZyGeQuaternion& postMultBy(const ZyGeQuaternion& q);  // this × q
  ZyGeQuaternion& preMultBy(const ZyGeQuaternion& q);   // q × this

  ZyGeQuaternion operator-() const;
  ZyGeQuaternion& negate();
  ZyGeQuaternion conjugate() const;
  ZyGeQuaternion& conjugateIt();

  // Squared 4D distance at most the square of pointTol (gTol's for ==).
  bool operator==(const ZyGeQuaternion& q) const;
  bool operator!=(const ZyGeQuaternion& q) const;
  bool isEqualTo(const ZyGeQuaternion& q, const ZyGeTol& tol = ZyGeContext::gTol) const;

  // The rotation angle; axis receives the unit axis. Its incoming value
  // chooses the side: the axis pointing against it is flipped (angle 2π − θ).
  // For a rotation by (nearly) nothing the result is 0 and axis is untouched.
  double getAngleAndAxis(ZyGeVector3d& axis) const;

  operator ZyGeMatrix3d() const;
  // Writes the rotation into the upper-left 3 by 3 part of M only.
  const ZyGeQuaternion& getMatrix(ZyGeMatrix3d& M) const;
  // Shepperd's method on the upper-left 3 by 3 part of M.
  ZyGeQuaternion& extractRotation(const ZyGeMatrix3d& M);

  double w;
  double x;
  double y;
  double z;
};

#endif

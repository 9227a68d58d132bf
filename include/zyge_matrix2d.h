// The 3 by 3 transformation of the plane acting on homogeneous 2D coordinates.
#ifndef ZYGE_MATRIX2D_H
#define ZYGE_MATRIX2D_H

#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"
#include "zyge_tol.h"

// Row-major entry[r][c]. Points are columns (p' = M·p): columns 0 and 1 (rows
// 0 and 1) are the images of the X and Y axes, column 2 is the translation,
// and the bottom row is (0, 0, 1) for every matrix the library builds.
// A × B applies B first. Plain value class; copies are memberwise.
class ZYGE_API ZyGeMatrix2d {
 public:
  // constexpr so that kIdentity is constant-initialised.
  constexpr ZyGeMatrix2d() : entry{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}} {}

  static const ZyGeMatrix2d kIdentity;

  ZyGeMatrix2d& setToIdentity();

  // ---- Products -----------------------------------------------------------
  ZyGeMatrix2d operator*(const ZyGeMatrix2d& M) const;  // this × M
  ZyGeMatrix2d& operator*=(const ZyGeMatrix2d& M);      // this = this × M
  ZyGeMatrix2d& postMultBy(const ZyGeMatrix2d& M);      // this = this × M
  ZyGeMatrix2d& preMultBy(const ZyGeMatrix2d& M);       // this = M × this
  // this = A × B; A or B may be this.
  ZyGeMatrix2d& setToProduct(const ZyGeMatrix2d& A, const ZyGeMatrix2d& B);

  // The full 3 by 3 inverse by cofactors; the identity when the determinant
  // of all nine entries vanishes (below 1e-30 in magnitude).
  ZyGeMatrix2d inverse() const;
  ZyGeMatrix2d& invert();
  ZyGeMatrix2d transpose() const;
  ZyGeMatrix2d& transposeIt();

  double det() const;    // m00·m11 − m01·m10, the linear part only
  double scale() const;  // length of the first row of the linear part

  // ---- Coordinate systems and translation ---------------------------------
  ZyGeMatrix2d& setCoordSystem(const ZyGePoint2d& origin, const ZyGeVector2d& xAxis,
                               const ZyGeVector2d& yAxis);
  const ZyGeMatrix2d& getCoordSystem(ZyGePoint2d& origin, ZyGeVector2d& xAxis,
                                     ZyGeVector2d& yAxis) const;
  ZyGeMatrix2d& setTranslation(const ZyGeVector2d& v);
  ZyGeVector2d translation() const;
  ZyGeMatrix2d& setToTranslation(const ZyGeVector2d& v);
  // T × F⁻¹: maps the frame (fromOrigin, fromXAxis, fromYAxis) onto the frame
  // (toOrigin, toXAxis, toYAxis).
  ZyGeMatrix2d& setToAlignCoordSys(const ZyGePoint2d& fromOrigin, const ZyGeVector2d& fromXAxis,
                                   const ZyGeVector2d& fromYAxis, const ZyGePoint2d& toOrigin,
                                   const ZyGeVector2d& toXAxis, const ZyGeVector2d& toYAxis);

  // ---- Transformations about a point or a line ----------------------------
  // Counter-clockwise rotation about centre.
  ZyGeMatrix2d& setToRotation(double angle, const ZyGePoint2d& centre = ZyGePoint2d::kOrigin);
  ZyGeMatrix2d& setToScaling(double factor, const ZyGePoint2d& centre = ZyGePoint2d::kOrigin);
  // The half-turn about p.
  ZyGeMatrix2d& setToMirroring(const ZyGePoint2d& p);
  // Reflection in the line.
  ZyGeMatrix2d& setToMirroring(const ZyGeLine2d& line);
  // Reflection in the line through p along dir (normalised here; a zero
  // direction gives the half-turn about p).
  ZyGeMatrix2d& setToMirroring(const ZyGePoint2d& p, const ZyGeVector2d& dir);

  // ---- Tests --------------------------------------------------------------
  // The three columns, rows 0 and 1, compared as vectors (vector tolerance);
  // the bottom row is not compared.
  bool isEqualTo(const ZyGeMatrix2d& M, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isSingular(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isScaledOrtho(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isUniScaledOrtho(const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Whether the linear part is a rotation or a reflection times a uniform
  // scale. scale is always written; angle and isMirror (and reflex, the unit
  // direction of the mirror line) only when the result is true.
  bool isConformal(double& scale, double& angle, bool& isMirror, ZyGeVector2d& reflex) const;

  // ---- New matrices by the corresponding set operation --------------------
  static ZyGeMatrix2d translation(const ZyGeVector2d& v);
  static ZyGeMatrix2d rotation(double angle, const ZyGePoint2d& centre = ZyGePoint2d::kOrigin);
  static ZyGeMatrix2d scaling(double factor, const ZyGePoint2d& centre = ZyGePoint2d::kOrigin);
  static ZyGeMatrix2d mirroring(const ZyGePoint2d& p);
  static ZyGeMatrix2d mirroring(const ZyGeLine2d& line);
  static ZyGeMatrix2d alignCoordSys(const ZyGePoint2d& fromOrigin, const ZyGeVector2d& fromXAxis,
                                    const ZyGeVector2d& fromYAxis, const ZyGePoint2d& toOrigin,
                                    const ZyGeVector2d& toXAxis, const ZyGeVector2d& toYAxis);

  double entry[3][3];
};

#endif

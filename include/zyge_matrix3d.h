// The 4 by 4 transformation of space acting on homogeneous 3D coordinates.
#ifndef ZYGE_MATRIX3D_H
#define ZYGE_MATRIX3D_H

#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_matrix2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

// Row-major entry[r][c]. Points are columns (p' = M·p): columns 0 to 2 (rows 0
// to 2) are the images of the X, Y and Z axes, column 3 is the translation,
// and the bottom row is (0, 0, 0, 1) for every affine matrix. A × B applies B
// first. Plain value class; copies are memberwise.
class ZYGE_API ZyGeMatrix3d {
 public:
  // constexpr so that kIdentity is constant-initialised and may be read from
  // any other static initialiser.
  constexpr ZyGeMatrix3d()
      : entry{{1.0, 0.0, 0.0, 0.0},
              {0.0, 1.0, 0.0, 0.0},
              {0.0, 0.0, 1.0, 0.0},
              {0.0, 0.0, 0.0, 1.0}} {}

  static const ZyGeMatrix3d kIdentity;

  ZyGeMatrix3d& setToIdentity();

  // ---- Products -----------------------------------------------------------
  ZyGeMatrix3d operator*(const ZyGeMatrix3d& M) const;  // this × M
  ZyGeMatrix3d& operator*=(const ZyGeMatrix3d& M);      // this = this × M
  ZyGeMatrix3d& postMultBy(const ZyGeMatrix3d& M);      // this = this × M
  ZyGeMatrix3d& preMultBy(const ZyGeMatrix3d& M);       // this = M × this
  // this = A × B; A or B may be this.
  ZyGeMatrix3d& setToProduct(const ZyGeMatrix3d& A, const ZyGeMatrix3d& B);

  // ---- Inversion ----------------------------------------------------------
  // Cofactors of the linear part for an affine matrix, Gauss-Jordan with
  // partial pivoting otherwise; the identity when singular.
  ZyGeMatrix3d inverse() const;
  ZyGeMatrix3d& invert();
  // tol.pointTol > 1e-10: inverse(); otherwise the full 4 by 4 cofactor
  // inverse (the default tolerance takes the cofactor route).
  ZyGeMatrix3d inverse(const ZyGeTol& tol) const;
  // Inverse through the row-scaled LU decomposition; false, and result
  // untouched, when the matrix is singular under tol or the inverse would not
  // be finite.
  [[nodiscard]] bool inverse(ZyGeMatrix3d& result, double tol) const;

  // Partial pivoting on column col: swaps row col with row pivotIndex(col), in
  // this matrix and in companion.
  ZyGeMatrix3d& pivot(int col, ZyGeMatrix3d& companion);
  // The row r in col..3 of largest |entry[r][col]| (a later row wins only
  // when strictly larger); col itself for col outside 0..2.
  int pivotIndex(int col) const;
  // Exchanges rows i and j of this matrix and of companion; nothing when i
  // equals j or either is outside 0..3.
  ZyGeMatrix3d& swapRows(int i, int j, ZyGeMatrix3d& companion);

  ZyGeMatrix3d transpose() const;
  ZyGeMatrix3d& transposeIt();

  // ---- Measures and structure ---------------------------------------------
  double det() const;    // of the upper-left 3 by 3 part
  double norm() const;   // largest |entry| of the upper-left 3 by 3 part
  double scale() const;  // largest length of the three axis columns

  // Columns 0 to 3, rows 0 to 2, compared as vectors (vector tolerance); the
  // bottom row is not compared.
  bool isEqualTo(const ZyGeMatrix3d& M, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // A zero axis column or a parallel pair of axis columns. Three pairwise
  // non-parallel but coplanar columns are not detected.
  bool isSingular(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isScaledOrtho(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isUniScaledOrtho(const ZyGeTol& tol = ZyGeContext::gTol) const;

  // ---- Coordinate systems and translation ---------------------------------
  ZyGeMatrix3d& setTranslation(const ZyGeVector3d& v);
  ZyGeVector3d translation() const;
  ZyGeMatrix3d& setCoordSystem(const ZyGePoint3d& origin, const ZyGeVector3d& xAxis,
                               const ZyGeVector3d& yAxis, const ZyGeVector3d& zAxis);
  const ZyGeMatrix3d& getCoordSystem(ZyGePoint3d& origin, ZyGeVector3d& xAxis, ZyGeVector3d& yAxis,
                                     ZyGeVector3d& zAxis) const;

  // ---- Constructions (each starts from the identity unless noted) ---------
  ZyGeMatrix3d& setToTranslation(const ZyGeVector3d& v);
  // Tr(centre) × R × Tr(−centre), R the matrix of ZyGeQuaternion(angle, axis).
  ZyGeMatrix3d& setToRotation(double angle, const ZyGeVector3d& axis,
                              const ZyGePoint3d& centre = ZyGePoint3d::kOrigin);
  ZyGeMatrix3d& setToScaling(double factor, const ZyGePoint3d& centre = ZyGePoint3d::kOrigin);
  // Reflection in the plane.
  ZyGeMatrix3d& setToMirroring(const ZyGePlane& plane);
  // Reflection in the plane with the coordinate system (origin, xAxis,
  // yAxis): F × diag(1, 1, −1, 1) × F⁻¹, F the frame with z = xAxis × yAxis.
  ZyGeMatrix3d& setToMirroring(const ZyGePoint3d& origin, const ZyGeVector3d& xAxis,
                               const ZyGeVector3d& yAxis);
  // Point reflection: Tr(p) × diag(−1, −1, −1, 1) × Tr(−p).
  ZyGeMatrix3d& setToMirroring(const ZyGePoint3d& p);
  // Half-turn about the line.
  ZyGeMatrix3d& setToMirroring(const ZyGeLine3d& line);
  // Parallel projection along dir onto the plane; writes rows 0 to 2 only.
  ZyGeMatrix3d& setToProjection(const ZyGePlane& plane, const ZyGeVector3d& dir);
  // The same for the plane through planePoint with normal planeNormal (any
  // length). A direction that is zero or parallel to the plane is replaced by
  // the normal; a zero normal writes the identity rows.
  ZyGeMatrix3d& setToProjection(const ZyGePoint3d& planePoint, const ZyGeVector3d& planeNormal,
                                const ZyGeVector3d& dir);
  // T × F⁻¹: maps the frame (fromOrigin, fromX, fromY, fromZ) onto the frame
  // (toOrigin, toX, toY, toZ).
  ZyGeMatrix3d& setToAlignCoordSys(const ZyGePoint3d& fromOrigin, const ZyGeVector3d& fromXAxis,
                                   const ZyGeVector3d& fromYAxis, const ZyGeVector3d& fromZAxis,
                                   const ZyGePoint3d& toOrigin, const ZyGeVector3d& toXAxis,
                                   const ZyGeVector3d& toYAxis, const ZyGeVector3d& toZAxis);
  // Rows x, y, n of the perpVector frame of the normal; the identity for a
  // normal codirectional with Z (or of zero length).
  ZyGeMatrix3d& setToWorldToPlane(const ZyGeVector3d& normal);
  ZyGeMatrix3d& setToWorldToPlane(const ZyGePlane& plane);
  // The same frame for the plane through origin with the normal, taking the
  // origin to the world origin.
  ZyGeMatrix3d& setToWorldToPlane(const ZyGeVector3d& normal, const ZyGePoint3d& origin);
  // The inverses: columns x, y, n of the frame (and translation origin).
  ZyGeMatrix3d& setToPlaneToWorld(const ZyGeVector3d& normal);
  ZyGeMatrix3d& setToPlaneToWorld(const ZyGePlane& plane);
  ZyGeMatrix3d& setToPlaneToWorld(const ZyGeVector3d& normal, const ZyGePoint3d& origin);

  // For the plane {p : p·normal = elev}: replaces normal and elev by those of
  // the transformed plane and returns the 2D matrix from the old plane's
  // perpVector frame to the new plane's perpVector frame.
  ZyGeMatrix2d convertToLocal(ZyGeVector3d& normal, double& elev) const;

  // ---- New matrices by the corresponding set operation --------------------
  static ZyGeMatrix3d translation(const ZyGeVector3d& v);
  static ZyGeMatrix3d rotation(double angle, const ZyGeVector3d& axis,
                               const ZyGePoint3d& centre = ZyGePoint3d::kOrigin);
  static ZyGeMatrix3d scaling(double factor, const ZyGePoint3d& centre = ZyGePoint3d::kOrigin);
  static ZyGeMatrix3d mirroring(const ZyGePlane& plane);
  static ZyGeMatrix3d mirroring(const ZyGePoint3d& p);
  static ZyGeMatrix3d mirroring(const ZyGeLine3d& line);
  static ZyGeMatrix3d projection(const ZyGePlane& plane, const ZyGeVector3d& dir);
  static ZyGeMatrix3d alignCoordSys(const ZyGePoint3d& fromOrigin, const ZyGeVector3d& fromXAxis,
                                    const ZyGeVector3d& fromYAxis, const ZyGeVector3d& fromZAxis,
                                    const ZyGePoint3d& toOrigin, const ZyGeVector3d& toXAxis,
                                    const ZyGeVector3d& toYAxis, const ZyGeVector3d& toZAxis);
  static ZyGeMatrix3d worldToPlane(const ZyGeVector3d& normal);
  static ZyGeMatrix3d worldToPlane(const ZyGePlane& plane);
  static ZyGeMatrix3d planeToWorld(const ZyGeVector3d& normal);
  static ZyGeMatrix3d planeToWorld(const ZyGePlane& plane);

  double entry[4][4];
};

#endif

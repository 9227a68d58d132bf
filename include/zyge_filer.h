// Filing: the abstract filer interface, the typed primitives that route each
// field to a filer, the value-type records built from them, and the DWG and
// DXF entry points for the host's own drawing filers.
//
// Every filing function returns an int status: 0 for success, otherwise the
// status of the first field that failed, unchanged; nothing after that field
// is written or read. The library never throws from here. The library's
// own statuses (ZyGeFileIO below): 1 nothing filed (no form in this mode,
// null filer or destination), 2 bad record (a read count or length that no
// writer produces, a negative count included, or storage that could not be
// had), 3 a parameter offset asked of something that is no elliptical arc.
// Every other non-zero status is the filer's or the host's, unchanged.
//
// The filing mode is the last argument of every primitive and record:
//  - ZyGeDwgIO::ZyGeDwgIOVersion (255.255.255.255): the ZyGeFiler* is really
//    a ZyDbDwgFiler* and each field goes to that filer's own operation;
//  - ZyGeDxfIO::ZyGeDxfIOVersion (254.254.254.254): the ZyGeFiler* is really
//    a ZyDbDxfFiler*, each field is one group-coded item, and the status is
//    the filer's status after the call;
//  - any other version: the ZyGeFiler's own operations.
// Only the first four bytes of the version decide (ZyPemvoVersion::operator==).
#ifndef ZYGE_FILER_H
#define ZYGE_FILER_H

#include "zyge_array.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_host_filers.h"
#include "zyge_version.h"

class ZyGeKnotVector;
class ZyGePosition2d;
class ZyGePosition3d;
class ZyGeNurbCurve2d;
class ZyGeNurbCurve3d;
class ZyGeCubicSplineCurve2d;
class ZyGeCubicSplineCurve3d;
class ZyGePolyline2d;
class ZyGePolyline3d;
class ZyGeAugPolyline3d;
class ZyGePointOnCurve2d;
class ZyGePointOnCurve3d;
class ZyGePointOnSurface;
class ZyGeCurveCurveInt2d;
class ZyGeCurveCurveInt3d;
class ZyGeImpEntity3d;
class ZyGeCompositeCurve2d;
class ZyGeOffsetCurve2d;
class ZyGeCompositeCurve3d;
class ZyGeOffsetCurve3d;

// A field-by-field reader and writer that a host may implement. Reads take
// a pointer to the destination, writes the value; each returns 0 on success.
// The order of the virtual operations is part of the binary interface. The
// library never deletes a filer: the destructor is not virtual, and protected
// so that no one deletes one through this interface.
class ZYGE_API ZyGeFiler {
 public:
  ZyGeFiler() = default;

  virtual int readBoolean(bool* value) = 0;  // 0
  virtual int writeBoolean(bool value) = 0;  // 1
  virtual int readBool(bool* value) = 0;     // 2
  virtual int writeBool(bool value) = 0;     // 3
  // 4 to 9 and 14 to 17: offered to hosts; the library does not call them.
  virtual int readChar(char* value) = 0;                     // 4
  virtual int writeChar(char value) = 0;                     // 5
  virtual int readShort(short* value) = 0;                   // 6
  virtual int writeShort(short value) = 0;                   // 7
  virtual int readUShort(unsigned short* value) = 0;         // 8
  virtual int writeUShort(unsigned short value) = 0;         // 9
  virtual int readLong(int* value) = 0;                      // 10
  virtual int writeLong(int value) = 0;                      // 11
  virtual int readByte(unsigned char* value) = 0;            // 12
  virtual int writeByte(unsigned char value) = 0;            // 13
  virtual int readULong(unsigned int* value) = 0;            // 14
  virtual int writeULong(unsigned int value) = 0;            // 15
  virtual int readFloat(float* value) = 0;                   // 16
  virtual int writeFloat(float value) = 0;                   // 17
  virtual int readDouble(double* value) = 0;                 // 18
  virtual int writeDouble(double value) = 0;                 // 19
  virtual int readPoint2d(ZyGePoint2d* value) = 0;           // 20
  virtual int writePoint2d(const ZyGePoint2d& value) = 0;    // 21
  virtual int readPoint3d(ZyGePoint3d* value) = 0;           // 22
  virtual int writePoint3d(const ZyGePoint3d& value) = 0;    // 23
  virtual int readVector2d(ZyGeVector2d* value) = 0;         // 24
  virtual int writeVector2d(const ZyGeVector2d& value) = 0;  // 25
  virtual int readVector3d(ZyGeVector3d* value) = 0;         // 26
  virtual int writeVector3d(const ZyGeVector3d& value) = 0;  // 27
  // A DWG filer behind this one, if any; null here. The library does not
  // call it.
  virtual ZyDbDwgFiler* dwgFiler();                                     // 28
  virtual int readBytes(void* buffer, unsigned int length) = 0;         // 29
  virtual int writeBytes(const void* buffer, unsigned int length) = 0;  // 30

 protected:
  ZyGeFiler(const ZyGeFiler&) = default;
  ZyGeFiler& operator=(const ZyGeFiler&) = default;
  ~ZyGeFiler() = default;
};

// The primitives and the value-type records. filer is a ZyGeFiler, or a host
// filer passed through the ZyGeFiler* unchanged (see the modes above).
class ZYGE_API ZyGeFileIO {
 public:
  // The library's own statuses; every other non-zero status comes from a
  // filer or the host unchanged.
  // Nothing was filed: the field or entity has no form in this mode, or a
  // null filer or destination was given.
  static constexpr int kStatusNotFiled = 1;
  // A record read cannot be taken: a count or length that no writer
  // produces (negative, a physical length below the logical one, a reserve
  // out of all proportion to the data), or storage for it could not be had.
  static constexpr int kStatusBadRecord = 2;
  // A parameter offset asked of something that is no elliptical arc.
  static constexpr int kStatusNotEllipArc = 3;

  // ---- Primitives ------------------------------------------------------------
  // Both boolean pairs file a bool; they differ only in the filer operation
  // they reach. The records use the Boolean pair.
  [[nodiscard]] static int writeBoolean(ZyGeFiler* filer, bool value, const ZyPemvoVersion& v);
  [[nodiscard]] static int readBoolean(ZyGeFiler* filer, bool* value, const ZyPemvoVersion& v);
  [[nodiscard]] static int writeBool(ZyGeFiler* filer, bool value, const ZyPemvoVersion& v);
  [[nodiscard]] static int readBool(ZyGeFiler* filer, bool* value, const ZyPemvoVersion& v);
  // A 32-bit signed integer.
  [[nodiscard]] static int writeLong(ZyGeFiler* filer, int value, const ZyPemvoVersion& v);
  [[nodiscard]] static int readLong(ZyGeFiler* filer, int* value, const ZyPemvoVersion& v);
  [[nodiscard]] static int writeDouble(ZyGeFiler* filer, double value, const ZyPemvoVersion& v);
  [[nodiscard]] static int readDouble(ZyGeFiler* filer, double* value, const ZyPemvoVersion& v);
  [[nodiscard]] static int writePoint2d(ZyGeFiler* filer, const ZyGePoint2d& value,
                                        const ZyPemvoVersion& v);
  [[nodiscard]] static int readPoint2d(ZyGeFiler* filer, ZyGePoint2d* value,
                                       const ZyPemvoVersion& v);
  [[nodiscard]] static int writePoint3d(ZyGeFiler* filer, const ZyGePoint3d& value,
                                        const ZyPemvoVersion& v);
  [[nodiscard]] static int readPoint3d(ZyGeFiler* filer, ZyGePoint3d* value,
                                       const ZyPemvoVersion& v);
  [[nodiscard]] static int writeVector2d(ZyGeFiler* filer, const ZyGeVector2d& value,
                                         const ZyPemvoVersion& v);
  [[nodiscard]] static int readVector2d(ZyGeFiler* filer, ZyGeVector2d* value,
                                        const ZyPemvoVersion& v);
  [[nodiscard]] static int writeVector3d(ZyGeFiler* filer, const ZyGeVector3d& value,
                                         const ZyPemvoVersion& v);
  [[nodiscard]] static int readVector3d(ZyGeFiler* filer, ZyGeVector3d* value,
                                        const ZyPemvoVersion& v);
  // A block of bytes: the DWG filer's byte operations in DWG mode, the
  // ZyGeFiler's in generic mode. A DXF filer has no byte form: kStatusNotFiled.
  [[nodiscard]] static int writeBytes(ZyGeFiler* filer, const void* buffer, unsigned int length,
                                      const ZyPemvoVersion& v);
  [[nodiscard]] static int readBytes(ZyGeFiler* filer, void* buffer, unsigned int length,
                                     const ZyPemvoVersion& v);

  // ---- Version record --------------------------------------------------------
  // Ten bytes through the ZyGeFiler's byte operations whatever the version:
  // major, minor, corrective, schema, then six zero bytes. Reading sets each
  // of the four as it arrives and skips the six.
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyPemvoVersion& version);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyPemvoVersion& version);

  // ---- Value-type records ----------------------------------------------------
  // Points and vectors: one primitive. Matrices: the entries row by row.
  // Scales: the factors x, y[, z]. Tolerance: pointTol, vectorTol only.
  // Arrays: logical length n, physical length, grow length (longs), then the
  // n elements. Interval: tolerance, bounded below, bounded above, lower,
  // upper. Knot vector: its tolerance, then as an array of doubles.
  // Reading an array (or knot vector) answers kStatusBadRecord (2) for a
  // negative count, a physical length below the count or a reserve out of
  // all proportion, before anything of it is applied; a count larger than
  // the stream delivers reserves only about what arrives. The grow length is
  // stored as filed; later growth steps never exceed 1 MiB of elements
  // because of it.
  // Reads fill the value in place field by field: after a failure the fields
  // read before it stay stored. An interval is set only once all five fields
  // were read (its tolerance at once).
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGePoint2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGePoint2d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeVector2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeVector2d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGePoint3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGePoint3d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeVector3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeVector3d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeMatrix2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeMatrix2d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeMatrix3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeMatrix3d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeScale2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeScale2d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeScale3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeScale3d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeTol& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeTol& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyArray<ZyGePoint2d>& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyArray<ZyGePoint2d>& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyArray<ZyGeVector2d>& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyArray<ZyGeVector2d>& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyArray<ZyGePoint3d>& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyArray<ZyGePoint3d>& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyArray<ZyGeVector3d>& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyArray<ZyGeVector3d>& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyArray<double>& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyArray<double>& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyArray<int>& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyArray<int>& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeInterval& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeInterval& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeKnotVector& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeKnotVector& value,
                                    const ZyPemvoVersion& v);
  // ---- Entity records --------------------------------------------------------
  // One record per entity kind, written from the handle's getters and read
  // through its setters and constructors. Records that hold other entities
  // (points on curves and surfaces, composites, offsets, intersectors) file
  // each one as its entity id (a long) and its record, through the
  // dispatchers below. Arcs end with the parameter offset of
  // ZyGeEllipArcParamOffset. A cubic spline is filed as its periodic flag,
  // its knots, its fit points and the first derivative at each fit knot
  // (its fit tangent where it has one per point, else the curve's own), and
  // read back as the C1 Hermite cubic through those points with those
  // derivatives: the same curve, C2 fits included, in that definition. The
  // fit knots read are the record's knots when there is one per point, else
  // their distinct values. A cubic without fit data is filed at its
  // distinct knots, which reproduces a non-rational cubic that is C1 there.
  //
  // A read takes the stream as outside input. It answers kStatusBadRecord
  // for a non-finite value, a nested id of the wrong family (no curve where
  // a curve goes, a 3D entity in a 2D record), nesting deeper than
  // kMaxNestingDepth, a NURBS degree outside 1 to the NURBS maximum, counts
  // of knots, weights and control points that fit no curve, cubic spline
  // fit knots that are not one per fit point and strictly increasing (or
  // fit data whose interpolation is not finite), or a negative composite
  // count. After a failure every nested handle the record made is
  // deleted and the handle is left as it was, except that a point on a
  // curve or surface keeps a parameter already applied and an arc whose
  // trailing parameter offset fails keeps the rest of its record. After a
  // successful read the nested handles live on: the entity hands them out
  // through its getters (curve(), surface(), curve1(), curve2()) and the
  // caller deletes them with the entity (a composite's pieces are its own);
  // a later read into the same entity deletes those of the earlier one as
  // long as the entity still refers to them unchanged.
  static constexpr int kMaxNestingDepth = 32;
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGePosition2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGePosition2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeLine2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeLine2d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeLineSeg2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeLineSeg2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeRay2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeRay2d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeCircArc2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeCircArc2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeEllipArc2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeEllipArc2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeNurbCurve2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeNurbCurve2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeCubicSplineCurve2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeCubicSplineCurve2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGePolyline2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGePolyline2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeBoundBlock2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeBoundBlock2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGePointOnCurve2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGePointOnCurve2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeCurveCurveInt2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeCurveCurveInt2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGePosition3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGePosition3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeLine3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeLine3d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeRay3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeRay3d& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeLineSeg3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeLineSeg3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeCircArc3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeCircArc3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeEllipArc3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeEllipArc3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeNurbCurve3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeNurbCurve3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeCubicSplineCurve3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeCubicSplineCurve3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGePolyline3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGePolyline3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeAugPolyline3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeAugPolyline3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGePlane& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGePlane& value, const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeBoundedPlane& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeBoundedPlane& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeBoundBlock3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeBoundBlock3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGePointOnCurve3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGePointOnCurve3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGePointOnSurface& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGePointOnSurface& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeCurveCurveInt3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeCurveCurveInt3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeCompositeCurve2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeCompositeCurve2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeOffsetCurve2d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeOffsetCurve2d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeCompositeCurve3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeCompositeCurve3d& value,
                                    const ZyPemvoVersion& v);
  [[nodiscard]] static int outFields(ZyGeFiler* filer, const ZyGeOffsetCurve3d& value,
                                     const ZyPemvoVersion& v);
  [[nodiscard]] static int inFields(ZyGeFiler* filer, ZyGeOffsetCurve3d& value,
                                    const ZyPemvoVersion& v);

  // The normal-reversed flag of a surface (one boolean); the read reverses
  // the normal when the flag is true.
  [[nodiscard]] static int writeZyGeSurface(ZyGeFiler* filer, const ZyGeSurface& surface,
                                            const ZyPemvoVersion& v);
  [[nodiscard]] static int readZyGeSurface(ZyGeFiler* filer, ZyGeSurface& surface,
                                           const ZyPemvoVersion& v);

  // ---- Entity dispatch -------------------------------------------------------
  // Files any entity by its type(): the library's own kinds by their record,
  // every other kind through ZyGeFileIOService::m_pHost (slot 0 or 1), or
  // kStatusNotFiled when no service is installed.
  [[nodiscard]] static int writeZyGeEntity2d(ZyGeFiler* filer, const ZyGeEntity2d& entity,
                                             const ZyPemvoVersion& v);
  [[nodiscard]] static int writeZyGeEntity3d(ZyGeFiler* filer, const ZyGeEntity3d& entity,
                                             const ZyPemvoVersion& v);
  // Reads an entity of the given id as a new handle into `out`, which the
  // caller owns (also after a failed read of a library kind: the partly
  // read handle). Other ids go to the host service (slot 2 or 3); without
  // one the status is kStatusNotFiled and `out` is untouched.
  [[nodiscard]] static int readZyGeEntity2d(ZyGeFiler* filer, ZyGeEntity2d*& out, ZyGe::EntityId id,
                                            const ZyPemvoVersion& v);
  [[nodiscard]] static int readZyGeEntity3d(ZyGeFiler* filer, ZyGeEntity3d*& out, ZyGe::EntityId id,
                                            const ZyPemvoVersion& v);
};

// The parameter offset of an elliptical (or circular) arc: one double after
// the arc record, filed only in the drawing modes and only for drawing
// versions 30 and later (the filer's own version query decides). Generic
// mode and older drawings file nothing and succeed. kStatusNotEllipArc for
// a handle that holds no elliptical arc.
class ZYGE_API ZyGeEllipArcParamOffset {
 public:
  [[nodiscard]] static int writeParamOffset(ZyGeFiler* filer, const ZyGeEntity3d& arc,
                                            const ZyPemvoVersion& v);
  [[nodiscard]] static int writeParamOffset(ZyGeFiler* filer, const ZyGeEntity2d& arc,
                                            const ZyPemvoVersion& v);
  [[nodiscard]] static int readParamOffset(ZyGeFiler* filer, const ZyGeEntity3d& arc,
                                           const ZyPemvoVersion& v);
  [[nodiscard]] static int readParamOffset(ZyGeFiler* filer, const ZyGeEntity2d& arc,
                                           const ZyPemvoVersion& v);
  // The worker: write or read the offset of the object. A non-finite offset
  // read is refused with kStatusBadRecord, the arc unchanged.
  [[nodiscard]] static int fileParamOffset(ZyGeFiler* filer, ZyGeImpEntity3d* imp,
                                           const ZyPemvoVersion& v, bool write);
};

// DWG mode: the sentinel version and the records filed into a host DWG filer.
// Each record is ZyGeFileIO's with the filer passed through and the sentinel.
class ZYGE_API ZyGeDwgIO {
 public:
  static const ZyPemvoVersion ZyGeDwgIOVersion;  // 255.255.255.255

  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGePoint2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGePoint2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeVector2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeVector2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeMatrix2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeMatrix2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeScale2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeScale2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyArray<ZyGePoint2d>& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyArray<ZyGePoint2d>& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyArray<ZyGeVector2d>& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyArray<ZyGeVector2d>& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGePoint3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGePoint3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeVector3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeVector3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeMatrix3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeMatrix3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeScale3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeScale3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyArray<ZyGePoint3d>& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyArray<ZyGePoint3d>& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyArray<ZyGeVector3d>& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyArray<ZyGeVector3d>& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeTol& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeTol& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeInterval& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeInterval& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeKnotVector& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeKnotVector& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyArray<double>& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyArray<double>& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyArray<int>& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyArray<int>& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGePosition2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGePosition2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeLine2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeLine2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeLineSeg2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeLineSeg2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeRay2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeRay2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeCircArc2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeCircArc2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeEllipArc2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeEllipArc2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeNurbCurve2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeNurbCurve2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeCubicSplineCurve2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeCubicSplineCurve2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGePolyline2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGePolyline2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeBoundBlock2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeBoundBlock2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGePointOnCurve2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGePointOnCurve2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeCurveCurveInt2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeCurveCurveInt2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGePosition3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGePosition3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeLine3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeLine3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeRay3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeRay3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeLineSeg3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeLineSeg3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeCircArc3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeCircArc3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeEllipArc3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeEllipArc3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeNurbCurve3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeNurbCurve3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeCubicSplineCurve3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeCubicSplineCurve3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGePolyline3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGePolyline3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeAugPolyline3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeAugPolyline3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGePlane& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGePlane& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeBoundedPlane& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeBoundedPlane& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeBoundBlock3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeBoundBlock3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGePointOnCurve3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGePointOnCurve3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGePointOnSurface& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGePointOnSurface& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeCurveCurveInt3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeCurveCurveInt3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeCompositeCurve2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeCompositeCurve2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeOffsetCurve2d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeOffsetCurve2d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeCompositeCurve3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeCompositeCurve3d& value);
  [[nodiscard]] static int outFields(ZyDbDwgFiler* filer, const ZyGeOffsetCurve3d& value);
  [[nodiscard]] static int inFields(ZyDbDwgFiler* filer, ZyGeOffsetCurve3d& value);
};

// DXF mode: the sentinel version and the records filed into a host DXF filer
// (longs as group code 90, booleans 70, doubles 40, points and vectors 10).
class ZYGE_API ZyGeDxfIO {
 public:
  static const ZyPemvoVersion ZyGeDxfIOVersion;  // 254.254.254.254

  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGePoint2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGePoint2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeVector2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeVector2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeMatrix2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeMatrix2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeScale2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeScale2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyArray<ZyGePoint2d>& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyArray<ZyGePoint2d>& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyArray<ZyGeVector2d>& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyArray<ZyGeVector2d>& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGePoint3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGePoint3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeVector3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeVector3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeMatrix3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeMatrix3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeScale3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeScale3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyArray<ZyGePoint3d>& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyArray<ZyGePoint3d>& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyArray<ZyGeVector3d>& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyArray<ZyGeVector3d>& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeTol& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeTol& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeInterval& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeInterval& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeKnotVector& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeKnotVector& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyArray<double>& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyArray<double>& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyArray<int>& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyArray<int>& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGePosition2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGePosition2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeLine2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeLine2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeLineSeg2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeLineSeg2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeRay2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeRay2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeCircArc2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeCircArc2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeEllipArc2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeEllipArc2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeNurbCurve2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeNurbCurve2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeCubicSplineCurve2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeCubicSplineCurve2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGePolyline2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGePolyline2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeBoundBlock2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeBoundBlock2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGePointOnCurve2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGePointOnCurve2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeCurveCurveInt2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeCurveCurveInt2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGePosition3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGePosition3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeLine3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeLine3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeRay3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeRay3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeLineSeg3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeLineSeg3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeCircArc3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeCircArc3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeEllipArc3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeEllipArc3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeNurbCurve3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeNurbCurve3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeCubicSplineCurve3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeCubicSplineCurve3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGePolyline3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGePolyline3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeAugPolyline3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeAugPolyline3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGePlane& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGePlane& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeBoundedPlane& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeBoundedPlane& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeBoundBlock3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeBoundBlock3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGePointOnCurve3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGePointOnCurve3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGePointOnSurface& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGePointOnSurface& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeCurveCurveInt3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeCurveCurveInt3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeCompositeCurve2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeCompositeCurve2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeOffsetCurve2d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeOffsetCurve2d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeCompositeCurve3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeCompositeCurve3d& value);
  [[nodiscard]] static int outFields(ZyDbDxfFiler* filer, const ZyGeOffsetCurve3d& value);
  [[nodiscard]] static int inFields(ZyDbDxfFiler* filer, ZyGeOffsetCurve3d& value);
};

#endif

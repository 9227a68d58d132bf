// The value-type records: fixed sequences of primitives, no tag, no version.
#include <algorithm>
#include <cmath>
#include <exception>

#include "filing/filing_detail.h"
#include "zyge_filer.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix2d.h"
#include "zyge_matrix3d.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_scale.h"
#include "zyge_tol.h"

namespace {

using IO = ZyGeFileIO;

// One element of an array record, by element type.
int writeElement(ZyGeFiler* f, const ZyGePoint2d& x, const ZyPemvoVersion& v) {
  return IO::writePoint2d(f, x, v);
}
int writeElement(ZyGeFiler* f, const ZyGeVector2d& x, const ZyPemvoVersion& v) {
  return IO::writeVector2d(f, x, v);
}
int writeElement(ZyGeFiler* f, const ZyGePoint3d& x, const ZyPemvoVersion& v) {
  return IO::writePoint3d(f, x, v);
}
int writeElement(ZyGeFiler* f, const ZyGeVector3d& x, const ZyPemvoVersion& v) {
  return IO::writeVector3d(f, x, v);
}
int writeElement(ZyGeFiler* f, double x, const ZyPemvoVersion& v) {
  return IO::writeDouble(f, x, v);
}
int writeElement(ZyGeFiler* f, int x, const ZyPemvoVersion& v) { return IO::writeLong(f, x, v); }

int readElement(ZyGeFiler* f, ZyGePoint2d* x, const ZyPemvoVersion& v) {
  return IO::readPoint2d(f, x, v);
}
int readElement(ZyGeFiler* f, ZyGeVector2d* x, const ZyPemvoVersion& v) {
  return IO::readVector2d(f, x, v);
}
int readElement(ZyGeFiler* f, ZyGePoint3d* x, const ZyPemvoVersion& v) {
  return IO::readPoint3d(f, x, v);
}
int readElement(ZyGeFiler* f, ZyGeVector3d* x, const ZyPemvoVersion& v) {
  return IO::readVector3d(f, x, v);
}
int readElement(ZyGeFiler* f, double* x, const ZyPemvoVersion& v) {
  return IO::readDouble(f, x, v);
}
int readElement(ZyGeFiler* f, int* x, const ZyPemvoVersion& v) { return IO::readLong(f, x, v); }

// Header (logical, physical and grow length) and the logical elements.
// Works on ZyArray<E> and on ZyGeKnotVector alike.
template <class E, class C>
int writeSequence(ZyGeFiler* f, const C& c, const ZyPemvoVersion& v) {
  const int n = c.logicalLength();
  if (const int s = IO::writeLong(f, n, v)) return s;
  if (const int s = IO::writeLong(f, c.physicalLength(), v)) return s;
  if (const int s = IO::writeLong(f, c.growLength(), v)) return s;
  for (int i = 0; i < n; ++i) {
    if (const int s = writeElement(f, c[i], v)) return s;
  }
  return 0;
}

// Storage changes of the containers may throw (out of memory); the filing
// functions report a status instead.
template <class Fn>
bool tryResize(Fn fn) {
  try {
    fn();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Counts up to this many elements (1 MiB of storage) are reserved as soon as
// they are read. A larger count is only a claim of the stream: storage then
// grows with the elements that actually arrive, at most doubling what has
// been read, so a forged count cannot make the reader reserve more than
// about twice the data the filer really delivers.
template <class E>
constexpr int kDirectCount = std::max<int>(8, int((size_t(1) << 20) / sizeof(E)));

// The reserve a writer's array may carry beyond its elements. ZyArray grows
// by at most its own size or 1 MiB at a time, so honest headers stay far
// below max(n, 16 MiB of elements) of spare room; a larger one is forged.
template <class E>
constexpr long long kMaxSpare = (16LL << 20) / static_cast<long long>(sizeof(E));

template <class E, class C>
int readSequence(ZyGeFiler* f, C& c, const ZyPemvoVersion& v) {
  int n = 0;
  if (const int s = IO::readLong(f, &n, v)) return s;
  if (n < 0) return IO::kStatusBadRecord;
  const bool direct = n <= kDirectCount<E>;
  // Exact storage for the count: the array's own growth step (which follows
  // its grow length) plays no part in a read.
  if (direct && !tryResize([&] {
        if (n > c.physicalLength()) c.setPhysicalLength(n);
        c.setLogicalLength(n);
      })) {
    return IO::kStatusBadRecord;
  }

  int physical = 0;
  if (const int s = IO::readLong(f, &physical, v)) return s;
  // A writer's array always has room for its elements; a smaller physical
  // length would leave elements in the stream and the records after this
  // one read out of step.
  if (physical < n) return IO::kStatusBadRecord;
  if (static_cast<long long>(physical) - n > std::max<long long>(n, kMaxSpare<E>)) {
    return IO::kStatusBadRecord;
  }
  if (direct && !tryResize([&] { c.setPhysicalLength(physical); })) return IO::kStatusBadRecord;

  int grow = 0;
  if (const int s = IO::readLong(f, &grow, v)) return s;
  c.setGrowLength(grow);

  if (direct) {
    for (int i = 0; i < c.logicalLength(); ++i) {
      if (const int s = readElement(f, &c[i], v)) return s;
    }
    return 0;
  }

  // Large count: storage follows the data. Exact physical lengths are set
  // explicitly, so the grow length just stored does not steer the growth.
  if (!tryResize([&] { c.setLogicalLength(0); })) return IO::kStatusBadRecord;
  int done = 0;
  while (done < n) {
    const long long want = static_cast<long long>(done) + std::max(done, kDirectCount<E>);
    const int room = static_cast<int>(std::min<long long>(n, want));
    if (!tryResize([&] {
          c.setPhysicalLength(room);
          c.setLogicalLength(room);
        })) {
      return IO::kStatusBadRecord;
    }
    for (; done < room; ++done) {
      if (const int s = readElement(f, &c[done], v)) return s;
    }
  }
  if (!tryResize([&] { c.setPhysicalLength(physical); })) return IO::kStatusBadRecord;
  return 0;
}

template <int R, int C>
int writeEntries(ZyGeFiler* f, const double (&entry)[R][C], const ZyPemvoVersion& v) {
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; ++c) {
      if (const int s = IO::writeDouble(f, entry[r][c], v)) return s;
    }
  }
  return 0;
}

template <int R, int C>
int readEntries(ZyGeFiler* f, double (&entry)[R][C], const ZyPemvoVersion& v) {
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; ++c) {
      if (const int s = IO::readDouble(f, &entry[r][c], v)) return s;
    }
  }
  return 0;
}

}  // namespace

// ---- Points and vectors --------------------------------------------------------------

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGePoint2d& x, const ZyPemvoVersion& v) {
  return writePoint2d(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGePoint2d& x, const ZyPemvoVersion& v) {
  return readPoint2d(f, &x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeVector2d& x, const ZyPemvoVersion& v) {
  return writeVector2d(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeVector2d& x, const ZyPemvoVersion& v) {
  return readVector2d(f, &x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGePoint3d& x, const ZyPemvoVersion& v) {
  return writePoint3d(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGePoint3d& x, const ZyPemvoVersion& v) {
  return readPoint3d(f, &x, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeVector3d& x, const ZyPemvoVersion& v) {
  return writeVector3d(f, x, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeVector3d& x, const ZyPemvoVersion& v) {
  return readVector3d(f, &x, v);
}

// ---- Matrices and scales ------------------------------------------------------------

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeMatrix2d& m, const ZyPemvoVersion& v) {
  return writeEntries(f, m.entry, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeMatrix2d& m, const ZyPemvoVersion& v) {
  return readEntries(f, m.entry, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeMatrix3d& m, const ZyPemvoVersion& v) {
  return writeEntries(f, m.entry, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeMatrix3d& m, const ZyPemvoVersion& v) {
  return readEntries(f, m.entry, v);
}

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeScale2d& s, const ZyPemvoVersion& v) {
  if (const int rc = writeDouble(f, s.sx, v)) return rc;
  return writeDouble(f, s.sy, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeScale2d& s, const ZyPemvoVersion& v) {
  if (const int rc = readDouble(f, &s.sx, v)) return rc;
  return readDouble(f, &s.sy, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeScale3d& s, const ZyPemvoVersion& v) {
  if (const int rc = writeDouble(f, s.sx, v)) return rc;
  if (const int rc = writeDouble(f, s.sy, v)) return rc;
  return writeDouble(f, s.sz, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeScale3d& s, const ZyPemvoVersion& v) {
  if (const int rc = readDouble(f, &s.sx, v)) return rc;
  if (const int rc = readDouble(f, &s.sy, v)) return rc;
  return readDouble(f, &s.sz, v);
}

// ---- Tolerance ---------------------------------------------------------------------

// Only the two equality tolerances travel; the rest of the record is local.
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeTol& t, const ZyPemvoVersion& v) {
  if (const int rc = writeDouble(f, t.pointTol, v)) return rc;
  return writeDouble(f, t.vectorTol, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeTol& t, const ZyPemvoVersion& v) {
  if (const int rc = readDouble(f, &t.pointTol, v)) return rc;
  return readDouble(f, &t.vectorTol, v);
}

// ---- Arrays --------------------------------------------------------------------------

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyArray<ZyGePoint2d>& a, const ZyPemvoVersion& v) {
  return writeSequence<ZyGePoint2d>(f, a, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyArray<ZyGePoint2d>& a, const ZyPemvoVersion& v) {
  return readSequence<ZyGePoint2d>(f, a, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyArray<ZyGeVector2d>& a, const ZyPemvoVersion& v) {
  return writeSequence<ZyGeVector2d>(f, a, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyArray<ZyGeVector2d>& a, const ZyPemvoVersion& v) {
  return readSequence<ZyGeVector2d>(f, a, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyArray<ZyGePoint3d>& a, const ZyPemvoVersion& v) {
  return writeSequence<ZyGePoint3d>(f, a, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyArray<ZyGePoint3d>& a, const ZyPemvoVersion& v) {
  return readSequence<ZyGePoint3d>(f, a, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyArray<ZyGeVector3d>& a, const ZyPemvoVersion& v) {
  return writeSequence<ZyGeVector3d>(f, a, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyArray<ZyGeVector3d>& a, const ZyPemvoVersion& v) {
  return readSequence<ZyGeVector3d>(f, a, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyArray<double>& a, const ZyPemvoVersion& v) {
  return writeSequence<double>(f, a, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyArray<double>& a, const ZyPemvoVersion& v) {
  return readSequence<double>(f, a, v);
}
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyArray<int>& a, const ZyPemvoVersion& v) {
  return writeSequence<int>(f, a, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyArray<int>& a, const ZyPemvoVersion& v) {
  return readSequence<int>(f, a, v);
}

// ---- Interval --------------------------------------------------------------------------

// The stored bounds travel whether or not their side is bounded.
int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeInterval& x, const ZyPemvoVersion& v) {
  double lower = 0.0;
  double upper = 0.0;
  x.getBounds(lower, upper);
  if (const int rc = writeDouble(f, x.tolerance(), v)) return rc;
  if (const int rc = writeBoolean(f, x.isBoundedBelow(), v)) return rc;
  if (const int rc = writeBoolean(f, x.isBoundedAbove(), v)) return rc;
  if (const int rc = writeDouble(f, lower, v)) return rc;
  return writeDouble(f, upper, v);
}

// The tolerance applies at once; the bounds only once the whole record is in,
// so a short record leaves the interval's extent as it was.
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeInterval& x, const ZyPemvoVersion& v) {
  double tol = 0.0;
  if (const int rc = readDouble(f, &tol, v)) return rc;
  x.setTolerance(tol);
  bool below = false;
  bool above = false;
  double lower = 0.0;
  double upper = 0.0;
  if (const int rc = readBoolean(f, &below, v)) return rc;
  if (const int rc = readBoolean(f, &above, v)) return rc;
  if (const int rc = readDouble(f, &lower, v)) return rc;
  if (const int rc = readDouble(f, &upper, v)) return rc;
  if (below && above) {
    x.set(lower, upper);
  } else {
    x.set();
    if (below) x.setLower(lower);
    if (above) x.setUpper(upper);
  }
  return 0;
}

// ---- Knot vector -----------------------------------------------------------------------

int ZyGeFileIO::outFields(ZyGeFiler* f, const ZyGeKnotVector& k, const ZyPemvoVersion& v) {
  if (const int rc = writeDouble(f, k.tolerance(), v)) return rc;
  return writeSequence<double>(f, k, v);
}
int ZyGeFileIO::inFields(ZyGeFiler* f, ZyGeKnotVector& k, const ZyPemvoVersion& v) {
  double tol = 0.0;
  if (const int rc = readDouble(f, &tol, v)) return rc;
  // Knots closer than a negative tolerance are never one knot and every
  // span test fails: such a record is refused, the vector left alone.
  if (!(tol >= 0.0) || !std::isfinite(tol)) return IO::kStatusBadRecord;
  k.setTolerance(tol);
  return readSequence<double>(f, k, v);
}

// ---- DWG and DXF entry points ------------------------------------------------------------

ZYGE_DRAWING_RECORDS(ZyGePoint2d)
ZYGE_DRAWING_RECORDS(ZyGeVector2d)
ZYGE_DRAWING_RECORDS(ZyGeMatrix2d)
ZYGE_DRAWING_RECORDS(ZyGeScale2d)
ZYGE_DRAWING_RECORDS(ZyArray<ZyGePoint2d>)
ZYGE_DRAWING_RECORDS(ZyArray<ZyGeVector2d>)
ZYGE_DRAWING_RECORDS(ZyGePoint3d)
ZYGE_DRAWING_RECORDS(ZyGeVector3d)
ZYGE_DRAWING_RECORDS(ZyGeMatrix3d)
ZYGE_DRAWING_RECORDS(ZyGeScale3d)
ZYGE_DRAWING_RECORDS(ZyArray<ZyGePoint3d>)
ZYGE_DRAWING_RECORDS(ZyArray<ZyGeVector3d>)
ZYGE_DRAWING_RECORDS(ZyGeTol)
ZYGE_DRAWING_RECORDS(ZyGeInterval)
ZYGE_DRAWING_RECORDS(ZyGeKnotVector)
ZYGE_DRAWING_RECORDS(ZyArray<double>)
ZYGE_DRAWING_RECORDS(ZyArray<int>)

#undef ZYGE_DRAWING_RECORDS
#undef ZYGE_DRAWING_RECORD

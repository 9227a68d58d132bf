// The value-type records: round trips in every mode, the exact field order
// and DXF group codes, and the abort at the first failing field.
#include <gtest/gtest.h>
#include <zyge.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/memory_filers.h"

namespace {

using zyge_test::FailMode;
using zyge_test::Field;
using zyge_test::FilerTape;
using zyge_test::Kind;
using zyge_test::MemoryDwgFiler;
using zyge_test::MemoryDxfFiler;
using zyge_test::MemoryFiler;

// ---- Modes ------------------------------------------------------------------------

// The three filing modes through ZyGeFileIO, and the two drawing modes
// through their ZyGeDwgIO / ZyGeDxfIO entry points.
enum class Mode { kGeneric, kDwg, kDxf, kDwgEntry, kDxfEntry };
// The full list serves the tests that go once through a record. The shorter list below leaves out
// the two entry points for the tests that repeat the whole record for each call or each cut, and
// there each of the three tapes is still exercised.
const Mode kAllModes[] = {Mode::kGeneric, Mode::kDwg, Mode::kDxf, Mode::kDwgEntry, Mode::kDxfEntry};
const Mode kFileIOModes[] = {Mode::kGeneric, Mode::kDwg, Mode::kDxf};

// Used for traces and failure messages. The entry-point modes carry the class name, so a failure
// tells the direct call apart from the same format reached through ZyGeFileIO.
const char* name(Mode m) {
  switch (m) {
    case Mode::kGeneric:
      return "generic";
    case Mode::kDwg:
      return "dwg";
    case Mode::kDxf:
      return "dxf";
    case Mode::kDwgEntry:
      return "ZyGeDwgIO";
    case Mode::kDxfEntry:
      return "ZyGeDxfIO";
  }
  return "?";
}

// Both DXF modes put group codes and precisions on the tape and read whole items, so the checks
// for these depend on this and not on the entry point.
bool isDxf(Mode m) { return m == Mode::kDxf || m == Mode::kDxfEntry; }

// Passed with the generic filer only. The drawing modes going through ZyGeFileIO pass the version
// constant of ZyGeDwgIO or ZyGeDxfIO instead.
const ZyPemvoVersion kGenericVersion(2, 0, 0, 0);

// One filer per format, each with its own tape. A round trip needs the same Filers object and the
// same mode for out() and in(), with the tape rewound in between. Tests make a new object for each
// mode or failure position, so no fields or armed failures carry over.
struct Filers {
  MemoryFiler ge;
  MemoryDwgFiler dwg;
  MemoryDxfFiler dxf;

  // An entry-point mode shares the tape of its format, since it drives the same filer object. The
  // DXF cases leave the switch so that the function ends in a return on every path.
  FilerTape& tape(Mode m) {
    switch (m) {
      case Mode::kGeneric:
        return ge.tape;
      case Mode::kDwg:
      case Mode::kDwgEntry:
        return dwg.tape;
      case Mode::kDxf:
      case Mode::kDxfEntry:
        break;
    }
    return dxf.tape;
  }
};

// Writes x by the route the mode stands for and hands back the library's status unchanged. The
// drawing filers reach ZyGeFileIO through asGeFiler(), while the entry points take them directly.
template <class T>
int out(Filers& f, Mode m, const T& x) {
  switch (m) {
    case Mode::kGeneric:
      return ZyGeFileIO::outFields(&f.ge, x, kGenericVersion);
    case Mode::kDwg:
      return ZyGeFileIO::outFields(f.dwg.asGeFiler(), x, ZyGeDwgIO::ZyGeDwgIOVersion);
    case Mode::kDxf:
      return ZyGeFileIO::outFields(f.dxf.asGeFiler(), x, ZyGeDxfIO::ZyGeDxfIOVersion);
    case Mode::kDwgEntry:
      return ZyGeDwgIO::outFields(&f.dwg, x);
    case Mode::kDxfEntry:
      return ZyGeDxfIO::outFields(&f.dxf, x);
  }
  // Reached only by a value outside the enumerators. It is not 0, so a mode added without a case
  // here fails the checks for success.
  return -1;
}

// The reading counterpart of out(). It starts at the tape's cursor, so a tape just written must be
// rewound first, whereas a tape filled with push() is read as it stands.
template <class T>
int in(Filers& f, Mode m, T& x) {
  switch (m) {
    case Mode::kGeneric:
      return ZyGeFileIO::inFields(&f.ge, x, kGenericVersion);
    case Mode::kDwg:
      return ZyGeFileIO::inFields(f.dwg.asGeFiler(), x, ZyGeDwgIO::ZyGeDwgIOVersion);
    case Mode::kDxf:
      return ZyGeFileIO::inFields(f.dxf.asGeFiler(), x, ZyGeDxfIO::ZyGeDxfIOVersion);
    case Mode::kDwgEntry:
      return ZyGeDwgIO::inFields(&f.dwg, x);
    case Mode::kDxfEntry:
      return ZyGeDxfIO::inFields(&f.dxf, x);
  }
  return -1;
}

// ---- Expected records ---------------------------------------------------------------

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

// Doubles that a text or rounding round trip would lose: a NaN with a
// payload, signed zero, the smallest subnormal, infinities, extremes.
double tricky(int i) {
  // Exponent bits all set, the quiet bit set and 0x123 in the low bits. The bits are copied in
  // because a NaN made by arithmetic or by a library constant would not promise this payload.
  std::uint64_t nanBits = 0x7ff8000000000123ull;
  double nan;
  std::memcpy(&nan, &nanBits, sizeof nan);
  // Samples pick entries by index, so the order matters: 1 is negative zero, 2 the smallest
  // subnormal, 4 and 7 the infinities, 5 the NaN, 6 pi and 9 an ordinary value. Reordering the
  // table would, for example, put an infinity or a NaN into the knot vector or the interval
  // sample.
  const double table[] = {0.1,
                          -0.0,
                          5e-324,
                          -1.7976931348623157e308,
                          std::numeric_limits<double>::infinity(),
                          nan,
                          3.141592653589793,
                          -std::numeric_limits<double>::infinity(),
                          1e-300,
                          12345.678901234567,
                          -2.5,
                          2.2250738585072014e-308};
  // Wraps around for larger indexes: the last component of vector element 4 asks for 13 and gets
  // entry 1, negative zero. The index must not be negative, since the remainder would be negative
  // too.
  return table[i % 12];
}

// What one field should hold. The kind decides which member counts: i for longs and booleans, d
// for the rest, of which the first one, two or three values are compared. Unused members are zero
// and are not looked at.
struct Expected {
  Kind kind;
  long long i;
  double d[3];
};
Expected L(long long n) { return {Kind::kLong, n, {0, 0, 0}}; }
// A boolean is compared through the integer member, as 1 or 0.
Expected B(bool b) { return {Kind::kBoolean, b ? 1 : 0, {0, 0, 0}}; }
Expected D(double x) { return {Kind::kDouble, 0, {x, 0, 0}}; }
Expected P(const ZyGePoint2d& p) { return {Kind::kPoint2d, 0, {p.x, p.y, 0}}; }
Expected P(const ZyGePoint3d& p) { return {Kind::kPoint3d, 0, {p.x, p.y, p.z}}; }
Expected V(const ZyGeVector2d& v) { return {Kind::kVector2d, 0, {v.x, v.y, 0}}; }
Expected V(const ZyGeVector3d& v) { return {Kind::kVector3d, 0, {v.x, v.y, v.z}}; }
// These overloads let the array sample build its record from the element type alone. An int maps
// to a long field, and points and vectors keep separate kinds, so a vector filed as a point is
// noticed although both use group code 10.
Expected elem(int x) { return L(x); }
Expected elem(double x) { return D(x); }
Expected elem(const ZyGePoint2d& x) { return P(x); }
Expected elem(const ZyGePoint3d& x) { return P(x); }
Expected elem(const ZyGeVector2d& x) { return V(x); }
Expected elem(const ZyGeVector3d& x) { return V(x); }

// The number of doubles to compare in a field. A result of 0 marks a field whose value is in the
// integer member, and expectTape relies on that to choose the comparison and the expected
// precision.
int coordinates(Kind k) {
  switch (k) {
    case Kind::kDouble:
      return 1;
    case Kind::kPoint2d:
    case Kind::kVector2d:
      return 2;
    case Kind::kPoint3d:
    case Kind::kVector3d:
      return 3;
    default:
      return 0;
  }
}

// The default covers the point and vector kinds, which share code 10 in two and three dimensions
// alike.
int dxfGroupCode(Kind k) {
  switch (k) {
    case Kind::kLong:
      return 90;
    case Kind::kBoolean:
      return 70;
    case Kind::kDouble:
      return 40;
    default:
      return 10;
  }
}

// The tape holds exactly the expected fields, in order, bit for bit; in DXF
// mode each with its group code and, for doubles, points and vectors, the
// filer's own precision (-1).
void expectTape(const FilerTape& tape, const std::vector<Expected>& want, Mode m) {
  // The size must match before the loop, which indexes the tape by positions of the expected
  // record. A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_EQ(tape.fields.size(), want.size()) << name(m);
  for (size_t j = 0; j < want.size(); ++j) {
    const Field& got = tape.fields[j];
    ASSERT_EQ(got.kind, want[j].kind) << name(m) << " field " << j;
    const int n = coordinates(want[j].kind);
    if (n == 0) {
      EXPECT_EQ(got.i, want[j].i) << name(m) << " field " << j;
    }
    for (int c = 0; c < n; ++c) {
      // Compared by bits because == would reject a NaN that came back intact and accept 0.0 in
      // place of -0.0.
      EXPECT_TRUE(sameBits(got.d[c], want[j].d[c]))
          << name(m) << " field " << j << " coordinate " << c << ": " << got.d[c] << " vs "
          << want[j].d[c];
    }
    if (isDxf(m)) {
      EXPECT_EQ(got.groupCode, dxfGroupCode(want[j].kind)) << name(m) << " field " << j;
      // Fields without coordinates, the longs and booleans, have precision 0.
      EXPECT_EQ(got.precision, n > 0 ? -1 : 0) << name(m) << " field " << j;
    }
  }
}

void expectSameBits(double got, double want, const char* what) {
  EXPECT_TRUE(sameBits(got, want)) << what << ": " << got << " vs " << want;
}

// ---- Samples: a value, a different one to read into, equality, record ------------------

template <class T>
struct Sample;

template <>
struct Sample<ZyGePoint2d> {
  // A NaN with a payload in x and negative zero in y, so a value that passes through arithmetic or
  // text on the way is likely to show.
  static ZyGePoint2d make() { return ZyGePoint2d(tricky(5), tricky(1)); }
  // The blank differs from the sample in each coordinate, so one that the reader skips keeps its 9
  // and fails the comparison.
  static ZyGePoint2d blank() { return ZyGePoint2d(9, 9); }
  static void same(const ZyGePoint2d& a, const ZyGePoint2d& b) {
    expectSameBits(a.x, b.x, "x");
    expectSameBits(a.y, b.y, "y");
  }
  static std::vector<Expected> record(const ZyGePoint2d& p) { return {P(p)}; }
};

template <>
struct Sample<ZyGeVector2d> {
  // The smallest subnormal and the most negative finite double: flushing to zero or narrowing to
  // float would change them.
  static ZyGeVector2d make() { return ZyGeVector2d(tricky(2), tricky(3)); }
  static ZyGeVector2d blank() { return ZyGeVector2d(9, 9); }
  static void same(const ZyGeVector2d& a, const ZyGeVector2d& b) {
    expectSameBits(a.x, b.x, "x");
    expectSameBits(a.y, b.y, "y");
  }
  static std::vector<Expected> record(const ZyGeVector2d& v) { return {V(v)}; }
};

template <>
struct Sample<ZyGePoint3d> {
  // Positive infinity, the NaN and pi. The three differ, so swapped coordinates are noticed.
  static ZyGePoint3d make() { return ZyGePoint3d(tricky(4), tricky(5), tricky(6)); }
  static ZyGePoint3d blank() { return ZyGePoint3d(9, 9, 9); }
  static void same(const ZyGePoint3d& a, const ZyGePoint3d& b) {
    expectSameBits(a.x, b.x, "x");
    expectSameBits(a.y, b.y, "y");
    expectSameBits(a.z, b.z, "z");
  }
  static std::vector<Expected> record(const ZyGePoint3d& p) { return {P(p)}; }
};

template <>
struct Sample<ZyGeVector3d> {
  static ZyGeVector3d make() { return ZyGeVector3d(tricky(7), tricky(8), tricky(1)); }
  static ZyGeVector3d blank() { return ZyGeVector3d(9, 9, 9); }
  static void same(const ZyGeVector3d& a, const ZyGeVector3d& b) {
    expectSameBits(a.x, b.x, "x");
    expectSameBits(a.y, b.y, "y");
    expectSameBits(a.z, b.z, "z");
  }
  static std::vector<Expected> record(const ZyGeVector3d& v) { return {V(v)}; }
};

// Distinct entries, so that any other order than row by row shows.
template <class M, int N>
struct MatrixSample {
  // Shared by the 3x3 and 4x4 matrices. N must be the matrix's real dimension, since the loops
  // index entry directly.
  static M make() {
    M m;
    for (int r = 0; r < N; ++r) {
      // The value spells out its position: row 1, column 2 gives 12.5 and row 2, column 1 gives
      // 21.5, so a transposed record cannot match.
      for (int c = 0; c < N; ++c) m.entry[r][c] = 10.0 * r + c + 0.5;
    }
    // The special values replace three entries without breaking distinctness: the mirrored pair
    // gets negative zero and the smallest subnormal, and the last corner gets the NaN.
    m.entry[0][1] = tricky(1);
    m.entry[1][0] = tricky(2);
    m.entry[N - 1][N - 1] = tricky(5);
    return m;
  }
  static M blank() {
    M m;
    for (int r = 0; r < N; ++r) {
      // No sample entry equals -99. MatrixRecord.PartialReadFillsInPlace also relies on this value
      // to recognise entries the reader has not touched.
      for (int c = 0; c < N; ++c) m.entry[r][c] = -99.0;
    }
    return m;
  }
  static void same(const M& a, const M& b) {
    for (int r = 0; r < N; ++r) {
      for (int c = 0; c < N; ++c) expectSameBits(a.entry[r][c], b.entry[r][c], "entry");
    }
  }
  static std::vector<Expected> record(const M& m) {
    std::vector<Expected> out;
    for (int r = 0; r < N; ++r) {
      // Entry [r][c] becomes field r * N + c, so in the 4x4 matrix entry [1][3] is field 7. One
      // double is filed per entry, giving 9 or 16 fields.
      for (int c = 0; c < N; ++c) out.push_back(D(m.entry[r][c]));
    }
    return out;
  }
};
template <>
struct Sample<ZyGeMatrix2d> : MatrixSample<ZyGeMatrix2d, 3> {};
template <>
struct Sample<ZyGeMatrix3d> : MatrixSample<ZyGeMatrix3d, 4> {};

template <>
struct Sample<ZyGeScale2d> {
  static ZyGeScale2d make() { return ZyGeScale2d(3.5, tricky(1)); }
  static ZyGeScale2d blank() { return ZyGeScale2d(9, 9); }
  static void same(const ZyGeScale2d& a, const ZyGeScale2d& b) {
    expectSameBits(a.sx, b.sx, "sx");
    expectSameBits(a.sy, b.sy, "sy");
  }
  static std::vector<Expected> record(const ZyGeScale2d& s) { return {D(s.sx), D(s.sy)}; }
};

template <>
struct Sample<ZyGeScale3d> {
  static ZyGeScale3d make() { return ZyGeScale3d(2.0, tricky(2), tricky(4)); }
  static ZyGeScale3d blank() { return ZyGeScale3d(9, 9, 9); }
  static void same(const ZyGeScale3d& a, const ZyGeScale3d& b) {
    expectSameBits(a.sx, b.sx, "sx");
    expectSameBits(a.sy, b.sy, "sy");
    expectSameBits(a.sz, b.sz, "sz");
  }
  static std::vector<Expected> record(const ZyGeScale3d& s) { return {D(s.sx), D(s.sy), D(s.sz)}; }
};

template <>
struct Sample<ZyGeTol> {
  // All six members are set, but the record carries just the first two, so same() and record()
  // leave the others out. What a read does to those is checked in TolRecord.
  static ZyGeTol make() {
    ZyGeTol t;
    t.pointTol = 1e-7;
    t.vectorTol = tricky(2);
    t.auxTol1 = 1;
    t.auxTol2 = 2;
    t.auxTol3 = 3;
    t.relative = 1;
    return t;
  }
  static ZyGeTol blank() {
    ZyGeTol t;
    t.pointTol = 9;
    t.vectorTol = 9;
    return t;
  }
  static void same(const ZyGeTol& a, const ZyGeTol& b) {
    expectSameBits(a.pointTol, b.pointTol, "pointTol");
    expectSameBits(a.vectorTol, b.vectorTol, "vectorTol");
  }
  static std::vector<Expected> record(const ZyGeTol& t) { return {D(t.pointTol), D(t.vectorTol)}; }
};

// Declared without a general definition, so a new element type needs its own specialization. Each
// one combines table entries at different offsets, which makes the components of an element differ
// and neighbouring elements differ too.
template <class E>
E element(int i);
template <>
ZyGePoint2d element<ZyGePoint2d>(int i) {
  return ZyGePoint2d(tricky(i), tricky(i + 1));
}
template <>
ZyGeVector2d element<ZyGeVector2d>(int i) {
  return ZyGeVector2d(tricky(i + 2), tricky(i + 5));
}
template <>
ZyGePoint3d element<ZyGePoint3d>(int i) {
  return ZyGePoint3d(tricky(i), tricky(i + 3), tricky(i + 7));
}
template <>
ZyGeVector3d element<ZyGeVector3d>(int i) {
  return ZyGeVector3d(tricky(i + 1), tricky(i + 4), tricky(i + 9));
}
template <>
double element<double>(int i) {
  return tricky(i);
}
template <>
int element<int>(int i) {
  // Includes both ends of the int range and -1, which would show a long narrowed or read as
  // unsigned. The blank array uses indexes 10 and 11, which wrap to INT_MAX and 42.
  const int table[] = {INT_MIN, -1, 0, 7, INT_MAX, 42};
  return table[i % 6];
}

// The floating-point overloads compare by bits through the samples, so arrays holding the NaN can
// be compared. Only ints use plain equality.
void sameElement(const ZyGePoint2d& a, const ZyGePoint2d& b) { Sample<ZyGePoint2d>::same(a, b); }
void sameElement(const ZyGeVector2d& a, const ZyGeVector2d& b) { Sample<ZyGeVector2d>::same(a, b); }
void sameElement(const ZyGePoint3d& a, const ZyGePoint3d& b) { Sample<ZyGePoint3d>::same(a, b); }
void sameElement(const ZyGeVector3d& a, const ZyGeVector3d& b) { Sample<ZyGeVector3d>::same(a, b); }
void sameElement(double a, double b) { expectSameBits(a, b, "element"); }
void sameElement(int a, int b) { EXPECT_EQ(a, b); }

// Five elements in a buffer of eleven with grow length 3: the header carries
// the array's own lengths, not derived ones.
template <class E>
struct Sample<ZyArray<E>> {
  static ZyArray<E> make() {
    ZyArray<E> a;
    for (int i = 0; i < 5; ++i) a.append(element<E>(i));
    // Set after the appends, so that the growth they cause does not decide the buffer size. The
    // sizes 5, 11 and 3 are all different, so header fields in the wrong order or derived from one
    // another do not match.
    a.setPhysicalLength(11);
    a.setGrowLength(3);
    return a;
  }
  // Two elements where the record has five: the reader has to replace the old lengths and
  // contents, not add to them.
  static ZyArray<E> blank() {
    ZyArray<E> a;
    a.append(element<E>(10));
    a.append(element<E>(11));
    return a;
  }
  static void same(const ZyArray<E>& a, const ZyArray<E>& b) {
    // Must hold before the loop, which indexes both arrays up to the length of the first.
    ASSERT_EQ(a.logicalLength(), b.logicalLength());
    EXPECT_EQ(a.physicalLength(), b.physicalLength());
    EXPECT_EQ(a.growLength(), b.growLength());
    for (int i = 0; i < a.logicalLength(); ++i) sameElement(a[i], b[i]);
  }
  static std::vector<Expected> record(const ZyArray<E>& a) {
    // Three longs come before the elements, so element i is field 3 + i and the sample of five
    // elements makes eight fields. The partial-read test counts its calls from this layout.
    std::vector<Expected> out = {L(a.logicalLength()), L(a.physicalLength()), L(a.growLength())};
    for (int i = 0; i < a.logicalLength(); ++i) out.push_back(elem(a[i]));
    return out;
  }
};

// ZyArray's copy does not carry the buffer size or grow length; a sample is
// returned through this wrapper's own copy, which does.
template <class E>
ZyArray<E> copyOf(const ZyArray<E>& a) {
  // The plain copy brings the elements; the two calls after it restore the lengths that same()
  // also compares.
  ZyArray<E> out(a);
  out.setPhysicalLength(a.physicalLength());
  out.setGrowLength(a.growLength());
  return out;
}

template <>
struct Sample<ZyGeInterval> {
  static ZyGeInterval make() { return ZyGeInterval(-1.5, tricky(9), 1e-9); }
  static ZyGeInterval blank() { return ZyGeInterval(10.0, 20.0, 0.25); }
  static void same(const ZyGeInterval& a, const ZyGeInterval& b) {
    expectSameBits(a.tolerance(), b.tolerance(), "tolerance");
    EXPECT_EQ(a.isBoundedBelow(), b.isBoundedBelow());
    EXPECT_EQ(a.isBoundedAbove(), b.isBoundedAbove());
    // A bound is compared only where the expected interval is bounded on that side, because the
    // value stored for an open side is reset when an interval is read.
    if (b.isBoundedBelow()) expectSameBits(a.lowerBound(), b.lowerBound(), "lower");
    if (b.isBoundedAbove()) expectSameBits(a.upperBound(), b.upperBound(), "upper");
  }
  // Always five fields: both bounds are filed even if a side is open, and the two flags tell the
  // reader which of them count.
  static std::vector<Expected> record(const ZyGeInterval& x) {
    return {D(x.tolerance()), B(x.isBoundedBelow()), B(x.isBoundedAbove()), D(x.lowerBound()),
            D(x.upperBound())};
  }
};

template <>
struct Sample<ZyGeKnotVector> {
  static ZyGeKnotVector make() {
    // The knots do not decrease, and they contain runs of two and three equal values. The reader
    // must keep such repeats as separate knots instead of merging them.
    const double knots[] = {0, 0, 0, 1, tricky(6), tricky(6), 7.25, 7.25, 7.25};
    ZyGeKnotVector k(9, knots, 1e-7);
    k.setPhysicalLength(20);
    k.setGrowLength(5);
    return k;
  }
  // Differs from the sample in tolerance, count and knots, so anything left unread is visible.
  static ZyGeKnotVector blank() {
    const double knots[] = {-4, -3};
    return ZyGeKnotVector(2, knots, 0.5);
  }
  static void same(const ZyGeKnotVector& a, const ZyGeKnotVector& b) {
    expectSameBits(a.tolerance(), b.tolerance(), "tolerance");
    ASSERT_EQ(a.logicalLength(), b.logicalLength());
    EXPECT_EQ(a.physicalLength(), b.physicalLength());
    EXPECT_EQ(a.growLength(), b.growLength());
    for (int i = 0; i < a.logicalLength(); ++i) expectSameBits(a[i], b[i], "knot");
  }
  // The tolerance comes before the three lengths, so knot i is field 4 + i and the nine-knot
  // sample has thirteen fields. Tests below depend on the tolerance being field 0.
  static std::vector<Expected> record(const ZyGeKnotVector& k) {
    std::vector<Expected> out = {D(k.tolerance()), L(k.logicalLength()), L(k.physicalLength()),
                                 L(k.growLength())};
    for (int i = 0; i < k.logicalLength(); ++i) out.push_back(D(k[i]));
    return out;
  }
};

// ---- Typed tests over every value type ------------------------------------------------

template <class T>
class ValueRecord : public ::testing::Test {};

using ValueTypes =
    ::testing::Types<ZyGePoint2d, ZyGeVector2d, ZyGePoint3d, ZyGeVector3d, ZyGeMatrix2d,
                     ZyGeMatrix3d, ZyGeScale2d, ZyGeScale3d, ZyGeTol, ZyArray<ZyGePoint2d>,
                     ZyArray<ZyGeVector2d>, ZyArray<ZyGePoint3d>, ZyArray<ZyGeVector3d>,
                     ZyArray<double>, ZyArray<int>, ZyGeInterval, ZyGeKnotVector>;
// A type added to this list needs a Sample with make, blank, same and record. Its record must list
// one entry per filer call, since the failure and truncation tests take the number of calls from
// its size.
TYPED_TEST_SUITE(ValueRecord, ValueTypes);

// Written, then read back into a different value: equal bit for bit, and the
// reader takes exactly the fields the writer gave.
TYPED_TEST(ValueRecord, RoundTripInEveryMode) {
  using T = TypeParam;
  const T value = Sample<T>::make();
  for (Mode m : kAllModes) {
    SCOPED_TRACE(name(m));
    Filers f;
    ASSERT_EQ(out(f, m, value), 0);
    f.tape(m).rewind();
    T got = Sample<T>::blank();
    ASSERT_EQ(in(f, m, got), 0);
    Sample<T>::same(got, value);
    // Equal values alone would not show a reader that stops early or takes too much; either would
    // put the next record in the stream out of step.
    EXPECT_EQ(f.tape(m).cursor, f.tape(m).fields.size());
  }
}

// The fields, their order and their values are exactly the record's; the
// reader asks for the same kinds in the same order (DXF: one item each).
TYPED_TEST(ValueRecord, FieldOrderAndGroupCodes) {
  using T = TypeParam;
  const T value = Sample<T>::make();
  const std::vector<Expected> want = Sample<T>::record(value);
  for (Mode m : kAllModes) {
    SCOPED_TRACE(name(m));
    Filers f;
    ASSERT_EQ(out(f, m, value), 0);
    expectTape(f.tape(m), want, m);
    EXPECT_TRUE(f.tape(m).allCallsAre(true));
    // Besides moving the cursor back, this starts a fresh call log: the checks after the read
    // expect only the reader's calls, not those of the write before it.
    f.tape(m).rewind();
    T got = Sample<T>::blank();
    ASSERT_EQ(in(f, m, got), 0);
    std::vector<Kind> kinds;
    // A DXF reader fetches whole items without naming a kind in the request, so each expected
    // field turns into the same item call. The other modes ask for each kind by name.
    for (const Expected& e : want) kinds.push_back(isDxf(m) ? Kind::kDxfItem : e.kind);
    EXPECT_EQ(f.tape(m).callKinds(), kinds);
    EXPECT_TRUE(f.tape(m).allCallsAre(false));
  }
}

// A filer failing at call k: the record returns that status unchanged and
// makes no call after it, for every k, writing and reading.
TYPED_TEST(ValueRecord, AbortsAtTheFirstFailingCall) {
  using T = TypeParam;
  const T value = Sample<T>::make();
  const int n = static_cast<int>(Sample<T>::record(value).size());
  for (Mode m : kFileIOModes) {
    SCOPED_TRACE(name(m));
    for (int k = 0; k < n; ++k) {
      // A different status for each position, 1000 for call 0 and 1021 for call 3, so a reader or
      // writer that returns some fixed error of its own cannot pass.
      const int status = 1000 + 7 * k;
      Filers w;
      w.tape(m).failAtCall(k, status);
      EXPECT_EQ(out(w, m, value), status) << "write, call " << k;
      // The failing call is logged but stores nothing: with k = 3 there are four calls, 0 to 3,
      // and three fields. One more call would mean that the writer went on after the failure.
      EXPECT_EQ(w.tape(m).calls.size(), static_cast<size_t>(k + 1)) << "write, call " << k;
      EXPECT_EQ(w.tape(m).fields.size(), static_cast<size_t>(k)) << "write, call " << k;

      Filers r;
      ASSERT_EQ(out(r, m, value), 0);
      r.tape(m).rewind();
      // Armed only after the complete write, which would otherwise run into the failure itself.
      // The count starts at the rewind, so k refers to the reader's calls.
      r.tape(m).failAtCall(k, status);
      T got = Sample<T>::blank();
      EXPECT_EQ(in(r, m, got), status) << "read, call " << k;
      EXPECT_EQ(r.tape(m).calls.size(), static_cast<size_t>(k + 1)) << "read, call " << k;
    }
  }
}

// A stream cut after any field: the read fails with the filer's status and
// asks for nothing past the end.
TYPED_TEST(ValueRecord, TruncatedStreamFails) {
  using T = TypeParam;
  const T value = Sample<T>::make();
  const size_t n = Sample<T>::record(value).size();
  for (Mode m : kFileIOModes) {
    SCOPED_TRACE(name(m));
    // From an empty stream up to one that lacks only its last field. Keeping all n would be a
    // complete record and would not fail.
    for (size_t keep = 0; keep < n; ++keep) {
      Filers f;
      ASSERT_EQ(out(f, m, value), 0);
      f.tape(m).fields.resize(keep);
      f.tape(m).rewind();
      T got = Sample<T>::blank();
      EXPECT_EQ(in(f, m, got), zyge_test::kEndOfData) << "kept " << keep;
      // Each kept field takes one call and the next call meets the end: with two fields kept, the
      // reader makes three calls and then stops.
      EXPECT_EQ(f.tape(m).calls.size(), keep + 1) << "kept " << keep;
    }
  }
}

// ---- Particular records ------------------------------------------------------------------

TEST(ArrayRecord, EmptyArrayIsItsHeaderOnly) {
  MemoryFiler f;
  ZyArray<double> empty;
  ASSERT_EQ(ZyGeFileIO::outFields(&f, empty, kGenericVersion), 0);
  // A default array has no buffer and a grow length of 8, so these three longs are the whole
  // record.
  expectTape(f.tape, {L(0), L(0), L(8)}, Mode::kGeneric);
  f.tape.rewind();
  // Starts with two elements, so the read has to empty the array and give up its buffer, not
  // merely find nothing to add.
  ZyArray<double> got = Sample<ZyArray<double>>::blank();
  ASSERT_EQ(ZyGeFileIO::inFields(&f, got, kGenericVersion), 0);
  EXPECT_EQ(got.logicalLength(), 0);
  EXPECT_EQ(got.physicalLength(), 0);
  EXPECT_EQ(got.growLength(), 8);
}

TEST(ArrayRecord, IntElementsAreLongs) {
  ZyArray<int> a;
  a.append(-3);
  a.append(INT_MAX);
  a.append(INT_MIN);
  MemoryDwgFiler f;
  ASSERT_EQ(ZyGeDwgIO::outFields(&f, a), 0);
  f.tape.rewind();
  ZyArray<int> got;
  ASSERT_EQ(ZyGeDwgIO::inFields(&f, got), 0);
  // Three longs for the header and three for the elements.
  EXPECT_EQ(f.tape.callKinds(), std::vector<Kind>(6, Kind::kLong));
  ASSERT_EQ(got.length(), 3);
  EXPECT_EQ(got[0], -3);
  EXPECT_EQ(got[1], INT_MAX);
  EXPECT_EQ(got[2], INT_MIN);
}

// Lengths are applied as they are read and each element is stored as it
// arrives: a failure at element j leaves the lengths and elements 0 .. j-1.
TEST(ArrayRecord, PartialReadKeepsWhatWasStored) {
  const ZyArray<ZyGePoint3d> value = Sample<ZyArray<ZyGePoint3d>>::make();
  for (int j = 0; j < value.length(); ++j) {
    MemoryFiler f;
    ASSERT_EQ(ZyGeFileIO::outFields(&f, value, kGenericVersion), 0);
    f.tape.rewind();
    // Calls 0 to 2 read the header, so element j is call 3 + j. With j = 2, call 5 fails and
    // elements 0 and 1 are in place.
    f.tape.failAtCall(3 + j, 55);
    ZyArray<ZyGePoint3d> got;
    got.append(ZyGePoint3d(-1, -1, -1));
    ASSERT_EQ(ZyGeFileIO::inFields(&f, got, kGenericVersion), 55);
    // The length is already the full five although only j elements have arrived. After a failed
    // read a caller therefore cannot tell from the length how many elements are valid, and the
    // loop below checks just those that were read.
    EXPECT_EQ(got.logicalLength(), value.logicalLength());
    EXPECT_EQ(got.physicalLength(), value.physicalLength());
    EXPECT_EQ(got.growLength(), value.growLength());
    for (int i = 0; i < j; ++i) Sample<ZyGePoint3d>::same(got[i], value[i]);
  }
}

// The record carries the buffer size as it was, also for a buffer grown by
// appends (not derived from the element count).
TEST(ArrayRecord, HeaderCarriesTheArraysOwnLengths) {
  ZyArray<ZyGeVector2d> a(0, 5);
  for (int i = 0; i < 6; ++i) a.append(ZyGeVector2d(i, -i));
  // A condition for the test to mean anything: if the buffer were exactly full, a writer that
  // filed the count twice would pass as well.
  ASSERT_GT(a.physicalLength(), a.logicalLength());
  MemoryFiler f;
  ASSERT_EQ(ZyGeFileIO::outFields(&f, a, kGenericVersion), 0);
  ASSERT_GE(f.tape.fields.size(), 3u);
  EXPECT_EQ(f.tape.fields[0].i, 6);
  // Compared with the array's own answer, not a fixed number, so the test does not depend on how
  // appends size the buffer. The 5 in the next line is the grow length given at construction.
  EXPECT_EQ(f.tape.fields[1].i, a.physicalLength());
  EXPECT_EQ(f.tape.fields[2].i, 5);
  f.tape.rewind();
  ZyArray<ZyGeVector2d> got;
  ASSERT_EQ(ZyGeFileIO::inFields(&f, got, kGenericVersion), 0);
  Sample<ZyArray<ZyGeVector2d>>::same(got, copyOf(a));
}

TEST(KnotVectorRecord, EmptyVectorAndPartialRead) {
  ZyGeKnotVector empty(2e-6);
  MemoryDxfFiler f;
  ASSERT_EQ(ZyGeDxfIO::outFields(&f, empty), 0);
  // The mode only tells expectTape to check the DXF codes as well, here 40 for the tolerance and
  // 90 for each of the lengths.
  expectTape(f.tape, {D(2e-6), L(0), L(0), L(8)}, Mode::kDxf);

  // The tolerance is stored as soon as it is read.
  const ZyGeKnotVector value = Sample<ZyGeKnotVector>::make();
  MemoryFiler g;
  ASSERT_EQ(ZyGeFileIO::outFields(&g, value, kGenericVersion), 0);
  g.tape.rewind();
  // Call 0 delivers the tolerance and call 1, the count, fails. The vector ends up with the
  // sample's 1e-7 in place of its own 0.5, but still has its two old knots.
  g.tape.failAtCall(1, 66);
  ZyGeKnotVector got = Sample<ZyGeKnotVector>::blank();
  EXPECT_EQ(ZyGeFileIO::inFields(&g, got, kGenericVersion), 66);
  EXPECT_EQ(got.tolerance(), 1e-7);
  EXPECT_EQ(got.length(), 2);
}

// ---- Interval ------------------------------------------------------------------------------

struct IntervalCase {
  const char* what;
  bool below;
  bool above;
};

// One-sided and unbounded intervals read back with the same sides bounded;
// an open side's stored value does not survive (it is reset with the
// interval), whatever was filed for it.
TEST(IntervalRecord, BoundednessSurvivesInEveryMode) {
  const IntervalCase cases[] = {{"both", true, true},
                                {"below only", true, false},
                                {"above only", false, true},
                                {"unbounded", false, false}};
  for (const IntervalCase& c : cases) {
    for (Mode m : kAllModes) {
      SCOPED_TRACE(std::string(c.what) + " / " + name(m));
      Filers f;
      FilerTape& tape = f.tape(m);
      // Hand-made record with distinct stored bounds on every side.
      tape.push(Kind::kDouble, 1e-6, 40)
          .push(Kind::kBoolean, c.below, 70)
          .push(Kind::kBoolean, c.above, 70)
          .push(Kind::kDouble, 2.0, 40)
          .push(Kind::kDouble, 7.0, 40);
      // Bounded on both sides, with values that occur nowhere in the record, so a side the reader
      // fails to open or to set shows its old bound.
      ZyGeInterval got(-50.0, 50.0, 0.5);
      ASSERT_EQ(in(f, m, got), 0);
      EXPECT_EQ(got.tolerance(), 1e-6);
      EXPECT_EQ(got.isBoundedBelow(), c.below);
      EXPECT_EQ(got.isBoundedAbove(), c.above);
      // An open side reads back as 0.0: for "below only" the lower bound is 2.0 and the filed 7.0
      // is dropped. Code that reads a bound must look at the flags first, since 0.0 is also a
      // valid bound.
      EXPECT_EQ(got.lowerBound(), c.below ? 2.0 : 0.0);
      EXPECT_EQ(got.upperBound(), c.above ? 7.0 : 0.0);
    }
  }
}

TEST(IntervalRecord, OneSidedIntervalRoundTrip) {
  // The leading true makes this the side that is bounded below, with nothing above, as the checks
  // after the read confirm.
  ZyGeInterval below(true, 2.0, 1e-9);
  Filers f;
  ASSERT_EQ(out(f, Mode::kDwg, below), 0);
  f.dwg.tape.rewind();
  ZyGeInterval got;
  ASSERT_EQ(in(f, Mode::kDwg, got), 0);
  EXPECT_TRUE(got.isBoundedBelow());
  EXPECT_FALSE(got.isBoundedAbove());
  EXPECT_EQ(got.lowerBound(), 2.0);
  // Far above the bound is inside, since there is no upper limit; 1.5 is outside, because it
  // misses 2.0 by much more than the tolerance of 1e-9.
  EXPECT_TRUE(got.contains(1e9));
  EXPECT_FALSE(got.contains(1.5));
}

// Only the tolerance is applied before all five fields are in.
TEST(IntervalRecord, ShortReadAppliesOnlyTheTolerance) {
  const ZyGeInterval value(true, 3.0, 1e-4);
  for (int k = 0; k < 5; ++k) {
    MemoryFiler f;
    ASSERT_EQ(ZyGeFileIO::outFields(&f, value, kGenericVersion), 0);
    f.tape.rewind();
    f.tape.failAtCall(k, 31);
    ZyGeInterval got(-5.0, 5.0, 0.5);
    EXPECT_EQ(ZyGeFileIO::inFields(&f, got, kGenericVersion), 31);
    // If call 0 fails, the tolerance itself never arrived and the old 0.5 stays. From call 1 on
    // the filed 1e-4 is already in place.
    EXPECT_EQ(got.tolerance(), k == 0 ? 0.5 : 1e-4) << k;
    // Still the old interval even at k = 4, when both flags and the lower bound have been read.
    // Applying them one at a time would leave a mixture of the old and new intervals.
    EXPECT_TRUE(got.isBoundedBelow());
    EXPECT_TRUE(got.isBoundedAbove());
    EXPECT_EQ(got.lowerBound(), -5.0);
    EXPECT_EQ(got.upperBound(), 5.0);
  }
}

// ---- Tolerance, matrices --------------------------------------------------------------------

TEST(TolRecord, ReadLeavesTheUnfiledFieldsAlone) {
  ZyGeTol value;
  value.pointTol = 1e-3;
  value.vectorTol = 1e-5;
  // The opposite of the value set in the target below, so a record that carried this member would
  // change it there.
  value.relative = 0;
  MemoryFiler f;
  ASSERT_EQ(ZyGeFileIO::outFields(&f, value, kGenericVersion), 0);
  f.tape.rewind();
  ZyGeTol got;
  got.relative = 1;
  got.auxTol1 = 11;
  got.auxTol2 = 12;
  got.auxTol3 = 13;
  ASSERT_EQ(ZyGeFileIO::inFields(&f, got, kGenericVersion), 0);
  EXPECT_EQ(got.pointTol, 1e-3);
  EXPECT_EQ(got.vectorTol, 1e-5);
  EXPECT_EQ(got.relative, 1);
  EXPECT_EQ(got.auxTol1, 11);
  EXPECT_EQ(got.auxTol2, 12);
  EXPECT_EQ(got.auxTol3, 13);
}

// Entries are filled in place: a failure at entry k leaves entries 0 .. k-1
// read and the rest as they were.
TEST(MatrixRecord, PartialReadFillsInPlace) {
  const ZyGeMatrix3d value = Sample<ZyGeMatrix3d>::make();
  for (int k = 0; k < 16; ++k) {
    MemoryDxfFiler f;
    ASSERT_EQ(ZyGeDxfIO::outFields(&f, value), 0);
    f.tape.rewind();
    f.tape.failAtCall(k, 4);
    ZyGeMatrix3d got = Sample<ZyGeMatrix3d>::blank();
    EXPECT_EQ(ZyGeDxfIO::inFields(&f, got), 4);
    for (int j = 0; j < 16; ++j) {
      // j is the field number, with row j / 4 and column j % 4, so field 7 is entry [1][3]. For k
      // = 7, fields 0 to 6 hold the sample's values and 7 to 15 still hold -99.
      const double want = j < k ? value.entry[j / 4][j % 4] : -99.0;
      // Compared by bits so that the negative zero in field 1 is not taken for a plain zero.
      EXPECT_TRUE(sameBits(got.entry[j / 4][j % 4], want)) << k << " " << j;
    }
  }
}

// The translation travels as the 4th, 8th and 12th double.
TEST(MatrixRecord, TranslationPositions) {
  // Fields run row by row and the translation is the last column, so it lands in fields 3, 7 and
  // 11. A column-by-column record would have it in 12, 13 and 14. Field 15 is the corner, which is
  // 1.
  const ZyGeMatrix3d t = ZyGeMatrix3d::translation(ZyGeVector3d(7, 8, 9));
  MemoryDwgFiler f;
  ASSERT_EQ(ZyGeDwgIO::outFields(&f, t), 0);
  ASSERT_EQ(f.tape.fields.size(), 16u);
  EXPECT_EQ(f.tape.fields[3].d[0], 7);
  EXPECT_EQ(f.tape.fields[7].d[0], 8);
  EXPECT_EQ(f.tape.fields[11].d[0], 9);
  EXPECT_EQ(f.tape.fields[15].d[0], 1);
}

}  // namespace

// A knot vector record whose tolerance is negative or not finite is refused
// with status 2 in every mode, and the vector keeps its tolerance and knots.
// Catches a reader that takes the tolerance as it comes: knots closer than
// a negative tolerance are never one knot, and lengths run past the spans.
TEST(KnotVectorRecord, NegativeOrNonFiniteToleranceIsRefused) {
  for (Mode m : kAllModes) {
    // The values need different checks: a test for less than zero catches the first two, but NaN
    // compares false with everything and infinity is positive, so both would pass it.
    for (const double bad : {-1e-9, -1.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
      SCOPED_TRACE(testing::Message() << name(m) << " " << bad);
      Filers f;
      // A record that is valid apart from its first field, so the refusal can come only from the
      // tolerance put in below.
      const ZyGeKnotVector written = Sample<ZyGeKnotVector>::make();
      ASSERT_EQ(out(f, m, written), 0);
      FilerTape& tape = f.tape(m);
      ASSERT_FALSE(tape.fields.empty());
      tape.fields[0].d[0] = bad;  // the tolerance is the record's first field
      tape.rewind();
      const double knots[] = {0.0, 1.0};
      // Two knots and 1e-5, against nine knots and 1e-7 in the written record, so a reader that
      // applies part of the record before refusing it is noticed.
      ZyGeKnotVector read(2, knots, 1e-5);
      EXPECT_EQ(in(f, m, read), ZyGeFileIO::kStatusBadRecord);
      EXPECT_EQ(read.tolerance(), 1e-5);
      EXPECT_EQ(read.length(), 2);
    }
  }
}

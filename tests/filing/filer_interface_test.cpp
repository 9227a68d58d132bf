// The filer interface, the mode sentinels, the primitives' routing in each
// mode and the version record.
#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "support/memory_filers.h"
#include "support/slot_probe.h"

namespace {

using zyge_test::FailMode;
using zyge_test::Kind;
using zyge_test::MemoryDwgFiler;
using zyge_test::MemoryDxfFiler;
using zyge_test::MemoryFiler;

// ---- Table of virtual operations ---------------------------------------------

// Slot index of a virtual member function; -1 for a non-virtual one.
template <class Pmf>
long vslot(Pmf pmf) {
  return zyge_test::slotOf(pmf);
}

// No data, no virtual destructor: one table pointer, and the destructor is
// not reachable through the interface.
static_assert(sizeof(ZyGeFiler) == sizeof(void*), "the filer interface holds no data");
static_assert(std::is_abstract<ZyGeFiler>::value, "the filer interface is abstract");
static_assert(!std::has_virtual_destructor<ZyGeFiler>::value, "no virtual destructor");
static_assert(!std::is_destructible<ZyGeFiler>::value, "nobody deletes through the interface");
static_assert(std::has_virtual_destructor<ZyDbDwgFiler>::value &&
                  std::has_virtual_destructor<ZyDbDxfFiler>::value,
              "the host filers' destructors take slots 0 and 1");
static_assert(offsetof(ZyDbDxfItem, value) == 16, "DXF item values start 16 bytes in");
static_assert(sizeof(ZyPemvoVersion) == 10, "the version record is ten bytes");

// A filer at slot k in the wrong place would send every field of a record to
// another operation of a host-built filer.
TEST(FilerInterface, ThirtyOneSlotsInOrder) {
  EXPECT_EQ(vslot(&ZyGeFiler::readBoolean), 0);
  EXPECT_EQ(vslot(&ZyGeFiler::writeBoolean), 1);
  EXPECT_EQ(vslot(&ZyGeFiler::readBool), 2);
  EXPECT_EQ(vslot(&ZyGeFiler::writeBool), 3);
  EXPECT_EQ(vslot(&ZyGeFiler::readChar), 4);
  EXPECT_EQ(vslot(&ZyGeFiler::writeChar), 5);
  EXPECT_EQ(vslot(&ZyGeFiler::readShort), 6);
  EXPECT_EQ(vslot(&ZyGeFiler::writeShort), 7);
  EXPECT_EQ(vslot(&ZyGeFiler::readUShort), 8);
  EXPECT_EQ(vslot(&ZyGeFiler::writeUShort), 9);
  EXPECT_EQ(vslot(&ZyGeFiler::readLong), 10);
  EXPECT_EQ(vslot(&ZyGeFiler::writeLong), 11);
  EXPECT_EQ(vslot(&ZyGeFiler::readByte), 12);
  EXPECT_EQ(vslot(&ZyGeFiler::writeByte), 13);
  EXPECT_EQ(vslot(&ZyGeFiler::readULong), 14);
  EXPECT_EQ(vslot(&ZyGeFiler::writeULong), 15);
  EXPECT_EQ(vslot(&ZyGeFiler::readFloat), 16);
  EXPECT_EQ(vslot(&ZyGeFiler::writeFloat), 17);
  EXPECT_EQ(vslot(&ZyGeFiler::readDouble), 18);
  EXPECT_EQ(vslot(&ZyGeFiler::writeDouble), 19);
  EXPECT_EQ(vslot(&ZyGeFiler::readPoint2d), 20);
  EXPECT_EQ(vslot(&ZyGeFiler::writePoint2d), 21);
  EXPECT_EQ(vslot(&ZyGeFiler::readPoint3d), 22);
  EXPECT_EQ(vslot(&ZyGeFiler::writePoint3d), 23);
  EXPECT_EQ(vslot(&ZyGeFiler::readVector2d), 24);
  EXPECT_EQ(vslot(&ZyGeFiler::writeVector2d), 25);
  EXPECT_EQ(vslot(&ZyGeFiler::readVector3d), 26);
  EXPECT_EQ(vslot(&ZyGeFiler::writeVector3d), 27);
  EXPECT_EQ(vslot(&ZyGeFiler::dwgFiler), 28);
  EXPECT_EQ(vslot(&ZyGeFiler::readBytes), 29);
  EXPECT_EQ(vslot(&ZyGeFiler::writeBytes), 30);
}

TEST(FilerInterface, DwgFilerSlotHasABodyReturningNull) {
  MemoryFiler f;
  ZyGeFiler& base = f;
  EXPECT_EQ(base.dwgFiler(), nullptr);
}

TEST(HostFilers, DwgSlotsTheLibraryCalls) {
  EXPECT_EQ(vslot(&ZyDbDwgFiler::dwgVersion), 12);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::readInt32), 34);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::writeInt32), 35);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::readBoolean), 46);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::writeBoolean), 47);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::readBool), 48);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::writeBool), 49);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::readDouble), 50);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::writeDouble), 51);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::readPoint2d), 52);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::writePoint2d), 53);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::readPoint3d), 54);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::writePoint3d), 55);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::readVector2d), 56);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::writeVector2d), 57);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::readVector3d), 58);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::writeVector3d), 59);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::readBytes), 62);
  EXPECT_EQ(vslot(&ZyDbDwgFiler::writeBytes), 63);
}

TEST(HostFilers, DxfSlotsTheLibraryCalls) {
  EXPECT_EQ(vslot(&ZyDbDxfFiler::filerStatus), 9);
  EXPECT_EQ(vslot(&ZyDbDxfFiler::dxfVersion), 16);
  EXPECT_EQ(vslot(&ZyDbDxfFiler::readItem), 20);
  EXPECT_EQ(vslot(&ZyDbDxfFiler::writeInt32), 29);
  EXPECT_EQ(vslot(&ZyDbDxfFiler::writeBoolean), 30);
  EXPECT_EQ(vslot(&ZyDbDxfFiler::writeBool), 36);
  EXPECT_EQ(vslot(&ZyDbDxfFiler::writeDouble), 37);
  EXPECT_EQ(vslot(&ZyDbDxfFiler::writePoint2d), 38);
  EXPECT_EQ(vslot(&ZyDbDxfFiler::writePoint3d), 39);
  EXPECT_EQ(vslot(&ZyDbDxfFiler::writeVector2d), 40);
  EXPECT_EQ(vslot(&ZyDbDxfFiler::writeVector3d), 41);
}

// A filer that overrides nothing reports every operation as not implemented
// and so stops any record at its first field.
TEST(HostFilers, BaseBodiesReportNotImplemented) {
  struct BareDwg : ZyDbDwgFiler {};
  struct BareDxf : ZyDbDxfFiler {};
  BareDwg dwg;
  BareDxf dxf;
  int x = 7;
  EXPECT_EQ(ZyGeFileIO::readLong(reinterpret_cast<ZyGeFiler*>(static_cast<ZyDbDwgFiler*>(&dwg)), &x,
                                 ZyGeDwgIO::ZyGeDwgIOVersion),
            kZyDbNotImplemented);
  EXPECT_EQ(ZyGeDxfIO::outFields(&dxf, ZyGePoint3d(1, 2, 3)), kZyDbNotImplemented);
  EXPECT_EQ(x, 7);
}

// ---- Sentinels and mode choice ----------------------------------------------------

std::vector<unsigned> rawBytes(const ZyPemvoVersion& v) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
  return std::vector<unsigned>(p, p + sizeof(ZyPemvoVersion));
}

TEST(FilingModes, SentinelValues) {
  EXPECT_EQ(rawBytes(ZyGeDwgIO::ZyGeDwgIOVersion),
            (std::vector<unsigned>{255, 255, 255, 255, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rawBytes(ZyGeDxfIO::ZyGeDxfIOVersion),
            (std::vector<unsigned>{254, 254, 254, 254, 0, 0, 0, 0, 0, 0}));
}

ZyPemvoVersion withSpareBytes(const ZyPemvoVersion& v) {
  ZyPemvoVersion out(v);
  unsigned char* p = reinterpret_cast<unsigned char*>(&out);
  for (int i = 4; i < 10; ++i) p[i] = static_cast<unsigned char>(0x40 + i);
  return out;
}

// Each filer records the calls it gets; a mode chosen wrongly sends the
// field to the wrong object (or, for a real host, into the wrong table).
TEST(FilingModes, SentinelsChooseTheHostFilers) {
  MemoryDwgFiler dwg;
  MemoryDxfFiler dxf;
  ASSERT_EQ(ZyGeFileIO::writeLong(dwg.asGeFiler(), 5, ZyGeDwgIO::ZyGeDwgIOVersion), 0);
  ASSERT_EQ(ZyGeFileIO::writeLong(dxf.asGeFiler(), 6, ZyGeDxfIO::ZyGeDxfIOVersion), 0);
  // Only the first four bytes decide.
  ASSERT_EQ(ZyGeFileIO::writeLong(dwg.asGeFiler(), 7, withSpareBytes(ZyGeDwgIO::ZyGeDwgIOVersion)),
            0);
  ASSERT_EQ(ZyGeFileIO::writeLong(dxf.asGeFiler(), 8, withSpareBytes(ZyGeDxfIO::ZyGeDxfIOVersion)),
            0);
  ASSERT_EQ(dwg.tape.fields.size(), 2u);
  EXPECT_EQ(dwg.tape.fields[0].i, 5);
  EXPECT_EQ(dwg.tape.fields[1].i, 7);
  ASSERT_EQ(dxf.tape.fields.size(), 2u);
  EXPECT_EQ(dxf.tape.fields[0].i, 6);
  EXPECT_EQ(dxf.tape.fields[0].groupCode, 90);
  EXPECT_EQ(dxf.tape.fields[1].i, 8);
}

TEST(FilingModes, EveryOtherVersionIsGeneric) {
  const ZyPemvoVersion versions[] = {
      ZyPemvoVersion(2, 0, 0, 0),         ZyPemvoVersion::kRelease0_95,
      ZyPemvoVersion(255, 255, 255, 254), ZyPemvoVersion(254, 254, 254, 255),
      ZyPemvoVersion(255, 254, 254, 254), withSpareBytes(ZyPemvoVersion(1, 2, 3, 4))};
  for (const ZyPemvoVersion& v : versions) {
    MemoryFiler f;
    ASSERT_EQ(ZyGeFileIO::writeLong(&f, 42, v), 0);
    ASSERT_EQ(f.tape.fields.size(), 1u);
    EXPECT_EQ(f.tape.fields[0].kind, Kind::kLong);
    EXPECT_EQ(f.tape.fields[0].i, 42);
  }
}

// ---- Primitives -------------------------------------------------------------------

// Every primitive writes one field of its own kind and reads it back, in
// each mode; the DXF items carry the group codes 70 (both boolean kinds),
// 90 (long), 40 (double) and 10 (points and vectors), with precision -1
// where the filer takes one.
struct PrimitiveCase {
  Kind kind;
  int groupCode;
  int precision;
};

template <class Filer>
void writeAllPrimitives(Filer& filer, ZyGeFiler* f, const ZyPemvoVersion& v) {
  (void)filer;
  ASSERT_EQ(ZyGeFileIO::writeBoolean(f, true, v), 0);
  ASSERT_EQ(ZyGeFileIO::writeBool(f, true, v), 0);
  ASSERT_EQ(ZyGeFileIO::writeLong(f, -123456789, v), 0);
  ASSERT_EQ(ZyGeFileIO::writeDouble(f, -0.0, v), 0);
  ASSERT_EQ(ZyGeFileIO::writePoint2d(f, ZyGePoint2d(1.5, -2.5), v), 0);
  ASSERT_EQ(ZyGeFileIO::writePoint3d(f, ZyGePoint3d(3, 4, 5e-324), v), 0);
  ASSERT_EQ(ZyGeFileIO::writeVector2d(f, ZyGeVector2d(-7, 8), v), 0);
  ASSERT_EQ(ZyGeFileIO::writeVector3d(f, ZyGeVector3d(9, 1e300, -11), v), 0);
}

template <class Filer>
void readAllPrimitivesBack(ZyGeFiler* f, const ZyPemvoVersion& v) {
  bool b1 = false;
  bool b2 = false;
  int l = 0;
  double d = 1.0;
  ZyGePoint2d p2;
  ZyGePoint3d p3;
  ZyGeVector2d v2;
  ZyGeVector3d v3;
  ASSERT_EQ(ZyGeFileIO::readBoolean(f, &b1, v), 0);
  ASSERT_EQ(ZyGeFileIO::readBool(f, &b2, v), 0);
  ASSERT_EQ(ZyGeFileIO::readLong(f, &l, v), 0);
  ASSERT_EQ(ZyGeFileIO::readDouble(f, &d, v), 0);
  ASSERT_EQ(ZyGeFileIO::readPoint2d(f, &p2, v), 0);
  ASSERT_EQ(ZyGeFileIO::readPoint3d(f, &p3, v), 0);
  ASSERT_EQ(ZyGeFileIO::readVector2d(f, &v2, v), 0);
  ASSERT_EQ(ZyGeFileIO::readVector3d(f, &v3, v), 0);
  EXPECT_TRUE(b1);
  EXPECT_TRUE(b2);
  EXPECT_EQ(l, -123456789);
  EXPECT_EQ(d, 0.0);
  EXPECT_TRUE(std::signbit(d));
  EXPECT_EQ(p2.x, 1.5);
  EXPECT_EQ(p2.y, -2.5);
  EXPECT_EQ(p3.x, 3);
  EXPECT_EQ(p3.y, 4);
  EXPECT_EQ(p3.z, 5e-324);
  EXPECT_EQ(v2.x, -7);
  EXPECT_EQ(v2.y, 8);
  EXPECT_EQ(v3.x, 9);
  EXPECT_EQ(v3.y, 1e300);
  EXPECT_EQ(v3.z, -11);
}

const std::vector<Kind> kPrimitiveKinds = {Kind::kBoolean,  Kind::kBool,    Kind::kLong,
                                           Kind::kDouble,   Kind::kPoint2d, Kind::kPoint3d,
                                           Kind::kVector2d, Kind::kVector3d};

TEST(Primitives, GenericModeUsesTheFilerSlots) {
  MemoryFiler f;
  const ZyPemvoVersion v(2, 0, 0, 0);
  writeAllPrimitives(f, &f, v);
  EXPECT_EQ(f.tape.callKinds(), kPrimitiveKinds);
  EXPECT_TRUE(f.tape.allCallsAre(true));
  f.tape.rewind();
  readAllPrimitivesBack<MemoryFiler>(&f, v);
  EXPECT_EQ(f.tape.callKinds(), kPrimitiveKinds);
  EXPECT_TRUE(f.tape.allCallsAre(false));
}

TEST(Primitives, DwgModeUsesTheDwgFilerSlots) {
  MemoryDwgFiler f;
  writeAllPrimitives(f, f.asGeFiler(), ZyGeDwgIO::ZyGeDwgIOVersion);
  EXPECT_EQ(f.tape.callKinds(), kPrimitiveKinds);
  f.tape.rewind();
  readAllPrimitivesBack<MemoryDwgFiler>(f.asGeFiler(), ZyGeDwgIO::ZyGeDwgIOVersion);
  EXPECT_EQ(f.tape.callKinds(), kPrimitiveKinds);
}

TEST(Primitives, DxfModeWritesGroupCodesAndReadsItems) {
  MemoryDxfFiler f;
  writeAllPrimitives(f, f.asGeFiler(), ZyGeDxfIO::ZyGeDxfIOVersion);
  EXPECT_EQ(f.tape.callKinds(), kPrimitiveKinds);
  EXPECT_EQ(f.tape.callGroupCodes(), (std::vector<int>{70, 70, 90, 40, 10, 10, 10, 10}));
  std::vector<int> precisions;
  for (const auto& c : f.tape.calls) precisions.push_back(c.precision);
  // The boolean and long slots take no precision (the tape logs 0).
  EXPECT_EQ(precisions, (std::vector<int>{0, 0, 0, -1, -1, -1, -1, -1}));
  f.tape.rewind();
  readAllPrimitivesBack<MemoryDxfFiler>(f.asGeFiler(), ZyGeDxfIO::ZyGeDxfIOVersion);
  EXPECT_EQ(f.tape.callKinds(), std::vector<Kind>(8, Kind::kDxfItem));
}

// A boolean is true when its 16-bit item value is non-zero, not only when it
// is 1; the group code of the item read plays no part.
TEST(Primitives, DxfBooleansReadNonZeroAsTrue) {
  MemoryDxfFiler f;
  f.tape.push(Kind::kBoolean, 2, 290).push(Kind::kBool, -1, 0).push(Kind::kBoolean, 0, 70);
  bool a = false;
  bool b = false;
  bool c = true;
  ASSERT_EQ(ZyGeFileIO::readBoolean(f.asGeFiler(), &a, ZyGeDxfIO::ZyGeDxfIOVersion), 0);
  ASSERT_EQ(ZyGeFileIO::readBool(f.asGeFiler(), &b, ZyGeDxfIO::ZyGeDxfIOVersion), 0);
  ASSERT_EQ(ZyGeFileIO::readBoolean(f.asGeFiler(), &c, ZyGeDxfIO::ZyGeDxfIOVersion), 0);
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  EXPECT_FALSE(c);
}

// In DXF mode the filer's status is the answer, whatever the call returned.
TEST(Primitives, DxfReportsTheFilerStatus) {
  MemoryDxfFiler f;
  f.tape.failAtCall(0, 17, FailMode::kStatusOnly);
  EXPECT_EQ(ZyGeDxfIO::outFields(&f, ZyGePoint3d(1, 2, 3)), 17);
  // The write itself went through (the status alone reports the trouble).
  ASSERT_EQ(f.tape.fields.size(), 1u);
  EXPECT_EQ(f.tape.fields[0].groupCode, 10);
  EXPECT_EQ(f.tape.fields[0].kind, Kind::kPoint3d);

  // A read whose item arrives is taken even though the status reports
  // trouble; the status is returned.
  f.tape.rewind();
  f.tape.failAtCall(0, 18, FailMode::kStatusOnly);
  ZyGePoint3d p;
  EXPECT_EQ(ZyGeDxfIO::inFields(&f, p), 18);
  EXPECT_EQ(p.z, 3);
}

// A DXF call that fails while the filer status still reads 0 must not pass
// for success: a caller would otherwise take an unwritten field as filed, or
// an unread destination as read.
TEST(Primitives, DxfFailureWithQuietStatusIsStillAFailure) {
  MemoryDxfFiler f;
  f.tape.failAtCall(0, 23, FailMode::kResultOnly);
  EXPECT_EQ(ZyGeFileIO::writeDouble(f.asGeFiler(), 1.0, ZyGeDxfIO::ZyGeDxfIOVersion), 23);
  EXPECT_EQ(f.status, 0);
  EXPECT_TRUE(f.tape.fields.empty());

  f.tape.clear();
  f.tape.push(Kind::kDouble, 4.0, 40);
  f.tape.failAtCall(0, 24, FailMode::kResultOnly);
  double d = -1.0;
  EXPECT_EQ(ZyGeFileIO::readDouble(f.asGeFiler(), &d, ZyGeDxfIO::ZyGeDxfIOVersion), 24);
  EXPECT_EQ(d, -1.0);  // left as it was
}

TEST(Primitives, StatusesPassThroughUnchangedInEveryMode) {
  MemoryFiler g;
  MemoryDwgFiler w;
  MemoryDxfFiler x;
  g.tape.failAtCall(0, -5);
  w.tape.failAtCall(0, 0x7fffffff);
  x.tape.failAtCall(0, 12345);
  int l = 9;
  EXPECT_EQ(ZyGeFileIO::readLong(&g, &l, ZyPemvoVersion(2, 0, 0, 0)), -5);
  EXPECT_EQ(ZyGeFileIO::readLong(w.asGeFiler(), &l, ZyGeDwgIO::ZyGeDwgIOVersion), 0x7fffffff);
  EXPECT_EQ(ZyGeFileIO::readLong(x.asGeFiler(), &l, ZyGeDxfIO::ZyGeDxfIOVersion), 12345);
  EXPECT_EQ(l, 9);
}

TEST(Primitives, NullFilerOrDestinationIsRefused) {
  const ZyPemvoVersion modes[] = {ZyPemvoVersion(2, 0, 0, 0), ZyGeDwgIO::ZyGeDwgIOVersion,
                                  ZyGeDxfIO::ZyGeDxfIOVersion};
  for (const ZyPemvoVersion& v : modes) {
    int l = 0;
    EXPECT_EQ(ZyGeFileIO::writeLong(nullptr, 1, v), ZyGeFileIO::kStatusNotFiled);
    EXPECT_EQ(ZyGeFileIO::readLong(nullptr, &l, v), ZyGeFileIO::kStatusNotFiled);
    EXPECT_EQ(ZyGeFileIO::outFields(nullptr, ZyGeMatrix3d(), v), ZyGeFileIO::kStatusNotFiled);
  }
  MemoryFiler f;
  f.tape.push(Kind::kLong, 3);
  EXPECT_EQ(ZyGeFileIO::readLong(&f, nullptr, ZyPemvoVersion()), ZyGeFileIO::kStatusNotFiled);
  EXPECT_TRUE(f.tape.calls.empty());
  MemoryDxfFiler x;
  x.tape.push(Kind::kDouble, 3.0, 40);
  EXPECT_EQ(ZyGeFileIO::readDouble(x.asGeFiler(), nullptr, ZyGeDxfIO::ZyGeDxfIOVersion),
            ZyGeFileIO::kStatusNotFiled);
  EXPECT_TRUE(x.tape.calls.empty());
}

// ---- Bytes -------------------------------------------------------------------------

TEST(Bytes, GenericAndDwgRoundTrip) {
  const unsigned char data[5] = {0, 1, 0xfe, 0x7f, 0x80};
  MemoryFiler g;
  ASSERT_EQ(ZyGeFileIO::writeBytes(&g, data, 5, ZyPemvoVersion()), 0);
  ASSERT_EQ(ZyGeFileIO::writeBytes(&g, nullptr, 0, ZyPemvoVersion()), 0);
  g.tape.rewind();
  unsigned char back[5] = {};
  ASSERT_EQ(ZyGeFileIO::readBytes(&g, back, 5, ZyPemvoVersion()), 0);
  EXPECT_EQ(std::memcmp(back, data, 5), 0);

  MemoryDwgFiler w;
  ASSERT_EQ(ZyGeFileIO::writeBytes(w.asGeFiler(), data, 5, ZyGeDwgIO::ZyGeDwgIOVersion), 0);
  EXPECT_EQ(w.tape.callKinds(), std::vector<Kind>{Kind::kBytes});
  w.tape.rewind();
  unsigned char back2[5] = {};
  ASSERT_EQ(ZyGeFileIO::readBytes(w.asGeFiler(), back2, 5, ZyGeDwgIO::ZyGeDwgIOVersion), 0);
  EXPECT_EQ(std::memcmp(back2, data, 5), 0);
}

// A DXF filer has no byte operation; the call must not land on whatever the
// DXF filer's table holds where a ZyGeFiler keeps its byte slots.
TEST(Bytes, DxfModeFilesNoBytes) {
  MemoryDxfFiler x;
  const unsigned char data[3] = {1, 2, 3};
  unsigned char back[3] = {9, 9, 9};
  EXPECT_EQ(ZyGeFileIO::writeBytes(x.asGeFiler(), data, 3, ZyGeDxfIO::ZyGeDxfIOVersion),
            ZyGeFileIO::kStatusNotFiled);
  EXPECT_EQ(ZyGeFileIO::readBytes(x.asGeFiler(), back, 3, ZyGeDxfIO::ZyGeDxfIOVersion),
            ZyGeFileIO::kStatusNotFiled);
  EXPECT_TRUE(x.tape.calls.empty());
  EXPECT_EQ(back[0], 9);
}

TEST(Bytes, NullBufferWithLengthIsRefused) {
  MemoryFiler g;
  EXPECT_EQ(ZyGeFileIO::writeBytes(&g, nullptr, 4, ZyPemvoVersion()), ZyGeFileIO::kStatusNotFiled);
  EXPECT_EQ(ZyGeFileIO::readBytes(&g, nullptr, 4, ZyPemvoVersion()), ZyGeFileIO::kStatusNotFiled);
  EXPECT_TRUE(g.tape.calls.empty());
}

// ---- Version record ------------------------------------------------------------------

TEST(VersionRecord, TenByteOperations) {
  MemoryFiler f;
  ASSERT_EQ(ZyGeFileIO::outFields(&f, withSpareBytes(ZyPemvoVersion(7, 8, 9, 10))), 0);
  EXPECT_EQ(f.tape.callKinds(), std::vector<Kind>(10, Kind::kByte));
  std::vector<long long> bytes;
  for (const auto& field : f.tape.fields) bytes.push_back(field.i);
  // The spare bytes are never filed: six zeros whatever the record held.
  EXPECT_EQ(bytes, (std::vector<long long>{7, 8, 9, 10, 0, 0, 0, 0, 0, 0}));

  f.tape.rewind();
  ZyPemvoVersion back(1, 1, 1, 1);
  ASSERT_EQ(ZyGeFileIO::inFields(&f, back), 0);
  EXPECT_EQ(f.tape.callKinds(), std::vector<Kind>(10, Kind::kByte));
  EXPECT_EQ(back, ZyPemvoVersion(7, 8, 9, 10));
  EXPECT_EQ(f.tape.cursor, 10u);
}

TEST(VersionRecord, TrailingBytesAreReadAndDiscarded) {
  MemoryFiler f;
  for (unsigned char b : {3, 4, 5, 6, 0xff, 1, 2, 3, 4, 5}) f.tape.push(Kind::kByte, b);
  ZyPemvoVersion v(0, 0, 0, 0);
  ASSERT_EQ(ZyGeFileIO::inFields(&f, v), 0);
  EXPECT_EQ(rawBytes(v), (std::vector<unsigned>{3, 4, 5, 6, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(f.tape.cursor, 10u);
}

// Each of the four leading bytes is set as it arrives: a failure at byte k
// leaves bytes 0 .. k-1 set and the rest as they were.
TEST(VersionRecord, FailureAtEveryByte) {
  for (int k = 0; k < 10; ++k) {
    MemoryFiler f;
    for (unsigned char b : {21, 22, 23, 24, 0, 0, 0, 0, 0, 0}) f.tape.push(Kind::kByte, b);
    f.tape.failAtCall(k, 100 + k);
    ZyPemvoVersion v(1, 2, 3, 4);
    EXPECT_EQ(ZyGeFileIO::inFields(&f, v), 100 + k);
    EXPECT_EQ(f.tape.calls.size(), static_cast<size_t>(k + 1));
    const unsigned want[4] = {k > 0 ? 21u : 1u, k > 1 ? 22u : 2u, k > 2 ? 23u : 3u,
                              k > 3 ? 24u : 4u};
    EXPECT_EQ(v.majorVersion(), want[0]) << k;
    EXPECT_EQ(v.minorVersion(), want[1]) << k;
    EXPECT_EQ(v.correctiveVersion(), want[2]) << k;
    EXPECT_EQ(v.schemaVersion(), want[3]) << k;

    MemoryFiler w;
    w.tape.failAtCall(k, 200 + k);
    EXPECT_EQ(ZyGeFileIO::outFields(&w, ZyPemvoVersion(1, 2, 3, 4)), 200 + k);
    EXPECT_EQ(w.tape.calls.size(), static_cast<size_t>(k + 1));
    EXPECT_EQ(w.tape.fields.size(), static_cast<size_t>(k));
  }
}

TEST(VersionRecord, TruncatedRecordFails) {
  MemoryFiler f;
  for (unsigned char b : {1, 2, 3, 4, 0, 0}) f.tape.push(Kind::kByte, b);
  ZyPemvoVersion v;
  EXPECT_EQ(ZyGeFileIO::inFields(&f, v), zyge_test::kEndOfData);
  EXPECT_EQ(v, ZyPemvoVersion(1, 2, 3, 4));
  EXPECT_EQ(ZyGeFileIO::inFields(nullptr, v), ZyGeFileIO::kStatusNotFiled);
  EXPECT_EQ(ZyGeFileIO::outFields(nullptr, v), ZyGeFileIO::kStatusNotFiled);
}

}  // namespace

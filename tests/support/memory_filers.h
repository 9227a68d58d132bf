// In-memory filers for the filing tests: a ZyGeFiler, a host DWG filer and a
// host DXF filer over one common tape of typed fields. Each records every call
// it receives (for field-order checks), replays what was written (for round
// trips), can fail at a chosen call with a chosen status, and reports the end
// of the tape or a field of another kind with statuses of its own.
#ifndef ZYGE_TESTS_SUPPORT_MEMORY_FILERS_H
#define ZYGE_TESTS_SUPPORT_MEMORY_FILERS_H

#include <zyge.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace zyge_test {

// Statuses the tape reports itself; the tests' injected failures use others.
constexpr int kEndOfData = 91;
constexpr int kKindMismatch = 92;

enum class Kind {
  kBoolean,
  kBool,
  kLong,
  kByte,
  kDouble,
  kPoint2d,
  kPoint3d,
  kVector2d,
  kVector3d,
  kBytes,
  // Fields of the ZyGeFiler operations the library does not call.
  kChar,
  kShort,
  kUShort,
  kULong,
  kFloat,
  // Calls that are no fields.
  kDxfItem,         // a DXF read, whatever it finds
  kDrawingVersion,  // the DWG or DXF drawing-version query
};

struct Field {
  Kind kind = Kind::kLong;
  int groupCode = -1;  // DXF only
  int precision = 0;   // DXF only
  long long i = 0;     // booleans, integers, bytes
  double d[3] = {0.0, 0.0, 0.0};
  std::vector<unsigned char> bytes;
};

struct Call {
  bool write = false;
  Kind kind = Kind::kLong;
  int groupCode = -1;
  int precision = 0;
};

// How an injected DXF failure shows: in the call's result and the filer
// status (kBoth), in the result only while the status stays 0, or in the
// status only while the call itself succeeds and takes effect.
enum class FailMode { kBoth, kResultOnly, kStatusOnly };

inline void put(Field& f, bool v) { f.i = v ? 1 : 0; }
inline void put(Field& f, char v) { f.i = v; }
inline void put(Field& f, short v) { f.i = v; }
inline void put(Field& f, unsigned short v) { f.i = v; }
inline void put(Field& f, int v) { f.i = v; }
inline void put(Field& f, unsigned int v) { f.i = v; }
inline void put(Field& f, unsigned char v) { f.i = v; }
inline void put(Field& f, float v) { f.d[0] = v; }
inline void put(Field& f, double v) { f.d[0] = v; }
inline void put(Field& f, const ZyGePoint2d& v) {
  f.d[0] = v.x;
  f.d[1] = v.y;
}
inline void put(Field& f, const ZyGeVector2d& v) {
  f.d[0] = v.x;
  f.d[1] = v.y;
}
inline void put(Field& f, const ZyGePoint3d& v) {
  f.d[0] = v.x;
  f.d[1] = v.y;
  f.d[2] = v.z;
}
inline void put(Field& f, const ZyGeVector3d& v) {
  f.d[0] = v.x;
  f.d[1] = v.y;
  f.d[2] = v.z;
}

inline void get(const Field& f, bool* v) { *v = f.i != 0; }
inline void get(const Field& f, char* v) { *v = static_cast<char>(f.i); }
inline void get(const Field& f, short* v) { *v = static_cast<short>(f.i); }
inline void get(const Field& f, unsigned short* v) { *v = static_cast<unsigned short>(f.i); }
inline void get(const Field& f, int* v) { *v = static_cast<int>(f.i); }
inline void get(const Field& f, unsigned int* v) { *v = static_cast<unsigned int>(f.i); }
inline void get(const Field& f, unsigned char* v) { *v = static_cast<unsigned char>(f.i); }
inline void get(const Field& f, float* v) { *v = static_cast<float>(f.d[0]); }
inline void get(const Field& f, double* v) { *v = f.d[0]; }
inline void get(const Field& f, ZyGePoint2d* v) { *v = ZyGePoint2d(f.d[0], f.d[1]); }
inline void get(const Field& f, ZyGeVector2d* v) { *v = ZyGeVector2d(f.d[0], f.d[1]); }
inline void get(const Field& f, ZyGePoint3d* v) { *v = ZyGePoint3d(f.d[0], f.d[1], f.d[2]); }
inline void get(const Field& f, ZyGeVector3d* v) { *v = ZyGeVector3d(f.d[0], f.d[1], f.d[2]); }

// The fields written so far, a read cursor, the log of calls and the
// failure to inject.
class FilerTape {
 public:
  std::vector<Field> fields;
  std::size_t cursor = 0;
  std::vector<Call> calls;
  int failAt = -1;  // index of the call that fails; -1: none
  int failStatus = 0;
  FailMode failMode = FailMode::kBoth;

  // Ready to read from the start; the call log and failure are cleared.
  void rewind() {
    cursor = 0;
    calls.clear();
    failAt = -1;
  }
  // Empty, as new.
  void clear() {
    fields.clear();
    rewind();
  }
  void failAtCall(int index, int status, FailMode mode = FailMode::kBoth) {
    failAt = index;
    failStatus = status;
    failMode = mode;
  }

  // Builders for hand-made streams.
  template <class T>
  FilerTape& push(Kind kind, const T& value, int groupCode = -1) {
    Field f;
    f.kind = kind;
    f.groupCode = groupCode;
    put(f, value);
    fields.push_back(f);
    return *this;
  }

  std::vector<Kind> callKinds() const {
    std::vector<Kind> out;
    for (const Call& c : calls) out.push_back(c.kind);
    return out;
  }
  std::vector<int> callGroupCodes() const {
    std::vector<int> out;
    for (const Call& c : calls) out.push_back(c.groupCode);
    return out;
  }
  bool allCallsAre(bool write) const {
    for (const Call& c : calls) {
      if (c.write != write) return false;
    }
    return true;
  }

  // Logs the call; the injected status when this call is the one to fail.
  int begin(bool write, Kind kind, int groupCode = -1, int precision = 0) {
    calls.push_back(Call{write, kind, groupCode, precision});
    return static_cast<int>(calls.size()) - 1 == failAt ? failStatus : 0;
  }

  template <class T>
  int write(Kind kind, const T& value, int groupCode = -1, int precision = 0) {
    if (const int s = begin(true, kind, groupCode, precision)) return s;
    append(kind, value, groupCode, precision);
    return 0;
  }

  template <class T>
  void append(Kind kind, const T& value, int groupCode = -1, int precision = 0) {
    Field f;
    f.kind = kind;
    f.groupCode = groupCode;
    f.precision = precision;
    put(f, value);
    fields.push_back(f);
  }

  template <class T>
  int read(Kind kind, T* out) {
    if (const int s = begin(false, kind)) return s;
    return take(kind, out);
  }

  template <class T>
  int take(Kind kind, T* out) {
    if (cursor >= fields.size()) return kEndOfData;
    const Field& f = fields[cursor];
    if (f.kind != kind) return kKindMismatch;
    ++cursor;
    get(f, out);
    return 0;
  }

  int writeBytes(const void* buffer, unsigned int length) {
    if (const int s = begin(true, Kind::kBytes)) return s;
    Field f;
    f.kind = Kind::kBytes;
    const unsigned char* p = static_cast<const unsigned char*>(buffer);
    f.bytes.assign(p, p + length);
    fields.push_back(f);
    return 0;
  }

  int readBytes(void* buffer, unsigned int length) {
    if (const int s = begin(false, Kind::kBytes)) return s;
    if (cursor >= fields.size()) return kEndOfData;
    const Field& f = fields[cursor];
    if (f.kind != Kind::kBytes || f.bytes.size() != length) return kKindMismatch;
    ++cursor;
    if (length != 0) std::memcpy(buffer, f.bytes.data(), length);
    return 0;
  }
};

// The library's own filer interface over a tape.
class MemoryFiler final : public ZyGeFiler {
 public:
  mutable FilerTape tape;

  int readBoolean(bool* v) override { return tape.read(Kind::kBoolean, v); }
  int writeBoolean(bool v) override { return tape.write(Kind::kBoolean, v); }
  int readBool(bool* v) override { return tape.read(Kind::kBool, v); }
  int writeBool(bool v) override { return tape.write(Kind::kBool, v); }
  int readChar(char* v) override { return tape.read(Kind::kChar, v); }
  int writeChar(char v) override { return tape.write(Kind::kChar, v); }
  int readShort(short* v) override { return tape.read(Kind::kShort, v); }
  int writeShort(short v) override { return tape.write(Kind::kShort, v); }
  int readUShort(unsigned short* v) override { return tape.read(Kind::kUShort, v); }
  int writeUShort(unsigned short v) override { return tape.write(Kind::kUShort, v); }
  int readLong(int* v) override { return tape.read(Kind::kLong, v); }
  int writeLong(int v) override { return tape.write(Kind::kLong, v); }
  int readByte(unsigned char* v) override { return tape.read(Kind::kByte, v); }
  int writeByte(unsigned char v) override { return tape.write(Kind::kByte, v); }
  int readULong(unsigned int* v) override { return tape.read(Kind::kULong, v); }
  int writeULong(unsigned int v) override { return tape.write(Kind::kULong, v); }
  int readFloat(float* v) override { return tape.read(Kind::kFloat, v); }
  int writeFloat(float v) override { return tape.write(Kind::kFloat, v); }
  int readDouble(double* v) override { return tape.read(Kind::kDouble, v); }
  int writeDouble(double v) override { return tape.write(Kind::kDouble, v); }
  int readPoint2d(ZyGePoint2d* v) override { return tape.read(Kind::kPoint2d, v); }
  int writePoint2d(const ZyGePoint2d& v) override { return tape.write(Kind::kPoint2d, v); }
  int readPoint3d(ZyGePoint3d* v) override { return tape.read(Kind::kPoint3d, v); }
  int writePoint3d(const ZyGePoint3d& v) override { return tape.write(Kind::kPoint3d, v); }
  int readVector2d(ZyGeVector2d* v) override { return tape.read(Kind::kVector2d, v); }
  int writeVector2d(const ZyGeVector2d& v) override { return tape.write(Kind::kVector2d, v); }
  int readVector3d(ZyGeVector3d* v) override { return tape.read(Kind::kVector3d, v); }
  int writeVector3d(const ZyGeVector3d& v) override { return tape.write(Kind::kVector3d, v); }
  int readBytes(void* b, unsigned int n) override { return tape.readBytes(b, n); }
  int writeBytes(const void* b, unsigned int n) override { return tape.writeBytes(b, n); }
};

// The host's DWG filer over a tape: the typed operations the library uses.
class MemoryDwgFiler final : public ZyDbDwgFiler {
 public:
  mutable FilerTape tape;
  int drawingVersion = 30;
  int maintenance = 0;

  int dwgVersion(int* version, int* maint) const override {
    if (const int s = tape.begin(false, Kind::kDrawingVersion)) return s;
    *version = drawingVersion;
    *maint = maintenance;
    return 0;
  }
  int readInt32(int* v) override { return tape.read(Kind::kLong, v); }
  int writeInt32(int v) override { return tape.write(Kind::kLong, v); }
  int readBoolean(bool* v) override { return tape.read(Kind::kBoolean, v); }
  int writeBoolean(bool v) override { return tape.write(Kind::kBoolean, v); }
  int readBool(bool* v) override { return tape.read(Kind::kBool, v); }
  int writeBool(bool v) override { return tape.write(Kind::kBool, v); }
  int readDouble(double* v) override { return tape.read(Kind::kDouble, v); }
  int writeDouble(double v) override { return tape.write(Kind::kDouble, v); }
  int readPoint2d(ZyGePoint2d* v) override { return tape.read(Kind::kPoint2d, v); }
  int writePoint2d(const ZyGePoint2d& v) override { return tape.write(Kind::kPoint2d, v); }
  int readPoint3d(ZyGePoint3d* v) override { return tape.read(Kind::kPoint3d, v); }
  int writePoint3d(const ZyGePoint3d& v) override { return tape.write(Kind::kPoint3d, v); }
  int readVector2d(ZyGeVector2d* v) override { return tape.read(Kind::kVector2d, v); }
  int writeVector2d(const ZyGeVector2d& v) override { return tape.write(Kind::kVector2d, v); }
  int readVector3d(ZyGeVector3d* v) override { return tape.read(Kind::kVector3d, v); }
  int writeVector3d(const ZyGeVector3d& v) override { return tape.write(Kind::kVector3d, v); }
  int readBytes(void* b, unsigned int n) override { return tape.readBytes(b, n); }
  int writeBytes(const void* b, unsigned int n) override { return tape.writeBytes(b, n); }

  ZyGeFiler* asGeFiler() { return reinterpret_cast<ZyGeFiler*>(static_cast<ZyDbDwgFiler*>(this)); }
};

// The host's DXF filer over a tape: group-coded writes, one item per read,
// and a status that each operation sets.
class MemoryDxfFiler final : public ZyDbDxfFiler {
 public:
  mutable FilerTape tape;
  int status = 0;
  int drawingVersion = 30;
  int maintenance = 0;

  int filerStatus() const override { return status; }
  void setFilerStatus(int s) override { status = s; }
  void resetFilerStatus() override { status = 0; }

  int dxfVersion(int* version, int* maint) const override {
    if (const int s = tape.begin(false, Kind::kDrawingVersion)) return s;
    *version = drawingVersion;
    *maint = maintenance;
    return 0;
  }

  int readItem(ZyDbDxfItem* item) override {
    return finish(false, Kind::kDxfItem, -1, 0, [&] {
      if (tape.cursor >= tape.fields.size()) return kEndOfData;
      const Field& f = tape.fields[tape.cursor++];
      item->link = nullptr;
      item->groupCode = f.groupCode;
      switch (f.kind) {
        case Kind::kBoolean:
        case Kind::kBool:
          item->value.int16 = static_cast<short>(f.i);
          break;
        case Kind::kLong:
          item->value.int32 = static_cast<int>(f.i);
          break;
        default:
          item->value.xyz[0] = f.d[0];
          item->value.xyz[1] = f.d[1];
          item->value.xyz[2] = f.d[2];
          break;
      }
      return 0;
    });
  }

  int writeInt32(int gc, int v) override { return store(Kind::kLong, v, gc, 0); }
  int writeBoolean(int gc, bool v) override { return store(Kind::kBoolean, v, gc, 0); }
  int writeBool(int gc, bool v) override { return store(Kind::kBool, v, gc, 0); }
  int writeDouble(int gc, double v, int p) override { return store(Kind::kDouble, v, gc, p); }
  int writePoint2d(int gc, const ZyGePoint2d& v, int p) override {
    return store(Kind::kPoint2d, v, gc, p);
  }
  int writePoint3d(int gc, const ZyGePoint3d& v, int p) override {
    return store(Kind::kPoint3d, v, gc, p);
  }
  int writeVector2d(int gc, const ZyGeVector2d& v, int p) override {
    return store(Kind::kVector2d, v, gc, p);
  }
  int writeVector3d(int gc, const ZyGeVector3d& v, int p) override {
    return store(Kind::kVector3d, v, gc, p);
  }

  ZyGeFiler* asGeFiler() { return reinterpret_cast<ZyGeFiler*>(static_cast<ZyDbDxfFiler*>(this)); }

 private:
  template <class T>
  int store(Kind kind, const T& v, int gc, int precision) {
    return finish(true, kind, gc, precision, [&] {
      tape.append(kind, v, gc, precision);
      return 0;
    });
  }

  // Runs the operation unless an injected failure says otherwise and sets
  // the status as the failure mode asks.
  template <class Op>
  int finish(bool write, Kind kind, int gc, int precision, Op op) {
    const int injected = tape.begin(write, kind, gc, precision);
    if (injected != 0 && tape.failMode != FailMode::kStatusOnly) {
      status = tape.failMode == FailMode::kBoth ? injected : 0;
      return injected;
    }
    const int rc = op();
    status = injected != 0 ? injected : rc;
    return rc;
  }
};

// The three filing modes over one filer each.
enum class FilingMode { kGeneric, kDwg, kDxf };

struct FilerSet {
  MemoryFiler ge;
  MemoryDwgFiler dwg;
  MemoryDxfFiler dxf;

  FilerTape& tape(FilingMode m) {
    return m == FilingMode::kGeneric ? ge.tape : m == FilingMode::kDwg ? dwg.tape : dxf.tape;
  }
  ZyGeFiler* filer(FilingMode m) {
    return m == FilingMode::kGeneric ? &ge
           : m == FilingMode::kDwg   ? dwg.asGeFiler()
                                     : dxf.asGeFiler();
  }
  static ZyPemvoVersion version(FilingMode m) {
    return m == FilingMode::kGeneric ? ZyPemvoVersion(2, 0, 0, 0)
           : m == FilingMode::kDwg   ? ZyGeDwgIO::ZyGeDwgIOVersion
                                     : ZyGeDxfIO::ZyGeDxfIOVersion;
  }
  // The drawing version both drawing filers report.
  void setDrawingVersion(int v) {
    dwg.drawingVersion = v;
    dxf.drawingVersion = v;
  }
};

}  // namespace zyge_test

#endif

// The filing sentinels, the primitives that route one field to the filer of
// the mode in force, and the version record.
#include "zyge_filer.h"

#include "zyge_point2d.h"
#include "zyge_point3d.h"

// Constant-initialised, DWG first: both exist before any dynamic initialiser
// of the host can file anything.
const ZyPemvoVersion ZyGeDwgIO::ZyGeDwgIOVersion(255, 255, 255, 255);
const ZyPemvoVersion ZyGeDxfIO::ZyGeDxfIOVersion(254, 254, 254, 254);

ZyDbDwgFiler* ZyGeFiler::dwgFiler() { return nullptr; }

namespace {

enum class Mode { kGeneric, kDwg, kDxf };

Mode modeOf(const ZyPemvoVersion& v) {
  if (v == ZyGeDwgIO::ZyGeDwgIOVersion) return Mode::kDwg;
  if (v == ZyGeDxfIO::ZyGeDxfIOVersion) return Mode::kDxf;
  return Mode::kGeneric;
}

// In the drawing modes the ZyGeFiler* is the host filer's pointer carried
// through unchanged; converting it back yields that pointer.
ZyDbDwgFiler* dwg(ZyGeFiler* filer) { return reinterpret_cast<ZyDbDwgFiler*>(filer); }
ZyDbDxfFiler* dxf(ZyGeFiler* filer) { return reinterpret_cast<ZyDbDxfFiler*>(filer); }

// DXF group codes of the fields and the precision that leaves the choice to
// the filer.
constexpr int kDxfLong = 90;
constexpr int kDxfBoolean = 70;
constexpr int kDxfDouble = 40;
constexpr int kDxfPoint = 10;
constexpr int kDxfPrecision = -1;

// A DXF filer reports through its status. A call that failed while the
// status still reads 0 is a failure all the same: its own result is
// returned so that a lost field never passes for success.
int dxfStatus(ZyDbDxfFiler* f, int callResult) {
  const int status = f->filerStatus();
  return status != 0 ? status : callResult;
}

// Reads one DXF item; on success hands it to take(). The item is cleared
// first so that a filer that fills less of it leaves zeros, not stack bytes.
template <class Take>
int dxfRead(ZyGeFiler* filer, Take take) {
  ZyDbDxfFiler* f = dxf(filer);
  ZyDbDxfItem item{};
  const int rc = f->readItem(&item);
  if (rc == 0) take(item.value);
  return dxfStatus(f, rc);
}

constexpr int kNotFiled = ZyGeFileIO::kStatusNotFiled;

// One field to or from the filer of the mode in force. The DWG and generic
// filers offer most fields under the same operation; `same` then serves both,
// called with a ZyDbDwgFiler& or a ZyGeFiler&. A DXF write goes out as one
// group-coded item and reports the filer's status.
template <class Dwg, class Dxf, class Generic>
int writeField(ZyGeFiler* filer, const ZyPemvoVersion& v, Dwg onDwg, Dxf onDxf, Generic onGeneric) {
  if (filer == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return onDwg(*dwg(filer));
    case Mode::kDxf:
      return dxfStatus(dxf(filer), onDxf(*dxf(filer)));
    case Mode::kGeneric:
      break;
  }
  return onGeneric(*filer);
}

template <class Same, class Dxf>
int writeField(ZyGeFiler* filer, const ZyPemvoVersion& v, Same same, Dxf onDxf) {
  return writeField(filer, v, same, onDxf, same);
}

// As writeField; a DXF read takes one item and hands its value to `take`.
template <class T, class Dwg, class Take, class Generic>
int readField(ZyGeFiler* filer, T* value, const ZyPemvoVersion& v, Dwg onDwg, Take take,
              Generic onGeneric) {
  if (filer == nullptr || value == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return onDwg(*dwg(filer));
    case Mode::kDxf:
      return dxfRead(filer, take);
    case Mode::kGeneric:
      break;
  }
  return onGeneric(*filer);
}

template <class T, class Same, class Take>
int readField(ZyGeFiler* filer, T* value, const ZyPemvoVersion& v, Same same, Take take) {
  return readField(filer, value, v, same, take, same);
}

// The DXF item's coordinates into a 2D or 3D point or vector.
template <class T>
auto takeXY(T* value) {
  return [value](const auto& item) {
    value->x = item.xyz[0];
    value->y = item.xyz[1];
  };
}
template <class T>
auto takeXYZ(T* value) {
  return [value](const auto& item) {
    value->x = item.xyz[0];
    value->y = item.xyz[1];
    value->z = item.xyz[2];
  };
}

}  // namespace

// ---- Primitives ------------------------------------------------------------------

int ZyGeFileIO::writeBoolean(ZyGeFiler* filer, bool value, const ZyPemvoVersion& v) {
  return writeField(
      filer, v, [value](auto& f) { return f.writeBoolean(value); },
      [value](ZyDbDxfFiler& f) { return f.writeBoolean(kDxfBoolean, value); });
}

int ZyGeFileIO::readBoolean(ZyGeFiler* filer, bool* value, const ZyPemvoVersion& v) {
  return readField(
      filer, value, v, [value](auto& f) { return f.readBoolean(value); },
      [value](const auto& item) { *value = item.int16 != 0; });
}

int ZyGeFileIO::writeBool(ZyGeFiler* filer, bool value, const ZyPemvoVersion& v) {
  return writeField(
      filer, v, [value](auto& f) { return f.writeBool(value); },
      [value](ZyDbDxfFiler& f) { return f.writeBool(kDxfBoolean, value); });
}

int ZyGeFileIO::readBool(ZyGeFiler* filer, bool* value, const ZyPemvoVersion& v) {
  return readField(
      filer, value, v, [value](auto& f) { return f.readBool(value); },
      [value](const auto& item) { *value = item.int16 != 0; });
}

// The DWG filer names the 32-bit integer Int32, the generic one Long.
int ZyGeFileIO::writeLong(ZyGeFiler* filer, int value, const ZyPemvoVersion& v) {
  return writeField(
      filer, v, [value](ZyDbDwgFiler& f) { return f.writeInt32(value); },
      [value](ZyDbDxfFiler& f) { return f.writeInt32(kDxfLong, value); },
      [value](ZyGeFiler& f) { return f.writeLong(value); });
}

int ZyGeFileIO::readLong(ZyGeFiler* filer, int* value, const ZyPemvoVersion& v) {
  return readField(
      filer, value, v, [value](ZyDbDwgFiler& f) { return f.readInt32(value); },
      [value](const auto& item) { *value = item.int32; },
      [value](ZyGeFiler& f) { return f.readLong(value); });
}

int ZyGeFileIO::writeDouble(ZyGeFiler* filer, double value, const ZyPemvoVersion& v) {
  return writeField(
      filer, v, [value](auto& f) { return f.writeDouble(value); },
      [value](ZyDbDxfFiler& f) { return f.writeDouble(kDxfDouble, value, kDxfPrecision); });
}

int ZyGeFileIO::readDouble(ZyGeFiler* filer, double* value, const ZyPemvoVersion& v) {
  return readField(
      filer, value, v, [value](auto& f) { return f.readDouble(value); },
      [value](const auto& item) { *value = item.real; });
}

int ZyGeFileIO::writePoint2d(ZyGeFiler* filer, const ZyGePoint2d& value, const ZyPemvoVersion& v) {
  return writeField(
      filer, v, [&value](auto& f) { return f.writePoint2d(value); },
      [&value](ZyDbDxfFiler& f) { return f.writePoint2d(kDxfPoint, value, kDxfPrecision); });
}

int ZyGeFileIO::readPoint2d(ZyGeFiler* filer, ZyGePoint2d* value, const ZyPemvoVersion& v) {
  return readField(
      filer, value, v, [value](auto& f) { return f.readPoint2d(value); }, takeXY(value));
}

int ZyGeFileIO::writePoint3d(ZyGeFiler* filer, const ZyGePoint3d& value, const ZyPemvoVersion& v) {
  return writeField(
      filer, v, [&value](auto& f) { return f.writePoint3d(value); },
      [&value](ZyDbDxfFiler& f) { return f.writePoint3d(kDxfPoint, value, kDxfPrecision); });
}

int ZyGeFileIO::readPoint3d(ZyGeFiler* filer, ZyGePoint3d* value, const ZyPemvoVersion& v) {
  return readField(
      filer, value, v, [value](auto& f) { return f.readPoint3d(value); }, takeXYZ(value));
}

int ZyGeFileIO::writeVector2d(ZyGeFiler* filer, const ZyGeVector2d& value,
                              const ZyPemvoVersion& v) {
  return writeField(
      filer, v, [&value](auto& f) { return f.writeVector2d(value); },
      [&value](ZyDbDxfFiler& f) { return f.writeVector2d(kDxfPoint, value, kDxfPrecision); });
}

int ZyGeFileIO::readVector2d(ZyGeFiler* filer, ZyGeVector2d* value, const ZyPemvoVersion& v) {
  return readField(
      filer, value, v, [value](auto& f) { return f.readVector2d(value); }, takeXY(value));
}

int ZyGeFileIO::writeVector3d(ZyGeFiler* filer, const ZyGeVector3d& value,
                              const ZyPemvoVersion& v) {
  return writeField(
      filer, v, [&value](auto& f) { return f.writeVector3d(value); },
      [&value](ZyDbDxfFiler& f) { return f.writeVector3d(kDxfPoint, value, kDxfPrecision); });
}

int ZyGeFileIO::readVector3d(ZyGeFiler* filer, ZyGeVector3d* value, const ZyPemvoVersion& v) {
  return readField(
      filer, value, v, [value](auto& f) { return f.readVector3d(value); }, takeXYZ(value));
}

// A DXF filer is no ZyGeFiler: calling the generic byte operations on it
// would run whatever its table holds at those positions, so DXF mode files
// no bytes.
int ZyGeFileIO::writeBytes(ZyGeFiler* filer, const void* buffer, unsigned int length,
                           const ZyPemvoVersion& v) {
  if (filer == nullptr || (buffer == nullptr && length != 0)) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->writeBytes(buffer, length);
    case Mode::kDxf:
      return kNotFiled;
    case Mode::kGeneric:
      break;
  }
  return filer->writeBytes(buffer, length);
}

int ZyGeFileIO::readBytes(ZyGeFiler* filer, void* buffer, unsigned int length,
                          const ZyPemvoVersion& v) {
  if (filer == nullptr || (buffer == nullptr && length != 0)) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->readBytes(buffer, length);
    case Mode::kDxf:
      return kNotFiled;
    case Mode::kGeneric:
      break;
  }
  return filer->readBytes(buffer, length);
}

// ---- Version record ----------------------------------------------------------------

namespace {
constexpr int kVersionSpareBytes = 6;
}  // namespace

int ZyGeFileIO::outFields(ZyGeFiler* filer, const ZyPemvoVersion& version) {
  if (filer == nullptr) return kNotFiled;
  const unsigned char lead[4] = {version.majorVersion(), version.minorVersion(),
                                 version.correctiveVersion(), version.schemaVersion()};
  for (unsigned char b : lead) {
    if (const int s = filer->writeByte(b)) return s;
  }
  for (int i = 0; i < kVersionSpareBytes; ++i) {
    if (const int s = filer->writeByte(0)) return s;
  }
  return 0;
}

int ZyGeFileIO::inFields(ZyGeFiler* filer, ZyPemvoVersion& version) {
  if (filer == nullptr) return kNotFiled;
  unsigned char b = 0;
  if (const int s = filer->readByte(&b)) return s;
  version.setMajorVersion(b);
  if (const int s = filer->readByte(&b)) return s;
  version.setMinorVersion(b);
  if (const int s = filer->readByte(&b)) return s;
  version.setCorrectiveVersion(b);
  if (const int s = filer->readByte(&b)) return s;
  version.setSchemaVersion(b);
  for (int i = 0; i < kVersionSpareBytes; ++i) {
    if (const int s = filer->readByte(&b)) return s;
  }
  return 0;
}

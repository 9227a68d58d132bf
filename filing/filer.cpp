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

}  // namespace

// ---- Primitives ------------------------------------------------------------------

int ZyGeFileIO::writeBoolean(ZyGeFiler* filer, bool value, const ZyPemvoVersion& v) {
  if (filer == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->writeBoolean(value);
    case Mode::kDxf:
      return dxfStatus(dxf(filer), dxf(filer)->writeBoolean(kDxfBoolean, value));
    case Mode::kGeneric:
      break;
  }
  return filer->writeBoolean(value);
}

int ZyGeFileIO::readBoolean(ZyGeFiler* filer, bool* value, const ZyPemvoVersion& v) {
  if (filer == nullptr || value == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->readBoolean(value);
    case Mode::kDxf:
      return dxfRead(filer, [value](const auto& item) { *value = item.int16 != 0; });
    case Mode::kGeneric:
      break;
  }
  return filer->readBoolean(value);
}

int ZyGeFileIO::writeBool(ZyGeFiler* filer, bool value, const ZyPemvoVersion& v) {
  if (filer == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->writeBool(value);
    case Mode::kDxf:
      return dxfStatus(dxf(filer), dxf(filer)->writeBool(kDxfBoolean, value));
    case Mode::kGeneric:
      break;
  }
  return filer->writeBool(value);
}

int ZyGeFileIO::readBool(ZyGeFiler* filer, bool* value, const ZyPemvoVersion& v) {
  if (filer == nullptr || value == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->readBool(value);
    case Mode::kDxf:
      return dxfRead(filer, [value](const auto& item) { *value = item.int16 != 0; });
    case Mode::kGeneric:
      break;
  }
  return filer->readBool(value);
}

int ZyGeFileIO::writeLong(ZyGeFiler* filer, int value, const ZyPemvoVersion& v) {
  if (filer == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->writeInt32(value);
    case Mode::kDxf:
      return dxfStatus(dxf(filer), dxf(filer)->writeInt32(kDxfLong, value));
    case Mode::kGeneric:
      break;
  }
  return filer->writeLong(value);
}

int ZyGeFileIO::readLong(ZyGeFiler* filer, int* value, const ZyPemvoVersion& v) {
  if (filer == nullptr || value == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->readInt32(value);
    case Mode::kDxf:
      return dxfRead(filer, [value](const auto& item) { *value = item.int32; });
    case Mode::kGeneric:
      break;
  }
  return filer->readLong(value);
}

int ZyGeFileIO::writeDouble(ZyGeFiler* filer, double value, const ZyPemvoVersion& v) {
  if (filer == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->writeDouble(value);
    case Mode::kDxf:
      return dxfStatus(dxf(filer), dxf(filer)->writeDouble(kDxfDouble, value, kDxfPrecision));
    case Mode::kGeneric:
      break;
  }
  return filer->writeDouble(value);
}

int ZyGeFileIO::readDouble(ZyGeFiler* filer, double* value, const ZyPemvoVersion& v) {
  if (filer == nullptr || value == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->readDouble(value);
    case Mode::kDxf:
      return dxfRead(filer, [value](const auto& item) { *value = item.real; });
    case Mode::kGeneric:
      break;
  }
  return filer->readDouble(value);
}

int ZyGeFileIO::writePoint2d(ZyGeFiler* filer, const ZyGePoint2d& value, const ZyPemvoVersion& v) {
  if (filer == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->writePoint2d(value);
    case Mode::kDxf:
      return dxfStatus(dxf(filer), dxf(filer)->writePoint2d(kDxfPoint, value, kDxfPrecision));
    case Mode::kGeneric:
      break;
  }
  return filer->writePoint2d(value);
}

int ZyGeFileIO::readPoint2d(ZyGeFiler* filer, ZyGePoint2d* value, const ZyPemvoVersion& v) {
  if (filer == nullptr || value == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->readPoint2d(value);
    case Mode::kDxf:
      return dxfRead(filer, [value](const auto& item) {
        value->x = item.xyz[0];
        value->y = item.xyz[1];
      });
    case Mode::kGeneric:
      break;
  }
  return filer->readPoint2d(value);
}

int ZyGeFileIO::writePoint3d(ZyGeFiler* filer, const ZyGePoint3d& value, const ZyPemvoVersion& v) {
  if (filer == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->writePoint3d(value);
    case Mode::kDxf:
      return dxfStatus(dxf(filer), dxf(filer)->writePoint3d(kDxfPoint, value, kDxfPrecision));
    case Mode::kGeneric:
      break;
  }
  return filer->writePoint3d(value);
}

int ZyGeFileIO::readPoint3d(ZyGeFiler* filer, ZyGePoint3d* value, const ZyPemvoVersion& v) {
  if (filer == nullptr || value == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->readPoint3d(value);
    case Mode::kDxf:
      return dxfRead(filer, [value](const auto& item) {
        value->x = item.xyz[0];
        value->y = item.xyz[1];
        value->z = item.xyz[2];
      });
    case Mode::kGeneric:
      break;
  }
  return filer->readPoint3d(value);
}

int ZyGeFileIO::writeVector2d(ZyGeFiler* filer, const ZyGeVector2d& value,
                              const ZyPemvoVersion& v) {
  if (filer == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->writeVector2d(value);
    case Mode::kDxf:
      return dxfStatus(dxf(filer), dxf(filer)->writeVector2d(kDxfPoint, value, kDxfPrecision));
    case Mode::kGeneric:
      break;
  }
  return filer->writeVector2d(value);
}

int ZyGeFileIO::readVector2d(ZyGeFiler* filer, ZyGeVector2d* value, const ZyPemvoVersion& v) {
  if (filer == nullptr || value == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->readVector2d(value);
    case Mode::kDxf:
      return dxfRead(filer, [value](const auto& item) {
        value->x = item.xyz[0];
        value->y = item.xyz[1];
      });
    case Mode::kGeneric:
      break;
  }
  return filer->readVector2d(value);
}

int ZyGeFileIO::writeVector3d(ZyGeFiler* filer, const ZyGeVector3d& value,
                              const ZyPemvoVersion& v) {
  if (filer == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->writeVector3d(value);
    case Mode::kDxf:
      return dxfStatus(dxf(filer), dxf(filer)->writeVector3d(kDxfPoint, value, kDxfPrecision));
    case Mode::kGeneric:
      break;
  }
  return filer->writeVector3d(value);
}

int ZyGeFileIO::readVector3d(ZyGeFiler* filer, ZyGeVector3d* value, const ZyPemvoVersion& v) {
  if (filer == nullptr || value == nullptr) return kNotFiled;
  switch (modeOf(v)) {
    case Mode::kDwg:
      return dwg(filer)->readVector3d(value);
    case Mode::kDxf:
      return dxfRead(filer, [value](const auto& item) {
        value->x = item.xyz[0];
        value->y = item.xyz[1];
        value->z = item.xyz[2];
      });
    case Mode::kGeneric:
      break;
  }
  return filer->readVector3d(value);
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

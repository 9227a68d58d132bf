// Bodies of the host filer stand-ins: every operation that a concrete filer
// does not override reports that it is not implemented and touches nothing.
#include "zyge_host_filers.h"

// Defaulted out of line, so the body is emitted here. The destructor of a derived filer runs it
// after its own, so concrete filers need this file linked.
ZyDbDwgFiler::~ZyDbDwgFiler() = default;
// Constant: it does not reflect what setFilerStatus was given. A filer that tracks its state has
// to override the getter, the setter and the reset together.
int ZyDbDwgFiler::filerStatus() const { return kZyDbNotImplemented; }
// The status constant is returned in place of a type, so a filer whose callers branch on the type
// must override this.
int ZyDbDwgFiler::filerType() const { return kZyDbNotImplemented; }
// The given status is dropped, not stored.
void ZyDbDwgFiler::setFilerStatus(int) {}
void ZyDbDwgFiler::resetFilerStatus() {}
// No position is kept, so tell still gives 0 after this call.
int ZyDbDwgFiler::seek(long long, int) { return kZyDbNotImplemented; }
// The result is an offset with no room for a status, so 0 here cannot be told from a real position
// at the start.
long long ZyDbDwgFiler::tell() const { return 0; }
// The buffer is not even terminated, so callers must look at the result before reading it as a
// string.
int ZyDbDwgFiler::readString(char*, unsigned int) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeString(const char*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readWideString(wchar_t*, unsigned int) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeWideString(const wchar_t*) { return kZyDbNotImplemented; }
// Neither output is written; a caller that ignores the result reads whatever its variables held
// before.
int ZyDbDwgFiler::dwgVersion(int*, int*) const { return kZyDbNotImplemented; }
int ZyDbDwgFiler::rewind() { return kZyDbNotImplemented; }
// The typed operations do not call each other. Overriding one width or signedness leaves the
// others unimplemented, so a concrete filer overrides each type its objects use.
int ZyDbDwgFiler::readInt8(signed char*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeInt8(signed char) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readUInt8(unsigned char*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeUInt8(unsigned char) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readInt16(short*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeInt16(short) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readUInt16(unsigned short*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeUInt16(unsigned short) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readUInt32(unsigned int*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeUInt32(unsigned int) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readInt64(long long*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeInt64(long long) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readUInt64(unsigned long long*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeUInt64(unsigned long long) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readFloat(float*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeFloat(float) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readChar(char*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeChar(char) { return kZyDbNotImplemented; }
// Handles, references and owner references share the type unsigned long long but are separate
// operations; supporting one does not supply the others.
int ZyDbDwgFiler::readHandle(unsigned long long*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeHandle(unsigned long long) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readInt32(int*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeInt32(int) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readReference(unsigned long long*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeReference(unsigned long long) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readOwnerReference(unsigned long long*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeOwnerReference(unsigned long long) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readColorIndex(short*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeColorIndex(short) { return kZyDbNotImplemented; }
// Not routed through readDouble, although the value is a double; the same holds for distances.
int ZyDbDwgFiler::readAngle(double*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeAngle(double) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readDistance(double*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeDistance(double) { return kZyDbNotImplemented; }
// readBoolean and readBool take the same argument but are independent, so a filer serving callers
// of both needs both overridden.
int ZyDbDwgFiler::readBoolean(bool*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeBoolean(bool) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readBool(bool*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeBool(bool) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readDouble(double*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeDouble(double) { return kZyDbNotImplemented; }
// Points, vectors and scales are not broken down into doubles here, so overriding readDouble and
// writeDouble does not make them work.
int ZyDbDwgFiler::readPoint2d(ZyGePoint2d*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writePoint2d(const ZyGePoint2d&) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readPoint3d(ZyGePoint3d*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writePoint3d(const ZyGePoint3d&) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readVector2d(ZyGeVector2d*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeVector2d(const ZyGeVector2d&) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readVector3d(ZyGeVector3d*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeVector3d(const ZyGeVector3d&) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::readScale3d(ZyGeScale3d*) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeScale3d(const ZyGeScale3d&) { return kZyDbNotImplemented; }
// The length is not looked at: a request for 0 bytes gets the same result as any other, and no
// partial transfer happens.
int ZyDbDwgFiler::readBytes(void*, unsigned int) { return kZyDbNotImplemented; }
int ZyDbDwgFiler::writeBytes(const void*, unsigned int) { return kZyDbNotImplemented; }

ZyDbDxfFiler::~ZyDbDxfFiler() = default;
// As in the DWG filer, the status constant takes the place of a type.
int ZyDbDxfFiler::filerType() const { return kZyDbNotImplemented; }
int ZyDbDxfFiler::rewindFiler() { return kZyDbNotImplemented; }
void ZyDbDxfFiler::setFilerStatus(int) {}
void ZyDbDxfFiler::resetFilerStatus() {}
// Returns the status constant, not a number of digits, and does so whatever setPrecision was
// given. Code that formats with this value needs a filer overriding both.
int ZyDbDxfFiler::precision() const { return kZyDbNotImplemented; }
void ZyDbDxfFiler::setPrecision(int) {}
// A bool cannot carry a status, so false is the neutral answer here and in the at... queries
// below.
bool ZyDbDxfFiler::includesDefaultValues() const { return false; }
int ZyDbDxfFiler::filerStatus() const { return kZyDbNotImplemented; }
// Stays false however much is read. A loop that waits for the end of the object must also stop on
// the result of readItem, or it does not finish on a filer lacking this override.
bool ZyDbDxfFiler::atEndOfObject() { return false; }
// The name passed in is not compared with anything.
bool ZyDbDxfFiler::atSubclassData(const char*) { return false; }
bool ZyDbDxfFiler::atExtendedData() { return false; }
bool ZyDbDxfFiler::atEmbeddedObjectStart() { return false; }
// No item is remembered, so a following readItem does not return an earlier one.
int ZyDbDxfFiler::pushBackItem() { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeEmbeddedObjectStart() { return kZyDbNotImplemented; }
int ZyDbDxfFiler::dxfVersion(int*, int*) const { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeString(int, const char*) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeHandle(int, unsigned long long) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeExtendedDataStart() { return kZyDbNotImplemented; }
// The one typed read of this class: values arrive through an item, while writing has a method for
// each type. The item keeps its former contents here.
int ZyDbDxfFiler::readItem(ZyDbDxfItem*) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeInt8(int, signed char) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeUInt8(int, unsigned char) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeInt16(int, short) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeUInt16(int, unsigned short) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeUInt32(int, unsigned int) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeInt64(int, long long) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeUInt64(int, unsigned long long) { return kZyDbNotImplemented; }
// The leading and trailing int are ignored as well, and nothing is forwarded to writeDouble.
int ZyDbDxfFiler::writeAngle(int, double, int) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeInt32(int, int) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeBoolean(int, bool) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeDistance(int, double, int) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeScale3d(int, const ZyGeScale3d&, int) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeBytes(int, const void*, unsigned int) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeWideString(int, const wchar_t*) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeChar(int, char) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeBool(int, bool) { return kZyDbNotImplemented; }
// Overriding this alone does not enable angles, distances, points, vectors or scales, which have
// their own methods.
int ZyDbDxfFiler::writeDouble(int, double, int) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writePoint2d(int, const ZyGePoint2d&, int) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writePoint3d(int, const ZyGePoint3d&, int) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeVector2d(int, const ZyGeVector2d&, int) { return kZyDbNotImplemented; }
int ZyDbDxfFiler::writeVector3d(int, const ZyGeVector3d&, int) { return kZyDbNotImplemented; }

// Neither the filer nor the entity is used, so nothing reaches the filer before the result is
// returned.
int ZyGeFileIOService::writeZyGeEntity2d(ZyGeFiler*, const ZyGeEntity2d&, const ZyPemvoVersion&) {
  return kZyDbNotImplemented;
}
int ZyGeFileIOService::writeZyGeEntity3d(ZyGeFiler*, const ZyGeEntity3d&, const ZyPemvoVersion&) {
  return kZyDbNotImplemented;
}
// The entity pointer is passed by reference but not assigned: no object is created, and the caller
// keeps whatever the pointer held. Setting it to null beforehand lets the caller tell that no
// entity arrived.
int ZyGeFileIOService::readZyGeEntity2d(ZyGeFiler*, ZyGeEntity2d*&, ZyGe::EntityId,
                                        const ZyPemvoVersion&) {
  return kZyDbNotImplemented;
}
// Same contract as the 2d read: the pointer stays as passed, and the entity id and version have no
// influence on the result.
int ZyGeFileIOService::readZyGeEntity3d(ZyGeFiler*, ZyGeEntity3d*&, ZyGe::EntityId,
                                        const ZyPemvoVersion&) {
  return kZyDbNotImplemented;
}

// The host's drawing filers as this library sees them: a DWG filer that
// streams typed binary fields and a DXF filer that streams group-coded
// items. The host application supplies the real classes; the library only
// calls a handful of their virtual operations, so what matters here is the
// position of each operation in the table of virtual operations, its
// arguments and its int status (0 for success).
//
// Every operation has a body that does nothing and reports
// kZyDbNotImplemented, so that a filer implements only what it serves.
#ifndef ZYGE_HOST_FILERS_H
#define ZYGE_HOST_FILERS_H

#include <cstddef>

#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"

// Statuses of the stand-in bodies; a real host reports its own codes.
enum ZyDbFilerStatus : int {
  kZyDbOk = 0,
  kZyDbNotImplemented = 80,
};

// The binary drawing filer. Slot numbers (positions in the table of virtual
// operations, the destructor taking slots 0 and 1) are part of the host's
// binary interface and must not move.
class ZYGE_API ZyDbDwgFiler {
 public:
  ZyDbDwgFiler() = default;
  ZyDbDwgFiler(const ZyDbDwgFiler&) = delete;
  ZyDbDwgFiler& operator=(const ZyDbDwgFiler&) = delete;

  virtual ~ZyDbDwgFiler();  // slots 0, 1

  virtual int filerStatus() const;                                 // 2
  virtual int filerType() const;                                   // 3
  virtual void setFilerStatus(int status);                         // 4
  virtual void resetFilerStatus();                                 // 5
  virtual int seek(long long offset, int origin);                  // 6
  virtual long long tell() const;                                  // 7
  virtual int readString(char* buffer, unsigned int size);         // 8
  virtual int writeString(const char* text);                       // 9
  virtual int readWideString(wchar_t* buffer, unsigned int size);  // 10
  virtual int writeWideString(const wchar_t* text);                // 11
  // The drawing version the filer reads or writes, and a maintenance number.
  virtual int dwgVersion(int* version, int* maintenance) const;     // 12
  virtual int rewind();                                             // 13
  virtual int readInt8(signed char* value);                         // 14
  virtual int writeInt8(signed char value);                         // 15
  virtual int readUInt8(unsigned char* value);                      // 16
  virtual int writeUInt8(unsigned char value);                      // 17
  virtual int readInt16(short* value);                              // 18
  virtual int writeInt16(short value);                              // 19
  virtual int readUInt16(unsigned short* value);                    // 20
  virtual int writeUInt16(unsigned short value);                    // 21
  virtual int readUInt32(unsigned int* value);                      // 22
  virtual int writeUInt32(unsigned int value);                      // 23
  virtual int readInt64(long long* value);                          // 24
  virtual int writeInt64(long long value);                          // 25
  virtual int readUInt64(unsigned long long* value);                // 26
  virtual int writeUInt64(unsigned long long value);                // 27
  virtual int readFloat(float* value);                              // 28
  virtual int writeFloat(float value);                              // 29
  virtual int readChar(char* value);                                // 30
  virtual int writeChar(char value);                                // 31
  virtual int readHandle(unsigned long long* value);                // 32
  virtual int writeHandle(unsigned long long value);                // 33
  virtual int readInt32(int* value);                                // 34
  virtual int writeInt32(int value);                                // 35
  virtual int readReference(unsigned long long* value);             // 36
  virtual int writeReference(unsigned long long value);             // 37
  virtual int readOwnerReference(unsigned long long* value);        // 38
  virtual int writeOwnerReference(unsigned long long value);        // 39
  virtual int readColorIndex(short* value);                         // 40
  virtual int writeColorIndex(short value);                         // 41
  virtual int readAngle(double* value);                             // 42
  virtual int writeAngle(double value);                             // 43
  virtual int readDistance(double* value);                          // 44
  virtual int writeDistance(double value);                          // 45
  virtual int readBoolean(bool* value);                             // 46
  virtual int writeBoolean(bool value);                             // 47
  virtual int readBool(bool* value);                                // 48
  virtual int writeBool(bool value);                                // 49
  virtual int readDouble(double* value);                            // 50
  virtual int writeDouble(double value);                            // 51
  virtual int readPoint2d(ZyGePoint2d* value);                      // 52
  virtual int writePoint2d(const ZyGePoint2d& value);               // 53
  virtual int readPoint3d(ZyGePoint3d* value);                      // 54
  virtual int writePoint3d(const ZyGePoint3d& value);               // 55
  virtual int readVector2d(ZyGeVector2d* value);                    // 56
  virtual int writeVector2d(const ZyGeVector2d& value);             // 57
  virtual int readVector3d(ZyGeVector3d* value);                    // 58
  virtual int writeVector3d(const ZyGeVector3d& value);             // 59
  virtual int readScale3d(ZyGeScale3d* value);                      // 60
  virtual int writeScale3d(const ZyGeScale3d& value);               // 61
  virtual int readBytes(void* buffer, unsigned int length);         // 62
  virtual int writeBytes(const void* buffer, unsigned int length);  // 63
};

// One item read from a DXF filer. The reader fills it; the first 16 bytes
// are the filer's own bookkeeping and the value starts 16 bytes in.
struct ZyDbDxfItem {
  ZyDbDxfItem* link;  // the filer's, never followed by the library
  int groupCode;      // the item's group code, as the filer found it
  int reserved;
  union {
    short int16;    // both boolean kinds
    int int32;      // longs
    double real;    // doubles
    double xyz[3];  // 2D points and vectors use the first two
  } value;
};
static_assert(offsetof(ZyDbDxfItem, value) == 16, "the item value starts 16 bytes in");
static_assert(sizeof(ZyDbDxfItem) == 40, "a DXF item is the header and three doubles");

// The group-coded text drawing filer. Writes take the group code first;
// doubles, points and vectors also take a precision (-1: the filer's own).
// Slot numbers as for ZyDbDwgFiler.
class ZYGE_API ZyDbDxfFiler {
 public:
  ZyDbDxfFiler() = default;
  ZyDbDxfFiler(const ZyDbDxfFiler&) = delete;
  ZyDbDxfFiler& operator=(const ZyDbDxfFiler&) = delete;

  virtual ~ZyDbDxfFiler();  // slots 0, 1

  virtual int filerType() const;               // 2
  virtual int rewindFiler();                   // 3
  virtual void setFilerStatus(int status);     // 4
  virtual void resetFilerStatus();             // 5
  virtual int precision() const;               // 6
  virtual void setPrecision(int decimals);     // 7
  virtual bool includesDefaultValues() const;  // 8
  // The status of the last operation.
  virtual int filerStatus() const;                // 9
  virtual bool atEndOfObject();                   // 10
  virtual bool atSubclassData(const char* name);  // 11
  virtual bool atExtendedData();                  // 12
  virtual bool atEmbeddedObjectStart();           // 13
  virtual int pushBackItem();                     // 14
  virtual int writeEmbeddedObjectStart();         // 15
  // The drawing version the filer reads or writes, and a maintenance number.
  virtual int dxfVersion(int* version, int* maintenance) const;      // 16
  virtual int writeString(int groupCode, const char* text);          // 17
  virtual int writeHandle(int groupCode, unsigned long long value);  // 18
  virtual int writeExtendedDataStart();                              // 19
  // Fills item with the next item of the stream.
  virtual int readItem(ZyDbDxfItem* item);                                             // 20
  virtual int writeInt8(int groupCode, signed char value);                             // 21
  virtual int writeUInt8(int groupCode, unsigned char value);                          // 22
  virtual int writeInt16(int groupCode, short value);                                  // 23
  virtual int writeUInt16(int groupCode, unsigned short value);                        // 24
  virtual int writeUInt32(int groupCode, unsigned int value);                          // 25
  virtual int writeInt64(int groupCode, long long value);                              // 26
  virtual int writeUInt64(int groupCode, unsigned long long value);                    // 27
  virtual int writeAngle(int groupCode, double value, int precision);                  // 28
  virtual int writeInt32(int groupCode, int value);                                    // 29
  virtual int writeBoolean(int groupCode, bool value);                                 // 30
  virtual int writeDistance(int groupCode, double value, int precision);               // 31
  virtual int writeScale3d(int groupCode, const ZyGeScale3d& value, int precision);    // 32
  virtual int writeBytes(int groupCode, const void* buffer, unsigned int length);      // 33
  virtual int writeWideString(int groupCode, const wchar_t* text);                     // 34
  virtual int writeChar(int groupCode, char value);                                    // 35
  virtual int writeBool(int groupCode, bool value);                                    // 36
  virtual int writeDouble(int groupCode, double value, int precision);                 // 37
  virtual int writePoint2d(int groupCode, const ZyGePoint2d& value, int precision);    // 38
  virtual int writePoint3d(int groupCode, const ZyGePoint3d& value, int precision);    // 39
  virtual int writeVector2d(int groupCode, const ZyGeVector2d& value, int precision);  // 40
  virtual int writeVector3d(int groupCode, const ZyGeVector3d& value, int precision);  // 41
};

class ZyGeFiler;

// The host's filing service for the entity kinds the library does not file
// itself (hatches, clip boundaries, helices, discrete splines and any kind
// unknown to it). The library reaches it only through m_pHost and these
// four operations, slots 0 to 3 (no virtual destructor: the library never
// deletes the service). Each returns 0 on success; a read gives the caller
// a new handle it owns in `out`.
class ZYGE_API ZyGeFileIOService {
 public:
  ZyGeFileIOService() = default;
  ZyGeFileIOService(const ZyGeFileIOService&) = delete;
  ZyGeFileIOService& operator=(const ZyGeFileIOService&) = delete;

  virtual int writeZyGeEntity2d(ZyGeFiler* filer, const ZyGeEntity2d& entity,
                                const ZyPemvoVersion& version);  // 0
  virtual int writeZyGeEntity3d(ZyGeFiler* filer, const ZyGeEntity3d& entity,
                                const ZyPemvoVersion& version);  // 1
  virtual int readZyGeEntity2d(ZyGeFiler* filer, ZyGeEntity2d*& out, ZyGe::EntityId id,
                               const ZyPemvoVersion& version);  // 2
  virtual int readZyGeEntity3d(ZyGeFiler* filer, ZyGeEntity3d*& out, ZyGe::EntityId id,
                               const ZyPemvoVersion& version);  // 3

  // The service the host installed; null at load. The library only reads it.
  static ZyGeFileIOService* m_pHost;

 protected:
  ~ZyGeFileIOService() = default;
};

#endif

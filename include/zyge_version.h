// The library version record and the library's own version.
#ifndef ZYGE_VERSION_H
#define ZYGE_VERSION_H

#include "zyge_export.h"

// Ten bytes: major, minor, corrective and schema version, then six bytes that
// no constructor or setter gives a meaning; they travel with copies and are
// ignored by every comparison.
class ZYGE_API ZyPemvoVersion {
 public:
  // 2.0.0.0, the current release.
  constexpr ZyPemvoVersion() : ZyPemvoVersion(2, 0, 0, 0) {}
  constexpr ZyPemvoVersion(unsigned char major, unsigned char minor, unsigned char corrective,
                           unsigned char schema)
      : m_major(major), m_minor(minor), m_corrective(corrective), m_schema(schema), m_spare{} {}
  ZyPemvoVersion(const ZyPemvoVersion& other);
  ZyPemvoVersion& operator=(const ZyPemvoVersion& other);

  constexpr unsigned char majorVersion() const { return m_major; }
  constexpr unsigned char minorVersion() const { return m_minor; }
  constexpr unsigned char correctiveVersion() const { return m_corrective; }
  constexpr unsigned char schemaVersion() const { return m_schema; }
  void setMajorVersion(unsigned char v) { m_major = v; }
  void setMinorVersion(unsigned char v) { m_minor = v; }
  void setCorrectiveVersion(unsigned char v) { m_corrective = v; }
  void setSchemaVersion(unsigned char v) { m_schema = v; }

  bool operator==(const ZyPemvoVersion& other) const {
    return m_major == other.m_major && m_minor == other.m_minor &&
           m_corrective == other.m_corrective && m_schema == other.m_schema;
  }
  bool operator!=(const ZyPemvoVersion& other) const { return !(*this == other); }
  bool operator<(const ZyPemvoVersion& other) const {
    if (m_major != other.m_major) return m_major < other.m_major;
    if (m_minor != other.m_minor) return m_minor < other.m_minor;
    if (m_corrective != other.m_corrective) return m_corrective < other.m_corrective;
    return m_schema < other.m_schema;
  }
  bool operator<=(const ZyPemvoVersion& other) const { return *this < other || *this == other; }
  bool operator>(const ZyPemvoVersion& other) const { return !(*this <= other); }
  bool operator>=(const ZyPemvoVersion& other) const { return !(*this < other); }

  static const ZyPemvoVersion kRelease0_95;  // 0.0.0.0
  static const ZyPemvoVersion kReleaseQam;   // 1.0.0.0
  static const ZyPemvoVersion kReleaseWex;   // 2.0.0.0

 private:
  unsigned char m_major;
  unsigned char m_minor;
  unsigned char m_corrective;
  unsigned char m_schema;
  [[maybe_unused]] unsigned char m_spare[6];  // carried, never interpreted
};

namespace ZyGe {
// The version of this library; kReleaseWex from load on.
extern ZYGE_API ZyPemvoVersion gLibVersion;
}  // namespace ZyGe

#endif

// The generated version header.
#include <gtest/gtest.h>
#include <zyge_version.h>

#include <cstdio>

// Catches a string configured from other numbers than the three macros (a
// stale template, a tweak component, a missing patch number).
TEST(PackageVersion, StringSpellsTheThreeNumbers) {
#if !(ZYGE_VERSION_MAJOR >= 0 && ZYGE_VERSION_MINOR >= 0 && ZYGE_VERSION_PATCH >= 0)
#error "the version macros must be integers usable in #if"
#endif
  char expected[64];
  std::snprintf(expected, sizeof expected, "%d.%d.%d", ZYGE_VERSION_MAJOR, ZYGE_VERSION_MINOR,
                ZYGE_VERSION_PATCH);
  EXPECT_STREQ(ZYGE_VERSION_STRING, expected);
}

// Catches the package version leaking into the library's own version record,
// which hosts and filed data compare against.
TEST(PackageVersion, LibraryVersionRecordIsNotThePackageVersion) {
  EXPECT_EQ(ZyGe::gLibVersion, ZyPemvoVersion::kReleaseWex);
}

// The bounded copies of the host's compatibility library, as the library
// calls them internally. Not exported: a host keeps its own functions of these
// names, and code outside the library copies through zyBoundedCopy and
// zyBoundedMove (zyge_platform.h).
#ifndef ZYGE_PLATFORM_BOUNDED_COPY_H
#define ZYGE_PLATFORM_BOUNDED_COPY_H

#include <cstddef>

extern "C" {

// 0 on success; overlapping ranges are copied as by memmove. On bad arguments
// (null pointer, a size above SIZE_MAX / 2, count > destSize) an error code
// (EINVAL or ERANGE) and nothing is written past destSize bytes of dest: when
// dest and destSize are usable, the destination is zero-filled.
__attribute__((visibility("hidden"))) int memcpy_s(void* dest, size_t destSize, const void* src,
                                                   size_t count);
__attribute__((visibility("hidden"))) int memmove_s(void* dest, size_t destSize, const void* src,
                                                    size_t count);

}  // extern "C"

#endif

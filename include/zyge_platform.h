// The services the library takes from its host's runtime: the stack-heap
// allocator, bounded memory copies and the combined sine-cosine.
#ifndef ZYGE_PLATFORM_H
#define ZYGE_PLATFORM_H

#include <cstddef>

#include "zyge_export.h"

extern "C" {

// Returns a block of at least `size` bytes, suitably aligned for any object.
// `hint` is the address of the object that will own the block; the allocator
// may use it to place the block near its owner. Null when out of memory.
ZYGE_API void* zyStackHeapAlloc(size_t size, const void* hint);

// Releases a block from zyStackHeapAlloc or from malloc. Null is ignored.
ZYGE_API void zyStackHeapFree(void* block);

// True when `address` lies in the calling thread's stack. The answer for one
// address does not change while the address is in use.
ZYGE_API bool zyIsStackAddress(const void* address);

// Bounded copies (the library's memcpy_s and memmove_s, which it keeps to
// itself). 0 on success; overlapping ranges are copied as by memmove. On bad
// arguments (null pointer, a size above SIZE_MAX / 2, count > destSize) an
// error code (EINVAL or ERANGE) and nothing is written past destSize bytes of
// dest: when dest and destSize are usable, the destination is zero-filled.
ZYGE_API int zyBoundedCopy(void* dest, size_t destSize, const void* src, size_t count);
ZYGE_API int zyBoundedMove(void* dest, size_t destSize, const void* src, size_t count);

// Sine and cosine of one angle in one call.
ZYGE_API void zySinCos(double angle, double* sine, double* cosine);

}  // extern "C"

#if defined(ZYGE_BUILDING)
#include "platform/bounded_copy.h"  // memcpy_s and memmove_s inside the library
#endif

#endif

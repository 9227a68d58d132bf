// Stand-ins for the host runtime's bounded copies. They are the library's own:
// hidden, so that they never interpose on a host's functions of these names.
#include "platform/bounded_copy.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kRSizeMax = SIZE_MAX >> 1;

// Both copies check alike and move the bytes: overlapping ranges would be
// undefined for memcpy; moving them keeps the bytes intact instead of failing
// a caller that copies within one buffer.
int boundedMove(void* dest, size_t destSize, const void* src, size_t count) {
  if (dest == nullptr || destSize > kRSizeMax) return EINVAL;
  if (src == nullptr || count > kRSizeMax || count > destSize) {
    std::memset(dest, 0, destSize);
    return src == nullptr ? EINVAL : ERANGE;
  }
  if (count != 0) std::memmove(dest, src, count);
  return 0;
}

}  // namespace

extern "C" {

int memcpy_s(void* dest, size_t destSize, const void* src, size_t count) {
  return boundedMove(dest, destSize, src, count);
}

int memmove_s(void* dest, size_t destSize, const void* src, size_t count) {
  return boundedMove(dest, destSize, src, count);
}

}  // extern "C"

// Export macro of the zyge shared library. Every exported class and function
// carries ZYGE_API; everything else is hidden.
#ifndef ZYGE_EXPORT_H
#define ZYGE_EXPORT_H

#if defined(_WIN32)
#  if defined(ZYGE_BUILDING)
#    define ZYGE_API __declspec(dllexport)
#  else
#    define ZYGE_API __declspec(dllimport)
#  endif
#else
#  define ZYGE_API __attribute__((visibility("default")))
#endif

#endif

// Library-wide switches and the user-break hook.
#ifndef ZYGE_UTIL_H
#define ZYGE_UTIL_H

#include "zyge_export.h"

// The default user-break hook: never asks to stop.
ZYGE_API bool ZyGeBreakFunc();

class ZYGE_API ZyGeUtil {
 public:
  // Variant selector of the composite-curve offset, composite intersection and
  // the trimmed offset's junction set-up.
  static short offsetMethod;
  // Non-zero while the trimmed offset builds its junction list: the curve
  // intersection engine then keeps its sample data linked to the curves.
  static short exactOffset;
  // Polled by long iterations; true abandons the computation.
  static bool (*gBreakFunc)();
};

#endif

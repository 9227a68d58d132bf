// The line adapters of the line searches in nm_funcn.cpp. Library-internal:
// not exported.
#ifndef ZYGE_NUMERICS_NM_LINE_ADAPTERS_H
#define ZYGE_NUMERICS_NM_LINE_ADAPTERS_H

#include "nm_funcn.h"
#include "nm_vector.h"

// Line adapters: g(t) = f(p + t d) as an NmFunc / NmFuncC1 whose handle is the
// adapter record. HandleD1 extends Handle1 by the gradient, so compute1 reads
// either record; pass a HandleD1 as its Handle1 base.
struct Handle1 {
  NmVector p;  // start point
  NmVector d;  // direction
  NmFuncN fn;  // the function (value callback and handle)
};

struct HandleD1 : Handle1 {
  NmFuncNC1::Gradient grad = nullptr;
};

// f(p + t d) of a Handle1 (or the Handle1 base of a HandleD1).
double compute1(void* h, double t);
// grad(p + t d) . d of a HandleD1 passed as its Handle1 base: the derivative
// along the ray.
double computeD1(void* h, double t);

#endif

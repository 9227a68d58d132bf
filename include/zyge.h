// Everything the zyge library exports.
#ifndef ZYGE_H
#define ZYGE_H

#include "zyge_export.h"
#include "zyge_platform.h"

#endif

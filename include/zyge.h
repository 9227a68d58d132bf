// Everything the zyge library exports.
#ifndef ZYGE_H
#define ZYGE_H

#include "zyge_export.h"
#include "zyge_platform.h"
#include "nm_vector.h"
#include "nm_matrix.h"
#include "nm_list.h"
#include "nm_func.h"
#include "nm_funcn.h"
#include "nm_bound.h"
#include "zyge_array.h"
#include "zyge_cached_segment_info.h"

#include "zyge_fwd.h"
#include "zyge_version.h"
#include "zyge_tol.h"
#include "zyge_util.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_matrix2d.h"
#include "zyge_matrix3d.h"
#include "zyge_scale.h"
#include "zyge_imp_object.h"
#include "zyge_entity_id.h"
#include "zyge_imp_entity.h"
#include "zyge_entity.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_bound_block.h"
#include "zyge_interval.h"
#include "zyge_imp_point.h"
#include "zyge_imp_linear.h"
#endif

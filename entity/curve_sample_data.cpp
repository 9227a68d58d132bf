// The intersection engine's sample cache: sampling and refining curve ranges
// into point/tangent records, finding or building the sample data of a curve
// range, and carrying cached samples into another working frame.
#include "zyge_curve_sample_data.h"

#include <cmath>
#include <new>

#include "nm_matrix.h"
#include "nm_vector.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_point.h"
#include "zyge_util.h"

#include "curve_int_common.h"

namespace {

// The first sampling of a range: nine records, the fifth one in the middle.
constexpr int kInitialSamples = 9;

// One sample record at t: the point and the tangent in the cursor's frame.
// A vanishing tangent (a cusp) is replaced by the second derivative, and
// when that vanishes too, by the X axis, so that every record carries a
// direction for the tangent cone.
void takeSample(ZyGeImpPointOnCurve3d& cursor, double t, int dim, NmVector& record) {
  ZyGeVector3d tangent = cursor.deriv(1, t);
  const ZyGePoint3d p = cursor.point();
  if (tangent.length() < Nm::kEpsilon) {
    tangent = cursor.deriv(2);
    // A stationary stretch has no direction: any will do for the cone, but
    // the length must stay below kEpsilon like the real speed. Box fits
    // probe along it as far as the curve could move in one sample step, and
    // the self-search sizes its parameter tolerance by the fastest sample:
    // a unit length fails the bulge test of every box over the stretch, and
    // refining never mends it.
    if (tangent.length() < Nm::kEpsilon) tangent = Nm::kEpsilon * ZyGeVector3d::kXAxis;
  }
  record.reset(2 * dim);
  record[0] = p.x;
  record[1] = p.y;
  if (dim == 3) {
    record[2] = p.z;
    record[3] = tangent.x;
    record[4] = tangent.y;
    record[5] = tangent.z;
  } else {
    record[2] = tangent.x;
    record[3] = tangent.y;
  }
}

void sampleRange(ZyGeImpPointOnCurve3d& cursor, double from, double to, int dim, NmList& list,
                 int& first, int& last, int& middle) {
  NmVector record(2 * dim);
  if (list.count() == 0) {
    // Nine samples at from and eight equal steps up to `to`.
    const double step = (to - from) * 0.125;
    for (int i = 0; i < kInitialSamples; ++i) {
      const double t = i + 1 == kInitialSamples ? to : from + i * step;
      takeSample(cursor, t, dim, record);
      list.append(record);
      if (i == kInitialSamples / 2) middle = list.locus();
    }
    first = 0;
    last = list.last();
    return;
  }

  // Refinement: a new sample halfway between every two neighbours of the
  // range, so n samples become 2n - 1 and every old position stays valid.
  const int n = list.count(first, last);
  if (n < 2) return;
  const double step = (to - from) / (n - 1);
  const int oldMiddleIndex = (n - 1) / 2;
  int newMiddle = -1;
  list.atLocus(first);
  for (int i = 0; i + 1 < n; ++i) {
    if (i == oldMiddleIndex) newMiddle = list.locus();
    takeSample(cursor, from + (i + 0.5) * step, dim, record);
    list.insert(record);
    ++list;
    if (list.locus() < 0) break;  // ran off the end of the list
  }
  // The old sample at index (n - 1) / 2 stands in the middle of the refined
  // range; a range of two keeps its middle.
  if (n > 2 && newMiddle >= 0) middle = newMiddle;
}

// Pre-order walk (node, left subtree, right subtree) moving the tree's
// current node. The depth is that of the subdivision, a few hundred levels
// at most.
void transformNodes(ZyGeObjBinTree<ZyGeBoundData>& tree, const NmMatrix& A, const NmVector& b) {
  ZyGeObjBinTree<ZyGeBoundData>::Node* node = tree.current();
  if (node == nullptr) return;
  ZyGeBoundData& d = node->data;
  if (d.boxValid) {
    d.box *= A;
    d.box += b;
  }
  if (d.coneValid) {
    d.cone *= A;
    if (d.cone.isEmpty() || d.cone.numGenerators() == 0) d.coneValid = false;
  }
  if (node->left != nullptr) {
    tree.setCurrent(node->left);
    transformNodes(tree, A, b);
    tree.setCurrent(node);
  }
  if (node->right != nullptr) {
    tree.setCurrent(node->right);
    transformNodes(tree, A, b);
    tree.setCurrent(node);
  }
}

}  // namespace

// ---- ZyGeCurveSampleData ---------------------------------------------------------

ZyGeCurveSampleData::ZyGeCurveSampleData(ZyGeBoundData& rootData, int dim,
                                         ZyGeImpPointOnCurve3d& cursor,
                                         const ZyGeMatrix3d& transform, double zOffset)
    : ZyGeImpObject(),
      m_transform(transform),
      m_list(2 * (dim == 2 ? 2 : 3)),
      m_tree(),
      m_zOffset(zOffset),
      m_dim(dim == 2 ? 2 : 3) {
  m_tree.setRoot(rootData);
  sampleRange(cursor, rootData.range.lowerBound(), rootData.range.upperBound(), m_dim, m_list,
              rootData.first, rootData.last, rootData.middle);
  m_tree = rootData;
}

ZyGeCurveSampleData::~ZyGeCurveSampleData() = default;

bool ZyGeCurveSampleData::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (id == ZyGe::kCurveSampleData) return true;
  return ZyGeImpObject::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeCurveSampleData::type(bool /*asPublic*/) const { return ZyGe::kCurveSampleData; }

ZyGeImpObject* ZyGeCurveSampleData::copy() const { return nullptr; }

void ZyGeCurveSampleData::eventModified(const ZyGeLink& /*link*/) {
  // The destructor takes the cache link out of the curve's chain.
  delete this;
}

void ZyGeCurveSampleData::eventDeleted(const ZyGeLink& /*link*/) {}

void ZyGeCurveSampleData::eventTransformed(const ZyGeLink& /*link*/,
                                           const ZyGeMatrix3d& /*matrix*/) {
  // Carrying the samples along would have to map them by T·M·T⁻¹ in the
  // stored frame T (not into the frame M), and a 2D frame cannot hold a
  // curve moved out of its plane at all; a fresh sampling is always right.
  delete this;
}

// ---- Sampling and the cache ------------------------------------------------------

void ZyGeCurveIntersection::getSampleList(ZyGeImpPointOnCurve3d& cursor, double from, double to,
                                          int dim, NmList& list, int& first, int& last,
                                          int& middle) {
  if (dim != 2 && dim != 3) return;
  sampleRange(cursor, from, to, dim, list, first, last, middle);
}

void ZyGeCurveIntersection::getSampleData(ZyGeImpPointOnCurve3d& cursor,
                                          const ZyGeImpInterval& range, int dim,
                                          ZyGeCurveSampleData*& sampleData,
                                          const ZyGeMatrix3d& transform, double zOffset) {
  sampleData = nullptr;
  const ZyGeImpCurve3d* curve = cursor.curve();
  if (curve == nullptr || (dim != 2 && dim != 3)) return;

  // The range as it is sampled: an open side of a line reaches out to
  // 1e6 units of length from its base. The lookup compares this clipped range, so that a search
  // over an unbounded line finds the cache an earlier one left instead of adding another on every
  // run.
  ZyGeImpInterval wanted(range);
  if (curve->isKindOf(ZyGe::kLinearEnt3d, false)) {
    const double reach = zyge_curve_int_detail::linearReach(*curve);
    if (!wanted.isBoundedBelow()) wanted.setLower(-reach);
    if (!wanted.isBoundedAbove()) wanted.setUpper(reach);
  }

  for (const ZyGeLink* link = curve->firstLink(kLinkCurveSampleData); link != nullptr;
       link = curve->nextLink(link, kLinkCurveSampleData)) {
    if (link->owner != curve || link->member == nullptr ||
        !link->member->isKindOf(ZyGe::kCurveSampleData, false)) {
      continue;
    }
    auto* found = static_cast<ZyGeCurveSampleData*>(link->member);
    ZyGeObjBinTree<ZyGeBoundData>::Node* root = found->tree().root();
    if (root == nullptr || !(root->data.range == wanted)) continue;

    found->tree().toRoot();
    ZyGeTol exact;
    exact.pointTol = 0.0;
    exact.vectorTol = 0.0;
    if (found->dim() != dim || (dim == 2 && !found->transform().isEqualTo(transform, exact))) {
      transformSampleData(found, transform, zOffset, dim);
    }
    sampleData = found;
    return;
  }

  ZyGeBoundData data;
  data.range = wanted;
  ZyGeCurveSampleData* made =
      new (std::nothrow) ZyGeCurveSampleData(data, dim, cursor, transform, zOffset);
  if (made == nullptr) return;
  // Only while the trimmed offset builds its junctions does the curve keep
  // the samples: the link holds them, and deleteIfNotUsed hands them over.
  if (static_cast<short>(ZyGeUtil::exactOffset) != 0 &&
      curve->createLink(*made, kLinkCurveSampleData)) {
    made->deleteIfNotUsed();
  }
  sampleData = made;
}

void ZyGeCurveIntersection::transformSampleData(ZyGeCurveSampleData* sampleData,
                                                const ZyGeMatrix3d& transform, double zOffset,
                                                int dim) {
  if (sampleData == nullptr || (dim != 2 && dim != 3)) return;
  // Old frame coordinates to new ones. 2D samples carry no z: the old
  // frame's z offset stands in for it in the translation (a 3D frame's
  // offset is 0, its samples carry z).
  const ZyGeMatrix3d R = transform * sampleData->transform().inverse();
  const int oldDim = sampleData->dim();
  NmMatrix A(dim, oldDim);
  NmVector b(dim);
  for (int i = 0; i < dim; ++i) {
    for (int j = 0; j < oldDim; ++j) A(i, j) = R.entry[i][j];
    b[i] = R.entry[i][3] + sampleData->zOffset() * R.entry[i][2];
  }
  sampleData->tree().toRoot();
  transformTree(sampleData->tree(), A, b);
  sampleData->tree().toRoot();
  transformList(sampleData->list(), A, b);
  sampleData->setTransform(transform);
  sampleData->setZOffset(zOffset);
  sampleData->setDim(dim);
}

void ZyGeCurveIntersection::transformList(NmList& list, const NmMatrix& A, const NmVector& b) {
  const int r = A.rowDim();
  const int c = A.colDim();
  if (r < 1 || c < 1 || list.dim() != 2 * c) return;
  // Points are mapped affinely, tangents linearly: A twice on the diagonal,
  // b on the point half only.
  NmMatrix blocks(2 * r, 2 * c);
  for (int i = 0; i < r; ++i) {
    for (int j = 0; j < c; ++j) {
      blocks(i, j) = A(i, j);
      blocks(r + i, c + j) = A(i, j);
    }
  }
  list *= blocks;
  NmVector shift(2 * r);
  for (int i = 0; i < r && i < b.dim(); ++i) shift[i] = b[i];
  list += shift;
}

void ZyGeCurveIntersection::transformTree(ZyGeObjBinTree<ZyGeBoundData>& tree, const NmMatrix& A,
                                          const NmVector& b) {
  transformNodes(tree, A, b);
}

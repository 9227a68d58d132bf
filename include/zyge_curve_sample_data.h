// The per-curve sample cache of the curve/curve intersection engine.
//
// The engine never works on a curve directly but on samples: records of a
// point and a tangent (2 x dim doubles: x, y[, z], tx, ty[, tz]) in a working
// frame, kept in one NmList per curve, and a binary tree of parameter ranges
// whose nodes carry a bound block of their samples and a cone of their
// tangents. Ranges are addressed by the list positions of their first and
// last samples; refinement inserts samples between existing ones, so those
// positions stay valid for the life of the list.
//
// The curve/curve search keeps the sample data of both curves linked to them
// (link kind kLinkCurveSampleData; a few ranges per curve, under the curve's
// cache lock), and while ZyGeUtil::exactOffset is non-zero every search does,
// so that later searches over the same curve range start from the ranges,
// boxes and cones already built. The cache dies with its curve, and with any
// change or transformation of it.
#ifndef ZYGE_CURVE_SAMPLE_DATA_H
#define ZYGE_CURVE_SAMPLE_DATA_H

#include <cassert>

#include "nm_bound.h"
#include "nm_list.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_imp_object.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

class ZyGeImpPointOnCurve3d;

// One parameter range of one curve with the bounds of its samples.
class ZyGeBoundData {
 public:
  ZyGeBoundData() noexcept
      : range(1e-12), boxValid(false), coneValid(false), first(-1), last(-1), middle(-1) {}

  ZyGeImpInterval range;
  NmBoundBlock box;  // of the range's sample points
  NmBoundCone cone;  // of the range's sample tangents
  bool boxValid;     // the box has been computed
  bool coneValid;    // the result of the cone computation
  int first;         // list positions of the range's first, last and middle
  int last;          // sample; -1 until known
  int middle;
};

// A binary tree of values with a cursor (the current node). Nodes are made
// with operator new and own their subtrees; the tree owns its root.
template <class T>
class ZyGeObjBinTree {
 public:
  struct Node {
    explicit Node(const T& value) : data(value), left(nullptr), right(nullptr) {}
    T data;
    Node* left;
    Node* right;
  };

  ZyGeObjBinTree() noexcept : m_root(nullptr), m_current(nullptr) {}
  ~ZyGeObjBinTree() { remove(m_root); }
  ZyGeObjBinTree(const ZyGeObjBinTree&) = delete;
  ZyGeObjBinTree& operator=(const ZyGeObjBinTree&) = delete;

  // Replaces the whole tree by a single root holding a copy of value; the
  // root becomes the current node.
  void setRoot(const T& value) {
    remove(m_root);
    m_root = new Node(value);
    m_current = m_root;
  }

  Node* root() const noexcept { return m_root; }
  Node* current() const noexcept { return m_current; }
  void toRoot() noexcept { m_current = m_root; }
  // The node must belong to this tree (or be null).
  void setCurrent(Node* node) noexcept { m_current = node; }

  // The current node's value; there must be a current node.
  T& data() noexcept {
    assert(m_current != nullptr);
    return m_current->data;
  }
  const T& data() const noexcept {
    assert(m_current != nullptr);
    return m_current->data;
  }

  // A new node holding a copy of value becomes the current node's left
  // (right) child, replacing any subtree there, and then the current node.
  // Without a current node nothing happens.
  void atLeft(const T& value) { attach(value, true); }
  void atRight(const T& value) { attach(value, false); }

  // Overwrites the current node's value (nothing without a current node).
  ZyGeObjBinTree& operator=(const T& value) {
    if (m_current != nullptr) m_current->data = value;
    return *this;
  }

  // Deletes the node and its subtree, left subtree first; a deleted current
  // node leaves the tree without one. The pointer is set to null.
  void remove(Node*& node) noexcept {
    Node* doomed = node;  // node may be a reference to m_root or m_current
    if (doomed == nullptr) return;
    remove(doomed->left);
    remove(doomed->right);
    if (doomed == m_current) m_current = nullptr;
    if (doomed == m_root) m_root = nullptr;
    node = nullptr;
    delete doomed;
  }

 private:
  void attach(const T& value, bool left) {
    if (m_current == nullptr) return;
    Node*& slot = left ? m_current->left : m_current->right;
    Node* fresh = new Node(value);
    remove(slot);
    slot = fresh;
    m_current = fresh;
  }

  Node* m_root;
  Node* m_current;
};

// The sample data of one curve range (entity type 72). Made by the engine
// with malloc (plain new) and released through the deleting destructor.
class ZYGE_API ZyGeCurveSampleData : public ZyGeImpObject {
 public:
  // Samples the range of rootData through the cursor (which stands on the
  // curve and carries the working frame as its transform) into a new list of
  // records of 2 x dim doubles, sets rootData's first, last and middle, and
  // makes the tree's root from it. dim is 2 or 3.
  ZyGeCurveSampleData(ZyGeBoundData& rootData, int dim, ZyGeImpPointOnCurve3d& cursor,
                      const ZyGeMatrix3d& transform, double zOffset);
  ~ZyGeCurveSampleData() override;
  ZyGeCurveSampleData(const ZyGeCurveSampleData&) = delete;
  ZyGeCurveSampleData& operator=(const ZyGeCurveSampleData&) = delete;

  // True for 72, otherwise the base's answer.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  ZyGe::EntityId type(bool asPublic) const override;  // 72
  // Sample data is never copied: null.
  ZyGeImpObject* copy() const override;
  // The curve changed: the samples are stale and this object deletes itself.
  void eventModified(const ZyGeLink& link) override;
  // The curve is going; the pending-delete mark of the cache link deletes
  // this object when the link goes.
  void eventDeleted(const ZyGeLink& link) override;
  // The curve moved. The samples are expressed in a working frame of the old
  // curve; rather than re-deriving that frame they are dropped as on a
  // change, and the next search samples the moved curve afresh.
  void eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& matrix) override;

  NmList& list() noexcept { return m_list; }
  const NmList& list() const noexcept { return m_list; }
  ZyGeObjBinTree<ZyGeBoundData>& tree() noexcept { return m_tree; }
  const ZyGeObjBinTree<ZyGeBoundData>& tree() const noexcept { return m_tree; }
  const ZyGeMatrix3d& transform() const noexcept { return m_transform; }
  double zOffset() const noexcept { return m_zOffset; }
  int dim() const noexcept { return m_dim; }
  void setTransform(const ZyGeMatrix3d& transform) noexcept { m_transform = transform; }
  void setZOffset(double zOffset) noexcept { m_zOffset = zOffset; }
  void setDim(int dim) noexcept { m_dim = dim; }

 private:
  ZyGeMatrix3d m_transform;  // the working frame the samples are expressed in
  NmList m_list;
  ZyGeObjBinTree<ZyGeBoundData> m_tree;  // the root covers the sampled range
  double m_zOffset;                      // the frame's z of the curve's plane (0 in 3D)
  int m_dim;                             // 2 or 3
};

#endif

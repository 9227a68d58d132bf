// Taking a composite apart and making new curves from it: explode, split,
// join, conversion to one NURBS curve, and the tangent-continuity links
// between consecutive pieces.
#include <cmath>
#include <memory>

#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_offset_curve.h"

namespace {

ZyGeImpCurve3d* curveCopy(const ZyGeImpCurve3d& c) {
  return static_cast<ZyGeImpCurve3d*>(c.copy());
}

// A composite made of the list, which it then owns through its links; the
// same 2D or 3D kind as `like`.
ZyGeImpCompositeCurve3d* compositeOwning(const ZyArray<void*>& list, int likeTag) {
  auto* result = new ZyGeImpCompositeCurve3d(list, false);
  result->entityTag = likeTag < 0 ? -ZyGe::kCompositeCurve2d : ZyGe::kCompositeCurve3d;
  for (int i = 0; i < list.length(); ++i) {
    static_cast<void>(static_cast<ZyGeImpCurve3d*>(list[i])->deleteIfNotUsed());
  }
  return result;
}

}  // namespace

bool ZyGeImpCompositeCurve3d::explode(ZyArray<void*>& curves, ZyArray<int>& isNew,
                                      const ZyGeImpInterval* range) const {
  curves.setLogicalLength(0);
  isNew.setLogicalLength(0);
  int first = 0, last = -1;
  ZyGeImpInterval firstRange, lastRange;
  ZyGePoint3d startPoint, firstStart, endPoint, lastEnd;
  if (!getIntervalCurves(range != nullptr ? *range : m_interval, first, last, firstRange, lastRange,
                         startPoint, firstStart, endPoint, lastEnd, ZyGeContext::gTol)) {
    return false;
  }
  for (int k = first; k <= last; ++k) {
    const ZyGeImpCurve3d* piece = curve(k);
    if (piece == nullptr) continue;
    ZyGeImpInterval r;
    if (k == first) {
      r = firstRange;
    } else if (k == last) {
      r = lastRange;
    } else {
      piece->getInterval(r, false, false);
    }
    ZyArray<void*> parts;
    ZyArray<int> flags;
    if (piece->explode(parts, flags, &r)) {
      for (int j = 0; j < parts.length(); ++j) {
        curves.append(parts[j]);
        isNew.append(j < flags.length() ? flags[j] : 0);
      }
      continue;
    }
    // An end piece the range cuts is handed over as the covered part of
    // itself: a zero-distance offset keeps the piece's exact geometry and
    // parameters without needing a split for every curve kind.
    const bool cutStart = k == first && !startPoint.isEqualTo(firstStart, ZyGeContext::gTol);
    const bool cutEnd = k == last && !endPoint.isEqualTo(lastEnd, ZyGeContext::gTol);
    if (cutStart || cutEnd) {
      auto* part = new ZyGeImpOffsetCurve3d(*piece, ZyGeVector3d(0, 0, 0), 0.0, false);
      part->entityTag = entityTag < 0 ? -ZyGe::kOffsetCurve2d : ZyGe::kOffsetCurve3d;
      static_cast<void>(part->setInterval(r, true));
      curves.append(part);
      isNew.append(1);
    } else {
      curves.append(const_cast<ZyGeImpCurve3d*>(piece));
      isNew.append(0);
    }
  }
  return true;
}

void ZyGeImpCompositeCurve3d::getSplitCurves(double param, ZyGeImpCurve3d*& first,
                                             ZyGeImpCurve3d*& second) const {
  first = nullptr;
  second = nullptr;
  // Without pieces there is nothing to split.
  if (numCurves() == 0 || !std::isfinite(param) || !m_interval.contains(param)) return;
  const int tag = entityTag < 0 ? -ZyGe::kCompositeCurve2d : ZyGe::kCompositeCurve3d;
  auto* head = new ZyGeImpCompositeCurve3d(*this);
  auto* tail = new ZyGeImpCompositeCurve3d(*this);
  head->entityTag = tag;
  tail->entityTag = tag;
  ZyGeImpInterval headRange(m_interval);
  headRange.setUpper(param);
  ZyGeImpInterval tailRange(m_interval);
  tailRange.setLower(param);
  static_cast<void>(head->setInterval(headRange, true));
  static_cast<void>(tail->setInterval(tailRange, true));
  first = head;
  second = tail;
}

ZyGeImpCurve3d* ZyGeImpCompositeCurve3d::join(ZyGeImpCurve3d* other, const ZyGeTol& tol) const {
  if (other == nullptr) return nullptr;
  const int n = numCurves();
  ZyArray<void*> list(n + 1);
  for (int i = 0; i + 1 < n; ++i) list.append(curveCopy(*curve(i)));
  if (n > 0) {
    const ZyGeImpCurve3d* tailPiece = curve(n - 1);
    bool joined = false;
    if (tailPiece->isKindOf(ZyGe::kLinearEnt3d, true)) {
      ZyGeImpLinearEnt3d scratch(*static_cast<const ZyGeImpLinearEnt3d*>(tailPiece));
      if (scratch.joinWith(other, tol)) {
        list.append(scratch.copy());
        joined = true;
      }
    }
    if (!joined) {
      list.append(curveCopy(*tailPiece));
      list.append(curveCopy(*other));
    }
  } else {
    list.append(curveCopy(*other));
  }
  return compositeOwning(list, entityTag);
}

ZyGeImpNurbCurve3d* ZyGeImpCompositeCurve3d::convertToSpline(const ZyGeTol& /*tol*/) const {
  const int n = numCurves();
  if (n == 0) return nullptr;
  std::unique_ptr<ZyGeImpNurbCurve3d> result;
  for (int i = 0; i < n; ++i) {
    const ZyGeImpCurve3d* piece = curve(i);
    std::unique_ptr<ZyGeImpNurbCurve3d> nurb;
    if (piece->isKindOf(ZyGe::kLinearEnt3d, false)) {
      nurb.reset(new ZyGeImpNurbCurve3d(*static_cast<const ZyGeImpLinearEnt3d*>(piece)));
    } else if (piece->isKindOf(ZyGe::kEllipArc3d, false)) {
      nurb.reset(new ZyGeImpNurbCurve3d(*static_cast<const ZyGeImpEllipArc3d*>(piece)));
    } else if (piece->isKindOf(ZyGe::kNurbCurve3d, false)) {
      nurb.reset(new ZyGeImpNurbCurve3d(*static_cast<const ZyGeImpNurbCurve3d*>(piece)));
      // The chain uses the piece over its interval only.
      nurb->hardTrim();
    } else {
      return nullptr;
    }
    if (nurb->numControlPoints() == 0) return nullptr;
    if (result == nullptr) {
      result = std::move(nurb);
      continue;
    }
    // A join that does not take (a periodic curve on either side) would
    // leave a curve covering part of the chain: no answer instead.
    if (result->isPeriodic() || nurb->isPeriodic()) return nullptr;
    const int before = result->numControlPoints();
    result->joinWith(*nurb, ZyGeContext::gTol);
    if (result->numControlPoints() <= before) return nullptr;
  }
  if (entityTag < 0) result->entityTag = -ZyGe::kNurbCurve2d;
  return result.release();
}

void ZyGeImpCompositeCurve3d::addLinksG1Continuity(double angleTol) const {
  const int n = numCurves();
  const bool closed = isClosed(ZyGeContext::gTol);
  for (int i = 0; i < n; ++i) {
    const bool hasNext = i + 1 < n || closed;
    if (!hasNext) break;
    const ZyGeImpCurve3d* piece = curve(i);
    const ZyGeImpCurve3d* next = curve(i + 1 < n ? i + 1 : 0);
    if (piece == next) continue;
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    pieceBounds(i, a, b);
    pieceBounds(i + 1 < n ? i + 1 : 0, c, d);
    ZyArray<ZyGeVector3d> d1, d2;
    piece->evalPoint(b, 1, d1);
    next->evalPoint(c, 1, d2);
    if (d1.length() < 1 || d2.length() < 1) continue;
    const ZyGeVector3d& t1 = d1[0];
    const ZyGeVector3d& t2 = d2[0];
    if (t1.isZeroLength(ZyGeContext::gTol) || t2.isZeroLength(ZyGeContext::gTol)) continue;
    // A NaN angle fails the comparison: no link.
    if (!(std::fabs(t1.angleTo(t2)) <= angleTol)) continue;
    // Adding twice must not stack links.
    if (piece->linked(*next, kLinkG1Continuity)) continue;
    static_cast<void>(piece->createLink(*next, kLinkG1Continuity));
  }
}

void ZyGeImpCompositeCurve3d::removeLinksG1Continuity() const {
  for (int i = 0; i < numCurves(); ++i) {
    static_cast<void>(curve(i)->removeAllLinks(kLinkG1Continuity));
  }
}

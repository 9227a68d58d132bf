// The trimmed offset of every curve: the exact offset with its loops removed
// and its gaps filled. An open curve is first closed into a loop (offset,
// half-circle cap, the opposite offset run backwards, cap); the junction
// list finds where the loop meets itself, tracing keeps the outer pieces of
// the offset side, and a distance test against the curve drops what comes
// closer than the distance.
#include "trimmed_offset.h"

#include <cmath>
#include <vector>

#include "zyge_decompose_self_intersect.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_junction.h"
#include "zyge_trimmed_offset.h"
#include "zyge_util.h"

namespace {

unsigned char gbEnableOffsetOneSide = 0;

constexpr double kPi = 3.141592653589793;

bool userBreak() { return ZyGeUtil::gBreakFunc != nullptr && ZyGeUtil::gBreakFunc(); }

ZyGeImpCurve3d* asCurve(void* p) { return static_cast<ZyGeImpCurve3d*>(p); }

// Removes every sample cache (kind 9) the curve owns; each removal deletes
// the cache it held.
void dropSampleCaches(const ZyGeImpCurve3d& curve) {
  for (int guard = 0; guard < (1 << 20); ++guard) {
    ZyGeLink* link = curve.firstLink(kLinkCurveSampleData);
    while (link != nullptr && link->owner != &curve)
      link = curve.nextLink(link, kLinkCurveSampleData);
    if (link == nullptr) return;
    curve.removeLink(link, false);
  }
}

// Half-circle cap of radius |r| about centre from centre + r unit(normal x
// tangent) round the side the tangent points to.
ZyGeImpEllipArc3d* newCap(const ZyGePoint3d& centre, const ZyGeVector3d& normal,
                          const ZyGeVector3d& tangent, double r, bool twoD) {
  const ZyGeVector3d major = r * normal.crossProduct(tangent);
  const ZyGeVector3d minor = tangent.orthoProject(normal);
  auto* cap = new ZyGeImpEllipArc3d(centre, major, minor, std::fabs(r), std::fabs(r), 0.0, kPi);
  cap->entityTag = twoD ? -ZyGe::kCircArc2d : ZyGe::kCircArc3d;
  return cap;
}

// Whether target is root or lies within it: a piece of a composite, the base
// of an offset, at any depth. The walk is bounded (a chain of links cannot
// loop, but a caller's structure may be deep).
bool reachableFrom(const ZyGeImpCurve3d* root, const ZyGeImpCurve3d* target) {
  constexpr int kMaxVisits = 4096;
  std::vector<const ZyGeImpCurve3d*> stack{root};
  for (int visits = 0; !stack.empty() && visits < kMaxVisits; ++visits) {
    const ZyGeImpCurve3d* c = stack.back();
    stack.pop_back();
    if (c == nullptr) continue;
    if (c == target) return true;
    if (c->isKindOf(ZyGe::kCompositeCurve3d, false)) {
      const auto* comp = static_cast<const ZyGeImpCompositeCurve3d*>(c);
      for (int i = 0; i < comp->numCurves(); ++i) stack.push_back(comp->curve(i));
    } else if (c->isKindOf(ZyGe::kOffsetCurve3d, false)) {
      stack.push_back(static_cast<const ZyGeImpOffsetCurve3d*>(c)->curve());
    }
  }
  return !stack.empty();  // past the bound: taken as the caller's
}

ZyGeVector3d unitOr(const ZyGeVector3d& v) {
  const double len = v.length();
  return len > 0.0 && std::isfinite(len) ? v / len : v;
}

}  // namespace

bool zygeiGetEnableTrimmedOffsetOneSide() { return gbEnableOffsetOneSide != 0; }

void zygeiSetEnableTrimmedOffsetOneSide(bool enable) { gbEnableOffsetOneSide = enable ? 1 : 0; }

bool isLinearOrCircular(const ZyGeImpCurve3d* curve, const ZyGeTol& tol) {
  if (curve == nullptr) return false;
  if (curve->isKindOf(ZyGe::kOffsetCurve3d, false)) {
    curve = static_cast<const ZyGeImpOffsetCurve3d*>(curve)->curve();
    if (curve == nullptr) return false;
  }
  if (curve->isKindOf(ZyGe::kLinearEnt3d, false)) return true;
  return curve->isKindOf(ZyGe::kEllipArc3d, false) &&
         static_cast<const ZyGeImpEllipArc3d*>(curve)->isCircular(tol);
}

void ZyGeImpCurve3d::getTrimmedOffset(double d, const ZyGeVector3d& normal, ZyArray<void*>& list,
                                      ZyGe::OffsetCrvExtType extType, const ZyGeTol& tol) const {
  // 1. A periodic NURBS curve is offset through its clamped form, which a
  // result that refers to it keeps alive.
  if (type(false) == ZyGe::kNurbCurve3d) {
    const auto* nurb = static_cast<const ZyGeImpNurbCurve3d*>(this);
    if (nurb->isPeriodic()) {
      ZyGeImpNurbCurve3d* open = nurb->copy();
      if (open != nullptr) {
        open->makeNonPeriodic();
        if (!open->isPeriodic()) {
          open->getTrimmedOffset(d, normal, list, extType, tol);
          static_cast<void>(open->deleteIfNotUsed());
          return;
        }
        delete open;  // could not be opened: offset as it stands
      }
    } else if (ZyGeImpNurbCurve3d* repaired = nurb->removeDuplicateControlPoints(tol)) {
      // Repeated end control points leave the ends without a direction to
      // offset along: the repaired copy is offset instead. Its own pass
      // finds nothing more to repair (it is no longer degenerate).
      repaired->getTrimmedOffset(d, normal, list, extType, tol);
      static_cast<void>(repaired->deleteIfNotUsed());
      return;
    }
  }
  // 2.
  list.setLogicalLength(0);
  const bool twoD = entityTag < 0;
  if (isKindOf(ZyGe::kCompositeCurve3d, false) &&
      static_cast<const ZyGeImpCompositeCurve3d*>(this)->numCurves() == 0)
    return;
  // A distance that is no number offsets to nothing.
  if (!std::isfinite(d)) return;
  // 3. Also a zero distance under a tolerance that is no positive number:
  // past here the exact offset of distance 0 wraps the caller's own curves.
  if (d == 0.0 || std::fabs(d) <= tol.pointTol) {
    ZyGeImpEntity3d* same = copy();
    if (same != nullptr) list.append(same);
    return;
  }
  // 4.
  ZyArray<double> lowers, uppers;
  ZyGeImpEntity3d* exact = exactOffset(d, normal, &lowers, &uppers, extType, tol);
  if (exact == nullptr) return;
  if (!exact->isKindOf(ZyGe::kCurve3d, false)) {
    delete exact;
    return;
  }
  ZyGeImpCurve3d* O = static_cast<ZyGeImpCurve3d*>(exact);
  // 5.
  const short entry = ZyGeUtil::exactOffset;
  const int nRanges = std::min(lowers.length(), uppers.length());
  lowers.setLogicalLength(nRanges);
  uppers.setLogicalLength(nRanges);

  ZyGeImpCurve3d* W = nullptr;
  ZyGeImpInterval trim(1e-12);
  bool hasTrim = false;
  if (isClosed(tol)) {
    // 6.
    W = O;
  } else {
    // 7. The loop round the open curve.
    const bool oneSide = gbEnableOffsetOneSide != 0;
    const double dw = oneSide ? 0.5 * d : d;
    ZyGeImpInterval interval;
    ZyGePoint3d S, E;
    getInterval(interval, S, E);
    if (!interval.isBounded()) {
      delete O;
      return;
    }
    ZyGeImpPointOnCurve3d cursor(*this, false);
    const ZyGeVector3d Ts = cursor.deriv(1, interval.lowerBound());
    const ZyGeVector3d Te = cursor.deriv(1, interval.upperBound());
    // Both caps have radius |dw|; in one-side mode they stand beside the
    // curve's ends, halfway to the offset, so that the loop closes.
    const ZyGePoint3d ce = oneSide ? E + dw * unitOr(normal.crossProduct(Te)) : E;
    const ZyGePoint3d cs = oneSide ? S + dw * unitOr(normal.crossProduct(Ts)) : S;
    ZyGeImpEllipArc3d* endCap = newCap(ce, normal, Te, dw, twoD);
    ZyGeImpEllipArc3d* startCap = newCap(cs, normal, -Ts, dw, twoD);
    // 7.4 The other side.
    ZyGeImpCurve3d* opposite = nullptr;
    if (oneSide) {
      ZyGeImpEntity3d* same = copy();
      if (same != nullptr && same->isKindOf(ZyGe::kCurve3d, false)) {
        opposite = static_cast<ZyGeImpCurve3d*>(same);
      } else {
        delete same;
      }
    } else {
      ZyArray<double> l2, u2;
      ZyGeImpEntity3d* other = exactOffset(-d, normal, &l2, &u2, extType, tol);
      if (other == nullptr) {
        delete O;
        delete endCap;
        delete startCap;
        return;
      }
      if (other->isKindOf(ZyGe::kCurve3d, false)) {
        opposite = static_cast<ZyGeImpCurve3d*>(other);
      } else {
        delete other;
      }
    }
    if (opposite != nullptr) opposite->reverseParam();
    // 7.5
    ZyArray<void*> loop;
    loop.append(O);
    loop.append(endCap);
    if (opposite != nullptr) loop.append(opposite);
    loop.append(startCap);
    // 7.6 Overlapping or touching ranges merge (they come in order).
    ZyArray<double> mLo, mHi;
    for (int k = 0; k < nRanges; ++k) {
      if (mLo.length() > 0 && !(lowers[k] > mHi[mHi.length() - 1])) {
        mHi[mHi.length() - 1] = std::max(mHi[mHi.length() - 1], uppers[k]);
      } else {
        mLo.append(lowers[k]);
        mHi.append(uppers[k]);
      }
    }
    // 7.7 Range ends as (piece of O, local parameter).
    ZyArray<void*> loPiece, hiPiece;
    ZyArray<int> loIndex, hiIndex;
    const auto* compO = O->isKindOf(ZyGe::kCompositeCurve3d, false)
                            ? static_cast<ZyGeImpCompositeCurve3d*>(O)
                            : nullptr;
    for (int k = 0; k < mLo.length(); ++k) {
      for (int end = 0; end < 2; ++end) {
        double& v = end == 0 ? mLo[k] : mHi[k];
        int index = 0;
        void* piece = O;
        if (compO != nullptr) {
          index = -1;
          double scale = 1.0;
          v = compO->globalToLocalParam(v, index, scale, false);
          piece = compO->curve(index);
        }
        (end == 0 ? loPiece : hiPiece).append(piece);
        (end == 0 ? loIndex : hiIndex).append(index);
      }
    }
    // 7.8 The loop composite; its links keep the pieces.
    auto* loopCurve = new ZyGeImpCompositeCurve3d(loop, true);
    loopCurve->entityTag = twoD ? -ZyGe::kCompositeCurve2d : ZyGe::kCompositeCurve3d;
    W = loopCurve;
    for (int i = 0; i < loop.length(); ++i) static_cast<void>(asCurve(loop[i])->deleteIfNotUsed());
    O = nullptr;
    // 7.9 Back to the loop's parameters: through the piece itself where it
    // made it into the loop whole, else through its index.
    ZyArray<void*> pieces;
    loopCurve->getCurveList(pieces);
    auto toLoop = [&](double local, void* piece, int index) {
      const int at = pieces.find(piece);
      return loopCurve->localToGlobalParam(local, at >= 0 ? at : index);
    };
    for (int k = 0; k < mLo.length(); ++k) {
      mLo[k] = toLoop(mLo[k], loPiece[k], loIndex[k]);
      mHi[k] = toLoop(mHi[k], hiPiece[k], hiIndex[k]);
    }
    // 7.10 The caps must be there.
    const int ie = pieces.find(endCap);
    const int is = pieces.find(startCap);
    if (ie < 0 || is < 0) {
      delete loopCurve;
      return;
    }
    if (ie >= 1) {
      // Short guard ranges where a cap meets a piece that is neither
      // straight nor circular (its offset junction is only tangent to
      // within the engine's accuracy).
      const int capIndex[2] = {ie, is};
      for (int c = 0; c < 2; ++c) {
        const int i = capIndex[c];
        const int before = i - 1;
        const int after = c == 0 ? i + 1 : 0;
        if (before >= 0 && !isLinearOrCircular(asCurve(pieces[before]), tol)) {
          mLo.append(loopCurve->localToGlobalParam(0.0, i));
          mHi.append(loopCurve->localToGlobalParam(1e-4, i));
        }
        if (after < pieces.length() && !isLinearOrCircular(asCurve(pieces[after]), tol)) {
          mLo.append(loopCurve->localToGlobalParam(3.141492653589793, i));
          mHi.append(loopCurve->localToGlobalParam(kPi, i));
        }
      }
    }
    lowers = mLo;
    uppers = mHi;
    // 7.11 The return half of the loop.
    ZyArray<double> seg;
    loopCurve->getSegParams(seg);
    ZyGeImpInterval whole;
    loopCurve->getInterval(whole, false, false);
    trim.set(ie < seg.length() ? seg[ie] : whole.lowerBound(), whole.upperBound());
    hasTrim = true;
  }
  // 8. Entry value 1: the untrimmed working curve.
  if (entry == 1) {
    list.append(W);
    return;
  }
  // 9. Junctions of the working curve with itself; the intersection engine
  // keeps its samples while the switch is 1.
  ZyGeUtil::exactOffset = 1;
  auto* junctions =
      new ZyGeJunctionList(*W, normal, d > 0.0, lowers, uppers, hasTrim ? &trim : nullptr, tol);
  ZyGeUtil::exactOffset = 0;
  // 10.
  if (O != nullptr) dropSampleCaches(*O);
  // 11. Also a set-up that ended on its junction cap: no trimmed offset
  // rather than one traced from part of the crossings.
  if (userBreak() || junctions->isOverfull()) {
    delete junctions;
    dropSampleCaches(*W);
    static_cast<void>(W->deleteIfNotUsed());
    return;
  }
  // 12.
  ZyGeJunctionRegion region;
  ZyArray<void*> untraced;
  static_cast<void>(junctions->traceJunctions(region, ZyGe::kBoolIntersect, untraced));
  delete junctions;
  dropSampleCaches(*W);

  // 13. Distance filter at three parameters of each traced curve.
  ZyGeTol relTol;
  relTol.pointTol = tol.pointTol;
  relTol.vectorTol = tol.vectorTol;
  relTol.setRelative(true);
  const double ad = std::fabs(d);
  for (int i = 0; i < region.curves.length(); ++i) {
    ZyGeImpCurve3d* c = asCurve(region.curves[i]);
    if (c == nullptr) continue;
    ZyGeImpInterval ci;
    c->getInterval(ci, false, false);
    const double lo = ci.lowerBound(), hi = ci.upperBound();
    const double at[3] = {lo, hi, lo * 0.26176386150943 + hi * 0.73823613849057};
    bool keep = true;
    for (int s = 0; s < 3 && keep; ++s) {
      const ZyGePoint3d P = c->evalPoint(at[s]);
      const ZyGePoint3d Q = closestPointTo(P, tol);
      const ZyGeVector3d V = P - Q;
      if (V.isZeroLength(tol)) {
        keep = false;
        break;
      }
      const double len = V.length();
      const ZyGePoint3d onCircle = Q + (ad / len) * V;
      if (!P.isEqualTo(onCircle, relTol) && len < ad) keep = false;
    }
    if (keep) {
      list.append(c);
    } else {
      // A traced curve may be a piece of the loop itself, which the loop's
      // link keeps (the loop must stay whole for entry values above 1).
      static_cast<void>(c->deleteIfNotUsed());
    }
  }

  if (entry > 1) {
    // 15. Only the working curve, untouched: the traced curves go.
    for (int i = 0; i < list.length(); ++i) {
      if (list[i] != W) static_cast<void>(asCurve(list[i])->deleteIfNotUsed());
    }
    list.setLogicalLength(0);
    list.append(W);
    return;
  }

  // 14. Zero-distance wrappers that alone use their base give way to it.
  for (int i = 0; i < list.length(); ++i) {
    ZyGeImpCurve3d* c = asCurve(list[i]);
    const bool composite = c->isKindOf(ZyGe::kCompositeCurve3d, false);
    ZyArray<void*> pieces;
    if (composite) {
      static_cast<ZyGeImpCompositeCurve3d*>(c)->getCurveList(pieces);
    } else {
      pieces.append(c);
    }
    bool allForward = true;
    for (int k = 0; k < pieces.length(); ++k) {
      ZyGeImpCurve3d* p = asCurve(pieces[k]);
      if (p == nullptr || !p->isKindOf(ZyGe::kOffsetCurve3d, false)) continue;
      auto* off = static_cast<ZyGeImpOffsetCurve3d*>(p);
      double dd = 0.0;
      ZyGeVector3d N;
      ZyGeMatrix3d M;
      bool dir = true;
      const ZyGeImpCurve3d* base = off->curve(dd, N, M, dir);
      if (!dir) {
        off->reverseParam();
        allForward = false;
      }
      // The caller's own curve (this curve, one of its pieces or the base
      // of its offset) stays the caller's: handing it out would have the
      // caller delete it twice, and its interval would be changed here.
      if (dd != 0.0 || base == nullptr || reachableFrom(this, base)) continue;
      int users = 0;
      for (const ZyGeLink* l = base->firstLink(); l != nullptr; l = base->nextLink(l)) {
        if (l->member != base) continue;
        if (l->name() == kLinkOffsetBase ||
            (l->name() == kLinkCompositePiece && list.find(l->owner) >= 0))
          ++users;
      }
      if (users != 1) continue;
      auto* B = const_cast<ZyGeImpCurve3d*>(base);
      ZyGeImpInterval range;
      off->getInterval(range, false, false);
      B->setInterval(range, true);
      pieces[k] = B;
      // The base is taken back before its wrapper goes: deleting the
      // wrapper releases the base, which would go with it when it was
      // marked deleted.
      if (!composite) {
        B->undoDelete();
        delete off;
      }
    }
    if (composite) {
      if (!allForward && pieces.length() >= 2) pieces.reverse();
      static_cast<ZyGeImpCompositeCurve3d*>(c)->set(pieces, true);
    } else {
      ZyGeImpCurve3d* first = asCurve(pieces[0]);
      first->undoDelete();
      list[i] = first;
    }
  }
  // Two wrappers of one base both give way to it, and tracing can hand one
  // curve twice: each curve is the caller's once (the caller deletes every
  // entry).
  for (int i = list.length() - 1; i > 0; --i) {
    bool seen = false;
    for (int k = 0; k < i && !seen; ++k) seen = list[k] == list[i];
    if (seen) list.removeAt(i);
  }
  // 15. The working curve goes unless it is a result itself.
  if (list.find(W) < 0) static_cast<void>(W->deleteIfNotUsed());
}

void ZyGeImpCurve3d::getOutBoundaryFromSelfIntersectingCurve(
    ZyArray<ZyGeInterval, ZyArrayObjectCopyReallocator<ZyGeInterval>>& intervals,
    ZyArray<int>& flags) {
  ZyGeImpPlanarEnt plane;
  if (!isPlanar(plane, ZyGeContext::gTol)) return;
  ZyGeImpDecomposeSelfIntersectCurve decomposition(*this);
  decomposition.getOuterBoundary(intervals, flags);
}

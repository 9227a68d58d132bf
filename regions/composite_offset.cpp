// The composite's exact offset, piece by piece with the junctions bridged
// or marked invalid, the arc seam adjustment it relies on, and the
// composite's projection.
#include <cmath>

#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_point.h"
#include "zyge_util.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Junction angles this close to 0 or a full turn are tangent joints.
constexpr double kTangentAngle = 1e-6;

bool userBreak() { return ZyGeUtil::gBreakFunc != nullptr && ZyGeUtil::gBreakFunc(); }

void boundsOf(const ZyGeImpCurve3d& c, double& a, double& b) {
  ZyGeImpInterval iv;
  c.getInterval(iv, false, false);
  a = iv.lowerBound();
  b = iv.upperBound();
}

// Collects the pieces and invalid ranges of one composite offset. The
// pieces are gathered first and the composite is made from all of them at
// once: appending one by one would notify (and walk the composite's links)
// per piece, quadratic in the piece count. Making it at the end also
// measures each piece after the later junctions extended it, so the global
// parameter is the arc length of the final pieces. Invalid ranges are kept
// in piece parameters until then.
class ExactOffsetComp {
 public:
  ExactOffsetComp(const ZyGeImpCompositeCurve3d* source, ZyArray<double>* lowers,
                  ZyArray<double>* uppers, const ZyGeTol& tol)
      : m_result(nullptr),
        m_position(nullptr),
        m_source(source),
        m_lowers(lowers),
        m_uppers(uppers),
        m_tol(tol),
        m_count(0),
        m_last(nullptr) {}
  ExactOffsetComp(const ExactOffsetComp&) = delete;
  ExactOffsetComp& operator=(const ExactOffsetComp&) = delete;
  ~ExactOffsetComp() {
    // Pieces never handed to a composite (a killed offset).
    for (int i = 0; i < m_pieces.length(); ++i) delete static_cast<ZyGeImpCurve3d*>(m_pieces[i]);
  }

  static int kindOfPosition(const ZyGeImpEntity3d* entity) {
    if (entity == nullptr) return 0;
    if (entity->isKindOf(ZyGe::kPosition3d, false)) return 1;
    const auto* c = dynamic_cast<const ZyGeImpCurve3d*>(entity);
    ZyGe::EntityId id = ZyGe::kEntity3d;
    if (c != nullptr && c->isDegenerate(id, ZyGeContext::gTol) &&
        (id == ZyGe::kPosition2d || id == ZyGe::kPosition3d)) {
      return 2;
    }
    return 0;
  }

  // False when the curve was not taken (and so is gone).
  bool add(ZyGeImpCurve3d* curve, const ZyArray<double>* pieceLowers,
           const ZyArray<double>* pieceUppers) {
    if (curve == nullptr) return false;
    if (!append(curve)) return false;
    outputInvalidRange(pieceLowers, pieceUppers);
    return true;
  }

  void addExtension(const ZyGeImpCompositeCurve3d::OffsetExtension& ext) {
    if (ext.kind == 0 || ext.curve == nullptr) return;
    if (kindOfPosition(ext.curve) != 0) {
      delete ext.curve;
      return;
    }
    if (!append(ext.curve)) return;
    if (ext.kind == 2) {
      outputInvalidRange(ext.lower, ext.upper);
    } else if (ext.kind == 1) {
      m_invalidArcs.append(ext.curve);
    }
  }

  void kill() {
    delete m_result;
    m_result = nullptr;
    delete m_position;
    m_position = nullptr;
    if (m_lowers != nullptr) m_lowers->setLogicalLength(0);
    if (m_uppers != nullptr) m_uppers->setLogicalLength(0);
  }

  ZyGeImpEntity3d* exactOffset(const ZyGePoint3d& point) {
    if (m_pieces.length() > 0) createCompCrv();
    if (m_result != nullptr) return m_result;
    if (m_position == nullptr) {
      m_position = new ZyGeImpPosition3d(point);
      m_position->entityTag = m_source->entityTag < 0 ? -ZyGe::kPosition2d : ZyGe::kPosition3d;
    }
    return m_position;
  }

 private:
  // Takes the curve unless it is degenerate to a point (the composite would
  // skip it); a refused curve is deleted.
  bool append(ZyGeImpCurve3d* curve) {
    if (kindOfPosition(curve) != 0) {
      delete curve;
      return false;
    }
    m_pieces.append(curve);
    m_count = m_pieces.length();
    m_last = curve;
    return true;
  }

  void createCompCrv() {
    m_result = new ZyGeImpCompositeCurve3d(m_pieces, false);
    m_result->entityTag =
        m_source->entityTag < 0 ? -ZyGe::kCompositeCurve2d : ZyGe::kCompositeCurve3d;
    m_result->createLink(*m_source, kLinkOffsetBase);
    // Where each gathered piece ended up (the composite may still drop a
    // zero-length segment); the order is kept.
    ZyArray<int> index;
    index.setLogicalLength(m_pieces.length());
    int j = 0;
    for (int k = 0; k < m_pieces.length(); ++k) {
      if (j < m_result->numCurves() && m_result->curve(j) == m_pieces[k]) {
        index[k] = j++;
      } else {
        index[k] = -1;
      }
    }
    for (int k = 0; k < m_invalidArcs.length(); ++k) {
      const auto* arc = static_cast<const ZyGeImpCurve3d*>(m_invalidArcs[k]);
      if (m_result->linked(*arc, kLinkCompositePiece)) m_result->createLink(*arc, kLinkInvalidArc);
    }
    if (m_lowers != nullptr && m_uppers != nullptr) {
      for (int r = 0; r < m_rangePiece.length(); ++r) {
        const int i = index[m_rangePiece[r]];
        if (i < 0) continue;
        m_lowers->append(m_result->localToGlobalParam(m_rangeLower[r], i));
        m_uppers->append(m_result->localToGlobalParam(m_rangeUpper[r], i));
      }
    }
    for (int k = 0; k < m_pieces.length(); ++k) {
      static_cast<ZyGeImpCurve3d*>(m_pieces[k])->deleteIfNotUsed();
    }
    m_pieces.setLogicalLength(0);
  }

  void outputInvalidRange(double lower, double upper) {
    if (m_lowers == nullptr || m_uppers == nullptr || m_count == 0) return;
    m_rangePiece.append(m_count - 1);
    m_rangeLower.append(lower);
    m_rangeUpper.append(upper);
  }

  // The piece's ranges, consecutive ones whose ends meet merged.
  void outputInvalidRange(const ZyArray<double>* lowers, const ZyArray<double>* uppers) {
    if (m_lowers == nullptr || m_uppers == nullptr || lowers == nullptr || uppers == nullptr ||
        m_last == nullptr) {
      return;
    }
    const int n = lowers->length() < uppers->length() ? lowers->length() : uppers->length();
    if (n == 0) return;
    double lo = (*lowers)[0];
    double up = (*uppers)[0];
    for (int k = 1; k < n; ++k) {
      const double nlo = (*lowers)[k];
      if (m_last->evalPoint(nlo).isEqualTo(m_last->evalPoint(up), m_tol)) {
        up = (*uppers)[k];
        continue;
      }
      outputInvalidRange(lo, up);
      lo = nlo;
      up = (*uppers)[k];
    }
    outputInvalidRange(lo, up);
  }

  ZyGeImpCompositeCurve3d* m_result;
  ZyGeImpPosition3d* m_position;
  const ZyGeImpCompositeCurve3d* m_source;
  ZyArray<double>* m_lowers;
  ZyArray<double>* m_uppers;
  ZyGeTol m_tol;
  int m_count;
  ZyGeImpCurve3d* m_last;
  ZyArray<void*> m_pieces;       // gathered, not yet in a composite
  ZyArray<void*> m_invalidArcs;  // to be linked with kind 10
  ZyArray<int> m_rangePiece;     // invalid ranges: gathered piece index and local bounds
  ZyArray<double> m_rangeLower;
  ZyArray<double> m_rangeUpper;
};

// Links of kind 14 run from piece i (owner) to piece i + 1.
bool g1Linked(const ZyGeImpCurve3d& before, const ZyGeImpCurve3d& after) {
  for (const ZyGeLink* link = before.firstLink(kLinkG1Continuity); link != nullptr;
       link = before.nextLink(link, kLinkG1Continuity)) {
    if (link->owner == &before && link->member == &after) return true;
  }
  return false;
}

}  // namespace

void adjustSeam(ZyGeImpCurve3d* curve, SeamPosition position, const ZyGeTol& tol) {
  if (curve == nullptr || !curve->isKindOf(ZyGe::kEllipArc3d, false)) return;
  auto* arc = static_cast<ZyGeImpEllipArc3d*>(curve);
  if (!arc->isCircular(tol) || arc->majorRadius() < tol.vectorTol) return;
  if (position != kSeamAtStart && position != kSeamAtEnd && position != kSeamOppositeMiddle) return;
  ZyGeImpInterval iv;
  arc->getInterval(iv, false, false);
  const ZyGePoint3d C = arc->center();
  const ZyGePoint3d Ps = arc->evalPoint(iv.lowerBound());
  const ZyGePoint3d Pe = arc->evalPoint(iv.upperBound());
  ZyGeVector3d major;
  if (position == kSeamAtStart) {
    major = Ps - C;
  } else if (position == kSeamAtEnd) {
    major = Pe - C;
  } else {
    major = C - arc->evalPoint(0.5 * (iv.lowerBound() + iv.upperBound()));
  }
  if (major.isZeroLength(tol)) return;
  const bool full = iv.upperBound() - iv.lowerBound() >= kTwoPi - 1e-12;
  const ZyGeVector3d minor = arc->normal().crossProduct(major);
  arc->setAxes(major, minor);
  if (full) {
    // A full circle keeps a full turn from its (new) seam at the start.
    const double a0 = arc->paramOf(Ps, tol);
    arc->setAngles(a0, a0 + kTwoPi, true);
  } else {
    arc->setInterval(Ps, Pe, true, tol);
  }
}

bool ZyGeImpCompositeCurve3d::extendOffset(double d, const ZyGeVector3d& normal,
                                           ZyGeImpPointOnCurve3d& prev, ZyGeImpPointOnCurve3d& cur,
                                           ZyGeImpCurve3d* prevOff, ZyGeImpCurve3d* curOff,
                                           ZyGe::OffsetCrvExtType extType, const ZyGeTol& tol,
                                           OffsetExtension& ext) const {
  ext = OffsetExtension{0, nullptr, 0.0, 0.0};
  const ZyGePoint3d P = prev.point();
  const ZyGeVector3d T1 = prev.deriv(1);
  const ZyGeVector3d T2 = cur.deriv(1);
  // Without both tangents the junction points are not defined.
  if (T1.isZeroLength(tol) || T2.isZeroLength(tol)) return false;
  if (!std::isfinite(d)) return false;
  const ZyGeVector3d dN = normal * d;
  const double ad = std::fabs(d);
  const ZyGeVector3d N1 = dN.crossProduct(T1).normal(ZyGeContext::gTol);
  const ZyGeVector3d N2 = dN.crossProduct(T2).normal(ZyGeContext::gTol);
  const double ang = N1.angleTo(N2, -dN);
  const ZyGePoint3d E1 = P + N1 * ad;
  const ZyGePoint3d E2 = P + N2 * ad;
  if (E1.isEqualTo(E2, tol)) {
    if (prevOff != nullptr && prevOff->tweak(false, E2)) return false;
    if (curOff != nullptr) curOff->tweak(true, E1);
    return false;
  }
  if (std::fabs(ang) <= kTangentAngle || std::fabs(ang - kTwoPi) <= kTangentAngle) {
    if (prevOff != nullptr && prevOff->tweak(false, E2)) return false;
    if (curOff != nullptr && curOff->tweak(true, E1)) return false;
  }
  // Which side of the corner the offset lies on.
  double s = 0.0;
  if (!N1.isPerpendicularTo(T2, tol)) {
    s = N1.dotProduct(T2);
  } else {
    const ZyGeVector3d Q1 = prev.deriv(2);
    if (!Q1.isZeroLength(tol)) {
      s = Q1.dotProduct(N2);
    } else {
      s = cur.deriv(2).dotProduct(N1);
    }
  }
  const bool is2d = entityTag < 0;
  const std::int16_t arcTag = is2d ? -ZyGe::kCircArc2d : ZyGe::kCircArc3d;
  const std::int16_t segTag = is2d ? -ZyGe::kLineSeg2d : ZyGe::kLineSeg3d;
  if (s >= 0.0) {
    // The offsets overlap: an arc backwards from E1 over the overlap to E2.
    double a = kTwoPi - ang;
    if (a == 0.0) a = kTwoPi;
    auto* arc = new ZyGeImpEllipArc3d(P, N1, -T1, ad, ad, 0.0, a);
    arc->entityTag = arcTag;
    ext.curve = arc;
    if (ZyGeUtil::offsetMethod < 1) {
      ext.kind = 2;
      ext.lower = 0.0;
      ext.upper = a;
    } else {
      ext.kind = 1;
    }
    return true;
  }

  // A gap between the offsets.
  ZyGeImpInterval prevIv, curIv;
  if (prevOff != nullptr) {
    adjustSeam(prevOff, kSeamAtStart, tol);
    prevOff->getInterval(prevIv, false, false);
  }
  if (curOff != nullptr) {
    adjustSeam(curOff, kSeamAtEnd, tol);
    curOff->getInterval(curIv, false, false);
  }
  ZyGeImpCurve3d* made = nullptr;
  if (prevOff != nullptr && curOff != nullptr) {
    if (extType == ZyGe::kOffsetJoinLine) {
      ZyGeVector3d B = N1 + N2;
      if (B.isZeroLength(tol)) B = T1;
      B = B.normal(ZyGeContext::gTol);
      const ZyGeVector3d W = N1.crossProduct(N2);
      const ZyGeVector3d D = W.isZeroLength(tol) ? E2 - E1 : W.crossProduct(B);
      ZyGeImpLinearEnt3d L(P + B * ad, D, false, false);
      if (prevOff->extendCurves(L, prevIv.upperBound(), 0.0, normal, tol)) {
        if (L.extendCurves(*curOff, 0.0, curIv.lowerBound(), normal, tol)) {
          auto* chamfer = L.copy();
          chamfer->entityTag = segTag;
          made = chamfer;
        } else {
          prevOff->setInterval(prevIv, true);
        }
      }
    } else if (extType == ZyGe::kOffsetJoinExtend) {
      if (prevOff->extendCurves(*curOff, prevIv.upperBound(), curIv.lowerBound(), normal, tol)) {
        return true;
      }
    }
  }
  if (made == nullptr) {
    if (ad * (1.0 - std::cos(ang / 2.0)) >= tol.pointTol) {
      auto* arc = new ZyGeImpEllipArc3d(P, N1, T1, ad, ad, 0.0, ang);
      arc->entityTag = arcTag;
      made = arc;
    } else {
      // Too flat for an arc: the chord from one offset's end to the other's
      // start closes the gap.
      auto* seg = new ZyGeImpLinearEnt3d(E1, E2, true, true);
      seg->entityTag = segTag;
      made = seg;
    }
  }
  ext.curve = made;
  ext.kind = 3;
  return true;
}

ZyGeImpEntity3d* ZyGeImpCompositeCurve3d::exactOffset(double distance, const ZyGeVector3d& normal,
                                                      ZyArray<double>* lowers,
                                                      ZyArray<double>* uppers,
                                                      ZyGe::OffsetCrvExtType extType,
                                                      const ZyGeTol& tol) const {
  const bool ranges = lowers != nullptr && uppers != nullptr;
  if (ranges) {
    lowers->setLogicalLength(0);
    uppers->setLogicalLength(0);
  }
  ExactOffsetComp builder(this, lowers, uppers, tol);
  const int n = numCurves();
  ZyGeImpPointOnCurve3d prevCursor, curCursor, firstCursor;
  ZyGePoint3d resultPoint = ZyGePoint3d::kOrigin;
  ZyGeImpCurve3d* prevOffset = nullptr;
  ZyGeImpCurve3d* firstOffset = nullptr;
  ZyArray<double> pieceLowers, pieceUppers;
  for (int i = 0; i < n; ++i) {
    if (userBreak()) {
      builder.kill();
      return nullptr;
    }
    const ZyGeImpCurve3d* piece = curve(i);
    pieceLowers.setLogicalLength(0);
    pieceUppers.setLogicalLength(0);
    ZyGeImpEntity3d* o = piece->exactOffset(distance, normal, ranges ? &pieceLowers : nullptr,
                                            ranges ? &pieceUppers : nullptr, extType, tol);
    if (o == nullptr) {
      builder.kill();
      return nullptr;
    }
    ZyGeImpCurve3d* curOffset = nullptr;
    const int kind = ExactOffsetComp::kindOfPosition(o);
    if (kind == 1) {
      resultPoint = static_cast<ZyGeImpPointEnt3d*>(o)->point();
      delete o;
    } else if (kind == 2) {
      static_cast<ZyGeImpCurve3d*>(o)->hasStartPoint(resultPoint);
      delete o;
    } else {
      curOffset = dynamic_cast<ZyGeImpCurve3d*>(o);
      if (curOffset == nullptr) {
        delete o;
        builder.kill();
        return nullptr;
      }
    }
    double a = 0.0, b = 0.0;
    boundsOf(*piece, a, b);
    curCursor.setCurve(*piece, false);
    curCursor.setParameter(a);
    if (i == 0) {
      firstCursor.setCurve(*piece, false);
      firstCursor.setParameter(a);
      firstOffset = curOffset;
    } else if (prevOffset != nullptr && curOffset != nullptr && g1Linked(*curve(i - 1), *piece)) {
      prevOffset->createLink(*curOffset, kLinkG1Continuity);
    } else {
      OffsetExtension ext{0, nullptr, 0.0, 0.0};
      if (extendOffset(distance, normal, prevCursor, curCursor, prevOffset, curOffset, extType, tol,
                       ext)) {
        builder.addExtension(ext);
      }
    }
    if (!builder.add(curOffset, ranges ? &pieceLowers : nullptr, ranges ? &pieceUppers : nullptr)) {
      // A piece the composite did not take is gone: its neighbours meet
      // across it as across a collapsed piece.
      if (firstOffset == curOffset) firstOffset = nullptr;
      curOffset = nullptr;
    }
    // The closing junction reads the last piece at its end.
    prevCursor.setCurve(*piece, false);
    prevCursor.setParameter(b);
    if (i == n - 1 && n > 1 && prevCursor.point().isEqualTo(firstCursor.point(), tol)) {
      OffsetExtension ext{0, nullptr, 0.0, 0.0};
      if (extendOffset(distance, normal, prevCursor, firstCursor, curOffset, firstOffset, extType,
                       tol, ext)) {
        builder.addExtension(ext);
      }
    }
    prevOffset = curOffset;
  }
  return builder.exactOffset(resultPoint);
}

ZyGeImpEntity3d* ZyGeImpCompositeCurve3d::project(const ZyGeImpPlanarEnt& plane,
                                                  const ZyGeVector3d& direction,
                                                  const ZyGeTol& tol) const {
  ZyArray<void*> list;
  for (int i = 0; i < numCurves(); ++i) {
    ZyGeImpEntity3d* p = curve(i)->project(plane, direction, tol);
    if (p == nullptr) continue;
    if (p->isKindOf(ZyGe::kCurve3d, true) || p->isKindOf(ZyGe::kCurve2d, true)) {
      list.append(p);
    } else {
      delete p;
    }
  }
  auto* result = new ZyGeImpCompositeCurve3d(list, true);
  result->entityTag = entityTag < 0 ? -ZyGe::kCompositeCurve2d : ZyGe::kCompositeCurve3d;
  for (int i = 0; i < list.length(); ++i) static_cast<ZyGeImpCurve3d*>(list[i])->deleteIfNotUsed();
  return result;
}

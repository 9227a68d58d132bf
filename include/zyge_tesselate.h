// ZyGeTesselate: walks a parameter range of a curve as a sequence of chord
// ends, handing them out one at a time in increasing parameter order. A span
// is halved until its chord follows the curve within the tolerance at three
// test points; the subdivision runs on an explicit stack (smallest parameter
// on top) instead of recursion. Break parameters (where the curve is not
// tangent-continuous) are always chord ends and come out marked with flag 1.
#ifndef ZYGE_TESSELATE_H
#define ZYGE_TESSELATE_H

#include "zyge_array.h"
#include "zyge_export.h"
#include "zyge_imp_point.h"
#include "zyge_point3d.h"

class ZYGE_API ZyGeTesselate {
 public:
  // Stack depth at which the walk gives up: a curve that needs more pending
  // chord ends than this is not followed any further.
  static const int gnMaxStack;
  // Weight of the two off-centre chord test points. 1 - gdRatio is written
  // out as 0.31026371807130004 where it is used, so that both test points
  // are the exact mirror images of each other.
  static const double gdRatio;

  // The walk of [t0, t1] through a copy of the cursor, which stays on the
  // cursor's curve.
  ZyGeTesselate(const ZyGeImpPointOnCurve3d& cursor, double t0, double t1, double tol);
  // As above, with the entries of breaks that lie strictly between t0 and t1
  // as forced chord ends (flag 1); for ascending breaks they come out in order.
  ZyGeTesselate(const ZyGeImpPointOnCurve3d& cursor, double t0, double t1,
                const ZyArray<double>& breaks, double tol);
  ~ZyGeTesselate();
  ZyGeTesselate(const ZyGeTesselate&) = delete;
  ZyGeTesselate& operator=(const ZyGeTesselate&) = delete;

  // Pushes t with its curve point (evaluated, or the given one).
  void push(double t, int flag);
  void push(double t, int flag, const ZyGePoint3d& point);
  // Reads the top entry; false (outputs untouched) on an empty stack.
  bool top(double& t, int& flag, ZyGePoint3d& point) const;
  // Reads and removes the top entry; an empty stack stays empty (false).
  bool pop(double& t, int& flag, ZyGePoint3d& point);
  // Halves the span from the top to the next entry: its midpoint (flag 0)
  // goes in below the top. Nothing with fewer than two entries.
  void insert();
  // Whether the span from the top to the next entry may be handed out as a
  // chord: the curve lies strictly within the tolerance of the chord at the
  // span's middle and at both off-centre test points. True with fewer than
  // two entries.
  bool closeEnough();
  // The next chord end and its flag. False when the walk is over, and when
  // the span at the top cannot be resolved within gnMaxStack pending ends
  // (every later call then answers false as well).
  [[nodiscard]] bool next(double& t, int& flag);

 private:
  ZyGeImpPointOnCurve3d m_cursor;
  double m_tol;
  ZyArray<double> m_params;
  ZyArray<int> m_flags;
  ZyArray<ZyGePoint3d> m_points;
  // Scratch of the chord test: the entry below the top, the top, the chord
  // point and the curve point.
  ZyGePoint3d m_below;
  ZyGePoint3d m_top;
  ZyGePoint3d m_chord;
  ZyGePoint3d m_onCurve;
};

#endif

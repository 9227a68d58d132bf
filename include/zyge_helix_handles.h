// The helix handle: a helical curve about an axis, its radius changing
// linearly from the start radius to the end radius over its turns while it
// rises by its height. The parameter is the angle about the axis from the
// start vector, 0 to 2π·turns; P(t) = O + r(t)(cos t X + sin t Y) + t W with
// X the start vector's part normal to the axis, Y = Z × X (negated for a
// clockwise helix) and W = height / (2π·turns) along the axis.
//
// Radii, height and turns are kept as absolute values; a zero axis vector
// counts as (0, 0, 1). On a trimmed helix (setInterval) the getters and
// setters concern the trimmed piece. The curve queries are those of
// ZyGeCurve3d; length is in closed form.
#ifndef ZYGE_HELIX_HANDLES_H
#define ZYGE_HELIX_HANDLES_H

#include "zyge_array.h"
#include "zyge_curve_handles.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point3d.h"

class ZYGE_API ZyGeHelix : public ZyGeCurve3d {
 public:
  // Counter-clockwise about the Z axis through the origin, start vector X,
  // radii 1, height 1, one turn.
  ZyGeHelix();
  ZyGeHelix(const ZyGePoint3d& axisPoint, const ZyGeVector3d& axisVec, const ZyGeVector3d& startVec,
            double startRadius, double endRadius, double height, double turns,
            bool isCounterClockwise);
  ZyGeHelix(const ZyGeHelix&) = default;
  ZyGeHelix(ZyGeHelix&&) noexcept = default;
  ZyGeHelix& operator=(const ZyGeHelix&) = default;
  ZyGeHelix& operator=(ZyGeHelix&&) noexcept = default;

  ZyGeHelix& set(const ZyGePoint3d& axisPoint, const ZyGeVector3d& axisVec,
                 const ZyGeVector3d& startVec, double startRadius, double endRadius, double height,
                 double turns, bool isCounterClockwise);

  ZyGePoint3d axisPoint() const;
  ZyGeVector3d axisVec() const;
  ZyGeVector3d startVec() const;
  double startRadius() const;
  double endRadius() const;
  double height() const;
  double turns() const;
  bool isCounterClockwise() const;
  // The rise per turn (height / turns).
  double turnHeight() const;

  // A value that would make the helix non-finite, or a trimmed setter on an
  // empty interval, leaves it unchanged. setTurns on a whole helix keeps it
  // whole (its parameter now runs to 2π·turns); on a trimmed one it gives
  // the trimmed piece that many turns.
  ZyGeHelix& setAxisPoint(const ZyGePoint3d& point);
  ZyGeHelix& setAxisVec(const ZyGeVector3d& vec);
  ZyGeHelix& setStartVec(const ZyGeVector3d& vec);
  ZyGeHelix& setStartRadius(double radius);
  ZyGeHelix& setEndRadius(double radius);
  ZyGeHelix& setHeight(double height);
  ZyGeHelix& setTurns(double turns);
  ZyGeHelix& setIsCounterClockwise(bool isCounterClockwise);
  // A trimmed helix becomes the untrimmed helix of its piece, parameter
  // from 0.
  ZyGeHelix& normalize();

  using ZyGeCurve3d::getSamplePoints;
  // numSample points evenly spaced in parameter over the interval, ends
  // included (fewer than 2 give none).
  void getSamplePoints(int numSample, ZyArray<ZyGePoint3d>& points) const;
  // The helix's own sampler over [fromParam, toParam]: a fixed step per
  // turn whose chords stay within approxEps of a circle of the larger
  // radius (8 to 1500 per turn; 64 for approxEps below 1e-10), the last
  // sample at toParam. A negative or non-finite approxEps gives none. The
  // form (fromParam, toParam, approxEps, points, params) of the curve base
  // reaches the same sampler through the curve's sample cache.
  void getSamplePoints(double fromParam, double toParam, ZyArray<ZyGePoint3d>& points,
                       ZyArray<double>& params, double approxEps) const;
};

static_assert(sizeof(ZyGeHelix) == 16, "a handle is the frame's two fields");

#endif

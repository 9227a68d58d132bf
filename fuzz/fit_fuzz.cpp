// NURBS curves through fit points, as a host hands them over: cubic
// interpolation with or without end tangents, a tangent per point, given
// fit knots, global interpolation of any degree, open or periodic; fit data
// sampled from another curve; then fit data rebuilt, kinked regeneration,
// and the queries of any curve.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_curves.h"
#include "fuzz_input.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"

namespace {

// Up to 12 points, each raw, a step from the one before, or a repeat of it
// (repeats are what the interpolation must drop).
ZyArray<ZyGePoint3d> fitPoints(FuzzInput& in) {
  const int n = in.range(0, 12);
  ZyArray<ZyGePoint3d> points;
  for (int i = 0; i < n; ++i) {
    switch (in.range(0, 2)) {
      case 0:
        points.append(in.point());
        break;
      case 1: {
        const ZyGePoint3d last = points.length() > 0 ? points[points.length() - 1] : ZyGePoint3d();
        points.append(last + in.vector());
        break;
      }
      default:
        points.append(points.length() > 0 ? points[points.length() - 1] : ZyGePoint3d());
        break;
    }
  }
  return points;
}

ZyGe::KnotParameterization parameterization(FuzzInput& in) {
  static const ZyGe::KnotParameterization kinds[] = {ZyGe::kChordKnots, ZyGe::kSqrtChordKnots,
                                                     ZyGe::kUniformKnots, ZyGe::kCustomKnots,
                                                     ZyGe::kUndefinedKnots};
  return kinds[in.range(0, 4)];
}

fuzzcurves::CurvePtr makeFitted(FuzzInput& in) {
  const ZyArray<ZyGePoint3d> points = fitPoints(in);
  ZyGeTol tol;
  tol.pointTol = in.real();
  switch (in.range(0, 5)) {
    case 0: {
      const ZyGeVector3d start = in.vector();
      const ZyGeVector3d end = in.vector();
      const bool hasStart = in.flag();
      const bool hasEnd = in.flag();
      const ZyGe::KnotParameterization param = parameterization(in);
      return fuzzcurves::CurvePtr(
          new ZyGeImpNurbCurve3d(points, start, end, hasStart, hasEnd, param, tol));
    }
    case 1:
      return fuzzcurves::CurvePtr(new ZyGeImpNurbCurve3d(points, tol));
    case 2:
    case 3: {
      // A tangent per point, or one fewer, or none at all.
      const int shorten = in.range(0, 1);
      const int missing = in.range(0, points.length());
      const int count = points.length() - shorten * missing;
      ZyArray<ZyGeVector3d> tangents;
      for (int i = 0; i < count; ++i) tangents.append(in.vector());
      const bool periodic = in.flag();
      if (in.range(0, 3) == 2) {
        return fuzzcurves::CurvePtr(new ZyGeImpNurbCurve3d(points, tangents, tol, periodic));
      }
      // Fit knots: running sums of raw steps, or raw.
      const bool running = in.flag();
      ZyArray<double> knots;
      double t = 0.0;
      const int knotCount = points.length() + in.range(-1, 1);
      for (int i = 0; i < knotCount; ++i) {
        const double k = in.real();
        t = running ? t + (k < 0 ? -k : k) : k;
        knots.append(t);
      }
      const double knotTol = in.real();
      return fuzzcurves::CurvePtr(
          new ZyGeImpNurbCurve3d(ZyGeKnotVector(knots, knotTol), points, tangents, tol, periodic));
    }
    case 4: {
      const int degree = in.range(-1, 12);
      const bool periodic = in.flag();
      return fuzzcurves::CurvePtr(new ZyGeImpNurbCurve3d(degree, points, tol, periodic));
    }
    default: {
      // Fit data sampled from another curve, interpolated again.
      const fuzzcurves::CurvePtr source = fuzzcurves::makeSimple(in);
      const double sampleTol = in.real();
      const ZyGeImpFitData3d data(*source, sampleTol);
      // The interpolation of the samples is one call's work for up to a
      // few thousand points; the sampler's own cap is far above that.
      constexpr int kMaxInterpolated = 2000;
      ZyArray<ZyGePoint3d> sampled;
      for (int i = 0; i < data.numFitPoints() && i < kMaxInterpolated; ++i) {
        sampled.append(data.fitPointAt(i));
      }
      return fuzzcurves::CurvePtr(new ZyGeImpNurbCurve3d(sampled, tol));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  fuzzcurves::CurvePtr made = makeFitted(in);
  auto& curve = static_cast<ZyGeImpNurbCurve3d&>(*made);
  const int edits = in.range(0, 3);
  for (int e = 0; e < edits && !in.empty(); ++e) {
    switch (in.range(0, 3)) {
      case 0:
        static_cast<void>(curve.buildFitData(parameterization(in)));
        break;
      case 1: {
        ZyArray<double> kinks;
        if (curve.hasKinks(kinks)) curve.regenerateWithKinks(kinks);
        break;
      }
      case 2:
        curve.regenerate();
        break;
      default:
        static_cast<void>(curve.purgeFitData());
        break;
    }
  }
  fuzzcurves::exerciseCurve(in, curve);
  return 0;
}

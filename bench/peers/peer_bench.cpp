// The same operations on zyge and on Open CASCADE, same inputs, one binary:
// random-access evaluation (point, first and second derivatives), closest
// point (cached, first query, growing span counts), length at a 1e-10
// relative tolerance and the 2D intersection of two cubics. Every operation
// is a pair of benchmarks, Ours/<op> and Peer/<op>; after the run a table
// prints peer time / our time per operation (above 1: we are faster), the
// allocations per operation of both, and how far the answers differ.
#include <benchmark/benchmark.h>
#include <zyge.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../../tests/support/test_curves_int.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"

// Open CASCADE, the peer.
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

// Every operator new of the process is counted (alloc_count.cpp); a
// benchmark reads the count around its timed loop only.
long allocationCount();

namespace {

// ---- Shared inputs ----------------------------------------------------------------

constexpr int kBatch = 1024;

struct Lcg {
  unsigned state = 2463534242u;
  double next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

// Control point i of the clamped uniform test cubic (a wavy space curve).
ZyGePoint3d controlPointFormula(int i) {
  return ZyGePoint3d(i, 2.0 * std::sin(0.7 * i) + 0.3 * std::cos(2.1 * i), 0.5 * std::sin(0.3 * i));
}

// Tabulated once, so that building a curve costs no trigonometry.
ZyGePoint3d controlPoint(int i) {
  static const std::vector<ZyGePoint3d> table = [] {
    std::vector<ZyGePoint3d> t;
    for (int k = 0; k < 10003; ++k) t.push_back(controlPointFormula(k));
    return t;
  }();
  return i < static_cast<int>(table.size()) ? table[i] : controlPointFormula(i);
}

// Knots 0 (x4), 1, ..., spans - 1, spans (x4).
std::vector<double> clampedKnots(int spans) {
  std::vector<double> k(4, 0.0);
  for (int i = 1; i < spans; ++i) k.push_back(i);
  k.insert(k.end(), 4, static_cast<double>(spans));
  return k;
}

ZyGeImpNurbCurve3d ourCubic(int spans) {
  const std::vector<double> k = clampedKnots(spans);
  ZyArray<ZyGePoint3d> points;
  for (int i = 0; i < spans + 3; ++i) points.append(controlPoint(i));
  ZyGeImpNurbCurve3d curve;
  if (!curve.setDefinitionData(3, ZyGeKnotVector(static_cast<int>(k.size()), k.data(), 1e-9),
                               points, nullptr)) {
    std::fprintf(stderr, "test cubic refused\n");
    std::abort();
  }
  return curve;
}

Handle(Geom_BSplineCurve) peerCubic(int spans) {
  const int n = spans + 3;
  TColgp_Array1OfPnt poles(1, n);
  for (int i = 0; i < n; ++i) {
    const ZyGePoint3d p = controlPoint(i);
    poles.SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
  }
  TColStd_Array1OfReal knots(1, spans + 1);
  TColStd_Array1OfInteger mults(1, spans + 1);
  for (int i = 0; i <= spans; ++i) {
    knots.SetValue(i + 1, i);
    mults.SetValue(i + 1, i == 0 || i == spans ? 4 : 1);
  }
  return new Geom_BSplineCurve(poles, knots, mults, 3);
}

std::vector<double> randomParams(int spans) {
  Lcg g;
  std::vector<double> t(kBatch);
  for (double& v : t) v = spans * g.next();
  return t;
}

// Query points in a box around the curve of the given span count.
std::vector<ZyGePoint3d> queryPoints(int spans) {
  Lcg g;
  g.state = 97531u;
  std::vector<ZyGePoint3d> q(kBatch);
  for (ZyGePoint3d& p : q) {
    p.set(-1.0 + (spans + 4.0) * g.next(), -3.5 + 7.0 * g.next(), -1.5 + 3.0 * g.next());
  }
  return q;
}

void countAllocations(benchmark::State& state, long before, long perIteration) {
  const long n = allocationCount() - before;
  state.counters["allocs/op"] =
      static_cast<double>(n) / static_cast<double>(state.iterations() * perIteration);
}

// The largest difference of the answers of the two kernels per operation,
// kept for the closing table.
std::map<std::string, double> gAnswerGap;

void checkEvaluation();
void checkClosest(int spans, int queries);
void checkLength();
void checkIntersections(int crossings);

// Runs a check of the answers once per operation, after its timed loop (so
// that a filtered run checks only what it measures).
template <class F>
void checkOnce(const std::string& op, F check) {
  static std::map<std::string, bool> done;
  if (!done[op]) {
    done[op] = true;
    check();
  }
}

void noteGap(const std::string& op, double gap) {
  double& g = gAnswerGap[op];
  g = std::max(g, gap);
}

// ---- Evaluation -----------------------------------------------------------------------

constexpr int kEvalSpans = 50;

void Ours_Eval(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ZyGeImpNurbCurve3d curve = ourCubic(kEvalSpans);
  const std::vector<double> t = randomParams(kEvalSpans);
  ZyArray<ZyGeVector3d> derivs;
  derivs.setPhysicalLength(4);
  const long before = allocationCount();
  for (auto _ : state) {
    double sum = 0.0;
    for (double u : t) {
      if (n == 0) {
        sum += curve.evalPoint(u).x;
      } else {
        sum += curve.evalPoint(u, n, derivs).x + derivs[n - 1].y;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  countAllocations(state, before, kBatch);
  checkOnce("Eval", [] { checkEvaluation(); });
}

void Peer_Eval(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Handle(Geom_BSplineCurve) curve = peerCubic(kEvalSpans);
  const std::vector<double> t = randomParams(kEvalSpans);
  const long before = allocationCount();
  for (auto _ : state) {
    double sum = 0.0;
    gp_Pnt p;
    gp_Vec v1, v2;
    for (double u : t) {
      if (n == 0) {
        curve->D0(u, p);
        sum += p.X();
      } else if (n == 1) {
        curve->D1(u, p, v1);
        sum += p.X() + v1.Y();
      } else {
        curve->D2(u, p, v1, v2);
        sum += p.X() + v2.Y();
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  countAllocations(state, before, kBatch);
}

// The answers agree: point and derivatives of both kernels at the same
// parameters.
void checkEvaluation() {
  const ZyGeImpNurbCurve3d ours = ourCubic(kEvalSpans);
  const Handle(Geom_BSplineCurve) peer = peerCubic(kEvalSpans);
  ZyArray<ZyGeVector3d> d;
  double gap[3] = {0.0, 0.0, 0.0};
  for (double u : randomParams(kEvalSpans)) {
    gp_Pnt p;
    gp_Vec v1, v2;
    peer->D2(u, p, v1, v2);
    const ZyGePoint3d q = ours.evalPoint(u, 2, d);
    gap[0] = std::max(gap[0], q.distanceTo(ZyGePoint3d(p.X(), p.Y(), p.Z())));
    gap[1] = std::max(gap[1], (d[0] - ZyGeVector3d(v1.X(), v1.Y(), v1.Z())).length());
    gap[2] = std::max(gap[2], (d[1] - ZyGeVector3d(v2.X(), v2.Y(), v2.Z())).length());
  }
  noteGap("Eval/0", gap[0]);
  noteGap("Eval/1", gap[1]);
  noteGap("Eval/2", gap[2]);
}

// ---- Closest point -------------------------------------------------------------------

void Ours_Closest(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  const ZyGeImpNurbCurve3d curve = ourCubic(spans);
  const std::vector<ZyGePoint3d> q = queryPoints(spans);
  const ZyGeTol tol;
  ZyGeImpPointOnCurve3d cursor(curve, true);
  curve.getClosestPointTo(q[0], cursor, tol);  // the caches are built once
  const long before = allocationCount();
  size_t i = 0;
  for (auto _ : state) {
    curve.getClosestPointTo(q[i], cursor, tol);
    benchmark::DoNotOptimize(cursor.parameter());
    i = (i + 1) % q.size();
  }
  countAllocations(state, before, 1);
  checkOnce("Closest/" + std::to_string(spans),
            [spans] { checkClosest(spans, spans >= 10000 ? 8 : (spans >= 1000 ? 64 : 1024)); });
}

void Peer_Closest(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  const Handle(Geom_BSplineCurve) curve = peerCubic(spans);
  const std::vector<ZyGePoint3d> q = queryPoints(spans);
  GeomAPI_ProjectPointOnCurve projector;
  projector.Init(curve, curve->FirstParameter(), curve->LastParameter());
  const long before = allocationCount();
  size_t i = 0;
  for (auto _ : state) {
    projector.Perform(gp_Pnt(q[i].x, q[i].y, q[i].z));
    benchmark::DoNotOptimize(projector.NbPoints() > 0 ? projector.LowerDistance() : 0.0);
    i = (i + 1) % q.size();
  }
  countAllocations(state, before, 1);
}

// Building the curve alone, the part of the first-query benchmarks that is
// no query.
void Ours_BuildCurve(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const ZyGeImpNurbCurve3d curve = ourCubic(spans);
    benchmark::DoNotOptimize(&curve);
  }
}

void Peer_BuildCurve(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const Handle(Geom_BSplineCurve) curve = peerCubic(spans);
    benchmark::DoNotOptimize(curve.get());
  }
}

// Each iteration builds the curve and answers its first query.
void Ours_ClosestFirst(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  const std::vector<ZyGePoint3d> q = queryPoints(spans);
  const ZyGeTol tol;
  size_t i = 0;
  for (auto _ : state) {
    const ZyGeImpNurbCurve3d curve = ourCubic(spans);
    ZyGeImpPointOnCurve3d cursor(curve, true);
    curve.getClosestPointTo(q[i], cursor, tol);
    benchmark::DoNotOptimize(cursor.parameter());
    i = (i + 1) % q.size();
  }
}

// The first query alone: each iteration builds a curve and its cursor and
// times only the curve's first query (its span index, samples and span
// table) with the clock read around it (two reads, some 40 ns against
// microseconds); building and destroying the curve are not timed. Its
// ratio to Ours_Closest is read without subtracting two noisy timings.
void Ours_ClosestFirstQuery(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  const std::vector<ZyGePoint3d> q = queryPoints(spans);
  const ZyGeTol tol;
  size_t i = 0;
  for (auto _ : state) {
    const ZyGeImpNurbCurve3d curve = ourCubic(spans);
    // Bound to the curve beforehand, as the cached benchmark's cursor is.
    ZyGeImpPointOnCurve3d cursor(curve, true);
    const auto start = std::chrono::steady_clock::now();
    curve.getClosestPointTo(q[i], cursor, tol);
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(cursor.parameter());
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    i = (i + 1) % q.size();
  }
}

void Peer_ClosestFirst(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  const std::vector<ZyGePoint3d> q = queryPoints(spans);
  size_t i = 0;
  for (auto _ : state) {
    const Handle(Geom_BSplineCurve) curve = peerCubic(spans);
    GeomAPI_ProjectPointOnCurve projector(gp_Pnt(q[i].x, q[i].y, q[i].z), curve);
    benchmark::DoNotOptimize(projector.NbPoints() > 0 ? projector.LowerDistance() : 0.0);
    i = (i + 1) % q.size();
  }
}

// Distances of both kernels to the same points; a positive gap means ours
// is farther.
void checkClosest(int spans, int queries) {
  const ZyGeImpNurbCurve3d ours = ourCubic(spans);
  const Handle(Geom_BSplineCurve) peer = peerCubic(spans);
  GeomAPI_ProjectPointOnCurve projector;
  projector.Init(peer, peer->FirstParameter(), peer->LastParameter());
  ZyGeImpPointOnCurve3d cursor(ours, true);
  const ZyGeTol tol;
  const std::vector<ZyGePoint3d> q = queryPoints(spans);
  double gap = 0.0;
  for (int i = 0; i < queries && i < static_cast<int>(q.size()); ++i) {
    ours.getClosestPointTo(q[i], cursor, tol);
    const double d = q[i].distanceTo(cursor.point());
    projector.Perform(gp_Pnt(q[i].x, q[i].y, q[i].z));
    // The peer reports interior extrema only; its ends count as well.
    double e =
        std::min(q[i].distanceTo(ours.evalPoint(0.0)), q[i].distanceTo(ours.evalPoint(spans)));
    if (projector.NbPoints() > 0) e = std::min(e, projector.LowerDistance());
    gap = std::max(gap, d - e);
  }
  noteGap("Closest/" + std::to_string(spans), gap);
}

// ---- Length ----------------------------------------------------------------------------

// Gauss-Legendre nodes and weights on [-1, 1] by Newton on P_n.
void gaussLegendre(int n, std::vector<double>& x, std::vector<double>& w) {
  x.assign(n, 0.0);
  w.assign(n, 0.0);
  const double pi = 3.141592653589793;
  for (int i = 0; i < n; ++i) {
    double z = std::cos(pi * (i + 0.75) / (n + 0.5));
    double dp = 1.0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1.0, p1 = z;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (z * p1 - p0) / (z * z - 1.0);
      const double dz = p1 / dp;
      z -= dz;
      if (std::fabs(dz) < 1e-16) break;
    }
    x[i] = z;
    w[i] = 2.0 / ((1.0 - z * z) * dp * dp);
  }
}

// The reference length: 20-point Gauss on 16 pieces of every span of the
// peer's curve (the speed is a polynomial's square root, smooth inside a
// span).
double referenceLength(int spans) {
  const Handle(Geom_BSplineCurve) c = peerCubic(spans);
  std::vector<double> x, w;
  gaussLegendre(20, x, w);
  double len = 0.0;
  constexpr int kPieces = 16;
  for (int s = 0; s < spans * kPieces; ++s) {
    const double a = static_cast<double>(s) / kPieces;
    const double h = 1.0 / kPieces;
    for (size_t i = 0; i < x.size(); ++i) {
      gp_Pnt p;
      gp_Vec v;
      c->D1(a + 0.5 * h * (x[i] + 1.0), p, v);
      len += 0.5 * h * w[i] * v.Magnitude();
    }
  }
  return len;
}

constexpr int kLengthSpans = 50;
constexpr double kLengthTol = 1e-10;

void Ours_Length(benchmark::State& state) {
  const ZyGeImpNurbCurve3d curve = ourCubic(kLengthSpans);
  for (auto _ : state) benchmark::DoNotOptimize(curve.length(0.0, kLengthSpans, kLengthTol));
  checkOnce("Length", [] { checkLength(); });
}

void Peer_Length(benchmark::State& state) {
  const Handle(Geom_BSplineCurve) curve = peerCubic(kLengthSpans);
  const GeomAdaptor_Curve adaptor(curve);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GCPnts_AbscissaPoint::Length(adaptor, 0.0, kLengthSpans, kLengthTol));
  }
}

double gOurLengthError = 0.0;
double gPeerLengthError = 0.0;

void checkLength() {
  const double ref = referenceLength(kLengthSpans);
  const ZyGeImpNurbCurve3d ours = ourCubic(kLengthSpans);
  const Handle(Geom_BSplineCurve) peer = peerCubic(kLengthSpans);
  const GeomAdaptor_Curve adaptor(peer);
  gOurLengthError = std::fabs(ours.length(0.0, kLengthSpans, kLengthTol) - ref) / ref;
  gPeerLengthError =
      std::fabs(GCPnts_AbscissaPoint::Length(adaptor, 0.0, kLengthSpans, kLengthTol) - ref) / ref;
}

// ---- 2D intersection of two cubics -----------------------------------------------------

constexpr int kIntSpans = 20;

// A wave of the given frequency against a gently tilted, slightly wavy
// second curve.
ZyGePoint2d wavePoint(int i, double k) { return ZyGePoint2d(i, 2.0 * std::sin(k * i)); }
ZyGePoint2d tiltPoint(int i) { return ZyGePoint2d(i, 0.07 * (i - 10.3) + 0.2 * std::cos(0.9 * i)); }

template <class F>
ZyGeImpNurbCurve3d ourPlanar(F f) {
  const std::vector<double> k = clampedKnots(kIntSpans);
  ZyArray<ZyGePoint3d> points;
  for (int i = 0; i < kIntSpans + 3; ++i) points.append(ZyGePoint3d(f(i).x, f(i).y, 0.0));
  ZyGeImpNurbCurve3d curve;
  if (!curve.setDefinitionData(3, ZyGeKnotVector(static_cast<int>(k.size()), k.data(), 1e-9),
                               points, nullptr)) {
    std::abort();
  }
  return curve;
}

template <class F>
Handle(Geom2d_BSplineCurve) peerPlanar(F f) {
  const int n = kIntSpans + 3;
  TColgp_Array1OfPnt2d poles(1, n);
  for (int i = 0; i < n; ++i) poles.SetValue(i + 1, gp_Pnt2d(f(i).x, f(i).y));
  TColStd_Array1OfReal knots(1, kIntSpans + 1);
  TColStd_Array1OfInteger mults(1, kIntSpans + 1);
  for (int i = 0; i <= kIntSpans; ++i) {
    knots.SetValue(i + 1, i);
    mults.SetValue(i + 1, i == 0 || i == kIntSpans ? 4 : 1);
  }
  return new Geom2d_BSplineCurve(poles, knots, mults, 3);
}

// Frequencies of the wave: 5 and 9 crossings with the tilted curve.
double waveFrequency(int crossings) { return crossings == 5 ? 0.75 : 1.33; }

void Ours_Intersect2d(benchmark::State& state) {
  const double k = waveFrequency(static_cast<int>(state.range(0)));
  ZyGeImpNurbCurve3d a = ourPlanar([k](int i) { return wavePoint(i, k); });
  ZyGeImpNurbCurve3d b = ourPlanar(tiltPoint);
  as2d(a);
  as2d(b);
  const ZyGeImpInterval r(0.0, kIntSpans, 1e-12);
  ZyGeCurveIntData data;
  const long before = allocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ZyGeCurveIntersection::intersect3d(a, b, r, r, ZyGeVector3d::kZAxis, data, ZyGeTol()));
  }
  countAllocations(state, before, 1);
  state.counters["roots"] = data.numIntPoints();
  const int crossings = static_cast<int>(state.range(0));
  checkOnce("Intersect2d/" + std::to_string(crossings),
            [crossings] { checkIntersections(crossings); });
}

void Peer_Intersect2d(benchmark::State& state) {
  const double k = waveFrequency(static_cast<int>(state.range(0)));
  const Handle(Geom2d_BSplineCurve) a = peerPlanar([k](int i) { return wavePoint(i, k); });
  const Handle(Geom2d_BSplineCurve) b = peerPlanar(tiltPoint);
  int roots = 0;
  const long before = allocationCount();
  for (auto _ : state) {
    Geom2dAPI_InterCurveCurve inter(a, b, 1e-10);
    roots = inter.NbPoints();
    benchmark::DoNotOptimize(roots);
  }
  countAllocations(state, before, 1);
  state.counters["roots"] = roots;
}

// Each iteration builds both curves and intersects them once: nothing kept
// from an earlier call helps (the peer builds its curves as well).
void Ours_Intersect2dFirst(benchmark::State& state) {
  const double k = waveFrequency(static_cast<int>(state.range(0)));
  const ZyGeImpInterval r(0.0, kIntSpans, 1e-12);
  int roots = 0;
  const long before = allocationCount();
  for (auto _ : state) {
    ZyGeImpNurbCurve3d a = ourPlanar([k](int i) { return wavePoint(i, k); });
    ZyGeImpNurbCurve3d b = ourPlanar(tiltPoint);
    as2d(a);
    as2d(b);
    ZyGeCurveIntData data;
    benchmark::DoNotOptimize(
        ZyGeCurveIntersection::intersect3d(a, b, r, r, ZyGeVector3d::kZAxis, data, ZyGeTol()));
    roots = data.numIntPoints();
  }
  countAllocations(state, before, 1);
  state.counters["roots"] = roots;
}

void Peer_Intersect2dFirst(benchmark::State& state) {
  const double k = waveFrequency(static_cast<int>(state.range(0)));
  int roots = 0;
  const long before = allocationCount();
  for (auto _ : state) {
    const Handle(Geom2d_BSplineCurve) a = peerPlanar([k](int i) { return wavePoint(i, k); });
    const Handle(Geom2d_BSplineCurve) b = peerPlanar(tiltPoint);
    Geom2dAPI_InterCurveCurve inter(a, b, 1e-10);
    roots = inter.NbPoints();
    benchmark::DoNotOptimize(roots);
  }
  countAllocations(state, before, 1);
  state.counters["roots"] = roots;
}

// Both kernels' roots: the same count, and every root of ours within the
// gap of one of the peer's.
void checkIntersections(int crossings) {
  const double k = waveFrequency(crossings);
  ZyGeImpNurbCurve3d a = ourPlanar([k](int i) { return wavePoint(i, k); });
  ZyGeImpNurbCurve3d b = ourPlanar(tiltPoint);
  as2d(a);
  as2d(b);
  const ZyGeImpInterval r(0.0, kIntSpans, 1e-12);
  ZyGeCurveIntData data;
  static_cast<void>(
      ZyGeCurveIntersection::intersect3d(a, b, r, r, ZyGeVector3d::kZAxis, data, ZyGeTol()));
  Geom2dAPI_InterCurveCurve inter(peerPlanar([k](int i) { return wavePoint(i, k); }),
                                  peerPlanar(tiltPoint), 1e-10);
  double gap = data.numIntPoints() == inter.NbPoints() ? 0.0 : HUGE_VAL;
  for (int i = 0; i < data.numIntPoints(); ++i) {
    double p1 = 0.0, p2 = 0.0;
    data.getIntParams(i, p1, p2);
    const ZyGePoint3d q = a.evalPoint(p1);
    double nearest = HUGE_VAL;
    for (int j = 1; j <= inter.NbPoints(); ++j) {
      const gp_Pnt2d s = inter.Point(j);
      nearest = std::min(nearest, std::hypot(q.x - s.X(), q.y - s.Y()));
    }
    gap = std::max(gap, nearest);
  }
  std::printf("2D intersection %d: ours %d roots, peer %d roots\n", crossings, data.numIntPoints(),
              inter.NbPoints());
  noteGap("Intersect2d/" + std::to_string(crossings), gap);
}

// Each pair runs back to back, three times: the table takes the fastest
// run of each side, which a busy machine disturbs least.
void registerPair(const char* op, void (*ours)(benchmark::State&), void (*peer)(benchmark::State&),
                  std::vector<long> args) {
  if (args.empty()) args.push_back(-1);
  for (long a : args) {
    auto* o = benchmark::RegisterBenchmark((std::string("Ours_") + op).c_str(), ours);
    auto* q = benchmark::RegisterBenchmark((std::string("Peer_") + op).c_str(), peer);
    for (auto* b : {o, q}) {
      if (a >= 0) b->Arg(a);
      b->Repetitions(3);
    }
  }
}

void registerAll() {
  registerPair("Eval", Ours_Eval, Peer_Eval, {0, 1, 2});
  registerPair("Closest", Ours_Closest, Peer_Closest, {50, 10, 100, 1000, 10000});
  registerPair("ClosestFirst", Ours_ClosestFirst, Peer_ClosestFirst, {50});
  registerPair("BuildCurve", Ours_BuildCurve, Peer_BuildCurve, {50});
  benchmark::RegisterBenchmark("Ours_ClosestFirstQuery", Ours_ClosestFirstQuery)
      ->Arg(50)
      ->UseManualTime()
      ->Repetitions(3);
  registerPair("Length", Ours_Length, Peer_Length, {});
  registerPair("Intersect2d", Ours_Intersect2d, Peer_Intersect2d, {5, 9});
  registerPair("Intersect2dFirst", Ours_Intersect2dFirst, Peer_Intersect2dFirst, {5, 9});
}

// ---- The ratio table ----------------------------------------------------------------------

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const std::string& args = r.run_name.args;
      Entry& e = m_entries[r.run_name.function_name + (args.empty() ? "" : "/" + args)];
      const double t = r.GetAdjustedRealTime();
      e.seconds = e.seconds > 0.0 ? std::min(e.seconds, t) : t;
      const auto a = r.counters.find("allocs/op");
      e.allocs = a != r.counters.end() ? static_cast<double>(a->second) : -1.0;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printTable() const {
    std::printf("\n%-22s %12s %12s %8s %10s %10s %10s\n", "operation", "ours", "peer", "ratio",
                "our allocs", "peer allocs", "answer gap");
    for (const auto& [name, ours] : m_entries) {
      if (name.rfind("Ours_", 0) != 0) continue;
      const std::string op = name.substr(5);
      const auto peer = m_entries.find("Peer_" + op);
      if (peer == m_entries.end()) continue;
      const auto gap = gAnswerGap.find(op);
      std::printf("%-22s %12.4g %12.4g %8.3f %10.3g %10.3g %10.3g\n", op.c_str(), ours.seconds,
                  peer->second.seconds, peer->second.seconds / ours.seconds, ours.allocs,
                  peer->second.allocs, gap != gAnswerGap.end() ? gap->second : 0.0);
    }
    const auto first = m_entries.find("Ours_ClosestFirst/50");
    const auto cached = m_entries.find("Ours_Closest/50");
    const auto build = m_entries.find("Ours_BuildCurve/50");
    if (first != m_entries.end() && cached != m_entries.end() && build != m_entries.end()) {
      std::printf(
          "our first closest query (without building the curve) / cached query at 50 "
          "spans: %.2f\n",
          (first->second.seconds - build->second.seconds) / cached->second.seconds);
    }
    const auto alone = m_entries.find("Ours_ClosestFirstQuery/50");
    if (alone != m_entries.end() && cached != m_entries.end()) {
      std::printf(
          "our first closest query alone (timed around it) / cached query at 50 spans: %.2f\n",
          alone->second.seconds / cached->second.seconds);
    }
    const auto c10 = m_entries.find("Ours_Closest/10");
    const auto c10k = m_entries.find("Ours_Closest/10000");
    if (c10 != m_entries.end() && c10k != m_entries.end()) {
      std::printf("our closest query 10000 spans / 10 spans: %.1f (linear: 1000)\n",
                  c10k->second.seconds / c10->second.seconds);
    }
    std::printf("length at tolerance %g: relative error ours %.3g, peer %.3g\n", kLengthTol,
                gOurLengthError, gPeerLengthError);
    std::printf(
        "times in ns per iteration (evaluation: %d parameters; closest: one query); "
        "answer gap: evaluation |ours - peer|, closest our distance - peer's, "
        "intersection distance to the peer's root\n",
        kBatch);
  }

 private:
  struct Entry {
    double seconds = 0.0;
    double allocs = -1.0;
  };
  std::map<std::string, Entry> m_entries;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerAll();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable();
  benchmark::Shutdown();
  return 0;
}

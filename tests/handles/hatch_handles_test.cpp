// Hatch and clip boundary handles. Crossings are checked against the
// circle's equation and the line family's own definition (line k through
// P + k·space·F, F = (D.y, -D.x)), in the own frame and moved and scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "zyge_arc_handles.h"
#include "zyge_clip.h"
#include "zyge_curve_int_data.h"
#include "zyge_hatch_handles.h"
#include "zyge_imp_entity.h"

namespace {

struct Frame2d {
  const char* name;
  ZyGePoint2d offset;
  double k;  // scale of lengths
};
const Frame2d kFrames[] = {
    {"own frame", ZyGePoint2d(0, 0), 1.0},
    {"moved", ZyGePoint2d(250.0, -40.0), 1.0},
    {"moved and scaled", ZyGePoint2d(-3000.0, 700.0), 250.0},
};

struct Crossing {
  int line;
  ZyGePoint2d point;
};

// Every crossing, read a line at a time.
std::vector<Crossing> readLines(ZyGeHatch& hatch) {
  std::vector<Crossing> out;
  int first = 0, last = 0;
  if (!hatch.getIndexRange(first, last)) return out;
  int index = first - 1;
  for (int guard = 0; guard < 10000; ++guard) {
    ZyArray<ZyGePoint2d> points;
    ZyArray<int> configs;
    ZyArray<int> curves;
    hatch.getNextLine(index, points, configs, curves);
    if (index > last) break;
    EXPECT_EQ(points.length(), configs.length());
    EXPECT_EQ(points.length(), curves.length());
    for (int i = 0; i < points.length(); ++i) out.push_back({index, points[i]});
  }
  return out;
}

// The radius-1.5 circle with lines x = k (D = (0, 1), so F = (1, 0)):
// (0, ±1.5) and (±1, ±√1.25). A hatch measuring lines along the wrong
// front (F = (-1, 0) or D itself) gives other line indices or points.
TEST(HatchHandles, CircleCrossingsOnTheLineFamily) {
  for (const Frame2d& f : kFrames) {
    SCOPED_TRACE(f.name);
    const ZyGeCircArc2d circle(f.offset, 1.5 * f.k);
    ZyArray<void*> curves;
    curves.append(const_cast<ZyGeCircArc2d*>(&circle));
    ZyGeHatch hatch(f.offset, ZyGeVector2d(0, 1), f.k, curves);
    EXPECT_EQ(hatch.type(), ZyGe::kHatch);
    EXPECT_TRUE(hatch.isKindOf(ZyGe::kEntity2d));
    EXPECT_EQ(hatch.imp->entityTag, -ZyGe::kHatch);
    const std::vector<Crossing> got = readLines(hatch);
    const double h = std::sqrt(1.25);
    const Crossing want[] = {{-1, ZyGePoint2d(-1, -h)}, {-1, ZyGePoint2d(-1, h)},
                             {0, ZyGePoint2d(0, -1.5)}, {0, ZyGePoint2d(0, 1.5)},
                             {1, ZyGePoint2d(1, -h)},   {1, ZyGePoint2d(1, h)}};
    ASSERT_EQ(got.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(got[i].line, want[i].line);
      const ZyGePoint2d w(f.offset.x + f.k * want[i].point.x, f.offset.y + f.k * want[i].point.y);
      EXPECT_NEAR(got[i].point.distanceTo(w), 0.0, 1e-9 * f.k) << i;
    }
  }
}

// setDirection keeps the lines perpendicular to the new direction: after
// turning D, the recomputed crossings still lie on the circle and on their
// lines. Keeping the old F would rebuild them off the circle.
TEST(HatchHandles, CrossingsStayOnTheCircleAfterSetDirection) {
  for (const Frame2d& f : kFrames) {
    SCOPED_TRACE(f.name);
    const ZyGeCircArc2d circle(f.offset, 1.5 * f.k);
    ZyArray<void*> curves;
    curves.append(const_cast<ZyGeCircArc2d*>(&circle));
    ZyGeHatch hatch(f.offset, ZyGeVector2d(0, 1), 0.4 * f.k, curves);
    const ZyGeVector2d dirs[] = {ZyGeVector2d(1, 1), ZyGeVector2d(-2, 0.5), ZyGeVector2d(1, 0)};
    for (const ZyGeVector2d& d : dirs) {
      hatch.setDirection(d);
      int a = 0, b = 0;
      EXPECT_FALSE(hatch.getIndexRange(a, b));  // emptied until the curves come back
      hatch.setCurves(curves);
      const std::vector<Crossing> got = readLines(hatch);
      ASSERT_FALSE(got.empty());
      const ZyGeVector2d u = d / d.length();
      const ZyGeVector2d front(u.y, -u.x);
      for (const Crossing& c : got) {
        EXPECT_NEAR(c.point.distanceTo(f.offset), 1.5 * f.k, 1e-9 * f.k);
        EXPECT_NEAR((c.point - f.offset).dotProduct(front), c.line * 0.4 * f.k, 1e-9 * f.k);
      }
      // Chords across a circle: 2 per line met, lines |k| < 1.5 / 0.4.
      EXPECT_EQ(got.size(), 14u);
    }
  }
}

TEST(HatchHandles, FrontOfDirection) {
  // D = (0, 1): F = (1, 0), so line 2 of spacing 0.5 is x = 1 + 3.
  const ZyGeCircArc2d circle(ZyGePoint2d(3, 2), 1.5);
  ZyArray<void*> curves;
  curves.append(const_cast<ZyGeCircArc2d*>(&circle));
  ZyGeHatch hatch(ZyGePoint2d(3, 0), ZyGeVector2d(0, 7), 0.5);
  EXPECT_NEAR((hatch.direction() - ZyGeVector2d(0, 1)).length(), 0.0, 1e-15);
  hatch.setCurves(curves);
  int first = 0, last = 0;
  ASSERT_TRUE(hatch.getIndexRange(first, last));
  EXPECT_EQ(first, -2);
  EXPECT_EQ(last, 2);
  for (const Crossing& c : readLines(hatch)) EXPECT_NEAR(c.point.x, 3 + 0.5 * c.line, 1e-12);
  // The whole-frame set turns F the same way: D = (-1, 0) gives F = (0, 1).
  hatch.set(ZyGePoint2d(0, 0), ZyGeVector2d(-1, 0), 1.0, curves);
  for (const Crossing& c : readLines(hatch)) EXPECT_NEAR(c.point.y, c.line, 1e-12);
}

// The handle forms hand out the curves' own handles, one per point; the
// point walk visits every crossing once, in order.
TEST(HatchHandles, CurveHandlesAndPointWalk) {
  const ZyGeCircArc2d a(ZyGePoint2d(0, 0), 1.5);
  const ZyGeCircArc2d lazy;  // the unit circle, built on first use
  ZyArray<void*> curves;
  curves.append(const_cast<ZyGeCircArc2d*>(&a));
  curves.append(const_cast<ZyGeCircArc2d*>(&lazy));
  ZyGeHatch hatch(ZyGePoint2d(0, 0), ZyGeVector2d(0, 1), 0.4, curves);
  ZyArray<void*> back;
  hatch.getCurves(back);
  ASSERT_EQ(back.length(), 2);
  EXPECT_EQ(back[0], static_cast<const void*>(&a));
  EXPECT_EQ(back[1], static_cast<const void*>(&lazy));

  int first = 0, last = 0;
  ASSERT_TRUE(hatch.getIndexRange(first, last));
  int index = first - 1;
  int total = 0;
  for (int guard = 0; guard < 1000; ++guard) {
    ZyArray<ZyGePoint2d> points;
    ZyArray<int> configs;
    ZyArray<void*> handles;
    hatch.getNextLine(index, points, configs, handles);
    if (index > last) break;
    ASSERT_EQ(handles.length(), points.length());
    for (int i = 0; i < points.length(); ++i) {
      const ZyGeCircArc2d* c = static_cast<const ZyGeCircArc2d*>(handles[i]);
      ASSERT_TRUE(c == &a || c == &lazy);
      EXPECT_NEAR(points[i].distanceTo(c->center()), c->radius(), 1e-9);
    }
    total += points.length();
  }
  // Lines x = 0.4 k: 7 lines over the big circle, 5 over the unit circle,
  // two crossings each.
  EXPECT_EQ(total, 14 + 10);

  index = first - 1;
  int walked = 0, previousLine = first - 1;
  for (int guard = 0; guard < 1000; ++guard) {
    ZyGePoint2d p(9, 9);
    ZyGe::ZyGeXConfig config{};
    ZyGeCurve2d* curve = nullptr;
    ZyGeCurve2d* result = hatch.getNextPoint(index, p, config, curve);
    if (index > last) {
      EXPECT_EQ(curve, nullptr);
      break;
    }
    EXPECT_EQ(result, curve);
    ASSERT_TRUE(curve == &a || curve == &lazy);
    EXPECT_GE(index, previousLine);
    previousLine = index;
    EXPECT_NEAR(p.x, 0.4 * index, 1e-12);
    ++walked;
  }
  EXPECT_EQ(walked, total);
}

TEST(HatchHandles, EmptyAndCopied) {
  ZyGeHatch hatch(ZyGePoint2d(0, 0), ZyGeVector2d(0, 1), 1.0);
  int first = 0, last = 0;
  EXPECT_FALSE(hatch.getIndexRange(first, last));
  int index = 0;
  ZyArray<ZyGePoint2d> points;
  points.append(ZyGePoint2d(5, 5));
  ZyArray<int> configs, indices;
  hatch.getNextLine(index, points, configs, indices);
  EXPECT_EQ(points.length(), 0);
  // A copy answers the same crossings.
  const ZyGeCircArc2d circle(ZyGePoint2d(0, 0), 1.5);
  ZyArray<void*> curves;
  curves.append(const_cast<ZyGeCircArc2d*>(&circle));
  hatch.setCurves(curves);
  ZyGeHatch copy(hatch);
  const std::vector<Crossing> a = readLines(hatch), b = readLines(copy);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].point.distanceTo(b[i].point), 0.0);
  // Zero or non-finite spacing: no crossings, no hang.
  hatch.setSpace(0.0);
  hatch.setCurves(curves);
  EXPECT_FALSE(hatch.getIndexRange(first, last));
  hatch.setSpace(std::nan(""));
  hatch.setCurves(curves);
  EXPECT_FALSE(hatch.getIndexRange(first, last));
}

// ---------------------------------------------------------------------------
// Clip boundary

ZyArray<ZyGePoint2d> ring(std::initializer_list<ZyGePoint2d> pts) {
  ZyArray<ZyGePoint2d> out;
  for (const ZyGePoint2d& p : pts) out.append(p);
  return out;
}

// Every output point on the rectangle's boundary, every corner present.
void expectRectangle(const ZyArray<ZyGePoint2d>& out, double x0, double y0, double x1, double y1) {
  for (int i = 0; i < out.length(); ++i) {
    const ZyGePoint2d& p = out[i];
    const bool onX = std::fabs(p.x - x0) < 1e-12 || std::fabs(p.x - x1) < 1e-12;
    const bool onY = std::fabs(p.y - y0) < 1e-12 || std::fabs(p.y - y1) < 1e-12;
    EXPECT_TRUE((onX && p.y > y0 - 1e-12 && p.y < y1 + 1e-12) ||
                (onY && p.x > x0 - 1e-12 && p.x < x1 + 1e-12))
        << p.x << " " << p.y;
  }
  const ZyGePoint2d corners[] = {ZyGePoint2d(x0, y0), ZyGePoint2d(x1, y0), ZyGePoint2d(x1, y1),
                                 ZyGePoint2d(x0, y1)};
  for (const ZyGePoint2d& c : corners) {
    bool found = false;
    for (int i = 0; i < out.length(); ++i) found = found || out[i].distanceTo(c) < 1e-12;
    EXPECT_TRUE(found) << c.x << " " << c.y;
  }
}

TEST(ClipBoundaryHandles, DefaultClipsToTheUnitSquare) {
  ZyGeClipBoundary2d clip;
  EXPECT_EQ(clip.type(), ZyGe::kClipBoundary2d);
  EXPECT_EQ(clip.imp->entityTag, -ZyGe::kClipBoundary2d);
  const ZyArray<ZyGePoint2d> big = ring({ZyGePoint2d(-1, -1), ZyGePoint2d(2, -1), ZyGePoint2d(2, 2),
                                         ZyGePoint2d(-1, 2), ZyGePoint2d(-1, -1)});
  ZyArray<ZyGePoint2d> out;
  ZyGe::ClipCondition condition{};
  ASSERT_EQ(clip.clipPolygon(big, out, condition), 0);
  expectRectangle(out, 0, 0, 1, 1);
  // The polyline across the square keeps its inner part.
  const ZyArray<ZyGePoint2d> line = ring({ZyGePoint2d(-1, 0.5), ZyGePoint2d(3, 0.5)});
  ASSERT_EQ(clip.clipPolyline(line, out, condition), 0);
  ASSERT_GE(out.length(), 2);
  for (int i = 0; i < out.length(); ++i) {
    EXPECT_NEAR(out[i].y, 0.5, 1e-12);
    EXPECT_TRUE(out[i].x > -1e-12 && out[i].x < 1 + 1e-12);
  }
}

// A triangle clipper, then a rectangle by two corners: the kind changes,
// the type and the 2D tag stay; a copy clips alike.
TEST(ClipBoundaryHandles, SwitchesKindKeepingType) {
  const ZyArray<ZyGePoint2d> triangle =
      ring({ZyGePoint2d(0, 0), ZyGePoint2d(4, 0), ZyGePoint2d(0, 4), ZyGePoint2d(0, 0)});
  ZyGeClipBoundary2d clip(triangle);
  EXPECT_EQ(clip.type(), ZyGe::kClipBoundary2d);
  EXPECT_TRUE(clip.isKindOf(ZyGe::kEntity2d));
  EXPECT_EQ(static_cast<ZyGeImpClipBoundary2d*>(clip.imp)->clipperType(), 1);
  const ZyArray<ZyGePoint2d> big = ring({ZyGePoint2d(-1, -1), ZyGePoint2d(9, -1), ZyGePoint2d(9, 9),
                                         ZyGePoint2d(-1, 9), ZyGePoint2d(-1, -1)});
  ZyArray<ZyGePoint2d> out;
  ZyGe::ClipCondition condition{};
  ASSERT_EQ(clip.clipPolygon(big, out, condition), 0);
  for (int i = 0; i < out.length(); ++i) {
    EXPECT_LE(out[i].x + out[i].y, 4 + 1e-12);  // inside the triangle
    EXPECT_GE(out[i].x, -1e-12);
    EXPECT_GE(out[i].y, -1e-12);
  }
  ASSERT_EQ(clip.set(ZyGePoint2d(3, 1), ZyGePoint2d(1, 2)), 0);
  EXPECT_EQ(static_cast<ZyGeImpClipBoundary2d*>(clip.imp)->clipperType(), 0);
  EXPECT_EQ(clip.type(), ZyGe::kClipBoundary2d);
  EXPECT_EQ(clip.imp->entityTag, -ZyGe::kClipBoundary2d);
  ASSERT_EQ(clip.clipPolygon(big, out, condition), 0);
  expectRectangle(out, 1, 1, 3, 2);
  const ZyGeClipBoundary2d copy(clip);
  ZyArray<ZyGePoint2d> again;
  ASSERT_EQ(const_cast<ZyGeClipBoundary2d&>(copy).clipPolygon(big, again, condition), 0);
  ASSERT_EQ(again.length(), out.length());
  // And back to a polygon.
  ASSERT_EQ(clip.set(triangle), 0);
  EXPECT_EQ(static_cast<ZyGeImpClipBoundary2d*>(clip.imp)->clipperType(), 1);
  EXPECT_EQ(clip.type(), ZyGe::kClipBoundary2d);
}

TEST(ClipBoundaryHandles, UnusableBoundaries) {
  ZyGeClipBoundary2d clip;
  EXPECT_EQ(clip.set(ZyGePoint2d(1, 1), ZyGePoint2d(1, 5)), 1);  // no width
  ZyArray<ZyGePoint2d> out;
  ZyGe::ClipCondition condition{};
  EXPECT_EQ(clip.clipPolygon(ring({ZyGePoint2d(0, 0), ZyGePoint2d(1, 0), ZyGePoint2d(0, 1)}), out,
                             condition),
            2);
  // Not convex.
  EXPECT_EQ(clip.set(ring({ZyGePoint2d(0, 0), ZyGePoint2d(4, 0), ZyGePoint2d(1, 1),
                           ZyGePoint2d(0, 4), ZyGePoint2d(0, 0)})),
            1);
  EXPECT_EQ(clip.set(ring({ZyGePoint2d(0, 0), ZyGePoint2d(std::nan(""), 0), ZyGePoint2d(0, 4),
                           ZyGePoint2d(0, 0)})),
            1);
}

}  // namespace

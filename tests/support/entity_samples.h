// One sample handle of every entity kind the library files itself, for the
// entity-record tests and the filer fuzz harness, and a deleter for the
// handles the entity readers make (each deleted as its own class).
#ifndef ZYGE_TESTS_SUPPORT_ENTITY_SAMPLES_H
#define ZYGE_TESTS_SUPPORT_ENTITY_SAMPLES_H

#include <zyge.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace zyge_test {

// Deletes a handle made by ZyGeFileIO::readZyGeEntity2d / 3d as the class
// the reader made it as.
inline void deleteRead(ZyGeEntity2d* h) {
  // A null handle is accepted and ignored. A moved-from EntitySample relies on this, because its
  // destructor still passes its null entity here.
  if (h == nullptr) return;
  // The cast makes the delete expression name the concrete class, so that class's destructor runs
  // whatever the base class declares. The casts are unchecked: each case label must match the
  // class it casts to, and type() has to be read while the handle is still alive.
  switch (h->type()) {
    case ZyGe::kPosition2d:
      delete static_cast<ZyGePosition2d*>(h);
      return;
    case ZyGe::kPointOnCurve2d:
      delete static_cast<ZyGePointOnCurve2d*>(h);
      return;
    case ZyGe::kCircArc2d:
      delete static_cast<ZyGeCircArc2d*>(h);
      return;
    case ZyGe::kEllipArc2d:
      delete static_cast<ZyGeEllipArc2d*>(h);
      return;
    case ZyGe::kLine2d:
      delete static_cast<ZyGeLine2d*>(h);
      return;
    case ZyGe::kLineSeg2d:
      delete static_cast<ZyGeLineSeg2d*>(h);
      return;
    case ZyGe::kRay2d:
      delete static_cast<ZyGeRay2d*>(h);
      return;
    case ZyGe::kPolyline2d:
      delete static_cast<ZyGePolyline2d*>(h);
      return;
    case ZyGe::kNurbCurve2d:
      delete static_cast<ZyGeNurbCurve2d*>(h);
      return;
    case ZyGe::kCubicSplineCurve2d:
      delete static_cast<ZyGeCubicSplineCurve2d*>(h);
      return;
    case ZyGe::kCurveCurveInt2d:
      delete static_cast<ZyGeCurveCurveInt2d*>(h);
      return;
    case ZyGe::kBoundBlock2d:
      delete static_cast<ZyGeBoundBlock2d*>(h);
      return;
    case ZyGe::kCompositeCurve2d:
      delete static_cast<ZyGeCompositeCurve2d*>(h);
      return;
    case ZyGe::kOffsetCurve2d:
      delete static_cast<ZyGeOffsetCurve2d*>(h);
      return;
    // A kind with no case above is deleted through the base pointer, so a newly filed entity kind
    // needs its own case here to be deleted as its own class.
    default:
      delete h;
      return;
  }
}

// The 3d overload works like the 2d one and also covers the surface kinds. Related classes such as
// plane and bounded plane, or polyline and augmented polyline, have separate cases, since each
// handle must be deleted as exactly the class it was made as.
inline void deleteRead(ZyGeEntity3d* h) {
  if (h == nullptr) return;
  switch (h->type()) {
    case ZyGe::kPosition3d:
      delete static_cast<ZyGePosition3d*>(h);
      return;
    case ZyGe::kPointOnCurve3d:
      delete static_cast<ZyGePointOnCurve3d*>(h);
      return;
    case ZyGe::kPointOnSurface:
      delete static_cast<ZyGePointOnSurface*>(h);
      return;
    case ZyGe::kBoundedPlane:
      delete static_cast<ZyGeBoundedPlane*>(h);
      return;
    case ZyGe::kCircArc3d:
      delete static_cast<ZyGeCircArc3d*>(h);
      return;
    case ZyGe::kEllipArc3d:
      delete static_cast<ZyGeEllipArc3d*>(h);
      return;
    case ZyGe::kLine3d:
      delete static_cast<ZyGeLine3d*>(h);
      return;
    case ZyGe::kLineSeg3d:
      delete static_cast<ZyGeLineSeg3d*>(h);
      return;
    case ZyGe::kPlane:
      delete static_cast<ZyGePlane*>(h);
      return;
    case ZyGe::kRay3d:
      delete static_cast<ZyGeRay3d*>(h);
      return;
    case ZyGe::kPolyline3d:
      delete static_cast<ZyGePolyline3d*>(h);
      return;
    case ZyGe::kAugPolyline3d:
      delete static_cast<ZyGeAugPolyline3d*>(h);
      return;
    case ZyGe::kNurbCurve3d:
      delete static_cast<ZyGeNurbCurve3d*>(h);
      return;
    case ZyGe::kCubicSplineCurve3d:
      delete static_cast<ZyGeCubicSplineCurve3d*>(h);
      return;
    case ZyGe::kCurveCurveInt3d:
      delete static_cast<ZyGeCurveCurveInt3d*>(h);
      return;
    case ZyGe::kBoundBlock3d:
      delete static_cast<ZyGeBoundBlock3d*>(h);
      return;
    case ZyGe::kCompositeCurve3d:
      delete static_cast<ZyGeCompositeCurve3d*>(h);
      return;
    case ZyGe::kOffsetCurve3d:
      delete static_cast<ZyGeOffsetCurve3d*>(h);
      return;
    default:
      delete h;
      return;
  }
}

// The handles a read handle refers to that the read made for it (a cursor's
// curve or surface, an offset's base, an intersector's curves).
inline void nestedOf(ZyGeEntity2d* h, std::vector<ZyGeEntity2d*>& out) {
  // The handle must not be null, since its type is read at once. Only the direct references are
  // added to out; the loop in deleteReadWithNestedOf supplies the further depths. The const_cast
  // is needed because the accessors give pointers to const, while the collected handles are going
  // to be deleted.
  if (h->type() == ZyGe::kPointOnCurve2d) {
    out.push_back(const_cast<ZyGeCurve2d*>(static_cast<ZyGePointOnCurve2d*>(h)->curve()));
  } else if (h->type() == ZyGe::kOffsetCurve2d) {
    out.push_back(const_cast<ZyGeCurve2d*>(static_cast<ZyGeOffsetCurve2d*>(h)->curve()));
  } else if (h->type() == ZyGe::kCurveCurveInt2d) {
    auto* x = static_cast<ZyGeCurveCurveInt2d*>(h);
    out.push_back(const_cast<ZyGeCurve2d*>(x->curve1()));
    out.push_back(const_cast<ZyGeCurve2d*>(x->curve2()));
  } else if (h->type() == ZyGe::kCompositeCurve2d) {
    // The composite deletes its pieces, not what their reads nested.
    ZyArray<void*> pieces;
    // The list hands the pieces back as void pointers, so they are cast to the curve class before
    // they convert to the entity base.
    static_cast<ZyGeCompositeCurve2d*>(h)->getCurveList(pieces);
    // The recursion adds what a piece nests but not the piece itself. Adding the piece would
    // delete it a second time after its composite had done so. A composite among the pieces is
    // searched in the same way.
    for (int i = 0; i < pieces.length(); ++i) nestedOf(static_cast<ZyGeCurve2d*>(pieces[i]), out);
  }
}

// This follows the 2d overload, with the surface under a point on surface as one more nested kind.
// A handle kind that refers to others and has no branch here contributes nothing to out, so what
// it nests would stay undeleted.
inline void nestedOf(ZyGeEntity3d* h, std::vector<ZyGeEntity3d*>& out) {
  if (h->type() == ZyGe::kPointOnCurve3d) {
    out.push_back(const_cast<ZyGeCurve3d*>(static_cast<ZyGePointOnCurve3d*>(h)->curve()));
  } else if (h->type() == ZyGe::kPointOnSurface) {
    out.push_back(const_cast<ZyGeSurface*>(static_cast<ZyGePointOnSurface*>(h)->surface()));
  } else if (h->type() == ZyGe::kOffsetCurve3d) {
    out.push_back(const_cast<ZyGeCurve3d*>(static_cast<ZyGeOffsetCurve3d*>(h)->curve()));
  } else if (h->type() == ZyGe::kCurveCurveInt3d) {
    auto* x = static_cast<ZyGeCurveCurveInt3d*>(h);
    out.push_back(const_cast<ZyGeCurve3d*>(x->curve1()));
    out.push_back(const_cast<ZyGeCurve3d*>(x->curve2()));
  } else if (h->type() == ZyGe::kCompositeCurve3d) {
    // The composite deletes its pieces, not what their reads nested.
    ZyArray<void*> pieces;
    static_cast<ZyGeCompositeCurve3d*>(h)->getCurveList(pieces);
    for (int i = 0; i < pieces.length(); ++i) nestedOf(static_cast<ZyGeCurve3d*>(pieces[i]), out);
  }
}

// A read entity and, at every depth, the nested handles the read made for
// it (an offset of an offset of an arc: both bases), which its caller
// deletes with it. Each handle is deleted once.
template <class E>
void deleteReadWithNestedOf(E* h) {
  std::vector<E*> todo{h}, done;
  while (!todo.empty()) {
    E* x = todo.back();
    todo.pop_back();
    // The null test covers accessors that gave no curve or surface, and it keeps null away from
    // nestedOf. The search in done keeps a shared handle from being deleted twice: an intersector
    // of a curve with itself pushes the same pointer two times, and the second one is dropped.
    if (x == nullptr || std::find(done.begin(), done.end(), x) != done.end()) continue;
    done.push_back(x);
    nestedOf(x, todo);
  }
  // Deleting starts only after the whole walk, because nestedOf reads from live handles. For an
  // offset of an offset of an arc, done holds the outer offset, the inner offset and the arc in
  // that order, so each one goes before the handle it refers to.
  for (E* x : done) deleteRead(x);
}
// These two plain overloads let a caller pass a pointer to a derived class, which converts to the
// entity base. Called directly with such a pointer, the template would deduce the derived class
// for E, and its vector would not fit nestedOf.
inline void deleteReadWithNested(ZyGeEntity2d* h) { deleteReadWithNestedOf(h); }
inline void deleteReadWithNested(ZyGeEntity3d* h) { deleteReadWithNestedOf(h); }

// A sample entity and the handles it refers to (a cursor's curve, an
// intersector's curves), which must outlive it.
template <class E>
struct EntitySample {
  std::string name;
  // Owned by the sample. It is null in a default-made or moved-from sample.
  E* entity = nullptr;
  // Also owned, and deleted from first to last after the entity. A handle that itself refers to
  // another one in the list must therefore stand before it.
  std::vector<E*> referenced;

  EntitySample() = default;
  // Copying is ruled out because two samples holding the same pointers would both delete them. No
  // move assignment is declared either, so a vector of samples can grow by push_back, but
  // operations that assign elements, such as sorting or erasing, do not compile.
  EntitySample(const EntitySample&) = delete;
  EntitySample& operator=(const EntitySample&) = delete;
  EntitySample(EntitySample&& o) noexcept
      : name(std::move(o.name)), entity(o.entity), referenced(std::move(o.referenced)) {
    // The source's destructor still runs after the move, for instance when a vector reallocates.
    // Without this reset it would delete the entity that the new sample now owns.
    o.entity = nullptr;
    o.referenced.clear();
  }
  ~EntitySample() {
    // The entity goes first because it refers to the handles in the list. Plain deleteRead is used
    // and not the nested variant, which would reach those same handles through the entity and
    // delete them once more.
    deleteRead(entity);
    for (E* r : referenced) deleteRead(r);
  }
};

using Sample2d = EntitySample<ZyGeEntity2d>;
using Sample3d = EntitySample<ZyGeEntity3d>;

// Callers name E explicitly. Left to deduction, E would become the concrete class of the new
// handle, and the result would not fit a vector of Sample2d or Sample3d.
template <class E>
EntitySample<E> sample(std::string name, E* entity) {
  // The sample takes ownership of the entity. Its referenced list starts empty, so a caller whose
  // entity refers to other handles must add them before handing the sample on.
  EntitySample<E> s;
  s.name = std::move(name);
  s.entity = entity;
  return s;
}

// A clamped cubic in the plane: an S over [0, 2] with an inner knot.
inline ZyGeNurbCurve2d sampleNurb2d(bool rational) {
  // Five control points of degree 3 need 5 + 3 + 1 = 9 knots. The end knots are repeated four
  // times, so the curve starts at the first point (0, 0) and ends at the last point (4, 0). The
  // single inner knot splits it into the spans [0, 0.75] and [0.75, 2].
  const double k[] = {0, 0, 0, 0, 0.75, 2, 2, 2, 2};
  ZyArray<ZyGePoint2d> p;
  const ZyGePoint2d pts[] = {{0, 0}, {1, 2}, {2, -1}, {3, 1.5}, {4, 0}};
  for (const auto& q : pts) p.append(q);
  if (!rational) return ZyGeNurbCurve2d(3, ZyGeKnotVector(9, k, 1e-9), p);
  ZyArray<double> w;
  // One positive weight per control point. They differ from each other, which makes the curve
  // truly rational; equal weights would cancel and give the plain cubic again.
  const double ws[] = {1, 0.5, 2, 0.75, 1};
  for (double x : ws) w.append(x);
  return ZyGeNurbCurve2d(3, ZyGeKnotVector(9, k, 1e-9), p, w);
}

// The same knots, weights and x, y coordinates as sampleNurb2d, with z values added that take the
// curve out of the plane. Its projection onto XY is the 2d sample.
inline ZyGeNurbCurve3d sampleNurb3d(bool rational) {
  const double k[] = {0, 0, 0, 0, 0.75, 2, 2, 2, 2};
  ZyArray<ZyGePoint3d> p;
  const ZyGePoint3d pts[] = {{0, 0, 0}, {1, 2, 1}, {2, -1, 0.5}, {3, 1.5, -1}, {4, 0, 2}};
  for (const auto& q : pts) p.append(q);
  if (!rational) return ZyGeNurbCurve3d(3, ZyGeKnotVector(9, k, 1e-9), p);
  ZyArray<double> w;
  const double ws[] = {1, 0.5, 2, 0.75, 1};
  for (double x : ws) w.append(x);
  return ZyGeNurbCurve3d(3, ZyGeKnotVector(9, k, 1e-9), p, w);
}

// A periodic cubic: 6 points, 7 uniform knots (the periodic form).
inline ZyGeNurbCurve3d samplePeriodicNurb3d() {
  // The seven knots bound six unit spans, one per control point, for a period of 6. A clamped
  // cubic with six points would need 10 knots instead.
  const double k[] = {0, 1, 2, 3, 4, 5, 6};
  ZyArray<ZyGePoint3d> p;
  // The first point is not repeated at the end; the periodic flag passed to the constructor below
  // closes the curve.
  const ZyGePoint3d pts[] = {{2, 0, 0},  {1, 2, 0.5}, {-1, 2, 0},
                             {-2, 0, 1}, {-1, -2, 0}, {1, -2, 0}};
  for (const auto& q : pts) p.append(q);
  return ZyGeNurbCurve3d(3, ZyGeKnotVector(7, k, 1e-9), p, true);
}

// Cubic splines over fit knots 0, 1, 2.5, 4: the C1 Hermite cubic with a
// first derivative at every fit point, the C2 cubic through the same points
// (chord-length knots, natural ends) and the C2 cubic with end derivatives.
enum class CubicForm { kHermite, kC2, kEndDerivs };

// The points and derivatives are set up for all three forms, but each form uses only part of them.
// The knots k and the full derivative list go into the Hermite form alone.
inline ZyGeCubicSplineCurve3d sampleCubic3d(CubicForm form) {
  const double k[] = {0, 1, 2.5, 4};
  const ZyGePoint3d pts[] = {{0, 0, 0}, {1, 2, 1}, {3, 1, -1}, {4, -1, 0.5}};
  const ZyGeVector3d ds[] = {{1, 2, 0}, {2, 0, -1}, {1, -2, 0.5}, {0.5, -1, 1}};
  ZyArray<ZyGePoint3d> p;
  ZyArray<ZyGeVector3d> d;
  for (const auto& q : pts) p.append(q);
  for (const auto& v : ds) d.append(v);
  // Neither k nor the derivatives are passed. The chords between the points are sqrt(6), 3 and
  // sqrt(7.25), so chord-length knots are spaced in the ratio 2.449 : 3 : 2.693, not 1 : 1.5 : 1.5
  // as in k.
  if (form == CubicForm::kC2) return ZyGeCubicSplineCurve3d(p);
  // Only the derivatives at the first and last fit points are given; the two inner ones in ds are
  // left unused.
  if (form == CubicForm::kEndDerivs) return ZyGeCubicSplineCurve3d(p, ds[0], ds[3]);
  return ZyGeCubicSplineCurve3d(ZyGeKnotVector(4, k, 1e-9), p, d);
}

// The points and derivatives are those of sampleCubic3d with z dropped, and the forms are chosen
// in the same way.
inline ZyGeCubicSplineCurve2d sampleCubic2d(CubicForm form) {
  const double k[] = {0, 1, 2.5, 4};
  const ZyGePoint2d pts[] = {{0, 0}, {1, 2}, {3, 1}, {4, -1}};
  const ZyGeVector2d ds[] = {{1, 2}, {2, 0}, {1, -2}, {0.5, -1}};
  ZyArray<ZyGePoint2d> p;
  ZyArray<ZyGeVector2d> d;
  for (const auto& q : pts) p.append(q);
  for (const auto& v : ds) d.append(v);
  if (form == CubicForm::kC2) return ZyGeCubicSplineCurve2d(p);
  if (form == CubicForm::kEndDerivs) return ZyGeCubicSplineCurve2d(p, ds[0], ds[3]);
  return ZyGeCubicSplineCurve2d(ZyGeKnotVector(4, k, 1e-9), p, d);
}

// The entities and the handles they refer to live on the heap, so their addresses hold when the
// vector grows and moves its samples. A sample's place in the vector serves as its number, so
// inserting or reordering entries would shift the numbers after them.
inline std::vector<Sample2d> samples2d() {
  std::vector<Sample2d> out;
  out.push_back(sample<ZyGeEntity2d>("position", new ZyGePosition2d(1.5, -2.25)));
  out.push_back(
      sample<ZyGeEntity2d>("line", new ZyGeLine2d(ZyGePoint2d(1, 2), ZyGeVector2d(3, -0.5))));
  out.push_back(
      sample<ZyGeEntity2d>("ray", new ZyGeRay2d(ZyGePoint2d(-1, 2), ZyGeVector2d(0.5, 2))));
  out.push_back(
      sample<ZyGeEntity2d>("segment", new ZyGeLineSeg2d(ZyGePoint2d(1, 2), ZyGePoint2d(4, 6))));
  out.push_back(sample<ZyGeEntity2d>("default segment", new ZyGeLineSeg2d()));
  // The reference vector (0.6, 0.8) has unit length, and the angles sweep 3.75 radians. The next
  // sample differs only in the final clockwise flag.
  out.push_back(sample<ZyGeEntity2d>(
      "circular arc",
      new ZyGeCircArc2d(ZyGePoint2d(1, -1), 2.5, 0.25, 4.0, ZyGeVector2d(0.6, 0.8), false)));
  out.push_back(sample<ZyGeEntity2d>(
      "clockwise arc",
      new ZyGeCircArc2d(ZyGePoint2d(1, -1), 2.5, 0.25, 4.0, ZyGeVector2d(0.6, 0.8), true)));
  out.push_back(sample<ZyGeEntity2d>("default arc", new ZyGeCircArc2d()));
  // The axes (0.8, 0.6) and (-0.6, 0.8) are unit vectors at right angles: -0.48 + 0.48 = 0.
  out.push_back(sample<ZyGeEntity2d>(
      "elliptical arc", new ZyGeEllipArc2d(ZyGePoint2d(0.5, 1), ZyGeVector2d(0.8, 0.6),
                                           ZyGeVector2d(-0.6, 0.8), 3.0, 1.25, -0.5, 2.0)));
  // The helper returns its curve by value, so it is copied to the heap for the sample's destructor
  // to delete.
  out.push_back(sample<ZyGeEntity2d>("nurbs", new ZyGeNurbCurve2d(sampleNurb2d(false))));
  out.push_back(sample<ZyGeEntity2d>("rational nurbs", new ZyGeNurbCurve2d(sampleNurb2d(true))));
  {
    ZyArray<ZyGePoint2d> p;
    p.append(ZyGePoint2d(0, 0));
    p.append(ZyGePoint2d(3, 4));
    p.append(ZyGePoint2d(3, 0));
    out.push_back(sample<ZyGeEntity2d>("polyline", new ZyGePolyline2d(p)));
  }
  out.push_back(
      sample<ZyGeEntity2d>("box", new ZyGeBoundBlock2d(ZyGePoint2d(-1, 2), ZyGePoint2d(3, 5))));
  // The same class as the box above, but given by a corner and two side vectors. The sides have
  // the dot product 2, so they are not at right angles.
  out.push_back(sample<ZyGeEntity2d>(
      "parallelogram",
      new ZyGeBoundBlock2d(ZyGePoint2d(-1, 2), ZyGeVector2d(2, 1), ZyGeVector2d(-0.5, 3))));
  {
    auto* arc = new ZyGeCircArc2d(ZyGePoint2d(1, 1), 2.0, 0.0, 5.0);
    Sample2d s = sample<ZyGeEntity2d>("point on curve", new ZyGePointOnCurve2d(*arc, 1.25));
    // The cursor refers to the arc, so the arc is handed to the sample, which deletes it after the
    // cursor.
    s.referenced.push_back(arc);
    // The move is required, since samples cannot be copied.
    out.push_back(std::move(s));
  }
  {
    // Both ends of the segment lie outside the circle of radius 2, and its midpoint (0, 0.75) lies
    // inside, so the two curves cross twice.
    auto* a = new ZyGeCircArc2d(ZyGePoint2d(0, 0), 2.0);
    auto* b = new ZyGeLineSeg2d(ZyGePoint2d(-3, 0.5), ZyGePoint2d(3, 1));
    Sample2d s = sample<ZyGeEntity2d>("intersector", new ZyGeCurveCurveInt2d(*a, *b));
    s.referenced.push_back(a);
    s.referenced.push_back(b);
    out.push_back(std::move(s));
  }
  {
    auto* a = new ZyGeLineSeg2d(ZyGePoint2d(0, 0), ZyGePoint2d(2, 0));
    // Measured from the x axis, the start angle of minus half pi puts the arc's start at (2, 1 -
    // 1) = (2, 0), where the segment ends. The arc leaves along the segment's direction and ends
    // at (3, 1).
    auto* b = new ZyGeCircArc2d(ZyGePoint2d(2, 1), 1.0, -1.5707963267948966, 0.0);
    ZyArray<void*> list;
    list.append(a);
    list.append(b);
    Sample2d s = sample<ZyGeEntity2d>("composite", new ZyGeCompositeCurve2d(list));
    s.referenced.push_back(a);
    s.referenced.push_back(b);
    out.push_back(std::move(s));
  }
  out.push_back(sample<ZyGeEntity2d>("default composite", new ZyGeCompositeCurve2d()));
  {
    auto* base = new ZyGeLine2d(ZyGePoint2d(1, 1), ZyGeVector2d(1, 2));
    Sample2d s = sample<ZyGeEntity2d>("offset of a line", new ZyGeOffsetCurve2d(*base, 0.5));
    s.referenced.push_back(base);
    out.push_back(std::move(s));
  }
  {
    auto* base = new ZyGeCircArc2d(ZyGePoint2d(0, 0), 2.0, 0.0, 3.0);
    auto* off = new ZyGeOffsetCurve2d(*base, -0.25);
    // The move and the reversal are applied to the offset and not to its base, after construction,
    // so the sample holds a state that the constructor arguments alone do not give.
    off->translateBy(ZyGeVector2d(1, -2));
    off->reverseParam();
    Sample2d s = sample<ZyGeEntity2d>("moved reversed offset", off);
    s.referenced.push_back(base);
    out.push_back(std::move(s));
  }
  // Appended, so that the fuzz seeds' sample numbers keep their meaning.
  out.push_back(sample<ZyGeEntity2d>(
      "hermite cubic", new ZyGeCubicSplineCurve2d(sampleCubic2d(CubicForm::kHermite))));
  out.push_back(
      sample<ZyGeEntity2d>("c2 cubic", new ZyGeCubicSplineCurve2d(sampleCubic2d(CubicForm::kC2))));
  out.push_back(
      sample<ZyGeEntity2d>("cubic with end derivatives",
                           new ZyGeCubicSplineCurve2d(sampleCubic2d(CubicForm::kEndDerivs))));
  // Made from a spline and a tolerance, with no fit points. The spline is the non-rational one, as
  // a polynomial cubic cannot in general reproduce a rational curve.
  out.push_back(sample<ZyGeEntity2d>("cubic without fit data",
                                     new ZyGeCubicSplineCurve2d(sampleNurb2d(false), 1e-9)));
  out.push_back(sample<ZyGeEntity2d>("default cubic", new ZyGeCubicSplineCurve2d()));
  {
    // Read back, its base is a second nested handle with a base of its own.
    auto* base = new ZyGeCircArc2d(ZyGePoint2d(1, 0), 1.5, 0.5, 2.5);
    auto* inner = new ZyGeOffsetCurve2d(*base, 0.25);
    Sample2d s = sample<ZyGeEntity2d>("offset of an offset", new ZyGeOffsetCurve2d(*inner, -0.5));
    // The inner offset refers to the base, so it is listed first and deleted first. The
    // destruction order is the outer offset, the inner offset, then the arc.
    s.referenced.push_back(inner);
    s.referenced.push_back(base);
    out.push_back(std::move(s));
  }
  {
    // Read back, its first piece has a nested handle of its own, which a
    // failure in the second must delete.
    auto* a = new ZyGeLineSeg2d(ZyGePoint2d(0, 0), ZyGePoint2d(2, 0));
    auto* base = new ZyGeLineSeg2d(ZyGePoint2d(2, 1), ZyGePoint2d(4, 3));
    auto* b = new ZyGeOffsetCurve2d(*base, 0.5);
    ZyArray<void*> list;
    list.append(b);
    list.append(a);
    Sample2d s =
        sample<ZyGeEntity2d>("composite with an offset piece", new ZyGeCompositeCurve2d(list));
    // The base comes last because the offset piece b refers to it. After a read, nestedOf reports
    // only that base for the composite, as the pieces themselves go with the composite.
    s.referenced.push_back(a);
    s.referenced.push_back(b);
    s.referenced.push_back(base);
    out.push_back(std::move(s));
  }
  return out;
}

// Built like samples2d, but the numbering is separate: number 4 is the default segment there and
// the circular arc here, so a sample number means nothing without its dimension.
inline std::vector<Sample3d> samples3d() {
  std::vector<Sample3d> out;
  out.push_back(sample<ZyGeEntity3d>("position", new ZyGePosition3d(1.5, -2.25, 4)));
  out.push_back(
      sample<ZyGeEntity3d>("line", new ZyGeLine3d(ZyGePoint3d(1, 2, 3), ZyGeVector3d(3, -0.5, 2))));
  out.push_back(
      sample<ZyGeEntity3d>("ray", new ZyGeRay3d(ZyGePoint3d(-1, 2, 0), ZyGeVector3d(0.5, 2, -1))));
  out.push_back(sample<ZyGeEntity3d>(
      "segment", new ZyGeLineSeg3d(ZyGePoint3d(1, 2, 3), ZyGePoint3d(4, 6, -1))));
  // The normal (0, 0.6, 0.8) has unit length and is at right angles to the reference vector (1, 0,
  // 0).
  out.push_back(sample<ZyGeEntity3d>(
      "circular arc", new ZyGeCircArc3d(ZyGePoint3d(1, -1, 2), ZyGeVector3d(0, 0.6, 0.8),
                                        ZyGeVector3d(1, 0, 0), 2.5, 0.25, 4.0)));
  out.push_back(sample<ZyGeEntity3d>(
      "elliptical arc", new ZyGeEllipArc3d(ZyGePoint3d(0.5, 1, -2), ZyGeVector3d(0.8, 0.6, 0),
                                           ZyGeVector3d(0, 0, 1), 3.0, 1.25, -0.5, 2.0)));
  out.push_back(sample<ZyGeEntity3d>("nurbs", new ZyGeNurbCurve3d(sampleNurb3d(false))));
  out.push_back(sample<ZyGeEntity3d>("rational nurbs", new ZyGeNurbCurve3d(sampleNurb3d(true))));
  out.push_back(
      sample<ZyGeEntity3d>("periodic nurbs", new ZyGeNurbCurve3d(samplePeriodicNurb3d())));
  {
    ZyArray<ZyGePoint3d> p;
    p.append(ZyGePoint3d(0, 0, 0));
    p.append(ZyGePoint3d(3, 4, 0));
    p.append(ZyGePoint3d(3, 0, 12));
    out.push_back(sample<ZyGeEntity3d>("polyline", new ZyGePolyline3d(p)));
    ZyArray<ZyGeVector3d> d;
    d.append(ZyGeVector3d(1, 0, 0));
    d.append(ZyGeVector3d(0, 1, 0));
    d.append(ZyGeVector3d(0, 0, 1));
    // The augmented polyline takes one knot and one derivative vector per point, three of each
    // here. It reuses the points of the plain polyline above.
    const double k[] = {0, 0.5, 2};
    out.push_back(sample<ZyGeEntity3d>("augmented polyline",
                                       new ZyGeAugPolyline3d(ZyGeKnotVector(3, k, 1e-9), p, d)));
  }
  // The two in-plane vectors are neither of unit length nor at right angles (their dot product is
  // 2). Their cross product is (0, -2, 2), so the plane is tilted against the coordinate planes.
  out.push_back(sample<ZyGeEntity3d>(
      "plane", new ZyGePlane(ZyGePoint3d(1, 2, 3), ZyGeVector3d(2, 0, 0), ZyGeVector3d(1, 1, 1))));
  {
    auto* reversed =
        new ZyGePlane(ZyGePoint3d(1, 2, 3), ZyGeVector3d(2, 0, 0), ZyGeVector3d(1, 1, 1));
    // Built from the same arguments as the plane above, so the two samples differ only in
    // orientation; a record that lost the side of the normal would make them alike.
    reversed->reverseNormal();
    out.push_back(sample<ZyGeEntity3d>("reversed plane", reversed));
  }
  out.push_back(sample<ZyGeEntity3d>(
      "bounded plane",
      new ZyGeBoundedPlane(ZyGePoint3d(-1, 0, 2), ZyGeVector3d(3, 0, 0), ZyGeVector3d(0, 2, 1))));
  {
    auto* b = new ZyGeBoundBlock3d();
    b->set(ZyGePoint3d(-1, 2, 0), ZyGePoint3d(3, 5, 7));
    out.push_back(sample<ZyGeEntity3d>("box", b));
  }
  // The three side vectors have the determinant 26, so they span a real volume although they are
  // not at right angles.
  out.push_back(sample<ZyGeEntity3d>(
      "parallelepiped", new ZyGeBoundBlock3d(ZyGePoint3d(-1, 2, 0), ZyGeVector3d(2, 1, 0),
                                             ZyGeVector3d(-0.5, 3, 0), ZyGeVector3d(0, 1, 4))));
  {
    // The cursor needs a curve that outlives it, so the copy is made on the heap and listed as
    // referenced. Its parameter 0.6 lies in the first span, before the inner knot 0.75.
    auto* c = new ZyGeNurbCurve3d(sampleNurb3d(true));
    Sample3d s = sample<ZyGeEntity3d>("point on curve", new ZyGePointOnCurve3d(*c, 0.6));
    s.referenced.push_back(c);
    out.push_back(std::move(s));
  }
  {
    auto* p =
        new ZyGeBoundedPlane(ZyGePoint3d(-1, 0, 2), ZyGeVector3d(3, 0, 0), ZyGeVector3d(0, 2, 1));
    Sample3d s = sample<ZyGeEntity3d>("point on surface",
                                      new ZyGePointOnSurface(*p, ZyGePoint2d(0.25, 0.5)));
    s.referenced.push_back(p);
    out.push_back(std::move(s));
  }
  {
    auto* a = new ZyGeCircArc3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), 2.0);
    auto* b = new ZyGeLineSeg3d(ZyGePoint3d(-3, 0.5, 0), ZyGePoint3d(3, 1, 0));
    // The first range stops at 6, a little short of the full turn of about 6.283, while the second
    // covers the whole segment. Both curves lie in the plane z = 0, which matches the normal
    // passed to the intersector.
    ZyGeInterval r1(0.0, 6.0, 1e-12), r2(0.0, 1.0, 1e-12);
    Sample3d s = sample<ZyGeEntity3d>(
        "intersector", new ZyGeCurveCurveInt3d(*a, *b, r1, r2, ZyGeVector3d(0, 0, 1)));
    s.referenced.push_back(a);
    s.referenced.push_back(b);
    out.push_back(std::move(s));
  }
  {
    auto* a = new ZyGeLineSeg3d(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0));
    auto* b = new ZyGeNurbCurve3d(sampleNurb3d(false));
    // The spline starts at the origin, so this shift brings its start to (2, 0, 0), the end of the
    // segment. It has to happen before the composite is built from the two pieces.
    b->translateBy(ZyGeVector3d(2, 0, 0));
    ZyArray<void*> list;
    list.append(a);
    list.append(b);
    Sample3d s = sample<ZyGeEntity3d>("composite", new ZyGeCompositeCurve3d(list));
    s.referenced.push_back(a);
    s.referenced.push_back(b);
    out.push_back(std::move(s));
  }
  {
    auto* base = new ZyGeCircArc3d(ZyGePoint3d(0, 0, 1), ZyGeVector3d(0, 0, 1), 2.0);
    auto* off = new ZyGeOffsetCurve3d(*base, ZyGeVector3d(0, 0, 1), 0.5);
    // As in the 2d sample, the offset is moved and reversed after construction, while the calls
    // leave the base to be listed as its own handle.
    off->translateBy(ZyGeVector3d(1, 2, 3));
    off->reverseParam();
    Sample3d s = sample<ZyGeEntity3d>("moved reversed offset", off);
    s.referenced.push_back(base);
    out.push_back(std::move(s));
  }
  // Appended, so that the fuzz seeds' sample numbers keep their meaning.
  out.push_back(sample<ZyGeEntity3d>(
      "hermite cubic", new ZyGeCubicSplineCurve3d(sampleCubic3d(CubicForm::kHermite))));
  out.push_back(
      sample<ZyGeEntity3d>("c2 cubic", new ZyGeCubicSplineCurve3d(sampleCubic3d(CubicForm::kC2))));
  out.push_back(
      sample<ZyGeEntity3d>("cubic with end derivatives",
                           new ZyGeCubicSplineCurve3d(sampleCubic3d(CubicForm::kEndDerivs))));
  out.push_back(sample<ZyGeEntity3d>("cubic without fit data",
                                     new ZyGeCubicSplineCurve3d(sampleNurb3d(false), 1e-9)));
  out.push_back(sample<ZyGeEntity3d>("default cubic", new ZyGeCubicSplineCurve3d()));
  {
    // Read back, its base is a second nested handle with a base of its own.
    auto* base = new ZyGeCircArc3d(ZyGePoint3d(1, 0, 0), ZyGeVector3d(0, 0, 1), 1.5);
    auto* inner = new ZyGeOffsetCurve3d(*base, ZyGeVector3d(0, 0, 1), 0.25);
    Sample3d s = sample<ZyGeEntity3d>("offset of an offset",
                                      new ZyGeOffsetCurve3d(*inner, ZyGeVector3d(0, 0, 1), -0.5));
    // Inner before base, for the same reason as in 2d: the list is deleted from the front, and the
    // inner offset refers to the circle.
    s.referenced.push_back(inner);
    s.referenced.push_back(base);
    out.push_back(std::move(s));
  }
  {
    // Read back, its first piece has a nested handle of its own, which a
    // failure in the second must delete.
    auto* a = new ZyGeLineSeg3d(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0));
    auto* base = new ZyGeLineSeg3d(ZyGePoint3d(2, 1, 0), ZyGePoint3d(4, 3, 0));
    auto* b = new ZyGeOffsetCurve3d(*base, ZyGeVector3d(0, 0, 1), 0.5);
    ZyArray<void*> list;
    // The offset piece goes in ahead of the plain segment, so list order and creation order differ
    // here. The referenced list below has its own order, in which only b before base matters.
    list.append(b);
    list.append(a);
    Sample3d s =
        sample<ZyGeEntity3d>("composite with an offset piece", new ZyGeCompositeCurve3d(list));
    s.referenced.push_back(a);
    s.referenced.push_back(b);
    s.referenced.push_back(base);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace zyge_test

#endif

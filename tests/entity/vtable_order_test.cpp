// Slot order of the virtual tables of the implementation entity and curve
// bases. Concrete classes, the public handles and files built against the
// library rely on every slot keeping its place, so a reordered declaration,
// an added overload or a changed signature (which would silently declare a
// new virtual instead of overriding) must fail here.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/slot_probe.h"
#include "support/test_curves.h"
#include "zyge_entity.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_entity.h"

namespace {

using zyge_test::pick;
using zyge_test::slotOf;

// Slot numbers below are 1-based as the class documentation counts them
// (1 and 2 are the complete and deleting destructors).
#define EXPECT_SLOT(number, pmf) EXPECT_EQ(slotOf(pmf), (number)-1) << #pmf

using C = ZyGeImpCurve3d;
using E = ZyGeImpEntity3d;
using O = ZyGeImpObject;
using IV = ZyGeImpInterval;
using PC = ZyGeImpPointOnCurve3d;
using Tol = ZyGeTol;
using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;

// The checks are non-fatal, so one run reports each slot that moved. A virtual inserted in the
// middle shifts all the slots behind it by one, so the first failing number shows where it went
// in. Numbers are 1-based and slotOf is 0-based: isKindOf is 3 here and must come back as 2,
// behind the two destructors at 0 and 1.
TEST(VtableOrder, ObjectAndEntitySlots) {
  // Object part: slots 3 to 9.
  EXPECT_SLOT(3, pick<bool (O::*)(ZyGe::EntityId, bool) const>(&O::isKindOf));
  EXPECT_SLOT(4, pick<ZyGe::EntityId (O::*)(bool) const>(&O::type));
  EXPECT_SLOT(5, pick<ZyGeImpObject* (O::*)() const>(&O::copy));
  // eventModified, eventDeleted and eventSetInterval share one signature, so swapping two of them
  // would still compile at each caller. Only the slot number tells them apart.
  EXPECT_SLOT(6, pick<void (O::*)(const ZyGeLink&)>(&O::eventModified));
  EXPECT_SLOT(7, pick<void (O::*)(const ZyGeLink&)>(&O::eventDeleted));
  EXPECT_SLOT(8, pick<void (O::*)(const ZyGeLink&, const ZyGeMatrix3d&)>(&O::eventTransformed));
  EXPECT_SLOT(9, pick<void (O::*)(const ZyGeLink&)>(&O::eventSetInterval));

  // Entity part: the overrides keep the object's slots, new ones follow.
  EXPECT_SLOT(3, pick<bool (E::*)(ZyGe::EntityId, bool) const>(&E::isKindOf));
  // The return type narrows from ZyGeImpObject* to ZyGeImpEntity3d*. A covariant return still
  // overrides, so copy has to stay in slot 5 and not open a new one behind slot 9.
  EXPECT_SLOT(5, pick<ZyGeImpEntity3d* (E::*)() const>(&E::copy));
  // First slot after the object part, which ends at 9. This function and isGeometricallyEqual have
  // the same signature, so their order shows only in the numbers.
  EXPECT_SLOT(10, pick<bool (E::*)(const E&, const Tol&) const>(&E::isEqualTo));
  EXPECT_SLOT(11, pick<bool (E::*)(const E&, const Tol&) const>(&E::isGeometricallyEqual));
  EXPECT_SLOT(12, pick<E& (E::*)(const ZyGeMatrix3d&)>(&E::transformBy));
  EXPECT_SLOT(13, pick<E& (E::*)(const V3&)>(&E::translateBy));
  EXPECT_SLOT(14, pick<E& (E::*)(double, const V3&, const P3&)>(&E::rotateBy));
  EXPECT_SLOT(15, pick<E& (E::*)(const ZyGeImpPlanarEnt&)>(&E::mirror));
  EXPECT_SLOT(16, pick<E& (E::*)(double, const P3&)>(&E::scaleBy));
  EXPECT_SLOT(17, pick<bool (E::*)(const P3&, const Tol&) const>(&E::isOn));
}

// A class that adds one virtual after the entity base: it must land in slot 18,
// so the entity base has exactly 17.
struct EntityProbe : TestEntity {
  using TestEntity::TestEntity;
  // Only the slot of this function is looked at; its body is never run. The name must not match a
  // virtual of a base, or it would override that one and take its slot.
  virtual int probe() const { return 1; }
};

// Slot 18 is index 17, which means indices 0 to 16 are taken by the 17 entity slots. The result
// also relies on TestEntity declaring no new virtual of its own, since that would push probe to
// 19.
TEST(VtableOrder, EntityHasSeventeenSlots) { EXPECT_SLOT(18, &EntityProbe::probe); }

// Slots 3 and 17 tie the table to the entity part, and 18 to 78 are then checked without a gap.
// Many names are overloaded, so pick spells out the full member type: the bare address of such a
// name would be ambiguous.
TEST(VtableOrder, CurveSlots) {
  EXPECT_SLOT(3, pick<bool (C::*)(ZyGe::EntityId, bool) const>(&C::isKindOf));
  EXPECT_SLOT(17, pick<bool (C::*)(const P3&, const Tol&) const>(&C::isOn));
  EXPECT_SLOT(18, pick<void (C::*)(IV&, bool, bool) const>(&C::getInterval));
  EXPECT_SLOT(19, pick<void (C::*)(IV&, P3&, P3&) const>(&C::getInterval));
  // The form without arguments has its own slot, 21. A default argument on this one could not
  // replace it, because that would leave a single virtual and move everything from reverseParam on
  // up by one.
  EXPECT_SLOT(20, pick<bool (C::*)(const IV&, bool)>(&C::setInterval));
  EXPECT_SLOT(21, pick<bool (C::*)()>(&C::setInterval));
  EXPECT_SLOT(22, pick<C& (C::*)()>(&C::reverseParam));
  EXPECT_SLOT(23, pick<double (C::*)(const P3&, const Tol&) const>(&C::distanceTo));
  EXPECT_SLOT(24, pick<double (C::*)(const C&, const Tol&) const>(&C::distanceTo));
  EXPECT_SLOT(25, pick<double (C::*)(const ZyGeImpSurface&, const Tol&) const>(&C::distanceTo));
  // Two point forms, without and with the parameter output, come before the curve and surface
  // forms. The group therefore takes four slots, 26 to 29, where distanceTo takes three.
  EXPECT_SLOT(26, pick<P3 (C::*)(const P3&, const Tol&) const>(&C::closestPointTo));
  EXPECT_SLOT(27, pick<P3 (C::*)(const P3&, double&, const Tol&) const>(&C::closestPointTo));
  EXPECT_SLOT(28, pick<P3 (C::*)(const C&, P3&, const Tol&) const>(&C::closestPointTo));
  EXPECT_SLOT(29,
              pick<P3 (C::*)(const ZyGeImpSurface&, P3&, const Tol&) const>(&C::closestPointTo));
  EXPECT_SLOT(30, pick<void (C::*)(const P3&, PC&, const Tol&) const>(&C::getClosestPointTo));
  EXPECT_SLOT(31, pick<void (C::*)(const C&, PC&, PC&, const Tol&) const>(&C::getClosestPointTo));
  EXPECT_SLOT(
      32, pick<void (C::*)(const ZyGeImpSurface&, PC&, ZyGeImpPointOnSurface&, const Tol&) const>(
              &C::getClosestPointTo));
  // The projected variants exist for a point and for a curve but not for a surface, so each name
  // takes two slots: 33 and 34, then 35 and 36.
  EXPECT_SLOT(33, pick<P3 (C::*)(const P3&, const V3&, const Tol&) const>(&C::projClosestPointTo));
  EXPECT_SLOT(34,
              pick<P3 (C::*)(const C&, const V3&, P3&, const Tol&) const>(&C::projClosestPointTo));
  EXPECT_SLOT(35, pick<void (C::*)(const P3&, const V3&, PC&, const Tol&) const>(
                      &C::getProjClosestPointTo));
  EXPECT_SLOT(36, pick<void (C::*)(const C&, const V3&, PC&, PC&, const Tol&) const>(
                      &C::getProjClosestPointTo));
  EXPECT_SLOT(37, pick<bool (C::*)(const P3&, PC&, const Tol&) const>(&C::getNormalPoint));
  EXPECT_SLOT(38,
              pick<E* (C::*)(const ZyGeImpPlanarEnt&, const V3&, const Tol&) const>(&C::project));
  EXPECT_SLOT(39, pick<E* (C::*)(double, const V3&, ZyArray<double>*, ZyArray<double>*,
                                 ZyGe::OffsetCrvExtType, const Tol&) const>(&C::exactOffset));
  EXPECT_SLOT(40, pick<void (C::*)(double, const V3&, ZyArray<void*>&, ZyGe::OffsetCrvExtType,
                                   const Tol&) const>(&C::getTrimmedOffset));
  EXPECT_SLOT(41, pick<C* (C::*)() const>(&C::offsetBaseCurve));
  // The name isOn is spread over two parts of the table. The point and tolerance form is the
  // entity's slot 17; this one and the next have other parameter lists, so they override nothing
  // and get new slots.
  EXPECT_SLOT(42, pick<bool (C::*)(const P3&, double&, const Tol&) const>(&C::isOn));
  EXPECT_SLOT(43, pick<bool (C::*)(double, const Tol&) const>(&C::isOn));
  EXPECT_SLOT(44, pick<int (C::*)(const P3&, bool&, const Tol&) const>(&C::contains));
  EXPECT_SLOT(45, pick<bool (C::*)() const>(&C::isCounterClock));
  EXPECT_SLOT(46, pick<double (C::*)(const P3&, const Tol&) const>(&C::paramOf));
  EXPECT_SLOT(47, pick<bool (C::*)(const Tol&) const>(&C::isClosed));
  EXPECT_SLOT(48, pick<bool (C::*)(ZyGeImpPlanarEnt&, const Tol&) const>(&C::isPlanar));
  EXPECT_SLOT(49, pick<bool (C::*)(ZyGeImpLinearEnt3d&, const Tol&) const>(&C::isLinear));
  EXPECT_SLOT(50, pick<bool (C::*)(double&, bool) const>(&C::isPeriodic));
  EXPECT_SLOT(51, pick<double (C::*)(double, double, double) const>(&C::length));
  // The two isDegenerate forms differ only in the type of the first output, an entity id here and
  // an entity pointer in slot 54.
  EXPECT_SLOT(52, pick<double (C::*)(double, double, bool, double) const>(&C::paramAtLength));
  EXPECT_SLOT(53, pick<bool (C::*)(ZyGe::EntityId&, const Tol&) const>(&C::isDegenerate));
  EXPECT_SLOT(54, pick<bool (C::*)(E*&, const Tol&) const>(&C::isDegenerate));
  EXPECT_SLOT(55, pick<void (C::*)(double, C*&, C*&) const>(&C::getSplitCurves));
  EXPECT_SLOT(56, pick<bool (C::*)(ZyArray<void*>&, ZyArray<int>&, const IV*) const>(&C::explode));
  // This overload and the left and right variants in slots 59 and 60 have the same signature. A
  // swap among the three would compile everywhere and make callers built earlier run the wrong
  // evaluation, so the number is the only guard.
  EXPECT_SLOT(57, pick<P3 (C::*)(double) const>(&C::evalPoint));
  EXPECT_SLOT(58, pick<P3 (C::*)(double, int, ZyArray<V3>&) const>(&C::evalPoint));
  EXPECT_SLOT(59, pick<P3 (C::*)(double, int, ZyArray<V3>&) const>(&C::evalPointOnLeft));
  EXPECT_SLOT(60, pick<P3 (C::*)(double, int, ZyArray<V3>&) const>(&C::evalPointOnRight));
  EXPECT_SLOT(61, pick<bool (C::*)(double, double, double&, const Tol&) const>(&C::area));
  EXPECT_SLOT(
      62, pick<bool (C::*)(const PC&, const ZyGeImpPlanarEnt&, const V3&, PC&, const Tol&) const>(
              &C::reverseProject));
  // The form with an interval comes before the one without. Both start with an int and end with a
  // bool, so the interval in the middle is what selects the overload.
  EXPECT_SLOT(63, pick<ZyGeImpBoundBlock3d (C::*)(int, const IV&, bool) const>(&C::boundBlock));
  EXPECT_SLOT(64, pick<ZyGeImpBoundBlock3d (C::*)(int, bool) const>(&C::boundBlock));
  EXPECT_SLOT(65, pick<bool (C::*)(const C&, const V3&, ZyGeCurveIntData&, const Tol&) const>(
                      &C::intersectWith));
  EXPECT_SLOT(
      66, pick<bool (C::*)(const IV&, const IV&, const V3&, ZyGeCurveIntData&, const Tol&) const>(
              &C::intersectWith));
  EXPECT_SLOT(67, pick<bool (C::*)(ZyGeCurveIntData&, const V3&, double, const Tol&) const>(
                      &C::intersectSelf));
  EXPECT_SLOT(68, pick<bool (C::*)(const Tol&) const>(&C::isSelfIntersecting));
  EXPECT_SLOT(69, pick<bool (C::*)(const C&, bool&, const Tol&) const>(&C::unboundedOverlap));
  EXPECT_SLOT(70,
              pick<void (C::*)(int, ZyArray<P3>&, ZyArray<double>*) const>(&C::getSamplePoints));
  EXPECT_SLOT(71, pick<void (C::*)(double, double, double, PC&, ZyArray<P3>&, ZyArray<double>&,
                                   ZyArray<V3>*, ZyArray<V3>*) const>(&C::getSamplePoints));
  // This function and tweak are not const, unlike their neighbours. Constness is part of the
  // signature: an override that adds const would be a new virtual, and calls through the base
  // would not reach it.
  EXPECT_SLOT(72, pick<bool (C::*)(const V3&, double&)>(&C::getFarthestPoint));
  EXPECT_SLOT(73, pick<bool (C::*)(bool, const P3&)>(&C::tweak));
  EXPECT_SLOT(
      74, pick<bool (C::*)(ZyArray<double>&, const Tol&) const>(&C::getParamsOfC1Discontinuity));
  EXPECT_SLOT(75, pick<C* (C::*)(C*, const Tol&) const>(&C::join));
  EXPECT_SLOT(76, pick<bool (C::*)(const IV&, const IV&, int) const>(&C::boundariesOverlap));
  EXPECT_SLOT(77, pick<void (C::*)(int, ZyGePointOnCurve3dData&, bool) const>(&C::evaluate));
  // Last slot of the curve base. A new virtual declared after it passes all the checks here and is
  // caught by the probe in slot 79 instead.
  EXPECT_SLOT(78, pick<bool (C::*)(const P3&, const Tol&) const>(&C::isWithinBounds));
}

// The entity slots seen through the curve class stay where they are.
TEST(VtableOrder, CurveKeepsEntitySlots) {
  // An inherited member named through C still has the type of a pointer to member of E, which is
  // why the target types here say E and not C.
  EXPECT_SLOT(10, pick<bool (E::*)(const E&, const Tol&) const>(&C::isEqualTo));
  EXPECT_SLOT(12, pick<E& (E::*)(const ZyGeMatrix3d&)>(&C::transformBy));
  EXPECT_SLOT(16, pick<E& (E::*)(double, const P3&)>(&C::scaleBy));
}

// A class that adds one virtual after the curve base: slot 79, so the curve
// base has exactly 78.
struct CurveProbe : TestParabola {
  // As with the entity probe, the name must be new to all bases, and TestParabola must not add a
  // virtual of its own, or the slot measured would not be the first one after the curve base.
  virtual int probe() const { return 2; }
};

TEST(VtableOrder, CurveHasSeventyEightSlots) { EXPECT_SLOT(79, &CurveProbe::probe); }

// The sizes are compile-time checks, so a wrong one stops the build. The field offsets are
// measured on live objects when the test runs.
TEST(VtableOrder, FieldLayout) {
  static_assert(sizeof(ZyGeImpObject) == 16, "vtable pointer and link header");
  // The object part takes bytes 0 to 15, the handle 16 to 23, the tag 24 and 25, and the flag
  // starts at 26. Alignment to 8 rounds the total up to 32.
  static_assert(sizeof(ZyGeImpEntity3d) == 32, "handle, tag and flag after the object part");
  // The mutex size differs between standard libraries, so it is taken from sizeof and not written
  // as a number. The sum leaves no room for another field in the curve base.
  static_assert(sizeof(ZyGeImpCurve3d) == sizeof(ZyGeImpEntity3d) + sizeof(std::recursive_mutex),
                "the mutex follows the entity part");
  static_assert(sizeof(ZyGeEntity3d) == 16 && sizeof(ZyGeEntity2d) == 16, "two-word handles");
  // Naming the member inside sizeof is unevaluated, so no object is needed.
  static_assert(sizeof(ZyGeImpEntity3d::entityTag) == 2, "signed 16-bit tag");

  // Offsets come from subtracting addresses because offsetof is only conditionally supported for
  // classes with virtual functions. Measuring from the start of a TestEntity works as long as its
  // entity base sits at offset 0.
  TestEntity e;
  const char* base = reinterpret_cast<const char*>(&e);
  EXPECT_EQ(reinterpret_cast<const char*>(&e.handle) - base, 16);
  EXPECT_EQ(reinterpret_cast<const char*>(&e.entityTag) - base, 24);
  EXPECT_EQ(reinterpret_cast<const char*>(&e.ownsHandle) - base, 26);

  ZyGeEntity3d h;
  const char* hb = reinterpret_cast<const char*>(&h);
  // With imp at offset 0 there is no vtable pointer in front of it, so the handle must not gain a
  // virtual function. The pointer fills the first word and the ownership tag starts the second, at
  // 8.
  EXPECT_EQ(reinterpret_cast<const char*>(&h.imp) - hb, 0);
  EXPECT_EQ(reinterpret_cast<const char*>(&h.ownershipTag) - hb, 8);
}

}  // namespace

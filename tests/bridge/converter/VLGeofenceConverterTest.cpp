// The geofence converter: the criterion's exact class decides the engine criterion, every shared value
// reaches the engine builder, and anything it cannot express gives no criterion or no builder.

#include "bridge/converter/VLGeofenceConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/triggers/CppBuildingLocationCriteria.h"
#include "bridge/triggers/CppFloorLocationCriteria.h"
#include "bridge/triggers/CppPoiVicinityLocationCriteria.h"
#include "bridge/triggers/CppPropertyLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/BuildingLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/FloorLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/PoiVicinityLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/PropertyLocationCriteria.h"

namespace Velnora {
namespace {

using Direction = VelnoraCpp::ILocationCriteria::LocationTriggerDirection;
using Type = VelnoraCpp::ILocationCriteria::LocationTriggerType;

// A class adopting the mark that is none of the four.
class OtherCriteria final : public ICppLocationCriteria {};
// A subclass of a known class matches none of them.
class DerivedFloorCriteria final : public CppFloorLocationCriteria {
  public:
    using CppFloorLocationCriteria::CppFloorLocationCriteria;
};

// Wraps the list in the shared pointer to const that the criterion's setter takes. The list is
// passed by value and moved, so the zones themselves aren't copied, only their pointers.
std::shared_ptr<const CppPoiVicinityLocationCriteria::EntityZones> zones(
    std::vector<std::shared_ptr<VLEntityZone>> list) {
    return std::make_shared<const CppPoiVicinityLocationCriteria::EntityZones>(std::move(list));
}

// The id the engine criterion watches, whatever its kind.
int32_t watchedId(const VelnoraCpp::ILocationCriteria& criteria) {
    // The id getters have different names on the three classes and aren't reached through the base
    // here, so the class is found by dynamic_cast. A null result simply falls through to the next
    // kind.
    if (auto* p = dynamic_cast<const VelnoraCpp::PropertyLocationCriteria*>(&criteria))
        return p->getPropertyId();
    if (auto* b = dynamic_cast<const VelnoraCpp::BuildingLocationCriteria*>(&criteria))
        return b->getBuildingId();
    if (auto* f = dynamic_cast<const VelnoraCpp::FloorLocationCriteria*>(&criteria)) return f->getFloorId();
    // The vicinity criterion ends up here because it watches a list of zones instead of a single
    // id; its row in the table expects -1.
    return -1;
}

TEST(VLGeofenceConverterTest, TheCriterionClassDecidesTheEngineCriterionAndItsSharedValuesFollow) {
    // Holds the base class pointer, since the delay and direction setters used in the loop are
    // called through it.
    struct Case {
        const char* name;
        std::shared_ptr<CppLocationCriteriaBase> criteria;
        int64_t direction;
        Type type;
        Direction engineDirection;
        int32_t id;
    };
    // The directions cover 0, 1 and 2, which give UNKNOWN, ON_ENTER and ON_EXIT. The last row
    // sends 7, which isn't a known code: the criterion is still converted and only its direction
    // falls back to UNKNOWN.
    const Case cases[] = {
        {"property", CppPropertyLocationCriteria::initWithPropertyId(11), 1, Type::PROPERTY,
         Direction::ON_ENTER, 11},
        {"building", CppBuildingLocationCriteria::initWithBuildingId(22), 2, Type::BUILDING,
         Direction::ON_EXIT, 22},
        {"floor", CppFloorLocationCriteria::initWithFloorId(33), 0, Type::FLOOR, Direction::UNKNOWN, 33},
        {"vicinity", CppPoiVicinityLocationCriteria::init(), 2, Type::POI_VICINITY, Direction::ON_EXIT, -1},
        {"unknown direction code", CppFloorLocationCriteria::initWithFloorId(34), 7, Type::FLOOR,
         Direction::UNKNOWN, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared values must be set before the conversion, which reads them from the
        // criterion. 1.5 has an exact float representation, so the later comparison needs no
        // tolerance.
        c.criteria->setTriggerDelay_ignoreDelayedEventIfStateChanged(1.5F, true);
        c.criteria->setTriggerDirection(c.direction);
        const auto converted = VLGeofenceConverter::convertToCppLocationCriteria(*c.criteria);
        // Stops the test on null, because the lines below dereference the result.
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(converted->getTriggerType(), c.type);
        EXPECT_EQ(converted->getTriggerDirection(), c.engineDirection);
        EXPECT_EQ(converted->getTriggerDelay(), 1.5F);
        EXPECT_TRUE(converted->isIgnoreDelayedEventIfStateChanged());
        EXPECT_EQ(watchedId(*converted), c.id);
    }
}

TEST(VLGeofenceConverterTest, AnythingTheEngineCannotExpressGivesNoCriterion) {
    const auto badZone = CppPoiVicinityLocationCriteria::init();
    // The fourth argument is the entity id, here 1 shifted left by 40, which a 32-bit engine id
    // can't hold. The other three ids fit, so this one alone causes the refusal.
    badZone->setEntityZones(
        zones({VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(1, 2, 3, int64_t{1} << 40)}));
    // Uses the bare interface pointer instead of the base class of the previous test, because
    // OtherCriteria implements nothing but that interface.
    struct Case {
        const char* name;
        std::shared_ptr<ICppLocationCriteria> criteria;
    };
    // The derived floor criterion carries the perfectly usable id 3 and is still refused, which
    // shows that the class must match exactly and that a dynamic_cast to the floor class would be
    // too generous. The building id 1 shifted left by 32 has all its low 32 bits at zero, so plain
    // narrowing would turn it into building 0 instead of refusing it. One zone with an id out of
    // range voids the whole vicinity criterion, unlike a null zone, which is skipped.
    const Case cases[] = {
        {"another class", std::make_shared<OtherCriteria>()},
        {"a subclass of the floor criterion", std::make_shared<DerivedFloorCriteria>(3)},
        {"a building id beyond 32 bits", CppBuildingLocationCriteria::initWithBuildingId(int64_t{1} << 32)},
        {"an entity id beyond 32 bits", badZone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VLGeofenceConverter::convertToCppLocationCriteria(*c.criteria), nullptr);
    }
}

TEST(VLGeofenceConverterTest, TheVicinityCarriesItsDistanceAndItsEntitiesInOrder) {
    // Converted once with nothing set: an absent zone list is accepted and gives an engine
    // criterion with an empty one.
    const auto vicinity = CppPoiVicinityLocationCriteria::init();
    const auto bare = VLGeofenceConverter::convertToCppLocationCriteria(*vicinity);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(static_cast<VelnoraCpp::PoiVicinityLocationCriteria&>(*bare).getEntityZones().empty());

    vicinity->setActivationDistance(6.5F);
    // Four list items become two engine zones. The null is skipped, and the last item repeats 1,
    // 2, 3, 40, so it is dropped and the first occurrence keeps its place.
    vicinity->setEntityZones(zones({
        VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(1, 2, 3, 40), nullptr,
        VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(1, 2, 4, 41),
        VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(1, 2, 3, 40),  // again
    }));
    const auto converted = VLGeofenceConverter::convertToCppLocationCriteria(*vicinity);
    ASSERT_NE(converted, nullptr);
    // The static_cast is unchecked and relies on a vicinity criterion converting to the engine's
    // vicinity class, which the test of the four classes establishes through the trigger type.
    const auto& engine = static_cast<VelnoraCpp::PoiVicinityLocationCriteria&>(*converted);
    EXPECT_EQ(engine.getActivationDistanceTh(), 6.5F);
    // Compared as a vector, so both the order and the number of zones count.
    const std::vector<VelnoraCpp::EntityZone> expected{VelnoraCpp::EntityZone(1, 2, 3, 40),
                                                       VelnoraCpp::EntityZone(1, 2, 4, 41)};
    EXPECT_EQ(engine.getEntityZones(), expected);
}

TEST(VLGeofenceConverterTest, TheTriggerBuilderCarriesItsIdsAndItsConvertedCriterion) {
    // The non-ASCII letter in the geofence id shows that the text reaches the trigger unchanged.
    const auto description = CppGeofenceTriggerBuilder::initWithPropertyId_geofenceId(7, "café-door");
    const auto withoutCriterion = VLGeofenceConverter::convertToCppGeofenceTriggerBuilder(*description);
    ASSERT_NE(withoutCriterion, nullptr);
    const auto trigger = withoutCriterion->build();
    EXPECT_EQ(trigger->getPropertyId(), 7);
    EXPECT_EQ(trigger->getGeofenceId(), "café-door");
    // A description without a criterion is valid: a builder comes back and its trigger simply has
    // none.
    EXPECT_EQ(trigger->getLocationCriteria(), nullptr);
    EXPECT_EQ(withoutCriterion->build(), trigger);  // one trigger per builder

    // The same description is reused and converted afresh after each change. The earlier builder
    // can't be reused for this, since it hands out the trigger it has already built.
    description->setLocationCriteria(CppBuildingLocationCriteria::initWithBuildingId(5));
    const auto withCriterion = VLGeofenceConverter::convertToCppGeofenceTriggerBuilder(*description);
    ASSERT_NE(withCriterion, nullptr);
    ASSERT_NE(withCriterion->build()->getLocationCriteria(), nullptr);
    EXPECT_EQ(withCriterion->build()->getLocationCriteria()->getTriggerType(), Type::BUILDING);

    // A criterion that can't be converted doesn't void the builder; the trigger just has no
    // criterion, and so looks the same as one that was never given any. Callers who need to tell
    // the two apart must check the description.
    description->setLocationCriteria(std::make_shared<OtherCriteria>());
    const auto withUnknown = VLGeofenceConverter::convertToCppGeofenceTriggerBuilder(*description);
    ASSERT_NE(withUnknown, nullptr);
    EXPECT_EQ(withUnknown->build()->getLocationCriteria(), nullptr);

    // Here the trigger's own property id doesn't fit in 32 bits, so no builder is made at all. A
    // caller therefore has to test the result for null before building.
    const auto beyond = CppGeofenceTriggerBuilder::initWithPropertyId_geofenceId(int64_t{1} << 33, "g");
    EXPECT_EQ(VLGeofenceConverter::convertToCppGeofenceTriggerBuilder(*beyond), nullptr);
}

}  // namespace
}  // namespace Velnora

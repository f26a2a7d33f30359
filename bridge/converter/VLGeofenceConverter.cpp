/*
 * Builds engine geofence triggers and location criteria from the host's descriptions. A trigger
 * conversion narrows the property id, then has the criterion converted according to its exact
 * runtime class. Each branch prepares the engine builder for its kind of place, and one shared
 * last step adds the delay, its flag and the direction before building. Ids that do not fit end in
 * null, so no criterion is ever set on a different place.
 */
#include "bridge/converter/VLGeofenceConverter.h"

#include <optional>
#include <typeinfo>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/triggers/CppBuildingLocationCriteria.h"
#include "bridge/triggers/CppFloorLocationCriteria.h"
#include "bridge/triggers/CppPoiVicinityLocationCriteria.h"
#include "bridge/triggers/CppPropertyLocationCriteria.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/core/models/EntityZone.h"
#include "engine/geofences/modules/location-criteria/BuildingLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/FloorLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/PoiVicinityLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/PropertyLocationCriteria.h"

namespace Velnora {

namespace {

using VelnoraCpp::ILocationCriteria;

// Sets the values every criterion shares on an engine builder and builds the criterion.
template <typename EngineBuilder>
std::shared_ptr<ILocationCriteria> finish(EngineBuilder& builder, const CppLocationCriteriaBase& criteria) {
    builder.setTriggerDelay(criteria.getDelayInSeconds(), criteria.getIgnoreDelayedEventIfStateChanged());
    // The direction is renumbered before the cast, because the engine's enumeration uses other
    // numbers: bridge 1 becomes 100 and 2 becomes 200, while an unlisted number becomes 0.
    builder.setTriggerDirection(static_cast<ILocationCriteria::LocationTriggerDirection>(
        VLEnumConverter::convertToCppLocationCriteriaTriggerDirection(
            criteria.getLocationCriteriaTriggerDirection())));
    return builder.build();
}

// A criterion on one place, or null when its id does not fit.
template <typename EngineCriteria>
std::shared_ptr<ILocationCriteria> onPlace(std::optional<int32_t> id,
                                           const CppLocationCriteriaBase& criteria) {
    // This test has to come before `*id`, since reading an empty optional is undefined behaviour.
    if (!id) return nullptr;
    typename EngineCriteria::Builder builder(*id);
    return finish(builder, criteria);
}

std::shared_ptr<ILocationCriteria> onVicinity(const CppPoiVicinityLocationCriteria& criteria) {
    VelnoraCpp::PoiVicinityLocationCriteria::Builder builder;
    builder.setActivationDistanceTh(criteria.getActivationDistance());
    // A missing list is accepted: the criterion is then built with its activation distance and no
    // zones.
    if (const auto zones = criteria.getEntityZones()) {
        for (const auto& zone : *zones) {
            if (!zone) continue;
            const auto propertyId = VLIdentifierRange::narrow(zone->propertyId());
            const auto buildingId = VLIdentifierRange::narrow(zone->buildingId());
            const auto floorId = VLIdentifierRange::narrow(zone->floorId());
            const auto entityId = VLIdentifierRange::narrow(zone->entityId());
            // One zone that does not fit rejects the whole criterion, whereas a null zone is
            // merely skipped. With three zones, the second having floor id 3000000000 (above
            // 2147483647), the result is null and not a criterion that quietly covers two zones.
            if (!propertyId || !buildingId || !floorId || !entityId) return nullptr;
            builder.addEntityZone(VelnoraCpp::EntityZone(*propertyId, *buildingId, *floorId, *entityId));
        }
    }
    return finish(builder, criteria);
}

}  // namespace

std::shared_ptr<VelnoraCpp::GeofenceTrigger::Builder> VLGeofenceConverter::convertToCppGeofenceTriggerBuilder(
    const CppGeofenceTriggerBuilder& builder) {
    const std::optional<int32_t> propertyId = builder.getPropertyId();
    // The engine builder takes the property id in its constructor, so without a usable id there is
    // nothing to build.
    if (!propertyId) return nullptr;
    auto converted =
        std::make_shared<VelnoraCpp::GeofenceTrigger::Builder>(*propertyId, builder.getGeofenceId());
    if (const auto criteria = builder.getLocationCriteria()) {
        // The conversion may give null here and the trigger builder is still returned. A null
        // result of this method therefore speaks only of the property id, not of the criterion.
        converted->setLocationCriteria(convertToCppLocationCriteria(*criteria));
    }
    return converted;
}

std::shared_ptr<ILocationCriteria> VLGeofenceConverter::convertToCppLocationCriteria(
    const ICppLocationCriteria& criteria) {
    // Applied to a reference to a polymorphic object, `typeid` gives the runtime class. Each exact
    // match below is what makes the `static_cast` after it valid, so the test and the cast must
    // name the same class. A new kind of criterion needs its own branch, or it falls through to
    // the null at the end.
    const std::type_info& type = typeid(criteria);
    if (type == typeid(CppBuildingLocationCriteria)) {
        const auto& building = static_cast<const CppBuildingLocationCriteria&>(criteria);
        return onPlace<VelnoraCpp::BuildingLocationCriteria>(building.getBuildingId(), building);
    }
    if (type == typeid(CppFloorLocationCriteria)) {
        const auto& floor = static_cast<const CppFloorLocationCriteria&>(criteria);
        return onPlace<VelnoraCpp::FloorLocationCriteria>(floor.getFloorId(), floor);
    }
    if (type == typeid(CppPoiVicinityLocationCriteria)) {
        return onVicinity(static_cast<const CppPoiVicinityLocationCriteria&>(criteria));
    }
    if (type == typeid(CppPropertyLocationCriteria)) {
        const auto& property = static_cast<const CppPropertyLocationCriteria&>(criteria);
        return onPlace<VelnoraCpp::PropertyLocationCriteria>(property.getPropertyId(), property);
    }
    return nullptr;
}

}  // namespace Velnora

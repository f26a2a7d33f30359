// Geofence descriptions as a host hands them to the bridge (property id, geofence id and one location
// criterion with its delay, flag, direction, place id, activation distance and entity zones, every value
// as the host may give it), converted by the bridge's geofence converter and added to a geofence
// manager, then judged against location statuses, positions and re-checks taken from the same input,
// and removed again. Nothing may crash, and the manager must answer as its contract says: an add
// succeeds exactly for a property id of 0 or more, and a geofence stored under a non-empty id can be
// removed once.
//
// Layout (FuzzInput): a count byte (mod 5) of descriptions, each: property id (int64), geofence id
// (1-byte-length record), criterion kind (selector mod 6: none, property, building, floor, vicinity, a
// class the converter does not know), place id (int64), delay (float, seconds), flag (byte), direction
// (int64), activation distance (float), zone count (byte mod 4) and per zone four int64 ids. Then
// events to the end: a selector (mod 3: status, position, re-check of every stored geofence), with a
// status's property and building ids (int32) or a position's property, building and floor ids (int32)
// and x and y (doubles).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bridge/converter/VLGeofenceConverter.h"
#include "bridge/data/VLEntityZone.h"
#include "bridge/triggers/CppBuildingLocationCriteria.h"
#include "bridge/triggers/CppFloorLocationCriteria.h"
#include "bridge/triggers/CppGeofenceTriggerBuilder.h"
#include "bridge/triggers/CppPoiVicinityLocationCriteria.h"
#include "bridge/triggers/CppPropertyLocationCriteria.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/geofences/models/GeofenceTrigger.h"
#include "engine/geofences/modules/GeofenceManager.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace Velnora;
using VelnoraCpp::fuzz::FuzzInput;

void require(bool condition) {
    if (!condition) std::abort();
}

// A criterion class the converter does not know.
class OtherCriteria final : public ICppLocationCriteria {};

VelnoraCpp::GeofenceManager& manager() {
    static auto* instance = [] {
        auto* created = new VelnoraCpp::GeofenceManager(nullptr);  // lives for the whole run
        created->setEnabled(true);
        return created;
    }();
    return *instance;
}

std::shared_ptr<ICppLocationCriteria> readCriteria(FuzzInput& in) {
    const uint8_t kind = in.selector(6);
    const auto placeId = in.next<int64_t>();
    const auto delay = in.next<float>();
    const bool ignore = in.next<uint8_t>() % 2 == 1;
    const auto direction = in.next<int64_t>();
    const auto activation = in.next<float>();
    const uint8_t zoneCount = in.selector(4);
    CppPoiVicinityLocationCriteria::EntityZones zones;
    for (uint8_t i = 0; i < zoneCount; ++i) {
        const auto p = in.next<int64_t>();
        const auto b = in.next<int64_t>();
        const auto f = in.next<int64_t>();
        const auto e = in.next<int64_t>();
        zones.push_back(VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(p, b, f, e));
    }
    std::shared_ptr<CppLocationCriteriaBase> criteria;
    switch (kind) {
        case 0:
            return nullptr;
        case 1:
            criteria = CppPropertyLocationCriteria::initWithPropertyId(placeId);
            break;
        case 2:
            criteria = CppBuildingLocationCriteria::initWithBuildingId(placeId);
            break;
        case 3:
            criteria = CppFloorLocationCriteria::initWithFloorId(placeId);
            break;
        case 4: {
            auto vicinity = CppPoiVicinityLocationCriteria::init();
            vicinity->setActivationDistance(activation);
            vicinity->setEntityZones(
                std::make_shared<const CppPoiVicinityLocationCriteria::EntityZones>(zones));
            criteria = vicinity;
            break;
        }
        default:
            return std::make_shared<OtherCriteria>();
    }
    criteria->setTriggerDelay_ignoreDelayedEventIfStateChanged(delay, ignore);
    criteria->setTriggerDirection(direction);
    return criteria;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    VelnoraCpp::GeofenceManager& geofences = manager();
    struct Added {
        int32_t propertyId;
        std::string geofenceId;
    };
    std::vector<Added> added;
    std::vector<std::shared_ptr<VelnoraCpp::GeofenceTrigger>> triggers;
    const uint8_t count = in.selector(5);
    for (uint8_t i = 0; i < count; ++i) {
        const auto propertyId = in.next<int64_t>();
        const VelnoraCpp::fuzz::Bytes idBytes = in.nextRecord(1);
        const std::string geofenceId(idBytes.begin(), idBytes.end());
        auto description = CppGeofenceTriggerBuilder::initWithPropertyId_geofenceId(propertyId, geofenceId);
        description->setLocationCriteria(readCriteria(in));
        const auto builder = VLGeofenceConverter::convertToCppGeofenceTriggerBuilder(*description);
        if (builder == nullptr) {
            require(!description->getPropertyId().has_value());
            continue;
        }
        const auto trigger = builder->build();
        require(trigger == builder->build());
        const int32_t engineId = *description->getPropertyId();
        require(geofences.addGeofence(engineId, trigger) == (engineId >= 0));
        if (engineId >= 0 && !geofenceId.empty()) added.push_back({engineId, geofenceId});
        triggers.push_back(trigger);
    }
    while (!in.done()) {
        switch (in.selector(3)) {
            case 0: {
                const auto p = in.next<int32_t>();
                const auto b = in.next<int32_t>();
                geofences.onLocationStatusChange(std::make_shared<const VelnoraCpp::LocationStatus>(p, b));
                break;
            }
            case 1: {
                const auto p = in.next<int32_t>();
                const auto b = in.next<int32_t>();
                const auto f = in.next<int32_t>();
                const auto x = in.next<double>();
                const auto y = in.next<double>();
                geofences.onPositionChange(
                    std::make_shared<const VelnoraCpp::Position>(p, b, f, x, y, 1.0F, 0.0));
                break;
            }
            default:
                for (const Added& a : added) geofences.checkTriggerStatusAndNotify(a.propertyId);
                break;
        }
    }
    // Each stored geofence leaves once; a later geofence with the same id replaced an earlier one.
    for (const Added& a : added) geofences.removeGeofence(a.propertyId, a.geofenceId);
    for (const Added& a : added) require(!geofences.removeGeofence(a.propertyId, a.geofenceId));
    for (const auto& trigger : triggers) require(trigger->getGeofenceId().size() <= 255);
    return 0;
}

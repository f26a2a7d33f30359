/*
 * Follows, for each listed entity, whether the user is near it, and merges these states into one
 * trigger state. A position first makes sure the thresholds exist, then steps every entity, and
 * asks the base for a new trigger state only if some step counted as a change. Thresholds are kept
 * in real metres while positions and distances are in map units, so the current scale factor is
 * applied at each comparison. Evaluation, plotting and debug output share the entity list under
 * one lock.
 */
#include "engine/geofences/modules/location-criteria/PoiVicinityLocationCriteria.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

constexpr int32_t kPropertyMapData = 1;
constexpr int32_t kPolygonGeometry = 1;

// Whether the user at `position` sees the entity, on its building's cached display data; empty when
// that data is not cached.
std::optional<bool> seesEntity(const Entity& entity, const MercatorZone& location,
                               const IPosition& position) {
    const std::shared_ptr<BuildingDataUI> building =
        MapDataManager::getInstance()->getCachedBuildingDataUi(entity.getBuildingId());
    if (building == nullptr) return std::nullopt;
    // A polygon entity is tested from its polygon, so it can be in sight even where its single
    // location point is hidden; other entities have only that point.
    if (entity.getGeometryType() == kPolygonGeometry) {
        return building->hasLineOfSightFromPolygon(entity.getPolygonId(), position, false, false);
    }
    return building->hasLineOfSight(location, position, false, false);
}

}  // namespace

PoiVicinityLocationCriteria::Builder::Builder()
    : LocationCriteriaBuilder(std::make_shared<PoiVicinityLocationCriteria>()) {}

PoiVicinityLocationCriteria::Builder& PoiVicinityLocationCriteria::Builder::setActivationDistanceTh(
    float distance_m) {
    MutexLock lock(criteria_->mutex_);
    // Thresholds already computed keep the distance they were built with, because setup runs once;
    // a later value reaches only entities without a threshold.
    criteria_->activationDistance_m_ = distance_m;
    return *this;
}

PoiVicinityLocationCriteria::Builder& PoiVicinityLocationCriteria::Builder::addEntityZone(
    const EntityZone& entityZone) {
    MutexLock lock(criteria_->mutex_);
    std::vector<EntityEntry>& entities = criteria_->entities_;
    const bool present = std::any_of(entities.begin(), entities.end(),
                                     [&entityZone](const EntityEntry& e) { return e.zone == entityZone; });
    // The threshold stays empty until setup. An entity added after setup keeps it empty and is
    // judged on the activation distance alone.
    if (!present) entities.push_back(EntityEntry{entityZone, TriggerState{}, std::nullopt});
    return *this;
}

PoiVicinityLocationCriteria::PoiVicinityLocationCriteria() : PositionCriteria(kLogTag) {}

PoiVicinityLocationCriteria::~PoiVicinityLocationCriteria() {
    // The flag is raised first so that isBeingDestroyed() already answers true while the manager
    // is being left. The timer is stopped last, since an event arriving before the detach could
    // still start a delay.
    beingDestroyed_.store(true);
    detachFromManager();
    stopDelayedEvents();
}

float PoiVicinityLocationCriteria::getActivationDistanceTh() const {
    MutexLock lock(mutex_);
    return activationDistance_m_;
}

std::vector<EntityZone> PoiVicinityLocationCriteria::getEntityZones() const {
    MutexLock lock(mutex_);
    std::vector<EntityZone> zones;
    zones.reserve(entities_.size());
    for (const EntityEntry& e : entities_) zones.push_back(e.zone);
    return zones;
}

float PoiVicinityLocationCriteria::getRadius(const EntityZone& zone) {
    const std::shared_ptr<Entity> entity = zone.getEntity();
    if (entity == nullptr) return 0.0F;
    const std::shared_ptr<MapPolygon> polygon = entity->getPolygon();
    if (polygon == nullptr) return 0.0F;
    const Mercator& centroid = polygon->getCentroid();
    float farRadius = 0.0F;
    for (const Mercator& vertex : polygon->getBoundary()) {
        farRadius = std::max(farRadius, centroid.distance(vertex));
    }
    // The area radius is that of a circle with the polygon's area. For a 20 by 20 square it is
    // about 11.3 and the corner distance about 14.1, so 14.1 is returned; with an empty boundary
    // the area alone decides.
    const float areaRadius = std::sqrt(polygon->getArea() / 3.1415927F);
    return std::max(farRadius, areaRadius);
}

void PoiVicinityLocationCriteria::setupVicinityParams() {
    MutexLock lock(mutex_);
    setupLocked();
}

void PoiVicinityLocationCriteria::setupLocked() {
    if (setupDone_.load()) return;
    // Raised before the loop because every threshold includes it: a distance set to 5 becomes 7.5.
    activationDistance_m_ = std::max(activationDistance_m_, kMinActivationDistanceReal);
    const float mapToReal = Current::map_to_real_scf.load();
    for (EntityEntry& e : entities_) {
        e.threshold.reset();
        // An entity not found here is not looked up again for a threshold, as setup is marked done
        // regardless; updateLocked and getPlotCriteria then use the bare activation distance.
        if (e.zone.getEntity() == nullptr) continue;
        const float r = getRadius(e.zone);
        // Radius times scale plus activation distance: a radius of 10 map units at 0.8 metres per
        // unit with 7.5 m gives 15.5 m.
        const float threshold = std::fma(r, mapToReal, activationDistance_m_);
        debugLog.v("%s setupVicinityParams -> Ez: [%d, %d, %d, %d], r_map: %.1f, dist_real_th: %.1f", kLogTag,
                   e.zone.getPropertyId(), e.zone.getBuildingId(), e.zone.getFloorId(), e.zone.getEntityId(),
                   static_cast<double>(r), static_cast<double>(threshold));
        e.threshold = threshold;
    }
    setupDone_.store(true);
}

bool PoiVicinityLocationCriteria::updateVicinityEnteredTriggerStates(
    const std::shared_ptr<const IPosition>& position) {
    if (position == nullptr) return false;
    MutexLock lock(mutex_);
    return updateLocked(*position);
}

// The gap between the two slacks keeps a user at the edge from flipping the state. With a
// threshold of 10 m and 1.25 map units per metre, entry needs a distance of at most 13.75 and
// leaving one above 16.25; at 15 the distance changes nothing.
bool PoiVicinityLocationCriteria::updateEnteredState(TriggerState& state, const EntityZone& zone,
                                                     float threshold_real, const IPosition& position,
                                                     bool missingCounts, const char* logTag) {
    bool changed = false;
    // Leaving an entity that was not entered is no change, whatever `counts` says, so repeated
    // positions far away report nothing.
    const auto leave = [&state, &changed](bool counts) {
        if (state.entered && counts) changed = true;
        state.update(false);
    };
    // The casts compare the two as zones only. This must precede the distance test, or a user at
    // the same coordinates on another floor would count as near.
    if (!(static_cast<const IZone&>(zone) == static_cast<const IZone&>(position))) {
        leave(true);
        return changed;
    }
    const std::shared_ptr<Entity> entity = zone.getEntity();
    const std::shared_ptr<MercatorZone> location = entity ? entity->getLocation() : nullptr;
    if (location == nullptr) {
        leave(missingCounts);
        return changed;
    }
    const float realToMap = Current::real_to_map_scf.load();
    const float d = MathCalc::distance(*location, position);
    const bool propertyLevel = entity->getMapDataType() == kPropertyMapData;
    if (state.entered) {
        if (d > (threshold_real + kExitSlackReal) * realToMap) {
            debugLog.d("%s Trigger (inside -> outside)", logTag);
            leave(true);
        } else if (!propertyLevel) {
            const std::optional<bool> sees = seesEntity(*entity, *location, position);
            // Without the building's plan the entity is left without a change; out of sight, with one.
            if (!sees.has_value()) {
                // The entity is dropped silently: processPositionChange acts on counted changes
                // only, so this step by itself leaves the trigger state as it was.
                leave(false);
            } else if (!*sees) {
                leave(true);
            }
        }
    } else if (d <= (threshold_real + kEntrySlackReal) * realToMap) {
        if (propertyLevel) {
            state.update(true);
            changed = true;
        } else {
            const std::optional<bool> sees = seesEntity(*entity, *location, position);
            // Unknown sight is treated as no sight, so the entity stays outside and the next
            // position tries again.
            if (sees.value_or(false)) {
                debugLog.d("%s Trigger (outside -> inside)", logTag);
                state.update(true);
                changed = true;
            }
        }
    }
    return changed;
}

std::shared_ptr<PlotTrigger::PlotLocationCriteria> PoiVicinityLocationCriteria::plotRecord(
    const EntityZone& zone, const MercatorZone& location, float radius_real, const TriggerState& state) {
    auto record = std::make_shared<PlotTrigger::PlotLocationCriteria>();
    record->propertyId = zone.getPropertyId();
    record->buildingId = zone.getBuildingId();
    record->floorId = zone.getFloorId();
    record->outerGeofence = std::make_shared<PlotTrigger::OuterGeofence>();
    record->outerGeofence->x = location.getX();
    record->outerGeofence->y = location.getY();
    // The centre is in map units, so the radius is converted to match.
    record->outerGeofence->radius = radius_real * Current::real_to_map_scf.load();
    record->triggered = state.entered;
    if (state.enteredTime_ms > 0.0) {
        record->recentChange = TimeHelper::unixTime_ms() - state.enteredTime_ms < kRecentChangeWindow_ms;
    }
    return record;
}

bool PoiVicinityLocationCriteria::updateLocked(const IPosition& position) {
    if (!setupDone_.load()) return false;
    bool changed = false;
    for (EntityEntry& e : entities_) {
        // The call stands left of the || on purpose: the other way round, the first change would
        // short-circuit the rest and leave the later entities' states out of date.
        changed = updateEnteredState(e.state, e.zone, e.threshold.value_or(activationDistance_m_), position,
                                     true, kLogTag) ||
                  changed;
    }
    return changed;
}

void PoiVicinityLocationCriteria::processPositionChange(const std::shared_ptr<const IPosition>& position) {
    bool changed = false;
    bool anyEntered = false;
    {
        MutexLock lock(mutex_);
        // Setup must come first under the same lock, since updateLocked does nothing until it is
        // done.
        setupLocked();
        changed = updateLocked(*position);
        anyEntered = std::any_of(entities_.begin(), entities_.end(),
                                 [](const EntityEntry& e) { return e.state.entered; });
    }
    // On exit, all entities must have been left: with two entered, leaving the first gives false
    // and leaving the second gives true. Any direction other than ON_EXIT is judged as on enter.
    const bool inVicinity =
        getTriggerDirection() == LocationTriggerDirection::ON_EXIT ? !anyEntered : anyEntered;
    debugLog.d("%s prev_trigger: %s, isPositionInVicinity: %s, stateChange: %s", kLogTag,
               isTriggered() ? "Yes" : "No", inVicinity ? "Yes" : "No", changed ? "Yes" : "No");
    // Without this test an exit criterion would fire on its first position far from everything,
    // where inVicinity is already true though nothing was ever entered. It runs after the lock is
    // released, as the request can call the listener. Entering a second entity while still near
    // the first asks for the same state again.
    if (changed) updateInternalTriggerState(inVicinity);
}

std::vector<std::shared_ptr<PlotTrigger::PlotLocationCriteria>>
PoiVicinityLocationCriteria::getPlotCriteria() {
    MutexLock lock(mutex_);
    // A plot request may precede the first position; the thresholds are then fixed here and the
    // later positions use them.
    setupLocked();
    std::vector<std::shared_ptr<PlotTrigger::PlotLocationCriteria>> records;
    for (const EntityEntry& e : entities_) {
        const std::shared_ptr<MercatorZone> location = e.zone.getLocation();
        if (location == nullptr) continue;
        records.push_back(
            plotRecord(e.zone, *location, e.threshold.value_or(activationDistance_m_), e.state));
    }
    return records;
}

void PoiVicinityLocationCriteria::debugChildCriteria(std::ostream& out, const std::string& prefix) const {
    MutexLock lock(mutex_);
    for (const EntityEntry& e : entities_) {
        out << prefix << "{" << e.zone.getPropertyId() << ", " << e.zone.getBuildingId() << ", "
            << e.zone.getFloorId() << ", " << e.zone.getEntityId() << "}\n";
    }
    // Before setup this prints the distance as set, and nothing for 0; after setup it is at least
    // 7.5.
    if (activationDistance_m_ > 0.0F) out << prefix << "DistTh(m): " << activationDistance_m_ << "\n";
}

}  // namespace VelnoraCpp

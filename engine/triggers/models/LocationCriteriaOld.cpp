/*
 * Turns location-status or position events into an on/off state for one criterion and reports it
 * to the owning trigger. Deserialising fixes the settings first and only then registers with the
 * manager for the one event kind the type needs. An event, or a re-check that replays the current
 * state, goes to the handler of the type: most compare it with the previous event, while vicinity
 * keeps an entered flag per entity. Their verdicts meet in `updateInternalTriggerState`, which
 * applies them at once or, for a turn-on with a delay, leaves them to the timer callback. Turning
 * off is never delayed.
 */
#include "engine/triggers/models/LocationCriteriaOld.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"
#include "engine/geofences/modules/location-criteria/LocStateCriteria.h"
#include "engine/geofences/modules/location-criteria/PoiVicinityLocationCriteria.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/triggers/models/ITriggerCriteriaChange.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: the read-only settings (type, direction, delay, ids) are written by `deserializeFromObj` before
// the criterion registers anywhere and never change afterwards. `mutex_` guards the evaluation state
// (entered states, thresholds, previous events, last change time); `triggered_` is atomic so that the
// owner can read it while the criterion is reporting. The delay timer is created under `mutex_` and
// destroyed only in the destructor, outside it, so a delayed event waiting for the lock never deadlocks
// against its own join.

namespace VelnoraCpp {

namespace {

// A 32-bit integer member, or `fallback` when it is absent or not such an integer.
int32_t intMember(const rapidjson::Value& obj, const char* name, int32_t fallback) {
    // `IsInt` also rejects numbers that do not fit: 3000000000 exceeds 32 bits and 5.0 is parsed
    // as a double, so both give the fallback instead of tripping the assertion in `GetInt`.
    const auto found = obj.FindMember(name);
    return found != obj.MemberEnd() && found->value.IsInt() ? found->value.GetInt() : fallback;
}

}  // namespace

// Registers nothing yet: until `deserializeFromObj` has run, the type is `UNKNOWN` and no event
// reaches the criterion.
LocationCriteriaOld::LocationCriteriaOld(TriggerManager* manager, int32_t propertyId,
                                         ITriggerCriteriaChange* owner)
    : manager_(manager), listener_(owner), propertyId_(propertyId) {}

LocationCriteriaOld::~LocationCriteriaOld() {
    // The flag goes up before the join below, so a delayed event that is still waiting for
    // `mutex_` sees it and leaves without calling the owner.
    beingDestroyed_.store(true);
    unRegisterListenersByType();
    // Joins a delayed event in progress; it takes `mutex_` itself, so the lock is not held here.
    delayTimer_.reset();
}

std::string LocationCriteriaOld::getLocationTriggerTypeName(LocationTriggerType type) {
    switch (type) {
        case OFF_PREMISE:
            return "OFF_PREMISE";
        case PROPERTY:
            return "PROPERTY";
        case BUILDING:
            return "BUILDING";
        case FLOOR:
            return "FLOOR";
        case VICINITY:
            return "VICINITY";
        case GEOFENCE:
            return "GEOFENCE";
        default:
            return "UNKNOWN";
    }
}

std::string LocationCriteriaOld::getLocationTriggerDirectionName(LocationTriggerDirection direction) {
    switch (direction) {
        case ON_ENTER:
            return "ON_ENTER";
        case ON_EXIT:
            return "ON_EXIT";
        default:
            return "UNKNOWN";
    }
}

// The match is exact and case-sensitive. A word that is not listed gives `UNKNOWN`, a type that
// registers for no events, so such a criterion stays off instead of failing the read.
LocationCriteriaOld::LocationTriggerType LocationCriteriaOld::convertToLocationTriggerType(
    const std::string& word) {
    if (word == "VICINITY") return VICINITY;
    if (word == "PROPERTY") return PROPERTY;
    if (word == "BUILDING") return BUILDING;
    if (word == "FLOOR") return FLOOR;
    if (word == "GEOFENCE") return GEOFENCE;
    return UNKNOWN;
}

LocationCriteriaOld::LocationTriggerDirection LocationCriteriaOld::convertToLocationTriggerDirection(
    const std::string& word) {
    if (word == "ON_ENTER") return ON_ENTER;
    if (word == "ON_EXIT") return ON_EXIT;
    return DIRECTION_UNKNOWN;
}

// Members may come in any order, because whatever depends on several of them waits for
// `initAfterDeserialize` after the loop. Unknown names are skipped. An `obj` that is not an object
// leaves all defaults and still runs the initialisation, which then registers nowhere.
bool LocationCriteriaOld::deserializeFromObj(const rapidjson::Value& obj) {
    if (obj.IsObject()) {
        for (const auto& member : obj.GetObject()) {
            const std::string_view name(member.name.GetString(), member.name.GetStringLength());
            const rapidjson::Value& value = member.value;
            if (name == "activationZone") {
                if (value.IsString()) type_ = convertToLocationTriggerType(value.GetString());
            } else if (name == "direction") {
                if (value.IsString()) direction_ = convertToLocationTriggerDirection(value.GetString());
            } else if (name == "activationDistance") {
                if (value.IsNumber()) {
                    MutexLock lock(mutex_);
                    activationDistance_ = static_cast<float>(value.GetDouble());
                }
            } else if (name == "activationDelay") {
                if (!value.IsObject()) continue;
                const auto amount = value.FindMember("amount");
                // Any number is accepted here, but only an amount above zero delays anything: with
                // 0 or a negative amount the criterion turns on at once.
                if (amount != value.MemberEnd() && amount->value.IsNumber()) {
                    delay_s_ = static_cast<float>(amount->value.GetDouble());
                }
                const auto ignore = value.FindMember("ignore");
                if (ignore != value.MemberEnd() && ignore->value.IsBool()) {
                    ignoreIfChanged_ = ignore->value.GetBool();
                }
            } else if (name == "entities") {
                if (value.IsArray()) readEntities(value);
            }
        }
    }
    initAfterDeserialize();
    return true;
}

void LocationCriteriaOld::readEntities(const rapidjson::Value& entities) {
    MutexLock lock(mutex_);
    // The zones already listed, so that a long list is read in linear time.
    std::unordered_set<EntityZone, EntityZone::Hash, EntityZone::Compare> listed;
    // Zones kept from an earlier read count as listed too, so reading again adds only new ones.
    for (const auto& [zone, state] : zones_) listed.insert(zone);
    for (const rapidjson::Value& entity : entities.GetArray()) {
        if (!entity.IsObject()) continue;
        const int32_t propertyId = intMember(entity, "propertyId", -1);
        const int32_t buildingId = intMember(entity, "buildingId", -1);
        const int32_t floorId = intMember(entity, "floorId", -1);
        const int32_t entityId = intMember(entity, "entityId", -1);
        // The ids are taken before the zone check below, so an entity that only names a place
        // still sets them: {"propertyId": 7, "buildingId": 3} has no entity id and adds no zone,
        // yet makes `buildingId_` 3. When several entities give an id, the last one wins; an
        // entity without the member leaves the earlier value alone.
        if (entity.HasMember("buildingId")) buildingId_ = buildingId;
        if (entity.HasMember("floorId")) floorId_ = floorId;
        if (propertyId <= 0 || entityId <= 0) continue;
        const EntityZone zone(propertyId, buildingId, floorId, entityId);
        // A duplicate is dropped at its second appearance, so `zones_` keeps the order of first
        // mention, on which the building fallback in `initAfterDeserialize` relies.
        if (listed.insert(zone).second) zones_.emplace_back(zone, TriggerState{});
    }
}

bool LocationCriteriaOld::serializeToWriter(Writer* /*writer*/) const { return false; }

// Runs in three steps: derive the parameters under the lock, register, then mark the criterion
// ready. The lock is released before registering because registration takes the observable's own
// lock, while an arriving event takes `mutex_`; holding one while waiting for the other could
// deadlock.
void LocationCriteriaOld::initAfterDeserialize() {
    {
        MutexLock lock(mutex_);
        if (type_ == VICINITY) setupVicinityParams();
        // Falls back to the first listed zone when the last building id read is not positive. Two
        // valid entities with building ids 3 and 0 leave `buildingId_` at 0, and this sets it to
        // 3.
        if (type_ == BUILDING && buildingId_ < 1 && !zones_.empty()) {
            buildingId_ = zones_.front().first.getBuildingId();
        }
    }
    registerListenersByType();
    // Events may already arrive between registering and this point, which is why the flag is set
    // under the lock that the event handlers hold.
    MutexLock lock(mutex_);
    initialised_ = true;
}

// This and `listensToPosition` never hold together, and registration, removal and re-check all ask
// them. A new type must be added to one of them, or it gets no events. `GEOFENCE` and `UNKNOWN`
// are in neither.
bool LocationCriteriaOld::listensToStatus() const {
    return type_ == OFF_PREMISE || type_ == PROPERTY || type_ == BUILDING;
}

bool LocationCriteriaOld::listensToPosition() const { return type_ == FLOOR || type_ == VICINITY; }

void LocationCriteriaOld::registerListenersByType() {
    if (manager_ == nullptr || manager_->isBeingDestroyed()) return;
    if (listensToStatus()) {
        // The cast picks the overload: the criterion is both kinds of listener, so a plain `this`
        // would be ambiguous.
        manager_->registerListener(static_cast<ILocationStatusChangeListener*>(this));
        registered_ = true;
    } else if (listensToPosition()) {
        manager_->registerListener(static_cast<PositioningListener*>(this));
        registered_ = true;
    }
}

void LocationCriteriaOld::unRegisterListenersByType() {
    // A manager that is being destroyed is left alone, and clearing `registered_` at the end makes
    // a second call do nothing.
    if (!registered_ || manager_ == nullptr || manager_->isBeingDestroyed()) return;
    if (listensToStatus()) manager_->unRegisterListener(static_cast<ILocationStatusChangeListener*>(this));
    if (listensToPosition()) manager_->unRegisterListener(static_cast<PositioningListener*>(this));
    registered_ = false;
}

// Goes through the ordinary event handlers, so it takes `mutex_`, may notify the owner, and leaves
// the replayed event as the previous one for the next comparison. With a delay configured it can
// return false although the condition holds, because the timer is still running. Without a known
// user position nothing is evaluated and the last state is returned.
bool LocationCriteriaOld::reCheckTriggerState() {
    if (listensToStatus()) {
        onLocationStatusChange(LocStateCriteria::currentStatus());
    } else if (listensToPosition()) {
        const std::optional<Position> position = Current::user_position.get();
        if (position.has_value()) onPositionChange(Position::clonePtr(*position));
    }
    return isTriggered();
}

void LocationCriteriaOld::onLocationStatusChange(std::shared_ptr<const LocationStatus> status) {
    if (status == nullptr) return;
    MutexLock lock(mutex_);
    switch (type_) {
        case PROPERTY:
            processLocationStatus_Property(*status);
            break;
        case BUILDING:
            processLocationStatus_Building(*status);
            break;
        case OFF_PREMISE:
            processLocationStatus_OffPremise(*status);
            break;
        default:
            break;
    }
    // Stored only after the handler has run, since the handlers compare the new status with this
    // one; storing it earlier would make every event look unchanged. A null status returns before
    // this and keeps the old one.
    previousStatus_ = std::move(status);
}

void LocationCriteriaOld::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (position == nullptr) return;
    MutexLock lock(mutex_);
    switch (type_) {
        case FLOOR:
            processPositionChange_Floor(*position);
            break;
        case VICINITY:
            processPositionChange_Vicinity(*position);
            break;
        default:
            break;
    }
    previousPosition_ = std::move(position);
}

void LocationCriteriaOld::applyTransition(int32_t watchedId, int32_t current,
                                          std::optional<int32_t> previous) {
    // The enter and exit rules are those of the geofence criteria.
    const auto direction = static_cast<ILocationCriteria::LocationTriggerDirection>(direction_);
    // The direction is passed on by its number, so the two direction enumerations must stay
    // numbered alike.
    const bool met = ILocationCriteria::isTransitionMet(direction, watchedId, current, previous);
    const bool reverted = ILocationCriteria::isTransitionReverted(direction, watchedId, current);
    const bool delayedOnPending = delayTimer_ != nullptr && delayTimer_->isRunning();
    // A transition undone while its delayed event is pending is recorded as a change, so that "ignore"
    // can drop the event.
    if (met != isTriggered() || (reverted && delayedOnPending)) updateInternalTriggerState(met);
}

// An empty `previous` marks the first event, which is not the same as a previous status with no
// property; the transition rules receive the two cases separately.
void LocationCriteriaOld::processLocationStatus_Property(const LocationStatus& status) {
    applyTransition(
        propertyId_, status.getPropertyId(),
        previousStatus_ ? std::optional<int32_t>(previousStatus_->getPropertyId()) : std::nullopt);
}

void LocationCriteriaOld::processLocationStatus_Building(const LocationStatus& status) {
    // Without a building read from its entities the criterion watches nothing: its -1 would otherwise
    // match the "no building" of a user outside every building.
    if (buildingId_ < 0) return;
    applyTransition(
        buildingId_, status.getBuildingId(),
        previousStatus_ ? std::optional<int32_t>(previousStatus_->getBuildingId()) : std::nullopt);
}

// Judged on the outside state itself, not through `applyTransition`. For property 7, ON_ENTER
// needs an outside status that directly follows one on property 7, so the very first status cannot
// meet it; ON_EXIT needs a status on property 7 that directly follows an outside one. A negative
// property id drops the property test, and ON_ENTER then holds for any outside status, even the
// first.
void LocationCriteriaOld::processLocationStatus_OffPremise(const LocationStatus& status) {
    bool met = false;
    if (direction_ == ON_ENTER) {
        met = status.getLocationState() == OUTSIDE_PROPERTY &&
              (propertyId_ < 0 || (previousStatus_ && previousStatus_->getPropertyId() == propertyId_));
    } else if (direction_ == ON_EXIT) {
        met = previousStatus_ && previousStatus_->getLocationState() == OUTSIDE_PROPERTY &&
              (propertyId_ < 0 || status.getPropertyId() == propertyId_);
    }
    // While a delay is pending the state is still off, so an unmet event would look like no
    // change; the second condition passes it on so that it is counted.
    if (met != isTriggered() || (!met && delayTimer_ != nullptr && delayTimer_->isRunning())) {
        updateInternalTriggerState(met);
    }
}

void LocationCriteriaOld::processPositionChange_Floor(const IPosition& position) {
    // As for buildings: without a floor read from its entities the criterion never fires.
    if (floorId_ < 0) return;
    applyTransition(
        floorId_, position.getFloorId(),
        previousPosition_ ? std::optional<int32_t>(previousPosition_->getFloorId()) : std::nullopt);
}

// Builds the table anew on each call. The distance is first raised to the minimum, then added to
// the entity's radius converted to real metres: a radius of 10 map units at a scale of 0.5 with a
// configured distance of 5 gives 10 * 0.5 + 7.5 = 12.5 m. An entity that cannot be resolved, or
// has no location, gets no entry.
void LocationCriteriaOld::setupVicinityParams() {
    debugLog.v("%s setupVicinityParams", kLogTag);
    thresholds_ = std::make_unique<Thresholds>();
    const float mapToReal = Current::map_to_real_scf.load();
    for (const auto& [zone, state] : zones_) {
        activationDistance_ =
            std::max(activationDistance_, PoiVicinityLocationCriteria::kMinActivationDistanceReal);
        const std::shared_ptr<Entity> entity = zone.getEntity();
        if (entity == nullptr || entity->getLocation() == nullptr) continue;
        (*thresholds_)[zone] =
            std::fma(PoiVicinityLocationCriteria::getRadius(zone), mapToReal, activationDistance_);
    }
}

bool LocationCriteriaOld::updateVicinityEnteredTriggerStates(const IPosition& position) {
    if (thresholds_ == nullptr) return false;
    bool changed = false;
    // The update call stands before `|| changed` on purpose: the other way round, the first change
    // would short-circuit the rest and leave the later zones with stale entered flags. A zone
    // without a threshold is measured against the bare activation distance.
    for (auto& [zone, state] : zones_) {
        const auto threshold = thresholds_->find(zone);
        const float threshold_real =
            threshold != thresholds_->end() ? threshold->second : activationDistance_;
        // Leaving for another floor counts as a change, so that an exit can fire; a missing entity or
        // location is left without one.
        changed = PoiVicinityLocationCriteria::updateEnteredState(state, zone, threshold_real, position,
                                                                  false, kLogTag) ||
                  changed;
    }
    return changed;
}

void LocationCriteriaOld::processPositionChange_Vicinity(const IPosition& position) {
    // An event that arrives before initialisation has finished only prepares the thresholds; it is
    // not judged, so the entered flags start with the next one.
    if (!initialised_) {
        setupVicinityParams();
        return;
    }
    const bool changed = updateVicinityEnteredTriggerStates(position);
    const bool anyEntered =
        std::any_of(zones_.begin(), zones_.end(), [](const auto& entry) { return entry.second.entered; });
    // Any direction other than ON_EXIT is treated as entering. For ON_EXIT with two entities,
    // leaving one while still near the other gives false; only leaving the last one gives true.
    const bool inVicinity = direction_ == ON_EXIT ? !anyEntered : anyEntered;
    debugLog.d("%s prev_trigger: %s, isPositionInVicinity: %s, stateChange: %s", kLogTag,
               isTriggered() ? "Yes" : "No", inVicinity ? "Yes" : "No", changed ? "Yes" : "No");
    // Gated on a changed flag, not on a changed result. An ON_EXIT criterion therefore does not
    // fire for a user who was never near, and entering a second entity while near the first
    // announces the same state again.
    if (changed) updateInternalTriggerState(inVicinity);
}

void LocationCriteriaOld::updateInternalTriggerState(bool state) {
    debugLog.d("%s (%s - %s) -> %s, Delay: %.1f", kLogTag, getLocationTriggerTypeName(type_).c_str(),
               getLocationTriggerDirectionName(direction_).c_str(), state ? "Triggered" : "Not Triggered",
               static_cast<double>(delay_s_));
    // Only turning on waits. If a delay is already running, the call returns and the first
    // deadline stands. The count is captured under the lock before the timer starts: if it is 4
    // and the user leaves during the delay, turning off makes it 5, and the callback sees the
    // mismatch. A delay of 2.5 s becomes 2500 ms.
    if (state && delay_s_ > 0.0F) {
        if (delayTimer_ == nullptr) delayTimer_ = std::make_unique<CallbackTimer>();
        if (delayTimer_->isRunning()) return;
        const uint64_t changesAtStart = changeCount_;
        const auto delay_ms = static_cast<int32_t>(std::lround(delay_s_ * 1000.0F));
        delayTimer_->startSingleTimer(delay_ms,
                                      [this, changesAtStart] { processDelayEventCallback(changesAtStart); });
        return;
    }
    lastChangeTime_ = TimeHelper::unixTime_ms();
    ++changeCount_;
    // The new state is stored before notifying, because `notifyTriggerState` reads it back from
    // the atomic.
    triggered_.store(state);
    notifyTriggerState();
}

// Runs on the timer's thread and applies the state itself: going through
// `updateInternalTriggerState` would enter the delay branch again. Without "ignore" it turns the
// criterion on even if the condition was undone in the meantime.
void LocationCriteriaOld::processDelayEventCallback(uint64_t changesAtStart) {
    MutexLock lock(mutex_);
    if (beingDestroyed_.load()) return;
    // Changes are counted rather than compared by time, so that a change at the very moment the delay
    // began also counts as after it.
    if (ignoreIfChanged_ && changeCount_ != changesAtStart) return;
    lastChangeTime_ = TimeHelper::unixTime_ms();
    ++changeCount_;
    triggered_.store(true);
    notifyTriggerState();
}

void LocationCriteriaOld::notifyTriggerState() {
    debugLog.d("%s notifyTriggerState: %s", kLogTag, isTriggered() ? "Triggered" : "NOT triggered");
    if (listener_ != nullptr) listener_->onTriggerStateChange(TRIGGER_CRITERIA_LOCATION, isTriggered());
}

// Reports the distance that the evaluation really uses: the zone's threshold, or the activation
// distance when it has none. The type is tested before locking, which is possible because it no
// longer changes after reading.
std::vector<std::shared_ptr<PlotTrigger::PlotLocationCriteria>> LocationCriteriaOld::getPlotCriteria() const {
    std::vector<std::shared_ptr<PlotTrigger::PlotLocationCriteria>> plots;
    if (type_ != VICINITY) return plots;
    MutexLock lock(mutex_);
    for (const auto& [zone, state] : zones_) {
        const std::shared_ptr<Entity> entity = zone.getEntity();
        const std::shared_ptr<MercatorZone> location = entity ? entity->getLocation() : nullptr;
        if (location == nullptr) continue;
        float radius_real = activationDistance_;
        if (thresholds_ != nullptr) {
            const auto threshold = thresholds_->find(zone);
            if (threshold != thresholds_->end()) radius_real = threshold->second;
        }
        plots.push_back(PoiVicinityLocationCriteria::plotRecord(zone, *location, radius_real, state));
    }
    return plots;
}

void LocationCriteriaOld::debugCriteria(std::ostringstream& out, const std::string& prefix) const {
    out << "Location:\n";
    out << prefix << getLocationTriggerTypeName(type_) << " - " << getLocationTriggerDirectionName(direction_)
        << "\n";
    // Needed from here on for the zones and the activation distance; the type and direction
    // printed above are fixed after reading.
    MutexLock lock(mutex_);
    switch (type_) {
        case PROPERTY:
            out << prefix << "pId: " << propertyId_;
            break;
        case BUILDING:
            out << prefix << "bId: " << buildingId_;
            break;
        case FLOOR:
            out << prefix << "fId: " << floorId_;
            break;
        case VICINITY:
            for (const auto& [zone, state] : zones_) {
                out << prefix << "{" << zone.getPropertyId() << ", " << zone.getBuildingId() << ", "
                    << zone.getFloorId() << ", " << zone.getEntityId() << "}\n";
            }
            break;
        default:
            break;
    }
    if (delay_s_ > 0.0F) {
        out << prefix << "Delay(s): " << delay_s_ << " ("
            << (ignoreIfChanged_ ? "IgnoreIfChanged" : "AlwaysFire") << ")\n";
    }
    if (activationDistance_ > 0.0F) out << prefix << "DistTh(m): " << activationDistance_ << "\n";
}

float LocationCriteriaOld::getActivationDistance() const {
    MutexLock lock(mutex_);
    return activationDistance_;
}

// Gives -1 both before the vicinity setup and for a zone without an entry. The second does not
// mean the zone is skipped: `updateVicinityEnteredTriggerStates` still measures it against the
// activation distance.
float LocationCriteriaOld::getThreshold(const EntityZone& zone) const {
    MutexLock lock(mutex_);
    if (thresholds_ == nullptr) return -1.0F;
    const auto found = thresholds_->find(zone);
    return found == thresholds_->end() ? -1.0F : found->second;
}

// Returns copies, so the caller can walk the list without holding `mutex_`.
std::vector<EntityZone> LocationCriteriaOld::getEntityZones() const {
    MutexLock lock(mutex_);
    std::vector<EntityZone> zones;
    for (const auto& [zone, state] : zones_) zones.push_back(zone);
    return zones;
}

}  // namespace VelnoraCpp

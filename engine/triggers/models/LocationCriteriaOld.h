#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/models/EntityZone.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/geofences/modules/location-criteria/PositionCriteria.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/triggers/models/PlotTrigger.h"
#include "engine/utils/helpers/JSONBase.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class ITriggerCriteriaChange;
class LocationStatus;
class TriggerManager;

// The location criterion of a campaign or alert trigger, read from the trigger's "location" object:
//   "activationZone": "PROPERTY" | "BUILDING" | "FLOOR" | "VICINITY" | "GEOFENCE" (any other word: none),
//   "direction": "ON_ENTER" | "ON_EXIT", "activationDistance": metres,
//   "activationDelay": {"amount": seconds, "ignore": bool},
//   "entities": [{"propertyId", "buildingId", "floorId", "entityId"}, ...].
// Values of another JSON type leave the default. A property, building or floor criterion fires on the
// location-status or position event that shows the entry (or the exit) and turns off at the next one; a
// vicinity criterion is on while the user is near at least one listed entity (ON_EXIT: near none after
// having been near one), "near" meaning within the entity's radius plus the activation distance (at least
// 7.5 m) with 1 m of slack to enter and 3 m to leave, and, inside buildings, in line of sight. A delay
// postpones turning on; with "ignore" a change back during the delay drops the delayed event.
//
// Threads: events arrive on the trigger manager's queue, a delayed event on the criterion's own timer
// thread. Both hold `mutex_` for the whole evaluation, state update and notification, so the owner is
// called with it held and must not call back into the criterion's event operations. `isTriggered` reads
// an atomic; the plot and debug texts take the lock themselves.
class LocationCriteriaOld : public JSONBase,
                            public IZone,
                            public ILocationStatusChangeListener,
                            public PositioningListener {
  public:
    static constexpr char kLogTag[] = "LocationCriteriaOld:";

    enum LocationTriggerType : int32_t {
        UNKNOWN = 0,
        OFF_PREMISE = 100,
        PROPERTY = 200,
        BUILDING = 300,
        FLOOR = 400,
        VICINITY = 500,
        GEOFENCE = 600,
    };
    enum LocationTriggerDirection : int32_t {
        DIRECTION_UNKNOWN = 0,
        ON_ENTER = 100,
        ON_EXIT = 200,
    };

    // Whether an entity is near, and since when: the geofence criteria's record.
    using TriggerState = PositionCriteria::TriggerState;

    // `manager` (may be null) is where the criterion registers for events; `owner` the trigger it reports
    // to; `propertyId` the trigger's property. Neither pointer is owned.
    LocationCriteriaOld(TriggerManager* manager, int32_t propertyId, ITriggerCriteriaChange* owner);
    // Unregisters from the manager (unless it is being destroyed) and stops a pending delayed event.
    ~LocationCriteriaOld() override;

    LocationCriteriaOld(const LocationCriteriaOld&) = delete;
    LocationCriteriaOld& operator=(const LocationCriteriaOld&) = delete;

    // Reads the "location" object (see the class comment) and registers for the events its type needs;
    // always true.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Never written back: false.
    bool serializeToWriter(Writer* writer) const override;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }

    bool isTriggered() const { return triggered_.load(); }
    // Evaluates the engine's current status (property, building, off premise) or user position (floor,
    // vicinity) like an event, then returns `isTriggered()`.
    bool reCheckTriggerState();
    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override;
    void onPositionChange(std::shared_ptr<const IPosition> position) override;

    // One record per listed entity whose location is known, for a vicinity criterion; empty otherwise.
    std::vector<std::shared_ptr<PlotTrigger::PlotLocationCriteria>> getPlotCriteria() const;
    // Appends the criterion's lines, each after `prefix`.
    void debugCriteria(std::ostringstream& out, const std::string& prefix) const;

    LocationTriggerType getTriggerType() const { return type_; }
    LocationTriggerDirection getTriggerDirection() const { return direction_; }
    float getTriggerDelay() const { return delay_s_; }
    bool isIgnoreIfChanged() const { return ignoreIfChanged_; }
    // The activation distance in real metres (raised by the vicinity setup).
    float getActivationDistance() const;
    // The zone's distance threshold in real metres; negative when it has none.
    float getThreshold(const EntityZone& zone) const;
    // The listed entity zones, in the order they were read.
    std::vector<EntityZone> getEntityZones() const;

    static std::string getLocationTriggerTypeName(LocationTriggerType type);
    static std::string getLocationTriggerDirectionName(LocationTriggerDirection direction);
    static LocationTriggerType convertToLocationTriggerType(const std::string& word);
    static LocationTriggerDirection convertToLocationTriggerDirection(const std::string& word);

  private:
    using ZoneStates = std::vector<std::pair<EntityZone, TriggerState>>;
    using Thresholds = std::unordered_map<EntityZone, float, EntityZone::Hash, EntityZone::Compare>;

    void readEntities(const rapidjson::Value& entities);
    void initAfterDeserialize();
    void registerListenersByType();
    void unRegisterListenersByType();
    bool listensToStatus() const;
    bool listensToPosition() const;

    void setupVicinityParams() VL_REQUIRES(mutex_);
    bool updateVicinityEnteredTriggerStates(const IPosition& position) VL_REQUIRES(mutex_);

    void processLocationStatus_Property(const LocationStatus& status) VL_REQUIRES(mutex_);
    void processLocationStatus_Building(const LocationStatus& status) VL_REQUIRES(mutex_);
    void processLocationStatus_OffPremise(const LocationStatus& status) VL_REQUIRES(mutex_);
    void processPositionChange_Floor(const IPosition& position) VL_REQUIRES(mutex_);
    void processPositionChange_Vicinity(const IPosition& position) VL_REQUIRES(mutex_);
    // Judges an enter/exit event on `watchedId` showing `current` after `previous` (none for the first).
    void applyTransition(int32_t watchedId, int32_t current, std::optional<int32_t> previous)
        VL_REQUIRES(mutex_);

    void updateInternalTriggerState(bool state) VL_REQUIRES(mutex_);
    void processDelayEventCallback(uint64_t changesAtStart);
    void notifyTriggerState() VL_REQUIRES(mutex_);

    TriggerManager* const manager_;
    ITriggerCriteriaChange* const listener_;
    const int32_t propertyId_;
    // Set while reading, read-only afterwards. A negative id (none read) names no place, so a building or
    // floor criterion without it never fires.
    int32_t buildingId_ = -1;
    int32_t floorId_ = -1;
    LocationTriggerType type_ = UNKNOWN;
    LocationTriggerDirection direction_ = DIRECTION_UNKNOWN;
    float delay_s_ = 0.0F;
    bool ignoreIfChanged_ = false;
    bool initialised_ = false;
    bool registered_ = false;

    mutable Mutex mutex_;
    float activationDistance_ VL_GUARDED_BY(mutex_) = 0.0F;
    ZoneStates zones_ VL_GUARDED_BY(mutex_);
    std::unique_ptr<Thresholds> thresholds_ VL_GUARDED_BY(mutex_);
    double lastChangeTime_ VL_GUARDED_BY(mutex_) = 0.0;
    // Counts the state changes, so that a delayed event can tell whether one happened since it began.
    uint64_t changeCount_ VL_GUARDED_BY(mutex_) = 0;
    // The last events judged; events are immutable, so the criterion keeps them instead of copies.
    std::shared_ptr<const LocationStatus> previousStatus_ VL_GUARDED_BY(mutex_);
    std::shared_ptr<const IPosition> previousPosition_ VL_GUARDED_BY(mutex_);
    // Created on the first delayed event; destroyed (joined) without `mutex_` held.
    std::unique_ptr<CallbackTimer> delayTimer_;
    std::atomic<bool> triggered_{false};
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp

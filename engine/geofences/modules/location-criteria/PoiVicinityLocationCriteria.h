#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/models/EntityZone.h"
#include "engine/geofences/modules/location-criteria/PositionCriteria.h"

namespace VelnoraCpp {

// A location criterion that fires when the user comes near any of a list of map entities (on enter), or
// has moved away from all of them after having been near one (on exit).
//
// "Near" an entity means within its threshold: the entity's radius (the greater of its polygon's far
// radius from the centroid and its area radius, map units, turned into real metres) plus the activation
// distance (real metres, at least 7.5). An entity is entered within threshold + 1 m and left beyond
// threshold + 3 m; an entity of a building's map data also needs a line of sight from the user (from any
// corner of its polygon), on the building's cached display data. The thresholds are computed once, at
// the first position or plot request, from the map data cached then.
//
// Threads: positions come on the geofence manager's queue; a plot request may come from any thread.
// `mutex_` guards the entities' states, the thresholds and the activation distance; it is released
// before the trigger state changes, and taken before the base's lock when both are held.
class PoiVicinityLocationCriteria : public PositionCriteria {
  public:
    // Prefix of the criterion's log lines.
    static constexpr char kLogTag[] = "PoiVicinityLocationCriteria:";
    // Slack beyond the threshold for leaving, and for entering, an entity (real metres).
    static constexpr float kExitSlackReal = 3.0F;
    static constexpr float kEntrySlackReal = 1.0F;
    // The least activation distance (real metres).
    static constexpr float kMinActivationDistanceReal = 7.5F;
    // How long after an entry the plot marks the entity as recently changed (ms).
    static constexpr double kRecentChangeWindow_ms = 5000.0;

    // Makes an empty criterion (no entities, activation distance 0) and fills it.
    class Builder : public LocationCriteriaBuilder<PoiVicinityLocationCriteria, Builder> {
      public:
        Builder();
        // Sets the activation distance, real metres.
        Builder& setActivationDistanceTh(float distance_m);
        // Adds an entity, not entered; one already present (all four ids equal) keeps its state.
        Builder& addEntityZone(const EntityZone& entityZone);
    };

    PoiVicinityLocationCriteria();
    ~PoiVicinityLocationCriteria() override;

    LocationTriggerType getTriggerType() const override { return LocationTriggerType::POI_VICINITY; }
    // Real metres: as set before the first evaluation, raised to at least 7.5 after it.
    float getActivationDistanceTh() const;
    // The entities, in the order they were added.
    std::vector<EntityZone> getEntityZones() const;

    // Computes the thresholds once (later calls do nothing).
    void setupVicinityParams();
    // The entity's radius in map units: 0 without entity or polygon.
    static float getRadius(const EntityZone& zone);
    // One entity's step of the entered-state update for `position`, with its threshold in real metres:
    // left on another floor or beyond the exit slack, or when its location is missing (a change when
    // `missingCounts`) or it drops out of sight, entered within the entry slack in sight (no sight needed
    // for the property's own entities), left without a change when its building's plan is not in
    // memory. True when a change counts. The trigger location criterion of campaigns takes the same step.
    static bool updateEnteredState(TriggerState& state, const EntityZone& zone, float threshold_real,
                                   const IPosition& position, bool missingCounts, const char* logTag);
    // The plot record of one entity at `location`: its zone, a circle of `radius_real` (real metres)
    // around the location, whether it is entered and whether it was entered within the last 5 s.
    static std::shared_ptr<PlotTrigger::PlotLocationCriteria> plotRecord(const EntityZone& zone,
                                                                         const MercatorZone& location,
                                                                         float radius_real,
                                                                         const TriggerState& state);
    // Updates every entity's entered state for `position`; true when a change counts (an entry, or a
    // leaving other than for missing building data). False for a null position or before setup.
    bool updateVicinityEnteredTriggerStates(const std::shared_ptr<const IPosition>& position);

    // One record per entity whose location is known: its zone, a circle of its threshold (without the
    // slacks) around its location, whether it is entered and whether it was entered within the last 5 s.
    std::vector<std::shared_ptr<PlotTrigger::PlotLocationCriteria>> getPlotCriteria() override;
    // One "{p, b, f, e}" line per entity, then the activation distance when it is above 0.
    void debugChildCriteria(std::ostream& out, const std::string& prefix) const override;
    // True from the start of the destructor on.
    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

  protected:
    void processPositionChange(const std::shared_ptr<const IPosition>& position) override;

  private:
    struct EntityEntry {
        EntityZone zone;
        TriggerState state;
        // Real metres; empty when the entity was not found at setup.
        std::optional<float> threshold;
    };

    void setupLocked() VL_REQUIRES(mutex_);
    bool updateLocked(const IPosition& position) VL_REQUIRES(mutex_);

    mutable Mutex mutex_;
    float activationDistance_m_ VL_GUARDED_BY(mutex_) = 0.0F;
    std::vector<EntityEntry> entities_ VL_GUARDED_BY(mutex_);
    std::atomic<bool> setupDone_{false};
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp

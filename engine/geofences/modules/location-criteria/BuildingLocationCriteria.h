#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/geofences/modules/location-criteria/LocStateCriteria.h"

namespace VelnoraCpp {

// A location criterion that fires when the user enters or leaves one building: on enter, at the first
// location status that shows the building when the one before did not (or there was none); on exit, at the
// first location status that no longer shows it after one that did. The state is a transition: the next
// location status normally turns it off again.
class BuildingLocationCriteria : public LocStateCriteria {
  public:
    // Prefix of the criterion's log lines.
    static constexpr char kLogTag[] = "BuildingLocationCriteria:";

    // Makes the criterion for one building and sets its direction and delay.
    class Builder : public LocationCriteriaBuilder<BuildingLocationCriteria, Builder> {
      public:
        explicit Builder(int32_t buildingId);
    };

    explicit BuildingLocationCriteria(int32_t buildingId)
        : LocStateCriteria(kLogTag), buildingId_(buildingId) {}
    ~BuildingLocationCriteria() override;

    LocationTriggerType getTriggerType() const override { return LocationTriggerType::BUILDING; }
    // The watched building.
    int32_t getBuildingId() const { return buildingId_; }
    // The prefix, "bId: " and the id; no newline.
    void debugChildCriteria(std::ostream& out, const std::string& prefix) const override;
    // True from the start of the destructor on.
    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

  protected:
    void processLocationStatus(const std::shared_ptr<const LocationStatus>& status) override;

  private:
    const int32_t buildingId_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp

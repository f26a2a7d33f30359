#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/geofences/modules/location-criteria/PositionCriteria.h"

namespace VelnoraCpp {

// A location criterion that fires when the user enters or leaves one floor: on enter, at the first
// position that shows the floor when the one before did not (or there was none); on exit, at the first
// position that no longer shows it after one that did. The state is a transition: the next position
// normally turns it off again.
class FloorLocationCriteria : public PositionCriteria {
  public:
    // Prefix of the criterion's log lines.
    static constexpr char kLogTag[] = "FloorLocationCriteria:";

    // Makes the criterion for one floor and sets its direction and delay.
    class Builder : public LocationCriteriaBuilder<FloorLocationCriteria, Builder> {
      public:
        explicit Builder(int32_t floorId);
    };

    explicit FloorLocationCriteria(int32_t floorId) : PositionCriteria(kLogTag), floorId_(floorId) {}
    ~FloorLocationCriteria() override;

    LocationTriggerType getTriggerType() const override { return LocationTriggerType::FLOOR; }
    // The watched floor.
    int32_t getFloorId() const { return floorId_; }
    // The prefix, "fId: " and the id; no newline.
    void debugChildCriteria(std::ostream& out, const std::string& prefix) const override;
    // True from the start of the destructor on.
    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

  protected:
    void processPositionChange(const std::shared_ptr<const IPosition>& position) override;

  private:
    const int32_t floorId_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp

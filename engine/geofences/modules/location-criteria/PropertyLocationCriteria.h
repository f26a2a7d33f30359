#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/geofences/modules/location-criteria/LocStateCriteria.h"

namespace VelnoraCpp {

// A location criterion that fires when the user enters or leaves one property: on enter, at the first
// location status that shows the property when the one before did not (or there was none); on exit, at the
// first location status that no longer shows it after one that did. The state is a transition: the next
// location status normally turns it off again.
class PropertyLocationCriteria : public LocStateCriteria {
  public:
    // Prefix of the criterion's log lines.
    static constexpr char kLogTag[] = "PropertyLocationCriteria:";

    // Makes the criterion for one property and sets its direction and delay.
    class Builder : public LocationCriteriaBuilder<PropertyLocationCriteria, Builder> {
      public:
        explicit Builder(int32_t propertyId);
    };

    explicit PropertyLocationCriteria(int32_t propertyId)
        : LocStateCriteria(kLogTag), propertyId_(propertyId) {}
    ~PropertyLocationCriteria() override;

    LocationTriggerType getTriggerType() const override { return LocationTriggerType::PROPERTY; }
    // The watched property.
    int32_t getPropertyId() const { return propertyId_; }
    // The prefix, "pId: " and the id; no newline.
    void debugChildCriteria(std::ostream& out, const std::string& prefix) const override;
    // True from the start of the destructor on.
    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

  protected:
    void processLocationStatus(const std::shared_ptr<const LocationStatus>& status) override;

  private:
    const int32_t propertyId_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp

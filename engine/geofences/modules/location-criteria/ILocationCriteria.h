#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace VelnoraCpp {

// The common part of the location criteria a host-defined geofence holds: the direction of the change
// that fires it (entering or leaving the place) and an optional delay before it fires. The concrete
// criteria add the place they watch and are made by their nested builders, which set every value before
// the criterion is handed to a geofence trigger; after that it is read only, from any thread.
class ILocationCriteria {
  public:
    // The kind of place a criterion watches.
    enum class LocationTriggerType : int32_t {
        UNKNOWN = 0,
        OFF_PREMISE = 100,
        PROPERTY = 200,
        BUILDING = 300,
        FLOOR = 400,
        POI_VICINITY = 500,
        POLYGON_GEOFENCE = 600,
    };
    // The change that fires a criterion.
    enum class LocationTriggerDirection : int32_t {
        UNKNOWN = 0,
        ON_ENTER = 100,
        ON_EXIT = 200,
    };

    virtual ~ILocationCriteria() = default;
    ILocationCriteria(const ILocationCriteria&) = delete;
    ILocationCriteria& operator=(const ILocationCriteria&) = delete;

    // The kind of place this criterion watches.
    virtual LocationTriggerType getTriggerType() const = 0;

    LocationTriggerDirection getTriggerDirection() const { return direction_; }
    // Seconds between the change and the trigger firing; 0 fires at once.
    float getTriggerDelay() const { return delay_s_; }
    // Whether a delayed trigger is dropped when the state changed back before the delay ended.
    bool isIgnoreDelayedEventIfStateChanged() const { return ignoreIfChanged_; }

    // Set by the builders.
    void setTriggerDelay(float seconds, bool ignoreDelayedEventIfStateChanged) {
        delay_s_ = seconds;
        ignoreIfChanged_ = ignoreDelayedEventIfStateChanged;
    }
    void setTriggerDirection(LocationTriggerDirection direction) { direction_ = direction; }

  protected:
    // Direction not set, no delay.
    ILocationCriteria() = default;

  private:
    LocationTriggerDirection direction_ = LocationTriggerDirection::UNKNOWN;
    float delay_s_ = 0.0F;
    bool ignoreIfChanged_ = false;
};

// What every criterion's builder does: it makes its criterion at construction, each setter changes that
// criterion and returns the builder for chaining, and `build()` returns the same criterion every time.
// Copies of a builder share the criterion. `Self` is the concrete builder.
template <typename Criteria, typename Self>
class LocationCriteriaBuilder {
  public:
    virtual ~LocationCriteriaBuilder() = default;

    Self& setTriggerDelay(float seconds, bool ignoreDelayedEventIfStateChanged) {
        criteria_->setTriggerDelay(seconds, ignoreDelayedEventIfStateChanged);
        return static_cast<Self&>(*this);
    }
    Self& setTriggerDirection(ILocationCriteria::LocationTriggerDirection direction) {
        criteria_->setTriggerDirection(direction);
        return static_cast<Self&>(*this);
    }
    // The criterion; never null.
    std::shared_ptr<Criteria> build() const { return criteria_; }

  protected:
    explicit LocationCriteriaBuilder(std::shared_ptr<Criteria> criteria) : criteria_(std::move(criteria)) {}

    std::shared_ptr<Criteria> criteria_;
};

}  // namespace VelnoraCpp

#pragma once

// The values the four location criterion classes share: the delay before the geofence fires, whether a
// delayed firing is dropped when the state changed back meanwhile, and the direction (0 unknown, 1 on
// enter, 2 on exit), each with its setter and getter, and the class's fixed trigger type code (2
// property, 3 building, 4 floor, 5 vicinity of points of interest). Plain values: no lock; the fields
// belong to the thread that owns the object.

#include <cstdint>

#include "bridge/triggers/ICppLocationCriteria.h"

namespace Velnora {

class CppLocationCriteriaBase : public ICppLocationCriteria {
  public:
    ~CppLocationCriteriaBase() override = default;

    // Seconds between the state change and the firing, and the drop-when-changed-back flag.
    void setTriggerDelay_ignoreDelayedEventIfStateChanged(float delayInSeconds,
                                                          bool ignoreDelayedEventIfStateChanged) {
        vTriggerDelayInSeconds_ = delayInSeconds;
        vIgnoreDelayedEventIfStateChanged_ = ignoreDelayedEventIfStateChanged;
    }
    // 0 unknown, 1 on enter, 2 on exit.
    void setTriggerDirection(int64_t direction) { vDirection_ = direction; }

    float getDelayInSeconds() const { return vTriggerDelayInSeconds_; }
    bool getIgnoreDelayedEventIfStateChanged() const { return vIgnoreDelayedEventIfStateChanged_; }
    int64_t getLocationCriteriaTriggerDirection() const { return vDirection_; }
    // The class's fixed trigger type code, whatever else was set.
    virtual int64_t getLocationCriteriaTriggerType() const = 0;

  protected:
    // Delay 0, flag false, direction 0.
    CppLocationCriteriaBase() = default;

  private:
    float vTriggerDelayInSeconds_ = 0.0F;
    bool vIgnoreDelayedEventIfStateChanged_ = false;
    int64_t vDirection_ = 0;
};

}  // namespace Velnora

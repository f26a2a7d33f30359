#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "engine/triggers/models/PlotTrigger.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

// A demographic condition of a trigger: the device types, genders and age range it accepts. The campaign
// and alert JSON have no key for it, so no trigger read from JSON carries one; the trigger keeps the slot
// and the plot its record. It holds when the user's values, as last given to `evaluate`, are accepted
// (an empty set or a negative bound accepts everything).
class DemographicCriteria {
  public:
    DemographicCriteria() = default;
    virtual ~DemographicCriteria() = default;

    HashSet<std::string> devices;
    HashSet<std::string> genders;
    int32_t minAge = -1;
    int32_t maxAge = -1;

    // Judges the user's device type, gender and age and returns the new state.
    bool evaluate(const std::string& device, const std::string& gender, int32_t age);
    bool isTriggered() const { return triggered_; }
    bool reCheckTriggerState() const { return triggered_; }

    std::shared_ptr<PlotTrigger::PlotDemographicCriteria> getPlotCriteria() const;
    void debugCriteria(std::ostringstream& out, const std::string& prefix) const;

  private:
    bool triggered_ = false;
};

}  // namespace VelnoraCpp

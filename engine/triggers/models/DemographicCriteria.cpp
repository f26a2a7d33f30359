/*
 * Tests a user's device, gender and age against the accepted values and remembers the verdict,
 * which later state queries return without testing again.
 */
#include "engine/triggers/models/DemographicCriteria.h"

namespace VelnoraCpp {

bool DemographicCriteria::evaluate(const std::string& device, const std::string& gender, int32_t age) {
    // All four conditions must hold, and both age bounds are inclusive. With minAge 18 and maxAge
    // -1, age 18 passes and 17 fails, with no upper limit.
    triggered_ = (devices.empty() || devices.containsKey(device)) &&
                 (genders.empty() || genders.containsKey(gender)) && (minAge < 0 || age >= minAge) &&
                 (maxAge < 0 || age <= maxAge);
    return triggered_;
}

std::shared_ptr<PlotTrigger::PlotDemographicCriteria> DemographicCriteria::getPlotCriteria() const {
    auto plot = std::make_shared<PlotTrigger::PlotDemographicCriteria>();
    plot->minAge = minAge;
    plot->maxAge = maxAge;
    plot->genders.assign(genders.begin(), genders.end());
    plot->devices.assign(devices.begin(), devices.end());
    return plot;
}

void DemographicCriteria::debugCriteria(std::ostringstream& out, const std::string& prefix) const {
    out << "DemographicCriteria:\n" << prefix << "Age: [ " << minAge << ", " << maxAge << " ]\n";
}

}  // namespace VelnoraCpp

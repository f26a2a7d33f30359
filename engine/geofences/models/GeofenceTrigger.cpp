/*
 * Turns the reports of a location criterion into state changes of one geofence. The wiring runs
 * both ways: the manager and listener are set on the trigger, which passes the manager to its
 * criterion and registers itself as the criterion's listener. A report then comes back through
 * onTriggerStateChange, which recomputes the state and forwards it only when it differs from the
 * last one stored. Detaching undoes both links and also runs on destruction.
 */
#include "engine/geofences/models/GeofenceTrigger.h"

#include <sstream>
#include <utility>

#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geofences/modules/GeofenceManager.h"
#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"
#include "engine/triggers/models/ITriggerStateChange.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

GeofenceTrigger::GeofenceTrigger(int32_t propertyId, std::string geofenceId)
    : propertyId_(propertyId), geofenceId_(std::move(geofenceId)) {}

GeofenceTrigger::~GeofenceTrigger() { detach(); }

GeofenceTrigger::Builder::Builder(int32_t propertyId, const std::string& geofenceId)
    : trigger_(std::make_shared<GeofenceTrigger>(propertyId, geofenceId)) {}

GeofenceTrigger::Builder& GeofenceTrigger::Builder::setLocationCriteria(
    std::shared_ptr<ILocationCriteria> criteria) {
    // Writes straight into the trigger that build() returns, so set the criterion before the
    // trigger is wired: one set later would receive neither the manager nor the listener.
    trigger_->locationCriteria_ = std::move(criteria);
    return *this;
}

void GeofenceTrigger::setGeofenceManager(GeofenceManager* manager) {
    manager_.store(manager);
    if (locationCriteria_) locationCriteria_->setGeofenceManager(manager);
}

void GeofenceTrigger::setTriggerStateChangeListener(ITriggerStateChange* listener) {
    // Stored before the criterion is hooked up, so a report that arrives at once already finds the
    // listener.
    listener_.store(listener);
    if (locationCriteria_) locationCriteria_->setTriggerCriteriaChangeListener(listener ? this : nullptr);
}

void GeofenceTrigger::detach() {
    // The listener first: this waits for a report in progress, after which none reaches this trigger.
    setTriggerStateChangeListener(nullptr);
    setGeofenceManager(nullptr);
}

bool GeofenceTrigger::isTriggered() const { return !locationCriteria_ || locationCriteria_->isTriggered(); }

bool GeofenceTrigger::reCheckTriggerState() {
    if (locationCriteria_) locationCriteria_->reCheckTriggerState();
    return isTriggered();
}

// The arguments are ignored and the state is read afresh from the criterion. Starting from false,
// reports that find true, true, false notify the listener twice: for the first and the third.
void GeofenceTrigger::onTriggerStateChange(TriggerCriteriaType /*type*/, bool /*triggered*/) {
    debugState();
    // Computed before the mutex is taken, because asking the criterion may need its lock, which
    // comes first in the lock order.
    const bool result = isTriggered();
    MutexLock lock(stateMutex_);
    if (result != triggered_) {
        // Stored even when no listener is set, so a change that occurs then is not announced
        // later.
        triggered_ = result;
        if (ITriggerStateChange* const listener = listener_.load()) {
            listener->onTriggerStateChange(propertyId_, geofenceId_, result);
        }
        return;
    }
    GeofenceManager* const manager = manager_.load();
    if (DeveloperParams::plot_geofences && manager != nullptr) manager->plotLocationTriggers();
}

std::vector<PlotTrigger> GeofenceTrigger::getTriggerPlotting() const {
    std::vector<PlotTrigger> records;
    if (!locationCriteria_) {
        debugLog.d("%s getTriggerPlotting -> size: %d (null loc criteria)", kLogTag, 0);
        return records;
    }
    const auto shapes = locationCriteria_->getPlotCriteria();
    if (shapes.empty()) return records;
    // Read once, so that all records of one call carry the same state; a criterion with three
    // shapes gives three records that differ only in shape.
    const bool triggered = isTriggered();
    for (const auto& shape : shapes) {
        PlotTrigger record;
        record.triggerId = geofenceId_;
        record.triggered = triggered;
        record.locationCriteria = shape;
        records.push_back(std::move(record));
    }
    debugLog.d("%s getTriggerPlotting -> size: %d", kLogTag, static_cast<int>(records.size()));
    return records;
}

void GeofenceTrigger::debugState() const {
    std::ostringstream out;
    out << kLogTag << " onGeofenceStateChange: " << geofenceId_ << ", ";
    if (locationCriteria_) {
        out << "location_criteria_: " << (locationCriteria_->isTriggered() ? "Active" : "Inactive") << ", ";
    }
    debugLog.d("%s", out.str().c_str());
}

void GeofenceTrigger::debugCriteria() const {
    std::ostringstream out;
    out.precision(2);
    out << kLogTag << " GeofenceCriteria:\n"
        << "geofence_id: " << geofenceId_ << "\n";
    if (locationCriteria_) locationCriteria_->debugCriteria(out, "   ");
    debugLog.v("%s", out.str().c_str());
}

}  // namespace VelnoraCpp

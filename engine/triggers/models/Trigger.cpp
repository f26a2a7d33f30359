/*
 * Combines the states of a trigger's criteria into one active state and reports its changes.
 * `deserializeFromObj` builds the criteria and gives them this trigger as their listener; their
 * reports arrive in `onTriggerStateChange`, which asks all present criteria again through
 * `isTriggered` and compares the result with the atomic flag. Only a difference reaches the state
 * listener, while an unchanged state can at most request a new developer plot. The plotting and
 * debug methods read the same criteria without touching the flag.
 */
#include "engine/triggers/models/Trigger.h"

#include <iomanip>
#include <sstream>

#include "engine/dev-tools/DeveloperParams.h"
#include "engine/triggers/models/BehaviourCriteria.h"
#include "engine/triggers/models/DemographicCriteria.h"
#include "engine/triggers/models/ITriggerStateChange.h"
#include "engine/triggers/models/LocationCriteriaOld.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/DebugLogOutput.h"

namespace VelnoraCpp {

namespace {

constexpr char kCriteriaPrefix[] = "   ";

const char* activeText(bool active) { return active ? "Active" : "Inactive"; }

}  // namespace

// `id` lands in one of the two id members, chosen by `type`, and the other stays empty: an alert
// trigger made with "a1" has alert id "a1" and campaign id "".
Trigger::Trigger(int32_t propertyId, TriggerDataType type, const std::string& id, TriggerManager* manager,
                 ITriggerStateChange* listener)
    : propertyId_(propertyId),
      dataType_(type),
      manager_(manager),
      listener_(listener),
      campaignId_(type == TRIGGER_DATA_TYPE_CAMPAIGN ? id : std::string()),
      alertId_(type == TRIGGER_DATA_TYPE_ALERT ? id : std::string()) {}

// A reset destroys a criterion only when no one else holds it. Whoever got a pointer from one of
// the criteria getters must let go of it before the trigger dies, because the criteria were given
// a raw pointer to this trigger.
Trigger::~Trigger() {
    // A location criterion's delay timer may be reporting to this trigger: joining it here, while the
    // trigger is whole, keeps that report safe.
    locationCriteria_.reset();
    behaviourCriteria_.reset();
    demographicCriteria_.reset();
}

// Takes a plain integer, so a number outside the enum gives an empty label instead of failing.
std::string Trigger::getTriggerDataTypeLabel(int32_t type) {
    if (type == TRIGGER_DATA_TYPE_CAMPAIGN) return "Notify";
    if (type == TRIGGER_DATA_TYPE_ALERT) return "Alert";
    return "";
}

std::string Trigger::getTriggerNameByTriggerType(int32_t type) {
    switch (type) {
        case TRIGGER_CRITERIA_LOCATION:
            return "LOCATION";
        case TRIGGER_CRITERIA_DEMOGRAPHIC:
            return "DEMOGRAPHIC";
        case TRIGGER_CRITERIA_BEHAVIOUR:
            return "BEHAVIOUR";
        default:
            return "";
    }
}

bool Trigger::deserializeFromObj(const rapidjson::Value& obj) {
    const auto id = obj.IsObject() ? obj.FindMember("_id") : obj.MemberEnd();
    if (!obj.IsObject() || id == obj.MemberEnd() || !id->value.IsString()) {
        debugLog.e("%s deserialize failed due to unknown triggerId (campaignId: %s, alertId: %s)", kLogTag,
                   campaignId_.c_str(), alertId_.c_str());
        return false;
    }
    // Set before the criteria exist: they receive this trigger on construction, and a report
    // passes this id on to the listener.
    triggerId_.assign(id->value.GetString(), id->value.GetStringLength());
    const auto location = obj.FindMember("location");
    if (location != obj.MemberEnd() && location->value.IsObject()) {
        // A criterion that cannot be read is dropped again, and the trigger goes on with what is
        // left. `isTriggered` skips a null criterion, so the trigger then depends on the remaining
        // ones alone.
        locationCriteria_ = std::make_shared<LocationCriteriaOld>(manager_, propertyId_, this);
        if (!locationCriteria_->deserializeFromObj(location->value)) {
            debugLog.e("%s locationCriteria failed to deserialize", kLogTag);
            locationCriteria_.reset();
        }
    }
    const auto behaviour = obj.FindMember("behaviour");
    if (behaviour != obj.MemberEnd() && behaviour->value.IsObject()) {
        behaviourCriteria_ = std::make_shared<BehaviourCriteria>(manager_, this);
        if (!behaviourCriteria_->deserializeFromObj(behaviour->value)) behaviourCriteria_.reset();
    }
    // The criteria's text is made only for a line that is written: a property reads hundreds of triggers.
    if (DebugLogOutput::writes(DebugLogOutput::Level::verbose))
        debugLog.v("%s", debugTriggerCriteria().c_str());
    // At least one criterion is required because `isTriggered` returns true when there is none: an
    // empty trigger would count as active all the time.
    return locationCriteria_ != nullptr || behaviourCriteria_ != nullptr || demographicCriteria_ != nullptr;
}

bool Trigger::serializeToWriter(Writer* /*writer*/) const { return false; }

// A missing criterion counts as fulfilled. With a location that holds, no demographic criterion
// and a behaviour that does not hold, the result is false; without the behaviour criterion it
// would be true.
bool Trigger::isTriggered() const {
    if (locationCriteria_ && !locationCriteria_->isTriggered()) return false;
    if (demographicCriteria_ && !demographicCriteria_->isTriggered()) return false;
    if (behaviourCriteria_) return behaviourCriteria_->isTriggered();
    return true;
}

// The criteria are all refreshed before the combined state is computed, so the result does not mix
// old and new states. The active flag is not set here; it changes only if a criterion reports
// through `onTriggerStateChange`.
bool Trigger::reCheckTriggerState() {
    if (locationCriteria_) locationCriteria_->reCheckTriggerState();
    if (demographicCriteria_) demographicCriteria_->reCheckTriggerState();
    if (behaviourCriteria_) behaviourCriteria_->reCheckTriggerState();
    return isTriggered();
}

void Trigger::onTriggerStateChange(TriggerCriteriaType /*type*/, bool /*triggered*/) {
    if (DebugLogOutput::writes(DebugLogOutput::Level::debug)) debugLog.d("%s", debugTriggerState().c_str());
    // The reported type and state are not used, since one criterion cannot decide the whole. If
    // location turns true while behaviour is false, the combined state stays false and the
    // listener hears nothing. If two threads both compute true while the flag is false, the first
    // exchange returns false and reports, and the second returns true and does not. The flag
    // starts as false, so a first result of inactive is not reported either.
    const bool active = isTriggered();
    // Criteria may report from two threads (the queue and a delay timer): exchange decides which one
    // reports a change.
    if (active_.exchange(active) != active) {
        // Passes the local value that this call stored, because another thread may have changed
        // the flag since. The listener runs on the reporting thread, and the flag is updated even
        // when there is no listener.
        if (listener_ != nullptr) listener_->onTriggerStateChange(propertyId_, triggerId_, active);
        return;
    }
    // A re-announced state refreshes the developer plot; the manager draws it on its queue.
    if (DeveloperParams::plot_geofences && manager_ != nullptr) manager_->requestPlotLocationTriggers();
}

std::vector<PlotTrigger> Trigger::getTriggerPlotting() const {
    std::vector<PlotTrigger> plots;
    if (locationCriteria_ == nullptr) return plots;
    // Evaluated once, so that the records of one call agree. This is the combined state; each
    // shape carries its own `triggered` flag beside it.
    const bool triggered = isTriggered();
    // Three shapes give three records with the same trigger id, each with the demographic and
    // behaviour conditions attached, so that a record can be read without the others.
    for (const auto& shape : locationCriteria_->getPlotCriteria()) {
        PlotTrigger plot;
        plot.triggerId = triggerId_;
        plot.triggered = triggered;
        plot.locationCriteria = shape;
        if (demographicCriteria_) plot.demographicCriteria = demographicCriteria_->getPlotCriteria();
        if (behaviourCriteria_) plot.behaviourCriteria = behaviourCriteria_->getPlotCriteria();
        plots.push_back(std::move(plot));
    }
    return plots;
}

std::string Trigger::debugTriggerCriteria() const {
    std::ostringstream out;
    // Without a fixed format this means two significant digits, not two decimals: 0.256 prints as
    // 0.26 and 123.4 as 1.2e+02. The criteria write to the same stream and inherit it unless they
    // set their own.
    out << std::setprecision(2);
    out << kLogTag << " TriggerCriteria:\n"
        << "triggerId: " << triggerId_ << "\n";
    if (dataType_ == TRIGGER_DATA_TYPE_CAMPAIGN) out << "campaignId: " << campaignId_ << "\n";
    if (dataType_ == TRIGGER_DATA_TYPE_ALERT) out << "alertId: " << alertId_ << "\n";
    if (locationCriteria_) locationCriteria_->debugCriteria(out, kCriteriaPrefix);
    if (behaviourCriteria_) behaviourCriteria_->debugCriteria(out, kCriteriaPrefix);
    if (demographicCriteria_) demographicCriteria_->debugCriteria(out, kCriteriaPrefix);
    return out.str();
}

// Lists the present criteria only, for example "Trigger: onTriggerStateChange: t1,
// locationCriteria: Active, ". The states are read at the time of the call, so with reports on two
// threads the line can differ from the combined state computed right after it.
std::string Trigger::debugTriggerState() const {
    std::ostringstream out;
    out << kLogTag << " onTriggerStateChange: " << triggerId_ << ", ";
    if (locationCriteria_)
        out << "locationCriteria: " << activeText(locationCriteria_->isTriggered()) << ", ";
    if (demographicCriteria_) {
        out << "demographicCriteria: " << activeText(demographicCriteria_->isTriggered()) << ", ";
    }
    if (behaviourCriteria_) {
        out << "behaviourCriteria: " << activeText(behaviourCriteria_->isTriggered()) << ", ";
    }
    return out.str();
}

}  // namespace VelnoraCpp

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/triggers/models/ITriggerCriteriaChange.h"
#include "engine/triggers/models/PlotTrigger.h"
#include "engine/triggers/models/TriggerTypes.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class BehaviourCriteria;
class DemographicCriteria;
class ITriggerStateChange;
class LocationCriteriaOld;
class TriggerManager;

// One campaign trigger or alert trigger: an id, the campaign or alert it belongs to, the property it
// watches and up to three criteria (location, demographic, behaviour). It is active while every criterion
// it has holds, and tells its state listener when that combined state changes. Read from one trigger
// object: "_id" (string, required), "location" (object, see LocationCriteriaOld) and "behaviour" (object,
// see BehaviourCriteria); a trigger without a usable criterion is rejected.
//
// Threads: read on the trigger manager's queue (campaigns) or the thread adding an alert; criteria report
// on the manager's queue or a delay timer's thread, and the report runs synchronously there. The active
// flag is atomic; the criteria are set while reading and only read afterwards.
class Trigger : public JSONBase, public ITriggerCriteriaChange {
  public:
    static constexpr char kLogTag[] = "Trigger:";

    // `id` is the campaign id for a campaign trigger and the alert id for an alert trigger. `manager` is
    // handed to the criteria (where they register); `listener` hears the combined changes. Neither is
    // owned; both may be null.
    Trigger(int32_t propertyId, TriggerDataType type, const std::string& id, TriggerManager* manager,
            ITriggerStateChange* listener);
    // Destroys the criteria first, so that none reports to a trigger that is half gone.
    ~Trigger() override;

    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    // The trigger reader (see the class comment).
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Never written back: false.
    bool serializeToWriter(Writer* writer) const override;

    // False when a present location or demographic criterion does not hold; else the behaviour
    // criterion's state when there is one; else true.
    bool isTriggered() const;
    // Lets every criterion re-evaluate the engine's current state, then returns `isTriggered()`.
    bool reCheckTriggerState();
    // A criterion's new or re-announced state: the combined state is recomputed and, when it changed,
    // stored and reported to the listener.
    void onTriggerStateChange(TriggerCriteriaType type, bool triggered) override;

    // One plot record per shape of the location criterion; empty without one.
    std::vector<PlotTrigger> getTriggerPlotting() const;
    std::string debugTriggerCriteria() const;
    std::string debugTriggerState() const;

    const std::string& getTriggerId() const { return triggerId_; }
    const std::string& getCampaignId() const { return campaignId_; }
    const std::string& getAlertId() const { return alertId_; }
    int32_t getPropertyId() const { return propertyId_; }
    TriggerDataType getTriggerDataType() const { return dataType_; }
    std::shared_ptr<LocationCriteriaOld> getLocationCriteria() const { return locationCriteria_; }
    std::shared_ptr<DemographicCriteria> getDemographicCriteria() const { return demographicCriteria_; }
    std::shared_ptr<BehaviourCriteria> getBehaviourCriteria() const { return behaviourCriteria_; }
    // Whether the state last reported to the listener was active.
    bool isActive() const { return active_.load(); }

    // "Notify" for campaign triggers, "Alert" for alert triggers, "" otherwise.
    static std::string getTriggerDataTypeLabel(int32_t type);
    // "LOCATION", "DEMOGRAPHIC", "BEHAVIOUR", "" otherwise.
    static std::string getTriggerNameByTriggerType(int32_t type);

  private:
    const int32_t propertyId_;
    const TriggerDataType dataType_;
    TriggerManager* const manager_;
    ITriggerStateChange* const listener_;
    std::string triggerId_;
    std::string campaignId_;
    std::string alertId_;
    std::shared_ptr<LocationCriteriaOld> locationCriteria_;
    std::shared_ptr<DemographicCriteria> demographicCriteria_;
    std::shared_ptr<BehaviourCriteria> behaviourCriteria_;
    std::atomic<bool> active_{false};
};

}  // namespace VelnoraCpp

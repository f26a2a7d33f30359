#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/swig-bridge/MarketingDataCallback.h"
#include "engine/triggers/modules/PropertyRemovalTimers.h"
#include "engine/triggers/models/INearbyPropertiesBuildingsListener.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class IVelnoraManagers;
class MarketingEventCallback;

// Fetches and holds the campaign data (the host's campaign JSON, a list of campaigns) of every property
// the user is at or near. It asks the host through the marketing-event callback, with itself as the
// answer channel, for the current property when it is enabled and 10 s after each setting of the callback,
// and for every property that comes near; each property is asked only while no data is held for it, and
// data once held is replaced only after the property was forgotten. A property is forgotten 60 s after it
// has left the neighbourhood (unless it comes back first), and when its answer failed or was not a
// non-empty JSON list, so that it is asked again at the next occasion.
//
// Threads: the manager's serial queue ("TriggerManager:") runs the tasks of the operations below; the
// host's answers are always posted there, also when the host answers inside the request. `setEnabled`
// runs on the caller's thread, including the current property's request. `mutex_` guards the campaign
// data, the callback and the request timer, which the queue and the enabling thread share; no host call
// and no timer stop is made while it is held. Disabling stops the queue and drops its pending tasks.
class TriggerManager : public INearbyPropertiesBuildingsListener,
                       public MarketingDataCallback,
                       private SerialExecutionQueueProvider {
  public:
    // Prefix of the manager's log lines and name of its queue.
    static constexpr char kLogTag[] = "TriggerManager:";

    // Names of the tasks the operations post.
    static constexpr char kTaskSetMarketingEventCallback[] = "342";
    static constexpr char kTaskRequestTimer[] = "8773";
    static constexpr char kTaskDataReady[] = "189";
    static constexpr char kTaskDeleteProperty[] = "655";
    static constexpr char kTaskAddNearbyProperties[] = "210";
    static constexpr char kTaskRemoveNearbyProperties[] = "211";
    // Delay from setting the callback to the request for the current property.
    static constexpr int32_t kRequestDelay_ms = 10000;

    // Disabled, no data, no callback; the queue accepts tasks. `managers` is the facade's registry (may be
    // null); fetching campaign data needs none of its managers.
    explicit TriggerManager(IVelnoraManagers* managers);
    ~TriggerManager() override;

    TriggerManager(const TriggerManager&) = delete;
    TriggerManager& operator=(const TriggerManager&) = delete;

    // True from the start of the destructor on. Any thread.
    bool isBeingDestroyed() const override;

    // On: the queue accepts tasks again and the current property (when above 0) is asked for. Off: the
    // queue stops and drops its pending tasks, the pending request and removals are cancelled; the data
    // stays. Logs "%s setEnabled: %s" when the state changes; the same state again does nothing.
    void setEnabled(bool enabled);
    // Task "342": stores the host's callback (borrowed; null stops the requests) and, unless one is
    // pending, schedules the current property's request 10 s later (task "8773").
    void setMarketingEventCallback(MarketingEventCallback* callback);
    // Task "655": forgets the property's data and its pending removal.
    void deleteProperty(int32_t propertyId);

    // The host's answer to a request; task "189": ignored while data is held for the property, else
    // stored when `success` and `json` is a non-empty JSON list, otherwise the property is deleted.
    void onMarketingDataReady(int32_t propertyId, bool success, const std::string& json) override;

    // Task "210": for each listed property, cancels its pending removal and asks for its data when none
    // is held. A null list does nothing.
    void addNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) override;
    // Task "211": for each listed property, its removal 60 s from now (a pending one starts its countdown
    // again). A null list does nothing.
    void removeNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) override;
    // No effect.
    void addNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) override;
    void removeNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) override;

    // The campaign JSON held for the property; null when none is. Any thread.
    std::shared_ptr<const std::string> getCampaignData(int32_t propertyId) const;

  private:
    void onStart();
    void onStop();
    // Asks the host for the property's data when a callback is set and no data is held. Call without
    // `mutex_`.
    void requestCampaignData(int32_t propertyId);
    void processCampaignData(int32_t propertyId, bool success, const std::string& json);
    void post(const char* task, std::function<void()> work);

    std::atomic<bool> enabled_{false};
    std::atomic<bool> beingDestroyed_{false};
    // Serialises `setEnabled` calls from different threads.
    Mutex enableMutex_;
    mutable Mutex mutex_;
    MarketingEventCallback* marketingEventCallback_ VL_GUARDED_BY(mutex_) = nullptr;
    std::map<int32_t, std::shared_ptr<const std::string>> campaignData_ VL_GUARDED_BY(mutex_);
    std::unique_ptr<CallbackTimer> requestTimer_ VL_GUARDED_BY(mutex_);
    PropertyRemovalTimers removalTimers_;
};

}  // namespace VelnoraCpp

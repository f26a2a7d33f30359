#include "engine/triggers/modules/TriggerManager.h"

#include <utility>

#include <rapidjson/document.h>

#include "engine/core/Current.h"
#include "engine/swig-bridge/MarketingEventCallback.h"
#include "engine/utils/helpers/JSONBase.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

namespace {

// Label of the campaign data type in the log lines.
constexpr char kCampaignLabel[] = "Notify";

// Whether the text is a JSON list with at least one campaign.
bool isCampaignList(const std::string& json) {
    rapidjson::Document document;
    return JSONBase::initDocument(json, document) && document.IsArray() && !document.Empty();
}

}  // namespace

TriggerManager::TriggerManager(IVelnoraManagers* /*managers*/)
    : SerialExecutionQueueProvider(kLogTag),
      removalTimers_(kLogTag, getExecutor(), [this](int32_t propertyId) { deleteProperty(propertyId); }) {}

TriggerManager::~TriggerManager() {
    beingDestroyed_.store(true);
    // Stops the queue (waiting for a running task) before the data and the timers go.
    onStop();
    removalTimers_.cancelAll();
}

bool TriggerManager::isBeingDestroyed() const { return beingDestroyed_.load(); }

void TriggerManager::post(const char* task, std::function<void()> work) {
    getExecutor()->enqueueWork(task, std::move(work), SerialExecutionQueue::CRITICAL);
}

void TriggerManager::setEnabled(bool enabled) {
    MutexLock lock(enableMutex_);
    if (enabled_.load() == enabled) return;
    debugLog.d("%s setEnabled: %s", kLogTag, enabled ? "True" : "False");
    if (!enabled) {
        onStop();
        return;
    }
    onStart();
    const int32_t propertyId = Current::property_id.load();
    if (propertyId > 0) requestCampaignData(propertyId);
}

void TriggerManager::onStart() {
    debugLog.v("%s onMarketingStart", kLogTag);
    getExecutor()->start();
    enabled_.store(true);
}

void TriggerManager::onStop() {
    debugLog.v("%s onStop", kLogTag);
    getExecutor()->stopAndEmptyQueue(false);
    enabled_.store(false);
    std::unique_ptr<CallbackTimer> requestTimer;
    {
        MutexLock lock(mutex_);
        requestTimer = std::move(requestTimer_);
    }
    // Destroying the timer cancels the pending request, outside the lock.
    requestTimer.reset();
    removalTimers_.cancelAll();
}

void TriggerManager::setMarketingEventCallback(MarketingEventCallback* callback) {
    debugLog.d("%s setMarketingEventCallback", kLogTag);
    post(kTaskSetMarketingEventCallback, [this, callback] {
        MutexLock lock(mutex_);
        marketingEventCallback_ = callback;
        if (requestTimer_ == nullptr) requestTimer_ = std::make_unique<CallbackTimer>();
        if (requestTimer_->isRunning()) return;
        requestTimer_->startSingleTimer(kRequestDelay_ms, [this] {
            post(kTaskRequestTimer, [this] {
                const int32_t propertyId = Current::property_id.load();
                if (propertyId > 0) requestCampaignData(propertyId);
                std::unique_ptr<CallbackTimer> fired;
                {
                    MutexLock lock(mutex_);
                    fired = std::move(requestTimer_);
                }
            });
        });
    });
}

void TriggerManager::requestCampaignData(int32_t propertyId) {
    MarketingEventCallback* callback = nullptr;
    {
        MutexLock lock(mutex_);
        if (campaignData_.count(propertyId) > 0) return;
        callback = marketingEventCallback_;
    }
    if (callback != nullptr) callback->onMarketingContentRequest(propertyId, this);
}

void TriggerManager::onMarketingDataReady(int32_t propertyId, bool success, const std::string& json) {
    post(kTaskDataReady, [this, propertyId, success, json] {
        {
            // Data held for a property is never replaced by a later answer.
            MutexLock lock(mutex_);
            if (campaignData_.count(propertyId) > 0) return;
        }
        processCampaignData(propertyId, success, json);
    });
}

void TriggerManager::processCampaignData(int32_t propertyId, bool success, const std::string& json) {
    debugLog.d("%s onTriggerDownloadResult (%s). PropertyId: %d (%s), JsonLength: %d", kLogTag,
               kCampaignLabel, propertyId, success ? "SUCCESS" : "FAILED", static_cast<int>(json.size()));
    if (success && isCampaignList(json)) {
        MutexLock lock(mutex_);
        campaignData_[propertyId] = std::make_shared<const std::string>(json);
        return;
    }
    if (success) {
        debugLog.e("%s onTriggerDownloadResult (%s). PropertyId: %d -> not a non-empty list of campaigns",
                   kLogTag, kCampaignLabel, propertyId);
    }
    deleteProperty(propertyId);
}

void TriggerManager::deleteProperty(int32_t propertyId) {
    debugLog.d("%s deleteProperty %d", kLogTag, propertyId);
    post(kTaskDeleteProperty, [this, propertyId] {
        {
            MutexLock lock(mutex_);
            campaignData_.erase(propertyId);
        }
        removalTimers_.cancel(propertyId);
    });
}

void TriggerManager::addNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) {
    if (propertyIds == nullptr) return;
    debugLog.d("%s addNearbyProperties, size: %d", kLogTag, static_cast<int>(propertyIds->size()));
    post(kTaskAddNearbyProperties, [this, propertyIds] {
        for (const int propertyId : *propertyIds) {
            removalTimers_.cancel(propertyId);
            requestCampaignData(propertyId);
        }
    });
}

void TriggerManager::removeNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) {
    if (propertyIds == nullptr) return;
    debugLog.d("%s removeNearbyProperties, size: %d", kLogTag, static_cast<int>(propertyIds->size()));
    post(kTaskRemoveNearbyProperties, [this, propertyIds] {
        for (const int propertyId : *propertyIds) removalTimers_.schedule(propertyId);
    });
}

void TriggerManager::addNearbyBuildings(std::shared_ptr<std::vector<int>> /*buildingIds*/) {}

void TriggerManager::removeNearbyBuildings(std::shared_ptr<std::vector<int>> /*buildingIds*/) {}

std::shared_ptr<const std::string> TriggerManager::getCampaignData(int32_t propertyId) const {
    MutexLock lock(mutex_);
    const auto found = campaignData_.find(propertyId);
    return found == campaignData_.end() ? nullptr : found->second;
}

}  // namespace VelnoraCpp

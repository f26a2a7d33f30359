/*
 * Keeps a map from activity to running flag behind one mutex and answers from it whether anything
 * is running. Changes are made in an inner scope that ends the lock before the notification is
 * posted, so code that reacts to it can read the register.
 */
#include "sdk/platform-services/VLActivityManager.h"

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

// Ignores its argument because the enum has one value; a second one needs its own text here and a
// branch in `activityTypeFromRaw`.
std::string_view raw(ActivityType /*type*/) { return "initialize"; }

std::optional<ActivityType> activityTypeFromRaw(std::string_view text) {
    if (text == "initialize") return ActivityType::initialize;
    return std::nullopt;
}

namespace {
std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}
VLActivityManager*& sharedSlot() {
    static VLActivityManager* slot = nullptr;
    return slot;
}
}  // namespace

VLActivityManager& VLActivityManager::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    VLActivityManager*& slot = sharedSlot();
    if (!slot) slot = new VLActivityManager();  // kept for the process, as callers hold references
    return *slot;
}

// Replaces the contents and keeps the object, so references from `shared()` stay valid; nothing is
// posted.
void VLActivityManager::resetForTesting() { shared().setActivities(Activities{}); }

void VLActivityManager::update(ActivityType type) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!activities_) return;
        (*activities_)[type] = true;
    }
    BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::activity);
}

void VLActivityManager::finished(ActivityType type) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // `erase` returns 0 for an absent entry, so finishing twice posts once, while a repeated
        // `update` posts each time.
        if (!activities_ || activities_->erase(type) == 0) return;
    }
    BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::activity);
}

bool VLActivityManager::isAnimating() const {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!activities_) {
        lock.unlock();
        VLPrint::p(VLPrint::Level::error, __FILE__, "isAnimating", __LINE__, "ERROR??");
        return false;
    }
    // An entry set to false through `setActivities` is registered but does not count as running.
    for (const auto& [type, running] : *activities_) {
        if (running) return true;
    }
    return false;
}

std::optional<VLActivityManager::Activities> VLActivityManager::activities() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return activities_;
}

void VLActivityManager::setActivities(std::optional<Activities> activities) {
    std::lock_guard<std::mutex> lock(mutex_);
    activities_ = std::move(activities);
}

}  // namespace Velnora

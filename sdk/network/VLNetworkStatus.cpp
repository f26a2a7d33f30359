/*
 * Records download progress per property and announces it to the rest of the program. Writers go
 * through updateProgress, which stores the value under the lock and then posts a notification;
 * finishedDownload ends in the same path. The questions isDownloading and hasUpdate are both read
 * from getProgress, so the stored integer is the single source of state.
 */
#include "sdk/network/VLNetworkStatus.h"

#include <string>

#include "bridge/support/BridgeVLCoreNotificationManager.h"

namespace Velnora {

namespace {

constexpr char kDataIdKey[] = "com.velnora.core.data.id";

}  // namespace

VLNetworkStatus& VLNetworkStatus::shared() {
    // The instance is allocated and not deleted, so code that still runs while the process exits
    // can use it.
    static VLNetworkStatus* const instance = new VLNetworkStatus();
    return *instance;
}

void VLNetworkStatus::resetForTesting() {
    VelnoraCpp::MutexLock lock(mutex_);
    downloadingPropertyInfo_.clear();
    downloadingPropertyData_.clear();
}

VLNetworkStatus::Table* VLNetworkStatus::table(VLRequestType type) {
    if (type == VLRequestType::propertyInfo) return &downloadingPropertyInfo_;
    if (type == VLRequestType::propertyData) return &downloadingPropertyData_;
    return nullptr;
}

const VLNetworkStatus::Table* VLNetworkStatus::table(VLRequestType type) const {
    if (type == VLRequestType::propertyInfo) return &downloadingPropertyInfo_;
    if (type == VLRequestType::propertyData) return &downloadingPropertyData_;
    return nullptr;
}

bool VLNetworkStatus::isDownloading(int64_t id, VLRequestType type) const {
    const std::optional<int64_t> value = getProgress(id, type);
    // The value is read once and then compared, so a concurrent update cannot split the test. 0
    // and 55 count as downloading; -1, 100 and a missing entry do not.
    return value && *value != kUpdateAvailable && *value != kFinished;
}

bool VLNetworkStatus::hasUpdate(int64_t id, VLRequestType type) const {
    const std::optional<int64_t> value = getProgress(id, type);
    return value && *value == kUpdateAvailable;
}

std::optional<int64_t> VLNetworkStatus::getProgress(int64_t id, VLRequestType type) const {
    VelnoraCpp::MutexLock lock(mutex_);
    const Table* values = table(type);
    if (values == nullptr) return std::nullopt;
    auto found = values->find(id);
    if (found == values->end()) return std::nullopt;
    return found->second;
}

// The value is stored unchecked and posted even when it equals the old one. As the post follows
// the unlock, an observer may find a newer value in the table than the one in the message.
void VLNetworkStatus::updateProgress(int64_t id, int64_t progress, VLRequestType type) {
    {
        VelnoraCpp::MutexLock lock(mutex_);
        Table* values = table(type);
        if (values == nullptr) return;
        (*values)[id] = progress;
    }
    if (type == VLRequestType::propertyInfo) {
        BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::dataDownload);
        return;
    }
    NotificationUserInfo userInfo;
    userInfo[NotificationKey{std::string(kDataIdKey)}] = id;
    userInfo[notificationKey(VLCoreNotificationObjKey::requestType)] = static_cast<int64_t>(type);
    userInfo[notificationKey(VLCoreNotificationObjKey::progress)] = progress;
    BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::dataDownload,
                                                     std::move(userInfo));
}

void VLNetworkStatus::finishedDownload(int64_t id, VLRequestType type) {
    {
        VelnoraCpp::MutexLock lock(mutex_);
        Table* values = table(type);
        if (values == nullptr) return;
        values->erase(id);
    }
    // updateProgress takes the mutex itself, so the block above must end first. An id that was
    // never recorded also ends at 100 and is announced.
    updateProgress(id, kFinished, type);
}

}  // namespace Velnora

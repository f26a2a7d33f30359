#include "sdk/api/BridgeVelnoraCoreSyncApi.h"

#include <atomic>

namespace Velnora {

namespace {

std::atomic<std::shared_ptr<BridgeVelnoraCoreSyncApi>>& sharedSlot() {
    // Never destroyed, so adapters called during static destruction find an instance, not a destroyed one.
    static auto* const slot = new std::atomic<std::shared_ptr<BridgeVelnoraCoreSyncApi>>(
        std::make_shared<BridgeVelnoraCoreSyncApi>());
    return *slot;
}

}  // namespace

std::shared_ptr<BridgeVelnoraCoreSyncApi> BridgeVelnoraCoreSyncApi::shared() { return sharedSlot().load(); }

void BridgeVelnoraCoreSyncApi::install() {
    const std::shared_ptr<BridgeVelnoraCoreSyncApi> api = shared();
    BridgeVelnoraCoreSyncApiStartup::install(api);
    BridgeVelnoraCoreSyncApiMapData::install(api);
}

void BridgeVelnoraCoreSyncApi::resetForTesting() {
    BridgeVelnoraCoreSyncApiStartup::install(nullptr);
    BridgeVelnoraCoreSyncApiMapData::install(nullptr);
    sharedSlot().store(std::make_shared<BridgeVelnoraCoreSyncApi>());
}

void BridgeVelnoraCoreSyncApi::setStartupHandlers(StartupHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_ = std::move(handlers);
}

void BridgeVelnoraCoreSyncApi::setLocationServicesStarter(std::function<void()> start) {
    std::lock_guard<std::mutex> lock(mutex_);
    startLocationServices_ = std::move(start);
}

void BridgeVelnoraCoreSyncApi::setMapDataStore(std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> store) {
    std::lock_guard<std::mutex> lock(mutex_);
    store_ = std::move(store);
}

BridgeVelnoraCoreSyncApi::StartupHandlers BridgeVelnoraCoreSyncApi::handlers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_;
}

std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> BridgeVelnoraCoreSyncApi::store() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return store_;
}

void BridgeVelnoraCoreSyncApi::onSDKSuccess() {
    std::function<void()> start;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        start = startLocationServices_;
    }
    if (const auto onSuccess = handlers().onSuccess) onSuccess();
    if (start) start();
}

void BridgeVelnoraCoreSyncApi::onSDKFailure(EnumSdkError errorCode) {
    if (const auto onFailure = handlers().onFailure) onFailure(errorCode);
}

void BridgeVelnoraCoreSyncApi::onSDKStatusUpdate(EnumSdkUpdate update) {
    if (const auto onStatusUpdate = handlers().onStatusUpdate) onStatusUpdate(update);
}

std::optional<std::vector<std::string>> BridgeVelnoraCoreSyncApi::jsonDataForPropertyInfos() {
    const auto held = store();
    return held ? held->jsonDataForPropertyInfos() : std::nullopt;
}

std::optional<std::string> BridgeVelnoraCoreSyncApi::jsonDataForPropertyInfo(int64_t propertyId) {
    const auto held = store();
    return held ? held->jsonDataForPropertyInfo(propertyId) : std::nullopt;
}

std::shared_ptr<VLObjectDataMap> BridgeVelnoraCoreSyncApi::objectDataMapForPropertyData(int64_t propertyId) {
    const auto held = store();
    return held ? held->objectDataMapForPropertyData(propertyId) : nullptr;
}

std::shared_ptr<VLObjectDataMap> BridgeVelnoraCoreSyncApi::objectDataMapForBuildingData(int64_t buildingId) {
    const auto held = store();
    return held ? held->objectDataMapForBuildingData(buildingId) : nullptr;
}

int64_t BridgeVelnoraCoreSyncApi::propertyVersion(int64_t propertyId) {
    const auto held = store();
    return held ? held->propertyVersion(propertyId) : -1;
}

int64_t BridgeVelnoraCoreSyncApi::buildingVersion(int64_t buildingId) {
    const auto held = store();
    return held ? held->buildingVersion(buildingId) : -1;
}

bool BridgeVelnoraCoreSyncApi::isPropertyDownloaded(int64_t propertyId) {
    const auto held = store();
    return held && held->isPropertyDownloaded(propertyId);
}

bool BridgeVelnoraCoreSyncApi::downloadPropertyInfoSync() {
    const auto held = store();
    return held && held->downloadPropertyInfoSync();
}

void BridgeVelnoraCoreSyncApi::downloadPropertyData(int64_t propertyId, std::function<void(double)> progress,
                                                    std::function<void()> completed) {
    if (const auto held = store()) {
        held->downloadPropertyData(propertyId, std::move(progress), std::move(completed));
    } else if (completed) {
        completed();
    }
}

}  // namespace Velnora

#include "engine/analytics/PosAnalyticsManager.h"

#include <utility>

#include "engine/analytics/AnalyticsSessionManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/swig-bridge/AnalyticsCallback.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

PosAnalyticsManager::PosAnalyticsManager()
    : executionQueue_(kLogTag),
      dataSourceListeners_(
          [this](IDataSourceListeners& bundle) { bundle.registerImmediateBackgroundListener(this); },
          [this](IDataSourceListeners& bundle) { bundle.unRegisterImmediateBackgroundListener(this); }),
      dataFusionListeners_(
          [this](IDataFusionListeners& bundle) {
              bundle.registerPositioningListener(this);
              bundle.registerLocationStatusChangeListener(this);
          },
          [this](IDataFusionListeners& bundle) {
              bundle.unRegisterPositioningListener(this);
              bundle.unRegisterLocationStatusChangeListener(this);
          }),
      timer_(
          kLogTag, &executionQueue_, kTaskTimer,
          [this] {
              MutexLock lock(containerMutex_);
              return container_.getSize();
          },
          [this] { sendPackage(); }) {}

PosAnalyticsManager::~PosAnalyticsManager() {
    debugLog.v("%s destructor", kLogTag);
    beingDestroyed_.store(true);
    debugLog.v("%s destructor - before stopAnalyticsCollection", kLogTag);
    stopAnalyticsCollection();
    executionQueue_.stopAndFlush();
    debugLog.v("%s destructor - after stopAnalyticsCollection", kLogTag);
    timer_.stop();
}

bool PosAnalyticsManager::isBeingDestroyed() const { return beingDestroyed_.load(); }

std::string PosAnalyticsManager::getLogTag() const { return kLogTag; }

void PosAnalyticsManager::setVelnoraManagers(IVelnoraManagers* managers) { managers_.store(managers); }

void PosAnalyticsManager::setAnalyticsCallback(AnalyticsCallback* callback) {
    analyticsCallback_.store(callback);
}

void PosAnalyticsManager::setDataSourceListeners(IDataSourceListeners* listeners) {
    dataSourceListeners_.set(listeners);
}

void PosAnalyticsManager::setDataProcessingListeners(IDataProcessingListeners* listeners) {
    dataProcessingListeners_.store(listeners);
}

void PosAnalyticsManager::setDataFusionListeners(IDataFusionListeners* listeners) {
    dataFusionListeners_.set(listeners);
}

void PosAnalyticsManager::setEnabled(bool enabled) {
    executionQueue_.enqueueWork(
        kTaskSetEnabled,
        [this, enabled] {
            if (isEnabled_.load() == enabled) return;
            isEnabled_.store(enabled);
            if (enabled) {
                debugLog.d("%s enable", kLogTag);
                startAnalyticsCollection();
            } else {
                debugLog.d("%s disable", kLogTag);
                stopAnalyticsCollection();
            }
        },
        SerialExecutionQueue::CRITICAL);
}

void PosAnalyticsManager::startAnalyticsCollection() {
    debugLog.d("%s startAnalyticsCollection", kLogTag);
    {
        MutexLock lock(containerMutex_);
        container_.setPropertyId(Current::property_id.load());
        container_.setBuildingId(Current::building_id.load());
    }
    dataSourceListeners_.activate();
    dataFusionListeners_.activate();
    IVelnoraManagers* const managers = managers_.load();
    AnalyticsSessionManager* const session = managers ? managers->getAnalyticsSessionManager() : nullptr;
    if (session != nullptr) session->sendAnalyticsSession();
    timer_.start();
}

void PosAnalyticsManager::stopAnalyticsCollection() {
    debugLog.d("%s stopAnalyticsCollection", kLogTag);
    timer_.stop();
    debugLog.v("%s stopAnalyticsCollection: before send package", kLogTag);
    sendPackage();
    debugLog.v("%s stopAnalyticsCollection: after send package", kLogTag);
    dataSourceListeners_.deactivate();
    dataFusionListeners_.deactivate();
    debugLog.v("%s stopAnalyticsCollection: finished", kLogTag);
}

void PosAnalyticsManager::sendPackage() {
    std::shared_ptr<ByteArray> bytes;
    int32_t propertyId = -1;
    {
        MutexLock lock(containerMutex_);
        debugLog.d("%s sendPackage -> Bytes: %d (Before serializeAndClear)", kLogTag, container_.getSize());
        bytes = container_.serializeAndClear();
        debugLog.d("%s sendPackage -> Bytes: %d (After serializeAndClear)", kLogTag, container_.getSize());
        propertyId = container_.getPropertyId();
    }
    AnalyticsCallback* const callback = analyticsCallback_.load();
    if (callback == nullptr) {
        debugLog.d("%s package skipped due to null callback", kLogTag);
        return;
    }
    callback->sendAnalyticsPackage(propertyId, packageMap(propertyId, std::move(bytes)));
    debugLog.d("%s package sent", kLogTag);
}

void PosAnalyticsManager::postRecord(const char* task, std::function<void(PosAnalyticsContainer&)> record) {
    executionQueue_.enqueueWork(
        task,
        [this, record = std::move(record)] {
            MutexLock lock(containerMutex_);
            record(container_);
        },
        SerialExecutionQueue::CRITICAL);
}

void PosAnalyticsManager::onLocationStatusChange(std::shared_ptr<const LocationStatus> status) {
    if (status == nullptr) return;
    const double time = TimeHelper::unixTime_ms();
    postRecord(kTaskLocationStatus, [time, status](PosAnalyticsContainer& container) {
        container.onLocationStatusChange(time, status);
        container.setPropertyId(status->getPropertyId());
        container.setBuildingId(status->getBuildingId());
    });
}

void PosAnalyticsManager::onImmediateBackgroundEvent(bool isForeground) {
    const double time = TimeHelper::unixTime_ms();
    postRecord(kTaskForegroundBackground, [time, isForeground](PosAnalyticsContainer& container) {
        if (isForeground) {
            container.onForegroundEvent(time);
        } else {
            container.onBackgroundEvent(time);
        }
    });
}

void PosAnalyticsManager::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (position == nullptr) return;
    postRecord(kTaskPosition,
               [position](PosAnalyticsContainer& container) { container.onPositionChange(position); });
}

}  // namespace VelnoraCpp

#include "engine/calibration/CalibrationManager.h"

#include "engine/core/Current.h"
#include "engine/core/PositioningMode.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/service/DataProcessingManager.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

CalibrationManager::CalibrationManager(VelnoraPositioningCpp* facade)
    : SerialExecutionQueueProvider(kLogTag), managers_(facade) {
    if (managers_ != nullptr) {
        intake_ = std::make_unique<DataSourceManager>(facade, static_cast<IDataSourceSwigBridge*>(facade));
    }
    hub_ = std::make_unique<DataProcessingManager>(intake_.get(), intake_.get(), nullptr);
    Current::setPositioningMode(MODE_CALIBRATION);
}

CalibrationManager::~CalibrationManager() {
    beingDestroyed_.store(true);
    getExecutor()->stopAndEmptyQueue(false);
    // The hub's stages are registered with the intake: they go first.
    hub_.reset();
    intake_.reset();
}

IDataSourceEvents* CalibrationManager::getDataSourceEvents() const { return intake_.get(); }

void CalibrationManager::clearCalibrationMode() {
    if (isBeingDestroyed()) return;
    getExecutor()->enqueueWork(
        kTaskClearCalibrationMode, [] { debugLog.d("%s clearCalibrationMode", kLogTag); },
        SerialExecutionQueue::CRITICAL);
}

std::unique_ptr<DataProcessingConfig> CalibrationManager::getDataProcessingConfig_Start(int32_t propertyId) {
    return DataProcessingConfig::Builder()
        .setPropertyId(propertyId)
        .setSourceWifiRss(true)
        .setSourceBleRss(true)
        .setSourceSensors(true)
        .setProcessDeadReckoning(true)
        .setSourceGpsCellular(true)
        .setSourceWifiConnectivity(true)
        .build();
}

std::unique_ptr<DataProcessingConfig> CalibrationManager::getDataProcessingConfig_Stop() {
    return DataProcessingConfig::Builder().setProcessGpsCellular(true).build();
}

}  // namespace VelnoraCpp

/*
 * Passes processed GPS/cellular fixes on to the fused position listener, each as an estimate
 * holding that one point. The constructor builds the configuration, registers for fixes and then
 * sends the configuration out. From then on a fix comes in on the stage's thread, is copied into a
 * task and is delivered by `publishFix` on the controller's queue. Destruction closes that path
 * from the front: first the flag, then the queue, then the registration.
 */
#include "engine/service/controllers/RoamingPositioningController.h"

#include <vector>

#include "engine/core/models/PositionWeight.h"
#include "engine/core/models/interfaces/IDataProcessingConfigChangeListener.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kFixTaskTag[] = "431";

}  // namespace

// A null listener or configuration target just skips its step below, so the controller can exist
// without receiving fixes.
RoamingPositioningController::RoamingPositioningController(
    IDataSourceListeners* dataSourceListeners, IDataProcessingListeners* dataProcessingListeners,
    IDataProcessingConfigChangeListener* configChangeListener, FusedPositionListener* fusedPositionListener,
    IAssistedPositioningRequests* assistedPositioningRequests, IBlueDotProvider* blueDotProvider)
    : IPositioningController(dataSourceListeners, dataProcessingListeners, configChangeListener,
                             fusedPositionListener, assistedPositioningRequests, blueDotProvider),
      dataProcessingConfig_(getDataProcessingConfig()),
      executor_(kLogTag) {
    debugLog.v("%s VelnoraStatus: constructor", kLogTag);
    // Listening before the configuration starts the fix stage: the stage hands over a fix that arrived
    // just before it started, which would otherwise reach no controller.
    if (data_processing_listeners_ != nullptr && !data_processing_listeners_->isBeingDestroyed()) {
        data_processing_listeners_->registerGpsCellularListener(this);
    }
    if (config_change_listener_ != nullptr && dataProcessingConfig_) {
        config_change_listener_->onDataProcessingConfigChange(dataProcessingConfig_.get());
    }
}

RoamingPositioningController::~RoamingPositioningController() {
    debugLog.v("%s destructor", kLogTag);
    // Raised before the queue is emptied, so that a fix arriving from now on is turned away at the
    // entry point instead of being queued.
    beingDestroyed_.store(true);
    executor_.stopAndEmptyQueue(false);
    // A hub that is itself being torn down is left alone, as in the constructor.
    if (data_processing_listeners_ != nullptr && !data_processing_listeners_->isBeingDestroyed()) {
        data_processing_listeners_->unRegisterGpsCellularListener(this);
    }
}

std::unique_ptr<DataProcessingConfig> RoamingPositioningController::getDataProcessingConfig() {
    return DataProcessingConfig::Builder()
        .setSourceGpsCellular(true)
        .setSourceGpsCellularInterval(30000)
        .setProcessGpsCellular(true)
        .setProcessIndoorOutdoor(true)
        .build();
}

void RoamingPositioningController::onProcessedGpsCellularEvent(const GpsPosition& fix) {
    if (beingDestroyed_.load()) return;
    debugLog.v("%s onProcessedGpsCellularEvent (before): (%.1f, %.1f) +/- %.1f", kLogTag,
               fix.mercatorTime.getX(), fix.mercatorTime.getY(),
               static_cast<double>(fix.mercatorTime.getAccuracy()));
    // `fix` is only a reference to the caller's object and the task runs later, so the task holds
    // its own copy.
    executor_.enqueueWork(
        kFixTaskTag, [this, copy = fix]() { publishFix(copy); }, SerialExecutionQueue::CRITICAL);
}

void RoamingPositioningController::publishFix(const GpsPosition& fix) {
    debugLog.v("%s onProcessedGpsCellularEvent (inside): (%.1f, %.1f) +/- %.1f", kLogTag,
               fix.mercatorTime.getX(), fix.mercatorTime.getY(),
               static_cast<double>(fix.mercatorTime.getAccuracy()));
    if (fused_position_listener_ == nullptr) {
        debugLog.d("%s onProcessedGpsCellularEvent: fused_position_listener_ is null", kLogTag);
        return;
    }
    // The single entry carries the whole weight of 1.0, and its property, building and floor ids
    // are all -1. No heading is given, because this controller receives no steps.
    std::vector<std::shared_ptr<PositionWeight>> positions{
        std::make_shared<PositionWeight>(-1, -1, -1, fix.mercatorTime, 1.0F)};
    fused_position_listener_->onFusedPositionEstimate(
        std::make_shared<FusedPositionEstimate>(std::move(positions), 0));
}

}  // namespace VelnoraCpp

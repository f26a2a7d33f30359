/*
 * Turns location statuses into the life cycle of indoor controllers: entering a building starts
 * one, changing building replaces it, and leaving stops it. Statuses are recorded on the caller's
 * thread and acted on one by one on the own queue, which is where `controller_` changes until
 * destruction. While no controller is current, processed satellite fixes are published as the user
 * position instead. `mutex_` guards the shared state but is released before a controller is
 * stopped, built or initialised.
 */
#include "tests/support/DetectionServiceManagerDouble.h"

#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp::TestSupport {

DetectionServiceManagerDouble::DetectionServiceManagerDouble(
    IDataSourceListeners* dataSources, IDataProcessingListeners* processing,
    IAssistedPositioningRequests* requests, DetectionControllerDouble::FloorDetectorLoader loader,
    DetectionControllerDouble::PositionSink positionSink)
    : dataSources_(dataSources),
      processing_(processing),
      requests_(requests),
      loader_(std::move(loader)),
      positionSink_(std::move(positionSink)) {
    queue_.start();
}

DetectionServiceManagerDouble::~DetectionServiceManagerDouble() {
    {
        MutexLock lock(mutex_);
        beingDestroyed_ = true;
    }
    // Stopped without holding `mutex_`, because a running `handle` needs that lock to finish.
    // After this no task can add a controller, so the list taken below is complete.
    queue_.stopAndEmptyQueue(false);
    std::vector<std::shared_ptr<DetectionControllerDouble>> all;
    {
        MutexLock lock(mutex_);
        controller_.reset();
        all = std::move(all_);
    }
    // Includes controllers stopped earlier, which is harmless because `stop` is idempotent.
    for (const auto& controller : all) controller->stop();
}

bool DetectionServiceManagerDouble::isBeingDestroyed() const {
    MutexLock lock(mutex_);
    return beingDestroyed_;
}

void DetectionServiceManagerDouble::onLocationStatusChange(std::shared_ptr<const LocationStatus> status) {
    if (status == nullptr) return;
    {
        MutexLock lock(mutex_);
        statuses_.push_back(status);
        // Set here rather than in `handle`, so a fix arriving before the queued task runs already
        // carries the new property.
        propertyId_ = status->getPropertyId();
    }
    queue_.enqueueWork(
        "LocationStatus", [this, status] { handle(status); }, SerialExecutionQueue::CRITICAL);
}

void DetectionServiceManagerDouble::onProcessedGpsCellularEvent(const GpsPosition& position) {
    int32_t propertyId = -1;
    {
        MutexLock lock(mutex_);
        // An indoor controller publishes its own fused positions, so fixes are ignored while one
        // is current.
        if (controller_ != nullptr) return;
        propertyId = propertyId_;
    }
    const MercatorTime& fix = position.mercatorTime;
    auto outdoor = std::make_shared<const Position>(propertyId, -1, -1, fix.getX(), fix.getY(),
                                                    fix.getAccuracy(), fix.getTimestamp());
    Current::user_position.set(*outdoor);
    if (positionSink_) positionSink_(outdoor);
}

// With a controller for building 3, another status inside 3 changes nothing and its initial
// location is unused; inside 5 replaces the controller; inside with id 0 counts as outside and
// stops it.
void DetectionServiceManagerDouble::handle(const std::shared_ptr<const LocationStatus>& status) {
    std::shared_ptr<DetectionControllerDouble> current;
    {
        MutexLock lock(mutex_);
        current = controller_;
    }
    if (status->getLocationState() == INSIDE_BUILDING && status->getBuildingId() > 0) {
        if (current != nullptr && current->buildingId() == status->getBuildingId()) return;
        replaceController(status->getPropertyId(), status->getBuildingId(), status->init_loc);
        return;
    }
    // Outside every building: the indoor controller goes (the property's own positioning is not part of
    // these tests).
    if (current == nullptr) return;
    {
        MutexLock lock(mutex_);
        // Cleared before the stop, so fixes count as outdoor positions at once; `current` keeps
        // the object alive until it has stopped.
        controller_.reset();
    }
    current->stop();
}

void DetectionServiceManagerDouble::replaceController(
    int32_t propertyId, int32_t buildingId, const std::shared_ptr<const LocationStatus::InitLoc>& initLoc) {
    std::shared_ptr<DetectionControllerDouble> previous;
    {
        MutexLock lock(mutex_);
        previous = std::exchange(controller_, nullptr);
    }
    // The old controller stops before the next is built, so two never run side by side.
    if (previous != nullptr) previous->stop();
    auto next = std::make_shared<DetectionControllerDouble>(propertyId, buildingId, dataSources_, processing_,
                                                            requests_, loader_, positionSink_);
    {
        MutexLock lock(mutex_);
        // Published before the initial location is delivered, so whatever that triggers already
        // finds the new controller as current.
        controller_ = next;
        all_.push_back(next);
        starts_.push_back({buildingId, TimeHelper::unixTime_ms(), initLoc});
    }
    // A null location leaves the new controller waiting for its floor detector to ask for an
    // initialisation.
    if (initLoc != nullptr) next->onInitEvent(*initLoc);
}

std::vector<std::shared_ptr<const LocationStatus>> DetectionServiceManagerDouble::statuses() const {
    MutexLock lock(mutex_);
    return statuses_;
}

std::vector<DetectionServiceManagerDouble::ControllerStart> DetectionServiceManagerDouble::controllerStarts()
    const {
    MutexLock lock(mutex_);
    return starts_;
}

// The returned pointer stays valid after a replacement, but that controller is then stopped and
// its floor detector is null.
std::shared_ptr<DetectionControllerDouble> DetectionServiceManagerDouble::controller() const {
    MutexLock lock(mutex_);
    return controller_;
}

// Oldest first, stopped ones included, so their records can still be read.
std::vector<std::shared_ptr<DetectionControllerDouble>> DetectionServiceManagerDouble::allControllers()
    const {
    MutexLock lock(mutex_);
    return all_;
}

}  // namespace VelnoraCpp::TestSupport

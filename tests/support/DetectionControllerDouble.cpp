/*
 * Plays the controller between a floor detector and the particle filter service: initializations
 * are put on a queue, judged there, and each accepted one replaces the running service. Fused
 * positions come back through onFusedPositionEstimate, which publishes them, records them and
 * passes them to the sink. recordMutex_ guards the floor, the last source and the records that
 * tests read, while serviceMutex_ guards the service pointer; no method here locks both at once.
 * Services are built and destroyed outside both locks, because they hold pointers back to this
 * object.
 */
#include "tests/support/DetectionControllerDouble.h"

#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFAlgorithmService.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/IAlgorithmService.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp::TestSupport {

namespace {

// The controller caps the accuracy of an initial location at this (metres).
constexpr float kMaxInitLocAccuracy_m = 10.0F;

}  // namespace

std::unique_ptr<FloorDetector> DetectionControllerDouble::loadFloorDetector(
    int32_t propertyId, int32_t buildingId, OnAlgorithmInitializationListener* initListener,
    OnAlgorithmZoneChecker* zoneChecker, IDataSourceListeners* dataSources,
    IDataProcessingListeners* processing, IAssistedPositioningRequests* requests) {
    return std::make_unique<FloorDetectorFusion>(propertyId, buildingId, initListener, zoneChecker,
                                                 dataSources, processing, requests);
}

// The queue starts before the loader runs, because the detector receives this object as its
// listener and an initialization it reports must find the queue started. The source and processing
// pointers are kept raw for services created later, so their owners must outlive this object.
DetectionControllerDouble::DetectionControllerDouble(int32_t propertyId, int32_t buildingId,
                                                     IDataSourceListeners* dataSources,
                                                     IDataProcessingListeners* processing,
                                                     IAssistedPositioningRequests* requests,
                                                     const FloorDetectorLoader& loader,
                                                     PositionSink positionSink)
    : propertyId_(propertyId),
      buildingId_(buildingId),
      dataSources_(dataSources),
      processing_(processing),
      positionSink_(std::move(positionSink)) {
    queue_.start();
    floorDetector_ = loader(propertyId, buildingId, this, this, dataSources, processing, requests);
}

DetectionControllerDouble::~DetectionControllerDouble() { stop(); }

// The flag goes up first, so isBeingDestroyed answers true during the rest of the teardown. The
// queue stops before the detector and the service go, since its tasks are what install new
// services. The destructor calls this again after an explicit stop; the pointers are then already
// null and resetting them does nothing.
void DetectionControllerDouble::stop() {
    {
        MutexLock lock(recordMutex_);
        beingDestroyed_ = true;
    }
    queue_.stopAndEmptyQueue(false);
    floorDetector_.reset();
    std::unique_ptr<IAlgorithmService> service;
    {
        MutexLock lock(serviceMutex_);
        // Moved out under the lock but destroyed after it, so a call to getAlgorithmZone during
        // the destruction finds null instead of waiting on a held mutex.
        service = std::move(service_);
    }
    service.reset();
}

bool DetectionControllerDouble::isBeingDestroyed() const {
    MutexLock lock(recordMutex_);
    return beingDestroyed_;
}

// The event is captured by value because the task can run after the caller's reference has ended.
void DetectionControllerDouble::onAlgorithmInitialization(const AlgorithmInitializationEvent& event) {
    queue_.enqueueWork(
        "71", [this, event] { initialize(event); }, SerialExecutionQueue::CRITICAL);
}

void DetectionControllerDouble::initialize(const AlgorithmInitializationEvent& event) {
    const double now = TimeHelper::unixTime_ms();
    const int32_t floorId = event.zone.getFloorId();
    // Only this queue replaces the service, so what is read here holds until the task ends.
    bool running = false;
    {
        MutexLock lock(serviceMutex_);
        running = service_ != nullptr;
    }
    bool accepted = false;
    {
        MutexLock lock(recordMutex_);
        // An id of zero or below is recorded as not accepted and leaves the current floor alone.
        if (floorId > 0) {
            const int32_t previous = floorId_;
            floorId_ = floorId;
            const bool allowTie = event.source == USER_INPUT || event.source == USER_INPUT_INIT_NOT_RELIABLE;
            // A change of floor is accepted whatever its source: going from floor 5 to 6 needs no
            // priority. A repeat of floor 5 must pass the priority check, where only the two user
            // input sources may tie, unless no service runs or the global init flag is still
            // false.
            accepted = floorId != previous ||
                       FloorDetector::checkInitPriority(lastInitSource_, event.source, allowTie) ||
                       !running || !Current::algorithm_service_init.load();
            // A refused event does not change the source that later ones are measured against.
            if (accepted) lastInitSource_ = event.source;
        }
        initializations_.push_back({event, now, accepted});
        // Counted before the service is built, so a test can see the new count while
        // getAlgorithmZone still answers from the previous service.
        if (accepted) ++servicesCreated_;
    }
    if (!accepted) return;
    // The old service stays in place while the new one is constructed, so there is no gap without
    // a zone during a replacement.
    std::unique_ptr<IAlgorithmService> next = std::make_unique<PFAlgorithmService>(
        propertyId_, buildingId_, floorId, dataSources_, processing_, this, this, event);
    std::unique_ptr<IAlgorithmService> previous;
    {
        MutexLock lock(serviceMutex_);
        previous = std::exchange(service_, std::move(next));
    }
    previous.reset();
}

// Null until the first service is installed and again after stop. The lock is held through
// getCurZone so that the service cannot be replaced and destroyed during the call.
std::shared_ptr<const IZone> DetectionControllerDouble::getAlgorithmZone() const {
    MutexLock lock(serviceMutex_);
    return service_ ? service_->getCurZone() : nullptr;
}

// A reset is only counted; the service and the current floor stay as they are.
void DetectionControllerDouble::onAlgorithmReset(const AlgorithmInitializationEvent& /*event*/) {
    MutexLock lock(recordMutex_);
    ++resets_;
}

void DetectionControllerDouble::onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) {
    if (estimate == nullptr) return;
    const std::shared_ptr<Position> fused = estimate->getFusedPosition();
    if (fused == nullptr) return;
    const double now = TimeHelper::unixTime_ms();
    // Set before the sample is recorded, so a test that sees the sample knows the global position
    // has been set by then. The recorded time is that of arrival here.
    Current::user_position.set(*fused);
    {
        MutexLock lock(recordMutex_);
        fusedPositions_.push_back(
            {now, fused->getFloorId(), fused->getX(), fused->getY(), fused->getAccuracy()});
    }
    // Called without the lock, so the sink may itself read fusedPositions.
    if (positionSink_) positionSink_(fused);
}

// Works on a copy of the location: an accuracy of 25 m becomes 10, while 4 stays 4. While floorId_
// is negative the location goes to the floor detector as a building entrance; once initialize has
// stored a floor, it is queued as an initialization and must pass the same acceptance test as
// others.
void DetectionControllerDouble::onInitEvent(const LocationStatus::InitLoc& initLoc) {
    PointAccuracy point = initLoc.location;
    if (point.getAccuracy() > kMaxInitLocAccuracy_m) point.setAccuracy(kMaxInitLocAccuracy_m);
    bool viaFloorDetector = false;
    {
        MutexLock lock(recordMutex_);
        viaFloorDetector = floorId_ < 0;
    }
    if (floorDetector_ == nullptr) return;
    if (viaFloorDetector) {
        floorDetector_->processBuildingEntrance(initLoc.floor_id,
                                                std::make_shared<const PointAccuracy>(point));
        return;
    }
    onAlgorithmInitialization(AlgorithmInitializationEvent(propertyId_, buildingId_, initLoc.floor_id,
                                                           initLoc.data_source, point,
                                                           TimeHelper::unixTime_ms(), true, 15.0F, 30.0F));
}

// A copy in the order the queue handled the events, refused ones included; an event still waiting
// in the queue is not in it yet.
std::vector<DetectionControllerDouble::Initialization> DetectionControllerDouble::initializations() const {
    MutexLock lock(recordMutex_);
    return initializations_;
}

std::vector<DetectionControllerDouble::Initialization> DetectionControllerDouble::acceptedInitializations()
    const {
    MutexLock lock(recordMutex_);
    std::vector<Initialization> accepted;
    for (const Initialization& i : initializations_)
        if (i.accepted) accepted.push_back(i);
    return accepted;
}

std::vector<DetectionControllerDouble::FusedSample> DetectionControllerDouble::fusedPositions() const {
    MutexLock lock(recordMutex_);
    return fusedPositions_;
}

int DetectionControllerDouble::servicesCreated() const {
    MutexLock lock(recordMutex_);
    return servicesCreated_;
}

int DetectionControllerDouble::resets() const {
    MutexLock lock(recordMutex_);
    return resets_;
}

}  // namespace VelnoraCpp::TestSupport

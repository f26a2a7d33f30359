#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimationManager.h"

#include <cmath>
#include <utility>

#include "engine/core/models/Position.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimatorFree.h"
#include "engine/map-routing/models/PathUpdateEvent.h"
#include "engine/utils/tools/DebugLog.h"

// Design: `mutex_` guards `estimator_` and `heading_avg_`, which the blue-dot manager's queue, the
// location simulator's timer and the heading component's queue reach. No call leaves this class while
// `mutex_` is held: a path update is made under the lock and handed to the listener after it is
// released, so a listener may call back into this manager. `blue_dot_manager_` is fixed at
// construction; `being_destroyed_` is atomic.

namespace VelnoraCpp {

namespace {

constexpr int32_t kHeadingWindow = 5;
constexpr int32_t kRoutingMode = 1;

}  // namespace

BlueDotPathEstimationManager::BlueDotPathEstimationManager(BlueDotManager* manager)
    : blue_dot_manager_(manager), heading_avg_(kHeadingWindow) {
    MutexLock lock(mutex_);
    estimator_ = std::make_unique<BlueDotPathEstimatorFree>(listener(), std::nullopt);
}

BlueDotPathEstimationManager::~BlueDotPathEstimationManager() {
    being_destroyed_.store(true);
    MutexLock lock(mutex_);
    estimator_.reset();
}

bool BlueDotPathEstimationManager::isBeingDestroyed() const { return being_destroyed_.load(); }

IPathUpdateListener* BlueDotPathEstimationManager::listener() const {
    return blue_dot_manager_ != nullptr ? static_cast<IPathUpdateListener*>(blue_dot_manager_) : nullptr;
}

void BlueDotPathEstimationManager::deliver(const std::shared_ptr<PathUpdateEvent>& event) const {
    if (IPathUpdateListener* target = listener()) target->onPathUpdate(event);
}

void BlueDotPathEstimationManager::sendPathUpdate(const IPosition& position,
                                                  const std::optional<float>& heading, bool always) {
    std::shared_ptr<PathUpdateEvent> event;
    {
        MutexLock lock(mutex_);
        if (estimator_ == nullptr) return;
        if (!always && estimator_->isCurPathValid(position, heading)) return;
        event = estimator_->getPathUpdate(position, heading);
    }
    deliver(event);
}

void BlueDotPathEstimationManager::onRoutingStatus(bool isRoutingModeOn,
                                                   std::shared_ptr<const RouteResponse> response) {
    // The routing estimator, which follows the route of a response, is not part of this manager yet:
    // every status keeps (or brings back) the free estimator, seeded with the heading average.
    (void)isRoutingModeOn;
    (void)response;
    std::optional<float> average;
    {
        MutexLock lock(mutex_);
        average = heading_avg_.getCurAvg();
        if (estimator_ == nullptr || estimator_->getMode() == kRoutingMode) {
            estimator_ = std::make_unique<BlueDotPathEstimatorFree>(listener(), average);
        }
    }
    const std::shared_ptr<Position> position = currentPosition();
    if (position != nullptr) sendPathUpdate(*position, average, true);
}

void BlueDotPathEstimationManager::onRoutingProgress(const RouteUserStatus& /*status*/) {
    bool routing = false;
    {
        MutexLock lock(mutex_);
        routing = estimator_ != nullptr && estimator_->getMode() == kRoutingMode;
    }
    if (!routing) {
        debugLog.v("%s onRoutingProgress: skipped due to non-routing estimator", kLogTag);
        if (blue_dot_manager_ != nullptr) blue_dot_manager_->notifyRouteHeadingStatus(nullptr);
    }
}

void BlueDotPathEstimationManager::updatePositionHeading(float heading) {
    if (!std::isfinite(heading)) {
        debugLog.e("%s updatePositionHeading: a non-finite heading is ignored", kLogTag);
        return;
    }
    std::optional<float> average;
    {
        MutexLock lock(mutex_);
        heading_avg_.add(heading);
        average = heading_avg_.getCurAvg();
    }
    const std::shared_ptr<Position> position = currentPosition();
    if (position != nullptr) sendPathUpdate(*position, average, false);
}

std::shared_ptr<PathUpdateEvent> BlueDotPathEstimationManager::getPathUpdate(const IPosition& position) {
    MutexLock lock(mutex_);
    if (estimator_ == nullptr) return nullptr;
    return estimator_->getPathUpdate(position, heading_avg_.getCurAvg());
}

bool BlueDotPathEstimationManager::isInRoutingMode() const {
    MutexLock lock(mutex_);
    return estimator_ != nullptr && estimator_->getMode() == kRoutingMode;
}

std::optional<float> BlueDotPathEstimationManager::getSmoothedUserHeading() const {
    MutexLock lock(mutex_);
    return heading_avg_.getCurAvg();
}

void BlueDotPathEstimationManager::triggerPathUpdateEventIfNecessary(const IPosition& position,
                                                                     const std::optional<float>& heading) {
    sendPathUpdate(position, heading, false);
}

void BlueDotPathEstimationManager::triggerPathUpdateEventAlways(const IPosition& position,
                                                                const std::optional<float>& heading) {
    sendPathUpdate(position, heading, true);
}

std::shared_ptr<Position> BlueDotPathEstimationManager::currentPosition() const {
    return blue_dot_manager_ != nullptr ? blue_dot_manager_->getBlueDotPosition() : nullptr;
}

}  // namespace VelnoraCpp

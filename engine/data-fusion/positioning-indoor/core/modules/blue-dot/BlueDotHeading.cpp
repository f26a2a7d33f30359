#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotHeading.h"

#include <cmath>
#include <vector>

#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingEstimate.h"
#include "engine/swig-bridge/BearingCallback.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/tools/DebugLog.h"

// Design: every state change runs on `queue_`, one task at a time. `mutex_` guards the state besides,
// so that `getUserHeading_Routing` may read the route heading status from any thread; a task decides
// under the lock what to send, records it as sent, and calls the bearing callback after letting go of
// the lock (the host may call back into the engine). The user heading is read from the manager before
// the lock is taken: the manager guards its own average.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kResetTaskTag[] = "431";
constexpr char kPositionChangeTaskTag[] = "435";
constexpr char kIsUserMovingUpdateTaskTag[] = "657";
constexpr char kHeadingEstimateTaskTag[] = "643";
constexpr char kRouteHeadingStatusTaskTag[] = "421";

// A base heading this far (radians, 60 degrees) or farther from the route heading is not pulled to it.
constexpr float kRoutePullMaxDiff = 1.0471976F;

// A heading that is not a finite number counts as missing, so it is never sent.
std::optional<float> finiteOrEmpty(std::optional<float> heading) {
    if (heading && !std::isfinite(*heading)) return std::nullopt;
    return heading;
}

}  // namespace

BlueDotHeading::BlueDotHeading(BlueDotManager* manager, IDataProcessingListeners* listeners)
    : queue_(std::make_unique<SerialExecutionQueue>(kLogTag)), manager_(manager), listeners_(listeners) {
    if (listeners_ != nullptr && !listeners_->isBeingDestroyed()) {
        listeners_->registerIsMovingListener(this);
        listeners_->registerHeadingEstimateListener(this);
    }
}

BlueDotHeading::~BlueDotHeading() {
    beingDestroyed_.store(true);
    queue_->stopAndEmptyQueue(false);
    if (listeners_ != nullptr && !listeners_->isBeingDestroyed()) {
        listeners_->unRegisterIsMovingListener(this);
        listeners_->unRegisterHeadingEstimateListener(this);
    }
}

bool BlueDotHeading::isBeingDestroyed() const { return beingDestroyed_.load(); }

void BlueDotHeading::setBearingListener(BearingCallback* listener) { bearingListener_.store(listener); }

void BlueDotHeading::reset() {
    queue_->enqueueWork(
        kResetTaskTag,
        [this] {
            MutexLock lock(mutex_);
            phoneHeadingAvg_.clear();
        },
        SerialExecutionQueue::CRITICAL);
}

void BlueDotHeading::onPositionChange(std::shared_ptr<const IPosition> /*position*/) {
    queue_->enqueueWork(
        kPositionChangeTaskTag,
        [this] {
            bool stationary = true;
            {
                MutexLock lock(mutex_);
                stationary = userStationary_;
            }
            if (!stationary) updateUserHeading();
        },
        SerialExecutionQueue::CRITICAL);
}

void BlueDotHeading::onIsUserMovingUpdate(bool userStationary) {
    queue_->enqueueWork(
        kIsUserMovingUpdateTaskTag,
        [this, userStationary] {
            MutexLock lock(mutex_);
            userStationary_ = userStationary;
        },
        SerialExecutionQueue::CRITICAL);
}

void BlueDotHeading::onHeadingEstimate(std::shared_ptr<const HeadingEstimate> estimate) {
    if (!estimate) return;
    queue_->enqueueWork(
        kHeadingEstimateTaskTag, [this, estimate] { processHeadingEstimate(*estimate); },
        SerialExecutionQueue::CRITICAL);
}

void BlueDotHeading::onRouteHeadingStatusChanged(std::shared_ptr<const RouteHeadingStatus> status) {
    queue_->enqueueWork(
        kRouteHeadingStatusTaskTag,
        [this, status] {
            {
                MutexLock lock(mutex_);
                routeHeadingStatus_ = status;
            }
            updateUserHeading();
        },
        SerialExecutionQueue::CRITICAL);
}

std::optional<float> BlueDotHeading::getUserHeading_Routing() const {
    MutexLock lock(mutex_);
    return getUserHeadingRoutingLocked();
}

std::optional<float> BlueDotHeading::getUserHeadingRoutingLocked() const {
    if (routeHeadingStatus_ && routeHeadingStatus_->isInRoutingMode()) {
        return routeHeadingStatus_->getCurRouteHeading();
    }
    return std::nullopt;
}

bool BlueDotHeading::takeIfChanged(const std::optional<float>& heading, std::optional<float>& lastSent) {
    if (!heading) return false;
    if (lastSent && AngleCalc::angleDiff(*heading, *lastSent) <= kHeadingChangeTh) return false;
    lastSent = heading;
    return true;
}

void BlueDotHeading::processHeadingEstimate(const HeadingEstimate& estimate) {
    if (estimate.type != PHONE_HEADING) return;
    if (!std::isfinite(estimate.heading)) {
        debugLog.d("%s heading estimate skipped: the heading is not a finite number", kLogTag);
        return;
    }
    BearingCallback* const listener = bearingListener_.load();
    std::optional<float> phoneHeading;
    std::optional<Confidence> accuracy;
    {
        MutexLock lock(mutex_);
        phoneHeadingAvg_.add(estimate.heading);
        // At the dead-reckoning rate every estimate moves the average a little; the host hears the
        // average only when it moved by more than the change threshold since it was last sent.
        if (listener != nullptr) {
            const std::optional<float> average = phoneHeadingAvg_.getCurAvg();
            if (takeIfChanged(average, lastPhoneHeadingSent_)) phoneHeading = average;
        }
        const Confidence confidence = HeadingData::convertAccuracy(estimate.headingErrStd);
        if (confidence != lastPhoneHeadingAccuracySent_) {
            lastPhoneHeadingAccuracySent_ = confidence;
            accuracy = confidence;
        }
    }
    if (listener == nullptr) return;
    if (phoneHeading) listener->onPhoneHeadingChange(*phoneHeading);
    if (accuracy) listener->onPhoneHeadingAccuracyChange(*accuracy);
}

void BlueDotHeading::updateUserHeading() {
    const std::optional<float> userHeading =
        finiteOrEmpty(manager_ != nullptr ? manager_->getSmoothedUserHeading() : std::nullopt);
    BearingCallback* const listener = bearingListener_.load();
    std::optional<float> phoneToSend;
    std::optional<float> userToSend;
    std::optional<float> fusedToSend;
    {
        MutexLock lock(mutex_);
        const std::optional<float> phoneHeading = finiteOrEmpty(phoneHeadingAvg_.getCurAvg());
        const std::optional<float> routeHeading = finiteOrEmpty(getUserHeadingRoutingLocked());
        const std::optional<float> baseHeading = userStationary_ ? phoneHeading : userHeading;
        std::optional<float> fusedHeading = baseHeading;
        if (routeHeading &&
            (!baseHeading || AngleCalc::angleDiff(*baseHeading, *routeHeading) < kRoutePullMaxDiff)) {
            std::vector<float> headings{*routeHeading};
            if (baseHeading) headings.push_back(*baseHeading);
            fusedHeading = finiteOrEmpty(AngleCalc::getAverageHeading(headings));
        }
        if (listener == nullptr) return;
        if (takeIfChanged(phoneHeading, lastPhoneHeadingSent_)) phoneToSend = phoneHeading;
        if (takeIfChanged(userHeading, lastUserHeadingSent_)) userToSend = userHeading;
        if (takeIfChanged(fusedHeading, lastFusedUserHeadingSent_)) fusedToSend = fusedHeading;
    }
    if (phoneToSend) listener->onPhoneHeadingChange(*phoneToSend);
    if (userToSend) listener->onUserHeadingChange(*userToSend);
    if (fusedToSend) listener->onFusedUserHeadingChange(*fusedToSend);
}

}  // namespace VelnoraCpp

/*
 * Chooses how the blue dot's expected path is estimated, freely or along a route, and turns
 * positions and user headings into path updates for the blue-dot manager. Routing status decides
 * which kind of estimator is in place, while the heading average lives outside the estimator and
 * so survives a swap. Headings, routing changes and outside triggers meet in one send step, which
 * asks the estimator for an event and passes it to the manager. Route progress takes a separate
 * way: it yields a route heading status that goes to the manager only when it differs from the
 * previous one.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimationManager.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimatorFree.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimatorRouting.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IPathFollowing.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-routing/models/RouteHeadingStatus.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

// Design: `mutex_` guards `estimator_` and `heading_avg_`, which the blue-dot manager's queue, the
// location simulator's timer and the heading component's queue reach. No call leaves this class while
// `mutex_` is held: a path update is made under the lock and handed to the listener after it is
// released, so a listener may call back into this manager; the same holds for route heading statuses.
// `blue_dot_manager_` is fixed at construction; `being_destroyed_` is atomic.

namespace VelnoraCpp {

namespace {

constexpr int32_t kHeadingWindow = 5;
// Compared with the estimator's getMode(). The downcasts to BlueDotPathEstimatorRouting rest on
// this comparison, so an estimator of another class must not report this value.
constexpr int32_t kRoutingMode = 1;
// Real metres from the end of a route segment within which the user is at its end.
constexpr float kEndOfSegmentReal = 1.0F;

// Real metres from the segment's smoothed point at `smoothIdx` to its last point; the largest float
// without a segment, with a negative index, or with an index past the segment's points.
float distanceToSegmentEnd(const IPath* segment, int32_t smoothIdx) {
    if (segment == nullptr || smoothIdx < 0) return std::numeric_limits<float>::max();
    const std::vector<Mercator>& points = segment->getPath();
    // Also covers an empty path: with size 0 even index 0 returns here, so back() is never called
    // on an empty vector. With 4 points, index 3 passes and gives distance 0, while index 4
    // returns the largest float.
    if (smoothIdx >= static_cast<int32_t>(points.size())) return std::numeric_limits<float>::max();
    // This is the straight line between the two points, not the length along the path. Map units
    // times the scale give real metres: 1.6 units at a scale of 0.5 are 0.8 m, which counts as the
    // end of the segment.
    return MathCalc::distance(points[smoothIdx], points.back()) * Current::map_to_real_scf.load();
}

}  // namespace

BlueDotPathEstimationManager::BlueDotPathEstimationManager(BlueDotManager* manager)
    : blue_dot_manager_(manager), heading_avg_(kHeadingWindow) {
    MutexLock lock(mutex_);
    estimator_ = std::make_unique<BlueDotPathEstimatorFree>(listener(), std::nullopt);
}

// The flag is set before the lock is taken, so isBeingDestroyed() already answers true while the
// destructor waits for a running update. The estimator is then destroyed under the lock.
BlueDotPathEstimationManager::~BlueDotPathEstimationManager() {
    being_destroyed_.store(true);
    MutexLock lock(mutex_);
    estimator_.reset();
}

bool BlueDotPathEstimationManager::isBeingDestroyed() const { return being_destroyed_.load(); }

// Null when there is no manager; deliver() then drops the event, and new estimators get a null
// listener.
IPathUpdateListener* BlueDotPathEstimationManager::listener() const {
    return blue_dot_manager_ != nullptr ? static_cast<IPathUpdateListener*>(blue_dot_manager_) : nullptr;
}

void BlueDotPathEstimationManager::deliver(const std::shared_ptr<PathUpdateEvent>& event) const {
    if (IPathUpdateListener* target = listener()) target->onPathUpdate(event);
}

// With `always` false, nothing is sent while the estimator still accepts its current path for this
// position and heading. The check and the creation of the event share one lock, so both use the
// same estimator.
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

// A routing estimator needs routing switched on, a response, an installed IPathFollowing and
// routes in the response; if one is missing, the free estimator is used. A switch-off is therefore
// not forwarded to the routing estimator but replaces it.
void BlueDotPathEstimationManager::onRoutingStatus(bool isRoutingModeOn,
                                                   std::shared_ptr<const RouteResponse> response) {
    const IPathFollowing* following = BlueDotPathHook::get();
    const bool hasRoutes =
        isRoutingModeOn && response != nullptr && following != nullptr && following->hasRoutes(*response);
    std::optional<float> average;
    {
        MutexLock lock(mutex_);
        average = heading_avg_.getCurAvg();
        const bool routing = estimator_ != nullptr && estimator_->getMode() == kRoutingMode;
        if (!hasRoutes) {
            // A free estimator already in place is kept, with its state. A new one starts from the
            // current heading average.
            if (estimator_ == nullptr || routing) {
                estimator_ = std::make_unique<BlueDotPathEstimatorFree>(listener(), average);
            }
        } else {
            // A routing estimator already in place is reused and only receives the new response.
            // After this line the estimator is a routing one in both cases, which the cast below
            // needs.
            if (!routing) estimator_ = std::make_unique<BlueDotPathEstimatorRouting>(listener());
            static_cast<BlueDotPathEstimatorRouting&>(*estimator_).onRoutingStatus(isRoutingModeOn, response);
        }
    }
    const std::shared_ptr<Position> position = currentPosition();
    // Sent without the validity check, because the path in use may come from the estimator just
    // replaced or from earlier routes. Before the first shown position there is nothing to send.
    if (position != nullptr) sendPathUpdate(*position, average, true);
}

void BlueDotPathEstimationManager::onRoutingProgress(const RouteUserStatus& status) {
    const std::shared_ptr<Position> position = currentPosition();
    std::shared_ptr<RouteHeadingStatus> notify;
    bool routing = false;
    {
        MutexLock lock(mutex_);
        routing = estimator_ != nullptr && estimator_->getMode() == kRoutingMode;
        if (routing)
            notify = updateRouteHeadingStatus(static_cast<BlueDotPathEstimatorRouting&>(*estimator_), status,
                                              position.get());
    }
    if (!routing) {
        debugLog.v("%s onRoutingProgress: skipped due to non-routing estimator", kLogTag);
        // Null clears the route heading, so that no heading from an earlier route stays in use.
        if (blue_dot_manager_ != nullptr) blue_dot_manager_->notifyRouteHeadingStatus(nullptr);
        return;
    }
    if (notify != nullptr && blue_dot_manager_ != nullptr)
        blue_dot_manager_->notifyRouteHeadingStatus(notify);
}

// Must be called with `mutex_` held. Returns the status that the caller sends after unlocking, or
// null when there is nothing new to report.
std::shared_ptr<RouteHeadingStatus> BlueDotPathEstimationManager::updateRouteHeadingStatus(
    BlueDotPathEstimatorRouting& routing, const RouteUserStatus& status, const IPosition* position) {
    // The progress goes in first, so that the segment and point indices read below are taken after
    // this status was applied.
    routing.onRoutingProgress(status);
    const IPathFollowing* following = BlueDotPathHook::get();
    const std::shared_ptr<const Route> route = following != nullptr ? routing.getCurRoute() : nullptr;
    const int32_t segmentIdx = routing.getCurRouteSegmentIdx();
    const int32_t smoothIdx = routing.getCurProgressSmoothRouteIdx();
    const std::shared_ptr<RouteHeadingStatus> prev = routing.getPrevRouteHeadingStatus();
    // `route` is null without an IPathFollowing, so the null test also protects the `following`
    // calls after it.
    const bool fromUser =
        routing.isInRoutingMode() && route != nullptr &&
        (following->isStartAtUserLocation(*route) || following->isIntermediateRoute(*route));

    std::shared_ptr<RouteHeadingStatus> newStatus;
    if (fromUser && position != nullptr) {
        if (const std::shared_ptr<const Node> keyPoint = following->getNextKeyPoint(status)) {
            // The heading points from the shown position straight to the next key point, not along
            // the segment.
            newStatus = std::make_shared<RouteHeadingStatus>(MathCalc::heading(*position, *keyPoint), true);
            const std::vector<std::shared_ptr<RouteSegment>>& segments = following->getSegments(*route);
            // With an index out of range the status still carries its heading, but no segments.
            if (segmentIdx >= 0 && segmentIdx < static_cast<int32_t>(segments.size())) {
                const std::shared_ptr<RouteSegment>& segment = segments[segmentIdx];
                const float distance = distanceToSegmentEnd(following->getPath(segment).get(), smoothIdx);
                // The last segment has no successor: with 3 segments, index 1 gives segment 2 and
                // index 2 gives null.
                const std::shared_ptr<RouteSegment> next =
                    segmentIdx + 1 < static_cast<int32_t>(segments.size()) ? segments[segmentIdx + 1]
                                                                           : nullptr;
                // An unknown distance is the largest float, so a missing path or a bad point index
                // counts as not at the end.
                newStatus->setSegments(distance < kEndOfSegmentReal, segment, next);
            }
        } else {
            debugLog.v("%s updateRouteHeadingStatus: nextKeyPoint is null", kLogTag);
        }
    } else if (prev == nullptr || prev->isRoutingFromCurLocation()) {
        // Reached when the route does not start at the user or no position is known. The default
        // status replaces one made from the user's location, or serves as the first.
        newStatus = std::make_shared<RouteHeadingStatus>();
    }
    std::shared_ptr<RouteHeadingStatus> notify;
    // Compared by value, not by pointer, so a new object with equal content causes no
    // notification.
    if (newStatus != nullptr && (prev == nullptr || *prev != *newStatus)) notify = newStatus;
    routing.updateRouteHeadingStatus(newStatus);
    return notify;
}

void BlueDotPathEstimationManager::updatePositionHeading(float heading) {
    // Keeps NaN and infinity out of the average, which feeds the path updates and
    // getSmoothedUserHeading().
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
    // Sent only if the averaged heading no longer fits the current path, so a steady stream of
    // headings does not produce an event each time.
    if (position != nullptr) sendPathUpdate(*position, average, false);
}

// Returns the event to the caller instead of the listener, and makes it without the validity
// check. Null once the estimator is gone.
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

// The given heading is used as it is and does not enter the average.
void BlueDotPathEstimationManager::triggerPathUpdateEventIfNecessary(const IPosition& position,
                                                                     const std::optional<float>& heading) {
    sendPathUpdate(position, heading, false);
}

void BlueDotPathEstimationManager::triggerPathUpdateEventAlways(const IPosition& position,
                                                                const std::optional<float>& heading) {
    sendPathUpdate(position, heading, true);
}

// Calls into the manager, so it must run without `mutex_` held. Null without a manager or before
// the first shown position.
std::shared_ptr<Position> BlueDotPathEstimationManager::currentPosition() const {
    return blue_dot_manager_ != nullptr ? blue_dot_manager_->getBlueDotPosition() : nullptr;
}

}  // namespace VelnoraCpp

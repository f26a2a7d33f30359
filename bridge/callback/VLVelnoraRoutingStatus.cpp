/*
 * Each engine event first looks up the installed SDK routing entry and is dropped unconverted when
 * there is none; otherwise its engine objects are converted and handed up within the same call.
 * Only the progress event keeps state: it reuses the bridge segments made for the last converted
 * progress event, under a mutex that is released before the SDK is called.
 */
#include "bridge/callback/VLVelnoraRoutingStatus.h"

#include <algorithm>

#include "bridge/converter/VLRouteDistanceTimeConverter.h"
#include "bridge/converter/VLRouteResponseConverter.h"
#include "bridge/converter/WaypointHelper.h"
#include "bridge/data/VLRouteUserProgress.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiRouting.h"

namespace Velnora {

namespace {

// Gives one result entry per engine segment, in the same order.
std::vector<std::shared_ptr<VLRouteSegment>> convertSegments(
    const std::vector<std::shared_ptr<VelnoraCpp::RouteSegment>>& segments) {
    std::vector<std::shared_ptr<VLRouteSegment>> result;
    result.reserve(segments.size());
    for (const auto& segment : segments)
        result.push_back(VLRouteResponseConverter::convertFromCppRouteSegment(segment));
    return result;
}

// The node with the engine's estimate from the user's position to it, when there is one.
std::shared_ptr<VLRouteNode> keyPoint(const VelnoraCpp::RouteNode& node) {
    return VLRouteResponseConverter::convertFromRouteNode(
        node, VLRouteDistanceTimeConverter::convertFromRouteDistanceTimePtr(node.requestEstimate()));
}

}  // namespace

void VLVelnoraRoutingStatus::onRoutingStatus(bool isRouting, VelnoraCpp::RouteResponse response) {
    const auto routing = BridgeVelnoraCoreSyncApiRouting::installed();
    if (!routing) return;
    routing->onRoutingStatus(isRouting, VLRouteResponseConverter::convertFromRouteResponse(response));
}

void VLVelnoraRoutingStatus::onRouteSegmentReached(
    std::shared_ptr<VelnoraCpp::RouteSegment> currentSegment,
    std::vector<std::shared_ptr<VelnoraCpp::RouteSegment>> visitedSegments,
    std::vector<std::shared_ptr<VelnoraCpp::RouteSegment>> upcomingSegments) {
    const auto routing = BridgeVelnoraCoreSyncApiRouting::installed();
    if (!routing) return;
    routing->onRouteSegmentReached(VLRouteResponseConverter::convertFromCppRouteSegment(currentSegment),
                                   convertSegments(visitedSegments), convertSegments(upcomingSegments));
}

void VLVelnoraRoutingStatus::onUserProgressAlongRoute(VelnoraCpp::RouteUserProgress progress) {
    // An event dropped here leaves progressSegments_ as it was. The held engine pointers remain
    // valid keys for the next event that is converted.
    const auto routing = BridgeVelnoraCoreSyncApiRouting::installed();
    if (!routing) return;
    std::shared_ptr<VLRouteUserProgress> value;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Filled afresh for each event and then put in place of the old cache, so segments of a
        // route no longer followed drop out instead of piling up.
        SegmentCache seen;
        const auto convertSegment =
            [&](const std::shared_ptr<VelnoraCpp::RouteSegment>& segment) -> std::shared_ptr<VLRouteSegment> {
            // A missing segment stays null and gets no cache entry.
            if (!segment) return nullptr;
            const auto matches = [&](const auto& entry) { return entry.first == segment; };
            // A segment asked for twice within one event, for instance as part of the route and as
            // the current one, yields the same bridge object and a single entry.
            if (const auto it = std::find_if(seen.begin(), seen.end(), matches); it != seen.end())
                return it->second;
            // Matches by object identity, not content. If a first event brings three segments, all
            // three are converted; if the next brings the same three objects, all are found here
            // and none is converted.
            auto it = std::find_if(progressSegments_.begin(), progressSegments_.end(), matches);
            auto converted = it != progressSegments_.end()
                                 ? it->second
                                 : VLRouteResponseConverter::convertFromCppRouteSegment(segment);
            seen.emplace_back(segment, converted);
            return converted;
        };
        value = VLRouteUserProgress::initWithCppClass(progress, convertSegment);
        // Must come after the conversion, because the lambda searches progressSegments_ until
        // then.
        progressSegments_ = std::move(seen);
    }
    // Runs outside the lock's scope: std::mutex is not recursive, so an SDK entry that led back to
    // a progress event on this thread would otherwise block on itself.
    routing->onUserProgressAlongRoute(std::move(value));
}

void VLVelnoraRoutingStatus::onRouteInstruction(VelnoraCpp::RouteNode node,
                                                std::shared_ptr<VelnoraCpp::RouteNode> nextNode) {
    const auto routing = BridgeVelnoraCoreSyncApiRouting::installed();
    if (!routing) return;
    routing->onRouteInstruction(keyPoint(node), nextNode ? keyPoint(*nextNode) : nullptr);
}

void VLVelnoraRoutingStatus::onRouteRecalculation(VelnoraCpp::RouteResponse response) {
    const auto routing = BridgeVelnoraCoreSyncApiRouting::installed();
    if (!routing) return;
    routing->onRouteRecalculation(VLRouteResponseConverter::convertFromRouteResponse(response));
}

void VLVelnoraRoutingStatus::onDestinationReached(std::shared_ptr<VelnoraCpp::Waypoint> destination) {
    const auto routing = BridgeVelnoraCoreSyncApiRouting::installed();
    if (!routing) return;
    routing->onDestinationReached(WaypointHelper::convertTo(destination));
}

}  // namespace Velnora

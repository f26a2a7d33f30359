#pragma once

// Recording stand-ins for what the routing manager talks to while it answers requests and navigates: the
// host's route-request and route-status callbacks and an engine routing-status listener. All of them
// write the name of each call into one CallLog, so that a test can check the order of calls across the
// host and the engine listeners; each also keeps the arguments it was given. The manager calls them on
// its queue thread; a test reads them from its own thread after the queue has run dry.
//
// Log lines: "host.onRouteResponse", "host.onRoutingStatus", "host.onRouteSegmentReached",
// "host.onUserProgressAlongRoute", "host.onRouteInstruction", "host.onRouteRecalculation",
// "host.onDestinationReached", "listener.onRoutingStatus(on)" or "(off)", each followed by " response"
// or " null", and "listener.onRoutingProgress".

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/map-routing/models/OnRoutingStatusListener.h"
#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "engine/map-routing/models/RouteUserStatus.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/swig-bridge/RouteRequestCallback.h"
#include "engine/swig-bridge/RouteStatusCallback.h"
#include "tests/support/CallRecording.h"

namespace VelnoraCpp::TestSupport {

// The answers to route requests; also into `log` when one is given.
class RecordingRouteRequestCallback : public RouteRequestCallback {
  public:
    RecordingRouteRequestCallback() = default;
    explicit RecordingRouteRequestCallback(CallLog& log) : log_(&log) {}
    void onRouteResponse(RouteResponse response) override {
        responses.add(std::move(response));
        if (log_ != nullptr) log_->add("host.onRouteResponse");
    }
    Recorded<RouteResponse> responses;

  private:
    CallLog* log_ = nullptr;
};

// The host's navigation events.
class RecordingRouteStatusCallback : public RouteStatusCallback {
  public:
    explicit RecordingRouteStatusCallback(CallLog& log) : log_(log) {}

    void onRoutingStatus(bool isRouting, RouteResponse response) override {
        routingStatuses.add({isRouting, std::move(response)});
        log_.add("host.onRoutingStatus");
    }
    void onRouteSegmentReached(std::shared_ptr<RouteSegment> currentSegment,
                               std::vector<std::shared_ptr<RouteSegment>> visitedSegments,
                               std::vector<std::shared_ptr<RouteSegment>> upcomingSegments) override {
        segments.add({std::move(currentSegment), visitedSegments.size(), upcomingSegments.size()});
        log_.add("host.onRouteSegmentReached");
    }
    void onUserProgressAlongRoute(RouteUserProgress progress) override {
        progresses.add(std::move(progress));
        log_.add("host.onUserProgressAlongRoute");
    }
    void onRouteInstruction(RouteNode node, std::shared_ptr<RouteNode> nextNode) override {
        instructions.add({node.getNodeId(), nextNode != nullptr ? nextNode->getNodeId() : -1});
        log_.add("host.onRouteInstruction");
    }
    void onRouteRecalculation(RouteResponse response) override {
        recalculations.add(std::move(response));
        log_.add("host.onRouteRecalculation");
    }
    void onDestinationReached(std::shared_ptr<Waypoint> destination) override {
        destinations.add(std::move(destination));
        log_.add("host.onDestinationReached");
    }

    struct RoutingStatus {
        bool isRouting = false;
        RouteResponse response;
    };
    struct SegmentReached {
        std::shared_ptr<RouteSegment> current;
        size_t visitedCount = 0;
        size_t upcomingCount = 0;
    };
    struct Instruction {
        int32_t nodeId = -1;
        // -1 when no key point follows.
        int32_t nextNodeId = -1;
    };
    Recorded<RoutingStatus> routingStatuses;
    Recorded<SegmentReached> segments;
    Recorded<RouteUserProgress> progresses;
    Recorded<Instruction> instructions;
    Recorded<RouteResponse> recalculations;
    Recorded<std::shared_ptr<Waypoint>> destinations;

  private:
    CallLog& log_;
};

// An engine listener of routing status and progress, as the blue dot is one.
class RecordingRoutingStatusListener : public OnRoutingStatusListener {
  public:
    explicit RecordingRoutingStatusListener(CallLog& log) : log_(log) {}

    bool isBeingDestroyed() const override { return false; }
    void onRoutingStatus(bool isRouting, std::shared_ptr<const RouteResponse> response) override {
        statuses.add({isRouting, response});
        log_.add(std::string("listener.onRoutingStatus(") + (isRouting ? "on" : "off") + ") " +
                 (response != nullptr ? "response" : "null"));
    }
    void onRoutingProgress(const RouteUserStatus& status) override {
        progress.add(status);
        log_.add("listener.onRoutingProgress");
    }

    struct Status {
        bool isRouting = false;
        std::shared_ptr<const RouteResponse> response;
    };
    Recorded<Status> statuses;
    Recorded<RouteUserStatus> progress;

  private:
    CallLog& log_;
};

}  // namespace VelnoraCpp::TestSupport

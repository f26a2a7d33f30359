#pragma once

// The orchestrator's tests: a fresh orchestrator in front of a ScriptedBridge, with its bounded work run
// on a queue of enough workers for every request a test holds at once (the global queues may have only
// two), and host callbacks that write what they are called with into the bridge's CallLog, so that one
// log shows the order across bridge and host.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/DispatchQueue.h"
#include "sdk/api/controllers/RoutingRequestCallback.h"
#include "sdk/api/controllers/RoutingStatusCallback.h"
#include "sdk/api/core/CoreGeofenceCallback.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "tests/sdk/api/core/ScriptedBridge.h"

namespace VelnoraCpp::TestSupport {

// A host's routing callbacks, both kinds, each call written as one line named `name` + the operation.
class RecordingRoutingCallbacks : public Velnora::RoutingRequestCallback,
                                  public Velnora::RoutingStatusCallback {
  public:
    RecordingRoutingCallbacks(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}

    void onSuccess(std::shared_ptr<Velnora::VLRouteResponse> routeResponse) override {
        lastResponse = routeResponse;
        add("onSuccess");
    }
    void onError(int64_t errorCode, std::string errorMessage, std::vector<std::string> alertIds) override {
        std::string ids;
        for (const auto& id : alertIds) ids += "[" + id + "]";
        add("onError " + std::to_string(errorCode) + " " + errorMessage + " " + ids);
    }
    void onRoutingStatus(bool isRoutingModeOn, std::shared_ptr<Velnora::VLRouteResponse> response) override {
        lastResponse = response;
        add(isRoutingModeOn ? "onRoutingStatus on" : "onRoutingStatus off");
    }
    void onRouteInstructionReceived(std::shared_ptr<Velnora::VLRouteNode> routeNode,
                                    std::shared_ptr<Velnora::VLRouteNode> nextRouteNode) override {
        lastNodes = {routeNode, nextRouteNode};
        add(nextRouteNode ? "onRouteInstructionReceived two nodes" : "onRouteInstructionReceived one node");
    }
    void onRouteSegmentReached(std::shared_ptr<Velnora::VLRouteSegment> current,
                               std::vector<std::shared_ptr<Velnora::VLRouteSegment>> visited,
                               std::vector<std::shared_ptr<Velnora::VLRouteSegment>> upcoming) override {
        lastSegment = current;
        add("onRouteSegmentReached " + std::to_string(visited.size()) + " " +
            std::to_string(upcoming.size()));
    }
    void onUserProgressAlongRoute(std::shared_ptr<Velnora::VLRouteUserProgress> progress) override {
        lastProgress = progress;
        add("onUserProgressAlongRoute");
    }
    void onRouteRecalculation(std::shared_ptr<Velnora::VLRouteResponse> response) override {
        lastResponse = response;
        add("onRouteRecalculation");
    }
    void onDestinationReached(std::shared_ptr<Velnora::VelnoraWaypoint> waypoint) override {
        lastWaypoint = waypoint;
        add("onDestinationReached");
    }

    // What the latest call of each kind was given (read after the calls, on the test's thread).
    std::shared_ptr<Velnora::VLRouteResponse> lastResponse;
    std::vector<std::shared_ptr<Velnora::VLRouteNode>> lastNodes;
    std::shared_ptr<Velnora::VLRouteSegment> lastSegment;
    std::shared_ptr<Velnora::VLRouteUserProgress> lastProgress;
    std::shared_ptr<Velnora::VelnoraWaypoint> lastWaypoint;

  private:
    void add(const std::string& what) { log_.add(name_ + " " + what); }

    CallLog& log_;
    const std::string name_;
};

// A host's geofence callback, written to the log as `name` + the trigger.
class RecordingGeofenceCallback : public Velnora::CoreGeofenceCallback {
  public:
    RecordingGeofenceCallback(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onGeofenceTriggered(int64_t propertyId, const std::string& geofenceId) override {
        log_.add(name_ + " triggered " + std::to_string(propertyId) + " " + geofenceId);
    }

  private:
    CallLog& log_;
    const std::string name_;
};

class OrchestratorFixture : public ::testing::Test {
  protected:
    // Enough workers for ten estimates and eleven nearby-entity lists held at once, and a marker task.
    static constexpr int kWorkers = 24;

    void SetUp() override {
        Velnora::VelnoraCoreSyncApi::resetSharedForTesting();
        Velnora::VLVelnoraLib::setSharedInstanceForTesting(bridge_);
        api()->setWorkQueueForTesting(workers_);
    }
    void TearDown() override {
        bridge_->turnstile.open();
        workers_->waitIdle();
        Velnora::DispatchQueue::main().waitIdle();
        Velnora::VLVelnoraLib::setSharedInstanceForTesting(nullptr);
        Velnora::VelnoraCoreSyncApi::resetSharedForTesting();
    }

    // A route request with default options, no destination and no start entity.
    static std::shared_ptr<Velnora::VLRouteRequest> routeRequest() {
        return Velnora::VLRouteRequest::initWithRouteOptions_destinations_startEntity(
            std::make_shared<Velnora::VLRouteOptions>(), {}, nullptr);
    }
    static std::shared_ptr<Velnora::VelnoraCoreSyncApi> api() {
        return Velnora::VelnoraCoreSyncApi::shared();
    }
    // The log's lines since the last restartLog (all of them before the first).
    std::vector<std::string> calls() const {
        std::vector<std::string> lines = bridge_->log.lines();
        lines.erase(lines.begin(),
                    lines.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, lines.size())));
        return lines;
    }
    void restartLog() { mark_ = bridge_->log.lines().size(); }

    const std::shared_ptr<ScriptedBridge> bridge_ = std::make_shared<ScriptedBridge>();
    const std::shared_ptr<Velnora::DispatchQueue> workers_ =
        std::make_shared<Velnora::DispatchQueue>("orchestrator-test-workers", kWorkers);
    size_t mark_ = 0;
};

}  // namespace VelnoraCpp::TestSupport

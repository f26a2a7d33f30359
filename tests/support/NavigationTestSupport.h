#pragma once

// What tests that ask the routing manager for routes and navigate along them share, beside the recorders
// of NavigationRecorders.h: a recording stand-in for the host's route-status callback that keeps every
// navigation event with the engine time it arrived at, and the options of a synthetic walk whose truth alone
// the test reads. Each recorder keeps what it was given, in order, under a lock, so a test reads it from its
// own thread after the engine is idle.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/swig-bridge/RouteStatusCallback.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/BlueDotTestSupport.h"
#include "tests/support/NavigationRecorders.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp::TestSupport {

// One navigation event the host heard, with the engine time (Unix ms) it arrived at.
struct NavigationEvent {
    enum Kind { Status, SegmentReached, Progress, Instruction, Recalculation, Arrival };
    Kind kind = Status;
    double at_ms = 0.0;
    // SegmentReached: the floor of the new segment; Progress: the segment index; Instruction: the
    // instruction type.
    int value = 0;
    // Progress: the index on the current segment's smoothed path.
    int pathIndex = 0;
};

// Every navigation event in order; the recalculated routes as well.
class NavigationEventRecorder : public RouteStatusCallback {
  public:
    void onRoutingStatus(bool /*isRouting*/, RouteResponse /*response*/) override {
        add({NavigationEvent::Status});
    }
    void onRouteSegmentReached(std::shared_ptr<RouteSegment> currentSegment,
                               std::vector<std::shared_ptr<RouteSegment>> /*visitedSegments*/,
                               std::vector<std::shared_ptr<RouteSegment>> /*upcomingSegments*/) override {
        add({NavigationEvent::SegmentReached, 0.0,
             currentSegment != nullptr ? currentSegment->getFloorId() : 0});
    }
    void onUserProgressAlongRoute(RouteUserProgress progress) override {
        add({NavigationEvent::Progress, 0.0, progress.getRouteSegmentProgressIndex(),
             progress.getSmoothRouteProgressIndex()});
    }
    void onRouteInstruction(RouteNode node, std::shared_ptr<RouteNode> /*nextNode*/) override {
        add({NavigationEvent::Instruction, 0.0, static_cast<int>(node.getInstructionType())});
    }
    void onRouteRecalculation(RouteResponse response) override {
        recalculations.add(std::move(response));
        add({NavigationEvent::Recalculation});
    }
    void onDestinationReached(std::shared_ptr<VelnoraCpp::Waypoint> /*destination*/) override {
        add({NavigationEvent::Arrival});
    }

    // How many events of the kind arrived.
    size_t count(NavigationEvent::Kind kind) const {
        size_t n = 0;
        for (const NavigationEvent& e : events.all()) n += e.kind == kind ? 1 : 0;
        return n;
    }

    RecordedValues<NavigationEvent> events;
    RecordedValues<RouteResponse> recalculations;

  private:
    void add(NavigationEvent event) {
        event.at_ms = TimeHelper::unixTime_ms();
        events.add(event);
    }
};

// A walk for its truth alone, starting at `startTime_ms`: truth (and motion) at 10 samples a second, no
// barometer, no Wi-Fi and no BLE.
inline WalkOptions truthOnlyWalk(double startTime_ms) {
    WalkOptions options;
    options.startTime_ms = startTime_ms;
    options.motionRate_hz = 10.0;
    options.barometerRate_hz = 0.0;
    options.wifiScanMaxInterval_s = 0.0;
    options.bleScanInterval_s = 0.0;
    return options;
}

}  // namespace VelnoraCpp::TestSupport

#pragma once

// What the blue dot's tests share: a fixture that resets the engine state they touch, recording
// stand-ins for what the blue-dot manager talks to (the positioning listener, the animation event
// listener, the visibility listener, the valid-blue-dot callback and route-heading listeners), and a
// helper that makes a particle-filter estimate of one candidate. Each recorder keeps what it was given,
// in order, under a lock, so a test reads it from its own thread after draining the manager's queue.

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/ValidBlueDotErrorType.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/models/interfaces/PositionVisibilityListener.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEventListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/map-routing/PathFollowing.h"
#include "engine/map-routing/models/IRouteHeadingStatusListener.h"
#include "engine/swig-bridge/ValidBlueDotCallback.h"
#include "tests/support/CallRecording.h"
#include "tests/support/MapDataFixture.h"

namespace VelnoraCpp::TestSupport {

// Every test starts and ends with an empty map-data manager and the engine parameters and state reset,
// and with routing's path following installed, through which the blue dot reads the routes it is given
// (in the engine the routing manager's constructor installs it).
class BlueDotFixture : public MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        BlueDotPathHook::install(&PathFollowing::getInstance());
    }
    void TearDown() override {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }
};

// Keeps every value it is given (thread-safe).
template <typename T>
using RecordedValues = Recorded<T>;

// Copies of the positions the positioning listener received.
class RecordingPositioningListener : public PositioningListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onPositionChange(std::shared_ptr<const IPosition> position) override {
        if (position == nullptr) return;
        positions.add(Position::clone(*position));
        threads.add(std::this_thread::get_id());
    }
    RecordedValues<Position> positions;
    // The thread of each call.
    RecordedValues<std::thread::id> threads;
};

// The animated positions with their first-frame flag.
class RecordingAnimationListener : public OnPositionAnimationEventListener {
  public:
    struct Frame {
        Position position;
        bool isFirstFrame = false;
        std::thread::id thread;
    };
    void onPositionAnimationEvent(std::shared_ptr<const IPosition> position, bool isFirstFrame) override {
        if (position != nullptr)
            frames.add({Position::clone(*position), isFirstFrame, std::this_thread::get_id()});
    }
    RecordedValues<Frame> frames;
};

class RecordingVisibilityListener : public PositionVisibilityListener {
  public:
    void setPositionVisibility(bool visible) override { visibilities.add(visible); }
    RecordedValues<bool> visibilities;
};

class RecordingValidBlueDotCallback : public ValidBlueDotCallback {
  public:
    void onValidBlueDotStateChange(ValidBlueDotErrorType type) override { types.add(type); }
    RecordedValues<ValidBlueDotErrorType> types;
};

class RecordingRouteHeadingListener : public IRouteHeadingStatusListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onRouteHeadingStatusChanged(std::shared_ptr<const RouteHeadingStatus> status) override {
        statuses.add(std::move(status));
    }
    RecordedValues<std::shared_ptr<const RouteHeadingStatus>> statuses;
};

// An estimate whose only candidate is `position`; its fused accuracy is that of the candidate times
// 0.68 / 0.95 (the particle filter's widening), so `fusedAccuracy` is given and the candidate's is
// derived from it.
inline std::shared_ptr<FusedPositionEstimate> makeEstimate(const Zone& zone, double x, double y,
                                                           float fusedAccuracy, double timestamp,
                                                           std::optional<float> heading = std::nullopt) {
    auto candidate =
        std::make_shared<PositionWeight>(zone, x, y, fusedAccuracy * 0.95F / 0.68F, timestamp, 1.0F);
    return std::make_shared<FusedPositionEstimate>(std::vector<std::shared_ptr<PositionWeight>>{candidate}, 0,
                                                   heading);
}

}  // namespace VelnoraCpp::TestSupport

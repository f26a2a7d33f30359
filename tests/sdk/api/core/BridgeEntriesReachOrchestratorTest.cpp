// The bridge's way up reaching the orchestrator: with no tool handler set, the bridge's entries arrive
// at the orchestrator's ...Internal operations and from there at the host's listeners and callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/api/listeners/PositionChangeListenersManager.h"
#include "sdk/api/listeners/UserHeadingChangeListenerManager.h"
#include "tests/sdk/api/core/OrchestratorFixture.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::OrchestratorFixture;
using VelnoraCpp::TestSupport::RecordingGeofenceCallback;
using VelnoraCpp::TestSupport::RecordingRoutingCallbacks;
using Lines = std::vector<std::string>;

class RecordingPositionListener : public PositionChangeListener, public UserHeadingChangeListener {
  public:
    explicit RecordingPositionListener(CallLog& log) : log_(log) {}
    void onPositionChange(const std::shared_ptr<VLPosition>& position) override {
        log_.add("host position " + std::to_string(position->timestamp()));
    }
    void onUserHeadingChanged(double headingRad) override {
        log_.add("host user heading " + std::to_string(headingRad));
    }

  private:
    CallLog& log_;
};

class BridgeEntriesReachOrchestratorTest : public OrchestratorFixture {
  protected:
    void SetUp() override {
        OrchestratorFixture::SetUp();
        BridgeVelnoraCoreSyncApi::resetForTesting();
        BridgeVelnoraCoreSyncApi::install();
    }
    void TearDown() override {
        BridgeVelnoraCoreSyncApi::resetForTesting();
        PositionChangeListenersManager::resetForTesting();
        UserHeadingChangeListenerManager::resetForTesting();
        OrchestratorFixture::TearDown();
    }
};

TEST_F(BridgeEntriesReachOrchestratorTest, EventsGoThroughTheOrchestratorToTheHost) {
    const auto listener = std::make_shared<RecordingPositionListener>(bridge_->log);
    PositionChangeListenersManager::shared().addDelegate(listener);
    UserHeadingChangeListenerManager::shared().addDelegate(listener);
    const auto routing = std::make_shared<RecordingRoutingCallbacks>(bridge_->log, "host");
    api()->requestRoute(routeRequest(), routing);
    api()->setGeofenceCallback(std::make_shared<RecordingGeofenceCallback>(bridge_->log, "host"));
    restartLog();

    BridgeVelnoraCoreSyncApiPositioning::installed()->onPositionChange(
        VLPosition::initWithZone_loc_accuracy_mercatorAccuracy_timestamp(nullptr, nullptr, 1, 1, 42));
    BridgeVelnoraCoreSyncApiHeading::installed()->onUserHeadingChanged(0.75);
    BridgeVelnoraCoreSyncApiEvents::installed()->addNearbyProperties({4, 5});
    BridgeVelnoraCoreSyncApiEvents::installed()->removeNearbyProperties({4});
    BridgeVelnoraCoreSyncApiEvents::installed()->onVelnoraGeofenceEvent(5, "");
    BridgeVelnoraCoreSyncApiRouting::installed()->onRouteResponse(
        VLRouteResponse::initWithPropertyId_routes_alertIds(3, {}, {}));

    EXPECT_EQ(calls(), (Lines{"host position 42.000000", "host user heading 0.750000", "host triggered 5 ",
                              "host onSuccess"}));
    EXPECT_EQ(api()->nearbyPropertyList(), (std::set<int64_t>{5}));
    EXPECT_EQ(BridgeVelnoraCoreSyncApi::shared()->nearbyProperties(), (std::unordered_set<int32_t>{5}));
    DispatchQueue::main().waitIdle();
}

TEST_F(BridgeEntriesReachOrchestratorTest, ConcurrentFirstEntriesReachOneOrchestrator) {
    VelnoraCoreSyncApi::resetSharedForTesting();
    std::thread first([] { BridgeVelnoraCoreSyncApiEvents::installed()->addNearbyProperties({1}); });
    std::thread second([] { BridgeVelnoraCoreSyncApiEvents::installed()->addNearbyProperties({2}); });
    first.join();
    second.join();
    EXPECT_EQ(api()->nearbyPropertyList(), (std::set<int64_t>{1, 2}));
    DispatchQueue::main().waitIdle();
}

}  // namespace
}  // namespace Velnora

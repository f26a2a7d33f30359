// The trigger-event and alert controllers: listeners in registration order on the event's thread, alert
// operations reaching the engine through the orchestrator unchanged, and the alerts controller's own
// delegate holder.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/api/controllers/AlertsManager.h"
#include "sdk/api/controllers/GeofenceController.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/network/VLUrlManager.h"
#include "tests/sdk/api/core/OrchestratorFixture.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::OrchestratorFixture;
using Lines = std::vector<std::string>;

// A host's trigger-event listener, each event written to the log as `name` + the two values.
class RecordingTriggerListener : public GeofenceEventListener {
  public:
    // Keeps a reference to the log, so the log has to outlive every holder of the listener,
    // including the controller it is registered with.
    RecordingTriggerListener(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onGeofenceEvent(int64_t propertyId, const std::string& triggerId) override {
        // The separators are written even for an empty trigger: property 12 with "" is logged by A
        // as "A 12 ", with the space at its end.
        log_.add(name_ + " " + std::to_string(propertyId) + " " + triggerId);
    }

  private:
    CallLog& log_;
    const std::string name_;
};

// The holder tests need objects with an identity only, so the alert itself is ignored.
class NoAlerts : public VelnoraAlertDelegate {
  public:
    void onEmergencyAlert(const std::string&) override {}
};

class GeofenceAndAlertControllersTest : public OrchestratorFixture {
  protected:
    void SetUp() override {
        OrchestratorFixture::SetUp();
        GeofenceController::resetSharedForTesting();
        AlertsManager::resetSharedForTesting();
    }
    void TearDown() override {
        // The controllers are dropped before the orchestrator they work with, the reverse of
        // SetUp.
        GeofenceController::resetSharedForTesting();
        AlertsManager::resetSharedForTesting();
        OrchestratorFixture::TearDown();
    }
    static std::shared_ptr<GeofenceControllerInterface> geofences() { return GeofenceController::shared(); }
    static std::shared_ptr<AlertControllerInterface> alerts() { return AlertsManager::shared(); }

    // Initialized right after the base is constructed and before SetUp, so bridge_ must already
    // exist by then. Both listeners write to the engine's log, which puts their lines into one
    // common order.
    const std::shared_ptr<RecordingTriggerListener> a_ =
        std::make_shared<RecordingTriggerListener>(bridge_->log, "A");
    const std::shared_ptr<RecordingTriggerListener> b_ =
        std::make_shared<RecordingTriggerListener>(bridge_->log, "B");
};

TEST_F(GeofenceAndAlertControllersTest, TriggerListenersHearEveryEventInRegistrationOrderAndLeaveOneAtATime) {
    EXPECT_EQ(GeofenceController::shared(), GeofenceController::shared());
    GeofenceController::shared()->onGeofenceEvent(1, "dropped");  // no listener yet: nothing happens

    geofences()->addListener(a_);
    geofences()->addListener(b_);
    // A second registration of the same listener is kept, so A hears each event twice: event -9
    // gives A, B, A.
    geofences()->addListener(a_);
    GeofenceController::shared()->onGeofenceEvent(-9, "t1");
    // The first of A's two entries goes; removing one never added changes nothing.
    geofences()->removeListener(a_);
    // A new object that was not registered. Listeners are matched by identity, so nothing is
    // removed.
    geofences()->removeListener(std::make_shared<RecordingTriggerListener>(bridge_->log, "C"));
    // Of A, B, A the first entry is gone, which leaves B, A; that is why B's line now comes before
    // A's.
    GeofenceController::shared()->onGeofenceEvent(12, "");
    geofences()->removeListener(a_);
    geofences()->removeListener(b_);
    GeofenceController::shared()->onGeofenceEvent(3, "gone");

    // Neither "dropped" nor "gone" appears: events without listeners are neither kept for later
    // nor an error.
    EXPECT_EQ(calls(), (Lines{"A -9 t1", "B -9 t1", "A -9 t1", "B 12 ", "A 12 "}));
}

TEST_F(GeofenceAndAlertControllersTest, AlertAndMarketingTriggersOfTheEngineReachTheListenersAlike) {
    geofences()->addListener(a_);
    geofences()->addListener(b_);
    // The engine's triggers come up through the bridge's way into the SDK.
    BridgeVelnoraCoreSyncApi::resetForTesting();
    // Installed only after a reset, so that shared() is a bridge of this test's making; the reset
    // below keeps it from reaching the next test.
    BridgeVelnoraCoreSyncApi::install();
    BridgeVelnoraCoreSyncApi::shared()->onVelnoraAlertEvent(4, "trigger-1", "alert-9");
    BridgeVelnoraCoreSyncApi::shared()->onVelnoraMarketingEvent(4, "trigger-1", "campaign-3");
    BridgeVelnoraCoreSyncApi::resetForTesting();
    // The alert and campaign identifiers are not passed on: a listener gets the property and the
    // trigger only, so both kinds of event log the same two lines.
    EXPECT_EQ(calls(), (Lines{"A 4 trigger-1", "B 4 trigger-1", "A 4 trigger-1", "B 4 trigger-1"}));
}

TEST_F(GeofenceAndAlertControllersTest, ListenersRunOnTheThreadOfTheEvent) {
    // A default id stands for no thread, so the comparison at the end also fails if the listener
    // was not called.
    std::thread::id heardOn;
    class ThreadListener : public GeofenceEventListener {
      public:
        explicit ThreadListener(std::thread::id& id) : id_(id) {}
        void onGeofenceEvent(int64_t, const std::string&) override { id_ = std::this_thread::get_id(); }
        std::thread::id& id_;
    };
    geofences()->addListener(std::make_shared<ThreadListener>(heardOn));
    std::thread engine([] { GeofenceController::shared()->onGeofenceEvent(1, "t"); });
    // Taken before the join, because a joined thread object gives back the default id.
    const std::thread::id engineId = engine.get_id();
    // The join also orders the listener's write to heardOn before the read below.
    engine.join();
    EXPECT_EQ(heardOn, engineId);
}

TEST_F(GeofenceAndAlertControllersTest, AlertOperationsReachTheEngineUnchanged) {
    struct Case {
        const char* name;
        std::function<void(AlertControllerInterface&)> call;
        Lines engine;
    };
    // The alert text goes through as it is, neither parsed nor checked by the controller: even an
    // empty one reaches the engine, logged as "addAlert " with nothing after the space.
    const Case cases[] = {
        {"add",
         [](AlertControllerInterface& c) { c.add(R"({"id":"a1","blocks":[]})"); },
         {R"(addAlert {"id":"a1","blocks":[]})"}},
        {"add empty", [](AlertControllerInterface& c) { c.add(""); }, {"addAlert "}},
        {"remove", [](AlertControllerInterface& c) { c.remove(7, "a1"); }, {"deleteAlert 7 a1"}},
        {"remove all", [](AlertControllerInterface& c) { c.removeAll(7); }, {"deleteAlerts 7"}},
        // An identifier beyond the engine's range would address another property: nothing is removed.
        {"remove all out of range", [](AlertControllerInterface& c) { c.removeAll(int64_t{1} << 40); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one log, so each compares only the entries that come after this count.
        const size_t before = calls().size();
        c.call(*alerts());
        const Lines all = calls();
        EXPECT_EQ(Lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.engine);
    }
}

TEST_F(GeofenceAndAlertControllersTest, AlertDelegatesStandInTheControllersOwnHolder) {
    const auto delegate = std::make_shared<NoAlerts>();
    alerts()->addListener(delegate);
    // Adding the same delegate again counts again, as with the trigger listeners: the holder has 2
    // entries, and one removal takes away one of them.
    alerts()->addListener(delegate);
    alerts()->removeListener(std::make_shared<NoAlerts>());
    EXPECT_EQ(AlertsManager::shared()->alertDelegates().count(), 2u);
    // The orchestrator has a holder of its own, which stays empty; a delegate added through this
    // controller is not to be looked for there.
    EXPECT_EQ(api()->alertDelegateManager().count(), 0u);
    alerts()->removeListener(delegate);
    EXPECT_EQ(AlertsManager::shared()->alertDelegates().count(), 1u);
    // A new controller (as after a restart of the SDK) starts with a holder of its own.
    AlertsManager::resetSharedForTesting();
    // Delegates do not carry over to a new controller, so a host has to add them again.
    EXPECT_EQ(AlertsManager::shared()->alertDelegates().count(), 0u);
}

TEST_F(GeofenceAndAlertControllersTest, ThePushTokenIsPostedWithThePackageName) {
    // Guards bodies, which the server's handler fills on another thread while the test waits.
    std::mutex mutex;
    std::vector<nlohmann::json> bodies;
    test::LoopbackServer server;
    // The pattern takes a post to any path, so this test fixes the content of the request and not
    // its address.
    server.server().Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(mutex);
        // Parsing is told not to throw, so a body that is no JSON does not raise an exception
        // inside the handler.
        bodies.push_back(nlohmann::json::parse(request.body, nullptr, false));
        response.set_content("{}", "application/json");
    });
    server.start();
    VLServerRoots roots;
    roots.productionAnalyticsRoot = server.url("/");
    // The roots must be set before the shared client is replaced, because the new client takes
    // them when it is made.
    VLUrlManager::setServerRoots(roots);
    // A new network client takes the roots; the orchestrator and the controller are made again around it.
    VLNetworkManager::setSharedForTesting(nullptr);
    // The orchestrator and the controller are dropped after the client, so the alerts() call below
    // makes them anew and the token goes to the loopback server.
    VelnoraCoreSyncApi::resetSharedForTesting();
    AlertsManager::resetSharedForTesting();

    alerts()->sendFirebaseToken("token-1", "com.example.host");
    // The token is sent in the background, so the test waits for the body to arrive. This is an
    // EXPECT so that a timeout still runs the clean-up below.
    EXPECT_TRUE(VelnoraCpp::TestSupport::waitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return !bodies.empty();
    }));
    // From here on bodies is read without the lock, so the server is stopped first.
    server.stop();
    // The client and the roots are put back before the assertion on the count, which leaves the
    // test at once when it fails and would skip any clean-up after it.
    VLNetworkManager::setSharedForTesting(nullptr);
    VLUrlManager::resetServerRootsForTesting();
    ASSERT_EQ(bodies.size(), 1u);
    // The empty default turns a missing field into an ordinary mismatch.
    EXPECT_EQ(bodies[0].value("FirebaseToken", ""), "token-1");
    EXPECT_EQ(bodies[0].value("AppPackageName", ""), "com.example.host");
}

}  // namespace
}  // namespace Velnora

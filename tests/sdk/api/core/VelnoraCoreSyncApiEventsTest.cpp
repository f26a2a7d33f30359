// The orchestrator's engine-event entries: the listener managers they reach, the nearby properties and
// their notification, the current position read back through the copy transform, the marketing-content
// answer and the sensor-accuracy forward.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bridge/support/VLPositionCopyTransform.h"
#include "sdk/api/VLCoreNotificationManager.h"
#include "sdk/api/VLInitDelegateManager.h"
#include "sdk/api/listeners/FusedUserHeadingChangeListenerManager.h"
#include "sdk/api/listeners/NearbyPropertiesListenersManager.h"
#include "sdk/api/listeners/PhoneHeadingAccuracyChangeListenerManager.h"
#include "sdk/api/listeners/PhoneHeadingChangeListenerManager.h"
#include "sdk/api/listeners/PositionAnimationListenersManager.h"
#include "sdk/api/listeners/PositionChangeListenersManager.h"
#include "sdk/api/listeners/PositionVisibilityListenersManager.h"
#include "sdk/api/listeners/PropertyCompletionListenerManager.h"
#include "sdk/api/listeners/SensorAccuracyObserversManager.h"
#include "sdk/api/listeners/UserHeadingChangeListenerManager.h"
#include "sdk/api/listeners/ValidBlueDotCallbackListenerManager.h"
#include "sdk/store/VLCoreDataController.h"
#include "tests/sdk/api/core/OrchestratorFixture.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::OrchestratorFixture;
using Lines = std::vector<std::string>;

// A std::set iterates in ascending order, so the text does not depend on the order in which ids
// were given: {2, 1} reads "{1,2}". The comma goes before every id but the first, because text is
// empty only then, and an empty set gives "{}".
std::string idsText(const std::set<int64_t>& ids) {
    std::string text;
    for (const int64_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return "{" + text + "}";
}

// One host object listening to every kind of event, one log line per call.
class RecordingListener : public PositionChangeListener,
                          public PositionAnimationListener,
                          public PositionVisibilityListener,
                          public PhoneHeadingChangeListener,
                          public PhoneHeadingAccuracyChangeListener,
                          public UserHeadingChangeListener,
                          public FusedUserHeadingChangeListener,
                          public ValidBlueDotCallbackListener,
                          public NearbyPropertiesListener,
                          public PropertyCompletionListener,
                          public SensorAccuracyListener,
                          public LocMarketingEventListener {
  public:
    // Keeps a reference to the log, not a copy, so the log must outlive the listener. Several
    // listeners may share one log, and their lines then stand in the order of the calls.
    explicit RecordingListener(CallLog& log) : log_(log) {}
    void onPositionChange(const std::shared_ptr<VLPosition>& position) override {
        // std::to_string prints a floating-point value with six decimals, so timestamp 10 is
        // logged as "position 10.000000". The expected lines further down are spelled that way.
        log_.add("position " + std::to_string(position->timestamp()));
    }
    void onPositionAnimation(const std::shared_ptr<VLPosition>& position, bool begins) override {
        log_.add("animation " + std::to_string(position->timestamp()) + (begins ? " begins" : " goes on"));
    }
    void setPositionVisibility(bool visible) override { log_.add(visible ? "visible" : "hidden"); }
    void onPhoneHeadingChanged(double headingRad) override {
        log_.add("phone " + std::to_string(headingRad));
    }
    void onPhoneHeadingAccuracyChanged(VLConfidence accuracy) override {
        // The enumeration is logged as its number, since std::to_string has no form for a scoped
        // enumeration. The expected line makes the same cast instead of writing the number out.
        log_.add("phone accuracy " + std::to_string(static_cast<int64_t>(accuracy)));
    }
    void onUserHeadingChanged(double headingRad) override { log_.add("user " + std::to_string(headingRad)); }
    void onFusedUserHeadingChanged(double headingRad) override {
        log_.add("fused " + std::to_string(headingRad));
    }
    void onValidBlueDotStateChange(EnumValidBlueDotError error) override {
        log_.add("blue dot " + std::to_string(static_cast<int64_t>(error)));
    }
    void addNearbyProperties(const std::set<int64_t>& ids) override { log_.add("near " + idsText(ids)); }
    void removeNearbyProperties(const std::set<int64_t>& ids) override { log_.add("left " + idsText(ids)); }
    void onCompletion(int64_t propertyId) override { log_.add("completed " + std::to_string(propertyId)); }
    void accuracyChanged(EnumSensorType type, int64_t value) override {
        log_.add("sensor " + std::to_string(static_cast<int64_t>(type)) + " " + std::to_string(value));
    }
    // Answers for property 7 and has no content for any other. The request is logged before the
    // answer is chosen, so a request that ends without content still leaves a line.
    std::optional<std::string> onMarketingContentRequest(int64_t propertyId) override {
        log_.add("content asked " + std::to_string(propertyId));
        return propertyId == 7 ? std::optional<std::string>("campaign") : std::nullopt;
    }

  private:
    CallLog& log_;
};

// Adds two things to the orchestrator fixture: a listener writing to the bridge's log and a
// counter of the "nearBuilding" notifications. The listener is not registered here; each test adds
// it to the managers it needs.
class VelnoraCoreSyncApiEventsTest : public OrchestratorFixture {
  protected:
    void SetUp() override {
        OrchestratorFixture::SetUp();
        // The manager is shared by the whole process, so listeners left by an earlier test would
        // otherwise still be called here.
        NearbyPropertiesListenersManager::resetForTesting();
        // The observer is registered under this fixture's address, and its callback writes to a
        // member of the fixture. It must therefore be removed, under the same address, before the
        // fixture is destroyed.
        VLCoreNotificationManager::main()->addObserver(VLCoreNotificationType::nearBuilding, this,
                                                       [this](const Notification&) { ++nearBuildingPosts_; });
    }
    void TearDown() override {
        // Notifications already posted run first, while the observer and its counter still exist.
        // The base fixture is torn down last, the reverse of the set-up.
        DispatchQueue::main().waitIdle();
        VLCoreNotificationManager::main()->removeAllObservers(this);
        NearbyPropertiesListenersManager::resetForTesting();
        OrchestratorFixture::TearDown();
    }
    // The "nearBuilding" notifications delivered so far (after the main queue has run what was posted).
    int nearBuildingPosts() {
        // Posts arrive through the main queue, so a count read without this wait could miss some
        // that were made just before.
        DispatchQueue::main().waitIdle();
        return nearBuildingPosts_;
    }
    // Everything but x, y and the timestamp is fixed: zone 3/30/300, height 2.5, accuracy 4.0 and
    // mercator accuracy 1.5. The test of the current position compares against these numbers, so a
    // change here must be made there too.
    static std::shared_ptr<VLPosition> positionAt(double x, double y, double timestamp) {
        return VLPosition::initWithZone_loc_accuracy_mercatorAccuracy_timestamp(
            VLZone::initWithPropertyId_buildingId_floorId(3, 30, 300), VLMercator::initWithX_y_z(x, y, 2.5),
            4.0, 1.5, timestamp);
    }

    // This initialiser runs while the fixture is being constructed, before SetUp, so the base
    // class must already have made bridge_ in its own construction.
    const std::shared_ptr<RecordingListener> listener_ = std::make_shared<RecordingListener>(bridge_->log);
    int nearBuildingPosts_ = 0;
};

// One listener is registered with ten managers, then each kind of event is sent once with a
// different value. An event that reached the wrong callback would show as a wrong line in the
// shared log.
TEST_F(VelnoraCoreSyncApiEventsTest, EachEngineEventReachesTheListenersOfItsKindUnchanged) {
    PositionChangeListenersManager::shared().addDelegate(listener_);
    PositionAnimationListenersManager::shared().addDelegate(listener_);
    PositionVisibilityListenersManager::shared().addDelegate(listener_);
    PhoneHeadingChangeListenerManager::shared().addDelegate(listener_);
    PhoneHeadingAccuracyChangeListenerManager::shared().addDelegate(listener_);
    UserHeadingChangeListenerManager::shared().addDelegate(listener_);
    FusedUserHeadingChangeListenerManager::shared().addDelegate(listener_);
    ValidBlueDotCallbackListenerManager::shared().addDelegate(listener_);
    PropertyCompletionListenerManager::shared().addDelegate(listener_);
    // This registration also names a sensor type, unlike the nine before it. The listener asks for
    // the barometer, the type sent below.
    SensorAccuracyObserversManager::shared().addDelegate(listener_, EnumSensorType::barometer);

    api()->onPositionChangeInternal(positionAt(1, 2, 10));
    api()->onPositionAnimationInternal(positionAt(1, 2, 11), true);
    api()->setPositionVisibilityInternal(true);
    api()->onPhoneHeadingChangedInternal(0.5);
    api()->onPhoneHeadingAccuracyChangedInternal(VLConfidence::high);
    api()->onUserHeadingChangedInternal(1.25);
    api()->onFusedUserHeadingChangedInternal(2.0);
    api()->onValidBlueDotStateChangeInternal(EnumValidBlueDotError::missingBarometer);
    api()->onPropertyCompletion(9);
    api()->onSensorAccuracyChangedInternal(static_cast<int64_t>(EnumSensorType::barometer), 3);
    // Values outside the known sensor types are dropped.
    api()->onSensorAccuracyChangedInternal(static_cast<int64_t>(EnumSensorType::unknown), 3);
    // The entry takes a plain integer, so numbers that may match no enumerator can arrive. Neither
    // 0 nor -4 may add a line to the log.
    api()->onSensorAccuracyChangedInternal(0, 3);
    api()->onSensorAccuracyChangedInternal(-4, 3);
    // The platform's location reports change nothing.
    api()->reportLocationUpdateInternal(std::vector<CLLocation>(2));
    // The entry has two forms, one for a list of locations and one for an error. Both are called,
    // and neither may add a line to the log.
    api()->reportLocationUpdateInternal(PlatformError{});

    // The whole log is compared, so a missing line, an extra one or a changed order fails. In
    // "sensor 4 3" the 4 is the barometer's number and the 3 the accuracy, passed on as it came.
    EXPECT_EQ(calls(),
              (Lines{"position 10.000000", "animation 11.000000 begins", "visible", "phone 0.500000",
                     "phone accuracy " + std::to_string(static_cast<int64_t>(VLConfidence::high)),
                     "user 1.250000", "fused 2.000000", "blue dot 30", "completed 9", "sensor 4 3"}));

    // TearDown resets just the nearby-properties manager, so the ten used here are cleared by
    // hand. EXPECT_EQ does not leave the test on failure, so these lines run even when the
    // comparison above fails.
    PositionChangeListenersManager::resetForTesting();
    PositionAnimationListenersManager::resetForTesting();
    PositionVisibilityListenersManager::resetForTesting();
    PhoneHeadingChangeListenerManager::resetForTesting();
    PhoneHeadingAccuracyChangeListenerManager::resetForTesting();
    UserHeadingChangeListenerManager::resetForTesting();
    FusedUserHeadingChangeListenerManager::resetForTesting();
    ValidBlueDotCallbackListenerManager::resetForTesting();
    PropertyCompletionListenerManager::resetForTesting();
    SensorAccuracyObserversManager::resetForTesting();
}

// Adding {1, 2} and removing {1} leaves {2}. Two getters are read after the changes because both
// must show the same result.
TEST_F(VelnoraCoreSyncApiEventsTest, NearbyPropertiesKeepBothSetsAndPostOneNotificationPerChange) {
    NearbyPropertiesListenersManager::shared().addDelegate(listener_);
    api()->addNearbyPropertiesInternal({1, 2});
    api()->removeNearbyPropertiesInternal({1});
    EXPECT_EQ(api()->getNearbyProperties(), (std::set<int64_t>{2}));
    EXPECT_EQ(api()->nearbyPropertyList(), (std::set<int64_t>{2}));

    // Removing what was never added, and adding nothing, change no set but still reach the listeners
    // and still post.
    api()->removeNearbyPropertiesInternal({8});
    // An empty set is still an event: the listener logs "near {}" and a notification is posted,
    // while the set stays {2}.
    api()->addNearbyPropertiesInternal({});
    EXPECT_EQ(api()->nearbyPropertyList(), (std::set<int64_t>{2}));
    EXPECT_EQ(api()->getNearbyProperties(), (std::set<int64_t>{2}));
    EXPECT_EQ(calls(), (Lines{"near {1,2}", "left {1}", "left {8}", "near {}"}));
    // Four calls give four posts, including the two that changed nothing. The count is one for
    // each call, not one for each identifier: the first call added two.
    EXPECT_EQ(nearBuildingPosts(), 4);
}

// The bridge hands over a position whose x and y are transformed, and currentPosition must give
// the plain ones back. Before the bridge has answered, both getters return null.
TEST_F(VelnoraCoreSyncApiEventsTest, TheCurrentPositionUndoesTheBridgesCopyTransformExactly) {
    EXPECT_EQ(api()->encryptedPosition(), nullptr);
    EXPECT_EQ(api()->currentPosition(), nullptr);

    // The fractions .75 and .125 have exact binary forms, so the starting values carry no rounding
    // of their own. The comparisons below can then ask for equality instead of a tolerance.
    const double x = -8236457.75;
    const double y = 4970241.125;
    const auto kept = positionAt(VLPositionCopyTransform::transformedX(x),
                                 VLPositionCopyTransform::transformedY(y), 1700000000123.0);
    bridge_->answerEncryptedPosition(kept);
    // Compares pointers: the very object the bridge answered is returned, still with its
    // transformed coordinates.
    EXPECT_EQ(api()->encryptedPosition(), kept);
    const std::shared_ptr<VLPosition> current = api()->currentPosition();
    // A fatal check, because the lines after it dereference the pointer; a null would otherwise
    // crash the test program instead of failing one test.
    ASSERT_NE(current, nullptr);
    ASSERT_NE(current->loc(), nullptr);
    EXPECT_EQ(current->loc()->x(), x);
    EXPECT_EQ(current->loc()->y(), y);
    EXPECT_EQ(current->loc()->z(), 2.5);
    EXPECT_EQ(current->zone(), kept->zone());
    EXPECT_EQ(current->accuracy(), 4.0);
    EXPECT_EQ(current->mercatorAccuracy(), 1.5);
    EXPECT_EQ(current->timestamp(), 1700000000123.0);
    // The kept copy itself is not changed.
    EXPECT_EQ(kept->loc()->x(), VLPositionCopyTransform::transformedX(x));
}

TEST_F(VelnoraCoreSyncApiEventsTest, MarketingContentIsTheFirstProvidersAnswer) {
    EXPECT_EQ(api()->onVelnoraMarketingEventInternal(7), std::nullopt);
    // Both providers answer alike and write to the same log, so the number of lines shows who was
    // asked. Property 7 gives one line, as the first answers; property 8 gives two, as both are
    // tried. With no provider registered nothing is logged, so the total is three.
    const auto first = std::make_shared<RecordingListener>(bridge_->log);
    api()->addLocMarketingDelegate(first);
    api()->addLocMarketingDelegate(listener_);
    EXPECT_EQ(api()->onVelnoraMarketingEventInternal(7), "campaign");
    EXPECT_EQ(api()->onVelnoraMarketingEventInternal(8), std::nullopt);
    api()->removeLocMarketingDelegate(first);
    api()->removeLocMarketingDelegate(listener_);
    EXPECT_EQ(api()->onVelnoraMarketingEventInternal(7), std::nullopt);
    // The second provider is asked only when the first has no answer.
    EXPECT_EQ(calls(), (Lines{"content asked 7", "content asked 8", "content asked 8"}));
}

class RecordingInitDelegate : public VLInitDelegate {
  public:
    explicit RecordingInitDelegate(CallLog& log) : log_(log) {}
    // Building data may be null. The two texts keep that case apart, and the test below passes
    // null and so expects "init success".
    void initSuccess(const std::shared_ptr<VLBuildingData>& buildingData) override {
        log_.add(buildingData ? "init success with data" : "init success");
    }
    void initFailed() override { log_.add("init failed"); }
    void initCurrentPosition() override { log_.add("init current position"); }
    void initFloorChange() override { log_.add("init floor change"); }

  private:
    CallLog& log_;
};

TEST_F(VelnoraCoreSyncApiEventsTest, TheInitialisationDelegateIsHeldWeaklyAndSuccessAlwaysPostsNearBuilding) {
    // The data controller is shared, so it is reset first; a flag left by an earlier test could
    // otherwise satisfy the check after initFailed.
    VLCoreDataController::resetForTesting();
    VLInitDelegateManager& manager = api()->initDelegateManager();
    // This is the test's one owning pointer to the delegate. Resetting it later destroys the
    // object, provided the manager has kept no owning pointer itself.
    auto delegate = std::make_shared<RecordingInitDelegate>(bridge_->log);
    manager.setDelegate(delegate);
    manager.initFailed();
    EXPECT_TRUE(VLCoreDataController::shared().propertyInfosUpdated());
    manager.initCurrentPosition();
    manager.initFloorChange();
    manager.initSuccess(nullptr);
    // Once the host has let the delegate go, nothing reaches it, but success still posts.
    delegate.reset();
    manager.initSuccess(nullptr);
    manager.initFailed();
    // Six calls are made on the manager but four lines are expected: the last two come after the
    // delegate is gone.
    EXPECT_EQ(calls(), (Lines{"init failed", "init current position", "init floor change", "init success"}));
    // Two of the six calls were initSuccess, one with a delegate and one without, and each posts
    // once. The failure, position and floor calls add nothing to the count.
    EXPECT_EQ(nearBuildingPosts(), 2);
    VLCoreDataController::resetForTesting();
}

}  // namespace
}  // namespace Velnora

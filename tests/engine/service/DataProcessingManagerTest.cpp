/*
 * Drives the processing hub through configuration changes, listener registration and teardown,
 * with test doubles standing in for the data sources and, in most tests, for the intake. A
 * configuration goes to the intake first and then to the stages one after another, and the tests
 * follow that path through captured log text, the listeners left in the fake sources and the
 * configurations the intake received. The fixture resets process-wide state around each test.
 * Every hub is destroyed inside its test body, before the doubles it points to.
 */
#include "engine/service/DataProcessingManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/gps/GpsCellularProcessingManager.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/interfaces/IDataSourceConfigChangeListener.h"
#include "engine/data-sources/signals/gps-cellular/IRawGpsCellularListener.h"
#include "engine/data-sources/signals/wireless-rss/IRawBleRssListener.h"
#include "engine/data-sources/signals/wireless-rss/IRawWifiRssListener.h"
#include "engine/utils/tools/ILogTag.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// The intake's configuration face: keeps a copy of every sources part it is given and answers `accept`.
class ConfigListenerDouble : public IDataSourceConfigChangeListener {
  public:
    bool onDataSourceConfigChange(const DataSourceConfig* config) override {
        // Stores a copy because the caller may pass a temporary configuration that is gone by the
        // time the test looks. A null pointer is not recorded, yet the answer is still `accept`.
        if (config != nullptr) received.push_back(*config);
        return accept;
    }
    bool accept = true;
    std::vector<DataSourceConfig> received;
};

// The intake's registration face, with a hook run inside every raw-fix unregistration (the GPS/cellular
// stage makes one when it is destroyed), so a test can act while the hub tears its stages down.
class HookedDataSources : public TestSupport::HubFakeDataSources {
  public:
    // The hook runs before the base class removes the listener, so the test acts while the stage
    // is still registered and its shutdown is under way.
    void unRegisterRawGpsCellularListener(IRawGpsCellularListener* listener) override {
        // An empty std::function throws when called, so tests that set no hook rely on this check.
        if (onGpsUnregister) onGpsUnregister();
        HubFakeDataSources::unRegisterRawGpsCellularListener(listener);
    }
    std::function<void()> onGpsUnregister;
};

// Listeners with log tags, so that the observables log their registrations.
class StepProbe : public RealTimeStepListener, public virtual ILogTag {
  public:
    bool isBeingDestroyed() const override { return false; }
    // The tests count log lines by this tag, so it has to stay in step with the strings they
    // search for.
    std::string getLogTag() const override { return "StepProbe:"; }
    void onRealTimeStep(std::shared_ptr<const Step> /*step*/) override {}
};

class FixProbe : public OnGpsCellularEventListener, public virtual ILogTag {
  public:
    bool isBeingDestroyed() const override { return false; }
    std::string getLogTag() const override { return "FixProbe:"; }
    void onProcessedGpsCellularEvent(const GpsPosition& /*position*/) override {}
};

// A configuration that starts the stages that need no map data.
std::unique_ptr<DataProcessingConfig> stagesOnConfig() {
    // Source flags and stage flags are separate: the former make the intake start a source, the
    // latter make a stage register for its raw data. Both groups are on, so a test can watch the
    // two effects together.
    return DataProcessingConfig::Builder()
        .setSourceGpsCellular(true)
        .setSourceWifiRss(true)
        .setSourceBleRss(true)
        .setProcessGpsCellular(true)
        .setSmoothWifiRss(true)
        .setSmoothBleRss(true)
        .build();
}

class DataProcessingManagerTest : public ::testing::Test {
  protected:
    // Current and AlgorithmParams hold state shared by the whole process, so values left by an
    // earlier test would otherwise leak into this one.
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }
    void TearDown() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }

    // Fixture members outlive the locals of a test body, which the hubs need because their stages
    // unregister from these sources on destruction.
    HookedDataSources sources_;
    ConfigListenerDouble intake_;
};

// Uses a real DataSourceManager as intake, so the configuration travels all the way to start and
// stop commands on the bridge. Everything is switched on first; otherwise the empty listener lists
// at the end would prove nothing.
TEST_F(DataProcessingManagerTest, DefaultConfigurationSwitchesEverySourceAndStageOff) {
    TestSupport::DataSourceBridgeRecorder bridge;
    // Declared before the hub, which keeps a pointer to it, so that it is destroyed after the hub.
    DataSourceManager intake(nullptr, &bridge);
    DataProcessingManager hub(&sources_, &intake, nullptr);

    ASSERT_TRUE(hub.onDataProcessingConfigChange(stagesOnConfig().get()));
    EXPECT_THAT(bridge.waitFor(3), ::testing::ElementsAre("startGps", "startWifi", "startBle()"));
    EXPECT_THAT(sources_.listeners<IRawGpsCellularListener>(), SizeIs(1));
    EXPECT_THAT(sources_.listeners<IRawWifiRssListener>(), SizeIs(1));
    EXPECT_THAT(sources_.listeners<IRawBleRssListener>(), SizeIs(1));

    // Drops the three start commands, so the next waitFor(3) is met by stop commands alone.
    bridge.clear();
    const auto defaults = DataProcessingConfig::Builder().build();
    EXPECT_TRUE(hub.onDataProcessingConfigChange(defaults.get()));
    // The stop commands are accepted in any order, whereas the start order above is fixed.
    EXPECT_THAT(bridge.waitFor(3), ::testing::UnorderedElementsAre("stopGps", "stopWifi", "stopBle"));
    EXPECT_THAT(sources_.listeners<IRawGpsCellularListener>(), IsEmpty());
    EXPECT_THAT(sources_.listeners<IRawWifiRssListener>(), IsEmpty());
    EXPECT_THAT(sources_.listeners<IRawBleRssListener>(), IsEmpty());
}

// Reads the fan-out order from the log. Even a configuration with everything off visits every
// stage, and each one answers SUCCESS.
TEST_F(DataProcessingManagerTest, HubWithoutFusionListenersFansOutToAllNineStagesInCreationOrder) {
    DataProcessingManager hub(&sources_, &intake_, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(hub.onDataProcessingConfigChange(DataProcessingConfig::Builder().build().get()));
    const std::string log = testing::internal::GetCapturedStdout();

    const std::vector<std::string> stages = {
        "WirelessRssSmoothingManager:", "GpsCellularProcessingManager:", "BeaconProximityProcessingManager:",
        "BleAdHocProcessingManager:", "WifiConnectivityProcessingManager:", "IndoorOutdoorProcessingManager:",
        "BarometerLandmarkProcessingManager:", "DeadReckoningProcessingManager:",
        // The signal-strength positioning stage gives no log tag: the fan-out names it "unknown".
        "unknown"};
    // Each search starts where the previous match began, so a stage logged too early is not found
    // and the test fails. Restarting at the match itself is enough because no two stage names are
    // equal.
    size_t at = 0;
    for (const std::string& stage : stages) {
        SCOPED_TRACE(stage);
        const std::string line =
            "DataProcessingManager: VelnoraStatus onDataProcessingConfigChange: " + stage +
            " -> SUCCESS overall: SUCCESS";
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    EXPECT_THAT(log, HasSubstr("DataProcessingManager: VelnoraStatus onDataProcessingConfigChange: SUCCESS"));
    // The intake is asked once per change, not once per stage.
    ASSERT_THAT(intake_.received, SizeIs(1));
    EXPECT_FALSE(intake_.received[0].sourceGpsCellular);
    EXPECT_FALSE(intake_.received[0].bleProximityUUIDs.has_value());
}

// Each row makes one participant refuse. The "overall" word in a log line is the running result up
// to that stage, so it turns to FAILED at the refusal and stays there, while the last stage still
// reports its own SUCCESS.
TEST_F(DataProcessingManagerTest, ARefusalMakesTheAnswerFalseAndTheFanOutGoesOn) {
    struct Case {
        const char* name;
        bool intakeAccepts;
        bool intakeUsable;  // false: the GPS/cellular stage cannot start
        // The two rows differ here: a refusing stage logs FAILED for itself, while after a
        // refusing intake the stage logs SUCCESS with an overall result already FAILED. That shows
        // the intake is asked before this stage.
        const char* gpsLine;
        const char* lastLine;
    };
    const std::vector<Case> cases = {
        {"stage refuses", true, false, "GpsCellularProcessingManager: -> FAILED overall: FAILED",
         "unknown -> SUCCESS overall: FAILED"},
        {"intake refuses", false, true, "GpsCellularProcessingManager: -> SUCCESS overall: FAILED",
         "unknown -> SUCCESS overall: FAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Local doubles hide the fixture's, so the flag set for one case does not carry over to
        // the next.
        HookedDataSources sources;
        // Sources that report being destroyed are what keep the GPS/cellular stage from starting.
        sources.beingDestroyed.store(!c.intakeUsable);
        ConfigListenerDouble intake;
        intake.accept = c.intakeAccepts;
        DataProcessingManager hub(&sources, &intake, nullptr);

        testing::internal::CaptureStdout();
        const auto config = DataProcessingConfig::Builder().setProcessGpsCellular(true).build();
        EXPECT_FALSE(hub.onDataProcessingConfigChange(config.get()));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_THAT(log, HasSubstr(c.gpsLine));
        EXPECT_THAT(log, HasSubstr(c.lastLine));
        EXPECT_THAT(log,
                    HasSubstr("DataProcessingManager: VelnoraStatus onDataProcessingConfigChange: FAILED"));
        // This line reports the intake's answer alone. When only the stage refuses it reads
        // "True", although the whole call returns false.
        EXPECT_THAT(log, HasSubstr(std::string("onDataProcessingConfigChange: success: ") +
                                   (c.intakeAccepts ? "True" : "Failed")));
    }
}

TEST_F(DataProcessingManagerTest, NullConfigurationOrMissingIntakeIsRefusedWithoutTouchingAStage) {
    {
        DataProcessingManager hub(&sources_, &intake_, nullptr);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(hub.onDataProcessingConfigChange(nullptr));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_THAT(
            log,
            HasSubstr("DataProcessingManager: VelnoraStatus onDataProcessingConfigChange -> config: null"));
        // Each stage's log line contains "overall:", so its absence shows that the fan-out never
        // began.
        EXPECT_THAT(log, Not(HasSubstr("overall:")));
        EXPECT_THAT(intake_.received, IsEmpty());
    }
    DataProcessingManager withoutIntake(&sources_, nullptr, nullptr);
    testing::internal::CaptureStdout();
    // Passes a configuration with the stages switched on, so a stage reached despite the missing
    // intake would show up as a registered listener below.
    EXPECT_FALSE(withoutIntake.onDataProcessingConfigChange(stagesOnConfig().get()));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_THAT(
        log, HasSubstr("DataProcessingManager: VelnoraStatus onDataProcessingConfigChange: -> Failed due to "
                       "data source config is null"));
    EXPECT_THAT(sources_.listeners<IRawGpsCellularListener>(), IsEmpty());
    EXPECT_THAT(sources_.listeners<IRawWifiRssListener>(), IsEmpty());
}

// Stage faces without a usable log tag, for the fan-out's naming.
class UntaggedStage : public IDataProcessingManager {
  public:
    bool isBeingDestroyed() const override { return false; }
    bool applyConfig(const DataProcessingConfig* /*config*/) override { return true; }
};
// Has the ILogTag face but does not override getLogTag(), so stageName sees the interface's
// default tag. This separates "no tag interface" from "interface without a useful tag".
class EmptyTagStage : public UntaggedStage, public virtual ILogTag {};

TEST_F(DataProcessingManagerTest, AStageWithoutLogTagIsNamedUnknown) {
    UntaggedStage untagged;
    EmptyTagStage emptyTag;
    // Null collaborators are enough here, as the stage is only asked for its tag and is never
    // configured.
    GpsCellularProcessingManager tagged(nullptr, nullptr);
    EXPECT_EQ(DataProcessingManager::stageName(&untagged), "unknown");
    EXPECT_EQ(DataProcessingManager::stageName(&emptyTag), "unknown");
    EXPECT_EQ(DataProcessingManager::stageName(nullptr), "unknown");
    EXPECT_EQ(DataProcessingManager::stageName(&tagged), "GpsCellularProcessingManager:");
}

// Checks what the hub accepts before and during its destructor. New registrations are turned away
// once teardown has begun, while unregistrations still go through, so that a listener can leave
// before it dies.
TEST_F(DataProcessingManagerTest, RegistrationsReachTheServingStageUntilTeardownBegins) {
    StepProbe registeredEarly;
    StepProbe registeredLate;
    FixProbe fixes;
    auto owned = std::make_unique<DataProcessingManager>(&sources_, &intake_, nullptr);
    // The hook needs this raw pointer: unique_ptr::reset() clears the stored pointer before
    // deleting the object, so `owned` is already null while the hub is being destroyed.
    DataProcessingManager* hub = owned.get();

    testing::internal::CaptureStdout();
    hub->registerStepListener(&registeredEarly);
    hub->registerGpsCellularListener(&fixes);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "registerObserver -> StepProbe:"), 1u);
    EXPECT_EQ(TestSupport::countOf(log, "registerObserver -> FixProbe:"), 1u);

    // The GPS/cellular stage is destroyed second: the dead-reckoning stage still lives at that moment.
    bool sawBeingDestroyed = false;
    // Both flags start false, so a hook that never runs makes the test fail instead of passing
    // unnoticed.
    bool headingEmpty = false;
    // The lambda refers to locals of this test, so the hub has to be torn down within the body, as
    // owned.reset() does.
    sources_.onGpsUnregister = [&] {
        // Ignores an unregistration made while the hub is still in normal service.
        if (!hub->isBeingDestroyed()) return;
        sawBeingDestroyed = true;
        hub->registerStepListener(&registeredLate);
        hub->unRegisterStepListener(&registeredEarly);
        hub->registerGpsCellularListener(&fixes);
        // Both queries have to answer with no value during teardown rather than reach into a
        // stage.
        headingEmpty = !hub->getCurPhoneHeading().has_value() && !hub->getCurTransitionStatus().has_value();
    };
    // A second capture keeps the registrations logged earlier out of the teardown counts.
    testing::internal::CaptureStdout();
    owned.reset();
    log = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(sawBeingDestroyed);
    EXPECT_TRUE(headingEmpty);
    // The capital R in "unRegisterObserver" keeps the unregistration logged during teardown from
    // counting as a registration here.
    EXPECT_EQ(TestSupport::countOf(log, "registerObserver -> StepProbe:"), 0u);
    EXPECT_EQ(TestSupport::countOf(log, "registerObserver -> FixProbe:"), 0u);
    // An unregistration still reaches a stage that lives, so it keeps no listener that goes first.
    EXPECT_EQ(TestSupport::countOf(log, "unRegisterObserver -> StepProbe:"), 1u);
}

// Three threads register, query and unregister while this thread keeps switching the stages on and
// off. The outcome checked is that every change succeeds and that no raw listener is left behind.
TEST_F(DataProcessingManagerTest, QueriesAndRegistrationsFromOtherThreadsRunBesideFanOuts) {
    DataProcessingManager hub(&sources_, &intake_, nullptr);
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i) {
        workers.emplace_back([&] {
            // The probes live on the worker's own stack. Each pass unregisters both before testing
            // the flag again, so the hub holds no pointer to them once the thread ends.
            StepProbe steps;
            FixProbe fixes;
            while (!stop.load()) {
                hub.registerStepListener(&steps);
                hub.registerGpsCellularListener(&fixes);
                (void)hub.getCurPhoneHeading();
                (void)hub.getZone(nullptr, 0);
                hub.unRegisterGpsCellularListener(&fixes);
                hub.unRegisterStepListener(&steps);
            }
        });
    }
    const auto on = stagesOnConfig();
    const auto off = DataProcessingConfig::Builder().build();
    for (int round = 0; round < 20; ++round) {
        // A non-fatal check matters here: returning early would destroy joinable threads, which
        // terminates the program. The last round is 19, an odd number, so the loop ends with the
        // stages off, as the final check expects.
        EXPECT_TRUE(hub.onDataProcessingConfigChange(round % 2 == 0 ? on.get() : off.get()));
    }
    // Has to come before the joins, because the workers loop until they see the flag.
    stop.store(true);
    for (std::thread& worker : workers) worker.join();
    EXPECT_THAT(sources_.listeners<IRawGpsCellularListener>(), IsEmpty());
}

}  // namespace
}  // namespace VelnoraCpp

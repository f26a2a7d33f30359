/*
 * Feeds radio state codes to a VLBleDeviceManager and checks its two flags, enabled and supported,
 * together with the notifications that changes to them post. A code arrives through
 * centralManagerDidUpdateState, or through a callback that the recheck timer asks, and the tests
 * then read the flags and the list of posted types. Posts are counted per changed flag, not per
 * state report. The timer tests move a manual clock, so no real time has to pass.
 */
#include "sdk/platform-services/VLBleDeviceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "engine/utils/tools/EngineClock.h"
#include "sdk/utility/VLSettingUtils.h"
#include "tests/sdk/platform-services/PostedNotifications.h"

namespace Velnora::PlatformServicesTest {
namespace {

using namespace std::chrono_literals;
using State = VLBleDeviceManager::CentralState;

constexpr int64_t kBluetooth = 12;

// The settings object is shared between tests and one test turns ad-hoc scanning off, so the
// switch is set to true both before and after each test. The base class goes first in SetUp and
// last in TearDown.
class BleDeviceManager : public NotificationFixture {
  protected:
    void SetUp() override {
        NotificationFixture::SetUp();
        VLSettingUtils::shared()->setEnableBluetoothAdHocScanning(true);
    }
    void TearDown() override {
        VLSettingUtils::shared()->setEnableBluetoothAdHocScanning(true);
        NotificationFixture::TearDown();
    }
};

TEST_F(BleDeviceManager, EachStateSetsBothFlagsAndEveryChangePosts) {
    struct Case {
        const char* name;
        int64_t state;
        bool enabled;
        bool supported;
        size_t posts;
    };
    // A fresh manager starts as not enabled but supported, which is why the powered-off row
    // expects 0 posts: neither flag moves. Powered on flips enabled alone and unknown flips
    // supported alone, so each posts once. Code 9 leaves both flags as they were.
    const Case cases[] = {
        {"powered on", static_cast<int64_t>(State::poweredOn), true, true, 1},
        {"powered off", static_cast<int64_t>(State::poweredOff), false, true, 0},
        {"not yet known", static_cast<int64_t>(State::unknown), false, false, 1},
        {"resetting", static_cast<int64_t>(State::resetting), false, false, 1},
        {"unsupported", static_cast<int64_t>(State::unsupported), false, false, 1},
        {"unauthorized", static_cast<int64_t>(State::unauthorized), false, false, 1},
        {"a code of no state", 9, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto posted = std::make_shared<PostedNotifications>();
        BridgeVLCoreNotificationManager::install(posted);
        VLBleDeviceManager manager;
        manager.centralManagerDidUpdateState(c.state);
        EXPECT_EQ(manager.isEnabled(), c.enabled);
        EXPECT_EQ(manager.isSupported(), c.supported);
        // The parenthesised constructor makes c.posts copies of the type, so one comparison checks
        // both the number of posts and their type.
        EXPECT_EQ(posted->types(), std::vector<int64_t>(c.posts, kBluetooth));
    }
}

TEST_F(BleDeviceManager, EnablingAndDisablingBothFlagsPostsTwiceEachWay) {
    VLBleDeviceManager manager;
    manager.centralManagerDidUpdateState(static_cast<int64_t>(State::poweredOn));
    // Powering on changed enabled (1 post); this state clears enabled and supported (2 more),
    // which makes the total of 3.
    manager.centralManagerDidUpdateState(static_cast<int64_t>(State::unauthorized));
    manager.setIsSupported(false);  // no change: no post
    EXPECT_EQ(posted_->types(), (std::vector<int64_t>{kBluetooth, kBluetooth, kBluetooth}));
}

// A manager that records, at each resume of peer-BLE capture, how many notifications had been posted.
class ResumeRecordingManager : public VLBleDeviceManager {
  public:
    explicit ResumeRecordingManager(std::shared_ptr<PostedNotifications> posted)
        : posted_(std::move(posted)) {}
    void resumeBleForCppLibrary() override { postsAtResume.push_back(posted_->types().size()); }
    std::vector<size_t> postsAtResume;

  private:
    const std::shared_ptr<PostedNotifications> posted_;
};

TEST_F(BleDeviceManager, TheRadioComingOnResumesCaptureBeforeItIsPosted) {
    struct Step {
        State state;
        bool enabled;
        bool supported;
        size_t posts;
        std::vector<size_t> postsAtResume;
    };
    // One manager lives through the steps, so both expectations accumulate. The repeated poweredOn
    // neither posts nor resumes. The last poweredOn changes both flags, taking the posts from 5 to
    // 7, and its resume is recorded at 5, before either post.
    const Step steps[] = {
        {State::poweredOn, true, true, 1, {0}},         {State::poweredOn, true, true, 1, {0}},
        {State::poweredOff, false, true, 2, {0}},       {State::poweredOn, true, true, 3, {0, 2}},
        {State::unauthorized, false, false, 5, {0, 2}}, {State::poweredOn, true, true, 7, {0, 2, 5}},
    };
    ResumeRecordingManager manager(posted_);
    for (const Step& step : steps) {
        SCOPED_TRACE(static_cast<int64_t>(step.state));
        manager.centralManagerDidUpdateState(static_cast<int64_t>(step.state));
        EXPECT_EQ(manager.isEnabled(), step.enabled);
        EXPECT_EQ(manager.isSupported(), step.supported);
        EXPECT_EQ(posted_->types(), std::vector<int64_t>(step.posts, kBluetooth));
        EXPECT_EQ(manager.postsAtResume, step.postsAtResume);
    }
}

// The recheck timer on a manual engine clock: each tick while the radio is supported and off asks for
// its state; a radio found unusable stops the timer at the next tick.
TEST_F(BleDeviceManager, TheRecheckTimerAsksUntilTheRadioIsOnAndStopsForAnUnusableRadio) {
    VelnoraCpp::ManualClock clock(1796083200000.0);
    std::atomic<int64_t> radio{static_cast<int64_t>(State::poweredOff)};
    std::atomic<int> asked{0};
    // The clock and the two atomics are declared before the manager and so are destroyed after it;
    // the callback holds references to the atomics.
    VLBleDeviceManager manager([&]() -> std::optional<int64_t> {
        ++asked;
        return radio.load();
    });
    manager.setup();
    clock.advance(0ms);
    EXPECT_EQ(asked.load(), 1);  // the first check comes at once
    manager.setup();             // already running: no second timer
    clock.advance(5s);
    EXPECT_EQ(asked.load(), 2);
    EXPECT_FALSE(manager.isEnabled());

    radio = static_cast<int64_t>(State::poweredOn);
    clock.advance(5s);
    EXPECT_TRUE(manager.isEnabled());
    clock.advance(10s);
    EXPECT_EQ(asked.load(), 3);  // on: the ticks ask nothing
    EXPECT_EQ(posted_->types(), std::vector<int64_t>{kBluetooth});

    radio = static_cast<int64_t>(State::unauthorized);
    // Enabled is cleared by hand because an enabled radio is not asked, so the new state would go
    // unseen. The next tick asks (count 4) and clears supported; the tick after it ends the timer
    // without asking.
    manager.setIsEnabled(false);
    clock.advance(5s);
    EXPECT_FALSE(manager.isSupported());
    clock.advance(5s);
    EXPECT_FALSE(manager.isRecheckTimerRunning());
    clock.advance(20s);
    EXPECT_EQ(asked.load(), 4);
}

TEST_F(BleDeviceManager, WithoutAdHocScanningTheRadioIsNeverAsked) {
    VLSettingUtils::shared()->setEnableBluetoothAdHocScanning(false);
    VelnoraCpp::ManualClock clock(1796083200000.0);
    std::atomic<int> asked{0};
    VLBleDeviceManager manager([&]() -> std::optional<int64_t> {
        ++asked;
        return static_cast<int64_t>(State::poweredOn);
    });
    manager.setup();
    clock.advance(15s);
    EXPECT_EQ(asked.load(), 0);
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_TRUE(manager.isSupported());
    // Nothing was asked, so supported was never cleared, and the timer has no reason to stop.
    EXPECT_TRUE(manager.isRecheckTimerRunning());
}

}  // namespace
}  // namespace Velnora::PlatformServicesTest

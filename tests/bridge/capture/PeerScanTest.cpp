// The live peer-BLE scanner against a fake central on a manual engine clock: which advertisements become
// peer reports, the 5 s pause after each report, what a stop cancels, the Bluetooth state's resume flag and
// the adapter the engine drives.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/capture/VLVelnoraBleAdsHoc.h"
#include "bridge/capture/VLVelnoraBleAdsHocCore.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/UserDefaults.h"
#include "tests/bridge/capture/PeerScanFakes.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/RecordingBridgeServices.h"

namespace VelnoraCpp::TestSupport {
namespace {

using namespace std::chrono_literals;
using Velnora::BleCentralState;
using Velnora::VLVelnoraBleAdsHoc;
using Velnora::VLVelnoraBleAdsHocCore;

// The exact line FakeBleCentral logs for a scan of this one service with duplicates allowed. A
// scan with other services or without duplicates does not match and is not counted.
const std::string kScan = std::string("scan ") + VLVelnoraBleAdsHocCore::kPeerServiceUuid + " duplicates";

class PeerScanTest : public ::testing::Test {
  protected:
    // The defaults are shared by the whole process, so a scanning setting left by another test
    // would otherwise decide what an adapter does here.
    void SetUp() override { Velnora::UserDefaults::standard().reset(); }
    void TearDown() override {
        // The core goes first, and the clock is then left to become idle while the log and the
        // intake still exist for any work that is finishing.
        core_.reset();
        EngineClock::waitUntilIdle();
        Velnora::UserDefaults::standard().reset();
    }

    // Keeps a raw pointer to the central while the caller owns it. central_ is therefore valid
    // only as long as that owner lives, and each new central replaces it.
    Velnora::BleCentral::Factory factory() {
        return [this](Velnora::BleCentralDelegate* delegate) {
            auto central = std::make_unique<FakeBleCentral>(delegate, log_);
            central_ = central.get();
            return central;
        };
    }
    VLVelnoraBleAdsHocCore& makeCore() {
        core_ = VLVelnoraBleAdsHocCore::create(factory(), intake_);
        return *core_;
    }
    // How many scans the central has been asked for, and the lines since the first.
    long scans() const {
        const auto lines = log_.lines();
        return std::count(lines.begin(), lines.end(), kScan);
    }

    // Declared first, so the manual clock is in place before the other members are built and goes
    // away after them.
    ManualClock clock_{kManualStartUnix_ms};
    ScopedBridgeServices services_;
    CallLog log_;
    std::shared_ptr<RecordingPeerIntake> intake_ = std::make_shared<RecordingPeerIntake>();
    FakeBleCentral* central_ = nullptr;
    std::shared_ptr<VLVelnoraBleAdsHocCore> core_;
};

TEST_F(PeerScanTest, OnlyPayloadsOfTwentyOrTenBytesAreReported) {
    struct Case {
        const char* name;
        std::optional<Velnora::BleAdvertisement> advertisement;
        bool reported;
    };
    // Service data can be missing in two ways, and both must be handled: the list is absent here,
    // and present but empty in the case below.
    Velnora::BleAdvertisement noServiceData;
    noServiceData.txPowerLevel = 4;
    Velnora::BleAdvertisement emptyServiceData = peerAdvertisement({});
    emptyServiceData.serviceData->clear();
    std::vector<Case> cases{{"no advertisement data", std::nullopt, false},
                            {"no service data", noServiceData, false},
                            {"no first value", emptyServiceData, false}};
    // 9, 11, 19 and 21 are the neighbours of the two accepted lengths, which rules out a range
    // check. Length 0 is a first value that exists but has no bytes.
    for (const size_t length : {0, 9, 10, 11, 19, 20, 21}) {
        std::vector<uint8_t> payload(length);
        // Each byte differs from the others, up to 0xB4 in the longest payload, so a shifted or
        // reordered copy would fail the comparison.
        for (size_t i = 0; i < length; ++i) payload[i] = static_cast<uint8_t>(0xA0 + i);
        cases.push_back({"length", peerAdvertisement(payload, -12), length == 10 || length == 20});
    }
    // One scan serves all cases. The fake delivers discoveries even while the scan is paused, so
    // no case has to wait for a rescan.
    makeCore().scan();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") +
                     std::to_string(c.advertisement && c.advertisement->serviceData &&
                                            !c.advertisement->serviceData->empty()
                                        ? c.advertisement->serviceData->front().second.size()
                                        : 0));
        // The intake collects over all cases, so each one checks the growth and not the total.
        const size_t before = intake_->reports.size();
        central_->discover("6E400001-B5A3-F393-E0A9-E50E24DCCA9E", c.advertisement, -67);
        // Lets the discovery posted to the main queue run without moving the time on, so no pause
        // can end here.
        clock_.advance(0ms);
        ASSERT_EQ(intake_->reports.size(), before + (c.reported ? 1 : 0));
        if (c.reported) {
            const PeerReport report = *intake_->reports.last();
            EXPECT_EQ(report.sender, "6E400001-B5A3-F393-E0A9-E50E24DCCA9E");
            EXPECT_EQ(report.txPower, -12);
            EXPECT_EQ(report.rxPower, -67);
            EXPECT_EQ(report.payload, c.advertisement->serviceData->front().second);
        }
        EXPECT_FALSE(central_->isScanning()) << "every discovery pauses the scan";
    }
}

TEST_F(PeerScanTest, AnAdvertisementWithoutTxPowerIsReportedWithZero) {
    makeCore().scan();
    central_->discover("peer", peerAdvertisement(std::vector<uint8_t>(10, 7)), -80);
    clock_.advance(0ms);
    EXPECT_EQ(intake_->reports.all(),
              (std::vector<PeerReport>{{"peer", 0, -80, std::vector<uint8_t>(10, 7)}}));
}

TEST_F(PeerScanTest, ABurstOfReportsLeavesOneRescanFiveSecondsAfterTheLast) {
    makeCore().scan();
    central_->discover("a", peerAdvertisement(std::vector<uint8_t>(20, 1)), -60);
    // The first pause would end at 5 s. The discovery at 3 s moves the rescan to 8 s: at 7.999 s
    // there is still one scan, and 1 ms later there are two.
    clock_.advance(3s);
    // Delivered before the pause took effect, or with a payload of another length: the pause still applies.
    central_->discover("b", peerAdvertisement(std::vector<uint8_t>(3, 1)), -61);
    clock_.advance(4999ms);
    EXPECT_EQ(scans(), 1);
    clock_.advance(1ms);
    EXPECT_EQ(scans(), 2);
    EXPECT_TRUE(central_->isScanning());
    // No discovery followed the rescan, so no further one is due: a rescan answers a discovery and
    // does not repeat by itself.
    clock_.advance(30s);
    EXPECT_EQ(scans(), 2);
}

TEST_F(PeerScanTest, AStopCancelsThePendingRescan) {
    VLVelnoraBleAdsHocCore& core = makeCore();
    core.scan();
    central_->discover("a", peerAdvertisement(std::vector<uint8_t>(20, 1)), -60);
    clock_.advance(1s);
    core.stopScan();
    // A discovery the platform delivers after the stop schedules nothing either.
    central_->discover("b", peerAdvertisement(std::vector<uint8_t>(20, 2)), -60);
    // Runs to 21 s, well past 5 s and 6 s, where the rescans for the two discoveries would have
    // come.
    clock_.advance(20s);
    EXPECT_EQ(scans(), 1);
    EXPECT_FALSE(central_->isScanning());
    // A later start scans at once and cycles again.
    core.scan();
    central_->discover("c", peerAdvertisement(std::vector<uint8_t>(10, 3)), -60);
    clock_.advance(5s);
    // The first scan, the one from the later start, and the rescan 5 s after "c".
    EXPECT_EQ(scans(), 3);
}

TEST_F(PeerScanTest, TheBluetoothStateSetsTheResumeFlagWithAWarning) {
    struct Case {
        int64_t code;
        const char* warning;               // null: none
        std::optional<bool> resumeNeeded;  // nothing: unchanged
    };
    // The cases share one core and run in order. Each 5 clears the flag, so the state after it has
    // to raise it again. The 9 comes while the flag is still up from 3, and must leave it up
    // without a warning.
    const Case cases[] = {{0, "bluetooth is unknown", true},
                          {5, nullptr, false},
                          {1, "bluetooth is resetting", true},
                          {5, nullptr, false},
                          {2, "bluetooth is unsupported", true},
                          {5, nullptr, false},
                          {3, "bluetooth is unauthorized", true},
                          {9, nullptr, std::nullopt},
                          {5, nullptr, false},
                          {4, "bluetooth is powered off", true}};
    VLVelnoraBleAdsHocCore& core = makeCore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Drops the lines of earlier cases, so the count below belongs to this report alone.
        services_->clear();
        const bool before = core.isResumeNeeded();
        central_->report(static_cast<BleCentralState>(c.code));
        clock_.advance(0ms);
        EXPECT_EQ(core.isResumeNeeded(), c.resumeNeeded.value_or(before));
        const auto lines = services_->lines();
        if (c.warning == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, 2);
            EXPECT_EQ(lines[0].message, c.warning);
        }
    }
    EXPECT_EQ(scans(), 0) << "a state report never scans by itself";
}

TEST_F(PeerScanTest, AResumeScansOnlyWhenFlaggedAndStillWanted) {
    VLVelnoraBleAdsHocCore& core = makeCore();
    // Never started: the flag alone does not start a scan.
    central_->report(BleCentralState::PoweredOff);
    clock_.advance(0ms);
    core.resumeListeningIfNeeded();
    EXPECT_EQ(scans(), 0);

    // The flag is still up from the power-off, but this scan is the only one so far, and the
    // power-on that follows takes the flag down.
    core.scan();
    central_->report(BleCentralState::PoweredOn);
    clock_.advance(0ms);
    core.resumeListeningIfNeeded();
    EXPECT_EQ(scans(), 1) << "powered on cleared the flag";

    // Now the scan is wanted and the flag is up, so the resume asks the central again.
    central_->report(BleCentralState::PoweredOff);
    clock_.advance(0ms);
    core.resumeListeningIfNeeded();
    EXPECT_EQ(scans(), 2);

    core.stopScan();
    // A stop also lowers the flag, so the resume after it has no reason to scan.
    EXPECT_FALSE(core.isResumeNeeded());
    core.resumeListeningIfNeeded();
    EXPECT_EQ(scans(), 2);
}

TEST_F(PeerScanTest, TheAdapterScansOnlyWhenTheSettingWasOnAtConstruction) {
    struct Case {
        const char* name;
        std::optional<bool> setting;
        bool scanner;
    };
    // An unset setting counts as on.
    const Case cases[] = {{"unset", std::nullopt, true}, {"on", true, true}, {"off", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Velnora::UserDefaults::standard().reset();
        if (c.setting)
            Velnora::UserDefaults::standard().setBool(VLVelnoraBleAdsHoc::kScanningSettingKey, *c.setting);
        // Cleared so that the check below tells whether this adapter made a central, not whether
        // an earlier one did.
        central_ = nullptr;
        const long before = scans();
        VLVelnoraBleAdsHoc adapter(factory(), intake_);
        // Set to the opposite after construction. An adapter that read the setting later would
        // fail each case.
        Velnora::UserDefaults::standard().setBool(VLVelnoraBleAdsHoc::kScanningSettingKey, !c.scanner);
        ASSERT_EQ(adapter.scanner() != nullptr, c.scanner);
        EXPECT_EQ(central_ != nullptr, c.scanner);
        // Twenty bytes is a length the scanner would report, so the empty intake at the end shows
        // that neither advertising nor the adapter's own data callback passes it on.
        char payload[20] = {};
        adapter.startAdvertisingBleAdHoc(payload, sizeof payload);
        adapter.startListeningBleAdHoc();
        EXPECT_EQ(scans(), before + (c.scanner ? 1 : 0));
        adapter.onBleAdHocDataReady(VelnoraCpp::BleAdHocProp(), payload, sizeof payload);
        adapter.stopAdvertisingBleAdHoc();
        adapter.stopListeningBleAdHoc();
        adapter.resumeListeningIfNeeded();
        // Unchanged since the start: the stop ended the wish to scan, so the resume adds nothing.
        EXPECT_EQ(scans(), before + (c.scanner ? 1 : 0));
        EXPECT_TRUE(intake_->reports.all().empty());
    }
}

}  // namespace
}  // namespace VelnoraCpp::TestSupport

// The peer intake end to end: packets delivered by the host and decoded against cached map data, the
// advertiser and the rescans driven by a manual engine clock, and the host side seen through a recording
// bridge whose calls share one log with the listener's broadcasts, so their order can be asserted.
#include "engine/data-sources/ble-ad-hoc/BleAdHocDataManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/KioskManager.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/interfaces/IDataSourceSwigBridge.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/swig-bridge/BuildingDataType.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/ManagerRegistry.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;
using TestSupport::countOf;
using TestSupport::rect;
using TestSupport::VenueBuilder;

constexpr int32_t kProperty = 1;
constexpr int32_t kBuilding = 1;
constexpr int32_t kFloor = 7;
// Neither this floor nor building 2 below is part of the venue, so looking them up finds nothing.
constexpr int32_t kUnknownFloor = 99;
constexpr int32_t kUnknownBuilding = 2;
constexpr int32_t kCalibrationMode = 2;
constexpr int32_t kKioskMode = 3;

// One property whose extent, (-50, -2100)-(1100, 100), holds both points of the packet examples, with
// building 1 (Mercator offset (10.5, 20.4)) and its floor id 7.
std::unique_ptr<VenueBuilder> peerVenue() {
    auto venue = std::make_unique<VenueBuilder>(kProperty);
    venue->name("Peer Plaza").boundary(rect(-50.0, -2100.0, 1100.0, 100.0));
    venue->building(kBuilding).name("Peer Hall").outline(rect(0.0, 0.0, 50.0, 40.0)).origin({10.5, 20.4});
    venue->building(kBuilding).floor(0, kFloor);
    return venue;
}

// Packets written byte by byte rather than with the code under test: the preamble's characters, then each
// field's value in little-endian order over its width in bytes.
Bytes packet(const char* preamble, std::initializer_list<std::pair<uint32_t, int>> fields) {
    // The length excludes the terminating zero, so the default preambles give packets of exactly
    // 20 and 10 bytes.
    Bytes bytes(preamble, preamble + std::char_traits<char>::length(preamble));
    for (const auto& [value, width] : fields) {
        // Shifts the low byte out first: the value 1000 with a width of 4 gives e8 03 00 00.
        for (int i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    return bytes;
}
// The preamble can be replaced to build a packet whose fields are right and whose preamble is not.
// A replacement needs the same number of characters, or the length of the packet changes as well.
// Negative values are cast to unsigned before the shifts.
Bytes v1Packet(int32_t x, int32_t y, int32_t floorId, const char* preamble = "VeLNOra-") {
    return packet(
        preamble,
        {{static_cast<uint32_t>(x), 4}, {static_cast<uint32_t>(y), 4}, {static_cast<uint32_t>(floorId), 4}});
}
// The deltas are cast to 16 bits unsigned before they are widened, so -3 becomes 0xfffd and its
// two bytes are fd ff.
Bytes v2Packet(int16_t dx, int16_t dy, int32_t floorId, const char* preamble = "Vq") {
    return packet(preamble, {{static_cast<uint16_t>(dx), 2},
                             {static_cast<uint16_t>(dy), 2},
                             {static_cast<uint32_t>(floorId), 4}});
}

// count must not exceed the size of the packet, since the iterator is advanced without a check.
Bytes firstBytes(const Bytes& bytes, size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

std::string hex(const uint8_t* data, uint64_t length) {
    std::string text;
    for (uint64_t i = 0; i < length; ++i) {
        // Two hex digits and the terminating zero.
        char digits[3];
        std::snprintf(digits, sizeof(digits), "%02x", data[i]);
        text += digits;
    }
    return text;
}

// What happened, in order, across the bridge and the listener; written from the engine's threads.
class EventLog {
  public:
    void add(std::string event) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(event));
    }
    // Returns a copy taken under the lock, so a test can compare it while engine threads go on
    // writing.
    Log events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
    }

  private:
    mutable std::mutex mutex_;
    Log events_;
};

// Records each call even while beingDestroyed is set, so a call made in spite of the flag shows up
// in the log.
class RecordingBridge : public IBleAdHocDataSourceSwigBridge {
  public:
    explicit RecordingBridge(EventLog& log) : log_(log) {}
    bool isBeingDestroyed() const override { return beingDestroyed.load(); }
    // The bytes are turned into text during the call, so nothing here depends on how long the data
    // pointer stays valid.
    void startAdvertisingBleAdHoc(const uint8_t* data, uint64_t length) override {
        log_.add("startAdvertising " + hex(data, length));
    }
    void stopAdvertisingBleAdHoc() override { log_.add("stopAdvertising"); }
    void startListeningBleAdHoc() override { log_.add("startListening"); }
    void stopListeningBleAdHoc() override { log_.add("stopListening"); }

    // Atomic because a test flips it while engine threads may be reading it.
    std::atomic<bool> beingDestroyed{false};

  private:
    EventLog& log_;
};

// Writes the order of its callbacks into the shared log and keeps the delivered objects in a list
// of its own. The shared pointers keep packet and bytes alive for the assertions after the
// delivery has ended.
class RecordingListener : public IRawBleAdHocEventListener {
  public:
    struct Received {
        std::shared_ptr<const BleAdHoc> packet;
        std::shared_ptr<const ByteArray> bytes;
    };

    explicit RecordingListener(EventLog& log) : log_(log) {}
    bool isBeingDestroyed() const override { return false; }
    void onBleAdHocReScan() override { log_.add("rescan"); }
    void onRawBleAdHocEvent(std::shared_ptr<const BleAdHoc> packet,
                            std::shared_ptr<const ByteArray> bytes) override {
        {
            // The inner scope gives up this mutex before the log takes its own, so the two locks
            // are not nested. Storing comes before logging, so whoever sees "packet" in the log
            // also finds the packet in received().
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back({std::move(packet), std::move(bytes)});
        }
        log_.add("packet");
    }
    std::vector<Received> received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

  private:
    EventLog& log_;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

// Fixed values, which PacketCarriesTheScannerReportUnchanged expects to find again in the
// delivered packet.
BleAdHocProp scannerReport() {
    BleAdHocProp properties;
    properties.setBssid("5e:11:00:00:00:01");
    properties.setTxPower(-59);
    properties.setRxPower(-72);
    properties.setTimestamp_ms(1796083200500.0);
    return properties;
}

// Current and AlgorithmParams are global state, so they are reset before and after each test;
// otherwise a mode, position or switch set by one test would leak into the next.
class BleAdHocDataManagerTest : public TestSupport::HostedMapDataFixture {
  protected:
    void SetUp() override {
        HostedMapDataFixture::SetUp();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }
    void TearDown() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        HostedMapDataFixture::TearDown();
    }

    // The venue's description and building 1's display data (with its parameters) in the cache.
    void cachePeerVenue() {
        const auto venue = peerVenue();
        // Keeps the log lines of the setup out of the test output. GoogleTest allows one stdout
        // capture at a time, so this helper and deliver() must not be called while a test is
        // capturing.
        testing::internal::CaptureStdout();
        TestSupport::installVenueDescription(*venue);
        manager().putBuildingData(
            kBuilding, std::make_shared<BuildingData>(kBuilding, BuildingDataType::UI,
                                                      venue->buildingItems(kBuilding), 1, nullptr));
        testing::internal::GetCapturedStdout();
        // A failed ASSERT leaves just this helper, not the test that called it. Both conditions
        // matter to the tests, since version 2 packets and advertisements need the offset from the
        // building's parameters.
        ASSERT_NE(manager().getCachedBuildingDataUi(kBuilding), nullptr);
        ASSERT_NE(manager().getCachedBuildingDataUi(kBuilding)->getBuildingParams(), nullptr);
    }

    // The manager gets raw pointers to the bridge and listener of the fixture, which outlive it as
    // long as the test keeps the returned pointer in a local variable.
    std::unique_ptr<BleAdHocDataManager> makeManager(IVelnoraManagers* managers = nullptr) {
        auto peer = std::make_unique<BleAdHocDataManager>(managers, &bridge_);
        peer->registerObserver(&listener_);
        return peer;
    }

    // Delivers `bytes` as the host does and returns the log lines it wrote.
    static std::string deliver(BleAdHocDataManager& peer, const Bytes& bytes) {
        // Capturing just around the call ties the returned lines to this one delivery.
        testing::internal::CaptureStdout();
        peer.onBleAdHocDataReady(scannerReport(), bytes.data(), bytes.size());
        return testing::internal::GetCapturedStdout();
    }

    // What the bridge and the listener see while a new manager runs `start` and `length` of engine time
    // passes on `clock`; the manager is destroyed before the return.
    Log eventsOfARun(ManualClock& clock, void (BleAdHocDataManager::*start)(),
                     std::chrono::milliseconds length, IVelnoraManagers* managers = nullptr) {
        // Drops what earlier runs have logged, so that a loop over cases can compare each run on
        // its own.
        log_.clear();
        {
            auto peer = makeManager(managers);
            (peer.get()->*start)();
            // The clock belongs to the caller and keeps its time from run to run. The manager is
            // new each time, so its periods count from its own start.
            clock.advance(length);
        }
        // Read after the manager is gone, so a bridge call made by its destructor would be in the
        // result too.
        return log_.events();
    }

    static void setUserPosition(int32_t buildingId, int32_t floorId, double x, double y) {
        Current::user_position.set(
            Position(kProperty, buildingId, floorId, x, y, 0.0, 1.0f, 1.0f, 0.0f, 0.0));
    }

    // The log is declared first because the bridge and the listener are constructed with a
    // reference to it and must be destroyed before it.
    EventLog log_;
    RecordingBridge bridge_{log_};
    RecordingListener listener_{log_};
};

// ---- Parsing.

TEST_F(BleAdHocDataManagerTest, PacketsAreDecodedAgainstTheCachedMapDataOrDropped) {
    // The floor id leads to the building, the building to its property, and the position is then
    // checked against the extent of that property widened by 50 m. With the extent ending at x
    // 1100 and starting at y -2100, the limits are 1150 and -2150, so (1149, -2149) is taken and x
    // 1151 is dropped. A version 1 packet of an unknown floor has no property to be checked
    // against and is delivered with -1 for building and property.
    cachePeerVenue();
    struct Expected {
        int32_t x, y, floorId, buildingId, propertyId;
    };
    // Floor 99 leads to no building, hence the -1. Unlike version 1, version 2 holds deltas, which
    // mean nothing without the offset of a building.
    const std::string v2FloorUnknown =
        std::string(BleAdHocDataManager::kLogTag) +
        " Cannot parse Ble AdHoc because building info or params is null. FloorId: 99, "
        "BuildingId: -1";
    // Version 2 adds the delta to the rounded offset: 12 + 11 = 23 and -3 + 20 = 17, and for the
    // far packet 30000 + 11 = 30011. The length chooses which preamble is expected, so the 20-byte
    // packet starting with Vq is reported against VeLNOra- and the 10-byte one against Vq. A
    // length that fits neither version is dropped without a line.
    const struct {
        const char* what;
        Bytes bytes;
        std::optional<Expected> expected;
        // A line the delivery logs; empty: it logs nothing of the manager's.
        std::string logged;
    } cases[] = {
        {"v1 on a known floor", v1Packet(1000, -2000, kFloor),
         Expected{1000, -2000, kFloor, kBuilding, kProperty}, ""},
        {"v1 on an unknown floor", v1Packet(1000, -2000, kUnknownFloor),
         Expected{1000, -2000, kUnknownFloor, -1, -1}, ""},
        {"v1 on an unknown floor, nothing to check against", v1Packet(900000, -900000, kUnknownFloor),
         Expected{900000, -900000, kUnknownFloor, -1, -1}, ""},
        {"v2 from the building's offset (10.5, 20.4)", v2Packet(12, -3, kFloor),
         Expected{23, 17, kFloor, kBuilding, kProperty}, ""},
        {"v1 inside the 50 m margin", v1Packet(1149, -2149, kFloor),
         Expected{1149, -2149, kFloor, kBuilding, kProperty}, ""},
        {"v1 beyond the margin", v1Packet(1151, 0, kFloor), std::nullopt,
         "Dropped Ble AdHoc outside the bounds of property 1: x: 1151, y: 0, FloorId: 7"},
        {"v1 far outside", v1Packet(1000, 5000, kFloor), std::nullopt,
         "Dropped Ble AdHoc outside the bounds of property 1: x: 1000, y: 5000, FloorId: 7"},
        {"v2 far outside", v2Packet(30000, 0, kFloor), std::nullopt,
         "Dropped Ble AdHoc outside the bounds of property 1: x: 30011, y: 20, FloorId: 7"},
        {"v2 on an unknown floor", v2Packet(12, -3, kUnknownFloor), std::nullopt, v2FloorUnknown},
        {"20 bytes with the v2 preamble", v1Packet(1000, -2000, kFloor, "Vq\x01\x02\x03\x04\x05\x06"),
         std::nullopt,
         "inOnBleAdHocDataReady: rxPreamble: Vq\\x01\\x02\\x03\\x04\\x05\\x06 is not equal to VeLNOra-"},
        {"10 bytes with the v1 preamble", v2Packet(12, -3, kFloor, "Ve"), std::nullopt,
         "inOnBleAdHocDataReady: rxPreamble: Ve is not equal to Vq"},
        {"15 bytes", firstBytes(v1Packet(1000, -2000, kFloor), 15), std::nullopt, ""},
        {"empty", Bytes(), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A listener of its own for each case, so received() holds the packets of that case alone,
        // while the shared log collects the events of all cases for the check after the loop.
        RecordingListener listener(log_);
        BleAdHocDataManager peer(nullptr, &bridge_);
        peer.registerObserver(&listener);
        const std::string log = deliver(peer, c.bytes);
        const auto received = listener.received();
        if (c.logged.empty()) {
            EXPECT_EQ(countOf(log, BleAdHocDataManager::kLogTag), 0u) << log;
        } else {
            EXPECT_EQ(countOf(log, c.logged), 1u) << log;
        }
        if (!c.expected) {
            EXPECT_TRUE(received.empty());
            continue;
        }
        // ASSERT rather than EXPECT, since the lines below index the first element.
        ASSERT_EQ(received.size(), 1u);
        const LocationInteger& location = received[0].packet->getLocationInteger();
        EXPECT_EQ(location.getX(), c.expected->x);
        EXPECT_EQ(location.getY(), c.expected->y);
        EXPECT_EQ(location.getFloorId(), c.expected->floorId);
        EXPECT_EQ(location.getBuildingId(), c.expected->buildingId);
        EXPECT_EQ(location.getPropertyId(), c.expected->propertyId);
        // The listener also gets the raw bytes, preamble included. They are converted to char here
        // because that is the element type of ByteArray.
        EXPECT_EQ(received[0].bytes->getCharArray(), std::vector<char>(c.bytes.begin(), c.bytes.end()));
    }
    // Parsing never calls the host.
    for (const std::string& event : log_.events()) EXPECT_EQ(event, "packet");
}

TEST_F(BleAdHocDataManagerTest, PacketCarriesTheScannerReportUnchanged) {
    cachePeerVenue();
    auto peer = makeManager();
    deliver(*peer, v2Packet(12, -3, kFloor));
    // Neither the empty packet nor the null one below may reach the listener, so the single entry
    // expected further down is the first delivery.
    deliver(*peer, Bytes());
    // The length is that of a valid version 1 packet, so the null pointer has to be noticed before
    // the bytes are read.
    peer->onBleAdHocDataReady(scannerReport(), nullptr, 20);
    const auto received = listener_.received();
    ASSERT_EQ(received.size(), 1u);
    const BleAdHoc& packet = *received[0].packet;
    EXPECT_EQ(packet.getBssid(), "5e:11:00:00:00:01");
    EXPECT_EQ(packet.getTxPower(), -59);
    EXPECT_EQ(packet.getRxPower(), -72);
    EXPECT_EQ(packet.getTimestamp_ms(), 1796083200500.0);
}

// The floor of a packet names a building whose display data the host could download; the packet is
// dropped instead, and the host hears nothing.
TEST_F(BleAdHocDataManagerTest, VersionTwoPacketOfAnUncachedBuildingIsDroppedWithoutADownload) {
    const auto venue = peerVenue();
    // The host is made able to serve building 1, so a download, if one were started, would appear
    // in its call log.
    host_.serveVenue(*venue, {kBuilding}, 1);
    testing::internal::CaptureStdout();
    TestSupport::installVenueDescription(*venue);
    testing::internal::GetCapturedStdout();
    // Makes sure that floor 7 is known to belong to building 1. Without this the packet could be
    // dropped for an unknown floor, and the test would say nothing about missing display data.
    ASSERT_EQ(manager().getBuildingIdByFloorId(kFloor), kBuilding);
    // Installing the description may have called the host; from here on the log should stay empty.
    host_.clearLog();

    auto peer = makeManager();
    const std::string log = deliver(*peer, v2Packet(12, -3, kFloor));
    EXPECT_EQ(countOf(log, std::string(BleAdHocDataManager::kLogTag) +
                               " Cannot parse Ble AdHoc because building info or params is null. FloorId: 7, "
                               "BuildingId: 1"),
              1u)
        << log;
    EXPECT_TRUE(listener_.received().empty());
    // A version-1 packet of that floor needs no display data and is taken.
    deliver(*peer, v1Packet(1000, -2000, kFloor));
    EXPECT_EQ(listener_.received().size(), 1u);

    // Checked after both packets, so taking the version 1 packet must not have started a download
    // either.
    EXPECT_EQ(host_.callLog(), Log{});
    EXPECT_EQ(manager().getCachedBuildingDataUi(kBuilding), nullptr);
}

// ---- Advertising.

TEST_F(BleAdHocDataManagerTest, UncachedBuildingErrorsFromAFloodOfPacketsAreRateLimited) {
    // Created before the manager, so time stands still during the flood and all 50 packets fall
    // into the same instant.
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    auto peer = makeManager();
    const std::string line = std::string(BleAdHocDataManager::kLogTag) +
                             " Cannot parse Ble AdHoc because building info or params is null.";
    std::string log;
    // No map data is cached in this test, so each packet is dropped for lack of a building. The
    // first one logs the line and the other 49 are just counted.
    for (int i = 0; i < 50; ++i) log += deliver(*peer, v2Packet(12, -3, 99));
    EXPECT_EQ(countOf(log, line), 1u) << log;
    clock.advance(std::chrono::seconds(10));
    log = deliver(*peer, v2Packet(12, -3, 99));
    EXPECT_EQ(countOf(log, line), 1u) << log;
    // The count includes the packet that triggers the line: 49 silent ones from the flood and this
    // one make 50.
    EXPECT_NE(log.find("50 packets of uncached buildings dropped since the last such line"),
              std::string::npos)
        << log;
    EXPECT_TRUE(listener_.received().empty());
}

TEST_F(BleAdHocDataManagerTest, AdvertisesTenBytesFiveSecondsAfterStartAndStopsThePreviousFirst) {
    cachePeerVenue();
    AlgorithmParams::run_ble_adhoc_advertise.store(true);
    // dx = round(22.6 - 10.5) = 12, dy = round(17.4 - 20.4) = -3.
    setUserPosition(kBuilding, kFloor, 22.6, 17.4);
    // 5671 is the preamble Vq, 0c00 is dx 12, fdff is dy -3 and 07000000 is floor 7, each with the
    // low byte first.
    const std::string packet = "startAdvertising 56710c00fdff07000000";
    // Captured around the whole block, so the lines can be counted once the manager has been
    // destroyed.
    testing::internal::CaptureStdout();
    {
        ManualClock clock(TestSupport::kManualStartUnix_ms);
        auto peer = makeManager();
        peer->startAdvertising();
        // One millisecond short of the period: neither the stop nor the start may have gone out
        // yet.
        clock.advance(4999ms);
        EXPECT_EQ(log_.events(), Log{});
        clock.advance(1ms);
        EXPECT_EQ(log_.events(), (Log{"stopAdvertising", packet}));
        clock.advance(5000ms);
        EXPECT_EQ(log_.events(), (Log{"stopAdvertising", packet, "stopAdvertising", packet}));

        // Starting again restarts the period.
        clock.advance(3000ms);
        // This comes 3 s into the running period. If the old period went on, it would end 2 s
        // later, within the next 4999 ms, and the count would no longer be 4.
        peer->startAdvertising();
        clock.advance(4999ms);
        EXPECT_EQ(log_.events().size(), 4u);
        clock.advance(1ms);
        EXPECT_EQ(log_.events().size(), 6u);

        log_.clear();
        // The host is told within the call itself, with no time passing on the clock.
        peer->stopAdvertising();
        EXPECT_EQ(log_.events(), Log{"stopAdvertising"});
        // A second stop finds nothing running and does not call the bridge again. The 20 s that
        // follow would hold four periods if a timer were still alive.
        peer->stopAdvertising();
        clock.advance(20000ms);
        EXPECT_EQ(log_.events(), Log{"stopAdvertising"});
    }
    const std::string log = testing::internal::GetCapturedStdout();
    // One line for each advertisement: after 5 s, after 10 s, and 5 s after the restart at 13 s.
    EXPECT_EQ(countOf(log, "BleAdHocDataManager: inFuncAdvertiseOnce, floor_id: 7, x: 12, y: -3\n"), 3u);
}

TEST_F(BleAdHocDataManagerTest, AdvertisingRunsWhenSwitchedOnOrInCalibrationAndKioskMode) {
    cachePeerVenue();
    setUserPosition(kBuilding, kFloor, 22.6, 17.4);
    // With the switch off, modes 2 and 3 advertise and modes 1, 4 and 5 do not; with it on, modes
    // 1, 2 and 4 are checked and all advertise.
    const struct {
        bool parameter;
        int32_t sdkMode;
        bool advertises;
    } cases[] = {
        {false, 1, false}, {false, 2, true}, {false, 3, true}, {false, 4, false},
        {false, 5, false}, {true, 1, true},  {true, 2, true},  {true, 4, true},
    };
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    for (const auto& c : cases) {
        SCOPED_TRACE("parameter " + std::to_string(c.parameter) + ", mode " + std::to_string(c.sdkMode));
        AlgorithmParams::run_ble_adhoc_advertise.store(c.parameter);
        Current::sdk_mode = c.sdkMode;
        // 5000 ms is exactly one period, so an allowed run gives one advertisement. A run that is
        // not allowed leaves the log empty, without even the stop that comes before an
        // advertisement.
        EXPECT_EQ(eventsOfARun(clock, &BleAdHocDataManager::startAdvertising, 5000ms),
                  c.advertises ? (Log{"stopAdvertising", "startAdvertising 56710c00fdff07000000"}) : Log{});
    }
}

TEST_F(BleAdHocDataManagerTest, KioskModeAdvertisesTheKioskPositionWhenItHasOne) {
    cachePeerVenue();
    // Mode 3 advertises without the switch, which this test therefore leaves alone.
    Current::sdk_mode = kKioskMode;
    setUserPosition(kBuilding, kFloor, 22.6, 17.4);
    KioskManager kiosk;
    // Built from null managers and given just the kiosk manager, which is what the advertiser
    // needs for this test.
    TestSupport::ManagerRegistry registry(nullptr, nullptr, nullptr);
    registry.setKioskManager(&kiosk);
    ManualClock clock(TestSupport::kManualStartUnix_ms);

    // Verification on, and the user is 200 m away from the kiosk: no kiosk position, so the user's.
    kiosk.setPosition(
        Position(kProperty, kBuilding, kFloor, 10.5 + 100.0, 20.4 - 200.0, 0.0, 1.0f, 1.0f, 0.0f, 0.0));
    // The bytes are those of the user position, dx 12 and dy -3, so a refused kiosk position leads
    // to a fallback and not to a skipped advertisement.
    EXPECT_EQ(eventsOfARun(clock, &BleAdHocDataManager::startAdvertising, 5000ms, &registry),
              (Log{"stopAdvertising", "startAdvertising 56710c00fdff07000000"}));

    // Verification off: dx 100 (0x0064), dy -200 (0xff38).
    kiosk.setVerifyPosition(false);
    // Both runs use the same user position, so the changed bytes 6400 and 38ff can come only from
    // the kiosk.
    EXPECT_EQ(eventsOfARun(clock, &BleAdHocDataManager::startAdvertising, 5000ms, &registry),
              (Log{"stopAdvertising", "startAdvertising 5671640038ff07000000"}));
}

// Each advertisement still stops the previous one first; what follows is skipped.
TEST_F(BleAdHocDataManagerTest, AdvertisementIsSkippedWithoutAPositionThatFitsThePacket) {
    cachePeerVenue();
    AlgorithmParams::run_ble_adhoc_advertise.store(true);
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::string tag = BleAdHocDataManager::kLogTag;
    // The positions fail at different stages. The first three have no position, building or floor
    // and no log line is checked for them; building 2 has no cached parameters; the last three
    // have an offset but give a delta that does not fit. A y of 20.4 - 32769 gives -32769, one
    // below the smallest 16-bit value.
    const struct {
        const char* what;
        std::optional<Position> position;
        std::string logged;
    } cases[] = {
        {"no position", std::nullopt, ""},
        {"no building", Position(kProperty, -1, kFloor, 22.6, 17.4, 0.0f, 0.0), ""},
        {"no floor", Position(kProperty, kBuilding, -1, 22.6, 17.4, 0.0f, 0.0), ""},
        {"building not cached", Position(kProperty, kUnknownBuilding, 21, 22.6, 17.4, 0.0f, 0.0),
         tag + " Failed to broadcast because buildingParams is null for building_id: 2"},
        // 40000 m east of the offset would be sent as the low 16 bits, -25536, and read 25 km west.
        {"dx beyond 16 bits", Position(kProperty, kBuilding, kFloor, 10.5 + 40000.0, 17.4, 0.0f, 0.0),
         tag + " Skipped advertisement"},
        {"dy beyond 16 bits", Position(kProperty, kBuilding, kFloor, 22.6, 20.4 - 32769.0, 0.0f, 0.0),
         tag + " Skipped advertisement"},
        {"x not a number", Position(kProperty, kBuilding, kFloor, kNaN, 17.4, 0.0f, 0.0),
         tag + " Skipped advertisement"},
    };
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty optional of the first case clears the position that the fixture or an earlier
        // case has left.
        Current::user_position.set(c.position);
        testing::internal::CaptureStdout();
        const Log events = eventsOfARun(clock, &BleAdHocDataManager::startAdvertising, 5000ms);
        const std::string log = testing::internal::GetCapturedStdout();
        // The stop goes out before the position is looked at, so a previous advertisement with an
        // outdated position does not stay on the air.
        EXPECT_EQ(events, Log{"stopAdvertising"});
        // This text is logged once for each advertisement that goes out, as counted in the test of
        // the five-second period, so its absence confirms the skip.
        EXPECT_EQ(countOf(log, "inFuncAdvertiseOnce"), 0u);
        if (!c.logged.empty()) {
            EXPECT_EQ(countOf(log, c.logged), 1u) << log;
        }
    }
}

// ---- Listening.

TEST_F(BleAdHocDataManagerTest, FirstRescanComesAtOnceThenEveryNineSeconds) {
    const Log rescan = {"stopListening", "rescan", "startListening"};
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    auto peer = makeManager();
    peer->startListening();
    // Advancing by zero lets the work that is already due run, without moving the time.
    clock.advance(0ms);
    // The order matters to the listeners: the host has stopped scanning when they hear of the
    // rescan, and starts again after they have been told.
    EXPECT_EQ(log_.events(), rescan);
    // 8999 ms and then 1 ms more show that the second rescan comes at exactly 9 s, neither earlier
    // nor late.
    clock.advance(8999ms);
    EXPECT_EQ(log_.events(), rescan);
    clock.advance(1ms);
    EXPECT_EQ(log_.events(), (Log{"stopListening", "rescan", "startListening", "stopListening", "rescan",
                                  "startListening"}));

    log_.clear();
    peer->stopListening();
    EXPECT_EQ(log_.events(), Log{"stopListening"});
    // The repeated stop is not passed on to the host, and the 30 s after it, more than three
    // periods, bring no rescan.
    peer->stopListening();
    clock.advance(30000ms);
    EXPECT_EQ(log_.events(), Log{"stopListening"});

    // Listening again restarts the queue that stopping emptied.
    log_.clear();
    peer->startListening();
    clock.advance(0ms);
    EXPECT_EQ(log_.events(), rescan);
}

TEST_F(BleAdHocDataManagerTest, CalibrationModeListensOnlyWhenTheListenerIsSwitchedOn) {
    // Mode 2 is the one mode here in which the switch decides; modes 1, 3, 4 and 5 listen with it
    // off.
    const struct {
        bool parameter;
        int32_t sdkMode;
        bool listens;
    } cases[] = {
        {false, 1, true},
        {false, kCalibrationMode, false},
        {true, kCalibrationMode, true},
        {false, 3, true},
        {false, 4, true},
        {false, 5, true},
    };
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    for (const auto& c : cases) {
        SCOPED_TRACE("parameter " + std::to_string(c.parameter) + ", mode " + std::to_string(c.sdkMode));
        AlgorithmParams::run_ble_adhoc_listener.store(c.parameter);
        Current::sdk_mode = c.sdkMode;
        // No time has to pass, since the first rescan is due at once. When listening is not
        // allowed, the listeners get no rescan either.
        EXPECT_EQ(eventsOfARun(clock, &BleAdHocDataManager::startListening, 0ms),
                  c.listens ? (Log{"stopListening", "rescan", "startListening"}) : Log{});
    }
}

// A bridge being destroyed is skipped everywhere except by stopListening, which always tells the host.
TEST_F(BleAdHocDataManagerTest, BridgeBeingDestroyedIsSkippedAndDestructionCallsNoBridge) {
    cachePeerVenue();
    AlgorithmParams::run_ble_adhoc_advertise.store(true);
    setUserPosition(kBuilding, kFloor, 22.6, 17.4);
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    {
        auto peer = makeManager();
        // Set before anything is started, so both the first rescan and the first advertisement
        // meet a bridge that is going away.
        bridge_.beingDestroyed.store(true);
        peer->startListening();
        peer->startAdvertising();
        clock.advance(5000ms);
        // The rescan due at the start still reaches the listeners, but without the stop and start
        // around it. The advertisement due at 5 s leaves no trace at all, and the next rescan
        // would not be due before 9 s.
        EXPECT_EQ(log_.events(), Log{"rescan"});
        peer->stopAdvertising();
        peer->stopListening();
        EXPECT_EQ(log_.events(), (Log{"rescan", "stopListening"}));
    }

    bridge_.beingDestroyed.store(false);
    log_.clear();
    {
        auto peer = makeManager();
        peer->startListening();
        peer->startAdvertising();
        clock.advance(5000ms);
        // Three events of the rescan at the start and two of the advertisement after 5 s.
        EXPECT_EQ(log_.events().size(), 5u);
        // Cleared while both timers are still running, so anything in the log after the scope ends
        // would come from the destruction.
        log_.clear();
    }
    EXPECT_EQ(log_.events(), Log{});

    // Without a bridge the listeners still hear the rescans.
    {
        BleAdHocDataManager peer(nullptr, nullptr);
        peer.registerObserver(&listener_);
        peer.startListening();
        peer.startAdvertising();
        // Long enough for the rescans at 0 s and 9 s and for an advertisement at 5 s, which has no
        // bridge to go to and no listener event of its own.
        clock.advance(9000ms);
        // Both stop calls have to cope with the missing bridge, including stopListening, which
        // otherwise tells the host even while the bridge is being destroyed.
        peer.stopAdvertising();
        peer.stopListening();
    }
    EXPECT_EQ(log_.events(), (Log{"rescan", "rescan"}));
}

}  // namespace
}  // namespace VelnoraCpp

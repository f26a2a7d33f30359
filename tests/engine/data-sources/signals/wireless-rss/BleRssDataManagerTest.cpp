/*
 * Feeds BLE scans to the manager and checks what its observers receive: readings are filtered
 * against the current building's beacon list, rewritten from the map, or passed on untouched when
 * no list is cached or calibration mode is on. Scans are posted to a queue and handled on another
 * thread, so the feed helper waits until the queue is idle before a test reads the recorder. The
 * building comes from static fields of Current and the beacon list from the shared map-data
 * manager, so both start fresh in each test.
 */
#include "engine/data-sources/signals/wireless-rss/BleRssDataManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/IntakeRecorders.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::BleScanRecorder;
using TestSupport::StandardVenue;
using BleScan = std::vector<std::shared_ptr<BleData>>;

// Beacons of both buildings share this UUID in these tests; major and minor tell them apart.
constexpr const char* kUuid = StandardVenue::kBeaconUuid;
// Building 1, floor 1: beacon 1 (major 1, minor 11) and beacon 2 (minor 12).
constexpr const char* kBeacon11 = "c0:00:00:01:01:01";
constexpr const char* kBeacon12 = "c0:00:00:01:01:02";

// Variance 2.0 and point count 3 are fixed and differ from those of a single reading (0 and 1), so
// a rewritten reading that lost its statistics would show.
std::shared_ptr<BleData> reading(const std::string& bssid, const std::string& uuid, int major, int minor,
                                 float rss) {
    return std::make_shared<BleData>(bssid, "scanned", rss, 2.0f, 3, uuid, major, minor);
}

std::shared_ptr<const BleScan> scanOf(BleScan readings) {
    return std::make_shared<const BleScan>(std::move(readings));
}

// Every test starts with an empty map-data manager and fresh engine state, in building 1 of the standard
// venue (description and building 1's detection data cached). Listeners are declared before the
// managers they register with, so that they outlive them.
class BleRssDataManagerTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        // The base fixture and the reset run first, because the cached venue and the building ids
        // set below have to survive them. If the install fails, the assertion leaves SetUp and the
        // test body is not run.
        MapDataFixture::SetUp();
        Current::resetForTesting();
        ASSERT_TRUE(TestSupport::installVenueDetection(*venue_, StandardVenue::kBuilding1));
        enterBuilding(StandardVenue::kBuilding1);
    }
    void TearDown() override {
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    static void enterBuilding(int buildingId) {
        Current::property_id = StandardVenue::kPropertyId;
        Current::building_id = buildingId;
    }

    // Posts the scan and waits until the manager's queue has handled it.
    static void feed(BleRssDataManager& manager, std::shared_ptr<const BleScan> scan, double time) {
        manager.onBleDataEvent(std::move(scan), time);
        EngineClock::waitUntilIdle();
    }

    std::string mapSsid(const std::string& bssid) const { return venue_->findBeaconInfo(bssid)->ssid(); }

    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
};

// A reading needs an RSS from -110 up to but excluding 0, and a UUID that is neither empty nor the
// platform's not-found text. Then a BSSID in the beacon list keeps it unchanged, even if its
// identity matches nothing. Otherwise a single match on UUID, major and minor rewrites it to that
// beacon, a known UUID without a match keeps it, and an unknown UUID drops it.
TEST_F(BleRssDataManagerTest, ReadingsAreKeptRewrittenOrDroppedByRangeAndBeaconList) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    enum Outcome { KEPT, REWRITTEN, DROPPED };
    struct Case {
        const char* name;
        std::shared_ptr<BleData> in;
        Outcome outcome;
        const char* mapBssid;  // the beacon a rewritten reading names
    };
    // In the last case major 2 belongs to building 2: the UUID is in building 1's list but no
    // entry matches, so the reading is kept without a new BSSID.
    const Case cases[] = {
        {"exactly -110 dBm, one match", reading("", kUuid, 1, 11, -110.0f), REWRITTEN, kBeacon11},
        {"-111 dBm", reading("", kUuid, 1, 11, -111.0f), DROPPED, nullptr},
        {"0 dBm", reading("", kUuid, 1, 11, 0.0f), DROPPED, nullptr},
        {"just below 0 dBm", reading("", kUuid, 1, 11, -0.5f), REWRITTEN, kBeacon11},
        {"RSS not a number", reading("", kUuid, 1, 11, nan), DROPPED, nullptr},
        {"RSS +infinity", reading(kBeacon11, kUuid, 1, 11, inf), DROPPED, nullptr},
        {"RSS -infinity", reading(kBeacon11, kUuid, 1, 11, -inf), DROPPED, nullptr},
        {"known BSSID, identity matching nothing", reading(kBeacon12, "another-uuid", 9, 9, -70.0f), KEPT,
         nullptr},
        {"unknown BSSID, one identity match", reading("c0:ff", kUuid, 1, 12, -70.0f), REWRITTEN, kBeacon12},
        {"known UUID, unknown major and minor", reading("", kUuid, 7, 77, -70.0f), KEPT, nullptr},
        {"unknown UUID", reading("", "0b8e2c1f-0000-4000-8000-000000000000", 1, 11, -70.0f), DROPPED,
         nullptr},
        {"empty UUID", reading(kBeacon11, "", 1, 11, -70.0f), DROPPED, nullptr},
        {"UUID not found by the platform", reading(kBeacon11, "ProximityUUIDNotFound", 1, 11, -70.0f),
         DROPPED, nullptr},
        {"beacon of the other building", reading("", kUuid, 2, 11, -70.0f), KEPT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BleScanRecorder listener;
        // A fresh manager for each case has no previous scan to compare with, so the check for
        // identical scans cannot interfere.
        BleRssDataManager manager;
        manager.registerObserver(&listener);
        // Copied by value before feeding, so that a change made to the delivered object would be
        // seen below.
        const BleData before = *c.in;
        feed(manager, scanOf({c.in}), 500.0);

        const auto calls = listener.calls.all();
        if (c.outcome == DROPPED) {
            EXPECT_TRUE(calls.empty());  // a scan left empty is not broadcast
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].scan->size(), 1u);
        const std::shared_ptr<BleData>& out = calls[0].scan->front();
        EXPECT_EQ(calls[0].time, 500.0);
        if (c.outcome == KEPT) {
            // Pointer comparison: a kept reading is the very object that was delivered, a
            // rewritten one is a new object.
            EXPECT_EQ(out, c.in);
        } else {
            EXPECT_NE(out, c.in);
            EXPECT_EQ(out->getBssid(), c.mapBssid);
            EXPECT_EQ(out->getSsid(), mapSsid(c.mapBssid));
            EXPECT_EQ(out->getRssMean(), before.getRssMean());
            EXPECT_EQ(out->getRssVariance(), before.getRssVariance());
            EXPECT_EQ(out->getNumPts(), before.getNumPts());
            EXPECT_EQ(out->getProximityUUID(), before.getProximityUUID());
            EXPECT_EQ(out->getMajor(), before.getMajor());
            EXPECT_EQ(out->getMinor(), before.getMinor());
        }
        // The delivered sample is never changed.
        EXPECT_EQ(c.in->getBssid(), before.getBssid());
        EXPECT_EQ(c.in->getSsid(), before.getSsid());
    }
}

TEST_F(BleRssDataManagerTest, AFilteredScanKeepsTheOrderOfItsReadings) {
    BleScanRecorder listener;
    BleRssDataManager manager;
    manager.registerObserver(&listener);
    // Positions 0, 3 and 4 survive: the first is rewritten to beacon 12, the fourth has a listed
    // BSSID, the last a known UUID. The null and the -130 dBm reading drop out, which moves
    // positions 3 and 4 up to 1 and 2.
    const BleScan readings = {reading("", kUuid, 1, 12, -80.0f), nullptr, reading("", kUuid, 1, 11, -130.0f),
                              reading(kBeacon11, kUuid, 1, 11, -75.0f), reading("", kUuid, 5, 5, -60.0f)};
    feed(manager, scanOf(readings), 1.0);
    const auto calls = listener.calls.all();
    ASSERT_EQ(calls.size(), 1u);
    const BleScan& out = *calls[0].scan;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]->getBssid(), kBeacon12);
    EXPECT_EQ(out[1], readings[3]);
    EXPECT_EQ(out[2], readings[4]);
}

// Scans are compared position by position as delivered, with size and RSS included. After
// filtering, {a, nullptr} would hold one reading and {a, b} two, so the last case could not count
// as identical if filtered scans were compared.
TEST_F(BleRssDataManagerTest, AScanIdenticalToThePreviousOneIsBroadcastOnce) {
    struct Case {
        const char* name;
        BleScan first;
        BleScan second;
        size_t broadcasts;
    };
    const auto a = reading("", kUuid, 1, 11, -70.0f);
    const auto b = reading("", kUuid, 1, 12, -80.0f);
    // In the first case the BSSID "x" makes no difference: the readings agree in UUID, major,
    // minor and RSS.
    const Case cases[] = {
        {"same readings, same order",
         {a, b},
         {reading("x", kUuid, 1, 11, -70.0f), reading("", kUuid, 1, 12, -80.0f)},
         1},
        {"same readings, other order", {a, b}, {b, a}, 2},
        {"one RSS differs", {a, b}, {a, reading("", kUuid, 1, 12, -81.0f)}, 2},
        {"one more reading", {a, b}, {a, b, b}, 2},
        {"a null position is passed over", {a, nullptr}, {a, b}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BleScanRecorder listener;
        BleRssDataManager manager;
        manager.registerObserver(&listener);
        feed(manager, scanOf(c.first), 1.0);
        testing::internal::CaptureStdout();
        feed(manager, scanOf(c.second), 2.0);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(listener.calls.size(), c.broadcasts);
        EXPECT_EQ(TestSupport::countOf(log, "onBleDataEvent -> Skipped due to identical data"),
                  c.broadcasts == 1 ? 1u : 0u);
    }

    // The line names both sizes and the first and last RSS of both scans.
    BleRssDataManager manager;
    feed(manager, scanOf({a, b}), 1.0);
    testing::internal::CaptureStdout();
    feed(manager, scanOf({a, b}), 2.0);
    EXPECT_EQ(
        TestSupport::countOf(testing::internal::GetCapturedStdout(),
                             "BleRssDataManager: onBleDataEvent -> Skipped due to identical data. Size (2 -> "
                             "2), Rss(1st): (-70.0 -> -70.0),  Rss(last): (-80.0 -> -80.0)"),
        1u);
}

TEST_F(BleRssDataManagerTest, CalibrationModeBroadcastsEveryNonEmptyScanAsDelivered) {
    // This mode bypasses the range check, the beacon list and the check for identical scans. The
    // filter would drop both readings below, yet the same vector arrives twice; the empty scan at
    // time 3.0 is still held back.
    Current::sdk_mode = 2;
    BleScanRecorder listener;
    BleRssDataManager manager;
    manager.registerObserver(&listener);
    const auto scan = scanOf({reading("", kUuid, 1, 11, -130.0f), reading("", "unknown", 1, 1, 5.0f)});
    feed(manager, scan, 1.0);
    feed(manager, scan, 2.0);
    feed(manager, scanOf({}), 3.0);
    const auto calls = listener.calls.all();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].scan, scan);
    EXPECT_EQ(calls[1].scan, scan);
    EXPECT_EQ(calls[1].time, 2.0);
}

TEST_F(BleRssDataManagerTest, WithoutABeaconListForTheBuildingScansPassUnfiltered) {
    // The lookup now finds the property's description but no beacon list for the building, so the
    // manager logs the reason and passes the same vector on.
    enterBuilding(StandardVenue::kBuilding2);  // building 2's data is not cached
    BleScanRecorder listener;
    BleRssDataManager manager;
    manager.registerObserver(&listener);
    const auto scan = scanOf({reading("", kUuid, 1, 11, -130.0f), reading("", "unknown", 1, 1, 5.0f)});
    testing::internal::CaptureStdout();
    feed(manager, scan, 1.0);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls.all()[0].scan, scan);
    EXPECT_EQ(TestSupport::countOf(
                  log, "populateBSSIDsIfNecessary -> Skipped due to null building_beacons (bId: 2)"),
              1u);

    // Nor without a cached description of the property.
    TestSupport::resetMapData();
    BleScanRecorder other;
    BleRssDataManager another;
    another.registerObserver(&other);
    feed(another, scan, 2.0);
    ASSERT_EQ(other.calls.size(), 1u);
    EXPECT_EQ(other.calls.all()[0].scan, scan);
}

// A missing beacon list is not remembered: it is looked up again for later scans, so filtering
// sets in once the data is cached.
TEST_F(BleRssDataManagerTest, BuildingDataCachedAfterTheFirstScansFiltersTheNextOnes) {
    TestSupport::resetMapData();
    ASSERT_NE(TestSupport::installVenueDescription(*venue_), nullptr);
    BleScanRecorder listener;
    BleRssDataManager manager;
    manager.registerObserver(&listener);
    feed(manager, scanOf({reading("", kUuid, 1, 11, -130.0f)}), 1.0);
    ASSERT_EQ(listener.calls.size(), 1u);  // unfiltered

    ASSERT_TRUE(TestSupport::installVenueDetection(*venue_, StandardVenue::kBuilding1));
    feed(manager, scanOf({reading("", kUuid, 1, 11, -131.0f), reading("", kUuid, 1, 12, -70.0f)}), 2.0);
    const auto calls = listener.calls.all();
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(calls[1].scan->size(), 1u);
    EXPECT_EQ(calls[1].scan->front()->getBssid(), kBeacon12);
}

TEST_F(BleRssDataManagerTest, FilteringNeverDownloadsMapData) {
    TestSupport::resetMapData();
    TestSupport::FakeMapHost host;
    DatabaseManager database;
    NetworkManager network{5};
    RoutingManager routing{MapDataManager::getInstance()};
    TestSupport::ManagerRegistry managers{&database, &network, &routing};
    // The fake host stands behind both the database and the network callbacks, so a load through
    // either would leave an entry in its log.
    database.setDatabaseCallback(&host);
    network.setNetworkCallback(&host);
    MapDataFixture::manager().setVelnoraManagers(&managers);
    host.serveVenue(*venue_, {StandardVenue::kBuilding1, StandardVenue::kBuilding2}, 3);
    // The description is cached, the building data only on the server.
    ASSERT_NE(TestSupport::installVenueDescription(*venue_), nullptr);
    // Discards calls made while setting up, so the log that is checked holds just those made
    // during filtering.
    host.clearLog();

    BleScanRecorder listener;
    BleRssDataManager manager;
    manager.registerObserver(&listener);
    const auto scan = scanOf({reading("", kUuid, 1, 11, -130.0f)});
    feed(manager, scan, 1.0);
    // The different RSS keeps this from being an identical scan. At -120 it would be dropped if a
    // beacon list had arrived after the first scan, so the second broadcast shows that there was
    // still none.
    feed(manager, scanOf({reading("", kUuid, 1, 11, -120.0f)}), 2.0);
    EXPECT_EQ(listener.calls.size(), 2u);
    EXPECT_TRUE(host.callLog().empty()) << testing::PrintToString(host.callLog());
    EXPECT_EQ(MapDataFixture::manager().getCachedBuildingData(StandardVenue::kBuilding1), nullptr);
    TestSupport::resetMapData();
}

TEST_F(BleRssDataManagerTest, ScansAreBroadcastInArrivalOrderOnTheManagersQueue) {
    BleScanRecorder listener;
    BleRssDataManager manager;
    BleScanRecorder dying;
    manager.registerObserver(&listener);
    manager.registerObserver(&dying);
    dying.setBeingDestroyed(true);
    constexpr int kScans = 50;
    // RSS runs from -60 down to -109, so the readings stay in range and neighbouring scans differ;
    // otherwise some would be dropped or skipped and the count would fall short of 50.
    for (int i = 0; i < kScans; ++i) {
        manager.onBleDataEvent(scanOf({reading("", kUuid, 1, 11, -60.0f - static_cast<float>(i))}), i);
    }
    manager.onBleDataEvent(nullptr, kScans);
    EngineClock::waitUntilIdle();
    const auto calls = listener.calls.all();
    ASSERT_EQ(calls.size(), static_cast<size_t>(kScans));
    for (int i = 0; i < kScans; ++i) {
        EXPECT_EQ(calls[i].time, static_cast<double>(i));
        EXPECT_NE(calls[i].thread, std::this_thread::get_id());
        EXPECT_EQ(calls[i].thread, calls[0].thread);
    }
    EXPECT_EQ(dying.calls.size(), 0u);
}

// The manager is destroyed with scans possibly still queued. How many were delivered by then
// depends on timing, hence the open bound; what must hold is that the number stays the same once
// the clock has gone idle.
TEST_F(BleRssDataManagerTest, DestructionDiscardsWaitingScans) {
    BleScanRecorder listener;  // outlives the manager
    {
        BleRssDataManager manager;
        manager.registerObserver(&listener);
        // The modulus keeps RSS between -60 and -99, and neighbours differ even at the wrap from
        // -99 to -60.
        for (int i = 0; i < 200; ++i) {
            manager.onBleDataEvent(scanOf({reading("", kUuid, 1, 11, -60.0f - static_cast<float>(i % 40))}),
                                   i);
        }
    }
    const size_t delivered = listener.calls.size();
    EngineClock::waitUntilIdle();
    EXPECT_LE(delivered, 200u);
    EXPECT_EQ(listener.calls.size(), delivered);
}

TEST_F(BleRssDataManagerTest, FilterByBeaconsMatchesWhatTheQueueBroadcasts) {
    const std::shared_ptr<BuildingDataDetect> detect =
        MapDataFixture::manager().getCachedBuildingDataDetect(StandardVenue::kBuilding1);
    ASSERT_NE(detect, nullptr);
    const BleScan readings = {reading("", kUuid, 1, 11, -70.0f), reading("", kUuid, 1, 11, -111.0f),
                              reading("", "unknown", 1, 11, -70.0f),
                              reading(kBeacon12, kUuid, 1, 12, -65.0f)};
    // The filter is static and runs here on the calling thread, with the beacon list passed in by
    // hand; the range and UUID rules drop the middle two readings.
    const auto filtered = BleRssDataManager::filterByBeacons(*detect->getBeaconInfos(), readings);
    ASSERT_EQ(filtered->size(), 2u);
    EXPECT_EQ((*filtered)[0]->getBssid(), kBeacon11);
    EXPECT_EQ((*filtered)[1], readings[3]);
    EXPECT_TRUE(readings[0]->getBssid().empty());
}

}  // namespace
}  // namespace VelnoraCpp

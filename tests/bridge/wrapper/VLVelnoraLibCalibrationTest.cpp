// The bridge's calibration, analytics-session, screen and event, and location-report calls, against the
// real facade.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/VLAnalyticsBundle.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/calibration/modules/CalibrationManager.h"
#include "engine/core/Current.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/proto/MobileAnalyticsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/swig-bridge/CalibrationCallback.h"
#include "engine/swig-bridge/MobileAnalyticsCallback.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/PlatformDevice.h"
#include "tests/bridge/route/RouteTestDoubles.h"
#include "tests/support/BridgeObjectSetUp.h"
#include "tests/support/CallRecording.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/MobileAnalyticsRecorder.h"
#include "tests/support/RecordingBridgeServices.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;
using VelnoraCpp::Current;
using VelnoraCpp::TestSupport::BridgeSandbox;
using VelnoraCpp::TestSupport::MobileAnalyticsRecorder;
using VelnoraCpp::TestSupport::recorded;
using VelnoraCpp::TestSupport::ScopedBridgeServices;
using VelnoraCpp::TestSupport::setUpBridge;
using VelnoraCpp::TestSupport::waitUntil;

// Sends the process's standard output (where the engine logs) to a file while it lives.
class StdoutToFile {
  public:
    // Redirects at the level of the file descriptor, so whatever the process writes to standard
    // output ends up in the file, from any thread and through any stream.
    explicit StdoutToFile(fs::path path) : path_(std::move(path)) {
        // Text already buffered belongs to the old output and has to leave before the descriptor
        // changes, or it would appear in the file.
        std::fflush(stdout);
        // Keeps a second descriptor for the original output, the only way back to it once the next
        // steps have replaced it.
        saved_ = dup(STDOUT_FILENO);
        const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDOUT_FILENO);
        // Standard output now refers to the file by itself, so the descriptor from open is no
        // longer needed.
        close(file);
    }
    // Flushes first, so that pending text still goes into the file, then puts the original output
    // back and releases the saved copy.
    ~StdoutToFile() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    StdoutToFile(const StdoutToFile&) = delete;
    StdoutToFile& operator=(const StdoutToFile&) = delete;

    // Flushes before reading, since text still in the buffer is not in the file yet. The whole
    // file is read anew on every call, so it can be polled while the engine goes on writing.
    std::string text() const {
        std::fflush(stdout);
        std::ifstream in(path_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

  private:
    fs::path path_;
    int saved_ = -1;
};

// Makes a searchable place with a single zone on floor 800; the screen test reads that floor back
// out of the package.
std::shared_ptr<Searchable> place(const std::string& name) {
    return std::make_shared<VelnoraCpp::TestSupport::PlainSearchable>(
        name, std::vector<std::shared_ptr<VLMercatorZone>>{
                  std::make_shared<VLMercatorZone>(8, 80, 800, 1.0, 2.0, 0.0)});
}

// Surveyed venues in the map data: property 5 with building 7 (calibration data and beacon information)
// and building 8 (calibration data only); property 6 with building 9 (calibration data only).
void seedSurveyedVenues() {
    VelnoraCpp::MapDataManager& mapData = *VelnoraCpp::MapDataManager::getInstance();
    // The description ties the buildings to their property. Calibration starts from a zone's
    // property, so this link leads to the buildings whose beacons are wanted.
    mapData.putPropertyInfo(5, VelnoraCpp::TestSupport::readPropertyInfo(
                                   VelnoraCpp::TestSupport::propertyDescriptionJson(5, {{7, {}}, {8, {}}})));
    mapData.putPropertyInfo(6, VelnoraCpp::TestSupport::readPropertyInfo(
                                   VelnoraCpp::TestSupport::propertyDescriptionJson(6, {{9, {}}})));
    PositioningProto::BuildingBeaconInfos beacons;
    beacons.set_propertyid(5);
    beacons.set_buildingid(7);
    // Written here as 32 hex digits without hyphens. The session test expects the ranged list to
    // show the same digits in groups of 8-4-4-4-12, so the conversion is covered too.
    beacons.add_bestproximityuuids("f7826da64fa24e988024bc5b71e0893e");
    VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> positioning;
    auto beaconBytes = std::make_shared<VelnoraCpp::ByteArray>();
    beaconBytes->serializeToByteArray(beacons);
    positioning.set(200, beaconBytes);
    for (const int32_t buildingId : {7, 8, 9}) {
        auto building = std::make_shared<VelnoraCpp::BuildingData>(buildingId, 1);
        // The data gets a plain pointer back to the building that owns it. A shared pointer in
        // both directions would keep the two alive for ever.
        building->setCalibration(std::make_shared<VelnoraCpp::BuildingDataCal>(
            building.get(), VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>()));
        // Only building 7 carries beacon information. Its neighbour 8 shows that a building
        // without it does not hinder a session in the same property, and property 6 has no such
        // building at all.
        if (buildingId == 7)
            building->setPositioning(
                std::make_shared<VelnoraCpp::BuildingDataPos>(building.get(), positioning));
        mapData.putBuildingData(buildingId, building);
    }
}

// Keeps the calibration packages the engine hands over.
class CalibrationRecorder : public VelnoraCpp::CalibrationCallback {
  public:
    // Takes the packages by value and moves them into the record, so they stay readable after the
    // engine's call has returned.
    void sendPackage(int32_t propertyId,
                     VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> packages) override {
        sent.add({propertyId, std::move(packages)});
    }
    VelnoraCpp::TestSupport::Recorded<std::pair<int32_t, VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>>>
        sent;
};

// Makes a ground-truth mark in property 5, building 7. Only floor, x and time vary, and the tests
// tell the marks apart by floor and time.
std::shared_ptr<VLPosition> markAt(int64_t floorId, double x, double timestamp) {
    return VLPosition::initWithZone_loc_accuracy_mercatorAccuracy_timestamp(
        VLZone::initWithPropertyId_buildingId_floorId(5, 7, floorId), VLMercator::initWithX_y_z(x, 2.0, 0.0),
        0.0, 0.0, timestamp);
}

// Holds only what all tests share. Each test makes its own bridge, because the mode is given to
// setUpBridge and decides whether there is a calibration manager.
class VLVelnoraLibCalibrationTest : public ::testing::Test {
  protected:
    // A directory for the test's files; the redirected engine log is written under its root.
    BridgeSandbox sandbox_{"velnora-bridge-calibration"};
    ScopedBridgeServices services_;
};

TEST_F(VLVelnoraLibCalibrationTest, SessionInfoGivesTheEngineTheDeviceApplicationScreenAndCarriers) {
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    PlatformDevice& device = PlatformDevice::current();
    // The sides are cut to whole points, not rounded: 390.9 becomes 390 and 844.2 becomes 844. The
    // origin (10, 20) is not added to either.
    device.setMainScreenBounds({10.0, 20.0, 390.9, 844.2});
    device.setCellularProviders({{"Carrier A"}, {std::nullopt}, {"Carrier B"}});

    // The version is left absent here, while the later call leaves out all three texts; in both
    // cases the engine ends up with an empty text and not with the value it had before.
    bridge.setAnalyticsSessionInfo({"Model X", "Host App", std::nullopt});
    // The device information has not been given a maker yet, so this is its default; the second
    // half of the test replaces it.
    EXPECT_EQ(Current::manufacturer.get(), "Apple");
    EXPECT_EQ(Current::model.get(), "Model X");
    EXPECT_EQ(Current::app_name.get(), "Host App");
    EXPECT_EQ(Current::app_version.get(), "");  // absent: the empty text
    EXPECT_EQ(Current::screen_px_width, 390);
    EXPECT_EQ(Current::screen_px_height, 844);
    EXPECT_EQ(Current::screen_px_density, 0);
    // A provider that names no carrier is left out; the others keep the platform's order.
    EXPECT_EQ(Current::service_providers.get(), (std::vector<std::string>{"Carrier A", "Carrier B"}));

    // The maker comes from the device information; texts the SDK lacks replace earlier ones with "".
    device.setManufacturer("Maker");
    bridge.setAnalyticsSessionInfo({});
    EXPECT_EQ(Current::manufacturer.get(), "Maker");
    EXPECT_EQ(Current::model.get(), "");
    EXPECT_EQ(Current::app_name.get(), "");

    bridge.setAnalyticsLoginEmail("surveyor@example.org");
    EXPECT_EQ(Current::email.get(), "surveyor@example.org");
}

TEST_F(VLVelnoraLibCalibrationTest, ScreenSizesBeyondWholeThirtyTwoBitPointsReachTheEngineBounded) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        double length;
        int32_t expected;
    };
    // -0.9 becomes 0 because the fraction is dropped towards zero; rounding down would give -1.
    // The two huge lengths stop at the ends of the 32-bit range, and a length that is not a number
    // becomes 0. Each of the last three needs its own handling, since converting such a double
    // straight to a 32-bit integer is undefined in C++.
    const Case cases[] = {{-0.9, 0}, {1e12, kMax}, {-1e12, kMin}, {std::nan(""), 0}};
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    for (const Case& c : cases) {
        // Only the width is extreme. The height of 600.5 has to arrive as 600 each time, which
        // shows that one bad side does not spoil the other.
        PlatformDevice::current().setMainScreenBounds({0.0, 0.0, c.length, 600.5});
        bridge.setAnalyticsSessionInfo({});
        EXPECT_EQ(Current::screen_px_width, c.expected) << c.length;
        EXPECT_EQ(Current::screen_px_height, 600) << c.length;
    }
}

TEST_F(VLVelnoraLibCalibrationTest, WithoutANamedCarrierTheEngineGetsAnEmptyProviderList) {
    // Two ways to have no carrier: no provider at all, and two providers of which neither gives a
    // name.
    const std::vector<std::vector<CellularProvider>> noCarrier = {{}, {{std::nullopt}, {std::nullopt}}};
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    for (const auto& providers : noCarrier) {
        // A named carrier is put in place before each case. An empty list at the end then proves
        // that the old one was replaced, not that nothing had been set.
        PlatformDevice::current().setCellularProviders({{"Carrier A"}});
        bridge.setServiceProviders();
        ASSERT_EQ(Current::service_providers.get(), (std::vector<std::string>{"Carrier A"}));
        PlatformDevice::current().setCellularProviders(providers);
        bridge.setServiceProviders();
        // The number printed on failure is 0 or 2 and tells which of the two cases it was.
        EXPECT_TRUE(Current::service_providers.get().empty()) << providers.size();
    }
}

TEST_F(VLVelnoraLibCalibrationTest, AnAnalyticsConfigurationChangesNothingTheEngineKeeps) {
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    PlatformDevice::current().setMainScreenBounds({0.0, 0.0, 320.0, 480.0});
    // Sets known values first, so that any change made by the configuration call can be seen.
    bridge.setAnalyticsSessionInfo({"Model X", "Host App", "1.2"});
    // A null pointer, an empty buffer and four bytes with a zero among them: the call has to cope
    // with each and leave the session values as they were.
    const std::vector<VLData> configurations = {
        nullptr, std::make_shared<const std::vector<uint8_t>>(),
        std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{0x7b, 0x00, 0xff, 0x7d})};
    for (const VLData& configuration : configurations) {
        bridge.setAnalyticsConfiguration(configuration);
        EXPECT_EQ(Current::model.get(), "Model X");
        EXPECT_EQ(Current::app_version.get(), "1.2");
        EXPECT_EQ(Current::screen_px_width, 320);
        EXPECT_EQ(bridge.getSdkMode(), VLVelnoraLib::kModePositioning);
    }
}

// The inner block ends the positioning bridge before the calibration bridge is made, so the two do
// not exist side by side.
TEST_F(VLVelnoraLibCalibrationTest, ClearingReachesTheCalibrationManagerOnlyInCalibrationMode) {
    {
        // Positioning mode has no calibration manager: the call does nothing (and must not touch one).
        VLVelnoraLib bridge;
        setUpBridge(bridge, VLVelnoraLib::kModePositioning);
        // Checks the premise of this half: had there been a manager, the call below would not show
        // what happens without one.
        ASSERT_EQ(bridge.shared()->cpp->getCalibrationManager(), nullptr);
        bridge.clearCalibrationMode();
    }
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModeCalibration);
    ASSERT_NE(bridge.shared()->cpp->getCalibrationManager(), nullptr);
    // Started after the set-up, so only later output is searched. Being declared after the bridge
    // it is also destroyed first, and standard output is back in place before the bridge goes.
    const StdoutToFile engineLog(sandbox_.root() / "engine.log");
    bridge.clearCalibrationMode();
    // The call leaves no result to read, so its arrival is recognised by the manager's log line.
    // The line is polled for, because it need not have been written by the time the call returns.
    EXPECT_TRUE(waitUntil([&] {
        return engineLog.text().find("CalibrationManager: clearCalibrationMode") != std::string::npos;
    }));
}

TEST_F(VLVelnoraLibCalibrationTest, ScreensAndSearchesReachTheEngineWithTheBundlesContent) {
    MobileAnalyticsRecorder host;
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    auto bundle = VLAnalyticsBundle::init();
    // Id 4 is given twice and the last id is 2 to the power of 40, beyond 32 bits. What should
    // remain is 4 and 9.
    for (int64_t id : {int64_t{4}, int64_t{4}, int64_t{9}, int64_t{1} << 40}) bundle->addPropertyId(id);
    bundle->addcategoryUID("cat-1");
    bundle->addfeedUID("feed-1");
    // The repeated feed must be counted once, which the campaign count of 1 checks below.
    bundle->addfeedUID("feed-1");
    bundle->addWaypoint(place("Kiosk"));
    // A null waypoint is left out and does not become an empty entry; the package ends up with the
    // kiosk alone.
    bundle->addWaypoint(nullptr);

    // The calls are made inside recorded, which returns the package that the engine handed to the
    // recorder for them.
    const MobileAnalyticsProto::MobileAnalyticsPackage package = recorded(bridge, host, [&] {
        bridge.updateScreen("Home");
        bridge.updateScreen_bundleContent("Directory", bundle);
        bridge.updateScreen_bundleContent("Empty", nullptr);
        bridge.addSearchEvent_searchString_selectedString_bundle("bar-7", "kio", "Kiosk", bundle);
        bridge.addSearchEvent_searchString_selectedString_bundle("bar-7", "x", "", nullptr);
    });
    // Sizes are checked with ASSERT before entries are read by index, here and further down,
    // because reading past the end of a repeated field is not allowed.
    ASSERT_EQ(package.screenchangeevents_size(), 3);
    EXPECT_EQ(package.screenchangeevents(0).currentscreen(), "Home");
    EXPECT_FALSE(package.screenchangeevents(0).has_bundle());
    // A null bundle leaves the field unset, so a reader can tell "no bundle" from a bundle without
    // content.
    EXPECT_FALSE(package.screenchangeevents(2).has_bundle());
    const MobileAnalyticsProto::AnalyticsBundleContent& content = package.screenchangeevents(1).bundle();
    // The repeated id once; the id beyond the engine's range left out.
    std::vector<int32_t> ids(content.propertyids().begin(), content.propertyids().end());
    // Sorted first, so that the comparison does not depend on the order in which the ids come out.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(content.categories_size(), 1);
    EXPECT_EQ(content.campaigns_size(), 1);
    ASSERT_EQ(content.waypoints_size(), 1);
    EXPECT_EQ(content.waypoints(0).name(), "Kiosk");
    ASSERT_EQ(content.waypoints(0).mercatorzones_size(), 1);
    EXPECT_EQ(content.waypoints(0).mercatorzones(0).floorid(), 800);

    ASSERT_EQ(package.searchevents_size(), 2);
    const MobileAnalyticsProto::SearchEvent& search = package.searchevents(0);
    EXPECT_EQ(search.searchtype(), "bar-7");
    EXPECT_EQ(search.searchstring(), "kio");
    EXPECT_EQ(search.selectedstring(), "Kiosk");
    // The search call names no screen. The engine adds the one reported last, so the order of the
    // calls inside the recording matters: "Empty" came after "Directory".
    EXPECT_EQ(search.currentscreen(), "Empty");
    EXPECT_EQ(search.bundle().propertyids_size(), 2);
    EXPECT_FALSE(package.searchevents(1).has_bundle());
}

TEST_F(VLVelnoraLibCalibrationTest, MarketingAndMapKindsReachTheEngineUnchanged) {
    constexpr int64_t kBeyond = int64_t{1} << 40;
    MobileAnalyticsRecorder host;
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    const MobileAnalyticsProto::MobileAnalyticsPackage package = recorded(bridge, host, [&] {
        bridge.addMarketingAnalyticsEvent_feedUID_interactionType(30, "feed-3", 30);
        // One kind lies above and one below the 32-bit range, so both directions are covered in a
        // single event.
        bridge.addMarketingAnalyticsEvent_feedUID_interactionType(kBeyond, "feed-4", -kBeyond);
        bridge.addMapAnalyticsEvent_waypoint(40, place("Exit"));
        bridge.addMapAnalyticsEvent_waypoint(kBeyond, nullptr);
    });
    ASSERT_EQ(package.marketinganalyticsevents_size(), 2);
    EXPECT_EQ(package.marketinganalyticsevents(0).campaignid(), "feed-3");
    EXPECT_EQ(package.marketinganalyticsevents(0).mobileeventtype(),
              MobileAnalyticsProto::MOBILE_EVENT_TYPE_MARKETING_KIND_30);
    EXPECT_EQ(package.marketinganalyticsevents(0).interactiontype(),
              MobileAnalyticsProto::MARKETING_INTERACTION_TYPE_35);
    // Kinds beyond 32 bits arrive as unknown ones.
    EXPECT_EQ(package.marketinganalyticsevents(1).mobileeventtype(),
              MobileAnalyticsProto::MOBILE_EVENT_TYPE_MARKETING);
    EXPECT_EQ(package.marketinganalyticsevents(1).interactiontype(),
              MobileAnalyticsProto::MARKETING_INTERACTION_TYPE_0);
    ASSERT_EQ(package.mapanalyticsevents_size(), 2);
    EXPECT_EQ(package.mapanalyticsevents(0).waypoint().name(), "Exit");
    EXPECT_EQ(package.mapanalyticsevents(0).actiontype(), MobileAnalyticsProto::MAP_ANALYTICS_ACTION_TYPE_40);
    // The event is still recorded without a waypoint; the field is simply unset.
    EXPECT_FALSE(package.mapanalyticsevents(1).has_waypoint());
    EXPECT_EQ(package.mapanalyticsevents(1).actiontype(), MobileAnalyticsProto::MAP_ANALYTICS_ACTION_TYPE_0);
}

TEST_F(VLVelnoraLibCalibrationTest, OutsideCalibrationModeTheSessionCallsDoNothing) {
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    // The refusal comes from the mode, as the log and map data play no part in this test: no venue
    // has been seeded and none is needed for the answer.
    EXPECT_FALSE(bridge.startCalibration(VLZone(5, 7, 70)));
    // The remaining calls of a session follow in their usual order although none was started. Each
    // must return quietly, and the checks after them show that no sensor, Wi-Fi monitor or beacon
    // ranging was switched on.
    bridge.setGroundTruth({markAt(70, 1.0, 10.0)});
    bridge.addDescription("ignored");
    bridge.processData();
    bridge.stopCalibration();
    EXPECT_FALSE(bridge.shared()->sensor->isListening());
    EXPECT_FALSE(bridge.shared()->wireless->core().wifiMonitor().isListening());
    EXPECT_TRUE(bridge.shared()->wireless->rangedUuids().empty());
    // The mark handed over above was not kept for a later session either.
    EXPECT_TRUE(bridge.groundTruthEvents.empty());
}

TEST_F(VLVelnoraLibCalibrationTest, ACalibrationSessionCapturesRangesKnownBeaconsAndHandsItsRecordingOver) {
    // Declared before the bridge, as is the recorder below, so both outlive it; locals are
    // destroyed in reverse order.
    VelnoraCpp::TestSupport::ScopedMapData mapData;
    CalibrationRecorder host;
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModeCalibration);
    seedSurveyedVenues();
    VelnoraCpp::CalibrationManager* const calibration = bridge.shared()->cpp->getCalibrationManager();
    ASSERT_NE(calibration, nullptr);
    // The manager gets the plain address of a local object, which is why the test has to take the
    // registration back at its end.
    calibration->registerObserver(&host);

    // A property whose buildings have no beacon information: Wi-Fi connectivity but no ranging. (The
    // engine's own start switches unfiltered beacon scanning on; waiting for it keeps it apart.)
    ASSERT_TRUE(bridge.startCalibration(VLZone(6, 9, 90)));
    VelnoraCpp::EngineClock::waitUntilIdle();
    EXPECT_TRUE(bridge.shared()->sensor->isListening());
    EXPECT_TRUE(bridge.shared()->wireless->core().wifiMonitor().isListening());
    EXPECT_TRUE(bridge.shared()->wireless->rangedUuids().empty());

    // Started while the session for property 6 is still running, with no stop in between. The
    // single package at the end belongs to property 5, so the earlier session leaves no package of
    // its own.
    ASSERT_TRUE(bridge.startCalibration(VLZone(5, 7, 70)));
    VelnoraCpp::EngineClock::waitUntilIdle();
    // Just the one identifier of building 7, now in its hyphenated form. The list was empty for
    // property 6, so it comes from this venue's data.
    EXPECT_EQ(bridge.shared()->wireless->rangedUuids(),
              (std::vector<std::string>{"f7826da6-4fa2-4e98-8024-bc5b71e0893e"}));
    // The null entry is skipped, and the one real mark is recorded.
    bridge.setGroundTruth({markAt(70, 1.0, 10.0), nullptr});
    bridge.setGroundTruth({markAt(71, 3.0, 20.0), markAt(72, 4.0, 30.0)});
    // The bridge's own list holds only the marks of the latest call: two, starting with floor 71.
    // The mark on floor 70 has left this list but not the recording, where all three turn up
    // below.
    ASSERT_EQ(bridge.groundTruthEvents.size(), 2u);
    EXPECT_EQ(bridge.groundTruthEvents[0]->getFloorId(), 71);
    bridge.addDescription("atrium");
    // Stopping ends motion sensing, Wi-Fi monitoring and ranging together. What has been captured
    // survives it, because the package read below still has the notes and the marks.
    bridge.stopCalibration();
    EXPECT_FALSE(bridge.shared()->sensor->isListening());
    EXPECT_FALSE(bridge.shared()->wireless->core().wifiMonitor().isListening());
    EXPECT_TRUE(bridge.shared()->wireless->rangedUuids().empty());
    // Called after the stop, so the package that the recorder receives covers the whole session.
    bridge.processData();

    const auto sent = host.sent.all();
    // Fatal, since the next lines read the first entry; it also rules out a package being handed
    // over twice.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 5);
    const std::shared_ptr<VelnoraCpp::ByteArray> bytes = sent[0].second.get(3);
    ASSERT_NE(bytes, nullptr);
    // The package travels as serialized bytes and is parsed back here, so the checks see what a
    // receiver would see.
    const std::vector<char> raw = bytes->getCharArray();
    CalibrationProto::DataCapturePackage package;
    ASSERT_TRUE(package.ParseFromArray(raw.data(), static_cast<int>(raw.size())));
    EXPECT_EQ(package.propertyid(), 5);
    EXPECT_EQ(package.notes(), "atrium");
    // One mark from the first call and two from the second: the recording adds up over the calls,
    // in the order they were made, so index 2 is the mark on floor 72 at time 30.
    ASSERT_EQ(package.groundtruthevents_size(), 3);
    EXPECT_EQ(package.groundtruthevents(2).floorid(), 72);
    EXPECT_DOUBLE_EQ(package.groundtruthevents(2).systemtime_ms(), 30.0);
    // Has to come before the recorder goes out of scope. The bridge and its manager are destroyed
    // before it as well, but until then the manager would still hold its address.
    calibration->unRegisterObserver(&host);
}

}  // namespace
}  // namespace Velnora

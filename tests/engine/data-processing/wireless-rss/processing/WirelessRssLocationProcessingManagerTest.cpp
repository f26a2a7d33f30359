/*
 * These tests drive the manager that turns a processing config into Wi-Fi and BLE RSS processors
 * and passes their position results on to listeners. Configuration tests call applyConfig and then
 * look at the processors and at the hub in which these register. The other tests hand results
 * straight to the manager's own callbacks and check three outputs: the broadcast, the
 * internal-state record and the developer plot. Current, AlgorithmParams and the singleton
 * managers are shared by the whole process, so the fixture resets them around each test. Work
 * queued on an executor has to be flushed before its effect is read.
 */
#include "engine/data-processing/wireless-rss/WirelessRssLocationProcessingManager.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/wireless-rss/WirelessRssProcessing.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/proto/CppInternalStateProto.pb.h"
#include "engine/swig-bridge/CppInternalStateCallback.h"
#include "engine/utils/helpers/JSONBase.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ToastSink.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// Counts the results each position face receives.
class CountingPositionListener : public IRssWifiPositionListener, public IRssBlePositionListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onRssWifiPositions(std::shared_ptr<const RssPositions> /*positions*/) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++wifi;
    }
    void onRssBlePositions(std::shared_ptr<const RssPositions> /*positions*/) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++ble;
    }
    int wifiCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return wifi;
    }
    int bleCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return ble;
    }

  private:
    // Mutable so that the const count getters can lock it too.
    mutable std::mutex mutex_;
    int wifi = 0;
    int ble = 0;
};

// Keeps the last record the internal-state manager hands to the host.
class RecordingStateCallback : public CppInternalStateCallback {
  public:
    void sendCppInternalStatePackage(int32_t propertyId, HashMap<int32_t, ByteArray> package) override {
        // The package is keyed by property id. A missing entry or bytes that fail to parse leave
        // the record as it was, so a reader sees an empty optional and not a half-filled message.
        const auto bytes = package.get(propertyId);
        if (bytes == nullptr) return;
        CppInternalStateProto::CppInternalState parsed;
        if (bytes->parseToProtobuf(parsed)) record = parsed;
    }
    std::optional<CppInternalStateProto::CppInternalState> record;
};

// The caller owns the result. The tests pass get() on the temporary, which lives until the end of
// that full expression, so the pointer is good for the applyConfig call and no longer.
std::unique_ptr<DataProcessingConfig> config(int buildingId, bool wifi, bool ble) {
    auto result = std::make_unique<DataProcessingConfig>();
    result->setPropertyId(StandardVenue::kPropertyId);
    result->setBuildingId(buildingId);
    result->setProcessWifiRssLocation(wifi);
    result->setProcessBleRssLocation(ble);
    return result;
}

// A result with one floor whose position has the given accuracy (metres).
std::shared_ptr<const RssPositions> positionsWithAccuracy(int floorId, float accuracy_m) {
    // The result and its position carry the same timestamp, and the map key equals the position's
    // floor id. The building is fixed to building 1, so floor ids should come from there.
    auto positions = std::make_shared<RssPositions>(1000.0);
    auto position = std::make_shared<Position>(StandardVenue::kPropertyId, StandardVenue::kBuilding1, floorId,
                                               20.0, 25.0, accuracy_m, 1000.0);
    positions->set(floorId, std::make_shared<RssFloorPosition>(position, Prob(1.0)));
    return positions;
}

class WirelessRssLocationProcessingManagerTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        CppInternalStateManager::getInstance()->resetForTesting();
        // With both scale factors at 1, map units equal metres, so coordinates and accuracies in
        // the tests need no conversion.
        Current::map_to_real_scf = 1.0f;
        Current::real_to_map_scf = 1.0f;
        // No current floor by default; tests that depend on one set it themselves.
        Current::floor_id = -1;
        Current::property_id = StandardVenue::kPropertyId;
        venue_ = TestSupport::standardVenue();
        TestSupport::installVenueProperty(*venue_);
        // Both buildings are cached up front because one test moves a running processor from
        // building 1 to building 2.
        for (const int building : {StandardVenue::kBuilding1, StandardVenue::kBuilding2}) {
            manager().putBuildingData(building, std::make_shared<InitBuildingDataUiDetectPos>(
                                                    building, venue_->buildingItems(building), 3, nullptr));
        }
        rss_ = std::make_unique<WirelessRssLocationProcessingManager>(nullptr, &hub_);
        // The manager has one Observable base per position face, so the call must name which one
        // it means. The same listener registers once with each.
        rss_->Observable<IRssWifiPositionListener>::registerObserver(&listener_);
        rss_->Observable<IRssBlePositionListener>::registerObserver(&listener_);
    }
    void TearDown() override {
        // The manager goes first, while the hub and listener it points to still exist and before
        // the global state under it is reset.
        rss_.reset();
        TestSupport::resetDeveloperTools();
        CppInternalStateManager::getInstance()->resetForTesting();
        AlgorithmParams::resetForTesting();
        Current::floor_id = -1;
        Current::property_id = -1;
        MapDataFixture::TearDown();
    }

    // The Wi-Fi position events recorded so far, with their trust verdicts.
    std::vector<bool> recordedWifiTrust() {
        RecordingStateCallback callback;
        CppInternalStateManager::getInstance()->setCppInternalStateCallback(&callback);
        CppInternalStateManager::getInstance()->sendPackage();
        // Starting afresh after each read means the next call returns just the events recorded
        // since. The accuracy cases rely on this when they compare with a one-element list.
        CppInternalStateManager::getInstance()->resetForTesting();
        std::vector<bool> trust;
        // No delivered record and a record without events both give an empty list, so an empty
        // result covers either case.
        if (!callback.record) return trust;
        for (const auto& event : callback.record->wifipositionevents()) trust.push_back(event.trusted());
        return trust;
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    TestSupport::FakeProcessingListeners hub_;
    CountingPositionListener listener_;
    // Declared last, hence destroyed first: it holds pointers to hub_ and listener_.
    std::unique_ptr<WirelessRssLocationProcessingManager> rss_;
};

TEST_F(WirelessRssLocationProcessingManagerTest, WifiOnlyCreatesTheWifiProcessorForTheConfiguredBuilding) {
    EXPECT_TRUE(rss_->applyConfig(config(StandardVenue::kBuilding1, true, false).get()));
    const WirelessRssProcessing* wifi = rss_->getWifiProcessor();
    ASSERT_NE(wifi, nullptr);
    EXPECT_EQ(rss_->getBleProcessor(), nullptr);
    EXPECT_EQ(wifi->getRssType(), Common::RSS_WIFI);
    // The building is set by queued work, so the id is read after a flush. The getter returns a
    // pointer to const, hence the cast.
    const_cast<WirelessRssProcessing*>(wifi)->flush();
    EXPECT_EQ(wifi->getBuildingId(), StandardVenue::kBuilding1);
    EXPECT_EQ(hub_.listeners<IRssSmoothWifiListener>().size(), 1u);
    EXPECT_TRUE(hub_.listeners<IRssSmoothBleListener>().empty());
}

TEST_F(WirelessRssLocationProcessingManagerTest, ASecondConfigurationReinitialisesTheSameProcessor) {
    ASSERT_TRUE(rss_->applyConfig(config(StandardVenue::kBuilding1, true, false).get()));
    const WirelessRssProcessing* first = rss_->getWifiProcessor();
    // Wi-Fi stays on while the building changes, so its processor is kept; BLE is newly on, so the
    // same call creates one.
    ASSERT_TRUE(rss_->applyConfig(config(StandardVenue::kBuilding2, true, true).get()));
    const WirelessRssProcessing* second = rss_->getWifiProcessor();
    EXPECT_EQ(second, first);
    ASSERT_NE(second, nullptr);
    const_cast<WirelessRssProcessing*>(second)->flush();
    EXPECT_EQ(second->getBuildingId(), StandardVenue::kBuilding2);
    ASSERT_NE(rss_->getBleProcessor(), nullptr);
    EXPECT_EQ(rss_->getBleProcessor()->getRssType(), Common::RSS_BLE);

    // Both off: everything is released and unregistered.
    EXPECT_TRUE(rss_->applyConfig(nullptr));
    EXPECT_EQ(rss_->getWifiProcessor(), nullptr);
    EXPECT_EQ(rss_->getBleProcessor(), nullptr);
    EXPECT_TRUE(hub_.listeners<IRssSmoothWifiListener>().empty());
    EXPECT_TRUE(hub_.listeners<IRssSmoothBleListener>().empty());
}

TEST_F(WirelessRssLocationProcessingManagerTest, EmptyOrNullResultsReachNoListener) {
    rss_->onRssWifiPositions(std::make_shared<RssPositions>(1000.0));
    rss_->onRssBlePositions(std::make_shared<RssPositions>(1000.0));
    rss_->onRssWifiPositions(nullptr);
    EXPECT_EQ(listener_.wifiCount(), 0);
    EXPECT_EQ(listener_.bleCount(), 0);
    // The same calls with a one-floor result do arrive, which shows that the zeros above come from
    // filtering and not from a missing registration.
    rss_->onRssWifiPositions(positionsWithAccuracy(StandardVenue::kB1Floor1, 5.0f));
    rss_->onRssBlePositions(positionsWithAccuracy(StandardVenue::kB1Floor1, 5.0f));
    EXPECT_EQ(listener_.wifiCount(), 1);
    EXPECT_EQ(listener_.bleCount(), 1);
}

TEST_F(WirelessRssLocationProcessingManagerTest,
       CurrentFloorPositionsUpToSeventyMetresAreRecordedAsAccurate) {
    Current::floor_id = StandardVenue::kB1Floor1;
    // Recording off: listeners still hear the result, nothing is recorded.
    rss_->onRssWifiPositions(positionsWithAccuracy(StandardVenue::kB1Floor1, 70.0f));
    EXPECT_EQ(listener_.wifiCount(), 1);
    // Switched on after the first result, so the empty read also shows that the earlier result was
    // not held back for later.
    AlgorithmParams::record_cpp_internal_state = true;
    EXPECT_TRUE(recordedWifiTrust().empty());

    struct Case {
        float accuracy_m;
        bool accurate;
    };
    // The limit is inclusive: 70.0 m gives a trusted event. At 70.5 m the event is still recorded,
    // but as untrusted.
    for (const Case& c : {Case{70.0f, true}, Case{70.5f, false}}) {
        SCOPED_TRACE(c.accuracy_m);
        rss_->onRssWifiPositions(positionsWithAccuracy(StandardVenue::kB1Floor1, c.accuracy_m));
        // Braces matter here: they build a list holding the verdict, whereas parentheses would
        // take the bool as a size.
        EXPECT_EQ(recordedWifiTrust(), std::vector<bool>{c.accurate});
    }
    // A result without the current floor is broadcast but not recorded.
    rss_->onRssWifiPositions(positionsWithAccuracy(StandardVenue::kB1Floor2, 5.0f));
    EXPECT_TRUE(recordedWifiTrust().empty());
    // One result with recording off, two from the cases and one for the other floor make four
    // broadcasts.
    EXPECT_EQ(listener_.wifiCount(), 4);
}

TEST_F(WirelessRssLocationProcessingManagerTest, EllipsesArePlottedOnlyWithTheirSwitchOn) {
    ASSERT_TRUE(rss_->applyConfig(config(StandardVenue::kBuilding1, true, true).get()));
    TestSupport::ToastSink sink;
    DeveloperManager::getInstance()->setTestingModuleCallback(&sink);
    Current::floor_id = StandardVenue::kB1Floor1;
    rss_->onRssWifiPositions(positionsWithAccuracy(StandardVenue::kB1Floor1, 5.0f));
    rss_->onRssBlePositions(positionsWithAccuracy(StandardVenue::kB1Floor1, 5.0f));
    // Just the BLE switch is turned on, after one result of each type has already passed without a
    // plot.
    DeveloperParams::plot_ble_rss_ellipse = true;
    rss_->onRssBlePositions(positionsWithAccuracy(StandardVenue::kB1Floor1, 5.0f));
    // Not the current floor: broadcast, not plotted.
    rss_->onRssBlePositions(positionsWithAccuracy(StandardVenue::kB1Floor2, 5.0f));
    // The plot task hands its output to the developer manager, so the executor is flushed first
    // and the manager second. In the reverse order the plot could arrive after the updates are
    // read.
    rss_->getExecutor(WirelessRssLocationProcessingManager::kExecutorPlot)->flush();
    DeveloperManager::getInstance()->flush();
    const auto updates = sink.updates();
    TestSupport::resetDeveloperTools();
    // Of four results one is plotted: the Wi-Fi one has no switch on, the first BLE one came
    // before the switch, and the last is for another floor.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].first, "ble_rss_ellipse");
    rapidjson::Document plot;
    ASSERT_TRUE(JSONBase::initDocument(updates[0].second, plot));
    EXPECT_EQ(plot["fId"].GetInt(), StandardVenue::kB1Floor1);
    EXPECT_DOUBLE_EQ(plot["x"].GetDouble(), 20.0);
    EXPECT_EQ(listener_.bleCount(), 3);
}

}  // namespace
}  // namespace VelnoraCpp

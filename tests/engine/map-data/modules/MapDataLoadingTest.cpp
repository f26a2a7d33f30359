// The map-data manager's loading paths, driven through the host's two callbacks over an in-memory server
// and store (FakeMapHost); the tests assert on the host's call log which path a load took.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/SdkErrorType.h"
#include "engine/core/SdkUpdateType.h"
#include "engine/database/DatabaseManager.h"
#include "engine/database/NetworkManager.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/swig-bridge/BuildingDataCallback.h"
#include "engine/swig-bridge/BuildingDataType.h"
#include "engine/swig-bridge/DatabaseCallback.h"
#include "engine/swig-bridge/OnPropertyListDownloadListener.h"
#include "engine/swig-bridge/PropertyDataCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/ManagerRegistry.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using Log = std::vector<std::string>;
using TestSupport::FakeMapHost;
using TestSupport::StandardVenue;
using Download = FakeMapHost::Download;

constexpr int kProperty = StandardVenue::kPropertyId;
constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kOtherBuilding = StandardVenue::kBuilding2;

// A store whose building reads throw a given number of times before they reach the fake host.
class ThrowingStore : public DatabaseCallback {
  public:
    explicit ThrowingStore(FakeMapHost& host) : host_(host) {}
    void populatePropertyInfoJsonList(std::vector<std::string>& out) override {
        host_.populatePropertyInfoJsonList(out);
    }
    std::string getPropertyInfoJson(int32_t propertyId) override {
        return host_.getPropertyInfoJson(propertyId);
    }
    int32_t getPropertyData(int32_t propertyId, HashMap<int32_t, ByteArray>* out) override {
        return host_.getPropertyData(propertyId, out);
    }
    int32_t getBuildingData(int32_t buildingId, BuildingDataType type,
                            HashMap<int32_t, ByteArray>* out) override {
        if (throwsLeft_ > 0) {
            --throwsLeft_;
            throw std::runtime_error("store is locked");
        }
        return host_.getBuildingData(buildingId, type, out);
    }
    std::atomic<int> throwsLeft_{0};

  private:
    FakeMapHost& host_;
};

class RecordingListener : public OnPropertyListDownloadListener {
  public:
    void onPropertyListDownloadSuccess() override { record("success"); }
    void onPropertyListDownloadStatusUpdate(SdkUpdateType update) override {
        record("status(" + std::to_string(update) + ")");
    }
    void onPropertyListDownloadFailure(SdkErrorType error) override {
        record("failure(" + std::to_string(error) + ")");
    }
    bool waitFor(const std::string& event) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
            return std::find(events_.begin(), events_.end(), event) != events_.end();
        });
    }
    Log events() {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

  private:
    void record(const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    Log events_;
};

// The standard venue's buildings 1 and 2 on the scripted host's server, version 3.
class MapDataLoadingTest : public TestSupport::HostedMapDataFixture {
  protected:
    void SetUp() override {
        HostedMapDataFixture::SetUp();
        Current::property_id = -1;
        Current::building_id = -1;
        venue_ = TestSupport::standardVenue();
        host_.serveVenue(*venue_, {kBuilding, kOtherBuilding}, 3);
    }
    void TearDown() override {
        HostedMapDataFixture::TearDown();
        Current::property_id = -1;
        Current::building_id = -1;
    }

    // The venue's description and property data on the server and in the store, in memory nowhere.
    void storeEverything() {
        host_.setStorePropertyList({venue_->descriptionJson()});
        host_.setStorePropertyData(kProperty, venue_->propertyItems(), 3);
        host_.setStoreBuildingData(kBuilding, venue_->buildingItems(kBuilding), 3);
        host_.setStoreBuildingData(kOtherBuilding, venue_->buildingItems(kOtherBuilding), 3);
    }

    // Loads the description list and forgets the calls that took.
    void loadList() {
        ASSERT_NE(manager().getPropertyInfos(), nullptr);
        host_.clearLog();
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

TEST_F(MapDataLoadingTest, PropertyListDownloadsFirstAndFallsBackToTheStore) {
    struct Case {
        const char* name;
        bool downloadFails;
        bool storeHoldsList;
        bool expectList;
        Log expectedLog;
    };
    const Case cases[] = {
        // The list task installs the downloaded list, then the load reads it once more.
        {"downloaded", false, false, true, {"downloadList()", "readList()", "readList()"}},
        {"store fallback", true, true, true, {"downloadList()", "readList()"}},
        {"both failing", true, false, false, {"downloadList()", "readList()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().reset();
        NetworkManager network(5);  // a fresh list-downloaded flag
        network.setNetworkCallback(&host_);
        TestSupport::ManagerRegistry managers(&database_, &network, &routing_);
        manager().setVelnoraManagers(&managers);
        host_.clearStore();
        host_.clearLog();
        if (c.storeHoldsList) host_.setStorePropertyList({venue_->descriptionJson()});
        host_.setAlwaysFail(Download::LIST, c.downloadFails);

        EXPECT_EQ(manager().getPropertyInfo(kProperty) != nullptr, c.expectList);
        EXPECT_EQ(host_.callLog(), c.expectedLog);
        EXPECT_EQ(manager().getCachedPropertyInfos()->empty(), !c.expectList);
        EXPECT_EQ(manager().getBuildingIdByFloorId(StandardVenue::kB1Floor1), c.expectList ? kBuilding : -1);
        manager().reset();
    }
    host_.setAlwaysFail(Download::LIST, false);
}

TEST_F(MapDataLoadingTest, HeldListIsReturnedWithoutTheHost) {
    EXPECT_EQ(manager().getPropertyInfo(-1), nullptr);
    EXPECT_TRUE(host_.callLog().empty());
    manager().setVelnoraManagers(nullptr);  // keeps the managers set before

    loadList();
    EXPECT_NE(manager().getPropertyInfos(), nullptr);
    EXPECT_NE(manager().getPropertyInfo(kProperty), nullptr);
    EXPECT_EQ(manager().getAllPropertyIds().size(), 1u);
    EXPECT_TRUE(host_.callLog().empty());

    // A property the list lacks runs a list load on every call; after the first successful download
    // that load is a store read.
    EXPECT_EQ(manager().getPropertyInfo(42), nullptr);
    EXPECT_EQ(manager().getPropertyInfo(42), nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"readList()", "readList()"}));
}

// A host that replaces its engine makes the new one before the old one goes: the managers the newer one
// set stay when the old one is released, and only the release of their own registry clears them.
TEST_F(MapDataLoadingTest, TheManagersOfTheLatestRegistryOutliveAnEarlierOnesRelease) {
    NetworkManager network(5);
    network.setNetworkCallback(&host_);
    TestSupport::ManagerRegistry latest(&database_, &network, &routing_);
    manager().setVelnoraManagers(&latest);
    manager().clearVelnoraManagers(&managers_);
    EXPECT_NE(manager().getPropertyInfo(kProperty), nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"downloadList()", "readList()", "readList()"}));

    manager().reset();
    manager().setVelnoraManagers(&latest);
    manager().clearVelnoraManagers(&latest);
    host_.clearLog();
    EXPECT_EQ(manager().getPropertyInfo(kProperty), nullptr);
    EXPECT_TRUE(host_.callLog().empty());
}

TEST_F(MapDataLoadingTest, HandedOutListIsNeverChanged) {
    loadList();
    const auto handedOut = manager().getCachedPropertyInfos();
    ASSERT_EQ(handedOut->size(), 1u);

    // Property data of a property the list lacks: its description joins the list as a new list object.
    auto other = std::make_unique<TestSupport::VenueBuilder>(7);
    host_.setStorePropertyData(7, other->propertyItems(), 1);
    host_.setStorePropertyList({venue_->descriptionJson(), other->descriptionJson()});
    ASSERT_NE(manager().getOrDownloadPropertyData(7), nullptr);

    EXPECT_EQ(handedOut->size(), 1u);
    EXPECT_EQ(manager().getCachedPropertyInfos()->size(), 2u);
}

TEST_F(MapDataLoadingTest, AsyncListRetriesAndInstallsTheListInTheManager) {
    host_.failNext(Download::LIST, 2);
    RecordingListener listener;
    {
        NetworkManager network(2);
        network.setNetworkCallback(&host_);
        network.downloadPropertyListAsync(&listener);
        ASSERT_TRUE(listener.waitFor("success"));
    }
    EXPECT_EQ(listener.events(),
              (Log{"status(19)", "failure(20)", "status(19)", "failure(20)", "status(19)", "success"}));
    ASSERT_NE(manager().getCachedPropertyInfo(kProperty), nullptr);
    EXPECT_EQ(manager().getPropertyIdByBuildingId(kOtherBuilding), kProperty);
}

TEST_F(MapDataLoadingTest, PropertyDataDownloadsThenReadsAndItsDescriptionLoadsTheList) {
    // The property data asks for its description while it is built, which loads the list within the
    // property load.
    EXPECT_NE(manager().getOrDownloadPropertyData(kProperty), nullptr);
    EXPECT_EQ(host_.callLog(),
              (Log{"downloadProperty(1)", "readProperty(1)", "downloadList()", "readList()", "readList()"}));
    host_.clearLog();
    EXPECT_NE(manager().providePropertyData(kProperty), nullptr);
    EXPECT_TRUE(host_.callLog().empty());
    EXPECT_EQ(manager().getCachedPropertyIds().size(), 1u);

    // A failed download reads the store alone; nothing anywhere gives null and holds nothing.
    manager().reset();
    manager().setVelnoraManagers(&managers_);
    loadList();
    host_.failNext(Download::PROPERTY, 1);
    host_.setStorePropertyData(kProperty, venue_->propertyItems(), 3);
    EXPECT_NE(manager().getOrDownloadPropertyData(kProperty), nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"downloadProperty(1)", "readProperty(1)"}));

    host_.clearLog();
    host_.failNext(Download::PROPERTY, 1);
    EXPECT_EQ(manager().getOrDownloadPropertyData(9), nullptr);
    // The data built from nothing still asks for its description, which the list lacks.
    EXPECT_EQ(host_.callLog(), (Log{"downloadProperty(9)", "readProperty(9)", "readList()"}));
    EXPECT_EQ(manager().getCachedPropertyData(9), nullptr);
    EXPECT_EQ(manager().getOrDownloadPropertyData(-1), nullptr);
}

TEST_F(MapDataLoadingTest, AsyncLoadsReportThroughTheirCallbacks) {
    loadList();
    struct PropertyResult : PropertyDataCallback {
        void onPropertyDataReady(std::shared_ptr<PropertyData> data) override { ready = data != nullptr; }
        void onPropertyDataFailure(int32_t id, std::string text) override {
            failedId = id;
            message = text;
        }
        bool ready = false;
        int32_t failedId = 0;
        std::string message;
    };
    struct BuildingResult : BuildingDataCallback {
        void onBuildingDataReady(std::shared_ptr<BuildingDataUI> ui) override { ready = ui != nullptr; }
        void onBuildingDataFailure(int32_t id, std::string) override { failedId = id; }
        bool ready = false;
        int32_t failedId = 0;
    };
    auto property = std::make_shared<PropertyResult>();
    auto missing = std::make_shared<PropertyResult>();
    auto building = std::make_shared<BuildingResult>();
    auto missingBuilding = std::make_shared<BuildingResult>();
    manager().getOrDownloadPropertyDataAsync(kProperty, property);
    manager().getOrDownloadPropertyDataAsync(77, missing);
    manager().getBuildingDataUiAsync(kBuilding, building);
    manager().getBuildingDataUiAsync(77, missingBuilding);
    manager().getBuildingDataUiAsync(kOtherBuilding, nullptr);  // loads all the same
    manager().reset();                                          // waits for the queue
    EXPECT_TRUE(property->ready);
    EXPECT_EQ(missing->failedId, 77);
    EXPECT_EQ(missing->message, "Failed to load property data");
    EXPECT_TRUE(building->ready);
    EXPECT_EQ(missingBuilding->failedId, 77);
    EXPECT_EQ(host_.countCalls("read(2, UI)"), 1);
}

TEST_F(MapDataLoadingTest, BuildingPartLoadersTakeTheirPaths) {
    loadList();
    // First request of a building not in memory: the whole building is downloaded, then the part's
    // type is read; the next request is served from memory.
    const auto ui = manager().getOrDownloadBuildingDataUi(kBuilding);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"download(1)", "read(1, UI)"}));
    EXPECT_EQ(host_.lastPropertyIdOfDownloadedBuilding(), kProperty);
    host_.clearLog();
    EXPECT_EQ(manager().provideBuildingData(kBuilding), ui);
    EXPECT_TRUE(host_.callLog().empty());

    // Held without the part: completed from the store, the held parts stay.
    EXPECT_NE(manager().getOrDownloadBuildingDataDetect(kBuilding), nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"read(1, DETECT)"}));
    EXPECT_EQ(manager().getCachedBuildingDataUi(kBuilding), ui);
    host_.clearLog();

    // Held without positioning and the store gives nothing: download and read everything, replacing the
    // held building data.
    host_.clearStore();
    const auto held = manager().getCachedBuildingData(kBuilding);
    const auto pos = manager().getOrDownloadBuildingDataPos(kBuilding);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"read(1, POS)", "download(1)", "read(1, UI_DETECT_POS)"}));
    const auto replaced = manager().getCachedBuildingData(kBuilding);
    EXPECT_NE(replaced, held);
    EXPECT_NE(replaced->getUi(), nullptr);
    EXPECT_NE(replaced->getDetect(), nullptr);
    EXPECT_EQ(replaced->getPositioning(), pos);
    EXPECT_NE(manager().getCachedBuildingDataUi(kBuilding), ui);

    // The calibration loader takes the same path with its own type.
    host_.clearLog();
    EXPECT_NE(manager().getOrDownloadBuildingDataCal(kOtherBuilding), nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"download(2)", "read(2, CAL)"}));
    EXPECT_NE(manager().getCachedBuildingDataUi(kOtherBuilding), nullptr);
}

TEST_F(MapDataLoadingTest, DisplayPartMergesIntoHeldDetectionData) {
    loadList();
    const auto detect = manager().getOrDownloadBuildingDataDetect(kBuilding);
    ASSERT_NE(detect, nullptr);
    host_.clearLog();
    EXPECT_NE(manager().getOrDownloadBuildingDataUi(kBuilding), nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"read(1, UI)"}));
    EXPECT_EQ(manager().getCachedBuildingDataDetect(kBuilding), detect);
    EXPECT_NE(manager().getCachedBuildingDataUi(kBuilding), nullptr);
}

TEST_F(MapDataLoadingTest, IdsBelowTheLoadersRangeMakeNoHostCall) {
    loadList();
    EXPECT_EQ(manager().getOrDownloadBuildingDataPos(0), nullptr);
    EXPECT_EQ(manager().getOrDownloadBuildingDataCal(0), nullptr);
    EXPECT_EQ(manager().getOrDownloadBuildingDataDetect(0), nullptr);
    EXPECT_EQ(manager().getOrDownloadBuildingDataUi(-1), nullptr);
    EXPECT_TRUE(host_.callLog().empty());
    // The display loader accepts 0; the network manager refuses to download it, so only the store is read.
    EXPECT_EQ(manager().getOrDownloadBuildingDataUi(0), nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"read(0, UI)"}));
}

TEST_F(MapDataLoadingTest, FailedDownloadReadsTheStoreAlone) {
    loadList();
    storeEverything();
    host_.failNext(Download::BUILDING, 1);
    EXPECT_NE(manager().getOrDownloadBuildingDataPos(kBuilding), nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"download(1)", "read(1, UI_DETECT_POS)"}));

    host_.clearLog();
    host_.clearStore();
    host_.failNext(Download::BUILDING, 1);
    EXPECT_EQ(manager().getOrDownloadBuildingDataUi(kOtherBuilding), nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"download(2)", "read(2, UI)"}));
    EXPECT_EQ(manager().getCachedBuildingData(kOtherBuilding), nullptr);
}

TEST_F(MapDataLoadingTest, StoreReadThatThrowsGoesOnToTheNextSource) {
    loadList();
    ThrowingStore store(host_);
    database_.setDatabaseCallback(&store);
    store.throwsLeft_ = 1;
    // The download's store read throws; the store alone is read next.
    EXPECT_NE(manager().getOrDownloadBuildingDataUi(kBuilding), nullptr);
    EXPECT_EQ(host_.callLog(), (Log{"download(1)", "read(1, UI)"}));
    database_.setDatabaseCallback(&host_);
}

// A held building whose store now holds another version takes no part of the new version into the held
// data: the stored data replaces it.
TEST_F(MapDataLoadingTest, MergeOfAnotherStoredVersionReplacesTheHeldData) {
    loadList();
    const auto ui = manager().getOrDownloadBuildingDataUi(kBuilding);
    ASSERT_NE(ui, nullptr);
    const auto held = manager().getCachedBuildingData(kBuilding);

    host_.setStoreBuildingData(kBuilding, venue_->buildingItems(kBuilding), 4);
    ASSERT_NE(manager().getOrDownloadBuildingDataDetect(kBuilding), nullptr);
    const auto now = manager().getCachedBuildingData(kBuilding);
    EXPECT_NE(now, held);
    EXPECT_EQ(now->getVersion(), 4);
    EXPECT_EQ(now->getUi(), nullptr);  // reloads on the next request, from version 4
    host_.clearLog();
    const auto reloaded = manager().getOrDownloadBuildingDataUi(kBuilding);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded, ui);
    EXPECT_EQ(host_.callLog(), (Log{"read(1, UI)"}));
    EXPECT_EQ(manager().getCachedBuildingData(kBuilding), now);
}

TEST_F(MapDataLoadingTest, CacheUpdatesReadTheStoreFirst) {
    loadList();
    // Not held: display data.
    storeEverything();
    manager().updateCacheBuildingData(kBuilding);
    EXPECT_EQ(host_.callLog(), (Log{"read(1, UI)"}));
    ASSERT_NE(manager().getCachedBuildingDataUi(kBuilding), nullptr);
    EXPECT_EQ(manager().getCachedBuildingDataPos(kBuilding), nullptr);

    // Held with a positioning part: everything again.
    ASSERT_NE(manager().getOrDownloadBuildingDataPos(kBuilding), nullptr);
    host_.clearLog();
    const auto before = manager().getCachedBuildingData(kBuilding);
    manager().updateCacheBuildingData(kBuilding);
    EXPECT_EQ(host_.callLog(), (Log{"read(1, UI_DETECT_POS)"}));
    EXPECT_NE(manager().getCachedBuildingData(kBuilding), before);

    // The store gives nothing: downloaded; both failing keeps the held data.
    host_.clearLog();
    host_.clearStore();
    manager().updateCacheBuildingDataCal(kOtherBuilding);
    EXPECT_EQ(host_.callLog(), (Log{"read(2, CAL)", "download(2)", "read(2, CAL)"}));
    host_.clearLog();
    host_.clearStore();
    host_.failNext(Download::PROPERTY, 1);
    const auto propertyBefore = manager().getCachedPropertyData(kProperty);
    manager().updateCachePropertyData(kProperty);
    EXPECT_EQ(host_.callLog(), (Log{"readProperty(1)", "downloadProperty(1)"}));
    EXPECT_EQ(manager().getCachedPropertyData(kProperty), propertyBefore);
}

// A look-up of a property the list lacks installs a newly read list. With no property data held, the
// old property description then goes; the building and floor descriptions that callers still hold must
// keep telling their property and building.
TEST_F(MapDataLoadingTest, HeldDescriptionsOutliveAListReload) {
    loadList();
    const auto ui = manager().getOrDownloadBuildingDataUi(kBuilding);
    ASSERT_NE(ui, nullptr);
    const std::shared_ptr<FloorInfo> floor = manager().getFloorInfo(StandardVenue::kB2Floor0);
    ASSERT_NE(floor, nullptr);
    const std::weak_ptr<PropertyInfo> oldList = manager().getCachedPropertyInfo(kProperty);

    EXPECT_EQ(manager().getPropertyInfo(42), nullptr);
    EXPECT_TRUE(oldList.expired());

    const std::shared_ptr<BuildingInfo> building = ui->getBuildingInfo();
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->getPropertyId(), kProperty);
    EXPECT_EQ(building->getBuildingId(), kBuilding);
    const std::shared_ptr<FloorInfo> heldFloor = building->getFloorInfoMap().get(StandardVenue::kB1Floor1);
    ASSERT_NE(heldFloor, nullptr);
    EXPECT_EQ(heldFloor->getPropertyId(), kProperty);
    EXPECT_EQ(heldFloor->getBuildingId(), kBuilding);
    // A floor held alone: its building description has gone with the old list too.
    EXPECT_EQ(floor->getPropertyId(), kProperty);
    EXPECT_EQ(floor->getBuildingId(), kOtherBuilding);
    EXPECT_EQ(floor->getFloorId(), StandardVenue::kB2Floor0);
    // The look-ups return the new list's own descriptions.
    const std::shared_ptr<FloorInfo> looked = manager().getFloorInfo(StandardVenue::kB2Floor0);
    ASSERT_NE(looked, nullptr);
    EXPECT_NE(looked, floor);
    EXPECT_EQ(looked->getBuildingId(), kOtherBuilding);
    EXPECT_EQ(looked->getPropertyId(), kProperty);
}

// A refresh that reads the same data version takes the held building's shared objects over, its
// description among them, and indexes the building again from that description.
TEST_F(MapDataLoadingTest, SameVersionRefreshAfterAListReloadKeepsTheIndex) {
    loadList();
    ASSERT_NE(manager().getOrDownloadBuildingDataUi(kBuilding), nullptr);
    EXPECT_EQ(manager().getPropertyInfo(42), nullptr);
    const auto before = manager().getCachedBuildingData(kBuilding);
    host_.clearLog();

    manager().updateCacheBuildingData(kBuilding);
    EXPECT_EQ(host_.callLog(), (Log{"read(1, UI)"}));
    const auto after = manager().getCachedBuildingData(kBuilding);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->getVersion(), before->getVersion());
    EXPECT_EQ(manager().getPropertyIdByBuildingId(kBuilding), kProperty);
    EXPECT_EQ(manager().getBuildingIdByFloorId(StandardVenue::kB1Floor2), kBuilding);
    ASSERT_NE(after->getUi(), nullptr);
    ASSERT_NE(after->getUi()->getBuildingInfo(), nullptr);
    EXPECT_EQ(after->getUi()->getBuildingInfo()->getPropertyId(), kProperty);
}

TEST_F(MapDataLoadingTest, UnloadingKeepsTheCurrentPropertyAndBuilding) {
    loadList();
    ASSERT_NE(manager().getOrDownloadPropertyData(kProperty), nullptr);
    ASSERT_NE(manager().getOrDownloadBuildingDataPos(kBuilding), nullptr);
    ASSERT_NE(manager().getOrDownloadBuildingDataUi(kOtherBuilding), nullptr);
    routing_.getDistanceMaps().addToProperty(kProperty, 1, 2, 3.0f);
    routing_.getDistanceMaps().addToBuilding(kBuilding, 1, 2, 3.0f);
    routing_.getDistanceMaps().addToBuilding(kOtherBuilding, 1, 2, 3.0f);

    // The current property: nothing changes and routing is not told.
    Current::property_id = kProperty;
    manager().unloadPropertyData(kProperty);
    EXPECT_NE(manager().getCachedPropertyData(kProperty), nullptr);
    EXPECT_TRUE(routing_.getDistanceMaps().hasProperty(kProperty));

    // Another property: its data and its buildings' data go, except the current building.
    Current::property_id = -1;
    Current::building_id = kOtherBuilding;
    manager().unloadPropertyData(kProperty);
    EXPECT_EQ(manager().getCachedPropertyData(kProperty), nullptr);
    EXPECT_EQ(manager().getCachedBuildingData(kBuilding), nullptr);
    EXPECT_NE(manager().getCachedBuildingData(kOtherBuilding), nullptr);
    EXPECT_FALSE(routing_.getDistanceMaps().hasProperty(kProperty));
    EXPECT_FALSE(routing_.getDistanceMaps().hasBuilding(kBuilding));
    EXPECT_TRUE(routing_.getDistanceMaps().hasBuilding(kOtherBuilding));
    // The descriptions stay.
    EXPECT_EQ(manager().getPropertyIdByBuildingId(kBuilding), kProperty);

    // The positioning part alone, of any building.
    ASSERT_NE(manager().getOrDownloadBuildingDataPos(kOtherBuilding), nullptr);
    manager().unloadBuildingDataPos(kOtherBuilding);
    EXPECT_EQ(manager().getCachedBuildingDataPos(kOtherBuilding), nullptr);
    EXPECT_NE(manager().getCachedBuildingDataUi(kOtherBuilding), nullptr);
}

// ---- Concurrency: run under ThreadSanitizer with the rest of this executable.

// Loads on several threads, each re-entering the manager from the host's calls on the same thread (the
// building download asks for the building's property, the store read for the held building data, the
// polygon constructor for floor descriptions, the property data for its description, which loads the
// list through the network manager's queue while the load waits), while readers run.
TEST_F(MapDataLoadingTest, ReentrantHostCallsDuringLoadsCompleteWithoutDeadlock) {
    host_.setDownloadLatency(std::chrono::milliseconds(2));
    std::atomic<bool> loading{true};
    std::atomic<int> loaded{0};
    std::vector<std::thread> threads;
    threads.emplace_back([&] { loaded += manager().getOrDownloadPropertyData(kProperty) != nullptr; });
    threads.emplace_back([&] { loaded += manager().getPropertyInfo(kProperty) != nullptr; });
    // A building's display and detection parts need its description, so these start once the list is
    // in (while the property load may still run).
    const auto afterTheList = [&](auto load) {
        return [&, load] {
            while (manager().getCachedPropertyInfos()->empty()) std::this_thread::yield();
            loaded += load() ? 1 : 0;
        };
    };
    threads.emplace_back(
        afterTheList([] { return manager().getOrDownloadBuildingDataPos(kBuilding) != nullptr; }));
    threads.emplace_back(
        afterTheList([] { return manager().getOrDownloadBuildingDataUi(kOtherBuilding) != nullptr; }));
    threads.emplace_back(
        afterTheList([] { return manager().getOrDownloadBuildingDataDetect(kBuilding) != nullptr; }));
    std::thread reader([&] {
        while (loading.load()) {
            if (const auto list = manager().getCachedPropertyInfos()) {
                for (const auto& entry : *list) EXPECT_NE(entry.second, nullptr);
            }
            manager().getZoneByFloorId(StandardVenue::kB1Floor1);
            manager().getFloorInfo(StandardVenue::kB2Floor0);
            if (const auto ui = manager().getCachedBuildingDataUi(kBuilding)) ui->getBuildingInfo();
            std::this_thread::yield();
        }
    });
    for (auto& thread : threads) thread.join();
    loading = false;
    reader.join();
    EXPECT_EQ(loaded.load(), 5);
    EXPECT_EQ(host_.lastPropertyIdOfDownloadedBuilding(), kProperty);
    EXPECT_EQ(host_.countCalls("downloadList()"), 1);
}

// The positioning part enters its clusters into a spatial grid while display-part readers of the same
// building query theirs.
TEST_F(MapDataLoadingTest, ReadersRunDuringAPositioningPartsClusterInsertion) {
    loadList();
    const auto ui = manager().getOrDownloadBuildingDataUi(kBuilding);
    ASSERT_NE(ui, nullptr);
    const bool seen =
        ui->hasLineOfSight(StandardVenue::kB1Floor0, Mercator(12, 25), Mercator(48, 25), false, false);
    std::atomic<bool> loading{true};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (loading.load()) {
                const auto held = manager().getCachedBuildingDataUi(kBuilding);
                ASSERT_NE(held, nullptr);
                EXPECT_EQ(held->hasLineOfSight(StandardVenue::kB1Floor0, Mercator(12, 25), Mercator(48, 25),
                                               false, false),
                          seen);
                if (const auto pos = manager().getCachedBuildingDataPos(kBuilding)) {
                    pos->isPointLocationValid(StandardVenue::kB1Floor0, Mercator(15, 15));
                }
            }
        });
    }
    const auto pos = manager().getOrDownloadBuildingDataPos(kBuilding);  // merge from the store, same version
    loading = false;
    for (auto& reader : readers) reader.join();
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(manager().getCachedBuildingDataUi(kBuilding), ui);
}

}  // namespace
}  // namespace VelnoraCpp

// The property controller against an orchestrator whose loads are scripted (real map data in the
// engine's manager, real property objects): the download sequence and what its listener hears, the
// download status, unloading and removing, the information map built once, the loaded ids, the
// selection and the category look-up's threads.
#include "sdk/api/controllers/PropertyController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/DispatchQueue.h"
#include "sdk/api/CoreApi.h"
#include "sdk/api/listeners/PropertyCompletionListenerManager.h"
#include "tests/sdk/api/controllers/PropertyControllerTestDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::installVenueDescription;
using VelnoraCpp::TestSupport::installVenueProperty;
using VelnoraCpp::TestSupport::rect;
using Lines = std::vector<std::string>;

constexpr int64_t kUnknownProperty = 77;

// A host's download listener: one line per call, and whether any call but onProgress came from the
// main thread or the test's own thread.
class RecordingDownloadListener : public PropertyDownloadListener {
  public:
    explicit RecordingDownloadListener(CallLog& log) : log_(log) {}

    void onSuccess(int64_t propertyId) override { add("onSuccess " + std::to_string(propertyId)); }
    void onSuccess(int64_t propertyId, int64_t buildingId) override {
        add("onSuccess " + std::to_string(propertyId) + " " + std::to_string(buildingId));
    }
    void onFailureWithProperty(int64_t propertyId) override {
        add("onFailureWithProperty " + std::to_string(propertyId));
    }
    void onFailureWithBuilding(int64_t propertyId, int64_t buildingId) override {
        add("onFailureWithBuilding " + std::to_string(propertyId) + " " + std::to_string(buildingId));
    }
    void onProgress(int64_t propertyId, float percentage) override {
        log_.add("onProgress " + std::to_string(propertyId) + " " + std::to_string(percentage).substr(0, 3));
    }

    const std::thread::id testThread = std::this_thread::get_id();
    std::atomic<bool> calledOnMainOrTestThread{false};

  private:
    void add(std::string line) {
        if (DispatchQueue::isMainThread() || std::this_thread::get_id() == testThread)
            calledOnMainOrTestThread = true;
        log_.add(std::move(line));
    }
    CallLog& log_;
};

class RecordingCompletionListener : public PropertyCompletionListener {
  public:
    explicit RecordingCompletionListener(CallLog& log) : log_(log) {}
    void onCompletion(int64_t propertyId) override { log_.add("onCompletion " + std::to_string(propertyId)); }

  private:
    CallLog& log_;
};

class RecordingActionListener : public PropertyActionCompleteListener {
  public:
    explicit RecordingActionListener(CallLog& log) : log_(log) {}
    void completed(PropertyAction action, int64_t propertyId, bool sucessfully,
                   const std::optional<std::string>& error) override {
        log_.add(std::string("completed ") + (action == PropertyAction::Delete ? "Delete " : "Unload ") +
                 std::to_string(propertyId) + (sucessfully ? " done" : " not done") +
                 (error ? " error" : ""));
    }

  private:
    CallLog& log_;
};

// Property 5 with buildings 12, 13 and 14, each one floor; its description is in the engine.
class PropertyControllerTest : public VelnoraCpp::TestSupport::ControllerVenueFixture {
  protected:
    void SetUp() override {
        ControllerVenueFixture::SetUp();
        PropertyCompletionListenerManager::resetForTesting();
        venue_.boundary(rect(-100.0, -100.0, 400.0, 200.0));
        venue_.building(12).name("North").outline(rect(0.0, 0.0, 60.0, 60.0)).floor(1);
        venue_.building(13).name("East").outline(rect(100.0, 0.0, 160.0, 60.0)).floor(1);
        venue_.building(14).name("South").outline(rect(200.0, 0.0, 260.0, 60.0)).floor(1);
        ASSERT_NE(installVenueDescription(venue_), nullptr);
    }
    void TearDown() override {
        DispatchQueue::global(DispatchQos::UserInitiated).waitIdle();
        DispatchQueue::main().waitIdle();
        PropertyCompletionListenerManager::resetForTesting();
        ControllerVenueFixture::TearDown();
    }

    // Starts the download of `propertyId` with a recording listener and waits until its sequence ends.
    std::shared_ptr<RecordingDownloadListener> download(int64_t propertyId, CallLog& log) {
        auto listener = std::make_shared<RecordingDownloadListener>(log);
        controller().addListener(std::make_shared<RecordingCompletionListener>(log));
        controller().startDownload(propertyId, listener);
        DispatchQueue::global(DispatchQos::UserInitiated).waitIdle();
        return listener;
    }
    PropertyController& controller() { return *installed_.property; }
    // The property's buildings in the order its information gives them.
    std::vector<int64_t> buildingOrder() {
        std::vector<int64_t> ids;
        for (const auto& building : controller().getInfo(kProperty)->getBuildingInfos())
            ids.push_back(building->getBuildingId());
        return ids;
    }

    CallLog hostLog_;
};

TEST_F(PropertyControllerTest, ADownloadReportsProgressCompletionEachBuildingAndThenItsSuccess) {
    // The buildings in the order of the property's information, which the sequence follows.
    const std::vector<int64_t> order = buildingOrder();
    ASSERT_EQ(order.size(), 3u);
    const std::string first = std::to_string(order[0]);
    const std::string second = std::to_string(order[1]);
    const std::string third = std::to_string(order[2]);
    struct Case {
        const char* name;
        int64_t propertyId;
        bool propertyLoads;
        std::set<int64_t> loadingBuildings;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"the second of the buildings fails",
         kProperty,
         true,
         {order[0], order[2]},
         {"onProgress 5 0.5", "onProgress 5 1.0", "onCompletion 5", "onSuccess 5 " + first,
          "onFailureWithBuilding 5 " + second, "onSuccess 5 " + third, "onSuccess 5"}},
        // The buildings are still tried and reported, but a property whose own data did not load is not
        // reported as downloaded.
        {"the property's own data fails",
         kProperty,
         false,
         {12, 13, 14},
         {"onProgress 5 0.5", "onProgress 5 1.0", "onCompletion 5", "onFailureWithProperty 5",
          "onSuccess 5 " + first, "onSuccess 5 " + second, "onSuccess 5 " + third}},
        {"the property has no information",
         kUnknownProperty,
         true,
         {12, 13, 14},
         {"onProgress 77 0.5", "onProgress 77 1.0", "onCompletion 77", "onFailureWithProperty 77"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelnoraCpp::TestSupport::resetMapData();
        ASSERT_NE(installVenueDescription(venue_), nullptr);
        PropertyCompletionListenerManager::resetForTesting();
        api_->script(c.propertyLoads, c.loadingBuildings);

        CallLog log;
        const auto listener = download(c.propertyId, log);

        EXPECT_EQ(log.lines(), c.expected);
        EXPECT_FALSE(listener->calledOnMainOrTestThread);
    }
}

TEST_F(PropertyControllerTest, ADownloadWithoutAListenerStillLoadsThePropertyAndItsBuildings) {
    api_->script(true, {12, 13, 14});
    controller().startDownload(kProperty, nullptr);
    DispatchQueue::global(DispatchQos::UserInitiated).waitIdle();
    Lines expected = {"download 5", "load property 5"};
    for (const int64_t building : buildingOrder())
        expected.push_back("load building " + std::to_string(building));
    EXPECT_EQ(api_->log.lines(), expected);
    EXPECT_NE(controller().getCached(kProperty), nullptr);
}

TEST_F(PropertyControllerTest, ARemovedCompletionListenerHearsNoLaterDownload) {
    api_->script(true, {});
    CallLog log;
    const auto kept = std::make_shared<RecordingCompletionListener>(log);
    const auto removed = std::make_shared<RecordingCompletionListener>(hostLog_);
    controller().addListener(kept);
    controller().addListener(removed);
    controller().removeListener(removed);
    controller().startDownload(kProperty, nullptr);
    DispatchQueue::global(DispatchQos::UserInitiated).waitIdle();
    EXPECT_EQ(log.lines(), Lines{"onCompletion 5"});
    EXPECT_TRUE(hostLog_.lines().empty());
}

TEST_F(PropertyControllerTest, TheDownloadStatusComparesTheStoredVersionWithTheNewestAnnounced) {
    const int64_t newest = controller().getInfo(kProperty)->dataMaxVersion();
    ASSERT_GT(newest, 1);
    struct Case {
        int64_t propertyId;
        int64_t stored;
        DownloadStatus expected;
    };
    const std::vector<Case> cases = {
        {kProperty, -1, DownloadStatus::NotDownloaded},
        {kProperty, 0, DownloadStatus::NotDownloaded},
        {kProperty, newest, DownloadStatus::Downloaded},
        {kProperty, newest + 1, DownloadStatus::Downloaded},
        {kProperty, newest - 1, DownloadStatus::UpdateAvailable},
        // Files stored for a property the SDK has no information on.
        {kUnknownProperty, 3, DownloadStatus::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("property " + std::to_string(c.propertyId) + " stored " + std::to_string(c.stored));
        api_->storeVersion(c.propertyId, c.stored);
        EXPECT_EQ(controller().getDownloadStatus(c.propertyId), c.expected);
    }
}

TEST_F(PropertyControllerTest, UnloadingDropsEachBuildingInOrderThenThePropertyAndReportsOnce) {
    controller().unload(kProperty, std::make_shared<RecordingActionListener>(hostLog_));
    controller().unload(kUnknownProperty, std::make_shared<RecordingActionListener>(hostLog_));
    Lines expected;
    for (const int64_t building : buildingOrder())
        expected.push_back("unload building " + std::to_string(building));
    expected.push_back("unload property 5");
    EXPECT_EQ(api_->log.lines(), expected);
    EXPECT_EQ(hostLog_.lines(), (Lines{"completed Unload 5 done", "completed Unload 77 not done"}));
}

TEST_F(PropertyControllerTest, DeletingReportsWhetherTheStoreStillHoldsAVersion) {
    api_->storeVersion(kProperty, 4);
    controller().delete_(kProperty, std::make_shared<RecordingActionListener>(hostLog_));
    api_->storeVersion(kProperty, 4);
    api_->failRemovals();
    controller().delete_(kProperty, std::make_shared<RecordingActionListener>(hostLog_));
    EXPECT_EQ(api_->log.lines(), (Lines{"remove property 5", "remove property 5"}));
    EXPECT_EQ(hostLog_.lines(), (Lines{"completed Delete 5 done", "completed Delete 5 not done"}));
}

TEST_F(PropertyControllerTest, TheLoadedIdsAreTheEnginesAndTheirCount) {
    EXPECT_TRUE(controller().getCachedIds().empty());
    EXPECT_EQ(controller().getNumCached(), 0);
    EXPECT_EQ(controller().getCached(kProperty), nullptr);

    bool called = false;
    api_->script(true, {});
    controller().downloadAndCache(kProperty, [&](std::shared_ptr<VLPropertyData> data) {
        called = true;
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->propertyId(), kProperty);
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(controller().getCachedIds(), std::set<int64_t>{kProperty});
    EXPECT_EQ(controller().getNumCached(), 1);
    EXPECT_NE(controller().getCached(kProperty), nullptr);
}

TEST_F(PropertyControllerTest, TheInformationMapIsBuiltOnTheFirstCallOnly) {
    EXPECT_EQ(controller().getAllIds(), std::vector<int64_t>{kProperty});
    const auto infos = controller().getInfos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos.at(kProperty)->getPropertyId(), kProperty);

    // A controller first asked while no property is known keeps its empty map.
    VelnoraCpp::TestSupport::resetMapData();
    const auto late = std::make_shared<VelnoraCpp::TestSupport::TestPropertyController>(api_);
    EXPECT_TRUE(late->getInfos().empty());
    ASSERT_NE(installVenueDescription(venue_), nullptr);
    EXPECT_EQ(late->getAllIds(), std::vector<int64_t>{kProperty});
    EXPECT_TRUE(late->getInfos().empty());
    EXPECT_EQ(controller().getInfos().size(), 1u);
}

TEST_F(PropertyControllerTest, TheSelectionIsStoredUnchecked) {
    EXPECT_EQ(controller().getSelected(), -1);
    controller().setSelected(7);
    EXPECT_EQ(controller().getSelected(), 7);
}

TEST_F(PropertyControllerTest, CategoriesOfAPropertyWithoutATreeArriveAsNothingOnTheMainThread) {
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    std::atomic<bool> gotResult{false};
    controller().getCategories(kUnknownProperty, [&](std::shared_ptr<PoiCategoriesResult> result) {
        gotResult = result != nullptr;
        onMain = DispatchQueue::isMainThread();
        ++calls;
    });
    DispatchQueue::global(DispatchQos::UserInitiated).waitIdle();
    DispatchQueue::main().waitIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(gotResult);
}

}  // namespace
}  // namespace Velnora

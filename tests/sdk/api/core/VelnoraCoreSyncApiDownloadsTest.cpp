// A property download through the orchestrator, with its stages (content, building content, map-data
// files, map-style files) answered by test doubles on threads of their own, and the property's
// percentages read from the progress notifications the registry posts; and the requests the
// orchestrator hands to the network client.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/data/VLParsedDataResponse.h"
#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/support/VLCoreNotificationObjKey.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "platform/PlatformSandbox.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/network/VLNetworkStatus.h"
#include "sdk/store/VLBuildingDataType.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/store/VLPropertyDataType.h"
#include "tests/bridge/views/ViewTestVenue.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::installVenueDescription;
using VelnoraCpp::TestSupport::rect;
using VelnoraCpp::TestSupport::VenueBuilder;
using VelnoraCpp::TestSupport::ViewTestVenue;

constexpr int64_t kDownloadedProperty = 9;  // not the venue's own property
constexpr auto kLongWait = std::chrono::seconds(20);

// The `propertyData` percentages posted per property, in posting order.
class ProgressNotifications : public BridgeVLCoreNotificationManager {
  public:
    void postNotification(int64_t) override {}
    void postNotificationWithInfo(int64_t, std::optional<NotificationUserInfo> userInfo) override {
        if (!userInfo) return;
        const auto id = userInfo->find(NotificationKey{std::string("com.velnora.core.data.id")});
        const auto progress = userInfo->find(notificationKey(VLCoreNotificationObjKey::progress));
        if (id == userInfo->end() || progress == userInfo->end()) return;
        std::lock_guard<std::mutex> lock(mutex_);
        values_[std::any_cast<int64_t>(id->second)].push_back(std::any_cast<int64_t>(progress->second));
    }
    std::vector<int64_t> values(int64_t propertyId = kDownloadedProperty) {
        std::lock_guard<std::mutex> lock(mutex_);
        return values_[propertyId];
    }

  private:
    std::mutex mutex_;
    std::map<int64_t, std::vector<int64_t>> values_;
};

// The orchestrator with scripted stages. Building fetches answer on threads of their own and are held
// until as many are waiting as may run at once (or every building not yet answered is waiting), so the
// most that were ever in at once is the bound the download kept. The map-data stage reports the
// fractions 0, 0.5 and 1; the style stage reports the fractions 0.5 and 1, or, with
// `styleAnswerAfter_ms`, answers only once that much engine time has passed, on a timer of the engine
// clock, as the file-storage repository answers a downloaded style file after its timed check of the
// written file (or when `answerStylesNow` is called first).
class StagedOrchestrator : public VelnoraCoreSyncApi {
  public:
    ~StagedOrchestrator() override {
        styleTimer_.stop();
        for (std::thread& thread : threads_) thread.join();
    }

    int32_t styleAnswerAfter_ms = 0;
    // Answers a style stage that waits for its timer now; true when the timer had answered it already.
    bool answerStylesNow() {
        const bool byTimer = stylesByTimer_.load();
        answerStyles();
        return byTimer;
    }

    int buildingCount = 0;
    // The style stage reports 1 before 0.5 and 1.
    bool styleSharesOutOfOrder = false;
    std::vector<std::vector<std::string>> styleRequests;
    int contentFetches = 0;

    int peakInside() {
        std::lock_guard<std::mutex> lock(mutex_);
        return peak_;
    }

  protected:
    void fetchPropertyContent(int64_t) override { ++contentFetches; }

    void fetchBuildingContentAsync(int64_t, int64_t, FlagCompletion complete) override {
        std::lock_guard<std::mutex> lock(mutex_);
        peak_ = std::max(peak_, ++inside_);
        threads_.emplace_back([this, complete = std::move(complete)] {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait_for(lock, kLongWait, [this] {
                    return released_ > 0 ||
                           inside_ >= std::min(kConcurrentBuildingFetches, buildingCount - answered_);
                });
                if (released_ == 0) released_ = inside_;
                --released_;
                --inside_;
                ++answered_;
                changed_.notify_all();
            }
            complete(false);
        });
    }

    void downloadPropertyFiles(int64_t propertyId, PropertyDownloadProgress progress,
                               std::function<void()> completed) override {
        std::lock_guard<std::mutex> lock(mutex_);
        threads_.emplace_back([propertyId, progress = std::move(progress), completed = std::move(completed)] {
            for (float fraction : {0.0f, 0.5f, 1.0f}) {
                VLNetworkStatus::shared().updateProgress(propertyId, 50 + static_cast<int64_t>(25 * fraction),
                                                         VLRequestType::propertyData);
                if (progress) progress(fraction);
            }
            completed();
        });
    }

    void downloadStyleFiles(const std::vector<std::string>& filerIds, PropertyDownloadProgress progress,
                            FlagCompletion callback) override {
        std::lock_guard<std::mutex> lock(mutex_);
        styleRequests.push_back(filerIds);
        if (styleAnswerAfter_ms > 0) {
            styleCallback_ = std::move(callback);
            styleTimer_.startSingleTimer(styleAnswerAfter_ms, [this] {
                stylesByTimer_ = true;
                answerStyles();
            });
            return;
        }
        threads_.emplace_back([this, progress = std::move(progress), callback = std::move(callback)] {
            if (styleSharesOutOfOrder) progress(1.0f);
            progress(0.5f);
            progress(1.0f);
            callback(false);
        });
    }

  private:
    void answerStyles() {
        FlagCompletion callback;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            callback = std::exchange(styleCallback_, {});
        }
        if (callback) callback(true);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> threads_;
    FlagCompletion styleCallback_;
    std::atomic<bool> stylesByTimer_{false};
    VelnoraCpp::CallbackTimer styleTimer_;
    int inside_ = 0;
    int peak_ = 0;
    int answered_ = 0;
    int released_ = 0;
};

class PropertyDownload : public ViewTestVenue {
  protected:
    void SetUp() override {
        ViewTestVenue::SetUp();
        VLNetworkStatus::shared().resetForTesting();
        BridgeVLCoreNotificationManager::install(notifications_);
    }
    void TearDown() override {
        BridgeVLCoreNotificationManager::install(nullptr);
        VLNetworkStatus::shared().resetForTesting();
        ViewTestVenue::TearDown();
    }
    // Describes property kDownloadedProperty to the engine with `buildings` buildings, 30, 31, ... (none:
    // not described), then runs its download on a thread of its own (a download blocks its caller);
    // answers how often `completed` was called. Unless told otherwise, the fake holds building answers
    // for this property's buildings.
    int download(int buildings, bool holdOwnBuildings = true) {
        if (buildings > 0) {
            VenueBuilder property(kDownloadedProperty);
            property.boundary(rect(0.0, 0.0, 1000.0, 100.0));
            for (int i = 0; i < buildings; ++i) {
                property.building(30 + i).outline(rect(i * 60.0, 0.0, i * 60.0 + 50.0, 50.0)).floor(1);
            }
            EXPECT_NE(installVenueDescription(property), nullptr);
        }
        if (holdOwnBuildings) orchestrator_.buildingCount = buildings;
        int completed = 0;
        std::thread caller([&] {
            orchestrator_.downloadPropertyData(
                kDownloadedProperty, [this](float fraction) { progressCalls_.push_back(fraction); },
                [&completed] { ++completed; });
        });
        caller.join();
        return completed;
    }

    std::shared_ptr<ProgressNotifications> notifications_ = std::make_shared<ProgressNotifications>();
    StagedOrchestrator orchestrator_;
    std::vector<float> progressCalls_;
};

TEST_F(PropertyDownload, ThreeBuildingsMoveThePercentageThroughEveryStageInOrderAndEndFinished) {
    EXPECT_EQ(download(3), 1);

    // Every building failed, yet each stage ran and ended; the registry holds 100, finished.
    EXPECT_EQ(notifications_->values(),
              (std::vector<int64_t>{1, 5, 18, 31, 45, 50, 50, 62, 75, 87, 100, 100, 100, 100}));
    EXPECT_EQ(orchestrator_.contentFetches, 1);
    EXPECT_EQ(progressCalls_, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(VLNetworkStatus::shared().getProgress(kDownloadedProperty, VLRequestType::propertyData), 100);
    // No style data is stored, so the style stage gets an empty list and still ends.
    ASSERT_EQ(orchestrator_.styleRequests.size(), 1u);
    EXPECT_TRUE(orchestrator_.styleRequests[0].empty());
}

TEST_F(PropertyDownload, BuildingContentRunsFiveAtOnceAtMost) {
    EXPECT_EQ(download(7), 1);

    EXPECT_EQ(orchestrator_.peakInside(), VelnoraCoreSyncApi::kConcurrentBuildingFetches);
    const std::vector<int64_t> values = notifications_->values();
    ASSERT_GE(values.size(), 10u);
    // 5 + k/7 x 40 for k = 1..7, then 50.
    EXPECT_EQ(std::vector<int64_t>(values.begin() + 2, values.begin() + 10),
              (std::vector<int64_t>{10, 16, 22, 27, 33, 39, 45, 50}));
}

TEST_F(PropertyDownload, TwoDownloadsAtOnceKeepTheirOwnBuildingCounts) {
    VenueBuilder second(10);
    second.boundary(rect(0.0, 200.0, 1000.0, 300.0));
    second.building(40).outline(rect(0.0, 200.0, 50.0, 250.0)).floor(1);
    second.building(41).outline(rect(60.0, 200.0, 110.0, 250.0)).floor(1);
    ASSERT_NE(installVenueDescription(second), nullptr);
    // The fake holds the building answers until all five buildings of both downloads are waiting, so
    // both downloads have counted their buildings before the first answer.
    orchestrator_.buildingCount = 5;
    int secondCompleted = 0;
    std::thread other([&] { orchestrator_.downloadPropertyData(10, nullptr, [&] { ++secondCompleted; }); });

    EXPECT_EQ(download(3, false), 1);
    other.join();

    EXPECT_EQ(secondCompleted, 1);
    const std::vector<int64_t> first = notifications_->values();
    const std::vector<int64_t> again = notifications_->values(10);
    ASSERT_GE(first.size(), 6u);
    ASSERT_GE(again.size(), 5u);
    EXPECT_EQ(std::vector<int64_t>(first.begin(), first.begin() + 6),
              (std::vector<int64_t>{1, 5, 18, 31, 45, 50}));
    EXPECT_EQ(std::vector<int64_t>(again.begin(), again.begin() + 5),
              (std::vector<int64_t>{1, 5, 25, 45, 50}));
}

TEST_F(PropertyDownload, StyleSharesArrivingOutOfOrderNeverMoveThePercentageBack) {
    orchestrator_.styleSharesOutOfOrder = true;
    EXPECT_EQ(download(1), 1);

    const std::vector<int64_t> values = notifications_->values();
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(std::count(values.begin(), values.end(), 87), 0);
    EXPECT_EQ(values.back(), 100);
}

// The engine asks for a property's download from one of its queues (its network callback). On a manual
// clock the style files, answered after a timed check on the engine clock, must still come: the download's
// wait may not keep the engine busy, or the clock never advances to the check.
TEST_F(PropertyDownload, OnAnEngineQueueAndAManualClockTheStyleFilesAnsweredOnEngineTimeStillCome) {
    VelnoraCpp::ManualClock clock(1798761600000.0);
    orchestrator_.styleAnswerAfter_ms = 100;
    VelnoraCpp::SerialExecutionQueue engineQueue("download-test");
    std::promise<void> completed;
    std::future<void> done = completed.get_future();
    engineQueue.enqueueWork(
        [&] {
            orchestrator_.downloadPropertyData(kDownloadedProperty, nullptr,
                                               [&completed] { completed.set_value(); });
        },
        VelnoraCpp::SerialExecutionQueue::CRITICAL);
    std::atomic<bool> stop{false};
    std::thread advancing([&] {
        while (!stop.load() && done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            clock.advance(std::chrono::milliseconds(20));
    });
    const bool came = done.wait_for(kLongWait) == std::future_status::ready;
    // Without the engine time the download waits for ever: answered by hand so that the test ends.
    const bool byTimer = orchestrator_.answerStylesNow();
    stop = true;
    advancing.join();
    engineQueue.stopAndFlush();
    EXPECT_TRUE(came);
    EXPECT_TRUE(byTimer);
    EXPECT_EQ(VLNetworkStatus::shared().getProgress(kDownloadedProperty, VLRequestType::propertyData), 100);
}

TEST_F(PropertyDownload, APropertyTheEngineDoesNotKnowGoesFromFiveStraightToFifty) {
    EXPECT_EQ(download(0), 1);

    const std::vector<int64_t> values = notifications_->values();
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(std::vector<int64_t>(values.begin(), values.begin() + 3), (std::vector<int64_t>{1, 5, 50}));
    EXPECT_EQ(values.back(), 100);
}

// The download with map-style files stored for the property and its buildings, in a store of its own.
class StyledPropertyDownload : public PropertyDownload {
  protected:
    void SetUp() override {
        PropertyDownload::SetUp();
        PlatformSandbox::setRoot(folder_.string());
        VLCoreDataController::resetForTesting();
        VLCoreDataController::shared().initCoreData();
    }
    void TearDown() override {
        VLCoreDataController::resetForTesting();
        PlatformSandbox::reset();
        PropertyDownload::TearDown();
    }
    // Stores the style reference file naming `filerId` for the property or a building.
    static void storeStyle(bool property, int64_t ownerId, const std::string& filerId) {
        std::string bytes;
        if (property) {
            PositioningProto::PropertyCartoCssZipFile file;
            file.set_propertyid(static_cast<int32_t>(ownerId));
            file.set_filerid(filerId);
            bytes = file.SerializeAsString();
        } else {
            PositioningProto::BuildingCartoCssZipFile file;
            file.set_buildingid(static_cast<int32_t>(ownerId));
            file.set_filerid(filerId);
            bytes = file.SerializeAsString();
        }
        const int64_t code = property ? VLPropertyDataType::PropertyCartoCssZipFile
                                      : VLBuildingDataType::BuildingCartoCssZipFile;
        VLParsedDataResponse::Items items{
            VLParsedDataItem::initWithDataId_dataType_dataVersion_compressedData(
                ownerId, code, 1, StoreTest::dataOf(StoreTest::gzip(StoreTest::bytesOf(bytes))))};
        const auto response =
            VLParsedDataResponse::initWithDataId_version_dataItems(ownerId, 1, std::move(items));
        if (property) {
            VLCoreDataController::shared().insertOrUpdateProperty(*response);
        } else {
            VLCoreDataController::shared().insertOrUpdateBuilding(*response);
        }
    }

    VelnoraCpp::TestSupport::ScratchFolder folder_{"velnora-styles"};
};

TEST_F(StyledPropertyDownload, StyleFilesAreAskedForOnceEachWhateverHowManyPlacesShareThem) {
    storeStyle(true, kDownloadedProperty, "style-9");
    storeStyle(false, 30, "shared");
    storeStyle(false, 31, "shared");
    // Building 32 has no style file.

    EXPECT_EQ(download(3), 1);

    EXPECT_EQ(orchestrator_.getFilerIdsForProperty(kDownloadedProperty),
              (std::map<int64_t, std::string>{{-1, "style-9"}, {30, "shared"}, {31, "shared"}}));
    ASSERT_EQ(orchestrator_.styleRequests.size(), 1u);
    std::vector<std::string> asked = orchestrator_.styleRequests[0];
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"shared", "style-9"}));
    EXPECT_EQ(notifications_->values().back(), 100);
}

// A network client that writes each request it gets as one line and answers at once; of the buildings,
// those with even identifiers have content.
class RecordingNetwork : public VLNetworkManager {
  public:
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::shared_ptr<CMSCategoryTree> tree = std::make_shared<CMSCategoryTree>(7);

    void createRetryPolicy(bool override, bool retryNow, int64_t retryTimes, std::optional<int64_t> id,
                           std::optional<int64_t> language, std::optional<VLRequestType> type,
                           FlagCompletion completion) override {
        add("retry " + std::to_string(override) + std::to_string(retryNow) + " " +
            std::to_string(retryTimes) + " " + (id ? std::to_string(*id) : "-") + " " +
            (language ? std::to_string(*language) : "-") + " " +
            (type ? std::to_string(static_cast<int64_t>(*type)) : "-"));
        if (completion) completion(true);
    }
    bool getPropertyAndCategorySync() override {
        add("sync");
        return true;
    }
    bool getPropertyInfosSync() override {
        add("infos");
        return false;
    }
    void getPropertyInfosAsync(FlagCompletion completion) override {
        add("infos async");
        if (completion) completion(true);
    }
    void cmsFetchPropertyCategoryTree(int64_t propertyId, TreeCompletion completion) override {
        add("tree " + std::to_string(propertyId));
        completion(tree);
    }
    bool cmsFetchBuildingData(int64_t propertyId, int64_t buildingId, bool syncCheck) override {
        add("building " + std::to_string(propertyId) + " " + std::to_string(buildingId) + " " +
            std::to_string(syncCheck));
        return buildingId % 2 == 0;
    }
    void getPropertyMetaDataAsync(int64_t propertyId, FlagCompletion completion) override {
        add("metadata " + std::to_string(propertyId));
        if (completion) completion(true);
    }
    void cmsGetDestinationInstruction(int64_t propertyId, FlagCompletion completion) override {
        add("instructions " + std::to_string(propertyId));
        if (completion) completion(false);
    }
    void cmsOnlineSearch(int64_t propertyId, const std::string& text, const std::string& lang, int64_t page,
                         int64_t limit,
                         std::function<void(std::optional<CMSOnlineSearchResultInfo>)> completion) override {
        add("search " + std::to_string(propertyId) + " " + text + " " + lang + " " + std::to_string(page) +
            " " + std::to_string(limit));
        if (completion) completion(std::nullopt);
    }

  private:
    void add(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

TEST(NetworkRequests, ArePassedOnUnchangedAndACategoryTreeIsFetchedAlsoWithoutACallback) {
    VelnoraCoreSyncApi::resetSharedForTesting();
    auto network = std::make_shared<RecordingNetwork>();
    VLNetworkManager::setSharedForTesting(network);
    VelnoraCoreSyncApi& api = *VelnoraCoreSyncApi::shared();
    std::vector<std::string> answers;

    api.createRetryPolicy(true, false, -1, 12, 2, VLRequestType::buildingData,
                          [&answers](bool ok) { answers.push_back(ok ? "retry true" : "retry false"); });
    api.createRetryPolicy(false, true, 3, std::nullopt, std::nullopt, std::nullopt, nullptr);
    EXPECT_TRUE(api.downloadPropertyAndCategorySync());
    EXPECT_FALSE(api.downloadPropertyInfoSyncInternal());
    api.downloadPropertyInfoAsync(nullptr);
    api.fetchCategoryTreeForProperty(7, nullptr);
    api.fetchCategoryTreeForProperty(8, [&answers, &network](std::shared_ptr<CMSCategoryTree> tree) {
        answers.push_back(tree == network->tree ? "the tree" : "another tree");
    });

    api.downloadPropertyMetaDataAsync(
        7, [&answers](bool ok) { answers.push_back(ok ? "meta true" : "meta false"); });
    api.cmsGetDestinationInstruction(
        7, [&answers](bool ok) { answers.push_back(ok ? "dest true" : "dest false"); });
    api.cmsOnlineSearch(7, "cafe & co", "fr", 2, 20, [&answers](std::optional<CMSOnlineSearchResultInfo> r) {
        answers.push_back(r ? "a result" : "no result");
    });

    EXPECT_EQ(network->calls(),
              (std::vector<std::string>{"retry 10 -1 12 2 2", "retry 01 3 - - -", "sync", "infos",
                                        "infos async", "tree 7", "tree 8", "metadata 7", "instructions 7",
                                        "search 7 cafe & co fr 2 20"}));
    EXPECT_EQ(answers,
              (std::vector<std::string>{"retry true", "the tree", "meta true", "dest false", "no result"}));
    VLNetworkManager::setSharedForTesting(nullptr);
    VelnoraCoreSyncApi::resetSharedForTesting();
}

// The orchestrator with its own content stages and scripted map-data and style stages that end at once.
class FilesAndStylesAtOnce : public VelnoraCoreSyncApi {
  protected:
    void downloadPropertyFiles(int64_t, PropertyDownloadProgress, std::function<void()> completed) override {
        completed();
    }
    void downloadStyleFiles(const std::vector<std::string>&, PropertyDownloadProgress progress,
                            FlagCompletion callback) override {
        progress(1.0f);
        callback(true);
    }
};

TEST_F(PropertyDownload, BuildingContentIsFetchedFromTheNetworkClientAlwaysCheckingTheServer) {
    auto network = std::make_shared<RecordingNetwork>();
    VLNetworkManager::setSharedForTesting(network);
    FilesAndStylesAtOnce orchestrator;
    VenueBuilder property(kDownloadedProperty);
    property.boundary(rect(0.0, 0.0, 1000.0, 100.0));
    for (int i = 0; i < 3; ++i)
        property.building(30 + i).outline(rect(i * 60.0, 0.0, i * 60.0 + 50.0, 50.0)).floor(1);
    ASSERT_NE(installVenueDescription(property), nullptr);

    int completed = 0;
    std::thread caller(
        [&] { orchestrator.downloadPropertyData(kDownloadedProperty, nullptr, [&] { ++completed; }); });
    caller.join();

    EXPECT_EQ(completed, 1);
    std::vector<std::string> calls = network->calls();
    std::sort(calls.begin(), calls.end());
    // Each building's content, checked against the server, and the property's category tree and
    // destination instructions that every property refresh asks for.
    EXPECT_EQ(calls, (std::vector<std::string>{"building 9 30 1", "building 9 31 1", "building 9 32 1",
                                               "instructions 9", "tree 9"}));
    const std::vector<int64_t> values = notifications_->values();
    ASSERT_GE(values.size(), 6u);
    EXPECT_EQ(std::vector<int64_t>(values.begin(), values.begin() + 6),
              (std::vector<int64_t>{1, 5, 18, 31, 45, 50}));
    VLNetworkManager::setSharedForTesting(nullptr);
}

}  // namespace
}  // namespace Velnora

// The content manager's property refresh against a content server whose answers come on threads of
// its own, over a real content store in a temporary folder.

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/support/BridgeCMSManagerMapData.h"
#include "sdk/content/BridgeCMSManager.h"
#include "sdk/content/CMSManager.h"
#include "sdk/models/EntitiesResponse.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"

namespace Velnora {
namespace {

using Strings = std::vector<std::string>;
// Tests that need one property use this one. The table of sync cases uses 6 to 9 instead, and 6
// also stands in for a property that is not held in the building test.
constexpr int64_t kProperty = 5;

// A property with building 12 (entity 120) as the content server sends it, under sync identifier `syncId`.
std::string propertyReply(int64_t propertyId, const std::string& syncId, const std::string& name) {
    // The same id goes into the property's info and into its building, so both halves of the reply
    // name one property. `syncId` and `name` are spliced in unescaped, so they must not contain
    // quotes or backslashes.
    const std::string id = std::to_string(propertyId);
    return R"({"syncId":")" + syncId + R"(","imageBaseUrl":"https://img/",
      "info":{"entityId":50,"buildingId":0,"floorId":0,"holidayOpeningHours":[],"propertyId":)" + id + R"(,
        "longName":{"en":")" + name + R"("}},
      "entities":[{"entityId":120,"buildingId":12,"floorId":-1,"holidayOpeningHours":[],"propertyId":)" + id +
           R"(,"longName":{"en":"Tower"},"levels":[{"floorId":121,"floorNumber":0,"longName":{"en":"Ground"},"shortName":{"en":"G"}}]}]})";
}

// A content server that answers every request on a thread of its own, and writes down what it was asked.
// A download stores the server's content, under its current sync identifier, in the content store.
class ThreadedContentServer : public VLNetworkManager {
  public:
    // Takes the threads out under the lock but joins them without it. Work still running may call
    // back into `record` or `later`, which need the same mutex, so joining while holding it could
    // wait forever. A std::thread destroyed while still joinable ends the process, hence the
    // joins.
    ~ThreadedContentServer() override {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            threads.swap(threads_);
        }
        for (auto& thread : threads) thread.join();
    }

    void cmsFetchPropertyLatestSyncId(int64_t propertyId,
                                      std::function<void(std::optional<std::string>)> completion) override {
        // Requests are written down on the calling thread before the answer's thread starts, so
        // the log shows the order of asking and not the order in which threads happen to run.
        record("sync " + std::to_string(propertyId));
        // `latest` is read when the thread runs, not when the request is made.
        later([this, completion = std::move(completion)] { completion(latest); });
    }
    void cmsFetchPropertyInfo(int64_t propertyId, FlagCompletion completion) override {
        record("download " + std::to_string(propertyId));
        later([this, propertyId, completion = std::move(completion)] {
            // With no identifier nothing is saved and the answer is false. Otherwise the row is
            // saved before the completion runs, so the caller can read it back at once. The name
            // "Rebuilt" tells a downloaded row from one that `storeAndLoad` saved as "Stored".
            const bool saved = latest && CMSPropertyDataManager::shared()->saveProperty(
                                             propertyId, VelnoraCpp::TestSupport::decodeReply<EntitiesResponse>(
                                                             propertyReply(propertyId, *latest, "Rebuilt")));
            completion(saved);
        });
    }
    // Notes the sync identifier of the record the manager holds when the category fetch starts.
    void getPropertyCategoryTree(int64_t propertyId, TreeCompletion completion) override {
        // The trailing underscore keeps this local from hiding the member function `record`, which
        // is called next.
        const auto record_ = CMSManager::shared()->getPropertyInfo(propertyId);
        record("categories " + std::to_string(propertyId) + " " +
               (record_ ? record_->syncId() : std::string("none")));
        // Answers with no tree, so a tree found on a record afterwards did not come from this
        // server.
        later([completion = std::move(completion)] { completion(nullptr); });
    }
    void cmsGetDestinationInstruction(int64_t propertyId, FlagCompletion completion) override {
        record("destinations " + std::to_string(propertyId));
        later([completion = std::move(completion)] { completion(false); });
    }
    // Answers on the calling thread, unlike the other requests, and reports success.
    bool cmsFetchBuildingData(int64_t propertyId, int64_t buildingId, bool syncCheck) override {
        record("building " + std::to_string(propertyId) + " " + std::to_string(buildingId) +
               (syncCheck ? " checked" : " unchecked"));
        return true;
    }

    void clear() {
        std::lock_guard<std::mutex> hold(mutex_);
        calls_.clear();
    }
    Strings calls() const {
        // The copy is made under the lock, so a test can compare it while server threads are still
        // adding calls.
        std::lock_guard<std::mutex> hold(mutex_);
        return calls_;
    }

    // Not guarded by the mutex. Set it before making a request and leave it alone until that
    // request has been answered.
    std::optional<std::string> latest;

  private:
    void record(std::string call) {
        std::lock_guard<std::mutex> hold(mutex_);
        calls_.push_back(std::move(call));
    }
    void later(std::function<void()> work) {
        // The new thread may start before it is in the list. If its work needs the mutex it waits
        // until this function returns, which never waits for the thread.
        std::lock_guard<std::mutex> hold(mutex_);
        threads_.emplace_back(std::move(work));
    }

    // Guards `calls_` and `threads_`; mutable so that `calls` can lock it while const.
    mutable std::mutex mutex_;
    Strings calls_;
    std::vector<std::thread> threads_;
};

class CMSPropertySyncTest : public ContentStoreFixture {
  protected:
    void SetUp() override {
        ContentStoreFixture::SetUp();
        // Drops records left by an earlier test, so each test starts with a manager that holds
        // only what it loads itself.
        CMSManager::resetSharedForTesting();
        server_ = std::make_shared<ThreadedContentServer>();
        VLNetworkManager::setSharedForTesting(server_);
    }
    void TearDown() override {
        VLNetworkManager::setSharedForTesting(nullptr);
        // If this is the last owner, the server's destructor joins its threads here, before the
        // manager is reset and the store is torn down, so no late download can touch either.
        server_.reset();
        BridgeCMSManagerMapData::install(nullptr);
        CMSManager::resetSharedForTesting();
        ContentStoreFixture::TearDown();
    }

    // Stores the property under `syncId` and gives the manager the record built from the stored row.
    static void storeAndLoad(const std::string& syncId, int64_t propertyId = kProperty) {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(CMSPropertyDataManager::shared()->saveProperty(
            propertyId, decode<EntitiesResponse>(propertyReply(propertyId, syncId, "Stored"))));
        const auto rows = CMSPropertyDataManager::shared()->fetchProperties({propertyId});
        // Checked first because `front` on an empty vector is undefined.
        ASSERT_EQ(rows.size(), 1u);
        CMSManager::shared()->addProperty(rows.front());
    }

    std::shared_ptr<ThreadedContentServer> server_;
};

TEST_F(CMSPropertySyncTest, TheSyncCheckDownloadsOnlyWhenTheServersIdentifierDiffers) {
    struct Case {
        const char* name;
        int64_t propertyId;
        std::optional<std::string> stored;  // nothing: no stored row
        std::optional<std::string> served;
        Strings calls;
        bool rebuilt;
    };
    // Each case has its own property id, so rows and records from one cannot affect the next. For
    // property 8, "s1" is stored and "S1" served: they differ, the download saves "S1", and the
    // category fetch then sees "S1". Property 9 has no row, so its identifier is never asked for
    // although "s2" is on offer.
    const Case cases[] = {
        {"same identifier", 6, "s1", "s1", {"sync 6", "categories 6 s1", "destinations 6"}, false},
        {"server gives none", 7, "s1", std::nullopt, {"sync 7", "categories 7 s1", "destinations 7"}, false},
        // Letter case counts; the category fetch starts only after the record was rebuilt.
        {"new identifier", 8, "s1", "S1", {"sync 8", "download 8", "categories 8 S1", "destinations 8"}, true},
        {"no stored row", 9, std::nullopt, "s2", {"categories 9 none", "destinations 9"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) storeAndLoad(*c.stored, c.propertyId);
        // Records are compared by pointer: a rebuild puts a new object in place. For property 9
        // both pointers are null, which counts as not rebuilt.
        const auto before = CMSManager::shared()->getPropertyInfo(c.propertyId);
        server_->latest = c.served;
        server_->clear();
        ::testing::internal::CaptureStdout();
        CMSManager::fetchPropertyInfo(c.propertyId, true);
        // Must be taken before the next case, since GoogleTest allows only one stdout capture at a
        // time.
        const std::string out = ::testing::internal::GetCapturedStdout();
        // Every completion has run when the call returns.
        EXPECT_EQ(server_->calls(), c.calls);
        const auto after = CMSManager::shared()->getPropertyInfo(c.propertyId);
        EXPECT_EQ(after != before, c.rebuilt);
        const std::string id = std::to_string(c.propertyId);
        EXPECT_EQ(out.find("Will need to update Property[" + id + "]") != std::string::npos, c.rebuilt) << out;
        EXPECT_NE(out.find("Fetching category tree for Property[" + id + "]"), std::string::npos) << out;
        EXPECT_NE(out.find("Fetching Destination Instruction for Property[" + id + "]"), std::string::npos) << out;
        if (c.rebuilt) {
            // Stops the test before a null record is dereferenced.
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(after->syncId(), "S1");
            EXPECT_EQ(after->longName(), "Rebuilt");
        }
    }
}

TEST_F(CMSPropertySyncTest, WithoutTheSyncCheckOnlyTheTreeAndTheInstructionsAreAsked) {
    storeAndLoad("s1");
    const auto before = CMSManager::shared()->getPropertyInfo(kProperty);
    // Differs from the stored "s1", so an unwanted sync check would show up as extra calls and a
    // new record.
    server_->latest = "s2";
    CMSManager::fetchPropertyInfo(kProperty);
    EXPECT_EQ(server_->calls(), (Strings{"categories 5 s1", "destinations 5"}));
    EXPECT_EQ(CMSManager::shared()->getPropertyInfo(kProperty), before);
}

TEST_F(CMSPropertySyncTest, ARebuiltRecordKeepsItsTreeCategoriesAndStores) {
    storeAndLoad("s1");
    const auto manager = CMSManager::shared();
    const auto tree = std::make_shared<CMSCategoryTree>();
    manager->setPropertyCategoryTree(kProperty, tree);
    manager->addPropertyCategory(kProperty, std::make_shared<CMSCategory>("c1", "Coffee"));
    // Building 12 and floor 121 are the ones in `propertyReply`, so the store still has its place
    // after the rebuild.
    const auto store = std::make_shared<CMSStoreInfo>(1201, kProperty, 12, 121);
    manager->addStores(kProperty, 12, {store});
    const auto before = manager->getPropertyInfo(kProperty);

    server_->latest = "s2";
    CMSManager::fetchPropertyInfo(kProperty, true);

    const auto after = manager->getPropertyInfo(kProperty);
    // Without a real rebuild the checks below would pass on the old record and prove nothing.
    ASSERT_NE(after, before);
    EXPECT_EQ(after->categoryTree(), tree);
    EXPECT_EQ(manager->getCategoriesForProperty(kProperty).count("c1"), 1u);
    EXPECT_EQ(CMSManager::getEntityForBuilding(kProperty, 12, 1201), store);
    EXPECT_EQ(manager->getPropertyCategoryTree(kProperty), tree);
}

TEST_F(CMSPropertySyncTest, StatusChecksAlwaysAnswer) {
    // Nothing stored: the answer comes at once, false.
    std::optional<bool> answer;
    CMSManager::checkPropertyStatus(kProperty, [&](bool changed) { answer = changed; });
    // Read without waiting: with no row the completion has to run before the call returns.
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(server_->calls().empty());

    storeAndLoad("s1");
    struct Case {
        std::optional<std::string> served;
        bool changed;
    };
    // A missing identifier counts as unchanged, just like an equal one.
    for (const Case& c : {Case{"s1", false}, Case{"s2", true}, Case{std::nullopt, false}}) {
        server_->latest = c.served;
        // A promise can be set only once, so each case gets its own. `get` blocks until the
        // completion has run, on whichever thread that is.
        std::promise<bool> reply;
        CMSManager::checkPropertyStatus(kProperty, [&](bool changed) { reply.set_value(changed); });
        EXPECT_EQ(reply.get_future().get(), c.changed);
    }
}

TEST_F(CMSPropertySyncTest, BuildingFetchesGoThroughTheNetworkClientWhenThePropertyIsHeld) {
    storeAndLoad("s1");
    ::testing::internal::CaptureStdout();
    CMSManager::deserializeBuildingData(kProperty, 12);
    // Property 6 is not held, so this prints the "No matching property" line and sends no request;
    // the log therefore has two entries for three calls.
    CMSManager::deserializeBuildingData(6, 12);
    std::optional<bool> fetched;
    CMSManager::getBuildingDataAsync(kProperty, 12, [&](bool ok) { fetched = ok; });
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(server_->calls(), (Strings{"building 5 12 unchecked", "building 5 12 checked"}));
    EXPECT_EQ(fetched, true);
    EXPECT_NE(out.find("Building Fetch: property 5 - building 12."), std::string::npos) << out;
    EXPECT_NE(out.find("Building Fetch: Will fetch data."), std::string::npos) << out;
    EXPECT_NE(out.find("Fetched Building Data for Property 5, Building 12. Success"), std::string::npos) << out;
    EXPECT_NE(out.find("Building Fetch: No matching property."), std::string::npos) << out;
}

TEST_F(CMSPropertySyncTest, TheBridgesEntriesReachTheManagerUnchanged) {
    storeAndLoad("s1");
    BridgeCMSManager::install();
    const auto content = BridgeCMSManagerMapData::installed();
    ASSERT_NE(content, nullptr);
    server_->latest = "s2";
    content->fetchPropertyInfo(kProperty, false);
    EXPECT_EQ(server_->calls(), (Strings{"categories 5 s1", "destinations 5"}));
    content->fetchPropertyInfo(kProperty, true);
    // The log was not cleared, so entries 0 and 1 belong to the unchecked fetch and the checked
    // one begins at 2. `at` throws if that entry is missing.
    EXPECT_EQ(server_->calls().at(2), "sync 5");

    // The first use from two threads at once makes one shared entry object.
    std::shared_ptr<BridgeCMSManagerInterface> seen[2];
    std::thread first([&] { seen[0] = BridgeCMSManager::shared(); });
    std::thread second([&] { seen[1] = BridgeCMSManager::shared(); });
    // Each thread writes its own slot, and joining both makes those writes visible to the
    // comparisons.
    first.join();
    second.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], CMSManager::bridgeInterface());
}

TEST_F(CMSPropertySyncTest, ARecordFromTheStoreIsBuiltWithoutTouchingTheHeldOnes) {
    EXPECT_EQ(CMSManager::shared()->getPropertyInfoFromDB(kProperty), nullptr);
    storeAndLoad("s1");
    const auto held = CMSManager::shared()->getPropertyInfo(kProperty);
    const auto stored = CMSManager::shared()->getPropertyInfoFromDB(kProperty);
    ASSERT_NE(stored, nullptr);
    // The same row gives a second object, not the one the manager holds.
    EXPECT_NE(stored, held);
    // 50 is the entity of the property's info; its building has 120.
    EXPECT_EQ(stored->entityId(), 50);
    EXPECT_EQ(stored->longName(), "Stored");
    EXPECT_EQ(stored->imageBaseUrl(), "https://img/");
    EXPECT_EQ(stored->syncId(), "s1");
    EXPECT_EQ(CMSManager::shared()->getPropertyInfo(kProperty), held);
}

}  // namespace
}  // namespace Velnora

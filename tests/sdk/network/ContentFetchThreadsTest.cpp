/*
 * Fetches category trees per property and for a set of properties, and checks where the data comes
 * from and how completion is signalled. Equal version identifiers lead to the cached file; changed
 * or missing ones lead to a download, which is cached, extracted and stored; a failed download
 * falls back to the file if there is one. The work runs on other threads, so the tests wait on
 * promises, on the background queue or on the recorder's call count before they check results. The
 * last test covers the fan-out, where a caller's dispatch group tracks one fetch per property.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/models/PropertyCategoriesResponse.h"
#include "tests/sdk/network/ContentServers.h"

namespace Velnora {
namespace {

class ContentFetchThreadsTest : public test::ContentClientTest<test::FakeServers> {
  protected:
    // Runs the category-tree fetch of `propertyId` and waits for its completion, which must come once.
    void fetchTree(int64_t propertyId) {
        // The counter and the promise are shared with the callback, so they outlive this function
        // if the callback runs late. A promise can be set only once, so just the first call sets
        // it; a second call is counted and fails the check below instead of throwing.
        auto calls = std::make_shared<std::atomic<int>>(0);
        auto done = std::make_shared<std::promise<void>>();
        manager_->cmsFetchPropertyCategoryTree(propertyId, [calls, done](std::shared_ptr<CMSCategoryTree>) {
            if (calls->fetch_add(1) == 0) done->set_value();
        });
        done->get_future().wait();
        // Lets queued work end before the count is read, so that a second completion coming from
        // that queue is not missed.
        DispatchQueue::global(DispatchQos::Background).waitIdle();
        EXPECT_EQ(calls->load(), 1);
    }
    // Writes a copy with the version "file" and waits for the queued write, so the next fetch can
    // read it.
    void writeCategoryFile(int64_t propertyId) {
        PropertyCategoriesResponse reply;
        reply.syncId = "file";
        manager_->writePropertyCategoriesToFile(propertyId, reply);
        DispatchQueue::global(DispatchQos::Background).waitIdle();
    }
};

TEST_F(ContentFetchThreadsTest, MatchingSyncIdentifiersBuildTheTreeFromItsFileWithoutAsking) {
    test::FakeServers& servers = *servers_;
    writeCategoryFile(4);
    content_->contentSyncId = "v1";
    content_->categorySyncId = "v1";
    fetchTree(4);
    EXPECT_EQ(content_->calls(), (std::vector<std::string>{"extract 4"}));
    EXPECT_EQ(servers.categoryTreeRequests(), 0U);
}

TEST_F(ContentFetchThreadsTest, ChangedCategoriesAreDownloadedCachedExtractedAndStoredInThatOrder) {
    test::FakeServers& servers = *servers_;
    VLSettingUtils::shared()->setIsCMSStagingEnvModeEnabled(true);
    std::size_t expectedCalls = 0;
    // Covers a stored version that differs from the held one and a stored version that is absent;
    // both must download.
    for (const auto& stored : {std::optional<std::string>("v1"), std::optional<std::string>()}) {
        content_->contentSyncId = "v2";
        content_->categorySyncId = stored;
        fetchTree(4);
        // The completion does not show that the store call has been made, so the test waits for
        // the running total of calls: 2 after the first round, 4 after the second.
        content_->waitForCalls(expectedCalls += 2);
    }
    EXPECT_EQ(content_->calls(),
              (std::vector<std::string>{"extract 4", "save categories 4", "extract 4", "save categories 4"}));
    const auto requests = servers.requests("/property/4/categories");
    ASSERT_EQ(requests.size(), 2U);
    // In content staging the marker is sent twice, in the query and in the JSON body.
    EXPECT_EQ(requests[0].query, "data=uat;");
    EXPECT_EQ(nlohmann::json::parse(requests[0].body)["data"], "uat");
    EXPECT_EQ(manager_->readPropertyCategoriesFromFile(4)->syncId, "c");
}

TEST_F(ContentFetchThreadsTest, AFailedDownloadFallsBackToTheFileOrToNothing) {
    test::FakeServers& servers = *servers_;
    servers.stop();
    // With no server and no file the completion must still come, or fetchTree would wait for ever;
    // nothing is extracted.
    fetchTree(4);
    EXPECT_TRUE(content_->calls().empty());
    writeCategoryFile(4);
    fetchTree(4);
    EXPECT_EQ(content_->calls(), (std::vector<std::string>{"extract 4"}));
}

TEST_F(ContentFetchThreadsTest, GlobalCategoriesAskForTheSortedListAndFallBackToTheirFile) {
    test::FakeServers& servers = *servers_;
    auto answers = std::make_shared<std::atomic<int>>(0);
    auto second = std::make_shared<std::promise<void>>();
    const auto completion = [answers, second](std::shared_ptr<CMSCategoryTree>) {
        // fetch_add returns the count before the addition, so the value 1 means the second call.
        // The global fetch answers twice, and the promise is set at that second answer.
        if (answers->fetch_add(1) == 1) second->set_value();
    };
    manager_->cmsFetchGlobalCategories({5, 78, 12, 7}, completion);
    second->get_future().wait();
    DispatchQueue::global(DispatchQos::Background).waitIdle();
    const auto requests = servers.requests("/cms/categories/");
    ASSERT_EQ(requests.size(), 1U);
    // The input 5, 78, 12, 7 is sent in ascending order, without 78 and with a comma after the
    // last number.
    EXPECT_EQ(requests[0].query, "properties=5,7,12,;");
    EXPECT_EQ(content_->calls(), (std::vector<std::string>{"global"}));
    EXPECT_TRUE(std::filesystem::exists(documents() / "0_GlobalCategories.json"));

    servers.stop();
    answers->store(0);
    // The first promise is already used up and the earlier callback holds its own copy of the
    // pointer, so this round needs a new promise and a new callback.
    second = std::make_shared<std::promise<void>>();
    manager_->cmsFetchGlobalCategories({5}, [answers, second](std::shared_ptr<CMSCategoryTree>) {
        if (answers->fetch_add(1) == 1) second->set_value();
    });
    second->get_future().wait();
    EXPECT_EQ(content_->calls(), (std::vector<std::string>{"global", "global"}));

    int once = 0;
    // With no properties the completion runs once, with a null tree, before the call returns; that
    // is why a plain local counter is enough here.
    manager_->cmsFetchGlobalCategories({}, [&](std::shared_ptr<CMSCategoryTree> tree) {
        ++once;
        EXPECT_EQ(tree, nullptr);
    });
    EXPECT_EQ(once, 1);
}

// A content side that holds each started category-tree fetch until the test ends it.
class HeldCategoryFetches : public test::RecordingContent {
  public:
    // Keeps the callback instead of running it, so the fetch stays unfinished for as long as the
    // test wants. The lock covers fetches started from different threads.
    void fetchPropertyCategoryTree(int64_t, std::function<void()> finished) override {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.push_back(std::move(finished));
    }
    // Hands the callbacks over and leaves none behind, so a later call returns just those started
    // since.
    std::vector<std::function<void()>> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::move(held_);
    }

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> held_;
};

TEST_F(ContentFetchThreadsTest, TheCategoryFanOutEntersTheCallersGroupOncePerPropertyAndReturnsAtOnce) {
    auto held = std::make_shared<HeldCategoryFetches>();
    VLNetworkContentDelegate::install(held);
    auto group = std::make_shared<DispatchGroup>();
    manager_->cmsFetchPropertyCategories({1, 2, 3}, group);
    std::vector<std::function<void()>> finishers = held->take();
    ASSERT_EQ(finishers.size(), 3U);  // all started, none finished, and the call has returned
    // The callbacks run on a second thread while this one waits on the group. The wait can end
    // only when all three properties have left it.
    std::thread finishing([&finishers] {
        for (const auto& finished : finishers) finished();
    });
    group->wait();
    finishing.join();

    // Over no properties nothing is entered, so the caller's wait ends at once.
    auto none = std::make_shared<DispatchGroup>();
    manager_->cmsFetchPropertyCategories({}, none);
    EXPECT_TRUE(held->take().empty());
    // A group entered without being left would block this wait for ever, hence the watchdog.
    test::underWatchdog("an empty category fan-out", [none] { none->wait(); });
}

}  // namespace
}  // namespace Velnora

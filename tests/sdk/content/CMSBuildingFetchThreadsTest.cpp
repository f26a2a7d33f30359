// The content manager's building fetch against a loopback content server, with a recording content side.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/DispatchQueue.h"
#include "sdk/content/CMSManager.h"
#include "sdk/models/EntitiesResponse.h"
#include "tests/sdk/network/ContentServers.h"
#include "tests/sdk/network/ScriptedServer.h"

namespace Velnora {
namespace {

constexpr char kBuildingPath[] = "/api/v1/cms/property/4/building/9";

// The server, content and manager members used by the tests come from the shared base fixture;
// this class adds only a way to run one fetch and look at its completion.
class CMSBuildingFetchThreadsTest : public test::ContentClientTest<test::ScriptedServer> {
  protected:
    // What one fetch handed its completion, and where.
    struct Outcome {
        int calls = 0;
        bool fetched = false;
        bool onCaller = false;
    };
    static Outcome fetch() {
        Outcome outcome;
        const std::thread::id caller = std::this_thread::get_id();
        // The lambda writes to a local through a reference, so the completion has to run before
        // getBuildingDataAsync returns; a later call would write to a dead object.
        CMSManager::getBuildingDataAsync(4, 9, [&outcome, caller](bool fetched) {
            ++outcome.calls;
            outcome.fetched = fetched;
            outcome.onCaller = std::this_thread::get_id() == caller;
        });
        return outcome;
    }
};

TEST_F(CMSBuildingFetchThreadsTest, TheServerIsAskedEvenWhenTheStoredContentLooksCurrent) {
    servers_->script(kBuildingPath, {200, R"({"syncId":"server","imageBaseUrl":"https://i/"})"});
    // Equal sync ids make the stored content look current, and the request count below shows that
    // this does not spare the server.
    content_->contentSyncId = "v1";
    content_->buildingSyncId = "v1";
    EntitiesResponse copy;
    copy.syncId = "file";
    manager_->writeBuildingDataToFile(4, 9, copy);
    // Lets work queued by the file write finish before the fetch starts.
    DispatchQueue::global(DispatchQos::Background).waitIdle();

    const Outcome outcome = fetch();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.fetched);
    EXPECT_TRUE(outcome.onCaller);
    EXPECT_EQ(servers_->requests().size(), 1U);
    // The whole log is compared, so extraction comes before the save and nothing else is recorded.
    EXPECT_EQ(content_->calls(), (std::vector<std::string>{"extract building 4:9", "save store 4:9"}));
    // No completion is needed.
    CMSManager::getBuildingDataAsync(4, 9);
    EXPECT_EQ(servers_->requests().size(), 2U);
}

TEST_F(CMSBuildingFetchThreadsTest, AnUnreadableReplyWithoutAFileCopyReportsFailureOnce) {
    // The status is 200, so the failure comes from the body alone.
    servers_->script(kBuildingPath, {200, "not json"});
    const Outcome outcome = fetch();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.fetched);
    EXPECT_TRUE(outcome.onCaller);
    EXPECT_TRUE(content_->calls().empty());
}

}  // namespace
}  // namespace Velnora

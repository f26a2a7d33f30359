/*
 * Fetches the content of one building and checks whether it comes from the cached file or from the
 * server. Matching, non-empty held and stored versions allow the file copy to be used without a
 * request; otherwise the reply is downloaded, written to the file, extracted and stored. A
 * recorder on the content side logs the extract and store calls, and the scripted server logs the
 * requests. File writes run on the background queue, so the helpers wait for that queue before a
 * test relies on the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sdk/models/EntitiesResponse.h"
#include "tests/sdk/network/ContentServers.h"
#include "tests/sdk/network/ScriptedServer.h"

namespace Velnora {
namespace {

// Property 4 and building 9 recur in the recorder's "4:9" and in the file name
// 4_9_BuildingEntities.json; the three have to change together.
constexpr char kBuildingPath[] = "/api/v1/cms/property/4/building/9";
// An extraction without a store marks data taken from the file; a download adds the store call.
const std::vector<std::string> kExtracted = {"extract building 4:9"};
const std::vector<std::string> kExtractedAndStored = {"extract building 4:9", "save store 4:9"};

class BuildingFetchThreadsTest : public test::ContentClientTest<test::ScriptedServer> {
  protected:
    // The scripted reply carries the version "server" and the file helper writes "file", so the
    // version found in the copy tells which source wrote it last.
    void SetUp() override {
        ContentClientTest::SetUp();
        servers_->script(kBuildingPath, {200, R"({"syncId":"server","imageBaseUrl":"https://i/"})"});
    }
    // Replaces the content side with a fresh recorder holding these versions.
    void versions(std::optional<std::string> held, std::optional<std::string> stored) {
        // A new recorder starts with an empty call log, so each table case can compare the whole
        // log. It must be installed again, or the calls would still go to the previous one.
        content_ = std::make_shared<test::RecordingContent>();
        content_->contentSyncId = std::move(held);
        content_->buildingSyncId = std::move(stored);
        VLNetworkContentDelegate::install(content_);
    }
    // Waits for the queued write, so the fetch that follows finds the file complete.
    void writeFileCopy() {
        EntitiesResponse copy;
        copy.syncId = "file";
        manager_->writeBuildingDataToFile(4, 9, copy);
        waitForFiles();
    }
    void removeFileCopy() { std::filesystem::remove(documents() / "4_9_BuildingEntities.json"); }
    static void waitForFiles() { DispatchQueue::global(DispatchQos::Background).waitIdle(); }
    std::optional<std::string> fileCopySyncId() {
        // A download queues its write too, so reading without waiting could still find the old
        // copy.
        waitForFiles();
        const auto copy = manager_->readBuildingDataFromFile(4, 9);
        return copy ? std::optional<std::string>(copy->syncId) : std::nullopt;
    }
};

TEST_F(BuildingFetchThreadsTest, MatchingHeldAndStoredVersionsExtractTheFileCopyWithoutARequest) {
    versions("v1", "v1");
    writeFileCopy();
    EXPECT_TRUE(manager_->cmsFetchBuildingData(4, 9, false));
    EXPECT_EQ(content_->calls(), kExtracted);
    EXPECT_TRUE(servers_->requests().empty());
}

TEST_F(BuildingFetchThreadsTest, OtherwiseTheBuildingIsDownloadedCachedExtractedAndStored) {
    struct Case {
        const char* name;
        bool syncCheck;
        std::optional<std::string> held;
        std::optional<std::string> stored;
        bool fileCopy;
        bool staging;
    };
    // Two empty versions are equal but do not count as a match, so that case downloads although a
    // file copy exists.
    const Case cases[] = {
        {"matching versions without a file copy", false, "v1", "v1", false, false},
        {"a sync check, whatever the versions", true, "v1", "v1", true, false},
        {"empty versions", false, "", "", true, false},
        {"no stored building version", false, "v1", std::nullopt, true, false},
        {"different versions, in content staging", false, "v2", "v1", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        versions(c.held, c.stored);
        VLSettingUtils::shared()->setIsCMSStagingEnvModeEnabled(c.staging);
        if (c.fileCopy) {
            writeFileCopy();
        } else {
            // The download of an earlier case leaves a file behind, so a case without a copy has
            // to delete it.
            removeFileCopy();
        }
        servers_->clearRequests();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(manager_->cmsFetchBuildingData(4, 9, c.syncCheck));
        const std::string log = testing::internal::GetCapturedStdout();
        // Only matching versions first look at the file copy; every case then downloads.
        const bool compared = !c.syncCheck && c.held && c.stored && !c.held->empty() && *c.held == *c.stored;
        // Just the first case meets the condition: its versions match, so the log first says no
        // download is needed, and then, with no file to read, that one is.
        EXPECT_EQ(log.find("Building Entities Fetch:[4:9]. No need to download stores") != std::string::npos,
                  compared);
        EXPECT_NE(log.find("Building Entities Fetch:[4:9]. Do need to download stores"), std::string::npos);
        EXPECT_NE(log.find("Building Entities Fetch:[4:9]. Able to download from server."),
                  std::string::npos);
        EXPECT_EQ(content_->calls(), kExtractedAndStored);
        const auto requests = servers_->requests();
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].method, "POST");
        // Content staging changes the request by adding the query data=uat to the same path.
        EXPECT_EQ(requests[0].target, std::string(kBuildingPath) + (c.staging ? "?data=uat" : ""));
        EXPECT_EQ(fileCopySyncId(), "server");
    }
}

// A server that cannot be reached leads to the file copy. A reply that arrives but cannot be
// decoded fails the fetch, with nothing extracted, even though a copy is there.
TEST_F(BuildingFetchThreadsTest, AFailedDownloadFallsBackToTheFileCopyAndAnUnreadableReplyDoesNot) {
    writeFileCopy();
    servers_->script(kBuildingPath, {200, "not json"});
    EXPECT_FALSE(manager_->cmsFetchBuildingData(4, 9, true));
    EXPECT_TRUE(content_->calls().empty());

    // From here on requests get no answer, which is the failure that allows the fallback.
    servers_->stop();
    EXPECT_TRUE(manager_->cmsFetchBuildingData(4, 9, true));
    EXPECT_EQ(content_->calls(), kExtracted);
    EXPECT_EQ(fileCopySyncId(), "file");  // neither rewritten nor stored again

    // With neither a server nor a file the fetch reports false. The fresh recorder drops the
    // extraction logged above, so the empty log belongs to this call.
    removeFileCopy();
    versions(std::nullopt, std::nullopt);
    EXPECT_FALSE(manager_->cmsFetchBuildingData(4, 9, true));
    EXPECT_TRUE(content_->calls().empty());
}

}  // namespace
}  // namespace Velnora

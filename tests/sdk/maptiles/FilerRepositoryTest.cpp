#include "sdk/maptiles/FilerRepository.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>

#include "platform/DispatchQueue.h"
#include "tests/sdk/maptiles/FileStorageServer.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;

// What one getFile call answered, and whether it answered before returning or on the main queue.
struct Answer {
    std::optional<std::string> path;
    std::optional<std::string> error;
    bool beforeReturn = false;
    bool onMain = false;
};

class FilerRepositoryTest : public test::FilerSandboxFixture {
  protected:
    // Starts getFile and gives the future of its one answer.
    std::future<Answer> request(const std::string& id, const std::string& folder) {
        auto promise = std::make_shared<std::promise<Answer>>();
        auto returned = std::make_shared<std::atomic<bool>>(false);
        repository_.getFile(
            id, folder,
            [promise, returned](std::optional<std::string> path, std::optional<std::string> error) {
                promise->set_value(Answer{std::move(path), std::move(error), !returned->load(),
                                          DispatchQueue::isMainThread()});
            });
        returned->store(true);
        return promise->get_future();
    }
    Answer get(const std::string& id, const std::string& folder) { return request(id, folder).get(); }
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void store(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    FilerRepository repository_;
};

struct FolderCase {
    const char* folder;
    const char* storedName;
};
constexpr FolderCase kFolders[] = {
    {FilerRepository::PRESET_PARENT_DIR_MAP_STYLE, "pkg-7.zip"},
    {FilerRepository::PRESET_PARENT_DIR_MAP_TILES, "pkg-7.mbtiles"},
    {"fonts", "pkg-7"},
};

TEST_F(FilerRepositoryTest, StoredCopyIsAnsweredBeforeReturningWithoutARequest) {
    test::FileStorageServer server;
    for (const FolderCase& c : kFolders) {
        SCOPED_TRACE(c.folder);
        const fs::path stored = root_ / c.folder / c.storedName;
        store(stored, "kept");
        const Answer answer = get("pkg-7", c.folder);
        EXPECT_TRUE(answer.beforeReturn);
        EXPECT_EQ(answer.path, stored.string());
        EXPECT_EQ(answer.error, std::nullopt);
    }
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(FilerRepositoryTest, DownloadIsWrittenWholeAndAnsweredOnTheMainQueueThenKept) {
    test::FileStorageServer server;
    server.reply("pkg-7", {200, std::string("PK\x03\x04 style", 10)});
    testing::internal::CaptureStdout();
    for (const FolderCase& c : kFolders) {
        SCOPED_TRACE(c.folder);
        const fs::path target = root_ / c.folder / c.storedName;
        const Answer downloaded = get("pkg-7", c.folder);
        EXPECT_FALSE(downloaded.beforeReturn);
        EXPECT_TRUE(downloaded.onMain);
        EXPECT_EQ(downloaded.path, target.string());
        EXPECT_EQ(downloaded.error, std::nullopt);
        EXPECT_EQ(contents(target), std::string("PK\x03\x04 style", 10));
        // Nothing else is left in the folder (no temporary file), and the next request uses the copy.
        EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
        EXPECT_TRUE(get("pkg-7", c.folder).beforeReturn);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(server.requests(), 3);
    EXPECT_EQ(server.ids(), (std::vector<std::string>{"pkg-7", "pkg-7", "pkg-7"}));
    // The access key travels in the request but never into the log.
    EXPECT_NE(log.find("storage?key=***&id=pkg-7"), std::string::npos);
    EXPECT_EQ(log.find(test::FileStorageServer::kAccessKey), std::string::npos);
}

TEST_F(FilerRepositoryTest, NoFileIsAFailureAndTheNextRequestDownloadsAgain) {
    test::FileStorageServer server;
    const std::string folder = FilerRepository::PRESET_PARENT_DIR_MAP_STYLE;
    const struct {
        const char* what;
        test::FileStorageServer::Reply reply;
    } cases[] = {
        {"not found", {404, "no such file"}},
        {"server error", {503, "busy"}},
        {"empty body", {200, ""}},
    };
    int requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.reply("pkg-9", c.reply);
        const Answer failed = get("pkg-9", folder);
        EXPECT_EQ(failed.path, std::nullopt);
        EXPECT_EQ(failed.error, "Failed to Download");
        EXPECT_TRUE(failed.onMain);
        EXPECT_FALSE(fs::exists(root_ / folder / "pkg-9.zip"));
        EXPECT_EQ(server.requests(), ++requests);
    }
    server.reply("pkg-9", {200, "style"});
    EXPECT_EQ(get("pkg-9", folder).path, (root_ / folder / "pkg-9.zip").string());
    EXPECT_EQ(server.requests(), requests + 1);
}

TEST_F(FilerRepositoryTest, WithoutAnAddressOrAServerTheDownloadFails) {
    FilerRepository::setDownloadAddress({});
    EXPECT_EQ(get("pkg-1", "map_styles").error, "Failed to Download");
    FilerRepository::setDownloadAddress({"http://127.0.0.1:1/storage?key=$key&id=$id", "417"});
    EXPECT_EQ(get("pkg-1", "map_styles").error, "Failed to Download");
    FilerRepository::setDownloadAddress({});
    EXPECT_FALSE(fs::exists(root_ / "map_styles" / "pkg-1.zip"));
}

TEST_F(FilerRepositoryTest, RequestsForAFileBeingDownloadedJoinTheOneDownload) {
    test::FileStorageServer server;
    server.reply("pkg-3", {200, "style"});
    server.hold();
    std::vector<std::future<Answer>> answers;
    for (int i = 0; i < 3; ++i) answers.push_back(request("pkg-3", "map_styles"));
    server.release();
    for (auto& answer : answers) EXPECT_EQ(answer.get().path, (root_ / "map_styles" / "pkg-3.zip").string());
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(FilerRepositoryTest, NamesThatAreNotPlainAreRefusedWithoutARequestOrAFile) {
    test::FileStorageServer server;
    server.reply("../escape", {200, "x"});
    const struct {
        const char* id;
        const char* folder;
    } cases[] = {
        {"../escape", "map_styles"},
        {"a/b", "map_styles"},
        {"", "map_styles"},
        {".hidden", "map_styles"},
        {"x&key=1", "map_tiles"},
        {"x#y", "map_tiles"},
        {"x y", "fonts"},
        {"x%2F..", "fonts"},
        {"pkg", "../.."},
        {"pkg", ""},
        {"pkg", "a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " in " + c.folder);
        const Answer answer = get(c.id, c.folder);
        EXPECT_TRUE(answer.beforeReturn);
        EXPECT_EQ(answer.path, std::nullopt);
        EXPECT_EQ(answer.error, "Not a plain file-storage name");
    }
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(fs::exists(folder_ / "sandbox"));
}

TEST_F(FilerRepositoryTest, AFileThatCannotBeWrittenIsAFailureWithItsReason) {
    test::FileStorageServer server;
    server.reply("pkg-5", {200, "style"});
    store(root_ / "blocked", "a file where the folder should be");
    const Answer answer = get("pkg-5", "blocked");
    EXPECT_EQ(answer.path, std::nullopt);
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_NE(answer.error->find((root_ / "blocked" / "pkg-5").string()), std::string::npos);
    EXPECT_TRUE(answer.onMain);
}

}  // namespace
}  // namespace Velnora

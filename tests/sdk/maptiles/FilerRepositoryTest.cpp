/*
 * Exercises FilerRepository in a fresh sandbox: finding stored copies, downloading and writing
 * packages, joining requests for the same file, refusing names, and the small file and folder
 * helpers. Downloads go to a FileStorageServer, which sets the server roots and access key while
 * it lives, so it is created before the first request. `request` starts getFile and turns its
 * callbacks into a future Answer that also records thread and timing; `get` waits for that answer.
 * A downloaded file is answered only after a timed check of the written file, so a test that stops
 * the clock has to use `request` and advance the time itself.
 */
#include "sdk/maptiles/FilerRepository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/DispatchQueue.h"
#include "platform/UserDefaults.h"
#include "sdk/store/VLFileDownloader.h"
#include "tests/sdk/maptiles/FileStorageServer.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;

// What one getFile call answered, whether it answered before returning or on the main queue, and the
// progress it was given.
struct Answer {
    // A success carries a path and no error, a failure an error and no path.
    std::optional<std::string> path;
    std::optional<std::string> error;
    bool beforeReturn = false;
    bool onMain = false;
    std::vector<int> progress;
    // Starts true and is combined with each report, so a single report off the main queue makes it
    // false for good; without any report it stays true.
    bool progressOnMain = true;
};

class FilerRepositoryTest : public test::FilerSandboxFixture {
  protected:
    // Starts getFile and gives the future of its one answer.
    std::future<Answer> request(const std::string& id, const std::optional<std::string>& folder) {
        auto promise = std::make_shared<std::promise<Answer>>();
        // Set once getFile has returned. An answer given inside the call still reads false here,
        // which becomes `beforeReturn` = true.
        auto returned = std::make_shared<std::atomic<bool>>(false);
        // Progress comes on the main queue before the answer, also on the main queue.
        auto progress = std::make_shared<Answer>();
        repository_.getFile(
            id, folder,
            [promise, returned, progress](std::optional<std::string> path, std::optional<std::string> error) {
                promise->set_value(Answer{std::move(path), std::move(error), !returned->load(),
                                          DispatchQueue::isMainThread(), progress->progress,
                                          progress->progressOnMain});
            },
            [progress](int percent) {
                // No lock is needed: the reports and the answer that copies them run one after
                // another on the main queue.
                progress->progress.push_back(percent);
                progress->progressOnMain = progress->progressOnMain && DispatchQueue::isMainThread();
            });
        returned->store(true);
        return promise->get_future();
    }
    Answer get(const std::string& id, const std::optional<std::string>& folder) {
        // Blocks the test's thread, so a downloaded answer can arrive only because the main queue
        // runs on a different one.
        return request(id, folder).get();
    }
    static std::string contents(const fs::path& path) {
        // Read as binary so that the bytes compare exactly. A file that cannot be opened gives an
        // empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void store(const fs::path& path, const std::string& bytes) {
        // The stream does not create folders, so the parents are made first.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    FilerRepository repository_;
};

// Where a file of id "pkg-7" lies for each folder argument; the plain folder names no extension, and no
// folder means directly under the root.
struct FolderCase {
    std::optional<std::string> folder;
    const char* storedAt;
};
const FolderCase kFolders[] = {
    {FilerRepository::PRESET_PARENT_DIR_MAP_STYLE, "map_styles/pkg-7.zip"},
    {FilerRepository::PRESET_PARENT_DIR_MAP_TILES, "map_tiles/pkg-7.mbtiles"},
    {"fonts", "fonts/pkg-7"},
    {std::nullopt, "pkg-7"},
};

TEST_F(FilerRepositoryTest, StoredCopyIsAnsweredBeforeReturningWithoutARequestOrProgress) {
    test::FileStorageServer server;
    for (const FolderCase& c : kFolders) {
        SCOPED_TRACE(c.storedAt);
        const fs::path stored = root_ / c.storedAt;
        store(stored, "kept");
        const Answer answer = get("pkg-7", c.folder);
        EXPECT_TRUE(answer.beforeReturn);
        EXPECT_EQ(answer.path, stored.string());
        EXPECT_EQ(answer.error, std::nullopt);
        EXPECT_TRUE(answer.progress.empty());
        // Each copy is removed because the last case names no folder and searches the whole tree:
        // a remaining "map_styles/pkg-7.zip" would match the id as well.
        fs::remove(stored);
    }
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(FilerRepositoryTest, WithoutAFolderTheSearchFindsTheFileOfExactlyThatName) {
    test::FileStorageServer server;
    // "5123" contains both "12" and "123" and begins with "5", so a search by part of a name would
    // return this file for the wrong id.
    store(root_ / "map_styles" / "5123.zip", "another package");
    store(root_ / "map_styles" / "12.zip", "style");
    store(root_ / "map_tiles" / "a.b.mbtiles", "tiles");
    // Only the last extension is cut off before comparing, so "a.b" finds "a.b.mbtiles".
    // "map_styles" exists, but as a folder, and is therefore not a result.
    const struct {
        const char* id;
        std::optional<std::string> found;
    } cases[] = {
        {"12", (root_ / "map_styles" / "12.zip").string()},
        {"a.b", (root_ / "map_tiles" / "a.b.mbtiles").string()},
        {"123", std::nullopt},
        {"5", std::nullopt},
        {"map_styles", std::nullopt},
        {"../filer", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(repository_.findFile(c.id), c.found);
        if (c.found) {
            // Asked only for ids that have a file; the others would go on to the server and spoil
            // the count of 0 below.
            EXPECT_EQ(get(c.id, std::nullopt).path, c.found);
        }
    }
    EXPECT_EQ(server.requests(), 0);

    // Removal finds the same file: "12" leaves "5123.zip" alone, and an id with no file is no failure.
    EXPECT_TRUE(repository_.removeFile("12"));
    EXPECT_FALSE(fs::exists(root_ / "map_styles" / "12.zip"));
    EXPECT_TRUE(fs::exists(root_ / "map_styles" / "5123.zip"));
    // The file is gone by now, so this repeats the removal for an id without a file.
    EXPECT_TRUE(repository_.removeFile("12"));
    EXPECT_TRUE(repository_.removeFile("../../x"));
}

TEST_F(FilerRepositoryTest, SearchDoesNotFollowALinkedFolder) {
    store(root_ / "map_styles" / "s.zip", "style");
    // The link leads back to the root. A search that followed it would meet the same folders again
    // below "loop", perhaps without end, or return "s.zip" under a longer path.
    fs::create_directory_symlink(root_, root_ / "map_styles" / "loop");
    EXPECT_EQ(repository_.findFile("s"), (root_ / "map_styles" / "s.zip").string());
    // An absent id makes the search walk the whole tree, so this also shows that the walk ends.
    EXPECT_EQ(repository_.findFile("absent"), std::nullopt);
}

TEST_F(FilerRepositoryTest, DownloadIsWrittenWholeAndAnsweredOnTheMainQueueThenKept) {
    test::FileStorageServer server;
    // Ten bytes, two of them control characters, so a body that was cut or converted as text would
    // differ from what was sent.
    const std::string bytes("PK\x03\x04 style", 10);
    server.reply("pkg-7", {200, bytes});
    // The last case stores its file directly under the root, and a write without a folder does not
    // create the root.
    fs::create_directories(root_);
    testing::internal::CaptureStdout();
    for (const FolderCase& c : kFolders) {
        SCOPED_TRACE(c.storedAt);
        const fs::path target = root_ / c.storedAt;
        const Answer downloaded = get("pkg-7", c.folder);
        EXPECT_FALSE(downloaded.beforeReturn);
        EXPECT_TRUE(downloaded.onMain);
        EXPECT_TRUE(downloaded.progressOnMain);
        EXPECT_EQ(downloaded.path, target.string());
        EXPECT_EQ(downloaded.error, std::nullopt);
        EXPECT_EQ(contents(target), bytes);
        // Limited to the cases with a folder, because the root itself also holds the folders made
        // by the earlier ones.
        if (c.folder) {
            // Nothing else is left in the folder (no temporary file), and the next request uses the copy.
            EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()),
                      1);
            EXPECT_TRUE(get("pkg-7", c.folder).beforeReturn);
        }
        // Without this the folderless case would find the copy in "map_styles" and not download at
        // all.
        fs::remove(target);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    // One download per folder case; the repeated requests for kept copies add none.
    EXPECT_EQ(server.requests(), 4);
    EXPECT_EQ(server.ids(), (std::vector<std::string>{"pkg-7", "pkg-7", "pkg-7", "pkg-7"}));
    // The access key travels in the request but never into the log.
    EXPECT_NE(log.find("storage?key=***&id=pkg-7"), std::string::npos);
    EXPECT_EQ(log.find(std::string("key=") + test::FileStorageServer::kAccessKey), std::string::npos);
}

// A process killed while it wrote a download leaves the write's temporary file; the next download of the
// same file clears it, and leaves those of other files alone.
TEST_F(FilerRepositoryTest, TheNextWriteOfAFileRemovesTheTemporaryFileThatAKilledWriteLeft) {
    test::FileStorageServer server;
    server.reply("pkg-9", {200, "tiles"});
    const fs::path folder = root_ / "map_tiles";
    fs::create_directories(folder);
    // A temporary name is a dot, the target's file name, another dot and six characters. This one
    // belongs to "pkg-9.mbtiles", the file about to be written; the next belongs to a different
    // package in the same folder.
    const fs::path torn = folder / ".pkg-9.mbtiles.Ab3xQ9";
    const fs::path otherFiles = folder / ".pkg-10.mbtiles.Ab3xQ9";
    for (const fs::path& left : {torn, otherFiles}) std::ofstream(left) << "half a package";
    const Answer answer = get("pkg-9", "map_tiles");
    EXPECT_EQ(answer.path, (folder / "pkg-9.mbtiles").string());
    EXPECT_EQ(contents(folder / "pkg-9.mbtiles"), "tiles");
    EXPECT_FALSE(fs::exists(torn));
    EXPECT_TRUE(fs::exists(otherFiles));
}

// The repository's start removes what killed writes left anywhere below its root, also the temporary
// file of a package that is never asked for again (the next write of the same file would have cleared
// it), and nothing else: no stored file, no other hidden file.
TEST_F(FilerRepositoryTest, TheStartRemovesTheTemporaryFileOfEveryKilledWriteBelowTheRootAndNothingElse) {
    // A leftover is a hidden file whose name ends in a dot and six letters or digits, in any
    // folder or in the root itself. The near misses stay: ".notes" has no such ending, while
    // ".part" and ".Ab3x" have four characters after the dot.
    const struct {
        const char* path;
        bool leftover;
    } files[] = {
        {"map_tiles/.tiles-v0.mbtiles.Ab3xQ9", true},
        {"map_styles/.style-1.zip.zZ09aB", true},
        {"other/.pkg-3.Qq1Qq1", true},
        {".pkg-4.abcdef", true},
        {"map_tiles/tiles-v1.mbtiles", false},
        {"map_styles/style-1.zip", false},
        {"map_tiles/.notes", false},
        {"map_tiles/.tiles-v1.mbtiles.part", false},
        {"map_tiles/.tiles-v1.mbtiles.Ab3x", false},
    };
    for (const auto& file : files) store(root_ / file.path, "bytes");
    // The return value counts the removed files: the four rows marked true.
    EXPECT_EQ(FilerRepository::removeLeftoverFiles(), 4);
    for (const auto& file : files) EXPECT_EQ(fs::exists(root_ / file.path), !file.leftover) << file.path;
}

TEST_F(FilerRepositoryTest, ProgressReachesEveryRequestOfTheDownloadAndEndsAtAHundred) {
    test::FileStorageServer server;
    // 3 << 20 is 3,145,728 bytes, a body large enough to make progress worth reporting.
    server.reply("big", {200, std::string(3 << 20, 'x')});
    const Answer answer = get("big", "map_tiles");
    // Stops the test here if no progress came, since front() and back() need a non-empty list.
    ASSERT_FALSE(answer.progress.empty());
    EXPECT_TRUE(std::is_sorted(answer.progress.begin(), answer.progress.end()));
    EXPECT_GE(answer.progress.front(), 0);
    EXPECT_EQ(answer.progress.back(), 100);
}

TEST_F(FilerRepositoryTest, TheAnswerWaitsForTheFirstCheckOfTheWrittenFile) {
    test::FileStorageServer server;
    server.reply("pkg-4", {200, "style"});
    // In place before the request, so that the check of the written file cannot come due by
    // itself.
    VelnoraCpp::ManualClock clock(1796083200000.0);
    // Uses `request` because `get` would block for ever: the time of the check comes only with the
    // advance further down.
    std::future<Answer> answer = request("pkg-4", "map_styles");
    const fs::path target = root_ / "map_styles" / "pkg-4.zip";
    while (!fs::exists(target)) std::this_thread::yield();
    // Lets the main queue finish, so an answer that had been posted too early would already be in
    // the future when it is examined.
    DispatchQueue::main().waitIdle();
    // Written, but not yet looked for: no answer until the check's 0.1 s have passed.
    EXPECT_NE(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    ASSERT_NE(repository_.timer(), nullptr);
    EXPECT_TRUE(repository_.timer()->isRunning());
    // One interval is enough, as the first check already finds the file.
    clock.advance(std::chrono::milliseconds(FilerRepository::kWriteCheckInterval_ms));
    const Answer answered = answer.get();
    EXPECT_EQ(answered.path, target.string());
    EXPECT_TRUE(answered.onMain);
    // With no written file left to wait for, the timer has stopped again.
    EXPECT_FALSE(repository_.timer()->isRunning());
}

TEST_F(FilerRepositoryTest, NoFileIsAFailureAndTheNextRequestDownloadsAgain) {
    test::FileStorageServer server;
    const std::string folder = FilerRepository::PRESET_PARENT_DIR_MAP_STYLE;
    // A 200 reply with an empty body counts as a failure like the error codes, and leaves no empty
    // file behind that would later pass for a stored copy.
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
        // Each case adds one request although the id stays the same: a failure is not remembered.
        // After three cases the total is 3, and the successful download below makes it 4.
        EXPECT_EQ(server.requests(), ++requests);
        // The id must have left the set, so that the next request starts a download of its own
        // instead of joining one that is over.
        EXPECT_TRUE(repository_.downloadsInProgress().empty());
    }
    server.reply("pkg-9", {200, "style"});
    EXPECT_EQ(get("pkg-9", folder).path, (root_ / folder / "pkg-9.zip").string());
    EXPECT_EQ(server.requests(), requests + 1);
}

TEST_F(FilerRepositoryTest, WithoutAServerTheDownloadFails) {
    // There is no FileStorageServer here to set the key and the roots, so the test sets both. They
    // are static and would outlive the test, which is why both are reset below.
    FilerRepository::setAccessKey("417");
    VLServerRoots roots;
    roots.productionFilterDataRoot = "http://127.0.0.1:1/api/v1/";
    VLUrlManager::setServerRoots(roots);
    // An EXPECT rather than an ASSERT, so the resets that follow run even when it does not hold.
    EXPECT_EQ(get("pkg-1", "map_styles").error, "Failed to Download");
    VLUrlManager::resetServerRootsForTesting();
    FilerRepository::setAccessKey(std::nullopt);
    EXPECT_FALSE(fs::exists(root_ / "map_styles" / "pkg-1.zip"));
}

TEST_F(FilerRepositoryTest, WithoutAKeyOfItsOwnTheRepositorySendsTheFileStorageKeySetting) {
    test::FileStorageServer server;
    server.reply("pkg-2", {200, "style"});
    // Clears the key that the server's constructor has just set; from here on the repository has
    // to take it from the settings.
    FilerRepository::setAccessKey(std::nullopt);
    UserDefaults::standard().set(VLFileDownloader::kDownloadKeySetting,
                                 UserDefaults::Value(std::string(test::FileStorageServer::kAccessKey)));
    EXPECT_EQ(get("pkg-2", "map_styles").path, (root_ / "map_styles" / "pkg-2.zip").string());
    UserDefaults::standard().removeObjectForKey(VLFileDownloader::kDownloadKeySetting);
    // A new id is needed because "pkg-2" is stored by now and would be answered without a request.
    // With neither key nor setting the server does not see its key and replies 403, although a
    // file is scripted.
    server.reply("pkg-3", {200, "style"});
    EXPECT_EQ(get("pkg-3", "map_styles").error, "Failed to Download");
}

TEST_F(FilerRepositoryTest, RequestsForAFileBeingDownloadedJoinTheOneDownload) {
    test::FileStorageServer server;
    server.reply("pkg-3", {200, "style"});
    // With the answers held, the first download cannot finish before the other two requests have
    // joined it.
    server.hold();
    std::vector<std::future<Answer>> answers;
    for (int i = 0; i < 3; ++i) answers.push_back(request("pkg-3", "map_styles"));
    // Three requests, one entry. The set is read before the request for the other folder is made.
    EXPECT_EQ(repository_.downloadsInProgress(), (std::set<std::string>{"pkg-3"}));
    // Another folder's file of the same id is another download.
    std::future<Answer> tiles = request("pkg-3", "map_tiles");
    // Has to come before the futures are read, since no answer arrives while the server holds its
    // replies.
    server.release();
    for (auto& answer : answers) EXPECT_EQ(answer.get().path, (root_ / "map_styles" / "pkg-3.zip").string());
    EXPECT_EQ(tiles.get().path, (root_ / "map_tiles" / "pkg-3.mbtiles").string());
    // One request for the style, shared by three callers, and one for the tiles.
    EXPECT_EQ(server.requests(), 2);
    EXPECT_TRUE(repository_.downloadsInProgress().empty());
}

TEST_F(FilerRepositoryTest, NamesThatAreNotPlainAreRefusedWithoutARequestOrAFile) {
    test::FileStorageServer server;
    // Scripted so that a request for this name would succeed; the failure then comes from the
    // refusal and not from a 404.
    server.reply("../escape", {200, "x"});
    // The rows cover path separators, empty and hidden names, and characters with a meaning in a
    // URL. The folder follows the same rules, and an empty folder name is not the same as none: ""
    // is refused, while nullopt is allowed elsewhere.
    const struct {
        const char* id;
        std::optional<std::string> folder;
    } cases[] = {
        {"../escape", "map_styles"},
        {"a/b", "map_styles"},
        {"", "map_styles"},
        {".hidden", "map_styles"},
        {"..", std::nullopt},
        {"x&key=1", "map_tiles"},
        {"x#y", "map_tiles"},
        {"x y", "fonts"},
        {"x%2F..", "fonts"},
        {"pkg", "../.."},
        {"pkg", ""},
        {"pkg", "a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " in " + c.folder.value_or("(none)"));
        const Answer answer = get(c.id, c.folder);
        EXPECT_TRUE(answer.beforeReturn);
        EXPECT_EQ(answer.path, std::nullopt);
        EXPECT_EQ(answer.error, "Not a plain file-storage name");
    }
    EXPECT_EQ(server.requests(), 0);
    // Not even the sandbox folder was created, so the names were refused before anything touched
    // the disk.
    EXPECT_FALSE(fs::exists(folder_ / "sandbox"));
}

TEST_F(FilerRepositoryTest, AFileThatCannotBeWrittenIsAFailureWithItsReason) {
    test::FileStorageServer server;
    server.reply("pkg-5", {200, "style"});
    // The order matters: the first case needs a root that does not exist, and the second creates
    // it when it stores the "blocked" file.
    const struct {
        const char* what;
        std::optional<std::string> folder;
        fs::path target;
    } cases[] = {
        // A repository made directly creates no root, and a file without a folder makes none.
        {"no root yet", std::nullopt, root_ / "pkg-5"},
        {"a file where the folder should be", "blocked", root_ / "blocked" / "pkg-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An ordinary file takes the folder's name, so the folder cannot be made and the write
        // fails after a successful download.
        if (c.folder) store(root_ / *c.folder, "not a folder");
        const Answer answer = get("pkg-5", c.folder);
        EXPECT_EQ(answer.path, std::nullopt);
        ASSERT_TRUE(answer.error.has_value());
        // The error names the target path, unlike the fixed "Failed to Download" of a failed
        // request.
        EXPECT_NE(answer.error->find(c.target.string()), std::string::npos);
        EXPECT_TRUE(answer.onMain);
        EXPECT_TRUE(repository_.downloadsInProgress().empty());
    }
}

TEST_F(FilerRepositoryTest, SizesAreMegabytesAndAnUnreadableSizeIsZero) {
    // A megabyte is 1,048,576 bytes here and the text has one decimal: 1,572,864 / 1,048,576 =
    // 1.5. A missing file and an empty one give the same text.
    const struct {
        const char* name;
        std::optional<size_t> bytes;
        const char* text;
    } cases[] = {
        {"missing", std::nullopt, "0.0mb"},
        {"empty", 0, "0.0mb"},
        {"one", 1048576, "1.0mb"},
        {"one and a half", 1572864, "1.5mb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder_ / c.name;
        // Rows without a size create no file; a size of 0 creates an empty one.
        if (c.bytes) store(path, std::string(*c.bytes, 'x'));
        EXPECT_EQ(repository_.getSizeAsString(path.string()), c.text);
    }
}

TEST_F(FilerRepositoryTest, FoldersAreMadeWithTheirParentsAndListedByName) {
    // A folder that does not exist lists as empty rather than failing.
    EXPECT_EQ(repository_.getContentsOfDirectory((root_ / "absent").string()), std::vector<std::string>{});
    EXPECT_TRUE(repository_.createDirectoryAtPath((root_ / "a" / "b").string()));
    // The second call meets an existing folder, which counts as success.
    EXPECT_TRUE(repository_.createDirectoryAtPath((root_ / "a" / "b").string()));
    store(root_ / "a" / "file", "x");
    // "file" is an ordinary file, so no folder can be made below it.
    EXPECT_FALSE(repository_.createDirectoryAtPath((root_ / "a" / "file" / "c").string()));
    std::vector<std::string> names = repository_.getContentsOfDirectory((root_ / "a").string());
    // The order of a directory listing is not fixed, so the names are sorted before comparing.
    // They come without their path, and "b" shows that folders are listed beside files.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "file"}));
}

}  // namespace
}  // namespace Velnora

/*
 * Checks the two jobs of CartoCSSUtility: bringing a list of style packages into the repository's
 * style folder, and gathering the style ids of a property and its buildings. For the first, the
 * fixture's `download` turns the progress and result callbacks into one Report, while
 * FileStorageServer scripts the replies and counts the requests; it has to exist before a download
 * starts, because its constructor sets the server roots and the access key. For the second,
 * ScriptedMapData supplies the map data and notes which buildings were asked for. Both jobs can
 * answer on another thread, so the tests wait on promises, except where the answer is due before
 * the call returns.
 */
#include "sdk/maptiles/CartoCSSUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "engine/utils/tools/EngineClock.h"
#include "platform/DispatchQueue.h"
#include "sdk/maptiles/FilerRepository.h"
#include "tests/sdk/maptiles/FileStorageServer.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;

// What one downloadCartoCssFiles run reported.
struct Report {
    std::vector<float> progress;
    bool result = false;
    bool callbackOnMain = true;
};

class CartoCSSUtilityTest : public test::FilerSandboxFixture {
  protected:
    void SetUp() override {
        // The base sets up the sandbox and `root_`, so it has to run before `styles_` is derived
        // from it.
        FilerSandboxFixture::SetUp();
        styles_ = root_ / FilerRepository::PRESET_PARENT_DIR_MAP_STYLE;
    }

    // Runs the download of `ids` to its callback; progress values in the order they arrived.
    Report download(const std::vector<std::string>& ids) {
        // The callbacks share ownership of this state, so it stays valid if the worker still holds
        // them after this function has returned. The mutex lets progress arrive on any thread
        // while the result callback copies the list.
        auto mutex = std::make_shared<std::mutex>();
        auto progress = std::make_shared<std::vector<float>>();
        auto done = std::make_shared<std::promise<Report>>();
        utility_.downloadCartoCssFiles(
            ids,
            [mutex, progress](float value) {
                std::lock_guard<std::mutex> lock(*mutex);
                progress->push_back(value);
            },
            [done, mutex, progress](bool result) {
                std::lock_guard<std::mutex> lock(*mutex);
                // The thread is examined inside the callback, since the waiting test thread could
                // not tell where the result was delivered. A second result would make set_value
                // throw.
                done->set_value(Report{*progress, result, DispatchQueue::isMainThread()});
            });
        return done->get_future().get();
    }
    void storeStyle(const std::string& id) {
        fs::create_directories(styles_);
        // The name and folder match where the repository looks for a style, so a package stored
        // here counts as already downloaded. The temporary stream closes at the end of the
        // statement, leaving the file complete for the next step.
        std::ofstream(styles_ / (id + ".zip")) << "style of " << id;
    }

    // Declared before `utility_`, which is initialised from it: members are constructed in this
    // order and destroyed in reverse.
    FilerRepository repository_;
    CartoCSSUtility utility_{repository_};
    fs::path styles_;
};

TEST_F(CartoCSSUtilityTest, EmptyListReportsAllDoneThenFalseBeforeReturning) {
    std::vector<std::string> calls;
    utility_.downloadCartoCssFiles(
        {}, [&calls](float value) { calls.push_back("progress " + std::to_string(value)); },
        [&calls](bool result) { calls.push_back(result ? "true" : "false"); });
    // One list for both callbacks shows their order as well as their values; to_string prints six
    // decimals, hence "1.000000". Reading it straight after the call, without waiting, is what
    // proves that both came before the return.
    EXPECT_EQ(calls, (std::vector<std::string>{"progress 1.000000", "false"}));
    utility_.downloadCartoCssFiles({}, nullptr, nullptr);  // empty callables are not called
}

TEST_F(CartoCSSUtilityTest, StoredPackagesReportThirdsThenTrueOnTheWorker) {
    test::FileStorageServer server;
    for (const char* id : {"s1", "s2", "s3"}) storeStyle(id);
    const Report report = download({"s1", "s2", "s3"});
    // Compared unsorted, so the values must also arrive in rising order.
    EXPECT_EQ(report.progress, (std::vector<float>{1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
    EXPECT_TRUE(report.result);
    EXPECT_FALSE(report.callbackOnMain);
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(CartoCSSUtilityTest, DownloadsEndWithTrueOnlyWhenEveryPackageIsStored) {
    test::FileStorageServer server;
    server.reply("good", {200, "style"});
    server.reply("new", {200, "style"});
    storeStyle("kept");
    // `requests` is the running total of the one server, not the count per case: 1 for "good",
    // then 3 after "good" again and "missing", then 4 after the single request for "new". The last
    // id is refused without a request and leaves it at 4.
    const struct {
        std::vector<std::string> ids;
        bool result;
        int requests;
    } cases[] = {
        {{"kept", "good"}, true, 1},
        {{"good", "missing"}, false, 3},
        // The repeated id joins the running download or finds its file: one request either way.
        {{"new", "new", "kept"}, true, 4},
        {{"../../outside"}, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids.front() + " ... " + c.ids.back());
        // Forces "good" to be downloaded again in the second case; with the file left in place the
        // total there would be 2 instead of 3. Removing a file that does not exist is no error.
        fs::remove(styles_ / "good.zip");
        Report report = download(c.ids);
        // Sorting drops the arrival order, so downloads may finish in any order. A failed file
        // counts as progress too: {"good", "missing"} still gives 0.5 and 1.0, although the result
        // is false.
        std::sort(report.progress.begin(), report.progress.end());
        ASSERT_EQ(report.progress.size(), c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_FLOAT_EQ(report.progress[i], static_cast<float>(i + 1) / static_cast<float>(c.ids.size()));
        EXPECT_EQ(report.result, c.result);
        EXPECT_EQ(server.requests(), c.requests);
    }
    EXPECT_TRUE(fs::exists(styles_ / "new.zip"));
    EXPECT_FALSE(fs::exists(folder_ / "outside.zip"));
}

// The repository answers a downloaded file after its check of the written file, a timer on the engine
// clock; on a manual clock that time comes only while the engine is idle. The download's worker waits for
// its files without keeping the engine busy, so the clock reaches the checks and the download ends.
TEST_F(CartoCSSUtilityTest, OnAManualClockTheWaitForTheFilesLetsTheirWriteChecksCome) {
    test::FileStorageServer server;
    server.reply("good", {200, "style"});
    VelnoraCpp::ManualClock clock(1798761600000.0);
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> result = done->get_future();
    utility_.downloadCartoCssFiles(
        {"good"}, [](float) {}, [done](bool stored) { done->set_value(stored); });
    std::atomic<bool> stop{false};
    // The clock is advanced on a thread of its own because an advance can block while the engine
    // is busy; the test thread stays free to notice that after 20 s of real time.
    std::thread advancing([&] {
        while (!stop.load() && result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            clock.advance(std::chrono::milliseconds(FilerRepository::kWriteCheckInterval_ms));
    });
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // The advance waits for ever on the busy worker and cannot be called back: end the run.
        std::fprintf(stderr, "the style download never ended: its wait keeps the engine busy\n");
        std::abort();
    }
    stop = true;
    // The join has to come before `get`, which leaves the future without a state, while the
    // advancing thread may still be polling it.
    advancing.join();
    EXPECT_TRUE(result.get());
    EXPECT_TRUE(fs::exists(styles_ / "good.zip"));
}

TEST_F(CartoCSSUtilityTest, SharedInstanceDownloadsIntoTheSharedRepositorysFolder) {
    test::FileStorageServer server;
    server.reply("shared-1", {200, "style"});
    auto done = std::make_shared<std::promise<bool>>();
    CartoCSSUtility::shared().downloadCartoCssFiles(
        {"shared-1"}, [](float) {}, [done](bool result) { done->set_value(result); });
    EXPECT_TRUE(done->get_future().get());
    // The shared instance brings its own repository, not the fixture's; finding the file here
    // shows that it works inside this test's sandbox too.
    EXPECT_TRUE(fs::exists(styles_ / "shared-1.zip"));
}

// Map data scripted per test: the property's own style id (nothing: no cached map data), its buildings
// (nothing: no description) and each building's style id (absent from the table: no map data). It
// records the buildings asked for.
class ScriptedMapData : public CartoCSSUtility::MapData {
  public:
    std::optional<std::string> own;
    std::optional<std::vector<Building>> buildingList;
    std::map<int64_t, std::string> buildingIds;

    std::optional<std::string> propertyStyleId(int64_t) override { return own; }
    std::optional<std::vector<Building>> buildings(int64_t) override { return buildingList; }
    void buildingStyleId(int64_t buildingId,
                         std::function<void(std::optional<std::string>)> callback) override {
        {
            // The lock covers just the recording and is released before the callback runs, so a
            // callback that calls `asked` does not deadlock.
            std::lock_guard<std::mutex> lock(mutex_);
            asked_.push_back(buildingId);
        }
        const auto found = buildingIds.find(buildingId);
        // Answers at once on the caller's thread. A building missing from the table gives nullopt,
        // whereas an empty string in the table is passed on as an empty id.
        callback(found == buildingIds.end() ? std::nullopt : std::optional<std::string>(found->second));
    }
    std::vector<int64_t> asked() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<int64_t> asked_;
};

TEST_F(CartoCSSUtilityTest, StyleIdsAreGatheredFromThePropertyAndItsBuildingsWithData) {
    using Building = CartoCSSUtility::MapData::Building;
    using StyleIds = CartoCSSUtility::StyleIds;
    // Each building is given as its id and version, and the property's own style is expected under
    // key -1. In the second case building 20 has version 0 and is skipped, 21 has no map data and
    // 22 has an empty id, which leaves 23 beside the property. An own id of "" gives no entry but
    // does not stop the buildings from being asked.
    const struct {
        const char* what;
        std::optional<std::string> own;
        std::optional<std::vector<Building>> buildings;
        std::map<int64_t, std::string> buildingIds;
        StyleIds expected;
        std::vector<int64_t> asked;
    } cases[] = {
        {"own id empty, two buildings with ids",
         "",
         std::vector<Building>{{10, 1}, {11, 3}},
         {{10, "b10"}, {11, "b11"}},
         {{10, "b10"}, {11, "b11"}},
         {10, 11}},
        {"version 0 is never asked; absent data and empty ids give no entry",
         "p",
         std::vector<Building>{{20, 0}, {21, 2}, {22, 2}, {23, 1}},
         {{20, "never"}, {22, ""}, {23, "b23"}},
         {{-1, "p"}, {23, "b23"}},
         {21, 22, 23}},
        {"no description", "p", std::nullopt, {}, {{-1, "p"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto mapData = std::make_shared<ScriptedMapData>();
        mapData->own = c.own;
        mapData->buildingList = c.buildings;
        mapData->buildingIds = c.buildingIds;
        CartoCSSUtility utility(repository_, mapData);
        // The answer comes on another thread, not from inside the call.
        auto done = std::make_shared<std::promise<std::pair<StyleIds, std::thread::id>>>();
        utility.fetchByBuildingCartoCssFilerIds(7, [done](StyleIds ids) {
            done->set_value({std::move(ids), std::this_thread::get_id()});
        });
        const auto [ids, answeredOn] = done->get_future().get();
        EXPECT_EQ(ids, c.expected);
        // Compared as a list, so the buildings must be asked in the order of the description, each
        // once.
        EXPECT_EQ(mapData->asked(), c.asked);
        EXPECT_NE(answeredOn, std::this_thread::get_id());
    }
}

TEST_F(CartoCSSUtilityTest, WithoutCachedMapDataTheStyleIdsAreEmptyBeforeReturning) {
    auto mapData = std::make_shared<ScriptedMapData>();
    // `own` stays nullopt while a building is offered, so the empty answer must come from the
    // missing property data and not from a lack of buildings.
    mapData->buildingList = std::vector<CartoCSSUtility::MapData::Building>{{1, 1}};
    CartoCSSUtility utility(repository_, mapData);
    // Starts as nullopt so that a callback that never ran differs from one that delivered an empty
    // map.
    std::optional<CartoCSSUtility::StyleIds> answered;
    utility.fetchByBuildingCartoCssFilerIds(7,
                                            [&answered](CartoCSSUtility::StyleIds ids) { answered = ids; });
    EXPECT_EQ(answered, CartoCSSUtility::StyleIds{});
    EXPECT_TRUE(mapData->asked().empty());
}

}  // namespace
}  // namespace Velnora

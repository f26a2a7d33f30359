#include "sdk/maptiles/CartoCSSUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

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
        FilerSandboxFixture::SetUp();
        styles_ = root_ / FilerRepository::PRESET_PARENT_DIR_MAP_STYLE;
    }

    // Runs the download of `ids` to its callback; progress values in the order they arrived.
    Report download(const std::vector<std::string>& ids) {
        auto mutex = std::make_shared<std::mutex>();
        auto progress = std::make_shared<std::vector<float>>();
        std::promise<Report> done;
        utility_.downloadCartoCssFiles(
            ids,
            [mutex, progress](float value) {
                std::lock_guard<std::mutex> lock(*mutex);
                progress->push_back(value);
            },
            [&done, mutex, progress](bool result) {
                std::lock_guard<std::mutex> lock(*mutex);
                done.set_value(Report{*progress, result, DispatchQueue::isMainThread()});
            });
        return done.get_future().get();
    }
    void storeStyle(const std::string& id) {
        fs::create_directories(styles_);
        std::ofstream(styles_ / (id + ".zip")) << "style of " << id;
    }

    FilerRepository repository_;
    CartoCSSUtility utility_{repository_};
    fs::path styles_;
};

TEST_F(CartoCSSUtilityTest, EmptyListReportsAllDoneThenFalseBeforeReturning) {
    std::vector<std::string> calls;
    utility_.downloadCartoCssFiles(
        {}, [&calls](float value) { calls.push_back("progress " + std::to_string(value)); },
        [&calls](bool result) { calls.push_back(result ? "true" : "false"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"progress 1.000000", "false"}));
    utility_.downloadCartoCssFiles({}, nullptr, nullptr);  // empty callables are not called
}

TEST_F(CartoCSSUtilityTest, StoredPackagesReportThirdsThenTrueOnTheWorker) {
    test::FileStorageServer server;
    for (const char* id : {"s1", "s2", "s3"}) storeStyle(id);
    const Report report = download({"s1", "s2", "s3"});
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
        fs::remove(styles_ / "good.zip");
        Report report = download(c.ids);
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

TEST_F(CartoCSSUtilityTest, SharedInstanceDownloadsIntoTheSharedRepositorysFolder) {
    test::FileStorageServer server;
    server.reply("shared-1", {200, "style"});
    std::promise<bool> done;
    CartoCSSUtility::shared().downloadCartoCssFiles(
        {"shared-1"}, [](float) {}, [&done](bool result) { done.set_value(result); });
    EXPECT_TRUE(done.get_future().get());
    EXPECT_TRUE(fs::exists(styles_ / "shared-1.zip"));
}

}  // namespace
}  // namespace Velnora

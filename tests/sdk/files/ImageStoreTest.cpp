/*
 * Stores images in a scratch sandbox and loads images into views from a loopback server, checking
 * which files appear, how many requests are made and what each view ends up showing. SetUp gives
 * every test its own root folder and an emptied shared image cache. The loading tests register a
 * route on a local server, start the load, wait for its completion and then let the main queue run
 * dry before they look at the view, because work may still be queued there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

#include "platform/DispatchQueue.h"
#include "platform/PlatformSandbox.h"
#include "sdk/files/ImageCache.h"
#include "sdk/files/ImageViewExtension.h"
#include "sdk/files/VLImageFileManager.h"
#include "tests/platform/ImageBytes.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;

class ImageStoreTest : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        // folder_ belongs to the base fixture, so the base SetUp has to run before the sandbox
        // root is derived from it.
        PlatformSandbox::setRoot((folder_ / "sandbox").string());
        // The cache is one object for the whole process; without this, entries of an earlier test
        // would still be in it.
        ImageCache::shared().removeAllObjects();
        png_ = test::pngBytes(4, 2);
        defaultImage_ = PlatformImage::make(1, 1, 1.0, {9, 9, 9, 255});
    }
    void TearDown() override {
        // Blocks still queued on the main queue run out first, so that none meets a sandbox that
        // has already been reset.
        DispatchQueue::main().waitIdle();
        ImageCache::shared().removeAllObjects();
        PlatformSandbox::reset();
        SdkSettingsFixture::TearDown();
    }

    // What one loadFromUrl did: the completion's calls and whether they ran on the main queue.
    struct Load {
        int calls = 0;
        bool onMain = false;
    };
    Load load(const std::shared_ptr<PlatformImageView>& view, const std::optional<std::string>& base,
              const std::optional<std::string>& id) {
        // The counters are shared with the completion, not captured by reference, so a call that
        // comes after load() has returned still writes to live memory.
        auto calls = std::make_shared<std::atomic<int>>(0);
        // Starts true and can only be lowered: one call off the main thread is enough to make the
        // result false.
        auto onMain = std::make_shared<std::atomic<bool>>(true);
        auto done = std::make_shared<std::promise<void>>();
        ImageViewExtension::loadFromUrl(view, base, id, defaultImage_, indicator_, [calls, onMain, done] {
            if (!DispatchQueue::isMainThread()) onMain->store(false);
            // Only the first call fulfils the promise, since a second set_value would throw. Two
            // calls read 0 and then 1 here, set the promise once and leave the counter at 2.
            if (calls->fetch_add(1) == 0) done->set_value();
        });
        done->get_future().wait();
        // The promise wakes at the first call; draining the queue lets a second completion waiting
        // there be counted as well.
        DispatchQueue::main().waitIdle();
        return Load{calls->load(), onMain->load()};
    }
    void serve(test::LoopbackServer& server) {
        server.server().Get(
            R"(/img/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
                ++requests_;
                const std::string name = request.matches[1];
                // The status follows the start of the name: "s201.png" gets 201, "s304.png" gets
                // 304 and "12.png" gets 200. The handler sets the same PNG body each time, so only
                // the status tells the answers apart.
                response.status = name.rfind("s201", 0) == 0 ? 201 : name.rfind("s304", 0) == 0 ? 304 : 200;
                response.set_content(std::string(png_.begin(), png_.end()), "image/png");
            });
        server.start();
    }

    std::vector<uint8_t> png_;
    std::shared_ptr<const PlatformImage> defaultImage_;
    std::shared_ptr<PlatformActivityIndicator> indicator_ = std::make_shared<PlatformActivityIndicator>();
    // Atomic because the handler counts on a server thread while the test reads.
    std::atomic<int> requests_{0};
};

// The store's start removes what image writes and index saves that a killed process left half done,
// and keeps every image and the index.
TEST_F(ImageStoreTest, TheStartRemovesTheTemporaryFilesOfKilledWritesAndKeepsTheImages) {
    VLImageFileManager first;
    first.setup();
    ASSERT_TRUE(first.storeImage(png_, "kept.png"));
    const fs::path images = VLImageFileManager::imagesDirectory();
    const fs::path documents = PlatformSandbox::documentsDirectory();
    // Two images' and the index file's ("images.json", beside the folder).
    const std::vector<fs::path> leftovers = {images / ".half.png.Ab3xQ9", images / ".kept.png.zZ09aB",
                                             documents / ".images.json.Qq1Qq1"};
    // Shaped like the leftovers, but host.txt is not a file of the store, so the clean-up must not
    // go by the pattern alone.
    const fs::path hostFile = documents / ".host.txt.Ab3xQ9";
    for (const fs::path& file : leftovers) std::ofstream(file) << "half written";
    std::ofstream(hostFile) << "the host's";

    VLImageFileManager next;
    next.setup();
    for (const fs::path& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(hostFile));
    EXPECT_TRUE(fs::exists(images / "kept.png"));
}

TEST_F(ImageStoreTest, StoredImagesRoundTripAndOnlyPlainNamesAreFiles) {
    const VLImageFileManager store;
    ASSERT_TRUE(store.storeImage(png_, "logo-12.png"));
    EXPECT_TRUE(fs::exists(fs::path(VLImageFileManager::imagesDirectory()) / "logo-12.png"));
    // Not indexed: looked up by its file name.
    const auto image = store.getImage("logo-12.png", false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 4);
    // Crops are made of indexed images only.
    EXPECT_EQ(store.getImageWithSize("logo-12.png", 2, 2), nullptr);
    EXPECT_EQ(store.getImage("missing.png", false), nullptr);

    ::testing::internal::CaptureStdout();
    // A parent step, a subfolder, a leading dot, an empty name and a non-ASCII letter are each
    // refused for writing and for reading.
    for (const char* name : {"../evil.png", "a/b.png", ".hidden", "", "caf\xC3\xA9.png"}) {
        EXPECT_FALSE(store.storeImage(png_, name)) << name;
        EXPECT_EQ(store.getImage(name, false), nullptr) << name;
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(fs::path(PlatformSandbox::documentsDirectory()) / "evil.png"));

    // Reads take the same names only: an image beside the images folder is never reached.
    std::ofstream(fs::path(PlatformSandbox::documentsDirectory()) / "outside.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png_.data()), static_cast<std::streamsize>(png_.size()));
    // The first two names spell the path of a real, decodable PNG, so a null image comes from the
    // refused name and not from an absent file.
    for (const char* name : {"../outside.png", "./../outside.png", "..", "."}) {
        EXPECT_EQ(store.getImage(name, false), nullptr) << name;
        EXPECT_EQ(store.getImageFileUrl(name), std::nullopt) << name;
    }
}

TEST_F(ImageStoreTest, ADownloadIsShownStoredAndCompletedOnceOnTheMainQueue) {
    test::LoopbackServer server;
    serve(server);
    auto view = std::make_shared<PlatformImageView>();
    // The base address and the identifier are joined as they are.
    const Load first = load(view, server.url("/img/"), "12.png");
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(first.onMain);
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image()->pixelWidth(), 4);
    EXPECT_FALSE(indicator_->isAnimating());
    EXPECT_TRUE(fs::exists(fs::path(VLImageFileManager::imagesDirectory()) / "12.png"));
    EXPECT_EQ(requests_.load(), 1);

    // Now stored: shown with no request, even when the base address points elsewhere.
    auto other = std::make_shared<PlatformImageView>();
    EXPECT_EQ(load(other, std::string("https://elsewhere.invalid/"), "12.png").calls, 1);
    ASSERT_NE(other->image(), nullptr);
    EXPECT_EQ(requests_.load(), 1);

    // An identifier that is no file name still shows; its bytes wait in the memory cache.
    auto third = std::make_shared<PlatformImageView>();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(load(third, server.url("/img/"), "x%2F..%2Fevil.png").calls, 1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(third->image(), nullptr);
    // The cache key is the whole address with its escapes left as they are.
    EXPECT_NE(ImageCache::shared().object(server.url("/img/x%2F..%2Fevil.png")), nullptr);
}

TEST_F(ImageStoreTest, EveryFailureShowsTheDefaultImage) {
    test::LoopbackServer server;
    serve(server);
    struct Case {
        std::optional<std::string> base;
        std::optional<std::string> id;
    };
    const std::string http = server.url("/img/");
    const std::string upper = "HTTP" + http.substr(4);
    // The last pair joins to "http1.png", which starts with "http" yet is no address.
    const Case cases[] = {
        {http, "s201.png"},   {http, "s304.png"}, {upper, "1.png"},      {std::nullopt, "1.png"},
        {http, std::nullopt}, {http, ""},         {"ftp://x/", "1.png"}, {std::string("http"), "1.png"},
    };
    for (const Case& c : cases) {
        auto view = std::make_shared<PlatformImageView>();
        const Load result = load(view, c.base, c.id);
        EXPECT_EQ(result.calls, 1) << c.base.value_or("-") << c.id.value_or("-");
        EXPECT_TRUE(result.onMain);
        // Compares pointers: the view must hold the very default image passed in, not an equal
        // copy.
        EXPECT_EQ(view->image(), defaultImage_) << c.base.value_or("-") << c.id.value_or("-");
        EXPECT_FALSE(indicator_->isAnimating());
    }
    // The route's (.*) also matches an empty name, so a request for the empty identifier would
    // have raised this count.
    EXPECT_EQ(requests_.load(), 2);  // only the two answered with 201 and 304 were asked for
}

TEST_F(ImageStoreTest, AViewGivenAnotherIdentifierMeanwhileKeepsWhatItShows) {
    // Two promises hold the download halfway: the handler reports its arrival, then blocks until
    // the test releases it. They are declared before the server and so outlive it.
    std::promise<void> arrived;
    std::promise<void> release;
    auto released = release.get_future().share();
    test::LoopbackServer server;
    server.server().Get("/img/40.png", [&](const httplib::Request&, httplib::Response& response) {
        arrived.set_value();
        released.wait();
        response.set_content(std::string(png_.begin(), png_.end()), "image/png");
    });
    server.start();
    auto view = std::make_shared<PlatformImageView>();
    view->setAccessibilityIdentifier(std::string("40.png"));
    auto done = std::make_shared<std::promise<void>>();
    ImageViewExtension::loadFromUrl(view, server.url("/img/"), std::string("40.png"), defaultImage_,
                                    indicator_, [done] { done->set_value(); });
    arrived.get_future().wait();
    DispatchQueue::main().waitIdle();
    // The checks before the release must not return early, or the server would be torn down while
    // its handler still waits.
    EXPECT_EQ(view->image(), nullptr);  // cleared while the download runs
    EXPECT_TRUE(indicator_->isAnimating());
    view->setAccessibilityIdentifier(std::string("41.png"));
    release.set_value();
    done->get_future().wait();
    DispatchQueue::main().waitIdle();
    // The late answer for 40.png still runs the completion, but it neither fills the view, now
    // marked 41.png, nor stops the indicator.
    EXPECT_EQ(view->image(), nullptr);
    EXPECT_TRUE(indicator_->isAnimating());
}

}  // namespace
}  // namespace Velnora

// Loading one image by base address and id: disk, then the memory cache of bytes, then a download from
// a loopback server, with the thread each answer arrives on.

#include "sdk/files/ImageFetcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DispatchQueue.h"
#include "platform/PlatformSandbox.h"
#include "sdk/files/ImageCache.h"
#include "sdk/files/VLImageFileManager.h"
#include "tests/platform/ImageBytes.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch sandbox, an emptied memory cache and a running loopback server that
// records its requests. The cache is shared by the whole process, so it is cleared on the way in
// and on the way out.
class ImageFetcherTest : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        PlatformSandbox::setRoot((folder_ / "sandbox").string());
        ImageCache::shared().removeAllObjects();
        png_ = test::pngBytes(5, 3);
        // "s204" answers 204 without a body, "missing" 404, "text" a body that is no image, anything
        // else the PNG.
        server_.server().Get(R"(/img/(.*))",
                             [this](const httplib::Request& request, httplib::Response& response) {
                                 {
                                     // The handler runs on the server's threads while the test
                                     // reads the list through targets(), hence the lock. It is
                                     // released before the response is built.
                                     std::lock_guard<std::mutex> lock(mutex_);
                                     // The target is kept as it was sent, percent-encoding
                                     // included, which the check of the encoded id relies on.
                                     targets_.push_back(request.target);
                                 }
                                 const std::string name = request.matches[1];
                                 // Only the start of the name is compared, so "s204-1" is answered
                                 // like "s204".
                                 if (name.rfind("s204", 0) == 0) {
                                     response.status = 204;
                                 } else if (name.rfind("missing", 0) == 0) {
                                     response.status = 404;
                                     response.set_content("none", "text/plain");
                                 } else if (name.rfind("text", 0) == 0) {
                                     response.set_content("not an image", "text/plain");
                                 } else {
                                     response.set_content(std::string(png_.begin(), png_.end()), "image/png");
                                 }
                             });
        server_.start();
        base_ = server_.url("/img/");
    }
    void TearDown() override {
        // Lets queued answers finish before the server, cache and sandbox they may use are taken
        // away.
        DispatchQueue::main().waitIdle();
        // The handler uses mutex_ and targets_, which are declared after server_ and so destroyed
        // before it; it must not run any more by then.
        server_.stop();
        ImageCache::shared().removeAllObjects();
        PlatformSandbox::reset();
        SdkSettingsFixture::TearDown();
    }

    // What one completion reported, and how often it ran. An answer that comes twice shows up in
    // calls.
    struct Answer {
        bool beforeReturn = false;
        bool onMain = false;
        bool image = false;
        std::string id;
        int calls = 0;
    };
    // Runs one fetch, waits for its answer and for the main queue to be idle.
    Answer fetch(const std::string& base, const std::string& id) {
        // Shared ownership keeps these three alive for as long as the completion exists, even if
        // it ran again after this function had returned.
        auto answer = std::make_shared<Answer>();
        auto returned = std::make_shared<std::atomic<bool>>(false);
        auto done = std::make_shared<std::promise<void>>();
        ImageFetcher::fetchAsync(base, id,
                                 [answer, returned, done](std::shared_ptr<const PlatformImage> image,
                                                          const std::string& answeredId) {
                                     // A completion run inside fetchAsync finds the flag still
                                     // false. One on another thread may do so too if it is quick,
                                     // so the download checks look at onMain instead.
                                     answer->beforeReturn = !returned->load();
                                     answer->onMain = DispatchQueue::isMainThread();
                                     answer->image = image != nullptr;
                                     answer->id = answeredId;
                                     // Only the first call fulfils the promise, because a second
                                     // set_value would throw; later calls are just counted.
                                     if (++answer->calls == 1) done->set_value();
                                 });
        returned->store(true);
        done->get_future().wait();
        // A second answer waiting on the main queue is run and counted before the result is
        // copied.
        DispatchQueue::main().waitIdle();
        return *answer;
    }
    // Returns a copy made under the lock, so callers can index it while the server goes on adding.
    std::vector<std::string> targets() {
        std::lock_guard<std::mutex> lock(mutex_);
        return targets_;
    }
    static fs::path imageFile(const std::string& name) {
        return fs::path(VLImageFileManager::imagesDirectory()) / name;
    }

    test::LoopbackServer server_;
    std::string base_;
    std::vector<uint8_t> png_;
    std::mutex mutex_;
    std::vector<std::string> targets_;
};

TEST_F(ImageFetcherTest, DiskThenMemoryThenNetwork) {
    // Puts the file on disk directly, so the fetch has to answer on the calling thread without a
    // request reaching the server.
    ASSERT_TRUE(VLImageFileManager().storeImage(png_, "stored"));
    Answer answer = fetch(base_, "stored");
    EXPECT_TRUE(answer.beforeReturn && answer.image && !answer.onMain);
    EXPECT_EQ(answer.id, "stored");
    EXPECT_TRUE(targets().empty());

    // A download is stored, then served from disk.
    answer = fetch(base_, "logo");
    EXPECT_TRUE(answer.onMain && answer.image);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(fs::exists(imageFile("logo")));
    answer = fetch(base_, "logo");
    EXPECT_TRUE(answer.beforeReturn && answer.image);
    // Still the one request of the download, so the second fetch did not go to the server.
    EXPECT_EQ(targets().size(), 1u);

    // An id the store refuses as a file name is requested encoded, kept in memory under base + id and
    // served from there; another base address misses.
    answer = fetch(base_, "a b/c");
    EXPECT_TRUE(answer.onMain && answer.image);
    // The slash in the id becomes %2F, so the id stays a single path segment.
    EXPECT_EQ(targets().back(), "/img/a%20b%2Fc");
    // The memory key is the base address and the id as given, not the encoded form that was
    // requested.
    EXPECT_NE(ImageCache::shared().object(base_ + "a b/c"), nullptr);
    answer = fetch(base_, "a b/c");
    EXPECT_TRUE(answer.beforeReturn && answer.image && !answer.onMain);
    EXPECT_EQ(targets().size(), 2u);
    // The same id under /other/ makes a different key, so the image held for /img/ is not
    // returned.
    EXPECT_EQ(ImageFetcher::fetched(server_.url("/other/") + "a b/c"), nullptr);
}

TEST_F(ImageFetcherTest, FailuresAnswerWithoutAnImage) {
    struct Case {
        const char* name;
        std::string base;
        std::string id;
        bool onMain;
        bool requested;
        bool stored;
    };
    // "requested" means that this test's server saw the request, so it is false for the address on
    // port 1, where the attempt ends elsewhere. Only the base that is no address is answered on
    // the caller's thread.
    const std::vector<Case> cases = {
        {"404", base_, "missing-1", true, true, false},
        // A 204 without a body succeeds: an empty file is kept, and it is no image.
        {"204 empty", base_, "s204-1", true, true, true},
        {"a body that is no image", base_, "text-1", true, true, true},
        {"an empty id", base_, "", true, false, false},
        {"a base of another scheme", "ftp://127.0.0.1/img/", "x1", true, false, false},
        {"a capitalised scheme", "HTTP://127.0.0.1/img/", "x2", true, false, false},
        {"no server", "http://127.0.0.1:1/img/", "x3", true, false, false},
        {"a base that is no address", "http://[", "x4", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = targets().size();
        const Answer answer = fetch(c.base, c.id);
        EXPECT_FALSE(answer.image);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.id, c.id);
        EXPECT_EQ(answer.onMain, c.onMain);
        // An answer on the caller's thread comes before the call returns.
        if (!c.onMain) {
            EXPECT_TRUE(answer.beforeReturn);
        }
        EXPECT_EQ(targets().size(), before + (c.requested ? 1 : 0));
        // An empty id would make imageFile() name the images folder itself, which may well exist,
        // so it is ruled out first.
        EXPECT_EQ(!c.id.empty() && fs::exists(imageFile(c.id)), c.stored);
        // No failure leaves anything in the memory cache, not even a body that was stored on disk.
        EXPECT_EQ(ImageCache::shared().object(c.base + c.id), nullptr);
    }
    EXPECT_EQ(fs::file_size(imageFile("s204-1")), 0u);
    // A stored body that does not decode is downloaded again.
    fetch(base_, "text-1");
    // The 404, 204 and text cases made three requests, and this repeat is the fourth.
    EXPECT_EQ(targets().size(), 4u);
}

TEST_F(ImageFetcherTest, HostEncodingKeepsOnlyHostCharacters) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // Characters that a host may contain pass through and others are encoded byte by byte: the two
    // UTF-8 bytes C3 and A9 become "%C3%A9". The percent sign is encoded as well, so text that is
    // already encoded would be encoded again.
    const Case cases[] = {
        {"abc-9_.~", "abc-9_.~"}, {"a b/c", "a%20b%2Fc"},
        {"?#%", "%3F%23%25"},     {"!$&'()*+,;=:[]", "!$&'()*+,;=:[]"},
        {"\xc3\xa9", "%C3%A9"},   {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ImageFetcher::hostEncoded(c.text), c.encoded) << c.text;
}

}  // namespace
}  // namespace Velnora

// Servers that misbehave: each request ends in its path's failure result within the configured
// (short) time-out, and the next request on the same path works.

#include "sdk/network/VLNetworkUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/network/TransportTestSupport.h"

namespace Velnora {
namespace {

using test::HandlerProbe;
using test::LoopbackServer;
using test::NamedReply;
using Bytes = std::vector<uint8_t>;

// Short, yet long enough for a good loopback request on a busy machine under a sanitizer.
constexpr std::chrono::milliseconds kShortTimeout{1000};
constexpr int64_t kReplyCap = int64_t{8} << 20;
constexpr int64_t kHugeReply = int64_t{1} << 30;

// Holds the slow route's handlers until the test opens it.
class Gate {
  public:
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// What one path gave for a request: its body or record, or that it failed.
struct Result {
    std::optional<std::string> value;
    bool error = false;
    std::optional<int64_t> status;
};

Result viaSync(const std::string& url) {
    const std::optional<Bytes> body = VLNetworkUtils::requestGetSync(url);
    return Result{body ? std::optional(test::text(*body)) : std::nullopt, false, std::nullopt};
}

Result viaShared(const std::string& url) {
    HandlerProbe<NamedReply> probe;
    VLNetworkUtils::requestPostAsync<NamedReply>(url, "POST", {{"propertyId", 1}}, probe.handler());
    const auto call = probe.get();
    return Result{call.value ? std::optional(call.value->name) : std::nullopt, call.error.has_value(),
                  call.response ? std::optional(call.response->statusCode) : std::nullopt};
}

Result viaProgress(const std::string& url) {
    std::promise<std::optional<Bytes>> done;
    VLNetworkUtils::requestGetAsync(url, std::nullopt, nullptr,
                                    [&done](std::optional<Bytes> body) { done.set_value(std::move(body)); });
    const std::optional<Bytes> body = done.get_future().get();
    return Result{body ? std::optional(test::text(*body)) : std::nullopt, false, std::nullopt};
}

class TransportRobustnessThreadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TransportConfiguration settings = VLNetworkUtils::configuration();
        settings.requestTimeout = kShortTimeout;
        settings.progressTimeout = kShortTimeout;
        settings.maxReplyBytes = kReplyCap;
        VLNetworkUtils::setConfiguration(settings);

        httplib::Server& http = server_.server();
        const auto both = [&http](const std::string& path, httplib::Server::Handler handler) {
            http.Get(path, handler);
            http.Post(path, handler);
        };
        both("/good", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"name":"good"})", "application/json; charset=utf-8");
        });
        both("/slow", [gate = gate_](const httplib::Request&, httplib::Response& res) {
            gate->wait();
            res.set_content(R"({"name":"late"})", "application/json");
        });
        both("/drop", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write("{\"name\":\"", 9);
                return false;  // closes the connection mid-body
            });
        });
        both("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(R"({"error":"down"})", "application/json");
        });
        both("/truncated-utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"name\":\"abc\xE2\x82\"}", "application/json; charset=utf-8");
        });
        both("/invalid-utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"name\":\"\xC0\xAF\"}", "application/json; charset=utf-8");
        });
        both("/bad-gzip", [](const httplib::Request&, httplib::Response& res) {
            // A gzip header, then a deflate block of the reserved type: it does not inflate. (A binary
            // type, so the server itself compresses nothing.)
            res.set_header("Content-Encoding", "gzip");
            res.set_content(std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03\xFF\xFF\xFF\xFF", 14),
                            "application/octet-stream");
        });
        both("/compress", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "compress");
            res.set_content("\x1F\x9D\x90 lzw", "application/octet-stream");
        });
        // Each reply counts its own bytes (the three paths ask for it in turn), and `sent_` keeps the
        // most any one reply got out.
        both("/huge-chunked", [most = sent_](const httplib::Request&, httplib::Response& res) {
            auto sent = std::make_shared<int64_t>(0);
            res.set_chunked_content_provider(
                "application/json", [sent, most](size_t, httplib::DataSink& sink) {
                    static const std::string chunk(64 * 1024, 'x');
                    if (*sent >= kHugeReply) {
                        sink.done();
                        return true;
                    }
                    if (!sink.write(chunk.data(), chunk.size())) return false;
                    *sent += static_cast<int64_t>(chunk.size());
                    int64_t seen = most->load();
                    while (seen < *sent && !most->compare_exchange_weak(seen, *sent)) {
                    }
                    return true;
                });
        });
        both("/huge-declared", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(static_cast<size_t>(kHugeReply), "application/octet-stream",
                                     [](size_t, size_t length, httplib::DataSink& sink) {
                                         static const std::string chunk(64 * 1024, 'y');
                                         return sink.write(chunk.data(), std::min(length, chunk.size()));
                                     });
        });
        server_.start();
    }
    void TearDown() override { gate_->open(); }

    test::TransportConfigurationGuard guard_;
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    std::shared_ptr<std::atomic<int64_t>> sent_ = std::make_shared<std::atomic<int64_t>>(0);
    LoopbackServer server_;
};

TEST_F(TransportRobustnessThreadsTest, EachMisbehaviourEndsInTheFailureResultAndTheNextRequestWorks) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string path;
        // The blocking GET and the progress GET give nothing for every case but these bodies.
        std::optional<std::string> progressBody;
        // What the shared-session decoding gives.
        Result shared;
    };
    const std::vector<Case> cases = {
        {"/slow", std::nullopt, {std::nullopt, true, std::nullopt}},
        {"/drop", std::nullopt, {std::nullopt, true, std::nullopt}},
        {"/error", std::nullopt, {std::nullopt, false, 500}},
        // Invalid UTF-8 fails the text gate, is raw bytes to a progress request and U+FFFD to decoding.
        {"/truncated-utf8", "{\"name\":\"abc\xE2\x82\"}", {"abc" + r, false, 200}},
        {"/invalid-utf8", "{\"name\":\"\xC0\xAF\"}", {r + r, false, 200}},
        // The shared session asks for no encoding and inflates none: the bytes do not decode.
        {"/bad-gzip", std::nullopt, {std::nullopt, false, 200}},
        {"/compress", std::nullopt, {std::nullopt, false, 200}},
        {"/huge-chunked", std::nullopt, {std::nullopt, true, std::nullopt}},
        {"/huge-declared", std::nullopt, {std::nullopt, true, std::nullopt}},
    };
    for (const Case& c : cases) {
        const std::string url = server_.url(c.path);
        EXPECT_EQ(viaSync(url).value, std::nullopt) << c.path;
        EXPECT_EQ(viaSync(server_.url("/good")).value, R"({"name":"good"})") << c.path;

        EXPECT_EQ(viaProgress(url).value, c.progressBody) << c.path;
        EXPECT_EQ(viaProgress(server_.url("/good")).value, R"({"name":"good"})") << c.path;

        const Result shared = viaShared(url);
        EXPECT_EQ(shared.value, c.shared.value) << c.path;
        EXPECT_EQ(shared.error, c.shared.error) << c.path;
        EXPECT_EQ(shared.status, c.shared.status) << c.path;
        const Result next = viaShared(server_.url("/good"));
        EXPECT_EQ(next.value, "good") << c.path;
        EXPECT_EQ(next.status, 200) << c.path;
    }
    gate_->open();
    server_.stop();
    // The client ended each 1 GB reply at its cap; the server never got to send one whole. (What the
    // server gets out is the cap, the loopback's buffers and what flows until the client's close reaches
    // it: about 30 MB in a plain build, about 100 MB under ThreadSanitizer.)
    EXPECT_LT(sent_->load(), kHugeReply);
    // Every request reached the server as sent: GETs without a body, the shared POST with its body.
    for (const test::LoggedRequest& seen : server_.requests()) {
        if (seen.method == "POST") {
            EXPECT_EQ(seen.body, R"({"propertyId":1})") << seen.path;
        } else {
            EXPECT_EQ(seen.body, "") << seen.path;
        }
    }
}

TEST(TransportReplyCapTest, TheDefaultCapStopsTheHugeReply) {
    EXPECT_LT(TransportConfiguration{}.maxReplyBytes, kHugeReply);
}

}  // namespace
}  // namespace Velnora

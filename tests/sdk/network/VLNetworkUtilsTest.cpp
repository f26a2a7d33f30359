/*
 * Sends requests through VLNetworkUtils::getData to a loopback server and checks what its
 * completion receives. The helper fetch turns the callback into a blocking call with a promise and
 * returns an Outcome that also records the calling thread and the number of calls. The statuses
 * tried, 404 among them, must arrive as a response with data and no error, while a request without
 * an answer must give an error alone. The last test checks isValidURL and needs no server.
 */
#include "sdk/network/VLNetworkUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "tests/sdk/network/LoopbackServer.h"

namespace Velnora {
namespace {

// The optionals keep "absent" apart from "empty", a difference the 304 case relies on. The thread
// is the one the completion ran on.
struct Outcome {
    std::optional<std::vector<uint8_t>> data;
    std::optional<HTTPURLResponse> response;
    std::optional<NetworkError> error;
    std::thread::id thread;
    int calls = 0;
};

// Runs one request and waits for its completion; also checks that it came once.
Outcome fetch(const std::string& url) {
    // The callback shares ownership of the counter and the promise, so a late second call would
    // still find them alive after fetch has returned.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto done = std::make_shared<std::promise<Outcome>>();
    VLNetworkUtils::getData(url, [calls, done](auto data, auto response, auto error) {
        // fetch_add returns the count before the call, so only the first call fills the promise.
        // Setting it a second time would throw.
        if (calls->fetch_add(1) == 0)
            done->set_value(Outcome{std::move(data), std::move(response), std::move(error),
                                    std::this_thread::get_id(), 1});
    });
    Outcome outcome = done->get_future().get();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a second call would come now
    // Replaces the 1 stored by the callback with the count after the pause, so a repeated
    // completion shows as 2 or more.
    outcome.calls = calls->load();
    return outcome;
}

TEST(VLNetworkUtilsTest, EveryStatusComesBackWithItsBodyOnASessionThread) {
    test::LoopbackServer server;
    for (const int status : {200, 201, 304, 404}) {
        server.server().Get("/status/" + std::to_string(status),
                            [status](const httplib::Request&, httplib::Response& res) {
                                res.status = status;
                                // A 304 answer carries no body in HTTP, so none is set.
                                if (status != 304)
                                    res.set_content("body " + std::to_string(status), "text/plain");
                            });
    }
    server.start();
    for (const int status : {200, 201, 304, 404}) {
        const Outcome outcome = fetch(server.url("/status/" + std::to_string(status)));
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.error.has_value()) << status;
        ASSERT_TRUE(outcome.response.has_value()) << status;
        EXPECT_EQ(outcome.response->statusCode, status);
        // Data must be present for 304 too, as an empty vector and not as a missing value.
        ASSERT_TRUE(outcome.data.has_value());
        const std::string body(outcome.data->begin(), outcome.data->end());
        EXPECT_EQ(body, status == 304 ? "" : "body " + std::to_string(status));
        // Completions do not run on the caller's thread, so state that a callback shares with its
        // caller needs synchronisation.
        EXPECT_NE(outcome.thread, std::this_thread::get_id());
    }
}

TEST(VLNetworkUtilsTest, NoAnswerGivesAnErrorAlone) {
    test::LoopbackServer server;
    // A redirect to a local file must not be followed.
    server.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    server.start();
    // Built while the server runs, then used after stop(), when nothing listens on that port and
    // the connection itself fails.
    const std::string refused = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    const std::string toFile = server.url("/to-file");
    // Covers text that is no URL, two schemes other than HTTP, and an HTTP address whose redirect
    // leads to a file. The redirect must end as an error with no response, not as a 302 handed to
    // the caller.
    for (const std::string& url : {std::string("not an address"), std::string("ftp://127.0.0.1/x"),
                                   std::string("file:///etc/hostname"), toFile}) {
        const Outcome outcome = fetch(url);
        EXPECT_EQ(outcome.calls, 1) << url;
        EXPECT_TRUE(outcome.error.has_value()) << url;
        EXPECT_FALSE(outcome.data.has_value()) << url;
        EXPECT_FALSE(outcome.response.has_value()) << url;
    }
    server.stop();
    const Outcome closed = fetch(refused);
    EXPECT_TRUE(closed.error.has_value());
    EXPECT_FALSE(closed.response.has_value());
}

TEST(VLNetworkUtilsTest, OnlyAbsoluteHttpAddressesAreValid) {
    EXPECT_TRUE(VLNetworkUtils::isValidURL("https://cdn.example.com/images/12.png"));
    EXPECT_TRUE(VLNetworkUtils::isValidURL("http://127.0.0.1:8080/a"));
    // Each entry breaks one rule: empty, relative, no host, a scheme other than http or https, or
    // a missing colon as in http//x.
    for (const char* url :
         {"", "images/12.png", "https://", "ftp://host/x", "file:///etc/passwd", "http//x"}) {
        EXPECT_FALSE(VLNetworkUtils::isValidURL(url)) << url;
    }
}

}  // namespace
}  // namespace Velnora

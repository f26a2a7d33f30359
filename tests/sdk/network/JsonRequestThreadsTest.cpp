/*
 * Drives the JSON request helper, the live position post and the Firebase token post against a
 * real HTTP server on 127.0.0.1. The server's handlers append what arrives to vectors guarded by
 * mutex_, and the test bodies read them under the same lock. post() turns the callback interface
 * into a blocking call, so a test can look at model, error, response and answering thread as one
 * value. Routes are set before the server starts, and it is stopped before the base fixture is
 * torn down.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "engine/utils/tools/TimeHelper.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/network/VLPositioningMeta.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora {
namespace {

using TextMap = std::map<std::string, std::string>;

struct Seen {
    std::string method;
    std::string contentType;
    std::string body;
};

// Which parts are filled tells the outcomes apart: a decoded reply has model and response, a 404
// or a mistyped reply only the response, a refused connection only the error.
struct Answer {
    std::optional<TextMap> model;
    std::optional<NetworkError> error;
    std::optional<HTTPURLResponse> response;
    std::thread::id thread;
};

// Sends one request and waits for its handler.
Answer post(const std::string& url, const std::string& method, const nlohmann::json& parameters) {
    // Both objects are held through shared pointers copied into the handler, so a repeated call
    // would still find them alive after post() has returned.
    auto done = std::make_shared<std::promise<Answer>>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    VLNetworkUtils::requestPostAsync<TextMap>(
        url, method, parameters, [done, calls](auto model, auto error, auto response) {
            // Only the first call may fulfil the promise, since a second set_value would throw;
            // further calls are just counted.
            if (calls->fetch_add(1) == 0)
                done->set_value(Answer{std::move(model), std::move(error), std::move(response),
                                       std::this_thread::get_id()});
        });
    Answer answer = done->get_future().get();
    // The count is raised before set_value, so it is at least 1 here; 2 means a repeated call has
    // already come in.
    EXPECT_EQ(calls->load(), 1);
    return answer;
}

class JsonRequestThreadsTest : public test::NetworkTest {
  protected:
    void SetUp() override {
        NetworkTest::SetUp();
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back(Seen{req.method, req.get_header_value("Content-Type"), req.body});
            }
            // "/missing" sends the same decodable body as "/ok", so a missing model there is due
            // to the 404 status and not to the text.
            const std::string& reply = req.path == "/bad-utf8"   ? badUtf8_
                                       : req.path == "/mistyped" ? mistyped_
                                                                 : ok_;
            res.status = req.path == "/missing" ? 404 : 200;
            res.set_content(reply, "application/json");
        };
        for (const char* path : {"/ok", "/missing", "/mistyped", "/bad-utf8"}) {
            server_.server().Post(path, handler);
            server_.server().Get(path, handler);
            server_.server().Put(path, handler);
        }
        // These two routes keep the parsed body in lists of their own and do not add to seen_.
        server_.server().Post("/v4.7/api/analytics/PostUserLivePosition",
                              [this](const httplib::Request& req, httplib::Response&) {
                                  std::lock_guard<std::mutex> lock(mutex_);
                                  livePositions_.push_back(nlohmann::json::parse(req.body));
                              });
        server_.server().Post("/v4.7/api/firebase/PostUserFirebaseToken",
                              [this](const httplib::Request& req, httplib::Response&) {
                                  std::lock_guard<std::mutex> lock(mutex_);
                                  tokens_.push_back(nlohmann::json::parse(req.body));
                              });
        // Must follow the routes, and url() has no usable port until it has run.
        server_.start();
    }
    void TearDown() override {
        server_.stop();
        // The clock set by a test reads a local variable of that test, which is gone by now, so it
        // must not stay installed.
        VelnoraCpp::TimeHelper::setClock(nullptr);
        NetworkTest::TearDown();
    }
    // Returns a copy taken under the lock, so callers can index it while handlers may still be
    // appending.
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

    // Declared first and so destroyed last, after the mutex and vectors its handlers use; that is
    // why TearDown has to stop it.
    test::LoopbackServer server_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    std::vector<nlohmann::json> livePositions_;
    std::vector<nlohmann::json> tokens_;
    const std::string ok_ = R"({"syncId":"s-9"})";
    // Valid JSON whose number cannot go into a map of strings, so only the decoding step fails.
    const std::string mistyped_ = R"({"syncId":5})";
    // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
    // The byte 0xff never occurs in valid UTF-8.
    const std::string badUtf8_ =
        "{\"syncId\":\"a\xff"
        "b\"}";
};

TEST_F(JsonRequestThreadsTest, APostSendsJsonAndDecodesTheReplyOnASessionThread) {
    const Answer answer = post(server_.url("/ok"), "POST", {{"licenceId", "k"}, {"n", 1}});
    ASSERT_TRUE(answer.model.has_value());
    EXPECT_EQ(answer.model->at("syncId"), "s-9");
    EXPECT_FALSE(answer.error.has_value());
    EXPECT_EQ(answer.response->statusCode, 200);
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    // The handler records a request before its reply goes out, so the entry is certain to be there
    // once post() has returned.
    ASSERT_EQ(seen().size(), 1U);
    EXPECT_EQ(seen()[0].contentType, VLNetworkUtils::kJsonContentType);
    // Comparing parsed values keeps key order and spacing out of the check.
    EXPECT_EQ(nlohmann::json::parse(seen()[0].body), (nlohmann::json{{"licenceId", "k"}, {"n", 1}}));
}

TEST_F(JsonRequestThreadsTest, OnlyPostCarriesTheBodyButEveryMethodTheContentType) {
    for (const char* method : {"GET", "PUT"}) {
        SCOPED_TRACE(method);
        EXPECT_TRUE(post(server_.url("/ok"), method, {{"a", 1}}).model.has_value());
    }
    const auto requests = seen();
    ASSERT_EQ(requests.size(), 2U);
    for (const Seen& request : requests) {
        EXPECT_TRUE(request.body.empty()) << request.method;
        EXPECT_EQ(request.contentType, VLNetworkUtils::kJsonContentType) << request.method;
    }
}

TEST_F(JsonRequestThreadsTest, FailuresGiveNoModelWithWhatIsKnown) {
    // An HTTP error status is not reported as an error: the caller has to read it from the
    // response.
    const Answer missing = post(server_.url("/missing"), "POST", {});
    EXPECT_FALSE(missing.model.has_value());
    EXPECT_FALSE(missing.error.has_value());
    EXPECT_EQ(missing.response->statusCode, 404);

    // The capture spans the whole wait in post(), so what is logged before the handler runs is
    // included.
    testing::internal::CaptureStdout();
    const Answer mistyped = post(server_.url("/mistyped"), "POST", {});
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(mistyped.model.has_value());
    EXPECT_FALSE(mistyped.error.has_value());
    EXPECT_EQ(mistyped.response->statusCode, 200);
    // The caller gets neither model nor error for a mistyped reply, so the log is the one place
    // here that names the offending key.
    EXPECT_NE(log.find("VLNetworkUtils - requestPostAsync - Type 'syncId' mismatch: "), std::string::npos);
    EXPECT_NE(log.find("VLNetworkUtils - requestPostAsync - codingPath: syncId"), std::string::npos);

    const std::string refused = "http://127.0.0.1:" + std::to_string(server_.port()) + "/ok";
    // Frees the port so that the next connection is refused. TearDown calls stop() again, which
    // then finds no thread to join.
    server_.stop();
    const Answer down = post(refused, "POST", {});
    EXPECT_FALSE(down.model.has_value());
    EXPECT_TRUE(down.error.has_value());
    EXPECT_FALSE(down.response.has_value());
}

TEST_F(JsonRequestThreadsTest, InvalidUtf8InTheReplyBecomesAReplacementCharacter) {
    const Answer answer = post(server_.url("/bad-utf8"), "POST", {});
    ASSERT_TRUE(answer.model.has_value());
    // The single byte 0xff becomes the three bytes of U+FFFD, and the letters on both sides
    // survive.
    EXPECT_EQ(answer.model->at("syncId"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(JsonRequestThreadsTest, AnUnusableAddressAnswersAtOnceOnTheCallersThread) {
    // A plain int captured by reference is enough because the handler runs before requestPostAsync
    // returns; a later call from another thread would need the shared state post() uses.
    int calls = 0;
    VLNetworkUtils::requestPostAsync<TextMap>("not an address", "POST", {},
                                              [&](auto model, auto error, auto response) {
                                                  ++calls;
                                                  EXPECT_FALSE(model || error || response);
                                              });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen().empty());
}

TEST_F(JsonRequestThreadsTest, LivePositionsArePostedWhateverTheSettingWhenMoreThanFiveSecondsApart) {
    double now_ms = 1'000'000.0;
    VelnoraCpp::TimeHelper::setClock([&] { return now_ms; });
    VLServerRoots roots;
    roots.productionAnalyticsRoot = server_.url("/");
    VLUrlManager::setServerRoots(roots);
    // Dropping the shared client makes the next shared() build one under the fake clock: 1,000,000
    // ms gives a last post time of 1000 s.
    VLNetworkManager::setSharedForTesting(nullptr);
    const auto manager = VLNetworkManager::shared();
    EXPECT_EQ(manager->lastPostTime(), 1000.0);
    EXPECT_FALSE(VLSettingUtils::shared()->postLiveLocationEnabled());  // off until the user turns it on

    VLPosition position(VLZone::initWithPropertyId_buildingId_floorId(3, 30, 300),
                        VLMercator::initWithX_y_z(10.5, -20.25, 0.0), 1.0, 2.0, 1'234.5);
    // 0.5 is exact in binary, so the float compares equal to the double in the posted JSON.
    position.setVarX(0.5F);
    struct Step {
        double at_s;
        bool settingOn;
        double lastPostAfter_s;
    };
    // The setting is the caller's to check, so it changes nothing here: +4 s is too early, +6 s is posted,
    // +10 s is too early after it and exactly 5 s is too early too.
    const Step steps[] = {{1004, true, 1000},
                          {1006, false, 1006},
                          {1010, true, 1006},
                          {1011, false, 1006},
                          {1011.5, false, 1011.5}};
    // Two steps post: 1006 is 6 s after 1000, and 1011.5 is 5.5 s after 1006. The wait below
    // counts on exactly these two.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at_s);
        now_ms = step.at_s * 1000.0;
        VLSettingUtils::shared()->setPostLiveLocationEnabled(step.settingOn);
        manager->postLivePosition(position);
        // The time moves during the call itself, without waiting for the server's reply.
        EXPECT_EQ(manager->lastPostTime(), step.lastPostAfter_s);
    }
    manager->postUserFirebaseToken("token-1", "com.example.app");
    // Uses the real steady clock, since the fake one stands still while the requests are under
    // way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The lock covers just this check and is released before the sleep, so the handlers
            // can append in between.
            if (livePositions_.size() >= 2 && !tokens_.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ASSERT_EQ(livePositions_.size(), 2U);
    // Both posts carry the same position, so it does not matter which arrived first.
    const nlohmann::json& body = livePositions_[0];
    EXPECT_EQ(body["userUID"], VLPositioningMeta::deviceId());
    EXPECT_EQ(body["Position"], (nlohmann::json{{"propertyId", 3},
                                                {"buildingId", 30},
                                                {"floorId", 300},
                                                {"x", 10.5},
                                                {"y", -20.25},
                                                {"varX", 0.5},
                                                {"varY", 0.0},
                                                {"covXY", 0.0},
                                                {"unixTimestampMs", 1234.5}}));
    ASSERT_EQ(tokens_.size(), 1U);
    // The key is "UserUID" here but "userUID" in the live position body.
    EXPECT_EQ(tokens_[0], (nlohmann::json{{"UserUID", VLPositioningMeta::deviceId()},
                                          {"FirebaseToken", "token-1"},
                                          {"AppPackageName", "com.example.app"}}));
}

}  // namespace
}  // namespace Velnora

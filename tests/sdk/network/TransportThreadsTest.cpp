/*
 * Sends real requests through VLNetworkUtils to servers on the loopback address and checks four
 * things: what the caller gets, on which thread, what the server received and what was logged.
 * Asynchronous calls are turned into blocking ones by a HandlerProbe or a promise, and a test
 * waits for that result before it reads the server's request list or ends an output capture.
 * Routes are registered before a server starts, and an address taken from a running server serves,
 * after its stop, as one where nobody answers. Captures redirect the standard output of the whole
 * process, so each is ended before the next begins.
 */
#include "sdk/network/VLNetworkUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/utils/tools/EngineClock.h"
#include "platform/DispatchQueue.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/network/TransportTestSupport.h"

namespace Velnora {
namespace {

using test::HandlerProbe;
using test::LoopbackServer;
using test::NamedReply;
using test::text;

using Bytes = std::vector<uint8_t>;

// A route of `server` answering every method on `path` with `status`, `body` and `contentType`.
void serve(LoopbackServer& server, const std::string& path, int status, std::string body,
           std::string contentType = "application/json") {
    // The values are captured by copy because the handler runs when a request arrives, long after
    // the arguments of this function are gone.
    const auto handler = [status, body, contentType](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, contentType.c_str());
    };
    // With the same answer under every method, a request sent with the wrong one still gets its
    // reply and shows up in the server's list, where the test can see it.
    server.server().Get(path, handler);
    server.server().Post(path, handler);
    server.server().Put(path, handler);
    server.server().Options(path, handler);
}

// Runs one plain GET and waits for its completion.
test::HandlerCall<Bytes> fetch(const std::string& url) {
    // One probe serves one request, since a probe keeps only its first call.
    HandlerProbe<Bytes> probe;
    auto handler = probe.handler();
    // The completion gets data, response, error, while the probe takes value, error, response, so
    // the arguments are put in the other order here. The copied handler shares ownership of the
    // probe's state, so a late second call would still find it alive.
    VLNetworkUtils::getData(url, [handler](auto data, auto response, auto error) {
        handler(std::move(data), std::move(error), std::move(response));
    });
    // Blocks until the completion has run. The probe counts a call before it hands over the
    // result, so the count read next is at least 1, and more than 1 shows a repeated completion.
    auto call = probe.get();
    EXPECT_EQ(probe.calls(), 1) << url;
    return call;
}

TEST(TransportThreadsTest, PlainGetHandsBackEveryStatusWithItsBodyOnASessionThread) {
    LoopbackServer server;
    // Each status gets its own route, and the lambda copies the loop variable, which no longer
    // exists when the route is asked.
    for (const int status : {200, 201, 304, 404}) {
        server.server().Get("/status/" + std::to_string(status),
                            [status](const httplib::Request&, httplib::Response& res) {
                                res.status = status;
                                // A 304 reply carries no body by the rules of HTTP, so none is
                                // set, and an empty one is expected below.
                                if (status != 304)
                                    res.set_content("body " + std::to_string(status), "text/plain");
                            });
    }
    server.start();
    for (const int status : {200, 201, 304, 404}) {
        const auto call = fetch(server.url("/status/" + std::to_string(status)));
        // An HTTP status such as 404 is an answer, not an error: the error stays empty and the
        // caller has to look at the status.
        EXPECT_FALSE(call.error.has_value()) << status;
        ASSERT_TRUE(call.response.has_value()) << status;
        EXPECT_EQ(call.response->statusCode, status);
        // The data is present even for the 304, as an empty byte list rather than as nothing.
        ASSERT_TRUE(call.value.has_value());
        EXPECT_EQ(text(*call.value), status == 304 ? "" : "body " + std::to_string(status));
        EXPECT_NE(call.thread, std::this_thread::get_id());
    }
    const auto requests = server.requests();
    // Four fetches, four requests: no status, 404 included, makes the client try again.
    ASSERT_EQ(requests.size(), 4u);
    for (const test::LoggedRequest& seen : requests) {
        EXPECT_EQ(seen.method, "GET");
        EXPECT_EQ(seen.body, "");
    }
}

TEST(TransportThreadsTest, PlainGetWithoutAnAnswerGivesAnErrorAlone) {
    LoopbackServer server;
    // A redirect to a local file must not be followed.
    server.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    server.start();
    // Taken while the server runs, because the address is needed after its stop, when nothing
    // listens on the port any more.
    const std::string refused = server.url("/");
    // The first three addresses fail without reaching the server. The last one reaches it and
    // fails at the redirect, and the redirect reply isn't handed over as a response either.
    for (const std::string& url : {std::string("not an address"), std::string("ftp://127.0.0.1/x"),
                                   std::string("file:///etc/hostname"), server.url("/to-file")}) {
        const auto call = fetch(url);
        EXPECT_TRUE(call.error.has_value()) << url;
        EXPECT_FALSE(call.value.has_value()) << url;
        EXPECT_FALSE(call.response.has_value()) << url;
    }
    // Only the redirecting route was asked.
    const auto requests = server.requests();
    // A single entry proves that the other three addresses caused no traffic to this server.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().path, "/to-file");
    server.stop();
    const auto closed = fetch(refused);
    EXPECT_TRUE(closed.error.has_value());
    EXPECT_FALSE(closed.response.has_value());
}

TEST(TransportThreadsTest, AFailedRequestNamesItsAddressAndItsCauseInTheLogWithoutItsKey) {
    LoopbackServer server;
    serve(server, "/fails", 503, "{}");
    serve(server, "/works", 200, "{}");
    server.start();
    LoopbackServer gone;
    gone.start();
    // This second server is started only to get a port and is stopped at once, so that the request
    // fails without any HTTP answer.
    const std::string closed = gone.url("/list?key=secret-7");
    gone.stop();
    struct Case {
        std::string url;
        std::string line;  // "" when the request succeeded and no line is written
    };
    // The log tells the two failures apart: "answered HTTP status" when a reply came, "failed: "
    // when none did. The cause after "failed: " depends on the system, so only the text before it
    // is compared. The expected lines carry the masked key, with the rest of the address
    // unchanged.
    const std::vector<Case> cases = {
        {server.url("/fails?key=secret-7"),
         "GET " + server.url("/fails?key=***") + " answered HTTP status 503"},
        {server.url("/works?key=secret-7"), ""},
        {closed, "GET " + gone.url("/list?key=***") + " failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ::testing::internal::CaptureStdout();
        // The capture ends as soon as the fetch returns, so the test relies on the line being
        // written before the completion runs.
        fetch(c.url);
        const std::string log = ::testing::internal::GetCapturedStdout();
        // The search covers all captured output, not just the expected line, and applies to the
        // successful request too.
        EXPECT_EQ(log.find("secret-7"), std::string::npos) << log;
        if (c.line.empty()) {
            // A success must write neither form of the line.
            EXPECT_EQ(log.find(" failed: "), std::string::npos) << log;
            EXPECT_EQ(log.find("answered HTTP status"), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
    }
}

TEST(TransportThreadsTest, SharedSessionSendsTheBodyWithExactlyPostAndTheJsonTypeWithEveryMethod) {
    LoopbackServer server;
    serve(server, "/echo", 200, "{}");
    server.start();
    struct Case {
        std::string method;
        bool carriesBody;
    };
    // Dumped without spaces and with sorted keys, this is the exact body expected from "POST":
    // {"clientKey":"k","deviceId":"D","n":5}.
    const nlohmann::json parameters = {{"clientKey", "k"}, {"deviceId", "D"}, {"n", 5}};
    // The same parameters go in with every method; for the three besides "POST" they must leave no
    // trace in the body.
    const std::vector<Case> cases = {{"POST", true}, {"GET", false}, {"PUT", false}, {"OPTIONS", false}};
    for (const Case& c : cases) {
        HandlerProbe<Bytes> probe;
        VLNetworkUtils::requestPostAsyncRawForDataCapture(server.url("/echo"), c.method, parameters,
                                                          probe.handler());
        const auto call = probe.get();
        EXPECT_NE(call.thread, std::this_thread::get_id()) << c.method;
        ASSERT_TRUE(call.response.has_value()) << c.method;
        EXPECT_EQ(call.response->statusCode, 200);
        // The reply has been waited for, so the last entry of the list belongs to this case.
        const auto requests = server.requests();
        ASSERT_FALSE(requests.empty());
        const test::LoggedRequest& seen = requests.back();
        EXPECT_EQ(seen.method, c.method);
        // The type, with its charset, is sent even when there is no body to describe.
        EXPECT_EQ(seen.header("Content-Type"), "application/json; charset=utf-8") << c.method;
        EXPECT_EQ(seen.body, c.carriesBody ? parameters.dump() : "") << c.method;
        // The shared session carries none of the client sessions' headers.
        EXPECT_FALSE(seen.hasHeader("Accept-Language")) << c.method;
        EXPECT_FALSE(seen.hasHeader("User-Agent")) << c.method;
    }
    // One request for each case, so no method is sent twice.
    EXPECT_EQ(server.requests().size(), cases.size());

    // A lower-case "post" is not "POST": no body, but the JSON type all the same.
    test::RawRequestCapture raw;
    // The bare listener is needed here because it keeps the request's bytes as they came,
    // including the case of the method.
    HandlerProbe<Bytes> probe;
    VLNetworkUtils::requestPostAsyncRawForDataCapture(raw.url("/echo"), "post", parameters, probe.handler());
    // The listener answers with an empty 200, so a present response shows that the exchange ended
    // before its bytes are read.
    ASSERT_TRUE(probe.get().response.has_value());
    const std::string request = raw.request();
    // A search backwards from position 0 can match only at the start, so this checks that the text
    // begins with the request line.
    EXPECT_EQ(request.rfind("post /echo HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nContent-Type: application/json; charset=utf-8\r\n"), std::string::npos)
        << request;
    // The 4 skips the blank line "\r\n\r\n" that ends the head; all that follows would be body.
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), "") << request;
}

TEST(TransportThreadsTest, AnAddressThatDoesNotParseAnswersAtOnceWithThreeNothingsAndSendsNothing) {
    LoopbackServer server;
    serve(server, "/a", 200, "{}");
    server.start();
    const std::string base = server.url("/a");
    // The first three are the working address with one forbidden character added, so they would
    // reach the route if they were cleaned up or cut instead of rejected.
    for (const std::string& url : {base + " b", base + "|b", base + "\"", std::string("not an address"),
                                   std::string("ftp://127.0.0.1/a"), std::string("")}) {
        // The three entry points are checked side by side because each has its own result type but
        // must treat such an address alike.
        HandlerProbe<NamedReply> decoded;
        VLNetworkUtils::requestPostAsync<NamedReply>(url, "POST", nlohmann::json::object(),
                                                     decoded.handler());
        HandlerProbe<nlohmann::json> raw;
        VLNetworkUtils::requestPostAsyncRaw(url, nlohmann::json::object(), raw.handler());
        HandlerProbe<Bytes> capture;
        VLNetworkUtils::requestPostAsyncRawForDataCapture(url, "GET", nlohmann::json::object(),
                                                          capture.handler());
        // All three were called before the calls returned, on this thread, once.
        ASSERT_TRUE(decoded.called() && raw.called() && capture.called()) << url;
        // These waits can't block: the assertion above has shown that each handler was called, and
        // it ends the test otherwise.
        const auto d = decoded.get();
        const auto r = raw.get();
        const auto c = capture.get();
        // The calls have different types, so each is reduced to three flags and a thread, which
        // lets one loop check them all.
        for (const auto& [value, error, response, thread] :
             {std::tuple(d.value.has_value(), d.error.has_value(), d.response.has_value(), d.thread),
              std::tuple(r.value.has_value(), r.error.has_value(), r.response.has_value(), r.thread),
              std::tuple(c.value.has_value(), c.error.has_value(), c.response.has_value(), c.thread)}) {
            // Even the error is missing, so a handler can't assume that either an error or a
            // response is there.
            EXPECT_FALSE(value || error || response) << url;
            EXPECT_EQ(thread, std::this_thread::get_id()) << url;
        }
        // Each count is known to be at least 1, so a sum of 3 means exactly one call each.
        EXPECT_EQ(decoded.calls() + raw.calls() + capture.calls(), 3) << url;
    }
    EXPECT_TRUE(server.requests().empty());
}

// Runs `send` with standard output captured; the handler's moment is marked in the output by the line
// "<handler>", so a test can see which log lines came before it.
template <class Send>
std::string capturedAroundHandler(Send send) {
    ::testing::internal::CaptureStdout();
    // The callable must wait for its request's handler before it returns, because the capture ends
    // right after it; later output would miss the result.
    send([] {
        // The flush sends the marker out at once; left in the buffer, it could end up behind lines
        // that were written after it.
        std::fputs("<handler>\n", stdout);
        std::fflush(stdout);
    });
    return ::testing::internal::GetCapturedStdout();
}

TEST(TransportThreadsTest, TypedDecodingReadsEveryStatusAndLogsAMissingKeyBeforeTheHandler) {
    LoopbackServer server;
    serve(server, "/missing", 404, R"({"error":"no such property"})");
    serve(server, "/found404", 404, R"({"name":"an error object"})");
    // E9 before a space and F0 9F 98 before the quote are both cut-off sequences. Each becomes one
    // replacement character, and the space and the quote survive, so the reply still parses as
    // JSON.
    serve(server, "/invalid-utf8", 200, "{\"name\":\"caf\xE9 \xF0\x9F\x98\"}");
    serve(server, "/not-json", 200, "<html>");
    server.start();

    struct Case {
        std::string path;
        int status;
        std::optional<std::string> name;
        // The texts that must appear in the output in this order, with the marker last: whatever
        // is logged comes before the handler.
        std::vector<std::string> linesInOrder;
    };
    // Two things decide whether a record arrives: the reply must decode and the status must not be
    // an error. A failed decoding shows up only in the log; the handler gets the response with
    // neither a value nor an error.
    const std::vector<Case> cases = {
        {"/missing",
         404,
         std::nullopt,
         {"VLNetworkUtils - requestPostAsync - Key 'name' not found: ",
          "VLNetworkUtils - requestPostAsync - codingPath: ", "<handler>"}},
        // It decodes, but an error status never hands a record over.
        {"/found404", 404, std::nullopt, {"<handler>"}},
        {"/invalid-utf8", 200, std::string("caf\xEF\xBF\xBD \xEF\xBF\xBD"), {"<handler>"}},
        {"/not-json", 200, std::nullopt, {"VLNetworkUtils - requestPostAsync - Context: ", "<handler>"}},
    };
    for (const Case& c : cases) {
        test::HandlerCall<NamedReply> call;
        const std::string output = capturedAroundHandler([&](auto mark) {
            // The handler refers to this local promise, which is fine only because the callable
            // waits for the result before it returns.
            std::promise<test::HandlerCall<NamedReply>> done;
            VLNetworkUtils::requestPostAsync<NamedReply>(
                server.url(c.path), "POST", {{"propertyId", 7}},
                [&done, mark](auto value, auto error, auto response) {
                    // The marker has to be written before the promise is set, since the waiting
                    // thread may end the capture straight afterwards.
                    mark();
                    // The last member, the thread, stays at its default, as this test doesn't look
                    // at it.
                    done.set_value({std::move(value), std::move(error), std::move(response), {}});
                });
            call = done.get_future().get();
        });
        EXPECT_FALSE(call.error.has_value()) << c.path;
        ASSERT_TRUE(call.response.has_value()) << c.path;
        EXPECT_EQ(call.response->statusCode, c.status) << c.path;
        // Comparing optionals covers both outcomes at once: no record where none is expected, and
        // otherwise the same name.
        EXPECT_EQ(call.value ? std::optional(call.value->name) : std::nullopt, c.name) << c.path;
        size_t at = 0;
        for (const std::string& line : c.linesInOrder) {
            const size_t found = output.find(line, at);
            EXPECT_NE(found, std::string::npos) << c.path << ": " << line << " in order in\n" << output;
            // The next search starts behind this match, so a line that appears only before its
            // predecessor isn't accepted. After a miss the position stays, and the remaining lines
            // are still checked.
            if (found != std::string::npos) at = found + line.size();
        }
        // A list of one holds just the marker, which means that this request must log nothing
        // under its own name.
        if (c.linesInOrder.size() == 1) {
            EXPECT_EQ(output.find("requestPostAsync - "), std::string::npos) << output;
        }
    }
    // The parameters arrive as a compact JSON object in the body of each of the four requests.
    for (const test::LoggedRequest& seen : server.requests()) EXPECT_EQ(seen.body, R"({"propertyId":7})");
}

TEST(TransportThreadsTest, RawJsonTakesObjectsAndArraysAndRejectsScalarsBeforeLogging) {
    LoopbackServer server;
    serve(server, "/object", 200, R"({"hits":[1,2]})");
    serve(server, "/array", 200, "[1,\"x\"]");
    serve(server, "/five", 200, "5");
    serve(server, "/empty", 200, "");
    serve(server, "/error", 500, R"({"error":"down"})");
    server.start();
    struct Case {
        std::string path;
        // Empty both for a reply that can't be used and for an error status; the next member tells
        // which of them it was.
        std::optional<nlohmann::json> value;
        bool parseError;
        int status;
    };
    // "5" is valid JSON but neither an object nor an array, so it counts as a parse error, like an
    // empty body. The 500 reply holds a proper object, yet gives no value and no error: there the
    // status is all the caller has to go by.
    const std::vector<Case> cases = {
        {"/object", nlohmann::json{{"hits", {1, 2}}}, false, 200},
        {"/array", nlohmann::json::array({1, "x"}), false, 200},
        {"/five", std::nullopt, true, 200},
        {"/empty", std::nullopt, true, 200},
        {"/error", std::nullopt, false, 500},
    };
    for (const Case& c : cases) {
        // This capture can be read while it is still running, which the handler below needs to do.
        test::StdoutCapture capture;
        std::promise<std::pair<test::HandlerCall<nlohmann::json>, bool>> done;
        // The handler refers to the promise and the capture of this pass; the wait below keeps
        // both alive until it has set the result.
        VLNetworkUtils::requestPostAsyncRaw(
            server.url(c.path), "GET", {{"q", "a"}},
            [&done, &capture](auto value, auto error, auto response) {
                // Nothing is logged before the handler.
                const bool loggedBefore = capture.text().find("json format failed") != std::string::npos;
                done.set_value({{std::move(value), std::move(error), std::move(response), {}}, loggedBefore});
            });
        const auto [call, loggedBefore] = done.get_future().get();
        EXPECT_FALSE(loggedBefore) << c.path;
        if (c.parseError) {
            // The line is written after the handler, possibly while this thread is already awake,
            // so a single read could come too early. Waiting also keeps the line out of the next
            // pass's capture.
            const std::string output = capture.waitFor("Error: decode response data to json format failed.");
            EXPECT_NE(output.find("Error: decode response data to json format failed.the reply is "),
                      std::string::npos);
        }
        EXPECT_EQ(call.value, c.value) << c.path;
        // The error speaks of the reply's form only; the 500 status doesn't set it.
        EXPECT_EQ(call.error.has_value(), c.parseError) << c.path;
        ASSERT_TRUE(call.response.has_value());
        EXPECT_EQ(call.response->statusCode, c.status);
    }
    // A request that parses well logs nothing at all.
    {
        test::StdoutCapture capture;
        HandlerProbe<nlohmann::json> probe;
        VLNetworkUtils::requestPostAsyncRaw(server.url("/object"), "GET", {{"q", "a"}}, probe.handler());
        ASSERT_TRUE(probe.get().value.has_value());
        EXPECT_EQ(capture.text(), "");
    }
    // With "GET" the parameters aren't sent as a body, even though the function is named after
    // POST.
    for (const test::LoggedRequest& seen : server.requests()) {
        EXPECT_EQ(seen.method, "GET");
        EXPECT_EQ(seen.body, "");
    }
}

TEST(TransportThreadsTest, SynchronousRequestsHandBackTheBodyOfA2xxReplyThatPassesTheTextGate) {
    test::TransportConfigurationGuard guard;
    // Starting from the current configuration changes just the fields set here and leaves the
    // others, such as the time-outs, as they were.
    TransportConfiguration settings = VLNetworkUtils::configuration();
    settings.application = TransportApplication{"Host", "com.example.host", "42"};
    settings.sdkVersion = "3.1.0";
    settings.preferredLanguages = std::vector<std::string>{"fr-CA", "en"};
    VLNetworkUtils::setConfiguration(settings);

    LoopbackServer server;
    // The two empty replies must give a present but empty body, so that a caller can tell "nothing
    // in it" from "failed".
    serve(server, "/empty200", 200, "", "text/plain");
    serve(server, "/empty204", 204, "", "text/plain");
    // The next five routes vary only the charset and the bytes: E9 alone breaks UTF-8 and US-ASCII
    // but is a letter in Latin-1, which is assumed when no charset is named.
    serve(server, "/utf8-bad", 200, "caf\xE9", "text/plain; charset=utf-8");
    serve(server, "/utf8-good", 200, "caf\xC3\xA9", "text/plain; charset=\"UTF-8\"");
    serve(server, "/latin1", 200, "caf\xE9", "text/plain");
    serve(server, "/ascii-bad", 200, "caf\xE9", "text/plain; charset=us-ascii");
    serve(server, "/unknown-charset", 200, "abc", "text/plain; charset=x-no-such-set");
    // Bytes that aren't valid UTF-8 under a type that isn't text: the charset is ignored and the
    // body comes back unchanged.
    serve(server, "/zip", 200, std::string("PK\x03\x04\xFF\xFE", 6), "application/zip; charset=utf-8");
    serve(server, "/created", 201, "made", "text/plain");
    serve(server, "/moved", 300, "choose", "text/plain");
    serve(server, "/fail", 500, "down", "text/plain");
    server.start();
    struct Case {
        std::string path;
        std::optional<std::string> body;
    };
    const std::vector<Case> cases = {
        {"/empty200", ""},
        {"/empty204", ""},
        {"/utf8-bad", std::nullopt},
        {"/utf8-good", "caf\xC3\xA9"},
        {"/latin1", "caf\xE9"},
        {"/ascii-bad", std::nullopt},
        {"/unknown-charset", std::nullopt},
        {"/zip", std::string("PK\x03\x04\xFF\xFE", 6)},
        {"/created", "made"},
        {"/moved", std::nullopt},
        {"/fail", std::nullopt},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        // The call blocks until the reply is in, so its warning lies inside the capture around it.
        const std::optional<Bytes> body = VLNetworkUtils::requestGetSync(server.url(c.path));
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(body ? std::optional(text(*body)) : std::nullopt, c.body) << c.path;
        const bool warned = output.find("Cannot get response from " + server.url(c.path) +
                                        ". Failed with code ") != std::string::npos;
        // The warning and the missing body go together: each refusal is logged, whether by status
        // or by the text gate, and no success is.
        EXPECT_EQ(warned, !c.body.has_value()) << c.path << "\n" << output;
    }
    const auto requests = server.requests();
    // One request for each case, so a refused reply isn't asked for again.
    ASSERT_EQ(requests.size(), cases.size());
    for (const test::LoggedRequest& seen : requests) {
        EXPECT_EQ(seen.method, "GET");
        EXPECT_EQ(seen.body, "");
        // A GET without a body must not claim a type for one.
        EXPECT_FALSE(seen.hasHeader("Content-Type"));
        EXPECT_EQ(seen.header("Accept-Encoding"), "gzip;q=1.0, compress;q=0.5");
        // The weights come from the order in the configuration, falling by 0.1 from 1.0.
        EXPECT_EQ(seen.header("Accept-Language"), "fr-CA;q=1.0, en;q=0.9");
        EXPECT_EQ(seen.header("User-Agent"), VLNetworkUtils::userAgent());
        // Only the start is compared with fixed text; what follows "build:42; " names the system
        // the test runs on.
        EXPECT_EQ(seen.header("User-Agent").rfind("Host/Velnora/3.1.0 (com.example.host; build:42; ", 0), 0u);
    }
}

TEST(TransportThreadsTest, SynchronousPostGivesTheStatusOnEveryPath) {
    LoopbackServer server;
    serve(server, "/ok", 200, "done", "text/plain");
    serve(server, "/fail", 500, "down", "text/plain");
    server.start();
    // Kept for the end of the test, when this server has been stopped and the same address no
    // longer answers.
    const std::string closed = server.url("/ok");
    const nlohmann::json parameters = {{"a", 1}};
    struct Case {
        std::string url;
        std::optional<std::string> body;
        // Set whenever a reply came, also when the body is withheld: the 500 case has a status but
        // no body.
        std::optional<int64_t> status;
    };
    const std::vector<Case> cases = {{server.url("/ok"), "done", 200},
                                     {server.url("/fail"), std::nullopt, 500}};
    for (const Case& c : cases) {
        const auto [body, status] = VLNetworkUtils::requestPostSyncWithStatus(c.url, parameters);
        EXPECT_EQ(body ? std::optional(text(*body)) : std::nullopt, c.body) << c.url;
        EXPECT_EQ(status, c.status) << c.url;
    }
    // The variant without a status follows the same rule for the body; it makes the third request
    // in the list.
    const std::optional<Bytes> posted = VLNetworkUtils::requestPostSync(server.url("/ok"), parameters);
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(text(*posted), "done");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const test::LoggedRequest& seen : requests) {
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.body, R"({"a":1})");
        // No charset here, unlike the shared session, which sends "application/json;
        // charset=utf-8".
        EXPECT_EQ(seen.header("Content-Type"), "application/json");
    }
    // A POST answered by a redirect follows it as a GET, without the body.
    server.stop();
    // A second server with its own list, so that the two steps of the redirect can be counted by
    // themselves.
    LoopbackServer moving;
    moving.server().Post("/moved",
                         [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    // This route answers POST as well, so a redirect followed with the wrong method would succeed
    // too; only the list below tells them apart.
    serve(moving, "/ok", 200, "done", "text/plain");
    moving.start();
    const std::optional<Bytes> redirected = VLNetworkUtils::requestPostSync(moving.url("/moved"), parameters);
    ASSERT_TRUE(redirected.has_value());
    EXPECT_EQ(text(*redirected), "done");
    const auto followed = moving.requests();
    // Two entries: the original POST with its body, then the follow-up, which must have dropped
    // both the method and the body.
    ASSERT_EQ(followed.size(), 2u);
    EXPECT_EQ(followed[0].method, "POST");
    EXPECT_EQ(followed[0].body, R"({"a":1})");
    EXPECT_EQ(followed[1].method, "GET");
    EXPECT_EQ(followed[1].path, "/ok");
    EXPECT_EQ(followed[1].body, "");
    // Nobody listens there any more, so there is no HTTP reply to take a status from, and both
    // parts are empty.
    const auto [none, noStatus] = VLNetworkUtils::requestPostSyncWithStatus(closed, parameters);
    EXPECT_FALSE(none.has_value());
    EXPECT_FALSE(noStatus.has_value());
    // The space in the host makes the address invalid, and the result is the same as for a server
    // that can't be reached.
    const auto [invalid, invalidStatus] =
        VLNetworkUtils::requestPostSyncWithStatus("http://a b/", parameters);
    EXPECT_FALSE(invalid.has_value());
    EXPECT_FALSE(invalidStatus.has_value());
}

// What a progress request reported, and whether it reported on the main queue.
struct ProgressRun {
    // Percentages in the order in which they were reported; the test reads them after the response
    // callback has run.
    std::vector<int> percents;
    // Once false it stays false, because each callback combines it with its own check.
    bool allOnMain = true;
    // The outer level says whether the callback ran, the inner one whether it brought a body.
    std::optional<std::optional<std::string>> body;  // set once the response came
};

TEST(TransportThreadsTest, ProgressRequestsReportOnTheMainQueue) {
    LoopbackServer server;
    const std::string large(300000, 'x');
    serve(server, "/large", 200, large, "application/octet-stream");
    serve(server, "/missing", 404, "{}");
    server.start();
    struct Case {
        std::string method;
        std::string path;
        std::optional<nlohmann::json> parameters;
        std::optional<std::string> body;
    };
    // GET runs without and with parameters, and POST also with an empty object, which is still
    // sent as the two characters "{}".
    const std::vector<Case> cases = {
        {"GET", "/large", std::nullopt, large},
        {"GET", "/large", nlohmann::json{{"page", 2}}, large},
        {"POST", "/large", nlohmann::json{{"lat", 1.5}}, large},
        {"GET", "/missing", std::nullopt, std::nullopt},
        {"POST", "/missing", nlohmann::json::object(), std::nullopt},
    };
    for (const Case& c : cases) {
        // Shared with both callbacks, so that a progress report arriving after this pass would
        // still write into a living object.
        auto run = std::make_shared<ProgressRun>();
        std::promise<void> done;
        auto progress = [run](int percent) {
            run->allOnMain = run->allOnMain && DispatchQueue::isMainThread();
            run->percents.push_back(percent);
        };
        auto response = [run, &done](std::optional<Bytes> body) {
            run->allOnMain = run->allOnMain && DispatchQueue::isMainThread();
            // The whole conditional has the type of the inner optional, so a missing body sets the
            // outer level and leaves the inner one empty. Assigning a bare nullopt would clear the
            // outer level and look as if no response had come.
            run->body = body ? std::optional(text(*body)) : std::nullopt;
            done.set_value();
        };
        if (c.method == "GET") {
            VLNetworkUtils::requestGetAsync(server.url(c.path), c.parameters, progress, response);
        } else {
            // The parameters are read without a check, so each POST row of the table has to supply
            // them.
            VLNetworkUtils::requestPostAsync(server.url(c.path), *c.parameters, progress, response);
        }
        // This thread is blocked while the callbacks run, so the main queue has to be served by
        // another thread; otherwise the wait would never end.
        done.get_future().get();
        EXPECT_TRUE(run->allOnMain) << c.method << c.path;
        ASSERT_TRUE(run->body.has_value());
        EXPECT_EQ(*run->body, c.body) << c.method << c.path;
        // Progress is checked for successful transfers only; for a 404 nothing is required of it.
        if (c.body) {
            ASSERT_FALSE(run->percents.empty());
            // Equal neighbours are allowed, falling values aren't, and the last report must be
            // exactly 100.
            EXPECT_TRUE(std::is_sorted(run->percents.begin(), run->percents.end()));
            EXPECT_EQ(run->percents.back(), 100);
        }
        const test::LoggedRequest seen = server.requests().back();
        EXPECT_EQ(seen.method, c.method);
        // The server reads no body of a GET; its length and type show it was sent.
        const std::string sent = c.parameters ? c.parameters->dump() : "";
        // Parameters of a GET travel in the body as well: {"page":2} gives the length "10".
        // Without parameters both headers must be missing, which reads as an empty text here.
        EXPECT_EQ(seen.header("Content-Length"), sent.empty() ? "" : std::to_string(sent.size()));
        EXPECT_EQ(seen.header("Content-Type"), sent.empty() ? "" : "application/json");
        if (c.method == "POST") {
            EXPECT_EQ(seen.body, sent);
        }
        EXPECT_EQ(seen.header("User-Agent"), VLNetworkUtils::userAgent());
    }
}

TEST(TransportThreadsTest, QueryStringGetSucceedsOnlyOn200WithJson) {
    LoopbackServer server;
    serve(server, "/json", 200, R"({"ok":true})");
    serve(server, "/scalar", 200, "5");
    serve(server, "/created", 201, R"({"ok":true})");
    serve(server, "/text", 200, "not json", "text/plain");
    serve(server, "/empty", 200, "");
    server.start();
    // The accent, the spaces and the "&" test the encoding: an unescaped "&" would split the value
    // in two on the server.
    const nlohmann::json parameters = {{"text", "caf\xC3\xA9 & co"}, {"page", 2}, {"open", true}};
    struct Case {
        std::string path;
        std::optional<std::string> body;
    };
    // Success needs both the status 200 and a body that parses: a 201 with good JSON fails, and so
    // does an empty 200. Any JSON value will do, so "5" passes here, unlike in the raw JSON
    // request. The second row checks that a query already in the address is kept.
    const std::vector<Case> cases = {{"/json", R"({"ok":true})"},
                                     {"/json?lang=fr", R"({"ok":true})"},
                                     {"/scalar", "5"},
                                     {"/created", std::nullopt},
                                     {"/text", std::nullopt},
                                     {"/empty", std::nullopt}};
    for (const Case& c : cases) {
        std::promise<std::pair<std::optional<std::string>, bool>> done;
        ::testing::internal::CaptureStdout();
        VLNetworkUtils::requestGetAsync(server.url(c.path), parameters, [&done](std::optional<Bytes> body) {
            // The thread has to be asked about inside the completion; this variant must not come
            // back on the main queue.
            const bool elsewhere = !DispatchQueue::isMainThread();
            done.set_value({body ? std::optional(text(*body)) : std::nullopt, elsewhere});
        });
        const auto [body, elsewhere] = done.get_future().get();
        // The capture ends once the completion has delivered its result, so the test relies on a
        // warning being written before the completion is called.
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(body, c.body) << c.path;
        EXPECT_TRUE(elsewhere);
        // The address is compared as it was passed in, which is the part in front of the added
        // parameters.
        EXPECT_EQ(output.find("Cannot get response from " + server.url(c.path)) != std::string::npos,
                  !c.body.has_value())
            << c.path << output;
        const test::LoggedRequest seen = server.requests().back();
        EXPECT_EQ(seen.method, "GET");
        EXPECT_EQ(seen.body, "");
        const auto value = [&seen](const std::string& key) {
            const auto found = seen.params.find(key);
            return found == seen.params.end() ? std::string("<none>") : found->second;
        };
        // The server has already decoded the query, so the original text must be back, while the
        // number and the truth value arrive as text.
        EXPECT_EQ(value("text"), "caf\xC3\xA9 & co");
        EXPECT_EQ(value("page"), "2");
        EXPECT_EQ(value("open"), "true");
        if (c.path.find("lang=") != std::string::npos) {
            EXPECT_EQ(value("lang"), "fr");
        }
    }
}

// A request of the shared session is engine work until its completion has run: an advance of a manual
// clock waits for the reply, which the server gives after a pause of real time, and the completion runs at
// the engine time the request was made at, however long the network took.
TEST(TransportThreadsTest, AManualClockAdvancesOnlyOnceTheCompletionOfARequestInFlightHasRun) {
    using VelnoraCpp::EngineClock;
    LoopbackServer server;
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        // A pause of real time, which the manual clock doesn't count; it makes sure that the
        // advance below begins while the request is still open.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        res.set_content("late", "text/plain");
    });
    server.start();
    // Set up before the request, so that the request is made at engine time 1000 ms.
    VelnoraCpp::ManualClock clock(1000.0);
    // Written by the completion on another thread and read here, hence atomic.
    std::atomic<double> answeredAt_ms{0.0};
    std::atomic<bool> answered{false};
    VLNetworkUtils::getData(server.url("/slow"), [&](auto data, auto, auto) {
        answered = data.has_value() && text(*data) == "late";
        answeredAt_ms = EngineClock::unixTime_ms();
    });
    // Moves the engine time on by 60000 ms. If it didn't wait for the request, the completion
    // would find the time at 61000 or see no result recorded in time for the checks below.
    clock.advance(std::chrono::seconds(60));
    EXPECT_TRUE(answered.load());
    // An exact comparison is fine, as the value is only stored and handed back, not calculated.
    EXPECT_EQ(answeredAt_ms.load(), 1000.0);
    // Comes before the end of the scope, because the completion refers to locals of this test.
    VLNetworkUtils::waitUntilSessionIdleForTesting();
}

}  // namespace
}  // namespace Velnora

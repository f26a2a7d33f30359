#pragma once

// The SDK's HTTP transport on libcurl. It has three ways of sending:
// - the client sessions: blocking requests (`requestGetSync`, `requestPostSync`,
//   `requestPostSyncWithStatus`), requests that report download progress on the main queue, and a GET
//   whose parameters go into the query string. They carry the client's default headers
//   ("Accept-Encoding", "Accept-Language", "User-Agent"), succeed on a 2xx status only, and never hand
//   out an error: a failure gives nothing and a log line.
// - the shared session: the JSON requests of the servers (`requestPostAsync` with a reply type,
//   `requestPostAsyncRaw`, `requestPostAsyncRawForDataCapture`), whose handler runs on a session thread
//   with (value or nothing, error or nothing, response or nothing).
// - the plain transfers of the file stores (`getData`, `postData`, `requestJsonAsync`).
// TLS certificates and host names are always verified (against the configured CA file, or the system's
// store); only http and https addresses are fetched. Every transfer is bounded by a time-out and by the
// largest reply it accepts (both in TransportConfiguration), so every wait on a completion ends.
// A request sent by a session thread counts as engine-clock work until its completion has run, so a
// manual engine clock advances only once the replies asked for have come and been handed on.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/models/JsonDecoder.h"

namespace Velnora {

// The status line of an HTTP answer.
struct HTTPURLResponse {
    int64_t statusCode = 0;
    // The address that answered (after redirects).
    std::string url;
    // The reply's "Content-Type" header; empty when it sent none.
    std::string contentType;
};

// Why a request got no HTTP answer: the transfer's error code and its text.
struct NetworkError {
    int64_t code = 0;
    std::string message;
};

// The host application and SDK build named in the "User-Agent" header of the client sessions. A missing
// piece reads "Unknown".
struct TransportApplication {
    std::optional<std::string> executable;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> buildNumber;
};

// The settings of every transfer. They are read when a request starts, so a change applies to the next
// request.
struct TransportConfiguration {
    // The time-out of the blocking requests and of the shared-session requests.
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(60)};
    // The time-out of the progress requests and of the query-string GET.
    std::chrono::milliseconds progressTimeout{std::chrono::seconds(600)};
    // The time-out of the data-capture request.
    std::chrono::milliseconds dataCaptureTimeout{std::chrono::seconds(240)};
    // The largest reply body (after any content decoding) a request accepts: a longer reply ends the
    // request as a failure as soon as the limit is passed, so no request holds more than this in memory.
    int64_t maxReplyBytes = int64_t{64} << 20;
    // A PEM file of the certificate authorities trusted for https; empty for the system's store.
    std::string caFile;
    // The host application; nothing makes the whole "User-Agent" read "Velnora".
    std::optional<TransportApplication> application;
    // The SDK's own name and short version for the "User-Agent".
    std::optional<std::string> sdkName = std::string("Velnora");
    std::optional<std::string> sdkVersion;
    // The user's languages for "Accept-Language", most preferred first; nothing for the platform's.
    std::optional<std::vector<std::string>> preferredLanguages;
};

class VLNetworkUtils {
  public:
    VLNetworkUtils() = delete;

    // The settings of the transfers; `setConfiguration` replaces them for the requests that start after.
    static TransportConfiguration configuration();
    static void setConfiguration(TransportConfiguration configuration);

    // The "Accept-Encoding" of the client sessions. libcurl inflates gzip; a reply in any other
    // encoding fails.
    static constexpr char kAcceptEncoding[] = "gzip;q=1.0, compress;q=0.5";
    // The "Accept-Language" of the client sessions: the first six preferred languages, each followed by
    // ";q=" and 1.0, 0.9, ... 0.5, joined by ", "; empty without languages (the header is then left out).
    static std::string acceptLanguage();
    // The "User-Agent" of the client sessions: "<executable>/<sdk> (<bundle id>; build:<build>; <system>)
    // <sdk>" with <sdk> "<sdk name>/<sdk version>" and <system> the system name and its
    // major.minor.patch version; "Velnora" without an application.
    static std::string userAgent();

    // Blocks until the GET of `url` on the cache-policy session has been answered: the body on a 2xx
    // reply that passes the text gate (VLCharsetGate; an empty body is an empty buffer), otherwise
    // nothing and a warning line "Cannot get response from <url>. Failed with code <code> and error
    // <error>".
    static std::optional<std::vector<uint8_t>> requestGetSync(const std::string& url);
    // As `requestGetSync`, as a POST with `parameters` as its JSON body.
    static std::optional<std::vector<uint8_t>> requestPostSync(const std::string& url,
                                                               const nlohmann::json& parameters);
    // As `requestPostSync`, also giving the reply's status on every path (nothing without an HTTP reply).
    static std::pair<std::optional<std::vector<uint8_t>>, std::optional<int64_t>> requestPostSyncWithStatus(
        const std::string& url, const nlohmann::json& parameters);

    // Called with the completed fraction of a download times 100, truncated (0 to 100).
    using ProgressHandler = std::function<void(int percent)>;
    // Called with the body of a successful reply, or nothing.
    using BodyHandler = std::function<void(std::optional<std::vector<uint8_t>> body)>;
    // The percentage a progress handler is given for `fraction` (0 to 1): truncated, clamped to 0..100.
    static int progressPercent(double fraction);

    // POSTs `parameters` as JSON on the default client session and returns at once. `progress` and then
    // `response` run on the main queue: the body of a 2xx reply (an empty body is an empty buffer), or
    // nothing after a warning line "Cannot get response from <url>".
    static void requestPostAsync(const std::string& url, const nlohmann::json& parameters,
                                 ProgressHandler progress, BodyHandler response);
    // As the progress POST, as a GET; `parameters`, when given, travel as a JSON body.
    static void requestGetAsync(const std::string& url, const std::optional<nlohmann::json>& parameters,
                                ProgressHandler progress, BodyHandler response);
    // GETs `url` with `parameters` (an object) URL-form-encoded into its query string and returns at
    // once. `completed` runs on a private queue of this call: with the raw body when the reply has
    // status 200 exactly and its body is JSON (a bare scalar counts), otherwise with nothing after a
    // warning line "Cannot get response from <url>".
    static void requestGetAsync(const std::string& url, const nlohmann::json& parameters,
                                BodyHandler completed);
    // The query text of `parameters`: "key=value" pairs joined by "&", keys in order, every key and value
    // percent-encoded except the unreserved characters; a nested object's members are "key[member]",
    // an array's elements "key[]"; booleans "true" and "false", null the empty text.
    static std::string formEncoded(const nlohmann::json& parameters);

    using DataCompletion =
        std::function<void(std::optional<std::vector<uint8_t>> data, std::optional<HTTPURLResponse> response,
                           std::optional<NetworkError> error)>;

    // Starts a GET of `url` and returns at once. `completion` runs once, on a session thread: with the
    // body and the response when an HTTP answer came (whatever its status), or with an error alone (no
    // connection, a refused certificate, a timeout, an address that is not valid, a body above
    // TransportConfiguration::maxReplyBytes, or the session closing before the request ran).
    static void getData(const std::string& url, DataCompletion completion);
    // Waits until the session has no request queued or running, every completion included: lets a test
    // end only once the replies it started have been handled.
    static void waitUntilSessionIdleForTesting();

    // The content type of every JSON request.
    static constexpr char kJsonContentType[] = "application/json; charset=utf-8";

    // Sends `body` (JSON text) to `url` with `method` and returns at once. The body goes only with the
    // method "POST" (compared exactly); every method carries "Content-Type" kJsonContentType. Redirects
    // are not followed. `completion` runs once: on a session thread with what came back as `getData`
    // describes, or at once on the caller's thread with three nothings when `url` is not valid.
    // `transferTimeout_s` bounds the whole transfer.
    static void requestJsonAsync(const std::string& url, const std::string& method,
                                 std::optional<std::string> body, DataCompletion completion,
                                 int64_t transferTimeout_s = kTransferTimeout_s);

    // POSTs `body` unchanged to `url` with the header "Content-Type" `contentType` (and "Content-Length"
    // the body's size) and each of `headers` (name, value), and returns at once. Redirects are not
    // followed. `completion` runs once: on a session thread with what came back as `getData` describes,
    // or at once on the caller's thread with three nothings when `url` is not valid or a header's name
    // or value could end the header line (a line break or a NUL, or a name that is empty or holds a
    // colon or a space), so that no header can be forged.
    static void postData(const std::string& url, std::vector<uint8_t> body, const std::string& contentType,
                         DataCompletion completion,
                         const std::vector<std::pair<std::string, std::string>>& headers = {});

    // The total time-out of a plain transfer (`getData`, `postData` and `requestJsonAsync` by default).
    static constexpr int64_t kTransferTimeout_s = 120;
    // The error code handed over with a reply that is not JSON.
    static constexpr int64_t kJsonParseErrorCode = -1;

    // Called with the parsed reply (or nothing), the error (or nothing) and the HTTP response (or nothing).
    using JsonHandler =
        std::function<void(std::optional<nlohmann::json> value, std::optional<NetworkError> error,
                           std::optional<HTTPURLResponse> response)>;
    // Called with the reply's bytes (or nothing), the error (or nothing) and the HTTP response (or nothing).
    using DataHandler =
        std::function<void(std::optional<std::vector<uint8_t>> data, std::optional<NetworkError> error,
                           std::optional<HTTPURLResponse> response)>;

    // Sends like `requestPostAsync` and parses the reply, whatever its status, as JSON (after invalid
    // UTF-8 has become U+FFFD). An object or array is handed over when the status is 2xx (any other
    // status gets no value and the response); a reply that is not JSON, or only a bare scalar, gets no
    // value and an error of code kJsonParseErrorCode, then a warning line "Error: decode response data
    // to json format failed.<reason>". No HTTP answer gets the error.
    static void requestPostAsyncRaw(const std::string& url, const std::string& method,
                                    const nlohmann::json& parameters, JsonHandler handler);
    static void requestPostAsyncRaw(const std::string& url, const nlohmann::json& parameters,
                                    JsonHandler handler) {
        requestPostAsyncRaw(url, "POST", parameters, std::move(handler));
    }
    // Sends like `requestPostAsync` with the data-capture time-out and hands over the reply's bytes
    // whatever its status (the caller reads the status from the response); no HTTP answer gets the
    // error. An address that is not valid calls `handler` at once, on the caller's thread, with three
    // nothings. Logs nothing.
    static void requestPostAsyncRawForDataCapture(const std::string& url, const std::string& method,
                                                  const nlohmann::json& parameters, DataHandler handler);
    static void requestPostAsyncRawForDataCapture(const std::string& url, const nlohmann::json& parameters,
                                                  DataHandler handler) {
        requestPostAsyncRawForDataCapture(url, "POST", parameters, std::move(handler));
    }

    // Called with the decoded reply (or nothing), the transfer's error (or nothing) and the HTTP response
    // (or nothing).
    template <class Model>
    using ModelHandler = std::function<void(std::optional<Model> model, std::optional<NetworkError> error,
                                            std::optional<HTTPURLResponse> response)>;

    // Sends `parameters` as the JSON body of a request to `url` with `method` on the shared session and
    // returns at once. The body goes with the method "POST" only (compared exactly; parameters that do
    // not serialise send no body); every method carries "Content-Type" kJsonContentType. `handler` runs
    // once on a session thread. The reply, whatever its status, is decoded as `Model` after invalid UTF-8
    // has become U+FFFD; a reply that does not decode is logged by failure kind and gets no model. A
    // decoded model is handed over only with a 2xx status: an error object of a 4xx or 5xx reply that
    // happens to decode must not stand in for the reply asked for. No HTTP answer gets the error. An
    // address that is not valid calls the handler at once, on the caller's thread, with three nothings.
    template <class Model>
    static void requestPostAsync(const std::string& url, const std::string& method,
                                 const nlohmann::json& parameters, ModelHandler<Model> handler) {
        if (!handler) return;
        sendShared(url, method, parameters,
                   answering<Model>(
                       std::move(handler), [](const std::vector<uint8_t>& data, HTTPURLResponse response,
                                              const ModelHandler<Model>& handler) {
                           DecodeResult<Model> decoded = JsonDecoder::decode<Model>(normalizedUtf8(data));
                           if (!decoded) {
                               logDecodingFailure("VLNetworkUtils - requestPostAsync - ", decoded.error());
                               handler(std::nullopt, std::nullopt, std::move(response));
                               return;
                           }
                           if (!checkForSuccess(response.statusCode)) {
                               handler(std::nullopt, std::nullopt, std::move(response));
                               return;
                           }
                           handler(std::move(decoded).toOptional(), std::nullopt, std::move(response));
                       }));
    }

    // Compact JSON text of `value`; text that is not valid UTF-8 is written with U+FFFD in its place.
    static std::string jsonText(const nlohmann::json& value);
    // `bytes` as UTF-8 text, each invalid sequence replaced by U+FFFD (the longest valid start of a
    // sequence, or a single byte, becomes one U+FFFD). Valid text comes back unchanged.
    static std::string normalizedUtf8(const std::vector<uint8_t>& bytes);
    // Logs a decoding failure at warning level, each line starting with `prefix`: "Context: <context>"
    // for corrupted data; "Key '<key>' not found: ", "Value '<name>' not found: " or
    // "Type '<name>' mismatch: " with the description, then "codingPath: <path>". `<key>` and `<name>` are
    // the last component of the coding path.
    static void logDecodingFailure(std::string_view prefix, const DecodingError& error);

    // Whether an HTTP status counts as success: present and from 200 to 299.
    static bool checkForSuccess(std::optional<int64_t> statusCode);

    // `url` with the value of every "key" query parameter replaced by "***": access keys travel in
    // addresses but never reach the log.
    static std::string maskedForLog(const std::string& url);

    // Whether `url` is an absolute http or https address with a host, made only of the characters an
    // address may hold (no blanks, no raw "|", "<", ">", quotes or controls).
    static bool isValidURL(const std::string& url);

  private:
    // The workers behind the blocking requests: the transfer on the cache-policy session, then the
    // success rule and the text gate.
    static std::optional<std::vector<uint8_t>> requestSync(const std::string& method, const std::string& url,
                                                           const std::optional<nlohmann::json>& parameters);
    static std::pair<std::optional<std::vector<uint8_t>>, std::optional<int64_t>> requestSyncWithStatus(
        const std::string& method, const std::string& url, const std::optional<nlohmann::json>& parameters);
    // The worker behind the two progress requests.
    static void requestWithProgress(const std::string& method, const std::string& url,
                                    const std::optional<nlohmann::json>& parameters, ProgressHandler progress,
                                    BodyHandler response);
    // The worker behind the query-string GET.
    static void requestAsync(const std::string& method, const std::string& url,
                             const nlohmann::json& parameters, BodyHandler completed);
    // Sends `body` (with "POST" only) and kJsonContentType without following redirects.
    static void sendJson(const std::string& url, const std::string& method, std::optional<std::string> body,
                         DataCompletion completion, std::chrono::milliseconds timeout);
    // The shared-session send of the three JSON requests: `parameters` serialised (no body when they
    // do not serialise), the request's time-out `timeout` (the request time-out when nothing).
    static void sendShared(const std::string& url, const std::string& method,
                           const nlohmann::json& parameters, DataCompletion completion,
                           std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    // The completion of a shared-session request for `handler`: an HTTP answer with a body goes to
    // `read(body, response, handler)`; no answer hands over the error and nothing else.
    template <class Value, class Read>
    static DataCompletion answering(
        std::function<void(std::optional<Value>, std::optional<NetworkError>, std::optional<HTTPURLResponse>)>
            handler,
        Read read) {
        return [handler = std::move(handler), read = std::move(read)](
                   std::optional<std::vector<uint8_t>> data, std::optional<HTTPURLResponse> response,
                   std::optional<NetworkError> error) {
            if (error || !data || !response) {
                handler(std::nullopt, std::move(error), std::move(response));
                return;
            }
            read(*data, std::move(*response), handler);
        };
    }
};

}  // namespace Velnora

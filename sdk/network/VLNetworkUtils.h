#pragma once

// The SDK's HTTP transport: a plain GET and the JSON requests of the servers. A request runs on the
// process's HTTP session (worker threads of its own) and its completion is called once, on one of those
// threads, with what came back. TLS certificates and host names are always verified; only http and https
// addresses are fetched. Every transfer has a connect time-out (15 s) and a total time-out (120 s, 240 s
// for the data-capture request), so every wait on a completion ends.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/models/JsonDecoder.h"

namespace Velnora {

// The status line of an HTTP answer.
struct HTTPURLResponse {
    int64_t statusCode = 0;
    // The address that answered (after redirects).
    std::string url;
};

// Why a request got no HTTP answer: the transfer's error code and its text.
struct NetworkError {
    int64_t code = 0;
    std::string message;
};

class VLNetworkUtils {
  public:
    VLNetworkUtils() = delete;

    // The largest body a request accepts; a longer one ends the request with an error.
    static constexpr int64_t kMaxBodyBytes = int64_t{64} << 20;

    using DataCompletion =
        std::function<void(std::optional<std::vector<uint8_t>> data, std::optional<HTTPURLResponse> response,
                           std::optional<NetworkError> error)>;

    // Starts a GET of `url` and returns at once. `completion` runs once, on a session thread: with the
    // body and the response when an HTTP answer came (whatever its status), or with an error alone (no
    // connection, a refused certificate, a timeout, an address that is not valid, a body above
    // kMaxBodyBytes, or the session closing before the request ran).
    static void getData(const std::string& url, DataCompletion completion);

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
    // the body's size) and returns at once. Redirects are not followed. `completion` runs once: on a
    // session thread with what came back as `getData` describes, or at once on the caller's thread with
    // three nothings when `url` is not valid.
    static void postData(const std::string& url, std::vector<uint8_t> body, const std::string& contentType,
                         DataCompletion completion);

    // The total time-out of a transfer, and of the data-capture request.
    static constexpr int64_t kTransferTimeout_s = 120;
    static constexpr int64_t kDataCaptureTimeout_s = 240;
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

    // As `requestPostAsync`, but the 2xx reply is parsed as a JSON object or array. A reply that is not
    // JSON, or only a bare scalar, gets no value and an error of code kJsonParseErrorCode, then a
    // warning line "Error: decode response data to json format failed.<reason>".
    static void requestPostAsyncRaw(const std::string& url, const std::string& method,
                                    const nlohmann::json& parameters, JsonHandler handler);
    // Sends like `requestPostAsync` with a total time-out of kDataCaptureTimeout_s and hands over the
    // reply's bytes whatever its status (the caller reads the status from the response); no HTTP answer
    // gets the error. An address that is not valid calls `handler` at once, on the caller's thread, with
    // three nothings. Logs nothing.
    static void requestPostAsyncRawForDataCapture(const std::string& url, const std::string& method,
                                                  const nlohmann::json& parameters, DataHandler handler);

    // Called with the decoded reply (or nothing), the transfer's error (or nothing) and the HTTP response
    // (or nothing).
    template <class Model>
    using ModelHandler = std::function<void(std::optional<Model> model, std::optional<NetworkError> error,
                                            std::optional<HTTPURLResponse> response)>;

    // Sends `parameters` as the JSON body of a request to `url` with `method` (the body goes with "POST"
    // only, as `requestJsonAsync` says) and returns at once. `handler` runs once on a session thread: a
    // 2xx reply is decoded as `Model` (after invalid UTF-8 has become U+FFFD) and handed over, or, when it
    // does not decode, logged by failure kind and answered with no model; any other status gets no model
    // and the response; no HTTP answer gets the error. An address that is not valid calls it at once, on
    // the caller's thread, with three nothings.
    template <class Model>
    static void requestPostAsync(const std::string& url, const std::string& method,
                                 const nlohmann::json& parameters, ModelHandler<Model> handler) {
        if (!handler) return;
        requestJsonAsync(url, method, jsonText(parameters),
                         readingSuccess<Model>(std::move(handler), [](const std::vector<uint8_t>& data,
                                                                      HTTPURLResponse response,
                                                                      const ModelHandler<Model>& handler) {
                             DecodeResult<Model> decoded = JsonDecoder::decode<Model>(normalizedUtf8(data));
                             if (!decoded) {
                                 logDecodingFailure("VLNetworkUtils - requestPostAsync - ", decoded.error());
                                 handler(std::nullopt, std::nullopt, std::move(response));
                                 return;
                             }
                             handler(std::move(decoded).toOptional(), std::nullopt, std::move(response));
                         }));
    }

    // Compact JSON text of `value`; text that is not valid UTF-8 is written with U+FFFD in its place.
    static std::string jsonText(const nlohmann::json& value);
    // `bytes` as UTF-8 text, each invalid sequence replaced by U+FFFD.
    static std::string normalizedUtf8(const std::vector<uint8_t>& bytes);
    // Logs a decoding failure at warning level, each line starting with `prefix`: "Context: <context>"
    // for corrupted data; "Key '<key>' not found: ", "Value '<name>' not found: " or
    // "Type '<name>' mismatch: " with the description, then "codingPath: <path>". `<key>` and `<name>` are
    // the last component of the coding path.
    static void logDecodingFailure(std::string_view prefix, const DecodingError& error);

    // Whether an HTTP status counts as success: present and from 200 to 299.
    static bool checkForSuccess(std::optional<int64_t> statusCode);

    // Whether `url` is an absolute http or https address with a host.
    static bool isValidURL(const std::string& url);

  private:
    // The completion of a JSON request for `handler`: a 2xx answer goes to `read(body, response, handler)`;
    // no answer hands over the error; any other status hands over the response alone.
    template <class Value, class Read>
    static DataCompletion readingSuccess(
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
            if (!checkForSuccess(response->statusCode)) {
                handler(std::nullopt, std::nullopt, std::move(response));
                return;
            }
            read(*data, std::move(*response), handler);
        };
    }
};

}  // namespace Velnora

#pragma once

// The SDK's plain HTTP GET: a request runs on the process's HTTP session (worker threads of its own) and
// its completion is called once, on one of those threads, with what came back. TLS certificates and host
// names are always verified; only http and https addresses are fetched, also through redirects.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

class NetworkUtils {
  public:
    NetworkUtils() = delete;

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

    // Whether `url` is an absolute http or https address with a host.
    static bool isValidURL(const std::string& url);
};

}  // namespace Velnora

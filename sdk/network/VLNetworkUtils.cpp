#include "sdk/network/VLNetworkUtils.h"

#include "engine/utils/tools/EngineClock.h"
#include "platform/DispatchQueue.h"
#include "platform/PlatformDevice.h"
#include "platform/PlatformLocale.h"
#include "platform/TextFile.h"
#include "sdk/network/VLCharsetGate.h"
#include "sdk/utility/VLPrint.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// Design: the asynchronous requests go to one process-wide session with a small pool of worker threads,
// each running one blocking transfer at a time; a request waits in the session's queue until a worker
// is free. When the process ends, the session stops its workers; requests still waiting get their
// completion with an error. The blocking requests run their transfer on the calling thread, and the
// query-string GET on a private queue of its own. Every transfer is one `perform`.

namespace Velnora {

namespace {

constexpr long kConnectTimeout_s = 15;

std::mutex configurationMutex;
TransportConfiguration& storedConfiguration() {
    static TransportConfiguration* const stored = new TransportConfiguration();
    return *stored;
}

struct Request {
    std::string url;
    VLNetworkUtils::DataCompletion completion;
    // "GET" without a body sends a plain GET; any other method, or a body, is sent as it stands with
    // `body` (empty when it has none) and `contentType` when one is given.
    std::string method = "GET";
    std::optional<std::string> body;
    std::string contentType;
    // Extra request headers, each "Name: value".
    std::vector<std::string> headers;
    // The "Accept-Encoding" to send (and decode); nothing sends none.
    std::optional<std::string> acceptEncoding;
    bool followRedirects = true;
    std::chrono::milliseconds timeout{std::chrono::seconds(VLNetworkUtils::kTransferTimeout_s)};
    // Called on the transfer's thread with each new download percentage.
    std::function<void(int)> progress;
};

// What one transfer gave: the body and response when it ended well, else the error; `status` is the
// HTTP status of whatever reply came (0 without one), also on failure.
struct Transfer {
    std::optional<std::vector<uint8_t>> body;
    std::optional<HTTPURLResponse> response;
    std::optional<NetworkError> error;
    long status = 0;
};

struct Sink {
    std::vector<uint8_t> body;
    int64_t limit = 0;
    bool overLimit = false;
    const std::function<void(int)>* progress = nullptr;
    int lastPercent = -1;
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (static_cast<int64_t>(sink->body.size() + bytes) > sink->limit) {
        sink->overLimit = true;
        return 0;  // ends the transfer
    }
    sink->body.insert(sink->body.end(), data, data + bytes);
    return bytes;
}

int reportProgress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
    auto* sink = static_cast<Sink*>(user);
    if (total <= 0) return 0;
    const int percent =
        VLNetworkUtils::progressPercent(static_cast<double>(done) / static_cast<double>(total));
    if (percent != sink->lastPercent) {
        sink->lastPercent = percent;
        (*sink->progress)(percent);
    }
    return 0;
}

// libcurl (and the TLS library under it) is set up once, while the process loads and before any of our
// threads exist: set up from a transfer thread, the TLS library keeps per-thread state on that
// long-lived thread that is never released.
const CURLcode curlSetUp = curl_global_init(CURL_GLOBAL_DEFAULT);

Transfer perform(const Request& request) {
    if (curlSetUp != CURLE_OK)
        return Transfer{{}, {}, NetworkError{curlSetUp, "the HTTP client could not be set up"}, 0};
    const TransportConfiguration settings = VLNetworkUtils::configuration();
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
        return Transfer{{}, {}, NetworkError{CURLE_FAILED_INIT, "cannot start a transfer"}, 0};
    Sink sink;
    sink.limit = settings.maxReplyBytes;
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    if (request.method == "GET" && !request.body) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // A plain POST lets a followed 301, 302 or 303 turn into a GET; any other method text is sent as
        // it stands.
        if (request.method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
        } else {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        // Without a body the request still declares an empty one, so no server waits for one.
        const char* body = request.body ? request.body->data() : "";
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body ? request.body->size() : 0));
    }
    if (!request.contentType.empty())
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
    for (const std::string& header : request.headers) headers = curl_slist_append(headers, header.c_str());
    // No "Expect: 100-continue" round trip before a body.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.acceptEncoding)
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, request.acceptEncoding->c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caFile.c_str());
    const long timeout_ms = static_cast<long>(std::max<int64_t>(1, request.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout_ms, kConnectTimeout_s * 1000));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
    // A declared length above the limit fails before any byte is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxReplyBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (request.progress) {
        sink.progress = &request.progress;
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode result = curl_easy_perform(curl);
    Transfer transfer;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &transfer.status);
    const char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    const char* contentType = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType);
    HTTPURLResponse response{transfer.status, effective != nullptr ? effective : request.url,
                             contentType != nullptr ? contentType : ""};
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    if (result != CURLE_OK) {
        std::string message = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        if (sink.overLimit || result == CURLE_FILESIZE_EXCEEDED)
            message = "the reply is larger than " + std::to_string(settings.maxReplyBytes) + " bytes";
        transfer.error = NetworkError{result, std::move(message)};
        return transfer;
    }
    transfer.body = std::move(sink.body);
    transfer.response = std::move(response);
    return transfer;
}

// A request of the session that failed says which address it asked (its keys masked) and why: the
// transfer's own error (no connection, a name that did not resolve, a refused certificate, a time-out)
// or the HTTP status of the reply. Whoever handles the failure, the reason is in the log.
void logFailure(const Request& request, const Transfer& transfer) {
    if (transfer.error) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "request", __LINE__, "%s %s failed: %s (code %lld)",
                   request.method.c_str(), VLNetworkUtils::maskedForLog(request.url).c_str(),
                   transfer.error->message.c_str(), static_cast<long long>(transfer.error->code));
    } else if (transfer.response && !VLNetworkUtils::checkForSuccess(transfer.response->statusCode)) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "request", __LINE__, "%s %s answered HTTP status %lld",
                   request.method.c_str(), VLNetworkUtils::maskedForLog(request.url).c_str(),
                   static_cast<long long>(transfer.response->statusCode));
    }
}

void complete(const Request& request, Transfer transfer) {
    request.completion(std::move(transfer.body), std::move(transfer.response), std::move(transfer.error));
}

// The session's requests are sent by its own workers. Each request counts as a unit of engine-clock work
// from the moment it is added until its completion has run: on a manual clock an advance waits for the
// reply (which comes in real time, at the latest at the transfer's time-out) and for what the completion
// hands on, so the engine sees each reply at the engine time it asked at, whatever the network's speed.
// The workers carry no work of their own, so a thread that waits for a reply on the engine clock gives
// its own work back meanwhile and what the reply leads to is never held up by it.
class HttpSession {
  public:
    static constexpr int kWorkers = 4;

    HttpSession() {
        for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { run(); });
    }
    ~HttpSession() {
        std::deque<Request> left;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            left.swap(queue_);
        }
        wake_.notify_all();
        idle_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        for (Request& request : left) {
            request.completion(std::nullopt, std::nullopt,
                               NetworkError{CURLE_ABORTED_BY_CALLBACK, "the session closed"});
            request = Request{};
            VelnoraCpp::EngineClock::endWork();
        }
    }
    void add(Request request) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopping_) {
            lock.unlock();
            request.completion(std::nullopt, std::nullopt,
                               NetworkError{CURLE_ABORTED_BY_CALLBACK, "the session closed"});
            return;
        }
        VelnoraCpp::EngineClock::beginWork();
        queue_.push_back(std::move(request));
        lock.unlock();
        wake_.notify_one();
    }
    void waitIdle() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return stopping_ || (queue_.empty() && running_ == 0); });
    }

  private:
    void run() {
        while (true) {
            Request request;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                request = std::move(queue_.front());
                queue_.pop_front();
                ++running_;
            }
            Transfer transfer = perform(request);
            logFailure(request, transfer);
            complete(request, std::move(transfer));
            request = Request{};  // the completion's captures go before the session counts as idle
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --running_;
            }
            idle_.notify_all();
            VelnoraCpp::EngineClock::endWork();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Request> queue_;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

HttpSession& session() {
    static HttpSession instance;
    return instance;
}

// Sends `request` without following redirects (a redirected POST would be resent as a GET without its
// body; the caller sees the redirect instead). An address that is not valid gets three nothings at once.
void sendWithoutRedirects(Request request) {
    if (!VLNetworkUtils::isValidURL(request.url)) {
        request.completion(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    request.followRedirects = false;
    session().add(std::move(request));
}

// The JSON text of `parameters`, or nothing when they hold text that is not valid UTF-8.
std::optional<std::string> serialised(const nlohmann::json& parameters) {
    try {
        return parameters.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// The two client sessions: what their requests carry besides the request itself.
enum class ClientSession { cachePolicy, standard };

// A request of a client session: the session's default headers and time-out, the parameters in JSON.
// Nothing when the parameters do not serialise.
std::optional<Request> clientRequest(ClientSession kind, const std::string& method, const std::string& url,
                                     const std::optional<nlohmann::json>& parameters) {
    const TransportConfiguration settings = VLNetworkUtils::configuration();
    Request request;
    request.url = url;
    request.method = method;
    request.acceptEncoding = VLNetworkUtils::kAcceptEncoding;
    const std::string languages = VLNetworkUtils::acceptLanguage();
    if (!languages.empty()) request.headers.push_back("Accept-Language: " + languages);
    request.headers.push_back("User-Agent: " + VLNetworkUtils::userAgent());
    request.timeout = kind == ClientSession::cachePolicy ? settings.requestTimeout : settings.progressTimeout;
    if (parameters) {
        request.body = serialised(*parameters);
        if (!request.body) return std::nullopt;
        request.contentType = "application/json";
    }
    return request;
}

// The debug description of an optional error: its code and text, or "nil".
std::string describe(const std::optional<NetworkError>& error) {
    if (!error) return "nil";
    return "NetworkError(code: " + std::to_string(error->code) + ", message: \"" + error->message + "\")";
}

void logNoResponse(const std::string& url) {
    VLPrint::p(VLPrint::Level::warning, __FILE__, __func__, __LINE__, "Cannot get response from %s",
               VLNetworkUtils::maskedForLog(url).c_str());
}

// The version text's leading "major.minor.patch" (missing parts read 0): "6.1.0" for "6.1.0-18-amd64".
std::string threePartVersion(const std::string& version) {
    int parts[3] = {0, 0, 0};
    size_t at = 0;
    for (int& part : parts) {
        size_t digits = 0;
        while (at + digits < version.size() && version[at + digits] >= '0' && version[at + digits] <= '9' &&
               digits < 9)
            ++digits;
        if (digits == 0) break;
        part = std::stoi(version.substr(at, digits));
        at += digits;
        if (at >= version.size() || version[at] != '.') break;
        ++at;
    }
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

void appendEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
}

void appendPairs(std::string& out, const std::string& key, const nlohmann::json& value) {
    if (value.is_object()) {
        for (const auto& [name, member] : value.items()) appendPairs(out, key + "[" + name + "]", member);
        return;
    }
    if (value.is_array()) {
        for (const nlohmann::json& element : value) appendPairs(out, key + "[]", element);
        return;
    }
    if (!out.empty()) out.push_back('&');
    appendEncoded(out, key);
    out.push_back('=');
    if (value.is_string()) {
        appendEncoded(out, value.get_ref<const std::string&>());
    } else if (!value.is_null()) {
        appendEncoded(out, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

// `url` with `query` added to its query string (after "?" or "&"), or nothing when `url` is not valid.
std::optional<std::string> withQuery(const std::string& url, const std::string& query) {
    if (!VLNetworkUtils::isValidURL(url)) return std::nullopt;
    if (query.empty()) return url;
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return std::nullopt;
    std::optional<std::string> result;
    char* full = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_set(parsed, CURLUPART_QUERY, query.c_str(), CURLU_APPENDQUERY) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_URL, &full, 0) == CURLUE_OK)
        result = std::string(full);
    curl_free(full);
    curl_url_cleanup(parsed);
    return result;
}

}  // namespace

TransportConfiguration VLNetworkUtils::configuration() {
    std::lock_guard<std::mutex> lock(configurationMutex);
    return storedConfiguration();
}

void VLNetworkUtils::setConfiguration(TransportConfiguration configuration) {
    std::lock_guard<std::mutex> lock(configurationMutex);
    storedConfiguration() = std::move(configuration);
}

std::string VLNetworkUtils::acceptLanguage() {
    const TransportConfiguration settings = configuration();
    const std::vector<std::string> languages =
        settings.preferredLanguages ? *settings.preferredLanguages : PlatformLocale::preferredLanguages();
    static constexpr const char* kQualities[] = {"1.0", "0.9", "0.8", "0.7", "0.6", "0.5"};
    std::string header;
    for (size_t i = 0; i < languages.size() && i < std::size(kQualities); ++i) {
        if (i > 0) header += ", ";
        header += languages[i] + ";q=" + kQualities[i];
    }
    return header;
}

std::string VLNetworkUtils::userAgent() {
    const TransportConfiguration settings = configuration();
    if (!settings.application) return "Velnora";
    const auto piece = [](const std::optional<std::string>& value) { return value ? *value : "Unknown"; };
    const std::string sdk =
        settings.sdkName && settings.sdkVersion ? *settings.sdkName + "/" + *settings.sdkVersion : "Unknown";
    const PlatformDevice& device = PlatformDevice::current();
    const std::string system = device.systemName() + " " + threePartVersion(device.systemVersion());
    return piece(settings.application->executable) + "/" + sdk + " (" +
           piece(settings.application->bundleIdentifier) +
           "; build:" + piece(settings.application->buildNumber) + "; " + system + ") " + sdk;
}

std::string VLNetworkUtils::maskedForLog(const std::string& url) {
    const size_t query = url.find('?');
    if (query == std::string::npos) return url;
    std::string masked = url.substr(0, query + 1);
    size_t start = query + 1;
    while (start <= url.size()) {
        size_t end = url.find_first_of("&#", start);
        if (end == std::string::npos) end = url.size();
        const std::string pair = url.substr(start, end - start);
        if (pair.rfind("key=", 0) == 0)
            masked += "key=***";
        else
            masked += pair;
        if (end == url.size()) break;
        if (url[end] == '#') {
            masked += url.substr(end);
            break;
        }
        masked += '&';
        start = end + 1;
    }
    return masked;
}

std::optional<std::vector<uint8_t>> VLNetworkUtils::requestGetSync(const std::string& url) {
    return requestSync("GET", url, std::nullopt);
}

std::optional<std::vector<uint8_t>> VLNetworkUtils::requestPostSync(const std::string& url,
                                                                    const nlohmann::json& parameters) {
    return requestSync("POST", url, parameters);
}

std::pair<std::optional<std::vector<uint8_t>>, std::optional<int64_t>>
VLNetworkUtils::requestPostSyncWithStatus(const std::string& url, const nlohmann::json& parameters) {
    return requestSyncWithStatus("POST", url, parameters);
}

std::optional<std::vector<uint8_t>> VLNetworkUtils::requestSync(
    const std::string& method, const std::string& url, const std::optional<nlohmann::json>& parameters) {
    return requestSyncWithStatus(method, url, parameters).first;
}

std::pair<std::optional<std::vector<uint8_t>>, std::optional<int64_t>> VLNetworkUtils::requestSyncWithStatus(
    const std::string& method, const std::string& url, const std::optional<nlohmann::json>& parameters) {
    std::optional<Request> request = clientRequest(ClientSession::cachePolicy, method, url, parameters);
    Transfer transfer;
    if (!request) {
        transfer.error = NetworkError{CURLE_BAD_FUNCTION_ARGUMENT, "the parameters are not valid JSON"};
    } else if (!isValidURL(url)) {
        transfer.error = NetworkError{CURLE_URL_MALFORMAT, "not a valid address: " + maskedForLog(url)};
    } else {
        transfer = perform(*request);
    }
    std::optional<int64_t> status;
    if (transfer.status != 0) status = transfer.status;
    // The reply is read as text only as a gate; the bytes handed back are the body as it came.
    if (!transfer.error && transfer.response && transfer.body && status != 204 && status != 205 &&
        !VLCharsetGate::passes(
            transfer.response->contentType,
            std::string_view(reinterpret_cast<const char*>(transfer.body->data()), transfer.body->size()))) {
        transfer.error = NetworkError{CURLE_CONV_FAILED,
                                      "the reply is not text of its type " + transfer.response->contentType};
    }
    if (!transfer.error && checkForSuccess(status)) return {std::move(transfer.body), status};
    VLPrint::p(VLPrint::Level::warning, __FILE__, __func__, __LINE__,
               "Cannot get response from %s. Failed with code %lld and error %s", maskedForLog(url).c_str(),
               static_cast<long long>(status.value_or(-1)), describe(transfer.error).c_str());
    return {std::nullopt, status};
}

int VLNetworkUtils::progressPercent(double fraction) {
    if (!(fraction > 0)) return 0;
    if (fraction >= 1) return 100;
    return static_cast<int>(fraction * 100);
}

void VLNetworkUtils::requestPostAsync(const std::string& url, const nlohmann::json& parameters,
                                      ProgressHandler progress, BodyHandler response) {
    requestWithProgress("POST", url, parameters, std::move(progress), std::move(response));
}

void VLNetworkUtils::requestGetAsync(const std::string& url, const std::optional<nlohmann::json>& parameters,
                                     ProgressHandler progress, BodyHandler response) {
    requestWithProgress("GET", url, parameters, std::move(progress), std::move(response));
}

void VLNetworkUtils::requestWithProgress(const std::string& method, const std::string& url,
                                         const std::optional<nlohmann::json>& parameters,
                                         ProgressHandler progress, BodyHandler response) {
    const auto fail = [url](const BodyHandler& response) {
        logNoResponse(url);
        if (response) response(std::nullopt);
    };
    std::optional<Request> request = clientRequest(ClientSession::standard, method, url, parameters);
    if (!request || !isValidURL(url)) {
        DispatchQueue::main().async([fail, response] { fail(response); });
        return;
    }
    if (progress) {
        request->progress = [progress](int percent) {
            DispatchQueue::main().async([progress, percent] { progress(percent); });
        };
    }
    request->completion = [fail, response](std::optional<std::vector<uint8_t>> body,
                                           std::optional<HTTPURLResponse> reply,
                                           std::optional<NetworkError> error) {
        DispatchQueue::main().async([fail, response, body = std::move(body), reply = std::move(reply),
                                     error = std::move(error)]() mutable {
            if (error || !reply || !checkForSuccess(reply->statusCode)) {
                fail(response);
                return;
            }
            if (response) response(std::move(body));
        });
    };
    session().add(std::move(*request));
}

void VLNetworkUtils::requestGetAsync(const std::string& url, const nlohmann::json& parameters,
                                     BodyHandler completed) {
    requestAsync("GET", url, parameters, std::move(completed));
}

std::string VLNetworkUtils::formEncoded(const nlohmann::json& parameters) {
    std::string query;
    if (!parameters.is_object()) return query;
    for (const auto& [key, value] : parameters.items()) appendPairs(query, key, value);
    return query;
}

void VLNetworkUtils::requestAsync(const std::string& method, const std::string& url,
                                  const nlohmann::json& parameters, BodyHandler completed) {
    // One queue for this call; its last task lets it go.
    auto queue = std::make_shared<DispatchQueue>("VLNetworkUtils.requestAsync", 1);
    queue->async([queue, method, url, parameters, completed = std::move(completed)]() mutable {
        const std::optional<std::string> address = withQuery(url, formEncoded(parameters));
        std::optional<Request> request = clientRequest(ClientSession::standard, method, url, std::nullopt);
        Transfer transfer;
        if (address && request) {
            request->url = *address;
            transfer = perform(*request);
        }
        bool ok =
            !transfer.error && transfer.response && transfer.response->statusCode == 200 && transfer.body;
        if (ok) {
            // Read as JSON only to check it is JSON; a bare scalar is accepted here.
            ok = nlohmann::json::accept(normalizedUtf8(*transfer.body));
        }
        if (ok) {
            if (completed) completed(std::move(transfer.body));
        } else {
            logNoResponse(url);
            if (completed) completed(std::nullopt);
        }
        queue.reset();
    });
}

void VLNetworkUtils::waitUntilSessionIdleForTesting() { session().waitIdle(); }

void VLNetworkUtils::getData(const std::string& url, DataCompletion completion) {
    if (!completion) return;
    if (!isValidURL(url)) {
        completion(std::nullopt, std::nullopt,
                   NetworkError{CURLE_URL_MALFORMAT, "not a valid address: " + maskedForLog(url)});
        return;
    }
    Request request;
    request.url = url;
    request.completion = std::move(completion);
    session().add(std::move(request));
}

void VLNetworkUtils::requestJsonAsync(const std::string& url, const std::string& method,
                                      std::optional<std::string> body, DataCompletion completion,
                                      int64_t transferTimeout_s) {
    sendJson(url, method, std::move(body), std::move(completion), std::chrono::seconds(transferTimeout_s));
}

void VLNetworkUtils::sendJson(const std::string& url, const std::string& method,
                              std::optional<std::string> body, DataCompletion completion,
                              std::chrono::milliseconds timeout) {
    if (!completion) return;
    Request request;
    request.url = url;
    request.completion = std::move(completion);
    request.method = method;
    // Only a POST carries the body; every method names the JSON content type.
    if (method == "POST") request.body = std::move(body);
    request.contentType = kJsonContentType;
    request.timeout = timeout;
    sendWithoutRedirects(std::move(request));
}

void VLNetworkUtils::sendShared(const std::string& url, const std::string& method,
                                const nlohmann::json& parameters, DataCompletion completion,
                                std::optional<std::chrono::milliseconds> timeout) {
    sendJson(url, method, serialised(parameters), std::move(completion),
             timeout.value_or(configuration().requestTimeout));
}

void VLNetworkUtils::postData(const std::string& url, std::vector<uint8_t> body,
                              const std::string& contentType, DataCompletion completion,
                              const std::vector<std::pair<std::string, std::string>>& headers) {
    if (!completion) return;
    Request request;
    for (const auto& [name, value] : headers) {
        const bool plainName = !name.empty() && name.find_first_of(":\r\n \t", 0) == std::string::npos &&
                               name.find('\0') == std::string::npos;
        const bool plainValue =
            value.find_first_of("\r\n", 0) == std::string::npos && value.find('\0') == std::string::npos;
        if (!plainName || !plainValue) {
            VLPrint::p(VLPrint::Level::error, __FILE__, __func__, __LINE__, "%s",
                       "Refusing to send a request header that would break its line");
            completion(std::nullopt, std::nullopt, std::nullopt);
            return;
        }
        request.headers.push_back(name + ": " + value);
    }
    request.url = url;
    request.completion = std::move(completion);
    request.method = "POST";
    request.body = std::string(body.begin(), body.end());
    request.contentType = contentType;
    sendWithoutRedirects(std::move(request));
}

void VLNetworkUtils::requestPostAsyncRaw(const std::string& url, const std::string& method,
                                         const nlohmann::json& parameters, JsonHandler handler) {
    if (!handler) return;
    sendShared(url, method, parameters,
               answering<nlohmann::json>(std::move(handler), [](const std::vector<uint8_t>& data,
                                                                HTTPURLResponse response,
                                                                const JsonHandler& handler) {
                   nlohmann::json value = nlohmann::json::parse(normalizedUtf8(data), nullptr, false);
                   // A bare scalar at the top is not a reply.
                   if (value.is_discarded() || !(value.is_object() || value.is_array())) {
                       NetworkError parseError{kJsonParseErrorCode, value.is_discarded()
                                                                        ? "the reply is not JSON"
                                                                        : "the reply is a bare JSON value"};
                       handler(std::nullopt, parseError, std::move(response));
                       VLPrint::p(VLPrint::Level::warning, __FILE__, __func__, __LINE__,
                                  "Error: decode response data to json format failed.%s",
                                  parseError.message.c_str());
                       return;
                   }
                   if (!checkForSuccess(response.statusCode)) {
                       handler(std::nullopt, std::nullopt, std::move(response));
                       return;
                   }
                   handler(std::move(value), std::nullopt, std::move(response));
               }));
}

void VLNetworkUtils::requestPostAsyncRawForDataCapture(const std::string& url, const std::string& method,
                                                       const nlohmann::json& parameters,
                                                       DataHandler handler) {
    if (!handler) return;
    sendShared(
        url, method, parameters,
        [handler = std::move(handler)](std::optional<std::vector<uint8_t>> data,
                                       std::optional<HTTPURLResponse> response,
                                       std::optional<NetworkError> error) {
            if (error || !data) {
                handler(std::nullopt, std::move(error), std::move(response));
                return;
            }
            handler(std::move(data), std::nullopt, std::move(response));
        },
        configuration().dataCaptureTimeout);
}

std::string VLNetworkUtils::jsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string VLNetworkUtils::normalizedUtf8(const std::vector<uint8_t>& bytes) {
    return repairUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void VLNetworkUtils::logDecodingFailure(std::string_view prefix, const DecodingError& error) {
    const std::string& path = error.codingPath;
    const size_t cut = path.find_last_of('.');
    const std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
    const std::string head(prefix);
    std::string line;
    switch (error.kind) {
        case DecodingErrorKind::dataCorrupted:
            VLPrint::p(VLPrint::Level::warning, __FILE__, __func__, __LINE__, "%sContext: %s", head.c_str(),
                       error.description().c_str());
            return;
        case DecodingErrorKind::keyNotFound:
            line = "Key '" + last + "' not found: ";
            break;
        case DecodingErrorKind::valueNotFound:
            line = "Value '" + last + "' not found: ";
            break;
        case DecodingErrorKind::typeMismatch:
            line = "Type '" + last + "' mismatch: ";
            break;
    }
    VLPrint::p(VLPrint::Level::warning, __FILE__, __func__, __LINE__, "%s%s%s", head.c_str(), line.c_str(),
               error.debugDescription.c_str());
    VLPrint::p(VLPrint::Level::warning, __FILE__, __func__, __LINE__, "%scodingPath: %s", head.c_str(),
               path.c_str());
}

bool VLNetworkUtils::checkForSuccess(std::optional<int64_t> statusCode) {
    return statusCode && *statusCode >= 200 && *statusCode < 300;
}

bool VLNetworkUtils::isValidURL(const std::string& url) {
    // Only the characters of an address: unreserved, reserved and "%" (a stray "%" is caught below).
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
            c == '`' || c == '{' || c == '|' || c == '}')
            return false;
    }
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return false;
    bool valid = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    valid = valid && curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0' &&
            (std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return valid;
}

}  // namespace Velnora

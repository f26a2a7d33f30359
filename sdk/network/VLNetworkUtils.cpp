#include "sdk/network/VLNetworkUtils.h"

#include "platform/TextFile.h"
#include "sdk/utility/VLPrint.h"

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Design: one process-wide session with a small pool of worker threads, each running one blocking
// transfer at a time. A request waits in the session's queue until a worker is free. When the process
// ends, the session stops its workers; requests still waiting get their completion with an error.

namespace Velnora {

namespace {

constexpr int kWorkers = 4;
constexpr long kConnectTimeout_s = 15;

struct Request {
    std::string url;
    VLNetworkUtils::DataCompletion completion;
    // "GET" sends no body; any other method sends `body` (when it has one) with `contentType`.
    std::string method = "GET";
    std::optional<std::string> body;
    std::string contentType;
    bool followRedirects = true;
    long transferTimeout_s = VLNetworkUtils::kTransferTimeout_s;
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<uint8_t>*>(user);
    const size_t bytes = size * count;
    if (static_cast<int64_t>(body->size() + bytes) > VLNetworkUtils::kMaxBodyBytes)
        return 0;  // ends the transfer
    body->insert(body->end(), data, data + bytes);
    return bytes;
}

void perform(const Request& request) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        request.completion(std::nullopt, std::nullopt,
                           NetworkError{CURLE_FAILED_INIT, "cannot start a transfer"});
        return;
    }
    std::vector<uint8_t> body;
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // Without a body the request still declares an empty one, so no server waits for one.
        const char* body = request.body ? request.body->data() : "";
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body ? request.body->size() : 0));
    }
    if (!request.contentType.empty()) {
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
        // No "Expect: 100-continue" round trip before a body.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeout_s);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.transferTimeout_s);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    HTTPURLResponse response{status, effective != nullptr ? effective : request.url};
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    if (result != CURLE_OK) {
        request.completion(
            std::nullopt, std::nullopt,
            NetworkError{result, errorText[0] != '\0' ? errorText : curl_easy_strerror(result)});
        return;
    }
    request.completion(std::move(body), std::move(response), std::nullopt);
}

class HttpSession {
  public:
    HttpSession() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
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
        for (std::thread& worker : workers_) worker.join();
        for (Request& request : left) {
            request.completion(std::nullopt, std::nullopt,
                               NetworkError{CURLE_ABORTED_BY_CALLBACK, "the session closed"});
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
        queue_.push_back(std::move(request));
        lock.unlock();
        wake_.notify_one();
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
            }
            perform(request);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> queue_;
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

}  // namespace

void VLNetworkUtils::getData(const std::string& url, DataCompletion completion) {
    if (!completion) return;
    if (!isValidURL(url)) {
        completion(std::nullopt, std::nullopt,
                   NetworkError{CURLE_URL_MALFORMAT, "not a valid address: " + url});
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
    if (!completion) return;
    Request request;
    request.url = url;
    request.completion = std::move(completion);
    request.method = method;
    // Only a POST carries the body; every method names the JSON content type.
    if (method == "POST") request.body = std::move(body);
    request.contentType = kJsonContentType;
    request.transferTimeout_s = static_cast<long>(transferTimeout_s);
    sendWithoutRedirects(std::move(request));
}

void VLNetworkUtils::postData(const std::string& url, std::vector<uint8_t> body,
                              const std::string& contentType, DataCompletion completion) {
    if (!completion) return;
    Request request;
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
    requestJsonAsync(url, method, jsonText(parameters),
                     readingSuccess<nlohmann::json>(std::move(handler), [](const std::vector<uint8_t>& data,
                                                                           HTTPURLResponse response,
                                                                           const JsonHandler& handler) {
                         nlohmann::json value = nlohmann::json::parse(normalizedUtf8(data), nullptr, false);
                         // A bare scalar at the top is not a reply.
                         if (value.is_discarded() || !(value.is_object() || value.is_array())) {
                             NetworkError parseError{kJsonParseErrorCode, "the reply is not JSON"};
                             handler(std::nullopt, parseError, std::move(response));
                             VLPrint::p(VLPrint::Level::warning, __FILE__, __func__, __LINE__,
                                        "Error: decode response data to json format failed.%s",
                                        parseError.message.c_str());
                             return;
                         }
                         handler(std::move(value), std::nullopt, std::move(response));
                     }));
}

void VLNetworkUtils::requestPostAsyncRawForDataCapture(const std::string& url, const std::string& method,
                                                       const nlohmann::json& parameters,
                                                       DataHandler handler) {
    if (!handler) return;
    requestJsonAsync(
        url, method, jsonText(parameters),
        [handler = std::move(handler)](std::optional<std::vector<uint8_t>> data,
                                       std::optional<HTTPURLResponse> response,
                                       std::optional<NetworkError> error) {
            if (error || !data) {
                handler(std::nullopt, std::move(error), std::move(response));
                return;
            }
            handler(std::move(data), std::nullopt, std::move(response));
        },
        kDataCaptureTimeout_s);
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

#pragma once

// Helpers of the transport tests: waiting for one handler call, a record with one required key, and
// the transport configuration put back after each test.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "sdk/models/JsonDecoder.h"
#include "sdk/network/VLNetworkUtils.h"

namespace Velnora::test {

// A reply record with the one required text "name".
struct NamedReply {
    std::string name;
    static bool decode(JsonDecoder& decoder, NamedReply& reply) {
        return decoder.expectObject() && decoder.required("name", reply.name);
    }
};

// What a shared-session handler was called with, and on which thread.
template <class Value>
struct HandlerCall {
    std::optional<Value> value;
    std::optional<NetworkError> error;
    std::optional<HTTPURLResponse> response;
    std::thread::id thread;
};

// A handler that keeps its first call; `get` waits for it (a request always ends in its time-out).
template <class Value>
class HandlerProbe {
  public:
    std::function<void(std::optional<Value>, std::optional<NetworkError>, std::optional<HTTPURLResponse>)>
    handler() {
        auto state = state_;
        return [state](std::optional<Value> value, std::optional<NetworkError> error,
                       std::optional<HTTPURLResponse> response) {
            if (state->calls.fetch_add(1) == 0)
                state->promise.set_value(HandlerCall<Value>{std::move(value), std::move(error),
                                                            std::move(response), std::this_thread::get_id()});
        };
    }
    HandlerCall<Value> get() { return state_->future.get(); }
    bool called() const { return state_->calls.load() > 0; }
    int calls() const { return state_->calls.load(); }

  private:
    struct State {
        std::promise<HandlerCall<Value>> promise;
        std::shared_future<HandlerCall<Value>> future = promise.get_future().share();
        std::atomic<int> calls{0};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Puts the transport configuration of the test's start back at its end.
class TransportConfigurationGuard {
  public:
    TransportConfigurationGuard() : saved_(VLNetworkUtils::configuration()) {}
    ~TransportConfigurationGuard() { VLNetworkUtils::setConfiguration(saved_); }
    TransportConfigurationGuard(const TransportConfigurationGuard&) = delete;
    TransportConfigurationGuard& operator=(const TransportConfigurationGuard&) = delete;

  private:
    TransportConfiguration saved_;
};

// Sends standard output to a file for its lifetime, so a test can read what was logged so far, also
// while another thread goes on logging.
class StdoutCapture {
  public:
    StdoutCapture() {
        char pattern[] = "/tmp/velnora-stdout-XXXXXX";
        const int fd = mkstemp(pattern);
        path_ = pattern;
        std::cout.flush();
        std::fflush(stdout);
        saved_ = dup(1);
        dup2(fd, 1);
        close(fd);
    }
    ~StdoutCapture() {
        std::cout.flush();
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        unlink(path_.c_str());
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // What was written so far.
    std::string text() const {
        std::cout.flush();
        std::fflush(stdout);
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Waits until `needle` was written (the writer is already on its way), then gives everything so far.
    std::string waitFor(const std::string& needle) const {
        std::string written = text();
        while (written.find(needle) == std::string::npos) {
            std::this_thread::yield();
            written = text();
        }
        return written;
    }

  private:
    std::string path_;
    int saved_ = -1;
};

// A bare TCP listener on 127.0.0.1 that takes one request, keeps its bytes as they came and answers
// "200" with an empty body; for methods a full HTTP server turns away (a lower-case "post").
class RawRequestCapture {
  public:
    RawRequestCapture() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 1);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serveOne(); });
    }
    ~RawRequestCapture() {
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }
    RawRequestCapture(const RawRequestCapture&) = delete;
    RawRequestCapture& operator=(const RawRequestCapture&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The request's bytes (head and body); waits for the request to have been answered.
    std::string request() {
        if (thread_.joinable()) thread_.join();
        return received_;
    }

  private:
    void serveOne() {
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) return;
        char buffer[4096];
        size_t expected = std::string::npos;
        while (expected == std::string::npos || received_.size() < expected) {
            const ssize_t got = read(connection, buffer, sizeof buffer);
            if (got <= 0) break;
            received_.append(buffer, static_cast<size_t>(got));
            const size_t headEnd = received_.find("\r\n\r\n");
            if (headEnd != std::string::npos && expected == std::string::npos) {
                size_t bodyLength = 0;
                const size_t field = received_.find("Content-Length: ");
                if (field != std::string::npos && field < headEnd)
                    bodyLength = std::strtoul(received_.c_str() + field + 16, nullptr, 10);
                expected = headEnd + 4 + bodyLength;
            }
        }
        static constexpr char kReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)!write(connection, kReply, sizeof kReply - 1);
        close(connection);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string received_;
};

inline std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace Velnora::test

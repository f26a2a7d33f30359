#pragma once

// Small helpers for tests with threads: generous time-outs everywhere, so a deadlock or a lost wake-up
// fails a test instead of hanging it.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>

namespace VelnoraCpp::TestSupport {

inline constexpr std::chrono::milliseconds kLongWait(10000);

// A one-shot signal: `open` once, `wait` from any thread (false after the time-out).
class Gate {
  public:
    void open() { promise_.set_value(); }
    bool wait(std::chrono::milliseconds timeout = kLongWait) const {
        return opened_.wait_for(timeout) == std::future_status::ready;
    }
    bool isOpen() const { return wait(std::chrono::milliseconds(0)); }

  private:
    std::promise<void> promise_;
    std::shared_future<void> opened_ = promise_.get_future().share();
};

// Polls `condition` until it holds or the time-out passes.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kLongWait) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs `work` on a thread of its own; `finished` tells whether it has returned, `join` waits for it
// (false after the time-out, leaving the stuck thread behind so the test fails instead of hanging).
class Background {
  public:
    explicit Background(std::function<void()> work) : done_(std::make_shared<Gate>()) {
        thread_ = std::thread([done = done_, work = std::move(work)] {
            work();
            done->open();
        });
    }
    ~Background() { join(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    bool finished() const { return done_->isOpen(); }
    bool join(std::chrono::milliseconds timeout = kLongWait) {
        if (!thread_.joinable()) return finished();
        if (!done_->wait(timeout)) {
            thread_.detach();
            return false;
        }
        thread_.join();
        return true;
    }

  private:
    std::shared_ptr<Gate> done_;
    std::thread thread_;
};

}  // namespace VelnoraCpp::TestSupport

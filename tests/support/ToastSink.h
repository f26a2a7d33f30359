#pragma once

// The developer tools' side of tests: a host receiver that collects the toasts, and a reset of the
// developer tools' process-wide state.

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/dev-tools/TestingModuleCallback.h"

namespace VelnoraCpp::TestSupport {

// Drops the developer manager's callback and queued items, and restores the developer parameters'
// defaults (DeveloperManager::resetForTesting, DeveloperParams::resetForTesting).
void resetDeveloperTools();

// Collects the toasts that the developer manager hands over, in order, with the thread each arrived on,
// and the plot updates (channel and JSON text) in order. Thread-safe: the manager calls it from its
// queue while the test thread reads.
class ToastSink : public TestingModuleCallback {
  public:
    void onToastMessage(std::string text) override;
    void onUpdate(const std::string& key, const std::string& json) override;

    // The toasts received so far, oldest first.
    std::vector<std::string> toasts() const;
    // The thread of each toast, in the same order.
    std::vector<std::thread::id> threads() const;
    // The updates received so far (channel, JSON text), oldest first.
    std::vector<std::pair<std::string, std::string>> updates() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> toasts_;
    std::vector<std::thread::id> threads_;
    std::vector<std::pair<std::string, std::string>> updates_;
};

}  // namespace VelnoraCpp::TestSupport

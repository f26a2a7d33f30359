#pragma once

// The retry policy of one property-data or building-data download. A policy is shared: the retry status
// keeps it in its table and hands the same object to whoever asks for it, so its count and completion
// may be read and changed from several threads. The identifier and language are fixed at construction.
//
// Threads: any thread. `retryTimes` is atomic; `mutex_` guards the completion.

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

class VLNetworkDataRetryDetail {
  public:
    // A policy for `id` in `language` (the bridge's language code: 1 English, 2 French, ...) with
    // `retryTimes` retries left (-1, VLNetworkRetryType::always, until success) and an optional completion.
    VLNetworkDataRetryDetail(int64_t id, int64_t language, int64_t retryTimes,
                             std::function<void(bool)> completion)
        : id(id), language(language), retryTimes_(retryTimes), completion_(std::move(completion)) {}
    VLNetworkDataRetryDetail(const VLNetworkDataRetryDetail&) = delete;
    VLNetworkDataRetryDetail& operator=(const VLNetworkDataRetryDetail&) = delete;

    // The property or building identifier; the key the policy is stored under.
    const int64_t id;
    // The content language of the download.
    const int64_t language;

    // Retries left: a positive count, 0 for none, -1 until success.
    int64_t retryTimes() const { return retryTimes_.load(); }
    void setRetryTimes(int64_t value) { retryTimes_.store(value); }
    // Lowers a positive count by one in one step and answers the count it found. 0 (none left), -1 (no
    // limit) and counts below -1 (kept like -1, so they never wrap) stay as they are.
    int64_t countDown() {
        int64_t found = retryTimes_.load();
        while (found > 0 && !retryTimes_.compare_exchange_weak(found, found - 1)) {
        }
        return found;
    }

    // Called with the outcome of the retried download, by whoever acts on the policy.
    std::function<void(bool)> completion() const {
        VelnoraCpp::MutexLock lock(mutex_);
        return completion_;
    }
    void setCompletion(std::function<void(bool)> completion) {
        VelnoraCpp::MutexLock lock(mutex_);
        completion_ = std::move(completion);
    }

  private:
    std::atomic<int64_t> retryTimes_;
    mutable VelnoraCpp::Mutex mutex_;
    std::function<void(bool)> completion_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora

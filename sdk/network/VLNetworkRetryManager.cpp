#include "sdk/network/VLNetworkRetryManager.h"

#include <chrono>

#include "sdk/network/VLNetworkManager.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

VLNetworkRetryManager::VLNetworkRetryManager(std::weak_ptr<VLNetworkManager> core, double retryInterval_s)
    : core_(std::move(core)), retryInterval_s_(retryInterval_s) {}

VLNetworkRetryManager::~VLNetworkRetryManager() { stopRetry(); }

void VLNetworkRetryManager::createRetryPolicy(bool override, int64_t retryTimes, std::optional<int64_t> id,
                                              std::optional<int64_t> language,
                                              std::optional<VLRequestType> type,
                                              std::function<void(bool)> completion) {
    const auto core = core_.lock();
    if (!core || !type) return;
    VLNetworkRetryStatus& policies = core->retryStatus();
    switch (*type) {
        case VLRequestType::propertyInfo:
            if (override)
                policies.overrideRetryPolicyForInfo(retryTimes);
            else
                policies.tryAddingRetryPolicyForInfo(retryTimes);
            return;
        case VLRequestType::propertyData:
        case VLRequestType::buildingData: {
            if (!id || !language) {
                VLPrint::p(VLPrint::Level::error, __FILE__, __func__, __LINE__, "%s",
                           "Cannot create any retry policy without id or language");
                return;
            }
            const VLNetworkDataRetryDetail detail{*id, *language, retryTimes, std::move(completion)};
            if (override)
                policies.overrideRetryPolicy(*type, detail);
            else
                policies.tryAddingRetryPolicy(*type, detail);
            return;
        }
        default:
            return;
    }
}

void VLNetworkRetryManager::startRetry() {
    std::thread previous;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
        running_ = true;
        previous = std::move(thread_);
        thread_ = std::thread([this, generation = generation_] { run(generation); });
    }
    wake_.notify_all();
    if (previous.joinable()) {
        if (previous.get_id() == std::this_thread::get_id())
            previous.detach();  // a tick restarting the timer: its own thread ends after the tick
        else
            previous.join();
    }
}

void VLNetworkRetryManager::stopRetry() {
    std::thread stopped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
        running_ = false;
        stopped = std::move(thread_);
    }
    wake_.notify_all();
    if (!stopped.joinable()) return;
    if (stopped.get_id() == std::this_thread::get_id())
        stopped.detach();
    else
        stopped.join();
}

bool VLNetworkRetryManager::isRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void VLNetworkRetryManager::run(uint64_t generation) {
    const auto interval = std::chrono::duration<double>(retryInterval_s_);
    auto next = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        if (wake_.wait_until(lock, next, [&] { return generation_ != generation; })) return;
        lock.unlock();
        retry();
        lock.lock();
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
        const auto now = std::chrono::steady_clock::now();
        if (next < now) next = now;  // a long tick does not make the ticks bunch up afterwards
    }
}

void VLNetworkRetryManager::retry() {
    const auto core = core_.lock();
    if (!core) return;
    VLNetworkRetryStatus& policies = core->retryStatus();
    if (policies.propertyInfo() == 0) return;
    // Skipped while a synchronisation is still running: the next tick looks again.
    if (core->isSynchronising() || retryRunPending_->exchange(true)) return;
    std::weak_ptr<VLNetworkManager> owner = core;
    core->getPropertyInfosAsync([pending = retryRunPending_, owner](bool success) {
        if (success) {
            if (const auto manager = owner.lock())
                manager->retryStatus().removeRetryPolicy(VLRequestType::propertyInfo, std::nullopt);
        }
        pending->store(false);
    });
    policies.retry(std::nullopt, VLRequestType::propertyInfo);
}

}  // namespace Velnora

/*
 * Runs a timer thread that repeats the property-list synchronisation while the owner's retry
 * status holds a count for it. The policies live in the network manager, not here, so creating one
 * does not start the timer and stopping the timer does not clear any. Start and stop work by
 * raising a generation number under the timer's mutex: a thread that finds its own number outdated
 * ends itself.
 */
#include "sdk/network/VLNetworkRetryManager.h"

#include <chrono>

#include "engine/utils/tools/EngineClock.h"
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
    // The policies belong to the owner, so without it there is nowhere to store one; a missing
    // type is ignored as well, without a log entry.
    const auto core = core_.lock();
    if (!core || !type) return;
    VLNetworkRetryStatus& policies = core->retryStatus();
    switch (*type) {
        case VLRequestType::propertyInfo:
            // The property list has a single count, so `id`, `language` and `completion` play no
            // part here.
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
            auto detail =
                std::make_shared<VLNetworkDataRetryDetail>(*id, *language, retryTimes, std::move(completion));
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

// A thread cannot join itself, so the calling thread is checked first. An empty handle, as on a
// first start or a repeated stop, is ignored.
void VLNetworkRetryManager::finish(std::thread thread) {
    if (!thread.joinable()) return;
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();  // called from a tick: the thread ends once the tick returns
    else
        thread.join();
}

// The old handle is moved out under the lock but joined after it is released, because the old
// thread needs the same mutex to wake and see that its generation has passed. The join waits for a
// tick still under way.
void VLNetworkRetryManager::startRetry() {
    std::thread previous;
    {
        VelnoraCpp::MutexLock lock(timer_->mutex);
        ++timer_->generation;
        timer_->running = true;
        previous = std::move(timer_->thread);
        timer_->thread = std::thread(run, timer_, timer_->generation, core_, retryInterval_s_);
    }
    timer_->wake.notifyAll();
    finish(std::move(previous));
}

void VLNetworkRetryManager::stopRetry() {
    std::thread stopped;
    {
        VelnoraCpp::MutexLock lock(timer_->mutex);
        ++timer_->generation;
        timer_->running = false;
        stopped = std::move(timer_->thread);
    }
    // Wakes the thread out of its wait; otherwise the join could last until the next tick is due.
    timer_->wake.notifyAll();
    finish(std::move(stopped));
}

bool VLNetworkRetryManager::isRunning() const {
    VelnoraCpp::MutexLock lock(timer_->mutex);
    return timer_->running;
}

void VLNetworkRetryManager::run(std::shared_ptr<Timer> timer, uint64_t generation,
                                std::weak_ptr<VLNetworkManager> core, double interval_s) {
    using VelnoraCpp::EngineClock;
    const auto interval =
        std::chrono::duration_cast<EngineClock::duration>(std::chrono::duration<double>(interval_s));
    auto next = EngineClock::now() + interval;
    VelnoraCpp::ReleasableMutexLock lock(timer->mutex);
    while (true) {
        // The wait ends with true only when the generation has changed; reaching `next` gives
        // false and leads to a tick.
        if (EngineClock::waitUntil(timer->wake, timer->mutex, next, [&]() VL_REQUIRES(timer->mutex) {
                return timer->generation != generation;
            }))
            return;
        // The tick may stop or restart the timer, or drop the last reference to the owner and so
        // destroy the manager here. All of these take this mutex, so it must be free.
        lock.unlock();
        if (const auto owner = core.lock()) owner->retry().retry();
        lock.lock();
        next += interval;
        const auto now = EngineClock::now();
        // With a 15 s interval, a tick that starts at 15 and ends at 55 would leave `next` at 30.
        // It becomes 55 instead: one tick follows at once and the one after is due at 70.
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
    // The completion holds the owner weakly so that a pending synchronisation does not keep it
    // alive.
    std::weak_ptr<VLNetworkManager> owner = core;
    core->getPropertyInfosAsync([pending = retryRunPending_, owner](bool success) {
        if (success) {
            if (const auto manager = owner.lock())
                manager->retryStatus().removeRetryPolicy(VLRequestType::propertyInfo, std::nullopt);
        }
        // Cleared after failure too, or no later tick could start a run. It comes last so that, on
        // success, the policy is gone before another tick may pass.
        pending->store(false);
    });
    // Uses up one attempt when the run is started, without waiting for its result; skipped ticks
    // return earlier and cost nothing.
    policies.retry(std::nullopt, VLRequestType::propertyInfo);
}

}  // namespace Velnora

/*
 * Turns a periodic timer into size checks on the owner's queue. The timer's callback posts `tick`,
 * which asks `size_` for the current byte count and calls `send_` if the package is large enough.
 * Both functions therefore run as queue tasks, not on the timer's thread.
 */
#include "engine/analytics/AnalyticsPackageTimer.h"

#include <utility>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

AnalyticsPackageTimer::AnalyticsPackageTimer(const char* logTag, SerialExecutionQueue* queue,
                                             const char* task, std::function<int32_t()> size,
                                             std::function<void()> send)
    : logTag_(logTag), queue_(queue), task_(task), size_(std::move(size)), send_(std::move(send)) {}

void AnalyticsPackageTimer::start() {
    timer_.start(
        kInterval_ms,
        [this] {
            queue_->enqueueWork(
                task_, [this] { tick(); }, SerialExecutionQueue::CRITICAL);
        },
        false);
}

// Ends the timer but does not touch the queue, so a `tick` posted earlier can still run
// afterwards.
void AnalyticsPackageTimer::stop() {
    if (!timer_.isRunning()) return;
    debugLog.v("%s stopAnalyticsCollection: timer->stop() - before", logTag_);
    timer_.stop();
    debugLog.v("%s stopAnalyticsCollection: timer->stop() - after", logTag_);
}

void AnalyticsPackageTimer::tick() {
    const int32_t size = size_();
    const float kilobytes = static_cast<float>(size) / 1000.0F;
    // The comparison uses bytes, not the rounded figure in the log: 9999 bytes is logged as 10.0
    // kb and still skipped, while 10000 is sent.
    if (size < kMinPackageBytes) {
        debugLog.d("%s timer elapsed. Skipped Sending. container_bytes: %d bytes (%.1f kb)", logTag_, size,
                   static_cast<double>(kilobytes));
        return;
    }
    debugLog.d("%s timer elapsed. Sending Package. container_bytes: %d bytes (%.1f kb)", logTag_, size,
               static_cast<double>(kilobytes));
    send_();
}

HashMap<int32_t, ByteArray> packageMap(int32_t propertyId, std::shared_ptr<ByteArray> bytes) {
    HashMap<int32_t, ByteArray> packages;
    packages.set(propertyId, std::move(bytes));
    return packages;
}

}  // namespace VelnoraCpp

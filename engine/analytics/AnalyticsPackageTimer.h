#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/CallbackTimer.h"

namespace VelnoraCpp {

class SerialExecutionQueue;

// The send timer of an analytics package while collection runs: every 120 s (the first time one interval
// after the start) it posts a task on the owner's queue that sends the package once it has reached 10000
// encoded bytes, logging "%s timer elapsed. Sending Package. container_bytes: %d bytes (%.1f kb)" or
// "%s timer elapsed. Skipped Sending. ..." with the size.
//
// Threads: any thread may start and stop it; the timer's thread only posts the task. The owner destroys
// it before its queue.
class AnalyticsPackageTimer {
  public:
    static constexpr int32_t kInterval_ms = 120000;
    // The smallest package the timer sends.
    static constexpr int32_t kMinPackageBytes = 10000;

    // `logTag` prefixes the lines; the task named `task` runs on `queue` (not owned) and calls `size`
    // and, when due, `send` there.
    AnalyticsPackageTimer(const char* logTag, SerialExecutionQueue* queue, const char* task,
                          std::function<int32_t()> size, std::function<void()> send);

    // Starts the timer; a running one begins a fresh interval.
    void start();
    // Stops it, waiting for a tick in progress; logs the stop when it was running.
    void stop();

  private:
    void tick();

    const char* const logTag_;
    SerialExecutionQueue* const queue_;
    const char* const task_;
    const std::function<int32_t()> size_;
    const std::function<void()> send_;
    CallbackTimer timer_;
};

// The map handed to the host's upload callbacks: the package's bytes under the property id.
HashMap<int32_t, ByteArray> packageMap(int32_t propertyId, std::shared_ptr<ByteArray> bytes);

}  // namespace VelnoraCpp

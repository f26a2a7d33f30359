#pragma once

// A queue of operations run by worker threads of its own: operations start in the order they were
// added, at most `maxConcurrentOperationCount` at the same time. It models the platform's operation
// queue for plain block operations only: no dependencies, priorities, cancellation or suspension.
//
// - Threads: every operation may be called from any thread, an operation of the queue included.
// - Workers are made as operations wait for one and end after they have been idle a while, as the
//   elastic queues of DispatchQueue.h do; an operation that throws is logged and dropped.
// - Destroying the queue waits for the operations added to finish.

#include <string>

#include "engine/utils/tools/Mutex.h"
#include "platform/DispatchQueue.h"

namespace Velnora {

class OperationQueue {
  public:
    using Operation = DispatchQueue::Task;

    // The default limit: as many at once as the platform allows (here the global queues' maximum).
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    // An empty queue named `name` (used in log lines) with the default limit.
    explicit OperationQueue(std::string name = "operation-queue");

    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Adds `operation` at the end of the queue and returns at once.
    void addOperation(Operation operation);

    // The most operations that run at the same time, as last set.
    int maxConcurrentOperationCount() const;
    // Sets that limit: the default, or 1 or more (a smaller count is taken as 1). A lower limit lets
    // running operations finish; it applies to those that start afterwards.
    void setMaxConcurrentOperationCount(int count);

    // Blocks until every operation added so far, and any they add, has finished. Returns at once when
    // called from one of the queue's operations, where waiting would never end.
    void waitUntilAllOperationsAreFinished();

  private:
    mutable VelnoraCpp::Mutex mutex_;
    int maxConcurrentOperationCount_ VL_GUARDED_BY(mutex_) = kDefaultMaxConcurrentOperationCount;
    DispatchQueue queue_;
};

}  // namespace Velnora

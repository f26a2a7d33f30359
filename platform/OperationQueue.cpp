/*
 * Hands operations to a DispatchQueue whose thread limit serves as the concurrency limit, and
 * keeps the requested count beside it so that the default can be read back as -1.
 */
#include "platform/OperationQueue.h"

#include <algorithm>
#include <utility>

namespace Velnora {

namespace {

// -1 becomes the global queues' maximum; 0 or -5 becomes 1.
int threadsFor(int count) {
    return count == OperationQueue::kDefaultMaxConcurrentOperationCount
               ? DispatchQueue::kGlobalQueueMaxThreads
               : std::max(count, 1);
}

}  // namespace

OperationQueue::OperationQueue(std::string name)
    : queue_(std::move(name), DispatchQueue::ThreadLimits{0, threadsFor(kDefaultMaxConcurrentOperationCount),
                                                          DispatchQueue::kIdleThreadLifetime}) {}

void OperationQueue::addOperation(Operation operation) { queue_.async(std::move(operation)); }

int OperationQueue::maxConcurrentOperationCount() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return maxConcurrentOperationCount_;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    VelnoraCpp::MutexLock lock(mutex_);
    maxConcurrentOperationCount_ = count == kDefaultMaxConcurrentOperationCount ? count : std::max(count, 1);
    // Called with the lock still held, so two concurrent setters cannot leave the stored count and
    // the queue's limit disagreeing.
    queue_.setMaxThreads(threadsFor(count));
}

void OperationQueue::waitUntilAllOperationsAreFinished() { queue_.waitIdle(); }

}  // namespace Velnora

/*
 * Ties a queue's lifetime to its provider: created with it, stopped and emptied before being
 * released.
 */
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

SerialExecutionQueueProvider::SerialExecutionQueueProvider(const std::string& name)
    : name_(name), executor_(std::make_shared<SerialExecutionQueue>(name)) {}

SerialExecutionQueueProvider::~SerialExecutionQueueProvider() {
    if (executor_) {
        executor_->stopAndEmptyQueue(false);
        // Raw pointers obtained from `getExecutor` may dangle from here on.
        executor_.reset();
    }
}

}  // namespace VelnoraCpp

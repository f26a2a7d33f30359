#pragma once

#include <memory>
#include <string>

#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

// Owns one serial execution queue; the usual base class of an engine manager.
class SerialExecutionQueueProvider {
  public:
    // Creates a queue named `name`.
    explicit SerialExecutionQueueProvider(const std::string& name);
    // Stops and empties the queue, then releases it (normally destroying it).
    virtual ~SerialExecutionQueueProvider();

    SerialExecutionQueueProvider(const SerialExecutionQueueProvider&) = delete;
    SerialExecutionQueueProvider& operator=(const SerialExecutionQueueProvider&) = delete;

    // The provider's queue; the provider keeps ownership.
    SerialExecutionQueue* getExecutor() const { return executor_.get(); }

  private:
    const std::string name_;
    std::shared_ptr<SerialExecutionQueue> executor_;
};

}  // namespace VelnoraCpp

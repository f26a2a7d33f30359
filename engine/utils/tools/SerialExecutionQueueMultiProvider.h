#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

// Owns a set of serial execution queues looked up by name.
//
// Not synchronised: lookups of names given at construction may run on several threads at once, but a
// lookup that creates a queue must not run concurrently with any other call.
class SerialExecutionQueueMultiProvider {
  public:
    // One queue per name, in order; a name met again is skipped.
    explicit SerialExecutionQueueMultiProvider(const std::vector<std::string>& names);
    // Stops, empties and releases every queue.
    virtual ~SerialExecutionQueueMultiProvider();

    SerialExecutionQueueMultiProvider(const SerialExecutionQueueMultiProvider&) = delete;
    SerialExecutionQueueMultiProvider& operator=(const SerialExecutionQueueMultiProvider&) = delete;

    // The queue named `name`, created (and kept) if the name is unknown.
    SerialExecutionQueue* getExecutor(const std::string& name);

  private:
    std::unordered_map<std::string, std::shared_ptr<SerialExecutionQueueProvider>> providers_;
};

}  // namespace VelnoraCpp

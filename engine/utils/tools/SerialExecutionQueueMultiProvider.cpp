#include "engine/utils/tools/SerialExecutionQueueMultiProvider.h"

namespace VelnoraCpp {

SerialExecutionQueueMultiProvider::SerialExecutionQueueMultiProvider(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (providers_.count(name) == 0) {
            providers_.emplace(name, std::make_shared<SerialExecutionQueueProvider>(name));
        }
    }
}

SerialExecutionQueueMultiProvider::~SerialExecutionQueueMultiProvider() { providers_.clear(); }

SerialExecutionQueue* SerialExecutionQueueMultiProvider::getExecutor(const std::string& name) {
    std::shared_ptr<SerialExecutionQueueProvider>& provider = providers_[name];
    if (!provider) provider = std::make_shared<SerialExecutionQueueProvider>(name);
    return provider->getExecutor();
}

}  // namespace VelnoraCpp

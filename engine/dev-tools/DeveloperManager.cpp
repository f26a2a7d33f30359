#include "engine/dev-tools/DeveloperManager.h"

#include "engine/dev-tools/DeveloperParams.h"

namespace VelnoraCpp {

namespace {

// Task tags of a queued toast and of a queued plot.
constexpr char kToastTaskTag[] = "5";
constexpr char kUpdateTaskTag[] = "9";

}  // namespace

DeveloperManager* DeveloperManager::getInstance() {
    // A function-local static: created once under the compiler's guard, destroyed at process exit.
    static DeveloperManager instance;
    return &instance;
}

DeveloperManager::DeveloperManager() : queue_("DeveloperManager:") {}

DeveloperManager::~DeveloperManager() { queue_.stopAndEmptyQueue(false); }

void DeveloperManager::setTestingModuleCallback(TestingModuleCallback* callback) {
    callback_.store(callback);
}

void DeveloperManager::onToastMessage(const std::string& text) {
    if (!DeveloperParams::enable_toasts) return;
    queue_.enqueueWork(
        kToastTaskTag,
        [this, text]() {
            TestingModuleCallback* callback = callback_.load();
            if (callback != nullptr) callback->onToastMessage(text);
        },
        SerialExecutionQueue::CRITICAL);
}

void DeveloperManager::update(const std::string& key, const std::string& json) {
    queue_.enqueueWork(
        kUpdateTaskTag,
        [this, key, json]() {
            TestingModuleCallback* callback = callback_.load();
            if (callback != nullptr) callback->onUpdate(key, json);
        },
        SerialExecutionQueue::CRITICAL);
}

void DeveloperManager::flush() { queue_.flush(); }

void DeveloperManager::resetForTesting() {
    callback_.store(nullptr);
    queue_.emptyQueue(false);
}

}  // namespace VelnoraCpp

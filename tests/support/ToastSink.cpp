/*
 * Records what the developer manager delivers, with one mutex guarding all three lists. Readers
 * get copies made under the lock, so a returned list does not change when more items arrive.
 */
#include "tests/support/ToastSink.h"

#include <utility>

#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"

namespace VelnoraCpp::TestSupport {

void resetDeveloperTools() {
    DeveloperManager::getInstance()->resetForTesting();
    DeveloperParams::resetForTesting();
}

void ToastSink::onToastMessage(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    toasts_.push_back(std::move(text));
    // Stored under the same lock as the text, so equal indexes in both lists mean the same toast.
    threads_.push_back(std::this_thread::get_id());
}

void ToastSink::onUpdate(const std::string& key, const std::string& json) {
    std::lock_guard<std::mutex> lock(mutex_);
    updates_.emplace_back(key, json);
}

std::vector<std::string> ToastSink::toasts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return toasts_;
}

std::vector<std::thread::id> ToastSink::threads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
}

std::vector<std::pair<std::string, std::string>> ToastSink::updates() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return updates_;
}

}  // namespace VelnoraCpp::TestSupport

#include "sdk/api/controllers/BackgroundManager.h"

#include <utility>

namespace Velnora {

BackgroundManager& BackgroundManager::shared() {
    static BackgroundManager* const instance = new BackgroundManager();
    return *instance;
}

BackgroundManager::BackgroundManager()
    : appStateManager_(AppForegroundBackgroundObserversManager::shared()) {}

void BackgroundManager::addListener(std::shared_ptr<AppForegroundBackgroundListener> listener) {
    appStateManager_.addDelegate(std::move(listener));
}

void BackgroundManager::removeListener(const std::shared_ptr<AppForegroundBackgroundListener>& listener) {
    appStateManager_.removeDelegate(listener);
}

void BackgroundManager::restrictOffPremiseLocationScanning(bool /*restrict*/) {}

}  // namespace Velnora

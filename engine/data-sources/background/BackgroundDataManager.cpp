/*
 * Broadcasts each transition at once and leaves the delayed event to a single-shot timer and one
 * atomic flag. A background sets the flag and starts the timer; the timer's callback and the next
 * foreground each try to clear it with an exchange, and what that exchange returns decides which
 * sustained event goes out.
 */
#include "engine/data-sources/background/BackgroundDataManager.h"

namespace VelnoraCpp {

BackgroundDataManager::BackgroundDataManager()
    : SerialExecutionQueueProvider(kLogTag),
      Observable<OnImmediateBackgroundListener>(""),
      Observable<OnSustainedBackgroundListener>(""),
      sustained_timer_(std::make_unique<CallbackTimer>()) {}

BackgroundDataManager::~BackgroundDataManager() {
    // Set before the lock and the stop, so that a callback starting meanwhile returns without
    // broadcasting.
    beingDestroyed_.store(true);
    MutexLock lock(transitionMutex_);
    if (sustained_timer_ != nullptr) sustained_timer_->stop();
    sustained_timer_.reset();
}

void BackgroundDataManager::onBackground() {
    if (beingDestroyed_.load()) return;
    MutexLock lock(transitionMutex_);
    notifyObservers_immediateBackgroundEvent(false);
    if (sustained_timer_ == nullptr) sustained_timer_ = std::make_unique<CallbackTimer>();
    // A second background within the delay starts the delay again.
    sustained_timer_->stop();
    // Must precede the start: a callback that found the flag still false would send nothing, and
    // the next foreground would then take the stay for a short one.
    sustainedPending_.store(true);
    sustained_timer_->startSingleTimer(sustained_delay_ms_, [this] { onSustainedDelayElapsed(); });
}

void BackgroundDataManager::onForeground() {
    if (beingDestroyed_.load()) return;
    MutexLock lock(transitionMutex_);
    notifyObservers_immediateBackgroundEvent(true);
    if (sustained_timer_ == nullptr) sustained_timer_ = std::make_unique<CallbackTimer>();
    // Waits for a sustained false being sent right now, so that the true below follows it.
    sustained_timer_->stop();
    // Back after 10 s, this finds true and no sustained event is sent; after 40 s the callback has
    // normally cleared it, so the sustained true follows.
    const bool cancelled = sustainedPending_.exchange(false);
    if (!cancelled) notifyObservers_sustainedBackgroundEvent(true);
}

void BackgroundDataManager::onSustainedDelayElapsed() {
    if (beingDestroyed_.load()) return;
    if (sustainedPending_.exchange(false)) notifyObservers_sustainedBackgroundEvent(false);
}

void BackgroundDataManager::notifyObservers_immediateBackgroundEvent(bool isForeground) {
    // The base is named because both Observable bases offer a broadcast.
    Observable<OnImmediateBackgroundListener>::broadcast(
        [isForeground](OnImmediateBackgroundListener& listener) {
            listener.onImmediateBackgroundEvent(isForeground);
        });
}

void BackgroundDataManager::notifyObservers_sustainedBackgroundEvent(bool isForeground) {
    Observable<OnSustainedBackgroundListener>::broadcast(
        [isForeground](OnSustainedBackgroundListener& listener) {
            listener.onSustainedBackgroundEvent(isForeground);
        });
}

}  // namespace VelnoraCpp

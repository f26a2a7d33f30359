/*
 * Runs a one-time send as a chain of tasks on one serial queue. The outer task checks the two
 * flags and posts the identifier task ahead of the send task, so the identifier is set before the
 * record goes out. Because the flags are touched only inside tasks, they need no lock.
 */
#include "engine/analytics/AnalyticsSessionManager.h"

#include <utility>

#include "engine/analytics/AnalyticsPackageTimer.h"
#include "engine/core/Current.h"
#include "engine/swig-bridge/AnalyticsSessionCallback.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

AnalyticsSessionManager::AnalyticsSessionManager() : queue_(kLogTag) {}

// `container_` and `callback_` are declared after `queue_` and so are destroyed before it; the
// queue is stopped here, while the members its tasks use still exist.
AnalyticsSessionManager::~AnalyticsSessionManager() { queue_.stopAndEmptyQueue(false); }

void AnalyticsSessionManager::setCallback(AnalyticsSessionCallback* callback) { callback_.store(callback); }

void AnalyticsSessionManager::setVelnoraManagers(IVelnoraManagers* managers) { managers_.store(managers); }

void AnalyticsSessionManager::sendAnalyticsSession() {
    queue_.enqueueWork(
        kTaskSendAnalyticsSession,
        [this] {
            // Both flags are set before the posted tasks run, so a second call meanwhile posts nothing.
            if (!initialised_) {
                initialised_ = true;
                initSession();
            }
            if (!sent_) {
                sent_ = true;
                sendSession();
            }
        },
        SerialExecutionQueue::CRITICAL);
}

void AnalyticsSessionManager::initSession() {
    queue_.enqueueWork(
        kTaskInitSession,
        [] {
            Current::initSessionUID();
            debugLog.d("SessionUID: %s", Current::session_uid.get().c_str());
        },
        SerialExecutionQueue::CRITICAL);
}

void AnalyticsSessionManager::sendSession() {
    queue_.enqueueWork(
        kTaskSendSession,
        [this] {
            std::shared_ptr<ByteArray> bytes = container_.serialize();
            AnalyticsSessionCallback* const callback = callback_.load();
            if (callback == nullptr) {
                debugLog.d("%s callback is null", kLogTag);
                // Only the send flag is lowered: `initialised_` stays true, and the record is not
                // cleared, so the next attempt serializes it again.
                sent_ = false;
                return;
            }
            // Read once, so the argument and the key in the map cannot differ.
            const int32_t propertyId = Current::property_id.load();
            callback->sendAnalyticsSessionPackage(propertyId, packageMap(propertyId, std::move(bytes)));
            container_.clear();
            debugLog.d("%s sent to server", kLogTag);
        },
        SerialExecutionQueue::CRITICAL);
}

}  // namespace VelnoraCpp

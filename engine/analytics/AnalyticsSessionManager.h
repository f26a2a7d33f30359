#pragma once

#include <atomic>

#include "engine/analytics/models/AnalyticsSessionContainer.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class AnalyticsSessionCallback;
class IVelnoraManagers;

// Creates the session identifier of the engine's analytics and hands the session record to the host,
// once: the first `sendAnalyticsSession` generates the identifier (`Current::session_uid`, logged as
// "SessionUID: %s") and sends the record, keyed by the current property; later calls do nothing. Without
// a callback the send is logged ("%s callback is null") and tried again at the next call, with the same
// identifier.
//
// Threads: every task runs on the manager's queue ("AnalyticsSessionManager:"), which alone touches the
// flags and the record. The setters are plain stores made during set-up. The destructor drops the tasks
// still waiting.
class AnalyticsSessionManager {
  public:
    // Prefix of the manager's log lines and name of its queue.
    static constexpr char kLogTag[] = "AnalyticsSessionManager:";

    // Names of the tasks.
    static constexpr char kTaskSendAnalyticsSession[] = "60";
    static constexpr char kTaskInitSession[] = "20";
    static constexpr char kTaskSendSession[] = "40";

    // The record's start time is now.
    AnalyticsSessionManager();
    virtual ~AnalyticsSessionManager();

    AnalyticsSessionManager(const AnalyticsSessionManager&) = delete;
    AnalyticsSessionManager& operator=(const AnalyticsSessionManager&) = delete;

    // The host's receiver of the session record (borrowed).
    void setCallback(AnalyticsSessionCallback* callback);
    // The facade's registry (borrowed).
    void setVelnoraManagers(IVelnoraManagers* managers);

    // Task "60": generates the identifier (task "20") and sends the record (task "40") unless either has
    // been done or is pending. Returns at once.
    void sendAnalyticsSession();

  private:
    void initSession();
    void sendSession();

    // Touched only by the queue's tasks.
    bool sent_ = false;
    bool initialised_ = false;
    SerialExecutionQueue queue_;
    std::atomic<IVelnoraManagers*> managers_{nullptr};
    AnalyticsSessionContainer container_;
    std::atomic<AnalyticsSessionCallback*> callback_{nullptr};
};

}  // namespace VelnoraCpp

#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/core/models/MercatorColour.h"
#include "engine/dev-tools/TestingModuleCallback.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/OwnerRegistrations.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

// The engine's single outlet for developer output. Modules anywhere in the engine hand it toasts; it
// forwards each one from its own serial queue "DeveloperManager:" to the host's testing callback, so a
// sender never waits for the host.
//
// Design:
// - One instance per process, created by the first `getInstance` and destroyed at process exit.
// - `callback_` is a non-owning pointer written by the registering thread and read by the queue thread
//   when a task runs; it is atomic, and the queue takes no lock. A task posted while no callback is
//   registered ends without output.
// - Each engine registers its host's callback under its own name and releases it when it goes, so
//   `callback_` is the newest registration still held (`registrations_`, which `mutex_` guards).
// - Everything that reaches the callback runs on the queue thread, one item at a time in posting order.
// - The destructor stops the queue and discards every task still waiting.
class DeveloperManager {
  public:
    // The one manager of the process; creation is safe against concurrent first calls.
    static DeveloperManager* getInstance();

    DeveloperManager(const DeveloperManager&) = delete;
    DeveloperManager& operator=(const DeveloperManager&) = delete;
    virtual ~DeveloperManager();

    // Registers the host's callback (not owned) for no engine, replacing the earlier one so registered;
    // null unregisters it. A task already running may still call the previous callback; `flush` waits
    // for it.
    void setTestingModuleCallback(TestingModuleCallback* callback);
    // Registers `callback` (not owned) as `engine`'s, in place of that engine's earlier one (null drops
    // it). Each engine's callback is kept until `releaseTestingModuleCallback(engine)`; the output goes
    // to the newest one kept.
    void setTestingModuleCallback(const void* engine, TestingModuleCallback* callback);
    // Drops `engine`'s callback, so that the output goes to the newest one still kept (an older engine
    // that still runs gets its own back), and waits until no task calls the dropped one any more (unless
    // called from the queue itself).
    void releaseTestingModuleCallback(const void* engine);

    // When `DeveloperParams::enable_toasts` is on, queues `text` (copied) as a developer toast; the queue
    // hands a copy to the callback's `onToastMessage` if one is registered when the task runs. Otherwise
    // does nothing. Any thread.
    void onToastMessage(const std::string& text);

    // Queues `json` (copied) as the plot of channel `key` (such as "gps_ellipse"); the queue hands both to
    // the callback's `onUpdate` if one is registered when the task runs. Any thread.
    void update(const std::string& key, const std::string& json);

    // Queues the map points (map metres) of one floor as the plot of channel `key`:
    // {"fId":floorId,"type":key,"points":[{"x","y"}...]}, the coloured form adding each point's "color".
    // Nothing for fewer than two points, nor for a point that is not finite (logged). The text is built on
    // the caller's thread; any thread.
    void plotListOfPoint(const std::string& key, int floorId, const std::vector<Mercator>& points);
    void plotListOfPoint(const std::string& key, int floorId, const std::vector<MercatorColour>& points);

    // Blocks until every task posted before the call has run (returns at once on the queue thread).
    void flush();

    // Unregisters the callback, discards the waiting tasks and waits for the running one, so that tests
    // start from a manager that holds nothing. For tests only.
    void resetForTesting();

  private:
    DeveloperManager();

    Mutex mutex_;
    OwnerRegistrations<TestingModuleCallback*> registrations_ VL_GUARDED_BY(mutex_);
    std::atomic<TestingModuleCallback*> callback_{nullptr};
    // Last, so that it is stopped and destroyed before the callback pointer its tasks read.
    SerialExecutionQueue queue_;
};

}  // namespace VelnoraCpp

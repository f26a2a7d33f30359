#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/database/PropertyDownloadResult.h"
#include "engine/swig-bridge/NetworkCallback.h"
#include "engine/swig-bridge/OnPropertyListDownloadListener.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// Has the host download map data through its NetworkCallback: the property list (synchronously, or
// asynchronously with listeners and a retry timer), a property's data, a building's data and a
// building's calibration hexagons. A download only fills the host's store; the engine then reads the
// store.
//
// Threads: the list task runs on the manager's own queue, so list downloads are never concurrent, and
// `downloadPropertyListSync` blocks its caller until the task has run. Asynchronous attempts run on the
// retry timer's thread, one at a time, and call the listeners there, without any lock of the manager.
// The single downloads run on the caller's thread. Every operation may be called from any thread.
// Destruction empties the queue first (waiting callers get error 20, the running task is waited for),
// then stops the timer and waits for a running attempt.
class NetworkManager {
  public:
    // The default time between two asynchronous list attempts, milliseconds.
    static constexpr int32_t kDefaultListRetryPeriod_ms = 3000;

    // Installs the property list that a successful download put in the host's store, and returns whether
    // a non-empty list is now held. Runs on the manager's queue.
    using PropertyListInstaller = std::function<bool()>;

    // A manager without a callback. `listRetryPeriod_ms` is the time between asynchronous list attempts
    // (values below 1 become 1); `installList` runs after every successful list download. By default it
    // is the map-data manager's loadPropertyListFromDbIfNecessary, and a list counts as installed when
    // that manager then holds a non-empty one; tests may pass their own.
    explicit NetworkManager(int32_t listRetryPeriod_ms = kDefaultListRetryPeriod_ms,
                            PropertyListInstaller installList = nullptr);
    // Drops the queued list tasks (their callers get error 20) and stops the retry timer.
    virtual ~NetworkManager();

    // Ends the downloads for good: waiting callers wake with a network error, the retry timer stops
    // and its running attempt is joined, so no listener is called afterwards; an asynchronous download
    // asked for meanwhile or later is refused. The owner calls it before it releases the listeners.
    // Idempotent.
    void stop();

    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // Stores the host's callback (not owned; null unregisters it). Any thread.
    void setNetworkCallback(NetworkCallback* callback);

    // Runs the list task on the manager's queue and returns its result once it has run: success without
    // asking the host after an earlier successful download, 11 without a callback, 20 when the download
    // or the install failed or the task could not run (the queue stopped or emptied). Blocks the caller.
    PropertyDownloadResult downloadPropertyListSync();

    // Registers `listener` (each listener at most once; not owned) and starts the retry timer unless it
    // runs: the first attempt comes at once, then one every retry period until the download ends. Any
    // thread except a listener's own notification. A null listener is ignored.
    void downloadPropertyListAsync(OnPropertyListDownloadListener* listener);

    // The host's download of a property's data on the caller's thread; false for an id below 1 (logged)
    // and without a callback.
    bool downloadPropertyData(int32_t propertyId);
    // The host's download of a building's data on the caller's thread; false for an id below 1 (logged)
    // and without a callback.
    bool downloadBuildingData(int32_t buildingId);
    // The host's download of a building's calibration hexagons on the caller's thread; false for an id
    // below 1 and without a callback (both logged). Logs the outcome.
    bool downloadBuildingCalibrationHexs(int32_t buildingId);

  private:
    static constexpr char kLogTag[] = "NetworkManager:";

    // The body of the list task, on the queue's thread.
    PropertyDownloadResult runListTask();
    // One asynchronous attempt, on the timer's thread.
    void runAsyncAttempt();
    // The registered listeners, left registered.
    std::vector<OnPropertyListDownloadListener*> listenersSnapshot() VL_EXCLUDES(mutex_);
    // Takes every listener out of the set and stops the timer, in one acquisition of `mutex_`.
    std::vector<OnPropertyListDownloadListener*> takeListenersAndStopTimer() VL_EXCLUDES(mutex_);

    SerialExecutionQueue queue_;
    std::atomic<NetworkCallback*> callback_{nullptr};
    // Held across the whole start of an asynchronous download, and by `stop` while it sets `stopped_`:
    // a start either finishes first (and its timer is then stopped) or sees `stopped_`. Never held while
    // the timer is stopped, so a listener may ask for a download from the timer's thread meanwhile.
    Mutex startMutex_;
    bool stopped_ VL_GUARDED_BY(startMutex_) = false;
    // Taken before the timer's own lock (see the design in the .cpp).
    Mutex mutex_;
    std::unordered_set<OnPropertyListDownloadListener*> listeners_ VL_GUARDED_BY(mutex_);
    bool timerActive_ VL_GUARDED_BY(mutex_) = false;
    const int32_t timerPeriod_ms_;
    const PropertyListInstaller installList_;
    CallbackTimer timer_;
    std::atomic<bool> inProgress_{false};
    std::atomic<bool> listDownloaded_{false};
};

}  // namespace VelnoraCpp

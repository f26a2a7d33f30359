#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/models/interfaces/IDataProcessingManager.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/data-sources/signals/gps-cellular/IRawGpsCellularListener.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class GpsPosition;
class IDataProcessingListeners;
class IDataSourceListeners;
class MercatorTime;

// The processing stage of platform location fixes (GPS, cellular or platform indoor fixes). The intake has
// already converted each fix to map coordinates and dropped repeated and unusable fixes; this stage wraps
// each one with its optional floor in a GpsPosition, broadcasts it to the processed-fix listeners and
// records it in the internal-state record. It filters nothing.
//
// Threads: `applyConfig`, `start` and `stop` are called from one thread at a time; `start` runs its
// registration as a task on the stage's queue and waits for it. Fixes are processed and broadcast
// synchronously on the thread that delivers them, which is the only use of the stage by the intake;
// listeners copy what they keep. After `stop` returns the intake no longer calls the stage.
class GpsCellularProcessingManager : public IDataProcessingManager,
                                     public SerialExecutionQueueProvider,
                                     public Observable<OnGpsCellularEventListener>,
                                     public IRawGpsCellularListener,
                                     public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "GpsCellularProcessingManager:";
    // A fix whose accuracy radius (real metres) is below this is recorded as accurate.
    static constexpr float kAccurateFixRadius_m = 15.0F;
    // The oldest fix (engine ms) that `start` still takes over from the intake: the roaming controller
    // asks the platform for a fix every 30 s, so a younger one is as good as the next it would get.
    static constexpr double kLatestFixMaxAge_ms = 30000.0;

    // `dataSources` is borrowed and may be null; the processing bundle is not kept. Starts nothing.
    GpsCellularProcessingManager(IDataSourceListeners* dataSources, IDataProcessingListeners* processing);
    // Sets the being-destroyed flag, then stops.
    ~GpsCellularProcessingManager() override;

    GpsCellularProcessingManager(const GpsCellularProcessingManager&) = delete;
    GpsCellularProcessingManager& operator=(const GpsCellularProcessingManager&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    // Starts when the configuration asks for GPS/cellular processing, otherwise (null included) stops;
    // returns the result of `start` or `stop`.
    bool applyConfig(const DataProcessingConfig* config) override;
    std::string getLogTag() const override { return kLogTag; }
    // One converted fix with the engine floor the intake derived (empty when none): broadcast and
    // recorded on the calling thread.
    void onRawGpsCellular(const MercatorTime& fix, std::optional<int32_t> floor) override;

    // Registers with the intake for fixes (task "5414", waited for). False, with a debug line, when there
    // is no data-source bundle or it is being destroyed. Then the intake's latest fix, when it is at most
    // kLatestFixMaxAge_ms old and this stage has not processed it, is processed as if it had just
    // arrived: a fix taken in while no stage listened (the host's first fix, fed as the engine starts)
    // is not lost to the listeners registered by then.
    bool start();
    // Stops the queue, dropping its pending tasks, and unregisters from the intake when the bundle is
    // usable. Always true.
    bool stop();

    // Broadcasts `position` to every listener synchronously, then records it when recording is on.
    void notifyObservers_processed(const GpsPosition& position);

  private:
    // Processes the intake's latest fix when it is recent and not processed yet.
    void takeOverLatestFix();

    IDataSourceListeners* const dataSources_;
    std::atomic<bool> beingDestroyed_{false};
    // The time of the latest fix processed, and of the one `takeOverLatestFix` processed: the intake may
    // broadcast that same fix to this stage a moment later, which is then not processed twice.
    Mutex fixMutex_;
    std::optional<double> lastProcessedTime_ VL_GUARDED_BY(fixMutex_);
    std::optional<double> takenOverTime_ VL_GUARDED_BY(fixMutex_);
};

}  // namespace VelnoraCpp

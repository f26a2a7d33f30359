#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/analytics/AnalyticsPackageTimer.h"
#include "engine/analytics/BundleRegistration.h"
#include "engine/analytics/models/PosAnalyticsContainer.h"
#include "engine/core/models/interfaces/IDataFusionListeners.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-sources/background/OnImmediateBackgroundListener.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class AnalyticsCallback;
class IVelnoraManagers;

// Records what the engine saw while it positions the user into the positioning-analytics package
// (PosAnalyticsContainer): the application's foreground and background moves (from the intake), the
// location-status changes and the fused positions (from the fusion bundle). While collection runs it is
// registered with the listener bundles the service manager hands it, and every 120 s it hands the package to
// the host's analytics callback once the package has reached 10000 bytes; stopping collection hands over what
// remains, whatever its size.
//
// Threads: the listener operations run on the broadcasting threads; they stamp the time and post a task
// on the manager's queue ("PosAnalyticsManager:"), which records. `setEnabled` posts task "10", which
// starts or stops collection on the queue. `startAnalyticsCollection`, `stopAnalyticsCollection` and
// `sendPackage` run on their caller's thread (the queue, or the data-capture replay's). `containerMutex_`
// guards the package; the bundle registrations have their own locks. The setters are plain stores.
//
// Lifecycle: made by the facade. The destructor stops collection (sending the package once more), lets
// the queue run empty and stops.
class PosAnalyticsManager : public ILocationStatusChangeListener,
                            public OnImmediateBackgroundListener,
                            public PositioningListener,
                            public virtual ILogTag {
  public:
    // Prefix of the manager's log lines and name of its queue.
    static constexpr char kLogTag[] = "PosAnalyticsManager:";

    // Names of the tasks.
    static constexpr char kTaskSetEnabled[] = "10";
    static constexpr char kTaskTimer[] = "40";
    static constexpr char kTaskLocationStatus[] = "50";
    static constexpr char kTaskForegroundBackground[] = "60";
    static constexpr char kTaskPosition[] = "220";

    // Disabled, not registered, timer stopped, every pointer null.
    PosAnalyticsManager();
    ~PosAnalyticsManager() override;

    PosAnalyticsManager(const PosAnalyticsManager&) = delete;
    PosAnalyticsManager& operator=(const PosAnalyticsManager&) = delete;

    bool isBeingDestroyed() const override;
    std::string getLogTag() const override;

    // The facade's registry (borrowed; may be null): collection asks its session manager to send the
    // session record.
    void setVelnoraManagers(IVelnoraManagers* managers);
    // The host's receiver of packages (borrowed; null drops them).
    void setAnalyticsCallback(AnalyticsCallback* callback);
    // The listener bundles (borrowed; null detaches). While collection runs, the manager unregisters from
    // the bundle it replaces and registers with the new one.
    void setDataSourceListeners(IDataSourceListeners* listeners);
    void setDataProcessingListeners(IDataProcessingListeners* listeners);
    void setDataFusionListeners(IDataFusionListeners* listeners);

    // Task "10": starts (true) or stops (false) collection when the value differs from the last one.
    void setEnabled(bool enabled);
    // Seeds the package with the current property and building, registers with the bundles, asks the
    // session manager to send the session and starts the 120 s timer (restarting a running one).
    void startAnalyticsCollection();
    // Stops the timer, sends the package whatever its size and unregisters from the bundles.
    void stopAnalyticsCollection();
    // Serialises the package (emptying it) and hands it to the host keyed by the property current after
    // the re-seeding; without a callback the package is dropped. Logs "%s package sent" or "%s package
    // skipped due to null callback".
    void sendPackage();

    // Listener operations: each posts one record task ("50", "60", "220"); a null event posts nothing.
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override;
    void onImmediateBackgroundEvent(bool isForeground) override;
    void onPositionChange(std::shared_ptr<const IPosition> position) override;

  private:
    // Runs `record` on the package, on the queue.
    void postRecord(const char* task, std::function<void(PosAnalyticsContainer&)> record);

    // Declared first so that it is destroyed last.
    SerialExecutionQueue executionQueue_;
    std::atomic<IVelnoraManagers*> managers_{nullptr};
    std::atomic<AnalyticsCallback*> analyticsCallback_{nullptr};
    // Read and written only by task "10".
    std::atomic<bool> isEnabled_{false};
    std::atomic<bool> beingDestroyed_{false};
    Mutex containerMutex_;
    PosAnalyticsContainer container_ VL_GUARDED_BY(containerMutex_);
    BundleRegistration<IDataSourceListeners> dataSourceListeners_;
    // No processing output is recorded: the bundle is only kept.
    std::atomic<IDataProcessingListeners*> dataProcessingListeners_{nullptr};
    BundleRegistration<IDataFusionListeners> dataFusionListeners_;
    AnalyticsPackageTimer timer_;
};

}  // namespace VelnoraCpp

#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/interfaces/IDataProcessingManager.h"
#include "engine/data-sources/interfaces/IDetermineZone.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/triggers/models/INearbyPropertiesBuildingsListener.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class IDataFusionListeners;
class IDataProcessingListeners;
class IDataSourceListeners;

// Builds the building detector with the manager's three bundles and the manager as its status and nearby
// listener (any pointer may be null); null when it cannot. Installed by the engine wiring
// (BuildingDetectorFusion::create), so that processing creates the fusion-side detector without linking
// it. The manager holds the detector only as the zone look-up it serves (IDetermineZone, the intake's
// interface), which is all it calls besides the virtual destructor.
using BuildingDetectorLoader = std::function<std::unique_ptr<IDetermineZone>(
    IDataSourceListeners*, IDataProcessingListeners*, IDataFusionListeners*, ILocationStatusChangeListener*,
    INearbyPropertiesBuildingsListener*)>;

// The processing stage through which the engine learns where the user stands relative to the venues and
// which properties and buildings are nearby. It owns the building detector, creates it when processing
// starts and destroys it when processing stops, relays the detector's location statuses and nearby
// additions and removals to its own listeners unchanged, and forwards zone look-ups to it.
//
// Threads:
// - `applyConfig`, `start` and `stop` run on the caller's thread, one at a time; `start` creates the
//   detector on the manager's queue and waits for it, so a status the detector reports while it is built
//   reaches the listeners before `start` returns.
// - `getZone` may be called from any thread (not from the detector's own queue), also while `start` or
//   `stop` runs; it returns null while no detector runs.
// - The relays run on the caller's thread (the detector's queue, or the thread building it) and
//   broadcast synchronously; each observable serialises its own broadcasts.
// - Listeners register on the two observable bases directly.
class IndoorOutdoorProcessingManager : public IDataProcessingManager,
                                       private SerialExecutionQueueProvider,
                                       public Observable<ILocationStatusChangeListener>,
                                       public Observable<INearbyPropertiesBuildingsListener>,
                                       public IDetermineZone,
                                       public ILocationStatusChangeListener,
                                       public INearbyPropertiesBuildingsListener,
                                       public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "IndoorOutdoorProcessingManager:";

    // Stores the three bundles (borrowed, any may be null) and the loader that builds the detector; an
    // empty loader means `loadBuildingDetector`, the process-wide one. Creates no detector.
    IndoorOutdoorProcessingManager(IDataSourceListeners* dataSourceListeners,
                                   IDataProcessingListeners* dataProcessingListeners,
                                   IDataFusionListeners* dataFusionListeners,
                                   BuildingDetectorLoader loader = nullptr);
    // Stops (see `stop`); no listener is called afterwards.
    ~IndoorOutdoorProcessingManager() override;

    IndoorOutdoorProcessingManager(const IndoorOutdoorProcessingManager&) = delete;
    IndoorOutdoorProcessingManager& operator=(const IndoorOutdoorProcessingManager&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    std::string getLogTag() const override { return kLogTag; }

    // `start()` when the configuration is set and asks for indoor/outdoor processing; otherwise (null
    // included) `stop()`.
    bool applyConfig(const DataProcessingConfig* config) override;
    // Starts the queue and, on it (task "542", waited for), builds the detector unless one exists. True
    // when a detector exists afterwards; false when the loader gave none or threw.
    bool start();
    // Stops the queue, dropping its pending tasks (and waiting for a running one), and releases the
    // detector. A zone look-up still running keeps the detector until it returns; the detector is then
    // destroyed on that look-up's thread. Always true.
    bool stop();

    // The detector's zone for `point` (map metres, borrowed) on the floor of indoor-map ordinal `level`;
    // null while no detector runs.
    std::shared_ptr<IZone> getZone(const IMercator* point, int32_t level) override;

    // Relays: each broadcasts the same call with the same shared value to every listener of its kind.
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override;
    void addNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) override;
    void removeNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) override;
    void addNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) override;
    void removeNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) override;

    using Observable<ILocationStatusChangeListener>::registerObserver;
    using Observable<ILocationStatusChangeListener>::unRegisterObserver;
    using Observable<INearbyPropertiesBuildingsListener>::registerObserver;
    using Observable<INearbyPropertiesBuildingsListener>::unRegisterObserver;

    // The detector built by the process-wide loader with these five pointers; null, with an error line,
    // when no loader is installed or it gives none.
    static std::unique_ptr<IDetermineZone> loadBuildingDetector(
        IDataSourceListeners* dataSourceListeners, IDataProcessingListeners* dataProcessingListeners,
        IDataFusionListeners* dataFusionListeners, ILocationStatusChangeListener* locationStatusListener,
        INearbyPropertiesBuildingsListener* nearbyPropertiesBuildingsListener);
    // Installs the process-wide loader that `loadBuildingDetector` calls (the engine wiring installs
    // BuildingDetectorFusion::create); an empty one uninstalls it. Any thread.
    static void setBuildingDetectorLoader(BuildingDetectorLoader loader);

  private:
    // The start task: builds the detector unless one exists; whether one exists afterwards.
    bool createDetectorIfAbsent();
    // The current detector, copied under `detectorMutex_`.
    std::shared_ptr<IDetermineZone> detector() const;

    IDataSourceListeners* const dataSourceListeners_;
    IDataProcessingListeners* const dataProcessingListeners_;
    IDataFusionListeners* const dataFusionListeners_;
    const BuildingDetectorLoader loader_;

    // `detectorMutex_` guards the detector pointer: the start task sets it, `stop` takes it out, and a
    // zone look-up copies it; the lock is never held while calling the detector or building or destroying
    // one. The detector is present exactly while processing runs.
    mutable Mutex detectorMutex_;
    std::shared_ptr<IDetermineZone> buildingDetector_ VL_GUARDED_BY(detectorMutex_);

    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp

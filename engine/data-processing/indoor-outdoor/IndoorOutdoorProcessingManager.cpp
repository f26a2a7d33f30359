#include "engine/data-processing/indoor-outdoor/IndoorOutdoorProcessingManager.h"

#include <optional>
#include <utility>

#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TeardownTimer.h"

// Design
//
// The detector is held through a shared pointer under `detectorMutex_`. A zone look-up copies it under
// the lock and calls it without the lock, so `stop` never releases a detector under a running look-up:
// `stop` only takes the pointer out, and whichever thread lets go of the last copy destroys the
// detector. The detector's destructor stops its queue (waiting for a running task) before it
// unregisters, so that is safe on any thread but the detector's own queue, from which no look-up may
// come. The start task is the only place a detector is built; the manager's queue runs nothing else.
//
// Locks: `detectorMutex_` is a leaf, never held while calling the detector, a loader or an observable.
// The process-wide loader's lock is a leaf too; the loader is copied under it and called without it.

namespace VelnoraCpp {

namespace {

constexpr char kStartTaskTag[] = "542";

// The process-wide building-detector loader that loadBuildingDetector calls.
class InstalledLoader {
  public:
    void set(BuildingDetectorLoader loader) {
        MutexLock lock(mutex_);
        loader_ = std::move(loader);
    }
    BuildingDetectorLoader get() const {
        MutexLock lock(mutex_);
        return loader_;
    }

  private:
    mutable Mutex mutex_;
    BuildingDetectorLoader loader_ VL_GUARDED_BY(mutex_);
};

InstalledLoader& installedLoader() {
    static InstalledLoader loader;
    return loader;
}

// Calls `operation` with the same shared list on every nearby listener of `nearby`.
void relayNearby(Observable<INearbyPropertiesBuildingsListener>& nearby,
                 void (INearbyPropertiesBuildingsListener::*operation)(std::shared_ptr<std::vector<int>>),
                 const std::shared_ptr<std::vector<int>>& ids) {
    nearby.broadcast(
        [operation, &ids](INearbyPropertiesBuildingsListener& listener) { (listener.*operation)(ids); });
}

}  // namespace

IndoorOutdoorProcessingManager::IndoorOutdoorProcessingManager(
    IDataSourceListeners* dataSourceListeners, IDataProcessingListeners* dataProcessingListeners,
    IDataFusionListeners* dataFusionListeners, BuildingDetectorLoader loader)
    : SerialExecutionQueueProvider(kLogTag),
      Observable<ILocationStatusChangeListener>(std::string()),
      Observable<INearbyPropertiesBuildingsListener>(std::string()),
      dataSourceListeners_(dataSourceListeners),
      dataProcessingListeners_(dataProcessingListeners),
      dataFusionListeners_(dataFusionListeners),
      loader_(std::move(loader)) {}

IndoorOutdoorProcessingManager::~IndoorOutdoorProcessingManager() {
    debugLog.v("%s destructor", kLogTag);
    beingDestroyed_.store(true);
    stop();
}

bool IndoorOutdoorProcessingManager::applyConfig(const DataProcessingConfig* config) {
    if (config != nullptr && config->isProcessIndoorOutdoor()) return start();
    return stop();
}

bool IndoorOutdoorProcessingManager::start() {
    getExecutor()->start();
    const std::optional<bool> created =
        getExecutor()->enqueueAndWait(kStartTaskTag, [this] { return createDetectorIfAbsent(); });
    if (!created.value_or(false)) {
        debugLog.e("%s start: no building detector could be created", kLogTag);
        return false;
    }
    return true;
}

bool IndoorOutdoorProcessingManager::createDetectorIfAbsent() {
    if (detector() != nullptr) return true;
    // Built without the lock: the detector reports its first status to this manager while it is built.
    std::unique_ptr<IDetermineZone> created =
        loader_ ? loader_(dataSourceListeners_, dataProcessingListeners_, dataFusionListeners_, this, this)
                : loadBuildingDetector(dataSourceListeners_, dataProcessingListeners_, dataFusionListeners_,
                                       this, this);
    if (created == nullptr) return false;
    MutexLock lock(detectorMutex_);
    buildingDetector_ = std::move(created);
    return true;
}

bool IndoorOutdoorProcessingManager::stop() {
    // Logs each step that takes more than 100 ms, and a whole stop of more than 100 ms, when it goes.
    TeardownTimer timer(kLogTag);
    getExecutor()->stopAndEmptyQueue(false);
    timer.step("stopping executor");
    std::shared_ptr<IDetermineZone> released;
    {
        MutexLock lock(detectorMutex_);
        released = std::move(buildingDetector_);
    }
    // Destroyed here unless a zone look-up still holds it (see the design above).
    released.reset();
    timer.step("stopping buildingDetector");
    return true;
}

std::shared_ptr<IDetermineZone> IndoorOutdoorProcessingManager::detector() const {
    MutexLock lock(detectorMutex_);
    return buildingDetector_;
}

std::shared_ptr<IZone> IndoorOutdoorProcessingManager::getZone(const IMercator* point, int32_t level) {
    const std::shared_ptr<IDetermineZone> held = detector();
    if (held == nullptr) return nullptr;
    return held->getZone(point, level);
}

void IndoorOutdoorProcessingManager::onLocationStatusChange(std::shared_ptr<const LocationStatus> status) {
    Observable<ILocationStatusChangeListener>::broadcast(
        [&status](ILocationStatusChangeListener& listener) { listener.onLocationStatusChange(status); });
}

void IndoorOutdoorProcessingManager::addNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) {
    relayNearby(*this, &INearbyPropertiesBuildingsListener::addNearbyProperties, propertyIds);
}

void IndoorOutdoorProcessingManager::removeNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) {
    relayNearby(*this, &INearbyPropertiesBuildingsListener::removeNearbyProperties, propertyIds);
}

void IndoorOutdoorProcessingManager::addNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) {
    relayNearby(*this, &INearbyPropertiesBuildingsListener::addNearbyBuildings, buildingIds);
}

void IndoorOutdoorProcessingManager::removeNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) {
    relayNearby(*this, &INearbyPropertiesBuildingsListener::removeNearbyBuildings, buildingIds);
}

std::unique_ptr<IDetermineZone> IndoorOutdoorProcessingManager::loadBuildingDetector(
    IDataSourceListeners* dataSourceListeners, IDataProcessingListeners* dataProcessingListeners,
    IDataFusionListeners* dataFusionListeners, ILocationStatusChangeListener* locationStatusListener,
    INearbyPropertiesBuildingsListener* nearbyPropertiesBuildingsListener) {
    const BuildingDetectorLoader loader = installedLoader().get();
    if (!loader) {
        debugLog.e("%s loadBuildingDetector: no building detector loader is installed", kLogTag);
        return nullptr;
    }
    std::unique_ptr<IDetermineZone> detector =
        loader(dataSourceListeners, dataProcessingListeners, dataFusionListeners, locationStatusListener,
               nearbyPropertiesBuildingsListener);
    if (detector == nullptr) debugLog.e("%s loadBuildingDetector: the loader gave no detector", kLogTag);
    return detector;
}

void IndoorOutdoorProcessingManager::setBuildingDetectorLoader(BuildingDetectorLoader loader) {
    installedLoader().set(std::move(loader));
}

}  // namespace VelnoraCpp

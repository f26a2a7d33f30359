#include "engine/service/DataProcessingManager.h"

#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"
#include "engine/data-processing/barometer-landmark/BarometerLandmarkProcessingManager.h"
#include "engine/data-processing/beacon-proximity/BeaconProximityProcessingManager.h"
#include "engine/data-processing/ble-adhoc/BleAdHocProcessingManager.h"
#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"
#include "engine/data-processing/gps/GpsCellularProcessingManager.h"
#include "engine/data-processing/indoor-outdoor/IndoorOutdoorProcessingManager.h"
#include "engine/data-processing/wifi-connectivity/WifiConnectivityProcessingManager.h"
#include "engine/data-processing/wireless-rss/WirelessRssLocationProcessingManager.h"
#include "engine/data-processing/wireless-rss/WirelessRssSmoothingManager.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/interfaces/IDataSourceConfigChangeListener.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/TeardownTimer.h"

// Design: the stages live in StageSlots, created in the constructor's initialiser list in creation
// order (each stage may keep the hub as its processing bundle, but none calls it while it is built).
// `configMutex` is held exclusively for a whole fan-out and for the whole teardown, so a fan-out never
// meets a stage being destroyed. Registrations and queries take no hub lock: a stage that unregisters
// through the hub from its own destructor runs on the destroying thread, which holds `configMutex`.
// They read a slot atomically and skip it when it is empty or its stage reports being destroyed; a slot
// is emptied before its stage is destroyed.

namespace VelnoraCpp {

namespace {

const char* successText(bool ok) { return ok ? "SUCCESS" : "FAILED"; }

}  // namespace

template <typename Stage>
Stage* DataProcessingManager::StageSlot<Stage>::living() const {
    Stage* stage = get();
    return stage != nullptr && !stage->isBeingDestroyed() ? stage : nullptr;
}

DataProcessingManager::DataProcessingManager(IDataSourceListeners* dataSourceListeners,
                                             IDataSourceConfigChangeListener* configListener,
                                             IDataFusionListeners* dataFusionListeners)
    : dataSourceConfigChangeListener(configListener),
      wirelessRssSmoothingManager(std::make_unique<WirelessRssSmoothingManager>(dataSourceListeners)),
      gpsCellularProcessingManager(std::make_unique<GpsCellularProcessingManager>(dataSourceListeners, this)),
      beaconProximityProcessManager(std::make_unique<BeaconProximityProcessingManager>(this)),
      bleAdHocProcessManager(std::make_unique<BleAdHocProcessingManager>(dataSourceListeners)),
      wifiConnectivityProcessingManager(
          std::make_unique<WifiConnectivityProcessingManager>(dataSourceListeners)),
      indoorOutdoorProcessingManager(std::make_unique<IndoorOutdoorProcessingManager>(
          dataSourceListeners, this, dataFusionListeners, &BuildingDetectorFusion::create)),
      barometerLandmarkProcessingManager(
          std::make_unique<BarometerLandmarkProcessingManager>(dataSourceListeners, this)),
      deadReckoningProcessingManager(
          std::make_unique<DeadReckoningProcessingManager>(dataSourceListeners, this, dataFusionListeners)),
      wirelessRssLocationProcessingManager(
          std::make_unique<WirelessRssLocationProcessingManager>(dataSourceListeners, this)) {
    debugLog.v("%s constructor", kLogTag);
    MutexLock lock(configMutex);
    processingManagers = {wirelessRssSmoothingManager.get(),         gpsCellularProcessingManager.get(),
                          beaconProximityProcessManager.get(),       bleAdHocProcessManager.get(),
                          wifiConnectivityProcessingManager.get(),   indoorOutdoorProcessingManager.get(),
                          barometerLandmarkProcessingManager.get(),  deadReckoningProcessingManager.get(),
                          wirelessRssLocationProcessingManager.get()};
}

DataProcessingManager::~DataProcessingManager() {
    debugLog.v("%s destructor", kLogTag);
    beingDestroyed.store(true);
    MutexLock lock(configMutex);
    processingManagers.clear();
    // Declared after the lock, so the total is logged before the lock is released.
    TeardownTimer timer(kLogTag);
    wirelessRssSmoothingManager.destroy();
    timer.step("stopping wirelessRssSmoothingManager");
    gpsCellularProcessingManager.destroy();
    timer.step("stopping gpsCellularProcessingManager");
    beaconProximityProcessManager.destroy();
    timer.step("stopping beaconProximityProcessManager");
    bleAdHocProcessManager.destroy();
    timer.step("stopping bleAdHocProcessManager");
    wifiConnectivityProcessingManager.destroy();
    timer.step("stopping wifiConnectivityProcessingManager");
    indoorOutdoorProcessingManager.destroy();
    timer.step("stopping indoorOutdoorProcessingManager");
    barometerLandmarkProcessingManager.destroy();
    timer.step("stopping barometerLandmarkProcessingManager");
    deadReckoningProcessingManager.destroy();
    timer.step("stopping deadReckoningProcessingManager");
    wirelessRssLocationProcessingManager.destroy();
    timer.step("stopping wirelessRssLocationProcessingManager");
}

std::string DataProcessingManager::stageName(const IDataProcessingManager* stage) {
    const auto* tagged = dynamic_cast<const ILogTag*>(stage);
    std::string name = tagged != nullptr ? tagged->getLogTag() : std::string();
    return name.empty() ? "unknown" : name;
}

bool DataProcessingManager::onDataProcessingConfigChange(const DataProcessingConfig* config) {
    if (beingDestroyed.load()) return false;
    MutexLock lock(configMutex);
    debugLog.d("%s VelnoraStatus onDataProcessingConfigChange -> config: %s", kLogTag,
               config != nullptr ? "set" : "null");
    if (config == nullptr) return false;
    if (dataSourceConfigChangeListener == nullptr) {
        debugLog.d("%s VelnoraStatus onDataProcessingConfigChange: -> %s", kLogTag,
                   "Failed due to data source config is null");
        return false;
    }
    bool ok = dataSourceConfigChangeListener->onDataSourceConfigChange(config);
    debugLog.d("%s VelnoraStatus onDataProcessingConfigChange: success: %s", kLogTag, ok ? "True" : "Failed");
    for (IDataProcessingManager* stage : processingManagers) {
        if (stage == nullptr || stage->isBeingDestroyed()) continue;
        const bool applied = stage->applyConfig(config);
        ok = ok && applied;
        debugLog.d("%s VelnoraStatus onDataProcessingConfigChange: %s -> %s overall: %s", kLogTag,
                   stageName(stage).c_str(), successText(applied), successText(ok));
    }
    debugLog.d("%s VelnoraStatus onDataProcessingConfigChange: %s", kLogTag, successText(ok));
    return ok;
}

std::shared_ptr<IZone> DataProcessingManager::getZone(const IMercator* point, int32_t level) {
    if (beingDestroyed.load()) return nullptr;
    IndoorOutdoorProcessingManager* stage = indoorOutdoorProcessingManager.living();
    return stage != nullptr ? stage->getZone(point, level) : nullptr;
}

// Every registration pair forwards to the observable of one stage's listener type. A registration is
// dropped once the hub's teardown has begun; an unregistration still reaches a stage that lives, so no
// stage keeps a listener that is destroyed before it.
#define VL_HUB_FORWARD(Register, UnRegister, Type, slot)                                        \
    void DataProcessingManager::Register(Type* listener) {                                      \
        if (beingDestroyed.load()) return;                                                      \
        if (auto* stage = slot.living()) stage->Observable<Type>::registerObserver(listener);   \
    }                                                                                           \
    void DataProcessingManager::UnRegister(Type* listener) {                                    \
        if (auto* stage = slot.living()) stage->Observable<Type>::unRegisterObserver(listener); \
    }

VL_HUB_FORWARD(registerBeaconProximityListener, unRegisterBeaconProximityListener, OnBeaconProximityListener,
               beaconProximityProcessManager)
VL_HUB_FORWARD(registerBleAdHocListener, unRegisterBleAdHocListener, BleAdHocLocationListener,
               bleAdHocProcessManager)
VL_HUB_FORWARD(registerStepListener, unRegisterStepListener, RealTimeStepListener,
               deadReckoningProcessingManager)
VL_HUB_FORWARD(registerIsMovingListener, unRegisterIsMovingListener, IsMovingListener,
               deadReckoningProcessingManager)
VL_HUB_FORWARD(registerPlacementChangeListener, unRegisterPlacementChangeListener, IPlacementChangeListener,
               deadReckoningProcessingManager)
VL_HUB_FORWARD(registerHeadingEstimateListener, unRegisterHeadingEstimateListener, OnHeadingEstimateListener,
               deadReckoningProcessingManager)
VL_HUB_FORWARD(registerTurnDetectedListener, unRegisterTurnDetectedListener, OnTurnDetectedListener,
               deadReckoningProcessingManager)
VL_HUB_FORWARD(registerTrajectoryGraphListener, unRegisterTrajectoryGraphListener, TrajectoryGraphListener,
               deadReckoningProcessingManager)
VL_HUB_FORWARD(registerFloorChangeListener, unRegisterFloorChangeListener, IPossibleFloorChangeListener,
               deadReckoningProcessingManager)
VL_HUB_FORWARD(registerRelativeHeightChangeListener, unRegisterRelativeHeightChangeListener,
               IRelativeHeightChangeListener, deadReckoningProcessingManager)
VL_HUB_FORWARD(registerMagneticDataReadyListener, unRegisterMagneticDataReadyListener,
               IMagneticDataReadyListener, deadReckoningProcessingManager)
VL_HUB_FORWARD(registerGpsCellularListener, unRegisterGpsCellularListener, OnGpsCellularEventListener,
               gpsCellularProcessingManager)
VL_HUB_FORWARD(registerIndoorOutdoorListener, unRegisterIndoorOutdoorListener, ILocationStatusChangeListener,
               indoorOutdoorProcessingManager)
VL_HUB_FORWARD(registerNearbyPropertiesBuildingsListener, unRegisterNearbyPropertiesBuildingsListener,
               INearbyPropertiesBuildingsListener, indoorOutdoorProcessingManager)
VL_HUB_FORWARD(registerDeltaHeightChangeListener, unRegisterDeltaHeightChangeListener,
               OnPossibleDeltaHeightEventListener, barometerLandmarkProcessingManager)
VL_HUB_FORWARD(registerWifiConnectivityListener, unRegisterWifiConnectivityListener,
               OnWifiConnectivityUpdateListener, wifiConnectivityProcessingManager)
VL_HUB_FORWARD(registerSmoothBleListener, unRegisterSmoothBleListener, IRssSmoothBleListener,
               wirelessRssSmoothingManager)
VL_HUB_FORWARD(registerSmoothWifiListener, unRegisterSmoothWifiListener, IRssSmoothWifiListener,
               wirelessRssSmoothingManager)
VL_HUB_FORWARD(registerBleRssPositionListener, unRegisterBleRssPositionListener, IRssBlePositionListener,
               wirelessRssLocationProcessingManager)
VL_HUB_FORWARD(registerWifiRssPositionListener, unRegisterWifiRssPositionListener, IRssWifiPositionListener,
               wirelessRssLocationProcessingManager)

#undef VL_HUB_FORWARD

std::optional<HeadingData> DataProcessingManager::getCurPhoneHeading() const {
    if (beingDestroyed.load()) return std::nullopt;
    const DeadReckoningProcessingManager* stage = deadReckoningProcessingManager.living();
    return stage != nullptr ? stage->getCurPhoneHeading() : std::nullopt;
}

std::optional<StableHeightChangeEvent> DataProcessingManager::getCurTransitionStatus() const {
    if (beingDestroyed.load()) return std::nullopt;
    const DeadReckoningProcessingManager* stage = deadReckoningProcessingManager.living();
    return stage != nullptr ? stage->getCurTransitionStatus() : std::nullopt;
}

std::optional<FloorChange> DataProcessingManager::getPossibleFloorChangeEvent(
    const StableHeightChangeEvent& event) const {
    if (beingDestroyed.load()) return std::nullopt;
    const DeadReckoningProcessingManager* stage = deadReckoningProcessingManager.living();
    return stage != nullptr ? stage->getPossibleFloorChangeEvent(event) : std::nullopt;
}

}  // namespace VelnoraCpp

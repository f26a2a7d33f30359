#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Confidence.h"
#include "engine/core/ValidBlueDotErrorType.h"
#include "engine/core/models/interfaces/IDataFusionListeners.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEventListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmInitializationListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmResetListener.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/assisted-positioning/OnAssistedPositioningStatusUpdate.h"
#include "engine/data-sources/interfaces/IAssistedPositioningRequests.h"
#include "engine/data-sources/interfaces/IDetermineZone.h"
#include "engine/swig-bridge/BearingCallback.h"
#include "engine/swig-bridge/ValidBlueDotCallback.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/triggers/models/INearbyPropertiesBuildingsListener.h"
#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class BlueDotManager;
class DataProcessingManager;
class DataSourceManager;
class GeofenceManager;
class IDataProcessingListeners;
class IDataSourceEvents;
class IPositioningController;
class MobileAnalyticsManager;
class PosAnalyticsManager;
class RoutingManager;
class TriggerManager;
class VelnoraPositioningCpp;

// The engine's location services while they run. It owns the intake (data-source manager), the
// data-processing hub, the blue-dot manager and exactly one positioning controller, which it replaces on
// every accepted location-status change; it routes the blue dot's outputs to the facade and to the
// engine's position listeners, relays the user's assisted-positioning answers, and hands its fusion
// listener bundle to the modules that need it.
//
// Threads: construction, `start` and the destructor run on the facade's (host's) thread. Location-status
// work and answer effects run in posting order on the main queue ("VelnoraServiceManager:"); map-data
// fetches run on the download queue, which the main queue waits for. Results from the blue dot and the
// indoor/outdoor stage are handled synchronously on the reporting thread. The controller slot is read
// and written only on the main queue, except for the relays of answers (posted there as well) and the
// teardown, which runs after the main queue has stopped.
//
// Teardown order: main queue, download queue, then the controller, the blue-dot manager, the hub and the
// intake, so that each is destroyed before what it is registered with.
class VelnoraServiceManager : private SerialExecutionQueueProvider,
                              public IDetermineZone,
                              public IDataFusionListeners,
                              public ILocationStatusChangeListener,
                              public INearbyPropertiesBuildingsListener,
                              public BearingCallback,
                              public PositioningListener,
                              public OnPositionAnimationEventListener,
                              public OnAlgorithmInitializationListener,
                              public OnAlgorithmResetListener,
                              public OnAssistedPositioningStatusUpdate,
                              public IAssistedPositioningRequests,
                              public ValidBlueDotCallback {
  public:
    static constexpr char kLogTag[] = "VelnoraServiceManager:";
    static constexpr char kDownloadQueueName[] = "VelnoraServiceManager:Download:";

    // Task tags.
    static constexpr char kTaskStart[] = "1232";
    static constexpr char kTaskLocationStatus[] = "234";
    static constexpr char kTaskFetchProperty[] = "12312";
    static constexpr char kTaskFetchBuilding[] = "54353";
    static constexpr char kTaskAlgorithmInitialization[] = "3241";
    static constexpr char kTaskAlgorithmReset[] = "3443";
    static constexpr char kTaskConfirmedZoneStatus[] = "892384";
    static constexpr char kTaskZoneChangeConfirmation[] = "65334";
    static constexpr char kTaskFloorSelection[] = "45434";
    static constexpr char kTaskNearbyEntity[] = "34245";
    static constexpr char kTaskCurrentLocation[] = "45350";

    // Map-data fetches: attempts and the pause between two of them.
    static constexpr int kFetchAttempts = 3;
    static constexpr double kFetchRetryPauseMs = 1000.0;

    // `facade` (borrowed, may be null) supplies the borrowed managers and receives the blue dot's events.
    explicit VelnoraServiceManager(VelnoraPositioningCpp* facade);
    ~VelnoraServiceManager() override;

    VelnoraServiceManager(const VelnoraServiceManager&) = delete;
    VelnoraServiceManager& operator=(const VelnoraServiceManager&) = delete;

    // Starts both queues; installs the roaming controller when there is no controller yet; posts the
    // start task, which initialises the algorithm parameters once per manager.
    void start();
    // The intake's event face (the facade's feed target), or null.
    IDataSourceEvents* getDataSourceEvents() const;
    IDataFusionListeners* getDataFusionListeners() { return this; }
    // The data-processing hub's registrations (for developer tools that watch its stages), or null; owned
    // by this manager and alive until its destructor.
    IDataProcessingListeners* getDataProcessingListeners() const;
    // The blue-dot manager (the receiver of fused estimates), or null; owned by this manager.
    BlueDotManager* getBlueDotManager() const { return blue_dot_manager_.get(); }
    bool isBeingDestroyed() const override { return being_destroyed_.load(); }

    // ---- Location status (any thread; the work runs on the main queue).
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override;

    // ---- Blue-dot results (the reporting thread).
    void onPositionChange(std::shared_ptr<const IPosition> position) override;
    void onPositionAnimationEvent(std::shared_ptr<const IPosition> position, bool isFirstFrame) override;
    void onPhoneHeadingChange(float heading) override;
    void onPhoneHeadingAccuracyChange(Confidence confidence) override;
    void onUserHeadingChange(float heading) override;
    void onFusedUserHeadingChange(float heading) override;
    void onValidBlueDotStateChange(ValidBlueDotErrorType type) override;

    // ---- Assisted positioning: answers (host's thread) and questions (controllers' queues).
    void onZoneChangeConfirmation(std::shared_ptr<const ZoneChangeConfirmationResponse> response) override;
    void onAssistedFloorSelectionEvent(int32_t floorId) override;
    void onSelectedNearbyEntity(std::shared_ptr<const EntityZone> entityZone) override;
    void onSelectedCurrentLocation(std::shared_ptr<const CurrentLocationEvent> event) override;
    void requestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request) override;
    void requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) override;

    // The trigger manager that the facade created after this manager (not owned); once the service has
    // started, a task enables it as the start task would have. Any thread.
    void setTriggerManager(TriggerManager* manager);

    // ---- Nearby places (the indoor/outdoor stage's thread).
    void addNearbyProperties(std::shared_ptr<std::vector<int>> ids) override;
    void removeNearbyProperties(std::shared_ptr<std::vector<int>> ids) override;
    void addNearbyBuildings(std::shared_ptr<std::vector<int>> ids) override;
    void removeNearbyBuildings(std::shared_ptr<std::vector<int>> ids) override;
    HashSet<int32_t> getNearbyProperties() const;
    size_t getNumberOfNearbyProperties() const;

    // ---- Algorithm events of the indoor controller (its queue).
    void onAlgorithmInitialization(const AlgorithmInitializationEvent& event) override;
    void onAlgorithmReset(const AlgorithmInitializationEvent& event) override;

    // ---- The fusion listener bundle (any thread).
    void registerLocationStatusChangeListener(ILocationStatusChangeListener* listener) override;
    void unRegisterLocationStatusChangeListener(ILocationStatusChangeListener* listener) override;
    void registerPositioningListener(PositioningListener* listener) override;
    void unRegisterPositioningListener(PositioningListener* listener) override;
    void registerRouteHeadingStatusListener(IRouteHeadingStatusListener* listener) override;
    void unRegisterRouteHeadingStatusListener(IRouteHeadingStatusListener* listener) override;
    void registerAlgorithmInitializationListener(OnAlgorithmInitializationListener* listener) override;
    void unRegisterAlgorithmInitializationListener(OnAlgorithmInitializationListener* listener) override;
    void registerAlgorithmResetListener(OnAlgorithmResetListener* listener) override;
    void unRegisterAlgorithmResetListener(OnAlgorithmResetListener* listener) override;

    // ---- Zone look-up for the intake (its caller's thread): the hub's answer, or null.
    std::shared_ptr<IZone> getZone(const IMercator* point, int32_t level) override;

    // The current controller's type, or "Null"; runs on the main queue and waits for it (for tests and
    // diagnostics: the controller slot belongs to the main queue).
    std::string getControllerType();

  private:
    // Main queue only.
    void processLocationStatusChange(std::shared_ptr<const LocationStatus> status);
    void processOffPremise();
    void processInsideProperty(int32_t propertyId);
    void processInsideBuilding(int32_t propertyId, int32_t buildingId,
                               std::shared_ptr<const LocationStatus::InitLoc> initLoc);
    bool fetchPropertyData(int32_t propertyId);
    bool fetchBuildingData(int32_t buildingId);
    void notifyObservers_LocationStatusChange(std::shared_ptr<const LocationStatus> status);
    void enableTriggersAndGeofences();
    void resetBlueDot();
    void post(const char* tag, std::function<void()> task);
    // Runs `attempt` up to kFetchAttempts times on the download queue and waits for the outcome.
    bool fetchWithRetries(const char* tag, const char* what, int32_t id, std::function<bool()> attempt);

    VelnoraPositioningCpp* const positioning_cpp_;
    RoutingManager* routing_manager_ = nullptr;
    PosAnalyticsManager* pos_analytics_manager_ = nullptr;
    MobileAnalyticsManager* mobile_analytics_manager_ = nullptr;
    // Set at construction, or later by the facade when the host's first marketing callback creates it.
    std::atomic<TriggerManager*> trigger_manager_{nullptr};
    GeofenceManager* geofence_manager_ = nullptr;
    std::unique_ptr<DataSourceManager> data_source_manager_;
    std::unique_ptr<DataProcessingManager> data_processing_manager_;
    std::unique_ptr<IPositioningController> positioning_controller_;
    std::unique_ptr<BlueDotManager> blue_dot_manager_;
    SerialExecutionQueue download_executor_;

    Observable<ILocationStatusChangeListener> locationStatusObservers_;
    Observable<PositioningListener> positioningObservers_;
    Observable<OnAlgorithmInitializationListener> algorithmInitializationObservers_;
    Observable<OnAlgorithmResetListener> algorithmResetObservers_;

    mutable Mutex nearbyMutex_;
    HashSet<int32_t> nearby_properties_ VL_GUARDED_BY(nearbyMutex_);
    std::atomic<bool> initialised_{false};
    std::atomic<bool> being_destroyed_{false};
};

}  // namespace VelnoraCpp

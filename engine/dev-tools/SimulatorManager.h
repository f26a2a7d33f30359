#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/swig-bridge/OnPropertyListDownloadListener.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class BearingCallback;
class BlueDotPathEstimationManager;
class FusedPositionListener;
class GeofenceManager;
class ILocationStatusChangeListener;
class INearbyPropertiesBuildingsListener;
class IVelnoraManagers;
class MobileAnalyticsManager;
class NetworkManager;
class OnHeadingEstimateListener;
class Position;
class PositioningListener;
class TriggerManager;

// The location simulator of simulator mode: it walks the host's path point to point at 1.1 m/s times the
// speed modifier and produces one position per second of walking, as if the particle filter had made it.
// Before a walk it enables the trigger, geofence and mobile-analytics managers, announces the path's
// properties and buildings as nearby and shows the blue dot; at the start of each segment it reports the
// property and building it enters, and it tags every position of a segment with the ids of the segment's
// start point (also into `Current`). Each position goes to the blue-dot manager with the segment's
// heading: to its path estimation, to its heading component and to the host's bearing callback. It also
// makes sure that the map data of the path is loaded once the property list has been downloaded, and
// passes the download's results on to the caller's listener.
//
// Threads: `initialize`, `startLocationServices` and `stopLocationServices` run on the caller's thread and
// only set flags or post tasks. The set-up, the forwarding of download updates and failures, and the walk
// run on the simulator's own queue; the walk holds the queue for its whole length and waits between frames
// on the engine clock (a ManualClock drives it in tests). A stop ends the walk at the end of the segment
// being walked, and a later start walks that segment again from its start. One walk is queued or running
// at a time: a start while one is pending or walking posts nothing. The download success runs on
// the network manager's thread, which loads the map data there. The destructor ends a walk at its next
// wait and drops the tasks still queued.
class SimulatorManager : public OnPropertyListDownloadListener {
  public:
    static constexpr char kLogTag[] = "SimulatorManager:";
    // Name of the walk task.
    static constexpr char kTaskWalk[] = "Simulator";
    // Walking speed at speed modifier 1, metres per second.
    static constexpr double kBaseWalkSpeed = 1.1;

    // The parts of the running service manager that a walk feeds: the receivers of the location statuses,
    // of the nearby properties and buildings, and of the positions (the blue-dot manager), and the
    // blue-dot manager's heading receivers. Any may be null; all are borrowed and must outlive the walk.
    struct ServiceParts {
        ILocationStatusChangeListener* locationStatus = nullptr;
        INearbyPropertiesBuildingsListener* nearby = nullptr;
        FusedPositionListener* fusedPositions = nullptr;
        // The blue-dot manager's path estimation, given the segment's heading with every position.
        BlueDotPathEstimationManager* pathEstimation = nullptr;
        // The blue-dot manager's heading component, given a phone-heading estimate and the position.
        OnHeadingEstimateListener* headingEstimates = nullptr;
        PositioningListener* headingPositions = nullptr;
        // The heading component's bearing callback, given the segment's heading as phone, user and fused
        // user heading.
        BearingCallback* bearing = nullptr;
    };
    // Finds the service parts through the facade's registry; installed by the service wiring.
    using ServicePartsLookup = ServiceParts (*)(IVelnoraManagers* managers);
    // Installs the look-up that every later set-up uses (null: no service parts). Process-wide; tests
    // install their own and reset it with null.
    static void setServicePartsLookup(ServicePartsLookup lookup);

    // Nothing set up; the queue accepts tasks.
    SimulatorManager();
    // Ends a walk at its next wait, drops the queued tasks and waits for the running one.
    ~SimulatorManager() override;

    SimulatorManager(const SimulatorManager&) = delete;
    SimulatorManager& operator=(const SimulatorManager&) = delete;

    // Posts the set-up (once per simulator; a second call changes nothing): takes the managers from the
    // registry (may be null), keeps `listener` (borrowed; may be null), a copy of the path and the speed,
    // and starts the property-list download with the simulator as its listener. Refused with a logged
    // error, nothing posted, when the modifier is not finite and above 0 or a point is not finite.
    void initialize(IVelnoraManagers* managers, OnPropertyListDownloadListener* listener,
                    const std::vector<MercatorZone>& userPath, double walkSpeedModifier);
    // The walking speed becomes 1.1 m/s times `modifier`; a walk reads it once per segment. A modifier that
    // is not finite and above 0 is refused with a logged error and the speed stays.
    void updateWalkSpeed(double modifier);
    // The trigger manager made after the set-up (the facade makes it when the host first sets its
    // marketing callback): the walks from then on enable it, and with a walk queued or in progress it is
    // enabled now.
    void setTriggerManager(TriggerManager* manager);
    // Requests location services: posts a walk unless one is queued or in progress.
    void startLocationServices();
    // Ends the walk at the end of the segment being walked.
    void stopLocationServices();

    // The download's results. Success (on the calling thread): loads the map data of the path's
    // properties and buildings, posts a walk when location services are requested, then tells the
    // listener. Updates and failures are logged and passed on from the queue.
    void onPropertyListDownloadSuccess() override;
    void onPropertyListDownloadStatusUpdate(SdkUpdateType update) override;
    void onPropertyListDownloadFailure(SdkErrorType error) override;

  private:
    void setUp(IVelnoraManagers* managers, OnPropertyListDownloadListener* listener,
               std::vector<MercatorZone> userPath, double walkSpeedModifier);
    void startDataTimerIfNecessary();
    void ensureDataDownloaded();
    // The walk task: `walkPath`, then the walk state back to idle.
    void walk();
    void walkPath();
    // Hands one position and the segment's heading (radians) to the service parts.
    void feedPosition(const Position& position, float heading) const;
    // Walks segment `index`; false when the walk has to end (the simulator is being destroyed).
    bool walkSegment(size_t index);
    void reportZone(const MercatorZone& start) const;
    // Waits `length` of engine time; false when the simulator is being destroyed.
    bool pause(std::chrono::milliseconds length);

    std::atomic<OnPropertyListDownloadListener*> downloadListener_{nullptr};
    // Filled by the set-up task; read by the walk, on the queue.
    ServiceParts serviceParts_;
    MobileAnalyticsManager* mobileAnalyticsManager_ = nullptr;
    // Set by the set-up task or by setTriggerManager on the facade's thread.
    std::atomic<TriggerManager*> triggerManager_{nullptr};
    GeofenceManager* geofenceManager_ = nullptr;
    NetworkManager* networkManager_ = nullptr;
    // Where the walk is: none queued or running, queued (the "walk pending" state, taken when the task is
    // posted, so that one start walks the path once), or walking (from the end of the enabling).
    enum class WalkState { kIdle, kPending, kWalking };

    std::atomic<bool> isInitialized_{false};
    std::atomic<bool> isStarted_{false};
    std::atomic<WalkState> walkState_{WalkState::kIdle};
    // Written by the set-up task before the download starts, read-only afterwards.
    std::vector<MercatorZone> userPath_;
    // The point at which the next walk begins; queue only.
    size_t segmentIndex_ = 0;
    std::atomic<double> walkSpeed_{kBaseWalkSpeed};

    // `pauseMutex_` guards the flag that ends the walk's waits.
    Mutex pauseMutex_;
    CondVar pauseCondition_;
    bool destroying_ VL_GUARDED_BY(pauseMutex_) = false;

    // Last, so it is stopped before the members its tasks use.
    SerialExecutionQueue queue_;
};

}  // namespace VelnoraCpp

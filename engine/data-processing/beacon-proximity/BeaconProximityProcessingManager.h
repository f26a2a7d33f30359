#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/interfaces/IDataProcessingManager.h"
#include "engine/data-processing/beacon-proximity/OnBeaconProximityListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothBleListener.h"
#include "engine/utils/tools/IBeingDestroyed.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class BeaconPosition;
class DataProcessingConfig;
class IDataProcessingListeners;
class RssData;

// Turns every smoothed BLE batch into a BeaconPosition for the current building: per floor, the
// fingerprint clusters in which the heard beacons were recorded above the BLE noise floor, with a hit
// count per cluster (more when a single matching beacon's reading is close to the fingerprint and strong),
// and the hit-weighted centroid of those clusters with its covariance. Only map data already in memory is
// read; a batch for a building without cached positioning data, building info or beacon infos gives no
// event, any other batch gives one (also when nothing was heard that the building knows).
//
// Threads:
// - `applyConfig`, `start` and `stop` are called by the data-processing hub, one at a time. `start`
//   waits for its task on the main queue; `stop` stops both queues, waiting for a running task.
// - `onRssSmoothBle` is called on the smoothing stage's BLE thread; it copies the batch into a task on
//   the main queue and returns. Processing and the synchronous broadcast to the listeners run on the
//   main queue; developer plots run on `plotQueue`, so slow plotting never delays positioning.
// - Both queues are stopped until the first `start`; tasks posted before a `stop` are discarded.
class BeaconProximityProcessingManager : public IDataProcessingManager,
                                         public SerialExecutionQueueProvider,
                                         public Observable<OnBeaconProximityListener>,
                                         public IRssSmoothBleListener,
                                         public virtual IBeingDestroyed,
                                         public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "BeaconProximityProcessingManager:";

    // Stores the bundle (borrowed, may be null); registers nothing.
    explicit BeaconProximityProcessingManager(IDataProcessingListeners* dataProcessingListeners);
    // Sets the being-destroyed flag, stops (see `stop`), then releases the plot queue.
    ~BeaconProximityProcessingManager() override;

    BeaconProximityProcessingManager(const BeaconProximityProcessingManager&) = delete;
    BeaconProximityProcessingManager& operator=(const BeaconProximityProcessingManager&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed.load(); }
    std::string getLogTag() const override { return kLogTag; }

    // Starts for the configuration's building when it asks for beacon proximity; otherwise (null
    // included) stops. Returns the result of `start` or `stop`.
    bool applyConfig(const DataProcessingConfig* config) override;
    // Starts the main queue, sets the building and registers for smoothed BLE (task "123", waited for),
    // then starts the plot queue. False when there is no usable processing bundle (nothing registered).
    bool start(int buildingId);
    // Stops the main queue (discarding its tasks), unregisters from smoothed BLE, stops the plot queue
    // (discarding its tasks). The building id stays. Always true.
    bool stop();

    // Posts the batch (a copy) as task "4321" when beacon proximity runs and the batch is not empty.
    void onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& readings, double timestamp) override;

    // Computes the event of one batch and broadcasts and plots it; runs on the main queue. `timestamp` is
    // the batch's time (Unix ms), carried by every position.
    void processBeaconProximity(const std::vector<std::shared_ptr<RssData>>& readings, double timestamp);
    // Calls `onBeaconProximity` of every listener, synchronously on the calling thread.
    void notifyObservers(std::shared_ptr<const BeaconPosition> position);
    // Developer plots of the event on the plot queue (tasks "6543" and "8551"), each only while its
    // developer switch is on: the current floor's clusters coloured by hits ("beacon_prox_heatmap"),
    // and the current floor's position with its covariance ("beacon_prox_ellipse").
    void plotBleProximityHeatMap(std::shared_ptr<const BeaconPosition> position);
    void plotBleProximityEllipse(std::shared_ptr<const BeaconPosition> position);

  private:
    // The start task's work; true when registered.
    bool startTask(int newBuildingId);

    IDataProcessingListeners* const dataProcessingListeners;
    // Runs the developer plots; stopped until `start`. Its tasks read only the event they hold and the
    // process-wide state, never this manager.
    SerialExecutionQueue plotQueue;
    // Written by the start task and read by batch tasks, all on the main queue, which orders them.
    int32_t buildingId = -1;
    std::atomic<bool> beingDestroyed{false};
};

}  // namespace VelnoraCpp

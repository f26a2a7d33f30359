#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data-sources/signals/wireless-rss/IRawBleRssListener.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class BleData;

// The intake of BLE ranging results. Each scan is handed to the manager's own queue, where it is dropped
// when identical to the previous one, filtered against the beacon list of the current building in the
// cached map data (readings out of range or of an unknown proximity UUID are dropped; a reading that
// matches exactly one beacon by UUID, major and minor is replaced by a new sample with that beacon's BSSID
// and SSID), and broadcast when anything is left. In calibration mode scans are broadcast as delivered.
//
// Threads: `onBleDataEvent` may be called from any thread and only posts task "122"; the filtering and
// every broadcast run on the queue "BleRssDataManager:", one scan at a time in arrival order. The map data
// is only read from its cache: filtering never downloads. Registration goes through the observable from
// any thread.
// Lifecycle: owned by the data-source manager. The destructor stops the queue and discards the scans
// still waiting before anything else is released.
class BleRssDataManager : private SerialExecutionQueueProvider, public Observable<IRawBleRssListener> {
  public:
    static constexpr char kLogTag[] = "BleRssDataManager:";

    BleRssDataManager();
    ~BleRssDataManager() override;

    // Posts the scan, taken at `time` (Unix ms), for filtering and broadcast on the manager's queue and
    // returns at once. A null scan is ignored.
    void onBleDataEvent(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan, double time);

    // The beacon filter of one scan against one building's beacon list, as the queue applies it to every
    // scan outside calibration mode: a new list (possibly empty) of the kept readings in scan order, with
    // the rewritten ones as new samples; `scan` and its samples are not changed. Public so that tests and
    // the benchmark can run the filter on a list of their own; the manager calls it only on its queue.
    static std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> filterByBeacons(
        const BuildingBeaconInfos& beacons, const std::vector<std::shared_ptr<BleData>>& scan);

  private:
    using Scan = std::vector<std::shared_ptr<BleData>>;

    // Task "122": the duplicate test, the beacon lists' refresh, the filter and the broadcast.
    void processScan(const std::shared_ptr<const Scan>& scan, double time);
    // Refreshes the beacon lists when Current::property_id changed, and follows Current::building_id.
    void updateLocalBeaconInfoList();
    // The scan filtered by the cached building's beacon list, or the scan itself when the building has
    // none.
    std::shared_ptr<const Scan> populateBSSIDsIfNecessary(const std::shared_ptr<const Scan>& scan);
    // Logs the scan's size, then calls onRssRawBle(scan, time) on every listener.
    void notifyObservers_BleRaw(const std::shared_ptr<const Scan>& scan, double time);

    // Touched only by task "122" on the queue thread, so they need no lock. The beacon lists hold one
    // entry per building of the cached property whose detection data was cached when the lists were
    // read (the current building's entry is looked up again while it is missing).
    int32_t cachedPropertyId_ = -1;
    int32_t cachedBuildingId_ = -1;
    HashMap<int32_t, BuildingBeaconInfos> beaconLists_;
    std::shared_ptr<const Scan> lastScan_;
};

}  // namespace VelnoraCpp

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/models/interfaces/IDataProcessingManager.h"
#include "engine/data-sources/signals/wifi-connectivity/IRawWifiConnectivity.h"
#include "engine/data-sources/signals/wifi-connectivity/OnWifiConnectivityUpdateListener.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class AccessPointHandOff;
class BuildingAccessPointInfos;
class ConnectedAccessPointInfo;
class FloorRssClusterMap;
class IDataSourceListeners;
class WifiConnectivityState;

// Follows the access point the phone is connected to. Each connectivity update of a known access point
// (one of the current building's access-point records) becomes a ConnectedAccessPointInfo, broadcast to
// the registered OnWifiConnectivityUpdateListeners. When the phone roams from one known access point to
// another within 15 s, the record carries a hand-off estimate: at every fingerprint cluster of the floor
// where the new access point was recorded, the probability that it is the strongest of the access points
// a phone would roam between (from the clusters' RSS distributions), and one Gaussian fitted to those
// clusters weighted by the probabilities. Each roam is measured from the latest connected known access
// point, so A -> B -> C gives the hand-offs A -> B and B -> C.
//
// Threads: `applyConfig`, `start` and `stop` run on the caller's thread (one at a time); `start` waits
// for its task on the manager's queue. `onRawWifiConnectivity` (the intake's thread) only posts a task.
// Everything else runs on the queue, and listeners are called there, synchronously; they must not call
// `start`, `stop` or `applyConfig`. Records are broadcast as shared pointers to constant objects.
// Map data is read from the map-data manager's memory only, never loaded.
class WifiConnectivityProcessingManager : public IDataProcessingManager,
                                          public SerialExecutionQueueProvider,
                                          public Observable<OnWifiConnectivityUpdateListener>,
                                          public IRawWifiConnectivity,
                                          public virtual IBeingDestroyed,
                                          public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "WifiConnectivityProcessingManager:";

    // Stopped; `dataSources` is borrowed (may be null) and nothing is registered.
    explicit WifiConnectivityProcessingManager(IDataSourceListeners* dataSources);
    // Marks the manager as being destroyed, then stops it.
    ~WifiConnectivityProcessingManager() override;

    WifiConnectivityProcessingManager(const WifiConnectivityProcessingManager&) = delete;
    WifiConnectivityProcessingManager& operator=(const WifiConnectivityProcessingManager&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed.load(); }
    std::string getLogTag() const override { return kLogTag; }

    // `start(config->getBuildingId())` when the configuration asks for Wi-Fi connectivity; otherwise
    // (null included) `stop()`. Returns that call's result.
    bool applyConfig(const DataProcessingConfig* config) override;
    // Starts the queue, then (task "431", waited for) takes `building` as the building whose map data is
    // used and registers with the intake. False, with a debug line, without a usable intake.
    bool start(int building);
    // Stops the queue, discarding pending updates and waiting for a running one, unregisters from the
    // intake and forgets the reference connection. Always true.
    bool stop();

    // Posts the update (task "534") and returns; a null state is dropped by the task.
    void onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) override;

    // The hand-off model, run on the queue (public for tests; they read only the map data in memory).
    //
    // Attaches a hand-off to `cur` when it is a roam within 15 s of the reference connection on a known
    // floor, and moves the reference to every connected record.
    void checkForHandOff(const std::shared_ptr<ConnectedAccessPointInfo>& cur);
    // The hand-off from `prev` to `cur` on `floorId`, or null when the floor's data, the probabilities or
    // their mass are missing or the fit fails (or is not finite).
    std::shared_ptr<AccessPointHandOff> getAccessPointHandOff(
        int floorId, const std::shared_ptr<const ConnectedAccessPointInfo>& prev,
        const std::shared_ptr<const ConnectedAccessPointInfo>& cur) const;
    // Per cluster id of the floor where `cur` was recorded: the probability that `cur` is the strongest
    // of the included access points there. Clusters where `cur` is not included get no entry.
    std::unordered_map<int, float> getClusterHandOffProb(
        int floorId, const std::shared_ptr<const ConnectedAccessPointInfo>& prev,
        const std::shared_ptr<const ConnectedAccessPointInfo>& cur) const;
    // The BSSIDs of the floor map recorded at `clusterId` that a phone would roam between, chosen by the
    // two connections' SSIDs, each 16-character BSSID prefix once (the first met), in map order.
    std::vector<std::string> getHandOffIncludedBssidList(int clusterId, const std::string& prevBssid,
                                                         const std::string& curBssid,
                                                         const std::string& prevSsid,
                                                         const std::string& curSsid,
                                                         const BuildingAccessPointInfos& records,
                                                         const FloorRssClusterMap& floorMap) const;
    // True when the building's positioning data is in memory, has access-point records, and they hold
    // `bssid`. Any thread.
    bool isApInBuilding(int building, const std::string& bssid) const;

  private:
    // The update task: a known access point becomes a record, checked for a hand-off and broadcast.
    void processConnectivity(const std::shared_ptr<const WifiConnectivityState>& state);
    // Broadcasts `capi`, logs it, plots it and records it, as the switches say.
    void notifyObservers_processed(const std::shared_ptr<const ConnectedAccessPointInfo>& capi);
    // One debug text: the connection and its record's floor probabilities (connected records only).
    void debugLogWifiConnect(const ConnectedAccessPointInfo& capi) const;
    // Sends the record's JSON text to the developer channel "apEstimate".
    void plotApConnectivity(const ConnectedAccessPointInfo& capi) const;

    IDataSourceListeners* const dataSourceListeners;
    // `buildingId` and `lastConnection` are read and written only by tasks on the queue, and by `stop`
    // after the queue has been stopped and the task running then has ended; the queue's own lock orders
    // those accesses. `lastConnection` never carries a hand-off (it is a copy made before one is
    // attached), so no record keeps earlier records alive.
    int buildingId = -1;
    std::shared_ptr<const ConnectedAccessPointInfo> lastConnection;
    // Smallest accuracy radius a hand-off estimate may claim, real metres.
    const float minHandOffAccuracy = 7.5F;
    std::atomic<bool> beingDestroyed{false};
};

}  // namespace VelnoraCpp

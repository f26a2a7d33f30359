#pragma once

// The SDK's side of the bridge's way up: the start-up outcome and the stored and downloadable map data
// that the bridge's adapters ask for. `install` puts the shared instance into the bridge's slots
// (BridgeVelnoraCoreSyncApiStartup, BridgeVelnoraCoreSyncApiMapData); every entry then runs on the
// engine thread that calls it.
//
// - Start-up: success goes to the host's success handler and then starts location services; a failure
//   or a status update goes to the host's handler. A handler not set is skipped.
// - Map data: every entry is answered by the SDK's map-data store set with `setMapDataStore`. With no
//   store set nothing is stored (nothing, null, -1, false) and a download fails at once, calling its
//   completion once.
//
// Threads: the setters may be called from any thread at any time; an entry uses what was set when it
// started. Handlers and the store are called without any lock held, so they may call back in.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/support/BridgeVelnoraCoreSyncApiMapData.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiStartup.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApi final : public BridgeVelnoraCoreSyncApiStartup,
                                       public BridgeVelnoraCoreSyncApiMapData {
  public:
    // The host application's receivers of the start-up outcome.
    struct StartupHandlers {
        std::function<void()> onSuccess;
        std::function<void(EnumSdkError)> onFailure;
        std::function<void(EnumSdkUpdate)> onStatusUpdate;
    };

    // The process-wide instance, created on first use (thread-safe); never null.
    static std::shared_ptr<BridgeVelnoraCoreSyncApi> shared();
    // Installs the shared instance as the bridge's way up (idempotent; thread-safe).
    static void install();
    // For tests: uninstalls it from the bridge and replaces the shared instance by a new, empty one.
    static void resetForTesting();

    // Replaces the host's start-up handlers.
    void setStartupHandlers(StartupHandlers handlers);
    // Replaces what starts the engine's location services after a successful start-up (the bridge
    // object's start).
    void setLocationServicesStarter(std::function<void()> start);
    // Replaces the SDK's map-data store (null: none).
    void setMapDataStore(std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> store);

    void onSDKSuccess() override;
    void onSDKFailure(EnumSdkError errorCode) override;
    void onSDKStatusUpdate(EnumSdkUpdate update) override;

    std::optional<std::vector<std::string>> jsonDataForPropertyInfos() override;
    std::optional<std::string> jsonDataForPropertyInfo(int64_t propertyId) override;
    std::shared_ptr<VLObjectDataMap> objectDataMapForPropertyData(int64_t propertyId) override;
    std::shared_ptr<VLObjectDataMap> objectDataMapForBuildingData(int64_t buildingId) override;
    int64_t propertyVersion(int64_t propertyId) override;
    int64_t buildingVersion(int64_t buildingId) override;
    bool isPropertyDownloaded(int64_t propertyId) override;
    bool downloadPropertyInfoSync() override;
    void downloadPropertyData(int64_t propertyId, std::function<void(double)> progress,
                              std::function<void()> completed) override;

  private:
    StartupHandlers handlers() const;
    std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> store() const;

    // Guards the members below it; never held while a handler, the starter or the store runs.
    mutable std::mutex mutex_;
    StartupHandlers handlers_;
    std::function<void()> startLocationServices_;
    std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> store_;
};

}  // namespace Velnora

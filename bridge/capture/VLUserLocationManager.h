#pragma once

// The owner of the platform's location manager: it sets up the location service and its authorisation,
// starts and stops fix updates as the engine asks, keeps the latest fix, holds back the fixes that arrive
// before the map-data store has its property descriptions and sends them later in a burst, and turns
// beacon ranging into the bridge's beacon samples. Fixes and beacons go to the intake
// (VLWirelessIntake.h), the bridge's by default.
//
// - Threads: every public operation may be called from any thread. The location manager is made,
//   configured and called only on the main queue, where its delegate calls also arrive; fix handling and
//   the start-up flush run on the global queue of default priority, so two fixes may be handled at once.
// - Fix flow: updates start on the first authorised status report, whether or not the engine has asked
//   (`start` only adds a start while the application is active). A fix is sent once when the store is
//   updated (after the cached fixes); otherwise it is cached. 5 s after the first fix of the process the
//   cache is flushed once whatever the store says; every flush sends each cached fix 10 times in a row.
// - Lifetime: the destructor detaches from the location manager on the main queue, stops the flush
//   timer and waits for the fix tasks still queued; it must not run on the global queue's own tasks.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/capture/VLWirelessIntake.h"
#include "bridge/data/VLGPSLoc.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/DispatchGroup.h"
#include "platform/DispatchQueue.h"
#include "platform/LocationManager.h"

namespace Velnora {

class VLUserLocationManager : public LocationManagerDelegate {
  public:
    // Where the managers come from and where the samples go. A null source: the installed LocationSource
    // at each set-up of the service (a stand-in manager when none is installed); a null intake: the
    // bridge's. The intake must outlive this object.
    struct Dependencies {
        std::shared_ptr<LocationSource> source;
        VLWirelessIntake* intake = nullptr;
    };

    // The delay from the first fix of the process to the start-up flush.
    static constexpr int32_t kStartupFlushDelay_ms = 5000;
    // How many times a flush sends each cached fix.
    static constexpr int kFlushRepeats = 10;
    // The most fixes held back; beyond it the oldest is dropped, so a store that never reports updated
    // neither grows the cache without end nor floods the engine with stale fixes later.
    static constexpr size_t kMaxCachedFixes = 60;

    // Sets up the location service (initLocationService) and, unless off-premise background scanning is
    // allowed, follows the application between background (pause) and foreground (resume).
    VLUserLocationManager();
    explicit VLUserLocationManager(Dependencies dependencies);
    ~VLUserLocationManager() override;

    VLUserLocationManager(const VLUserLocationManager&) = delete;
    VLUserLocationManager& operator=(const VLUserLocationManager&) = delete;

    // Clears `isRunning`, then on the main queue replaces the location manager by a new one configured
    // for navigation (no automatic pausing, best accuracy, no distance filter, background updates and
    // their indicator when off-premise scanning is allowed) and asks for authorisation.
    void initLocationService();
    // The engine wants fixes: sets `isRunning` now; on the main queue starts updates when the
    // application is active.
    void start();
    // Clears `isRunning` now; on the main queue stops updates.
    void stop();
    // On the main queue stops updates; `isRunning` is kept (the application went to the background).
    void pause();
    // When `isRunning` is set now, starts updates on the main queue (the application came back).
    void resume();
    // Asks for always authorisation when `status` is already an authorisation, for when-in-use
    // authorisation otherwise; nothing when the host switched location services off.
    void requestAuthorization(LocationAuthorizationStatus status);
    // The location manager's background-updates permission and background location indicator, set on
    // the main queue (a switch made before the manager exists applies to it once made).
    void doAllowBackgroundUpdates(bool allow);
    void doShowBackgroundLocationIndicator(bool show);
    // Both of the above with `show` when off-premise background scanning is allowed, false otherwise.
    void showBackgroundLocationUpdates(bool show);
    // Whether `newFix` should replace `current` (times in seconds, accuracies in metres); true when
    // there is no current fix. The fix handling does not use it.
    static bool isBetterLocation_comparedWith(const VLGPSLoc* newFix, const VLGPSLoc* current);
    // Sends every cached fix, in order, kFlushRepeats times each, then empties the cache.
    void updateCachedData();
    // On the main queue: stops the regions of a previous call (with a warning), then monitors and ranges
    // one region per UUID text (named by it); a text that is not a UUID is skipped with a warning.
    void startListeningBle(const std::vector<std::string>& uuids);
    // On the main queue: stops monitoring and ranging every region and forgets them.
    void stopListeningBle();

    bool isRunning() const { return isRunning_.load(); }
    // The latest fix, or null before the first.
    std::shared_ptr<VLGPSLoc> currentLoc() const { return currentLoc_.load(); }
    // A copy of the fixes held back now.
    std::vector<VLGPSLoc> cachedLocs() const;
    // The beacon regions of the last startListeningBle, read on the main queue (waits for it).
    std::vector<BeaconRegion> regions() const;

    // Location manager delegate; called on the main queue.
    void locationManagerDidUpdateLocations(const std::vector<CLLocation>& locations) override;
    void locationManagerDidFailWithError(const PlatformError& error) override;
    void locationManagerDidChangeAuthorizationStatus(LocationAuthorizationStatus status) override;
    void locationManagerDidRangeBeacons(const std::vector<RangedBeacon>& beacons,
                                        const BeaconRegion& region) override;

    // Forgets that the start-up flush was armed, so the next fix of the process arms it again (tests).
    static void resetForTesting();

  private:
    // Runs `task` now when on the main queue, else queues it there.
    void onMain(std::function<void()> task);
    // Queues `task` on the global queue, counted in `pending_`.
    void post(std::function<void()> task);
    // The fix handling of one delegate report: the report's last location, or nothing.
    void handleFix(const std::optional<CLLocation>& last);

    std::shared_ptr<LocationSource> source_;
    VLWirelessIntake& intake_;

    std::atomic<bool> isRunning_{false};
    AtomicSharedPtr<VLGPSLoc> currentLoc_;

    // `cacheMutex_` guards the cache; the flush calls the intake with it held, so that a flush's fixes
    // are never interleaved with another flush's or with a newer fix sent after a flush.
    mutable VelnoraCpp::Mutex cacheMutex_;
    std::vector<VLGPSLoc> cachedLocs_ VL_GUARDED_BY(cacheMutex_);

    // Touched only on the main queue.
    std::unique_ptr<LocationManager> mLocationManager_;
    std::vector<BeaconRegion> regions_;

    DispatchQueue& queue_;
    // The fix and flush tasks queued and not yet finished.
    DispatchGroup pending_;
    VelnoraCpp::CallbackTimer flushTimer_;
    bool followsApplication_ = false;
};

}  // namespace Velnora

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/data-sources/signals/gps-cellular/ICoreLocationEstimateIOSListener.h"
#include "engine/data-sources/signals/gps-cellular/IRawGpsCellularListener.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/RateLimitedCounter.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class IDetermineZone;
class IPosition;
class LatLng;
class MercatorTime;

// The intake of the platform's location fixes (GPS, Wi-Fi or cellular based). Every fix is converted to
// map coordinates and broadcast to the raw listeners; a platform indoor fix (one with a floor's
// indoor-map ordinal) that the zone resolver places on a floor is also transformed with the building's
// indoor-map transform and broadcast as a full position to the platform-indoor-fix listeners. The same
// path keeps the engine-wide "receiving unreliable data" flag: in a building that expects indoor fixes,
// an outdoor fix not followed within 10 s by an indoor fix raises it; an indoor fix on a floor clears it.
//
// Bad input: a fix whose latitude, longitude or accuracy is not finite, whose latitude lies outside
// [-90, 90] or longitude outside [-180, 180], or whose map fix is not finite (a pole, an accuracy beyond
// the single-precision range) is dropped before anything else, with a rate-limited error line counting
// the drops: its map point would be meaningless. A fix at the time of the previous one is a repeat and
// is dropped after its log line.
//
// Threads: every operation runs on the caller's thread, broadcasts included; the timer's action runs on
// the timer's thread and only writes Current's atomic flag. The observables guard their listener sets.
// Lifecycle: owned by the data-source manager, which sets the resolver and registers the listeners. The
// destructor releases the timer (stopping its thread), then the observables.
class GpsCellularDataManager : public Observable<IRawGpsCellularListener>,
                               public Observable<ICoreLocationEstimateIOSListener> {
  public:
    static constexpr char kLogTag[] = "GpsCellularDataManager:";

    GpsCellularDataManager();
    ~GpsCellularDataManager() override;

    using Observable<IRawGpsCellularListener>::registerObserver;
    using Observable<IRawGpsCellularListener>::unRegisterObserver;
    using Observable<ICoreLocationEstimateIOSListener>::registerObserver;
    using Observable<ICoreLocationEstimateIOSListener>::unRegisterObserver;

    // Stores the zone resolver of indoor fixes (not owned; null allowed). Any thread.
    void setDetermineZone(IDetermineZone* resolver);

    // An outdoor fix at `time` (Unix ms): position in degrees, accuracy in metres. A null position is
    // ignored.
    void onGpsCellularDataEvent(double time, std::shared_ptr<const LatLng> position, float accuracy);
    // A platform indoor fix with the floor's indoor-map ordinal.
    void onGpsCellularDataEvent(double time, std::shared_ptr<const LatLng> position, float accuracy,
                                int32_t ordinal);

    // Calls onRawGpsCellular(fix, ordinal) on every raw listener, then plots the fix when
    // DeveloperParams::plot_gps is on.
    void notifyObservers_raw_gps(const MercatorTime& fix, std::optional<int32_t> ordinal);
    // Calls onCoreLocationEstimateIOS(position) on every platform-indoor-fix listener; null is ignored.
    void notifyObservers_core_loc_iOS(const std::shared_ptr<const IPosition>& position);
    // Sends the fix's point and accuracy, as one JSON object, to the developer channel "gps_ellipse".
    static void plotGps(const MercatorTime& fix);

    // The latest fix broadcast to the raw listeners, heard or not; empty before the first. A stage that
    // starts listening just after a fix arrived takes it from here (any thread).
    std::optional<RawGpsCellularFix> latestFix() const;

    // Fixes dropped so far for non-finite or out-of-range coordinates or accuracy.
    uint64_t getDroppedFixCount() const { return droppedFixes_.total(); }

  private:
    // The shared start of both feed operations: the validity check, the repeat test and its log line.
    // The map fix when the fix is to be processed, else nothing.
    std::optional<MercatorTime> startFix(double time, const std::shared_ptr<const LatLng>& position,
                                         float accuracy, bool indoor);
    // Starts the unreliable-data timer when the current building expects indoor fixes.
    void armUnreliableDataTimerIfNecessary();

    std::atomic<IDetermineZone*> determineZone_{nullptr};
    const int32_t unreliableDataDelay_ms_ = 10000;
    RateLimitedCounter droppedFixes_;
    // `mutex_` guards the members below it: the host calls the feed operations one at a time, but a
    // replay may feed from another thread, so the repeat test and the timer are taken under the lock. It
    // is never held while calling a listener or the zone resolver.
    mutable Mutex mutex_;
    std::unique_ptr<CallbackTimer> unreliableDataTimer_ VL_GUARDED_BY(mutex_);
    std::optional<double> lastFixTime_ VL_GUARDED_BY(mutex_);
    std::optional<RawGpsCellularFix> latestFix_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp

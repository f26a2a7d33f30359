#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/models/interfaces/IDataProcessingManager.h"
#include "engine/data-processing/dead-reckoning/delta_height/OnPossibleDeltaHeightEventListener.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingBarometerLandmarks.h"
#include "engine/map-data/models/general/BarometerLandmark.h"
#include "engine/map-data/models/general/BarometerLandmarkLink.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class BarometerChange;
class BarometerHorizontalDeltaHeightDetector;
class DataProcessingConfig;
class IDataProcessingListeners;
class IDataSourceListeners;

// Matches the barometric height changes found while the user walks with the barometer landmarks of the
// current floor (stairs, ramps, escalators with a known height difference): each landmark near the user
// whose height difference agrees with the change gets a score, tripled when a link of the previous
// change's matches leads to it, and is shown as a developer toast when barometer toasts are on. The
// landmarks of the floor (all but the near ones that disagree) and the links that continue the matches
// are kept, so that the next change within 30 s can be recognised as the continuation of the same climb.
//
// The building's landmarks come from its positioning data in the map-data manager's memory (never
// loaded here), read on `start` and again at each change while they are missing. A change is dropped
// while the building has no landmarks for the current floor or the user's position is unknown.
//
// Threads: `applyConfig`, `start` and `stop` run on the caller's thread, one at a time; `start` waits
// for its task on the manager's queue "BarometerLandmarkProcessingManager:". `OnPossibleDeltaHeightEvent`
// (the detector's thread) only posts a task. Everything else runs on the queue. The matching state
// persists across `stop` and `start`.
class BarometerLandmarkProcessingManager : public IDataProcessingManager,
                                           private SerialExecutionQueueProvider,
                                           public Observable<OnPossibleDeltaHeightEventListener>,
                                           private OnPossibleDeltaHeightEventListener,
                                           public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "BarometerLandmarkProcessingManager:";

    // Stopped, without a detector; `dataSourceListeners` is borrowed (may be null) and handed to the
    // detector on `start`. The processing bundle is not kept.
    BarometerLandmarkProcessingManager(IDataSourceListeners* dataSourceListeners,
                                       IDataProcessingListeners* dataProcessingListeners);
    // Marks the manager as being destroyed, then stops it.
    ~BarometerLandmarkProcessingManager() override;

    BarometerLandmarkProcessingManager(const BarometerLandmarkProcessingManager&) = delete;
    BarometerLandmarkProcessingManager& operator=(const BarometerLandmarkProcessingManager&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    std::string getLogTag() const override { return kLogTag; }

    // `start(config->getBuildingId())` when the configuration asks for landmark matching; otherwise (null
    // included) `stop()`. Returns that call's result.
    bool applyConfig(const DataProcessingConfig* config) override;
    // Starts the queue and (task "654", waited for) takes `buildingId`, reads its landmarks, creates the
    // detector when there is none (it subscribes to barometer samples) and listens to it. Always true.
    bool start(int32_t buildingId);
    // Stops the queue, discarding pending changes and waiting for a running one, then unsubscribes the
    // detector and drops it. Always true.
    bool stop();

    // A height change from the detector (its thread): posts task "1234" with the change and returns.
    void OnPossibleDeltaHeightEvent(std::shared_ptr<const BarometerChange> change) override;

    // ---- The matching, run on the queue (public for tests, which call it while the manager is stopped).

    // Whether `change` continues the previous change: the same floor, a previous change less than 30 s
    // (middle to middle) before, and the user within 50 m of one of the kept landmarks. When it cannot
    // continue, the kept landmarks and links are dropped and `change` starts a new climb.
    bool isConnectedToPrevChange(const BarometerChange& change);
    // Scores the current floor's landmarks near the user against `change`, reports the matches and keeps
    // the floor's landmarks and the matches' continuing links for the next change.
    void findAndReportMatchingLandmarks(bool connected, const BarometerChange& change);
    // Both, for a change that passed the gate; a change while the user's position is unknown is skipped.
    void processBarometerChange(const BarometerChange& change);

    // How well a change of `value` metres agrees with a landmark of `ref` metres: `maxProb` within 10 %
    // of |ref|, falling linearly to 0 at 3 `sigma` beyond that band, and 0 further out or for values that
    // are not finite; always within [0, maxProb].
    static double getLinearProb(double ref, double value, double maxProb, double sigma);

    // The change's height difference with its sign: negative when the barometric height fell.
    static double signedDeltaHeight(const BarometerChange& change);

    // The matching state (read on the queue, or while stopped).
    int32_t getBuildingId() const { return buildingId_; }
    int32_t getPrevFloorId() const { return prevFloorId_; }
    const ValTime& getPrevChange() const { return prevChange_; }
    const std::vector<std::shared_ptr<BarometerLandmark>>& getPrevLandmarks() const { return prevLandmarks_; }
    const std::vector<std::shared_ptr<BarometerLandmarkLink>>& getPrevLinks() const { return prevLinks_; }
    // Whether a detector is held (created by `start`, dropped by `stop`).
    bool hasDetector() const;

  private:
    // Task "1234": the gate, then processBarometerChange.
    void onChange(const BarometerChange& change);
    // The building's landmarks, read from its positioning data in memory when not held yet; null when
    // there are none.
    std::shared_ptr<BuildingBarometerLandmarks> landmarksOf(int32_t buildingId);
    // The current floor's landmarks of the current building; null when there are none.
    std::shared_ptr<FloorBarometerLandmarks> currentFloorLandmarks();
    // The user's position as a map point, when it is known and finite.
    static std::optional<Mercator> userPoint();
    // Whether `point` is closer than the landmark range to the landmark's start or end point.
    bool isNear(const Mercator& point, const BarometerLandmark& landmark) const;
    // Sends the match's toast when barometer toasts are on.
    void toastMatch(int32_t landmarkId, const BarometerLandmark& landmark, const BarometerChange& change,
                    double score) const;

    IDataSourceListeners* const dataSourceListeners_;
    // The fields below `detectorMutex_` are read and written only by tasks on the queue, and by the
    // public matching operations while the manager is stopped (tests).
    int32_t buildingId_ = -1;
    // The longest time between the middles of two changes of one climb, ms.
    const float maxChangeGap_ms_ = 30000.0f;
    // How close the user must be to a landmark's start or end point, real metres.
    const float landmarkRange_m_ = 50.0f;
    // The score of a perfect agreement.
    const float maxMatchProb_ = 1.0f;
    // The height tolerance scale, metres: agreement falls to 0 at three times this.
    const float deltaHeightSigma_ = 0.15f;
    int32_t prevFloorId_ = -1;
    // Value -1 before the first change; value 0 and the middle time of the last processed change after.
    ValTime prevChange_{-1.0f, 0.0};
    std::vector<std::shared_ptr<BarometerLandmark>> prevLandmarks_;
    std::vector<std::shared_ptr<BarometerLandmarkLink>> prevLinks_;
    HashMap<int32_t, BuildingBarometerLandmarks> buildingLandmarks_;
    // `detectorMutex_` guards `detector_`: task "654" creates it, `stop` takes it out after the queue has
    // stopped and destroys it outside the lock (its destructor waits for its own running task, which may
    // call this manager).
    mutable Mutex detectorMutex_;
    std::shared_ptr<BarometerHorizontalDeltaHeightDetector> detector_ VL_GUARDED_BY(detectorMutex_);
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp

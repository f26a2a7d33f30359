/*
 * Turns barometric height changes into matches with known landmarks of the current floor. The
 * detector calls in from its own thread, the change is posted to the serial queue, and there it
 * passes a gate, is compared with the previous change and is then scored against the floor's
 * landmarks. Each processed change leaves its time, landmarks and links behind as the input for
 * judging the next one, so changes must be handled one at a time and in order. Building, floor and
 * user position are looked up afresh for each change; the resulting score ends in a developer
 * toast.
 */
#include "engine/data-processing/barometer-landmark/BarometerLandmarkProcessingManager.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "engine/core/Current.h"
#include "engine/data-processing/dead-reckoning/delta_height/BarometerHorizontalDeltaHeightDetector.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/BarometerChange.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/FloorBarometerLandmarks.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

// Lifetime: `stop` stops the queue first, which discards the pending changes and waits for the running
// one, and only then drops the detector, so no task of this manager can be using it; the detector's own
// destructor then waits for its running task, whose call into this manager only posts to the stopped
// queue (and is ignored there).

namespace VelnoraCpp {

namespace {

constexpr char kStartTaskTag[] = "654";
constexpr char kChangeTaskTag[] = "1234";
// How close a link's point must be to a landmark's end point to belong to it, real metres.
constexpr float kLinkRange_m = 1.0f;
// A link into a landmark multiplies its score by this.
constexpr double kLinkedScoreFactor = 3.0;

// The distance between two map points in real metres.
float distance_m(const IPoint& a, const IPoint& b) {
    return MathCalc::distance(a, b) * Current::map_to_real_scf.load();
}

}  // namespace

BarometerLandmarkProcessingManager::BarometerLandmarkProcessingManager(
    IDataSourceListeners* dataSourceListeners, IDataProcessingListeners*)
    : SerialExecutionQueueProvider(kLogTag), dataSourceListeners_(dataSourceListeners) {}

BarometerLandmarkProcessingManager::~BarometerLandmarkProcessingManager() {
    debugLog.v("%s destructor", kLogTag);
    // Set before `stop`, so that `isBeingDestroyed` already answers true while `stop` waits for a
    // running task.
    beingDestroyed_.store(true);
    stop();
}

bool BarometerLandmarkProcessingManager::applyConfig(const DataProcessingConfig* config) {
    if (config != nullptr && config->isProcessBarometerLandmark()) return start(config->getBuildingId());
    return stop();
}

bool BarometerLandmarkProcessingManager::start(int32_t buildingId) {
    // The queue has to run before the task is posted, because a stopped queue refuses work.
    // Setting the building inside the task keeps `buildingId_` from changing in the middle of a
    // match.
    getExecutor()->start();
    getExecutor()->enqueueAndWait(kStartTaskTag, [this, buildingId] {
        buildingId_ = buildingId;
        // Called only to fill the cache; the result is ignored because missing landmarks are no
        // failure here and are looked up again at the next change.
        landmarksOf(buildingId);
        MutexLock lock(detectorMutex_);
        // A repeated start, for example with another building, keeps the existing detector and
        // only changes the building.
        if (detector_ == nullptr) {
            detector_ = std::make_shared<BarometerHorizontalDeltaHeightDetector>(dataSourceListeners_);
        }
        detector_->setOnPossibleDeltaHeightEventListener(this);
        return true;
    });
    return true;
}

bool BarometerLandmarkProcessingManager::stop() {
    getExecutor()->stopAndEmptyQueue(false);
    std::shared_ptr<BarometerHorizontalDeltaHeightDetector> detector;
    {
        // Taking the pointer out under the lock leaves the field null, so a second `stop`, such as
        // the destructor's, finds no detector and skips the steps below.
        MutexLock lock(detectorMutex_);
        detector = std::move(detector_);
        detector_.reset();
    }
    if (detector != nullptr) {
        detector->setOnPossibleDeltaHeightEventListener(nullptr);
        detector->unRegisterSensorDataObserver();
    }
    return true;
}

bool BarometerLandmarkProcessingManager::hasDetector() const {
    MutexLock lock(detectorMutex_);
    return detector_ != nullptr;
}

void BarometerLandmarkProcessingManager::OnPossibleDeltaHeightEvent(
    std::shared_ptr<const BarometerChange> change) {
    if (change == nullptr) return;
    // The task holds the change itself: the detector lets go of it as soon as this call returns, so a
    // weak reference would have expired before the task ran.
    getExecutor()->enqueueWork(
        kChangeTaskTag, [this, change = std::move(change)] { onChange(*change); },
        SerialExecutionQueue::CRITICAL);
}

void BarometerLandmarkProcessingManager::onChange(const BarometerChange& change) {
    // A change on a floor without landmarks ends here and leaves the matching state untouched, so
    // it neither continues nor breaks a climb.
    const std::shared_ptr<FloorBarometerLandmarks> floor = currentFloorLandmarks();
    if (floor == nullptr || floor->getBarometerLandmarksMap().empty()) return;
    processBarometerChange(change);
}

void BarometerLandmarkProcessingManager::processBarometerChange(const BarometerChange& change) {
    // Tested before the connection check, since that check may clear the kept climb; a change
    // skipped here leaves it as it was.
    if (!userPoint().has_value()) {
        debugLog.v("%s change at %.0f skipped: the user's position is unknown", kLogTag,
                   change.getTimestampAtMiddlePoint());
        return;
    }
    // Must come before the matching, which overwrites the previous change, landmarks and links
    // that this answer is based on.
    const bool connected = isConnectedToPrevChange(change);
    findAndReportMatchingLandmarks(connected, change);
}

bool BarometerLandmarkProcessingManager::isConnectedToPrevChange(const BarometerChange& change) {
    const int32_t floorId = Current::floor_id.load();
    const double middle_ms = change.getTimestampAtMiddlePoint();
    // The value -1 marks that no change has been processed yet; only -1 and 0 are ever stored, so
    // the exact comparison holds. With a previous middle at 100000 ms, a change at 125000 ms may
    // continue the climb, while one at 130000 ms may not, as the gap must be below 30000 ms.
    const bool mayContinue = floorId == prevFloorId_ && prevChange_.getValue() != -1.0f &&
                             middle_ms - prevChange_.getTimestamp() < static_cast<double>(maxChangeGap_ms_);
    if (!mayContinue) {
        prevChange_ = ValTime(0.0f, middle_ms);
        prevLandmarks_.clear();
        prevLinks_.clear();
        prevFloorId_ = floorId;
        return false;
    }
    const std::optional<Mercator> user = userPoint();
    // The position is read anew and may have become unknown since the caller looked; the kept
    // state then stays unchanged.
    if (!user.has_value()) return false;
    for (const std::shared_ptr<BarometerLandmark>& landmark : prevLandmarks_) {
        if (landmark != nullptr && isNear(*user, *landmark)) {
            prevFloorId_ = floorId;
            return true;
        }
    }
    return false;
}

void BarometerLandmarkProcessingManager::findAndReportMatchingLandmarks(bool connected,
                                                                        const BarometerChange& change) {
    const std::shared_ptr<FloorBarometerLandmarks> floor = currentFloorLandmarks();
    const std::optional<Mercator> user = userPoint();
    if (floor == nullptr || !user.has_value()) return;
    const double changeHeight = signedDeltaHeight(change);
    std::vector<std::shared_ptr<BarometerLandmark>> candidates;
    std::vector<std::shared_ptr<BarometerLandmarkLink>> links;

    for (const auto& [landmarkId, landmark] : floor->getBarometerLandmarksMap()) {
        if (landmark == nullptr) continue;
        if (!isNear(*user, *landmark)) {
            // A landmark out of range is kept without a score, because the user may have come near
            // it by the next change, when the kept landmarks are tested again. A near landmark
            // that disagrees in height is dropped below.
            candidates.push_back(landmark);
            continue;
        }
        const double landmarkHeight = static_cast<double>(landmark->getDeltaHeight());
        double score = getLinearProb(landmarkHeight, changeHeight, maxMatchProb_, deltaHeightSigma_);
        if (score <= 0.0) continue;
        // Walking the landmark in its own direction enters it at its start and continues through the
        // links that leave its end; walking it against its direction, the other way round.
        const bool alongLandmark = changeHeight * landmarkHeight > 0.0;
        const Mercator& entry = alongLandmark ? landmark->getStartMercator() : landmark->getEndMercator();
        if (connected) {
            // Several links to the same entry still triple the score only once. A full match of
            // 1.0 thus becomes 3.0, so the final score is not a probability. It affects the toast
            // alone: whether a landmark is kept was settled by the score being above 0.
            for (const std::shared_ptr<BarometerLandmarkLink>& link : prevLinks_) {
                if (link != nullptr && distance_m(link->getLinkedMercator(), entry) <= kLinkRange_m) {
                    score *= kLinkedScoreFactor;
                    break;
                }
            }
        }
        for (const BarometerLandmarkLink& link : landmark->getLinkedLandmarks()) {
            const bool leavesEnd =
                distance_m(link.getStartedMercator(), landmark->getEndMercator()) <= kLinkRange_m;
            // A link that does not start within 1 m of the landmark's end counts as leaving its
            // start. Both tests are strict, so a height product of 0 keeps no link. The kept link
            // is a copy, independent of the landmark's own list.
            if (leavesEnd ? alongLandmark : changeHeight * landmarkHeight < 0.0) {
                links.push_back(std::make_shared<BarometerLandmarkLink>(link));
            }
        }
        toastMatch(landmarkId, *landmark, change, score);
        candidates.push_back(landmark);
    }
    // Stored only after the loop, which still reads the old `prevLinks_`. This also happens when
    // nothing matched, so the next change is timed from this one.
    prevChange_ = ValTime(0.0f, change.getTimestampAtMiddlePoint());
    prevLandmarks_ = std::move(candidates);
    prevLinks_ = std::move(links);
}

double BarometerLandmarkProcessingManager::getLinearProb(double ref, double value, double maxProb,
                                                         double sigma) {
    const double diff = std::fabs(ref - value);
    const double tolerance = 0.1 * std::fabs(ref);
    // A NaN or infinite height on either side makes `diff` non-finite, so this one test covers
    // both.
    if (!std::isfinite(diff) || !std::isfinite(maxProb)) return 0.0;
    if (diff < tolerance) return maxProb;
    // The limit counts from `ref` itself. With `ref` 3.0, `maxProb` 1 and `sigma` 0.15, the
    // tolerance is 0.3 and the limit 0.45: a value of 3.2 gives 1, 3.4 gives 1 - 0.1 / 0.45 =
    // 0.78, and 3.5 gives 0. The negated form also sends a NaN `sigma` to 0.
    if (!(diff <= 3.0 * sigma)) return 0.0;
    const double score = maxProb - (diff - tolerance) / (3.0 * sigma);
    // Also catches 0/0 for a zero sigma at a zero difference.
    if (!(score > 0.0)) return 0.0;
    return score < maxProb ? score : maxProb;
}

double BarometerLandmarkProcessingManager::signedDeltaHeight(const BarometerChange& change) {
    // The direction alone decides the sign: 2.5 and -2.5 both become -2.5 for DOWN and 2.5 for any
    // other direction.
    const double height = std::fabs(change.getDeltaHeight());
    return change.getDirection() == BarometerChange::DOWN ? -height : height;
}

std::shared_ptr<BuildingBarometerLandmarks> BarometerLandmarkProcessingManager::landmarksOf(
    int32_t buildingId) {
    std::shared_ptr<BuildingBarometerLandmarks> landmarks = buildingLandmarks_.get(buildingId);
    // A negative id, such as the initial -1, is never looked up. A null result is not stored, so
    // the next call tries again, whereas landmarks once found are held for the manager's lifetime.
    if (landmarks != nullptr || buildingId < 0) return landmarks;
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    landmarks = data != nullptr ? data->getBuildingBarometerLandmarks() : nullptr;
    if (landmarks != nullptr) {
        buildingLandmarks_.set(buildingId, landmarks);
        debugLog.v("%s building %d: landmarks on %d floors", kLogTag, buildingId,
                   static_cast<int>(landmarks->getFloorBarometerLandmarksMap().size()));
    }
    return landmarks;
}

std::shared_ptr<FloorBarometerLandmarks> BarometerLandmarkProcessingManager::currentFloorLandmarks() {
    const std::shared_ptr<BuildingBarometerLandmarks> building = landmarksOf(buildingId_);
    const int32_t floorId = Current::floor_id.load();
    // A negative floor id is treated as no current floor.
    if (building == nullptr || floorId < 0) return nullptr;
    return building->getFloorBarometerLandmarksMap().get(floorId);
}

std::optional<Mercator> BarometerLandmarkProcessingManager::userPoint() {
    const std::optional<Position> position = Current::user_position.get();
    // A NaN coordinate would make every range comparison false and so pass for a user who is far
    // from all landmarks; it is reported as an unknown position instead.
    if (!position.has_value() || !std::isfinite(position->getX()) || !std::isfinite(position->getY())) {
        return std::nullopt;
    }
    return Mercator(position->getX(), position->getY());
}

bool BarometerLandmarkProcessingManager::isNear(const Mercator& point,
                                                const BarometerLandmark& landmark) const {
    // Being near one end is enough, but the middle does not count: halfway between end points 120
    // m apart the user is 60 m from both, and so not near.
    return distance_m(point, landmark.getStartMercator()) < landmarkRange_m_ ||
           distance_m(point, landmark.getEndMercator()) < landmarkRange_m_;
}

void BarometerLandmarkProcessingManager::toastMatch(int32_t landmarkId, const BarometerLandmark& landmark,
                                                    const BarometerChange& change, double score) const {
    // Tested first, so that no text is built while barometer toasts are off.
    if (!DeveloperParams::toast_barometer) return;
    std::ostringstream text;
    text << "You were at landmark " << landmarkId << " \nLM " << landmark.getDeltaHeight() << " DH "
         << signedDeltaHeight(change) << " Possibility " << score;
    DeveloperManager::getInstance()->onToastMessage(text.str());
}

}  // namespace VelnoraCpp

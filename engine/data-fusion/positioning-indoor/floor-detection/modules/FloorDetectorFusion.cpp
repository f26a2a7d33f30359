/*
 * Decides when floor evidence may start or reset the particle filter, and with which position.
 * User input and building entrances become queued tasks that put a floor event with probability 1
 * into the floor buffers and, when a position came along, pass it to the gate. The gate weighs it
 * against the current floor, the last initialisation and the last reset, turns away coarse or
 * stretched positions, and records an accepted initialisation. Its final step stores floor,
 * source, accuracy and time, against which later evidence is measured, and then calls the
 * initialisation listener.
 */
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorUtils.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorUpdateEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmInitializationListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmZoneChecker.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/core-models/Ellipse.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design
//
// State. Every field is read and written on `queue` only, so none needs a lock. The one exception is the
// constructor: it finishes its own state (building data, floor tables, barometer mode, building
// initialisation time) before it registers with the bundles, so that no task, which a registered
// listener may post at once, ever sees a field half written. `beingDestroyed` is atomic because
// observables read it on their threads.
//
// The gate. `initializeIfNecessary` is the only path to the particle filter. A new floor is validated
// against the height change in progress before anything is recorded, so the floor-change history holds
// only changes that were sent to the filter; a reset is neither validated nor recorded.
//
// Destruction stops the queue first (a running task ends, queued ones are dropped), so no task sees the
// fields released afterwards, then unregisters; the queue itself is destroyed last.

namespace VelnoraCpp {

const std::string FloorDetectorFusion::kLogTag = "FloorDetectorFusion:";

namespace {

// Tags of the tasks queued here.
constexpr char kUserInputTaskTag[] = "437";
constexpr char kBuildingEntranceTaskTag[] = "438";

// Limits of the gate.
constexpr float kMaxInitAccuracy_m = 60.0f;
constexpr float kStretchedRatio = 5.0f;
// A position is refused as stretched only when both limits are passed: with a width-to-height
// ratio of 6, an accuracy of 12 m is refused and one of 8 m goes through.
constexpr float kStretchedMinAccuracy_m = 10.0f;
constexpr float kBestSameSourceAccuracy_m = 10.0f;
// The gate's trace spells this limit out as a literal 5000.0 ms, so a new value has to be entered
// there too.
constexpr float kResetWindowMillis = 5000.0f;
constexpr float kIsolineProbability = 0.68f;
// The accuracy range (metres) into which the filter clamps the accuracy of a reset and of an
// initialisation.
constexpr float kResetMinAccuracy_m = 7.5f;
constexpr float kResetMaxAccuracy_m = 22.5f;
constexpr float kInitMinAccuracy_m = 15.0f;
constexpr float kInitMaxAccuracy_m = 30.0f;

const char* yesNo(bool value) { return value ? "Yes" : "No"; }

// An ordered comparison with NaN is false, so without this check a NaN accuracy would slip past
// the gate's upper limit instead of being refused by it.
bool isFinitePoint(const IPointAccuracy& position) {
    return std::isfinite(position.getX()) && std::isfinite(position.getY()) &&
           std::isfinite(position.getVarX()) && std::isfinite(position.getVarY()) &&
           std::isfinite(position.getCovXY());
}

}  // namespace

FloorDetectorFusion::FloorDetectorFusion(int32_t pId, int32_t bId,
                                         OnAlgorithmInitializationListener* initListener,
                                         OnAlgorithmZoneChecker* zoneChecker,
                                         IDataSourceListeners* dataSourceListeners,
                                         IDataProcessingListeners* dataProcessingListeners,
                                         IAssistedPositioningRequests* assistedRequests)
    : FloorDetector(pId, bId, initListener, zoneChecker, dataSourceListeners, dataProcessingListeners,
                    assistedRequests),
      queue(kLogTag),
      floorBufferManager(this, locStateChangeRatio, bufferDetailedDebug),
      floorChangeHistory(historySize) {
    debugLog.d("%s VelnoraStatus constructor. pId: %d, bId: %d", kLogTag.c_str(), pId, bId);
    if (bId > 0) {
        buildingDataPos = MapDataManager::getInstance()->getOrDownloadBuildingDataPos(bId);
        populateFloorIdToFloorNumberMap();
        populateFloorHeight();
    }
    buildingInitTime = TimeHelper::unixTime_ms();
    if (dataSourceListeners_ != nullptr) {
        // No task can run yet: applied directly.
        if (const std::optional<float> hz = dataSourceListeners_->getSensorSamplingFreq(Common::BAROMETER)) {
            // A sampling rate that is not known yet leaves the barometer mode as it was.
            processZeroBarometerSamplingFrequency(*hz);
        }
    }
    registerWithBundles();
}

FloorDetectorFusion::~FloorDetectorFusion() {
    debugLog.v("%s destructor", kLogTag.c_str());
    beingDestroyed.store(true);
    queue.stopAndEmptyQueue(false);
    unRegisterFromBundles();
}

// Calling into a bundle that is itself being destroyed would touch an object that is coming apart,
// so both registration and unregistration pass over it.
bool FloorDetectorFusion::isLive(const IBeingDestroyed* bundle) {
    return bundle != nullptr && !bundle->isBeingDestroyed();
}

// The bundles receive the plain `this` pointer. Each registration therefore needs its counterpart
// in `unRegisterFromBundles`, or a bundle could go on calling a destroyed detector.
void FloorDetectorFusion::registerWithBundles() {
    if (isLive(dataSourceListeners_)) dataSourceListeners_->registerCoreLocationEstimateIOSListener(this);
    if (isLive(dataProcessingListeners_)) {
        IDataProcessingListeners& bundle = *dataProcessingListeners_;
        bundle.registerSmoothWifiListener(this);
        bundle.registerSmoothBleListener(this);
        bundle.registerWifiRssPositionListener(this);
        bundle.registerBleRssPositionListener(this);
        bundle.registerFloorChangeListener(this);
        bundle.registerWifiConnectivityListener(this);
        bundle.registerBeaconProximityListener(this);
        bundle.registerBleAdHocListener(this);
        bundle.registerGpsCellularListener(this);
    }
}

void FloorDetectorFusion::unRegisterFromBundles() {
    if (isLive(dataSourceListeners_)) dataSourceListeners_->unRegisterCoreLocationEstimateIOSListener(this);
    if (isLive(dataProcessingListeners_)) {
        IDataProcessingListeners& bundle = *dataProcessingListeners_;
        bundle.unRegisterSmoothWifiListener(this);
        bundle.unRegisterSmoothBleListener(this);
        bundle.unRegisterWifiRssPositionListener(this);
        bundle.unRegisterBleRssPositionListener(this);
        bundle.unRegisterFloorChangeListener(this);
        bundle.unRegisterWifiConnectivityListener(this);
        bundle.unRegisterBeaconProximityListener(this);
        bundle.unRegisterBleAdHocListener(this);
        bundle.unRegisterGpsCellularListener(this);
    }
}

// An empty table means the floors are not known, and then any floor is let through; refusing would
// block all evidence for as long as the table is empty.
bool FloorDetectorFusion::isFloorOfBuilding(int32_t floorId) const {
    return floorIdToFloorNumber.empty() || floorIdToFloorNumber.contains(floorId);
}

// The buffer event is USER_INPUT whether or not the input is reliable; `reliable` changes just the
// source given to the gate, where it counts in the priority and same-source checks. Without a
// position the buffers are updated but the filter is left alone.
void FloorDetectorFusion::processUserInput(int32_t floorId, bool reliable,
                                           std::shared_ptr<const IPointAccuracy> position) {
    queue.enqueueWork(
        kUserInputTaskTag,
        [this, floorId, reliable, position = std::move(position)] {
            debugLog.v("%s processUserInput (%s): floorId: %s", kLogTag.c_str(),
                       reliable ? "ReliableInitPos" : "Not ReliableInitPos",
                       getFloorShortName(floorId).c_str());
            if (!isFloorOfBuilding(floorId)) {
                debugLog.d("%s processUserInput: floor %d is not a floor of building %d, ignored",
                           kLogTag.c_str(), floorId, bId);
                return;
            }
            const double now = TimeHelper::unixTime_ms();
            FloorUpdateEvent event(USER_INPUT, now);
            event.estimates.emplace_back(floorId, Prob(1.0));
            // Taken before the insert, because the gate uses this snapshot as the starting
            // probabilities of the first recorded change. Afterwards the map would already reflect
            // the new input.
            prevFloorProbs = floorBufferManager.getProbMap();
            floorBufferManager.insert(event);
            floorBufferManager.debugLogBufferStatus();
            if (position != nullptr) {
                initializeIfNecessary(floorId, reliable ? USER_INPUT : USER_INPUT_INIT_NOT_RELIABLE, position,
                                      now, std::nullopt);
            }
        },
        SerialExecutionQueue::CRITICAL);
}

// Acts only when the session and the location services have run long enough and the last
// initialisation, if there was one, is recent enough. A positive floor id is treated as a move
// between buildings, any other as going outdoors. For the latter the gate returns at once, so the
// buffers change but the filter does not.
void FloorDetectorFusion::processBuildingEntrance(int32_t floorId,
                                                  std::shared_ptr<const IPointAccuracy> position) {
    queue.enqueueWork(
        kBuildingEntranceTaskTag,
        [this, floorId, position = std::move(position)] {
            const double now = TimeHelper::unixTime_ms();
            // The difference is taken in double and narrowed afterwards. At about 1.7e12 ms a
            // float moves in steps of 131072 ms, more than two minutes.
            const auto dtSession = static_cast<float>(now - Current::session_start_time);
            const auto dtLocation = static_cast<float>(now - Current::location_services_start_time);
            // Before the first initialisation the elapsed time is set to 0, which passes the
            // window test; the raw difference would be the whole Unix time.
            const auto dtInit = lastInitTime > 0.00001 ? static_cast<float>(now - lastInitTime) : 0.0f;
            const bool process = dtSession > minSessionTimeMillis &&
                                 dtLocation > minLocationServicesTimeMillis && dtInit < initWindowMillis;
            debugLog.v(
                "%s processBuildingEntrance: floor: %s -> Process: %s, dT_session_s: %.1f (> TH: %.1f), "
                "dT_location_services_s: %.1f (> TH: %.1f), dT_b_init_s: %.1f (< TH: %.1f)",
                kLogTag.c_str(), getFloorShortName(floorId).c_str(), process ? "Y" : "N", dtSession * 0.001,
                minSessionTimeMillis * 0.001, dtLocation * 0.001, minLocationServicesTimeMillis * 0.001,
                dtInit * 0.001, initWindowMillis * 0.001);
            if (!process) return;
            if (floorId > 0 && !isFloorOfBuilding(floorId)) {
                debugLog.d("%s processBuildingEntrance: floor %d is not a floor of building %d, ignored",
                           kLogTag.c_str(), floorId, bId);
                return;
            }
            const DataSources source = floorId > 0 ? BUILDING_TO_BUILDING : INDOOR_TO_OUTDOOR;
            FloorUpdateEvent event(source, now);
            event.estimates.emplace_back(floorId, Prob(1.0));
            prevFloorProbs = floorBufferManager.getProbMap();
            floorBufferManager.insert(event);
            floorBufferManager.debugLogBufferStatus();
            if (position != nullptr) initializeIfNecessary(floorId, source, position, now, std::nullopt);
        },
        SerialExecutionQueue::CRITICAL);
}

void FloorDetectorFusion::onSensorSamplingFreqChange(Common::SensorType type, float hz) {
    if (type != Common::BAROMETER) return;
    // The floor buffers belong to the queue: the change of their state runs there.
    queue.enqueueWork([this, hz] { processZeroBarometerSamplingFrequency(hz); },
                      SerialExecutionQueue::CRITICAL);
}

// Only a negative rate switches the mode on and updates the barometer state of the floor buffers;
// 0 counts like a positive rate and switches it off. The switch is static in AlgorithmParams, so
// it is not tied to this detector.
void FloorDetectorFusion::processZeroBarometerSamplingFrequency(float hz) {
    if (hz < 0.0f) {
        AlgorithmParams::setRunZeroBarometer(true);
        floorBufferManager.updateBarometerState();
    } else {
        AlgorithmParams::setRunZeroBarometer(false);
    }
}

// Evidence ends in one of three ways: an initialisation (new floor, filter without a zone, or
// better evidence soon after the last start), a reset (same floor, with the filter out of service
// or a re-placement allowed), or nothing. The early returns leave the current floor and the
// last-initialisation fields untouched, so refused evidence does not influence the next decision.
// Must run on `queue`.
void FloorDetectorFusion::initializeIfNecessary(int32_t floorId, DataSources source,
                                                std::shared_ptr<const IPointAccuracy> position, double time,
                                                std::optional<HeadingData> heading, bool replacement) {
    if (floorId <= 0 || position == nullptr) return;
    if (!std::isfinite(time) || !isFinitePoint(*position) || !isFloorOfBuilding(floorId)) {
        debugLog.d(
            "%s initializeIfNecessary: SKIPPED %s evidence for floor %d: not a floor of the building, or "
            "a time or position that is not a number",
            kLogTag.c_str(), DetectorUtils::debugDataSources(source).c_str(), floorId);
        return;
    }

    const bool needsInit = zoneChecker_ != nullptr && zoneChecker_->getAlgorithmZone() == nullptr;
    bool initialize = floorId != curFloorId || needsInit;
    bool poorPrevInit = false;
    const auto sinceInit = static_cast<float>(time - lastInitTime);
    // While the filter has its zone, a fresh start on the same floor is possible only inside this
    // window. Later evidence for that floor can at most reset the filter.
    if (!initialize && sinceInit < initWindowMillis) {
        initialize = checkInitPriority(lastInitSource, source, false);
        if (!initialize && source == lastInitSource && lastInitAccuracy != nullptr) {
            const float candidate = std::max(position->getAccuracy(), kBestSameSourceAccuracy_m);
            // Smaller is better, and new evidence of the same source must beat half the previous
            // value, with both sides raised to at least 10 m. After 40 m the bar is 20 m, so 18 m
            // starts again and 25 m does not. After 20 m or less the bar is 10 m, which no
            // candidate can go below, so repeated starts come to an end.
            const float previous =
                std::max(0.5f * lastInitAccuracy->getAccuracy(), kBestSameSourceAccuracy_m);
            if (candidate < previous) initialize = poorPrevInit = true;
        }
    }
    const double lastResetMs = Current::last_particle_filter_reset_ms.load();
    const auto sinceReset = static_cast<float>(time - lastResetMs);
    const bool resetDue = sinceReset > kResetWindowMillis;
    const bool serviceInit = Current::algorithm_service_init.load();
    // A filter that no longer counts as initialised is reset with the next evidence that passes here,
    // whatever its source. A re-placement resets a filter that still runs and places its cloud anew from
    // this evidence, so only evidence ranked at least as high as the last initialisation's may do it: a
    // coarser source would throw away a better start and the heading and step length learned since.
    const bool placeAnew =
        replacement && floorId == curFloorId && checkInitPriority(lastInitSource, source, true);
    // An initialisation takes precedence, and a reset keeps 5 s of distance from both the last
    // reset and the last start. With the service out, a reset 20 s ago and a start 3 s ago,
    // nothing happens yet.
    const bool needsReset =
        !initialize && (!serviceInit || placeAnew) && resetDue && !(sinceInit < kResetWindowMillis);
    if (!initialize && !needsReset) return;

    const float accuracy = position->getAccuracy();
    std::ostringstream text;
    text << std::setprecision(3);
    text << kLogTag << " initializeIfNecessary\n"
         << "initialize: " << yesNo(initialize) << "\n"
         << "    changeOfFloor: " << yesNo(floorId != curFloorId) << "\n"
         << "    does_algorithm_need_init: " << yesNo(needsInit) << "\n"
         << "init_due_to_poor_prev_init: " << yesNo(poorPrevInit) << "\n"
         << "does_algorithm_need_reset: " << yesNo(needsReset) << "\n"
         << "    replacement: " << yesNo(placeAnew) << "\n"
         << "    algorithm_service_init: " << yesNo(serviceInit) << "\n"
         << "    reset_time_diff_exceeds_th: " << sinceReset << " ms > 5000.0 ms -> " << yesNo(resetDue)
         << "\n"
         << "        last_particle_filter_reset_ms: " << lastResetMs << " ms\n"
         << "curFId: " << getFloorShortName(curFloorId) << ", newFId: " << getFloorShortName(floorId) << ", "
         << "prevSource: " << DetectorUtils::debugDataSources(lastInitSource) << ", "
         << "newSource: " << DetectorUtils::debugDataSources(source) << "\n"
         << "accuracy: " << accuracy << ", ";
    // Holds for resets as well as initialisations; exactly 60 m still passes.
    if (accuracy > kMaxInitAccuracy_m) {
        text << "\n-> SKIPPED due to Accuracy of " << accuracy << " (TH: " << kMaxInitAccuracy_m << ")";
        debugLog.d("%s", text.str().c_str());
        return;
    }
    const std::shared_ptr<Ellipse> ellipse = GaussianCalc::getGaussianIsoline(*position, kIsolineProbability);
    if (ellipse == nullptr) return;
    const float ratio = ellipse->GetWidthToHeightRatio();
    text << "w: " << ellipse->getWidth() << ", "
         << "h: " << ellipse->getHeight() << ", "
         << "w_to_h_ratio: " << ratio << ", "
         << "ellipse_area: " << ellipse->getArea() << ", ";
    if (ellipse->isStretchedEllipse(kStretchedRatio) && accuracy > kStretchedMinAccuracy_m) {
        text << "\n-> SKIPPED due to w_to_h_ratio: " << ratio << " > (TH: " << kStretchedRatio << ")"
             << " and accuracy: " << accuracy << " > (TH: " << kStretchedMinAccuracy_m << ")";
        debugLog.d("%s", text.str().c_str());
        return;
    }
    if (poorPrevInit) text << "\n-> init_due_to_poor_prev_init";
    debugLog.d("%s", text.str().c_str());

    // Also entered for a fresh start on the current floor. For a source other than the barometer,
    // the entry handed to the history then has the same floor on both sides.
    if (initialize) {
        // A refused new floor leaves no trace: the history holds only changes sent to the filter, so the
        // floor-change look-ups never start from a floor the user was never put on.
        if (!validateNewFloorInitialization(floorId, source)) return;
        const bool barometric = source == BAROMETER;
        // A barometer change is recorded from the floor where the height transition began, which
        // need not be `curFloorId`.
        const int32_t prevFloor = barometric ? transitionStartFloorId : curFloorId;
        if (barometric) debugLogFloorChangeOccured();
        FloorChangeEvent change(prevFloor, floorId, time);
        // The barometer brings the probabilities stored for the start of its transition. Otherwise
        // the first entry uses the snapshot made before the buffer insert, and later ones continue
        // from the previous entry's `toProbs`, so that neighbouring entries join up.
        if (barometric) {
            change.fromProbs = transitionStartFloorProbs;
        } else if (floorChangeHistory.empty()) {
            change.fromProbs = prevFloorProbs;
        } else {
            change.fromProbs = floorChangeHistory.get().back().toProbs;
        }
        // Reads the buffers as they are now, so a caller has to insert its evidence before calling
        // the gate, or the entry would miss it.
        change.toProbs = floorBufferManager.getProbMap();
        for (const auto& [floor, prob] : change.fromProbs) {
            debugLog.v("%s save history from_f (%s) probs: %s -> %.3f", kLogTag.c_str(),
                       getFloorShortName(prevFloor).c_str(), getFloorShortName(floor).c_str(), prob.get());
        }
        for (const auto& [floor, prob] : change.toProbs) {
            debugLog.v("%s save history to_f (%s) probs: %s -> %.3f", kLogTag.c_str(),
                       getFloorShortName(floorId).c_str(), getFloorShortName(floor).c_str(), prob.get());
        }
        floorChangeHistory.add(change);
    }

    // Once clamped by the filter, an accuracy of 5 m counts as 7.5 m in a reset and 15 m in an
    // initialisation; one of 50 m counts as 22.5 m and 30 m.
    AlgorithmInitializationEvent event(pId, bId, floorId, source, *position, time, needsReset,
                                       needsReset ? kResetMinAccuracy_m : kInitMinAccuracy_m,
                                       needsReset ? kResetMaxAccuracy_m : kInitMaxAccuracy_m);
    event.heading = heading;
    // Stays false when the caller asked for a re-placement but the source ranked too low, or when
    // the evidence led to an initialisation instead.
    event.replacement = needsReset && placeAnew;
    notifyFloorChange(event);
}

// Returns true when the floor may go to the filter. The local `valid` is about the running height
// transition, not the answer: the final return inverts it, so true refuses the floor. Two cases
// return earlier: the barometer without a check, and IMDF_WIFI_POSITION when the transition check
// is positive.
bool FloorDetectorFusion::validateNewFloorInitialization(int32_t floorId, DataSources source) {
    debugLog.v("%s validateNewFloorInitialization: floor_id %d", kLogTag.c_str(), floorId);
    if (source == BAROMETER) return true;
    // These two calls must stay ahead of the test on the barometer fields, which is meant to see
    // the values of this check.
    std::optional<StableHeightChangeEvent> status = GetCurrentBarometerTransitionStatus();
    bool valid = IsValidCurrentBarometerTransition(floorId, status);
    if (valid && source == IMDF_WIFI_POSITION) return true;
    // Only a direction and ratio measured by this check describe the change in progress; those of an
    // earlier check would refuse every new floor long after that change has ended.
    if (!valid && barometerMeasured_ && !barometerDirectionMatches && barometerHeightRatio >= 0.5f) {
        debugLog.v("%s validateNewFloorInitialization: cur_tr_status: wrong direction", kLogTag.c_str());
        // With a measured opposite direction, a height ratio of 0.6 refuses the floor, while 0.4
        // is below the limit and lets it through.
        valid = true;
    }
    return !valid;
}

// Final step for initialisations and resets alike, so a reset also restarts the time window and
// becomes the source and accuracy that later evidence is compared with. The fields are set before
// the listener is called, so that a listener reading `Current::floor_id` finds the new floor. The
// call is made directly, and a slow listener holds up the tasks queued behind it.
void FloorDetectorFusion::notifyFloorChange(const AlgorithmInitializationEvent& event) {
    curFloorId = event.zone.getFloorId();
    replacementPending_ = false;
    lastInitSource = event.source;
    // The detector keeps its own object here, since the event belongs to the caller and ends with
    // the call.
    lastInitAccuracy = std::make_shared<PointAccuracy>(event.accuracy);
    lastInitTime = event.time;
    Current::floor_id.store(curFloorId);
    debugLog.v("%s notifyFloorChange -> LocationStatus: pId: %d, bId: %d, fId: %s (%d) -> %s",
               kLogTag.c_str(), pId, bId, getFloorShortName(curFloorId).c_str(), curFloorId,
               DetectorUtils::debugDataSources(event.source).c_str());
    if (initListener_ != nullptr) initListener_->onAlgorithmInitialization(event);
}

// The on-screen message depends on the developer switch; the log line is written in either case.
void FloorDetectorFusion::toastBarometerText(const std::string& text) {
    if (DeveloperParams::toast_barometer) DeveloperManager::getInstance()->onToastMessage(text);
    debugLog.v("%s", text.c_str());
}

// The source BAROMETER does not say which sensor measured the change, so the text asks the
// parameters and names the accelerometer when the barometer is not running.
void FloorDetectorFusion::debugLogFloorChangeOccured() const {
    toastBarometerText(std::string("Floor change occured (") +
                       (AlgorithmParams::runBarometer() ? "Barometer" : "Accelerometer") + ") ");
}

}  // namespace VelnoraCpp

/*
 * Collects engine events in one protobuf message, `record_`, and on request hands its serialized
 * bytes to the registered receiver. An event method checks the recording switch on the caller's
 * thread, captures what it needs and gives a builder function to `post`, which runs it later on
 * `executor_` with `mutex_` held. Sending and clearing are tasks on that same queue, with the same
 * priority, so they take their turn among the events. Changing the receiver bypasses the queue and
 * takes `mutex_` directly.
 */
#include "engine/analytics/CppInternalStateManager.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/analytics/models/StepRecordWriter.h"
#include "engine/core/Current.h"
#include "engine/core/Version.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/PFStateData.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingEstimate.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementEvent.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHoc.h"
#include "engine/swig-bridge/CppInternalStateCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-types/Filter.h"
#include "engine/utils/math/Quaternion.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

using StepRecordWriter::writeQuaternion;

// Tags of the tasks queued here.
constexpr char kSendPackageTaskTag[] = "20";
constexpr char kClearTaskTag[] = "30";
constexpr char kBarometerEventTaskTag[] = "758";
constexpr char kWifiPositionTaskTag[] = "864";
constexpr char kBlePositionTaskTag[] = "2346";
constexpr char kGpsPositionTaskTag[] = "4431";
constexpr char kBleAdHocPositionTaskTag[] = "6543";
constexpr char kPFStateTaskTag[] = "1001";
// The text equals `kBarometerEventTaskTag`, so the tag alone does not tell these two kinds of task
// apart.
constexpr char kFloorDetectionBarometerEventTaskTag[] = "758";
constexpr char kVerticalAccelerometerFilteringTaskTag[] = "1243";
constexpr char kESKFEventTaskTag[] = "655";
constexpr char kPlacementEventTaskTag[] = "122";
constexpr char kBearingEventTaskTag[] = "434";
constexpr char kScoreCountDistributionTaskTag[] = "1977";
constexpr char kParticleScoreDistributionTaskTag[] = "1979";
constexpr char kStepEventTaskTag[] = "1235";

constexpr int32_t kTestId = 2049;

// Checked when an event is handed in, not when its task runs: events queued before the switch goes
// off are still added to the record. `clear` does not consult it.
bool recording() { return AlgorithmParams::record_cpp_internal_state.load(); }

CppInternalStateProto::DeviceType deviceType(int32_t type) {
    switch (type) {
        case 1:
            return CppInternalStateProto::DEVICE_TYPE_ANDROID;
        case 2:
            return CppInternalStateProto::DEVICE_TYPE_IOS;
        default:
            return CppInternalStateProto::DEVICE_TYPE_UNKNOWN;
    }
}

// Placement codes 100 to 600 are written as they are; anything else as unknown (0).
CppInternalStateProto::PhonePlacement phonePlacement(int32_t placement) {
    // `PhonePlacement_IsValid` accepts just the numbers the enum declares, so the cast below
    // cannot store an undeclared value in the record.
    if (CppInternalStateProto::PhonePlacement_IsValid(placement)) {
        return static_cast<CppInternalStateProto::PhonePlacement>(placement);
    }
    return CppInternalStateProto::PHONE_PLACEMENT_UNKNOWN;
}

// The LOCKED (1) and READY (2) buffer states are written as they are; anything else as 0.
CppInternalStateProto::PlacementState placementState(int32_t state) {
    if (state == 1 || state == 2) return static_cast<CppInternalStateProto::PlacementState>(state);
    return CppInternalStateProto::PLACEMENT_STATE_0;
}

// The record's kind of heading estimate for a developer tag: tags 6 to 10 name the kinds 100 to 500;
// any other tag gives 0.
CppInternalStateProto::HeadingEstimateType bearingEventHeadingEstimateType(DeveloperCommon::Tags tag) {
    // The tags are matched by number, so renumbering `DeveloperCommon::Tags` would change the
    // recorded kind without a compile error. Tag 8, for example, is written as kind 300.
    switch (static_cast<int32_t>(tag)) {
        case 6:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_100;
        case 7:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_200;
        case 8:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_300;
        case 9:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_400;
        case 10:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_500;
        default:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_0;
    }
}

// The zone, the map point and the time of `position`.
void writeZonePointTime(const IPosition& position, CppInternalStateProto::Position* out) {
    // Variances are not written here: the signal positions add theirs after this call, while the
    // blue dot of a particle filter event goes without.
    out->set_propertyid(position.getPropertyId());
    out->set_buildingid(position.getBuildingId());
    out->set_floorid(position.getFloorId());
    out->set_unixtime_ms(position.getTimestamp());
    out->set_x(position.getX());
    out->set_y(position.getY());
}

}  // namespace

// The instance is made at the first call; C++ guarantees that concurrent first calls construct it
// once. It lives until static destruction at program exit, so callers must not delete the pointer.
CppInternalStateManager* CppInternalStateManager::getInstance() {
    static CppInternalStateManager instance;
    return &instance;
}

CppInternalStateManager::CppInternalStateManager()
    : record_(std::make_shared<CppInternalStateProto::CppInternalState>()) {
    debugLog.v("%s constructor", kLogTag);
}

// The flag goes up before the queue is stopped, so it is already set while the queue shuts down.
CppInternalStateManager::~CppInternalStateManager() {
    beingDestroyed_ = true;
    executor_.stopAndEmptyQueue(false);
}

// `build` runs after the caller has returned, so it must own what it reads, through copies or
// shared pointers, and hold no reference to the caller's locals. It runs with `mutex_` held and
// must not call a method that takes that lock. The record is looked up when the task runs, so an
// event whose task follows a `clear` lands in the new record.
void CppInternalStateManager::post(const std::string& tag,
                                   std::function<void(CppInternalStateProto::CppInternalState&)> build) {
    executor_.enqueueWork(
        tag,
        [this, build = std::move(build)] {
            MutexLock lock(mutex_);
            if (record_) build(*record_);
        },
        SerialExecutionQueue::CRITICAL);
}

// Registers under a null engine key; a null `callback` releases that same key.
void CppInternalStateManager::setCppInternalStateCallback(CppInternalStateCallback* callback) {
    setCppInternalStateCallback(nullptr, callback);
}

void CppInternalStateManager::setCppInternalStateCallback(const void* engine,
                                                          CppInternalStateCallback* callback) {
    MutexLock lock(mutex_);
    // `registrations_` keeps the receivers by engine, and whatever pointer it returns becomes the
    // one that gets the packages. Passing null as `callback` has the same effect as
    // `releaseCppInternalStateCallback` for that engine.
    callback_ = callback != nullptr ? registrations_.set(engine, callback) : registrations_.release(engine);
}

void CppInternalStateManager::releaseCppInternalStateCallback(const void* engine) {
    // The send task calls the receiver with the lock held, so the lock waits for a call under way.
    MutexLock lock(mutex_);
    callback_ = registrations_.release(engine);
}

// Sending does not empty the record. With three events recorded, a send, two more events and a
// second send, the second package holds all five unless `clear` ran in between. The switch is
// tested on the caller's thread, so a send already queued goes ahead even if recording is turned
// off meanwhile.
void CppInternalStateManager::sendPackage() {
    debugLog.v("%s Sending package", kLogTag);
    if (!recording()) return;
    executor_.enqueueWork(
        kSendPackageTaskTag,
        [this] {
            MutexLock lock(mutex_);
            if (!record_) {
                debugLog.v("%s Failed to send CppInternalState package due to null package", kLogTag);
                return;
            }
            // These fields describe the package as a whole and are read when the task runs, not
            // when `sendPackage` was called. A later send overwrites them in the same record.
            record_->set_propertyid(Current::property_id.load());
            record_->set_userid(Current::user_id.get());
            record_->set_device(deviceType(Current::device_type));
            record_->set_version(Version::cppVersion());
            record_->set_datacaptureid(Current::data_capture_id);
            record_->set_timeoffset(Current::data_capture_unix_time_ms_offset);
            record_->set_testid(kTestId);
            auto bytes = std::make_shared<ByteArray>();
            if (!bytes->serializeToByteArray(*record_)) {
                debugLog.v("%s Failed to serialize CppInternalState", kLogTag);
                return;
            }
            const int32_t propertyId = Current::property_id.load();
            HashMap<int32_t, ByteArray> package;
            package.set(propertyId, std::move(bytes));
            // Without a receiver the serialized bytes are dropped, but the events stay in the
            // record for a later send. The receiver is called with `mutex_` held, so it must not
            // register or release a receiver from inside this call.
            if (callback_ != nullptr) {
                callback_->sendCppInternalStatePackage(propertyId, std::move(package));
                debugLog.v("%s Package sent", kLogTag);
            }
        },
        SerialExecutionQueue::CRITICAL);
}

// Going through the queue keeps the order of calls: a send requested before the clear serializes
// the old events first, and events handed in afterwards go into the fresh record.
void CppInternalStateManager::clear() {
    executor_.enqueueWork(
        kClearTaskTag,
        [this] {
            MutexLock lock(mutex_);
            record_ = std::make_shared<CppInternalStateProto::CppInternalState>();
        },
        SerialExecutionQueue::CRITICAL);
}

void CppInternalStateManager::resetForTesting() {
    // The queue is flushed before the lock is taken, because the queued tasks need that same lock
    // to finish. Holding it across the flush could leave both sides waiting.
    executor_.flush();
    MutexLock lock(mutex_);
    record_ = std::make_shared<CppInternalStateProto::CppInternalState>();
    registrations_.clear();
    callback_ = nullptr;
}

void CppInternalStateManager::addBarometerEvent(double timestamp, double pressure, double deltaPressure,
                                                double pressureStd) {
    if (!recording()) return;
    post(kBarometerEventTaskTag, [=](CppInternalStateProto::CppInternalState& record) {
        auto* event = record.add_barometerevents();
        event->set_unixtime_ms(timestamp);
        event->set_pressure(pressure);
        event->set_deltapressure(deltaPressure);
        event->set_pressurestd(pressureStd);
    });
}

// Shared path of the Wi-Fi, BLE, GPS and ad hoc positions. `list` is a pointer to the generated
// `mutable_` accessor of the repeated field that receives the event, so a new source needs its own
// field and a thin caller like those below. The position is shared, not copied, and is read later
// on the queue, so it must not change after being handed in.
void CppInternalStateManager::postSignalPosition(
    const std::string& tag, double time_ms, CppInternalStateProto::SignalType type,
    std::shared_ptr<const IPosition> position, bool trusted,
    google::protobuf::RepeatedPtrField<CppInternalStateProto::SignalPositionEvent>* (
        CppInternalStateProto::CppInternalState::*list)()) {
    if (!recording() || position == nullptr) return;
    post(tag, [=](CppInternalStateProto::CppInternalState& record) {
        auto* event = (record.*list)()->Add();
        // The event's time comes from the caller; the position written below carries its own
        // timestamp, and the two may differ.
        event->set_unixtime_ms(time_ms);
        event->set_signaltype(type);
        event->set_trusted(trusted);
        auto* message = event->mutable_position();
        writeZonePointTime(*position, message);
        message->set_varx(position->getVarX());
        message->set_vary(position->getVarY());
        message->set_covxy(position->getCovXY());
    });
}

void CppInternalStateManager::addPositionWifi(double time_ms, std::shared_ptr<const IPosition> position,
                                              bool accurate) {
    postSignalPosition(kWifiPositionTaskTag, time_ms, CppInternalStateProto::SIGNAL_TYPE_WIFI,
                       std::move(position), accurate,
                       &CppInternalStateProto::CppInternalState::mutable_wifipositionevents);
}

void CppInternalStateManager::addPositionBle(double time_ms, std::shared_ptr<const IPosition> position,
                                             bool accurate) {
    postSignalPosition(kBlePositionTaskTag, time_ms, CppInternalStateProto::SIGNAL_TYPE_BLE,
                       std::move(position), accurate,
                       &CppInternalStateProto::CppInternalState::mutable_blepositionevents);
}

void CppInternalStateManager::addPositionGps(double time_ms, const GpsPosition& position, bool accurate) {
    // Tested here as well as in `postSignalPosition`, so that no `Position` is allocated while
    // recording is off.
    if (!recording()) return;
    postSignalPosition(kGpsPositionTaskTag, time_ms, CppInternalStateProto::SIGNAL_TYPE_GPS,
                       std::make_shared<const Position>(-1, -1, -1, position.mercatorTime), accurate,
                       &CppInternalStateProto::CppInternalState::mutable_gpspositionevents);
}

void CppInternalStateManager::addPositionBleAdHoc(double timestamp, std::shared_ptr<const BleAdHoc> packet,
                                                  bool closeRange) {
    if (!recording() || packet == nullptr) return;
    // The values are read out into a new `Position` on the caller's thread, so the queued task
    // does not need the packet. The packet's own time becomes the position's time, while
    // `timestamp` becomes the event's, and `closeRange` is stored as the trusted flag.
    const LocationInteger& location = packet->getLocationInteger();
    auto position = std::make_shared<const Position>(location.getPropertyId(), location.getBuildingId(),
                                                     location.getFloorId(), location.getX(), location.getY(),
                                                     15.0F, packet->getTimestamp_ms());
    postSignalPosition(kBleAdHocPositionTaskTag, timestamp, CppInternalStateProto::SIGNAL_TYPE_BLE_AD_HOC,
                       std::move(position), closeRange,
                       &CppInternalStateProto::CppInternalState::mutable_bleadhocpositionevents);
}

void CppInternalStateManager::addPFState(double time_ms, std::shared_ptr<const Position> fusedPosition,
                                         std::shared_ptr<const std::vector<PFStateData>> states) {
    // Both parts are required: if either pointer is null, the whole event is dropped. The vector
    // is shared with the caller and read later on the queue, so it must not be modified once
    // handed over.
    if (!recording() || !fusedPosition || !states) return;
    post(kPFStateTaskTag, [=](CppInternalStateProto::CppInternalState& record) {
        auto* event = record.add_pfstepevents();
        event->set_unixtime_ms(time_ms);
        writeZonePointTime(*fusedPosition, event->mutable_bluedotposition());
        // Particles are written in vector order, one entry for each state, and an empty vector
        // still gives an event with the blue dot position alone.
        for (const PFStateData& state : *states) {
            auto* particle = event->add_particlepfstates();
            particle->set_x(state.x);
            particle->set_y(state.y);
            particle->set_hexcubex(state.hexCubeX);
            particle->set_hexcubey(state.hexCubeY);
            particle->set_logprobgps(state.logProbGps.get());
            particle->set_logprobmagnetic(state.logProbMagnetic.get());
            particle->set_logprobwifi(state.logProbWifi.get());
            particle->set_logprobimdfwifi(state.logProbImdfWifi.get());
            particle->set_logprobpf(state.logProbPf.get());
        }
    });
}

void CppInternalStateManager::addWifiConnectivity(std::shared_ptr<const ConnectedAccessPointInfo> /*info*/) {}

void CppInternalStateManager::addFloorDetectionBarometerEvent(
    double timestamp, std::shared_ptr<const StableHeightChangeEvent> change, TransitionType transitionType) {
    if (!recording() || change == nullptr) return;
    postFloorDetectionBarometerEvent(timestamp, change->startTime, change->endTime, change->deltaHeight,
                                     transitionType);
}

void CppInternalStateManager::addFloorDetectionBarometerEvent(double timestamp,
                                                              std::shared_ptr<const FloorChange> change,
                                                              int32_t fromFloorId, int32_t toFloorId) {
    if (!recording() || change == nullptr) return;
    // The first detail whose two floors both match decides the type. For a change from floor 3 to
    // floor 4, a detail 3 to 5 is passed over and a following 3 to 4 is used. If none matches, the
    // event is still recorded, with the type derived from `UNKNOWN_TRANSITION`.
    TransitionType type = UNKNOWN_TRANSITION;
    for (const std::shared_ptr<FloorChangeDetail>& detail : change->details) {
        if (detail != nullptr && detail->fromFloorId == fromFloorId && detail->toFloorId == toFloorId) {
            type = FloorChangeDetail::getTransitionType(detail->getMaximalTransitionType());
            break;
        }
    }
    postFloorDetectionBarometerEvent(timestamp, change->startTime, change->endTime, change->deltaHeight,
                                     type);
}

void CppInternalStateManager::postFloorDetectionBarometerEvent(double timestamp, double changeStartTime,
                                                               double changeEndTime, float deltaHeight,
                                                               TransitionType transitionType) {
    // Only the sign counts, with no dead band: 0.1 is up, -0.1 is down and exactly 0 is no change.
    // A NaN fails both comparisons and is also written as no change.
    const CppInternalStateProto::DirectionEnum direction =
        deltaHeight > 0.0F   ? CppInternalStateProto::DIRECTION_ENUM_UP
        : deltaHeight < 0.0F ? CppInternalStateProto::DIRECTION_ENUM_DOWN
                             : CppInternalStateProto::DIRECTION_ENUM_NO_CHANGE;
    // The value crosses from the engine's enum to the record's by number, so the two enums must
    // keep the same numbering.
    const auto type = static_cast<CppInternalStateProto::TypeEnum>(
        static_cast<int32_t>(FloorChangeDetail::getFloorChangeType(transitionType)));
    post(kFloorDetectionBarometerEventTaskTag, [=](CppInternalStateProto::CppInternalState& record) {
        auto* event = record.add_floordetectionevents();
        event->set_unixtime_ms(timestamp);
        event->set_eventtype(CppInternalStateProto::FLOOR_DETECTION_EVENT_TYPE_BAROMETER_FLOOR_CHANGE);
        auto* change = event->mutable_barometerdhtracker();
        change->set_changestarttime(changeStartTime);
        change->set_changeendtime(changeEndTime);
        change->set_changedirection(direction);
        change->set_changetype(type);
        change->set_deltaheight(deltaHeight);
    });
}

void CppInternalStateManager::onVerticalAccelerometerFiltering(double timestamp,
                                                               std::shared_ptr<Filter> filter) {
    if (!recording()) return;
    // The filter goes on filtering on its owner's queue: everything the record needs is read here, on
    // the caller's (that owner's) thread, and never on the recorder's queue.
    struct FilterSnapshot {
        std::vector<float> input, output, numerator, denominator;
        float cutoff = 0.0F;
    };
    // Stays null when there is no filter; the task is then posted all the same but returns before
    // adding an event.
    std::shared_ptr<FilterSnapshot> snapshot;
    if (filter) {
        snapshot = std::make_shared<FilterSnapshot>();
        snapshot->input = filter->getFilterInput();
        snapshot->output = filter->getFilteredOutput();
        snapshot->numerator = filter->getNumerator();
        snapshot->denominator = filter->getDenominator();
        snapshot->cutoff = filter->getLowPassCutoff_Hz();
    }
    post(kVerticalAccelerometerFilteringTaskTag,
         [timestamp, snapshot](CppInternalStateProto::CppInternalState& record) {
             if (!snapshot) return;
             auto* event = record.add_filteredverticalaccelerometer();
             event->set_unixtime_ms(timestamp);
             auto* params = event->mutable_filterparameters();
             params->set_cutofffrequency(snapshot->cutoff);
             params->set_unixtime_ms(timestamp);
             for (const float c : snapshot->numerator) params->add_numeratorpolynomial(c);
             for (const float c : snapshot->denominator) params->add_denominatorpolynomial(c);
             // Just the first element of the input and of the output is recorded, not the whole
             // history: an input of 0.4, 0.3, 0.2 gives 0.4. The test is needed because `front` on
             // an empty vector is undefined; an empty one leaves its field unset.
             if (!snapshot->input.empty()) event->set_filterinput(snapshot->input.front());
             if (!snapshot->output.empty()) event->set_filteroutput(snapshot->output.front());
         });
}

void CppInternalStateManager::addESKFEvent(double unixTime_ms, const Quaternion<float>* phoneQuaternion,
                                           const std::vector<float>& phoneNED_plus_y,
                                           const std::vector<float>& phoneNED_minus_z, float phoneHeading,
                                           float prevMagDip, float prevMagIntensity,
                                           double prevRerunHistoryTime_ms,
                                           double lastMagHeadingUpdateTimestamp_ms,
                                           double prevMagDisturbanceTime_ms) {
    if (!recording()) return;
    // The quaternion arrives as a raw pointer that may not outlive this call, so its value is
    // copied before posting. The two vectors are references, but the capture by value below copies
    // their contents too.
    std::optional<Quaternion<float>> quaternion;
    if (phoneQuaternion != nullptr) quaternion.emplace(*phoneQuaternion);
    post(kESKFEventTaskTag, [=](CppInternalStateProto::CppInternalState& record) {
        auto* event = record.add_eskfevents();
        event->set_unixtime_ms(unixTime_ms);
        // A missing quaternion leaves this field unset; the rest of the event is written
        // regardless.
        if (quaternion) writeQuaternion(*quaternion, event->mutable_phonequaternion());
        for (const float v : phoneNED_plus_y) event->add_phonened_plus_y(v);
        for (const float v : phoneNED_minus_z) event->add_phonened_minus_z(v);
        event->set_phoneheading(phoneHeading);
        event->set_prevmagdip(prevMagDip);
        event->set_prevmagintensity(prevMagIntensity);
        event->set_prevrerunhistorytime_ms(prevRerunHistoryTime_ms);
        event->set_lastmagheadingupdatetimestamp_ms(lastMagHeadingUpdateTimestamp_ms);
        event->set_prevmagdisturbancetime_ms(prevMagDisturbanceTime_ms);
    });
}

void CppInternalStateManager::addPlacementEvent(std::shared_ptr<const PlacementEvent> event) {
    if (!recording() || !event) return;
    post(kPlacementEventTaskTag, [event](CppInternalStateProto::CppInternalState& record) {
        auto* message = record.add_placementevents();
        message->set_unixtime_ms(event->timestamp_ms);
        message->set_placement(phonePlacement(event->placement));
        message->set_symmetricmotion(event->symmetric());
        // The keys go in as they are, without the fallback to unknown that `phonePlacement` gives
        // the main placement. The order of the entries is the map's iteration order.
        for (const auto& [placement, share] : event->confidenceMap) {
            auto* entry = message->add_confidencemap();
            entry->set_key(placement);
            entry->set_value(share);
        }
        message->set_confidence(event->confidence);
        message->set_state(placementState(event->bufferState));
        message->set_detectedposechange(event->detectedPoseChange);
    });
}

void CppInternalStateManager::addBearingEvent(double unixTime_ms, DeveloperCommon::Tags tag,
                                              std::shared_ptr<const HeadingEstimate> heading,
                                              bool isMagneticDisturb) {
    if (!recording() || !heading) return;
    // The tag is converted before posting, so the task carries the finished kind. An unmapped tag
    // does not drop the event; it is recorded with kind 0.
    const CppInternalStateProto::HeadingEstimateType type = bearingEventHeadingEstimateType(tag);
    post(kBearingEventTaskTag, [=](CppInternalStateProto::CppInternalState& record) {
        auto* event = record.add_bearingevents();
        event->set_unixtime_ms(unixTime_ms);
        event->set_headingtype(type);
        event->set_ismagneticdisturb(isMagneticDisturb);
        auto* estimate = event->mutable_heading();
        estimate->set_heading(heading->heading);
        estimate->set_headingerrstd(heading->headingErrStd);
        estimate->set_reverseable(heading->reverseable);
    });
}

void CppInternalStateManager::setScoreCountDistribution(
    double timestamp_ms, int32_t numParticles, int32_t numParticlesOnMap, int32_t numParticlesWithScore,
    std::shared_ptr<const std::unordered_map<HexCube, float, HexCube::Hash>> minScoreByHex,
    std::shared_ptr<const std::unordered_map<HexCube, int32_t, HexCube::Hash>> numPointsByHex,
    float missingScore,
    std::shared_ptr<const std::unordered_map<HexCube, int32_t, HexCube::Hash>> numScoresByHex) {
    if (!recording() || !minScoreByHex || !numPointsByHex || !numScoresByHex) return;
    debugLog.v("%s setScoreCountDistribution", kLogTag);
    // The maps belong to the caller's update: the message is built from them here, before returning.
    auto distribution = std::make_shared<CppInternalStateProto::ScoreCountDistribution>();
    distribution->set_unixtime_ms(timestamp_ms);
    distribution->set_numparticles(numParticles);
    distribution->set_numparticlesonmap(numParticlesOnMap);
    distribution->set_numparticleswithscore(numParticlesWithScore);
    distribution->set_missingscore(missingScore);
    // The cells of `minScoreByHex` decide which entries exist. If it holds cells A and B while
    // `numPointsByHex` holds A with 4 points and C with 2, the result is A with 4 points and B
    // with its point count unset; C does not appear.
    for (const auto& [hex, minScore] : *minScoreByHex) {
        auto* entry = distribution->add_scorecounts();
        entry->set_minscore(minScore);
        if (const auto points = numPointsByHex->find(hex); points != numPointsByHex->end())
            entry->set_numpoints(points->second);
        if (const auto scores = numScoresByHex->find(hex); scores != numScoresByHex->end())
            entry->set_numscores(scores->second);
        entry->set_hexcubex(hex.getXIdx());
        entry->set_hexcubey(hex.getYIdx());
    }
    // Capturing the shared pointer keeps the built message alive and makes copies of the builder
    // cheap; the message itself is copied into the record when the task runs.
    post(kScoreCountDistributionTaskTag, [distribution](CppInternalStateProto::CppInternalState& record) {
        *record.add_scorecountdistributions() = *distribution;
    });
}

void CppInternalStateManager::setParticleScoreDistribution(
    std::shared_ptr<const std::unordered_map<int32_t, std::shared_ptr<HexCube>>> particleToHex,
    std::shared_ptr<const std::unordered_map<int32_t, LogProb>> particleCumLogProb,
    std::shared_ptr<
        const std::unordered_map<std::shared_ptr<HexCube>, float, HexCube::Hash, HexCube::Compare>>
        hexScores,
    double timestamp_ms, float missingScore, float magneticScale) {
    if (!recording() || !particleToHex || !particleCumLogProb || !hexScores) return;
    debugLog.v("%s setParticleScoreDistribution", kLogTag);
    // The maps belong to the caller's update: the message is built from them here, before returning.
    auto distribution = std::make_shared<CppInternalStateProto::ParticleScoreDistribution>();
    distribution->set_unixtime_ms(timestamp_ms);
    distribution->set_missingscore(missingScore);
    distribution->set_magneticscale(magneticScale);
    // There is one entry for each particle, not for each cell, so particles standing on the same
    // cell repeat its score.
    for (const auto& [id, hex] : *particleToHex) {
        auto* entry = distribution->add_particlescores();
        entry->set_particleid(id);
        const auto score = hexScores->find(hex);
        const bool missing = score == hexScores->end();
        // A cell without a score gets `missingScore` together with the flag, so a reader can tell
        // the substitute from a real score of the same value. With `missingScore` at -5, a
        // particle on an unscored cell is written as -5 and flagged as missing.
        entry->set_score(missing ? missingScore : score->second);
        entry->set_ismissingscore(missing);
        if (hex) {
            entry->set_hexcubex(hex->getXIdx());
            entry->set_hexcubey(hex->getYIdx());
        }
        const auto logProb = particleCumLogProb->find(id);
        // A particle without a cumulative value keeps its entry, and this field simply stays
        // unset.
        if (logProb != particleCumLogProb->end()) entry->set_currentlogprob(logProb->second.get());
    }
    post(kParticleScoreDistributionTaskTag, [distribution](CppInternalStateProto::CppInternalState& record) {
        *record.add_particlescoredistributions() = *distribution;
    });
}

// The step is kept alive by the captured pointer and turned into its message later on the queue,
// so its contents must stay unchanged after this call.
void CppInternalStateManager::onRealTimeStep(std::shared_ptr<const Step> step) {
    if (!recording() || !step) return;
    post(kStepEventTaskTag, [step](CppInternalStateProto::CppInternalState& record) {
        StepRecordWriter::writeStep(*step, record.add_stepeventsnew());
    });
}

}  // namespace VelnoraCpp

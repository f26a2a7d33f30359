#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/TransitionType.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/dev-tools/DeveloperCommon.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/proto/CppInternalStateProto.pb.h"
#include "engine/utils/math/LogProb.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/OwnerRegistrations.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class BleAdHoc;
class ConnectedAccessPointInfo;
class CppInternalStateCallback;
class Filter;
class FloorChange;
class GpsPosition;
class IPosition;
class HeadingEstimate;
class PFStateData;
class Position;
class PlacementEvent;
class StableHeightChangeEvent;
class Step;
template <typename T>
class Quaternion;

// The engine's internal-state record: a diagnostic dump of what the processing stages computed while a
// data capture was replayed, collected in one CppInternalState message and handed to the host on request.
//
// Every recorder tests AlgorithmParams::record_cpp_internal_state on the caller's thread and does nothing
// when it is off; otherwise it copies its arguments (values read from live objects are read before it
// returns) into a task on the manager's own queue, which builds the event message and appends it to the
// record, so the lists keep the order of the calls. Recorders return at once and have no result. Any
// thread may call any operation. One instance per process.
class CppInternalStateManager : public RealTimeStepListener {
  public:
    static constexpr char kLogTag[] = "CppInternalStateManager:";

    // The one instance, created on first use and destroyed at process exit.
    static CppInternalStateManager* getInstance();

    ~CppInternalStateManager() override;
    CppInternalStateManager(const CppInternalStateManager&) = delete;
    CppInternalStateManager& operator=(const CppInternalStateManager&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed_; }

    // Records one step (tag "1235").
    void onRealTimeStep(std::shared_ptr<const Step> step) override;

    // The host receiver of sendPackage (not owned; null detaches), registered for no engine in place of
    // the earlier one so registered. Stored at once.
    void setCppInternalStateCallback(CppInternalStateCallback* callback);
    // Registers `callback` as `engine`'s receiver, in place of that engine's earlier one (null drops it).
    // Each engine's receiver is kept until `releaseCppInternalStateCallback(engine)`; packages go to the
    // newest one kept.
    void setCppInternalStateCallback(const void* engine, CppInternalStateCallback* callback);
    // Drops `engine`'s receiver: packages go to the newest one still kept. Returns once no package is
    // being handed to the dropped one.
    void releaseCppInternalStateCallback(const void* engine);
    // Serialises the record and hands it, keyed by the current property, to the callback (task "20").
    // The record stays as it is.
    void sendPackage();
    // Replaces the record by an empty one (task "30").
    void clear();

    // One barometer sample (tag "758"): time, pressure, change of pressure and its spread (hPa).
    void addBarometerEvent(double timestamp, double pressure, double deltaPressure, double pressureStd);
    // One barometric floor change of floor detection (tag "758"), as a floor-detection event of kind 500:
    // the change's start, end and height, its direction (the sign of the height) and its floor-change type.
    // From a settled height change and the transition type the user took; nothing for a null change.
    void addFloorDetectionBarometerEvent(double timestamp,
                                         std::shared_ptr<const StableHeightChangeEvent> change,
                                         TransitionType transitionType);
    // From a floor change between two floors: the type is that of the first candidate going from
    // `fromFloorId` to `toFloorId` (its most probable kind), 0 when none does; nothing for a null change.
    void addFloorDetectionBarometerEvent(double timestamp, std::shared_ptr<const FloorChange> change,
                                         int32_t fromFloorId, int32_t toFloorId);
    // One vertical-accelerometer filter sample (tag "1243"): the filter's coefficients, cut-off and current
    // first input and output, read before the call returns.
    void onVerticalAccelerometerFiltering(double timestamp, std::shared_ptr<Filter> filter);
    // One attitude-filter state (tag "655"); the quaternion and both vectors are copied.
    void addESKFEvent(double unixTime_ms, const Quaternion<float>* phoneQuaternion,
                      const std::vector<float>& phoneNED_plus_y, const std::vector<float>& phoneNED_minus_z,
                      float phoneHeading, float prevMagDip, float prevMagIntensity,
                      double prevRerunHistoryTime_ms, double lastMagHeadingUpdateTimestamp_ms,
                      double prevMagDisturbanceTime_ms);
    // One device-heading estimate (tag "434"); nothing for a null estimate.
    void addBearingEvent(double unixTime_ms, DeveloperCommon::Tags tag,
                         std::shared_ptr<const HeadingEstimate> heading, bool isMagneticDisturb);
    // One phone-placement record (tag "122"); nothing for a null event.
    void addPlacementEvent(std::shared_ptr<const PlacementEvent> event);

    // Signal positions, each with the caller's time and its trust verdict; nothing for a null input. A
    // Wi-Fi (tag "864") or BLE (tag "2346") fingerprint position of the current floor.
    void addPositionWifi(double time_ms, std::shared_ptr<const IPosition> position, bool accurate);
    void addPositionBle(double time_ms, std::shared_ptr<const IPosition> position, bool accurate);
    // A processed platform fix (tag "4431"), copied; recorded without a zone.
    void addPositionGps(double time_ms, const GpsPosition& position, bool accurate);
    // A peer packet's advertised location (tag "6543"), with accuracy 15 m and the packet's own time.
    void addPositionBleAdHoc(double timestamp, std::shared_ptr<const BleAdHoc> packet, bool closeRange);
    // The particle filter's state after a step (tag "1001"): the fused position and one per-particle
    // entry for each state, in the list's order. Nothing when either is null.
    void addPFState(double time_ms, std::shared_ptr<const Position> fusedPosition,
                    std::shared_ptr<const std::vector<PFStateData>> states);
    // The connected access point; the record has no place for it, so nothing is recorded.
    void addWifiConnectivity(std::shared_ptr<const ConnectedAccessPointInfo> info);

    // The magnetic scores of one particle-filter update (tag "1979"): one entry per particle of
    // `particleToHex` (id to current hex), with its hex's score from `hexScores` or `missingScore` when
    // the hex has none, and its value in `particleCumLogProb` when there is one. Nothing unless all three
    // maps are present; the entries are copied before the call returns.
    // The score counts of one particle-filter update (tag "1977"), which no engine stage reports yet:
    // the particle counts, and one entry per hex of `minScoreByHex` with its lowest score and, when the
    // hex is in them, its counts of points and of scores. Nothing unless all three maps are present; the
    // entries are copied before the call returns.
    void setScoreCountDistribution(
        double timestamp_ms, int32_t numParticles, int32_t numParticlesOnMap, int32_t numParticlesWithScore,
        std::shared_ptr<const std::unordered_map<HexCube, float, HexCube::Hash>> minScoreByHex,
        std::shared_ptr<const std::unordered_map<HexCube, int32_t, HexCube::Hash>> numPointsByHex,
        float missingScore,
        std::shared_ptr<const std::unordered_map<HexCube, int32_t, HexCube::Hash>> numScoresByHex);
    void setParticleScoreDistribution(
        std::shared_ptr<const std::unordered_map<int32_t, std::shared_ptr<HexCube>>> particleToHex,
        std::shared_ptr<const std::unordered_map<int32_t, LogProb>> particleCumLogProb,
        std::shared_ptr<
            const std::unordered_map<std::shared_ptr<HexCube>, float, HexCube::Hash, HexCube::Compare>>
            hexScores,
        double timestamp_ms, float missingScore, float magneticScale);

    // Waits until every task posted so far has run, then starts a new empty record and detaches the
    // callback, so that tests start from a known state.
    void resetForTesting();

  private:
    CppInternalStateManager();

    // Posts one signal-position event of `type` for `position` under `tag`, into the list `list` picks.
    void postSignalPosition(const std::string& tag, double time_ms, CppInternalStateProto::SignalType type,
                            std::shared_ptr<const IPosition> position, bool trusted,
                            google::protobuf::RepeatedPtrField<CppInternalStateProto::SignalPositionEvent>* (
                                CppInternalStateProto::CppInternalState::*list)());

    // Posts the floor-detection event that both public forms of addFloorDetectionBarometerEvent record;
    // the caller has tested the switch.
    void postFloorDetectionBarometerEvent(double timestamp, double changeStartTime, double changeEndTime,
                                          float deltaHeight, TransitionType transitionType);

    // Posts `build` under `tag`; the task runs it on the record when one exists.
    void post(const std::string& tag, std::function<void(CppInternalStateProto::CppInternalState&)> build);

    // Record and callback are touched only by the queue's tasks, apart from setCppInternalStateCallback
    // and resetForTesting, hence the lock.
    Mutex mutex_;
    std::shared_ptr<CppInternalStateProto::CppInternalState> record_ VL_GUARDED_BY(mutex_);
    // Each engine's receiver; `callback_` is the newest one.
    OwnerRegistrations<CppInternalStateCallback*> registrations_ VL_GUARDED_BY(mutex_);
    CppInternalStateCallback* callback_ VL_GUARDED_BY(mutex_) = nullptr;
    std::atomic<bool> beingDestroyed_{false};
    SerialExecutionQueue executor_{kLogTag};
};

}  // namespace VelnoraCpp

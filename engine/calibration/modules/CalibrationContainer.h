#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/data-sources/signals/gps-cellular/IRawGpsCellularListener.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class Position;
class Step;

class BleAdHoc;
class BleData;
class GroundTruthEvent;
class IPosition;
class WifiConnectivityState;
class WifiData;

// The one package a calibration session records: a by-path package (calibration type 2) or a
// data-capture package (type 3), built in memory from the session's header, radio scans, fixes, sensor
// samples, ground truth and notes, and serialised for upload. The data-capture replay reads these
// records back, so what is written here is what the replay understands.
//
// Threads: every operation copies its arguments on the caller's thread and posts a task of priority 0
// on the container's queue ("CalibrationContainer:"); the packages are touched only by those tasks, so
// records keep the order of the calls. `serialize` waits for its task. The modes call inside their
// ThreadSafe holder's `sync`, so calls never overlap.
//
// Operations before `init`, after `clear`, or that the current kind does not carry, change nothing.
class CalibrationContainer : public IRawGpsCellularListener,
                             public IRawSensorListener,
                             private SerialExecutionQueueProvider {
  public:
    static constexpr char kLogTag[] = "CalibrationContainer:";

    // Calibration type 0, no package, the queue running.
    CalibrationContainer();
    // Marks the container as being destroyed, drops the waiting tasks (letting a running one end), then
    // releases the packages: records still waiting are lost.
    ~CalibrationContainer() override;

    CalibrationContainer(const CalibrationContainer&) = delete;
    CalibrationContainer& operator=(const CalibrationContainer&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

    // "200": `type` becomes the calibration type; 2 and 3 replace that kind's package with a new one
    // (a data-capture package names the platform in `os`: "Android" or "iOS" by the engine's device
    // type); any other type creates nothing.
    void init(CalibrationProto::CalibrationType type);
    // What a recording does at its start: drops what was there, then a new package of `type` for
    // `propertyId` with the engine's session and user, started now.
    void beginSession(CalibrationProto::CalibrationType type, int32_t propertyId);
    // What a recording does when its data is processed: stamps the end time, serialises, then drops the
    // package until the next start.
    HashMap<int32_t, ByteArray> finishSession();
    // The sensor streams a recording listens to, for `listener`: accelerometer, barometer, gravity,
    // gyroscope and magnetometer.
    static SensorDataListeningState recordedSensors(IRawSensorListener* listener);
    // "210": drops both packages; the type stays, so `serialize` answers an empty entry under it.
    void clear();
    // "220", waited for: the current package's bytes under the calibration type (empty bytes when that
    // package is gone); an empty map for a type other than 2 and 3. The package stays as it is.
    HashMap<int32_t, ByteArray> serialize();

    // Header fields. The user id comes with the device's platform and its version text; the property id
    // with the version of the property's data the map data has cached (-1 when none).
    void setSessionUID(const std::string& sessionUid);
    void setUserId(const std::string& userId);
    void setPropertyId(int32_t propertyId);
    void setStartUnixTime_ms(double unixTime_ms);
    void setEndUnixTime_ms(double unixTime_ms);
    // Data capture: the free-text notes (the last text given).
    void addDescription(const std::string& description);
    // Data capture: one ground-truth record per non-null mark, in order.
    void addGroundTruth(const std::vector<std::shared_ptr<GroundTruthEvent>>& events);
    // By-path header fields: the building, the tag id and the device's MAC address ("45", "6452",
    // "5621"). A tag or MAC address set to "" is still present in the bytes.
    void setBuildingId(int32_t buildingId);
    void setTagId(const std::string& tagId);
    void setDeviceMacAddress(const std::string& macAddress);
    // "170": one by-path step record. The step is held weakly: one released before the task runs
    // leaves no record.
    void addStepEvent(const std::shared_ptr<const Step>& step);
    // "199": one by-path path record per position, in order; null positions are skipped.
    void addPath(const std::vector<std::shared_ptr<Position>>& positions);
    // Waited for: the by-path package's building, -1 without one.
    int32_t getBuildingId();

    // Signal records (type 3, 1, 2, 4; data capture also 5 and 600). A null scan or estimate is not
    // posted; a null state or advertisement is skipped.
    void onRawGpsCellular(const MercatorTime& fix, std::optional<int32_t> floorNumber) override;
    void addRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan, double time);
    void addRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan, double time);
    void addWifiConnectivityData(std::shared_ptr<const WifiConnectivityState> state);
    void addRawBleAdHoc(std::shared_ptr<const BleAdHoc> advertisement,
                        std::shared_ptr<const ByteArray> bytes);
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> estimate);
    // One sensor record; a sample of a type or accuracy the package has no value for is left out.
    // Samples arrive hundreds of times a second: consecutive ones share one queued task (a batch that
    // any other operation closes, so records keep the order of the calls), and a caller mostly pays
    // for a copy.
    void onRawSensorData(const SensorData& sample) override;

  private:
    // Posts `write` as task `tag`; it runs on the package of the current type when there is one.
    template <typename Write>
    void postToPackage(const char* tag, Write write);
    // postToPackage without closing the open sensor batch.
    template <typename Write>
    void enqueueToPackage(const char* tag, Write write);
    // Closes the open sensor batch, so that samples after this point go into a batch queued later.
    void sealSensorBatch();
    // The same for what only a by-path package carries.
    template <typename Write>
    void postToByPath(const char* tag, Write write);
    // The same as postToPackage for what only a data-capture package carries.
    template <typename Write>
    void postToDataCapture(const char* tag, Write write);

    std::atomic<bool> beingDestroyed_{false};
    // `pendingMutex_` guards the open sensor batch (samples that a queued task has not yet taken) and
    // the contents of every batch. Lock order: `pendingMutex_` before the queue's own lock.
    Mutex pendingMutex_;
    std::shared_ptr<std::vector<SensorData>> openBatch_ VL_GUARDED_BY(pendingMutex_);
    // Touched only by the queue's tasks.
    int32_t type_ = 0;
    std::shared_ptr<CalibrationProto::CalibrationByPathPackage> byPath_;
    std::shared_ptr<CalibrationProto::DataCapturePackage> dataCapture_;
};

}  // namespace VelnoraCpp

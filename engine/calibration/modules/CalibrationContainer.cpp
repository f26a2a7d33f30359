/*
 * Collects one recording into a protobuf package, by-path or data-capture, and turns it into
 * bytes. Setters and adders take their input on the caller's thread and post a task; the package
 * pointers and type_ are used only inside tasks on the container's queue, so they have no lock.
 * beginSession replaces the package, later tasks fill it, and finishSession stamps the end, waits
 * for the bytes and clears. Sensor samples instead gather in a batch under pendingMutex_, which
 * the other writes close first to keep arrival order.
 */
#include "engine/calibration/modules/CalibrationContainer.h"

#include <cmath>
#include <utility>

#include "engine/calibration/events/GroundTruthEvent.h"
#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHoc.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

constexpr char kTaskInit[] = "200";
constexpr char kTaskClear[] = "210";
constexpr char kTaskSerialize[] = "220";
constexpr char kTaskSessionUid[] = "30";
constexpr char kTaskUserId[] = "235";
constexpr char kTaskPropertyId[] = "35";
constexpr char kTaskStartTime[] = "78";
constexpr char kTaskEndTime[] = "88";
constexpr char kTaskDescription[] = "198";
constexpr char kTaskGps[] = "98";
constexpr char kTaskCoreLocation[] = "3451";
constexpr char kTaskWifiConnectivity[] = "130";
constexpr char kTaskWifi[] = "148";
constexpr char kTaskBle[] = "158";
constexpr char kTaskBleAdHoc[] = "160";
constexpr char kTaskSensor[] = "170";
constexpr char kTaskGroundTruth[] = "180";
constexpr char kTaskBuildingId[] = "45";
constexpr char kTaskTagId[] = "6452";
constexpr char kTaskMacAddress[] = "5621";
constexpr char kTaskStep[] = "170";
constexpr char kTaskPath[] = "199";

// The integer strength the package keeps: the mean rounded to the nearest integer, halves away from 0.
int32_t roundedRss(float mean) { return static_cast<int32_t>(std::lround(mean)); }

CalibrationProto::DeviceType deviceType(int32_t type) {
    switch (type) {
        case Common::DEVICE_ANDROID:
            return CalibrationProto::DEVICE_TYPE_ANDROID;
        case Common::DEVICE_IOS:
            return CalibrationProto::DEVICE_TYPE_IOS;
        default:
            return CalibrationProto::DEVICE_TYPE_UNKNOWN;
    }
}

std::optional<CalibrationProto::SensorType> sensorType(Common::SensorType type) {
    switch (type) {
        case Common::ACCELEROMETER:
        case Common::GYROSCOPE:
        case Common::MAGNETOMETER:
        case Common::BAROMETER:
        case Common::GRAVITY:
            // The cast carries the number over unchanged, so a sensor may be listed here only when
            // both enums give it the same number.
            return static_cast<CalibrationProto::SensorType>(type);
        default:
            return std::nullopt;
    }
}

// Without a default, compilers that check enum switches can report a new accuracy missing here.
// The return after the switch takes values outside the enum, and onRawSensorData then skips the
// sample.
std::optional<CalibrationProto::AccuracyType> accuracyType(SensorData::Accuracy accuracy) {
    switch (accuracy) {
        case SensorData::UNRELIABLE:
        case SensorData::UNKNOWN_ACCURACY:
        case SensorData::LOW:
        case SensorData::MEDIUM:
        case SensorData::HIGH:
            return static_cast<CalibrationProto::AccuracyType>(accuracy);
    }
    return std::nullopt;
}

// The change values the package names; any other value is written as 0.
CalibrationProto::PlacementChangeType placementType(int32_t value) {
    // The named values are the full hundreds from 100 to 600: 300 passes, while 350 and 700 become
    // the 0 value.
    return value >= 100 && value <= 600 && value % 100 == 0
               ? static_cast<CalibrationProto::PlacementChangeType>(value)
               : CalibrationProto::PLACEMENT_CHANGE_TYPE_0;
}

CalibrationProto::MotionChangeType motionType(int32_t value) {
    return value >= 100 && value <= 600 && value % 100 == 0
               ? static_cast<CalibrationProto::MotionChangeType>(value)
               : CalibrationProto::MOTION_CHANGE_TYPE_0;
}

// Every level transition the package and its readers know, going up and down included.
CalibrationProto::TransitionChangeType transitionType(int32_t value) {
    switch (value) {
        case GroundTruthEvent::GO_UP:
        case GroundTruthEvent::GO_DOWN:
        case GroundTruthEvent::TO_OUTDOOR:
        case GroundTruthEvent::TO_INDOOR:
            return static_cast<CalibrationProto::TransitionChangeType>(value);
        default:
            return CalibrationProto::TRANSITION_CHANGE_TYPE_0;
    }
}

CalibrationProto::GroundTruthEventType groundTruthEventType(int32_t value) {
    switch (value) {
        case GroundTruthEvent::PLACEMENT_CHANGE:
        case GroundTruthEvent::MOTION_CHANGE:
        case GroundTruthEvent::TRANSITION_CHANGE:
            return static_cast<CalibrationProto::GroundTruthEventType>(value);
        default:
            // An unknown event type is replaced, not dropped, so the record has as many types as
            // the event.
            return CalibrationProto::GROUND_TRUTH_EVENT_TYPE_0;
    }
}

// Fills a record that the package already holds. All three change values are written whatever the
// event types are, and a value that names no change is stored as 0.
void writeGroundTruth(const GroundTruthEvent& event, CalibrationProto::GroundTruthEvent* record) {
    record->set_systemtime_ms(event.getTimestamp());
    record->set_propertyid(event.getPropertyId());
    record->set_buildingid(event.getBuildingId());
    record->set_floorid(event.getFloorId());
    record->set_x(event.getX());
    record->set_y(event.getY());
    record->set_description(event.getDescription());
    for (const GroundTruthEvent::GroundTruthEventType type : event.getEventTypes()) {
        record->add_eventtypes(groundTruthEventType(type));
    }
    record->set_placementtype(placementType(event.getPlacementType()));
    record->set_motiontype(motionType(event.getMotionType()));
    record->set_transitiontype(transitionType(event.getTransitionType()));
}

}  // namespace

CalibrationContainer::CalibrationContainer() : SerialExecutionQueueProvider(kLogTag) {}

CalibrationContainer::~CalibrationContainer() {
    beingDestroyed_.store(true);
    // Queued tasks hold a plain pointer to this container, so the queue is stopped while the
    // members they touch still exist.
    getExecutor()->stopAndEmptyQueue(false);
}

// Closing the batch first fixes the order between samples and this write. With samples s1 and s2,
// a scan, then s3, the queue gets a batch of s1 and s2, the scan, and a new batch with s3.
// Otherwise s3 could join the first batch and be written ahead of the scan.
template <typename Write>
void CalibrationContainer::postToPackage(const char* tag, Write write) {
    sealSensorBatch();
    enqueueToPackage(tag, std::move(write));
}

// Leaves the sensor batch open for onRawSensorData, which calls this with pendingMutex_ held;
// closing the batch would take that mutex again. write is compiled for both package types, so a
// lambda passed here may use only fields that both have.
template <typename Write>
void CalibrationContainer::enqueueToPackage(const char* tag, Write write) {
    getExecutor()->enqueueWork(
        tag,
        [this, write = std::move(write)]() mutable {
            // Type and package are tested when the task runs, not when it is posted, so a setter
            // called right after init finds the new package. type_ matches at most one of the two
            // tests, so write runs at most once.
            if (type_ == CalibrationProto::CALIBRATION_TYPE_BY_PATH && byPath_ != nullptr) write(*byPath_);
            if (type_ == CalibrationProto::CALIBRATION_TYPE_DATA_CAPTURE && dataCapture_ != nullptr)
                write(*dataCapture_);
        },
        SerialExecutionQueue::CRITICAL);
}

// For fields written to the data-capture package alone; in a by-path recording the task runs and
// writes nothing.
template <typename Write>
void CalibrationContainer::postToDataCapture(const char* tag, Write write) {
    sealSensorBatch();
    getExecutor()->enqueueWork(
        tag,
        [this, write = std::move(write)]() mutable {
            if (type_ == CalibrationProto::CALIBRATION_TYPE_DATA_CAPTURE && dataCapture_ != nullptr)
                write(*dataCapture_);
        },
        SerialExecutionQueue::CRITICAL);
}

void CalibrationContainer::init(CalibrationProto::CalibrationType type) {
    // Read on the caller's thread and carried into the task, so a later change of the global does
    // not alter this package.
    const int32_t device = Current::device_type;
    sealSensorBatch();
    getExecutor()->enqueueWork(
        kTaskInit,
        [this, type, device] {
            // For another type no package is made, later writes do nothing and serialize returns
            // an empty map. A package of the previous type is not removed here, which is why
            // beginSession clears first.
            type_ = type;
            if (type == CalibrationProto::CALIBRATION_TYPE_BY_PATH) {
                byPath_ = std::make_shared<CalibrationProto::CalibrationByPathPackage>();
            } else if (type == CalibrationProto::CALIBRATION_TYPE_DATA_CAPTURE) {
                dataCapture_ = std::make_shared<CalibrationProto::DataCapturePackage>();
                if (device == Common::DEVICE_ANDROID) dataCapture_->set_os("Android");
                if (device == Common::DEVICE_IOS) dataCapture_->set_os("iOS");
            }
        },
        SerialExecutionQueue::CRITICAL);
}

void CalibrationContainer::clear() {
    // Samples that arrive after this call must not join a batch that runs before the reset, or
    // they would go into the package being discarded.
    sealSensorBatch();
    getExecutor()->enqueueWork(
        kTaskClear,
        [this] {
            byPath_.reset();
            dataCapture_.reset();
        },
        SerialExecutionQueue::CRITICAL);
}

// Blocks the caller until the task has run behind the writes posted earlier, so the bytes contain
// them. The package stays open and can still grow afterwards.
HashMap<int32_t, ByteArray> CalibrationContainer::serialize() {
    sealSensorBatch();
    std::optional<HashMap<int32_t, ByteArray>> result = getExecutor()->enqueueAndWait(kTaskSerialize, [this] {
        HashMap<int32_t, ByteArray> packages;
        auto bytes = std::make_shared<ByteArray>();
        if (type_ == CalibrationProto::CALIBRATION_TYPE_BY_PATH) {
            if (byPath_ != nullptr) bytes->serializeToByteArray(*byPath_);
        } else if (type_ == CalibrationProto::CALIBRATION_TYPE_DATA_CAPTURE) {
            if (dataCapture_ != nullptr) bytes->serializeToByteArray(*dataCapture_);
        } else {
            return packages;
        }
        // With a known type but no package, as after clear, the map still has this entry, with a
        // ByteArray nothing was written to. A map that is not empty is therefore no proof of
        // recorded data.
        packages.set(type_, std::move(bytes));
        return packages;
    });
    return result ? std::move(*result) : HashMap<int32_t, ByteArray>();
}

void CalibrationContainer::setSessionUID(const std::string& sessionUid) {
    // Captured by value, since the caller's reference may be gone when the task runs.
    postToPackage(kTaskSessionUid, [sessionUid](auto& package) { package.set_sessionuid(sessionUid); });
}

void CalibrationContainer::setUserId(const std::string& userId) {
    // Platform and system version travel with the user id in one task, so a package whose user id
    // was never set lacks them too.
    const CalibrationProto::DeviceType device = deviceType(Current::device_type);
    const std::string osVersion = Current::os_version_code.get();
    postToPackage(kTaskUserId, [userId, device, osVersion](auto& package) {
        package.set_userid(userId);
        package.set_operatingsystem(device);
        package.set_osversion(osVersion);
    });
}

void CalibrationContainer::setPropertyId(int32_t propertyId) {
    debugLog.d("%s property_id updated to %d", kLogTag, propertyId);
    // The version is the one cached at this moment. A property that is loaded later in the
    // recording keeps the -1 written here until setPropertyId is called again.
    const std::shared_ptr<PropertyData> cached =
        MapDataManager::getInstance()->getCachedPropertyData(propertyId);
    const int32_t version = cached != nullptr ? cached->getVersion() : -1;
    postToPackage(kTaskPropertyId, [propertyId, version](auto& package) {
        package.set_propertyid(propertyId);
        package.set_propertyversion(version);
    });
}

void CalibrationContainer::setStartUnixTime_ms(double unixTime_ms) {
    postToPackage(kTaskStartTime, [unixTime_ms](auto& package) {
        package.mutable_starttime()->set_unixtime_ms(unixTime_ms);
    });
}

void CalibrationContainer::setEndUnixTime_ms(double unixTime_ms) {
    postToPackage(kTaskEndTime,
                  [unixTime_ms](auto& package) { package.mutable_endtime()->set_unixtime_ms(unixTime_ms); });
}

// Counterpart of postToDataCapture for the by-path package; in a data-capture recording the write
// is skipped silently.
template <typename Write>
void CalibrationContainer::postToByPath(const char* tag, Write write) {
    sealSensorBatch();
    getExecutor()->enqueueWork(
        tag,
        [this, write = std::move(write)]() mutable {
            if (type_ == CalibrationProto::CALIBRATION_TYPE_BY_PATH && byPath_ != nullptr) write(*byPath_);
        },
        SerialExecutionQueue::CRITICAL);
}

void CalibrationContainer::setBuildingId(int32_t buildingId) {
    postToByPath(kTaskBuildingId, [buildingId](CalibrationProto::CalibrationByPathPackage& package) {
        package.set_buildingid(buildingId);
    });
}

void CalibrationContainer::setTagId(const std::string& tagId) {
    postToByPath(kTaskTagId,
                 [tagId](CalibrationProto::CalibrationByPathPackage& package) { package.set_tagid(tagId); });
}

void CalibrationContainer::setDeviceMacAddress(const std::string& macAddress) {
    postToByPath(kTaskMacAddress, [macAddress](CalibrationProto::CalibrationByPathPackage& package) {
        package.set_devicemacaddress(macAddress);
    });
}

void CalibrationContainer::addStepEvent(const std::shared_ptr<const Step>& step) {
    if (step == nullptr) return;
    std::weak_ptr<const Step> held = step;
    postToByPath(kTaskStep, [held = std::move(held)](CalibrationProto::CalibrationByPathPackage& package) {
        const std::shared_ptr<const Step> step = held.lock();
        if (step == nullptr) return;
        CalibrationProto::StepEvent* record = package.add_stepevents();
        record->set_unixtime_ms(step->unixTime_ms);
        record->set_steplength(step->stepLength);
        record->set_deltagyro(step->deltaGyro);
        record->set_gyroheading(step->gyroHeading);
        record->set_isstepverified(step->isStepVerified);
        // Each optional part is tested before its mutable_ accessor is called, because that
        // accessor alone would create an empty nested message and make the part look present.
        if (const auto& magnetic = step->magneticData) {
            CalibrationProto::MagneticData* data = record->mutable_magneticdata();
            data->set_avgmagintensity(magnetic->magnitudeMean);
            data->set_stdmagintensity(magnetic->magnitudeStd);
            data->set_avgdip(magnetic->dip);
            data->set_numpts(magnetic->numSamples);
            data->mutable_avgtime()->set_unixtime_ms(magnetic->meanTime_ms);
            data->set_deltatimems(magnetic->timeSpan_ms);
        }
        const auto writeHeading = [](const HeadingData& heading, CalibrationProto::HeadingData* out) {
            out->set_heading(heading.getHeading());
            // A heading without a known deviation leaves headingstd unset instead of storing 0.
            if (heading.getHeadingStd()) out->set_headingstd(*heading.getHeadingStd());
        };
        if (step->magneticHeading != nullptr)
            writeHeading(*step->magneticHeading, record->mutable_magneticheading());
        if (step->eskfHeading != nullptr) writeHeading(*step->eskfHeading, record->mutable_eskfheading());
        if (const auto& quaternion = step->phoneQuaternion) {
            CalibrationProto::Quaternion* out = record->mutable_phonequaternion();
            out->set_w(quaternion->getW());
            out->set_x(quaternion->getX());
            out->set_y(quaternion->getY());
            out->set_z(quaternion->getZ());
        }
        // An undecided pose change is stored as false, so readers cannot tell the two apart. The
        // gyro change below is left unset when absent.
        record->set_posechangedetected(step->poseChangeDetected.value_or(false));
        if (step->poseChangeDeltaGyro)
            record->set_posechangedeltagyro(static_cast<float>(*step->poseChangeDeltaGyro));
    });
}

void CalibrationContainer::addPath(const std::vector<std::shared_ptr<Position>>& positions) {
    // The list is copied but the Position objects are shared, so they must not change until the
    // task has run. Null entries are skipped and repeated calls append: three entries with one
    // null add two records.
    postToByPath(kTaskPath, [positions](CalibrationProto::CalibrationByPathPackage& package) {
        for (const std::shared_ptr<Position>& position : positions) {
            if (position == nullptr) continue;
            CalibrationProto::Position* record = package.add_expecteduserpositionevents();
            record->set_propertyid(position->getPropertyId());
            record->set_buildingid(position->getBuildingId());
            record->set_floorid(position->getFloorId());
            record->set_x(position->getX());
            record->set_y(position->getY());
            record->set_varx(position->getVarX());
            record->set_vary(position->getVarY());
            record->set_covxy(position->getCovXY());
            record->set_unixtime_ms(position->getTimestamp());
        }
    });
}

// The order matters: clear drops the old package whatever its type, init makes the new one, and
// the setters need it when their tasks run. All of this is only posted, so the package may not
// exist yet on return. The start time is read before setPropertyId does its cache lookup, which
// therefore does not delay it.
void CalibrationContainer::beginSession(CalibrationProto::CalibrationType type, int32_t propertyId) {
    clear();
    init(type);
    setSessionUID(Current::session_uid.get());
    setUserId(Current::user_id.get());
    setStartUnixTime_ms(TimeHelper::unixTime_ms());
    setPropertyId(propertyId);
}

HashMap<int32_t, ByteArray> CalibrationContainer::finishSession() {
    // Posted before serialize so that the end time is part of the bytes. clear comes last because
    // serialize still reads the package.
    setEndUnixTime_ms(TimeHelper::unixTime_ms());
    HashMap<int32_t, ByteArray> package = serialize();
    clear();
    return package;
}

SensorDataListeningState CalibrationContainer::recordedSensors(IRawSensorListener* listener) {
    // These five streams are the ones sensorType accepts. A further sensor needs a case there too,
    // or its samples are received and then skipped.
    return SensorDataListeningState::Builder()
        .setListener(listener)
        .setAccelerometer()
        .setBarometer()
        .setGravity()
        .setGyroscope()
        .setMagnetometer()
        .build();
}

int32_t CalibrationContainer::getBuildingId() {
    // Waits for the queue, so a building id posted earlier is seen. has_buildingid separates an id
    // that was never set, which gives -1, from a stored 0. A data-capture recording, no open
    // package and a queue without a result also give -1.
    const std::optional<int32_t> buildingId = getExecutor()->enqueueAndWait("getBuildingId", [this] {
        if (type_ == CalibrationProto::CALIBRATION_TYPE_BY_PATH && byPath_ != nullptr &&
            byPath_->has_buildingid())
            return byPath_->buildingid();
        return -1;
    });
    return buildingId.value_or(-1);
}

void CalibrationContainer::addDescription(const std::string& description) {
    postToDataCapture(kTaskDescription, [description](CalibrationProto::DataCapturePackage& package) {
        package.set_notes(description);
    });
}

void CalibrationContainer::addGroundTruth(const std::vector<std::shared_ptr<GroundTruthEvent>>& events) {
    postToDataCapture(kTaskGroundTruth, [events](CalibrationProto::DataCapturePackage& package) {
        for (const std::shared_ptr<GroundTruthEvent>& event : events) {
            if (event != nullptr) writeGroundTruth(*event, package.add_groundtruthevents());
        }
    });
}

void CalibrationContainer::onRawGpsCellular(const MercatorTime& fix, std::optional<int32_t> floorNumber) {
    // fix is only a reference, so what the task needs is taken from it here, with the Mercator
    // position already turned into latitude and longitude.
    const LatLng position = MapCalc::toLatLng(fix);
    const float accuracy = fix.getAccuracy();
    const double time = fix.getTimestamp();
    postToPackage(kTaskGps, [position, accuracy, time, floorNumber](auto& package) {
        CalibrationProto::SignalEvent* record = package.add_signalevents();
        record->set_signaltype(CalibrationProto::SIGNAL_TYPE_GPS);
        record->set_unixtime_ms(time);
        CalibrationProto::GpsEventInfo* gps = record->mutable_gpsevent();
        gps->set_latitude(position.getLatitude());
        gps->set_longitude(position.getLongitude());
        gps->set_accuracy(accuracy);
        // Tests whether a floor is known, not whether it is non-zero: floor 0 is written, and an
        // absent floor leaves the field unset.
        if (floorNumber) gps->set_imdffloornumber(*floorNumber);
    });
}

void CalibrationContainer::addRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                                         double time) {
    if (scan == nullptr) return;
    // One scan makes one signal event. A scan of three access points with one null gives an event
    // with two entries, and an empty scan still leaves an event that records its time.
    postToPackage(kTaskWifi, [scan = std::move(scan), time](auto& package) {
        CalibrationProto::SignalEvent* record = package.add_signalevents();
        record->set_signaltype(CalibrationProto::SIGNAL_TYPE_WIFI);
        record->set_unixtime_ms(time);
        for (const std::shared_ptr<WifiData>& ap : *scan) {
            if (ap == nullptr) continue;
            CalibrationProto::WifiEventInfo* entry = record->add_wifievent();
            entry->set_bssid(ap->getBssid());
            entry->set_ssid(ap->getSsid());
            // A mean of -67.5 is stored as -68, and -67.4 as -67.
            entry->set_rssvalue(roundedRss(ap->getRssMean()));
            entry->set_frequency(ap->getFrequency());
            entry->set_centerfreq0(ap->getCenterFreq0());
            entry->set_centerfreq1(ap->getCenterFreq1());
            entry->set_channelwidth(ap->getChannelWidth());
        }
    });
}

void CalibrationContainer::addRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan,
                                        double time) {
    if (scan == nullptr) return;
    postToPackage(kTaskBle, [scan = std::move(scan), time](auto& package) {
        CalibrationProto::SignalEvent* record = package.add_signalevents();
        record->set_signaltype(CalibrationProto::SIGNAL_TYPE_BLE);
        record->set_unixtime_ms(time);
        for (const std::shared_ptr<BleData>& beacon : *scan) {
            if (beacon == nullptr) continue;
            CalibrationProto::BleEventInfo* entry = record->add_bleevent();
            entry->set_bssid(beacon->getBssid());
            entry->set_ssid(beacon->getSsid());
            entry->set_rssvalue(roundedRss(beacon->getRssMean()));
            entry->set_major(beacon->getMajor());
            entry->set_minor(beacon->getMinor());
            entry->set_uuid(beacon->getProximityUUID());
        }
    });
}

void CalibrationContainer::addWifiConnectivityData(std::shared_ptr<const WifiConnectivityState> state) {
    postToPackage(kTaskWifiConnectivity, [state = std::move(state)](auto& package) {
        // A null state still closes the sensor batch but adds no event. The test has to precede
        // add_signalevents, which would leave an empty event behind.
        if (state == nullptr) return;
        CalibrationProto::SignalEvent* record = package.add_signalevents();
        record->set_signaltype(CalibrationProto::SIGNAL_TYPE_WIFI_CONNECTIVITY);
        record->set_unixtime_ms(state->getTimestamp());
        CalibrationProto::WifiConnectvityEventInfo* entry = record->mutable_wificonnectvityevent();
        entry->set_isconnected(state->isConnected());
        entry->set_ssid(state->getSsid());
        entry->set_bssid(state->getBssid());
        entry->set_rss(state->getRss());
        entry->set_frequency(state->getFrequency());
    });
}

void CalibrationContainer::addRawBleAdHoc(std::shared_ptr<const BleAdHoc> advertisement,
                                          std::shared_ptr<const ByteArray> bytes) {
    // Both pointers move into the task and keep their objects alive until it has run.
    postToDataCapture(kTaskBleAdHoc, [advertisement = std::move(advertisement), bytes = std::move(bytes)](
                                         CalibrationProto::DataCapturePackage& package) {
        if (advertisement == nullptr) return;
        CalibrationProto::SignalEvent* record = package.add_signalevents();
        record->set_signaltype(CalibrationProto::SIGNAL_TYPE_BLE_AD_HOC);
        record->set_unixtime_ms(advertisement->getTimestamp_ms());
        CalibrationProto::BleAdHocEventInfo* entry = record->mutable_bleadhocevent();
        const LocationInteger& location = advertisement->getLocationInteger();
        entry->set_propertyid(location.getPropertyId());
        entry->set_buildingid(location.getBuildingId());
        entry->set_floorid(location.getFloorId());
        entry->set_mercatorx(location.getX());
        entry->set_mercatory(location.getY());
        entry->set_bssid(advertisement->getBssid());
        entry->set_txpower(advertisement->getTxPower());
        entry->set_rxpower(advertisement->getRxPower());
        if (bytes != nullptr) {
            // The length is passed along with the pointer, so a byte of value 0 inside the data
            // does not end it early.
            const std::vector<char> raw = bytes->getCharArray();
            entry->set_bytearray(raw.data(), raw.size());
        }
    });
}

void CalibrationContainer::onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> estimate) {
    if (estimate == nullptr) return;
    postToDataCapture(kTaskCoreLocation,
                      [estimate = std::move(estimate)](CalibrationProto::DataCapturePackage& package) {
                          CalibrationProto::SignalEvent* record = package.add_signalevents();
                          record->set_signaltype(CalibrationProto::SIGNAL_TYPE_IMDF_POSITION);
                          CalibrationProto::Position* position = record->mutable_imdfwifievent();
                          position->set_propertyid(estimate->getPropertyId());
                          position->set_buildingid(estimate->getBuildingId());
                          position->set_floorid(estimate->getFloorId());
                          position->set_x(estimate->getX());
                          position->set_y(estimate->getY());
                          position->set_unixtime_ms(estimate->getTimestamp());
                      });
}

void CalibrationContainer::sealSensorBatch() {
    MutexLock lock(pendingMutex_);
    // The batch's drain task holds the same vector, so the samples gathered so far stay with it.
    // Only joining ends: the next sample opens a new batch. The caller must not hold
    // pendingMutex_.
    openBatch_.reset();
}

// Lets many samples share one queue task. The first posts a drain task, and those that arrive
// before it runs are only appended: 50 samples in that time cost one task, not 50.
void CalibrationContainer::onRawSensorData(const SensorData& sample) {
    MutexLock lock(pendingMutex_);
    if (openBatch_ != nullptr) {
        // Its drain task is queued after every task posted before this call.
        openBatch_->push_back(sample);
        return;
    }
    auto batch = std::make_shared<std::vector<SensorData>>();
    batch->push_back(sample);
    // The batch is published and its task posted under one hold of the lock, so no sealing can
    // fall between them. The drain takes the same lock and waits until this call is done with the
    // vector.
    openBatch_ = batch;
    enqueueToPackage(kTaskSensor, [this, batch](auto& package) {
        std::vector<SensorData> samples;
        {
            // Taking the samples and closing the batch share one hold, so a later sample cannot
            // join a vector that was already emptied.
            MutexLock drain(pendingMutex_);
            samples.swap(*batch);
            // After a sealing, openBatch_ may already be a newer batch, which has to stay open.
            if (openBatch_ == batch) openBatch_.reset();
        }
        // Runs without the lock, so building the records does not hold up the sensor callbacks.
        for (const SensorData& sample : samples) {
            const std::optional<CalibrationProto::SensorType> type = sensorType(sample.getSensorType());
            const std::optional<CalibrationProto::AccuracyType> accuracy = accuracyType(sample.getAccuracy());
            // A stream the package has no sensor type for (the smoothed ones), or an accuracy it cannot name.
            if (!type || !accuracy) continue;
            CalibrationProto::SensorEvent* record = package.add_sensorevents();
            record->set_unixtime_ms(sample.getSystemTime_ms());
            record->set_sensortime_ns(sample.getSensorTime_ns());
            record->set_sensortype(*type);
            for (const float value : sample.getValues()) record->add_values(static_cast<double>(value));
            record->set_accuracy(*accuracy);
        }
    });
}

}  // namespace VelnoraCpp

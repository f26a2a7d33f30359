#include "engine/data-sources/data-capture/DataCaptureWirelessCallback.h"

#include <optional>
#include <utility>

#include "engine/core/Common.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/data-sources/data-capture/DataCaptureManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/math/NumericCast.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// A recorded satellite fix at `position` with the synthetic accuracy, recorded at `time_ms`.
std::shared_ptr<CalibrationSignalEvent> syntheticGpsEvent(const LatLng& position, double time_ms) {
    CalibrationProto::SignalEvent record;
    record.set_signaltype(CalibrationProto::SIGNAL_TYPE_GPS);
    record.set_unixtime_ms(time_ms);
    CalibrationProto::GpsEventInfo* fix = record.mutable_gpsevent();
    fix->set_latitude(position.getLatitude());
    fix->set_longitude(position.getLongitude());
    fix->set_accuracy(DataCaptureWirelessCallback::kSyntheticGpsAccuracy);
    return std::make_shared<CalibrationSignalEvent>(record);
}

}  // namespace

DataCaptureWirelessCallback::DataCaptureWirelessCallback(DataCaptureManager* manager)
    : stream_(kLogTag), manager_(manager) {}

DataCaptureWirelessCallback::~DataCaptureWirelessCallback() { stream_.stopAndWait(); }

void DataCaptureWirelessCallback::startListeningGpsCellular() { gpsCellularListening_.store(true); }
void DataCaptureWirelessCallback::startListeningWifi() { wifiListening_.store(true); }
void DataCaptureWirelessCallback::startListeningWifiConnectivity() { wifiConnectivityListening_.store(true); }
void DataCaptureWirelessCallback::startListeningBle() { bleListening_.store(true); }
void DataCaptureWirelessCallback::startListeningBle(std::vector<std::string> /*proximityUuids*/) {
    bleUuidListening_.store(true);
}
void DataCaptureWirelessCallback::stopListeningGpsCellular() { gpsCellularListening_.store(false); }
void DataCaptureWirelessCallback::stopListeningWifi() { wifiListening_.store(false); }
void DataCaptureWirelessCallback::stopListeningWifiConnectivity() { wifiConnectivityListening_.store(false); }
void DataCaptureWirelessCallback::stopListeningBle() {
    bleListening_.store(false);
    bleUuidListening_.store(false);
}
void DataCaptureWirelessCallback::startAdvertisingBleAdHoc(char* /*payload*/, size_t /*length*/) {}
void DataCaptureWirelessCallback::stopAdvertisingBleAdHoc() {}
void DataCaptureWirelessCallback::onBleAdHocDataReady(BleAdHocProp /*properties*/, char* /*payload*/,
                                                      size_t /*length*/) {}
void DataCaptureWirelessCallback::startListeningBleAdHoc() { bleAdHocListening_.store(true); }
void DataCaptureWirelessCallback::stopListeningBleAdHoc() { bleAdHocListening_.store(false); }

void DataCaptureWirelessCallback::initialize(VelnoraPositioningCpp* facade,
                                             const CalibrationProto::DataCapturePackage& package) {
    prepare(facade, package);
    startDataTimer();
}

void DataCaptureWirelessCallback::prepare(VelnoraPositioningCpp* facade,
                                          const CalibrationProto::DataCapturePackage& package) {
    facade_.store(facade);
    // Each pass throttles its own scans: a memory of the previous pass would drop this pass's early scans.
    lastDeliveredWifiTime_ms_.store(0.0);
    auto events = std::make_shared<Events>();
    events->reserve(static_cast<size_t>(package.signalevents_size()));
    for (const CalibrationProto::SignalEvent& record : package.signalevents()) {
        events->push_back(std::make_shared<CalibrationSignalEvent>(record));
    }
    setInitialGpsLoc(*events, package.propertyid());
    events_.set(std::move(events));
}

void DataCaptureWirelessCallback::setInitialGpsLoc(Events& events, int32_t propertyId) {
    std::shared_ptr<LatLng> fix;
    for (size_t i = 0; i < events.size(); ++i) {
        const CalibrationSignalEvent& event = *events[i];
        if (i == 0 && firstSignalTime_ms_.load() == 0.0) firstSignalTime_ms_.store(event.unixTime_ms);
        if (event.signalType == CalibrationSignalEvent::GPS && event.gpsEvent != nullptr) {
            fix = event.gpsEvent->position;
            break;
        }
    }
    {
        MutexLock lock(mutex_);
        if (fix != nullptr) latestGpsLocation_ = std::make_shared<LatLng>(*fix);
        // A location found or made by an earlier preparation stays, and no fix is made again.
        if (latestGpsLocation_ != nullptr) return;
    }

    debugLog.e("%s VelnoraStatus: No GPS data in Data capture -> **Creating Fake GPS init event**", kLogTag);
    const std::shared_ptr<PropertyInfo> property = MapDataManager::getInstance()->getPropertyInfo(propertyId);
    if (property == nullptr) return;
    const LatLng centroid = MapCalc::toLatLng(property->getCentroid());
    {
        MutexLock lock(mutex_);
        latestGpsLocation_ = std::make_shared<LatLng>(centroid);
    }
    if (events.empty()) return;

    events.insert(events.begin(), syntheticGpsEvent(centroid, events.front()->unixTime_ms));
    const double frontTime_ms = events.front()->unixTime_ms;
    size_t anchor = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (narrowToFloat(events[i]->unixTime_ms - frontTime_ms) > kSyntheticGpsSpacing_ms) anchor = i;
    }
    const double anchorTime_ms = events[anchor]->unixTime_ms;
    events.insert(events.begin() + static_cast<std::ptrdiff_t>(anchor),
                  syntheticGpsEvent(centroid, anchorTime_ms));
}

void DataCaptureWirelessCallback::startDataTimer() {
    std::shared_ptr<const Events> events = getEvents();
    stream_.post(kTaskStream, [this, events = std::move(events)] { runStream(events); });
}

void DataCaptureWirelessCallback::restart() {
    lastDeliveredWifiTime_ms_.store(0.0);
    startDataTimer();
}

void DataCaptureWirelessCallback::runStream(const std::shared_ptr<const Events>& events) {
    std::optional<double> firstTime_ms;
    if (!events->empty()) firstTime_ms = firstSignalTime_ms_.load();
    stream_.waitForOffset(kOffsetWaits, firstTime_ms);
    for (const std::shared_ptr<CalibrationSignalEvent>& event : *events) {
        if (!stream_.isRunning()) break;
        stream_.waitUntilDue(event->unixTime_ms);
        if (!stream_.isRunning()) break;
        processSignalEvent(*event);
    }
    if (manager_ != nullptr) manager_->notifyEndOfDataCapture_signals(true);
}

void DataCaptureWirelessCallback::processSignalEvent(const CalibrationSignalEvent& event) {
    VelnoraPositioningCpp* const facade = facade_.load();
    switch (event.signalType) {
        case CalibrationSignalEvent::WIFI:
            if (!wifiListening_.load()) return;
            // Checked before the content: the iOS developer device records no Wi-Fi list at all.
            if (DeveloperParams::device_type == Common::DEVICE_IOS) {
                debugLog.d("%s DataCapture -> Skipped wifi due to DevDeviceType iOS", kLogTag);
                return;
            }
            if (facade == nullptr || event.wifiList == nullptr || !passesWifiRules(event)) return;
            facade->addWifiData(*event.wifiList);
            return;
        case CalibrationSignalEvent::BLE:
            if (!bleListening_.load() && !bleUuidListening_.load()) return;
            if (facade == nullptr || event.bleList == nullptr) return;
            facade->addBleData(*event.bleList);
            return;
        case CalibrationSignalEvent::GPS: {
            if (!gpsCellularListening_.load() || facade == nullptr || event.gpsEvent == nullptr) return;
            const GpsSignalEvent& fix = *event.gpsEvent;
            if (fix.position == nullptr) return;
            if (fix.floorNumber) {
                facade->addGpsCellularData(*fix.position, fix.accuracy, *fix.floorNumber);
            } else {
                facade->addGpsCellularData(*fix.position, fix.accuracy);
            }
            return;
        }
        case CalibrationSignalEvent::WIFI_CONNECTIVITY:
            if (!wifiConnectivityListening_.load() || facade == nullptr) return;
            if (event.wifiConnectivityState == nullptr) return;
            facade->onWifiConnectivityUpdate(*event.wifiConnectivityState);
            return;
        case CalibrationSignalEvent::BLE_AD_HOC: {
            debugLog.v("%s CalibrationSignalEvent: SIGNAL_BLE_AD_HOC - 1", kLogTag);
            if (!bleAdHocListening_.load() || facade == nullptr || event.bleAdHocEvent == nullptr) return;
            const BleAdHocSignalEvent& packet = *event.bleAdHocEvent;
            if (packet.properties == nullptr || packet.payload == nullptr) return;
            debugLog.v("%s CalibrationSignalEvent: SIGNAL_BLE_AD_HOC - 2", kLogTag);
            const std::vector<char> bytes = packet.payload->getCharArray();
            facade->onBleAdHocDataReady(*packet.properties, reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
            return;
        }
        case CalibrationSignalEvent::IMDF_WIFI:
            return;
        default:
            debugLog.e("%s CalibrationSignalEvent: Unknown Signal Type specified", kLogTag);
            return;
    }
}

bool DataCaptureWirelessCallback::passesWifiRules(const CalibrationSignalEvent& event) {
    if (DeveloperParams::device_type != Common::DEVICE_ANDROID) return true;
    const float sinceFirst_s = narrowToFloat(event.unixTime_ms - firstSignalTime_ms_.load()) * 0.001f;
    debugLog.d("%s New Wifi Event: dT_s (from initTime): %.1f ", kLogTag, static_cast<double>(sinceFirst_s));
    const double lastDelivered_ms = lastDeliveredWifiTime_ms_.load();
    if (lastDelivered_ms != 0.0) {
        const int32_t sinceLast_ms = truncateToInt32(event.unixTime_ms - lastDelivered_ms);
        if (sinceLast_ms < wifiThrottleInterval_ms_) {
            debugLog.d("%s DataCapture -> Skipped wifi due to DevDeviceType Throttled and dT: %d s", kLogTag,
                       truncateToInt32(sinceLast_ms / 1000.0));
            return false;
        }
    }
    lastDeliveredWifiTime_ms_.store(event.unixTime_ms);
    return true;
}

LatLng DataCaptureWirelessCallback::getLatestGpsLocation() const {
    MutexLock lock(mutex_);
    return latestGpsLocation_ != nullptr ? *latestGpsLocation_ : LatLng();
}

void DataCaptureWirelessCallback::updateThrottleStatus(ThrottleMode mode) {
    if (VelnoraPositioningCpp* const facade = facade_.load()) facade->updateThrottleStatus(mode);
}

}  // namespace VelnoraCpp

/*
 * Turns one recorded radio or location record into the sample object the replay hands on. The
 * constructor first reduces the record's type to one it knows, then a single switch on that type
 * fills the matching payload and leaves the others null. The developer device type decides what is
 * withheld to imitate an iPhone. Platform indoor fixes also need the map data, which must already
 * hold the fix's floor when the event is built.
 */
#include "engine/calibration/events/CalibrationSignalEvent.h"

#include <optional>

#include "engine/core/Common.h"
#include "engine/data-sources/ble-ad-hoc/models/InitBleAdHocProp.h"
#include "engine/data-sources/signals/wifi-connectivity/models/InitWifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/InitBleData.h"
#include "engine/data-sources/signals/wireless-rss/models/InitWifiData.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Keeps signalType within the enum, so readers need no check for foreign numbers: a recorded 7 has
// no case here and is stored as NONE. A type added to the enum needs a case here as well as in the
// constructor's switch.
bool isKnownSignalType(int32_t type) {
    switch (type) {
        case CalibrationSignalEvent::WIFI:
        case CalibrationSignalEvent::BLE:
        case CalibrationSignalEvent::GPS:
        case CalibrationSignalEvent::WIFI_CONNECTIVITY:
        case CalibrationSignalEvent::BLE_AD_HOC:
        case CalibrationSignalEvent::IMDF_WIFI:
            return true;
        default:
            return false;
    }
}

// Latitude and longitude choose their source separately, each preferring the double field when the
// record has it.
std::shared_ptr<GpsSignalEvent> readGpsEvent(const CalibrationProto::GpsEventInfo& fix) {
    // Older recordings carry single-precision coordinates only.
    const double latitude = fix.has_latitude() ? fix.latitude() : static_cast<double>(fix.latitudefloat());
    const double longitude =
        fix.has_longitude() ? fix.longitude() : static_cast<double>(fix.longitudefloat());
    // Stays empty unless the record has the field, so a recorded floor 0 remains distinct from no
    // floor at all.
    std::optional<int32_t> floorNumber;
    if (fix.has_imdffloornumber()) floorNumber = fix.imdffloornumber();
    return std::make_shared<GpsSignalEvent>(std::make_shared<LatLng>(latitude, longitude), fix.accuracy(),
                                            floorNumber);
}

}  // namespace

CalibrationSignalEvent::CalibrationSignalEvent(const CalibrationProto::SignalEvent& record)
    : signalType(isKnownSignalType(record.signaltype()) ? static_cast<int32_t>(record.signaltype()) : NONE),
      unixTime_ms(record.unixtime_ms()) {
    // Read once per event: changing the device type later does not alter events already built.
    const bool iosDeveloperDevice = DeveloperParams::device_type == Common::DEVICE_IOS;
    switch (signalType) {
        case WIFI:
            // An iPhone delivers no Wi-Fi scans.
            if (iosDeveloperDevice) break;
            // A scan that recorded no access points gives an empty list, whereas the iOS case
            // above leaves the pointer null. Readers have to handle both.
            wifiList = std::make_shared<std::vector<WifiData>>();
            wifiList->reserve(static_cast<size_t>(record.wifievent_size()));
            for (const CalibrationProto::WifiEventInfo& entry : record.wifievent()) {
                wifiList->push_back(InitWifiData(entry));
            }
            break;
        case BLE:
            bleList = std::make_shared<std::vector<BleData>>();
            bleList->reserve(static_cast<size_t>(record.bleevent_size()));
            for (const CalibrationProto::BleEventInfo& entry : record.bleevent()) {
                // The reading is a local object because the list stores a copy: the BSSID must be
                // blanked before it is added.
                InitBleData reading(entry);
                // An iPhone does not see beacon hardware addresses.
                if (iosDeveloperDevice) reading.setBssid("");
                bleList->push_back(reading);
            }
            break;
        case GPS:
            // Without the presence test the getter would return a default message, and a fix made
            // of default values would look like a recorded one.
            if (record.has_gpsevent()) gpsEvent = readGpsEvent(record.gpsevent());
            break;
        case WIFI_CONNECTIVITY:
            if (record.has_wificonnectvityevent()) {
                wifiConnectivityState =
                    std::make_shared<InitWifiConnectivityState>(record.wificonnectvityevent(), unixTime_ms);
                if (iosDeveloperDevice) wifiConnectivityState->setRss(0);
            }
            break;
        case BLE_AD_HOC:
            if (record.has_bleadhocevent()) {
                const CalibrationProto::BleAdHocEventInfo& packet = record.bleadhocevent();
                const std::string& bytes = packet.bytearray();
                // The length is passed with the pointer because the payload is binary and may
                // contain zero bytes. The properties carry the record's time, as the connectivity
                // state does.
                bleAdHocEvent = std::make_shared<BleAdHocSignalEvent>(
                    std::make_shared<InitBleAdHocProp>(packet, unixTime_ms),
                    std::make_shared<ByteArray>(bytes.data(), bytes.size()));
            }
            break;
        case IMDF_WIFI:
            if (record.has_imdfwifievent()) {
                const CalibrationProto::Position& estimate = record.imdfwifievent();
                // The record names the floor by id while the event carries a floor number, so the
                // floor is looked up in the map data.
                const std::shared_ptr<FloorInfo> floor =
                    MapDataManager::getInstance()->getFloorInfo(estimate.floorid());
                if (floor == nullptr) {
                    debugLog.e("%s Failed to parse floorInfo for imdfWifi zone: (%d, %d, %d)", kLogTag,
                               estimate.propertyid(), estimate.buildingid(), estimate.floorid());
                    // Leaves imdfWifiEvent null while signalType stays IMDF_WIFI, so the type
                    // alone does not prove that a payload exists.
                    break;
                }
                // The estimate was recorded in projected Mercator coordinates; the event holds
                // degrees like a satellite fix.
                const LatLng position = MapCalc::toLatLng(Mercator(estimate.x(), estimate.y()));
                imdfWifiEvent = std::make_shared<ImdfWifiSignalEvent>(
                    std::make_shared<LatLng>(position), estimate.accuracy(), floor->getFloorNumber());
            }
            break;
        default:
            // Reached by NONE, which covers both a record of type 0 and every type reduced to it
            // above.
            debugLog.e("%s Unknown Signal Type specified", kLogTag);
            break;
    }
}

}  // namespace VelnoraCpp

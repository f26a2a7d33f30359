#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/calibration/events/BleAdHocSignalEvent.h"
#include "engine/calibration/events/GpsSignalEvent.h"
#include "engine/calibration/events/ImdfWifiSignalEvent.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"

namespace CalibrationProto {
class SignalEvent;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// One recorded radio or location event of a data-capture package, turned into the engine's own sample
// objects: the replay reads the type, the recorded time and the payload of that type, and hands the
// payload to the facade as the platform would. Built once from its record, then only read, so any thread
// may read it without a lock.
//
// At most the payload that matches the signal type is set; every payload stays null when the record
// lacks the matching sub-message (or, for a platform indoor fix, when the map data lacks its floor).
class CalibrationSignalEvent {
  public:
    static constexpr char kLogTag[] = "CalibrationSignalEvent:";

    // The recorded signal types; every other record type reads as NONE.
    enum SignalType : int32_t {
        NONE = 0,
        WIFI = 1,
        BLE = 2,
        GPS = 3,
        WIFI_CONNECTIVITY = 4,
        BLE_AD_HOC = 5,
        IMDF_WIFI = 600,
    };

    // Reads `record`. Under the developer device type 2 (iOS) a Wi-Fi scan carries no list, BLE readings
    // lose their BSSIDs and a connectivity state its RSS, as an iPhone would deliver them. Logs an error
    // for a record of an unknown type and for a platform indoor fix on a floor the map data lacks.
    explicit CalibrationSignalEvent(const CalibrationProto::SignalEvent& record);
    virtual ~CalibrationSignalEvent() = default;

    int32_t signalType = NONE;
    // The recorded time, Unix milliseconds.
    double unixTime_ms = 0.0;
    // Type 1: the access points of the scan, in recorded order.
    std::shared_ptr<std::vector<WifiData>> wifiList;
    // Type 2: the beacons of the scan, in recorded order.
    std::shared_ptr<std::vector<BleData>> bleList;
    // Type 3.
    std::shared_ptr<GpsSignalEvent> gpsEvent;
    // Type 600.
    std::shared_ptr<ImdfWifiSignalEvent> imdfWifiEvent;
    // Type 4, stamped with the recorded time.
    std::shared_ptr<WifiConnectivityState> wifiConnectivityState;
    // Type 5.
    std::shared_ptr<BleAdHocSignalEvent> bleAdHocEvent;
};

}  // namespace VelnoraCpp

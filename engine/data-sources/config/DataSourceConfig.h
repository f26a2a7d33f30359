#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VelnoraCpp {

// Which platform sources must run for one positioning situation. The three parts are plain records whose
// fields the processing configuration's builder writes and the data-source manager reads; every switch is
// off by default, so a configuration that does not name a source switches it off. Values: copying a
// configuration copies its UUID list.

// Location fixes, the connected access point, Wi-Fi scans and BLE ranging.
class SignalDataSourceConfig {
  public:
    SignalDataSourceConfig() = default;
    SignalDataSourceConfig(const SignalDataSourceConfig&) = default;
    SignalDataSourceConfig& operator=(const SignalDataSourceConfig&) = default;
    virtual ~SignalDataSourceConfig() = default;

    bool sourceGpsCellular = false;
    bool sourceWifiConnectivity = false;
    bool sourceWifiRss = false;
    bool sourceBleRss = false;
    // Proximity UUIDs to range. No list leaves the choice of beacons to the host; an empty list is a
    // different configuration, though the host receives the same request for both.
    std::optional<std::vector<std::string>> bleProximityUUIDs;
    // Requested fix interval in milliseconds; carried for the location source, not read by the intake.
    int32_t sourceGpsCellularInterval = 1000;
};

// The motion sensors and the barometer, always requested together.
class SensorDataSourceConfig {
  public:
    SensorDataSourceConfig() = default;
    SensorDataSourceConfig(const SensorDataSourceConfig&) = default;
    SensorDataSourceConfig& operator=(const SensorDataSourceConfig&) = default;
    virtual ~SensorDataSourceConfig() = default;

    bool sourceSensors = false;
};

// Advertising this phone's peer packet, and listening for the packets of others.
class BleAdHocDataSourceConfig {
  public:
    BleAdHocDataSourceConfig() = default;
    BleAdHocDataSourceConfig(const BleAdHocDataSourceConfig&) = default;
    BleAdHocDataSourceConfig& operator=(const BleAdHocDataSourceConfig&) = default;
    virtual ~BleAdHocDataSourceConfig() = default;

    bool sourceAdvertiseBleAdHoc = false;
    bool sourceListenBleAdHoc = false;
};

// The whole data-source configuration.
class DataSourceConfig : public SignalDataSourceConfig,
                         public SensorDataSourceConfig,
                         public BleAdHocDataSourceConfig {
  public:
    DataSourceConfig() = default;
    DataSourceConfig(const DataSourceConfig&) = default;
    DataSourceConfig& operator=(const DataSourceConfig&) = default;
    ~DataSourceConfig() override = default;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class SelectNearbyEntityList;
class ZoneChangeConfirmationRequest;

// The platform face of the intake: how the intake asks the host to start and stop platform sensing and to
// put questions to the user. Implemented by the engine facade, which forwards each request to the host's
// callback without a queue hop; a request whose callback is missing is dropped. Calls come from the
// intake's queues and timers and must not block.

// Location fixes, the connected access point, Wi-Fi scans and BLE ranging.
class ISignalDataSourceSwigBridge : public virtual IBeingDestroyed {
  public:
    ~ISignalDataSourceSwigBridge() override = default;

    virtual void startListeningGpsCellular() = 0;
    virtual void startListeningWifi() = 0;
    virtual void startListeningWifiConnectivity() = 0;
    // BLE scanning with the host's own choice of beacons.
    virtual void startListeningBle() = 0;
    // BLE ranging of the beacons with these proximity UUIDs.
    virtual void startListeningBle(const std::vector<std::string>& uuids) = 0;
    virtual void stopListeningGpsCellular() = 0;
    virtual void stopListeningWifi() = 0;
    virtual void stopListeningWifiConnectivity() = 0;
    virtual void stopListeningBle() = 0;
};

// The motion sensors and the barometer, always switched together.
class ISensorDataSourceSwigBridge : public virtual IBeingDestroyed {
  public:
    ~ISensorDataSourceSwigBridge() override = default;

    virtual void startListeningSensors() = 0;
    virtual void stopListeningSensors() = 0;
};

// Advertising of this phone's peer packet, and listening for the packets of others.
class IBleAdHocDataSourceSwigBridge : public virtual IBeingDestroyed {
  public:
    ~IBleAdHocDataSourceSwigBridge() override = default;

    // Advertises the `length` bytes at `data` as service data until stopped; the host copies them.
    virtual void startAdvertisingBleAdHoc(const uint8_t* data, uint64_t length) = 0;
    virtual void stopAdvertisingBleAdHoc() = 0;
    virtual void startListeningBleAdHoc() = 0;
    virtual void stopListeningBleAdHoc() = 0;
};

// Questions to the user.
class IAssistedPositioningDataSourceSwigBridge : public virtual IBeingDestroyed {
  public:
    ~IAssistedPositioningDataSourceSwigBridge() override = default;

    virtual void requestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request) = 0;
    virtual void requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) = 0;
};

// The whole platform face.
class IDataSourceSwigBridge : public ISignalDataSourceSwigBridge,
                              public ISensorDataSourceSwigBridge,
                              public IBleAdHocDataSourceSwigBridge,
                              public IAssistedPositioningDataSourceSwigBridge {
  public:
    ~IDataSourceSwigBridge() override = default;
};

}  // namespace VelnoraCpp

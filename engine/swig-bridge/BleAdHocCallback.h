#pragma once

#include <cstddef>

#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"

namespace VelnoraCpp {

// The host's peer BLE capture: advertising this device's peer packet and scanning for the packets of
// other devices running the kit, switched on and off by the engine. Implemented by the host; the engine
// keeps a plain pointer, never deletes it and skips every call while none is registered. Called from
// engine threads, never assumed to be the platform's main thread.
class BleAdHocCallback {
  public:
    virtual ~BleAdHocCallback() = default;

    // Advertises the `length` bytes at `payload` as service data until stopped; the host copies them.
    virtual void startAdvertisingBleAdHoc(char* payload, size_t length) = 0;
    virtual void stopAdvertisingBleAdHoc() = 0;
    // Starts and stops the peer scan; received packets reach the engine through its intake.
    virtual void startListeningBleAdHoc() = 0;
    virtual void stopListeningBleAdHoc() = 0;
    // One received packet with its `length` bytes of service data. Live packets reach the engine through
    // its intake, not through this call, so the platform's capture leaves it empty.
    virtual void onBleAdHocDataReady(BleAdHocProp properties, char* payload, size_t length) = 0;
};

}  // namespace VelnoraCpp

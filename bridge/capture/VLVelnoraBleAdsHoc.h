#pragma once

// The platform's peer BLE scanner as the engine switches it on and off. This platform has no radio of its
// own: peer advertisements come from the host (or a recording) through the bridge's intake. Advertising
// is not offered (its operations are empty); the scanner keeps whether the engine wants the scan, and
// whether an interruption stopped it, so that `resumeListeningIfNeeded` can restart it.
//
// Threads: any thread; the state is atomic.

#include <atomic>
#include <cstddef>

#include "engine/swig-bridge/BleAdHocCallback.h"

namespace Velnora {

class VLVelnoraBleAdsHoc : public VelnoraCpp::BleAdHocCallback {
  public:
    void startAdvertisingBleAdHoc(char*, size_t) override {}
    void stopAdvertisingBleAdHoc() override {}
    void startListeningBleAdHoc() override;
    void stopListeningBleAdHoc() override;
    // Empty: advertisements reach the engine through the bridge's intake.
    void onBleAdHocDataReady(VelnoraCpp::BleAdHocProp, char*, size_t) override {}

    // The platform interrupted the scan (the radio was switched off, for example).
    void onScanInterrupted();
    // Restarts the scan if the engine wants it and an interruption stopped it.
    void resumeListeningIfNeeded();

    bool isWanted() const { return wanted_; }
    bool isScanning() const { return scanning_; }

  private:
    std::atomic<bool> wanted_{false};
    std::atomic<bool> scanning_{false};
};

}  // namespace Velnora

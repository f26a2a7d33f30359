#pragma once

// The engine's peer-BLE callback over one live scanner (VLVelnoraBleAdsHocCore). The phone only listens:
// the advertising operations are empty. The scanner exists only when the setting
// "VLEnableBluetoothAdHocScanning" (user defaults; true when unset) is on at construction; without it
// every operation does nothing. The setting is not read again. Peer reports never come back through the
// adapter: the scanner hands them to the bridge's peer intake.
//
// Threads: any thread; the adapter forwards synchronously to the scanner, which is safe to call from any
// thread.

#include <cstddef>
#include <memory>

#include "bridge/capture/VLVelnoraBleAdsHocCore.h"
#include "engine/swig-bridge/BleAdHocCallback.h"
#include "platform/BleCentral.h"

namespace Velnora {

class VLVelnoraBleAdsHoc : public VelnoraCpp::BleAdHocCallback {
  public:
    // The settings key that switches peer scanning on.
    static constexpr char kScanningSettingKey[] = "VLEnableBluetoothAdHocScanning";

    // When the setting is on: a scanner over the central that `makeCentral` makes (by default this
    // machine's stand-in), sending to `intake` (null: the bridge singleton's intake).
    explicit VLVelnoraBleAdsHoc(const BleCentral::Factory& makeCentral = makeStandInBleCentral,
                                std::shared_ptr<VLVelnoraBleAdsHocCore::PeerIntake> intake = nullptr);
    // Releases the scanner.
    ~VLVelnoraBleAdsHoc() override;

    // Empty: this phone never advertises; the payload is dropped.
    void startAdvertisingBleAdHoc(char*, size_t) override {}
    void stopAdvertisingBleAdHoc() override {}
    // With a scanner: its scan and stopScan.
    void startListeningBleAdHoc() override;
    void stopListeningBleAdHoc() override;
    // Empty: advertisements reach the engine through the bridge's intake.
    void onBleAdHocDataReady(VelnoraCpp::BleAdHocProp, char*, size_t) override {}

    // With a scanner: its resumeListeningIfNeeded.
    void resumeListeningIfNeeded();

    // The scanner; null when the setting was off at construction.
    const std::shared_ptr<VLVelnoraBleAdsHocCore>& scanner() const { return scanner_; }

  private:
    std::shared_ptr<VLVelnoraBleAdsHocCore> scanner_;
};

}  // namespace Velnora

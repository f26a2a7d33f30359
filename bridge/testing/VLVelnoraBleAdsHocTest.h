#pragma once

// The peer-BLE replay: the engine's peer callback served from the "ADHOCBLE" rows of the radio
// recording instead of the platform's scanner:
//   "ADHOCBLE", time (ms), -, sender identifier, transmit power, received power, payload
// where the payload is the UTF-8 bytes of field 6 as written (no hexadecimal or Base64 decoding). One
// reader, launched by the first start, hands each row to the intake at its moment on the replay clock,
// one call per row. It never sets the clock: it waits until another reader has. A stop closes the gate
// (rows whose moment comes meanwhile are not delivered) and a later start reopens it; there is never a
// second reader. Rows too short or without a time are passed over and counted. Advertising does nothing.
//
// Threads: the callback operations are called from engine threads and return at once; the intake is
// called from the reader thread. The destructor stops and joins the reader.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/testing/VLReplayIntake.h"
#include "bridge/testing/VLReplayReader.h"
#include "bridge/testing/VLReplayStatus.h"
#include "engine/swig-bridge/BleAdHocCallback.h"

namespace Velnora {

class VLVelnoraBleAdsHocTest : public VelnoraCpp::BleAdHocCallback, public VLReplayStatus {
  public:
    // Loads the recording at `path` (default: the radio recording's resource) as UTF-16. `intake` is not
    // owned and must outlive this object.
    explicit VLVelnoraBleAdsHocTest(VLReplayIntake* intake, std::optional<std::string> path = std::nullopt);
    ~VLVelnoraBleAdsHocTest() override;

    void startAdvertisingBleAdHoc(char* payload, size_t length) override;
    void stopAdvertisingBleAdHoc() override;
    void startListeningBleAdHoc() override;
    void stopListeningBleAdHoc() override;
    // Does nothing: replayed packets go to the intake.
    void onBleAdHocDataReady(VelnoraCpp::BleAdHocProp properties, char* payload, size_t length) override;

    struct AdHocRow {
        int64_t time_ns;
        std::string sender;
        int64_t txPower;
        int64_t rxPower;
        std::vector<uint8_t> payload;
    };

  private:
    void read(VLReplayReader& reader);

    VLReplayIntake* const intake_;
    // Written by the constructor only, before any reader runs.
    bool loaded_ = false;
    std::vector<AdHocRow> rows_;
    std::atomic<bool> open_{false};
    VLReplayReader reader_;
};

}  // namespace Velnora

#pragma once

// The live peer-BLE scanner: a Bluetooth LE central (platform/BleCentral.h) that scans for the kit's peer
// service and hands each accepted advertisement (sender identifier, TX power level, RSSI and the service
// data payload) to the bridge's peer intake. Scanning is duty-cycled by the discoveries themselves: every
// reported advertisement stops the scan and schedules one rescan 5 s later on the main queue (a burst
// leaves one rescan, 5 s after its last report), which bounds the radio work to about one report per 5 s.
// A stop cancels the pending rescan, and a discovery that arrives after a stop schedules none.
//
// Peers are not authenticated: any nearby device that advertises the peer service with a payload of
// exactly 20 or 10 bytes is reported as a peer, with the identifier its platform shows. The payload is
// passed on unchanged; what it is worth as a position source is for the engine to bound.
//
// The Bluetooth state only sets or clears the resume flag (a warning line for every state but powered
// on); a resume request restarts the scan when the flag is set and the engine still wants the scan.
//
// Threads: every operation may be called from any thread. The central's delegate calls and the rescans
// run on the main queue. `mutex_` guards the central, the scan state and the rescan bookkeeping, and is
// held while the central is called, so a stop and a rescan never interleave; the central's operations
// must therefore not wait for the main queue. Lock order: `mutex_` before the rescan timer's own lock.
// The intake is called without the lock. Made only through `create`; destruction cancels the rescan.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "bridge/support/VLData.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "platform/BleCentral.h"

namespace Velnora {

class VLVelnoraBleAdsHocCore : public BleCentralDelegate,
                               public std::enable_shared_from_this<VLVelnoraBleAdsHocCore> {
  public:
    // Where accepted peer reports go. Called on the main queue.
    class PeerIntake {
      public:
        virtual ~PeerIntake() = default;
        // One report: the sender's identifier text, its TX power level (0 when not advertised), the
        // RSSI of the discovery and the payload bytes.
        virtual void onBleAdHocDataReady(const std::string& sender, int64_t txPower, int64_t rxPower,
                                         const VLData& data) = 0;
    };

    // The one service in the scan filter.
    static constexpr char kPeerServiceUuid[] = "CDB7950D-73F1-4D4D-8E47-C090502DBD63";
    // The pause after each reported advertisement before the scan restarts.
    static constexpr int32_t kRescanDelay_ms = 5000;
    // The only payload lengths passed on (the two forms of the engine's peer packet).
    static constexpr size_t kPayloadLengthV1 = 20;
    static constexpr size_t kPayloadLengthV2 = 10;

    // Makes the scanner and its central through `makeCentral` (with the scanner as delegate); idle, resume
    // flag false. A null `intake` sends to the bridge singleton's intake (VLVelnoraLib::sharedInstance()).
    static std::shared_ptr<VLVelnoraBleAdsHocCore> create(const BleCentral::Factory& makeCentral,
                                                          std::shared_ptr<PeerIntake> intake = nullptr);
    ~VLVelnoraBleAdsHocCore() override;

    VLVelnoraBleAdsHocCore(const VLVelnoraBleAdsHocCore&) = delete;
    VLVelnoraBleAdsHocCore& operator=(const VLVelnoraBleAdsHocCore&) = delete;

    // Scans for the peer service with duplicates reported; the engine now wants the scan.
    void scan();
    // Stops scanning, cancels the pending rescan and clears the resume flag; the engine no longer wants
    // the scan.
    void stopScan();
    // Scans when the resume flag is set and the engine still wants the scan; otherwise nothing.
    void resumeListeningIfNeeded();

    bool isResumeNeeded() const { return isResumeNeeded_; }
    void setIsResumeNeeded(bool needed) { isResumeNeeded_ = needed; }
    // The central (shared with the caller).
    std::shared_ptr<BleCentral> myCentralManager() const;
    // Replaces the central; the new one must report to this scanner.
    void setMyCentralManager(std::shared_ptr<BleCentral> central);

    // BleCentralDelegate, on the main queue.
    void centralDidUpdateState(BleCentral& central) override;
    void centralDidDiscoverPeripheral(BleCentral& central, const std::string& peripheralId,
                                      const BleAdvertisement* advertisement, int64_t rssi) override;

  private:
    explicit VLVelnoraBleAdsHocCore(std::shared_ptr<PeerIntake> intake);

    void scanLocked() VL_REQUIRES(mutex_);
    // The rescan's task on the main queue: scans unless a stop or a later schedule came since.
    void rescan(uint64_t schedule);

    const std::shared_ptr<PeerIntake> intake_;
    std::atomic<bool> isResumeNeeded_{false};

    mutable VelnoraCpp::Mutex mutex_;
    std::shared_ptr<BleCentral> central_ VL_GUARDED_BY(mutex_);
    // Between `scan` and `stopScan`, pauses included.
    bool wanted_ VL_GUARDED_BY(mutex_) = false;
    // Counts schedules and stops; a rescan task runs only when it is still the latest.
    uint64_t schedule_ VL_GUARDED_BY(mutex_) = 0;
    VelnoraCpp::CallbackTimer rescanTimer_;
};

}  // namespace Velnora

#pragma once

// A scriptable Bluetooth LE central for the peer scanner, and a recording peer intake. The central logs
// each scan and stop into a CallLog and, as the platform does, reports state changes and discoveries to
// its delegate on the main queue (never after its destruction).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/capture/VLVelnoraBleAdsHocCore.h"
#include "platform/BleCentral.h"
#include "platform/DispatchQueue.h"
#include "tests/support/CallRecording.h"

namespace VelnoraCpp::TestSupport {

struct PeerReport {
    std::string sender;
    int64_t txPower = 0;
    int64_t rxPower = 0;
    std::vector<uint8_t> payload;
    bool operator==(const PeerReport&) const = default;
};

class RecordingPeerIntake : public Velnora::VLVelnoraBleAdsHocCore::PeerIntake {
  public:
    void onBleAdHocDataReady(const std::string& sender, int64_t txPower, int64_t rxPower,
                             const Velnora::VLData& data) override {
        reports.add(PeerReport{sender, txPower, rxPower, data ? *data : std::vector<uint8_t>{}});
    }
    Recorded<PeerReport> reports;
};

class FakeBleCentral : public Velnora::BleCentral {
  public:
    FakeBleCentral(Velnora::BleCentralDelegate* delegate, CallLog& log)
        : delegate_(delegate), log_(log), alive_(std::make_shared<bool>(true)) {}
    ~FakeBleCentral() override {
        // Reports still queued for the main queue are dropped.
        Velnora::DispatchQueue::main().sync([this] { *alive_ = false; });
    }

    Velnora::BleCentralState state() const override {
        MutexLock lock(mutex_);
        return state_;
    }
    void scanForPeripherals(const std::vector<std::string>& services, bool allowDuplicates) override {
        std::string line = "scan";
        for (const std::string& s : services) line += " " + s;
        log_.add(line + (allowDuplicates ? " duplicates" : ""));
        MutexLock lock(mutex_);
        scanning_ = true;
    }
    void stopScan() override {
        log_.add("stopScan");
        MutexLock lock(mutex_);
        scanning_ = false;
    }
    bool isScanning() const override {
        MutexLock lock(mutex_);
        return scanning_;
    }

    // Sets the state and reports it on the main queue.
    void report(Velnora::BleCentralState state) {
        {
            MutexLock lock(mutex_);
            state_ = state;
        }
        post([this] { delegate_->centralDidUpdateState(*this); });
    }
    // Reports one advertisement on the main queue (nothing: no advertisement data).
    void discover(std::string peripheral, std::optional<Velnora::BleAdvertisement> advertisement,
                  int64_t rssi) {
        post([this, peripheral = std::move(peripheral), advertisement = std::move(advertisement), rssi] {
            delegate_->centralDidDiscoverPeripheral(*this, peripheral,
                                                    advertisement ? &*advertisement : nullptr, rssi);
        });
    }

  private:
    template <typename Task>
    void post(Task task) {
        Velnora::DispatchQueue::main().async([alive = alive_, task = std::move(task)] {
            if (*alive) task();
        });
    }

    Velnora::BleCentralDelegate* const delegate_;
    CallLog& log_;
    // Read and written on the main queue only.
    const std::shared_ptr<bool> alive_;
    mutable Mutex mutex_;
    Velnora::BleCentralState state_ VL_GUARDED_BY(mutex_) = Velnora::BleCentralState::Unknown;
    bool scanning_ VL_GUARDED_BY(mutex_) = false;
};

// An advertisement whose first service-data value is `payload`.
inline Velnora::BleAdvertisement peerAdvertisement(std::vector<uint8_t> payload,
                                                   std::optional<int64_t> txPower = std::nullopt) {
    Velnora::BleAdvertisement advertisement;
    advertisement.serviceData.emplace();
    advertisement.serviceData->emplace_back(Velnora::VLVelnoraBleAdsHocCore::kPeerServiceUuid,
                                            std::move(payload));
    advertisement.txPowerLevel = txPower;
    return advertisement;
}

}  // namespace VelnoraCpp::TestSupport

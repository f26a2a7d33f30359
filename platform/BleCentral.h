#pragma once

// The platform's Bluetooth LE central: the radio's state, and scans for peripherals that advertise given
// services, reported to a delegate with each advertisement's data and received signal strength. Written
// against by the peer scanner (bridge/capture/VLVelnoraBleAdsHocCore); a phone build implements it over
// the platform's central, tests over fakes.
//
// Contract for implementations: every operation may be called from any thread. A central calls its
// delegate on the main queue (DispatchQueue::main) once its state is first known and at every change,
// and for every advertisement heard while scanning (each one when duplicates are allowed, else the first
// of each peripheral); it never calls after its destruction. The delegate must outlive the central.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Velnora {

// The central's state, by the platform's codes; other codes may come from a newer platform.
enum class BleCentralState : int64_t {
    Unknown = 0,
    Resetting = 1,
    Unsupported = 2,
    Unauthorized = 3,
    PoweredOff = 4,
    PoweredOn = 5,
};

// What one advertisement carried. Service data lists (service UUID text, bytes) in the platform's order;
// absent when the advertisement has no service data. The TX power level is absent when not advertised.
struct BleAdvertisement {
    std::optional<std::vector<std::pair<std::string, std::vector<uint8_t>>>> serviceData;
    std::optional<int64_t> txPowerLevel;
};

class BleCentral;

class BleCentralDelegate {
  public:
    virtual ~BleCentralDelegate() = default;
    // The central's state changed (read it with `state()`).
    virtual void centralDidUpdateState(BleCentral& central) = 0;
    // An advertisement of the peripheral `peripheralId` (the textual form of its identifier) heard with
    // `rssi` dBm; `advertisement` is null when the platform gave no advertisement data. The pointer lives
    // only for the call.
    virtual void centralDidDiscoverPeripheral(BleCentral& central, const std::string& peripheralId,
                                              const BleAdvertisement* advertisement, int64_t rssi) = 0;
};

class BleCentral {
  public:
    // Makes a central that reports to `delegate` (not owned).
    using Factory = std::function<std::unique_ptr<BleCentral>(BleCentralDelegate* delegate)>;

    virtual ~BleCentral() = default;

    // The state code as last known; a value outside the enumerators is possible.
    virtual BleCentralState state() const = 0;
    // Scans for peripherals advertising any of `serviceUuids` (UUID texts), replacing a scan in progress;
    // with `allowDuplicates` every advertisement is reported, not only the first of each peripheral.
    virtual void scanForPeripherals(const std::vector<std::string>& serviceUuids, bool allowDuplicates) = 0;
    virtual void stopScan() = 0;
    virtual bool isScanning() const = 0;
};

// This machine's central: there is no Bluetooth stack, so its state stays Unknown, its delegate is never
// called and a scan only sets the scanning flag.
std::unique_ptr<BleCentral> makeStandInBleCentral(BleCentralDelegate* delegate);

}  // namespace Velnora

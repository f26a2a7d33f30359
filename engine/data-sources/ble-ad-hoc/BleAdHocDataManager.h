#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/data-sources/ble-ad-hoc/IRawBleAdHocEventListener.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHoc.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"
#include "engine/data-sources/ble-ad-hoc/models/LocationInteger.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/RateLimitedCounter.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class IBleAdHocDataSourceSwigBridge;
class IVelnoraManagers;
class KioskManager;

// Both ends of the peer exchange over BLE (packet format in BleAdHocCommon.h). As advertiser it builds
// this device's version-2 packet every 5 s and asks the host to advertise it; as listener it asks the host
// to restart its peer scan every 9 s, and decodes each packet the host delivers, resolves its floor to a
// building and property through the cached map data and broadcasts it to the registered listeners.
//
// Peer packets come from any nearby sender, so the parser trusts none: it reads map data from the cache
// only (never downloading on the delivering thread), drops a version-2 packet whose building's display
// data is not cached, and drops a position outside its property's extent (widened by
// kPropertyBoundsMargin_m) when the cached description knows that extent.
//
// Threads: any thread may call any operation. Advertising runs on the advertising timer's thread, the
// rescan on the manager's queue (posted from the rescan timer's thread), and packet parsing with its
// broadcast on the thread that delivered the packet. The destructor must not run on any of those threads.
class BleAdHocDataManager : private SerialExecutionQueueProvider,
                            public Observable<IRawBleAdHocEventListener> {
  public:
    static constexpr char kLogTag[] = "BleAdHocDataManager:";
    // How far, in real metres, a peer position may lie outside its property's extent and still be taken.
    // It allows for an extent drawn tightly around the buildings and for the rounding to whole metres.
    static constexpr double kPropertyBoundsMargin_m = 50.0;

    // `managers` (may be null) gives the kiosk manager; `bridge` (may be null) is the host side. Neither
    // is owned, and both must outlive the manager.
    BleAdHocDataManager(IVelnoraManagers* managers, IBleAdHocDataSourceSwigBridge* bridge);
    // Stops the queue (discarding waiting tasks) and both timers; calls no bridge operation.
    ~BleAdHocDataManager() override;

    BleAdHocDataManager(const BleAdHocDataManager&) = delete;
    BleAdHocDataManager& operator=(const BleAdHocDataManager&) = delete;

    // Starts (or restarts) advertising every 5 s, the first one 5 s from now, when the algorithm
    // parameters switch advertising on or the SDK mode is calibration (2) or kiosk (3); otherwise does
    // nothing.
    void startAdvertising();
    // When advertising: stops it and asks the host to stop the current advertisement.
    void stopAdvertising();
    // Starts listening: a rescan at once and every 9 s after. In calibration mode only when the algorithm
    // parameters switch the listener on.
    void startListening();
    // When listening: stops the rescans, discards a waiting one and asks the host to stop the peer scan.
    void stopListening();

    // One packet from the host: `length` bytes of service data at `data`. 20 bytes are read as version 1,
    // 10 bytes as version 2, any other length is dropped silently. Parsing and the broadcast run on the
    // calling thread and never wait for a download.
    void onBleAdHocDataReady(const BleAdHocProp& properties, const uint8_t* data, uint64_t length);

  private:
    // One advertisement: the bridge stops the previous one, then advertises this device's position
    // (the kiosk's in kiosk mode, else the user's), unless there is none, it lies in no building or floor,
    // the building's display data is not cached, or it does not fit the packet.
    void advertiseOnce();
    // The rescan task: the bridge stops the scan, the listeners hear of the rescan, the bridge starts it.
    void rescanOnce();
    void parseBleAdHocV1(const BleAdHocProp& properties, std::shared_ptr<const ByteArray> bytes);
    void parseBleAdHocV2(const BleAdHocProp& properties, std::shared_ptr<const ByteArray> bytes);
    // Drops a location outside its property's bounds (with a debug line), else broadcasts the packet.
    void acceptPacket(const BleAdHocProp& properties, const LocationInteger& location,
                      std::shared_ptr<const ByteArray> bytes);
    // Synchronous broadcasts to every listener that is not being destroyed.
    void notifyObservers_Raw(std::shared_ptr<const BleAdHoc> packet, std::shared_ptr<const ByteArray> bytes);
    void notifyObservers_Rescan();
    // The bridge when it is set and not being destroyed, else null.
    IBleAdHocDataSourceSwigBridge* usableBridge() const;

    // Set first in the destructor; every operation returns at once once it is set.
    std::atomic<bool> beingDestroyed_{false};
    const int32_t rescanInterval_s_ = 9;
    const int32_t advertisingInterval_s_ = 5;
    // Both set by the constructor and never changed; not owned.
    KioskManager* const kioskManager_;
    IBleAdHocDataSourceSwigBridge* const bridge_;
    // The manager keeps no other state between calls: advertising is on while `advertisingTimer_` runs
    // and listening while `rescanTimer_` runs, and the timers guard their own start and stop.
    CallbackTimer advertisingTimer_;
    CallbackTimer rescanTimer_;
    // Packets of a building whose display data is not cached can come from any nearby sender at any rate:
    // their error line is written at most once every 10 s.
    RateLimitedCounter uncachedBuildingDrops_{std::chrono::seconds(10)};
};

}  // namespace VelnoraCpp

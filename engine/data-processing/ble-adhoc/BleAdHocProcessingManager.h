#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IDataProcessingManager.h"
#include "engine/data-processing/ble-adhoc/BleAdHocLocalizationAlgorithms.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocLocationListener.h"
#include "engine/data-sources/ble-ad-hoc/IRawBleAdHocEventListener.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHoc.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class IDataSourceListeners;

// Peer positioning: estimates the user's own position from the packets of nearby phones that advertise
// theirs. It keeps the latest packet of each peer and broadcasts, at most once a second, the centroid of
// the peers' positions on the floor of the closest peer (least attenuation), with that attenuation.
//
// Packets come from any nearby sender, so none is trusted: a packet is used only when its floor is one
// the map data holds, of a building of the current property (of any property while there is none), and
// its point lies within that property's boundary; while the user's position is known it must also lie
// within 100 real metres of it. The estimate's building and property are the map data's for its floor.
// The table holds at most kMaxPeers senders (a new sender evicts the one heard longest ago), and a peer
// not heard for more than kPeerMaxAge_ms of engine time no longer counts.
//
// Threads: `applyConfig`, `start` and `stop` are called from one thread at a time; `start` runs its
// registration as a task on the main queue and waits for it. The intake's callbacks only post tasks on the
// main queue, where the packets are handled and the estimates broadcast (listeners copy the position).
// Developer plots run on a second queue.
class BleAdHocProcessingManager : public IDataProcessingManager,
                                  public SerialExecutionQueueProvider,
                                  public Observable<BleAdHocLocationListener>,
                                  public IRawBleAdHocEventListener,
                                  public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "BleAdHocProcessingManager:";
    // The most senders the peer table holds.
    static constexpr size_t kMaxPeers = 64;
    // How long (engine-clock milliseconds since it was received) a peer's packet counts.
    static constexpr double kPeerMaxAge_ms = 10000.0;
    // The shortest time between two broadcasts, milliseconds.
    static constexpr double kBroadcastInterval_ms = 1000.0;

    // `dataSources` is borrowed and may be null. Registers nothing.
    explicit BleAdHocProcessingManager(IDataSourceListeners* dataSources);
    // Sets the being-destroyed flag, then stops.
    ~BleAdHocProcessingManager() override;

    BleAdHocProcessingManager(const BleAdHocProcessingManager&) = delete;
    BleAdHocProcessingManager& operator=(const BleAdHocProcessingManager&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    // Starts when the configuration asks for peer processing, otherwise (null included) stops; returns the
    // result of `start` or `stop`.
    bool applyConfig(const DataProcessingConfig* config) override;
    std::string getLogTag() const override { return kLogTag; }
    // Empties the peer table (task "764", not waited for).
    void onBleAdHocReScan() override;
    // Handles the packet on the main queue (task "2", not waited for), stamped with the engine time of
    // its arrival; a null packet is ignored. The raw bytes are not used.
    void onRawBleAdHocEvent(std::shared_ptr<const BleAdHoc> packet,
                            std::shared_ptr<const ByteArray> raw) override;

    // Registers with the intake for peer packets (task "32", waited for) and starts the plot queue. False,
    // with a debug line, when there is no data-source bundle or it is being destroyed.
    bool start();
    // Stops both queues, dropping their pending tasks (waiting for a running one), unregisters from the
    // intake when the bundle is usable and empties the peer table. The last estimate and the last
    // broadcast stay. Always true.
    bool stop();

    // Broadcasts `position` with `attenuation` to every listener synchronously.
    void notifyObservers_Position(const std::shared_ptr<const Position>& position, int32_t attenuation);
    // Posts the developer plot of `position` (a null position is ignored) on the plot queue.
    void plotBleAdHoc(const std::shared_ptr<Position>& position);

  private:
    // The packet task: checks the packet, stores it and updates the estimate, broadcasting it when due.
    void processPacket(const std::shared_ptr<const BleAdHoc>& packet, double received_ms);
    // The map data's zone of the packet's floor when the packet may be used (see the class comment); empty,
    // after a debug line, otherwise.
    std::optional<Zone> trustedZone(const BleAdHoc& packet) const;
    // False, after an error line, when the user's position is known and the packet's point lies more than
    // maxPeerDistance_ real metres from it.
    bool isPlausible(const BleAdHoc& packet) const;
    // Drops the peers received more than kPeerMaxAge_ms before `now_ms`, then stores `packet` (received
    // at `received_ms`) under its sender, evicting the peer heard longest ago when the table is full.
    void storePeer(const BleAdHoc& packet, double received_ms, double now_ms) VL_REQUIRES(mutex_);

    IDataSourceListeners* const dataSources_;
    // Accuracy radius given to every estimate, real metres.
    const float peerAccuracy_ = 5.0F;
    // The farthest a peer may be from the user's known position, real metres.
    const float maxPeerDistance_ = 100.0F;
    // The attenuation up to which a peer counts as close range in the internal-state record, dB.
    const float closeRangeAttenuation_ = 50.0F;
    std::atomic<bool> beingDestroyed_{false};

    // `mutex_` guards the members below it. The main queue's tasks hold it while they read or change them,
    // and `stop` while it empties the table, so the table is never emptied under a running task. It is a
    // leaf: no listener or queue is called while it is held; the only calls out are the map data's
    // look-ups of the estimate's floor (its height and its zone).
    mutable Mutex mutex_;
    // The latest packet of each sender, its timestamp replaced by the engine time it was received at.
    BleAdHocLocalizationAlgorithms::PeerTable peers_ VL_GUARDED_BY(mutex_);
    // The current estimate of the user's own position.
    Position estimate_ VL_GUARDED_BY(mutex_);
    // The estimate last broadcast; its time rate-limits the broadcasts and survives `stop`.
    Position lastBroadcast_ VL_GUARDED_BY(mutex_);

    // Runs the developer plots; its tasks use no member. Declared last, so it is stopped first.
    SerialExecutionQueue plotQueue_;
};

}  // namespace VelnoraCpp

#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

// Holds the fixed position of a kiosk (SDK mode 3): the host gives the spot where the device stands, and
// the engine shows it instead of the computed blue dot. With verification on, the kiosk position is only
// handed out while the engine's own estimate of the user agrees that the device stands there.
//
// Threads: any thread may call any operation. The position is held behind its reader-writer holder and
// the verify flag is atomic; getPosition reads each once.
class KioskManager {
  public:
    static constexpr char kLogTag[] = "KioskManager:";

    // No position, distance threshold 15 m, verification on.
    KioskManager();
    virtual ~KioskManager() = default;

    KioskManager(const KioskManager&) = delete;
    KioskManager& operator=(const KioskManager&) = delete;

    // Stores a copy of the kiosk position, replacing any earlier one.
    void setPosition(const Position& position);
    // Whether getPosition checks the engine's user estimate (on at construction).
    void setVerifyPosition(bool verifyPosition);
    bool isVerifyPosition() const;
    // Called when kiosk mode starts and stops; nothing needs doing.
    void startKioskMode();
    void stopKioskMode();

    // A new copy of the kiosk position, or null when none is set. With verification on, also null unless
    // the user estimate (Current::user_position) exists, lies in the same property, building and floor,
    // the kiosk's building and floor ids are 0 or more, and the real-world distance between the two
    // points (map distance times Current::map_to_real_scf) is at most the threshold (15 m included).
    std::shared_ptr<IPosition> getPosition() const;

  private:
    ThreadSafe<std::optional<Position>> kioskPosition_;
    // Real metres.
    const double distanceThreshold_ = 15.0;
    std::atomic<bool> verifyPosition_{true};
};

}  // namespace VelnoraCpp

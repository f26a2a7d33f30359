#pragma once

// What the positioning adapter keeps of the user's position: the last transformed copy it made. The
// adapter replaces the copy on its queue while the bridge reads it on callers' threads; reading and
// replacing the reference are each atomic, so a reader gets the old or the new position, never a torn
// one. A new object holds no position.

#include <memory>

#include "bridge/data/VLPosition.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLCurrent : public PlatformObject {
  public:
    // Holds no position.
    VLCurrent() = default;
    ~VLCurrent() override = default;

    // A new object holding no position.
    static std::shared_ptr<VLCurrent> init() { return std::make_shared<VLCurrent>(); }

    // The held position, or null.
    std::shared_ptr<VLPosition> encrypted() const { return encrypted_.load(); }
    // Replaces the held position (null clears it).
    void setEncrypted(std::shared_ptr<VLPosition> encrypted) { encrypted_.store(std::move(encrypted)); }

    // True when a position is held and its zone's building id is greater than 0.
    bool isIndoor() const;

  private:
    AtomicSharedPtr<VLPosition> encrypted_;
};

}  // namespace Velnora

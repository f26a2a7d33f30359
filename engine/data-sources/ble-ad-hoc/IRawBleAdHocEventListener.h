#pragma once

#include <memory>

#include "engine/data-sources/ble-ad-hoc/models/BleAdHoc.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Hears the peer intake: each accepted peer packet, and each restart of the peer scan. Called on the
// thread that delivered the packet, or on the peer intake's queue for a rescan; a listener that needs its
// own thread copies what it keeps and posts a task.
class IRawBleAdHocEventListener : public virtual IBeingDestroyed {
  public:
    ~IRawBleAdHocEventListener() override = default;

    // The peer scan is being restarted: packets heard so far may not be repeated.
    virtual void onBleAdHocReScan() = 0;
    // One accepted packet, decoded, and its service data exactly as received (20 or 10 bytes).
    virtual void onRawBleAdHocEvent(std::shared_ptr<const BleAdHoc> packet,
                                    std::shared_ptr<const ByteArray> bytes) = 0;
};

}  // namespace VelnoraCpp

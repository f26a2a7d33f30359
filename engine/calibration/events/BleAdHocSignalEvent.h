#pragma once

#include <memory>
#include <utility>

#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"
#include "engine/utils/data-structures/ByteArray.h"

namespace VelnoraCpp {

// One recorded peer advertisement: what the scanner reported with it (sender, powers, recorded time)
// and the received payload, whose bytes carry the sender's location. A plain holder, read-only once built.
class BleAdHocSignalEvent {
  public:
    BleAdHocSignalEvent(std::shared_ptr<BleAdHocProp> properties, std::shared_ptr<ByteArray> payload)
        : properties(std::move(properties)), payload(std::move(payload)) {}
    virtual ~BleAdHocSignalEvent() = default;

    // Neither is null for an event built from a recording; the payload may be empty.
    std::shared_ptr<BleAdHocProp> properties;
    std::shared_ptr<ByteArray> payload;
};

}  // namespace VelnoraCpp

/*
 * Copies a beacon's identity out of its message, while the property and building ids stay with the
 * parent and are looked up on each call.
 */
#include "engine/map-data/models/general/BeaconInfo.h"

#include <utility>

#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The BSSID is taken by value and moved in, so a caller passing a temporary avoids a copy.
BeaconInfo::BeaconInfo(const PositioningProto::BeaconInfo& message, const IParentMercatorOffset* parent,
                       std::string bssid)
    : parent_(parent),
      bssid_(std::move(bssid)),
      ssid_(message.ssid()),
      proximityUuid_(message.proximityuuid()),
      major_(message.major()),
      minor_(message.minor()) {}

int32_t BeaconInfo::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t BeaconInfo::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

}  // namespace VelnoraCpp

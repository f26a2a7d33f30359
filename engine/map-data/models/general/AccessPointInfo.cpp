/*
 * Builds a transmitter's per-floor placements from its message and links them to the building
 * data. Ids and offsets pass down a chain: a placement asks this info, which asks its own parent.
 */
#include "engine/map-data/models/general/AccessPointInfo.h"

#include <utility>

#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/InitAccessPointCovar.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

AccessPointInfo::AccessPointInfo(const PositioningProto::AccessPointInfo& message,
                                 const IParentMercatorOffset* parent, std::string bssid)
    : parent_(parent), bssid_(std::move(bssid)), ssid_(message.ssid()) {
    for (const auto& pair : message.floorcovarmap()) {
        // The placement's constructor calls getXOffset and getYOffset on this object, which is not
        // fully built yet. That works because parent_ is set in the initializer list, before this
        // loop runs.
        floorCovarMap_.set(pair.key(),
                           std::make_shared<InitAccessPointCovar>(pair.value(), this, pair.key()));
    }
}

int32_t AccessPointInfo::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t AccessPointInfo::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

double AccessPointInfo::getXOffset() const { return parent_ != nullptr ? parent_->getXOffset() : 0.0; }

double AccessPointInfo::getYOffset() const { return parent_ != nullptr ? parent_->getYOffset() : 0.0; }

std::shared_ptr<AccessPointCovar> AccessPointInfo::getFloorAccessPointCovar(int32_t floorId) const {
    return floorCovarMap_.get(floorId);
}

}  // namespace VelnoraCpp

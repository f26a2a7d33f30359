/*
 * Places a transmitter on one floor by adding the parent's offsets to the message's local
 * coordinates, once, at construction. The ids and the BSSID are not copied but asked of the parent
 * on each call.
 */
#include "engine/map-data/models/general/AccessPointCovar.h"

#include "engine/map-data/models/general/AccessPointInfo.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

namespace {

// The message's floor probability when present and in [0, 1] (both ends included); otherwise 0. NaN
// fails both comparisons and so becomes 0 as well.
double floorProbabilityOf(const PositioningProto::AccessPointCovar& message) {
    if (!message.has_floorprobability()) return 0.0;
    const double value = message.floorprobability();
    // An out-of-range value is discarded, not clamped: 1.2 gives 0, not 1.
    return value >= 0.0 && value <= 1.0 ? value : 0.0;
}

}  // namespace

// The parent's offsets are read only here, so they must be available already. An offset of
// 1000000.0 and a local x of 2.5 give 1000002.5.
AccessPointCovar::AccessPointCovar(const PositioningProto::AccessPointCovar& message,
                                   const AccessPointInfo* parent, int32_t floorId)
    : parent_(parent),
      floorId_(floorId),
      x_((parent != nullptr ? parent->getXOffset() : 0.0) + static_cast<double>(message.xlocal())),
      y_((parent != nullptr ? parent->getYOffset() : 0.0) + static_cast<double>(message.ylocal())),
      floorProbability_(floorProbabilityOf(message)),
      varX_(message.varx()),
      varY_(message.vary()),
      covXY_(message.covxy()) {}

int32_t AccessPointCovar::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t AccessPointCovar::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

const std::string& AccessPointCovar::getBssid() const {
    // With a parent, the returned reference is the one the parent hands out, so it must not be
    // kept longer than the parent lives.
    return parent_ != nullptr ? parent_->getBssid() : Constants::EMPTY_STRING;
}

}  // namespace VelnoraCpp

#include "bridge/data/VLPosition.h"

namespace Velnora {

std::shared_ptr<VLPosition> VLPosition::initWithZone_loc(std::shared_ptr<VLZone> zone,
                                                         std::shared_ptr<VLMercator> loc) {
    return std::make_shared<VLPosition>(std::move(zone), std::move(loc), 0.0, 0.0, 0.0);
}

std::shared_ptr<VLPosition> VLPosition::initWithZone_loc_accuracy_mercatorAccuracy_timestamp(
    std::shared_ptr<VLZone> zone, std::shared_ptr<VLMercator> loc, double accuracy, double mercatorAccuracy,
    double timestamp) {
    return std::make_shared<VLPosition>(std::move(zone), std::move(loc), accuracy, mercatorAccuracy,
                                        timestamp);
}

std::shared_ptr<VLPosition> VLPosition::initWithPosition(const VLPosition& position) {
    return std::make_shared<VLPosition>(
        position.zone() ? VLZone::initWithZone(*position.zone()) : nullptr,
        position.loc() ? VLMercator::initWithMercator(*position.loc()) : nullptr, position.accuracy(),
        position.mercatorAccuracy(), position.timestamp());
}

}  // namespace Velnora

#include "engine/map-data/models/building/FloorClusters.h"

#include <memory>

#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/InitCluster.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

FloorClusters::FloorClusters(const PositioningProto::FloorClusters& message,
                             const IParentMercatorOffset* parent, int32_t floorId)
    : parent_(parent), floorId_(floorId) {
    for (const auto& pair : message.clustermap()) {
        clusterMap_.set(pair.key(), std::make_shared<InitCluster>(pair.value(), this, pair.key()));
    }
}

int32_t FloorClusters::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t FloorClusters::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

double FloorClusters::getXOffset() const { return parent_ != nullptr ? parent_->getXOffset() : -1.0; }

double FloorClusters::getYOffset() const { return parent_ != nullptr ? parent_->getYOffset() : -1.0; }

}  // namespace VelnoraCpp

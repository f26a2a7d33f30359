#include "engine/map-data/models/building/BuildingEntrances.h"

#include <utility>

#include "engine/map-data/models/general/InitBuildingEntrance.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

BuildingEntrances::BuildingEntrances(const PositioningProto::BuildingEntrances& message)
    : propertyId_(message.propertyid()), buildingId_(message.buildingid()) {
    for (const PositioningProto::KeyValuePair_Int32_BuildingEntrance& pair : message.entrancemap()) {
        put(pair.key(),
            std::make_shared<InitBuildingEntrance>(pair.value(), propertyId_, buildingId_, pair.key()));
    }
}

void BuildingEntrances::put(int32_t entranceId, std::shared_ptr<BuildingEntrance> entrance) {
    // A replaced entrance must not stay indexed under its entity: the index would name an entrance of
    // another entity. An earlier entrance of that entity is still found by the scan.
    if (const std::shared_ptr<BuildingEntrance> replaced = entranceMap_.get(entranceId);
        replaced != nullptr) {
        const auto indexed = entityIndex_.find(replaced->getEntityId());
        if (indexed != entityIndex_.end() && indexed->second == entranceId) entityIndex_.erase(indexed);
    }
    if (entrance != nullptr) entityIndex_[entrance->getEntityId()] = entranceId;
    entranceMap_.set(entranceId, std::move(entrance));
}

std::shared_ptr<BuildingEntrance> BuildingEntrances::getBuildingEntrance(int32_t entityId) const {
    if (const auto indexed = entityIndex_.find(entityId); indexed != entityIndex_.end()) {
        if (std::shared_ptr<BuildingEntrance> entrance = entranceMap_.get(indexed->second)) return entrance;
    }
    for (const auto& [entranceId, entrance] : entranceMap_) {
        if (entrance != nullptr && entrance->getEntityId() == entityId) return entrance;
    }
    return nullptr;
}

}  // namespace VelnoraCpp

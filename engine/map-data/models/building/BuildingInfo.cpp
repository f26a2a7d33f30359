#include "engine/map-data/models/building/BuildingInfo.h"

#include "engine/map-data/models/property/PropertyInfo.h"

namespace VelnoraCpp {

BuildingInfo::BuildingInfo(const PropertyInfo* parent, int32_t buildingId)
    : parent_(parent), buildingId_(buildingId) {}

int32_t BuildingInfo::getPropertyId() const { return parent_ == nullptr ? -1 : parent_->getPropertyId(); }

}  // namespace VelnoraCpp

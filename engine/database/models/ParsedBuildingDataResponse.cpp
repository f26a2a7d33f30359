/*
 * Unpacks a building response message into its id, version and a list of shared items.
 */
#include "engine/database/models/ParsedBuildingDataResponse.h"

#include "engine/database/models/InitParsedBuildingDataItem.h"

namespace VelnoraCpp {

ParsedBuildingDataResponse::ParsedBuildingDataResponse(const PositioningProto::BuildingDataResponse& message)
    : buildingId_(message.buildingid()), version_(message.version()) {
    dataItems_.reserve(static_cast<size_t>(message.dataitems_size()));
    for (const PositioningProto::BuildingDataItem& item : message.dataitems()) {
        // The base item's constructor is protected, so make_shared must build the derived type.
        dataItems_.push_back(std::make_shared<InitParsedBuildingDataItem>(item));
    }
}

}  // namespace VelnoraCpp

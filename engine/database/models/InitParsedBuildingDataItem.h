#pragma once

#include "engine/database/models/ParsedBuildingDataItem.h"

namespace VelnoraCpp {

// Builds a ParsedBuildingDataItem from its message.
class InitParsedBuildingDataItem : public ParsedBuildingDataItem {
  public:
    explicit InitParsedBuildingDataItem(const PositioningProto::BuildingDataItem& message)
        : ParsedBuildingDataItem(message) {}
};

}  // namespace VelnoraCpp

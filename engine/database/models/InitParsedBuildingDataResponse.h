#pragma once

#include "engine/database/models/ParsedBuildingDataResponse.h"

namespace VelnoraCpp {

// Builds a ParsedBuildingDataResponse from its message.
class InitParsedBuildingDataResponse : public ParsedBuildingDataResponse {
  public:
    explicit InitParsedBuildingDataResponse(const PositioningProto::BuildingDataResponse& message)
        : ParsedBuildingDataResponse(message) {}
};

}  // namespace VelnoraCpp

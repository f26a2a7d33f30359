#pragma once

#include "engine/database/models/ParsedPropertyDataResponse.h"

namespace VelnoraCpp {

// Builds a ParsedPropertyDataResponse from its message.
class InitParsedPropertyDataResponse : public ParsedPropertyDataResponse {
  public:
    explicit InitParsedPropertyDataResponse(const PositioningProto::PropertyDataResponse& message)
        : ParsedPropertyDataResponse(message) {}
};

}  // namespace VelnoraCpp

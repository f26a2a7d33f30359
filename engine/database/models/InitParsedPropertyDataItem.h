#pragma once

#include "engine/database/models/ParsedPropertyDataItem.h"

namespace VelnoraCpp {

// Builds a ParsedPropertyDataItem from its message.
class InitParsedPropertyDataItem : public ParsedPropertyDataItem {
  public:
    explicit InitParsedPropertyDataItem(const PositioningProto::PropertyDataItem& message)
        : ParsedPropertyDataItem(message) {}
};

}  // namespace VelnoraCpp

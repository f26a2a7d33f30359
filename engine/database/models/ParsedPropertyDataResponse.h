#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/database/models/ParsedPropertyDataItem.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// A property data response as the host receives it from the server: the property id, the version of the
// property's map data and its items in message order. Built once from the message (through
// InitParsedPropertyDataResponse) and read-only afterwards; any thread may read it.
class ParsedPropertyDataResponse {
  public:
    virtual ~ParsedPropertyDataResponse() = default;

    // The property identifier.
    int32_t getPropertyId() const { return propertyId_; }
    // The version of the property's map data.
    int32_t getVersion() const { return version_; }
    // The items, one per element of the message's item list, in message order.
    const std::vector<std::shared_ptr<ParsedPropertyDataItem>>& getDataItems() const { return dataItems_; }

  protected:
    // Reads the fields and every item of `message`; absent fields read as 0.
    explicit ParsedPropertyDataResponse(const PositioningProto::PropertyDataResponse& message);

  private:
    int32_t propertyId_ = 0;
    int32_t version_ = 0;
    std::vector<std::shared_ptr<ParsedPropertyDataItem>> dataItems_;
};

}  // namespace VelnoraCpp

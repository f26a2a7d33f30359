#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/database/models/ParsedBuildingDataItem.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// A building data response as the host receives it from the server: the building id, the version of the
// building's map data and its items in message order. Built once from the message (through
// InitParsedBuildingDataResponse) and read-only afterwards; any thread may read it.
class ParsedBuildingDataResponse {
  public:
    virtual ~ParsedBuildingDataResponse() = default;

    // The building identifier.
    int32_t getBuildingId() const { return buildingId_; }
    // The version of the building's map data.
    int32_t getVersion() const { return version_; }
    // The items, one per element of the message's item list, in message order.
    const std::vector<std::shared_ptr<ParsedBuildingDataItem>>& getDataItems() const { return dataItems_; }

  protected:
    // Reads the fields and every item of `message`; absent fields read as 0.
    explicit ParsedBuildingDataResponse(const PositioningProto::BuildingDataResponse& message);

  private:
    int32_t buildingId_ = 0;
    int32_t version_ = 0;
    std::vector<std::shared_ptr<ParsedBuildingDataItem>> dataItems_;
};

}  // namespace VelnoraCpp

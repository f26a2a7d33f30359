#pragma once

#include <cstdint>

#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"

namespace VelnoraCpp {

// One item of a building data response as the host receives it from the server: the building id, the
// data-type code, the item's version and its still compressed message bytes. Built once from the message
// (through InitParsedBuildingDataItem) and read-only afterwards; any thread may read it.
class ParsedBuildingDataItem {
  public:
    virtual ~ParsedBuildingDataItem() = default;

    // The building identifier.
    int32_t getBuildingId() const { return buildingId_; }
    // The data-type code of the item.
    int32_t getDataType() const { return dataType_; }
    // The item's version.
    int32_t getDataVersion() const { return dataVersion_; }
    // A copy of the item's compressed bytes, all of them.
    const ByteArray& getCompressedData() const { return compressedData_; }

  protected:
    // Reads the fields of `message`; absent fields read as 0 (empty bytes).
    explicit ParsedBuildingDataItem(const PositioningProto::BuildingDataItem& message);

  private:
    int32_t buildingId_ = 0;
    int32_t dataType_ = 0;
    int32_t dataVersion_ = 0;
    ByteArray compressedData_;
};

}  // namespace VelnoraCpp

/*
 * Turns one building item message into plain members, leaving its payload compressed.
 */
#include "engine/database/models/ParsedBuildingDataItem.h"

namespace VelnoraCpp {

// Passing the size explicitly keeps zero bytes inside the payload.
ParsedBuildingDataItem::ParsedBuildingDataItem(const PositioningProto::BuildingDataItem& message)
    : buildingId_(message.buildingid()),
      dataType_(message.datatype()),
      dataVersion_(message.version()),
      compressedData_(message.data().data(), message.data().size()) {}

}  // namespace VelnoraCpp

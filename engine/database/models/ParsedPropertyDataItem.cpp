/*
 * Reads one property item message into members without decompressing its payload.
 */
#include "engine/database/models/ParsedPropertyDataItem.h"

namespace VelnoraCpp {

// Compressed bytes can contain zeros, so the length comes from size().
ParsedPropertyDataItem::ParsedPropertyDataItem(const PositioningProto::PropertyDataItem& message)
    : propertyId_(message.propertyid()),
      dataType_(message.datatype()),
      dataVersion_(message.version()),
      compressedData_(message.data().data(), message.data().size()) {}

}  // namespace VelnoraCpp

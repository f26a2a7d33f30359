/*
 * Unpacks a property response message, wrapping each nested item in its own shared object.
 */
#include "engine/database/models/ParsedPropertyDataResponse.h"

#include "engine/database/models/InitParsedPropertyDataItem.h"

namespace VelnoraCpp {

ParsedPropertyDataResponse::ParsedPropertyDataResponse(const PositioningProto::PropertyDataResponse& message)
    : propertyId_(message.propertyid()), version_(message.version()) {
    // Sized once from the message, so three items need one allocation; none leaves the list empty.
    dataItems_.reserve(static_cast<size_t>(message.dataitems_size()));
    for (const PositioningProto::PropertyDataItem& item : message.dataitems()) {
        dataItems_.push_back(std::make_shared<InitParsedPropertyDataItem>(item));
    }
}

}  // namespace VelnoraCpp

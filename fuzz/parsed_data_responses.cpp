// The server's answer to a map-data download is a property or building data response: the id, the
// version and a list of items, each a data-type code, a version and the item's still compressed message
// bytes. The host parses the bytes it received into the response message and builds the engine's parsed
// response from it; the host then keeps the items in its store, where the map-data manager reads them
// (the manager never sees the responses themselves). Arbitrary bytes are parsed through the engine's
// ByteArray as each of the two messages; whatever parses is built into the parsed response, which must
// hold every item in message order with all of its bytes. The sanitizers catch any fault on the way.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/models/InitParsedBuildingDataResponse.h"
#include "engine/database/models/InitParsedPropertyDataResponse.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"

namespace {

using namespace VelnoraCpp;

void check(bool condition) {
    if (!condition) std::abort();
}

bool sameBytes(const ByteArray& bytes, const std::string& expected) {
    const std::vector<char> held = bytes.getCharArray();
    return bytes.getLength() == expected.size() &&
           std::equal(held.begin(), held.end(), expected.begin(), expected.end());
}

// Parses the bytes as `Message`, builds `Response` from it and checks the response against the message;
// `responseId` and `itemId` read the property or building id of the response and of an item, `messageId`
// and `itemMessageId` the same ids from the messages.
template <typename Response, typename Message, typename ResponseId, typename MessageId, typename ItemId,
          typename ItemMessageId>
void readResponse(ByteArray bytes, ResponseId responseId, MessageId messageId, ItemId itemId,
                  ItemMessageId itemMessageId) {
    Message message;
    if (!bytes.parseToProtobuf(message)) return;
    const auto response = std::make_shared<Response>(message);
    check((*response.*responseId)() == (message.*messageId)() && response->getVersion() == message.version());
    const auto& items = response->getDataItems();
    check(items.size() == static_cast<size_t>(message.dataitems_size()));
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& expected = message.dataitems(static_cast<int>(i));
        check(items[i] != nullptr && ((*items[i]).*itemId)() == (expected.*itemMessageId)() &&
              items[i]->getDataType() == expected.datatype() &&
              items[i]->getDataVersion() == expected.version() &&
              sameBytes(items[i]->getCompressedData(), expected.data()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteArray input(reinterpret_cast<const char*>(data), size);
    readResponse<InitParsedPropertyDataResponse, PositioningProto::PropertyDataResponse>(
        input, &ParsedPropertyDataResponse::getPropertyId,
        &PositioningProto::PropertyDataResponse::propertyid, &ParsedPropertyDataItem::getPropertyId,
        &PositioningProto::PropertyDataItem::propertyid);
    readResponse<InitParsedBuildingDataResponse, PositioningProto::BuildingDataResponse>(
        input, &ParsedBuildingDataResponse::getBuildingId,
        &PositioningProto::BuildingDataResponse::buildingid, &ParsedBuildingDataItem::getBuildingId,
        &PositioningProto::BuildingDataItem::buildingid);
    return 0;
}

// Map data arrives from a server we do not control. Arbitrary bytes are parsed, through the engine's
// ByteArray, as the two map-data responses and as the building parameters; whatever parses is serialised,
// parsed and serialised again, and the two encodings must agree (known fields in field-number order, then
// the unknown fields verbatim). The sanitizers catch any fault on the way.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"

namespace {

template <typename Message>
void roundTrip(const VelnoraCpp::ByteArray& input) {
    VelnoraCpp::ByteArray bytes = input;
    Message message;
    if (!bytes.parseToProtobuf(message)) {
        return;
    }
    VelnoraCpp::ByteArray first;
    if (!first.serializeToByteArray(message)) {
        std::abort();
    }
    Message again;
    if (first.getLength() > 0 && !first.parseToProtobuf(again)) {
        std::abort();
    }
    VelnoraCpp::ByteArray second;
    if (!second.serializeToByteArray(again) || second.getCharArray() != first.getCharArray()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const VelnoraCpp::ByteArray input(reinterpret_cast<const char*>(data), size);
    roundTrip<PositioningProto::PropertyDataResponse>(input);
    roundTrip<PositioningProto::BuildingDataResponse>(input);
    roundTrip<PositioningProto::BuildingParams>(input);
    return 0;
}

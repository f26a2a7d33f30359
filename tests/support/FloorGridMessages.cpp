/*
 * Builds hex-grid messages by appending to their repeated fields, and encodes wire bytes by hand
 * where a generated setter cannot give the wanted value.
 */
#include "tests/support/FloorGridMessages.h"

namespace VelnoraCpp::TestSupport {

PositioningProto::MixedHexLayerSet* addLayer(PositioningProto::FloorMixedHexGrid& floor, int32_t layerNumber,
                                             double size, double angle, double originX, double originY) {
    // The floor message owns the new layer, so the returned pointer is valid only while the floor
    // keeps it.
    PositioningProto::MixedHexLayerSet* layer = floor.add_serializedlayersets();
    layer->set_layernumber(layerNumber);
    layer->mutable_gridparams()->mutable_origin()->set_x(originX);
    layer->mutable_gridparams()->mutable_origin()->set_y(originY);
    layer->mutable_gridparams()->set_size(size);
    layer->mutable_gridparams()->set_angle(angle);
    return layer;
}

void addHex(PositioningProto::MixedHexLayerSet* layer, int32_t x, int32_t y, int32_t type,
            std::optional<int32_t> pattern, std::optional<float> rotation) {
    PositioningProto::KeyValuePair_Int32_YIndexSet* column = layer->add_xindexmap();
    column->set_key(x);
    PositioningProto::YIndexHexData* entry = column->mutable_value()->add_yindicies();
    entry->set_yidx(y);
    if (type != 0) {
        entry->set_hextype(static_cast<PositioningProto::HexOccupancyType>(type));
    }
    // `mutable_hexmotion` marks the sub-message as present even if nothing is set in it, so it is
    // called only when there is a motion value to store.
    if (pattern || rotation) {
        PositioningProto::HexMotionModel* motion = entry->mutable_hexmotion();
        if (pattern) motion->set_pattern(static_cast<PositioningProto::HexMotionPattern>(*pattern));
        if (rotation) motion->set_quantizedrotationrad(*rotation);
    }
}

namespace {

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC
// 02. The loop body runs at least once, so 0 still yields one byte.
void appendVarint(std::string& bytes, uint64_t value) {
    do {
        bytes.push_back(static_cast<char>((value & 0x7F) | (value > 0x7F ? 0x80 : 0)));
        value >>= 7;
    } while (value != 0);
}

}  // namespace

std::string varintField(uint32_t fieldNumber, uint64_t value) {
    std::string bytes;
    // The low three bits hold the wire type, 0 for a varint. Field 20 gives 160, written as A0 01.
    appendVarint(bytes, uint64_t{fieldNumber} << 3);
    appendVarint(bytes, value);
    return bytes;
}

void addRawTypedHex(PositioningProto::MixedHexLayerSet* layer, int32_t x, int32_t y, uint32_t rawType) {
    PositioningProto::KeyValuePair_Int32_YIndexSet* column = layer->add_xindexmap();
    column->set_key(x);
    PositioningProto::YIndexHexData* entry = column->mutable_value()->add_yindicies();
    // Widening `y` through a signed 64-bit type keeps its sign, so -1 takes ten bytes, as protobuf
    // encodes a negative int32.
    const std::string bytes = varintField(10, static_cast<uint64_t>(int64_t{y})) + varintField(20, rawType);
    entry->ParseFromString(bytes);
}

}  // namespace VelnoraCpp::TestSupport

#pragma once

// Small hand-made floor hex-grid messages for the floor-grid tests.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp::floor_grid_test {

// Appends layer `layerNumber` placed at `origin` with circumradius `size` (metres), angle `angle`.
inline PositioningProto::MixedHexLayerSet* addLayer(PositioningProto::FloorMixedHexGrid& floor,
                                                    int32_t layerNumber, double size = 1.0,
                                                    double angle = 0.0, double originX = 0.0,
                                                    double originY = 0.0) {
    PositioningProto::MixedHexLayerSet* layer = floor.add_serializedlayersets();
    layer->set_layernumber(layerNumber);
    layer->mutable_gridparams()->mutable_origin()->set_x(originX);
    layer->mutable_gridparams()->mutable_origin()->set_y(originY);
    layer->mutable_gridparams()->set_size(size);
    layer->mutable_gridparams()->set_angle(angle);
    return layer;
}

// Appends the hexagon (x, y) with occupancy code `type` (0: field left unset) and the motion fields given
// to the layer, in a new x column (repeated x keys are allowed by the format).
inline void addHex(PositioningProto::MixedHexLayerSet* layer, int32_t x, int32_t y, int32_t type,
                   std::optional<int32_t> pattern = std::nullopt,
                   std::optional<float> rotation = std::nullopt) {
    const struct {
        int32_t x, y, type;
        std::optional<int32_t> pattern;
        std::optional<float> rotation;
    } hex{x, y, type, pattern, rotation};
    PositioningProto::KeyValuePair_Int32_YIndexSet* column = layer->add_xindexmap();
    column->set_key(hex.x);
    PositioningProto::YIndexHexData* entry = column->mutable_value()->add_yindicies();
    entry->set_yidx(hex.y);
    if (hex.type != 0) {
        entry->set_hextype(static_cast<PositioningProto::HexOccupancyType>(hex.type));
    }
    if (hex.pattern || hex.rotation) {
        PositioningProto::HexMotionModel* motion = entry->mutable_hexmotion();
        if (hex.pattern) motion->set_pattern(static_cast<PositioningProto::HexMotionPattern>(*hex.pattern));
        if (hex.rotation) motion->set_quantizedrotationrad(*hex.rotation);
    }
}

// The wire bytes of a varint field.
inline std::string varintField(uint32_t fieldNumber, uint64_t value) {
    std::string bytes;
    uint64_t key = uint64_t{fieldNumber} << 3;
    do {
        bytes.push_back(static_cast<char>((key & 0x7F) | (key > 0x7F ? 0x80 : 0)));
        key >>= 7;
    } while (key != 0);
    do {
        bytes.push_back(static_cast<char>((value & 0x7F) | (value > 0x7F ? 0x80 : 0)));
        value >>= 7;
    } while (value != 0);
    return bytes;
}

// A hexagon entry whose occupancy field holds a raw code from the wire, also one outside the schema's
// enumeration (which generated setters refuse): parsed from bytes as a server would send it.
inline void addRawTypedHex(PositioningProto::MixedHexLayerSet* layer, int32_t x, int32_t y,
                           uint32_t rawType) {
    PositioningProto::KeyValuePair_Int32_YIndexSet* column = layer->add_xindexmap();
    column->set_key(x);
    PositioningProto::YIndexHexData* entry = column->mutable_value()->add_yindicies();
    const std::string bytes = varintField(10, static_cast<uint64_t>(int64_t{y})) + varintField(20, rawType);
    entry->ParseFromString(bytes);
}

}  // namespace VelnoraCpp::floor_grid_test

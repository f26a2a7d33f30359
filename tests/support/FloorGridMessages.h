#pragma once

// Small hand-made floor hex-grid messages for the floor-grid and distance penalty tests.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp::TestSupport {

// Appends layer `layerNumber` placed at `origin` with circumradius `size` (metres), angle `angle`.
PositioningProto::MixedHexLayerSet* addLayer(PositioningProto::FloorMixedHexGrid& floor, int32_t layerNumber,
                                             double size = 1.0, double angle = 0.0, double originX = 0.0,
                                             double originY = 0.0);

// Appends the hexagon (x, y) with occupancy code `type` (0: field left unset) and the motion fields given
// to the layer, in a new x column (repeated x keys are allowed by the format).
void addHex(PositioningProto::MixedHexLayerSet* layer, int32_t x, int32_t y, int32_t type,
            std::optional<int32_t> pattern = std::nullopt, std::optional<float> rotation = std::nullopt);

// The wire bytes of a varint field.
std::string varintField(uint32_t fieldNumber, uint64_t value);

// A hexagon entry whose occupancy field holds a raw code from the wire, also one outside the schema's
// enumeration (which generated setters refuse): parsed from bytes as a server would send it.
void addRawTypedHex(PositioningProto::MixedHexLayerSet* layer, int32_t x, int32_t y, uint32_t rawType);

}  // namespace VelnoraCpp::TestSupport

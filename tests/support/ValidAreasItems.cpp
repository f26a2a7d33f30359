/*
 * Swaps the parameters entry of a building's items for newly serialized parameters that carry the
 * wanted setting.
 */
#include "tests/support/ValidAreasItems.h"

#include <memory>

#include "engine/proto/EnumsProto.pb.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

HashMap<int, ByteArray> withValidAreas(HashMap<int, ByteArray> items, const VenueBuilder& venue,
                                       int buildingId, PositioningProto::ValidPositioningAreas areas) {
    // Starts from the venue's parameters, not from those in `items`, so earlier edits to that
    // entry are dropped.
    PositioningProto::BuildingParams params = venue.buildingParams(buildingId);
    auto* algorithm = params.mutable_algorithmconfigparams();
    // The same value goes under each key, so the device type does not affect the outcome.
    for (const auto device : {PositioningProto::DEVICE_TYPE_UNKNOWN, PositioningProto::DEVICE_TYPE_ANDROID,
                              PositioningProto::DEVICE_TYPE_IOS}) {
        auto* pair = algorithm->add_validpositioningareas();
        pair->set_key(device);
        pair->set_value(areas);
    }
    auto bytes = std::make_shared<ByteArray>();
    bytes->serializeToByteArray(params);
    items.set(EnumsProto::BUILDING_DATA_TYPE_PARAMS, bytes);
    return items;
}

}  // namespace VelnoraCpp::TestSupport

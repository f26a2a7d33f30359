#pragma once

// The parameters a deep link can carry, with the query item name of each. Declared for the host
// application: nothing in the SDK reads them. Compares and hashes by case.

#include <string_view>

namespace Velnora {

enum class DeepLinkParameter {
    PropertyId,
    BuildingId,
    FloorId,
    EntityId,
    AlertId,
    AlertStatus,
    AlertJsonData
};

// "property", "building", "floor", "entity", "alert", "alertStatus" or "alertJsonData".
constexpr std::string_view name(DeepLinkParameter parameter) {
    switch (parameter) {
        case DeepLinkParameter::PropertyId:
            return "property";
        case DeepLinkParameter::BuildingId:
            return "building";
        case DeepLinkParameter::FloorId:
            return "floor";
        case DeepLinkParameter::EntityId:
            return "entity";
        case DeepLinkParameter::AlertId:
            return "alert";
        case DeepLinkParameter::AlertStatus:
            return "alertStatus";
        case DeepLinkParameter::AlertJsonData:
            return "alertJsonData";
    }
    return "";
}

}  // namespace Velnora

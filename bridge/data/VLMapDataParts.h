#pragma once

// How the list views of held map data are created: the part they show is taken from the property's or
// building's data as the map-data manager holds it in memory, and creation gives none, after one error
// line, when the data or the part is missing. Nothing is loaded. Any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLCachedMapData.h"
#include "bridge/utils/VLIdentifierRange.h"

namespace Velnora {

class VLMapDataParts {
  public:
    VLMapDataParts() = delete;

    // `get(propertyData)` of the held property data; null after the no-data line, or after the line
    // "propertyId: <id>, <what> not found." when it gives null. The lines name the bridge method `function`.
    template <typename Get>
    static auto ofProperty(int64_t propertyId, const char* function, const char* what, Get get) {
        return partOf(VLCachedMapData::propertyOrLog(propertyId, function), "propertyId", propertyId,
                      function, what, get);
    }

    // The same for the held display data of a building, with the line "buildingId: <id>, <what> not found.".
    template <typename Get>
    static auto ofBuilding(int64_t buildingId, const char* function, const char* what, Get get) {
        return partOf(VLCachedMapData::buildingUiOrLog(buildingId, function), "buildingId", buildingId,
                      function, what, get);
    }

    // The entry of `floorId` in a per-floor map of the held data; null, after the line
    // "floorId: <id>, <what> not found." for the bridge method `function`, when the map has none (or holds
    // null for it).
    template <typename Map>
    static auto floorEntry(const Map& floors, int64_t floorId, const char* function, const char* what)
        -> decltype(floors.get(0)) {
        const std::optional<int32_t> id = VLIdentifierRange::narrow(floorId);
        auto entry = id ? floors.get(*id) : nullptr;
        if (!entry) logNotFound(function, "floorId", floorId, what);
        return entry;
    }

    // One view per entry of an engine map of shared elements, wrapping each element as it is held (no
    // look-up per item), in the map's order.
    template <typename View, typename Map>
    static std::vector<std::shared_ptr<View>> wrapAll(const Map& map) {
        std::vector<std::shared_ptr<View>> views;
        views.reserve(map.size());
        for (const auto& entry : map) {
            if (entry.second) views.push_back(std::make_shared<View>(entry.second));
        }
        return views;
    }

  private:
    template <typename Data, typename Get>
    static auto partOf(const std::shared_ptr<Data>& data, const char* key, int64_t id, const char* function,
                       const char* what, Get get) -> decltype(get(*data)) {
        if (!data) return nullptr;
        auto part = get(*data);
        if (!part) logNotFound(function, key, id, what);
        return part;
    }

    // "<key>: <id>, <what> not found." at error level.
    static void logNotFound(const char* function, const char* key, int64_t id, const char* what) {
        VLBridgeServices::objcP(3, function, "%s: %ld, %s not found.", key, static_cast<long>(id), what);
    }
};

}  // namespace Velnora

#pragma once

// One property entry of the property list. Encoded on its own, it is the property's information entry
// in the map-data store, from which the engine builds its property, building and floor descriptions.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sdk/models/BuildingInfoResponse.h"
#include "sdk/models/JsonField.h"
#include "sdk/models/MapStyle.h"
#include "sdk/models/jsonMercator.h"

namespace Velnora {

/// Every field optional. Magnetic angles in degrees, intensity in microtesla, points in Web Mercator
/// metres; `maxRootVersions` maps positioning-mode names to the newest map-data version.
struct PropertyInfoResponse {
    std::optional<std::int64_t> propertyId;
    std::optional<std::string> name;
    std::optional<VenueMapTiles> mapTiles;
    std::optional<std::string> positioningMode;
    std::optional<std::map<std::string, std::int64_t>> maxRootVersions;
    std::optional<float> inclination_Deg;
    std::optional<float> declination_Deg;
    std::optional<float> magIntensity_uT;
    std::optional<jsonMercator> centroid;
    std::optional<jsonMercator> southWestMostPoint;
    std::optional<jsonMercator> northEastMostPoint;
    std::optional<std::map<std::int64_t, BuildingInfoResponse>> buildingInfoMap;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("propertyId", &PropertyInfoResponse::propertyId),
                          jsonField("name", &PropertyInfoResponse::name),
                          jsonField("mapTiles", &PropertyInfoResponse::mapTiles),
                          jsonField("positioningMode", &PropertyInfoResponse::positioningMode),
                          jsonField("maxRootVersions", &PropertyInfoResponse::maxRootVersions),
                          jsonField("inclination_Deg", &PropertyInfoResponse::inclination_Deg),
                          jsonField("declination_Deg", &PropertyInfoResponse::declination_Deg),
                          jsonField("magIntensity_uT", &PropertyInfoResponse::magIntensity_uT),
                          jsonField("centroid", &PropertyInfoResponse::centroid),
                          jsonField("southWestMostPoint", &PropertyInfoResponse::southWestMostPoint),
                          jsonField("northEastMostPoint", &PropertyInfoResponse::northEastMostPoint),
                          jsonField("buildingInfoMap", &PropertyInfoResponse::buildingInfoMap)};
    }
    bool operator==(const PropertyInfoResponse&) const = default;
};

}  // namespace Velnora

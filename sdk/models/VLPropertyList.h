#pragma once

// The positioning-data server's property list: the properties the client key gives access to, and the
// base map's style and tile packages. Encoding and decoding again gives the same list (the backup copy
// relies on it).

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sdk/models/JsonField.h"
#include "sdk/models/MapStyleFile.h"
#include "sdk/models/PropertyInfoResponse.h"

namespace Velnora {

/// Every field optional; a present, empty property map is distinct from an absent one. Immutable after
/// decoding; any thread may read it.
struct VLPropertyList {
    std::optional<std::string> licenceId;
    std::optional<BaseMapStyle> baseMapStyle;
    std::optional<BaseMapTiles> baseMapTiles;
    std::optional<std::map<std::int64_t, PropertyInfoResponse>> propertyMap;

    /// Writes four debug lines: the client key in masked form (one "*" per character, "" when absent), the
    /// file-storage identifier and file name of the base map's style and of its tiles ("" for what is
    /// absent), and the property ids of the map with their entry type.
    void printData() const;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("licenceId", &VLPropertyList::licenceId),
                          jsonField("baseMapStyle", &VLPropertyList::baseMapStyle),
                          jsonField("baseMapTiles", &VLPropertyList::baseMapTiles),
                          jsonField("propertyMap", &VLPropertyList::propertyMap)};
    }
    bool operator==(const VLPropertyList&) const = default;
};

}  // namespace Velnora

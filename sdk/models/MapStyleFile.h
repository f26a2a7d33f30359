#pragma once

// The map-style file references of the property list: the SDK's `MapStyle` (a file-storage identifier
// and an optional file name) read from and written to JSON, and the three roles in which the list
// carries one. The JSON form is an object with "filerId" (required) and "fileName" (optional).

#include <optional>
#include <string>
#include <utility>

#include "bridge/data/MapStyle.h"

namespace Velnora {

class JsonDecoder;
class JsonWriter;

/// A `MapStyle` that decodes from and encodes to its JSON object; compares by value.
class MapStyleFile : public MapStyle {
  public:
    /// The file-storage identifier ("" when created empty).
    const std::string& getFilerId() const { return filerId(); }
    /// The file name, when there is one.
    const std::optional<std::string>& getFileName() const { return fileName(); }
    /// Sets both; the file name is present afterwards.
    void initialize(std::string filerId, std::string fileName) {
        initializeWithFilerId_fileName(std::move(filerId), std::move(fileName));
    }

    /// Reads "filerId" (required) and "fileName" (optional).
    static bool decode(JsonDecoder& decoder, MapStyleFile& out);
    /// Writes "filerId" always and "fileName" when present.
    bool encode(JsonWriter& out) const;
    bool operator==(const MapStyleFile& other) const {
        return filerId() == other.filerId() && fileName() == other.fileName();
    }
};

/// The base map's style package.
class BaseMapStyle : public MapStyleFile {};
/// The base map's tile package.
class BaseMapTiles : public MapStyleFile {};
/// A property's own map tile package.
class VenueMapTiles : public MapStyleFile {};

}  // namespace Velnora

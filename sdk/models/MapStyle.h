#pragma once

// A file reference of the file-storage service (a map style or a map tile package), and the three roles
// in which the property list carries one.

#include <optional>
#include <string>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// A file-storage identifier ("" when created empty) and an optional file name.
class MapStyle {
  public:
    MapStyle() = default;

    /// The file-storage identifier.
    const std::string& getFilerId() const { return filerId_; }
    /// The file name, when there is one.
    const std::optional<std::string>& getFileName() const { return fileName_; }
    /// Sets both; the file name is present afterwards.
    void initialize(std::string filerId, std::string fileName) {
        filerId_ = std::move(filerId);
        fileName_ = std::move(fileName);
    }

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("filerId", &MapStyle::filerId_),
                          jsonField("fileName", &MapStyle::fileName_)};
    }
    bool operator==(const MapStyle&) const = default;

  private:
    std::string filerId_;
    std::optional<std::string> fileName_;
};

/// The base map's style package.
class BaseMapStyle : public MapStyle {};
/// The base map's tile package.
class BaseMapTiles : public MapStyle {};
/// A property's own map tile package.
class VenueMapTiles : public MapStyle {};

}  // namespace Velnora

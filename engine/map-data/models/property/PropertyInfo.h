#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
#include "engine/map-data/models/property/PositioningMode.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// The description of one property (venue) as the host's store hands it over, read from one JSON text:
// identifier, name, extent, centroid, the place's magnetic field with the real-to-map scale, the map-tile
// style file, the positioning mode with the newest data version per mode, and the buildings with their
// floors.
//
// Filled once by deserialize and read-only afterwards; shared through shared pointers, so any number of
// threads may read it without a lock. Its buildings are shared with whoever holds them and keep the
// property's id rather than a link to it, so they may outlive it. Neither copied nor moved.
class PropertyInfo : public JSONBase {
  public:
    // The file-storage identifier and file name of the property's map-tile style package; both empty when
    // the description names none. A copyable value.
    class MapStyle {
      public:
        MapStyle() = default;
        MapStyle(std::string filerId, std::string fileName);
        MapStyle(const MapStyle&) = default;
        MapStyle& operator=(const MapStyle&) = default;
        virtual ~MapStyle() = default;

        std::string getFilerId() const { return filerId_; }
        std::string getFileName() const { return fileName_; }

      private:
        std::string filerId_;
        std::string fileName_;
    };

    // Property id -1, name empty, points (0, 0), the default geomagnetic information (scale 1.0), radius
    // 1000 map metres, no buildings, mode 0.
    PropertyInfo() = default;
    PropertyInfo(const PropertyInfo&) = delete;
    PropertyInfo& operator=(const PropertyInfo&) = delete;
    virtual ~PropertyInfo() = default;

    // Reads the property's JSON object (keys below). "propertyId" missing or mistyped ends the reading
    // with false; otherwise the positioning modes, the geomagnetic part, the map style and the buildings
    // are each read whatever the others gave, and the result is true only when all four read. Every
    // missing or mistyped member is logged at error level. A building that fails is still entered in the
    // building map; a building key that is not a decimal integer is logged and skipped. Logs the versions
    // summary at the end.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Descriptions are read-only: writes nothing and returns true, so serialize() gives "".
    bool serializeToWriter(Writer* writer) const override;

    // The property's identifier, -1 until read.
    int32_t getPropertyId() const { return propertyId_; }
    // The display name, empty unless the JSON gives one.
    const std::string& getName() const { return name_; }
    // The centroid and the south-west and north-east corners of the extent, map metres.
    const Mercator& getCentroid() const { return centroid_; }
    const Mercator& getSouthWestMostPoint() const { return southWestMostPoint_; }
    const Mercator& getNorthEastMostPoint() const { return northEastMostPoint_; }
    // The radius of a circle a tenth larger than the extent's area, map metres; 1000 until read.
    float getRadius() const { return radius_; }
    // The property's buildings by building id; `get` of an unknown id gives null.
    const HashMap<int32_t, BuildingInfo>& getBuildingInfoMap() const { return buildingInfoMap_; }
    // The property's magnetic field and map scale.
    GeoMagneticInfo getGeoMagneticInfo() const { return geoMagneticInfo_; }
    // The mode the engine works in for this property (after the choice by available data).
    PositioningMode getPositioningMode() const { return positioningMode_; }
    // A copy of the map-tile style.
    MapStyle getMapTiles() const { return mapTiles_; }
    // The newest data version of the current positioning mode, -1 when the data has none for it.
    int32_t getPropertyDataMaxVersion() const;

    // Map metres per real metre at the property (single precision).
    float getRealToMap() const { return geoMagneticInfo_.getRealToMap(); }
    // Real metres per map metre at the property: cos(latitude).
    float getMapToReal() const { return geoMagneticInfo_.getMapToReal(); }

    // Routing thresholds, fixed for every property: re-route beyond 20 m off the route, destination
    // reached within 1 m, the penalty 1e11 of a missing path and 100 of a secondary entrance.
    float getReCalculateRouteThMeters() const { return reCalculateRouteThMeters_; }
    float getReachDestinationThMeters() const { return reachDestinationThMeters_; }
    float getNoAStarPathPenalty() const { return noAStarPathPenalty_; }
    float getSecondaryEntrancePenalty() const { return secondaryEntrancePenalty_; }

    // The closed rectangle of the extent, five points: south-west, (north-east x, south-west y),
    // north-east, (south-west x, north-east y), south-west.
    std::vector<Mercator> getLooseBoundary() const;
    // True when the point lies within the extent's rectangle, its edges included.
    bool isPointWithinLooseBoundary(const IMercator& point) const;

    // The building a user is placed in when nothing else tells, among the buildings with a data version
    // above 0: with the property's data held by the map-data manager, the one whose outline polygon has
    // the largest area; without it, the first such building. Buildings are taken in ascending id order.
    // -1 when none qualifies. Never loads; takes the manager's lock for its look-up.
    int32_t getDefaultBuildingId() const;

    // Logs at debug level the property's name and id, its version per mode, its current mode with the
    // data max version and its number of buildings.
    void debugLogVersions() const;

  protected:
    static constexpr char kLogTag[] = "PropertyInfo:";

    // The four parts of the description, each logging what it misses.
    bool deserializeGeoMagnetic(const rapidjson::Value& obj);
    bool deserializeMapTiles(const rapidjson::Value& obj);
    bool deserializeBuildings(const rapidjson::Value& obj);

    int32_t propertyId_ = -1;
    Mercator centroid_;
    Mercator southWestMostPoint_;
    Mercator northEastMostPoint_;
    GeoMagneticInfo geoMagneticInfo_;
    float reCalculateRouteThMeters_ = 20.0f;
    float reachDestinationThMeters_ = 1.0f;
    float noAStarPathPenalty_ = 1e11f;
    float secondaryEntrancePenalty_ = 100.0f;
    float radius_ = 1000.0f;
    HashMap<int32_t, BuildingInfo> buildingInfoMap_;
    MaxRootVersions maxRootVersions_;
    PositioningMode positioningMode_ = MODE_UNKNOWN;
    std::string name_;
    MapStyle mapTiles_;
};

}  // namespace VelnoraCpp

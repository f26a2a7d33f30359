#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <rapidjson/document.h>

#include "engine/dev-tools/visualization/models/Colour.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// One coloured polygon of a developer floor heat map: the ids of its floor (copied from the parent at
// construction), its centre, its outline polygon and its colour, each of the three shared and possibly
// null. Written as the members "boundary" and "colour" of an object its container opens. Immutable after
// construction, so any thread may read it.
class HeatMapItem : public MapPolygon, public JSONBase {
  public:
    // The centre returned when the item has neither a centre nor a polygon: (0, 0, 0).
    static const Mercator default_centroid;
    // The boundary returned when the item has no polygon: empty.
    static const std::vector<Mercator> default_boundary;

    // An item of the floor `parent` names. `score` is accepted and not stored (the colour carries it).
    HeatMapItem(const IParentMercatorOffset& parent, std::shared_ptr<Mercator> centroid,
                std::shared_ptr<MapPolygon> polygon, float score, std::shared_ptr<const Colour> colour);
    HeatMapItem(const HeatMapItem&) = default;
    HeatMapItem& operator=(const HeatMapItem&) = delete;
    ~HeatMapItem() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }
    // Always -1: an item outlines no map entity.
    int32_t getEntityId() const override { return -1; }
    int32_t getPolygonId() const override { return -1; }
    int32_t getParentBoundaryPolygonId() const override { return -1; }
    // The centre when set, else the polygon's centroid when a polygon is set, else default_centroid.
    const Mercator& getCentroid() const override;
    // The polygon's area (square map metres) when a polygon is set, else 0.
    float getArea() const override;
    // The polygon's boundary when a polygon is set, else default_boundary.
    const std::vector<Mercator>& getBoundary() const override;

    // The colour (may be null).
    const std::shared_ptr<const Colour>& getColour() const { return colour_; }
    // The outline polygon (may be null).
    const std::shared_ptr<MapPolygon>& getPolygon() const { return polygon_; }

    // Reads nothing and returns false: heat maps are only written.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes "boundary" (the polygon's points as {"x","y"} objects) and "colour" into the object the
    // writer is in. Writes nothing and returns false without a polygon or a colour; false as well when
    // the writer refuses a value (a non-finite coordinate).
    bool serializeToWriter(Writer* writer) const override;

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    std::shared_ptr<Mercator> centroid_;
    std::shared_ptr<MapPolygon> polygon_;
    std::shared_ptr<const Colour> colour_;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class PropertyPolygons;
}  // namespace PositioningProto

namespace VelnoraCpp {

class MapPolygon;
class PropertyEntities;

// The property's outdoor polygons by polygon id, and the property's outline. The collection is the parent
// of its polygons: a polygon's map coordinates are the collection's offsets plus its local coordinates;
// building and floor ids are -1. Built once from its message and only read afterwards; any thread may
// read it. Not copyable, because the polygons point at it.
class PropertyPolygons : public IParentMercatorOffset {
  public:
    // The offsets and property id of the message, one polygon per `polygonmap` pair under the pair's key
    // (linked to its entity among `entities`, which may be null), and the boundary, which always exists
    // (an absent one is the message's empty default polygon) and is not in the polygon map.
    PropertyPolygons(const PositioningProto::PropertyPolygons& message,
                     const std::shared_ptr<PropertyEntities>& entities);
    PropertyPolygons(const PropertyPolygons&) = delete;
    PropertyPolygons& operator=(const PropertyPolygons&) = delete;
    ~PropertyPolygons() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    // Map metres.
    double getXOffset() const override { return xOffset_; }
    double getYOffset() const override { return yOffset_; }

    const HashMap<int32_t, MapPolygon>& getPolygonMap() const { return polygonMap_; }
    // The polygon under `id`, null when there is none (the boundary is not among them).
    std::shared_ptr<MapPolygon> getPolygon(int32_t id) const { return polygonMap_.get(id); }
    // The property's outline; never null.
    std::shared_ptr<MapPolygon> getPropertyBoundary() const { return propertyBoundary_; }

    // Writes one debug line describing the collection built from `message`.
    void debugPolygonCreation(const PositioningProto::PropertyPolygons& message) const;

  private:
    int32_t propertyId_;
    double xOffset_;
    double yOffset_;
    HashMap<int32_t, MapPolygon> polygonMap_;
    std::shared_ptr<MapPolygon> propertyBoundary_;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <memory>

#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class PropertyPoints;
}  // namespace PositioningProto

namespace VelnoraCpp {

class MapPoint;

// The property's outdoor points by point id. The collection is the parent of its points: a point's map
// coordinates are the collection's offsets plus its local coordinates; building and floor ids are -1.
// Built once from its message and only read afterwards; any thread may read it. Not copyable, because
// the points point at it.
class PropertyPoints : public IParentMercatorOffset {
  public:
    // The offsets and property id of the message, and one point per `pointmap` pair under the pair's key.
    explicit PropertyPoints(const PositioningProto::PropertyPoints& message);
    PropertyPoints(const PropertyPoints&) = delete;
    PropertyPoints& operator=(const PropertyPoints&) = delete;
    ~PropertyPoints() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    // Map metres.
    double getXOffset() const override { return xOffset_; }
    double getYOffset() const override { return yOffset_; }

    const HashMap<int32_t, MapPoint>& getPointMap() const { return pointMap_; }
    // The point under `id`, null when there is none.
    std::shared_ptr<MapPoint> getPoint(int32_t id) const { return pointMap_.get(id); }

  private:
    int32_t propertyId_;
    double xOffset_;
    double yOffset_;
    HashMap<int32_t, MapPoint> pointMap_;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A zone with a map point: property, building and floor identifiers and x, y, z in map metres. The JSON
// form is {"pId":..,"bId":..,"fId":..,"x":..,"y":..}; z is neither written nor read.
class MercatorZone : public IMercatorZone, public JSONBase {
  public:
    class Builder;

    // Identifiers -1, point (0, 0, 0).
    MercatorZone();
    MercatorZone(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y);
    MercatorZone(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, double z);
    // The point's x and y; z = 0.
    MercatorZone(int32_t propertyId, int32_t buildingId, int32_t floorId, const IPoint& point);
    // The zone's identifiers with the point's x and y; z = 0.
    MercatorZone(const IZone& zone, const IPoint& point);
    MercatorZone(const IZone& zone, double x, double y);
    MercatorZone(const IZone& zone, double x, double y, double z);
    // Identifiers, x, y and z of `other`.
    explicit MercatorZone(const IMercatorZone& other);
    MercatorZone(const MercatorZone&) = default;
    MercatorZone& operator=(const MercatorZone&) = default;
    ~MercatorZone() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }
    void setPropertyId(int32_t propertyId) { propertyId_ = propertyId; }
    void setBuildingId(int32_t buildingId) { buildingId_ = buildingId; }
    void setFloorId(int32_t floorId) { floorId_ = floorId; }

    double getX() const override { return x_; }
    void setX(double x) override { x_ = x; }
    double getY() const override { return y_; }
    void setY(double y) override { y_ = y; }
    double getZ() const override { return z_; }
    void setZ(double z) override { z_ = z; }

    // Reads the identifiers, then x and y; z keeps its value. False, and the value unchanged, when a member
    // is missing or mistyped (identifiers must be JSON integers within the signed 32-bit range).
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the value as one JSON object; false when a coordinate is not finite.
    bool serializeToWriter(JSONBase::Writer* writer) const override;

    // A new value with the identifiers, x, y and z of `zone`.
    static MercatorZone clone(const IMercatorZone& zone);
    // A shared copy of `zone` with the same six values; null when given null.
    static std::shared_ptr<MercatorZone> clonePtr(const std::shared_ptr<const IMercatorZone>& zone);

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    double x_;
    double y_;
    double z_;
};

// Builds a MercatorZone step by step; setters chain. `buildPtr` hands out the builder's own object, so
// later setter calls change what was handed out; `build` returns an independent copy.
class MercatorZone::Builder {
  public:
    // Starts from a default MercatorZone (identifiers -1, point 0).
    Builder();
    virtual ~Builder() = default;

    Builder& setPropertyId(int32_t propertyId);
    Builder& setBuildingId(int32_t buildingId);
    Builder& setFloorId(int32_t floorId);
    // Takes x, y and z of the point.
    Builder& setMercator(const IPoint& point);

    // The builder's own object (the same one on every call).
    std::shared_ptr<MercatorZone> buildPtr() const { return zone_; }
    // A copy of the builder's object.
    MercatorZone build() const { return *zone_; }

  private:
    std::shared_ptr<MercatorZone> zone_;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/models/interfaces/IPositionWeight.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A position with a single-precision weight: a candidate of the position estimators. The JSON form is that
// of Position followed by "weight".
//
// Accuracy arguments mean what they mean for Position (a radius in real metres, or another value's radius).
// Unlike Position, a weighted position made from a point, a timed point, a position or a zone with a point
// has z = 0; only the two constructors with an explicit z keep one.
class PositionWeight : public IPositionWeight, public JSONBase {
  public:
    class Builder;

    // Identifiers -1; point, accuracy, timestamp and weight 0.
    PositionWeight();
    PositionWeight(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y,
                   float accuracy, double timestamp, float weight);
    PositionWeight(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, double z,
                   float accuracy, double timestamp, float weight);
    PositionWeight(int32_t propertyId, int32_t buildingId, int32_t floorId, const IMercatorTime& mercatorTime,
                   float weight);
    PositionWeight(const IPosition& position, float weight);
    PositionWeight(const IZone& zone, double x, double y, float accuracy, double timestamp, float weight);
    PositionWeight(const IZone& zone, double x, double y, double z, float accuracy, double timestamp,
                   float weight);
    PositionWeight(const IZone& zone, const IPoint& point, float accuracy, double timestamp, float weight);
    PositionWeight(const IZone& zone, const IPoint& point, const IAccuracyTime& accuracyTime, float weight);
    PositionWeight(const IMercatorZone& zone, const IAccuracyTime& accuracyTime, float weight);
    PositionWeight(const IZone& zone, const IMercatorTime& mercatorTime, float weight);
    PositionWeight(const PositionWeight&) = default;
    PositionWeight& operator=(const PositionWeight&) = default;
    ~PositionWeight() override = default;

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
    double getTimestamp() const override { return timestamp_; }
    void setTimestamp(double timestamp) override { timestamp_ = timestamp; }
    float getVarX() const override { return varX_; }
    void setVarX(float varX) override { varX_ = varX; }
    float getVarY() const override { return varY_; }
    void setVarY(float varY) override { varY_ = varY; }
    float getCovXY() const override { return covXY_; }
    void setCovXY(float covXY) override { covXY_ = covXY; }
    float getWeight() const override { return weight_; }
    void setWeight(float weight) override { weight_ = weight; }

    // Reads the members of a position and "weight"; z keeps its value. False, and the value unchanged, when
    // a member is missing or mistyped.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the value as one JSON object; false when a value is not finite.
    bool serializeToWriter(JSONBase::Writer* writer) const override;

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    double x_;
    double y_;
    double z_;
    float varX_;
    float varY_;
    float covXY_;
    double timestamp_;
    float weight_;
};

// Builds a PositionWeight field by field; setters chain. `buildPtr` hands out the builder's own object.
// There is no setter for z.
class PositionWeight::Builder {
  public:
    // Starts from a default PositionWeight.
    Builder();
    virtual ~Builder() = default;

    Builder& setPropertyId(int32_t propertyId);
    Builder& setBuildingId(int32_t buildingId);
    Builder& setFloorId(int32_t floorId);
    Builder& setX(double x);
    Builder& setY(double y);
    Builder& setVarX(float varX);
    Builder& setVarY(float varY);
    Builder& setCovXY(float covXY);
    Builder& setTimestamp(double timestamp);
    Builder& setWeight(float weight);

    // The builder's own object (the same one on every call).
    std::shared_ptr<PositionWeight> buildPtr() const { return position_; }

  private:
    std::shared_ptr<PositionWeight> position_;
};

}  // namespace VelnoraCpp

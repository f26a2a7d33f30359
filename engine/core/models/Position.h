#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/models/interfaces/IPosition.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// The engine's estimate of where the user is: property, building and floor identifiers, a map point (x, y,
// z in map metres), an accuracy (map metres squared) and a timestamp (Unix milliseconds). The JSON form is
// {"pId","bId","fId","x","y","varX","varY","covXY","timestamp"}; z is neither written nor read.
//
// Constructors that take an accuracy radius `accuracy` (real metres) set both variances to
// radius² · factor² / 2 with the current property's real-to-map factor and the covariance to 0. Those
// that take the accuracy of another value go through its radius (getAccuracy()), so they keep neither its
// covariance nor unequal variances.
//
// A position held by a shared pointer hands out further shared pointers to itself (shared_from_this);
// a copy starts unshared.
class Position : public IPosition, public JSONBase {
  public:
    class Builder;

    // Identifiers -1; point, accuracy and timestamp 0.
    Position();
    Position(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, double z,
             float varX, float varY, float covXY, double timestamp);
    // z = 0.
    Position(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, float accuracy,
             double timestamp);
    Position(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, double z,
             float accuracy, double timestamp);
    // The zone's identifiers; z = 0.
    Position(const IZone& zone, double x, double y, float accuracy, double timestamp);
    Position(const IZone& zone, double x, double y, double z, float accuracy, double timestamp);
    // The zone's identifiers and the point's x, y and z.
    Position(const IZone& zone, const IPoint& point, float accuracy, double timestamp);
    // The zone's identifiers, the point's x, y, z, and the radius and timestamp of `accuracyTime`.
    Position(const IZone& zone, const IPoint& point, const IAccuracyTime& accuracyTime);
    // Identifiers and point (with z) of `zone`; the radius and timestamp of `accuracyTime`.
    Position(const IMercatorZone& zone, const IAccuracyTime& accuracyTime);
    Position(const IMercatorZone& zone, float accuracy, double timestamp);
    // The zone's identifiers; point (with z), radius and timestamp of the timed point.
    Position(const IZone& zone, const IMercatorTime& mercatorTime);
    Position(int32_t propertyId, int32_t buildingId, int32_t floorId, const IMercatorTime& mercatorTime);
    Position(const Position&) = default;
    // GCC 12 at -O1 (the ThreadSanitizer build) warns that assigning a disengaged
    // std::optional<Position> reads this position's members: it does not see that the member-wise copy
    // below only runs for an engaged one. A known false positive of -Wmaybe-uninitialized, silenced here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    Position& operator=(const Position&) = default;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    ~Position() override = default;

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

    // Reads the identifiers, then x, y, the accuracy and the timestamp; z keeps its value. False, and the
    // position unchanged, when a member is missing or mistyped (identifiers must be JSON integers within
    // the signed 32-bit range).
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the position as one JSON object; false when a value is not finite.
    bool serializeToWriter(JSONBase::Writer* writer) const override;

    // A shared pointer to this position, which must already be held by one (else std::bad_weak_ptr).
    std::shared_ptr<Position> shared_from_this();
    std::shared_ptr<const Position> shared_from_this() const;

    // A new position with the ten values of `position`, the accuracy unconverted.
    static Position clone(const IPosition& position);
    // A shared copy of `position`; null when given null.
    static std::shared_ptr<Position> clone(const std::shared_ptr<const IPosition>& position);
    // A shared copy of `position`.
    static std::shared_ptr<Position> clonePtr(const IPosition& position);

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
};

// Builds a Position step by step; setters chain. `buildPtr` hands out the builder's own object, so later
// setter calls change what was handed out.
class Position::Builder {
  public:
    // Starts from a default Position.
    Builder();
    virtual ~Builder() = default;

    Builder& setPropertyId(int32_t propertyId);
    Builder& setBuildingId(int32_t buildingId);
    Builder& setFloorId(int32_t floorId);
    // Takes x, y and z of the point.
    Builder& setMercator(const IPoint& point);
    // Takes both variances and the covariance as they are.
    Builder& setAccuracy(const IAccuracy& accuracy);
    // Sets the accuracy of a radius in real metres at the current property's scale factor.
    Builder& setAccuracy(float accuracy);
    Builder& setTimestamp(double timestamp);

    // The builder's own object (the same one on every call).
    std::shared_ptr<Position> buildPtr() const { return position_; }

  private:
    std::shared_ptr<Position> position_;
};

}  // namespace VelnoraCpp

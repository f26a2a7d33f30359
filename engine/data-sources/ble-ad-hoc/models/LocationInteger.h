#pragma once

#include <cstdint>

#include "engine/core/models/Position.h"

namespace VelnoraCpp {

// A position in whole map metres with its property, building and floor: the form in which a peer packet
// carries where its sender is. A plain value.
class LocationInteger {
  public:
    // Every field 0; the caller sets them.
    LocationInteger() = default;
    // The point (x, y) in whole map metres on `floorId`, with property and building -1.
    LocationInteger(int32_t x, int32_t y, int32_t floorId);
    // The position's three identifiers, and x and y rounded to the nearest whole metre (halves away from
    // zero). A coordinate beyond the int32 range saturates at its end; one that is not a number gives 0.
    explicit LocationInteger(const Position& position);
    LocationInteger(const LocationInteger&) = default;
    LocationInteger& operator=(const LocationInteger&) = default;
    virtual ~LocationInteger() = default;

    // Map metres.
    int32_t getX() const { return x_; }
    void setX(int32_t x) { x_ = x; }
    int32_t getY() const { return y_; }
    void setY(int32_t y) { y_ = y; }
    // -1 when unknown.
    int32_t getFloorId() const { return floorId_; }
    void setFloorId(int32_t floorId) { floorId_ = floorId; }
    int32_t getBuildingId() const { return buildingId_; }
    void setBuildingId(int32_t buildingId) { buildingId_ = buildingId; }
    int32_t getPropertyId() const { return propertyId_; }
    void setPropertyId(int32_t propertyId) { propertyId_ = propertyId; }

    // The position with the three identifiers, x and y, accuracy 0 and time 0.
    Position toPosition() const;

  private:
    int32_t propertyId_ = 0;
    int32_t buildingId_ = 0;
    int32_t floorId_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
};

}  // namespace VelnoraCpp

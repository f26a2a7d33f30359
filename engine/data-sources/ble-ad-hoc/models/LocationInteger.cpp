#include "engine/data-sources/ble-ad-hoc/models/LocationInteger.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/data-sources/ble-ad-hoc/BleAdHocCommon.h"

namespace VelnoraCpp {
namespace {

// `value` rounded to the nearest integer, halves away from zero, saturated at the int32 range; 0 for NaN.
int32_t roundSaturated(double value) {
    if (const std::optional<int32_t> rounded = BleAdHocCommon::roundToInt32(value)) return *rounded;
    if (std::isnan(value)) return 0;
    return value < 0.0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

}  // namespace

LocationInteger::LocationInteger(int32_t x, int32_t y, int32_t floorId)
    : propertyId_(-1), buildingId_(-1), floorId_(floorId), x_(x), y_(y) {}

LocationInteger::LocationInteger(const Position& position)
    : propertyId_(position.getPropertyId()),
      buildingId_(position.getBuildingId()),
      floorId_(position.getFloorId()),
      x_(roundSaturated(position.getX())),
      y_(roundSaturated(position.getY())) {}

Position LocationInteger::toPosition() const {
    return Position(propertyId_, buildingId_, floorId_, static_cast<double>(x_), static_cast<double>(y_), 0.0,
                    0.0f, 0.0f, 0.0f, 0.0);
}

}  // namespace VelnoraCpp

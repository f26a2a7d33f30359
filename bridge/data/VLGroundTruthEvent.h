#pragma once

// One known true position of a calibration walk: its zone, its map point and its time, with the
// dictionary form that the ground-truth JSON is written from.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/PlatformObject.h"

namespace Velnora {

class VLGroundTruthEvent : public PlatformObject {
  public:
    // A value of the dictionary form: a 64-bit floating-point number or a 32-bit integer.
    using Number = std::variant<double, int32_t>;

    static std::shared_ptr<VLGroundTruthEvent> initWithPropertyId_buildingId_floorId_x_y_z_timestamp(
        int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, double z,
        double timestamp);

    int32_t propertyId() const { return propertyId_; }
    int32_t buildingId() const { return buildingId_; }
    int32_t floorId() const { return floorId_; }
    double x() const { return x_; }
    double y() const { return y_; }
    double z() const { return z_; }
    double timestamp_ms() const { return timestamp_ms_; }

    // "timestamp", "x", "y", "z" (floating point) and "pId", "bId", "fId" (integers).
    std::unordered_map<std::string, Number> serialized() const;

  private:
    VLGroundTruthEvent(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, double z,
                       double timestamp);

    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    double x_;
    double y_;
    double z_;
    double timestamp_ms_;
};

}  // namespace Velnora

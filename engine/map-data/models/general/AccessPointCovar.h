#pragma once

#include <cstdint>
#include <string>

#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/utils/math/Prob.h"

namespace PositioningProto {
class AccessPointCovar;
}  // namespace PositioningProto

namespace VelnoraCpp {

class AccessPointInfo;

// Where on one floor a transmitter is placed (map coordinates), how spread out that placement is (map
// metres squared), and how probable it is that a device hearing it is on that floor. The position is
// two-dimensional: z is always 0.
//
// Built once by its access point info; the engine does not change it afterwards, so any thread may read
// it (the setters exist for the interfaces and are not called on map data). The parent is not owned and
// must outlive it.
class AccessPointCovar : public IMercatorZone, public virtual IPointAccuracy {
  public:
    // The placement on floor `floorId`: the parent's offsets plus the message's local x and y (offsets 0.0
    // without a parent). A floor probability that is missing, outside [0, 1] or NaN becomes 0.
    AccessPointCovar(const PositioningProto::AccessPointCovar& message, const AccessPointInfo* parent,
                     int32_t floorId);
    AccessPointCovar(const AccessPointCovar&) = delete;
    AccessPointCovar& operator=(const AccessPointCovar&) = delete;
    ~AccessPointCovar() override = default;

    // The parent's ids, -1 each without a parent.
    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override;
    // The floor this placement belongs to.
    int32_t getFloorId() const override { return floorId_; }

    // The placement, map metres; z is always 0.
    double getX() const override { return x_; }
    double getY() const override { return y_; }
    double getZ() const override { return 0.0; }
    // The spread of the placement, map metres squared.
    float getVarX() const override { return varX_; }
    float getVarY() const override { return varY_; }
    float getCovXY() const override { return covXY_; }
    // The setters store their argument, except setZ, which stores nothing.
    void setX(double x) override { x_ = x; }
    void setY(double y) override { y_ = y; }
    void setZ(double) override {}
    void setVarX(float varX) override { varX_ = varX; }
    void setVarY(float varY) override { varY_ = varY; }
    void setCovXY(float covXY) override { covXY_ = covXY; }

    // The parent's BSSID; the empty string without a parent.
    const std::string& getBssid() const;
    // The probability, in [0, 1], that a device hearing the transmitter is on this floor.
    double getFloorProbability() const { return floorProbability_.get(); }

  private:
    const AccessPointInfo* parent_;
    int32_t floorId_;
    double x_;
    double y_;
    Prob floorProbability_;
    float varX_;
    float varY_;
    float covXY_;
};

}  // namespace VelnoraCpp

#pragma once

// A user position as the SDK layer sees it: its zone, its map point, its accuracy in real metres and in
// map units, the engine position's timestamp, and the variances that the positioning adapter sets right
// after construction. Zone and point are kept by reference and never replaced; the variances belong to
// the thread that builds the position.

#include <memory>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLZone.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLPosition : public PlatformObject {
  public:
    // No zone, no point, every number 0.
    VLPosition() = default;
    VLPosition(std::shared_ptr<VLZone> zone, std::shared_ptr<VLMercator> loc, double accuracy,
               double mercatorAccuracy, double timestamp)
        : zone_(std::move(zone)),
          loc_(std::move(loc)),
          accuracy_(accuracy),
          mercatorAccuracy_(mercatorAccuracy),
          timestamp_(timestamp) {}
    ~VLPosition() override = default;

    // Keeps `zone` and `loc`; accuracies and timestamp 0.
    static std::shared_ptr<VLPosition> initWithZone_loc(std::shared_ptr<VLZone> zone,
                                                        std::shared_ptr<VLMercator> loc);
    // Keeps `zone` and `loc` and the three numbers.
    static std::shared_ptr<VLPosition> initWithZone_loc_accuracy_mercatorAccuracy_timestamp(
        std::shared_ptr<VLZone> zone, std::shared_ptr<VLMercator> loc, double accuracy,
        double mercatorAccuracy, double timestamp);
    // A deep copy of `position`: a zone and a point of its own, the same accuracies and timestamp, and
    // variances 0. An absent zone or point of the source stays absent.
    static std::shared_ptr<VLPosition> initWithPosition(const VLPosition& position);

    const std::shared_ptr<VLZone>& zone() const { return zone_; }
    const std::shared_ptr<VLMercator>& loc() const { return loc_; }
    double accuracy() const { return accuracy_; }
    double mercatorAccuracy() const { return mercatorAccuracy_; }
    double timestamp() const { return timestamp_; }

    float varX() const { return varX_; }
    void setVarX(float varX) { varX_ = varX; }
    float varY() const { return varY_; }
    void setVarY(float varY) { varY_ = varY; }
    float covXY() const { return covXY_; }
    void setCovXY(float covXY) { covXY_ = covXY; }

  private:
    std::shared_ptr<VLZone> zone_;
    std::shared_ptr<VLMercator> loc_;
    double accuracy_ = 0.0;
    double mercatorAccuracy_ = 0.0;
    double timestamp_ = 0.0;
    float varX_ = 0.0F;
    float varY_ = 0.0F;
    float covXY_ = 0.0F;
};

}  // namespace Velnora

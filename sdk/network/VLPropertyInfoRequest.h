#pragma once

// The body of the property-list request: the client key, the user's map position and four request
// flags. The SDK and API version numbers travel in the URL, not in the body.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Velnora {

class VLPropertyInfoRequest {
  public:
    VLPropertyInfoRequest(std::string licenceId, double mercatorX, double mercatorY, bool requestCalibration,
                          bool requestNavigation, bool requestWayfinding, bool requestTesting);

    const std::string& licenceId() const { return licenceId_; }
    double mercatorX() const { return mercatorX_; }
    double mercatorY() const { return mercatorY_; }
    bool requestCalibration() const { return requestCalibration_; }
    bool requestNavigation() const { return requestNavigation_; }
    bool requestWayfinding() const { return requestWayfinding_; }
    bool requestTesting() const { return requestTesting_; }
    int64_t systemVersion() const { return systemVersion_; }
    int64_t apiVersion() const { return apiVersion_; }

    // Exactly the seven keys "licenceId", "mercatorX", "mercatorY", "requestCalibration",
    // "requestNavigation", "requestWayfinding", "requestTesting"; never the staging marker.
    nlohmann::json toDict() const;

  private:
    std::string licenceId_;
    double mercatorX_;
    double mercatorY_;
    bool requestCalibration_;
    bool requestNavigation_;
    bool requestWayfinding_;
    bool requestTesting_;
    int64_t systemVersion_;
    int64_t apiVersion_;
};

}  // namespace Velnora

#pragma once

// The location rule of a campaign trigger: which zone, entered or left, after which delay.

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sdk/models/JsonField.h"
#include "sdk/search/HomeEntity.h"
#include "sdk/triggers/ActivationDelay.h"

namespace Velnora {

/// An immutable value; all five keys required ("entities" may be an empty array). `direction`
/// ("ON_ENTER", "ON_EXIT") and `activationZone` ("PROPERTY", "BUILDING", "FLOOR", "VICINITY",
/// "GEOFENCE") are stored unchanged whatever their text; `activationDistance` is in metres.
class LocationInfo {
  public:
    LocationInfo() = default;
    LocationInfo(ActivationDelay activationDelay, std::string direction, std::string activationZone,
                 float activationDistance, std::vector<HomeEntity> entities)
        : activationDelay_(activationDelay),
          direction_(std::move(direction)),
          activationZone_(std::move(activationZone)),
          activationDistance_(activationDistance),
          entities_(std::move(entities)) {}

    const ActivationDelay& activationDelay() const { return activationDelay_; }
    const std::string& direction() const { return direction_; }
    const std::string& activationZone() const { return activationZone_; }
    float activationDistance() const { return activationDistance_; }
    const std::vector<HomeEntity>& entities() const { return entities_; }

    /// The JSON keys in decoding and encoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("activationDelay", &LocationInfo::activationDelay_),
                          jsonField("direction", &LocationInfo::direction_),
                          jsonField("activationZone", &LocationInfo::activationZone_),
                          jsonField("activationDistance", &LocationInfo::activationDistance_),
                          jsonField("entities", &LocationInfo::entities_)};
    }
    bool operator==(const LocationInfo&) const = default;

  private:
    ActivationDelay activationDelay_;
    std::string direction_;
    std::string activationZone_;
    float activationDistance_ = 0;
    std::vector<HomeEntity> entities_;
};

}  // namespace Velnora

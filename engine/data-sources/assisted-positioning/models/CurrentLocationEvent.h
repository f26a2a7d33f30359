#pragma once

#include <memory>

#include "engine/core/AssistPosInputType.h"
#include "engine/core/models/interfaces/IMercatorZone.h"

namespace VelnoraCpp {

// The location the user chose as their current one: placed by hand (input type 10) or found by
// augmented-reality recognition (20). Travels as a shared pointer to a constant event.
class CurrentLocationEvent {
  public:
    // The input type and the chosen location (may be null).
    CurrentLocationEvent(AssistPosInputType inputType, std::shared_ptr<IMercatorZone> location);
    CurrentLocationEvent(const CurrentLocationEvent&) = default;
    CurrentLocationEvent& operator=(const CurrentLocationEvent&) = default;
    virtual ~CurrentLocationEvent() = default;

    // Where the location came from.
    AssistPosInputType getInputType() const { return inputType_; }
    // The chosen map point with its zone; may be null.
    const std::shared_ptr<IMercatorZone>& getLocation() const { return location_; }
    // The accuracy the engine gives the chosen location, metres: 3 for a location placed by hand, 10 for
    // any other input type.
    float getAccuracy() const;

  private:
    AssistPosInputType inputType_;
    std::shared_ptr<IMercatorZone> location_;
};

}  // namespace VelnoraCpp

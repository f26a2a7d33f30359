#pragma once

#include <memory>
#include <utility>

#include "engine/core/models/Zone.h"

namespace VelnoraCpp {

// The user's answer to a zone-change question. The host fills exactly one zone: the confirmed zone when
// the user answered, the timer-elapsed zone when the question expired unanswered. Travels as a shared
// pointer and is not changed once handed on.
class ZoneChangeConfirmationResponse {
  public:
    // Both zones null.
    ZoneChangeConfirmationResponse() = default;
    ZoneChangeConfirmationResponse(const ZoneChangeConfirmationResponse&) = default;
    ZoneChangeConfirmationResponse& operator=(const ZoneChangeConfirmationResponse&) = default;
    virtual ~ZoneChangeConfirmationResponse() = default;

    // The zone the user confirmed; null when the question expired.
    const std::shared_ptr<Zone>& getConfirmedZone() const { return confirmedZone_; }
    void setConfirmedZone(std::shared_ptr<Zone> zone) { confirmedZone_ = std::move(zone); }
    // The zone of a question that expired unanswered; null when the user answered.
    const std::shared_ptr<Zone>& getTimerElapsedZone() const { return timerElapsedZone_; }
    void setTimerElapsedZone(std::shared_ptr<Zone> zone) { timerElapsedZone_ = std::move(zone); }

  private:
    std::shared_ptr<Zone> confirmedZone_;
    std::shared_ptr<Zone> timerElapsedZone_;
};

}  // namespace VelnoraCpp

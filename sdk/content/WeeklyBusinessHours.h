#pragma once

// The opening periods of one property, building or store, and the hint for the present moment that the
// SDK's objects show. Periods are used as stored (not validated) and never changed. The present moment is
// the engine's wall clock (TimeHelper), read in the device's calendar and time zone unless a known zone is
// named. Every call builds its own calendar and formatter; an object may be used from any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/data/VLDailyBusinessHour.h"
#include "sdk/content/DailyBusinessHours.h"

namespace Velnora {

class WeeklyBusinessHours {
  public:
    using Periods = std::vector<std::shared_ptr<VLDailyBusinessHour>>;

    // Holds `businessHours` (possibly empty) in the given order; null periods are skipped.
    explicit WeeklyBusinessHours(Periods businessHours);

    // The periods, in the order given.
    const Periods& dailyHours() const { return dailyHours_; }

    // A new hint for now, in the zone `timeZoneName` when it names one the platform knows, else in the
    // device's zone. Only the first period (in order) that opens today decides: closed when its closing
    // time has passed, not yet open (with the opening time) before it opens, open (with the closing time)
    // from its opening to its closing minute, both included. No period at all: a hint that is not valid;
    // no period today, or one that closes on another weekday: an invalidated hint. Never null.
    std::shared_ptr<DailyBusinessHours> getTimeHint(const std::optional<std::string>& timeZoneName) const;

    // Today's `hour`:`minute` in the device's locale: "HH:mm" with the 24-hour preference, else "h a" for
    // a whole hour and "h:mm a" otherwise (so "9 AM", "5:30 PM"). The empty text for an hour or minute
    // that a day does not have.
    static std::string formatHourAndMinute(int64_t hour, int64_t minute);

  private:
    const Periods dailyHours_;
};

}  // namespace Velnora

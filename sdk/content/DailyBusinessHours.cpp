/*
 * Stores a period's times in an opening hint and withdraws its decision, with no range checks or
 * lock.
 */
#include "sdk/content/DailyBusinessHours.h"

namespace Velnora {

void DailyBusinessHours::setHours(const DayTime& opensAt, const DayTime& closesAt) {
    openingDay = opensAt.day;
    openingHour = opensAt.hour;
    openingMinute = opensAt.minute;
    closingDay = closesAt.day;
    closingHour = closesAt.hour;
    closingMinute = closesAt.minute;
}

void DailyBusinessHours::invalidate() {
    // The stored period stays: getTimeHint calls this after setHours when a period closes on
    // another day.
    isValid = false;
    isOpen = false;
    openingTimeString.clear();
    closingTimeString.clear();
}

}  // namespace Velnora

#pragma once

// The opening hint of a place for one day: whether a decision was made for today, whether the place is
// open at the moment of the decision, the period's opening and closing weekday, hour and minute, and the
// time to show. Weekdays are indexes, 0 Sunday to 6 Saturday; -1 means none. A plain value that its
// holder may change; no lock.

#include <cstdint>
#include <string>

namespace Velnora {

class DailyBusinessHours {
  public:
    // A weekday index with its hour and minute, as `setHours` takes them.
    struct DayTime {
        int64_t day = -1;
        int64_t hour = -1;
        int64_t minute = -1;
    };

    // A hint for weekday index `dayOfBusiness`: not valid, not open, every day, hour and minute -1, both
    // texts empty.
    explicit DailyBusinessHours(int64_t dayOfBusiness) : dayOfBusiness(dayOfBusiness) {}

    // Stores the period's opening and closing day, hour and minute; nothing else changes.
    void setHours(const DayTime& opensAt, const DayTime& closesAt);
    // Drops the decision: not valid, not open, both texts empty. Days, hours and minutes stay.
    void invalidate();

    bool isValid = false;
    bool isOpen = false;
    int64_t dayOfBusiness = -1;
    int64_t openingDay = -1;
    int64_t openingHour = -1;
    int64_t openingMinute = -1;
    // For the host's display; nothing in the SDK sets it.
    bool showOpeningTime = false;
    std::string openingTimeString;
    int64_t closingDay = -1;
    int64_t closingHour = -1;
    int64_t closingMinute = -1;
    // For the host's display; nothing in the SDK sets it.
    bool showClosingTime = false;
    std::string closingTimeString;
};

}  // namespace Velnora

#pragma once

// One opening period of a place: the weekday, hour and minute at which it opens and closes, whether the
// place is open in it, and whether it lasts the whole day. Made empty (every field 0) and filled through
// the setters, which store without checks. Compares by identity. No lock.

#include <cstdint>
#include <memory>

#include "bridge/data/VLDayOfWeek.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLDailyBusinessHour : public PlatformObject {
  public:
    VLDailyBusinessHour() = default;
    ~VLDailyBusinessHour() override = default;

    VLDayOfWeek dayOpens() const { return dayOpens_; }
    void setDayOpens(VLDayOfWeek day) { dayOpens_ = day; }
    int64_t hourOpens() const { return hourOpens_; }
    void setHourOpens(int64_t hour) { hourOpens_ = hour; }
    int64_t minuteOpens() const { return minuteOpens_; }
    void setMinuteOpens(int64_t minute) { minuteOpens_ = minute; }
    // Non-zero: the place is open in this period.
    uint8_t open() const { return open_; }
    void setOpen(uint8_t open) { open_ = open; }
    VLDayOfWeek dayCloses() const { return dayCloses_; }
    void setDayCloses(VLDayOfWeek day) { dayCloses_ = day; }
    int64_t hourCloses() const { return hourCloses_; }
    void setHourCloses(int64_t hour) { hourCloses_ = hour; }
    int64_t minuteCloses() const { return minuteCloses_; }
    void setMinuteCloses(int64_t minute) { minuteCloses_ = minute; }
    // Non-zero: the period lasts the whole day.
    uint8_t allDay() const { return allDay_; }
    void setAllDay(uint8_t allDay) { allDay_ = allDay; }

  private:
    VLDayOfWeek dayOpens_ = VLDayOfWeek::sunday;
    int64_t hourOpens_ = 0;
    int64_t minuteOpens_ = 0;
    uint8_t open_ = 0;
    VLDayOfWeek dayCloses_ = VLDayOfWeek::sunday;
    int64_t hourCloses_ = 0;
    int64_t minuteCloses_ = 0;
    uint8_t allDay_ = 0;
};

}  // namespace Velnora

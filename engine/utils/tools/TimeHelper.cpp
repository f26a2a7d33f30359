#include "engine/utils/tools/TimeHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/utils/tools/EngineClock.h"

namespace VelnoraCpp {

namespace {

std::function<double()>& clockOverride() {
    static std::function<double()> clock;
    return clock;
}

}  // namespace

double TimeHelper::unixTime_ms() {
    if (const auto& clock = clockOverride()) {
        return clock();
    }
    return EngineClock::unixTime_ms();
}

int TimeHelper::get_time(int clock_id, timespec* destination) {
    return EngineClock::readSystemClock(clock_id, destination);
}

std::string TimeHelper::toLabel(double milliseconds) {
    // Negative and NaN durations read as 0; infinite or huge ones are bounded so the conversions to
    // integers stay defined.
    if (!(milliseconds >= 0.0)) milliseconds = 0.0;
    milliseconds = std::min(milliseconds, 9.0e18);
    const double total_seconds = milliseconds / 1000.0;
    const auto whole_seconds = static_cast<int64_t>(total_seconds);
    double fraction = total_seconds - static_cast<double>(whole_seconds);
    int64_t days = whole_seconds / 86400;
    int64_t hours = (whole_seconds / 3600) % 24;
    int64_t minutes = (whole_seconds / 60) % 60;
    int64_t seconds = whole_seconds % 60;

    auto tenths = static_cast<int64_t>(std::lround(fraction * 10.0));
    // A fraction of .95 or more rounds to ten tenths: limit the digit to 9 so the text keeps one digit
    // after the point and never claims the next whole second.
    if (tenths > 9) tenths = 9;
    const int64_t sub_second_ms = std::max<int64_t>(1, static_cast<int64_t>(fraction * 1000.0));

    std::string label;
    if (days > 0) label += std::to_string(days) + " d, ";
    if (hours > 0) label += std::to_string(hours) + " h, ";
    if (minutes > 0) label += std::to_string(minutes) + " m, ";
    if (seconds > 0) label += std::to_string(seconds) + "." + std::to_string(tenths) + " s";
    if (days == 0 && hours == 0 && minutes == 0 && seconds == 0) {
        label += std::to_string(sub_second_ms) + " ms";
    }
    return label;
}

void TimeHelper::setClock(std::function<double()> clock) { clockOverride() = std::move(clock); }

}  // namespace VelnoraCpp

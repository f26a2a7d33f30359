// Opening periods come from the content server and time-zone names from content and the host. Arbitrary
// periods (any weekday, hour and minute values, all-day flags) and an arbitrary zone name and moment go
// through the weekly table, the week of the moment, the open-now hint and the time texts. Nothing may
// crash, the table always has the seven weekdays, each with pairs of texts, and the week always has seven
// days in order.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bridge/data/VLDailyBusinessHour.h"
#include "engine/utils/tools/TimeHelper.h"
#include "fuzz/FuzzInput.h"
#include "platform/PlatformLocale.h"
#include "sdk/content/WeeklyBusinessHours.h"
#include "sdk/utility/VLSettingUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velnora;
    VelnoraCpp::fuzz::FuzzInput input(data, size);
    static const char* const kLocales[] = {"en_US", "fr_FR", "ar_EG", "ja_JP", "xx_YY"};
    PlatformLocale::setCurrentIdentifier(std::string(kLocales[input.selector(5)]));
    VLSettingUtils::shared()->setTimeFormat(input.next<uint8_t>() % 2 == 0);
    // Moments within some ten thousand years of 1970, either side.
    const double moment = static_cast<double>(input.next<int32_t>()) * 1.0e5;
    VelnoraCpp::TimeHelper::setClock([moment] { return moment; });

    WeeklyBusinessHours::Periods periods;
    const uint8_t count = input.selector(12);
    for (uint8_t i = 0; i < count; ++i) {
        auto period = std::make_shared<VLDailyBusinessHour>();
        period->setDayOpens(static_cast<VLDayOfWeek>(input.next<int8_t>()));
        period->setHourOpens(input.next<int16_t>());
        period->setMinuteOpens(input.next<int16_t>());
        period->setDayCloses(static_cast<VLDayOfWeek>(input.next<int8_t>()));
        period->setHourCloses(input.next<int16_t>());
        period->setMinuteCloses(input.next<int16_t>());
        period->setAllDay(input.next<uint8_t>() % 3 == 0 ? 1 : 0);
        periods.push_back(period);
    }
    const auto zoneBytes = input.rest();
    const std::string zone(reinterpret_cast<const char*>(zoneBytes.data()), zoneBytes.size());
    PlatformLocale::setCurrentTimeZoneIdentifier(zone.size() % 2 == 0 ? std::optional<std::string>(zone)
                                                                      : std::nullopt);

    const WeeklyBusinessHours hours(periods);
    const auto table = hours.getWorkingHourTable(moment);
    if (!table.empty()) {
        if (table.size() != 7 || table.begin()->first != 0 || table.rbegin()->first != 6) std::abort();
        for (const auto& [day, texts] : table) {
            if (texts.empty() || texts.size() % 2 != 0) std::abort();
        }
        if (hours.indexOfToday() < 1 || hours.indexOfToday() > 7) std::abort();
    }
    const auto week = hours.getWeeklyDays(moment);
    if (!week.empty() && week.size() != 7) std::abort();
    for (size_t i = 1; i < week.size(); ++i) {
        if (!(week[i] > week[i - 1])) std::abort();
    }
    const auto hint = hours.getTimeHint(zone);
    if (!hint || (hint->isOpen && !hint->isValid)) std::abort();
    (void)hours.getString(moment);
    (void)hours.combineDates(moment, periods.empty() ? 0 : periods[0]->hourOpens(), 0);
    (void)WeeklyBusinessHours::formatHourAndMinute(input.next<int16_t>(), input.next<int16_t>());

    VelnoraCpp::TimeHelper::setClock({});
    PlatformLocale::setCurrentTimeZoneIdentifier(std::nullopt);
    PlatformLocale::setCurrentIdentifier(std::nullopt);
    return 0;
}

#include "sdk/content/CMSEntityInfo.h"

#include <algorithm>
#include <charconv>

#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

// The shortest text that reads back as `value`, with ".0" after a whole number ("45.0").
std::string rotationText(float value) {
    char buffer[32];
    auto [end, status] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text(buffer, status == std::errc() ? end : buffer);
    if (text.find_first_of(".eEna") == std::string::npos) text += ".0";
    return text;
}

// One daily period per server period: opening and closing day as sent, hour and minute of each time.
CMSEntityInfo::Periods dailyPeriods(const std::vector<PeriodInfo>& periods) {
    CMSEntityInfo::Periods daily;
    daily.reserve(periods.size());
    for (const PeriodInfo& period : periods) {
        auto hour = std::make_shared<VLDailyBusinessHour>();
        const int64_t openTime = period.openTime();
        const int64_t closeTime = period.closeTime();
        hour->setDayOpens(static_cast<VLDayOfWeek>(period.open.dayOfWeek));
        hour->setHourOpens(openTime / 60);
        hour->setMinuteOpens(openTime % 60);
        hour->setDayCloses(static_cast<VLDayOfWeek>(period.close.dayOfWeek));
        hour->setHourCloses(closeTime / 60);
        hour->setMinuteCloses(closeTime % 60);
        hour->setAllDay(period.open.dayOfWeek == period.close.dayOfWeek && openTime == 0 &&
                        closeTime == 1439);
        daily.push_back(std::move(hour));
    }
    return daily;
}

}  // namespace

CMSEntityInfo::CMSEntityInfo(int64_t entityId, int64_t propertyId, int64_t buildingId, int64_t floorId)
    : entityId_(entityId), propertyId_(propertyId), buildingId_(buildingId), floorId_(floorId) {}

void CMSEntityInfo::setIconRotation(std::optional<float> value) {
    write(iconRotation_, value);
    // Logged at debug level: an error line here would end the process under the error-abort setting for
    // every store built with a rotation.
    VLPrint::p(VLPrint::Level::debug, __FILE__, "iconRotation", __LINE__, "Set Rotation of %s to %s",
               longName().c_str(), rotationText(value.value_or(0)).c_str());
}

void CMSEntityInfo::setBusinessHours(std::optional<std::vector<PeriodInfo>> value) {
    VelnoraCpp::MutexLock hold(fieldsMutex_);
    if (value) dailyHours_ = dailyPeriods(*value);
    businessHours_ = std::move(value);
}

std::shared_ptr<WeeklyBusinessHours> CMSEntityInfo::getBusinessHours() const {
    std::optional<Periods> periods = getOpeningHours();
    if (!periods) return nullptr;
    std::erase(*periods, nullptr);
    // A strict order (the looser "closing day not lower" test is no ordering a sort may be given), stable
    // so that equal periods keep the order they were stored in.
    std::stable_sort(periods->begin(), periods->end(), [](const auto& a, const auto& b) {
        if (a->dayOpens() != b->dayOpens()) return a->dayOpens() < b->dayOpens();
        return a->dayCloses() < b->dayCloses();
    });
    return std::make_shared<WeeklyBusinessHours>(std::move(*periods));
}

}  // namespace Velnora

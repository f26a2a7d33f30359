/*
 * Implements the parts of a content record that need more than a plain field access: links and
 * image addresses put together under the record's lock, floor look-ups that go out to the content
 * manager, and opening periods converted from the server's form or the stored form. Both forms end
 * in the same helper, so one all-day rule holds for them. Periods stay in the order they were
 * given; sorting is done on a copy when the weekly hours are asked for.
 */
#include "sdk/content/CMSEntityInfo.h"

#include <algorithm>

#include "sdk/content/CMSManager.h"
#include "sdk/content/DailyBusinessHourOrder.h"
#include "sdk/content/SocialMedium.h"
#include "sdk/models/ShortestNumberText.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

// One daily period with the given days and times; all-day exactly for 00:00 to 23:59 of one day.
std::shared_ptr<VLDailyBusinessHour> dailyPeriod(int64_t dayOpens, int64_t hourOpens, int64_t minuteOpens,
                                                 int64_t dayCloses, int64_t hourCloses,
                                                 int64_t minuteCloses) {
    auto hour = std::make_shared<VLDailyBusinessHour>();
    hour->setDayOpens(static_cast<VLDayOfWeek>(dayOpens));
    hour->setHourOpens(hourOpens);
    hour->setMinuteOpens(minuteOpens);
    hour->setDayCloses(static_cast<VLDayOfWeek>(dayCloses));
    hour->setHourCloses(hourCloses);
    hour->setMinuteCloses(minuteCloses);
    // Day 2 at 0:00 to day 2 at 23:59 is all-day; day 2 at 0:00 to day 3 at 0:00 is not, because
    // the days differ.
    hour->setAllDay(dayOpens == dayCloses && hourOpens == 0 && minuteOpens == 0 && hourCloses == 23 &&
                    minuteCloses == 59);
    return hour;
}

// One daily period per server period: opening and closing day as sent, hour and minute of each time
// (division truncating toward zero, so minute 1440 gives hour 24 and is not all-day).
CMSEntityInfo::Periods dailyPeriods(const std::vector<PeriodInfo>& periods) {
    CMSEntityInfo::Periods daily;
    daily.reserve(periods.size());
    for (const PeriodInfo& period : periods) {
        const int64_t openTime = period.openTime();
        const int64_t closeTime = period.closeTime();
        // An open time of 570 gives hour 9 and minute 30; a close time of 1439 gives 23 and 59.
        daily.push_back(dailyPeriod(period.open.dayOfWeek, openTime / 60, openTime % 60,
                                    period.close.dayOfWeek, closeTime / 60, closeTime % 60));
    }
    return daily;
}

}  // namespace

CMSEntityInfo::CMSEntityInfo(int64_t entityId, int64_t propertyId, int64_t buildingId, int64_t floorId)
    : entityId_(entityId), propertyId_(propertyId), buildingId_(buildingId), floorId_(floorId) {}

std::string CMSEntityInfo::socialLink(std::string_view key) const {
    VelnoraCpp::MutexLock hold(fieldsMutex_);
    if (!socialMedia_) return {};
    const auto it = socialMedia_->find(std::string(key));
    return it == socialMedia_->end() ? std::string() : it->second.value_or(std::string());
}

std::string CMSEntityInfo::twitterLink() const { return socialLink(rawValue(SocialMedium::Twitter)); }
std::string CMSEntityInfo::facebookLink() const { return socialLink(rawValue(SocialMedium::Facebook)); }
std::string CMSEntityInfo::instagramLink() const { return socialLink(rawValue(SocialMedium::Instagram)); }

std::optional<std::string> CMSEntityInfo::iconImageUrl() const {
    // One hold covers the tests and the join, so neither optional can become absent between its
    // check and its use.
    VelnoraCpp::MutexLock hold(fieldsMutex_);
    if (!imageBaseUrl_ || imageBaseUrl_->empty() || !iconImage_ || iconImage_->empty()) return std::nullopt;
    return *imageBaseUrl_ + *iconImage_;
}

std::optional<CMSFloorInfo> CMSEntityInfo::floorInfo() const {
    // The three ids are const, so they are read without the record's lock, and that lock is not
    // held while the manager does its look-up.
    return CMSManager::shared()->getFloorInfo(propertyId_, buildingId_, floorId_);
}

std::string CMSEntityInfo::floorName() const {
    const auto floor = floorInfo();
    return floor ? floor->longName : std::string();
}

std::string CMSEntityInfo::floorNameShort() const {
    const auto floor = floorInfo();
    return floor ? floor->shortName : std::string();
}

// An absent value clears the rotation, yet the log line shows it as 0.
void CMSEntityInfo::setIconRotation(std::optional<float> value) {
    write(iconRotation_, value);
    // Logged at debug level: an error line here would end the process under the error-abort setting for
    // every record built with a rotation.
    VLPrint::p(VLPrint::Level::debug, __FILE__, "iconRotation", __LINE__, "Set Rotation of %s to %s",
               longName().c_str(), shortestNumberText(value.value_or(0.0f)).c_str());
}

void CMSEntityInfo::setBusinessHours(std::optional<std::vector<PeriodInfo>> value) {
    // The daily periods are rebuilt under the same hold that stores the list, so once the new list
    // can be read, its daily periods can be too.
    VelnoraCpp::MutexLock hold(fieldsMutex_);
    businessHours_ = std::move(value);
    if (businessHours_) dailyHours_ = dailyPeriods(*businessHours_);
}

void CMSEntityInfo::populateDailyHours() {
    VelnoraCpp::MutexLock hold(fieldsMutex_);
    // This also replaces periods put in through `setDailyHours`, since both write the same field.
    if (businessHours_) dailyHours_ = dailyPeriods(*businessHours_);
}

std::shared_ptr<WeeklyBusinessHours> CMSEntityInfo::getBusinessHours() const {
    std::optional<Periods> periods = getOpeningHours();
    if (!periods) return nullptr;
    // Null entries go before the sort, so that the comparison and the weekly hours meet real
    // periods only.
    std::erase(*periods, nullptr);
    std::stable_sort(periods->begin(), periods->end(), OpensEarlier());
    return std::make_shared<WeeklyBusinessHours>(std::move(*periods));
}

std::pair<bool, std::string> CMSEntityInfo::timeHint(const std::optional<std::string>&) const {
    return {false, std::string()};
}

std::vector<std::string> CMSEntityInfo::splitKeywords(const std::string& text) {
    std::vector<std::string> words;
    std::string::size_type start = 0;
    for (std::string::size_type comma; (comma = text.find(',', start)) != std::string::npos;
         start = comma + 1) {
        words.push_back(text.substr(start, comma - start));
    }
    // The last piece has no comma after it. The result therefore has one piece more than the text
    // has commas: "a," gives "a" and "".
    words.push_back(text.substr(start));
    return words;
}

CMSEntityInfo::Periods CMSEntityInfo::storedPeriods(const std::vector<OpeningPeriodDO>& periods) {
    Periods daily;
    daily.reserve(periods.size());
    for (const OpeningPeriodDO& period : periods) {
        daily.push_back(dailyPeriod(period.openingDayOfWeek, period.openingHour, period.openingMinute,
                                    period.closingDayOfWeek, period.closingHour, period.closingMinute));
    }
    return daily;
}

void CMSEntityInfo::putMapIcon(std::shared_ptr<CMSDefaultIconStyle> style) {
    if (!style) return;
    // The id is read before this record's lock is taken, so the style's lock and the record's are
    // not held together.
    std::string iconId = style->iconId();
    VelnoraCpp::MutexLock hold(fieldsMutex_);
    mapIcons_[std::move(iconId)] = std::move(style);
}

}  // namespace Velnora

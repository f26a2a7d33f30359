#include "sdk/search/VLTagExtension.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <optional>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformLocale.h"
#include "sdk/objects/BuildingInfo.h"
#include "sdk/objects/FloorInfo.h"
#include "sdk/objects/PropertyInfo.h"
#include "sdk/search/VLTagSearchFace.h"

namespace Velnora {

namespace {

// "<value><letter> " for a positive value, else "".
std::string piece(std::optional<int32_t> value, char letter) {
    if (!value || *value <= 0) return {};
    return std::to_string(*value) + letter + ' ';
}

// The first building of the tag's property with the tag's building id; null when there is none. A tag
// without a position has no property to look for, so no property object is asked for (and none logs).
std::shared_ptr<BuildingInfo> buildingOf(const VLTag& tag) {
    if (!tag.position()) return nullptr;
    const auto property = PropertyInfo::make(tag.propertyId());
    if (!property) return nullptr;
    for (auto& building : property->getBuildingInfos()) {
        if (building && building->getBuildingId() == tag.buildingId()) return building;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<VLTag> VLTagExtension::make(std::string name, int64_t tagId,
                                            std::shared_ptr<VLPosition> position, double timeStamp) {
    auto tag = VLTag::initWithName_tagId_position(std::move(name), tagId, std::move(position));
    if (!tag) return nullptr;
    tag->setTimeStampDescription(relativeTimeText(timeStamp, VelnoraCpp::TimeHelper::unixTime_ms() / 1000.0));
    return tag;
}

std::string VLTagExtension::relativeTimeText(double timeStamp, double now) {
    // The four components are taken together, largest first, each advancing the calendar by what it
    // counted: 1 day 5 hours gives day 1 and hour 5. A component the calendar cannot compute is absent.
    std::optional<int32_t> components[4];
    if (std::isfinite(timeStamp) && std::isfinite(now)) {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
            icu::UnicodeString::fromUTF8(PlatformLocale::currentTimeZoneIdentifier())));
        std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
            *zone, icu::Locale(PlatformLocale::currentIdentifier().c_str()), status));
        if (U_SUCCESS(status) && calendar) calendar->setTime(timeStamp * 1000.0, status);
        const UCalendarDateFields fields[4] = {UCAL_DATE, UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND};
        for (int i = 0; i < 4 && U_SUCCESS(status) && calendar; ++i) {
            const int32_t value = calendar->fieldDifference(now * 1000.0, fields[i], status);
            if (U_SUCCESS(status)) components[i] = value;
        }
    }
    const char letters[4] = {'d', 'h', 'm', 's'};
    std::string text;
    for (int i = 0; i < 4 && text.empty(); ++i) text = piece(components[i], letters[i]);
    if (text.empty()) text = "Just a moment ";
    return text + "ago";
}

std::string VLTagExtension::timeDescription(const VLTag& self) {
    return self.getTimeStampDescription().value_or(std::string());
}

void VLTagExtension::setTimeDescription(VLTag& self, std::string text) {
    self.setTimeStampDescription(std::move(text));
}

std::string VLTagExtension::buildingName(const VLTag& self) {
    const auto building = buildingOf(self);
    return building ? building->getName().value_or(std::string()) : "";
}

std::string VLTagExtension::floorName(const VLTag& self) {
    const auto building = buildingOf(self);
    const auto floor = building ? building->getFloor(self.floorId()) : nullptr;
    return floor ? floor->getShortName() : "";
}

std::shared_ptr<VLMercator> VLTagExtension::location(const VLTag& self) {
    const auto locations = VLTagSearchFace::locationsOf(self);
    if (locations.empty()) return std::make_shared<VLMercator>();
    return std::make_shared<VLMercator>(locations[0]->x(), locations[0]->y(), locations[0]->z());
}

}  // namespace Velnora

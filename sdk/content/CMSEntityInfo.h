#pragma once

// The in-memory content of one venue entity (a property, a building or a store): the ids that place it,
// its names and texts in the content's language, its images, keywords, time zone and opening periods.
// Records are shared, never copied: the content manager, the SDK's objects and the bridge's map entities
// hold the same instance, so a change made through a setter is seen by every holder. Every accessor takes
// the record's lock, so a record may be read and written from any thread; what a getter returns is a
// copy (the opening periods themselves are shared). Two records are equal only when they are the same
// object.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/data/VLDailyBusinessHour.h"
#include "engine/utils/tools/Mutex.h"
#include "platform/PlatformObject.h"
#include "sdk/content/CMSCategoryInfo.h"
#include "sdk/content/CMSDefaultIconStyle.h"
#include "sdk/content/CMSFloorInfo.h"
#include "sdk/content/GuardedFields.h"
#include "sdk/content/WeeklyBusinessHours.h"
#include "sdk/models/PeriodInfo.h"
#include "sdk/persistence/OpeningPeriodDO.h"

namespace Velnora {

class CMSEntityInfo : public PlatformObject, protected GuardedFields {
  public:
    using Periods = std::vector<std::shared_ptr<VLDailyBusinessHour>>;
    // A map point: x the longitude, y the latitude, in degrees.
    using Location = std::pair<double, double>;
    using SocialMedia = std::map<std::string, std::optional<std::string>>;
    // Default map-icon styles keyed by icon id.
    using MapIcons = std::map<std::string, std::shared_ptr<CMSDefaultIconStyle>>;

    // A record with the four ids and nothing else: empty names, empty lists, every optional absent.
    CMSEntityInfo(int64_t entityId, int64_t propertyId, int64_t buildingId, int64_t floorId);
    ~CMSEntityInfo() override = default;

    int64_t propertyId() const { return propertyId_; }
    int64_t buildingId() const { return buildingId_; }
    int64_t floorId() const { return floorId_; }
    int64_t entityId() const { return entityId_; }

    // The content version the record was built from.
    std::string syncId() const { return read(syncId_); }
    void setSyncId(std::string value) { write(syncId_, std::move(value)); }
    std::string englishName() const { return read(englishName_); }
    void setEnglishName(std::string value) { write(englishName_, std::move(value)); }
    std::string longName() const { return read(longName_); }
    void setLongName(std::string value) { write(longName_, std::move(value)); }
    std::string shortName() const { return read(shortName_); }
    void setShortName(std::string value) { write(shortName_, std::move(value)); }
    std::optional<std::string> descriptionText() const { return read(descriptionText_); }
    void setDescriptionText(std::optional<std::string> value) { write(descriptionText_, std::move(value)); }
    std::optional<std::string> website() const { return read(website_); }
    void setWebsite(std::optional<std::string> value) { write(website_, std::move(value)); }
    std::optional<std::string> phoneNumber() const { return read(phoneNumber_); }
    void setPhoneNumber(std::optional<std::string> value) { write(phoneNumber_, std::move(value)); }
    std::vector<std::string> coverImages() const { return read(coverImages_); }
    void setCoverImages(std::vector<std::string> value) { write(coverImages_, std::move(value)); }
    // The address the record's images are found under.
    std::optional<std::string> imageBaseUrl() const { return read(imageBaseUrl_); }
    void setImageBaseUrl(std::optional<std::string> value) { write(imageBaseUrl_, std::move(value)); }
    // The id of the entity's logo image.
    std::optional<std::string> iconImage() const { return read(iconImage_); }
    void setIconImage(std::optional<std::string> value) { write(iconImage_, std::move(value)); }
    // An Olson time-zone name such as "America/Toronto".
    std::optional<std::string> timeZoneName() const { return read(timeZoneName_); }
    void setTimeZoneName(std::optional<std::string> value) { write(timeZoneName_, std::move(value)); }
    // The time zone's offset as the content gives it (not interpreted here).
    std::optional<int64_t> timeZoneOffset() const { return read(timeZoneOffset_); }
    void setTimeZoneOffset(std::optional<int64_t> value) { write(timeZoneOffset_, value); }
    // Whether the map shows the entity's icon, and its label.
    std::optional<bool> useIcon() const { return read(useIcon_); }
    void setUseIcon(std::optional<bool> value) { write(useIcon_, value); }
    std::optional<bool> useText() const { return read(useText_); }
    void setUseText(std::optional<bool> value) { write(useText_, value); }
    // The image ids of the icon for light and for dark map styles.
    std::optional<std::string> iconLight() const { return read(iconLight_); }
    void setIconLight(std::optional<std::string> value) { write(iconLight_, std::move(value)); }
    std::optional<std::string> iconDark() const { return read(iconDark_); }
    void setIconDark(std::optional<std::string> value) { write(iconDark_, std::move(value)); }
    // Social-media links keyed "twitter", "facebook" or "instagram".
    std::optional<SocialMedia> socialMedia() const { return read(socialMedia_); }
    void setSocialMedia(std::optional<SocialMedia> value) { write(socialMedia_, std::move(value)); }
    // The link stored under the medium's key ("twitter", ...), exactly as stored; "" when there is no
    // dictionary, no entry or an absent link.
    std::string twitterLink() const;
    std::string facebookLink() const;
    std::string instagramLink() const;
    // `imageBaseUrl` immediately followed by `iconImage`; absent when either is absent or empty.
    std::optional<std::string> iconImageUrl() const;
    // The content manager's floor for this record's property, building and floor, looked up on every
    // call; absent when the manager holds no such floor.
    std::optional<CMSFloorInfo> floorInfo() const;
    // The category's name in the content language.
    std::string categoryName() const { return read(categoryName_); }
    void setCategoryName(std::string value) { write(categoryName_, std::move(value)); }
    // The category's image id; nothing in the SDK fills it.
    std::string categoryImageId() const { return read(categoryImageId_); }
    void setCategoryImageId(std::string value) { write(categoryImageId_, std::move(value)); }
    std::optional<CMSCategoryInfo> category() const { return read(category_); }
    void setCategory(std::optional<CMSCategoryInfo> value) { write(category_, std::move(value)); }
    std::optional<std::vector<CMSCategoryInfo>> subCategories() const { return read(subCategories_); }
    void setSubCategories(std::optional<std::vector<CMSCategoryInfo>> value) {
        write(subCategories_, std::move(value));
    }
    std::vector<std::string> subCategoryNames() const { return read(subCategoryNames_); }
    void setSubCategoryNames(std::vector<std::string> value) { write(subCategoryNames_, std::move(value)); }
    // The long and the short name of `floorInfo()`; "" when it is absent.
    std::string floorName() const;
    std::string floorNameShort() const;
    // The anchor and the rotation (degrees) of the map label.
    std::optional<Location> textLocation() const { return read(textLocation_); }
    void setTextLocation(std::optional<Location> value) { write(textLocation_, value); }
    float textRotation() const { return read(textRotation_); }
    void setTextRotation(float value) { write(textRotation_, value); }
    // The anchor and the rotation (degrees) of the icon; every rotation write is logged (debug).
    std::optional<Location> iconLocation() const { return read(iconLocation_); }
    void setIconLocation(std::optional<Location> value) { write(iconLocation_, value); }
    std::optional<float> iconRotation() const { return read(iconRotation_); }
    void setIconRotation(std::optional<float> value);
    // The icon's size as the content gives it; 5 until set.
    float iconSize() const { return read(iconSize_); }
    void setIconSize(float value) { write(iconSize_, value); }
    // The id of the entity's map-icon style.
    std::string iconId() const { return read(iconId_); }
    void setIconId(std::string value) { write(iconId_, std::move(value)); }
    // Default map-icon styles by icon id; only property records fill it. The styles are shared.
    MapIcons mapIcons() const { return read(mapIcons_); }
    void setMapIcons(MapIcons value) { write(mapIcons_, std::move(value)); }
    // The content's free-rotation map setting; true until set.
    bool freeRotation() const { return read(freeRotation_); }
    void setFreeRotation(bool value) { write(freeRotation_, value); }
    std::vector<std::string> keywords() const { return read(keywords_); }
    void setKeywords(std::vector<std::string> value) { write(keywords_, std::move(value)); }
    std::optional<Periods> dailyHours() const { return read(dailyHours_); }
    void setDailyHours(std::optional<Periods> value) { write(dailyHours_, std::move(value)); }

    // The opening periods as the content server sends them. Writing them rebuilds `dailyHours`, one
    // period for each (an absent list leaves `dailyHours` as it was).
    std::optional<std::vector<PeriodInfo>> businessHours() const { return read(businessHours_); }
    void setBusinessHours(std::optional<std::vector<PeriodInfo>> value);
    // Rebuilds `dailyHours` from `businessHours`, one period per server period in list order (days as
    // sent, minutes of the day split into hour and minute, all-day for 00:00 to 23:59 of one day); does
    // nothing while `businessHours` is absent.
    void populateDailyHours();

    // The opening periods as stored, unsorted; absent when the record has none.
    std::optional<Periods> getOpeningHours() const { return dailyHours(); }
    // The weekly hours built from a sorted copy of the periods (by opening weekday, then closing
    // weekday; equal ones keep their order); absent when the record has no periods.
    std::shared_ptr<WeeklyBusinessHours> getBusinessHours() const;
    // Always (false, ""), whatever the zone: the open-now hint comes from `WeeklyBusinessHours`.
    std::pair<bool, std::string> timeHint(const std::optional<std::string>& timeZoneName) const;

    // `text` split at every ",", with no trimming and no empty piece dropped: "" gives one empty
    // keyword, "a,b, c" gives "a", "b" and " c".
    static std::vector<std::string> splitKeywords(const std::string& text);

  protected:
    // One daily period per stored period, values as stored; all-day for 00:00 to 23:59 of one day.
    static Periods storedPeriods(const std::vector<OpeningPeriodDO>& periods);
    // Stores `style` in `mapIcons` under its icon id, replacing a style stored under that id.
    void putMapIcon(std::shared_ptr<CMSDefaultIconStyle> style);

  private:
    // The link stored under `key`, or "".
    std::string socialLink(std::string_view key) const;

    const int64_t entityId_;
    const int64_t propertyId_;
    const int64_t buildingId_;
    const int64_t floorId_;

    // `fieldsMutex_` (GuardedFields) guards every field below.
    std::string syncId_;
    std::string englishName_;
    std::string longName_;
    std::string shortName_;
    std::optional<std::string> descriptionText_;
    std::optional<std::string> website_;
    std::optional<std::string> phoneNumber_;
    std::vector<std::string> coverImages_;
    std::optional<std::string> imageBaseUrl_;
    std::optional<std::string> iconImage_;
    std::optional<std::string> timeZoneName_;
    std::optional<int64_t> timeZoneOffset_;
    std::optional<bool> useIcon_;
    std::optional<bool> useText_;
    std::optional<std::string> iconLight_;
    std::optional<std::string> iconDark_;
    std::optional<SocialMedia> socialMedia_;
    std::string categoryName_;
    std::string categoryImageId_;
    std::optional<CMSCategoryInfo> category_;
    std::optional<std::vector<CMSCategoryInfo>> subCategories_;
    std::vector<std::string> subCategoryNames_;
    std::optional<Location> textLocation_;
    float textRotation_ = 0;
    std::optional<Location> iconLocation_;
    std::optional<float> iconRotation_;
    float iconSize_ = 5.0f;
    std::string iconId_;
    MapIcons mapIcons_;
    bool freeRotation_ = true;
    std::vector<std::string> keywords_;
    std::optional<Periods> dailyHours_;
    std::optional<std::vector<PeriodInfo>> businessHours_;
};

}  // namespace Velnora

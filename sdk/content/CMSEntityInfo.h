#pragma once

// The in-memory content of one venue entity (a property, a building or a store): the ids that place it,
// its names and texts in the content's language, its images, keywords, time zone and opening periods.
// Records are shared, never copied: the content manager, the SDK's objects and the bridge's map entities
// hold the same instance, so a change made through a setter is seen by every holder. Every accessor takes
// the record's lock, so a record may be read and written from any thread; what a getter returns is a
// copy (the opening periods themselves are shared). Two records are equal only when they are the same
// object.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/data/VLDailyBusinessHour.h"
#include "engine/utils/tools/Mutex.h"
#include "platform/PlatformObject.h"
#include "sdk/content/WeeklyBusinessHours.h"

namespace Velnora {

class CMSEntityInfo : public PlatformObject {
  public:
    using Periods = std::vector<std::shared_ptr<VLDailyBusinessHour>>;

    // A record with the four ids and nothing else: empty names, empty lists, every optional absent.
    CMSEntityInfo(int64_t entityId, int64_t propertyId, int64_t buildingId, int64_t floorId);
    ~CMSEntityInfo() override = default;

    int64_t propertyId() const { return propertyId_; }
    int64_t buildingId() const { return buildingId_; }
    int64_t floorId() const { return floorId_; }
    int64_t entityId() const { return entityId_; }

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
    std::vector<std::string> keywords() const { return read(keywords_); }
    void setKeywords(std::vector<std::string> value) { write(keywords_, std::move(value)); }
    std::optional<Periods> dailyHours() const { return read(dailyHours_); }
    void setDailyHours(std::optional<Periods> value) { write(dailyHours_, std::move(value)); }

    // The opening periods as stored, unsorted; absent when the record has none.
    std::optional<Periods> getOpeningHours() const { return dailyHours(); }
    // The weekly hours built from a sorted copy of the periods (by opening weekday, then closing
    // weekday; equal ones keep their order); absent when the record has no periods.
    std::shared_ptr<WeeklyBusinessHours> getBusinessHours() const;

  private:
    template <typename T>
    T read(const T& field) const {
        VelnoraCpp::MutexLock hold(mutex_);
        return field;
    }
    template <typename T>
    void write(T& field, T value) {
        VelnoraCpp::MutexLock hold(mutex_);
        field = std::move(value);
    }

    const int64_t entityId_;
    const int64_t propertyId_;
    const int64_t buildingId_;
    const int64_t floorId_;

    // `mutex_` guards every field below it.
    mutable VelnoraCpp::Mutex mutex_;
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
    std::vector<std::string> keywords_;
    std::optional<Periods> dailyHours_;
};

}  // namespace Velnora

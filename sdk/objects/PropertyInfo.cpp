/*
 * Answers questions about one property from two sources fixed at construction: the engine's view,
 * which must not be null, and a content record, which may be. Except for the time zone, a text
 * that is optional in the record comes out as "" both when the record is missing and when only the
 * field is, so callers cannot tell the two apart. Recents and favourites are handed to the content
 * manager with the record itself, and building objects are made from the view on request.
 */
#include "sdk/objects/PropertyInfo.h"

#include <utility>

#include "sdk/content/CMSManager.h"
#include "sdk/objects/BuildingInfo.h"
#include "sdk/utility/StringExtension.h"

namespace Velnora {

// A null view is simply passed on; the other overload turns it into a null property.
std::shared_ptr<PropertyInfo> PropertyInfo::make(int64_t propertyId) {
    return make(VLPropertyInfo::initWithPropertyId(propertyId));
}

std::shared_ptr<PropertyInfo> PropertyInfo::make(std::shared_ptr<VLPropertyInfo> propertyInfo) {
    if (!propertyInfo) return nullptr;
    // `new` is used because the constructor is protected, so std::make_shared could not call it.
    return std::shared_ptr<PropertyInfo>(new PropertyInfo(std::move(propertyInfo)));
}

// The lookup asks the view for the id instead of using `propertyId_`, which is declared after the
// record and so is not yet set at that point.
PropertyInfo::PropertyInfo(std::shared_ptr<VLPropertyInfo> propertyInfo)
    : cppPropertyInfo_(std::move(propertyInfo)),
      cmsPropertyInfo_(CMSManager::shared()->getPropertyInfo(cppPropertyInfo_->propertyId())),
      propertyId_(cppPropertyInfo_->propertyId()) {}

std::string PropertyInfo::getName() const {
    return cmsPropertyInfo_ ? cmsPropertyInfo_->longName() : cppPropertyInfo_->defaultName();
}

std::string PropertyInfo::getShortName() const {
    return cmsPropertyInfo_ ? cmsPropertyInfo_->shortName() : "";
}

std::string PropertyInfo::textDescription() const {
    return ":- Property " + std::to_string(getPropertyId()) + " = " + getName() + ")";
}

std::string PropertyInfo::descriptionText() const {
    return cmsPropertyInfo_ ? cmsPropertyInfo_->descriptionText().value_or("") : "";
}

// Goes to the manager by id and not through `cmsPropertyInfo_`, so the answer does not depend on
// the record found at construction.
std::string PropertyInfo::getFullAddress() const {
    return CMSManager::getPropertyFullAddress(getPropertyId());
}

std::string PropertyInfo::getCityName() const {
    return cmsPropertyInfo_ ? cmsPropertyInfo_->addressCity().value_or("") : "";
}

std::string PropertyInfo::getPhoneNumber() const {
    return cmsPropertyInfo_ ? cmsPropertyInfo_->phoneNumber().value_or("") : "";
}

std::string PropertyInfo::getWebsite() const {
    return cmsPropertyInfo_ ? cmsPropertyInfo_->website().value_or("") : "";
}

// Stays optional, unlike the other texts, so a caller can tell an unknown time zone from a named
// one.
std::optional<std::string> PropertyInfo::getTimeZoneName() const {
    return cmsPropertyInfo_ ? cmsPropertyInfo_->timeZoneName() : std::nullopt;
}

std::string PropertyInfo::getCountryLongName() const {
    return cmsPropertyInfo_ ? cmsPropertyInfo_->addressCountry().value_or("") : "";
}

std::string PropertyInfo::getCountryShortName() const {
    const auto country = cmsPropertyInfo_ ? cmsPropertyInfo_->addressCountry() : std::nullopt;
    return country ? StringExtension::getCountryCode(*country).value_or("") : "";
}

std::string PropertyInfo::getImageBaseUrl() const {
    return cmsPropertyInfo_ ? cmsPropertyInfo_->imageBaseUrl().value_or("") : "";
}

std::vector<std::string> PropertyInfo::getCoverImages() const {
    return cmsPropertyInfo_ ? cmsPropertyInfo_->coverImages() : std::vector<std::string>{};
}

std::string PropertyInfo::getImageUid() const {
    return cmsPropertyInfo_ ? cmsPropertyInfo_->iconImage().value_or("") : "";
}

std::shared_ptr<VLMercator> PropertyInfo::getNorthEastMostPoint() const {
    return cppPropertyInfo_->northEastMostPoint();
}

std::shared_ptr<VLMercator> PropertyInfo::getSouthWestMostPoint() const {
    return cppPropertyInfo_->southWestMostPoint();
}

// `hours` is a local optional, so moving its vector out leaves the record's own list alone. The
// elements are shared pointers, and the move does not copy the periods.
std::vector<std::shared_ptr<VLDailyBusinessHour>> PropertyInfo::dailyHours() const {
    auto hours = cmsPropertyInfo_ ? cmsPropertyInfo_->getOpeningHours() : std::nullopt;
    return hours ? std::move(*hours) : std::vector<std::shared_ptr<VLDailyBusinessHour>>{};
}

std::shared_ptr<WeeklyBusinessHours> PropertyInfo::getBusinessHours() const {
    // The content record sorts its periods for its own week; without periods the week has none.
    if (auto week = cmsPropertyInfo_ ? cmsPropertyInfo_->getBusinessHours() : nullptr) return week;
    return std::make_shared<WeeklyBusinessHours>(WeeklyBusinessHours::Periods{});
}

void PropertyInfo::addToRecents(bool isSearch) const {
    if (cmsPropertyInfo_) CMSManager::addToRecents(*cmsPropertyInfo_, isSearch);
}

bool PropertyInfo::inRecents(bool forSearch) const {
    return cmsPropertyInfo_ && CMSManager::inRecents(*cmsPropertyInfo_, forSearch);
}

void PropertyInfo::addToFavorites() const {
    if (cmsPropertyInfo_) CMSManager::addToFavorites(*cmsPropertyInfo_, false);
}

void PropertyInfo::removeFromFavorites() const {
    if (cmsPropertyInfo_) CMSManager::removeFromFavorites(*cmsPropertyInfo_, false);
}

// Each call makes new objects, and each of them looks up its own content. A later call can
// therefore carry content that the objects of an earlier call do not have. An entry is null only
// where the view's list holds a null.
std::vector<std::shared_ptr<BuildingInfo>> PropertyInfo::getBuildingInfos() const {
    std::vector<std::shared_ptr<BuildingInfo>> buildings;
    for (auto& view : cppPropertyInfo_->buildingInfos())
        buildings.push_back(BuildingInfo::make(std::move(view)));
    return buildings;
}

// False for no building and for one, true from two on; no building objects are made to find out.
bool PropertyInfo::isMultiBuilding() const {
    // Counted on the description itself, which is what the view lists, without the view's line for a
    // property with no building.
    return cppPropertyInfo_->propertyInfo()->getBuildingInfoMap().size() > 1;
}

}  // namespace Velnora

#pragma once

// The SDK's object for one property (venue). It joins the engine's description of the property (the
// `VLPropertyInfo` view) with the venue content the content manager holds for the same id, and answers
// each question from the source that owns it: geometry, buildings, data versions, validation type,
// default building and map tiles from the engine; names, texts, address, images, opening hours, recents
// and favourites from the content, with a fixed fallback when there is none (the engine's name for the
// name, "" for every other text, empty lists).
//
// The content is looked up once, when the object is made: content handed to the manager later is not
// seen, changes inside the record found are. The object never changes after construction and takes no
// lock; any thread. It keeps the view and the content record alive.
//
// It is also the offline search's item of the property kind: named by `getName()`, at property level,
// with no building, category, picture, locations or entities of its own; its match word and level cannot
// be changed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/MapStyle.h"
#include "bridge/data/VLDailyBusinessHour.h"
#include "bridge/data/VLPropertyInfo.h"
#include "sdk/content/CMSPropertyInfo.h"
#include "sdk/content/WeeklyBusinessHours.h"
#include "sdk/search/CMSSearchable.h"

namespace Velnora {

class BuildingInfo;

class PropertyInfo : public CMSSearchable {
  public:
    // The property as the engine holds it in memory, with its content; null when the engine has not
    // loaded it (the view has logged why).
    static std::shared_ptr<PropertyInfo> make(int64_t propertyId);
    // The property of `propertyInfo`, with its content. Null only for a null view.
    static std::shared_ptr<PropertyInfo> make(std::shared_ptr<VLPropertyInfo> propertyInfo);
    ~PropertyInfo() override = default;

    const std::shared_ptr<VLPropertyInfo>& cppPropertyInfo() const { return cppPropertyInfo_; }
    // The content found at construction; null when the manager had none.
    const std::shared_ptr<CMSPropertyInfo>& cmsPropertyInfo() const { return cmsPropertyInfo_; }

    virtual int64_t getPropertyId() const { return propertyId_; }
    // The content's long name (even when empty); the engine's name without content.
    virtual std::string getName() const;
    std::string name() const { return getName(); }
    virtual std::string getShortName() const;
    std::string shortName() const { return getShortName(); }
    // ":- Property <id> = <name>)".
    std::string textDescription() const;
    std::string descriptionText() const;
    // Always "": the content manager has no full address yet.
    virtual std::string getFullAddress() const;
    std::string fullAddress() const { return getFullAddress(); }
    virtual std::string getCityName() const;
    std::string cityName() const { return getCityName(); }
    // The city name: there is no separate city id.
    virtual std::string getCityId() const { return getCityName(); }
    virtual std::string getPhoneNumber() const;
    std::string phoneNumber() const { return getPhoneNumber(); }
    virtual std::string getWebsite() const;
    std::string website() const { return getWebsite(); }
    virtual std::optional<std::string> getTimeZoneName() const;
    std::optional<std::string> timeZoneName() const { return getTimeZoneName(); }
    virtual std::string getCountryLongName() const;
    std::string countryLongName() const { return getCountryLongName(); }
    // The ISO country code of the content's country; "" when it has none or no country matches.
    virtual std::string getCountryShortName() const;
    std::string countryShortName() const { return getCountryShortName(); }
    virtual std::string getImageBaseUrl() const;
    virtual std::vector<std::string> getCoverImages() const;
    // The id of the property's logo image.
    virtual std::string getImageUid() const;
    virtual std::shared_ptr<VLMercator> getCentroid() const { return cppPropertyInfo_->centroid(); }
    std::shared_ptr<VLMercator> centroid() const { return getCentroid(); }
    virtual std::shared_ptr<VLMercator> getNorthEastMostPoint() const;
    std::shared_ptr<VLMercator> northEastMostPoint() const { return getNorthEastMostPoint(); }
    virtual std::shared_ptr<VLMercator> getSouthWestMostPoint() const;
    std::shared_ptr<VLMercator> southWestMostPoint() const { return getSouthWestMostPoint(); }
    // The content's opening periods as stored; empty without content or hours.
    virtual std::vector<std::shared_ptr<VLDailyBusinessHour>> dailyHours() const;
    // The week of the content's periods, sorted; a week of no periods without them. Never null.
    virtual std::shared_ptr<WeeklyBusinessHours> getBusinessHours() const;
    // Recents and favourites of the property's content record (favourites by entity id); without
    // content they do nothing and the recents test is false.
    virtual void addToRecents(bool isSearch) const;
    bool inRecents(bool forSearch) const override;
    virtual void addToFavorites() const;
    virtual void removeFromFavorites() const;
    virtual int64_t getValidationType() const { return cppPropertyInfo_->getValidationType(); }
    int64_t validationType() const { return getValidationType(); }
    virtual int64_t getPropertyDataMaxVersion() const {
        return cppPropertyInfo_->getPropertyDataMaxVersion();
    }
    int64_t dataMaxVersion() const { return getPropertyDataMaxVersion(); }
    // One object per building of the view, in the view's order.
    virtual std::vector<std::shared_ptr<BuildingInfo>> getBuildingInfos() const;
    std::vector<std::shared_ptr<BuildingInfo>> buildingInfos() const { return getBuildingInfos(); }
    virtual int64_t getDefaultBuildingId() const { return cppPropertyInfo_->defaultBuildingId(); }
    int64_t defaultBuildingId() const { return getDefaultBuildingId(); }

    // Whether the engine lists more than one building.
    bool isMultiBuilding() const override;
    double getMapToReal() const { return cppPropertyInfo_->mapToReal(); }
    std::shared_ptr<MapStyle> getMapTiles() const { return cppPropertyInfo_->getMapTiles(); }
    bool isPointWithinLooseBoundary(const VLMercator& mercator) const {
        return cppPropertyInfo_->isPointWithinLooseBoundary(mercator);
    }
    double getRadius() const { return cppPropertyInfo_->getRadius(); }

    // The search face.
    int64_t propertyId() const override { return propertyId_; }
    int64_t buildingId() const override { return -1; }
    std::string displayName() const override { return getName(); }
    std::string categoryName() const override { return {}; }
    std::string categoryUid() const override { return {}; }
    std::string buildingName() const override { return {}; }
    std::vector<std::shared_ptr<VLMercatorZone>> locations() const override { return {}; }
    std::vector<std::shared_ptr<VLEntityZone>> entityZones() const override { return {}; }
    // Always (Other, ""); setting it changes nothing.
    SearchMatchWord matchWord() const override { return {SearchableItemType::Other, ""}; }
    void setMatchWord(SearchMatchWord) override {}
    std::vector<std::string> categoryTags() const override { return {}; }
    std::vector<std::string> keywords() const override { return {}; }
    std::vector<std::shared_ptr<VLSearchEntity>> entities() const override { return {}; }
    // Always property level; setting it changes nothing.
    VLDataType mapDataType() const override { return VLDataType::property; }
    void setMapDataType(VLDataType) override {}
    bool isBuilding() const override { return false; }
    std::shared_ptr<const PlatformImage> image() const override { return nullptr; }
    std::optional<std::string> imageBaseUrlString() const override { return getImageBaseUrl(); }
    std::optional<std::string> imageIdString() const override { return getImageUid(); }
    std::vector<std::string> categoryTagUids() const override { return {}; }
    std::string toolTipName() const override { return {}; }

  protected:
    explicit PropertyInfo(std::shared_ptr<VLPropertyInfo> propertyInfo);

  private:
    const std::shared_ptr<VLPropertyInfo> cppPropertyInfo_;
    const std::shared_ptr<CMSPropertyInfo> cmsPropertyInfo_;
    const int64_t propertyId_;
};

}  // namespace Velnora

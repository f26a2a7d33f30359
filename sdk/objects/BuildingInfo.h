#pragma once

// The SDK's object for one building. It joins the engine's description of the building (the
// `VLBuildingInfo` view) with the content the content manager holds for it: geometry, floors, ids, data
// versions and validation type from the engine; the content's entity id, names, keywords, images, texts,
// opening-hour hint, recents and favourites from the content. Content texts without a fallback are
// absent without content; the name falls back to the engine's name.
//
// The content is looked up once, when the object is made (changes inside the record found are seen,
// replacements are not). The object never changes after construction and takes no lock; any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLBuildingInfo.h"
#include "sdk/content/CMSBuildingInfo.h"
#include "sdk/content/DailyBusinessHours.h"

namespace Velnora {

class FloorInfo;

class BuildingInfo {
  public:
    // The building of `buildingInfo`, with its content. Null only for a null view.
    static std::shared_ptr<BuildingInfo> make(std::shared_ptr<VLBuildingInfo> buildingInfo);
    // The building as the engine describes it, with its content; null when the engine does not describe
    // it (the view has logged why).
    static std::shared_ptr<BuildingInfo> make(int64_t buildingId);
    // The building `buildingId` among the buildings the engine lists for property `propertyId`; null when
    // the property is not loaded or does not list it.
    static std::shared_ptr<BuildingInfo> make(int64_t propertyId, int64_t buildingId);
    virtual ~BuildingInfo() = default;

    const std::shared_ptr<VLBuildingInfo>& cppBuildingInfo() const { return cppBuildingInfo_; }
    // The content found at construction; null when the manager had none.
    const std::shared_ptr<CMSBuildingInfo>& cmsBuildingInfo() const { return cmsBuildingInfo_; }
    // The building's entity id in the content; absent without content.
    const std::optional<int64_t>& entityId() const { return entityId_; }

    virtual int64_t getPropertyId() const { return propertyId_; }
    virtual int64_t getBuildingId() const { return buildingId_; }
    // The content's entity id, -1 without content.
    virtual int64_t getEntityId() const { return entityId_.value_or(-1); }
    virtual int64_t getDefaultFloorId() const { return cppBuildingInfo_->defaultFloorId(); }
    int64_t defaultFloorId() const { return getDefaultFloorId(); }
    // The content's long name (even when empty); the engine's name without content. Always present.
    virtual std::optional<std::string> getName() const;
    std::optional<std::string> name() const { return getName(); }
    // The engine's name. Always present.
    virtual std::optional<std::string> getEnglishName() const { return cppBuildingInfo_->defaultName(); }
    std::optional<std::string> englishName() const { return getEnglishName(); }
    // The content's long name; without content, `getShortName()`.
    virtual std::optional<std::string> getLongName() const;
    std::optional<std::string> longName() const { return getLongName(); }
    virtual std::optional<std::string> getShortName() const;
    std::optional<std::string> shortName() const { return getShortName(); }
    virtual std::vector<std::string> getKeywords() const;
    std::vector<std::string> keywords() const { return getKeywords(); }
    virtual std::optional<std::string> getImageBaseUrl() const;
    std::optional<std::string> imageBaseUrl() const { return getImageBaseUrl(); }
    virtual std::optional<std::vector<std::string>> getCoverImages() const;
    std::optional<std::vector<std::string>> coverImages() const { return getCoverImages(); }
    // The id of the building's logo image.
    virtual std::optional<std::string> getImageId() const;
    std::optional<std::string> imageId() const { return getImageId(); }
    // The content's description, phone number and website; "" when absent. Always present.
    std::optional<std::string> descriptionText() const;
    virtual std::optional<std::string> getPhoneNumber() const;
    std::optional<std::string> phoneNumber() const { return getPhoneNumber(); }
    virtual std::optional<std::string> getWebsite() const;
    std::optional<std::string> website() const { return getWebsite(); }
    // Always empty: a building keeps no recents of its own.
    std::vector<int64_t> recents() const { return {}; }
    // The hint of the building's own hours in its content's time zone; else the hint of its property's
    // hours in the device's zone; null when neither can be had.
    virtual std::shared_ptr<DailyBusinessHours> getTimeHint() const;
    std::shared_ptr<DailyBusinessHours> timeHint() const { return getTimeHint(); }
    virtual std::shared_ptr<VLMercator> getCentroid() const { return cppBuildingInfo_->centroid(); }
    std::shared_ptr<VLMercator> centroid() const { return getCentroid(); }
    // The floor of this building as the engine describes it; null when it does not.
    virtual std::shared_ptr<FloorInfo> getFloor(int64_t floorId) const;
    // One object per floor of the view, keyed by floor id.
    virtual std::map<int64_t, std::shared_ptr<FloorInfo>> getFloorInfos() const;
    // The view's floor ids, in its order.
    virtual std::vector<int64_t> getFloorIds() const;
    virtual int64_t getBuildingDataMaxVersion() const {
        return cppBuildingInfo_->getBuildingDataMaxVersion();
    }
    virtual int64_t getValidationType() const { return cppBuildingInfo_->getValidationType(); }
    // ":- Building <id> = <name>".
    std::string textDescription() const;
    // Recents and favourites of the building's content record (favourites by name); without content
    // they do nothing and the tests are false.
    virtual void addToRecents(bool isSearch) const;
    virtual bool inRecents(bool forSearch) const;
    virtual void addToFavorites() const;
    virtual void removeFromFavorites() const;
    bool isFavorite() const;
    // True adds the building to the favourites, false removes it.
    void setIsFavorite(bool favorite) const;

  protected:
    BuildingInfo(std::shared_ptr<VLBuildingInfo> buildingInfo, int64_t propertyId, int64_t buildingId);

  private:
    const std::shared_ptr<VLBuildingInfo> cppBuildingInfo_;
    const int64_t propertyId_;
    const int64_t buildingId_;
    const std::shared_ptr<CMSBuildingInfo> cmsBuildingInfo_;
    const std::optional<int64_t> entityId_;
};

}  // namespace Velnora

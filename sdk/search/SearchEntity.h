#pragma once

// A named group of search entities (such as every entity of a building that shares one name), itself
// searchable: it answers the search members by summarising its members through their search faces
// (VLSearchEntitySearchFace), read afresh on every call in member order. The name and the members are
// fixed at construction; the group's property and building ids, its match word and its level are
// read-write under the group's lock, so any thread may use a group.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/data/VLSearchEntity.h"
#include "bridge/data/VLZoneLabel.h"
#include "engine/utils/tools/Mutex.h"
#include "sdk/search/CMSSearchable.h"
#include "sdk/utility/VLAtomicValue.h"

namespace Velnora {

class SearchEntity : public CMSSearchable {
  public:
    using Entities = std::vector<std::shared_ptr<VLSearchEntity>>;

    // A group of `entities` (null ones dropped) named `groupName`, of level `mapDataType`, with the
    // property and building ids given (-1 where one does not apply); matched by name with the word "".
    SearchEntity(std::string groupName, VLDataType mapDataType, int64_t propertyId, int64_t buildingId,
                 Entities entities);
    ~SearchEntity() override = default;

    const std::string& groupName() const { return groupName_; }
    std::optional<int64_t> groupPropertyId() const { return groupPropertyId_.get(); }
    void setGroupPropertyId(std::optional<int64_t> id) { groupPropertyId_.set(id); }
    std::optional<int64_t> groupBuildingId() const { return groupBuildingId_.get(); }
    void setGroupBuildingId(std::optional<int64_t> id) { groupBuildingId_.set(id); }
    SearchableItemType matchedBy() const { return matchWord().first; }
    void setMatchedBy(SearchableItemType type);
    std::string matchingWord() const { return matchWord().second; }
    void setMatchingWord(std::string word);

    // The group's name.
    std::string name() const { return groupName_; }

    // Summaries of the members, in member order. Logo base addresses and logo ids, one per member (""
    // included), and the first non-empty of each (absent when there is none).
    std::vector<std::string> logoImageBaseUrls() const;
    std::optional<std::string> logoImageBaseUrl() const;
    std::vector<std::string> logoImageUIDs() const;
    std::optional<std::string> logoImageUID() const;
    // The category name of each member that has a content record.
    std::vector<std::string> categoryNames() const;
    // The category uid of each member ("" when it has none).
    std::vector<std::optional<std::string>> categoryUids() const;
    // The members' distinct sub-category names, in no defined order.
    std::vector<std::string> subCategoryNames() const;
    // Each member's zone label.
    std::vector<std::shared_ptr<VLZoneLabel>> zoneLabels() const;
    // The first member whose content entity id is `entityId`; null when none is.
    std::shared_ptr<VLSearchEntity> getEntityWith(int64_t entityId) const;
    // Whether one member is a favourite, or among the (search) recents; false for an empty group.
    bool isFavorite() const;
    bool inRecents(bool forSearch) const override;

    // ISearchable: the group's ids (-1 when absent); no entity or floor of its own (-1).
    int64_t propertyId() const override { return groupPropertyId().value_or(-1); }
    int64_t buildingId() const override { return groupBuildingId().value_or(-1); }
    std::string displayName() const override { return groupName_; }
    // The first non-empty category name, and uid, of the members; "" when none has one.
    std::string categoryName() const override;
    std::string categoryUid() const override;
    // The first member's building name; "" for an empty group.
    std::string buildingName() const override;
    std::vector<std::shared_ptr<VLMercatorZone>> locations() const override;
    std::vector<std::shared_ptr<VLEntityZone>> entityZones() const override;
    // (matchedBy, matchingWord); a write stores both.
    SearchMatchWord matchWord() const override;
    void setMatchWord(SearchMatchWord match) override;
    // The members' sub-category uids, concatenated with duplicates kept.
    std::vector<std::string> subcategoryUids() const override;
    // The members' distinct sub-category names (in no defined order), then the name of the first root of
    // the property's category tree (CategoryTreeSource) whose children hold the group's category uid,
    // when there is one, then the group's category name, also when it is "".
    std::vector<std::string> categoryTags() const override;
    // The members' keywords, concatenated.
    std::vector<std::string> keywords() const override;
    std::vector<std::shared_ptr<VLSearchEntity>> entities() const override { return entities_; }
    VLDataType mapDataType() const override { return mapDataType_.get(); }
    void setMapDataType(VLDataType type) override { mapDataType_.set(type); }
    // True for a group of level 1 (property) whose building id is above 0.
    bool isBuilding() const override;
    // Whether the first member's property has more than one building; false for an empty group or a
    // property the engine has no information for.
    bool isMultiBuilding() const override;
    std::shared_ptr<const PlatformImage> image() const override { return nullptr; }
    // The first non-empty logo base address, and logo id, of the members; absent when none has one.
    std::optional<std::string> imageBaseUrlString() const override;
    std::optional<std::string> imageIdString() const override;
    std::vector<std::string> categoryTagUids() const override { return {}; }
    std::string toolTipName() const override { return {}; }

  private:
    const std::string groupName_;
    const Entities entities_;

    VLAtomicValue<std::optional<int64_t>> groupPropertyId_;
    VLAtomicValue<std::optional<int64_t>> groupBuildingId_;
    VLAtomicValue<VLDataType> mapDataType_;
    // `mutex_` guards the two members below it, which are read and written together.
    mutable VelnoraCpp::Mutex mutex_;
    SearchableItemType matchedBy_ VL_GUARDED_BY(mutex_) = SearchableItemType::Name;
    std::string matchingWord_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora

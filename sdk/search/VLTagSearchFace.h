#pragma once

// The search tag as the offline search sees it: an item named by the tag, found at the tag's one
// position, whose category is its building and floor. It reads the tag's current fields on every call and
// writes back only the matched word (the kind of match is dropped: a tag always reports a match by name).
// Its building and floor names make a new PropertyInfo on each reading. No lock: like the tag, a face
// shared between threads must be written by one of them at a time.
//
// The tag's own readings stay as they are for the route request and the waypoint conversion: there the
// tag's `categoryName` is "" and its `locations` always hold one element, while here the category names
// the building and floor and a tag without position has no location.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/tag/VLTag.h"
#include "sdk/search/CMSSearchable.h"

namespace Velnora {

class VLTagSearchFace : public CMSSearchable {
  public:
    // The face of `tag` (never null).
    explicit VLTagSearchFace(std::shared_ptr<VLTag> tag) : tag_(std::move(tag)) {}
    ~VLTagSearchFace() override = default;

    const std::shared_ptr<VLTag>& tag() const { return tag_; }
    // No location without a position, else one new point with the position's zone and map point.
    static std::vector<std::shared_ptr<VLMercatorZone>> locationsOf(const VLTag& tag);

    // Ids as the tag gives them (-1 without a position); no entity.
    int64_t propertyId() const override { return tag_->propertyId(); }
    int64_t buildingId() const override { return tag_->buildingId(); }
    int64_t floorId() const override { return tag_->floorId(); }
    std::string displayName() const override { return tag_->getNameString(); }
    // The building name, " | " and the floor name; the bare separator when neither is found.
    std::string categoryName() const override;
    std::string categoryUid() const override { return {}; }
    std::string buildingName() const override;
    std::vector<std::shared_ptr<VLMercatorZone>> locations() const override { return locationsOf(*tag_); }
    std::vector<std::shared_ptr<VLEntityZone>> entityZones() const override { return {}; }
    // (Name, the tag's matching word); writing stores only the word.
    SearchMatchWord matchWord() const override { return {SearchableItemType::Name, tag_->matchingWord()}; }
    void setMatchWord(SearchMatchWord match) override { tag_->setMatchingWord(std::move(match.second)); }
    std::vector<std::string> categoryTags() const override { return {}; }
    std::vector<std::string> keywords() const override { return {}; }
    std::vector<std::shared_ptr<VLSearchEntity>> entities() const override { return {}; }
    // Always the search tag's own type; writing changes nothing.
    VLDataType mapDataType() const override { return VLDataType::searchTag; }
    void setMapDataType(VLDataType) override {}
    bool isBuilding() const override { return false; }
    bool isMultiBuilding() const override { return false; }
    // The picture "GeneralTag" of the SDK's own bundle; null when the bundle has none.
    std::shared_ptr<const PlatformImage> image() const override;
    std::optional<std::string> imageBaseUrlString() const override { return std::nullopt; }
    std::optional<std::string> imageIdString() const override { return std::nullopt; }
    std::vector<std::string> categoryTagUids() const override { return {}; }
    std::string toolTipName() const override { return {}; }
    bool inRecents(bool) const override { return false; }

  private:
    const std::shared_ptr<VLTag> tag_;
};

}  // namespace Velnora

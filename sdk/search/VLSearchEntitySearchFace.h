#pragma once

// A search entity as the search sees it: its ids, its content's names, category, sub-categories,
// keywords and logo (VLSearchEntityExtension), its engine location and its zone. Every reading goes to the
// entity and its content afresh; the match word and the level cannot be written (writes are ignored).
// Any thread, as the entity and the content manager allow.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/data/VLSearchEntity.h"
#include "sdk/search/CMSSearchable.h"

namespace Velnora {

class VLSearchEntitySearchFace : public CMSSearchable {
  public:
    // The face of `entity` (never null).
    explicit VLSearchEntitySearchFace(std::shared_ptr<VLSearchEntity> entity) : entity_(std::move(entity)) {}
    ~VLSearchEntitySearchFace() override = default;

    const std::shared_ptr<VLSearchEntity>& entity() const { return entity_; }

    int64_t propertyId() const override { return entity_->propertyId(); }
    int64_t buildingId() const override { return entity_->buildingId(); }
    // The content record's entity id, -1 without one.
    int64_t entityId() const override;
    int64_t floorId() const override { return entity_->floorId(); }
    // The content record's long name.
    std::string displayName() const override;
    // The content record's category name and category id; "" without.
    std::string categoryName() const override;
    std::string categoryUid() const override;
    std::string buildingName() const override;
    // The logo's base address followed directly by its id.
    std::string iconUrl() const override;
    // The engine location as the one element; empty without one.
    std::vector<std::shared_ptr<VLMercatorZone>> locations() const override;
    std::vector<std::shared_ptr<VLEntityZone>> entityZones() const override;
    // Always (Other, "").
    SearchMatchWord matchWord() const override { return {SearchableItemType::Other, ""}; }
    void setMatchWord(SearchMatchWord) override {}
    // The ids, and the names, of the content record's sub-categories.
    std::vector<std::string> subcategoryUids() const override;
    std::vector<std::string> categoryTags() const override;
    std::vector<std::string> keywords() const override;
    // The entity itself.
    std::vector<std::shared_ptr<VLSearchEntity>> entities() const override { return {entity_}; }
    VLDataType mapDataType() const override { return static_cast<VLDataType>(entity_->dataType()); }
    void setMapDataType(VLDataType) override {}
    // True for a property-level entity in a building (building id above 0).
    bool isBuilding() const override;
    bool isMultiBuilding() const override { return false; }
    std::shared_ptr<const PlatformImage> image() const override { return nullptr; }
    std::optional<std::string> imageBaseUrlString() const override;
    std::optional<std::string> imageIdString() const override;
    std::vector<std::string> categoryTagUids() const override { return {}; }
    std::string toolTipName() const override { return {}; }
    bool inRecents(bool forSearch) const override;

  private:
    const std::shared_ptr<VLSearchEntity> entity_;
};

}  // namespace Velnora

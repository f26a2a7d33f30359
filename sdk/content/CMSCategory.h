#pragma once

// One category of the venue's content (shops, food, a service), known by its unique id: its name in the
// user's language and in English, its images, the ids of its children and the place a tree gives it
// (root flag, parent, display order).
//
// The parent is held weakly: a tree's lists own every category, and a reply in which two categories name
// each other as children must not make a pair that keeps itself alive. `parentCategory` is therefore
// null once the parent is gone. Every field is guarded by the record's lock, so a record may be read and
// written from any thread; producers fill it before they hand it on.
//
// The search treats a category as a searchable item of kind `VLDataType::category`, with its name as
// display and category name and nothing else to show: no building, places, tags or picture. Its match
// word is fixed at (Other, ""), and writes of the match word or the kind are dropped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "platform/PlatformObject.h"
#include "sdk/content/GuardedFields.h"
#include "sdk/search/CMSSearchable.h"

namespace Velnora {

class CMSCategory : public PlatformObject, public CMSSearchable, protected GuardedFields {
  public:
    // A category with `isRoot` false, `sortOrder` -1, no parent and no children.
    explicit CMSCategory(std::string categoryUid, std::string name = {}, std::string nameKey = {},
                         std::optional<std::string> imageBaseUrl = std::nullopt,
                         std::optional<std::string> imageId = std::nullopt)
        : categoryUid_(std::move(categoryUid)),
          name_(std::move(name)),
          nameKey_(std::move(nameKey)),
          imageBaseUrl_(std::move(imageBaseUrl)),
          imageId_(std::move(imageId)) {}
    // A category as a tree builder makes it from the texts of a reply it keeps, each copied once, with
    // its place in the tree given at once: the ids of its children, its root flag and its sort order; no
    // parent yet.
    CMSCategory(const std::string& categoryUid, const std::string& name, const std::string& nameKey,
                const std::optional<std::string>& imageBaseUrl, const std::optional<std::string>& imageId,
                const std::vector<std::string>& childrenUids, bool isRoot, int64_t sortOrder)
        : categoryUid_(categoryUid),
          name_(name),
          nameKey_(nameKey),
          imageBaseUrl_(imageBaseUrl),
          imageId_(imageId),
          childrenUids_(childrenUids),
          isRoot_(isRoot),
          sortOrder_(sortOrder) {}
    ~CMSCategory() override = default;

    std::string categoryUid() const override { return categoryUid_; }
    // The name in the user's language.
    const std::string& name() const { return name_; }
    // The name in the default language "en", "" when there is none: the category's language-free key.
    const std::string& nameKey() const { return nameKey_; }
    // The owning property; -1 while none was set.
    int64_t propertyId() const override { return read(propertyId_).value_or(-1); }
    void setPropertyId(std::optional<int64_t> value) { write(propertyId_, value); }

    std::optional<std::string> categoryKey() const { return read(categoryKey_); }
    void setCategoryKey(std::optional<std::string> value) { write(categoryKey_, std::move(value)); }
    std::optional<std::string> imageBaseUrl() const { return read(imageBaseUrl_); }
    void setImageBaseUrl(std::optional<std::string> value) { write(imageBaseUrl_, std::move(value)); }
    std::optional<std::string> imageId() const { return read(imageId_); }
    void setImageId(std::optional<std::string> value) { write(imageId_, std::move(value)); }
    std::optional<std::string> selectedImageId() const { return read(selectedImageId_); }
    void setSelectedImageId(std::optional<std::string> value) { write(selectedImageId_, std::move(value)); }
    // The image id inherited from the parent. Setting it also sets `imageId` when that is absent.
    std::optional<std::string> rootImageId() const { return read(rootImageId_); }
    void setRootImageId(std::optional<std::string> value);
    std::optional<std::string> selectedRootImageId() const { return read(selectedRootImageId_); }
    void setSelectedRootImageId(std::optional<std::string> value) {
        write(selectedRootImageId_, std::move(value));
    }
    // The ids of the child categories, in the producer's order.
    std::vector<std::string> childrenUids() const { return read(childrenUids_); }
    void setChildrenUids(std::vector<std::string> value) { write(childrenUids_, std::move(value)); }
    std::vector<std::string> parentUids() const { return read(parentUids_); }
    void setParentUids(std::vector<std::string> value) { write(parentUids_, std::move(value)); }
    // True for a top-level category of its tree.
    bool isRoot() const { return read(isRoot_); }
    void setIsRoot(bool value) { write(isRoot_, value); }
    // The display position among its siblings; -1 while none was assigned.
    int64_t sortOrder() const { return read(sortOrder_); }
    void setSortOrder(int64_t value) { write(sortOrder_, value); }
    // The parent category while something else keeps it alive (its tree); null without one.
    std::shared_ptr<CMSCategory> parentCategory() const { return read(parentCategory_).lock(); }
    void setParentCategory(const std::shared_ptr<CMSCategory>& parent) {
        write(parentCategory_, std::weak_ptr<CMSCategory>(parent));
    }
    // setParentCategory(parent), then setRootImageId(rootImageId), under one lock: what a tree builder
    // writes of each child it links.
    void setParentCategory(const std::shared_ptr<CMSCategory>& parent,
                           std::optional<std::string> rootImageId);
    // The decoded logo; nothing in the SDK sets it, a host may.
    std::shared_ptr<const PlatformImage> logo() const { return read(logo_); }
    void setLogo(std::shared_ptr<const PlatformImage> value) { write(logo_, std::move(value)); }

    // ----- As a searchable item -----
    int64_t buildingId() const override { return -1; }
    std::string displayName() const override { return name_; }
    std::string categoryName() const override { return name_; }
    std::string buildingName() const override { return {}; }
    std::vector<std::shared_ptr<VLMercatorZone>> locations() const override { return {}; }
    std::vector<std::shared_ptr<VLEntityZone>> entityZones() const override { return {}; }
    SearchMatchWord matchWord() const override { return {SearchableItemType::Other, ""}; }
    void setMatchWord(SearchMatchWord /*match*/) override {}
    std::vector<std::string> categoryTags() const override { return {}; }
    std::vector<std::string> keywords() const override { return {}; }
    std::vector<std::shared_ptr<VLSearchEntity>> entities() const override { return {}; }
    VLDataType mapDataType() const override { return VLDataType::category; }
    void setMapDataType(VLDataType /*type*/) override {}
    bool isBuilding() const override { return false; }
    bool isMultiBuilding() const override { return false; }
    // The logo is not shown as the item's picture.
    std::shared_ptr<const PlatformImage> image() const override { return nullptr; }
    std::optional<std::string> imageBaseUrlString() const override { return imageBaseUrl(); }
    std::optional<std::string> imageIdString() const override { return imageId(); }
    std::vector<std::string> categoryTagUids() const override { return {}; }
    std::string toolTipName() const override { return {}; }
    bool inRecents(bool /*forSearch*/) const override { return false; }

  private:
    const std::string categoryUid_;
    const std::string name_;
    const std::string nameKey_;

    // `fieldsMutex_` (GuardedFields) guards every field below.
    std::optional<int64_t> propertyId_;
    std::optional<std::string> categoryKey_;
    std::optional<std::string> imageBaseUrl_;
    std::optional<std::string> imageId_;
    std::optional<std::string> selectedImageId_;
    std::optional<std::string> rootImageId_;
    std::optional<std::string> selectedRootImageId_;
    std::vector<std::string> childrenUids_;
    std::vector<std::string> parentUids_;
    bool isRoot_ = false;
    int64_t sortOrder_ = -1;
    std::weak_ptr<CMSCategory> parentCategory_;
    std::shared_ptr<const PlatformImage> logo_;
};

// The two kinds of category trees: the global one and a property's.
enum class CMSCategoryType { Global, Property };

}  // namespace Velnora

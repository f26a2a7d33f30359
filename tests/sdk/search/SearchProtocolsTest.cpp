/*
 * Pins down what a host's own item gets when it implements a search interface with just the
 * functions it must supply, and which raw numbers turn into an item type. HostItem holds the
 * overrides common to both interfaces; the two structs built on it add what one interface asks for
 * beyond that. Should another function lose its default, the structs become abstract and the tests
 * stop compiling.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/search/CMSSearchable.h"
#include "sdk/search/SearchableItemType.h"

namespace Velnora {
namespace {

// A host's item that supplies only what has no default, on either interface.
template <typename Base>
struct HostItem : Base {
    // The interface is a template parameter, so the same body serves both. Because of `override`
    // it compiles only while both interfaces declare these functions with these signatures.
    int64_t propertyId() const override { return 3; }
    int64_t buildingId() const override { return -1; }
    std::string displayName() const override { return "Kiosk"; }
    std::string categoryName() const override { return {}; }
    std::string categoryUid() const override { return {}; }
    std::string buildingName() const override { return {}; }
    std::vector<std::shared_ptr<VLMercatorZone>> locations() const override { return {}; }
    std::vector<std::shared_ptr<VLEntityZone>> entityZones() const override { return {}; }
    SearchMatchWord matchWord() const override { return {SearchableItemType::Other, ""}; }
    void setMatchWord(SearchMatchWord) override {}
    std::vector<std::string> categoryTags() const override { return {}; }
    std::vector<std::string> keywords() const override { return {}; }
    std::vector<std::shared_ptr<VLSearchEntity>> entities() const override { return {}; }
    VLDataType mapDataType() const override { return VLDataType::none; }
    void setMapDataType(VLDataType) override {}
    bool isBuilding() const override { return false; }
    bool isMultiBuilding() const override { return false; }
};

// Leaves out entityId() and floorId(), which CMSSearchable answers by itself, and adds the image,
// tag uid, tooltip and recents functions.
struct HostContentItem : HostItem<CMSSearchable> {
    std::shared_ptr<const PlatformImage> image() const override { return nullptr; }
    std::optional<std::string> imageBaseUrlString() const override { return std::nullopt; }
    std::optional<std::string> imageIdString() const override { return std::nullopt; }
    std::vector<std::string> categoryTagUids() const override { return {}; }
    std::string toolTipName() const override { return "Kiosk"; }
    bool inRecents(bool) const override { return false; }
};

TEST(SearchProtocolsTest, AContentItemWithoutItsOwnIdsReportsMinusOneAndNoIconOrSubcategories) {
    const HostContentItem item;
    // Binding to ISearchable compiles only if CMSSearchable derives from it; the calls then reach
    // the defaults by virtual dispatch, as code that knows just the base interface would.
    const ISearchable& searchable = item;
    EXPECT_EQ(searchable.entityId(), -1);
    EXPECT_EQ(searchable.floorId(), -1);
    EXPECT_EQ(searchable.iconUrl(), "");
    EXPECT_TRUE(searchable.subcategoryUids().empty());
}

// A plain item must give its own entity and floor ids.
struct HostPlainItem : HostItem<ISearchable> {
    int64_t entityId() const override { return 44; }
    int64_t floorId() const override { return 7; }
};

TEST(SearchProtocolsTest, APlainItemHasNoIconAndNoSubcategories) {
    const HostPlainItem item;
    // The item overrides neither function, so both answers come from ISearchable.
    EXPECT_EQ(item.iconUrl(), "");
    EXPECT_TRUE(item.subcategoryUids().empty());
}

TEST(SearchProtocolsTest, ItemTypesComeFromRawValuesOneToSeven) {
    // 0 and 8 sit just outside the range on either side. An unknown number gives no type at all
    // instead of falling back on Other, which has a number of its own, 7.
    const struct {
        int64_t raw;
        std::optional<SearchableItemType> type;
    } cases[] = {
        {0, std::nullopt},
        {1, SearchableItemType::Name},
        {2, SearchableItemType::Category},
        {3, SearchableItemType::CategoryTags},
        {4, SearchableItemType::Keywords},
        {5, SearchableItemType::BuildingName},
        {6, SearchableItemType::OnlineSearchResult},
        {7, SearchableItemType::Other},
        {8, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(searchableItemTypeFromRaw(c.raw), c.type);
    }
}

}  // namespace
}  // namespace Velnora

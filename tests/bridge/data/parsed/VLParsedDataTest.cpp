/*
 * Checks that parsed data items, responses and the data map hand back what they were given. The
 * blocks are shared pointers to constant bytes, so comparing them shows that a block is shared and
 * not copied. Items of different kinds can sit in one response, and the id an item was built with
 * is read through dataId().
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/data/VLObjectDataMap.h"
#include "bridge/data/VLParsedDataResponse.h"

namespace Velnora {
namespace {

// Moves the bytes into a new shared vector, so two calls with equal bytes give blocks that do not
// compare equal.
VLData dataOf(std::vector<uint8_t> bytes) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

TEST(VLParsedDataTest, ItemsAndResponsesKeepWhatTheirInitialiserWasGivenUnderTheirId) {
    const VLData block = dataOf({9, 8});
    const auto building =
        VLParsedBuildingDataItem::initWithBuildingId_dataType_dataVersion_compressedData(12, 800, 4, block);
    EXPECT_EQ(building->dataId(), 12);
    EXPECT_EQ(building->dataType(), 800);
    EXPECT_EQ(building->dataVersion(), 4);
    EXPECT_EQ(building->compressedData(), block);

    const auto language =
        VLParsedPropertyLanguageDataItem::initWithPropertyId_languageId_dataVersion_compressedData(3, 2, 1,
                                                                                                   nullptr);
    EXPECT_EQ(language->dataId(), 3);
    EXPECT_EQ(language->languageId(), 2);
    EXPECT_EQ(language->compressedData(), nullptr);

    const auto property =
        VLParsedPropertyDataItem::initWithPropertyId_dataType_dataVersion_compressedData(3, 200, 5, block);
    const auto response =
        VLParsedPropertyDataResponse::initWithPropertyId_version_dataItems_languageDataItems(
            3, 5, {property, building}, {language});
    EXPECT_EQ(response->dataId(), 3);
    EXPECT_EQ(response->version(), 5);
    ASSERT_EQ(response->dataItems().size(), 2u);
    EXPECT_EQ(response->dataItems()[0], property);
    // A building item is accepted in a property response and keeps its place: the list is not
    // filtered by kind.
    EXPECT_EQ(response->dataItems()[1], building);
    // The temporary list is gone after the call, so a count of 1 means that this test is the sole
    // owner left.
    EXPECT_EQ(language.use_count(), 1);  // the language list is not kept

    const auto content =
        VLParsedContentResponse::initWithDataId_dataType_contentType_dataVersion_licenceId_compressedData(
            7, 1, 30, 2, "client-key", block);
    EXPECT_EQ(content->contentType(), 30);
    EXPECT_EQ(content->licenceId(), "client-key");
    const auto list =
        VLParsedPropertyListAndCategoryResponse::initWithCompressProperties_compressedCategories(block,
                                                                                                 nullptr);
    EXPECT_EQ(list->compressedProperties(), block);
    EXPECT_EQ(list->compressedCategories(), nullptr);
}

TEST(VLParsedDataTest, TheDataMapKeepsItsDictionaryButHandsOutCopiesThatLaterChangesNeverReach) {
    auto dictionary =
        std::make_shared<VLObjectDataMap::DataMap>(VLObjectDataMap::DataMap{{200, dataOf({1})}});
    const auto map = VLObjectDataMap::initWithDataMap(dictionary);
    // This is a separate map, taken before the entry for 600 is added, so it stays at size 1. The
    // map object sees the new entry through the shared dictionary and reports 2.
    const VLObjectDataMap::DataMap copy = map->getDataMap();
    dictionary->emplace(600, dataOf({2}));

    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(map->dataMap()->size(), 2u);  // the dictionary itself is kept
    map->setDataMap(nullptr);
    EXPECT_EQ(map->dataMap(), nullptr);
    // A null dictionary reads as an empty map here, while dataMap() gives the null itself.
    EXPECT_TRUE(map->getDataMap().empty());
}

}  // namespace
}  // namespace Velnora

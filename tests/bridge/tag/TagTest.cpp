/*
 * Checks that Tag answers property, building and location from one zone and leaves its category
 * fields empty.
 */
#include "bridge/tag/Tag.h"

#include <gtest/gtest.h>

namespace Velnora {
namespace {

TEST(TagTest, AnswersWithItsZoneAndEmptyCategoryFields) {
    const Tag tag("", VelnoraCpp::MercatorZone(12, 3, 40, 1.5, -2.5, 4.0));
    EXPECT_EQ(tag.getName(), "");
    EXPECT_EQ(tag.getPropertyId(), 12);
    EXPECT_EQ(tag.getBuildingId(), 3);
    EXPECT_EQ(tag.getCategoryName(), "");
    EXPECT_EQ(tag.getCategoryUid(), "");
    EXPECT_TRUE(tag.getKeywords().empty());
    EXPECT_EQ(tag.getCategoryTags().size(), 0u);
    EXPECT_EQ(tag.getCategoryTagUIDs().size(), 0u);

    const auto first = tag.getLocations();
    const auto second = tag.getLocations();
    ASSERT_EQ(first->size(), 1u);
    ASSERT_EQ(second->size(), 1u);
    EXPECT_NE(first, second);
    // Each call hands out its own list, so clearing one must change neither the other nor a list
    // fetched later.
    first->clear();
    EXPECT_EQ(second->size(), 1u);
    EXPECT_EQ((*second)[0].getFloorId(), 40);
    EXPECT_DOUBLE_EQ((*second)[0].getZ(), 4.0);
    EXPECT_EQ(tag.getLocations()->size(), 1u);
}

TEST(TagTest, KeepsNoMatchWord) {
    Tag tag("Desk", VelnoraCpp::MercatorZone(1, 2, 3, 0.0, 0.0));
    // The setter accepts the word but the getter stays empty, and the name is not touched.
    tag.setMatchWord("desk");
    EXPECT_EQ(tag.getMatchWord(), "");
    EXPECT_EQ(tag.getName(), "Desk");
}

}  // namespace
}  // namespace Velnora

#include "sdk/files/ImageCache.h"

#include <gtest/gtest.h>

namespace Velnora {
namespace {

ImageCache::Bytes bytes(size_t size, uint8_t fill) {
    return std::make_shared<const std::vector<uint8_t>>(size, fill);
}

TEST(ImageCacheTest, KeepsTheMostRecentlyUsedWithinItsLimit) {
    ImageCache cache;
    cache.setTotalCostLimit(10);
    cache.setObject(bytes(4, 1), "a");
    cache.setObject(bytes(4, 2), "b");
    ASSERT_NE(cache.object("a"), nullptr);  // "a" is now the most recent
    cache.setObject(bytes(4, 3), "c");      // over the limit: "b" goes
    EXPECT_EQ(cache.object("b"), nullptr);
    EXPECT_EQ(cache.object("a")->front(), 1);
    EXPECT_EQ(cache.object("c")->front(), 3);

    cache.setObject(bytes(2, 4), "a");  // replacing frees the old size
    cache.setObject(bytes(4, 5), "d");
    EXPECT_NE(cache.object("a"), nullptr);
    EXPECT_NE(cache.object("c"), nullptr);
    EXPECT_NE(cache.object("d"), nullptr);

    cache.setObject(bytes(11, 6), "big");  // larger than the whole cache: not kept, nothing dropped
    EXPECT_EQ(cache.object("big"), nullptr);
    EXPECT_NE(cache.object("d"), nullptr);

    cache.setTotalCostLimit(4);
    EXPECT_NE(cache.object("d"), nullptr);
    EXPECT_EQ(cache.object("a"), nullptr);
    cache.removeObject("d");
    EXPECT_EQ(cache.object("d"), nullptr);
}

}  // namespace
}  // namespace Velnora

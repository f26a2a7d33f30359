// The package compressor and the screen names a host passes to the mobile analytics.
#include "sdk/analytics/CompressData.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sdk/analytics/VelnoraAnalyticsLabels.h"
#include "sdk/utility/VLGzip.h"

namespace Velnora {
namespace {

using Bytes = std::vector<uint8_t>;

// `size` bytes of a few repeated words with random noise: compressible like a package, not trivially.
Bytes packageLike(size_t size) {
    std::mt19937 random(7);
    const std::string words[] = {"wifi", "ble", "step", "floor", "-67", "1735603200000"};
    Bytes bytes;
    while (bytes.size() < size) {
        const std::string& word = words[random() % 6];
        bytes.insert(bytes.end(), word.begin(), word.end());
        bytes.push_back(static_cast<uint8_t>(random()));
    }
    bytes.resize(size);
    return bytes;
}

// The raw deflate data of a gzip stream: what follows the 10-byte header, without the 8-byte trailer.
Bytes deflateData(const Bytes& gzip) { return Bytes(gzip.begin() + 10, gzip.end() - 8); }

TEST(CompressDataTest, TheStreamIsGzipThatUnpacksToTheInput) {
    for (const size_t size : {size_t{0}, size_t{1}, size_t{10000}, size_t{700000}}) {
        SCOPED_TRACE(size);
        const Bytes input = packageLike(size);
        const auto packed = CompressData().compress(input);
        ASSERT_TRUE(packed);
        ASSERT_GE(packed->size(), 18u);
        EXPECT_EQ((*packed)[0], 0x1f);
        EXPECT_EQ((*packed)[1], 0x8b);
        EXPECT_EQ((*packed)[2], 8);  // deflate
        const auto unpacked = VLGzip::gunzip(*packed, size + 1);
        ASSERT_TRUE(unpacked);
        EXPECT_EQ(*unpacked, input);
    }
}

TEST(CompressDataTest, TheDeflateDataIsZlibsAtTheDefaultLevel) {
    // compress2 writes a zlib stream (2-byte header, 4-byte trailer) around the same deflate data.
    const Bytes input = packageLike(300000);
    Bytes reference(compressBound(input.size()));
    uLongf length = reference.size();
    ASSERT_EQ(compress2(reference.data(), &length, input.data(), input.size(), Z_DEFAULT_COMPRESSION), Z_OK);
    reference.resize(length);
    const auto packed = CompressData().compressWithData(input);
    ASSERT_TRUE(packed);
    EXPECT_EQ(deflateData(*packed), Bytes(reference.begin() + 2, reference.end() - 4));
}

TEST(VelnoraAnalyticsLabelsTest, NamesFollowTheirRuleAndEveryScreenHasItsOwn) {
    const struct {
        const char* label;
        std::string expected;
    } cases[] = {
        {VelnoraAnalyticsLabels::SPLASH, "SPLASH"},
        {VelnoraAnalyticsLabels::MAP, "MAP"},
        {VelnoraAnalyticsLabels::OUTDOOR_HOME, "OUTDOOR:HOME"},
        {VelnoraAnalyticsLabels::MAP_ROUTE_PREVIEW_MAP, "MAP:ROUTE_PREVIEW_MAP"},
        {VelnoraAnalyticsLabels::INDOOR_CATEGORY_SEARCH_ENTITY_LIST, "INDOOR:CATEGORY_SEARCH_ENTITY_LIST"},
        {VelnoraAnalyticsLabels::INDOOR_ITEM_FAVORITES, "INDOOR:FAVORITE_ITEM"},
        {VelnoraAnalyticsLabels::INDOOR_ITEM_RECENTS, "INDOOR:RECENT_ITEM"},
        {VelnoraAnalyticsLabels::INDOOR_FEED_ITEM, "INDOOR:FEED_ITEM"},
        {VelnoraAnalyticsLabels::INDOOR_FEED_LIST, "INDOOR:FEED_LIST"},
        {VelnoraAnalyticsLabels::MAP_ROUTE_OPTIONS, "MAP:ROUTE_OPTIONS"},
        {VelnoraAnalyticsLabels::MAP_ROUTING_DESTINATION_REACHED, "MAP:ROUTING_DESTINATION_REACHED"},
        {VelnoraAnalyticsLabels::FORGOT_PASSWORD, "FORGOT_PASSWORD"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.label, c.expected);
}

}  // namespace
}  // namespace Velnora

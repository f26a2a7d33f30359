#include "bridge/testing/VLReplayTextStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Velnora {
namespace {

using namespace std::string_literals;

// Each distinct text is kept once, byte for byte (empty, with a NUL inside, longer than a block) and
// terminated for a log, and every handle stays valid while the store grows its blocks and its index.
TEST(VLReplayTextStoreTest, KeepsEachDistinctTextOnceAndEveryHandleStaysValid) {
    VLReplayTextStore store;
    const std::vector<std::string> odd = {"", "a\0b"s, std::string(100000, 'x'), "aa:bb:cc:dd:ee:ff"};
    std::vector<VLReplayTextStore::Text> oddKept;
    for (const std::string& text : odd) oddKept.push_back(store.keep(text));
    constexpr int kTexts = 50000;
    std::vector<std::string> texts;
    std::vector<VLReplayTextStore::Text> kept;
    for (int i = 0; i < kTexts; ++i) {
        texts.push_back("bssid-" + std::to_string(i));
        kept.push_back(store.keep(texts.back()));
    }
    EXPECT_EQ(store.size(), odd.size() + kTexts);
    // The same texts again, from other copies: the same handles, and nothing added.
    for (int i = 0; i < kTexts; ++i) {
        const std::string copy = texts[i];
        ASSERT_TRUE(store.keep(copy) == kept[i]) << copy;
    }
    for (size_t i = 0; i < odd.size(); ++i) EXPECT_TRUE(store.keep(std::string(odd[i])) == oddKept[i]);
    EXPECT_EQ(store.size(), odd.size() + kTexts);
    for (int i = 0; i < kTexts; ++i) {
        ASSERT_EQ(kept[i].view(), texts[i]);
        ASSERT_EQ(kept[i].str(), texts[i]);
        ASSERT_STREQ(kept[i].c_str(), texts[i].c_str());
    }
    for (size_t i = 0; i < odd.size(); ++i) {
        EXPECT_EQ(oddKept[i].view(), odd[i]);
        EXPECT_EQ(oddKept[i].c_str()[odd[i].size()], '\0');
    }
    // A prefix, or a text differing in its last byte, is a text of its own.
    EXPECT_FALSE(store.keep("a") == oddKept[1]);
    EXPECT_FALSE(store.keep("aa:bb:cc:dd:ee:fe") == oddKept[3]);
    EXPECT_EQ(store.size(), odd.size() + kTexts + 2);
}

// A text hashed ahead of its keeping is the same text as kept from its bytes, at every length (the hash
// reads the bytes in whole words, the last ones overlapping), and hashing alone keeps nothing.
TEST(VLReplayTextStoreTest, TextsHashedAheadAreKeptAsTheirBytesAre) {
    VLReplayTextStore store;
    const std::string base = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E\0x"s;
    std::vector<std::string> texts;
    for (size_t length = 0; length <= base.size(); ++length) {
        texts.push_back(base.substr(0, length));
        // The same length with its last byte changed: a text of its own.
        if (length > 0) texts.push_back(base.substr(0, length - 1) + "#");
    }
    std::vector<VLReplayTextStore::Hashed> hashed;
    for (const std::string& text : texts) hashed.push_back(store.hashed(text));
    EXPECT_EQ(store.size(), 0u);
    std::vector<VLReplayTextStore::Text> kept;
    for (const VLReplayTextStore::Hashed& text : hashed) kept.push_back(store.keep(text));
    EXPECT_EQ(store.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string copy = texts[i];
        EXPECT_EQ(kept[i].view(), texts[i]);
        EXPECT_TRUE(store.keep(copy) == kept[i]);
        EXPECT_TRUE(store.keep(store.hashed(copy)) == kept[i]);
    }
    EXPECT_TRUE(store.keep(VLReplayTextStore::Hashed()) == store.keep(""));
    EXPECT_EQ(store.size(), texts.size());
}

}  // namespace
}  // namespace Velnora

/*
 * Tests the single-threaded behaviour of the atomic boolean, integer and dictionary, including the
 * integer's upper limit and keys that are absent.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdk/utility/VLAtomicBoolean.h"
#include "sdk/utility/VLAtomicDictionary.h"
#include "sdk/utility/VLAtomicInteger.h"

namespace Velnora {
namespace {

TEST(VLAtomicTest, BooleanAndIntegerKeepTheirLastValue) {
    VLAtomicBoolean flag(true);
    flag.toggle();
    EXPECT_FALSE(flag.get());
    flag.toggle();
    EXPECT_TRUE(flag.get());
    flag.set(false);
    EXPECT_FALSE(flag.get());

    VLAtomicInteger number(-5);
    // The new value is returned, not the old one: -5 gives -4.
    EXPECT_EQ(number.incrementAndGet(), -4);
    number.set(INT64_MAX);
    EXPECT_EQ(number.incrementAndGet(), INT64_MAX) << "saturates instead of overflowing";
}

TEST(VLAtomicTest, DictionaryAddsReplacesAndRemovesKeys) {
    VLAtomicDictionary<std::string, int> dictionary;
    EXPECT_TRUE(dictionary.getKeys().empty());
    EXPECT_FALSE(dictionary.getValue("a").has_value());
    dictionary.insertOrUpdate("a", 1);
    // A second insert under the same key replaces the value and leaves one key.
    dictionary.insertOrUpdate("a", 2);
    EXPECT_EQ(dictionary.getValue("a"), 2);
    EXPECT_EQ(dictionary.getKeys(), std::vector<std::string>{"a"});
    // Removing an unknown key does nothing and leaves the other entries alone.
    dictionary.removeValue("absent");
    EXPECT_EQ(dictionary.getKeys().size(), 1u);
    dictionary.removeValue("a");
    EXPECT_FALSE(dictionary.getValue("a").has_value());
    EXPECT_TRUE(dictionary.getKeys().empty());
}

}  // namespace
}  // namespace Velnora

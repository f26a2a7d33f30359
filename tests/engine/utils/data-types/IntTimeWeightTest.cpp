/*
 * Fixes the exact hash of IntTimeWeight, built from the id and the bits of the timestamp, and
 * checks its defaults, setters and copies.
 */
#include "engine/utils/data-types/IntTimeWeight.h"

#include <gtest/gtest.h>

namespace VelnoraCpp {
namespace {

// The expected hash is the 64-bit pattern of the timestamp shifted left by one, XORed with the id
// sign-extended to 64 bits. Thus -1 at time 0 sets all 64 bits, and 1000.0, 0x408F400000000000,
// becomes 0x811E800000000000 with id 0. Losing the sign bit makes 0.0 and -0.0, which compare
// equal, hash alike.
TEST(IntTimeWeightTest, HashIsDefinedOnTheTimestampBits) {
    struct Case {
        int32_t id;
        double timestamp;
        uint64_t hash;
    };
    const Case cases[] = {
        {7, 0.0, 7},
        {7, -0.0, 7},
        {7, 1.0, 0x7FE0000000000007},  // 0x3FF0... shifted left by one, XOR 7
        {-1, 0.0, 0xFFFFFFFFFFFFFFFF},
        {0, 1000.0, 0x811E800000000000},
        {3, -2.0, 0x8000000000000003},  // the sign bit is shifted out
        {-2, 1.0, 0x801FFFFFFFFFFFFE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntTimeWeight(c.id, c.timestamp).getHash(), c.hash) << c.id << " at " << c.timestamp;
    }
    // The weight takes no part.
    EXPECT_EQ(IntTimeWeight(7, 1.0, 0.25f).getHash(), IntTimeWeight(7, 1.0).getHash());
}

TEST(IntTimeWeightTest, FieldsAndCopies) {
    IntTimeWeight vote(7, 0.0);
    EXPECT_EQ(vote.getId(), 7);
    EXPECT_EQ(vote.getWeight(), 1.0f);
    EXPECT_EQ(vote.getTimestamp(), 0.0);

    IntTimeWeight other(2, 1500.5, 0.4f);
    // Assignment must take over the id, weight and timestamp and leave the two objects
    // independent; the setters below change vote, and other has to keep its values.
    vote = other;
    EXPECT_EQ(vote.getId(), 2);
    EXPECT_EQ(vote.getWeight(), 0.4f);
    EXPECT_EQ(vote.getTimestamp(), 1500.5);

    vote.setId(9);
    vote.setWeight(0.5f);
    vote.setTimestamp(3.0);
    EXPECT_EQ(other.getId(), 2);
    EXPECT_EQ(other.getTimestamp(), 1500.5);
    const ITimestamp& timed = vote;
    EXPECT_EQ(timed.getTimestamp(), 3.0);
}

}  // namespace
}  // namespace VelnoraCpp

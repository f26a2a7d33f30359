/*
 * Checks a byte container that carries protobuf messages: writing a message into it, parsing it
 * back, and copying or sharing its bytes. Contents are compared with protobuf's own serialised
 * form, and failures must come back as false, leaving array and message usable. The last test
 * follows ownership through a weak pointer, since sharing does not show in the bytes.
 */
#include "engine/utils/data-structures/ByteArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ByteArrayTestMessage.pb.h"

namespace VelnoraCpp {
namespace {

using velnora_test::ByteArrayRequiredMessage;
using velnora_test::ByteArrayTestMessage;

// The values are picked to expose damage: a negative id, a number beyond 32 bits, and coordinates
// that are exact in binary and so can be compared with plain equality.
ByteArrayTestMessage makeMessage() {
    ByteArrayTestMessage message;
    message.set_id(-42);
    message.set_name("Level 2 lobby");
    message.add_values(1);
    message.add_values(-300000000000);
    // The explicit length of 3 is needed because the payload starts with a zero byte, at which a C
    // string would end.
    message.set_payload(std::string("\x00\xff\x7f", 3));
    message.mutable_point()->set_x(10.5);
    message.mutable_point()->set_y(-2.25);
    return message;
}

// Goes through iterators, not a C string, so zero bytes are kept and count in comparisons.
std::string bytesOf(const ByteArray& array) {
    const std::vector<char> bytes = array.getCharArray();
    return std::string(bytes.begin(), bytes.end());
}

TEST(ByteArrayTest, SerialisedMessageParsesBackEqual) {
    const ByteArrayTestMessage original = makeMessage();
    ByteArray array;
    ASSERT_TRUE(array.serializeToByteArray(original));
    EXPECT_EQ(array.getLength(), original.ByteSizeLong());
    EXPECT_EQ(bytesOf(array), original.SerializeAsString());

    ByteArrayTestMessage parsed;
    ASSERT_TRUE(array.parseToProtobuf(parsed));
    EXPECT_EQ(parsed.SerializeAsString(), original.SerializeAsString());
    EXPECT_EQ(parsed.name(), "Level 2 lobby");
    EXPECT_EQ(parsed.values(1), -300000000000);
    EXPECT_EQ(parsed.point().y(), -2.25);
}

TEST(ByteArrayTest, EmptyArrayParsesToFalseAndLeavesTheMessageUnchanged) {
    const ByteArray array;
    EXPECT_EQ(array.getLength(), 0u);
    EXPECT_TRUE(array.getCharArray().empty());

    // The target is filled beforehand so that a parse which cleared it before failing would be
    // noticed.
    ByteArrayTestMessage target = makeMessage();
    const std::string before = target.SerializeAsString();
    ByteArray copy = array;
    // Protobuf itself accepts zero bytes as a valid message when no field is required, so
    // returning false here is the array's own rule.
    EXPECT_FALSE(copy.parseToProtobuf(target));
    EXPECT_EQ(target.SerializeAsString(), before);
}

TEST(ByteArrayTest, MalformedBytesParseToFalseAndTheTargetStaysUsable) {
    const std::string whole = makeMessage().SerializeAsString();
    const size_t nameAt = whole.find("Level");
    // Without this check a missing name would give npos + 3, which wraps round to 2 and would cut
    // the bytes at an unintended place.
    ASSERT_NE(nameAt, std::string::npos);
    // The first input keeps "Lev" while the length before it still promises the 13 bytes of "Level
    // 2 lobby".
    const std::vector<std::string> inputs = {
        whole.substr(0, nameAt + 3),                 // cut inside the string field
        whole.substr(0, 1),                          // a tag with no value
        std::string("\x0a\xff\xff\xff\xff\x0f", 6),  // a length far beyond the data
        std::string("\x07", 1),                      // a field number of 0
    };
    for (const std::string& input : inputs) {
        ByteArray array(input.data(), input.size());
        ASSERT_EQ(array.getLength(), input.size());
        ByteArrayTestMessage target;
        EXPECT_FALSE(array.parseToProtobuf(target)) << input.size();
        // Whatever the library left, the message can still be filled and written.
        target.Clear();
        target.set_id(5);
        ByteArray again;
        EXPECT_TRUE(again.serializeToByteArray(target));
        ByteArrayTestMessage reread;
        EXPECT_TRUE(again.parseToProtobuf(reread));
        EXPECT_EQ(reread.id(), 5);
    }
}

TEST(ByteArrayTest, SerialisingReplacesLongerContentExactly) {
    ByteArray array;
    ASSERT_TRUE(array.serializeToByteArray(makeMessage()));
    // Kept to prove below that the second message really is shorter; only then would a leftover
    // tail of the first show in the byte comparison.
    const uint64_t longLength = array.getLength();

    ByteArrayTestMessage small;
    small.set_id(3);
    ASSERT_TRUE(array.serializeToByteArray(small));
    ASSERT_LT(array.getLength(), longLength);
    EXPECT_EQ(bytesOf(array), small.SerializeAsString());

    // A message with nothing set serialises to no bytes at all.
    ASSERT_TRUE(array.serializeToByteArray(ByteArrayTestMessage()));
    EXPECT_EQ(array.getLength(), 0u);
}

TEST(ByteArrayTest, MissingRequiredFieldsAreRefusedWithoutAbort) {
    ByteArray array;
    // The array is filled first, so the length of 0 after the refusal shows that a failed write
    // drops the old content instead of keeping it.
    ASSERT_TRUE(array.serializeToByteArray(makeMessage()));

    ByteArrayRequiredMessage incomplete;
    // The note makes the message non-empty, so the refusal is due to the missing id alone.
    incomplete.set_note("no id");
    EXPECT_FALSE(array.serializeToByteArray(incomplete));
    EXPECT_EQ(array.getLength(), 0u);

    // Bytes lacking the required field do not parse either.
    ByteArrayTestMessage other;
    other.set_name("x");
    ASSERT_TRUE(array.serializeToByteArray(other));
    ByteArrayRequiredMessage target;
    EXPECT_FALSE(array.parseToProtobuf(target));

    // The same message, once its id is set, is accepted, and the array and target that just failed
    // work again without being reset.
    incomplete.set_id(9);
    EXPECT_TRUE(array.serializeToByteArray(incomplete));
    ASSERT_TRUE(array.parseToProtobuf(target));
    EXPECT_EQ(target.id(), 9);
}

TEST(ByteArrayTest, ConstructorsKeepEveryBytePattern) {
    // 0x80 and 0xFF are the patterns at risk where char is signed; the signed list spells the same
    // four bytes as 0, 127, -128 and -1.
    const std::vector<unsigned char> unsignedBytes = {0x00, 0x7F, 0x80, 0xFF};
    const std::vector<signed char> signedBytes = {0, 127, -128, -1};
    // These arrays have no terminator and begin with a zero, so the length passed with them is the
    // only guide to their size.
    const char raw[] = {'\x00', '\x7f', '\x80', '\xff'};
    char mutableRaw[] = {'\x00', '\x7f', '\x80', '\xff'};

    const ByteArray arrays[] = {ByteArray(unsignedBytes), ByteArray(signedBytes), ByteArray(raw, 4),
                                ByteArray(mutableRaw, 4)};
    for (const ByteArray& array : arrays) {
        const std::vector<char> bytes = array.getCharArray();
        ASSERT_EQ(bytes.size(), 4u);
        // The cast is needed because a signed char holding 0x80 would compare as -128, not 128.
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x00);
        EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x7F);
        EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0x80);
        EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0xFF);
    }

    // A copy owns its own bytes.
    ByteArray source(raw, 4);
    ByteArray copy = source;
    ByteArrayTestMessage message;
    message.set_id(1);
    ASSERT_TRUE(source.serializeToByteArray(message));
    EXPECT_EQ(copy.getLength(), 4u);
    // A null pointer gives an empty array whatever length comes with it, here 10.
    EXPECT_EQ(ByteArray(static_cast<const char*>(nullptr), 10).getLength(), 0u);
}

// A host's read-only file is shared, not copied: the array and its copies read it and keep it alive, and
// writing an array gives it bytes of its own while the others keep reading the shared ones.
TEST(ByteArrayTest, SharedBytesAreReadInPlaceUntilWritten) {
    const ByteArrayTestMessage original = makeMessage();
    const std::string serialised = original.SerializeAsString();
    auto file = std::make_shared<const std::vector<unsigned char>>(serialised.begin(), serialised.end());
    // Watches the bytes without owning them, so it expires as soon as the last array reading them
    // lets go.
    std::weak_ptr<const std::vector<unsigned char>> watched = file;

    // Moving the pointer in leaves the test with no owner of its own; otherwise the bytes could
    // not expire at the end.
    ByteArray shared(std::move(file));
    ByteArray copy = shared;
    EXPECT_EQ(bytesOf(shared), serialised);
    ByteArrayTestMessage parsed;
    ASSERT_TRUE(copy.parseToProtobuf(parsed));
    EXPECT_EQ(parsed.SerializeAsString(), serialised);

    ByteArrayTestMessage other;
    other.set_id(7);
    // Writing detaches only this array: it now holds the new message, and the copy becomes the
    // sole owner of the shared bytes.
    ASSERT_TRUE(shared.serializeToByteArray(other));
    EXPECT_EQ(bytesOf(shared), other.SerializeAsString());
    EXPECT_EQ(bytesOf(copy), serialised);
    EXPECT_FALSE(watched.expired()) << "the copy still reads the shared bytes";
    copy = ByteArray();
    EXPECT_TRUE(watched.expired()) << "the last reader let the shared bytes go";

    // A null pointer counts as an empty array, and an empty shared vector parses to false just
    // like an array without bytes.
    EXPECT_EQ(ByteArray(std::shared_ptr<const std::vector<unsigned char>>()).getLength(), 0u);
    EXPECT_FALSE(ByteArray(std::make_shared<const std::vector<unsigned char>>()).parseToProtobuf(parsed));
}

}  // namespace
}  // namespace VelnoraCpp

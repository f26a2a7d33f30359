// The engine's one meeting point of bytes and messages, ByteArray, with real messages of the schema files:
// map-data responses in, packages out, and outside bytes that must be refused without harm.

#include "engine/utils/data-structures/ByteArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/proto/AnalyticsProto.pb.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/engine/proto/WireBytes.h"

namespace VelnoraCpp {
namespace {

using wire::fromHex;
using wire::toHex;

ByteArray arrayOf(const std::string& bytes) { return ByteArray(bytes.data(), bytes.size()); }

std::string bytesOf(const ByteArray& array) {
    const std::vector<char> chars = array.getCharArray();
    return std::string(chars.begin(), chars.end());
}

PositioningProto::BuildingDataResponse sampleResponse() {
    PositioningProto::BuildingDataResponse response;
    response.set_buildingid(12);
    response.set_version(3);
    auto* item = response.add_dataitems();
    item->set_buildingid(12);
    item->set_datatype(1500);
    item->set_version(2);
    item->set_data(std::string("\x1f\x8b\x08\x00", 4));
    response.add_dataitems()->set_datatype(851);  // a code no reader takes still parses
    return response;
}

// Unknown groups of field 1 nested `depth` deep (start-group tags, then as many end-group tags).
std::string nestedGroups(int depth) { return std::string(depth, '\x0B') + std::string(depth, '\x0C'); }

TEST(ByteArrayMessagesTest, ResponseSerialisesExactlyAndParsesBack) {
    const PositioningProto::BuildingDataResponse response = sampleResponse();
    ByteArray array;
    ASSERT_TRUE(array.serializeToByteArray(response));
    EXPECT_EQ(array.getLength(), response.ByteSizeLong());
    EXPECT_EQ(bytesOf(array), response.SerializeAsString());

    // Parsing replaces what the target held before.
    PositioningProto::BuildingDataResponse target;
    target.set_version(99);
    target.add_dataitems()->set_datatype(800);
    ASSERT_TRUE(array.parseToProtobuf(target));
    EXPECT_EQ(target.SerializeAsString(), response.SerializeAsString());
    ASSERT_EQ(target.dataitems_size(), 2);
    EXPECT_EQ(target.dataitems(1).datatype(), 851);
}

TEST(ByteArrayMessagesTest, PackageWithDefaultsRoundTripsItsPresence) {
    AnalyticsProto::AnalyticsSession session;
    session.set_sessionuid("s-1");
    session.set_hasbarometer(false);
    session.mutable_starttime()->set_unixtime_ms(1.5e12);
    ByteArray array;
    ASSERT_TRUE(array.serializeToByteArray(session));

    AnalyticsProto::AnalyticsSession parsed;
    ASSERT_TRUE(array.parseToProtobuf(parsed));
    EXPECT_TRUE(parsed.has_hasbarometer());
    EXPECT_FALSE(parsed.hasbarometer());
    EXPECT_FALSE(parsed.has_hasgyroscope());
    EXPECT_TRUE(parsed.hasgyroscope());
    EXPECT_EQ(parsed.starttime().unixtime_ms(), 1.5e12);
}

TEST(ByteArrayMessagesTest, EmptyMessageGivesAnEmptyArrayThatDoesNotParse) {
    ByteArray array = arrayOf("\x08\x01");
    ASSERT_TRUE(array.serializeToByteArray(CalibrationProto::DataCapturePackage::default_instance()));
    EXPECT_EQ(array.getLength(), 0u);

    // An empty array is refused and leaves the target as it was.
    CalibrationProto::DataCapturePackage target;
    target.set_propertyid(4);
    EXPECT_FALSE(array.parseToProtobuf(target));
    EXPECT_EQ(target.propertyid(), 4);
}

TEST(ByteArrayMessagesTest, MalformedBytesFailAndTheTargetStaysUsable) {
    const std::string good = sampleResponse().SerializeAsString();
    // Offsets into `good`: the first item starts at byte 5 (tag F2 01, length) and its data field ends it.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut inside an item", good.substr(0, good.size() - 8)},
        {"cut inside a varint", fromHex("50 8C")},
        {"cut inside a 64-bit value", fromHex("09 00 00 00")},
        {"length beyond the input", fromHex("F2 01 7F 08 01")},
        {"varint longer than ten bytes", fromHex("50 FF FF FF FF FF FF FF FF FF FF 01")},
        {"end-group tag without a start", fromHex("50 01 0C")},
        {"group closed by another field's end tag", fromHex("0B 14")},
        {"groups nested deeper than the limit", nestedGroups(101)},
        {"field number 0", fromHex("00 01")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PositioningProto::BuildingDataResponse target;
        EXPECT_FALSE(arrayOf(c.bytes).parseToProtobuf(target)) << toHex(c.bytes);

        // The target takes a good array afterwards and holds exactly its content.
        ASSERT_TRUE(arrayOf(good).parseToProtobuf(target));
        EXPECT_EQ(target.SerializeAsString(), good);
    }
}

TEST(ByteArrayMessagesTest, NestingUpToTheLimitParses) {
    PositioningProto::BuildingParams params;
    ASSERT_TRUE(arrayOf(nestedGroups(100)).parseToProtobuf(params));
    EXPECT_EQ(params.SerializeAsString(), nestedGroups(100));  // kept among the unknown fields
}

}  // namespace
}  // namespace VelnoraCpp

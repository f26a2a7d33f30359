/*
 * Builds protobuf responses in memory, wraps them in the parsed response types and reads them back
 * through the getters. The property and the building variant are checked alike: ids, versions,
 * item order and the raw item bytes, with unset fields coming back as zero or empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/database/models/InitParsedBuildingDataResponse.h"
#include "engine/database/models/InitParsedPropertyDataResponse.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

// Bytes with a NUL inside, so a copy that stops at the first NUL shows.
const std::string kBytes("\x1f\x8b\x00\x08zip", 7);

// Gives the bytes as a vector, whose comparison covers length and content and does not stop at a
// NUL.
std::vector<char> charsOf(const ByteArray& bytes) { return bytes.getCharArray(); }

TEST(ParsedDataResponseTest, PropertyResponseKeepsItsItemsInOrderWithAllTheirBytes) {
    PositioningProto::PropertyDataResponse message;
    message.set_propertyid(12);
    message.set_version(4);
    PositioningProto::PropertyDataItem* first = message.add_dataitems();
    first->set_propertyid(12);
    first->set_datatype(600);
    first->set_version(3);
    first->set_data(kBytes);
    // The fields left unset here read as protobuf defaults: property id 0 and no data.
    message.add_dataitems()->set_datatype(120);  // no other field

    // Held by the base type, so the getters are exercised as a caller sees them who does not know
    // the protobuf-backed class.
    std::shared_ptr<ParsedPropertyDataResponse> response =
        std::make_shared<InitParsedPropertyDataResponse>(message);
    EXPECT_EQ(response->getPropertyId(), 12);
    EXPECT_EQ(response->getVersion(), 4);
    const auto& items = response->getDataItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->getPropertyId(), 12);
    EXPECT_EQ(items[0]->getDataType(), 600);
    EXPECT_EQ(items[0]->getDataVersion(), 3);
    // All seven bytes have to arrive; a copy ending at the NUL would hold just two.
    EXPECT_EQ(charsOf(items[0]->getCompressedData()), std::vector<char>(kBytes.begin(), kBytes.end()));
    EXPECT_EQ(items[1]->getPropertyId(), 0);
    EXPECT_EQ(items[1]->getDataType(), 120);
    EXPECT_EQ(items[1]->getCompressedData().getLength(), 0u);
}

TEST(ParsedDataResponseTest, BuildingResponseReadsTheBuildingFields) {
    PositioningProto::BuildingDataResponse message;
    message.set_buildingid(5);
    message.set_version(9);
    PositioningProto::BuildingDataItem* item = message.add_dataitems();
    item->set_buildingid(5);
    item->set_datatype(301);
    item->set_version(2);
    item->set_data(kBytes);

    // Same pattern as for the property, but with building ids, which the message keeps in fields
    // of its own.
    std::shared_ptr<ParsedBuildingDataResponse> response =
        std::make_shared<InitParsedBuildingDataResponse>(message);
    EXPECT_EQ(response->getBuildingId(), 5);
    EXPECT_EQ(response->getVersion(), 9);
    ASSERT_EQ(response->getDataItems().size(), 1u);
    const auto& parsed = *response->getDataItems()[0];
    EXPECT_EQ(parsed.getBuildingId(), 5);
    EXPECT_EQ(parsed.getDataType(), 301);
    EXPECT_EQ(parsed.getDataVersion(), 2);
    EXPECT_EQ(charsOf(parsed.getCompressedData()), std::vector<char>(kBytes.begin(), kBytes.end()));

    // A message with nothing set is valid input and gives id 0 and an empty item list, not a
    // failure.
    const InitParsedBuildingDataResponse empty{PositioningProto::BuildingDataResponse()};
    EXPECT_EQ(empty.getBuildingId(), 0);
    EXPECT_TRUE(empty.getDataItems().empty());
}

}  // namespace
}  // namespace VelnoraCpp

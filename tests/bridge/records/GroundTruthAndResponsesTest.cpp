/*
 * Checks the ground truth converters and the conversion of parsed data responses and events.
 * Positions become either JSON text or engine events appended to a caller's list; in both, a
 * position with an id beyond 32 bits is left out. The response tests build protobuf messages, wrap
 * them in engine objects and read the ids, versions and bytes back from the bridge objects.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>

#include "bridge/converter/VLDataResponseConverter.h"
#include "bridge/converter/VLGroundTruthConverter.h"
#include "bridge/data/VLEvent.h"
#include "bridge/data/VLGroundTruthEvent.h"
#include "engine/database/models/InitParsedBuildingDataResponse.h"
#include "engine/database/models/InitParsedPropertyDataResponse.h"

namespace Velnora {
namespace {

// Builds a position with both accuracies at 0, since the converters' results checked here do not
// include them.
std::shared_ptr<VLPosition> position(int64_t p, int64_t b, int64_t f, double x, double y, double z,
                                     double t) {
    return VLPosition::initWithZone_loc_accuracy_mercatorAccuracy_timestamp(
        std::make_shared<VLZone>(p, b, f), VLMercator::initWithX_y_z(x, y, z), 0.0, 0.0, t);
}

TEST(GroundTruthTest, PointsSerialiseToTheirSevenKeys) {
    const auto point = VLGroundTruthEvent::initWithPropertyId_buildingId_floorId_x_y_z_timestamp(
        1, 2, 3, 10.5, 20.25, 0, 42);
    const auto dictionary = point->serialized();
    EXPECT_EQ(dictionary.size(), 7u);
    // std::get throws if the entry holds another type, so these lines also check that the ids are
    // 32-bit integers and the other four values doubles.
    EXPECT_EQ(std::get<int32_t>(dictionary.at("pId")), 1);
    EXPECT_EQ(std::get<int32_t>(dictionary.at("bId")), 2);
    EXPECT_EQ(std::get<int32_t>(dictionary.at("fId")), 3);
    EXPECT_EQ(std::get<double>(dictionary.at("x")), 10.5);
    EXPECT_EQ(std::get<double>(dictionary.at("y")), 20.25);
    EXPECT_EQ(std::get<double>(dictionary.at("z")), 0.0);
    EXPECT_EQ(std::get<double>(dictionary.at("timestamp")), 42.0);

    const std::string json =
        VLGroundTruthConverter::getGroundTruthJSON({position(1, 2, 3, 10.5, 20.25, 0, 42)});
    rapidjson::Document document;
    document.Parse(json.c_str());
    ASSERT_TRUE(document.IsArray()) << json;
    ASSERT_EQ(document.Size(), 1u);
    const auto& object = document[0];
    EXPECT_EQ(object.MemberCount(), 7u);
    EXPECT_EQ(object["pId"].GetInt(), 1);
    EXPECT_EQ(object["fId"].GetInt(), 3);
    // RapidJSON reads a number without fraction or exponent as an integer, so the time must be
    // written as 42.0 and not 42.
    EXPECT_TRUE(object["timestamp"].IsDouble());
    EXPECT_DOUBLE_EQ(object["y"].GetDouble(), 20.25);
    EXPECT_NE(json.find('\n'), std::string::npos);  // pretty-printed
}

TEST(GroundTruthTest, EdgesOfTheJsonAndTheEvents) {
    // No positions give a valid empty array, which differs from the empty text that marks a
    // failure below.
    EXPECT_EQ(VLGroundTruthConverter::getGroundTruthJSON({}), "[]");
    // A coordinate that no JSON number can hold: no text at all.
    EXPECT_EQ(VLGroundTruthConverter::getGroundTruthJSON(
                  {position(1, 2, 3, std::numeric_limits<double>::quiet_NaN(), 0, 0, 1)}),
              "");

    std::vector<std::shared_ptr<VelnoraCpp::GroundTruthEvent>> events(
        1, std::make_shared<VelnoraCpp::GroundTruthEvent>());
    // The list starts with one event. Of the three positions, the second has property id 2^40 and
    // the third is null, so the size goes from 1 to 2 and the new event is at index 1.
    VLGroundTruthConverter::convertGroundTruth(
        {position(7, 8, 9, 1.5, 2.5, 3.5, 1000.0), position(int64_t{1} << 40, 8, 9, 0, 0, 0, 0), nullptr},
        events);
    ASSERT_EQ(events.size(), 2u);  // appended, not cleared; the id out of range and the null skipped
    EXPECT_EQ(events[1]->getPropertyId(), 7);
    EXPECT_EQ(events[1]->getFloorId(), 9);
    EXPECT_DOUBLE_EQ(events[1]->getY(), 2.5);
    EXPECT_DOUBLE_EQ(events[1]->getTimestamp(), 1000.0);
    const std::string skipped =
        VLGroundTruthConverter::getGroundTruthJSON({position(int64_t{1} << 40, 1, 1, 0, 0, 0, 0)});
    EXPECT_EQ(skipped, "[]");
}

TEST(DataResponsesTest, ResponsesKeepTheirIdsVersionsAndCompressedBytes) {
    // No data items are added, which must give an empty list and not a null response.
    PositioningProto::BuildingDataResponse empty;
    empty.set_buildingid(7);
    empty.set_version(3);
    const auto bridgeEmpty = VLDataResponseConverter::convertFromBuildingDataResponse(
        std::make_shared<VelnoraCpp::InitParsedBuildingDataResponse>(empty));
    ASSERT_NE(bridgeEmpty, nullptr);
    EXPECT_EQ(bridgeEmpty->dataId(), 7);
    EXPECT_EQ(bridgeEmpty->version(), 3);
    EXPECT_TRUE(bridgeEmpty->dataItems().empty());

    PositioningProto::PropertyDataResponse message;
    message.set_propertyid(12);
    message.set_version(5);
    // The message owns the item, so the pointer is not freed here. The item's version 4 differs
    // from the message's 5, so a mix-up of the two would show.
    auto* item = message.add_dataitems();
    item->set_propertyid(12);
    item->set_datatype(200);
    item->set_version(4);
    // The length is given because the third byte is zero; without it the string would end after
    // two bytes.
    item->set_data(std::string("\x1f\x8b\x00\x01", 4));
    const auto bridge = VLDataResponseConverter::convertFromPropertyDataResponse(
        std::make_shared<VelnoraCpp::InitParsedPropertyDataResponse>(message));
    ASSERT_NE(bridge, nullptr);
    ASSERT_EQ(bridge->dataItems().size(), 1u);
    const auto& first = *bridge->dataItems()[0];
    EXPECT_EQ(first.dataId(), 12);
    EXPECT_EQ(first.dataType(), 200);
    EXPECT_EQ(first.dataVersion(), 4);
    EXPECT_EQ(*first.compressedData(), (std::vector<uint8_t>{0x1f, 0x8b, 0x00, 0x01}));
    EXPECT_EQ(VLDataResponseConverter::convertFromPropertyDataResponse(nullptr), nullptr);
}

TEST(DataResponsesTest, EventsHoldWhatTheyAreGiven) {
    const auto uid = std::make_shared<const std::string>("e-1");
    const auto feeds =
        std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"f-1", "f-2"});
    const auto event = VLEvent::initWithEventType_eventUid_feedUids(4, uid, feeds);
    EXPECT_EQ(event->eventType(), 4);
    // These compare shared pointers: the event holds the given text and list themselves, not
    // copies.
    EXPECT_EQ(event->eventUid(), uid);
    EXPECT_EQ(event->feedUids(), feeds);
}

}  // namespace
}  // namespace Velnora

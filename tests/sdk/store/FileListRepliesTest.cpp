// The positioning-data server's file-list replies read as a whole or not at all.

#include <gtest/gtest.h>

#include <string>

#include "sdk/models/JsonDecoder.h"
#include "sdk/store/BuildingDataListItemResponse.h"
#include "sdk/store/VLMapDataResponse.h"

namespace Velnora {
namespace {

// A non-empty argument replaces the whole field text and is not merged into it, so a case that
// drops or alters one field has to spell out all the others.
std::string item(const std::string& overrides = "") {
    std::string fields = R"("mapDataId":12,"itemDataType":600,"itemDataVersion":3,"languageCode":0,)"
                         R"("dataId":"a1","sizeKb":420,"totalDownloadSize":430)";
    return "{" + (overrides.empty() ? fields : overrides) + "}";
}

// The tail is pasted directly after the array and brings its own leading comma. Passing ""
// therefore removes totalDownloadSize and still leaves valid JSON.
std::string list(const std::string& items, const std::string& tail = R"(,"totalDownloadSize":745)") {
    return R"({"mapDataId":12,"version":3,"dataItems":[)" + items + "]" + tail + "}";
}

// The values checked within the item all differ, so two fields read into each other's place would
// show. Unknown keys appear both beside the list's fields, with a nested object, and inside an
// item.
TEST(FileListReplies, APropertyListReadsEveryFieldAndIgnoresUnknownKeys) {
    const auto reply = JsonDecoder::decode<VLMapDataResponse>(
        R"({"mapDataId":12,"version":3,"totalDownloadSize":745,"extra":{"x":1},"dataItems":[)"
        R"({"mapDataId":12,"itemDataType":700,"itemDataVersion":2,"languageCode":1,"dataId":"b2",)"
        R"("sizeKb":310,"totalDownloadSize":315,"Note":"ignored"}]})");
    // Stops the test here on a failed decode, since the lines below read the decoded value.
    ASSERT_TRUE(reply) << reply.error().description();
    EXPECT_EQ(reply.value().version, 3);
    EXPECT_EQ(reply.value().totalDownloadSize, 745);
    ASSERT_EQ(reply.value().dataItems.size(), 1u);
    const VLMapDataItem& file = reply.value().dataItems[0];
    EXPECT_EQ(file.itemDataType, 700);
    EXPECT_EQ(file.itemDataVersion, 2);
    EXPECT_EQ(file.languageCode, 1);
    EXPECT_EQ(file.dataId, "b2");
    EXPECT_EQ(file.sizeKb, 310);
    EXPECT_EQ(file.totalDownloadSize, 315);
    // An empty array is a complete reply, unlike one that lacks a required field.
    EXPECT_TRUE(JsonDecoder::decode<VLMapDataResponse>(list("")).ok());  // no files
}

TEST(FileListReplies, AnyBadFieldAtAnyDepthFailsThePropertyListAsAWhole) {
    const std::string good = item();
    // Every body but the last is well-formed JSON, so the failure has to come from the decoder's
    // checks of fields and types. 18446744073709551616 is 2^64, one more than the largest unsigned
    // 64-bit number. In the third item case two complete items come first, and they must not be
    // returned as a partial list.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"list without totalDownloadSize", list(good, "")},
        {"item without languageCode",
         list(item(R"("mapDataId":12,"itemDataType":600,"itemDataVersion":3,"dataId":"a1","sizeKb":1,)"
                   R"("totalDownloadSize":1)"))},
        {"languageCode null",
         list(item(R"("mapDataId":12,"itemDataType":600,"itemDataVersion":3,)"
                   R"("languageCode":null,"dataId":"a1","sizeKb":1,"totalDownloadSize":1)"))},
        {"mapDataId as digits in a string",
         R"({"mapDataId":"12","version":3,"dataItems":[],"totalDownloadSize":1})"},
        {"fractional version", R"({"mapDataId":12,"version":3.5,"dataItems":[],"totalDownloadSize":1})"},
        {"version beyond 64 bits",
         R"({"mapDataId":12,"version":18446744073709551616,"dataItems":[],"totalDownloadSize":1})"},
        {"key with other capitals", R"({"MapDataId":12,"version":3,"dataItems":[],"totalDownloadSize":1})"},
        {"broken third item", list(good + "," + good + R"(,{"mapDataId":12})")},
        {"not an object", "[]"},
        {"not JSON", "{"},
    };
    // The cases run in one loop, so the description is streamed into the failure message to tell
    // which body was accepted.
    for (const auto& bad : cases) {
        EXPECT_FALSE(JsonDecoder::decode<VLMapDataResponse>(bad.body).ok()) << bad.what;
    }
}

// Building 46 is placed before 45, so sorting by id would be noticed. It also has no files, which
// is valid for a building.
TEST(FileListReplies, BuildingListsKeepTheReplysOrderAndFailAsAWhole) {
    const auto reply = JsonDecoder::decode<BuildingDataListResponse>(
        R"({"buildingDataItems":[{"buildingId":46,"version":1,"totalSizeKb":2,"dataItems":[]},)"
        R"({"buildingId":45,"version":9,"totalSizeKb":730,"dataItems":[)"
        R"({"itemDataType":1700,"filerId":"f1","sizeKb":512}]}]})");
    ASSERT_TRUE(reply) << reply.error().description();
    // The size is asserted before indexing, because reading past the end of the vector would be
    // undefined behaviour.
    ASSERT_EQ(reply.value().buildingDataItems.size(), 2u);
    EXPECT_EQ(reply.value().buildingDataItems[0].buildingId, 46);
    const BuildingDataListItemResponse& second = reply.value().buildingDataItems[1];
    EXPECT_EQ(second.buildingId, 45);
    EXPECT_EQ(second.version, 9);
    EXPECT_EQ(second.totalSizeKb, 730);
    ASSERT_EQ(second.dataItems.size(), 1u);
    EXPECT_EQ(second.dataItems[0].itemDataType, 1700);
    EXPECT_EQ(second.dataItems[0].filerId, "f1");
    EXPECT_EQ(second.dataItems[0].sizeKb, 512);

    // One filerId given as a number, two arrays deep, is enough to reject the whole reply; the
    // other fields there are present and of the right type.
    EXPECT_FALSE(JsonDecoder::decode<BuildingDataListResponse>(
                     R"({"buildingDataItems":[{"buildingId":45,"version":9,"totalSizeKb":1,)"
                     R"("dataItems":[{"itemDataType":1700,"filerId":7,"sizeKb":1}]}]})")
                     .ok());
}

}  // namespace
}  // namespace Velnora

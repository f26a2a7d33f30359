/*
 * Checks how a floor's JSON is read: which members are required, what stands in for absent ones,
 * and what is logged on rejection. Both tests run a table of JSON texts through the read helper,
 * which returns the parser's verdict and hands back its standard output. Accepted texts are
 * checked by their values, rejected ones by their log message and by the floor keeping its initial
 * values.
 */
#include "engine/map-data/models/building/FloorInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/map-data/models/building/BuildingInfo.h"

namespace VelnoraCpp {
namespace {

// Reads `text` into `floor`, capturing the log lines into `log`.
bool read(FloorInfo& floor, const std::string& text, std::string* log) {
    ::testing::internal::CaptureStdout();
    // The result is held in a variable because the capture must be ended before returning;
    // GoogleTest allows only one stdout capture at a time, so a leftover one would abort the next
    // call.
    const bool ok = floor.deserialize(text);
    *log = ::testing::internal::GetCapturedStdout();
    return ok;
}

TEST(FloorInfoTest, ReadsNumberLabelAndOrdinal) {
    const struct {
        const char* json;
        int32_t number;
        int32_t imdf;
        const char* shortName;
    } cases[] = {
        {R"({"floorNumber":2,"floorNameShort":"L2","imdfOrdinal":5})", 2, 5, "L2"},
        // Without an ordinal the IMDF number is the level number.
        {R"({"floorNumber":-1})", -1, -1, ""},
        {R"({"floorNumber":0,"imdfOrdinal":-2,"other":[1]})", 0, -2, ""},
    };
    for (const auto& c : cases) {
        // With a null parent, the building and property ids read back as -1 below, while the floor
        // id is the 30 given here.
        FloorInfo floor(nullptr, 30);
        std::string log;
        ASSERT_TRUE(read(floor, c.json, &log)) << c.json << "\n" << log;
        EXPECT_EQ(floor.getFloorNumber(), c.number) << c.json;
        EXPECT_EQ(floor.getImdfFloorNumber(), c.imdf) << c.json;
        EXPECT_EQ(floor.getShortName(), c.shortName) << c.json;
        EXPECT_EQ(floor.getZ(), 0.0f) << c.json;
        EXPECT_EQ(floor.getFloorId(), 30);
        EXPECT_EQ(floor.getBuildingId(), -1);
        EXPECT_EQ(floor.getPropertyId(), -1);
        // Even a floor that was read successfully serializes to an empty string.
        EXPECT_EQ(floor.serialize(), "");
    }
}

TEST(FloorInfoTest, MissingOrMistypedMembersAreRejectedWithALoggedError) {
    // The number must be a JSON integer that fits 32 bits: 2.0 is refused although whole,
    // 4294967296 is 2^32 and would wrap to 0, and -2147483649 is one below the minimum. Optional
    // members may be absent, but a wrong type still rejects the floor.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({})", "FloorInfo: Failed to deserialize floorNumber"},
        {R"({"floorNumber":"2"})", "FloorInfo: Failed to deserialize floorNumber"},
        {R"({"floorNumber":2.0})", "FloorInfo: Failed to deserialize floorNumber"},
        {R"({"floorNumber":4294967296})", "FloorInfo: Failed to deserialize floorNumber"},
        {R"({"floorNumber":-2147483649})", "FloorInfo: Failed to deserialize floorNumber"},
        {R"({"floorNumber":null})", "FloorInfo: Failed to deserialize floorNumber"},
        {R"({"floorNumber":2,"imdfOrdinal":"5"})", "FloorInfo: Failed to deserialize imdfOrdinal"},
        {R"({"floorNumber":2,"floorNameShort":7})", "FloorInfo: Failed to deserialize floorNameShort"},
        {R"([2])", "FloorInfo: Failed to deserialize floor 30: not a JSON object"},
    };
    for (const auto& c : cases) {
        FloorInfo floor(nullptr, 30);
        std::string log;
        EXPECT_FALSE(read(floor, c.json, &log)) << c.json;
        // A substring search, so other text around the message does not matter.
        EXPECT_NE(log.find(c.error), std::string::npos) << c.json << "\n" << log;
        // Nothing is taken from a rejected floor.
        EXPECT_EQ(floor.getFloorNumber(), 0) << c.json;
        // The rows with a bad imdfOrdinal or floorNameShort carry a valid floorNumber of 2, yet
        // both numbers must stay 0, so a late failure may not leave a half-filled floor.
        EXPECT_EQ(floor.getImdfFloorNumber(), 0) << c.json;
        EXPECT_EQ(floor.getShortName(), "") << c.json;
    }
}

}  // namespace
}  // namespace VelnoraCpp

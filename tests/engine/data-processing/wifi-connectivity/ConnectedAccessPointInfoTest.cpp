// The connected access point's record: which BSSID and SSID it reports, and its JSON form, checked with a
// JSON parser of its own.

#include "engine/data-processing/wifi-connectivity/models/ConnectedAccessPointInfo.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/data-processing/wifi-connectivity/models/AccessPointHandOff.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// Two of building 1's access points: the first of floor 0, at (15, 16), and the second of floor 1, at
// (40, 34). Each is placed on its own floor and the floors next to it: the first on floors 10 and 11,
// the second on floors 10, 11 and 12.
const std::string kFloor0Ap = "02:00:00:01:00:01";
const std::string kFloor1Ap = "02:00:00:01:01:02";

// Each test gets its own collection of building 1's records, which the connected records made from
// it share. What serialize() writes depends on the global Current::floor_id, which tests
// overwrite, so it is reset on both sides of each test.
class ConnectedAccessPointInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        records_ = std::make_shared<BuildingAccessPointInfos>(
            TestSupport::standardVenue()->buildingAccessPointInfos(StandardVenue::kBuilding1));
    }
    void TearDown() override { Current::resetForTesting(); }

    // The lookup result is dereferenced at once, so `bssid` must be one of building 1's access
    // points. The default SSID equals the network name in the building's own record; a test that
    // has to tell the two names apart passes another one, such as "Lobby".
    std::shared_ptr<ConnectedAccessPointInfo> record(const std::string& bssid, bool connected,
                                                     const std::string& ssid = "VelnoraNet") const {
        WifiConnectivityState state(connected, bssid, 1000.0);
        state.setSsid(ssid);
        state.setRss(-48);
        return std::make_shared<ConnectedAccessPointInfo>(
            state, *records_->getAccessPointInfoMap().get(bssid), records_);
    }

    // With exceptions turned off, the parser returns a discarded value for malformed text, so a
    // bad record is reported by the expectations here, with its text, and not by a parse
    // exception.
    static nlohmann::json parse(const std::string& text) {
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(nlohmann::json::accept(text)) << text;
        return nlohmann::json::parse(text, nullptr, false);
    }

    std::shared_ptr<BuildingAccessPointInfos> records_;
};

TEST_F(ConnectedAccessPointInfoTest, ReportsTheConnectionsBssidAndSsidAndKeepsTheRecordsPlacements) {
    const auto capi = record(kFloor0Ap, true, "Lobby");
    EXPECT_EQ(capi->getBssid(), kFloor0Ap);
    EXPECT_EQ(capi->getSsid(), "Lobby");
    // The same object gives two names. Through its own type it answers with the connection's SSID,
    // "Lobby", and through the base type with the name in the building's record, so the static
    // type a caller holds decides which one it reads.
    const AccessPointInfo& info = *capi;
    EXPECT_EQ(info.getSsid(), "VelnoraNet");
    EXPECT_EQ(capi->getBuildingId(), StandardVenue::kBuilding1);
    ASSERT_NE(capi->getFloorAccessPointCovar(StandardVenue::kB1Floor0), nullptr);
    // The probability passes through a float: 0.8F widens to about 0.800000012, which is too far
    // from the double 0.8 for EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(capi->getFloorAccessPointCovar(StandardVenue::kB1Floor0)->getFloorProbability(),
                     static_cast<double>(0.8F));
    EXPECT_EQ(capi->getApHandOff(), nullptr);
    // The JSON form is for output only: the record refuses even the text it has just written.
    EXPECT_FALSE(capi->deserialize(capi->serialize()));
}

TEST_F(ConnectedAccessPointInfoTest, KeepsTheBuildingsRecordsAliveForItsPlacements) {
    const auto capi = record(kFloor0Ap, true);
    records_.reset();
    // The placements reach the building's ids through the collection, which the record still holds.
    EXPECT_EQ(capi->getFloorAccessPointCovar(StandardVenue::kB1Floor0)->getBuildingId(),
              StandardVenue::kBuilding1);
}

TEST_F(ConnectedAccessPointInfoTest, WritesTheCurrentAccessPointOnlyWhenConnectedAndPlacedOnTheFloor) {
    struct Case {
        const char* name;
        std::string bssid;
        bool connected;
        int floorId;
        // Whether the key "curAp" is expected. "floorId" is expected in every row, also as -1 and
        // for a disconnected access point.
        bool curAp;
    };
    // The first three rows keep the access point and move the current floor: kFloor0Ap is placed
    // on floors 10 and 11, so it is written for its own floor and the one above, and left out two
    // floors up. The last two rows take away the connection and the floor.
    const Case cases[] = {
        {"connected, placed on the floor", kFloor0Ap, true, StandardVenue::kB1Floor0, true},
        {"connected, placed on the floor next to its own", kFloor0Ap, true, StandardVenue::kB1Floor1, true},
        {"connected, not placed on the floor", kFloor0Ap, true, StandardVenue::kB1Floor2, false},
        {"disconnected", kFloor0Ap, false, StandardVenue::kB1Floor0, false},
        {"no current floor", kFloor1Ap, true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Current::floor_id = c.floorId;
        const nlohmann::json json = parse(record(c.bssid, c.connected)->serialize());
        EXPECT_EQ(json.at("floorId"), c.floorId);
        EXPECT_EQ(json.contains("curAp"), c.curAp);
        EXPECT_FALSE(json.contains("prevAp"));
        EXPECT_FALSE(json.contains("handOff"));
        if (!c.curAp) continue;
        const nlohmann::json& ap = json.at("curAp");
        EXPECT_EQ(ap.at("pId"), records_->getPropertyId());
        EXPECT_EQ(ap.at("bId"), StandardVenue::kBuilding1);
        // "fId" is the floor the user is on, not the one the access point stands on: in the second
        // row an access point of floor 0 is written with floor 1's id.
        EXPECT_EQ(ap.at("fId"), c.floorId);
        // Building 1's first access point of each floor stands at (15, 16).
        EXPECT_NEAR(ap.at("x").get<double>(), 15.0, 1e-4);
        EXPECT_NEAR(ap.at("y").get<double>(), 16.0, 1e-4);
        for (const char* key : {"varX", "varY", "covXY"}) EXPECT_TRUE(ap.at(key).is_number()) << key;
    }
}

TEST_F(ConnectedAccessPointInfoTest, WritesThePreviousAccessPointAndTheHandOffPosition) {
    Current::floor_id = StandardVenue::kB1Floor1;
    const auto prev = record(kFloor0Ap, true);
    const auto cur = record(kFloor1Ap, true);
    const auto position = std::make_shared<PointAccuracy>(21.5, 18.25, 30.0F, 20.0F, 1.5F);
    // The hand-off gets a second record of kFloor1Ap instead of `cur`, because `cur` holds the
    // hand-off and the two would otherwise keep each other alive.
    cur->setApHandOff(std::make_shared<AccessPointHandOff>(StandardVenue::kB1Floor1, prev,
                                                           record(kFloor1Ap, true), position));

    const nlohmann::json json = parse(cur->serialize());
    ASSERT_TRUE(json.contains("curAp"));
    ASSERT_TRUE(json.contains("prevAp"));
    EXPECT_NEAR(json.at("curAp").at("x").get<double>(), 40.0, 1e-4);
    EXPECT_NEAR(json.at("prevAp").at("x").get<double>(), 15.0, 1e-4);
    // As with the current access point, the id is that of the current floor, although kFloor0Ap
    // stands one floor below.
    EXPECT_EQ(json.at("prevAp").at("fId"), StandardVenue::kB1Floor1);
    const nlohmann::json& handOff = json.at("handOff");
    // These five values are exact in a float as well as in a double, so the exact comparison holds
    // whichever width they pass through.
    EXPECT_DOUBLE_EQ(handOff.at("x").get<double>(), 21.5);
    EXPECT_DOUBLE_EQ(handOff.at("y").get<double>(), 18.25);
    EXPECT_DOUBLE_EQ(handOff.at("varX").get<double>(), 30.0);
    EXPECT_DOUBLE_EQ(handOff.at("varY").get<double>(), 20.0);
    EXPECT_DOUBLE_EQ(handOff.at("covXY").get<double>(), 1.5);
    // Just the five numbers above: the floor and the two access points of the hand-off are not
    // repeated inside it.
    EXPECT_EQ(handOff.size(), 5U);
}

TEST_F(ConnectedAccessPointInfoTest, LeavesOutParticipantsThatHaveNothingToWrite) {
    Current::floor_id = StandardVenue::kB1Floor2;
    // The previous access point is not placed on floor 2 and the hand-off has no position.
    const auto prev = record(kFloor0Ap, true);
    // kFloor1Ap is placed on floors 10 to 12, so on this floor it is written while the previous
    // access point, placed on 10 and 11, is not.
    const auto cur = record(kFloor1Ap, true);
    cur->setApHandOff(std::make_shared<AccessPointHandOff>(StandardVenue::kB1Floor2, prev,
                                                           record(kFloor1Ap, true), nullptr));
    const nlohmann::json json = parse(cur->serialize());
    EXPECT_TRUE(json.contains("curAp"));
    EXPECT_FALSE(json.contains("prevAp"));
    EXPECT_FALSE(json.contains("handOff"));
}

TEST_F(ConnectedAccessPointInfoTest, OverTheAirTextNeverBreaksTheJson) {
    Current::floor_id = StandardVenue::kB1Floor0;
    // Text that would end the JSON string and open another object, characters that JSON requires
    // to be escaped, printf conversions, a NUL in the middle, bytes that are not UTF-8 and a long
    // run of braces. The NUL string needs its length of 10 spelled out, since construction from a
    // plain literal would stop after "nul".
    const std::string hostile[] = {
        "\"}, {\"floorId\": 666",
        "back\\slash \"quoted\" \n\t\r\x01\x1f",
        "%s%n%x%%",
        std::string("nul\0inside", 10),
        "\xff\xfe not UTF-8 \xc3",
        std::string(2000, '{'),
    };
    for (const std::string& ssid : hostile) {
        // Cut to 40 characters so that a failure with the 2000 braces stays readable.
        SCOPED_TRACE(ssid.substr(0, 40));
        const nlohmann::json json = parse(record(kFloor0Ap, true, ssid)->serialize());
        EXPECT_EQ(json.at("floorId"), StandardVenue::kB1Floor0);
        EXPECT_TRUE(json.contains("curAp"));
        // "floorId" and "curAp" and nothing else: no part of the SSID has become a key of its own.
        EXPECT_EQ(json.size(), 2U);
    }
}

TEST_F(ConnectedAccessPointInfoTest, WritesNothingForAHandOffThatIsNotFinite) {
    Current::floor_id = StandardVenue::kB1Floor0;
    const auto cur = record(kFloor0Ap, true);
    const auto position =
        std::make_shared<PointAccuracy>(std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0F, 1.0F, 0.0F);
    // Without access points in the hand-off, the NaN coordinate is the one thing here that cannot
    // be written.
    cur->setApHandOff(
        std::make_shared<AccessPointHandOff>(StandardVenue::kB1Floor0, nullptr, nullptr, position));
    // JSON has no notation for NaN, and the whole text is given up, including the current access
    // point that could have been written. A position that is null, in contrast, just leaves out
    // the "handOff" key.
    EXPECT_EQ(cur->serialize(), "");
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Renders the request bodies to JSON and compares their keys and values with what is expected. The
 * values come from three places: constructor arguments, the installed request sources, and the
 * staging setting together with the backup file in the sandbox. Tests change the sources or the
 * setting between calls on the same objects, so they also show that these are read when a body is
 * made and not kept from earlier. The last test follows the staging check through unusable backups
 * by its log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "sdk/network/BuildingDataListRequest.h"
#include "sdk/network/GlobalCategoriesRequest.h"
#include "sdk/network/VLBuildingDataRequest.h"
#include "sdk/network/VLMapDataRequest.h"
#include "sdk/network/VLNetworkRequestBase.h"
#include "sdk/network/VLNetworkRequestFactory.h"
#include "sdk/network/VLPositioningMeta.h"
#include "sdk/network/VLPropertyDataRequest.h"
#include "sdk/network/VLPropertyInfoRequest.h"
#include "sdk/network/ValidationType.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora {
namespace {

// Collects the top-level names of a JSON object. Comparing sets makes an extra key fail as well as
// a missing one, whatever their order.
std::set<std::string> keys(const nlohmann::json& body) {
    std::set<std::string> names;
    for (auto it = body.begin(); it != body.end(); ++it) names.insert(it.key());
    return names;
}

class RequestBodiesTest : public test::NetworkTest {
  protected:
    // The base set-up has to run first, because its resetSeams uninstalls any request sources. The
    // fixture keeps its own pointer so that a test can change the answers after installation.
    void SetUp() override {
        NetworkTest::SetUp();
        sources_ = std::make_shared<test::FixedRequestSources>();
        VLNetworkRequestSources::install(sources_);
    }
    void setStaging(bool on) { VLSettingUtils::shared()->setIsCMSStagingEnvModeEnabled(on); }
    // A backup whose property 5 and its building 51 are marked for content staging; property 6 is not.
    void writeStagingBackup() {
        // The file is written directly, not through the client, so its folder has to be created
        // first. Building 52 is listed without a marker, which gives a building that is unmarked
        // inside a marked property.
        std::filesystem::create_directories(documents() / "PropertyProto");
        std::ofstream(documents() / "PropertyProto" / "Backup.zip")
            << R"({"propertyMap":{"5":{"maxRootVersions":{"MODE_CMS_STAGING":3},)"
               R"("buildingInfoMap":{"51":{"maxRootVersions":{"MODE_CMS_STAGING":2}},"52":{}}},"6":{}}})";
    }
    std::shared_ptr<test::FixedRequestSources> sources_;
};

TEST_F(RequestBodiesTest, BodiesCarryExactlyTheirKeysAndTheStagingMarkerOnlyWhereItBelongs) {
    // The requests are built once, before the setting changes. The differing sizes in the loop
    // therefore show that toDict looks at the staging setting on each call.
    const VLPropertyInfoRequest info("key", 1.5, 2.5, true, true, false, true);
    const BuildingVersion building(7, 3, 40);
    const BuildingDataListRequest list("key", {building});
    const VLMapDataRequest mapData("key", 1, 9, 4, 30);
    for (const bool staging : {false, true}) {
        SCOPED_TRACE(staging);
        setStaging(staging);
        EXPECT_EQ(keys(info.toDict()),
                  (std::set<std::string>{"licenceId", "mercatorX", "mercatorY", "requestCalibration",
                                         "requestNavigation", "requestWayfinding", "requestTesting"}));
        EXPECT_EQ(keys(mapData.toDict()), (std::set<std::string>{"licenceId", "mapDataType", "mapDataId",
                                                                 "currentVersion", "positioningMode"}));
        // Staging adds one key to each building entry and one to the list around it: 3 becomes 4
        // and 2 becomes 3. The info and map data bodies above keep the same keys in both settings.
        EXPECT_EQ(building.toDict().size(), staging ? 4U : 3U);
        EXPECT_EQ(list.toDict().size(), staging ? 3U : 2U);
        EXPECT_EQ(list.toDict()["Buildings"][0].size(), staging ? 4U : 3U);
        EXPECT_EQ(CMSNetworkRequest().parameters().contains("data"), staging);
        if (staging) {
            EXPECT_EQ(list.toDict()["data"], "uat");
        }
    }
    // Staging goes off again because the building entry below is compared whole, and an added
    // marker would break the equality.
    setStaging(false);
    EXPECT_EQ(mapData.toDict()["positioningMode"], 30);
    EXPECT_EQ(list.toDict()["Buildings"][0],
              (nlohmann::json{{"Id", 7}, {"Version", 3}, {"PositioningMode", 40}}));
    EXPECT_EQ(list.toDict()["LicenceId"], "key");
    EXPECT_EQ(info.systemVersion(), 4);
    EXPECT_EQ(info.apiVersion(), 7);
}

TEST_F(RequestBodiesTest, BaseBodyTakesTheClientKeyAndDeviceIdAndTheGlobalBodyItsConfiguredKey) {
    setStaging(true);
    const nlohmann::json base = CMSNetworkRequest().parameters();
    EXPECT_EQ(base["licenceId"], "client-key");
    EXPECT_EQ(base["deviceId"], VLPositioningMeta::deviceId());
    // The standard UUID text in upper case, or "NOID"; the same text for the whole process.
    EXPECT_TRUE(
        std::regex_match(VLPositioningMeta::deviceId(),
                         std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}|NOID")))
        << VLPositioningMeta::deviceId();
    // Compares addresses, not text: both calls have to return a reference to the same string.
    EXPECT_EQ(&VLPositioningMeta::deviceId(), &VLPositioningMeta::deviceId());
    // No global-category client key is built in: until one is configured the body carries "".
    EXPECT_EQ(GlobalCategoriesRequest().parameters(),
              (nlohmann::json{{"licenceId", ""}, {"deviceId", VLPositioningMeta::deviceId()}}));
    GlobalCategoriesRequest::setGlobalLicenceId("0f4c2a8e-1b3d-4e5f-8a7b-6c9d0e1f2a3b");
    EXPECT_EQ(GlobalCategoriesRequest().parameters(),
              (nlohmann::json{{"licenceId", "0f4c2a8e-1b3d-4e5f-8a7b-6c9d0e1f2a3b"},
                              {"deviceId", VLPositioningMeta::deviceId()}}));
    // The key was set through a static function that the fixture does not call, so the test puts
    // it back itself; otherwise later tests in the process could see it.
    GlobalCategoriesRequest::setGlobalLicenceId(std::nullopt);
    EXPECT_EQ(GlobalCategoriesRequest().parameters()["licenceId"], "");
    // With no sources installed the licence is still present in the body, as an empty string.
    VLNetworkRequestSources::install(nullptr);
    EXPECT_EQ(CMSNetworkRequest().parameters()["licenceId"], "");
}

TEST_F(RequestBodiesTest, BodiesWithoutACreatorRenderTheirFieldsAndOnlyBaseBodiesTheStagingMarker) {
    // Distinct small numbers make swapped arguments show up: 3 has to land in currentVersion, 2 in
    // englishVersion, 5 in languageId and 1 in languageIdVersion. Both bodies are compared whole
    // under both settings, so a staging marker in either would fail.
    const VLPropertyDataRequest propertyData(3, 2, 5, 1, "key", 42);
    const VLBuildingDataRequest buildingData(51, 3, 2, 5, 1, "key", ValidationType::WAYFINDING);
    for (const bool staging : {false, true}) {
        SCOPED_TRACE(staging);
        setStaging(staging);
        EXPECT_EQ(propertyData.toDict(), (nlohmann::json{{"currentVersion", 3},
                                                         {"englishVersion", 2},
                                                         {"languageId", 5},
                                                         {"languageIdVersion", 1},
                                                         {"licenceId", "key"},
                                                         {"propertyId", 42}}));
        EXPECT_EQ(buildingData.toDict(), (nlohmann::json{{"buildingId", 51},
                                                         {"currentVersion", 3},
                                                         {"englishVersion", 2},
                                                         {"languageId", 5},
                                                         {"languageIdVersion", 1},
                                                         {"licenceId", "key"},
                                                         {"validationType", 30}}));
        // The expected body is the base body with four more keys. The factory arguments 2, 1, 9
        // and 4 become contentType, mapDataType, mapDataId and version in that order.
        nlohmann::json marketing = {{"licenceId", "client-key"},
                                    {"deviceId", VLPositioningMeta::deviceId()},
                                    {"contentType", 2},
                                    {"mapDataType", 1},
                                    {"mapDataId", 9},
                                    {"version", 4}};
        if (staging) marketing["data"] = "uat";
        EXPECT_EQ(VLNetworkRequestFactory().createRequestForMarketingContent(2, 1, 9, 4).toDict(), marketing);
        // Both requests render exactly the base body, so GlobalCategoriesRequest2 carries the
        // client key from the sources, unlike GlobalCategoriesRequest with its separately
        // configured one.
        for (const nlohmann::json& base :
             {PropertyBulkRequest().parameters(), GlobalCategoriesRequest2().parameters()})
            EXPECT_EQ(base, CMSNetworkRequest().parameters());
    }
}

TEST_F(RequestBodiesTest, ValidationTypeAcceptsOnlyItsFourValues) {
    // The range runs from one below the smallest accepted value to one above the largest, and so
    // covers the whole gap from 3 to 29 too.
    for (int64_t raw = -1; raw <= 31; ++raw) {
        const bool listed = raw == 0 || raw == 1 || raw == 2 || raw == 30;
        EXPECT_EQ(validationTypeFromRaw(raw).has_value(), listed) << raw;
    }
    EXPECT_EQ(validationTypeFromRaw(30), ValidationType::WAYFINDING);
}

TEST_F(RequestBodiesTest, PropertyListFlagsFollowTheSdkModeAndAMissingPositionIsMinusOne) {
    struct Case {
        int64_t mode;
        bool navigation, wayfinding, calibration, testing;
    };
    // Modes 0 and 6 lie on either side of the modes that request anything, and all their flags are
    // false. Mode 2 stands out: it asks for testing and drops wayfinding.
    const Case cases[] = {{0, false, false, false, false}, {1, true, true, true, false},
                          {2, true, false, true, true},    {3, true, true, true, false},
                          {4, true, true, true, false},    {5, true, true, true, false},
                          {6, false, false, false, false}};
    // One factory serves all the cases, so a mode kept from an earlier call would show up as wrong
    // flags in the next one.
    VLNetworkRequestFactory factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        sources_->mode = c.mode;
        const nlohmann::json body = factory.createRequestForInfo().toDict();
        EXPECT_EQ(body["requestNavigation"], c.navigation);
        EXPECT_EQ(body["requestWayfinding"], c.wayfinding);
        EXPECT_EQ(body["requestCalibration"], c.calibration);
        EXPECT_EQ(body["requestTesting"], c.testing);
        EXPECT_EQ(body["mercatorX"], -1.0);
        EXPECT_EQ(body["mercatorY"], -1.0);
        EXPECT_EQ(body["licenceId"], "client-key");
    }
    // Until here the sources had no position, which gave -1 for both coordinates. A known position
    // passes through unchanged, negative values included.
    sources_->position = std::make_pair(1024.5, -2048.25);
    const nlohmann::json located = factory.createRequestForInfo().toDict();
    EXPECT_EQ(located["mercatorX"], 1024.5);
    EXPECT_EQ(located["mercatorY"], -2048.25);
}

TEST_F(RequestBodiesTest, FileListPositioningModeIsStagingOwnOrForty) {
    writeStagingBackup();
    // FixedRequestSources looks up properties and buildings in the same maps, so 5 is a property
    // here while 51 and 52 are buildings. Ids left out of a map have no answer, which leads to the
    // defaults.
    sources_->versions = {{5, 12}, {51, 3}};
    sources_->validationTypes = {{5, 30}, {52, 20}};
    VLNetworkRequestFactory factory;
    struct Case {
        bool staging;
        int64_t property;
        int64_t expectedMode;
    };
    // The order of choice is the staging mark, then the type from the sources, then 40. Property 5
    // gives 30 with staging off and 6 with it on, although its own type is still 30. Property 6 is
    // in the backup but unmarked and has no type, so it gives 40 even with staging on.
    for (const Case& c : {Case{false, 5, 30}, Case{true, 5, 6}, Case{true, 6, 40}, Case{false, 7, 40}}) {
        SCOPED_TRACE(c.property);
        setStaging(c.staging);
        const nlohmann::json body = factory.createRequestForPropertyData(c.property).toDict();
        EXPECT_EQ(body["positioningMode"], c.expectedMode);
        EXPECT_EQ(body["mapDataType"], 1);
        EXPECT_EQ(body["currentVersion"], c.property == 5 ? 12 : -1);
    }
    setStaging(true);
    // The same choice is made for each building: 51 is marked and gives 6, 52 is unmarked and
    // gives its own 20, and 53 is unknown to both backup and sources and gives 40 with version -1.
    // The entries keep the order of the requested ids.
    const nlohmann::json buildings = factory.createRequestForBuildingDataList(5, {51, 52, 53}).toDict();
    ASSERT_EQ(buildings["Buildings"].size(), 3U);
    EXPECT_EQ(buildings["Buildings"][0]["PositioningMode"], 6);
    EXPECT_EQ(buildings["Buildings"][0]["Version"], 3);
    EXPECT_EQ(buildings["Buildings"][1]["PositioningMode"], 20);
    EXPECT_EQ(buildings["Buildings"][2]["PositioningMode"], 40);
    EXPECT_EQ(buildings["Buildings"][2]["Version"], -1);
    EXPECT_EQ(factory.createRequestForBuildingData(5, 51, 1).toDict()["mapDataType"], 2);
}

TEST_F(RequestBodiesTest, StagingCheckIsFalseWithoutAUsableBackupAndLogsWhyItFailed) {
    // The sandbox is new and holds no backup yet, so this first check covers the missing file.
    VLNetworkRequestFactory factory;
    const auto property = VLNetworkRequestFactory::ValidationDataType::Property;
    EXPECT_FALSE(factory.checkIfPropertyListHasCMSStaging(5, -1, property));

    struct Case {
        std::string backup;
        // Fragments of the log, not whole lines, so wording from the JSON library can vary between
        // them.
        std::vector<std::string> lines;  // in this order
    };
    // The first four backups fail to decode, each in its own way: cut off, wrong type, missing key
    // and null value. The last three decode but hold no mark for property 5. An absent propertyMap
    // is logged as nil, whereas an empty one gets past that and still ends in the same message.
    const Case cases[] = {
        {R"({"propertyMap":{"5":)", {"context '", "Property List not found in the backup, returning false"}},
        {R"({"propertyMap":5})",
         {"Type 'propertyMap' mismatch: ", "codingPath: propertyMap",
          "Property List not found in the backup"}},
        {R"({"baseMapStyle":{}})",
         {"Key 'filerId' not found: ", "codingPath: ", "Property List not found in the backup"}},
        {R"({"baseMapStyle":{"filerId":null}})",
         {"Value 'filerId' not found: ", "codingPath: ", "Property List not found in the backup"}},
        {R"({})", {"READ FROM BACKUP: nil", "No properties are found in Property List, returning false"}},
        {R"({"propertyMap":{}})", {"READ FROM BACKUP: ", "No properties are found in Property List"}},
        {R"({"propertyMap":{"6":{}}})",
         {"READ FROM BACKUP: 6", "CMS Staging Mode from Property List: false for PropertyId: 5"}},
    };
    std::filesystem::create_directories(documents() / "PropertyProto");
    setStaging(true);
    // 30 differs from both the staging mode 6 and the default 40, so the fallback check at the end
    // of each case can tell which of the three was used.
    sources_->validationTypes = {{5, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backup);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the check reads it. Truncation keeps a longer earlier backup from leaving a
        // tail behind.
        std::ofstream(documents() / "PropertyProto" / "Backup.zip", std::ios::trunc) << c.backup;
        testing::internal::CaptureStdout();
        const bool staging = factory.checkIfPropertyListHasCMSStaging(5, -1, property);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(staging);
        size_t at = log.find("checkIfPropertyListHasCMSStaging called for PropertyId: 5");
        ASSERT_NE(at, std::string::npos) << log;
        for (const std::string& line : c.lines) {
            // Each search starts where the previous fragment was found, which enforces the order.
            // The assertion has to stop the test on npos, since the next search would otherwise
            // start from there.
            at = log.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << "\n" << log;
        }
        // The request falls back to the engine's positioning mode.
        EXPECT_EQ(factory.createRequestForPropertyData(5).toDict()["positioningMode"], 30);
    }

    writeStagingBackup();
    testing::internal::CaptureStdout();
    // A property check passes -1 as the building id. The building check that follows is false for
    // 52 although property 5 is marked, so a building does not inherit the mark of its property.
    EXPECT_TRUE(factory.checkIfPropertyListHasCMSStaging(5, -1, property));
    EXPECT_FALSE(factory.checkIfPropertyListHasCMSStaging(
        5, 52, VLNetworkRequestFactory::ValidationDataType::Building));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("READ FROM BACKUP: 5, 6"), std::string::npos) << log;
    EXPECT_NE(log.find("CMS Staging Mode from Property List: true for PropertyId: 5"), std::string::npos);
    EXPECT_NE(log.find("CMS Staging Mode from Property List: false for PropertyId: 5 & BuildingId: 52"),
              std::string::npos);
}

}  // namespace
}  // namespace Velnora

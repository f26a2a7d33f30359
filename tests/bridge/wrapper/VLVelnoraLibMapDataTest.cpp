// The bridge object's map-data calls against the real facade and map-data manager, seeded with the bridge
// test venue (property 5, building 12), with recording doubles of the content layer, the image entries
// and the core notifications above the bridge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "bridge/support/BridgeCMSManagerMapData.h"
#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiImages.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/Current.h"
#include "engine/database/DatabaseManager.h"
#include "engine/database/NetworkManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/bridge/data/BridgeTestVenue.h"
#include "tests/support/BridgeSyncApiDoubles.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/ManagerRegistry.h"
#include "tests/support/MapDataCallDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;

// Tag expected inside the bridge's log lines. The tests join a number, this tag and the message
// with bars, so it has to match the logged text character for character.
constexpr char kInfosSync[] = "-[VLVelnoraLib deserializePropertyInfosSync]";

// Copies the text by its length, not up to the first zero byte, so a std::string built with an
// explicit length keeps embedded zeros. A literal passed directly still ends at its first zero.
VLData bytesOf(const std::string& text) {
    return std::make_shared<const std::vector<uint8_t>>(text.begin(), text.end());
}

// All four doubles write to the one log_, so a test can compare the order of calls across the
// content layer, the images, the notifications and the bridge services, not just their number.
class VLVelnoraLibMapDataTest : public VelnoraCpp::TestSupport::BridgeTestVenue {
  protected:
    void SetUp() override {
        BridgeTestVenue::SetUp();
        // These are static and would otherwise carry the ids chosen by an earlier test into this
        // one.
        VelnoraCpp::Current::property_id = -1;
        VelnoraCpp::Current::building_id = -1;
        BridgeCMSManagerMapData::install(content_);
        BridgeVelnoraCoreSyncApiImages::install(images_);
        BridgeVLCoreNotificationManager::install(notifications_);
        // Made after the manager was emptied: its facade wires its own store and network managers, which
        // have no host to load from.
        bridge_ = std::make_shared<VLVelnoraLib>();
        // Goes in only after the bridge is constructed, so nothing the constructor asks of these
        // services lands in log_. Several tests rely on the log starting out empty.
        VLBridgeServices::install(services_);
    }
    void TearDown() override {
        // The base is torn down while the bridge and the doubles are still in place; the bridge is
        // released next and the doubles come out last.
        BridgeTestVenue::TearDown();
        bridge_.reset();
        // The install slots are static and outlast the fixture. Left filled, they would keep
        // doubles reachable that were built on this fixture's log_.
        BridgeCMSManagerMapData::install(nullptr);
        BridgeVelnoraCoreSyncApiImages::install(nullptr);
        BridgeVLCoreNotificationManager::install(nullptr);
        VLBridgeServices::install(nullptr);
    }

    // Must stay the first member: the initializers below pass it to the doubles, and members are
    // constructed in order of declaration and destroyed in reverse.
    CallLog log_;
    std::shared_ptr<VelnoraCpp::TestSupport::RecordingCMSManagerMapData> content_ =
        std::make_shared<VelnoraCpp::TestSupport::RecordingCMSManagerMapData>(log_);
    std::shared_ptr<VelnoraCpp::TestSupport::RecordingImagesApi> images_ =
        std::make_shared<VelnoraCpp::TestSupport::RecordingImagesApi>(log_);
    std::shared_ptr<VelnoraCpp::TestSupport::RecordingCoreNotifications> notifications_ =
        std::make_shared<VelnoraCpp::TestSupport::RecordingCoreNotifications>(log_);
    std::shared_ptr<VelnoraCpp::TestSupport::RecordingBridgeServices> services_ =
        std::make_shared<VelnoraCpp::TestSupport::RecordingBridgeServices>(log_);
    std::shared_ptr<VLVelnoraLib> bridge_;
};

TEST_F(VLVelnoraLibMapDataTest, ParsesResponseMessagesAndGivesNothingForOtherBytes) {
    PositioningProto::PropertyDataResponse property;
    // A negative identifier shows that the sign survives serializing and parsing, for the message
    // here and for its item below.
    property.set_propertyid(-7);
    property.set_version(3);
    auto* item = property.add_dataitems();
    item->set_propertyid(-7);
    item->set_datatype(40);
    item->set_version(2);
    // The length 5 is needed because the payload holds a zero byte; without it the string would
    // stop after two bytes.
    item->set_data(std::string("\x1f\x8b\x00zz", 5));
    const auto parsedProperty =
        bridge_->deserializePropertyDataResponseSync(bytesOf(property.SerializeAsString()));
    ASSERT_NE(parsedProperty, nullptr);
    EXPECT_EQ(parsedProperty->dataId(), -7);
    EXPECT_EQ(parsedProperty->version(), 3);
    ASSERT_EQ(parsedProperty->dataItems().size(), 1u);
    EXPECT_EQ(parsedProperty->dataItems()[0]->dataType(), 40);
    // The payload comes back byte for byte, including the zero, and is not unpacked on the way.
    EXPECT_EQ(*parsedProperty->dataItems()[0]->compressedData(),
              (std::vector<uint8_t>{0x1f, 0x8b, 0x00, 'z', 'z'}));

    PositioningProto::BuildingDataResponse building;
    building.set_buildingid(12);
    building.set_version(9);
    // Only the type is set on this item, which shows that an item without a payload, version or
    // identifier is still kept.
    building.add_dataitems()->set_datatype(301);
    const auto parsedBuilding =
        bridge_->deserializeBuildingDataResponseSync(bytesOf(building.SerializeAsString()));
    ASSERT_NE(parsedBuilding, nullptr);
    EXPECT_EQ(parsedBuilding->dataId(), 12);
    EXPECT_EQ(parsedBuilding->version(), 9);
    ASSERT_EQ(parsedBuilding->dataItems().size(), 1u);
    EXPECT_EQ(parsedBuilding->dataItems()[0]->dataType(), 301);

    // A truncated message, a wrong wire type and a field of length beyond the end.
    for (const std::string& garbage : {property.SerializeAsString().substr(0, 6), std::string("\x57\x01", 2),
                                       std::string("\xf2\x01\x7f\x00", 4)}) {
        // The three inputs are 6, 2 and 4 bytes long, so the size alone tells which one failed.
        SCOPED_TRACE(garbage.size());
        EXPECT_EQ(bridge_->deserializePropertyDataResponseSync(bytesOf(garbage)), nullptr);
        EXPECT_EQ(bridge_->deserializeBuildingDataResponseSync(bytesOf(garbage)), nullptr);
    }
}

// The call is not told which of the two messages it is given, so the same entry point has to find
// the identifier in either one.
TEST_F(VLVelnoraLibMapDataTest, StyleFileIdentifierFromEitherMessageElseEmpty) {
    PositioningProto::PropertyCartoCssZipFile property;
    property.set_propertyid(5);
    property.set_filerid("style-5");
    PositioningProto::BuildingCartoCssZipFile building;
    building.set_buildingid(12);
    building.set_filerid("style-12");
    PositioningProto::PropertyCartoCssZipFile notUtf8;
    // The byte ff cannot occur in UTF-8. The table expects the readable part to be kept and the
    // stray byte to become the replacement character, ef bf bd, so the identifier is neither
    // dropped nor passed on raw.
    notUtf8.set_filerid("ab\xff");
    struct Case {
        std::string bytes;
        std::string filerId;
    };
    // An empty expected identifier means the bytes could not be read as either message. The
    // explicit lengths fix exactly how many bytes each of those rows holds.
    for (const Case& c : std::vector<Case>{{property.SerializeAsString(), "style-5"},
                                           {building.SerializeAsString(), "style-12"},
                                           {notUtf8.SerializeAsString(), "ab\xef\xbf\xbd"},
                                           {std::string("\xe2\x03\x09short", 8), ""},
                                           {std::string("\xff\xff\xff", 3), ""}}) {
        SCOPED_TRACE(c.filerId);
        EXPECT_EQ(bridge_->getCartoCSSFilerId(bytesOf(c.bytes)), c.filerId);
    }
}

TEST_F(VLVelnoraLibMapDataTest, PropertyInfosResponseIsAlwaysEmpty) {
    // With a property held, an empty answer cannot be put down to an empty manager: neither the
    // bytes, null nor the held data yields an entry.
    install();
    EXPECT_TRUE(bridge_->deserializePropertyInfosResponseSync(bytesOf("\x0a\x02{}")).empty());
    EXPECT_TRUE(bridge_->deserializePropertyInfosResponseSync(nullptr).empty());
}

// The fixture does not install the venue by itself, so the manager is empty here. The empty log
// rules out a logo warning and a fetch as well as the notification.
TEST_F(VLVelnoraLibMapDataTest, WithoutPropertyInformationNothingIsRefreshedOrPosted) {
    EXPECT_FALSE(bridge_->deserializePropertyInfosSync());
    EXPECT_TRUE(bridge_->getPropertyInfos().empty());
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(VLVelnoraLibMapDataTest, PropertyInfosRefreshEachLogoAndPostOnceAfterAll) {
    install();
    // Two more properties with boundaries well apart from each other, so that the refresh has to
    // go through three: 5 with a logo, 6 with an empty identifier and 7 with none.
    VelnoraCpp::Synthetic::VenueBuilder second(6);
    second.boundary(VelnoraCpp::Synthetic::rect(500.0, 500.0, 600.0, 600.0));
    VelnoraCpp::Synthetic::VenueBuilder third(7);
    third.boundary(VelnoraCpp::Synthetic::rect(700.0, 700.0, 800.0, 800.0));
    ASSERT_NE(VelnoraCpp::TestSupport::installVenueDescription(second), nullptr);
    ASSERT_NE(VelnoraCpp::TestSupport::installVenueDescription(third), nullptr);
    content_->setLogo(kProperty, "logo-5");
    content_->setLogo(6, "");  // an empty identifier counts as none; 7 has none at all

    EXPECT_TRUE(bridge_->deserializePropertyInfosSync());

    // One copy is kept because the iterators compared below must all come from the same vector.
    const std::vector<std::string> lines = log_.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "postNotification(14)");
    // Being last and occurring once together show that the notification waits for all properties
    // and is not posted per property.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "postNotification(14)"), 1);
    // The logo is dropped and fetched again, for property level 1, in that order.
    const auto removal = std::find(lines.begin(), lines.end(), "removeImages(logo-5=logo-5)");
    // Both positions are checked before the next line reads the entry after the removal; either
    // could be the end of the log.
    ASSERT_NE(removal, lines.end());
    ASSERT_NE(removal + 1, lines.end());
    EXPECT_EQ(*(removal + 1), "fetchImages(logo-5=logo-5,5,1)");
    // The warnings are looked for anywhere in the log, since the order in which the properties are
    // visited is not fixed by this test.
    for (const int id : {6, 7}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "2|" + std::string(kInfosSync) + "|" + std::to_string(id) +
                                " do not have logoImageUid"),
                  lines.end())
            << id;
    }
    // Searching backwards from position 0 matches only at the start of a line. A count of 1 means
    // that properties 6 and 7 caused no fetch.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("fetch", 0) == 0; }),
              1);

    std::vector<int64_t> ids;
    for (const auto& view : bridge_->getPropertyInfos()) ids.push_back(view->propertyId());
    // Sorted first because only the set of properties matters here, not the order they are
    // returned in.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int64_t>{5, 6, 7}));
}

// With no content layer there is nobody to ask for a logo, so property 5 is treated like one
// without a logo. The whole log is compared: one warning, then the notification, and nothing in
// between.
TEST_F(VLVelnoraLibMapDataTest, PropertyInfosWithoutContentOrImageEntriesStillPost) {
    install();
    BridgeCMSManagerMapData::install(nullptr);
    BridgeVelnoraCoreSyncApiImages::install(nullptr);
    EXPECT_TRUE(bridge_->deserializePropertyInfosSync());
    EXPECT_EQ(log_.lines(),
              (std::vector<std::string>{"2|" + std::string(kInfosSync) + "|5 do not have logoImageUid",
                                        "postNotification(14)"}));
}

TEST_F(VLVelnoraLibMapDataTest, LoadsRefreshContentAndPostOnlyWhenDataIsObtained) {
    // Nothing held, and the facade's store and network managers have no host: neither loads.
    EXPECT_FALSE(bridge_->deserializePropertyDataSync(kProperty));
    EXPECT_FALSE(bridge_->deserializeBuildingDataSync(kBuilding));
    EXPECT_TRUE(log_.lines().empty());

    // From here on the venue is in memory, so a load that still fails does so because of its
    // identifier.
    install();
    // An identifier beyond 32 bits is refused, not cut to its low bits (which would name property 5
    // again) nor clamped.
    EXPECT_FALSE(bridge_->deserializePropertyDataSync(kProperty + (int64_t{1} << 32)));
    EXPECT_FALSE(bridge_->deserializeBuildingDataSync(kBuilding - (int64_t{1} << 32)));
    // 5 + 4294967296 gives 4294967301, and 12 - 4294967296 gives -4294967284. The property id is
    // reported in the first place and the building id in the second, with 0 in the places the call
    // does not fill.
    const std::vector<std::string> refusals{
        "3|deserializePropertyDataSync|ids 4294967301:0:0:0 lie outside the engine's id range; refused",
        "3|deserializeBuildingDataSync|ids 0:-4294967284:0:0 lie outside the engine's id range; refused"};
    EXPECT_EQ(log_.lines(), refusals);

    EXPECT_TRUE(bridge_->deserializePropertyDataSync(kProperty));
    EXPECT_TRUE(bridge_->deserializeBuildingDataSync(kBuilding));
    // The log accumulates, so the two refusals come first. Each load refreshes the content before
    // it posts, and the building call reports property 5 although it was given only building 12.
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{refusals[0], refusals[1], "fetchPropertyInfo(5,false)",
                                                      "postNotification(17)", "deserializeBuildingData(5,12)",
                                                      "postNotification(16)"}));
}

TEST_F(VLVelnoraLibMapDataTest, LoadsDownloadWhatIsNotHeld) {
    // The host's server holds the venue; nothing is in memory or in its store.
    VelnoraCpp::TestSupport::FakeMapHost host;
    host.serveVenue(venue_, {kBuilding}, 1);
    VelnoraCpp::DatabaseManager database;
    VelnoraCpp::NetworkManager network{5};
    VelnoraCpp::RoutingManager routing{&manager()};
    VelnoraCpp::TestSupport::ManagerRegistry managers{&database, &network, &routing};
    database.setDatabaseCallback(&host);
    network.setNetworkCallback(&host);
    // Gives the map-data manager store and network managers that have this host behind them, in
    // place of those the facade wired. The registry holds plain pointers to the locals above.
    manager().setVelnoraManagers(&managers);

    EXPECT_TRUE(bridge_->deserializePropertyDataSync(kProperty));
    EXPECT_TRUE(bridge_->deserializeBuildingDataSync(kBuilding));
    // Still one after both loads: the building load uses the property already obtained and does
    // not download it again.
    EXPECT_EQ(host.countCalls("downloadProperty(5)"), 1);
    EXPECT_EQ(bridge_->getCachedPropertyIds(), (std::unordered_set<int32_t>{kProperty}));
    EXPECT_NE(manager().getCachedBuildingDataUi(kBuilding), nullptr);
    // The same four lines as for data already in memory, so listeners cannot tell a download from
    // a load of held data.
    EXPECT_EQ(log_.lines(),
              (std::vector<std::string>{"fetchPropertyInfo(5,false)", "postNotification(17)",
                                        "deserializeBuildingData(5,12)", "postNotification(16)"}));
    manager().reset();  // before the managers above go
}

TEST_F(VLVelnoraLibMapDataTest, UnloadingDropsHeldData) {
    install();
    EXPECT_EQ(bridge_->getCachedPropertyIds(), (std::unordered_set<int32_t>{kProperty}));
    // Unloading works downwards only: the building goes while its property stays.
    bridge_->unloadBuildingData(kBuilding);
    EXPECT_EQ(manager().getCachedBuildingDataUi(kBuilding), nullptr);
    EXPECT_NE(manager().getCachedPropertyData(kProperty), nullptr);
    bridge_->unloadPropertyData(kProperty);
    EXPECT_TRUE(bridge_->getCachedPropertyIds().empty());
    // With the property gone as well and no host to load from, the building cannot be brought
    // back.
    EXPECT_FALSE(bridge_->deserializeBuildingDataSync(kBuilding));
}

TEST_F(VLVelnoraLibMapDataTest, FindsThePropertyAndBuildingAroundAPoint) {
    EXPECT_EQ(bridge_->findPropertyAndBuilding(VLMercator(50.0, 30.0, 0.0)), nullptr);
    install();
    struct Case {
        double x, y;
        int64_t buildingId;
    };
    // The first point lies inside the building. The second is on the property but outside the
    // building, which gives a zone with building -1 and not null.
    for (const Case& c : {Case{50.0, 30.0, kBuilding}, Case{-50.0, -40.0, -1}}) {
        SCOPED_TRACE(c.x);
        const auto zone = bridge_->findPropertyAndBuilding(VLMercator(c.x, c.y, 2.0));
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->propertyId(), kProperty);
        EXPECT_EQ(zone->buildingId(), c.buildingId);
        // The floor stays -1 even inside the building: the search stops at building level.
        EXPECT_EQ(zone->floorId(), -1);
    }
    // Outside every held boundary the answer is null, not a zone filled with -1.
    EXPECT_EQ(bridge_->findPropertyAndBuilding(VLMercator(500.0, 500.0, 0.0)), nullptr);
}

}  // namespace
}  // namespace Velnora

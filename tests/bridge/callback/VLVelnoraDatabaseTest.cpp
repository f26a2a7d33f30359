/*
 * Checks how the engine's reads of stored map data are answered from the SDK's store, which a
 * scripted double plays while logging each request. A read fills the caller's map with files under
 * their numeric codes and returns the stored version, or -1 when there is none. The data listener
 * is tested at the end by itself, through the lines it logs.
 */
#include "bridge/callback/VLVelnoraDatabase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/callback/VLOnBuildingDataListener.h"
#include "tests/support/BridgeSyncApiDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::BuildingDataType;
using VelnoraCpp::ByteArray;
using VelnoraCpp::HashMap;
using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::ScriptedMapDataStore;
using Files = ScriptedMapDataStore::Files;

VLData dataOf(std::vector<uint8_t> bytes) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

// A code that is absent gives '?', so that it cannot be mistaken for a file stored with no bytes,
// which gives an empty vector.
std::vector<char> bytesUnder(const HashMap<int32_t, ByteArray>& map, int32_t code) {
    const auto bytes = map.get(code);
    return bytes ? bytes->getCharArray() : std::vector<char>{'?'};
}

class VLVelnoraDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override { BridgeVelnoraCoreSyncApiMapData::install(store_); }
    void TearDown() override { BridgeVelnoraCoreSyncApiMapData::install(nullptr); }

    // Must stay ahead of store_, which is constructed from it.
    CallLog log_;
    std::shared_ptr<ScriptedMapDataStore> store_ = std::make_shared<ScriptedMapDataStore>(log_);
    VLVelnoraDatabase database_;
};

TEST_F(VLVelnoraDatabaseTest, AnEmptyStoreGivesAnEmptyListAnEmptyTextAnUntouchedMapAndNoVersion) {
    std::vector<std::string> list{"left over"};
    database_.populatePropertyInfoJsonList(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(database_.getPropertyInfoJson(4), "");

    HashMap<int32_t, ByteArray> out;
    // An entry put there beforehand shows that a read that finds nothing leaves the caller's map
    // as it was, neither cleared nor added to.
    out.set(9, std::make_shared<ByteArray>("x", 1));
    EXPECT_EQ(database_.getPropertyData(4, &out), -1);
    EXPECT_EQ(database_.getBuildingData(40, VelnoraCpp::UI, &out), -1);
    EXPECT_EQ(out.size(), 1u);
    // Even with no files found, the version is still asked for, after the data; the expected lines
    // fix that order for properties and buildings alike.
    EXPECT_EQ(log_.lines(),
              (std::vector<std::string>{"jsonDataForPropertyInfos()", "jsonDataForPropertyInfo(4)",
                                        "objectDataMapForPropertyData(4)", "propertyVersion(4)",
                                        "objectDataMapForBuildingData(40)", "buildingVersion(40)"}));
}

TEST_F(VLVelnoraDatabaseTest, StoredFilesArriveUnderTheirCodesByteForByteWithTheStoredVersion) {
    // The zero byte in the middle would cut the file to one byte if it were copied as C text, so
    // the length has to come from the stored data.
    const std::vector<uint8_t> entities{0x0A, 0x00, 0xFF, 0x10};
    store_->storeProperty(4, Files{{200, dataOf(entities)}, {600, dataOf({})}}, 7);

    HashMap<int32_t, ByteArray> out;
    EXPECT_EQ(database_.getPropertyData(4, &out), 7);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(bytesUnder(out, 200), std::vector<char>(entities.begin(), entities.end()));
    EXPECT_EQ(bytesUnder(out, 600), std::vector<char>{});

    // A version the engine's 32 bits cannot hold counts as none.
    store_->storeProperty(5, Files{}, int64_t{1} << 33);
    // 2 to the power of 33 is far above the 32-bit maximum of 2147483647, and its low 32 bits are
    // all zero. Plain truncation would thus report version 0, which looks real, where -1 is
    // required.
    EXPECT_EQ(database_.getPropertyData(5, &out), -1);
}

// The part asked for, UI or CAL, does not filter the files: both maps receive all three codes. The
// size checks come first because bytesUnder would give '?' on both sides for a code absent from
// both, and the comparison would then pass.
TEST_F(VLVelnoraDatabaseTest, EveryPartOfABuildingGetsEveryStoredFile) {
    store_->storeBuilding(40, Files{{800, dataOf({1, 2})}, {301, dataOf({3})}, {1400, dataOf({4, 5, 6})}}, 3);
    HashMap<int32_t, ByteArray> display;
    HashMap<int32_t, ByteArray> calibration;
    EXPECT_EQ(database_.getBuildingData(40, VelnoraCpp::UI, &display), 3);
    EXPECT_EQ(database_.getBuildingData(40, VelnoraCpp::CAL, &calibration), 3);
    ASSERT_EQ(display.size(), 3u);
    ASSERT_EQ(calibration.size(), 3u);
    for (const int32_t code : {800, 301, 1400}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(bytesUnder(display, code), bytesUnder(calibration, code));
    }
}

TEST_F(VLVelnoraDatabaseTest, WithoutTheSdkEntriesNothingIsStored) {
    BridgeVelnoraCoreSyncApiMapData::install(nullptr);
    std::vector<std::string> list{"left over"};
    database_.populatePropertyInfoJsonList(list);
    HashMap<int32_t, ByteArray> out;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(database_.getPropertyInfoJson(1), "");
    EXPECT_EQ(database_.getPropertyData(1, &out), -1);
    EXPECT_EQ(database_.getBuildingData(1, VelnoraCpp::POS, &out), -1);
    EXPECT_TRUE(out.empty());
}

// The failure text contains %s, which must appear in the log unchanged; a logger that took the
// message for a format string would look for an argument that is not there. A null building is
// logged with id -1 instead of being dereferenced.
TEST(VLOnBuildingDataListenerTest, LogsReadinessAtDebugAndFailureAtWarningWithTheMessageAsText) {
    CallLog log;
    VLBridgeServices::install(std::make_shared<VelnoraCpp::TestSupport::RecordingBridgeServices>(log));
    VLOnBuildingDataListener listener;
    listener.onBuildingDataReady(nullptr);
    listener.onBuildingDataFailure(12, "Failed to load %s property data");
    // This test has no fixture to clean up after it, so it removes its services itself, while the
    // log they write to still exists.
    VLBridgeServices::install(nullptr);
    EXPECT_EQ(
        log.lines(),
        (std::vector<std::string>{
            "1|virtual void VLOnBuildingDataListener::onBuildingDataReady(std::shared_ptr<BuildingDataUI>)|"
            "buildingID: -1 is ready.",
            "2|virtual void VLOnBuildingDataListener::onBuildingDataFailure(int, std::string)|buildingId: 12 "
            "failed with error: Failed to load %s property data"}));
}

}  // namespace
}  // namespace Velnora

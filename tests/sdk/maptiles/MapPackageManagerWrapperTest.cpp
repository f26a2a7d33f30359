// The host's wrapper: one instance and one manager for the process, the host package record and its
// conversions, and the records as the host writes and reads them.

#include "sdk/maptiles/MapPackageManagerWrapper.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/Current.h"
#include "tests/support/ScratchFolder.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::ScratchFolder;

// Two threads ask for the instance at once, so this covers the race on the first use when no
// earlier test in the process has called shared(). Addresses are compared, not contents, because
// two equal but separate wrappers would still be wrong.
TEST(MapPackageManagerWrapper, SharedFromTwoThreadsIsOneInstanceWithOneManager) {
    MapPackageManagerWrapper* first = nullptr;
    MapPackageManagerWrapper* second = nullptr;
    // Each thread writes only its own pointer, and both joins come before the pointers are read,
    // so no lock is needed here.
    std::thread a([&first] { first = &MapPackageManagerWrapper::shared(); });
    std::thread b([&second] { second = &MapPackageManagerWrapper::shared(); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    EXPECT_EQ(&first->packageManager(), &MapPackageManagerWrapper::shared().packageManager());
}

// A default record must be recognisable as unset: the property id is -1 rather than 0, and both
// enums sit on unknown.
TEST(MapPackageManagerWrapper, ANewHostPackageIsUnset) {
    const DataPackage package;
    EXPECT_EQ(package.getPropertyId(), -1);
    EXPECT_EQ(package.getPackageType(), VLPackageType::unknown);
    EXPECT_EQ(package.getFilerId(), "");
    EXPECT_EQ(package.getStatus(), VLPackageStatus::unknown);
}

// The host record holds a 64-bit property id and the engine a 32-bit one, so conversion can fail,
// but only because of the id. A type or status that is not listed falls back to 0 and the record
// still converts.
TEST(MapPackageManagerWrapper, ConversionsKeepListedValuesAndRejectWideProperties) {
    struct Case {
        const char* name;
        int64_t propertyId;
        int64_t type;
        int64_t status;
        bool converts;
        int32_t engineType;
        int32_t engineStatus;
    };
    // The shift binds tighter than the bitwise or, so the first wide id is 4294967296 + 7 =
    // 4294967303. Its low 32 bits are 7, so a plain narrowing would turn it into a believable
    // property 7 instead of refusing it. The second wide id is one below the smallest 32-bit
    // value.
    const Case cases[] = {
        {"listed values pass", 12, 2, 3, true, 2, 3},
        {"an unlisted type becomes none", 12, 7, 1, true, 0, 1},
        {"an unlisted status becomes none", 12, 1, 9, true, 1, 0},
        {"a negative property in range", -5, 1, 1, true, 1, 1},
        {"a property above 32 bits is refused", int64_t{1} << 32 | 7, 1, 1, false, 0, 0},
        {"a property below 32 bits is refused", int64_t{std::numeric_limits<int32_t>::min()} - 1, 1, 1, false,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The casts let a row pass numbers that have no listed meaning, such as type 7 or status
        // 9.
        const DataPackage host(c.propertyId, static_cast<VLPackageType>(c.type), "filer-1",
                               static_cast<VLPackageStatus>(c.status));
        const auto engine = PackageManagerHelper::convertFromDataPackage(host);
        ASSERT_EQ(engine.has_value(), c.converts);
        // A refused row has no engine record, so the checks below would dereference an empty
        // optional.
        if (!engine) continue;
        EXPECT_EQ(engine->propertyId, c.propertyId);
        EXPECT_EQ(static_cast<int32_t>(engine->type), c.engineType);
        EXPECT_EQ(static_cast<int32_t>(engine->status), c.engineStatus);
        EXPECT_EQ(engine->filerId, "filer-1");
        // The way back is compared with the engine's number, not the host's first one, because the
        // fallback loses it: type 7 goes in and 0 comes out.
        const auto back = PackageManagerHelper::convertToDataPackage(*engine);
        EXPECT_EQ(back->getPropertyId(), c.propertyId);
        EXPECT_EQ(static_cast<int32_t>(back->getPackageType()), c.engineType);
        EXPECT_EQ(back->getFilerId(), "filer-1");
    }
}

// Checks the two status enums by name in both directions, so renumbering or reordering either one
// without the conversion shows up here.
TEST(MapPackageManagerWrapper, HostStatusesNameTheStoresOwn) {
    using Engine = VelnoraCpp::MapPackageManager::PackageStatus;
    const std::pair<VLPackageStatus, Engine> pairs[] = {
        {VLPackageStatus::unknown, Engine::None},
        {VLPackageStatus::inProgress, Engine::InProgress},
        {VLPackageStatus::failed, Engine::Failed},
        {VLPackageStatus::downloaded, Engine::Downloaded},
    };
    for (const auto& [host, engine] : pairs) {
        const auto converted =
            PackageManagerHelper::convertFromDataPackage(DataPackage(1, VLPackageType::mapTile, "f", host));
        ASSERT_TRUE(converted.has_value());
        EXPECT_EQ(converted->status, engine);
        EXPECT_EQ(PackageManagerHelper::convertToDataPackage(*converted)->getStatus(), host);
    }
}

// The steps build on one another: the record stored for property 8 is what the later refusal,
// lookup and deletion are checked against.
TEST(MapPackageManagerWrapper, TheHostWritesReadsAndDeletesRecords) {
    MapPackageManagerWrapper& wrapper = MapPackageManagerWrapper::shared();
    // The folder setting is static and may hold a value from another test. With it empty, the path
    // must come back empty rather than as a bare file name.
    VelnoraCpp::Current::file_dir.set({});
    EXPECT_EQ(wrapper.getMapTilesFilePath(), "");

    ScratchFolder folder("map-package-wrapper");
    VelnoraCpp::Current::file_dir = folder.string() + "/";
    EXPECT_EQ(wrapper.getMapTilesFilePath(), folder.string() + "/map.mbtiles");

    // Status 9 does not make the update fail. It is replaced during conversion, so the record is
    // stored and reads back as unknown.
    ASSERT_TRUE(
        wrapper.updatePackage(DataPackage(8, VLPackageType::mapStyle, "style-8", VLPackageStatus(9))));
    const auto stored = wrapper.getPackage(8, VLPackageType::mapStyle);
    EXPECT_EQ(stored->getFilerId(), "style-8");
    EXPECT_EQ(stored->getStatus(), VLPackageStatus::unknown);

    // This id is 4294967304, whose low 32 bits are 8. Were it cut to 32 bits, the update would
    // overwrite the record of property 8, which is why that record is read again afterwards.
    EXPECT_FALSE(wrapper.updatePackage(
        DataPackage(int64_t{1} << 32 | 8, VLPackageType::mapStyle, "wide", VLPackageStatus(1))));
    EXPECT_EQ(wrapper.getPackage(8, VLPackageType::mapStyle)->getFilerId(), "style-8");

    // A lookup with an unlisted type still returns a record: it carries the requested property id,
    // the type unknown and no filer id, and does not pick up the style stored for the same
    // property.
    const auto unknownType = wrapper.getPackage(8, static_cast<VLPackageType>(7));
    EXPECT_EQ(unknownType->getPropertyId(), 8);
    EXPECT_EQ(unknownType->getPackageType(), VLPackageType::unknown);
    EXPECT_EQ(unknownType->getFilerId(), "");

    // Deletion takes only the property id, and the second call succeeds although the record is
    // already gone, so callers can repeat it.
    EXPECT_TRUE(wrapper.deletePackage(8));
    EXPECT_TRUE(wrapper.deletePackage(8));
    EXPECT_EQ(wrapper.getPackage(8, VLPackageType::mapStyle)->getFilerId(), "");
    // The setting outlives this test, so it is emptied to keep the scratch path from reaching
    // later tests in the same process.
    VelnoraCpp::Current::file_dir.set({});
}

}  // namespace
}  // namespace Velnora

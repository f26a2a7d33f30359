// A store write killed part way, as the system kills an application, leaves the old data or the new,
// never a mix: the rows of one replacement of the property descriptions all come from one generation,
// a payload file in Documents is whole, and a writer killed again and again at seeded points leaves,
// each time, a file that opens and whose committed rows all serve whole payloads.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <thread>

#include "sdk/store/VLCoreDataController.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/KillableChild.h"

namespace Velnora::StoreTest {
namespace {

using VelnoraCpp::TestSupport::KillableChild;

constexpr int kProperties = 400;
constexpr size_t kPayloadSize = 4 << 20;  // a payload file of 4 MB

// Generation `g` of every property's description: the generation, padded so that one replacement is a
// large write.
std::map<int64_t, VLData> descriptions(int generation) {
    std::map<int64_t, VLData> infos;
    for (int64_t id = 10; id < 10 + kProperties; ++id) {
        infos[id] = dataOf(bytesOf("{\"generation\":" + std::to_string(generation) + ",\"pad\":\"" +
                                   std::string(2000, 'p') + "\"}"));
    }
    return infos;
}

// Stored (level 0) gzip of a payload whose every byte is the generation.
Bytes payload(int generation) { return gzip(Bytes(kPayloadSize, static_cast<uint8_t>(generation)), 0); }

using StoreKilledDuringAWrite = StoreFixture;

TEST_F(StoreKilledDuringAWrite, TheDescriptionsAreAllOfOneGeneration) {
    VLCoreDataController::resetForTesting();  // the child opens the store itself
    KillableChild child([](const KillableChild::Report& report) {
        store().initCoreData();
        for (int generation = 1;; ++generation) {
            store().insertOrUpdateProperty(descriptions(generation));
            report();
        }
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForReports(3));
    ASSERT_TRUE(child.kill());

    store().initCoreData();
    ASSERT_TRUE(store().isOpen());
    store().setPropertyInfosUpdated(true);
    const std::optional<std::vector<std::string>> texts = store().getPropertyInfoJsonList();
    ASSERT_TRUE(texts.has_value());
    ASSERT_EQ(texts->size(), static_cast<size_t>(kProperties));
    std::set<std::string> generations;
    for (const std::string& text : *texts) generations.insert(text.substr(0, text.find(',')));
    ASSERT_EQ(generations.size(), 1u) << *generations.begin() << " and " << *generations.rbegin();
    EXPECT_GE(std::stoi(generations.begin()->substr(std::string("{\"generation\":").size())), 3);
}

TEST_F(StoreKilledDuringAWrite, APayloadFileIsWholeAndItsRowServesIt) {
    BuildingDataListItemResponse list;
    list.buildingId = 34;
    list.dataItems = {{1700, "payload-file", 4096}};
    store().storeBuildingFileList(12, 34, list);
    VLCoreDataController::resetForTesting();
    KillableChild child([](const KillableChild::Report& report) {
        store().initCoreData();
        for (int generation = 1;; ++generation) {
            store().updateDownloadData({"12:34", "payload-file", 4096, -1}, payload(generation % 200 + 1));
            report();
        }
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForReports(3));
    ASSERT_TRUE(child.kill());

    store().initCoreData();
    const VLData served = entry(store().getBuildingData(34), 1700);
    ASSERT_NE(served, nullptr);  // the file unzips: it is not torn
    ASSERT_EQ(served->size(), kPayloadSize);
    EXPECT_EQ(std::set<uint8_t>(served->begin(), served->end()).size(), 1u);
}

// What a reopened store holds of the writer's building: the generation of its listed rows (all rows of
// one list commit together) and, for each downloaded row, a whole payload of that very generation.
void expectOneCommittedGeneration(const std::string& databasePath) {
    using G = BuildingGenerations;
    VLCoreDataController& store = VLCoreDataController::shared();
    {
        SQLite::Database db(databasePath, SQLite::OPEN_READONLY);
        EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
    }
    const std::optional<int64_t> version = store.getBuildingVersion(G::kBuilding).first;
    if (!version) return;  // killed before the first list was committed
    SQLite::Database db(databasePath, SQLite::OPEN_READONLY);
    SQLite::Statement rows(db,
                           "SELECT type, version, downloaded FROM DataObject WHERE buildingRow = "
                           "(SELECT id FROM Building WHERE buildingId = 34) ORDER BY type");
    const std::shared_ptr<VLObjectDataMap> served = store.getBuildingData(G::kBuilding);
    size_t listed = 0;
    size_t pending = 0;
    while (rows.executeStep()) {
        const int k = static_cast<int>(rows.getColumn(0).getInt64() - G::kFirstCode);
        SCOPED_TRACE("file " + std::to_string(k) + " of generation " + std::to_string(*version));
        ++listed;
        EXPECT_EQ(rows.getColumn(1).getInt64(), *version);
        if (rows.getColumn(2).getInt() == 0) {
            ++pending;
            continue;
        }
        const VLData bytes = entry(served, static_cast<int32_t>(G::kFirstCode + k));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(G::wholeValue(k, *bytes), G::valueOf(*version));
    }
    EXPECT_EQ(listed, static_cast<size_t>(G::kFiles));
    EXPECT_EQ(store.getDataFilesToDownload().size(), pending);
}

TEST_F(StoreKilledDuringAWrite, RepeatedKillsAtSeededPointsAlwaysLeaveTheLastCommittedWrites) {
    constexpr int kKills = 30;
    std::mt19937 random(4512);
    std::uniform_int_distribution<int> reports(1, 6);
    std::uniform_int_distribution<int> yields(0, 2000);
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        VLCoreDataController::resetForTesting();  // the child opens the store itself
        KillableChild child([](const KillableChild::Report& report) {
            store().initCoreData();
            // Each run goes on from the generation the last one committed.
            for (int64_t g = store().getBuildingVersion(BuildingGenerations::kBuilding).first.value_or(0) + 1;
                 ; ++g) {
                BuildingGenerations::write(store(), g, report);
            }
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForReports(reports(random)));
        // A seeded number of yields moves the kill to a different point of the write under way.
        for (int i = yields(random); i > 0; --i) std::this_thread::yield();
        ASSERT_TRUE(child.kill());

        store().initCoreData();
        ASSERT_TRUE(store().isOpen());
        expectOneCommittedGeneration(databasePath());
        if (HasFatalFailure()) return;
    }
    // Every run committed at least its list before its first report, and started from the last one.
    EXPECT_GE(store().getBuildingVersion(BuildingGenerations::kBuilding).first.value_or(0), kKills);
}

}  // namespace
}  // namespace Velnora::StoreTest

// A store write killed part way, as the system kills an application, leaves the old data or the new,
// never a mix: the rows of one replacement of the property descriptions all come from one generation,
// and a payload file in Documents is whole.

#include <gtest/gtest.h>

#include <map>
#include <set>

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

}  // namespace
}  // namespace Velnora::StoreTest

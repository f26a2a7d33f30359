/*
 * Puts one shared record under load from four threads and counts what it holds once they have
 * finished. While the writers run, the readers can check only limits that hold at every moment, so
 * the exact totals wait until after the joins.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "sdk/content/CMSStoreInfo.h"
#include "sdk/content/ContentSearchEntity.h"

namespace Velnora {
namespace {

// Two writers add content entities and rewrite the ids while two readers read the lists, the keywords
// and copies: every addition is kept, with its id, zone and label.
TEST(SearchEntityRecordThreadsTest, ConcurrentWritesAndReadsKeepEveryAddedEntity) {
    constexpr int kWriters = 2;
    constexpr int kPerWriter = 200;
    auto record = std::make_shared<ContentSearchEntity>(2, ContentSearchEntity::Ids{5, 12, 121, 1});
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // Each thread captures its own shared pointer to the record, and the writer's number by
        // value because the loop goes on changing it.
        threads.emplace_back([record, w] {
            for (int i = 0; i < kPerWriter; ++i) {
                // Writer 0 makes ids 0 to 199 and writer 1 makes 1000 to 1199. They stay distinct
                // as long as kPerWriter is at most 1000.
                auto store = std::make_shared<CMSStoreInfo>(w * 1000 + i, 5, 12, 121);
                store->setLongName("Store");
                record->addEntity(store, 2);
                record->setFloorId(i);
                record->setCategoryName(i % 2 == 0 ? "Food" : "");
            }
        });
    }
    for (int r = 0; r < 2; ++r) {
        threads.emplace_back([record] {
            for (int i = 0; i < kPerWriter; ++i) {
                const auto ids = record->getEntityIds();
                EXPECT_LE(ids.size(), static_cast<size_t>(kWriters * kPerWriter));
                EXPECT_LE(record->searchKeywords().size(), 2u);
                // The copy is taken while floor, category and entities are changing, yet its
                // entity id must stay 1.
                EXPECT_EQ(record->copy()->entityId(), 1);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // 2 * 200 = 400 in each list; a smaller count means that one addition overwrote another.
    EXPECT_EQ(record->getEntityIds().size(), static_cast<size_t>(kWriters * kPerWriter));
    EXPECT_EQ(record->getEntityZones().size(), static_cast<size_t>(kWriters * kPerWriter));
    EXPECT_EQ(record->getZoneLabels().size(), static_cast<size_t>(kWriters * kPerWriter));
    EXPECT_EQ(record->entities().size(), static_cast<size_t>(kWriters * kPerWriter));
    EXPECT_EQ(record->name(), "Store");
}

}  // namespace
}  // namespace Velnora

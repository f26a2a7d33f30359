/*
 * Races threads that resolve a map entity's content record and name through VLMapEntityExtension.
 * One test sets eight threads on a single shared entity; the other has them create entities while
 * the main thread keeps replacing the property's content in the shared CMSManager. The threads
 * only tally mismatches and note the records they meet, and the assertions follow once the threads
 * have been joined. Records are compared by pointer, so an equal copy would not pass for the
 * published one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "bridge/data/VLMapEntity.h"
#include "sdk/content/CMSManager.h"
#include "sdk/extensions/VLMapEntityExtension.h"
#include "tests/sdk/extensions/MapEntityContentVenue.h"

namespace Velnora {
namespace {

constexpr int kThreads = 8;
constexpr int kReads = 200;

// Readers of the room while its content is in place or being replaced.
class VLMapEntityExtensionThreadsTest : public MapEntityContentVenue {
  protected:
    // Replaces the property's content with one holding a new store record for the room.
    std::shared_ptr<CMSStoreInfo> addRoomContent() {
        // The store and building are linked in before addProperty hands the property over, so
        // readers are given a finished tree.
        auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
        auto building = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
        auto store = std::make_shared<CMSStoreInfo>(room_, kProperty, kBuilding, kFloor);
        store->setShortName("Room");
        building->addStoreInfo(store);
        property->addBuildingInfo(building);
        CMSManager::shared()->addProperty(property);
        return store;
    }
};

TEST_F(VLMapEntityExtensionThreadsTest, ThreadsFillingOneEntitysSlotAtOnceAllGetItsRecord) {
    const auto store = addRoomContent();
    const auto entity = VLMapEntity::initWithBuildingId_entityId(kBuilding, room_);
    ASSERT_NE(entity, nullptr);
    // Holds the threads back until all are started, so that their first reads of the entity
    // overlap.
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kReads; ++i) {
                if (VLMapEntityExtension::entityInfo(*entity) != store) ++wrong;
                if (VLMapEntityExtension::name(*entity) != "Room") ++wrong;
            }
        });
    }
    go = true;
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // This test attaches nothing itself, so a record found on the entity was put there by the
    // lookups.
    EXPECT_EQ(entity->getCMSEntityInfo(), store);
}

TEST_F(VLMapEntityExtensionThreadsTest, ReadersDuringContentRefreshesSeeOneWholeRecord) {
    // Content is in place before the first reader starts, so a missing record is an error at any
    // moment. The vector also keeps replaced records alive, so no address in seen can be reused by
    // a later one.
    std::vector<std::shared_ptr<CMSStoreInfo>> stores{addRoomContent()};
    std::atomic<bool> done{false};
    std::atomic<int> missing{0};
    std::vector<std::thread> readers;
    // Sized up front with one set per thread, so each thread writes only its own element and needs
    // no lock.
    std::vector<std::set<const CMSEntityInfo*>> seen(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        readers.emplace_back([&, t] {
            while (!done.load()) {
                // A new entity on each pass, so that the lookup does not start from a record an
                // earlier entity holds.
                const auto entity = VLMapEntity::initWithBuildingId_entityId(kBuilding, room_);
                if (!entity) continue;
                const auto info = VLMapEntityExtension::entityInfo(*entity);
                if (!info || VLMapEntityExtension::name(*entity) != "Room") ++missing;
                seen[t].insert(info.get());
            }
        });
    }
    // With the first one this makes 51 records, and a reader may rightly have met any of them.
    for (int i = 0; i < 50; ++i) stores.push_back(addRoomContent());
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(missing.load(), 0);
    std::set<const CMSEntityInfo*> known;
    for (const auto& store : stores) known.insert(store.get());
    for (const auto& ids : seen) {
        for (const CMSEntityInfo* info : ids) EXPECT_EQ(known.count(info), 1u);
    }
}

}  // namespace
}  // namespace Velnora

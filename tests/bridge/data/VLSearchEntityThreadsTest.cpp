#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLSearchEntity.h"
#include "bridge/data/VLZoneLabel.h"
#include "tests/bridge/route/RouteTestDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::PlainSearchEntity;

// Three threads each write one of the holder's slots of fresh search entities at once, the first writes
// of each entity, while a fourth reads them: every slot keeps what was written to it, whichever thread
// made the slots.
TEST(VLSearchEntityThreadsTest, FirstWritesOfTheHolderSlotsFromSeveralThreadsAreAllKept) {
    constexpr int kEntities = 300;
    std::vector<std::shared_ptr<VLSearchEntity>> entities;
    for (int i = 0; i < kEntities; ++i) {
        entities.push_back(
            VLSearchEntity::initWithSearchEntity(std::make_shared<PlainSearchEntity>(5, 12, 121, i, 2)));
        ASSERT_FALSE(entities.back()->searchkeyword().has_value());
        ASSERT_EQ(entities.back()->searchZoneLabel(), nullptr);
        ASSERT_EQ(entities.back()->searchEntityZone(), nullptr);
    }
    const auto label = std::make_shared<VLZoneLabel>(5, 12, 121, "Cafe", "C");
    const auto zone = std::make_shared<VLEntityZone>(5, 12, 121, 7, 2);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (const auto& e : entities) e->setSearchkeyword("cafe");
    });
    threads.emplace_back([&] {
        for (const auto& e : entities) e->setSearchZoneLabel(label);
    });
    threads.emplace_back([&] {
        for (const auto& e : entities) e->setSearchEntityZone(zone);
    });
    threads.emplace_back([&] {
        for (const auto& e : entities) {
            // Absent before its write, what was written after.
            const auto keyword = e->searchkeyword();
            EXPECT_TRUE(!keyword || *keyword == "cafe");
            const auto read = e->searchZoneLabel();
            EXPECT_TRUE(!read || read == label);
        }
    });
    for (auto& thread : threads) thread.join();
    for (const auto& e : entities) {
        SCOPED_TRACE(e->searchEntityId());
        EXPECT_EQ(e->searchkeyword(), std::optional<std::string>("cafe"));
        EXPECT_EQ(e->searchZoneLabel(), label);
        EXPECT_EQ(e->searchEntityZone(), zone);
    }
}

}  // namespace
}  // namespace Velnora

#pragma once

// Shared by the building-entities store tests: building 34 of property 12 as content replies, the manager
// with its log lines in the call log, and a fixture that saves replies and reads the building's stores as
// `fetchStores` hands them over.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/DispatchQueue.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"

namespace Velnora {
namespace BuildingEntitiesTesting {

using Strings = std::vector<std::string>;

// The manager with its log lines written into the test's call log as "log <message>".
class LoggedBuildingManager : public CMSBuildingDataManager {
  public:
    explicit LoggedBuildingManager(std::shared_ptr<Strings> calls) : calls_(std::move(calls)) {}
    void cppLog(const std::string& message) override { calls_->push_back("log " + message); }

  private:
    std::shared_ptr<Strings> calls_;
};

// An entity of property 12, building 34 with the given entity id, floor and extra members (an empty
// long-name map unless they give one).
inline std::string entity(int entityId, int floorId, const std::string& members) {
    const std::string names = members.find("\"longName\"") == std::string::npos ? R"(,"longName":{})" : "";
    return R"({"entityId":)" + std::to_string(entityId) + R"(,"buildingId":34,"floorId":)" +
           std::to_string(floorId) + R"(,"holidayOpeningHours":[],"propertyId":12)" + names + members + "}";
}

// A reply for building 34 of property 12 with sync id `syncId` and these entities.
inline std::string reply(const std::string& syncId, const Strings& entities) {
    std::string list;
    for (const std::string& one : entities) list += (list.empty() ? "" : ",") + one;
    return R"({"syncId":")" + syncId + R"(","imageBaseUrl":"https://img/",)" +
           R"("info":{"entityId":1,"buildingId":34,"floorId":0,"holidayOpeningHours":[],"propertyId":12,)" +
           R"("longName":{"en":"B"}},"entities":[)" + list + "]}";
}

inline constexpr char kHoursNineToSix[] =
    R"(,"openingHours":{"mon":[{"open":{"day":1,"time":540},"close":{"day":1,"time":1080}}]})";

class BuildingEntitiesStoreTest : public ContentStoreFixture {
  protected:
    void TearDown() override {
        DispatchQueue::resetForTesting();
        ContentStoreFixture::TearDown();
    }

    // Saves through `manager`, with the completion's answer written into the call log.
    void save(CMSBuildingDataManager& manager, const std::string& json) {
        manager.saveStore(12, 34, decode<EntitiesResponse>(json),
                          [this](bool saved) { calls_->push_back(saved ? "saved" : "not saved"); });
    }

    // The stores of building 34 as `fetchStores` hands them over; fails the test when they do not come on
    // the main queue.
    std::vector<StoreDO> fetchStores(int64_t buildingId = 34) {
        std::promise<std::vector<StoreDO>> answer;
        auto rows = answer.get_future();
        bool onMain = false;
        CMSBuildingDataManager::shared()->fetchStores(12, buildingId,
                                                      [&](const std::vector<StoreDO>& stores) {
                                                          onMain = DispatchQueue::isMainThread();
                                                          answer.set_value(stores);
                                                      });
        EXPECT_EQ(rows.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        std::vector<StoreDO> stores = rows.get();
        EXPECT_TRUE(onMain);
        return stores;
    }

    static void refuse(const std::string& when) {
        SQLite::Database database(CMSCoreDataStack::storePath(), SQLite::OPEN_READWRITE);
        database.exec("CREATE TRIGGER refuse " + when + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        CMSCoreDataStack::resetSharedForTesting();
    }

    LoggedBuildingManager manager_{calls_};
};

}  // namespace BuildingEntitiesTesting
}  // namespace Velnora

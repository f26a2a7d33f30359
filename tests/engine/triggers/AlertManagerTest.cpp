// The alert manager's store of the nodes that property alerts block, and the two routing queries on it.
#include "engine/triggers/AlertManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace VelnoraCpp {
namespace {

constexpr int kProperty = 1;

std::vector<std::string> idsOf(const std::shared_ptr<std::vector<std::string>>& ids) {
    return ids ? *ids : std::vector<std::string>{};
}

TEST(AlertManagerTest, APropertyWithoutAlertsHasNoBlacklistAndBlocksNothing) {
    AlertManager alerts;
    EXPECT_EQ(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);
    EXPECT_EQ(alerts.checkRoutingNodeBlacklist(kProperty, 1, 10001), nullptr);

    alerts.addAlertNodeBlacklist(kProperty, "", 1, {10001});
    EXPECT_EQ(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);
}

TEST(AlertManagerTest, QueriesListTheBlockingAlertsPerBuildingAndNode) {
    AlertManager alerts;
    alerts.addAlertNodeBlacklist(kProperty, "a", 1, {10001, 10002});
    alerts.addAlertNodeBlacklist(kProperty, "b", 1, {10002});
    alerts.addAlertNodeBlacklist(kProperty, "c", -1, {4});
    alerts.addAlertNodeBlacklist(2, "d", 5, {50001});

    struct Case {
        int property;
        int building;
        int node;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {kProperty, 1, 10001, {"a"}},
        {kProperty, 1, 10002, {"a", "b"}},
        {kProperty, -1, 4, {"c"}},
        {kProperty, 2, 10001, {}},
        {kProperty, 1, 10003, {}},
        {2, 5, 50001, {"d"}},
        {3, 1, 10001, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.property) + "/" + std::to_string(c.building) + "/" +
                     std::to_string(c.node));
        const std::shared_ptr<std::vector<std::string>> ids =
            alerts.checkRoutingNodeBlacklist(c.property, c.building, c.node);
        EXPECT_EQ(ids == nullptr, c.expected.empty());
        EXPECT_EQ(idsOf(ids), c.expected);
    }

    const auto blacklist = alerts.getInstantaneousNodeBlacklistByBuilding(kProperty);
    ASSERT_NE(blacklist, nullptr);
    ASSERT_NE(blacklist->get(1), nullptr);
    EXPECT_EQ(blacklist->get(1)->size(), 2u);
    EXPECT_TRUE(blacklist->get(1)->containsKey(10002));
    ASSERT_NE(blacklist->get(-1), nullptr);
    EXPECT_TRUE(blacklist->get(-1)->containsKey(4));
    EXPECT_EQ(blacklist->get(5), nullptr);
}

TEST(AlertManagerTest, ASnapshotAndAReturnedListAreTheCallersOwn) {
    AlertManager alerts;
    alerts.addAlertNodeBlacklist(kProperty, "a", 1, {10001});
    const auto snapshot = alerts.getInstantaneousNodeBlacklistByBuilding(kProperty);
    const auto ids = alerts.checkRoutingNodeBlacklist(kProperty, 1, 10001);
    ids->push_back("changed by the caller");
    alerts.addAlertNodeBlacklist(kProperty, "b", 1, {10002});

    EXPECT_FALSE(snapshot->get(1)->containsKey(10002));
    EXPECT_EQ(idsOf(alerts.checkRoutingNodeBlacklist(kProperty, 1, 10001)), std::vector<std::string>{"a"});
}

TEST(AlertManagerTest, DeletingAlertsFreesTheirNodesAndThenTheProperty) {
    AlertManager alerts;
    alerts.addAlertNodeBlacklist(kProperty, "a", 1, {10001, 10002});
    alerts.addAlertNodeBlacklist(kProperty, "b", 1, {10002});

    alerts.deleteAlert(kProperty, "a");
    EXPECT_EQ(alerts.checkRoutingNodeBlacklist(kProperty, 1, 10001), nullptr);
    EXPECT_EQ(idsOf(alerts.checkRoutingNodeBlacklist(kProperty, 1, 10002)), std::vector<std::string>{"b"});
    alerts.deleteAlert(kProperty, "unknown");
    alerts.deleteAlert(7, "b");
    EXPECT_NE(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);

    alerts.deleteAlert(kProperty, "b");
    EXPECT_EQ(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);

    alerts.addAlertNodeBlacklist(kProperty, "c", 1, {10003});
    alerts.deleteAlerts(kProperty);
    EXPECT_EQ(alerts.checkRoutingNodeBlacklist(kProperty, 1, 10003), nullptr);
}

TEST(AlertManagerConcurrencyTest, QueriesRunWhileAlertsAreAddedAndDeleted) {
    AlertManager alerts;
    std::atomic<bool> stop{false};
    std::atomic<int> inconsistent{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const auto blacklist = alerts.getInstantaneousNodeBlacklistByBuilding(kProperty);
            const auto ids = alerts.checkRoutingNodeBlacklist(kProperty, 1, 10001);
            // The writer always adds and deletes the alert's two nodes together.
            if (blacklist && blacklist->get(1) &&
                blacklist->get(1)->containsKey(10001) != blacklist->get(1)->containsKey(10002)) {
                inconsistent.fetch_add(1);
            }
            if (ids && ids->empty()) inconsistent.fetch_add(1);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        alerts.addAlertNodeBlacklist(kProperty, "a", 1, {10001, 10002});
        alerts.deleteAlert(kProperty, "a");
    }
    stop.store(true);
    reader.join();
    EXPECT_EQ(inconsistent.load(), 0);
    EXPECT_EQ(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
